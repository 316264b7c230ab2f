// The prints of the four stock documents, opened by their document windows'
// Print buttons (the sales slip window itself; stand-ins holding the header
// and line views for the other three) and driven as a user drives them: the
// layout each setting chooses, the filler rows up to whole pages, the named
// values, prices and costs left out, and every shipped layout rendered to
// PDF and compared as text.
#include <gtest/gtest.h>

#include <QFile>

#include <QAbstractButton>

#include <functional>
#include <optional>

#include "dbtest.h"
#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "framework/recordwindow.h"
#include "printing/printcapture.h"
#include "runtime/state.h"
#include "shipments/output.h"
#include "shipments/prints.h"
#include "shipments/register.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipments::StockPrint;
using Doc = StockPrint::Doc;

// Ties a document to what a case needs to reach its print: the window to open, the name that finds
// the print, the setting under 5 that picks the layout, and the view whose rows the checks compare
// against.
struct DocCase {
    Doc doc;
    const char* window;  // the document window: output, or a stand-in's name
    const char* print;
    int setting;         // 5/n
    const char* lines;   // the line view
};
// The rows stand in the order of the Doc values, since docCase() uses the value as the index. The
// three test_ names must match those SetUp registers, or withPrint() has no window to open.
const DocCase kDocs[] = {
    {Doc::SalesSlip, "output", "poutput", 119, "opitem_v"},
    {Doc::SalesReturn, "test_outpback", "poutpback", 126, "obitem_v"},
    {Doc::PurchaseReceipt, "test_input", "pinput", 107, "ipitem_v"},
    {Doc::PurchaseReturn, "test_inpback", "pinpback", 108, "ibitem_v"},
};
// No range check: a Doc value without a row here would read past the array, so a new document
// needs its row at the matching place.
const DocCase& docCase(Doc doc) { return kDocs[int(doc)]; }

// Each case runs on SQLite and, when ZQ_TEST_PG names a server, on PostgreSQL.
class StockPrintsTest : public test::OnEngines<> {
public:
    // The order matters: the base opens the engine's database, the windows are registered before a
    // case opens one, and the rows are seeded last. A case then changes single settings before it
    // opens its window.
    void SetUp() override {
        OnEngines::SetUp();
        // A fatal failure or a skip in the base only ends the base's own SetUp(), so without this
        // return the settings and inserts below would run with no engine ready.
        if (HasFatalFailure() || IsSkipped()) return;
        capture.emplace(QDir(dir.path()));
        // These columns make up the text of a captured row, joined by "|". A filler row reads
        // "|0|0": no goods code, quantity 0, price 0. A case that wants other columns replaces the
        // list before it prints.
        capture->columns = {"goodno", "tradeqty", "saleprice"};
        shipments::registerWindows();
        for (const auto& [name, header, table, lines, print] :
             {std::tuple{"test_outpback", "outpback_v", "outback", "obitem_v", "poutpback"},
              {"test_input", "inp_v", "inp", "ipitem_v", "pinput"},
              {"test_inpback", "inpback_v", "inpback", "ibitem_v", "pinpback"}})
            rt::registerWindow(QString::fromLatin1(name), [=](const rt::WindowArgs& a) -> QWidget* {
                return fw::asModal(
                    new test::PrintedDocument(a, name, name, header, table, "tradeno", lines, print, "貨品編號"));
            });
        // Quantities and amounts start without decimals and prices with two, so 8.5 prints as
        // 8.50. Setting 40 at "0" turns the login off, which lets everyone see costs.
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {244, "0"}, {31, "1"}, {40, "0"}})
            test::setSetting(u'1', pos, QString::fromLatin1(v));
        // The starting layouts: "1" for the slip, which prints on rpoutfmt7, and "0" for the other
        // three. A case that does not set its own relies on these.
        for (auto [pos, v] : {std::pair{119, "1"}, {126, "0"}, {107, "0"}, {108, "0"}, {118, "1"}})
            test::setSetting(u'5', pos, QString::fromLatin1(v));
        // The trailing blanks belong to the value: the slip's OIsod and OIsos are compared with
        // them, unlike texts that are trimmed before comparing.
        test::setSetting(u'2', 41, QStringLiteral("QR-7.5-01           "));
        test::setSetting(u'2', 61, QStringLiteral("REV.B               "));
        rt::State& st = rt::state();
        st._xtitle = QStringLiteral("大同貿易股份有限公司");
        st._xaddress = QStringLiteral("台北市中山北路二段88號5樓");
        st._xtel = QStringLiteral("02-2521-8888");
        st._xfax = QStringLiteral("02-2521-9999");
        seed();
    }
    // Runs even when SetUp() returned early; resetting the empty capture then does nothing. The
    // capture goes before the base is torn down, as it was built on the directory the fixture
    // provides.
    void TearDown() override {
        capture.reset();
        OnEngines::TearDown();
        for (const char* n : {"output", "poutput", "poutpback", "pinput", "pinpback", "test_outpback", "test_input",
                              "test_inpback"})
            rt::unregisterWindow(n);
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }

    // `count` lines of the goods G1 and G2 in turn, 1, 2, 3 … pieces at 10 each.
    void lines(const char* table, const char* number, int count) {
        // The table name goes in through arg() because SQL cannot bind an identifier; the values
        // are bound. For a count of 7 the goods run G1, G2, G1 … G1, and the pieces add up to 28,
        // which at 10 each makes 280.
        for (int n = 1; n <= count; ++n)
            exec(QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, goodno, tradeqty, saleprice, unit) "
                                "VALUES (?, ?, ?, ?, 10, 'PCS')")
                     .arg(QString::fromLatin1(table)),
                 {QString::fromLatin1(number), n, n % 2 ? "G1" : "G2", n});
    }

    // Puts on file customer C1, salesman A1, signature 01, supplier S1 and goods G1 and G2. The
    // codes C404, ZZ, 99, S99 and G9 used further down are left out on purpose, for the cases of
    // codes not on file.
    void seed() {
        exec("INSERT INTO st.ctm (ctmno, ctmname, idno, tel1, fax1, placeno, addressr, attention) VALUES "
             "('C1', '永豐五金行', '12345678', '02-2771-1234', '02-2771-5678', 'N01', '台北市忠孝東路四段100號', "
             "'林經理')");
        exec("INSERT INTO st.sales (salesno, salesname) VALUES ('A1', '陳志明')");
        // Three footer lines are filled, so the values from cLine_4 on are expected as blanks even
        // when the signature is found.
        exec("INSERT INTO st.sig (signo, line_1, line_2, line_3) VALUES ('01', '本單據經簽收即為債權憑證', "
             "'貨品如有瑕疵請於七日內通知', '匯款帳號:台灣銀行 012-345-678')");
        exec("INSERT INTO st.sup (supno, supname, tel1, fax1) VALUES ('S1', '精密螺絲工業', '04-2359-1111', "
             "'04-2359-2222')");
        exec("INSERT INTO st.goods (goodno, goodname, spec, unit, cost) VALUES ('G1', '六角螺絲', 'M6x20', 'PCS', 4), "
             "('G2', '平華司', 'M6', 'PCS', 1)");
        // Seven values are bound: number, customer, amount, tax, total, salesman and signature.
        // The rest is the same for every slip, including the cost total of 800, so a test may
        // expect 800 whatever the lines hold.
        const QString outp =
            "INSERT INTO st.outp (tradeno, tradedate, ctmno, recpno, addresss, stno, taxmark, amount, tax, tamount, "
            "costamt, monthsec, sendtype, remark, salesno, payment, sender, signo, udfkey1, curtype) VALUES "
            "(?, '2024-03-01', ?, 'AB12345678', '新北市板橋區文化路一段1號', 'W1', 1, ?, ?, ?, 800, '202403', "
            "'貨運', '請點收', ?, '月結30天', '張三', ?, 'U1', 'NTD')";
        exec(outp, {"S001", "C1", 1234, 62, 1296, "A1", "01"});
        // The lines agree with the header: 100 x 8.5 = 850 and 200 x 1.92 = 384 make 1234, and the
        // gift adds 0. Their costs add up to 600, not the header's 800, which tells a total taken
        // from the header from one summed over the lines.
        exec("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty, saleprice, unit, cost, gcost, rem) VALUES "
             "('S001', 1, 'G1', 100, 8.5, 'PCS', 4, 400, '急件'), ('S001', 2, 'G2', 200, 1.92, 'PCS', 1, 200, ''), "
             "('S001', 3, 'G9', 1, 0, '', 0, 0, '贈品')");
        // Slips of every length the filler rule needs, and one of partners not on file.
        for (const auto& [number, count] : {std::pair{"S007", 7}, {"S013", 13}, {"S020", 20}, {"S023", 23}}) {
            // The sum of 1 to count, at 10 each, as lines() writes them: 13 lines give 13 * 14 / 2
            // * 10 = 910. No tax, so the same figure serves as amount and total.
            const int amount = count * (count + 1) / 2 * 10;
            exec(outp, {number, "C1", amount, 0, amount, "A1", "01"});
            lines("opitem", number, count);
        }
        // A header without lines, for the case where not even the marker row may appear.
        exec(outp, {"S000", "C1", 0, 0, 0, "A1", "01"});
        // Customer, salesman and signature are all missing from their tables, while the one line,
        // 1 piece of G1 at 10, is ordinary. The blanks expected later thus come from the missing
        // partners alone.
        exec(outp, {"S404", "C404", 10, 0, 10, "ZZ", "99"});
        lines("opitem", "S404", 1);

        // One line of 10 x 8.5 = 85, with tax 4 a total of 89, the figure the return's words are
        // checked against.
        exec("INSERT INTO st.outback (tradeno, otradeno, tradedate, ctmno, recpno, addresss, stno, taxmark, amount, "
             "tax, tamount, monthsec, sendtype, remark, salesno, curtype) VALUES ('R001', 'S001', '2024-03-05', 'C1', "
             "'AB12345679', '新北市板橋區文化路一段1號', 'W1', 1, 85, 4, 89, '202403', '自取', '瑕疵退回', 'A1', 'NTD')");
        exec("INSERT INTO st.obitem (tradeno, line_no, goodno, tradeqty, saleprice, unit, cost, rem) VALUES "
             "('R001', 1, 'G1', 10, 8.5, 'PCS', 4, '螺牙損壞')");
        // Lines of 200 x 4 and 100 x 1 make 900, with tax 45 a total of 945. The line amount 800
        // and the total 945 are looked for again in the test of the decimals.
        exec("INSERT INTO st.inp (tradeno, tradedate, supno, recpno, addresss, stno, taxmark, amount, tax, tamount, "
             "monthsec, sendtype, remark, payment, curtype) VALUES ('I001', '2024-02-20', 'S1', 'XY00001111', "
             "'台中市西屯區工業區一路5號', 'W1', 1, 900, 45, 945, '202402', '貨運', '含運費', '月結60天', 'NTD')");
        exec("INSERT INTO st.ipitem (tradeno, line_no, goodno, tradeqty, saleprice, unit, rem) VALUES "
             "('I001', 1, 'G1', 200, 4, 'PCS', ''), ('I001', 2, 'G2', 100, 1, 'PCS', '第二批')");
        // P001 is 10 x 4 = 40 with tax 2. P404 has a supplier not on file and no lines; only its
        // header values are checked.
        exec("INSERT INTO st.inpback (tradeno, otradeno, pono, tradedate, supno, recpno, addresss, stno, taxmark, "
             "amount, tax, tamount, monthsec, sendtype, remark, curtype) VALUES ('P001', 'I001', 'PO2402', "
             "'2024-02-25', 'S1', 'XY00001112', '台中市西屯區工業區一路5號', 'W1', 1, 40, 2, 42, '202402', '貨運', "
             "'尺寸不符', 'NTD'), ('P404', 'I001', '', '2024-02-26', 'S99', '', '', '', 3, 0, 0, 0, '', '', '', 'NTD')");
        exec("INSERT INTO st.ibitem (tradeno, line_no, goodno, tradeqty, saleprice, unit) VALUES "
             "('P001', 1, 'G1', 10, 4, 'PCS')");
    }

    // Opens the document window of `doc` on `number` (the slip window at its
    // menu place 7,32), presses its Print button and runs `act` on the print
    // window, which is closed by its exit button afterwards.
    void withPrint(Doc doc, const char* number, const std::function<void(StockPrint*)>& act) {
        const DocCase& c = docCase(doc);
        const bool slip = doc == Doc::SalesSlip;
        QWidget* top =
            rt::openWindow(c.window, 7, 32, slip ? std::any() : std::any(rt::OpenAt{QString::fromLatin1(number)}));
        // The opened widget may be the record window itself or a frame around it, so both are
        // tried.
        auto* w = top ? (qobject_cast<fw::RecordWindow*>(top) ? qobject_cast<fw::RecordWindow*>(top)
                                                               : top->findChild<fw::RecordWindow*>())
                      : nullptr;
        // A failed ASSERT leaves this helper only, not the test: `act` is then never run, and a
        // calling loop goes on with its next case.
        ASSERT_TRUE(w);
        if (slip) w->seekOrTop(QString::fromLatin1(number));
        // Makes sure the window really stands on the wanted document before anything is printed; a
        // search that ended on another row would otherwise show up as puzzling differences in the
        // values.
        ASSERT_EQ(w->table().text("tradeno").trimmed(), number);
        // Set before `act` runs, so that it can compare the print with the document behind it. The
        // view is a plain pointer into the window's session: use it inside `act`, while that
        // window is open.
        owner = w;
        ownerLines = &w->session().at(QString::fromLatin1(c.lines));
        test::printFrom<StockPrint>(w, QString::fromLatin1(c.print), [&](StockPrint* p) {
            print = p;
            act(p);
        });
    }
    // Presses the printer button; the print caught, or nothing.
    const test::PrintCapture::Printed* printOut(StockPrint* p) { return capture->printOut(p); }
    QString value(const char* name) const { return capture->variable(name); }
    // The expected texts lie in the "expected" directory beside this source, one name for each
    // comparison, as a rule the layout's name.
    void expectPdf(const QString& name) {
        capture->expectPrinted(test::testDirOf(__FILE__) + "/expected", name);
    }

    // Optional because it can be built only once the fixture's directory is there, and must be
    // gone before the base is torn down.
    std::optional<test::PrintCapture> capture;
    // Guarded pointers, which turn null when Qt deletes the windows, as the windows do not outlive
    // the call that opens them.
    QPointer<StockPrint> print;
    QPointer<fw::RecordWindow> owner;
    db::Cursor* ownerLines = nullptr;  // the document window's line view
};

// ---- layouts and filler rows ----

TEST_P(StockPrintsTest, SlipLayoutAndFillerRowsBySetting) {
    const QString marker = QStringLiteral("***以下空白***|0|0");
    // Rows and pages together give the page length: 23 lines on "0" become 30 rows on 3 pages, so
    // 10 a page; 7 lines on "2" become 10 rows on 2 pages, so 5 a page. 20 lines fill two pages
    // exactly and get no marker. "4" and "8" add no filler at all.
    const struct {
        const char* setting;
        int xpageLine;
        const char* slip;
        const char* layout;
        int rows;   // lines and filler rows
        int pages;  // every filled page holds its page length
    } cases[] = {
        {"0", 0, "S023", "rpoutfmt7", 30, 3},  {"0", 0, "S020", "rpoutfmt7", 20, 2},
        {"1", 0, "S007", "rpoutfmt7", 10, 1},  {"1", 8, "S013", "rpoutfmt7", 16, 2},
        {"2", 0, "S007", "rpoutfmt8", 10, 2},  {"7", 0, "S007", "rpoutfmth2", 10, 2},
        {"3", 0, "S013", "rpoutfmts300", 20, 2}, {"5", 0, "S013", "rpoutfmt7w", 20, 2},
        {"6", 0, "S013", "rpoutfmt7", 20, 2},  {"4", 0, "S023", "rpoutfmta5", 23, 0},
        {"8", 0, "S023", "rpoutfmta4", 23, 0}, {"8", 0, "S007", "rpoutfmta4", 7, 0},
        // A value the settings window does not offer prints as "0".
        {" ", 0, "S007", "rpoutfmt7", 10, 1},
        // No lines: no marker row either.
        {"0", 0, "S000", "rpoutfmt7", 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.slip + " xpage_line " + std::to_string(c.xpageLine));
        test::setSetting(u'5', 119, QString::fromLatin1(c.setting));
        withPrint(Doc::SalesSlip, c.slip, [&](StockPrint* p) {
            // Set once the print window is open and before the printer button is pressed. 0 keeps
            // the layout's own page length; 8 turns 13 lines into 16 rows.
            p->setProperty("xpage_line", c.xpageLine);
            const auto* r = printOut(p);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->doc.layoutName, c.layout);
            // Fatal, because the rows are indexed up to this count below.
            ASSERT_EQ(r->rows.size(), c.rows);
            // The slip numbers carry their line count: "S023" gives "023", read in base 10 as 23.
            // A slip added to the cases must follow this.
            const int lines = QString::fromLatin1(c.slip).mid(1).toInt();
            // The marker comes right after the last line and once only. With 13 lines in 16 rows
            // it is row 13, counted from 0, and rows 14 and 15 are empty.
            if (c.rows > lines) {
                EXPECT_EQ(r->rows[lines], marker);
                for (int i = lines + 1; i < c.rows; ++i) EXPECT_EQ(r->rows[i], "|0|0") << i;
            }
            // A page count of 0 in the table means it is not checked, as the layouts without
            // filler rows do not break at a fixed number of rows.
            if (c.pages) {
                EXPECT_EQ(r->doc.pageCount(), c.pages);
            }
        });
    }
}

// The installation's screen script of the slip's print sets its page length.
TEST_P(StockPrintsTest, ScreenScriptSetsThePageLength) {
    // Written before the print window opens, as the script is to take effect on opening. The file
    // carries the print window's name.
    QFile script(dir.filePath("prg/Scr_poutput.js"));
    // Opening a file for writing does not create its directory, so "prg" must already be there; if
    // not, the case stops here.
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.xpage_line = 8;\n");
    script.close();
    test::setSetting(u'5', 119, "1");
    withPrint(Doc::SalesSlip, "S013", [&](StockPrint* p) {
        // Read before printing: the script has already run by the time the window is up. The 13
        // lines then fill two pages of 8, where the layout's own length would give 20 rows.
        EXPECT_EQ(p->property("xpage_line").toInt(), 8);
        const auto* r = printOut(p);
        ASSERT_TRUE(r);
        ASSERT_EQ(r->rows.size(), 16);
        EXPECT_EQ(r->doc.pageCount(), 2);
    });
}

// Every shipped layout, chosen by its setting, as text; the other values of
// the three settings the settings window does not offer print on the layout
// they fall back to. The return and purchase prints fill to 10 rows.
TEST_P(StockPrintsTest, EveryLayoutBySettingAsText) {
    // The fallbacks differ: an unknown value prints the sales return on the layout of "0", but the
    // two purchase prints on the layout of "2". Those rows skip the text comparison, since the
    // same layout is compared under its own setting.
    const struct {
        Doc doc;
        const char* number;
        const char* setting;
        const char* layout;
        bool text = true;  // compared as text
    } cases[] = {
        {Doc::SalesSlip, "S001", "1", "rpoutfmt7"},
        {Doc::SalesSlip, "S001", "2", "rpoutfmt8"},
        {Doc::SalesSlip, "S001", "3", "rpoutfmts300"},
        {Doc::SalesSlip, "S001", "4", "rpoutfmta5"},
        {Doc::SalesSlip, "S001", "5", "rpoutfmt7w"},
        {Doc::SalesSlip, "S001", "7", "rpoutfmth2"},
        {Doc::SalesSlip, "S001", "8", "rpoutfmta4"},
        {Doc::SalesReturn, "R001", "0", "rpoutbackfmt"},
        {Doc::SalesReturn, "R001", "1", "rpoutbackfmta5"},
        {Doc::SalesReturn, "R001", "2", "rpoutbackfmt300"},
        {Doc::SalesReturn, "R001", "9", "rpoutbackfmt", false},
        {Doc::PurchaseReceipt, "I001", "0", "rpinpfmt2"},
        {Doc::PurchaseReceipt, "I001", "1", "rpinpfmta5"},
        {Doc::PurchaseReceipt, "I001", "2", "rpinpfmt300"},
        {Doc::PurchaseReceipt, "I001", " ", "rpinpfmt300", false},
        {Doc::PurchaseReturn, "P001", "0", "rpibpfmt"},
        {Doc::PurchaseReturn, "P001", "1", "rpibpfmta5"},
        {Doc::PurchaseReturn, "P001", "2", "rpibpfmt300"},
        {Doc::PurchaseReturn, "P001", "5", "rpibpfmt300", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.layout) + " by \"" + c.setting + "\"");
        test::setSetting(u'5', docCase(c.doc).setting, QString::fromLatin1(c.setting));
        // S001 has 3 lines, so a page length of 4 leaves room for just the marker row on the
        // layouts that fill up. The other prints get the same property and must still come to 10
        // rows.
        withPrint(c.doc, c.number, [&](StockPrint* p) {
            // Only the slip's print reads xpage_line.
            p->setProperty("xpage_line", 4);
            const auto* r = printOut(p);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->doc.layoutName, c.layout);
            if (c.doc != Doc::SalesSlip) {
                // The lines, the marker and empty rows up to 10, on one page.
                ASSERT_EQ(r->rows.size(), 10);
                // The number of lines in the document's view is the index of the first row after
                // them: R001 has one line, so its marker is row 1 of 0 to 9.
                EXPECT_TRUE(r->rows[ownerLines->rowsInOrder()].startsWith("***以下空白***"));
                EXPECT_EQ(r->doc.pageCount(), 1);
            }
            // No text may have been cut to fit its box; the message names the first one that was.
            EXPECT_TRUE(r->doc.cuts.isEmpty()) << r->doc.cuts.value(0).text.toStdString();
            if (c.text) expectPdf(QString::fromLatin1(c.layout));
        });
    }
    // A slip over three pages: the totals on the last one only.
    test::setSetting(u'5', 119, "1");
    // The loop leaves the slip's setting at "8", hence the reset. The 23 lines take three pages of
    // 10, and the text has a file name of its own because "rpoutfmt7" already holds that of S001.
    withPrint(Doc::SalesSlip, "S023", [&](StockPrint* p) {
        ASSERT_TRUE(printOut(p));
        expectPdf("rpoutfmt7-3pages");
    });
}

// The total in words prints whole on every layout that has it, up to the
// largest total the amount field holds: smaller or on two lines in its box.
TEST_P(StockPrintsTest, TotalInWordsWholeOnEveryLayout) {
    const struct {
        Doc doc;
        const char* number;
        const char* table;
        const char* setting;
        const char* layout;
    } layouts[] = {
        {Doc::SalesSlip, "S001", "outp", "3", "rpoutfmts300"},
        {Doc::SalesSlip, "S001", "outp", "4", "rpoutfmta5"},
        {Doc::SalesSlip, "S001", "outp", "7", "rpoutfmth2"},
        {Doc::SalesSlip, "S001", "outp", "8", "rpoutfmta4"},
        {Doc::SalesReturn, "R001", "outback", "1", "rpoutbackfmta5"},
        {Doc::SalesReturn, "R001", "outback", "2", "rpoutbackfmt300"},
        {Doc::PurchaseReceipt, "I001", "inp", "1", "rpinpfmta5"},
        {Doc::PurchaseReceipt, "I001", "inp", "2", "rpinpfmt300"},
        {Doc::PurchaseReturn, "P001", "inpback", "1", "rpibpfmta5"},
        {Doc::PurchaseReturn, "P001", "inpback", "2", "rpibpfmt300"},
    };
    // Amount and tax are added for the total: 7791960 + 389598 = 8181558, the second text. The
    // last row is the longest, nine digits that are all 9.
    const struct {
        double amount, tax;
        const char* words;
    } totals[] = {
        {1234, 62, "新台幣壹仟貳佰玖拾陸圓整"},
        {7791960, 389598, "新台幣捌佰壹拾捌萬壹仟伍佰伍拾捌圓整"},
        {999999999, 0, "新台幣玖億玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整"},
    };
    for (const auto& l : layouts) {
        for (const auto& t : totals) {
            SCOPED_TRACE(std::string(l.layout) + " " + t.words);
            // Changes the header alone and before the window opens, so the window reads the new
            // figures. The lines keep their old sums, so the words must come from the header's
            // total.
            exec(QStringLiteral("UPDATE st.%1 SET amount = ?, tax = ?, tamount = ? WHERE tradeno = ?")
                     .arg(QString::fromLatin1(l.table)),
                 {t.amount, t.tax, t.amount + t.tax, QString::fromLatin1(l.number)});
            test::setSetting(u'5', docCase(l.doc).setting, QString::fromLatin1(l.setting));
            withPrint(l.doc, l.number, [&](StockPrint* p) {
                const auto* r = printOut(p);
                ASSERT_TRUE(r);
                ASSERT_EQ(r->doc.layoutName, l.layout);
                EXPECT_TRUE(r->doc.cuts.isEmpty()) << r->doc.cuts.value(0).shown.toStdString();
                // The words' lines, in their box under one another.
                const report::Page& page = r->doc.pages.last();
                // Null until the first text starting with the currency words is met; from then on
                // a strip 5 high and almost without width at that text's left edge. A second line
                // counts when it starts at the same left edge within those 5, while texts further
                // right stay out.
                QRectF box;
                QString words;
                for (const report::DrawOp& op : page.ops) {
                    if (op.kind != report::DrawOp::Text) continue;
                    if (box.isNull() && op.text.startsWith(QStringLiteral("新台幣")))
                        box = QRectF(op.rect.x(), op.rect.y(), 1e-3, 5);
                    if (box.contains(op.rect.topLeft())) words += op.text;
                }
                // Blanks are taken out before comparing, so a gap within or between the lines does
                // not matter. If no text starts with the currency words, the result is empty and
                // the comparison fails.
                EXPECT_EQ(words.remove(u' ').toStdString(), t.words);
            });
        }
    }
}

// ---- values ----

TEST_P(StockPrintsTest, SlipValuesWithAndWithoutThePartiesOnFile) {
    // The words here lack the currency name that the printed text begins with, so that part
    // belongs to the layout and not to the value. nTotpage is 1 because the 3 lines fit one page
    // of 5 rows.
    const struct {
        const char* number;
        const char* setting;
        QStringList values;  // name=value
    } cases[] = {
        {"S001", "2",
         {"cTradeno=S001", "dTradedate=2024-03-01", "cCtmno=C1", "cCtmname=永豐五金行", "cIdno=12345678",
          "cTel=02-2771-1234", "cFax=02-2771-5678", "cPlaceno=N01", "cAddressr=台北市忠孝東路四段100號",
          "cAttention=林經理", "cSalesno=A1", "cSalesname=陳志明", "cRecpno=AB12345678",
          "cAddresss=新北市板橋區文化路一段1號", "cStno=W1", "nAmount=1234", "nTax=62",
          "cCapprice=壹仟貳佰玖拾陸圓整", "cMonthsec=202403", "cSendtype=貨運", "cRemark=請點收", "nTaxmark=1",
          "nTcostamt=800", "cPayment=月結30天", "cSender=張三", "cSigno=01", "cUdfkey1=U1", "cCurtype=NTD",
          "cLine_1=本單據經簽收即為債權憑證", "cLine_3=匯款帳號:台灣銀行 012-345-678", "cLine_4=" + QString(30, u' '),
          "cLine_8=" + QString(30, u' '), "OIsod=QR-7.5-01           ", "OIsos=REV.B               ",
          "nTotpage=1"}},
        // "0" leaves every footer line blank, whatever the signature code; so
        // does a value the settings window does not offer.
        {"S001", "0", {"cLine_1=" + QString(30, u' '), "cLine_3=" + QString(30, u' ')}},
        {"S001", "9", {"cLine_1=" + QString(30, u' ')}},
        // Partners not on file: the blanks of each.
        {"S404", "1",
         {"cCtmno=C404", "cCtmname=", "cIdno=" + QString(8, u' '), "cTel=" + QString(20, u' '),
          "cFax=" + QString(20, u' '), "cPlaceno=" + QString(10, u' '), "cAddressr=", "cAttention=",
          "cSalesname=" + QString(10, u' '), "cLine_1=" + QString(30, u' '), "cCapprice=壹拾圓整"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.number) + " by \"" + c.setting + "\"");
        test::setSetting(u'5', 119, QString::fromLatin1(c.setting));
        withPrint(Doc::SalesSlip, c.number, [&](StockPrint* p) {
            ASSERT_TRUE(printOut(p));
            // Split at the first "=" only, so a value may hold further ones. Blanks are compared
            // exactly: a customer not on file gives an empty name but a tel of 20 blanks.
            for (const QString& v : c.values) {
                const QString name = v.section(u'=', 0, 0);
                EXPECT_EQ(value(name.toLatin1().constData()), v.section(u'=', 1)) << name.toStdString();
            }
        });
    }
}

// Besides the values, checks that names belonging to other documents are not defined at all, which
// is stricter than being blank. The absent names are therefore looked up in the print's variables
// and not through value().
TEST_P(StockPrintsTest, ReturnAndPurchaseValues) {
    const struct {
        Doc doc;
        const char* number;
        QStringList values;
        QStringList absent;  // the slip's own values
    } cases[] = {
        {Doc::SalesReturn, "R001",
         {"cTradeno=R001", "cCtmno=C1", "cCtmname=永豐五金行", "cIdno=12345678", "cTel=02-2771-1234",
          "cSalesno=A1", "cSalesname=陳志明", "nAmount=85", "nTax=4", "cCapprice=捌拾玖圓整", "cSendtype=自取"},
         {"cLine_1", "cPayment", "nTcostamt", "nTaxmark", "cPlaceno", "OIsod", "cSupno"}},
        {Doc::PurchaseReceipt, "I001",
         {"cTradeno=I001", "dTradedate=2024-02-20", "cSupno=S1", "cSupname=精密螺絲工業", "cTel=04-2359-1111",
          "cFax=04-2359-2222", "cPayment=月結60天", "nAmount=900", "nTax=45", "cCapprice=玖佰肆拾伍圓整"},
         {"cCtmno", "cSalesname", "cOtradeno", "cLine_1"}},
        {Doc::PurchaseReturn, "P001",
         {"cTradeno=P001", "cSupno=S1", "cSupname=精密螺絲工業", "cOtradeno=I001", "cPono=PO2402",
          "cRemark=尺寸不符"},
         {"cPayment", "cCtmno"}},
        // A supplier not on file: empty texts.
        {Doc::PurchaseReturn, "P404", {"cSupno=S99", "cSupname=", "cTel=", "cFax="}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        withPrint(c.doc, c.number, [&](StockPrint* p) {
            const auto* r = printOut(p);
            ASSERT_TRUE(r);
            for (const QString& v : c.values) {
                const QString name = v.section(u'=', 0, 0);
                EXPECT_EQ(value(name.toLatin1().constData()), v.section(u'=', 1)) << name.toStdString();
            }
            for (const QString& name : c.absent)
                EXPECT_FALSE(r->doc.variables.contains(name)) << name.toStdString();
        });
    }
}

TEST_P(StockPrintsTest, NumbersWithTheDecimalsOfTheSettings) {
    // Quantities 1/241, prices 1/242, amounts 1/244; the receipt window sets no pictures of its own.
    for (auto [pos, v] : {std::pair{241, "1"}, {242, "3"}, {244, "2"}})
        test::setSetting(u'1', pos, QString::fromLatin1(v));
    // I001 shows each kind of number: quantity 200.0, price 4.000, line amount 200 x 4 = 800.00
    // and total 945.00. With the starting settings none of these would have these decimals.
    withPrint(Doc::PurchaseReceipt, "I001", [&](StockPrint* p) {
        ASSERT_TRUE(printOut(p));
        const QString text = capture->printed.back().doc.pageText(0).join(u'\n');
        for (const char* number : {"200.0", "4.000", "800.00", "945.00"})
            EXPECT_TRUE(text.contains(QString::fromLatin1(number))) << number << "\n" << text.toStdString();
    });
}

// ---- the windows, prices and costs ----

TEST_P(StockPrintsTest, WindowsShowTheDocumentNumberAndThePriceBoxOfTheSalesPrints) {
    const struct {
        Doc doc;
        const char* number;
        const char* caption;
        const char* label;
        const char* note;  // beside the price box; null: none
    } cases[] = {
        {Doc::SalesSlip, "S001", "銷貨單列印選擇", "銷貨單號", "(金額欄印0元)"},
        {Doc::SalesReturn, "R001", "銷退單列印選擇", "退貨單號", "單價及總價皆印0,標準報表格式可自行調整"},
        {Doc::PurchaseReceipt, "I001", "進貨單列印", "進貨單號", nullptr},
        {Doc::PurchaseReturn, "P001", "進退單列印", "進退單號", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        withPrint(c.doc, c.number, [&](StockPrint* p) {
            EXPECT_EQ(p->windowTitle(), QString::fromUtf8(c.caption));
            EXPECT_EQ(p->pcondflag(), fw::ModeEdit);
            EXPECT_EQ(p->number()->text1()->text(), c.number);
            // The number is shown but cannot be changed, so the print stays with the document its
            // opener stands on.
            EXPECT_FALSE(p->number()->isEnabled());
            EXPECT_EQ(p->ownLayout(), nullptr);
            const QStringList texts = [&] {
                QStringList t;
                for (const QLabel* l : p->findChildren<QLabel*>()) t << l->text();
                return t;
            }();
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.label))) << texts.join(u',').toStdString();
            if (!c.note) {
                // The purchase prints have no price box, and the return leaves the callback only,
                // so the loop goes on with the next document.
                EXPECT_EQ(p->noPrices(), nullptr);
                return;
            }
            ASSERT_TRUE(p->noPrices());
            EXPECT_EQ(p->noPrices()->text(), "不印單價");
            EXPECT_FALSE(p->noPrices()->isChecked());
            EXPECT_TRUE(texts.contains(QString::fromUtf8(c.note)));
        });
    }
}

TEST_P(StockPrintsTest, PricesLeftOutOfTheCopyOnly) {
    for (const auto& [doc, number] : {std::pair{Doc::SalesSlip, "S001"}, {Doc::SalesReturn, "R001"}}) {
        SCOPED_TRACE(number);
        withPrint(doc, number, [&](StockPrint* p) {
            // Copied before the box is ticked, to be compared with the view after the print has
            // run.
            const QString stored = ownerLines->text("saleprice");
            test::clickButton(p->noPrices());
            const auto* r = printOut(p);
            ASSERT_TRUE(r);
            EXPECT_EQ(value("nAmount"), "0");
            EXPECT_EQ(value("nTax"), "0");
            EXPECT_EQ(value("cCapprice"), "");
            // Price is the last captured column, so each row, marker and filler rows included,
            // must end in a zero price.
            for (const QString& row : r->rows) EXPECT_TRUE(row.endsWith("|0")) << row.toStdString();
            // The document window's header and lines are as they were.
            EXPECT_FALSE(owner->table().hasChanges());
            EXPECT_FALSE(ownerLines->hasChanges());
            EXPECT_EQ(ownerLines->text("saleprice"), stored);
            EXPECT_NE(owner->table().number("amount"), Decimal());
            // Ticked off again: the prices are back.
            test::clickButton(p->noPrices());
            ASSERT_TRUE(printOut(p));
            EXPECT_NE(value("nAmount"), "0");
        });
    }
    // Layout "8" is read as text too, to show that no price reaches the paper by another way: the
    // first line would print 8.50 and 100 x 8.5 = 850.
    test::setSetting(u'5', 119, "8");
    withPrint(Doc::SalesSlip, "S001", [&](StockPrint* p) {
        test::clickButton(p->noPrices());
        ASSERT_TRUE(printOut(p));
        const QString text = capture->printed.back().doc.pageText(0).join(u'\n');
        EXPECT_FALSE(text.contains("8.50")) << "unit price still printed";
        EXPECT_FALSE(text.contains("850")) << "line amount still printed";
    });
}

// The first and third rows have the same rights, with the seventh flag off, and differ in the
// login alone: switched off, the costs show; switched on, both the total and the line costs become
// 0. The second row shows the flag granting them.
TEST_P(StockPrintsTest, CostsFollowTheSlipWindowsRights) {
    capture->columns = {"goodno", "cost", "gcost"};
    const struct {
        const char* login;
        const char* rights;  // of the slip window at 7,32
        const char* costamt;
        const char* firstRow;
    } cases[] = {
        {"0", "1111110111", "800", "G1|4|400"},  // login off: everyone
        {"1", "1111111111", "800", "G1|4|400"},
        {"1", "1111110111", "0", "G1|0|0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + " " + c.rights);
        test::setSetting(u'1', 40, QString::fromLatin1(c.login));
        // Must be the same place withPrint() opens the slip window at, and must be set before it
        // opens, for the window to hand these rights on to its print.
        rt::state().ur(7, 32) = QString::fromLatin1(c.rights);
        withPrint(Doc::SalesSlip, "S001", [&](StockPrint* p) {
            if (*c.login == '1') {
                EXPECT_EQ(p->puserright, QString::fromLatin1(c.rights));
            }
            const auto* r = printOut(p);
            ASSERT_TRUE(r);
            EXPECT_EQ(value("nTcostamt"), c.costamt);
            // Fatal, as the first row is read next. For G1 it holds the unit cost 4 and the line
            // cost 4 x 100 = 400.
            ASSERT_FALSE(r->rows.isEmpty());
            EXPECT_EQ(r->rows[0], c.firstRow);
        });
    }
}

TEST_P(StockPrintsTest, EachPrintHasItsOwnWorkTableErasedAfterwards) {
    withPrint(Doc::SalesSlip, "S001", [&](StockPrint* p) {
        // Rows count from 0, so this is the second line, G2. Moving off the first line makes a
        // print that disturbs the view's position show up in the check at the end.
        ownerLines->gotoRow(1);
        QStringList tables;
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(printOut(p));
            // Holds the name of the work table of the run just finished. After each run the table
            // must be closed in the print's session and gone from the database, and the second run
            // must not reuse the first one's name.
            tables << rt::state()._xalias.toLower();
            EXPECT_FALSE(p->session().isOpen(tables.back()));
            EXPECT_FALSE(rt::database().findTable("temp", tables.back()));
        }
        EXPECT_NE(tables[0], tables[1]);
        // The slip window finds its own tables as it left them.
        EXPECT_EQ(ownerLines->text("goodno"), "G2");
    });
    // The tables a print looks codes up in are open for its run only.
    withPrint(Doc::SalesReturn, "R001", [&](StockPrint* p) {
        // The salesman's name can only come from the sales table, so it shows the table was open
        // during the run before the loop finds it closed.
        ASSERT_TRUE(printOut(p));
        EXPECT_EQ(value("cSalesname"), "陳志明");
        for (const char* table : {"ctm", "sales", "sig", "goods"}) EXPECT_FALSE(p->session().isOpen(table)) << table;
    });
}

// S013 lies in the middle of the seeded slips, so a print that took the first or the last slip
// instead would fail.
TEST_P(StockPrintsTest, TheSlipWindowHandsItsNumberOver) {
    withPrint(Doc::SalesSlip, "S013", [&](StockPrint* p) {
        EXPECT_EQ(p->number()->text1()->text(), "S013");
        ASSERT_TRUE(printOut(p));
        EXPECT_EQ(value("cTradeno"), "S013");
    });
}

TEST_P(StockPrintsTest, OpenedByNameItPrintsTheOpenSlipWindowsSlip) {
    QWidget* top = rt::openWindow("output", 7, 32);
    auto* w = top ? top->findChild<shipments::OutputWindow*>() : nullptr;
    if (!w) w = qobject_cast<shipments::OutputWindow*>(top);
    ASSERT_TRUE(w);
    w->seekOrTop("S013");
    // Opened by name with no argument, so the print has to find the open slip window and its
    // current slip by itself. This is why withPrint(), which goes through the Print button, is not
    // used.
    QWidget* opened = rt::openWindow("poutput");
    print = opened ? opened->findChild<StockPrint*>() : nullptr;
    ASSERT_TRUE(print);
    EXPECT_EQ(print->number()->text1()->text(), "S013");
    const auto* r = printOut(print);
    ASSERT_TRUE(r);
    EXPECT_EQ(value("cTradeno"), "S013");
    // 13 lines on the starting layout fill two pages of 10.
    EXPECT_EQ(r->rows.size(), 20);
    // Nothing closes the windows for this case, so it does so itself, the print first and then the
    // slip window it was opened over.
    test::clickButton(print->panel()->button("exitbtn"));
    test::clickButton(w->cmd()->button("closebtn"));
}

// Parameterized cases run only for the parameters they are instantiated with; this supplies the
// engines.
ZQ_ENGINES(StockPrintsTest);

}  // namespace
}  // namespace zq
