#pragma once
// The two windows over the customer window's current row: the details
// window `ctmm` and the contacts window `attention`. They have no tables of
// their own: their fields show and edit the customer window's buffered row,
// which its Save writes and its Undo reverts.
#include <QPointer>
#include <QPushButton>

#include <array>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::md {

class CtmWindow;

// A window whose fields are bound to columns of the customer window's row:
// it works on that window's set of open tables. It keeps the mode it was
// opened with while the customer window stays in new or edit mode on the
// same row; once that window leaves those modes or shows another row, it
// only shows.
class CtmSatellite : public fw::StdForms {
    Q_OBJECT

public:
    CtmSatellite(const QString& name, CtmWindow* owner, int mode);

    CtmWindow* owner() const { return m_owner; }
    // The input bound to `column`: a text box, a spinner, an option group or a memo box.
    QWidget* control(const QString& column) const;
    QPushButton* closeButton() const { return m_close; }

protected:
    // Adds the close button and makes the window ready; last in a constructor.
    void finish(QLayout* buttons);
    // An edit here shows in the customer window at once.
    void showInOwner();
    bool event(QEvent* e) override;

private:
    void ownerChanged();

    QPointer<CtmWindow> m_owner;
    QPushButton* m_close = nullptr;
    qint64 m_rowid = 0;
    bool m_newRow = false;
    bool m_showing = false;
};

class CtmmWindow : public CtmSatellite {
    Q_OBJECT

public:
    CtmmWindow(CtmWindow* owner, int mode);

    fw::Getkey* field(const QString& column) const;
    // The address picker buttons: invoice, delivery 1, 2 and 3.
    const std::array<QPushButton*, 4>& pickers() const { return m_pickers; }
    // The picker of address `index` with the address window's answer.
    void takeAddress(int index, const QString& answer);
    // The dealer grade's check on leaving it.
    void checkGrade();

private:
    void pickAddress(int index);

    std::array<fw::FieldEdit*, 4> m_address{};
    std::array<QPushButton*, 4> m_pickers{};
};

class AttentionWindow : public CtmSatellite {
    Q_OBJECT

public:
    AttentionWindow(CtmWindow* owner, int mode);
};

// The window factory's creators: opened with (mode[, customer window]);
// without a customer window the open `ctm` is the owner, and without one
// nothing opens.
QWidget* makeCtmm(const rt::WindowArgs& args);
QWidget* makeAttention(const rt::WindowArgs& args);

}  // namespace zq::md
