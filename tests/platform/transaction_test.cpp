// The write transaction guard: what it commits, and what it undoes on the
// ways out that did not commit.
#include <functional>

#include "dbtest.h"

namespace zq::test {
namespace {

using namespace zq::db;

class TransactionTest : public DbTest {
public:
    using DbTest::openSecond;

protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', 'One')"));
    }
};

struct GuardCase {
    const char* name;
    // Runs inside the guard after the row C9 is written through a cursor.
    std::function<void(TransactionTest&, Database&, Transaction&)> work;
    bool throws;  // a DbError leaves the guard's scope
    bool kept;    // C9 is stored
};

// Makes the commit of the open transaction fail: SQLite cannot finish it
// while another connection reads (no busy handler: it gives up), PostgreSQL
// checks a deferred key at commit.
void failingCommit(Database& db, Database& peer) {
    if (db.engine() == Engine::SQLite) {
        peer.exec(QStringLiteral("BEGIN"));
        peer.scalar(QStringLiteral("SELECT count(*) FROM st.ctm"));
    } else {
        db.exec(QStringLiteral("CREATE TABLE st.once (k integer UNIQUE DEFERRABLE INITIALLY DEFERRED)"));
        db.exec(QStringLiteral("INSERT INTO st.once VALUES (1), (1)"));
    }
}

TEST_P(TransactionTest, CommitsWhenToldAndUndoesEveryOtherWayOut) {
    const GuardCase cases[] = {
        {"committed when told", [](TransactionTest&, Database&, Transaction& tx) { tx.commit(); }, false, true},
        {"an exception rolls back",
         [](TransactionTest&, Database&, Transaction&) { throw DbError(DbError::Failed, QStringLiteral("later step")); },
         true, false},
        {"an early return rolls back", [](TransactionTest&, Database&, Transaction&) {}, false, false},
        {"a failed commit leaves nothing open",
         [](TransactionTest& t, Database& db, Transaction& tx) {
             std::unique_ptr<Database> peer = t.openSecond();
             failingCommit(db, *peer);
             try {
                 tx.commit();
             } catch (const DbError&) {
                 EXPECT_FALSE(db.inTransaction());
                 if (db.engine() == Engine::SQLite) peer->exec(QStringLiteral("ROLLBACK"));
                 throw;
             }
         },
         true, false},
        {"a second begin is refused and leaves the first open",
         [](TransactionTest&, Database& db, Transaction& tx) {
             EXPECT_THROW(Transaction inner(db), DbError);
             EXPECT_TRUE(db.inTransaction());
             tx.commit();
         },
         false, true},
    };
    // The guard begins the transaction, or takes over one a table lock began.
    for (bool takenOver : {false, true}) {
        for (const GuardCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (takenOver ? ", taken over" : ""));
            m_db->exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmno = 'C9'"));
            auto ctm = Cursor::fromTable(*m_db, testRegistry().tableDef("st", "ctm"), "ctm", FetchMode::Full);
            ctm->requery();
            ctm->append();
            ctm->setValue("ctmno", "C9");
            bool threw = false;
            try {
                if (takenOver) m_db->beginLocked(m_db->dialect().qualified("st", "ctm"));
                Transaction tx = takenOver ? Transaction(*m_db, AlreadyBegun{}) : Transaction(*m_db);
                EXPECT_TRUE(m_db->inTransaction());
                ASSERT_TRUE(ctm->tableupdate());
                c.work(*this, *m_db, tx);
            } catch (const DbError&) {
                threw = true;
            }
            EXPECT_EQ(threw, c.throws);
            EXPECT_FALSE(m_db->inTransaction());
            EXPECT_EQ(query(QStringLiteral("SELECT ctmno FROM st.ctm ORDER BY ctmno")),
                      c.kept ? QStringList({"C1", "C9"}) : QStringList({"C1"}));
            // The buffer keeps the entry that was not stored, for another try.
            EXPECT_EQ(ctm->hasChanges(), !c.kept);
            // The connection takes the next transaction.
            EXPECT_NO_THROW({
                Transaction next(*m_db);
                next.commit();
            });
        }
    }
}

TEST_P(TransactionTest, TakingOverNeedsAnOpenTransaction) {
    EXPECT_THROW(Transaction(*m_db, AlreadyBegun{}), DbError);
    EXPECT_FALSE(m_db->inTransaction());
    EXPECT_NO_THROW({
        Transaction next(*m_db);
        next.commit();
    });
}

}  // namespace

ZQ_ENGINES(TransactionTest);

}  // namespace zq::test
