#pragma once
// The builders of the five databases. Each creates its database empty in the
// connection it is given: every table of the registry with its tags, then a
// check of every view. The caller opens the connection on the folder (or
// server) to build in; the builder needs exclusive use of its database and
// takes and releases it itself.
#include <QString>

#include <functional>

#include "platform/db/database.h"

namespace zq::schema {

using BuildStatus = std::function<void(const QString&)>;

// One database of `registry` (st, tr, ck, wk, cr), in one transaction: a
// failed build leaves the tables as they were. Status texts: "Creating
// database...", "Creating table X...", "Creating view X...", "Finished.".
// False with the reason in `error` when refused or failed.
bool buildDatabase(db::Database& db, const db::Registry& registry, const QString& name,
                   const BuildStatus& status, QString* error);

bool _indexst(db::Database& db, const BuildStatus& status, QString* error);
bool _indextr(db::Database& db, const BuildStatus& status, QString* error);
bool _indexck(db::Database& db, const BuildStatus& status, QString* error);
bool _indexwk(db::Database& db, const BuildStatus& status, QString* error);
bool _indexcr(db::Database& db, const BuildStatus& status, QString* error);

// ST, TR, CK, WK, CR in this order; stops at the first failure (the databases
// built before it stay built).
bool buildAll(db::Database& db, const BuildStatus& status, QString* error);

}  // namespace zq::schema
