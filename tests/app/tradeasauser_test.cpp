// One export trade carried through the program's windows as a user does it:
// only clicks on visible buttons, fields and grid cells and keys typed into
// the widget that has the focus, the messages answered from the queue. The
// fixture writes only the settings and the company before the user starts;
// every other row comes from the windows. After each step the window and
// the stored rows are compared with figures worked out by hand.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "app/windowset.h"
#include "asauser.h"
#include "framework/recordbed.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settingsstore.h"
#include "runtime/state.h"
#include "widgettest.h"

namespace zq {
namespace {

// The figures of the trade, worked out by hand. Goods G01 comes in twice
// into warehouse W1: 100 at 10.00 (amount 1000, tax 5% added 50, total
// 1050) and 50 at 13.00 (650, tax 32.5 rounded 33, total 683); the moving
// average cost goes 0 -> 1000/100 = 10.00 -> (100 x 10 + 650)/150 = 11.00.
// The customer is quoted 100 G01 at 25.00, orders 120 (3000.00); the
// invoice ships 80 (2000.00), leaving 40; packed 10 a carton, cartons 1-8.
// The sales slip sells 40 G01 at 20.00 from W1: amount 800, tax 40, total
// 840, cost 40 x 11 = 440; stock 150 -> 110; the customer's used credit 840.
// A second slip of 200 is refused (110 on hand). Cash at sale takes 300
// (unpaid 540, open; used credit 840 - 300 = 540); a receipt write-off takes
// the 540 by cheque (unpaid 0, closed) and lowers the used credit by 540 to
// 0. A return of 10 G01
// at 20.00: amount 200, tax 10, total 210; stock back to 120, still open.
struct Figure {
    const char* step;
    const char* what;      // "shown:<field>" in the step's window, or an SQL query
    const char* expected;  // its value as text
};

const Figure kFigures[] = {
    // master data
    {"master", "SELECT supno || '|' || supname FROM st.sup", "S01|EAST SUPPLY CO."},
    {"master", "SELECT ctmno || '|' || ectmname || '|' || CAST(credit AS INTEGER) FROM st.ctm", "C01|ALPHA TRADING CO.|100000"},
    {"master", "SELECT stno || '|' || stname FROM st.stock", "W1|MAIN STORE"},
    {"master", "SELECT COUNT(*) FROM st.goods", "2"},
    {"master", "SELECT unit || '|' || packing || '|' || CAST(pquan AS INTEGER) FROM st.goods WHERE goodno = 'G01'",
     "PCS|CTN|10"},
    // the first receipt
    {"receipt1", "shown:amount", "1000"},
    {"receipt1", "shown:tax", "50"},
    {"receipt1", "shown:tamount", "1050"},
    {"receipt1", "SELECT CAST(amount AS INTEGER) || '|' || CAST(tax AS INTEGER) || '|' || CAST(tamount AS INTEGER) FROM st.inp",
     "1000|50|1050"},
    {"receipt1", "SELECT CAST(quantity AS INTEGER) || '|' || CAST(ROUND(cost * 100) AS INTEGER) FROM st.goods WHERE goodno = 'G01'",
     "100|1000"},
    {"receipt1", "SELECT stno || '|' || CAST(quantity AS INTEGER) FROM st.dgoods WHERE goodno = 'G01'", "W1|100"},
    // the second receipt
    {"receipt2", "shown:amount", "650"},
    {"receipt2", "shown:tax", "33"},
    {"receipt2", "shown:tamount", "683"},
    {"receipt2", "SELECT COUNT(*) FROM st.inp", "2"},
    {"receipt2", "SELECT CAST(quantity AS INTEGER) || '|' || CAST(ROUND(cost * 100) AS INTEGER) FROM st.goods WHERE goodno = 'G01'",
     "150|1100"},
    {"receipt2", "SELECT stno || '|' || CAST(quantity AS INTEGER) FROM st.dgoods WHERE goodno = 'G01'", "W1|150"},
    // the quotation: 100 at 25.00
    {"quotation", "SELECT goodno || '|' || CAST(tradeqty AS INTEGER) || '|' || CAST(ROUND(saleprice * 100) AS INTEGER) "
                  "FROM st.qitem WHERE quotno = 'Q01'", "G01|100|2500"},
    {"quotation", "SELECT ctmno FROM st.quot WHERE quotno = 'Q01'", "C01"},
    // the order copied from it, 120 ordered: 3000
    {"order", "SELECT goodno || '|' || CAST(tradeqty AS INTEGER) || '|' || CAST(ROUND(saleprice * 100) AS INTEGER) || '|' "
              "|| CAST(shipqty AS INTEGER) FROM st.sitem WHERE salcno = 'S01' AND goodno <> ''", "G01|120|2500|0"},
    {"order", "SELECT ctmno || '|' || CAST(amount AS INTEGER) FROM st.salc WHERE salcno = 'S01'", "C01|3000"},
    // the invoice of 85 of them: 2125; 35 left to ship
    {"invoice", "SELECT goodno || '|' || CAST(tradeqty AS INTEGER) || '|' || salcno FROM tr.iitem WHERE invono = 'I01' "
                "AND goodno <> ''", "G01|85|S01"},
    {"invoice", "SELECT ctmno || '|' || CAST(amount AS INTEGER) FROM tr.invoice WHERE invono = 'I01'", "C01|2125"},
    {"invoice", "SELECT CAST(shipqty AS INTEGER) || '|' || CAST(tradeqty - shipqty AS INTEGER) FROM st.sitem "
                "WHERE salcno = 'S01' AND goodno = 'G01'", "85|35"},
    // the packing list: 8 full cartons of 10 (0001-0008) and a remainder of 5
    {"packing", "SELECT goodno || '|' || ctnno || '|' || CAST(pkgs AS INTEGER) || '|' || CAST(tradeqty AS INTEGER) "
                "FROM tr.paitem WHERE invono = 'P01' AND goodno <> '' ORDER BY line_no", "G01|0001-0008|8|80\nG01||0|5"},
    {"packing", "SELECT pmark FROM tr.iitem WHERE invono = 'I01' AND goodno <> ''", "Y"},
    // the sales slip: 40 at 20.00 from W1
    {"slip", "shown:amount", "800"},
    {"slip", "shown:tax", "40"},
    {"slip", "shown:tamount", "840"},
    {"slip", "SELECT CAST(amount AS INTEGER) || '|' || CAST(tax AS INTEGER) || '|' || CAST(tamount AS INTEGER) || '|' || "
             "CAST(costamt AS INTEGER) || '|' || stno FROM st.outp", "800|40|840|440|W1"},
    {"slip", "SELECT goodno || '|' || CAST(tradeqty AS INTEGER) || '|' || CAST(ROUND(cost * 100) AS INTEGER) || '|' || "
             "CAST(taxamt AS INTEGER) FROM st.opitem", "G01|40|1100|40"},
    {"slip", "SELECT CAST(quantity AS INTEGER) || '|' || CAST(ROUND(cost * 100) AS INTEGER) FROM st.goods WHERE goodno = 'G01'",
     "110|1100"},
    {"slip", "SELECT stno || '|' || CAST(quantity AS INTEGER) FROM st.dgoods WHERE goodno = 'G01'", "W1|110"},
    {"slip", "SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'", "840"},
    // the second slip, refused: nothing more stored
    {"refused", "SELECT COUNT(*) FROM st.outp", "1"},
    {"refused", "SELECT CAST(quantity AS INTEGER) FROM st.goods WHERE goodno = 'G01'", "110"},
    // cash at sale of 300: 540 open, and so the credit used
    {"cash", "SELECT CAST(moneypay AS INTEGER) || '|' || CAST(unpay AS INTEGER) || '|' || clsmark FROM st.outp", "300|540|N"},
    {"cash", "SELECT CAST(totpay AS INTEGER) || '|' || CAST(cashpay AS INTEGER) || '|' || ctmno FROM st.stcashin", "300|300|C01"},
    {"cash", "SELECT CAST(tpay AS INTEGER) FROM st.stcashtra", "300"},
    {"cash", "SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'", "540"},
    // the write-off of the 540 by cheque: the slip closed, the credit used 540 - 540
    {"writeoff", "shown:totpay", "540"},
    {"writeoff", "SELECT CAST(moneypay AS INTEGER) || '|' || CAST(unpay AS INTEGER) || '|' || clsmark FROM st.outp", "840|0|Y"},
    {"writeoff", "SELECT CAST(totpay AS INTEGER) || '|' || CAST(checkpay AS INTEGER) || '|' || checkno FROM st.stcashin "
                 "WHERE checkpay <> 0", "540|540|CHK001"},
    {"writeoff", "SELECT CAST(amount AS INTEGER) || '|' || checkno || '|' || ctmno FROM ck.checkin", "540|CHK001|C01"},
    {"writeoff", "SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'", "0"},
    // the return of 10: 200, tax 10, 210; back in W1, open
    {"return", "shown:tamount", "210"},
    {"return", "SELECT CAST(amount AS INTEGER) || '|' || CAST(tax AS INTEGER) || '|' || CAST(tamount AS INTEGER) || '|' || "
               "CAST(paymark AS INTEGER) FROM st.outback", "200|10|210|1"},
    {"return", "SELECT CAST(quantity AS INTEGER) FROM st.goods WHERE goodno = 'G01'", "120"},
    {"return", "SELECT stno || '|' || CAST(quantity AS INTEGER) FROM st.dgoods WHERE goodno = 'G01'", "W1|120"},
    {"return", "SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'", "0"},
};

class TradeAsAUser : public test::OnEngines<>, public test::AsAUser {
public:
    using AsAUser::open;
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        QString error;
        for (const char* d : {"tr", "wk", "ck", "cr"})
            ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), d, {}, &error)) << error.toStdString();
        // Western years, whole quantities, prices in cents, whole amounts;
        // the purchase and sales modules on; a slip shows its costs, takes
        // the moving-average cost and checks the stock.
        test::setSettings(u'1', {{31, "1"}, {241, "0"}, {242, "2"}, {243, "2"}, {244, "0"}});
        test::setSettings(u'5', {{101, "1"}, {116, "1"}, {118, "1"}, {121, "1"}, {127, "1"}});
        rt::fillNumberPictures();
        rt::State& st = rt::state();
        st._xtoday = QDate(2026, 12, 1);
        st._xetitle = QStringLiteral("GREAT UNION TRADING CO., LTD.");
        printing::installDefaultLayouts(dir.filePath("rpt"));
        printing::install();
        m_outputs = printing::outputs();
        printing::outputs().printer = [this](const printing::ReportJob&, const report::Document& d, report::PageRange,
                                             QWidget*) { m_printed.push_back(d); };
        registerProgramWindows();
        m_main = std::make_unique<rt::MainWindow>(QStringLiteral("進出口貿易系統"));
        m_main->show();
        m_mainWindow = m_main.get();
        m_printFolder = dir.path();
    }
    void TearDown() override {
        closeWindows();
        m_main.reset();
        printing::outputs() = m_outputs;
        OnEngines::TearDown();
    }

    // ---- checks

    // Compares the figures of `step` with the window and the stored rows.
    void check(const char* step) {
        for (const Figure& f : kFigures) {
            if (QByteArray(f.step) != step) continue;
            const QString what = QString::fromUtf8(f.what);
            QString got;
            if (what.startsWith(u"shown:")) {
                QLineEdit* e = m_window ? box(m_window, what.mid(6)) : nullptr;
                got = e ? e->text().trimmed() : QStringLiteral("<no field>");
            } else {
                QStringList rows;
                for (const auto& r : rt::database().rows(what)) rows << r.value(0).toString();
                got = rows.join(u'\n');
            }
            EXPECT_EQ(got.toStdString(), f.expected) << step << ": " << f.what;
        }
    }
    // Saves the document, No to going on, checks the figures of `step`
    // and answers the text its print window `printWindow` prints.
    QString saveAndPrint(MsgboxAnswerer& answers, const char* step, const char* printWindow) {
        answers.queue(IdNo);
        press("savebtn");
        check(step);
        return printDocument(printWindow);
    }
    // ---- the steps

    void masterData(MsgboxAnswerer& answers) {
        enterMasterData(answers, {{"G01", "WIDGET", "10"}, {"G02", "GADGET", "5"}});
        check("master");
    }

    // A purchase receipt from S01 into W1 of `qty` G01 at `price`.
    void receipt(MsgboxAnswerer& answers, const char* step, const char* qty, const char* price) {
        ASSERT_TRUE(open("input", 7, 17));
        press("newbtn");
        type("supno", "S01");
        choose("stno", "W1");
        typeLine(0, {{"goodno", "G01"}, {"tradeqty", qty}, {"saleprice", price}});
        const QString text = saveAndPrint(answers, step, "pinput");
        EXPECT_TRUE(text.contains("G01")) << text.toStdString();
        closeWindow();
    }

    // The quotation Q01 of C01: 100 G01 at 25.00.
    void quotation(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("quot", 1, 1));
        press("newbtn");
        type("fgetkey1", "Q01");
        type("ctmno", "C01");
        page("ITEM");
        typeLine(0, {{"goodno", "G01"}, {"tradeqty", "100"}, {"saleprice", "25"}});
        const QString text = saveAndPrint(answers, "quotation", "pquot");
        EXPECT_TRUE(text.contains("G01") && text.contains("2,500.00")) << text.toStdString();
        closeWindow();
    }
    // The order S01 copied from Q01, the quantity changed to 120.
    void order(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("salc", 1, 2));
        press("newbtn");
        type("fgetkey1", "S01");
        type("quotno", "Q01");
        press("quotbtn");
        page("ITEM");
        EXPECT_EQ(cellText(0, "goodno"), "G01");
        EXPECT_EQ(cellText(0, "tradeqty").remove(u','), "100");
        typeLine(0, {{"tradeqty", "120"}});
        const QString text = saveAndPrint(answers, "order", "psalc");
        EXPECT_TRUE(text.contains("3,000.00") || text.contains("3000.00")) << text.toStdString();
        closeWindow();
    }
    // The invoice I01 of order S01, 85 of its 120 shipped.
    void invoice(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("invoice", 2, 1));
        press("newbtn");
        type("fgetkey1", "I01");
        type("salcno2", "S01");
        press("salcbtn");
        page("ITEM");
        EXPECT_EQ(cellText(0, "goodno"), "G01");
        typeLine(0, {{"tradeqty", "85"}});
        const QString text = saveAndPrint(answers, "invoice", "pinvo");
        EXPECT_TRUE(text.contains("2,125.00") || text.contains("2125.00")) << text.toStdString();
        closeWindow();
    }
    // The packing list P01 of invoice I01, its cartons numbered.
    void packing(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("packing", 2, 2));
        press("newbtn");
        type("fgetkey1", "P01");
        type("invono2", "I01");
        press("bringbtn");
        page("ITEM");
        press("ctnsbtn");
        EXPECT_EQ(cellText(0, "ctnno"), "0001-0008");
        const QString text = saveAndPrint(answers, "packing", "ppack");
        EXPECT_TRUE(text.contains("0001-0008")) << text.toStdString();
        closeWindow();
    }

    // The sales slip of 40 G01 at 20.00 from W1, typed line by line, then
    // one of 200 that the stock refuses; then 300 cash at sale.
    void slip(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("output", 7, 32));
        press("newbtn");
        type("ctmno", "C01");
        choose("stno", "W1");
        typeLine(0, {{"goodno", "G01"}, {"tradeqty", "40"}, {"saleprice", "20"}});
        answers.queue(IdNo);
        press("savebtn");
        check("slip");
        m_slipNo = shownNumber();
        EXPECT_FALSE(m_slipNo.isEmpty());
        const QString text = printDocument("poutput");
        EXPECT_TRUE(text.contains("G01") && text.contains("840")) << text.toStdString();

        press("newbtn");
        type("ctmno", "C01");
        choose("stno", "W1");
        typeLine(0, {{"goodno", "G01"}, {"tradeqty", "200"}, {"saleprice", "20"}});
        answers.clear();
        press("savebtn");
        EXPECT_TRUE(answers.texts().join(u'|').contains("目前G01的庫存數為110不足")) << answers.texts().join(u'|').toStdString();
        press("abortbtn");
        check("refused");

        // Cash at sale on the slip shown.
        if (shownNumber() != m_slipNo) press("topbtn");
        EXPECT_EQ(shownNumber(), m_slipNo);
        inWindow("paybtn", "getmoney", [this] {
            type("getkey3", "300");
            press("command1");
        });
        check("cash");
        closeWindow();
    }
    // The receipt write-off of the open 540 by a cheque.
    void writeOff(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("cashin", 7, 41));
        press("newbtn");
        type("ctmno", "C01");
        type("checkpay", "540");
        press("fetchbtn");
        press("autobtn");
        inWindow("checkbtn", "cashckin", [this] {
            type("checkno", "CHK001");
            type("paybank", "FIRST BANK");
            press("command1");
        });
        const QString text = saveAndPrint(answers, "writeoff", "pcashin");
        EXPECT_TRUE(text.contains("540")) << text.toStdString();
        closeWindow();
    }
    // The return of 10 of the slip's 40.
    void salesReturn(MsgboxAnswerer& answers) {
        ASSERT_TRUE(open("outpback", 7, 33));
        press("newbtn");
        // The slip's number alone: its customer and lines come with the copy.
        type("otradeno", m_slipNo);
        press("copybtn");
        choose("stno", "W1");
        EXPECT_EQ(cellText(0, "goodno"), "G01");
        typeLine(0, {{"tradeqty", "10"}});
        const QString text = saveAndPrint(answers, "return", "poutpback");
        EXPECT_TRUE(text.contains("210")) << text.toStdString();
        closeWindow();
    }

    // Runs report window `name` and answers the printed text.
    QString report(const char* name, int column, int row) {
        if (!open(name, column, row)) return {};
        const size_t before = m_printed.size();
        press("prtbtn");
        const QString text = printedSince(before, name);
        EXPECT_FALSE(text.isEmpty()) << name << " printed nothing";
        closeWindow("exitbtn");
        return text;
    }
    // The statement of December: the slip paid in full drops out, the open
    // return of 10 x 20.00 (210 with its tax) stays; the receivables over
    // the month; the slips of the period: 40 G01 at 20.00, 800.
    void statements() {
        const QString statement = report("pctmde2", 7, 39);
        EXPECT_TRUE(statement.contains("C01") && statement.contains("210")) << statement.toStdString();
        const QString summary = report("ptctmde1", 7, 40);
        EXPECT_TRUE(summary.contains("C01")) << summary.toStdString();
        const QString period = report("pdayoc", 7, 34);
        EXPECT_TRUE(period.contains("G01") && period.contains("800")) << period.toStdString();
    }

    QString m_slipNo;
    std::unique_ptr<rt::MainWindow> m_main;
    printing::Outputs m_outputs;
};

TEST_P(TradeAsAUser, SellsCollectsAndStatesThroughTheKeyboard) {
    MsgboxAnswerer answers;
    masterData(answers);
    receipt(answers, "receipt1", "100", "10");
    receipt(answers, "receipt2", "50", "13");
    quotation(answers);
    order(answers);
    invoice(answers);
    packing(answers);
    slip(answers);
    writeOff(answers);
    salesReturn(answers);
    statements();
    EXPECT_EQ(answers.pending(), 0);
}

// Each document window's own texts for its save question (after a new and
// after an edited document), its delete question, a refused save and delete,
// and a blank typed number; the refusals come from the database. The
// continue questions are asked whatever setting 1/113 says.
TEST_P(TradeAsAUser, EachDocumentWindowSaysItsOwnTexts) {
    db::Database& db = rt::database();
    test::setSetting(u'1', 113, "1");
    db.exec("INSERT INTO st.ctm (ctmno, ectmname) VALUES ('C1', 'ALPHA CO.')");
    db.exec("INSERT INTO st.sup (supno, supname) VALUES ('S1', 'EAST SUPPLY')");
    db.exec("INSERT INTO st.goods (goodno, goodname, unitf) VALUES ('G1', 'SCREW', 'PCS')");
    db.exec("INSERT INTO st.salc (salcno, ctmno, datadate) VALUES ('S1', 'C1', '2026-11-02')");
    db.exec("INSERT INTO st.sitem (salcno, ctmno, datadate, goodno, shipdate, tradeqty, shipqty, saleprice) "
            "VALUES ('S1', 'C1', '2026-11-02', 'G1', '2026-12-05', 100, 0, 2)");
    // An invoice for each packing list.
    db.exec("INSERT INTO tr.invoice (invono, ctmno, datadate) VALUES ('I1', 'C1', '2026-11-20'), "
            "('I2', 'C1', '2026-11-21'), ('I3', 'C1', '2026-11-22'), ('I4', 'C1', '2026-11-23')");
    db.exec("INSERT INTO tr.iitem (invono, line_no, salcno, goodno, shipdate, tradeqty) "
            "VALUES ('I1', 1, 'S1', 'G1', '2026-12-05', 40), ('I2', 1, 'S1', 'G1', '2026-12-05', 20), "
            "('I3', 1, 'S1', 'G1', '2026-12-05', 10), ('I4', 1, 'S1', 'G1', '2026-12-05', 10)");
    // The database refuses every `event` (INSERT, UPDATE, DELETE) on `table`,
    // until `allow`.
    int refusals = 0;
    QStringList drops;
    auto refuse = [&](const QString& table, const char* event) {
        const QString name = QStringLiteral("refuse%1").arg(++refusals);
        const QString schema = table.section(u'.', 0, 0), bare = table.section(u'.', 1);
        drops << (db.engine() == db::Engine::PostgreSQL ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                                                        : QStringLiteral("DROP TRIGGER %1.%2").arg(schema, name));
        if (db.engine() == db::Engine::PostgreSQL) {
            db.exec("CREATE OR REPLACE FUNCTION public.refused() RETURNS trigger LANGUAGE plpgsql AS "
                    "$$BEGIN RAISE EXCEPTION 'refused'; END$$");
            db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION public.refused()")
                        .arg(name, QLatin1String(event), table));
        } else {
            db.exec(QStringLiteral("CREATE TRIGGER %1.%2 BEFORE %3 ON %4 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                        .arg(schema, name, QLatin1String(event), bare));
        }
    };
    auto allow = [&] {
        for (const QString& d : std::exchange(drops, {})) db.exec(d);
    };

    struct Case {
        const char* window;
        int column, row;
        QChar set;
        int numbering;  // the numbering setting, "1": typed
        std::function<void(TradeAsAUser&, int)> fill;  // what the user types besides the number, the window's document n
        const char* header;    // the stored documents
        const char* refusing;  // the table whose write a refused save fails on
        const char* event;
        const char* blank;     // the blank number's text; none: not given
        const char* afterNew;  // the continue question after a new document; none: not checked
        const char* afterEdit;  // … after an edited one; none: no question
        const char* deleteAsk, *deleteFailed, *saveFailed;
    };
    // The packing list brings invoice n; the invoice copies order S1.
    const auto bringInvoice = [](TradeAsAUser& u, int n) {
        u.type("invono2", QStringLiteral("I%1").arg(n));
        u.press("bringbtn");
    };
    const auto copyOrder = [](TradeAsAUser& u, int) {
        u.type("salcno2", "S1");
        u.press("salcbtn");
    };
    const Case cases[] = {
        {"cashin", 7, 41, u'5', 132, [](TradeAsAUser& u, int) { u.type("ctmno", "C1"); }, "st.stcashin", "st.stcashin",
         "INSERT", "沖帳單號無法為空白,故不可存檔", "存檔完成,是否繼續", nullptr, "確定刪除本筆資料",
         "存檔不成功,請重存!", "存檔不成功,請重存!"},
        {"cashout", 7, 27, u'5', 114, [](TradeAsAUser& u, int) { u.type("supno", "S1"); }, "st.cashout", "st.cashout",
         "INSERT", "沖帳單號無法為空白,故不可存檔", "存檔完成,是否繼續", nullptr, "確定刪除本筆資料",
         "存檔不成功,請重存!", "存檔不成功,請重存!"},
        // Header, lines and the invoice lines' marks: the marks refused.
        {"packing", 2, 2, u'1', 0,
         bringInvoice,
         "tr.packing", "tr.iitem", "UPDATE", nullptr, "存檔完畢!是否繼續", "存檔完畢!是否繼續", "確定刪除本筆資料",
         "存檔不成功,請重存!", "存檔不成功!請重存!(110)"},
        // … the header refused: the tool bar's flag.
        {"packing", 2, 2, u'1', 0,
         bringInvoice,
         "tr.packing", "tr.packing", "INSERT", nullptr, "存檔完畢!是否繼續", "存檔完畢!是否繼續", "確定刪除本筆資料",
         "存檔不成功,請重存!", "存檔不成功!請重存!(011)"},
        // Header, lines, order lines and the customer's serial: the order lines refused.
        {"invoice", 2, 1, u'1', 305,
         copyOrder,
         "tr.invoice", "st.sitem", "UPDATE", nullptr, "存檔完畢!是否繼續", "存檔完畢!是否繼續", "是否確定刪除?",
         "存檔不成功!請重存!", "存檔不成功!請重存!(1101)"},
        // … the header refused: the tool bar's flag.
        {"invoice", 2, 1, u'1', 305,
         copyOrder,
         "tr.invoice", "tr.invoice", "INSERT", nullptr, "存檔完畢!是否繼續", "存檔完畢!是否繼續", "是否確定刪除?",
         "存檔不成功!請重存!", "存檔不成功!請重存!(0111)"},
    };
    MsgboxAnswerer answers;
    int doc = 0;  // the documents typed, numbered N1, N2, …
    QHash<QString, int> ofWindow;  // … and counted by window
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " refusing " + c.refusing);
        if (c.numbering) test::setSetting(c.set, c.numbering, "1");
        const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(c.header));
        const int before = stored(count).toInt();
        ASSERT_TRUE(open(c.window, c.column, c.row));
        press("newbtn");
        ++doc;
        c.fill(*this, ++ofWindow[QString::fromLatin1(c.window)]);
        if (c.blank) {
            answers.clear();
            press("savebtn");
            EXPECT_EQ(answers.texts(), QStringList{c.blank});
            EXPECT_EQ(stored(count).toInt(), before);
        }
        type("fgetkey1", QStringLiteral("N%1").arg(doc));
        answers.clear();
        if (c.afterNew) answers.queue(IdNo);
        press("savebtn");
        if (c.afterNew) {
            EXPECT_EQ(answers.texts(), QStringList{c.afterNew});
        }
        EXPECT_EQ(stored(count).toInt(), before + 1);

        press("editbtn");
        answers.clear();
        if (c.afterEdit) answers.queue(IdNo);
        press("savebtn");
        if (c.afterNew) {
            EXPECT_EQ(answers.texts(), c.afterEdit ? QStringList{c.afterEdit} : QStringList());
        }

        answers.clear();
        answers.queue(IdNo);
        press("delbtn");
        EXPECT_EQ(answers.texts(), QStringList{c.deleteAsk});
        EXPECT_EQ(stored(count).toInt(), before + 1);

        refuse(QLatin1String(c.header), "DELETE");
        answers.clear();
        answers.queue(IdYes);
        press("delbtn");
        EXPECT_EQ(answers.texts(), (QStringList{c.deleteAsk, c.deleteFailed}));
        EXPECT_EQ(stored(count).toInt(), before + 1);

        press("newbtn");
        ++doc;
        c.fill(*this, ++ofWindow[QString::fromLatin1(c.window)]);
        type("fgetkey1", QStringLiteral("N%1").arg(doc));
        refuse(QLatin1String(c.refusing), c.event);
        answers.clear();
        press("savebtn");
        EXPECT_EQ(answers.texts(), QStringList{c.saveFailed});
        EXPECT_EQ(stored(count).toInt(), before + 1);
        press("abortbtn");
        closeWindow();
        allow();
    }
    EXPECT_EQ(answers.pending(), 0);
}

// Every document window that numbers its documents, in every numbering mode
// it offers, under a blank start character (as a new folder has it) and
// under a letter: three lines typed GA, GB, GC (the first into the empty
// grid, the others on lines Down adds) are stored under the number the
// window shows, in the order typed, and the document opened again shows
// them so; each window's first document prints them so. The write-offs
// take two open documents of the fixture as their lines. The numbers, on a
// day yyyy-mm-dd with western years: "0" the start character and the
// serial 00001 (nothing before it under a blank), "2" yyyymmdd01, "3" the
// start character (or the fixed B), the year (yyyy for the quotation, yy
// else), the month and the serial (001 for the quotation, 0001 else), "4"
// the last three digits of yyyy, mmdd, 001; "1" is typed, N1; the
// invoice's "2" is I- with the customer's code and its serial 0000.
TEST_P(TradeAsAUser, EveryNumberedDocumentKeepsItsLinesUnderItsNumber) {
    db::Database& db = rt::database();
    db.exec("INSERT INTO st.ctm (ctmno, ectmname, credit) VALUES ('C01', 'ALPHA CO.', 1000000)");
    db.exec("INSERT INTO st.sup (supno, supname) VALUES ('S01', 'EAST SUPPLY')");
    db.exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', 'MAIN STORE')");
    for (const char* g : {"GA", "GB", "GC"}) {
        db.exec("INSERT INTO st.goods (goodno, goodname, unit, quantity) VALUES (?, ?, 'PCS', 1000)",
                {g, QStringLiteral("GOODS ") + QLatin1String(g)});
        db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', ?, 1000)", {g});
    }
    const QDate shipDate(2026, 12, 5);
    db.exec("INSERT INTO st.salc (salcno, ctmno, datadate) VALUES ('S1', 'C01', '2026-11-02')");
    for (const char* g : {"GA", "GB", "GC"})
        db.exec("INSERT INTO st.sitem (salcno, ctmno, datadate, goodno, shipdate, tradeqty, shipqty, saleprice) "
                "VALUES ('S1', 'C01', '2026-11-02', ?, '2026-12-05', 1000, 0, 10)",
                {g});
    // What the write-offs take: two open slips of C01, two open receipts from S01.
    const auto openDocuments = [&db] {
        db.exec("DELETE FROM st.outp");
        db.exec("DELETE FROM st.inp");
        for (const char* t : {"T1", "T2"}) {
            db.exec("INSERT INTO st.outp (tradeno, ctmno, tradedate, amount, tamount) VALUES (?, 'C01', '2026-11-10', 100, 100)",
                    {t});
            db.exec("INSERT INTO st.inp (tradeno, supno, tradedate, amount, tamount) VALUES (?, 'S01', '2026-11-10', 100, 100)",
                    {t});
        }
    };

    const auto goodsLines = [](TradeAsAUser& u) {
        for (int row = 0; row < 3; ++row)
            u.typeLine(row, {{"goodno", QStringLiteral("G") + QChar(u'A' + row)}, {"tradeqty", "1"}, {"saleprice", "10"}});
    };
    const auto shippedLines = [shipDate](TradeAsAUser& u) {
        for (int row = 0; row < 3; ++row)
            u.typeLine(row, {{"salcno", "S1"},
                             {"goodno", QStringLiteral("G") + QChar(u'A' + row)},
                             {"shipdate", rt::formatDate(shipDate)},
                             {"tradeqty", "1"}});
    };
    const auto packedLines = [](TradeAsAUser& u) {
        for (int row = 0; row < 3; ++row) u.typeLine(row, {{"goodno", QStringLiteral("G") + QChar(u'A' + row)}, {"tradeqty", "1"}});
    };
    const auto writtenOff = [](TradeAsAUser& u) {
        u.type("cashpay", "200");
        u.press("fetchbtn");
        u.press("autobtn");
    };

    struct Kind {
        const char* window;
        int column, row;
        QChar set;  // the numbering settings; none: typed only
        int modePos, startPos;
        const char* modes;
        const char* header;  // table.key
        const char* lines;   // table.key
        const char* shown;   // the lines' column the test reads: GA, GB, GC or T1, T2
        const char* printWindow;
        char fixedB;         // mode "3" starts with B
        bool quarterYear;    // mode "3" has the 4-digit year and a 3-digit serial
        std::function<void(TradeAsAUser&)> partner;  // the header's party typed
        const char* page;    // the page of the lines, none: the lines are on the window
        std::function<void(TradeAsAUser&)> lines_;
    };
    const auto customer = [](TradeAsAUser& u) { u.type("ctmno", "C01"); };
    const auto customerAndStore = [](TradeAsAUser& u) {
        u.type("ctmno", "C01");
        u.choose("stno", "W1");
    };
    const auto supplierAndStore = [](TradeAsAUser& u) {
        u.type("supno", "S01");
        u.choose("stno", "W1");
    };
    const auto supplier = [](TradeAsAUser& u) { u.type("supno", "S01"); };
    const Kind kinds[] = {
        {"quot", 1, 1, u'1', 321, 320, "0123", "st.quot.quotno", "st.qitem.quotno", "goodno", "pquot", 0, true, customer,
         "ITEM", goodsLines},
        {"salc", 1, 2, u'1', 309, 310, "0123", "st.salc.salcno", "st.sitem.salcno", "goodno", "psalc", 'B', false,
         customer, "ITEM", goodsLines},
        {"invoice", 2, 1, u'1', 305, 306, "012", "tr.invoice.invono", "tr.iitem.invono", "goodno", "pinvo", 0, false,
         customer, "ITEM", shippedLines},
        {"packing", 2, 2, QChar(), 0, 0, "1", "tr.packing.invono", "tr.paitem.invono", "goodno", "ppack", 0, false,
         customer, "ITEM", packedLines},
        {"output", 7, 32, u'5', 128, 129, "01234", "st.outp.tradeno", "st.opitem.tradeno", "goodno", "poutput", 0, false,
         customerAndStore, nullptr, goodsLines},
        {"outpback", 7, 33, u'5', 130, 131, "01234", "st.outback.tradeno", "st.obitem.tradeno", "goodno", "poutpback", 0,
         false, customerAndStore, nullptr, goodsLines},
        {"input", 7, 17, u'5', 110, 111, "0123", "st.inp.tradeno", "st.ipitem.tradeno", "goodno", "pinput", 'B', false,
         supplierAndStore, nullptr, goodsLines},
        {"inpback", 7, 18, u'5', 112, 113, "0123", "st.inpback.tradeno", "st.ibitem.tradeno", "goodno", "pinpback", 0,
         false, supplierAndStore, nullptr, goodsLines},
        {"cashin", 7, 41, u'5', 132, 133, "01", "st.stcashin.cashino", "st.stcashtra.cashino", "tradeno", "pcashin", 0,
         false, customer, nullptr, writtenOff},
        {"cashout", 7, 27, u'5', 114, 115, "01", "st.cashout.cashino", "st.cashotra.cashino", "tradeno", "pcashout", 0,
         false, supplier, nullptr, writtenOff},
    };
    const auto tableOf = [](const char* qualified) { return QString::fromLatin1(qualified).section(u'.', 0, 1); };
    const auto keyOf = [](const char* qualified) { return QString::fromLatin1(qualified).section(u'.', 2); };
    const QStringList counters{"st.seqno", "st.qseqno", "st.sseqno", "st.iseqno", "st.ibseqno", "st.oseqno", "st.obseqno"};

    MsgboxAnswerer answers;
    for (const Kind& k : kinds) {
        bool printed = false;
        for (const char mode : std::string_view(k.modes)) {
            for (const QChar start : {QChar(u' '), QChar(u'K')}) {
                SCOPED_TRACE(std::string(k.window) + " mode " + mode + " start '" + char(start.unicode()) + "'");
                if (!k.set.isNull()) {
                    test::setSetting(k.set, k.modePos, QString(QChar::fromLatin1(mode)));
                    test::setSetting(k.set, k.startPos, QString(start));
                } else if (start != u' ') {
                    continue;
                }
                // Each case from no document of the kind and fresh counters.
                db.exec(QStringLiteral("DELETE FROM %1").arg(tableOf(k.header)));
                db.exec(QStringLiteral("DELETE FROM %1").arg(tableOf(k.lines)));
                for (const QString& t : counters) db.exec(QStringLiteral("DELETE FROM %1").arg(t));
                db.exec("UPDATE st.ctm SET seqno = '', usecredit = 0");
                db.exec("UPDATE st.sitem SET shipqty = 0");
                if (k.shown == std::string_view("tradeno")) openDocuments();
                const QString linesOf = k.shown == std::string_view("tradeno") ? "T1|T2" : "GA|GB|GC";

                ASSERT_TRUE(open(k.window, k.column, k.row));
                // The window's start sets the program date to the day.
                const QDate day = rt::state()._xtoday;
                const QString letter = start == u' ' ? QString() : QString(start);
                const QString ym = day.toString("yyyyMM"), ymd = day.toString("yyyyMMdd");
                QString number;
                switch (mode) {
                case '0': number = letter + "00001"; break;
                case '1': number = "N1"; break;
                case '2': number = QLatin1String(k.window) == "invoice" ? "I-C010000" : ymd + "01"; break;
                case '3':
                    number = k.fixedB ? "B" + ym.mid(2) + "0001" : letter + (k.quarterYear ? ym + "001" : ym.mid(2) + "0001");
                    break;
                default: number = ymd.mid(1) + "001"; break;
                }
                press("newbtn");
                if (mode == '1') type("fgetkey1", "N1");
                k.partner(*this);
                if (k.page) page(QString::fromLatin1(k.page));
                k.lines_(*this);
                answers.clear();
                answers.queue(IdNo);
                press("savebtn");
                ASSERT_EQ(answers.pending(), 0) << answers.texts().join(u'|').toStdString();
                QLineEdit* key = box(m_window, QStringLiteral("fgetkey1"));
                ASSERT_TRUE(key);
                EXPECT_EQ(key->text().toStdString(), number.toStdString());
                EXPECT_EQ(stored(QStringLiteral("SELECT %1 FROM %2").arg(keyOf(k.header), tableOf(k.header))).toStdString(),
                          number.toStdString());
                const QString lineOrder = k.shown == std::string_view("tradeno") ? "tradeno" : "line_no";
                QStringList kept;
                for (const auto& r : db.rows(QStringLiteral("SELECT %1, %2 FROM %3 ORDER BY %4")
                                                 .arg(keyOf(k.lines), QLatin1String(k.shown), tableOf(k.lines), lineOrder)))
                    kept << r.value(1).toString() + u'@' + r.value(0).toString();
                QStringList expected;
                for (const QString& l : linesOf.split(u'|')) expected << l + u'@' + number;
                EXPECT_EQ(kept.join(u' ').toStdString(), expected.join(u' ').toStdString());
                if (!printed) {
                    printed = true;
                    const QString text = printDocument(k.printWindow);
                    EXPECT_TRUE(text.contains(number)) << text.toStdString();
                    // Each line printed after the one before.
                    qsizetype at = 0;
                    for (const QString& l : linesOf.split(u'|')) {
                        at = text.indexOf(l, at);
                        EXPECT_GE(at, 0) << l.toStdString() << " not after the line before:\n" << text.toStdString();
                        if (at < 0) break;
                    }
                }
                closeWindow();

                // Opened again, the document shows its lines in their order.
                ASSERT_TRUE(open(k.window, k.column, k.row));
                EXPECT_EQ(box(m_window, QStringLiteral("fgetkey1"))->text().toStdString(), number.toStdString());
                if (k.page) page(QString::fromLatin1(k.page));
                QStringList shown;
                for (int row = 0; grid() && row < grid()->model()->rowCount(); ++row) shown << cellText(row, k.shown);
                EXPECT_EQ(shown.join(u'|').toStdString(), linesOf.toStdString());
                // A slip whose remark alone is edited keeps its lines and totals.
                if (k.window == std::string_view("output")) {
                    const QString totals = "SELECT CAST(amount AS INTEGER) || '|' || CAST(tamount AS INTEGER) FROM st.outp "
                                           "WHERE tradeno = '" + number + "'";
                    EXPECT_EQ(stored(totals).toStdString(), "30|32");
                    press("editbtn");
                    type("remark", "PAID LATER");
                    press("savebtn");
                    EXPECT_EQ(stored(totals).toStdString(), "30|32");
                    EXPECT_EQ(stored("SELECT COUNT(*) FROM st.opitem WHERE tradeno = '" + number + "'").toStdString(), "3");
                    EXPECT_EQ(stored("SELECT CAST(usecredit AS INTEGER) FROM st.ctm WHERE ctmno = 'C01'").toStdString(), "32");
                }
                closeWindow();
            }
        }
    }
}

// The four stock documents: an empty date takes the program date when it
// gets the focus, in the numbering modes that leave it empty at New.
TEST_P(TradeAsAUser, AStockDocumentsEmptyDateTakesTheProgramDateWhenEntered) {
    const struct {
        const char* window;
        int column, row, numbering;
    } cases[] = {{"input", 7, 17, 110}, {"inpback", 7, 18, 112}, {"output", 7, 32, 128}, {"outpback", 7, 33, 130}};
    MsgboxAnswerer answers;
    for (const auto& c : cases)
        for (const char* mode : {"0", "1"}) {
            SCOPED_TRACE(std::string(c.window) + " mode " + mode);
            test::setSetting(u'5', c.numbering, mode);
            ASSERT_TRUE(open(c.window, c.column, c.row));
            // The window's start set the program date to the day.
            const QString today = rt::formatDate(rt::state()._xtoday);
            press("newbtn");
            QLineEdit* date = box(m_window, QStringLiteral("tradedate"));
            ASSERT_TRUE(date);
            // Typed numbers: the focus goes to the number, the date stays empty until entered.
            if (mode == std::string_view("1")) {
                EXPECT_NE(date->text(), today);
            }
            activate();
            QTest::mouseClick(date, Qt::LeftButton, {}, date->rect().center());
            EXPECT_EQ(QApplication::focusWidget(), date);
            EXPECT_EQ(date->text(), today);
            press("abortbtn");
            closeWindow();
        }
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

// A new program folder: the settings never written hold their defaults, so
// the settings window shows blanks for the home currency, the tax rate, the
// start letters and the dial host's folder, and a slip typed there is in
// "NTD", the currency a blank home currency means.
TEST_P(TradeAsAUser, ANewFoldersSettingsHoldTheirDefaults) {
    const rt::SharedSettings stored;
    ASSERT_TRUE(stored.content().isEmpty());
    MsgboxAnswerer answers;
    ASSERT_TRUE(rt::init(1));  // no settings stored: the defaults, written once
    ASSERT_FALSE(stored.content().isEmpty());
    QString error;
    ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
    test::setSettings(u'5', {{116, "1"}});  // the sales module on
    rt::fillNumberPictures();
    rt::database().exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C01', 'ALPHA')");
    rt::database().exec("INSERT INTO st.goods (goodno, goodname) VALUES ('G01', 'SCREW')");
    rt::database().exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', 'MAIN STORE')");

    ASSERT_TRUE(open("advmark", 7, 1));
    const struct {
        const char* page;
        const char* item;
    } blanks[] = {{"來電精靈", "s5_2"},     {"來電精靈", "s5_50"},  {"進貨精靈", "s5_143"}, {"進貨精靈", "s5_135"},
                  {"進貨精靈", "s5_111"},   {"銷貨精靈", "s5_129"}, {"銷貨精靈", "s5_133"}};
    for (const auto& b : blanks) {
        SCOPED_TRACE(b.item);
        page(QString::fromUtf8(b.page));
        QLineEdit* e = box(m_window, QString::fromLatin1(b.item));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text().trimmed(), QString());
    }
    closeWindow("command2");

    ASSERT_TRUE(open("output", 7, 32));
    press("newbtn");
    type("ctmno", "C01");
    choose("stno", "W1");
    typeLine(0, {{"goodno", "G01"}, {"tradeqty", "2"}, {"saleprice", "10"}});
    answers.queue(IdNo);
    press("savebtn");
    const auto rows = rt::database().rows("SELECT curtype FROM st.outp");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().value(0).toString(), "NTD");
    closeWindow();
}

ZQ_ENGINES(TradeAsAUser);

}  // namespace
}  // namespace zq
