#pragma once
// The declarations of the five databases ST, TR, CK, WK and CR.
#include "platform/db/schema.h"

namespace zq::schema {

// "prefix1 TYPE" … "prefixN TYPE" for field clauses, or bare names without a type.
QStringList numbered(const QString& prefix, int from, int to, const QString& type = {});

// The registry with all five databases declared (built on first use).
const db::Registry& registry();

// Each declares one database's tables, tags and views into `r`, in
// creation order. ST's views read only ST; TR's views may read ST.
void declareStTables(db::Registry& r);
void declareStViews(db::Registry& r);
void declareTr(db::Registry& r);
void declareCk(db::Registry& r);
void declareWk(db::Registry& r);
void declareCr(db::Registry& r);

}  // namespace zq::schema
