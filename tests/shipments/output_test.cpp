// The sales slip window driven as a user drives it over a built ST
// database: a new slip saved with its postings and the continue question,
// an edit that keeps the receipts' paid amount, a paid slip that cannot be
// deleted, and a delete that gives the stock and credit back.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTest>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>

#include "childprocess.h"
#include "framework/recordbed.h"
#include "sales/docbed.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/changelog.h"
#include "runtime/init.h"
#include "sales/getprice.h"
#include "shipments/calc.h"
#include "shipments/output.h"
#include "shipments/pickers.h"
#include "shipments/register.h"
#include "stockbed.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"

namespace zq {
namespace {

using shipments::OutputWindow;
using test::press;

class OutputTest : public test::StockWindowBed {
public:
    void SetUp() override {
        StockWindowBed::SetUp();
        if (HasFatalFailure()) return;
        test::setSettings(u'5', {{128, "1"}, {134, "0"}, {140, "0"}, {142, "0"}, {127, "0"}});
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, paytype, payday, debtday, usecredit) VALUES ('C1', '甲公司', 2, 30, 25, 0)");
        db.exec("INSERT INTO st.goods (goodno, goodname, quantity, listprice) VALUES ('G1', '螺絲', 10, 100)");
        db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)");
        db.exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')");
    }
    void TearDown() override {
        StockWindowBed::TearDown();
        rt::unregisterWindow("output");
    }
    OutputWindow* openWindow() { return openMenu<OutputWindow>("output", 7, 32); }
    // A new slip typed as S1 of C1 from W1 on 2024-03-01 with one line of G1 at 100.
    void typeSlip(OutputWindow* w, const char* qty) {
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        test::typeIntoField(w->edit("tradeno"), "S1");
        test::typeIntoField(w->edit("ctmno"), "C1");
        test::typeIntoField(w->control("stno"), "W1");
        test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
        fw::Xbrowse* x = w->itemGrid();
        test::typeIntoCell(x, 0, "goodno", "G1");
        test::typeIntoCell(x, 0, "tradeqty", QString::fromLatin1(qty));
        test::typeIntoCell(x, 0, "saleprice", "100");
    }
    static QStringList marks() { return test::changeLogMarks(); }
    // goods, warehouse and used credit as stored.
    QString stock() {
        const auto r = rt::database().rows("SELECT g.quantity, d.quantity, c.usecredit FROM st.goods g, st.dgoods d, st.ctm c");
        if (r.isEmpty()) return {};
        auto n = [&](int i) { return QString::number(r[0][i].toDouble()); };
        return n(0) + u'/' + n(1) + u'/' + n(2);
    }
};

// The slip on both engines.
class OutputPeerTest : public test::OnEngines<OutputTest> {};

TEST_P(OutputPeerTest, NewSlipPostsStockAndCreditThenAsksToContinue) {
    // The change log, entry into the window and the first New included: the
    // save is logged before Yes begins the next slip.
    const QStringList saved{"進入處理|Form1|", "|新增|", "S1|存檔|START", "S1|存檔|COMMIT"};
    const struct {
        int answer;
        int mode;
        QStringList log;
    } cases[] = {{IdNo, fw::ModeBrowse, saved}, {IdYes, fw::ModeNew, saved + QStringList{"|新增|"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer == IdYes ? "Yes" : "No");
        TearDown();
        SetUp();
        test::setSetting(u'1', 104, "1");
        ASSERT_TRUE(rt::crtzqlog());
        MsgboxAnswerer answers{c.answer};
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeSlip(w, "3");
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
        EXPECT_EQ(w->pcondflag(), c.mode);
        // 300 with 5% added: 315 on the customer's used credit.
        EXPECT_EQ(stock(), "7/7/315");
        const auto line = rt::database().rows("SELECT line_no, taxamt, ctmno, tradedate FROM st.opitem WHERE tradeno = 'S1'");
        ASSERT_EQ(line.size(), 1);
        EXPECT_EQ(line[0][1].toDouble(), 15);
        EXPECT_EQ(line[0][2].toString(), "C1");
        EXPECT_EQ(test::changeLogRows("SELECT tradeno, cmdname, okmark FROM syszqlog ORDER BY rowid"), c.log);
        w->close();
    }
}

TEST_P(OutputPeerTest, AFaultInsideTheSaveRollsBackIsLoggedAndKeepsTheEntries) {
    struct Case {
        const char* name;
        std::function<void()> fault;
        QStringList warnings;
    };
    const Case cases[] = {
        {"data error", [] { throw db::DbError(db::DbError::Failed, "disk full"); }, {}},
        {"program fault", [] { throw std::logic_error("no column qtyx in opitem_v"); },
         {"save failed: no column qtyx in opitem_v"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        test::setSetting(u'1', 104, "1");
        ASSERT_TRUE(rt::crtzqlog());
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeSlip(w, "3");
        w->cmd()->inSaveHook = c.fault;
        {
            test::Warnings warnings(QStringLiteral("save failed"));
            press(w, "savebtn");
            EXPECT_EQ(warnings.seen(), c.warnings);
        }
        EXPECT_EQ(answers.texts(), QStringList{"存檔不成功,請重存!"});
        EXPECT_EQ(stock(), "10/10/0");
        EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.outp").toInt(), 0);
        EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.opitem").toInt(), 0);
        // What the user typed is still on the screen, in the same mode.
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        EXPECT_EQ(w->edit("tradeno")->text().trimmed(), "S1");
        EXPECT_EQ(w->edit("ctmno")->text().trimmed(), "C1");
        fw::Xbrowse* x = w->itemGrid();
        auto cell = [x](const char* field) {
            return x->model()->index(0, x->modelColumn(x->shownColumnOf(field))).data().toString().trimmed();
        };
        EXPECT_EQ(x->model()->rowCount(), 1);
        EXPECT_EQ(cell("goodno"), "G1");
        EXPECT_EQ(cell("tradeqty").toDouble(), 3);
        EXPECT_EQ(cell("saleprice").toDouble(), 100);
        // Saved again as it stands, it stores.
        w->cmd()->inSaveHook = nullptr;
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(stock(), "7/7/315");
        EXPECT_EQ(marks(), (QStringList{"S1|存檔|START", "S1|存檔|REVERT", "S1|存檔|START", "S1|存檔|COMMIT"}));
        w->close();
    }
}

// On a large file a save must not read whole tables: every statement a new
// slip's save and its edit run finds the slip, its lines, the goods, the
// warehouse rows and the customer by an index.
TEST_F(OutputTest, ASlipsSaveAndEditFindTheirRowsByIndex) {
    QStringList statements;
    db::Database::setStatementObserver([&](const QString& sql) {
        if (!statements.contains(sql)) statements << sql;
    });
    auto stop = qScopeGuard([] { db::Database::setStatementObserver({}); });
    MsgboxAnswerer answers{IdNo, IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    press(w, "editbtn");
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "4");
    press(w, "savebtn");
    db::Database::setStatementObserver({});
    ASSERT_EQ(stock(), "6/6/420");
    const QRegularExpression scan(QStringLiteral("^SCAN (?:st\\.)?(outp|opitem|goods|dgoods|ctm)\\b"));
    QStringList scans;
    auto& db = rt::database();
    for (const QString& sql : statements) {
        if (!sql.contains(QLatin1String(" WHERE ")) || sql.startsWith(QLatin1String("EXPLAIN"))) continue;
        const QVariantList binds(sql.count(u'?'));
        for (const QVariantList& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds))
            if (scan.match(step.value(3).toString()).hasMatch()) scans << step.value(3).toString() + u'|' + sql.left(120);
    }
    EXPECT_TRUE(scans.isEmpty()) << scans.join(u'\n').toStdString();
}

TEST_F(OutputTest, EditKeepsThePaidAmountAndAsksFirst) {
    MsgboxAnswerer answers{IdNo, IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    // A receipt written elsewhere meanwhile.
    peer().exec("UPDATE st.outp SET moneypay = 100 WHERE tradeno = 'S1'");
    press(w, "editbtn");
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "5");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().value(1), "此銷貨單已收款或沖帳,是否修改金額?");
    EXPECT_EQ(stock(), "5/5/525");
    EXPECT_EQ(rt::database().scalar("SELECT moneypay FROM st.outp").toDouble(), 100);
    // Paid: it cannot be deleted.
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "此銷貨單已收款或沖帳,不可刪除");
    EXPECT_EQ(stock(), "5/5/525");
}

TEST_P(OutputPeerTest, WhatAnotherWorkstationDidMeanwhileIsRefusedOrEndsConsistent) {
    const QString overtaken = "資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!";
    struct Case {
        const char* other;  // "line": the slip made 4 of G1; "header": its address; "deleted"
        const char* mine;   // "3" or "5" typed into the quantity and saved; "delete"
        const char* message;  // the last message; empty: none checked
        bool refused;
    };
    const Case cases[] = {
        {"line", "3", "", true},       {"line", "5", "", true},
        {"line", "delete", "資料已被其他使用者修改或刪除,刪除不成功!", true},
        {"header", "3", "", true},     {"header", "5", "", true},
        {"header", "delete", "資料已被其他使用者修改或刪除,刪除不成功!", true},
        {"deleted", "3", "", true},    {"deleted", "5", "", true},     {"deleted", "delete", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.other) + " / " + c.mine);
        TearDown();
        SetUp();
        MsgboxAnswerer answers{IdNo};
        auto* w = openWindow();
        ASSERT_TRUE(w);
        typeSlip(w, "3");
        press(w, "savebtn");
        const bool deleting = QString::fromLatin1(c.mine) == "delete";
        if (!deleting) press(w, "editbtn");
        {
            db::Database& other = peer();
            db::Transaction tx(other);
            const QString what = QString::fromLatin1(c.other);
            if (what == "header") {
                other.exec("UPDATE st.outp SET addresss = 'PEER' WHERE tradeno = 'S1'");
            } else {
                shipments::StockSide side{"W1", "C1", QDate(2024, 3, 1), Decimal(420), {{"G1", Decimal(4)}}, {}};
                ASSERT_TRUE(shipments::post(other, shipments::salesSlip(), "S1", what == "line" ? &side : nullptr, false).ok);
                if (what == "line") {
                    other.exec("UPDATE st.opitem SET tradeqty = 4 WHERE tradeno = 'S1'");
                    other.exec("UPDATE st.outp SET amount = 400, tax = 20, tamount = 420 WHERE tradeno = 'S1'");
                } else {
                    other.exec("DELETE FROM st.opitem WHERE tradeno = 'S1'");
                    other.exec("DELETE FROM st.outp WHERE tradeno = 'S1'");
                }
            }
            tx.commit();
        }
        answers.clear();
        if (deleting) {
            answers.queue(IdYes);
            press(w, "delbtn");
        } else {
            test::typeIntoCell(w->itemGrid(), 0, "tradeqty", QString::fromLatin1(c.mine));
            press(w, "savebtn");
            EXPECT_EQ(answers.texts().contains(overtaken), c.refused) << answers.texts().join('|').toStdString();
            if (c.refused) {
                EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
            }
        }
        if (*c.message) {
            EXPECT_EQ(answers.texts().value(answers.texts().size() - 1), QString::fromUtf8(c.message));
        }
        // The running figures equal a recount from the stored slips.
        auto& db = rt::database();
        const double sold = db.scalar("SELECT COALESCE(SUM(tradeqty), 0) FROM st.opitem").toDouble();
        const double owed = db.scalar("SELECT COALESCE(SUM(tamount), 0) FROM st.outp").toDouble();
        EXPECT_EQ(db.scalar("SELECT quantity FROM st.goods").toDouble(), 10 - sold);
        EXPECT_EQ(db.scalar("SELECT quantity FROM st.dgoods").toDouble(), 10 - sold);
        EXPECT_EQ(db.scalar("SELECT usecredit FROM st.ctm").toDouble(), owed);
        // A slip's header agrees with its lines.
        for (const QVariantList& r : db.rows("SELECT o.amount, SUM(i.tradeqty * i.saleprice) FROM st.outp o, st.opitem i "
                                             "WHERE i.tradeno = o.tradeno GROUP BY o.tradeno, o.amount"))
            EXPECT_EQ(r.value(0).toDouble(), r.value(1).toDouble());
        w->close();
    }
}

TEST_F(OutputTest, ASlipAnotherWorkstationSavedMeanwhileIsRefusedUntilUndone) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    press(w, "editbtn");
    // Meanwhile the other workstation makes the slip 4 of G1 (420).
    {
        db::Database& other = peer();
        db::Transaction tx(other);
        shipments::StockSide side;
        side.stno = "W1";
        side.party = "C1";
        side.date = QDate(2024, 3, 1);
        side.total = Decimal(420);
        side.lines = {{"G1", Decimal(4)}};
        ASSERT_TRUE(shipments::post(other, shipments::salesSlip(), "S1", &side, false).ok);
        other.exec("UPDATE st.opitem SET tradeqty = 4 WHERE tradeno = 'S1'");
        other.exec("UPDATE st.outp SET tamount = 420 WHERE tradeno = 'S1'");
        tx.commit();
    }
    EXPECT_EQ(stock(), "6/6/420");
    // This one, still showing 3, saves 3 (what it read): refused, nothing moved,
    // the slip as the other workstation stored it.
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "3");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().last(), "資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_EQ(stock(), "6/6/420");
    EXPECT_EQ(rt::database().scalar("SELECT tamount FROM st.outp WHERE tradeno = 'S1'").toDouble(), 420);
    // Undone, it shows the stored slip; edited again it saves 5, stock and credit exact.
    press(w, "abortbtn");
    w->lines().top();
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(4));
    answers.queue(IdNo);
    press(w, "editbtn");
    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "5");
    press(w, "savebtn");
    EXPECT_EQ(stock(), "5/5/525");
    EXPECT_EQ(rt::database().scalar("SELECT tradeqty FROM st.opitem WHERE tradeno = 'S1'").toDouble(), 5);
    EXPECT_EQ(rt::database().scalar("SELECT tamount FROM st.outp WHERE tradeno = 'S1'").toDouble(), 525);
}

// A server of the test's own, stopped in the middle of a save and started again.
class OutputLostServerTest : public test::OnOwnServer<OutputTest> {
public:
    // The tool bar's buttons, "name:1" where enabled.
    static QStringList buttons(OutputWindow* w) {
        QStringList out;
        for (QAbstractButton* b : w->cmd()->findChildren<QAbstractButton*>())
            out << b->objectName() + (b->isEnabled() ? ":1" : ":0");
        return out;
    }
};

TEST_F(OutputLostServerTest, ASaveCutOffByTheServerLeavesTheWindowAsItWasAndTheNextSaveStores) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    const QStringList before = buttons(w);
    QString why;
    w->cmd()->inSaveHook = [&] { ASSERT_TRUE(pg.stop(&why)) << why.toStdString(); };
    answers.clear();
    test::click(w, "savebtn");
    w->cmd()->inSaveHook = nullptr;
    EXPECT_TRUE(answers.texts().contains("與資料庫伺服器的連線中斷,請確認伺服器已啟動後再試"))
        << answers.texts().join('|').toStdString();
    EXPECT_EQ(buttons(w), before);
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    ASSERT_TRUE(pg.start(&why)) << why.toStdString();
    answers.clear();
    answers.queue(IdNo);
    test::click(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    auto& db = rt::database();
    EXPECT_EQ(db.scalar("SELECT quantity FROM st.goods").toDouble(), 7);
    EXPECT_EQ(db.scalar("SELECT quantity FROM st.dgoods").toDouble(), 7);
    EXPECT_EQ(db.scalar("SELECT usecredit FROM st.ctm").toDouble(), 315);
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM st.opitem").toInt(), 1);
}

// A screen script that sets pshowunpay puts the customer's unpaid amount in
// place of the mobile telephone: the open slips less the returns not yet
// written off, for the slip shown and for a customer typed.
TEST_F(OutputTest, TheUnpaidAmountInPlaceOfTheMobile) {
    test::setSetting(u'1', 244, "2");
    auto& db = rt::database();
    db.exec("INSERT INTO st.ctm (ctmno, ctmname, mobtel) VALUES ('C2', '乙公司', '0912')");
    db.exec("INSERT INTO st.outp (tradeno, ctmno, tradedate, tamount, moneypay, discount, exrate) "
            "VALUES ('S0', 'C1', '2024-02-01', 500, 100, 50, 1)");
    db.exec("INSERT INTO st.outback (tradeno, ctmno, tradedate, tamount, paymark, exrate) "
            "VALUES ('R0', 'C1', '2024-02-02', 50, 1, 1)");
    {
        auto* w = openWindow();
        ASSERT_TRUE(w);
        EXPECT_FALSE(w->control("mobtel")->isHidden());
        EXPECT_TRUE(w->control("ctmunpay")->isHidden());
        w->cmd()->button("closebtn")->click();
    }
    QDir(rt::programFolder()).mkpath("prg");
    QFile script(QDir(rt::programFolder()).filePath("prg/Scr_output.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("ooKey.pshowunpay = true;\n");
    script.close();
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->control("mobtel")->isHidden());
    EXPECT_FALSE(w->control("ctmunpay")->isHidden());
    EXPECT_EQ(w->edit("ctmunpay")->text(), "300.00");  // 500 - 100 - 50 - 50
    QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
    test::typeIntoField(w->edit("ctmno"), "C2");
    EXPECT_EQ(w->edit("ctmunpay")->text(), "0.00");
    test::typeIntoField(w->edit("ctmno"), "C1");
    EXPECT_EQ(w->edit("ctmunpay")->text(), "300.00");
    EXPECT_EQ(answers.texts(), QStringList{});
}

// A workstation saving slips while the server goes down and comes back:
// slips <prefix>1 … <prefix><count> of C1 from W1, one G1 at 100 each,
// typed in the slip window and saved, each save tried again after a pause
// while the server is out of reach. It prints "lost <no>" for a try the
// server was not there for, then "saved <no>" or "refused <no>" (given up
// after many tries, the slip undone). Args: program folder, prefix, count.
const bool restartSaverRegistered = test::registerChild("restartsaver", [](const QStringList& a) {
    const QString error = test::openProgram(a.value(0), false);
    if (error.isEmpty()) {
        rt::state()._xtoday = QDate(2024, 3, 1);
        for (const auto& [set, pos, value] : std::initializer_list<std::tuple<QChar, int, const char*>>{
                 {u'1', 241, "0"}, {u'1', 242, "2"}, {u'1', 244, "0"}, {u'1', 31, "1"}, {u'5', 128, "1"},
                 {u'5', 134, "0"}, {u'5', 140, "0"}, {u'5', 142, "0"}, {u'5', 127, "0"}})
            test::setSetting(set, pos, QString::fromLatin1(value));
        shipments::registerWindows();
    }
    OutputWindow* w = error.isEmpty() ? test::RecordBed::openMenu<OutputWindow>("output", 7, 32) : nullptr;
    if (!w) {
        std::fprintf(stderr, "restartsaver: %s\n", qUtf8Printable(error));
        return 2;
    }
    auto say = [](const QString& line) {
        std::fputs(qUtf8Printable(line + u'\n'), stdout);
        std::fflush(stdout);
    };
    say(QStringLiteral("ready"));
    char go[16];
    if (!std::fgets(go, sizeof go, stdin)) return 3;
    // A failure that leaves an event handler is shown, as the program's
    // application object shows it: here it is a try the server was not there for.
    QString no;
    auto tried = [&](const std::function<void()>& act) {
        try {
            act();
            return true;
        } catch (const db::DbError& e) {
            say(QStringLiteral("lost ") + no + u' ' + e.message());
            QTest::qWait(50);
            return false;
        }
    };
    auto undo = [&] {
        while (w->cmd()->button("abortbtn")->isEnabled()) tried([&] { test::clickButton(w->cmd()->button("abortbtn")); });
    };
    for (int i = 1; i <= a.value(2).toInt(); ++i) {
        no = a.value(1) + QString::number(i);
        MsgboxAnswerer answers;
        for (int k = 0; k < 4000; ++k) answers.queue(IdNo);
        bool saved = false;
        for (int tries = 0; tries < 200 && !saved; ++tries) {
            // The slip typed whole, or undone and typed again.
            if (!w->cmd()->button("savebtn")->isEnabled() &&
                !tried([&] {
                    test::clickButton(w->cmd()->button("newbtn"));
                    test::typeIntoField(w->edit("tradeno"), no);
                    test::typeIntoField(w->edit("ctmno"), "C1");
                    test::typeIntoField(w->control("stno"), "W1");
                    test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
                    test::typeIntoCell(w->itemGrid(), 0, "goodno", "G1");
                    test::typeIntoCell(w->itemGrid(), 0, "tradeqty", "1");
                    test::typeIntoCell(w->itemGrid(), 0, "saleprice", "100");
                })) {
                undo();
                continue;
            }
            answers.clear();
            tried([&] { test::clickButton(w->cmd()->button("savebtn")); });
            saved = answers.texts().contains(QStringLiteral("存檔完成,是否繼續"));
            if (!saved) {
                say(QStringLiteral("lost ") + no + u' ' + answers.texts().join(u'|'));
                QTest::qWait(50);
                // A commit whose answer the server took down with it, and
                // the server still away when the window looked: the user
                // finds the slip on file (its number is this workstation's
                // alone) and goes on to the next.
                try {
                    if (rt::database().scalar("SELECT COUNT(*) FROM st.outp WHERE tradeno = ?", {no}).toInt() > 0) {
                        say(QStringLiteral("found ") + no);
                        undo();
                        saved = true;
                    }
                } catch (const db::DbError&) {
                }
            }
        }
        if (!saved) undo();
        say((saved ? QStringLiteral("saved ") : QStringLiteral("refused ")) + no);
    }
    say(QStringLiteral("end"));
    test::RecordBed::closeWindows();
    rt::closeDatabase();
    return 0;
});

// Several workstations saving slips while the server is restarted twice.
TEST_F(OutputLostServerTest, SlipsSavedWhileTheServerRestartsAreStoredOnceAndRefusedOnesNever) {
    auto& db = rt::database();
    db.exec("UPDATE st.goods SET quantity = 1000");
    db.exec("UPDATE st.dgoods SET quantity = 1000");
    constexpr int kChildren = 4, kSlips = 12;
    std::vector<std::unique_ptr<QProcess>> kids;
    for (int c = 0; c < kChildren; ++c) {
        kids.push_back(std::make_unique<QProcess>());
        test::startChild(*kids.back(), "restartsaver", {dir.path(), QStringLiteral("P%1-").arg(c), QString::number(kSlips)});
    }
    std::set<QString> saved, refused;
    int lost = 0, ended = 0;
    // Reads what the children printed; true once `enough` says so.
    auto readUntil = [&](const std::function<bool()>& enough) {
        for (QDeadlineTimer limit(120000); !limit.hasExpired() && !enough();) {
            for (auto& k : kids) {
                k->waitForReadyRead(5);
                while (k->canReadLine()) {
                    const QString line = QString::fromUtf8(k->readLine()).trimmed();
                    if (line.startsWith(QLatin1String("saved "))) saved.insert(line.mid(6));
                    else if (line.startsWith(QLatin1String("refused "))) refused.insert(line.mid(8));
                    else if (line.startsWith(QLatin1String("lost "))) ++lost;
                    else if (line == QLatin1String("end")) ++ended;
                }
            }
        }
        return enough();
    };
    for (auto& k : kids) {
        ASSERT_TRUE(k->waitForReadyRead(60000));
        ASSERT_EQ(k->readLine().trimmed(), "ready");
    }
    for (auto& k : kids) k->write("go\n");
    QString why;
    for (int restart = 0; restart < 2; ++restart) {
        const std::size_t before = saved.size();
        ASSERT_TRUE(readUntil([&] { return saved.size() >= before + kChildren; })) << "saves go on";
        const int lostBefore = lost;
        ASSERT_TRUE(pg.stop(&why)) << why.toStdString();
        readUntil([&] { return lost >= lostBefore + kChildren; });  // the workstations meet the server gone
        ASSERT_TRUE(pg.start(&why)) << why.toStdString();
    }
    ASSERT_TRUE(readUntil([&] { return ended == kChildren; }))
        << saved.size() << " saved, " << refused.size() << " refused, " << lost << " lost, " << ended << " ended";
    for (auto& k : kids) {
        if (k->state() != QProcess::NotRunning) {
            ASSERT_TRUE(k->waitForFinished(60000));
        }
        EXPECT_EQ(k->exitCode(), 0);
    }
    EXPECT_GT(lost, 0);
    // Every acknowledged slip stored once with its line, nothing refused stored.
    std::set<QString> stored;
    for (const auto& r : db.rows("SELECT tradeno, (SELECT COUNT(*) FROM st.opitem l WHERE l.tradeno = h.tradeno) FROM st.outp h")) {
        stored.insert(r.value(0).toString().trimmed());
        EXPECT_EQ(r.value(1).toInt(), 1) << r.value(0).toString().toStdString();
    }
    EXPECT_EQ(stored, saved);
    EXPECT_EQ(saved.size() + refused.size(), std::size_t(kChildren * kSlips));
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM st.opitem").toInt(), int(saved.size()));
    // 1000 less one for each slip; 100 with 5% added on credit for each.
    const int n = int(saved.size());
    EXPECT_EQ(db.scalar("SELECT quantity FROM st.goods").toDouble(), 1000 - n);
    EXPECT_EQ(db.scalar("SELECT quantity FROM st.dgoods").toDouble(), 1000 - n);
    EXPECT_EQ(db.scalar("SELECT usecredit FROM st.ctm").toDouble(), 105 * n);
}

TEST_F(OutputTest, AFailedWriteMovesNothingAndKeepsTheEntries) {
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    test::failedWriteThenSaved(w, answers, "outp", [this] { return stock(); }, "10/10/0", "7/7/315");
}

TEST_F(OutputTest, DeleteGivesStockAndCreditBack) {
    test::setSetting(u'1', 104, "1");
    ASSERT_TRUE(rt::crtzqlog());
    MsgboxAnswerer answers{IdNo, IdNo, IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    press(w, "delbtn");  // declined
    EXPECT_EQ(stock(), "7/7/315");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "確定刪除本筆資料");
    EXPECT_EQ(stock(), "10/10/0");
    EXPECT_EQ(marks(), (QStringList{"S1|存檔|START", "S1|存檔|COMMIT", "S1|刪除|START", "S1|刪除|ABORT", "S1|刪除|START",
                                    "S1|刪除|COMMIT"}));
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.opitem").toInt(), 0);
}

TEST_F(OutputTest, ShortStockRefusesAndKeepsTheMode) {
    test::setSetting(u'5', 127, "1");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "11");
    press(w, "savebtn");
    // 11 of 10 in stock: the quantity's safety-stock warning, then the save's refusal.
    EXPECT_EQ(answers.texts(), (QStringList{"注意!銷貨後,庫存量將小於安全庫存", "目前G1的庫存數為10不足"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(stock(), "10/10/0");
}

struct QuickAddCase {
    const char* name;
    const char* setting;      // 5/122
    QVector<int> answers;     // to the question
    const char* added;        // the quick add's answer, nullptr: not opened
    QStringList messages;
    const char* kept;         // the code the slip holds afterwards
};

TEST_F(OutputTest, CustomersNotOnFileAreRefusedOrQuicklyAdded) {
    const QuickAddCase cases[] = {
        {"Refused", "0", {}, nullptr, {"資料不存在,請重新輸入"}, "X9"},
        {"Declined", "1", {IdNo}, nullptr, {"資料不在檔內,是否新增?"}, "X9"},
        {"Cancelled", "1", {IdYes}, "NOSHOW", {"資料不在檔內,是否新增?"}, "X9"},
        {"Added", "1", {IdYes}, "X9", {"資料不在檔內,是否新增?"}, "X9"},
    };
    for (const QuickAddCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 122, QString::fromLatin1(c.setting));
        const bool adds = c.added && QLatin1String(c.added) == QLatin1String("X9");
        if (c.added)
            fakes.add("newctm", QString::fromLatin1(c.added), [adds] {
                if (adds) rt::database().exec("INSERT INTO st.ctm (ctmno, paytype, payday, debtday) VALUES ('X9', 1, 0, 5)");
            });
        MsgboxAnswerer answers;
        for (const int a : c.answers) answers.queue(a);
        auto* w = openWindow();
        ASSERT_TRUE(w);
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        test::typeIntoField(w->edit("ctmno"), "X9");
        EXPECT_EQ(w->header().text("ctmno").trimmed(), c.kept);
        EXPECT_EQ(w->header().text("payment").startsWith(QStringLiteral("貨到")), adds);
        EXPECT_EQ(answers.texts(), c.messages);
        press(w, "abortbtn");
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes.clear();
        rt::database().exec("DELETE FROM st.ctm WHERE ctmno = 'X9'");
    }
}

TEST_F(OutputTest, GoodsDefaultsAndTheTwoWarnings) {
    test::setSettings(u'5', {{117, "2"}, {121, "1"}, {102, "1"}});
    rt::database().exec("UPDATE st.ctm SET outside = 3");
    rt::database().exec("UPDATE st.goods SET cost = 90, safeqty = 8, listprice3 = 0, unit = 'PCS', listprice1 = 70");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
    test::typeIntoField(w->edit("tradeno"), "S1");
    test::typeIntoField(w->edit("ctmno"), "C1");
    test::typeIntoField(w->edit("exrate"), "4");
    fw::Xbrowse* x = w->itemGrid();
    test::typeIntoCell(x, 0, "goodno", "G1");
    db::Cursor& l = w->lines();
    EXPECT_EQ(l.number("saleprice"), Decimal(100));  // grade 3 without a price: the list price
    EXPECT_EQ(l.number("cost"), Decimal::fromString(u"22.5"));  // 90 at rate 4
    EXPECT_EQ(l.text("unit"), "PCS");
    test::typeIntoCell(x, 0, "tradeqty", "3");  // 10 - 3 below the safety stock of 8
    // Below the cost of 22.5; Enter goes on to a new line.
    test::typeIntoCell(x, 0, "saleprice", "20", Qt::Key_Return);
    EXPECT_EQ(answers.texts(), (QStringList{"注意!銷貨後,庫存量將小於安全庫存", "銷貨價低於標準成本"}));
    // A line with a price keeps it when its goods are typed again.
    test::typeIntoCell(x, 0, "goodno", "G1");
    EXPECT_EQ(l.number("saleprice"), Decimal(20));
    EXPECT_EQ(w->header().number("amount"), Decimal(60));
}

TEST_F(OutputTest, QueryAndBrowseGoToTheNumberAnsweredAndStayOnNone) {
    auto& db = rt::database();
    db.exec("INSERT INTO st.outp (tradeno, ctmno, tradedate) VALUES ('S1', 'C1', '2024-03-01'), ('S2', 'C1', '2024-03-01'), "
            "('S3', 'C9', '2024-03-01')");
    test::HandOver h;
    OutputWindow* w = nullptr;
    test::fakeHandOver(fakes, h, w, "outpsfmt", "lookoutpbrs", nullptr, "ctmname");
    w = openWindow();
    ASSERT_TRUE(w);
    test::queryThenBrowse(w, h, u'S');
    h.answer = "          ";
    test::click(w, "browbtn");
    EXPECT_EQ(w->header().text("tradeno"), "S2");
    EXPECT_EQ(h.browsed, (QStringList{"S1/甲公司", "S2/甲公司", "S3/"}));
}

TEST_F(OutputTest, TheBatchButtonAppendsTheTickedGoods) {
    test::setSetting(u'5', 117, "0");
    OutputWindow* w = nullptr;
    // The picker ticks G1 with 2 in the work table it is handed.
    fakes.add("opgoodadd", {}, [&] {
        db::Cursor& work = w->session().at(fakes.request<shipments::GoodsPickerRequest>("opgoodadd").work);
        work.append();
        for (const auto& [f, v] : {std::pair{"chktype", QVariant(1)}, {"goodno", "G1"}, {"tradeqty", 2}, {"listprice", 100}})
            work.setValue(f, v);
    });
    MsgboxAnswerer answers;
    w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "fillbtn");
    ASSERT_EQ(w->lines().rowsInOrder(), 2);
    w->lines().gotoRow(1);
    EXPECT_EQ(w->lines().number("tradeqty"), Decimal(2));
    EXPECT_EQ(w->header().number("amount"), Decimal(500));
    EXPECT_TRUE(answers.texts().isEmpty());
}

TEST_F(OutputTest, CellDialogsTakeTheirAnswers) {
    test::setSetting(u'5', 118, "1");  // the cost column shown
    // The goods' first pack unit comes onto the line with its code.
    rt::database().exec("UPDATE st.goods SET punit1 = '箱' WHERE goodno = 'G1'");
    // A first answer of the calculator: 4 packs, still 3 in all.
    fakes.add("getoqty", "Y        3.000        4.000        0.000        0.000    0.0000    0.0000");
    fakes.add("getcost", "Y       55.5000   90.0000");
    fakes.add("lookprice", "77", {}, Decimal(77));
    fakes.add("getgoods", "G1");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    db::Cursor& l = w->lines();
    fw::Xbrowse* x = w->itemGrid();
    test::rightClick(x, 0, x->shownColumnOf("tradeqty"));
    ASSERT_EQ(l.number("pqty1"), Decimal(4));
    fakes.add("getoqty", "Y       12.000        1.000        2.000        0.000    6.0000    3.0000");
    test::rightClick(x, 0, x->shownColumnOf("tradeqty"));
    // The calculator gets the line as one text: goods, packs, factors, units, quantity, mode.
    const QString passed = fakes.request<shipments::QuantityRequest>("getoqty").text;
    EXPECT_EQ(passed.size(), 105);
    EXPECT_EQ(passed.left(20).trimmed(), "G1");
    EXPECT_EQ(passed.mid(20, 13).trimmed(), "4");
    EXPECT_EQ(passed.mid(91, 13).trimmed(), "3");
    EXPECT_EQ(passed.right(1), "1");
    // A unit in Chinese keeps the fields after it where the calculator reads them.
    const shipments::PackFigures read = shipments::parseQuantityRequest(passed);
    EXPECT_EQ(read.punit1, "箱");
    EXPECT_EQ(read.tradeqty, Decimal(3));
    EXPECT_EQ(read.mode, 1);
    EXPECT_EQ(l.number("tradeqty"), Decimal(12));
    EXPECT_EQ(l.number("pqty2"), Decimal(2));
    EXPECT_EQ(l.number("pquan1"), Decimal(6));
    EXPECT_EQ(w->header().number("amount"), Decimal(1200));
    test::rightClick(x, 0, x->shownColumnOf("cost"));
    EXPECT_EQ(fakes.request<shipments::GetCostRequest>("getcost").goodno, "G1");
    EXPECT_EQ(l.number("cost"), Decimal::fromString(u"55.5"));
    EXPECT_EQ(l.number("discrate"), Decimal(90));
    // The history's price only for a line without one.
    test::doubleClick(x, 0, x->shownColumnOf("saleprice"));
    EXPECT_EQ(l.number("saleprice"), Decimal(100));
    test::typeIntoCell(x, 0, "saleprice", "0");
    test::doubleClick(x, 0, x->shownColumnOf("saleprice"));
    EXPECT_EQ(l.number("saleprice"), Decimal(77));
    test::clearCell(x, 0, "goodno");
    ASSERT_EQ(l.text("goodno").trimmed(), "");
    test::rightClick(x, 0, x->shownColumnOf("goodno"));
    EXPECT_EQ(fakes.request<rt::OpenAt>("getgoods").key, "C1        ");
    EXPECT_EQ(l.text("goodno"), "G1");
}

TEST_F(OutputTest, YesToContinueStartsTheNextSlipWithANewPreview) {
    test::setSetting(u'5', 128, "0");
    test::setSetting(u'5', 129, "S");
    MsgboxAnswerer answers{IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    test::typeIntoField(w->edit("ctmno"), "C1");
    press(w, "savebtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->header().text("tradeno").trimmed(), "S00002");
    EXPECT_EQ(rt::database().scalar("SELECT tradeno FROM st.outp").toString(), "S00001");
    test::expectInTheDateAfterNew(w);
    // What the user types goes there, not into the preview.
    QTest::keyClicks(QApplication::focusWidget(), "7");
    EXPECT_EQ(w->header().text("tradeno").trimmed(), "S00002");
}

struct NumberCase {
    const char* mode;
    const char* preview;  // shown at New (mode "0") or on leaving the date
    const char* taken;
};

TEST_F(OutputTest, NewSlipsAreNumberedByTheMode) {
    const NumberCase cases[] = {{"0", "S00001", "S00001"},
                                {"2", "2024030101", "2024030101"},
                                {"3", "S24030001", "S24030001"},
                                {"4", "0240301001", "0240301001"}};
    test::setSetting(u'5', 129, "S");
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.mode);
        test::setSetting(u'5', 128, QString::fromLatin1(c.mode));
        MsgboxAnswerer answers{IdNo};
        auto* w = openWindow();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        EXPECT_FALSE(w->key()->isEnabled());
        if (QLatin1String(c.mode) != QLatin1String("0")) {
            EXPECT_EQ(w->header().text("tradeno").trimmed(), "");
            EXPECT_EQ(w->header().value("tradedate").toDate(), rt::state()._xtoday);
            test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
        }
        EXPECT_EQ(w->header().text("tradeno").trimmed(), c.preview);
        test::typeIntoField(w->edit("ctmno"), "C1");
        test::typeIntoField(w->control("stno"), "W1");
        press(w, "savebtn");
        EXPECT_EQ(rt::database().scalar("SELECT tradeno FROM st.outp").toString(), c.taken);
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::database().exec("DELETE FROM st.outp");
    }
}

TEST_F(OutputTest, AnEmptyDateIsRefusedInDatedNumbering) {
    test::setSetting(u'5', 128, "2");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    // The program date left: its number previewed.
    test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
    ASSERT_FALSE(w->header().text("tradeno").trimmed().isEmpty());
    {
        // Emptied, the date warns as it is left.
        MsgboxAnswerer typing;
        test::typeIntoField(w->edit("tradedate"), "");
        EXPECT_EQ(typing.texts(), QStringList{"銷貨日期未輸入"});
    }
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"銷貨日期未輸入"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.outp").toInt(), 0);
    press(w, "abortbtn");
}

TEST_P(OutputPeerTest, ASlipRefusedForShortStockSpendsNoNumber) {
    struct Case {
        const char* mode;  // 5/128
        const char* first;  // the first number the numbering gives
    };
    const Case cases[] = {{"0", "S00001"}, {"2", "2024030101"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        TearDown();
        SetUp();
        test::setSettings(u'5', {{128, c.mode}, {129, "S"}, {127, "1"}});
        test::setSetting(u'1', 31, "1");
        MsgboxAnswerer answers;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        press(w, "newbtn");
        test::typeIntoField(w->edit("ctmno"), "C1");
        test::typeIntoField(w->control("stno"), "W1");
        test::typeIntoField(w->edit("tradedate"), rt::formatDate(QDate(2024, 3, 1)));
        fw::Xbrowse* x = w->itemGrid();
        test::typeIntoCell(x, 0, "goodno", "G1");
        test::typeIntoCell(x, 0, "tradeqty", "15");
        test::typeIntoCell(x, 0, "saleprice", "100");
        answers.clear();
        for (int i = 0; i < 3; ++i) press(w, "savebtn");
        ASSERT_EQ(answers.texts().size(), 3);
        for (const QString& t : answers.texts()) EXPECT_TRUE(t.contains("G1的庫存數為10不足")) << t.toStdString();
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        // Goods received on another workstation.
        peer().exec("UPDATE st.goods SET quantity = 20");
        peer().exec("UPDATE st.dgoods SET quantity = 20");
        answers.clear();
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
        EXPECT_EQ(rt::database().scalar("SELECT tradeno FROM st.outp").toString().trimmed(), c.first);
        EXPECT_EQ(stock(), "5/5/1575");  // 1,500 and 5% tax
        w->close();
    }
}

TEST_P(OutputPeerTest, TheContinueQuestionShowsTheSlipAsSaved) {
    test::setSettings(u'5', {{128, "0"}, {129, "S"}});
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    QString shown;
    answers.onAnswer = [&](const MsgboxRecord&) {
        shown = w->key()->text1()->text().trimmed() + u' ' + w->edit("tamount")->text().trimmed();
    };
    press(w, "newbtn");
    EXPECT_EQ(w->key()->text1()->text().trimmed(), "S00001");
    // Another workstation takes the number shown meanwhile.
    peer().exec("DELETE FROM st.seqno");
    peer().exec("INSERT INTO st.seqno (outseqno) VALUES ('S00001')");
    test::typeIntoField(w->edit("ctmno"), "C1");
    test::typeIntoField(w->control("stno"), "W1");
    fw::Xbrowse* x = w->itemGrid();
    test::typeIntoCell(x, 0, "goodno", "G1");
    test::typeIntoCell(x, 0, "tradeqty", "2");
    test::typeIntoCell(x, 0, "saleprice", "100");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    // 200 and 5% added, under the number the save took.
    EXPECT_EQ(shown, "S00002 210");
}

TEST_F(OutputTest, TheCustomerFillsPaymentAndOnlyBlankFields) {
    rt::database().exec("UPDATE st.ctm SET addresss = '台北市', salesno = 'A1' WHERE ctmno = 'C1'");
    rt::database().exec("INSERT INTO st.sales (salesno, salesname) VALUES ('A1', '王'), ('B2', '李')");
    auto* w = openWindow();
    ASSERT_TRUE(w);
    press(w, "newbtn");
    db::Cursor& h = w->header();
    // The representative chosen first, then the customer typed.
    test::typeIntoField(w->control("salesno"), "B2");
    test::typeIntoField(w->edit("ctmno"), "C1");
    EXPECT_EQ(h.text("payment"), "月結 30天,結帳日:25");
    EXPECT_EQ(h.text("addresss"), "台北市");
    EXPECT_EQ(h.text("salesno"), "B2");
    EXPECT_FALSE(h.text("monthsec").trimmed().isEmpty());
    EXPECT_EQ(w->edit("ctmname")->text(), "甲公司");
    // "#2" of a customer without a second address empties it; "#9" stays.
    test::typeIntoField(w->edit("addresss"), "#2");
    EXPECT_EQ(h.text("addresss").trimmed(), "");
    test::typeIntoField(w->edit("addresss"), "#9");
    EXPECT_EQ(h.text("addresss"), "#9");
    // An Invoice No not among the shipping invoices is refused.
    MsgboxAnswerer answers;
    if (!rt::database().tableExists("tr", "invoice"))
        rt::database().createTable(schema::registry().tableDef("tr", "invoice"));
    rt::database().exec("INSERT INTO tr.invoice (invono, ctmno) VALUES ('I1', 'C1')");
    for (const char* invoice : {"I1", "I2"}) test::typeIntoField(w->edit("invono"), invoice);
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
}

TEST_F(OutputTest, LineToolsDiscountConvertAndScan) {
    test::setSetting(u'5', 142, "1");
    test::setSetting(u'5', 117, "0");
    rt::database().exec("UPDATE st.goods SET gbarcode = '4710001' WHERE goodno = 'G1'");
    MsgboxAnswerer answers;
    fakes.add("getdiscrate", "Y   90.00");
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "1");
    test::typeIntoCell(w->itemGrid(), 0, "saleprice", "105");
    test::click(w, "untaxbtn");
    db::Cursor& h = w->header();
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(100));
    EXPECT_EQ(h.number("amount"), Decimal(100));
    EXPECT_EQ(h.number("tax"), Decimal(5));
    EXPECT_EQ(h.number("tamount"), Decimal(105));
    EXPECT_EQ(h.number("taxmark"), Decimal(1));
    test::click(w, "discbtn");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(90));
    // Two scans of one bar code give two lines; an unknown code adds none.
    test::click(w, "barcodebtn");
    QLineEdit* code = w->edit("barcode");
    ASSERT_TRUE(code->isVisible() && code->hasFocus());
    for (const char* scan : {"4710001", "4710001", "NOPE"}) test::typeAndReturn(code, scan);
    EXPECT_EQ(answers.texts(), QStringList{"無此貨品條碼"});
    db::Cursor& l = w->lines();
    ASSERT_EQ(l.rowsInOrder(), 3);
    EXPECT_EQ(test::line(l, 2, "goodno"), "G1");
    // The last line's number and 1: the typed line took 1 as the click into
    // the grid entered its number cell, the scans 2 and 3.
    EXPECT_EQ(test::line(l, 2, "line_no"), "3");
    EXPECT_EQ(test::line(l, 2, "saleprice"), "100");
    test::typeAndReturn(code, "");
    EXPECT_FALSE(w->barcodeMode());
    EXPECT_EQ(h.number("amount"), Decimal(290));
}

TEST_F(OutputTest, CostsFollowSetting118AndRightsFlag7) {
    struct {
        const char *login, *rights, *costs118;
        bool shown;
    } cases[] = {{"0", "1111110111", "1", true}, {"1", "1111111111", "1", true}, {"1", "1111110111", "1", false},
                 {"0", "1111111111", "0", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.login) + c.rights + c.costs118);
        test::setSetting(u'1', 40, c.login);
        test::setSetting(u'5', 118, c.costs118);
        rt::state().ur(7, 32) = c.rights;
        auto* w = openWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->costsShown(), c.shown);
        EXPECT_EQ(w->itemGrid()->shownColumnOf("cost") > 0, c.shown);
        EXPECT_EQ(w->control("costamt")->isHidden(), !c.shown);
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(OutputTest, HiddenCostsStayHiddenInThePriceDialog) {
    test::setSetting(u'1', 40, "1");
    rt::state().ur(7, 32) = "1111110111";
    // A stored slip whose line has a cost and a rate.
    rt::database().exec("INSERT INTO st.outp (tradeno, ctmno, stno, tradedate, amount, tamount) "
                        "VALUES ('S1', 'C1', 'W1', '2024-03-01', 100, 105)");
    rt::database().exec("INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty, saleprice, cost, discrate, ctmno) "
                        "VALUES ('S1', 1, 'G1', 1, 100, 80, 12, 'C1')");
    fakes.add("getprice", "Y      120.0000");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->costsShown());
    EXPECT_TRUE(w->control("costamt")->isHidden());
    ASSERT_EQ(w->header().text("tradeno"), "S1");
    test::click(w, "editbtn");
    ASSERT_EQ(w->lines().number("cost"), Decimal(80));
    fw::Xbrowse* x = w->itemGrid();
    test::rightClick(x, 0, x->shownColumnOf("saleprice"));
    EXPECT_EQ(fakes.request<sales::GetPriceRequest>("getprice").cost, Decimal());
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(120));
    EXPECT_EQ(w->lines().number("discrate"), Decimal(12));  // the answer has no rate
}

// Typing into every shown column of a new slip's first line: a cell takes
// the typing exactly where the slip's grid lets the user edit (number,
// goods, quantity, price, unit cost, the two notes), with the hidden order
// column and the cost and note columns shown or not.
TEST_F(OutputTest, EveryColumnTakesTypingWhereTheGridLetsTheUserEdit) {
    struct Case {
        const char *name, *costs, *notes;  // 5/118, 8/41
        const char* flags;  // 項次 貨品代號 貨品名稱 單位 銷貨數量 單價 總價 [單位成本 成本總計] [註記1 註記2]
    };
    const Case cases[] = {
        {"Plain", "0", "0", "1100110"},
        {"Costs", "1", "0", "110011010"},
        {"Notes", "0", "1", "110011011"},
        {"CostsAndNotes", "1", "1", "11001101011"},
    };
    test::setSettings(u'5', {{123, "1"}, {124, "1"}, {117, "0"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 118, QString::fromLatin1(c.costs));
        test::setSetting(u'8', 41, QString::fromLatin1(c.notes));
        MsgboxAnswerer answers;
        auto* w = openMenu<OutputWindow>("output", 7, 32);
        ASSERT_TRUE(w);
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        ASSERT_EQ(w->pcondflag(), fw::ModeNew);
        fw::Xbrowse* x = w->itemGrid();
        // Into the grid: its first line.
        ASSERT_TRUE(test::reachLine(x, 0));
        EXPECT_EQ(test::typeIntoEveryColumn(x, {{"goodno", "G1"}}), c.flags);
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        press(w, "abortbtn");
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A goods code not on file typed into the goods cell and left with Tab: one
// message, the focus kept in the cell with its text selected; corrected and
// left again, the line goes on with no further message. Setting 5/106 "0"
// refuses; otherwise the quick add is offered, declined, then taken.
TEST_F(OutputTest, AGoodsCodeNotOnFileIsRefusedInItsCellOnce) {
    struct Case {
        const char *name, *quickAdd;  // 5/106
        QVector<int> answers;
        const char* added;  // the quick add's answer; nullptr: not opened
        QStringList messages;
        const char* kept;   // the cell's code after the second Tab
        const char* price;  // the line's default price then
    };
    const Case cases[] = {
        {"Refused", "0", {}, nullptr, {"資料不存在,請重新輸入"}, "G1", "100"},
        {"Declined", "1", {IdNo}, nullptr, {"資料不在檔內,是否新增?"}, "G1", "100"},
        {"Cancelled", "1", {IdYes}, "NOSHOW", {"資料不在檔內,是否新增?"}, "G1", "100"},
    };
    test::setSettings(u'5', {{117, "0"}, {123, "1"}, {124, "1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::setSetting(u'5', 106, QString::fromLatin1(c.quickAdd));
        if (c.added) fakes.add("newgoods", QString::fromLatin1(c.added));
        MsgboxAnswerer answers;
        for (const int a : c.answers) answers.queue(a);
        auto* w = openMenu<OutputWindow>("output", 7, 32);
        ASSERT_TRUE(w);
        QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
        fw::Xbrowse* x = w->itemGrid();
        // Typed over, the code passes: on to the quantity, no message more.
        ASSERT_NO_FATAL_FAILURE(test::typeRefusedCodeThenOver(x, answers, "X9", "G1", c.messages));
        EXPECT_EQ(test::cell(x, 0, x->shownColumnOf("goodno")), c.kept);
        EXPECT_EQ(w->lines().number("saleprice"), Decimal::fromString(QString::fromLatin1(c.price)));
        press(w, "abortbtn");
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fakes.clear();
    }
    // The quick add answering the new code: the cell takes it at once.
    test::setSetting(u'5', 106, "1");
    fakes.add("newgoods", "X9", [] { rt::database().exec("INSERT INTO st.goods (goodno, listprice) VALUES ('X9', 50)"); });
    MsgboxAnswerer answers{IdYes};
    auto* w = openMenu<OutputWindow>("output", 7, 32);
    ASSERT_TRUE(w);
    QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
    fw::Xbrowse* x = w->itemGrid();
    test::typeIntoCell(x, 0, "goodno", "X9");
    QTest::qWait(20);
    EXPECT_EQ(answers.texts(), QStringList{"資料不在檔內,是否新增?"});
    EXPECT_EQ(fakes.request<rt::OpenAt>("newgoods").key.trimmed(), "X9");
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(x->shownColumnOf("tradeqty")));
    EXPECT_EQ(w->lines().text("goodno").trimmed(), "X9");
    EXPECT_EQ(w->lines().number("saleprice"), Decimal(50));
}

// Counts the SELECTs run while it lives.
class SelectCount {
public:
    SelectCount() {
        db::Database::setStatementObserver([this](const QString& sql) {
            if (sql.trimmed().startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) ++m_count;
        });
    }
    ~SelectCount() { db::Database::setStatementObserver({}); }
    int count() const { return m_count; }

private:
    int m_count = 0;
};

TEST_P(OutputPeerTest, TheLinesShowTheirGoodsWithoutReadingAsTheyAreDrawn) {
    auto& db = rt::database();
    db.exec("UPDATE st.goods SET unit = '個' WHERE goodno = 'G1'");
    db.exec("INSERT INTO st.goods (goodno, goodname, unit, quantity) VALUES ('G2', '螺帽', '包', 10), "
            "('G3', '墊片', '盒', 10)");
    db.exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, stno) VALUES ('S1', '2024-03-01', 'C1', 'W1')");
    for (int i = 1; i <= 3; ++i)
        db.exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, line_no) "
                "VALUES ('S1', '2024-03-01', 'C1', ?, 1, ?)",
                {QStringLiteral("G%1").arg(i), i});
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    fw::Xbrowse* x = w->itemGrid();
    const int name = x->shownColumnOf("goodname"), unit = x->shownColumnOf("gunit");
    const auto shown = [&] {
        QStringList rows;
        for (int r = 0; r < x->model()->rowCount(); ++r) rows << test::cell(x, r, name) + u'/' + test::cell(x, r, unit);
        return rows.join(u'|');
    };
    EXPECT_EQ(shown(), "螺絲/個|螺帽/包|墊片/盒");
    // Where the window's own rules left the goods and customer cursors.
    db::Cursor& goods = w->session().at("goods");
    db::Cursor& customers = w->session().at("ctm");
    ASSERT_TRUE(goods.seekValues({"G2"}));
    const auto at = [](const db::Cursor& c, const char* key) { return c.hasRow() ? c.text(key) : QString("-"); };
    const QString customerAt = at(customers, "ctmno");
    {
        SelectCount selects;
        x->grid1()->viewport()->repaint();
        w->repaint();
        EXPECT_EQ(selects.count(), 0);
    }
    EXPECT_EQ(at(goods, "goodno"), "G2");
    EXPECT_EQ(at(customers, "ctmno"), customerAt);
    // A goods code typed over: its name and unit beside it at once.
    press(w, "editbtn");
    test::typeIntoCell(x, 0, "goodno", "G3");
    EXPECT_EQ(shown(), "墊片/盒|螺帽/包|墊片/盒");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
}

ZQ_ENGINES(OutputPeerTest);

}  // namespace
}  // namespace zq
