#pragma once
// The supplier pick list `seeksup`: the suppliers from the typed code on.
#include <QWidget>

#include "runtime/windows.h"

namespace zq::md {

// Makes the modal pick window over sup_sv; it answers a code or "NOSHOW".
QWidget* makeSeeksup(const rt::WindowArgs& args);

}  // namespace zq::md
