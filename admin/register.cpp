#include "admin/register.h"

#include "admin/autondx.h"
#include "admin/backup.h"
#include "admin/chkqty.h"
#include "admin/indatacg.h"
#include "framework/lookups.h"
#include "runtime/windows.h"

namespace zq::admin {

namespace {

// A window that checks its own right (column, row) before it opens.
template <class Make>
rt::WindowCreator withRight(int column, int row, Make make) {
    return [column, row, make](const rt::WindowArgs& a) -> QWidget* {
        if (ownRightRefused(column, row)) return nullptr;
        return make(a);
    };
}

}  // namespace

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
                           return fw::asModal(new BackupWindow(false, a));
                       }));
    rt::registerWindow(QStringLiteral("preduce"), withRight(8, 10, [](const rt::WindowArgs& a) -> QWidget* {
                           return fw::asModal(new BackupWindow(true, a));
                       }));
    // The seven-day backup is a procedure: it runs, and no window opens.
    rt::registerWindow(QStringLiteral("backup7"), [](const rt::WindowArgs&) -> QWidget* {
        backup7();
        return nullptr;
    });
}

}  // namespace zq::admin
