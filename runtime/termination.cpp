/*
 * Carries SIGTERM from the signal handler into the event loop, where requestTermination can use
 * Qt, which a signal handler must not do.
 */
#include "runtime/termination.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace zq::rt {

namespace {

// Read end, then write end; -1 means not installed, which the installer tests.
int g_pipe[2] = {-1, -1};
bool g_requested = false;

void onSignal(int) {
    // The interrupted code may be about to read errno, which write() can change.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const auto n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

}  // namespace

void installTerminationHandler() {
    if (g_pipe[0] >= 0 || !QCoreApplication::instance()) return;
    // Non-blocking at both ends: a full pipe cannot stall the handler, and the draining loop stops
    // once the pipe is empty.
    if (::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        g_pipe[0] = g_pipe[1] = -1;
        return;
    }
    auto* notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buffer[16];
        while (::read(g_pipe[0], buffer, sizeof buffer) > 0) {
        }
        requestTermination();
    });
    struct sigaction action {};
    // Set up last, so the pipe and its reader exist before a signal can arrive.
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

void requestTermination() {
    g_requested = true;
    // Leaves the main loop and every loop nested in it; outside the main
    // loop (start-up) the modal dialogs are rejected, which ends their loops.
    QCoreApplication::exit(0);
    if (qobject_cast<QApplication*>(QCoreApplication::instance()))
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible() && d->isModal()) d->reject();
}

bool terminationRequested() { return g_requested; }

}  // namespace zq::rt
