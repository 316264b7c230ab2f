/*
 * Ties the system names `input` and `inpback` to functions that build a new window from the
 * caller's arguments each time they are called.
 */
#include "purchasing/register.h"

#include "purchasing/input.h"
#include "purchasing/inpback.h"
#include "runtime/windows.h"

namespace zq::purchasing {

void registerWindows() {
    rt::registerWindow(QStringLiteral("input"), [](const rt::WindowArgs& a) -> QWidget* { return new InputWindow(a); });
    rt::registerWindow(QStringLiteral("inpback"),
                       [](const rt::WindowArgs& a) -> QWidget* { return new InpbackWindow(a); });
}

}  // namespace zq::purchasing
