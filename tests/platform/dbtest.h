#pragma once
// Fixture for data-layer tests: a fresh data folder (SQLite) or a fresh
// PostgreSQL database per test, with a small registry of test tables.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/cursor.h"
#include "platform/db/database.h"

namespace zq::test {

// The PostgreSQL server of the test run ("host=…;user=…;dbname=…"), or empty.
QString pgConnection();

// A registry with a header table, a line table and a customer table.
const db::Registry& testRegistry();

class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Another connection to the same databases (another workstation).
    std::unique_ptr<db::Database> openSecond();
    db::OpenOptions options() const;
    bool isPg() const { return GetParam() == db::Engine::PostgreSQL; }
    void createTestTables();

    QTemporaryDir m_dir;
    QString m_pgName;
    std::unique_ptr<db::Database> m_db;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

#define ZQ_ENGINES(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                            \
                             ::testing::Values(zq::db::Engine::SQLite, zq::db::Engine::PostgreSQL), \
                             zq::test::engineName)

}  // namespace zq::test
