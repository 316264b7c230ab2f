// zqerp_tr: runs in its program folder (the current folder).
#include <QDir>

#include <cstdio>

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
#include "runtime/windowtrace.h"
#include "app/windowset.h"

int main(int argc, char** argv) {
    zq::rt::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zqerp_tr"));
    // Hidden flags of the suite's window-manager run (tests/wm/run).
    const QStringList args = QCoreApplication::arguments();
    // This branch returns before any hook, printing setup or window is registered, so the listing
    // has to work without them.
    if (args.contains(QStringLiteral("--menu-items"))) {
        for (const QString& line : zq::rt::menuListing()) std::puts(qUtf8Printable(line));
        return 0;
    }
    if (args.contains(QStringLiteral("--trace-windows"))) zq::rt::traceWindows();

    // The calls from here to the default layouts set up what the program uses, so they all come
    // before run.
    zq::rt::installConsoleHook();
    zq::fw::installStartupHooks();
    zq::admin::installStartupHooks();
    zq::printing::install();
    zq::registerProgramWindows();
    zq::rt::setKeyboardLayoutHook(zq::rt::decl_activekb);
    // The shipped layouts the program folder lacks.
    zq::printing::installDefaultLayouts(QDir::current().filePath(QStringLiteral("rpt")));
    // run is given the absolute path of the current folder, the same folder under which the
    // layouts were installed in "rpt". Its return value is the exit code.
    return zq::rt::run(QDir::currentPath());
}
