#pragma once
// Shared pieces of the report tests: the test layouts and their expected
// texts (PDF text comes from tests/support/pdftext.h).
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "platform/report/engine.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "pdftext.h"

namespace zq::test {

QString reportTestDir();  // tests/report in the source tree
report::Layout testLayout(const QString& name);  // layouts/<name>.json
report::Layout layoutFromJson(const char* json, const char* name = "t");

// Compares `text` with expected/<name>.txt, or writes that file.
void expectGolden(const QString& name, const QString& text);

}  // namespace zq::test
