#pragma once
// Opening tables, locks and temporary names.
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>

#include "platform/db/cursor.h"
#include "runtime/msgbox.h"

class QWidget;

namespace zq::rt {

// What a procedure answers, and when it failed the warning its caller shows
// with msgbox (kind letter first); no warning when the user cancelled. A
// text answers true when it is not empty.
template <class T>
struct Answer {
    T value{};
    QString warning;
    explicit operator bool() const {
        if constexpr (std::is_same_v<T, QString>)
            return !value.isEmpty();
        else
            return static_cast<bool>(value);
    }
};

// The question of a retry loop: an "R" text in, the code of the button
// chosen out; the system's msgbox unless the caller passes its own.
using Ask = std::function<int(const QString& text)>;

// Opens a table shared into `session` under the alias of its base name: a
// table of the five databases by name, or a work table made by createdbf (by
// name or path). Null, with the warning, when there is none.
Answer<db::Cursor*> openfile(db::DataSession& session, const QString& ctablename);
// Opens a table for this workstation alone. While the alias is already open,
// or another workstation has the table's database open, asks to retry;
// Cancel answers null and changes nothing.
Answer<db::Cursor*> openonly(db::DataSession& session, const QString& ctablename, const Ask& ask = msgbox);

// A write transaction that still meets a busy database after the busy
// timeout asks the user to retry (the question of a locked file) or cancel.
void installBusyHandler(const Ask& ask = msgbox);

// The question of a locked file: true when the user answers Retry.
bool askFileLocked(const Ask& ask = msgbox);

// Holds the whole table against other workstations' writes until unlockdb:
// a write transaction on its database. While another holds it, asks to
// retry; Cancel answers false with nothing held.
Answer<bool> lockfdb(db::Database& db, const QString& qualifiedTable, const Ask& ask = msgbox);
// The same for a record of the cursor's table (records lock with their table).
Answer<bool> lockrdb(db::Database& db, const db::Cursor& cursor, const Ask& ask = msgbox);
// Appends a blank row to the cursor and locks its table.
Answer<bool> appenddb(db::Database& db, db::Cursor& cursor, const Ask& ask = msgbox);
// Writes and releases what the locks held; false (rolled back) on failure.
Answer<bool> unlockdb(db::Database& db);

// A new temporary name ("_" and nine letters and digits, different at every
// call); kind "F" gives it inside the temporary folder. Sets _xalias.
QString tempfile(const QString& kind);
// Closes the alias or work table `name` and deletes the temporary folder's
// files `name.*`. Touches nothing outside the temporary folder and the
// connection's work tables.
void erasetemp(db::DataSession& session, const QString& name);
// Creates the work table of a tempfile path (or name) from field clauses
// ("supno C(10)", "inpamt N(14,4)", "tradedate D") and opens it under its
// base name. Throws SchemaError on a bad clause.
db::Cursor& createdbf(db::DataSession& session, const QString& name, const QStringList& fields);

// Enter in modes 1 and 3 becomes a Down-arrow key for `target`.
bool appendkey(QWidget* target, int key, int mode);
void nothing();
// Page set-up (setting 1/60 "0") or printer choice for the program's printer.
void getPrn();

}  // namespace zq::rt
