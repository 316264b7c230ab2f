/*
 * Gives registerWindows an empty body, so calling it changes nothing.
 */
#include "touch/register.h"

#include "runtime/windows.h"

namespace zq::touch {

void registerWindows() {
}

}  // namespace zq::touch
