// The list windows of the stock documents driven as a user drives them: the
// query dialogs with their result lists, the pick popups and the browse-all
// windows over the snapshot the document window hands them.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>

#include "framework/browsewindow.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/querywindow.h"
#include "shipments/sliplists.h"
#include "slipbed.h"

namespace zq::test {
namespace {

class SlipListsTest : public SlipBed {};

void leave(QWidget* field) { QTest::keyClick(field, Qt::Key_Tab); }

TEST_P(SlipListsTest, QueryDialogsAnswerANumberOrTheResultListsPick) {
    const QDate y2007(2007, 1, 1), y2009(2009, 1, 1);
    const struct {
        const char* window;
        const char* caption;
        const char* list;
        QueryAct act;
        bool listOpens;
        QStringList listed;  // sorted when the order within a day is free
        bool sorted;
        QString answer;
        QStringList messages;
    } cases[] = {
        // A number counts alone: no query runs.
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"O002", "C001", y2009, y2007}, false, {}, false, "O002      ", {}},
        // The day of the program date, in date then number order; a slip
        // whose customer is gone is left out.
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {}, true, {"O001", "O003"}, false, "O001      ", {}},
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"", "C001", y2007, y2009}, true, {"O003"}, false, "O003      ", {}},
        // The address holds the text anywhere.
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"", "", y2007, y2009, false, {"大安"}}, true, {"O002", "O003"}, false,
         "O002      ", {}},
        // Remark and invoice number together; case counts.
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"", "", y2007, y2009, false, {"", "rush", "AB02"}}, true, {"O001"}, false,
         "O001      ", {}},
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"", "", y2007, y2009, false, {"", "rush", "AB01"}}, false, {}, false, "NOSHOW",
         {"查無此銷貨資料"}},
        // From after To: nothing found.
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {"", "", y2009, y2007}, false, {}, false, "NOSHOW", {"查無此銷貨資料"}},
        {"outpsfmt", "客戶銷貨查詢處理", "銷貨資料瀏覽", {.quit = true}, false, {}, false, "NOSHOW    ", {}},
        // The return's customer is gone for B002.
        {"outpbacksfmt", "客戶退貨查詢處理", "退貨單據瀏覽", {}, true, {"B001"}, false, "B001      ", {}},
        // Receipts whatever their supplier.
        {"inpsfmt", "廠商進貨查詢處理", "進貨單據瀏覽", {}, true, {"I001", "I002"}, true, "", {}},
        {"inpsfmt", "廠商進貨查詢處理", "進貨單據瀏覽", {"", "S01", {}, {}}, true, {"I001"}, false, "I001      ", {}},
        // Nothing found: the list opens empty and OK answers blanks.
        {"ibpsfmt", "廠商退貨查詢處理", "退貨單據瀏覽", {}, true, {}, false, blanks(), {}},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        QString answer;
        QueryRun run = runQuery([&] { answer = call(QString::fromLatin1(c.window)); }, QString::fromUtf8(c.caption),
                                QString::fromUtf8(c.list), c.act);
        const bool opened = run.listOpened;
        QStringList& listed = run.listed;
        const std::string what = std::string(c.window) + " " + c.act.number.toStdString() + c.act.texts.join(u' ').toStdString();
        if (c.sorted) std::sort(listed.begin(), listed.end());
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(answer, c.answer) << what;
        }
        EXPECT_EQ(opened, c.listOpens) << what;
        EXPECT_EQ(listed, c.listed) << what;
        EXPECT_EQ(answers.texts(), c.messages) << what;
    }
}

// The receipt list a purchase return copies from, over the caller's current
// alias: OK answers the chosen row's number, quit answers blanks.
TEST_P(SlipListsTest, ReceiptListOfTheCopyAnswersThePickedNumberOrBlanks) {
    for (const int row : {1, -1}) {
        opener->session().add(shipments::browseList(rt::database(), "inp", "receipts"));
        opener->view("receipts").top();
        rt::state().cTfile = QStringLiteral("receipts");
        Driver driver;
        QStringList listed;
        driver.on("進貨單據瀏覽", [&](QWidget* w) { actOnList(w, {row}, &listed); });
        const QString answer = call("lookinp1");
        EXPECT_EQ(driver.ran(), QStringList{"進貨單據瀏覽"});
        const QString picked = row >= 0 ? listed.value(row) : QString();
        std::sort(listed.begin(), listed.end());
        EXPECT_EQ(listed, (QStringList{"I001", "I002"}));
        EXPECT_EQ(answer.trimmed(), picked) << row;
        opener->session().close("receipts");
    }
}

// "#2" takes the customer's second delivery address; a number on file fills
// and locks the customer and dates.
TEST_P(SlipListsTest, SlipQueryFillsFromTheNumberAndTheCustomer) {
    MsgboxAnswerer answers;
    Driver d;
    QString address;
    NumberLeft left;
    d.on("客戶銷貨查詢處理", [&](QWidget* w) {
        auto* q = w->findChild<fw::DocQueryWindow*>();
        left = leaveNumber(q, "O003");
        typeInto(q->codeField()->text1(), "");
        leave(q->codeField()->text1());
        typeInto(q->customerField()->text1(), "C002");
        fw::Stextbox* box = q->filterField("stextbox3");
        typeInto(box, "#2");
        leave(box);
        address = box->text();
        QTest::mouseClick(q->quitButton(), Qt::LeftButton);
    });
    call("outpsfmt");
    EXPECT_EQ(left.partner, "C001");
    EXPECT_EQ(left.name, "甲貿易");
    EXPECT_EQ(left.date, QDate(2008, 1, 5));
    EXPECT_TRUE(left.locked);
    EXPECT_EQ(address, "桃園市二段");
}

// The sales slip's query captions its OK and Cancel; the other three show
// their pictures alone.
TEST_P(SlipListsTest, OnlyTheSlipQueryCaptionsItsButtons) {
    const struct {
        const char* window;
        const char* caption;
        const char* ok;
        const char* cancel;
    } cases[] = {{"outpsfmt", "客戶銷貨查詢處理", "確定", "取消"},
                 {"outpbacksfmt", "客戶退貨查詢處理", "", ""},
                 {"inpsfmt", "廠商進貨查詢處理", "", ""},
                 {"ibpsfmt", "廠商退貨查詢處理", "", ""}};
    for (const auto& c : cases) {
        Driver d;
        QString ok = "<not shown>", cancel;
        bool pictures = false;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* q = w->findChild<fw::DocQueryWindow*>();
            ok = q->okButton()->text();
            cancel = q->quitButton()->text();
            pictures = !q->okButton()->icon().isNull() && !q->quitButton()->icon().isNull();
            QTest::mouseClick(q->quitButton(), Qt::LeftButton);
        });
        call(c.window);
        EXPECT_EQ(ok, QString::fromUtf8(c.ok)) << c.window;
        EXPECT_EQ(cancel, QString::fromUtf8(c.cancel)) << c.window;
        EXPECT_TRUE(pictures) << c.window;
    }
}

// ---- Pick popups ----

TEST_P(SlipListsTest, PickPopupsListFromTheTypedNumberOn) {
    rt::state().cAmopic = "99999999.99";
    const struct {
        const char* window;
        const char* caption;
        QString typed;
        int pick;
        QStringList listed;
        QStringList amounts;
        QString answer;
    } cases[] = {
        // amount + tax as a whole number; the slip of a customer not on file is missing.
        {"seekoutp", "客戶銷貨單查詢視窗", "", 2, {"O001", "O002", "O003"}, {"210", "50", "105"}, "O003"},
        {"seekoutp", "客戶銷貨單查詢視窗", "O002", 0, {"O002", "O003"}, {"50", "105"}, "O002"},
        // Past the last: an empty popup whose OK answers a blank number.
        {"seekoutp", "客戶銷貨單查詢視窗", "Z", 0, {}, {}, ""},
        {"seekoutpback", "客戶退貨單查詢視窗", "", -1, {"B001"}, {"31.50"}, "NOSHOW"},
        // Every receipt in table order, whatever was typed.
        {"seekinp", "廠商進貨單查詢視窗", "I002", 1, {"I002", "I001"}, {"99.00", "88.00"}, "I001"},
        {"seekibp", "廠商退貨單查詢視窗", "", -1, {}, {}, "NOSHOW"},
    };
    for (const auto& c : cases) {
        Driver d;
        QStringList listed, amounts;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            amounts = shownColumn(w->findChild<fw::Showgrid*>(), 5);
            actOnList(w, {c.pick}, &listed);
        });
        EXPECT_EQ(call(QString::fromLatin1(c.window), fw::PickRequest{c.typed, 5, 10}).trimmed(), c.answer) << c.window << c.typed.toStdString();
        EXPECT_EQ(listed, c.listed) << c.window << c.typed.toStdString();
        EXPECT_EQ(amounts, c.amounts) << c.window << c.typed.toStdString();
    }
}

// ---- Browse-all windows ----

TEST_P(SlipListsTest, BrowseWindowsListTheSnapshotSortAndAnswer) {
    setMark(u'1', 31, "1");  // month-first dates: the date order is still the calendar's
    const struct {
        const char* window;
        const char* table;
        const char* caption;
        const char* sort;  // nullptr: the first
        bool quit;
        int columns;
        QString answer;
    } cases[] = {
        {"lookoutpbrs", "outp", "客戶銷貨資料瀏覽", nullptr, false, 15, "O001      "},
        {"lookoutpbrs", "outp", "客戶銷貨資料瀏覽", "銷貨日期", false, 15, "O002      "},
        {"lookoutpbrs", "outp", "客戶銷貨資料瀏覽", "客戶名稱", true, 15, "<cancelled>"},
        {"lookoutbbrs", "outback", "客戶銷貨退回資料瀏覽", "出貨單號", false, 16, "B001      "},
        {"lookinpbrs", "inp", "廠商進貨資料瀏覽", nullptr, false, 15, "I001      "},
    };
    for (const auto& c : cases) {
        opener->session().add(shipments::browseList(rt::database(), QString::fromLatin1(c.table), "brs"));
        Driver d;
        QStringList headers, taxKinds, names, reps;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* b = w->findChild<fw::BrowseWindow*>();
            if (c.sort) b->sortBy(QString::fromUtf8(c.sort));
            headers = captions(b->showgrid1());
            names = shownColumn(b->showgrid1(), 4);
            reps = shownColumn(b->showgrid1(), 15);
            for (int r = 0; r < b->showgrid1()->grid1()->model()->rowCount(); ++r) taxKinds << b->cellText(r, 8);
            QTest::mouseClick(c.quit ? b->showgrid1()->command2() : b->showgrid1()->command1(), Qt::LeftButton);
        });
        const QString answer = test::pickedFrom(opener, QString::fromLatin1(c.window), fw::BrowseRequest{"brs"}, "<cancelled>");
        EXPECT_EQ(answer, c.answer) << c.window << (c.sort ? c.sort : "");
        EXPECT_EQ(headers.size(), c.columns) << c.window;
        if (QString::fromLatin1(c.window) == "lookoutpbrs" && !c.sort) {
            EXPECT_EQ(taxKinds, (QStringList{"二聯", "零稅", "三聯", "三聯"}));
            EXPECT_EQ(names, (QStringList{"乙公司", "乙公司", "甲貿易", ""}));  // O004's customer is gone
            EXPECT_EQ(reps, (QStringList{"", "", "王小明", ""}));
        }
        opener->session().close("brs");
    }
}

ZQ_ENGINES(SlipListsTest);

}  // namespace
}  // namespace zq::test
