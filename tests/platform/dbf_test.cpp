/*
 * Reads, writes and extends DBF tables with their memo files, and checks each against bytes laid
 * out by hand. The helpers build tables without using the Writer, so a mistake shared by reader
 * and writer cannot hide. A Reader is opened, moved with next() or go() and then asked for values;
 * a Writer is created, given records and committed, and the target file changes only at the
 * commit. Further tests cut files, change bytes or offer values that do not fit, and expect a
 * named error and an unchanged table.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include "platform/dbf/dbf.h"

using namespace zq::dbf;
using namespace Qt::StringLiterals;
using zq::Decimal;
using zq::db::FieldDef;

namespace {

// A file that cannot be opened reads as empty, so the caller's comparison with known bytes is what
// reports it.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& data) {
    QFile f(path);
    // A failed ASSERT leaves this function only. The test calling it goes on, and the failure is
    // already recorded.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(data), data.size());
}

// Takes ints so that byte values above 127 can be written without a cast; each is cut to its low
// byte.
QByteArray bs(std::initializer_list<int> v) {
    QByteArray b;
    for (int c : v) b += char(c);
    return b;
}
// Low byte first, as the table header stores its numbers: le16(161) gives A1 00.
QByteArray le16(int v) { return bs({v & 0xFF, (v >> 8) & 0xFF}); }
QByteArray le32(quint32 v) { return le16(v & 0xFFFF) + le16(v >> 16); }
// High byte first, which the FPT memo files use for block numbers and lengths: be32(10) gives 00
// 00 00 0A.
QByteArray be32(quint32 v) { return bs({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)}); }

Decimal num(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

struct Col {
    const char* name;
    char type;
    int width;
    int decimals;
};

// A table file laid out byte by byte as the format describes it: the 32-byte
// header, a 32-byte descriptor per field, 0x0D, the records, 0x1A.
QByteArray tableBytes(quint8 version, const QList<Col>& cols, const QList<QByteArray>& records,
                      qint64 count = -1) {
    // Starts at 1 for the delete flag in front of each record. For kCols that is 1 + 10 + 8 + 8 +
    // 1 = 28.
    int recLen = 1;
    for (const Col& c : cols) recLen += c.width;
    // Counts the closing 0x0D as well, so it is also the offset of the first record: 32 + 32 × 4 +
    // 1 = 161 for kCols.
    const int headLen = 32 + 32 * cols.size() + 1;
    QByteArray h;
    h += char(version);
    h += bs({124, 5, 1});  // 2024-05-01
    h += le32(count < 0 ? records.size() : quint32(count));
    h += le16(headLen);
    h += le16(recLen);
    // Fills bytes 12 to 28, which puts the code page mark at byte 29; the two zeros after it end
    // the header at 32.
    h += QByteArray(17, '\0');
    h += char(0x78);  // Big5
    h += QByteArray(2, '\0');
    // Offsets count from the delete flag at 0, so the first field lies at 1. kCols gives 1, 11, 19
    // and 27.
    int offset = 1;
    for (const Col& c : cols) {
        QByteArray d(32, '\0');
        // The name has bytes 0 to 10, padded with zeros, and the type letter follows at 11. As
        // many bytes are replaced as are put in, so the descriptor stays 32 long.
        d.replace(0, int(qstrlen(c.name)), c.name);
        d[11] = c.type;
        d.replace(12, 4, le32(offset));
        d[16] = char(c.width);
        d[17] = char(c.decimals);
        h += d;
        offset += c.width;
    }
    h += char(0x0D);
    for (const QByteArray& r : records) {
        // A record of the wrong length would shift everything after it, so a slip in a
        // hand-written record is shown here in hex, before a reader trips over it.
        EXPECT_EQ(r.size(), recLen) << r.toHex().constData();
        h += r;
    }
    h += char(0x1A);
    return h;
}

// Big5 bytes of 台北市 and 中.
const QByteArray kTaipei("\xA5\x78\xA5\x5F\xA5\xAB", 6);
const QByteArray kMiddle("\xA4\xA4", 2);

// DamagedFilesGiveTheReason changes bytes at fixed offsets that follow from this list: NAME's
// descriptor at 32, QTY's at 64, DAY's at 96, records of 28 bytes from 161. A changed width or
// order here has to be carried over there.
const QList<Col> kCols = {{"NAME", 'C', 10, 0}, {"QTY", 'N', 8, 2}, {"DAY", 'D', 8, 0}, {"OK", 'L', 1, 0}};

// Only the name is padded. qty and day must be passed exactly 8 characters wide, as in "   12.50",
// or the record length is wrong.
QByteArray fixtureRecord(char flag, const QByteArray& name, const char* qty, const char* day, char ok) {
    return QByteArray(1, flag) + name.leftJustified(10, ' ') + QByteArray(qty) + QByteArray(day) + ok;
}

// Record 2 carries the delete mark '*'. Record 3 has a leading blank, a negative number and a
// blank date.
QList<QByteArray> fixtureRecords() {
    return {fixtureRecord(' ', kTaipei, "   12.50", "20240229", 'T'),
            fixtureRecord('*', "gone", "    1.00", "20240101", 'T'),
            fixtureRecord(' ', " ab", "   -0.75", "        ", 'F')};
}

// number is the record's place in the file, counted from 1, so skipped deleted records leave gaps
// in it.
struct Row {
    qint64 number;
    bool deleted;
    QVariantList values;
};

// Every record the reader gives, with its values in field order.
QList<Row> readRows(Reader& r, bool includeDeleted = false) {
    QList<Row> rows;
    // Going back to the start first lets a test read the same Reader twice, once without and once
    // with the deleted records.
    r.rewind();
    while (r.next(includeDeleted)) {
        Row row{r.recordNumber(), r.deleted(), {}};
        for (int i = 0; i < r.fields().size(); ++i) row.values << r.value(i);
        rows << row;
    }
    return rows;
}

// A null date gives an empty text, which is how the expected values write "no date".
QString dayString(const QVariant& v) { return v.toDate().toString(Qt::ISODate); }

}  // namespace

TEST(Dbf, ReadsAHandBuiltTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.dbf"_s);
    writeAll(path, tableBytes(0x03, kCols, fixtureRecords()));

    Reader r;
    ASSERT_TRUE(r.open(path)) << r.errorString(true).toStdString();
    // The count takes in the deleted record, though only two are live.
    EXPECT_EQ(r.recordCount(), 3);
    EXPECT_EQ(r.lastUpdate(), QDate(2024, 5, 1));
    EXPECT_FALSE(r.memoMissing());
    ASSERT_EQ(r.fields().size(), 4);
    const struct { const char* name; char type; int width, decimals, offset; } fields[] = {
        {"NAME", 'C', 10, 0, 1}, {"QTY", 'N', 8, 2, 11}, {"DAY", 'D', 8, 0, 19}, {"OK", 'L', 1, 0, 27}};
    for (int i = 0; i < 4; ++i) {
        const Field& f = r.fields()[i];
        EXPECT_EQ(f.name, QString::fromLatin1(fields[i].name));
        EXPECT_EQ(f.type, fields[i].type);
        EXPECT_EQ(f.width, fields[i].width);
        EXPECT_EQ(f.decimals, fields[i].decimals);
        EXPECT_EQ(f.offset, fields[i].offset);
    }
    EXPECT_EQ(r.fieldIndex(u"qty"), 1);
    EXPECT_EQ(r.fieldIndex(u"Day"), 2);
    EXPECT_EQ(r.fieldIndex(u"none"), -1);

    const QList<Row> live = readRows(r);
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live[0].number, 1);
    EXPECT_EQ(live[0].values[0].toString(), u"台北市"_s);
    EXPECT_EQ(live[0].values[1].value<Decimal>(), num("12.5"));
    EXPECT_EQ(live[0].values[2].toDate(), QDate(2024, 2, 29));
    EXPECT_EQ(live[0].values[3].toBool(), true);
    // Record 2 is passed over but keeps its number, so the second live record is still number 3.
    EXPECT_EQ(live[1].number, 3);
    EXPECT_EQ(live[1].values[0].toString(), u" ab"_s);  // leading blanks stay
    EXPECT_EQ(live[1].values[1].value<Decimal>(), num("-0.75"));
    // A date field of eight blanks reads as a null date.
    EXPECT_TRUE(live[1].values[2].toDate().isNull());
    EXPECT_EQ(live[1].values[3].toBool(), false);

    const QList<Row> all = readRows(r, true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(all[1].deleted);
    EXPECT_FALSE(all[0].deleted);
    EXPECT_EQ(all[1].values[0].toString(), u"gone"_s);

    // go() takes a record by number even if it is marked deleted, where next() would pass it over.
    // The valid numbers here are 1 to 3, so 0 and 4 fail.
    ASSERT_TRUE(r.go(2));
    EXPECT_TRUE(r.deleted());
    // raw() gives the stored bytes with their padding, where value() gives a number.
    EXPECT_EQ(r.raw(1), QByteArray("    1.00"));
    EXPECT_FALSE(r.go(4));
    EXPECT_FALSE(r.go(0));

    const std::optional<FieldDef> qty = r.fields()[1].fieldDef();
    ASSERT_TRUE(qty);
    // The file holds the name as QTY; the field definition gives it in lower case.
    EXPECT_EQ(qty->name, u"qty"_s);
    EXPECT_EQ(qty->typeText(), u"N(8,2)"_s);
    EXPECT_EQ(r.fields()[0].fieldDef()->typeText(), u"C(10)"_s);
}

TEST(Dbf, WriterProducesTheFormatByteForByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"w.dbf"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"name C(10)"_s), FieldDef::parse(u"qty N(8,2)"_s),
                                FieldDef::parse(u"day D"_s), FieldDef::parse(u"ok L"_s)}))
        << w.errorString(true).toStdString();
    ASSERT_TRUE(w.append({u"台北市"_s, QVariant::fromValue(num("12.5")), QDate(2024, 2, 29), true}));
    ASSERT_TRUE(w.append({u" ab"_s, QVariant::fromValue(num("-0.75")), QDate(), false}));
    ASSERT_TRUE(w.commit()) << w.errorString(true).toStdString();

    QList<QByteArray> expectedRecords = fixtureRecords();
    // The Writer puts out live records only, so the fixture's deleted one is taken from the
    // expected bytes.
    expectedRecords.removeAt(1);
    QByteArray expected = tableBytes(0x03, kCols, expectedRecords);
    QByteArray got = readAll(path);
    ASSERT_EQ(got.size(), expected.size());
    // The last-update date is today's.
    const QDate today = QDate::currentDate();
    // The byte holds the years since 1900. Without the cast it could turn negative from 2028 on,
    // when the value reaches 128.
    EXPECT_EQ(quint8(got[1]) + 1900, today.year());
    EXPECT_EQ(int(got[2]), today.month());
    EXPECT_EQ(int(got[3]), today.day());
    // The hand-built header has a fixed date and the written one today's, so these three bytes are
    // evened out before the rest is compared byte for byte.
    got.replace(1, 3, expected.mid(1, 3));
    EXPECT_EQ(got.toHex(' '), expected.toHex(' '));
    // Nothing else may lie in the folder: no temporary file, and no memo file either, since the
    // table has no M field.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"w.dbf"_s});
}

TEST(Dbf, EveryTypeRoundTrips) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"all.dbf"_s);
    const QVector<FieldDef> defs = {FieldDef::parse(u"c5 C(5)"_s),   FieldDef::parse(u"c1 C(1)"_s),
                                    FieldDef::parse(u"n82 N(8,2)"_s), FieldDef::parse(u"n5 N(5)"_s),
                                    FieldDef::parse(u"d D"_s),        FieldDef::parse(u"l L"_s),
                                    FieldDef::parse(u"m M"_s)};
    // Forty times 14 two-byte characters and five ASCII bytes, 1125 bytes in all, so the memo has
    // to be put together again from a long run of bytes.
    const QString longMemo = QString(u"長備註文字，跨越好幾個區塊。"_s).repeated(40) + u"\r\nend"_s;
    // in is what is written, the other members what must come back. 台北市 needs six bytes, so C(5)
    // keeps 台北, and 中 does not fit C(1) at all. Numbers round away from zero at the half: -0.005
    // becomes -0.01 in N(8,2) and 2.5 becomes 3 in N(5). A number may also be passed as text, such
    // as -9999.99, which fills its eight places exactly.
    const struct {
        QVariantList in;
        QString c5, c1, n82, n5, d;
        bool l;
        QString m;
    } cases[] = {
        // Chinese text cut at a character boundary within the width.
        {{u"台北市"_s, u"中"_s, 1234.5, 99999, QDate(2024, 2, 29), true, u"備註"_s},
         u"台北"_s, u""_s, u"1234.5"_s, u"99999"_s, u"2024-02-29"_s, true, u"備註"_s},
        {{u"ab台北"_s, u"x"_s, QVariant::fromValue(num("-0.005")), -9999, QDate(1, 1, 1), false, longMemo},
         u"ab台"_s, u"x"_s, u"-0.01"_s, u"-9999"_s, u"0001-01-01"_s, false, longMemo},
        {{u"abcdefg"_s, u"台"_s, u"-9999.99"_s, 0, QDate(9999, 12, 31), true, QString()},
         u"abcde"_s, u""_s, u"-9999.99"_s, u"0"_s, u"9999-12-31"_s, true, u""_s},
        // Trailing blanks go, an invalid value writes the field blank.
        {{u"a  "_s, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
         u"a"_s, u""_s, u"0"_s, u"0"_s, u""_s, false, u""_s},
        {{u"a台b"_s, u"1"_s, QVariant::fromValue(num("0.5")), QVariant::fromValue(num("2.5")), QDate(1999, 12, 31),
          true, u"第二\n行"_s},
         u"a台b"_s, u"1"_s, u"0.5"_s, u"3"_s, u"1999-12-31"_s, true, u"第二\n行"_s},
    };
    Writer w;
    ASSERT_TRUE(w.create(path, defs));
    for (const auto& c : cases) ASSERT_TRUE(w.append(c.in)) << w.errorString(true).toStdString();
    ASSERT_TRUE(w.commit());
    EXPECT_EQ(w.recordCount(), qint64(std::size(cases)));
    // The M field brings a memo file with the table's base name beside it.
    EXPECT_TRUE(QFile::exists(dir.filePath(u"all.fpt"_s)));

    Reader r;
    ASSERT_TRUE(r.open(path)) << r.errorString(true).toStdString();
    EXPECT_FALSE(r.memoMissing());
    ASSERT_EQ(r.recordCount(), qint64(std::size(cases)));
    const QString types = u"C(5) C(1) N(8,2) N(5) D L M"_s;
    QStringList got;
    for (const Field& f : r.fields()) got << f.fieldDef()->typeText();
    EXPECT_EQ(got.join(u' '), types);
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(r.next());
        bool ok = false;
        EXPECT_EQ(r.value(0, &ok).toString(), c.c5);
        EXPECT_TRUE(ok);
        EXPECT_EQ(r.value(1).toString(), c.c1);
        // Decimals are compared as numbers, so 1234.5 matches the stored 1234.50.
        EXPECT_EQ(r.value(2, &ok).value<Decimal>(), num(c.n82.toLatin1().constData()));
        // This holds for the fourth case too: a blank number field reads as 0 and is not flagged
        // as damaged, just as a blank date reads as null.
        EXPECT_TRUE(ok);
        EXPECT_EQ(r.value(3).value<Decimal>(), num(c.n5.toLatin1().constData()));
        EXPECT_EQ(dayString(r.value(4, &ok)), c.d);
        EXPECT_TRUE(ok);
        EXPECT_EQ(r.value(5).toBool(), c.l);
        EXPECT_EQ(r.value(u"M", &ok).toString(), c.m);
        EXPECT_TRUE(ok);
        ++i;
    }
    EXPECT_FALSE(r.next());
    // next() is false both at the end and on a failure; error() tells which of the two it was.
    EXPECT_EQ(r.error(), Error::None);
    // A cut character leaves no half byte behind: the C(5) field of the first
    // row is "台北" and a blank.
    ASSERT_TRUE(r.go(1));
    EXPECT_EQ(r.raw(0), QByteArray("\xA5\x78\xA5\x5F ", 5));
    // Numbers are stored right-justified with all their decimals: one blank and seven characters
    // fill the width of 8.
    EXPECT_EQ(r.raw(2), QByteArray(" 1234.50"));
}

TEST(Dbf, EmptyTableHasHeaderAndEndMarker) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"e.dbf"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"serno C(6)"_s)}));
    ASSERT_TRUE(w.commit());
    const QByteArray b = readAll(path);
    // The 32-byte header, one descriptor of 32, the 0x0D at offset 64 and the end marker at 65.
    ASSERT_EQ(b.size(), 32 + 32 + 1 + 1);
    EXPECT_EQ(b.mid(4, 4), le32(0));
    EXPECT_EQ(b.at(64), char(0x0D));
    EXPECT_EQ(b.at(65), char(0x1A));
    Reader r;
    ASSERT_TRUE(r.open(path));
    EXPECT_EQ(r.recordCount(), 0);
    EXPECT_FALSE(r.next());
    EXPECT_EQ(r.error(), Error::None);
}

TEST(Dbf, DeletedRecordsArePassedOverButShown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"d.dbf"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"k C(2)"_s)}));
    for (const char* k : {"a", "b", "c", "d", "e"}) ASSERT_TRUE(w.append({QString::fromLatin1(k)}));
    ASSERT_TRUE(w.commit());
    // Mark records 1, 3 and 5 deleted in place: header 32 + 32 + 1, records of 3 bytes.
    QByteArray b = readAll(path);
    // The flag is the first byte of a record, so the marks go to offsets 65, 71 and 77.
    for (int n : {1, 3, 5}) b[65 + (n - 1) * 3] = '*';
    writeAll(path, b);

    Reader r;
    ASSERT_TRUE(r.open(path));
    QStringList live, all;
    for (const Row& row : readRows(r)) live << row.values[0].toString();
    for (const Row& row : readRows(r, true)) all << row.values[0].toString() + (row.deleted ? u"*"_s : u""_s);
    EXPECT_EQ(live, (QStringList{u"b"_s, u"d"_s}));
    EXPECT_EQ(all, (QStringList{u"a*"_s, u"b"_s, u"c*"_s, u"d"_s, u"e*"_s}));
    ASSERT_TRUE(r.go(3));
    EXPECT_TRUE(r.deleted());
    EXPECT_EQ(r.text(0), u"c"_s);
    // Moving on from a record taken by number.
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.recordNumber(), 4);
    // Record 5 is all that is left after 4, and it is deleted, so there is nothing to move on to.
    EXPECT_FALSE(r.next());
}

// Memo files of the three kinds, built by hand; the table refers to blocks.
TEST(Dbf, ReadsMemoFilesOfEachKind) {
    // Five ASCII bytes, six for 台北市 and two for 中: 13 bytes, the length the headers below have to
    // state.
    const QByteArray text = QByteArray("memo ") + kTaipei + kMiddle;
    const QString expected = u"memo 台北市中"_s;
    auto fpt = [&] {
        // The header gives the next free block, 10, and at bytes 6 and 7 the block size, 64. Block
        // n starts at n × 64, so the memo at 512 is block 8 and the one at 576 is block 9. Each
        // begins with its type and its length, high byte first.
        QByteArray m = be32(10) + QByteArray(2, '\0') + bs({0, 64});
        m = m.leftJustified(512, '\0');
        m += be32(1) + be32(quint32(text.size())) + text;  // block 8
        m = m.leftJustified(576, '\0');
        m += be32(1) + be32(2) + QByteArray("ok");  // block 9
        return m.leftJustified(640, '\0');
    };
    auto dbt3 = [&] {
        // This kind has fixed blocks of 512 bytes and no stored length: a memo runs up to the two
        // 0x1A bytes.
        QByteArray m = le32(3).leftJustified(512, '\0');
        m += (text + "\x1A\x1A").leftJustified(512, '\0');  // block 1
        m += QByteArray("ok\x1A\x1A");                       // block 2
        return m;
    };
    auto dbt4 = [&] {
        // The block size stands at byte 20, low byte first. Each memo starts with a fixed mark and
        // a length that counts its own 8 header bytes: 8 + 13 = 21 for the text and 10 for "ok".
        QByteArray m = le32(3).leftJustified(20, '\0') + le16(512);
        m = m.leftJustified(512, '\0');
        m += (QByteArray("\xFF\xFF\x08\x00", 4) + le32(8 + text.size()) + text).leftJustified(512, '\0');
        m += QByteArray("\xFF\xFF\x08\x00", 4) + le32(10) + "ok";
        return m;
    };
    // The memo files are named T.FPT, t.dbt and t.DBT beside a T.DBF, so they must be found
    // whatever the case of base name or extension. A block number may be padded with blanks or
    // zeros, and a blank one means there is no memo.
    const struct {
        const char* label;
        quint8 version;
        const char* memoName;
        QByteArray memo;
        QByteArray firstRef, secondRef;
    } cases[] = {
        {"fpt", 0xF5, "T.FPT", fpt(), "         8", "         9"},
        {"dbt3", 0x83, "t.dbt", dbt3(), "         1", "0000000002"},
        {"dbt4", 0x8B, "t.DBT", dbt4(), "         1", "         2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"T.DBF"_s);
        const QList<Col> cols = {{"K", 'C', 1, 0}, {"NOTE", 'M', 10, 0}};
        writeAll(path, tableBytes(c.version, cols, {" a" + c.firstRef, " b" + QByteArray(10, ' '), " c" + c.secondRef}));
        writeAll(dir.filePath(QString::fromLatin1(c.memoName)), c.memo);
        Reader r;
        ASSERT_TRUE(r.open(path)) << r.errorString(true).toStdString();
        QStringList got;
        for (const Row& row : readRows(r)) got << row.values[1].toString();
        EXPECT_EQ(got, (QStringList{expected, QString(), u"ok"_s}));
    }
}

TEST(Dbf, MissingMemoFileGivesEmptyMemosAndAFlag) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.dbf"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"k C(1)"_s), FieldDef::parse(u"note M"_s)}));
    ASSERT_TRUE(w.append({u"a"_s, u"text"_s}));
    ASSERT_TRUE(w.append({u"b"_s, QString()}));
    ASSERT_TRUE(w.commit());
    ASSERT_TRUE(QFile::remove(dir.filePath(u"m.fpt"_s)));

    Reader r;
    // Opening still works without the memo file, so that the other fields can be read;
    // memoMissing() is the only sign of it at this point.
    ASSERT_TRUE(r.open(path));
    EXPECT_TRUE(r.memoMissing());
    bool ok = true;
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(1, &ok).toString(), QString());
    EXPECT_FALSE(ok);  // a memo was stored and is lost
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(1, &ok).toString(), QString());
    EXPECT_TRUE(ok);  // none was stored
    EXPECT_EQ(r.text(0), u"b"_s);
}

TEST(Dbf, DamagedValuesAreFlagged) {
    // Each stored text breaks one rule for its type. 2023 had no 29 February, block 99 would start
    // at 99 × 64 = 6336, far beyond the 589 bytes of the memo file, and block 9 states 1000 bytes
    // where five follow.
    const struct {
        const char* label;
        Col col;
        QByteArray stored;
    } cases[] = {
        {"letters in a number", {"N", 'N', 5, 0}, "  1x2"},
        {"grouping in a number", {"N", 'N', 5, 0}, "1,234"},
        {"overflow stars", {"N", 'N', 5, 0}, "*****"},
        {"two points", {"N", 'N', 5, 0}, "1.2.3"},
        {"no such day", {"D", 'D', 8, 0}, "20230229"},
        {"short date", {"D", 'D', 8, 0}, "202402  "},
        {"letters in a date", {"D", 'D', 8, 0}, "2024O101"},
        {"odd logical", {"L", 'L', 1, 0}, "x"},
        {"letters as block", {"M", 'M', 10, 0}, "     12abc"},
        {"block past the end", {"M", 'M', 10, 0}, "        99"},
        {"length past the end", {"M", 'M', 10, 0}, "         9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"v.dbf"_s);
        writeAll(path, tableBytes(0xF5, {c.col}, {QByteArray(1, ' ') + c.stored}));
        QByteArray memo = (be32(10) + QByteArray(2, '\0') + bs({0, 64})).leftJustified(576, '\0');
        memo += be32(1) + be32(1000) + "short";  // block 9 claims more than there is
        writeAll(dir.filePath(u"v.fpt"_s), memo);
        Reader r;
        ASSERT_TRUE(r.open(path)) << r.errorString(true).toStdString();
        ASSERT_TRUE(r.next());
        bool ok = true;
        r.value(0, &ok);
        // Damage inside a value neither fails open() nor stops next(). Only ok reports it, so a
        // caller that leaves ok out will not notice.
        EXPECT_FALSE(ok);
    }
}

// Text fields and memos whose bytes are no whole Big5 character with a
// mapping are flagged; the texts still read, '?' for what cannot.
TEST(Dbf, TextsThatAreNoBig5AreFlagged) {
    const struct {
        const char* label;
        QByteArray stored;
        QString text;  // as a C field reads it; empty: flagged
        bool memoGood;
    } cases[] = {
        {"whole characters", kTaipei, u"台北市"_s, true},
        // Only a field's width cuts a character: a memo holds it whole.
        {"a lead byte cut at the end", "ab\xA4", u"ab"_s, false},
        {"a lead byte before a blank", "\xA4 ab", {}, false},
        {"a trail byte out of range", "\xA4\x7F", {}, false},
        {"a well-formed code with no character", "\x81\x40", {}, false},
        {"a byte no character starts with", "a\xFF", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"b.dbf"_s);
        // The text in a C(6) field and in the memo of block 8.
        writeAll(path, tableBytes(0xF5, {{"T", 'C', 6, 0}, {"NOTE", 'M', 10, 0}},
                                  {QByteArray(1, ' ') + c.stored.leftJustified(6, ' ') + "         8"}));
        // With blocks of 64 bytes, block 8 starts right after these 512.
        QByteArray memo = (be32(9) + QByteArray(2, '\0') + bs({0, 64})).leftJustified(512, '\0');
        memo += be32(1) + be32(quint32(c.stored.size())) + c.stored;
        writeAll(dir.filePath(u"b.fpt"_s), memo.leftJustified(576, '\0'));
        Reader r;
        ASSERT_TRUE(r.open(path)) << r.errorString(true).toStdString();
        ASSERT_TRUE(r.next());
        for (int field : {0, 1}) {
            SCOPED_TRACE(field ? "memo" : "text field");
            // The two differ in one case: a lone lead byte at the end is dropped from the text
            // field, which then reads "ab", but flagged in the memo.
            const bool good = field == 0 ? !c.text.isEmpty() : c.memoGood;
            // Starts with the wrong answer, so the check fails if value() leaves ok untouched.
            bool ok = !good;
            const QString text = r.value(field, &ok).toString();
            EXPECT_EQ(ok, good);
            if (!good) EXPECT_TRUE(text.contains(u'?')) << text.toStdString();
            else if (field == 0) EXPECT_EQ(text, c.text);
            else EXPECT_EQ(text, u"台北市"_s);
        }
    }
}

// A good file, then one change to it, then what the reader says.
TEST(Dbf, DamagedFilesGiveTheReason) {
    const QByteArray good = tableBytes(0x03, kCols, fixtureRecords());
    using Edit = std::function<void(QByteArray&)>;
    // Overwrites as many bytes as it is given, so the file keeps its length and nothing but the
    // chosen place changes.
    auto put = [](int at, QByteArray bytes) { return Edit([=](QByteArray& b) { b.replace(at, bytes.size(), bytes); }); };
    const int firstRecord = 32 + 32 * 4 + 1;
    // The numbers are set against 28-byte records and a 161-byte header. Lengths of 20 and 29
    // disagree with the fields, and the widened date also gets a record length of 29, so that the
    // field itself is what is wrong. The damaged flag is in record 3; record 2 is deleted, so one
    // record is read before the error. A lost end marker or junk after it is tolerated, but a
    // count below the records present is refused.
    const struct {
        const char* label;
        Edit edit;
        Error atOpen;   // None: opens, then
        Error atRead;   // what reading all records gives
        int readable;   // records read before it
    } cases[] = {
        {"empty file", [](QByteArray& b) { b.clear(); }, Error::TruncatedHeader, Error::None, 0},
        {"cut in the header", [](QByteArray& b) { b.truncate(20); }, Error::TruncatedHeader, Error::None, 0},
        {"cut in the descriptors", [](QByteArray& b) { b.truncate(100); }, Error::TruncatedHeader, Error::None, 0},
        {"not a table", put(0, "\x89PNG"), Error::NotATable, Error::None, 0},
        {"zero version", put(0, QByteArray(1, '\0')), Error::NotATable, Error::None, 0},
        {"header length too small", put(8, le16(40)), Error::BadHeader, Error::None, 0},
        {"header length past the end", put(8, le16(5000)), Error::TruncatedHeader, Error::None, 0},
        {"no fields", put(32, "\x0D"), Error::BadHeader, Error::None, 0},
        {"record length too short", put(10, le16(20)), Error::BadHeader, Error::None, 0},
        {"record length too long", put(10, le16(29)), Error::BadHeader, Error::None, 0},
        {"record length zero", put(10, le16(0)), Error::BadHeader, Error::None, 0},
        {"field without name", put(32, QByteArray(11, '\0')), Error::BadField, Error::None, 0},
        {"field name with control bytes", put(32, "N\x01ME"), Error::BadField, Error::None, 0},
        {"unknown field type", put(32 + 11, "\x01"), Error::BadField, Error::None, 0},
        {"field of width 0", put(32 + 16, QByteArray(1, '\0')), Error::BadField, Error::None, 0},
        {"decimals beyond width", put(64 + 17, "\x09"), Error::BadField, Error::None, 0},
        {"date of width 9", [](QByteArray& b) { b[96 + 16] = 9; b[10] = 29; }, Error::BadField, Error::None, 0},
        {"field twice", put(64, "NAME"), Error::BadField, Error::None, 0},
        {"one record missing", [](QByteArray& b) { b.truncate(b.size() - 1 - 28); }, Error::TruncatedData,
         Error::None, 0},
        {"cut inside the last record", [](QByteArray& b) { b.truncate(b.size() - 5); }, Error::TruncatedData,
         Error::None, 0},
        {"count far too large", put(4, le32(0xFFFFFFFF)), Error::TruncatedData, Error::None, 0},
        {"damaged flag", put(firstRecord + 28 * 2, "X"), Error::None, Error::BadRecord, 1},
        {"no end marker", [](QByteArray& b) { b.chop(1); }, Error::None, Error::None, 2},
        {"junk after the end", [](QByteArray& b) { b += "junk"; }, Error::None, Error::None, 2},
        {"count smaller than the data", put(4, le32(1)), Error::BadHeader, Error::None, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        QByteArray bytes = good;
        c.edit(bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"x.dbf"_s);
        writeAll(path, bytes);
        Reader r;
        const bool opened = r.open(path);
        EXPECT_EQ(r.error(), c.atOpen) << r.errorString(true).toStdString();
        EXPECT_EQ(opened, c.atOpen == Error::None);
        if (!opened) {
            // The message must name the file, so that a user who reads several tables knows which
            // one is meant.
            EXPECT_TRUE(r.errorString().contains(u"x.dbf"_s)) << r.errorString().toStdString();
            if (QByteArray(c.label) == "count smaller than the data") {
                EXPECT_TRUE(r.errorString().contains(u"3 records in the file, the header says 1"_s))
                    << r.errorString().toStdString();
            }
            // After a failed open() next() must simply say no, without touching a half-read
            // header.
            EXPECT_FALSE(r.next());
            continue;
        }
        int n = 0;
        while (r.next()) ++n;
        EXPECT_EQ(n, c.readable);
        // Needed besides the count: the loop ends in the same way at the last record and at a
        // damaged one.
        EXPECT_EQ(r.error(), c.atRead) << r.errorString(true).toStdString();
    }
}

TEST(Dbf, OpenFailsForMissingAndUnreadablePaths) {
    QTemporaryDir dir;
    Reader r;
    EXPECT_FALSE(r.open(dir.filePath(u"none.dbf"_s)));
    EXPECT_EQ(r.error(), Error::NotFound);
    // The whole message is compared here: the reason followed by the full path.
    EXPECT_EQ(r.errorString(), u"找不到檔案："_s + dir.filePath(u"none.dbf"_s));
    // A folder does exist, so the answer is Unreadable and not NotFound. The same Reader goes
    // through all these failures, and each open() must replace the error of the one before.
    EXPECT_FALSE(r.open(dir.path()));
    EXPECT_EQ(r.error(), Error::Unreadable);
    // A FIFO or a device is refused at once, never read.
    const QString fifo = dir.filePath(u"pipe.dbf"_s);
    // Opening a FIFO for reading normally waits for a writer, and /dev/zero never ends. A reader
    // that did not look at the kind of file first would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& p : {fifo, u"/dev/zero"_s}) {
        EXPECT_FALSE(r.open(p));
        EXPECT_EQ(r.error(), Error::Unreadable);
        EXPECT_TRUE(r.errorString().contains(p)) << r.errorString().toStdString();
    }

    // A memo file too short for its header.
    const QString path = dir.filePath(u"m.dbf"_s);
    // The record is a flag and a blank memo reference. No record needs the memo file, and its
    // header is checked at open() all the same.
    writeAll(path, tableBytes(0xF5, {{"NOTE", 'M', 10, 0}}, {QByteArray(11, ' ')}));
    writeAll(dir.filePath(u"m.fpt"_s), QByteArray(100, '\0'));
    EXPECT_FALSE(r.open(path));
    EXPECT_EQ(r.error(), Error::BadMemoFile);
}

TEST(Dbf, FileCutAfterOpeningIsAnErrorNotACrash) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"c.dbf"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"k C(100)"_s)}));
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(w.append({QString::number(i)}));
    ASSERT_TRUE(w.commit());
    Reader r;
    ASSERT_TRUE(r.open(path));
    // Leaves the header, 1000 whole records of 101 bytes and 50 bytes of the next. The header
    // still says 2000 and the file was whole at open(), so the cut can only be noticed while
    // reading.
    ASSERT_TRUE(QFile::resize(path, 32 + 32 + 1 + 101 * 1000 + 50));
    int n = 0;
    while (r.next()) {
        EXPECT_EQ(r.text(0), QString::number(n));
        ++n;
    }
    // The half record is not given out as a short one: reading stops after the last whole record
    // and reports the cut.
    EXPECT_EQ(n, 1000);
    EXPECT_EQ(r.error(), Error::TruncatedData);
}

// Every cut and every byte changed: the reader answers, it never crashes or
// reads outside what it has.
TEST(Dbf, SurvivesEveryCutAndEveryDamagedByte) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"s.dbf"_s), memoPath = dir.filePath(u"s.fpt"_s);
    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"c C(3)"_s), FieldDef::parse(u"n N(4,1)"_s),
                                FieldDef::parse(u"d D"_s), FieldDef::parse(u"l L"_s), FieldDef::parse(u"m M"_s)}));
    ASSERT_TRUE(w.append({u"台a"_s, 1.5, QDate(2024, 1, 2), true, u"備註"_s}));
    ASSERT_TRUE(w.append({u"b"_s, -2, QDate(), false, u"x"_s}));
    ASSERT_TRUE(w.commit());
    const QByteArray table = readAll(path), memo = readAll(memoPath);

    // No values are compared, because a changed byte may well give another valid file. What counts
    // is that a refused file has a reason and an accepted one can be walked through, deleted
    // records included.
    auto readEverything = [&] {
        Reader r;
        if (!r.open(path)) {
            EXPECT_NE(r.error(), Error::None);
            EXPECT_FALSE(r.errorString().isEmpty());
            return;
        }
        while (r.next(true))
            for (int i = 0; i < r.fields().size(); ++i) r.value(i);
        // At most four numbers are tried, so a damaged count cannot make this loop long. It
        // reaches the records by number and reads the last field, which is the memo in the
        // undamaged table.
        for (qint64 n = 1; n <= std::min<qint64>(r.recordCount(), 4); ++n)
            if (r.go(n)) r.value(r.fields().size() - 1);
    };
    for (int cut = 0; cut < table.size(); ++cut) {
        writeAll(path, table.left(cut));
        readEverything();
    }
    // Each byte is set in turn to values that mean something in the format, such as the header's
    // closing 0x0D, the delete mark, a digit and a blank, and to the extremes 00 and FF.
    for (int at = 0; at < table.size(); ++at)
        for (char v : {'\0', '\xFF', '\x0D', '*', '9', ' '}) {
            QByteArray b = table;
            b[at] = v;
            writeAll(path, b);
            readEverything();
        }
    // The table is made whole again, so from here on the memo file alone is damaged.
    writeAll(path, table);
    for (int cut = 0; cut < memo.size(); cut += 7) {
        writeAll(memoPath, memo.left(cut));
        readEverything();
    }
    // Each pass starts from the intact memo, so one byte is wrong at a time.
    for (int at = 0; at < memo.size(); ++at)
        for (char v : {'\0', '\xFF', '\x7F'}) {
            QByteArray b = memo;
            b[at] = v;
            writeAll(memoPath, b);
            readEverything();
        }
}

TEST(Dbf, WriterRefusesWhatItCannotWrite) {
    // Names have at most 10 characters and are compared without regard to case, so a and A clash.
    // Text is refused at width 0 and at 255, numbers at 21. N(3,2) leaves no place before the
    // point for a digit: two decimals and the point already fill it.
    const struct {
        const char* label;
        QVector<FieldDef> fields;
    } definitions[] = {
        {"no fields", {}},
        {"name too long", {FieldDef{u"abcdefghijk"_s, zq::db::FieldType::C, 1, 0}}},
        {"name with a blank", {FieldDef{u"a b"_s, zq::db::FieldType::C, 1, 0}}},
        {"name starting with a digit", {FieldDef{u"1a"_s, zq::db::FieldType::C, 1, 0}}},
        {"Chinese name", {FieldDef{u"名稱"_s, zq::db::FieldType::C, 4, 0}}},
        {"same name twice", {FieldDef::parse(u"a C(1)"_s), FieldDef{u"A"_s, zq::db::FieldType::C, 1, 0}}},
        {"text too wide", {FieldDef{u"a"_s, zq::db::FieldType::C, 255, 0}}},
        {"text of width 0", {FieldDef{u"a"_s, zq::db::FieldType::C, 0, 0}}},
        {"number too wide", {FieldDef{u"a"_s, zq::db::FieldType::N, 21, 0}}},
        {"no room for the point", {FieldDef{u"a"_s, zq::db::FieldType::N, 3, 2}}},
        {"integer type", {FieldDef::parse(u"a I"_s)}},
    };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bad.dbf"_s);
    for (const auto& c : definitions) {
        SCOPED_TRACE(c.label);
        Writer w;
        EXPECT_FALSE(w.create(path, c.fields));
        EXPECT_EQ(w.error(), Error::BadDefinition);
        // After a refused definition the Writer has no table, so append() and commit() must fail
        // as well and leave nothing behind.
        EXPECT_FALSE(w.append({}));
        EXPECT_FALSE(w.commit());
    }
    QVector<FieldDef> many;
    // 256 fields are one too many; with the last removed, 255 are accepted by the same Writer
    // after its failure.
    for (int i = 0; i < 256; ++i) many << FieldDef{u"f"_s + QString::number(i), zq::db::FieldType::C, 1, 0};
    Writer w;
    EXPECT_FALSE(w.create(path, many));
    many.removeLast();
    EXPECT_TRUE(w.create(path, many));
    // Dropping the table also removes whatever was written on the way, so the folder ends up
    // empty.
    w.cancel();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());

    // N(5,1) holds -99.9 to 999.9. 999.95 looks as if it fits but rounds to 1000.0, six
    // characters, so the width has to be checked after rounding.
    const struct {
        const char* label;
        QVariantList values;
    } values[] = {
        {"too few values", {u"a"_s}},
        {"number too wide", {u"a"_s, 1000, QDate()}},
        {"rounding makes it too wide", {u"a"_s, QVariant::fromValue(num("999.95")), QDate()}},
        {"negative too wide", {u"a"_s, -1000, QDate()}},
        {"text that is no number", {u"a"_s, u"12a"_s, QDate()}},
        {"text that is no date", {u"a"_s, 1, u"tomorrow"_s}},
    };
    for (const auto& c : values) {
        SCOPED_TRACE(c.label);
        Writer v;
        ASSERT_TRUE(v.create(path, {FieldDef::parse(u"k C(1)"_s), FieldDef::parse(u"n N(5,1)"_s),
                                    FieldDef::parse(u"d D"_s)}));
        // A good record goes first, with a number that just fills its five places. It shows that a
        // later refusal leaves earlier records alone.
        ASSERT_TRUE(v.append({u"z"_s, QVariant::fromValue(num("-99.9")), QDate(2024, 1, 1)}));
        EXPECT_FALSE(v.append(c.values));
        EXPECT_EQ(v.error(), Error::BadValue);
        // The message names the record that was being added, number 2, while the count stays at 1.
        EXPECT_TRUE(v.errorString(true).contains(u"record 2"_s)) << v.errorString(true).toStdString();
        EXPECT_EQ(v.recordCount(), 1);  // the bad record is not written
        // A refused value does not spoil the Writer: the records accepted so far can still be
        // committed.
        ASSERT_TRUE(v.commit());
        Reader r;
        ASSERT_TRUE(r.open(path));
        EXPECT_EQ(r.recordCount(), 1);
    }
}

TEST(Dbf, TextsBig5CannotHoldAreRefusedWholeRecords) {
    const QString pua = QString(QChar(0xF6B1));  // what the reader gives for C6A1
    // refused is the first character with no Big5 code, with its code point. The emoji takes two
    // UTF-16 units but must be named as one character.
    const struct {
        const char* label;
        QString text;
        const char* refused;  // the character named, or null when the text is written
    } cases[] = {
        {"ASCII", u"Ship to: A-12 #3"_s, nullptr},
        {"common hanzi", u"台灣貿易股份有限公司"_s, nullptr},
        {"full-width forms", u"ＡＢ１２（）"_s, nullptr},
        {"a private-use character read from the code page", u"號"_s + pua, nullptr},
        {"circled digit", u"第①號"_s, "① (U+2460)"},
        {"small roman numeral", u"ⅰ"_s, "ⅰ (U+2170)"},
        {"katakana", u"アイ"_s, "ア (U+30A2)"},
        {"emoji", u"好😀"_s, "😀 (U+1F600)"},
        {"GBK-only simplified", u"资料"_s, "资 (U+8D44)"},
        {"the first of several", u"a①ⅰ"_s, "① (U+2460)"},
    };
    // note has 24 bytes, enough for the longest text here, ten hanzi in 20 bytes, so no width cut
    // blurs the comparison after reading back.
    const QVector<FieldDef> fields{FieldDef::parse(u"k C(2)"_s), FieldDef::parse(u"memo M"_s),
                                   FieldDef::parse(u"note C(24)"_s)};
    QTemporaryDir dir;
    const QString good = dir.filePath(u"good.dbf"_s);
    {
        // Holds just the first record and serves as the pattern for each refused case: table and
        // memo file must match it byte for byte.
        Writer w;
        ASSERT_TRUE(w.create(good, fields));
        ASSERT_TRUE(w.append({u"1"_s, u"備註"_s, u"甲"_s}));
        ASSERT_TRUE(w.commit());
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(u"t.dbf"_s);
        // The text in the memo, then in the character field after a memo that would fit.
        for (int field : {1, 2}) {
            Writer w;
            ASSERT_TRUE(w.create(path, fields));
            ASSERT_TRUE(w.append({u"1"_s, u"備註"_s, u"甲"_s}));
            // The memo field comes before note. When note is refused, this memo could already have
            // been stored, and it must not stay behind.
            QVariantList values{u"2"_s, u"一段備註"_s, u"乙"_s};
            values[field] = c.text;
            const bool written = w.append(values);
            EXPECT_EQ(written, c.refused == nullptr);
            if (c.refused) {
                EXPECT_EQ(w.error(), Error::NotInCodePage);
                const QString m = w.errorString(true);
                EXPECT_TRUE(m.contains(field == 1 ? u"field memo"_s : u"field note"_s)) << m.toStdString();
                EXPECT_TRUE(m.contains(QString::fromUtf8(c.refused))) << m.toStdString();
                EXPECT_TRUE(w.errorString().contains(u"Big5"_s));
                EXPECT_EQ(w.recordCount(), 1);
            }
            ASSERT_TRUE(w.commit());
            if (c.refused) {
                // Only the first record, in the table and in the memo file.
                EXPECT_EQ(readAll(path), readAll(good));
                // A memo left over from the refused record would show here as extra bytes or a
                // different next free block.
                EXPECT_EQ(readAll(dir.filePath(u"t.fpt"_s)), readAll(dir.filePath(u"good.fpt"_s)));
                continue;
            }
            Reader r;
            ASSERT_TRUE(r.open(path));
            ASSERT_TRUE(r.go(2));
            EXPECT_EQ(r.text(field), c.text);
        }
    }

    // Reading keeps the code page: C6A1 is the private-use character.
    writeAll(dir.filePath(u"pua.dbf"_s), tableBytes(0x03, {{"NAME", 'C', 4, 0}}, {" \xC6\xA1  "}));
    Reader r;
    ASSERT_TRUE(r.open(dir.filePath(u"pua.dbf"_s)));
    ASSERT_TRUE(r.next());
    // Together with the written case above this shows both directions: the two bytes C6 A1 become
    // the private-use character, and writing that character and reading it back gives it again.
    EXPECT_EQ(r.text(0), pua);
    EXPECT_EQ(r.raw(0), QByteArray("\xC6\xA1  "));
}

TEST(Dbf, ExistingFileChangesOnlyAtCommit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"oaddr.dbf"_s);
    writeAll(path, "old contents");
    {
        Writer w;
        ASSERT_TRUE(w.create(path, {FieldDef::parse(u"serno C(6)"_s), FieldDef::parse(u"scoop M"_s)}));
        ASSERT_TRUE(w.append({u"100001"_s, u"全"_s}));
        // While the Writer is at work the target keeps its old contents, so another program never
        // sees a half-written table there.
        EXPECT_EQ(readAll(path), QByteArray("old contents"));
        // Dropped without commit: the old file stays, no temporary file is left.
    }
    EXPECT_EQ(readAll(path), QByteArray("old contents"));
    // No memo file may remain either, although the dropped table had an M field with text in it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{u"oaddr.dbf"_s});

    Writer w;
    ASSERT_TRUE(w.create(path, {FieldDef::parse(u"serno C(6)"_s)}));
    ASSERT_TRUE(w.append({u"100001"_s}));
    ASSERT_TRUE(w.commit());
    Reader r;
    ASSERT_TRUE(r.open(path));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.text(0), u"100001"_s);

    Writer nowhere;
    // A missing folder is reported by create() already, before records are collected for nothing.
    EXPECT_FALSE(nowhere.create(dir.filePath(u"no/such/folder/t.dbf"_s), {FieldDef::parse(u"a C(1)"_s)}));
    EXPECT_EQ(nowhere.error(), Error::WriteFailed);
}

TEST(Dbf, AppenderContinuesTheTableAsTheWriterWouldHave) {
    QTemporaryDir dir;
    const QList<FieldDef> fields{FieldDef::parse(u"name C(10)"_s), FieldDef::parse(u"qty N(8,2)"_s),
                                 FieldDef::parse(u"day D"_s), FieldDef::parse(u"ok L"_s)};
    const QVariantList first{u"台北市"_s, QVariant::fromValue(num("12.5")), QDate(2024, 2, 29), true};
    auto write = [&](const QString& path, const QList<QVariantList>& rows) {
        Writer w;
        ASSERT_TRUE(w.create(path, fields));
        for (const QVariantList& r : rows) ASSERT_TRUE(w.append(r));
        ASSERT_TRUE(w.commit());
    };
    const QString appended = dir.filePath(u"a.dbf"_s), whole = dir.filePath(u"b.dbf"_s);
    write(appended, {first});
    // The pattern: both records written in one go, with invalid values for the two fields that the
    // appended record does not name.
    write(whole, {first, {u"ab"_s, QVariant::fromValue(num("-0.75")), QVariant(), QVariant()}});
    {
        // The block ends the Appender before the file is read, so the comparison below sees its
        // finished state.
        Appender a;
        ASSERT_TRUE(a.open(appended)) << a.errorString(true).toStdString();
        EXPECT_EQ(a.recordCount(), 1);
        // By name, in any case; fields not named stay blank.
        ASSERT_TRUE(a.append({{u"QTY"_s, QVariant::fromValue(num("-0.75"))}, {u"name"_s, u"ab"_s}}))
            << a.errorString(true).toStdString();
        EXPECT_EQ(a.recordCount(), 2);
    }
    // Covers the header's count, the place of the new record, the blanks in the unnamed fields and
    // the end marker all at once.
    EXPECT_EQ(readAll(appended).toHex(' '), readAll(whole).toHex(' '));

    // Binary fields of another writer's table stay zero.
    const QString other = dir.filePath(u"c.dbf"_s);
    // A table of another version byte with a field type the Writer tests do not use, and without
    // records, so the first append has nothing to copy a layout from but the descriptors.
    writeAll(other, tableBytes(0x30, {{"CALLID", 'C', 4, 0}, {"STAMP", 'T', 8, 0}}, {}));
    Appender a;
    ASSERT_TRUE(a.open(other));
    ASSERT_TRUE(a.append({{u"callid"_s, u"12"_s}}));
    a.close();
    Reader r;
    ASSERT_TRUE(r.open(other));
    ASSERT_EQ(r.recordCount(), 1);
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.raw(0), QByteArray("12  "));
    // Blanks, which text fields get, would be a value in a binary field; eight zero bytes leave it
    // empty.
    EXPECT_EQ(r.raw(1), QByteArray(8, '\0'));
    // The record takes the place of the old end marker, so a new one has to follow it.
    EXPECT_TRUE(readAll(other).endsWith('\x1A'));
}

TEST(Dbf, AppenderHoldsTheFileLockAndRefusesWholeRecords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.dbf"_s);
    {
        Writer w;
        ASSERT_TRUE(w.create(path, {FieldDef::parse(u"name C(4)"_s), FieldDef::parse(u"qty N(3,0)"_s),
                                    FieldDef::parse(u"note M"_s)}));
        ASSERT_TRUE(w.commit());
    }
    Appender holder;
    // An open Appender keeps the file locked until close(), so no two of them can both add a
    // record at the same place.
    ASSERT_TRUE(holder.open(path));
    Appender second;
    EXPECT_FALSE(second.open(path, 0));
    EXPECT_EQ(second.error(), Error::Unreadable);
    // Unreadable has several causes, so the text must say that the file is locked and not broken.
    EXPECT_TRUE(second.errorString(true).contains(u"locked"_s)) << second.errorString(true).toStdString();

    // Taken while the lock is held, to compare with the file after the refusals.
    const QByteArray before = readAll(path);
    struct Case {
        const char* what;
        QVariantHash values;
    } refused[] = {
        {"a field the table lacks", {{u"nome"_s, u"x"_s}}},
        {"a number too wide", {{u"name"_s, u"x"_s}, {u"qty"_s, 1000}}},
        {"a memo", {{u"note"_s, u"x"_s}}},
    };
    // An unknown field name is an error and not skipped, 1000 has four digits for the three places
    // of N(3,0), and memo text is not taken by the Appender. In the second case name would fit,
    // but no part of the record may be written.
    for (const Case& c : refused) {
        EXPECT_FALSE(holder.append(c.values)) << c.what;
        EXPECT_EQ(holder.error(), Error::BadValue) << c.what;
    }
    // Neither the bytes nor the count may change, since a half-written record or a raised count
    // would damage the table for other readers.
    EXPECT_EQ(readAll(path), before);
    EXPECT_EQ(holder.recordCount(), 0);

    holder.close();
    // close() has released the lock, and the Appender that was refused before can be opened again
    // without making a new one.
    ASSERT_TRUE(second.open(path, 0)) << second.errorString(true).toStdString();
    EXPECT_TRUE(second.append({{u"name"_s, u"ok"_s}}));
    Appender missing;
    EXPECT_FALSE(missing.open(dir.filePath(u"none.dbf"_s)));
    EXPECT_EQ(missing.error(), Error::NotFound);
}
