// The goods list print driven as a user drives it: the goods it hands to
// each of its seven layouts, and each layout's printed text.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTest>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/recordbed.h"
#include "masterdata/goodsprint.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printcapture.h"
#include "printing/printentry.h"
#include "gridtyping.h"

namespace zq {
namespace {

using md::PgoodsWindow;

// Position carries meaning: report type n uses button n - 1, entry n - 1 here and entry n - 1 of
// the titles in the layout test, so the three orders must agree. The same strings name the JSON
// files under rpt, the PDFs and the expected text.
const char* const kLayouts[] = {"rpgoods", "rpgood1", "rpgood2", "rpgood3", "rpgood4", "rpgood5", "rpgood6"};

// Seeds three goods and swaps the printer for a recorder, so a test can click through the window
// and then inspect what would have been printed. Print services, outputs and the window
// registration live outside the fixture, hence the saved copies.
class GoodsPrintBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        printing::installDefaultLayouts(dir.filePath("rpt"));
        for (const char* name : kLayouts)
            ASSERT_TRUE(QFile::exists(dir.filePath(QStringLiteral("rpt/%1.json").arg(name)))) << name;
        // Copied before install() runs, so that TearDown puts back the services as they stood
        // before this fixture.
        savedServices = fw::printServices();
        printing::install();
        saved = printing::outputs();
        // Each job adds one entry to docs and one to printedCodes, the latter being its goods
        // codes joined by commas in row order, such as "A001,B001,B002". The lambda captures this,
        // so it must not stay installed after the fixture is gone.
        printing::outputs().printer = [this](const printing::ReportJob& job, const report::Document& d,
                                             report::PageRange, QWidget*) {
            docs.push_back(d);
            QStringList codes;
            for (const QVariantMap& r : test::printedRows(job)) codes << r.value("goodno").toString();
            printedCodes << codes.join(u',');
        };
        rt::registerWindow("pgoods", [](const rt::WindowArgs& a) -> QWidget* { return new PgoodsWindow(a); });
        test::setSetting(u'1', 241, "0");
        test::setSetting(u'1', 242, "2");
        test::setSetting(u'1', 243, "2");
        test::setSetting(u'1', 244, "0");
        // Title and date are pinned because the expected text files need the same output on every
        // run.
        rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
        rt::state()._xtoday = QDate(2024, 6, 15);
        // No goods row below uses 包材; it is there so that a kind can be chosen that yields nothing
        // to print.
        for (const char* k : {"電器", "五金", "包材"})
            rt::database().exec("INSERT INTO st.kind (kindno) VALUES (?)", {QString::fromUtf8(k)});
        // Values bind by position: each add() list needs 29 entries in this column order.
        const char* insert =
            "INSERT INTO st.goods (goodno, goodname, spec, unit, unitf, kindno, supno, listprice, listprice1, "
            "listprice2, listprice3, listprice4, listprice5, cost, scost, lastcost, quantity, packing, pquan1, punit1, "
            "pquan2, punit2, nw, gw, meas, model, size1, desc1, stopmark) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        auto add = [&](QVariantList v) { rt::database().exec(insert, v); };
        // B001 goes in ahead of A001 so that stored order differs from code order. It is also the
        // one row with stopmark 1, and the tests still expect it in print.
        add({"B001", "LED 檯燈", "USB 充電式", "台", "SET", "電器", "S01", "690", "650", "620", "600", "580", "560",
             "420", "415.5", "430", "35", "彩盒裝", "6", "箱", "0", "", "1.2", "1.5", "0.02", "TL-01", "30x15",
             "LED DESK LAMP, USB RECHARGEABLE", 1});
        // The only 五金 item, and the only one with a second packing quantity and unit.
        add({"A001", "不銹鋼螺絲 M6", "M6x20", "PCS", "PCS", "五金", "S02", "4", "3.8", "3.6", "3.5", "3.4", "3.3",
             "2.5", "2.45", "2.6", "1200", "100入袋裝", "100", "BOX", "10", "PK", "0.01", "0.012", "0", "", "M6",
             "STAINLESS STEEL SCREW M6X20", 0});
        add({"B002", "藍牙喇叭", "防水型", "台", "PC", "電器", "S01", "1290", "1250", "1200", "1180", "1150", "1100",
             "890", "880", "900", "20", "彩盒裝", "4", "箱", "0", "", "0.6", "0.8", "0.01", "BS-2", "10x10",
             "BLUETOOTH SPEAKER, WATERPROOF", 0});
    }
    void TearDown() override {
        printing::outputs() = saved;
        fw::printServices() = savedServices;
        printing::setPreviewerHook({});
        rt::unregisterWindow("pgoods");
        RecordBed::TearDown();
    }
    // The cast relies on SetUp having registered "pgoods" with a factory that makes this type.
    // EXPECT_TRUE does not stop the test, so callers assert on the result before using it.
    PgoodsWindow* openPgoods() {
        window = static_cast<PgoodsWindow*>(rt::openWindow("pgoods"));
        EXPECT_TRUE(window);
        return window;
    }
    // The tests read docs and printedCodes straight after this returns, so printing has to finish
    // within the click.
    static void print(PgoodsWindow* w) { test::clickButton(w->panel()->button("prtbtn")); }

    printing::Outputs saved;
    fw::PrintServices savedServices;
    PgoodsWindow* window = nullptr;
    std::vector<report::Document> docs;
    QStringList printedCodes;
};

TEST_F(GoodsPrintBed, EachReportTypeHasItsLayoutAndTitle) {
    const char* const titles[] = {"貨品基本資料表", "貨品規格表", "貨品包裝表",    "貨品圖片表",
                                  "貨品單價表",     "貨品成本表", "貨品成本圖片表"};
    PgoodsWindow* w = openPgoods();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "貨品基本資料列印");
    EXPECT_EQ(w->reportType()->value(), 1);
    // The range opens already filled with the lowest and highest codes on file.
    EXPECT_EQ(w->goodsRange()->xbeginno()->text().trimmed(), "A001");
    EXPECT_EQ(w->goodsRange()->xendno()->text().trimmed(), "B002");
    MsgboxAnswerer answers;
    for (int type = 1; type <= 7; ++type) {
        SCOPED_TRACE(kLayouts[type - 1]);
        test::clickButton(w->reportType()->buttons().at(type - 1));
        print(w);
        // After the third click there must be three documents; a skipped or doubled print would
        // leave docs.back() belonging to the wrong type.
        ASSERT_EQ(int(docs.size()), type);
        const report::Document& d = docs.back();
        EXPECT_EQ(d.layoutName, kLayouts[type - 1]);
        EXPECT_EQ(d.variables.value("cPtype").toString(), QString::fromUtf8(titles[type - 1]));
        EXPECT_EQ(d.variables.value("cPridec").toString(), "2");
        EXPECT_EQ(d.variables.value("cOtotdec").toString(), "2");
        EXPECT_EQ(d.variables.value("nFuntot").toList().size(), 8);
        EXPECT_EQ(printedCodes.back(), "A001,B001,B002");  // code order, not stored order
        const QString pdf = dir.filePath(QStringLiteral("%1.pdf").arg(kLayouts[type - 1]));
        report::writePdf(d, pdf);
        test::expectGolden(test::testDirOf(__FILE__) + "/expected", kLayouts[type - 1], test::pdfText(pdf));
    }
    // Passes with no messages at all; any that did appear during the seven prints must be of kind
    // C.
    for (const MsgboxRecord& r : answers.messages()) EXPECT_EQ(r.kind, u'C') << r.text.toStdString();
    // The report table is erased after each print.
    EXPECT_TRUE(w->session().aliases().isEmpty());
}

TEST_F(GoodsPrintBed, RangeAndKindChooseTheGoods) {
    // Both range ends are inclusive: B002 to B002 still prints B002. An empty kind filters
    // nothing, while 電器 drops A001 from the full range.
    struct Case {
        const char* what;
        const char* from;
        const char* to;
        const char* kind;
        const char* codes;  // nullptr: "W無此資料"
    } cases[] = {
        {"every kind", "A001", "B002", "", "A001,B001,B002"},
        {"one kind", "A001", "B002", "電器", "B001,B002"},
        {"a kind no goods item has", "A001", "B002", "包材", nullptr},
        {"part of the range", "B001", "B002", "", "B001,B002"},
        {"one code", "B002", "B002", "", "B002"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PgoodsWindow* w = openPgoods();
        ASSERT_TRUE(w);
        for (auto [field, code] : {std::pair{w->goodsRange()->xbeginno(), c.from}, {w->goodsRange()->xendno(), c.to}}) {
            test::fillField(field, QString::fromLatin1(code));
            EXPECT_TRUE(field->valid());
        }
        test::chooseItem(w->kind(), QString::fromUtf8(c.kind));
        // The list grows with every print, so codes from the previous case must go before this one
        // is compared.
        printedCodes.clear();
        MsgboxAnswerer answers;
        print(w);
        if (c.codes) {
            // Comparing the whole list also checks that exactly one job was printed.
            EXPECT_EQ(printedCodes, QStringList{c.codes});
        } else {
            EXPECT_TRUE(printedCodes.isEmpty());
            EXPECT_EQ(answers.texts(), QStringList{"無此資料"});
        }
        w->close();
        // Deferred deletes wait for an event loop, which is not running here, so they are
        // delivered by hand before the next case opens its own window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(GoodsPrintBed, FuntotLivesWhileTheWindowIsOpen) {
    // Emptied first, so the eight entries seen below must come from opening the window.
    rt::state().nFuntot.clear();
    PgoodsWindow* w = openPgoods();
    ASSERT_TRUE(w);
    EXPECT_EQ(rt::state().nFuntot.size(), 8);
    w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(rt::state().nFuntot.isEmpty());
}

TEST_F(GoodsPrintBed, CodeNotOnFileIsRefused) {
    PgoodsWindow* w = openPgoods();
    ASSERT_TRUE(w);
    // Must exist before the field is filled, since the refusal message appears while the code is
    // being entered.
    MsgboxAnswerer answers;
    fw::Bgetkey* f = w->goodsRange()->xbeginno();
    test::fillField(f, QStringLiteral("Z999"));
    EXPECT_FALSE(f->valid());
    EXPECT_TRUE(answers.texts().join(u' ').contains("此資料不在檔內"));
}

}  // namespace
}  // namespace zq
