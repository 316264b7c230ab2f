// The framework's tests run their windows under the offscreen platform.
#include <gtest/gtest.h>

#include <QApplication>

#include "childprocess.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (int rc = zq::test::runChildIfAsked(argc, argv); rc >= 0) return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
