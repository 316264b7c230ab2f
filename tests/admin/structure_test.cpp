// The structure update on both engines: every row of every table kept,
// matched by field name across an older structure; an update killed at
// several points leaves the old or the new databases whole, with the
// safety copy; the check of a copy; maintenance and the engine's check.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <QFile>
#include <QProcess>

#include <csignal>
#include <unistd.h>

#include "admin/structure.h"
#include "childprocess.h"
#include "framework/gendbc.h"
#include "dbtest.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "schemadbtest.h"

namespace zq::test {
namespace {

db::OpenOptions childOptions(const QStringList& a) {
    db::OpenOptions o;
    o.engine = a.value(0) == QLatin1String("pg") ? db::Engine::PostgreSQL : db::Engine::SQLite;
    o.dataFolder = a.value(1);
    o.tempFolder = a.value(2);
    if (o.engine == db::Engine::PostgreSQL) o.connection = pgConnectionTo(a.value(1));
    return o;
}

// Runs the update from the copy in args[3] and kills itself at args[4]:
// "load" after half the tables, "commit" right after the commit.
const bool updateRegistered = registerChild("structure-update", [](const QStringList& a) {
    auto d = db::Database::open(childOptions(a));
    d->setRegistry(&schema::registry());
    const QString point = a.value(4);
    const auto outcome = admin::rebuildDatabases(*d, a.value(3), a.value(2), [&](int done, int count) {
        if (point == QLatin1String("load") && done == count / 2) ::kill(::getpid(), SIGKILL);
        return true;
    });
    if (point == QLatin1String("commit")) ::kill(::getpid(), SIGKILL);
    return outcome == admin::Outcome::Done ? 0 : 1;
});

class StructureTest : public SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(built(schema::buildAll));
        temp = m_dir.filePath(QStringLiteral("tmp"));
        QDir().mkpath(temp);
    }
    // A row in every table (POSEQNO included), a customer and a goods row
    // with values; then the older structure: ctm without pritem and with a
    // field the new structure does not have.
    void seedOldStructure() {
        for (const QString& name : db::databaseNames())
            for (const db::TableDef* t : schema::registry().tables(name))
                m_db->exec(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(qualified(name + u'.' + t->name)));
        insert("st.ctm", {"ctmno", "ctmname", "discrate", "pritem"}, {"C001", "大同貿易", "12.5", "甲"});
        insert("st.goods", {"goodno", "goodname", "quantity"}, {"G001", "保溫杯", "3.25"});
        m_db->exec(QStringLiteral("ALTER TABLE %1 DROP COLUMN pritem").arg(qualified("st.ctm")));
        m_db->exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN oldnote TEXT NOT NULL DEFAULT ''").arg(qualified("st.ctm")));
        m_db->exec(QStringLiteral("UPDATE %1 SET oldnote = 'x'").arg(qualified("st.ctm")));
    }
    // "db.table=rows" of every table.
    QStringList counts() {
        QStringList out;
        for (const QString& name : db::databaseNames())
            for (const db::TableDef* t : schema::registry().tables(name))
                out << name + u'.' + t->name + u'=' + QString::number(count(name + u'.' + t->name));
        return out;
    }
    bool hasColumn(const QString& table, const QString& column) {
        auto st = m_db->prepareShared(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qualified(table)));
        st->bind({});
        st->next();
        bool found = false;
        for (int i = 0; i < st->columnCount(); ++i) found = found || st->columnName(i).compare(column, Qt::CaseInsensitive) == 0;
        st->reset();
        return found;
    }
    // The connection again once the server has ended the killed child's
    // session, which held the databases alone.
    std::unique_ptr<db::Database> reopen() {
        QDeadlineTimer deadline(60000);
        for (;;) {
            try {
                return open(m_place);
            } catch (const db::DbError&) {
                if (deadline.hasExpired()) throw;
                QThread::msleep(20);
            }
        }
    }
    QString safety() { return admin::takeSafetyCopy(*m_db, m_dir.path(), temp); }
    QString temp;
};

TEST_P(StructureTest, UpdateKeepsEveryRowMatchedByFieldName) {
    seedOldStructure();
    const QStringList before = counts();
    const QString copy = safety();
    EXPECT_TRUE(admin::isBackupFolder(copy));
    EXPECT_TRUE(admin::checkCopy(copy, temp).isEmpty()) << admin::checkCopy(copy, temp).join(u'\n').toStdString();

    QStringList progress;
    ASSERT_EQ(admin::rebuildDatabases(*m_db, copy, temp, [&](int done, int count) {
        progress << QString::number(done * 100 / count);
        return true;
    }), admin::Outcome::Done);
    EXPECT_EQ(counts(), before);
    EXPECT_EQ(progress.size(), admin::tableCount());
    EXPECT_EQ(progress.last(), "100");
    EXPECT_EQ(count("st.poseqno"), 1);
    // Fields matched by name: the one the old structure lacked is blank, the
    // one the new structure lacks is gone.
    EXPECT_EQ(query("SELECT ctmname, CAST(discrate AS DOUBLE PRECISION), pritem FROM " + qualified("st.ctm") + " WHERE ctmno = 'C001'"),
              QStringList{"大同貿易|12.5|"});
    EXPECT_EQ(query("SELECT goodname, CAST(quantity AS DOUBLE PRECISION) FROM " + qualified("st.goods") + " WHERE goodno = 'G001'"),
              QStringList{"保溫杯|3.25"});
    EXPECT_TRUE(hasColumn("st.ctm", "pritem"));
    EXPECT_FALSE(hasColumn("st.ctm", "oldnote"));
    // The safety copy still holds the old structure with its extra field.
    fw::CopyReader old(QDir(copy).filePath("st.db"), "st", temp);
    ASSERT_TRUE(old.db);
    EXPECT_EQ(old.db->scalar("SELECT oldnote FROM st.ctm WHERE ctmno = 'C001'").toString(), "x");
}

TEST_P(StructureTest, EmptySourceRebuildsEmptyAndCancelRollsBack) {
    seedOldStructure();
    const QStringList before = counts();
    EXPECT_EQ(admin::rebuildDatabases(*m_db, safety(), temp, [](int done, int) { return done < 10; }),
              admin::Outcome::Cancelled);
    EXPECT_EQ(counts(), before);
    EXPECT_FALSE(hasColumn("st.ctm", "pritem"));  // nothing of the update stayed
    ASSERT_EQ(admin::rebuildDatabases(*m_db, QString(), temp), admin::Outcome::Done);
    EXPECT_EQ(count("st.ctm"), 0);
    EXPECT_EQ(count("tr.usermark"), 0);
}

TEST_P(StructureTest, RefusedWhileAnotherWorkstationIsIn) {
    seedOldStructure();
    auto other = openSecond();
    EXPECT_EQ(admin::rebuildDatabases(*m_db, safety(), temp), admin::Outcome::InUse);
    EXPECT_EQ(admin::maintainDatabases(*m_db, true), admin::Outcome::InUse);
    EXPECT_EQ(count("st.ctm"), 2);
    other.reset();
    EXPECT_EQ(admin::maintainDatabases(*m_db, false), admin::Outcome::Done);
    EXPECT_EQ(count("st.ctm"), 2);
    EXPECT_EQ(admin::maintainDatabases(*m_db, true), admin::Outcome::Done);
    EXPECT_EQ(count("st.ctm"), 0);
    EXPECT_TRUE(admin::checkAndRepairDatabases(*m_db).isEmpty());
}

TEST_P(StructureTest, CheckOfACopyNamesWhatIsMissing) {
    const QString copy = safety();
    m_db->exec(QStringLiteral("DROP TABLE %1").arg(qualified("tr.phrase")));
    const QString partial = safety();
    QFile::remove(QDir(partial).filePath("wk.db"));
    const QStringList faults = admin::checkCopy(partial, temp);
    EXPECT_TRUE(faults.contains("TR.PHRASE")) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults.contains("wk.db 不存在")) << faults.join(u'\n').toStdString();
    EXPECT_NE(copy, partial);  // each safety copy in a folder of its own
    QFile bad(QDir(copy).filePath("ck.db"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(4096, 'x'));
    bad.close();
    EXPECT_EQ(admin::checkCopy(copy, temp).size(), 1);
}

TEST_P(StructureTest, KilledUpdateLeavesOldOrNewDatabasesWhole) {
    struct Case {
        const char* point;
        bool updated;  // the new structure is in place afterwards
    } cases[] = {{"load", false}, {"commit", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.point);
        if (!m_db) m_db = reopen();
        QString error;
        ASSERT_TRUE(schema::buildAll(*m_db, {}, &error)) << error.toStdString();
        seedOldStructure();
        const QStringList before = counts();
        const QString copy = safety();
        m_db.reset();  // the update runs alone in the child
        QProcess child;
        startChild(child, "structure-update",
                   {isPg() ? "pg" : "sqlite", m_place, temp, copy, QString::fromLatin1(c.point)});
        ASSERT_TRUE(child.waitForFinished(120000));
        EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
        m_db = reopen();
        EXPECT_EQ(counts(), before);
        EXPECT_EQ(hasColumn("st.ctm", "pritem"), c.updated);
        EXPECT_EQ(hasColumn("st.ctm", "oldnote"), !c.updated);
        if (!isPg()) {
            for (const QString& name : db::databaseNames())
                EXPECT_EQ(m_db->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(name)).toString(), "ok");
        }
        EXPECT_TRUE(admin::checkCopy(copy, temp).isEmpty());
    }
}

ZQ_ENGINES(StructureTest);

}  // namespace
}  // namespace zq::test
