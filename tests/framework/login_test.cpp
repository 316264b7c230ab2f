// The login window: what each attempt shows and sets, the rights it loads,
// the growing wait after failed attempts, and the modal run start-up uses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "framework/fields.h"
#include "framework/login.h"
#include "recordbed.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/settings.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// A clock that moves only when the test moves it.
struct FakeClock {
    // In milliseconds, as are the waits and the due times built from it.
    qint64 now = 0;
    QList<int> waits;  // every wait asked for, in milliseconds
    std::vector<std::pair<qint64, std::function<void()>>> due;

    // The functions handed out capture this, so the clock must outlive any window that uses it.
    // The fixture deletes the window in TearDown, while its clock member still exists.
    fw::LoginClock clock() {
        fw::LoginClock c;
        c.now = [this] { return now; };
        c.later = [this](int ms, QObject* context, std::function<void()> work) {
            waits << ms;
            // A window may be replaced while its wait is still pending. The guard turns null when
            // the context is destroyed, and the work is then dropped instead of reaching a deleted
            // window.
            QPointer<QObject> guard(context);
            // Stored as a point in time, not a length: a wait of 2000 asked for at 1000 is due at
            // 3000.
            due.emplace_back(now + ms, [guard, work] {
                if (guard) work();
            });
        };
        return c;
    }
    void advance(qint64 ms) {
        now += ms;
        // The list is taken out before any work runs, because work may ask for a new wait and so
        // add to due during the loop. Such an entry is looked at in the next advance, not in this
        // one.
        auto ready = std::move(due);
        // A vector that was moved from has no promised content, so it is emptied explicitly before
        // entries are put back.
        due.clear();
        for (auto& [at, work] : ready) {
            // Work due exactly now runs: a wait of 4000 is still pending after 3999 and is done
            // one millisecond later. What is not yet due goes back into the list with its time
            // unchanged.
            if (at <= now) work();
            else due.emplace_back(at, std::move(work));
        }
    }
};

class LoginTest : public ::testing::Test {
protected:
    // Clears what a login leaves behind: rights, user and password. Besides SetUp and TearDown,
    // the table of attempts calls it for each row, so that rights from one user do not show up for
    // the next.
    static void resetSession() {
        rt::State& s = rt::state();
        s._xur.fill(QString());
        s._xnowuser.clear();
        s._xnowpwd.clear();
    }
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        resetSession();
        rt::setProgramFolder(dir.path());
        QString error;
        // The tables are created in this database, so it must be open first. A failure here ends
        // the set-up and the test body is not run.
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        for (const char* t : {"usermark", "useritem"})
            rt::database().createTable(schema::registry().tableDef("tr", t));
    }
    void TearDown() override {
        // The window goes before the database it looks its users up in is closed.
        delete window;
        rt::closeDatabase();
        rt::settings().clear();
        resetSession();
    }
    // logid is stored as given. Callers pass a hash, except the test for a password stored as
    // plain text.
    void addUser(const QString& logno, const QString& logid) {
        rt::database().exec("INSERT INTO tr.usermark (logno, logid) VALUES (?, ?)", {logno, logid});
    }
    // funno names the function as column and row with two digits each: "05-01" ends up in ur(5, 1)
    // and "06-10" in ur(6, 10).
    void addRight(const QString& logno, const QString& funno, const QString& usright) {
        rt::database().exec("INSERT INTO tr.useritem (logno, funno, usright) VALUES (?, ?, ?)", {logno, funno, usright});
    }
    // A new window starts without failures or a running wait, so the attempt after it is checked
    // at once even though the fake clock has not moved. It must be the active window, since the
    // tests look at the keyboard focus.
    fw::Getpass* open() {
        delete window;
        window = new fw::Getpass(clock.clock());
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
        return window;
    }
    QLineEdit* idField() { return window->getkey3()->text1(); }
    QLineEdit* passwordField() { return window->getkey4()->text1(); }
    // Empties the field and then sends key after key, so the field's own limits act on the text as
    // they do for a user. An empty text just clears the field.
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Presses the button with the mouse, so it does nothing while the button is disabled. Tests
    // that want an attempt during a wait call enter() directly.
    void attempt(const QString& id, const QString& password) {
        type(idField(), id);
        type(passwordField(), password);
        QTest::mouseClick(window->command1(), Qt::LeftButton);
    }
    // The set elements of _xur as "c,r=rights".
    static QStringList rightsSet() {
        QStringList out;
        for (int c = 1; c <= rt::State::kUrColumns; ++c)
            for (int r = 1; r <= rt::State::kUrRows; ++r)
                if (!rt::state().ur(c, r).isEmpty()) out << QStringLiteral("%1,%2=%3").arg(c).arg(r).arg(rt::state().ur(c, r));
        return out;
    }

    QTemporaryDir dir;
    FakeClock clock;
    QPointer<fw::Getpass> window;
};

TEST_F(LoginTest, Attempts) {
    addUser("wang", rt::hashPassword("Pw-01"));
    addRight("wang", "05-01", "1111111111");
    addRight("wang", "06-10", "0111111111");
    // Begins with another user's whole id. The rows below use this to show that ids are compared
    // in full, in both directions.
    addUser("wangwei12345", rt::hashPassword("other"));
    addRight("wangwei12345", "01-01", "0000000000");
    addUser("lee", rt::hashPassword("secret"));  // no rights rows
    addUser("blank", rt::hashPassword(""));
    addRight("blank", "08-03", "1000000000");
    addRight("blank", "99-01", "1111111111");  // names no function: skipped
    addRight("blank", "08-03", "1100000000");  // a later row for the pair wins

    struct Case {
        const char* what;
        QString id, password;
        QString message;     // empty: logged in
        QString user;        // _xnowuser afterwards
        QStringList rights;  // set elements of _xur afterwards
    } cases[] = {
        {"unknown id", "nobody", "Pw-01", "無此使用識別碼,請重新輸入", "", {}},
        {"wrong password", "wang", "pw-01", "密碼不符;請重新輸入", "", {}},
        {"a prefix of another id is not that user", "wangwei", "other", "無此使用識別碼,請重新輸入", "", {}},
        {"no rights rows", "lee", "secret", "使用等級未建立,請洽系統管理員", "", {}},
        {"id with blanks", "  wang  ", "Pw-01", "", "wang", {"5,1=1111111111", "6,10=0111111111"}},
        {"the longer id is its own user", "wangwei12345", "other", "", "wangwei12345", {"1,1=0000000000"}},
        {"empty password, bad row skipped, later row wins", "blank", "", "", "blank", {"8,3=1100000000"}},
    };
    for (const Case& c : cases) {
        resetSession();
        open();
        MsgboxAnswerer answers;
        // Belongs to the window just opened, so the count starts at zero for each row.
        QSignalSpy finished(window.data(), &fw::Getpass::finished);
        attempt(c.id, c.password);
        if (c.message.isEmpty()) {
            EXPECT_EQ(answers.count(), 0) << c.what;
            // Stops the test when the signal is missing, because the next line reads its first
            // entry.
            ASSERT_EQ(finished.count(), 1) << c.what;
            EXPECT_TRUE(finished.at(0).at(0).toBool()) << c.what;
            EXPECT_TRUE(window->pfuture1.toBool()) << c.what;
            // Compared with the typed text without its outer blanks; the id is treated the same
            // way, so "  wang  " becomes the user "wang".
            EXPECT_EQ(rt::state()._xnowpwd, c.password.trimmed()) << c.what;
        } else {
            ASSERT_EQ(answers.count(), 1) << c.what;
            EXPECT_EQ(answers.last().kind, u'W') << c.what;
            EXPECT_EQ(answers.last().text, c.message) << c.what;
            // A failed attempt leaves the window open and sends no signal; finished is kept for a
            // successful login or a cancel.
            EXPECT_EQ(finished.count(), 0) << c.what;
            EXPECT_TRUE(window->isVisible()) << c.what;
            // Focus back on the user id, never the password; nothing set.
            EXPECT_EQ(QApplication::focusWidget(), idField()) << c.what;
            EXPECT_TRUE(rt::state()._xnowpwd.isEmpty()) << c.what;
        }
        EXPECT_EQ(rt::state()._xnowuser, c.user) << c.what;
        // For failed attempts the expected list is empty, so this also shows that a refused user's
        // rights are not left behind.
        EXPECT_EQ(rightsSet(), c.rights) << c.what;
    }
}

TEST_F(LoginTest, PlainStoredPasswordIsAcceptedOnceAndHashed) {
    addUser("old", "plain");
    addRight("old", "01-01", "1111111111");
    open();
    MsgboxAnswerer answers;
    attempt("old", "plain");
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(rt::state()._xnowuser, "old");
    // Read back from the table after the login: the plain text must have been replaced by a hash
    // there.
    const QString stored = rt::database().scalar("SELECT logid FROM tr.usermark WHERE logno = 'old'").toString();
    EXPECT_TRUE(rt::isPasswordHash(stored)) << stored.toStdString();
}

TEST_F(LoginTest, PasswordFieldMasksAndCutsAt15) {
    // Exactly 15 characters, the most the field takes. The 19 typed below are cut to these same
    // 15, so the login succeeds.
    addUser("u", rt::hashPassword("123456789012345"));
    addRight("u", "01-01", "1111111111");
    open();
    EXPECT_EQ(passwordField()->echoMode(), QLineEdit::Password);
    type(passwordField(), "pw");
    EXPECT_EQ(passwordField()->displayText(), "**");  // "*" for every typed character
    MsgboxAnswerer answers;
    attempt("u", "1234567890123456789");  // only the first 15 characters reach the field
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(rt::state()._xnowuser, "u");
}

// The wait doubles from 1 second to 16. The sixth failure would give 32 and is held at 30, and the
// large count of 1000 must give 30 as well.
TEST_F(LoginTest, WaitsLongerAfterEachFailure) {
    struct Delay {
        int failures, seconds;
    } delays[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {7, 30}, {1000, 30}};
    for (const Delay& d : delays) EXPECT_EQ(fw::loginDelaySeconds(d.failures), d.seconds) << d.failures;

    addUser("wang", rt::hashPassword("right"));
    addRight("wang", "05-01", "1111111111");
    open();
    MsgboxAnswerer answers;
    attempt("wang", "wrong");
    EXPECT_EQ(clock.waits, QList<int>({1000}));
    EXPECT_TRUE(window->waiting());
    EXPECT_FALSE(window->command1()->isEnabled());
    EXPECT_FALSE(window->findChild<QWidget*>("Image1")->isEnabled());

    // While the wait lasts an attempt checks nothing, even the right password.
    type(passwordField(), "right");
    // Called directly because the button is disabled. It answers false and adds no message, so the
    // count stays at the one from the first failure.
    EXPECT_FALSE(window->enter());
    EXPECT_EQ(answers.count(), 1);
    EXPECT_TRUE(rt::state()._xnowuser.isEmpty());

    clock.advance(1000);
    EXPECT_TRUE(window->command1()->isEnabled());
    attempt("wang", "wrong again");
    clock.advance(2000);
    // An id that does not exist counts as a failure just like a wrong password, so this third one
    // asks for 4 seconds.
    attempt("nobody", "x");
    EXPECT_EQ(clock.waits, QList<int>({1000, 2000, 4000}));
    EXPECT_EQ(window->failures(), 3);
    // One millisecond short of the wait, the window is still locked; the next single step opens
    // it.
    clock.advance(3999);
    EXPECT_FALSE(window->command1()->isEnabled());
    EXPECT_FALSE(window->enter());
    clock.advance(1);
    // Three failures gave three messages; the two calls of enter() during a wait added none.
    EXPECT_EQ(answers.count(), 3);

    attempt("wang", "right");
    EXPECT_EQ(rt::state()._xnowuser, "wang");
    EXPECT_TRUE(window->pfuture1.toBool());
}

TEST_F(LoginTest, CancelAndTheModalRun) {
    addUser("wang", rt::hashPassword("pw"));
    addRight("wang", "05-01", "1111111111");
    open();
    QSignalSpy finished(window.data(), &fw::Getpass::finished);
    test::clickButton(window->findChild<QAbstractButton*>("Image2"));  // the picture does what Cancel does
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished.at(0).at(0).toBool());
    EXPECT_FALSE(window->pfuture1.toBool());
    EXPECT_TRUE(rt::state()._xnowuser.isEmpty());

    // The modal run: Esc does not leave it; Cancel answers false, a good login true.
    const auto drive = [](std::function<void(fw::Getpass*)> act) {
        QTimer::singleShot(0, [act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(d);
            auto* form = d->findChild<fw::Getpass*>();
            ASSERT_TRUE(form);
            QTest::keyClick(d, Qt::Key_Escape);
            EXPECT_TRUE(d->isVisible());
            act(form);
            // If the action did not close the dialog, it is closed here, so that login() returns
            // and the test fails instead of hanging.
            if (d->isVisible()) d->done(QDialog::Rejected);
        });
    };
    drive([](fw::Getpass* f) { test::clickButton(f->command2()); });
    EXPECT_FALSE(fw::login());
    drive([](fw::Getpass* f) {
        f->getkey3()->text1()->setText("wang");
        f->getkey4()->text1()->setText("pw");
        test::clickButton(f->findChild<QAbstractButton*>("Image1"));
    });
    EXPECT_TRUE(fw::login());
    EXPECT_EQ(rt::state()._xnowuser, "wang");
    // The rights row "05-01" has been loaded by the modal run as well, not just the user's name.
    EXPECT_EQ(rt::state().ur(5, 1), "1111111111");
}

TEST_F(LoginTest, WindowAndCaption) {
    // Fixes the date in the caption, 20240305. The time is not fixed, so the pattern accepts any
    // digits there, after exactly ten blanks and the date.
    rt::state()._xtoday = QDate(2024, 3, 5);
    open();
    const QRegularExpression caption(R"(^系統登入處理 {10}\[20240305-\d\d:\d\d:\d\d\]#.+#.*$)");
    EXPECT_TRUE(caption.match(window->windowTitle()).hasMatch()) << window->windowTitle().toStdString();
    EXPECT_EQ(window->objectName(), "password");
    EXPECT_EQ(window->pcondflag(), fw::ModeEdit);
    EXPECT_EQ(window->getkey3()->label1()->text(), "使用識別碼");
    EXPECT_EQ(window->getkey4()->label1()->text(), "使用者密碼");
    EXPECT_EQ(window->command1()->text(), "進入系統");
    EXPECT_EQ(window->command2()->text(), "放棄登入");
    // The base's creation steps do not run: no screen script is looked for.
    QDir(dir.path()).mkpath("prg");
    QFile script(dir.filePath("prg/Scr_password.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Would show a message box if it were run, so the count of zero after the second open() proves
    // that it was not.
    script.write("msgbox('Sran');");
    // Closing writes the text out, so the script is complete on disk before the window is opened
    // again.
    script.close();
    MsgboxAnswerer answers;
    open();
    EXPECT_EQ(answers.count(), 0);
}

}  // namespace
}  // namespace zq::test
