#include "shipments/register.h"

#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "shipments/output.h"

namespace zq::shipments {

void registerWindows() {
    rt::registerWindow(QStringLiteral("output"),
                       [](const rt::WindowArgs& a) -> QWidget* { return new OutputWindow(a); });
}

}  // namespace zq::shipments
