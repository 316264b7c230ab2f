#pragma once
// PDF text through poppler, members of zip packages (xlsx, odt) and
// golden-text comparison for the print tests.
// Expected texts are rewritten from the output when ZQ_REGEN_EXPECTED is set,
// so a layout change shows as a diff to review.
#include <QString>
#include <QStringList>

namespace zq::test {

// Runs a poppler tool; the standard output (fails the test when it cannot run).
QString popplerTool(const QString& tool, const QStringList& args);
// `pdftotext -layout` of a PDF: trailing blanks dropped, each page break
// shown as a line "---- page ----".
QString pdfText(const QString& pdf);
int pdfPages(const QString& pdf);
// One member of a zip package, read by Python's zipfile (fails the test when it cannot be).
QString zipEntry(const QString& zip, const QString& entry);

// Compares `text` with <expectedDir>/<name>.txt, or writes that file.
void expectGolden(const QString& expectedDir, const QString& name, const QString& text);

// The folder of a test source file: testDirOf(__FILE__).
QString testDirOf(const char* sourceFile);

}  // namespace zq::test
