#pragma once
// The 1,000-page grouped report of the timing figures (report_pdf,
// preview_first_page): its rows, variables and layout, and a stopwatch.
#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/report/rowsource.h"

namespace zq::test {

// Sales lines of `customers` customers with `lines` lines each (700 × 50
// fill more than 1,000 pages of the grouped layout).
report::TableRows bigSalesRows(int customers = 700, int lines = 50);
// The report variables the grouped layout prints.
QVariantMap bigReportVariables();
// The grouped layout file of the report tests.
QString groupedLayoutFile();
// Milliseconds `work` takes.
double msOf(const std::function<void()>& work);

}  // namespace zq::test
