// Start-up and shut-down on a program folder of its own.
#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QLocale>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <map>

#include "app.h"
#include "platform/ovl/ovl.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::rt;

const QString kTitle = QString::fromUtf16(kProgramTitle);

// Each test starts the program on a temporary folder of its own. The hooks are global, so SetUp
// keeps the real ones and puts in a structure update that counts its runs and answers with
// completes; a test replaces further hooks as it needs.
class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        saved = startupHooks();
        startupHooks().structureUpdate = [this] {
            ++updates;
            return completes;
        };
    }
    // A test may leave the program running or may have called shutdown() itself, so this call must
    // work in both cases. The hooks are put back because those of the test refer to the fixture or
    // to local variables, which are gone afterwards.
    void TearDown() override {
        MsgboxAnswerer quiet;
        shutdown();
        startupHooks() = saved;
        setConsoleHook({});
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    // A settings file with set 1 marked at the given positions, plus `extra`.
    void writeSettings(const std::map<int, QChar>& marks, const ovl::VariableSet& extra = {}) {
        QString one(500, u' ');
        for (const auto& [pos, c] : marks) one[pos - 1] = c;
        ovl::VariableSet v;
        v.set("_xsysmark", ovl::Value(one));
        v.set("_xtitle", ovl::Value(QStringLiteral("台灣 貿易 公司")));
        v.set("_xtemppath", ovl::Value(path("tmp")));
        for (const QString& n : extra.names()) v.set(n, extra.value(n));
        ASSERT_TRUE(QDir().mkpath(path("data")));
        ASSERT_TRUE(v.save(settingsFile()).ok);
    }
    // The settings file every workstation shares, in the data folder.
    QString settingsFile() const { return path("data/sysinit.ovl"); }
    ovl::VariableSet readSettings() {
        ovl::VariableSet v;
        v.load(settingsFile());
        return v;
    }
    // Another workstation's change-log rows.
    void fillLog(int n) {
        ASSERT_TRUE(crtzqlog());
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "startup_fill");
            db.setDatabaseName(changeLogPath());
            ASSERT_TRUE(db.open());
            QSqlQuery q(db);
            q.exec("BEGIN");
            q.prepare("INSERT INTO syszqlog (datadate, sysname) VALUES ('2024-05-01', ?)");
            for (int i = 0; i < n; ++i) {
                q.addBindValue(QStringLiteral("w%1").arg(i));
                q.exec();
            }
            q.exec("COMMIT");
        }
        QSqlDatabase::removeDatabase("startup_fill");
    }

    QTemporaryDir dir;
    StartupHooks saved;
    int updates = 0;
    bool completes = true;  // the structure update ran to its end
};

// Without a settings file start-up goes on with empty settings: no company name in the caption, no
// change log and no version question.
TEST_F(StartupTest, FreshFolderShowsTheMainWindow) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(startup(dir.path()));
    MainWindow* w = mainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(MainWindow::instance(), w);
    EXPECT_EQ(w->windowTitle(), kTitle + "  公司名稱:   軟體版本:V06.00.0046");
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowState() & Qt::WindowMaximized);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_NE(w->findChild<QAction*>("exit"), nullptr);  // the menu is installed
    EXPECT_TRUE(databaseOpen());
    EXPECT_EQ(state()._xverno, "06.00.0046");
    EXPECT_EQ(state()._xtelidno, "");
    EXPECT_EQ(state()._xtelstatus, 0);
    // Only the note that the settings file is missing; no version question.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_TRUE(answers.last().text.contains("sysinit.ovl"));
    EXPECT_EQ(updates, 0);
    EXPECT_FALSE(QFile::exists(changeLogPath()));
}

// Runs Chinese first and English second in one process, so a translation or default locale that
// outlived shutdown() would show up in the second pass.
TEST_F(StartupTest, QtsOwnDialogsSpeakTheProgramsLanguage) {
    const struct {
        const char* context;
        const char* source;
        const char16_t* chinese;
    } texts[] = {
        {"QPrintPreviewDialog", "Print Preview", u"列印預覽"},
        {"QPlatformTheme", "Cancel", u"取消"},
        {"QPageSetupWidget", "Portrait", u"直印"},
    };
    for (bool english : {false, true}) {
        SCOPED_TRACE(english ? "setting 0/97 \"!\"" : "Chinese");
        writeSettings({}, [&] {
            ovl::VariableSet v;
            v.set("_xsysmark0", ovl::Value(QString(96, u' ') + (english ? u'!' : u' ')));
            return v;
        }());
        MsgboxAnswerer answers;
        ASSERT_TRUE(startup(dir.path()));
        for (const auto& t : texts)
            EXPECT_EQ(QCoreApplication::translate(t.context, t.source),
                      english ? QString::fromLatin1(t.source) : QString::fromUtf16(t.chinese))
                << t.source;
        // The calendars name the months and weekdays in it too.
        QCalendarWidget calendar;
        EXPECT_EQ(calendar.locale().standaloneMonthName(1), english ? QLocale::system().standaloneMonthName(1) : QStringLiteral("1月"));
        EXPECT_EQ(calendar.locale().dayName(1, QLocale::ShortFormat), english ? QLocale::system().dayName(1, QLocale::ShortFormat) : QStringLiteral("週一"));
        shutdown();
    }
}

TEST_F(StartupTest, CaptionLosesTheBlanksOfTheCompanyName) {
    writeSettings({});
    MsgboxAnswerer answers;
    ASSERT_TRUE(startup(dir.path()));
    // Blanks inside the stored name go too, not only those at its ends: "台灣 貿易 公司" becomes
    // "台灣貿易公司".
    EXPECT_EQ(mainWindow()->windowTitle(), kTitle + "  公司名稱:台灣貿易公司   軟體版本:V06.00.0046");
    EXPECT_EQ(answers.count(), 0) << answers.texts().join('\n').toStdString();
}

// Setting 1/104 "1" switches the log on. The archive limit is pinned on both sides: 10000 rows
// stay as they are, 10001 go to a CSV file in upd and leave an empty log. A count of -1 means
// there is no log at all.
TEST_F(StartupTest, ChangeLogCreatedAndArchivedWhenSwitchedOn) {
    struct Case {
        QChar setting;
        int rows;  // -1: no log before the start
        bool exists;
        int archives;
        long long after;
    } cases[] = {
        {u'0', -1, false, 0, -1},
        {u'1', -1, true, 0, 0},
        {u'1', 10000, true, 0, 10000},
        {u'1', 10001, true, 1, 0},
    };
    for (const auto& c : cases) {
        QFile::remove(changeLogPath());
        QDir(path("upd")).removeRecursively();
        // fillLog() works before startup() runs, so the program folder must be set by hand.
        setProgramFolder(dir.path());
        if (c.rows >= 0) fillLog(c.rows);
        writeSettings({{104, c.setting}});
        MsgboxAnswerer answers;
        ASSERT_TRUE(startup(dir.path()));
        EXPECT_EQ(changeLogExists(), c.exists) << c.rows;
        EXPECT_EQ(QDir(path("upd")).entryList({"zqlog*.csv"}, QDir::Files).size(), c.archives) << c.rows;
        EXPECT_EQ(changeLogCount(), c.after) << c.rows;
        MsgboxAnswerer quiet;
        shutdown();
    }
}

// Setting 1/105 "0" makes start-up compare _xoldverno with the program's version. A difference
// brings the question; Yes runs the structure update, records the new version and shows a note of
// it, which gives the two texts expected. Trailing blanks in the recorded version don't count as a
// difference.
TEST_F(StartupTest, VersionStepAskedAndRecorded) {
    struct Case {
        const char* what;
        const char* oldVersion;  // nullptr: none in the file
        bool asked;
    } cases[] = {
        {"never run", nullptr, true},
        {"older version", "06.00.0045", true},
        {"same version with trailing blanks", "06.00.0046  ", false},
    };
    for (const auto& c : cases) {
        ovl::VariableSet extra;
        if (c.oldVersion) extra.set("_xoldverno", ovl::Value(QString::fromLatin1(c.oldVersion)));
        writeSettings({{105, u'0'}}, extra);
        updates = 0;
        MsgboxAnswerer answers{IdYes};
        ASSERT_TRUE(startup(dir.path())) << c.what;
        if (!c.asked) {
            EXPECT_EQ(answers.count(), 0) << c.what;
            EXPECT_EQ(updates, 0) << c.what;
        } else {
            EXPECT_EQ(answers.texts(),
                      QStringList({"請確認已先作備份及所有使用者已離線,是否繼續", "版本已更新為06.00.0046"}))
                << c.what;
            EXPECT_EQ(updates, 1) << c.what;
            EXPECT_EQ(readSettings().value(u"_xoldverno").text(), "06.00.0046") << c.what;
            // Recording the version must not lose the other variables of the settings file.
            EXPECT_EQ(readSettings().value(u"_xtitle").text(), "台灣 貿易 公司") << c.what;
        }
        EXPECT_NE(mainWindow(), nullptr);
        MsgboxAnswerer quiet;
        shutdown();
    }

    // Recorded: the next start asks nothing.
    MsgboxAnswerer again;
    ASSERT_TRUE(startup(dir.path()));
    EXPECT_EQ(again.count(), 0);
}

// No ends the start: a second box explains, startup() answers false, there is no window and the
// update isn't run. The settings file must stay the same byte for byte, so the old version is
// still what the next start compares with.
TEST_F(StartupTest, VersionStepDeclinedEndsWithoutWriting) {
    writeSettings({{105, u'0'}});
    const QByteArray before = [this] {
        QFile f(settingsFile());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    MsgboxAnswerer answers{IdNo};
    EXPECT_FALSE(startup(dir.path()));
    EXPECT_EQ(answers.texts(),
              QStringList({"請確認已先作備份及所有使用者已離線,是否繼續", "請重新確認後再執行本系統!"}));
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(updates, 0);
    QFile f(settingsFile());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

// Setting 1/40 "1" asks for a login, and the version step comes after it. An update that answers
// false is treated like a No: the same closing message, no window and no version recorded.
TEST_F(StartupTest, VersionStepAfterTheLoginAndRecordedOnlyWhenUpdated) {
    writeSettings({{105, u'0'}, {40, u'1'}});
    QStringList order;
    startupHooks().login = [&] {
        order << "login";
        return true;
    };
    startupHooks().structureUpdate = [&] {
        order << "update";
        return false;  // stopped, or refused for want of the right
    };
    MsgboxAnswerer answers{IdYes};
    EXPECT_FALSE(startup(dir.path()));
    EXPECT_EQ(order, QStringList({"login", "update"}));
    EXPECT_EQ(answers.texts(),
              QStringList({"請確認已先作備份及所有使用者已離線,是否繼續", "請重新確認後再執行本系統!"}));
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_TRUE(readSettings().value(u"_xoldverno").text().trimmed().isEmpty());

    // A login given up asks nothing of the version.
    MsgboxAnswerer quiet;
    shutdown();
    order.clear();
    startupHooks().login = [&] {
        order << "login";
        return false;
    };
    // The version is still unrecorded and 1/105 still "0", so the question would be due; the login
    // given up stops the start ahead of it.
    EXPECT_FALSE(startup(dir.path()));
    EXPECT_EQ(order, QStringList({"login"}));
}

TEST_F(StartupTest, DefaultStructureUpdateBuildsOnlyMissingDatabases) {
    // The program's own update takes the place of the counting one from SetUp.
    startupHooks().structureUpdate = saved.structureUpdate;
    writeSettings({{105, u'0'}});
    {
        // ST exists with a customer; the other four are missing.
        MsgboxAnswerer quiet;
        QString error;
        setProgramFolder(dir.path());
        ASSERT_TRUE(openDatabase(dir.path(), &error)) << error.toStdString();
        // Only ctm is created in ST, so goods is missing there. An update that rebuilt or
        // completed ST would make goods appear.
        database().createTable(schema::registry().tableDef("st", "ctm"));
        database().exec("INSERT INTO st.ctm (ctmno) VALUES (?)", {QStringLiteral("C001")});
        closeDatabase();
    }
    MsgboxAnswerer answers{IdYes};
    ASSERT_TRUE(startup(dir.path()));
    EXPECT_EQ(answers.count(), 2) << answers.texts().join('\n').toStdString();
    db::Database& d = database();
    EXPECT_EQ(d.scalar("SELECT ctmno FROM st.ctm").toString(), "C001");
    EXPECT_FALSE(d.tableExists("st", "goods"));  // ST was there: left alone
    for (const char* name : {"tr", "ck", "wk", "cr"}) {
        const auto tables = schema::registry().tables(name);
        ASSERT_FALSE(tables.isEmpty());
        EXPECT_TRUE(d.tableExists(name, tables.front()->name)) << name;
    }
}

// loop is what startup() must return. In the third case the login hook would refuse, but with 1/40
// "0" it isn't asked, so the start succeeds.
TEST_F(StartupTest, LoginMenuAndLauncher) {
    struct Case {
        QChar setting;
        bool answer;
        bool loop;
        int logins;
    } cases[] = {{u'1', true, true, 1}, {u'1', false, false, 1}, {u'0', false, true, 0}};
    for (const auto& c : cases) {
        writeSettings({{40, c.setting}});
        int logins = 0, menus = 0, launchers = 0;
        startupHooks().login = [&] {
            ++logins;
            return c.answer;
        };
        startupHooks().menu = [&](MainWindow&) { ++menus; };
        startupHooks().launcher = [&](MainWindow&) { ++launchers; };
        MsgboxAnswerer answers;
        EXPECT_EQ(startup(dir.path()), c.loop);
        EXPECT_EQ(logins, c.logins);
        // Menu and launcher are set up even when the login was given up.
        EXPECT_EQ(menus, 1);
        EXPECT_EQ(launchers, 1);
        MsgboxAnswerer quiet;
        shutdown();
    }
}

// Setting 5/1 "1" switches caller id on, and positions 43 to 47 of set 5 hold the extension: index
// 42, 5 characters. " 123 " loses its blanks. The last case follows one that gave "12345", so a
// value left over from the earlier run would be noticed.
TEST_F(StartupTest, CallerIdExtension) {
    struct Case {
        QChar callerId;
        const char* extension;
        const char* expected;
    } cases[] = {{u'1', " 123 ", "123"}, {u'1', "12345", "12345"}, {u'0', "12345", ""}};
    for (const auto& c : cases) {
        QString five = QString(400, u'0');
        five[0] = c.callerId;
        five.replace(42, 5, QString::fromLatin1(c.extension));
        ovl::VariableSet extra;
        extra.set("_xsysmark5", ovl::Value(five));
        writeSettings({}, extra);
        MsgboxAnswerer answers;
        ASSERT_TRUE(startup(dir.path()));
        EXPECT_EQ(state()._xtelidno, c.expected) << c.extension;
        MsgboxAnswerer quiet;
        shutdown();
    }
}

// A file named sysinit.exe in the program folder, even an empty one, turns the start into a single
// run of the console hook. The file is deleted on the way, so it works for one start only, and
// startup() answers false with no window and no database open.
TEST_F(StartupTest, ConsoleMarkerEndsStartUp) {
    writeSettings({});
    QFile marker(path("sysinit.exe"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    int runs = 0;
    setConsoleHook([&] { ++runs; });
    MsgboxAnswerer answers;
    EXPECT_FALSE(startup(dir.path()));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_FALSE(databaseOpen());
    EXPECT_FALSE(marker.exists());
}

TEST_F(StartupTest, DamagedSettingsFileStillStarts) {
    // This file lies in the program folder, not in data, and is read too: the box is a warning of
    // kind W, where a missing file brings the note of kind S.
    QFile f(path("sysinit.ovl"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The quote is never closed, so the title is not taken over and the caption shows no company
    // name.
    f.write("ZQ-OVL 1\n_xtitle text \"半行");
    f.close();
    MsgboxAnswerer answers;
    ASSERT_TRUE(startup(dir.path()));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("sysinit.ovl"));
    ASSERT_NE(mainWindow(), nullptr);
    EXPECT_EQ(mainWindow()->windowTitle(), kTitle + "  公司名稱:   軟體版本:V06.00.0046");
}

TEST_F(StartupTest, AConnectionFileAtFaultIsRefusedAndNoDataOpened) {
    struct Case {
        const char* conf;
        const char16_t* message;  // after "W無法開啟資料庫: "
    };
    const Case cases[] = {
        {"engine=postgersql\nhost=db\ndbname=zq\n", u"database.conf 第 1 行: 不明的資料庫引擎 postgersql"},
        {"engine=postgresql\nhost=db\n", u"database.conf 缺少 dbname 的設定"},
        {"engine=postgresql\ndbname=zq\n", u"database.conf 缺少 host 的設定"},
        {"engine=postgresql\nhost=\ndbname=zq\n", u"database.conf 缺少 host 的設定"},
        {"engine=postgresql\nhost=db\ndbname=zq;password=x\n", u"database.conf 第 3 行: dbname 的值含有不允許的字元"},
        {"engine=postgresql\nhost=db\nuser=me host=evil\ndbname=zq\n",
         u"database.conf 第 3 行: user 的值含有不允許的字元"},
        {"engine=postgresql\nhost=db\ndbname=zq\npassword=secret\n",
         u"database.conf 第 4 行: 不明的設定 password=secret"},
        {"# server\n\nengine=postgresql\nhost=db\nhost=db2\ndbname=zq\n", u"database.conf 第 5 行: host 重複設定"},
        {"engine=postgresql\nhost=db\nport=54x\ndbname=zq\n", u"database.conf 第 3 行: 埠號 54x 不在 1 到 65535 之間"},
        {"engine=postgresql\nhost=db\nport=70000\ndbname=zq\n",
         u"database.conf 第 3 行: 埠號 70000 不在 1 到 65535 之間"},
        {"postgresql\n", u"database.conf 第 1 行: 不明的設定 postgresql"},
        {"engine=sqlite\nhosts=db\n", u"database.conf 第 2 行: 不明的設定 hosts=db"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.conf);
        // A new folder for each case, so the check for data/st.db can't find one left by another.
        QTemporaryDir folder;
        QFile f(QDir(folder.path()).filePath("database.conf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.conf);
        f.close();
        MsgboxAnswerer answers;
        EXPECT_FALSE(startup(folder.path()));
        ASSERT_GE(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_EQ(answers.last().text, QString("無法開啟資料庫: ") + QString::fromUtf16(c.message));
        EXPECT_FALSE(databaseOpen());
        EXPECT_EQ(mainWindow(), nullptr);
        EXPECT_FALSE(QFileInfo::exists(QDir(folder.path()).filePath("data/st.db"))) << "no data opened";
        shutdown();
    }
    // A file the reader accepts opens the local data.
    QFile f(path("database.conf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("# this workstation alone\nengine=sqlite\n");
    f.close();
    MsgboxAnswerer answers;
    ASSERT_TRUE(startup(dir.path()));
    EXPECT_TRUE(databaseOpen());
}

// Opens the change log, a table in the main session and a child window first, then checks that
// shutdown() lets go of them, both in memory and on disk.
TEST_F(StartupTest, ShutDownLeavesNothingOpen) {
    writeSettings({{104, u'1'}});
    MsgboxAnswerer answers;
    ASSERT_TRUE(startup(dir.path()));
    EXPECT_TRUE(insertlog("主畫面", "進入處理", "Form1", "", ""));
    database().createTable(schema::registry().tableDef("st", "ctm"));
    ASSERT_NE(openfile(mainSession(), "ctm").value, nullptr);
    QMdiSubWindow* sub = mainWindow()->mdiArea()->addSubWindow(new QWidget);
    sub->show();
    // Becomes null when the sub-window is destroyed, so merely hiding it would not pass.
    QPointer<QMdiSubWindow> watch(sub);

    shutdown();
    EXPECT_EQ(mainWindow(), nullptr);
    EXPECT_EQ(MainWindow::instance(), nullptr);
    EXPECT_TRUE(watch.isNull());
    EXPECT_FALSE(databaseOpen());
    EXPECT_EQ(waitWindow(), nullptr);
    EXPECT_EQ(state()._xtitle, "");
    EXPECT_FALSE(environment().active);
    for (const QString& name : QSqlDatabase::connectionNames())
        EXPECT_FALSE(name.startsWith("zq_syszqlog")) << name.toStdString();
    for (QWidget* top : QApplication::topLevelWidgets()) EXPECT_FALSE(top->isVisible()) << top->objectName().toStdString();

    // Every database can be taken for exclusive use again.
    db::OpenOptions o = connectionOptions(dir.path());
    o.tempFolder = dir.path();
    auto other = db::Database::open(o);
    for (const QString& name : db::databaseNames()) {
        // Taking each database exclusively shows that no connection of the ended program still
        // holds it. It is released at once, before the next one is tried.
        EXPECT_TRUE(other->acquireExclusive(name)) << name.toStdString();
        other->releaseExclusive(name);
    }
    // The change log can be taken exclusively too.
    {
        QSqlDatabase log = QSqlDatabase::addDatabase("QSQLITE", "startup_exclusive");
        log.setDatabaseName(changeLogPath());
        ASSERT_TRUE(log.open());
        QSqlQuery q(log);
        // SQLite refuses this while another connection has a write transaction open on the file.
        EXPECT_TRUE(q.exec("BEGIN EXCLUSIVE"));
        q.exec("ROLLBACK");
    }
    QSqlDatabase::removeDatabase("startup_exclusive");
}

// The setting is trimmed before its length is judged: with 11 characters it is ignored and the
// built-in seven folders are used, with 12 the three named ones count. Semicolons and commas both
// separate, a trailing separator adds nothing, and a backslash becomes a slash. The tools folders
// come ahead of the program's own.
TEST(SearchPathTest, FoldersInOrder) {
    struct Case {
        const char* syspath;
        QStringList entries;
    } cases[] = {
        {"", {"data", "jpg", "prg", "rpt", "scx", "upt", "lib"}},
        {" rpt;prg;jpg ", {"data", "jpg", "prg", "rpt", "scx", "upt", "lib"}},  // 11 characters
        {"rpt;prg;jpg;", {"rpt", "prg", "jpg"}},                               // 12 characters
        {"rpt,prg,udf;jpg;scx;lib", {"rpt", "prg", "udf", "jpg", "scx", "lib"}},
        {"rpt;prg;sub\\dir;", {"rpt", "prg", "sub/dir"}},
    };
    for (const auto& c : cases) {
        const SearchPath p = makeSearchPath("/opt/tools", "/work/prog", c.syspath);
        QStringList expected{"/opt/tools/jpg", "/opt/tools/prg", "/opt/tools/tools"};
        for (const QString& e : c.entries) expected << "/work/prog/" + e;
        EXPECT_EQ(p.folders(), expected) << c.syspath;
    }
    // With no tools folder its three entries are left out, not turned into paths from the root.
    EXPECT_EQ(makeSearchPath("", "/p", "").folders().first(), "/p/data");
}

TEST(SearchPathTest, FindsByBareName) {
    QTemporaryDir dir;
    QDir root(dir.path());
    for (const char* f : {"a/zqbk.jpg", "b/zqbk.jpg", "b/Scr_ctm.js", "b/only.txt"}) {
        root.mkpath(QFileInfo(root.filePath(f)).path());
        QFile file(root.filePath(f));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    root.mkpath("a/folder.jpg");
    // The middle folder does not exist, and the search has to go past it to reach b.
    const SearchPath p({root.filePath("a"), root.filePath("missing"), root.filePath("b")});
    struct Case {
        const char* name;
        QString found;
    } cases[] = {
        {"zqbk.jpg", root.filePath("a/zqbk.jpg")},    // the first folder wins
        {"only.txt", root.filePath("b/only.txt")},
        {"scr_CTM.js", root.filePath("b/Scr_ctm.js")},  // any letter case
        {"ZQBK.JPG", root.filePath("a/zqbk.jpg")},
        {"folder.jpg", ""},                             // folders are not files
        {"nothing.jpg", ""},
        {"b/only.txt", ""},
        {"", ""},
    };
    // A hit gives the name as it is on disk, so scr_CTM.js comes back as Scr_ctm.js. A name with a
    // folder in front, an empty name and a name that only a folder bears give an empty string.
    for (const auto& c : cases) EXPECT_EQ(p.find(c.name), c.found) << c.name;
}

}  // namespace
}  // namespace zq::test
