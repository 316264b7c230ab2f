#pragma once

namespace zq::reports {

// Registers every window of period and statistical reports with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::reports
