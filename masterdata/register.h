#pragma once

namespace zq::md {

// Registers every master-data window with the window factory under its system name.
void registerWindows();

}  // namespace zq::md
