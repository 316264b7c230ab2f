#pragma once
// The payment write-off window: a payment made to a supplier written off
// against the supplier's purchase receipts and returns, the twin of cashin.
#include "runtime/windows.h"

class QWidget;

namespace zq::accounts {

QWidget* openCashout(const rt::WindowArgs& args);

}  // namespace zq::accounts
