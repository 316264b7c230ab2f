#pragma once
// The engine implementations behind Database::open.
#include "platform/db/database.h"

namespace zq::db {

std::unique_ptr<Database> openSqlite(const OpenOptions& options);
std::unique_ptr<Database> openPostgres(const OpenOptions& options);

// Shared value conversion for binding: Decimal as exact text or nearest double.
double decimalToDouble(const Decimal& d);
QString dateText(const QDate& d);
QDate parseDateText(const char* s, int n);
// Tells the statement observer (Database::setStatementObserver) that `sql` runs.
void noteStatement(const QString& sql);

}  // namespace zq::db
