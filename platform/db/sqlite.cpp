// SQLite engine: a private main file per process with the five databases
// attached, rollback journal, Big5 collation, shared/exclusive use by flock.
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/codepage/codepage.h"
#include "platform/db/engines.h"
#include "platform/text/text.h"

namespace zq::db {

// Strips trailing zeros from the decimal's integer units, then divides once by the power of ten
// that is left. With a scale of 4, 12.5 has the units 125000, which shrink to 125 with k = 1, and
// 125 / 10 gives 12.5.
double decimalToDouble(const Decimal& d) {
    // m / 10^k with m exact in a double is correctly rounded.
    static const double p10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    // Below this size each integer has an exact double. Beyond it the division could start from a
    // rounded number, so larger values take the slower way through text.
    constexpr std::int64_t limit = std::int64_t(1) << 53;
    __int128 u = d.units();
    // Used as an index into p10, whose last entry is for 9, so the scale must not go beyond that.
    int k = Decimal::kScale;
    if (u > INT64_MIN && u <= INT64_MAX) {  // in 64 bits, which divide far faster
        std::int64_t m = static_cast<std::int64_t>(u);
        while (k > 0 && m % 10 == 0) {
            m /= 10;
            --k;
        }
        if (m < limit && m > -limit) return static_cast<double>(m) / p10[k];
        return d.toString().toDouble();
    }
    // The same steps in 128 bits: a value too large for 64 bits may still come down into the exact
    // range once its zeros are gone.
    while (k > 0 && u % 10 == 0) {
        u /= 10;
        --k;
    }
    if (u < limit && u > -limit) return static_cast<double>(static_cast<long long>(u)) / p10[k];
    return d.toString().toDouble();
}

// YYYY-MM-DD, written by hand: QDate::toString goes through a formatter per call.
QString dateText(const QDate& d) {
    // An empty date is stored as an empty text, which parseDateText() turns back into an invalid
    // date.
    if (!d.isValid()) return {};
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    // The array below has room for four year digits, so other years go to Qt's formatter.
    if (y < 0 || y > 9999) return d.toString(Qt::ISODate);
    const char16_t t[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                            char16_t(u'0' + y % 10),   u'-',
                            char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),
                            u'-',                      char16_t(u'0' + day / 10),
                            char16_t(u'0' + day % 10)};
    return QString(reinterpret_cast<const QChar*>(t), 10);
}

QDate parseDateText(const char* s, int n) {
    auto digits = [&](int from, int len) {
        int v = 0;
        for (int i = from; i < from + len; ++i) {
            if (s[i] < '0' || s[i] > '9') return -1;
            v = v * 10 + (s[i] - '0');
        }
        return v;
    };
    // The length is tested first, so the dashes are looked for only in a text that is long enough
    // to have them. Lengths other than 10 and 8, such as 0 for an empty date, give an invalid
    // date.
    if (n == 10 && s[4] == '-' && s[7] == '-') return QDate(digits(0, 4), digits(5, 2), digits(8, 2));
    if (n == 8) return QDate(digits(0, 4), digits(4, 2), digits(6, 2));
    return QDate();
}

namespace {

// SQLite passes byte lengths and the texts need not end in a zero, so both lengths go along. An
// index built with this collation relies on its order: if the comparison changes, such an index
// must be rebuilt.
int big5Collate(void*, int na, const void* a, int nb, const void* b) {
    return codepage::big5CompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

[[noreturn]] void raise(sqlite3* h, int rc, const QString& sql) {
    // Extended codes carry the primary code in their low byte: a unique violation is 2067, and
    // 2067 & 0xFF is 19, SQLITE_CONSTRAINT.
    int base = rc & 0xFF;
    DbError::Kind kind = base == SQLITE_BUSY || base == SQLITE_LOCKED ? DbError::Busy
                         : base == SQLITE_CONSTRAINT                  ? DbError::Constraint
                                                                      : DbError::Failed;
    // The message belongs to the latest call on the connection, so it has to be fetched before
    // another statement runs.
    QString msg = QString::fromUtf8(sqlite3_errmsg(h));
    if (!sql.isEmpty()) msg += QStringLiteral(" [") + sql.left(200) + u']';
    throw DbError::fromEngine(kind, msg);
}

// UTF-8 text as QString::fromUtf8 makes it, in a block of its own size:
// fromUtf8 takes one unit per byte, three times what Chinese text needs.
// Well-formed text is decoded here; anything else (and a leading byte
// order mark, which fromUtf8 drops) is left to fromUtf8.
QString utf8Text(const char* text, int n) {
    // Longest input, in bytes, decoded on the stack. No sequence gives more units than it has
    // bytes, so a buffer of this many units cannot overflow.
    constexpr int kMost = 512;
    const auto* p = reinterpret_cast<const unsigned char*>(text);
    if (n > kMost || (n >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF)) return QString::fromUtf8(text, n);
    int ascii = 0;  // the plain ASCII start, eight bytes at a time
    for (std::uint64_t w; ascii + 8 <= n; ascii += 8) {
        // memcpy reads the eight bytes at whatever alignment they have. The mask picks the top bit
        // of each, which is clear in plain ASCII.
        std::memcpy(&w, p + ascii, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (ascii < n && p[ascii] < 0x80) ++ascii;
    // Each ASCII byte is one unit with the same value, so nothing has to be decoded; an empty text
    // ends here too.
    if (ascii == n) return QString::fromLatin1(text, n);
    char16_t out[kMost];
    int units = 0;
    while (units < ascii) {
        out[units] = p[units];
        ++units;
    }
    for (int i = ascii; i < n;) {
        const unsigned c = p[i];
        if (c < 0x80) {
            out[units++] = char16_t(c);
            ++i;
            continue;
        }
        // The sequence's length and the range of its second byte (no
        // overlong form, surrogate or code point past U+10FFFF).
        int len = 0;
        unsigned lo = 0x80, hi = 0xBF;
        // The bytes 0xC0 and 0xC1 could start only overlong forms, so two-byte sequences begin at
        // 0xC2.
        if (c >= 0xC2 && c <= 0xDF) len = 2;
        else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0) lo = 0xA0;
            else if (c == 0xED) hi = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0) lo = 0x90;
            else if (c == 0xF4) hi = 0x8F;
        }
        // A stray continuation byte leaves len at 0. The remaining length is tested before the
        // second byte is read, so a sequence cut off at the end is not read past the text.
        if (len == 0 || n - i < len || p[i + 1] < lo || p[i + 1] > hi) return QString::fromUtf8(text, n);
        // The mask keeps the lead byte's payload, and each further byte adds six bits. E4 B8 AD
        // runs through 4 and 0x138 to 0x4E2D, the character 中.
        char32_t u = c & (0x7F >> len);
        for (int k = 1; k < len; ++k) {
            if (k > 1 && (p[i + k] & 0xC0) != 0x80) return QString::fromUtf8(text, n);
            u = (u << 6) | (p[i + k] & 0x3F);
        }
        i += len;
        if (u >= 0x10000) {
            // Code points past 16 bits take two units: U+20000 becomes D840 DC00.
            out[units++] = char16_t(0xD800 + ((u - 0x10000) >> 10));
            out[units++] = char16_t(0xDC00 + ((u - 0x10000) & 0x3FF));
        } else {
            out[units++] = char16_t(u);
        }
    }
    return QString(reinterpret_cast<const QChar*>(out), units);
}

// One prepared statement with its text buffers. It is used in rounds: bind(), then next() until it
// returns false, with columns read while next() has returned true. It keeps a bare connection
// handle and must not be used once the connection is closed.
class SqliteStatement final : public Statement {
public:
    SqliteStatement(sqlite3* h, const QString& sql) : m_h(h), m_sql(sql) {
        QByteArray s = sql.toUtf8();
        int rc = sqlite3_prepare_v2(h, s.constData(), s.size(), &m_st, nullptr);
        // The destructor does not run when a constructor throws, but a failed prepare leaves m_st
        // null, so there is nothing to finalize.
        if (rc != SQLITE_OK) raise(h, rc, sql);
    }
    ~SqliteStatement() override { sqlite3_finalize(m_st); }

    void bind(const QVariantList& values) override {
        noteStatement(m_sql);
        // SQLite refuses to bind to a statement that is still running, so the reset comes first.
        // Clearing the bindings then makes parameters not covered by values NULL instead of
        // keeping those of the last round.
        reset();
        sqlite3_clear_bindings(m_st);
        // Growing the vector between two binds would move its strings, and a short std::string
        // keeps its bytes inside itself, so pointers already given to SQLite would dangle.
        if (m_texts.size() < std::size_t(values.size())) m_texts.resize(values.size());  // before any is bound
        for (int i = 0; i < values.size(); ++i) bindOne(i + 1, values[i]);
    }

    bool next() override {
        // Without this check another call would step a statement that has been reset, and SQLite
        // would run it again from the start.
        if (m_done) return false;
        int rc = sqlite3_step(m_st);
        if (rc == SQLITE_ROW) return true;
        // Set for the end and for an error alike, so after either one next() returns false until
        // bind() or reset() is called.
        m_done = true;
        if (rc == SQLITE_DONE) {
            // Both numbers belong to the connection, so they are copied before another statement
            // changes them.
            m_changes = sqlite3_changes64(m_h);
            m_lastId = sqlite3_last_insert_rowid(m_h);
            // Resetting at once ends the statement's hold on the database, so one that waits in
            // the cache keeps no read lock.
            sqlite3_reset(m_st);
            return false;
        }
        sqlite3_reset(m_st);
        raise(m_h, rc, m_sql);
    }

    int columnCount() const override { return sqlite3_column_count(m_st); }
    QString columnName(int i) const override { return QString::fromUtf8(sqlite3_column_name(m_st, i)); }

    QVariant value(int i, const FieldDef& f) const override { return read(i, f); }

    // A null entry in types stands for a column without a declared field, which is read by its
    // stored type. The caller must pass n invalid variants: placement new does not destroy what
    // was there, so a variant that owned data would leak it.
    void values(const FieldDef* const* types, int n, QVariant* out) const override {
        // Each invalid variant, which holds nothing, is made anew in place.
        for (int i = 0; i < n; ++i) new (out + i) QVariant(types[i] ? read(i, *types[i]) : rawValue(i));
    }

    QVariant rawValue(int i) const override {
        switch (sqlite3_column_type(m_st, i)) {
        case SQLITE_INTEGER: return static_cast<qint64>(sqlite3_column_int64(m_st, i));
        case SQLITE_FLOAT: return sqlite3_column_double(m_st, i);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_st, i)),
                                     sqlite3_column_bytes(m_st, i));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_st, i)), sqlite3_column_bytes(m_st, i));
        default: return {};
        }
    }

    qint64 rowsAffected() const override { return m_changes; }
    qint64 lastInsertId() const override { return m_lastId; }
    // The bindings stay, so next() can run the statement again with the same values; bind() is
    // what clears them.
    void reset() override {
        sqlite3_reset(m_st);
        m_done = false;
        m_changes = 0;
    }

private:
    QVariant read(int i, const FieldDef& f) const {
        if (f.type == FieldType::C || f.type == FieldType::M || f.type == FieldType::T) {
            // The pointer is good only until the next step, reset or conversion of this column, so
            // the text is copied out right away.
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));  // null for NULL
            return QVariant(p ? utf8Text(p, sqlite3_column_bytes(m_st, i)) : QString());
        }
        // Asked before the value is read, because SQLite leaves the type undefined after a
        // conversion.
        const int t = sqlite3_column_type(m_st, i);
        switch (f.type) {
        case FieldType::C:
        case FieldType::M:
        case FieldType::T: break;
        case FieldType::N:
            // A whole number is taken directly, since the way through a double could lose digits
            // beyond 2^53.
            if (t == SQLITE_INTEGER) return QVariant::fromValue(Decimal(sqlite3_column_int64(m_st, i)));
            if (t == SQLITE_FLOAT)
                return QVariant::fromValue(Decimal::fromDouble(sqlite3_column_double(m_st, i), f.decimals));
            if (t == SQLITE_TEXT) {
                auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
                return QVariant::fromValue(
                    Decimal::fromString(QString::fromUtf8(p, sqlite3_column_bytes(m_st, i))).rounded(f.decimals));
            }
            return QVariant::fromValue(Decimal());
        case FieldType::D: {
            if (t != SQLITE_TEXT) return QDate();
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(m_st, i));
            return parseDateText(p, sqlite3_column_bytes(m_st, i));
        }
        case FieldType::L: return sqlite3_column_int64(m_st, i) != 0;
        case FieldType::I: return static_cast<qint64>(sqlite3_column_int64(m_st, i));
        }
        return {};
    }

    void bindOne(int pos, const QVariant& v) {
        int rc = SQLITE_OK;
        const QMetaType mt = v.metaType();
        // A null text or date is stored as an empty text, because the column types of this dialect
        // are NOT NULL. The literal lives as long as the program, so SQLite needs no copy of it.
        if (!v.isValid() || v.isNull()) {
            if (mt.id() == QMetaType::QString) {
                rc = sqlite3_bind_text(m_st, pos, "", 0, SQLITE_STATIC);
            } else if (mt.id() == QMetaType::QDate) {
                rc = sqlite3_bind_text(m_st, pos, "", 0, SQLITE_STATIC);
            } else {
                rc = sqlite3_bind_null(m_st, pos);
            }
        } else if (mt == QMetaType::fromType<Decimal>()) {
            // N columns are REAL in this dialect, so the Decimal goes in as a double, and read()
            // brings it back to the field's decimals.
            rc = sqlite3_bind_double(m_st, pos, decimalToDouble(v.value<Decimal>()));
        } else {
            switch (mt.id()) {
            case QMetaType::Bool: rc = sqlite3_bind_int(m_st, pos, v.toBool() ? 1 : 0); break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::Long: rc = sqlite3_bind_int64(m_st, pos, v.toLongLong()); break;
            case QMetaType::Double: rc = sqlite3_bind_double(m_st, pos, v.toDouble()); break;
            case QMetaType::QDate: {
                QByteArray s = dateText(v.toDate()).toUtf8();
                // The byte array is gone at the end of this block, so SQLITE_TRANSIENT has SQLite
                // make its own copy during the call.
                rc = sqlite3_bind_text(m_st, pos, s.constData(), s.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: {
                QByteArray s = v.toDateTime().toString(Qt::ISODate).toUtf8();
                rc = sqlite3_bind_text(m_st, pos, s.constData(), s.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QByteArray: {
                QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(m_st, pos, b.constData(), b.size(), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QString: rc = bindText(pos, *static_cast<const QString*>(v.constData())); break;
            default: {
                // Types without a case of their own, such as ULongLong and Float, go in as text,
                // and the column's affinity decides how SQLite stores them.
                QByteArray s = v.toString().toUtf8();
                rc = sqlite3_bind_text(m_st, pos, s.constData(), s.size(), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) raise(m_h, rc, m_sql);
    }

    // Binds the UTF-8 of `text` at `pos` without a copy: it stays in the
    // position's buffer until the next bind, which reuses the buffer.
    int bindText(int pos, const QString& text) {
        // Parameters count from 1 and the buffers from 0. bind() has already made the vector long
        // enough.
        std::string& b = m_texts[pos - 1];
        const qsizetype n = text.size();
        // The loop below writes without checking bounds and relies on this size. A surrogate pair
        // stays within it, needing four bytes for its two units.
        b.resize(3 * static_cast<std::size_t>(n));  // the most a UTF-16 unit takes
        const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
        std::size_t out = 0;
        for (qsizetype i = 0; i < n; ++i) {
            const char32_t c = u[i];
            if (c < 0x80) {
                b[out++] = char(c);
            } else if (c < 0x800) {
                b[out++] = char(0xC0 | (c >> 6));
                b[out++] = char(0x80 | (c & 0x3F));
            } else if (c < 0xD800 || c > 0xDFFF) {
                b[out++] = char(0xE0 | (c >> 12));
                b[out++] = char(0x80 | ((c >> 6) & 0x3F));
                b[out++] = char(0x80 | (c & 0x3F));
            } else if (c < 0xDC00 && i + 1 < n && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
                // Puts the pair together: D840 DC00 gives 0x10000 + (0x40 << 10) + 0, which is
                // U+20000. The ++i also steps over the second half.
                const char32_t p = 0x10000 + ((c - 0xD800) << 10) + (u[++i] - 0xDC00);
                b[out++] = char(0xF0 | (p >> 18));
                b[out++] = char(0x80 | ((p >> 12) & 0x3F));
                b[out++] = char(0x80 | ((p >> 6) & 0x3F));
                b[out++] = char(0x80 | (p & 0x3F));
            } else {  // a lone half of a pair, which QString replaces in its way
                const QByteArray s = text.toUtf8();
                return sqlite3_bind_text(m_st, pos, s.constData(), s.size(), SQLITE_TRANSIENT);
            }
        }
        b.resize(out);
        // SQLITE_STATIC promises that the bytes stay in place while bound. That holds because the
        // buffer is written again only after bind() has reset the statement and cleared its
        // bindings. An empty text still gives a non-null pointer, so it is stored as '' and not as
        // NULL.
        return sqlite3_bind_text(m_st, pos, b.data(), static_cast<int>(out), SQLITE_STATIC);
    }

    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
    QString m_sql;
    std::vector<std::string> m_texts;  // the texts bound, by position
    bool m_done = false;
    qint64 m_changes = 0;
    qint64 m_lastId = 0;
};

class SqliteDialect final : public Dialect {
public:
    // Each type has a default beside NOT NULL, so an insert may leave fields out. Dates fall under
    // the text default, and their year-month-day form sorts by time.
    QString columnType(const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::N: return QStringLiteral("REAL NOT NULL DEFAULT 0");
        case FieldType::L:
        case FieldType::I: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
        default: return QStringLiteral("TEXT NOT NULL DEFAULT ''");
        }
    }
    QString rowidColumn() const override { return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"); }  // ids never given twice
    QString textOrder(const QString& expr) const override { return expr + QStringLiteral(" COLLATE BIG5"); }
    QString textWithin(const QString& needle, const QString& haystack) const override {
        // instr() takes the text to search first, the reverse of this method's parameters. Both go
        // into one arg() call, so a percent mark in the first is not taken for a placeholder.
        return QStringLiteral("instr(%1, %2) > 0").arg(haystack, needle);
    }
    QString numberEquals(const QString& column, int decimals) const override {
        // Doubles that stand for the same decimal number can differ in their last bits, so both
        // sides are rounded first: qty with 2 decimals gives round(qty, 2) = round(?, 2).
        return QStringLiteral("round(%1, %2) = round(?, %2)").arg(column).arg(decimals);
    }
    QString insertReturningRowid() const override { return {}; }
    QString lockRows() const override { return {}; }
    bool batchRowWrites() const override { return false; }
    QString tempSchema() const override { return QStringLiteral("temp"); }
    QString createTemp() const override { return QStringLiteral("CREATE TEMP TABLE"); }
    QString indexName(const TableDef& t, const TagDef& tag) const override {
        // SQLite wants the schema before the index name and a bare table name after ON, which is
        // why indexTarget() leaves the schema out. Index names are shared by the whole schema, so
        // the table name goes in front: tag pk of item becomes item__pk.
        return quote(t.db) + u'.' + quote(t.name + QStringLiteral("__") + tag.name);
    }
    QString indexTarget(const TableDef& t) const override { return quote(t.name); }
};

// The private main file of a connection, in the data folder's session/
// folder: SQLite writes the commit record of a commit over several databases
// beside it, and whichever workstation recovers a hot journal must find it.
// Each session is NAME.lock (held with flock while the session lives) with
// NAME.db and the files SQLite makes beside it; only the holder of the lock
// on the file now at NAME.lock touches NAME.*.
class SessionFiles {
public:
    ~SessionFiles() { release(); }

    // Tries names made of host, process id and a counter until one can be locked. The counter is
    // shared by the process, so two connections in it get different names, and the host part keeps
    // workstations on the same folder apart.
    void claim(const QString& folder) {
        static QAtomicInt counter;
        if (!QDir().mkpath(folder)) throw DbError(DbError::Failed, txt(u"無法建立資料夾 ") + folder);
        m_folder = folder;
        QString host = QSysInfo::machineHostName();
        // A dot must not stay in the name, because removeGone() takes what comes before the first
        // dot as the session's name: pc.local becomes pc-local.
        host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9-]")), QStringLiteral("-"));
        if (host.isEmpty()) host = QStringLiteral("host");
        for (int tries = 0; tries < 1000; ++tries) {
            const QString name = QStringLiteral("%1_%2_%3")
                                     .arg(host)
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(counter.fetchAndAddRelaxed(1));
            int fd = lockName(name, true);
            if (fd < 0) continue;
            if (!companions(name).isEmpty()) {  // a namesake that is gone left them
                // This attempt made the lock file, so it takes it away again. The files found stay
                // where they are for removeGone(), and the next try uses a new counter value.
                unlockName(name, fd);
                continue;
            }
            m_name = name;
            m_fd = fd;
            return;
        }
        throw DbError(DbError::Failed, txt(u"無法建立工作階段檔案於 ") + folder);
    }

    QString mainFile() const { return path(m_name + QStringLiteral(".db")); }

    // Removes this session's files (at a normal end).
    void release() {
        // m_fd also tells whether a session is held, so a second call does nothing; closeAll() and
        // the destructor may both get here.
        if (m_fd < 0) return;
        // The files go while the lock is still held. If it were given up first, another session
        // could claim the name and lose its new files.
        QFile::remove(mainFile());
        QFile::remove(mainFile() + QStringLiteral("-journal"));
        unlockName(m_name, m_fd);
        m_fd = -1;
        m_name.clear();
    }

    // Removes the files of sessions whose lock is free (their process is gone).
    void removeGone() {
        QSet<QString> names;
        for (const QString& f : QDir(m_folder).entryList(QDir::Files)) names.insert(f.section(u'.', 0, 0));
        names.remove(m_name);
        for (const QString& name : names) {
            // Files whose lock file is missing are cleared as well. The lock file is then created
            // first, and if another process is quicker the creation fails and the name is skipped.
            const bool hasLock = QFileInfo::exists(path(name + QStringLiteral(".lock")));
            int fd = lockName(name, !hasLock);
            if (fd < 0) continue;  // alive, or another start is clearing it
            for (const QString& f : companions(name)) QFile::remove(path(f));
            unlockName(name, fd);
        }
    }

private:
    QString path(const QString& file) const { return QDir(m_folder).filePath(file); }

    QStringList companions(const QString& name) const {
        return QDir(m_folder).entryList({name + QStringLiteral(".db*")}, QDir::Files | QDir::Hidden | QDir::System);
    }

    // Takes the lock of NAME (making the lock file when `create`, which must
    // then not exist yet); the descriptor, or -1 when another holds it.
    int lockName(const QString& name, bool create) const {
        const QByteArray file = QFile::encodeName(path(name + QStringLiteral(".lock")));
        // O_EXCL lets just one of several processes create the file. O_CLOEXEC keeps a started
        // program from inheriting the descriptor and holding the lock on after this process has
        // ended.
        int fd = ::open(file.constData(), create ? O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC : O_RDWR | O_CLOEXEC, 0666);
        if (fd < 0) return -1;
        struct stat held, now;
        // The file still there must be the one locked: a lock taken on a file
        // that another has just removed holds nothing.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || ::stat(file.constData(), &now) != 0 ||
            held.st_ino != now.st_ino || held.st_dev != now.st_dev) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void unlockName(const QString& name, int fd) const {
        // Removed before the lock is given up. A process that had opened the file earlier may then
        // get its lock, but lockName() notices that the path no longer leads to that file.
        QFile::remove(path(name + QStringLiteral(".lock")));
        ::close(fd);
    }

    QString m_folder, m_name;
    int m_fd = -1;
};

// Opening goes from the shared locks to the session files, the Qt connection, the SQLite settings
// and the attached databases, and ends with clearing old sessions. closeAll() takes this down in
// an order of its own.
class SqliteDatabase final : public Database {
public:
    explicit SqliteDatabase(const OpenOptions& o) {
        m_options = o;
        m_dialect = std::make_unique<SqliteDialect>();
        QDir data(o.dataFolder);
        if (!data.exists()) {
            if (!o.createMissing || !QDir().mkpath(o.dataFolder))
                throw DbError(DbError::Failed, txt(u"無法建立資料夾 ") + o.dataFolder);
        }
        // Shared use of each database, held while this connection is open.
        for (const QString& name : databaseNames()) {
            QString file = data.filePath(name + QStringLiteral(".db"));
            if (!o.createMissing && !QFileInfo::exists(file))
                throw DbError(DbError::Failed, txt(u"找不到資料庫 ") + file);
            // The lock is on a file beside the database, because closing a descriptor of the
            // database file itself would drop the POSIX locks SQLite has on it in this process.
            int fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDWR | O_CREAT, 0666);
            // A shared flock needs no write access, so a user who may only read the lock file can
            // still take it.
            if (fd < 0) fd = ::open(QFile::encodeName(file + QStringLiteral(".lock")).constData(), O_RDONLY);
            if (fd < 0) {
                closeLocks();
                throw DbError(DbError::Failed, txt(u"無法開啟資料庫 ") + file);
            }
            // LOCK_NB makes this fail at once while another connection has exclusive use, instead
            // of waiting for it to end.
            if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
                ::close(fd);
                closeLocks();
                throw DbError(DbError::Busy, txt(u"資料庫正由其他工作站獨佔使用: ") + name);
            }
            m_locks[name] = fd;
        }
        try {
            m_session.claim(data.filePath(QStringLiteral("session")));
        } catch (...) {
            // A constructor that throws does not run its own destructor, so the locks are closed
            // by hand.
            closeLocks();
            throw;
        }
        m_mainFile = m_session.mainFile();
        m_connName = QStringLiteral("zq_sqlite_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            QSqlDatabase q = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connName);
            q.setDatabaseName(m_mainFile);
            q.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(o.busyTimeoutMs));
            if (!q.open()) {
                QString err = q.lastError().text();
                closeAll();
                throw DbError(DbError::Failed, txt(u"無法開啟資料庫: ") + err);
            }
            QVariant h = q.driver()->handle();
            // The driver hands its handle over inside a variant, so the type name is checked
            // before the pointer is read from it. The direct sqlite3 calls also need the driver to
            // run on the same SQLite library as this code.
            if (!h.isValid() || qstrcmp(h.typeName(), "sqlite3*") != 0) {
                closeAll();
                throw DbError(DbError::Failed, QStringLiteral("unexpected SQLite driver handle"));
            }
            m_h = *static_cast<sqlite3* const*>(h.constData());
        }
        sqlite3_busy_timeout(m_h, o.busyTimeoutMs);
        // A double-quoted name that matches no column is an error, never a text.
        sqlite3_db_config(m_h, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
        sqlite3_db_config(m_h, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
        // Must be registered before a statement uses COLLATE BIG5 or an index built with it;
        // SQLite stops with an error when it does not know the collation.
        sqlite3_create_collation_v2(m_h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
        try {
            // With rollback journals a commit over several attached files is atomic as a whole. In
            // WAL mode it would be atomic only for each file by itself.
            exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
            exec(QStringLiteral("PRAGMA synchronous=FULL"));
            // Tiny table so the main file is real and takes part in the commit.
            exec(QStringLiteral("CREATE TABLE IF NOT EXISTS zq_session (id INTEGER PRIMARY KEY, started TEXT)"));
            for (const QString& name : databaseNames()) {
                QString file = data.absoluteFilePath(name + QStringLiteral(".db"));
                // The path is bound as a value, so quotes in it need no escaping. The two settings
                // after it are kept per database, so the ones made for the main file do not cover
                // this one.
                exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(name), {file});
                exec(QStringLiteral("PRAGMA %1.journal_mode=DELETE").arg(name));
                exec(QStringLiteral("PRAGMA %1.synchronous=FULL").arg(name));
            }
            removeStaleSessions();
        } catch (...) {
            closeAll();
            throw;
        }
    }

    ~SqliteDatabase() override { closeAll(); }

    Engine engine() const override { return Engine::SQLite; }

    std::shared_ptr<Statement> prepareShared(const QString& sql) override {
        if (!m_h) throw DbError(DbError::Failed, QStringLiteral("database closed"));
        auto it = m_cache.find(sql);
        if (it != m_cache.end()) {
            // A count of 1 means that only the cache holds the statement. One still in use would
            // lose its place if a second user bound it. A cached statement comes back as its last
            // user left it, and bind() resets it.
            if (it->second.use_count() == 1) return it->second;
            return std::make_shared<SqliteStatement>(m_h, sql);  // in use: a private one
        }
        auto st = std::make_shared<SqliteStatement>(m_h, sql);
        // The whole cache is dropped once it is past 500 entries; statements still in use live on
        // through their shared pointers.
        if (m_cache.size() > 500) m_cache.clear();
        m_cache.emplace(sql, st);
        return st;
    }

    bool tableExists(const QString& db, const QString& name) override {
        QString schema = db == QLatin1String("temp") ? QStringLiteral("temp") : db;
        return scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type='table' AND name=?")
                          .arg(Dialect::quote(schema)),
                      {name})
                   .toLongLong() > 0;
    }

    bool acquireExclusiveImpl(const QString& dbName) override {
        auto it = m_locks.find(dbName);
        if (it == m_locks.end()) return false;
        // Works only when no other connection holds the shared lock, including one in this same
        // process. Changing a flock may give up the old lock before the new one is refused, so the
        // shared lock is asked for again before returning false.
        if (::flock(it->second, LOCK_EX | LOCK_NB) == 0) return true;
        ::flock(it->second, LOCK_SH | LOCK_NB);
        return false;
    }

    void releaseExclusiveImpl(const QString& dbName) override {
        auto it = m_locks.find(dbName);
        if (it != m_locks.end()) ::flock(it->second, LOCK_SH);
    }

    void close() override { closeAll(); }

protected:
    // Takes the write lock of the attached databases at the start, so a busy one shows up here and
    // not in the middle of the transaction.
    void beginImpl() override { exec(QStringLiteral("BEGIN IMMEDIATE")); }
    void commitImpl() override { exec(QStringLiteral("COMMIT")); }
    // SQLite leaves autocommit at BEGIN and returns to it when the transaction ends, so 0 means
    // one is still open, for instance after a COMMIT that found a database busy.
    bool commitPending() const override { return m_h && sqlite3_get_autocommit(m_h) == 0; }
    void rollbackImpl() override {
        // After some errors, such as a full disk, SQLite may have rolled back by itself, and a
        // ROLLBACK without a transaction would be an error.
        if (sqlite3_get_autocommit(m_h) == 0) exec(QStringLiteral("ROLLBACK"));
    }
    void beginLockedImpl(const QString& qualifiedTable) override {
        // A write that changes nothing takes the write lock of that one
        // database, so the commit needs no journal across the others.
        exec(QStringLiteral("BEGIN"));
        // A plain BEGIN takes no lock yet, so it is the UPDATE that can find the database busy.
        // The transaction is then ended, so the caller is not left inside one.
        try {
            exec(QStringLiteral("UPDATE %1 SET \"_rowid\" = \"_rowid\" WHERE 0").arg(qualifiedTable));
        } catch (...) {
            if (sqlite3_get_autocommit(m_h) == 0) exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }

private:
    void closeLocks() {
        for (auto& [name, fd] : m_locks) ::close(fd);
        m_locks.clear();
    }
    // The order matters: cached statements are finalized before the connection closes, the
    // connection closes before its main file is deleted, and the shared locks go last, so nobody
    // gets exclusive use while the databases are open here. A second call finds nothing left to
    // do.
    void closeAll() {
        m_cache.clear();
        if (!m_connName.isEmpty()) {
            {
                // The inner block ends the life of q before removeDatabase(), which expects that
                // no copy of the connection is left. Passing false keeps Qt from opening the
                // connection just to close it.
                QSqlDatabase q = QSqlDatabase::database(m_connName, false);
                q.close();
            }
            QSqlDatabase::removeDatabase(m_connName);
            m_connName.clear();
        }
        m_session.release();
        m_h = nullptr;
        closeLocks();
    }
    // The main files of sessions that are gone, removed once no hot journal
    // can need their commit records: every database was read here (which
    // rolls a hot journal back) and none has a journal now.
    void removeStaleSessions() {
        try {
            for (const QString& name : databaseNames())
                scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master").arg(name));
        } catch (const DbError&) {
            return;  // busy: another start clears them
        }
        // A transaction running at another workstation shows up as a journal too; the old files
        // then stay until a later start.
        if (!QDir(m_options.dataFolder).entryList({QStringLiteral("*.db-journal")}, QDir::Files).isEmpty()) return;
        m_session.removeGone();
    }

    sqlite3* m_h = nullptr;
    SessionFiles m_session;
    QString m_connName, m_mainFile;
    // Keyed by the exact SQL text, so two spellings of one query are prepared separately.
    std::unordered_map<QString, std::shared_ptr<SqliteStatement>> m_cache;
    // Database name to the open descriptor of its lock file; the shared lock lasts as long as the
    // descriptor stays open.
    std::map<QString, int> m_locks;
};

}  // namespace

std::unique_ptr<Database> openSqlite(const OpenOptions& options) {
    return std::make_unique<SqliteDatabase>(options);
}

}  // namespace zq::db
