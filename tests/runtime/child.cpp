// This binary runs through the test framework's own main, so a child started
// by startChild (childprocess.h) is dispatched here, when the tests would
// start: it runs its entry point and ends the process with its result.
#include <gtest/gtest.h>

#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "childprocess.h"

namespace zq::test {
namespace {

class ChildDispatch : public ::testing::Environment {
public:
    void SetUp() override {
        QFile f(QStringLiteral("/proc/self/cmdline"));
        if (!f.open(QIODevice::ReadOnly)) return;
        QList<QByteArray> parts = f.readAll().split('\0');
        if (!parts.isEmpty() && parts.back().isEmpty()) parts.removeLast();
        std::vector<char*> argv;
        for (QByteArray& p : parts) argv.push_back(p.data());
        argv.push_back(nullptr);
        const int rc = runChildIfAsked(int(parts.size()), argv.data());
        if (rc < 0) return;
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(rc);
    }
};

[[maybe_unused]] ::testing::Environment* const dispatch = ::testing::AddGlobalTestEnvironment(new ChildDispatch);

}  // namespace
}  // namespace zq::test
