#pragma once

namespace zq::touch {

// Registers every window of the touch-screen controls with the window
// factory under its system name.
void registerWindows();

}  // namespace zq::touch
