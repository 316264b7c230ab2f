// The stock reports driven as a user drives them, over a built ST database
// with goods, warehouses and lines of every kind of stock document: the rows
// each report hands to its layout, and each layout's printed() text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include <optional>

#include "framework/lookupfields.h"
#include "framework/recordbed.h"
#include "masterdata/goodsprint.h"
#include "masterdata/labels.h"
#include "masterdata/stockreports.h"
#include "masterdata/supprint.h"
#include "pdftext.h"
#include "platform/codepage/codepage.h"
#include "platform/report/renderer.h"
#include "printing/printcapture.h"
#include "runtime/init.h"
#include "gridtyping.h"

namespace zq {
namespace {

using md::PdgqtyWindow;
using md::PgioWindow;
using md::PgqtyWindow;

// Each test starts from a fresh fixture that fills the database through seed(), opens one report
// window through openReport(), sets its fields and presses the print button. The print goes to
// capture, which keeps the rows, the layout name and the report variables for the test to compare,
// while a MsgboxAnswerer made before the print collects the messages. Table-driven tests open and
// close a window for each case and change nothing lasting in the data, so their cases don't depend
// on one another. The expected figures are worked out from the seed rows, so a change in seed()
// means recalculating them and the expected files.
class StockBed : public test::RecordBed {
public:
    // The base goes first, since everything below uses its directory, database and settings. An
    // ASSERT that fails here ends the setup, and gtest then skips the test body.
    void SetUp() override {
        RecordBed::SetUp();
        capture.emplace(QDir(dir.path()));
        // The print layouts must already lie in the bed's rpt directory. Checking them here names
        // the absent one at once, where a print would fail later and less plainly.
        for (const char* name : {"rpgqty", "rpdgqty", "rpdgqty2", "rpdgqtyw", "rpgio"})
            ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("rpt/%1.json").arg(name)))) << name;
        // Windows are opened by name, so the name registered here must stand for the same class
        // that a test passes to openReport(), which casts without checking.
        rt::registerWindow("pgqty", [](const rt::WindowArgs& a) -> QWidget* { return new PgqtyWindow(a); });
        rt::registerWindow("pdgqty", [](const rt::WindowArgs& a) -> QWidget* { return new PdgqtyWindow(a); });
        rt::registerWindow("pgio", [](const rt::WindowArgs& a) -> QWidget* { return new PgioWindow(a); });
        test::setSetting(u'1', 250, "3");
        test::setSetting(u'1', 251, "2");
        test::setSetting(u'1', 252, "2");
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        rt::state()._xtoday = QDate(2024, 6, 15);
        seed();
    }
    // Undoes SetUp in reverse: the capture goes while the base's directory still stands, and the
    // window names are taken back before the base closes down.
    void TearDown() override {
        capture.reset();
        for (const char* n : {"pgqty", "pdgqty", "pgio"}) rt::unregisterWindow(n);
        RecordBed::TearDown();
    }

    void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    // Quantities, prices and weights are passed as text, so a value such as 0.012 reaches the
    // database as written and not through a binary double.
    void goods(const char* no, const char* name, const char* spec, const char* qty, const char* unit,
               const char* pquan1, const char* punit1, const char* pquan2, const char* punit2, const char* cost,
               const char* price, const char* kind, const char* sup, const char* gw, int stop) {
        // Fifteen placeholders for sixteen columns: safeqty is the constant 10. The values below
        // must keep the order of the column list, as they are bound by position.
        exec("INSERT INTO st.goods (goodno, goodname, spec, quantity, safeqty, unit, pquan1, punit1, pquan2, punit2, "
             "cost, listprice, kindno, supno, gw, stopmark) VALUES (?, ?, ?, ?, 10, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {no, QString::fromUtf8(name), QString::fromUtf8(spec), qty, QString::fromUtf8(unit), pquan1,
              QString::fromUtf8(punit1), pquan2, QString::fromUtf8(punit2), cost, price, QString::fromUtf8(kind), sup,
              gw, stop});
    }
    // A stock document: its header with the warehouse, and one line.
    void doc(const char* lines, const char* header, const char* partnerField, const char* partner, const char* no,
             const char* date, const char* stno, const char* goodno, const char* qty) {
        // Table and column names can't be bound as parameters, so they are put into the text,
        // while the values are bound. The warehouse is written to the header alone; the line has
        // none, and a report by warehouse has to reach it through tradeno.
        exec(QStringLiteral("INSERT INTO st.%1 (tradeno, tradedate, stno, %2) VALUES (?, ?, ?, ?)")
                 .arg(QString::fromLatin1(header), QString::fromLatin1(partnerField)),
             {no, date, stno, partner});
        exec(QStringLiteral("INSERT INTO st.%1 (tradeno, tradedate, goodno, tradeqty, %2) VALUES (?, ?, ?, ?, ?)")
                 .arg(QString::fromLatin1(lines), QString::fromLatin1(partnerField)),
             {no, date, goodno, qty, partner});
    }
    // In all four kinds of document the quantity is stored positive. The sign in the expected rows
    // comes from the report: purchase return B0001 is entered as 30 and expected as -30.
    void receipt(const char* no, const char* date, const char* stno, const char* goodno, const char* qty) {
        doc("ipitem", "inp", "supno", "S01", no, date, stno, goodno, qty);
    }
    void purchaseReturn(const char* no, const char* date, const char* stno, const char* goodno, const char* qty) {
        doc("ibitem", "inpback", "supno", "S01", no, date, stno, goodno, qty);
    }
    void shipment(const char* no, const char* date, const char* stno, const char* goodno, const char* qty) {
        doc("opitem", "outp", "ctmno", "C01", no, date, stno, goodno, qty);
    }
    void salesReturn(const char* no, const char* date, const char* stno, const char* goodno, const char* qty) {
        doc("obitem", "outback", "ctmno", "C01", no, date, stno, goodno, qty);
    }

    // The data holds one example of each edge the reports meet: zero stock, a discontinued item,
    // absent pack sizes, a supplier code not on file (S09), a blank supplier, a kind without goods
    // (包材) and a warehouse row whose goods item doesn't exist (X999).
    void seed() {
        for (const char* k : {"電器", "五金", "包材"}) exec("INSERT INTO st.kind (kindno) VALUES (?)", {QString::fromUtf8(k)});
        exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '台北總倉'), ('W2', '高雄倉'), ('W3', '台中倉')");
        exec("INSERT INTO st.sup (supno, supname) VALUES ('S01', '永信五金股份有限公司')");
        exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C01', '大同貿易有限公司')");
        // A001 has both pack sizes: 1200 PCS make 12 BOX of 100 or 120 PK of 10. A002 has no large
        // unit, and B001 and B002 have no medium one, which the unit cases rely on.
        goods("A001", "不銹鋼螺絲 M6", "M6x20", "1200", "PCS", "100", "BOX", "10", "PK", "2.5", "4", "五金", "S01",
              "0.012", 0);
        goods("A002", "六角螺帽 M6", "M6", "0", "PCS", "0", "", "50", "PK", "1.2", "2", "五金", "S01", "0.004", 0);
        goods("B001", "LED 檯燈", "USB 充電式", "35", "台", "6", "箱", "0", "", "420", "690", "電器", "S09", "1.5", 1);
        goods("B002", "藍牙喇叭", "防水型", "20", "台", "4", "箱", "0", "", "890", "1290", "電器", "", "0.8", 0);
        // Per goods item these add up to goods.quantity, as 1000 + 200 = 1200 for A001. They are
        // independent of the documents below, whose lines leave A001 at 1210 after July; the stock
        // reports expect these figures, the moves report those of the documents.
        exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'A001', 1000), ('W2', 'A001', 200), "
             "('W1', 'A002', 0), ('W1', 'B001', 35), ('W2', 'B001', 0), ('W2', 'B002', 20), ('W3', 'X999', 7)");
        // The moves of A001: three before June, June's (four kinds on the 5th), one after.
        receipt("I0001", "2024-05-20", "W1", "A001", "1000");
        shipment("O0001", "2024-05-25", "W1", "A001", "150");
        receipt("I0002", "2024-05-28", "W2", "A001", "100");
        receipt("I0003", "2024-06-03", "W1", "A001", "500");
        shipment("O0002", "2024-06-05", "W1", "A001", "200");
        // The returns and the receipt on the same day as shipment O0002 are there to fix the order
        // within a day, which is neither the order of entry nor that of the document numbers.
        salesReturn("R0001", "2024-06-05", "W1", "A001", "20");
        purchaseReturn("B0001", "2024-06-05", "W1", "A001", "30");
        receipt("I0004", "2024-06-05", "W2", "A001", "60");
        shipment("O0003", "2024-06-10", "W2", "A001", "80");
        shipment("O0004", "2024-07-02", "W1", "A001", "10");
        // Same day and warehouse as some A001 lines, so it would show up in the A001 moves if the
        // report didn't select by goods code.
        shipment("O0005", "2024-06-05", "W1", "B002", "5");  // another goods item
    }

    template <class W>
    W* openReport(const char* name, int col, int row) {
        // The cast is unchecked: W must be the class registered under this name, or a base of it.
        // EXPECT doesn't stop a function that returns a value, so callers repeat the check with
        // ASSERT_TRUE.
        auto* w = static_cast<W*>(rt::openWindow(name, col, row));
        EXPECT_TRUE(w) << name;
        current = w;
        // The window's start takes the computer's date; the prints show a fixed one.
        today = rt::state()._xtoday;
        // Set after the window has opened, because opening overwrites the date set in SetUp.
        // Without it the printed texts would differ from their expected files from one day to the
        // next.
        rt::state()._xtoday = QDate(2024, 6, 15);
        return w;
    }
    static void type(QLineEdit* e, const QString& text) { test::fillField(e, text); }
    // Formats the date with the program's own routine, so the typed text has the form the date
    // fields read.
    static void type(QLineEdit* e, const QDate& d) { type(e, rt::formatDate(d)); }
    // n counts from 1, like the value() of the group, while the button list counts from 0.
    static void choose(fw::Opkey* o, int n) { test::clickButton(o->buttons().at(n - 1)); }
    static void chooseText(QComboBox* box, const QString& text) { test::chooseItem(box, text); }
    static void print(fw::Prtseter* panel) { test::clickButton(panel->button("prtbtn")); }

    // The printed text of the last print, compared with its expected file.
    void expectPrinted(const QString& name) { capture->expectPrinted(test::testDirOf(__FILE__) + "/expected", name); }
    QString variable(const char* name) { return capture->variable(name); }
    static QStringList warnings(const MsgboxAnswerer& a) { return test::PrintCapture::shown(a); }

    // Optional because it can only be built in SetUp, once the base is ready, and has to go before
    // the base is torn down.
    std::optional<test::PrintCapture> capture;
    fw::StdForms* current = nullptr;
    QDate today;  // the program date the window started with
    std::vector<test::PrintCapture::Printed>& printed() { return capture->printed; }
};

// ---- pgqty ----

TEST_F(StockBed, GoodsStockByRangeKindUnitAndFilters) {
    // The totals add up cost and list price once per goods item, without the quantity: 2.5 + 1.2 +
    // 420 + 890 = 1313.7 and 4 + 2 + 690 + 1290 = 1986. They follow the code range and the kind
    // but not the two filters, so dropping B001 as discontinued leaves 1313.7 unchanged.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* kind;
        // The quantity is the stock divided by the pack size, to three decimals: 35 / 6 = 5.833 箱
        // for B001. A pack size of 0 gives quantity 0, so the zero-stock filter then drops the row
        // even when there is stock.
        int unit;           // 1 large, 2 medium, 3 base
        int zero, stopped;  // 1 是, 2 否
        // supname is blank both for B001, whose supplier S09 isn't on file, and for B002, which
        // has none. Neither may lose its row for that.
        QStringList rows;   // goodno|quantity|gwunit|supname
        const char* cost;
        const char* price;
    } cases[] = {
        {"everything in base units", "A001", "B002", "", 3, 1, 1,
         {"A001|1200|PCS|永信五金股份有限公司", "A002|0|PCS|永信五金股份有限公司", "B001|35|台|", "B002|20|台|"},
         "1313.7", "1986"},
        {"large unit; no large unit and zero stock dropped", "A001", "B002", "", 1, 2, 1,
         {"A001|12|BOX|永信五金股份有限公司", "B001|5.833|箱|", "B002|5|箱|"}, "1313.7", "1986"},
        {"medium unit: no medium unit gives 0", "A001", "B002", "", 2, 1, 1,
         {"A001|120|PK|永信五金股份有限公司", "A002|0|PK|永信五金股份有限公司", "B001|0||", "B002|0||"}, "1313.7",
         "1986"},
        {"discontinued dropped", "A001", "B002", "", 3, 1, 2,
         {"A001|1200|PCS|永信五金股份有限公司", "A002|0|PCS|永信五金股份有限公司", "B002|20|台|"}, "1313.7", "1986"},
        {"one kind", "A001", "B002", "電器", 3, 1, 1, {"B001|35|台|", "B002|20|台|"}, "1310", "1980"},
        {"part of the range", "A002", "B001", "", 3, 1, 1, {"A002|0|PCS|永信五金股份有限公司", "B001|35|台|"},
         "421.2", "692"},
        {"every row dropped still prints, totals kept", "A002", "A002", "", 3, 2, 1, {}, "1.2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PgqtyWindow* w = openReport<PgqtyWindow>("pgqty", 7, 23);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "貨品庫存報表列印");
        // The base unit is preselected. This has to be read before choose() below changes it.
        EXPECT_EQ(w->unit()->value(), 3);
        type(w->goodsRange()->xbeginno(), c.from);
        type(w->goodsRange()->xendno(), c.to);
        chooseText(w->kind(), QString::fromUtf8(c.kind));
        choose(w->unit(), c.unit);
        choose(w->printZero(), c.zero);
        choose(w->printStopped(), c.stopped);
        // Set before the print, since it tells the capture which columns make up a row, in the
        // order of the expected strings.
        capture->columns = {"goodno", "quantity", "gwunit", "supname"};
        // The capture outlives the windows, so earlier cases are cleared away for the count of one
        // below to mean this print.
        printed().clear();
        MsgboxAnswerer answers;
        print(w->panel());
        EXPECT_EQ(warnings(answers), QStringList());
        // Holds for the last case too: goods were found and then all filtered out, which still
        // prints an empty report. Only a selection that finds no goods gives the warning of the
        // next test.
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        EXPECT_EQ(variable("nTotcost"), c.cost);
        EXPECT_EQ(variable("nTotprice"), c.price);
        EXPECT_EQ(variable("cUnit"), md::unitText(c.unit));
        // The kind reaches the layout padded to ten Big5 columns, where a Chinese character counts
        // two: 電器 takes four and gets six blanks. A blank kind is ten wide as well.
        EXPECT_EQ(codepage::big5Width(variable("cKindno")), 10);
        // The report table is gone after the print; goods stays open, the
        // table the range fields seek a typed code in when they are left.
        EXPECT_EQ(w->session().aliases(), QStringList{"goods"});
        w->close();
    }
}

// 包材 is a kind on file that no goods item has, so the selection itself is empty. The report must
// say so, print nothing and leave the window open for another choice.
TEST_F(StockBed, GoodsStockWithoutRowsWarns) {
    PgqtyWindow* w = openReport<PgqtyWindow>("pgqty", 7, 36);
    ASSERT_TRUE(w);
    chooseText(w->kind(), "包材");
    MsgboxAnswerer answers;
    print(w->panel());
    EXPECT_EQ(warnings(answers), QStringList{"W無此資料"});
    EXPECT_TRUE(printed().empty());
    EXPECT_TRUE(w->isVisible());
}

// Prints with the values the window starts with, so the expected file also depends on these
// defaults.
TEST_F(StockBed, GoodsStockPrintsItsLayout) {
    PgqtyWindow* w = openReport<PgqtyWindow>("pgqty", 7, 23);
    ASSERT_TRUE(w);
    // The range starts on the smallest and the largest code; kinds in stored order.
    EXPECT_EQ(w->goodsRange()->xbeginno()->text().trimmed(), "A001");
    EXPECT_EQ(w->goodsRange()->xendno()->text().trimmed(), "B002");
    ASSERT_EQ(w->kind()->count(), 3);
    EXPECT_EQ(w->kind()->itemText(0), "電器");
    // No kind is chosen at the start, which the report takes as all kinds.
    EXPECT_EQ(w->kind()->currentIndex(), -1);
    MsgboxAnswerer answers;
    print(w->panel());
    expectPrinted("rpgqty");
}

// ---- pdgqty ----

TEST_F(StockBed, StockByWarehouse) {
    // The mode picks one filter, never both. Mode 2 drops both B001 rows but keeps A002 with 0;
    // mode 1 drops A002 in W1 and B001 in W2, both at 0, and keeps the discontinued B001 in W1.
    struct Case {
        const char* what;
        const char* bstno;
        const char* estno;
        const char* kind;
        int unit;
        int mode;          // 1 庫存為零不印, 2 停產不印
        // The weight is per printed unit: for A001 0.012 in PCS, and 0.012 x 100 = 1.2 in BOX.
        // X999 has no goods record, so its unit and name are blank and its weight 0; in large
        // units its quantity becomes 0 and mode 1 drops it.
        QStringList rows;  // goodno|stno|quantity|gwunit|gw|goodname
    } cases[] = {
        {"discontinued left out (default)", "W1", "W3", "", 3, 2,
         {"A001|W1|1000|PCS|0.012|不銹鋼螺絲 M6", "A001|W2|200|PCS|0.012|不銹鋼螺絲 M6", "A002|W1|0|PCS|0.004|六角螺帽 M6",
          "B002|W2|20|台|0.8|藍牙喇叭", "X999|W3|7||0|"}},
        {"zero stock left out, discontinued kept", "W1", "W3", "", 3, 1,
         {"A001|W1|1000|PCS|0.012|不銹鋼螺絲 M6", "A001|W2|200|PCS|0.012|不銹鋼螺絲 M6", "B001|W1|35|台|1.5|LED 檯燈",
          "B002|W2|20|台|0.8|藍牙喇叭", "X999|W3|7||0|"}},
        {"a kind leaves out goods no longer on file", "W1", "W3", "五金", 3, 2,
         {"A001|W1|1000|PCS|0.012|不銹鋼螺絲 M6", "A001|W2|200|PCS|0.012|不銹鋼螺絲 M6", "A002|W1|0|PCS|0.004|六角螺帽 M6"}},
        {"large unit: weight per large unit; no large unit is zero stock", "W1", "W3", "", 1, 1,
         {"A001|W1|10|BOX|1.2|不銹鋼螺絲 M6", "A001|W2|2|BOX|1.2|不銹鋼螺絲 M6", "B001|W1|5.833|箱|9|LED 檯燈",
          "B002|W2|5|箱|3.2|藍牙喇叭"}},
        {"one warehouse", "W2", "W2", "", 3, 1, {"A001|W2|200|PCS|0.012|不銹鋼螺絲 M6", "B002|W2|20|台|0.8|藍牙喇叭"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PdgqtyWindow* w = openReport<PdgqtyWindow>("pdgqty", 7, 24);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "貨品分倉庫存列印");
        EXPECT_EQ(w->printMode()->value(), 2);
        type(w->stockRange()->xbeginno(), c.bstno);
        type(w->stockRange()->xendno(), c.estno);
        // Put in directly and not typed, because a range field seeks a typed code in goods when it
        // is left, and X999 isn't there.
        w->goodsRange()->xendno()->setText("X999");  // past the last goods item on file
        chooseText(w->kind(), QString::fromUtf8(c.kind));
        choose(w->unit(), c.unit);
        choose(w->printMode(), c.mode);
        capture->columns = {"goodno", "stno", "quantity", "gwunit", "gw", "goodname"};
        printed().clear();
        MsgboxAnswerer answers;
        print(w->panel());
        EXPECT_EQ(warnings(answers), QStringList());
        ASSERT_EQ(printed().size(), 1u);
        EXPECT_EQ(printed().back().rows, c.rows);
        EXPECT_EQ(printed().back().doc.layoutName, "rpdgqty");
        // A blank kind is handed to the layout as the word 全部, unlike the goods stock report,
        // which passes blanks.
        EXPECT_EQ(variable("cK"), c.kind[0] ? QString::fromUtf8(c.kind) : QStringLiteral("全部"));
        EXPECT_EQ(w->session().aliases(), QStringList{"stock"});  // the report table is erased
        w->close();
    }
}

// One window prints three times, and the order of the clicks matters: the boxes keep their state
// between prints, and 不印小計 has to be ticked before the weight box is, or its clearing would go
// untested.
TEST_F(StockBed, StockByWarehouseLayoutsAndTheirTexts) {
    PdgqtyWindow* w = openReport<PdgqtyWindow>("pdgqty", 7, 37);
    ASSERT_TRUE(w);
    type(w->endDate()->text1(), QDate(2024, 6, 30));
    w->goodsRange()->xendno()->setText("X999");
    MsgboxAnswerer answers;

    print(w->panel());
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(printed().back().doc.layoutName, "rpdgqty");
    EXPECT_EQ(variable("dEnddate"), "2024-06-30");
    expectPrinted("rpdgqty");

    test::clickButton(w->noSubtotal());
    print(w->panel());
    EXPECT_EQ(printed().back().doc.layoutName, "rpdgqty2");
    expectPrinted("rpdgqty2");

    // Weight clears and disables "不印小計"; clearing it enables it again.
    test::clickButton(w->weight());
    EXPECT_FALSE(w->noSubtotal()->isChecked());
    EXPECT_FALSE(w->noSubtotal()->isEnabled());
    // Large units give the weight layout figures that differ from the base ones, such as 9 for a 箱
    // of B001 (1.5 x 6).
    choose(w->unit(), 1);
    choose(w->printMode(), 1);
    print(w->panel());
    EXPECT_EQ(printed().back().doc.layoutName, "rpdgqtyw");
    expectPrinted("rpdgqtyw");
    test::clickButton(w->weight());
    EXPECT_TRUE(w->noSubtotal()->isEnabled());
    EXPECT_EQ(warnings(answers), QStringList());
}

TEST_F(StockBed, StockByWarehouseWithoutRowsWarns) {
    PdgqtyWindow* w = openReport<PdgqtyWindow>("pdgqty", 7, 24);
    ASSERT_TRUE(w);
    chooseText(w->kind(), "包材");
    MsgboxAnswerer answers;
    print(w->panel());
    EXPECT_EQ(warnings(answers), QStringList{"W無此資料"});
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(w->session().aliases(), QStringList{"stock"});
}

// Every print window of the master data, its query failing: one "W" warning,
// nothing printed(), no work table left behind and the window still open.
TEST_F(StockBed, ADataFailureIsShownAndTheWindowStays) {
    // Only this test needs these windows. TearDown doesn't know them, so they are unregistered at
    // the end of the test.
    rt::registerWindow("pgoods", [](const rt::WindowArgs& a) -> QWidget* { return new md::PgoodsWindow(a); });
    rt::registerWindow("pctm", [](const rt::WindowArgs& a) -> QWidget* { return new md::CtmList(a); });
    rt::registerWindow("pctmcart", [](const rt::WindowArgs& a) -> QWidget* { return new md::CtmCard(a); });
    rt::registerWindow("psup", [](const rt::WindowArgs& a) -> QWidget* { return new md::SupList(a); });
    rt::registerWindow("plabelc", [](const rt::WindowArgs& a) -> QWidget* { return new md::Plabelc(a); });
    rt::registerWindow("plabelg", [](const rt::WindowArgs& a) -> QWidget* { return new md::Plabelg(a); });
    // The table must be one that the window's print reads, or the query would succeed and no
    // warning would come.
    const struct {
        const char* window;
        const char* table;  // taken away before printing
    } cases[] = {
        {"pgqty", "goods"}, {"pdgqty", "dgoods"}, {"pgio", "opitem"},   {"pgoods", "goods"},  {"pctm", "ctm"},
        {"pctmcart", "ctm"}, {"psup", "sup"},     {"plabelc", "ctm"}, {"plabelg", "goods"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        auto* w = openReport<md::PrintWindow>(c.window, 7, 24);
        ASSERT_TRUE(w);
        // The moves report refuses a blank code with a "W" message of its own, which would pass
        // for the data failure. With a code typed in, the print gets as far as its query.
        if (auto* gio = qobject_cast<PgioWindow*>(w)) type(gio->goods()->text1(), "A001");
        // Taken after the typing and before the print, so that tables the window already holds
        // open aren't mistaken for leftovers.
        const QStringList aliases = w->session().aliases();
        const QString table = QString::fromLatin1(c.table);
        // Renamed only once the window is open, so that opening still finds its data and the print
        // is what fails.
        exec(QStringLiteral("ALTER TABLE st.%1 RENAME TO %1_gone").arg(table));
        MsgboxAnswerer answers;
        print(w->panel());
        // Renamed back before the first check, since an ASSERT leaves the test at once and later
        // cases use the same tables, as three of them do with goods.
        exec(QStringLiteral("ALTER TABLE st.%1_gone RENAME TO %1").arg(table));
        // An ASSERT, because first() below needs a list that isn't empty.
        ASSERT_EQ(warnings(answers).size(), 1);
        EXPECT_TRUE(warnings(answers).first().startsWith(u'W'));
        EXPECT_TRUE(printed().empty());
        EXPECT_EQ(w->session().aliases(), aliases);
        EXPECT_TRUE(w->isVisible());
        w->close();
    }
    for (const char* n : {"pgoods", "pctm", "pctmcart", "psup", "plabelc", "plabelg"}) rt::unregisterWindow(n);
}

// ---- pgio ----

TEST_F(StockBed, GoodsMoves) {
    // The opening row sums the signed lines before the start and bears the date of the day before:
    // 1000 - 150 + 100 = 950 on 2024-05-31 for all warehouses, 1000 - 150 = 850 for W1. With a
    // start of June 30 it takes in June's lines as well and comes to 1220.
    struct Case {
        const char* what;
        const char* goodno;
        QDate from, to;
        const char* stno;
        // The goodno column carries the kind of move here, not a code, and remark the supplier or
        // customer name. Within June 5 the order is 銷退, 進退, 進貨, 銷貨.
        QStringList rows;  // tradedate|goodno|tradeno|stno|remark|tradeqty
        // Null where a print is expected; otherwise the one message that must appear in its place.
        const char* warning;
    } cases[] = {
        {"every warehouse", "A001", QDate(2024, 6, 1), QDate(2024, 6, 30), "",
         {"2024-05-31|上期庫存||||950", "2024-06-03|進貨|I0003|W1|永信五金股份有限公司|500",
          "2024-06-05|銷退|R0001|W1|大同貿易有限公司|20", "2024-06-05|進退|B0001|W1|永信五金股份有限公司|-30",
          "2024-06-05|進貨|I0004|W2|永信五金股份有限公司|60", "2024-06-05|銷貨|O0002|W1|大同貿易有限公司|-200",
          "2024-06-10|銷貨|O0003|W2|大同貿易有限公司|-80"},
         nullptr},
        {"one warehouse: its own opening stock", "A001", QDate(2024, 6, 1), QDate(2024, 6, 30), "W1",
         {"2024-05-31|上期庫存||W1||850", "2024-06-03|進貨|I0003|W1|永信五金股份有限公司|500",
          "2024-06-05|銷退|R0001|W1|大同貿易有限公司|20", "2024-06-05|進退|B0001|W1|永信五金股份有限公司|-30",
          "2024-06-05|銷貨|O0002|W1|大同貿易有限公司|-200"},
         nullptr},
        {"end before start: the opening row alone", "A001", QDate(2024, 6, 30), QDate(2024, 6, 1), "",
         {"2024-06-29|上期庫存||||1220"}, nullptr},
        {"a warehouse without lines", "A001", QDate(2024, 6, 1), QDate(2024, 6, 30), "W3", {}, "W無此資料"},
        {"nothing before the period: no opening row", "A001", QDate(2024, 5, 1), QDate(2024, 5, 21), "",
         {"2024-05-20|進貨|I0001|W1|永信五金股份有限公司|1000"}, nullptr},
        {"before every line", "A001", QDate(2024, 1, 1), QDate(2024, 1, 31), "", {}, "W無此資料"},
        {"blank code", "", QDate(2024, 6, 1), QDate(2024, 6, 30), "", {}, "W貨品代號未輸入!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PgioWindow* w = openReport<PgioWindow>("pgio", 7, 25);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), "貨品進出狀況列印");
        // Compared with the date the window itself started with, since the program date has been
        // set back to the fixed one by now.
        EXPECT_EQ(w->period()->xbeginno()->value().toDate(), today);
        EXPECT_EQ(w->period()->xendno()->value().toDate(), today);
        type(w->goods()->text1(), c.goodno);
        type(w->period()->xbeginno(), c.from);
        type(w->period()->xendno(), c.to);
        chooseText(w->stock(), QString::fromLatin1(c.stno));
        capture->columns = {"tradedate", "goodno", "tradeno", "stno", "remark", "tradeqty"};
        printed().clear();
        MsgboxAnswerer answers;
        print(w->panel());
        if (c.warning) {
            EXPECT_EQ(warnings(answers), QStringList{c.warning});
            EXPECT_TRUE(printed().empty());
        } else {
            EXPECT_EQ(warnings(answers), QStringList());
            ASSERT_EQ(printed().size(), 1u);
            EXPECT_EQ(printed().back().rows, c.rows);
            // Padded to twenty columns, two for each Chinese character: 10 + 3 for the name and 7
            // blanks. The field on the window keeps the unpadded name.
            EXPECT_EQ(variable("lcGoodname"), "不銹鋼螺絲 M6       ");
            EXPECT_EQ(variable("lcStockno"), QString::fromLatin1(c.stno).leftJustified(10, u' '));
            EXPECT_EQ(w->goodsName()->value().toString(), "不銹鋼螺絲 M6");
        }
        // Checked for refused prints too: whichever way the print ends, this window must leave no
        // table open.
        EXPECT_TRUE(w->session().aliases().isEmpty()) << w->session().aliases().join(u',').toStdString();
        w->close();
    }
}

// A code that isn't on file is refused by the field when it is typed, before any print. The same
// window must then accept a good code and print as usual.
TEST_F(StockBed, GoodsMovesRefuseACodeNotOnFileAndPrintTheirLayout) {
    PgioWindow* w = openReport<PgioWindow>("pgio", 7, 38);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->stock()->count(), 3);
    EXPECT_TRUE(w->stock()->itemText(1).contains("高雄倉"));
    {
        // Has its own block so that the refusal message stays with this answerer, which is gone
        // before the next one is made for the print.
        MsgboxAnswerer answers;
        type(w->goods()->text1(), "Z999");
        EXPECT_FALSE(w->goods()->text1()->valid());
        EXPECT_TRUE(answers.texts().join(u' ').contains("此資料不在檔內"));
    }
    // Replaces the refused code. The period is that of the first GoodsMoves case, with no
    // warehouse chosen, so the expected file should show the same seven rows.
    type(w->goods()->text1(), "A001");
    type(w->period()->xbeginno(), QDate(2024, 6, 1));
    type(w->period()->xendno(), QDate(2024, 6, 30));
    MsgboxAnswerer answers;
    print(w->panel());
    ASSERT_EQ(printed().size(), 1u);
    expectPrinted("rpgio");
}

}  // namespace
}  // namespace zq
