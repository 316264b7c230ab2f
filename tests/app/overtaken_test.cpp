// Every document window under two workstations: a document another
// workstation changed after this window read it (its header or one of its
// lines) is refused at save with the conflict message, nothing written.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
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

// Runs one scenario through ten document windows on each database engine: store a document, open
// its window, start editing, let a second connection change a row, then save and expect the
// refusal text. A table of cases supplies the SQL for each window, and each case runs twice, once
// with the header changed and once with the line. A round begins with empty document tables and
// ends by closing the window and emptying them again, so the same keys can be inserted next time.
// The master rows are written once and serve all rounds.
class OvertakenTest : public test::ProgramWindowsBed {};

TEST_P(OvertakenTest, EveryDocumentWindowRefusesADocumentChangedElsewhereAfterItWasRead) {
    const QString overtaken = QStringLiteral("資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!");
    // The UPDATE statements have no WHERE clause: they rely on the inserted header and line being
    // the only rows in their tables. Each one sets a value that differs from what the insert left,
    // for example tradeqty from 1 to 2, so the stored row really changes.
    const struct {
        const char* window;
        const char* header;  // the stored document: its header
        const char* line;    // and its one line
        const char* headerChange;
        const char* lineChange;
    } cases[] = {
        {"quot", "INSERT INTO st.quot (quotno, ctmno) VALUES ('Q1', 'C1')",
         "INSERT INTO st.qitem (quotno, line_no, goodno, tradeqty) VALUES ('Q1', 1, 'G1', 1)",
         "UPDATE st.quot SET contacter = 'PEER'", "UPDATE st.qitem SET tradeqty = 2"},
        {"salc", "INSERT INTO st.salc (salcno, ctmno) VALUES ('S1', 'C1')",
         "INSERT INTO st.sitem (salcno, ctmno, line_no, goodno, shipdate, tradeqty) VALUES ('S1', 'C1', 1, 'G1', '2024-03-01', 1)",
         "UPDATE st.salc SET contacter = 'PEER'", "UPDATE st.sitem SET tradeqty = 2"},
        {"output", "INSERT INTO st.outp (tradeno, ctmno, stno, tradedate) VALUES ('T1', 'C1', 'W1', '2024-03-01')",
         "INSERT INTO st.opitem (tradeno, line_no, goodno, tradeqty) VALUES ('T1', 1, 'G1', 1)",
         "UPDATE st.outp SET addresss = 'PEER'", "UPDATE st.opitem SET saleprice = 2"},
        {"input", "INSERT INTO st.inp (tradeno, supno, stno, tradedate) VALUES ('T1', 'S1', 'W1', '2024-03-01')",
         "INSERT INTO st.ipitem (tradeno, line_no, goodno, tradeqty) VALUES ('T1', 1, 'G1', 1)",
         "UPDATE st.inp SET addresss = 'PEER'", "UPDATE st.ipitem SET saleprice = 2"},
        {"outpback", "INSERT INTO st.outback (tradeno, ctmno, stno, tradedate) VALUES ('T1', 'C1', 'W1', '2024-03-01')",
         "INSERT INTO st.obitem (tradeno, line_no, goodno, tradeqty) VALUES ('T1', 1, 'G1', 1)",
         "UPDATE st.outback SET addresss = 'PEER'", "UPDATE st.obitem SET saleprice = 2"},
        {"inpback", "INSERT INTO st.inpback (tradeno, supno, stno, tradedate) VALUES ('T1', 'S1', 'W1', '2024-03-01')",
         "INSERT INTO st.ibitem (tradeno, line_no, goodno, tradeqty) VALUES ('T1', 1, 'G1', 1)",
         "UPDATE st.inpback SET addresss = 'PEER'", "UPDATE st.ibitem SET saleprice = 2"},
        {"invoice", "INSERT INTO tr.invoice (invono, ctmno) VALUES ('I1', 'C1')",
         "INSERT INTO tr.iitem (invono, line_no, goodno, tradeqty) VALUES ('I1', 1, 'G1', 1)",
         "UPDATE tr.invoice SET contacter = 'PEER'", "UPDATE tr.iitem SET saleprice = 2"},
        {"packing", "INSERT INTO tr.packing (invono, ctmno) VALUES ('I1', 'C1')",
         "INSERT INTO tr.paitem (invono, line_no, goodno, tradeqty) VALUES ('I1', 1, 'G1', 1)",
         "UPDATE tr.packing SET contactor = 'PEER'", "UPDATE tr.paitem SET packing = 'PEER'"},
        {"cashout", "INSERT INTO st.cashout (cashino, supno, datadate) VALUES ('P1', 'S1', '2024-03-01')",
         "INSERT INTO st.cashotra (cashino, tradeno, tpay) VALUES ('P1', 'T9', 1)",
         "UPDATE st.cashout SET paybank = 'PEER'", "UPDATE st.cashotra SET tpay = 2"},
        {"cashin", "INSERT INTO st.stcashin (cashino, ctmno, datadate) VALUES ('R1', 'C1', '2024-03-01')",
         "INSERT INTO st.stcashtra (cashino, tradeno, tpay) VALUES ('R1', 'T9', 1)",
         "UPDATE st.stcashin SET paybank = 'PEER'", "UPDATE st.stcashtra SET tpay = 2"},
    };
    // Parties, warehouse and goods that the documents refer to by C1, S1, W1 and G1. The cleanup
    // at the end of a round does not list these tables, so the rows last for the whole test.
    auto& db = rt::database();
    db.exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES ('C1', '甲', 'ALPHA')");
    db.exec("INSERT INTO st.sup (supno, supname) VALUES ('S1', '乙')");
    db.exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')");
    db.exec("INSERT INTO st.goods (goodno, goodname, quantity) VALUES ('G1', '螺絲', 10)");
    db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)");
    for (const auto& c : cases)
        for (const char* change : {c.headerChange, c.lineChange}) {
            // Names the window and the statement in any failure, since all twenty rounds share the
            // same assertions.
            SCOPED_TRACE(std::string(c.window) + ": " + change);
            // Stored before the window opens, because no later step looks a document up: the
            // window has to come up on this one.
            db.exec(QString::fromUtf8(c.header));
            db.exec(QString::fromUtf8(c.line));
            // A QPointer turns null if the window is destroyed, where a plain pointer would
            // dangle.
            QPointer<QWidget> doc = openFromMenu(c.window);
            ASSERT_TRUE(doc);
            auto* cmd = doc->findChild<fw::CmdMenu*>();
            ASSERT_TRUE(cmd);
            MsgboxAnswerer answers;
            test::clickThroughWindow(cmd->button("editbtn"));
            // The order matters: the other workstation writes after Edit and before Save, so the
            // window still holds the old values when it saves.
            peer().exec(QString::fromUtf8(change));
            // Drops whatever was said while opening and editing, so the texts checked below come
            // from the save alone.
            answers.clear();
            test::clickThroughWindow(cmd->button("savebtn"));
            // Looks for the complete message as one entry of the list; further messages beside it
            // would not fail the test.
            EXPECT_TRUE(answers.texts().contains(overtaken)) << answers.texts().join('|').toStdString();
            // Save still being enabled shows that the refusal left the window in editing, which is
            // why Abort is pressed before closing.
            EXPECT_TRUE(cmd->button("savebtn")->isEnabled());
            test::clickThroughWindow(cmd->button("abortbtn"));
            // A document that is a top-level window closes itself; one standing inside another
            // window is closed through its parent, the frame around it.
            doc->window() == doc ? doc->close() : doc->parentWidget()->close();
            // Deletions requested with deleteLater wait for the event loop; sending them now
            // removes the closed window before its rows are deleted and the next one opens.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // Empties the tables of all ten windows whichever case ran. Without this the second
            // change of a case would insert its key again, and T1, used by four windows, could
            // leave rows behind for the next.
            for (const char* t : {"st.quot", "st.qitem", "st.salc", "st.sitem", "st.outp", "st.opitem", "st.inp", "st.ipitem",
                                  "st.outback", "st.obitem", "st.inpback", "st.ibitem", "tr.invoice", "tr.iitem",
                                  "tr.packing", "tr.paitem", "st.cashout", "st.cashotra", "st.stcashin", "st.stcashtra"})
                db.exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        }
}

// A TEST_P body runs only when instantiated with parameters; this supplies the engines.
ZQ_ENGINES(OvertakenTest);

}  // namespace
}  // namespace zq
