#pragma once
// The outstanding order lines of one customer (`pscbalc`, and its English
// twin `pscbalc2`) and the export line lists of invoices (`pdout` for all
// customers, `pdoutc` for one).
#include "reports/frame.h"

namespace zq::reports {

ReportDesc pscbalcDesc();
ReportDesc pscbalc2Desc();
ReportDesc pdoutDesc();
ReportDesc pdoutcDesc();

}  // namespace zq::reports
