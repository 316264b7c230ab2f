/*
 * Gives each data-layer test its own database for the engine named by the test parameter. SetUp
 * makes a new PostgreSQL database, or relies on the fixture's temporary folder, then opens it with
 * options() and attaches the registry. openSecond() builds on the same options(), so both
 * connections reach the same data. SetUp does not call createTestTables(); a test that needs the
 * tables calls it itself.
 */
#include "dbtest.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QRegularExpression>

namespace zq::test {

using namespace zq::db;

QString pgConnection() { return qEnvironmentVariable("ZQ_TEST_PG"); }

// Built on the first call and kept until the process ends, so the pointer handed to setRegistry()
// stays valid for every connection.
const Registry& testRegistry() {
    static const Registry reg = [] {
        Registry r;
        r.table("st", "ctm", {"ctmno C(10)", "ctmname C(40)", "credit N(14,2)", "tel M"},
                {"ctmn ctmno", "ctmm ctmname"});
        r.table("st", "doc", {"tradeno C(10)", "tradedate D", "ctmno C(10)", "amount N(14,2)", "paid L", "rem M"},
                {"docn tradeno", "docd ctmno+DTOS(tradedate)"});
        r.table("st", "item", {"tradeno C(10)", "line_no N(5,1)", "goodno C(10)", "qty N(10,3)", "note C(20)"},
                {"itemn tradeno+STR(line_no,5,0)"});
        r.table("tr", "log", {"tradeno C(10)", "what C(20)"});
        r.table("st", "seqno", {"outpno C(10)"});
        r.view("st", "doc_v", ViewRole::Header, "doc").all().join("ctm", "ctmno").joined({"ctmname"})
            .keys({"tradeno"}).orderBy({"tradeno"});
        r.view("st", "item_v", ViewRole::Item, "item").columns({"tradeno", "line_no", "goodno", "qty"})
            .keys({"tradeno", "line_no"}).filterEquals("tradeno", "doc_v.tradeno").orderBy({"tradeno", "line_no"})
            .carryRest();
        r.view("st", "ctm_sv", ViewRole::PickList, "ctm").columns({"ctmno", "ctmname", "tel C(5)"})
            .filterFrom("ctmno").orderBy({"ctmno"});
        r.view("st", "doc_sv", ViewRole::PickList, "doc").columns({"tradeno"}).join("ctm", "ctmno", {}, false)
            .joined({"ctmname"}).filterFrom("tradeno").orderBy({"tradeno"});
        return r;
    }();
    return reg;
}

OpenOptions DbTest::options() const {
    OpenOptions o;
    o.engine = GetParam();
    o.dataFolder = m_dir.filePath(QStringLiteral("data"));
    o.tempFolder = m_dir.path();
    o.busyTimeoutMs = 200;
    // Keeps the server settings and swaps only the database name: "host=h;dbname=postgres" becomes
    // "host=h;dbname=zqt_77_0". Text without "dbname=" stays as it is.
    if (isPg()) o.connection = pgConnection().replace(QRegularExpression(QStringLiteral("dbname=[^;]*")),
                                                      QStringLiteral("dbname=") + m_pgName);
    return o;
}

void DbTest::SetUp() {
    if (isPg()) {
        // The skip returns from SetUp with m_pgName still empty and m_db null. TearDown runs all
        // the same, hence its check of the name.
        if (pgConnection().isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
        static QAtomicInt n;
        // The process id keeps parallel test runs apart and the counter keeps tests within one run
        // apart: zqt_77_0, then zqt_77_1.
        m_pgName = QStringLiteral("zqt_%1_%2").arg(QCoreApplication::applicationPid()).arg(n.fetchAndAddRelaxed(1));
        OpenOptions admin;
        admin.engine = Engine::PostgreSQL;
        admin.connection = pgConnection();
        admin.createMissing = false;
        auto a = Database::open(admin);
        // Process ids come round again, so a run that broke off may have left this name behind,
        // and CREATE DATABASE would then fail.
        a->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName);
        a->exec(QStringLiteral("CREATE DATABASE ") + m_pgName);
    }
    m_db = Database::open(options());
    m_db->setRegistry(&testRegistry());
}

void DbTest::TearDown() {
    // The fixture's own connection goes first, as PostgreSQL will not drop a database in use.
    // FORCE below ends sessions still open, such as one from openSecond().
    m_db.reset();
    if (isPg() && !m_pgName.isEmpty()) {
        OpenOptions admin;
        admin.engine = Engine::PostgreSQL;
        admin.connection = pgConnection();
        admin.createMissing = false;
        auto a = Database::open(admin);
        a->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + m_pgName + QStringLiteral(" WITH (FORCE)"));
    }
}

std::unique_ptr<Database> DbTest::openSecond() {
    auto d = Database::open(options());
    d->setRegistry(&testRegistry());
    return d;
}

void DbTest::createTestTables() {
    for (const QString& db : testRegistry().databases())
        for (const TableDef* t : testRegistry().tables(db)) m_db->createTable(*t);
}

std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace zq::test
