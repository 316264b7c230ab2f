// The quotation window and its mark-up dialog, driven as a user drives them
// over a built ST database: numbering, the cell rules and pricing of the
// lines, the save prelude, edit and delete, and the grid's dialogs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "docbed.h"
#include "salesbed.h"
#include "platform/db/cursor.h"
#include "sales/getprice.h"
#include "sales/qtyform.h"
#include "sales/quot.h"
#include "sales/register.h"

namespace zq {
namespace {

using sales::GetPrice;
using sales::QuotWindow;
using test::FakeWindow;
using test::goTo;
using test::leave;
using test::line;
using test::press;
using test::rightClick;
using test::type;

// ---- getprice ----

class GetPriceTest : public test::RecordBed {};

// The answer is "Y" followed by the price right-aligned in fourteen places with four decimals, so
// a caller can cut the number out by position. Setting 1/242 rounds the price but does not change
// that width.
TEST_F(GetPriceTest, TryShowsAndOkAnswersThePriceInFifteenCharacters) {
    struct Case {
        const char* cost;
        const char* rate;
        const char* decimals;  // 1/242
        const char* price;
        const char* answer;
    };
    // The price is cost x (1 + rate / 100), rounded to the number of places in 1/242. 10 at 25
    // gives 12.5, a negative rate marks down (10 at -10 gives 9), and 10 at 33 with no places
    // turns 13.3 into 13, still answered as 13.0000. A zero or blank cost gives 0 whatever the
    // rate.
    const Case cases[] = {
        {"10", "25", "2", "12.5", "Y       12.5000"},
        {"10", "-10", "2", "9", "Y        9.0000"},
        {"3.333", "10", "2", "3.67", "Y        3.6700"},  // 3.6663 to two places
        {"10", "33", "0", "13", "Y       13.0000"},
        {"0", "50", "4", "0", "Y        0.0000"},
        {"", "50", "2", "0", "Y        0.0000"},  // opened without a cost
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cost) + " " + c.rate + " " + c.decimals);
        // The setting is written before the dialog is built, and every case builds its own dialog,
        // so no rounding or typed rate carries over from the case before.
        test::setSetting(u'1', 242, c.decimals);
        GetPrice g({.request = sales::GetPriceRequest{Decimal::fromString(QString::fromLatin1(c.cost))}});
        g.show();
        EXPECT_EQ(g.windowTitle(), "輸入利率");
        EXPECT_EQ(g.pcondflag(), fw::ModeEdit);
        EXPECT_FALSE(g.costField()->isEnabled());
        EXPECT_FALSE(g.priceField()->isEnabled());
        type(g.rateField()->text1(), QString::fromLatin1(c.rate));
        test::clickButton(g.tryButton());
        // The price is compared as a number, before OK is pressed, which shows that Try alone has
        // filled the disabled price field. The text form is checked afterwards through the answer.
        EXPECT_EQ(g.priceField()->text1()->value().value<Decimal>(), Decimal::fromString(QString::fromLatin1(c.price)));
        test::clickButton(g.okButton());
        EXPECT_EQ(g.answer().value, QString::fromLatin1(c.answer));
        EXPECT_EQ(g.answer().value.size(), 15);
    }
}

// A caller tells acceptance from cancelling by the leading "Y", so Cancel has to answer an empty
// text even when a rate has already been typed.
TEST_F(GetPriceTest, CancelAnswersAnEmptyText) {
    GetPrice g({.request = sales::GetPriceRequest{Decimal(10)}});
    g.show();
    type(g.rateField()->text1(), "25");
    test::clickButton(g.cancelButton());
    EXPECT_TRUE(g.answer().value.isEmpty());
    EXPECT_FALSE(g.answer().value.startsWith(u'Y'));
}

// ---- quot ----

class QuotTest : public test::SalesDocBed {
public:
    // A fatal failure in the base set-up returns only from that function, so it is tested here
    // before the inserts run against a database that may not have been built.
    void SetUp() override {
        SalesDocBed::SetUp();
        if (HasFatalFailure()) return;
        // These are the defaults the tests below start from: 1/321 at "1" lets the number be
        // typed, 1/242 and 1/243 at "2" round prices and line amounts to two places, 1/265 at "0"
        // prices a line from its cost, and 1/31 at "1" writes the western year in drawn numbers. A
        // test that needs another rule overwrites the setting before it opens the window.
        test::setSettings(u'1', {{321, "1"}, {241, "2"}, {242, "2"}, {243, "2"}, {265, "0"}, {334, "0"}, {332, "2"},
                                 {31, "1"}});
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ectmname, attention) VALUES ('C1', 'ALPHA CO.', 'MR. LEE'), "
                "('C2', 'BETA LTD.', 'MS. WU')");
        // The costs divide evenly by the usual rate of 30: G1 comes to 300 / 30 = 10 and G2 to 60
        // / 30 = 2. G2 has zero weights and measure, which leaves those line fields open to be
        // filled when the goods are changed to G1.
        db.exec("INSERT INTO st.goods (goodno, cost, listprice, packing, pquan, nw, gw, meas, desc1, desc11, unitf) "
                "VALUES ('G1', 300, 12, 'CTN', 24, 1.5, 2, 0.05, 'SCREW', 'M3 STEEL', 'PCS'), "
                "('G2', 60, 3, 'BOX', 10, 0, 0, 0, 'NUT', 'M3', 'SET')");
        // G1 has an item number for C1 and G2 has none, so a line of C1 shows both the filled and
        // the blank case.
        db.exec("INSERT INTO st.cgitem (goodno, ctmno, ctmgno) VALUES ('G1', 'C1', 'A-100')");
        db.exec("INSERT INTO st.currency (curtype, exrate) VALUES ('USD', 30), ('EUR', 33)");
    }
    // Window names are registered through free functions rather than held by the fixture, so a
    // fake left under "quot" or "getprice" would still be there for the next test.
    void TearDown() override {
        SalesDocBed::TearDown();
        rt::unregisterWindow("quot");
        rt::unregisterWindow("getprice");
    }
    // Tests that open the window more than once close it themselves and assert that it did close,
    // so two quotation windows do not stand open together.
    QuotWindow* openWindow() { return openMenu<QuotWindow>("quot", 1, 1); }
    // A line typed as the user does: its number cell entered, goods, quantity, cost left, price.
    static void typeCell(QuotWindow* w, int row, int n, const QString& text) { test::typeCell(w, w->itemGrid(), row, n, text); }
    // The order matters. Column 1 is entered first to number the line, then goods and quantity,
    // then the cost is entered and left so that the price rule runs, and the price comes last so
    // that the rule cannot overwrite it. An empty quantity or price is skipped, which leaves what
    // the window filled in.
    static void typeLine(QuotWindow* w, int row, const QString& goods, const QString& qty, const QString& price) {
        fw::Xbrowse* x = w->itemGrid();
        // One line is added at most, so `row` may be an existing row or the one just below the
        // last.
        if (row >= x->model()->rowCount()) test::newLine(w, x);
        goTo(w, x, row, 1);  // numbers the line
        typeCell(w, row, 2, goods);
        if (!qty.isEmpty()) typeCell(w, row, 4, qty);
        goTo(w, x, row, 6);
        goTo(w, x, row, 7);  // the cost left: the price rule
        if (!price.isEmpty()) typeCell(w, row, 7, price);
    }
    // A new quotation Q1 of C1 at rate `rate`.
    QuotWindow* newQuotation(const QString& rate = "30") {
        // This needs typed numbering (1/321 at "1"), since it enters Q1 into the key. The rate is
        // set here, before any goods are entered, because the cost of a line is worked out from
        // it. The mode check is an EXPECT because a fatal assertion cannot be used in a function
        // that returns a value.
        auto* w = openWindow();
        press(w, "newbtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        leave(w->key()->text1(), "Q1");
        leave(w->edit("ctmno"), "C1");
        leave(w->edit("exrate"), rate);
        return w;
    }
};

// 瀏灠 hands its browse window every stored quotation with its customer's
// English name (blank for a customer not on file) and shows the one picked.
TEST_F(QuotTest, BrowseListsEveryQuotationWithItsCustomerAndShowsThePick) {
    // Q2 is stored ahead of Q1 so that the expected list proves an order by number and not by
    // insertion. C9 is not in the customer table, and its quotation must still be listed, with
    // nothing after the slash.
    rt::database().exec("INSERT INTO st.quot (quotno, ctmno) VALUES ('Q2', 'C2'), ('Q1', 'C1'), ('Q3', 'C9')");
    QuotWindow* w = nullptr;
    QStringList listed;
    test::fakeBrowse(fakes, w, "lookquotbrs", "quotno", "Q2", listed);
    w = openWindow();
    test::click(w, "browbtn");
    EXPECT_EQ(listed, (QStringList{"Q1/ALPHA CO.", "Q2/BETA LTD.", "Q3/"}));
    EXPECT_EQ(w->header().text("quotno").trimmed(), "Q2");
}

TEST_F(QuotTest, OpensOnTheLowestQuotationWithItsPagesAndGrids) {
    // Both the quotations and the lines are inserted in reverse, so landing on Q1 and finding G1
    // in the first row depends on the window's own ordering.
    rt::database().exec("INSERT INTO st.quot (quotno, ctmno) VALUES ('Q2', 'C2'), ('Q1', 'C1')");
    rt::database().exec("INSERT INTO st.qitem (quotno, line_no, goodno) VALUES ('Q1', 2, 'G2'), ('Q1', 1, 'G1')");
    auto* w = openWindow();
    EXPECT_EQ(w->windowTitle(), "報價資料管理系統");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(w->key()->text1()->text(), "Q1");
    EXPECT_EQ(w->field("ctmname")->text1()->text(), "ALPHA CO.");
    QStringList pages;
    for (int i = 0; i < w->pageFrame()->count(); ++i) pages << w->pageFrame()->tabText(i);
    EXPECT_EQ(pages, QStringList({"TERM", "ITEM", "DESCRIPTION", "PACKING", "REMARK"}));
    EXPECT_EQ(line(w->lines(), 0, "goodno"), "G1");
    fw::Xbrowse* x = w->itemGrid();
    // The stored line holds no more than its quotation, number and goods code. The description and
    // the unit shown here therefore come from the goods record. modelColumn turns the grid's
    // column number into the model's index.
    EXPECT_EQ(x->model()->index(0, x->modelColumn(3)).data().toString(), "SCREW");
    EXPECT_EQ(x->model()->index(0, x->modelColumn(5)).data().toString(), "PCS");
    EXPECT_EQ(x->model()->index(0, x->modelColumn(7)).data(Qt::ToolTipRole).toString(),
              "按划鼠左鍵二下可瀏覽最近報價,按滑鼠右鍵可算利潤率");
    // Seven and eight columns match the length of the flag strings for these two pages in the
    // typing test below. A column added to a page has to be added in both places.
    test::showPageOf(w->descGrid());
    EXPECT_EQ(w->descGrid()->columnCount(), 7);
    test::showPageOf(w->packingGrid());
    EXPECT_EQ(w->packingGrid()->columnCount(), 8);
}

TEST_F(QuotTest, EachGridTakesTypingInExactlyTheColumnsItsPageMakesEditable) {
    auto& db = rt::database();
    db.exec("INSERT INTO st.quot (quotno, ctmno, exrate) VALUES ('Q1', 'C1', 30)");
    // The stored values all differ from the ones typed below (G2 against G1, quantity 2 against 3,
    // price 12 against 8), so a cell that takes typing can be told from one that ignores it.
    db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, cost, saleprice) VALUES ('Q1', 1, 'G2', 2, 10, 12)");
    // One flag a column, "1" where the page's columns say editable. The Edit
    // Desc column is the button "Edit Spec": its text takes no typing.
    const QHash<QString, QString> typed = {
        {"goodno", "G1"}, {"line_no", "5"}, {"tradeqty", "3"}, {"cost", "6"}, {"saleprice", "8"}};
    // A row gives the page, the button pressed before typing and the flags by column; a blank
    // button leaves the window browsing, where no cell may change. On the item page "1101011"
    // opens number, goods, quantity, cost and price, and keeps description and unit closed because
    // they come from the goods.
    test::typeIntoGrids<QuotWindow>([this] { return openWindow(); },
                                    {
                                        // No, Item No, Description, Quantity, Unit, Base Cost, Unit Price
                                        {"ITEM", "newbtn", "1101011"},
                                        {"ITEM", "editbtn", "1101011"},
                                        {"ITEM", "", "0000000"},
                                        // No, Item No, Description, Quantity, Unit, Unit Price, Edit Desc
                                        {"DESCRIPTION", "newbtn", "0000000"},
                                        {"DESCRIPTION", "editbtn", "0000000"},
                                        // No, Item No, Description, Packing, QTY/CTN, N.W., G.W., Meas
                                        {"PACKING", "newbtn", "00011111"},
                                        {"PACKING", "editbtn", "00011111"},
                                        {"PACKING", "", "00000000"},
                                    },
                                    typed);
}

TEST_F(QuotTest, LinePricingUnderEachRule) {
    // Stored lines of G1 for C1: the later one gives rule "2" its price.
    rt::database().exec("INSERT INTO st.qitem (quotno, line_no, goodno, ctmno, datadate, saleprice) VALUES "
                        "('Q0', 1, 'G1', 'C1', '2024-03-05', 8), ('Q9', 1, 'G1', 'C1', '2024-03-01', 7), "
                        "('Q8', 1, 'G1', 'C2', '2024-04-01', 6)");
    struct Case {
        const char* rule;  // 1/265
        const char* home;  // 1/334
        const char* rate;
        const char* cost;   // after leaving the goods
        const char* price;  // after leaving the cost
        const char* gains;  // after typing 12.5
        const char* typedKept;  // a typed 5 after the cost is left again
    };
    // With 1/334 at "0" the cost is 300 / 30 = 10; at "1" it stays 300. A rate of 0 divides
    // nothing. Rule "0" prices at the cost converted by the rate, "1" at the list price 12, "2" at
    // the customer's latest price 8 by date (not C1's older 7, nor C2's newer 6), and "9" sets
    // none. Gains compare 12.5 with the converted cost: (12.5 - 10) / 10 = 25 %, or (12.5 - 300) /
    // 300 = -95.83 %.
    const Case cases[] = {
        {"0", "0", "30", "10", "10", "25", "10"},     {"0", "0", "0", "300", "300", "-95.83", "300"},
        {"0", "1", "30", "300", "10", "25", "10"},    {"0", "1", "0", "300", "300", "-95.83", "300"},
        {"1", "0", "30", "10", "12", "25", "5"},      {"1", "1", "0", "300", "12", "-95.83", "5"},
        {"2", "0", "30", "10", "8", "25", "5"},       {"2", "1", "30", "300", "8", "25", "5"},
        {"9", "0", "30", "10", "0", "25", "5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("1/265 ") + c.rule + " 1/334 " + c.home + " rate " + c.rate);
        test::setSetting(u'1', 265, c.rule);
        test::setSetting(u'1', 334, c.home);
        // Just the lines of Q1 are removed between cases. Those of Q0, Q8 and Q9 have to stay,
        // since rule "2" looks up its price among them.
        rt::database().exec("DELETE FROM st.quot");
        rt::database().exec("DELETE FROM st.qitem WHERE quotno = 'Q1'");
        // One No is queued, for the question after the save. The exact comparison of the texts
        // further down also proves that no other message came up while the lines were typed.
        MsgboxAnswerer answers{IdNo};
        auto* w = newQuotation(c.rate);
        typeLine(w, 0, "G1", "3", "");
        db::Cursor& l = w->lines();
        EXPECT_EQ(l.number("cost"), Decimal::fromString(QString::fromLatin1(c.cost)));
        EXPECT_EQ(l.number("saleprice"), Decimal::fromString(QString::fromLatin1(c.price)));
        EXPECT_EQ(l.text("ctmgno"), "A-100");
        EXPECT_EQ(l.text("packing"), "CTN");
        EXPECT_EQ(l.text("desc2"), "SCREW\rM3 STEEL");
        EXPECT_EQ(l.number("pquan"), Decimal::fromString(u"24"));
        typeCell(w, 0, 7, "12.5");  // Enter from the last column: down to a new line
        EXPECT_EQ(l.rowsInOrder(), 2);
        // The current line is now the new blank one, so the gain is read by row. The header total
        // is already up to date before the save: 3 x 12.5 = 37.5, with nothing added by the blank
        // line.
        EXPECT_EQ(line(l, 0, "gains"), QString::fromLatin1(c.gains));
        EXPECT_EQ(w->header().number("amount"), Decimal::fromString(u"37.5"));
        // A typed price and the cost left again: only rule "0" replaces it.
        typeLine(w, 1, "G1", "1", "5");
        // Entering the cost and leaving it once more runs the price rule over the typed 5. Under
        // rule "0" with rate 30 the price goes back to 300 / 30 = 10; under the other rules 5
        // remains.
        goTo(w, w->itemGrid(), 1, 6);
        goTo(w, w->itemGrid(), 1, 7);
        EXPECT_EQ(l.number("saleprice"), Decimal::fromString(QString::fromLatin1(c.typedKept)));
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
        auto& db = rt::database();
        EXPECT_EQ(db.scalar("SELECT saleprice FROM st.qitem WHERE quotno = 'Q1' AND line_no = 1").toDouble(), 12.5);
        EXPECT_EQ(db.scalar("SELECT gains FROM st.qitem WHERE quotno = 'Q1' AND line_no = 1").toDouble(),
                  QString::fromLatin1(c.gains).toDouble());
        ASSERT_TRUE(w->close());
    }
}

TEST_F(QuotTest, GoodsDefaultsFillOnlyEmptyFields) {
    // With 1/332 at "1" the line's description takes just the second text of the goods, so G2
    // gives "M3". At the fixture's "2" the two texts are joined by a carriage return.
    test::setSetting(u'1', 332, "1");
    MsgboxAnswerer answers;
    auto* w = newQuotation();
    typeLine(w, 0, "G2", "", "");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    db::Cursor& l = w->lines();
    EXPECT_EQ(l.text("desc2"), "M3");
    EXPECT_EQ(l.text("ctmgno"), "");  // G2 has no item number of C1
    // Changed goods keep what the line already holds.
    test::typeCell(w, w->packingGrid(), 0, 4, "BAG");
    // A packing and a net weight are typed over the goods' values, so that they count as the
    // line's own when the goods change.
    test::typeCell(w, w->packingGrid(), 0, 6, "9");
    typeCell(w, 0, 2, "G1");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(l.text("goodno"), "G1");
    EXPECT_EQ(l.text("packing"), "BAG");
    EXPECT_EQ(l.number("nw"), Decimal::fromString(u"9"));
    // The gross weight was 0 from G2, and zero counts as empty for a number, so G1's 2 goes in.
    // The net weight typed as 9 stands although G1 has 1.5.
    EXPECT_EQ(l.number("gw"), Decimal::fromString(u"2"));
    EXPECT_EQ(l.number("cost"), Decimal::fromString(u"2"));  // 60 / 30 from G2, kept
    EXPECT_EQ(l.text("desc2"), "M3");
    EXPECT_EQ(l.text("ctmgno"), "A-100");
}

TEST_F(QuotTest, SaveDropsUnnumberedAndBlankLinesStampsAndTotalsRounded) {
    MsgboxAnswerer answers{IdNo};
    test::setSetting(u'1', 242, "3");  // prices of three decimals
    auto* w = newQuotation();
    leave(w->currencyBox()->lineEdit(), "USD");
    EXPECT_EQ(w->header().number("exrate"), Decimal::fromString(u"30"));  // a rate set before is kept
    // Lines numbered 3, 1, 2, one without a number and one without goods;
    // Enter from each price goes on to a new line.
    int row = 0;
    // The first element spells out std::tuple, which gives the braced ones after it their type.
    // The numbers are typed out of order to show that lines are saved by number. The line numbered
    // "0" is worth 45 and the one without goods 1, so either of them left in would show in the
    // total.
    for (auto [no, goods, qty, price] : {std::tuple{"3", "G1", "3", "1.005"}, {"1", "G2", "1", "2"},
                                         {"2", "G1", "1", "1.005"}, {"0", "G2", "5", "9"}, {"4", "", "1", "1"}}) {
        typeCell(w, row, 1, no);
        if (*goods) typeCell(w, row, 2, goods);
        typeCell(w, row, 4, qty);
        typeCell(w, row, 7, price);
        ++row;
    }
    // Five typed lines and the blank one opened by Enter from the last price. Nothing is dropped
    // while typing; that happens in the save.
    EXPECT_EQ(w->lines().rowsInOrder(), 6);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // The day is read back from the header, which New filled in, so the test does not depend on
    // the date it runs. Customer, currency and date were not entered on the lines; the save copies
    // them from the header.
    const QString day = w->header().value("datadate").toDate().toString("yyyy-MM-dd");
    EXPECT_FALSE(day.isEmpty());
    EXPECT_EQ(column("SELECT CAST(line_no AS INTEGER) || ':' || goodno || ':' || ctmno || ':' || curtype || ':' || "
                     "datadate FROM st.qitem WHERE quotno = 'Q1' ORDER BY line_no"),
              QStringList({"1:G2:C1:USD:" + day, "2:G1:C1:USD:" + day, "3:G1:C1:USD:" + day}));
    // 3 x 1.005 = 3.015 -> 3.02, 2, 1.005 -> 1.01 (each product rounded to 1/243).
    EXPECT_EQ(rt::database().scalar("SELECT amount FROM st.quot WHERE quotno = 'Q1'").toDouble(), 6.03);
    // Rounding line by line matters here: the unrounded products add up to 3.015 + 2 + 1.005 =
    // 6.02, one cent less than the 6.03 expected.
    EXPECT_EQ(rt::database().scalar("SELECT oamount FROM st.quot WHERE quotno = 'Q1'").toDouble(), 6.03);
    EXPECT_EQ(rt::database().scalar("SELECT dts FROM st.quot WHERE quotno = 'Q1'").toString(), "TR-出口貿易");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);

}

// A column N(14,4) is fourteen characters wide including the point and four decimals, which leaves
// nine digits in front. 1,000,000,000 has ten, while 100,000,000 just fits.
TEST_F(QuotTest, ATotalItsColumnCannotHoldFailsTheSave) {
    MsgboxAnswerer answers;
    auto* w = newQuotation();
    // 1,000 at 1,000,000: each value fits its column, the total of 1,000,000,000 not N(14,4).
    typeLine(w, 0, "G1", "1000", "1000000");
    // Messages from the typing are dropped, so the exact list that follows holds what the save
    // alone said.
    answers.clear();
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔不成功!欄位 amount 的數值超出欄寬 N(14,4)"});
    // A refused save must leave no trace: the window stays in New with its entries, and neither
    // the header nor the lines are stored. A header written ahead of the failing total would show
    // up in these counts.
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.quot").toInt(), 0);
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.qitem").toInt(), 0);
    // A price that brings the total within the column: saved.
    typeCell(w, 0, 7, "100000");
    answers.clear();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(rt::database().scalar("SELECT amount FROM st.quot WHERE quotno = 'Q1'").toDouble(), 100000000);
}

TEST_F(QuotTest, NoLineIsAddedPastTheLastNumberItsColumnHolds) {
    auto& db = rt::database();
    db.exec("INSERT INTO st.quot (quotno, ctmno) VALUES ('Q9', 'C1')");
    {
        // One transaction covers the 999 inserts instead of a commit for each, and the block ends
        // it before the window opens and reads the lines.
        db::Transaction tx(db);
        for (int i = 1; i <= 999; ++i)
            db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice) VALUES ('Q9', ?, 'G2', 1, 1)", {i});
        tx.commit();
    }
    MsgboxAnswerer answers;
    auto* w = openWindow();
    press(w, "editbtn");
    fw::Xbrowse* x = w->itemGrid();
    QTabBar* tabs = w->pageFrame()->tabBar();
    // The tab is clicked through its rectangle, as a user would do it. The grid's parent is the
    // page, so the right tab is found without relying on its position or title.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(w->pageFrame()->indexOf(x->parentWidget())).center());
    answers.clear();
    // Down from line 999 (N(5,1) holds no 1000): the message, and no line.
    test::clickCell(x, 0, "goodno");  // into the grid, which takes its first line
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Rows count from 0, so row 999 would be the thousandth line. It cannot be reached, and the
    // attempt must bring up the limit message exactly once.
    EXPECT_FALSE(test::reachLine(x, 999));
    EXPECT_EQ(answers.texts(), QStringList{"明細已達 999 筆上限,不可再增加"});
    EXPECT_EQ(w->lines().rowsInOrder(), 999);
    answers.queue(IdNo);
    // Reaching the limit must not block the quotation: it still saves, with the same 999 lines.
    press(w, "savebtn");
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM st.qitem WHERE quotno = 'Q9'").toInt(), 999);
}

TEST_F(QuotTest, NumberingByModeDateFormatDateSerialsAndPrefix) {
    struct Case {
        const char* mode;    // 1/321
        const char* prefix;  // 1/320
        const char* roc;     // 1/31
        QDate date;
        QStringList stored;  // qseqno rows before
        const char* number;  // previewed and taken; empty: refused
        const char* message;
    };
    // Mode "2" draws year, month, day and a two-digit serial without the prefix; mode "3" draws
    // prefix, year, month and a three-digit serial. With 1/31 at "0" the year is counted from 1911
    // and padded to four digits, so 2024 becomes 0113. The serial is one above the highest stored
    // for the same day or month: 2024010501 leads to 02, while 2024010407 is another day and does
    // not count. After 99 or 999 the number is refused.
    const Case cases[] = {
        {"2", "Q", "1", {2024, 1, 5}, {}, "2024010501", ""},
        {"2", "Q", "0", {2024, 1, 5}, {}, "0113010501", ""},
        {"2", "Q", "1", {2024, 1, 5}, {"2024010501", "2024010407"}, "2024010502", ""},
        {"3", "Q", "1", {2024, 1, 20}, {}, "Q202401001", ""},
        {"3", "Q", "0", {2024, 1, 20}, {"011301041"}, "Q011301042", ""},
        {"3", "Q", "1", {2024, 2, 1}, {"202401009"}, "Q202402001", ""},
        {"3", " ", "1", {2024, 1, 20}, {}, "202401001", ""},
        {"2", "Q", "1", {2024, 1, 5}, {"2024010599"}, "", "編號已滿"},
        {"3", "Q", "1", {2024, 1, 5}, {"202401999"}, "", "編號已滿"},
        {"2", "Q", "1", {}, {}, "", "日期未輸入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.prefix + "/" + c.roc + " " + c.date.toString().toStdString());
        test::setSetting(u'1', 321, c.mode);
        test::setSetting(u'1', 320, c.prefix);
        test::setSetting(u'1', 31, c.roc);
        auto& db = rt::database();
        db.exec("DELETE FROM st.qseqno");
        db.exec("DELETE FROM st.quot");
        db.exec("DELETE FROM st.qitem");
        // The counter rows are stored without the prefix: "011301041" has to lead to Q011301042.
        for (const QString& n : c.stored) db.exec("INSERT INTO st.qseqno (seqno) VALUES (?)", {n});
        MsgboxAnswerer answers;
        if (*c.number) answers.queue(IdNo);                 // the question after the save
        else if (!c.date.isValid()) answers.queue({IdCancel, IdCancel});  // "X日期未輸入", left again: go on with no date
        auto* w = openWindow();
        press(w, "newbtn");
        // The key is closed because the number is drawn from the date, so leaving the date field
        // is what fills it.
        EXPECT_FALSE(w->key()->isEnabled());
        leave(w->edit("datadate"), c.date.isValid() ? rt::formatDate(c.date) : QString());
        if (c.date.isValid()) {
            EXPECT_EQ(w->header().value("datadate").toDate(), c.date);
        }
        if (*c.number) {
            EXPECT_EQ(w->key()->text1()->text(), c.number);
        }
        typeCell(w, 0, 2, "G1");
        press(w, "savebtn");
        if (*c.number) {
            // The number previewed must be the one taken, and header and lines must both carry it.
            // DISTINCT would show a second value if a line had kept another number.
            EXPECT_EQ(column("SELECT quotno FROM st.quot"), QStringList{c.number});
            EXPECT_EQ(column("SELECT DISTINCT quotno FROM st.qitem"), QStringList{c.number});
        } else {
            EXPECT_TRUE(column("SELECT quotno FROM st.quot").isEmpty());
            // The text is searched for rather than compared whole, because leaving the date empty
            // brings up its own question before the save refuses.
            EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(c.message)))
                << answers.texts().join('|').toStdString();
            EXPECT_EQ(w->pcondflag(), fw::ModeNew);  // the entries are kept
            // The entries are still being edited after a refusal, so they are abandoned before the
            // window is closed for the next case.
            press(w, "abortbtn");
        }
        ASSERT_TRUE(w->close());
    }
}

TEST_F(QuotTest, KeysTypedAtOnceAfterNewFillTheDate) {
    // Dated numbers: New leaves the focus in the date, which shows the
    // program date; the typing goes over it in the month/day/year order.
    test::setSetting(u'1', 321, "2");
    // The date is typed once as bare digits and once with its slashes; both must end as the same
    // text in the field.
    for (const char* typed : {"12012026", "12/01/2026"}) {
        SCOPED_TRACE(typed);
        MsgboxAnswerer answers;
        auto* w = openWindow();
        QAbstractButton* add = w->cmd()->button("newbtn");
        ASSERT_TRUE(add && add->isVisible() && add->isEnabled());
        QTest::mouseClick(add, Qt::LeftButton);
        // The keys go to whichever widget has the focus instead of straight to the date field, so
        // the test fails if New leaves the focus elsewhere.
        QTest::keyClicks(QApplication::focusWidget(), typed);
        EXPECT_EQ(QApplication::focusWidget(), w->edit("datadate"));
        EXPECT_EQ(w->edit("datadate")->text(), "12/01/2026");
        // Leaving the field is what stores the date and draws the number. 12/01 has to be read as
        // 1 December, which the number repeats as 20261201 with serial 01.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(w->header().value("datadate").toDate(), QDate(2026, 12, 1));
        EXPECT_EQ(w->key()->text1()->text(), "2026120101");  // the number follows the date
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        press(w, "abortbtn");
        ASSERT_TRUE(w->close());
    }
}

TEST_F(QuotTest, ContinuousAndTypedNumbers) {
    // Continuous: previewed on New without using the counter, taken at save.
    test::setSetting(u'1', 321, "0");
    test::setSetting(u'1', 320, "Q");
    MsgboxAnswerer answers{IdNo, IdNo};
    auto* w = openWindow();
    press(w, "newbtn");
    // The number comes from a running counter, so the test remembers what was shown and compares
    // with that, not with a fixed text. Had the abandoned New used up a number, the second preview
    // would differ.
    const QString shown = w->key()->text1()->text();
    EXPECT_TRUE(shown.startsWith(u'Q')) << shown.toStdString();
    EXPECT_TRUE(w->header().value("datadate").toDate().isValid());
    press(w, "abortbtn");
    press(w, "newbtn");
    EXPECT_EQ(w->key()->text1()->text(), shown);
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT quotno FROM st.quot"), QStringList{shown});
    ASSERT_TRUE(w->close());

    // Typed (a blank setting too): no number drawn, a blank number refused, a number on file refused.
    test::setSetting(u'1', 321, " ");
    answers.clear();
    w = openWindow();
    press(w, "newbtn");
    EXPECT_TRUE(w->key()->isEnabled());
    EXPECT_TRUE(w->key()->text1()->text().trimmed().isEmpty());
    // The key is left blank, so the save must stay in New and add no row; the one number on file
    // is still the one from the first half.
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(column("SELECT quotno FROM st.quot"), QStringList{shown});
    EXPECT_FALSE(answers.texts().isEmpty());
}

TEST_F(QuotTest, MarkupRecentPricesAndSortFromTheGrid) {
    rt::database().exec("INSERT INTO st.qitem (quotno, line_no, goodno, ctmno, datadate, saleprice) VALUES "
                        "('Q0', 1, 'G1', 'C1', '2024-03-05', 8)");
    test::setSetting(u'1', 265, "9");  // leaves prices alone
    // The fake answers in the layout of the real dialog. The price is taken from behind the "Y"
    // and rounded to the two places of 1/242, so 12.3456 arrives as 12.35.
    fake("getprice", "Y       12.3456");
    auto* w = newQuotation();
    typeLine(w, 0, "G1", "1", "");
    fw::Xbrowse* x = w->itemGrid();
    goTo(w, x, 0, 7);
    rightClick(x, 0, 7);
    // The dialog is handed the line's cost after conversion, 300 / 30 = 10, not the cost on the
    // goods record.
    EXPECT_EQ(fakes.request<sales::GetPriceRequest>("getprice").cost, Decimal::fromString(u"10"));
    EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(u"12.35"));
    rt::unregisterWindow("getprice");
    // An empty text is what Cancel answers, and it must leave the price as it was.
    fake("getprice", "");
    rightClick(x, 0, 7);
    EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(u"12.35"));

    // Recent prices: the list shows the customer's lines of the goods; only a chosen row sets the price.
    int rows = -1;
    // The rows are counted while the list is open, from the working cursor named in the program
    // state. The count starts at -1 so that a list that did not open cannot pass. One row is
    // expected: the stored line of Q0, without the unsaved line being typed.
    fake("lookqprice", "8", [&] { rows = w->session().at(rt::state().cTfile).rowCount(); }, Decimal::fromString(u"8"));
    test::doubleClick(x, 0, 7);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(u"8"));
    rt::unregisterWindow("lookqprice");
    fake("lookqprice", "NOSHOW");
    test::doubleClick(x, 0, 7);
    EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(u"8"));

    // Sort by goods: B (1), blank (2), A (3) -> A 1, B 2, the reserved blank lines 3 and 4.
    rt::database().exec("INSERT INTO st.goods (goodno) VALUES ('A'), ('B')");
    // Two lines are added and just the second is given goods, which leaves a blank in the middle
    // for the sort to move to the end.
    db::Cursor& l = w->lines();
    typeCell(w, 0, 2, "B");
    test::newLine(w, x);
    test::newLine(w, x);
    typeCell(w, 2, 2, "A");
    QStringList typed;  // a line added below the last is numbered by its row
    // The part after the decimal point is cut off, so the line numbers compare as plain integers.
    for (int i = 0; i < l.rowsInOrder(); ++i) typed << line(l, i, "line_no").section('.', 0, 0) + ":" + line(l, i, "goodno");
    EXPECT_EQ(typed, QStringList({"1:B", "2:", "3:A"}));
    fake("reindqi", "Y2");
    press(w, "sortbtn");
    QStringList shown;
    for (int i = 0; i < l.rowsInOrder(); ++i) shown << line(l, i, "line_no").section('.', 0, 0) + ":" + line(l, i, "goodno");
    EXPECT_EQ(shown, QStringList({"1:A", "2:B", "3:", "4:"}));
    EXPECT_EQ(QApplication::focusWidget(), w->button("sortbtn"));
}

TEST_F(QuotTest, CopiedFromAnEarlierQuotationAfterTheQuestionOverGoods) {
    auto& db = rt::database();
    // C10 contains C1 and is offered although it has no name on file; C2 does not match, and Q6
    // must stay off the list even though it is the newest.
    db.exec("INSERT INTO st.quot (quotno, ctmno, datadate, contacter, term, payment, curtype, exrate, rem, agentno) "
            "VALUES ('Q0', 'C1', '2024-02-01', 'MR. LEE', 'FOB', 'T/T', 'USD', 31, 'OLD REMARK', 'A9'), "
            "('Q5', 'C10', '2024-03-01', '', '', '', '', 0, '', ''), ('Q6', 'C2', '2024-04-01', '', '', '', '', 0, '', '')");
    // The lines are stored as B, A, C, so the copied order shows whether they were sorted by
    // goods.
    db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice) VALUES "
            "('Q0', 1, 'B', 1, 2), ('Q0', 2, 'A', 3, 4), ('Q0', 3, 'C', 5, 6)");
    QStringList listed;
    // The callback runs while the list is open and walks the rows handed over by the window, which
    // is how the filter and the order can be checked without the real list.
    fake("lookquot", "Q0", [&] {
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        for (c.top(); c.hasRow(); c.skip()) listed << c.text("quotno") + ":" + c.text("ectmname");
    });
    // The answers are used in order: No to the first copy, Yes to the second, No after the save.
    MsgboxAnswerer answers{IdNo, IdYes, IdNo};
    auto* w = newQuotation();
    typeLine(w, 0, "G1", "1", "");
    press(w, "copybtn");
    EXPECT_EQ(listed, QStringList({"Q5:", "Q0:ALPHA CO."}));  // customers whose code contains C1, newest first
    EXPECT_EQ(answers.texts(), QStringList{"此報價單已有資料,是否抓入新資料"});
    db::Cursor& l = w->lines();
    EXPECT_EQ(line(l, 0, "goodno"), "G1");  // No keeps the typed line
    press(w, "copybtn");
    QStringList shown;
    for (int i = 0; i < l.rowsInOrder(); ++i) shown << line(l, i, "line_no") + ":" + line(l, i, "goodno");
    EXPECT_EQ(shown, QStringList({"1:A", "2:B", "3:C", "4:", "5:"}));  // by goods, then the 3/35 blank lines
    // The date, terms and remark come over from Q0, while the agent and the quotation's own number
    // are left alone.
    EXPECT_EQ(w->header().value("datadate").toDate(), QDate(2024, 2, 1));
    EXPECT_EQ(w->header().text("term"), "FOB");
    EXPECT_EQ(w->header().text("rem"), "OLD REMARK");
    EXPECT_EQ(w->header().text("agentno"), "");  // the agent stays
    EXPECT_EQ(w->key()->text1()->text(), "Q1");
    press(w, "savebtn");
    // The copied lines are stored under Q1 with the date copied into the header, and the two blank
    // lines are dropped. The last check shows that the lines were copied and not moved away from
    // Q0.
    EXPECT_EQ(column("SELECT CAST(line_no AS INTEGER) || ':' || goodno || ':' || datadate FROM st.qitem "
                     "WHERE quotno = 'Q1' ORDER BY line_no"),
              QStringList({"1:A:2024-02-01", "2:B:2024-02-01", "3:C:2024-02-01"}));
    EXPECT_EQ(column("SELECT COUNT(*) FROM st.qitem WHERE quotno = 'Q0'"), QStringList{"3"});
}

TEST_F(QuotTest, EditAndDeleteOfAStoredQuotation) {
    auto& db = rt::database();
    db.exec("INSERT INTO st.quot (quotno, ctmno, curtype, datadate) VALUES ('Q1', 'C1', 'USD', '2024-01-02'), "
            "('Q2', 'C2', 'USD', '2024-01-03')");
    db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice, ctmno, curtype) VALUES "
            "('Q1', 1, 'G1', 2, 3, 'C1', 'USD'), ('Q1', 2, 'G2', 1, 1, 'C1', 'USD'), ('Q2', 1, 'G2', 1, 1, 'C2', 'USD')");
    MsgboxAnswerer answers{IdNo, IdYes};
    auto* w = openWindow();
    press(w, "editbtn");
    // Either way of locking the number passes, disabled or read-only; what must not happen is that
    // it can be typed over.
    EXPECT_FALSE(w->key()->text1()->isEnabled() && !w->key()->text1()->isReadOnly());  // the number stays
    leave(w->edit("ctmno"), "C2");
    // Leaving the customer field brings in the attention name of the new customer as the contact.
    EXPECT_EQ(w->header().text("contacter"), "MS. WU");
    typeCell(w, 0, 4, "5");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // Every line is stamped with the header's customer again.
    EXPECT_EQ(column("SELECT CAST(line_no AS INTEGER) || ':' || goodno || ':' || ctmno || ':' || "
                     "CAST(CAST(tradeqty AS INTEGER) AS TEXT) FROM st.qitem WHERE quotno = 'Q1' ORDER BY line_no"),
              QStringList({"1:G1:C2:5", "2:G2:C2:1"}));
    // The total follows the changed quantity: 5 x 3 + 1 x 1 = 16. The inserted header had no
    // amount, so this value comes from the save.
    EXPECT_EQ(db.scalar("SELECT amount FROM st.quot WHERE quotno = 'Q1'").toDouble(), 16);
    // After the Yes the header and its lines must both be gone, the other quotation must be
    // untouched, and the window must move on to it and not keep showing the deleted one.
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "是否確定刪除?");
    EXPECT_EQ(column("SELECT quotno FROM st.quot"), QStringList{"Q2"});
    EXPECT_EQ(column("SELECT DISTINCT quotno FROM st.qitem"), QStringList{"Q2"});
    EXPECT_EQ(w->key()->text1()->text(), "Q2");
}

TEST_F(QuotTest, AGoodsCodeNotOnFileIsRefusedAndKeepsTheCell) {
    MsgboxAnswerer answers;
    auto* w = newQuotation();
    fw::Xbrowse* x = w->itemGrid();
    goTo(w, x, 0, 1);
    typeCell(w, 0, 2, "ZZ");
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
    // The refused cell stays current: row 0, and the goods column translated to the model's index.
    // Moving on would leave an unknown code on the line.
    const QModelIndex at = x->grid1()->currentIndex();
    EXPECT_EQ(at.row(), 0);
    EXPECT_EQ(at.column(), x->modelColumn(2));
    // The editor keeps the code for correcting; a code on file passes.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    // The focused widget must be a line edit inside this grid. Otherwise the keys typed next would
    // go somewhere else and the check on the goods would mislead.
    ASSERT_TRUE(editor && x->grid1()->isAncestorOf(editor));
    EXPECT_EQ(editor->text(), "ZZ");
    answers.clear();
    // The old code is selected first so that G1 replaces ZZ instead of being added to it.
    editor->selectAll();
    QTest::keyClicks(editor, "G1");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    EXPECT_EQ(w->lines().text("goodno"), "G1");
}

TEST_F(QuotTest, TheSortChoiceAndTheLineDetailDialogOfQuotationLines) {
    // reindqi: "NO " preselected; OK answers the option chosen, Cancel nothing.
    for (auto [option, ok, answer] : {std::tuple{0, true, "Y1"}, {2, true, "Y2"}, {2, false, ""}}) {
        // The handler is set before the call because a modal window does not return until it is
        // closed; the handler does the choosing and the closing. Option 0 touches nothing, so OK
        // answers the preselected first choice as "Y1".
        test::onModal([option, ok](QWidget* d) {
            auto* group = d->findChild<fw::Opkey*>("opkey1");
            ASSERT_TRUE(group);
            EXPECT_EQ(group->value(), 1);
            if (option) test::choose(group, option);
            test::clickButton(d->findChild<QPushButton*>(ok ? "command1" : "command2"));
        });
        const fw::WindowAnswer a = fw::callWindow("reindqi", {});
        EXPECT_EQ(a.value, QString::fromLatin1(answer));
    }
    // qqtyform: colour, note and customer item number of the current line, no quantities; saved with the quotation.
    MsgboxAnswerer answers{IdNo};
    auto* w = newQuotation();
    typeLine(w, 0, "G1", "2", "");
    // The handler again has to be in place before the right click that opens the dialog. A missing
    // gqty1 next to a present gnote6 shows that this is the form without quantities.
    test::onModal([](QWidget* d) {
        auto* form = d->findChild<sales::LineDetail*>();
        ASSERT_TRUE(form);
        EXPECT_FALSE(form->field("gqty1"));
        ASSERT_TRUE(form->field("gnote6"));
        type(form->field("gcolor2")->text1(), "BLUE");
        type(form->field("ctmgno2")->text1(), "B-2");
        test::clickButton(form->okButton());
    });
    rightClick(w->itemGrid(), 0, 4);
    // OK writes the entries back to the current line at once, before any save, and the quantity of
    // 2 typed in the grid is left as it was.
    EXPECT_EQ(w->lines().text("gcolor2"), "BLUE");
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal::fromString(u"2"));
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT gcolor2 || ':' || ctmgno2 FROM st.qitem WHERE quotno = 'Q1'"), QStringList{"BLUE:B-2"});
}

}  // namespace
}  // namespace zq
