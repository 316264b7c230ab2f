// The record tool bar over a header view with its lines and over a plain
// table: the buttons' states, New, Edit, Save, Delete, Undo, Close, Adjust,
// and the save state table with failures, conflicts and other workstations.
#include <gtest/gtest.h>

#include <QSqlRecord>
#include <QTest>
#include <QTimer>

#include <functional>
#include <stdexcept>

#include "recordbed.h"
#include "runtime/changelog.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using fw::CmdMenu;

// Drives a window's record tool bar as a user would, by button presses, typed fields and shortcut
// keys, then checks the window's mode and button states, the messages shown and the rows really
// stored. Seeded tables, peer workstation and window types come from the shared bed, so a test
// seeds first and then opens its window, which starts on P001. Replies to message boxes are queued
// before the press that raises them, because the box is answered while the press is still running.
// The large state table rebuilds the bed for each row. The tests around it follow one behaviour
// through several steps.
class CmdMenuTest : public RecordBed {};

// ---- onoffcmd and onoffpor ----

TEST_F(CmdMenuTest, OnoffcmdCodes) {
    // Each state string has one digit per button in the sequence of `order`. "111110011" thus
    // reads as new, query, edit, delete and close on, save and undo off, print and adjust on.
    seed();
    auto* w = open<PaymentWindow>();
    CmdMenu* c = w->cmd;
    const char* order[] = {"newbtn", "seabtn", "editbtn", "delbtn", "closebtn", "savebtn", "abortbtn", "prnbtn", "showbtn"};
    auto states = [&] {
        QString s;
        for (const char* n : order) s += c->button(n)->isEnabled() ? u'1' : u'0';
        return s;
    };
    const struct {
        const char* what;
        QStringList codes;
        const char* expected;  // new, query, edit, delete, close, save, undo, print, adjust
    } cases[] = {
        {"ALL is the browse state", {"ALL"}, "111110011"},
        {"editing", {"N0", "S0", "E0", "D0", "C0", "I1", "A1", "P0"}, "000001100"},
        {"busy", {"N0", "S0", "E0", "D0", "C0", "I0", "A0", "P0"}, "000000000"},
        {"digits stand for letters, any order", {"8", "51", "70", "10", "20", "30", "40", "60"}, "000011000"},
        {"P0 disables print and adjust together", {"N1", "S1", "E1", "D1", "C1", "I0", "A0", "P0"}, "111110000"},
        {"lower-case letters count", {"n0", "s1", "e1", "d1", "c1", "i1", "a0", "p1"}, "011111011"},
    };
    // Each case starts from all nine buttons enabled, so a 0 in the expected string was caused by
    // the codes under test. "ALL" therefore has to switch save and undo off itself. In the digits
    // case, the two codes without a trailing 0, "8" and "51", account for the two buttons left on,
    // close and save; a digit without a second character does not disable.
    for (const auto& k : cases) {
        c->onoffcmd({"N1", "S1", "E1", "D1", "C1", "I1", "A1", "P1"});
        c->onoffcmd(k.codes);
        EXPECT_EQ(states(), QString::fromLatin1(k.expected)) << k.what;
    }
    // A code naming no button changes nothing.
    c->browseState();
    // Starting from the browse state rather than from everything enabled shows both directions: X1
    // must not switch on save or undo, and Z0 must not switch anything off.
    c->onoffcmd({"X1", "Z0"});
    EXPECT_EQ(states(), "111110011");
}

// The navigator takes its codes the same way, but with letters of its own: N is next here, while
// it is new on the tool bar. moves() lists first, previous, next and last.
TEST_F(CmdMenuTest, OnoffporSetsTheNavigator) {
    seed();
    auto* w = open<PaymentWindow>();
    for (const char* n : {"topbtn", "backbtn", "nextbtn", "endbtn", "browbtn"}) w->nav->button(n)->setEnabled(false);
    w->cmd->onoffpor({"T1", "B1", "N0", "E0"});
    EXPECT_EQ(w->moves(), "1100");
    EXPECT_TRUE(w->nav->button("browbtn")->isEnabled());  // enabled by any code that enables
    // A bare digit enables. Next was off after the first call ("1100"), and "3" turns it on, while
    // "20" turns previous off, which gives "1010".
    w->cmd->onoffpor({"1", "20", "3", "40"});
    EXPECT_EQ(w->moves(), "1010");
    w->cmd->onoffpor({"ALL"});
    EXPECT_EQ(w->moves(), "1111");
    // No code disables browse.
    w->cmd->onoffpor({"T0", "B0", "N0", "E0"});
    EXPECT_EQ(w->moves(), "0000");
    EXPECT_TRUE(w->nav->button("browbtn")->isEnabled());
}

// Captions and the hidden Adjust button are settled when a window is made. That is why the
// settings are written between the two open calls, and the second window is the one examined for
// them.
TEST_F(CmdMenuTest, ButtonsAtCreationAndInEnglish) {
    auto* w = open<PaymentWindow>();
    EXPECT_EQ(w->buttons(), "browse");
    EXPECT_EQ(w->cmd->button("abortbtn")->text(), "還原");
    EXPECT_EQ(w->cmd->button("abortbtn")->toolTip(), "放棄");
    EXPECT_TRUE(w->cmd->button("showbtn")->isEnabled());

    setSetting(u'0', 97, "!");
    setSetting(u'1', 111, "1");
    auto* e = open<PaymentWindow>();
    EXPECT_EQ(e->cmd->button("newbtn")->text(), " New");
    EXPECT_EQ(e->cmd->button("abortbtn")->toolTip(), "abort data");
    EXPECT_EQ(e->nav->button("browbtn")->toolTip(), "Brower data");
    // 1/111 "1": Adjust hidden from creation, whatever enables it later.
    QAbstractButton* show = e->cmd->button("showbtn");
    EXPECT_TRUE(show->isHidden());
    // "ALL" normally enables Adjust, as the last digit of "111110011" shows. With 1/111 set the
    // button stays disabled as well as hidden.
    e->cmd->onoffcmd({"ALL"});
    EXPECT_FALSE(show->isEnabled());
    EXPECT_TRUE(show->isHidden());
}

// ---- The save state table ----

struct Bed {
    // The fixture itself, through which a case's steps reach peer(), the other workstation's
    // connection. Of the two window pointers below, the loop fills one per case and leaves the
    // other null.
    RecordBed* t;
    PaymentWindow* pay = nullptr;
    PlainWindow* plain = nullptr;
};

// One row of the table: the steps, then what must hold once they are done. The loop opens the
// window and queues the answers before `act` runs, so `act` holds nothing but the steps and checks
// of its own on field contents.
struct StateCase {
    const char* what;
    std::function<void(Bed&)> act;  // the user's steps (and the other workstation's)
    // Answers are used in the order the boxes appear. A box that comes up with the queue empty is
    // still recorded in `messages`, which is why a plain failure notice needs no entry here.
    QList<int> answers;
    // pcondflag afterwards: 1 for new, 2 for browse, 3 for edit and 4 for delete. A failed save of
    // the header and lines window stays in 1 or 3, and a delete stays in 4 even when it was
    // refused or answered No.
    int mode;
    // Has to be nullptr, like `moves`, in a plain table case, because both are read from the
    // payment window, which such a case does not have.
    const char* buttons;
    const char* moves;  // first, previous, next, last enabled; nullptr: not checked
    const char* position;
    QStringList messages;
    QStringList headers;  // stored afterwards
    QStringList lines;    // stored afterwards
};

// The seeded documents as number:supplier. Cases that must write nothing expect this list
// unchanged, so a change to the seed data has to be carried over here.
const QStringList kHeaders{"P001:S1", "P002:S2", "P003:S3"};
// The seeded lines as document/trade number. P001 has two, P002 has one and P003 has none.
const QStringList kLines{"P001/T1", "P001/T2", "P002/T3"};

// Leaves the window in New with the entries unsaved; the case decides whether to save or undo. The
// supplier is S4 throughout, so a stored record shows up as "P004:S4".
void newRecord(Bed& b, const QString& key, const QStringList& lines) {
    b.pay->press("newbtn");
    b.pay->type(b.pay->text1, key);
    b.pay->type(b.pay->supno, "S4");
    for (const QString& l : lines) b.pay->addLine(l, "10");
}

// Makes the database itself refuse a write by way of a trigger. RAISE(ABORT) undoes just the
// statement that hit it and leaves the transaction open, so earlier writes of the same save vanish
// only if the tool bar rolls back.
void refuse(Bed&, const char* trigger) { rt::database().exec(QString::fromLatin1(trigger)); }

TEST_F(CmdMenuTest, SaveDeleteUndoStateTable) {
    // %1 takes a row of eleven digits. In the cases below the first is 0 when the header could not
    // be written and the second is 0 when a line was refused. They are all 1 when both writes went
    // through and the save failed later, in the hook or at the commit.
    const QString failed = "存檔不成功!請檢查及重新輸入!(%1)";
    const QString locked = "目前檔案被鎖定,請重試";
    // Used when the header and lines window finds that the document changed after its edit began.
    // It carries no digits, unlike the failure message a plain table shows for the same conflict.
    const QString overtaken = "資料已被其他使用者修改或刪除,存檔不成功!請按還原後重新輸入!";
    const StateCase cases[] = {
        {"new record saved, No to continuing",
         [](Bed& b) {
             newRecord(b, "P004", {"T9"});
             b.pay->press("savebtn");
         },
         {IdNo}, 2, "browse", "1111", "P004", {"存檔完畢!是否繼續"}, kHeaders + QStringList{"P004:S4"},
         kLines + QStringList{"P004/T9"}},
        {"new record saved, Yes starts the next one",
         [](Bed& b) {
             // Same steps as the case before; only the answer differs. Yes leaves P004 stored and
             // goes straight into another New, hence the blank position and the disabled
             // navigator.
             newRecord(b, "P004", {"T9"});
             b.pay->press("savebtn");
         },
         {IdYes}, 1, "editing", "0000", "", {"存檔完畢!是否繼續"}, kHeaders + QStringList{"P004:S4"},
         kLines + QStringList{"P004/T9"}},
        {"edit saved, Yes edits the same record again",
         [](Bed& b) {
             b.pay->press("nextbtn");
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             b.pay->press("savebtn");
         },
         {IdYes}, 3, "editing", "0000", "P002", {"存檔完畢!是否繼續"}, {"P001:S1", "P002:S9", "P003:S3"}, kLines},
        {"setting 1/113 \"1\": no question, back to browse",
         [](Bed& b) {
             // Written after the window was opened and still obeyed, so this setting is not fixed
             // at creation as the hidden Adjust button is.
             setSetting(u'1', 113, "1");
             newRecord(b, "P004", {});
             b.pay->press("savebtn");
         },
         {}, 2, "browse", "1111", "P004", {}, kHeaders + QStringList{"P004:S4"}, kLines},
        {"a refused line keeps the entries and the mode",
         [](Bed& b) {
             refuse(b, "CREATE TRIGGER st.refuse_line BEFORE INSERT ON cashotra WHEN NEW.tradeno = 'BAD' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             // T9 is acceptable and comes before BAD. Neither it nor the header P004 may be left
             // in the tables, which shows that header and lines stand or fall together.
             newRecord(b, "P004", {"T9", "BAD"});
             b.pay->press("savebtn");
         },
         {}, 1, "editing", "0000", "P004", {failed.arg("10111111111")}, kHeaders, kLines},
        {"a refused header keeps the entries and the mode",
         [](Bed& b) {
             // The trigger watches UPDATE because an edited header is written that way; the one
             // for lines watches INSERT.
             refuse(b, "CREATE TRIGGER st.refuse_head BEFORE UPDATE ON cashout WHEN NEW.supno = 'BAD' "
                       "BEGIN SELECT RAISE(ABORT, 'refused'); END");
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "BAD");
             b.pay->press("savebtn");
         },
         {}, 3, "editing", "0000", "P001", {failed.arg("01111111111")}, kHeaders, kLines},
        {"a fault of the program inside the save rolls back and keeps the entries and the mode",
         [](Bed& b) {
             newRecord(b, "P004", {"T9"});
             // Not a database error but an exception out of the program's own code, thrown while
             // the save is under way. It must end like any failed save: rolled back, reported, and
             // with the typed entries intact.
             b.pay->cmd->inSaveHook = [] { throw std::logic_error("no column qtyx"); };
             b.pay->press("savebtn");
             EXPECT_EQ(b.pay->text1->text(), "P004");
             EXPECT_EQ(b.pay->supno->text(), "S4");
             EXPECT_EQ(b.pay->lines().rowsInOrder(), 1);
         },
         {}, 1, "editing", "0000", "P004", {failed.arg("11111111111")}, kHeaders, kLines},
        {"a commit that cannot finish, the wait cancelled, is a failed save",
         [](Bed& b) {
             newRecord(b, "P004", {"T9"});
             // Another workstation reading: the commit cannot finish.
             b.t->peer().exec("BEGIN");
             // In SQLite a plain BEGIN takes no lock until the first statement. This read is what
             // makes the peer hold the lock that keeps the commit from finishing; without it the
             // save would succeed.
             b.t->peer().scalar("SELECT count(*) FROM st.cashout");
             b.pay->press("savebtn");
             b.t->peer().exec("ROLLBACK");
         },
         {IdCancel}, 1, "editing", "0000", "P004", {locked, failed.arg("11111111111")}, kHeaders, kLines},
        {"another workstation writing, the wait cancelled: nothing written, entries kept",
         [](Bed& b) {
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             b.t->peer().begin();
             // The uncommitted write holds the write lock, so this save is stopped at its header,
             // where the digits begin with 0. The case above got as far as the commit and shows
             // all ones. The value equals the stored one and is rolled back, so the expected
             // headers do not change.
             b.t->peer().exec("UPDATE st.cashout SET supno = 'S1' WHERE cashino = 'P001'");
             b.pay->press("savebtn");
             b.t->peer().rollback();
         },
         {IdCancel}, 3, "editing", "0000", "P001", {locked, failed.arg("01111111111")}, kHeaders, kLines},
        {"a document another workstation saved after the edit began is refused, entries kept",
         [](Bed& b) {
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             // The peer changes a field this window did not touch. That is still a conflict,
             // because the document as a whole must be as it was when the edit began. headers()
             // does not list paybank, so the stored list looks the same.
             b.t->peer().exec("UPDATE st.cashout SET paybank = 'PEER' WHERE cashino = 'P001'");
             b.pay->press("savebtn");
             EXPECT_EQ(b.pay->supno->text(), "S9");
         },
         {}, 3, "editing", "0000", "P001", {overtaken}, kHeaders, kLines},
        {"a line another workstation added after the edit began: refused",
         [](Bed& b) {
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             // The header is untouched here; a new line alone makes the document count as changed.
             // T7 then appears in the expected lines because the refused save must not remove it.
             b.t->peer().exec("INSERT INTO st.cashotra (cashino, tradeno) VALUES ('P001', 'T7')");
             b.pay->press("savebtn");
         },
         {}, 3, "editing", "0000", "P001", {overtaken}, kHeaders, {"P001/T1", "P001/T2", "P001/T7", "P002/T3"}},
        {"undo after a refusal shows the document as stored now",
         [](Bed& b) {
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             b.t->peer().exec("UPDATE st.cashout SET supno = 'PEER' WHERE cashino = 'P001'");
             b.pay->press("savebtn");
             // Undo reads the record again instead of going back to what was on screen when the
             // edit began, so the peer's supplier appears and not S1.
             b.pay->press("abortbtn");
             EXPECT_EQ(b.pay->supno->text(), "PEER");
         },
         {}, 2, "browse", "1111", "P001", {overtaken}, {"P001:PEER", "P002:S2", "P003:S3"}, kLines},
        {"a change saved elsewhere before the edit began is where the edit starts",
         [](Bed& b) {
             // Changed after the window had loaded P001 but before Edit. Edit therefore has to
             // fetch the record anew, or the save would be taken for a conflict.
             b.t->peer().exec("UPDATE st.cashout SET supno = 'PEER' WHERE cashino = 'P001'");
             b.pay->press("editbtn");
             EXPECT_EQ(b.pay->supno->text(), "PEER");
             b.pay->type(b.pay->supno, "S9");
             b.pay->press("savebtn");
         },
         {IdNo}, 2, "browse", "1111", "P001", {"存檔完畢!是否繼續"}, {"P001:S9", "P002:S2", "P003:S3"}, kLines},
        {"conflict on a plain table: the other workstation's change stays, the edits here are reverted",
         [](Bed& b) {
             // A plain table deals with a conflict differently from the header and lines window:
             // it drops the typed S9, shows the stored record and returns to browse, so no
             // separate undo is needed.
             test::clickButton(b.plain->cmd->button("editbtn"));
             test::typeIntoField(b.plain->supno, "S9");
             b.t->peer().exec("UPDATE st.cashout SET supno = 'PEER' WHERE cashino = 'P001'");
             test::clickButton(b.plain->cmd->button("savebtn"));
             EXPECT_EQ(b.plain->supno->text(), "PEER");
         },
         {}, 2, nullptr, nullptr, "P001", {failed.arg("01111111111")}, {"P001:PEER", "P002:S2", "P003:S3"}, kLines},
        {"plain table: another field changed there is a conflict too",
         [](Bed& b) {
             test::clickButton(b.plain->cmd->button("editbtn"));
             test::typeIntoField(b.plain->supno, "S9");
             b.t->peer().exec("UPDATE st.cashout SET paybank = 'BANK' WHERE cashino = 'P001'");
             test::clickButton(b.plain->cmd->button("savebtn"));
             // Back to the stored supplier S1, although the peer changed only paybank.
             EXPECT_EQ(b.plain->supno->text(), "S1");
         },
         {}, 2, nullptr, nullptr, "P001", {failed.arg("01111111111")}, kHeaders, kLines},
        {"plain table saved without a conflict",
         [](Bed& b) {
             test::clickButton(b.plain->cmd->button("editbtn"));
             test::typeIntoField(b.plain->supno, "S9");
             test::clickButton(b.plain->cmd->button("savebtn"));
         },
         {IdNo}, 2, nullptr, nullptr, "P001", {"存檔完畢!是否繼續"}, {"P001:S9", "P002:S2", "P003:S3"}, kLines},
        {"delete answered No",
         [](Bed& b) { b.pay->press("delbtn"); },
         {IdNo}, 4, "browse", "1111", "P001", {"是否確定刪除?"}, kHeaders, kLines},
        {"delete moves to the next record",
         [](Bed& b) { b.pay->press("delbtn"); },
         {IdYes}, 4, "browse", "1111", "P002", {"是否確定刪除?"}, {"P002:S2", "P003:S3"}, {"P002/T3"}},
        {"delete of the last record ends on the new last one",
         [](Bed& b) {
             // Starts on P003. With no next record to move to, the window settles on P002 and
             // switches next and last off, hence "1100".
             b.pay->press("endbtn");
             b.pay->press("delbtn");
         },
         {IdYes}, 4, "browse", "1100", "P002", {"是否確定刪除?"}, {"P001:S1", "P002:S2"}, kLines},
        {"delete of a record another workstation removed",
         [](Bed& b) {
             // A record already gone counts as deleted: no second message appears, and the window
             // moves on to P002 as after an ordinary delete.
             b.t->peer().exec("DELETE FROM st.cashout WHERE cashino = 'P001'");
             b.t->peer().exec("DELETE FROM st.cashotra WHERE cashino = 'P001'");
             b.pay->press("delbtn");
         },
         {IdYes}, 4, "browse", "1111", "P002", {"是否確定刪除?"}, {"P002:S2", "P003:S3"}, {"P002/T3"}},
        {"delete takes the lines another workstation added",
         [](Bed& b) {
             // A line added elsewhere blocks a save but not a delete. It goes with its document,
             // or it would be left without a header.
             b.t->peer().exec("INSERT INTO st.cashotra (cashino, tradeno) VALUES ('P001', 'T7')");
             b.pay->press("delbtn");
         },
         {IdYes}, 4, "browse", "1111", "P002", {"是否確定刪除?"}, {"P002:S2", "P003:S3"}, {"P002/T3"}},
        {"delete of a record another workstation changed",
         [](Bed& b) {
             // A changed header does stop the delete, unlike an added line. The window then ends
             // on the last record, P003, and not on the one it failed to delete.
             b.t->peer().exec("UPDATE st.cashout SET supno = 'PEER' WHERE cashino = 'P001'");
             b.pay->press("delbtn");
         },
         {IdYes}, 4, "browse", "1111", "P003", {"是否確定刪除?", "資料已被其他使用者修改或刪除,刪除不成功!"},
         {"P001:PEER", "P002:S2", "P003:S3"}, kLines},
        {"delete refused by the database",
         [](Bed& b) {
             // The trigger guards the lines, yet the header P001 has to survive too, so the delete
             // of a document is undone as one piece.
             refuse(b, "CREATE TRIGGER st.keep BEFORE DELETE ON cashotra BEGIN SELECT RAISE(ABORT, 'kept'); END");
             b.pay->press("delbtn");
         },
         {IdYes}, 4, "browse", "1111", "P003", {"是否確定刪除?", "存檔不成功!請重存!"}, kHeaders, kLines},
        {"undo of a new record shows the last record",
         [](Bed& b) {
             // Undo of a new record goes to the last record, not back to P001, which was on screen
             // before New.
             newRecord(b, "P004", {"T9"});
             b.pay->press("abortbtn");
         },
         {}, 2, "browse", "1111", "P003", {}, kHeaders, kLines},
        {"undo of an edit shows the stored values",
         [](Bed& b) {
             b.pay->press("nextbtn");
             b.pay->press("editbtn");
             b.pay->type(b.pay->supno, "S9");
             b.pay->press("abortbtn");
             EXPECT_EQ(b.pay->supno->text(), "S2");
         },
         {}, 2, "browse", "1111", "P002", {}, kHeaders, kLines},
    };
    for (const StateCase& k : cases) {
        SCOPED_TRACE(k.what);
        // Run by hand so that triggers, settings and rows left by one case do not reach the next;
        // the expected lists all start from the seeded data. The fixture's SetUp and TearDown must
        // therefore bear being called repeatedly within one test.
        TearDown();
        SetUp();
        seed();
        Bed b{this};
        // The wording of a case picks its window. A plain table case must keep the words "plain
        // table" in its description, since its steps use b.plain, and no other case may contain
        // them.
        const bool plain = QString::fromLatin1(k.what).contains("plain table");
        if (plain) b.plain = open<PlainWindow>();
        else b.pay = open<PaymentWindow>();
        fw::StdForms* w = plain ? static_cast<fw::StdForms*>(b.plain) : b.pay;
        MsgboxAnswerer answers;
        // Queued before the steps run, since the boxes come up inside them.
        for (int a : k.answers) answers.queue(a);
        k.act(b);
        EXPECT_EQ(w->pcondflag(), k.mode);
        if (k.buttons) {
            EXPECT_EQ(b.pay->buttons(), k.buttons);
        }
        if (k.moves) {
            EXPECT_EQ(b.pay->moves(), k.moves);
        }
        EXPECT_EQ(plain ? b.plain->position() : b.pay->position(), k.position);
        EXPECT_EQ(answers.texts(), k.messages);
        EXPECT_EQ(headers(), k.headers);
        EXPECT_EQ(storedLines(), k.lines);
        // An answer left over means that an expected question was never asked.
        EXPECT_EQ(answers.pending(), 0);
    }
}

// ---- Save: what a failed save keeps, and the line set ----

TEST_F(CmdMenuTest, FailedSaveCanBeCorrectedAndSavedAgain) {
    seed();
    rt::database().exec("CREATE TRIGGER st.refuse_line BEFORE INSERT ON cashotra WHEN NEW.tradeno = 'BAD' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    w->press("newbtn");
    w->type(w->text1, "P004");
    w->type(w->supno, "S4");
    w->addLine("T9", "10");
    w->addLine("BAD", "20");
    w->press("savebtn");
    ASSERT_EQ(answers.count(), 1);
    // The entries are still there: the header on screen, both lines buffered.
    EXPECT_EQ(w->text1->text(), "P004");
    EXPECT_EQ(w->header().text("supno"), "S4");
    EXPECT_EQ(w->lines().rowsInOrder(), 2);
    EXPECT_TRUE(w->hasUnsavedEdits());

    // The user corrects the bad line and saves again.
    w->lines().gotoRow(1);
    w->lines().setValue("tradeno", "T8");
    answers.queue(IdNo);
    w->press("savebtn");
    EXPECT_EQ(answers.texts().last(), "存檔完畢!是否繼續");
    EXPECT_EQ(headers(), kHeaders + QStringList{"P004:S4"});
    EXPECT_EQ(storedLines(), (kLines + QStringList{"P004/T8", "P004/T9"}));
    // Ordered by trade number: T8, the corrected line, has 20 and T9 has 10. The correction thus
    // changed the buffered line in place and lost none of its other values.
    const QStringList pays{"20", "10"};
    EXPECT_EQ(column("SELECT tpay FROM st.cashotra WHERE cashino = 'P004' ORDER BY tradeno"), pays);
    EXPECT_FALSE(w->hasUnsavedEdits());
    // The line view shows the stored lines again.
    EXPECT_EQ(w->lines().rowsInOrder(), 2);
    EXPECT_FALSE(w->lines().hasChanges());
}

TEST_F(CmdMenuTest, PostingIsWrittenWithTheSaveAndTheDeleteOrNotAtAll) {
    seed();
    rt::database().exec("CREATE TRIGGER st.refuse_line BEFORE INSERT ON cashotra WHEN NEW.tradeno = 'BAD' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    // Captured by reference, so the hook can be switched between saves. Within this test the name
    // hides the helper function refuse().
    bool refuse = false;
    // The window's own writes to another table, in the tool bar's transaction.
    w->cmd->ptxwrite = [&](bool deleting, QStringList&) {
        if (refuse) throw db::DbError(db::DbError::Failed, QStringLiteral("posting refused"));
        rt::database().exec("INSERT INTO st.stcashin (cashino) VALUES (?)", {deleting ? "DEL" : "SAVE"});
        return true;
    };
    auto posted = [&] { return column("SELECT cashino FROM st.stcashin ORDER BY cashino"); };
    w->press("newbtn");
    w->type(w->text1, "P004");
    w->addLine("BAD", "20");
    w->press("savebtn");  // a line refused: the posting goes with it
    EXPECT_TRUE(posted().isEmpty());
    // No gotoRow is needed: BAD is the only line and still the current one after the failed save.
    w->lines().setValue("tradeno", "T8");
    refuse = true;
    w->press("savebtn");  // the posting refused: nothing is written
    EXPECT_TRUE(posted().isEmpty());
    EXPECT_EQ(headers(), kHeaders);
    refuse = false;
    answers.queue(IdNo);
    w->press("savebtn");
    EXPECT_EQ(posted(), QStringList{"SAVE"});
    // The supplier was never typed in this test, so nothing follows the colon.
    EXPECT_EQ(headers(), kHeaders + QStringList{"P004:"});
    w->cmd->pdelask = false;
    // The window still stands on P004 after the save, so this removes the new document and the
    // headers are back to the seeded ones.
    w->press("delbtn");
    EXPECT_EQ(posted(), (QStringList{"DEL", "SAVE"}));
    EXPECT_EQ(headers(), kHeaders);
}

TEST_F(CmdMenuTest, FailedSaveThenUndoRestoresTheStoredLines) {
    seed();
    rt::database().exec("CREATE TRIGGER st.refuse_line BEFORE INSERT ON cashotra WHEN NEW.tradeno = 'BAD' "
                        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    w->press("editbtn");
    w->lines().top();
    // The failed save covers both a removed and an added line. Undo must bring T1 back on screen,
    // and the rollback must have kept it in the table.
    w->lines().remove();  // T1 removed by the user
    w->addLine("BAD", "5");
    w->press("savebtn");
    ASSERT_EQ(answers.texts(), QStringList{"存檔不成功!請檢查及重新輸入!(10111111111)"});
    w->press("abortbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    QStringList shown;
    for (int i = 0; i < w->lines().rowsInOrder(); ++i) {
        w->lines().gotoRow(i);
        shown << w->lines().text("tradeno");
    }
    EXPECT_EQ(shown, QStringList({"T1", "T2"}));
    EXPECT_EQ(storedLines(), kLines);
}

TEST_F(CmdMenuTest, ARecordChangedElsewhereIsRefusedAndShownAsStoredNow) {
    // A plain record: the tool bar's failure message, its edits reverted.
    const QString refused = "存檔不成功!請檢查及重新輸入!(01111111111)", saved = "存檔完畢!是否繼續";
    const struct {
        const char* what;
        std::function<void(PlainWindow*)> other;  // the other window's work on P001
        // The replies are shared by both windows in the order their boxes appear. For the first
        // case that is IdNo to the other window's save question, IdOk to the refusal here and IdNo
        // to the second save. The refusal needs its own entry, or it would use up the reply meant
        // for the last question.
        QList<int> answers;
        QStringList messages;
        const char* shown;  // this window's record after the refusal, and its supplier
        const char* supno;
        QStringList stored;  // after this window edits that record again and saves
    } cases[] = {
        {"changed and saved there",
         [](PlainWindow* a) {
             test::clickButton(a->cmd->button("editbtn"));
             a->header().setValue("supno", "PEER");
             test::clickButton(a->cmd->button("savebtn"));
         },
         {IdNo, IdOk, IdNo}, {saved, refused, saved}, "P001", "PEER", {"P001:S9", "P002:S2", "P003:S3"}},
        {"deleted there",
         [](PlainWindow* a) { test::clickButton(a->cmd->button("delbtn")); },
         {IdYes, IdOk, IdNo}, {"是否確定刪除?", refused, saved}, "P003", "S3", {"P002:S2", "P003:S9"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        seed();
        auto* mine = open<PlainWindow>();
        auto* other = open<PlainWindow>();
        MsgboxAnswerer answers;
        for (int a : k.answers) answers.queue(a);
        // The edit must begin before the other window does its work; begun later it would start
        // from the changed record and nothing would be refused.
        test::clickButton(mine->cmd->button("editbtn"));
        mine->header().setValue("supno", "S8");
        k.other(other);
        test::clickButton(mine->cmd->button("savebtn"));
        EXPECT_EQ(mine->pcondflag(), fw::ModeBrowse);
        EXPECT_TRUE(mine->cmd->button("editbtn")->isEnabled());
        // A record changed elsewhere stays current with its new values. One that was deleted
        // cannot be shown, so the window ends on the last record, P003 with S3.
        EXPECT_EQ(mine->position(), k.shown);
        EXPECT_EQ(mine->supno->text(), k.supno);
        // Editing again proves that the refusal left nothing stale behind: this save starts from
        // the record as just shown and goes through.
        test::clickButton(mine->cmd->button("editbtn"));
        mine->header().setValue("supno", "S9");
        test::clickButton(mine->cmd->button("savebtn"));
        EXPECT_EQ(mine->pcondflag(), fw::ModeBrowse);
        EXPECT_EQ(answers.texts(), k.messages);
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_EQ(headers(), k.stored);
    }
}

TEST_F(CmdMenuTest, SaveReplacesTheLineSetAsAWhole) {
    seed();
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers{IdNo};
    w->press("editbtn");
    // Meanwhile another workstation saved lines of another document.
    peer().exec("INSERT INTO st.cashotra (cashino, tradeno) VALUES ('P002', 'T8')");
    // Three kinds of line are saved together: T1 changed, T2 untouched and T5 added.
    w->lines().top();
    w->lines().setValue("tpay", "99");
    w->addLine("T5", "1");
    w->press("savebtn");
    ASSERT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // P001 holds exactly the saved set; the other document is untouched.
    EXPECT_EQ(storedLines(), QStringList({"P001/T1", "P001/T2", "P001/T5", "P002/T3", "P002/T8"}));
    EXPECT_EQ(column("SELECT tpay FROM st.cashotra WHERE cashino = 'P001' AND tradeno = 'T1'"), QStringList{"99"});
}

TEST_F(CmdMenuTest, YesAfterSavingANewRecordRunsTheWindowsOwnNew) {
    seed();
    auto* w = open<PaymentWindow>();
    int own = 0;
    w->cmd->setClick("newbtn", [&] {
        // A window's own click handler replaces the built-in one and calls doNew itself. Yes after
        // a save has to go through this handler and not straight to doNew, or the window's
        // additions would be skipped for the next record.
        w->cmd->doNew();
        ++own;
    });
    MsgboxAnswerer answers{IdYes};
    w->press("newbtn");
    w->type(w->text1, "P004");
    w->press("savebtn");
    // Once for the press and once for the Yes.
    EXPECT_EQ(own, 2);
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->position(), "");
    EXPECT_TRUE(w->lines().rowsInOrder() == 0);
}

// ---- New, Edit, Query, Print ----

TEST_F(CmdMenuTest, NewAndEditDisableTheNavigatorAndFocusTheKey) {
    seed();
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    w->press("nextbtn");
    // P002 has a line, so the empty list after New is a real change and not simply how the view
    // began.
    ASSERT_EQ(w->lines().rowsInOrder(), 1);
    w->press("newbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_TRUE(w->pnewflag());
    EXPECT_TRUE(w->pupdmode());
    EXPECT_EQ(w->lines().rowsInOrder(), 0);  // keyed on the blank number
    EXPECT_EQ(w->moves(), "0000");
    EXPECT_FALSE(w->nav->button("browbtn")->isEnabled());
    EXPECT_EQ(w->buttons(), "editing");
    EXPECT_FALSE(w->text1->isReadOnly());
    EXPECT_EQ(w->focusWidget(), w->text1);
    // Undo of New lands on the last record, P003, which is where the edit below takes place.
    w->press("abortbtn");
    EXPECT_EQ(w->moves(), "1111");
    EXPECT_TRUE(w->nav->button("browbtn")->isEnabled());

    w->press("editbtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_FALSE(w->pnewflag());
    EXPECT_TRUE(w->pupdmode());
    EXPECT_EQ(w->moves(), "0000");
    EXPECT_EQ(w->buttons(), "editing");
    EXPECT_EQ(w->position(), "P003");  // Edit takes no lock and does not move
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(CmdMenuTest, NewWithoutLinesNeverTouchesTheItemView) {
    seed();
    auto* w = open<PlainWindow>();
    w->session().openView("cashout_v");
    db::Cursor& items = w->session().openView("cashotra_v");
    // Names a line view although this window shows no lines. New must go by whether there are
    // lines, not by this entry alone.
    w->cmd->pitemtable[0] = "cashotra_v";
    items.locate("tradeno", "T2");
    ASSERT_TRUE(items.hasRow());
    items.setValue("tpay", "5");  // a pending change a requery would refuse
    test::clickButton(w->cmd->button("newbtn"));
    // A requery would have lost the position on T2 or run into the pending change; both are still
    // there.
    EXPECT_EQ(items.text("tradeno"), "T2");
    EXPECT_TRUE(items.hasChanges());
    EXPECT_EQ(w->header().state(), db::RowState::New);
}

TEST_F(CmdMenuTest, QueryAndPrintRunTheirHooksWhileBusy) {
    seed();
    auto* w = open<PaymentWindow>();
    QStringList seen;
    // Each hook notes the button state at the moment it runs, which a check after the press could
    // not see, as the browse state is back by then.
    w->cmd->seekprg = [&] { seen << "seek:" + w->buttons(); };
    w->cmd->printprg = [&] { seen << "print:" + w->buttons(); };
    w->press("seabtn");
    w->press("prnbtn");
    EXPECT_EQ(seen, QStringList({"seek:busy", "print:busy"}));
    EXPECT_EQ(w->buttons(), "browse");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(w->pnowpos, int(w->header().rowid()));
}

TEST_F(CmdMenuTest, DeleteWithoutAskingAndUndoOfDeleteMode) {
    seed();
    auto* w = open<PaymentWindow>();
    w->cmd->pdelask = false;
    MsgboxAnswerer answers;
    w->press("delbtn");
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(headers(), QStringList({"P002:S2", "P003:S3"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeDelete);  // until the next tool-bar action
    w->press("seabtn");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
}

// ---- Keys, Close, Adjust, the change log ----

TEST_F(CmdMenuTest, F3SavesAndF4UndoesFromAField) {
    seed();
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers{IdNo};
    // The key follows the Save button's state, so the queued IdNo is still unused and serves the
    // save below.
    QTest::keyClick(w->supno, Qt::Key_F3);  // Save is disabled in browse: nothing
    EXPECT_EQ(answers.count(), 0);
    w->press("editbtn");
    w->type(w->supno, "S8");
    QTest::keyClick(w->supno, Qt::Key_F3);
    EXPECT_EQ(headers().first(), "P001:S8");
    w->press("editbtn");
    w->type(w->supno, "S7");
    QTest::keyClick(w->supno, Qt::Key_F4);
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    // S8 is what the first save stored; undo returns to that and not to the seeded S1.
    EXPECT_EQ(w->supno->text(), "S8");
}

TEST_F(CmdMenuTest, AccessKeysPressTheButtons) {
    seed();
    auto* w = open<PaymentWindow>();
    w->activateWindow();
    // Qt delivers shortcuts to the active window, so the Alt keys would do nothing before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    QTest::mouseClick(w->supno, Qt::LeftButton);
    MsgboxAnswerer answers{IdNo};
    QTest::keyClick(w->supno, Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    w->type(w->supno, "S6");
    QTest::keyClick(w->supno, Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(headers().first(), "P001:S6");
    QTest::keyClick(w->supno, Qt::Key_K, Qt::AltModifier);  // the navigator's next
    EXPECT_EQ(w->position(), "P002");
}

TEST_F(CmdMenuTest, ChangeLogOfUndoAndClose) {
    seed();
    setSetting(u'1', 104, "1");
    ASSERT_TRUE(rt::crtzqlog());
    // Opened through the window registry and not with open(), so that the opening itself is logged
    // and openedWindow can later tell whether the window is gone.
    rt::registerWindow("cashout", [](const rt::WindowArgs& a) { return new PaymentWindow(a); });
    auto* w = static_cast<PaymentWindow*>(rt::openWindow("cashout", 5, 1));
    ASSERT_TRUE(w);
    MsgboxAnswerer answers;
    w->press("newbtn");
    w->type(w->text1, "P009");
    // Logged under P009, the number typed, though that record was never stored. The window then
    // shows P003, which is the record edited and deleted below.
    w->press("abortbtn");
    // Query, Print, Edit, Save and Delete write no entry.
    w->press("seabtn");
    w->press("prnbtn");
    w->press("editbtn");
    w->type(w->supno, "S8");
    // IdNo answers the question after the save, IdYes the one before the delete.
    answers.queue({IdNo, IdYes});
    w->press("savebtn");
    w->press("delbtn");
    ASSERT_EQ(headers(), QStringList({"P001:S1", "P002:S2"}));
    w->press("closebtn");
    // No event loop is running here, so the closed window's deferred deletion has to be delivered
    // by hand before the registry is asked about it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rt::openedWindow("cashout"));
    rt::unregisterWindow("cashout");

    const QStringList entries = changeLogRows("SELECT sysname, tradeno, cmdname FROM syszqlog ORDER BY rowid");
    // The close is logged under P002, the record shown after P003 was deleted.
    EXPECT_EQ(entries, QStringList({"付款單維護|進入處理|Form1", "付款單維護|P009|放棄", "付款單維護|P002|closebtn"}));
    EXPECT_EQ(answers.count(), 2);
}

TEST_F(CmdMenuTest, AdjustOpensTheWindowsScriptEditor) {
    seed();
    QStringList opened;
    // Notes which script the general editor was asked for and returns no window, so the press
    // comes straight back.
    rt::registerWindow("scr_stdadj", [&](const rt::WindowArgs&) {
        opened << "scr_stdadj:" + rt::state().cAdjPrgname;
        return nullptr;
    });
    auto* w = open<PaymentWindow>();
    w->press("showbtn");
    // The adjustment window is modal: the button returns once it has closed
    // (the user's close, a moment after it came up).
    rt::registerWindow("Scr_cashout", [&](const rt::WindowArgs&) {
        opened << "Scr_cashout";
        auto* adj = new QWidget;
        // The timer fires once the modal wait is running, which makes it the place to see the
        // window up and modal. Its close() is also what ends the wait and lets press return.
        QTimer::singleShot(0, adj, [&opened, adj] {
            opened << (adj->isVisible() && adj->windowModality() == Qt::ApplicationModal ? "modal, closed" : "not modal");
            adj->close();
        });
        return adj;
    });
    w->press("showbtn");
    EXPECT_EQ(opened.last(), "modal, closed");
    w->pscrprg = "Scr_other";
    w->press("showbtn");  // no such window: the general one, for the window's own script
    EXPECT_EQ(opened, QStringList({"scr_stdadj:Scr_cashout", "Scr_cashout", "modal, closed", "scr_stdadj:Scr_cashout"}));

    // Without the adjustment right nothing opens, even when called directly.
    opened.clear();
    setSetting(u'1', 40, "1");
    // The seventh place is 0 while the others are 1; together with setting 1/40 this withholds the
    // adjustment right.
    w->puserright = "1111110111";
    // Called directly, past the button, so the refusal has to come from doAdjust itself.
    w->cmd->doAdjust();
    // Switched off again so that the second call is stopped by 1/111 alone.
    setSetting(u'1', 40, "0");
    setSetting(u'1', 111, "1");
    w->cmd->doAdjust();
    EXPECT_TRUE(opened.isEmpty());
    rt::unregisterWindow("scr_stdadj");
    rt::unregisterWindow("Scr_cashout");
}

}  // namespace
}  // namespace zq::test
