#pragma once
// The QApplication of a test binary, made on first use (offscreen unless a
// platform is set) and kept for the whole run.
#include <QApplication>

namespace zq::test {

inline QApplication* app() {
    static QApplication* instance = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return instance;
}

}  // namespace zq::test
