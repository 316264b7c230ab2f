#pragma once
// The customer window `ctm`: the customer master over the table ctm, with
// the record tool bar, the navigator, the customer's fields and the buttons
// to its details and contacts windows, mail, message and dial.
#include <QPushButton>
#include <QStringList>

#include "framework/cmdmenu.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/fpointer.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"
#include "masterdata/recordwindow.h"
#include "runtime/windows.h"

namespace zq::md {

class CtmWindow : public RecordWindow {
    Q_OBJECT

public:
    explicit CtmWindow(const rt::WindowArgs& args = {});
    ~CtmWindow() override;

    db::Cursor& table();
    fw::CmdMenu* cmd() const { return m_cmd; }
    fw::FPointer* nav() const { return m_nav; }
    fw::Fgetkey* key() const { return m_key; }
    // The labelled input bound to `column` of ctm, or nullptr.
    fw::Getkey* field(const QString& column) const;
    // The text box bound to `column`: a labelled input's or a plain one; nullptr when none.
    fw::FieldEdit* edit(const QString& column) const;
    fw::Textget* remarks() const { return m_rem; }
    fw::Textget* banking() const { return m_bank; }
    fw::Opkey* place() const { return m_place; }
    QPushButton* button(const QString& name) const;

    // The window's buttons.
    void query();
    void browse();
    void calendar();
    void mail();
    void message();
    void dial();
    // MORE and contacts: the satellite window opened with the current mode.
    QWidget* openDetails();
    QWidget* openContacts();

    // The dial text: tel1, tel2 and mobtel trimmed, each followed by a
    // comma and only when not blank, then tellist trimmed.
    static QString dialText(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist);
    // The numbers of a dial text: every piece that a comma ends.
    static QStringList dialNumbers(const QString& text);

protected:
    // The code as typed, without the blanks that pad it.
    QString lookupKey(const QString& code) const override;

private:
    void showPlace();
    void setCustomerVariables();

    fw::CmdMenu* m_cmd;
    fw::FPointer* m_nav;
    fw::Fgetkey* m_key;
    fw::Textget* m_rem;
    fw::Textget* m_bank;
    fw::Opkey* m_place;
    QList<fw::Getkey*> m_fields;
};

// The window factory's creator: the window in a modal, maximised dialog.
QWidget* makeCtm(const rt::WindowArgs& args);

}  // namespace zq::md
