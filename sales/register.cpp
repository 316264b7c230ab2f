/*
 * Ties the system names of the sales windows to functions that build them, so that other code
 * opens a window by its name alone. A name here must equal the text used by the opener, such as
 * "getprice" in a callWindow() call or "pquot" as a description's print window.
 */
#include "sales/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "sales/getprice.h"
#include "sales/lists.h"
#include "sales/prints.h"
#include "sales/qtyform.h"
#include "sales/quot.h"
#include "sales/salc.h"

namespace zq::sales {

void registerWindows() {
    registerLists();
    rt::registerWindow(QStringLiteral("quot"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new QuotWindow(a)); });
    rt::registerWindow(QStringLiteral("pquot"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Pquot(a)); });
    rt::registerWindow(QStringLiteral("psalc"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Psalc(a)); });
    printing::declarePrint(Pquot::inputs());
    printing::declarePrint(Psalc::inputs());
    rt::registerWindow(QStringLiteral("getprice"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetPrice(a)); });
    rt::registerWindow(QStringLiteral("salc"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new SalcWindow(a)); });
    rt::registerWindow(QStringLiteral("qqtyform"), lineDetailCreator({.lines = QStringLiteral("qitem_v")}));
    // Shares its class with the quotation dialog; the quantities flag gives the groups amounts,
    // whose sum the order window uses for a line with no quantity.
    rt::registerWindow(QStringLiteral("sqtyform"),
                       lineDetailCreator({.lines = QStringLiteral("sitem_v"), .quantities = true}));
    rt::registerWindow(QStringLiteral("reindqi"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Reindqi(a)); });
}

}  // namespace zq::sales
