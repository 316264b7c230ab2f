#pragma once
// A new message in the desktop's mail client, for the user to complete and
// send: an xdg-email style command started with an argument list.
#include <QString>
#include <QStringList>

namespace zq::mail {

struct Draft {
    QStringList to;
    QString subject;
    QString body;
    QStringList attachments;  // paths of existing files
};

// "--utf8", then "--to" and each recipient, "--subject", "--body" and
// "--attach" with each file; empty parts are left out. Every value is an
// argument of its own, after its option, so none is read as an option.
QStringList composeArguments(const Draft& draft);

struct LaunchResult {
    bool ok = false;
    QString error;  // why the mail client did not open
};

// Starts `program` with the draft's arguments and waits up to `waitMs` for
// it. Success: it finished with exit status 0, or it is still running (the
// mail client's own window is up; it is left running). Failure: it did not
// start, crashed or finished with another status; the error then holds the
// program's own message.
LaunchResult openCompose(const QString& program, const Draft& draft, int waitMs = 3000);

}  // namespace zq::mail
