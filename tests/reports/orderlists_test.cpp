// The period lists of quotation and order lines driven as a user drives
// them, over quotations and orders of three customers: the lines each list
// hands to its layout, the report values, and each layout's printed text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFile>

#include <optional>
#include <QRadioButton>
#include <QTest>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "printing/printcapture.h"
#include "reports/orderlists.h"
#include "reports/register.h"
#include "runtime/windows.h"

namespace zq {
namespace {

using reports::ReportWindow;

class OrderListBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        capture.emplace(QDir(dir.path()), [this] { return current ? &current->session() : nullptr; });
        capture->columns = {"salcno", "goodno"};
        reports::registerWindows();
        test::setSetting(u'1', 241, "2");
        test::setSetting(u'1', 242, "3");
        test::setSetting(u'1', 243, "2");
        test::setSetting(u'1', 244, "0");
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        rt::state()._xtoday = QDate(2024, 6, 20);
        seed();
    }
    void TearDown() override {
        capture.reset();
        for (const char* n : {"pdquot", "pdsalc", "pdsalcc", "pdscout"}) rt::unregisterWindow(n);
        RecordBed::TearDown();
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    void order(const char* no, const char* date, const char* ctm, const char* agent) {
        exec("INSERT INTO st.salc (salcno, datadate, ctmno, agentno, salesno) VALUES (?, ?, ?, ?, ?)",
             {no, date, ctm, agent, agent});
    }
    void line(const char* no, const char* date, const char* ctm, const char* goods, const char* ship,
              const char* qty, const char* shipped, const char* price) {
        exec("INSERT INTO st.sitem (salcno, datadate, ctmno, goodno, shipdate, tradeqty, shipqty, saleprice, curtype) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'USD')",
             {no, date, ctm, goods, ship, qty, shipped, price});
    }
    void seed() {
        exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王小明'), ('S2', '李大華')");
        exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES ('C01', '大同貿易有限公司', 'TATUNG TRADING CO.'), "
             "('C02', '永豐實業股份有限公司', 'YUNG FENG INDUSTRIAL'), ('C03', '長榮電子', 'EVER GLORY')");
        exec("INSERT INTO st.goods (goodno, goodname) VALUES ('A001', '不銹鋼螺絲 M6'), ('B001', 'LED 檯燈'), "
             "('B002', '藍牙喇叭')");
        order("SC001", "2024-05-02", "C01", "S1");
        line("SC001", "2024-05-02", "C01", "A001", "2024-06-15", "1000", "1000", "0.125");
        line("SC001", "2024-05-02", "C01", "B001", "2024-06-15", "50", "20", "12.5");
        order("SC002", "2024-05-20", "C02", "S2");
        line("SC002", "2024-05-20", "C02", "B002", "2024-06-30", "30", "0", "25");
        line("SC002", "2024-05-20", "C02", "A001", "2024-06-15", "0", "0", "0.13");
        order("SC003", "2024-06-01", "C03", "");  // no representative
        line("SC003", "2024-06-01", "C03", "B001", "2024-06-15", "10", "0", "13");
        // A line whose order is gone.
        line("SC009", "2024-05-10", "C01", "B002", "2024-06-15", "5", "0", "26");

        exec("INSERT INTO st.quot (quotno, datadate, ctmno, agentno, salesno) VALUES "
             "('Q001', '2024-04-01', 'C01', 'S1', 'S1'), ('Q002', '2024-04-01', 'C02', 'S2', 'S2')");
        exec("INSERT INTO st.qitem (quotno, datadate, ctmno, goodno, tradeqty, saleprice, cost, gains, curtype) VALUES "
             "('Q002', '2024-04-01', 'C02', 'B002', 30, 25, 20, 25, 'USD'), "
             "('Q001', '2024-04-01', 'C01', 'A001', 1000, 0.125, 0.1, 25, 'USD'), "
             "('Q001', '2024-04-01', 'C01', 'B001', 50, 12.5, 10, 25, 'USD')");
    }

    ReportWindow* open(const char* name, int col, int row) {
        QWidget* opened = rt::openWindow(name, col, row);
        auto* w = opened ? qobject_cast<ReportWindow*>(opened) : nullptr;
        if (!w && opened) w = opened->findChild<ReportWindow*>();
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        w->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
        current = w;
        return w;
    }
    static void type(QLineEdit* e, const QString& text) {
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Tab);
    }
    static void choose(fw::Opkey* o, int n) { o->buttons().at(n - 1)->click(); }
    static void print(ReportWindow* w) { w->panel()->button("prtbtn")->click(); }
    void expectPrinted(const QString& name) { capture->expectPrinted(test::testDirOf(__FILE__) + "/expected", name); }
    QString variable(const char* name) { return capture->variable(name); }
    static QStringList messages(const MsgboxAnswerer& a) { return test::PrintCapture::shown(a); }
    // Only the tables the window opened stay open after a run.
    static void expectNoWorkTable(ReportWindow* w) {
        QStringList open = w->session().aliases();
        for (const QString& t : w->desc().opens) open.removeAll(t.section(u' ', 0, 0));
        EXPECT_EQ(open, QStringList());
    }

    std::optional<test::PrintCapture> capture;
    fw::StdForms* current = nullptr;
    std::vector<test::PrintCapture::Printed>& printed() { return capture->printed; }
};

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReportWindow* w = open("pdsalc", 6, 2);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "期間訂單明細表");
        EXPECT_EQ(w->codes("salesrange")->xbeginno()->text().trimmed(), "S1");
        EXPECT_EQ(w->codes("salesrange")->xendno()->text().trimmed(), "S2");
        EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 5, 2));
        EXPECT_EQ(w->dateTo("daterange"), QDate(2024, 6, 1));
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
        EXPECT_EQ(variable("cItotdec"), "2");  // 1/243
        EXPECT_EQ(variable("cOtotdec"), "0");  // 1/244
        expectNoWorkTable(w);
        w->window()->close();
    }
}

TEST_F(OrderListBed, OrderLinesNoneSaysSoAndTheLayoutsPrint) {
    ReportWindow* w = open("pdsalc", 6, 2);
    ASSERT_TRUE(w);
    w->dates("daterange")->xbeginno()->setValue(QDate(2025, 1, 1));
    {
        MsgboxAnswerer answers;
        print(w);
        EXPECT_EQ(messages(answers), QStringList{"S無資料"});
        EXPECT_TRUE(printed().empty());
        expectNoWorkTable(w);
    }
    w->dates("daterange")->xbeginno()->setValue(QDate(2024, 5, 1));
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
    EXPECT_EQ(printed()[0].rows, printed()[1].rows);
}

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
    // Printing and the preview wait for a customer; a run without one is refused.
    EXPECT_FALSE(w->panel()->button("prtbtn")->isEnabled());
    EXPECT_FALSE(w->panel()->button("prvbtn")->isEnabled());
    {
        MsgboxAnswerer answers;
        w->panel()->runbtn(3, 0, 0);
        EXPECT_EQ(messages(answers), QStringList{"W請輸入客戶代號"});
        EXPECT_TRUE(printed().empty());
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
    rt::state()._xtoday = QDate(2024, 6, 15);
    ReportWindow* w = open("pdscout", 6, 4);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dateFrom("daterange"), QDate(2024, 6, 15));
    EXPECT_EQ(w->dateTo("daterange"), QDate(2024, 6, 15));
    choose(w->options("linekind"), 2);
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().rows, (QStringList{"SC001|B001", "SC003|B001"}));
    expectPrinted("rpdscout");
}

}  // namespace
}  // namespace zq
