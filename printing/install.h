#pragma once
// Plugs the printing subsystem into the program: the print panel's print
// entry, the previewer and the printer set-up, the layouts' amount-in-words
// and number-picture functions, and the chart drawer. Called once at start-up, before the first window opens.
#include <QVariant>

#include "runtime/chart.h"

namespace zq::printing {

void install();

// The chart a layout's chart expression describes: an object with `type`
// and either `data` (the chart data text of a chart work table) or
// `caption`, `categories` and `series` ([{name, values}]); a JSON text of
// such an object is read the same way.
rt::ChartDescription chartFromDescription(const QVariant& description);

}  // namespace zq::printing
