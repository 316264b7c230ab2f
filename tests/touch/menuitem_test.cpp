// The menu-item button of the two-level ordering window: set-meal items as
// "-" lines after the item, the time-limited price, member pricing on the
// SQL path only, the English line kinds and tax text, and the pole display.
// Both engines.
#include <gtest/gtest.h>

#include "orderbed.h"
#include "platform/codepage/codepage.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// One menu, M3, with two contrasting items: A餐 at 150 has set-meal rows, a member price and no
// dates; 紅茶 at 30 has a May price of 20, no member price and nodismk 1.
class MenuItemTouch : public OrderBed {
protected:
    void SetUp() override {
        OrderBed::SetUp();
        // Without a database there is nothing to fill.
        if (!m_db) return;
        rows("tsmenu", {"tsmno", "tsmname"}, {{"M3", "套餐"}, {"M4", "飲料"}});
        rows("tsmenui",
             {"tsmno", "pkno", "goodname", "saleprice", "cost", "goodtype", "goodno", "mebprice", "probdate", "proedate",
              "proprice", "nodismk"},
             {{"M3", 1, "A餐", 150, 60, 2, "G10", 110, QDate(), QDate(), 0, 0},
              {"M3", 2, "紅茶", 30, 8, 0, "G11", 0, QDate(2026, 5, 1), QDate(2026, 5, 31), 20, 1}});
        // All three rows carry pkno 1, so they belong to A餐; a touch on 紅茶 adds a single line.
        rows("tststg", {"gtstno", "tsmno", "pkno", "goodname", "saleprice"},
             {{"S1", "M3", 1, "主菜", 80}, {"S2", "M3", 1, "湯", 30}, {"S3", "M3", 1, "甜點", 40}});
        rows("ctm", {"ctmno", "ctmname", "discrate"}, {{"C1", "會員", 80}, {"C2", "散客", 0}});
        host->twoLevel(2, 3);
    }
    // A menu-item button, shown as the list's fill leaves it.
    TGMenuBtn* item(double key, const QString& name) {
        // Takes goods button 1, so a later call rewrites the key and name set by an earlier one.
        auto* b = host->btn<TGMenuBtn>("goodctn", "gbtn", 1);
        b->show();
        b->ptsmenuno = "M3";
        b->ptsgno = key;
        b->pgoodname = name;
        // No row costs 999, so a line priced from the button instead of the table would stand out.
        b->pprice = 999;  // only the caption's
        return b;
    }
    // Replaces the whole order, ctmno included, so that lines[0] belongs to this touch. A touch
    // that adds no line gives an empty string, which fails the comparison instead of reading past
    // the end.
    QString price(double key, const QString& name) {
        host->order = Order();
        tap(item(key, name)->touchArea());
        return host->order.lines.empty() ? QString() : host->order.lines[0].saleprice.toString(0);
    }
};

TEST_P(MenuItemTouch, SetMealItemsFollowTheItem) {
    // New numbers continue from these: the lines get pkno 11 to 14, and all four share bpkno 4 + 1
    // = 5.
    host->order.imaxno = 10;
    host->order.bmaxno = 4;
    setMark(u'1', 300, "1");
    setMark(u'1', 387, "0");
    FakePort port;
    // The host gets only the address of a local, so the touches must happen while port is in
    // scope.
    host->port = &port;
    host->props.pdispport = 2;
    // A marker that the touch must leave alone; it is checked below.
    host->setBox("stextbox8", "x");
    tap(item(1, "A餐")->touchArea());
    struct Want {
        const char* name;
        const char* kind;
        double pkno, lineNo;
        int listprice;
        const char* mkdname;
    };
    const Want want[] = {{"A餐", "", 11, 1, 0, "套餐"},
                         {"-主菜", "附", 12, 2, 80, "套餐"},
                         {"-湯", "附", 13, 3, 30, "套餐"},
                         {"-甜點", "附", 14, 4, 40, "套餐"}};
    ASSERT_EQ(host->order.lines.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        const OrderLine& l = host->order.lines[size_t(i)];
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(l.goodname2, want[i].name);
        EXPECT_EQ(l.okind, want[i].kind);
        EXPECT_EQ(l.pkno, want[i].pkno);
        EXPECT_EQ(l.line_no, want[i].lineNo);
        EXPECT_EQ(l.bpkno, 5);
        EXPECT_EQ(l.tradeqty, 1);
        EXPECT_EQ(l.listprice, want[i].listprice);
        EXPECT_EQ(l.mkdname, want[i].mkdname);
        // The set lines carry the key of the item they hang on, not one of their own.
        EXPECT_EQ(l.tsgno, 1);
    }
    const OrderLine& main = host->order.lines[0];
    EXPECT_EQ(std::tuple(main.saleprice, main.saleprice2, main.cost, main.goodno), std::tuple(Decimal(150), Decimal(150), Decimal(60), QString()));
    // Stays 1 although four lines of quantity 1 were added.
    EXPECT_EQ(host->box("stextbox5"), "1");
    EXPECT_EQ(host->box("stextbox8"), "x");
    // The set lines list 80 + 30 + 40 = 150 between them; had they been added to the item's 150,
    // this would read 300.
    EXPECT_EQ(host->box("getkey6"), "150");
    EXPECT_EQ(host->currentLine, 3);
    // The pole shows the last line: Chinese type 1 of 30.
    ASSERT_EQ(port.opened, (std::vector<int>{2, 2}));
    QByteArray expected("\x0c");
    for (const QString& l : poleLines({true, 1, 30}, {"-甜點", 1, 0, 150, 0, 0})) expected += codepage::toBig5(l);
    EXPECT_EQ(port.sent(), expected);
    // Pole display off: the port is not even tested.
    setMark(u'1', 300, "0");
    tap(item(2, "紅茶")->touchArea());
    EXPECT_EQ(port.opened.size(), 2u);
}

TEST_P(MenuItemTouch, TimeLimitedPriceOnItsDays) {
    struct Case {
        QDate today;
        const char* price;
    };
    // Both end days belong to the period: 30 on 30 April, 20 on 1 and 31 May, 30 again on 1 June.
    for (const Case& c : {Case{QDate(2026, 4, 30), "30"}, Case{QDate(2026, 5, 1), "20"}, Case{QDate(2026, 5, 31), "20"},
                          Case{QDate(2026, 6, 1), "30"}}) {
        host->clock = QDateTime(c.today, QTime(12, 0));
        EXPECT_EQ(price(2, "紅茶"), c.price) << c.today.toString(Qt::ISODate).toStdString();
    }
    host->clock = QDateTime(QDate(2026, 5, 10), QTime(12, 0));
    // 10 May lies inside the old period, but with the end date blanked the ordinary 30 applies.
    // notdis still comes from the row's nodismk.
    m_db->exec("UPDATE " + t("tsmenui") + " SET proedate = '' WHERE pkno = 2");
    EXPECT_EQ(price(2, "紅茶"), "30");
    EXPECT_EQ(host->order.lines[0].notdis, 1);
}

TEST_P(MenuItemTouch, MemberPricingOnTheSqlSideOnly) {
    struct Case {
        bool sql;
        const char* setting;  // 2/353
        const char* customer;
        double key;
        const char* price;
    };
    // With 353 at 1 the customer's rate counts: 150 x 80 / 100 = 120 for C1, while C2's rate of 0
    // means no reduction, not a price of 0. At 2 the row's mebprice counts: 110 for A餐 even for
    // C2, but 紅茶 has 0 there and keeps 30, not 24.
    const Case cases[] = {
        {false, "1", "C1", 1, "150"}, {true, "0", "C1", 1, "150"}, {true, "1", "C1", 1, "120"},
        {true, "1", "C2", 1, "150"},  {true, "2", "C2", 1, "110"}, {true, "2", "C1", 2, "30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.sql ? "sql " : "local ") << c.setting << " " << c.customer << " " << c.key);
        host->props.psqlquery = c.sql;
        setMark(u'2', 353, c.setting);
        // Reset before ctmno is set, since a fresh Order would wipe the customer.
        host->order = Order();
        host->order.ctmno = c.customer;
        // The caption is a dummy; the row is found by its key.
        tap(item(c.key, "x")->touchArea());
        EXPECT_EQ(host->order.lines[0].saleprice.toString(0), c.price);
        EXPECT_EQ(host->order.lines[0].goodno, c.sql ? (c.key == 1 ? "G10" : "G11") : "");
    }
    // The time-limited price replaces a member price.
    host->clock = QDateTime(QDate(2026, 5, 2), QTime(12, 0));
    m_db->exec("UPDATE " + t("ts_tsmenui") + " SET mebprice = 25 WHERE pkno = 2");
    EXPECT_EQ(price(2, "紅茶"), "20");
}

TEST_P(MenuItemTouch, LineKindsAndTaxTextByLanguage) {
    host->order.taxrate = 10;
    // Counts when no tax is worked out: 150 + 4 = 154. Where the tax text calls for tax, 10% takes
    // its place: 150 + 15 = 165, not 169.
    host->setBox("getkey7", "4");
    struct Case {
        const char* language;  // 0/97
        const char* taxText;
        const char* grand;
        const char* kind;
    };
    // The text that brings tax depends on the language: 三聯 under " ", Plus_tax under "!". 三聯 under
    // "!" therefore gives 154.
    const Case cases[] = {{" ", "三聯", "165", "附"}, {" ", "二聯", "154", "附"},
                          {"!", "三聯", "154", "Set"}, {"!", "Plus_tax", "165", "Set"}};
    // Three different texts, so a set line given the wrong one shows up in okind.
    host->vars._xAttachname = "Set";
    host->vars._xService = "Service";
    host->vars._xDiscountname = "Disc";
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.language << c.taxText);
        setMark(u'0', 97, c.language);
        host->setBox("getkey11", c.taxText);
        // Clears just the lines; a new Order would lose the taxrate of 10.
        host->order.lines.clear();
        tap(item(1, "A餐")->touchArea());
        EXPECT_EQ(host->box("stextbox3"), c.grand);
        EXPECT_EQ(host->order.lines[1].okind, c.kind);
        EXPECT_EQ(host->box("stextbox5"), "1");
    }
}

ZQ_ENGINES(MenuItemTouch);

}  // namespace
}  // namespace zq::test
