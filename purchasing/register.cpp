#include "purchasing/register.h"

#include "purchasing/input.h"
#include "runtime/windows.h"

namespace zq::purchasing {

void registerWindows() {
    rt::registerWindow(QStringLiteral("input"), [](const rt::WindowArgs& a) -> QWidget* { return new InputWindow(a); });
}

}  // namespace zq::purchasing
