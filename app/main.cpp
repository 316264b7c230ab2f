// zqerp_tr: runs in its program folder (the current folder).
#include <QDir>

#include "admin/autondx.h"
#include "framework/launcher.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "app/application.h"
#include "runtime/console.h"
#include "runtime/init.h"
#include "runtime/mail.h"
#include "runtime/mainwindow.h"
#include "runtime/startup.h"
#include "app/windowset.h"

int main(int argc, char** argv) {
    zq::rt::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zqerp_tr"));

    zq::rt::installConsoleHook();
    zq::fw::installStartupHooks();
    zq::admin::installStartupHooks();
    zq::printing::install();
    zq::registerProgramWindows();
    zq::rt::setKeyboardLayoutHook(zq::rt::decl_activekb);
    // The shipped layouts the program folder lacks.
    zq::printing::installDefaultLayouts(QDir::current().filePath(QStringLiteral("rpt")));
    int rc = 0;
    if (zq::rt::startup(QDir::currentPath())) {
        QObject::connect(zq::rt::mainWindow(), &zq::rt::MainWindow::closed, &app, &QCoreApplication::quit);
        rc = app.exec();
    }
    zq::rt::shutdown();
    return rc;
}
