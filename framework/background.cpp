/*
 * Runs a piece of work on its own thread while a local event loop keeps the windows alive behind a
 * modal busy box.
 */
#include "framework/background.h"

#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>

#include <memory>

#include "platform/text/text.h"

namespace zq::fw {

bool runInBackground(QWidget* parent, const QString& text, const std::function<void(const std::atomic<bool>& stop)>& work) {
    std::atomic<bool> stop{false};
    QProgressDialog box(txt(text), txt(u"取消"), 0, 0, parent);
    box.setObjectName(QStringLiteral("busybox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setMinimumDuration(0);
    box.setAutoClose(false);
    box.setAutoReset(false);
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&stop] { stop = true; });

    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&work, &stop] { work(stop); }));
    // Queued, so a quit from work that ends before exec() starts waits in the event queue and
    // still ends the loop.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    box.show();
    thread->start();
    loop.exec();
    thread->wait();
    box.hide();
    return !stop;
}

}  // namespace zq::fw
