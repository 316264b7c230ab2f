#pragma once
// Two procedures for screen and export scripts: a report straight into a
// PDF file without any dialog, and a desktop shortcut to a program.
#include <QString>

#include "printing/printentry.h"

namespace zq::printing {

// Runs `layout` over the input's report cursor into the PDF file `outputFile`
// (a bare name goes into the export folder; a folder must lie inside the
// export or temporary folder), replacing an existing file, with no dialog.
// A printer name other than blank or "BZ" prints to that printer instead.
// The further options of the call have no effect. False with the reason
// when nothing was written.
bool bz_rpt2pdf(const QString& printer, const QString& layout, const QString& outputFile, ReportInput& input,
                QString* error = nullptr);

// The file bz_rpt2pdf writes for `outputFile`; empty, with the reason, for
// a place outside the export and temporary folders.
QString pdfOutputPath(const QString& outputFile, QString* error = nullptr);

// A launcher file "<name>.desktop" in the user's desktop folder starting
// `target` in `workingDirectory`, with the icon `icon`. Answers the file
// written; empty, with the reason, when it could not be written or the name
// holds a folder.
QString genlnk(const QString& name, const QString& target, const QString& icon, const QString& workingDirectory,
               QString* error = nullptr);
// The desktop folder genlnk writes into (tests may set another; empty:
// the user's desktop).
void setDesktopFolder(const QString& folder);

}  // namespace zq::printing
