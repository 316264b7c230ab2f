/*
 * Opens files and links with the desktop's default programs and asks which program would open a
 * file. Paths and links are checked before they reach the desktop, and a refusal returns false
 * with a reason. Success clears the caller's error text, which may be null throughout.
 */
#include "platform/shell/shell.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QUrl>

namespace zq::shell {

namespace {

bool fail(QString* error, const QString& reason) {
    if (error) *error = reason;
    return false;
}

bool open(const QUrl& url, QString* error) {
    if (!QDesktopServices::openUrl(url)) return fail(error, QStringLiteral("the desktop could not open ") +
                                                                 url.toDisplayString());
    if (error) error->clear();
    return true;
}

}  // namespace

bool openFile(const QString& path, const QStringList& suffixes, QString* error) {
    const QFileInfo info(path.trimmed());
    if (path.trimmed().isEmpty() || !info.exists()) return fail(error, QStringLiteral("no such file: ") + path);
    if (!info.isFile()) return fail(error, QStringLiteral("not a file: ") + path);
    // suffix() is the part after the last dot, so "a.tar.gz" counts as "gz" and the list holds
    // suffixes without dots. An empty list admits every kind.
    if (!suffixes.isEmpty() && !suffixes.contains(info.suffix(), Qt::CaseInsensitive))
        return fail(error, QStringLiteral("files of this kind are not opened: ") + path);
    return open(QUrl::fromLocalFile(info.absoluteFilePath()), error);
}

// nullopt means that the type or the query failed; an empty string means that xdg-mime ran but
// printed no default program.
std::optional<QString> programFor(const QString& path, QString* type) {
    const QString mime = QMimeDatabase().mimeTypeForFile(path.trimmed()).name();
    if (type) *type = mime;
    if (mime.isEmpty()) return std::nullopt;
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mime});
    // The wait also fails when xdg-mime could not be started or runs longer than 10 seconds;
    // kill() ends one still running.
    if (!query.waitForFinished(10000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        return std::nullopt;
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

bool openLink(const QString& url, QString* error) {
    const QUrl u = QUrl::fromUserInput(url.trimmed());  // "www.x.com.tw" is a web address
    const QString scheme = u.scheme().toLower();
    // The scheme is checked after the guess from user input, so a local path turned into a file
    // address is refused.
    if (!u.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                         scheme != QLatin1String("mailto")))
        return fail(error, QStringLiteral("not a web or mail link: ") + url);
    // A mailto link has no host part, so just web links must name one.
    if (scheme != QLatin1String("mailto") && u.host().isEmpty())
        return fail(error, QStringLiteral("not a web or mail link: ") + url);
    return open(u, error);
}

}  // namespace zq::shell
