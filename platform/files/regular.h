#pragma once
// Reading a file the user or a customer named: only a regular file is read
// (a FIFO, a device, a socket or a folder never is, so a read cannot hang),
// and never more than a bound.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace zq::files {

// Larger than any layout, script or picture the system reads.
inline constexpr qint64 kReadLimit = 64LL * 1024 * 1024;

struct ReadResult {
    bool ok = false;
    bool missing = false;  // there is no such file
    QByteArray bytes;
    QString error;  // names the file when not ok
};

// The bytes of the regular file `path` (a link to one is followed).
ReadResult readRegular(const QString& path, qint64 limit = kReadLimit);

// Whether `path` is something else than a regular file: a FIFO, a device,
// a socket, a folder. A missing path is not. `error` then names the file.
bool notRegular(const QString& path, QString* error = nullptr);

// The picture in the regular file `path`, turned as its file says; a null
// image when there is none. `error` names a file that is there but is not a
// regular file or is too large.
QImage readPicture(const QString& path, QString* error = nullptr);

// The message for a path that is not a regular file.
QString notRegularMessage(const QString& path);

}  // namespace zq::files
