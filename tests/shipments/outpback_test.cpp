// The sales return window driven as a user drives it over a built ST
// database: a new return puts its goods back into stock, an edit moves them
// between warehouses and customers, a delete takes them out again, a failed
// write moves nothing; written-off returns, blank numbers and dated
// numbering; the customer and goods rules; the copy of a sales slip.
#include <gtest/gtest.h>

#include <QContextMenuEvent>
#include <QTest>

#include "framework/recordbed.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "sales/docbed.h"
#include "platform/db/cursor.h"
#include "runtime/changelog.h"
#include "runtime/init.h"
#include "shipments/calc.h"
#include "shipments/outpback.h"
#include "shipments/pickers.h"
#include "shipments/register.h"
#include "stockbed.h"

namespace zq {
namespace {

using shipments::OutpbackWindow;
using test::press;

// Fixture of the window tests. Its static helpers type into the window through the widgets and
// read the result back from the database, so an expectation checks what was stored and not what
// the window shows. Goods start at G1 10 and G2 5, both lying in W1, and most expected stock
// strings are counted from there.
class OutpbackTest : public test::StockWindowBed {
public:
    void SetUp() override {
        StockWindowBed::SetUp();
        // A fatal assertion inside the base SetUp ends just that function, so without this check
        // the seeding would go on against a bed that was not set up.
        if (HasFatalFailure()) return;
        // The baseline of the sales settings. A test that needs another value overrides that one
        // number after SetUp and before the step that depends on it.
        test::setSettings(u'5', {{130, "1"}, {134, "0"}, {140, "0"}, {142, "0"}, {120, "0"}, {105, "0"}, {125, "1"}});
        auto& db = rt::database();
        // The values are chosen to tell cases apart: C1 closes on the 25th, has two addresses and
        // a used credit of 500 that no return may move; C2 has zeros and blanks. G2 has no
        // listprice2, so a price rule that looks there must fall back to its list price.
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, debtday, usecredit, outside, addresss, addresss2) VALUES "
                "('C1', '甲公司', 25, 500, 2, '台北市', '新竹市'), ('C2', '乙公司', 0, 0, 0, '', '')");
        db.exec("INSERT INTO st.goods (goodno, goodname, quantity, listprice, listprice2, cost, unit, gbarcode) VALUES "
                "('G1', '螺絲', 10, 100, 80, 90, 'PCS', '471'), ('G2', '螺帽', 5, 20, 0, 10, 'BOX', '')");
        // W2 gets no row here although it is a warehouse in st.stock; a return into it has to
        // append one. The W1 quantities equal those in st.goods, so the two tables start in
        // agreement.
        db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
        db.exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉'), ('W2', '分倉')");
    }
    void TearDown() override {
        StockWindowBed::TearDown();
        rt::unregisterWindow("outpback");
    }
    OutpbackWindow* openWindow() { return openMenu<OutpbackWindow>("outpback", 7, 33); }
    // Needed where a test opens the window several times in one body. Deferred deletions wait for
    // an event loop that the body does not return to, so they are flushed by hand before the next
    // window is opened.
    static void closeWindow(OutpbackWindow* w) {
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // A line typed below the last one (Down from it adds it): its number
    // (0: the number cell never entered), goods, quantity and price.
    static void addLine(OutpbackWindow* w, int no, const char* goods, int qty, int price) {
        // Needs at least one line in the grid: on an empty one the row would be -1. The row count
        // is read again after Down because that key has appended the new line.
        fw::Xbrowse* x = w->itemGrid();
        int row = x->model()->rowCount() - 1;
        test::clickCell(x, row, "tradeqty");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        row = x->model()->rowCount() - 1;
        typeLine(w, row, no, goods, qty, price);
    }
    // The order matters: a goods code can fill the price of a line, so the price is typed after it
    // and has the last word. A number of 0 or an empty goods text leaves that cell untouched.
    static void typeLine(OutpbackWindow* w, int row, int no, const char* goods, int qty, int price) {
        fw::Xbrowse* x = w->itemGrid();
        if (no) test::typeIntoCell(x, row, "line_no", QString::number(no));
        if (*goods) test::typeIntoCell(x, row, "goodno", goods);
        test::typeIntoCell(x, row, "tradeqty", QString::number(qty));
        test::typeIntoCell(x, row, "saleprice", QString::number(price));
    }
    // The New button, then R1 of `ctm` into `stno` on 2024-03-01 typed into the header.
    static void typeHeader(OutpbackWindow* w, const char* stno = "W1", const char* ctm = "C1") {
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        test::typeIntoField(w->edit("tradeno"), "R1");
        test::typeIntoField(w->edit("ctmno"), ctm);
        test::typeIntoField(w->control("stno"), stno);
        test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
    }
    // A new return typed as R1 of `ctm` into `stno` with one line of G1 at 100.
    static void typeReturn(OutpbackWindow* w, int qty, const char* stno = "W1", const char* ctm = "C1") {
        typeHeader(w, stno, ctm);
        typeLine(w, 0, 1, "G1", qty, 100);
    }
    // goods and warehouse stock of G1 and the customers' used credit as stored.
    static QString stock() {
        auto& db = rt::database();
        QStringList parts{db.scalar("SELECT quantity FROM st.goods WHERE goodno = 'G1'").toString()};
        for (const QVariantList& r : db.rows("SELECT stno, quantity FROM st.dgoods WHERE goodno = 'G1' ORDER BY stno"))
            parts << r[0].toString() + ":" + r[1].toString();
        for (const QVariantList& r : db.rows("SELECT usecredit FROM st.ctm ORDER BY ctmno")) parts << r[0].toString();
        return parts.join(u'/');
    }
    // amount, tax and total of the stored returns.
    static QString totals() {
        QStringList out;
        for (const QVariantList& r : rt::database().rows("SELECT amount, tax, tamount FROM st.outback ORDER BY tradeno"))
            out << QStringLiteral("%1/%2/%3").arg(r[0].toDouble()).arg(r[1].toDouble()).arg(r[2].toDouble());
        return out.join(u' ');
    }
    // The stored lines: number, goods, quantity, tax, customer.
    static QStringList storedLines() {
        QStringList out;
        for (const QVariantList& r : rt::database().rows(
                 "SELECT line_no, goodno, tradeqty, taxamt, ctmno, tradeno FROM st.obitem ORDER BY tradeno, line_no"))
            out << QStringLiteral("%1 %2 %3 %4 %5 %6")
                       .arg(r[0].toDouble())
                       .arg(r[1].toString(), r[2].toString(), r[3].toString(), r[4].toString(), r[5].toString());
        return out;
    }
    // The change log marks as number, action and stage. Tests that read them first set 1/104 to
    // "1" and create the log with rt::crtzqlog().
    static QStringList marks() { return test::changeLogMarks(); }
};

TEST_F(OutpbackTest, NewReturnPutsStockBackAndNumbersUnnumberedLines) {
    test::setSetting(u'1', 104, "1");
    ASSERT_TRUE(rt::crtzqlog());
    // The single No answers the question after the save whether to go on, which is why the window
    // ends in browse mode and not in another new return.
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    // Replaces the 100 that typeReturn put in, giving a first line of 3 at 11, that is 33.
    test::typeIntoCell(w->itemGrid(), 0, "saleprice", "11");
    // A line still numbered 0 and one repeating number 1 are kept under new numbers; an empty one goes.
    addLine(w, 0, "G1", 3, 11);
    addLine(w, 1, "G2", 2, 17);
    // Has a quantity and a price but no goods. Were it kept, its 500 would show in the totals
    // below.
    addLine(w, 4, "", 5, 100);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    // 33, 33 and 34 at 5% added: a tax of 5, the first line's 2 brought down to 1.
    EXPECT_EQ(totals(), "100/5/105");
    // The line taxes are 1.65, 1.65 and 1.70, each rounded to 2, which makes 6 against a tax of 5
    // on the whole 100. The surplus 1 is taken from the first line so that the lines add up to the
    // header. The repeated number 1 on G2 has become 3.
    EXPECT_EQ(storedLines(), (QStringList{"1 G1 3 1 C1 R1", "2 G1 3 2 C1 R1", "3 G2 2 2 C1 R1"}));
    // Stock back into W1; no customer figure moves.
    EXPECT_EQ(stock(), "16/W1:16/500/0");
    // 5 in stock and 2 returned; the goods of a later line are moved as well as those of the
    // first.
    EXPECT_EQ(rt::database().scalar("SELECT quantity FROM st.dgoods WHERE goodno = 'G2'").toInt(), 7);
    EXPECT_EQ(marks(), (QStringList{"R1|存檔|START", "R1|存檔|COMMIT"}));
}

TEST_F(OutpbackTest, EditMovesTheStoredQuantitiesToTheNewWarehouse) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 5);
    press(w, "savebtn");
    // The starting point of the edit: 10 and the 5 returned, in st.goods and in W1 alike.
    EXPECT_EQ(stock(), "15/W1:15/500/0");
    // 5 becomes 3, returned into W2 (its row appended) for the other customer.
    QTest::mouseClick(w->cmd()->button("editbtn"), Qt::LeftButton);
    test::typeIntoField(w->control("stno"), "W2");
    test::typeIntoField(w->edit("ctmno"), "C2");
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "3");
    press(w, "savebtn");
    // The save takes the stored 5 out of W1 (15 to 10) and puts the new 3 into W2, so G1 as a
    // whole goes 15 - 5 + 3 = 13. Moving just the difference of 2 would leave the old warehouse
    // wrong.
    EXPECT_EQ(stock(), "13/W1:10/W2:3/500/0");
    // The line carries the new customer of the header too, and its tax follows the new quantity: 3
    // at 100 is 300, at 5% 15.
    EXPECT_EQ(storedLines(), QStringList{"1 G1 3 15 C2 R1"});
    // Still the one text from the first save: saving an edit does not ask whether to go on.
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
}

TEST_F(OutpbackTest, DeleteTakesTheStockOutAgainUnlessWrittenOff) {
    test::setSetting(u'1', 104, "1");
    ASSERT_TRUE(rt::crtzqlog());
    // Used up in order: No to going on after the save, No to the first delete, Yes to the second.
    MsgboxAnswerer answers{IdNo, IdNo, IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    press(w, "savebtn");
    press(w, "delbtn");  // declined
    EXPECT_EQ(stock(), "13/W1:13/500/0");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "確定刪除本筆資料");
    // The 3 pieces leave both the goods and the warehouse figure again, back to the seeded 10.
    EXPECT_EQ(stock(), "10/W1:10/500/0");
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.obitem").toInt(), 0);
    // The log opens a deletion before the user has confirmed it, so a declined one leaves a START
    // closed by ABORT, and the confirmed one a START closed by COMMIT.
    EXPECT_EQ(marks(), (QStringList{"R1|存檔|START", "R1|存檔|COMMIT", "R1|刪除|START", "R1|刪除|ABORT", "R1|刪除|START",
                                    "R1|刪除|COMMIT"}));
}

// Three traces of a receipt, each enough alone: a paymark of 2 where a new return has 1, a paid
// amount other than zero, or a row in st.stcashtra that names the return.
TEST_F(OutpbackTest, AWrittenOffReturnIsNotDeletedAndItsEditAsksFirst) {
    struct Case {
        const char* name;
        const char* settle;  // what a receipt wrote meanwhile
    };
    const Case cases[] = {
        {"Marked", "UPDATE st.outback SET paymark = 2"},
        {"Paid", "UPDATE st.outback SET moneypay = 50"},
        {"Named", "INSERT INTO st.stcashtra (cashino, tradeno) VALUES ('K1', 'R1')"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgboxAnswerer answers{IdNo};
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeReturn(w, 3);
        press(w, "savebtn");
        // Written through the peer while the window already holds the return. The rows in the
        // window know nothing of it, so the delete must look at the database again.
        peer().exec(c.settle);
        press(w, "delbtn");
        EXPECT_EQ(answers.texts().last(), "此銷退單已沖帳,不可刪除");
        EXPECT_EQ(stock(), "13/W1:13/500/0");
        // An edit of its amounts is saved only on Yes.
        QTest::mouseClick(w->cmd()->button("editbtn"), Qt::LeftButton);
        // Brings the amount from 300 to 100; a change of the amounts is what makes the save ask.
        test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "1");
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(answers.texts().last(), "此銷退單已沖帳,是否修改金額?");
        // After No the window stays in edit mode with the typed quantity, so the next press of the
        // save button can ask again and go through on Yes.
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        answers.queue(IdYes);
        press(w, "savebtn");
        // The stored 3 goes out and the new 1 comes in: 13 - 3 + 1 = 11.
        EXPECT_EQ(stock(), "11/W1:11/500/0");
        closeWindow(w);
        // The next case types R1 again and expects to start from 10, so the return, its lines, the
        // receipt row and both stock figures are put back.
        for (const char* t : {"outback", "obitem", "stcashtra"}) rt::database().exec(QStringLiteral("DELETE FROM st.%1").arg(t));
        rt::database().exec("UPDATE st.goods SET quantity = 10 WHERE goodno = 'G1'");
        rt::database().exec("UPDATE st.dgoods SET quantity = 10 WHERE goodno = 'G1'");
    }
}

TEST_F(OutpbackTest, AFailedWriteMovesNothingAndKeepsTheEntries) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    // The helper gets the table whose write is to fail, a probe, and the probe's value after the
    // failure and after the repeated save. The stock stays at 10 first and then reaches 13 with
    // the entries typed once.
    test::failedWriteThenSaved(w, answers, "outback", [] { return stock(); }, "10/W1:10/500/0", "13/W1:13/500/0");
}

TEST_F(OutpbackTest, ABlankNumberIsRefusedAndAnEmptyReturnSavesNoStock) {
    // OK closes the refusal of the blank number, and No declines going on after the second save.
    MsgboxAnswerer answers{IdOk, IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    EXPECT_EQ(w->header().number("paymark"), Decimal(1));
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"銷退單號無法為空白,故不可存檔"});
    // The refusal leaves the new return open, so a number can be typed and the same entry saved.
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    test::typeIntoField(w->edit("tradeno"), "R9");
    press(w, "savebtn");
    // One row of zeros, not an empty string: the return is stored although it has no goods line.
    EXPECT_EQ(totals(), "0/0/0");
    EXPECT_EQ(stock(), "10/W1:10/500/0");
}

// How the number is formed under each value of 5/130 for 31 May 2024: "0" is the prefix B and a
// count, "2" the full date and a count, "3" the prefix, year and month and a count, "4" the date
// without its first digit and a count. The table is empty at the start of each case, so the count
// is 1.
TEST_F(OutpbackTest, DatedNumbersArePreviewedOnTheDateAndTakenAtSave) {
    struct Case {
        const char* mode;
        const char* number;
    };
    const Case cases[] = {{"0", "B00001"}, {"2", "2024053101"}, {"3", "B24050001"}, {"4", "0240531001"}};
    test::setSetting(u'5', 131, "B");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        test::setSetting(u'5', 130, QString::fromLatin1(c.mode));
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        // The number is given by the program here, so the key field is locked while the return is
        // new; it opens again after the save.
        EXPECT_FALSE(w->key()->isEnabled());
        // Under "0" the number holds no date, so the steps that retype or empty the date do not
        // concern it.
        if (QLatin1String(c.mode) != QLatin1String("0")) {
            EXPECT_EQ(w->header().value("tradedate").toDate(), rt::state()._xtoday);
            // The preview made for today must be replaced when the date changes, or the return
            // would carry a number of another day.
            test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 5, 31)));
            EXPECT_EQ(w->header().text("tradeno").trimmed(), c.number);
            // An empty date warns: Cancel goes on, and the save refuses it.
            answers.queue(IdCancel);
            test::typeIntoField(w->edit("tradedate"), "");
            EXPECT_EQ(answers.texts(), QStringList{"退貨日期未輸入"});
            // Going on with Cancel lets the user leave the field but does not settle the matter:
            // the save gives the same warning again, stays in new mode and stores no row.
            press(w, "savebtn");
            EXPECT_EQ(answers.texts().last(), "退貨日期未輸入");
            EXPECT_EQ(w->pcondflag(), fw::ModeNew);
            EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.outback").toInt(), 0);
            // Typing the date back must also bring the same number back; the refused save has not
            // used one up.
            test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 5, 31)));
        }
        EXPECT_EQ(w->header().text("tradeno").trimmed(), c.number);
        answers.queue(IdNo);
        press(w, "savebtn");
        // The number taken at the save equals the preview since no other return was stored in
        // between.
        EXPECT_EQ(rt::database().scalar("SELECT tradeno FROM st.outback").toString(), c.number);
        EXPECT_TRUE(w->key()->isEnabled());
        closeWindow(w);
        // Without this the next case would find a return on file and could count on from it.
        rt::database().exec("DELETE FROM st.outback");
    }
}

TEST_F(OutpbackTest, TheCustomerFillsOnlyBlankAddressAndMonth) {
    struct Case {
        const char* name;
        const char* setting;  // 5/125
        const char* month;    // already there
        const char* expected;
    };
    // C1 closes on the 25th; the return is dated 26 March.
    const Case cases[] = {{"ClosingDay", "1", "", "2404"}, {"MonthOfTheDate", "0", "", "2403"}, {"Kept", "1", "2312", "2312"}};
    // The 26th lies after C1's closing day, so with 5/125 "1" the March return is accounted in
    // April, 2404; with "0" the month of the date counts, 2403. A month already typed, 2312, stays
    // under either.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 125, QString::fromLatin1(c.setting));
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        db::Cursor& h = w->header();
        // The date and the month have to be in place before the customer, because entering the
        // customer code is what works the month out and checks whether it is blank.
        test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 26)));
        test::typeIntoField(w->edit("monthsec"), QString::fromLatin1(c.month));
        test::typeIntoField(w->edit("ctmno"), "C1");
        EXPECT_EQ(h.text("monthsec").trimmed(), c.expected);
        EXPECT_EQ(h.text("addresss"), "台北市");
        EXPECT_EQ(w->edit("ctmname")->text(), "甲公司");
        // No salesperson or payment text, unlike the slip.
        EXPECT_EQ(h.text("salesno"), "");
        press(w, "abortbtn");
        closeWindow(w);
    }
    // Not on file under 5/122 "0": refused.
    test::setSetting(u'5', 122, "0");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    test::typeIntoField(w->edit("ctmno"), "X9");
    EXPECT_EQ(answers.texts(), QStringList{"資料不存在,請重新輸入"});
    // A refused customer must leave nothing behind, so the account month is still blank.
    EXPECT_EQ(w->header().text("monthsec").trimmed(), "");
}

TEST_F(OutpbackTest, GoodsCodesTakeTheReturnPriceRuleAndTheirDefaults) {
    auto& db = rt::database();
    // C1 bought G1 twice, lastly at 92. The sale at 60 is later still but belongs to C2, so a
    // search that ignored the customer would give 60 instead.
    db.exec("INSERT INTO st.opitem (tradeno, line_no, goodno, ctmno, tradedate, saleprice) VALUES "
            "('S1', 1, 'G1', 'C1', '2024-01-02', 95), ('S2', 1, 'G1', 'C1', '2024-02-02', 92), "
            "('S3', 1, 'G1', 'C2', '2024-03-02', 60)");
    struct Case {
        const char* name;
        const char* rule;  // 5/120
        const char* ctm;
        const char* goods;  // as typed
        const char* price;  // the line's price afterwards
    };
    // G1 lists at 100 and has 80 as listprice2; G2 lists at 20 and has none. Where a rule finds no
    // price of its own, the list price of 20 steps in; a value that is no rule, "9", leaves the
    // price at 0.
    const Case cases[] = {
        {"ListPrice", "0", "C1", "G1", "100"},
        {"LatestSale", "1", "C1", "G1", "92"},
        {"NeverBought", "1", "C1", "G2", "20"},
        {"DealerLevel", "2", "C1", "G1", "80"},
        {"LevelWithoutPrice", "2", "C1", "G2", "20"},
        {"NoRule", "9", "C1", "G1", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 120, QString::fromLatin1(c.rule));
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeHeader(w, "W1", c.ctm);
        fw::Xbrowse* x = w->itemGrid();
        // With a quantity of 1 the amount of the return equals the price, so the check on the
        // header also shows that the price found by the rule was totalled.
        test::typeIntoCell(x, 0, "tradeqty", "1");
        test::typeIntoCell(x, 0, "goodno", c.goods);
        EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(QString::fromLatin1(c.price)));
        EXPECT_EQ(w->header().number("amount"), Decimal::fromString(QString::fromLatin1(c.price)));
        EXPECT_TRUE(answers.texts().isEmpty());
        press(w, "abortbtn");
        closeWindow(w);
    }
    test::setSetting(u'5', 102, "1");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeHeader(w);
    // G1 costs 90, and with 5/102 "1" that is divided by the rate: 90 / 4 = 22.5.
    test::typeIntoField(w->edit("exrate"), "4");
    fw::Xbrowse* x = w->itemGrid();
    // Typed before the goods code on purpose. The rule is still "9" from the last case and would
    // give 0, so the 100 found afterwards can be none but the typed price.
    test::typeIntoCell(x, 0, "saleprice", "100");
    test::typeIntoCell(x, 0, "goodno", "G1");
    db::Cursor& l = w->lines();
    // The cost at the rate, the unit; a price already there stays.
    EXPECT_EQ(l.number("cost"), Decimal::fromString(u"22.5"));
    EXPECT_EQ(l.text("unit"), "PCS");
    EXPECT_EQ(l.number("saleprice"), Decimal(100));
    // An unknown code is refused in its cell, once.
    test::typeIntoCell(x, 0, "goodno", "G9");
    EXPECT_EQ(answers.texts(), QStringList{"資料不存在,請重新輸入"});
    // The refused cell keeps its editor open with the wrong code in it; Escape leaves it, so that
    // the next typing starts afresh.
    ASSERT_TRUE(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // A bar code under 5/105 "1" names its goods; a text neither bar code nor code is refused.
    test::setSetting(u'5', 105, "1");
    test::typeIntoCell(x, 0, "goodno", "471");
    EXPECT_EQ(l.text("goodno"), "G1");
    test::typeIntoCell(x, 0, "goodno", "G9");
    // The second text is not the first one repeated: the comma stands in another place, which
    // tells the refusal of the bar code search from that of the plain code.
    EXPECT_EQ(answers.texts(), (QStringList{"資料不存在,請重新輸入", "資料不存,在請重新輸入"}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Entering a price cell that holds 0 gives the list price.
    test::typeIntoCell(x, 0, "goodno", "G2");
    test::typeIntoCell(x, 0, "saleprice", "0");
    // The price is filled on entering its cell, so the test has to leave the cell that was just
    // typed in and come back.
    test::clickCell(x, 0, "tradeqty");
    test::clickCell(x, 0, "saleprice");
    EXPECT_EQ(l.number("saleprice"), Decimal(20));
}

TEST_F(OutpbackTest, EnteringCellsNumbersAndPricesTheLineAndLeavingThemTotals) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    addLine(w, 0, "G2", 2, 0);
    fw::Xbrowse* x = w->itemGrid();
    test::clickCell(x, 1, "line_no");
    EXPECT_EQ(w->lines().number("line_no"), Decimal(2));
    // F5 there goes to the account month.
    ASSERT_EQ(QApplication::focusWidget(), x->grid1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(w->edit("monthsec")->hasFocus());
    test::clickCell(x, 1, "saleprice");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(20));
    // Moving off the second line brings it into the totals: 3 at 100 and 2 at 20 make 340, and 17
    // of tax gives 357.
    test::clickCell(x, 0, "saleprice");
    EXPECT_EQ(w->header().number("amount"), Decimal(340));
    EXPECT_EQ(w->header().number("tamount"), Decimal(357));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(OutpbackTest, TheBatchButtonAppendsTheTickedGoods) {
    // Declared before the picker because the lambda holds it by reference and runs when the button
    // is pressed; by then openWindow has set it.
    OutpbackWindow* w = nullptr;
    // The picker ticks G2 with 2 in the work table it is handed.
    fakes.add("opgoodaddo", {}, [&] {
        // The request carries the name of the work table, and the rows are added to that table in
        // the window's own session.
        db::Cursor& work = w->session().at(fakes.request<shipments::GoodsPickerRequest>("opgoodaddo").work);
        work.append();
        for (const auto& [f, v] : {std::pair{"chktype", QVariant(1)}, {"goodno", "G2"}, {"tradeqty", 2}, {"listprice", 20},
                                   {"unit", "BOX"}})
            work.setValue(f, v);
    });
    MsgboxAnswerer answers;
    w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    press(w, "fillbtn");
    ASSERT_EQ(w->lines().rowsInOrder(), 2);
    // Rows count from 0, so this is the appended line behind the typed G1.
    w->lines().gotoRow(1);
    EXPECT_EQ(w->lines().text("goodno"), "G2");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(20));
    // The 300 typed before and the 40 of the ticked goods: the batch is totalled without a cell
    // being entered.
    EXPECT_EQ(w->header().number("amount"), Decimal(340));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(OutpbackTest, CellDialogsAndTaxTools) {
    test::setSetting(u'5', 142, "1");
    // The canned replies are texts with fields at fixed places, so their blanks matter. Of the
    // first, 12.000 ends up as the quantity and 6.0000 as pquan1; the second gives a tax rate of
    // 10.
    fakes.add("getobqty", "Y       12.000        1.000        2.000        0.000    6.0000    3.0000");
    fakes.add("getobtax", "Y   10.00");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeReturn(w, 3);
    db::Cursor& l = w->lines();
    fw::Xbrowse* x = w->itemGrid();
    test::rightClick(x, 0, x->shownColumnOf("tradeqty"));
    // The request is a fixed-width text as well: the goods code fills the first 20 characters, and
    // the last character is "1" while the line may be changed and "2" when it is just shown.
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getobqty").text.left(20).trimmed(), "G1");
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getobqty").text.right(1), "1");
    EXPECT_EQ(l.number("tradeqty"), Decimal(12));
    EXPECT_EQ(l.number("pquan1"), Decimal(6));
    EXPECT_EQ(w->header().number("amount"), Decimal(1200));
    // The tax box holds the tax the first line gave (300 at 5%): typed tax stays.
    EXPECT_EQ(w->header().number("tax"), Decimal(15));
    {
        // The event is sent straight to the box, since its right click is what calls the tax
        // dialog. The 10% in the reply turn the amount of 1200 into a tax of 120.
        QLineEdit* tax = w->edit("tax");
        QContextMenuEvent e(QContextMenuEvent::Mouse, tax->rect().center(), tax->mapToGlobal(tax->rect().center()));
        QApplication::sendEvent(tax, &e);
    }
    EXPECT_EQ(w->header().number("tax"), Decimal(120));
    EXPECT_EQ(w->header().number("tamount"), Decimal(1320));
    // Tax-included prices: 1260 at 5% is 1200 and 60.
    test::typeIntoCell(x, 0, "saleprice", "105");
    // The button takes the tax out of the typed prices: 12 at 105 is 1260, divided by 1.05 is
    // 1200, so the price falls to 100 and the total stays what was typed.
    QTest::mouseClick(w->button("untaxbtn"), Qt::LeftButton);
    EXPECT_EQ(l.number("saleprice"), Decimal(100));
    EXPECT_EQ(w->header().number("amount"), Decimal(1200));
    EXPECT_EQ(w->header().number("tax"), Decimal(60));
    EXPECT_EQ(w->header().number("tamount"), Decimal(1260));
    EXPECT_TRUE(answers.texts().isEmpty());
    // Saved, the calculator only shows the line.
    test::typeIntoCell(x, 0, "tradeqty", "5");
    answers.queue(IdNo);
    press(w, "savebtn");
    test::rightClick(x, 0, x->shownColumnOf("tradeqty"));
    // The fake would again answer with 12, so the 5 shows that the reply is left aside once the
    // return is stored.
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(5));
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getobqty").text.right(1), "2");
}

TEST_F(OutpbackTest, QueryBrowseAndPrintGoByTheReturnNumber) {
    auto& db = rt::database();
    // R3 names a customer who is not on file: it must still be listed, with an empty name.
    db.exec("INSERT INTO st.outback (tradeno, ctmno, tradedate) VALUES ('R1', 'C1', '2024-03-01'), "
            "('R2', 'C1', '2024-03-01'), ('R3', 'C9', '2024-03-01')");
    test::HandOver h;
    OutpbackWindow* w = nullptr;
    test::fakeHandOver(fakes, h, w, "outpbacksfmt", "lookoutbbrs", "poutpback", "ctmname");
    w = openWindow();
    ASSERT_TRUE(w);
    test::queryThenBrowse(w, h);
    EXPECT_EQ(h.browsed, (QStringList{"R1/甲公司", "R2/甲公司", "R3/"}));
    press(w, "prnbtn");
    // The number printed is that of the return the window stands on after the browse, not the
    // first or last one listed.
    EXPECT_EQ(h.printed, "R2");
}

// Typing into every shown column of a new return's first line: a cell takes
// the typing where the return's grid lets the user edit, the cost column
// shown (5/118 "1") or not.
TEST_F(OutpbackTest, EveryColumnTakesTypingWhereTheGridLetsTheUserEdit) {
    struct Case {
        const char *name, *costs;  // 5/118
        const char* flags;  // 項次 貨品代號 貨品名稱 單位 退貨數量 單價 總價 [單位成本]
    };
    // One digit for each shown column from the left, 1 where typing is taken. Number, goods,
    // quantity and price can be typed; name, unit and total cannot. The cost column adds an eighth
    // digit, also a 1.
    const Case cases[] = {{"Plain", "0", "1100110"}, {"Costs", "1", "11001101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 118, QString::fromLatin1(c.costs));
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeHeader(w);
        fw::Xbrowse* x = w->itemGrid();
        ASSERT_TRUE(test::reachLine(x, 0));
        // The goods column gets a real code, because an unknown one would be refused with a
        // message and the check for no messages would fail.
        EXPECT_EQ(test::typeIntoEveryColumn(x, {{"goodno", "G1"}}), c.flags);
        EXPECT_TRUE(answers.texts().isEmpty());
        press(w, "abortbtn");
        closeWindow(w);
    }
}

// Adds two sales slips of C1 and a fake slip picker to the fixture above. A test has to set window
// before pressing the copy button, as both the picker and shownLines read through it.
class OutpbackCopyTest : public OutpbackTest {
public:
    void SetUp() override {
        OutpbackTest::SetUp();
        if (HasFatalFailure()) return;
        auto& db = rt::database();
        // S1 differs from a fresh return in currency, rate, tax mark, address and warehouse, so
        // any of these taken over into the return's header can be seen.
        db.exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, addresss, curtype, exrate, tamount, taxmark, stno) VALUES "
                "('S1', '2024-02-01', 'C1', '台中市', 'USD', 30, 300, 2, 'W2'), "
                "('S2', '2024-01-01', 'C1', '', 'NTD', 1, 50, 1, '')");
        db.exec("INSERT INTO st.opitem (tradeno, line_no, goodno, ctmno, tradeqty, saleprice, cost, rem, discrate) VALUES "
                "('S1', 2, 'G2', 'C1', 4, 0, 10, 'b', 0), ('S1', 1, 'G1', 'C1', 2, 95, 90, 'a', 85)");
        // Notes the slips offered on each call, then answers with whatever the test has put in
        // picked. The captured members are read at the time of the call, so one registration
        // serves several copies.
        fakes.answering("lookoutp1", [this] {
            listed.clear();
            db::Cursor& c = window->session().at(rt::state().cTfile);  // the rows the window hands
            for (int i = 0; i < c.rowsInOrder(); ++i) listed << test::line(c, i, "tradeno");
            return picked;
        });
    }
    // Lines as they stand in the window: number, goods, quantity, price, remark.
    QStringList shownLines() {
        QStringList out;
        db::Cursor& l = window->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i)
            out << test::line(l, i, "line_no") + " " + test::line(l, i, "goodno") + " " + test::line(l, i, "tradeqty") + " " +
                       test::line(l, i, "saleprice") + " " + test::line(l, i, "rem");
        return out;
    }
    OutpbackWindow* window = nullptr;
    // The slip number padded to ten characters; ten blanks stand for leaving the picker without a
    // choice.
    QString picked;
    // Stays empty if the picker was never opened, which a test uses to show that a copy ended
    // before it.
    QStringList listed;
};

TEST_F(OutpbackCopyTest, TheCustomersSlipIsPickedAndItsLinesReplaceTheReturns) {
    test::setSetting(u'5', 120, "2");
    // The question whether to delete the present lines is answered No at the first copy and Yes at
    // the second.
    MsgboxAnswerer answers{IdNo, IdYes};
    window = openWindow();
    ASSERT_TRUE(window);
    typeReturn(window, 7);
    // A blank first line does not hide the typed line below it.
    test::clearCell(window->itemGrid(), 0, "goodno");
    addLine(window, 2, "G2", 1, 1);
    picked = "S1        ";
    test::click(window, "copybtn");
    // S2 of January comes before S1 of February, so the list does not go by rising slip number.
    EXPECT_EQ(listed, (QStringList{"S2", "S1"}));
    EXPECT_EQ(answers.texts(), QStringList{"目前退貨明細中有資料,是否刪除"});
    // No keeps the two typed lines, yet the picked slip already stands in the header.
    EXPECT_EQ(window->header().text("otradeno"), "S1");
    EXPECT_EQ(window->lines().rowsInOrder(), 2);
    test::click(window, "copybtn");
    // The slip's lines in their order, numbered anew; a line without a price takes the dealer price.
    EXPECT_EQ(shownLines(), (QStringList{"1 G1 2 95 a", "2 G2 4 20 b"}));
    // 2 at 95 and 4 at 20 make 270. The 20 is G2's list price, since the dealer rule finds no
    // listprice2 for it.
    EXPECT_EQ(window->header().number("amount"), Decimal(270));
    EXPECT_EQ(window->lines().number("discrate"), Decimal(85));
    // The return's header stays its own.
    EXPECT_NE(window->header().text("curtype"), "USD");
    // The slip has 2. With a customer already typed, the copy brings the lines but not the slip's
    // own header terms.
    EXPECT_EQ(window->header().number("taxmark"), Decimal(1));
    // Quit changes nothing.
    picked = "          ";
    test::click(window, "copybtn");
    EXPECT_EQ(window->header().text("otradeno"), "S1");
    EXPECT_EQ(window->lines().rowsInOrder(), 2);
    press(window, "abortbtn");
}

TEST_F(OutpbackCopyTest, ATypedSlipBringsItsCustomerAndLines) {
    rt::database().exec("INSERT INTO st.outp (tradeno, tradedate, ctmno) VALUES ('S9', '2024-01-01', 'C9')");
    MsgboxAnswerer answers;
    window = openWindow();
    ASSERT_TRUE(window);
    press(window, "newbtn");
    db::Cursor& h = window->header();
    // A customer without slips, and a slip no longer on file: deleted at
    // another workstation after it was typed.
    test::typeIntoField(window->edit("ctmno"), "C2");
    // With a customer in the header the copy looks for that customer's slips; C2 has none, so it
    // ends with a message and the picker does not open.
    test::click(window, "copybtn");
    // The customer emptied, and the month its code filled.
    test::typeIntoField(window->edit("ctmno"), "");
    test::typeIntoField(window->edit("monthsec"), "");
    test::typeIntoField(window->edit("otradeno"), "S9");
    peer().exec("DELETE FROM st.outp WHERE tradeno = 'S9'");
    // With the customer blank the copy goes by the typed slip number instead, and it has to find
    // out at this moment that the slip is gone.
    test::click(window, "copybtn");
    EXPECT_EQ(answers.texts(), (QStringList{"銷貨單資料中,並無此客戶的資料", "無資料"}));
    EXPECT_TRUE(listed.isEmpty());
    test::typeIntoField(window->edit("otradeno"), "S1");
    test::typeIntoField(window->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
    test::click(window, "copybtn");
    // With no customer of its own the return takes customer, address, currency and rate from S1,
    // unlike the copy for a customer already typed.
    EXPECT_EQ(h.text("ctmno"), "C1");
    EXPECT_EQ(h.text("addresss"), "台中市");
    EXPECT_EQ(h.text("curtype"), "USD");
    EXPECT_EQ(h.number("exrate"), Decimal(30));
    // The 1st of March is not past C1's closing day, so the account month stays March.
    EXPECT_EQ(h.text("monthsec").trimmed(), "2403");
    // The address kept is the slip's; the two addresses on file for C1 are offered in the tool
    // tip.
    EXPECT_EQ(window->edit("addresss")->toolTip(), "#1台北市#2新竹市#3");
    EXPECT_EQ(shownLines(), (QStringList{"1 G1 2 95 a", "2 G2 4 20 b"}));
    EXPECT_EQ(answers.texts().size(), 2);
    // Saved, the lines come back into W1 as the return's own.
    test::typeIntoField(window->edit("tradeno"), "R1");
    // The slip went out of W2, but the goods come back into the warehouse typed on the return.
    test::typeIntoField(window->control("stno"), "W1");
    answers.queue(IdNo);
    press(window, "savebtn");
    // 5% of 270 is 13.5, rounded up to 14. The lines give 9.5, rounded to 10, and 4, so here they
    // add up to 14 with no correction.
    EXPECT_EQ(totals(), "270/14/284");
    EXPECT_EQ(storedLines(), (QStringList{"1 G1 2 10 C1 R1", "2 G2 4 4 C1 R1"}));
    // Just the 2 pieces of G1 from the copied line are added to 10; the credit of C1 stays at 500.
    EXPECT_EQ(stock(), "12/W1:12/500/0");
}

}  // namespace
}  // namespace zq
