#pragma once

namespace zq::purchasing {

// Registers every window of purchase receipts and returns with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::purchasing
