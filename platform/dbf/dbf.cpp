/*
 * Reads, creates and extends dBASE/FoxPro tables whose text is Big5, with memo texts in a separate
 * .fpt or .dbt file. Reader checks the whole header before it accepts a table, then serves records
 * from a read-ahead window and decodes a field when it is asked for. Writer goes through create,
 * append and commit, building both files aside so that the target is replaced at commit. Appender
 * locks an existing table, learns its layout through a Reader and adds records in place. Both
 * writing classes turn values into bytes with encodeValue, and all three classes keep their last
 * error and its detail as state that later calls consult.
 */
#include "platform/dbf/dbf.h"
#include "platform/files/regular.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <algorithm>
#include <cctype>
#include <cstring>

#include <fcntl.h>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"

namespace zq::dbf {

namespace {

// Ends the list of field descriptors inside the header; Reader::open stops at it and
// Writer::header puts it last.
constexpr char kTerminator = 0x0D;
// Follows the last record of a table, and also ends a memo text in the dBase III memo format.
constexpr char kEnd = 0x1A;
constexpr int kHeaderSize = 32;
constexpr int kDescriptorSize = 32;
constexpr quint8 kBig5Mark = 0x78;  // language driver of code page 950
constexpr quint8 kPlain = 0x03;
constexpr quint8 kWithFpt = 0xF5;
// Unit in which written memos are numbered and padded. Reading does not use it: there the block
// size comes from the memo file itself.
constexpr quint32 kFptBlock = 64;
constexpr int kFptHeader = 512;
// Bytes, not records: load divides it by the record length to see how many records one read
// fetches.
constexpr qint64 kReadAhead = 64 * 1024;

quint16 le16(const char* p) {
    // Plain char may be signed, so without the cast a byte such as 0xF0 would be sign-extended and
    // spoil the combined value.
    auto u = reinterpret_cast<const unsigned char*>(p);
    return static_cast<quint16>(u[0] | (u[1] << 8));
}
quint32 le32(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened to quint32 first, since shifting a value of 0x80 or more by 24 would
    // not fit a signed int.
    return u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<quint32>(u[3]) << 24);
}
quint32 be32(const char* p) {
    auto u = reinterpret_cast<const unsigned char*>(p);
    return (static_cast<quint32>(u[0]) << 24) | (u[1] << 16) | (u[2] << 8) | u[3];
}
void putLe16(char* p, quint32 v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>((v >> 8) & 0xFF);
}
void putLe32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void putBe32(char* p, quint32 v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * (3 - i))) & 0xFF);
}

// Gate for the first byte of a file: with any other value Reader::open reports that this is no
// table, before it looks at the rest of the header.
bool knownVersion(quint8 v) {
    switch (v) {
    case 0x03: case 0x30: case 0x31: case 0x32: case 0x43: case 0x63:
    case 0x83: case 0x8B: case 0xCB: case 0xF5: case 0xFB:
        return true;
    default:
        return false;
    }
}

// strchr also matches the closing NUL of its list, so a zero type byte has to be refused
// separately. Not every type accepted here can be decoded; Reader::value reports the others as not
// ok.
bool knownType(char t) { return t != 0 && std::strchr("CNFDLMIBGPYTV0@+OWQ", t) != nullptr; }

inline bool isLead(unsigned char b) { return b >= 0x81 && b <= 0xFE; }

// Length of the longest prefix of Big5 `bytes` within `limit` that ends on a
// character boundary.
int big5Cut(const QByteArray& bytes, int limit) {
    int i = 0;
    while (i < bytes.size()) {
        // A lead byte takes its trail byte along as one unit. One that is the last byte of the
        // input counts as a single byte, so the loop does not look past the end.
        int len = isLead(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size() ? 2 : 1;
        // With three two-byte characters and a limit of 5, i goes 0, 2, 4 and stops there, because
        // 4 + 2 exceeds 5. The result is 4, and the fifth byte of the field stays a space.
        if (i + len > limit) break;
        i += len;
    }
    return i;
}

// The text of Big5 bytes; `good` turns false when some are no whole
// character with a mapping (those read as '?').
QString decodeBig5(const QByteArray& bytes, bool* good) {
    // The flag is left alone on success, so callers must set it to true beforehand.
    if (std::optional<QString> t = codepage::fromBig5Exact(bytes)) return *t;
    *good = false;
    return codepage::fromBig5(bytes);
}

// Fields are padded with spaces, or with NULs by some writers; both are dropped from the end
// before decoding. Leading spaces are kept.
QString decodeText(const char* p, int n, bool* good) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    QByteArray bytes(p, n);
    // A lone lead byte at the end is half a character cut by its writer.
    int i = 0;
    while (i < n - 1) i += isLead(static_cast<unsigned char>(bytes[i])) ? 2 : 1;
    // The walk has to start at the front, because a trail byte may itself lie in the lead range.
    // For A4 A4 A4 it goes 0, 2 and finds a lone lead at index 2, which is cut; for A4 A4 it steps
    // past the end and nothing is cut.
    if (i == n - 1 && isLead(static_cast<unsigned char>(bytes[i]))) bytes.chop(1);
    return decodeBig5(bytes, good);
}

// Filter in front of Decimal::parse: an exponent as in 1E5, or a field filled with asterisks, is
// refused here and so reported as not ok.
bool numberText(QByteArrayView t) {
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == ' ')) return false;
    return true;
}

QString fileName(const QString& path) { return QFileInfo(path).fileName(); }

// Puts value `v` of field `f` into `out` (its width); a memo's blocks go to
// `memo`, numbered on from `nextBlock`. False with the error and the reason.
bool encodeValue(const db::FieldDef& f, const QVariant& v, char* out, QByteArray& memo, quint32& nextBlock,
                 Error* error, QString* why) {
    const int w = f.width;
    // Spaces are the stored form of an empty value, so each early return of true below leaves a
    // complete blank field behind.
    std::memset(out, ' ', w);
    const bool blank = !v.isValid() || v.isNull();
    // Returns false on every path, so a caller can set the error and leave in one statement.
    auto bad = [&](const QString& reason, Error e = Error::BadValue) {
        *error = e;
        *why = reason;
        return false;
    };
    // An empty result means that the error is already set. The code point is padded to four hex
    // digits, so 0xE9 appears as U+00E9.
    auto big5 = [&](const QString& text) {
        char32_t c = 0;
        std::optional<QByteArray> b = codepage::toBig5Exact(text, &c);
        if (!b)
            bad(QStringLiteral("%1 (U+%2)")
                    .arg(QString::fromUcs4(&c, 1), QString::number(uint(c), 16).toUpper().rightJustified(4, u'0')),
                Error::NotInCodePage);
        return b;
    };
    switch (f.type) {
    case db::FieldType::C: {
        if (blank) return true;
        const std::optional<QByteArray> b = big5(v.toString());
        if (!b) return false;
        // Text that is too long is shortened at a character boundary and still counts as success,
        // unlike a number that is too wide, which is an error.
        std::memcpy(out, b->constData(), big5Cut(*b, w));
        return true;
    }
    case db::FieldType::N: {
        if (blank) return true;
        std::optional<Decimal> d;
        // The order of these tests matters. Doubles and strings could be converted to qlonglong as
        // well, and would lose their fraction there, so the integer branch comes last.
        if (v.metaType() == QMetaType::fromType<Decimal>()) d = v.value<Decimal>();
        else if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float)
            d = Decimal::fromDouble(v.toDouble(), f.decimals);
        else if (v.metaType().id() == QMetaType::QString || v.metaType().id() == QMetaType::QByteArray)
            d = Decimal::parse(v.toString());
        else if (v.canConvert<qlonglong>()) {
            bool okInt = false;
            const qlonglong n = v.toLongLong(&okInt);
            if (okInt) d = Decimal(n);
        }
        if (!d) return bad(QStringLiteral("not a number"));
        const QByteArray t = d->rounded(f.decimals).toString(f.decimals).toLatin1();
        // A number is never cut to fit, since dropping digits would store a different value.
        if (t.size() > w) return bad(QStringLiteral("%1 is wider than %2").arg(QString::fromLatin1(t)).arg(w));
        // Right-aligned: "-12.50" in a field of width 8 starts at offset 2, behind two spaces.
        std::memcpy(out + (w - t.size()), t.constData(), t.size());
        return true;
    }
    case db::FieldType::D: {
        if (blank) return true;
        const QDate d = v.toDate();
        // The year limits keep the yyyyMMdd text at exactly eight characters.
        if (!d.isValid() || d.year() < 1 || d.year() > 9999) {
            // The empty date, as a null QDate or a blank text.
            if (v.metaType().id() == QMetaType::QDate && d.isNull()) return true;
            if (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()) return true;
            return bad(QStringLiteral("not a date"));
        }
        const QByteArray t = d.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        // Eight bytes fit because a date field has width 8 in both callers: Writer::create sets it
        // and Reader::open insists on it.
        std::memcpy(out, t.constData(), 8);
        return true;
    }
    case db::FieldType::L:
        // A blank value stays a space, which Reader::value reads as false with ok still true.
        if (!blank) out[0] = v.toBool() ? 'T' : 'F';
        return true;
    case db::FieldType::M: {
        if (blank) return true;
        const std::optional<QByteArray> found = big5(v.toString());
        if (!found) return false;
        const QByteArray& b = *found;
        // An empty text takes no block; the blank reference reads back as an empty string.
        if (b.isEmpty()) return true;
        const quint32 block = nextBlock;
        const qint64 used = 8 + b.size();
        // Rounds up to whole blocks, counting the 8 bytes of block header. A text of 56 bytes uses
        // 64 and takes one block; one of 100 bytes uses 108 and takes two.
        const qint64 blocks = (used + kFptBlock - 1) / kFptBlock;
        // The limit is 67108863 blocks of 64 bytes, which keeps byte positions in the memo file
        // within 32 bits.
        if (block + blocks > 0xFFFFFFFFll / kFptBlock) return bad(QStringLiteral("memo file full"));
        // The zero fill pads the last block, so the next memo begins exactly at its numbered
        // position.
        QByteArray chunk(blocks * kFptBlock, '\0');
        putBe32(chunk.data(), 1);  // text
        // The length counts the text alone, without the 8 bytes before it. It is big-endian, as
        // memoValue expects when it reads an .fpt.
        putBe32(chunk.data() + 4, static_cast<quint32>(b.size()));
        std::memcpy(chunk.data() + 8, b.constData(), b.size());
        memo += chunk;
        nextBlock = static_cast<quint32>(block + blocks);
        // The reference is the block number as right-aligned decimal text. The limit above keeps
        // it to eight digits, so it fits the width of 10 that Writer::create gives memo fields.
        const QByteArray t = QByteArray::number(block);
        std::memcpy(out + (w - t.size()), t.constData(), t.size());
        return true;
    }
    default: return bad(QStringLiteral("type not written"));
    }
}

}  // namespace

// Error::None gives an empty string even if a detail is passed; otherwise a detail that is not
// empty follows the message after a colon.
QString errorText(Error e, const QString& detail, bool english) {
    QString t;
    switch (e) {
    case Error::None: return {};
    case Error::NotFound: t = txt(u"找不到檔案", english); break;
    case Error::Unreadable: t = txt(u"無法讀取檔案", english); break;
    case Error::NotATable: t = txt(u"不是資料表檔", english); break;
    case Error::TruncatedHeader:
        t = txt(u"資料表檔的表頭不完整", english);
        break;
    case Error::BadHeader:
        t = txt(u"資料表檔的表頭損壞", english);
        break;
    case Error::BadField:
        t = txt(u"資料表檔的欄位定義損壞", english);
        break;
    case Error::TruncatedData:
        t = txt(u"資料表檔的記錄不完整", english);
        break;
    case Error::BadRecord: t = txt(u"資料表檔的記錄損壞", english); break;
    case Error::BadMemoFile: t = txt(u"備註檔損壞", english); break;
    case Error::BadDefinition:
        t = txt(u"欄位定義不正確", english);
        break;
    case Error::BadValue: t = txt(u"資料不符合欄位", english); break;
    case Error::NotInCodePage:
        t = txt(u"文字含有 Big5 無法儲存的字元", english);
        break;
    case Error::WriteFailed: t = txt(u"無法寫入檔案", english); break;
    }
    if (!detail.isEmpty()) t += txt(u"：", english) + detail;
    return t;
}

// Maps a field found in a file to the schema's terms: the name in lower case, F treated as N, and
// decimals kept for numbers only. Types with no counterpart give nullopt, so callers have to
// check.
std::optional<db::FieldDef> Field::fieldDef() const {
    db::FieldDef f;
    f.name = name.toLower();
    f.width = width;
    f.decimals = 0;
    switch (type) {
    case 'C': f.type = db::FieldType::C; break;
    case 'N':
    case 'F':
        f.type = db::FieldType::N;
        f.decimals = decimals;
        break;
    case 'D': f.type = db::FieldType::D; break;
    case 'L': f.type = db::FieldType::L; break;
    case 'M':
        f.type = db::FieldType::M;
        f.width = 0;  // as the schema declares memos
        break;
    default: return std::nullopt;
    }
    return f;
}

// ---------------------------------------------------------------- reader

struct Reader::Memo {
    // Three layouts of a memo block: Fpt has an 8-byte header with a big-endian length, Dbt4 an
    // 8-byte header with a little-endian length that includes the header, and Dbt3 no header, just
    // text up to an end marker.
    enum Kind { Fpt, Dbt3, Dbt4 };
    Kind kind = Fpt;
    QFile file;
    // Taken once when the file is opened; every read is checked against it.
    qint64 size = 0;
    qint64 blockSize = 512;

    // The bytes at `length` from `pos`, or nullopt when the file ends first.
    std::optional<QByteArray> read(qint64 pos, qint64 length) {
        // Written as size - pos so that no sum can overflow. A damaged block may claim a length of
        // up to 4 GB, and it is refused here before any memory is set aside for it.
        if (pos < 0 || length < 0 || pos > size || length > size - pos) return std::nullopt;
        if (!file.seek(pos)) return std::nullopt;
        QByteArray b = file.read(length);
        if (b.size() != length) return std::nullopt;
        return b;
    }
};

Reader::Reader() = default;
Reader::~Reader() = default;

bool Reader::fail(Error e, const QString& detail) {
    m_error = e;
    m_detail = detail;
    return false;
}

// Leaves the last error in place, so it can still be read after closing; open clears it itself.
void Reader::close() {
    m_file.close();
    m_memo.reset();
    m_fields.clear();
    m_count = 0;
    m_current = 0;
    m_record.clear();
    m_buffer.clear();
    // An empty window makes the first load go to the file.
    m_bufFirst = m_bufCount = 0;
    m_memoMissing = false;
}

bool Reader::isOpen() const { return m_file.isOpen(); }

bool Reader::open(const QString& path) {
    // Clears fields, window and memo of a previous table first, so a Reader can be used again for
    // another path.
    close();
    m_error = Error::None;
    m_detail.clear();
    m_path = path;
    const QString name = fileName(path);
    QFileInfo info(path);
    if (!info.exists()) return fail(Error::NotFound, path);
    m_file.setFileName(path);
    // A FIFO or a device would block the read or never end.
    if (files::notRegular(path) || !m_file.open(QIODevice::ReadOnly)) return fail(Error::Unreadable, path);

    const qint64 size = m_file.size();
    const QByteArray head = m_file.read(kHeaderSize);
    // Closes the table before reporting, so isOpen is false after a refused header.
    auto bad = [&](Error e, const QString& why) {
        m_file.close();
        return fail(e, name + QStringLiteral(", ") + why);
    };
    if (head.size() < 1) return bad(Error::TruncatedHeader, QStringLiteral("empty file"));
    m_version = static_cast<quint8>(head[0]);
    // Checked before the header's size, so a short file of some other kind is reported as no table
    // rather than as a table with a truncated header.
    if (!knownVersion(static_cast<quint8>(m_version)))
        return bad(Error::NotATable, QStringLiteral("version byte 0x%1").arg(m_version, 2, 16, QLatin1Char('0')));
    if (head.size() < kHeaderSize) return bad(Error::TruncatedHeader, QStringLiteral("%1 bytes").arg(size));

    const int y = static_cast<quint8>(head[1]), mo = static_cast<quint8>(head[2]), d = static_cast<quint8>(head[3]);
    // The year byte counts from 1900, so 124 means 2024. An impossible month or day gives an
    // invalid QDate and does not stop the open.
    m_updated = QDate(1900 + y, mo, d);
    m_count = le32(head.constData() + 4);
    m_headerLength = le16(head.constData() + 8);
    m_recordLength = le16(head.constData() + 10);

    // The smallest usable header is 65 bytes: 32 fixed, one descriptor of 32 and the terminator.
    if (m_headerLength < kHeaderSize + kDescriptorSize + 1)
        return bad(Error::BadHeader, QStringLiteral("header length %1").arg(m_headerLength));
    if (m_headerLength > size)
        return bad(Error::TruncatedHeader,
                   QStringLiteral("header length %1, file size %2").arg(m_headerLength).arg(size));
    // Takes everything up to the first record, so bytes a header carries after its terminator are
    // read but not interpreted.
    const QByteArray desc = m_file.read(m_headerLength - kHeaderSize);
    if (desc.size() != m_headerLength - kHeaderSize) return bad(Error::Unreadable, m_file.errorString());

    // Byte 0 of a record is the deletion flag, so fields start at 1. Widths of 10 and 8 give
    // offsets 1 and 11 and a final value of 19, which must equal the stored record length.
    int offset = 1;
    for (int at = 0; at + kDescriptorSize <= desc.size() && desc[at] != kTerminator; at += kDescriptorSize) {
        const char* p = desc.constData() + at;
        Field f;
        int len = 0;
        while (len < 11 && p[len] != '\0') ++len;
        bool nameOk = len > 0;
        for (int i = 0; i < len; ++i) {
            const unsigned char c = static_cast<unsigned char>(p[i]);
            // Only visible ASCII is accepted, so spaces, control bytes and Big5 bytes in a name
            // all make the definition invalid.
            if (c <= 0x20 || c >= 0x7F) nameOk = false;
        }
        const int number = m_fields.size() + 1;
        if (!nameOk) return bad(Error::BadField, QStringLiteral("field %1 has no valid name").arg(number));
        f.name = QString::fromLatin1(p, len);
        f.type = static_cast<char>(std::toupper(static_cast<unsigned char>(p[11])));
        f.width = static_cast<quint8>(p[16]);
        f.decimals = static_cast<quint8>(p[17]);
        if (!knownType(f.type))
            return bad(Error::BadField, QStringLiteral("field %1 has type 0x%2")
                                            .arg(f.name)
                                            .arg(static_cast<quint8>(p[11]), 2, 16, QLatin1Char('0')));
        if (f.width == 0) return bad(Error::BadField, QStringLiteral("field %1 has width 0").arg(f.name));
        if ((f.type == 'N' || f.type == 'F') && f.decimals >= f.width && f.decimals > 0)
            return bad(Error::BadField, QStringLiteral("field %1 has %2 decimals in width %3")
                                            .arg(f.name)
                                            .arg(f.decimals)
                                            .arg(f.width));
        // Later code relies on these widths: memoValue takes a 4-byte reference as binary and any
        // other as decimal text, and value expects dates of eight characters.
        if ((f.type == 'D' && f.width != 8) || (f.type == 'L' && f.width != 1) ||
            (f.type == 'M' && f.width != 10 && f.width != 4))
            return bad(Error::BadField, QStringLiteral("field %1 of type %2 has width %3")
                                            .arg(f.name)
                                            .arg(QChar::fromLatin1(f.type))
                                            .arg(f.width));
        // Runs before the field is added, so it compares with the earlier ones only. Case is
        // ignored, because lookups by name ignore it too.
        if (fieldIndex(f.name) >= 0) return bad(Error::BadField, QStringLiteral("field %1 twice").arg(f.name));
        f.offset = offset;
        offset += f.width;
        m_fields.push_back(f);
    }
    if (m_fields.isEmpty()) return bad(Error::BadHeader, QStringLiteral("no fields"));
    // This also makes the record length at least 2, one flag and one byte of data, so the
    // divisions by it here and in load cannot be by zero.
    if (offset != m_recordLength)
        return bad(Error::BadHeader,
                   QStringLiteral("record length %1, fields take %2").arg(m_recordLength).arg(offset));
    // The division drops the one-byte end marker. With a header of 97 bytes, records of 19 and a
    // file of 155, it is 58 / 19 = 3 records. A count differing from the header's in either
    // direction is refused.
    const qint64 whole = (size - m_headerLength) / m_recordLength;
    if (whole < m_count)
        return bad(Error::TruncatedData, QStringLiteral("%1 of %2 records").arg(whole).arg(m_count));
    if (whole > m_count)
        return bad(Error::BadHeader, QStringLiteral("%1 records in the file, the header says %2").arg(whole).arg(m_count));

    bool hasMemo = std::any_of(m_fields.begin(), m_fields.end(), [](const Field& f) { return f.type == 'M'; });
    // A damaged memo file refuses the whole table, while one that is merely absent does not; see
    // openMemo.
    if (hasMemo && !openMemo(path)) {
        m_file.close();
        m_fields.clear();
        return false;
    }
    return true;
}

bool Reader::openMemo(const QString& path) {
    QFileInfo info(path);
    const QString base = info.completeBaseName().toLower();
    const bool dbase = m_version == 0x83 || m_version == 0x8B || m_version == 0xCB;
    QString fpt, dbt;
    for (const QString& entry : info.dir().entryList(QDir::Files)) {
        // Names are compared in lower case, so TABLE.DBF finds table.fpt on a file system that
        // distinguishes case.
        const QString lower = entry.toLower();
        if (lower == base + QStringLiteral(".fpt")) fpt = info.dir().filePath(entry);
        if (lower == base + QStringLiteral(".dbt")) dbt = info.dir().filePath(entry);
    }
    // With both kinds present, the version byte decides which is preferred; with one, that one is
    // used whatever the version.
    QString memoPath = dbase ? (dbt.isEmpty() ? fpt : dbt) : (fpt.isEmpty() ? dbt : fpt);
    if (memoPath.isEmpty()) {
        // The table stays readable without its memos. memoValue then reports not ok for each
        // record that refers to one, while empty references still read as empty text.
        m_memoMissing = true;
        return true;
    }
    auto memo = std::make_unique<Memo>();
    memo->file.setFileName(memoPath);
    if (files::notRegular(memoPath) || !memo->file.open(QIODevice::ReadOnly)) return fail(Error::Unreadable, memoPath);
    memo->size = memo->file.size();
    const QString name = fileName(memoPath);
    const QByteArray head = memo->file.read(512);
    if (head.size() < 512)
        return fail(Error::BadMemoFile, name + QStringLiteral(", header of %1 bytes").arg(head.size()));
    // The layout follows the file that was picked, not the version alone: an .fpt beside a dBase
    // table is still read as Fpt.
    const bool isFpt = memoPath == fpt;
    if (isFpt) {
        memo->kind = Memo::Fpt;
        // Big-endian in bytes 6 and 7, the place where Writer::commit stores it.
        memo->blockSize = (static_cast<quint8>(head[6]) << 8) | static_cast<quint8>(head[7]);
    } else if (m_version == 0x8B || m_version == 0xCB) {
        memo->kind = Memo::Dbt4;
        memo->blockSize = le16(head.constData() + 20);
        if (memo->blockSize == 0) memo->blockSize = 512;
    } else {
        memo->kind = Memo::Dbt3;
        memo->blockSize = 512;
    }
    if (memo->blockSize <= 0) return fail(Error::BadMemoFile, name + QStringLiteral(", block size 0"));
    m_memo = std::move(memo);
    return true;
}

int Reader::fieldIndex(QStringView name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

// Makes the zero-based record `index` current. Callers must pass 0 to m_count - 1, since the
// number of records to read is worked out from what remains after it.
bool Reader::load(qint64 index) {
    if (!m_file.isOpen()) return fail(Error::Unreadable, m_path);
    if (index < m_bufFirst || index >= m_bufFirst + m_bufCount) {
        // At least one record and at most what is left. Records of 100 bytes are fetched 655 at a
        // time, and the last window of a table is shorter.
        const qint64 n = std::min<qint64>(std::max<qint64>(1, kReadAhead / m_recordLength), m_count - index);
        m_buffer.clear();
        // The window is emptied before the read, so a failed seek cannot leave old records listed
        // under new numbers.
        m_bufCount = 0;
        if (!m_file.seek(m_headerLength + index * m_recordLength))
            return fail(Error::TruncatedData, fileName(m_path) + QStringLiteral(", record %1").arg(index + 1));
        m_buffer = m_file.read(n * m_recordLength);
        m_bufFirst = index;
        // Counts whole records only, so a partly read record at the end is not served.
        m_bufCount = m_buffer.size() / m_recordLength;
        // The file may have been cut since it was opened.
        if (m_bufCount == 0)
            return fail(Error::TruncatedData, fileName(m_path) + QStringLiteral(", record %1").arg(index + 1));
    }
    m_record = m_buffer.mid((index - m_bufFirst) * m_recordLength, m_recordLength);
    const char flag = m_record[0];
    if (flag != ' ' && flag != '*') {
        // Without a current record, value and raw return nothing instead of bytes from a record
        // with an unknown flag.
        m_record.clear();
        return fail(Error::BadRecord, fileName(m_path) + QStringLiteral(", record %1 has flag 0x%2")
                                                             .arg(index + 1)
                                                             .arg(static_cast<quint8>(flag), 2, 16, QLatin1Char('0')));
    }
    // One value in two roles: the one-based number of the current record and the zero-based index
    // of the one after it. That is why next can pass m_current straight to load, and go(5)
    // followed by next gives record 6.
    m_current = index + 1;
    return true;
}

bool Reader::next(bool includeDeleted) {
    // An earlier error stops the iteration, so a caller that sees false must look at the error to
    // tell a failure from the end of the table.
    if (m_error != Error::None) return false;
    while (m_current < m_count) {
        if (!load(m_current)) return false;
        if (includeDeleted || !deleted()) return true;
    }
    // One past the last number marks the end, as opposed to 0 for the position before the first
    // record.
    m_current = m_count + 1;
    m_record.clear();
    return false;
}

bool Reader::go(qint64 number) {
    // A bad flag concerns one record, so another may still be tried. Any other error, such as a
    // file cut short, stays until the table is opened again.
    if (m_error != Error::None && m_error != Error::BadRecord) return false;
    m_error = Error::None;
    m_detail.clear();
    if (number < 1 || number > m_count) {
        // A number outside the table returns false without setting an error.
        m_record.clear();
        return false;
    }
    return load(number - 1);
}

void Reader::rewind() {
    m_current = 0;
    m_record.clear();
    // As in go, only a bad record is forgiven; after any other error next keeps returning false.
    if (m_error == Error::BadRecord) {
        m_error = Error::None;
        m_detail.clear();
    }
}

bool Reader::deleted() const { return !m_record.isEmpty() && m_record[0] == '*'; }

// The stored bytes with their padding, undecoded; empty for an unknown field or when no record is
// current.
QByteArray Reader::raw(int field) const {
    if (field < 0 || field >= m_fields.size() || m_record.isEmpty()) return {};
    return m_record.mid(m_fields[field].offset, m_fields[field].width);
}

// An unknown name becomes index -1, which the other overload answers with an invalid value and ok
// false.
QVariant Reader::value(QStringView name, bool* ok) const { return value(fieldIndex(name), ok); }

QVariant Reader::value(int field, bool* ok) const {
    bool good = true;
    QVariant v;
    if (field < 0 || field >= m_fields.size() || m_record.isEmpty()) {
        if (ok) *ok = false;
        return {};
    }
    const Field& f = m_fields[field];
    const char* p = m_record.constData() + f.offset;
    const QByteArrayView bytes(p, f.width);
    switch (f.type) {
    case 'C': v = decodeText(p, f.width, &good); break;
    case 'N':
    case 'F': {
        std::optional<Decimal> d;
        if (numberText(bytes)) d = Decimal::parse(QString::fromLatin1(bytes));
        good = d.has_value();
        // Unreadable digits still give a default Decimal, so only ok tells a damaged number from a
        // stored one.
        v = QVariant::fromValue(d.value_or(Decimal()));
        break;
    }
    case 'D': {
        const QByteArray t = bytes.toByteArray().trimmed();
        QDate date;
        // Blanks and eight zeros both mean no date: the result is a null QDate with ok true.
        // Something like 20240230 also gives a date that is not valid, but with ok false.
        if (!t.isEmpty() && t != "00000000") {
            bool digits = t.size() == 8 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (digits) date = QDate(t.left(4).toInt(), t.mid(4, 2).toInt(), t.right(2).toInt());
            good = date.isValid();
        }
        v = date;
        break;
    }
    case 'L': {
        const char c = p[0];
        v = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        // A question mark or space stands for an unset flag and reads as false with ok true. The
        // NUL test is needed because strchr would find the end of its own list.
        good = std::strchr("TtYyFfNn? ", c) != nullptr && c != '\0';
        break;
    }
    case 'M': v = memoValue(bytes.toByteArray(), &good); break;
    default: good = false; break;
    }
    if (ok) *ok = good;
    return v;
}

// Follows a memo reference to its text. Failures give an empty string with ok false, which is how
// they differ from a record that has no memo.
QVariant Reader::memoValue(const QByteArray& ref, bool* ok) const {
    *ok = true;
    qint64 block = 0;
    if (ref.size() == 4) {
        block = le32(ref.constData());
    } else {
        const QByteArray t = ref.trimmed();
        if (!t.isEmpty()) {
            bool digits = std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
            if (!digits) {
                *ok = false;
                return QString();
            }
            block = t.toLongLong();
        }
    }
    // Block 0 is the memo file's own header, so it serves as the mark for no memo.
    if (block == 0) return QString();
    if (!m_memo) {
        *ok = false;  // a memo was stored, but its file is not there
        return QString();
    }
    Memo& m = *m_memo;
    // No overflow: a reference has at most ten digits and a block size at most 16 bits, so the
    // product fits 64 bits easily. Positions beyond the file are refused by Memo::read.
    const qint64 pos = block * m.blockSize;
    std::optional<QByteArray> data;
    if (m.kind == Memo::Fpt) {
        if (auto h = m.read(pos, 8)) data = m.read(pos + 8, be32(h->constData() + 4));
    } else if (m.kind == Memo::Dbt4) {
        if (auto h = m.read(pos, 8); h && static_cast<quint8>((*h)[0]) == 0xFF && static_cast<quint8>((*h)[1]) == 0xFF) {
            const qint64 length = le32(h->constData() + 4);
            // The stored length includes the 8 bytes of header; a smaller one would make the text
            // length negative, so it counts as damage.
            if (length >= 8) data = m.read(pos + 8, length - 8);
        }
    } else {
        // dBase III: the text runs to the first end marker.
        QByteArray text;
        // A text of 600 bytes adds 512 from the first chunk and finds the marker at 88 in the
        // second. If the file ends before a marker, data stays empty and the memo is reported as
        // damaged.
        for (qint64 at = pos; at < m.size; at += 512) {
            auto chunk = m.read(at, std::min<qint64>(512, m.size - at));
            if (!chunk) break;
            const qsizetype end = chunk->indexOf(kEnd);
            if (end >= 0) {
                data = text + chunk->left(end);
                break;
            }
            text += *chunk;
        }
    }
    if (!data) {
        *ok = false;
        return QString();
    }
    return decodeBig5(*data, ok);
}

// ---------------------------------------------------------------- writer

Writer::Writer() = default;
// A table that was not committed is dropped, and whatever stood at the path before remains.
Writer::~Writer() { cancel(); }

bool Writer::fail(Error e, const QString& detail) {
    m_error = e;
    m_detail = detail;
    return false;
}

// Discards both files together and leaves the Writer without a table. Harmless when none is open,
// which lets create and the destructor call it freely.
void Writer::cancel() {
    if (m_file) m_file->cancelWriting();
    if (m_memo) m_memo->cancelWriting();
    m_file.reset();
    m_memo.reset();
}

// Built twice: create writes it with a count of 0 to reserve the space, and commit writes it over
// with the final count. Its size depends on the fields alone, so the second one fits exactly over
// the first.
QByteArray Writer::header() const {
    QByteArray h(kHeaderSize + kDescriptorSize * m_fields.size() + 1, '\0');
    char* p = h.data();
    // The version byte depends on the memo file still being held, so commit has to build the
    // header before it releases m_memo.
    const bool memo = static_cast<bool>(m_memo);
    const QDate today = QDate::currentDate();
    p[0] = static_cast<char>(memo ? kWithFpt : kPlain);
    p[1] = static_cast<char>(std::clamp(today.year() - 1900, 0, 255));
    p[2] = static_cast<char>(today.month());
    p[3] = static_cast<char>(today.day());
    putLe32(p + 4, static_cast<quint32>(m_count));
    putLe16(p + 8, static_cast<quint32>(h.size()));
    putLe16(p + 10, static_cast<quint32>(m_recordLength));
    p[29] = static_cast<char>(kBig5Mark);
    int offset = 1;
    for (int i = 0; i < m_fields.size(); ++i) {
        const db::FieldDef& f = m_fields[i];
        char* d = p + kHeaderSize + kDescriptorSize * i;
        const QByteArray name = f.name.toUpper().toLatin1();
        // At most 10 bytes, as create checked, so at least one zero remains in the 11-byte name
        // slot to end the name.
        std::memcpy(d, name.constData(), name.size());
        d[11] = static_cast<char>(f.type);
        putLe32(d + 12, static_cast<quint32>(offset));
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.type == db::FieldType::N ? f.decimals : 0);
        offset += f.width;
    }
    h[h.size() - 1] = kTerminator;
    return h;
}

bool Writer::create(const QString& path, const QVector<db::FieldDef>& fields) {
    cancel();
    m_error = Error::None;
    m_detail.clear();
    m_count = 0;
    m_fields.clear();
    if (fields.isEmpty()) return fail(Error::BadDefinition, QStringLiteral("no fields"));
    if (fields.size() > 255) return fail(Error::BadDefinition, QStringLiteral("%1 fields").arg(fields.size()));
    bool memo = false;
    int length = 1;
    for (int i = 0; i < fields.size(); ++i) {
        db::FieldDef f = fields[i];
        const QString& n = f.name;
        // Stricter than the reader: a letter first, then letters, digits or underscores, all ASCII
        // and at most 10 characters.
        bool nameOk = !n.isEmpty() && n.size() <= 10 && n[0].isLetter() && n[0].unicode() < 0x80;
        for (QChar c : n)
            if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == u'_')) nameOk = false;
        if (!nameOk) return fail(Error::BadDefinition, QStringLiteral("field name \"%1\"").arg(n));
        for (int j = 0; j < i; ++j)
            if (fields[j].name.compare(n, Qt::CaseInsensitive) == 0)
                return fail(Error::BadDefinition, QStringLiteral("field %1 twice").arg(n));
        bool sizeOk = true;
        switch (f.type) {
        case db::FieldType::C: sizeOk = f.width >= 1 && f.width <= 254; break;
        case db::FieldType::N:
            // Decimals need room for the point and one digit before it: width 8 allows 6, as in
            // 0.123456.
            sizeOk = f.width >= 1 && f.width <= 20 && f.decimals >= 0 && f.decimals <= 15 &&
                     (f.decimals == 0 || f.decimals <= f.width - 2);
            break;
        // Dates, flags and memos have fixed widths, so whatever the caller passed for them is
        // replaced.
        case db::FieldType::D: f.width = 8; break;
        case db::FieldType::L: f.width = 1; break;
        case db::FieldType::M:
            f.width = 10;
            memo = true;
            break;
        default:
            return fail(Error::BadDefinition, QStringLiteral("field %1 of type %2").arg(n, f.typeText()));
        }
        if (!sizeOk) return fail(Error::BadDefinition, QStringLiteral("field %1 %2").arg(n, f.typeText()));
        if (f.type != db::FieldType::N) f.decimals = 0;
        length += f.width;
        m_fields.push_back(f);
    }
    if (length > 65535) return fail(Error::BadDefinition, QStringLiteral("record length %1").arg(length));
    m_recordLength = length;

    // QSaveFile writes to a temporary file, so a failure from here on does not touch an existing
    // table.
    m_file = std::make_unique<QSaveFile>(path);
    if (!m_file->open(QIODevice::WriteOnly)) {
        const QString why = m_file->errorString();
        m_file.reset();
        return fail(Error::WriteFailed, path + QStringLiteral(", ") + why);
    }
    if (memo) {
        QFileInfo info(path);
        // The memo file's extension follows the case of the table's: X.DBF gets X.FPT and x.dbf
        // gets x.fpt. A suffix without letters gets the lower-case form.
        const bool upper = info.suffix() == info.suffix().toUpper() && !info.suffix().isEmpty() &&
                           info.suffix() != info.suffix().toLower();
        const QString memoPath =
            info.dir().filePath(info.completeBaseName() + (upper ? QStringLiteral(".FPT") : QStringLiteral(".fpt")));
        m_memo = std::make_unique<QSaveFile>(memoPath);
        if (!m_memo->open(QIODevice::WriteOnly)) {
            const QString why = m_memo->errorString();
            cancel();
            return fail(Error::WriteFailed, memoPath + QStringLiteral(", ") + why);
        }
        // The header fills blocks 0 to 7, so the first memo gets number 8, at byte 512.
        m_nextBlock = kFptHeader / kFptBlock;
        if (m_memo->write(QByteArray(kFptHeader, '\0')) != kFptHeader) {
            const QString why = m_memo->errorString();
            cancel();
            return fail(Error::WriteFailed, memoPath + QStringLiteral(", ") + why);
        }
    }
    const QByteArray h = header();
    if (m_file->write(h) != h.size()) {
        const QString why = m_file->errorString();
        cancel();
        return fail(Error::WriteFailed, path + QStringLiteral(", ") + why);
    }
    return true;
}

bool Writer::encode(const db::FieldDef& f, const QVariant& v, char* out, QByteArray& memo, quint32& nextBlock) {
    Error e = Error::None;
    QString why;
    if (encodeValue(f, v, out, memo, nextBlock, &e, &why)) return true;
    return fail(e, QStringLiteral("record %1, field %2: %3").arg(m_count + 1).arg(f.name, why));
}

bool Writer::append(const QVariantList& values) {
    // After a failed create the original error is kept, so a caller that checks only append still
    // learns the cause.
    if (!m_file) return fail(m_error == Error::None ? Error::WriteFailed : m_error, QStringLiteral("no table open"));
    if (values.size() != m_fields.size())
        return fail(Error::BadValue,
                    QStringLiteral("record %1: %2 values for %3 fields").arg(m_count + 1).arg(values.size()).arg(m_fields.size()));
    if (m_count >= 0xFFFFFFFFll) return fail(Error::BadValue, QStringLiteral("too many records"));
    // Every field is encoded before anything is written.
    QByteArray rec(m_recordLength, ' ');
    QByteArray memo;
    // Works on a copy, so a value that is refused uses up no block numbers and the next record can
    // be appended normally. Several memos in one record are numbered in turn: texts of 100 and 10
    // bytes get blocks 8 and 10.
    quint32 nextBlock = m_nextBlock;
    int offset = 1;
    for (int i = 0; i < m_fields.size(); ++i) {
        if (!encode(m_fields[i], values[i], rec.data() + offset, memo, nextBlock)) return false;
        offset += m_fields[i].width;
    }
    if (!memo.isEmpty() && m_memo->write(memo) != memo.size())
        return fail(Error::WriteFailed, m_memo->fileName() + QStringLiteral(", ") + m_memo->errorString());
    if (m_file->write(rec) != rec.size())
        return fail(Error::WriteFailed, m_file->fileName() + QStringLiteral(", ") + m_file->errorString());
    m_nextBlock = nextBlock;
    ++m_count;
    return true;
}

bool Writer::commit() {
    if (!m_file) return fail(m_error == Error::None ? Error::WriteFailed : m_error, QStringLiteral("no table open"));
    auto failed = [&](QSaveFile& f) {
        // The message is taken before cancel, which destroys the file that `f` refers to.
        const QString why = f.fileName() + QStringLiteral(", ") + f.errorString();
        cancel();
        return fail(Error::WriteFailed, why);
    };
    const QByteArray h = header();
    // The end marker goes where the last append stopped, so it must be written before the seek
    // back to the header.
    if (m_file->write(&kEnd, 1) != 1 || !m_file->seek(0) || m_file->write(h) != h.size()) return failed(*m_file);
    if (m_memo) {
        QByteArray mh(8, '\0');
        // First the number of the next free block, then the block size; the rest of the 512 bytes
        // keeps its zeros from create.
        putBe32(mh.data(), m_nextBlock);
        putBe32(mh.data() + 4, kFptBlock);  // bytes 6-7: block size
        if (!m_memo->seek(0) || m_memo->write(mh) != mh.size()) return failed(*m_memo);
        // The memo file goes first: a table never points into a memo file
        // that is not there yet.
        if (!m_memo->commit()) return failed(*m_memo);
        m_memo.reset();
    }
    if (!m_file->commit()) return failed(*m_file);
    // Ends the session: append and commit fail from here until create is called again.
    m_file.reset();
    return true;
}

// ---------------------------------------------------------------- appender

namespace {

// An exclusive lock on the whole file of `fd`, tied to this open file.
bool lockWhole(int fd) {
    // Zeroed as a whole because this kind of lock requires l_pid to be 0.
    struct flock l {};
    l.l_type = F_WRLCK;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    // A length of 0 reaches to the end of the file however far it grows, so records appended later
    // are covered too.
    l.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &l) == 0;
}

// Types whose stored form is not text. Appender fills them with zero bytes and refuses values for
// them.
bool binaryType(char t) { return std::strchr("CNFDLM", t) == nullptr; }

}  // namespace

Appender::Appender() = default;
Appender::~Appender() { close(); }

bool Appender::fail(Error e, const QString& detail) {
    m_error = e;
    m_detail = detail;
    return false;
}

void Appender::close() {
    m_file.close();  // the lock goes with the open file
    m_fields.clear();
    m_count = 0;
}

bool Appender::isOpen() const { return m_file.isOpen(); }

int Appender::fieldIndex(QStringView name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

bool Appender::open(const QString& path, int waitMs) {
    close();
    m_error = Error::None;
    m_detail.clear();
    // Tested first because opening for reading and writing would create a missing file.
    if (!QFileInfo(path).isFile()) return fail(Error::NotFound, path);
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadWrite)) return fail(Error::Unreadable, path + QStringLiteral(", ") + m_file.errorString());
    const QDeadlineTimer deadline(waitMs);
    // The lock is tried before the deadline is looked at, so a wait of 0 still makes one attempt.
    // It needs the file open for writing, and it is advisory: it holds off only programs that ask
    // for it too.
    while (!lockWhole(m_file.handle())) {
        if (deadline.hasExpired()) {
            m_file.close();
            return fail(Error::Unreadable, path + QStringLiteral(", locked"));
        }
        QThread::msleep(10);
    }
    // Read under the lock: the count is the one this append goes on from.
    Reader reader;
    // The Reader opens the file a second time and closes it on return. A lock tied to the open
    // file survives that, while a traditional per-process fcntl lock would be lost. Its checks
    // also ensure that the count matches the data, which the append position relies on.
    if (!reader.open(path)) {
        m_file.close();
        return fail(reader.error(), reader.errorString());
    }
    m_fields = reader.fields();
    m_count = reader.recordCount();
    m_headerLength = reader.headerLength();
    m_recordLength = reader.recordLength();
    return true;
}

// Adds one record from values keyed by field name, ignoring case. Everything is encoded before the
// first write, so a refused value leaves the file as it was.
bool Appender::append(const QVariantHash& values) {
    if (!m_file.isOpen()) return fail(Error::WriteFailed, QStringLiteral("no table open"));
    const QString name = fileName(m_file.fileName());
    QByteArray rec(m_recordLength, ' ');
    QVector<QVariant> byField(m_fields.size());
    for (auto it = values.begin(); it != values.end(); ++it) {
        const int i = fieldIndex(it.key());
        if (i < 0) return fail(Error::BadValue, name + QStringLiteral(", no field ") + it.key());
        byField[i] = it.value();
    }
    for (int i = 0; i < m_fields.size(); ++i) {
        const Field& f = m_fields[i];
        char* out = rec.data() + f.offset;
        // An invalid QVariant counts as not given, so it may be passed even for a field that
        // cannot be written.
        const bool given = byField[i].isValid();
        if (binaryType(f.type) || f.type == 'M') {
            if (given) return fail(Error::BadValue, name + QStringLiteral(", field %1 is not written").arg(f.name));
            if (binaryType(f.type)) std::memset(out, '\0', f.width);
            continue;
        }
        if (!given) continue;
        const std::optional<db::FieldDef> def = f.fieldDef();
        // Needed only for the signature of encodeValue: memo fields were dealt with above, so
        // nothing is put in here.
        QByteArray memo;
        quint32 block = 0;
        Error e = Error::None;
        QString why;
        if (!def || !encodeValue(*def, byField[i], out, memo, block, &e, &why))
            return fail(e == Error::None ? Error::BadValue : e, name + QStringLiteral(", field %1: %2").arg(f.name, why));
    }
    if (m_count >= 0xFFFFFFFFll) return fail(Error::BadValue, name + QStringLiteral(", too many records"));
    // Where the old end marker stands. With a header of 97 bytes, records of 19 and 3 of them,
    // that is 154; the new record overwrites the marker and brings its own.
    const qint64 at = m_headerLength + m_count * m_recordLength;
    char head[8];
    const QDate today = QDate::currentDate();
    head[0] = static_cast<char>(std::clamp(today.year() - 1900, 0, 255));
    head[1] = static_cast<char>(today.month());
    head[2] = static_cast<char>(today.day());
    // Header bytes 1 to 3 are the date and 4 to 7 the count, so the count begins at head + 3.
    putLe32(head + 3, static_cast<quint32>(m_count + 1));
    auto failed = [&] { return fail(Error::WriteFailed, name + QStringLiteral(", ") + m_file.errorString()); };
    // The record and the end marker first, the count last.
    if (!m_file.seek(at) || m_file.write(rec + QByteArray(1, kEnd)) != rec.size() + 1) return failed();
    // The first flush hands the record to the system before the header changes. Then seven bytes
    // from offset 1 are replaced; the version byte and the rest of the header stay.
    if (!m_file.flush() || !m_file.seek(1) || m_file.write(head, 7) != 7 || !m_file.flush()) return failed();
    // Raised only after everything was written, so the next append under the same lock continues
    // behind this record.
    ++m_count;
    return true;
}

}  // namespace zq::dbf
