// Splitting, restoring and merging tables (commands 4 to 6), on both engines.
#include <gtest/gtest.h>

#include <QLabel>

#include "touchbed.h"
#include "touch/touchsql.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// Drives commands 4 to 6 through taps on table buttons and compares the stored records with what
// the screen shows. The fixture seeds an area, a dining table A1 with its button and a free table
// A2, and prepares the rows with which the split window will answer. Command 4 splits a table and,
// when tapped again on the split mother, puts it back together; commands 5 and 6 gather tables for
// a merge. Some taps reset the command and others keep it for the next pick, so the tests set it
// again where needed.
class TableSplit : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        if (!m_db) return;
        // The counter stands at 20 although the highest key is 2, so the new keys 21 and 22 can
        // come from the counter alone.
        m_db->exec("INSERT INTO " + t("tsarea") + " (areano, imaxno) VALUES ('A', 20)");
        table(1, "A1", "用餐中", "11:00");
        table(2, "A2");
        // These values can be followed into the children: their line_no goes on at 8 and 9, and
        // they take over the colour.
        m_db->exec("UPDATE " + t("tstable") + " SET line_no = 7, tbcolor = 4321, tbtype = 30, tablename = '窗邊' "
                   "WHERE tableno = 'A1'");
        mother = screen->add(1, "A1", "用餐中");
        // The answer names the mother as well; her row takes no new key, so three rows raise the
        // counter by 2.
        screen->splitRows = {row("A1", 10, 10), row("A1-1", 10, 120), row("A1-2", 10, 230)};
        screen->timer1()->start();
    }
    // Top comes before left here, the reverse of QRect: 10, 230 becomes x 230 and y 10.
    static SplitRow row(const QString& no, double top, double left) {
        SplitRow r;
        r.tableno = no;
        r.tbtop = top;
        r.tbleft = left;
        r.tbwidth = 90;
        r.tbheight = 70;
        r.tbpamt = Decimal(3);
        r.usetime = 100;
        return r;
    }
    QStringList tables() {
        QStringList out;
        // The cast gives line_no as a whole number on both engines, so one expected text fits
        // both.
        for (const auto& r : m_db->rows("SELECT pkno, CAST(line_no AS INTEGER), tableno, tablebind, zqmark, sonmark, mpkno, nowcond FROM " +
                                        t("tstable") + " ORDER BY pkno")) {
            QStringList f;
            for (const QVariant& v : r) f << v.toString();
            out << f.join(u'|');
        }
        return out;
    }
    TableBtn* mother = nullptr;
};

TEST_P(TableSplit, SplitGivesNewKeysFromTheArea) {
    MsgboxAnswerer answers;
    screen->pcmdtype = 4;
    tap(mother->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"A1拆桌作業完成!"});
    ASSERT_EQ(screen->splits.size(), 1u);
    EXPECT_EQ(screen->splits[0].tableno, "A1");
    EXPECT_EQ(screen->splits[0].pkno, 1);
    // Mother and children share tablebind 2 and carry the mother's key in mpkno; sonmark tells
    // them apart.
    EXPECT_EQ(tables(), (QStringList{"1|7|A1|2|1|0|1|用餐中", "2|2|A2|0|0|0|0|", "21|8|A1-1|2|1|1|1|",
                                     "22|9|A1-2|2|1|1|1|"}));
    EXPECT_EQ(m_db->scalar("SELECT imaxno FROM " + t("tsarea")).toInt(), 22);
    TableBtn* child = screen->tableButton(22);
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(child->geometry(), QRect(230, 10, 90, 70));
    EXPECT_EQ(child->tbname()->text(), "A1-2");
    // A child has no state yet and shows the stored colour, while the dining mother shows 255.
    EXPECT_EQ(child->tableform()->backColor, colourNumber(4321));
    EXPECT_EQ(mother->tbnowcond()->text(), "用餐中");
    EXPECT_EQ(mother->tableform()->backColor, colourNumber(255));
    EXPECT_EQ(mother->ptablebind, 2);
    EXPECT_EQ(screen->pcmdtype, 0);
    EXPECT_TRUE(screen->timer1()->isActive());
}

TEST_P(TableSplit, CancelledSplitWritesNothing) {
    screen->splitConfirmed = false;
    MsgboxAnswerer answers;
    screen->pcmdtype = 4;
    const QStringList before = tables();
    tap(mother->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"放棄拆桌作業"});
    EXPECT_EQ(tables(), before);
    EXPECT_EQ(screen->pcmdtype, 0);
    // A result without the mother's number leaves the mother as it was.
    screen->splitConfirmed = true;
    screen->splitRows = {row("A1-1", 10, 120)};
    screen->pcmdtype = 4;
    tap(mother->execbtn());
    // The child is still created and bound to key 1, though the mother's own marks stay at 0.
    EXPECT_EQ(tables(), (QStringList{"1|7|A1|0|0|0|0|用餐中", "2|2|A2|0|0|0|0|", "21|8|A1-1|2|1|1|1|"}));
}

TEST_P(TableSplit, RestoreOnlyFromTheMother) {
    MsgboxAnswerer answers;
    screen->pcmdtype = 4;
    tap(mother->execbtn());
    m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '' WHERE pkno = 1");
    // The label is emptied along with the record, so the button shows no state that the record has
    // lost.
    mother->tbnowcond()->clear();
    answers.clear();
    screen->pcmdtype = 4;
    TableBtn* child = screen->tableButton(21);
    tap(child->execbtn());
    EXPECT_EQ(answers.texts(), QStringList{"還原拆桌請點選主桌,請重新選擇"});
    // This refusal keeps the command and leaves the timer stopped, so the next tap can go straight
    // to the mother.
    EXPECT_EQ(screen->pcmdtype, 4);
    EXPECT_FALSE(screen->timer1()->isActive());

    // A dining child is named; nothing changes.
    answers.clear();
    m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '用餐中' WHERE pkno = 22");
    answers.queue(IdYes);
    tap(mother->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"確定執行還原拆桌處理?", "桌位A1-2用餐中無法取消拆桌!"}));
    // The children are looked at after the Yes, and one that is dining stops the restore before
    // any record is deleted.
    EXPECT_EQ(tables().size(), 4);

    answers.clear();
    m_db->exec("UPDATE " + t("tstable") + " SET nowcond = '' WHERE pkno = 22");
    screen->pcmdtype = 4;
    answers.queue(IdYes);
    tap(mother->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"確定執行還原拆桌處理?", "桌位併桌已取消完成!"}));
    // The mother's marks return to 0 but mpkno keeps her key, so mpkno alone does not tell that a
    // table is split.
    EXPECT_EQ(tables(), (QStringList{"1|7|A1|0|0|0|1|", "2|2|A2|0|0|0|0|"}));
    EXPECT_EQ(screen->tableButton(21), nullptr);
    EXPECT_EQ(screen->tableButton(22), nullptr);
    EXPECT_EQ(mother->tbname()->text(), "A1窗邊");
    EXPECT_EQ(mother->tbinpno()->text(), "0人");
    EXPECT_EQ(mother->tableform()->backColor, colourNumber(4321));
    EXPECT_EQ(mother->geometry().size(), QSize(100, 80));
    EXPECT_EQ(mother->timebar()->width(), 0);
    EXPECT_EQ(screen->pcmdtype, 4);
    EXPECT_EQ(m_db->scalar("SELECT imaxno FROM " + t("tsarea")).toInt(), 22);  // keys never given again
}

TEST_P(TableSplit, SplitRefusals) {
    MsgboxAnswerer answers;
    // A9 has a button but no record, which the touch reports as a table taken away.
    TableBtn* gone = screen->add(9, "A9");
    TableBtn* merged = screen->add(2, "A2");
    // A tablebind of 1 means merged; a split leaves 2.
    m_db->exec("UPDATE " + t("tstable") + " SET tablebind = 1 WHERE pkno = 2");
    for (TableBtn* b : {gone, merged}) {
        // Set for each tap, as these refusals put the command back to 0.
        screen->pcmdtype = 4;
        tap(b->execbtn());
    }
    EXPECT_EQ(answers.texts(), (QStringList{"本桌已撤桌無法執行拆桌作業,請重新選擇", "本桌已併桌,無法再執行拆桌作業,請重新選擇"}));
    EXPECT_EQ(screen->pcmdtype, 0);
    EXPECT_TRUE(screen->splits.empty());
}

TEST_P(TableSplit, MergePicks) {
    MsgboxAnswerer answers;
    table(3, "A3", "用餐中");
    table(4, "A4");
    TableBtn* a2 = screen->add(2, "A2");
    TableBtn* a3 = screen->add(3, "A3", "用餐中");
    TableBtn* a4 = screen->add(4, "A4");
    m_db->exec("UPDATE " + t("tstable") + " SET tablebind = 1 WHERE pkno = 4");
    screen->pcmdtype = 5;
    tap(a4->execbtn());  // a merged table cannot be the main table
    EXPECT_EQ(answers.texts(), QStringList{"本桌已併桌,無法再執行併桌作業,請重新選擇"});
    // While paddtableno is empty a pick chooses the main table and does not enter ppklist; later
    // picks are added to that list.
    tap(a2->execbtn());
    EXPECT_EQ(screen->paddtableno, "A2");
    EXPECT_EQ(screen->paddtablepk, 2);
    EXPECT_EQ(a2->mark(), TableMark::Pick);
    answers.clear();
    tap(a3->execbtn());  // dining: refused as a member of a merge
    EXPECT_EQ(answers.texts(), QStringList{"本桌用餐中無法執行併桌作業,請重新選擇"});
    tap(a2->execbtn());  // the main table again is listed like any other
    EXPECT_EQ(screen->ppklist, ",2");
    EXPECT_EQ(a2->mark(), TableMark::Member);
    // The main table and the list outlast the switch from 5 to 6, so the same dining table can be
    // tried under both commands.
    screen->pcmdtype = 6;
    tap(a3->execbtn());  // accepted as a member of a merge for payment
    EXPECT_EQ(screen->ppklist, ",2,3");
    EXPECT_EQ(a3->mark(), TableMark::Member);
    EXPECT_FALSE(screen->timer1()->isActive());
}

ZQ_ENGINES(TableSplit);

}  // namespace
}  // namespace zq::test
