#pragma once
// Faxes go out through a command of the workstation (a fax spooler's send
// command). The command is an argument list: the first element names the
// program, and any element may hold the placeholders {server}, {file},
// {number}, {name}, {sender} and {senderfax}. A placeholder is replaced
// inside its own element, so a value never becomes an argument of its own
// and no shell ever reads it.
#include <QString>
#include <QStringList>

namespace zq::services {

struct FaxJob {
    QString server;
    QString file;
    QString number;
    QString name;       // recipient
    QString sender;
    QString senderFax;
};

// Why a fax number cannot go to the command: the first character that a
// telephone cannot dial (dial::undialable), or "-" when the number starts
// with one (a command would read it as an option). A null QChar for a
// number that may go; the number is taken trimmed.
QChar faxNumberFault(const QString& number);

struct FaxResult {
    bool ok = false;
    qint64 jobNumber = 0;  // the first number the command printed, 0 when none
    QString error;
};

class FaxCommand {
public:
    // `commandLine` is split at blanks, double quotes grouping (no shell).
    explicit FaxCommand(const QString& commandLine);

    bool isSet() const { return !arguments_.isEmpty(); }
    // True when the program can be started; otherwise the reason.
    bool available(QString* error = nullptr) const;
    // The program and its arguments for a job.
    QStringList commandFor(const FaxJob& job) const;
    // Runs the command and waits for it; exit status 0 is success. A number
    // with a faxNumberFault() is refused and nothing runs.
    FaxResult send(const FaxJob& job, int timeoutMs = 120000) const;

private:
    QStringList arguments_;
};

}  // namespace zq::services
