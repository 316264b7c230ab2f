/*
 * Turns a draft into command-line arguments and starts the mail client with them. openCompose()
 * waits a short time: a quick exit is judged by its status, while a client still running counts as
 * success and is left to itself. The process object is deleted here, or by its own finished signal
 * if the client runs on.
 */
#include "platform/mail/mailclient.h"

#include <QCoreApplication>
#include <QProcess>

namespace zq::mail {

QStringList composeArguments(const Draft& draft) {
    QStringList args{QStringLiteral("--utf8")};
    for (const QString& to : draft.to)
        if (!to.trimmed().isEmpty()) args << QStringLiteral("--to") << to.trimmed();
    if (!draft.subject.isEmpty()) args << QStringLiteral("--subject") << draft.subject;
    if (!draft.body.isEmpty()) args << QStringLiteral("--body") << draft.body;
    for (const QString& file : draft.attachments)
        if (!file.isEmpty()) args << QStringLiteral("--attach") << file;
    return args;
}

LaunchResult openCompose(const QString& program, const Draft& draft, int waitMs) {
    LaunchResult r;
    if (program.trimmed().isEmpty()) {
        r.error = QStringLiteral("no mail client command is set");
        return r;
    }
    // On the heap and without a parent: a mail client still running when the
    // program ends must not be killed with it.
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::SeparateChannels);
    // With an empty standard input the client cannot sit waiting for typed input.
    p->setStandardInputFile(QProcess::nullDevice());
    // No shell is involved: the whole trimmed text is the program's name, so options cannot be
    // added to it.
    p->start(program.trimmed(), composeArguments(draft));
    if (!p->waitForStarted()) {
        r.error = QStringLiteral("the mail client could not be started (") + program.trimmed() +
                  QStringLiteral("): ") + p->errorString();
        delete p;
        return r;
    }
    // False can also mean that the process had already ended, so the state is checked, and an
    // ended one goes on to the exit tests below.
    if (!p->waitForFinished(waitMs)) {
        if (p->state() == QProcess::Running) {
            // Keep its output flowing so that it never blocks on a full pipe.
            QObject::connect(p, &QProcess::readyReadStandardOutput, p, [p] { p->readAllStandardOutput(); });
            QObject::connect(p, &QProcess::readyReadStandardError, p, [p] { p->readAllStandardError(); });
            // Ownership passes to the signal; the deletion needs a running event loop.
            QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
            // Output that came before the connections were made may not be signalled again, so it
            // is drained by hand.
            p->readAllStandardOutput();
            p->readAllStandardError();
            r.ok = true;
            return r;
        }
    }
    // Tested first because the exit code means nothing after a crash.
    if (p->exitStatus() != QProcess::NormalExit) {
        r.error = QStringLiteral("the mail client stopped abnormally (") + program.trimmed() + u')';
    } else if (p->exitCode() != 0) {
        QString message = QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
        if (message.isEmpty()) message = QString::fromLocal8Bit(p->readAllStandardOutput()).trimmed();
        // The client's message is joined on after arg(), so a "%1" in it stays as it is.
        r.error = QStringLiteral("the mail client failed (%1, exit %2)").arg(program.trimmed()).arg(p->exitCode()) +
                  (message.isEmpty() ? QString() : QStringLiteral(": ") + message);
    } else {
        r.ok = true;
    }
    delete p;
    return r;
}

}  // namespace zq::mail
