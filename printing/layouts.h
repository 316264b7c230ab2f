#pragma once
// The report layouts shipped inside the program (resources/rpt of the source
// tree, compiled in as Qt resources under :/zq/rpt).
#include <QString>
#include <QStringList>

namespace zq::printing {

// The file names of the shipped layouts, sorted.
QStringList defaultLayoutNames();

// Copies each shipped layout that the folder lacks (names compared in any
// letter case) into rptFolder, creating the folder when needed. A file that
// is there already, edited or not, is left alone. Returns the number of files
// copied; a folder that cannot be made or a file that cannot be written is
// reported through msgbox and the others are still copied.
int installDefaultLayouts(const QString& rptFolder);

// The same, from any folder of layouts (the *.json files in it).
int copyMissingLayouts(const QString& sourceFolder, const QString& rptFolder);

}  // namespace zq::printing
