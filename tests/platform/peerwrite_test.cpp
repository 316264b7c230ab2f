// Buffered edits and deletes that meet another workstation's work: the other
// workstation is a child process that commits its statements between the
// read and the write.
#include <QProcess>

#include "childprocess.h"
#include "dbtest.h"

namespace zq::test {
namespace {

using namespace zq::db;

// Runs its arguments after the third as the statements of one transaction.
const bool peerRegistered = registerChild("peer", [](const QStringList& a) {
    OpenOptions o;
    o.engine = a.value(0) == "pg" ? Engine::PostgreSQL : Engine::SQLite;
    o.dataFolder = a.value(1);
    o.connection = a.value(2);
    o.busyTimeoutMs = 5000;
    o.createMissing = false;
    auto db = Database::open(o);
    db->begin();
    for (const QString& sql : a.mid(3)) db->exec(sql);
    db->commit();
    return 0;
});

enum class Act { Edit, Remove };

struct PeerCase {
    const char* what;
    QStringList peer;  // the other workstation's statements
    Act act;           // what this workstation had buffered on D9
    bool force;
    bool written;      // tableupdate's answer
    QStringList stored;  // tradeno|amount|paid|rem of every row afterwards
};

const QString kMine = QStringLiteral("UPDATE st.doc SET ");

class PeerWriteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
    }
    // D1, then D9 as the last row (the one whose row id comes next).
    void seed() {
        m_db->createTable(testRegistry().tableDef("st", "doc"));
        m_db->exec("INSERT INTO st.doc (tradeno, tradedate, ctmno, amount, paid, rem) VALUES "
                   "('D1', '2024-03-01', 'C1', 1, 0, ''), ('D9', '2024-03-05', 'C1', 12.34, 1, 'memo')");
    }
    // The other workstation commits its statements; returns when it has.
    void peer(const QStringList& statements) {
        if (statements.isEmpty()) return;
        const OpenOptions o = options();
        QProcess kid;
        startChild(kid, "peer", QStringList{isPg() ? "pg" : "sqlite", o.dataFolder, o.connection} + statements);
        ASSERT_TRUE(kid.waitForFinished(60000));
        ASSERT_EQ(kid.exitCode(), 0);
    }
    QStringList stored() {
        return query("SELECT tradeno, CAST(round(amount * 100) AS INTEGER), paid, rem FROM st.doc ORDER BY tradeno");
    }
    // D9 read the way a record window reads it.
    std::unique_ptr<Cursor> docCursor(FetchMode mode = FetchMode::Keyset) {
        auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "doc"), "doc", mode);
        c->requery();
        EXPECT_TRUE(c->locate("tradeno", "D9"));
        return c;
    }
};

TEST_P(PeerWriteTest, EditsAndDeletesMeetTheOtherWorkstationsCommit) {
    const QStringList seeded{"D1|100|0|", "D9|1234|1|memo"};
    const QStringList replaced{"DELETE FROM st.doc WHERE tradeno = 'D9'",
                               "INSERT INTO st.doc (tradeno, amount, paid) VALUES ('D10', 12.34, 1)"};
    const QStringList renumbered{kMine + "tradeno = 'D10' WHERE tradeno = 'D9'"};
    const PeerCase cases[] = {
        // An edit lands on its own record or nowhere.
        {"edit after the record was removed and a new one added", replaced, Act::Edit, false, false,
         {"D1|100|0|", "D10|1234|1|"}},
        {"forced edit after the record was removed and a new one added", replaced, Act::Edit, true, false,
         {"D1|100|0|", "D10|1234|1|"}},
        {"edit after the record was renumbered", renumbered, Act::Edit, false, false,
         {"D1|100|0|", "D10|1234|1|memo"}},
        {"forced edit after the record was renumbered", renumbered, Act::Edit, true, false,
         {"D1|100|0|", "D10|1234|1|memo"}},
        {"edit after another field changed", {kMine + "rem = 'peer' WHERE tradeno = 'D9'"}, Act::Edit, false, true,
         {"D1|100|0|", "D9|50000|1|peer"}},
        // A delete removes the record as it was read, or what is gone stays gone.
        {"delete of an untouched record", {}, Act::Remove, false, true, {"D1|100|0|"}},
        {"delete after a memo changed", {kMine + "rem = 'peer' WHERE tradeno = 'D9'"}, Act::Remove, false, false,
         {"D1|100|0|", "D9|1234|1|peer"}},
        {"delete after a logical changed", {kMine + "paid = 0 WHERE tradeno = 'D9'"}, Act::Remove, false, false,
         {"D1|100|0|", "D9|1234|0|memo"}},
        {"delete after an amount changed", {kMine + "amount = 12.35 WHERE tradeno = 'D9'"}, Act::Remove, false, false,
         {"D1|100|0|", "D9|1235|1|memo"}},
        {"delete after a date changed", {kMine + "tradedate = '2024-03-06' WHERE tradeno = 'D9'"}, Act::Remove, false,
         false, {"D1|100|0|", "D9|1234|1|memo"}},
        {"forced delete after a memo changed", {kMine + "rem = 'peer' WHERE tradeno = 'D9'"}, Act::Remove, true, true,
         {"D1|100|0|"}},
        {"delete of a record removed meanwhile", {"DELETE FROM st.doc WHERE tradeno = 'D9'"}, Act::Remove, false, true,
         {"D1|100|0|"}},
        {"delete after the record was removed and a new one added", replaced, Act::Remove, false, true,
         {"D1|100|0|", "D10|1234|1|"}},
        {"delete after the record was renumbered", renumbered, Act::Remove, false, false,
         {"D1|100|0|", "D10|1234|1|memo"}},
        {"forced delete after the record was renumbered", renumbered, Act::Remove, true, true,
         {"D1|100|0|", "D10|1234|1|memo"}},
    };
    for (const PeerCase& k : cases) {
        SCOPED_TRACE(k.what);
        seed();
        ASSERT_EQ(stored(), seeded);
        auto mine = docCursor();
        if (k.act == Act::Edit) {
            ASSERT_TRUE(mine->setValue("amount", 500));
        } else {
            mine->remove();
        }
        peer(k.peer);
        EXPECT_EQ(mine->tableupdate(true, k.force), k.written) << mine->lastError().toStdString();
        EXPECT_EQ(mine->hasChanges(), !k.written);  // a refused write keeps the user's entry
        if (!k.written) {
            EXPECT_FALSE(mine->lastError().isEmpty());
        }
        EXPECT_EQ(stored(), k.stored);
    }
}

TEST_P(PeerWriteTest, RowIdsOfRemovedRowsAreNeverGivenAgain) {
    seed();
    const qint64 last = m_db->scalar("SELECT max(_rowid) FROM st.doc").toLongLong();
    peer({"DELETE FROM st.doc WHERE tradeno = 'D9'", "INSERT INTO st.doc (tradeno) VALUES ('D10')"});
    EXPECT_GT(m_db->scalar("SELECT _rowid FROM st.doc WHERE tradeno = 'D10'").toLongLong(), last);
    // A row a cursor removes, and on a work table.
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "doc"), "doc", FetchMode::Full);
    c->requery();
    ASSERT_TRUE(c->locate("tradeno", "D10"));
    const qint64 removed = c->rowid();
    c->remove();
    ASSERT_TRUE(c->tableupdate());
    c->append();
    c->setValue("tradeno", "D11");
    ASSERT_TRUE(c->tableupdate());
    EXPECT_GT(c->rowid(), removed);

    TableDef work = testRegistry().tableDef("st", "item");
    work.name = "_work";
    m_db->createTempTable(work);
    const QString t = m_db->tempQualified("_work");
    m_db->exec("INSERT INTO " + t + " (goodno) VALUES ('G1'), ('G2')");
    m_db->exec("DELETE FROM " + t + " WHERE goodno = 'G2'");
    m_db->exec("INSERT INTO " + t + " (goodno) VALUES ('G3')");
    EXPECT_EQ(query("SELECT goodno, _rowid FROM " + t + " ORDER BY _rowid"), (QStringList{"G1|1", "G3|3"}));
}

TEST_P(PeerWriteTest, RevertReadingAgainShowsTheRowsAsStoredNow) {
    m_db->exec("INSERT INTO st.doc (tradeno, rem) VALUES ('D1', 'a'), ('D2', 'b'), ('D3', 'c'), ('D4', 'd')");
    auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "doc"), "doc", FetchMode::Full);
    c->setOrder({"tradeno"});
    c->requery();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(c->gotoRow(i));
        ASSERT_TRUE(c->setValue("rem", "mine"));
    }
    c->append();
    c->setValue("tradeno", "D5");
    peer({kMine + "rem = 'peer' WHERE tradeno = 'D1'", "DELETE FROM st.doc WHERE tradeno = 'D2'"});
    // Changed rows come back as stored now, a removed one goes, a new one is dropped.
    EXPECT_EQ(c->tablerevert(true, true), 4);
    EXPECT_FALSE(c->hasChanges());
    QStringList shown;
    for (c->top(); c->hasRow(); c->skip()) shown << c->text("tradeno") + u':' + c->text("rem");
    EXPECT_EQ(shown, (QStringList{"D1:peer", "D3:c", "D4:d"}));

    // The edit made again on what is stored now is written.
    ASSERT_TRUE(c->locate("tradeno", "D1"));
    c->setValue("rem", "again");
    EXPECT_TRUE(c->tableupdate()) << c->lastError().toStdString();
    EXPECT_EQ(m_db->scalar("SELECT rem FROM st.doc WHERE tradeno = 'D1'").toString(), "again");
}

ZQ_ENGINES(PeerWriteTest);

}  // namespace
}  // namespace zq::test
