#include "relations/register.h"

#include "runtime/windows.h"

namespace zq::relations {

void registerWindows() {
}

}  // namespace zq::relations
