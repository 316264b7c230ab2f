// Every document window meets a connection that goes while it works: the
// server ends the session while the window is idle (cut before the action),
// or inside the save's or delete's transaction (once, or on every try), or
// right after its commit went through. Afterwards the tool bar is in browse
// or the window's editing set, nothing the user was told failed is stored,
// no line moved, the figures equal a recount of the stored rows, and the
// next action succeeds. On SQLite a write that fails inside the transaction
// (as on a full disk) stands for the cut.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "app/windowset.h"
#include "framework/cmdmenu.h"
#include "programbed.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/windows.h"
#include "schema/schema.h"
#include "dbtest.h"
#include "widgettest.h"

namespace zq {
namespace {

const QString kLost = QStringLiteral("與資料庫伺服器的連線中斷,請確認伺服器已啟動後再試");

// Where the connection goes.
enum class Cut {
    Before,      // the session ended while the window was idle
    Middle,      // inside the transaction, once: the try on a new connection goes through
    Throughout,  // inside the transaction of every try: the action fails
    AfterCommit, // the commit went through, its answer was lost
};

enum class Action { NewSave, EditSave, Delete };

struct Window {
    const char* name;
    const char* header;  // table of the stored document
    const char* key;
    const char* lines;   // its line table
};

// The stored document of each window has one line; the figures of the
// fixture agree with them (see seed()).
const Window kWindows[] = {
    {"quot", "st.quot", "quotno", "st.qitem"},
    {"salc", "st.salc", "salcno", "st.sitem"},
    {"invoice", "tr.invoice", "invono", "tr.iitem"},
    {"packing", "tr.packing", "invono", "tr.paitem"},
    {"output", "st.outp", "tradeno", "st.opitem"},
    {"outpback", "st.outback", "tradeno", "st.obitem"},
    {"input", "st.inp", "tradeno", "st.ipitem"},
    {"inpback", "st.inpback", "tradeno", "st.ibitem"},
    {"cashin", "st.stcashin", "cashino", "st.stcashtra"},
    {"cashout", "st.cashout", "cashino", "st.cashotra"},
};

class LostConnectionTest : public test::ProgramWindowsBed {
public:
    void TearDown() override {
        db::Database::setTestHook({});
        ProgramWindowsBed::TearDown();
    }

    // Goods G1 at cost 10, 10 in W1; customer C1 and supplier S1. One
    // document D1 of each window with one line of G1: the receipt (+1) and
    // the purchase return (-1) at 10, the slip (-1, 100 on credit) and the
    // sales return (+1, 0); the order line of 5 has 1 shipped by the
    // invoice. A slip D2 and a receipt D2 like D1 are paid: 30 of the slip
    // by the receipt write-off, 5 of the receipt by the payment. Used
    // credit: 200 on slips less 30 written off.
    void seed() {
        auto& db = rt::database();
        for (const char* sql : {
                 "INSERT INTO st.ctm (ctmno, ctmname, ectmname, usecredit) VALUES ('C1', '甲', 'ALPHA', 170)",
                 "INSERT INTO st.sup (supno, supname) VALUES ('S1', '乙')",
                 "INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')",
                 "INSERT INTO st.goods (goodno, goodname, quantity, cost) VALUES ('G1', '螺絲', 10, 10)",
                 "INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)",
                 "INSERT INTO st.quot (quotno, ctmno) VALUES ('D1', 'C1')",
                 "INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty) VALUES ('D1', 1, 'G1', 1)",
                 "INSERT INTO st.salc (salcno, ctmno) VALUES ('D1', 'C1')",
                 "INSERT INTO st.sitem (salcno, ctmno, line_no, goodno, shipdate, tradeqty, shipqty) "
                 "VALUES ('D1', 'C1', 1, 'G1', '2024-03-01', 5, 1)",
                 "INSERT INTO tr.invoice (invono, ctmno, amount) VALUES ('D1', 'C1', 0)",
                 "INSERT INTO tr.iitem (invono, line_no, salcno, goodno, shipdate, tradeqty) "
                 "VALUES ('D1', 1, 'D1', 'G1', '2024-03-01', 1)",
                 "INSERT INTO tr.packing (invono, ctmno) VALUES ('D1', 'C1')",
                 "INSERT INTO tr.paitem (invono, line_no, goodno, tradeqty) VALUES ('D1', 1, 'G1', 1)",
                 "INSERT INTO st.outp (tradeno, ctmno, stno, tradedate, amount, tamount, moneypay, unpay) "
                 "VALUES ('D2', 'C1', 'W1', '2024-03-01', 100, 100, 30, 70), "
                 "('D1', 'C1', 'W1', '2024-03-01', 100, 100, 0, 100)",
                 "INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty, saleprice) "
                 "VALUES ('D2', 1, 'G1', 1, 100), ('D1', 1, 'G1', 1, 100)",
                 "INSERT INTO st.outback (tradeno, ctmno, stno, tradedate) VALUES ('D1', 'C1', 'W1', '2024-03-01')",
                 "INSERT INTO st.obitem (tradeno, line_no, goodno, tradeqty) VALUES ('D1', 1, 'G1', 1)",
                 "INSERT INTO st.inp (tradeno, supno, stno, tradedate, amount, tamount, moneypay, unpay) "
                 "VALUES ('D2', 'S1', 'W1', '2024-03-01', 10, 10, 5, 5), ('D1', 'S1', 'W1', '2024-03-01', 10, 10, 0, 10)",
                 "INSERT INTO st.ipitem (tradeno, line_no, goodno, tradeqty, saleprice) "
                 "VALUES ('D2', 1, 'G1', 1, 10), ('D1', 1, 'G1', 1, 10)",
                 "INSERT INTO st.inpback (tradeno, supno, stno, tradedate) VALUES ('D1', 'S1', 'W1', '2024-03-01')",
                 "INSERT INTO st.ibitem (tradeno, line_no, goodno, tradeqty, saleprice) VALUES ('D1', 1, 'G1', 1, 10)",
                 "INSERT INTO st.stcashin (cashino, ctmno, datadate, cashpay, totpay) VALUES ('D1', 'C1', '2024-03-01', 30, 30)",
                 "INSERT INTO st.stcashtra (cashino, tradeno, tpay) VALUES ('D1', 'D2', 30)",
                 "INSERT INTO st.cashout (cashino, supno, datadate, cashpay, totpay) VALUES ('D1', 'S1', '2024-03-01', 5, 5)",
                 "INSERT INTO st.cashotra (cashino, tradeno, tpay) VALUES ('D1', 'D2', 5)",
             }) {
            try {
                db.exec(QString::fromUtf8(sql));
            } catch (const db::DbError& e) {
                ADD_FAILURE() << e.detail().toStdString();
            }
        }
    }

    // Each stored figure beside its recount from the stored rows.
    void expectRecount() {
        auto& db = rt::database();
        auto n = [&](const char* sql) { return Decimal::fromString(db.scalar(QString::fromUtf8(sql)).toString()).rounded(3); };
        const Decimal moved = n("SELECT 10 + (SELECT COALESCE(SUM(tradeqty), 0) FROM st.ipitem WHERE goodno = 'G1') "
                                "- (SELECT COALESCE(SUM(tradeqty), 0) FROM st.opitem WHERE goodno = 'G1') "
                                "+ (SELECT COALESCE(SUM(tradeqty), 0) FROM st.obitem WHERE goodno = 'G1') "
                                "- (SELECT COALESCE(SUM(tradeqty), 0) FROM st.ibitem WHERE goodno = 'G1')");
        EXPECT_EQ(n("SELECT quantity FROM st.goods WHERE goodno = 'G1'"), moved) << "stock";
        EXPECT_EQ(n("SELECT quantity FROM st.dgoods WHERE stno = 'W1' AND goodno = 'G1'"), moved) << "stock in W1";
        EXPECT_EQ(n("SELECT cost FROM st.goods WHERE goodno = 'G1'"), Decimal(10)) << "cost";
        EXPECT_EQ(n("SELECT usecredit FROM st.ctm WHERE ctmno = 'C1'"),
                  n("SELECT (SELECT COALESCE(SUM(tamount), 0) FROM st.outp WHERE ctmno = 'C1') "
                    "- (SELECT COALESCE(SUM(totpay), 0) FROM st.stcashin WHERE ctmno = 'C1')"))
            << "credit";
        // Each order line, each slip and each receipt against the lines that move it.
        EXPECT_EQ(n("SELECT COUNT(*) FROM st.sitem s WHERE shipqty <> (SELECT COALESCE(SUM(tradeqty), 0) FROM tr.iitem i "
                    "WHERE i.salcno = s.salcno AND i.goodno = s.goodno AND i.shipdate = s.shipdate)"),
                  Decimal(0))
            << "shipped";
        EXPECT_EQ(n("SELECT COUNT(*) FROM st.outp o WHERE moneypay <> "
                    "(SELECT COALESCE(SUM(tpay - tdis), 0) FROM st.stcashtra t WHERE t.tradeno = o.tradeno)"),
                  Decimal(0))
            << "slips settled";
        EXPECT_EQ(n("SELECT COUNT(*) FROM st.inp o WHERE moneypay <> "
                    "(SELECT COALESCE(SUM(tpay - tdis), 0) FROM st.cashotra t WHERE t.tradeno = o.tradeno)"),
                  Decimal(0))
            << "receipts settled";
    }

    // "key:lines" of every stored document of the window, in key order.
    static QStringList documents(const Window& w) {
        QStringList out;
        for (const auto& r : rt::database().rows(
                 QStringLiteral("SELECT h.%1, (SELECT COUNT(*) FROM %3 l WHERE l.%1 = h.%1) FROM %2 h ORDER BY h.%1")
                     .arg(QLatin1String(w.key), QLatin1String(w.header), QLatin1String(w.lines))))
            out << r.value(0).toString().trimmed() + u':' + r.value(1).toString();
        return out;
    }
    // Lines whose document is not stored.
    static int strayLines(const Window& w) {
        return rt::database()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM %3 l WHERE NOT EXISTS (SELECT 1 FROM %2 h WHERE h.%1 = l.%1)")
                        .arg(QLatin1String(w.key), QLatin1String(w.header), QLatin1String(w.lines)))
            .toInt();
    }

    // Ends the window's session from the second connection, waiting (no
    // event runs meanwhile) until it is gone.
    void endSession() {
        const QVariant ended = peer().scalar(
            "SELECT bool_and(pg_terminate_backend(pid, 10000)) FROM pg_stat_activity "
            "WHERE datname = current_database() AND pid <> pg_backend_pid() AND backend_type = 'client backend'");
        EXPECT_TRUE(ended.toBool()) << "the session did not end";
    }
    // The cut inside the transaction: on the server the session ends (found
    // by the next statement); on SQLite the write fails.
    void cutInside(db::Database& db) {
        if (!isPg()) throw db::DbError(db::DbError::Failed, QStringLiteral("disk full"));
        endSession();
        db.scalar("SELECT 1");
    }
    void arm(Cut cut) {
        int* left = &m_cuts;
        m_cuts = cut == Cut::Middle || cut == Cut::AfterCommit ? 1 : cut == Cut::Throughout ? 1000 : 0;
        const db::Database::HookPoint at =
            cut == Cut::AfterCommit ? db::Database::HookPoint::AfterCommit : db::Database::HookPoint::BeforeCommit;
        db::Database::setTestHook([this, left, at](db::Database& db, db::Database::HookPoint p) {
            if (p != at || *left <= 0) return;
            --*left;
            ++m_fired;
            cutInside(db);
            if (p == db::Database::HookPoint::AfterCommit) throw db::DbError(db::DbError::Lost, kLost);
        });
    }

    // The enabled buttons of the tool bar: "browse", "editing", or their names.
    static QString toolBar(fw::CmdMenu* cmd) {
        QStringList on;
        for (const char* b : {"newbtn", "seabtn", "editbtn", "delbtn", "closebtn", "savebtn", "abortbtn", "prnbtn"})
            if (cmd->button(QString::fromLatin1(b))->isEnabled()) on << QString::fromLatin1(b);
        const QString s = on.join(u',');
        if (s == QLatin1String("newbtn,seabtn,editbtn,delbtn,closebtn,prnbtn")) return QStringLiteral("browse");
        if (s == QLatin1String("savebtn,abortbtn")) return QStringLiteral("editing");
        return s;
    }
    static void press(fw::CmdMenu* cmd, const char* button) {
        test::clickThroughWindow(cmd->button(QString::fromLatin1(button)));
    }
    // The number of a new document, typed where the window takes one.
    static void typeNumber(QWidget* doc) {
        QWidget* f = QApplication::focusWidget();
        auto* edit = qobject_cast<QLineEdit*>(f);
        if (edit && doc->isAncestorOf(edit) && edit->isEnabled() && !edit->isReadOnly() &&
            edit->text().trimmed().isEmpty()) {
            QTest::keyClicks(edit, QStringLiteral("N1"));
            QTest::keyClick(edit, Qt::Key_Tab);
        }
    }

    int m_cuts = 0, m_fired = 0;
};

TEST_P(LostConnectionTest, EveryDocumentWindowCarriesOnAfterItsConnectionWent) {
    seed();
    const Cut cuts[] = {Cut::Before, Cut::Middle, Cut::Throughout, Cut::AfterCommit};
    const Action actions[] = {Action::NewSave, Action::EditSave, Action::Delete};
    const char* cutNames[] = {"before", "middle", "throughout", "after commit"};
    const char* actionNames[] = {"new+save", "edit+save", "delete"};
    auto& db = rt::database();
    for (const Window& w : kWindows)
        for (const Action action : actions)
            for (const Cut cut : cuts) {
                if (!isPg() && cut != Cut::Throughout) continue;
                SCOPED_TRACE(std::string(w.name) + ", " + actionNames[int(action)] + ", cut " + cutNames[int(cut)]);
                const QStringList before = documents(w);
                QPointer<QWidget> doc = openFromMenu(w.name);
                ASSERT_TRUE(doc);
                auto* cmd = doc->findChild<fw::CmdMenu*>();
                ASSERT_TRUE(cmd);
                // Questions after a save are answered No; the delete's Yes.
                MsgboxAnswerer answers;
                for (int i = 0; i < 20; ++i) answers.queue(action == Action::Delete ? IdYes : IdNo);
                if (cut == Cut::Before && isPg()) endSession();
                if (action == Action::NewSave) {
                    press(cmd, "newbtn");
                    typeNumber(doc);
                } else if (action == Action::EditSave) {
                    press(cmd, "editbtn");
                }
                ASSERT_EQ(toolBar(cmd), action == Action::Delete ? "browse" : "editing");
                if (cut == Cut::Before && isPg() && action != Action::Delete) endSession();
                m_fired = 0;
                if (cut != Cut::Before) arm(cut);
                answers.clear();
                press(cmd, action == Action::Delete ? "delbtn" : "savebtn");
                db::Database::setTestHook({});
                EXPECT_EQ(m_fired > 0, cut != Cut::Before) << "the cut came";
                const bool done = cut != Cut::Throughout;
                const QStringList told = answers.texts();
                // Refused: the server's loss said as such; the failed write on SQLite by the save's or delete's message.
                EXPECT_EQ(told.contains(kLost), !done && isPg()) << told.join(u'|').toStdString();
                if (!done) {
                    EXPECT_FALSE(told.isEmpty());
                }
                // Done: browse (a save may continue); refused: the save keeps its entries, a delete shows the record.
                EXPECT_EQ(toolBar(cmd), done || action == Action::Delete ? "browse" : "editing");
                QStringList expected = before;
                if (done && action == Action::Delete) expected.removeOne(QStringLiteral("D1:1"));
                if (done && action == Action::NewSave) {
                    EXPECT_EQ(documents(w).size(), before.size() + 1) << documents(w).join(u' ').toStdString();
                    expected = documents(w);  // the new number is the window's own
                } else {
                    EXPECT_EQ(documents(w), expected);
                }
                EXPECT_EQ(strayLines(w), 0);
                expectRecount();

                // The next action goes through: the refused one again, an edit of what is shown, or
                // (the only document deleted) a new one begun and undone.
                MsgboxAnswerer next;
                for (int i = 0; i < 20; ++i) next.queue(!done && action == Action::Delete ? IdYes : IdNo);
                if (!done) {
                    press(cmd, action == Action::Delete ? "delbtn" : "savebtn");
                } else if (action == Action::Delete) {
                    press(cmd, "newbtn");
                    press(cmd, "abortbtn");
                } else {
                    press(cmd, "editbtn");
                    press(cmd, "savebtn");
                }
                EXPECT_FALSE(next.texts().contains(kLost)) << next.texts().join(u'|').toStdString();
                EXPECT_EQ(toolBar(cmd), "browse") << next.texts().join(u'|').toStdString();
                EXPECT_EQ(strayLines(w), 0);
                expectRecount();

                doc->window() == doc ? doc->close() : doc->parentWidget()->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                // The window's stored document back as seeded, new ones gone.
                for (const Window& x : kWindows) {
                    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(x.header)));
                    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(x.lines)));
                }
                for (const char* t : {"st.ctm", "st.sup", "st.stock", "st.goods", "st.dgoods"})
                    db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
                seed();
            }
}

ZQ_ENGINES(LostConnectionTest);

}  // namespace
}  // namespace zq
