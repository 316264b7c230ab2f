#pragma once
// Shared pieces of the report tests: the test layouts, PDF text through
// poppler, and the expected texts (rewritten from the output when
// ZQ_REGEN_EXPECTED is set, so a layout change shows as a diff to review).
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/engine.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"

namespace zq::test {

QString reportTestDir();  // tests/report in the source tree
report::Layout testLayout(const QString& name);  // layouts/<name>.json
report::Layout layoutFromJson(const char* json, const char* name = "t");

// Runs a poppler tool; the standard output (fails the test when it cannot run).
QString popplerTool(const QString& tool, const QStringList& args);
// `pdftotext -layout` of a PDF: trailing blanks dropped, each page break
// shown as a line "---- page ----".
QString pdfText(const QString& pdf);
int pdfPages(const QString& pdf);

// Compares `text` with expected/<name>.txt, or writes that file.
void expectGolden(const QString& name, const QString& text);

}  // namespace zq::test
