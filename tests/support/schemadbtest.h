#pragma once
// The data-layer test database on each engine over the schema's tables.
#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <functional>

#include "childprocess.h"
#include "dbtest.h"
#include "platform/db/database.h"
#include "schema/schema.h"

namespace zq::test {

class SchemaDbTest : public DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    // Runs builder `b` (schema::_indexst, schema::buildAll …) on the test
    // database; false, its error reported, when it fails.
    template <class B>
    bool built(B b) {
        QString error;
        if (b(*m_db, {}, &error)) return true;
        ADD_FAILURE() << error.toStdString();
        return false;
    }
};

// Registers child NAME, which opens the test database its arguments name
// (DbTest::childArgs), runs `prepare`, then `save(db, i)` for its share of
// the documents (runChildren); a data error ends it with 1, its message on
// the error output.
inline bool registerSaver(const QString& name, std::function<void(db::Database&, int)> save,
                          std::function<void()> prepare = {}) {
    return registerChild(name, [save, prepare](const QStringList& args) {
        auto db = openInChild(args, schema::registry());
        if (prepare) prepare();
        const int first = args.value(3).toInt(), n = args.value(4).toInt();
        try {
            for (int i = first; i < first + n; ++i) save(*db, i);
        } catch (const db::DbError& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 1;
        }
        return 0;
    });
}

}  // namespace zq::test
