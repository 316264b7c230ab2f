// The goods button's touch through the host: price and cost, stop-sale,
// keys and line numbers, options and set-meal detail lines (key texts),
// the customer discount, item count and totals, the quantity pad and the
// customer displays. Both engines.
#include <gtest/gtest.h>

#include "orderbed.h"
#include "platform/codepage/codepage.h"
#include "runtime/msgbox.h"

namespace zq::test {
namespace {

using namespace zq::touch;

class GoodsTouch : public OrderBed {
protected:
    void SetUp() override {
        OrderBed::SetUp();
        if (!m_db) return;
        rows("tsmmk", {"tsmno", "pkno", "mkdname", "tstqty"}, {{"M1", 1, "麵類", 2}});
        rows("tsmmg",
             {"tsmno", "kpkno", "pkno", "goodno", "goodname2", "cost", "stopmark", "notdis", "sizeqty", "pakmark",
              "pakqty", "kbmark"},
             {{"M1", 1, 1, "G01", "牛肉麵", 40, 0, 0, 0, 0, 0, 0},
              {"M1", 1, 2, "G02", "停售麵", 40, 1, 0, 0, 0, 0, 0},
              {"M1", 1, 3, "G03", "陽春麵", 0, 0, 1, 0, 0, 0, 0},
              {"M1", 1, 4, "G04", "炸醬麵", 45, 0, 1, 1, 0, 0, 0},
              {"M1", 1, 5, "G05", "商業套餐", 90, 0, 0, 1, 1, 2, 0},
              {"M1", 1, 6, "G06", "秤重麵", 40, 0, 0, 0, 0, 0, 1}});
        // The rows above with no tastes of their own take the category's.
        m_db->exec("UPDATE " + t("tsmmg") + " SET tstqty = 1 WHERE pkno <> 4");
        m_db->exec("UPDATE " + t("ts_tsmmg") + " SET tstqty = 1 WHERE pkno <> 4");
        goods("G01", 100, 60, 50);
        goods("G03", 100, 70, 70);
        goods("G04", 100, 60, 50);
        goods("G05", 200, 150, 150);
        goods("G09", 80, 30, 20);
        rows("ctm", {"ctmno", "ctmname", "discrate"}, {{"C1", "常客", 90}});
        host->threeLevel(2, 2, 4);
    }
    // A goods button for a menu goods row, shown as the list's fill leaves it.
    GMenuBtn* button(double key, const QString& goodno, const QString& name, double price = 0) {
        auto* b = host->btn<GMenuBtn>("goodctn", "gbtn", 1);
        b->show();
        b->ptsmenuno = "M1";
        b->ptskno = 1;
        b->ptsgno = key;
        b->pgoodno = goodno;
        b->pgoodname = name;
        b->pprice = Decimal::fromDouble(price, 2);
        return b;
    }
    const OrderLine& line(int i) const { return host->order.lines.at(size_t(i)); }
    // A taste choice the size-and-taste window confirms.
    void chooseTaste(const QString& size, double sizePrice, const QString& taste, double extra) {
        host->onSizeTaste = [=](HostVariables& v) {
            v.lRet = true;
            v.lcSmemo = size.isEmpty() ? QString() : QString("         1");
            v.lcSmemon = size;
            v.lnSizeprice = Decimal::fromDouble(sizePrice, 2);
            v.lcOmemo = "," + codepage::big5Pad(u"T1", 20) + "         3";
            v.lcOmemon = taste;
            v.lnOaddprice = Decimal::fromDouble(extra, 2);
        };
    }
};

TEST_P(GoodsTouch, PriceAndCostOfTheLine) {
    struct Case {
        const char* what;
        double key;
        const char* goodno;
        double buttonPrice;
        const char* costSetting;  // 1/328
        const char* price2;
        const char* cost;
    };
    const Case cases[] = {
        {"the menu row's cost wins over the master's", 1, "G01", 0, "1", "100", "40"},
        {"the button's price wins", 1, "G01", 120, "1", "120", "40"},
        {"no menu row: the master's cost", 9, "G09", 0, "1", "80", "30"},
        {"no menu row: the standard cost by 1/328", 9, "G09", 0, "0", "80", "20"},
        {"goods missing from the master: price 0", 8, "G08", 0, "1", "0", "0"},
        {"a menu row's cost of 0 still wins", 3, "G03", 0, "0", "100", "0"},
    };
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->order = Order();
        setMark(u'1', 328, c.costSetting);
        tap(button(c.key, c.goodno, "麵", c.buttonPrice)->touchArea());
        ASSERT_EQ(host->order.lines.size(), 1u);
        EXPECT_EQ(line(0).saleprice2.toString(0), c.price2);
        EXPECT_EQ(line(0).saleprice.toString(0), c.price2);
        EXPECT_EQ(line(0).cost.toString(0), c.cost);
        EXPECT_EQ(line(0).goodno, c.goodno);
        EXPECT_EQ(line(0).tradeqty, 1);
    }
}

TEST_P(GoodsTouch, StoppedOrNamelessGoodsWriteNothing) {
    host->order.imaxno = 4;
    host->order.bmaxno = 2;
    host->setBox("getkey6", "77");
    MsgboxAnswerer answers;
    tap(button(2, "G02", "停售麵")->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"此商品已停售"});
    tap(button(1, "G01", " ")->touchArea());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(host->order.lines.empty());
    EXPECT_EQ(host->order.imaxno, 4);
    EXPECT_EQ(host->order.bmaxno, 2);
    EXPECT_EQ(host->box("getkey6"), "77");
    EXPECT_TRUE(host->sizeTaste.empty());
}

TEST_P(GoodsTouch, KeysLineNumbersCountsAndTotals) {
    Order& o = host->order;
    o.imaxno = 5;
    o.bmaxno = 3;
    o.taxrate = 10;
    const auto existing = [](double no, const char* name, const char* kind, const char* qty, double price) {
        OrderLine l;
        l.pkno = no;
        l.line_no = no;
        l.goodname2 = QString::fromUtf8(name);
        l.okind = QString::fromUtf8(kind);
        l.tradeqty = Decimal::fromString(QString::fromLatin1(qty));
        l.saleprice = Decimal::fromDouble(price, 2);
        return l;
    };
    o.lines = {existing(7, "湯麵", "", "2.5", 10), existing(2, "服務費", "", "1", 5), existing(3, "-配菜", "附", "1", 0),
               existing(4, "折讓", "折", "1", -6), existing(5, "取消", "刪", "1", 9)};
    host->setBox("getkey7", "3");
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    tap(button(1, "G01", "牛肉麵")->touchArea());
    ASSERT_EQ(o.lines.size(), 6u);
    const OrderLine& added = line(5);
    EXPECT_EQ(added.line_no, 8);  // after the highest, not the last
    EXPECT_EQ(added.pkno, 6);
    EXPECT_EQ(added.bpkno, 4);
    EXPECT_EQ(added.tsmno, "M1");
    EXPECT_EQ(host->box("stextbox1"), "牛肉麵");
    EXPECT_EQ(host->box("stextbox10"), "1");
    EXPECT_EQ(host->box("stextbox8"), "6");
    EXPECT_EQ(host->box("stextbox5"), "4");  // 2.5 counts 3, and the new line
    // 25 + 5 + 0 - 6 + 9 + 100; the tax box kept without "三聯".
    EXPECT_EQ(host->box("getkey6"), "133");
    EXPECT_EQ(host->box("stextbox4"), "-6");
    EXPECT_EQ(host->box("stextbox3"), "136");
    EXPECT_EQ(host->currentLine, 5);
    EXPECT_EQ(host->pActiverow, 1);
    // "三聯": 5 % unless 4/235 is "!", then the header's rate.
    struct Tax {
        const char* setting;
        const char* grand;
    };
    for (const Tax& tax : {Tax{" ", "140"}, Tax{"!", "146"}}) {
        setMark(u'4', 235, tax.setting);
        host->setBox("getkey11", "三聯");
        o.lines.pop_back();
        tap(button(1, "G01", "牛肉麵")->touchArea());
        EXPECT_EQ(host->box("stextbox3"), tax.grand) << tax.setting;
        EXPECT_EQ(host->box("getkey7"), "3");
    }
}

TEST_P(GoodsTouch, OptionsAndCustomerDiscount) {
    setMark(u'8', 317, "1");
    host->setBox("fgetkey2", "C1");
    chooseTaste("大", 0, "加辣", 10);
    tap(button(1, "G01", "牛肉麵")->touchArea());
    ASSERT_EQ(host->sizeTaste.size(), 1u);
    const OptionCall& call = host->sizeTaste[0];
    EXPECT_EQ(std::tuple(call.left, call.top, call.kpkno, call.gpkno, call.tsmno, call.one, call.tasteSource),
              std::tuple(113, 447, 1.0, 1.0, QString("M1"), 1, QString("0")));
    EXPECT_EQ(line(0).saleprice2, 100);
    EXPECT_EQ(line(0).oaddpri, 10);
    EXPECT_EQ(line(0).saleprice.toString(2), "99.00");
    EXPECT_EQ(line(0).rem, "大/加辣");
    EXPECT_EQ(line(0).orem, "加辣");
    // No discount on a goods that may have none (3/381), or for a rate of 0.
    setMark(u'3', 381, "1");
    chooseTaste("", 0, "加辣", 10);
    // Tastes of the category when the goods row has none.
    tap(button(4, "G04", "炸醬麵")->touchArea());
    EXPECT_EQ(host->sizeTaste.back().tasteSource, "1");
    EXPECT_EQ(line(1).saleprice.toString(0), "110");
    EXPECT_EQ(line(1).notdis, 1);
    EXPECT_EQ(line(1).rem, "/加辣");
    // A confirmed size with a price of its own replaces the list price.
    chooseTaste("特大", 150, "", 0);
    host->vars._xMobilemark = 1;
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(line(2).saleprice2, 150);
    EXPECT_EQ(line(2).rem, "特大");
    EXPECT_EQ(std::pair(host->sizeTaste.back().left, host->sizeTaste.back().mobile), std::pair(0, true));
    // A window closed without confirming cancels the touch.
    host->onSizeTaste = [](HostVariables& v) { v.lcOmemon = "加辣"; };
    const Order before = host->order;
    host->focus.clear();
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(host->order.lines.size(), before.lines.size());
    EXPECT_EQ(host->order.imaxno, before.imaxno);
    EXPECT_EQ(host->focus, std::vector<int>{1});
}

TEST_P(GoodsTouch, SetMealChoicesBecomeDetailLines) {
    rows("tsmmgp", {"tsmno", "kpkno", "gpkno", "gtstno", "pkname"}, {{"M1", 1, 5, "P1", "主餐"}, {"M1", 1, 5, "P2", "飲料"}});
    rows("tststgi", {"gtstno", "pkno", "pkgoodname", "goodno", "line_no"},
         {{"P1", 1, "排骨", "G51", 2}, {"P1", 2, "雞腿", "G52", 1}, {"P2", 1, "紅茶", "G61", 1}});
    const QString chosen = "," + codepage::big5Pad(u"P2", 20) + "         1" + "     " + "," +
                           codepage::big5Pad(u"P1", 20) + "         2" + "    2";
    host->onSetMeal = [&](HostVariables& v) {
        v.lcPmemo = chosen;
        v.lcPmemon = "雞腿*2,紅茶";
        v.lnPaddprice = 15;
    };
    tap(button(5, "G05", "商業套餐")->touchArea());
    EXPECT_TRUE(host->sizeTaste.empty());  // a set meal has no size-and-taste window
    ASSERT_EQ(host->setMeal.size(), 1u);
    EXPECT_TRUE(host->setMeal[0].tasteSource.isEmpty());
    ASSERT_EQ(host->order.lines.size(), 3u);
    struct Want {
        const char* name;
        const char* kind;
        int qty;
        double pkno, lineNo;
        const char* goodno;
    };
    const Want want[] = {{"商業套餐", "", 1, 1, 1, "G05"}, {"-雞腿", "附", 2, 2, 2, "G52"}, {"-紅茶", "附", 1, 3, 3, "G61"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(line(i).goodname2, want[i].name);
        EXPECT_EQ(line(i).okind, want[i].kind);
        EXPECT_EQ(line(i).tradeqty, want[i].qty);
        EXPECT_EQ(line(i).pkno, want[i].pkno);
        EXPECT_EQ(line(i).line_no, want[i].lineNo);
        EXPECT_EQ(line(i).bpkno, 1);
        EXPECT_EQ(line(i).goodno, want[i].goodno);
        EXPECT_EQ(line(i).tsgno, 5);
    }
    EXPECT_EQ(line(0).saleprice, 215);
    EXPECT_EQ(line(0).pmemo, chosen);
    EXPECT_EQ(line(1).pmemo, codepage::big5Pad(u"P1", 20) + "         2");
    EXPECT_TRUE(line(1).saleprice.isZero());
    EXPECT_EQ(host->box("stextbox5"), "1");
    EXPECT_EQ(host->box("stextbox8"), "3");
    EXPECT_EQ(host->currentLine, 2);
    // Nothing chosen in the set-meal window: cancelled.
    host->onSetMeal = nullptr;
    tap(button(5, "G05", "商業套餐")->touchArea());
    EXPECT_EQ(host->order.lines.size(), 3u);
}

// When the option windows open, when a touch is cancelled, and what a set
// meal's choices give when its items changed or cannot be read.
TEST_P(GoodsTouch, OptionWindowsAndTheCancelRule) {
    rows("tsmmk", {"tsmno", "pkno", "mkdname", "tstqty"}, {{"M1", 2, "湯類", 0}});
    rows("tsmmg", {"tsmno", "kpkno", "pkno", "goodno", "goodname2", "tstqty", "sizeqty", "pakmark", "pakqty"},
         {{"M1", 2, 7, "G07", "清湯", 0, 0, 0, 0}, {"M1", 1, 8, "G08", "空套餐", 1, 1, 1, 0}});
    // Neither sizes, tastes nor a set meal: no window, never cancelled.
    auto* soup = button(7, "G07", "清湯");
    soup->ptskno = 2;
    tap(soup->touchArea());
    EXPECT_TRUE(host->sizeTaste.empty());
    EXPECT_EQ(host->order.lines.size(), 1u);
    // A set meal without items to choose: no window, nothing added.
    tap(button(8, "G08", "空套餐")->touchArea());
    EXPECT_TRUE(host->sizeTaste.empty());
    EXPECT_TRUE(host->setMeal.empty());
    EXPECT_EQ(host->order.lines.size(), 1u);
    // Confirmed with nothing chosen: a plain line with an empty remark.
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(line(1).rem, "");
    EXPECT_EQ(line(1).saleprice, 100);

    // A chosen item that is no longer among the set meal's items: no detail
    // line, its key text kept on the main line.
    rows("tsmmgp", {"tsmno", "kpkno", "gpkno", "gtstno", "pkname"}, {{"M1", 1, 5, "P1", "主餐"}});
    rows("tststgi", {"gtstno", "pkno", "pkgoodname", "goodno", "line_no"}, {{"P1", 1, "排骨", "G51", 1}});
    const QString gone = "," + codepage::big5Pad(u"P1", 20) + "         9" + "    1";
    host->onSetMeal = [&](HostVariables& v) { v.lcPmemo = gone; };
    tap(button(5, "G05", "商業套餐")->touchArea());
    ASSERT_EQ(host->order.lines.size(), 3u);
    EXPECT_EQ(line(2).pmemo, gone);

    // The set meal's groups unreadable on the SQL side: the touch ends, the
    // order as it was.
    host->props.psqlquery = true;
    m_db->exec("DROP TABLE " + t("ts_tsmmgp"));
    const Order before = host->order;
    MsgboxAnswerer answers;
    tap(button(5, "G05", "商業套餐")->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_EQ(host->order.lines.size(), before.lines.size());
    EXPECT_EQ(host->order.imaxno, before.imaxno);
}

TEST_P(GoodsTouch, QuantityPadOnDesktopOnly) {
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    tap(button(6, "G06", "秤重麵")->touchArea());
    EXPECT_EQ(host->pads, 1);
    EXPECT_EQ(host->currentLine, 0);
    host->vars._xMobilemark = 1;
    tap(button(6, "G06", "秤重麵")->touchArea());
    EXPECT_EQ(host->pads, 1);
    EXPECT_EQ(host->currentLine, 1);
}

TEST_P(GoodsTouch, PoleDisplayAfterTheTouch) {
    setMark(u'3', 91, "1");
    setMark(u'8', 396, "0");
    setMark(u'8', 397, "00");
    setMark(u'7', 367, "0");
    FakePort port;
    host->port = &port;
    host->props.pdispport = 3;
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    MsgboxAnswerer answers;
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(port.opened, (std::vector<int>{3, 3}));
    EXPECT_EQ(port.sent(), "\x0c" + codepage::toBig5(QString("牛肉麵") + QString(10, ' ') + "X    1     100" +
                                                      "小計:" + QString(22, ' ') + "100"));
    EXPECT_EQ(port.handshaking(), 2);
    // A port that does not open: nothing sent, no message.
    port.fails = true;
    port.sessions.clear();
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_TRUE(port.sessions.empty());
    EXPECT_EQ(answers.count(), 0);
}

TEST_P(GoodsTouch, SecondScreenRows) {
    setMark(u'3', 91, "2");
    m_db->exec("INSERT INTO " + t("scr2_data") + " (autoexit, cashpay) VALUES (1, 5)");
    rows("tsmmgp", {"tsmno", "kpkno", "gpkno", "gtstno", "pkname"}, {{"M1", 1, 5, "P1", "主餐"}});
    rows("tststgi", {"gtstno", "pkno", "pkgoodname", "goodno", "line_no"}, {{"P1", 2, "雞腿", "G52", 1}});
    host->onSetMeal = [](HostVariables& v) { v.lcPmemo = "," + codepage::big5Pad(u"P1", 20) + "         2    3"; };
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    for (const char* lines : {"0", "1"}) {
        SCOPED_TRACE(lines);
        setMark(u'8', 390, lines);
        m_db->exec("DELETE FROM " + t("scr2_datai"));
        host->order = Order();
        tap(button(5, "G05", "商業套餐")->touchArea());
        EXPECT_EQ(query("SELECT pkno, bpkno, line_no, okind, goodname2, CAST(tradeqty AS INTEGER), "
                        "CAST(saleprice AS INTEGER) FROM " + t("scr2_datai") + " ORDER BY pkno"),
                  QString(lines) == "1" ? (QStringList{"1|1|1||商業套餐|1|200", "2|1|2|附|-雞腿|3|0"}) : QStringList{});
        // The summary shows the current line: the set meal's last detail line.
        EXPECT_EQ(query("SELECT scr_line1, scr_line2, scr_line3, itemcount, CAST(tamount AS INTEGER), "
                        "CAST(cashpay AS INTEGER) FROM " + t("scr2_data")),
                  QStringList{"-雞腿|3 X 0.00=0||2|200|0"});
    }
}

TEST_P(GoodsTouch, FailedQueriesOnTheSqlSide) {
    host->props.psqlquery = true;
    host->onSizeTaste = [](HostVariables& v) { v.lRet = true; };
    host->order.imaxno = 3;
    // The menu goods row: its own wording, nothing written.
    m_db->exec("ALTER TABLE " + t("ts_tsmmg") + " RENAME TO " + t("ts_tsmmg_gone").section('.', -1));
    MsgboxAnswerer answers;
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"通道無法建立,請重新進入系統"});
    EXPECT_TRUE(host->order.lines.empty());
    EXPECT_EQ(host->order.imaxno, 3);
    m_db->exec("ALTER TABLE " + t("ts_tsmmg_gone") + " RENAME TO " + t("ts_tsmmg").section('.', -1));
    // A promotion table after the main line: the line and its keys stay, no
    // detail lines, no totals.
    setMark(u'8', 362, "1");
    m_db->exec("DROP TABLE " + t("ts_promotion3"));
    answers.clear();
    tap(button(1, "G01", "牛肉麵")->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    ASSERT_EQ(host->order.lines.size(), 1u);
    EXPECT_EQ(host->order.lines[0].pkno, 4);
    EXPECT_TRUE(host->box("getkey6").isEmpty());
}

ZQ_ENGINES(GoodsTouch);

}  // namespace
}  // namespace zq::test
