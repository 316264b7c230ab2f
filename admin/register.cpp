/*
 * Fills the window factory: each system name is tied to a function that builds the window from its
 * arguments when the name is opened. Nothing is constructed during registration itself. Many
 * entries pass through withRight with a pair of numbers, the others are registered directly. A
 * creator returns either the bare window or one wrapped by asModal, and that choice is made here
 * and not in the window classes.
 */
#include "admin/register.h"

#include "admin/about.h"
#include "admin/autondx.h"
#include "admin/backup.h"
#include "admin/chkqty.h"
#include "admin/help.h"
#include "admin/indatacg.h"
#include "admin/lists.h"
#include "admin/rights.h"
#include "admin/settingswindow.h"
#include "admin/usermark.h"
#include "admin/usermarkprint.h"
#include "framework/lookups.h"
#include "runtime/windows.h"

namespace zq::admin {

void registerWindows() {
    rt::registerWindow(QStringLiteral("autondx"), withRight(8, 1, [](const rt::WindowArgs& a) -> QWidget* {
                           return fw::asModal(new AutondxWindow(a));
                       }));
    rt::registerWindow(QStringLiteral("chkqty"), withRight(8, 5, [](const rt::WindowArgs& a) -> QWidget* {
                           return new ChkqtyWindow(a);
                       }));
    rt::registerWindow(QStringLiteral("indatacg"), withRight(8, 7, [](const rt::WindowArgs& a) -> QWidget* {
                           return new IndatacgWindow(a);
                       }));
    rt::registerWindow(QStringLiteral("pbackup"), withRight(8, 9, [](const rt::WindowArgs& a) -> QWidget* {
                           // One class serves two names: the flag is false for `pbackup` and true
                           // for `preduce`.
                           return fw::asModal(new BackupWindow(false, a));
                       }));
    rt::registerWindow(QStringLiteral("preduce"), withRight(8, 10, [](const rt::WindowArgs& a) -> QWidget* {
                           return fw::asModal(new BackupWindow(true, a));
                       }));
    // The seven-day backup is a procedure: it runs, and no window opens.
    rt::registerWindow(QStringLiteral("backup7"), [](const rt::WindowArgs&) -> QWidget* {
        // Returns no widget, so this entry works through its side effect alone.
        backup7();
        return nullptr;
    });
    // The company title is modal; the parameter windows stand in the window area.
    const auto settingsWindow = [](const char* name) {
        // The pointer is captured, not the text, so `name` must outlive the registration. The
        // string literals passed below do; a temporary buffer would not.
        return [name](const rt::WindowArgs& a) -> QWidget* {
            auto* w = new SettingsWindow(QString::fromLatin1(name), a);
            // Compares the characters, as equal literals need not share an address. The cast gives
            // both branches of the conditional a common type.
            return qstrcmp(name, "settitle") == 0 ? static_cast<QWidget*>(fw::asModal(w)) : w;
        };
    };
    rt::registerWindow(QStringLiteral("setmark"), withRight(8, 3, settingsWindow("setmark")));
    rt::registerWindow(QStringLiteral("settitle"), withRight(8, 4, settingsWindow("settitle")));
    rt::registerWindow(QStringLiteral("advmark"), withRight(7, 1, settingsWindow("advmark")));
    rt::registerWindow(QStringLiteral("usermark"), withRight(8, 2, [](const rt::WindowArgs& a) -> QWidget* {
                           return new UsermarkWindow(a);
                       }));
    // Both inputs() functions are static, so the prints are declared without building their
    // windows.
    printing::declarePrint(UsermarkPrint::inputs());
    printing::declarePrint(HelpPrint::inputs());
    rt::registerWindow(QStringLiteral("pusermark"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new UsermarkPrint(a)); });
    // Adds `seekuser`, `seekhelp` and `lookhelp`, the lists kept in a file of their own.
    registerLists();
    rt::registerWindow(QStringLiteral("helpzq"), [](const rt::WindowArgs& a) -> QWidget* { return new HelpWindow(a); });
    rt::registerWindow(QStringLiteral("phelpzq"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new HelpPrint(a)); });
    rt::registerWindow(QStringLiteral("versview"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new AboutBox(a)); });
}

}  // namespace zq::admin
