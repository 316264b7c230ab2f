#pragma once
// The query, result, browse and pick windows of messages and to-do items.
#include <QString>

#include "platform/db/database.h"

namespace zq::relations {

// The shared number of the message and to-do windows is answered by these.
void registerLists();

// The browse cursor's query of a record window: every field of `table` with
// the handler's name `salesname` joined from ST sales on `salesno`, in number order.
QString browseQuery(db::Database& db, const QString& table);

}  // namespace zq::relations
