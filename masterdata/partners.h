#pragma once
// What the customer and supplier windows share: the mail wizard's switch
// and variables, the address window's answer appended to a field, and the
// buttons of the copy dialogs (suppliers, goods).
#include <QString>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/stdforms.h"

namespace zq::md {

// Setting 5/51: the mail wizard; off, it says so and answers false.
bool mailWizardOn();
// The request of the mail window addmail and the message window addmsg: the
// kind of partner, its code, name and mail address (all empty: a blank mail).
struct PartyRequest {
    QString type = {};
    QString no = {};
    QString name = {};
    QString email = {};
};
// An address window's answer appended to the field's trimmed text, the
// cursor after it.
void appendAddress(fw::FieldEdit* field, const QString& answer);
// A copy dialog's OK `command1`, answering the code of `key` padded to
// `width`, and its quit `command2`, answering empty; both close `window`.
fw::OkQuit copyButtons(fw::StdForms* window, QBoxLayout* layout, fw::Fgetkey* key, int width);

}  // namespace zq::md
