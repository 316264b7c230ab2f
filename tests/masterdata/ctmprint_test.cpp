// The customer list and card prints and the supplier list print, driven as a
// user drives them over a built ST database with the shipped layouts.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QRadioButton>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/ctmprint.h"
#include "masterdata/supprint.h"
#include "mdbed.h"
#include "dbtest.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::choose;
using test::fillField;

// What one print handed to the printer or the preview.
struct Printed {
    // The number handed to the hook in SetUp along with the job; a press of prvbtn is expected to
    // give 2.
    int kind = 0;
    report::Document doc;
    QStringList codes;  // the report rows' codes, in order
};

// A press in one of the three print windows ends in capture() instead of at a printer, and the
// tests read what arrived from `printed`. The entries pile up until a test clears them, so a test
// that presses twice finds the prints in press order.
class PrintBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A layout folder left empty stops the set-up here, because the golden comparisons need
        // the shipped layouts under rpt.
        ASSERT_GT(test::copyShippedLayouts(dir.filePath("rpt")), 0);
        // What catchPrints returns is kept and put back in TearDown. The callback holds `this`, so
        // it must not stay installed once the fixture is gone.
        saved = test::catchPrints([this](int kind, const printing::ReportJob& job, const report::Document& d,
                                         QWidget*) { capture(kind, job, d); });
        rt::registerWindow("pctm", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::CtmList(a)); });
        rt::registerWindow("pctmcart", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::CtmCard(a)); });
        rt::registerWindow("psup", [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new md::SupList(a)); });
        rt::State& s = rt::state();
        // A fixed company name and a fixed date keep the text a layout prints from them the same
        // on each run, as the comparison with stored golden text requires.
        s._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        s._xtoday = QDate(2024, 6, 15);
    }
    void TearDown() override {
        // The outputs go back before anything else is taken down, so no later print can reach
        // capture() of a finished test.
        printing::outputs() = saved;
        for (const char* n : {"pctm", "pctmcart", "psup"}) rt::unregisterWindow(n);
        RecordBed::TearDown();
    }
    // Called once per print. A print without rows still adds an entry with empty codes, which is
    // how the tests tell "printed nothing" from "did not print".
    void capture(int kind, const printing::ReportJob& job, const report::Document& d) {
        Printed p;
        p.kind = kind;
        p.doc = d;
        // Customer and supplier jobs share this path, so the row itself decides which code is
        // read: ctmno where the row has that field, supno otherwise.
        for (const QVariantMap& r : test::printedRows(job))
            p.codes << r.value(r.contains("ctmno") ? "ctmno" : "supno").toString();
        printed.push_back(p);
    }
    template <class W>
    W* openPrint(const char* name, int column = 0, int row = 0) {
        // The registered makers wrap the form with fw::asModal, so the form is looked up as a
        // child of the window that openWindow returns. Without a window or a form the result is
        // null with a recorded failure, and the callers must check it before they go on.
        QWidget* top = rt::openWindow(name, column, row);
        EXPECT_TRUE(top);
        W* w = top ? top->findChild<W*>() : nullptr;
        EXPECT_TRUE(w);
        return w;
    }
    static void press(md::MasterPrint* w, const char* button) {
        QAbstractButton* b = w->panel()->button(QString::fromLatin1(button));
        // The assertion leaves only this helper when it fails. The test itself runs on, and its
        // later check of the number of prints fails as well.
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << button;
        test::clickButton(b);
    }
    // Both ends are written each time, so a blank `to` really empties the field instead of leaving
    // the code of an earlier case.
    static void setRange(md::MasterPrint* w, const QString& from, const QString& to) {
        fillField(w->range()->xbeginno(), from);
        fillField(w->range()->xendno(), to);
    }
    // The document goes to a PDF in the temporary folder, and the text read back from it is
    // compared with the golden file of the same name in the "expected" folder next to this source.
    // Text is compared, not the bytes of the PDF.
    void expectPdf(const Printed& p, const QString& name) {
        const QString pdf = dir.filePath(name + ".pdf");
        report::writePdf(p.doc, pdf);
        test::expectGolden(test::testDirOf(__FILE__) + "/expected", name, test::pdfText(pdf));
    }
    // The values belong to the columns by position, so a new column has to be added at the same
    // place in each seed row.
    void addCustomer(const QStringList& values) {
        static const QStringList cols = {"ctmno",   "ctmname", "shortname", "ectmname", "tel1",  "fax1",    "attention",
                                         "areano",  "salesno", "addressc",  "email",    "datadate", "abbrname"};
        QStringList marks;
        for (int i = 0; i < cols.size(); ++i) marks << "?";
        QVariantList v;
        // value(i) gives an empty string past the end of the list, so a shorter list leaves the
        // last columns blank.
        for (int i = 0; i < cols.size(); ++i) v << values.value(i);
        rt::database().exec(QStringLiteral("INSERT INTO st.ctm (%1) VALUES (%2)").arg(cols.join(','), marks.join(',')), v);
    }
    // Stored in the order C003, C001, C002.
    void seedCustomers() {
        // The areas are chosen to overlap in part: 台北 and 新北市 both hold 北, while 台中市 holds 中市 but
        // not at its start. C003 and C002 share the salesman S01.
        addCustomer({"C003", "丙興實業有限公司", "丙興", "BING XING INDUSTRIAL CO., LTD.", "02-2711-3003", "02-2711-3004",
                     "陳小姐", "台北", "S01", "台北市大安區仁愛路四段3號", "sales@bingxing.com.tw", "2024-03-01", "BINGXING"});
        addCustomer({"C001", "甲盛貿易股份有限公司", "甲盛", "JIA SHENG TRADING CORP.", "02-2222-1001", "02-2222-1002",
                     "林經理", "新北市", "S02", "新北市板橋區文化路一段1號", "", "2023-11-20", "JIASHENG"});
        addCustomer({"C002", "乙豐企業社", "乙豐", "YI FENG ENTERPRISE", "04-2333-2002", "", "王先生", "台中市",
                     "S01", "台中市西屯區台灣大道三段2號", "yifeng@example.com", "2024-01-05", "YIFENG"});
        rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S01', '張業務'), ('S02', '李業務')");
    }
    // Unlike addCustomer, this reads twelve entries by index, so a shorter list is out of range.
    // The last two, paytype and payday, are given as text and stored as integers.
    void addSupplier(const QStringList& v) {
        rt::database().exec(
            "INSERT INTO st.sup (supno, supname, shortname, idno, tel1, fax1, attention, addressc, email, areano, "
            "paytype, payday) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
            {v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10].toInt(), v[11].toInt()});
    }
    void seedSuppliers() {
        // Stored as S002, S001, S003, so a list in code order cannot come out right by accident. 中
        // occurs in the addresses of S002 (中壢, 中正路) and S003 (中山路) but not in that of S001.
        addSupplier({"S002", "乙聯五金行", "乙聯", "23456789", "03-355-2002", "03-355-2003", "周先生",
                     "桃園市中壢區中正路200號", "", "320", "2", "60"});
        addSupplier({"S001", "甲申塑膠工業股份有限公司", "甲申", "12345678", "02-2999-1001", "02-2999-1002", "吳小姐",
                     "新北市三重區重新路100號", "buy@jiashen.com.tw", "241", "1", "0"});
        addSupplier({"S003", "丙林包裝材料行", "丙林", "34567890", "07-811-3003", "", "鄭先生",
                     "高雄市前鎮區中山路300號", "binglin@example.com", "806", "2", "30"});
    }

    printing::Outputs saved;
    // One entry per captured print, in the order of the presses.
    std::vector<Printed> printed;
};

// All cases run through one open window, which also shows that a print leaves the window ready for
// the next one.
TEST_F(PrintBed, CustomerListSelectsByRangeAreaAndSalesText) {
    seedCustomers();
    auto* w = openPrint<md::CtmList>("pctm", 6, 8);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客戶基本資料列印");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    // The range starts at the first and the last stored code.
    EXPECT_EQ(w->range()->xbeginno()->text(), "C001");
    EXPECT_EQ(w->range()->xendno()->text(), "C003");
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* area;
        const char* sales;
        QStringList codes;
    } cases[] = {
        {"everything, in code order", "C001", "C003", "", "", {"C001", "C002", "C003"}},
        {"one customer", "C002", "C002", "", "", {"C002"}},
        {"end code blank", "C001", "", "", "", {}},
        {"area held anywhere", "C001", "C003", "北", "", {"C001", "C003"}},
        {"area not at the start", "C001", "C003", "中市", "", {"C002"}},
        {"sales text held anywhere", "C001", "C003", "", "01", {"C002", "C003"}},
        {"letter case counts", "C001", "C003", "", "s01", {}},
        {"area and sales together", "C001", "C003", "北", "S01", {"C003"}},
        {"a quote is plain text", "C001", "C003", "' OR '1'='1", "", {}},
    };
    // The filters stay in the window from case to case, so each round writes all four of them and
    // empties `printed` before it presses.
    for (const auto& c : cases) {
        printed.clear();
        setRange(w, c.from, c.to);
        fillField(w->area()->text1(), QString::fromUtf8(c.area));
        fillField(w->salesman()->text1(), QString::fromUtf8(c.sales));
        press(w, "prtbtn");
        // With the end code blank no code lies in the range, yet one print with zero rows is
        // expected. The card print below refuses the same input.
        ASSERT_EQ(printed.size(), 1u) << c.what << ": an empty selection still prints";
        EXPECT_EQ(printed[0].codes, c.codes) << c.what;
        // Names that begin with an underscore are the work cursors of a print. One left open would
        // stay in the window's session and show up here after the press.
        for (const QString& a : w->session().aliases())
            EXPECT_FALSE(a.startsWith('_')) << c.what << ": work cursor " << a.toStdString() << " left open";
    }
}

TEST_F(PrintBed, CustomerListLayouts) {
    seedCustomers();
    auto* w = openPrint<md::CtmList>("pctm", 6, 8);
    ASSERT_TRUE(w);
    press(w, "prvbtn");  // 簡表
    // The first preview ran with the format the window opened with. Choice 2 switches from rpctm
    // to rpctm1 for the second.
    choose(w->format(), 2);
    press(w, "prvbtn");  // 全部
    ASSERT_EQ(printed.size(), 2u);
    EXPECT_EQ(printed[0].kind, 2);
    EXPECT_EQ(printed[0].doc.layoutName, "rpctm");
    EXPECT_EQ(printed[1].doc.layoutName, "rpctm1");
    expectPdf(printed[0], "rpctm");
    expectPdf(printed[1], "rpctm1");
}

TEST_F(PrintBed, CustomerCardFollowsStoredOrderAndRefusesAnEmptyRange) {
    seedCustomers();
    auto* w = openPrint<md::CtmCard>("pctmcart");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客戶卡資料列印");
    // Stands ready before the first press, because a message box is answered while the press is
    // still running.
    MsgboxAnswerer answers;
    // The range is left as the window opened it. The expected order C003, C001, C002 is that of
    // the inserts, whereas the customer list sorts by code.
    press(w, "prtbtn");
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].codes, (QStringList{"C003", "C001", "C002"}));
    expectPdf(printed[0], "rpctmcart");

    printed.clear();
    answers.clear();
    // A blank end code selects nothing, and the card window answers with a message and no print at
    // all.
    setRange(w, "C001", "");
    press(w, "prtbtn");
    EXPECT_TRUE(printed.empty());
    EXPECT_EQ(answers.texts(), QStringList{"無此查詢資料"});
}

TEST_F(PrintBed, SupplierListByRangeAndAddress) {
    seedSuppliers();
    auto* w = openPrint<md::SupList>("psup");
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "廠商基本資料列印");
    EXPECT_EQ(w->range()->xbeginno()->text(), "S001");
    EXPECT_EQ(w->range()->xendno()->text(), "S003");
    // Opened without menu numbers: every panel button is there.
    for (const char* b : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn", "exitbtn"})
        EXPECT_FALSE(w->panel()->button(b)->isHidden()) << b;
    const struct {
        const char* what;
        const char* from;
        const char* to;
        const char* address;
        QStringList codes;
    } cases[] = {
        {"every supplier in code order", "S001", "S003", "", {"S001", "S002", "S003"}},
        {"address held anywhere", "S001", "S003", "中", {"S002", "S003"}},
        {"address and range", "S003", "S003", "中", {"S003"}},
        {"no address matches", "S001", "S003", "台南", {}},
    };
    // Range and address narrow together: 中 alone finds S002 and S003, and the range S003 to S003
    // leaves only S003.
    for (const auto& c : cases) {
        printed.clear();
        setRange(w, c.from, c.to);
        fillField(w->address()->text1(), QString::fromUtf8(c.address));
        press(w, "prtbtn");
        ASSERT_EQ(printed.size(), 1u) << c.what;
        EXPECT_EQ(printed[0].codes, c.codes) << c.what;
    }
    // The last case left 台南 in the field, which matches no address. Without this line the three
    // layouts below would be printed without rows.
    fillField(w->address()->text1(), QString());
    printed.clear();
    // Option n is previewed as print n, so printed[i] lines up with names[i].
    for (int option = 1; option <= 3; ++option) {
        choose(w->option(), option);
        press(w, "prvbtn");
    }
    ASSERT_EQ(printed.size(), 3u);
    const char* names[] = {"rpsup", "rpsup1", "rpsup2"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(printed[i].doc.layoutName, names[i]);
        expectPdf(printed[i], names[i]);
    }
}


// ---- The report rows on both engines ----

class RangeRowsTest : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        // A skip or a fatal failure in the base set-up returns only from the base method. Without
        // this check the lines below would use a database that may not be there.
        if (IsSkipped() || HasFatalFailure()) return;
        m_db->createTable(schema::registry().tableDef("st", "ctm"));
        // Stored in this order.
        for (const auto& [no, area] : {std::pair{"B1", "台北市"}, {"a1", "台北"}, {"A2", "新北市"}, {"A1", "Taipei"}})
            insert("st.ctm", {"ctmno", "areano", "salesno"}, {no, area, QString("S") + no});
    }
    // Returns the codes in the order the cursor gives them, so one comparison checks both
    // selection and order. A SchemaError from rangeCursor passes through to the caller.
    QStringList codes(const md::RangeQuery& q) {
        QStringList out;
        auto c = md::rangeCursor(*m_db, q, "rows");
        for (c->top(); c->hasRow(); c->skip()) out << c->text("ctmno");
        return out;
    }
};

TEST_P(RangeRowsTest, RangeInBig5OrderNarrowedByContainedTexts) {
    // Short cases give only the range. By default there are no contained or equal texts and the
    // rows come in code order.
    auto q = [](const char* from, const char* to, QList<QPair<QString, QString>> contains = {}, bool codeOrder = true,
                QList<QPair<QString, QString>> equals = {}) {
        md::RangeQuery r;
        r.table = "ctm";
        r.key = "ctmno";
        r.from = from;
        r.to = to;
        r.contains = contains;
        r.equals = equals;
        r.codeOrder = codeOrder;
        return r;
    };
    const struct {
        const char* what;
        md::RangeQuery query;
        QStringList codes;
    } cases[] = {
        {"capitals before small letters", q("A1", "B1"), {"A1", "A2", "B1"}},
        {"the whole range", q("A1", "a1"), {"A1", "A2", "B1", "a1"}},
        {"stored order", q("A1", "a1", {}, false), {"B1", "a1", "A2", "A1"}},
        {"blank end", q("A1", ""), {}},
        {"contained anywhere", q("A1", "a1", {{"areano", "北"}}), {"A2", "B1", "a1"}},
        {"letter case counts", q("A1", "a1", {{"areano", "taipei"}}), {}},
        {"blank text narrows nothing", q("A1", "a1", {{"areano", ""}}), {"A1", "A2", "B1", "a1"}},
        {"two texts", q("A1", "a1", {{"areano", "北"}, {"salesno", "1"}}), {"B1", "a1"}},
        {"a quote is plain text", q("A1", "a1", {{"areano", "' OR ''='"}}), {}},
        {"equal value, whole", q("A1", "a1", {}, true, {{"areano", "台北"}}), {"a1"}},
        {"blank value narrows nothing", q("A1", "a1", {}, true, {{"areano", ""}}), {"A1", "A2", "B1", "a1"}},
        {"equal value and contained text", q("A1", "a1", {{"salesno", "A"}}, true, {{"areano", "新北市"}}), {"A2"}},
    };
    // Two cases traced: 北 in areano leaves A2, B1 and a1, and 1 in salesno then drops A2, whose
    // salesno is SA2. As an equal value 台北 finds only a1, since the area of B1 is 台北市.
    for (const auto& c : cases) EXPECT_EQ(codes(c.query), c.codes) << c.what;

    // A quote inside a value is searched for as text and finds nothing, but a field name that the
    // table does not have must throw. The same is checked for names in `equals` and in `columns`.
    md::RangeQuery bad = q("A1", "a1", {{"areano; DROP TABLE ctm", "x"}});
    EXPECT_THROW(codes(bad), db::SchemaError);
    bad = q("A1", "a1", {}, true, {{"areano = areano OR 1", "x"}});
    EXPECT_THROW(codes(bad), db::SchemaError);
    // Starts again from a good query, so the unknown column is the only thing left to refuse.
    bad = q("A1", "a1");
    bad.columns = QStringList{"ctmno", "nosuchfield"};
    EXPECT_THROW(codes(bad), db::SchemaError);
}

ZQ_ENGINES(RangeRowsTest);

}  // namespace
}  // namespace zq
