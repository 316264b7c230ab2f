#pragma once
// A window fixture run on both engines: on PostgreSQL (when ZQ_TEST_PG names
// a server) the program folder's data is a database of its own.
#include <gtest/gtest.h>

#include "dbtest.h"

namespace zq::test {

template <class Bed>
class OnEngines : public Bed, public ::testing::WithParamInterface<db::Engine> {
public:
    void SetUp() override {
        if (GetParam() == db::Engine::PostgreSQL) {
            if (pgConnection().isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
            m_pgNames << createPgDatabase();
            this->server = pgConnectionTo(m_pgNames.back());
        }
        Bed::SetUp();
    }
    void TearDown() override {
        Bed::TearDown();
        dropPgDatabases(m_pgNames);
    }

private:
    QStringList m_pgNames;
};

}  // namespace zq::test
