#pragma once
// The main menu (mmenu), built from one table of bars that the menu, the
// launcher and the rights window share. A bar opens its window with its menu
// pair (menu column, menu row), the key of the user's rights on it.
#include <QString>
#include <QVector>

#include "runtime/settingnames.h"

class QMenu;
class QMenuBar;
class QWidget;

namespace zq::rt {

enum class MenuAction {
    Open,      // opens `window` with the pair (and `page` when it is not 0)
    Language,  // opens `window`, or `windowEnglish` when setting 1/307 is not "0"
    Submenu,   // shows the sub-menu `submenu`
    Help,      // opens the help window, no pair
    About,     // opens the about box, no pair
    Exit,      // ends the program
};

// A pad of the menu bar (1 to 8) or a sub-menu of pad 7 (71 to 75).
struct MenuPopup {
    int id;
    int parent;  // 0 for a pad
    const char16_t* caption;
    const char* name;  // objectName of its QMenu
};

struct MenuItem {
    int popup;   // the MenuPopup it sits in
    int group;   // a separator line stands between bars of different groups
    int column;  // menu pair; 0, 0 for a bar without one
    int row;
    const char16_t* caption;
    MenuAction action;
    const char* window;          // the window it opens (nullptr for Submenu and Exit)
    int page = 0;                // advmark's first page
    const setting::Setting* moduleSwitch = nullptr;  // greys it while "0"
    bool openTest = true;        // greyed while its window is open
    const char* windowEnglish = nullptr;  // Language: the English window
    int submenu = 0;             // Submenu: the MenuPopup it shows
};

// The pads and sub-menus, in display order.
const QVector<MenuPopup>& menuPopups();
// Every bar, popup by popup, top to bottom.
const QVector<MenuItem>& menuItems();
// The bar of a menu pair, or nullptr.
const MenuItem* findMenuItem(int column, int row);

// One function of the rights list: a menu pair and its bar's caption.
struct MenuFunction {
    int column;
    int row;
    QString name;
};
// Every menu pair of the table, once, in table order.
QVector<MenuFunction> menuFunctions();

// The function code of a pair: column in characters 1-2, row in 4-5 ("05-01").
QString funno(int column, int row);
// Reads a function code; false when it names no pair of the rights array
// (not digits, or outside columns 1-60 and rows 1-200).
bool parseFunno(const QString& code, int* column, int* row);

// True when the user may not use the function: login (1/40 "1") is on and
// the rights text of the pair begins with "0". An empty element, and a pair
// outside the rights array, allow.
bool isgetright(int column, int row);

// The window a bar opens now (Language bars choose by setting 1/307); empty
// for Submenu and Exit bars.
QString menuItemWindow(const MenuItem& item);

// Whether a bar can be chosen now: its window is registered, not open (bars
// with the open test), the user's rights allow it, and its module switch is
// on. Sub-menu and exit bars are always available.
bool menuItemEnabled(const MenuItem& item);

// Carries out a bar; `mainWindow` is closed by the exit bar once the user has
// agreed to discard unsaved edits. Does nothing for a bar that is greyed.
void runMenuItem(const MenuItem& item, QWidget* mainWindow);

// Empties the menu bar and builds the main menu into it. Each popup works out
// which of its bars are greyed every time it is shown.
void installMainMenu(QMenuBar* bar, QWidget* mainWindow);

// Greys or frees the bars of one popup of the main menu.
void refreshMenu(QMenu* menu);

}  // namespace zq::rt
