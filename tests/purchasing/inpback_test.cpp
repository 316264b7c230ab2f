// The purchase return window driven as a user drives it, on both engines:
// its postings on the stored goods, warehouse and line rows, the numbers
// its lines are stored with, the copy from a receipt, the refusals of a
// taken number and of a paid return, the numbering modes; and processes
// saving returns and slips over the same goods at once.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

#include "childprocess.h"
#include "runtime/windows.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "platform/db/database.h"
#include "returnbed.h"
#include "sales/docbed.h"
#include "schema/schema.h"
#include "schemadbtest.h"
#include "documents/stockdoc.h"

namespace zq {
namespace {

using purchasing::InpbackWindow;
using test::TypedCells;

// The tool bar's and the form's buttons as the user clicks them.
template <class W>
void press(W* w, const char* name) {
    test::click(w, name);
}
using test::TypedLine;

Decimal d(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

// ---- Line numbers ----

TEST(ReturnLineNumbers, KeepTheirNumbersAndGiveZerosAndRepeatsTheNextFree) {
    const struct {
        QVector<int> held, stored;
    } cases[] = {
        {{3, 1, 2}, {3, 1, 2}},     // neither sorted nor renumbered
        {{1, 0, 2}, {1, 3, 2}},     // a line never numbered
        {{0, 0}, {1, 2}},           // none numbered
        {{2, 2, 1}, {2, 3, 1}},     // the second of two
        {{0, 2, 2, 5}, {6, 2, 7, 5}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        QVector<Decimal> held, stored;
        for (int n : c.held) held << Decimal(n);
        for (int n : c.stored) stored << Decimal(n);
        EXPECT_EQ(purchasing::returnLineNumbers(held), stored) << ::testing::PrintToString(c.held);
    }
}

class InpbackTest : public test::ReturnBed {
public:
    // A new return in dated numbering (5/112 "2").
    InpbackWindow* newDatedReturn() {
        test::setSetting(u'5', 112, "2");
        InpbackWindow* w = openReturn();
        if (w) press(w, "newbtn");
        return w;
    }
};

// ---- Postings ----

struct Step {
    enum { New, Edit, Delete, FailedEdit, Elsewhere } what;
    const char* stno = "";
    QVector<TypedLine> lines = {};
    // Another workstation's change: the step itself (Elsewhere), or after the typing before the save.
    const char* meanwhile = nullptr;
};
struct PostingCase {
    const char* name;
    QVector<Step> steps;
    QStringList goods, dgoods, lines;
};

const QStringList kGoods{"G1|10|120|2024-01-01", "G2|5|3|2024-01-01"};
const QStringList kDgoods{"W1|G1|10", "W1|G2|5"};
const Step kFour{Step::New, "W1", {{1, "G1", "4"}}};

const PostingCase kPostingCases[] = {
    // The cost and the last receipt date never move.
    {"NewReturn", {kFour}, {"G1|6|120|2024-01-01", "G2|5|3|2024-01-01"}, {"W1|G1|6", "W1|G2|5"}, {"R1|1|G1|4"}},
    {"NoWarehouseRowAppendsOne", {{Step::New, "W2", {{1, "G1", "4"}}}}, {"G1|6|120|2024-01-01", "G2|5|3|2024-01-01"},
     {"W1|G1|10", "W1|G2|5", "W2|G1|-4"}, {"R1|1|G1|4"}},
    {"EditToAnotherWarehouse", {kFour, {Step::Edit, "W2", {{1, "G1", "3"}}}}, {"G1|7|120|2024-01-01", "G2|5|3|2024-01-01"},
     {"W1|G1|10", "W1|G2|5", "W2|G1|-3"}, {"R1|1|G1|3"}},
    {"EditChangesTheLines", {kFour, {Step::Edit, "W1", {{1, "G2", "2"}, {2, "G1", "1"}}}},
     {"G1|9|120|2024-01-01", "G2|3|3|2024-01-01"}, {"W1|G1|9", "W1|G2|3"}, {"R1|1|G2|2", "R1|2|G1|1"}},
    {"Delete", {kFour, {Step::Delete}}, kGoods, kDgoods, {}},
    // Only the goods get the quantity back; no warehouse row is made.
    {"DeleteWithTheWarehouseRowGone",
     {kFour, {Step::Elsewhere, "", {}, "DELETE FROM st.dgoods WHERE stno = 'W1' AND goodno = 'G1'"}, {Step::Delete}},
     kGoods, {"W1|G2|5"}, {}},
    {"FailedWriteMovesNothing", {kFour, {Step::FailedEdit, "W2", {{1, "G2", "5"}}}},
     {"G1|6|120|2024-01-01", "G2|5|3|2024-01-01"}, {"W1|G1|6", "W1|G2|5"}, {"R1|1|G1|4"}},
    // Typed while on file, deleted elsewhere before the save.
    {"GoodsNotOnFile",
     {{Step::Elsewhere, "", {}, "INSERT INTO st.goods (goodno, unit) VALUES ('G9', 'PCS')"},
      {Step::New, "W1", {{1, "G9", "2"}}, "DELETE FROM st.goods WHERE goodno = 'G9'"}},
     kGoods, {"W1|G1|10", "W1|G2|5", "W1|G9|-2"}, {"R1|1|G9|2"}},
    {"BlankWarehouse", {{Step::New, "", {{1, "G1", "4"}}}}, {"G1|6|120|2024-01-01", "G2|5|3|2024-01-01"},
     {"|G1|-4", "W1|G1|10", "W1|G2|5"}, {"R1|1|G1|4"}},
};

TEST_P(InpbackTest, SaveEditAndDeletePostOnTheStoredRows) {
    for (const PostingCase& c : kPostingCases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM st.inpback");
        exec("DELETE FROM st.ibitem");
        exec("UPDATE st.goods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 5 END");
        exec("DELETE FROM st.dgoods");
        exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
        MsgboxAnswerer answers;
        InpbackWindow* w = openReturn();
        ASSERT_TRUE(w);
        for (const Step& s : c.steps) {
            switch (s.what) {
            case Step::New:
            case Step::Edit:
                typeReturn(w, "R1", s.stno, s.lines, s.what == Step::Edit);
                if (s.meanwhile) peer().exec(QString::fromLatin1(s.meanwhile));
                answers.queue(IdNo);
                press(w, "savebtn");
                EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
                break;
            case Step::FailedEdit:
                typeReturn(w, "R1", s.stno, s.lines, true);
                w->cmd()->inSaveHook = [] { throw db::DbError(db::DbError::Failed, "disk full"); };
                press(w, "savebtn");
                w->cmd()->inSaveHook = nullptr;
                EXPECT_EQ(answers.texts().last(), "存檔不成功,請重存!");
                // The entries and the mode stay for another try.
                EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
                EXPECT_EQ(w->lines().rowsInOrder(), s.lines.size());
                break;
            case Step::Elsewhere:
                peer().exec(QString::fromLatin1(s.meanwhile));
                break;
            case Step::Delete:
                answers.queue(IdYes);
                press(w, "delbtn");
                EXPECT_EQ(answers.texts().last(), "確定刪除本筆資料");
                break;
            }
        }
        EXPECT_EQ(goods(), c.goods);
        EXPECT_EQ(dgoods(), c.dgoods);
        EXPECT_EQ(storedLines(), c.lines);
        closeReturn(w);
    }
}

TEST_P(InpbackTest, LinesAreStoredUnderTheNumbersTheyHoldOrTheNextFree) {
    MsgboxAnswerer answers{IdNo};
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    // A line never numbered, a repeated number, and a line without goods.
    typeReturn(w, "R1", "W1", {{0, "G1", "1"}, {2, "G2", "1"}, {2, "G1", "1"}, {0, "", "5"}});
    press(w, "savebtn");
    EXPECT_EQ(storedLines(), (QStringList{"R1|2|G2|1", "R1|3|G1|1", "R1|4|G1|1"}));
    EXPECT_EQ(goods(), (QStringList{"G1|8|120|2024-01-01", "G2|4|3|2024-01-01"}));
    // Every kept line counts in the amount and carries the header's stamps.
    EXPECT_EQ(w->header().number("amount"), Decimal(30));
    EXPECT_EQ(rows("SELECT DISTINCT supno, tradedate FROM st.ibitem"), QStringList{"S1|2024-03-01"});
}

TEST_P(InpbackTest, TaxOfTheReturnInWholeUnitsWithTheRemainderOnTheFirstLine) {
    test::setSetting(u'5', 134, "0");  // tax added
    MsgboxAnswerer answers{IdNo};
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    typeReturn(w, "R1", "W1", {{1, "G1", "1"}, {2, "G1", "1"}, {3, "G2", "1"}});
    press(w, "savebtn");
    // 30 at 5 %: 1.5 gives 2; the lines 1, 1, 1 and the first takes -1.
    EXPECT_EQ(rows("SELECT amount, tax, tamount, tax2, paymark FROM st.inpback"), QStringList{"30|2|32|0|1"});
    EXPECT_EQ(rows("SELECT taxamt, taxrate FROM st.ibitem ORDER BY line_no"), (QStringList{"0|5", "1|5", "1|5"}));
}

// ---- Refusals ----

TEST_P(InpbackTest, ANumberSavedMeanwhileElsewhereFailsTheSaveAndKeepsTheEntries) {
    MsgboxAnswerer answers;
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    typeReturn(w, "R1", "W1", {{1, "G1", "4"}});
    peer().exec("INSERT INTO st.inpback (tradeno, supno) VALUES ('R1', 'S2')");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 1);
    EXPECT_EQ(rows("SELECT tradeno, supno FROM st.inpback"), QStringList{"R1|S2"});
    EXPECT_EQ(goods(), kGoods);
    EXPECT_EQ(dgoods(), kDgoods);
}

TEST_P(InpbackTest, APaidOrWrittenOffReturnIsNotDeletedAndItsEditAsksFirst) {
    const struct {
        const char* name;
        const char* payment;  // what the payment write-off wrote
    } cases[] = {{"WrittenOff", "paymark = 2"}, {"Paid", "moneypay = 5"}, {"Discounted", "discount = 1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM st.inpback");
        exec("DELETE FROM st.ibitem");
        exec("UPDATE st.goods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 5 END");
        exec("UPDATE st.dgoods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 5 END");
        MsgboxAnswerer answers{IdNo};
        InpbackWindow* w = openReturn();
        ASSERT_TRUE(w);
        typeReturn(w, "R1", "W1", {{1, "G1", "4"}});
        press(w, "savebtn");
        peer().exec(QStringLiteral("UPDATE st.inpback SET %1 WHERE tradeno = 'R1'").arg(QString::fromLatin1(c.payment)));
        answers.clear();
        press(w, "delbtn");
        EXPECT_EQ(answers.texts(), QStringList{"此進貨退出單已付款或沖帳,不可刪除"});
        EXPECT_EQ(storedLines(), QStringList{"R1|1|G1|4"});
        // No to the question: nothing saved, the edit stays.
        typeReturn(w, nullptr, "W1", {{1, "G1", "1"}}, true);
        answers.clear();
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"此進貨退出單已付款或沖帳,是否修改金額?"});
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(goods().first(), "G1|6|120|2024-01-01");
        answers.queue(IdYes);
        press(w, "savebtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        EXPECT_EQ(goods().first(), "G1|9|120|2024-01-01");
        closeReturn(w);
    }
}

// ---- Copy from a receipt ----

struct CopyCase {
    const char* name;
    const char* supno;     // in the header before the copy
    const char* receipt;   // the receipt number field
    const char* picked;    // lookinp1's answer; nullptr: not opened
    QVector<TypedLine> typed;
    QVector<int> answers;  // to the questions
    QStringList messages;
    QStringList lines;     // line number, goods, quantity, price after the copy
    const char* header;    // otradeno, supno, curtype, exrate, taxrate after the copy
    bool gone = false;     // the receipt typed is deleted elsewhere before the copy
};

const CopyCase kCopyCases[] = {
    // By number with no supplier: the header from the receipt, prices as stored.
    {"ByNumber", "", "I1", nullptr, {}, {}, {}, {"1|G1|2|0", "2|G2|3|7"}, "I1|S1|USD|30|8"},
    // Goods on a later line only: the copy still asks, and No keeps the lines.
    {"AsksOverAnyGoods", "", "I1", nullptr, {{1, "", "0"}, {2, "G2", "9"}}, {IdNo},
     {"目前退貨明細中有資料,是否刪除"}, {"1||0|10", "2|G2|9|10"}, "I1|S1|USD|30|8"},
    {"YesReplacesTheLines", "", "I1", nullptr, {{5, "G2", "9"}}, {IdYes}, {"目前退貨明細中有資料,是否刪除"},
     {"1|G1|2|0", "2|G2|3|7"}, "I1|S1|USD|30|8"},
    {"UnknownNumber", "", "I9", nullptr, {}, {}, {"無資料"}, {}, "I9||NTD|1|5", true},
    // From the supplier's receipts: a price of 0 takes the default (cost 120 at rate 1).
    {"PickedFromTheSupplier", "S1", "", "I1", {}, {}, {}, {"1|G1|2|120", "2|G2|3|7"}, "I1|S1|NTD|1|8"},
    {"ListClosedWithoutAPick", "S1", "", "", {}, {}, {}, {}, "|S1|NTD|1|5"},
    {"SupplierWithoutReceipts", "S2", "", nullptr, {}, {}, {"進貨單資料中,並無此廠商資料"}, {}, "|S2|NTD|1|5"},
};

TEST_P(InpbackTest, CopyFromAReceipt) {
    test::setSetting(u'5', 140, "!");
    test::setSetting(u'5', 104, "0");
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.name);
        fakes.clear();
        if (c.picked) fakes.add("lookinp1", QString::fromLatin1(c.picked));
        if (c.gone) exec("INSERT INTO st.inp (tradeno, supno) VALUES (?, 'S2')", {c.receipt});
        MsgboxAnswerer answers;
        InpbackWindow* w = openReturn();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        db::Cursor& h = w->header();
        if (*c.supno) test::typeIntoField(w->edit("supno"), QString::fromLatin1(c.supno));
        if (*c.receipt) test::typeIntoField(w->edit("otradeno"), QString::fromLatin1(c.receipt));
        QList<TypedCells> typed;
        for (const TypedLine& t : c.typed)
            typed << TypedCells{{QStringLiteral("line_no"), QString::number(t.no)},
                                {QStringLiteral("goodno"), QString::fromLatin1(t.goods)},
                                {QStringLiteral("tradeqty"), QString::fromLatin1(t.qty)},
                                {QStringLiteral("saleprice"), QString::fromLatin1(t.price)}};
        if (!typed.isEmpty()) test::typeLines(w->itemGrid(), typed);
        if (c.gone) peer().exec("DELETE FROM st.inp WHERE tradeno = ?", {c.receipt});
        db::Cursor& l = w->lines();
        for (int a : c.answers) answers.queue(a);
        press(w, "copybtn");
        EXPECT_EQ(answers.texts(), c.messages);
        QStringList copied;
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            copied << l.number("line_no").toString(0).trimmed() + "|" + l.text("goodno").trimmed() + "|" +
                          l.number("tradeqty").toString(0).trimmed() + "|" + l.number("saleprice").toString(0).trimmed();
        }
        EXPECT_EQ(copied, c.lines);
        EXPECT_EQ(h.text("otradeno").trimmed() + "|" + h.text("supno").trimmed() + "|" + h.text("curtype").trimmed() +
                      "|" + h.number("exrate").toString(0).trimmed() + "|" + h.number("taxrate").toString(0).trimmed(),
                  c.header);
        press(w, "abortbtn");
        closeReturn(w);
    }
}

// ---- Header and lines ----

TEST_P(InpbackTest, NewReturnsAreNumberedByTheMode) {
    const struct {
        const char* mode;
        const char* preview;  // at New (mode "0") or on leaving the date
        const char* taken;
    } cases[] = {{"0", "R00001", "R00001"}, {"2", "2024030101", "2024030101"}, {"3", "R24030001", "R24030001"}};
    test::setSetting(u'5', 113, "R");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        test::setSetting(u'5', 112, QString::fromLatin1(c.mode));
        MsgboxAnswerer answers{IdNo};
        InpbackWindow* w = openReturn();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        EXPECT_FALSE(w->key()->isEnabled());
        EXPECT_EQ(w->header().number("paymark"), Decimal(1));
        if (QLatin1String(c.mode) != QLatin1String("0")) {
            EXPECT_EQ(w->header().text("tradeno").trimmed(), "");
            test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
        }
        EXPECT_EQ(w->header().text("tradeno").trimmed(), c.preview);
        press(w, "savebtn");
        EXPECT_EQ(scalar("SELECT tradeno FROM st.inpback").toString(), c.taken);
        closeReturn(w);
        exec("DELETE FROM st.inpback");
    }
}

TEST_P(InpbackTest, AnEmptyDateInDatedNumberingIsAskedAboutAndRefusedAtSave) {
    MsgboxAnswerer answers{IdCancel};
    InpbackWindow* w = newDatedReturn();
    ASSERT_TRUE(w);
    // New puts the focus in the date, which holds the program date: Tab previews.
    QLineEdit* date = w->edit("tradedate");
    ASSERT_TRUE(date->hasFocus());
    QTest::keyClick(date, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    const QString preview = w->header().text("tradeno").trimmed();
    EXPECT_EQ(preview.size(), 10);
    test::typeIntoField(date, "");  // Cancel goes on with the empty date
    EXPECT_FALSE(date->hasFocus());
    EXPECT_EQ(w->header().text("tradeno").trimmed(), preview);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), (QStringList{"進貨日期未輸入", "進貨日期未輸入"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM st.inpback").toInt(), 0);
}

// A return left in New with the date emptied and the focus still in it:
// closing everything deletes the window, and the date's leave rule (which
// would ask about the empty date and read the header) does not run.
TEST_P(InpbackTest, AWindowDeletedWithTheFocusInTheDateRunsNoRuleOfIt) {
    MsgboxAnswerer answers{IdCancel};
    InpbackWindow* w = newDatedReturn();
    ASSERT_TRUE(w);
    QLineEdit* date = w->edit("tradedate");
    QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    ASSERT_TRUE(date->hasFocus());
    QPointer<InpbackWindow> alive(w);
    rt::deleteOpenWindows();
    EXPECT_FALSE(alive);
    EXPECT_EQ(answers.texts(), QStringList());
}

TEST_P(InpbackTest, SupplierFillsOnlyBlankFieldsAndTheTaxButtonRecomputes) {
    test::setSetting(u'5', 134, "0");
    test::setSetting(u'5', 142, "1");  // the tax typed: the tax-rate button beside it takes clicks
    fakes.add("getibtax", "Y   10.00");
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    db::Cursor& h = w->header();
    test::typeIntoField(w->edit("supno"), "S1");
    EXPECT_FALSE(w->edit("supno")->hasFocus()) << "S1 refused";
    EXPECT_EQ(h.text("addresss"), "台北市");
    EXPECT_FALSE(h.text("monthsec").trimmed().isEmpty());
    EXPECT_EQ(w->edit("supname")->text(), "甲供應");
    test::typeFieldText(w->edit("addresss"), "新地址");
    test::typeIntoField(w->edit("supno"), "S2");
    EXPECT_EQ(h.text("addresss"), "新地址");
    // The tax at the dialog's rate, in whole units, on a subtotal of 33.
    test::typeLines(w->itemGrid(), {{{"goodno", "G1"}, {"saleprice", "33"}, {"tradeqty", "1"}}});
    EXPECT_EQ(h.number("amount"), d("33"));
    press(w, "taxratebtn");
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getibtax").field, "inpback_v.taxrate");
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getibtax").mode, fw::ModeNew);
    EXPECT_EQ(h.number("tax"), Decimal(3));
    EXPECT_EQ(h.number("tamount"), Decimal(36));
}

// With the delivered settings the tax box is locked, yet its tax-rate
// button beside it opens the rate dialog in New, never in browse.
TEST_P(InpbackTest, TheTaxRateButtonOpensTheRateDialogInNewAndEdit) {
    fakes.add("getibtax", " ");
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    QPushButton* rate = w->button("taxratebtn");
    EXPECT_FALSE(w->edit("tax")->isEnabled());
    QTest::mouseClick(rate, Qt::LeftButton);
    EXPECT_FALSE(fakes.args.contains("getibtax")) << "opened in browse";
    press(w, "newbtn");
    ASSERT_TRUE(rate->isEnabled());
    QTest::mouseClick(rate, Qt::LeftButton);
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getibtax").field, "inpback_v.taxrate");
    EXPECT_EQ(fakes.request<shipments::TaxRateRequest>("getibtax").mode, fw::ModeNew);
}

TEST_P(InpbackTest, GoodsCellChecksCodesAndBarCodesAndTakesDefaults) {
    const struct {
        const char* name;
        const char* matching;  // 5/105
        const char* price;     // 5/104
        const char* typed;
        QStringList messages;
        const char* goods, *priceAfter;
    } cases[] = {
        {"Code", "0", "0", "G1", {}, "G1", "4"},            // cost 120 at rate 30
        {"BarCode", "1", "1", "4711", {}, "G1", "0"},       // no receipt line of S1 for G1 with a price
        {"UnknownCode", "0", "0", "X1", {"資料不存在,請重新輸入"}, "", "0"},
        {"UnknownBarCode", "1", "0", "X1", {"資料不存,在請重新輸入"}, "", "0"},
    };
    exec("UPDATE st.ipitem SET saleprice = 0");
    test::setSetting(u'5', 102, "1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 105, QString::fromLatin1(c.matching));
        test::setSetting(u'5', 104, QString::fromLatin1(c.price));
        MsgboxAnswerer answers;
        InpbackWindow* w = test::typedNew(openReturn());
        ASSERT_TRUE(w);
        test::typeIntoField(w->edit("exrate"), "30");
        fw::Xbrowse* x = w->itemGrid();
        test::typeIntoCell(x, 0, "tradeqty", "1");
        test::typeIntoCell(x, 0, "goodno", c.typed);
        db::Cursor& l = w->lines();
        EXPECT_EQ(answers.texts(), c.messages);
        const bool refused = !c.messages.isEmpty();
        if (refused) {
            // The cell keeps the code with the focus, its text selected.
            auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            ASSERT_TRUE(editor);
            EXPECT_EQ(editor->selectedText(), c.typed);
            QTest::keyClick(editor, Qt::Key_Escape);
        }
        EXPECT_EQ(l.text("goodno").trimmed(), refused ? "" : c.goods);
        EXPECT_EQ(l.number("saleprice"), d(c.priceAfter));
        EXPECT_EQ(l.text("unit").trimmed(), refused ? "" : "PCS");
        // A price still 0 on entering its cell: the stored cost as it is; another stays.
        test::clickCell(x, 0, "saleprice");
        const Decimal entered = d(c.priceAfter).isZero() && !refused ? Decimal(120) : d(c.priceAfter);
        EXPECT_EQ(l.number("saleprice"), entered);
        press(w, "abortbtn");
        closeReturn(w);
    }
}

TEST_P(InpbackTest, SupplierAndReceiptCodesNotOnFileAreRefused) {
    const struct {
        const char* field;
        const char* typed;
        QStringList messages;
    } cases[] = {{"supno", "S9", {"此資料不在檔內"}}, {"supno", "S2", {}},
                 {"otradeno", "I9", {"此資料不在檔內"}}, {"otradeno", "I1", {}}};
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    QWidget* top = w->window();
    top->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(top));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + c.typed);
        MsgboxAnswerer answers;
        QLineEdit* e = w->edit(c.field);
        test::typeIntoField(e, QString::fromLatin1(c.typed));
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.texts(), c.messages);
        // Refused: the focus stays for another code.
        EXPECT_EQ(e->hasFocus(), !c.messages.isEmpty());
    }
}

TEST_P(InpbackTest, TaxIncludedPricesBecomeNetWithTheTaxInWholeUnits) {
    test::setSetting(u'5', 142, "1");
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    typeReturn(w, "R1", "W1", {{1, "G1", "1", "63"}, {2, "G2", "1", "42"}});
    press(w, "untaxbtn");
    db::Cursor& h = w->header();
    EXPECT_EQ(h.number("amount"), Decimal(100));
    EXPECT_EQ(h.number("tax"), Decimal(5));
    EXPECT_EQ(h.number("tamount"), Decimal(105));
    EXPECT_EQ(h.number("taxmark"), Decimal(1));
    EXPECT_EQ(test::line(w->lines(), 1, "saleprice"), "40");
}

TEST_P(InpbackTest, CellDialogsTakeTheirAnswersOnlyWhileEditing) {
    fakes.add("getibqty", "Y       12.000        1.000        2.000        0.000    6.0000    3.0000");
    fakes.add("lookiprice", "77", {}, Decimal(77));
    fakes.add("inpbrem");
    MsgboxAnswerer answers{IdNo};
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    typeReturn(w, "R1", "W1", {{0, "G1", "3", "0"}});
    db::Cursor& l = w->lines();
    fw::Xbrowse* grid = w->itemGrid();
    const auto column = [grid](const char* field) { return grid->shownColumnOf(QString::fromLatin1(field)); };

    // Coming back to the line-number cell numbers the line by its place.
    test::clickCell(grid, 0, "line_no");
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(l.number("line_no"), Decimal(1));
    // F5 in the line-number cell goes to the account month.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F5);
    EXPECT_TRUE(w->edit("monthsec")->hasFocus());
    test::rightClick(grid, 0, column("tradeqty"));
    // The calculator is handed the line: goods, packs, mode.
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getibqty").text.left(20).trimmed(), "G1");
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getibqty").text.right(1), "1");
    EXPECT_EQ(l.number("tradeqty"), Decimal(12));
    EXPECT_EQ(l.number("pquan1"), Decimal(6));
    EXPECT_EQ(w->header().number("amount"), Decimal(0));
    // Entering the price cell of a line without a price takes the goods'
    // cost; 0 typed over it and the cell left for the account month keeps
    // the price cell current at 0, where the double-click finds it.
    test::clickCell(grid, 0, "saleprice");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_0);
    QTest::mouseClick(w->edit("monthsec"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(l.number("saleprice"), Decimal(0));
    test::doubleClick(grid, 0, column("saleprice"));
    EXPECT_EQ(l.number("saleprice"), Decimal(77));
    EXPECT_EQ(w->header().number("amount"), Decimal(924));
    test::typeIntoCell(grid, 0, "saleprice", "5");
    test::doubleClick(grid, 0, column("saleprice"));  // a line with a price keeps it
    EXPECT_EQ(l.number("saleprice"), Decimal(5));
    test::click(w, "savebtn");
    fakes.args.clear();
    // Browse: the remark popup and the calculator open read-only, the line stays.
    test::clickCell(grid, 0, "goodno");
    test::rightClick(grid, 0, column("goodname"));
    EXPECT_EQ(fakes.request<fw::DialogRequest>("inpbrem").mode, fw::ModeBrowse);
    test::rightClick(grid, 0, column("tradeqty"));
    EXPECT_EQ(fakes.request<shipments::QuantityRequest>("getibqty").text.right(1), "2");
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(12));
    test::doubleClick(grid, 0, column("saleprice"));
    EXPECT_FALSE(fakes.args.contains("lookiprice"));
}

// The goods finder of the purchase documents is given the supplier; its
// code becomes the cell's, a blank answer changes nothing.
TEST_P(InpbackTest, GoodsFinderIsGivenTheSupplier) {
    QString handed;  // the supplier the finder was given
    QString answer = "G2";
    fakes.answering("getgoods1", [&] {
        handed = fakes.request<rt::OpenAt>("getgoods1").key;
        return answer;
    });
    MsgboxAnswerer answers{IdNo};
    InpbackWindow* w = openReturn();
    ASSERT_TRUE(w);
    typeReturn(w, "R1", "W1", {{0, "G1", "3", "0"}});
    fw::Xbrowse* grid = w->itemGrid();
    test::rightClick(grid, 0, grid->shownColumnOf("goodno"));
    EXPECT_EQ(handed, QString("S1        "));
    EXPECT_EQ(w->lines().text("goodno"), "G2");
    answer = QString(20, u' ');
    test::rightClick(grid, 0, grid->shownColumnOf("goodno"));
    EXPECT_EQ(w->lines().text("goodno"), "G2");
    EXPECT_FALSE(fakes.args.contains("getgoods"));
}

TEST_P(InpbackTest, QueryBrowseAndPrintHandTheNumberOver) {
    exec("INSERT INTO st.inpback (tradeno, supno, tradedate) VALUES ('R1', 'S1', '2024-03-01'), "
         "('R2', 'S9', '2024-03-01'), ('R3', 'S2', '2024-03-01')");
    test::HandOver h;
    InpbackWindow* w = nullptr;
    test::fakeHandOver(fakes, h, w, "ibpsfmt", "lookinpbbrs", "pinpback", "supname");
    w = openReturn();
    ASSERT_TRUE(w);
    test::queryThenBrowse(w, h);
    h.answer = "          ";
    press(w, "browbtn");
    EXPECT_EQ(w->header().text("tradeno"), "R2");
    EXPECT_EQ(h.browsed, (QStringList{"R1/甲供應", "R2/", "R3/乙供應"}));
    press(w, "prnbtn");
    EXPECT_EQ(h.printed.trimmed(), "R2");
}

ZQ_ENGINES(InpbackTest);

// ---- Returns and slips saved at once ----

// A document written as the window's save writes it: posting, header, lines.
void saveDocument(db::Database& db, const shipments::StockKind& kind, const QString& no, const QString& stno,
                  const QString& party, const QVector<shipments::StockLine>& lines) {
    db::Transaction tx(db);
    shipments::StockSide side;
    side.stno = stno;
    side.party = party;
    side.date = QDate(2024, 3, 1);
    for (const shipments::StockLine& l : lines) side.lines << l;
    shipments::post(db, kind, no, &side, false);
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.header), {no});
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.lines), {no});
    db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, stno, %2, tradedate) VALUES (?, ?, ?, '2024-03-01')")
                .arg(kind.header, kind.party),
            {no, stno, party});
    int n = 0;
    for (const shipments::StockLine& l : lines)
        db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, goodno, tradeqty) VALUES (?, ?, ?, ?)").arg(kind.lines),
                {no, ++n, l.goodno, QVariant::fromValue(l.qty)});
    tx.commit();
}

void deleteDocument(db::Database& db, const shipments::StockKind& kind, const QString& no) {
    db::Transaction tx(db);
    shipments::post(db, kind, no, nullptr, false);
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.header), {no});
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.lines), {no});
    tx.commit();
}

// Document i of a child: returns and slips in turn over G1 and G2 in both
// orders; every third is edited into the other warehouse and every fifth
// deleted.
void saveChildDocument(db::Database& db, int i) {
    const shipments::StockKind& kind = i % 2 ? shipments::purchaseReturn() : shipments::salesSlip();
    const QString no = QStringLiteral("D%1").arg(i, 5, 10, QChar(u'0'));
    const QVector<shipments::StockLine> lines =
        i % 4 < 2 ? QVector<shipments::StockLine>{{"G1", Decimal(1)}, {"G2", Decimal(2)}}
                  : QVector<shipments::StockLine>{{"G2", Decimal(1)}, {"G1", Decimal(3)}};
    saveDocument(db, kind, no, "W1", i % 2 ? "S1" : "C1", lines);
    if (i % 3 == 0) saveDocument(db, kind, no, "W2", i % 2 ? "S1" : "C1", {{"G1", Decimal(2)}});
    if (i % 5 == 0) deleteDocument(db, kind, no);
}
const bool kSaver = test::registerSaver(QStringLiteral("documentsaver"), saveChildDocument);

class ReturnsAndSlipsTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec("INSERT INTO st.goods (goodno, quantity) VALUES ('G1', 100), ('G2', 50)");
        m_db->exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 100), ('W1', 'G2', 50)");
        m_db->exec("INSERT INTO st.ctm (ctmno) VALUES ('C1')");
    }
};

TEST_P(ReturnsAndSlipsTest, ProcessesSavingAtOnceKeepStockExact) {
    ASSERT_TRUE(kSaver);
    const int children = 4, each = 15;
    ASSERT_NO_FATAL_FAILURE(test::runChildren(QStringLiteral("documentsaver"), childArgs(), children, each));
    EXPECT_EQ(count("st.inpback") + count("st.outp"), children * each - children * each / 5);
    // Both kinds take goods out: the stock is the start less every stored line,
    // per goods and per warehouse.
    const QString taken = "COALESCE((SELECT SUM(tradeqty) FROM " + qualified("st.opitem") + " i JOIN " +
                          qualified("st.outp") + " h ON h.tradeno = i.tradeno WHERE i.goodno = g.goodno AND h.stno = ?), 0) + "
                          "COALESCE((SELECT SUM(tradeqty) FROM " + qualified("st.ibitem") + " i JOIN " +
                          qualified("st.inpback") + " h ON h.tradeno = i.tradeno WHERE i.goodno = g.goodno AND h.stno = ?), 0)";
    for (const char* stno : {"W1", "W2"}) {
        const QStringList recount = query(
            "SELECT g.goodno, CAST(COALESCE(d.quantity, 0) AS DOUBLE PRECISION), CAST(COALESCE(" + taken +
                ", 0) AS DOUBLE PRECISION) FROM " + qualified("st.goods") + " g LEFT JOIN " + qualified("st.dgoods") +
                " d ON d.goodno = g.goodno AND d.stno = ? ORDER BY g.goodno",
            {stno, stno, stno});
        for (const QString& r : recount) {
            const QStringList f = r.split(u'|');
            const double initial = QLatin1String(stno) == QLatin1String("W2") ? 0 : f[0] == "G1" ? 100 : 50;
            EXPECT_DOUBLE_EQ(f[1].toDouble(), initial - f[2].toDouble()) << stno << " " << r.toStdString();
        }
    }
    const QStringList goods = query("SELECT g.goodno, CAST(g.quantity AS DOUBLE PRECISION), CAST(COALESCE((SELECT "
                                    "SUM(quantity) FROM " + qualified("st.dgoods") +
                                    " d WHERE d.goodno = g.goodno), 0) AS DOUBLE PRECISION) FROM " +
                                    qualified("st.goods") + " g ORDER BY g.goodno");
    for (const QString& r : goods) {
        const QStringList f = r.split(u'|');
        EXPECT_DOUBLE_EQ(f[1].toDouble(), f[2].toDouble()) << r.toStdString();
    }
}

ZQ_ENGINES(ReturnsAndSlipsTest);

// Typing into every shown column of a new return's first line: number,
// goods, quantity and price take it, name, unit and total do not.
TEST_P(InpbackTest, EveryColumnTakesTypingWhereTheGridLetsTheUserEdit) {
    MsgboxAnswerer answers;
    auto* w = test::typedNew(openReturn());
    ASSERT_TRUE(w);
    fw::Xbrowse* x = w->itemGrid();
    ASSERT_TRUE(test::reachLine(x, 0));
    // 項次 貨品代號 貨品名稱 單位 退貨數量 單價 總價
    EXPECT_EQ(test::typeIntoEveryColumn(x, {{"goodno", "G1"}}), "1100110");
    EXPECT_TRUE(answers.texts().isEmpty());
    closeReturn(w);
}

}  // namespace
}  // namespace zq
