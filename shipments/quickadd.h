#pragma once
// Quick add from a document: `newctm` "客戶資料線上新增" and `newgoods`
// "貨品資料線上新增" fill the blank row the caller appended to `ctm_uv` or
// `goods_uv` (its current row), write that row in a transaction of their
// own and answer the code; cancel drops the row and answers "NOSHOW". They
// open only for a user with the "new" right of the customer or goods window.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

class QVBoxLayout;

namespace zq::fw {
class Fgetkey;
class Getkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::shipments {

// Whether the user holds the "new" right of window `window` (by its menu position).
bool newRightOf(const QString& window);

class QuickAdd : public fw::StdForms {
    Q_OBJECT

public:
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* cancelButton() const { return m_cancel; }
    // The field bound to `column`, nullptr when none.
    QWidget* field(const QString& column) const;

protected:
    QuickAdd(const QString& caption, const QString& view, const QString& codeColumn);
    // Lays the OK and cancel buttons under the fields and runs the window base's start.
    void finish(const rt::WindowArgs& args, int mode);
    fw::Getkey* text(const char* column, const QString& caption);
    QVBoxLayout* fields() const { return m_fields; }

private:
    void save();
    void cancel();

    QString m_view, m_codeColumn;
    QVBoxLayout* m_fields;
    fw::Scmdbtn* m_ok = nullptr;
    fw::Scmdbtn* m_cancel = nullptr;
};

class NewCtm : public QuickAdd {
    Q_OBJECT

public:
    explicit NewCtm(const rt::WindowArgs& args);
    fw::Fgetkey* codeField() const { return m_code; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void pickAddress(fw::Getkey* field);
    fw::Fgetkey* m_code;
    QList<fw::Getkey*> m_addresses;  // invoice, company, delivery 1, 2, 3
};

class NewGoods : public QuickAdd {
    Q_OBJECT

public:
    explicit NewGoods(const rt::WindowArgs& args);
};

void registerQuickAdd();

}  // namespace zq::shipments
