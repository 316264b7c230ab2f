#pragma once
// PDF text through poppler, members of zip packages (xlsx, odt) and
// golden-text comparison for the print tests.
// Expected texts are rewritten from the output when ZQ_REGEN_EXPECTED is set,
// so a layout change shows as a diff to review.
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace zq::test {

// Runs a poppler tool; the standard output (fails the test when it cannot run).
QString popplerTool(const QString& tool, const QStringList& args);
// `pdftotext -layout` of a PDF: trailing blanks dropped, each page break
// shown as a line "---- page ----".
QString pdfText(const QString& pdf);
int pdfPages(const QString& pdf);
// One member of a zip package, read by Python's zipfile (fails the test when it cannot be).
QString zipEntry(const QString& zip, const QString& entry);

// The words of a PDF as `pdftotext -bbox` places them: page (0-based),
// text and box in millimetres from the page's top-left corner.
struct PdfWord {
    int page = 0;
    QString text;
    QRectF box;
};
QVector<PdfWord> pdfWords(const QString& pdf);

// Compares `text` with <expectedDir>/<name>.txt, or writes that file.
void expectGolden(const QString& expectedDir, const QString& name, const QString& text);

// The folder of a test source file: testDirOf(__FILE__).
QString testDirOf(const char* sourceFile);

}  // namespace zq::test
