/*
 * Repairs the headers of dBase tables and memo files in place, working on raw bytes through a file
 * descriptor. The three repair functions follow the same path: open, check that the file has the
 * expected shape, take a safety copy, then write a few header bytes. The true record or block
 * count is derived from the file size. Negative results are failures; byte order matters
 * throughout, as table headers store the low byte first and memo headers the high byte first.
 */
#include "admin/repair.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include "platform/text/text.h"
#include "runtime/msgbox.h"

namespace zq::admin {

namespace {

// Type bytes of the dBase family's tables.
bool tableType(unsigned char b) {
    static const unsigned char kinds[] = {0x02, 0x03, 0x30, 0x31, 0x32, 0x43, 0x63, 0x83, 0x8B, 0xCB, 0xF5, 0xFB};
    for (unsigned char k : kinds)
        if (k == b) return true;
    return false;
}

bool hasExtension(const QString& path, const char* ext) {
    return QFileInfo(path).suffix().compare(QLatin1String(ext), Qt::CaseInsensitive) == 0;
}

// An open file descriptor, closed on every way out.
class RawFile {
public:
    // errno is saved at once, because later calls may change it; UFIXDBF and UFIXFPT return it
    // negated.
    explicit RawFile(const QString& path) : m_fd(::open(QFile::encodeName(path).constData(), O_RDWR)) {
        if (m_fd < 0) m_error = errno;
    }
    ~RawFile() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // Not copyable: two objects holding one descriptor would close it twice.
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;
    bool ok() const { return m_fd >= 0; }
    int error() const { return m_error; }
    qint64 size() const { return ::lseek(m_fd, 0, SEEK_END); }
    // Returns fewer than n bytes near the end of the file and none on an error, so callers check
    // the size before indexing.
    QByteArray read(qint64 at, int n) const {
        QByteArray b(n, '\0');
        const ssize_t got = ::pread(m_fd, b.data(), size_t(n), at);
        b.resize(got > 0 ? int(got) : 0);
        return b;
    }
    bool write(qint64 at, const QByteArray& b) {
        // Counts as written when the full length went out and fsync succeeded; a partial write is
        // a failure.
        return ::pwrite(m_fd, b.constData(), size_t(b.size()), at) == b.size() && ::fsync(m_fd) == 0;
    }

private:
    int m_fd;
    int m_error = 0;
};

quint32 le32(const QByteArray& h, int at) {
    // The casts to quint8 keep bytes from 0x80 up from turning negative where char is signed.
    // Example: 10 27 00 00 in hex reads as 10000. The caller must supply four bytes from `at`.
    return quint32(quint8(h[at])) | quint32(quint8(h[at + 1])) << 8 | quint32(quint8(h[at + 2])) << 16 |
           quint32(quint8(h[at + 3])) << 24;
}
int le16(const QByteArray& h, int at) { return int(quint8(h[at])) | int(quint8(h[at + 1])) << 8; }
QByteArray toLe32(quint32 n) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) b[i] = char((n >> (8 * i)) & 0xFF);
    return b;
}

// The header of a table file: lengths that fit together, a descriptor
// area closed by 0x0D and a record length above zero. A type byte of
// another kind is no reason to refuse: that is what FixTable mends.
bool plausibleTable(const RawFile& f, qint64 size, int headerLength, int recordLength) {
    if (recordLength <= 0 || headerLength <= 32 || headerLength > size) return false;
    // Looks at the first byte of each 32-byte slot after the fixed header. A table with three
    // fields has descriptors at 32, 64 and 96 and its 0x0D at 128, so its header length must be at
    // least 129.
    for (int at = 32; at < headerLength; at += 32) {
        const QByteArray b = f.read(at, 1);
        if (b.isEmpty()) return false;
        if (quint8(b[0]) == 0x0D) return true;
    }
    return false;
}

// The whole records after the header; a trailing end-of-file byte adds none.
quint32 wholeRecords(qint64 size, int headerLength, int recordLength) {
    // Example: a 1000-byte file with a header of 129 and records of 50 has 871 bytes of data,
    // which is 17 whole records. recordLength must not be 0; callers make sure through
    // plausibleTable.
    return size - headerLength <= 0 ? 0 : quint32((size - headerLength) / recordLength);
}

}  // namespace

// Low byte first: 1000 becomes E8 03 in hex. Just 16 bits are kept, so 65536 becomes 00 00.
QByteArray Dec2Word(qint64 n) {
    QByteArray b(2, '\0');
    b[0] = char(n % 256);
    b[1] = char((n / 256) % 256);
    return b;
}

// The reverse of Dec2Word: E8 03 gives 1000. Missing bytes count as zero and those after the
// second are ignored.
qint64 Word2Dec(const QByteArray& bytes) {
    QByteArray b = bytes.left(2);
    while (b.size() < 2) b.append('\0');
    return qint64(quint8(b[0])) + 256 * qint64(quint8(b[1]));
}

// High byte first: 00 40 in hex gives 64, and no bytes give 0.
qint64 UnMSBLSB(const QByteArray& bytes) {
    qint64 n = 0;
    for (char c : bytes) n = n * 256 + quint8(c);
    return n;
}

// Prepending the lowest byte each time puts the high byte in front: 64 in 4 bytes is 00 00 00 40
// in hex. Higher bytes that do not fit `count` are dropped, and a count below 1 is taken as 1.
QByteArray ToMSBLSB(qint64 n, int count) {
    QByteArray b;
    for (int i = 0; i < qMax(1, count); ++i) {
        b.prepend(char(n % 256));
        n /= 256;
    }
    return b;
}

// Earlier copies are kept: orders.dbf is copied to orders.FIX, or to orders.FIX1 if that exists,
// then orders.FIX2. A memo file of the same base name shares this sequence. An empty result means
// the copy failed, and the callers then stop before writing.
QString safetyCopyOf(const QString& path) {
    const QFileInfo info(path);
    const QString base = info.dir().filePath(info.completeBaseName() + QStringLiteral(".FIX"));
    QString target = base;
    for (int n = 1; QFileInfo::exists(target); ++n) target = base + QString::number(n);
    return QFile::copy(path, target) ? target : QString();
}

// Corrects the record count alone. Gives 0 when the count was already right, the table's type byte
// (above zero) after a repair, and a negative code on failure. An unknown type byte is refused
// here, whereas FixTable replaces it.
int UFIXDBF(const QString& path) {
    RawFile f(path);
    if (!f.ok()) return -f.error();
    const qint64 size = f.size();
    if (size <= 64) return -11;
    const QByteArray h = f.read(0, 32);
    if (h.size() < 32) return -11;
    if (!tableType(quint8(h[0]))) return -12;
    const int headerLength = le16(h, 8), recordLength = le16(h, 10);
    // A header with even one field needs 32 fixed bytes, a 32-byte descriptor and the closing
    // byte, 65 in all.
    if (size < headerLength || headerLength <= 64) return -13;
    if (!hasExtension(path, "dbf") || !plausibleTable(f, size, headerLength, recordLength)) return kNotPlausible;
    const quint32 whole = wholeRecords(size, headerLength, recordLength);
    // Compared before the safety copy, so a table in order is left alone and gets no extra file.
    if (le32(h, 4) == whole) return 0;
    if (safetyCopyOf(path).isEmpty()) return kNoSafetyCopy;
    if (!f.write(4, toLe32(whole))) return -EIO;
    return quint8(h[0]);
}

// Rewrites the first 8 bytes of a memo file: the block count from the file size, two zero bytes
// and the block size as it was. There is no test for a header already in order, so each successful
// call leaves a safety copy and returns 0.
int UFIXFPT(const QString& path) {
    RawFile f(path);
    if (!f.ok()) return -f.error();
    if (!hasExtension(path, "fpt")) return kNotPlausible;
    const qint64 size = f.size();
    if (size < 512) return -11;
    // A table's header where a memo file's would be: a table, whatever its name.
    const QByteArray start = f.read(0, 32);
    if (start.size() == 32 && tableType(quint8(start[0])) && plausibleTable(f, size, le16(start, 8), le16(start, 10)))
        return kNotPlausible;
    const QByteArray h = f.read(0, 8);
    const QByteArray blockBytes = h.mid(6, 2);
    const qint64 stored = UnMSBLSB(blockBytes);
    // A stored block size of 0 is reckoned as 1, which also avoids a division by zero; the stored
    // bytes themselves go back unchanged. Example: 6400 bytes in blocks of 64 give 100, written as
    // 00 00 00 64 in hex.
    const qint64 blockSize = stored == 0 ? 1 : stored;
    if (safetyCopyOf(path).isEmpty()) return kNoSafetyCopy;
    const QByteArray header = ToMSBLSB(size / blockSize, 4) + QByteArray(2, '\0') + blockBytes;
    if (!f.write(0, header)) return -EIO;
    return 0;
}

// Mends the type byte and the record count of a table, asking for the file when the path is blank.
// Returns the number of repairs written, 0 to 2, or a negative code. The second parameter is
// ignored: a safety copy precedes a repair whatever is passed. Messages appear when display is 1.
int FixTable(const QString& path, int /*copy*/, int display) {
    QString name = path.trimmed();
    if (name.isEmpty()) {
        QFileDialog dlg(nullptr, txt(u"選擇需要修復的表格"));
        dlg.setObjectName(QStringLiteral("fixtable"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        dlg.setNameFilter(QStringLiteral("dBase (*.dbf *.DBF)"));
        dlg.setLabelText(QFileDialog::FileName, txt(u"表格名稱"));
        dlg.setLabelText(QFileDialog::Accept, txt(u"選定"));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty()) name = dlg.selectedFiles().first();
        if (name.isEmpty()) return -1;
    }
    RawFile f(name);
    if (!f.ok()) {
        if (display == 1) msgbox(txt(u"W表格開啟確誤!"));
        return -2;
    }
    const qint64 size = f.size();
    const QByteArray h = f.read(0, 32);
    // A file too short for a header gets lengths of 0, which plausibleTable refuses, so the reads
    // of h further down have their 32 bytes.
    const int headerLength = h.size() < 32 ? 0 : le16(h, 8), recordLength = h.size() < 32 ? 0 : le16(h, 10);
    if (!hasExtension(name, "dbf") || !plausibleTable(f, size, headerLength, recordLength)) {
        if (display == 1) msgbox(txt(u"W不是可修復的表格檔:") + name);
        return kNotPlausible;
    }
    if (display == 1) msgbox(txt(u"D------開始檢查文件錯誤\n1、檢查文件類型字節"));
    const bool typeWrong = !tableType(quint8(h[0]));
    const quint32 expected = wholeRecords(size, headerLength, recordLength);
    const bool countWrong = le32(h, 4) != expected;
    // Both faults are determined before anything is written, so one copy holds the file as it was
    // found. A table with neither fault gets no copy.
    if ((typeWrong || countWrong) && safetyCopyOf(name).isEmpty()) return kNoSafetyCopy;
    int repairs = 0;
    // The byte written is one that tableType accepts, so a later run finds the type in order.
    if (typeWrong && f.write(0, QByteArray(1, char(0x30)))) ++repairs;
    if (countWrong) {
        if (display == 1) msgbox(txt(u"D 2、檢查表記錄數目     錯誤！！已修復！"));
        if (f.write(4, toLe32(expected))) ++repairs;
    } else if (display == 1) {
        msgbox(txt(u"D 2、檢查表記錄數目     正常"));
    }
    if (display == 1) msgbox(txt(u"S共修覆%1個錯誤,修覆完成").arg(repairs, 5));
    return repairs;
}

// The text puts the line number before the program, the reverse of the parameters, which is why
// `line` is filled in first.
void errHandler(int number, const QString& message, const QString& codeLine, const QString& program, int line) {
    msgbox(QStringLiteral("DError number: %1\nError message: %2\nLine of code with error: %3\n"
                          "Line number of error: %4\nProgram with error: %5")
               .arg(number)
               .arg(message, codeLine)
               .arg(line)
               .arg(program));
}

}  // namespace zq::admin
