// The order and export statistics: totals per code and currency without a
// chart, the ranking of home-currency totals with one, and their prints.
#include "reportbed.h"
#include "reports/statistics.h"
#include "runtime/chart.h"

namespace zq::test {
namespace {

// The bed behind the statistics windows. SetUp gives the invoices amounts and rates whose home
// totals (amount × rate) can be worked out by hand, and the helpers choose a chart and print. The
// figures expected from ptotoutc rest on these rows, so a changed amount here has to be followed
// through the tests below.
class StatisticsBed : public ReportBed {
public:
    // Prints afresh and answers the messages shown, less the chart's progress texts.
    QStringList printAnew(ReportWindow* w) {
        // The list of prints grows with each print. Without this a caller that expects one
        // document would also count those of earlier prints.
        printed().clear();
        MsgboxAnswerer answers;
        print(w);
        QStringList shown = messages(answers);
        // With the two progress texts taken out, an empty result means no other message came up,
        // whether a chart was chosen or not.
        shown.removeAll("C圖表整理中,請稍後");
        shown.removeAll("C圖表整理完成");
        return shown;
    }
    void SetUp() override {
        // The base goes first, as the updates below need their rows to be on file already.
        ReportBed::SetUp();
        // Amounts and rates of the invoices; IV03's rate 0 counts as 1.
        exec("UPDATE tr.invoice SET amount = 375, exrate = 30 WHERE invono = 'IV01'");
        exec("UPDATE tr.invoice SET amount = 52, exrate = 35 WHERE invono = 'IV02'");
        exec("UPDATE tr.invoice SET amount = 750, exrate = 0 WHERE invono = 'IV03'");
        // C03 has JPY alone at a rate below 1, so the largest amount does not give the largest
        // home total. IV05 has amount 0 and leaves C02 at 750 USD.
        exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, amount, exrate) VALUES "
             "('IV04', '2024-06-12', 'C03', 'JPY', 41600, 0.2075), ('IV05', '2024-06-14', 'C02', 'USD', 0, 30)");
        exec("UPDATE tr.iitem SET exrate = 30 WHERE curtype = 'USD'");
        exec("UPDATE tr.iitem SET exrate = 35 WHERE curtype = 'EUR'");
        // The default for a plain print; a test that looks at other fields sets its own columns
        // before it prints.
        capture->columns = {"ctmno", "curtype", "amount"};
    }
    // A null places leaves the sortno field as the window filled it. The chart is chosen first
    // because sortno is hidden while no chart is chosen.
    void chooseChart(ReportWindow* w, int chart, const char* places) {
        choose(w->options("charttype"), chart);
        if (places) type(w->numberField("sortno")->text1(), places);
    }
};

TEST_F(StatisticsBed, CustomerTotalsPerCurrencyWithoutAChart) {
    ReportWindow* w = open("ptotoutc", 6, 12);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客戶出口統計表");
    EXPECT_EQ(w->option("charttype"), rt::kNoChart);
    EXPECT_FALSE(w->numberField("sortno")->isVisibleTo(w));
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // Code, then currency; a customer in two currencies has two rows.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"C01|EUR|52", "C01|USD|375", "C02|USD|750", "C03|JPY|41600"}));
    // One entry per currency over all customers, in code order and not in the order of the rows:
    // USD is 375 of C01 plus 750 of C02 = 1125. Each figure is set right in 14 characters with two
    // decimals.
    EXPECT_EQ(variable("cRem"), "EUR         52.00 / JPY      41600.00 / USD       1125.00 / ");
    expectPrinted("rptotoutc");
}

// The number of places limits the ranking: 0 means no limit, a number above the count of customers
// gives them all, and a negative one leaves no row, which ends in a message instead of a print.
TEST_F(StatisticsBed, RankingOfHomeTotalsForTheChart) {
    // Home totals: C01 375×30 + 52×35 = 13070; C02 750×1 (rate 0) + 0 = 750;
    // C03 41600×0.2075 = 8632.
    const struct Case {
        const char* places;
        QStringList rows;  // ctmno|amount|exrate (the place)
        const char* message;
    } cases[] = {
        {"0", {"C01|13070|1", "C03|8632|2", "C02|750|3"}, nullptr},
        {"2", {"C01|13070|1", "C03|8632|2"}, nullptr},
        {"9", {"C01|13070|1", "C03|8632|2", "C02|750|3"}, nullptr},
        {"-1", {}, "W無此資料"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.places);
        ReportWindow* w = open("ptotoutc", 6, 12);
        ASSERT_TRUE(w);
        chooseChart(w, 3, c.places);
        EXPECT_TRUE(w->numberField("sortno")->isVisibleTo(w));
        // In a charted print the exrate column carries the place in the ranking, not a rate, and
        // amount the home total.
        capture->columns = {"ctmno", "amount", "exrate"};
        const QStringList shown = printAnew(w);
        if (c.message) {
            EXPECT_EQ(shown, QStringList{c.message});
            EXPECT_TRUE(printed().empty());
        } else {
            EXPECT_EQ(shown, QStringList());
            ASSERT_EQ(printed().size(), 1u);
            EXPECT_EQ(printed().back().rows, c.rows);
            // The chart travels to the layout as text in the variable cChart. Reading it back
            // shows that it was built from the same limited rows: with 2 places it has two
            // categories.
            const rt::ChartDescription chart = rt::ChartDescription::fromDataText(3, variable("cChart"));
            EXPECT_EQ(chart.caption, "台幣出口額");
            EXPECT_EQ(chart.categories.size(), c.rows.size());
        }
        // Checked while the window is still open, so the work table has to be gone after the print
        // itself, also when there was nothing to print.
        expectNoWorkTable(w);
        w->window()->close();
    }
}

// Both totals are 300 (10 × 30 and 300 × 1), and C02 is stored first. With a single place only the
// tie rule decides who is kept, so C01 shows that the code counts and not the order of entry.
TEST_F(StatisticsBed, EqualHomeTotalsKeepCodeOrder) {
    exec("DELETE FROM tr.invoice");
    exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, amount, exrate) VALUES "
         "('X1', '2024-06-01', 'C02', 'USD', 10, 30), ('X2', '2024-06-01', 'C01', 'NTD', 300, 1)");
    ReportWindow* w = open("ptotoutc", 6, 12);
    ASSERT_TRUE(w);
    chooseChart(w, 7, "1");
    capture->columns = {"ctmno", "exrate"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, QStringList{"C01|1"});
}

TEST_F(StatisticsBed, GoodsTotalsCarryTheirQuantityPerCurrency) {
    ReportWindow* w = open("ptotoutg", 6, 13);
    ASSERT_TRUE(w);
    capture->columns = {"goodno", "curtype", "tradeqty", "saleprice"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // B002 was sold in two currencies and keeps a row for each. The saleprice column holds the
    // summed amount here, not a unit price.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"A001|USD|1000|125", "B001|USD|21|262.5", "B002|EUR|2|52", "B002|USD|30|750"}));
    expectPrinted("rptotoutg");
    // With a chart: the order lines' statistic ranks goods by their order's rate.
    exec("UPDATE st.salc SET exrate = 30");
    ReportWindow* orders = open("ptotscg", 6, 11);
    ASSERT_TRUE(orders);
    chooseChart(orders, 5, nullptr);
    capture->columns = {"goodno", "saleprice", "exrate"};
    print(orders);
    // The list was not cleared after the first window, so the goods statistic is the first print
    // and this one the second.
    ASSERT_EQ(printed().size(), 2u);
    // B002 30×25×30 = 22500 (the line of the missing order is out), B001 (50×12.5 + 10×13)×30, A001.
    EXPECT_EQ(printed().back().rows, (QStringList{"B001|22650|1", "B002|22500|2", "A001|3750|3"}));
    expectPrinted("rptotscgo");
}

TEST_F(StatisticsBed, OrderTotalsPerCustomerPrintWithEveryChart) {
    // Home totals: C01 SC001 1200 USD × 30 = 36000; C02 SC002 800 EUR × 35
    // = 28000 and SC003's C03 100 JPY × 0.2 = 20.
    exec("UPDATE st.salc SET amount = 1200, curtype = 'USD', exrate = 30 WHERE salcno = 'SC001'");
    exec("UPDATE st.salc SET amount = 800, curtype = 'EUR', exrate = 35 WHERE salcno = 'SC002'");
    exec("UPDATE st.salc SET amount = 100, curtype = 'JPY', exrate = 0.2 WHERE salcno = 'SC003'");
    // kNoChart is the highest choice, so the loop runs through each chart and ends with the plain
    // list.
    for (int chart = 1; chart <= rt::kNoChart; ++chart) {
        SCOPED_TRACE(chart);
        ReportWindow* w = open("ptotscc", 6, 10);
        ASSERT_TRUE(w);
        chooseChart(w, chart, nullptr);
        // Without a chart the rows are split by currency in its own amounts; with one, the
        // currencies are merged into a home total and exrate shows the place.
        capture->columns = chart == rt::kNoChart ? QStringList{"ctmno", "curtype", "amount"}
                                                 : QStringList{"ctmno", "amount", "exrate"};
        const QStringList shown = printAnew(w);
        EXPECT_EQ(shown, QStringList());
        ASSERT_EQ(printed().size(), 1u);
        if (chart == rt::kNoChart) {
            EXPECT_EQ(printed().back().rows, (QStringList{"C01|USD|1200", "C02|EUR|800", "C03|JPY|100"}));
            expectPrinted("rptotscc");
        } else {
            EXPECT_EQ(printed().back().rows, (QStringList{"C01|36000|1", "C02|28000|2", "C03|20|3"}));
            const rt::ChartDescription drawn = rt::ChartDescription::fromDataText(chart, variable("cChart"));
            EXPECT_EQ(drawn.caption, "台幣訂單額");
            EXPECT_EQ(drawn.categories.size(), 3);
            // The totals and the chart's axis in the form of the amounts above them.
            if (chart == 3) expectPrinted("rptotscco");
        }
        expectNoWorkTable(w);
        w->window()->close();
    }
    // Orders without an amount leave nothing to chart, and the list of zeros.
    exec("UPDATE st.salc SET amount = 0");
    ReportWindow* w = open("ptotscc", 6, 10);
    ASSERT_TRUE(w);
    chooseChart(w, 3, nullptr);
    // The last pass of the loop left its print in the list, which would spoil the check for an
    // empty one below.
    printed().clear();
    MsgboxAnswerer answers;
    print(w);
    // The messages are taken unfiltered here, so the check looks for the text among them and
    // allows progress texts beside it.
    EXPECT_TRUE(messages(answers).contains("W無此資料"));
    EXPECT_TRUE(printed().empty());
}

TEST(CurrencyTotals, OneTextOfEveryCurrency) {
    // The entries keep the order given, USD before JPY, so sorting is up to the caller. 1.005
    // becomes 1.01: the decimal value is an exact half and rounds up, where a binary double would
    // fall just below it.
    EXPECT_EQ(reports::currencyTotalsText({{"EUR", Decimal::fromString(u"1.005")}, {"USD", Decimal(12)},
                                           {"JPY", Decimal::fromString(u"-3.5")}},
                                          2),
              "EUR          1.01 / USD         12.00 / JPY         -3.50 / ");
    EXPECT_EQ(reports::currencyTotalsText({}, 2), "");
}

}  // namespace
}  // namespace zq::test
