// The message print and the two period prints, driven as a user does over
// the shipped layouts, rendered to PDF and compared as text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRadioButton>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/recordbed.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "relations/prints.h"
#include "relations/register.h"
#include "runtime/init.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq {
namespace {

// Fixture that swaps the process-wide printer output for a lambda, so that a press of the print
// button leaves its result in memory. A test opens a window by name, sets its fields, prints, then
// checks the numbers that reached the printer and, for chosen prints, the PDF text against a
// stored copy.
class MessagePrints : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it has to be
        // looked for here before the database is used.
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "cr", {}, &error))
            << error.toStdString();
        ASSERT_GT(printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt")),
                  0);
        printing::install();
        // Taken before the printer is replaced, so that TearDown can put the real one back. The
        // replacement captures this fixture and must not outlive it.
        saved = printing::outputs();
        // Each job adds one entry to printed and one to numbers, so equal indexes mean the same
        // job as long as a test clears both lists together.
        printing::outputs().printer = [this](const printing::ReportJob& job, const report::Document& d,
                                             report::PageRange, QWidget*) {
            printed.push_back(d);
            QStringList n;
            for (const QVariantMap& r : test::printedRows(job)) n << r.value("tradeno").toString();
            numbers.push_back(n);
        };
        relations::registerWindows();
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        // A fixed program date keeps the to-do print's default end, and with it the expected rows,
        // the same on whatever day the tests run.
        rt::state()._xtoday = QDate(2024, 6, 15);
        test::setSetting(u'1', 31, "1");
        auto& db = rt::database();
        db.exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S01', '張業務'), ('S02', '李業務')");
        // The rows are inserted out of date order so that sorting shows. tsalesno and salesno
        // differ on purpose: filtering on S01 must give 2024052001 and 2024061001, which is
        // salesno; tsalesno would give 2024052001 and 2024060301.
        db.exec("INSERT INTO cr.svevent (tradeno, tradedate, tradetime, ctmno, ctmname, address, attention, tel, fax, "
                "email, tsalesno, salesno, askmemo, wksos, svokdate, clsdate, clsmark, clsdata) VALUES "
                "('2024060301', '2024-06-03', '09:15:00', 'C001', '甲盛貿易股份有限公司', '新北市板橋區文化路一段1號', "
                "'林經理', '02-2222-1001', '02-2222-1002', 'jia@example.com', 'S01', 'S02', "
                "'詢問樣品寄送時間,請回電。', '已回電說明下週寄出。', '2024-06-05', '2024-06-04', 1, '電話回覆'),"
                "('2024061001', '2024-06-10', '14:00:00', 'C002', '乙豐企業社', '', '王先生', '04-2333-2002', '', '', "
                "'S02', 'S01', '報價單金額確認', '', '2024-06-12', '', 0, ''),"
                "('2024052001', '2024-05-20', '10:30:00', 'C001', '甲盛貿易股份有限公司', '', '林經理', "
                "'02-2222-1001', '', '', 'S01', 'S01', '更改交貨地址', '', '', '', 0, '')");
        // W24060002 goes in before W24060001 with the same date, so only a sort by number as the
        // second key gives the expected order. W24070001 lies after the program date.
        db.exec("INSERT INTO cr.wkmsg (tradeno, tradedate, tradetime, wksub, kindno, salesno, impmark, pshipdate, "
                "okdate, wkmemo) VALUES "
                "('W24060002', '2024-06-11', '08:00:00', '樣品寄送', '業務', 'S02', 7, '2024-06-14', '', '寄三件樣品'),"
                "('W24060001', '2024-06-11', '07:30:00', '報價追蹤', '業務', 'S01', 3, '2024-06-20', '2024-06-12', "
                "'追蹤甲盛報價'),"
                "('W24050001', '2024-05-02', '09:00:00', '報價修改', '業務', 'S01', 0, '', '', ''),"
                "('W24070001', '2024-07-01', '09:00:00', '報價明年', '業務', 'S01', 0, '', '', '')");
    }
    void TearDown() override {
        printing::outputs() = saved;
        RecordBed::TearDown();
    }
    template <class W>
    W* open(const char* name, const std::any& request = {}) {
        // The opened widget may be the wanted type itself or only hold it as a child; both are
        // tried. A miss is a non-fatal failure and returns null, so callers assert on the result
        // before using it.
        QWidget* top = rt::openWindow(name, 0, 0, request);
        W* w = top ? (qobject_cast<W*>(top) ? qobject_cast<W*>(top) : top->findChild<W*>()) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
    static void print(md::PrintWindow* w) {
        QAbstractButton* b = w->panel()->button("prtbtn");
        // ASSERT leaves only this helper, not the test that called it; the test then fails on its
        // own later checks as well.
        ASSERT_TRUE(b && b->isEnabled());
        test::clickButton(b);
    }
    void expectPdf(const report::Document& d, const QString& name) {
        const QString pdf = dir.filePath(name + ".pdf");
        report::writePdf(d, pdf);
        test::expectGolden(test::testDirOf(__FILE__) + "/expected", name, test::pdfText(pdf));
    }

    printing::Outputs saved;
    std::vector<report::Document> printed;
    std::vector<QStringList> numbers;
};

class PrintEngines : public test::OnEngines<MessagePrints> {};
ZQ_ENGINES(PrintEngines);

TEST_P(PrintEngines, OneMessageAsAContactRecord) {
    auto* w = open<relations::SveventPrint>("psvevent", rt::OpenAt{"2024060301"});
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "留言記錄列印");
    print(w);
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(numbers[0], QStringList({"2024060301"}));
    expectPdf(printed[0], "rpsvevent");
}

TEST_P(PrintEngines, PeriodMessagesByStateCustomerAndHandler) {
    MsgboxAnswerer answers;
    auto* w = open<relations::DayMsgPrint>("pdaymsg");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->to()->value().toDate(), QDate(2024, 6, 10));  // the latest message
    // One window serves all the cases below, so whatever a case sets stays set until it is
    // overwritten.
    auto* state = w->findChild<fw::Opkey*>("opkey1");
    const struct {
        const char* what;
        int state;  // 1 closed, 2 open, 3 all
        const char* name;
        const char* sales;
        QStringList kept;
    } cases[] = {
        {"closed", 1, "", "", {"2024060301"}},
        {"open, in date order", 2, "", "", {"2024052001", "2024061001"}},
        {"all", 3, "", "", {"2024052001", "2024060301", "2024061001"}},
        {"one customer's name exactly", 3, "甲盛貿易股份有限公司", "", {"2024052001", "2024060301"}},
        {"part of a name is no name", 3, "甲盛", "", {}},
        {"handler", 3, "", "S01", {"2024052001", "2024061001"}},
    };
    // Both filters are filled in every case, even with empty text, or the previous case's filter
    // would still narrow the rows.
    for (const auto& c : cases) {
        printed.clear();
        numbers.clear();
        answers.clear();
        // States count from 1 and the button list from 0, so state 3 (all) presses the button at
        // index 2.
        test::clickButton(state->findChildren<QRadioButton*>().at(c.state - 1));
        test::fillField(w->findChild<fw::Getkey*>("ctmname")->text1(), QString::fromUtf8(c.name));
        test::fillField(w->findChild<fw::Getkey*>("salesno")->text1(), QString::fromUtf8(c.sales));
        print(w);
        // With no rows the printer must not be called at all, and numbers has no first entry to
        // compare, hence the early continue.
        if (c.kept.isEmpty()) {
            EXPECT_TRUE(printed.empty()) << c.what;
            EXPECT_EQ(answers.texts().last(), "此期間內沒有資料") << c.what;
            continue;
        }
        ASSERT_EQ(numbers.size(), 1u) << c.what;
        EXPECT_EQ(numbers[0], c.kept) << c.what;
        // Only the unfiltered print of all three messages is compared as text; the filtered ones
        // are checked by their numbers alone.
        if (c.state == 3 && !*c.name && !*c.sales) expectPdf(printed[0], "rpdaymsg");
    }
    // An end before the beginning prints nothing.
    test::fillField(w->findChild<fw::Getkey*>("salesno")->text1(), "");
    // The end still stands at its default of 2024-06-10, so a beginning of 2024-06-30 turns the
    // period round. The handler left over from the last case is emptied first, so that the dates
    // alone decide.
    test::fillField(w->from()->text1(), rt::formatDate(QDate(2024, 6, 30)));
    printed.clear();
    print(w);
    EXPECT_TRUE(printed.empty());
}

TEST_P(PrintEngines, PeriodToDosUpToTheProgramDateByHandlerAndSubject) {
    MsgboxAnswerer answers;
    auto* w = open<relations::DayWkmsgPrint>("pdwkmsg");
    ASSERT_TRUE(w);
    // Unlike the message print, the end comes from the program date and not from the latest row,
    // which is dated 2024-07-01.
    EXPECT_EQ(w->to()->value().toDate(), QDate(2024, 6, 15));
    print(w);
    ASSERT_EQ(numbers.size(), 1u);
    // By date, then number; the item after the program date left out.
    EXPECT_EQ(numbers[0], QStringList({"W24050001", "W24060001", "W24060002"}));
    expectPdf(printed[0], "rpdwkmsg");

    numbers.clear();
    // The subject matches on a part, unlike the customer name above: it keeps 報價修改 and 報價追蹤 and
    // drops 樣品寄送. 報價明年 matches too but stays out by its date.
    test::fillField(w->findChild<fw::Getkey*>("wksub")->text1(), "報價");
    print(w);
    EXPECT_EQ(numbers.back(), QStringList({"W24050001", "W24060001"}));
    // The subject filter still holds. S02 has only W24060002, whose subject does not match, so the
    // two filters together leave nothing.
    test::fillField(w->findChild<fw::Fgetkey*>("salesno")->text1(), "S02");
    print(w);
    // The one entry is from the print before; a second would mean that an empty report had gone
    // out.
    EXPECT_TRUE(numbers.size() == 1u);
    EXPECT_EQ(answers.texts().last(), "無資料");  // nothing left: said so
}

}  // namespace
}  // namespace zq
