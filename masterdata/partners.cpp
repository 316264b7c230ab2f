#include "masterdata/partners.h"

#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::md {

bool mailWizardOn() {
    if (rt::settings().getnmark(u'5', 51) != QLatin1String("0")) return true;
    msgbox(QStringLiteral("S 請選購或啟動郵件精靈"));
    return false;
}

void setMailVariables(const QString& type, const QString& no, const QString& name, const QString& email) {
    rt::State& s = rt::state();
    s.cTtype = type;
    s.cTno = no;
    s.cTname = name;
    s.cEmail = email;
}

void appendAddress(fw::FieldEdit* field, const QString& answer) {
    field->setValue(field->text().trimmed() + answer);
    field->setFocus();
    field->end(false);
}

}  // namespace zq::md
