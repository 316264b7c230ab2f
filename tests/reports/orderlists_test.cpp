// The period lists of quotation and order lines driven as a user drives
// them: the lines each list hands to its layout, the report values, and
// each layout's printed text.
#include "reportbed.h"

namespace zq::test {
namespace {

using OrderListBed = ReportBed;

// The cases print seeded lines only: SC001 with A001 1000 of 1000 shipped and B001 20 of 50, SC002
// with B002 0 of 30 and A001 0 of 0, SC003 without a representative and SC009 without an order.
// Rows are compared in order too; SC002 gives B002 before A001, as the seed enters them.
TEST_F(OrderListBed, OrderLinesByKindAndRanges) {
    const struct Case {
        const char* what;
        int kind;
        const char* salesFrom;  // nullptr: as the window starts
        const char* ctmFrom;
        const char* ctmTo;
        QStringList rows;
        const char* ptype;
    } cases[] = {
        // Shipped in full: equal quantities, 0 = 0 too; the order without a
        // representative and the line without an order stay out.
        {"shipped, the start ranges", 1, nullptr, nullptr, nullptr, {"SC001|A001", "SC002|A001"}, "已交"},
        {"open", 2, nullptr, nullptr, nullptr, {"SC001|B001", "SC002|B002"}, "未交"},
        {"all", 3, nullptr, nullptr, nullptr, {"SC001|A001", "SC001|B001", "SC002|B002", "SC002|A001"}, "全部"},
        {"a blank representative from brings the blank ones", 2, "", nullptr, nullptr,
         {"SC001|B001", "SC002|B002", "SC003|B001"}, "未交"},
        {"one customer", 3, nullptr, "C02", "C02", {"SC002|B002", "SC002|A001"}, "全部"},
    };
    // A window is opened and closed for each case, so that ranges typed for one case do not reach
    // the next and the start values can be checked each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportWindow* w = open("pdsalc", 6, 2);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "期間訂單明細表");
        // The blank representative of SC003 lies below S1, which is why the start range leaves
        // that order out.
        EXPECT_EQ(w->codes("salesrange")->xbeginno()->text().trimmed(), "S1");
        EXPECT_EQ(w->codes("salesrange")->xendno()->text().trimmed(), "S2");
        // The dates start at those of the first and the last seeded order, SC001 and SC003.
        EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 5, 2));
        EXPECT_EQ(w->dateTo("daterange"), QDate(2024, 6, 1));
        // nullptr leaves the field as it started, while "" is typed too and so empties it; the
        // fourth case depends on that difference.
        if (c.salesFrom) type(w->codes("salesrange")->xbeginno(), c.salesFrom);
        if (c.ctmFrom) type(w->codes("ctmrange")->xbeginno(), c.ctmFrom);
        if (c.ctmTo) type(w->codes("ctmrange")->xendno(), c.ctmTo);
        choose(w->options("linekind"), c.kind);
        printed().clear();
        MsgboxAnswerer answers;
        print(w);
        EXPECT_EQ(messages(answers), QStringList());
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        EXPECT_EQ(variable("cPtype"), c.ptype);
        EXPECT_EQ(variable("Qtydec"), "2");
        // This value and the next are the settings 243 and 244 as SetUp writes them, so a change
        // there must be made here too.
        EXPECT_EQ(variable("cItotdec"), "2");  // 1/243
        EXPECT_EQ(variable("cOtotdec"), "0");  // 1/244
        expectNoWorkTable(w);
        w->window()->close();
    }
}

TEST_F(OrderListBed, OrderLinesNoneSaysSoAndTheLayoutsPrint) {
    ReportWindow* w = open("pdsalc", 6, 2);
    ASSERT_TRUE(w);
    // The range now begins after its end of 2024-06-01, so no line can match. The run must end
    // with the message, print nothing and still close its work table.
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2025, 1, 1)));
    {
        MsgboxAnswerer answers;
        print(w);
        EXPECT_EQ(messages(answers), QStringList{"S無資料"});
        EXPECT_TRUE(printed().empty());
        expectNoWorkTable(w);
    }
    // The same window goes on with a valid range, which shows that a run without data leaves it
    // usable.
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 5, 1)));
    choose(w->options("linekind"), 3);
    print(w);
    expectPrinted("rpdsalc");
    EXPECT_EQ(variable("lnRpttype"), "1");
    choose(w->options("format"), 2);
    print(w);
    expectPrinted("rpdsalcq");
    EXPECT_EQ(variable("lnRpttype"), "2");
    // The layout option changes only the layout.
    ASSERT_EQ(printed().size(), 2u);
    // The captured prints were not cleared in between, so entry 0 is the first layout and entry 1
    // the second.
    EXPECT_EQ(printed()[0].rows, printed()[1].rows);
}

// Both quotations carry the date 2024-04-01 and Q002 is entered first, so Q001 can only come first
// by its number. The seed gives the quotation lines no representative; agentno comes from the
// quotation itself.
TEST_F(OrderListBed, QuotedPricesInDateAndNumberOrder) {
    ReportWindow* w = open("pdquot", 6, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "期間客戶歷史報價明細表");
    capture->columns = {"quotno", "goodno", "agentno"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, (QStringList{"Q001|A001|S1", "Q001|B001|S1", "Q002|B002|S2"}));
    EXPECT_EQ(variable("cTotdec"), "2");
    expectPrinted("rpdquot");
    expectNoWorkTable(w);
}

TEST_F(OrderListBed, OneCustomersOrderLines) {
    ReportWindow* w = open("pdsalcc", 6, 3);
    ASSERT_TRUE(w);
    // Printing and the preview wait for a customer; the file output runs
    // without one, over the lines that have no customer.
    line("SC004", "2024-05-15", "", "A001", "2024-06-15", "3", "3", "1");
    EXPECT_FALSE(w->panel()->button("prtbtn")->isEnabled());
    EXPECT_FALSE(w->panel()->button("prvbtn")->isEnabled());
    EXPECT_TRUE(w->panel()->button("trsbtn")->isEnabled());
    EXPECT_TRUE(w->panel()->button("exportbtn")->isEnabled());
    {
        QStringList rows;
        QString customer;
        // The hook copies the cells as text during the call, because the work table behind them is
        // closed when the run ends. A job without rows leaves the list empty.
        printing::setPreviewerHook([&](const printing::ReportJob& job, const report::Document& doc) {
            customer = doc.variables.value("cCtmno").toString();
            if (const report::RowSource* src = job.data.rows)
                for (int i = 0; i < src->rowCount(); ++i)
                    rows << src->value(i, src->fieldIndex("salcno")).toString().trimmed() + "|" +
                                src->value(i, src->fieldIndex("goodno")).toString().trimmed();
        });
        MsgboxAnswerer answers;
        test::clickButton(w->panel()->button("trsbtn"));
        // The hook holds references to rows and customer, which end with this block, so it has to
        // be taken out before.
        printing::setPreviewerHook({});
        EXPECT_EQ(messages(answers), QStringList());
        EXPECT_EQ(rows, QStringList{"SC004|A001"});
        // A customer not entered reaches the report as ten blanks, the same width as "C01" with
        // its seven blanks below.
        EXPECT_EQ(customer, QString(10, u' '));
        expectNoWorkTable(w);
    }
    type(w->party("ctmno")->text1(), "C01");
    EXPECT_TRUE(w->panel()->button("prtbtn")->isEnabled());
    auto* name = w->findChild<fw::Getkey*>("ctmnoname");
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text1()->text().trimmed(), "TATUNG TRADING CO.");
    choose(w->options("linekind"), 3);
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // The line whose order is gone is the customer's too.
    EXPECT_EQ(printed().back().rows, (QStringList{"SC001|A001", "SC001|B001", "SC009|B002"}));
    EXPECT_EQ(variable("cCtmno"), "C01       ");
    EXPECT_EQ(variable("cEctmname"), "TATUNG TRADING CO.");
    expectPrinted("rpdsalcc");
    expectNoWorkTable(w);
}

TEST_F(OrderListBed, LinesDueOnTheProgramDate) {
    // The program date must be set before the window opens, since both ends of its range start
    // from it.
    rt::state()._xtoday = QDate(2024, 6, 15);
    ReportWindow* w = open("pdscout", 6, 4);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 6, 15));
    EXPECT_EQ(w->dateTo("daterange"), QDate(2024, 6, 15));
    choose(w->options("linekind"), 2);
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // Of the lines due on June 15, SC001 A001 and SC002 A001 have nothing open, and SC009 has no
    // order. SC003 stays in, so a missing representative does not matter to this list.
    EXPECT_EQ(printed().back().rows, (QStringList{"SC001|B001", "SC003|B001"}));
    expectPrinted("rpdscout");
}

}  // namespace
}  // namespace zq::test
