#pragma once

namespace zq::accounts {

// Registers every window of receivables and payables with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::accounts
