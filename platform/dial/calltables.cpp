/*
 * Checks typed numbers, writes dial requests to the shared dBase tables and finds the waiting
 * incoming call for an extension. dial() passes the text through dialNumber(), checks both tables,
 * then appends one row to each. incoming() keeps its place between calls (record count, identity
 * of the last row read, numbers of the held calls), so a poll reads little of a long table. Both
 * find their files through CallTables::path(). Rows from dial() carry status 2 and incoming()
 * accepts only 1, so it passes over them.
 */
#include "platform/dial/calltables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <sys/stat.h>

#include "platform/dbf/dbf.h"

namespace zq::dial {

namespace {

const QString kCallid = QStringLiteral("callid");

// The order key of a DateM value: its stored bytes, which sort as the value
// for text, dates and right-aligned numbers; a date-time (day number and
// milliseconds, little-endian) as the two numbers big-endian.
QByteArray orderKey(const dbf::Reader& r, int field) {
    // Without the field every row gets the same empty key, so file order alone decides.
    if (field < 0) return {};
    QByteArray raw = r.raw(field);
    // Stored little-endian, 1 is 01 00 00 00 and 256 is 00 01 00 00, so a byte compare would put
    // 256 first. Big-endian, 1 is 00 00 00 01 and sorts before 00 00 01 00.
    if (r.fields()[field].type == 'T' && raw.size() == 8) {
        QByteArray key(8, '\0');
        qToBigEndian(qFromLittleEndian<quint32>(raw.constData()), key.data());
        qToBigEndian(qFromLittleEndian<quint32>(raw.constData() + 4), key.data() + 4);
        return key;
    }
    return raw;
}

}  // namespace

QString callerNumber(const QString& raw) {
    QString out;
    for (QChar c : raw)
        if (c.category() != QChar::Other_Control && c.category() != QChar::Other_Format) out += c;
    // Trimmed again because the cut at kNumberWidth can leave a blank at the end.
    return out.trimmed().left(kNumberWidth).trimmed();
}

bool extensionsAgree(const QString& a, const QString& b) {
    const QString x = a.trimmed(), y = b.trimmed();
    return x.isEmpty() || y.isEmpty() || x == y;
}

QChar undialable(QStringView number) {
    static const QStringView signs = u"+-(),#*";
    for (QChar c : number)
        if (!(c >= u'0' && c <= u'9') && c != u' ' && !signs.contains(c)) return c;
    return {};
}

QString dialableCharacters() { return QStringLiteral("數字、空白及 + - ( ) , # *"); }

DialNumber dialNumber(const QString& typed) {
    DialNumber d;
    // "02-2345 6789" becomes "022345 6789": blanks inside the number stay.
    d.number = QString(typed).remove(u'-').trimmed();
    if (d.number.isEmpty()) return d;
    d.bad = undialable(d.number);
    d.check = d.bad.isNull() ? DialNumber::Ok : DialNumber::BadCharacter;
    return d;
}

CallTables::CallTables(const QString& folder) {
    const QString f = QDir::fromNativeSeparators(folder.trimmed());
    // A relative path would depend on the working directory. When refused, m_folder stays empty,
    // path() returns an empty string and exists() is false.
    m_valid = !f.isEmpty() && QDir::isAbsolutePath(f);
    if (m_valid) m_folder = QDir::cleanPath(f);
}

QString CallTables::path(const QString& table) const {
    if (!m_valid) return {};
    const QString wanted = table.trimmed().toLower() + QStringLiteral(".dbf");
    const QDir dir(m_folder);
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.toLower() == wanted) return dir.filePath(entry);
    return dir.filePath(wanted);
}

bool CallTables::exists(const QString& table) const { return m_valid && QFileInfo(path(table)).isFile(); }

CallTables::Result CallTables::dial(const QString& typed, const QString& extension, const QDateTime& now) const {
    Result r;
    const DialNumber n = dialNumber(typed);
    r.number = n.number;
    const QStringList tables{QStringLiteral("fstatus"), QStringLiteral("tfstatus")};
    // Tested before the number, so even an empty number reports NoTables when a table is missing.
    for (const QString& t : tables)
        if (!exists(t)) {
            r.status = Status::NoTables;
            return r;
        }
    if (n.check == DialNumber::Empty) return r;
    if (n.check == DialNumber::BadCharacter) {
        r.status = Status::BadNumber;
        r.bad = n.bad;
        return r;
    }
    // Both tables must take the whole number before either gets a row.
    for (const QString& t : tables) {
        dbf::Reader reader;
        if (!reader.open(path(t))) {
            r.status = Status::Failed;
            r.error = reader.errorString(true);
            return r;
        }
        const int i = reader.fieldIndex(kCallid);
        const int width = i < 0 ? 0 : reader.fields()[i].width;
        if (i < 0 || reader.fields()[i].type != 'C') {
            r.status = Status::Failed;
            r.error = QStringLiteral("no character field callid in ") + path(t);
            return r;
        }
        // size() counts UTF-16 units and the field width counts bytes; they agree here because
        // undialable() has let only ASCII characters through.
        if (n.number.size() > width) {
            r.status = Status::TooLong;
            r.width = width;
            return r;
        }
    }
    const QVariantHash row{{kCallid, n.number},
                           {QStringLiteral("telidno"), extension.trimmed()},
                           {QStringLiteral("wstatus"), QStringLiteral("2")},
                           {QStringLiteral("datadate"), now.date()},
                           {QStringLiteral("ttime"), now.time().toString(QStringLiteral("HH:mm"))}};
    for (const QString& t : tables) {
        dbf::Appender a;
        if (!a.open(path(t)) || !a.append(row)) {
            r.status = Status::Failed;
            r.error = a.errorString(true);
            return r;
        }
    }
    r.status = Status::Written;
    return r;
}

// An empty m_path is enough to make the next incoming() find a mismatch and read the whole table,
// so m_extension need not be cleared.
void CallReader::forget() {
    m_path.clear();
    m_device = m_inode = 0;
    m_headerLength = m_recordLength = 0;
    m_count = 0;
    m_last.clear();
    m_calls.clear();
}

std::optional<QString> CallReader::incoming(const CallTables& tables, const QString& extension, bool* tableThere,
                                            QString* error) {
    m_read = 0;
    if (tableThere) *tableThere = false;
    const QString path = tables.path(QStringLiteral("fstatus"));
    struct stat file {};
    if (!tables.exists(QStringLiteral("fstatus")) || ::stat(QFile::encodeName(path).constData(), &file) != 0) {
        forget();
        return std::nullopt;
    }
    dbf::Reader r;
    if (!r.open(path)) {
        if (error) *error = r.errorString(true);
        forget();
        return std::nullopt;
    }
    const int callid = r.fieldIndex(kCallid), telidno = r.fieldIndex(u"telidno"), wstatus = r.fieldIndex(u"wstatus"),
              datem = r.fieldIndex(u"datem");
    if (callid < 0 || wstatus < 0) {
        if (error) *error = QStringLiteral("no field callid or wstatus in ") + path;
        forget();
        return std::nullopt;
    }
    if (tableThere) *tableThere = true;
    // Which row the current record is, as long as the host keeps it.
    const auto identity = [&] { return r.raw(callid) + '|' + r.raw(telidno) + '|' + r.raw(datem); };
    const auto load = [&](qint64 n) {
        ++m_read;
        return r.go(n);
    };
    // Held record numbers are valid only for the same file, layout and extension. With 500 rows
    // read, one held call at 498 and 503 rows now, a poll loads 500 as a check, then 498, then 501
    // to 503: five records.
    bool same = path == m_path && extension == m_extension && quint64(file.st_dev) == m_device &&
                quint64(file.st_ino) == m_inode && r.headerLength() == m_headerLength &&
                r.recordLength() == m_recordLength && r.recordCount() >= m_count;
    // The identity leaves out the status and the deletion mark, since the host changes those on a
    // row that is still the same call.
    if (same && m_count > 0) same = load(m_count) && identity() == m_last;
    if (!same) {
        forget();
        m_path = path;
        m_extension = extension;
        m_device = quint64(file.st_dev);
        m_inode = quint64(file.st_ino);
        m_headerLength = r.headerLength();
        m_recordLength = r.recordLength();
    }

    const auto isCall = [&] {
        return !r.deleted() && r.text(wstatus).trimmed() == QLatin1String("1") &&
               (telidno < 0 || extensionsAgree(r.text(telidno), extension));
    };
    std::optional<QString> best;
    QByteArray bestKey;
    const auto consider = [&] {
        const QByteArray key = orderKey(r, datem);
        // Only a strictly smaller key replaces the best. Rows are visited in ascending record
        // number, held calls first and appended rows after, so the earlier of two equal stamps
        // wins.
        if (best && !(key < bestKey)) return;
        best = callerNumber(r.text(callid));
        bestKey = key;
    };
    // A held row that cannot be loaded makes the saved place doubtful, so all of it is dropped;
    // the best call found so far is still returned.
    const auto failed = [&] {
        if (error) *error = r.errorString(true);
        forget();
        return best;
    };
    QVector<qint64> calls;
    for (qint64 n : std::as_const(m_calls)) {
        if (!load(n)) return failed();
        if (!isCall()) continue;
        calls << n;
        consider();
    }
    // The rows appended since the last read.
    for (qint64 n = m_count + 1; n <= r.recordCount(); ++n) {
        // m_count still names the last row that loaded, so row n is tried again next time, while
        // calls found before it are kept.
        if (!load(n)) {
            // A row still being written, perhaps: read from here next time.
            m_calls = calls;
            if (error) *error = r.errorString(true);
            return best;
        }
        // The place moves past every row, call or not, and the identity must be taken while that
        // row is still the current record.
        m_count = n;
        m_last = identity();
        if (!isCall()) continue;
        calls << n;
        consider();
    }
    m_calls = calls;
    return best;
}

}  // namespace zq::dial
