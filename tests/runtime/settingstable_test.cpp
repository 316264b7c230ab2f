// The settings snapshot and its description of changes; the settings strings
// in the server's table sysinit.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingstable.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

// Every set of 1 to 9 and 0 as 500 "0" characters, a to j as 500 "1".
void plainSettings() {
    settings().clear();
    for (QChar id : Settings::ids()) settings().setText(id, QString(500, id.isDigit() ? u'0' : u'1'));
}

// Positions count from 1, so position 500 is index 499. The characters are overwritten in place:
// put(u'9', 12, "ab") changes 12 and 13, and the string stays 500 long as long as the text ends by
// position 500.
void put(QChar set, int pos, const QString& text) {
    QString s = settings().text(set);
    s.replace(pos - 1, text.size(), text);
    settings().setText(set, s);
}

// settings() and state() are shared by the whole test program, so the fixture copies both and puts
// them back. The snapshot of chksysMark() lives in state(), so restoring that also undoes the INIT
// calls of a test.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        savedSettings = settings();
        savedState = state();
        plainSettings();
    }
    void TearDown() override {
        settings() = savedSettings;
        state() = savedState;
    }
    Settings savedSettings;
    State savedState;
};

// A difference reads position, old and new character, with the position right-aligned in four
// columns: position 31 gives "  31:0/1,". Only sets with a difference get a heading, and set 1 has
// a blank in it where the others have their digit. When the lengths differ, both are stated first
// and ^ marks the character one side lacks, so 500 cut to 498 lists 499 and 500 as 0/^.
TEST_F(Snapshot, DescribesChangesSinceInit) {
    struct Case {
        const char* what;
        std::function<void()> change;
        bool english;
        QString text;
    } cases[] = {
        {"nothing", [] {}, false, ""},
        {"1/31", [] { put(u'1', 31, "1"); }, false, "<參 >  31:0/1,"},
        {"5/500", [] { put(u'5', 500, "1"); }, false, "<參5> 500:0/1,"},
        {"5/500 English", [] { put(u'5', 500, "1"); }, true, "<Parameter5> 500:0/1,"},
        {"3/7 English", [] { put(u'3', 7, "x"); }, true, "<參3>   7:0/x,"},
        {"2 grew", [] { settings().setText(u'2', settings().text(u'2') + "x"); }, false,
         "<參2>原長:500新長:501, 501:^/x,"},
        {"2 grew English", [] { settings().setText(u'2', settings().text(u'2') + "x"); }, true,
         "<參2>Original length:500New length:501, 501:^/x,"},
        {"9 shrank", [] { settings().setText(u'9', QString(498, u'0')); }, false,
         "<參9>原長:500新長:498, 499:0/^, 500:0/^,"},
        {"sets in order 1 to 9, 0",
         [] {
             put(u'0', 1, "!");
             put(u'9', 12, "ab");
             put(u'1', 400, "7");
         },
         false, "<參 > 400:0/7,<參9>  12:0/a,  13:0/b,<參0>   1:0/!,"},
        {"a to j not compared",
         [] {
             put(u'a', 1, "0");
             settings().setText(u'j', "");
         },
         false, ""},
    };
    for (const auto& c : cases) {
        plainSettings();
        // Setting 0/97 "!" selects the English texts. It must be set before INIT, or the mark
        // itself would be listed as a change of set 0.
        if (c.english) put(u'0', 97, "!");
        EXPECT_EQ(chksysMark("INIT"), "INIT");
        c.change();
        MsgboxAnswerer answers;
        EXPECT_EQ(chksysMark("COMP"), c.text) << c.what;
        EXPECT_EQ(answers.count(), 0) << c.what;  // 1/107 is not "!"
    }
}

// With setting 1/107 "!" COMP also shows its text in a box, and it answers with a sentence when
// nothing changed, where the cases above got an empty string.
TEST_F(Snapshot, ShownWhenSetting107IsBang) {
    put(u'1', 107, "!");
    chksysMark("INIT");
    {
        MsgboxAnswerer answers;
        EXPECT_EQ(chksysMark("COMP"), "參數無異動");
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'S');
        EXPECT_EQ(answers.last().text, "參數無異動");
    }
    put(u'4', 2, "1");
    {
        MsgboxAnswerer answers;
        EXPECT_EQ(chksysMark("COMP"), "<參4>   2:0/1,");
        EXPECT_EQ(answers.texts(), QStringList{"<參4>   2:0/1,"});
    }
    put(u'4', 2, "0");
    put(u'0', 97, "!");
    chksysMark("INIT");
    MsgboxAnswerer answers;
    EXPECT_EQ(chksysMark("COMP"), "Parameter no change");
    EXPECT_EQ(answers.texts(), QStringList{"Parameter no change"});
}

// No INIT comes first here. Snapshots taken by the other tests of this fixture can't leak in,
// since TearDown puts back the state that holds them.
TEST_F(Snapshot, BeforeTheFirstInitAndOtherTypes) {
    // The snapshot starts as 500 "0" per string: every other character shows.
    put(u'6', 3, "1");
    EXPECT_EQ(chksysMark("COMP"), "<參6>   3:0/1,");
    // A comparison does not renew the snapshot; an unknown type takes none.
    EXPECT_EQ(chksysMark("COMP"), "<參6>   3:0/1,");
    EXPECT_EQ(chksysMark("SAVE"), "INIT");
    EXPECT_EQ(chksysMark(""), "INIT");
    EXPECT_EQ(chksysMark("COMP"), "<參6>   3:0/1,");
    // The type is matched in any letter case: this call does renew the snapshot, so the next COMP
    // finds no difference.
    EXPECT_EQ(chksysMark("init"), "INIT");
    EXPECT_EQ(chksysMark("COMP"), "");
    EXPECT_EQ(state()._ysysmark6, settings().text(u'6'));
}

// Adds a database in a temporary folder. getsqlmark() and savesqlmark() take no database argument;
// they find it through the connection number in state().
class SettingsTable : public Snapshot {
protected:
    void SetUp() override {
        Snapshot::SetUp();
        OpenOptions opts;
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        handle = sqlattach(*db);
        state()._xconnectionid = handle;
    }
    void TearDown() override {
        sqldisconnect(handle);
        Snapshot::TearDown();
    }
    // Column indexes in the tests follow this SELECT: 0 prgname, 1 sysmark, 2 sysmark5, 3
    // sysmarka, 4 sysmark1. The order by prgname puts "other" ahead of "zqerp_tr".
    QVector<QVariantList> stored() {
        return db->rows("SELECT prgname, sysmark, sysmark5, sysmarka, sysmark1 FROM st.sysinit ORDER BY prgname");
    }
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    int handle = 0;
};

TEST_F(SettingsTable, OnlySettingsColumns) {
    MsgboxAnswerer answers;
    // Set 1 is stored in plain sysmark, so sysmark1 is refused although the table has such a
    // column. A refused name gives -4 and does not create the table.
    for (const char* column : {"sysmark1", "sysmar", "sysmark55", "xsysmark", "sysmarkk", "", "prgname"})
        EXPECT_EQ(savesqlmark("zqerp_tr", column), -4) << column;
    EXPECT_FALSE(db->tableExists("st", "sysinit"));
    for (const char* column : {"sysmark", "SYSMARK2", " sysmark0 ", "sysmarka", "sysmarkj"})
        EXPECT_NE(settingsColumnSet(column), QChar()) << column;
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(SettingsTable, SaveInsertsThenUpdatesAndLoadsBack) {
    MsgboxAnswerer answers;
    put(u'5', 43, "12345");
    settings().setText(u'a', QString(600, u'7'));  // a to j may be longer than 500
    settings().setText(u'1', "short");
    // The first save creates the table and inserts the program's row; the columns not yet saved
    // read back as empty strings.
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmark5"), 1);
    auto rows = stored();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "zqerp_tr");
    EXPECT_EQ(rows[0][2].toString(), settings().text(u'5'));
    EXPECT_EQ(rows[0][1].toString(), "");
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmark"), 1);
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmarka"), 1);
    EXPECT_EQ(savesqlmark("other", "sysmark"), 1);
    rows = stored();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1][0].toString(), "zqerp_tr");
    EXPECT_EQ(rows[1][1].toString(), "short" + QString(495, u' '));  // filled to 500
    EXPECT_EQ(rows[1][2].toString(), settings().text(u'5'));
    EXPECT_EQ(rows[1][3].toString(), QString(500, u'7'));  // cut to 500
    EXPECT_EQ(rows[1][4].toString(), "");

    // Loading: strings as stored; a column never stored leaves its string.
    put(u'5', 43, "00000");
    settings().setText(u'1', "changed");
    // Set 3 was never saved, so this value must survive the load, while sets 5, 1 and a go back to
    // what was stored.
    put(u'3', 1, "9");
    EXPECT_EQ(getsqlmark("zqerp_tr"), 1);
    EXPECT_EQ(settings().text(u'1'), "short" + QString(495, u' '));
    EXPECT_EQ(settings().getnmark("5", 43, 5), "12345");
    EXPECT_EQ(settings().text(u'a'), QString(500, u'7'));
    EXPECT_EQ(settings().getnmark("3", 1, 1), "9");
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(SettingsTable, NoRowNoTableNoConnection) {
    const Settings before = settings();
    EXPECT_EQ(getsqlmark("zqerp_tr"), -2);  // no table yet
    ASSERT_EQ(savesqlmark("zqerp_tr", "sysmark2"), 1);
    put(u'2', 1, "x");
    EXPECT_EQ(getsqlmark("nosuch"), -2);
    EXPECT_EQ(settings().get2mark(1), "x");
    // With number 0 there is no connection: both functions answer -1 and leave the settings alone.
    state()._xconnectionid = 0;
    EXPECT_EQ(getsqlmark("zqerp_tr"), -1);
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmark2"), -1);
    EXPECT_EQ(settings().get2mark(1), "x");
}

TEST_F(SettingsTable, FailedWritesAreReported) {
    // A table of another layout: the column to write is missing.
    db->exec("CREATE TABLE st.sysinit (prgname TEXT NOT NULL DEFAULT '', sysmark TEXT NOT NULL DEFAULT '')");
    db->exec("INSERT INTO st.sysinit (prgname, sysmark) VALUES (?, ?)", {"zqerp_tr", "x"});
    MsgboxAnswerer answers;
    // The row for zqerp_tr exists, so the failing write is an update, -2; for "other" it is an
    // insert, -3. Each failure shows one box.
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmark5"), -2);
    EXPECT_EQ(savesqlmark("other", "sysmark5"), -3);
    EXPECT_EQ(answers.texts(), (QStringList{"通道無法建立,請重新進入", "通道無法建立,請重新進入"}));
    EXPECT_EQ(getsqlmark("zqerp_tr"), -1);  // the columns are not all there
    EXPECT_EQ(savesqlmark("zqerp_tr", "sysmark"), 1);
}

}  // namespace
}  // namespace zq::test
