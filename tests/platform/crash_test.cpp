// A process killed inside a commit over two databases, recovered by another
// workstation that never saw the killed one's temporary folder.
#include <csignal>

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTextStream>

#include <random>

#include "childprocess.h"
#include "dbtest.h"

namespace zq::test {
namespace {

using namespace zq::db;

// Saves rows into st and tr in one transaction each, printing every commit,
// until killed. Args: data folder, temporary folder.
const bool savesRegistered = registerChild("crossdb", [](const QStringList& a) {
    OpenOptions o;
    o.dataFolder = a.value(0);
    o.tempFolder = a.value(1);
    o.busyTimeoutMs = 5000;
    auto db = Database::open(o);
    QTextStream out(stdout);
    const qint64 first = db->scalar(QStringLiteral("SELECT count(*) FROM st.doc")).toLongLong() + 1;
    for (qint64 i = first;; ++i) {
        db->begin();
        db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, rem) VALUES (?, ?)"),
                 {QString::number(i), QString(6000, u'x')});
        db->exec(QStringLiteral("INSERT INTO tr.log (tradeno, what) VALUES (?, ?)"), {QString::number(i), "pair"});
        db->commit();
        out << i << '\n';
        out.flush();
    }
    return 0;
});

class CrashTest : public DbTest {};

TEST_P(CrashTest, CommitOverTwoDatabasesKilledAnywhereIsWhollyThereOrWhollyAbsent) {
    createTestTables();
    m_db.reset();
    const QString data = options().dataFolder;
    const QString killedTemp = m_dir.filePath(QStringLiteral("killedtmp"));
    std::mt19937 rng(20240611);
    QElapsedTimer clock;
    clock.start();
    const int kills = 60;
    int stored = 0;
    for (int k = 0; k < kills; ++k) {
        QDir().mkpath(killedTemp);
        QProcess kid;
        startChild(kid, "crossdb", {data, killedTemp});
        // Wait for a few commits, then kill at a random moment of the next.
        const int waitFor = std::uniform_int_distribution<int>(1, 3)(rng);
        int lines = 0;
        QElapsedTimer between;
        qint64 lastGap = 0;
        while (lines < waitFor && kid.waitForReadyRead(20000)) {
            const int got = int(kid.readAllStandardOutput().count('\n'));
            if (got > 0) {
                if (lines > 0) lastGap = between.nsecsElapsed() / std::max(got, 1);
                between.start();
                lines += got;
            }
        }
        ASSERT_GE(lines, waitFor) << "the child made no progress";
        const qint64 span = std::max<qint64>(lastGap, 2000000);
        const qint64 delay = std::uniform_int_distribution<qint64>(0, span)(rng);
        QElapsedTimer spin;
        spin.start();
        while (spin.nsecsElapsed() < delay) {
        }
        ::kill(static_cast<pid_t>(kid.processId()), SIGKILL);
        ASSERT_TRUE(kid.waitForFinished(10000));

        // Another workstation (or the same after a reboot): the killed
        // process's temporary folder is gone.
        QDir(killedTemp).removeRecursively();
        m_db = open(m_place);
        for (const QString& d : databaseNames())
            ASSERT_EQ(m_db->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(d)).toString(), "ok")
                << d.toStdString() << " after kill " << k;
        const QStringList st = query(QStringLiteral("SELECT tradeno FROM st.doc ORDER BY _rowid"));
        const QStringList tr = query(QStringLiteral("SELECT tradeno FROM tr.log ORDER BY _rowid"));
        ASSERT_EQ(st, tr) << "after kill " << k;
        ASSERT_GE(st.size(), stored + lines);
        stored = int(st.size());
        m_db.reset();
    }
    EXPECT_LT(clock.elapsed(), 60000);
    // Once a save has cleared the journals a kill left (a journal that is not
    // hot stays until the next write), the next start removes every session
    // that is gone: nothing is left behind.
    m_db = open(m_place);
    m_db->begin();
    insert("st.doc", {"tradeno"}, {"last"});
    insert("tr.log", {"tradeno"}, {"last"});
    m_db->commit();
    m_db = open(m_place);
    m_db.reset();
    EXPECT_EQ(QDir(data + QStringLiteral("/session")).entryList(QDir::Files), QStringList());
}

INSTANTIATE_TEST_SUITE_P(Engines, CrashTest, ::testing::Values(Engine::SQLite), engineName);

}  // namespace
}  // namespace zq::test
