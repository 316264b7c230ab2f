#pragma once

namespace zq::shipments {

// Registers every window of sales shipments and returns with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::shipments
