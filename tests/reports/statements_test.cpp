// The customer statement by account month and the receivable statistics:
// the balance brought forward, the month's lines and totals under settings
// 1/273 and 1/282, the tax-included recomputation, and the printed text.
#include <QKeyEvent>

#include "reportbed.h"
#include "printing/export.h"
#include "reports/statements.h"

namespace zq::test {
namespace {

class StatementBed : public ReportBed {
public:
    void SetUp() override {
        ReportBed::SetUp();
        setSetting(u'1', 244, "0");
        rt::state()._xtoday = QDate(2024, 6, 20);
    }
    // A slip head; its open amount is tamount - moneypay - discount.
    void slip(const char* no, const char* date, const char* month, const char* ctm, const char* amount,
              const char* tax, int taxmark, const char* paid, const char* rate = "1") {
        const double tamount = QString(amount).toDouble() + QString(tax).toDouble();
        exec("INSERT INTO st.outp (tradeno, tradedate, monthsec, ctmno, amount, tax, tamount, taxmark, moneypay, exrate, "
             "clsmark) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {no, date, month, ctm, amount, tax, tamount, taxmark, paid, rate,
              QString(paid).toDouble() == tamount ? "Y" : "N"});
    }
    void slipLine(const char* no, const char* date, const char* ctm, const char* goods, const char* qty,
                  const char* price, const char* qty2 = "0", const char* price2 = "0") {
        exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice, pqty1, saleprice2, exrate) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
             {no, date, ctm, goods, qty, price, qty2, price2});
    }
    void returned(const char* no, const char* date, const char* month, const char* ctm, const char* amount,
                  const char* tax, int paymark) {
        exec("INSERT INTO st.outback (tradeno, tradedate, monthsec, ctmno, amount, tax, tamount, taxmark, paymark, "
             "exrate) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, 1)",
             {no, date, month, ctm, amount, tax, QString(amount).toDouble() + QString(tax).toDouble(), paymark});
    }
    void seedStatements() {
        // C01: an open May slip (a balance of 500), June: an open slip of two
        // lines, a slip settled in full, a tax-included slip of 105, an open
        // return and a written-off one.
        slip("O0", "2024-05-10", "2406x", "C01", "0", "0", 1, "0");  // a later month code, left out
        slip("O1", "2024-05-10", "2405", "C01", "500", "0", 1, "0");
        slip("O2", "2024-06-03", "2406", "C01", "300", "15", 1, "100");
        slipLine("O2", "2024-06-03", "C01", "A001", "10", "10");
        slipLine("O2", "2024-06-03", "C01", "B001", "2", "100", "3", "2.5");
        slip("O3", "2024-06-05", "2406", "C01", "200", "10", 1, "210");
        slipLine("O3", "2024-06-05", "C01", "B002", "1", "200");
        slip("O4", "2024-06-07", "2406", "C01", "0", "0", 2, "0");
        exec("UPDATE st.outp SET tamount = 105, clsmark = 'N' WHERE tradeno = 'O4'");
        slipLine("O4", "2024-06-07", "C01", "A001", "1", "105");
        returned("K1", "2024-06-04", "2406", "C01", "40", "2", 1);
        exec("INSERT INTO st.obitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice) VALUES "
             "('K1', '2024-06-04', 'C01', 'A001', 4, 10)");
        returned("K2", "2024-06-06", "2406", "C01", "20", "1", 2);
        exec("INSERT INTO st.obitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice) VALUES "
             "('K2', '2024-06-06', 'C01', 'B002', 1, 20)");
        // C02: an earlier balance only; C03: returns but no slip, never listed.
        slip("P1", "2024-04-01", "2404", "C02", "800", "40", 1, "0", "30");
        returned("K9", "2024-06-01", "2406", "C03", "10", "0", 1);
    }
};

TEST(TaxIncluded, PreTaxAmountOfATotal) {
    const struct {
        const char* total;
        const char* rate;
        const char* amount;
    } cases[] = {{"105", "5", "100"}, {"100", "5", "95"}, {"10", "5", "10"}, {"110", "10", "100"}, {"0", "5", "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(reports::taxIncludedAmount(Decimal::fromString(QString(c.total)), Decimal::fromString(QString(c.rate))),
                  Decimal::fromString(QString(c.amount)))
            << c.total << " at " << c.rate;
}

TEST_F(StatementBed, CustomerStatementsOfTheMonth) {
    seedStatements();
    const struct Case {
        const char* setting273;
        const char* setting282;
        QStringList rows;  // tradeno|goodno|clsmark|tradeqty|iamount|moneypay of C01
    } cases[] = {
        // Open documents only: O3 settled and K2 written off are not listed.
        {"0", "0", {"上期未收||u|0|0|0", "O2|A001|N|10|100|100", "O2|B001|N|2|200|100", "K1|A001|a|4|40|0",
                    "O4|A001|N|1|105|0"}},
        // All documents; a written-off return shows moneypay = tamount; the second quantity and price.
        {"1", "6", {"上期未收||u|0|0|0", "O2|A001|N|0|0|100", "O2|B001|N|3|8|100", "K1|A001|a|4|40|0",
                    "O3|B002|Y|0|0|210", "K2|B002|a|1|20|21", "O4|A001|N|0|0|0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(c.setting273, c.setting282).toStdString());
        setSetting(u'1', 273, c.setting273);
        setSetting(u'1', 282, c.setting282);
        ReportWindow* w = open("pctmde2", 7, 39);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->monthCode("month"), "2406");
        capture->columns = {"tradeno", "goodno", "clsmark", "tradeqty", "iamount", "moneypay"};
        printed().clear();
        print(w);
        // C01 and C02 (a balance only); C03 has no slip.
        ASSERT_EQ(printed().size(), 2u);
        EXPECT_EQ(printed()[0].rows, c.rows) << printed()[0].rows.join(u'\n').toStdString();
        const report::Document& d = printed()[0].doc;
        EXPECT_EQ(textOf(d.variables.value("lnPredebt")), "500");
        // The month: O2 300 + O3 200 + O4 100 (105 tax included at 5 %) − K1 40; tax 15 + 10 + 5 − 2.
        EXPECT_EQ(textOf(d.variables.value("lnAmount")), "560");
        EXPECT_EQ(textOf(d.variables.value("lnTax")), "28");
        EXPECT_EQ(textOf(d.variables.value("lnTotpay")), "310");
        EXPECT_EQ(textOf(d.variables.value("lnPredent1")), "42");
        EXPECT_EQ(textOf(printed()[1].doc.variables.value("lnPredebt")), "25200");  // 840 × 30
        EXPECT_EQ(printed()[1].rows, QStringList{"上期未收||u|0|0|0"});
        EXPECT_EQ(textOf(printed()[1].doc.variables.value("nTotdebtno")), "2");
        if (QString(c.setting273) == "0") {
            type(w->codes("ctmrange")->xendno(), QString("C01"));
            print(w);
            expectPrinted("rpctmde2");
        }
        expectNoWorkTable(w);
        w->window()->close();
    }
}

// On both engines, the customers of the month within a range typed into the window.
class StatementEngines : public OnEngines<StatementBed> {};

TEST_P(StatementEngines, CustomerStatementsOfTheMonthWithinATypedCustomerRange) {
    seed();  // C01, C02 and C03 on file
    seedStatements();
    setSetting(u'1', 273, "0");
    ReportWindow* w = open("pctmde2", 7, 39);
    ASSERT_TRUE(w);
    const struct Case {
        const char* from;
        const char* to;
        QStringList customers;
    } cases[] = {
        {"C01", "C02", {"C01", "C02"}},
        {"C02", "C03", {"C02"}},  // C03 has a return only
    };
    MsgboxAnswerer answers;
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1-%2").arg(c.from, c.to).toStdString());
        for (QLineEdit* box : {static_cast<QLineEdit*>(w->codes("ctmrange")->xbeginno()),
                               static_cast<QLineEdit*>(w->codes("ctmrange")->xendno())}) {
            QTest::mouseClick(box, Qt::LeftButton);
            QWidget* f = QApplication::focusWidget();
            ASSERT_EQ(f, box);
            QTest::keyClick(f, Qt::Key_End);
            QTest::keyClick(f, Qt::Key_Home, Qt::ShiftModifier);
            QTest::keyClicks(f, QString::fromLatin1(box == w->codes("ctmrange")->xbeginno() ? c.from : c.to));
            QTest::keyClick(f, Qt::Key_Tab);
        }
        capture->columns = {"tradeno"};
        printed().clear();
        answers.clear();
        print(w);
        // Only the wait window for each customer: no refusal, no engine's text.
        EXPECT_EQ(answers.texts(), QStringList(c.customers.size(), QStringLiteral("報表資料整理中,請稍後!....")));
        QStringList customers;
        for (const auto& p : printed()) customers << textOf(p.doc.variables.value("lcCtmno"));
        EXPECT_EQ(customers, c.customers);
    }
    expectNoWorkTable(w);
}

ZQ_ENGINES(StatementEngines);

TEST_F(StatementBed, AnExportKeepsTheHeadAmountsOnTheLastLineOfEachDocument) {
    seedStatements();
    setSetting(u'1', 273, "0");
    ReportWindow* w = open("pctmde2", 7, 39);
    ASSERT_TRUE(w);
    type(w->codes("ctmrange")->xendno(), QString("C01"));
    // No export script: the raw rows go to the spreadsheet program as CSV.
    QStringList csv;
    const printing::FileOpener saved = printing::fileOpener();
    printing::fileOpener() = [&](const QString& path, QString*) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        csv = QString::fromUtf8(f.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        return true;
    };
    MsgboxAnswerer answers{IdYes};
    w->panel()->runbtn(6, 0, 0, "ex_pctmde2");
    printing::fileOpener() = saved;
    ASSERT_EQ(csv.size(), 6);  // the names, the balance row and four lines
    const QStringList names = csv[0].split(u',');
    auto cell = [&](int row, const char* field) { return csv[row].split(u',').value(names.indexOf(field)); };
    // O2's two lines: the head amounts on its last line only; a preview keeps them on both.
    EXPECT_EQ(cell(2, "tradeno"), "O2");
    EXPECT_EQ(cell(2, "tamount"), "0");
    EXPECT_EQ(cell(2, "moneypay"), "0");
    EXPECT_EQ(cell(3, "tamount"), "315");
    EXPECT_EQ(cell(3, "moneypay"), "100");
    capture->columns = {"tradeno", "tamount"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows.mid(1, 2), (QStringList{"O2|315", "O2|315"}));
}

TEST_F(StatementBed, ReceivableStatisticsPerDocument) {
    seedStatements();
    const struct Case {
        const char* setting273;
        const char* from;
        const char* to;
        QStringList rows;  // tradeno|amount|tax|tamount|recpno
        const char* layout;
    } cases[] = {
        {"0", "C01", "C03", {"O2|300|15|315|", "O4|0|0|105|", "K1|-40|-2|42|退貨未沖", "K9|-10|0|10|退貨未沖"}, "rptctmde2"},
        {"1", "C01", "C01", {"O2|300|15|315|", "K1|-40|-2|42|退貨未沖", "O3|200|10|210|", "K2|-20|-1|21|退貨已沖",
                             "O4|0|0|105|"}, "rptctmde3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        setSetting(u'1', 273, c.setting273);
        ReportWindow* w = open("ptctmde1", 7, 40);
        ASSERT_TRUE(w);
        type(w->codes("ctmrange")->xbeginno(), QString(c.from));
        type(w->codes("ctmrange")->xendno(), QString(c.to));
        capture->columns = {"tradeno", "amount", "tax", "tamount", "recpno"};
        printed().clear();
        print(w);
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        expectPrinted(c.layout);
        if (QString(c.from) == c.to) {
            EXPECT_EQ(variable("lcCtmname"), "大同貿易有限公司");
        }
        w->window()->close();
    }
}

}  // namespace
}  // namespace zq::test
