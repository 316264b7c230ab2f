// The table button's commands 0 to 3 over the table tables, on both engines.
#include <gtest/gtest.h>

#include <QLabel>

#include "touchbed.h"
#include "touch/touchsql.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// Taps table buttons on a test screen and compares the fields the screen keeps between taps, the
// stored records and what the buttons show. A seat call makes a record and its button together,
// and handlers such as onOrder act as the windows and may write to the database in the middle of a
// tap. Commands that need several taps carry their progress in poldpkno, paddtableno and ppklist,
// so the order of taps matters and a test must reset what it does not want to inherit. The timer
// runs from the start so that a test can see whether a tap left it stopped.
class TableCommands : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        if (!m_db) return;
        screen->timer1()->start();
    }
    // A table with its button, area A.
    TableBtn* seat(int pkno, const QString& tableno, const QString& state = {}, const QString& intime = {}) {
        // Record and button start with the same state, so a difference found later comes from the
        // touch.
        table(pkno, tableno, state, intime);
        return screen->add(pkno, tableno, state);
    }
    bool timerOn() { return screen->timer1()->isActive(); }
};

// Each state against each command step, through touches.
TEST_P(TableCommands, StateAdmitsCommand) {
    const QStringList states = {"", "用餐中", "待結帳", "已結帳", "保留中"};
    // Commands from 30 up stand for a second step: 30 is command 3 once its first pick is made,
    // and 50 and 60 are the member picks of commands 5 and 6.
    struct Step {
        const char* name;
        int command;
        std::array<bool, 5> admitted;
    };
    // The five answers follow the order of the states above. A dining table, for example, may join
    // a merge for payment but not a plain merge, and a paid one is admitted for the clear pick
    // alone.
    const Step steps[] = {
        {"order", 0, {true, true, true, false, false}},
        {"clear pick", 1, {true, true, true, true, true}},
        {"reserve pick", 2, {true, true, true, false, true}},
        {"change: first pick", 3, {true, true, false, false, false}},
        {"change: second pick", 30, {true, false, false, false, false}},
        {"split", 4, {true, true, true, false, false}},
        {"merge: main", 5, {true, true, true, false, false}},
        {"merge: member", 50, {true, false, true, false, false}},
        {"merge for payment: member", 60, {true, true, true, false, false}},
    };
    int key = 0;
    for (const Step& step : steps) {
        for (int s = 0; s < 5; ++s) {
            SCOPED_TRACE(testing::Message() << step.name << " on '" << states[s].toStdString() << "'");
            // Each pair gets a table of its own, 45 in all, so no lock or mark from an earlier
            // pair stands in the way.
            ++key;
            const QString no = QString("T%1").arg(key);
            TableBtn* b = seat(key, no, states[s]);
            // The first pick of a change needs this order row: a free table without orders would
            // be refused for that reason and not for its state.
            m_db->exec("INSERT INTO " + t("toutp") + " (tradeno, deskno) VALUES (?, ?)", {"O" + no, no});
            screen->ppklist.clear();
            // 999 is the key of no table here; it makes the screen look as if the first pick had
            // been made.
            screen->poldpkno = step.command == 30 ? 999 : 0;
            screen->poldtradeno = "X";
            // A main table already chosen turns the next pick into a member pick.
            screen->paddtableno = step.command >= 50 ? "MAIN" : "";
            // Whole division gives back the real command: 60 / 10 is 6.
            screen->pcmdtype = step.command >= 30 ? step.command / 10 : step.command;
            screen->splitRows.clear();
            // Declining the split keeps the tap from writing; the opened window is enough to count
            // as admitted.
            screen->splitConfirmed = false;
            // Both lists grow over the whole test, so admission shows as growth and not as a fixed
            // size.
            const size_t orders = screen->orders.size(), splits = screen->splits.size();
            MsgboxAnswerer answers;
            // No ends the change after its question, and the question alone proves that the state
            // was admitted.
            if (step.command == 30) answers.queue(IdNo);  // the change question
            tap(b->execbtn());
            bool admitted = false;
            switch (step.command) {
            case 0: admitted = screen->orders.size() > orders; break;
            case 1:
            case 2:
            case 50:
            case 60: admitted = screen->ppklist == "," + QString::number(key); break;
            case 3: admitted = screen->poldpkno == key; break;
            case 30: admitted = answers.texts().contains("確定換桌至" + no + "?"); break;
            case 4: admitted = screen->splits.size() > splits; break;
            case 5: admitted = screen->paddtableno == no; break;
            }
            EXPECT_EQ(admitted, step.admitted[size_t(s)]) << answers.texts().join(" / ").toStdString();
        }
    }
}

TEST_P(TableCommands, OrderTakesAndReleasesTheLockAndRedraws) {
    setMark(u'7', 340, "1");
    TableBtn* b = seat(1, "A1");
    QString lockDuring;
    // The lock has to be read from inside the window, since it is released by the time the tap
    // returns.
    screen->onOrder = [&](const OrderCall& call) {
        lockDuring = field("opmark", "A1") + "|" + field("opuser", "A1");
        EXPECT_EQ(call.tableno, "A1");
        EXPECT_EQ(call.time, "12:00");
        EXPECT_EQ(call.areano, "A");
        EXPECT_EQ(call.staffno, "S01");
        EXPECT_TRUE(call.addmode);
        EXPECT_FALSE(timerOn());
        // Acts as the order window: what it stores here must appear on the button once the tap
        // redraws it.
        m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '用餐中', intime = '11:00', inpeople = 4, "
                   "tamount = 125.5, prncond = 1 WHERE tableno = 'A1'");
    };
    screen->paddmode = true;
    MsgboxAnswerer answers;
    tap(b->execbtn());
    EXPECT_EQ(answers.count(), 0) << answers.texts().join("/").toStdString();
    ASSERT_EQ(screen->orders.size(), 1u);
    EXPECT_EQ(lockDuring, "1|RUN1");
    EXPECT_EQ(field("opmark", "A1"), "0");
    EXPECT_EQ(field("opuser", "A1"), "");
    EXPECT_FALSE(screen->paddmode);
    EXPECT_EQ(b->tbnowcond()->text(), "用餐中");
    EXPECT_EQ(b->tbinpno()->text(), "4人$125.50");
    EXPECT_EQ(b->tbintime()->text(), "11:00");
    EXPECT_EQ(b->tableform()->backColor, QColor(255, 0, 0));
    // 60 / 90 of 100 is 66.7, so the width is rounded and not cut off.
    EXPECT_EQ(b->timebar()->width(), 67);  // 60 of 90 minutes of 100 pixels
    // isHidden asks for the light's own flag, whereas isVisible would also depend on the screen
    // being shown.
    EXPECT_FALSE(b->prnlight()->isHidden());
    EXPECT_TRUE(timerOn());
}

TEST_P(TableCommands, OrderLockHeldHereOrElsewhere) {
    struct Case {
        const char* name;
        QString opuser, idMark;
        bool opens;
        QString message, after;
    };
    // The mark decides what opuser is compared with: the run id for a blank, the machine name for
    // an exclamation mark. A lock that already belonged to this station stays in place after the
    // touch, unlike one that the touch took itself.
    const Case cases[] = {
        {"held elsewhere, by run id", "RUN2", " ", false, "目前此桌RUN2已在點餐中", "1|RUN2"},
        {"held elsewhere, by machine", "POS2", "!", false, "目前此桌POS2已在點餐中", "1|POS2"},
        {"held here: kept afterwards", "RUN1", " ", true, "", "1|RUN1"},
        {"held here by machine name", "POS1", "!", true, "", "1|POS1"},
    };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new table for each case, so the lock kept by one case cannot affect the next.
        const QString no = QString("B%1").arg(++key);
        TableBtn* b = seat(key, no);
        m_db->exec("UPDATE " + t("tstable") + " SET opmark = 1, opuser = ? WHERE tableno = ?", {c.opuser, no});
        setMark(u'0', 96, c.idMark);
        MsgboxAnswerer answers;
        const size_t before = screen->orders.size();
        tap(b->execbtn());
        EXPECT_EQ(screen->orders.size() > before, c.opens);
        EXPECT_EQ(answers.texts().join("/"), c.message);
        EXPECT_EQ(field("opmark", no) + "|" + field("opuser", no), c.after);
        EXPECT_TRUE(timerOn());
    }
}

TEST_P(TableCommands, OrderRefusals) {
    MsgboxAnswerer answers;
    TableBtn* reserved = seat(1, "A1", "保留中");
    tap(reserved->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"本桌保留中,無法執行點餐作業!"});
    // A state refusal skips the redraw; the unknown user further down is refused too, but there
    // the button is redrawn and shows 2人.
    EXPECT_EQ(reserved->tbinpno()->text(), "NT$10000");  // display left as it was

    answers.clear();
    TableBtn* paid = seat(2, "A2", "已結帳");
    tap(paid->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"請先清桌後,再行點餐!"});
    EXPECT_TRUE(screen->orders.empty());

    // A user without a staff number: refused, the table still redrawn.
    answers.clear();
    screen->_xNowuser = "NOBODY";
    TableBtn* b = seat(3, "A3", "", "");
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"請輸入正確的資訊"});
    EXPECT_TRUE(screen->orders.empty());
    EXPECT_EQ(b->tbinpno()->text(), "2人");

    // The staff check window by 8/369 and 7/323.
    answers.clear();
    setMark(u'8', 369, "0");
    setMark(u'7', 323, "0");
    // The window's answer takes the place of the unknown user, who is still set: S09 goes into the
    // order call and 77 into _xSchno.
    screen->staff = {"S09", "77"};
    tap(b->execbtn());
    EXPECT_EQ(screen->staffWindows, std::vector<int>{2});
    ASSERT_EQ(screen->orders.size(), 1u);
    EXPECT_EQ(screen->orders[0].staffno, "S09");
    EXPECT_EQ(screen->_xSchno, "77");
}

TEST_P(TableCommands, PayLockOnTheSqlSide) {
    screen->props.psqlquery = true;
    // The record is put into st_tstable alone, so work on the local table would show.
    table(1, "A1", {}, {}, "st_tstable");
    TableBtn* b = screen->add(1, "A1");
    MsgboxAnswerer answers;
    // Locking: no window.
    screen->setLockRequest("鎖定處理");
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"A1用餐結帳鎖定,目前無法再加點餐!"});
    EXPECT_TRUE(screen->orders.empty());
    EXPECT_EQ(field("paylock", "A1", "st_tstable"), "1");
    // A request that was carried out is cleared; left standing, it would unlock the table again on
    // the next tap.
    EXPECT_EQ(screen->lockRequest(), "");
    // Locked: refused.
    answers.clear();
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"A1目前此桌用餐結帳鎖定,無法加點餐!"});
    EXPECT_TRUE(screen->orders.empty());
    // Held by another station: no toggle.
    answers.clear();
    m_db->exec("UPDATE " + t("st_tstable") + " SET opmark = 1, opuser = 'RUN2'");
    screen->setLockRequest("鎖定處理");
    tap(b->execbtn());
    EXPECT_EQ(field("paylock", "A1", "st_tstable"), "1");
    // A request that could not be carried out stays. The unlocking below relies on this and does
    // not set it again.
    EXPECT_EQ(screen->lockRequest(), "鎖定處理");
    // Unlocking: the window opens in the same touch.
    answers.clear();
    m_db->exec("UPDATE " + t("st_tstable") + " SET opmark = 0, opuser = ''");
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"A1用餐結帳鎖定已解鎖,目前可再加點餐!"});
    EXPECT_EQ(screen->orders.size(), 1u);
    EXPECT_EQ(field("paylock", "A1", "st_tstable"), "0");
    EXPECT_EQ(screen->lockRequest(), "");
    EXPECT_EQ(field("opmark", "A1", "tstable"), "");  // the local table untouched
}

TEST_P(TableCommands, LostChannelEndsTheTouch) {
    screen->props.psqlquery = true;  // no st_tstable on the server side
    // With the table dropped its query must fail, and the touch reports that as a lost channel.
    m_db->dropTable("st", "st_tstable");
    TableBtn* b = screen->add(1, "A1");
    MsgboxAnswerer answers;
    tap(b->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_TRUE(screen->orders.empty());
    // The timer stays stopped here, unlike after a refusal for a table held elsewhere, where it
    // runs on.
    EXPECT_FALSE(timerOn());
}

TEST_P(TableCommands, MergedMainPassesItsStateOn) {
    TableBtn* main = seat(1, "A1");
    TableBtn* member = seat(2, "A2");
    TableBtn* other = seat(3, "A3");
    m_db->exec("UPDATE " + t("tstable") + " SET tablebind = 1 WHERE tableno IN ('A1', 'A2')");
    // A2 points to A1 through btableno. A3 has neither this nor tablebind and shows that tables
    // outside the merge stay as they are.
    m_db->exec("UPDATE " + t("tstable") + " SET btableno = 'A1' WHERE tableno = 'A2'");
    screen->onOrder = [&](const OrderCall&) {
        // Just the main record is written here, so whatever A2 holds afterwards was passed on by
        // the touch.
        m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '用餐中', intime = '11:00', inpeople = 6, "
                   "tamount = 300, prncond = 1 WHERE tableno = 'A1'");
    };
    MsgboxAnswerer answers;
    tap(main->execbtn());
    EXPECT_EQ(field("nowcond", "A2") + field("intime", "A2") + field("inpeople", "A2") + "|" + field("prncond", "A2"),
              "用餐中11:006|1");
    EXPECT_EQ(member->tbnowcond()->text(), "用餐中");
    EXPECT_EQ(member->tbinpno()->text(), "6人");
    EXPECT_EQ(member->timebar()->width(), main->timebar()->width());
    // Two empty bars would be equal as well, so the width must also be above 0.
    EXPECT_GT(main->timebar()->width(), 0);
    EXPECT_FALSE(member->prnlight()->isHidden());
    EXPECT_EQ(other->tbnowcond()->text(), "");
    EXPECT_EQ(field("nowcond", "A3"), "");
}

TEST_P(TableCommands, ClearAndReservePicks) {
    TableBtn* main = seat(1, "A1");
    seat(2, "A2");
    TableBtn* merged = screen->tableButton(2);
    m_db->exec("UPDATE " + t("tstable") + " SET tablebind = 1 WHERE tableno IN ('A1', 'A2')");
    m_db->exec("UPDATE " + t("tstable") + " SET btableno = 'A1' WHERE tableno = 'A2'");
    // The button was made before the records were merged, so its own field has to be brought into
    // line by hand.
    main->ptablebind = 1;
    MsgboxAnswerer answers;
    screen->pcmdtype = 1;
    tap(main->execbtn());
    // One tap on the main table brings its member along. Each key in the list has a comma in front
    // of it.
    EXPECT_EQ(screen->ppklist, ",1,2");
    EXPECT_EQ(merged->mark(), TableMark::Pick);
    tap(main->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"本桌已選入,不必重覆選取"});
    EXPECT_EQ(screen->ppklist, ",1,2");
    EXPECT_FALSE(timerOn());
    EXPECT_EQ(screen->pcmdtype, 1);

    screen->ppklist.clear();
    screen->pcmdtype = 2;
    tap(merged->execbtn());
    tap(merged->execbtn());
    // A tap on the member lists the member alone, without A1. Command 2 lists it again on a second
    // tap, where command 1 refuses.
    EXPECT_EQ(screen->ppklist, ",2,2");
}

TEST_P(TableCommands, ChangeOfTable) {
    TableBtn* from = seat(1, "1", "用餐中", "11:30");
    TableBtn* to = seat(2, "5");
    // The names 1, 10 and 11 begin alike, so a match on the beginning instead of the whole name
    // would drag the orders or the state of table 10 along.
    seat(10, "10", "用餐中", "10:00");
    seat(11, "11");
    // Table 1 has two rows of the same order, and both have to move.
    m_db->exec("INSERT INTO " + t("toutp") + " (tradeno, deskno) VALUES ('O1', '1'), ('O1', '1'), ('O10', '10')");
    m_db->exec("UPDATE " + t("tstable") + " SET prncond = 1, btableno = 'X' WHERE tableno = '1'");
    MsgboxAnswerer answers;
    screen->pcmdtype = 3;
    tap(from->execbtn());
    EXPECT_EQ(screen->poldpkno, 1);
    EXPECT_EQ(screen->poldtradeno, "O1");
    EXPECT_EQ(from->mark(), TableMark::Pick);
    EXPECT_FALSE(timerOn());

    // No: nothing written, the first pick keeps its mark.
    answers.queue(IdNo);
    tap(to->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"確定換桌至5?"});
    EXPECT_EQ(m_db->scalar("SELECT COUNT(*) FROM " + t("toutp") + " WHERE deskno = '1'").toInt(), 2);
    EXPECT_EQ(from->mark(), TableMark::Pick);
    // No ends the command, so the change below starts again from its first pick.
    EXPECT_EQ(screen->pcmdtype, 0);
    EXPECT_TRUE(timerOn());

    answers.clear();
    screen->pcmdtype = 3;
    tap(from->execbtn());
    answers.queue(IdYes);
    tap(to->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"確定換桌至5?", "換桌完成!"}));
    EXPECT_EQ(m_db->scalar("SELECT COUNT(*) FROM " + t("toutp") + " WHERE deskno = '5'").toInt(), 2);
    // The joined text reads state, time, 2 people, the btableno X and a prncond of 1: all five
    // come from table 1.
    EXPECT_EQ(field("nowcond", "5") + field("intime", "5") + field("inpeople", "5") + field("btableno", "5") +
                  field("prncond", "5"),
              "用餐中11:302X1");
    // State and time are empty, followed by 0 people and a prncond of 0.
    EXPECT_EQ(field("nowcond", "1") + field("intime", "1") + field("inpeople", "1") + field("prncond", "1"), "00");
    EXPECT_EQ(field("nowcond", "10") + field("intime", "10"), "用餐中10:00");
    EXPECT_EQ(m_db->scalar("SELECT COUNT(*) FROM " + t("toutp") + " WHERE deskno = '10'").toInt(), 1);
    EXPECT_EQ(from->mark(), TableMark::None);
    EXPECT_EQ(screen->poldpkno, 0);
    EXPECT_EQ(screen->poldtableno, "");
    EXPECT_TRUE(timerOn());
}

TEST_P(TableCommands, ChangeOfTableRefusals) {
    MsgboxAnswerer answers;
    TableBtn* awaiting = seat(1, "A1", "待結帳");
    TableBtn* empty = seat(2, "A2");
    TableBtn* dining = seat(3, "A3", "用餐中");
    screen->pcmdtype = 3;
    tap(awaiting->execbtn());
    // The refusal before it has put the command back to 0, so it is given again.
    screen->pcmdtype = 3;
    tap(empty->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"本桌待結帳,無法執行換桌作業!", "本桌無點餐資料,不須執行換桌作業!"}));
    EXPECT_EQ(screen->pcmdtype, 0);
    answers.clear();
    // With an order on it, a table without a state is accepted as the first pick, so the refusal
    // below concerns the second.
    m_db->exec("INSERT INTO " + t("toutp") + " (tradeno, deskno) VALUES ('O2', 'A2')");
    screen->pcmdtype = 3;
    tap(empty->execbtn());
    tap(dining->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"本桌不是空桌,無法執行換桌作業,請重新點選"});
    EXPECT_EQ(screen->poldpkno, 2);  // kept until the next order touch
    EXPECT_EQ(screen->pcmdtype, 0);
}

TEST_P(TableCommands, LayoutTouchFillsTheFieldsAndMovesTheMark) {
    TableBtn* a = seat(1, "A1");
    TableBtn* b = screen->add(2, "A2");  // no record
    m_db->exec("UPDATE " + t("tstable") + " SET tbtype = 20, tbcolor = 99, tbfont = 'Sans,12,', tablename = 'Win', "
               "tbleft = 5, tbtop = 6 WHERE pkno = 1");
    // A prunmode of 1 turns a tap into a layout touch: it fills the fields and sets the layout
    // mark instead of running a command.
    a->prunmode = b->prunmode = 1;
    tap(a->execbtn());
    EXPECT_EQ(screen->layoutField(2)->text(), "20");
    EXPECT_EQ(screen->layoutField(6)->text(), "Sans,12,");
    EXPECT_EQ(screen->layoutField(7)->text(), "A1");
    EXPECT_EQ(screen->layoutField(9)->text(), "1");
    EXPECT_EQ(screen->layoutField(11)->text(), "6");
    EXPECT_EQ(a->mark(), TableMark::Layout);
    tap(b->execbtn());
    EXPECT_EQ(a->mark(), TableMark::None);
    EXPECT_EQ(b->mark(), TableMark::Layout);
    EXPECT_EQ(screen->pprepkno, 2);
    // The second button has no record to fill the fields from, so they keep the values of A1,
    // while the mark and pprepkno move on.
    EXPECT_EQ(screen->layoutField(7)->text(), "A1");
    // With ptablemove set, a tap leaves the mark where it was.
    screen->ptablemove = true;
    tap(a->execbtn());
    EXPECT_EQ(b->mark(), TableMark::Layout);
    EXPECT_TRUE(timerOn());
}

// The TEST_P bodies above run just for the parameters given to the fixture here; a fixture without
// such a line would have none of its tests run.
ZQ_ENGINES(TableCommands);

}  // namespace
}  // namespace zq::test
