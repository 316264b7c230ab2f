#pragma once
// What the customer and supplier windows share: the mail wizard's switch
// and variables, and the address window's answer appended to a field.
#include <QString>

#include "framework/fields.h"

namespace zq::md {

// Setting 5/51: the mail wizard; off, it says so and answers false.
bool mailWizardOn();
// The mail window's public variables: the kind of partner, its code, name and address.
void setMailVariables(const QString& type, const QString& no, const QString& name, const QString& email);
// An address window's answer appended to the field's trimmed text, the
// cursor after it.
void appendAddress(fw::FieldEdit* field, const QString& answer);

}  // namespace zq::md
