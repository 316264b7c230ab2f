// The quotation print pquot and the customer order print psalc, opened by
// their document windows' Print buttons and driven as a user drives them:
// the print rows and named values each run hands the layout, the options,
// the own layout, the temporary tables, and every shipped layout rendered
// to PDF and compared as text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QImage>

#include <functional>

#include "framework/controls.h"
#include "framework/recordbed.h"
#include "framework/recordwindow.h"
#include "dbtest.h"
#include "masterdata/mdbed.h"
#include "pdftext.h"
#include "platform/db/cursor.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "platform/report/cursorsource.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "sales/prints.h"
#include "sales/quot.h"
#include "sales/register.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::choose;

// A number as the rows and values hold it (a decimal, or a script's number).
Decimal num(const QVariant& v) {
    // A value that is no Decimal goes through a double. An invalid QVariant, as a row map returns
    // for a missing field, becomes 0 here, so a comparison with zero alone does not show that the
    // field exists.
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    return Decimal::fromDouble(v.toDouble(), 4);
}

// A value as text, numbers in their shortest form.
QString text(const QVariant& v) {
    // A missing field gives the empty string, the same as a blank one.
    return v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>().toString() : v.toString();
}

// The messages shown, each with its kind letter; the passing note left out.
QStringList shown(const MsgboxAnswerer& answers) { return test::PrintCapture::shown(answers); }

// What one run handed to the preview: the pages, the named values as the
// layout saw them, and the print rows with their table's name.
struct Printed {
    report::Document doc;
    // Empty when nothing was printed, or when the rows did not come from a cursor. The tests take
    // an empty name as the sign of a run that printed nothing.
    QString table;
    QVector<QVariantMap> rows;

    // A name the run did not set gives an invalid QVariant, which toString() turns into "" and
    // toInt() into 0. Only isValid() tells an unset value from a blank one.
    QVariant value(const char* name) const { return doc.variables.value(QString::fromLatin1(name)); }
    // Field `f` of every row, as text.
    QStringList column(const char* f) const {
        QStringList out;
        for (const QVariantMap& r : rows) out << text(r.value(QString::fromLatin1(f)));
        return out;
    }
};

// Each case runs on SQLite and, when ZQ_TEST_PG names a server, on PostgreSQL.
class PrintsTest : public test::OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        // A fatal failure or a skip in the base SetUp only returns from that function, so it has
        // to be asked for here before anything uses the database.
        if (HasFatalFailure() || IsSkipped()) return;
        // The layouts are copied into the test's own directory, so a test can put further files
        // beside them, as the own layout and the broken layout tests do. A count of zero stops the
        // set-up, since every print needs a layout.
        ASSERT_GT(printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt")),
                  0);
        printing::install();
        // Saved after install(), so that TearDown brings back the installed outputs and not those
        // from before. From here on a preview shows no window: it lands in capture() and adds a
        // record to `printed`.
        saved = printing::outputs();
        printing::outputs().preview = [this](const printing::ReportJob& job, const report::Document& d, QWidget*) {
            capture(job, d);
        };
        sales::registerWindows();
        // The order's document window is a test window whose Print button leads to psalc, while
        // the quotation tests use the program's own QuotWindow.
        rt::registerWindow("salc", [](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new test::PrintedDocument(a, "salc", "訂單資料管理系統", "salc_v", "salc", "salcno", "sitem_v",
                                                         "psalc", "Item No"));
        });
        // Known start values for the settings. A test that needs another value sets it before it
        // opens the window: 40 for the rights, 300 for zero prices, 301 for the proforma title and
        // 328 for the order of the rows.
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {243, "2"}, {244, "0"}, {300, "0"}, {301, "0"},
                              {328, " "}, {31, "1"}, {40, "0"}})
            test::setSetting(u'1', pos, QString::fromLatin1(v));
        // The letterhead texts come back in the named values: telephone and fax are joined into
        // lcEaddress3, for example. The fixed date keeps whatever depends on today the same from
        // run to run, which the expected PDF texts need.
        rt::State& st = rt::state();
        st._xetitle = QStringLiteral("GREAT UNION TRADING CO., LTD.");
        st._xeaddress1 = QStringLiteral("5F., NO. 88, SEC. 2, ZHONGSHAN N. RD.");
        st._xeaddress2 = QStringLiteral("TAIPEI 10448, TAIWAN");
        st._xtel = QStringLiteral("886-2-2521-8888");
        st._xfax = QStringLiteral("886-2-2521-9999");
        st._xtoday = QDate(2024, 6, 3);
        seed();
    }
    void TearDown() override {
        // The preview function holds a pointer to this fixture, so it must be replaced before the
        // fixture is destroyed.
        printing::outputs() = saved;
        OnEngines::TearDown();
        for (const char* n : {"quot", "salc", "pquot", "psalc", "getprice"}) rt::unregisterWindow(n);
    }

    // One customer, one quotation and one order, with rows chosen so that each rule shows a
    // different result. An ASSERT in here returns from seed() only, which is why SetUp calls it
    // last.
    void seed() {
        db::Database& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname, addr1, addr2, addr3, attention, tel1, fax1, tbkname) "
                "VALUES ('C1', '阿法五金', 'ALPHA HARDWARE INC.', '1200 HARBOR BLVD.', 'LONG BEACH, CA 90802', "
                "'U.S.A.', 'MR. JOHN LEE', '1-562-555-0100', '1-562-555-0199', 'BANK OF AMERICA, LONG BEACH')");
        // The screw's picture, for the photo quotation.
        QImage photo(120, 90, QImage::Format_RGB32);
        photo.fill(Qt::lightGray);
        ASSERT_TRUE(photo.save(dir.filePath("g100.png")));
        // G300 is used by both documents but left out here on purpose: its lines show what is
        // printed for goods that are not on file.
        db.exec("INSERT INTO st.goods (goodno, goodname, unitf, sgoodno, pquan, photopath) VALUES "
                "('G100', 'SCREW', 'PCS', 'MK-100', 100, 'g100.png'), ('G200', 'NUT', 'SET', 'MK-200', 50, '')");
        // The number for G200 belongs to customer C2. A lookup by goods number alone would print
        // CG-X on the documents of C1, and the test of the order's number kinds would fail.
        db.exec("INSERT INTO st.cgitem (goodno, ctmno, ctmgno) VALUES ('G100', 'C1', 'CG-100'), ('G200', 'C2', 'CG-X')");
        // The blanks around the term check that it is trimmed. The quotation carries two charges,
        // aitem1 with 150 and pitem1 with 25, which become rows of the standard kind. The doubled
        // quote in the remark is SQL's way to write a single one.
        db.exec("INSERT INTO st.quot (quotno, datadate, ctmno, contacter, inqno, curtype, exrate, term, payment, "
                "deleivery, validity, loadport, destination, rem, installer, indata, container, measunit, "
                "aitem1, amt1, pitem1, pamt1) VALUES ('Q001', '2024-05-20', 'C1', 'MR. JOHN LEE', 'INQ-778', 'USD', "
                "30.5, '  FOB TAIWAN  ', 'T/T 30 DAYS', '45 DAYS AFTER ORDER', '30 DAYS', 'KEELUNG', 'LOS ANGELES', "
                "'PRICES FOR 1 X 20'' CONTAINER.', 'AMY', '2024-05-20', 1, 'CBM', 'MOULD CHARGE', 150, "
                "'BANK CHARGE', 25)");
        db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice, desc2, packing, ctmgno, meas, "
                "ctmgno1, gcolor1, gnote1) VALUES "
                "('Q001', 1, 'G200', 500, 0.85, ?, '50 SETS/CTN', 'C-NUT', 0.02, 'CN-01', 'SILVER', 'SAMPLE OK'), "
                "('Q001', 2, 'G100', 1000, 1.2, 'SCREW M6X20', '100 PCS/CTN', 'C-SCR', 0.035, '', '', ''), "
                "('Q001', 3, 'G300', 10, 0, 'TOOL KIT', '1 SET/BOX', '', 0, '', '', '')",
                {QStringLiteral("HEX NUT M8\nZINC PLATED")});
        // The contacter is blank, so the attention on the print has to come from the customer's
        // record. The installer text starts with "#02", which asks for two blank rows at the end
        // of the order.
        db.exec("INSERT INTO st.salc (salcno, datadate, ctmno, contacter, buyno, curtype, exrate, payment, priterm, "
                "shipway, shipfrom, shipto, salesno, amount, remark, shipmark, installer, aitem1, amt1) VALUES "
                "('S001', '2024-06-03', 'C1', '', 'PO-5521', 'USD', 30.5, 'T/T IN ADVANCE', ' FOB KEELUNG ', "
                "'BY SEA', 'KEELUNG', 'LOS ANGELES', 'S01', 1745, 'DELIVERY IN JULY.', ?, '#02AMY', 'FREIGHT', 120)",
                {QStringLiteral("ALPHA\nLOS ANGELES\nC/NO. 1-UP")});
        // The three lines cover the colour texts: G100 has two colours, the second without a
        // quantity; G200 has a customer number but no colour; G300 has neither. The customer
        // numbers CN-09, CN-02 and blank sort in the reverse of the goods numbers.
        db.exec("INSERT INTO st.sitem (salcno, goodno, shipdate, tradeqty, saleprice, desc2, packing, pquan, "
                "ctmgno1, gcolor1, gqty1, gnote1, ctmgno2, gcolor2, gqty2, gnote2) VALUES "
                "('S001', 'G100', '2024-07-01', 1000, 1.2, 'SCREW M6X20', '100 PCS/CTN', 100, "
                "'CN-09', 'RED', 12, 'BOX', 'CN-09B', 'BLUE', 0, ''), "
                "('S001', 'G200', '2024-07-01', 500, 0.85, 'HEX NUT M8', '50 SETS/CTN', 50, "
                "'CN-02', '', 0, '', '', '', 0, ''), "
                "('S001', 'G300', '2024-07-15', 10, 10, 'TOOL KIT', '1 SET/BOX', 1, '', '', 0, '', '', '', 0, '')");
    }

    void capture(const printing::ReportJob& job, const report::Document& d) {
        Printed p;
        p.doc = d;
        // Any other kind of row source leaves the table name empty.
        if (auto* rows = dynamic_cast<const report::CursorSource*>(job.data.rows)) p.table = rows->cursor().alias();
        // The rows are copied while the run is still going on. The work table is closed and
        // dropped when the run ends, so reading them later from the job would be too late.
        p.rows = test::printedRows(job);
        printed.push_back(p);
    }

    // Opens the document window `doc` on `number`, presses its Print button
    // and runs `act` on the print window, which is closed by its exit button
    // afterwards.
    template <class P>
    void withPrint(const char* doc, const char* number, const char* print, const std::function<void(P*)>& act) {
        // `doc` is a plain character pointer, so it is wrapped in a QByteArray to compare the text
        // and not the address. The numbers 1 and 1 for the quotation are the pair under which its
        // rights are stored.
        QWidget* top = rt::openWindow(doc, 1, doc == QByteArray("quot") ? 1 : 2, rt::OpenAt{QString::fromLatin1(number)});
        auto* w = top ? top->findChild<fw::RecordWindow*>() : nullptr;
        // The assertion leaves only this function: the calling test goes on, and `act` has not
        // run.
        ASSERT_TRUE(w);
        // Set before the print window opens, because `act` may reach through it to the document's
        // own tables.
        owner = w;
        test::printFrom<P>(w, QString::fromLatin1(print), act);
    }
    void withQuot(const std::function<void(sales::Pquot*)>& act) {
        withPrint<sales::Pquot>("quot", "Q001", "pquot", act);
    }
    void withOrder(const std::function<void(sales::Psalc*)>& act) {
        withPrint<sales::Psalc>("salc", "S001", "psalc", act);
    }
    // Presses the preview button; the run's record, or an empty one when nothing printed.
    Printed preview(printing::DocPrint* p) {
        // The records of earlier runs stay in `printed`, so a run that prints nothing is known by
        // the unchanged count. Taking the last record without this check would return the run
        // before it.
        const size_t before = printed.size();
        QAbstractButton* b = p->panel()->button("prvbtn");
        // EXPECT and not ASSERT, since gtest's fatal assertions cannot be used in a function that
        // returns a value. The button is therefore tested again before the click.
        EXPECT_TRUE(b && b->isEnabled());
        if (b) test::clickButton(b);
        return printed.size() > before ? printed.back() : Printed{};
    }
    // The run left nothing behind: no work cursor, no work table.
    void expectNoTemporaries(printing::DocPrint* p, const QString& table, const char* what) {
        // Work cursors are recognised by the leading underscore of their alias, and all aliases of
        // the print's session are looked at.
        for (const QString& a : p->session().aliases())
            EXPECT_FALSE(a.startsWith(u'_')) << what << ": work cursor " << a.toStdString() << " left open";
        // A run that printed nothing has no table name, and then only the cursors are checked. To
        // check the table after a failed run, the caller has to find its name by other means.
        if (!table.isEmpty()) {
            // Closing the cursor and dropping the table are separate steps, so both are checked:
            // the session no longer has it open, and the database no longer has it.
            EXPECT_FALSE(p->session().isOpen(table)) << what;
            EXPECT_FALSE(rt::database().findTable("temp", table)) << what;
        }
    }
    void expectPdf(const Printed& p, const QString& name) {
        const QString pdf = dir.filePath(name + ".pdf");
        // The finished PDF is read back and its text compared with the stored file of the same
        // name, so the whole way through the PDF writer is covered, not just the document in
        // memory.
        report::writePdf(p.doc, pdf);
        test::expectGolden(test::testDirOf(__FILE__) + "/expected", name, test::pdfText(pdf));
    }

    printing::Outputs saved;
    std::vector<Printed> printed;
    // A guarded pointer: it becomes null when the document window is destroyed, so it is of use
    // only inside `act`.
    QPointer<fw::RecordWindow> owner;
};

// ---- the frame's texts ----

TEST(DocPrintTexts, BlankRowsOfTheInstallUserText) {
    // The text must start with '#', and at most the two characters after it count: "#123" gives
    // 12, "#3A" gives 3 and "# 5" gives 5. No digits there, or a '#' further on as in "AMY#02",
    // gives 0.
    const struct {
        const char* installer;
        int rows;
    } cases[] = {{"#03AMY", 3}, {"#3", 3}, {"#3A", 3}, {"# 5", 5}, {"#12", 12}, {"#123", 12},
                 {"#AB", 0},    {"#", 0},  {"03", 0},  {"", 0},    {"AMY#02", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(printing::DocPrint::blankRows(QString::fromLatin1(c.installer)), c.rows) << c.installer;
}

// The number is trimmed, then cut or padded to the given width, and two blanks and the colour
// follow: "CN-01" takes 5 of 14 places, so 9 + 2 = 11 blanks stand before RED. The width counts
// Big5 bytes: six Chinese characters fill 12, and the seventh is dropped. A blank number gives an
// empty text even when there is a colour.
TEST(DocPrintTexts, ColourLineTexts) {
    EXPECT_EQ(printing::DocPrint::colourText("  CN-01 ", 14, "RED"), "CN-01           RED");
    EXPECT_EQ(printing::DocPrint::colourText("ITEM-NUMBER-LONGER-THAN-14", 14, "RED"), "ITEM-NUMBER-LO  RED");
    EXPECT_EQ(printing::DocPrint::colourText("甲乙丙丁戊己庚", 12, "X"), "甲乙丙丁戊己  X");  // Big5 bytes, whole characters
    EXPECT_EQ(printing::DocPrint::colourText("   ", 14, "RED"), "");
}

// ---- pquot ----

TEST_P(PrintsTest, QuotationKindsChooseTheirLayoutAndOnlyTheStandardOneHasCharges) {
    const struct {
        int kind;
        const char* layout;
        const char* caption;
        QStringList goods;
    } cases[] = {
        {1, "rpquot1", "標準報價", {"G200", "G100", "G300", "MOULD CHARGE", "BANK CHARGE"}},
        {2, "rpquot2", "一般報價", {"G200", "G100", "G300"}},
        {3, "rpquot3", "照片報價", {"G200", "G100", "G300"}},
        {4, "rpquot4a", "材積報價", {"G200", "G100", "G300"}},
    };
    // All four kinds are printed from one open print window, so this also shows that charge rows
    // from the standard run do not stay behind for the next kind.
    withQuot([&](sales::Pquot* p) {
        EXPECT_EQ(p->windowTitle(), "客戶報價列印");
        EXPECT_EQ(p->pcondflag(), fw::ModeEdit);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.layout);
            choose(p->printKind(), c.kind);
            const Printed r = preview(p);
            // Two different things are compared with the same name: the layout the renderer really
            // used, and the name passed to the layout as a value.
            EXPECT_EQ(r.doc.layoutName, c.layout);
            EXPECT_EQ(r.value("lcPtype").toString(), c.layout);
            EXPECT_EQ(r.value("cPtype").toString(), QString::fromUtf8(c.caption));
            EXPECT_EQ(r.value("lcStyle").toInt(), c.kind);
            EXPECT_EQ(r.column("goodno"), c.goods);
            EXPECT_EQ(r.column("line_no").size(), c.goods.size());
            expectPdf(r, c.layout);
        }
    });
}

// No option is touched, so this also fixes the defaults: the standard kind, with charges, in line
// order.
TEST_P(PrintsTest, QuotationRowsAndValues) {
    withQuot([&](sales::Pquot* p) {
        const Printed r = preview(p);
        ASSERT_EQ(r.rows.size(), 5);
        // Lines in line order, then the charges: numbered in that order.
        EXPECT_EQ(r.column("line_no"), (QStringList{"1", "2", "3", "4", "5"}));
        // Lines carry 1 and charges 2 in this field, which keeps the charges behind the lines
        // whichever order is chosen.
        EXPECT_EQ(r.column("no"), (QStringList{"1", "1", "1", "2", "2"}));
        const QVariantMap& nut = r.rows[0];
        EXPECT_EQ(nut.value("desc2").toString(), "HEX NUT M8\nZINC PLATED");
        // The amount is worked out for the row: 500 x 0.85 = 425.
        EXPECT_EQ(num(nut.value("amount")), Decimal(425));
        // The padded number and the colour are followed by one blank and the note. The second
        // colour is empty and must give an empty text, not padding.
        EXPECT_EQ(nut.value("ctmdesc1").toString(), "CN-01           SILVER SAMPLE OK");
        EXPECT_EQ(nut.value("ctmdesc2").toString(), "");
        EXPECT_EQ(num(nut.value("colors")), 1);
        const QVariantMap& charge = r.rows[3];
        // A charge has no goods number, so its name stands in all three fields and prints
        // whichever of them the layout shows.
        for (const char* f : {"goodno", "goodno2", "desc2"}) EXPECT_EQ(charge.value(f).toString(), "MOULD CHARGE") << f;
        EXPECT_EQ(num(charge.value("amount")), Decimal(150));
        // On the quotation the charge's amount is repeated as its price. The order print leaves
        // the price of a charge at 0.
        EXPECT_EQ(num(charge.value("saleprice")), Decimal(150));

        EXPECT_EQ(r.value("lcEtitle").toString(), "GREAT UNION TRADING CO., LTD.");
        EXPECT_EQ(r.value("lcEaddress3").toString(), "TEL:886-2-2521-8888  FAX:886-2-2521-9999");
        EXPECT_EQ(r.value("cQuotno").toString(), "Q001");
        EXPECT_EQ(r.value("dDatadate").toDate(), QDate(2024, 5, 20));
        EXPECT_EQ(r.value("cTerm").toString(), "FOB TAIWAN");
        EXPECT_EQ(r.value("cDestport").toString(), "LOS ANGELES");
        EXPECT_EQ(r.value("cEctmname").toString(), "ALPHA HARDWARE INC.");
        EXPECT_EQ(r.value("cTbkname").toString(), "BANK OF AMERICA, LONG BEACH");
        EXPECT_EQ(r.value("lcAitem1").toString(), "MOULD CHARGE");
        EXPECT_EQ(num(r.value("lPamt1")), Decimal(25));
        EXPECT_EQ(r.value("cQtydec").toString(), "0");
        EXPECT_EQ(r.value("cIfprice").toInt(), 0);
        EXPECT_EQ(r.value("lcInstaller").toString(), "AMY");
        EXPECT_EQ(r.value("cTp").toString(), "");
        EXPECT_EQ(r.value("nTotpage").toInt(), 1);
    });
}

TEST_P(PrintsTest, QuotationItemNumberKindsAndOrder) {
    // Kind 2 takes sgoodno from the goods file, so G300 stays blank. Order 2 sorts by goods number
    // within lines and within charges: BANK CHARGE comes before MOULD CHARGE, but they keep the
    // numbers 5 and 4 given to them in line order.
    const struct {
        int gtype;
        int order;
        QStringList lineNos, goods, second;
    } cases[] = {
        // The line's own customer number; kind 2 the maker's when the goods are on file.
        {1, 1, {"1", "2", "3", "4", "5"}, {"G200", "G100", "G300", "MOULD CHARGE", "BANK CHARGE"},
         {"C-NUT", "C-SCR", "", "MOULD CHARGE", "BANK CHARGE"}},
        {2, 1, {"1", "2", "3", "4", "5"}, {"G200", "G100", "G300", "MOULD CHARGE", "BANK CHARGE"},
         {"MK-200", "MK-100", "", "MOULD CHARGE", "BANK CHARGE"}},
        {3, 1, {"1", "2", "3", "4", "5"}, {"G200", "G100", "G300", "MOULD CHARGE", "BANK CHARGE"},
         {"C-NUT", "C-SCR", "", "MOULD CHARGE", "BANK CHARGE"}},
        // By item number: lines first, charges after, each keeping its number.
        {1, 2, {"2", "1", "3", "5", "4"}, {"G100", "G200", "G300", "BANK CHARGE", "MOULD CHARGE"},
         {"C-SCR", "C-NUT", "", "BANK CHARGE", "MOULD CHARGE"}},
    };
    withQuot([&](sales::Pquot* p) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << "kind " << c.gtype << " order " << c.order);
            choose(p->numberKind(), c.gtype);
            choose(p->order(), c.order);
            const Printed r = preview(p);
            EXPECT_EQ(r.column("line_no"), c.lineNos);
            EXPECT_EQ(r.column("goodno"), c.goods);
            EXPECT_EQ(r.column("goodno2"), c.second);
            EXPECT_EQ(r.value("lcGtype").toInt(), c.gtype);
            EXPECT_EQ(r.value("lcIndex").toInt(), c.order);
        }
    });
}

TEST_P(PrintsTest, QuotationZeroPricePrintsBlankUnderSetting300) {
    // The tool kit's line: price and amount are both zero.
    auto kitLine = [](const Printed& r) {
        // Returns the first line of page one with the item. If there is none, the empty text
        // counts no "0.00" at all and the check fails under either setting.
        for (const QString& l : r.doc.pageText(0))
            if (l.contains("TOOL KIT")) return l;
        return QString();
    };
    for (const char* setting : {"0", "1"}) {
        // Changed while no print window is open; each value gets its own document and print
        // window.
        test::setSetting(u'1', 300, QString::fromLatin1(setting));
        withQuot([&](sales::Pquot* p) {
            const Printed r = preview(p);
            EXPECT_EQ(r.value("cIfprice").toInt(), QByteArray(setting).toInt());
            // With setting 0 the line shows "0.00" twice, for price and amount. With setting 1
            // only one is left. Wrapping the literal in a QByteArray makes this a comparison of
            // text and not of pointers.
            EXPECT_EQ(kitLine(r).count("0.00"), setting == QByteArray("0") ? 2 : 1) << kitLine(r).toStdString();
        });
    }
}

TEST_P(PrintsTest, CustomerNotOnFileLeavesItsValuesBlank) {
    // Only the quotation is changed, so the customer lookup finds nothing while lines and charges
    // are still there.
    rt::database().exec("UPDATE st.quot SET ctmno = 'NOBODY'");
    withQuot([&](sales::Pquot* p) {
        const Printed r = preview(p);
        // The customer's name is a single blank here, unlike the other values, which are empty.
        EXPECT_EQ(r.value("cEctmname").toString(), " ");
        EXPECT_EQ(r.value("cAddr1").toString(), "");
        EXPECT_EQ(r.value("cTbkname").toString(), "");
        EXPECT_EQ(r.rows.size(), 5);
    });
}

TEST_P(PrintsTest, QuotationWithoutLinesPrintsItsHeaderAndTheStandardKindItsCharges) {
    // The charges are kept in the quotation's header, so the standard kind still has two rows, now
    // numbered from 1. The general kind has none and must still give one page with the header.
    rt::database().exec("DELETE FROM st.qitem");
    withQuot([&](sales::Pquot* p) {
        const Printed standard = preview(p);
        EXPECT_EQ(standard.column("goodno"), (QStringList{"MOULD CHARGE", "BANK CHARGE"}));
        EXPECT_EQ(standard.column("line_no"), (QStringList{"1", "2"}));
        choose(p->printKind(), 2);
        const Printed general = preview(p);
        EXPECT_TRUE(general.rows.isEmpty());
        // Fatal, because the next line reads page 0, which must exist.
        ASSERT_EQ(general.doc.pageCount(), 1);
        EXPECT_TRUE(general.doc.pageText(0).join('\n').contains("Q001"));
    });
}

TEST_P(PrintsTest, PrintPanelTakesTheDocumentWindowsRights) {
    test::setSetting(u'1', 40, "1");
    // The quotation's rights: no query (flag 3), which the print panel reads as no preview.
    rt::state().ur(1, 1) = QStringLiteral("1101111111");
    withQuot([&](sales::Pquot* p) {
        EXPECT_EQ(p->puserright, "1101111111");
        // isVisible() is true only when the parents are shown as well, so the two visible buttons
        // below also prove that the panel is on screen and that this one is hidden by itself.
        EXPECT_FALSE(p->panel()->button("prvbtn")->isVisible());
        EXPECT_TRUE(p->panel()->button("prtbtn")->isVisible());
        EXPECT_TRUE(p->panel()->button("exportbtn")->isVisible());
    });
}

TEST_P(PrintsTest, OpenedByNameItPrintsTheOpenDocumentWindowsDocument) {
    // As the modeless prints are opened: not called from the document window.
    {
        // Without the document window there is nothing to print.
        QWidget* alone = rt::openWindow("pquot");
        auto* p = alone ? alone->findChild<sales::Pquot*>() : nullptr;
        ASSERT_TRUE(p);
        MsgboxAnswerer answers;
        EXPECT_TRUE(preview(p).table.isEmpty());
        // The leading W is the letter for the kind of message, here a warning.
        EXPECT_EQ(shown(answers), QStringList{"W無此資料"});
        test::clickButton(p->panel()->button("exitbtn"));
    }
    ASSERT_TRUE(rt::openWindow("quot", 1, 1, rt::OpenAt{QStringLiteral("Q001")}));
    QWidget* top = rt::openWindow("pquot");
    auto* p = top ? top->findChild<sales::Pquot*>() : nullptr;
    ASSERT_TRUE(p);
    const Printed r = preview(p);
    EXPECT_EQ(r.value("cQuotno").toString(), "Q001");
    EXPECT_EQ(r.rows.size(), 5);
    test::clickButton(p->panel()->button("exitbtn"));
}

// ---- own layout and clean-up ----

TEST_P(PrintsTest, OwnLayoutByBareNameUnderRpt) {
    // A copy under a new name shows that any file in the rpt directory can be used, not only the
    // ones that were shipped.
    QFile::copy(dir.filePath("rpt/rpquot2.json"), dir.filePath("rpt/myquote.json"));
    // The name is trimmed, may carry its extension, and is found whatever its case: "  MYQUOTE  "
    // opens myquote.json. "../rpt/rpquot1" points to a file that exists, so its refusal comes from
    // the path in the name and not from a missing file.
    const struct {
        const char* name;
        const char* message;  // empty: printed on `layout`
        const char* layout;
    } cases[] = {
        {"rpquot_udf", "", "rpquot_udf"},
        {"  MYQUOTE  ", "", "MYQUOTE"},
        {"myquote.json", "", "myquote.json"},
        {"", "W請輸入自訂報表格式檔名", ""},
        {"   ", "W請輸入自訂報表格式檔名", ""},
        {"rpnone", "W自訂報表格式檔不存在", ""},
        {"../rpt/rpquot1", "W報表格式名稱不可含路徑: ../rpt/rpquot1", ""},
        {"/tmp/rpquot1.json", "W報表格式名稱不可含路徑: /tmp/rpquot1.json", ""},
    };
    withQuot([&](sales::Pquot* p) {
        // isHidden() asks for the field's own state, whatever its parents do. The field is filled
        // with the default name before it is ever shown.
        EXPECT_TRUE(p->layoutName()->isHidden());
        EXPECT_EQ(p->layoutName()->text1()->text(), "rpquot_udf");
        EXPECT_EQ(p->ownLayout()->text(), "自訂客戶報價格式");
        test::clickButton(p->ownLayout());
        EXPECT_FALSE(p->layoutName()->isHidden());
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A fresh one for each case, so that a message from the case before cannot be counted
            // again.
            MsgboxAnswerer answers;
            test::fillField(p->layoutName()->text1(), QString::fromUtf8(c.name));
            const Printed r = preview(p);
            if (*c.message) {
                EXPECT_TRUE(r.table.isEmpty()) << "printed on " << r.doc.layoutName.toStdString();
                EXPECT_EQ(shown(answers), QStringList{QString::fromUtf8(c.message)});
            } else {
                EXPECT_EQ(shown(answers), QStringList());
                EXPECT_EQ(r.value("lcPtype").toString(), c.layout);
                EXPECT_FALSE(r.value("cPtype").isValid()) << "the kind's caption goes with the standard layouts only";
            }
            // Checked for the refused names too: a run stopped by a message must not leave a work
            // cursor open either.
            expectNoTemporaries(p, r.table, c.name);
        }
        // Cleared again: the standard layout, whatever the field holds.
        test::clickButton(p->ownLayout());
        EXPECT_TRUE(p->layoutName()->isHidden());
        // The field still holds the last refused name, so printing on rpquot1 without a complaint
        // shows that it is no longer read.
        EXPECT_EQ(preview(p).doc.layoutName, "rpquot1");
    });
}

TEST_P(PrintsTest, WorkTableGoesAfterAPrintAndAfterAFailedOne) {
    // The file is valid JSON and loads as a layout. Only its expression names something unknown,
    // so the run fails while rendering, after the work table has been built, which is the case
    // that could leave a table behind.
    QFile bad(dir.filePath("rpt/rpbroken.json"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(R"({"format": 1, "bands": {"detail": {"height": 5, "items": [
        {"type": "field", "x": 0, "y": 0, "width": 50, "height": 5, "expr": "nosuchname + 1"}]}}})");
    // Closing writes the buffered text out, so that the print can read the whole file.
    bad.close();
    withQuot([&](sales::Pquot* p) {
        auto* quot = static_cast<sales::QuotWindow*>(owner.data());
        // Moves the document's lines off their first row. If the print moved the window's own
        // cursor, the check for G100 below would notice.
        quot->lines().gotoRow(1);
        const Printed ok = preview(p);
        // Fatal, because with an empty name expectNoTemporaries() would skip the table and pass
        // without having checked it.
        ASSERT_FALSE(ok.table.isEmpty());
        expectNoTemporaries(p, ok.table, "after a print");
        // The document window's tables are as they were.
        EXPECT_EQ(quot->lines().text("goodno"), "G100");

        // A run that fails in the layout: its message, and nothing left.
        MsgboxAnswerer answers;
        test::clickButton(p->ownLayout());
        test::fillField(p->layoutName()->text1(), "rpbroken");
        // The failed run never reached capture(), so its record is empty and gives no table name.
        EXPECT_TRUE(preview(p).table.isEmpty());
        const QStringList messages = shown(answers);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].startsWith("W") && messages[0].contains("nosuchname")) << messages[0].toStdString();
        // The failed run's table took the last temporary name.
        expectNoTemporaries(p, rt::state()._xalias.toLower(), "after a failed print");
        EXPECT_FALSE(p->session().isOpen(rt::state()._xalias));
    });
}

// ---- psalc ----

TEST_P(PrintsTest, OrderRowsColourTextsAndValues) {
    withOrder([&](sales::Psalc* p) {
        EXPECT_EQ(p->windowTitle(), "客戶訂單列印");
        EXPECT_EQ(p->ownLayout()->text(), "自訂客戶訂單格式");
        EXPECT_EQ(p->layoutName()->text1()->text(), "rpsalc_udf");
        const Printed r = preview(p);
        EXPECT_EQ(r.doc.layoutName, "rpsalcA");
        // Lines in the view's order, the charge, then the two blank rows of "#02".
        EXPECT_EQ(r.column("goodno"), (QStringList{"G100", "G200", "G300", "FREIGHT", "", ""}));
        // The blank rows carry 0, yet here they stand last: without setting 328 the rows are not
        // sorted by this field.
        EXPECT_EQ(r.column("no"), (QStringList{"1", "1", "1", "2", "0", "0"}));
        EXPECT_EQ(r.column("line_no"), (QStringList{"0", "0", "0", "0", "0", "0"}));
        // This is not the number of colour texts: the screw has two and still gets 1. Blank rows
        // get 0.
        EXPECT_EQ(r.column("colors"), (QStringList{"1", "1", "1", "1", "0", "0"}));
        const QVariantMap& screw = r.rows[0];
        // A quantity above zero is put before the colour with the unit, as 12PCS. The second
        // colour has quantity 0 and shows none.
        EXPECT_EQ(screw.value("ctmdesc1").toString(), "CN-09           12PCS RED BOX");
        EXPECT_EQ(screw.value("ctmdesc2").toString(), "CN-09B          BLUE");  // stored without trailing blanks
        EXPECT_EQ(screw.value("ctmdesc3").toString(), "");
        EXPECT_EQ(num(screw.value("pquan")), 100);
        EXPECT_EQ(num(screw.value("amount")), Decimal(1200));
        // Without a colour the number stands alone, with no padding after it.
        EXPECT_EQ(r.rows[1].value("ctmdesc1").toString(), "CN-02");
        const QVariantMap& freight = r.rows[3];
        EXPECT_EQ(freight.value("desc2").toString(), "FREIGHT");
        EXPECT_EQ(freight.value("goodno2").toString(), "FREIGHT");
        EXPECT_EQ(num(freight.value("amount")), Decimal(120));
        // Unlike on the quotation, the charge has an amount but no unit price.
        EXPECT_EQ(num(freight.value("saleprice")), Decimal(0));

        EXPECT_EQ(r.value("cSalcno").toString(), "S001");
        EXPECT_EQ(r.value("cPriterm").toString(), "FOB KEELUNG");
        EXPECT_EQ(r.value("cBuyno").toString(), "PO-5521");
        // The order names no contact, so this is the attention of the customer's record.
        EXPECT_EQ(r.value("cAttention").toString(), "MR. JOHN LEE");
        EXPECT_EQ(r.value("cTel1").toString(), "1-562-555-0100");
        EXPECT_EQ(r.value("cShipmark").toString(), "ALPHA\nLOS ANGELES\nC/NO. 1-UP");
        EXPECT_EQ(r.value("cItotdec").toString(), "0");
        EXPECT_EQ(r.value("cIfsalc").toInt(), 0);
        EXPECT_EQ(r.value("lcPriyes").toInt(), 1);
        EXPECT_EQ(r.value("lcEaddress3").toString(), "TEL:886-2-2521-8888  FAX:886-2-2521-9999");
        // The total is the amount stored in the order's header, not a sum over the print rows: the
        // rows come to 1200 + 425 + 100 + 120 = 1845.
        EXPECT_EQ(num(r.value("nAmount")), Decimal(1745));
        EXPECT_EQ(num(r.value("nAmounto")), Decimal(1745));
        expectPdf(r, "rpsalcA");
    });
}

TEST_P(PrintsTest, OrderTotalInWords) {
    // The number is set right in 14 places with two decimals. The words follow the rounded figure:
    // 950.125 becomes 950.13 and so THIRTEEN cents. The runs of blanks in the words belong to the
    // expected text and must match exactly.
    const struct {
        const char* amount;
        const char* number;
        const char* words;
    } cases[] = {
        {"1745", "       1745.00", "  ONE THOUSAND SEVEN HUNDRED FORTY FIVE  ONLY."},
        {"950.125", "        950.13", "NINE HUNDRED FIFTY  AND  CENTS   THIRTEEN  ONLY."},
        {"0.5", "          0.50", " AND  CENTS  FIFTY   ONLY."},
        {"1000000", "    1000000.00", "  ONE MILLION   ONLY."},
    };
    withOrder([&](sales::Psalc* p) {
        // The amount is changed only in the open window's header, without saving, so the print has
        // to take it from there and not from the database.
        db::Cursor& header = owner->table();
        for (const auto& c : cases) {
            SCOPED_TRACE(c.amount);
            header.setValue("amount", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(c.amount))));
            const Printed r = preview(p);
            EXPECT_EQ(r.value("cTotnum").toString(), c.number);
            EXPECT_EQ(r.value("cTotnumo").toString(), c.number);
            EXPECT_EQ(r.value("cTotamo").toString(), c.words);
            EXPECT_EQ(r.value("cTotamoo").toString(), c.words);
        }
        // Drops the unsaved amount before the window is closed.
        header.tablerevert();
    });
}

TEST_P(PrintsTest, OrderItemNumberKinds) {
    // A charge shows its name whichever kind is chosen, and the blank rows stay blank.
    const struct {
        int gtype;
        QStringList second;
    } cases[] = {
        {1, {"", "", "", "FREIGHT", "", ""}},
        {2, {"MK-100", "MK-200", "", "FREIGHT", "", ""}},  // G300 is not on file
        {3, {"CG-100", "", "", "FREIGHT", "", ""}},        // the customer's own numbers only
    };
    withOrder([&](sales::Psalc* p) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.gtype);
            choose(p->numberKind(), c.gtype);
            const Printed r = preview(p);
            EXPECT_EQ(r.column("goodno2"), c.second);
            EXPECT_EQ(r.value("lcGtype").toInt(), c.gtype);
        }
    });
}

TEST_P(PrintsTest, OrderByCustomerItemNumberUnderSetting328) {
    test::setSetting(u'1', 328, "1");
    withOrder([&](sales::Psalc* p) {
        const Printed r = preview(p);
        // Blank rows first, then the lines by their first customer item
        // number (blank first), then the charge.
        EXPECT_EQ(r.column("no"), (QStringList{"0", "0", "1", "1", "1", "2"}));
        // The first customer numbers are blank for G300, CN-02 for G200 and CN-09 for G100, which
        // gives this order. G200 has a number without a colour and so gets 2 in the colors column
        // instead of 1.
        EXPECT_EQ(r.column("goodno"), (QStringList{"", "", "G300", "G200", "G100", "FREIGHT"}));
        // A first customer item number without a colour marks the line.
        EXPECT_EQ(r.column("colors"), (QStringList{"0", "0", "1", "2", "1", "1"}));
    });
}

TEST_P(PrintsTest, OrderPricesOptionAndProformaTitle) {
    test::setSetting(u'1', 301, "1");
    withOrder([&](sales::Psalc* p) {
        const QString withPrices = preview(p).doc.pageText(0).join('\n');
        EXPECT_TRUE(withPrices.contains("PROFORMA INVOICE"));
        EXPECT_TRUE(withPrices.contains("P/I No.:"));
        EXPECT_TRUE(withPrices.contains("1.20"));
        choose(p->prices(), 2);
        const Printed r = preview(p);
        EXPECT_EQ(r.value("lcPriyes").toInt(), 2);
        const QString without = r.doc.pageText(0).join('\n');
        // The amount prints as 1,200.00, which does not contain "1.20", so a match can only come
        // from a unit price.
        EXPECT_FALSE(without.contains("1.20")) << "unit price still printed";
        EXPECT_TRUE(without.contains("1,200.00")) << "the amounts stay";
    });
}

TEST_P(PrintsTest, OwnOrderLayoutForLetterPaper) {
    withOrder([&](sales::Psalc* p) {
        // The field already holds rpsalc_udf as its default, so pressing the button is enough to
        // choose that layout.
        test::clickButton(p->ownLayout());
        const Printed r = preview(p);
        EXPECT_EQ(r.doc.layoutName, "rpsalc_udf");
        expectPdf(r, "rpsalc_udf");
        expectNoTemporaries(p, r.table, "own layout");
    });
    withQuot([&](sales::Pquot* p) {
        test::clickButton(p->ownLayout());
        expectPdf(preview(p), "rpquot_udf");
    });
}

// A payment term of 36 capitals, a ship-to port of 29 and a unit of four
// letters: whole on all seven quotation and order layouts, nothing cut.
TEST_P(PrintsTest, LongTermsAndUnitsPrintWholeOnEveryLayout) {
    const QString term = QStringLiteral("T/T 30% DEPOSIT, 70% BEFORE SHIPMENT");
    const QString port = QStringLiteral("LOS ANGELES, CALIFORNIA U.S.A");
    ASSERT_EQ(term.size(), 36);
    db::Database& db = rt::database();
    db.exec("UPDATE st.quot SET payment = ?", {term});
    db.exec("UPDATE st.salc SET payment = ?, shipto = ?", {term, port});
    // Only the unit of G200 changes, so one line per document has to show SETS.
    db.exec("UPDATE st.goods SET unitf = 'SETS' WHERE goodno = 'G200'");
    auto check = [&](const Printed& r, bool order) {
        const QStringList lines = r.doc.pageText(0);
        EXPECT_TRUE(lines.join(u'\n').contains(term)) << lines.join(u'\n').toStdString();
        if (order) {
            EXPECT_TRUE(lines.join(u'\n').contains(port));
        }
        bool sets = false;
        // The blanks around the unit matter: the packing text "50 SETS/CTN" also contains SETS,
        // but it has a slash after it and must not count as the unit.
        for (const QString& l : lines) sets = sets || l.contains(QLatin1String(" SETS ")) || l.endsWith(QLatin1String(" SETS"));
        // The photo quotation prints no unit.
        EXPECT_EQ(sets, r.doc.layoutName != "rpquot3") << "unit SETS";
        // The renderer lists every text it had to cut. Each one is reported with its band and item
        // without stopping, so one run shows all the places that are too narrow.
        for (const report::CutText& c : r.doc.clipped)
            ADD_FAILURE() << c.band.toStdString() << " " << c.item.toStdString() << ": " << c.shown.toStdString();
    };
    withQuot([&](sales::Pquot* p) {
        for (int kind = 1; kind <= 4; ++kind) {
            SCOPED_TRACE(kind);
            choose(p->printKind(), kind);
            check(preview(p), false);
        }
        // The fourth kind is still chosen here; the own layout takes its place.
        test::clickButton(p->ownLayout());
        SCOPED_TRACE("own layout");
        check(preview(p), false);
    });
    withOrder([&](sales::Psalc* p) {
        check(preview(p), true);
        test::clickButton(p->ownLayout());
        SCOPED_TRACE("own layout");
        check(preview(p), true);
    });
}

// The TEST_P cases run only for the engines named by this instantiation. The two DocPrintTexts
// tests are plain ones and need no database.
ZQ_ENGINES(PrintsTest);

}  // namespace
}  // namespace zq
