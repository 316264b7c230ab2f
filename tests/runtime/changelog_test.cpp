// The change log: entries, the table's layout, the SQL path and the archive.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "app.h"
#include "dbtest.h"
#include "platform/ovl/ovl.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// A connection of the test's own to syszqlog.db (another workstation).
class Peer {
public:
    // The counter gives each Peer a connection name of its own. Qt replaces a connection that is
    // registered again under a name already in use, so a fixed name would let one Peer take over
    // another's. The log's path is asked for here, so a Peer is made after SetUp has set the
    // program folder.
    Peer() {
        static int n = 0;
        name_ = QStringLiteral("changelog_peer_%1").arg(++n);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(changeLogPath());
        db.open();
    }
    ~Peer() {
        {
            // The inner block ends the life of this handle before removeDatabase runs; Qt warns
            // and leaves queries unusable when a connection is removed while a handle to it still
            // exists.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    // Passing false keeps Qt from reopening a closed connection behind the caller's back. The
    // handle shares the one named connection, so no copy may outlive the Peer.
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }
    bool exec(const QString& sql) {
        QSqlQuery q(db());
        return q.exec(sql);
    }
    // Every column comes back as text, so NULL and an empty string both read as "". A statement
    // that fails gives an empty list, just like one that finds no rows.
    QList<QStringList> rows(const QString& sql) {
        QList<QStringList> r;
        QSqlQuery q(db());
        if (!q.exec(sql)) return r;
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i) row << q.value(i).toString();
            r << row;
        }
        return r;
    }
    // `n` rows in one transaction; row i has sysname "win<i>".
    void fill(int n) {
        // One transaction spares a commit per row, which matters with the 10001 rows of the
        // archive test. The ASSERT macros return from the function they stand in, so fill must be
        // void.
        ASSERT_TRUE(exec("BEGIN"));
        QSqlQuery q(db());
        ASSERT_TRUE(q.prepare("INSERT INTO syszqlog (datadate, sysname, tradeno, cmdname, rem) VALUES (?, ?, ?, ?, ?)"));
        for (int i = 1; i <= n; ++i) {
            q.addBindValue(QStringLiteral("2024-05-01"));
            q.addBindValue(QStringLiteral("win%1").arg(i));
            // The quote inside the number makes the archive prove its escaping: row 1 holds A"1
            // and must come out as "A""1". Columns not named in the INSERT stay NULL.
            q.addBindValue(QStringLiteral("A\"%1").arg(i));
            q.addBindValue(QStringLiteral("新增"));
            // A word found in no other column, so the archive test can tell that the remark was
            // left out of the CSV.
            q.addBindValue(QStringLiteral("remark"));
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(exec("COMMIT"));
    }

private:
    QString name_;
};

class ChangeLogTest : public ::testing::Test {
protected:
    // The program folder is set before init, so the log of each test lies in its own temporary
    // folder. The setting and the date are written after init, so that init cannot overwrite them.
    // The fixed _xtoday makes every "20240501" in notes and archive names predictable, and
    // crtzqlog leaves an empty table to start from.
    void SetUp() override {
        app();
        setProgramFolder(dir.path());
        MsgboxAnswerer quiet;
        init(1);
        setLogSetting(u'1');
        state()._xtoday = QDate(2024, 5, 1);
        ASSERT_TRUE(crtzqlog());
    }
    // init(0) runs while the temporary folder still exists, because dir is a member and goes only
    // after TearDown. The local answerer takes whatever messages come up on the way.
    void TearDown() override {
        MsgboxAnswerer quiet;
        init(0);
    }
    void setLogSetting(QChar c) {
        QString one = settings().text(u'1');
        // Positions are counted from 1 in the settings, so position 104 is index 103. The string
        // is copied, changed in one place and stored back whole; it must already be at least 104
        // characters long.
        one[103] = c;
        settings().setText(u'1', one);
    }
    QStringList archives() const {
        // A folder that does not exist lists as empty, so "no archives" holds whether or not upd
        // was ever made.
        return QDir(dir.filePath("upd")).entryList({"*.csv"}, QDir::Files, QDir::Name);
    }
    // Checks the UTF-8 byte order mark and cuts off its three bytes before decoding, or the first
    // column name would not compare equal. Skipping empty parts drops the piece behind the last
    // CRLF, so the result is the header plus one line per row.
    QStringList readLines(const QString& file) const {
        QFile f(dir.filePath("upd/" + file));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        return QString::fromUtf8(bytes.mid(3)).split("\r\n", Qt::SkipEmptyParts);
    }

    QTemporaryDir dir;
};

TEST_F(ChangeLogTest, EntryFields) {
    MsgboxAnswerer answers;
    state()._xnowuser = "mary";
    // Taken ahead of the call because the entry is stamped with the clock's date, while the
    // transaction note further down uses the fixed _xtoday.
    const QDateTime before = QDateTime::currentDateTime();
    ASSERT_TRUE(insertlog("銷貨單維護", "S0001", "SaveBtn", "START", QString(), "", "DBF", "舊單重存"));
    Peer peer;
    auto rows = peer.rows("SELECT datadate, sysname, tradeno, starttime, cmdname, hostid, osuser, dbuser, okmark, "
                          "rem, transnote FROM syszqlog");
    ASSERT_EQ(rows.size(), 1);
    const QStringList& r = rows[0];
    const Workstation ws = splitWorkstation(workstationIdentity());
    EXPECT_EQ(r[0], before.date().toString(Qt::ISODate));  // the calendar date, not _xtoday
    EXPECT_EQ(r[1], "銷貨單維護");
    EXPECT_EQ(r[2], "S0001");
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(r[3]).hasMatch()) << r[3].toStdString();
    // The button's name is stored as its Chinese word; the mixed case of "SaveBtn" does not
    // matter.
    EXPECT_EQ(r[4], "存檔");
    EXPECT_EQ(r[5], ws.host);
    EXPECT_EQ(r[6], ws.user);
    EXPECT_FALSE(ws.user.isEmpty());
    EXPECT_EQ(r[7], "mary");
    EXPECT_EQ(r[8], "START");
    EXPECT_EQ(r[9], "舊單重存");
    EXPECT_EQ(r[10], "20240501/" + state()._xsysrunid);
    // Eight digits of date, the slash and a run id of ten characters make 19, one short of the 20
    // that the field holds.
    EXPECT_EQ(r[10].size(), 19);
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(ChangeLogTest, LongValuesAreCutToTheirFields) {
    MsgboxAnswerer answers;
    // 11 Chinese characters are 22 Big5 bytes; the caption field holds 20.
    ASSERT_TRUE(insertlog("一二三四五六七八九十甲", QString(25, u'N'), "closebtn", "COMMIT", "abc"));
    ASSERT_TRUE(insertlog("A一二三四五六七八九十", "", "closebtn", "", "備註"));
    Peer peer;
    // Ordering by rowid returns the entries in the order they were written, so rows[0] is the
    // first insertlog call.
    auto rows = peer.rows("SELECT sysname, tradeno, cmdname, transnote FROM syszqlog ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0], "一二三四五六七八九十");
    EXPECT_EQ(rows[0][1], QString(20, u'N'));
    EXPECT_EQ(rows[0][2], "closebtn");
    // The date and slash take 9 of the 20 places and "abc" takes 3, which leaves 8 for the run id;
    // the id gives way, not the note.
    EXPECT_EQ(rows[0][3], "20240501/abc" + state()._xsysrunid.left(8));
    // One byte for the A and two for each Chinese character: nine of them reach 19 bytes and a
    // tenth would need 21, so the cut falls at 19.
    EXPECT_EQ(rows[1][0], "A一二三四五六七八九");  // never half a character
}

// A log that is switched off or absent counts as success, so callers go on without a message;
// false is kept for an entry that should have been written and was not.
TEST_F(ChangeLogTest, Setting104AndAMissingTable) {
    MsgboxAnswerer answers;
    Peer peer;
    setLogSetting(u'0');
    EXPECT_TRUE(insertlog("w", "1", "newbtn", "", ""));
    // The setting is looked at before the path: there is no server connection here, yet the call
    // succeeds silently. With the setting on, the same call fails in
    // SqlPathNeedsTheServerAndAValidSuffix.
    EXPECT_TRUE(insertlog("w", "1", "newbtn", "", "", "", "SQL"));
    EXPECT_EQ(peer.rows("SELECT count(*) FROM syszqlog")[0][0], "0");
    setLogSetting(u' ');  // anything but "0" writes
    EXPECT_TRUE(insertlog("w", "1", "newbtn", "", ""));
    EXPECT_EQ(peer.rows("SELECT count(*) FROM syszqlog")[0][0], "1");
    EXPECT_EQ(answers.count(), 0);

    // Without the file nothing is written and nothing is made.
    ASSERT_TRUE(QFile::remove(changeLogPath()));
    EXPECT_TRUE(insertlog("w", "1", "newbtn", "", ""));
    EXPECT_FALSE(QFile::exists(changeLogPath()));
    EXPECT_FALSE(changeLogExists());
    // -1 stands for a missing log and keeps it apart from an empty one, which counts 0.
    EXPECT_EQ(changeLogCount(), -1);
    EXPECT_EQ(answers.count(), 0);
}

TEST(ChangeLogWords, Buttons) {
    struct Case {
        const char* button;
        const char* chinese;
        const char* english;
    } cases[] = {
        {"newbtn", "新增", "New"},      {"SEABTN", "查詢", "Inquiry"},  {"EditBtn", "修改", "Modify"},
        {"delbtn", "刪除", "Delete"},   {"SaveBtn", "存檔", "Save"},    {"abortbtn", "放棄", "Abort"},
        {" prnbtn ", "列印", "Print"},  {"showbtn", "調整", "Adjustment"}, {"closebtn", "closebtn", "closebtn"},
        {"Form1", "Form1", "Form1"},    {"exitbtn", "exitbtn", "exitbtn"},
    };
    // The lookup ignores case and surrounding blanks, as "SEABTN" and " prnbtn " show. A name
    // outside the table, such as "Form1" or "closebtn", comes back unchanged in both languages.
    for (const auto& c : cases) {
        EXPECT_EQ(buttonWord(c.button, false), QString::fromUtf8(c.chinese)) << c.button;
        EXPECT_EQ(buttonWord(c.button, true), QString::fromUtf8(c.english)) << c.button;
    }
}

TEST(ChangeLogWords, WorkstationAndTransnote) {
    struct Split {
        const char* identity;
        const char* host;
        const char* user;
    } splits[] = {
        {"PC01 # mary", "PC01", "mary"}, {"PC01#mary#x", "PC01", "mary#x"}, {"PC01#", "PC01", ""},
        {"PC01", "PC01", ""},            {"#mary", "", "mary"},
    };
    // The split is at the first # only, so "PC01#mary#x" keeps "mary#x" as the user. Blanks around
    // both parts go, and an identity without # is all host with an empty user.
    for (const auto& c : splits) {
        const Workstation w = splitWorkstation(c.identity);
        EXPECT_EQ(w.host, c.host) << c.identity;
        EXPECT_EQ(w.user, c.user) << c.identity;
    }
    EXPECT_TRUE(workstationIdentity().contains(u'#'));

    const QDate d(2024, 3, 5);
    struct Note {
        const char* note;
        const char* expected;
    } notes[] = {
        {"", "20240305/_ABCDEFGHI"},
        {"P#1", "20240305/P#1_ABCDEFG"},
        {"一二三四五", "20240305/一二三四五_"},
        {"一二三四五六", "20240305/一二三四五"},
        {"A一二三四五六", "20240305/A一二三四五"},
    };
    // After the nine characters of date and slash 11 Big5 bytes remain. "P#1" takes 3 and leaves 8
    // for the trimmed run id. Five Chinese characters take 10, so just "_" follows. A sixth would
    // need 12 and is dropped, while "A" and five characters fill the 11 exactly.
    for (const auto& c : notes)
        EXPECT_EQ(transnote(d, c.note, " _ABCDEFGHI "), QString::fromUtf8(c.expected)) << c.note;
}

TEST(ChangeLogWords, ArchiveNames) {
    struct Case {
        QDate date;
        int hour;
        const char* name;
    } cases[] = {
        {QDate(2024, 5, 1), 9, "zqlog20240501_09.csv"},
        {QDate(2024, 5, 1), 10, "zqlog20240501_10.csv"},
        {QDate(2024, 12, 31), 0, "zqlog20241231_00.csv"},
        {QDate(2024, 12, 31), 23, "zqlog20241231_23.csv"},
    };
    // The hour always has two digits, 9 becoming "09", so that names sort by time within a day.
    for (const auto& c : cases) EXPECT_EQ(archiveName(c.date, c.hour), c.name);
}

TEST_F(ChangeLogTest, TableLayoutAndUpgrade) {
    EXPECT_EQ(changeLogFields(),
              QStringList({"datadate", "sysname", "tradeno", "starttime", "cmdname", "hostid", "osuser", "dbuser",
                           "okmark", "rem", "transnote"}));
    {
        // The block closes this connection before the table is checked and made anew, so the test
        // holds no second connection to the file at that moment.
        Peer peer;
        peer.fill(3);
    }
    ASSERT_TRUE(ensureChangeLog());  // a table of the current layout is left alone
    EXPECT_EQ(changeLogCount(), 3);
    ASSERT_TRUE(crtzqlog());  // afresh: empty
    EXPECT_EQ(changeLogCount(), 0);

    // An older table without the remark: brought to the layout, rows kept.
    {
        Peer peer;
        ASSERT_TRUE(peer.exec("DROP TABLE syszqlog"));
        // Four of the eleven columns, in the layout's order but with gaps, so the upgrade has to
        // match columns by name and not by place.
        ASSERT_TRUE(peer.exec("CREATE TABLE syszqlog (datadate TEXT, sysname TEXT, tradeno TEXT, okmark TEXT)"));
        ASSERT_TRUE(peer.exec("INSERT INTO syszqlog VALUES ('2020-01-02', '舊視窗', 'T1', 'COMMIT')"));
        ASSERT_TRUE(peer.exec("INSERT INTO syszqlog VALUES ('2020-01-03', '舊視窗', 'T2', 'REVERT')"));
    }
    ASSERT_TRUE(ensureChangeLog());
    Peer peer;
    QStringList cols;
    for (const QStringList& r : peer.rows("PRAGMA table_info(syszqlog)")) cols << r[1];
    EXPECT_EQ(cols, changeLogFields());
    auto rows = peer.rows("SELECT datadate, sysname, tradeno, okmark, rem, hostid FROM syszqlog ORDER BY rowid");
    ASSERT_EQ(rows.size(), 2);
    // Columns that the older table lacked read as empty text. Both rows survive, in their old
    // order.
    EXPECT_EQ(rows[0], QStringList({"2020-01-02", "舊視窗", "T1", "COMMIT", "", ""}));
    EXPECT_EQ(rows[1][2], "T2");
}

// The limit itself is still allowed: 10000 rows stay where they are and 10001 are archived. The
// case that writes nothing comes first, so the second can expect exactly one file in upd.
TEST_F(ChangeLogTest, ArchiveAboveTenThousandRows) {
    struct Case {
        int rows;
        ArchiveResult result;
    } cases[] = {{10000, ArchiveResult::NotDue}, {10001, ArchiveResult::Archived}};
    for (const auto& c : cases) {
        // Empties the table between the cases; otherwise the second would start with the 10000
        // rows of the first.
        ASSERT_TRUE(crtzqlog());
        {
            Peer peer;
            peer.fill(c.rows);
        }
        MsgboxAnswerer answers;
        QString written;
        EXPECT_EQ(archiveChangeLog(10000, &written), c.result) << c.rows;
        if (c.result == ArchiveResult::NotDue) {
            EXPECT_EQ(changeLogCount(), c.rows);
            EXPECT_TRUE(archives().isEmpty());
            EXPECT_EQ(answers.count(), 0);
            continue;
        }
        EXPECT_EQ(changeLogCount(), 0);
        ASSERT_EQ(archives().size(), 1);
        EXPECT_EQ(written, dir.filePath("upd/" + archives()[0]));
        EXPECT_TRUE(QRegularExpression("^zqlog20240501_\\d\\d\\.csv$").match(archives()[0]).hasMatch());
        const QStringList lines = readLines(archives()[0]);
        // 10001 rows and the header line make 10002 lines; a remark or value broken over two lines
        // would show here.
        ASSERT_EQ(lines.size(), c.rows + 1);
        // The archive has ten columns, as rem is in the table but not in the file.
        EXPECT_EQ(lines[0], "datadate,sysname,tradeno,starttime,cmdname,hostid,osuser,dbuser,okmark,transnote");
        // The date is written with dots and without quotes, and every other field is quoted. A
        // quote inside a value is doubled, and NULL becomes an empty pair of quotes.
        EXPECT_EQ(lines[1], "2024.05.01,\"win1\",\"A\"\"1\",\"\",\"新增\",\"\",\"\",\"\",\"\",\"\"");
        EXPECT_TRUE(lines.last().startsWith("2024.05.01,\"win10001\","));
        EXPECT_FALSE(lines.join("").contains("remark"));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'C');
        EXPECT_EQ(answers.last().text, "封存異動記錄檔中,請稍後.........");
        // The notice shown during the work has to be gone again at the end, not left standing over
        // the program.
        EXPECT_EQ(waitWindow(), nullptr);
    }
}

TEST_F(ChangeLogTest, ASecondArchiveInTheSameHourGetsItsOwnFile) {
    // Files for every hour are there already, so the clock's hour cannot escape.
    QDir().mkpath(dir.filePath("upd"));
    for (int h = 0; h < 24; ++h) {
        QFile f(dir.filePath("upd/" + archiveName(QDate(2024, 5, 1), h)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("first");
    }
    {
        Peer peer;
        peer.fill(4);
    }
    MsgboxAnswerer answers;
    QString written;
    // Four rows against a limit of 3 make the archive due without filling thousands.
    ASSERT_EQ(archiveChangeLog(3, &written), ArchiveResult::Archived);
    EXPECT_TRUE(written.endsWith("_2.csv")) << written.toStdString();
    // "_2.csv" has six characters. Cutting them off and adding ".csv" turns zqlog20240501_09_2.csv
    // back into zqlog20240501_09.csv, the file that was there first, whatever the hour.
    const QString first = written.left(written.size() - 6) + ".csv";
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "first");  // untouched
    // The 24 files made above and the new one.
    EXPECT_EQ(archives().size(), 25);
}

TEST_F(ChangeLogTest, ArchiveWhileAnotherWorkstationHoldsTheLog) {
    {
        Peer filler;
        filler.fill(5);
    }
    Peer other;
    // BEGIN IMMEDIATE takes SQLite's write lock at once, without waiting for a first change, so
    // the archive finds the log in use from its first attempt.
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));  // writing right now
    // One answer is used per question. Each No makes the archive try again and ask again when the
    // lock still holds; Yes gives up for this time, which is reported as Skipped.
    MsgboxAnswerer answers{IdNo, IdNo, IdYes};  // wait, wait, then next time
    EXPECT_EQ(archiveChangeLog(4), ArchiveResult::Skipped);
    QStringList asked;
    // Only the questions are counted, since the list also holds messages of other kinds.
    for (const MsgboxRecord& m : answers.messages())
        if (m.kind == u'Y') asked << m.text;
    EXPECT_EQ(asked.size(), 3);
    EXPECT_EQ(asked[0], "異動記錄檔使用中無法封存,下次封存(是)或要等待(否)");
    EXPECT_TRUE(archives().isEmpty());
    EXPECT_EQ(waitWindow(), nullptr);
    // Frees the lock. The five rows are still there, so a skipped archive loses nothing.
    ASSERT_TRUE(other.exec("COMMIT"));
    EXPECT_EQ(changeLogCount(), 5);

    // Once free, the next attempt archives.
    MsgboxAnswerer later;
    EXPECT_EQ(archiveChangeLog(4), ArchiveResult::Archived);
    EXPECT_EQ(changeLogCount(), 0);
}

TEST_F(ChangeLogTest, AFailedArchiveKeepsTheLog) {
    {
        Peer peer;
        peer.fill(5);
    }
    // The folder has to go first, if it exists, because a file cannot be made under the name of a
    // folder.
    QDir(dir.filePath("upd")).removeRecursively();
    QFile blocker(dir.filePath("upd"));  // a file where the folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MsgboxAnswerer answers;
    EXPECT_EQ(archiveChangeLog(4), ArchiveResult::Failed);
    // The rows may be removed only after the file is written; here it cannot be, so all five must
    // remain.
    EXPECT_EQ(changeLogCount(), 5);
    // At least one message, as a notice may come before the failure; the warning has to be the
    // last.
    ASSERT_GE(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.startsWith("異動記錄檔封存失敗"));
    // Entries go on being written.
    EXPECT_TRUE(insertlog("w", "1", "newbtn", "", ""));
    EXPECT_EQ(changeLogCount(), 6);
}

TEST_F(ChangeLogTest, SqlPathNeedsTheServerAndAValidSuffix) {
    MsgboxAnswerer answers;
    // No server connection: the entry cannot be written.
    EXPECT_FALSE(insertlog("w", "1", "newbtn", "", "", "", "SQL"));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "LOG通道無法建立");
    EXPECT_EQ(answers.last().kind, u'W');

    QString error;
    // This opens the embedded engine in the temporary folder. A connection now exists, but an
    // entry meant for the server is still refused.
    ASSERT_TRUE(openDatabase(dir.path(), &error)) << error.toStdString();  // SQLite: no SQL path
    EXPECT_FALSE(insertlog("w", "1", "newbtn", "", "", "", "sql"));
    for (const char* bad : {"a;drop", "a b", "x\"y", "abcdefghijklmnopqrstu"})
        EXPECT_FALSE(insertlog("w", "1", "newbtn", "", "", bad, "SQL")) << bad;
    // One message from the call without a connection, one from "sql" in lower case and four from
    // the suffixes (a semicolon, a blank, a quote, 21 letters) make six.
    EXPECT_EQ(answers.count(), 6);
    EXPECT_EQ(changeLogCount(), 0);  // never the file instead
}

// The SQL path on a PostgreSQL server of its own.
TEST_F(ChangeLogTest, SqlPathOnPostgreSQL) {
    const QString pg = qEnvironmentVariable("ZQ_TEST_PG");
    // Without a server named in the environment the test is reported as skipped, not as passed.
    if (pg.isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
    // The process id in the name keeps two runs against the same server from dropping each other's
    // database.
    const QString dbname = QStringLiteral("zqt_log_%1").arg(QCoreApplication::applicationPid());
    db::OpenOptions admin;
    admin.engine = db::Engine::PostgreSQL;
    admin.connection = pg;
    admin.createMissing = false;
    {
        // The administrative connection lives only in this block. PostgreSQL refuses CREATE
        // DATABASE inside a transaction, so both statements run on their own, and the DROP clears
        // what an aborted run may have left.
        auto a = db::Database::open(admin);
        a->exec("DROP DATABASE IF EXISTS " + dbname);
        a->exec("CREATE DATABASE " + dbname);
    }
    // The configuration must lie in the folder before openDatabase is called on it, as this is
    // what leads it to the new database.
    writePgConf(dir.path(), dbname);

    MsgboxAnswerer answers;
    QString error;
    ASSERT_TRUE(openDatabase(dir.path(), &error)) << error.toStdString();
    db::Database& d = database();
    d.exec("CREATE TABLE syszqlog_br2 (datadate text, sysname text, tradeno text, starttime text, cmdname text, "
           "hostid text, osuser text, dbuser text, okmark text, transnote text)");
    d.exec("CREATE TABLE syszqlog (datadate text, sysname text, tradeno text, starttime text, cmdname text, "
           "hostid text, osuser text, dbuser text, okmark text, transnote text)");

    state()._xlog_head = "BR2";
    // The apostrophe would end a string literal if the name were pasted into the SQL text; it has
    // to arrive unchanged.
    state()._xnowuser = "o'neil";
    EXPECT_TRUE(insertlog("出貨單", "O1", "delbtn", "ABORT", "n", "", "SQL"));
    auto rows = d.rows("SELECT datadate, sysname, tradeno, cmdname, dbuser, okmark, transnote FROM syszqlog_br2");
    ASSERT_EQ(rows.size(), 1);
    // On this path the date is stored as eight digits, unlike the dashed form in the file.
    EXPECT_EQ(rows[0][0].toString(), QDate::currentDate().toString("yyyyMMdd"));
    EXPECT_EQ(rows[0][1].toString(), "出貨單");
    EXPECT_EQ(rows[0][3].toString(), "刪除");
    EXPECT_EQ(rows[0][4].toString(), "o'neil");
    EXPECT_EQ(rows[0][5].toString(), "ABORT");
    EXPECT_TRUE(rows[0][6].toString().startsWith("20240501/n"));
    EXPECT_EQ(changeLogCount(), 0);  // the file is not written on this path

    // Without a suffix the entry goes to syszqlog.
    state()._xlog_head.clear();
    EXPECT_TRUE(insertlog("出貨單", "O2", "newbtn", "", "", "", "SQL"));
    EXPECT_EQ(d.scalar("SELECT count(*) FROM syszqlog").toInt(), 1);
    EXPECT_EQ(answers.count(), 0);

    // A table argument names the table (one that does not exist here); inside
    // an open transaction the failed entry leaves the caller's work intact.
    d.exec("CREATE TABLE work (x integer)");
    d.begin();
    d.exec("INSERT INTO work VALUES (1)");
    // PostgreSQL refuses every further statement in a transaction after an error, until a
    // rollback. The failed entry therefore has to be undone by itself: the second INSERT and a
    // count of 2 show that the caller's transaction is still usable.
    EXPECT_FALSE(insertlog("出貨單", "O3", "savebtn", "START", "", "nosuch", "SQL"));
    EXPECT_EQ(answers.count(), 1);
    d.exec("INSERT INTO work VALUES (2)");
    d.commit();
    EXPECT_EQ(d.scalar("SELECT count(*) FROM work").toInt(), 2);

    closeDatabase();
    // FORCE ends sessions still connected to the database, which would otherwise make the DROP
    // fail.
    auto a = db::Database::open(admin);
    a->exec("DROP DATABASE IF EXISTS " + dbname + " WITH (FORCE)");
}

}  // namespace
}  // namespace zq::test
