/*
 * Runs a configured command to send one fax. Sending checks that the program can be found and that
 * the number is acceptable, then fills in the placeholders, starts the process and waits for it.
 * The exit status and the printed text become the result; each early return leaves ok false with a
 * reason. The object holds just the split argument list, so jobs share no state.
 */
#include "platform/services/fax.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include "platform/dial/calltables.h"

namespace zq::services {

QChar faxNumberFault(const QString& number) {
    // The dash is tested before the telephone check, so "-5" is reported as "-" whatever
    // dial::undialable would say.
    const QString n = number.trimmed();
    if (n.startsWith(u'-')) return u'-';
    return dial::undialable(n);
}

FaxCommand::FaxCommand(const QString& commandLine) : arguments_(QProcess::splitCommand(commandLine)) {}

bool FaxCommand::available(QString* error) const {
    QString reason;
    if (!isSet()) {
        reason = QStringLiteral("no fax command is set");
    } else {
        // A name with a slash is tested as a path; a bare name is searched for in PATH.
        const QString program = arguments_.first();
        const QString found =
            program.contains(u'/') ? (QFileInfo(program).isExecutable() ? program : QString())
                                   : QStandardPaths::findExecutable(program);
        if (found.isEmpty()) reason = QStringLiteral("fax command not found: ") + program;
    }
    if (error) *error = reason;
    return reason.isEmpty();
}

QStringList FaxCommand::commandFor(const FaxJob& job) const {
    const std::pair<QString, QString> values[] = {
        {QStringLiteral("{server}"), job.server}, {QStringLiteral("{file}"), job.file},
        {QStringLiteral("{number}"), job.number}, {QStringLiteral("{name}"), job.name},
        {QStringLiteral("{sender}"), job.sender}, {QStringLiteral("{senderfax}"), job.senderFax},
    };
    QStringList out;
    for (const QString& arg : arguments_) {
        // One pass over the element, so a value holding a placeholder stays as it is.
        QString result;
        qsizetype i = 0;
        while (i < arg.size()) {
            bool replaced = false;
            if (arg.at(i) == u'{') {
                // Each key includes its closing brace, so {sender} cannot match the start of
                // {senderfax}. With number 123, the element "-d{number}" becomes "-d123"; an
                // unknown {x} is copied character by character.
                for (const auto& [key, value] : values)
                    if (QStringView(arg).mid(i).startsWith(key)) {
                        result += value;
                        i += key.size();
                        replaced = true;
                        break;
                    }
            }
            if (!replaced) result += arg.at(i++);
        }
        out << result;
    }
    return out;
}

FaxResult FaxCommand::send(const FaxJob& job, int timeoutMs) const {
    FaxResult r;
    if (!available(&r.error)) return r;
    if (!faxNumberFault(job.number).isNull()) {
        r.error = QStringLiteral("not a fax number");
        return r;
    }
    const QStringList cmd = commandFor(job);
    QProcess p;
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(cmd.first(), cmd.mid(1));
    if (!p.waitForStarted()) {
        r.error = QStringLiteral("fax command did not start: ") + p.errorString();
        return r;
    }
    // A command that reads its standard input meets the end of it at once instead of waiting until
    // the time-out.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Gives the killed process time to end before p is destroyed.
        p.waitForFinished();
        r.error = QStringLiteral("fax command did not finish in time");
        return r;
    }
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        const QString err = QString::fromLocal8Bit(p.readAllStandardError()).trimmed();
        r.error = QStringLiteral("fax command failed (exit %1)").arg(p.exitCode()) +
                  (err.isEmpty() ? QString() : QStringLiteral(": ") + err);
        return r;
    }
    static const QRegularExpression number(QStringLiteral("\\d+"));
    // Output such as "job 42 queued" gives 42; output without digits still counts as success.
    if (auto m = number.match(out); m.hasMatch()) r.jobNumber = m.captured().toLongLong();
    r.ok = true;
    return r;
}

}  // namespace zq::services
