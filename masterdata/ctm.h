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
#include "framework/recordwindow.h"
#include "masterdata/partners.h"
#include "runtime/windows.h"

namespace zq::md {

class CtmWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit CtmWindow(const rt::WindowArgs& args = {});
    ~CtmWindow() override;

    fw::Textget* remarks() const;
    fw::Textget* banking() const;
    fw::Opkey* place() const;

    // The window's buttons.
    void query();
    void browse();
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
    // The customer shown, as the mail and message windows take it.
    PartyRequest party();
};

// The window factory's creator: the window in a modal, maximised dialog.
QWidget* makeCtm(const rt::WindowArgs& args);

}  // namespace zq::md
