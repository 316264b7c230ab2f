#pragma once

namespace zq::shipping {

// Registers every window of shipping documents and correspondence with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::shipping
