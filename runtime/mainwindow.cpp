#include "runtime/mainwindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>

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
}

MainWindow::~MainWindow() = default;

MainWindow* MainWindow::instance() { return g_instance; }

void MainWindow::buildMenu() {
    QMenuBar* bar = menuBar();
    bar->clear();

    QMenu* system = bar->addMenu(QStringLiteral("系統"));
    system->setObjectName(QStringLiteral("system"));
    QAction* exit = system->addAction(QStringLiteral("結束"));
    exit->setObjectName(QStringLiteral("exit"));
    connect(exit, &QAction::triggered, this, &QWidget::close);
}

// Leaving asks nothing: the open windows are closed with it.
void MainWindow::closeEvent(QCloseEvent* event) {
    mdi_->closeAllSubWindows();
    event->accept();
    emit closed();
}

}  // namespace zq::rt
