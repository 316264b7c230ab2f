/*
 * Reads whole files into memory, accepting only regular files up to a size limit, and decodes
 * pictures from those bytes. readPicture() goes through readRegular(), so pictures obey the same
 * checks. notRegular() only tests a path and opens nothing.
 */
#include "platform/files/regular.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/text/text.h"

namespace zq::files {

QString notRegularMessage(const QString& path) {
    return txt(u"%1 不是一般檔案,不予讀取").arg(path);
}

bool notRegular(const QString& path, QString* error) {
    struct stat st {};
    // A failed stat, as for a missing path, counts as "not irregular"; the caller meets that error
    // on opening.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || S_ISREG(st.st_mode)) return false;
    if (error) *error = notRegularMessage(path);
    return true;
}

ReadResult readRegular(const QString& path, qint64 limit) {
    ReadResult r;
    // Non-blocking: opening a FIFO must not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // errno is read before the message is built, since later calls may change it.
        r.missing = errno == ENOENT;
        r.error = txt(u"無法開啟檔案 %1").arg(path);
        return r;
    }
    struct stat st {};
    // Asks the open descriptor, not the path, so the file checked is the one read even if the path
    // is replaced meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        r.error = notRegularMessage(path);
        return r;
    }
    if (st.st_size > limit) {
        ::close(fd);
        r.error = txt(u"檔案 %1 超過 %2 位元組,不予讀取").arg(path).arg(limit);
        return r;
    }
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            r.error = txt(u"無法讀取檔案 %1").arg(path);
            return r;
        }
        if (n == 0) break;
        // Tested before appending: with a limit of 10 and 8 bytes held, a read of 3 is refused,
        // while exactly 10 in all passes.
        if (bytes.size() + n > limit) {  // the file grew while it was read
            ::close(fd);
            r.error = txt(u"檔案 %1 超過 %2 位元組,不予讀取").arg(path).arg(limit);
            return r;
        }
        bytes.append(buf, static_cast<qsizetype>(n));
    }
    ::close(fd);
    r.ok = true;
    r.bytes = std::move(bytes);
    return r;
}

QImage readPicture(const QString& path, QString* error) {
    const ReadResult r = readRegular(path);
    if (!r.ok) {
        // A missing file sets an empty error, so callers can treat it as simply no picture.
        if (error) *error = r.missing ? QString() : r.error;
        return {};
    }
    QBuffer buffer;
    buffer.setData(r.bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();  // a file that holds no picture shows none
}

}  // namespace zq::files
