#include "sales/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "sales/getprice.h"
#include "sales/lists.h"
#include "sales/quot.h"

namespace zq::sales {

void registerWindows() {
    registerLists();
    rt::registerWindow(QStringLiteral("quot"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new QuotWindow(a)); });
    rt::registerWindow(QStringLiteral("getprice"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetPrice(a)); });
}

}  // namespace zq::sales
