// The item lists of receipts, purchase returns, shipments and sales returns:
// the lines of a period in their order, each document's tax on its last
// line (or on every line by goods), the second quantity of setting 1/282,
// and the printed text.
#include <QProgressDialog>

#include "reportbed.h"

namespace zq::test {
namespace {

// Every test starts from two suppliers, goods that all have the unit PCS and four receipts. Tests
// of other documents add their own heads and lines on top of these.
class ItemListBed : public ReportBed {
public:
    void SetUp() override {
        ReportBed::SetUp();
        exec("INSERT INTO st.sup (supno, supname) VALUES ('S01', '永信五金股份有限公司'), ('S02', '光明電器行')");
        exec("UPDATE st.goods SET unit = 'PCS'");
        // Receipt R1 of three lines across a year end's neighbour, R2 on the same date as R1.
        receipt("R2", "2024-12-30", "S02", 50, {{"B001", "2", "400"}});
        // R2 goes in before R1, so the expected order R1, R2 can't come from the order of
        // insertion. A001 stands in R1 twice at different prices: its lines must stay apart, and
        // the third, not the second, is the last.
        receipt("R1", "2024-12-30", "S01", 30, {{"A001", "100", "2.5"}, {"B002", "1", "800"}, {"A001", "50", "2.4"}});
        receipt("R3", "2025-01-02", "S01", 10, {{"B001", "1", "410"}});
        // The expected first date of the newly opened window is this receipt's date, while the
        // period typed later starts a month after it, so R0 must not be printed.
        receipt("R0", "2024-11-01", "S01", 5, {{"A001", "10", "2.5"}});  // before the period
    }
    // Writes one head and its lines, numbered from 1 in the order given. The tax goes to the head
    // alone, so the tax seen on a printed line has been worked out by the report.
    void receipt(const char* no, const char* date, const char* sup, int tax,
                 std::initializer_list<std::array<const char*, 3>> lines) {
        exec("INSERT INTO st.inp (tradeno, tradedate, supno, tax) VALUES (?, ?, ?, ?)", {no, date, sup, tax});
        int n = 0;
        for (const auto& [goods, qty, price] : lines)
            exec("INSERT INTO st.ipitem (tradeno, tradedate, supno, goodno, tradeqty, saleprice, line_no, unit) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?, 'PCS')",
                 {no, date, sup, goods, qty, price, ++n});
    }
    void setPeriod(ReportWindow* w, QDate from, QDate to) {
        type(w->dates("daterange")->xbeginno(), rt::formatDate(from));
        type(w->dates("daterange")->xendno(), rt::formatDate(to));
    }
};

// The same receipts through two windows. By date, R1's lines show tax 0, 0 and 30, which add up to
// the receipt's 30; by goods each of them shows 30, so there the column can't be summed per
// receipt.
TEST_F(ItemListBed, ReceiptLinesByDateAndByGoods) {
    ReportWindow* w = open("pdayia", 7, 19);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "期間進貨資料列印");
    EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 11, 1));
    setPeriod(w, QDate(2024, 12, 1), QDate(2025, 1, 31));
    // Names the columns, in order, that the captured rows are joined from with a bar; set before
    // printing so that this run's rows have them.
    capture->columns = {"tradeno", "goodno", "tax", "supname", "gunit"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // December before January; R1 before R2 on one date; R1's tax on its last line.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"R1|A001|0|永信五金股份有限公司|PCS", "R1|B002|0|永信五金股份有限公司|PCS",
                           "R1|A001|30|永信五金股份有限公司|PCS", "R2|B001|50|光明電器行|PCS",
                           "R3|B001|10|永信五金股份有限公司|PCS"}));
    EXPECT_EQ(variable("lcBsupno"), "S01       ");
    expectPrinted("rpdayia");
    w->window()->close();

    w = open("pdayig", 7, 21);
    ASSERT_TRUE(w);
    setPeriod(w, QDate(2024, 12, 1), QDate(2025, 1, 31));
    capture->columns = {"goodno", "tradeno", "supno", "tax"};
    print(w);
    // The captured runs add up across windows within a test, so the second print makes two and
    // back() is the newest.
    ASSERT_EQ(printed().size(), 2u);
    // By goods, date, supplier; every line has its receipt's whole tax.
    EXPECT_EQ(printed().back().rows, (QStringList{"A001|R1|S01|30", "A001|R1|S01|30", "B001|R2|S02|50",
                                                  "B001|R3|S01|10", "B002|R1|S01|30"}));
    // Here the code comes without the blanks that pad it to ten characters in the window by date.
    EXPECT_EQ(variable("lcBsupno"), "S01");
    expectPrinted("rpdayig");
    expectNoWorkTable(w);
}

// The tax of B1 belongs to the last line that is printed, not the last on file. With goods up to
// A001 that line is A001, with tax 8; once B002 is let in, A001 shows 0 and B002 takes the 8.
TEST_F(ItemListBed, PurchaseReturnsWithinAllThreeRangesOrNone) {
    exec("INSERT INTO st.inpback (tradeno, tradedate, supno, tax) VALUES ('B1', '2024-12-31', 'S01', 8)");
    exec("INSERT INTO st.ibitem (tradeno, tradedate, supno, goodno, tradeqty, saleprice) VALUES "
         "('B1', '2024-12-31', 'S01', 'A001', 5, 2.5), ('B1', '2024-12-31', 'S01', 'B002', 1, 800)");
    ReportWindow* w = open("pdayib", 7, 22);
    ASSERT_TRUE(w);
    capture->columns = {"tradeno", "goodno", "tax"};
    type(w->codes("goodsrange")->xendno(), QString("A001"));  // a code on file: the field takes no other
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, QStringList{"B1|A001|8"});
    type(w->codes("goodsrange")->xendno(), QString("B002"));
    print(w);
    EXPECT_EQ(printed().back().rows, (QStringList{"B1|A001|0", "B1|B002|8"}));
    expectPrinted("rpdayib");
    // B1 is dated one day before this period, so nothing is found: a message appears and the count
    // of captured runs stays at two.
    setPeriod(w, QDate(2025, 1, 1), QDate(2025, 1, 31));
    // Has to exist before the print that brings up the message.
    MsgboxAnswerer answers;
    print(w);
    EXPECT_EQ(messages(answers), QStringList{"S查無資料"});
    EXPECT_EQ(printed().size(), 2u);
    expectNoWorkTable(w);
}

// O2 is inserted first but sorts after O1 by document number; by customer it leads, as C01 comes
// before C02. Amounts are rounded to three decimals: 3 x 1.2346 = 3.7038 gives 3.704. With the
// setting at 6, quantity and price come from pqty1 and saleprice2, so A001 gives 2 x 15 = 30. B001
// has no second quantity, yet its line stays with zeros and still carries the tax of 20.
TEST_F(ItemListBed, ShipmentLinesByDateOrCustomerWithTheSecondQuantity) {
    exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, tax, salesno, remark, recpno) VALUES "
         "('O2', '2024-06-05', 'C01', 20, 'S1', '急件', 'F001'), ('O1', '2024-06-05', 'C02', 7, 'S2', '', '')");
    exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice, pqty1, saleprice2) VALUES "
         "('O2', '2024-06-05', 'C01', 'A001', 3, 1.2346, 2, 15), ('O2', '2024-06-05', 'C01', 'B001', 1, 690, 0, 0), "
         "('O1', '2024-06-05', 'C02', 'B002', 2, 1290, 1, 1300)");
    const struct Case {
        int sortBy;
        const char* setting282;
        QStringList rows;  // tradeno|goodno|tradeqty|saleprice|iamount|tax
    } cases[] = {
        {1, "0", {"O1|B002|2|1290|2580|7", "O2|A001|3|1.2346|3.704|0", "O2|B001|1|690|690|20"}},
        {2, "0", {"O2|A001|3|1.2346|3.704|0", "O2|B001|1|690|690|20", "O1|B002|2|1290|2580|7"}},
        {1, "6", {"O1|B002|1|1300|1300|7", "O2|A001|2|15|30|0", "O2|B001|0|0|0|20"}},
    };
    for (const Case& c : cases) {
        // Puts both choices into one number: 10, 20 and 16 for the three cases.
        SCOPED_TRACE(c.sortBy * 10 + QString(c.setting282).toInt());
        // Set before the window opens, so each case has a window that has known no other setting.
        setSetting(u'1', 282, c.setting282);
        ReportWindow* w = open("pdayoc", 7, 34);
        ASSERT_TRUE(w);
        choose(w->options("sortby"), c.sortBy);
        capture->columns = {"tradeno", "goodno", "tradeqty", "saleprice", "iamount", "tax"};
        // Drops the runs of the case before, or the count of one below would fail from the second
        // case on.
        printed().clear();
        print(w);
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        EXPECT_EQ(variable("lnOpkey1"), QString::number(c.sortBy));
        if (c.sortBy == 2 && QString(c.setting282) == "0") expectPrinted("rpdayoc");
        w->window()->close();
    }
}

// Cancelling must leave neither a printed report nor a work table behind. The 4000 lines, each of
// its own document, make the run long enough for its progress to be caught.
TEST_F(ItemListBed, ALongRunCancelledLeavesNoWorkTable) {
    db::Database& db = rt::database();
    // One transaction around all the inserts spares a commit for each row.
    db.begin();
    for (int i = 0; i < 4000; ++i)
        db.exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice) VALUES "
                "(?, '2024-06-05', 'C01', 'A001', 1, 1)",
                {QStringLiteral("L%1").arg(i, 5, 10, QChar(u'0'))});
    db.commit();
    ReportWindow* w = open("pdayoc", 7, 34);
    ASSERT_TRUE(w);
    setPeriod(w, QDate(2024, 6, 1), QDate(2024, 6, 30));
    // The progress of the pages; its cancel ends the run.
    bool cancelled = false;
    // Set up before print(), which doesn't return until the run is over, so the cancel has to come
    // from within it.
    whenFound(
        []() -> QWidget* {
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == "printprogress") return w;
            return nullptr;
        },
        [&](QWidget* p) {
            // The flag is set only once a real progress dialog was cancelled; a run that ends
            // without showing one fails the test instead of passing unnoticed.
            if (auto* d = qobject_cast<QProgressDialog*>(p)) {
                d->cancel();
                cancelled = true;
            }
        },
        "printprogress");
    print(w);
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(printed().empty());
    expectNoWorkTable(w);
}

// The salesman and remark stand in the head and repeat on both lines, while the tax of 4 shows on
// the last line only.
TEST_F(ItemListBed, SalesReturnLines) {
    exec("INSERT INTO st.outback (tradeno, tradedate, ctmno, tax, salesno, remark) VALUES "
         "('K1', '2024-06-07', 'C01', 4, 'S1', '瑕疵品退回')");
    exec("INSERT INTO st.obitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice) VALUES "
         "('K1', '2024-06-07', 'C01', 'A001', 10, 0.125), ('K1', '2024-06-07', 'C01', 'B001', 1, 690)");
    ReportWindow* w = open("pdayob", 7, 35);
    ASSERT_TRUE(w);
    capture->columns = {"tradeno", "goodno", "tax", "salesno", "remark"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, (QStringList{"K1|A001|0|S1|瑕疵品退回", "K1|B001|4|S1|瑕疵品退回"}));
    expectPrinted("rpdayob");
}

}  // namespace
}  // namespace zq::test
