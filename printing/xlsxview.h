#pragma once
// The grid lines of a saved workbook (.xlsx): each worksheet's view says
// whether the spreadsheet program shows them. The workbook is rewritten in
// place (a new package, renamed over the old one), its cells untouched.
#include <QString>

namespace zq::printing {

// Shows or hides the grid lines of every worksheet of `path`. False with the
// reason when the file is not a workbook that can be read and written.
bool setGridLines(const QString& path, bool shown, QString* error = nullptr);

}  // namespace zq::printing
