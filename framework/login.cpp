/*
 * Runs the login in a modal dialog and, once an id and password pass, fills the shared state with
 * the user, the password and the rights. login() executes a dialog that holds one Getpass; its
 * buttons and pictures lead to enter() or cancel(), where a success or a cancel sets pfuture1 and
 * then emits finished(), which closes the dialog. A refused attempt goes through failed(), which
 * counts it and blocks entering for a time that grows with the count. These waits run only on the
 * LoginClock given to the form, so another clock can drive them.
 */
#include "framework/login.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/launcher.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/state.h"

namespace zq::fw {

namespace {

// A picture that acts as a button.
QToolButton* picture(QWidget* parent, const char* name, const QString& file) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    setPicture(b, file);
    b->setIconSize(QSize(48, 48));
    b->setAutoRaise(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

// The modal host of the login: closed only through the login's own buttons.
class LoginDialog : public QDialog {
public:
    explicit LoginDialog(QWidget* parent) : QDialog(parent) {
        setObjectName(QStringLiteral("getpass"));
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        setModal(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        form = new Getpass(systemClock(), this);
        layout->addWidget(form);
        setWindowTitle(form->windowTitle());
        // done() ends the dialog without passing through reject() or closeEvent(), so the
        // overrides below stop Esc and the window's close but not this path.
        connect(form, &Getpass::finished, this, [this](bool ok) { done(ok ? Accepted : Rejected); });
    }
    void reject() override {}  // Esc does not leave the login

    Getpass* form;

protected:
    void closeEvent(QCloseEvent* e) override { e->ignore(); }
};

}  // namespace

int loginDelaySeconds(int failures) {
    if (failures <= 0) return 0;
    // From the seventh failure on the cap is returned without a shift, which would overflow for
    // large counts. Below that, 1 to 5 failures give 1, 2, 4, 8 and 16 seconds, and the sixth
    // gives 32, cut to 30.
    if (failures > 6) return kLoginDelayCap;
    return std::min(1 << (failures - 1), kLoginDelayCap);
}

LoginClock systemClock() {
    LoginClock c;
    c.now = [] {
        // One timer for the whole process, started by the first call: readings are milliseconds
        // since then, and changing the system's date or time does not move them.
        static QElapsedTimer t = [] {
            QElapsedTimer e;
            e.start();
            return e;
        }();
        return t.elapsed();
    };
    c.later = [](int ms, QObject* context, std::function<void()> work) {
        QTimer::singleShot(ms, context, std::move(work));
    };
    return c;
}

QString loginCaption() {
    const rt::State& s = rt::state();
    // The machine's date stands in only while the state holds no valid one; the time is the
    // machine's in both cases.
    const QDate today = s._xtoday.isValid() ? s._xtoday : QDate::currentDate();
    return QStringLiteral("系統登入處理") + QString(10, u' ') + u'[' + today.toString(QStringLiteral("yyyyMMdd")) + u'-' +
           QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("]#") +
           rt::workstationIdentity();
}

Getpass::Getpass(LoginClock clock, QWidget* parent) : StdForms(QStringLiteral("password"), true, parent),
                                                        m_clock(std::move(clock)) {
    // The login runs none of the base's creation steps: no screen script,
    // change-log entry, placement or rights; the form keeps its own colour.
    psetbackcolor = 0;
    setPcondflag(ModeEdit);
    setWindowTitle(loginCaption());

    auto* outer = new QVBoxLayout(form());
    auto* frame = new QFrame(form());
    frame->setObjectName(QStringLiteral("Shape1"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setStyleSheet(QStringLiteral("QFrame#Shape1 { border: 2px solid palette(mid); border-radius: 16px; }"));
    outer->addWidget(frame);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(24, 20, 24, 20);

    m_id = new Getkey(frame);
    m_id->setObjectName(QStringLiteral("Getkey3"));
    m_id->setCaption(QStringLiteral("使用識別碼"));
    m_id->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("logno C(20)")));
    m_id->text1()->setMaxLength(rt::kUserIdWidth);
    m_password = new Getkey(frame);
    m_password->setObjectName(QStringLiteral("Getkey4"));
    m_password->setCaption(QStringLiteral("使用者密碼"));
    rt::maskPassword(m_password->text1());
    m_password->text1()->setMaxLength(rt::kPasswordWidth);

    auto* enter = new QPushButton(QStringLiteral("進入系統"), frame);
    enter->setObjectName(QStringLiteral("Command1"));
    setPicture(enter, QStringLiteral("zqkey.bmp"));
    enter->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("放棄登入"), frame);
    cancel->setObjectName(QStringLiteral("Command2"));
    setPicture(cancel, QStringLiteral("zqclose.bmp"));
    cancel->setAutoDefault(false);
    m_enter = enter;
    m_cancel = cancel;
    m_enterPicture = picture(frame, "Image1", QStringLiteral("zqenter4.gif"));
    m_cancelPicture = picture(frame, "Image2", QStringLiteral("zqstop2.gif"));

    grid->addWidget(m_id, 0, 0, 1, 2);
    grid->addWidget(m_password, 1, 0, 1, 2);
    grid->addWidget(m_enterPicture, 0, 2, 2, 1);
    grid->addWidget(m_cancelPicture, 0, 3, 2, 1);
    grid->addWidget(enter, 2, 0);
    grid->addWidget(cancel, 2, 1);

    // The `this->` is needed here: in the constructor `enter` and `cancel` name the local buttons,
    // which hide the methods.
    connect(enter, &QAbstractButton::clicked, this, [this] { this->enter(); });
    connect(m_enterPicture, &QAbstractButton::clicked, this, [this] { this->enter(); });
    connect(cancel, &QAbstractButton::clicked, this, [this] { this->cancel(); });
    connect(m_cancelPicture, &QAbstractButton::clicked, this, [this] { this->cancel(); });
    setTabOrder(m_id->text1(), m_password->text1());
    setTabOrder(m_password->text1(), enter);
    setTabOrder(enter, cancel);
    m_id->text1()->setFocus();
}

// Zero means that no wait has been set. The end itself no longer counts as waiting: with a wait
// until 5000, a call at 4999 is refused and one at 5000 goes through.
bool Getpass::waiting() const { return m_waitUntil > 0 && m_clock.now() < m_waitUntil; }

void Getpass::setEnterEnabled(bool enabled) {
    m_enter->setEnabled(enabled);
    m_enterPicture->setEnabled(enabled);
}

bool Getpass::enter() {
    // The buttons are disabled during a wait, but enter() is public and can be called directly, so
    // the time is tested here too. Such a call is not counted as a failure.
    if (waiting()) return false;
    const QString id = rt::normalizeUserId(m_id->text1()->text());
    const QString password = rt::normalizePassword(m_password->text1()->text());
    if (!rt::databaseOpen()) {
        failed(QStringLiteral("W無此使用識別碼,請重新輸入"));
        return false;
    }
    const rt::LoginCheck check = rt::checkLogin(rt::database(), id, password);
    switch (check.result) {
    case rt::LoginCheck::NoUser: failed(QStringLiteral("W無此使用識別碼,請重新輸入")); return false;
    case rt::LoginCheck::WrongPassword: failed(QStringLiteral("W密碼不符;請重新輸入")); return false;
    case rt::LoginCheck::NoRights: failed(QStringLiteral("W使用等級未建立,請洽系統管理員")); return false;
    case rt::LoginCheck::Ok: break;
    }
    rt::State& s = rt::state();
    s._xnowuser = check.logno;
    s._xnowpwd = password;
    // Emptied first because the loop below writes only functions that have a row; rights of a user
    // logged in earlier would otherwise stay in the other cells.
    s._xur.fill(QString());
    for (const rt::UserRight& r : check.rights) s.ur(r.column, r.row) = r.rights;  // a later row overwrites
    // A function without a rights row has every right: say which, for the administrator.
    QStringList missing;
    for (const rt::MenuFunction& f : rightsFunctions())
        if (s.ur(f.column, f.row).isEmpty()) missing << rt::funno(f.column, f.row);
    if (!missing.isEmpty())
        qWarning("login: user %s has no rights rows for %s; those functions keep every right",
                 qUtf8Printable(check.logno), qUtf8Printable(missing.join(QStringLiteral(", "))));
    m_password->text1()->clear();
    m_failures = 0;
    pfuture1 = true;
    // Emitted last: the receiver closes the dialog, so the state and pfuture1 must be complete by
    // now.
    emit finished(true);
    return true;
}

void Getpass::failed(const QString& message) {
    msgbox(message);
    m_id->text1()->setFocus(Qt::OtherFocusReason);
    // The wait is counted from the moment msgbox() returns. On the third failure in a row, with
    // the clock at 10000, the delay is 4 seconds and m_waitUntil becomes 14000.
    ++m_failures;
    const int ms = loginDelaySeconds(m_failures) * 1000;
    m_waitUntil = m_clock.now() + ms;
    setEnterEnabled(false);
    const qint64 until = m_waitUntil;
    m_clock.later(ms, this, [this, until] {
        // Only the timer of the current wait may enable the buttons; one left from an earlier wait
        // finds another end time and does nothing.
        if (m_waitUntil == until) setEnterEnabled(true);
    });
}

void Getpass::cancel() {
    m_password->text1()->clear();
    pfuture1 = false;
    emit finished(false);
}

bool login() {
    LoginDialog dlg(rt::MainWindow::instance());
    const bool ok = dlg.exec() == QDialog::Accepted;
    return ok && dlg.form->pfuture1.toBool();
}

}  // namespace zq::fw
