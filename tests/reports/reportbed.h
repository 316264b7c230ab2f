/*
 * Builds a small trading database for each test and drives the report windows over it with real
 * clicks and keys. A test opens a window, types ranges and picks options, then prints; the capture
 * set up beforehand takes the print, and the test reads its rows, values and text from there. The
 * tests share the seeded rows, so changing one changes the expected lists of several tests.
 * Settings, titles and the program date are global state, set afresh before each test; a test that
 * needs another date sets it before opening the window.
 */
#pragma once
// The report windows' tests: a program folder with quotations, orders and
// invoices of three customers, the report windows registered, and every
// print caught with the rows it printed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QRadioButton>
#include <QTest>

#include <array>

#include <optional>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "printing/printcapture.h"
#include "reports/frame.h"
#include "reports/register.h"
#include "runtime/init.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq::test {

using reports::ReportWindow;

class ReportBed : public RecordBed {
public:
    // The order matters: the tables must exist before seed() fills them, and the capture must be
    // in place before a test can print.
    void SetUp() override {
        RecordBed::SetUp();
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "tr", {}, &error)) << error.toStdString();
        capture.emplace(QDir(dir.path()));
        // The default columns by which printed rows are told apart, joined as in "SC001|A001". A
        // test over other tables sets its own before it prints.
        capture->columns = {"salcno", "goodno"};
        reports::registerWindows();
        // These settings come back as report values: 243 and 244 are checked as cItotdec and
        // cOtotdec in the order list tests.
        setSetting(u'1', 241, "2");
        setSetting(u'1', 242, "3");
        setSetting(u'1', 243, "2");
        setSetting(u'1', 244, "0");
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        rt::state()._xtoday = QDate(2024, 6, 20);
        rt::state()._xetitle = QStringLiteral("TATUNG INTERNATIONAL TRADING CO., LTD.");
        rt::state()._xeaddress1 = QStringLiteral("NO. 22, SEC. 3, CHUNGSHAN N. RD.");
        rt::state()._xeaddress2 = QStringLiteral("TAIPEI, TAIWAN");
        seed();
    }
    // Undoes SetUp in reverse: the capture goes while the base's folder still exists, then the
    // windows are unregistered so that the next SetUp can register them again.
    void TearDown() override {
        capture.reset();
        for (const QString& n : rt::registeredWindows()) rt::unregisterWindow(n);
        RecordBed::TearDown();
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    // The one representative is written to both agentno and salesno. An empty one makes an order
    // that the start range of pdsalc leaves out.
    void order(const char* no, const char* date, const char* ctm, const char* agent) {
        exec("INSERT INTO st.salc (salcno, datadate, ctmno, agentno, salesno) VALUES (?, ?, ?, ?, ?)",
             {no, date, ctm, agent, agent});
    }
    // Enters an order line without looking for its order, so a line can stand alone, as SC009
    // does. What is open is qty less shipped: 50 and 20 leave 30. The currency is USD throughout.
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
        exec("INSERT INTO st.goods (goodno, goodname, desc1) VALUES ('A001', '不銹鋼螺絲 M6', 'STAINLESS SCREW M6'), "
             "('B001', 'LED 檯燈', 'LED DESK LAMP'), ('B002', '藍牙喇叭', 'BLUETOOTH SPEAKER')");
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

        // Entered against their order on purpose of the sort: both quotations share a date, and
        // the lines of Q002 come before those of Q001.
        exec("INSERT INTO st.quot (quotno, datadate, ctmno, agentno, salesno) VALUES "
             "('Q001', '2024-04-01', 'C01', 'S1', 'S1'), ('Q002', '2024-04-01', 'C02', 'S2', 'S2')");
        exec("INSERT INTO st.qitem (quotno, datadate, ctmno, goodno, tradeqty, saleprice, cost, gains, curtype) VALUES "
             "('Q002', '2024-04-01', 'C02', 'B002', 30, 25, 20, 25, 'USD'), "
             "('Q001', '2024-04-01', 'C01', 'A001', 1000, 0.125, 0.1, 25, 'USD'), "
             "('Q001', '2024-04-01', 'C01', 'B001', 50, 12.5, 10, 25, 'USD')");

        // Invoices: IV02 before IV01 by date; IV09's header is gone.
        exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype) VALUES "
             "('IV01', '2024-06-10', 'C01', 'USD'), ('IV02', '2024-06-03', 'C01', 'EUR'), "
             "('IV03', '2024-06-30', 'C02', 'USD')");
        // IV09 has a currency on its line but no header. The customer's export list shows its
        // currency blank, so that column is read from the header.
        exec("INSERT INTO tr.iitem (invono, datadate, ctmno, curtype, salcno, goodno, shipdate, tradeqty, saleprice) "
             "VALUES ('IV01', '2024-06-10', 'C01', 'USD', 'SC001', 'A001', '2024-06-15', 1000, 0.125), "
             "('IV01', '2024-06-10', 'C01', 'USD', 'SC001', 'B001', '2024-06-15', 20, 12.5), "
             "('IV02', '2024-06-03', 'C01', 'EUR', 'SC009', 'B002', '2024-06-15', 2, 26), "
             "('IV03', '2024-06-30', 'C02', 'USD', 'SC002', 'B002', '2024-06-30', 30, 25), "
             "('IV09', '2024-06-20', 'C01', 'USD', 'SC001', 'B001', '2024-06-15', 1, 12.5)");
    }

    // Opens a registered window and finds the report form, which may be the opened widget itself
    // or lie inside it. On failure it records an error and returns nullptr, so callers must check
    // before going on. It waits until the window is active because the simulated typing depends on
    // keyboard focus.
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
    // Clicks a field, types `text` over what it holds and leaves it with Tab.
    static void type(QLineEdit* e, const QString& text) {
        // A field on a page that is not showing could not be clicked, so its page is brought up
        // first.
        test::showPageOf(e);
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        // The old content is selected and deleted separately, so that typing an empty text still
        // clears the field.
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(e, Qt::Key_Delete);
        QTest::keyClicks(e, text);
        // The focus may already have moved on while typing, so Tab goes to the widget that has it
        // now, and to the field itself only if none has.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : e, Qt::Key_Tab);
    }
    // Options count from 1, as the report values do, while the button list counts from 0.
    static void choose(fw::Opkey* o, int n) { test::clickButton(o->buttons().at(n - 1)); }
    static void print(ReportWindow* w) { test::clickButton(w->panel()->button("prtbtn")); }
    void expectPrinted(const QString& name) { capture->expectPrinted(expectedDir, name); }
    // Where the expected texts of the prints are kept.
    QString expectedDir = testDirOf(__FILE__) + "/expected";
    QString variable(const char* name) { return capture->variable(name); }
    static QStringList messages(const MsgboxAnswerer& a) { return PrintCapture::shown(a); }
    // Only the tables the window opened stay open after a run.
    static void expectNoWorkTable(ReportWindow* w) {
        QStringList open = w->session().aliases();
        // Each entry is cut down to the bare table name: the first word, then what follows its
        // last dot, so an entry starting "st.salc" becomes "salc". What remains in the list was
        // opened by the run and not closed.
        for (const QString& t : w->desc().opens) open.removeAll(t.section(u' ', 0, 0).section(u'.', -1));
        EXPECT_EQ(open, QStringList());
    }

    // Optional because it is built in SetUp, once the test's folder is known, and dropped in
    // TearDown. It must not be used outside that span.
    std::optional<PrintCapture> capture;
    fw::StdForms* current = nullptr;
    // Gives the capture's own list, not a copy, so printed().clear() really empties it before the
    // next count.
    std::vector<PrintCapture::Printed>& printed() { return capture->printed; }
};

}  // namespace zq::test
