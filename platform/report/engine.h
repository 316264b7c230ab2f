#pragma once
// Running a layout over its rows: the report is paginated in memory into a
// Document (so the total page count is known before anything is drawn);
// Renderer then draws any of its pages on any device.
//
// Expressions are JavaScript, one engine per run. They see the current row's
// fields by name, each relation's alias as an object of the related row's
// fields, the layout's variables, the caller's variables, `_pageno` (the
// page being filled) and `nTotpage`, and the helper functions of
// ReportFunctions.
#include <QChar>
#include <QString>
#include <QVariantMap>

#include <functional>

#include "platform/script/watchdog.h"
#include "platform/report/document.h"
#include "platform/report/layout.h"
#include "platform/report/rowsource.h"

namespace zq::report {

struct RunOptions {
    // The caller's report variables by name (titles, options, totals in
    // words, `nTotpage`, the company and picture variables). A field of the
    // report row with the same name hides one of these.
    QVariantMap variables;
    // true: nTotpage becomes the report's page total (a layout that prints
    // it is paginated twice, the second time with the total known);
    // false: the layout sees the caller's value. A missing or non-numeric
    // nTotpage is 0.
    bool countPages = true;
    QChar dateForm = u'2';  // datestr() without a form: the date-format setting
    QString pictureFolder;  // relative picture paths are read from here
    // Called every few rows while paginating (done and total rows over all
    // passes); returning false stops the run (ReportError, kind Cancelled).
    std::function<bool(int done, int total)> progress;
    int scriptTimeoutMs = 10000;  // an expression running longer is stopped
    qint64 scriptMemoryBound = script::kMemoryBoundBytes;  // so is one that makes the program grow more
    // Previews outside a print: a name the layout uses that neither the
    // rows, the variables nor the functions define reads as empty text.
    bool blankUnknownNames = false;
};

// Paginates `layout` over `data`. Throws ReportError: a script error names
// the layout, band and item; a missing relation source is a Data error.
Document paginate(const Layout& layout, const ReportData& data, const RunOptions& options = {});

}  // namespace zq::report
