// The rules the touch controls share: paging, font texts, colour numbers, the
// time bar and the table display.
#include <gtest/gtest.h>

#include <QLabel>

#include "touchbed.h"
#include "touch/touchsql.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// One button is kept back for the pager in each case, so a page holds one row fewer than there are
// buttons. Pages are rows divided by that number, rounded up: 9 rows on five buttons make 9 / 4,
// so 3 pages. The pager itself is wanted only from the second page on, and no rows means no pages.
TEST(TouchPaging, PagesAndRowsPerPage) {
    struct Case {
        int buttons, rows, pages, perPage;
        bool pager;
    };
    const Case cases[] = {
        {5, 0, 0, 4, false},  {5, 1, 1, 4, false}, {5, 4, 1, 4, false}, {5, 5, 2, 4, true},
        {5, 8, 2, 4, true},   {5, 9, 3, 4, true},  {2, 1, 1, 1, false}, {2, 3, 3, 1, true},
        {13, 24, 2, 12, true}, {13, 25, 3, 12, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.buttons << " buttons, " << c.rows << " rows");
        const Paging p = paging(c.buttons, c.rows);
        EXPECT_EQ(p.pages, c.pages);
        EXPECT_EQ(p.perPage, c.perPage);
        EXPECT_EQ(p.pager, c.pager);
    }
    // Page 3 of five buttons: rows 9 to 12.
    EXPECT_EQ(paging(5, 12).skipped(3), 8);
    // taken() counts from the first row, so page 3 ends at 3 x 4 = 12; it is not the four rows on
    // that page.
    EXPECT_EQ(paging(5, 12).taken(3), 12);
}

// A part of the text counts only when a comma follows it, which is why "Courier,14" changes the
// name and leaves the size.
TEST(TouchFontText, NameAndSizeApplied) {
    struct Case {
        const char* text;
        const char* family;
        double size;
    };
    const Case cases[] = {
        {"Courier", "Base", 9},           // no comma: nothing
        {"Courier,", "Courier", 9},       // name only
        {"Courier,14", "Courier", 9},     // no second comma: the size stays
        {"Courier,14,B", "Courier", 14},  // name and size
        {" ,12,", "Base", 12},            // blank name
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case starts from a fresh font, so a part that was not applied shows up as Base or 9
        // and not as a leftover of the case before.
        QFont f("Base", 9);
        applyFontText(f, QString::fromUtf8(c.text));
        EXPECT_EQ(f.family(), QString::fromUtf8(c.family));
        EXPECT_DOUBLE_EQ(f.pointSizeF(), c.size);
    }
}

// Widgets are found by object name without regard to case. A box may be a label itself or a
// container with an edit field inside, and the same setBox() and box() serve both. A button that
// is not there gives null, a box that is not there reads as empty text.
TEST(TouchHost, ButtonsByStemAndNumberAndBoxes) {
    TestScreen host;
    auto* goods = new QWidget(host.form());
    goods->setObjectName("goodctn");
    for (const char* name : {"GBTN1", "gbtn12", "point1"}) (new QWidget(goods))->setObjectName(name);
    auto* total = new QWidget(host.form());
    total->setObjectName("getkey6");
    (new QLineEdit(total))->setObjectName("text1");
    auto* name = new QLabel(host.form());
    name->setObjectName("stextbox1");
    EXPECT_EQ(host.button("GoodCtn", "gbtn", 1)->objectName(), "GBTN1");
    EXPECT_EQ(host.button("goodctn", "gbtn", 12)->objectName(), "gbtn12");
    // The number is compared whole: gbtn12 ends in 2 but is not button 2.
    EXPECT_EQ(host.button("goodctn", "gbtn", 2), nullptr);
    EXPECT_EQ(host.button("kindctn", "kbtn", 1), nullptr);
    EXPECT_EQ(host.pager("goodctn")->objectName(), "point1");
    host.setBox("getkey6", "120.00");
    host.setBox("stextbox1", "麵");
    EXPECT_EQ(host.box("getkey6"), "120.00");
    EXPECT_EQ(host.box("STEXTBOX1"), "麵");
    EXPECT_EQ(host.box("stextbox9"), "");
}

// The amount takes in the discount line: 25.01 - 3 + 0 = 22.01, and the grand total is that amount
// plus the tax.
TEST(TouchOrder, TotalsOverTheLines) {
    Order order;
    order.taxrate = Decimal(5);
    auto line = [&](const char* kind, const char* qty, const char* price) {
        OrderLine l;
        l.okind = QString::fromUtf8(kind);
        l.tradeqty = Decimal::fromString(QString::fromUtf8(qty));
        l.saleprice = Decimal::fromString(QString::fromUtf8(price));
        order.lines.push_back(l);
    };
    line("", "2.5", "10.005");  // 25.0125 -> 25.01
    line("折", "1", "-3");
    line("附", "1", "0");
    // The predicate bears on the quantity alone. The 折 line is missing from 3 + 1 = 4, yet it
    // still lowers the amount and is one of the 3 lines.
    const auto counted = [](const OrderLine& l) { return l.okind != QStringLiteral("折"); };
    const OrderTotals kept = orderTotals(order, 2, false, Decimal(7), counted);
    EXPECT_EQ(kept.amount, Decimal::fromString(u"22.01"));
    EXPECT_EQ(kept.discount, Decimal(-3));
    EXPECT_EQ(kept.quantity, Decimal(4));  // 2.5 counts 3
    EXPECT_EQ(kept.tax, Decimal(7));
    EXPECT_EQ(kept.grand, Decimal::fromString(u"29.01"));
    EXPECT_EQ(kept.lines, 3);
    // With the flag set, the tax is worked out from the order's rate and the 7 passed in is
    // ignored, so the grand total is 22.01 + 1.10.
    const OrderTotals added = orderTotals(order, 2, true, Decimal(7), counted);
    EXPECT_EQ(added.tax, Decimal::fromString(u"1.10"));  // 22.01 x 5 % = 1.1005
    EXPECT_EQ(added.grand, Decimal::fromString(u"23.11"));
}

// The number is red + green x 256 + blue x 65536: 236 + 233 x 256 + 216 x 65536 = 14215660.
// Reading it as the usual RRGGBB would swap red and blue.
TEST(TouchColours, RedInTheLowByte) {
    EXPECT_EQ(colourNumber(14215660), QColor(236, 233, 216));
    EXPECT_EQ(colourNumber(255), QColor(255, 0, 0));
    EXPECT_EQ(colourNumber(16711680), QColor(0, 0, 255));
}

// The text holds a time of day without a date, so a time later than now is taken to be from the
// day before: 23:50 to 00:10 is 10 + 10 minutes. Empty text gives 0, and seconds are dropped, so
// 12:30 to 14:15:59 is 105.
TEST(TableTimeBar, MinutesAcrossMidnight) {
    const QDateTime at(QDate(2026, 3, 5), QTime(0, 10));
    EXPECT_EQ(elapsedMinutes("23:50", at), 20);  // seated yesterday
    EXPECT_EQ(elapsedMinutes("00:10", at), 0);
    EXPECT_EQ(elapsedMinutes("00:05", at), 5);
    EXPECT_EQ(elapsedMinutes("", at), 0);
    EXPECT_EQ(elapsedMinutes("12:30", QDateTime(QDate(2026, 3, 5), QTime(14, 15, 59))), 105);
}

// One row of the display table: the fields down to now are the input, the rest is the expected
// result. The number of people is not a field; the loop sets it to 2, so the expected texts start
// with 2人.
struct DisplayCase {
    const char* name;
    QString cond, intime;
    int tamount;
    double usetime;
    qint64 tbcolor;
    QString percent;
    bool withAmount;
    int warn1, warn2;
    QTime now;
    // expected
    QString persons;
    qint64 colour;
    bool bar;
    QString fraction;
    bool light1, light2;
};

// The percentage is added while the table is dining (100 + 10 % = 110) but not once it is paid. A
// bar needs an allowed time, and its fraction is minutes gone over minutes allowed. A first
// warning of 0 stands for 80 %, while a second warning of 0 is off. A light needs more than its
// limit, so exactly 80 of 100 stays dark. A free table shows its own colour, or white when that is
// 0.
TEST(TableDisplayRule, AmountsColoursAndWarnings) {
    TestScreen screen;
    const QTime noon(12, 0);
    const DisplayCase cases[] = {
        {"percent added", "用餐中", "11:00", 100, 0, 0, "10", true, 0, 0, noon, "2人$110.00", 255, false, "0", false, false},
        {"paid: no percent", "已結帳", "", 100, 0, 0, "10", true, 0, 0, noon, "2人$100.00", 65280, false, "0", false, false},
        {"amount switch off", "用餐中", "", 100, 0, 0, "10", false, 0, 0, noon, "2人", 255, false, "0", false, false},
        {"zero amount", "待結帳", "", 0, 0, 0, "", true, 0, 0, noon, "2人", 255, false, "0", false, false},
        {"reserved", "保留中", "", 0, 0, 0, "", false, 0, 0, noon, "2人", 16711680, false, "0", false, false},
        {"free, own colour", "", "", 0, 0, 4321, "", false, 0, 0, noon, "2人", 4321, false, "0", false, false},
        {"free, colour 0", "", "", 0, 0, 0, "", false, 0, 0, noon, "2人", 16777215, false, "0", false, false},
        {"no allowed time", "用餐中", "10:00", 0, 0, 0, "", false, 0, 0, noon, "2人", 255, false, "0", false, false},
        {"120 of 100, default 80%", "用餐中", "10:00", 0, 100, 0, "", false, 0, 0, noon, "2人", 255, true, "1.2",
         true, false},
        {"exactly 80 of 100", "用餐中", "10:40", 0, 100, 0, "", false, 0, 0, noon, "2人", 255, true, "0.8", false,
         false},
        {"second warning", "用餐中", "10:40", 0, 100, 0, "", false, 50, 70, noon, "2人", 255, true, "0.8", true, true},
        {"second warning off", "用餐中", "10:00", 0, 100, 0, "", false, 0, 0, noon, "2人", 255, true, "1.2", true,
         false},
        {"cut to four decimals", "用餐中", "11:59", 0, 3, 0, "", false, 0, 0, noon, "2人", 255, true, "0.3333", false,
         false},
        {"across midnight", "用餐中", "23:50", 0, 100, 0, "", false, 0, 0, QTime(0, 10), "2人", 255, true, "0.2",
         false, false},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        TableState s;
        s.nowcond = c.cond;
        s.intime = c.intime;
        s.inpeople = 2;
        s.tamount = Decimal(c.tamount);
        s.usetime = c.usetime;
        s.tbcolor = c.tbcolor;
        DisplaySettings d;
        d.percent = Decimal::fromString(c.percent);
        d.amountWithPersons = c.withAmount;
        d.warn1 = c.warn1;
        d.warn2 = c.warn2;
        // The time is passed in, so the results do not hang on the real clock. The last case gives
        // 00:10 against 23:50: 20 of 100 minutes, 0.2.
        const TableDisplay out = tableDisplay(s, d, screen, QDateTime(QDate(2026, 3, 5), c.now));
        EXPECT_EQ(out.persons, c.persons);
        EXPECT_EQ(out.colour, c.colour);
        EXPECT_EQ(out.bar, c.bar);
        EXPECT_EQ(out.fraction, Decimal::fromString(c.fraction));
        EXPECT_EQ(out.light1, c.light1);
        EXPECT_EQ(out.light2, c.light2);
    }
}

// Values are read from fixed positions of the settings text: a number padded with blanks reads as
// 10, and "00" reads as 0.
TEST(TableDisplayRule, SettingsPositions) {
    resetSettings();
    setMark(u'7', 258, "   10");
    setMark(u'7', 340, "1");
    setMark(u'8', 358, "00");
    setMark(u'8', 360, "95");
    const DisplaySettings d = DisplaySettings::fromSettings(2);
    EXPECT_EQ(d.percent, Decimal(10));
    EXPECT_TRUE(d.amountWithPersons);
    EXPECT_EQ(d.warn1, 0);
    EXPECT_EQ(d.warn2, 95);
    // Settings are shared beyond this test, so the marks are emptied again and cannot reach the
    // tests that run later.
    resetSettings();
}

TEST(TableButton, BarIsTheFractionOfTheBodyAndMarksAreBorders) {
    TestScreen screen;
    TableBtn* b = screen.add(1, "A1");
    b->resize(100, 80);
    // The bar is not held to the body: 1.2 of a body 100 wide is 120.
    b->setBar(Decimal::fromString(u"1.2"), true, false);
    EXPECT_EQ(b->timebar()->width(), 120);
    // isHidden() tells the light's own state, whether or not the window around it is on the
    // screen.
    EXPECT_FALSE(b->notelight()->isHidden());
    EXPECT_TRUE(b->notelight2()->isHidden());
    struct Mark {
        TableMark mark;
        QColor colour;
        int width;
    };
    // None comes last on purpose: it must take away the border that the mark before it has set.
    for (const Mark& m : {Mark{TableMark::Layout, QColor(255, 0, 0), 2}, Mark{TableMark::Pick, QColor(0, 0, 255), 3},
                          Mark{TableMark::Member, QColor(0, 255, 0), 3}, Mark{TableMark::None, Qt::black, 0}}) {
        b->setMark(m.mark);
        EXPECT_EQ(b->execbtn()->borderColor, m.colour);
        EXPECT_EQ(b->execbtn()->borderWidth, m.width);
    }
    // findChild() compares names exactly, with case, so these spellings are part of what the
    // button promises.
    for (const char* name : {"tableform", "tbname", "tbintime", "tbinpno", "tbnowcond", "execbtn", "notelight",
                             "timebar", "prnlight", "notelight2", "tbnowlock"})
        EXPECT_NE(b->findChild<QWidget*>(name), nullptr) << name;
}

}  // namespace
}  // namespace zq::test
