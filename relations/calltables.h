#pragma once
// What the dial and unknown-caller windows share: dial requests through the
// dial host's call tables (with the messages that stop one), a customer's
// numbers by the splitting rule, and the customer search "查客戶".
#include <QString>
#include <QStringList>

#include <memory>

#include "platform/db/cursor.h"

namespace zq::fw {
class StdForms;
}

namespace zq::relations {

// Writes a dial request for `number` from this workstation (_xtelidno)
// into the call tables of setting 5/2. Missing tables or a folder that is
// no absolute path: "S 撥號主機設定錯誤,請檢查"; a number with a character
// that cannot be dialled or wider than the tables take is refused with a
// message and never cut; an empty number writes nothing. True when written.
bool dialOut(const QString& number);

// The numbers of a customer: tel1, tel2 and mobtel (trimmed, blank ones
// left out), then the pieces of the trimmed phone group; every piece that
// ends with a comma is one number.
QStringList customerNumbers(const QString& ctmno);

// The typed criteria of "查客戶".
struct CallerSearch {
    QString ctmno, ctmname, tel, address;
    bool blank() const;
};

// "查客戶" from `window`: the customers that meet every filled criterion
// (bound; the code exact, the rest contained, letter case counting, the
// telephone in tel1, tel2 or the phone group) go to the list lookctm.
// "S查無資料" when none does (and when every criterion is blank). The
// picked code (trimmed), or empty when nothing was picked.
QString searchCaller(fw::StdForms* window, const CallerSearch& search);

}  // namespace zq::relations
