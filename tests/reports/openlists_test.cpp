// The outstanding order lines of a customer and the export line lists,
// driven as a user drives them: the rows, the values and the printed text.
#include "reportbed.h"

namespace zq::test {
namespace {

using OpenListBed = ReportBed;

TEST_F(OpenListBed, OutstandingLinesOfOneCustomerInBothLanguages) {
    for (const char* name : {"pscbalc", "pscbalc2"}) {
        SCOPED_TRACE(name);
        const bool english = QString(name) == "pscbalc2";
        ReportWindow* w = open(name, 6, 5);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), english ? "OUTSTANDING  LIST BY CUSTOMER" : "客戶未交貨明細列印");
        // Each range reads in the window's language between its two fields.
        for (auto* range : w->findChildren<fw::RangeChooser*>())
            EXPECT_EQ(range->slabel2()->text(), english ? "to" : "至") << range->objectName().toStdString();
        EXPECT_EQ(w->findChildren<fw::RangeChooser*>().size(), 2);
        capture->columns = {"salcno", "goodno", "nQty"};
        {
            // Both say it in Chinese.
            MsgboxAnswerer answers;
            print(w);
            EXPECT_EQ(messages(answers), QStringList{"W請輸入客戶代號"});
            EXPECT_TRUE(printed().empty());
        }
        type(w->party("ctmno")->text1(), "C01");
        auto* shown = w->findChild<fw::Getkey*>("ctmnoname");
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->text1()->text().trimmed(), "TATUNG TRADING CO.");
        print(w);
        ASSERT_EQ(printed().size(), 1u);
        // A001 is shipped in full; the open rest of B001; the line whose order is gone is still open.
        EXPECT_EQ(printed().back().rows, (QStringList{"SC001|B001|30", "SC009|B002|5"}));
        EXPECT_EQ(variable("lcBctmno"), "C01       ");
        EXPECT_EQ(variable("cCtmname"), "TATUNG TRADING CO.");
        expectPrinted(name == QString("pscbalc") ? "rpscbalc" : "rpscbalc2");
        // The order-date range leaves out an open line dated outside it.
        type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 5, 5)));
        print(w);
        EXPECT_EQ(printed().back().rows, QStringList{"SC009|B002|5"});
        expectNoWorkTable(w);
        printed().clear();
        w->window()->close();
    }
}

TEST_F(OpenListBed, OutstandingLinesOfACustomerWithoutAnyPrintsAnEmptyList) {
    ReportWindow* w = open("pscbalc", 6, 5);
    ASSERT_TRUE(w);
    type(w->party("ctmno")->text1(), "C03");
    capture->columns = {"salcno"};
    type(w->codes("goodsrange")->xendno(), QString("A001"));  // a code on file: the field takes no other
    MsgboxAnswerer answers;
    print(w);
    EXPECT_EQ(messages(answers), QStringList());
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, QStringList());
}

TEST_F(OpenListBed, ExportLinesByDateAndOfOneCustomerByInvoice) {
    ReportWindow* w = open("pdout", 6, 6);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "期間出口明細列印");
    EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 6, 3));
    EXPECT_EQ(w->dateTo("daterange"), QDate(2024, 6, 30));
    capture->columns = {"invono", "goodno"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // By date; the days at both ends are in; the line without its invoice too.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"IV02|B002", "IV01|A001", "IV01|B001", "IV09|B001", "IV03|B002"}));
    expectPrinted("rpdout");
    w->window()->close();

    w = open("pdoutc", 6, 7);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dateFrom("daterange"), QDate::currentDate());
    for (const char* b : {"prtbtn", "prvbtn", "trsbtn"}) EXPECT_FALSE(w->panel()->button(b)->isEnabled()) << b;
    EXPECT_TRUE(w->panel()->button("exportbtn")->isEnabled());
    {
        MsgboxAnswerer answers;
        w->panel()->runbtn(6, 0, 0, "ex_pdoutc");
        EXPECT_EQ(messages(answers), QStringList{"W請輸入客戶代號"});
    }
    type(w->party("ctmno")->text1(), "C01");
    // The window shows the Chinese name, the layout gets the English one.
    EXPECT_EQ(w->findChild<fw::Getkey*>("ctmnoname")->text1()->text().trimmed(), "大同貿易有限公司");
    EXPECT_TRUE(w->panel()->button("prtbtn")->isEnabled());
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 6, 1)));
    type(w->dates("daterange")->xendno(), rt::formatDate(QDate(2024, 6, 30)));
    capture->columns = {"invono", "goodno", "curtype2"};
    print(w);
    ASSERT_EQ(printed().size(), 2u);
    EXPECT_EQ(printed().back().rows, (QStringList{"IV01|A001|USD", "IV01|B001|USD", "IV02|B002|EUR", "IV09|B001|"}));
    EXPECT_EQ(variable("cCtmname"), "TATUNG TRADING CO.");
    expectPrinted("rpdoutc");
    expectNoWorkTable(w);
}

}  // namespace
}  // namespace zq::test
