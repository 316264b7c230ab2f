// The shipping invoice window driven as a user drives it over built ST and
// TR databases: the order lines' shipped quantities through new invoices,
// edits, deletes, a failed write and another workstation's invoice, each
// checked against a recount from the stored invoice lines; the numbering in
// every mode; the copy of a whole order; the batch pick of open order lines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <functional>

#include "dbtest.h"
#include "framework/controls.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "platform/db/cursor.h"
#include "platform/db/decimal.h"
#include "sales/docbed.h"
#include "shipbed.h"
#include "shipping/invoice.h"
#include "shipping/orderpicks.h"
#include "shipping/salcadd.h"

namespace zq {
namespace {

using shipping::InvoiceWindow;
using test::leave;
using test::line;
using test::press;

class InvoiceTest : public test::ShipBed {
public:
    void SetUp() override {
        ShipBed::SetUp();
        if (HasFatalFailure()) return;
        for (auto [pos, v] : {std::pair{305, "1"}, {306, "I"}, {241, "3"}, {242, "3"}, {243, "2"}, {31, "1"},
                              {301, "0"}, {308, "0"}, {314, "0"}, {113, "1"}})
            test::setSetting(u'1', pos, QString::fromLatin1(v));
        test::setSetting(u'3', 35, "02");
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ectmname, attention, seqno) VALUES ('C1', 'ALPHA CO.', 'MR. LEE', ''), "
                "('ABCD', 'DELTA', '', ''), ('ABC', 'GAMMA', '', '0007'), ('AB', 'BETA', '', ''), "
                "('FULL', 'FULL', '', '9999'), ('ABCDE', 'LONG', '', '')");
        db.exec("INSERT INTO st.goods (goodno, packing, desc1, unitf, supno, goodname) VALUES "
                "('G1', 'CTN', 'SCREW', 'PCS', 'S9', 'SCREW M3'), ('G2', 'BOX', 'NUT', 'SETS', '', 'NUT M3')");
        db.exec("INSERT INTO st.currency (curtype, exrate) VALUES ('USD', 30)");
        db.exec("INSERT INTO st.salc (salcno, ctmno, datadate, contacter, priterm, curtype, exrate, shipmark) "
                "VALUES ('S1', 'C1', '2024-01-03', 'MR. LEE', 'CIF', 'USD', 30, 'MARK')");
        // Order S1: G1 on two ship dates and G2; 40 of the first shipped by the stored invoice I0.
        for (const auto& [goods, date, qty, shipped, price] :
             {std::tuple{"G1", "2024-03-05", 100, 40, 2.5}, {"G1", "2024-04-01", 50, 0, 2.5},
              {"G2", "2024-03-05", 10, 0, 1.25}})
            db.exec("INSERT INTO st.sitem (salcno, ctmno, datadate, goodno, shipdate, tradeqty, shipqty, saleprice, "
                    "packing, curtype) VALUES ('S1', 'C1', '2024-01-03', ?, ?, ?, ?, ?, '', 'USD')",
                    {goods, date, qty, shipped, price});
        db.exec("INSERT INTO tr.invoice (invono, ctmno, datadate) VALUES ('I0', 'C1', '2024-02-01')");
        db.exec("INSERT INTO tr.iitem (invono, line_no, salcno, goodno, shipdate, tradeqty) "
                "VALUES ('I0', 1, 'S1', 'G1', '2024-03-05', 40)");
    }
    void TearDown() override {
        ShipBed::TearDown();
        fakes.clear();
    }

    InvoiceWindow* openWindow() { return openMenu<InvoiceWindow>("invoice", 2, 1); }

    // "goods/mmdd=shipped" of every line of order S1, each checked against the recount.
    QStringList shipped() {
        QStringList out;
        for (const QVariantList& r : rt::database().rows(
                 "SELECT s.goodno, s.shipdate, s.shipqty, (SELECT COALESCE(SUM(i.tradeqty), 0) FROM tr.iitem i "
                 "WHERE i.salcno = s.salcno AND i.goodno = s.goodno AND i.shipdate = s.shipdate) "
                 "FROM st.sitem s ORDER BY s.goodno, s.shipdate")) {
            const Decimal stored = Decimal::fromString(r[2].toString()),
                          recount = Decimal::fromString(r[3].toString()).rounded(3);
            const QDate d = r[1].userType() == QMetaType::QDate ? r[1].toDate()
                                                                : QDate::fromString(r[1].toString(), Qt::ISODate);
            const QString name = r[0].toString() + u'/' + d.toString("MMdd");
            EXPECT_EQ(stored, recount) << name.toStdString() << " against the stored invoice lines";
            out << name + u'=' + stored.toString();
        }
        return out;
    }

    // Types a line of order S1 into the ITEM grid as the user does: on the
    // blank last line, or on a new one that Down from the last line adds,
    // S/C No, Item No, Ship. Date ("2024-03-05") and the quantity ("0": the
    // balance that leaving Ship. Date brings in), each left with Tab.
    static void addLine(InvoiceWindow* w, const char* goods, const char* date, const char* qty) {
        fw::Xbrowse* x = w->itemGrid();
        if (w->pageFrame()->currentWidget() != x->parentWidget()) test::clickPage(w, x);
        const int order = x->shownColumnOf("salcno");
        int row = x->model()->rowCount() - 1;
        if (row < 0) {
            test::clickIntoGrid(x);
            // Already in the grid: Down gives the empty grid its line.
            if (x->model()->rowCount() == 0) test::keysThenLeave({}, Qt::Key_Down);
            row = 0;
        } else if (!test::cell(x, row, x->shownColumnOf("goodno")).trimmed().isEmpty()) {
            test::clickCell(x, row, order);
            test::keysThenLeave({}, Qt::Key_Down);
            ++row;
        }
        ASSERT_EQ(x->model()->rowCount(), row + 1);
        test::clickCell(x, row, order);
        test::keysThenLeave("S1");
        test::keysThenLeave(QString::fromLatin1(goods));
        // "yyyy-MM-dd" typed in the bed's date form, MM/dd/yyyy.
        const QString iso = QString::fromLatin1(date);
        test::keysThenLeave(iso.isEmpty() ? iso : iso.mid(5, 2) + u'/' + iso.mid(8, 2) + u'/' + iso.left(4));
        test::keysThenLeave(QLatin1String(qty) == QLatin1String("0") ? QString() : QString::fromLatin1(qty));
    }
    // Types `text` over column `field` of line `at` of the ITEM grid and leaves it with Tab.
    static void typeInLine(InvoiceWindow* w, int at, const char* field, const char* text) {
        fw::Xbrowse* x = w->itemGrid();
        if (w->pageFrame()->currentWidget() != x->parentWidget()) test::clickPage(w, x);
        test::typeOver(x, at, x->shownColumnOf(field), QString::fromLatin1(text));
    }
    // Saves with the tool bar's button; whether it saved (the window back in browse mode).
    static bool pressSave(InvoiceWindow* w) {
        press(w, "savebtn");
        return w->pcondflag() == fw::ModeBrowse;
    }
    // Shows invoice `no` as the user reaches it: First, then Next until it shows.
    static void showInvoice(InvoiceWindow* w, const QString& no) {
        const auto shown = [w] { return w->key()->text1()->text().trimmed(); };
        if (shown() == no) return;
        if (w->nav()->button("topbtn")->isEnabled()) press(w, "topbtn");
        while (shown() != no && w->nav()->button("nextbtn")->isEnabled()) press(w, "nextbtn");
        ASSERT_EQ(shown(), no);
    }
    // A new invoice `no` of C1 with lines "goods/ship date/quantity" (0: the balance), saved.
    void newInvoice(InvoiceWindow* w, const char* no, const QStringList& lines) {
        press(w, "newbtn");
        leave(w->key()->text1(), QString::fromLatin1(no));
        leave(w->edit("ctmno"), "C1");
        for (const QString& l : lines) {
            const QStringList f = l.split(u'/');
            addLine(w, f[0].toLatin1(), f[1].toLatin1(), f[2].toLatin1());
        }
        MsgboxAnswerer stop{IdNo};  // no further invoice
        EXPECT_TRUE(pressSave(w));
    }
    // Stands on invoice `no`, types `text` over column `field` of its line `at` and saves.
    void editLine(InvoiceWindow* w, const char* no, int at, const char* field, const char* text, bool ok = true) {
        showInvoice(w, QString::fromLatin1(no));
        press(w, "editbtn");
        typeInLine(w, at, field, text);
        MsgboxAnswerer stop{IdNo};  // no further edit
        EXPECT_EQ(pressSave(w), ok);
    }
    // Another workstation saves invoice I9 of 5 on the first order line, as the save does: one transaction.
    void peerInvoice() {
        db::Database& p = peer();
        db::Transaction tx(p);
        p.exec("INSERT INTO tr.invoice (invono, ctmno) VALUES ('I9', 'C1')");
        p.exec("INSERT INTO tr.iitem (invono, line_no, salcno, goodno, shipdate, tradeqty) "
               "VALUES ('I9', 1, 'S1', 'G1', '2024-03-05', 5)");
        shipping::moveShipped(p, {}, {{{"S1", "G1", QDate(2024, 3, 5)}, Decimal(5)}});
        tx.commit();
    }

    test::FakeWindows fakes;
};

class InvoicePeerTest : public test::OnEngines<InvoiceTest> {};

// Each case starts from order S1 (G1/0305 100 with 40 shipped by I0, G1/0401
// 50, G2/0305 10) and invoice I1 saved with 60 of the balance of G1/0305.
struct ShipCase {
    const char* name;
    std::function<void(InvoiceTest&, InvoiceWindow*)> act;
    QStringList after;
};

const ShipCase kShipCases[] = {
    {"NewInvoiceTakesTheBalance", [](InvoiceTest&, InvoiceWindow*) {},
     {"G1/0305=100", "G1/0401=0", "G2/0305=0"}},
    {"EditFrom60To50", [](InvoiceTest& t, InvoiceWindow* w) { t.editLine(w, "I1", 0, "tradeqty", "50"); },
     {"G1/0305=90", "G1/0401=0", "G2/0305=0"}},
    {"ShipDateChangedMovesTheQuantity",
     [](InvoiceTest& t, InvoiceWindow* w) { t.editLine(w, "I1", 0, "shipdate", "04/01/2024"); },
     {"G1/0305=40", "G1/0401=60", "G2/0305=0"}},
    {"TwoLinesOnOneOrderLineAdd",
     [](InvoiceTest& t, InvoiceWindow* w) {
         t.newInvoice(w, "I2", {"G2/2024-03-05/3", "G2/2024-03-05/4.5"});
     },
     {"G1/0305=100", "G1/0401=0", "G2/0305=7.5"}},
    {"DeleteTakesItBack",
     [](InvoiceTest&, InvoiceWindow* w) {
         MsgboxAnswerer yes{IdYes};
         InvoiceTest::showInvoice(w, "I1");
         press(w, "delbtn");
         EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM tr.iitem WHERE invono = 'I1'").toInt(), 0);
     },
     {"G1/0305=40", "G1/0401=0", "G2/0305=0"}},
    {"FailedWriteMovesNothing",
     [](InvoiceTest& t, InvoiceWindow* w) {
         w->cmd()->inSaveHook = [] { throw db::DbError(db::DbError::Failed, QStringLiteral("refused")); };
         t.editLine(w, "I1", 0, "tradeqty", "10", false);
         w->cmd()->inSaveHook = nullptr;
         EXPECT_EQ(w->pcondflag(), fw::ModeEdit);  // the entries stay for another try
         press(w, "abortbtn");
     },
     {"G1/0305=100", "G1/0401=0", "G2/0305=0"}},
    {"AnotherWorkstationsInvoiceInBetween",
     [](InvoiceTest& t, InvoiceWindow* w) {
         InvoiceTest::showInvoice(w, "I1");
         press(w, "editbtn");
         t.peerInvoice();
         InvoiceTest::typeInLine(w, 0, "tradeqty", "30");
         MsgboxAnswerer stop{IdNo};
         EXPECT_TRUE(InvoiceTest::pressSave(w));
     },
     {"G1/0305=75", "G1/0401=0", "G2/0305=0"}},
};

TEST_P(InvoicePeerTest, ShippedQuantitiesFollowTheStoredInvoiceLines) {
    for (const ShipCase& c : kShipCases) {
        SCOPED_TRACE(c.name);
        // Every case on a fresh invoice I1 and fresh order balances.
        auto& db = rt::database();
        db.exec("DELETE FROM tr.iitem WHERE invono <> 'I0'");
        db.exec("DELETE FROM tr.invoice WHERE invono <> 'I0'");
        db.exec("UPDATE st.sitem SET shipqty = CASE WHEN goodno = 'G1' AND shipdate = '2024-03-05' THEN 40 ELSE 0 END");
        MsgboxAnswerer answers;
        InvoiceWindow* w = openWindow();
        ASSERT_TRUE(w);
        newInvoice(w, "I1", {"G1/2024-03-05/0"});
        EXPECT_EQ(line(w->lines(), 0, "tradeqty"), "60");  // the balance
        EXPECT_EQ(line(w->lines(), 0, "saleprice"), "2.5");
        c.act(*this, w);
        EXPECT_EQ(shipped(), c.after);
        ASSERT_TRUE(w->close());
    }
}

// Four new invoices in a row in one window, numbered on the delivered
// settings (continuous, blank start character), Yes to going on after each,
// their two lines given the numbers of the case in the No. column (the
// second typed, then Save clicked), the focus back in the grid once the
// question is answered, as the window manager gives it back: New starts with
// no lines whatever numbers the last invoice's lines had, and each invoice
// keeps exactly its own lines, which the order lines count once.
TEST_P(InvoicePeerTest, NewInvoicesInARowKeepEachTheirOwnLines) {
    const struct {
        const char* name;
        const char* first;  // typed into the No. of the first and the second line; none: as the window numbers them
        const char* second;
    } cases[] = {{"zero", "0", "0"}, {"numbered", nullptr, nullptr}, {"one", "1", "1"}, {"repeated", "3", "3"}};
    test::setSettings(u'1', {{305, "0"}, {306, " "}});
    auto& db = rt::database();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        db.exec("DELETE FROM tr.iitem WHERE invono <> 'I0'");
        db.exec("DELETE FROM tr.invoice WHERE invono <> 'I0'");
        db.exec("DELETE FROM st.seqno");
        db.exec("UPDATE st.sitem SET shipqty = CASE WHEN goodno = 'G1' AND shipdate = '2024-03-05' THEN 40 ELSE 0 END");
        MsgboxAnswerer answers;
        InvoiceWindow* w = openWindow();
        ASSERT_TRUE(w);
        answers.onAnswer = [w](const MsgboxRecord& r) {
            if (r.text.contains(QStringLiteral("是否繼續"))) w->itemGrid()->grid1()->setFocus(Qt::ActiveWindowFocusReason);
        };
        press(w, "newbtn");
        for (int n = 1; n <= 4; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(w->key()->text1()->text(), QStringLiteral("0000%1").arg(n));
            EXPECT_EQ(w->itemGrid()->model()->rowCount(), 0) << "New shows lines";
            leave(w->edit("ctmno"), "C1");
            addLine(w, "G2", "2024-03-05", "1");
            addLine(w, "G1", "2024-04-01", "2");
            if (c.first) {
                typeInLine(w, 0, "line_no", c.first);
                test::clickCell(w->itemGrid(), 1, w->itemGrid()->shownColumnOf("line_no"));
                test::keysThenLeave(QString::fromLatin1(c.second), Qt::Key_unknown);
            }
            answers.queue(n < 4 ? IdYes : IdNo);  // going on after all but the last
            press(w, "savebtn");
            ASSERT_EQ(answers.pending(), 0) << answers.texts().join('|').toStdString();
            EXPECT_EQ(w->pcondflag(), n < 4 ? fw::ModeNew : fw::ModeBrowse);
        }
        for (int n = 1; n <= 4; ++n) {
            QStringList lines;
            for (const auto& r : db.rows("SELECT goodno, tradeqty FROM tr.iitem WHERE invono = ? ORDER BY goodno",
                                         {QStringLiteral("0000%1").arg(n)}))
                lines << r[0].toString() + u'/' + Decimal::fromString(r[1].toString()).toString();
            EXPECT_EQ(lines, QStringList({"G1/2", "G2/1"})) << "invoice " << n;
        }
        EXPECT_EQ(shipped(), QStringList({"G1/0305=40", "G1/0401=8", "G2/0305=4"}));
        ASSERT_TRUE(w->close());
    }
}

TEST_P(InvoicePeerTest, CustomerSerialIsReadAndAdvancedInsideTheSave) {
    test::setSetting(u'1', 305, "2");
    MsgboxAnswerer answers{IdNo, IdNo};
    InvoiceWindow* w = openWindow();
    press(w, "newbtn");
    leave(w->edit("ctmno"), "ABC");
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "I-ABC0008");
    addLine(w, "G2", "2024-03-05", "1");
    // Another workstation takes the serial previewed: the save reads the serial again.
    peer().exec("UPDATE st.ctm SET seqno = '0008' WHERE ctmno = 'ABC'");
    EXPECT_TRUE(pressSave(w));
    auto& db = rt::database();
    EXPECT_EQ(db.scalar("SELECT invono FROM tr.invoice WHERE ctmno = 'ABC'").toString(), "I-ABC0009");
    EXPECT_EQ(db.scalar("SELECT invono FROM tr.iitem WHERE goodno = 'G2'").toString(), "I-ABC0009");
    EXPECT_EQ(db.scalar("SELECT seqno FROM st.ctm WHERE ctmno = 'ABC'").toString(), "0009");
    EXPECT_EQ(shipped(), QStringList({"G1/0305=40", "G1/0401=0", "G2/0305=1"}));
}

TEST_P(InvoicePeerTest, AFailedSaveNamesItsFourWritesAndTheNextSaveFormsTheNumberAgain) {
    test::setSetting(u'1', 305, "2");
    MsgboxAnswerer answers;
    InvoiceWindow* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    leave(w->edit("ctmno"), "ABC");
    addLine(w, "G2", "2024-03-05", "2");
    w->cmd()->inSaveHook = [] { throw db::DbError(db::DbError::Failed, QStringLiteral("refused")); };
    EXPECT_FALSE(pressSave(w));
    w->cmd()->inSaveHook = nullptr;
    // The header, the lines, the order lines, the customer's serial: the
    // refusal came after all four were written.
    EXPECT_EQ(answers.texts(), QStringList{"存檔不成功!請重存!(1111)"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    auto& db = rt::database();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tr.invoice WHERE ctmno = 'ABC'").toInt(), 0);
    EXPECT_EQ(db.scalar("SELECT seqno FROM st.ctm WHERE ctmno = 'ABC'").toString(), "0007");
    EXPECT_EQ(shipped(), QStringList({"G1/0305=40", "G1/0401=0", "G2/0305=0"}));
    // Saved again: the number is formed from the serial once more, which advances once.
    answers.clear();
    answers.queue(IdNo);
    EXPECT_TRUE(pressSave(w));
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    EXPECT_EQ(db.scalar("SELECT invono FROM tr.invoice WHERE ctmno = 'ABC'").toString(), "I-ABC0008");
    EXPECT_EQ(db.scalar("SELECT seqno FROM st.ctm WHERE ctmno = 'ABC'").toString(), "0008");
    EXPECT_EQ(shipped(), QStringList({"G1/0305=40", "G1/0401=0", "G2/0305=2"}));
}

INSTANTIATE_TEST_SUITE_P(Engines, InvoicePeerTest, ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         [](const auto& info) { return info.param == db::Engine::SQLite ? "SQLite" : "PostgreSQL"; });

TEST_F(InvoiceTest, NumberingInEveryMode) {
    struct Case {
        const char* mode;
        const char* customer;
        const char* typed;    // typed into the number field (mode 1)
        const char* preview;  // shown after New and the customer
        const char* saved;    // stored number, or "" when refused
        const char* seqno;    // the customer's serial afterwards
        const char* message;  // part of the refusal
    } cases[] = {
        {"2", "ABCD", "", "I-ABCD0000", "I-ABCD0000", "0000", ""},
        {"2", "ABC", "", "I-ABC0008", "I-ABC0008", "0008", ""},
        {"3", "ABC", "", "", "I-ABC0008", "0008", ""},  // no preview above "2"
        {"2", "AB", "", "", "I-AB0000", "0000", ""},    // no preview for two characters
        {"2", "FULL", "", "", "", "9999", "序號已用完"},
        {"2", "ABCDE", "", "", "", "", "超過欄位長度"},
        {"2", "", "", "", "", "", "客戶不在檔內"},
        {"1", "C1", "T-1", "", "T-1", "", ""},
        {"1", "C1", "I0", "", "", "", "已存在"},
        {"1", "C1", "", "", "", "", "無法為空白"},
        {"0", "C1", "", "I00001", "I00001", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.customer + " " + c.typed);
        auto& db = rt::database();
        db.exec("DELETE FROM tr.invoice WHERE invono <> 'I0'");
        db.exec("DELETE FROM st.seqno");
        db.exec("UPDATE st.ctm SET seqno = CASE ctmno WHEN 'ABC' THEN '0007' WHEN 'FULL' THEN '9999' ELSE '' END");
        test::setSetting(u'1', 305, QString::fromLatin1(c.mode));
        MsgboxAnswerer answers;
        InvoiceWindow* w = openWindow();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        EXPECT_EQ(w->key()->isEnabled(), QLatin1String(c.mode) == QLatin1String("1"));
        if (*c.typed) leave(w->key()->text1(), QString::fromLatin1(c.typed));
        leave(w->edit("ctmno"), QString::fromLatin1(c.customer));
        if (*c.preview) {
            EXPECT_EQ(w->key()->text1()->text().trimmed(), c.preview);
        }
        // A number refused as it was left keeps the focus: no line is typed.
        if (answers.texts().isEmpty()) addLine(w, "G2", "2024-03-05", "1");
        answers.queue(IdNo);  // a saved invoice asks whether to go on
        const bool ok = pressSave(w);
        EXPECT_EQ(ok, *c.saved != 0) << answers.texts().join('|').toStdString();
        if (ok) {
            EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tr.invoice WHERE invono = ?", {c.saved}).toInt(), 1);
        } else {
            EXPECT_TRUE(answers.texts().join('|').contains(QString::fromUtf8(c.message)))
                << answers.texts().join('|').toStdString();
        }
        if (*c.seqno) {
            EXPECT_EQ(db.scalar("SELECT seqno FROM st.ctm WHERE ctmno = ?", {c.customer}).toString(), c.seqno);
        }
        if (!ok) press(w, "abortbtn");
        ASSERT_TRUE(w->close());
    }
}

// A continuous number under a blank prefix letter is the serial alone; its
// lines carry the number as the invoice does, so the saved invoice shows them.
TEST_F(InvoiceTest, ContinuousNumberUnderABlankLetterStampsItsLinesAsTheInvoice) {
    test::setSettings(u'1', {{305, "0"}, {306, " "}});
    MsgboxAnswerer answers{IdNo};
    InvoiceWindow* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    leave(w->edit("ctmno"), "C1");
    const QString number = w->key()->text1()->text();
    ASSERT_EQ(number, "00001");
    addLine(w, "G2", "2024-03-05", "1");
    ASSERT_TRUE(pressSave(w)) << answers.texts().join('|').toStdString();
    auto& db = rt::database();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tr.invoice WHERE invono = ?", {number}).toInt(), 1);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM tr.iitem WHERE invono = ? AND goodno = 'G2'", {number}).toInt(), 1);
    EXPECT_EQ(w->itemGrid()->model()->rowCount(), 1);
}

TEST_F(InvoiceTest, EditingANumberedInvoiceLeavesTheSerial) {
    test::setSetting(u'1', 305, "2");
    MsgboxAnswerer answers{IdNo, IdNo};
    InvoiceWindow* w = openWindow();
    press(w, "newbtn");
    leave(w->edit("ctmno"), "ABC");
    addLine(w, "G2", "2024-03-05", "1");
    ASSERT_TRUE(pressSave(w));
    editLine(w, "I-ABC0008", 0, "tradeqty", "2");
    EXPECT_EQ(rt::database().scalar("SELECT seqno FROM st.ctm WHERE ctmno = 'ABC'").toString(), "0008");
    EXPECT_EQ(shipped(), QStringList({"G1/0305=40", "G1/0401=0", "G2/0305=2"}));
}

// Typing into every column of the first line of each grid of a new invoice,
// without and with the second price: a column takes it where its table says
// "editable". The item grid's line is typed as an order line of S1, so its
// codes pass their checks.
TEST_F(InvoiceTest, EveryGridTakesTypingInItsEditableColumns) {
    const struct {
        const char* second;  // setting 1/314
        const char* item;    // No., S/C No, Item No, Description, Ship. Date, Quantity, Unit, Unit price, Amount[, (2)]
    } cases[] = {
        {"0", "111011010"},
        {"1", "1110110101"},
    };
    const QHash<QString, QString> orderLine{{"salcno", "S1"}, {"goodno", "G1"}, {"shipdate", "03/05/2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        test::setSetting(u'1', 314, QString::fromLatin1(c.second));
        MsgboxAnswerer answers;
        InvoiceWindow* w = openWindow();
        ASSERT_TRUE(w);
        test::newAtItems(w, "I1");
        EXPECT_EQ(test::typeIntoEveryColumn(w->itemGrid(), orderLine), c.item);
        // Item No, Description, Ship Date, Quantity, Unit, Unit Price, Edit Desc (a button, not typed into).
        test::clickPage(w, w->descGrid());
        EXPECT_EQ(test::typeIntoEveryColumn(w->descGrid()), "0000000");
        // S/C No, Item No, Ship.Date, Quantity, Unit, Packing, PM.
        test::clickPage(w, w->packingGrid());
        EXPECT_EQ(test::typeIntoEveryColumn(w->packingGrid()), "0000011");
        // Tab from Item No went to Ship. Date: clicking Description left it empty, with no order line.
        EXPECT_EQ(answers.texts(), QStringList{"無此訂單資料"});
        press(w, "abortbtn");
        ASSERT_TRUE(w->close());
    }
}

TEST_F(InvoiceTest, CopyOfAWholeOrderTakesOrderedQuantitiesAndTheHeader) {
    MsgboxAnswerer answers{IdNo, IdNo};
    InvoiceWindow* w = openWindow();
    EXPECT_EQ(w->windowTitle(), "裝船發票系統(INVOICE)");
    QStringList pages;
    for (int i = 0; i < w->pageFrame()->count(); ++i) pages << w->pageFrame()->tabText(i);
    EXPECT_EQ(pages, QStringList({"TERM", "ITEM", "DESCRIPTION", "PACKING", "SHIP MARK", "REMARK"}));
    test::showPageOf(w->itemGrid());
    EXPECT_EQ(w->itemGrid()->columnCount(), 9);
    EXPECT_FALSE(w->button("salcbtn")->isEnabled());
    press(w, "newbtn");
    leave(w->key()->text1(), "I1");
    leave(w->edit("salcno2"), "S1");
    press(w, "salcbtn");
    db::Cursor& l = w->lines();
    ASSERT_EQ(l.rowsInOrder(), 5);  // three lines and the two reserved blank ones
    EXPECT_EQ(line(l, 0, "tradeqty"), "100");  // ordered, though 40 were shipped
    EXPECT_EQ(line(l, 4, "line_no"), "5");
    EXPECT_EQ(w->header().text("ctmno"), "C1");
    EXPECT_EQ(w->header().text("shipmark"), "MARK");
    ASSERT_TRUE(pressSave(w));
    EXPECT_FALSE(w->button("salcbtn")->isEnabled());
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM tr.iitem WHERE invono = 'I1'").toInt(), 3);
    EXPECT_EQ(rt::database().scalar("SELECT amount FROM tr.invoice WHERE invono = 'I1'").toDouble(), 387.5);
    EXPECT_EQ(shipped(), QStringList({"G1/0305=140", "G1/0401=50", "G2/0305=10"}));
}

TEST_F(InvoiceTest, OrderLinePickAnswersEightyCharactersAndFillsTheBalance) {
    EXPECT_EQ(shipping::orderLineText("S001", "G1", QDate(2024, 3, 5), Decimal(100), Decimal(40),
                                      Decimal::fromString(u"2.5")),
              QStringLiteral("S001      G1                  20240305") + "      100.0000" + "       40.0000" +
                  "        2.5000");
    MsgboxAnswerer answers;
    InvoiceWindow* w = openWindow();
    ASSERT_TRUE(w);
    test::newAtItems(w, "I1");
    fw::Xbrowse* x = w->itemGrid();
    const int order = x->shownColumnOf("salcno"), shipdate = x->shownColumnOf("shipdate");
    // An order number without order lines is refused in its cell, once, its text selected.
    test::typeOver(x, 0, order, "S9");
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
    auto* refused = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->selectedText(), "S9");
    answers.clear();
    test::keysThenLeave("S1");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    typeInLine(w, 0, "tradeqty", "12");
    db::Cursor& l = w->lines();
    EXPECT_EQ(line(l, 0, "salcno"), "S1");
    fakes.add("scchoose", "NOSHOW");
    test::doubleClick(x, 0, order);
    EXPECT_EQ(line(l, 0, "tradeqty"), "12");  // quitting leaves the line
    fakes.clear();
    fakes.add("scchoose", shipping::orderLineText("S1", "G1", QDate(2024, 3, 5), Decimal(100), Decimal(40),
                                                  Decimal::fromString(u"2.5")));
    test::doubleClick(x, 0, order);
    EXPECT_EQ(test::cell(x, 0, order), "S1");
    EXPECT_EQ(line(l, 0, "goodno"), "G1");
    EXPECT_EQ(line(l, 0, "tradeqty"), "60");
    EXPECT_EQ(line(l, 0, "saleprice"), "2.5");
    // A quantity there stays when the ship date is left; a line without an order line is warned of.
    test::clickCell(x, 0, shipdate);
    test::keysThenLeave({});
    EXPECT_EQ(line(l, 0, "tradeqty"), "60");
    EXPECT_EQ(line(l, 0, "packing"), "CTN");  // the goods' packing, the order line has none
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    test::typeOver(x, 0, shipdate, "09/09/2024");
    EXPECT_EQ(answers.texts(), QStringList{"無此訂單資料"});
    EXPECT_EQ(line(l, 0, "tradeqty"), "60");
}

// ---- The batch pick ----

class SalcaddTest : public InvoiceTest {
public:
    // Opens the batch pick from a new invoice; `use` runs on it while it is open.
    InvoiceWindow* batch(const std::function<void(shipping::Salcadd*)>& use) {
        InvoiceWindow* w = openWindow();
        if (!w) return nullptr;
        if (w->pcondflag() != fw::ModeNew) {
            press(w, "newbtn");
            leave(w->key()->text1(), "I1");
        }
        test::whenVisible("salcadd", [use](QWidget* found) {
            auto* d = qobject_cast<shipping::Salcadd*>(found);
            if (!d) d = found->findChild<shipping::Salcadd*>();
            ASSERT_TRUE(d);
            use(d);
        });
        press(w, "batchbtn");
        return w;
    }
};

TEST_F(SalcaddTest, ReadsOpenLinesAsksBeforeAppendingAndTicksBecomeLines) {
    MsgboxAnswerer answers{IdOk, IdYes, IdNo};
    InvoiceWindow* w = batch([](shipping::Salcadd* d) {
        // The ship dates default to today: nothing of S1 is due today.
        const auto pressButton = [d](const char* name) {
            test::clickButton(d->findChild<QAbstractButton*>(QString::fromLatin1(name)));
        };
        pressButton("readbtn");
        test::typeAndLeave(d->shipDates()->xbeginno(), rt::formatDate(QDate(2024, 1, 1)));
        test::typeAndLeave(d->shipDates()->xendno(), rt::formatDate(QDate(2024, 12, 31)));
        pressButton("readbtn");
        EXPECT_EQ(test::cells(d->list(), 3), QStringList({"G1", "G1", "G2"}));
        EXPECT_EQ(test::cells(d->list(), 7), QStringList({"60.000", "50.000", "10.000"}));
        EXPECT_EQ(test::cells(d->list(), 4), QStringList({"SCREW M3", "SCREW M3", "NUT M3"}));
        pressButton("readbtn");  // Yes: appended again
        EXPECT_EQ(d->list()->model()->rowCount(), 6);
        pressButton("readbtn");  // No: left as it is
        EXPECT_EQ(d->list()->model()->rowCount(), 6);
        test::clickCell(d->list(), 0, 1);  // the ticks
        test::clickCell(d->list(), 2, 1);
        pressButton("okbtn");
    });
    ASSERT_TRUE(w);
    EXPECT_EQ(answers.texts().value(0), "無資料代入!");
    EXPECT_EQ(answers.texts().value(1), "檔內已有資料,是否附加代入?");
    db::Cursor& l = w->lines();
    ASSERT_EQ(l.rowsInOrder(), 2);
    EXPECT_EQ(line(l, 0, "goodno") + line(l, 0, "tradeqty"), "G160");  // the balance
    EXPECT_EQ(line(l, 1, "goodno") + line(l, 1, "tradeqty") + line(l, 1, "supno"), "G210");
    EXPECT_EQ(line(l, 1, "line_no"), "2");
    EXPECT_EQ(w->header().text("ctmno"), "C1");  // a blank customer takes the first line's
    EXPECT_EQ(w->header().number("amount").toString(), "162.5");
}

TEST_F(SalcaddTest, AnEmptyResultOrAbandonLeavesNoLines) {
    MsgboxAnswerer answers{IdOk};
    InvoiceWindow* w = batch(
        [](shipping::Salcadd* d) { test::clickButton(d->findChild<QAbstractButton*>(QStringLiteral("quitbtn"))); });
    ASSERT_TRUE(w);
    EXPECT_EQ(answers.texts(), QStringList({ "無資料代入"}));
    EXPECT_EQ(w->lines().rowsInOrder(), 0);
    // Lines held: No at the question keeps them.
    addLine(w, "G2", "2024-03-05", "1");
    answers.queue({IdNo});
    press(w, "batchbtn");
    EXPECT_EQ(answers.texts().last(), "檔內已有資料,是否刪除重新代入?");
    EXPECT_EQ(w->lines().rowsInOrder(), 1);
}

}  // namespace
}  // namespace zq
