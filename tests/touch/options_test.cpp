// The option windows' buttons through a host of our own: the group buttons
// filling the item buttons with ticks from the option key texts, the item
// and group pagers, and the option check buttons' choice rules, names and
// extra prices, on both engines.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "touchbed.h"
#include "touch/groupbtn.h"
#include "touch/optionbtn.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// The size-and-taste and set-meal windows in one form1: N buttons in each
// container, the last place of each paged container for its pager.
class OptionForm : public OptionHost {
public:
    // The item panels with a pager and the group panels give the fourth place to the pager even
    // when it stays hidden, so a page holds three captions and the expected texts end in "-". The
    // size container has no pager.
    static constexpr int N = 4;
    explicit OptionForm(db::Database& db) : m_db(db) {
        m_form.setObjectName("form1");
        // The result boxes are found by object name. Size and set-meal choices write their names
        // and price to stextbox1 and stextbox3, taste choices to stextbox2 and stextbox4.
        for (const char* name : {"stextbox1", "stextbox2", "stextbox3", "stextbox4"})
            (new QLineEdit(&m_form))->setObjectName(name);
        items("menuctn", "gbtns", 0);
        items("menuctnoi", "gbtnoi", 1);
        items("menuctnpi", "gbtnpi", 2);
        groups("menuctno", "gbtno", tasteOptions());
        groups("menuctnp", "gbtnp", setMealOptions());
        vars.lcFont_Default_name = "Sans";
        vars.lnFont_Default_size = 11;
        // Colours are integers with red in the lowest byte: 255 is pure red, expected on item
        // buttons, and 65280 (0x00FF00) is pure green, expected on group buttons. Two different
        // values show which default was used.
        vars.lnTsmbtn_default_color = 255;
        vars.lnTkbtn_default_color = 65280;
        // The rows the tests insert into the menu tables carry the same M1, 1, 1 in tsmno, kpkno
        // and gpkno. A row with other values would not belong to the current menu place.
        props.ptsmenuno = "M1";
        props.ptskno = 1;
        props.ptsgno = 1;
        // Two price decimals give box texts such as "80.00" and "17.60".
        cPridec = 2;
        cQtydec = 0;
        // Runs last, when every container, button and pager exists.
        layOut(&m_form);
    }
    db::Database& database() override { return m_db; }
    QWidget* form() override { return &m_form; }
    // Opens no window: the call is logged as name@x,y:quantity, for example "tqtyadd@113,447:0",
    // and padAnswer is returned as if the user had typed it. Set padAnswer before the tap that
    // opens the pad.
    Decimal quantityPad(const QString& name, const QPoint& at, const Decimal& qty) override {
        pads << name + QString("@%1,%2:").arg(at.x()).arg(at.y()) + qty.toString();
        return padAnswer;
    }

    // Picks the button stem from the container name, with "gbtns" for any other name. The QString
    // on one side of each comparison makes it compare the text and not the two pointers. The cast
    // gives null when no such item button is found.
    OptionButton* item(const char* container, int n) {
        return qobject_cast<OptionButton*>(button(container, container == QString("menuctnoi") ? "gbtnoi"
                                                             : container == QString("menuctnpi") ? "gbtnpi" : "gbtns", n));
    }
    OptionPager* pagerOf(const char* container) { return qobject_cast<OptionPager*>(pager(container)); }
    GroupButton* group(const char* container, int n) {
        return qobject_cast<GroupButton*>(button(container, container == QString("menuctno") ? "gbtno" : "gbtnp", n));
    }
    // The captions shown in a container, "-" for a hidden button, "*" after a tick.
    QString shown(const char* container) {
        QStringList out;
        for (int i = 1; i <= N; ++i) {
            // The item lookup comes first. In a group container it asks for a "gbtns" name that no
            // button there has, so it yields null and the group branch takes over. A place that
            // matches neither adds nothing to the text.
            if (OptionButton* o = item(container, i))
                out << (o->isHidden() ? QString("-") : o->gname()->text() + (o->pselect ? "*" : ""));
            else if (GroupButton* g = group(container, i))
                out << (g->isHidden() ? QString("-") : g->gname()->text());
        }
        return out.join(u' ');
    }

    QStringList pads;
    Decimal padAnswer = Decimal(1);

private:
    // Builds one item panel; the mode is 0 for sizes, 1 for tastes and 2 for set meals. Each
    // widget is owned by its parent, so nothing is deleted by hand.
    void items(const char* container, const char* stem, int mode) {
        auto* c = new QWidget(&m_form);
        c->setObjectName(container);
        for (int i = 1; i <= N; ++i) (new OptionButton(*this, mode, c))->setObjectName(QString(stem) + QString::number(i));
        if (mode > 0) new OptionPager(*this, mode == 1 ? tasteOptions() : setMealOptions(), c);
        // The count includes the place the pager may take, so it is N and not N - 1.
        list(container).buttons = N;
    }
    void groups(const char* container, const char* stem, const OptionKind& kind) {
        auto* c = new QWidget(&m_form);
        c->setObjectName(container);
        for (int i = 1; i <= N; ++i) (new GroupButton(*this, kind, c))->setObjectName(QString(stem) + QString::number(i));
        (new OptionPager(*this, kind, c))->ppmode = 2;
        list(container).buttons = N;
    }
    db::Database& m_db;
    // Owns all containers and buttons. As a member of the derived class it is destroyed before the
    // OptionHost base, so the buttons, which were given a reference to this host, go while the
    // base still exists.
    QWidget m_form;
};

class OptionsTest : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        // Without a database there is nothing to refer to; host stays null, which the reset in
        // TearDown accepts.
        if (!m_db) return;
        // The host keeps a reference to the database, not a share in it, so TearDown must destroy
        // the host before the base class takes the database down.
        host = std::make_unique<OptionForm>(*m_db);
        host->form()->show();
    }
    void TearDown() override {
        host.reset();
        TouchBed::TearDown();
    }
    // Items 1 … n of a group, named <prefix>1 … with extra prices 10, 20 …
    void itemRows(const char* table, const QString& group, int n, const char* prefix = "i") {
        // Taste and set-meal tables name their caption column differently. The suffix test also
        // matches "ts_tststm", which the SQL failure test fills through this same helper.
        const QString caption = QString(table).endsWith("tststm") ? "tstname" : "pkgoodname";
        for (int i = 1; i <= n; ++i)
            m_db->exec("INSERT INTO " + t(table) + " (gtstno, pkno, " + caption + ", addprice, line_no) VALUES (?, ?, ?, ?, ?)",
                       {group, i, prefix + QString::number(i), 10 * i, i});
    }
    // The first group button of `container` set to `group`, then tapped in
    // its lower half, below the caption.
    void touchGroup(const char* container, const QString& group) {
        GroupButton* g = host->group(container, 1);
        // The group number is put straight on the button, so no group panel has to be loaded from
        // the menu tables first.
        g->ptsgsno = group;
        // Three quarters of the way down is clear of the caption. A tap on the caption only sinks
        // the button and would leave the item panel as it was.
        tap(g->shape1(), QPoint(g->width() / 2, g->height() * 3 / 4));
    }
    std::unique_ptr<OptionForm> host;
};

TEST_P(OptionsTest, GroupTouchFillsTheFirstPage) {
    struct Case {
        const char* groupContainer;
        const char* itemContainer;
        const char* table;
        int rows;
        const char* shown;
        int pages;
        bool pager;
    };
    // Pages are the rows divided by three, rounded up: 3 rows give 1 page, 4 give 2, 7 give 3 and
    // none give 0. The pager shows only from two pages on.
    const Case cases[] = {
        {"menuctno", "menuctnoi", "tststm", 0, "- - - -", 0, false},
        {"menuctno", "menuctnoi", "tststm", 3, "i1 i2 i3 -", 1, false},
        {"menuctno", "menuctnoi", "tststm", 4, "i1 i2 i3 -", 2, true},
        {"menuctnp", "menuctnpi", "tststgi", 3, "i1 i2 i3 -", 1, false},
        {"menuctnp", "menuctnpi", "tststgi", 7, "i1 i2 i3 -", 3, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.table << " " << c.rows);
        // Each case takes a new group number, so the rows left by earlier cases in the same table
        // are not counted.
        const QString group = QString("G%1").arg(++n);
        itemRows(c.table, group, c.rows);
        // A marker value: after the touch it shows whether ptsgxno was written. A group with items
        // sets it to 1, an empty one leaves the 99.
        host->props.ptsgxno = 99;
        touchGroup(c.groupContainer, group);
        EXPECT_EQ(host->shown(c.itemContainer), c.shown);
        const bool taste = QString(c.table) == "tststm";
        // Taste and set-meal panels keep their page counts in separate host members. The current
        // page is 1 even for an empty group with 0 pages.
        EXPECT_EQ(taste ? host->ptsmpageoi() : host->ptsmpagepi(), c.pages);
        EXPECT_EQ(taste ? host->ptsmpageoin() : host->ptsmpagepin(), 1);
        EXPECT_EQ(host->pagerOf(c.itemContainer)->isVisible(), c.pager);
        if (c.pager) {
            EXPECT_EQ(host->pagerOf(c.itemContainer)->ppmode, 3);
        }
        EXPECT_EQ(host->props.ptsgxno, c.rows ? 1 : 99);
        EXPECT_EQ(host->props.ptsgsno, group);
        if (c.rows) {
            EXPECT_EQ(host->item(c.itemContainer, 1)->pmode, QString(c.table) == "tststm" ? 1 : 2);
        }
    }
}

TEST_P(OptionsTest, TicksAndQuantitiesFromTheKeyTexts) {
    const QString longGroup = "GROUP-NUMBER-OF-20CH";  // 20 characters; the button holds more
    itemRows("tststm", "G1", 3);
    itemRows("tststgi", longGroup, 3);
    // The text is a run of entries, each a comma followed by an option key. Item 3 is entered
    // under G9 to prove that the group part of the key counts, not just the item number.
    host->vars.lcOmemo = "," + optionKey("G1", 2) + "," + optionKey("G9", 3);
    // A set-meal entry adds a quantity five characters wide after the key: "    3" is 3, and five
    // blanks read as 0. The blank one still ticks its item.
    host->vars.lcPmemo = "," + optionKey(longGroup, 1) + "    3" + "," + optionKey(longGroup, 3) + "     ";
    touchGroup("menuctno", "G1");
    EXPECT_EQ(host->shown("menuctnoi"), "i1 i2* i3 -");  // item 3 of another group does not tick
    // The button now holds 23 characters, yet the rows and key entries stored under the first 20
    // must be found.
    touchGroup("menuctnp", longGroup + "XYZ");
    EXPECT_EQ(host->shown("menuctnpi"), "i1* i2 i3* -");
    EXPECT_EQ(host->item("menuctnpi", 1)->pqty, Decimal(3));
    EXPECT_EQ(host->item("menuctnpi", 3)->pqty, Decimal(0));
    EXPECT_EQ(host->item("menuctnpi", 1)->gnote()->text(), "X3");
    // A caption touch only sinks the group button.
    GroupButton* g = host->group("menuctnp", 1);
    tap(g->gname());
    EXPECT_TRUE(g->sunken());
    EXPECT_EQ(host->shown("menuctnpi"), "i1* i2 i3* -");
}

TEST_P(OptionsTest, ItemColoursAndFontsBySetting) {
    // Read with red in the lowest byte, 16711680 (0xFF0000) is blue and 65535 (0x00FFFF) is
    // yellow. The font text is family, size and style, separated by commas.
    m_db->exec("INSERT INTO " + t("tststm") +
                   " (gtstno, pkno, tstname, line_no, bbackcolor, gfontname, gfontcolor) VALUES "
                   "('G1', 1, 'a', 1, 16711680, 'Serif,14,B', 65535), ('G1', 2, 'b', 2, 0, 'Mono', 0)");
    // The order matters: the second pass refills the same buttons with the setting off, so it also
    // proves that the item's own colours and fonts from the first pass are undone.
    for (const char* mark : {"1", "0"}) {
        SCOPED_TRACE(mark);
        setMark(u'6', 55, mark);
        touchGroup("menuctno", "G1");
        OptionButton* a = host->item("menuctnoi", 1);
        OptionButton* b = host->item("menuctnoi", 2);
        const bool own = QString(mark) == "1";
        EXPECT_EQ(a->palette().color(QPalette::Window), own ? QColor(0, 0, 255) : QColor(255, 0, 0));
        EXPECT_EQ(a->gname()->font().family(), own ? "Serif" : "Sans");
        EXPECT_EQ(a->gname()->font().pointSizeF(), own ? 14 : 11);
        EXPECT_EQ(a->gname()->palette().color(QPalette::WindowText), own ? QColor(255, 255, 0) : QColor(0, 0, 0));
        // A colour of 0 keeps the default; a font text without a comma changes nothing.
        EXPECT_EQ(b->palette().color(QPalette::Window), QColor(255, 0, 0));
        EXPECT_EQ(b->gname()->font().family(), "Sans");
    }
}

TEST_P(OptionsTest, ItemPagerStepsThroughTheGroup) {
    itemRows("tststm", "G1", 6);  // two full pages of three
    // Item 5 is the middle one of page 2, so its tick appears only after a step and must be worked
    // out again for each page.
    host->vars.lcOmemo = "," + optionKey("G1", 5);
    touchGroup("menuctno", "G1");
    OptionPager* pager = host->pagerOf("menuctnoi");
    struct Step {
        bool next;
        const char* shown;
        int page;
    };
    // The repeated steps test both ends: next on page 2 of 2 and back on page 1 stay where they
    // are and show the same items again.
    for (const Step& s : {Step{true, "i4 i5* i6 -", 2}, {true, "i4 i5* i6 -", 2}, {false, "i1 i2 i3 -", 1},
                          {false, "i1 i2 i3 -", 1}}) {
        SCOPED_TRACE(s.shown);
        clickButton(s.next ? pager->nextbtn() : pager->backbtn());
        EXPECT_EQ(host->shown("menuctnoi"), s.shown);
        EXPECT_EQ(host->list("menuctnoi").page, s.page);
        EXPECT_TRUE(pager->isVisible());
    }
    // A pager of another mode only refreshes.
    const int mode = pager->ppmode;
    pager->ppmode = 1;
    clickButton(pager->nextbtn());
    EXPECT_EQ(host->list("menuctnoi").page, 1);
    // Put back, or the last click below would only refresh instead of stepping.
    pager->ppmode = mode;
    // A page beyond the list shows nothing, the pager hidden with it.
    host->list("menuctnoi").page = 5;
    // The page count is raised too, so that the limit does not stop the step from 5 to 6. Page 6
    // would start at item 16, and the group has six.
    host->list("menuctnoi").pages = 9;
    clickButton(pager->nextbtn());
    EXPECT_EQ(host->shown("menuctnoi"), "- - - -");
    EXPECT_FALSE(pager->isVisible());
}

TEST_P(OptionsTest, GroupPagerByDataTypeWithCaptionsAndColours) {
    // Four groups for three places make two pages, T4 alone on the second. Their captions come
    // from tstst, joined by the group number.
    for (int i = 1; i <= 4; ++i) {
        m_db->exec("INSERT INTO " + t("tsmmgt") + " (tsmno, kpkno, gpkno, gtstno, line_no) VALUES ('M1', 1, 1, ?, ?)",
                   {QString("T%1").arg(i), i});
        m_db->exec("INSERT INTO " + t("tstst") + " (gtstno, gtstname) VALUES (?, ?)",
                   {QString("T%1").arg(i), QString("味%1").arg(i)});
    }
    m_db->exec("INSERT INTO " + t("tsmmkt") + " (tsmno, kpkno, gtstno, line_no) VALUES ('M1', 1, 'T4', 1)");
    m_db->exec("INSERT INTO " + t("tsmmgp") + " (tsmno, kpkno, gpkno, gtstno, pkname, line_no) VALUES "
               "('M1', 1, 1, 'P1', '主餐', 1), ('M1', 1, 1, 'P2', '飲料', 2)");
    // Page and page count are set by hand, since nothing has filled the group panel yet.
    host->list("menuctno").pages = 2;
    host->list("menuctno").page = 1;
    OptionPager* pager = host->pagerOf("menuctno");
    clickButton(pager->nextbtn());
    EXPECT_EQ(host->shown("menuctno"), "味4 - - -");
    EXPECT_EQ(host->group("menuctno", 1)->ptsgsno, "T4");
    EXPECT_EQ(host->group("menuctno", 1)->palette().color(QPalette::Window), QColor(0, 255, 0));
    // An odd colour on a button that is hidden at this moment. Stepping forward paints the default
    // colour; the step back shows this button again and must leave its colour alone.
    host->group("menuctno", 2)->setPalette(QPalette(QColor(1, 2, 3)));
    clickButton(pager->backbtn());
    EXPECT_EQ(host->shown("menuctno"), "味1 味2 味3 -");
    EXPECT_EQ(host->group("menuctno", 2)->palette().color(QPalette::Window), QColor(1, 2, 3));  // kept by a back step
    // Another data type: the category's taste groups.
    host->props.podatatype = "1";
    // Already on page 1, so this click does not step. It only reloads the panel, now from tsmmkt,
    // where T4 is the sole group.
    clickButton(pager->backbtn());
    EXPECT_EQ(host->shown("menuctno"), "味4 - - -");
    // Set-meal groups with their own captions.
    host->list("menuctnp").pages = 1;
    host->list("menuctnp").page = 1;
    clickButton(host->pagerOf("menuctnp")->backbtn());
    EXPECT_EQ(host->shown("menuctnp"), "主餐 飲料 - -");
}

TEST_P(OptionsTest, SizeIsOneChoice) {
    m_db->exec("INSERT INTO " + t("tsmmgs") + " (tsmno, kpkno, gpkno, pkno, sizename, listprice, line_no) VALUES "
               "('M1', 1, 1, 7, '大碗', 120, 1), ('M1', 1, 1, 8, '小碗', 80, 2)");
    OptionButton* big = host->item("menuctn", 1);
    OptionButton* small = host->item("menuctn", 2);
    // No group touch fills the size buttons here, so their item numbers are set by hand to tie
    // them to the two rows above.
    big->ppkno = 7;
    small->ppkno = 8;
    tap(big->shape3());
    tap(small->shape3());
    EXPECT_FALSE(big->pselect);
    EXPECT_TRUE(small->pselect);
    // The size text is just the item number, right-aligned in ten characters, with no comma and no
    // group.
    EXPECT_EQ(host->vars.lcSmemo, "         8");
    EXPECT_EQ(host->vars.lcSmemon, "小碗");
    EXPECT_EQ(host->vars.lnSizeprice, Decimal(80));
    EXPECT_EQ(host->box("stextbox1"), "小碗");
    EXPECT_EQ(host->box("stextbox3"), "80.00");
    // Touched again: no size.
    tap(small->shape3());
    EXPECT_FALSE(small->pselect);
    EXPECT_EQ(host->vars.lcSmemo, "");
    EXPECT_EQ(host->vars.lnSizeprice, Decimal());
    EXPECT_EQ(host->box("stextbox1"), "");
    EXPECT_EQ(host->box("stextbox3"), "0.00");
}

TEST_P(OptionsTest, TasteChoiceRulesNamesAndExtraPrice) {
    m_db->exec("INSERT INTO " + t("tsmmgt") + " (tsmno, kpkno, gpkno, gtstno, line_no) VALUES ('M1', 1, 1, 'ONE', 1), "
               "('M1', 1, 1, 'MAX', 2)");
    // oneflag 1 allows a single choice in group ONE; maxflag 2 allows two in group MAX. The price
    // 12.6 is there to show where rounding happens.
    m_db->exec("INSERT INTO " + t("tststm") + " (gtstno, pkno, tstname, addprice, line_no, oneflag, maxflag) VALUES "
               "('ONE', 1, '小辣', 0, 1, 1, 0), ('ONE', 2, '大辣', 12.6, 2, 1, 0), "
               "('MAX', 1, '蔥', 5, 1, 0, 2), ('MAX', 2, '蒜', 0, 2, 0, 2), ('MAX', 3, '薑', 0, 3, 0, 2), "
               "('MAX', 4, '蛋', 0, 4, 0, 2)");
    // Must exist before the tap that goes over the limit: it answers the message box and keeps its
    // text for the check below.
    MsgboxAnswerer answers;
    touchGroup("menuctno", "ONE");
    tap(host->item("menuctnoi", 1)->shape3());
    tap(host->item("menuctnoi", 2)->shape3());  // single choice: the first goes
    EXPECT_EQ(host->shown("menuctnoi"), "小辣 大辣* - -");
    EXPECT_EQ(host->vars.lcOmemo, "," + optionKey("ONE", 2));
    touchGroup("menuctno", "MAX");
    tap(host->item("menuctnoi", 1)->shape3());
    tap(host->item("menuctnoi", 2)->shape3());
    EXPECT_EQ(host->shown("menuctnoi"), "蔥* 蒜* 薑 -");
    tap(host->item("menuctnoi", 3)->shape3());  // a third: the limit
    EXPECT_EQ(answers.texts(), QStringList{"最多只能選2項"});
    EXPECT_EQ(host->shown("menuctnoi"), "蔥* 蒜* 薑 -");
    // The fourth item on the next page does not count those of this page.
    clickButton(host->pagerOf("menuctnoi")->nextbtn());
    tap(host->item("menuctnoi", 1)->shape3());
    EXPECT_EQ(host->shown("menuctnoi"), "蛋* - - -");
    // Names are gathered over all groups, not just the one on the panel, in group order and then
    // line order. The extra price is rounded in the name, 12.6 to +13, but not in the sum: 12.6 +
    // 5 = 17.6.
    EXPECT_EQ(host->vars.lcOmemon, "大辣(+13),蔥(+5),蒜,蛋");
    EXPECT_EQ(host->vars.lnOaddprice, Decimal::fromString(u"17.6"));
    EXPECT_EQ(host->box("stextbox2"), "大辣(+13),蔥(+5),蒜,蛋");
    EXPECT_EQ(host->box("stextbox4"), "17.60");
    // Unticking removes the entry.
    tap(host->item("menuctnoi", 1)->shape3());
    EXPECT_FALSE(host->vars.lcOmemo.contains(optionKey("MAX", 4)));
}

TEST_P(OptionsTest, SetMealQuantitiesAndExtraPrices) {
    m_db->exec("INSERT INTO " + t("tsmmgp") + " (tsmno, kpkno, gpkno, gtstno, pkname, line_no) VALUES "
               "('M1', 1, 1, 'S1', '附餐', 1)");
    // qtyflag 1 makes the first item ask for its quantity on the pad; the second takes 1 without
    // asking.
    m_db->exec("INSERT INTO " + t("tststgi") + " (gtstno, pkno, pkgoodname, addprice, line_no, qtyflag) VALUES "
               "('S1', 1, '薯條', 10, 1, 1), ('S1', 2, '沙拉', 0, 2, 0)");
    struct Case {
        int addmark;
        int taddpri;
        const char* names;
        const char* extra;
    };
    // With addmark 0 the extra price of 10 counts once whatever the quantity; with addmark 1 it
    // counts per piece, 3 x 10 = 30. With taddpri 50 the price box shows 50, while the name keeps
    // its own +30.
    for (const Case& c : {Case{0, 0, "薯條(+10),沙拉", "10.00"}, {1, 0, "薯條(+30),沙拉", "30.00"},
                          {1, 50, "薯條(+30),沙拉", "50.00"}}) {
        SCOPED_TRACE(testing::Message() << c.addmark << " " << c.taddpri);
        m_db->exec("DELETE FROM " + t("tststg"));
        m_db->exec("INSERT INTO " + t("tststg") + " (gtstno, addmark, taddpri) VALUES ('S1', ?, ?)", {c.addmark, c.taddpri});
        // Otherwise the entries of the case before would tick both items again on the group touch,
        // and the taps below would untick them.
        host->vars.lcPmemo.clear();
        host->pads.clear();
        touchGroup("menuctnp", "S1");
        host->padAnswer = Decimal(3);
        tap(host->item("menuctnpi", 1)->shape3());
        tap(host->item("menuctnpi", 2)->shape3());
        // Two taps but one pad, opened with quantity 0, as only the first item has qtyflag set.
        EXPECT_EQ(host->pads, QStringList{"tqtyadd@113,447:0"});
        EXPECT_EQ(host->vars.lcPmemo, "," + optionKey("S1", 1) + "    3," + optionKey("S1", 2) + "    1");
        EXPECT_EQ(host->item("menuctnpi", 1)->pqty, Decimal(3));
        EXPECT_EQ(host->vars.lcPmemon, c.names);
        EXPECT_EQ(host->box("stextbox1"), c.names);
        EXPECT_EQ(host->box("stextbox3"), c.extra);
    }
    // Unticked, then ticked again on a mobile station: the pad opens with 0.
    host->vars._xMobilemark = 1;
    host->padAnswer = Decimal(0);
    // The item is still ticked from the last case, so this tap takes it off and its quantity
    // returns to 0. The next tap ticks it and opens the mobile pad.
    tap(host->item("menuctnpi", 1)->shape3());
    EXPECT_EQ(host->item("menuctnpi", 1)->pqty, Decimal(0));
    tap(host->item("menuctnpi", 1)->shape3());
    EXPECT_EQ(host->pads.last(), "mtqtyadd@0,0:0");
    // An answer of 0 does not cancel the choice: the entry stays in the text with quantity "
    // 0".
    EXPECT_TRUE(host->vars.lcPmemo.contains(optionKey("S1", 1) + "    0"));
}

TEST_P(OptionsTest, RefreshShowsPriceQuantityAndTick) {
    struct Case {
        int mode;
        const char* price;
        int qty;
        const char* currency;  // setting 0/92-95
        const char* gprice;
        const char* gnote;
    };
    // Mode 0 shows the price after a currency mark, NT$ by default or the first three setting
    // characters and "$". Mode 1 shows it as an addition with "+". In the mode 2 case a price of 0
    // leaves the price text empty.
    const Case cases[] = {
        {0, "100", 0, "   0", "NT$100.00", ""},
        {0, "100", 0, "USD!", "USD$100.00", ""},
        {1, "12.6", 0, "   0", "+12.60", ""},
        {2, "0", 2, "   0", "", "X2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gprice);
        setMark(u'0', 92, c.currency);
        OptionButton* b = host->item("menuctnpi", 1);
        // The fields are set directly, so refresh() is tested on its own. The same button serves
        // every case and must lose the texts of the one before.
        b->pmode = c.mode;
        b->pprice = Decimal::fromString(QString(c.price));
        b->pqty = Decimal(c.qty);
        b->pselect = c.qty > 0;
        b->refresh();
        EXPECT_EQ(b->gprice()->text(), c.gprice);
        EXPECT_EQ(b->gnote()->text(), c.gnote);
        EXPECT_EQ(b->chkbox1()->isChecked(), c.qty > 0);
    }
}

TEST_P(OptionsTest, SqlFailureLeavesThePanelCleared) {
    // Makes the touch read the SQL twin of the table, ts_tststm, which is why the rows go there.
    host->props.psqlquery = true;
    itemRows("ts_tststm", "G1", 2);
    touchGroup("menuctno", "G1");
    // The panel has to be full first; otherwise the empty one at the end would not prove that the
    // failed touch cleared it.
    EXPECT_EQ(host->shown("menuctnoi"), "i1 i2 - -");
    m_db->exec("DROP TABLE " + t("ts_tststm"));
    MsgboxAnswerer answers;
    touchGroup("menuctno", "G1");
    EXPECT_EQ(answers.texts(), QStringList{"無法建立通道,請重新進入系統"});
    EXPECT_EQ(host->shown("menuctnoi"), "- - - -");
}

// TEST_P bodies run only when the suite is instantiated with parameters, here the database
// engines.
ZQ_ENGINES(OptionsTest);

}  // namespace
}  // namespace zq::test
