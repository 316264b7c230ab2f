// The entry point of every test folder without one of its own: its windows
// run under the offscreen platform. A child started by startChild
// (childprocess.h) runs its entry point instead and ends the process with
// its result.
#include <gtest/gtest.h>

#include <QApplication>

#include "childprocess.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (const int rc = zq::test::runChildIfAsked(argc, argv); rc >= 0) return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
