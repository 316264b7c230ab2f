/*
 * Turns page numbers, range texts and the print panel's answer into the PageRange to print or
 * show.
 */
#include "printing/pagerange.h"

#include <utility>

#include "framework/prtseter.h"

namespace zq::printing {

report::PageRange printRange(int first, int last) {
    // The empty PageRange stands for the whole report, so an open range such as 5 to 0 prints
    // everything.
    if (first == 0 || last == 0) return {};
    if (last < first) std::swap(first, last);
    return {first, last};
}

report::PageRange previewerRange(int first, int last) {
    if (first <= 0) first = 1;
    // Needs the corrected first page: 0 and 0 give 1 to 1.
    if (last <= 0) last = first;
    if (last < first) std::swap(first, last);
    return {first, last};
}

report::PageRange previewerRange(const QString& text) {
    // The added "-" makes a lone "7" read as first page 7 and last page 0, which becomes 7 to 7.
    const fw::PageRange r = fw::pageRange(text.contains(u'-') ? text : text + u'-');
    return previewerRange(r.first, r.last);
}

bool askPrintRange(QWidget* parent, report::PageRange& range) {
    const fw::PageRange r = fw::pageRange(fw::getppage(parent));
    if (!r.print) return false;
    range = printRange(r.first, r.last);
    return true;
}

}  // namespace zq::printing
