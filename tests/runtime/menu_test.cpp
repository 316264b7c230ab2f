// The main menu: its bars, when they are greyed, and what choosing them opens.
#include <gtest/gtest.h>

#include <QAction>
#include <QDialog>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>

#include <functional>
#include <set>

#include "app.h"
#include "platform/codepage/codepage.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// A window that can hold unsaved edits.
class EditWindow : public QWidget, public UnsavedEdits {
public:
    // Set straight by a test to make this window count as edited; windowsWithUnsavedEdits() then
    // lists it.
    bool dirty = false;
    bool hasUnsavedEdits() const override { return dirty; }
};

// One entry per run of a creator made by reg(), so the size of calls is the number of windows
// created, and args shows what the menu passed along.
struct OpenCall {
    QString name;
    WindowArgs args;
};

// Replaces the real windows with plain EditWindows, so a test can see which name a bar opened and
// with what arguments. Settings, rights and the window registry are shared by the whole process,
// so SetUp and TearDown both reset them.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        settings().clear();
        // normalize() has to follow clear(): setMark() writes into an existing position, so the
        // strings must already reach the highest one used, 307 in string 1.
        settings().normalize();  // a fresh settings file
        // Empty texts stand for "no rights row", which leaves a bar free even with login on.
        state()._xur.fill(QString());
        calls.clear();
        // These two are put in by hand next to the windows named by the menu table. The set keeps
        // a window shared by several bars, such as advmark, from being registered twice.
        std::set<QString> names{"pctmcart", "pscbalc2"};
        for (const MenuItem& m : menuItems())
            if (m.window) names.insert(QString::fromLatin1(m.window));
        for (const QString& n : names) reg(n);
    }
    void TearDown() override {
        // Windows go before their names, so that no window is left open for the next test or the
        // next row of Greying.
        for (QWidget* w : openWindows()) w->close();
        for (const QString& n : registeredWindows()) unregisterWindow(n);
        settings().clear();
        state()._xur.fill(QString());
    }
    void reg(const QString& name) {
        // The creator keeps a pointer to this fixture and a copy of the name. It must not outlive
        // the test, which is why TearDown unregisters every name.
        registerWindow(name, [this, name](const WindowArgs& a) -> QWidget* {
            calls.push_back({name, a});
            auto* w = new EditWindow;
            w->setObjectName(name);
            return w;
        });
    }
    // pos counts from 1, as the settings are numbered: position 40 is index 39. The whole string
    // is read, changed in one place and written back, so the other marks keep their values.
    static void setMark(QChar set, int pos, QChar c) {
        QString s = settings().text(set);
        s[pos - 1] = c;
        settings().setText(set, s);
    }
    // The search goes through all descendants, so bars of sub-menus are found too. It gives null
    // when no action has that object name.
    static QAction* action(QWidget& root, const QString& name) { return root.findChild<QAction*>(name); }
    std::vector<OpenCall> calls;
};

// Turns a menu into one comparable string in the order shown: two bars with a separator between
// them give "A,|,B".
QString layout(const QMenu* menu) {
    QStringList parts;
    for (const QAction* a : menu->actions()) parts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return parts.join(u',');
}

TEST_F(MenuTest, PadsAndBars) {
    MainWindow main;
    QStringList pads;
    for (const QAction* a : main.menuBar()->actions()) pads << a->text();
    EXPECT_EQ(pads, QStringList({"業務管理", "船務管理", "文件管理", "帳款管理", "基本資料", "各式報表", "選購精靈",
                                 "系統維護"}));

    struct Case {
        const char* menu;
        const char* expected;
    } cases[] = {
        {"pad1", "客戶報價管理系統,|,客戶訂單管理系統"},
        {"pad2", "裝船發票系統(Invoice),|,裝船包裝系統(Packing list)"},
        {"pad7", "精靈參數設定,|,來電精靈模組,|,郵件精靈模組,|,待辦精靈模組,|,進貨精靈模組,|,銷貨精靈模組"},
        {"pad7_2", "郵件精靈參數設定,|,客戶整批郵件發送"},
        {"pad7_4", "進貨精靈參數設定,|,庫別資料建立系統,廠商資料建立系統,|,進貨資料管理系統,|,進貨退出管理系統,|,"
                   "期間進貨明細報表,廠商進貨總計報表,期間貨品進貨明細,期間進退明細報表,|,貨品庫存明細報表,"
                   "貨品分倉明細報表,貨品進出狀況明細,|,應付對帳單明細表,|,應付沖帳管理系統,|,期間付款沖帳明細"},
        {"pad7_5", "銷貨精靈參數設定,|,庫別資料建立系統,|,銷貨資料管理系統,|,銷退資料管理系統,|,期間客戶銷貨明細,"
                   "期間客戶銷退明細,|,貨品庫存明細報表,貨品分倉庫存明細,貨品進出狀況明細,|,應收對帳單明細表,"
                   "應收帳款統計分析,|,應收沖帳管理系統,期間收款沖帳明細"},
        {"pad8", "系統資料索引,|,系統密碼設定,|,系統參數設定,|,公司抬頭設定,|,訂單出貨檢核,|,詞庫片語建立,|,"
                 "基本資料匯入,|,全省地址維護,|,資料備份處理,資料還原處理,|,系統操作說明,軟體版本說明,|,脫離系統作業"},
    };
    for (const auto& c : cases) {
        auto* menu = main.menuBar()->findChild<QMenu*>(c.menu);
        // Stops here when the menu is missing, since layout() reads through the pointer.
        ASSERT_NE(menu, nullptr) << c.menu;
        EXPECT_EQ(layout(menu), QString::fromUtf8(c.expected)) << c.menu;
    }
    // The sub-menus hang under pad 7.
    auto* pad7 = main.menuBar()->findChild<QMenu*>("pad7");
    auto* mail = main.menuBar()->findChild<QMenu*>("pad7_2");
    // A sub-menu appears in its parent as its menuAction(), so that is what pad 7 must contain.
    EXPECT_TRUE(pad7->actions().contains(mail->menuAction()));

    // Rebuilding leaves one menu, not two.
    main.buildMenu();
    EXPECT_EQ(main.menuBar()->actions().size(), 8);
    // Counts objects, not what is visible: an old menu that was only hidden, or was still waiting
    // for deleteLater(), would make this 2.
    EXPECT_EQ(main.menuBar()->findChildren<QMenu*>("pad8").size(), 1);
}

// The column and row pair is the key of the rights list, so a duplicate would let one rights row
// govern two functions.
TEST_F(MenuTest, EveryPairIsOneFunctionOfTheRightsList) {
    const auto functions = menuFunctions();
    EXPECT_EQ(functions.size(), 76);
    std::set<std::pair<int, int>> pairs;
    for (const MenuFunction& f : functions) {
        // insert() reports false in second when the pair is already there.
        EXPECT_TRUE(pairs.insert({f.column, f.row}).second) << f.column << "," << f.row;
        // The width is counted in Big5, where a Chinese character takes two bytes: fifteen of them
        // fill the field.
        EXPECT_LE(codepage::big5Width(f.name), 30) << f.name.toStdString();  // useritem.funname C(30)
        int c = 0, r = 0;
        // Writes the code and reads it back, so funno() and parseFunno() have to change together.
        // A failed parse ends the test before the zeros are compared.
        ASSERT_TRUE(parseFunno(funno(f.column, f.row), &c, &r));
        EXPECT_EQ(std::make_pair(c, r), std::make_pair(f.column, f.row));
        EXPECT_LE(funno(f.column, f.row).size(), 5);  // useritem.funno C(5)
    }
    for (const MenuItem& m : menuItems()) {
        // Column 0 means "no pair", as for the about box. A bar that opens a work window must have
        // one, or no rights row could grey it.
        if (m.action == MenuAction::Open || m.action == MenuAction::Language) {
            EXPECT_GT(m.column, 0) << QString::fromUtf16(m.caption).toStdString();
        }
    }
}

// The code is read by position: two characters of column, a separator, two of row. " 5- 1" shows
// that a blank may stand for a leading zero, and "07.42" that the separator need not be a dash.
// Column 61 and zero in either half are refused.
TEST(MenuFunno, Parse) {
    struct Case {
        const char* code;
        bool ok;
        int column, row;
    } cases[] = {
        {"05-01", true, 5, 1},   {"60-99", true, 60, 99}, {" 5- 1", true, 5, 1}, {"07.42", true, 7, 42},
        {"61-01", false, 0, 0},  {"00-01", false, 0, 0},  {"05-00", false, 0, 0}, {"ab-01", false, 0, 0},
        {"05-x1", false, 0, 0},  {"-5-01", false, 0, 0},  {"05-", false, 0, 0},   {"", false, 0, 0},
        {"  -  ", false, 0, 0},
    };
    for (const auto& c : cases) {
        int column = 0, row = 0;
        EXPECT_EQ(parseFunno(QString::fromLatin1(c.code), &column, &row), c.ok) << c.code;
        // The outputs are compared for accepted codes only; a refused code promises nothing about
        // them.
        if (c.ok) {
            EXPECT_EQ(std::make_pair(column, row), std::make_pair(c.column, c.row)) << c.code;
        }
    }
}

// Each row starts from fresh settings, changes one or a few things and asks menuItemEnabled()
// directly, with no menu built. The rows cover four grounds for greying: the window is not
// registered, it is open, the rights forbid it, or the wizard switch is off.
TEST_F(MenuTest, Greying) {
    // Rights count only while position 40 of string 1 is '1'; the row with '2' shows that another
    // mark leaves them unread.
    auto login = [] { setMark(u'1', 40, u'1'); };
    auto rights = [](int c, int r, const QString& text) { state().ur(c, r) = text; };
    // A failed ASSERT inside a lambda leaves the lambda, not the test: the failure is recorded and
    // the row still runs on to its check.
    auto open = [](const char* name) { ASSERT_NE(openWindow(name, 0, 0), nullptr); };
    // In the wizard rows a blank switch leaves the bar free while the fresh string greys it, so
    // the mark normalize() puts at 5/101 is neither blank nor '1'. Setting 5/116 does not help bar
    // 7,17: each group has its own switch.
    struct Case {
        const char* what;
        int column, row;
        std::function<void()> setup;
        bool enabled;
    } cases[] = {
        {"registered window, nothing open", 5, 1, [] {}, true},
        {"no window registered yet", 5, 1, [] { unregisterWindow("ctm"); }, false},
        {"its window is open", 5, 1, [&] { open("ctm"); }, false},
        {"its window was opened and closed again", 5, 1, [] { openWindow("ctm")->close(); }, true},
        {"another window is open", 5, 1, [&] { open("goods"); }, true},
        {"rights flag 1 is 0, login off", 5, 1, [&] { rights(5, 1, "0111111111"); }, true},
        {"rights flag 1 is 0, login setting 2", 5, 1, [&] { setMark(u'1', 40, u'2'); rights(5, 1, "0111111111"); },
         true},
        {"rights flag 1 is 0, login on", 5, 1, [&] { login(); rights(5, 1, "0111111111"); }, false},
        {"only flag 1 counts: 1 then 0s", 5, 1, [&] { login(); rights(5, 1, "1000000000"); }, true},
        {"no rights row, login on", 5, 1, [&] { login(); }, true},
        {"blank rights text, login on", 5, 1, [&] { login(); rights(5, 1, " "); }, true},
        {"another pair's rights", 5, 1, [&] { login(); rights(5, 2, "0000000000"); }, true},
        {"system settings bar greyed by rights", 8, 3, [&] { login(); rights(8, 3, "0"); }, false},
        {"wizard bar, fresh settings string 5", 7, 17, [] {}, false},
        {"wizard bar, its switch on", 7, 17, [] { setMark(u'5', 101, u'1'); }, true},
        {"wizard bar, its switch blank", 7, 17, [] { setMark(u'5', 101, u' '); }, true},
        {"wizard bar, another module on", 7, 17, [] { setMark(u'5', 116, u'1'); }, false},
        {"wizard bar, switch on but no rights", 7, 17, [&] { setMark(u'5', 101, u'1'); login(); rights(7, 17, "0"); },
         false},
        {"caller-id bar, 5/1 on", 7, 4, [] { setMark(u'5', 1, u'1'); }, true},
        {"mail bar, 5/51 on", 7, 8, [] { setMark(u'5', 51, u'1'); }, true},
        {"to-do bar, 5/53 on", 7, 11, [] { setMark(u'5', 53, u'1'); }, true},
        {"sales bar, 5/116 on", 7, 32, [] { setMark(u'5', 116, u'1'); }, true},
        {"wizard settings bar has no switch", 7, 1, [] {}, true},
        {"advmark open greys its pad 7 bar", 7, 1, [&] { open("advmark"); }, false},
        {"advmark open greys its sub-menu bars", 7, 30, [&] { setMark(u'5', 116, u'1'); open("advmark"); }, false},
        {"stock open greys the sales sub-menu's bar", 7, 31, [&] { setMark(u'5', 116, u'1'); open("stock"); }, false},
        {"customer list print tests its own window", 6, 8, [&] { open("pctmcart"); }, true},
        {"customer list print greyed while open", 6, 8, [&] { open("pctm"); }, false},
        {"statement bar tests its own window", 7, 39, [&] { setMark(u'5', 116, u'1'); open("pctmde"); }, true},
        {"statement bar greyed while open", 7, 39, [&] { setMark(u'5', 116, u'1'); open("pctmde2"); }, false},
        {"unshipped list has no open test", 6, 5, [&] { open("pscbalc"); open("pscbalc2"); }, true},
        {"unshipped list greyed by rights", 6, 5, [&] { login(); rights(6, 5, "0111111111"); }, false},
        {"unshipped list, English window not registered", 6, 5,
         [] { setMark(u'1', 307, u'1'); unregisterWindow("pscbalc2"); }, false},
        {"unshipped list, Chinese window not registered", 6, 5,
         [] { setMark(u'1', 307, u'1'); unregisterWindow("pscbalc"); }, true},
    };
    for (const auto& c : cases) {
        // gtest has already run SetUp once and will run TearDown once more after the loop, so both
        // must bear being repeated.
        SetUp();
        c.setup();
        // Looked up by pair, so a row whose pair has left the menu table fails here with its
        // description.
        const MenuItem* item = findMenuItem(c.column, c.row);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_EQ(menuItemEnabled(*item), c.enabled) << c.what;
        TearDown();
    }
}

TEST_F(MenuTest, SpecialBars) {
    // Collects pointers into the list behind menuItems(), not copies; they hold only as long as
    // that list stays in place.
    auto special = [](MenuAction a) {
        QVector<const MenuItem*> out;
        for (const MenuItem& m : menuItems())
            if (m.action == a) out << &m;
        return out;
    };
    // Login on and zeros in all rights texts: under these an ordinary bar such as 5,1 would be
    // grey, so a bar that stays free here does not look at its rights.
    setMark(u'1', 40, u'1');
    state()._xur.fill("0000000000");
    // Sub-menus and exit are never greyed; help and about only wait for their windows.
    for (const MenuItem* m : special(MenuAction::Submenu)) EXPECT_TRUE(menuItemEnabled(*m));
    // The size is asserted before element 0 is used.
    ASSERT_EQ(special(MenuAction::Exit).size(), 1);
    EXPECT_TRUE(menuItemEnabled(*special(MenuAction::Exit)[0]));
    for (auto a : {MenuAction::Help, MenuAction::About}) {
        ASSERT_EQ(special(a).size(), 1);
        const MenuItem& m = *special(a)[0];
        EXPECT_TRUE(menuItemEnabled(m));
        openWindow(menuItemWindow(m));
        EXPECT_TRUE(menuItemEnabled(m));  // no open test
        // The window opened above has not been closed, yet the bar greys: what counts for these
        // two is the registration.
        unregisterWindow(menuItemWindow(m));
        EXPECT_FALSE(menuItemEnabled(m));
    }
    // Columns 0 and 61 and row 201 are outside the table and give false. The pair 60,200 gives
    // true although its text is all zeros, so the result does not report the rights flag.
    EXPECT_FALSE(isgetright(0, 1));
    EXPECT_FALSE(isgetright(61, 1));
    EXPECT_FALSE(isgetright(1, 201));
    EXPECT_TRUE(isgetright(60, 200));
}

TEST_F(MenuTest, ChoosingBarsOpensTheirWindows) {
    MainWindow main;
    auto* pad5 = main.menuBar()->findChild<QMenu*>("pad5");
    ASSERT_NE(pad5, nullptr);
    // The bars are greyed or freed when their popup is about to show. Emitting the signal by hand
    // does this without opening a popup, which would need real input.
    emit pad5->aboutToShow();
    QAction* ctm = action(main, "mmenu_5_1");
    ASSERT_NE(ctm, nullptr);
    EXPECT_TRUE(ctm->isEnabled());
    ctm->trigger();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "ctm");
    EXPECT_EQ(calls[0].args.menuColumn, 5);
    EXPECT_EQ(calls[0].args.menuRow, 1);
    // An ordinary bar sends its pair and no request; the wizard bar further down is the one that
    // carries one.
    EXPECT_FALSE(calls[0].args.request.has_value());
    ASSERT_EQ(main.mdiArea()->subWindowList().size(), 1);
    // Despite its name, isnullobj() is true while the window is open. Only the part before the
    // first dot names the window, so this asks about "ctm".
    EXPECT_TRUE(isnullobj("ctm.form1.name"));

    // Shown again: greyed while open, free once closed.
    emit pad5->aboutToShow();
    EXPECT_FALSE(ctm->isEnabled());
    // A disabled action drops the trigger, so the count below stays at 1.
    ctm->trigger();
    EXPECT_EQ(calls.size(), 1u);
    // Closes the frame, as a user would, not the widget inside; the registry must notice that too.
    main.mdiArea()->subWindowList().first()->close();
    emit pad5->aboutToShow();
    EXPECT_TRUE(ctm->isEnabled());
    EXPECT_FALSE(isnullobj("ctm"));

    // A wizard sub-menu passes advmark its page.
    setMark(u'5', 53, u'1');
    // The to-do bars have their switch at 5/53. Without the mark set above, this popup would show
    // them grey and the trigger would do nothing.
    auto* todo = main.menuBar()->findChild<QMenu*>("pad7_3");
    emit todo->aboutToShow();
    action(main, "mmenu_7_10")->trigger();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].name, "advmark");
    EXPECT_EQ(calls[1].args.menuColumn, 7);
    EXPECT_EQ(calls[1].args.menuRow, 10);
    // The pair says which bar was chosen, the request which page to show: row 10 leads to page 3.
    EXPECT_EQ(calls[1].args.as<MenuPage>().page, 3);

    // The about box opens without a pair.
    action(main, "about")->trigger();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].name, "versview");
    EXPECT_EQ(calls[2].args.menuColumn, 0);
}

TEST_F(MenuTest, UnshippedListChoosesItsLanguage) {
    MainWindow main;
    // Only '0' picks the Chinese window; '1' and the meaningless 'x' both give pscbalc2.
    for (QChar setting : {u'0', u'1', u'x'}) {
        // No aboutToShow is sent between the change and the trigger, so the window has to be
        // picked at the moment of choosing, not when the menu is built or shown.
        setMark(u'1', 307, setting);
        calls.clear();
        action(main, "mmenu_6_5")->trigger();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].name, setting == u'0' ? "pscbalc" : "pscbalc2");
        EXPECT_EQ(calls[0].args.menuColumn, 6);
        EXPECT_EQ(calls[0].args.menuRow, 5);
    }
    // Chosen again while open: another one opens.
    calls.clear();
    // The mark is still 'x' and its pscbalc2 is still open from the loop, so this is a second
    // window of the same name.
    action(main, "mmenu_6_5")->trigger();
    EXPECT_EQ(calls.size(), 1u);
}

TEST_F(MenuTest, AGreyedBarOpensNothingEvenBeforeItsPopupIsShownAgain) {
    MainWindow main;
    auto* pad6 = main.menuBar()->findChild<QMenu*>("pad6");
    emit pad6->aboutToShow();
    QAction* stats = action(main, "mmenu_6_10");
    ASSERT_TRUE(stats->isEnabled());
    // Changed after the popup was shown: the action itself still says enabled, so the trigger gets
    // through and the handler has to test the bar again.
    setMark(u'1', 40, u'1');
    state().ur(6, 10) = "0111111111";
    stats->trigger();
    EXPECT_TRUE(calls.empty());
    emit pad6->aboutToShow();
    EXPECT_FALSE(stats->isEnabled());
}

TEST_F(MenuTest, ExitAsksBeforeDiscardingUnsavedEdits) {
    MainWindow main;
    main.show();
    QSignalSpy closed(&main, &MainWindow::closed);
    // The cast holds because reg() makes every window of this fixture an EditWindow.
    auto* w = static_cast<EditWindow*>(openWindow("ctm", 5, 1));
    auto* other = static_cast<EditWindow*>(openWindow("goods", 5, 2));
    ASSERT_NE(w, nullptr);
    w->dirty = true;
    // The second window is open but clean, so it must not be listed.
    EXPECT_EQ(windowsWithUnsavedEdits(), QList<QWidget*>({w}));

    {
        // No must stop the exit as a whole: no closed signal, the main window still visible and
        // the edited window still open.
        MsgboxAnswerer answers{IdNo};
        action(main, "exit")->trigger();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'Y');
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(isnullobj("ctm"));
    }
    {
        // Nothing unsaved: no question.
        w->dirty = false;
        other->dirty = false;
        // With an empty queue a question would be answered by its first button and still be
        // counted, so the zero below proves that none was asked.
        MsgboxAnswerer answers;
        EXPECT_TRUE(confirmDiscardEdits());
        EXPECT_EQ(answers.count(), 0);
    }
    {
        // This time the other window holds the edits, so the question cannot depend on which one
        // was opened first.
        other->dirty = true;
        MsgboxAnswerer answers{IdYes};
        action(main, "exit")->trigger();
        EXPECT_EQ(answers.count(), 1);
        // One in total: the refused exit above must have added nothing.
        EXPECT_EQ(closed.count(), 1);
        EXPECT_FALSE(main.isVisible());
    }
}

TEST_F(MenuTest, OpenWindowRegistry) {
    // A name without a window says so, in the user's language.
    MsgboxAnswerer answers;
    EXPECT_EQ(openWindow("nosuchwindow", 1, 1), nullptr);
    EXPECT_FALSE(isnullobj("nosuchwindow.form1.name"));
    // Position 97 of string 0 chooses the language: '!' is English, '0' Chinese.
    setMark(u'0', 97, u'!');
    // The message shows the name without its outer blanks but with its letters as given.
    EXPECT_EQ(openWindow(" Nosuchone ", 1, 1), nullptr);
    setMark(u'0', 97, u'0');
    EXPECT_EQ(openWindow("  "), nullptr);  // no name: nothing to say
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.messages()[0].kind, u'S');
    EXPECT_EQ(answers.texts(),
              (QStringList{"此功能尚未提供 (nosuchwindow)", "This function is not available yet (Nosuchone)"}));
    // Empties the record, so that the count at the end covers only what follows.
    answers.clear();

    QWidget* first = openWindow("PSCBALC", 6, 5);  // names ignore letter case
    ASSERT_NE(first, nullptr);
    QWidget* second = openWindow("pscbalc", 6, 5);
    // With two windows of one name, the later one is returned. Closing it brings the earlier one
    // back, so the registry has to keep them all and not just the last.
    EXPECT_EQ(openedWindow("pscbalc"), second);
    EXPECT_TRUE(isnullobj("pscbalc"));
    EXPECT_TRUE(isnullobj("Pscbalc.form1.name"));
    // Names are compared whole: an open pscbalc does not count as pscbalc2.
    EXPECT_FALSE(isnullobj("pscbalc2.form1.name"));
    second->close();
    EXPECT_EQ(openedWindow("pscbalc"), first);  // an earlier one still open
    first->close();
    EXPECT_EQ(openedWindow("pscbalc"), nullptr);
    EXPECT_TRUE(openWindows().isEmpty());

    // A creator that fails opens nothing, and says nothing.
    registerWindow("broken", [](const WindowArgs&) -> QWidget* { return nullptr; });
    // Null here comes from the creator, not from a missing name, so the "not available" message
    // must not appear.
    EXPECT_EQ(openWindow("broken"), nullptr);
    EXPECT_FALSE(isnullobj("broken"));
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(MenuTest, AWindowOpenedFromAModalWindowCanBeUsed) {
    MainWindow main(QStringLiteral("main"));
    main.resize(900, 700);
    main.show();
    for (const bool fromModal : {false, true}) {
        SCOPED_TRACE(fromModal ? "opened from a modal window" : "opened from the main window");
        std::unique_ptr<QDialog> modal;
        if (fromModal) {
            modal = std::make_unique<QDialog>(&main);
            // Application modality blocks input to the main window and all inside it, so a
            // sub-window opened there could not be clicked.
            modal->setWindowModality(Qt::ApplicationModal);
            modal->show();
        }
        QWidget* w = openWindow("pscbalc", 6, 5);
        ASSERT_NE(w, nullptr);
        w->resize(300, 200);
        // Only the pass without the modal window puts w into an MDI frame; in the other the cast
        // gives null and w keeps its own size.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->resize(320, 240);
        // window() is the top-level ancestor: the main window for a sub-window, but something else
        // when a modal window was up.
        EXPECT_EQ(w->window() == &main, !fromModal);
        auto* button = new QPushButton(QStringLiteral("確定"), w);
        button->setGeometry(10, 10, 80, 30);
        // A child added to a parent that is already visible stays hidden until shown.
        button->show();
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        clickThroughWindow(button);  // a blocked window drops it
        EXPECT_EQ(clicks, 1);
        w->close();
    }
}

}  // namespace
}  // namespace zq::test
