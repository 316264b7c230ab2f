#include "sales/register.h"

#include "runtime/windows.h"
#include "sales/lists.h"

namespace zq::sales {

void registerWindows() { registerLists(); }

}  // namespace zq::sales
