#pragma once
// Number pictures of layouts: "999,999,999.99" writes a number right-aligned
// in the picture's width, grouped where a digit stands left of the comma,
// rounded half away from zero to the picture's decimals. "9" and "#" hold a
// digit, the first "." is the decimal point, other characters are copied.
// A leading function "@Z " leaves the field blank for zero. A number too
// wide for its picture fills the digit places with "*".
#include <QString>
#include <QStringView>
#include <QVariant>

#include "platform/db/decimal.h"

namespace zq::report {

QString formatPicture(const Decimal& value, QStringView picture);
// A double as the Decimal nearest to it at nine decimals.
QString formatPicture(double value, QStringView picture);
// Numbers (integers, doubles, zq::Decimal, numeric text) by the picture;
// any other value as its text.
QString formatPicture(const QVariant& value, QStringView picture);

// The number a value holds: Decimal, integers, doubles (as the nearest
// billionth) and numeric text; nullopt for anything else.
std::optional<Decimal> toDecimal(const QVariant& value);

}  // namespace zq::report
