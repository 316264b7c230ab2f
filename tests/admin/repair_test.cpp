// Repair of table and memo file headers on files the test writes and then
// damages: record counts and the memo file's next free block mended, the
// safety copy beside the file, implausible files refused untouched, a zero
// record length never divided by; the byte helpers.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "admin/repair.h"
#include "platform/dbf/dbf.h"
#include "runtime/msgbox.h"

namespace zq::test {
namespace {

// Writes small table and memo files with dbf::Writer, damages chosen header bytes or cuts the
// file, then runs the repair functions and reads the bytes back. Each test starts from a
// well-formed file in its own temporary directory, so the expected header follows from the number
// of records written or from the file size. Mended files are also opened with dbf::Reader, and the
// safety copy is compared with the damaged bytes. The last test checks the byte helpers alone.
class RepairTest : public ::testing::Test {
protected:
    // A table of `records` rows (a text and a memo field).
    QString table(const QString& name, int records) {
        const QString path = dir.filePath(name);
        dbf::Writer w;
        EXPECT_TRUE(w.create(path, {db::FieldDef{"ctmno", db::FieldType::C, 10, 0},
                                    db::FieldDef{"rem", db::FieldType::M, 0, 0}}));
        // Rows count from 0 while the reader's records count from 1: record 4 holds C3 and 備註3.
        for (int i = 0; i < records; ++i) EXPECT_TRUE(w.append({QStringLiteral("C%1").arg(i), QStringLiteral("備註%1").arg(i)}));
        EXPECT_TRUE(w.commit());
        return path;
    }
    QByteArray bytes(const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    void put(const QString& path, qint64 at, const QByteArray& b) {
        QFile f(path);
        // ReadWrite keeps the rest of the file; opening for writing only would empty it.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(at);
        f.write(b);
    }
    void cut(const QString& path, qint64 size) { ASSERT_TRUE(QFile::resize(path, size)); }
    quint32 storedCount(const QString& path) {
        const QByteArray h = bytes(path).mid(4, 4);
        // The count is in bytes 4 to 7, low byte first: 63 00 00 00 is 99. The quint8 casts keep
        // bytes above 7F from turning negative, and the top byte is widened before its shift so
        // that it cannot overflow an int.
        return quint8(h[0]) | quint8(h[1]) << 8 | quint8(h[2]) << 16 | quint32(quint8(h[3])) << 24;
    }
    qint64 recordLength(const QString& path) { return quint8(bytes(path)[10]) | quint8(bytes(path)[11]) << 8; }
    // Swaps the last extension only: CTM.DBF gives CTM.FIX in the same folder.
    QString fix(const QString& path) { return QFileInfo(path).dir().filePath(QFileInfo(path).completeBaseName() + ".FIX"); }
    // Must stay declared before `dir`, whose initializer uses its path; members are built in this
    // order.
    QTemporaryDir tmp;
    QDir dir{tmp.path()};
};

TEST_F(RepairTest, RecordCountsAreMendedWithASafetyCopy) {
    const QString path = table("CTM.DBF", 5);
    const QByteArray good = bytes(path);
    // A right count is left byte for byte.
    EXPECT_EQ(admin::UFIXDBF(path), 0);
    EXPECT_EQ(admin::FixTable(path), 0);
    EXPECT_EQ(bytes(path), good);
    EXPECT_FALSE(QFileInfo::exists(fix(path)));

    // The length is given because the bytes contain zeros; without it the array would end after
    // the first byte.
    put(path, 4, QByteArray("\x63\x00\x00\x00", 4));  // 99
    const QByteArray damaged = bytes(path);
    const int type = quint8(good[0]);  // the answer on a rewrite
    EXPECT_EQ(admin::UFIXDBF(path), type);
    EXPECT_EQ(storedCount(path), 5u);
    // The copy holds the bytes as they were before the mend, wrong count included.
    EXPECT_EQ(bytes(fix(path)), damaged);
    dbf::Reader r;
    ASSERT_TRUE(r.open(path)) << r.errorString().toStdString();
    EXPECT_EQ(r.recordCount(), 5);

    // Cut inside its last record: the complete ones count; a second copy
    // does not replace the first.
    cut(path, good.size() - 1 - recordLength(path) / 2);
    EXPECT_EQ(admin::UFIXDBF(path), type);
    EXPECT_EQ(storedCount(path), 4u);
    EXPECT_TRUE(QFileInfo::exists(fix(path) + "1"));
}

TEST_F(RepairTest, FixTableMendsTypeByteAndCount) {
    const QString path = table("ADDR.DBF", 3);
    put(path, 0, QByteArray(1, char(0x55)));
    put(path, 4, QByteArray("\x00\x00\x00\x00", 4));
    MsgboxAnswerer answers;
    // Two faults are mended, the type byte and the count, and the answer is their number, which
    // the closing message repeats.
    EXPECT_EQ(admin::FixTable(path, 1, 1), 2);
    EXPECT_EQ(quint8(bytes(path)[0]), 0x30);
    EXPECT_EQ(storedCount(path), 3u);
    EXPECT_TRUE(QFileInfo::exists(fix(path)));
    EXPECT_EQ(answers.texts().last(), "共修覆    2個錯誤,修覆完成");
    // A type byte of the family stays.
    put(path, 0, QByteArray(1, char(0x31)));
    // The count is right since the first mend and 0x31 is accepted, so nothing is left to mend and
    // the answer is 0.
    EXPECT_EQ(admin::FixTable(path), 0);
    EXPECT_EQ(quint8(bytes(path)[0]), 0x31);
    EXPECT_EQ(admin::FixTable(dir.filePath("NONE.DBF")), -2);
}

TEST_F(RepairTest, ImplausibleFilesAreRefusedUntouched) {
    const QString good = table("T.DBF", 2);
    struct Case {
        const char* name;
        // Built inside the loop, so each file is made just before its own check. The base names
        // differ, which keeps one case's .FIX from being taken for another's.
        std::function<QString()> make;
        int ufixdbf;
        int fixtable;
    } cases[] = {
        {"not a table file", [&] {
             const QString p = dir.filePath("NOTE.DBF");
             QFile f(p);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray(200, 'a'));
             return p;
         }, -12, admin::kNotPlausible},
        {"another extension", [&] {
             const QString p = dir.filePath("T.TXT");
             QFile::copy(good, p);
             // Gives the copy a wrong count, 9 for two records, so there is something to mend and
             // the extension is what stops it.
             put(p, 4, QByteArray("\x09\x00\x00\x00", 4));
             return p;
         }, admin::kNotPlausible, admin::kNotPlausible},
        {"zero record length", [&] {
             const QString p = dir.filePath("Z.DBF");
             QFile::copy(good, p);
             put(p, 10, QByteArray("\x00\x00", 2));
             return p;
         }, admin::kNotPlausible, admin::kNotPlausible},
        {"header beyond the file", [&] {
             const QString p = dir.filePath("H.DBF");
             QFile::copy(good, p);
             // FF 7F, low byte first, is a header length of 32767, far more than this two-record
             // file holds.
             put(p, 8, QByteArray("\xff\x7f", 2));
             return p;
         }, -13, admin::kNotPlausible},
        {"64 bytes", [&] {
             const QString p = dir.filePath("S.DBF");
             QFile::copy(good, p);
             cut(p, 64);
             return p;
         }, -11, admin::kNotPlausible},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.make();
        const QByteArray before = bytes(path);
        EXPECT_EQ(admin::UFIXDBF(path), c.ufixdbf);
        EXPECT_EQ(admin::FixTable(path), c.fixtable);
        EXPECT_EQ(bytes(path), before);
        // A refusal leaves no safety copy either; one is expected only where the file is
        // rewritten.
        EXPECT_FALSE(QFileInfo::exists(fix(path)));
    }
    EXPECT_EQ(admin::UFIXFPT(good), admin::kNotPlausible);
}

TEST_F(RepairTest, MemoNextFreeBlockFromTheSize) {
    const QString path = dir.filePath("M.FPT");
    QByteArray memo(6400, '\0');
    memo[7] = 64;                         // block size 64
    memo[3] = 7;                          // a wrong next free block
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(memo);
    }
    EXPECT_EQ(admin::UFIXFPT(path), 0);
    // 6400 bytes in blocks of 64 make 100 blocks, so the next free block is 100, or 64 in hex.
    // Memo headers store the high byte first, unlike the table header. The answer is 0 even though
    // the file was rewritten, where UFIXDBF answers the type byte.
    EXPECT_EQ(bytes(path).left(8), QByteArray("\x00\x00\x00\x64\x00\x00\x00\x40", 8));
    EXPECT_EQ(bytes(fix(path)), memo);

    // The memo file the writer made, its pointer damaged, is read again once mended.
    const QString t = table("G.DBF", 4);
    const QString fpt = dir.filePath("G.FPT");
    const QByteArray made = bytes(fpt);
    put(fpt, 0, QByteArray("\x00\x00\x00\x01", 4));
    EXPECT_EQ(admin::UFIXFPT(fpt), 0);
    // The expected pointer is worked out from the untouched file: its size divided by the block
    // size in bytes 6 and 7.
    EXPECT_EQ(bytes(fpt).left(4), admin::ToMSBLSB(made.size() / admin::UnMSBLSB(made.mid(6, 2)), 4));
    dbf::Reader r;
    ASSERT_TRUE(r.open(t)) << r.errorString().toStdString();
    ASSERT_TRUE(r.go(4));
    EXPECT_EQ(r.text(1), "備註3");
}

TEST(RepairBytes, HelpersRoundTrip) {
    EXPECT_EQ(admin::Dec2Word(300), QByteArray("\x2c\x01", 2));
    EXPECT_EQ(admin::Word2Dec(QByteArray("\x2c\x01", 2)), 300);
    EXPECT_EQ(admin::Word2Dec(QByteArray("\x05", 1)), 5);
    // High byte first: 1 × 65536 + 17 × 256 + 112 = 70000. The word helpers above put the low byte
    // first, so 300 is 2C 01.
    EXPECT_EQ(admin::UnMSBLSB(QByteArray("\x01\x11\x70", 3)), 70000);
    EXPECT_EQ(admin::ToMSBLSB(70000, 4), QByteArray("\x00\x01\x11\x70", 4));
    // Without a width the answer is one byte: 300 is 01 2C, and just the low 2C is kept. Larger
    // values need the width passed, as with the 4 above.
    EXPECT_EQ(admin::ToMSBLSB(300), QByteArray("\x2c", 1));
}

}  // namespace
}  // namespace zq::test
