#pragma once
// The settings strings on the database server (table sysinit, one row per
// program) and the settings snapshot with its description of changes.
#include <QString>

namespace zq::rt {

// The settings columns of table sysinit: "sysmark" (set 1), "sysmark2" …
// "sysmark9", "sysmark0", "sysmarka" … "sysmarkj"; the set id of a column,
// or a null QChar for any other name ("sysmark1" is no settings column).
QChar settingsColumnSet(const QString& column);

// Stores the settings string of `column`, blank-filled or cut to 500
// characters, in the row of `program` on the connection _xconnectionid
// (creating the table when the server has none). 1 stored; -1 the row could
// not be read; -2 the update failed; -3 the insertion failed; -4 `column` is
// not a settings column (nothing is sent).
int savesqlmark(const QString& program, const QString& column);

// Loads the settings strings, as stored, from the row of `program`; a column
// that holds nothing (never stored) leaves its string as it is. 1 loaded; -1
// the row could not be read; -2 there is no row (nothing changes).
int getsqlmark(const QString& program);

// "INIT": copies settings strings 1 to 9 and 0 into the snapshot _ysysmark …
// _ysysmark0 and returns "INIT". "COMP": describes, position by position,
// what changed in those strings since the snapshot (sets a to j are not
// compared) and, when setting 1/107 is "!", shows the description ("參數無異動"
// when nothing changed) and returns that. Any other type does nothing and
// returns "INIT".
QString chksysMark(const QString& type);

}  // namespace zq::rt
