// The dial host's call tables as the windows reach them: dial requests
// appended to both tables and read back with the dBase reader, numbers that
// cannot be dialled refused, and an incoming call written by the stand-in
// host that opens the customer's window or the unknown-caller window, with
// the call-window flag back to 0 however the window closes.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QPointer>
#include <QTest>

#include "callbed.h"
#include "framework/calltimer.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "relations/calltables.h"
#include "relations/tunknow.h"

namespace zq::test {
namespace {

// Sends numbers through relations::dialOut and compares the rows the host then finds in fstatus
// and tfstatus. The refusal tests also compare the message shown, because a refused number must
// leave both tables untouched. The incoming direction is tested by the derived fixture, which adds
// a customer and a call timer driven by hand.
class CallTablesTest : public CallBed {
protected:
    // "callid=…|…" of a dial request as the tables should hold it, at one of
    // the minutes the request may have been written in.
    static QStringList request(const QString& callid, const QDateTime& at) {
        return {"callid=" + callid + "|telidno=101|wstatus=2|datadate=" + at.date().toString(Qt::ISODate) +
                "|ttime=" + at.time().toString("HH:mm") + "|datem=|lineno=0"};
    }
    // The row holds hours and minutes, so a minute may turn during the call: started at 10:04:59
    // and finished at 10:05:00, it may carry either time. Comparing whole lists also proves that
    // each table has exactly one row.
    void expectRequest(const QString& callid, const QDateTime& before, const QDateTime& after) {
        for (const char* table : {"fstatus", "tfstatus"}) {
            const QStringList rows = host->rows(table);
            EXPECT_TRUE(rows == request(callid, before) || rows == request(callid, after))
                << table << ": " << rows.join(" / ").toStdString();
        }
    }
};

TEST_P(CallTablesTest, DialRequestIsAppendedToBothTablesAndReadBackExactly) {
    MsgboxAnswerer answers;
    const QDateTime before = QDateTime::currentDateTime();
    // Outer blanks and dashes are dropped before writing, which turns this into 0223456789.
    EXPECT_TRUE(relations::dialOut(" 02-2345-6789 "));
    const QDateTime after = QDateTime::currentDateTime();
    expectRequest("0223456789", before, after);
    EXPECT_EQ(answers.count(), 0);

    // With a blank extension the request carries none.
    rt::state()._xtelidno.clear();
    EXPECT_TRUE(relations::dialOut("0911"));
    // The first request is still in the table, so the new one is the last row and the count below
    // is two.
    EXPECT_TRUE(host->rows("fstatus").last().startsWith("callid=0911|telidno=|wstatus=2|"));
    EXPECT_EQ(host->rows("tfstatus").size(), 2);
}

TEST_P(CallTablesTest, NumbersThatCannotBeDialledAreRefusedNeverCut) {
    // A refusal names the first character that does not fit: for 02';DROP that is the quote,
    // although more follow. Thirty digits pass whole and thirty-one are refused, which fixes the
    // limit from both sides. Input that is empty once blanks and dashes are gone is dropped
    // without a message.
    struct Case {
        const char* what;
        QString typed;
        QString written;  // empty: nothing written
        QString message;  // empty: none
    } cases[] = {
        {"inner blanks and the dial signs stay", "+886 (2)-1234*5#,9", "+886 (2)1234*5#,9", ""},
        {"only dashes", "---", "", ""},
        {"blank", "   ", "", ""},
        {"a letter", "0912a34", "", "撥號號碼不可含有「a」,只能有數字、空白及 + - ( ) , # *"},
        {"SQL-looking text", "02';DROP", "", "撥號號碼不可含有「'」,只能有數字、空白及 + - ( ) , # *"},
        {"a line feed", "02\n1234", "", "撥號號碼不可含有「\n」,只能有數字、空白及 + - ( ) , # *"},
        {"full-width digits", "０２", "", "撥號號碼不可含有「０」,只能有數字、空白及 + - ( ) , # *"},
        {"as wide as the host's field", QString(30, u'9'), QString(30, u'9'), ""},
        {"wider than the host's field", QString(31, u'9'), "", "撥號號碼超過 30 個字元,無法撥號"},
    };
    MsgboxAnswerer answers;
    for (const Case& c : cases) {
        // A new host for each case, because the checks below count rows from zero and an earlier
        // case's request would upset them.
        host = std::make_unique<DialHost>(dir.filePath("dial"));
        answers.clear();
        relations::dialOut(c.typed);
        const QStringList rows = host->rows("fstatus");
        if (c.written.isEmpty()) {
            EXPECT_TRUE(rows.isEmpty()) << c.what;
            EXPECT_TRUE(host->rows("tfstatus").isEmpty()) << c.what;
        } else {
            ASSERT_EQ(rows.size(), 1) << c.what;
            EXPECT_TRUE(rows.first().startsWith("callid=" + c.written + "|")) << c.what;
        }
        EXPECT_EQ(answers.texts(), c.message.isEmpty() ? QStringList() : QStringList{c.message}) << c.what;
    }
}

// Half a pair of tables is as bad as none: the request is refused before anything is written, with
// the same message for each kind of wrong folder. The relative name is refused although a folder
// called dial with both tables exists under dir.
TEST_P(CallTablesTest, WithoutBothTablesNothingIsWritten) {
    MsgboxAnswerer answers;
    struct Case {
        const char* what;
        QString folder;          // setting 5/2
        QStringList tables;      // made by the host in dir/only
    } cases[] = {
        {"only fstatus", dir.filePath("only"), {"fstatus"}},
        {"only tfstatus", dir.filePath("only"), {"tfstatus"}},
        {"a relative folder", "dial", {}},
        {"a Windows folder", "Z:\\ZQCTI\\DATA\\", {}},
    };
    QDir(dir.path()).mkpath("only");
    for (const Case& c : cases) {
        // The first two cases share a folder. Without this removal, fstatus left by the first
        // would complete the pair for the second, and the number would be dialled.
        for (const char* t : {"fstatus.dbf", "tfstatus.dbf"}) QFile::remove(QDir(dir.filePath("only")).filePath(t));
        DialHost only(dir.filePath("only"), c.tables);
        setSetting(u'5', 2, c.folder.leftJustified(40));
        answers.clear();
        EXPECT_FALSE(relations::dialOut("0223456789")) << c.what;
        EXPECT_EQ(answers.texts(), QStringList{"撥號主機設定錯誤,請檢查"}) << c.what;
        // The one table that does exist must still be empty, so the check for both comes before
        // the first append.
        for (const QString& t : c.tables) EXPECT_TRUE(only.rows(t).isEmpty()) << c.what;
        // An empty number says nothing either way (the keypad relies on the tables' check first).
    }
    // The fixture's own host folder has both tables, and nothing may land there either once the
    // setting names another folder.
    EXPECT_TRUE(host->rows("fstatus").isEmpty());
}

class IncomingCallTest : public CallTablesTest {
protected:
    void SetUp() override {
        CallTablesTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        setSetting(u'5', 48, "1");
        // Stored with dashes while the call below comes as bare digits, so the customer is found
        // only if the two forms are matched.
        addCustomer("C001", "大同公司", {"tel1"}, {"02-2345-6789"});
        timer = std::make_unique<fw::CallTimer>(nullptr);
    }
    void TearDown() override {
        // The timer goes first, while the host and the database it works with are still up.
        timer.reset();
        CallTablesTest::TearDown();
    }
    std::unique_ptr<fw::CallTimer> timer;
};

TEST_P(IncomingCallTest, TheCustomerWindowOpensAndItsCloseResumesPolling) {
    host->call("0223456789", "101", "2026-03-05 10:00:01");
    // Polls once by hand, so the test need not wait for an interval to pass.
    timer->tick();
    // A QPointer turns null when the widget is destroyed, which tells a window that is really gone
    // from one merely hidden.
    QPointer<QWidget> ctm = rt::openedWindow("ctm");
    ASSERT_TRUE(ctm);
    EXPECT_EQ(rt::state()._xtelstatus, 1);
    EXPECT_EQ(timer->state(), fw::CallTimer::Paused);
    click(ctm, "closebtn");
    settle();
    EXPECT_FALSE(ctm);
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
}

TEST_P(IncomingCallTest, TheUnknownCallerWindowResetsTheFlagWhicheverWayItCloses) {
    MsgboxAnswerer answers;
    rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王')");
    // Written once for all three rounds. Each tick in the loop has to open the window for this
    // same call again, which also shows that polling resumed after the previous close.
    host->call("0700000000", "101", "1");
    // Closed by 離開, by a stored message, and from outside.
    const std::function<void(relations::Tunknow*)> ways[] = {
        [](relations::Tunknow* w) { click(w, "exitbtn"); },
        [](relations::Tunknow* w) {
            w->salesField()->text1()->setValue("S1");
            w->messageText()->setValue("請回電");
            click(w, "msgbtn");
        },
        [](relations::Tunknow* w) { w->window()->close(); },
    };
    int n = 0;
    for (const auto& close : ways) {
        ++n;
        timer->tick();
        QPointer<QWidget> frame = rt::openedWindow("tunknow");
        ASSERT_TRUE(frame) << n;
        auto* w = frame->findChild<relations::Tunknow*>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->number(), "0700000000");
        EXPECT_EQ(rt::state()._xtelstatus, 1) << n;
        close(w);
        settle();
        EXPECT_FALSE(frame) << n;
        EXPECT_EQ(rt::state()._xtelstatus, 0) << n;
        EXPECT_EQ(timer->state(), fw::CallTimer::Polling) << n;
    }
    // Three windows were closed but one event is stored: the exit button and the close from
    // outside save nothing.
    EXPECT_EQ(stored("SELECT tel, askmemo FROM cr.svevent"), "0700000000|請回電");
}

ZQ_ENGINES(CallTablesTest);
// A parameterised suite runs only where it is instantiated, and the derived fixture counts as a
// suite of its own, so it needs its own line.
ZQ_ENGINES(IncomingCallTest);

}  // namespace
}  // namespace zq::test
