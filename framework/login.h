#pragma once
// The login window `getpass` (form set `password`): user id and password,
// checked against the users table of TR; on success the user's rights rows
// fill the rights array _xur. Failed attempts in a row make the next one
// wait longer: 1, 2, 4 … seconds, up to kLoginDelayCap.
#include <QString>

#include <functional>

#include "framework/stdforms.h"

class QAbstractButton;
class QObject;

namespace zq::fw {

class Getkey;

inline constexpr int kLoginDelayCap = 30;  // seconds

// Seconds the login waits after `failures` failed attempts in a row.
int loginDelaySeconds(int failures);

// The clock the waits run on: the monotonic time in milliseconds, and a way
// to run work later (in `context`'s thread, dropped when it is deleted).
struct LoginClock {
    std::function<qint64()> now;
    std::function<void(int ms, QObject* context, std::function<void()> work)> later;
};
LoginClock systemClock();

class Getpass : public StdForms {
    Q_OBJECT
public:
    explicit Getpass(LoginClock clock = systemClock(), QWidget* parent = nullptr);

    Getkey* getkey3() const { return m_id; }        // user id
    Getkey* getkey4() const { return m_password; }  // password
    QAbstractButton* command1() const { return m_enter; }
    QAbstractButton* command2() const { return m_cancel; }

    // Enter: checks the typed id and password. True when the user is logged
    // in (_xnowuser, _xnowpwd and _xur set, pfuture1 true, finished(true)).
    // While a wait after failures lasts it checks nothing and answers false.
    bool enter();
    // Cancel: pfuture1 false, finished(false).
    void cancel();

    int failures() const { return m_failures; }
    bool waiting() const;

signals:
    void finished(bool loggedIn);

private:
    void failed(const QString& message);
    void setEnterEnabled(bool enabled);

    LoginClock m_clock;
    Getkey *m_id, *m_password;
    QAbstractButton *m_enter, *m_cancel, *m_enterPicture, *m_cancelPicture;
    int m_failures = 0;
    qint64 m_waitUntil = 0;
};

// The caption: "系統登入處理", ten blanks, "[yyyymmdd-hh:mm:ss]#" and the
// workstation identity.
QString loginCaption();

// Runs the login modally over the main window: true when a user logged in,
// false when the login was given up.
bool login();

}  // namespace zq::fw
