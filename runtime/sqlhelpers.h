#pragma once
// The SQL path: connections by handle (the public _xconnectionid names the
// program's), lookups through a connection, commands, and transaction
// switches with retries. Values are always bound; table and field names are
// checked against the connection's schema registry (db::SchemaError).
#include <QString>
#include <QVariant>

#include <memory>

#include "platform/db/cursor.h"

namespace zq::rt {

// Connections of the SQL path. Handles are positive; 0 and negatives name none.
// Registers a connection the caller keeps (the program's own database).
int sqlattach(db::Database& db);
// Registers a connection and keeps it until sqldisconnect.
int sqladopt(std::unique_ptr<db::Database> db);
// Forgets the handle; a connection it kept is closed (an open transaction rolled back).
void sqldisconnect(int handle);
db::Database* sqlconnection(double handle);

// Opens a connection to the database server `server` (host name or socket
// folder), database `database`, as the logged-in user (_xnowuser, with
// _xnowpwd when one was typed), each passed as its own connection option.
// Returns the new handle, or a negative number when the connection fails or
// a value cannot be passed safely.
int getcnt(const QString& server, const QString& database);

// Lookups through the connection _xconnectionid: the select list (field
// names of `table`, or "*") of the first row whose key fields equal the
// values; its field `result`. No row, or a null value: the empty value of
// the result's type (one blank for text, 0, an empty date, false; one blank
// otherwise). A null first key gives one blank at once. A failed attempt
// shows a passing message and is tried again, up to the number in settings
// 1/101-103 (0 or blank: no limit); Tab or Escape ends the retries, with one
// blank as the result.
QVariant getsqlname(const QVariant& key, const QString& table, const QString& keyField, const QString& selectList,
                    const QString& result);
// Number keys are compared as numbers of four decimals.
QVariant get2sqlname(const QVariant& key1, const QVariant& key2, const QString& table, const QString& keyField1,
                     const QString& keyField2, const QString& selectList, const QString& result);
QVariant get3sqlname(const QVariant& key1, const QVariant& key2, const QVariant& key3, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QString& keyField3,
                     const QString& selectList, const QString& result);

// Up to `rowCount` rows of the local `table` whose key field equals `key`:
// the values of `resultNames` (field names; "a+b" joins text fields, every
// part but the last filled to its width), each followed by a comma when
// `rowCount` is above 1. Result type "D" appends dates as text, "N" gives
// the number of the last row read. A blank key gives empty text.
QVariant getbfldname(db::Database& db, const QVariant& key, const QString& table, const QString& keyField,
                     const QString& resultNames, const QString& resultType, int rowCount);

// Runs `command` (its values bound) on _xconnectionid; with a cursor name,
// its result opens as that cursor in `session`. False after the warning
// "通道無法建立,請重新進入" when it fails.
bool sqlrun(const QString& command, const QVariantList& values = {}, db::DataSession* session = nullptr,
            const QString& cursorName = {});

// Transactions of a connection: mode 2 opens one (manual), mode 1 returns to
// automatic (an open transaction is rolled back, so nothing half-written
// stays). sqlsetcomi commits. Each tries up to the limit in settings
// 1/81-83 (0 or blank: 20) with a passing message per retry, then warns;
// 1 on success, a negative result otherwise.
int sqlsettrans(double handle, int mode);
int sqlsetcomi(double handle);

}  // namespace zq::rt
