// The touch item buttons on a sales slip: display modes, the stop-sale list,
// goods lookup by code, barcode and combined barcode, the price and cost
// rules of each member, accumulation, totals, invoice amounts and tax, the
// host's editor and shape48 action, and a saved slip with its stock posted.
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>

#include "itembed.h"
#include "runtime/init.h"

namespace zq::test {
namespace {

using touch::ItemMember;

// Each test sets numbered settings, touches goods buttons through one of the host's members and
// compares the slip lines, the host's boxes and the messages with figures worked out from the rows
// SetUp inserts. Most tests run a table of cases in one loop on one slip, so lines, header values,
// settings and the program date carry over from case to case. That is why a case puts back what it
// depends on first, touches second, checks third and calls clearLines last. Changing a price,
// stock or date in SetUp shifts the expected figures in several tests at once.
class TouchItemTest : public ItemBed {
public:
    void SetUp() override {
        ItemBed::SetUp();
        // A fatal failure or a skip in the base SetUp leaves only that function, so without this
        // check the inserts below would still run.
        if (HasFatalFailure() || IsSkipped()) return;
        const QString cols =
            "goodno, goodname, listprice, listprice1, listprice2, listprice3, listprice9, discrate, cost, scost, "
            "gbarcode, quantity, safeqty, kindno";
        // Every price differs, so a wrong level shows in the result: list 100, level 1 at 90,
        // level 3 at 70, level 9 at 55. Level 2 is 0 on purpose, to show the fall back to the list
        // price. The costs 40 and 30 tell cost from scost, and the goods discount of 80 differs
        // from the 90 of customer C3.
        both("goods", cols, {"G1", "螺絲釘大號特選品", 100, 90, 0, 70, 55, 80, 40, 30, "4710001", 10, 5, "K1"});
        both("goods", cols, {"D1", "折扣", -50, 0, 0, 0, 0, 0, 0, 0, "", 0, 0, "折扣A"});
        both("goods", cols, {"G2", "墊片", 30, 0, 0, 0, 0, 0, 3, 2, "", 0, 0, "K1"});
        exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)");
        const QString ctm = "ctmno, ctmname, outside, discrate";
        both("ctm", ctm, {"C2", "乙", 2, 0});
        both("ctm", ctm, {"C3", "丙", 3, 90});
        both("ctm", ctm, {"C9", "玖", 9, 0});
        const QString cg = "ctmno, goodno, saleprice, edate";
        // The two end dates lie on either side of what the rule 4 cases need: C3's agreed 77 must
        // still hold and C2's 66 must have run out. Moving either date turns one of those cases
        // over.
        both("cgitem", cg, {"C3", "G1", 77, "2026-03-02"});
        both("cgitem", cg, {"C2", "G1", 66, "2026-03-01"});
    }
    // Empties the slip between cases by removing row 0 until no row is left. It works on the lines
    // only; a test that depends on a header value such as imaxno sets that itself.
    void clearLines() {
        db::Cursor& l = slip->lines();
        while (l.rowsInOrder() > 0) {
            l.gotoRow(0);
            l.remove();
        }
    }
};

TEST_P(TouchItemTest, PriceAndCostByMemberAndSettings) {
    struct Case {
        ItemMember member;
        const char* goods;
        const char* ctm;
        std::vector<std::tuple<char, int, const char*>> settings;
        const char* price;
        const char* cost;
    };
    // Rules 2 and 3 take the discount off the level price, not the list price: 70 x 80 % is 56 and
    // 70 x 90 % is 63. The cost switch runs in opposite directions: scost 30 is expected with set
    // 1 position 328 at "0" for thobj and thobjs, but at "1" for thobjpr, while thobjp follows set
    // 6 position 40 at "1".
    const Case cases[] = {
        {ItemMember::Thobj, "G1", "C3", {{'3', 133, "0"}}, "100", "40"},
        {ItemMember::Thobj, "G1", "C3", {{'3', 133, "1"}, {'1', 328, "0"}}, "70", "30"},
        {ItemMember::Thobj, "G1", "C2", {{'3', 133, "1"}}, "100", "40"},   // listprice2 is 0
        {ItemMember::Thobj, "G1", "C9", {{'3', 133, "1"}}, "55", "40"},    // level 9
        {ItemMember::Thobjs, "G1", "C9", {{'4', 79, "1"}}, "100", "40"},   // no level above 5
        {ItemMember::Thobj, "G1", "C3", {{'3', 133, "2"}}, "56", "40"},    // 70 x goods 80 %
        {ItemMember::Thobj, "G1", "C3", {{'3', 133, "3"}}, "63", "40"},    // 70 x customer 90 %
        {ItemMember::Thobj, "G1", "C2", {{'3', 133, "3"}}, "100", "40"},   // customer discount 0
        {ItemMember::Thobjs, "G1", "C3", {{'4', 79, "4"}, {'1', 328, "0"}}, "77", "30"},  // valid today
        {ItemMember::Thobj, "G1", "C2", {{'3', 133, "4"}}, "100", "40"},   // agreed price expired
        {ItemMember::Thobjp, "G1", "C3", {{'6', 32, "4"}}, "100", "40"},   // no rule 4
        {ItemMember::Thobjp, "G1", "C3", {{'6', 32, "1"}, {'6', 40, "1"}}, "70", "30"},
        {ItemMember::Thobjpr, "G1", "C3", {{'6', 352, "3"}, {'1', 328, "0"}}, "63", "40"},
        {ItemMember::Thobjpr, "G1", "C3", {{'6', 352, "3"}, {'1', 328, "1"}}, "63", "30"},
        // No dealer prices: level 0 for thobj and thobjs, not for thobjp.
        {ItemMember::Thobj, "G1", "C3", {{'3', 133, "1"}, {'1', 274, "0"}}, "100", "40"},
        {ItemMember::Thobjs, "G1", "C3", {{'4', 79, "1"}, {'1', 274, "0"}}, "100", "40"},
        {ItemMember::Thobjp, "G1", "C3", {{'6', 32, "1"}, {'1', 274, "0"}}, "70", "40"},
        // Discount goods at their negative list price whatever the rule.
        {ItemMember::Thobj, "D1", "C3", {{'3', 133, "3"}}, "-50", "0"},
        // Found by barcode.
        {ItemMember::Thobj, "4710001", "", {{'3', 133, "0"}}, "100", "40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << touch::itemProfile(c.member).name << " " << c.goods << " " << c.ctm);
        // Settings outlive a case, so these three go back to a base before the case's own are
        // applied over them. The price rule position is not among them, so each case has to name
        // the rule of its member.
        setSetting(u'1', 274, "1");
        setSetting(u'1', 328, "1");
        setSetting(u'6', 40, "0");
        for (const auto& [set, pos, value] : c.settings) setSetting(QChar::fromLatin1(set), pos, value);
        customer(c.ctm);
        touch(c.member, c.goods);
        // Comparing the whole list also proves that one touch made exactly one line. A touch by
        // barcode must store the goods code, hence the replacement of 4710001 by G1.
        EXPECT_EQ(lines("goodno,saleprice,saleprice2,cost"),
                  QStringList{QString(c.goods).replace("4710001", "G1") + " " + c.price + " " + c.price + " " + c.cost});
        clearLines();
    }
}

TEST_P(TouchItemTest, CombinedBarcodeGivesGoodsPriceAndRemark) {
    setSetting(u'5', 206, "1");
    // Goods from 1 for 7, price from 8 for 5, remark from 13 for 2.
    setSetting(u'5', 207, "01070805" "1302");
    struct Case {
        const char* code;
        const char* line;
    };
    // Cut by those positions, 471000100150R9 gives 4710001, then 00150 for a price of 150, then
    // R9. A goods code shorter than seven characters needs blanks up to the seventh, or the price
    // part would start too early. With G1 alone the price and remark parts are empty, and the list
    // price of 100 applies.
    const Case cases[] = {
        {"471000100150R9", "G1 150 R9"},
        {"471000100000R9", "G1 100 R9"},   // a price part of 0: the list price
        {"G1     00150AB", "G1 150 AB"},   // the goods part as a goods code
        {"G1", "G1 100"},                  // the goods part alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        touch(ItemMember::Thobj, c.code);
        EXPECT_EQ(lines("goodno,saleprice,rem"), QStringList{c.line});
        clearLines();
    }
}

TEST_P(TouchItemTest, UnknownCodeAddsNothingAndRecountsTheSlip) {
    // One good line comes first so that the recount after the refused touches has something to
    // show: one line and an amount of 30.
    touch(ItemMember::Thobj, "G2");
    MsgboxAnswerer answers;
    touch(ItemMember::Thobj, "XX");
    setSetting(u'0', 97, "!");
    touch(ItemMember::Thobjp, "XX");
    touch(ItemMember::Thobj, "XX");  // no English texts in thobj
    // The texts stand in the order of the touches. The same setting turns the thobjp message to
    // English but leaves that of thobj as it was.
    EXPECT_EQ(answers.texts(), (QStringList{"無此貨品,請重新輸入", "The absence of such goods, please re-enter",
                                           "無此貨品,請重新輸入"}));
    EXPECT_EQ(lines(), QStringList{"G2 1 30"});
    EXPECT_EQ(box("stextbox8"), "1");
    EXPECT_EQ(box("getkey6"), "30");
    // A blank button does nothing.
    answers.clear();
    touch(ItemMember::Thobj, "  ");
    EXPECT_EQ(answers.count(), 0);
}

TEST_P(TouchItemTest, StopSaleOnTheProgramDate) {
    // The stop on G1 is entered in both tables, so the refusal is the same whichever of the two a
    // member reads.
    exec("INSERT INTO st.endsales (goodno, gmark, besdate, eesdate) VALUES ('G1', 0, '2026-03-01', '2026-03-10')");
    exec("INSERT INTO st.st_endsales (goodno, gmark, besdate, eesdate) VALUES ('G1', 0, '2026-03-01', '2026-03-10')");
    exec("INSERT INTO st.endsales (goodno, gmark, besdate, eesdate) VALUES ('G2', 1, '2026-03-01', '2026-03-10')");
    struct Case {
        ItemMember member;
        const char* goods;
        QDate today;
        bool refused;
    };
    // Both end dates belong to the stop: the 1st and the 10th are refused, the 11th sells again.
    const Case cases[] = {
        {ItemMember::Thobj, "G1", QDate(2026, 3, 10), true},
        {ItemMember::Thobjs, "G1", QDate(2026, 3, 1), true},
        {ItemMember::Thobj, "G1", QDate(2026, 3, 11), false},
        {ItemMember::Thobj, "G2", QDate(2026, 3, 5), false},   // sale resumed
        {ItemMember::Thobjp, "G1", QDate(2026, 3, 5), false},  // no stop-sale check
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << touch::itemProfile(c.member).name << " " << c.goods << " "
                                        << c.today.toString().toStdString());
        // The stop is judged by the program date, which therefore has to be set before the touch.
        rt::state()._xtoday = c.today;
        // A new answerer for each case starts with no messages, so the count of 0 below speaks for
        // this touch alone.
        MsgboxAnswerer answers;
        touch(c.member, c.goods);
        if (c.refused) {
            EXPECT_EQ(answers.texts(), QStringList{"此商品目前於" + rt::formatDate(QDate(2026, 3, 1)) + "~" +
                                                   rt::formatDate(QDate(2026, 3, 10)) + "停賣狀態,請選擇其它商品"});
            EXPECT_TRUE(lines().isEmpty());
        } else {
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(lines("goodno").size(), 1);
        }
        clearLines();
    }
}

TEST_P(TouchItemTest, AccumulationByMemberAndSetting) {
    struct Case {
        ItemMember member;
        std::tuple<char, int, const char*> setting;
        QStringList lines;
    };
    const Case cases[] = {
        {ItemMember::Thobj, {'9', 393, "1"}, {"G1 2 1"}},
        {ItemMember::Thobj, {'9', 393, "0"}, {"G1 1 1", "G1 1 2"}},
        {ItemMember::Thobjs, {'9', 393, "1"}, {"G1 1 1", "G1 1 2"}},  // never accumulates
        {ItemMember::Thobjp, {'6', 34, "1"}, {"G1 2 1"}},
        {ItemMember::Thobjpr, {'6', 333, "1"}, {"G1 2 1"}},
        {ItemMember::Thobjpr, {'6', 333, "0"}, {"G1 1 1", "G1 1 2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(touch::itemProfile(c.member).name);
        const auto& [set, pos, value] = c.setting;
        setSetting(QChar::fromLatin1(set), pos, value);
        // The line numbers continue from imaxno. Without this reset a later case would not start
        // at pkno 1, as its expected lines require.
        slip->header().setValue("imaxno", 0);
        // Two touches give either one line with quantity 2 or two lines with quantity 1 and pkno 1
        // and 2.
        touch(c.member, "G1", 2);
        EXPECT_EQ(lines("goodno,tradeqty,pkno"), c.lines);
        EXPECT_EQ(box("stextbox8"), QString::number(c.lines.size()));
        EXPECT_EQ(box("stextbox9"), "2.000");
        // The total quantity is 2 either way, but this box shows the last line's own quantity. It
        // is taken from the second word of the expected line: "G1 1 2" gives 1.000.
        EXPECT_EQ(box("stextbox10"), c.lines.back().section(u' ', 1, 1) + ".000");
        clearLines();
    }
    // A line of the goods marked 促 is the one raised.
    setSetting(u'9', 393, "1");
    touch(ItemMember::Thobj, "G2");
    // The mark goes on the line the cursor stands on after the touch, the G2 line just added. The
    // next touch must find that line again instead of opening an unmarked one.
    slip->lines().setValue("okind", "促");
    touch(ItemMember::Thobj, "G2");
    EXPECT_EQ(lines(), QStringList{"G2 2 30 促"});
}

TEST_P(TouchItemTest, TotalsInvoiceAmountsAndTax) {
    const QString cols = "goodno, goodname, listprice, notaxmk, zmark, staxmk, shmark, stax";
    both("goods", cols, {"T400", "四百", 400, 0, 0, 0, 0, 0});
    both("goods", cols, {"N600", "免稅", 600, 1, 0, 0, 0, 0});
    both("goods", cols, {"Z300", "零稅", 300, 0, 1, 0, 0, 0});
    both("goods", cols, {"P700", "七百", 700, 0, 0, 0, 0, 0});
    both("goods", cols, {"S100", "特種", 100, 0, 0, 1, 0, 8});
    both("goods", cols, {"H100", "特種含", 100, 0, 0, 1, 1, 8});
    struct Case {
        ItemMember member;
        // The value that switches it on differs: "!" for thobj and thobjs, "1" for thobjp and
        // thobjpr. A null pointer leaves it off.
        const char* byLine;  // the member's by-line setting on
        QStringList goods;
        const char* kind;
        int taxrate;
        const char* shownTax;
        const char* amount, *taxamount, *taxamount0, *tax, *total;
    };
    // Tax-free goods stay out of taxamount: 600 and 400 give 400, and 5 % of that is 20.
    // Zero-rated goods stay in it but are also summed in taxamount0, so the tax is 5 % of 1000 -
    // 300, which is 35. For the two special-tax goods 8 comes off once, 200 to 192, and 5 % of 192
    // is 9.6, expected as 10.
    const Case cases[] = {
        {ItemMember::Thobj, nullptr, {"T400"}, "三聯", 5, "", "400", "400", "0", "20", "420"},
        {ItemMember::Thobjpr, nullptr, {"T400"}, "三聯", 10, "", "400", "400", "0", "40", "440"},
        {ItemMember::Thobjp, nullptr, {"T400"}, "三聯", 10, "", "400", "400", "0", "20", "420"},  // always 5 %
        {ItemMember::Thobj, "!", {"N600", "T400"}, "三聯", 5, "", "1000", "400", "0", "20", "1020"},
        {ItemMember::Thobjs, "!", {"Z300", "P700"}, "三聯", 5, "", "1000", "1000", "300", "35", "1035"},
        {ItemMember::Thobjp, "1", {"S100", "H100"}, "三聯", 5, "", "200", "192", "0", "10", "210"},
        {ItemMember::Thobjpr, "1", {"Z300"}, "三聯", 10, "", "300", "300", "300", "0", "300"},
        // Another tax kind keeps the tax the host shows.
        {ItemMember::Thobj, nullptr, {"T400"}, "二聯", 5, "7", "400", "400", "0", "7", "407"},
        {ItemMember::Thobj, "!", {"N600"}, "收據", 5, "3", "600", "0", "0", "3", "603"},
    };
    for (const Case& c : cases) {
        const touch::ItemProfile& p = touch::itemProfile(c.member);
        SCOPED_TRACE(testing::Message() << p.name << " " << c.goods.join(",").toStdString());
        // All four positions are cleared first, so a by-line setting switched on by an earlier
        // case cannot reach this one. The member's own position then comes from its profile.
        for (const auto& [set, pos] : {std::pair{'3', 386}, {'5', 394}, {'6', 41}, {'6', 351}})
            setSetting(QChar::fromLatin1(set), pos, "0");
        if (c.byLine) setSetting(QChar(p.byLine.setting.set), p.byLine.setting.pos, c.byLine);
        slip->header().setValue("taxrate", c.taxrate);
        host->setBox("getkey11", c.kind);
        // Each touch works out the totals again, so rate, tax kind and shown tax must be in place
        // before the first one. For the kinds other than 三聯 the shown tax is an input: 400 and a
        // shown 7 make 407.
        host->setBox("getkey7", c.shownTax);
        for (const QString& g : c.goods) touch(c.member, g);
        EXPECT_EQ(box("getkey6"), c.amount);
        EXPECT_EQ(slip->header().number("taxamount").toString(), c.taxamount);
        EXPECT_EQ(slip->header().number("taxamount0").toString(), c.taxamount0);
        EXPECT_EQ(box("getkey7"), c.tax);
        EXPECT_EQ(box("stextbox3"), c.total);
        clearLines();
    }
}

TEST_P(TouchItemTest, SafetyStockEditorAndShape48) {
    setSetting(u'9', 397, "1");
    setSetting(u'9', 393, "1");
    setSetting(u'7', 255, "1");
    // Stock now equals the safety quantity of 5, so the first touch already falls below it with 4
    // and the second leaves 3. G2 has 100 in stock and a safety quantity of 0, so it gives no
    // warning.
    exec("UPDATE st.goods SET quantity = 5, pgmark = 1 WHERE goodno = 'G1'");
    exec("UPDATE st.goods SET quantity = 100 WHERE goodno = 'G2'");
    MsgboxAnswerer answers;
    touch(ItemMember::Thobj, "G2");
    touch(ItemMember::Thobj, "G1", 2);
    EXPECT_EQ(answers.texts(), (QStringList{"注意!銷售後庫存量: 4.000 將小於安全庫存",
                                           "注意!銷售後庫存量: 3.000 將小於安全庫存"}));
    // The editor after each touch and the action of pgmark goods, each on the touched line.
    EXPECT_EQ(host->editorAt, (QStringList{"1", "2", "2"}));
    EXPECT_EQ(host->pgmarkAt, (QStringList{"2", "2"}));
    // Six characters of the eight in the name remain, as each takes two columns.
    EXPECT_EQ(box("stextbox1"), "螺絲釘大號特");  // twelve columns of the name
    EXPECT_EQ(box("stextbox2"), "2");
    // thobjp has no safety-stock warning and no shape48.
    answers.clear();
    touch(ItemMember::Thobjp, "G1");
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(host->pgmarkAt.size(), 2);
}

TEST_P(TouchItemTest, QuantityBreakTiers) {
    setSetting(u'9', 392, "1");
    setSetting(u'9', 393, "1");
    // The dealer rule would give C3 the level price of 70. It is switched on to show that the
    // quantity tiers go before it, and that with the tiers at 0 the price is 100 and not 70.
    setSetting(u'3', 133, "1");
    customer("C3");
    exec("UPDATE st.goods SET maxqty1 = 10, mprice1 = 90, maxqty3 = 50, mprice3 = 80 WHERE goodno = 'G1'");
    struct Case {
        int before;
        const char* price;
    };
    // The quantity after the touch picks the tier: 1 and 10 still cost 90, 11 and 60 cost 80. The
    // unset tier between them is passed over.
    for (const Case& c : {Case{0, "90"}, {9, "90"}, {10, "80"}, {59, "80"}}) {
        SCOPED_TRACE(c.before);
        // The first touch makes a line whose quantity is then overwritten, so that the touch being
        // tested accumulates to before + 1. A case of 0 starts without a line.
        if (c.before > 0) {
            touch(ItemMember::Thobj, "G1");
            slip->lines().setValue("tradeqty", c.before);
        }
        touch(ItemMember::Thobj, "G1");
        EXPECT_EQ(lines("tradeqty,saleprice,saleprice2,discrate"),
                  QStringList{QString::number(c.before + 1) + " " + c.price + " " + c.price + " 100"});
        clearLines();
    }
    // Every tier off: the list price even under the dealer rule.
    exec("UPDATE st.goods SET maxqty1 = 0, maxqty3 = 0 WHERE goodno = 'G1'");
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(lines("saleprice"), QStringList{"100"});
}

TEST_P(TouchItemTest, DisplayModes) {
    // The directory and its picture are deleted when this object goes out of scope, so it has to
    // outlive the buttons' refreshes.
    QTemporaryDir dir;
    const QString picture = dir.filePath("g1.png");
    QPixmap(4, 4).save(picture);
    struct Case {
        bool pic, pri;
        const char* code;
        const char* path;
        int price;
        // Visible: image, label, price shape, price box, name shape, name box.
        const char* shown;
    };
    // In picture mode the plain label is hidden and the name moves to its own shape and box. A
    // picture that is missing hides the image only and does not bring the label back. A blank code
    // hides all six parts.
    const Case cases[] = {
        {false, false, "G1", "", 100, "010000"},
        {false, true, "G1", "", 100, "011100"},
        {false, true, "G1", "", 0, "011000"},   // a zero price: the shape without the box
        {true, true, "G1", "P", 100, "101111"},
        {true, false, "G1", "missing.png", 100, "000011"},
        {true, true, "  ", "P", 100, "000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pic << c.pri << c.code << c.path);
        host->pshowpic = c.pic;
        host->pshowpri = c.pri;
        touch::ItemButton* b = button(ItemMember::Thobj, c.code);
        b->pgoodname = "螺絲";
        b->ppath = QString(c.path) == "P" ? picture : QString(c.path);
        b->pprice = Decimal(c.price);
        // Qt reports a child as visible only while its parents are shown, so without this call
        // every flag below would read 0.
        b->show();
        b->refresh();
        QString shown;
        for (QWidget* w : {static_cast<QWidget*>(b->image1()), static_cast<QWidget*>(b->slabel1()), b->shape1(),
                           static_cast<QWidget*>(b->stextbox1()), b->shape2(), static_cast<QWidget*>(b->stextbox2())})
            shown += w->isVisible() ? u'1' : u'0';
        EXPECT_EQ(shown, c.shown);
        // This shape stays visible in every mode, even on a blank button, and the label keeps its
        // text while hidden.
        EXPECT_TRUE(b->shape3()->isVisible());
        EXPECT_EQ(b->slabel1()->text(), "螺絲");
    }
}

TEST_P(TouchItemTest, GoodsPictureOfTheTouch) {
    QTemporaryDir dir;
    const QString picture = dir.filePath("g1.png");
    QPixmap(4, 4).save(picture);
    exec("UPDATE st.goods SET photopath = ? WHERE goodno = 'G1'", {picture});
    auto* image = host->member("gphoto")->findChild<QLabel*>("image3");
    touch(ItemMember::Thobj, "G1");
    // An invalid value means the property was never set, so the first touch left the picture
    // alone.
    EXPECT_FALSE(image->property("file").isValid());  // no nPshowipicx
    host->nPshowipicx = 1;
    touch(ItemMember::Thobj, "G1");
    EXPECT_EQ(image->property("file").toString(), picture);
    touch(ItemMember::Thobj, "G2");
    // G2 has no photopath, so the default picture must replace that of G1 instead of leaving it on
    // show.
    EXPECT_EQ(image->property("file").toString(), "emplogo.bmp");
}

TEST_P(TouchItemTest, SqlFailureEndsTheTouch) {
    // Only the table behind the thobjs lookup goes. st.goods stays, which is what lets the thobjp
    // touch below succeed.
    exec("DROP TABLE st.st_goods");
    MsgboxAnswerer answers;
    touch(ItemMember::Thobjs, "G1");
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_TRUE(lines().isEmpty());
    // The local path of thobjp is untouched.
    touch(ItemMember::Thobjp, "G1");
    EXPECT_EQ(lines("goodno"), QStringList{"G1"});
}

TEST_P(TouchItemTest, SavedSlipCarriesTheTouchedLinesAndPostsStock) {
    setSetting(u'9', 393, "1");
    customer("C2");
    host->setBox("getkey11", "三聯");
    touch(ItemMember::Thobj, "G1", 3);
    touch(ItemMember::Thobj, "G2");
    // Three G1 at 100 and one G2 at 30 make 330. Tax of 5 % is 16.5, counted as 17, which gives
    // 347.
    EXPECT_EQ(box("stextbox3"), "347");
    save();
    EXPECT_EQ(stored("line_no,goodno,tradeqty,saleprice,pkno"), (QStringList{"1 G1 3 100 1", "2 G2 1 30 2"}));
    const auto h = rt::database().rows("SELECT imaxno, taxamount, amount, tax FROM st.outp WHERE tradeno = 'S1'");
    // The checks below index the first row, so the test has to stop here if the slip was not
    // stored.
    ASSERT_EQ(h.size(), 1);
    EXPECT_EQ(h[0][0].toInt(), 2);
    EXPECT_EQ(h[0][1].toDouble(), 330);
    EXPECT_EQ(h[0][2].toDouble(), 330);
    // The stock of 10 falls by the three units sold, posted once for the slip.
    EXPECT_EQ(rt::database().scalar("SELECT quantity FROM st.goods WHERE goodno = 'G1'").toDouble(), 7);
}

// A TEST_P body runs only for the parameters its suite is instantiated with, so without this line
// none of the tests above would run.
ZQ_ENGINES(TouchItemTest);

}  // namespace
}  // namespace zq::test
