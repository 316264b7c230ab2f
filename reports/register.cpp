#include "reports/register.h"

#include "runtime/windows.h"

namespace zq::reports {

void registerWindows() {
}

}  // namespace zq::reports
