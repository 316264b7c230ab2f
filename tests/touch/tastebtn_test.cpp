// The taste buttons and the taste pager of the two-level ordering window:
// a taste toggled on a line and on a part of a set meal, the names in taste
// number order, the totals, the pages of the taste list and a failed query.
// Both engines.
#include <gtest/gtest.h>

#include "orderbed.h"
#include "runtime/msgbox.h"
#include "touch/tastebtn.h"
#include "touch/touchsql.h"

namespace zq::test {
namespace {

using namespace zq::touch;

class TasteButtons : public OrderBed {
protected:
    // Taste buttons in menuctn with the taste list's first page shown.
    void SetUp() override {
        OrderBed::SetUp();
        if (!m_db) return;
        rows("taste", {"tasteno", "taname", "taprice"},
             {{"T03", "酸", 3}, {"T01", "辣", 10}, {"T02", "甜", 5}, {"T04", "冰", 0}});
        host->container<TaMenuBtn, TaPointBtn>("menuctn", "mbtn", kButtons);
        PagedList& pl = host->list("menuctn");
        pl.pages = paging(kButtons, 4).pages;
        pl.page = 1;
        clickButton(pager()->backbtn());
    }
    static constexpr int kButtons = 4;
    TaMenuBtn* taste(int n) const { return host->btn<TaMenuBtn>("menuctn", "mbtn", n); }
    TaPointBtn* pager() const { return qobject_cast<TaPointBtn*>(host->pagerOf("menuctn")); }
    QStringList shown() const { return host->shown("menuctn", "mbtn"); }
    QStringList selected() const {
        QStringList out;
        for (int i = 1; i <= kButtons; ++i)
            if (!taste(i)->isHidden() && taste(i)->pselect) out << taste(i)->ptasteno;
        return out;
    }
    static OrderLine line(double bpkno, const QString& okind, int price2, int paddpri = 0,
                          const QString& name = "牛肉麵") {
        OrderLine l;
        l.bpkno = bpkno;
        l.okind = okind;
        l.goodname2 = name;
        l.tradeqty = 1;
        l.saleprice2 = price2;
        l.paddpri = paddpri;
        l.saleprice = price2 + paddpri;
        return l;
    }
    // The button showing a taste, nullptr when not on the page.
    TaMenuBtn* of(const QString& tasteno) const {
        for (int i = 1; i <= kButtons; ++i)
            if (taste(i)->ptasteno == tasteno) return taste(i);
        return nullptr;
    }
};

TEST_P(TasteButtons, TasteRepricesTheLineAndTheTotals) {
    host->order.taxrate = 5;
    host->order.lines = {line(1, "", 100)};
    host->currentLine = 0;
    host->setBox("getkey11", "三聯");
    TaMenuBtn* hot = of("T01");
    ASSERT_TRUE(hot);
    EXPECT_EQ(hot->gprice()->text(), "+10.00");
    EXPECT_EQ(of("T04"), nullptr);  // on page 2
    EXPECT_EQ(hot->specialEffect, 0);

    tap(hot->touchArea());
    const OrderLine& l = host->order.lines[0];
    EXPECT_TRUE(hot->pselect);
    EXPECT_EQ(hot->specialEffect, 1);
    EXPECT_EQ(l.omemo, ",T01       ");
    EXPECT_EQ(host->vars.lcGnow_omemo, l.omemo);
    EXPECT_EQ(l.rem, "辣");
    EXPECT_EQ(l.oaddpri, 10);
    EXPECT_EQ(l.saleprice, 110);
    EXPECT_EQ(l.saleprice2, 100);
    EXPECT_EQ(host->box("getkey6"), "110");
    EXPECT_EQ(host->box("getkey7"), "6");
    EXPECT_EQ(host->box("stextbox3"), "116");
    EXPECT_EQ(host->box("stextbox5"), "1");
    EXPECT_EQ(host->focus, (std::vector<int>{1, 2}));

    tap(hot->touchArea());
    EXPECT_FALSE(hot->pselect);
    EXPECT_EQ(l.omemo, "");
    EXPECT_EQ(l.rem, "");
    EXPECT_EQ(l.oaddpri, 0);
    EXPECT_EQ(l.saleprice, 100);
    EXPECT_EQ(host->box("stextbox3"), "105");
}

TEST_P(TasteButtons, NamesFollowTheTasteNumbers) {
    host->order.lines = {line(1, "", 100)};
    host->currentLine = 0;
    tap(of("T03")->touchArea());
    tap(of("T01")->touchArea());
    const OrderLine& l = host->order.lines[0];
    EXPECT_EQ(l.omemo, ",T03       ,T01       ");
    EXPECT_EQ(l.rem, "辣,酸");
    EXPECT_EQ(l.oaddpri, 13);
    EXPECT_EQ(l.saleprice, 113);
    EXPECT_EQ(selected(), (QStringList{"T01", "T03"}));
    // Taking one back leaves the others.
    tap(of("T03")->touchArea());
    EXPECT_EQ(l.omemo, ",T01       ");
    EXPECT_EQ(l.rem, "辣");
    EXPECT_EQ(l.saleprice, 110);
    EXPECT_EQ(selected(), QStringList{"T01"});
}

// A taste on a part of a set meal: the part keeps its price, the main line
// takes the sum of its parts' tastes.
TEST_P(TasteButtons, TasteOnASetMealPartRepricesTheMainLine) {
    OrderLine other = line(1, "", 80, 0, "紅茶");
    OrderLine main = line(2, "", 200, 20, "套餐");
    OrderLine partA = line(2, "附", 0, 0, "-湯");
    OrderLine partB = line(2, "附", 0, 0, "-飯");
    partB.omemo = ",T02       ";
    partB.oaddpri = 5;
    host->order.lines = {other, main, partA, partB};
    host->currentLine = 2;
    tap(of("T01")->touchArea());
    const auto& ls = host->order.lines;
    EXPECT_EQ(ls[2].oaddpri, 10);
    EXPECT_EQ(ls[2].rem, "辣");
    EXPECT_EQ(ls[2].saleprice, 0);
    EXPECT_EQ(ls[1].oaddpri, 15);
    EXPECT_EQ(ls[1].saleprice, 235);
    EXPECT_EQ(ls[0].saleprice, 80);
    EXPECT_EQ(host->currentLine, 1);
    EXPECT_EQ(host->box("getkey6"), "315");
    // Parts named "-…" are not counted.
    EXPECT_EQ(host->box("stextbox5"), "2");

    // A bundle without a main line shows the last line.
    host->order.lines = {partA, other};
    host->currentLine = 0;
    tap(of("T02")->touchArea());
    EXPECT_EQ(host->order.lines[0].saleprice, 0);
    EXPECT_EQ(host->order.lines[0].oaddpri, 5);
    EXPECT_EQ(host->currentLine, 1);
}

TEST_P(TasteButtons, PagerStepsThroughTheTasteList) {
    // N buttons, N rows: two pages, the second holding one taste.
    EXPECT_EQ(host->list("menuctn").pages, 2);
    EXPECT_EQ(shown(), (QStringList{"辣", "甜", "酸"}));
    EXPECT_FALSE(pager()->isHidden());
    EXPECT_TRUE(taste(4)->isHidden());
    host->vars.lcGnow_omemo = ",T04       ,T02       ";
    struct Step {
        bool next;
        int page;
        QStringList shown, selected;
    };
    const Step steps[] = {{false, 1, {"辣", "甜", "酸"}, {"T02"}},
                          {true, 2, {"冰"}, {"T04"}},
                          {true, 2, {"冰"}, {"T04"}},
                          {false, 1, {"辣", "甜", "酸"}, {"T02"}}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.next ? "next" : "back") << " to page " << s.page);
        clickButton(s.next ? pager()->nextbtn() : pager()->backbtn());
        EXPECT_EQ(host->list("menuctn").page, s.page);
        EXPECT_EQ(shown(), s.shown);
        EXPECT_EQ(selected(), s.selected);
        EXPECT_FALSE(pager()->isHidden());
    }
    // The second page's step left no taste on the buttons it did not fill.
    clickButton(pager()->nextbtn());
    EXPECT_TRUE(taste(2)->ptasteno.isEmpty());
    EXPECT_TRUE(taste(2)->paddprice.isZero());
    EXPECT_FALSE(taste(2)->pselect);

    setMark(u'0', 97, "!");
    host->refreshContainer({});
    EXPECT_EQ(pager()->nextbtn()->text(), "PgDn");
    EXPECT_EQ(taste(1)->gname()->font().family(), "Arial");
}

TEST_P(TasteButtons, FailedTasteQueryEndsTheTouch) {
    host->props.psqlquery = true;
    host->order.lines = {line(1, "", 100)};
    host->currentLine = 0;
    m_db->exec("DROP TABLE " + t("ts_taste"));
    MsgboxAnswerer answers;
    // The toggle: the button marked, the line unchanged.
    tap(of("T01")->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_TRUE(of("T01")->pselect);
    EXPECT_EQ(host->order.lines[0].omemo, "");
    EXPECT_EQ(host->order.lines[0].saleprice, 100);
    EXPECT_TRUE(host->focus.empty());
    // The page step: the buttons cleared, the page stepped.
    answers.clear();
    clickButton(pager()->nextbtn());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(shown().isEmpty());
    EXPECT_TRUE(pager()->isHidden());
    EXPECT_EQ(host->list("menuctn").page, 2);
}

ZQ_ENGINES(TasteButtons);

}  // namespace
}  // namespace zq::test
