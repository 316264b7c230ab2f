#include "purchasing/register.h"

#include "purchasing/inpback.h"
#include "runtime/windows.h"

namespace zq::purchasing {

void registerWindows() {
    rt::registerWindow(QStringLiteral("inpback"),
                       [](const rt::WindowArgs& a) -> QWidget* { return new InpbackWindow(a); });
}

}  // namespace zq::purchasing
