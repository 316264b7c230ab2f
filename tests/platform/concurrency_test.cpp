// Several workstations: exclusive use, a table held for a save, number
// drawing and a killed writer.
#include <csignal>
#include <functional>

#include <QElapsedTimer>
#include <QProcess>
#include <QSet>

#include "childprocess.h"
#include "dbtest.h"

namespace zq::test {
namespace {

using namespace zq::db;

OpenOptions childOptions(const QStringList& a) {
    OpenOptions o;
    o.engine = a.value(0) == "pg" ? Engine::PostgreSQL : Engine::SQLite;
    o.dataFolder = a.value(1);
    o.connection = a.value(2);
    o.busyTimeoutMs = 5000;
    return o;
}

// Draws N numbers from st.seqno, printing each.
const bool drawRegistered = registerChild("draw", [](const QStringList& a) {
    auto db = Database::open(childOptions(a));
    int n = a.value(3).toInt();
    QTextStream out(stdout);
    for (int i = 0; i < n; ++i) {
        qint64 got = 0;
        db->lockedWrite(QStringLiteral("st.seqno"), [&] {
            got = db->scalar(QStringLiteral("SELECT outpno FROM st.seqno") + db->dialect().lockRows()).toString().toLongLong() + 1;
            db->exec(QStringLiteral("UPDATE st.seqno SET outpno = ?"), {QString::number(got)});
        }, [] { return true; });
        out << got << '\n';
    }
    out.flush();
    return 0;
});

// Commits pairs of rows into st and tr until killed, printing each commit.
const bool pairsRegistered = registerChild("pairs", [](const QStringList& a) {
    auto db = Database::open(childOptions(a));
    QTextStream out(stdout);
    for (int i = 1;; ++i) {
        db->begin();
        db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, rem) VALUES (?, ?)"),
                 {QString::number(i), QString(2000, u'x')});
        db->exec(QStringLiteral("INSERT INTO tr.log (tradeno, what) VALUES (?, 'pair')"), {QString::number(i)});
        db->commit();
        out << i << '\n';
        out.flush();
    }
    return 0;
});

// Holds C2's row, says "held", and once the parent's connection (its server
// process is the fourth argument) waits on a lock, on C2, asks for C1's row,
// which the parent holds: a deadlock of which the parent, waiting first, is
// the one the server ends. Other tests share the server, so only the parent's
// wait counts.
const bool crosswiseRegistered = registerChild("crosswise", [](const QStringList& a) {
    auto db = Database::open(childOptions(a));
    // The parent's server process finds the deadlock first, however loaded
    // the machine: this one looks only much later.
    db->exec(QStringLiteral("SET deadlock_timeout = '10s'"));
    db->begin();
    db->exec(QStringLiteral("UPDATE st.ctm SET credit = credit + 10 WHERE ctmno = 'C2'"));
    QTextStream out(stdout);
    out << "held\n";
    out.flush();
    const QString waiting =
        QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = CAST(? AS integer) AND wait_event_type = 'Lock'");
    QElapsedTimer t;
    t.start();
    while (db->scalar(waiting, {a.value(3)}).toInt() == 0)
        if (t.elapsed() > 30000) return 1;
    db->exec(QStringLiteral("UPDATE st.ctm SET credit = credit + 10 WHERE ctmno = 'C1'"));
    db->commit();
    return 0;
});

class ConcurrencyTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec(QStringLiteral("INSERT INTO st.seqno (outpno) VALUES ('0')"));
    }
    QStringList childArgs() const {
        OpenOptions o = options();
        return {isPg() ? "pg" : "sqlite", o.dataFolder, o.connection};
    }
};

TEST_P(ConcurrencyTest, ExclusiveUseIsRefusedWhileAnotherHasTheDatabaseOpen) {
    auto other = openSecond();
    EXPECT_FALSE(m_db->acquireExclusive("st"));
    other.reset();
    ASSERT_TRUE(m_db->acquireExclusive("st"));
    EXPECT_THROW(openSecond(), DbError);  // nobody opens it meanwhile
    // Holds nest: a maintenance step inside another keeps the database.
    ASSERT_TRUE(m_db->acquireExclusive("st"));
    m_db->releaseExclusive("st");
    EXPECT_TRUE(m_db->holdsExclusive("st"));
    EXPECT_THROW(openSecond(), DbError);
    m_db->releaseExclusive("st");
    EXPECT_FALSE(m_db->holdsExclusive("st"));
    EXPECT_NO_THROW(openSecond());
}

TEST_P(ConcurrencyTest, ATableHeldForASaveKeepsOtherWritersOutButNotReaders) {
    const QString table = m_db->dialect().qualified("st", "ctm");
    auto other = openSecond();
    // True when the other workstation's save gets the table; false when it is kept waiting.
    auto otherHolds = [&] {
        try {
            other->begin();
            other->lockForWrite(table);
            other->rollback();
            return true;
        } catch (const DbError& e) {
            other->rollback();
            EXPECT_EQ(e.kind(), DbError::Busy) << e.message().toStdString();
            return false;
        }
    };
    m_db->begin();
    m_db->lockForWrite(table);
    m_db->exec("INSERT INTO st.ctm (ctmno) VALUES ('C1')");
    EXPECT_FALSE(otherHolds());
    EXPECT_EQ(other->scalar("SELECT count(*) FROM st.ctm").toInt(), 0);  // a reader does not wait
    m_db->commit();
    EXPECT_TRUE(otherHolds());
    EXPECT_EQ(other->scalar("SELECT count(*) FROM st.ctm").toInt(), 1);
}

TEST_P(ConcurrencyTest, WritersWaitOnlyOnTheRowsAndKeysAnotherHolds) {
    m_db->exec("INSERT INTO st.ctm (ctmno) VALUES ('C1'), ('C2')");
    const QString ctm = qualified("st.ctm");
    struct Case {
        const char* what;
        std::function<void(Database&)> step;  // the second workstation's, in its own transaction
        bool waits;                           // on the server; SQLite has one writer
    };
    const auto update = [](const char* ctmno) {
        return [ctmno](Database& d) {
            d.exec("UPDATE st.ctm SET ctmname = 'x' WHERE ctmno = ?", {QString::fromLatin1(ctmno)});
        };
    };
    const auto newKey = [ctm](const char* key) {
        return [ctm, key](Database& d) { d.lockKeys(ctm, {QStringLiteral("K0"), QString::fromLatin1(key)}); };
    };
    const Case cases[] = {
        {"another row", update("C2"), false},
        {"the same row", update("C1"), true},
        {"other new keys", newKey("K2"), false},
        {"a new key held", newKey("K1"), true},
    };
    // The first holds C1's row and the new key K1 of the table.
    m_db->begin();
    m_db->exec("UPDATE st.ctm SET ctmname = 'mine' WHERE ctmno = 'C1'");
    m_db->lockKeys(ctm, {QStringLiteral("K1")});
    auto other = openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool waited = false;
        try {
            other->begin();
            c.step(*other);
        } catch (const DbError& e) {
            EXPECT_EQ(e.kind(), DbError::Busy) << e.detail().toStdString();
            waited = true;
        }
        other->rollback();
        EXPECT_EQ(waited, !isPg() || c.waits);
    }
    m_db->rollback();
}

TEST_P(ConcurrencyTest, AWriteTheServerEndsInADeadlockRunsAgainAndIsStoredOnce) {
    if (!isPg()) GTEST_SKIP() << "one writer at a time: no deadlock";
    m_db->exec("INSERT INTO st.ctm (ctmno, credit) VALUES ('C1', 0), ('C2', 0)");
    m_db->exec("SET lock_timeout = 20000");  // the server's deadlock check comes first
    QProcess kid;
    startChild(kid, "crosswise", childArgs() << m_db->scalar("SELECT pg_backend_pid()").toString());
    ASSERT_TRUE(kid.waitForReadyRead(30000));
    ASSERT_EQ(kid.readLine().trimmed(), "held");
    int runs = 0;
    const bool committed = m_db->transact([&] {
        ++runs;
        m_db->exec("UPDATE st.ctm SET credit = credit + 1 WHERE ctmno = 'C1'");
        m_db->exec("UPDATE st.ctm SET credit = credit + 1 WHERE ctmno = 'C2'");
        m_db->exec("INSERT INTO tr.log (tradeno, what) VALUES ('C1', 'saved')");
        return true;
    });
    EXPECT_TRUE(committed);
    // Once at least; the run again may meet the child once more before it
    // commits, and the silent reruns are bounded.
    EXPECT_GE(runs, 2);
    EXPECT_LE(runs, 5);
    ASSERT_TRUE(kid.waitForFinished(30000));
    EXPECT_EQ(kid.exitCode(), 0);
    // Each writer's change once on each row, and one log row.
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM st.ctm WHERE credit = 11").toInt(), 2);
    EXPECT_EQ(count("tr.log"), 1);
}

TEST_P(ConcurrencyTest, NumbersDrawnByFourProcessesAreDistinct) {
    m_db.reset();  // only the children write
    const int perChild = 40;
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int i = 0; i < 4; ++i) {
        kids.push_back(std::make_unique<QProcess>());
        startChild(*kids.back(), "draw", childArgs() << QString::number(perChild));
    }
    QSet<qint64> seen;
    int total = 0;
    for (auto& k : kids) {
        ASSERT_TRUE(k->waitForFinished(60000));
        EXPECT_EQ(k->exitCode(), 0);
        for (const QByteArray& line : k->readAllStandardOutput().split('\n'))
            if (!line.isEmpty()) {
                seen.insert(line.toLongLong());
                ++total;
            }
    }
    EXPECT_EQ(total, 4 * perChild);
    EXPECT_EQ(seen.size(), 4 * perChild);
    m_db = openSecond();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT outpno FROM st.seqno")).toString(), QString::number(4 * perChild));
}

TEST_P(ConcurrencyTest, WriterKilledMidTransactionLeavesBothDatabasesWhole) {
    m_db.reset();
    QProcess kid;
    startChild(kid, "pairs", childArgs());
    // Let it commit a while, then kill it wherever it is.
    int commits = 0;
    while (commits < 60 && kid.waitForReadyRead(20000)) commits += kid.readAllStandardOutput().count('\n');
    ::kill(static_cast<pid_t>(kid.processId()), SIGKILL);
    kid.waitForFinished(10000);
    ASSERT_GE(commits, 60);
    m_db = openSecond();
    qint64 st = m_db->scalar(QStringLiteral("SELECT count(*) FROM st.doc")).toLongLong();
    qint64 tr = m_db->scalar(QStringLiteral("SELECT count(*) FROM tr.log")).toLongLong();
    EXPECT_EQ(st, tr);
    EXPECT_GE(st, commits);
    if (!isPg()) {
        for (const QString& d : databaseNames())
            EXPECT_EQ(m_db->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(d)).toString(), "ok") << d.toStdString();
    }
}

ZQ_ENGINES(ConcurrencyTest);

}  // namespace
}  // namespace zq::test
