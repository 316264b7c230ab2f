// Menu, category and goods navigation through the host: the touches that
// fill the first page of the level below, the pagers' steps, the goods price
// on the buttons, colours and fonts of the rows, the two-level layout and a
// failed query. Both engines.
#include <gtest/gtest.h>

#include "orderbed.h"
#include "runtime/msgbox.h"

namespace zq::test {
namespace {

using namespace zq::touch;

class Navigation : public OrderBed {
protected:
    void SetUp() override {
        OrderBed::SetUp();
        if (!m_db) return;
        rows("tsmenu", {"tsmno", "tsmname", "showmk"}, {{"M1", "午餐", 1}, {"M2", "晚餐", 0}, {"M3", "飲料", 1}});
        rows("tsmmk", {"tsmno", "pkno", "mkdname", "line_no"},
             {{"M1", 1, "麵類", 1}, {"M1", 2, "飯類", 2}, {"M1", 3, "湯", 3}});
        QList<QVariantList> noodles;
        for (int i = 1; i <= 20; ++i)
            noodles << QVariantList{"M1", 1, 100 + i, QString("G%1").arg(i, 2, 10, QChar('0')),
                                    QString("麵%1").arg(i, 2, 10, QChar('0')), i, 30};
        rows("tsmmg", {"tsmno", "kpkno", "pkno", "goodno", "goodname2", "line_no", "listprice"}, noodles);
    }
    QStringList goodsShown() const { return host->shown("goodctn", "gbtn"); }
    static QStringList noodles(int from, int to) {
        QStringList out;
        for (int i = from; i <= to; ++i) out << QString("麵%1").arg(i, 2, 10, QChar('0'));
        return out;
    }
    // A tap on the goods pager's next or back button.
    void step(bool next) {
        PointBtn* p = host->pagerOf("goodctn");
        clickButton(next ? p->nextbtn() : p->backbtn());
    }
};

TEST_P(Navigation, MenuTouchFillsCategoriesAndGoodsAndPagersStep) {
    host->threeLevel(3, 3, 10);
    auto* menu = host->btn<MMenuBtn>("menuctn", "mbtn", 1);
    menu->ptsmenuno = "M1";
    tap(menu->touchArea());
    EXPECT_EQ(host->props.ptsmenuno, "M1");
    // Three categories on three buttons: two a page, a pager.
    EXPECT_EQ(host->shown("kindctn", "kbtn"), (QStringList{"麵類", "飯類"}));
    EXPECT_EQ(host->ptskpage(), 2);
    EXPECT_EQ(host->ptskpagen(), 1);
    EXPECT_FALSE(host->pagerOf("kindctn")->isHidden());
    EXPECT_EQ(host->pagerOf("kindctn")->ppmode, 2);
    EXPECT_EQ(host->props.ptskno, 1);
    // Goods of the first category, in line order: 9 a page, three pages.
    EXPECT_EQ(goodsShown(), noodles(1, 9));
    EXPECT_EQ(host->ptsgpage(), 3);
    EXPECT_EQ(host->ptsgpagen(), 1);
    EXPECT_EQ(host->props.ptsgno, 101);
    EXPECT_EQ(host->pagerOf("goodctn")->ppmode, 3);
    EXPECT_TRUE(host->btn("goodctn", "gbtn", 10)->isHidden());
    auto* g = host->btn<GMenuBtn>("goodctn", "gbtn", 1);
    EXPECT_EQ(g->pgoodno, "G01");
    EXPECT_EQ(g->ptskno, 1);
    EXPECT_EQ(g->ptsgno, 101);

    struct Step {
        bool next;
        int page;
        QStringList shown;
    };
    const Step steps[] = {{true, 2, noodles(10, 18)}, {true, 3, noodles(19, 20)}, {true, 3, noodles(19, 20)},
                          {false, 2, noodles(10, 18)}, {false, 1, noodles(1, 9)},   {false, 1, noodles(1, 9)}};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << (s.next ? "next" : "back") << " to page " << s.page);
        step(s.next);
        EXPECT_EQ(host->list("goodctn").page, s.page);
        EXPECT_EQ(goodsShown(), s.shown);
        EXPECT_FALSE(host->pagerOf("goodctn")->isHidden());
    }
    EXPECT_EQ(host->props.ptsgno, 101);
    EXPECT_EQ(host->props.ptskno, 1);

    // A category touch after paging shows page 1 again.
    step(true);
    step(true);
    auto* cat = host->btn<KMenuBtn>("kindctn", "kbtn", 1);
    tap(cat->touchArea());
    EXPECT_EQ(host->list("goodctn").page, 1);
    EXPECT_EQ(goodsShown(), noodles(1, 9));
    // A category without goods: nothing shown, no pager, the goods row kept.
    tap(host->btn<KMenuBtn>("kindctn", "kbtn", 2)->touchArea());
    EXPECT_EQ(host->props.ptskno, 2);
    EXPECT_EQ(host->list("goodctn").pages, 0);
    EXPECT_TRUE(goodsShown().isEmpty());
    EXPECT_TRUE(host->pagerOf("goodctn")->isHidden());
    EXPECT_EQ(host->props.ptsgno, 101);
    // The pager of the categories pages them.
    clickButton(host->pagerOf("kindctn")->nextbtn());
    EXPECT_EQ(host->shown("kindctn", "kbtn"), QStringList{"湯"});
}

TEST_P(Navigation, ListOfNMinusOneRowsFitsOnePage) {
    host->threeLevel(3, 4, 10);
    host->props.ptsmenuno = "M1";
    auto* menu = host->btn<MMenuBtn>("menuctn", "mbtn", 1);
    menu->ptsmenuno = "M1";
    tap(menu->touchArea());
    EXPECT_EQ(host->shown("kindctn", "kbtn"), (QStringList{"麵類", "飯類", "湯"}));
    EXPECT_EQ(host->list("kindctn").pages, 1);
    EXPECT_TRUE(host->pagerOf("kindctn")->isHidden());
    EXPECT_TRUE(host->btn("kindctn", "kbtn", 4)->isHidden());
    // A menu without categories keeps the former category for its goods.
    menu->ptsmenuno = "M2";
    tap(menu->touchArea());
    EXPECT_TRUE(host->shown("kindctn", "kbtn").isEmpty());
    EXPECT_EQ(host->list("kindctn").pages, 0);
    EXPECT_EQ(host->props.ptskno, 1);
    EXPECT_TRUE(goodsShown().isEmpty());
}

// One price however the page was reached: the goods master's list price,
// else the menu row's own.
TEST_P(Navigation, GoodsPriceIsTheSameOnEveryPage) {
    goods("G01", 50);
    goods("G02", 0);
    host->threeLevel(2, 2, 3);
    host->props.ptsmenuno = "M1";
    auto* cat = host->btn<KMenuBtn>("kindctn", "kbtn", 1);
    cat->ptsmenuno = "M1";
    cat->ptskno = 1;
    tap(cat->touchArea());
    const auto prices = [&] {
        QStringList out;
        for (int i = 1; i <= 2; ++i)
            if (auto* g = host->btn<GMenuBtn>("goodctn", "gbtn", i); !g->isHidden())
                out << g->pgoodno + "=" + g->pprice.toString(0) + " " + g->gprice()->text();
        return out;
    };
    EXPECT_EQ(prices(), (QStringList{"G01=50 NT$50.00", "G02=30 NT$30.00"}));
    step(true);
    EXPECT_EQ(prices(), (QStringList{"G03=30 NT$30.00", "G04=30 NT$30.00"}));
    step(false);
    EXPECT_EQ(prices(), (QStringList{"G01=50 NT$50.00", "G02=30 NT$30.00"}));
    setMark(u'0', 92, "US ");
    setMark(u'0', 95, "!");
    host->refreshContainer("goodctn");
    EXPECT_EQ(host->btn<GMenuBtn>("goodctn", "gbtn", 1)->gprice()->text(), "US$50.00");
}

TEST_P(Navigation, RowColoursAndFonts) {
    m_db->exec("UPDATE " + t("tsmmk") + " SET tskcolor = 255, tskfont = 'AR PL UKai TW,14,B' WHERE pkno = 1");
    m_db->exec("UPDATE " + t("tsmmg") + " SET tsgcolor = 65280, tsgbcolor = 16711680, tsgfont = 'Noto Sans' "
               "WHERE goodno = 'G02'");
    HostVariables& v = host->vars;
    v.lcFont_Default_name = "DejaVu Sans";
    v.lnFont_Default_size = 9;
    v.lcFont_Default_String = "Liberation Serif,11,N";
    v.lnTkbtn_default_color = 111;
    v.lnTgbtn_default_color = 222;
    host->threeLevel(2, 4, 4);
    auto* menu = host->btn<MMenuBtn>("menuctn", "mbtn", 1);
    menu->ptsmenuno = "M1";
    for (const char* mark : {"1", "0"}) {
        SCOPED_TRACE(mark);
        v.lcFont_Default_mark = mark;
        tap(menu->touchArea());
        const bool own = QString(mark) == "1";
        struct Shown {
            TouchButton* b;
            qint64 caption, back;
            const char* family;
            double size;
        };
        const Shown cases[] = {
            // A category with colour and font; one without takes the default font text.
            {host->btn("kindctn", "kbtn", 1), own ? 255 : 0, 111, own ? "AR PL UKai TW" : "DejaVu Sans", own ? 14.0 : 9.0},
            {host->btn("kindctn", "kbtn", 2), 0, 111, own ? "Liberation Serif" : "DejaVu Sans", own ? 11.0 : 9.0},
            // Goods without their own take the category's caption colour and
            // font, never its back colour.
            {host->btn("goodctn", "gbtn", 1), own ? 255 : 0, 222, own ? "AR PL UKai TW" : "DejaVu Sans", own ? 14.0 : 9.0},
            // A font text without a comma changes nothing.
            {host->btn("goodctn", "gbtn", 2), own ? 65280 : 0, own ? 16711680 : 222, "DejaVu Sans", 9.0},
        };
        for (const Shown& s : cases) {
            SCOPED_TRACE(s.b->gname()->text().toStdString());
            EXPECT_EQ(s.b->captionColour(), s.caption);
            EXPECT_EQ(s.b->backColour(), s.back);
            EXPECT_EQ(s.b->gname()->font().family(), s.family);
            EXPECT_EQ(s.b->gname()->font().pointSizeF(), s.size);
        }
        EXPECT_EQ(host->btn<GMenuBtn>("goodctn", "gbtn", 1)->noteColour(), own ? 255 : 0);
    }
}

TEST_P(Navigation, TwoLevelMenusAndItems) {
    rows("tsmenui", {"tsmno", "pkno", "goodname", "saleprice"},
         {{"M3", 1, "紅茶", 30}, {"M3", 2, "奶茶", 45}, {"M3", 3, "咖啡", 60}, {"M1", 4, "炒麵", 80}});
    setMark(u'0', 97, "!");
    host->twoLevel(3, 3);
    EXPECT_EQ(host->pagerOf("goodctn")->nextbtn()->text(), "PgDn");
    EXPECT_TRUE(host->pagerOf("goodctn")->backbtn()->font().bold());
    auto* menu = host->btn<TMenuBtn>("kindctn", "kbtn", 1);
    menu->ptsmenuno = "M3";
    tap(menu->touchArea());
    // Items in name order (Big5: by strokes), two a page.
    const QStringList byName = {"奶茶", "咖啡", "紅茶"};
    EXPECT_EQ(host->shown("goodctn", "gbtn"), byName.mid(0, 2));
    auto* item = host->btn<TGMenuBtn>("goodctn", "gbtn", 1);
    EXPECT_EQ(item->pprice, 45);
    EXPECT_EQ(item->ptsgno, 2);
    EXPECT_EQ(host->props.ptsgno, 2);
    EXPECT_EQ(item->gname()->font().family(), "Arial");
    EXPECT_EQ(item->gprice()->text(), "NT$45.00");
    EXPECT_EQ(host->pagerOf("goodctn")->ppmode, 2);
    clickButton(host->pagerOf("goodctn")->nextbtn());
    EXPECT_EQ(host->shown("goodctn", "gbtn"), byName.mid(2));
    // The pager of the two-level menus pages the shown menus.
    host->list("kindctn").pages = 1;
    host->list("kindctn").page = 1;
    host->pagerOf("kindctn")->ppmode = 1;
    clickButton(host->pagerOf("kindctn")->nextbtn());
    EXPECT_EQ(host->shown("kindctn", "kbtn"), (QStringList{"午餐", "飲料"}));
}

TEST_P(Navigation, FailedQueryEndsTheTouchWithTheButtonsCleared) {
    host->threeLevel(2, 4, 10);
    host->props.psqlquery = true;
    auto* cat = host->btn<KMenuBtn>("kindctn", "kbtn", 1);
    cat->ptsmenuno = "M1";
    cat->ptskno = 1;
    tap(cat->touchArea());
    EXPECT_EQ(goodsShown(), noodles(1, 9));
    const auto table = [&](bool gone) {
        const QString from = gone ? "ts_tsmmg" : "ts_tsmmg_gone", to = gone ? "ts_tsmmg_gone" : "ts_tsmmg";
        m_db->exec("ALTER TABLE " + t(from) + " RENAME TO " + t(to).section('.', -1));
    };
    table(true);
    MsgboxAnswerer answers;
    tap(cat->touchArea());
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_TRUE(goodsShown().isEmpty());
    // The failed touch hid the goods pager; the goods shown again, its step
    // fails the same way.
    table(false);
    tap(cat->touchArea());
    ASSERT_EQ(goodsShown(), noodles(1, 9));
    table(true);
    answers.clear();
    clickButton(host->pagerOf("goodctn")->nextbtn());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(goodsShown().isEmpty());
}

ZQ_ENGINES(Navigation);

}  // namespace
}  // namespace zq::test
