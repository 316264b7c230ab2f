#pragma once
// Opening tables, locks and temporary names.
#include <QString>
#include <QStringList>

#include "platform/db/cursor.h"

class QWidget;

namespace zq::rt {

// Opens a table shared into `session` under the alias of its base name: a
// table of the five databases by name, or a work table made by createdbf (by
// name or path). Shows a warning and returns nullptr when there is none.
db::Cursor* openfile(db::DataSession& session, const QString& ctablename);
// Opens a table for this workstation alone. While the alias is already open,
// or another workstation has the table's database open, asks to retry;
// Cancel returns nullptr and changes nothing.
db::Cursor* openonly(db::DataSession& session, const QString& ctablename);

// A write transaction that still meets a busy database after the busy
// timeout asks the user to retry (the question of a locked file) or cancel.
void installBusyHandler();

// Holds the whole table against other workstations' writes until unlockdb:
// a write transaction on its database. While another holds it, asks to
// retry; Cancel returns false with nothing held.
bool lockfdb(db::Database& db, const QString& qualifiedTable);
// The same for a record of the cursor's table (records lock with their table).
bool lockrdb(db::Database& db, const db::Cursor& cursor);
// Appends a blank row to the cursor and locks its table.
bool appenddb(db::Database& db, db::Cursor& cursor);
// Writes and releases what the locks held; false (rolled back) on failure.
bool unlockdb(db::Database& db);

// A new temporary name ("_" and nine letters and digits, different at every
// call); kind "F" gives it inside the temporary folder. Sets _xalias.
QString tempfile(const QString& kind);
// Closes the alias or work table `name` and deletes the temporary folder's
// files `name.*`. Touches nothing outside the temporary folder and the
// connection's work tables.
void erasetemp(db::DataSession& session, const QString& name);
// Creates the work table of a tempfile path (or name) from field clauses
// ("supno C(10)", "inpamt N(14,4)", "tradedate D"), opens it under its base
// name and selects the alias that was selected before. Throws SchemaError on
// a bad clause.
db::Cursor& createdbf(db::DataSession& session, const QString& name, const QStringList& fields);

// Enter in modes 1 and 3 becomes a Down-arrow key for `target`.
bool appendkey(QWidget* target, int key, int mode);
void nothing();
// Page set-up (setting 1/60 "0") or printer choice for the program's printer.
void getPrn();

}  // namespace zq::rt
