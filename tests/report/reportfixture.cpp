/*
 * Builds the paths of layouts and expected texts from this source file's own path, and parses
 * layouts given inline, so a test names just the layout or text it wants.
 */
#include "reportfixture.h"

#include <gtest/gtest.h>

namespace zq::test {

QString reportTestDir() { return testDirOf(__FILE__); }

report::Layout testLayout(const QString& name) {
    return report::Layout::load(reportTestDir() + QStringLiteral("/layouts/") + name + QStringLiteral(".json"));
}

report::Layout layoutFromJson(const char* json, const char* name) {
    return report::Layout::fromJson(QByteArray(json), QString::fromUtf8(name));
}

void expectGolden(const QString& name, const QString& text) {
    expectGolden(reportTestDir() + QStringLiteral("/expected"), name, text);
}

}  // namespace zq::test
