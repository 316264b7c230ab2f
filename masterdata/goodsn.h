#pragma once
// The goods window's small windows: the further fields `goodsn` ("MORE"),
// the copy dialog `goodref` and the suppliers' quoted prices `looksqprice`.
#include <QPushButton>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::md {

// The further fields of the goods item the goods window stands on: opened
// with (mode[, goods window]), it works on that window's open tables and
// edits its pending goods row in that mode; it answers nothing. Without a
// goods window the open one is used.
class Goodsn : public fw::StdForms {
    Q_OBJECT

public:
    explicit Goodsn(const rt::WindowArgs& args = {});
    // The input showing `column` of the goods row (supname: the supplier's name), or nullptr.
    fw::Getkey* field(const QString& column) const;
    fw::Chkbox* stopmark() const { return m_stop; }
    QPushButton* closeButton() const { return m_close; }
    // The calendar buttons: `column` is lastin or lastout.
    void calendar(const QString& column);

private:
    db::Cursor* row();
    void showSupplier();

    QList<fw::Getkey*> m_fields;
    fw::Chkbox* m_stop;
    QPushButton* m_close;
};

// The copy dialog: one goods code on file, answered on OK (padded to 20
// characters) or empty on quit.
class GoodRef : public fw::StdForms {
    Q_OBJECT

public:
    explicit GoodRef(const rt::WindowArgs& args = {});
    fw::Fgetkey* key() const { return m_key; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }

private:
    fw::Fgetkey* m_key;
    QPushButton *m_ok, *m_quit;
};

// The suppliers' quoted prices: a list over the rows its caller names in cTfile;
// every button closes it and it answers nothing.
class Looksqprice : public fw::PickWindow {
    Q_OBJECT

public:
    explicit Looksqprice(const rt::WindowArgs& args = {});

protected:
    void closeEvent(QCloseEvent* e) override;
};

}  // namespace zq::md
