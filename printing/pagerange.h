#pragma once
// Page ranges as the print paths read them. The question itself is the
// framework's page-range dialog (fw::getppage), answered "ALL", a range
// text or "NOPRT".
#include <QString>

#include "platform/report/renderer.h"

namespace zq::printing {

// The print entry's range: 0 in either end is the whole report; a reversed
// range is swapped.
report::PageRange printRange(int first, int last);

// The previewer's range: a first page of 0 (or less) is 1, a last page of
// 0 (or less) is the first, a reversed range is swapped.
report::PageRange previewerRange(int first, int last);

// A range text such as "5-12", "  3-   " or "7" read by the previewer's
// rule (the numbers before and after the first "-"; a side without digits
// is 0).
report::PageRange previewerRange(const QString& text);

// The page-range question of the print panel, turned into what is printed:
// false for "NOPRT"; otherwise the range to print (the whole report for
// "ALL", for a range with an open end, and for a blank answer).
bool askPrintRange(QWidget* parent, report::PageRange& range);

}  // namespace zq::printing
