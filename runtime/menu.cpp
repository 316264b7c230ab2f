/*
 * Keeps one constant table of menu bars and derives from it the Qt menus, the list of rights
 * functions and the greyed state of each bar. installMainMenu stores a bar's table index in its
 * action. When the action fires, that index leads back to the bar, and runMenuItem tests
 * menuItemEnabled again before it opens a window. refreshMenu reads the same index to grey bars
 * just before a popup shows. The table is built on first use and not changed afterwards, so
 * indexes and pointers into it stay valid.
 */
#include "runtime/menu.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QWidget>

#include <set>
#include <utility>

#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::rt {

namespace {

using A = MenuAction;

// The help window on the help table helpzq.
constexpr const char* kHelpWindow = "helpzq";
constexpr const char* kAboutWindow = "versview";

// popup and group place the bar on screen, while column and row are only its rights key. The two
// can differ: the bars of popups 71 to 75 all have column 7.
MenuItem bar(int popup, int group, int column, int row, const char16_t* caption, const char* window) {
    return MenuItem{popup, group, column, row, caption, A::Open, window};
}

// A bar of a wizard sub-menu: greyed while its module switch is "0".
MenuItem wizard(int popup, int group, int column, int row, const char16_t* caption, const char* window,
                const setting::Setting& moduleSwitch, int page = 0) {
    // Only the setting's address is kept, so menuItemEnabled reads its current value each time,
    // and the setting must live as long as the table.
    MenuItem m = bar(popup, group, column, row, caption, window);
    m.moduleSwitch = &moduleSwitch;
    m.page = page;
    return m;
}

// Always a bar of pad 7. The pair 0, 0 keeps it out of findMenuItem and menuFunctions.
MenuItem submenu(int group, const char16_t* caption, int id) {
    MenuItem m{7, group, 0, 0, caption, A::Submenu, nullptr};
    m.submenu = id;
    return m;
}

// Table order is display order within a popup, and a line is drawn wherever the group changes, so
// bars of one group must stand together. The pairs select the user's rights: renumbering one would
// apply another function's rights to it. Column 7 therefore may have gaps, such as rows 2, 6 and
// 9.
QVector<MenuItem> buildItems() {
    QVector<MenuItem> t;
    // 業務管理
    t << bar(1, 1, 1, 1, u"客戶報價管理系統", "quot") << bar(1, 2, 1, 2, u"客戶訂單管理系統", "salc");
    // 船務管理
    t << bar(2, 1, 2, 1, u"裝船發票系統(Invoice)", "invoice")
      << bar(2, 2, 2, 2, u"裝船包裝系統(Packing list)", "packing");
    // 文件管理
    t << bar(3, 1, 3, 1, u"傳真電子郵件管理", "faxbook") << bar(3, 2, 3, 2, u"文件資料管理系統", "docnote");
    // 帳款管理
    t << bar(4, 1, 4, 1, u"客戶應收對帳單", "pctmde") << bar(4, 2, 4, 2, u"客戶應收對帳總表", "ptctmde");
    // 基本資料
    t << bar(5, 1, 5, 1, u"客戶資料管理系統", "ctm") << bar(5, 2, 5, 2, u"貨品資料管理系統", "goods")
      << bar(5, 3, 5, 3, u"幣別資料建立系統", "curtype") << bar(5, 4, 5, 4, u"產品類別建立系統", "kind")
      << bar(5, 5, 5, 5, u"客戶貨品管理系統", "ctmgood") << bar(5, 6, 5, 6, u"嘜頭資料管理系統", "smark")
      << bar(5, 7, 5, 7, u"客戶郵寄標籤列印", "plabelc") << bar(5, 8, 5, 8, u"業務資料建立系統", "sales");
    // 各式報表
    MenuItem unshipped = bar(6, 5, 6, 5, u"客戶未出貨明細", "pscbalc");
    // The one bar with two windows, chosen when it is used. With openTest off it stays available
    // while its window is open.
    unshipped.action = A::Language;
    unshipped.windowEnglish = "pscbalc2";
    unshipped.openTest = false;
    t << bar(6, 1, 6, 1, u"歷史報價查詢表", "pdquot") << bar(6, 2, 6, 2, u"期間訂單明細表", "pdsalc")
      << bar(6, 3, 6, 3, u"客戶訂單明細表", "pdsalcc") << bar(6, 4, 6, 4, u"客戶預訂出貨表", "pdscout")
      << unshipped << bar(6, 6, 6, 6, u"期間出口明細表", "pdout") << bar(6, 7, 6, 7, u"客戶出口明細表", "pdoutc")
      << bar(6, 8, 6, 8, u"客戶資料列印", "pctm") << bar(6, 9, 6, 9, u"貨品標籤列印", "plabelg")
      << bar(6, 10, 6, 10, u"客戶訂單統計圖表", "ptotscc") << bar(6, 11, 6, 11, u"貨品訂單統計圖表", "ptotscg")
      << bar(6, 12, 6, 12, u"客戶出口統計圖表", "ptotoutc") << bar(6, 13, 6, 13, u"貨品出口統計圖表", "ptotoutg");
    // 選購精靈
    t << bar(7, 1, 7, 1, u"精靈參數設定", "advmark") << submenu(2, u"來電精靈模組", 71)
      << submenu(3, u"郵件精靈模組", 72) << submenu(4, u"待辦精靈模組", 73) << submenu(5, u"進貨精靈模組", 74)
      << submenu(6, u"銷貨精靈模組", 75);
    // 來電精靈模組 (5/1)
    t << wizard(71, 1, 7, 3, u"來電精靈設定處理", "advmark", setting::wizards::callerId, 1)
      << wizard(71, 2, 7, 4, u"留言記錄管理系統", "svevent", setting::wizards::callerId)
      << wizard(71, 3, 7, 5, u"期間留言記錄明細", "pdaymsg", setting::wizards::callerId);
    // 郵件精靈模組 (5/51)
    t << wizard(72, 1, 7, 7, u"郵件精靈參數設定", "advmark", setting::wizards::mail, 2)
      << wizard(72, 2, 7, 8, u"客戶整批郵件發送", "mailctm", setting::wizards::mail);
    // 待辦精靈模組 (5/53)
    t << wizard(73, 1, 7, 10, u"待辦精靈參數設定", "advmark", setting::wizards::todo, 3)
      << wizard(73, 2, 7, 11, u"待辦事項建立系統", "wkmsg", setting::wizards::todo)
      << wizard(73, 3, 7, 12, u"期間待辦事項明細", "pdwkmsg", setting::wizards::todo);
    // 進貨精靈模組 (5/101)
    t << wizard(74, 1, 7, 14, u"進貨精靈參數設定", "advmark", setting::wizards::purchase, 4)
      << wizard(74, 2, 7, 15, u"庫別資料建立系統", "stock", setting::wizards::purchase)
      << wizard(74, 2, 7, 16, u"廠商資料建立系統", "sup", setting::wizards::purchase)
      << wizard(74, 3, 7, 17, u"進貨資料管理系統", "input", setting::wizards::purchase)
      << wizard(74, 4, 7, 18, u"進貨退出管理系統", "inpback", setting::wizards::purchase)
      << wizard(74, 5, 7, 19, u"期間進貨明細報表", "pdayia", setting::wizards::purchase)
      << wizard(74, 5, 7, 20, u"廠商進貨總計報表", "pinptot", setting::wizards::purchase)
      << wizard(74, 5, 7, 21, u"期間貨品進貨明細", "pdayig", setting::wizards::purchase)
      << wizard(74, 5, 7, 22, u"期間進退明細報表", "pdayib", setting::wizards::purchase)
      << wizard(74, 6, 7, 23, u"貨品庫存明細報表", "pgqty", setting::wizards::purchase)
      << wizard(74, 6, 7, 24, u"貨品分倉明細報表", "pdgqty", setting::wizards::purchase)
      << wizard(74, 6, 7, 25, u"貨品進出狀況明細", "pgio", setting::wizards::purchase)
      << wizard(74, 7, 7, 26, u"應付對帳單明細表", "psupde", setting::wizards::purchase)
      << wizard(74, 8, 7, 27, u"應付沖帳管理系統", "cashout", setting::wizards::purchase)
      << wizard(74, 9, 7, 28, u"期間付款沖帳明細", "pdaysis", setting::wizards::purchase);
    // 銷貨精靈模組 (5/116)
    t << wizard(75, 1, 7, 30, u"銷貨精靈參數設定", "advmark", setting::wizards::sales, 5)
      << wizard(75, 2, 7, 31, u"庫別資料建立系統", "stock", setting::wizards::sales)
      << wizard(75, 3, 7, 32, u"銷貨資料管理系統", "output", setting::wizards::sales)
      << wizard(75, 4, 7, 33, u"銷退資料管理系統", "outpback", setting::wizards::sales)
      << wizard(75, 5, 7, 34, u"期間客戶銷貨明細", "pdayoc", setting::wizards::sales)
      << wizard(75, 5, 7, 35, u"期間客戶銷退明細", "pdayob", setting::wizards::sales)
      << wizard(75, 6, 7, 36, u"貨品庫存明細報表", "pgqty", setting::wizards::sales)
      << wizard(75, 6, 7, 37, u"貨品分倉庫存明細", "pdgqty", setting::wizards::sales)
      << wizard(75, 6, 7, 38, u"貨品進出狀況明細", "pgio", setting::wizards::sales)
      << wizard(75, 7, 7, 39, u"應收對帳單明細表", "pctmde2", setting::wizards::sales)
      << wizard(75, 7, 7, 40, u"應收帳款統計分析", "ptctmde1", setting::wizards::sales)
      << wizard(75, 8, 7, 41, u"應收沖帳管理系統", "cashin", setting::wizards::sales)
      << wizard(75, 8, 7, 42, u"期間收款沖帳明細", "pdayci", setting::wizards::sales);
    // 系統維護
    t << bar(8, 1, 8, 1, u"系統資料索引", "autondx") << bar(8, 2, 8, 2, u"系統密碼設定", "usermark")
      << bar(8, 3, 8, 3, u"系統參數設定", "setmark") << bar(8, 4, 8, 4, u"公司抬頭設定", "settitle")
      << bar(8, 5, 8, 5, u"訂單出貨檢核", "chkqty") << bar(8, 6, 8, 6, u"詞庫片語建立", "phrase")
      << bar(8, 7, 8, 7, u"基本資料匯入", "indatacg") << bar(8, 8, 8, 8, u"全省地址維護", "addredit")
      << bar(8, 9, 8, 9, u"資料備份處理", "pbackup") << bar(8, 9, 8, 10, u"資料還原處理", "preduce")
      << MenuItem{8, 10, 0, 0, u"系統操作說明", A::Help, kHelpWindow}
      << MenuItem{8, 10, 0, 0, u"軟體版本說明", A::About, kAboutWindow}
      << MenuItem{8, 11, 0, 0, u"脫離系統作業", A::Exit, nullptr};
    return t;
}

// Object name of a bar's action: pair 5, 1 gives "mmenu_5_1". Help, about and exit all have the
// pair 0, 0 and would share one name, so they get fixed ones.
QString actionName(const MenuItem& m) {
    switch (m.action) {
    case A::Help: return QStringLiteral("help");
    case A::About: return QStringLiteral("about");
    case A::Exit: return QStringLiteral("exit");
    default: return QStringLiteral("mmenu_%1_%2").arg(m.column).arg(m.row);
    }
}

// Index into menuItems() of an action of the main menu, or -1.
constexpr const char* kItemProperty = "zqMenuItem";

}  // namespace

// The order here sets the order of the pads. A sub-menu's place comes from its Submenu bar in
// menuItems() instead.
const QVector<MenuPopup>& menuPopups() {
    static const QVector<MenuPopup> p{
        {1, 0, u"業務管理", "pad1"},     {2, 0, u"船務管理", "pad2"},     {3, 0, u"文件管理", "pad3"},
        {4, 0, u"帳款管理", "pad4"},     {5, 0, u"基本資料", "pad5"},     {6, 0, u"各式報表", "pad6"},
        {7, 0, u"選購精靈", "pad7"},     {71, 7, u"來電精靈模組", "pad7_1"}, {72, 7, u"郵件精靈模組", "pad7_2"},
        {73, 7, u"待辦精靈模組", "pad7_3"}, {74, 7, u"進貨精靈模組", "pad7_4"}, {75, 7, u"銷貨精靈模組", "pad7_5"},
        {8, 0, u"系統維護", "pad8"},
    };
    return p;
}

const QVector<MenuItem>& menuItems() {
    static const QVector<MenuItem> items = buildItems();
    return items;
}

// Zero is refused first because bars without a pair hold 0, 0; otherwise a sub-menu bar would be
// found for it.
const MenuItem* findMenuItem(int column, int row) {
    if (column <= 0 || row <= 0) return nullptr;
    for (const MenuItem& m : menuItems())
        if (m.column == column && m.row == row) return &m;
    return nullptr;
}

QVector<MenuFunction> menuFunctions() {
    QVector<MenuFunction> out;
    std::set<std::pair<int, int>> seen;
    // insert() reports false in `second` for a pair already seen, so the first bar's caption would
    // stand for a repeated pair.
    for (const MenuItem& m : menuItems())
        if (m.column > 0 && seen.insert({m.column, m.row}).second)
            out.push_back({m.column, m.row, QString::fromUtf16(m.caption)});
    return out;
}

QString funno(int column, int row) {
    return QStringLiteral("%1-%2").arg(column, 2, 10, QChar(u'0')).arg(row, 2, 10, QChar(u'0'));
}

// Reads characters 1-2 and 4-5 and skips the third without checking it. Blanks around a number are
// allowed, so " 5- 1" reads as 5, 1. The outputs are written only on success, and either may be
// null.
bool parseFunno(const QString& code, int* column, int* row) {
    auto number = [](QStringView part, int* out) {
        const QString text = part.toString().trimmed();
        if (text.isEmpty()) return false;
        // toInt() alone would also take a sign, as in "+5"; this lets only the digits 0 to 9
        // through.
        for (QChar c : text)
            if (c < u'0' || c > u'9') return false;
        *out = text.toInt();
        return true;
    };
    int c = 0, r = 0;
    // Four characters are enough because the row may have one digit: "05-1" gives row 1.
    if (code.size() < 4 || !number(QStringView(code).mid(0, 2), &c) || !number(QStringView(code).mid(3, 2), &r))
        return false;
    if (c < 1 || c > State::kUrColumns || r < 1 || r > State::kUrRows) return false;
    if (column) *column = c;
    if (row) *row = r;
    return true;
}

// Note the sense: true refuses the function. The range is tested before state().ur() is asked for
// the pair, and only the first character of the rights text counts.
bool isgetright(int column, int row) {
    if (!setting::system::logins.flag()) return false;
    if (column < 1 || column > State::kUrColumns || row < 1 || row > State::kUrRows) return false;
    const QString& rights = state().ur(column, row);
    return !rights.isEmpty() && rights.at(0) == u'0';
}

QString menuItemWindow(const MenuItem& item) {
    // Read at each call, so a changed setting works without rebuilding the menu. Any value but
    // "0", an empty one included, picks the English window.
    if (item.action == A::Language && item.windowEnglish && setting::trade::openListEnglish() != u"0")
        return QString::fromLatin1(item.windowEnglish);
    return item.window ? QString::fromLatin1(item.window) : QString();
}

bool menuItemEnabled(const MenuItem& item) {
    // These must return first: their window name is empty, and the registration test below is
    // meant for bars that open one.
    if (item.action == A::Exit || item.action == A::Submenu) return true;
    const QString window = menuItemWindow(item);
    if (!isWindowRegistered(window)) return false;
    if (item.action == A::Help || item.action == A::About) return true;
    // Asks for a name such as "quot.form1.name"; a true result greys the bar.
    if (item.openTest && isnullobj(window + QStringLiteral(".form1.name"))) return false;
    if (item.column > 0 && isgetright(item.column, item.row)) return false;
    // Only the exact text "0" greys the bar; an empty switch leaves it available.
    if (item.moduleSwitch && (*item.moduleSwitch)() == u"0") return false;
    return true;
}

void runMenuItem(const MenuItem& item, QWidget* mainWindow) {
    // The state shown in the menu dates from its last refresh, and a caller may come here without
    // the menu, so the test is repeated.
    if (!menuItemEnabled(item)) return;
    switch (item.action) {
    case A::Submenu: return;
    case A::Exit:
        if (mainWindow) mainWindow->close();  // the window asks about unsaved edits
        return;
    case A::Help:
    case A::About: openWindow(menuItemWindow(item)); return;
    case A::Open:
    case A::Language:
        // An empty std::any means no page was asked for. The bar of pair 7, 10 passes MenuPage{3},
        // the others of its popup pass nothing.
        openWindow(menuItemWindow(item), item.column, item.row,
                   item.page > 0 ? std::any(MenuPage{item.page}) : std::any());
        return;
    }
}

void refreshMenu(QMenu* menu) {
    if (!menu) return;
    const auto& items = menuItems();
    for (QAction* a : menu->actions()) {
        bool ok = false;
        // Separators lack the property, so ok is false for them and they are left alone.
        const int i = a->property(kItemProperty).toInt(&ok);
        if (ok && i >= 0 && i < items.size()) a->setEnabled(menuItemEnabled(items[i]));
    }
}

void installMainMenu(QMenuBar* bar, QWidget* mainWindow) {
    // The menus of an earlier build go with it.
    for (QMenu* old : bar->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly)) delete old;
    // clear() only takes actions off the bar and does not delete menus, which is why the loop
    // above does.
    bar->clear();

    const auto& items = menuItems();
    QHash<int, QMenu*> menus;
    auto fill = [&](QMenu* menu, int popup) {
        // -1 means no bar has been added yet, so no line precedes the first. In popup 74 the
        // groups run 1, 2, 2, 3: a line follows the first bar, none parts the second and third.
        int group = -1;
        for (int i = 0; i < items.size(); ++i) {
            const MenuItem& m = items[i];
            if (m.popup != popup) continue;
            if (group >= 0 && m.group != group) menu->addSeparator();
            group = m.group;
            QAction* a;
            if (m.action == A::Submenu) {
                // The sub-menu must already be in `menus`, so every id used by a Submenu bar has
                // to be listed in menuPopups().
                a = menus.value(m.submenu)->menuAction();
                menu->addAction(a);
            } else {
                a = menu->addAction(QString::fromUtf16(m.caption));
                a->setObjectName(actionName(m));
                // Captures the index by value, since the locals are gone when the action fires.
                // mainWindow is a plain pointer and must outlive the actions.
                QObject::connect(a, &QAction::triggered, a, [i, mainWindow] { runMenuItem(menuItems()[i], mainWindow); });
            }
            a->setProperty(kItemProperty, i);
        }
        // The menu is also the connection's context, so the connection ends when the menu is
        // deleted.
        QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] { refreshMenu(menu); });
        refreshMenu(menu);
    };

    // Sub-menus first, so that their pads can hold them.
    for (const MenuPopup& p : menuPopups()) {
        if (p.parent == 0) continue;
        // The bar is the parent, so the next build finds and deletes this menu, but it is not
        // added to the bar as a pad.
        auto* menu = new QMenu(QString::fromUtf16(p.caption), bar);
        menu->setObjectName(QString::fromLatin1(p.name));
        menus.insert(p.id, menu);
    }
    for (const MenuPopup& p : menuPopups()) {
        if (p.parent != 0) continue;
        QMenu* menu = bar->addMenu(QString::fromUtf16(p.caption));
        menu->setObjectName(QString::fromLatin1(p.name));
        menus.insert(p.id, menu);
    }
    // Filling waits until all menus exist, because pad 7 looks up its sub-menus by id.
    for (const MenuPopup& p : menuPopups()) fill(menus.value(p.id), p.id);
}

}  // namespace zq::rt
