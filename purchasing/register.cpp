#include "purchasing/register.h"

#include "runtime/windows.h"

namespace zq::purchasing {

void registerWindows() {
}

}  // namespace zq::purchasing
