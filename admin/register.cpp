#include "admin/register.h"

#include "runtime/windows.h"

namespace zq::admin {

void registerWindows() {
}

}  // namespace zq::admin
