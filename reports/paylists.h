#pragma once
// The settlement lists of a period (supplier payments `pdaysis`, customer
// receipts `pdayci`), the purchase totals per supplier `pinptot` and the
// supplier payable statement by account month `psupde`.
#include "reports/frame.h"

namespace zq::reports {

ReportDesc pdaysisDesc();
ReportDesc pdayciDesc();
ReportDesc pinptotDesc();
ReportDesc psupdeDesc();

}  // namespace zq::reports
