/*
 * Runs the test cases, unless the arguments ask for a registered child, whose exit code it
 * returns.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "childprocess.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (int rc = zq::test::runChildIfAsked(argc, argv); rc >= 0) return rc;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
