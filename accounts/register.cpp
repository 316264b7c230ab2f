#include "accounts/register.h"

#include "runtime/windows.h"

namespace zq::accounts {

void registerWindows() {
}

}  // namespace zq::accounts
