#pragma once
// Number pictures and input masks, separated numbers, and the small date and
// form helpers of the procedure library.
#include <QDate>
#include <QString>
#include <QVariant>

#include "platform/db/decimal.h"

class QObject;

namespace zq::rt {

// An input mask of nines `width` wide: all nines for decimals "0" or blank;
// for a digit d, width - d - 1 nines, a point and d nines. Any other text
// counts as no decimals but keeps the point (width - 1 nines and a point).
QString getimk(int width, const QString& decimals);

// The number pictures of the document windows from the decimals settings
// 1/241 (quantity), 1/242 (unit price) and 1/244 (amount): cQtypic 13 wide,
// cPripic and cAmopic 14 wide (getimk of the setting), and cQtydec, cPridec,
// cAmodec (a setting that is not a digit counts 0); the foreign and
// domestic totals of 1/243 and 1/244 in cOtotpic, cItotpic (14 wide) and
// cOtotdec, cItotdec.
void fillNumberPictures();

// A picture with thousands separators: the rightmost `width` characters of
// "9,999,999,999,999,999,999" with a point and up to seven nines for the
// decimals; one "9" more in front when that would begin with a comma.
QString getpiccomma(int width, int decimals);

// The value rounded to `decimals` places with thousands separators, right
// aligned in width + floor((width - decimals - 2) / 3) characters. `width`
// counts digits, point and sign as a fixed-point field does: when the
// decimals do not all fit they are shortened, and when none fit the value is
// written rounded to a whole number without separators. A value that rounds
// to zero gets no sign. A result wider than its field is returned whole,
// never cut.
QString getcomma(const Decimal& value, int width, int decimals);

// Days of the month (28 to 31). `form` is the date form of setting 1/31 in
// which the caller writes its dates; `year` has four digits, `month` two
// ("01" to "12"; "12" and above, compared as text, is December). 0 when the
// year or month is not a number.
int GetMmaxday(const QString& form, const QString& year, const QString& month);

// A date as trade documents write it: "MAR. 5 ,2024" ("MAY" has no point);
// the empty date gives "    ,    ".
QString capdate(const QDate& date);

// The value at a member path of the active form ("caption",
// "cmdmenu1.newbtn.enabled"): every part but the last names a child object
// by its objectName, the last a property. False when there is no active form
// or a part names nothing. The active form is the active top-level window
// other than the main window, else the main window's current sub-window.
QVariant isSenabled(const QString& path);
QVariant isSenabled(const QString& path, QObject* form);

}  // namespace zq::rt
