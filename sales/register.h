#pragma once

namespace zq::sales {

// Registers every window of quotations and customer orders with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::sales
