// Copy-in to the sales slip driven from the slip window: a quotation of the
// typed customer, a quotation or an earlier slip chosen by number, and the
// shipping invoice named on the slip; then the chooser and the quotation
// list themselves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "framework/lookupfields.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "runtime/acctmonth.h"
#include "runtime/init.h"
#include "schema/builders.h"
#include "shipments/copyin.h"
#include "shipments/output.h"
#include "slipbed.h"

namespace zq::test {
namespace {

using shipments::OutputWindow;

class CopyInTest : public SlipBed {
public:
    void SetUp() override {
        SlipBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "tr", {}, &error)) << error.toStdString();
        for (auto [pos, v] : {std::pair{242, "2"}, {244, "0"}})
            setSetting(u'1', pos, QString::fromLatin1(v));
        for (auto [pos, v] : {std::pair{128, "1"}, {134, "0"}, {140, "0"}, {142, "0"}, {127, "0"}, {121, "0"}})
            setSetting(u'5', pos, QString::fromLatin1(v));
        exec("UPDATE st.ctm SET salesno = 'A1', debtday = 25 WHERE ctmno = 'C002'");
        const QString quot = "INSERT INTO st.quot (quotno, datadate, ctmno, payment, curtype, exrate, tamount, vaidity) "
                             "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        // The payment is 40 characters, ten more than the slip holds.
        exec(quot, {"Q1", "2008-01-03", "C001", QString(20, u'付'), "USD", 30.12, 500, "30天"});
        exec(quot, {"Q0", "2008-01-01", "C001", "", "NTD", 1, 70, ""});
        exec(quot, {"Q2", "2008-01-02", "C002", "", "NTD", 1, 10, ""});
        const QString qitem = "INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice, cost, discrate, "
                              "punit1, ctmgno, gnote15, desc2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        exec(qitem, {"Q1", 2, "G200", 4, 1.23456, 0.55555, 90, "箱", "C-2", "second", "not on a slip"});
        exec(qitem, {"Q1", 1, "G100", 3, 2.5, 1, 0, "", "", "first", ""});
        exec(qitem, {"Q2", 1, "G300", 1, 10, 0, 0, "", "", "", ""});
        exec("UPDATE st.outp SET stno = 'W1', sender = '張三', sendtype = '快遞', monthsec = '200801', udfkey1 = 'U1', "
             "payment = '月結', curtype = 'USD', exrate = 31.5 WHERE tradeno = 'O001'");
        exec("UPDATE st.opitem SET saleprice = 4, cost = 2.5, shipdate = '2008-01-02' WHERE tradeno = 'O001'");
        const QString invoice = "INSERT INTO tr.invoice (invono, ctmno, curtype, exrate) VALUES (?, ?, ?, ?)";
        exec(invoice, {"INV1", "C002", "USD", 2});
        exec(invoice, {"INV0", "C002", "USD", 0});
        exec(invoice, {"INV2", "C001", "JPY", 0.25});
        const QString iitem = "INSERT INTO tr.iitem (invono, line_no, goodno, salcno, shipdate, tradeqty, saleprice, cost) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        for (const char* inv : {"INV1", "INV0"}) {
            exec(iitem, {inv, 3, "G300", "SC1", "2008-01-04", 1.2345, 7, 99});
            exec(iitem, {inv, 1, "G100", "SC1", "2008-01-03", 2, 5, 99});
        }
        const QString pitem = "INSERT INTO st.pitem (pono, datadate, salcno, goodno, saleprice, exrate) VALUES (?, ?, ?, ?, ?, ?)";
        exec(pitem, {"PO1", "2008-01-01", "SC1", "G300", 4, 3});
        exec(pitem, {"PO2", "2008-01-02", "SC1", "G300", 6, 0});
        exec(pitem, {"PO3", "2008-01-03", "SC2", "G300", 100, 1});
    }
    void TearDown() override {
        fakes.clear();
        SlipBed::TearDown();
    }

    // A new slip typed as a user types it: New, the number S1, the date
    // 2008-02-01 (unless `dated` is false), the customer `ctm` (none: left
    // blank), then the lines "goods/quantity/price" one by one (a blank
    // goods code: that cell left alone).
    OutputWindow* newSlip(const QStringList& typed = {}, const QString& ctm = {}, bool dated = true) {
        QWidget* opened = rt::openWindow("output", 7, 32);
        auto* w = qobject_cast<OutputWindow*>(opened);
        if (!w && opened) w = opened->findChild<OutputWindow*>();
        EXPECT_TRUE(w);
        if (!w) return nullptr;
        // Opened from the menu, it is the active window.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        typeIntoField(w->edit("tradeno"), "S1");
        if (dated) typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2008, 2, 1)));
        if (!ctm.isEmpty()) typeIntoField(w->edit("ctmno"), ctm);
        fw::Xbrowse* x = w->itemGrid();
        for (int i = 0; i < typed.size(); ++i) {
            const QStringList f = typed[i].split(u'/');
            QList<std::pair<QString, QString>> cells;
            if (!f.value(0).isEmpty()) cells.append({"goodno", f.value(0)});
            cells.append({"tradeqty", f.value(1)});
            cells.append({"saleprice", f.value(2)});
            typeLine(x, i, cells);
        }
        return w;
    }
    // The slip's lines as "line/goods/quantity/price/cost/remark".
    static QStringList lines(OutputWindow* w) {
        QStringList out;
        db::Cursor& l = w->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            QStringList f;
            f << l.number("line_no").toString() << l.text("goodno").trimmed();
            for (const char* c : {"tradeqty", "saleprice", "cost"}) f << l.number(c).toString();
            f << l.text("rem").trimmed();
            out << f.join(u'/');
        }
        return out;
    }
    // A header field as text; a number as its decimal.
    static QString head(OutputWindow* w, const char* field) {
        const QVariant v = w->header().value(field);
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
        if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate().toString(Qt::ISODate);
        return v.toString().trimmed();
    }

    FakeWindows fakes;
};

// ---- From a quotation of the typed customer ----

TEST_P(CopyInTest, QuotationOfTheTypedCustomerIsPickedFromItsListAndReplacesTheLines) {
    const QStringList q1{"1/G100/3/2.5/1/first", "2/G200/4/1.2346/0.5556/second"};
    const struct {
        const char* what;
        const char* ctm;
        QStringList typed;
        ListAct act;  // in the list: the row picked, or -1 to cancel
        std::initializer_list<int> answers;
        bool listOpens;
        QStringList messages;
        QStringList lines;
        const char* amount;
    } cases[] = {
        // Quantity × price rounded per line to whole units: 8 + 5.
        {"empty slip", "C001", {}, {1}, {}, true, {}, q1, "13"},
        {"cancelled", "C001", {}, {-1}, {}, true, {}, {}, "0"},
        {"only empty lines", "C001", {"/1/1"}, {1}, {}, true, {}, q1, "13"},
        // Each typed line numbered as its line-number cell was entered (the
        // click into the grid, Down into the next line); G300's standard
        // cost 10 over the new slip's rate 1.
        {"goods on a later line, kept", "C001", {"/1/1", "G300/1/10"}, {1}, {IdNo}, true,
         {"目前銷貨明細中有資料,是否刪除"}, {"1//1/1/0/", "2/G300/1/10/10/"}, "11"},
        {"goods replaced", "C001", {"G300/1/10"}, {1}, {IdYes}, true, {"目前銷貨明細中有資料,是否刪除"}, q1, "13"},
        {"customer without quotations", "C003", {}, {0}, {}, false, {"報價單資料中,並無此客戶的資料"}, {}, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OutputWindow* w = newSlip(c.typed, QString::fromLatin1(c.ctm));
        ASSERT_TRUE(w);
        const QString currency = head(w, "curtype");
        MsgboxAnswerer answers(c.answers);
        Driver d;
        QStringList listed, names, heads;
        bool opened = false;
        d.on("報價單據瀏覽", [&](QWidget* top) {
            opened = true;
            auto* s = top->findChild<fw::Showgrid*>();
            heads = captions(s);
            names = shownColumn(s, 4);
            actOnList(top, c.act, &listed);
        });
        press(w, "quotbtn");
        EXPECT_EQ(opened, c.listOpens);
        if (opened) {
            // The customer's quotations in date order, with the customer's name.
            EXPECT_EQ(listed, QStringList({"Q0", "Q1"}));
            EXPECT_EQ(names, QStringList({"甲貿易", "甲貿易"}));
            EXPECT_EQ(heads, QStringList({" 報價單號 ", "報價日期", "客戶代號", "客戶名稱", "報價金額", "有效日期 "}));
        }
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(lines(w), c.lines);
        EXPECT_EQ(head(w, "amount"), c.amount);
        // The header keeps what it had: this copy sets the lines and their amount only.
        // The typed customer's terms: type 0 ("月結"), 0 days, closing day 0.
        EXPECT_EQ(head(w, "ctmno"), c.ctm);
        EXPECT_EQ(head(w, "curtype"), currency);
        EXPECT_EQ(head(w, "payment"), "月結  0天,結帳日:0");
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        press(w, "abortbtn");
        w->close();
    }
}

// ---- From a quotation or a slip chosen by number ----

TEST_P(CopyInTest, ChosenQuotationOrSlipCopiesItsHeaderThenItsLines) {
    const struct {
        const char* what;
        QString chosen;  // choiceqt's answer
        QStringList typed;
        QString month;  // the slip's billing month before the copy
        std::initializer_list<int> answers;
        QStringList messages;
        QStringList header;  // field=value
        QStringList lines;
    } cases[] = {
        // The whole header of the earlier slip, its line as stored; the
        // blank address of the customer's.
        {"slip", QString(10, u' ') + "O001      ", {}, {}, {}, {},
         {"ctmno=C002", "payment=月結", "curtype=USD", "exrate=31.5", "addresss=台中市西區", "udfkey1=U1",
          "remark=rush", "recpno=AB02", "sender=張三", "salesno=", "stno=W1", "taxmark=2", "sendtype=快遞",
          "monthsec=200801", "tradedate=2008-01-05", "amount=8"},
         {"1/G100/2/4/2.5/old"}},
        // A quotation: payment cut to the slip's 30 bytes, the customer's
        // address, the month from the closing day (none on file: 0).
        {"quotation", "Q1        " + QString(10, u' '), {}, {}, {}, {},
         {"ctmno=C001", "payment=" + QString(15, u'付'), "curtype=USD", "exrate=30.12", "addresss=台南市",
          "monthsec=" + rt::getdebtm(0, QDate(2008, 2, 1)), "remark=", "tradedate=2008-02-01", "amount=13"},
         {"1/G100/3/2.5/1/first", "2/G200/4/1.2346/0.5556/second"}},
        {"month already filled", "Q2        " + QString(10, u' '), {}, "2007/12", {}, {},
         {"ctmno=C002", "monthsec=2007/12", "addresss=新竹市一段", "amount=10"}, {"1/G300/1/10/0/"}},
        // No to the question: the header is copied, the lines stay. The typed
        // line: numbered 1 as the click into the grid entered its number
        // cell, G100's standard cost 3 over the new slip's rate 1.
        {"lines kept", "Q2        " + QString(10, u' '), {"G100/1/6"}, {}, {IdNo}, {"目前銷貨明細中有資料,是否刪除"},
         {"ctmno=C002", "curtype=NTD", "amount=6"}, {"1/G100/1/6/3/"}},
        {"nothing chosen", QString(20, u' '), {"G100/1/6"}, {}, {}, {}, {"ctmno=", "amount=6"}, {"1/G100/1/6/3/"}},
        {"not on file", "Q9        " + QString(10, u' '), {}, {}, {}, {"無資料"}, {"ctmno=", "amount=0"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fakes.clear();
        fakes.add("choiceqt", c.chosen);
        OutputWindow* w = newSlip(c.typed);
        ASSERT_TRUE(w);
        if (!c.month.isEmpty()) typeIntoField(w->edit("monthsec"), c.month);
        MsgboxAnswerer answers(c.answers);
        press(w, "quotbtn");
        EXPECT_EQ(fakes.args.contains("choiceqt"), true);
        EXPECT_EQ(answers.texts(), c.messages);
        for (const QString& f : c.header) {
            const QByteArray field = f.section(u'=', 0, 0).toLatin1();
            EXPECT_EQ(f.section(u'=', 0, 0) + u'=' + head(w, field.constData()), f);
        }
        EXPECT_EQ(lines(w), c.lines);
        press(w, "abortbtn");
        w->close();
        fakes.args.clear();
    }
}

// A copied slip saves as a slip of its own: the number typed, the lines
// restamped, the stock taken out.
TEST_P(CopyInTest, CopiedSlipSavesWithItsOwnNumber) {
    fakes.add("choiceqt", QString(10, u' ') + "O001      ");
    OutputWindow* w = newSlip();
    ASSERT_TRUE(w);
    MsgboxAnswerer answers{IdNo};
    press(w, "quotbtn");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    const auto r = rt::database().rows("SELECT tradeno, ctmno, tradedate, tradeqty, rem FROM st.opitem ORDER BY tradeno");
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[1][0].toString().trimmed(), "S1");
    EXPECT_EQ(r[1][1].toString().trimmed(), "C002");
    EXPECT_EQ(r[1][4].toString().trimmed(), "old");
    EXPECT_EQ(scalar("SELECT quantity FROM st.goods WHERE goodno = 'G100'").toDouble(), 5);
}

// ---- From a shipping invoice ----

TEST_P(CopyInTest, InvoiceReplacesTheLinesWithoutAQuestionAndCostsThemBySetting) {
    const struct {
        const char* invoice;
        const char* rule;  // setting 5/121
        QStringList lines;
    } cases[] = {
        // Standard cost over the rate 2; the invoice's own line numbers and order; quantities to 3 decimals.
        {"INV1", "0", {"1/G100/2/5/1.5/", "3/G300/1.235/7/5/"}},
        // Average cost: 3.25 / 2 = 1.625 to the price's 2 decimals.
        {"INV1", "1", {"1/G100/2/5/1.63/", "3/G300/1.235/7/6.25/"}},
        // The latest order line of the order and goods (6 at rate 0, taken as 1) over 2;
        // none for G100: its standard cost.
        {"INV1", "2", {"1/G100/2/5/1.5/", "3/G300/1.235/7/3/"}},
        {"INV1", "9", {"1/G100/2/5/0/", "3/G300/1.235/7/0/"}},
        // A rate of 0 divides by 1.
        {"INV0", "0", {"1/G100/2/5/3/", "3/G300/1.235/7/10/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.invoice) + " " + c.rule);
        setSetting(u'5', 121, QString::fromLatin1(c.rule));
        OutputWindow* w = newSlip({"G200/9/9"}, "C001");
        ASSERT_TRUE(w);
        typeIntoField(w->edit("invono"), QString::fromLatin1(c.invoice));
        MsgboxAnswerer answers;
        press(w, "invobtn");
        EXPECT_EQ(answers.texts(), QStringList());
        EXPECT_EQ(lines(w), c.lines);
        // The customer's representative whatever the slip held; the address
        // and the month the typed customer C001 (closing day 0) filled stay.
        for (auto [field, value] : {std::pair{"ctmno", "C002"}, {"curtype", "USD"}, {"salesno", "A1"},
                                    {"addresss", "台南市"}})
            EXPECT_EQ(head(w, field), QString::fromUtf8(value)) << field;
        EXPECT_EQ(head(w, "monthsec"), rt::getdebtm(0, QDate(2008, 2, 1)));
        w->lines().gotoRow(0);
        EXPECT_EQ(w->lines().value("shipdate").toDate(), QDate(2008, 1, 3));
        EXPECT_EQ(w->lines().text("salcno").trimmed(), "SC1");
        EXPECT_EQ(head(w, "amount"), "19");  // 10 + 8.645 → 9
        press(w, "abortbtn");
        w->close();
    }
}

TEST_P(CopyInTest, InvoiceMissingOrWithoutLinesLeavesTheLines) {
    const struct {
        const char* invoice;
        QStringList messages;
        const char* ctm;  // the header after the copy
        bool dated;       // the slip's date holds the program date
    } cases[] = {
        // The date took the program date as the typing passed through it.
        {"", {"未輸入INVOICE NO"}, "C003", true},
        {"INV9", {"無資料"}, "C003", true},
        // The header is taken before the lines are found missing.
        {"INV2", {"此INVOICE明細無資料"}, "C001", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        OutputWindow* w = newSlip({"G200/9/9"}, "C003", false);
        ASSERT_TRUE(w);
        const QString invoice = QString::fromLatin1(c.invoice);
        if (invoice == "INV9") {
            // On file while typed; another workstation deletes it before the click.
            exec("INSERT INTO tr.invoice (invono, ctmno, curtype, exrate) VALUES ('INV9', 'C002', 'USD', 2)");
            typeIntoField(w->edit("invono"), invoice);
            exec("DELETE FROM tr.invoice WHERE invono = 'INV9'");
        } else if (!invoice.isEmpty()) {
            typeIntoField(w->edit("invono"), invoice);
        }
        MsgboxAnswerer answers;
        press(w, "invobtn");
        EXPECT_EQ(answers.texts(), c.messages);
        // The typed line: numbered 1 as the click into the grid entered its
        // number cell, G200's standard cost 1.5 over the rate 1.
        EXPECT_EQ(lines(w), QStringList{"1/G200/9/9/1.5/"});
        EXPECT_EQ(head(w, "ctmno"), c.ctm);
        EXPECT_EQ(w->header().value("tradedate").toDate().isValid(), c.dated);
        press(w, "abortbtn");
        w->close();
    }
}

// Outside New and Edit the three buttons do nothing.
TEST_P(CopyInTest, BrowsingSlipIsNotCopiedInto) {
    fakes.add("choiceqt", "Q1        " + QString(10, u' '));
    QWidget* opened = rt::openWindow("output", 7, 32);
    auto* w = opened ? opened->findChild<OutputWindow*>() : nullptr;
    if (!w) w = qobject_cast<OutputWindow*>(opened);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->pcondflag(), fw::ModeBrowse);
    const QString shown = head(w, "tradeno");
    const QStringList before = lines(w);
    MsgboxAnswerer answers;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w->window()));
    // The two visible buttons clicked, the hidden one's Alt+Q pressed.
    for (const char* b : {"quotbtn", "invobtn"}) {
        QAbstractButton* button = w->button(QString::fromLatin1(b));
        ASSERT_TRUE(button && button->isVisible()) << b;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w->window(), Qt::Key_Q, Qt::AltModifier);
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(fakes.args.contains("choiceqt"));
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(head(w, "tradeno"), shown);
    EXPECT_EQ(lines(w), before);
    EXPECT_FALSE(w->lines().hasChanges());
}

// ---- The chooser ----

// Clicks a field and types `text` over what it holds, the focus left there.
void typeWithoutLeaving(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    for (QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
}

TEST_P(CopyInTest, ChooserAnswersOneNumberOrBlanks) {
    const struct {
        const char* what;
        const char* quot;
        const char* slip;
        bool cancel;
        QStringList messages;
        QString answer;
    } cases[] = {
        {"quotation", "Q1", "", false, {}, "Q1        " + QString(10, u' ')},
        {"slip", "", "O002", false, {}, QString(10, u' ') + "O002      "},
        {"cancel", "Q1", "", true, {}, QString(20, u' ')},
        // Both filled: refused, the window stays until Cancel.
        {"both", "Q1", "O002", false, {"報價單與銷貨單只能選擇一個,不可都有資料"}, QString(20, u' ')},
        // Not on file: refused by the field.
        {"unknown", "Q7", "", false, {"此資料不在檔內"}, QString(20, u' ')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsgboxAnswerer answers;
        Driver d;
        d.on("報價單或銷貨單資料選擇視窗", [&](QWidget* top) {
            auto* ch = top->findChild<shipments::Choiceqt*>();
            ASSERT_TRUE(ch);
            // Each number typed into its field; the last one is left by the click.
            const QString quot = QString::fromLatin1(c.quot), slip = QString::fromLatin1(c.slip);
            if (!quot.isEmpty()) {
                if (!slip.isEmpty()) typeIntoField(ch->quotationField()->text1(), quot);
                else typeWithoutLeaving(ch->quotationField()->text1(), quot);
            }
            if (!slip.isEmpty()) typeWithoutLeaving(ch->slipField()->text1(), slip);
            QTest::mouseClick(c.cancel ? ch->cancelButton() : ch->okButton(), Qt::LeftButton);
            if (ch->isVisible()) QTest::mouseClick(ch->cancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(call("choiceqt"), c.answer);
        EXPECT_EQ(answers.texts(), c.messages);
    }
}

ZQ_ENGINES(CopyInTest);

}  // namespace
}  // namespace zq::test
