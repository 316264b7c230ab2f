// The caller-id timer: calls written into the call table as the dial host
// writes them, the customer they find, the windows they open and the pause
// while a call window is open.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <functional>

#include "dialhost.h"
#include "framework/calltimer.h"
#include "recordbed.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::test {
namespace {

// Writes calls into the call table through a DialHost, runs the timer's tick by hand and checks
// the notice, the windows opened and the timer's state. Plain widgets registered as ctm and
// tunknow record each opening in opened, with menu position and key. _xtelstatus is 1 while a call
// window is open and returns to 0 when it closes. Settings, state and window registrations are
// shared, so the fixture sets them up before a timer starts and clears its state and registrations
// afterwards. The reader test works on a table folder without a timer, and a disabled test times
// ticks at two table sizes.
class CallTimerTest : public RecordBed {
protected:
    void SetUp() override {
        RecordBed::SetUp();
        rt::state()._xtelstatus = 0;
        rt::state()._xtelidno = "101";
        // In group 5, setting 1 switches the timer on, 48 lets a call open a window by itself, and
        // 2 holds the folder of the call tables, padded with spaces to 40 characters.
        setSetting(u'5', 1, "1");
        setSetting(u'5', 48, "1");
        setSetting(u'5', 2, dir.filePath("dial").leftJustified(40));
        QDir(dir.path()).mkpath("dial");
        host = std::make_unique<DialHost>(dir.filePath("dial"), QStringList{"fstatus", "tfstatus"}, 40);
        addCustomer("C001", "大同公司", "02-2345-6789", "", "", "");
        // Shares 03-555-1234 with C004, for the rule that the smaller customer code wins.
        addCustomer("C002", "華新貿易", "", "03-555-1234", "0911-222-333", "");
        // Can be found only through the comma-separated list, as its other number fields are
        // empty.
        addCustomer("C003", "永豐行", "", "", "", "04-1111-2222,0988777666,");
        addCustomer("C004", "第二家", "", "03-555-1234", "", "");
        // The callback captures the fixture, so TearDown has to unregister both names before the
        // fixture goes away.
        for (const char* name : {"ctm", "tunknow"})
            rt::registerWindow(name, [this, name](const rt::WindowArgs& a) -> QWidget* {
                // A known caller gives ctm(5,1:C001), an unknown one tunknow(0,0:0700000000).
                opened << QString("%1(%2,%3:%4)").arg(name).arg(a.menuColumn).arg(a.menuRow).arg(a.as<rt::OpenAt>().key);
                auto* w = new QWidget;
                w->setObjectName(name);
                return w;
            });
        notice = new fw::CallNotice;
        windows.push_back(notice.data());
    }
    void TearDown() override {
        // Goes first, so that no later tick runs against what the rest of TearDown takes away.
        // Deleting a null pointer is harmless when a test never started one.
        delete timer;
        rt::unregisterWindow("ctm");
        rt::unregisterWindow("tunknow");
        rt::state()._xtelstatus = 0;
        rt::state()._xtelidno.clear();
        RecordBed::TearDown();
    }
    void addCustomer(const QString& no, const QString& name, const QString& tel1, const QString& tel2,
                     const QString& mobtel, const QString& tellist) {
        rt::database().exec("INSERT INTO st.ctm (ctmno, ctmname, tel1, tel2, mobtel, tellist) VALUES (?, ?, ?, ?, ?, ?)",
                            {no, name, tel1, tel2, mobtel, tellist});
    }
    // A new timer has read nothing, so its first tick reads the whole table. The notice is kept
    // and may still carry text from the timer before.
    fw::CallTimer* start() {
        delete timer;
        timer = new fw::CallTimer(notice);
        return timer;
    }
    // Gives number/name as displayed; the name can belong to an earlier call, because some ticks
    // change only the number.
    QString shown() const {
        if (notice->isHidden()) return "<hidden>";
        return notice->numberLine()->text() + "/" + notice->nameLine()->text();
    }
    // Closes the window the timer opened for the call.
    void closeCallWindow() {
        ASSERT_TRUE(timer->callWindow());
        timer->callWindow()->close();
        // A widget that deletes itself on close only posts the deletion. Delivering it here makes
        // sure the window is gone before the test looks at the timer again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::unique_ptr<DialHost> host;
    QPointer<fw::CallNotice> notice;
    QPointer<fw::CallTimer> timer;
    QStringList opened;
};

TEST_F(CallTimerTest, CallTableFolderFromTheSetting) {
    // A blank setting gives the fixture's own folder. Otherwise surrounding spaces and a trailing
    // separator go and backslashes become slashes. A relative path or a drive letter gives an
    // empty folder, which callTables reports as not valid.
    struct Case {
        QString setting, folder;
    } cases[] = {
        {"", dir.path()},
        {"/srv/dial", "/srv/dial"},
        {"  /srv/dial/  ", "/srv/dial"},
        {"\\srv\\dial\\", "/srv/dial"},
        {"dial\\", ""},          // relative: refused
        {"Z:\\ZQCTI\\DATA\\", ""},  // no folder of this system
    };
    for (const Case& c : cases) {
        setSetting(u'5', 2, c.setting.leftJustified(40));
        EXPECT_EQ(fw::callTableFolder(), c.folder.isEmpty() ? c.folder : QDir::cleanPath(c.folder))
            << c.setting.toStdString();
        EXPECT_EQ(fw::callTables().folderValid(), !c.folder.isEmpty()) << c.setting.toStdString();
    }
    // The trailing slash must not be doubled when the table name and .dbf are added.
    setSetting(u'5', 2, QString("/srv/dial/").leftJustified(40));
    EXPECT_EQ(fw::callTables().path("tfstatus"), "/srv/dial/tfstatus.dbf");
}

TEST_F(CallTimerTest, NumbersFindTheirCustomer) {
    // A number matches the end of a stored one with the dashes taken out: 23456789 finds
    // 02-2345-6789, but 8860223456789 is longer than the stored number and finds nobody. Percent
    // sign, underscore and quote count as plain characters.
    struct Case {
        const char* what;
        QString number, ctmno;
    } cases[] = {
        {"the end of tel1 without its dashes", "23456789", "C001"},
        {"the whole tel1", "0223456789", "C001"},
        {"an area code the stored number lacks", "8860223456789", ""},
        {"mobile number", "0911222333", "C002"},
        {"listed only in the telephone group", "0988777666", "C003"},
        {"two customers: the smaller code", "035551234", "C002"},
        {"no customer", "0700000000", ""},
        {"a wildcard matches nothing", "%", ""},
        {"an underscore matches nothing", "0_23456789", ""},
        {"a quote is data", "02'23456789", ""},
        {"empty finds nobody", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(fw::findCallCustomer(c.number).ctmno, c.ctmno) << c.what;
    EXPECT_EQ(fw::findCallCustomer("0988777666").ctmname, "永豐行");
}

TEST_F(CallTimerTest, NoCallTableNothingHappens) {
    QFile::remove(fw::callTables().path("fstatus"));
    start()->tick();
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(opened.isEmpty());
    // A missing table does not stop the timer; it goes on polling and can pick up a table that
    // appears later.
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
    EXPECT_TRUE(timer->timer1()->isActive());
}

TEST_F(CallTimerTest, ACallOpensTheCustomerAndPausesUntilItsWindowCloses) {
    rt::MainWindow main;
    // Minimized beforehand, to show that a call brings the main window back maximized.
    main.showMinimized();
    host->call("0223456789", "101", "2024-03-05 10:00:01");
    start()->tick();
    EXPECT_EQ(shown(), "0223456789/大同公司");
    EXPECT_EQ(opened, QStringList({"ctm(5,1:C001)"}));
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(main.windowState() & Qt::WindowMinimized);
    EXPECT_EQ(rt::state()._xtelstatus, 1);
    EXPECT_EQ(timer->state(), fw::CallTimer::Paused);

    // Paused: the call is still there, but nothing more opens.
    timer->tick();
    timer->tick();
    EXPECT_EQ(opened.size(), 1);

    // However the window closes, the timer polls again, and finds the call again.
    closeCallWindow();
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
    timer->tick();
    // The row is still in the table, so the same call opens its window a second time.
    EXPECT_EQ(opened, QStringList({"ctm(5,1:C001)", "ctm(5,1:C001)"}));
    closeCallWindow();

    // The host removes the row: the next tick hides the notice.
    host->hangUp("0223456789");
    timer->tick();
    EXPECT_EQ(shown(), "<hidden>");
    // The number is cleared as well as hidden, so a later click cannot act on a call that has
    // ended.
    EXPECT_TRUE(notice->numberLine()->text().isEmpty());
    EXPECT_EQ(opened.size(), 2);
}

TEST_F(CallTimerTest, UnknownCaller) {
    host->call("0700000000", "101", "1");
    start()->tick();
    EXPECT_EQ(shown(), "0700000000/未知來電");
    // Without a customer the key is the number itself, and there is no menu position.
    EXPECT_EQ(opened, QStringList({"tunknow(0,0:0700000000)"}));
    EXPECT_EQ(timer->state(), fw::CallTimer::Paused);
    // Left by any path (here not through its exit button): the flag is reset.
    closeCallWindow();
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
}

TEST_F(CallTimerTest, WithoutOpenOnCallTheNoticeOnlyShows) {
    // With no window opened the timer does not pause, so each tick shows the first call still in
    // the table.
    setSetting(u'5', 48, "0");
    host->call("0223456789", "101", "1");
    host->call("0700000000", "101", "2");
    start()->tick();
    EXPECT_EQ(shown(), "0223456789/大同公司");
    host->hangUp("0223456789");
    timer->tick();
    EXPECT_EQ(shown(), "0700000000/大同公司");  // an unknown number leaves the name line as it was
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
}

TEST_F(CallTimerTest, WhichRowIsTaken) {
    struct Row {
        // In wstatus, 1 marks an incoming call and 2 a dial request.
        QString callid, telidno, stamp, wstatus;
    };
    // extension is this workstation's own and each row carries the one it was meant for. The two
    // must be equal after trimming, so 10 does not take a call for 101, but an empty one on either
    // side matches. The split literal in the control character case ends the hex escape, which
    // would otherwise swallow the digits after it.
    struct Case {
        const char* what;
        QString extension;
        QList<Row> rows;
        QString shown;
    } cases[] = {
        {"the smaller stamp first", "101", {{"0911222333", "101", "2024-03-05 10:00:02", "1"},
                                            {"0223456789", "101", "2024-03-05 10:00:01", "1"}},
         "0223456789"},
        {"another extension is ignored", "101", {{"0223456789", "102", "1", "1"}}, "<hidden>"},
        {"an empty extension takes every call", "", {{"0223456789", "102", "1", "1"}}, "0223456789"},
        {"dial requests are not calls", "101", {{"0223456789", "101", "1", "2"}}, "<hidden>"},
        {"a prefix of the extension is another extension", "10", {{"0223456789", "101", "1", "1"}}, "<hidden>"},
        {"extensions compared trimmed", "101", {{"0223456789", " 101", "1", "1"}}, "0223456789"},
        {"a row without extension is every workstation's", "101", {{"0223456789", "", "1", "1"}}, "0223456789"},
        {"control characters are taken out", "101", {{"02\t2345\x01" "6789", "101", "1", "1"}}, "0223456789"},
        {"a number is cut to 30 characters", "101", {{QString(40, u'9'), "101", "1", "1"}}, QString(30, u'9')},
    };
    setSetting(u'5', 48, "0");
    for (const Case& c : cases) {
        host->clear();
        rt::state()._xtelidno = c.extension;
        for (const Row& r : c.rows) host->call(r.callid, r.telidno, r.stamp, r.wstatus);
        // A new timer for each case, so that no calls held from the rows before can be shown.
        start()->tick();
        const QString s = shown();
        // Only the number is compared: the 30 nines belong to no customer, and the name line may
        // still show the one before.
        EXPECT_EQ(s == "<hidden>" ? s : notice->numberLine()->text(), c.shown) << c.what;
        // The cases share the notice; hiding it keeps a case that expects <hidden> independent of
        // the one before.
        notice->hide();
    }
}

TEST_F(CallTimerTest, RightsOnTheCustomerWindow) {
    setSetting(u'1', 40, "1");
    // The first character decides here: the two strings used in this test are opposite in each
    // place, and only the one starting with 1 lets the window open.
    rt::state().ur(5, 1) = "0111111111";
    host->call("0223456789", "101", "1");
    start()->tick();
    EXPECT_EQ(shown(), "0223456789/大同公司");  // the notice still shows
    EXPECT_TRUE(opened.isEmpty());
    // A refused window must not pause the timer, since no closing would end the pause; this also
    // lets the tick after the right is granted open it.
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);

    // Set up before the click, as the message box would otherwise wait for an answer. The tick
    // refused silently, while a click tells the user why.
    MsgboxAnswerer answers;
    emit notice->clicked();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "使用權限不足,不可使用此功能");
    EXPECT_TRUE(opened.isEmpty());

    rt::state().ur(5, 1) = "1000000000";
    timer->tick();
    EXPECT_EQ(opened, QStringList({"ctm(5,1:C001)"}));
}

TEST_F(CallTimerTest, ClickOnTheNotice) {
    setSetting(u'5', 48, "0");  // not consulted by the click
    start();
    emit notice->clicked();  // nothing on the notice
    EXPECT_TRUE(opened.isEmpty());
    host->call("0911222333", "101", "1");
    timer->tick();
    // A real mouse click on the shape checks the way from it to the notice's handling; the other
    // steps emit the signal directly.
    QTest::mouseClick(notice->shape41(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList({"ctm(5,1:C002)"}));
    EXPECT_EQ(rt::state()._xtelstatus, 1);
    closeCallWindow();
    EXPECT_EQ(rt::state()._xtelstatus, 0);

    host->clear();
    // The click now has to follow the number of the latest tick, not C002 from the call before.
    host->call("0700000000", "101", "1");
    timer->tick();
    emit notice->clicked();
    EXPECT_EQ(opened.last(), "tunknow(0,0:0700000000)");
}

TEST_F(CallTimerTest, WindowsNotYetBuiltOpenNothing) {
    rt::unregisterWindow("ctm");
    rt::unregisterWindow("tunknow");
    host->call("0223456789", "101", "1");
    start()->tick();
    EXPECT_EQ(shown(), "0223456789/大同公司");
    // The flag must not stay at 1 when nothing opened, because no window would ever close to reset
    // it.
    EXPECT_EQ(rt::state()._xtelstatus, 0);
    EXPECT_EQ(timer->state(), fw::CallTimer::Polling);
}

TEST_F(CallTimerTest, OffAndTheOneSecondTimer) {
    setSetting(u'5', 1, "0");
    host->call("0223456789", "101", "1");
    // Even a tick called by hand does nothing while the setting is off, although a call is
    // waiting.
    start()->tick();
    EXPECT_EQ(timer->state(), fw::CallTimer::Off);
    EXPECT_FALSE(timer->timer1()->isActive());
    EXPECT_EQ(timer->timer1()->interval(), 0);
    EXPECT_TRUE(notice->isHidden());
    EXPECT_TRUE(opened.isEmpty());

    // Switched on, the timer itself finds the call within a second or so.
    setSetting(u'5', 1, "1");
    // The timer is made anew after the setting changes, and no tick is called by hand, so only
    // Timer1 can find the call.
    start();
    EXPECT_EQ(timer->timer1()->interval(), 1000);
    EXPECT_EQ(timer->timer1()->objectName(), "Timer1");
    // The waits below run the event loop so that Timer1 can fire. Three seconds leave room for its
    // one-second interval, and the loop ends as soon as a window opens.
    QElapsedTimer clock;
    clock.start();
    while (opened.isEmpty() && clock.elapsed() < 3000) QTest::qWait(50);
    EXPECT_EQ(opened, QStringList({"ctm(5,1:C001)"}));
}

TEST(CallReader, EachReadTakesOnlyWhatTheHostAppended) {
    QTemporaryDir dir;
    DialHost host(dir.path());
    host.fill(1000);
    const dial::CallTables tables(dir.path());
    // One reader goes through all the steps, so each count depends on the steps before and their
    // order matters.
    dial::CallReader reader;
    using End = DialHost::End;
    // Traced: after the first call the last row and one held call make 2 reads. Two more rows make
    // 1 + 1 + 2 = 4, of which only the one for 101 is held. With two held the next read takes 1 +
    // 2 = 3 and finds one of them ended. The table written anew keeps the 1000 filler rows, the
    // call ended by status and 0911000004, so 1002 are read.
    struct Step {
        const char* what;
        std::function<void()> host;
        QString extension, shown;  // shown: the number read, empty for none
        // A held call that is also the last row counts twice, so reading the same call again gives
        // 2.
        qint64 read;               // records read: the last row read before, the calls held, the new rows
        int held;
    } steps[] = {
        {"the first read takes the whole table", [] {}, "101", "", 1000, 0},
        {"nothing new: the last row read is looked at again", [] {}, "101", "", 1, 0},
        {"a call appended", [&] { host.call("0911000001", "101", "2024-03-05 10:00:05"); }, "101", "0911000001", 2,
         1},
        {"the call again", [] {}, "101", "0911000001", 2, 1},
        {"an earlier call and another extension's",
         [&] {
             host.call("0911000002", "101", "2024-03-05 10:00:01");
             host.call("0911000003", "102", "2024-03-05 10:00:00");
         },
         "101", "0911000002", 4, 2},
        {"the earlier call ends in its row", [&] { host.end("0911000002", End::Status); }, "101", "0911000001", 3, 1},
        {"the other call's row is deleted", [&] { host.end("0911000001", End::Deleted); }, "101", "", 2, 0},
        {"a call after them", [&] { host.call("0911000004", "101", "2024-03-05 10:00:09"); }, "101", "0911000004", 2,
         1},
        // The host writes the table anew without the deleted row and the other extension's call.
        {"a table written anew is read whole", [&] { host.hangUp("0911000003"); }, "101", "0911000004", 1002, 1},
        {"a table cut to nothing", [&] { host.clear(); }, "101", "", 0, 0},
        {"a call in the emptied table", [&] { host.call("0911000005", "101", "1"); }, "101", "0911000005", 1, 1},
        {"another extension reads the whole table again", [] {}, "102", "", 1, 0},
    };
    for (const Step& s : steps) {
        s.host();
        // Starts at the opposite of what is expected, so the reader has to set it; the check for a
        // missing table does the same with true.
        bool there = false;
        QString error;
        const std::optional<QString> number = reader.incoming(tables, s.extension, &there, &error);
        EXPECT_TRUE(there) << s.what;
        EXPECT_TRUE(error.isEmpty()) << s.what << ": " << error.toStdString();
        EXPECT_EQ(number.value_or(QString()), s.shown) << s.what;
        EXPECT_EQ(reader.recordsRead(), s.read) << s.what;
        EXPECT_EQ(reader.callsHeld(), s.held) << s.what;
    }
    // The table gone: nothing, and read whole once it is back.
    QFile::remove(host.path("fstatus"));
    bool there = true;
    EXPECT_FALSE(reader.incoming(tables, "101", &there));
    EXPECT_FALSE(there);
    host.fill(10);
    host.call("0911000006", "101", "1");
    EXPECT_EQ(reader.incoming(tables, "101").value_or(QString()), "0911000006");
    // All 10 filler rows and the call are read, so nothing remembered from before the table
    // vanished is used to skip rows.
    EXPECT_EQ(reader.recordsRead(), 11);
}

// The timing figure calltable_tick of the bench: a tick at 100,000 rows of
// the call table against one at 1,000, the host appending a row before each.
class CallTimerTimings : public CallTimerTest {};

// The prefix makes GoogleTest pass over this test unless disabled tests are asked for.
TEST_F(CallTimerTimings, DISABLED_CallTableTick) {
    // Keeps the lasting call from opening a window, which would pause the timer and leave the
    // ticks with nothing to measure.
    setSetting(u'5', 48, "0");
    const int ticks = 200;
    const int sizes[2] = {1000, 100000};
    double ms[2];
    for (int k = 0; k < 2; ++k) {
        host->fill(sizes[k]);
        host->call("0223456789", "101", "2024-03-05 10:00:01");  // a call that goes on all the while
        start()->tick();  // the first tick reads the whole table
        // Larger than any real total, so the first counted run replaces it.
        ms[k] = 1e300;
        for (int run = 0; run < 4; ++run) {
            double total = 0;
            for (int i = 0; i < ticks; ++i) {
                // Written before the clock starts, so only the tick is timed. Status 2 makes the
                // row a dial request, which is read once and not held; otherwise the calls held,
                // and the work of each tick, would grow with i.
                host->call(QString("0933%1%2").arg(run).arg(i, 5, 10, QChar(u'0')), "101", "2024-03-05 10:00:02", "2");
                QElapsedTimer clock;
                clock.start();
                timer->tick();
                total += clock.nsecsElapsed() / 1e6;
                ASSERT_EQ(timer->reader().recordsRead(), 3);  // the last row read, the call, the new row
            }
            // The best of the three remaining runs counts, which keeps a single disturbed run out
            // of the ratio.
            if (run > 0) ms[k] = std::min(ms[k], total);  // the first run warms up
        }
        EXPECT_EQ(shown(), "0223456789/大同公司");
    }
    std::printf("calltable_tick: %d ticks, 1,000 rows %.1f ms, 100,000 rows %.1f ms, ratio %.2f\n", ticks, ms[0], ms[1],
                ms[1] / ms[0]);
    // With a hundred times the rows a tick may cost at most half as much again, so reading the
    // whole table on each tick would fail here.
    EXPECT_LE(ms[1] / ms[0], 1.5);
}

}  // namespace
}  // namespace zq::test
