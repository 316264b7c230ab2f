#include "shipments/register.h"

#include "runtime/windows.h"

namespace zq::shipments {

void registerWindows() {
}

}  // namespace zq::shipments
