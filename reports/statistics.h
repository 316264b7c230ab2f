#pragma once
// Order and export statistics per customer or goods item: totals per code and
// currency, or a chart of the codes ranked by their home-currency totals
// (`ptotoutc`, `ptotoutg`, `ptotscc`, `ptotscg`).
#include "reports/frame.h"

namespace zq::reports {

ReportDesc ptotoutcDesc();
ReportDesc ptotoutgDesc();
ReportDesc ptotsccDesc();
ReportDesc ptotscgDesc();

// The currency totals as one text: per currency, its code in 3 characters,
// the total right-aligned in 14 with `decimals` decimals, and " / ".
QString currencyTotalsText(const QVector<std::pair<QString, Decimal>>& totals, int decimals);

}  // namespace zq::reports
