// The purchase receipt window driven as a user drives it, on both engines:
// a new receipt's stock, cost, last receipt date and tax; edits and deletes
// that take the stored lines back (with the terms they were stored with);
// the warehouse change; paid receipts; a failed write and a number another
// workstation took meanwhile, both keeping the entries; the numbering modes.
#include <gtest/gtest.h>

#include <QTest>

#include "listdriver.h"
#include "receiptbed.h"
#include "sales/docbed.h"
#include "shipments/pickers.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"

namespace zq {
namespace {

using purchasing::InputWindow;
// The tool bar's and the form's buttons as the user clicks them.
template <class W>
void press(W* w, const char* name) {
    test::click(w, name);
}

class InputTest : public test::ReceiptBed {};

TEST_P(InputTest, NewReceiptPostsStockCostAndTax) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openInput();
    ASSERT_TRUE(w);
    // G1: 10 @ 9 on hand; G2: none. The lines are numbered 1, 2, 3 as they
    // are added; the first, numbered 3 over its 1, is saved after the second.
    typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}, {"G2", "4", "25"}, {"G2", "0", "3"}});
    test::typeIntoCell(w->itemGrid(), 0, "line_no", "3");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(stock(), (QStringList{"G1 20/10.5/2024-03-01", "G2 4/25/2024-03-01", "W1:G1:20", "W1:G2:4"}));
    // 220 at 5 % added: 11; line taxes 6 and 5 with the remainder on the first.
    const auto head = rt::database().rows("SELECT amount, tax, tamount, supno FROM st.inp WHERE tradeno = 'R1'");
    ASSERT_EQ(head.size(), 1);
    EXPECT_EQ(head[0][0].toDouble(), 220);
    EXPECT_EQ(head[0][1].toDouble(), 11);
    EXPECT_EQ(head[0][2].toDouble(), 231);
    QStringList lines;
    for (const auto& r : rt::database().rows(
             "SELECT line_no, goodno, taxamt, supno, tradedate FROM st.ipitem WHERE tradeno = 'R1' ORDER BY line_no"))
        lines << QStringList{n(r[0]), r[1].toString(), n(r[2]), r[3].toString(), r[4].toString()}.join(u' ');
    EXPECT_EQ(lines, (QStringList{"1 G2 5 S1 2024-03-01", "2 G1 6 S1 2024-03-01"}));
}

TEST_P(InputTest, TaxRemainderGoesToTheFirstLine) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openInput();
    ASSERT_TRUE(w);
    // Three lines of 10 at 5 % added: tax 2, line taxes 1, 1, 1 → 0, 1, 1.
    typeReceipt(w, "R1", "W1", {{"G1", "1", "10"}, {"G1", "1", "10"}, {"G2", "1", "10"}});
    press(w, "savebtn");
    EXPECT_EQ(rt::database().scalar("SELECT tax FROM st.inp").toDouble(), 2);
    QStringList taxes;
    for (const auto& r : rt::database().rows("SELECT taxamt FROM st.ipitem ORDER BY line_no")) taxes << n(r[0]);
    EXPECT_EQ(taxes, (QStringList{"0", "1", "1"}));
}

// An edit of receipt R1 (10 of G1 at 12 into W1 on 10 @ 9): what the user
// changes, setting 5/109, and the stock and cost after the save.
struct EditCase {
    const char* name;
    const char* restore;  // 5/109
    std::function<void(InputWindow*)> change;
    QStringList stock;
};

TEST_P(InputTest, EditTakesTheStoredLinesBackWithTheirOwnTerms) {
    const auto price = [](const char* p) {
        return [p](InputWindow* w) { test::typeIntoCell(w->itemGrid(), 0, "saleprice", QString::fromLatin1(p)); };
    };
    const EditCase cases[] = {
        // Restored to 9, then 10 at 14: (90 + 140) / 20.
        {"Restore", "1", price("14"), {"G1 20/11.5/2024-03-01", "G2 0/3/", "W1:G1:20"}},
        // Without the restore the cost stays; only the quantities move.
        {"NoRestore", "0", price("14"), {"G1 20/10.5/2024-03-01", "G2 0/3/", "W1:G1:20"}},
        {"Unchanged", "1", [](InputWindow*) {}, {"G1 20/10.5/2024-03-01", "G2 0/3/", "W1:G1:20"}},
        // Tax included now: the stored line is still taken back at 120 (to 9),
        // then 10 at 12 / 1.05 = 114.29 comes in.
        {"TaxKindChanged", "1", [](InputWindow* w) { test::chooseOption(w, "taxmark", 2); },
         {"G1 20/10.21/2024-03-01", "G2 0/3/", "W1:G1:20"}},
        // Rate 2 now: taken back at rate 1 (to 9), 240 in.
        {"RateChanged", "1", [](InputWindow* w) { test::typeIntoField(w->edit("exrate"), "2"); },
         {"G1 20/16.5/2024-03-01", "G2 0/3/", "W1:G1:20"}},
        // Another warehouse: the stored lines leave W1, the new ones enter W2.
        {"WarehouseChanged", "1", [](InputWindow* w) { test::typeIntoField(w->control("stno"), "W2"); },
         {"G1 20/10.5/2024-03-01", "G2 0/3/", "W1:G1:10", "W2:G1:10"}},
        // A second line of the same goods: 10 at 12, then 5 at 3: (210 + 15) / 25.
        {"SecondLineOfTheGoods", "1",
         [](InputWindow* w) { typeLines(w, {{"G1", "10", "12"}, {"G1", "5", "3"}}); },
         {"G1 25/9/2024-03-01", "G2 0/3/", "W1:G1:25"}},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM st.inp");
        exec("DELETE FROM st.ipitem");
        exec("DELETE FROM st.dgoods WHERE stno <> 'W1' OR goodno <> 'G1'");
        exec("UPDATE st.dgoods SET quantity = 10");
        exec("UPDATE st.goods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 0 END, "
             "cost = CASE WHEN goodno = 'G1' THEN 9 ELSE 3 END, lastin = CASE WHEN goodno = 'G1' THEN '2024-01-01' ELSE '' END");
        test::setSetting(u'5', 109, QString::fromLatin1(c.restore));
        test::setSetting(u'5', 102, "1");  // the currency and rate shown, to be typed
        MsgboxAnswerer answers{IdNo};
        auto* w = openInput();
        ASSERT_TRUE(w);
        typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
        press(w, "savebtn");
        press(w, "editbtn");
        c.change(w);
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
        EXPECT_EQ(stock(), c.stock);
        w->close();
    }
}

TEST_P(InputTest, DeleteTakesTheReceiptBackUnlessTheCostWouldBeMeaningless) {
    struct Case {
        const char* name;
        const char* meanwhile;  // another workstation's change after the save
        QStringList stock;
    } cases[] = {
        {"Restored", nullptr, {"G1 10/9/2024-03-01", "G2 0/3/", "W1:G1:10"}},
        // 15 shipped since: 5 on hand, less than the receipt; the cost stays.
        {"StockLeftBelowTheReceipt", "UPDATE st.goods SET quantity = 5 WHERE goodno = 'G1'",
         {"G1 -5/10.5/2024-03-01", "G2 0/3/", "W1:G1:10"}},
        // The cost fell to 5 since: (100 - 120) / 10 is negative; the cost stays.
        {"NegativeResult", "UPDATE st.goods SET cost = 5 WHERE goodno = 'G1'", {"G1 10/5/2024-03-01", "G2 0/3/", "W1:G1:10"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM st.inp");
        exec("DELETE FROM st.ipitem");
        exec("UPDATE st.dgoods SET quantity = 10");
        exec("UPDATE st.goods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 0 END, "
             "cost = CASE WHEN goodno = 'G1' THEN 9 ELSE 3 END");
        MsgboxAnswerer answers{IdNo, IdNo, IdYes};
        auto* w = openInput();
        ASSERT_TRUE(w);
        typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
        press(w, "savebtn");
        if (c.meanwhile) peer().exec(QString::fromLatin1(c.meanwhile));
        press(w, "delbtn");  // declined
        EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.inp").toInt(), 1);
        press(w, "delbtn");
        EXPECT_EQ(answers.texts().last(), "確定刪除本筆資料");
        EXPECT_EQ(stock(), c.stock);
        EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.ipitem").toInt(), 0);
        w->close();
    }
}

TEST_P(InputTest, PaidReceiptCannotBeDeletedAndItsEditAsksFirst) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
    press(w, "savebtn");
    peer().exec("UPDATE st.inp SET moneypay = 50 WHERE tradeno = 'R1'");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "此進貨單已付款或沖帳,不可刪除");
    // Declined: nothing saved, the edit goes on.
    answers.queue(IdNo);
    press(w, "editbtn");
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "5");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().last(), "此進貨單已付款或沖帳,是否修改金額?");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_EQ(stock().value(0), "G1 20/10.5/2024-03-01");
    answers.queue({IdYes});
    press(w, "savebtn");
    EXPECT_EQ(stock().value(0), "G1 15/10/2024-03-01");
    EXPECT_EQ(rt::database().scalar("SELECT moneypay FROM st.inp").toDouble(), 50);
    // Written off in a payment with nothing paid on the receipt itself: still refused, an edit still asks.
    peer().exec("UPDATE st.inp SET moneypay = 0");
    peer().exec("INSERT INTO st.cashotra (cashino, tradeno) VALUES ('P1', 'R1')");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "此進貨單已付款或沖帳,不可刪除");
    answers.queue(IdNo);
    press(w, "editbtn");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().last(), "此進貨單已付款或沖帳,是否修改金額?");
    press(w, "abortbtn");
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.inp").toInt(), 1);
}

TEST_P(InputTest, FailedWriteMovesNothingAndKeepsTheEntries) {
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
    test::failedWriteThenSaved(w, answers, nullptr, [] { return stock(); },
                               {"G1 10/9/2024-01-01", "G2 0/3/", "W1:G1:10"},
                               {"G1 20/10.5/2024-03-01", "G2 0/3/", "W1:G1:20"});
}

TEST_P(InputTest, TypedNumberSavedMeanwhileElsewhereFailsAndKeepsTheEntries) {
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
    peer().exec("INSERT INTO st.inp (tradeno, supno, stno) VALUES ('R1', 'S9', 'W2')");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 1);
    EXPECT_EQ(stock(), (QStringList{"G1 10/9/2024-01-01", "G2 0/3/", "W1:G1:10"}));
    EXPECT_EQ(rt::database().scalar("SELECT supno FROM st.inp").toString(), "S9");
    // Another number saves.
    answers.queue(IdNo);
    test::typeIntoField(w->edit("tradeno"), "R2");
    press(w, "savebtn");
    EXPECT_EQ(stock().value(0), "G1 20/10.5/2024-03-01");
}

TEST_P(InputTest, NumberingModesPreviewAndTake) {
    struct Case {
        const char* mode;    // 5/110
        const char* letter;  // 5/111
        const char* preview; // after New (or leaving the date)
        const char* saved;
    } cases[] = {
        {"0", "Q", "Q00001", "Q00001"},
        {"2", "Q", "2024030101", "2024030101"},
        // Mode 3 starts with B whatever the letter.
        {"3", "P", "B24030001", "B24030001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        exec("DELETE FROM st.inp");
        exec("DELETE FROM st.seqno");
        exec("DELETE FROM st.iseqno");
        test::setSetting(u'5', 110, QString::fromLatin1(c.mode));
        test::setSetting(u'5', 111, QString::fromLatin1(c.letter));
        MsgboxAnswerer answers{IdNo};
        auto* w = openInput();
        ASSERT_TRUE(w);
        // The date typed and left: the preview.
        typeReceipt(w, nullptr, "W1", {{"G1", "1", "1"}});
        EXPECT_EQ(w->header().text("tradeno").trimmed(), c.preview);
        EXPECT_FALSE(w->key()->isEnabled());
        press(w, "savebtn");
        EXPECT_EQ(rt::database().scalar("SELECT tradeno FROM st.inp").toString(), c.saved);
        w->close();
    }
}

TEST_P(InputTest, YesToContinueStartsTheNextReceiptInItsDate) {
    test::setSetting(u'5', 110, "0");
    test::setSetting(u'5', 111, "Q");
    MsgboxAnswerer answers{IdYes};
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, nullptr, "W1", {{"G1", "1", "1"}});
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->header().text("tradeno").trimmed(), "Q00002");
    test::expectInTheDateAfterNew(w);
}

TEST_P(InputTest, DatedNumberingRefusesAnEmptyDate) {
    test::setSetting(u'5', 110, "2");
    MsgboxAnswerer answers{IdCancel};
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "1", "1"}});
    test::typeFieldText(w->edit("tradedate"), "");  // the date emptied and left
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), (QStringList{"進貨日期未輸入", "進貨日期未輸入"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.inp").toInt(), 0);
}

TEST_P(InputTest, SupplierCheckFillsTheHeader) {
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    db::Cursor& h = w->header();
    test::typeIntoField(w->edit("supno"), "S1");
    EXPECT_EQ(h.text("payment").trimmed(), "月結 30 天內期票");
    EXPECT_EQ(h.text("addresss").trimmed(), "台北市公司路1號");
    EXPECT_FALSE(h.text("monthsec").trimmed().isEmpty());
    EXPECT_EQ(w->control("supname")->findChild<QLineEdit*>()->text(), "甲廠商");
    // Left again: the payment is rewritten, a typed address and month stay.
    exec("UPDATE st.sup SET paytype = 1, payday = 5");
    w->session().at("sup").top();
    test::typeFieldText(w->edit("addresss"), "倉庫");
    test::typeIntoField(w->edit("monthsec"), "11303");
    test::typeIntoField(w->edit("supno"), "S1");
    EXPECT_EQ(h.text("payment").trimmed(), "貨到  5 天內期票");
    EXPECT_EQ(h.text("addresss").trimmed(), "倉庫");
    EXPECT_EQ(h.text("monthsec").trimmed(), "11303");
    EXPECT_TRUE(answers.texts().isEmpty());
}

// Typing into every shown column of a new receipt's first line: number,
// goods, quantity and price take it; the hidden order column keeps its
// place in the grid's edit flags.
TEST_P(InputTest, EveryColumnTakesTypingWhereTheGridLetsTheUserEdit) {
    MsgboxAnswerer answers;
    auto* w = test::typedNew(openInput());
    ASSERT_TRUE(w);
    fw::Xbrowse* x = w->itemGrid();
    ASSERT_TRUE(test::reachLine(x, 0));
    // 項次 貨品代號 貨品名稱 進貨數量 單位 單價 總價
    EXPECT_EQ(test::typeIntoEveryColumn(x, {{"goodno", "G1"}}), "1101010");
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_P(InputTest, GoodsCodeTakesItsDefaultPriceAndUnits) {
    // S1's receipts of G1: 11 on 2024-02-01, 8 before; another supplier's later.
    exec("INSERT INTO st.ipitem (tradeno, line_no, supno, goodno, tradedate, saleprice) VALUES "
         "('P1', 1, 'S1', 'G1', '2024-02-01', 11), ('P0', 1, 'S1', 'G1', '2024-01-01', 8), "
         "('P2', 1, 'S2', 'G1', '2024-02-20', 15)");
    exec("UPDATE st.goods SET gbarcode = 'G1' WHERE goodno = 'G2'");
    test::setSetting(u'5', 102, "1");
    const struct {
        const char* name;
        const char *rule, *match;  // 5/103, 5/105
        const char *typed, *price;
        const char *goods, *shown;
    } cases[] = {
        // The cost by the rate 2.
        {"AverageCost", "0", "0", "G1", "", "G1", "4.5"},
        {"LatestOfTheSupplier", "1", "0", "G1", "", "G1", "11"},
        {"NoneOfTheSupplier", "1", "0", "G2", "", "G2", "0"},
        {"NoDefault", "9", "0", "G1", "", "G1", "0"},
        {"APriceStays", "0", "0", "G1", "7", "G1", "7"},
        // A bar code first: G1 is G2's bar code.
        {"BarcodeFirst", "0", "1", "G1", "", "G2", "1.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 103, QString::fromLatin1(c.rule));
        test::setSetting(u'5', 105, QString::fromLatin1(c.match));
        MsgboxAnswerer answers;
        auto* w = test::typedNew(openInput());
        ASSERT_TRUE(w);
        test::typeIntoField(w->edit("exrate"), "2");
        fw::Xbrowse* x = w->itemGrid();
        test::typeIntoCell(x, 0, "tradeqty", "2");
        if (*c.price) test::typeIntoCell(x, 0, "saleprice", c.price);
        test::typeIntoCell(x, 0, "goodno", c.typed);
        EXPECT_EQ(w->lines().text("goodno").trimmed(), c.goods);
        EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(QString::fromLatin1(c.shown)));
        EXPECT_EQ(w->lines().text("unit").trimmed(), "PCS");
        EXPECT_TRUE(answers.texts().isEmpty());
        press(w, "abortbtn");
        w->close();
    }
}

// A goods code not on file typed into the goods cell and left with Tab: one
// message, the focus kept in the cell with its text selected; typed over and
// left again, the line goes on with no further message. 5/106 "0" refuses;
// otherwise the quick add is offered: declined, cancelled, or it answers the
// new code, which the cell takes.
TEST_P(InputTest, UnknownGoodsCodeIsRefusedInItsCellOnce) {
    const struct {
        const char *name, *quickAdd;  // 5/106
        QVector<int> answers;
        const char* added;  // the quick add's answer; nullptr: not opened
        QStringList messages;
    } cases[] = {
        {"Refused", "0", {}, nullptr, {"資料不存在,請重新輸入"}},
        {"Declined", "1", {IdNo}, nullptr, {"資料不在檔內,是否新增?"}},
        {"Cancelled", "1", {IdYes}, "NOSHOW", {"資料不在檔內,是否新增?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 106, QString::fromLatin1(c.quickAdd));
        if (c.added) fakes.add("newgoods", QString::fromLatin1(c.added));
        MsgboxAnswerer answers;
        for (const int a : c.answers) answers.queue(a);
        auto* w = test::typedNew(openInput());
        ASSERT_TRUE(w);
        fw::Xbrowse* x = w->itemGrid();
        ASSERT_NO_FATAL_FAILURE(test::typeRefusedCodeThenOver(x, answers, "G9", "G1", c.messages));
        EXPECT_EQ(w->lines().text("goodno").trimmed(), "G1");
        EXPECT_EQ(w->lines().text("unit").trimmed(), "PCS");
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM st.goods").toInt(), 2);
        press(w, "abortbtn");
        w->close();
        fakes.clear();
    }
    test::setSetting(u'5', 106, "1");
    fakes.add("newgoods", "G9", [] { exec("INSERT INTO st.goods (goodno, unit) VALUES ('G9', 'BOX')"); });
    MsgboxAnswerer answers{IdYes};
    auto* w = test::typedNew(openInput());
    ASSERT_TRUE(w);
    fw::Xbrowse* x = w->itemGrid();
    test::typeIntoCell(x, 0, "goodno", "G9");
    QTest::qWait(20);
    EXPECT_EQ(answers.texts(), QStringList{"資料不在檔內,是否新增?"});
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(x->shownColumnOf("tradeqty")));
    EXPECT_EQ(w->lines().text("goodno").trimmed(), "G9");
    EXPECT_EQ(w->lines().text("unit").trimmed(), "BOX");
}

TEST_P(InputTest, TaxToolsOnTheHeader) {
    test::setSetting(u'5', 142, "1");
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "1", "105"}});
    db::Cursor& h = w->header();
    // Prices with the tax in them: 105 is 100 and 5 of tax, the tax added.
    test::chooseOption(w, "taxmark", 2);
    press(w, "untaxbtn");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(100));
    EXPECT_EQ(h.number("amount"), Decimal(100));
    EXPECT_EQ(h.number("tax"), Decimal(5));
    EXPECT_EQ(h.number("tamount"), Decimal(105));
    EXPECT_EQ(h.number("taxmark"), Decimal(1));
    // A rate of 10 from the dialog: the tax in whole units of 10 %.
    fakes.add("getitax", "Y   10.00");
    press(w, "taxratebtn");
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getitax").field, "inp_v.taxrate");
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getitax").mode, fw::ModeNew);
    EXPECT_EQ(h.number("tax"), Decimal(10));
    EXPECT_EQ(h.number("tamount"), Decimal(110));
    // Cancelled: nothing changes.
    fakes.clear();
    fakes.add("getitax", " ");
    press(w, "taxratebtn");
    EXPECT_EQ(h.number("tax"), Decimal(10));
    // A quantity moves the subtotal only; choosing the tax kind again brings the tax up.
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "2");
    EXPECT_EQ(h.number("amount"), Decimal(200));
    EXPECT_EQ(h.number("tax"), Decimal(10));
    EXPECT_EQ(h.number("tamount"), Decimal(110));
    test::typeIntoField(w->edit("tax"), "0");
    test::chooseOption(w, "taxmark", 1);
    EXPECT_EQ(h.number("tax"), Decimal(10));
    EXPECT_EQ(h.number("tamount"), Decimal(210));
}

// The two tax tools stand on the tax box's row, just after it, whether the
// tax is typed (both shown) or computed (the rate button only).
TEST_P(InputTest, TaxToolsStandBesideTheTax) {
    const struct {
        const char* typedTax;  // 5/142
        QStringList shown;
    } cases[] = {{"0", {"taxratebtn"}}, {"1", {"taxratebtn", "untaxbtn"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedTax);
        test::setSetting(u'5', 142, QString::fromLatin1(c.typedTax));
        auto* w = openInput();
        ASSERT_TRUE(w);
        const QWidget* tax = w->edit("tax");
        const QRect box(tax->mapTo(w, QPoint(0, 0)), tax->size());
        for (const QString& name : c.shown) {
            SCOPED_TRACE(name.toStdString());
            const QPushButton* b = w->button(name);
            ASSERT_TRUE(b->isVisible());
            const QRect at(b->mapTo(w, QPoint(0, 0)), b->size());
            EXPECT_TRUE(at.center().y() >= box.top() && at.center().y() <= box.bottom())
                << "button at y " << at.top() << ", tax box at y " << box.top();
            EXPECT_GE(at.left(), box.right());
            EXPECT_LT(at.left() - box.right(), 2 * b->width() + 20) << "far from the tax box";
        }
        w->close();
    }
}

TEST_P(InputTest, CurrencyGivesItsRateOnlyToARateOf0) {
    exec("INSERT INTO st.currency (curtype, exrate) VALUES ('USD', 30.5)");
    test::setSetting(u'5', 102, "1");
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    db::Cursor& h = w->header();
    test::typeIntoField(w->control("curtype"), "USD");
    EXPECT_EQ(h.number("exrate"), Decimal(1));
    test::typeIntoField(w->edit("exrate"), "0");
    test::typeIntoField(w->control("curtype"), "USD");
    EXPECT_EQ(h.number("exrate"), Decimal::fromString(u"30.5"));
}

TEST_P(InputTest, BatchAddKeepsTypedLinesAndPricesByTheSupplier) {
    // 5/103 "1" with no earlier receipt of S1: the goods' cost by the rate.
    test::setSetting(u'5', 103, "1");
    exec("INSERT INTO st.inp (tradeno, supno, tradedate) VALUES ('P1', 'S1', '2024-02-01')");
    exec("INSERT INTO st.ipitem (tradeno, line_no, supno, goodno, tradedate, saleprice) VALUES "
         "('P1', 1, 'S1', 'G2', '2024-02-01', 4.25)");
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    test::setSetting(u'5', 102, "1");
    typeReceipt(w, "R1", "W1", {{"G1", "3", "7"}, {"G2", "0", "1"}, {"", "2", "1"}});
    test::typeIntoField(w->edit("exrate"), "2");
    test::Driver d;
    d.on("貨品基本檔整批代入", [&](QWidget* win) {
        auto* p = win->findChild<shipments::GoodsPicker*>();
        QTest::mouseClick(p->fillButton(), Qt::LeftButton);
        // Every row ticked and given 5.
        fw::Xbrowse* g = p->grid();
        for (int row = 0; row < g->model()->rowCount(); ++row)
            test::typeLine(g, row, {{"chktype", ""}, {"tradeqty", "5"}});
        QTest::mouseClick(p->okButton(), Qt::LeftButton);
    });
    press(w, "fillbtn");
    QStringList lines;
    db::Cursor& l = w->lines();
    for (l.top(); l.hasRow(); l.skip())
        lines << QStringList{l.number("line_no").toString(), l.text("goodno").trimmed(), l.number("tradeqty").toString(),
                             l.number("saleprice").toString()}
                     .join(u' ');
    // G1 has no receipt of S1: 9 / 2; G2 its latest price from S1.
    EXPECT_EQ(lines, (QStringList{"1 G1 3 7", "2 G1 5 4.5", "3 G2 5 4.25"}));
    // 21 + 22.5 + 21.25, each line to whole units.
    EXPECT_EQ(w->header().number("amount"), Decimal(65));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_P(InputTest, EditOfAReceiptDeletedMeanwhileFails) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "10", "12"}});
    press(w, "savebtn");
    press(w, "editbtn");
    // The other workstation deletes it with its posting.
    {
        db::Database& other = peer();
        db::Transaction tx(other);
        purchasing::applyCosts(other, "R1", nullptr, false);
        ASSERT_TRUE(shipments::post(other, shipments::purchaseReceipt(), "R1", nullptr, false).ok);
        other.exec("DELETE FROM st.inp");
        other.exec("DELETE FROM st.ipitem");
        tx.commit();
    }
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "5");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().last(), "資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_EQ(stock(), (QStringList{"G1 10/9/2024-03-01", "G2 0/3/", "W1:G1:10"}));
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.inp").toInt(), 0);
}

TEST_P(InputTest, EnteringTheCellsNumbersTheLineAndGivesItsPrice) {
    test::setSetting(u'5', 103, "0");
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "1", "0"}, {"G2", "1", "0"}});
    fw::Xbrowse* g = w->itemGrid();
    const auto enter = [&](int row, const char* field) {
        test::clickCell(g, row, QString::fromLatin1(field));
        if (QApplication::focusWidget() != g->grid1()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    };
    enter(1, "line_no");
    EXPECT_EQ(w->lines().number("line_no"), Decimal(2));
    EXPECT_TRUE(w->lines().number("saleprice").isZero());
    enter(1, "goodno");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(3));
    // A number or price already there stays.
    test::typeIntoCell(g, 1, "line_no", "7");
    test::typeIntoCell(g, 1, "saleprice", "4");
    enter(1, "line_no");
    enter(1, "goodno");
    EXPECT_EQ(w->lines().number("line_no"), Decimal(7));
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(4));
}

// A double-click on a price cell opens the price history; a line without a
// price takes the one picked there, a line with one keeps it.
TEST_P(InputTest, ADoubleClickOnThePriceGivesThePriceHistory) {
    test::setSetting(u'5', 103, "9");
    fakes.add("lookiprice", "8", {}, Decimal(8));
    MsgboxAnswerer answers;
    auto* w = openInput();
    ASSERT_TRUE(w);
    typeReceipt(w, "R1", "W1", {{"G1", "2", "0"}, {"G2", "1", "5"}});
    fw::Xbrowse* g = w->itemGrid();
    const struct {
        int row;
        bool current;  // the cell clicked a moment before
        const char* price;
    } cases[] = {{1, true, "5"}, {0, false, "8"}, {1, false, "5"}, {0, true, "8"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        fakes.args.clear();
        const QModelIndex cell = g->model()->index(c.row, g->modelColumn(g->shownColumnOf("saleprice")));
        g->grid1()->scrollTo(cell);
        if (c.current) {
            QTest::mouseClick(g->grid1()->viewport(), Qt::LeftButton, {}, g->grid1()->visualRect(cell).center());
            QTest::qWait(QApplication::doubleClickInterval() + 50);
        }
        QTest::mouseDClick(g->grid1()->viewport(), Qt::LeftButton, {}, g->grid1()->visualRect(cell).center());
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(fakes.args.contains("lookiprice")) << "no price history";
        EXPECT_EQ(test::line(w->lines(), c.row, "saleprice"), c.price);
    }
    // Over the cell's open editor the double-click is the cell's too.
    test::typeIntoCell(g, 0, "saleprice", "0");
    test::clickCell(g, 0, "saleprice");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, g->grid1()) << "no editor open";
    fakes.args.clear();
    QTest::mouseDClick(editor, Qt::LeftButton, {}, editor->rect().center());
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(fakes.args.contains("lookiprice")) << "no price history over the editor";
    EXPECT_EQ(answers.texts(), QStringList());
}

TEST_P(InputTest, BrowseListsEveryReceiptWithItsSupplierAndAnswersANumber) {
    // A receipt's customer code (kept for the resale) names no party of the list.
    exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('S1', '客戶甲')");
    exec("INSERT INTO st.inp (tradeno, supno, ctmno, tradedate) VALUES ('R1', 'S1', 'S1', '2024-03-01'), "
         "('R2', 'S9', '', '2024-03-01')");
    InputWindow* w = nullptr;
    QString answer;
    QStringList browsed;
    fakes.answering("lookinpbrs", [&] {
        db::Cursor& c = w->session().at(fakes.request<fw::BrowseRequest>("lookinpbrs").alias);
        browsed.clear();
        for (int i = 0; i < c.rowsInOrder(); ++i) browsed << test::line(c, i, "tradeno") + "/" + test::line(c, i, "supname");
        return answer;
    });
    w = openInput();
    ASSERT_TRUE(w);
    answer = "R2";
    press(w, "browbtn");
    EXPECT_EQ(w->header().text("tradeno"), "R2");
    EXPECT_EQ(browsed, (QStringList{"R1/甲廠商", "R2/"}));
}

ZQ_ENGINES(InputTest);

}  // namespace
}  // namespace zq
