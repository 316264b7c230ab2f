// The list windows of the write-offs driven as a user drives them: the query
// windows with their result lists, the pick lists of the number fields, and
// the browse-all windows the write-off windows open over their snapshot.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "accounts/cashin.h"
#include "accounts/register.h"
#include "accountsbed.h"
#include "framework/browsewindow.h"
#include "framework/querywindow.h"
#include "listdriver.h"
#include "masterdata/mdbed.h"
#include "masterdata/register.h"
#include "runtime/msgbox.h"

namespace zq::test {
namespace {

class WriteOffListsTest : public AccountsBed {
public:
    void SetUp() override {
        AccountsBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        writeOffSettings();
        rt::state().cAmopic = QStringLiteral("99999999.99");
        md::registerWindows();
        accounts::registerWindows();
        auto& d = rt::database();
        d.exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C10', 'GAMMA')"));
        // Receipts out of date order; W003's customer is not on file. Payments; X002's supplier is not on file.
        const QString in = QStringLiteral("INSERT INTO st.stcashin (cashino, datadate, ctmno, totpay, checkno) VALUES (?, ?, ?, ?, ?)");
        d.exec(in, {"W001", "2024-03-05", "C1", 100, "K2"});
        d.exec(in, {"W002", "2024-03-04", "C2", 50, "K1"});
        d.exec(in, {"W003", "2024-03-05", "C404", 70, "K0"});
        d.exec(in, {"W004", "2024-03-05", "C10", 30, "K3"});
        d.exec(in, {"W010", "2024-02-01", "C1", 5, "K4"});
        const QString out = QStringLiteral("INSERT INTO st.cashout (cashino, datadate, supno, totpay) VALUES (?, ?, ?, ?)");
        d.exec(out, {"X001", "2024-03-05", "V1", 80});
        d.exec(out, {"X002", "2024-03-05", "V404", 20});
        caller = open<Caller>();
    }
    void TearDown() override {
        AccountsBed::TearDown();
        fakes.clear();
        rt::state().cAmopic.clear();
    }
    QString call(const QString& name, const std::any& request = {}) { return callFrom(caller, name, request); }

    Caller* caller = nullptr;
    FakeWindows fakes;
    MsgboxAnswerer answers;
};

TEST_P(WriteOffListsTest, QueryWindowsAnswerANumberOrTheResultListsPick) {
    const QDate january(2024, 1, 1), march(2024, 3, 1), april(2024, 4, 1);
    const struct {
        const char* window;
        const char* caption;
        const char* list;
        QueryAct act;
        int pick;  // in the result list; -1 quits it
        bool listOpens;
        QStringList listed;  // sorted: the order within a day is free
        QString answer;
        QStringList messages;
    } cases[] = {
        // A number counts alone; one not on file is reported and answered all the same.
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {"W002", "C1", march, april}, 0, false, {}, "W002      ", {}},
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {"W9%'"}, 0, false, {}, "W9%'      ", {"此資料不在檔內"}},
        // The program date; W003's customer is not on file.
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {}, 0, true, {"W001", "W004"}, "", {}},
        // C1 exactly, not C10.
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {"", "C1", january, april}, 0, true, {"W001", "W010"}, "W010      ",
         {}},
        // From after To: an empty list whose OK answers blanks; its quit leaves them.
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {"", "", april, march}, 0, true, {}, blanks(), {}},
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {"", "C2", march, april}, -1, true, {"W002"}, blanks(), {}},
        {"cashinsfmt", "收款沖帳查詢處理", "收款沖帳瀏覽視窗", {.quit = true}, 0, false, {}, "NOSHOW    ", {}},
        // X002's supplier is not on file.
        {"cashoutsfmt", "付款沖帳查詢處理", "付款沖帳瀏覽視窗", {}, 0, true, {"X001"}, "X001      ", {}},
        {"cashoutsfmt", "付款沖帳查詢處理", "付款沖帳瀏覽視窗", {"", "V2", march, april}, 0, true, {}, blanks(), {}},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.window) + " " + c.act.number.toStdString() + c.act.partner.toStdString();
        answers.clear();
        QString answer;
        QueryRun run = runQuery([&] { answer = call(QString::fromLatin1(c.window)); }, QString::fromUtf8(c.caption),
                                QString::fromUtf8(c.list), c.act, c.pick);
        std::sort(run.listed.begin(), run.listed.end());
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(answer, c.answer) << what;
        }
        EXPECT_EQ(run.listOpened, c.listOpens) << what;
        EXPECT_EQ(run.listed, c.listed) << what;
        EXPECT_EQ(answers.texts(), c.messages) << what;
    }
}

// A number on file fills the party, its name and the dates and locks them;
// the finder's customer goes into the party field.
TEST_P(WriteOffListsTest, TheReceiptQueryFillsFromTheNumberAndTheFinder) {
    fakes.add(QStringLiteral("outpcsfmt"), QStringLiteral("C2        "));
    Driver d;
    NumberLeft left;
    QString found, tip;
    bool unlocked = false;
    d.on(QStringLiteral("收款沖帳查詢處理"), [&](QWidget* w) {
        auto* q = w->findChild<fw::DocQueryWindow*>();
        left = leaveNumber(q, "W002");
        typeAndLeave(q->codeField()->text1(), "");
        unlocked = q->customerField()->isEnabled() && q->toField()->isEnabled();
        tip = q->finderButton()->toolTip();
        QTest::mouseClick(q->finderButton(), Qt::LeftButton);
        found = q->customerField()->text1()->text().trimmed() + u'/' + q->nameBox()->text();
        QTest::mouseClick(q->quitButton(), Qt::LeftButton);
    });
    call(QStringLiteral("cashinsfmt"));
    EXPECT_EQ(left.partner, "C2");
    EXPECT_EQ(left.name, "BETA");
    EXPECT_EQ(left.date, QDate(2024, 3, 4));
    EXPECT_TRUE(left.locked);
    EXPECT_TRUE(unlocked);
    EXPECT_EQ(tip, "客戶資料查詢");
    EXPECT_EQ(found, "C2/BETA");
}

TEST_P(WriteOffListsTest, PickListsListFromTheTypedNumberOn) {
    const struct {
        const char* window;
        const char* caption;
        QString typed;
        int pick;
        QStringList listed;
        QStringList names;
        QStringList amounts;
        QString answer;
    } cases[] = {
        // A receipt whose customer is not on file cannot be picked.
        {"seekcashin", "收款沖帳查詢", "", 1, {"W001", "W002", "W004", "W010"}, {"ALPHA", "BETA", "GAMMA", "ALPHA"},
         {"100.00", "50.00", "30.00", "5.00"}, "W002"},
        // What is typed is compared as a number, never matched as a pattern.
        {"seekcashin", "收款沖帳查詢", "W00%", 0, {"W001", "W002", "W004", "W010"}, {"ALPHA", "BETA", "GAMMA", "ALPHA"},
         {"100.00", "50.00", "30.00", "5.00"}, "W001"},
        {"seekcashin", "收款沖帳查詢", "W004'", 0, {"W010"}, {"ALPHA"}, {"5.00"}, "W010"},
        // Past the last: an empty list whose OK answers a blank number.
        {"seekcashin", "收款沖帳查詢", "Z", 0, {}, {}, {}, ""},
        {"seekcashin", "收款沖帳查詢", "W002", -1, {"W002", "W004", "W010"}, {"BETA", "GAMMA", "ALPHA"},
         {"50.00", "30.00", "5.00"}, "NOSHOW"},
        // Every payment, with a blank name when its supplier is not on file.
        {"seekcashout", "付款沖帳查詢", "", 1, {"X001", "X002"}, {"VENDOR ONE", ""}, {"80.00", "20.00"}, "X002"},
    };
    for (const auto& c : cases) {
        const std::string what = std::string(c.window) + " " + c.typed.toStdString();
        Driver d;
        QStringList listed, names, amounts;
        QStringList headers;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* s = w->findChild<fw::Showgrid*>();
            headers = captions(s);
            names = shownColumn(s, 4);
            amounts = shownColumn(s, 5);
            actOnList(w, {c.pick}, &listed);
        });
        EXPECT_EQ(call(QString::fromLatin1(c.window), fw::PickRequest{c.typed, 3, 5}).trimmed(), c.answer) << what;
        EXPECT_EQ(listed, c.listed) << what;
        EXPECT_EQ(names, c.names) << what;
        EXPECT_EQ(amounts, c.amounts) << what;
        EXPECT_EQ(headers.value(0), "沖款單號") << what;
        EXPECT_EQ(headers.value(4), "沖抵帳款額") << what;
    }
}

// The browse of the receipt window over every stored receipt: sorting, quick
// find and what the window shows after it.
TEST_P(WriteOffListsTest, BrowseWindowsSortFindAndMoveTheWriteOffWindow) {
    setSetting(u'1', 31, QStringLiteral("1"));  // month-first dates: the date order is still the calendar's
    const struct {
        const char* what;
        QStringList sorts;  // chosen in turn
        const char* find;   // typed into the quick find; nullptr: none
        bool quit;
        QString first;  // column 1 of the first row after sorting
        int highlighted;
        QString shown;  // the write-off the window then shows
    } cases[] = {
        {"number order", {}, nullptr, false, "W001", 1, "W001"},
        {"date order", {"沖帳日期"}, nullptr, false, "W010", 2, "W010"},
        {"cheque order", {"支票號碼"}, nullptr, false, "W003", 14, "W003"},
        // An entry that does not sort keeps the order in force, unmarked.
        {"name then voucher", {"客戶名稱", "傳票編號"}, nullptr, false, "W003", 0, "W003"},
        {"found", {}, "W002", false, "W001", 1, "W002"},
        {"found by the date's text", {"沖帳日期"}, "03/04", false, "W010", 2, "W002"},
        // Past the last key no row is current: OK answers blanks.
        {"past the last", {}, "Z", false, "W001", 1, "W004"},
        {"quit", {}, nullptr, true, "W001", 1, "W004"},
    };
    QWidget* opened = rt::openWindow(QStringLiteral("cashin"), 7, 41);
    auto* w = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(w);
    ASSERT_TRUE(activateWindowOf(w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // W004, next to the last in number order.
        press(w, "endbtn");
        press(w, "backbtn");
        ASSERT_EQ(w->header().text("cashino"), "W004");
        Driver d;
        QString first;
        int highlighted = -1;
        QStringList headers, names;
        d.on(QStringLiteral("應收沖帳資料瀏覽"), [&](QWidget* top) {
            auto* b = top->findChild<fw::BrowseWindow*>();
            ASSERT_TRUE(b);
            for (const QString& s : c.sorts) chooseSort(b, s);
            first = b->cellText(0, 1);
            highlighted = b->highlighted();
            headers = captions(b->showgrid1());
            names = shownColumn(b->showgrid1(), 4);
            if (c.find) typeAndLeave(b->quickSeekField(), QString::fromLatin1(c.find));
            QTest::mouseClick(c.quit ? b->showgrid1()->command2() : b->showgrid1()->command1(), Qt::LeftButton);
        });
        press(w, "browbtn");
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(highlighted, c.highlighted);
        EXPECT_EQ(headers.size(), 20);
        EXPECT_EQ(headers.value(2), "客戶代號");
        EXPECT_EQ(headers.value(7), "本次收現");
        EXPECT_EQ(names.size(), 5);  // W003, whose customer is not on file, with a blank name
        EXPECT_EQ(w->header().text("cashino"), c.shown);
    }
}

TEST_P(WriteOffListsTest, ThePaymentBrowseListsPaymentsOfSuppliersNotOnFile) {
    QWidget* opened = rt::openWindow(QStringLiteral("cashout"), 7, 42);
    auto* w = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(w);
    Driver d;
    QStringList headers, names, amounts;
    d.on(QStringLiteral("應付沖帳資料瀏覽"), [&](QWidget* top) {
        auto* b = top->findChild<fw::BrowseWindow*>();
        ASSERT_TRUE(b);
        headers = captions(b->showgrid1());
        names = shownColumn(b->showgrid1(), 4);
        amounts = shownColumn(b->showgrid1(), 13);
        clickRow(b->showgrid1(), 1);
        QTest::mouseClick(b->showgrid1()->command1(), Qt::LeftButton);
    });
    press(w, "browbtn");
    EXPECT_EQ(headers.mid(2, 2), (QStringList{"廠商代號", "廠商名稱"}));
    EXPECT_EQ(headers.value(7), "本次收現");  // the receipt captions, as on the receipt side
    EXPECT_EQ(names, (QStringList{"VENDOR ONE", ""}));
    EXPECT_EQ(amounts, (QStringList{"80.00", "20.00"}));
    EXPECT_EQ(w->header().text("cashino"), "X002");
}

// The query of the receipt window: a number moves it, blanks and a cancel leave it.
TEST_P(WriteOffListsTest, TheWriteOffWindowFollowsItsQuery) {
    QWidget* opened = rt::openWindow(QStringLiteral("cashin"), 7, 41);
    auto* w = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(w);
    const struct {
        QueryAct act;
        int pick;  // in the result list; -1 quits it
        QString shown;
    } cases[] = {
        {{"W004"}, 0, "W004"},
        {{"", "C2", QDate(2024, 3, 1), QDate(2024, 3, 31)}, 0, "W002"},
        {{"", "C2", QDate(2024, 3, 1), QDate(2024, 3, 31)}, -1, "W010"},
        {{.quit = true}, 0, "W010"},
        // A number not on file: the first write-off.
        {{"W999"}, 0, "W001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.act.number.toStdString() + c.act.partner.toStdString() + std::to_string(c.pick));
        pressLast(w);  // W010, the last in number order
        ASSERT_EQ(w->header().text("cashino"), "W010");
        answers.clear();
        runQuery([&] { press(w, "seabtn"); }, QStringLiteral("收款沖帳查詢處理"), QStringLiteral("收款沖帳瀏覽視窗"), c.act,
                 c.pick);
        EXPECT_EQ(w->header().text("cashino"), c.shown);
    }
}

ZQ_ENGINES(WriteOffListsTest);

}  // namespace
}  // namespace zq::test
