/*
 * Ties the sales module to the window factory: one call registers the two slip windows directly
 * and leaves the other windows to the registration function of each group.
 */
#include "shipments/register.h"

#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "shipments/calc.h"
#include "shipments/copyin.h"
#include "shipments/custfind.h"
#include "shipments/outpback.h"
#include "shipments/output.h"
#include "shipments/pickers.h"
#include "shipments/prints.h"
#include "shipments/quickadd.h"
#include "shipments/remarks.h"
#include "shipments/sliplists.h"
#include "shipments/taxdlg.h"

namespace zq::shipments {

void registerWindows() {
    // Handed a customer code, the slip is modal: a dialog of its own over the main window.
    rt::registerWindow(QStringLiteral("output"),
                       [](const rt::WindowArgs& a) { return fw::asModalWhenAsked(new OutputWindow(a)); });
    // Built without the modal wrapper the sales slip gets. The stated return type converts the new
    // window to the QWidget pointer that a creator hands back.
    rt::registerWindow(QStringLiteral("outpback"),
                       [](const rt::WindowArgs& a) -> QWidget* { return new OutpbackWindow(a); });
    registerSlipLists();
    registerFinders();
    registerCalculators();
    registerTaxRateDialogs();
    registerRemarkPopups();
    registerQuickAdd();
    registerPickers();
    registerPrints();
    registerCopyIn();
}

}  // namespace zq::shipments
