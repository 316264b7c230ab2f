#include "sales/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "sales/getprice.h"
#include "sales/lists.h"
#include "sales/prints.h"
#include "sales/quot.h"

namespace zq::sales {

void registerWindows() {
    registerLists();
    rt::registerWindow(QStringLiteral("quot"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new QuotWindow(a)); });
    rt::registerWindow(QStringLiteral("pquot"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Pquot(a)); });
    rt::registerWindow(QStringLiteral("psalc"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Psalc(a)); });
    rt::registerWindow(QStringLiteral("getprice"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetPrice(a)); });
}

}  // namespace zq::sales
