#include "runtime/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

#include "runtime/menu.h"
#include "runtime/windows.h"

namespace zq::rt {

namespace {
QPointer<MainWindow> g_instance;
}

MainWindow::MainWindow(const QString& caption, QWidget* parent) : QMainWindow(parent), mdi_(new QMdiArea(this)) {
    setObjectName(QStringLiteral("mainwindow"));
    setWindowTitle(caption);
    // No close box: the program is left through the menu.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint);
    mdi_->setObjectName(QStringLiteral("mdiarea"));
    setCentralWidget(mdi_);
    menuBar()->setObjectName(QStringLiteral("menubar"));
    buildMenu();
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!g_instance)
        g_instance = this;
    guardWindowFrames();
}

MainWindow::~MainWindow() = default;

MainWindow* MainWindow::instance() { return g_instance; }

void MainWindow::buildMenu() { installMainMenu(menuBar(), this); }

// Every way out (exit bar, launcher, window manager) asks before discarding
// edits not yet saved; then the open windows close with it.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (leaving_) {
        event->accept();
        return;
    }
    if (!confirmDiscardEdits()) {
        event->ignore();
        return;
    }
    leaving_ = true;
    mdi_->closeAllSubWindows();
    event->accept();
    emit closed();
}

}  // namespace zq::rt
