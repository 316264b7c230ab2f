/*
 * Switches the grid lines of the worksheets in an .xlsx file by rewriting the zip package that
 * holds them. setGridLines loads the whole file, readMembers splits it into Member records still
 * in stored form, and the worksheet members are unpacked, edited as text by withGridLines and
 * packed again. The other members keep their stored bytes, so they are not recompressed.
 * writeMembers then lays out a new package, which replaces the file only after every earlier step
 * has succeeded.
 */
#include "printing/xlsxview.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QtEndian>

#include <vector>

#include <zlib.h>

namespace zq::printing {

namespace {

// One member of the package, as its central directory lists it.
struct Member {
    QByteArray name;
    quint16 flags = 0, method = 0, time = 0, date = 0;
    // crc and usize describe the unpacked content, so both must be renewed whenever data is
    // changed; the packed size is data.size().
    quint32 crc = 0, usize = 0, external = 0;
    QByteArray data;  // as stored (compressed or not)
};

// Zip numbers are little-endian and may sit at odd offsets, hence the unaligned reads. The whole
// number must lie inside b.
quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void put16(QByteArray& b, quint16 v) {
    char c[2];
    qToLittleEndian(v, c);
    b.append(c, 2);
}
void put32(QByteArray& b, quint32 v) {
    char c[4];
    qToLittleEndian(v, c);
    b.append(c, 4);
}

// Returns false in every case, so that callers can report and leave in one statement; error may be
// null.
bool fail(QString* error, const QString& path, const QString& why) {
    if (error) *error = path + QStringLiteral(": ") + why;
    return false;
}

// Raw deflate streams, as zip members hold them.
bool inflateRaw(const QByteArray& in, quint32 size, QByteArray& out) {
    out.resize(size);
    z_stream z{};
    // Negative window bits select raw deflate, without the zlib header and checksum that zip
    // members lack.
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return false;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = inflate(&z, Z_FINISH);
    inflateEnd(&z);
    // The output buffer has exactly the size the directory states, so a stream that is longer,
    // shorter or cut off gives false.
    return r == Z_STREAM_END && z.total_out == size;
}

// An empty result means failure: even empty input deflates to a few bytes.
QByteArray deflateRaw(const QByteArray& in) {
    z_stream z{};
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound gives the largest possible result for this stream's settings, so a single
    // deflate call is enough. It has to follow deflateInit2.
    QByteArray out(int(deflateBound(&z, uLong(in.size()))), Qt::Uninitialized);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int r = deflate(&z, Z_FINISH);
    deflateEnd(&z);
    if (r != Z_STREAM_END) return {};
    out.resize(qsizetype(z.total_out));
    return out;
}

// The package's members, read through its central directory.
bool readMembers(const QByteArray& zip, std::vector<Member>& members) {
    qsizetype end = -1;
    // The end record is 22 bytes plus a comment of at most 65535, so it is sought backwards from
    // the last place it could start. Input under 22 bytes skips the loop and gives false.
    for (qsizetype i = zip.size() - 22; i >= 0 && i >= zip.size() - 22 - 65535; --i)
        if (u32(zip, i) == 0x06054b50) {
            end = i;
            break;
        }
    if (end < 0) return false;
    const int count = u16(zip, end + 10);
    qsizetype at = u32(zip, end + 16);
    for (int n = 0; n < count; ++n) {
        if (at + 46 > zip.size() || u32(zip, at) != 0x02014b50) return false;
        Member m;
        m.flags = u16(zip, at + 8);
        m.method = u16(zip, at + 10);
        m.time = u16(zip, at + 12);
        m.date = u16(zip, at + 14);
        m.crc = u32(zip, at + 16);
        const quint32 csize = u32(zip, at + 20);
        m.usize = u32(zip, at + 24);
        const int nameLen = u16(zip, at + 28), extraLen = u16(zip, at + 30), commentLen = u16(zip, at + 32);
        m.external = u32(zip, at + 38);
        const qsizetype local = u32(zip, at + 42);
        m.name = zip.mid(at + 46, nameLen);
        if (local + 30 > zip.size() || u32(zip, local) != 0x04034b50) return false;
        // The local header has its own name and extra lengths, and its extra field may differ from
        // the directory's, so the data offset is worked out from the local ones.
        const qsizetype data = local + 30 + u16(zip, local + 26) + u16(zip, local + 28);
        if (data + csize > zip.size() || (m.method != 0 && m.method != 8)) return false;
        m.data = zip.mid(data, csize);
        // Bit 3 says that the sizes and CRC follow the data; left set, it would make readers look
        // for a descriptor that writeMembers doesn't write.
        m.flags &= ~quint16(0x0008);  // sizes go into the local header below
        members.push_back(std::move(m));
        at += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

// Local headers and directory entries are built side by side from the same fields, so they agree.
// Extra fields and comments are written with length 0.
QByteArray writeMembers(const std::vector<Member>& members) {
    QByteArray zip, central;
    for (const Member& m : members) {
        // Taken before the local header is appended, since the directory entry must point at that
        // header's first byte.
        const quint32 offset = quint32(zip.size());
        put32(zip, 0x04034b50);
        put16(zip, 20);
        put16(zip, m.flags);
        put16(zip, m.method);
        put16(zip, m.time);
        put16(zip, m.date);
        put32(zip, m.crc);
        put32(zip, quint32(m.data.size()));
        put32(zip, m.usize);
        put16(zip, quint16(m.name.size()));
        put16(zip, 0);
        zip += m.name;
        zip += m.data;

        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        put16(central, m.flags);
        put16(central, m.method);
        put16(central, m.time);
        put16(central, m.date);
        put32(central, m.crc);
        put32(central, quint32(m.data.size()));
        put32(central, m.usize);
        put16(central, quint16(m.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, m.external);
        put32(central, offset);
        central += m.name;
    }
    const quint32 centralAt = quint32(zip.size());
    zip += central;
    put32(zip, 0x06054b50);
    put16(zip, 0);
    put16(zip, 0);
    put16(zip, quint16(members.size()));
    put16(zip, quint16(members.size()));
    put32(zip, quint32(central.size()));
    put32(zip, centralAt);
    put16(zip, 0);
    return zip;
}

// The worksheet's view with the grid lines shown or hidden.
QByteArray withGridLines(QByteArray xml, bool shown) {
    // The \b keeps the enclosing <sheetViews> from matching. Only the first view of a sheet is
    // changed, and XML without one is returned as it came.
    static const QRegularExpression view(QStringLiteral("<sheetView\\b[^>]*>"));
    static const QRegularExpression attr(QStringLiteral("\\s+showGridLines=\"[^\"]*\""));
    QString text = QString::fromUtf8(xml);
    const QRegularExpressionMatch m = view.match(text);
    if (!m.hasMatch()) return xml;
    QString tag = m.captured();
    // The old attribute goes first because XML forbids the same attribute twice. With shown true,
    // <sheetView showGridLines="0" workbookViewId="0"> becomes <sheetView workbookViewId="0">,
    // then <sheetView showGridLines="1" workbookViewId="0">. Inserting right after the element
    // name also suits a tag ending in "/>".
    tag.remove(attr);
    tag.insert(int(qstrlen("<sheetView")), shown ? QStringLiteral(" showGridLines=\"1\"") : QStringLiteral(" showGridLines=\"0\""));
    text.replace(m.capturedStart(), m.capturedLength(), tag);
    return text.toUtf8();
}

}  // namespace

bool setGridLines(const QString& path, bool shown, QString* error) {
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return fail(error, path, in.errorString());
    const QByteArray zip = in.readAll();
    in.close();
    std::vector<Member> members;
    if (!readMembers(zip, members)) return fail(error, path, QStringLiteral("not a workbook"));
    // [^/]+ leaves out subfolders such as xl/worksheets/_rels.
    static const QRegularExpression sheet(QStringLiteral("^xl/worksheets/[^/]+\\.xml$"));
    for (Member& m : members) {
        if (!sheet.match(QString::fromUtf8(m.name)).hasMatch()) continue;
        QByteArray xml;
        if (m.method == 8) {
            if (!inflateRaw(m.data, m.usize, xml)) return fail(error, path, QStringLiteral("a worksheet cannot be read"));
        } else {
            xml = m.data;
        }
        xml = withGridLines(xml, shown);
        m.usize = quint32(xml.size());
        // Zip checksums cover the unpacked bytes, so this is computed from xml, before packing.
        m.crc = quint32(crc32(0L, reinterpret_cast<const Bytef*>(xml.constData()), uInt(xml.size())));
        if (m.method == 8) {
            m.data = deflateRaw(xml);
            if (m.data.isEmpty()) return fail(error, path, QStringLiteral("a worksheet cannot be written"));
        } else {
            m.data = xml;
        }
    }
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves the existing workbook as it was.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(writeMembers(members)) < 0 || !out.commit())
        return fail(error, path, out.errorString());
    return true;
}

}  // namespace zq::printing
