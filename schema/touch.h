#pragma once
// The tables of the touch-screen ordering front end: menus, options, tastes,
// tables and areas, open orders by table, staff, second screen, holidays and
// promotions. They are the front end's own, outside the five databases, and
// kept in the ST database under their local names and under the names of
// the SQL side (ts_, st_ and sa_ twins).
#include "platform/db/database.h"
#include "platform/db/schema.h"

namespace zq::schema {

// The registry of the touch tables (built on first use); db "st".
const db::Registry& touchRegistry();

// The SQL side's name of a local touch table: "tstable" -> "st_tstable",
// "psusermark" -> "ts_usermark", "holitem" -> "sa_holitem", "goods" ->
// "st_goods", any other touch table "ts_" + name. Empty for an unknown name.
QString touchSqlName(const QString& local);

// Number of numbered field groups (ttime1 … ttime60) of an area record.
inline constexpr int kAreaRecordTables = 60;

// Creates every touch table that `db` does not hold yet.
void createTouchTables(db::Database& db);

}  // namespace zq::schema
