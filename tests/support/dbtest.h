#pragma once
// Fixture for data tests: a fresh data folder (SQLite) or a fresh PostgreSQL
// database per test, each test run on both engines (PostgreSQL when
// ZQ_TEST_PG names a server).
#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include "platform/db/cursor.h"
#include "platform/db/database.h"

namespace zq::test {

// The PostgreSQL server of the test run ("host=…;user=…;dbname=…"), or empty.
QString pgConnection();
// Writes the database.conf of program folder `folder` that opens database
// `dbname` of the test run's PostgreSQL server.
void writePgConf(const QString& folder, const QString& dbname);

// A new empty database on that server (its name), the server's connection
// to it, and their removal.
QString createPgDatabase();
QString pgConnectionTo(const QString& dbname);
void dropPgDatabases(const QStringList& names);

// A registry with a header table, a line table and a customer table.
const db::Registry& testRegistry();

class DbTest : public ::testing::TestWithParam<db::Engine> {
protected:
    void SetUp() override;
    void TearDown() override;
    // The tables the connections know; tests of the real databases override it.
    virtual const db::Registry& registry() const { return testRegistry(); }

    bool isPg() const { return GetParam() == db::Engine::PostgreSQL; }
    // An empty data folder, or an empty PostgreSQL database.
    QString newPlace();
    db::OpenOptions options(const QString& place) const;
    db::OpenOptions options() const { return options(m_place); }
    std::unique_ptr<db::Database> open(const QString& place);
    // Another connection to the same databases (another workstation).
    std::unique_ptr<db::Database> openSecond() { return open(m_place); }
    // Creates every table of registry().
    void createTestTables();
    // The first arguments of a child process that opens these databases
    // with openInChild: the engine, the place and the temporary folder.
    QStringList childArgs() const;

    // "st.ctm" as the engine names it.
    QString qualified(const QString& table) const;
    void insert(const QString& table, const QStringList& columns, const QVariantList& values);
    qint64 count(const QString& table);
    // Rows of `sql` with their values as text joined by '|'.
    QStringList query(const QString& sql, const QVariantList& values = {});

    QTemporaryDir m_dir;
    QString m_place;
    QStringList m_pgNames;
    std::unique_ptr<db::Database> m_db;
};

std::string engineName(const ::testing::TestParamInfo<db::Engine>& info);

// In a child process: the databases its first three arguments name (as
// DbTest::childArgs gives them), a busy database waited for, not failed.
std::unique_ptr<db::Database> openInChild(const QStringList& args, const db::Registry& registry);

#define ZQ_ENGINES(Suite)                                                                               \
    INSTANTIATE_TEST_SUITE_P(Engines, Suite,                                                            \
                             ::testing::Values(zq::db::Engine::SQLite, zq::db::Engine::PostgreSQL), \
                             zq::test::engineName)

}  // namespace zq::test
