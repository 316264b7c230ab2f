// The maintenance console, driven through its fields as a user types.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app.h"
#include "platform/ovl/ovl.h"
#include "runtime/console.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/settingsstore.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// Runs the console against a temporary program folder. The state of the program is copied as a
// whole and put back after each test, since the console changes it directly.
class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        folder = programFolder();
        setProgramFolder(dir.path());
        settings().clear();
        // Brings the cleared strings to their full length, so that setMark can write to any
        // position by index.
        settings().normalize();
        saved = state();
        state()._xprogram = "ZQERP_TR";
        // Recognisable values for the password and the user, which later tests look for in
        // messages and in saved files.
        state()._xnowpwd = "topsecret";
        state()._xnowuser = "someone";
        state()._xtitle = "Old Title";
    }
    void TearDown() override {
        // The database lies in the temporary folder and is closed before that folder goes.
        // Clearing the hook keeps the console from coming up in other tests that call init.
        closeDatabase();
        setConsoleHook(nullptr);
        setProgramFolder(folder);
        settings().clear();
        state() = saved;
    }
    static void setMark(QChar set, int pos, QChar c) {
        QString s = settings().text(set);
        // Positions count from 1, the string from 0.
        s[pos - 1] = c;
        settings().setText(set, s);
    }
    static QLineEdit* edit(Console& c, const char* name) {
        auto* e = c.findChild<QLineEdit*>(name);
        // EXPECT and not ASSERT, because this function returns a value; type() checks for null
        // itself and gives up on a missing field.
        EXPECT_NE(e, nullptr) << name;
        return e;
    }
    // Types into a field and presses Enter.
    static void type(Console& c, const char* name, const QString& text) {
        QLineEdit* e = edit(c, name);
        if (!e) return;
        e->setFocus();
        // With everything selected the first key replaces what the field offered, so the text
        // stands alone.
        e->selectAll();
        bool ascii = true;
        for (QChar ch : text) ascii = ascii && ch.unicode() < 128;
        // An empty text has no keys to press, so Delete clears the selection. Characters beyond
        // ASCII cannot be sent as single key clicks and are inserted instead.
        if (text.isEmpty())
            QTest::keyClick(e, Qt::Key_Delete);
        else if (ascii)
            QTest::keyClicks(e, text);
        else
            e->insert(text);  // as an input method would
        // Enter is what hands the value to the console. It may change the page, so callers look
        // fields up again afterwards.
        QTest::keyClick(e, Qt::Key_Return);
    }
    // The settings saved: the shared ones and this workstation's own.
    ovl::VariableSet savedFile() const {
        // Settings are saved in two files, and both are read into one set so that a test can ask
        // for a value without knowing which file holds it.
        ovl::VariableSet v;
        v.load(settingsFilePath());
        v.load(workstationSettingsFilePath());
        return v;
    }
    QByteArray savedFileText() const {
        QFile f(settingsFilePath());
        // A file that does not exist reads as empty, which lets tests compare before and after
        // even when nothing was ever saved.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The users tables with an administrator and an ordinary user.
    void makeUsers() {
        QString error;
        ASSERT_TRUE(openDatabase(dir.path(), &error)) << error.toStdString();
        database().createTable(schema::registry().tableDef("tr", "usermark"));
        database().createTable(schema::registry().tableDef("tr", "useritem"));
        // The table holds the hash and never the password itself, so the check has to hash what is
        // typed.
        auto user = [](const char* id, const char* pw) {
            database().exec("INSERT INTO tr.usermark (logno, logid) VALUES (?, ?)", {id, hashPassword(pw)});
        };
        auto right = [](const char* id, const char* funno, const char* r) {
            database().exec("INSERT INTO tr.useritem (logno, funno, usright) VALUES (?, ?, ?)", {id, funno, r});
        };
        user("admin", "adminpw");
        // The first character of the ten decides on access to the settings: admin has "1" there
        // and nothing else, clerk has "0" there and every other right. other has no row for 08-03
        // at all.
        right("admin", "08-03", "1000000000");
        user("clerk", "clerkpw");
        right("clerk", "08-03", "0111111111");
        right("clerk", "05-01", "1111111111");
        user("other", "otherpw");
        right("other", "05-01", "1111111111");
    }
    QTemporaryDir dir;
    QString folder;
    State saved;
};

TEST_F(ConsoleTest, AdministratorCheckWhenLoginIsOn) {
    makeUsers();
    // Position 40 of set 1 turns the login check on. It is set before the console is made, which
    // then opens on the login page.
    setMark(u'1', 40, u'1');
    Console c;
    c.show();
    ASSERT_EQ(c.page(), Console::LoginPage);
    EXPECT_EQ(edit(c, "logpwd")->echoMode(), QLineEdit::Password);

    struct Case {
        const char* what;
        const char* id;
        const char* password;
        const char* message;
    } refused[] = {
        {"wrong password", "admin", "adminPW", "密碼不符;請重新輸入"},
        {"unknown id", "nobody", "adminpw", "無此使用識別碼,請重新輸入"},
        {"id prefix", "adm", "adminpw", "無此使用識別碼,請重新輸入"},
        {"settings right switched off", "clerk", "clerkpw", "使用權限不足,不可使用此功能"},
        {"no row for the settings right", "other", "otherpw", "使用權限不足,不可使用此功能"},
    };
    for (const auto& r : refused) {
        MsgboxAnswerer answers;
        type(c, "logno", r.id);
        type(c, "logpwd", r.password);
        // One message for two fields: nothing is said after the id alone, only once the password
        // has been entered.
        ASSERT_EQ(answers.count(), 1) << r.what;
        EXPECT_EQ(answers.last().kind, u'W') << r.what;
        EXPECT_EQ(answers.last().text, QString::fromUtf8(r.message)) << r.what;
        EXPECT_FALSE(answers.last().text.contains(r.password)) << r.what;
        EXPECT_EQ(c.page(), Console::LoginPage) << r.what;
        // The password is cleared after each refusal, so the next attempt starts with an empty
        // field.
        EXPECT_TRUE(edit(c, "logpwd")->text().isEmpty()) << r.what;
    }
    MsgboxAnswerer answers;
    type(c, "logno", "admin");
    type(c, "logpwd", "adminpw");
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(c.page(), Console::MenuPage);
    EXPECT_TRUE(state()._xnowuser == "someone");  // the check logs nobody in
}

TEST_F(ConsoleTest, GivingUpTheAdministratorCheckChangesNothing) {
    makeUsers();
    setMark(u'1', 40, u'1');
    Console c;
    c.show();
    test::clickButton(c.findChild<QPushButton*>("logincancel"));
    EXPECT_FALSE(c.isVisible());
    EXPECT_FALSE(QFile::exists(settingsFilePath()));
    // Choices typed before the check are not carried out.
    Console d;
    // This console was never passed by an administrator, so the choice is ignored. K would have
    // set position 78 to "1"; it is still blank.
    d.choose("K");
    EXPECT_EQ(settings().getmark(78), " ");
}

TEST_F(ConsoleTest, WithoutLoginTheMenuComesFirst) {
    Console c;
    c.show();
    EXPECT_EQ(c.page(), Console::MenuPage);
    EXPECT_EQ(edit(c, "choice")->text(), "0");
    // D, E and unknown characters show the menu again, silently.
    MsgboxAnswerer answers;
    for (const char* k : {"D", "e", "X", "?"}) {
        type(c, "choice", k);
        EXPECT_EQ(c.page(), Console::MenuPage) << k;
    }
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(c.isVisible());
    // 0 is the way out, and also what the field offers at first, so a bare Enter on the opening
    // menu leaves the console.
    type(c, "choice", "0");
    EXPECT_FALSE(c.isVisible());
}

TEST_F(ConsoleTest, OneSettingsPosition) {
    const QString before0 = settings().text(u'0');
    Console c;
    c.show();
    type(c, "choice", "a");  // lower case acts as A: settings string 0
    ASSERT_EQ(c.page(), Console::PositionPage);
    EXPECT_EQ(edit(c, "position")->text(), "1");
    EXPECT_TRUE(edit(c, "newchar")->isHidden());
    // Positions run from 1 to 400, although the string has 500. A refused number leaves the field
    // for the new character hidden.
    for (const char* refused : {"401", "0", "999"}) {
        type(c, "position", refused);
        EXPECT_TRUE(edit(c, "newchar")->isHidden()) << refused;
    }
    type(c, "position", "129");
    ASSERT_FALSE(edit(c, "newchar")->isHidden());
    EXPECT_EQ(edit(c, "newchar")->text(), "0");
    MsgboxAnswerer answers;
    type(c, "newchar", "!");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(answers.last().text, "參數設定完成");
    EXPECT_EQ(c.page(), Console::MenuPage);

    QString expected = before0;
    // Position 129 is index 128. Comparing the whole string shows that no neighbour moved.
    expected[128] = u'!';
    EXPECT_EQ(settings().text(u'0'), expected);  // one character changed, the other 499 kept
    EXPECT_EQ(savedFile().value(u"_xsysmark0").text(), expected);

    // Position 400 of set 1, the last that can be reached.
    type(c, "choice", "1");
    type(c, "position", "400");
    type(c, "newchar", "Z");
    EXPECT_EQ(settings().getmark(400), "Z");
    EXPECT_EQ(settings().text(u'1').size(), 500);
    // Set 1 is saved under the plain name _xsysmark, set 0 under _xsysmark0. Index 399 is position
    // 400.
    EXPECT_EQ(savedFile().value(u"_xsysmark").text().mid(399, 1), "Z");
}

TEST_F(ConsoleTest, VariablesByNameNeverShowSecrets) {
    Console c;
    c.show();
    QStringList shown;
    {
        MsgboxAnswerer answers;
        // Secret names get the same treatment as a name that does not exist: a warning, the menu
        // again, and no field for a value.
        for (const char* name : {"_xnowpwd", "_xftppwd", "_xnowuser", "_xur", "_xconnectionid", "nosuch"}) {
            type(c, "choice", "B");
            type(c, "varname", name);
            ASSERT_EQ(answers.count(), 1) << name;
            EXPECT_EQ(answers.last().kind, u'W') << name;
            EXPECT_EQ(c.page(), Console::MenuPage) << name;
            EXPECT_TRUE(edit(c, "varvalue")->isHidden()) << name;
            // Both the message and the hidden field are collected, as a value could leak through
            // either.
            shown << answers.last().text << edit(c, "varvalue")->text();
            answers.clear();
        }
    }
    for (const QString& s : shown) {
        EXPECT_FALSE(s.contains("topsecret"));
        EXPECT_FALSE(s.contains("someone"));
    }

    // A text is offered trimmed and padded to 40, stored trimmed.
    MsgboxAnswerer answers;
    type(c, "choice", "b");
    type(c, "varname", " _XTITLE ");
    ASSERT_FALSE(edit(c, "varvalue")->isHidden());
    // The name is found in spite of its blanks and capitals. "Old Title" has 9 characters and is
    // filled up with 31 blanks.
    EXPECT_EQ(edit(c, "varvalue")->text(), QString("Old Title").leftJustified(40));
    type(c, "varvalue", "  新公司 Ltd  ");
    EXPECT_EQ(state()._xtitle, "新公司 Ltd");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "變數設定完成");
    EXPECT_EQ(savedFile().value(u"_xtitle").text(), "新公司 Ltd");
    const QByteArray file = savedFileText();
    EXPECT_FALSE(file.contains("topsecret"));
    EXPECT_FALSE(file.contains("someone"));

    // A text longer than 40 is offered whole and never stored back shortened.
    const QString address = QString(30, u'路') + QString("No. 1234567890 Section 5");
    state()._xaddress = address;
    type(c, "choice", "B");
    type(c, "varname", "_xaddress");
    EXPECT_EQ(edit(c, "varvalue")->text(), address);
    // Enter alone, not type(), which would replace the text; the offered value has to come back
    // unchanged.
    QTest::keyClick(edit(c, "varvalue"), Qt::Key_Return);
    EXPECT_EQ(state()._xaddress, address);

    // A number refuses text that is not a number.
    answers.clear();
    type(c, "choice", "B");
    type(c, "varname", "_xformrgb");
    type(c, "varvalue", "red");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(state()._xformrgb, saved._xformrgb);
    // The refused "red" leaves the value field open, so the number can be typed without choosing
    // the variable again.
    type(c, "varvalue", "255");
    EXPECT_EQ(state()._xformrgb, 255);

    // A settings string keeps its 500 positions.
    type(c, "choice", "B");
    type(c, "varname", "_xsysmark5");
    type(c, "varvalue", "1");
    // A single character typed is filled up with blanks, as code reading a position by index
    // relies on the full length.
    EXPECT_EQ(settings().text(u'5'), QString("1").leftJustified(500));

    // An empty name leaves the console.
    type(c, "choice", "B");
    type(c, "varname", "");
    EXPECT_FALSE(c.isVisible());
}

TEST_F(ConsoleTest, CommandsRunInTheSandbox) {
    const QString target = dir.filePath("made.txt");
    Console c;
    c.show();
    type(c, "choice", "C");
    ASSERT_EQ(c.page(), Console::CommandPage);

    MsgboxAnswerer answers;
    // Several commands one after the other.
    type(c, "command", "var n = 2; msgbox('S' + getnmark('5', 1, 3) + ':' + n)");
    type(c, "command", "msgbox('S[' + getmark(1, 2) + ']' + get2mark(400))");
    EXPECT_EQ(answers.texts(), QStringList({"000:2", "[  ]0"}));
    answers.clear();

    // Nothing reaches processes or the program's objects.
    type(c, "command",
         "msgbox('S' + [typeof require, typeof XMLHttpRequest, typeof Qt, typeof process, typeof print,"
         " typeof console, typeof File, typeof load].join())");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "undefined,undefined,undefined,undefined,undefined,undefined,undefined,undefined");
    answers.clear();
    // Nor any file.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(settingsFilePath()).absolutePath()));
    QFile settingsFile(settingsFilePath());
    ASSERT_TRUE(settingsFile.open(QIODevice::WriteOnly));
    // A real file with a known first word, so that a command that could read it would show
    // "ZQ-OVL" in its message.
    settingsFile.write("ZQ-OVL 1\nEND\n");
    settingsFile.close();
    const QString path = target;
    const QStringList attempts{
        QString("writetext('%1', 'x')").arg(path),
        QString("writetext('made.txt', 'x')"),
        QString("msgbox('S' + readtext('%1'))").arg(settingsFilePath()),
        QString("msgbox('S' + readtext('sysinit.ovl'))"),
        QString("require('fs').writeFileSync('%1', 'x')").arg(path),
        QString("var x = new XMLHttpRequest(); x.open('PUT', 'file://%1'); x.send('x')").arg(path),
        QString("Qt.openUrlExternally('file://%1')").arg(path),
        QString("import('file://%1')").arg(path),
        QString("msgbox.constructor('return this')().require('fs')"),
    };
    // Every attempt must end in one warning that starts with the error text, and the command page
    // stays open for the next. The list covers writing, reading, loading modules, opening
    // addresses and reaching the global object through a constructor.
    for (const QString& a : attempts) {
        type(c, "command", a);
        ASSERT_EQ(answers.count(), 1) << a.toStdString();
        EXPECT_EQ(answers.last().kind, u'W') << a.toStdString();
        EXPECT_TRUE(answers.last().text.startsWith("指令執行錯誤:")) << answers.last().text.toStdString();
        EXPECT_FALSE(answers.last().text.contains("ZQ-OVL")) << a.toStdString();
        EXPECT_EQ(c.page(), Console::CommandPage);
        answers.clear();
    }
    // Checked after all attempts, so that a command that reports an error but has already written
    // the file is caught too.
    EXPECT_FALSE(QFile::exists(target));
    type(c, "command", QString("msgbox('S' + fileexists('%1'))").arg(settingsFilePath()));
    // The settings file does exist, yet the command gets false: it is told nothing about the disk.
    EXPECT_EQ(answers.last().text, "false");

    // An empty line returns to the menu, not out of the console.
    type(c, "command", "");
    EXPECT_EQ(c.page(), Console::MenuPage);
    EXPECT_TRUE(c.isVisible());
    EXPECT_EQ(savedFileText(), QByteArray("ZQ-OVL 1\nEND\n"));  // commands save nothing themselves
}

TEST_F(ConsoleTest, TempPathVersionAndPageChoice) {
    Console c;
    c.show();
    MsgboxAnswerer answers;
    state()._xtemppath = "/var/tmp/zq/";
    type(c, "choice", "G");
    EXPECT_EQ(edit(c, "temppath")->text(), QString("/var/tmp/zq/").leftJustified(40));
    type(c, "temppath", "  " + dir.filePath("work") + "  ");
    // The blanks around the path are removed and the closing slash is added, both in memory and in
    // the saved file.
    EXPECT_EQ(state()._xtemppath, dir.filePath("work") + "/");
    EXPECT_EQ(answers.last().text, "暫存檔路徑設定完成");
    EXPECT_EQ(savedFile().value(u"_xtemppath").text(), dir.filePath("work") + "/");
    EXPECT_FALSE(QDir(dir.filePath("work")).exists());  // start-up creates it

    type(c, "choice", "I");
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(answers.last().text, "軟體版本:#ZQERP_TR");

    type(c, "choice", "k");
    // K sets position 78 of set 1, which is index 77 in the saved string, and does so without
    // asking anything further.
    EXPECT_EQ(settings().getmark(78), "1");
    EXPECT_EQ(answers.last().text, "頁數選擇設定完成");
    EXPECT_EQ(savedFile().value(u"_xsysmark").text().mid(77, 1), "1");
    EXPECT_EQ(c.page(), Console::MenuPage);
}

TEST_F(ConsoleTest, EnglishTexts) {
    // The language mark is set before the console is made, because the window title is checked
    // straight after.
    setMark(u'0', 97, u'!');
    Console c;
    EXPECT_EQ(c.windowTitle(), "Parameter settings management system");
    MsgboxAnswerer answers;
    // choose() acts on a console that was never shown, as the login check is off.
    c.choose("I");
    EXPECT_EQ(answers.last().text, "Version of the software:#ZQERP_TR");
}

TEST_F(ConsoleTest, EscapeReturnsToTheMenu) {
    Console c;
    c.show();
    type(c, "choice", "J");
    ASSERT_EQ(c.page(), Console::ServerPage);
    // Escape goes back one step: from a page to the menu, and from the menu out of the console.
    QTest::keyClick(edit(c, "server"), Qt::Key_Escape);
    EXPECT_EQ(c.page(), Console::MenuPage);
    EXPECT_TRUE(c.isVisible());
    QTest::keyClick(edit(c, "choice"), Qt::Key_Escape);
    EXPECT_FALSE(c.isVisible());
}

TEST_F(ConsoleTest, ServerConnectionTest) {
    const QByteArray fileBefore = savedFileText();
    Console c;
    c.show();
    type(c, "choice", "J");
    EXPECT_EQ(edit(c, "dbc")->text(), "ZQERP");
    EXPECT_EQ(edit(c, "pwd")->echoMode(), QLineEdit::Password);

    MsgboxAnswerer answers;
    type(c, "server", dir.filePath("no-server-here"));
    type(c, "dbc", "zqtest");
    // The semicolon and "password=" would read as a further entry in a list of connection options.
    // The attempt has to end in the ordinary failure message.
    type(c, "uid", "zq;password=x");
    type(c, "pwd", "hunter2");
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.messages()[0].kind, u'C');
    EXPECT_EQ(answers.messages()[0].text, "連結登入SQL SERVER 中...........");
    EXPECT_EQ(answers.last().text, "通道無法建立,測試失敗");
    EXPECT_EQ(c.page(), Console::MenuPage);
    // The password is gone from its field after the test, and it appears in no message, in no
    // saved file and not in _xnowpwd.
    EXPECT_TRUE(edit(c, "pwd")->text().isEmpty());
    for (const QString& t : answers.texts()) EXPECT_FALSE(t.contains("hunter2"));
    EXPECT_EQ(savedFileText(), fileBefore);  // nothing saved
    EXPECT_FALSE(state()._xnowpwd.contains("hunter2"));

    // The development server, when there is one.
    const QString pg = qEnvironmentVariable("ZQ_TEST_PG");
    if (!pg.isEmpty()) {
        QMap<QString, QString> o;
        // Splits "key=value" pairs at semicolons. Everything behind the first "=" is the value, so
        // a password may itself contain one.
        for (const QString& part : pg.split(u';')) o.insert(part.section(u'=', 0, 0), part.section(u'=', 1));
        answers.clear();
        type(c, "choice", "J");
        type(c, "server", o.value("host"));
        type(c, "dbc", o.value("dbname"));
        type(c, "uid", o.value("user"));
        type(c, "pwd", o.value("password"));
        EXPECT_EQ(answers.last().text, "通道測試成功");
    }

    // An empty server name leaves the console once server and database are read.
    answers.clear();
    type(c, "choice", "J");
    type(c, "server", "");
    // An empty server name does not end the entry at once: the database name is still asked for,
    // and the console closes after it, without a message.
    EXPECT_TRUE(c.isVisible());
    type(c, "dbc", "zqtest");
    EXPECT_FALSE(c.isVisible());
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(ConsoleTest, HookRunsTheConsole) {
    // init finds the marker, runs the console and removes the marker.
    installConsoleHook();
    // The marker is an empty file; its presence in the program folder is enough.
    QFile marker(QDir(dir.path()).filePath("sysinit.exe"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    bool ran = false;
    QTimer closer;
    // init does not return while the console is open, so the test cannot close it from the next
    // line. The timer fires in the console's own event loop, finds the window and chooses 0.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* console = qobject_cast<Console*>(w); console && console->isVisible()) {
                ran = true;
                console->choose("0");
            }
    });
    closer.start(10);
    MsgboxAnswerer answers;
    // False tells the caller that the console ran and that the program should not go on starting.
    EXPECT_FALSE(init(1));
    closer.stop();
    EXPECT_TRUE(ran);
    // Without the removal every later start would open the console again.
    EXPECT_FALSE(marker.exists());
    init(0);
}

}  // namespace
}  // namespace zq::test
