#pragma once
// The list windows of the stock documents: the query dialogs, the pick
// popups, the result lists, the goods list of the goods finder, the sale
// price history and the browse-all windows; all members of the framework's
// list families.
#include <QString>

#include <memory>

namespace zq::db {
class Cursor;
class Database;
}  // namespace zq::db

namespace zq::shipments {

// The snapshot a browse-all window lists: every header of ST table `table`
// with all its fields, its partner's name (`ctmname` from ctm by ctmno, or
// `supname` from sup by supno) and `salesname` from sales, blank where none
// is on file.
std::unique_ptr<db::Cursor> browseList(db::Database& db, const QString& table, const QString& alias);

void registerSlipLists();

}  // namespace zq::shipments
