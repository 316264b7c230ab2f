/*
 * Small helpers for partner windows: a check that tells the user when the mail function is off, an
 * address append, and the wiring of OK and quit.
 */
#include "masterdata/partners.h"

#include "platform/codepage/codepage.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::md {

bool mailWizardOn() {
    // Only "0" switches it off; an empty setting counts as on.
    if (setting::wizards::mail() != QLatin1String("0")) return true;
    msgbox(QStringLiteral("S 請選購或啟動郵件精靈"));
    return false;
}

void appendAddress(fw::FieldEdit* field, const QString& answer) {
    // No separator is added: "Main St " and "5" give "Main St5".
    field->setValue(field->text().trimmed() + answer);
    field->setFocus();
    field->end(false);
}

fw::OkQuit copyButtons(fw::StdForms* window, QBoxLayout* layout, fw::Fgetkey* key, int width) {
    const fw::OkQuit b = fw::okQuitButtons(window->form(), layout, QStringLiteral("command1"), QStringLiteral("command2"));
    QObject::connect(b.ok, &QPushButton::clicked, window, [window, key, width] {
        window->answerPicked(codepage::big5Pad(key->text1()->text(), width));
        window->release();
    });
    QObject::connect(b.quit, &QPushButton::clicked, window, [window] {
        window->answerCancelled(QString());
        window->release();
    });
    return b;
}

}  // namespace zq::md
