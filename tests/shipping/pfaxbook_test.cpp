// The fax book print, opened from the fax book's Print button: the current
// document alone on the shipped layout rpfax, compared as PDF text.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include "faxbed.h"
#include "framework/controls.h"
#include "listdriver.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "runtime/state.h"
#include "shipping/pfaxbook.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipping::FaxbookWindow;
using shipping::PfaxbookWindow;
using test::Driver;
using test::press;

// What one print handed to the preview or the printer.
struct Printed {
    // Pressing prvbtn yields 2 here and prtbtn yields 1, as the first case checks.
    int kind = 0;
    report::Document doc;
    QStringList numbers;  // the report rows' numbers
};

// Replaces the print outputs with a catcher, so that what a case prints lands in `printed` in the
// order of the button presses.
class PfaxbookTest : public test::FaxBed {
protected:
    void SetUp() override {
        FaxBed::SetUp();
        // A skip or fatal failure in the base set-up returns only from that function, so it has to
        // be tested here before any table or layout is used.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_GT(test::copyShippedLayouts(m_dir.filePath("rpt")), 0);
        // The catcher holds `this`, so the former outputs are kept and put back in TearDown,
        // before the fixture is destroyed.
        saved = test::catchPrints([this](int kind, const printing::ReportJob& job, const report::Document& d,
                                         QWidget*) { capture(kind, job, d); });
        rt::State& s = rt::state();
        s._xtitle = "大同國際貿易股份有限公司";
        s._xetitle = "TA TUNG INTERNATIONAL TRADING CO., LTD.";
        s._xeaddress1 = "NO. 3, SEC. 4, REN'AI RD.,";
        s._xeaddress2 = "DA'AN DIST., TAIPEI, TAIWAN";
        s._xtel = "886-2-2711-3003";
        s._xfax = "886-2-2711-3004";
        test::setSetting(u'1', 31, "1");
        // The stored name, attention and text carry outer blanks and empty lines, so the golden
        // text also covers how these print. The address and attachment are filled, which gives the
        // later checks for their absence something to find.
        exec("INSERT INTO wk.faxbook (tradeno, datadate, ctmno, ctmname, attention, ccpeople, faxno, fromwho, email, "
             "addfile, mainsub, remark, pno) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {"2024030501", "2024-03-05", "C1", "  ALPHA TRADING CO. ", " MR. LEE ", "ACCOUNTING DEPT.",
              "886-2-2222-1001", "JENNY LIN", "lee@alpha.example", "/tmp/price.pdf", "NEW PRICE LIST FOR MAY",
              "  Dear Mr. Lee,\n\nPlease find our new prices for May below.\nItem A-100: USD 12.50 per set.\n"
              "Item B-200: USD 8.00 per set.\n\nBest regards,\nJenny Lin\n\n",
              3});
        // Attention, fax number and text stay unset here, so this document also prints from a
        // nearly empty record.
        exec("INSERT INTO wk.faxbook (tradeno, datadate, ctmno, ctmname, mainsub) VALUES "
             "('2024030502', '2024-03-05', 'C2', 'BETA LTD.', 'SAMPLES')");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            printing::outputs() = saved;
            for (auto* v : {&rt::state()._xtitle, &rt::state()._xetitle, &rt::state()._xeaddress1,
                            &rt::state()._xeaddress2, &rt::state()._xtel, &rt::state()._xfax})
                v->clear();
        }
        FaxBed::TearDown();
    }
    // Notes the number of every report row, not just the first: a second document slipping into
    // the print would lengthen the list and fail the comparison.
    void capture(int kind, const printing::ReportJob& job, const report::Document& d) {
        Printed p{kind, d, {}};
        for (const QVariantMap& r : test::printedRows(job)) p.numbers << r.value("tradeno").toString();
        printed.push_back(p);
    }
    // The print window opened from the fax book's Print button, `act` run on it.
    void printFrom(FaxbookWindow* w, const std::function<void(PfaxbookWindow*)>& act) {
        // The handler has to be in place before the press, because the window is opened and worked
        // on while `press` is still running.
        Driver d;
        bool opened = false;
        d.on("傳真文件書信列印處理", [&](QWidget* top) {
            opened = true;
            auto* p = top->findChild<PfaxbookWindow*>();
            ASSERT_TRUE(p);
            act(p);
        });
        press(w, "prnbtn");
        // Without this check a window that did not open would go unnoticed here, since `act` and
        // the checks inside it would simply not run.
        EXPECT_TRUE(opened);
    }
    static void click(PfaxbookWindow* p, const char* button) {
        QAbstractButton* b = p->panel()->button(QString::fromLatin1(button));
        // The button must be one a user could press now; a failure returns from this helper alone,
        // and the caller goes on.
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        test::clickButton(b);
    }

    printing::Outputs saved;
    std::vector<Printed> printed;
};

// Previews and prints from one opening of the window, then moves the book on and repeats the
// preview for the next document.
TEST_P(PfaxbookTest, PrintsTheCurrentDocumentAloneAndTheBookStaysOnIt) {
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    ASSERT_EQ(w->key()->text1()->text(), "2024030501");
    MsgboxAnswerer answers;
    QString number;
    bool locked = false;
    printFrom(w, [&](PfaxbookWindow* p) {
        number = p->numberField()->text1()->text();
        locked = !p->numberField()->isEnabled();
        // Preview comes first, so printed[0] is the preview and printed[1] the printer run.
        click(p, "prvbtn");
        click(p, "prtbtn");
    });
    for (const MsgboxRecord& m : answers.messages()) EXPECT_EQ(m.kind, u'C') << m.text.toStdString();  // the passing note
    EXPECT_EQ(number, "2024030501");
    EXPECT_TRUE(locked);
    // The entries are indexed below, so a wrong count must end the case here.
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].kind, 2);
    EXPECT_EQ(printed[1].kind, 1);
    for (const Printed& p : printed) {
        EXPECT_EQ(p.doc.layoutName, "rpfax");
        EXPECT_EQ(p.numbers, QStringList{"2024030501"});
    }
    EXPECT_EQ(w->key()->text1()->text(), "2024030501");

    const QString pdf = m_dir.filePath("rpfax.pdf");
    // The golden text is made from the previewed document; the printer run is compared by layout
    // name and numbers.
    report::writePdf(printed[0].doc, pdf);
    const QString text = test::pdfText(pdf);
    test::expectGolden(test::testDirOf(__FILE__) + "/expected", "rpfax", text);
    // Neither the address nor the attachment is printed.
    EXPECT_FALSE(text.contains("lee@alpha.example"));
    EXPECT_FALSE(text.contains("price.pdf"));

    // The other document prints alone as well.
    printed.clear();
    // `printed` was emptied first, so the count of one below covers this run alone.
    press(w, "nextbtn");
    printFrom(w, [&](PfaxbookWindow* p) { click(p, "prvbtn"); });
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].numbers, QStringList{"2024030502"});
    EXPECT_EQ(w->key()->text1()->text(), "2024030502");
}

// Tries a number that is in neither inserted record, then a null one; both must give the same
// message and leave `printed` empty.
TEST_P(PfaxbookTest, ANumberNotOnFilePrintsNothing) {
    auto* w = openFaxbook();
    ASSERT_TRUE(w);
    for (const QString& number : {QString("2099010101"), QString()}) {
        SCOPED_TRACE(number.toStdString());
        MsgboxAnswerer answers;
        Driver d;
        d.on("傳真文件書信列印處理", [&](QWidget* top) { click(top->findChild<PfaxbookWindow*>(), "prvbtn"); });
        // Opened by name instead of through the book's button, which lets the case pass a number
        // the book is not standing on.
        fw::callWindow("pfaxbook", rt::OpenAt{number}, w);
        EXPECT_EQ(answers.texts(), QStringList{"無此資料"});
        EXPECT_TRUE(printed.empty());
    }
}

// Parameterised cases run only when their fixture is instantiated, so another TEST_P fixture would
// need such a line too.
ZQ_ENGINES(PfaxbookTest);

}  // namespace
}  // namespace zq
