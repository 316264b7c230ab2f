#pragma once
// The period lists of quotation and order lines: the quoted-price history
// `pdquot`, the order lines of a period `pdsalc`, of one customer `pdsalcc`
// and those due for delivery `pdscout`.
#include "reports/frame.h"

namespace zq::reports {

ReportDesc pdquotDesc();
ReportDesc pdsalcDesc();
ReportDesc pdsalccDesc();
ReportDesc pdscoutDesc();

}  // namespace zq::reports
