// The touch item buttons' component lines of assembled goods, the process
// goods of thobjpr through the process form, and thobj's time-limited and
// quantity promotions with the add-on picker, on the slip's lines and, saved
// by the slip window, on its stored rows.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "itembed.h"

namespace zq::test {
namespace {

using touch::ItemMember;

// Fixture for the component, process and promotion tests. It seeds goods that differ in their
// markings: plain G1 and G2, A1 with a bill of materials, B1 marked like A1 but without one, and
// R1 with three processes. Figures expected far below, such as the price 100 or the stock of 95,
// follow from these rows, so a changed value here breaks them.
class TouchItemPartsTest : public ItemBed {
public:
    // A fatal failure or a skip in the base SetUp only returns from that function, so this one has
    // to check for it before it writes rows to a bed that was not set up.
    void SetUp() override {
        ItemBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The value lists are matched to these columns by position: G1 has list price 100, cost 40
        // and scost 30. Where goods have costs, cost and scost differ, so an expected line shows
        // which of the two was read.
        const QString cols = "goodno, goodname, listprice, cost, scost, cobmk, prmark, quantity";
        both("goods", cols, {"G1", "螺絲", 100, 40, 30, 0, 0, 100});
        both("goods", cols, {"G2", "墊片", 30, 3, 2, 0, 0, 100});
        both("goods", cols, {"A1", "組合櫃", 500, 0, 0, 1, 0, 100});
        both("goods", cols, {"B1", "無表櫃", 200, 0, 0, 1, 0, 100});
        both("goods", cols, {"P1", "板", 0, 4, 3, 0, 0, 100});
        both("goods", cols, {"P2", "釘", 0, 2, 1, 0, 0, 100});
        both("goods", cols, {"R1", "加工品", 0, 20, 10, 0, 1, 100});
        both("bom", "prodno", {"A1"});
        // P2 goes in first although its line_no is 2. The tests expect P1 before P2, so components
        // have to come out by line_no and not by order of insertion.
        both("bitem", "prodno, goodno, bomqty, line_no", {"A1", "P2", 1, 2});
        both("bitem", "prodno, goodno, bomqty, line_no", {"A1", "P1", 2.5, 1});
        for (auto [mkno, pkno] : {std::pair{"M1", 11}, {"M2", 12}, {"M3", 13}})
            exec("INSERT INTO st.prbitem (goodno, mkno, pkno) VALUES ('R1', ?, ?)", {mkno, pkno});
        // M3 has no row here, which makes process 13 the case of a process without a name: the
        // form must still list it, with the name empty.
        exec("INSERT INTO st.makei (mkno, mkname) VALUES ('M1', '切割'), ('M2', '打磨')");
    }
    // Empties the slip between the cases of one test. Row 0 is removed again and again because the
    // remaining rows move up after a removal.
    void clearLines() {
        db::Cursor& l = slip->lines();
        while (l.rowsInOrder() > 0) {
            l.gotoRow(0);
            l.remove();
        }
        // The highest line number is kept in the header and not derived from the rows, so it is
        // reset as well; the next case expects its lines to start at 1 again.
        slip->header().setValue("imaxno", 0);
    }
    // A time-limited (gpromotion1) or quantity (gpromotion2) promotion of
    // `goodno` over March 2026 from `from` to `to`, with `days` flagged.
    void promotion(int kind, const QString& goodno, const QString& from, const QString& to, const QStringList& days,
                   const QString& more, const QVariantList& values) {
        QString cols = "goodno, begdate, enddate, beghour, begmin, endhour, endmin";
        // The times must be written as HH:MM with two digits each, since the parts are cut by
        // position: "09:00" gives hour 9 and minute 0.
        QVariantList v{goodno, "2026-03-01", "2026-03-31", from.left(2).toInt(), from.right(2).toInt(),
                       to.left(2).toInt(), to.right(2).toInt()};
        // A day adds its column and its value in the same step, which keeps names and values
        // aligned. Days not listed are left to the column's default.
        for (const QString& d : days) {
            cols += ", " + d;
            v << 1;
        }
        // The number of placeholders comes from the values, so `more` must name exactly as many
        // columns as `values` holds. With one day and a price and discount that is 7 + 1 + 2 = 10.
        // The values of `more` come last, as its columns do.
        exec("INSERT INTO st.gpromotion" + QString::number(kind) + " (" + cols + ", " + more + ") VALUES (" +
                 QStringList(v.size() + values.size(), "?").join(", ") + ")",
             v + values);
    }
};

TEST_P(TouchItemPartsTest, ComponentsOfAssembledGoods) {
    struct Case {
        ItemMember member;
        const char* goods;
        const char* components;  // setting 7/84
        const char* standardCost;  // setting 1/328
        QStringList lines;         // line_no goodno qty price kind cost pkno
    };
    // A component's quantity is its bomqty times the quantity of the product, 2.5 x 1 for P1, at
    // price 0. With 1/328 at "0" P1 costs 3, its scost; with "1" it costs 4, its cost. Thobjp adds
    // no components even with 7/84 on.
    const Case cases[] = {
        {ItemMember::Thobj, "A1", "1", "0", {"1|A1|1|500||0|1", "2|P1|2.5|0|附|3|2", "3|P2|1|0|附|1|3"}},
        {ItemMember::Thobj, "A1", "0", "0", {"1|A1|1|500||0|1"}},
        {ItemMember::Thobjs, "A1", "0", "1", {"1|A1|1|500||0|1", "2|P1|2.5|0|附|4|2", "3|P2|1|0|附|2|3"}},
        {ItemMember::Thobj, "B1", "1", "0", {"1|B1|1|200||0|1"}},  // no bill of materials
        {ItemMember::Thobjp, "A1", "1", "0", {"1|A1|1|500||0|1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << touch::itemProfile(c.member).name << " " << c.goods);
        setSetting(u'7', 84, c.components);
        setSetting(u'1', 328, c.standardCost);
        touch(c.member, c.goods);
        EXPECT_EQ(lines("line_no,goodno,tradeqty,saleprice,okind,cost,pkno", "|"), c.lines);
        clearLines();
    }
}

// With 9/393 on, a second touch raises the existing line instead of adding one. The components
// keep their quantity per product in gnote15, and the raise shows in them too: 2 x 2.500 = 5 for
// P1 and 2 x 1.000 = 2 for P2.
TEST_P(TouchItemPartsTest, AccumulatedProductRescalesItsComponentsAndIsSaved) {
    setSetting(u'7', 84, "1");
    setSetting(u'9', 393, "1");
    touch(ItemMember::Thobj, "A1");
    EXPECT_EQ(lines("goodno,prodno,gnote15"), (QStringList{"A1", "P1 A1 2.500", "P2 A1 1.000"}));
    touch(ItemMember::Thobj, "A1");
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(lines(), (QStringList{"A1 2 500", "P1 5 0 附", "P2 2 0 附", "G1 1 100"}));
    // Component lines count in this total: 2 + 5 + 2 + 1 = 10. The lines attached to process goods
    // do not, as the next test shows.
    EXPECT_EQ(box("stextbox9"), "10.000");
    save();
    EXPECT_EQ(stored("line_no,goodno,tradeqty,okind,prodno,pkno", "|"),
              (QStringList{"1|A1|2|||1", "2|P1|5|附|A1|2", "3|P2|2|附|A1|3", "4|G1|1|||4"}));
    // Saving takes components out of stock as well: 100 - 5 = 95.
    EXPECT_EQ(rt::database().scalar("SELECT quantity FROM st.goods WHERE goodno = 'P1'").toDouble(), 95);
}

TEST_P(TouchItemPartsTest, ProcessGoodsThroughTheProcessForm) {
    setSetting(u'6', 377, "1");  // the editor, never after process goods
    touch(ItemMember::Thobjpr, "G1", 3);
    db::Cursor& l = slip->lines();
    // Rows count from 0, so the three G1 lines are now numbered 1, 3 and 7. The process goods must
    // close these gaps: the lines are expected as 1 to 6 afterwards.
    for (auto [row, no] : {std::pair{1, 3}, {2, 7}}) {
        l.gotoRow(row);
        l.setValue("line_no", no);
    }
    // Forgets editor calls of the G1 touches, so that the check after R1 speaks of the process
    // goods alone.
    host->editorAt.clear();
    QString workFile;
    // Plays the user in the process form. An ASSERT that fails in here leaves only this lambda;
    // the test body goes on after the touch.
    host->onProcess = [&](touch::ProcessForm& f) {
        // The work table, open on its first row under its alias.
        ASSERT_TRUE(f.session);
        db::Cursor& work = f.session->at(f.cTaliasprbitem);
        ASSERT_TRUE(work.hasRow());
        EXPECT_EQ(work.number("pkno"), Decimal(11));
        workFile = f.cTfileprbitem;
        const QString table = rt::database().tempQualified(f.cTaliasprbitem);
        QStringList found;
        for (const auto& r : rt::database().rows("SELECT pkno, mkname, chomk, mkspec FROM " + table + " ORDER BY pkno"))
            found << QString::number(r[0].toInt()) + ":" + r[1].toString() + ":" + QString::number(r[2].toInt()) +
                         r[3].toString();
        EXPECT_EQ(found, (QStringList{"11:切割:0", "12:打磨:0", "13::0"}));
        EXPECT_EQ(f.lnTradeqty, Decimal(1));
        rt::database().exec("UPDATE " + table + " SET chomk = 1, mkspec = '3mm ' WHERE pkno = 11");
        // Process 12 stays unchosen between two chosen ones, so the expected list "11,13," shows
        // that the marks decide and not a range.
        rt::database().exec("UPDATE " + table + " SET chomk = 1 WHERE pkno = 13");
        // Despite its name, the value 1 accepts the form. The second run below leaves the field
        // alone and counts as cancelled.
        f.lnCancelmk = 1;
        f.lnPrtradeqty = Decimal(2);
        f.lnPramount = Decimal(150);
        f.lcPklist2 = "X2";
    };
    touch(ItemMember::Thobjpr, "R1");
    EXPECT_EQ(host->forms, QStringList{"prbom1"});
    // The form's quantity 2 and price 150 go to the R1 line. The chosen processes follow as lines
    // without goods at price 0, with the same quantity and with R1's pkno 4 in bpkno. The nameless
    // process 13 leaves just "-" as its name, and mkspec arrives in rem.
    EXPECT_EQ(lines("line_no,goodno,goodname2,tradeqty,saleprice,okind,rem,pklist1,pklist2,bpkno,pkno,cost", "|"),
              (QStringList{"1|G1||1|100|||||1|1|30", "2|G1||1|100|||||2|2|30", "3|G1||1|100|||||3|3|30",
                           "4|R1||2|150|||11,13,|X2|4|4|10", "5||-切割|2|0|附|3mm|11,13,||4|5|0",
                           "6||-|2|0|附||11,13,||4|6|0"}));
    EXPECT_EQ(slip->header().number("imaxno"), Decimal(6));
    EXPECT_EQ(box("stextbox8"), "6");
    // 1 + 1 + 1 from G1 and 2 from R1; the count of lines in stextbox8 does include the two
    // attached lines.
    EXPECT_EQ(box("stextbox9"), "5.000");  // attached lines not counted
    EXPECT_EQ(box("stextbox2"), "4");
    EXPECT_TRUE(host->editorAt.isEmpty());
    // The work table is gone.
    EXPECT_FALSE(rt::database().findTable("temp", QFileInfo(workFile).completeBaseName().toLower()));

    // Cancelled: nothing written, no totals, no editor; the other form by 7/26.
    setSetting(u'7', 26, "1");
    // Choosing a process is not enough: lnCancelmk is not set here, so the marked row 12 must not
    // reach the slip.
    host->onProcess = [](touch::ProcessForm& f) {
        rt::database().exec("UPDATE " + rt::database().tempQualified(f.cTaliasprbitem) + " SET chomk = 1 WHERE pkno = 12");
    };
    // A marker that a recalculation of the totals would overwrite; finding it unchanged afterwards
    // proves that none took place.
    host->setBox("stextbox8", "x");
    touch(ItemMember::Thobjpr, "R1");
    EXPECT_EQ(host->forms, (QStringList{"prbom1", "prbom1k"}));
    EXPECT_EQ(lines("goodno").size(), 6);
    EXPECT_EQ(box("stextbox8"), "x");
    EXPECT_TRUE(host->editorAt.isEmpty());
}

TEST_P(TouchItemPartsTest, TimeLimitedPromotion) {
    setSetting(u'9', 299, "1");
    setSetting(u'7', 84, "1");
    struct Case {
        const char* goods;
        const char* from, *to;
        QStringList days;
        int price, dis;
        QTime at;
        QStringList lines;
        bool stopped;
    };
    // The promotion price wins when given; otherwise the discount is a percentage to pay, 100 x 90
    // / 100 = 90, and with both at 0 the list price stays. The end minute counts in full, so
    // 12:00:30 is still within 12:00 to 12:00. In the rows with day10, a touch within the hours is
    // refused with a message, while one at 19:00 sells at the list price.
    const Case cases[] = {
        {"G1", "09:00", "18:00", {}, 80, 0, QTime(12, 0), {"G1 1 80 80 促"}, false},
        {"G1", "09:00", "18:00", {}, 0, 90, QTime(12, 0), {"G1 1 90 90 促"}, false},
        {"G1", "09:00", "18:00", {}, 0, 0, QTime(12, 0), {"G1 1 100 100"}, false},
        {"G1", "12:00", "12:00", {"day1"}, 80, 0, QTime(12, 0, 30), {"G1 1 80 80 促"}, false},  // Monday, both ends in
        {"G1", "09:00", "18:00", {"day2"}, 80, 0, QTime(12, 0), {"G1 1 100 100"}, false},       // not on Monday
        {"G1", "09:00", "18:00", {"day8", "day9"}, 80, 0, QTime(12, 0), {"G1 1 80 80 促"}, false},
        {"G1", "09:00", "18:00", {"day6", "day10"}, 80, 0, QTime(12, 0), {}, true},
        {"G1", "09:00", "18:00", {"day6", "day10"}, 80, 0, QTime(19, 0), {"G1 1 100 100"}, false},  // outside hours
        {"G1", "22:00", "02:00", {}, 80, 0, QTime(23, 0), {"G1 1 100 100"}, false},  // never over midnight
        {"A1", "09:00", "18:00", {"day10"}, 80, 0, QTime(12, 0), {}, true},  // the components go too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goods << " " << c.from << "-" << c.to << " " << c.days.join(",").toStdString());
        // Leaves one promotion per case, so that an earlier case cannot price or stop the touch.
        exec("DELETE FROM st.gpromotion1");
        promotion(1, c.goods, c.from, c.to, c.days, "promprice, promdis", {c.price, c.dis});
        // 2 March 2026 is a Monday and lies within the dates that promotion() writes, so only the
        // days and hours decide.
        host->clock = QDateTime(QDate(2026, 3, 2), c.at);
        MsgboxAnswerer answers;
        touch(ItemMember::Thobj, c.goods);
        EXPECT_EQ(lines("goodno,tradeqty,saleprice,saleprice2,okind"), c.lines);
        EXPECT_EQ(answers.texts(), c.stopped ? QStringList{"此商品為限時促銷"} : QStringList{});
        clearLines();
    }
    // A stopped touch that raised a line takes the raise back, components too.
    setSetting(u'9', 393, "1");
    exec("DELETE FROM st.gpromotion1");
    promotion(1, "A1", "09:00", "18:00", {"day6", "day10"}, "promprice, promdis", {80, 0});
    // The first touch falls outside the hours and puts A1 on the slip at 500. The second, at noon,
    // would raise it to 2 and is refused, so quantity 1 and the components' 2.5 and 1 must be
    // back.
    host->clock = QDateTime(QDate(2026, 3, 2), QTime(19, 0));
    touch(ItemMember::Thobj, "A1");
    host->clock = QDateTime(QDate(2026, 3, 2), QTime(12, 0));
    MsgboxAnswerer answers;
    touch(ItemMember::Thobj, "A1");
    EXPECT_EQ(answers.texts(), QStringList{"此商品為限時促銷"});
    EXPECT_EQ(lines(), (QStringList{"A1 1 500", "P1 2.5 0 附", "P2 1 0 附"}));
}

TEST_P(TouchItemPartsTest, QuantityPromotionOffersTheAddOn) {
    setSetting(u'9', 300, "1");
    setSetting(u'9', 393, "1");
    // Three G1 entitle to two G2 at 50 percent: the price 0 leaves the discount to decide, 30 x 50
    // / 100 = 15.
    promotion(2, "G1", "00:00", "23:59", {}, "goodno2, tradeqty, tradeqty2, promprice, promdis", {"G2", 3, 2, 0, 50});
    host->onPick = [](touch::AddOnPick& p) {
        p.lnRet_ok = 1;
        p.lnRet_gqty = Decimal(2);
    };
    // Quantity 2 is one short of the promotion's 3, so the picker must stay closed until the next
    // touch.
    touch(ItemMember::Thobj, "G1", 2);
    EXPECT_TRUE(host->picks.empty());
    touch(ItemMember::Thobj, "G1");
    ASSERT_EQ(host->picks.size(), 1u);
    const touch::AddOnPick& p = host->picks.front();
    EXPECT_EQ(p.lcMgoodname, "螺絲");
    EXPECT_EQ(p.lcRet_goodno, "G2");
    EXPECT_EQ(p.lcRet_goodname, "墊片");
    EXPECT_EQ(p.lnRet_gcost, Decimal(3));
    EXPECT_EQ(p.lnRet_listprice, Decimal(30));
    EXPECT_EQ(p.lnMaxqty, Decimal(2));  // whole(3 / 3) x 2
    // The pick is recorded as offered, with quantity 1, before onPick raises it to 2; the slip
    // line below has the 2.
    EXPECT_EQ(p.lnRet_gqty, Decimal(1));
    EXPECT_EQ(lines("line_no,goodno,tradeqty,saleprice,okind,gnote15,cost", "|"),
              (QStringList{"1|G1|3|100||Y|40", "2|G2|2|15|促|Y|3"}));
    // The lines already granted no longer count.
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(host->picks.size(), 1u);
    save();
    // The fourth G1 joined the line already marked Y, so its quantity grows to 4 but no new offer
    // follows.
    EXPECT_EQ(stored("line_no,goodno,tradeqty,saleprice,okind,gnote15,pkno", "|"),
              (QStringList{"1|G1|4|100||Y|1", "2|G2|2|15|促|Y|2"}));
}

// Without 9/393 each touch makes a line of its own, so the promotion has to add up quantities over
// several lines.
TEST_P(TouchItemPartsTest, QuantityPromotionCountsOnlyOrdinaryLines) {
    setSetting(u'9', 300, "1");
    promotion(2, "G1", "00:00", "23:59", {}, "goodno2, tradeqty, tradeqty2, promprice, promdis", {"G2", 2, 1, 20, 0});
    // Declined: nothing is added or marked.
    touch(ItemMember::Thobj, "G1", 2);
    ASSERT_EQ(host->picks.size(), 1u);
    EXPECT_EQ(lines("goodno,okind,gnote15", "|"), (QStringList{"G1||", "G1||"}));
    // Taken at the promotion price.
    host->onPick = [](touch::AddOnPick& p) { p.lnRet_ok = 1; };
    // Three lines of 1 make whole(3 / 2) x 1 = 1 add-on. All three G1 lines are marked, the
    // surplus third included, so none of them counts towards another offer.
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(lines("goodno,saleprice,okind,gnote15", "|"),
              (QStringList{"G1|100||Y", "G1|100||Y", "G1|100||Y", "G2|20|促|Y"}));
    clearLines();
    host->picks.clear();
    // Lines priced by the time-limited promotion do not count.
    setSetting(u'9', 299, "1");
    // Both promotions now apply to G1. Three touches would reach the required 2, yet the lines
    // carry the time-limited price and no offer may appear.
    promotion(1, "G1", "00:00", "23:59", {}, "promprice, promdis", {80, 0});
    touch(ItemMember::Thobj, "G1", 3);
    EXPECT_TRUE(host->picks.empty());
    EXPECT_EQ(lines("goodno,okind").size(), 3);
}

ZQ_ENGINES(TouchItemPartsTest);

}  // namespace
}  // namespace zq::test
