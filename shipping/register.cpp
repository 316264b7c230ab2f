#include "shipping/register.h"

#include "runtime/windows.h"

namespace zq::shipping {

void registerWindows() {
}

}  // namespace zq::shipping
