// Promotions on a touched goods: the window, day and price rules, the
// add-on maximum and the used-line count as tables; then each step through
// goods touches on both engines.
#include <gtest/gtest.h>

#include "orderbed.h"
#include "runtime/msgbox.h"
#include "touch/promotion.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// Checks the promotion rules in two ways: as plain functions fed from tables of cases, then
// through goods touches that find promotion rows in a database. The touch tests share
// PromotionTouch, which seeds one menu with three goods and stops the clock at noon on this
// Thursday. Each of them sets its marks, inserts promotion rows, taps the noodle button and
// compares the order lines. State builds up from tap to tap, so the expected line numbers and
// counts depend on the order of the steps. The date must stay a Thursday, because the day cases
// take flag 4 as today's weekday.
const QDate kThursday(2026, 3, 5);

TEST(PromotionRules, WindowTest) {
    struct Case {
        const char* what;
        QDate beg, end;
        int bh, bm, eh, em;
        QTime now;
        bool passes;
    };
    const QDate d = kThursday;
    // The end minute counts to its last second, so 14:00:59 still passes an end of 14:00. A window
    // whose end hour lies before its begin hour passes on neither side of midnight. The two open
    // dates differ: a null first day sets no lower bound, while a null last day fails, in line
    // with a null QDate sorting before every valid date.
    const Case cases[] = {
        {"the end minute whole", d, d, 9, 0, 14, 0, QTime(14, 0, 59), true},
        {"after the end minute", d, d, 9, 0, 14, 0, QTime(14, 1), false},
        {"at the begin", d, d, 9, 0, 14, 0, QTime(9, 0), true},
        {"before the begin", d, d, 9, 0, 14, 0, QTime(8, 59, 59), false},
        {"over midnight, late", d, d, 22, 0, 2, 0, QTime(23, 0), false},
        {"over midnight, early", d, d, 22, 0, 2, 0, QTime(1, 0), false},
        {"first day", d, d.addDays(3), 0, 0, 23, 59, QTime(12, 0), true},
        {"before the first day", d.addDays(1), d.addDays(3), 0, 0, 23, 59, QTime(12, 0), false},
        {"after the last day", d.addDays(-3), d.addDays(-1), 0, 0, 23, 59, QTime(12, 0), false},
        {"no first day", QDate(), d, 0, 0, 23, 59, QTime(12, 0), true},
        {"no last day", d, QDate(), 0, 0, 23, 59, QTime(12, 0), false},
    };
    // The braces fill the window by position: first day, last day, begin hour and minute, end hour
    // and minute.
    for (const Case& c : cases)
        EXPECT_EQ(windowPasses({c.beg, c.end, c.bh, c.bm, c.eh, c.em}, QDateTime(d, c.now)), c.passes) << c.what;
}

TEST(PromotionRules, DayTest) {
    struct Case {
        const char* what;
        std::vector<int> flags;  // the flags set
        int count;
        bool holiday, day9;
        bool limited, valid;
    };
    // The last column is compared just where a limit exists, so its value in the first row has no
    // effect. Flag 8 outranks the others on a holiday: it fails the day even with 4, today's
    // weekday, or 9 set beside it. Flag 10 alone makes the goods limited without naming a day that
    // could pass.
    const Case cases[] = {
        {"no flags", {}, 10, false, true, false, true},
        {"today's weekday", {4}, 8, false, false, true, true},
        {"another weekday", {1, 2}, 8, false, false, true, false},
        {"not on holidays", {4, 8}, 8, true, false, true, false},
        {"not on holidays, a workday", {4, 8}, 8, false, false, true, true},
        {"also on holidays", {9}, 10, true, true, true, true},
        {"day9 counts only where the table has it", {9}, 10, true, false, true, false},
        {"day9 and day8 on a holiday", {9, 8}, 10, true, true, true, false},
        {"only on the flagged days, none flagged", {10}, 10, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DayFlags f;
        f.count = c.count;
        // Flags are numbered from 1 but stored from 0: flag 4 lands in day[3].
        for (int n : c.flags) f.day[size_t(n - 1)] = 1;
        EXPECT_EQ(!noDayLimit(f), c.limited);
        if (c.limited) {
            EXPECT_EQ(dayValid(f, kThursday, c.holiday, c.day9), c.valid);
        }
    }
}

TEST(PromotionRules, PriceRuleMaximumAndUsedLines) {
    struct Price {
        double promprice, promdis;
        bool changed;
        const char* price2;
        const char* price;
    };
    // A fixed price wins when a percentage is set as well. The percentage is the part still to be
    // paid: 85 turns 99 into 84.15. The sale price is then rebuilt as the new price plus 10 and 5,
    // so 84.15 gives 99.15 and 80 gives 95. With neither set the line keeps its 99 and its
    // discounted 88.
    for (const Price& c : {Price{80, 0, true, "80.00", "95.00"}, Price{80, 50, true, "80.00", "95.00"},
                           Price{0, 85, true, "84.15", "99.15"}, Price{0, 0, false, "99.00", "88.00"}}) {
        OrderLine l;
        l.saleprice2 = Decimal::fromString(u"99");
        l.saleprice = 88;  // a customer discount, lost on repricing
        EXPECT_EQ(priceRule(l, Decimal::fromDouble(c.promprice, 2), Decimal::fromDouble(c.promdis, 2), 10, 5, 2),
                  c.changed);
        EXPECT_EQ(l.saleprice2.toString(2), c.price2) << c.promprice << "/" << c.promdis;
        EXPECT_EQ(l.saleprice.toString(2), c.price) << c.promprice << "/" << c.promdis;
        EXPECT_EQ(l.okind, c.changed ? "促" : "");
    }
    struct Max {
        int used, s1, s2, most;
    };
    // The cases fit s1 / used rounded down, times s2: 5 / 2 gives 2, times 2 is 4, while 2 / 3
    // gives 0. The maximum therefore falls as the used count rises. A count of 0 yields 0 and must
    // not end in a division by zero.
    for (const Max& m : {Max{0, 2, 1, 0}, Max{2, 2, 1, 1}, Max{3, 2, 1, 0}, Max{1, 2, 3, 6}, Max{2, 5, 2, 4}})
        EXPECT_EQ(maxOffer(m.used, m.s1, m.s2), m.most) << m.used << " " << m.s1 << " " << m.s2;

    Order o;
    const auto add = [&](const char* menu, double goods, const char* kind, const char* used, const char* qty) {
        OrderLine l;
        l.tsmno = menu;
        l.tsgno = goods;
        l.okind = QString::fromUtf8(kind);
        l.gnote15 = used;
        l.tradeqty = Decimal::fromString(QString::fromLatin1(qty));
        o.lines.push_back(l);
    };
    // These two plain lines are the ones to be counted. Each line after them differs in one point
    // that must exclude it: its kind, a Y in gnote15, another menu or another goods. Their
    // quantity of 5 would show at once in the total.
    add("M1", 1, "", "", "1.4");
    add("M1", 1, "", "", "2");
    for (const char* kind : {"附", "刪", "折", "促"}) add("M1", 1, kind, "", "5");
    add("M1", 1, "", "Y", "5");
    add("M2", 1, "", "", "5");
    add("M1", 2, "", "", "5");
    // The result is a sum of quantities, not a number of lines: 1.4 + 2 = 3.4. The last argument
    // sets the decimals kept, so 0 rounds the sum to 3 and 1 leaves it at 3.4.
    EXPECT_EQ(usedLineCount(o, "M1", 1, 0), 3);
    EXPECT_EQ(usedLineCount(o, "M1", 1, 1).toString(1), "3.4");
}

class PromotionTouch : public OrderBed {
protected:
    void SetUp() override {
        OrderBed::SetUp();
        // Without an open database nothing below could be seeded.
        if (!m_db) return;
        // The goods keys 1, 7 and 8 and the groups 1 and 2 are chosen apart, so for the drinks a
        // goods key cannot be mistaken for a group key in the checks.
        rows("tsmmk", {"tsmno", "pkno", "mkdname"}, {{"M1", 1, "麵類"}, {"M1", 2, "飲料"}});
        rows("tsmmg", {"tsmno", "kpkno", "pkno", "goodno", "goodname2", "mkdname", "listprice"},
             {{"M1", 1, 1, "G01", "牛肉麵", "麵類", 100}, {"M1", 2, 7, "G07", "紅茶", "飲料", 30},
              {"M1", 2, 8, "G08", "奶茶", "飲料", 40}});
        // The last number is the cost, which has to come back in appended lines: 8 for G07 and 12
        // for G08.
        goods("G01", 100, 60);
        goods("G07", 30, 8);
        goods("G08", 40, 12);
        host->threeLevel(2, 2, 2);
        // A fixed clock keeps the window checks repeatable; a test moves it to step outside a
        // window.
        host->clock = QDateTime(kThursday, QTime(12, 0));
        host->cAmodec = 0;
    }
    GMenuBtn* noodle() {
        auto* b = host->btn<GMenuBtn>("goodctn", "gbtn", 1);
        // The keys on the button must match the seeded goods row and the (M1, 1) that the
        // promotion rows are written for, or no row would be found.
        b->ptsmenuno = "M1";
        b->ptskno = 1;
        b->ptsgno = 1;
        b->pgoodno = "G01";
        b->pgoodname = "牛肉麵";
        return b;
    }
    // A promotion row of (M1, 1): its window in hours and its other fields.
    void promotion(const QString& table, int fromHour, int toHour, const QStringList& cols = {},
                   const QVariantList& values = {}) {
        // The dates run from yesterday to tomorrow, so the hours decide. With an end minute of 59,
        // hours 11 to 12 let 12:00 pass and 13:00 fail. The extra columns and values are appended
        // side by side and must agree in number and order.
        rows(table, QStringList{"tsmno", "gpkno", "begdate", "enddate", "beghour", "endhour", "endmin"} + cols,
             {QVariantList{"M1", 1, kThursday.addDays(-1), kThursday.addDays(1), fromHour, toHour, 59} + values});
    }
    QStringList lines() const {
        QStringList out;
        // A line reads number, name, quantity x price, then the kind and gnote15 with no gap
        // between them. A plain line therefore ends in a blank, which the expected texts have to
        // keep. Quantity and price are shown without decimals, so a difference in the fraction may
        // not be seen here.
        for (const OrderLine& l : host->order.lines)
            out << QString("%1 %2 %3x%4 %5%6").arg(l.pkno).arg(l.goodname2, l.tradeqty.toString(0),
                                                              l.saleprice.toString(0), l.okind, l.gnote15);
        return out;
    }
};

TEST_P(PromotionTouch, TimeLimitedSaleAndPromotionRefuseOutsideTheirWindow) {
    setMark(u'3', 91, "2");
    setMark(u'8', 390, "1");
    setMark(u'8', 362, "1");
    setMark(u'8', 363, "1");
    MsgboxAnswerer answers;
    // No rows: sold normally.
    tap(noodle()->touchArea());
    EXPECT_EQ(lines(), QStringList{"1 牛肉麵 1x100 "});
    // A sale row in its window reprices; outside it refuses, and the line
    // leaves the order and the customer screen. The keys stay drawn.
    promotion("promotion3", 11, 12, {"promprice"}, {80});
    tap(noodle()->touchArea());
    EXPECT_EQ(lines().last(), "2 牛肉麵 1x80 促");
    host->clock = QDateTime(kThursday, QTime(13, 0));
    // The box gets a known text before the touch, so the later check can show that the refusal did
    // not clear it.
    host->setBox("stextbox8", "2");
    tap(noodle()->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"此商品為限時銷售"});
    EXPECT_EQ(lines().size(), 2);
    // The refused line had already taken number 3, and the number is not given back: the next line
    // sold is 4.
    EXPECT_EQ(host->order.imaxno, 3);
    EXPECT_EQ(host->box("stextbox8"), "2");
    EXPECT_EQ(query("SELECT pkno FROM " + t("scr2_datai") + " ORDER BY pkno"), (QStringList{"1", "2"}));
    // A chosen size that no row names: no price, but the window still decides.
    host->clock = QDateTime(kThursday, QTime(12, 0));
    host->vars.lcSmemon = "大";
    // The goods row stands in a table and in its ts_ twin. Each change in these tests goes to
    // both, so that the touch meets the same values whichever it reads.
    m_db->exec("UPDATE " + t("tsmmg") + " SET sizeqty = 1 WHERE pkno = 1");
    m_db->exec("UPDATE " + t("ts_tsmmg") + " SET sizeqty = 1 WHERE pkno = 1");
    // The answer carries the size's key, padded with blanks on the left, beside its name.
    host->onSizeTaste = [](HostVariables& v) {
        v.lRet = true;
        v.lcSmemo = "         1";
        v.lcSmemon = "大";
    };
    tap(noodle()->touchArea());
    // Noon lies inside the 11 to 12 window, so the line is sold, but at the full 100 and without
    // the promotion kind.
    EXPECT_EQ(lines().last(), "4 牛肉麵 1x100 ");
    // A promotion row valid only on its flagged days, none of them today.
    m_db->exec("DELETE FROM " + t("promotion3"));
    m_db->exec("DELETE FROM " + t("ts_promotion3"));
    // The hours 0 to 23 pass at noon, so the refusal that follows comes from day10 alone. It uses
    // up number 5, which is why the next line sold is 6.
    promotion("promotion1", 0, 23, {"day10", "promdis"}, {1, 50});
    answers.clear();
    tap(noodle()->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"此商品為限時促銷"});
    // Its weekday flagged: the discount applies.
    m_db->exec("UPDATE " + t("promotion1") + " SET day4 = 1");
    m_db->exec("UPDATE " + t("ts_promotion1") + " SET day4 = 1");
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    tap(noodle()->touchArea());
    // The 50 is the percentage to pay: 100 becomes 50.
    EXPECT_EQ(lines().last(), "6 牛肉麵 1x50 促");
    // Not on holidays: today is one.
    m_db->exec("UPDATE " + t("promotion1") + " SET day8 = 1");
    m_db->exec("UPDATE " + t("ts_promotion1") + " SET day8 = 1");
    // day4 is still set, so the refusal below shows that day8 on a holiday outranks a matching
    // weekday.
    rows("holitem", {"holdate"}, {{kThursday}});
    answers.clear();
    const QStringList before = lines();
    tap(noodle()->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"此商品為限時促銷"});
    EXPECT_EQ(lines(), before);
}

TEST_P(PromotionTouch, QuantityAddOnMarksTheLinesItUsed) {
    setMark(u'8', 364, "1");
    // Two of the touched goods earn one tea, goods 7, at 50 % of its price.
    promotion("promotion2", 0, 23, {"tsmno2", "gpkno2", "tradeqty", "tradeqty2", "promdis"}, {"M1", 7, 2, 1, 50});
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    // U = 1: no window.
    tap(noodle()->touchArea());
    // One line does not yet reach the tradeqty of 2.
    EXPECT_TRUE(host->addOns.empty());
    // U = 2: at most 1 offered; taken.
    host->onAddOn = [](AddOnOffer& o) {
        o.lnRet_ok = 1;
        o.lnRet_gqty = 1;
    };
    // Two unmarked lines now stand in the order, so the maximum is 2 / 2 times 1.
    tap(noodle()->touchArea());
    ASSERT_EQ(host->addOns.size(), 1u);
    // Read before the next tap: a further offer may move the stored ones and leave this reference
    // dangling.
    const AddOnOffer& o = host->addOns[0];
    EXPECT_EQ(std::tuple(o.lnMaxqty, o.lnTot_tsqty, o.lnSelqty, o.lnSelqty2), std::tuple(Decimal(1), Decimal(2), Decimal(2), Decimal(1)));
    EXPECT_EQ(std::tuple(o.lcMgoodname2, o.lcRet_goodno, o.lcRet_goodname, o.lnRet_listprice, o.lnRet_gcost, o.lnRet_kpkno),
              std::tuple(QString("牛肉麵"), QString("G07"), QString("紅茶"), Decimal(30), Decimal(8), 2.0));
    // Taking the offer marks both noodle lines with Y, and the tea as well. Marked lines are no
    // longer counted, so the same noodles cannot earn a second tea. The tea costs 15, half of its
    // 30.
    EXPECT_EQ(lines(), (QStringList{"1 牛肉麵 1x100 Y", "2 牛肉麵 1x100 Y", "3 紅茶 1x15 促Y"}));
    // The tea forms a bundle of its own: bpkno equals its own number, 3.
    const OrderLine& addOn = host->order.lines.back();
    EXPECT_EQ(std::tuple(addOn.bpkno, addOn.line_no, addOn.tsgno, addOn.tskno, addOn.cost),
              std::tuple(3.0, 3.0, 7.0, 2.0, Decimal(8)));
    // U = 1 again after the marks; declined then, U = 3 offers at most 0.
    tap(noodle()->touchArea());
    EXPECT_EQ(host->addOns.size(), 1u);
    // With no handler the offer is declined. The noodle is added alone and nothing gets marked, so
    // the count goes on to 3 with the next tap.
    host->onAddOn = nullptr;
    tap(noodle()->touchArea());
    ASSERT_EQ(host->addOns.size(), 2u);
    EXPECT_EQ(host->order.lines.size(), 5u);
    host->onAddOn = [](AddOnOffer& o) { o.lnRet_ok = 1; };
    tap(noodle()->touchArea());
    // 2 / 3 rounds down to 0, yet the window still opens.
    EXPECT_EQ(host->addOns.back().lnMaxqty, 0);
    EXPECT_EQ(host->addOns.back().lnTot_tsqty, 3);
}

TEST_P(PromotionTouch, AmountPromotionOnTheRestOfTheOrder) {
    setMark(u'8', 365, "1");
    // The set amount of 200 lies between the 150 and the 250 that the rest of the order comes to
    // on the first two taps.
    promotion("promotion4", 0, 23, {"dstype", "setamo", "promprice"}, {2, 200, 60});
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    OrderLine other;
    other.pkno = 1;
    other.bpkno = 1;
    other.tradeqty = 1;
    other.saleprice = 150;
    OrderLine cancelled = other;
    // Its 500 alone would pass the set amount, so counting it would reprice the very first touch.
    cancelled.okind = "刪";
    cancelled.saleprice = 500;
    host->order.lines = {other, cancelled};
    // The counters must follow the lines put in by hand, so that the touch goes on with number 2.
    host->order.imaxno = host->order.bmaxno = 1;
    // 150 of the rest (the cancelled line and the touched bundle not counted).
    tap(noodle()->touchArea());
    // Had the touched line's own 100 been counted, 250 would already have reached the amount.
    EXPECT_EQ(lines().last(), "2 牛肉麵 1x100 ");
    // 250 with that line: reached.
    tap(noodle()->touchArea());
    EXPECT_EQ(lines().last(), "3 牛肉麵 1x60 促");
    // A row of another kind, or a set amount of 0, never applies.
    for (const char* change : {"dstype = 1, setamo = 200", "dstype = 2, setamo = 0"}) {
        // By now the rest comes to 310, then 410, so the amount itself is reached and the changed
        // field is what keeps the price at 100.
        m_db->exec("UPDATE " + t("promotion4") + " SET " + change);
        m_db->exec("UPDATE " + t("ts_promotion4") + " SET " + change);
        tap(noodle()->touchArea());
        // Number and name are cut off, as the number rises with each tap.
        EXPECT_EQ(lines().last().section(' ', 2), "1x100 ") << change;
    }
}

TEST_P(PromotionTouch, CombinationAppendsTheTickedCompanions) {
    setMark(u'8', 366, "1");
    setMark(u'3', 91, "2");
    setMark(u'8', 390, "1");
    promotion("promotion5", 0, 23, {"promno", "line_no", "tsmno2", "gpkno2", "tradeqty", "tradeqty2", "promprice"},
              {"P9", 2, "M1", 8, 1, 1, 0});
    rows("promotion5", {"tsmno", "gpkno", "promno", "line_no", "tsmno2", "gpkno2", "tradeqty", "tradeqty2", "promprice",
                        "promdis", "begdate", "enddate", "endhour"},
         {{"M1", 1, "P9", 1, "M1", 7, 1, 2, 20, 0, kThursday, kThursday, 23}});
    // Goods 8 was inserted with a price of 0 and no percentage. With 50 set it takes the
    // percentage path, 40 to 20, while goods 7 keeps its fixed 20.
    m_db->exec("UPDATE " + t("promotion5") + " SET promdis = 50 WHERE gpkno2 = 8");
    m_db->exec("UPDATE " + t("ts_promotion5") + " SET promdis = 50 WHERE gpkno2 = 8");
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    host->onCombo = [](ComboOffer& o) {
        for (ComboRow& r : o.rows) r.chkmark = 1;
        o.rows[1].selqty = 0;
    };
    tap(noodle()->touchArea());
    ASSERT_EQ(host->combos.size(), 1u);
    const ComboOffer& offer = host->combos[0];
    ASSERT_EQ(offer.rows.size(), 2u);
    // In line order: 紅茶 (its own price), then 奶茶 at 50 % of its menu price.
    EXPECT_EQ(std::tuple(offer.rows[0].goodname2, offer.rows[0].mkdname, offer.rows[0].promprice, offer.rows[0].tradeqty2),
              std::tuple(QString("紅茶"), QString("飲料"), Decimal(20), Decimal(2)));
    EXPECT_EQ(std::tuple(offer.rows[1].goodname2, offer.rows[1].saleprice, offer.rows[1].promprice),
              std::tuple(QString("奶茶"), Decimal(40), Decimal(20)));
    EXPECT_EQ(std::tuple(offer.lcMgoodname2, offer.lnMqty, offer.lnTot_tsqty), std::tuple(QString("牛肉麵"), Decimal(1), Decimal(1)));
    // A ticked row with quantity 0 is appended too.
    EXPECT_EQ(lines(), (QStringList{"1 牛肉麵 1x100 Y", "2 紅茶 2x20 促", "3 奶茶 0x20 促"}));
    EXPECT_EQ(host->order.lines[2].cost, 12);
    EXPECT_EQ(query("SELECT pkno, okind, goodname2, gnote2 FROM " + t("scr2_datai") + " ORDER BY pkno"),
              (QStringList{"1||牛肉麵|", "2||牛肉麵|", "3||牛肉麵|"}));
}

ZQ_ENGINES(PromotionTouch);

}  // namespace
}  // namespace zq::test
