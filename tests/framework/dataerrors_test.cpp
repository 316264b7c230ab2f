// A record window meets a database that another process holds, and a
// PostgreSQL server that goes down and comes back.
#include <QApplication>
#include <QProcess>
#include <QTest>
#include <QTextStream>

#include "childprocess.h"
#include "dbtest.h"
#include "pgserver.h"
#include "recordbed.h"
#include "runtime/tables.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// Holds a write transaction on the program folder's databases, the payment
// P001's row among what it holds, until a line comes on its input. Args:
// program folder.
const bool holdRegistered = registerChild("holdwrite", [](const QStringList& a) {
    auto db = db::Database::open(rt::connectionOptions(a.value(0)));
    db->begin();
    db->exec(QStringLiteral("UPDATE st.cashout SET paybank = 'HELD' WHERE cashino = 'P003'"));
    db->exec(QStringLiteral("UPDATE st.cashout SET paybank = paybank WHERE cashino = 'P001'"));
    QTextStream out(stdout);
    out << "held\n";
    out.flush();
    QTextStream(stdin).readLine();
    db->commit();
    return 0;
});

// Saves `count` times the header P001 with a line of P00k, each in a
// transaction of its own as a save runs one, with the program's busy
// question answered Retry and a very short busy timeout; prints the
// failures. Args: program folder, k, count.
const bool saverRegistered = registerChild("saver", [](const QStringList& a) {
    rt::installBusyHandler();
    MsgboxAnswerer answers;  // Retry, the first button
    auto db = db::Database::open(rt::connectionOptions(a.value(0)));
    db->exec(db->engine() == db::Engine::SQLite ? QStringLiteral("PRAGMA busy_timeout = 1")
                                                : QStringLiteral("SET lock_timeout = 1"));
    const QString cashino = QStringLiteral("P00") + a.value(1);
    int failures = 0;
    for (int i = 0; i < a.value(2).toInt(); ++i) {
        try {
            db->transact([&] {
                db->exec(QStringLiteral("UPDATE st.cashout SET paybank = ? WHERE cashino = 'P001'"), {cashino});
                db->exec(QStringLiteral("INSERT INTO st.cashotra (cashino, tradeno) VALUES (?, ?)"),
                         {cashino, QStringLiteral("T%1").arg(i)});
                return true;
            });
        } catch (const db::DbError& e) {
            ++failures;
            QTextStream(stderr) << e.message() << '\n';
        }
    }
    QTextStream(stdout) << failures << '\n';
    return 0;
});

const QString kLocked = QStringLiteral("目前檔案被鎖定,請重試");

class BusySaveTest : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        seed();
    }
    void holdWrites(QProcess& kid) {
        startChild(kid, "holdwrite", {dir.path()});
        ASSERT_TRUE(kid.waitForReadyRead(30000));
        ASSERT_EQ(kid.readLine().trimmed(), "held");
    }
    static void release(QProcess& kid) {
        kid.write("go\n");
        kid.waitForBytesWritten(5000);
    }
    // A trigger on `event` of the line T2 ends the first runs (as many as
    // giveUpFirst says) with the server's deadlock code; st.runs counts them.
    static void giveUpOn(const char* event, const char* row) {
        auto& db = rt::database();
        db.exec("CREATE SEQUENCE st.runs");
        db.exec("CREATE TABLE st.given_up (runs integer)");
        db.exec(QStringLiteral("CREATE FUNCTION st.give_up() RETURNS trigger AS $$ BEGIN "
                               "IF nextval('st.runs') <= (SELECT runs FROM st.given_up) THEN "
                               "RAISE EXCEPTION 'deadlock detected' USING ERRCODE = '40P01'; END IF; RETURN %1; END $$ "
                               "LANGUAGE plpgsql")
                    .arg(QLatin1String(row)));
        db.exec(QStringLiteral("CREATE TRIGGER give_up BEFORE %1 ON st.cashotra FOR EACH ROW WHEN (%2.tradeno = 'T2') "
                               "EXECUTE FUNCTION st.give_up()")
                    .arg(QLatin1String(event), QLatin1String(row)));
    }
    static void giveUpFirst(int runs) {
        auto& db = rt::database();
        db.exec("SELECT setval('st.runs', 1, false)");
        db.exec("DELETE FROM st.given_up");
        db.exec("INSERT INTO st.given_up VALUES (?)", {runs});
    }
    // A save or delete the server gives up the first `givenUp` runs of.
    struct RerunCase {
        const char* name;
        int givenUp;         // the first runs the server ends as in a deadlock
        QList<int> answers;  // of the questions in the order they come
        int runs;
        bool done;           // saved or deleted
        QStringList kinds;   // of the messages shown
    };
    // Clicks `button` with the case's answers queued; checks the messages'
    // kinds, the busy question's text and how many runs the server saw.
    static void clickThroughReruns(QWidget* button, const RerunCase& c) {
        MsgboxAnswerer answers;
        for (int a : c.answers) answers.queue(a);
        QTest::mouseClick(button, Qt::LeftButton);
        QStringList kinds;
        for (const MsgboxRecord& m : answers.messages()) kinds << QString(m.kind);
        EXPECT_EQ(kinds, c.kinds) << answers.texts().join(u'|').toStdString();
        const qsizetype busy = kinds.indexOf(QStringLiteral("R"));
        if (busy >= 0) {
            EXPECT_EQ(answers.messages()[busy].text, kLocked);
        }
        EXPECT_EQ(rt::database().scalar("SELECT last_value FROM st.runs").toInt(), c.runs);
    }
    // No message shows an engine's own text.
    static void expectOwnTexts(const MsgboxAnswerer& answers) {
        for (const QString& t : answers.texts()) {
            EXPECT_FALSE(t.contains(QLatin1String("lock"), Qt::CaseInsensitive)) << t.toStdString();
            EXPECT_FALSE(t.contains(u'[')) << t.toStdString();
        }
    }
};

TEST_P(BusySaveTest, SaveWaitsWhileAnotherProcessWritesAsTheUserAnswers) {
    struct Case {
        const char* name;
        int answer;
        bool saved;
    };
    for (const Case c : {Case{"retry", IdRetry, true}, Case{"cancel", IdCancel, false}}) {
        SCOPED_TRACE(c.name);
        auto* w = open<PaymentWindow>();
        w->cmd->runClick(QStringLiteral("editbtn"));
        w->type(w->supno, QStringLiteral("S9"));
        QProcess kid;
        holdWrites(kid);
        if (HasFatalFailure()) return;
        MsgboxAnswerer answers;
        answers.queue(c.answer);
        if (c.saved) answers.queue(IdNo);  // no further entry after the save
        // The holder lets go while the question is up.
        answers.onAnswer = [&](const MsgboxRecord& r) {
            if (r.kind == u'R' && r.answer == IdRetry) release(kid);
        };
        w->cmd->runClick(QStringLiteral("savebtn"));
        ASSERT_GE(answers.count(), 1);
        EXPECT_EQ(answers.messages().first().kind, u'R');
        EXPECT_EQ(answers.messages().first().text, kLocked);
        expectOwnTexts(answers);
        if (!c.saved) {
            EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("存檔不成功"))) << answers.last().text.toStdString();
            EXPECT_EQ(w->supno->text(), QStringLiteral("S9"));  // the entries stay
            EXPECT_TRUE(w->cmd->button("savebtn")->isEnabled());
        }
        release(kid);
        ASSERT_TRUE(kid.waitForFinished(30000));
        EXPECT_EQ(kid.exitCode(), 0);
        EXPECT_EQ(headers().first(), c.saved ? QStringLiteral("P001:S9") : QStringLiteral("P001:S1"));
        if (!c.saved) {  // and can be saved once the holder is done
            MsgboxAnswerer again{IdNo};
            w->cmd->runClick(QStringLiteral("savebtn"));
            EXPECT_EQ(headers().first(), QStringLiteral("P001:S9"));
        }
        w->close();
        rt::database().exec(QStringLiteral("UPDATE st.cashout SET supno = 'S1' WHERE cashino = 'P001'"));
    }
}

TEST_P(BusySaveTest, ASaveTheServerGivesUpRunsAgainUnseenAFewTimesThenAsks) {
    if (!isPg()) GTEST_SKIP() << "one writer at a time: the engine gives no save up";
    // Answers: the busy question's, then the continue question's.
    const RerunCase cases[] = {
        {"once: unseen", 1, {IdNo}, 2, true, {"Y"}},
        {"five times: asked, retried", 5, {IdRetry, IdNo}, 6, true, {"R", "Y"}},
        {"every time: asked, cancelled", 99, {IdCancel}, 5, false, {"R", "S"}},
    };
    auto& db = rt::database();
    // Storing the payment's last line ends the first runs with the server's deadlock code.
    giveUpOn("INSERT", "NEW");
    for (const RerunCase& c : cases) {
        SCOPED_TRACE(c.name);
        giveUpFirst(c.givenUp);
        auto* w = open<PaymentWindow>();
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QTest::mouseClick(w->btn("editbtn"), Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), w->supno);
        QTest::keyClick(w->supno, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("S9"));
        clickThroughReruns(w->btn("savebtn"), c);
        // Stored once, or not at all.
        EXPECT_EQ(headers().first(), c.done ? QStringLiteral("P001:S9") : QStringLiteral("P001:S1"));
        EXPECT_EQ(storedLines(), QStringList({"P001/T1", "P001/T2", "P002/T3"}));
        EXPECT_EQ(w->buttons(), c.done ? QStringLiteral("browse") : QStringLiteral("editing"));
        if (!c.done) {
            EXPECT_EQ(w->supno->text(), QStringLiteral("S9"));  // the entries stay
        }
        w->close();
        db.exec(QStringLiteral("UPDATE st.cashout SET supno = 'S1' WHERE cashino = 'P001'"));
    }
}

TEST_P(BusySaveTest, ADeleteTheServerGivesUpRunsAgainWholeAFewTimesThenAsks) {
    if (!isPg()) GTEST_SKIP() << "one writer at a time: the engine gives no delete up";
    // Answers: the delete question's, then the busy question's.
    const RerunCase cases[] = {
        {"once: unseen", 1, {IdYes}, 2, true, {"Y"}},
        {"five times: asked, retried", 5, {IdYes, IdRetry}, 6, true, {"Y", "R"}},
        {"every time: asked, cancelled", 99, {IdYes, IdCancel}, 5, false, {"Y", "R", "S"}},
    };
    auto& db = rt::database();
    // Removing the payment's last line ends the first runs, after its header went.
    giveUpOn("DELETE", "OLD");
    for (const RerunCase& c : cases) {
        SCOPED_TRACE(c.name);
        giveUpFirst(c.givenUp);
        auto* w = open<PaymentWindow>();
        ASSERT_EQ(w->position(), QStringLiteral("P001"));
        clickThroughReruns(w->btn("delbtn"), c);
        // Removed whole, or not at all.
        EXPECT_EQ(headers(), c.done ? QStringList({"P002:S2", "P003:S3"})
                                    : QStringList({"P001:S1", "P002:S2", "P003:S3"}));
        EXPECT_EQ(storedLines(), c.done ? QStringList({"P002/T3"}) : QStringList({"P001/T1", "P001/T2", "P002/T3"}));
        EXPECT_EQ(w->buttons(), QStringLiteral("browse"));
        if (c.done) {
            EXPECT_EQ(w->position(), QStringLiteral("P002"));  // the record that followed
        }
        w->close();
        if (c.done) {
            db.exec(QStringLiteral("DELETE FROM st.cashout"));
            db.exec(QStringLiteral("DELETE FROM st.cashotra"));
            seed();
        }
    }
}

TEST_P(BusySaveTest, ProcessesSavingAtOnceAllSucceed) {
    const int perChild = 25;
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int k = 1; k <= 3; ++k) {
        kids.push_back(std::make_unique<QProcess>());
        startChild(*kids.back(), "saver", {dir.path(), QString::number(k), QString::number(perChild)});
    }
    for (auto& kid : kids) {
        ASSERT_TRUE(kid->waitForFinished(120000));
        EXPECT_EQ(kid->exitCode(), 0);
        EXPECT_EQ(kid->readAllStandardOutput().trimmed(), "0");
    }
    EXPECT_EQ(rt::database().scalar(QStringLiteral("SELECT count(*) FROM st.cashotra")).toInt(), 3 + 3 * perChild);
}

INSTANTIATE_TEST_SUITE_P(Engines, BusySaveTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL), engineName);

// A server of the test's own, stopped and started while a window works.
class LostServerTest : public OnOwnServer<> {
public:
    void SetUp() override {
        OnOwnServer::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        seed();
    }
};

TEST_F(LostServerTest, WindowKeepsItsEntriesUntilTheServerIsBack) {
    const QString lost = QStringLiteral("與資料庫伺服器的連線中斷,請確認伺服器已啟動後再試");
    auto* w = open<PaymentWindow>();
    auto* other = open<PaymentWindow>();
    w->cmd->runClick(QStringLiteral("editbtn"));
    w->type(w->supno, QStringLiteral("S9"));
    QString why;
    ASSERT_TRUE(pg.stop(&why)) << why.toStdString();

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"save", [&] { w->press("savebtn"); }},
        {"undo", [&] { w->press("abortbtn"); }},
        {"move in another window", [&] { test::clickButton(other->nav->button("nextbtn")); }},
        {"save again", [&] { w->press("savebtn"); }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        MsgboxAnswerer answers;
        s.act();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().text, lost);
        EXPECT_EQ(w->buttons(), QStringLiteral("editing"));
        EXPECT_EQ(w->supno->text(), QStringLiteral("S9"));
    }

    ASSERT_TRUE(pg.start(&why)) << why.toStdString();
    MsgboxAnswerer answers{IdNo};
    w->press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("存檔完畢!是否繼續")});
    EXPECT_EQ(w->buttons(), QStringLiteral("browse"));
    EXPECT_EQ(headers().first(), QStringLiteral("P001:S9"));
    // The other window moves again.
    MsgboxAnswerer none;
    test::clickButton(other->nav->button("endbtn"));
    EXPECT_EQ(none.texts(), QStringList());
    EXPECT_EQ(other->position(), QStringLiteral("P003"));
}

}  // namespace
}  // namespace zq::test
