/*
 * Gives each data test its own empty database on SQLite or PostgreSQL, and takes the PostgreSQL
 * ones away afterwards. SetUp picks a new place, which is a folder path or a database name
 * depending on the engine, and opens m_db on it; the same place string serves further connections
 * and child processes. PostgreSQL databases are created and dropped over a separate administrative
 * connection, and their names are collected in m_pgNames for TearDown. The query helpers work
 * through m_db and so need SetUp to have finished.
 */
#include "dbtest.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace zq::test {

using namespace zq::db;

QString pgConnection() { return qEnvironmentVariable("ZQ_TEST_PG"); }

// Turns the connection string into one setting a line and swaps the database:
// "host=h;user=u;dbname=a" with dbname zqt_7_0 gives the engine line, host=h, user=u and
// dbname=zqt_7_0.
void writePgConf(const QString& folder, const QString& dbname) {
    QFile conf(QDir(folder).filePath(QStringLiteral("database.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly | QIODevice::Text));
    QString text = QStringLiteral("engine=postgresql\n");
    for (const QString& part : pgConnection().split(u';', Qt::SkipEmptyParts))
        if (!part.startsWith(QLatin1String("dbname="))) text += part + u'\n';
    text += QStringLiteral("dbname=") + dbname + u'\n';
    conf.write(text.toUtf8());
}

const Registry& testRegistry() {
    // Built once and kept until the process ends, because connections are handed its address
    // through setRegistry.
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
        // The item view is tied to the header view: its tradeno filter takes the value from doc_v.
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

namespace {
// Connects to the database named in ZQ_TEST_PG itself, never to a test database, since PostgreSQL
// refuses to drop the database a session is connected to.
std::unique_ptr<Database> pgAdmin() {
    OpenOptions admin;
    admin.engine = Engine::PostgreSQL;
    admin.connection = pgConnection();
    admin.createMissing = false;
    return Database::open(admin);
}
}  // namespace

QString createPgDatabase() {
    static QAtomicInt n;
    // Process id and counter keep names apart between test processes and within one, as in
    // zqt_4711_0 and zqt_4711_1. An id can come round again after a run that left its database
    // behind, hence the drop before the create.
    QString name = QStringLiteral("zqt_%1_%2").arg(QCoreApplication::applicationPid()).arg(n.fetchAndAddRelaxed(1));
    auto a = pgAdmin();
    a->exec(QStringLiteral("DROP DATABASE IF EXISTS ") + name);
    a->exec(QStringLiteral("CREATE DATABASE ") + name);
    return name;
}

QString pgConnectionTo(const QString& dbname) {
    // Only the dbname part changes, up to the next semicolon. The connection string must contain
    // one, as nothing is added when the pattern finds no match.
    return pgConnection().replace(QRegularExpression(QStringLiteral("dbname=[^;]*")), QStringLiteral("dbname=") + dbname);
}

void dropPgDatabases(const QStringList& names) {
    // SQLite runs collect no names, so they return here without needing a server.
    if (names.isEmpty()) return;
    auto a = pgAdmin();
    // FORCE ends sessions still open on the database, such as those of a child process, which
    // would otherwise make the drop fail.
    for (const QString& name : names) a->exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
}

QString DbTest::newPlace() {
    static QAtomicInt n;
    // Only a path is made up here; the folder lies in the fixture's temporary folder and goes with
    // it.
    if (!isPg()) return m_dir.filePath(QStringLiteral("data%1").arg(n.fetchAndAddRelaxed(1)));
    m_pgNames << createPgDatabase();
    return m_pgNames.back();
}

OpenOptions DbTest::options(const QString& place) const {
    OpenOptions o;
    o.engine = GetParam();
    o.dataFolder = place;
    o.tempFolder = m_dir.path();
    // A short wait, so that a test which meets a lock on purpose gets its answer quickly;
    // openInChild allows 20000 instead.
    o.busyTimeoutMs = 200;
    if (isPg()) o.connection = pgConnectionTo(place);
    return o;
}

QStringList DbTest::childArgs() const {
    // The order is a contract with openInChild, which reads these by position. A test's own
    // arguments follow from index 3.
    return {isPg() ? QStringLiteral("pg") : QStringLiteral("sqlite"), m_place, m_dir.path()};
}

std::unique_ptr<Database> openInChild(const QStringList& args, const Registry& registry) {
    OpenOptions o;
    o.engine = args.value(0) == u"pg" ? Engine::PostgreSQL : Engine::SQLite;
    o.dataFolder = args.value(1);
    o.tempFolder = args.value(2);
    o.busyTimeoutMs = 20000;
    if (o.engine == Engine::PostgreSQL) o.connection = pgConnectionTo(args.value(1));
    Database::setBusyHandler([] { return true; });
    auto d = Database::open(o);
    d->setRegistry(&registry);
    return d;
}

std::unique_ptr<Database> DbTest::open(const QString& place) {
    auto d = Database::open(options(place));
    d->setRegistry(&registry());
    return d;
}

void DbTest::SetUp() {
    ASSERT_TRUE(m_dir.isValid());
    // The skip comes before anything is created. TearDown still runs after it, and finds a null
    // m_db and an empty name list.
    if (isPg() && pgConnection().isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
    m_place = newPlace();
    m_db = open(m_place);
}

void DbTest::TearDown() {
    // The test's own connection is closed before its database is dropped.
    m_db.reset();
    dropPgDatabases(m_pgNames);
}

void DbTest::createTestTables() {
    for (const QString& db : registry().databases())
        for (const TableDef* t : registry().tables(db)) m_db->createTable(*t);
}

QString DbTest::qualified(const QString& table) const {
    // "st.ctm" splits at the dot into database st and table ctm.
    return m_db->dialect().qualified(table.section(u'.', 0, 0), table.section(u'.', 1));
}

// Names are quoted into the statement while values are bound, so values must come in the order of
// columns, one for each.
void DbTest::insert(const QString& table, const QStringList& columns, const QVariantList& values) {
    QStringList quoted, marks;
    for (const QString& c : columns) {
        quoted << Dialect::quote(c);
        marks << QStringLiteral("?");
    }
    m_db->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(qualified(table), quoted.join(u", "), marks.join(u", ")),
               values);
}

qint64 DbTest::count(const QString& table) {
    return m_db->scalar(QStringLiteral("SELECT count(*) FROM ") + qualified(table)).toLongLong();
}

// A row of C1, an empty value and 5 becomes "C1||5", so empty values keep their position.
QStringList DbTest::query(const QString& sql, const QVariantList& values) {
    QStringList out;
    for (const QVariantList& r : m_db->rows(sql, values)) {
        QStringList parts;
        for (const QVariant& v : r) parts << v.toString();
        out << parts.join(u'|');
    }
    return out;
}

// GoogleTest accepts only letters, digits and underscores in these names.
std::string engineName(const ::testing::TestParamInfo<Engine>& info) {
    return info.param == Engine::SQLite ? "SQLite" : "PostgreSQL";
}

}  // namespace zq::test
