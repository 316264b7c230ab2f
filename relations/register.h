#pragma once

namespace zq::relations {

// Registers every window of customer relations with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::relations
