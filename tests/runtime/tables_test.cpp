// Table opening, locks and temporary names over a real data folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include "app.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

// Runs on a real database folder with two tables of ST created. The members are destroyed in
// reverse order: the session before the database it was made on, and the folder last.
class TablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        // Short, so that a lock held elsewhere soon leads to the question instead of a long wait.
        opts.busyTimeoutMs = 100;
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        db->createTable(schema::registry().tableDef("st", "seqno"));
        db->createTable(schema::registry().tableDef("st", "ctm"));
        QDir().mkpath(dir.filePath("tmp"));
        // The slash at the end is needed: tempfile() joins folder and alias with nothing between.
        state()._xtemppath = dir.filePath("tmp") + u'/';
        session = std::make_unique<DataSession>(*db, schema::registry());
    }
    // Opens the same folder again, in the part of another workstation. This throws DbError while
    // ST is held exclusively.
    std::unique_ptr<Database> second() {
        auto d = Database::open(opts);
        d->setRegistry(&schema::registry());
        return d;
    }
    QTemporaryDir dir;
    OpenOptions opts;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSession> session;
};

// Either form leaves the new alias in state()._xalias, which is how a caller that asked for a path
// learns it.
TEST_F(TablesTest, TempfileNames) {
    QString f = tempfile("F");
    QString alias = state()._xalias;
    EXPECT_EQ(f, state()._xtemppath + alias);
    EXPECT_EQ(alias.size(), 10);
    EXPECT_TRUE(alias.startsWith(u'_'));
    QString c = tempfile("C");
    EXPECT_NE(c, alias);
    EXPECT_EQ(state()._xalias, c);
    EXPECT_EQ(tempfile("f").size(), 10);  // only "F" gives a path
}

// Follows a work table through its life: made, filled, closed, reopened by its path and erased.
TEST_F(TablesTest, CreatedbfOpenfileAndErasetemp) {
    MsgboxAnswerer answers;
    openfile(*session, "ctm");
    ASSERT_TRUE(session->isOpen("ctm"));
    QString path = tempfile("F");
    QString alias = state()._xalias;
    Cursor& c = createdbf(*session, path, {"tel C(30)", "amt N(14,4) NULL"});
    EXPECT_EQ(c.alias(), alias.toLower());
    EXPECT_EQ(c.columns().size(), 2);
    c.append();
    c.setValue("tel", "02-1234");
    ASSERT_TRUE(c.tableupdate());

    // A file beside the work table (an export) and one outside the temporary folder.
    QFile side(path + ".csv");
    ASSERT_TRUE(side.open(QIODevice::WriteOnly));
    side.close();
    QString outside = dir.filePath(alias + ".csv");
    QFile out(outside);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.close();

    session->close(alias);
    Cursor* again = openfile(*session, path).value;
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->text("tel"), "02-1234");
    // Closes the cursor, drops the table in temp and deletes the export beside it. The file of the
    // same name outside the temporary folder must survive.
    erasetemp(*session, path);
    EXPECT_FALSE(session->isOpen(alias));
    EXPECT_FALSE(db->tableExists("temp", alias.toLower()));
    EXPECT_FALSE(QFile::exists(path + ".csv"));
    EXPECT_TRUE(QFile::exists(outside));
    erasetemp(*session, dir.filePath(alias));  // a path outside is left alone
    EXPECT_TRUE(QFile::exists(outside));
    EXPECT_EQ(answers.count(), 0);

    const Answer<Cursor*> missing = openfile(*session, "nosuchtable");
    EXPECT_EQ(missing.value, nullptr);
    EXPECT_EQ(missing.warning, "W找不到資料表(nosuchtable)");  // for the caller to show
    EXPECT_EQ(answers.count(), 0);
    EXPECT_THROW(createdbf(*session, tempfile("F"), {"bad clause"}), SchemaError);
}

// An exclusive open asks as long as the table is in use. Cancel gives null with an empty warning,
// so a caller that shows warnings has nothing more to show.
TEST_F(TablesTest, OpenonlyAsksWhileInUseAndCancelGivesUp) {
    MsgboxAnswerer answers({IdCancel, IdCancel});
    Cursor& t = createdbf(*session, tempfile("F"), {"tel C(30)"});
    QString alias = t.alias();
    const Answer<Cursor*> cancelled = openonly(*session, alias);  // open already: asks, cancelled
    EXPECT_EQ(cancelled.value, nullptr);
    EXPECT_TRUE(cancelled.warning.isEmpty());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'R');
    EXPECT_EQ(answers.last().text, "檔案使用中(" + alias + ")");

    auto other = second();  // another workstation has ST open
    EXPECT_EQ(openonly(*session, "ctm").value, nullptr);
    EXPECT_EQ(answers.count(), 2);
    other.reset();
    Cursor* alone = openonly(*session, "ctm").value;
    ASSERT_NE(alone, nullptr);
    // The hold covers ST as a whole, not only ctm, so even opening the folder fails until the
    // table is closed.
    EXPECT_THROW(second(), DbError);  // held for this workstation
    session->close("ctm");
    EXPECT_NO_THROW(second());
}

// A successful lockfdb() holds the lock until unlockdb() commits, which is why the other
// connection reads 8 at the end. After Cancel no transaction may stay open.
TEST_F(TablesTest, LockfdbWaitsOfferingRetryAndCancel) {
    db->exec("INSERT INTO st.seqno (outseqno) VALUES ('7')");
    auto other = second();
    other->beginLocked("st.seqno");
    {
        MsgboxAnswerer answers({IdRetry, IdCancel});
        EXPECT_FALSE(lockfdb(*db, "st.seqno"));
        EXPECT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.last().text, "目前檔案被鎖定,請重試");
        EXPECT_FALSE(db->inTransaction());  // nothing held after Cancel
    }
    {
        // A caller's own question is asked in place of the message box.
        MsgboxAnswerer answers;
        QStringList asked;
        const Answer<bool> held = lockfdb(*db, "st.seqno", [&](const QString& text) {
            asked << text;
            // Retry the first time, Cancel the second. The callback gets the text with its kind
            // letter R in front, while the message box reports text without it.
            return asked.size() < 2 ? int(IdRetry) : int(IdCancel);
        });
        EXPECT_FALSE(held);
        EXPECT_TRUE(held.warning.isEmpty());
        EXPECT_EQ(asked, QStringList({"R目前檔案被鎖定,請重試", "R目前檔案被鎖定,請重試"}));
        EXPECT_EQ(answers.count(), 0);
    }
    other->rollback();
    ASSERT_TRUE(lockfdb(*db, "st.seqno"));
    db->exec("UPDATE st.seqno SET outseqno = '8'");
    ASSERT_TRUE(unlockdb(*db));
    EXPECT_EQ(other->scalar("SELECT outseqno FROM st.seqno").toString(), "8");
}

TEST_F(TablesTest, AppendkeyTurnsEnterIntoDownInNewAndEditModes) {
    // Counts Down presses and passes nothing on to QLineEdit.
    struct Probe : QLineEdit {
        int downs = 0;
        void keyPressEvent(QKeyEvent* e) override {
            if (e->key() == Qt::Key_Down) ++downs;
        }
    } probe;
    // Key 13 is Enter and 9 is Tab. Modes 1 and 3 turn Enter into Down; mode 2 does not, and Tab
    // is left alone.
    struct Case { int key, mode; bool posted; } cases[] = {{13, 1, true}, {13, 3, true}, {13, 2, false}, {9, 1, false}};
    for (const auto& c : cases) {
        probe.downs = 0;
        EXPECT_EQ(appendkey(&probe, c.key, c.mode), c.posted);
        // The Down key is only posted, so the event queue must be worked off before it can be
        // counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(probe.downs, c.posted ? 1 : 0) << c.key << "/" << c.mode;
    }
}

}  // namespace
}  // namespace zq::test
