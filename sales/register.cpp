#include "sales/register.h"

#include "runtime/windows.h"

namespace zq::sales {

void registerWindows() {}

}  // namespace zq::sales
