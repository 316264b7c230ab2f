// The settlement lists, the purchase totals per supplier and the supplier
// payable statement: their rows and figures, the F4 stop, and their prints.
#include <QDialog>
#include <QKeyEvent>
#include <QTimer>

#include "reportbed.h"

namespace zq::test {
namespace {

// Adds three suppliers to the seeded data, plus helpers that enter payments and purchase receipts
// or returns. The seed has none of these, so each test enters its own and knows the whole content
// of the tables.
class PayListBed : public ReportBed {
public:
    // The base part comes first because it builds the database that the insert needs.
    void SetUp() override {
        ReportBed::SetUp();
        exec("INSERT INTO st.sup (supno, supname, tel1, fax1, addresss) VALUES "
             "('S01', '永信五金股份有限公司台北總公司採購部門', '02-2345-6789', '02-2345-6780', '台北市中山區南京東路二段100號'), "
             "('S02', '光明電器行', '', '', ''), ('S03', '聯合包材', '', '', '')");
    }
    // The total is worked out from both parts, so "0" in cash and "900" by check store 900. The
    // currency is NTD for each payment.
    void payment(const char* no, const char* date, const char* sup, const char* cash, const char* check,
                 const char* checkno = "") {
        exec("INSERT INTO st.cashout (cashino, datadate, supno, cashpay, checkpay, totpay, checkno, curtype) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, 'NTD')",
             {no, date, sup, cash, check, QString::number(QString(cash).toDouble() + QString(check).toDouble()), checkno});
    }
    // Enters a receipt into inp or a return into inpback. The total is amount plus tax, as 100 and
    // 5 give 105, and stays in the currency of the receipt; the rate is only stored beside it.
    void receipt(const char* table, const char* no, const char* date, const char* month, const char* sup,
                 const char* amount, const char* tax, const char* rate, const char* paid = "0", int paymark = 1) {
        const bool inp = QString(table) == "inp";
        // Only inpback gets the paymark column, so its name, its placeholder and its value must
        // come and go together: nine values for inp, ten for inpback. For inp the paymark argument
        // is ignored.
        exec(QStringLiteral("INSERT INTO st.%1 (tradeno, tradedate, monthsec, supno, amount, tax, tamount, exrate, "
                            "moneypay%2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?%3)")
                 .arg(table, inp ? "" : ", paymark", inp ? "" : ", ?"),
             inp ? QVariantList{no, date, month, sup, amount, tax, QString::number(QString(amount).toDouble() + QString(tax).toDouble()), rate, paid}
                 : QVariantList{no, date, month, sup, amount, tax, QString::number(QString(amount).toDouble() + QString(tax).toDouble()), rate, paid, paymark});
    }
};

// P3 is entered first although it has the latest date, so the order of entry cannot pass for a
// sorted list. P1 and P2 share a date and differ in supplier: options 2 and 3 put P2 of S01 before
// P1 of S02, the others go by number.
TEST_F(PayListBed, PaymentsInTheOrderOfEachLayout) {
    payment("P3", "2024-06-02", "S02", "100", "0");
    payment("P1", "2024-06-01", "S02", "50", "0");
    payment("P2", "2024-06-01", "S01", "0", "900", "CK001");
    const struct Case {
        int option;
        const char* layout;
        QStringList rows;
    } cases[] = {
        {1, "rpdaysid", {"P1", "P2", "P3"}},
        {2, "rpdaysis", {"P2", "P1", "P3"}},
        {3, "rpdaysig", {"P2", "P1", "P3"}},
        {4, "rpdaysick", {"P1", "P2", "P3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        ReportWindow* w = open("pdaysis", 7, 28);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "期間付款明細表");
        choose(w->options("ptype"), c.option);
        capture->columns = {"cashino"};
        // The capture outlives the window, so without this the count of one below would fail from
        // the second case on.
        printed().clear();
        print(w);
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        // The report value carries the layout's own name, so it shows which option took effect.
        EXPECT_EQ(variable("lcPtype"), c.layout);
        EXPECT_EQ(variable("lcBsupno"), "S01       ");
        expectPrinted(c.layout);
        w->window()->close();
    }
}

TEST_F(PayListBed, ReceiptsOfThePeriodEndsIncluded) {
    // K2 falls on the last day of the range and K3 on the day after it. K2 is entered before K1,
    // so the expected order can only come from sorting. The customer names are not entered here;
    // they come from the customer file.
    exec("INSERT INTO st.stcashin (cashino, datadate, ctmno, cashpay, totpay, curtype) VALUES "
         "('K2', '2024-06-30', 'C01', 10, 10, 'USD'), ('K1', '2024-06-01', 'C02', 20, 20, 'USD'), "
         "('K3', '2024-07-01', 'C01', 30, 30, 'USD')");
    ReportWindow* w = open("pdayci", 7, 42);
    ASSERT_TRUE(w);
    // Only the end is typed. The start stays as the window set it and must still take in K1 of
    // June 1.
    type(w->dates("daterange")->xendno(), rt::formatDate(QDate(2024, 6, 30)));
    capture->columns = {"cashino", "ctmname"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, (QStringList{"K1|永豐實業股份有限公司", "K2|大同貿易有限公司"}));
    expectPrinted("rpdayci");
    choose(w->options("ptype"), 2);
    print(w);
    EXPECT_EQ(variable("lcPtype"), "rpdaycck");
}

// Over a table without rows the range starts empty and still takes dates:
// the dates typed are those of the report.
TEST_F(PayListBed, DatesTypedOverAnEmptyTableReachTheReport) {
    // Neither table has rows in this test, as the seed fills neither of them.
    const struct {
        const char* window;
        int column, row;
    } cases[] = {{"pdayci", 7, 42}, {"pdaysis", 7, 28}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        ReportWindow* w = open(c.window, c.column, c.row);
        ASSERT_TRUE(w);
        // An empty start is a null date, not today's date or some other default.
        EXPECT_EQ(w->dates("daterange")->xbeginno()->value(), QVariant(QDate()));
        type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2026, 12, 1)));
        type(w->dates("daterange")->xendno(), rt::formatDate(QDate(2026, 12, 31)));
        capture->columns = {"cashino"};
        print(w);
        // These lists print even without rows, unlike pdsalc, which shows a message instead.
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(variable("lcBdayno"), "2026-12-01");
        EXPECT_EQ(variable("lcEdayno"), "2026-12-31");
        printed().clear();
        w->window()->close();
    }
}

// Covers the conversion by rate, returns against receipts, and the choice between trade date and
// account month. B2 is dated in June but belongs to month 11307, so the two kinds of period give
// different suppliers.
TEST_F(PayListBed, PurchaseTotalsPerSupplierInHomeCurrency) {
    rt::state()._xtoday = QDate(2024, 6, 20);
    // S01: a receipt at 30.5 (20 + tax 1), one at rate 0, a return; S02: a return only.
    receipt("inp", "R1", "2024-06-05", "11306", "S01", "20", "1", "30.5");
    receipt("inp", "R2", "2024-06-10", "11306", "S01", "1000", "50", "0");
    receipt("inpback", "B1", "2024-06-12", "11306", "S01", "100", "5", "1");
    receipt("inpback", "B2", "2024-06-13", "11307", "S02", "40", "2", "1");
    receipt("inp", "R3", "2024-07-01", "11307", "S03", "70", "3", "1");  // after the period
    ReportWindow* w = open("pinptot", 7, 20);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->month("monthfrom")->isVisibleTo(w));
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 6, 1)));
    type(w->dates("daterange")->xendno(), rt::formatDate(QDate(2024, 6, 30)));
    capture->columns = {"supno", "supname", "inpamt", "inptax", "inpbamt", "inpbtax", "intax", "tradedate", "monthsec"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // For S01, 20 × 30.5 = 610 and the receipt at rate 0 counts its 1000 unconverted, which makes
    // 1610. The tax is 30.5 + 50 = 80.5, shown as 81, and less the 5 returned it is 76. S02 has
    // only a return, so its tax is 0 − 2 = −2. Date and month are those of the supplier's first
    // entry.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"S01|永信五金股份有限公司|1610|81|100|5|76|2024-06-05|11306",
                           "S02|光明電器行|0|0|40|2|-2|2024-06-13|11307"}));
    expectPrinted("rpinptot");
    // By account month: B2 and R3 of the next month.
    choose(w->options("periodkind"), 2);
    EXPECT_TRUE(w->month("monthfrom")->isVisibleTo(w));
    EXPECT_FALSE(w->dates("daterange")->isVisibleTo(w));
    // The month range on one row: "至" and its box right of the first box.
    const QRect from(w->month("monthfrom")->text1()->mapTo(w, QPoint()), w->month("monthfrom")->text1()->size());
    // Both rectangles are mapped to the window, since positions within different parents could not
    // be compared.
    const QRect to(w->month("monthto")->label1()->mapTo(w, QPoint()), w->month("monthto")->label1()->size());
    EXPECT_GT(to.left(), from.right());
    // The x given is the box's own left edge, so only the height decides: the middle of the label
    // must lie between the top and bottom of the first box.
    EXPECT_TRUE(from.contains(from.left(), to.center().y())) << to.center().y() << " beside " << from.top();
    type(w->month("monthfrom")->text1(), "11307");
    type(w->month("monthto")->text1(), "11307");
    capture->columns = {"supno", "intax"};
    print(w);
    // Month 11307 holds B2 with tax 2 returned and R3 with tax 3. S01 has nothing in that month
    // and drops out.
    EXPECT_EQ(printed().back().rows, (QStringList{"S02|-2", "S03|3"}));
    // No entry belongs to month 11309, so the run ends in the message and closes its work table.
    type(w->month("monthfrom")->text1(), "11309");
    type(w->month("monthto")->text1(), "11309");
    MsgboxAnswerer answers;
    print(w);
    EXPECT_EQ(messages(answers), QStringList{"S查無資料"});
    expectNoWorkTable(w);
}

TEST_F(PayListBed, SupplierStatementsOnePerSupplier) {
    // S01: an open receipt of May at 30.5 (open 20), a May return still open, a June
    // receipt paid in part with two lines, a June receipt paid in full, a June return.
    receipt("inp", "R1", "2024-05-05", "2405", "S01", "20", "0", "30.5");
    // May's return lowers the balance brought forward, while June's return B1 gets a line of its
    // own.
    receipt("inpback", "B0", "2024-05-20", "2405", "S01", "10", "0", "1");
    receipt("inp", "R2", "2024-06-05", "2406", "S01", "100", "5", "1", "40");
    receipt("inp", "R3", "2024-06-06", "2406", "S01", "50", "0", "1", "50");
    receipt("inpback", "B1", "2024-06-05", "2406", "S01", "30", "0", "1");
    // The goods lines add up to the receipts: 10 × 4 + 1 × 60 = 100 for R2 and 50 for R3.
    exec("INSERT INTO st.ipitem (tradeno, tradedate, supno, goodno, tradeqty, saleprice) VALUES "
         "('R2', '2024-06-05', 'S01', 'A001', 10, 4), ('R2', '2024-06-05', 'S01', 'B001', 1, 60), "
         "('R3', '2024-06-06', 'S01', 'B002', 1, 50)");
    exec("INSERT INTO st.ibitem (tradeno, tradedate, supno, goodno, tradeqty, saleprice) VALUES "
         "('B1', '2024-06-05', 'S01', 'B001', 1, 30)");
    rt::state()._xtoday = QDate(2024, 6, 20);
    ReportWindow* w = open("psupde", 7, 26);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->monthCode("month"), "2406");
    capture->columns = {"tradeno", "goodno", "clsmark", "tamount", "moneypay"};
    print(w);
    // One print per supplier, the empty ones too.
    ASSERT_EQ(printed().size(), 3u);
    // The balance of earlier months comes first as one line. R2 appears once for each of its two
    // goods, each time with the whole 105 and the 40 paid, so these columns must not be added up
    // over the lines. R3 is paid in full and stays out.
    EXPECT_EQ(printed()[0].rows, (QStringList{"上期未付||u|600|0", "B1|B001|a|30|0", "R2|A001||105|40", "R2|B001||105|40"}));
    EXPECT_EQ(textOf(printed()[0].doc.variables.value("lnPredebt")), "600");  // 20 × 30.5 − 10
    // What is open on June's receipts: 105 − 40 = 65 for R2 and nothing for R3. The return of 30
    // is kept apart in the next value.
    EXPECT_EQ(textOf(printed()[0].doc.variables.value("lnPredent")), "65");
    EXPECT_EQ(textOf(printed()[0].doc.variables.value("lnPredent1")), "30");
    EXPECT_EQ(printed()[1].rows, QStringList());
    type(w->codes("suprange")->xendno(), QString("S01"));
    print(w);
    // The earlier three prints are still held, so a range ending at S01 adds exactly one.
    ASSERT_EQ(printed().size(), 4u);
    expectPrinted("rpsupde");
    expectNoWorkTable(w);
}

TEST_F(PayListBed, SupplierStatementsStopAtF4) {
    rt::state()._xtoday = QDate(2024, 6, 20);
    ReportWindow* w = open("psupde", 7, 26);
    ASSERT_TRUE(w);
    // F4 pressed while the second statement prints: no third one.
    auto printer = printing::outputs().printer;
    // The wrapper calls the printer it replaces, so prints are still captured and can be counted.
    printing::outputs().printer = [&](const printing::ReportJob& job, const report::Document& d, report::PageRange p,
                                      QWidget* parent) {
        // The print has to be captured before the count is read, or F4 would come one statement
        // late.
        printer(job, d, p, parent);
        if (printed().size() == 2)
            QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier));
    };
    print(w);
    EXPECT_EQ(printed().size(), 2u);
    expectNoWorkTable(w);
    // Another key goes by.
    printed().clear();
    // This wrapper calls the saved printer and not the one above, so no F4 is sent in the second
    // run.
    printing::outputs().printer = [&](const printing::ReportJob& job, const report::Document& d, report::PageRange p,
                                      QWidget* parent) {
        printer(job, d, p, parent);
        QCoreApplication::postEvent(w, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier));
    };
    print(w);
    // All three suppliers are printed, so the run goes on after keys other than F4.
    EXPECT_EQ(printed().size(), 3u);
}

// The preview a statement opens takes the user's keys while the run waits
// for F4: Escape closes it, and the next statement's preview opens.
TEST_F(PayListBed, SupplierStatementPreviewsTakeTheirKeys) {
    rt::state()._xtoday = QDate(2024, 6, 20);
    ReportWindow* w = open("psupde", 7, 26);
    ASSERT_TRUE(w);
    QStringList closedBy;
    // This stands in for the real preview. exec() returns only when the dialog is closed, so the
    // run waits at each statement and closedBy gets one entry per preview in turn.
    printing::outputs().preview = [&](const printing::ReportJob&, const report::Document&, QWidget* parent) {
        QDialog preview(parent);
        preview.setObjectName("reportpreview");
        // A timer of 0 fires once exec() runs its event loop, when the dialog is up and can take
        // the key. With the dialog as its context, the timer is dropped if the dialog is gone
        // first.
        QTimer::singleShot(0, &preview, [&preview] {
            preview.activateWindow();
            QTest::keyClick(&preview, Qt::Key_Escape);
        });
        // A preview the key never reached is closed after a while.
        QTimer::singleShot(3000, &preview, [&preview] { preview.done(2); });
        // Escape gives Rejected, which is 0, while the fallback ends with 2, so the result tells
        // which of them closed the preview.
        closedBy << (preview.exec() == QDialog::Rejected ? "Escape" : "timeout");
    };
    clickButton(w->panel()->button("prvbtn"));
    EXPECT_EQ(closedBy, (QStringList{"Escape", "Escape", "Escape"}));  // one per supplier
}

}  // namespace
}  // namespace zq::test
