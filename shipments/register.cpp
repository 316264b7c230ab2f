#include "shipments/register.h"

#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "shipments/calc.h"
#include "shipments/copyin.h"
#include "shipments/custfind.h"
#include "shipments/output.h"
#include "shipments/pickers.h"
#include "shipments/quickadd.h"
#include "shipments/remarks.h"
#include "shipments/sliplists.h"
#include "shipments/taxdlg.h"

namespace zq::shipments {

void registerWindows() {
    rt::registerWindow(QStringLiteral("output"),
                       [](const rt::WindowArgs& a) -> QWidget* { return new OutputWindow(a); });
    registerSlipLists();
    registerFinders();
    registerCalculators();
    registerTaxRateDialogs();
    registerRemarkPopups();
    registerQuickAdd();
    registerPickers();
    registerCopyIn();
}

}  // namespace zq::shipments
