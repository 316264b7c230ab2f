// zqerp_tr: runs in its program folder (the current folder).
#include <QApplication>
#include <QDir>

#include "runtime/dataenv.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"

// A failed open ends the program with code 1 before any main window exists, so that message box
// has no main window to sit over.
int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zqerp_tr"));
    const QString folder = QDir::currentPath();

    QString error;
    if (!zq::rt::openDatabase(folder, &error)) {
        zq::msgbox(QStringLiteral("W無法開啟資料庫: ") + error);
        return 1;
    }

    zq::rt::MainWindow window(zq::rt::mainCaption());
    // closed() comes only once leaving is agreed; quit() then ends exec(), and the database is
    // closed after it.
    QObject::connect(&window, &zq::rt::MainWindow::closed, &app, &QCoreApplication::quit);
    window.show();
    int rc = app.exec();
    zq::rt::closeDatabase();
    return rc;
}
