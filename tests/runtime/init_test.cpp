// init: environment, the settings file, defaults, folders and load types.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "app.h"
#include "platform/ovl/ovl.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settingnames.h"
#include "runtime/settings.h"
#include "runtime/settingsstore.h"
#include "runtime/settingstable.h"
#include "runtime/state.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// Set 1 of 500 blanks with the given positions.
QString set1(const std::map<int, QChar>& marks) {
    // Positions count from 1, as in the settings strings, so the mark {40, '1'} lands at index 39.
    // They must lie between 1 and 500, because nothing here extends the string.
    QString s(500, u' ');
    for (const auto& [pos, c] : marks) s[pos - 1] = c;
    return s;
}

// gtest builds a new fixture for each test, so each starts in an empty program folder. The
// settings, the state and the hooks belong to the process, however, and would carry over to the
// next test if TearDown did not reset them.
class InitTest : public ::testing::Test {
protected:
    // The program folder is set before the test body runs, because the paths of the settings files
    // are asked for there and in the helpers below.
    void SetUp() override {
        app();
        setProgramFolder(dir.path());
    }
    void TearDown() override {
        // The answerer stands before init(0) so that a message box raised during shut-down is
        // taken by it.
        MsgboxAnswerer quiet;
        init(0);
        // Tests hand in lambdas that capture their local variables by reference. Those locals are
        // gone by now, so a hook left in place would write to dead variables at the next start.
        setConsoleHook({});
        setKeyboardLayoutHook({});
    }
    // Joins names only and creates nothing; a test that needs the file or folder makes it itself.
    QString path(const QString& name) const { return dir.filePath(name); }
    // The settings as a workstation finds them: the shared ones with the
    // data, its own in its program folder.
    void writeFile(const ovl::VariableSet& vars) {
        // isWorkstationVariable() decides by name which of two files a value goes to. A test can
        // therefore put any variable into one set and leave the split to this helper.
        ovl::VariableSet shared, own;
        for (const QString& name : vars.names())
            (isWorkstationVariable(name) ? own : shared).set(name, vars.value(name));
        // The folder of the shared file may not exist yet in a fresh program folder. A failed
        // ASSERT leaves just this helper, not the calling test, which then goes on with whatever
        // file is there.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath()));
        ASSERT_TRUE(shared.save(settingsFilePath()).ok);
        // Without workstation variables no such file is written, and one from an earlier call in
        // the same test stays as it was.
        if (!own.isEmpty()) {
            ASSERT_TRUE(own.save(workstationSettingsFilePath()).ok);
        }
    }
    // Puts exact bytes in place, past the checks and the formatting of VariableSet::save(), which
    // could not produce a damaged file. WriteOnly truncates what was there, and the QFile closes
    // on return, so the bytes are on file before the test calls init.
    void writeRaw(const QByteArray& bytes) {
        ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath()));
        QFile f(settingsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A settings file with set 1, a company name and a temporary folder.
    ovl::VariableSet basicFile(const std::map<int, QChar>& marks = {}) {
        // With these three values present init(1) raises no message box, which the tests that
        // expect a count of 0 rely on. Leaving out _xsysmark and _xtemppath is a case of its own
        // in the test of damaged files.
        ovl::VariableSet v;
        v.set("_xsysmark", ovl::Value(set1(marks)));
        v.set("_xtitle", ovl::Value(QStringLiteral("測試公司")));
        v.set("_xtemppath", ovl::Value(path("tmp")));
        return v;
    }

    // Removed with its contents when the fixture is destroyed, which is after TearDown, so init(0)
    // still finds the folder.
    QTemporaryDir dir;
};

TEST_F(InitTest, FreshFolderGetsDefaultsFoldersAndOneMessage) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    // An ASSERT rather than an EXPECT, since last() below needs a box to look at.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_TRUE(answers.last().text.contains(settingsFilePath())) << answers.last().text.toStdString();
    EXPECT_TRUE(answers.last().text.contains("使用預設值"));

    const State& s = state();
    // Set 1 is filled with blanks while sets 2 and a, read next at their far positions 400 and
    // 500, are filled with '0'.
    EXPECT_EQ(settings().text(u'1'), QString(500, u' '));
    EXPECT_EQ(settings().get2mark(400), "0");
    EXPECT_EQ(settings().getnmark("a", 500), "0");
    EXPECT_EQ(s._xprgver, "DBF");
    EXPECT_EQ(s._xsyspath, "rpt,prg,udf;jpg;scx;lib");
    EXPECT_EQ(s._xformrgb, 14215660);
    EXPECT_EQ(s._xbkdir, "ZQ_BACK");
    // The blanks belong to the value: 11 characters of path and 9 blanks make 20.
    EXPECT_EQ(s._xfaxpath, "\\KestrunFax" + QString(9, u' '));
    EXPECT_EQ(s._xdtglist, "DBUSER");
    EXPECT_EQ(s._xtemppath, privateTempFolder());
    EXPECT_EQ(s._xtoday, QDate::currentDate());
    EXPECT_EQ(s._xsysrunid.size(), 10);
    // _xtfile is the temporary folder with a name behind it. Cutting the folder's length off the
    // front leaves that name, which must differ from the run's own id.
    EXPECT_TRUE(s._xtfile.startsWith(s._xtemppath));
    EXPECT_NE(s._xtfile.mid(s._xtemppath.size()), s._xsysrunid);
    for (const char* sub : {"upd", "bak", "jpg", "prg"}) EXPECT_TRUE(QDir(path(sub)).exists()) << sub;
    EXPECT_TRUE(environment().active);
    EXPECT_FALSE(QFile::exists(changeLogPath()));     // 1/104 is blank
    // The defaults are written once, so the next start says nothing.
    ASSERT_TRUE(QFile::exists(settingsFilePath()));
    // The answerer keeps counting across calls, so the box of the first start has to be dropped
    // before the second is judged.
    answers.clear();
    ASSERT_TRUE(init(1));
    EXPECT_EQ(answers.count(), 0) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(state()._xbkdir, "ZQ_BACK");
}

// A new folder's settings read each named setting's starting text: the
// wizard modules switched off, the settings windows' texts and start letters
// blank, set 1 blank, the other places of sets 2 to 9 and 0 "0".
TEST_F(InitTest, ANewFolderReadsEachNamedSettingsStartingText) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    namespace n = zq::setting;
    // Pointers to the Setting objects, so that each can be called for its value and asked for its
    // name in the failure message.
    for (const n::Setting* module : {&n::wizards::callerId, &n::wizards::mail, &n::wizards::todo,
                                     &n::wizards::purchase, &n::wizards::sales})
        EXPECT_EQ((*module)(), "0") << module->name;
    EXPECT_EQ(n::sales::homeCurrency(), "   ");
    EXPECT_EQ(n::wizards::dialFolder(), QString(40, u' '));
    EXPECT_EQ(n::sales::slipStart(), " ");
    EXPECT_EQ(n::system::logins(), " ");
    EXPECT_EQ(n::touch::serviceCharge(), "00000");
    EXPECT_EQ(n::trade::longMonth(), "0");
    // A starting text shorter than the setting's width is expected with blanks behind it: an empty
    // one of width 3 reads as three blanks. This loop covers the whole list, where the lines above
    // pick out samples with literal values.
    for (const n::Setting& setting : n::all())
        EXPECT_EQ(setting(), QString::fromLatin1(setting.initial).leftJustified(setting.width, u' ')) << setting.name;
}

// A new folder: every setting that holds a text (a number printed on a
// slip, a caption, a code, a folder, a letter) is blank, never the zeros an
// empty settings string is filled with; so is every text and letter the
// settings windows edit.
TEST_F(InitTest, ANewFoldersTextSettingsAreBlank) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    const struct {
        // Set, first position counted from 1, and width. The entry {'5', 2, 40} covers positions 2
        // to 41 of set 5, so it does not touch the entry starting at 43.
        char16_t set;
        int pos, width;
        const char* what;
    } texts[] = {
        {u'2', 41, 20, "the slip's ISO number"},  {u'2', 61, 20, "the slip's ISO revision"},
        {u'3', 2, 4, "factor 1's label"},         {u'3', 7, 4, "factor 2's label"},
        {u'3', 12, 4, "factor 3's label"},        {u'3', 17, 4, "factor 4's label"},
        {u'3', 22, 4, "factor 5's label"},        {u'0', 92, 3, "the currency code before $"},
        {u'0', 1, 40, "the pictures' folder"},    {u'0', 41, 10, "the logo picture"},
        {u'0', 51, 10, "the title picture"},      {u'5', 2, 40, "the dial host's folder"},
        {u'5', 43, 5, "the extension"},           {u'5', 143, 3, "the home currency"},
        {u'5', 129, 1, "the slip's start letter"}, {u'5', 135, 5, "the tax rate"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(settings().value(QChar(t.set), t.pos, t.width), QString(t.width, u' ')) << t.what;
    // Counts the items that were really checked. Without it the loop would pass even if the filter
    // below let nothing through.
    int items = 0;
    for (const SettingItem& i : settingItems()) {
        // Items with a null set are skipped before value() is asked for a set and position, and so
        // are controls other than Text and Letter, which may start as something other than blanks.
        if (i.set.isNull() || (i.control != SettingControl::Text && i.control != SettingControl::Letter)) continue;
        ++items;
        EXPECT_EQ(settings().value(i.set, i.pos, i.width), QString(i.width, u' ')) << i.window << " " << i.name().toStdString();
    }
    EXPECT_GT(items, 10);
}

TEST_F(InitTest, SettingsStringsComeFromTheFileFilledAndCut) {
    ovl::VariableSet v = basicFile();
    // 600 characters for a set that holds 500: position 500 still reads '1', position 501 reads as
    // empty, and the X at 600 is cut off.
    v.set("_xsysmark", ovl::Value(QString(599, u'1') + u'X'));
    // Twelve blanks carry no setting, so the set counts as empty and is filled: position 400 reads
    // '0', with a blank behind it at 401.
    v.set("_xsysmark5", ovl::Value(QString(12, u' ')));
    // Thirty characters, of which Y is at 29 and Z at 30. Asking for 5 from position 29 gives just
    // "YZ", so a read that runs past the end returns what there is, without padding.
    v.set("_xsysmarka", ovl::Value(QString(28, u'0') + "YZ"));
    writeFile(v);
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    EXPECT_EQ(answers.count(), 0) << answers.texts().join('\n').toStdString();
    EXPECT_EQ(settings().getmark(500), "1");
    EXPECT_EQ(settings().getmark(501), "");
    EXPECT_EQ(settings().getnmark("5", 400, 2), "0 ");
    EXPECT_EQ(settings().getnmark("a", 29, 5), "YZ");
    // Set 2 is not in the file at all and still comes out as 400 zeros.
    EXPECT_EQ(settings().get2mark(1, 400), QString(400, u'0'));
}

TEST_F(InitTest, DefaultsAfterLoading) {
    struct Case {
        const char* what;
        const char* name;
        ovl::Value stored;
        // Called after init(1), so state() is read then and not when the table is built.
        std::function<bool()> check;
    } cases[] = {
        {"colour 0", "_xformrgb", ovl::Value(0), [] { return state()._xformrgb == 14215660; }},
        {"colour stored", "_xformrgb", ovl::Value(255), [] { return state()._xformrgb == 255; }},
        {"colour as text", "_xformrgb", ovl::Value(QStringLiteral("red")),
         [] { return state()._xformrgb == 14215660; }},
        {"back end blank", "_xprgver", ovl::Value(QStringLiteral("   ")), [] { return state()._xprgver == "DBF"; }},
        {"back end SQL", "_xprgver", ovl::Value(QStringLiteral("SQL")), [] { return state()._xprgver == "SQL"; }},
        {"log suffix blank", "_xlog_head", ovl::Value(QStringLiteral("  ")),
         [] { return state()._xlog_head.isEmpty(); }},
        {"search path empty", "_xsyspath", ovl::Value(QString()),
         [] { return state()._xsyspath == "rpt,prg,udf;jpg;scx;lib"; }},
        {"company filter", "_xcpymk", ovl::Value(1), [] { return state()._xcpymk == 1; }},
        {"company number", "_xstitleno", ovl::Value(QStringLiteral("T1")), [] { return state()._xstitleno == "T1"; }},
        {"no company number", "_xtitle", ovl::Value(QStringLiteral("甲")), [] { return state()._xstitleno.isEmpty(); }},
        {"anchor", "_xtop3", ovl::Value(Decimal::fromString(u"12.5")), [] { return state()._xtop3 == 12.5; }},
    };
    // State outlives each round, and that is part of the check: the case "no company number"
    // follows the one that stored T1 and expects an empty _xstitleno, so a start must clear what
    // the file no longer holds.
    for (const auto& c : cases) {
        ovl::VariableSet v = basicFile();
        // Replaces the value if basicFile() already has one of that name, as it does for _xtitle.
        v.set(c.name, c.stored);
        writeFile(v);
        MsgboxAnswerer answers;
        ASSERT_TRUE(init(1));
        EXPECT_TRUE(c.check()) << c.what;
    }
}

TEST_F(InitTest, OnlyConfigurationIsLoadedAndWritten) {
    // The file is loaded with values that belong to a session, as well as the real configuration.
    // Loading must pass over the first kind even though they are well formed.
    ovl::VariableSet v = basicFile();
    v.set("_xnowuser", ovl::Value(QStringLiteral("olduser")));
    v.set("_xnowpwd", ovl::Value(QStringLiteral("secret")));
    v.set("_xftppwd", ovl::Value(QStringLiteral("ftpsecret")));
    v.set("_xtoday", ovl::Value(QDate(2001, 1, 1)));
    v.set("_xalias", ovl::Value(QStringLiteral("_OLDALIAS")));
    v.set("_xconnectionid", ovl::Value(7));
    v.set("_xur", ovl::Value::array(60, 200));
    // find() gives access to the array inside the set, so the cell is changed in place. Cell (8,
    // 3) is the one checked through ur(8, 3) after the start.
    v.find(u"_xur")->setAt(8, 3, ovl::Value(QStringLiteral("0000000000")));
    v.set("_xoldverno", ovl::Value(QStringLiteral("06.00.0045")));
    writeFile(v);
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    State& s = state();
    EXPECT_EQ(s._xnowuser, "");
    EXPECT_EQ(s._xnowpwd, "");
    EXPECT_EQ(s._xtoday, QDate::currentDate());
    // Compared with NE because init gives _xalias a value of its own, which need not be empty.
    EXPECT_NE(s._xalias, "_OLDALIAS");
    EXPECT_EQ(s._xconnectionid, 0);
    EXPECT_EQ(s.ur(8, 3), "");
    EXPECT_EQ(s._xoldverno, "06.00.0045");
    EXPECT_EQ(s._xtitle, "測試公司");

    // Session state set while running never reaches the file.
    s._xnowuser = "mary";
    s._xnowpwd = "typed-password";
    s.ur(8, 3) = "1111111111";
    // The file encloses texts in double quotes, so quotes inside the value show whether writing
    // and reading agree on how to mark them.
    s._xtitle = "新公司 \"A\"";
    s._xtop2 = 3;
    // five is a local string. Changing it does nothing to the settings until setText() puts it
    // back.
    QString five = settings().text(u'5');
    five[0] = u'1';
    settings().setText(u'5', five);
    ASSERT_TRUE(saveSettings());
    QFile f(settingsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(f.readAll());
    // The list mixes values and variable names, because a name written with an empty value would
    // be a leak into the file as well. "secret" also matches "ftpsecret", and case is ignored.
    for (const char* secret : {"mary", "typed-password", "secret", "olduser", "_xnowuser", "_xnowpwd", "_xftppwd",
                               "_xur", "_xtoday", "_xalias", "_xconnectionid", "_xsysrunid", "_xtfile"})
        EXPECT_FALSE(content.contains(QString::fromLatin1(secret), Qt::CaseInsensitive)) << secret;

    // The next start reads back what was written.
    ASSERT_TRUE(init(1));
    // The title, the number and the mark in set 5 were changed in memory only, so finding them
    // after a new start proves they went through the file.
    EXPECT_EQ(state()._xtitle, "新公司 \"A\"");
    EXPECT_EQ(state()._xtop2, 3);
    EXPECT_EQ(settings().getnmark("5", 1), "1");
    // basicFile() stored the folder without a slash at its end; in the state it is absolute and
    // ends in one, so file names can be appended directly.
    EXPECT_EQ(state()._xtemppath, QDir(path("tmp")).absolutePath() + u'/');
}

TEST_F(InitTest, DamagedOrIncompleteFileGivesDefaultsAndAWarning) {
    struct Case {
        const char* what;
        QByteArray content;
        const char* mentions;
        QChar kind;
        bool damaged;  // no good copy: the login is switched on
    } cases[] = {
        {"bad lines", "ZQ-OVL 1\n_xtitle text \"好公司\"\nthis is not a line\n_xformrgb number 12x\nEND\n", "第 3 行",
         u'W', true},
        {"cut short", "ZQ-OVL 1\n_xtitle text \"好公司\"\n", "缺少結束行", u'W', true},
        {"arrays over the limits", "ZQ-OVL 1\n_xtitle text \"好公司\"\na1 array 1000 1000\na2 array 1000 1000\nEND\n",
         "第 4 行: 陣列大小不正確", u'W', true},
        {"not a settings file", QByteArray("\x00\x01\xff\xfe binary", 12), "sysinit.ovl", u'W', true},
        {"newer format", "ZQ-OVL 9\n_xtitle text \"好公司\"\nEND\n", "較新版本", u'W', false},
        {"lacks set 1 and the temporary folder", "ZQ-OVL 1\n_xtitle text \"好公司\"\nEND\n", "缺少 _xsysmark,",
         u'S', false},
        {"wrong type", "ZQ-OVL 1\n_xsysmark number 5\n_xtitle text \"好公司\"\n_xtemppath text \"t\"\nEND\n",
         "_xsysmark", u'W', false},
    };
    for (const auto& c : cases) {
        // Replaces the whole file, so nothing a start may have written in the round before reaches
        // this one.
        writeRaw(c.content);
        MsgboxAnswerer answers;
        ASSERT_TRUE(init(1)) << c.what;
        ASSERT_EQ(answers.count(), 1) << c.what;
        EXPECT_EQ(answers.last().kind, c.kind) << c.what;
        EXPECT_TRUE(answers.last().text.contains(QString::fromUtf8(c.mentions)))
            << c.what << ": " << answers.last().text.toStdString();
        // Position 40 of set 1 switches the login on. A damaged file cannot tell whether it was
        // on, so '1' is expected; a file that is merely newer, incomplete or of the wrong type
        // leaves set 1 blank.
        EXPECT_EQ(settings().text(u'1'), c.damaged ? set1({{40, u'1'}}) : QString(500, u' ')) << c.what;
        if (c.damaged) {
            EXPECT_TRUE(answers.last().text.contains("沒有完好的副本: 登入已開啟")) << c.what;
        }
        EXPECT_EQ(state()._xformrgb, 14215660) << c.what;
        // Whatever the file was like, the program needs a temporary folder that exists, so this
        // holds in each case.
        EXPECT_FALSE(state()._xtemppath.isEmpty()) << c.what;
        EXPECT_TRUE(QDir(state()._xtemppath).exists()) << c.what;
    }
}

// A settings file cut short at every tenth of its length: read from the copy
// the last save kept beside it, the login as it was; without a copy the login
// is on and no settings window writes the damaged values back.
TEST_F(InitTest, ASettingsFileCutShortNeverLowersTheLogin) {
    const QString copy = ovl::previousCopy(settingsFilePath());
    // The first version has the login on and the title 測試公司. The save below makes it the copy and
    // puts 第二版公司 in the main file, so the title tells later which of the two was read.
    writeFile(basicFile({{40, u'1'}}));
    {
        MsgboxAnswerer answers;
        ASSERT_TRUE(init(1));
        // An edit with a null set changes the variable named in it. The edit further down gives a
        // set, a position and a text instead and leaves the name empty.
        ASSERT_TRUE(saveSettingsEdits({{QChar(), 0, {}, "_xtitle", ovl::Value(QStringLiteral("第二版公司"))}}));
    }
    QFile saved(settingsFilePath());
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray whole = saved.readAll();
    saved.close();
    ASSERT_TRUE(whole.contains("第二版公司"));
    ASSERT_TRUE(QFile::exists(copy)) << "the save kept the file before it";
    // A file that cannot be opened gives "(none)", which keeps it apart from an empty one. Cutting
    // at 0 tenths really does produce an empty file.
    const auto bytesOf = [](const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(none)");
    };
    const QByteArray good = bytesOf(copy);

    // The round with the copy has to come first, since the other one deletes it for good.
    for (bool withCopy : {true, false}) {
        if (!withCopy) QFile::remove(copy);
        for (int tenth = 0; tenth < 10; ++tenth) {
            SCOPED_TRACE((withCopy ? "with its copy, cut at " : "without a copy, cut at ") + std::to_string(tenth));
            // Integer arithmetic from 0 to 9 tenths: of 1000 bytes, tenth 3 keeps the first 300
            // and tenth 9 keeps 900. The uncut file never occurs.
            const QByteArray cut = whole.left(whole.size() * tenth / 10);
            // Needed in each round, because a successful save in the round before has put a whole
            // file back.
            writeRaw(cut);
            MsgboxAnswerer answers;
            ASSERT_TRUE(init(1)) << "the program starts";
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind, u'W');
            EXPECT_EQ(setting::system::logins(), "1");
            QString error;
            // Tries to switch the login off by writing a blank at position 40 of set 1, the very
            // change a damaged file must not bring about.
            const bool wrote = saveSettingsEdits({{QChar(u'1'), 40, " ", {}, {}}}, &error);
            if (withCopy) {
                EXPECT_TRUE(answers.last().text.contains("已改用上一份完好的設定檔 " + copy)) << answers.last().text.toStdString();
                EXPECT_EQ(state()._xtitle, "測試公司") << "the values of the copy";
                EXPECT_TRUE(wrote) << "values of the good copy may be written" << error.toStdString();
                // The next round depends on this too: had the save moved its file into the copy,
                // the login read from there would no longer be '1'.
                EXPECT_EQ(bytesOf(copy), good) << "the damaged file never becomes the copy";
            } else {
                EXPECT_TRUE(answers.last().text.contains("設定檔 " + settingsFilePath() + " 沒有完好的副本: 登入已開啟"))
                    << answers.last().text.toStdString();
                EXPECT_FALSE(wrote);
                EXPECT_EQ(error, "設定檔 " + settingsFilePath() + " 已損壞,讀入的設定不寫回");
                // Compared byte for byte with the cut, so a refused save may not even tidy the
                // file up.
                EXPECT_EQ(bytesOf(settingsFilePath()), cut) << "nothing written";
                EXPECT_FALSE(QFile::exists(copy));
                EXPECT_EQ(setting::system::logins(), "1") << "memory unchanged too";
            }
        }
    }
}

TEST_F(InitTest, TemporaryFolder) {
    // A Windows-style relative folder becomes a folder of the program folder.
    ovl::VariableSet v = basicFile();
    v.set("_xtemppath", ovl::Value(QStringLiteral("work\\temp\\")));
    writeFile(v);
    {
        MsgboxAnswerer answers;
        ASSERT_TRUE(init(1));
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(state()._xtemppath, path("work/temp/"));
        EXPECT_TRUE(QDir(path("work/temp")).exists());
        EXPECT_TRUE(state()._xtfile.startsWith(path("work/temp/")));
    }
    // One that cannot be created (below a file), or that holds the system's
    // temporary folder or the program folder, gives way to the program's own,
    // with a warning.
    QFile blocker(path("blocker"));
    // An empty ordinary file is enough, since no folder can be created beneath one.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A program folder with a folder above it that is not the system's.
    ASSERT_TRUE(QDir().mkpath(path("a/prog")));
    // From here on writeFile() and init work with a/prog, while path() still starts from the outer
    // folder. That makes path("a") a folder that contains the program folder.
    setProgramFolder(path("a/prog"));
    const struct {
        const char* what;
        QString folder;
    } refused[] = {
        {"below a file", path("blocker/tmp")},
        {"the system's", QDir::tempPath()},
        {"the root", "/"},
        {"the program folder", "."},
        {"above the program folder", path("a")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.what);
        // Set 1 and the title stay valid in v, so the single message expected can only be about
        // the folder.
        v.set("_xtemppath", ovl::Value(c.folder));
        writeFile(v);
        MsgboxAnswerer answers;
        ASSERT_TRUE(init(1));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'W');
        // The "." is taken relative to the program folder, so the message names a/prog and not the
        // dot.
        EXPECT_TRUE(answers.last().text.contains(c.folder == "." ? path("a/prog") : c.folder))
            << answers.last().text.toStdString();
        EXPECT_EQ(state()._xtemppath, privateTempFolder());
    }
}

// The program's own temporary folder under the system's: made private, and
// never one that something else holds.
TEST_F(InitTest, PrivateTemporaryFolder) {
    // Created before TMPDIR is changed, so it lies in the real temporary folder and outlives the
    // cases, which each get a folder inside it.
    QTemporaryDir systems;
    // qgetenv() returns a null array for a variable that is not set and an empty one for an empty
    // value. The end of the test uses that to remove TMPDIR or to put it back.
    const QByteArray savedTmpdir = qgetenv("TMPDIR");
    const QString name = "zqerp-" + QString::fromLocal8Bit(::getpwuid(::geteuid())->pw_name);
    // The target of the planted link. It must still be empty at the end, which shows that nothing
    // was created through the link.
    const QString elsewhere = systems.filePath("elsewhere");
    QDir().mkpath(elsewhere);
    const struct {
        const char* what;
        std::function<void(const QString& named)> plant;  // what lies at the name before
        bool named;  // the folder of that name is the one used
    } cases[] = {
        {"made afresh", [](const QString&) {}, true},
        {"ours but open to all",
         [](const QString& named) {
             // The mode is set by chmod afterwards because the umask limits what mkpath gives. The
             // folder is the user's own, so it is kept and its mode tightened.
             QDir().mkpath(named);
             ::chmod(QFile::encodeName(named), 0777);
         },
         true},
        {"a link planted at the name", [&](const QString& named) { QFile::link(elsewhere, named); }, false},
        {"a file at the name", [](const QString& named) { QFile(named).open(QIODevice::WriteOnly); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A system temporary folder of its own for each case.
        const QString system = systems.filePath(QString::fromLatin1(c.what).replace(u' ', u'_'));
        QDir().mkpath(system);
        const QString named = system + u'/' + name;
        // Planted before the first call of privateTempFolder() for this TMPDIR, so that the call
        // finds the name already taken.
        c.plant(named);
        qputenv("TMPDIR", QFile::encodeName(system));
        const QString folder = privateTempFolder();
        // Where the name is held by a link or a file, the folder used has a different name, though
        // the next check shows that it still begins with the expected one.
        EXPECT_EQ(folder == named + u'/', c.named) << folder.toStdString();
        EXPECT_TRUE(folder.startsWith(named) && folder.endsWith(u'/')) << folder.toStdString();
        struct stat st {};
        // lstat() looks at the entry itself and not at a link's target. The slash has to come off
        // first, because with it the path would be followed to the folder behind a link.
        ASSERT_EQ(::lstat(QFile::encodeName(folder.chopped(1)), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // The mask 07777 takes in the set-id and sticky bits, so those must be off as well.
        EXPECT_EQ(st.st_mode & 07777, 0700u);
        EXPECT_EQ(st.st_uid, ::geteuid());
        EXPECT_EQ(privateTempFolder(), folder);  // the same folder for the rest of the run
    }
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    // The environment belongs to the process, and later tests ask for the temporary folder too.
    if (savedTmpdir.isNull()) qunsetenv("TMPDIR");
    else qputenv("TMPDIR", savedTmpdir);
}

TEST_F(InitTest, DateFormatBySetting131) {
    struct Case {
        QChar setting;
        const char* format;
        const char* shown;
    } cases[] = {
        {u'1', "MM/dd/yyyy", "03/05/2024"}, {u'2', "yyyy/MM/dd", "2024/03/05"}, {u'3', "dd/MM/yyyy", "05/03/2024"},
        {u'0', "yyyy.MM.dd", "2024.03.05"}, {u' ', "yyyy.MM.dd", "2024.03.05"}, {u'x', "yyyy.MM.dd", "2024.03.05"},
    };
    writeFile(basicFile());
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    // Month 3 and day 5 could trade places and still make a valid date, so a format that mixes
    // them up gives a wrong result here instead of passing.
    const QDate date(2024, 3, 5);
    for (const auto& c : cases) {
        QString one = settings().text(u'1');
        // Index 30 is position 31 of set 1. Marks other than '1', '2' and '3' fall back to
        // yyyy.MM.dd, as the cases '0', blank and 'x' show.
        one[30] = c.setting;
        settings().setText(u'1', one);
        EXPECT_EQ(dateFormatFor(c.setting), c.format);
        init(2);  // a window with its own tables applies the format again
        EXPECT_EQ(dateFormat(), c.format) << c.setting.toLatin1();
        EXPECT_EQ(formatDate(date), c.shown) << c.setting.toLatin1();
        EXPECT_EQ(parseDate(c.shown), date) << c.setting.toLatin1();
    }
    EXPECT_EQ(formatDate(QDate()), "");
    EXPECT_EQ(parseDate("  "), QDate());
    // Month 13 and day 45 have the right shape but name no day, so the result is a null date and
    // not one carried over into the next year.
    EXPECT_EQ(parseDate("2024-13-45"), QDate());

    // Typed text: the format's order of year, month and day, with any of the
    // three separators or none.
    const struct {
        QChar setting;
        const char* text;
        QDate date;  // null: not a date
    } typed[] = {
        {u'0', "20261201", {2026, 12, 1}},  {u'0', "2026/12/01", {2026, 12, 1}}, {u'0', "2026-12-01", {2026, 12, 1}},
        {u'0', "2026.1.5", {2026, 1, 5}},   {u'0', " 2026.12.01 ", {2026, 12, 1}}, {u'0', "20261301", {}},
        {u'0', "20230229", {}},             {u'0', "20240229", {2024, 2, 29}},   {u'0', "202612", {}},
        {u'0', "26.12.01", {}},             {u'0', "2026.012.01", {}},           {u'0', "2026.12.01.", {}},
        {u'0', "..", {}},                   {u'1', "12012026", {2026, 12, 1}},   {u'1', "12-1-2026", {2026, 12, 1}},
        {u'1', "2026/12/01", {}},           {u'3', "01122026", {2026, 12, 1}},   {u'3', "1.12.2026", {2026, 12, 1}},
        {u'2', "2026.12.01", {2026, 12, 1}},
    };
    // The setting decides the order: with '1' "12-1-2026" is month 12, day 1, and with '3'
    // "1.12.2026" is the same day. Without separators eight digits are needed, so "202612" fails.
    // With them, a two-digit year, a three-digit month or a separator at the end fails, and 29
    // February passes in 2024 but not in 2023.
    for (const auto& c : typed) {
        QString one = settings().text(u'1');
        one[30] = c.setting;
        settings().setText(u'1', one);
        init(2);
        EXPECT_EQ(parseDate(c.text), c.date) << c.setting.toLatin1() << " " << c.text;
    }
}

TEST_F(InitTest, LoadType2RefreshesTheDateAndLoadsNothing) {
    writeFile(basicFile());
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    state()._xtoday = QDate::currentDate().addDays(-1);  // started before midnight
    state()._xnowuser = "mary";
    // The file is changed behind the running program. Were it read by init(2), the title would
    // become 別家公司.
    ovl::VariableSet changed = basicFile();
    changed.set("_xtitle", ovl::Value(QStringLiteral("別家公司")));
    writeFile(changed);
    init(2);
    EXPECT_EQ(state()._xtoday, QDate::currentDate());
    EXPECT_EQ(state()._xtitle, "測試公司");
    EXPECT_EQ(state()._xnowuser, "mary");
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(InitTest, LoadType3KeepsItsSixVariablesAndSkipsTheChangeLog) {
    // Position 104 of set 1 is '1', so the change log is asked for; it is the load type that must
    // hold it back.
    ovl::VariableSet v = basicFile({{104, u'1'}});
    v.set("_xbkdir", ovl::Value(QStringLiteral("FROMFILE")));
    v.set("_xprgver", ovl::Value(QStringLiteral("SQL")));
    v.set("_xetitle", ovl::Value(QStringLiteral("Test Co.")));
    writeFile(v);
    MsgboxAnswerer answers;
    // Set before the call, since load type 3 leaves these values as memory has them although the
    // file offers others. _xetitle is not among the six and does come from the file.
    state()._xbkdir = "KEPT";
    state()._xprgver = "DBF";
    ASSERT_TRUE(init(3));
    EXPECT_EQ(state()._xbkdir, "KEPT");
    EXPECT_EQ(state()._xprgver, "DBF");
    EXPECT_EQ(state()._xetitle, "Test Co.");
    EXPECT_FALSE(QFile::exists(changeLogPath()));
    // The same file with load type 1 replaces the kept value and creates the log, which shows that
    // the difference lay in the load type and not in the file.
    ASSERT_TRUE(init(1));
    EXPECT_EQ(state()._xbkdir, "FROMFILE");
    EXPECT_TRUE(changeLogExists());
}

TEST_F(InitTest, MaintenanceConsoleMarker) {
    writeFile(basicFile());
    // An empty file will do; its presence under this name is what counts.
    QFile marker(path("sysinit.exe"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    MsgboxAnswerer answers;

    // No console available: the marker stays and start-up goes on.
    EXPECT_TRUE(init(1));
    EXPECT_TRUE(marker.exists());

    int runs = 0;
    QString titleSeen;
    setConsoleHook([&] {
        ++runs;
        titleSeen = state()._xtitle;  // the settings are loaded when it runs
    });
    // False tells the caller not to go on with an ordinary start. The marker is gone after the
    // console has run, otherwise each later start would end here again.
    EXPECT_FALSE(init(1));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(titleSeen, "測試公司");
    EXPECT_FALSE(marker.exists());
    EXPECT_TRUE(init(1));  // the next start is an ordinary one
    EXPECT_EQ(runs, 1);
}

TEST_F(InitTest, ChangeLogAndKeyboardLayoutsBySettings) {
    int layouts = 0;
    setKeyboardLayoutHook([&] { ++layouts; });
    MsgboxAnswerer answers;

    writeFile(basicFile({{104, u'0'}}));
    ASSERT_TRUE(init(1));
    EXPECT_FALSE(QFile::exists(changeLogPath()));
    EXPECT_EQ(layouts, 0);

    ovl::VariableSet v = basicFile({{104, u'1'}});
    QString zero = QString(400, u'0');
    // Index 128 is position 129 of set 0, the rest of which is '0'. A start with this file calls
    // the layout hook once.
    zero[128] = u'!';
    v.set("_xsysmark0", ovl::Value(zero));
    writeFile(v);
    ASSERT_TRUE(init(1));
    EXPECT_TRUE(changeLogExists());
    EXPECT_EQ(layouts, 1);
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(InitTest, DamagedChangeLogFileIsReportedAndKept) {
    QFile log(changeLogPath());
    ASSERT_TRUE(log.open(QIODevice::WriteOnly));
    // 2048 bytes that are no change log, in place before the start, while the setting at 104 asks
    // for the log to be used.
    log.write(QByteArray(2048, 'x'));
    log.close();
    writeFile(basicFile({{104, u'1'}}));
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains(changeLogPath()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray(2048, 'x'));  // not thrown away
}

TEST_F(InitTest, StatusBarNullsAndHelp) {
    MsgboxAnswerer answers;
    // The second file below turns both marks round, so each of the two flags is seen on and off.
    writeFile(basicFile({{38, u'1'}, {62, u'0'}}));
    ASSERT_TRUE(init(1));
    EXPECT_TRUE(environment().statusBar);
    EXPECT_TRUE(environment().nullAsEmpty);
    EXPECT_EQ(helpTable(), "");

    QFile help(path("helpzq.db"));
    // The help file is empty, so helpTable() goes by its existence and not by its content.
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    writeFile(basicFile({{38, u'0'}, {62, u'1'}}));
    ASSERT_TRUE(init(1));
    EXPECT_FALSE(environment().statusBar);
    EXPECT_FALSE(environment().nullAsEmpty);
    EXPECT_EQ(helpTable(), path("helpzq.db"));
    init(0);  // the help in force before start-up comes back
    EXPECT_EQ(helpTable(), "");
}

TEST_F(InitTest, ShutDownReleasesEverything) {
    writeFile(basicFile());
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    QString error;
    // An open database gives init(0) something to close; without it the check below would pass
    // whatever shut-down did.
    ASSERT_TRUE(openDatabase(dir.path(), &error)) << error.toStdString();
    state()._xnowpwd = "typed";
    init(0);
    EXPECT_FALSE(databaseOpen());
    EXPECT_FALSE(environment().active);
    EXPECT_EQ(state()._xtitle, "");
    EXPECT_EQ(state()._xnowpwd, "");
    // The set is empty here, not 500 blanks as after a start.
    EXPECT_EQ(settings().text(u'1'), "");
    state()._xtitle = "x";
    init(9);  // not a load type: nothing happens
    EXPECT_EQ(state()._xtitle, "x");
}

TEST_F(InitTest, ConfigurationByName) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(init(1));
    EXPECT_TRUE(setConfigurationValue("_XTITLE", ovl::Value(QStringLiteral("大寫名稱"))));
    EXPECT_EQ(state()._xtitle, "大寫名稱");
    // The text is stored as given, three characters long, and is not filled out to the length of
    // the set.
    EXPECT_TRUE(setConfigurationValue("_xsysmark3", ovl::Value(QStringLiteral("123"))));
    EXPECT_EQ(settings().text(u'3'), "123");
    EXPECT_FALSE(setConfigurationValue("_xtitle", ovl::Value(5)));  // wrong type
    // A session variable and a password are refused by name even though the type of the value
    // fits, the same line that loading and saving draw.
    EXPECT_FALSE(setConfigurationValue("_xnowuser", ovl::Value(QStringLiteral("x"))));
    EXPECT_FALSE(setConfigurationValue("_xftppwd", ovl::Value(QStringLiteral("x"))));
    EXPECT_EQ(configuration().value(u"_xtitle").text(), "大寫名稱");
    EXPECT_FALSE(settingsVariableNames().contains("_xnowpwd", Qt::CaseInsensitive));
    EXPECT_FALSE(settingsVariableNames().contains("_xstitleno", Qt::CaseInsensitive));  // read, never written
    // The name list and the values must cover the same number of variables, so a setting added to
    // one of them alone fails here.
    EXPECT_EQ(settingsVariableNames().size(), configuration().size());
}

}  // namespace
}  // namespace zq::test
