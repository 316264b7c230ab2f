#pragma once
// The 1,000-page grouped report of the timing figures (report_pdf,
// preview_first_page): its rows, variables and layout; a stopwatch; and
// the run of a document window's save figure.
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
// A save figure `name`: `runs` times a document of `lines` lines typed by
// `type(run)`, saved through the window by `save(run)`, which answers the
// milliseconds of the save button's press, and looked at by `check(run)`, against `hand(run)` writing the same rows by hand in one
// transaction. The best time of each is printed; the window may take three
// times the hand at most.
void saveFigure(const char* name, int lines, int runs, const std::function<void(int)>& type,
                const std::function<double(int)>& save, const std::function<void(int)>& check,
                const std::function<void(int)>& hand);

}  // namespace zq::test
