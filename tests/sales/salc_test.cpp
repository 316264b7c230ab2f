// The customer order window and its line-detail dialogs, driven as a user
// drives them over a built ST database: numbering, the copies from a
// quotation and from an earlier order, the lines and their balance, the
// save prelude, edit and delete, and a second workstation writing the same
// order meanwhile.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <functional>

#include "docbed.h"
#include "masterdata/editdesc.h"
#include "salesbed.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "dbtest.h"
#include "framework/xbrowse.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "sales/qtyform.h"
#include "sales/register.h"
#include "sales/salc.h"
#include "gridtyping.h"

namespace zq {
namespace {

using sales::SalcWindow;
using test::cell;
using test::goTo;
using test::leave;
using test::line;
using test::press;
using test::rightClick;

class SalcTest : public test::SalesDocBed {
public:
    void SetUp() override {
        SalesDocBed::SetUp();
        if (HasFatalFailure()) return;
        test::setSettings(u'1', {{309, "1"}, {241, "2"}, {242, "3"}, {243, "2"}, {332, "2"}, {31, "1"}, {301, "0"},
                                 {308, "0"}});
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ectmname, attention) VALUES ('C1', 'ALPHA CO.', 'MR. LEE'), "
                "('C10', 'GAMMA CO.', 'MR. HO'), ('C2', 'BETA LTD.', 'MS. WU')");
        db.exec("INSERT INTO st.goods (goodno, packing, pquan, nw, gw, meas, desc1, desc11, unit) VALUES "
                "('G1', 'CTN', 12, 1.5, 2, 0.05, 'SCREW', 'M3 STEEL', '個'), "
                "('G2', 'BOX', 10, 0, 0, 0, 'NUT', 'M3', '包')");
        db.exec("INSERT INTO st.currency (curtype, exrate) VALUES ('USD', 30)");
        // Quotation Q1 of C1: G2 and G1 (G1 quoted twice), the G1 lines without packing.
        db.exec("INSERT INTO st.quot (quotno, ctmno, contacter, payment, term, curtype, exrate, installer, indata, rem) "
                "VALUES ('Q1', 'C1', 'MR. LEE', 'T/T', 'FOB', 'USD', 30, 'ANN', '2024-01-02', 'QUOTED')");
        db.exec("INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty, saleprice, cost, packing, ctmno, gcolor1, "
                "gcolor7) VALUES ('Q1', 1, 'G2', 10, 2.5, 1, 'BAG', 'C1', 'RED', 'X'), "
                "('Q1', 2, 'G1', 3, 1.125, 1, '', 'C1', '', ''), ('Q1', 3, 'G1', 4, 1.2, 1, '', 'C1', '', '')");
    }
    void TearDown() override {
        SalesDocBed::TearDown();
        for (const char* n : {"salc", "sqtyform", "qqtyform", "reindqi", "lookqdata"}) rt::unregisterWindow(n);
    }
    SalcWindow* openWindow() { return openMenu<SalcWindow>("salc", 1, 2); }
    // A stored order `no` of C1 with lines "goods/ship date/quantity/shipped".
    void storeOrder(const QString& no, const QStringList& lines, const QString& ctm = "C1") {
        auto& db = rt::database();
        db.exec("INSERT INTO st.salc (salcno, ctmno, datadate, contacter, priterm, ordtype, shipmark) "
                "VALUES (?, ?, '2024-01-03', 'MR. LEE', 'CIF', 'NEW', 'MARK')",
                {no, ctm});
        int n = 0;
        for (const QString& l : lines) {
            const QStringList f = l.split(u'/');
            db.exec("INSERT INTO st.sitem (salcno, ctmno, line_no, goodno, shipdate, tradeqty, shipqty, saleprice) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, 2)",
                    {no, ctm, ++n, f.value(0), f.value(1), f.value(2).toDouble(), f.value(3).toDouble()});
        }
    }
    // "goods/ship date/quantity/shipped" of the stored lines of `no`, by goods and date.
    QStringList stored(const QString& no) {
        return column(QStringLiteral("SELECT goodno || '/' || shipdate || '/' || CAST(CAST(tradeqty AS INTEGER) AS TEXT) "
                                     "|| '/' || CAST(CAST(shipqty AS INTEGER) AS TEXT) FROM st.sitem WHERE salcno = '%1' "
                                     "ORDER BY goodno, shipdate")
                          .arg(no));
    }
    // "goods/ship date" of the buffered lines, in their order.
    static QStringList shown(SalcWindow* w) {
        QStringList out;
        db::Cursor& l = w->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            const QDate d = l.rowInOrder(i).values.value(l.columnIndex("shipdate")).toDate();
            out << line(l, i, "goodno") + u'/' + d.toString("MMdd");
        }
        return out;
    }
    // A new order S1 (typed number) of customer `ctm`.
    SalcWindow* newOrder(const QString& ctm = "C1") {
        auto* w = openWindow();
        press(w, "newbtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        leave(w->key()->text1(), "S1");
        leave(w->edit("ctmno"), ctm);
        return w;
    }
    // A line typed into the ITEM grid as the user does, on a new line below
    // the last (date in the program's form or none); the price left with Tab.
    static void addLine(SalcWindow* w, const char* goods, const char* date, const char* qty, const char* price) {
        fw::Xbrowse* x = w->itemGrid();
        const int row = x->model()->rowCount();
        if (row > 0) test::newLine(w, x);
        test::typeCell(w, x, row, 1, goods);
        if (*date) test::typeCell(w, x, row, 3, date);
        test::typeCell(w, x, row, 4, qty);
        test::typeCell(w, x, row, 6, price, Qt::Key_Tab);
    }
};

// The same bed on each engine, for what two workstations do to one order.
class SalcPeerTest : public test::OnEngines<SalcTest> {};

// 瀏灠 hands its browse window every stored order with its customer's
// English name and shows the one picked.
TEST_F(SalcTest, BrowseListsEveryOrderWithItsCustomerAndShowsThePick) {
    rt::database().exec("INSERT INTO st.salc (salcno, ctmno) VALUES ('S2', 'C2'), ('S1', 'C10')");
    SalcWindow* w = nullptr;
    QStringList listed;
    test::fakeBrowse(fakes, w, "looksalcbrs", "salcno", "S2", listed);
    w = openWindow();
    test::click(w, "browbtn");
    EXPECT_EQ(listed, (QStringList{"S1/GAMMA CO.", "S2/BETA LTD."}));
    EXPECT_EQ(w->header().text("salcno").trimmed(), "S2");
}

TEST_F(SalcTest, OpensOnTheLowestOrderWithItsPagesGridsAndBalance) {
    storeOrder("S2", {"G2/2024-02-01/1/0"});
    storeOrder("S1", {"G1/2024-02-01/100/40", "G2/2024-02-01/5/7"});
    auto* w = openWindow();
    EXPECT_EQ(w->windowTitle(), "訂單資料管理系統");
    EXPECT_EQ(w->key()->text1()->text(), "S1");
    EXPECT_EQ(w->key()->label1()->text(), "S/C NO");
    EXPECT_EQ(w->field("ctmname")->text1()->text(), "ALPHA CO.");
    QStringList pages;
    for (int i = 0; i < w->pageFrame()->count(); ++i) pages << w->pageFrame()->tabText(i);
    EXPECT_EQ(pages, QStringList({"TERM", "ITEM", "DESCRIPTION", "PACKING", "BALANCE", "REMARK", "SHIPMARK"}));
    fw::Xbrowse* item = w->itemGrid();
    EXPECT_EQ(cell(item, 0, 2), "SCREW");
    EXPECT_EQ(cell(item, 0, 5), "個");
    EXPECT_EQ(cell(item, 0, 7), "200.00");  // 100 x 2
    // BALANCE: quantity - shipped, a shipment above the quantity negative.
    fw::Xbrowse* b = w->balanceGrid();
    test::showPageOf(b);
    EXPECT_EQ(b->columnCount(), 7);
    EXPECT_EQ(cell(b, 0, 7).trimmed(), "60.00");
    EXPECT_EQ(cell(b, 1, 7).trimmed(), "-2.00");
    EXPECT_EQ(cell(b, 0, 7).size(), 14);
    // Only Ship.Qty takes input, and only while editing.
    EXPECT_FALSE(b->columnEditable(6));
    press(w, "editbtn");
    QStringList editable;
    for (int n = 1; n <= 7; ++n) editable << (b->columnEditable(n) ? "1" : "0");
    EXPECT_EQ(editable.join(""), "0000010");
    press(w, "abortbtn");
    ASSERT_TRUE(w->close());

    test::setSetting(u'1', 301, "1");
    test::setSetting(u'1', 308, "1");
    w = openWindow();
    EXPECT_EQ(w->key()->label1()->text(), "P/I  NO");
    EXPECT_FALSE(w->button("smcopybtn"));
    EXPECT_FALSE(w->control("shipmark"));
    EXPECT_TRUE(w->form()->findChild<fw::Getimage*>());
}

TEST_F(SalcTest, EachGridTakesTypingInExactlyTheColumnsItsPageMakesEditable) {
    storeOrder("S1", {"G1/2024-02-01/14/4"});  // 14: a whole number of cartons of 7
    // One flag a column, "1" where the page's columns say editable. The Edit
    // Desc column is the button "Edit Spec": its text takes no typing.
    const QHash<QString, QString> typed = {
        {"goodno", "G2"}, {"shipdate", "03/05/2024"}, {"tradeqty", "3"}, {"saleprice", "8"}};
    test::typeIntoGrids<SalcWindow>([this] { return openWindow(); },
                                    {
                                        // Item No, Description, Ship Date, Quantity, Unit, Unit Price, Amount
                                        {"ITEM", "newbtn", "1011010"},
                                        {"ITEM", "editbtn", "1011010"},
                                        {"ITEM", "", "0000000"},
                                        // Item No, Description, Ship Date, Quantity, Unit, Unit Price, Edit Desc
                                        {"DESCRIPTION", "editbtn", "0000000"},
                                        // Item No, Description, Ship Date, Packing, QTY/CTN, N.W, G.W, Meas
                                        {"PACKING", "newbtn", "00011111"},
                                        {"PACKING", "editbtn", "00011111"},
                                        // Item No, Description, Ship Date, Quantity, Unit, Ship.Qty, Balance
                                        {"BALANCE", "editbtn", "0000010"},
                                        {"BALANCE", "newbtn", "0000010"},
                                        {"BALANCE", "", "0000000"},
                                    },
                                    typed);
}

TEST_F(SalcTest, CopiedFromAQuotationThenSavedStampedAndTotalled) {
    MsgboxAnswerer answers{IdNo, IdNo};
    auto* w = openWindow();
    press(w, "newbtn");
    leave(w->key()->text1(), "S1");
    leave(w->edit("quotno"), "Q1");
    EXPECT_EQ(w->header().text("ctmno"), "C1");  // a blank customer takes the quotation's
    press(w, "quotbtn");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    db::Cursor& l = w->lines();
    EXPECT_EQ(shown(w), QStringList({"G1/", "G1/", "G2/", "/", "/"}));  // goods order, then 3/35 blank lines
    EXPECT_EQ(line(l, 0, "packing"), "CTN");  // a blank packing takes the goods'
    EXPECT_EQ(line(l, 2, "packing"), "BAG");
    EXPECT_EQ(line(l, 2, "gcolor1"), "RED");
    EXPECT_EQ(line(l, 0, "saleprice"), "1.125");
    EXPECT_EQ(line(l, 2, "shipqty"), "0");
    for (auto [field, value] : {std::pair{"contacter", "MR. LEE"}, {"payment", "T/T"}, {"priterm", "FOB"},
                                {"installer", "ANN"}, {"remark", "QUOTED"}})
        EXPECT_EQ(w->header().text(field), value) << field;
    EXPECT_EQ(w->header().value("indate").toDate(), QDate(2024, 1, 2));
    // Copied again into lines that hold goods: asked first, No keeps them.
    test::typeCell(w, w->itemGrid(), 0, 3, "03/01/2024");
    press(w, "quotbtn");
    EXPECT_EQ(answers.texts(), QStringList{"此客戶訂單已有資料,是否刪除重新抓入"});
    EXPECT_EQ(shown(w).first(), "G1/0301");
    answers.clear();

    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(stored("S1"), QStringList({"G1//4/0", "G1/2024-03-01/3/0", "G2//10/0"}));
    // 3 x 1.125 = 3.375 -> 3.38, 4 x 1.2 = 4.8, 10 x 2.5 = 25 (each rounded to 1/243).
    EXPECT_EQ(rt::database().scalar("SELECT amount FROM st.salc WHERE salcno = 'S1'").toDouble(), 33.18);
    EXPECT_EQ(rt::database().scalar("SELECT dts FROM st.salc WHERE salcno = 'S1'").toString(), "TR-出口貿易");
    EXPECT_EQ(column("SELECT DISTINCT salcno || ':' || ctmno || ':' || curtype FROM st.sitem"),
              QStringList{"S1:C1:USD"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
}

TEST_F(SalcTest, TwoLinesOfOneGoodsAndShipDateAreRefusedWithTheEntriesKept) {
    MsgboxAnswerer answers;
    auto* w = newOrder();
    addLine(w, "G1", "03/01/2024", "1", "1");
    addLine(w, "G2", "03/01/2024", "1", "1");
    addLine(w, "G1", "03/01/2024", "2", "1");
    press(w, "savebtn");
    ASSERT_EQ(answers.texts().size(), 1);
    EXPECT_TRUE(answers.texts().first().startsWith("同一貨品同一出貨日期的明細重複")) << answers.texts().first().toStdString();
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 3);
    EXPECT_TRUE(column("SELECT salcno FROM st.salc").isEmpty());
    // Another date tells them apart.
    test::typeCell(w, w->itemGrid(), 2, 3, "03/02/2024");
    answers.clear();
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("S1"), QStringList({"G1/2024-03-01/1/0", "G1/2024-03-02/2/0", "G2/2024-03-01/1/0"}));
}

TEST_P(SalcPeerTest, ResortAndSaveKeepTheShippedQuantityAnotherWorkstationWrote) {
    storeOrder("S1", {"G2/2024-02-01/10/0", "G1/2024-03-05/100/40", "G1/2024-01-05/5/0"});
    MsgboxAnswerer answers{IdNo, IdNo};
    auto* w = openWindow();
    // An invoice saved on another workstation ships 15 more of G1 of 5 March:
    // the edit starts from it.
    peer().exec("UPDATE st.sitem SET shipqty = 55 WHERE salcno = 'S1' AND goodno = 'G1' AND shipdate = '2024-03-05'");
    press(w, "editbtn");
    // Typed lines and a blank one after the stored ones.
    addLine(w, "G1", "02/10/2024", "1", "1");
    test::newLine(w, w->itemGrid());
    press(w, "sortbtn");
    // By goods, then by the ship date's value; the blank line first, then two new blank lines.
    EXPECT_EQ(shown(w), QStringList({"/", "G1/0105", "G1/0210", "G1/0305", "G2/0201", "/", "/"}));
    EXPECT_EQ(QApplication::focusWidget(), w->button("sortbtn"));
    // The row buttons leave the stored lines in their rows as well.
    fw::Xbrowse* x = w->itemGrid();
    goTo(w, x, 0, 1);
    QTest::mouseClick(x->scmdbtn2(), Qt::LeftButton);
    goTo(w, x, 0, 1);
    QTest::mouseClick(x->scmdbtn1(), Qt::LeftButton);
    EXPECT_EQ(shown(w), QStringList({"G1/0105", "/", "G1/0210", "G1/0305", "G2/0201", "/", "/"}));
    // The quantity of a stored line changed, its shipped quantity not.
    test::typeCell(w, x, 3, 4, "120");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(stored("S1"), QStringList({"G1/2024-01-05/5/0", "G1/2024-02-10/1/0", "G1/2024-03-05/120/55",
                                         "G2/2024-02-01/10/0"}));

    // Edited on the BALANCE page, the shipped quantity is written.
    answers.clear();
    answers.queue(IdNo);
    press(w, "editbtn");
    fw::Xbrowse* b = w->balanceGrid();
    const int row = w->lines().rowsInOrder() - 1;  // G2
    test::typeCell(w, b, row, 6, "4");
    press(w, "savebtn");
    EXPECT_EQ(stored("S1").last(), "G2/2024-02-01/10/4");
}

TEST_P(SalcPeerTest, TheSecondOfTwoSavesOfOneOrderIsRefusedWithItsEntriesKept) {
    storeOrder("S1", {"G1/2024-03-05/100/40"});
    MsgboxAnswerer answers;
    auto* w = openWindow();
    press(w, "editbtn");
    test::typeCell(w, w->itemGrid(), 0, 4, "90");
    // Another workstation saved the same order first.
    peer().exec("UPDATE st.sitem SET tradeqty = 80 WHERE salcno = 'S1'");
    peer().exec("UPDATE st.salc SET amount = 160 WHERE salcno = 'S1'");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!"});
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal::fromString(u"90"));
    EXPECT_EQ(stored("S1"), QStringList{"G1/2024-03-05/80/40"});
}

INSTANTIATE_TEST_SUITE_P(Engines, SalcPeerTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         test::engineName);

TEST_F(SalcTest, NumberingByModeDateFormatDateSerialsAndPrefix) {
    struct Case {
        const char* mode;    // 1/309
        const char* prefix;  // 1/310
        const char* roc;     // 1/31
        QDate date;
        QStringList stored;  // sseqno rows before
        const char* number;  // previewed and taken; empty: refused
        const char* message;
    };
    const Case cases[] = {
        {"2", "S", "1", {2024, 1, 1}, {}, "2024010101", ""},
        {"2", "S", "0", {2024, 1, 1}, {}, "0113010101", ""},
        {"2", "S", "1", {2024, 1, 1}, {"2024010101", "2023123107"}, "2024010102", ""},
        {"3", "S", "1", {2024, 1, 20}, {}, "B24010001", ""},
        {"3", " ", "0", {2024, 1, 20}, {}, "B13010001", ""},
        {"3", "S", "1", {2024, 1, 20}, {"24010009", "23120500"}, "B24010010", ""},
        {"3", "S", "1", {2024, 2, 1}, {"24010009"}, "B24020001", ""},
        {"2", "S", "1", {2024, 1, 1}, {"2024010199"}, "", "編號已滿"},
        {"3", "S", "1", {2024, 1, 5}, {"24019999"}, "", "編號已滿"},
        {"2", "S", "1", {}, {}, "", "日期未輸入"},
        {"3", "S", "1", {}, {}, "", "日期未輸入"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + "/" + c.prefix + "/" + c.roc + " " + c.date.toString().toStdString());
        test::setSetting(u'1', 309, c.mode);
        test::setSetting(u'1', 310, c.prefix);
        test::setSetting(u'1', 31, c.roc);
        auto& db = rt::database();
        for (const char* t : {"sseqno", "salc", "sitem"}) db.exec(QStringLiteral("DELETE FROM st.%1").arg(t));
        for (const QString& n : c.stored) db.exec("INSERT INTO st.sseqno (seqno) VALUES (?)", {n});
        MsgboxAnswerer answers;
        if (*c.number) answers.queue(IdNo);                 // the question after the save
        else if (!c.date.isValid()) answers.queue({IdCancel, IdCancel});  // "X日期未輸入", left again: go on with no date
        auto* w = openWindow();
        press(w, "newbtn");
        EXPECT_FALSE(w->key()->isEnabled());
        leave(w->edit("datadate"), c.date.isValid() ? rt::formatDate(c.date) : QString());
        if (*c.number) {
            EXPECT_EQ(w->key()->text1()->text(), c.number);
        }
        addLine(w, "G1", "", "1", "1");
        press(w, "savebtn");
        if (*c.number) {
            EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{c.number});
            EXPECT_EQ(column("SELECT DISTINCT salcno FROM st.sitem"), QStringList{c.number});
        } else {
            EXPECT_TRUE(column("SELECT salcno FROM st.salc").isEmpty());
            EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(c.message)))
                << answers.texts().join('|').toStdString();
            EXPECT_EQ(w->pcondflag(), fw::ModeNew);  // the entries are kept
            EXPECT_EQ(w->lines().rowsInOrder(), 1);
            press(w, "abortbtn");
        }
        ASSERT_TRUE(w->close());
    }
}

TEST_F(SalcTest, ANumberTakenMeanwhileShowsAsDrawnWhileTheSaveAsksToGoOn) {
    test::setSetting(u'1', 309, "2");
    test::setSetting(u'1', 31, "1");
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    QString atQuestion;
    answers.onAnswer = [&](const MsgboxRecord& m) {
        if (m.text.contains(QStringLiteral("是否繼續"))) atQuestion = w->key()->text1()->text();
    };
    press(w, "newbtn");
    leave(w->edit("datadate"), rt::formatDate({2024, 1, 1}));
    EXPECT_EQ(w->key()->text1()->text(), "2024010101");
    // Another workstation takes the previewed number meanwhile.
    rt::database().exec("INSERT INTO st.sseqno (seqno) VALUES ('2024010101')");
    addLine(w, "G1", "", "1", "1");
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{"2024010102"});
    EXPECT_EQ(atQuestion, "2024010102");
    EXPECT_EQ(w->key()->text1()->text(), "2024010102");
}

TEST_F(SalcTest, ContinuousAndTypedNumbers) {
    test::setSetting(u'1', 309, "0");
    test::setSetting(u'1', 310, "P");
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    press(w, "newbtn");
    const QString shown = w->key()->text1()->text();
    EXPECT_TRUE(shown.startsWith(u'P')) << shown.toStdString();
    // New puts no date; the key field given up, the focus goes on to the date,
    // which, entered empty, takes the program date.
    EXPECT_EQ(QApplication::focusWidget(), w->edit("datadate"));
    EXPECT_EQ(w->header().value("datadate").toDate(), rt::state()._xtoday);
    press(w, "abortbtn");
    press(w, "newbtn");
    EXPECT_EQ(w->key()->text1()->text(), shown);  // an aborted order took no number
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{shown});
    ASSERT_TRUE(w->close());

    // Typed: a blank number and a number on file are refused.
    test::setSetting(u'1', 309, "1");
    answers.clear();
    w = openWindow();
    press(w, "newbtn");
    EXPECT_TRUE(w->key()->isEnabled());
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    leave(w->key()->text1(), shown);  // refused as it is left, and again by the save
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{shown});
    EXPECT_EQ(answers.texts(), (QStringList{"S/C NO無法為空白,故不可存檔", "此編號已存在檔內", "此編號已存在檔內"}));
}

// A continuous number under a blank prefix letter is the serial alone; its
// lines carry the number as the order does, so the saved order shows them.
TEST_F(SalcTest, ContinuousNumberUnderABlankLetterStampsItsLinesAsTheOrder) {
    test::setSettings(u'1', {{309, "0"}, {310, " "}});
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    press(w, "newbtn");
    const QString number = w->key()->text1()->text();
    ASSERT_EQ(number, "00001");
    leave(w->edit("ctmno"), "C1");
    addLine(w, "G1", "", "4", "1.5");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{number});
    EXPECT_EQ(column("SELECT salcno || '/' || goodno FROM st.sitem"), QStringList{number + "/G1"});
    EXPECT_EQ(shown(w), QStringList{"G1/"});
}

TEST_F(SalcTest, CopyOfAnEarlierOrderAsksOverGoodsAndStartsUnshipped) {
    storeOrder("S0", {"G1/2024-02-01/100/60", "G2/2024-02-03/5/5"});
    storeOrder("S9", {"G2/2024-02-03/1/0"}, "C10");
    storeOrder("S8", {"G2/2024-02-03/1/0"}, "C2");
    QStringList listed;
    fake("looksalc", "S0", [&] {
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        for (c.top(); c.hasRow(); c.skip()) listed << c.text("salcno") + ":" + c.text("ectmname");
    });
    MsgboxAnswerer answers{IdNo, IdYes, IdNo};
    auto* w = newOrder();
    addLine(w, "G2", "", "3", "1");
    leave(w->edit("buyno"), "PO-7");
    press(w, "copysalcbtn");
    EXPECT_EQ(listed, QStringList({"S0:ALPHA CO.", "S9:GAMMA CO."}));  // customers containing C1
    EXPECT_EQ(answers.texts(), QStringList{"此P/I已有資料,是否抓入新資料"});
    EXPECT_EQ(shown(w), QStringList{"G2/"});  // No keeps the typed line
    press(w, "copysalcbtn");
    EXPECT_EQ(shown(w), QStringList({"G1/0201", "G2/0203"}));  // no blank lines
    EXPECT_EQ(line(w->lines(), 0, "tradeqty"), "100");
    EXPECT_EQ(line(w->lines(), 0, "shipqty"), "0");
    EXPECT_EQ(w->header().text("priterm"), "CIF");
    EXPECT_EQ(w->header().text("shipmark"), "MARK");
    EXPECT_EQ(w->header().text("buyno"), "PO-7");
    press(w, "savebtn");
    EXPECT_EQ(stored("S1"), QStringList({"G1/2024-02-01/100/0", "G2/2024-02-03/5/0"}));
    EXPECT_EQ(stored("S0"), QStringList({"G1/2024-02-01/100/60", "G2/2024-02-03/5/5"}));
    EXPECT_FALSE(w->button("copysalcbtn")->isEnabled());
}

TEST_F(SalcTest, LineCellsQuotationPickRecentPricesAndCartonCheck) {
    storeOrder("S0", {"G1/2024-02-01/1/0"});
    rt::database().exec("UPDATE st.sitem SET saleprice = 9 WHERE salcno = 'S0'");
    MsgboxAnswerer answers;
    auto* w = newOrder();
    leave(w->edit("quotno"), "Q1");
    fw::Xbrowse* x = w->itemGrid();
    db::Cursor& l = w->lines();
    // Goods left: the defaults, no price.
    test::typeCell(w, x, 0, 1, "G1");
    goTo(w, x, 0, 2);
    EXPECT_EQ(l.text("packing"), "CTN");
    EXPECT_EQ(l.text("desc2"), "SCREW\rM3 STEEL");
    EXPECT_EQ(l.number("pquan"), Decimal::fromString(u"12"));
    EXPECT_TRUE(l.number("saleprice").isZero());
    test::typeCell(w, x, 0, 3, "03/05/2024");
    // Tab from the next line's goods passes over its description: the ship date of the line above.
    test::newLine(w, x);
    test::typeCell(w, x, 1, 1, "G2", Qt::Key_Tab);
    EXPECT_EQ(x->grid1()->currentIndex(), x->model()->index(1, x->modelColumn(3)));
    EXPECT_EQ(line(l, 1, "shipdate"), "2024-03-05");
    EXPECT_EQ(cell(x, 1, 3), "03/05/2024");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

    // Recent prices fill only a zero price; a cancel leaves it.
    int rows = -1;
    fake("looksprice", "9", [&] { rows = w->session().at(rt::state().cTfile).rowCount(); }, Decimal::fromString(u"9"));
    test::doubleClick(x, 0, 6);
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(line(l, 0, "saleprice"), "9");
    test::typeCell(w, x, 0, 6, "5");
    test::doubleClick(x, 0, 6);
    EXPECT_EQ(line(l, 0, "saleprice"), "5");
    fakes.clear();
    fake("looksprice", "NOSHOW");
    test::typeCell(w, x, 0, 6, "0");
    test::doubleClick(x, 0, 6);
    EXPECT_EQ(line(l, 0, "saleprice"), "0");

    // Carton check on PACKING: 30 of 12 a carton warns, 36 does not.
    fw::Xbrowse* p = w->packingGrid();
    for (auto [qty, warned] : {std::pair{"30", true}, {"36", false}}) {
        test::typeCell(w, x, 0, 4, qty);
        answers.clear();
        goTo(w, p, 0, 5);
        goTo(w, p, 0, 6);
        EXPECT_EQ(answers.texts(), warned ? QStringList{"數量有不滿箱"} : QStringList()) << qty;
    }

    // The quotation-line pick: the line gives way to the quotation's lines of the goods picked, at the end.
    QStringList picked;
    fake("lookqdata", "G1", [&] {
        db::Cursor& c = *fw::callerRows();  // the rows the caller hands
        for (c.top(); c.hasRow(); c.skip()) picked << c.text("goodno");
    });
    leave(w->edit("ctmno"), "C2");
    rightClick(x, 0, 1);
    EXPECT_EQ(picked, QStringList({"G1", "G1", "G2"}));
    EXPECT_EQ(w->header().text("ctmno"), "C1");  // the quotation's customer
    EXPECT_EQ(shown(w), QStringList({"G2/0305", "G1/", "G1/"}));
    EXPECT_EQ(line(l, 2, "tradeqty"), "4");
    // A cancel leaves the lines, though the customer became the quotation's.
    fakes.clear();
    fake("lookqdata", "          ");
    leave(w->edit("ctmno"), "C2");
    rightClick(x, 0, 1);
    EXPECT_EQ(w->header().text("ctmno"), "C1");
    EXPECT_EQ(shown(w), QStringList({"G2/0305", "G1/", "G1/"}));
}

TEST_F(SalcTest, EditSpecTakesTheEditedTextOnlyWhileEditing) {
    storeOrder("S1", {"G1/2024-02-01/1/0"});
    fake("editdesc", "NEW SPEC");
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    fw::Xbrowse* d = w->descGrid();
    test::showPageOf(d);
    test::doubleClick(d, 0, 7);
    EXPECT_EQ(fakes.request<md::EditDescRequest>("editdesc").mode, fw::ModeBrowse);
    EXPECT_EQ(fakes.request<md::EditDescRequest>("editdesc").goodno, "G1");
    EXPECT_EQ(w->lines().text("desc2"), "");
    press(w, "editbtn");
    test::showPageOf(d);
    test::doubleClick(d, 0, 7);
    EXPECT_EQ(w->lines().text("desc2"), "NEW SPEC");
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT desc2 FROM st.sitem WHERE salcno = 'S1'"), QStringList{"NEW SPEC"});
}

TEST_F(SalcTest, TheLineDetailDialogEditsTheCurrentLineAndFillsAZeroQuantity) {
    storeOrder("S1", {"G1/2024-02-01/0/0", "G2/2024-02-01/8/0"});
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    fw::Xbrowse* x = w->itemGrid();
    auto detail = [&](int row, const QStringList& quantities) {
        test::onModal([quantities](QWidget* d) {
            auto* form = d->findChild<sales::LineDetail*>();
            ASSERT_TRUE(form);
            EXPECT_EQ(form->windowTitle(), "貨品明細資料");
            for (int n = 0; n < quantities.size(); ++n) {
                fw::Getkey* f = form->field(QStringLiteral("gqty%1").arg(n + 1));
                ASSERT_TRUE(f);
                EXPECT_EQ(f->text1()->isReadOnly() || !f->isEnabled(), form->pcondflag() == fw::ModeBrowse);
                if (form->pcondflag() != fw::ModeBrowse) test::type(f->text1(), quantities[n]);
            }
            if (form->pcondflag() != fw::ModeBrowse) test::type(form->field("gcolor1")->text1(), "RED");
            test::clickButton(form->okButton());
        });
        test::showPage(w, x);
        rightClick(x, row, 4);
    };
    // In browse mode it only shows.
    detail(0, {});
    EXPECT_TRUE(w->lines().number("tradeqty").isZero());
    press(w, "editbtn");
    detail(0, {"10", "5"});
    EXPECT_EQ(line(w->lines(), 0, "tradeqty"), "15");
    EXPECT_EQ(line(w->lines(), 0, "gcolor1"), "RED");
    detail(1, {"10", "5"});
    EXPECT_EQ(line(w->lines(), 1, "tradeqty"), "8");
    press(w, "abortbtn");
    EXPECT_EQ(column("SELECT gcolor1 FROM st.sitem WHERE goodno = 'G1'"), QStringList{""});
    press(w, "editbtn");
    detail(0, {"2"});
    press(w, "savebtn");
    EXPECT_EQ(column("SELECT CAST(CAST(tradeqty AS INTEGER) AS TEXT) || gcolor1 FROM st.sitem WHERE goodno = 'G1'"),
              QStringList{"2RED"});
}

TEST_F(SalcTest, ShippingMarksEditAndDelete) {
    storeOrder("S1", {"G1/2024-02-01/100/60"});
    storeOrder("S2", {"G2/2024-02-01/1/0"});
    fake("getsmark", "MARK TEXT");
    MsgboxAnswerer answers{IdNo, IdYes, IdNo, IdYes};
    auto* w = openWindow();
    press(w, "editbtn");
    press(w, "smcopybtn");  // over a mark: asked, No keeps it, Yes replaces it
    EXPECT_EQ(w->header().text("shipmark"), "MARK");
    press(w, "smcopybtn");
    EXPECT_EQ(w->header().text("shipmark"), "MARK TEXT");
    EXPECT_EQ(fakes.request<rt::OpenAt>("getsmark").key, "C1        ");
    press(w, "remcopybtn");  // an empty remark takes it without a question
    EXPECT_EQ(w->header().text("remark"), "MARK TEXT");
    leave(w->edit("contacter"), "MS. CHEN");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(),
              QStringList({"已有資料,是否刪除重新抓入", "已有資料,是否刪除重新抓入", "存檔完畢!是否繼續"}));
    EXPECT_EQ(column("SELECT shipmark || '|' || remark || '|' || contacter FROM st.salc WHERE salcno = 'S1'"),
              QStringList{"MARK TEXT|MARK TEXT|MS. CHEN"});
    // Delete ignores shipped quantities: the order goes with all its lines.
    press(w, "delbtn");
    EXPECT_TRUE(column("SELECT salcno FROM st.salc WHERE salcno = 'S1'").isEmpty());
    EXPECT_TRUE(stored("S1").isEmpty());
    EXPECT_EQ(w->key()->text1()->text(), "S2");
}

TEST_F(SalcTest, TheCurrencyListShowsEachCodeWithItsRate) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    press(w, "newbtn");
    test::showPageOf(w->currencyBox());
    fw::Combo* box = w->currencyBox();
    // The arrow at the box's right end opens the list.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 6, box->height() / 2));
    auto* list = qobject_cast<QAbstractItemView*>(box->view());
    ASSERT_TRUE(list && QTest::qWaitFor([list] { return list->isVisible(); }, 2000));
    ASSERT_GE(list->model()->columnCount(), 2);
    EXPECT_EQ(list->model()->index(0, 0).data().toString(), "USD");
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), "30.0000");
    QTest::qWait(QApplication::doubleClickInterval() + 50);  // the list takes no click as quick as the one that opened it
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(0, 1)).center());
    EXPECT_EQ(w->header().text("curtype"), "USD");
    press(w, "abortbtn");
}

TEST_F(SalcTest, AShippingMarkOfFourLinesShowsWhole) {
    MsgboxAnswerer answers;
    auto* w = newOrder();
    auto* mark = qobject_cast<QPlainTextEdit*>(w->control("shipmark"));
    ASSERT_TRUE(mark);
    test::showPageOf(mark);
    QTest::mouseClick(mark->viewport(), Qt::LeftButton);
    for (const char* row : {"ACME", "NEW YORK", "C/NO. 1-UP", "MADE IN TAIWAN"}) {
        if (!mark->toPlainText().isEmpty()) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        test::typeKeys(QString::fromLatin1(row));
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(mark->toPlainText(), "ACME\nNEW YORK\nC/NO. 1-UP\nMADE IN TAIWAN");
    // Every line in sight: nothing to scroll to.
    EXPECT_EQ(mark->verticalScrollBar()->maximum(), 0);
    press(w, "abortbtn");
}

TEST_F(SalcTest, EnterAtTheDeleteQuestionDeletesNothing) {
    storeOrder("S1", {"G1/2024-02-01/5/0"});
    auto* w = openWindow();
    ASSERT_EQ(MsgboxAnswerer::current(), nullptr);
    // The real box: Enter, as a user pressing it at once, answers its default button.
    QString title;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible()) return;
        poll.stop();
        title = box->windowTitle();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : box, Qt::Key_Return);
    });
    poll.start();
    press(w, "delbtn");
    EXPECT_EQ(title, "訊息視窗");
    EXPECT_EQ(column("SELECT salcno FROM st.salc"), QStringList{"S1"});
    EXPECT_EQ(stored("S1"), QStringList{"G1/2024-02-01/5/0"});
}

TEST_F(SalcTest, HeaderFillsOnLeavingTheirFields) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    press(w, "newbtn");
    leave(w->key()->text1(), "S1");
    leave(w->edit("contacter"), "MS. X");
    leave(w->edit("ctmno"), "C1");
    EXPECT_EQ(w->header().text("contacter"), "MS. X");  // a typed contact stays
    EXPECT_EQ(w->field("ctmname")->text1()->text(), "ALPHA CO.");
    leave(w->edit("contacter"), "");
    leave(w->edit("ctmno"), "C1");
    EXPECT_EQ(w->header().text("contacter"), "MR. LEE");
    leave(w->edit("ctmno"), "C2");
    leave(w->edit("quotno"), "Q1");
    EXPECT_EQ(w->header().text("ctmno"), "C2");  // only a blank customer takes the quotation's
    // The rate: 0 takes the currency's, another stays.
    leave(w->currencyBox()->lineEdit(), "USD");
    EXPECT_EQ(w->header().number("exrate"), Decimal::fromString(u"30"));
    leave(w->edit("exrate"), "5");
    leave(w->currencyBox()->lineEdit(), "USD");  // left again
    EXPECT_EQ(w->header().number("exrate"), Decimal::fromString(u"5"));
    // An empty install date entered becomes the program date.
    QTest::mouseClick(w->edit("indate"), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->header().value("indate").toDate(), rt::state()._xtoday);
    EXPECT_TRUE(rt::state()._xtoday.isValid());
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    press(w, "abortbtn");
}

}  // namespace
}  // namespace zq
