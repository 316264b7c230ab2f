// The invoice print pinvo and the packing list print ppack, opened by their
// document windows' Print buttons (stand-ins here: the header and line
// views the prints read) and driven as a user drives them: the print rows
// and named values each run hands the layout, the totals in words and per
// unit, and every shipped layout rendered to PDF and compared as text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QRegularExpression>

#include <functional>

#include "dbtest.h"
#include "framework/controls.h"
#include "framework/recordbed.h"
#include "framework/recordwindow.h"
#include "masterdata/mdbed.h"
#include "printing/printcapture.h"
#include "shipping/pinvo.h"
#include "shipping/ppack.h"
#include "shipping/register.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::choose;

// Each case runs on SQLite and, when ZQ_TEST_PG names a server, on PostgreSQL.
class ShippingPrintsTest : public test::OnEngines<> {
public:
    // Builds the schema first, then the capture, windows, settings and company data, and seeds
    // last, since the inserts need the tables.
    void SetUp() override {
        OnEngines::SetUp();
        // ASSERT and skip leave only the function they stand in, so the base result is tested
        // again here.
        if (HasFatalFailure() || IsSkipped()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("tr"), {}, &error))
            << error.toStdString();
        capture.emplace(QDir(dir.path()));
        shipping::registerWindows();
        rt::registerWindow("invoice", [](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(
                new test::PrintedDocument(a, "invoice", "invoice", "invoice_v", "invoice", "invono", "iitem_v", "pinvo",
                                          "Item No"));
        });
        rt::registerWindow("packing", [](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(
                new test::PrintedDocument(a, "packing", "packing", "packing_v", "packing", "invono", "paitem_v", "ppack",
                                          "Item No"));
        });
        // Pairs of position and value. Position 243 gives the decimals of the invoice total, so
        // 1650 prints as 1650.00, and 311 chooses which unit of the goods the packing list shows;
        // later cases change both.
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {243, "2"}, {244, "0"}, {301, "0"}, {311, "1"},
                              {31, "1"}, {40, "0"}})
            test::setSetting(u'1', pos, QString::fromLatin1(v));
        rt::State& st = rt::state();
        st._xetitle = QStringLiteral("GREAT UNION TRADING CO., LTD.");
        st._xeaddress1 = QStringLiteral("5F., NO. 88, SEC. 2, ZHONGSHAN N. RD.");
        st._xeaddress2 = QStringLiteral("TAIPEI 10448, TAIWAN");
        st._xtel = QStringLiteral("886-2-2521-8888");
        st._xfax = QStringLiteral("886-2-2521-9999");
        seed();
    }
    void TearDown() override {
        // The capture goes before the base class tears down what it set up, the reverse of the
        // order in SetUp.
        capture.reset();
        OnEngines::TearDown();
        for (const char* n : {"invoice", "packing", "pinvo", "ppack"}) rt::unregisterWindow(n);
    }

    // The expected rows and totals of the cases below are worked out from these records, so a
    // changed quantity, price or carton here changes them and the golden files as well.
    void seed() {
        db::Database& db = rt::database();
        // C1 is the one customer on file; the second invoice names C404 and so finds no record.
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname, addr1, addr2, addr3, attention, tel1, fax1) VALUES "
                "('C1', '阿法五金', 'ALPHA HARDWARE INC.', '1200 HARBOR BLVD.', 'LONG BEACH, CA 90802', 'U.S.A.', "
                "'MR. JOHN LEE', '1-562-555-0100', '1-562-555-0199')");
        // Both unit columns hold the same text, so setting 311 makes no difference until a case
        // changes one of them. G300 is left out, and its lines therefore have a blank unit and no
        // second number.
        db.exec("INSERT INTO st.goods (goodno, goodname, unit, unitf, sgoodno, pquan) VALUES "
                "('G100', 'SCREW', 'PCS', 'PCS', 'MK-100', 100), ('G200', 'NUT', 'SETS', 'SETS', 'MK-200', 50)");
        // G200 has no customer number, so number kind 3 fills the row of G100 alone.
        db.exec("INSERT INTO st.cgitem (goodno, ctmno, ctmgno) VALUES ('G100', 'C1', 'CG-100')");
        // The amount agrees with the lines: 500 x 0.85 = 425, 1000 x 1.2 = 1200 and 10 x 2.5 = 25
        // make 1650. The "#02" in installer asks for the two blank rows the cases expect.
        db.exec("INSERT INTO tr.invoice (invono, datadate, ctmno, contacter, mdesc, priterm, payment, shipper, curtype, "
                "exrate, shipfrom, shipto, lcno, etp, eta, sailno, shipmark, remark, installer, amount, oamount, "
                "issbank, lcdate) VALUES ('IV24001', '2024-06-20', 'C1', 'MR. JOHN LEE', 'HARDWARE PARTS FOR "
                "FURNITURE', 'FOB KEELUNG', 'T/T 30 DAYS AFTER B/L DATE', 'EVER GLORY V.125E', 'USD', 30.5, "
                "'KEELUNG, TAIWAN', 'LOS ANGELES, U.S.A.', 'LC-7788', '2024-06-25', '2024-07-12', 'JUN. 25, 2024', "
                "?, 'PACKED IN EXPORT CARTONS.', '#02AMY', 1650, 1650, 'BANK OF AMERICA, LOS ANGELES', '2024-06-01')",
                {QStringLiteral("ALPHA\nLOS ANGELES\nC/NO. 1-UP\nMADE IN TAIWAN")});
        // Stored out of line order; G300 is not on file.
        db.exec("INSERT INTO tr.iitem (invono, line_no, goodno, salcno, shipdate, tradeqty, saleprice, desc2, packing, "
                "ctmgno1, gcolor1, gqty1, ctmgno2, gcolor2, gqty2) VALUES "
                "('IV24001', 2, 'G100', 'S001', '2024-07-01', 1000, 1.2, ?, '100 PCS/CTN', 'CN-09', 'RED', 600, "
                "'CUSTOMER-ITEM-NUMBER-20', 'BLUE', 0), "
                "('IV24001', 1, 'G200', 'S001', '2024-07-01', 500, 0.85, 'HEX NUT M8', '50 SETS/CTN', '', '', 0, '', "
                "'', 0), "
                "('IV24001', 3, 'G300', 'S002', '2024-07-15', 10, 2.5, 'TOOL KIT', '1 SET/BOX', '', '', 0, '', '', 0)",
                {QStringLiteral("SCREW M6X20\nZINC PLATED")});
        // A second invoice, of a customer not on file.
        db.exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, amount) VALUES "
                "('IV24002', '2024-06-22', 'C404', 'USD', 12)");
        // One line of 10 x 1.2 = 12, equal to the header amount.
        db.exec("INSERT INTO tr.iitem (invono, line_no, goodno, tradeqty, saleprice) VALUES ('IV24002', 1, 'G100', 10, 1.2)");

        // The packing list bears the same number as the invoice, and its installer also begins
        // with "#02", here giving blank rows after the lines.
        db.exec("INSERT INTO tr.packing (invono, datadate, ctmno, mdesc, priterm, payment, shipper, shipfrom, shipto, "
                "sailno, shipmark, remark, installer, invono2) VALUES ('IV24001', '2024-06-21', 'C1', 'HARDWARE PARTS "
                "FOR FURNITURE', 'FOB KEELUNG', 'T/T', 'EVER GLORY V.125E', 'KEELUNG, TAIWAN', 'LOS ANGELES, U.S.A.', "
                "'JUN. 25, 2024', ?, 'ONE PALLET.', '#02AMY', 'IV24001')",
                {QStringLiteral("ALPHA\nLOS ANGELES\nC/NO. 1-UP")});
        // Cartons 6, 1-5 and 7-10 out of carton order, a remainder without a
        // carton, then a text line that ends the print before the last line.
        db.exec("INSERT INTO tr.paitem (invono, line_no, goodno, desc2, packing, tradeqty, saleprice, ctnno, pkgs, nw, "
                "gw, meas, invono2) VALUES "
                "('IV24001', 1, 'G100', 'SCREW M6X20', '100 PCS/CTN', 100, 1.2, '0006', 1, 10.5, 11.2, 0.045, 'IV24001'), "
                "('IV24001', 2, 'G100', 'SCREW M6X20', '100 PCS/CTN', 500, 1.2, '0001-0005', 5, 10.5, 11.2, 0.045, "
                "'IV24001'), "
                "('IV24001', 3, 'G200', 'HEX NUT M8', '50 SETS/CTN', 200, 0.85, '0007-0010', 4, 8, 8.6, 0.03, "
                "'IV24001'), "
                "('IV24001', 4, 'G300', 'TOOL KIT', '', 10, 2.5, '', 0, 0, 0, 0, 'IV24001'), "
                "('IV24001', 5, '|REMARK', 'SAMPLES FOLLOW BY AIR', '', 0, 0, '', 0, 0, 0, 0, ''), "
                "('IV24001', 6, 'G200', 'HEX NUT M8', '', 50, 0.85, '0011', 1, 8, 8.6, 0.03, 'IV24001')");
    }

    // Opens the document window `doc` on `number`, presses its Print button
    // and runs `act` on the print window, closed by its exit button afterwards.
    template <class P>
    void withPrint(const char* doc, const char* number, const char* caption, const std::function<void(P*)>& act) {
        // Opens the document on the given number, so the print starts from that record.
        QWidget* top = rt::openWindow(doc, 2, QByteArray(doc) == "invoice" ? 1 : 2, rt::OpenAt{QString::fromLatin1(number)});
        auto* w = top ? top->findChild<fw::RecordWindow*>() : nullptr;
        // Also catches a window that did not open: `w` is then null and the case stops before
        // using it.
        ASSERT_TRUE(w);
        // Set before the print opens, because `act` reaches the header and line cursors through
        // `owner`.
        owner = w;
        // The print stands in a window of its own over the document window.
        test::printFrom<P>(w, QString::fromUtf8(caption), [&](P* p) {
            print = p;
            act(p);
        });
    }
    // The number comes last so that most cases can leave it out; only the case of the unknown
    // customer passes another.
    void withInvoice(const std::function<void(shipping::Pinvo*)>& act, const char* number = "IV24001") {
        withPrint<shipping::Pinvo>("invoice", number, "pinvo", act);
    }
    void withPacking(const std::function<void(shipping::Ppack*)>& act) {
        withPrint<shipping::Ppack>("packing", "IV24001", "ppack", act);
    }
    // Presses the printer button; the print caught, or nothing.
    const test::PrintCapture::Printed* printOut(printing::DocPrint* p) { return capture->printOut(p); }
    // Reads from the latest run, so a value has to be checked before the next printOut replaces
    // it.
    QString value(const char* name) const { return capture->variable(name); }
    // Call it after a printOut on the layout named; the golden file carries the same name.
    void expectPdf(const char* name) { capture->expectPrinted(test::testDirOf(__FILE__) + "/expected", name); }

    // Optional because it needs the test's directory, which is there only after the base set-up,
    // and because TearDown must end it early.
    std::optional<test::PrintCapture> capture;
    // A QPointer turns null when its window is destroyed, so neither this nor `owner` is left
    // dangling once the windows close.
    QPointer<printing::DocPrint> print;
    QPointer<fw::RecordWindow> owner;
};

// ---- the frame's per-unit totals ----

TEST(UnitTotals, GroupedByUnitInUnitOrder) {
    // The quantity is right-aligned to 14 characters, the unit is padded to 4, and "/ " follows.
    // In the first case 1000 and 10 PCS add up to 1010, and PCS comes before SETS although SETS
    // was given first. No quantities give an empty text, without a separator.
    const struct {
        QVector<std::pair<QString, Decimal>> quantities;
        int decimals;
        const char* text;
    } cases[] = {
        {{{"SETS", Decimal(500)}, {"PCS", Decimal(1000)}, {"PCS", Decimal(10)}}, 0,
         "          1010PCS /            500SETS/ "},
        {{{"PCS", Decimal::fromString(u"3.5")}}, 2, "          3.50PCS / "},
        // A missing goods record totals under a blank unit, which comes first.
        {{{"PCS", Decimal(1)}, {"", Decimal(2)}}, 0, "             2    /              1PCS / "},
        {{}, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(printing::DocPrint::unitTotals(c.quantities, c.decimals), QString::fromLatin1(c.text)) << c.text;
}

// ---- pinvo ----

TEST_P(ShippingPrintsTest, InvoiceRowsAndValues) {
    // Prints the invoice on the standard layout and then on the own one, with rows, named values
    // and PDF text checked for the first and PDF text for the second.
    withInvoice([&](shipping::Pinvo* p) {
        EXPECT_EQ(p->windowTitle(), "INVOICE列印");
        EXPECT_EQ(p->ownLayout()->text(), "自訂INVOICE格式");
        EXPECT_EQ(p->layoutName()->text1()->text(), "rpinvo_udf");
        // Chosen before the print, as each caught row is the text of these columns in this order,
        // joined by "|".
        capture->columns = {"no", "line_no", "goodno", "tradeqty", "amount", "salcno", "shipdate", "ctmdesc1",
                            "ctmdesc2", "desc2"};
        const test::PrintCapture::Printed* r = printOut(p);
        ASSERT_TRUE(r);
        // The own layout's name is already in its field, yet the standard one prints until the own
        // layout button is clicked.
        EXPECT_EQ(r->doc.layoutName, "rpinvoA");
        // The two blank rows of "#02", then the lines by number.
        EXPECT_EQ(r->rows, (QStringList{
                               "0|0||0|0|||||",
                               "0|0||0|0|||||",
                               "1|1|G200|500|425|S001|2024-07-01|||HEX NUT M8",
                               // The customer item numbers filled or cut to 18.
                               "1|2|G100|1000|1200|S001|2024-07-01|CN-09               600PCS RED|"
                               "CUSTOMER-ITEM-NUMB  BLUE|SCREW M6X20\nZINC PLATED",
                               "1|3|G300|10|25|S002|2024-07-15|||TOOL KIT",
                           }));
        EXPECT_EQ(value("cInvono"), "IV24001");
        EXPECT_EQ(value("dDatadate"), "2024-06-20");
        EXPECT_EQ(value("deta"), "2024-07-12");
        EXPECT_EQ(value("cShipper"), "EVER GLORY V.125E");
        EXPECT_EQ(value("lclcno"), "LC-7788");
        EXPECT_EQ(value("lcIssbank"), "BANK OF AMERICA, LOS ANGELES");
        EXPECT_EQ(value("cQtypic"), "9999999999999");
        EXPECT_EQ(value("cItotdec"), "0");
        EXPECT_EQ(value("cAttention"), "MR. JOHN LEE");
        // Stays empty although C1 has a telephone number on file.
        EXPECT_EQ(value("cCtmtel"), "");
        // Right-aligned to 14 characters; the leading blanks are part of the value and are
        // compared too.
        EXPECT_EQ(value("cTotnum"), "       1650.00");
        EXPECT_EQ(value("cTotamo"), "  ONE THOUSAND SIX HUNDRED FIFTY   ONLY.");
        // The header's amount and oamount are both 1650, so both wordings agree.
        EXPECT_EQ(value("cOtotamo"), value("cTotamo"));
        // Charges count in no unit; G300 is not on file: a blank unit first.
        EXPECT_EQ(value("cTotunit"), "            10    /           1000PCS /            500SETS/ ");
        // The 10 of G300 stand under the blank unit, followed by 1000 PCS of G100 and 500 SETS of
        // G200.
        EXPECT_EQ(value("lcPtype"), "rpinvoA");
        // Compared before the next print takes the place of this one.
        expectPdf("rpinvoA");

        test::clickButton(p->ownLayout());
        printOut(p);
        expectPdf("rpinvo_udf");
    });
}

// Adds a charge to the open invoice and prints it once per number kind, looking at the second
// goods number of each row.
TEST_P(ShippingPrintsTest, InvoiceChargesFollowTheLinesAndNumberKinds) {
    const struct {
        int gtype;
        const char* second;  // of each row
    } cases[] = {
        {1, "|||||FREIGHT"},
        {2, "||MK-200|MK-100||FREIGHT"},  // G300 is not on file
        {3, "|||CG-100||FREIGHT"},
    };
    withInvoice([&](shipping::Pinvo* p) {
        // The charge is set in the document window's own cursor without saving; the print picks it
        // up from there, and tablerevert drops it at the end.
        db::Cursor& header = owner->table();
        header.setValue("aitem1", "FREIGHT");
        header.setValue("amt1", QVariant::fromValue(Decimal(120)));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.gtype);
            choose(p->numberKind(), c.gtype);
            capture->columns = {"goodno2"};
            const test::PrintCapture::Printed* r = printOut(p);
            ASSERT_TRUE(r);
            // Six rows give five separators: two blank rows, G200, G100, G300 and the charge. For
            // kind 2 that reads empty, empty, MK-200, MK-100, empty, FREIGHT.
            EXPECT_EQ(r->rows.join(u'|'), QString::fromLatin1(c.second));
            EXPECT_EQ(value("lcGtype"), QString::number(c.gtype));
        }
        // The charge last, its text as goods and whole as the description, no price.
        capture->columns = {"no", "goodno", "desc2", "saleprice", "amount"};
        const test::PrintCapture::Printed* r = printOut(p);
        ASSERT_TRUE(r);
        // The first column is 0 for blank rows, 1 for goods lines and 2 for a charge, which keeps
        // the charge behind the lines.
        EXPECT_EQ(r->rows.back(), "2|FREIGHT|FREIGHT|0|120");
        EXPECT_EQ(value("lcAitem1"), "FREIGHT");
        header.tablerevert();
    });
}

// The amount in figures by the total decimals and in words from two decimals.
TEST_P(ShippingPrintsTest, InvoiceAmountInWords) {
    // The figures keep the decimals of the setting, while the words round to whole cents: 950.125
    // prints as 950.125 but reads thirteen cents, and 950.7 reads seventy. With no cents the part
    // after AND is left out.
    const struct {
        const char* decimals;
        const char* amount;
        const char* number;
        const char* words;
    } cases[] = {
        {"2", "950.75", "        950.75", "NINE HUNDRED FIFTY  AND  CENTS  SEVENTY FIVE  ONLY."},
        {"0", "951", "           951", "NINE HUNDRED FIFTY ONE  ONLY."},
        {"1", "950.7", "         950.7", "NINE HUNDRED FIFTY  AND  CENTS  SEVENTY   ONLY."},
        {"3", "950.125", "       950.125", "NINE HUNDRED FIFTY  AND  CENTS   THIRTEEN  ONLY."},
    };
    withInvoice([&](shipping::Pinvo* p) {
        db::Cursor& header = owner->table();
        capture->columns = {"goodno"};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.amount);
            // Changed while the print window stays open, so every run has to read the setting
            // afresh.
            test::setSetting(u'1', 243, QString::fromLatin1(c.decimals));
            // Built from text, so that a value such as 950.125 reaches the print exactly and not
            // through a binary fraction.
            const auto amount = QVariant::fromValue(Decimal::fromString(QString::fromLatin1(c.amount)));
            header.setValue("amount", amount);
            // The second total is printed from its own column, so both are set to expect the same
            // text.
            header.setValue("oamount", amount);
            ASSERT_TRUE(printOut(p));
            EXPECT_EQ(value("cTotnum"), c.number);
            EXPECT_EQ(value("cTotamo"), c.words);
            EXPECT_EQ(value("cOtotnum"), c.number);
            EXPECT_EQ(value("cOtotamo"), c.words);
        }
        // Drops the unsaved amounts before the windows close.
        header.tablerevert();
    });
}

// The invoice must still print when its customer is missing, with the customer's values blank.
TEST_P(ShippingPrintsTest, InvoiceOfACustomerNotOnFile) {
    withInvoice(
        [&](shipping::Pinvo* p) {
            capture->columns = {"goodno"};
            ASSERT_TRUE(printOut(p));
            EXPECT_EQ(value("cInvono"), "IV24002");
            // The name comes out as one blank, whereas the other customer values are empty
            // strings.
            EXPECT_EQ(value("cEctmname"), " ");
            for (const char* v : {"cAddr1", "cAttention", "cTel1", "cFax1"}) EXPECT_EQ(value(v), "") << v;
        },
        "IV24002");
}

// Opened by name while the invoice window is open, as a modeless window:
// each run prints the invoice current in the invoice window at that moment.
TEST_P(ShippingPrintsTest, ModelessInvoicePrintFollowsTheInvoiceWindow) {
    QWidget* top = rt::openWindow("invoice", 2, 1, rt::OpenAt{QStringLiteral("IV24001")});
    auto* w = top ? top->findChild<fw::RecordWindow*>() : nullptr;
    ASSERT_TRUE(w);
    // No number is passed, so the print has to find the invoice through the open document window.
    QWidget* opened = rt::openWindow("pinvo");
    auto* p = opened ? opened->findChild<shipping::Pinvo*>() : nullptr;
    ASSERT_TRUE(p);
    // Set by hand because this case does not go through withPrint, which does it elsewhere.
    print = p;
    EXPECT_FALSE(p->window()->isModal());
    capture->columns = {"goodno"};
    ASSERT_TRUE(printOut(p));
    EXPECT_EQ(value("cInvono"), "IV24001");
    QAbstractButton* next = w->nav()->button("nextbtn");
    ASSERT_TRUE(next && next->isEnabled());
    // Moves the document window from IV24001 to IV24002 while the print window stays open.
    test::clickButton(next);
    const test::PrintCapture::Printed* r = printOut(p);
    ASSERT_TRUE(r);
    EXPECT_EQ(value("cInvono"), "IV24002");
    // Just the one line: this invoice has no installer text, so no blank rows come before it.
    EXPECT_EQ(r->rows, QStringList{"G100"});
    // The print closes first, then the document window it takes its record from.
    test::clickButton(p->panel()->button("exitbtn"));
    test::clickButton(w->cmd()->button("closebtn"));
}

// ---- ppack ----

TEST_P(ShippingPrintsTest, PackingRowsInCartonOrderUpToTheTextLine) {
    // Checks which lines are printed, their order and the totals over them, on the standard
    // layout, then the PDF text of both layouts.
    withPacking([&](shipping::Ppack* p) {
        EXPECT_EQ(p->windowTitle(), "PACKING列印");
        EXPECT_EQ(p->ownLayout()->text(), "自訂Packing格式");
        EXPECT_EQ(p->layoutName()->text1()->text(), "rppack_udf");
        capture->columns = {"line_no", "ctnno", "goodno", "pkgs", "tradeqty", "unit", "nw", "goodno2"};
        const test::PrintCapture::Printed* r = printOut(p);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->doc.layoutName, "rppacka");
        // No carton first, then 1-5, 6, 7-10; the lines from the "|" line on
        // stay out; the two blank rows of "#02" follow.
        EXPECT_EQ(r->rows, (QStringList{
                               "4||G300|0|10||0|",
                               "2|0001-0005|G100|5|500|PCS|10.5|",
                               "1|0006|G100|1|100|PCS|10.5|",
                               "3|0007-0010|G200|4|200|SETS|8|",
                               "0|||0|0||0|",
                               "0|||0|0||0|",
                           }));
        // 5 + 1 + 4 cartons, the remainder adding none. Carton 0011 stands after the text line and
        // is not counted.
        EXPECT_EQ(value("nTotctn"), "10");
        EXPECT_EQ(value("cTotnum"), "  10.00");
        EXPECT_EQ(value("cTotamo"), "  TEN  ONLY.");
        // G100 adds up to 500 + 100 = 600 and G200 stays at 200, without the 50 SETS after the
        // text line.
        EXPECT_EQ(value("cTotunit"), "            10    /            600PCS /            200SETS/ ");
        EXPECT_EQ(value("cInvono"), "IV24001");
        EXPECT_EQ(value("cShipmark"), "ALPHA\nLOS ANGELES\nC/NO. 1-UP");
        EXPECT_EQ(value("cEctmname"), "ALPHA HARDWARE INC.");
        EXPECT_EQ(value("gdType"), "1");
        expectPdf("rppacka");

        // Switches to the own layout, so the next print must match rppack_udf.
        test::clickButton(p->ownLayout());
        printOut(p);
        expectPdf("rppack_udf");
    });
}

TEST_P(ShippingPrintsTest, PackingUnitsFollowSetting311) {
    // Set before the window opens. With "0" the units come from the goods' unit column, with "1"
    // from unitf.
    test::setSetting(u'1', 311, "0");
    // The Chinese units of the goods differ from the English ones here.
    rt::database().exec("UPDATE st.goods SET unit = '支' WHERE goodno = 'G100'");
    withPacking([&](shipping::Ppack* p) {
        capture->columns = {"unit"};
        const test::PrintCapture::Printed* r = printOut(p);
        ASSERT_TRUE(r);
        // The first four rows are the goods lines in carton order: G300 without a unit, G100
        // twice, then G200. The blank rows behind them are left aside.
        EXPECT_EQ(r->rows.mid(0, 4), (QStringList{"", "支", "支", "SETS"}));
        // The Chinese unit sorts after SETS and counts as two characters in the padding to four,
        // hence two blanks after it.
        EXPECT_EQ(value("cTotunit"), "            10    /            200SETS/            600支  / ");
    });
}

TEST_P(ShippingPrintsTest, PackingCartonsInWords) {
    // The first line's one carton is replaced, and the other lines add 5 + 4: 3 gives 12.00 and
    // 3.5 gives 12.50, whose half is worded as fifty cents.
    const struct {
        const char* pkgs;  // of the first line
        const char* number;
        const char* words;
    } cases[] = {
        {"3", "  12.00", "  TWELVE  ONLY."},
        {"3.5", "  12.50", "  TWELVE AND  CENTS  FIFTY   ONLY."},
    };
    withPacking([&](shipping::Ppack* p) {
        // The print totals the lines of the document window's session, so a value changed in this
        // cursor counts without being saved.
        db::Cursor& lines = owner->session().at("paitem_v");
        capture->columns = {"goodno"};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pkgs);
            // setValue writes to the current row, and a print may have moved the cursor, so each
            // pass goes back to the first line.
            lines.top();
            lines.setValue("pkgs", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(c.pkgs))));
            ASSERT_TRUE(printOut(p));
            EXPECT_EQ(value("cTotnum"), c.number);
            EXPECT_EQ(value("cTotamo"), c.words);
        }
        lines.tablerevert();
    });
}

// A charge of 40 capitals prints whole across the description; a carton
// total of four digits has its thousands separator wherever it prints, as
// the quantities have theirs. Nothing is cut on either layout.
TEST_P(ShippingPrintsTest, LongChargesAndCartonTotalsPrintWhole) {
    // The size check below keeps the text at exactly 40 characters if someone rewords it.
    const QString charge = QStringLiteral("INLAND FREIGHT TO KEELUNG & CUSTOMS FEES");
    ASSERT_EQ(charge.size(), 40);
    db::Database& db = rt::database();
    // Written to the database before either window opens, so both documents load the changed
    // values as stored ones.
    db.exec("UPDATE tr.invoice SET aitem1 = ?, amt1 = 120 WHERE invono = 'IV24001'", {charge});
    db.exec("UPDATE tr.paitem SET pkgs = 3260 WHERE line_no = 1");  // 3260 + 5 + 4 cartons
    // The standard layout, then the own one: `check` on each, and nothing cut.
    auto onBothLayouts = [&](printing::DocPrint* p, const std::function<void(const report::Document&)>& check) {
        for (bool own : {false, true}) {
            SCOPED_TRACE(own ? "own layout" : "standard layout");
            // Clicked in the second pass only; the window starts on the standard layout and stays
            // on the own one afterwards.
            if (own) test::clickButton(p->ownLayout());
            const test::PrintCapture::Printed* r = printOut(p);
            ASSERT_TRUE(r);
            check(r->doc);
            // Each cut text is reported with its band, its item and what was left of it, and the
            // loop goes on, so one run names them all.
            for (const report::CutText& c : r->doc.clipped)
                ADD_FAILURE() << c.band.toStdString() << " " << c.item.toStdString() << ": " << c.shown.toStdString();
        }
    };
    withInvoice([&](shipping::Pinvo* p) {
        onBothLayouts(p, [&](const report::Document& d) {
            QStringList lines;
            for (int page = 0; page < d.pageCount(); ++page) lines << d.pageText(page);
            // Anchored at both ends: the line must hold the full charge, then blanks, then 120.00
            // and nothing else. The charge is escaped so that its characters match literally.
            const QRegularExpression row(u'^' + QRegularExpression::escape(charge) + QStringLiteral(" +120\\.00$"));
            EXPECT_GE(lines.indexOf(row), 0) << lines.join(u'\n').toStdString();
        });
    });
    withPacking([&](shipping::Ppack* p) {
        onBothLayouts(p, [&](const report::Document& d) {
            // The totals are looked for on the last page, behind the lines.
            const QString text = d.pageText(d.pageCount() - 1).join(u'\n');
            EXPECT_TRUE(text.contains(QLatin1String("TOTAL: 3,269 "))) << text.toStdString();
            EXPECT_TRUE(text.contains(QLatin1String("(3,269) CARTONS ONLY."))) << text.toStdString();
            // Catches a total printed without its separator next to a correct one, which the two
            // checks above would miss.
            EXPECT_FALSE(text.contains(QLatin1String("3269")));
        });
    });
}

// Runs the TEST_P cases above once per engine; the UnitTotals case is a plain TEST, needs no
// database and does not depend on this line.
ZQ_ENGINES(ShippingPrintsTest);

}  // namespace
}  // namespace zq
