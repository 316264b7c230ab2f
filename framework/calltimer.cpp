/*
 * Polls a call table for a ringing number, matches it to a customer and opens a window for the
 * call. A running timer drives tick(), which reads the number and hands it to showCall(), or
 * clears the notice when the table is there but holds no call. A click on the notice takes the
 * same search and opening path on demand. Both paths end in openForCall(), which sets the shared
 * _xtelstatus to 1; ticks do nothing until the destroyed window sets it back to 0.
 */
#include "framework/calltimer.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include "platform/db/database.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

bool openOnCall() { return setting::wizards::answerCalls.flag(); }

}  // namespace

// Blank means the program folder, while a relative path gives an empty string rather than being
// resolved: "/srv/calls/" comes back as "/srv/calls", "calls" as empty.
QString callTableFolder() {
    QString folder = setting::wizards::dialFolder().trimmed();
    folder.replace(u'\\', u'/');
    if (folder.isEmpty()) return QDir::cleanPath(QDir(rt::programFolder()).absolutePath());
    if (!QDir::isAbsolutePath(folder)) return {};
    return QDir::cleanPath(folder);
}

dial::CallTables callTables() { return dial::CallTables(callTableFolder()); }

// An empty number, a closed database, a failed search and no match all give the same empty result,
// so callers treat each as an unknown caller.
CallCustomer findCallCustomer(const QString& number) {
    CallCustomer out;
    if (number.isEmpty() || !rt::databaseOpen()) return out;
    db::Database& db = rt::database();
    const QString ctm = db.dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm"));
    // replace() leaves a number as it was unless the caller's number occurs
    // in it: plain, case-sensitive containment on both engines.
    QStringList tests;
    QVariantList values;
    // Only the stored side loses its hyphens, so `number` must come without them. For 5551234 a
    // stored 02-555-1234 becomes 025551234, then 02 once the number is taken out; the two differ,
    // so the row matches.
    for (const char* f : {"tel1", "tel2", "tellist", "mobtel"}) {
        const QString stored = QStringLiteral("replace(%1, '-', '')").arg(db::Dialect::quote(QString::fromLatin1(f)));
        tests << QStringLiteral("replace(%1, ?, '') <> %1").arg(stored);
        // One value per field, in the order of the placeholders.
        values << number;
    }
    try {
        const auto rows = db.rows(QStringLiteral("SELECT ctmno, ctmname FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                      .arg(ctm, tests.join(QStringLiteral(" OR ")),
                                           db.dialect().textOrder(QStringLiteral("ctmno"))),
                                  values);
        if (!rows.isEmpty()) {
            out.ctmno = rows.first().value(0).toString();
            out.ctmname = rows.first().value(1).toString();
        }
    } catch (const db::DbError& e) {
        qWarning("caller id: customer search failed: %s", qUtf8Printable(e.message()));
    }
    return out;
}

// ---- CallNotice ----

CallNotice::CallNotice(QWidget* parent) : QGroupBox(QStringLiteral("來電:"), parent) {
    setObjectName(QStringLiteral("callnotice"));
    auto* layout = new QVBoxLayout(this);
    m_number = new QLabel(this);
    m_number->setObjectName(QStringLiteral("telno"));
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("telname"));
    // The number comes from the dial host: shown as text, never as markup.
    m_number->setTextFormat(Qt::PlainText);
    m_name->setTextFormat(Qt::PlainText);
    QFont big = m_number->font();
    big.setPointSize(big.pointSize() + 4);
    big.setBold(true);
    m_number->setFont(big);
    layout->addWidget(m_number);
    layout->addWidget(m_name);
    // The click area lies over the whole notice.
    m_area = new QWidget(this);
    m_area->setObjectName(QStringLiteral("Shape41"));
    m_area->setCursor(Qt::PointingHandCursor);
    // Without a background of its own the area lets the labels beneath it show through.
    m_area->setAttribute(Qt::WA_NoSystemBackground);
    // One filter serves two objects: the area for its clicks, the notice itself for its resizes.
    m_area->installEventFilter(this);
    installEventFilter(this);
    setVisible(false);
}

bool CallNotice::eventFilter(QObject* watched, QEvent* e) {
    if (watched == this && e->type() == QEvent::Resize) {
        // The area is in no layout, so it must follow each resize here, and stay above the labels
        // to receive their clicks.
        m_area->setGeometry(rect());
        m_area->raise();
    } else if (watched == m_area && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        // As with a button, a press that is dragged off the area and released outside does not
        // count.
        if (m->button() == Qt::LeftButton && m_area->rect().contains(m->position().toPoint())) emit clicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, e);
}

// ---- CallTimer ----

CallTimer::CallTimer(CallNotice* notice, QObject* parent) : QObject(parent), m_notice(notice) {
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CallTimer::tick);
    if (m_notice) connect(m_notice, &CallNotice::clicked, this, &CallTimer::noticeClicked);
    // The notice is connected before this return, so clicks still work with the timer off.
    if (setting::wizards::callerId() == QLatin1String("0")) {
        m_off = true;
        m_timer->setInterval(0);
        return;
    }
    m_timer->start();
}

CallTimer::State CallTimer::state() const {
    if (m_off) return Off;
    return rt::state()._xtelstatus != 0 ? Paused : Polling;
}

std::optional<QString> CallTimer::incomingNumber(bool* tableThere) {
    QString error;
    // The reader is a member because it carries its place in the table from tick to tick.
    const std::optional<QString> number = m_reader.incoming(callTables(), rt::state()._xtelidno, tableThere, &error);
    if (!error.isEmpty() && error != m_lastError)  // reported once, not every second
        qWarning("caller id: %s", qUtf8Printable(error));
    // Stored even when empty, so an error that goes away and comes back is reported again.
    m_lastError = error;
    return number;
}

void CallTimer::tick() {
    // m_inTick turns away a timeout that arrives while an earlier tick is still at work, for
    // instance inside an opening window.
    if (m_off || m_inTick || rt::state()._xtelstatus != 0) return;
    m_inTick = true;
    bool there = false;
    const std::optional<QString> number = incomingNumber(&there);
    // With no table the notice stays as it is; only a table without a call clears it. An empty
    // number still brings the main window up but shows nothing.
    if (there) {
        if (!number) {
            clearCall();
        } else {
            if (rt::MainWindow* main = rt::MainWindow::instance())
                main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            if (!number->isEmpty()) showCall(*number);
        }
    }
    m_inTick = false;
}

void CallTimer::showCall(const QString& number) {
    if (m_notice) {
        m_notice->numberLine()->setText(number);
        m_notice->show();
        m_notice->raise();
    }
    const CallCustomer c = findCallCustomer(number);
    if (c.found()) {
        if (m_notice) m_notice->nameLine()->setText(c.ctmname);
        // isgetright() returning true means the right is missing; here the window is then skipped
        // silently, whereas a click shows a message.
        if (openOnCall() && !rt::isgetright(5, 1)) openForCall(QStringLiteral("ctm"), 5, 1, c.ctmno);
    } else if (openOnCall()) {
        if (m_notice) m_notice->nameLine()->setText(QStringLiteral("未知來電"));
        openForCall(QStringLiteral("tunknow"), 0, 0, number);
    }
}

void CallTimer::clearCall() {
    rt::state()._xtelstatus = 0;
    if (!m_notice) return;
    m_notice->numberLine()->clear();
    m_notice->nameLine()->clear();
    m_notice->hide();
}

void CallTimer::noticeClicked() {
    if (!m_notice) return;
    // The customer is searched again from the shown number, so nothing is kept from the tick that
    // displayed it.
    const QString number = m_notice->numberLine()->text().trimmed();
    if (number.isEmpty()) return;
    const CallCustomer c = findCallCustomer(number);
    if (c.found()) {
        if (rt::isgetright(5, 1)) {
            msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
            return;
        }
        openForCall(QStringLiteral("ctm"), 5, 1, c.ctmno);
    } else {
        openForCall(QStringLiteral("tunknow"), 0, 0, number);
    }
}

bool CallTimer::openForCall(const QString& name, int column, int row, const QString& key) {
    // Failing here or below leaves _xtelstatus alone, so polling goes on.
    if (!rt::isWindowRegistered(name)) return false;
    QWidget* w = rt::openWindow(name, column, row, rt::OpenAt{key});
    if (!w) return false;
    rt::state()._xtelstatus = 1;
    m_callWindow = w;
    m_lastCall = w;
    // Polling resumes when the window is destroyed, not when it is hidden. The QPointer is already
    // null by then, so the plain address in m_lastCall tells whether this was the latest call
    // window.
    connect(w, &QObject::destroyed, this, [this, w] {
        // Another call window may have been opened since (a click on the notice).
        if (m_lastCall != w) return;
        m_lastCall = nullptr;
        rt::state()._xtelstatus = 0;
    });
    return true;
}

}  // namespace zq::fw
