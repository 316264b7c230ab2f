#pragma once
// The program's connection to its databases and the shared set of open
// tables that windows without a private set use.
#include <QString>

#include <functional>

#include "platform/db/cursor.h"

namespace zq::rt {

// Opens the databases of the program folder: the SQLite files in data/, or
// the PostgreSQL server that database.conf names. Creates missing databases
// with their tables. On failure returns false with a message in `error`.
bool openDatabase(const QString& programFolder, QString* error);
void closeDatabase();
bool databaseOpen();
db::Database& database();     // only while open
db::DataSession& mainSession();

// Shows a database failure: a lost connection to the server in words of the
// system's own (warnLostConnection), anything else with its message.
void warnDataError(const db::DbError& e);
void warnLostConnection();
// Runs a user's action; a database failure in it is shown, never thrown on
// (false then).
bool guardData(const std::function<void()>& action);

// The connection settings of database.conf (key=value lines) in the folder:
// engine=sqlite|postgresql, host, port, dbname, user, and for SQLite data,
// the data folder (data/ of the program folder unless given; a relative one
// from the program folder). The password comes from
// the server's password file or the environment, never from this file.
// An unknown key or engine, a key given twice, a value holding a character
// that could start another key, a port outside 1 to 65535, or a server
// without host or dbname fills `error` with the line at fault; no data can
// be opened with the options then.
db::OpenOptions connectionOptions(const QString& programFolder, QString* error = nullptr);

}  // namespace zq::rt
