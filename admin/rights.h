#pragma once
// Each administration window checks the user's right to its own function
// when it opens, so that an opening that bypasses the menu (a script, the
// launcher, another window) is refused as the greyed bar would be.
#include "runtime/windows.h"

namespace zq::admin {

// True when the logged-in user may use function (column, row): flag 1 of
// its rights text (every user while login, setting 1/40, is off). Otherwise
// shows "S 使用權限不足,不可使用此功能" and answers false.
bool rightToOpen(int column, int row);

// A window creator that makes its window only after rightToOpen of the pair
// it is opened with, or of (column, row) when opened without one.
rt::WindowCreator withRight(int column, int row, rt::WindowCreator make);

}  // namespace zq::admin
