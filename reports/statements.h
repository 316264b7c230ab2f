#pragma once
// The customer statement by account month `pctmde2` (one statement per
// customer, F4 stops between them) and the receivable statistics by account
// month `ptctmde1` (one row per slip or return).
#include "reports/frame.h"

namespace zq::reports {

ReportDesc pctmde2Desc();
ReportDesc ptctmde1Desc();

// The pre-tax amount of a tax-included total at `rate` per cent: the whole
// number nearest to total ÷ (1 + rate/100), halves up.
Decimal taxIncludedAmount(const Decimal& total, const Decimal& rate);

}  // namespace zq::reports
