#pragma once

namespace zq::admin {

// Registers every window of system administration with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::admin
