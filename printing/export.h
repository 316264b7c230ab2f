#pragma once
// The export path of the print entry: the print window's export script
// ex_<window>.js in the program folder's prg, run in the script host with
// the report rows and variables; without one, the raw rows as a CSV file in
// the spreadsheet program, or a new export script made from stdrptexport.
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/db/cursor.h"
#include "platform/report/rowsource.h"

namespace zq::printing {

struct ReportInput;

void exportReport(const QString& exportScript, db::Cursor* cursor, ReportInput& input);

// The export script file of a name ("ex_pctm" → prg/ex_pctm.js, any letter
// case); empty when it does not exist or the name holds a folder part.
QString exportScriptPath(const QString& exportScript);

// The rows of a cursor as CSV: a first line of field names, then one line
// per row (texts without trailing blanks, quoted when they hold a comma, a
// quote or a line break; numbers plain; dates YYYY-MM-DD; logicals T/F).
QString csvText(db::Cursor& cursor);
QString csvText(const report::RowSource& rows);
// Writes csvText as UTF-8 (with a byte-order mark, which spreadsheet
// programs take as the encoding). False with the reason.
bool writeCsv(db::Cursor& cursor, const QString& path, QString* error = nullptr);

// Opens a file in the desktop's program for it. Grid lines 1 shows and 2
// hides those of a workbook (.xlsx) first; any other value, and a CSV file,
// leave them as the spreadsheet program has them. A failure is shown, with
// where the file is, and answers false.
bool excelopen(const QString& file, int gridLines = 1);
// Opens a document in the desktop's program for it (a word processor for
// its files); a failure is shown as by excelopen.
bool wordopen(const QString& file);

// How files are opened (the desktop by default, which first asks whether
// the desktop has a program for the file's type; tests replace it).
using FileOpener = std::function<bool(const QString& path, QString* error)>;
FileOpener& fileOpener();

// The text of the default export script, written to prg/stdrptexport.js
// when that file is missing.
QString standardExportScript();

}  // namespace zq::printing
