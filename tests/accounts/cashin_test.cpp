// The write-off windows driven as a user drives them: numbering, the fetch
// of open items and the automatic allocation, the save's refusals, a failed
// write, a number stored meanwhile, delete, and the cheque dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTabBar>
#include <QTest>

#include "accounts/cashin.h"
#include "accounts/cheque.h"
#include "accounts/register.h"
#include "accountsbed.h"
#include "framework/fields.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "sales/docbed.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using accounts::WriteOffWindow;

// Runs the write-off windows on the rows of AccountsBed. Customer C1 owns the slips S1 (100), S2
// (200) and S4 (100.004) and the return R1 (30); C2 owns S3 and R2. The tests work through typing
// and button presses and then compare the stored rows as text.
class CashinTest : public AccountsBed {
public:
    void SetUp() override {
        AccountsBed::SetUp();
        // A fatal failure or a skip in the base only returns from the base's SetUp, so it has to
        // be checked again before the database is used.
        if (HasFatalFailure() || IsSkipped()) return;
        writeOffSettings();
        accounts::registerWindows();
    }
    void TearDown() override {
        AccountsBed::TearDown();
        // The registered windows outlive the test object, so their names are taken out again
        // before the next SetUp registers them.
        for (const char* n : {"cashin", "cashout", "cashckin", "cashckot"}) rt::unregisterWindow(n);
    }
    // Returns null when the window does not open. ASSERT macros need a void function, so this one
    // uses EXPECT and its callers assert the pointer.
    WriteOffWindow* openWindow(const char* name = "cashin") {
        QWidget* opened = rt::openWindow(QString::fromLatin1(name), 7, 41);
        auto* w = qobject_cast<WriteOffWindow*>(opened);
        EXPECT_TRUE(w);
        if (w) {
            w->window()->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        }
        rt::state()._xtoday = QDate(2024, 3, 5);  // the window's load took the clock's
        return w;
    }
    // Clicks the tab of page `page` (0: the slips, 1: the returns).
    static void showPage(WriteOffWindow* w, int page) {
        // Goes through a real click on the tab, so a page the user could not reach would show up
        // as a failure.
        auto* bar = w->pageFrame()->findChild<QTabBar*>();
        ASSERT_TRUE(bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    }
    // A slip row typed at the end of the slip grid.
    static void addSlip(WriteOffWindow* w, const char* no, const char* tpay, const char* tdis = "0") {
        showPage(w, 0);
        // The document number is typed first, then the discount and the amount that belong to it.
        typeLine(w->lineGrid(0), nextLine(w->lineGrid(0), QStringLiteral("tradeno")),
                 {{"tradeno", no}, {"tdis", tdis}, {"tpay", tpay}});
    }
    // A return row typed at the end of the return grid, its box ticked.
    static void addReturn(WriteOffWindow* w, const char* no) {
        showPage(w, 1);
        typeLine(w->lineGrid(1), nextLine(w->lineGrid(1), QStringLiteral("tradeno")), {{"tradeno", no}, {"cashmark", {}}});
    }
    // A new write-off of C1 with `cash` received.
    WriteOffWindow* newWriteOff(const char* cash, const char* discount = "0") {
        // Leaves each field after typing, because the party name and the total follow when a field
        // is left.
        WriteOffWindow* w = openWindow();
        if (!w) return nullptr;
        press(w, "newbtn");
        leave(w->edit("ctmno"), QStringLiteral("C1"));
        EXPECT_EQ(w->edit("partyname")->text(), "ALPHA");  // shown as the code is left
        leave(w->edit("cashpay"), QString::fromLatin1(cash));
        leave(w->edit("dispay"), QString::fromLatin1(discount));
        return w;
    }
    // Read from the header's cursor and not from the screen; the tests check the displayed text
    // separately.
    QString total(WriteOffWindow* w) { return w->header().number("totpay").toString(); }

    MsgboxAnswerer answers;
};

TEST_P(CashinTest, ANewWriteOffTakesTheNextNumberAndPostsItsRows) {
    // 130 cash and 10 discount make 140, which the slip rows below reach exactly with 100 and 40,
    // so the save does not ask about a difference.
    WriteOffWindow* w = newWriteOff("130", "10");
    ASSERT_TRUE(w);
    // With setting 5/132 at "0" the number is drawn by the program, so the key cannot be typed.
    EXPECT_FALSE(w->key()->isEnabled());
    EXPECT_EQ(w->key()->text1()->text(), "R00001");  // the preview
    EXPECT_EQ(w->header().text("curtype"), "NTD");
    EXPECT_EQ(total(w), "140");
    EXPECT_EQ(w->edit("totpay")->text().trimmed(), "140.00");  // shown as its parts are left
    // The row's amount includes its discount: 100 with 10 discount is stored as 90 paid and 10
    // discount, which closes S1.
    addSlip(w, "S1", "100", "10");
    addSlip(w, "S2", "40");
    addSlip(w, "S4", "0");  // no amount: dropped
    addReturn(w, "R1");
    answers.queue(IdNo);  // asked after a new write-off whatever 1/113 says
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    EXPECT_EQ(column("SELECT cashino || ':' || ctmno FROM st.stcashin"), QStringList{"R00001:C1"});
    // S4 got a row in the grid but none in the table, since its amount was 0.
    EXPECT_EQ(column("SELECT tradeno FROM st.stcashtra ORDER BY tradeno"), (QStringList{"S1", "S2"}));
    EXPECT_EQ(slips(), (QStringList{"S1:90/10/0/Y", "S2:40/0/160/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    // The ticked return goes from paymark 1 to 2 and is closed with its full 30; R2 of the other
    // customer stays.
    EXPECT_EQ(returns(), (QStringList{"R1:2/30/0/Y", "R2:1/0/20/N"}));
    // The credit falls by the write-off's total, 1000 - 140 = 860; the return does not enter into
    // it.
    EXPECT_EQ(credit(), (QStringList{"C1:860", "C2:500"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);

    // Edited without a change: every figure stays.
    press(w, "editbtn");
    press(w, "savebtn");
    EXPECT_EQ(slips(), (QStringList{"S1:90/10/0/Y", "S2:40/0/160/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    EXPECT_EQ(credit(), (QStringList{"C1:860", "C2:500"}));

    // Deleted: all of it undone.
    answers.clear();
    answers.queue(IdYes);
    press(w, "delbtn");
    EXPECT_EQ(answers.texts(), QStringList{"確定刪除本筆資料"});
    EXPECT_TRUE(column("SELECT cashino FROM st.stcashin").isEmpty());
    EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:0/0/200/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    // The return is also given back: paymark 1 again and 30 open.
    EXPECT_EQ(returns(), (QStringList{"R1:1/0/30/N", "R2:1/0/20/N"}));
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));
}

TEST_P(CashinTest, AFailedWriteMovesNothingAndKeepsTheEntriesAndTheDrawnNumber) {
    WriteOffWindow* w = newWriteOff("100");
    ASSERT_TRUE(w);
    addSlip(w, "S2", "100");
    // The hook throws inside the save, as a refused database write would. The checks that follow
    // show that no part of the posting stayed behind.
    w->cmd()->inSaveHook = [] { throw db::DbError(db::DbError::Failed, QStringLiteral("write refused")); };
    press(w, "savebtn");
    // Taken away before the second save, which would otherwise fail in the same way.
    w->cmd()->inSaveHook = nullptr;
    EXPECT_EQ(answers.count(), 1);
    // The window stays in new mode with its header and its row, so the user can save again without
    // retyping.
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->header().text("ctmno"), "C1");
    EXPECT_EQ(w->slipRows().rowsInOrder(), 1);
    EXPECT_TRUE(column("SELECT cashino FROM st.stcashin").isEmpty());
    EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:0/0/200/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));
    // Saved again: the number drawn for the failed save stays used.
    answers.clear();
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT cashino FROM st.stcashin"), QStringList{"R00002"});
    EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:100/0/100/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
}

TEST_P(CashinTest, ATotalTheSlipRowsDoNotReachIsSavedOnlyAfterYes) {
    WriteOffWindow* w = newWriteOff("100");
    ASSERT_TRUE(w);
    // 60 of the 100 received is allotted, which leaves 40 for the save to ask about.
    addSlip(w, "S2", "60");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"沖帳總計不等於實際沖帳總額,是否繼續存檔"});
    // No stops the save before anything is stored and leaves the window in new mode.
    EXPECT_TRUE(column("SELECT cashino FROM st.stcashin").isEmpty());
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    answers.queue(IdYes);
    press(w, "savebtn");
    // Still the first number: the question comes before a number is drawn, unlike the failed
    // write, which uses one up.
    EXPECT_EQ(column("SELECT cashino FROM st.stcashin"), QStringList{"R00001"});
    // The slip is paid what its row says; the credit moves by the total.
    EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:60/0/140/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    EXPECT_EQ(credit(), (QStringList{"C1:900", "C2:500"}));
}

TEST_P(CashinTest, DatedNumbersAreShownForTheDateAndAMissingDateIsWarned) {
    // Replaces the "0" of writeOffSettings() before the window is opened.
    setSetting(u'5', 132, QStringLiteral("2"));
    WriteOffWindow* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    EXPECT_FALSE(w->key()->isEnabled());
    EXPECT_EQ(w->header().value("datadate").toDate(), QDate(2024, 3, 5));
    // The number is the date followed by a two-digit count: 2024-03-05 gives 20240305 and 01.
    EXPECT_EQ(w->key()->text1()->text(), "2024030501");
    leave(w->edit("datadate"), rt::formatDate(QDate(2024, 4, 2)));
    // The preview follows the date field as soon as it is left, without a save.
    EXPECT_EQ(w->key()->text1()->text(), "2024040201");
    answers.queue(IdOk);
    // An emptied date is met with a message when the field is left, not only at the save.
    leave(w->edit("datadate"), QString());
    EXPECT_EQ(answers.texts(), QStringList{"進貨日期未輸入"});
}

TEST_P(CashinTest, TheSaveRefusesRepeatedDocumentsAndDocumentsOfAnotherCustomer) {
    // One refused save: how the rows are typed, the message expected, and where the window must
    // stand afterwards.
    struct Refusal {
        const char* name;
        std::function<void(WriteOffWindow*)> rows;
        const char* message;
        int page, row;  // where the focus goes (-1: not moved)
        int slipRows, returnRows;  // the rows as typed
    };
    // In each case the slip amounts add up to the 100 received, for example 50 + 25 + 25, so the
    // question about a difference cannot hide the refusal. The focus goes to the second of the
    // repeated rows, counted from 0. S3 is refused even with the amount 0, since it belongs to C2.
    const Refusal table[] = {
        {"RepeatedSlip", [](WriteOffWindow* w) { addSlip(w, "S1", "50"); addSlip(w, "S2", "25"); addSlip(w, "S1", "25"); },
         "明細單號重複,請檢查: S1", 0, 2, 3, 0},
        {"RepeatedReturn", [](WriteOffWindow* w) { addSlip(w, "S1", "100"); addReturn(w, "R1"); addReturn(w, "R1"); },
         "明細單號重複,請檢查: R1", 1, 1, 1, 2},
        {"SlipOfAnotherCustomer", [](WriteOffWindow* w) { addSlip(w, "S1", "100"); addSlip(w, "S3", "0"); },
         "客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料", -1, -1, 2, 0},
        {"ReturnOfAnotherCustomer", [](WriteOffWindow* w) { addSlip(w, "S1", "100"); addReturn(w, "R2"); },
         "客戶代號與明細退貨資料不合,請檢查,或重代退貨資料", -1, -1, 1, 1},
    };
    for (const Refusal& c : table) {
        SCOPED_TRACE(c.name);
        WriteOffWindow* w = newWriteOff("100");
        ASSERT_TRUE(w);
        c.rows(w);
        // Forgets any message that came while the rows were typed.
        answers.clear();
        press(w, "savebtn");
        EXPECT_EQ(answers.texts().last(), QString::fromUtf8(c.message));
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        // The two cases with another customer's document name no row, so page and row are not
        // checked for them.
        if (c.page >= 0) {
            EXPECT_EQ(w->pageFrame()->currentIndex(), c.page);
            EXPECT_EQ(w->lineGrid(c.page)->grid1()->currentIndex().row(), c.row);
        }
        // A refused save leaves the rows as typed; even the row with the amount 0 is still there.
        EXPECT_EQ(w->slipRows().rowsInOrder(), c.slipRows);
        EXPECT_EQ(w->returnRows().rowsInOrder(), c.returnRows);
        EXPECT_TRUE(column("SELECT cashino FROM st.stcashin").isEmpty());
        // The counter is still blank, so the refusal came before a number was drawn.
        EXPECT_EQ(column("SELECT COUNT(*) FROM st.seqno WHERE ocashseqno > ' '"), QStringList{"0"}) << "no number used";
        EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:0/0/200/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
        // Each case starts from a window of its own, so the entries of this one are given up
        // first.
        press(w, "abortbtn");
        w->close();
    }
}

TEST_P(CashinTest, ANumberStoredMeanwhileIsRefusedAndTheNextDrawn) {
    WriteOffWindow* w = newWriteOff("100");
    ASSERT_TRUE(w);
    addSlip(w, "S2", "100");
    // Another workstation stores the number the counter gives next, typed there.
    peer().exec(QStringLiteral("INSERT INTO st.stcashin (cashino, ctmno) VALUES ('R00001', 'C2')"));
    answers.queue(IdNo);
    press(w, "savebtn");
    // The taken number is reported and the same save goes on with the next one, ending in the
    // usual question.
    EXPECT_EQ(answers.texts(), (QStringList{"此編號已存在檔內", "存檔完成,是否繼續"}));
    // The other workstation's row is kept with its customer C2, and this write-off is filed beside
    // it.
    EXPECT_EQ(column("SELECT cashino || ':' || ctmno FROM st.stcashin ORDER BY cashino"),
              (QStringList{"R00001:C2", "R00002:C1"}));
    EXPECT_EQ(slips(), (QStringList{"S1:0/0/100/N", "S2:100/0/100/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    // The credit moved once, by 100, although a number had been refused on the way.
    EXPECT_EQ(credit(), (QStringList{"C1:900", "C2:500"}));
}

TEST_P(CashinTest, FetchAndAutomaticAllocationFollowTheExample) {
    // S1 has 20 left, S2 200; with the month 2024-02, S4 (March) stays out and R1 comes in.
    rt::database().exec(QStringLiteral("UPDATE st.outp SET moneypay = 80, unpay = 20 WHERE tradeno = 'S1'"));
    WriteOffWindow* w = newWriteOff("100", "30");
    ASSERT_TRUE(w);
    // The slips are taken up to this month, so S1 of 2024-01 is still fetched.
    leave(w->edit("monthsec"), QStringLiteral("2024-02"));
    press(w, "fetchbtn");
    QStringList fetched;
    for (int i = 0; i < w->slipRows().rowsInOrder(); ++i) fetched << line(w->slipRows(), i, "tradeno");
    EXPECT_EQ(fetched, (QStringList{"S1", "S2"}));
    EXPECT_EQ(line(w->returnRows(), 0, "tradeno"), "R1");
    EXPECT_EQ(w->returnRows().rowsInOrder(), 1);
    press(w, "autobtn");
    // To allot are 100 cash and 30 discount, 130 together. The discount is used up first: S1 has
    // 20 open and takes 20 of it.
    EXPECT_EQ(line(w->slipRows(), 0, "tpay") + u'/' + line(w->slipRows(), 0, "tdis"), "20/20");
    // S2 gets what is left, 130 - 20 = 110, with the remaining 10 of the discount inside it.
    EXPECT_EQ(line(w->slipRows(), 1, "tpay") + u'/' + line(w->slipRows(), 1, "tdis"), "110/10");
    press(w, "savebtn");
    // The new amounts are added to the 80 paid before: S1 stays at 80 paid and closes by its 20
    // discount, while S2 has 200 - 110 = 90 left.
    EXPECT_EQ(slips(), (QStringList{"S1:80/20/0/Y", "S2:100/10/90/N", "S3:0/0/50/N", "S4:0/0/100.004/N"}));
    EXPECT_EQ(returns(), (QStringList{"R1:1/0/30/N", "R2:1/0/20/N"}));  // fetched, left unticked
    // 1000 - 130 = 870: the discount lowers the used credit as well as the cash.
    EXPECT_EQ(credit(), (QStringList{"C1:870", "C2:500"}));
}

TEST_P(CashinTest, TheFetchTakesOpenItemsByMonthAndCurrency) {
    // Gives C1 a slip in a foreign currency. With S2 in NTD and S4 left blank, the open slips
    // cover the home, the blank and the foreign case.
    slip("st.outp", "ctmno", "S5", "C1", "10", "0", "10", "2024-01");
    rt::database().exec(QStringLiteral("UPDATE st.outp SET curtype = 'USD' WHERE tradeno = 'S5'"));
    rt::database().exec(QStringLiteral("UPDATE st.outp SET curtype = 'NTD' WHERE tradeno = 'S2'"));
    // S1 is closed here and so appears in none of the expected lists.
    rt::database().exec(QStringLiteral("UPDATE st.outp SET moneypay = 100, unpay = 0, clsmark = 'Y' WHERE tradeno = 'S1'"));
    // Names the home currency, which lets documents with a blank currency count as NTD.
    setSetting(u'5', 143, QStringLiteral("NTD"));
    // The option is setting 5/102: with "0" the currency is ignored, with "1" only documents of
    // the chosen currency are fetched.
    struct Fetch {
        const char* name;
        const char *option, *month, *currency;
        QStringList slips, returns;
    };
    // R1 is of 2024-02 and has no currency, so it is missing for 2024-01 and for USD.
    const Fetch table[] = {
        {"EveryOpenItem", "0", "", "NTD", {"S2", "S4", "S5"}, {"R1"}},
        {"SlipsUpToTheMonthReturnsOfIt", "0", "2024-02", "NTD", {"S2", "S5"}, {"R1"}},
        {"AnEarlierMonth", "0", "2024-01", "NTD", {"S5"}, {}},
        {"HomeCurrencyTakesBlankOnes", "1", "", "NTD", {"S2", "S4"}, {"R1"}},
        {"AnotherCurrencyOnly", "1", "", "USD", {"S5"}, {}},
    };
    WriteOffWindow* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    leave(w->edit("ctmno"), QStringLiteral("C1"));
    // All cases use the same open window, so a changed setting must take effect at the next fetch
    // and the new rows must replace the old ones.
    for (const Fetch& c : table) {
        SCOPED_TRACE(c.name);
        setSetting(u'5', 102, QString::fromLatin1(c.option));
        leave(w->edit("monthsec"), QString::fromLatin1(c.month));
        leave(w->control<fw::Combo>("curtype")->lineEdit(), QString::fromLatin1(c.currency));
        answers.queue(IdYes);  // replace the rows fetched before
        press(w, "fetchbtn");
        QStringList slips, rets;
        for (int i = 0; i < w->slipRows().rowsInOrder(); ++i) slips << line(w->slipRows(), i, "tradeno");
        for (int i = 0; i < w->returnRows().rowsInOrder(); ++i) rets << line(w->returnRows(), i, "tradeno");
        EXPECT_EQ(slips, c.slips);
        EXPECT_EQ(rets, c.returns);
    }
}

TEST_P(CashinTest, TheChequeDialogEditsTheRowInPlaceAndTheTotalFollowsItsClose) {
    // 40 in cash and the cheque's 60 together pay the 100 on S2, so the save has no difference to
    // ask about.
    WriteOffWindow* w = newWriteOff("40");
    ASSERT_TRUE(w);
    addSlip(w, "S2", "100");
    // Set up before the button is pressed, because the press does not return until the modal
    // dialog is closed.
    onModal([](QWidget* modal) {
        // The dialog may be a child of the modal window or the modal window itself, so both are
        // tried.
        auto* d = modal->findChild<accounts::ChequeDialog*>();
        if (!d) d = qobject_cast<accounts::ChequeDialog*>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle(), "應收票據輸入視窗");
        // The cursor is the write-off's header under its view name, so what is typed here is
        // already in the window's row.
        db::Cursor& h = d->session().at("stcashin_v");
        EXPECT_EQ(h.value("paydate").toDate(), QDate(2024, 3, 5));  // received today
        leave(d->field("checkno")->text1(), QStringLiteral("CK5"));
        leave(d->field("checkpay")->text1(), QStringLiteral("60"));
        leave(d->field("cashdate")->text1(), rt::formatDate(QDate(2024, 4, 1)));
        leave(d->field("cashday")->text1(), QStringLiteral("10"));
        // The estimate is the due date plus the days: April 1 and 10 days give April 11.
        EXPECT_EQ(h.value("pcashdate").toDate(), QDate(2024, 4, 11));
        // A due date changed afterwards moves the estimate when it is left.
        leave(d->field("cashdate")->text1(), rt::formatDate(QDate(2024, 5, 1)));
        EXPECT_EQ(h.value("pcashdate").toDate(), QDate(2024, 5, 11));
        test::clickButton(d->findChild<QAbstractButton*>("command1"));
    });
    press(w, "checkbtn");
    // The total takes in the cheque after the dialog has closed: 40 + 60 = 100.
    EXPECT_EQ(total(w), "100");
    EXPECT_EQ(w->edit("totpay")->text().trimmed(), "100.00");
    EXPECT_EQ(w->edit("checkpay")->text().trimmed(), "60.00");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    // The cheque is filed under the new write-off's number and customer, and the one W9 had filed
    // is untouched.
    EXPECT_EQ(cheques(), (QStringList{"CK1/W9/7/C2", "CK5/R00001/60/C1"}));
}

TEST_P(CashinTest, TheChequeIsTypedThroughWithTabPastTheCalendarButtons) {
    WriteOffWindow* w = newWriteOff("40");
    ASSERT_TRUE(w);
    // Tab has to lead from the cheque number to the due date, the amount, the bank and the date
    // received. If a calendar button took the focus, the later texts would land in the wrong
    // fields and the checks below would fail.
    onModal([](QWidget* modal) {
        auto* d = modal->findChild<accounts::ChequeDialog*>();
        if (!d) d = qobject_cast<accounts::ChequeDialog*>(modal);
        ASSERT_TRUE(d);
        // The keys go where the focus is once the dialog is in front.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == d->window(); }, 2000));
        // From the cheque number on, each field typed and left with Tab.
        for (const QString& typed : {QStringLiteral("CK5"), rt::formatDate(QDate(2024, 4, 1)), QStringLiteral("60"),
                                     QStringLiteral("BANK"), rt::formatDate(QDate(2024, 3, 6))}) {
            // Asked anew in each round, since the field that receives the text is the one the last
            // Tab reached.
            QWidget* f = QApplication::focusWidget();
            ASSERT_TRUE(f);
            QTest::keyClicks(f, typed);
            QTest::keyClick(f, Qt::Key_Tab);
        }
        db::Cursor& h = d->session().at("stcashin_v");
        EXPECT_EQ(h.text("checkno").trimmed(), "CK5");
        EXPECT_EQ(h.value("cashdate").toDate(), QDate(2024, 4, 1));
        // Each value is checked in its own column, so a text that slipped one field further is
        // noticed.
        EXPECT_EQ(h.number("checkpay").toString(0), "60");
        EXPECT_EQ(h.text("paybank").trimmed(), "BANK");
        EXPECT_EQ(h.value("paydate").toDate(), QDate(2024, 3, 6));
        test::clickButton(d->findChild<QAbstractButton*>("command1"));
    });
    press(w, "checkbtn");
}

TEST_P(CashinTest, TheChequeDialogOfAStoredWriteOffInBrowseModeOnlyShowsIt) {
    // Stored before the window is opened, so that the window loads it as its current record.
    rt::database().exec(QStringLiteral("INSERT INTO st.stcashin (cashino, ctmno, checkno, checkpay) "
                                       "VALUES ('W1', 'C1', 'CK9', 25)"));
    WriteOffWindow* w = openWindow();
    ASSERT_TRUE(w);
    // The rest only means something if W1 is the record shown, so the test stops here otherwise.
    ASSERT_EQ(w->header().text("cashino"), "W1");
    onModal([](QWidget* modal) {
        auto* d = modal->findChild<accounts::ChequeDialog*>();
        if (!d) d = qobject_cast<accounts::ChequeDialog*>(modal);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->pcondflag(), fw::ModeBrowse);
        EXPECT_EQ(d->field("checkno")->text1()->text(), "CK9");
        // Either way of locking the field will do; what counts is that it takes no typing.
        EXPECT_TRUE(d->field("checkno")->text1()->isReadOnly() || !d->field("checkno")->text1()->isEnabled());
        test::clickButton(d->findChild<QAbstractButton*>("command1"));
    });
    press(w, "checkbtn");
    // In a new write-off the dialog fills in today's date as the date received; here it must leave
    // the field blank.
    EXPECT_FALSE(w->header().value("paydate").toDate().isValid());  // nothing written in browse mode
    EXPECT_FALSE(w->header().hasChanges());
}

TEST_P(CashinTest, ThePaymentWindowPostsOnReceiptsAndFilesItsCheque) {
    // Set before the window opens; the key can then be typed, as the check after the new button
    // shows.
    setSetting(u'5', 114, QStringLiteral("1"));  // typed numbers
    WriteOffWindow* w = openWindow("cashout");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "進貨應付沖帳管理系統");
    press(w, "newbtn");
    EXPECT_TRUE(w->key()->isEnabled());
    leave(w->key()->text1(), QStringLiteral("X1"));
    leave(w->edit("supno"), QStringLiteral("V1"));
    // 80 in cash matches the 80 on P2, so no question about a difference comes up.
    leave(w->edit("cashpay"), QStringLiteral("80"));
    addSlip(w, "P2", "80");
    onModal([](QWidget* modal) {
        auto* d = modal->findChild<accounts::ChequeDialog*>();
        if (!d) d = qobject_cast<accounts::ChequeDialog*>(modal);
        ASSERT_TRUE(d);
        // Only the cheque number is typed and the amount stays 0.
        leave(d->field("checkno")->text1(), QStringLiteral("CQ1"));
        test::clickButton(d->findChild<QAbstractButton*>("command1"));
    });
    press(w, "checkbtn");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    // The payment is posted on the purchase receipts: P2 is closed and P1 is as before.
    EXPECT_EQ(slips(QStringLiteral("st.inp")), (QStringList{"P1:0/0/300/N", "P2:80/0/0/Y"}));
    // Paying a supplier moves no customer's credit.
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));
    // The cheque goes into the register of outgoing cheques with the supplier as its party, even
    // with the amount 0.
    EXPECT_EQ(cheques(QStringLiteral("ck.checkout"), "supno"), QStringList{"CQ1/X1/0/V1"});
}

// Typed into each column of each grid of a new write-off: only the document
// number, the discount, the amount and the return's tick take input; the
// document's date, amounts and balance are looked up.
TEST_P(CashinTest, EachGridTakesTypingExactlyInItsEntryColumns) {
    // The flags hold one digit per grid column from left to right, 1 where typing is taken.
    // "100011" is a slip grid open in the number, the discount and the amount; "100001" is a
    // return grid open in the number and the tick.
    struct Grid {
        const char* window;
        int page;
        const char* number;  // a document of the page's kind on file
        const char* flags;
    };
    const Grid table[] = {
        {"cashin", 0, "S1", "100011"},
        {"cashin", 1, "R1", "100001"},
        {"cashout", 0, "P1", "100011"},
        {"cashout", 1, "Q1", "100001"},
    };
    for (const Grid& g : table) {
        SCOPED_TRACE(std::string(g.window) + " page " + std::to_string(g.page));
        WriteOffWindow* w = openWindow(g.window);
        ASSERT_TRUE(w);
        // The button is clicked through the window, which gives the grid its focus as it would be
        // for a user.
        clickThroughWindow(w->cmd()->button("newbtn"));
        ASSERT_EQ(w->pcondflag(), fw::ModeNew);
        showPage(w, g.page);
        fw::Xbrowse* grid = w->lineGrid(g.page);
        ASSERT_TRUE(reachLine(grid, 0));
        // A number on file is typed into the first column, so that the lookup has a document to
        // find and the other columns are tried on a filled row.
        EXPECT_EQ(typeIntoEveryColumn(grid, {{"tradeno", QString::fromLatin1(g.number)}}), g.flags);
        // No message may come up while typing; one would mean that a value had been refused.
        EXPECT_EQ(answers.texts(), QStringList());
        // The half-typed write-off is given up so that the next case opens a fresh window.
        clickThroughWindow(w->cmd()->button("abortbtn"));
        w->close();
    }
}

// TEST_P only defines the tests; they run once they are instantiated for the engines here.
ZQ_ENGINES(CashinTest);

}  // namespace
}  // namespace zq::test
