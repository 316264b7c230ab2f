#include "framework/calltimer.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVBoxLayout>

#include "platform/db/database.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

const QStringList& callTables() {
    static const QStringList t{QStringLiteral("fstatus"), QStringLiteral("tfstatus")};
    return t;
}

bool openOnCall() { return rt::settings().getnmark(QChar(u'5'), 48) == QLatin1String("1"); }

// One connection to a call-table file for one piece of work.
class CallFile {
public:
    CallFile(const QString& path, bool readOnly) {
        static int serial = 0;
        m_name = QStringLiteral("zq_calltable_%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=500");
        if (readOnly) options += QStringLiteral(";QSQLITE_OPEN_READONLY");
        db.setConnectOptions(options);
        m_ok = db.open();
        if (!m_ok) m_error = db.lastError().text();
    }
    ~CallFile() {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    CallFile(const CallFile&) = delete;
    CallFile& operator=(const CallFile&) = delete;

    bool ok() const { return m_ok; }
    const QString& error() const { return m_error; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name, m_error;
    bool m_ok = false;
};

}  // namespace

QString callTableFolder() {
    QString folder = rt::settings().getnmark(QChar(u'5'), 2, 40).trimmed();
    folder.replace(u'\\', u'/');
    const QDir program(rt::programFolder());
    if (folder.isEmpty()) return QDir::cleanPath(program.absolutePath());
    return QDir::cleanPath(program.absoluteFilePath(folder));
}

QString callTablePath(const QString& table) {
    return QDir(callTableFolder()).filePath(table.trimmed().toLower() + QStringLiteral(".db"));
}

bool createCallTable(const QString& path, const QString& table, QString* error) {
    const QString name = table.trimmed().toLower();
    if (!callTables().contains(name)) {
        if (error) *error = QStringLiteral("no call table \"%1\"").arg(table);
        return false;
    }
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir()) {
        if (error) *error = QStringLiteral("folder of %1 does not exist").arg(path);
        return false;
    }
    CallFile file(path, false);
    if (!file.ok()) {
        if (error) *error = file.error();
        return false;
    }
    QStringList columns;
    for (const char* c : {"callid", "telidno", "wstatus", "datadate", "ttime", "DateM"})
        columns << QStringLiteral("%1 TEXT NOT NULL DEFAULT ''").arg(QString::fromLatin1(c));
    QSqlQuery q(file.db());
    if (!q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2)").arg(name, columns.join(QStringLiteral(", "))))) {
        if (error) *error = q.lastError().text();
        return false;
    }
    return true;
}

bool validCallNumber(const QString& number) {
    static const QRegularExpression re(QStringLiteral("^[0-9+*#]{1,20}$"));
    return re.match(number).hasMatch();
}

bool validExtension(const QString& extension) {
    static const QRegularExpression re(QStringLiteral("^[0-9+*#]{0,20}$"));
    return re.match(extension).hasMatch();
}

CallCustomer findCallCustomer(const QString& number) {
    CallCustomer out;
    if (!validCallNumber(number) || !rt::databaseOpen()) return out;
    db::Database& db = rt::database();
    const QString ctm = db.dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm"));
    QStringList tests;
    for (const char* f : {"tel1", "tel2", "tellist", "mobtel"})
        tests << QStringLiteral("replace(%1, '-', '') LIKE ?").arg(db::Dialect::quote(QString::fromLatin1(f)));
    const QString pattern = u'%' + number + u'%';  // the number holds no LIKE wildcards
    try {
        const auto rows = db.rows(QStringLiteral("SELECT ctmno, ctmname FROM %1 WHERE %2 ORDER BY %3 LIMIT 1")
                                      .arg(ctm, tests.join(QStringLiteral(" OR ")),
                                           db.dialect().textOrder(QStringLiteral("ctmno"))),
                                  {pattern, pattern, pattern, pattern});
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
    m_area->setAttribute(Qt::WA_NoSystemBackground);
    m_area->installEventFilter(this);
    installEventFilter(this);
    setVisible(false);
}

bool CallNotice::eventFilter(QObject* watched, QEvent* e) {
    if (watched == this && e->type() == QEvent::Resize) {
        m_area->setGeometry(rect());
        m_area->raise();
    } else if (watched == m_area && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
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
    if (rt::settings().getnmark(QChar(u'5'), 1) == QLatin1String("0")) {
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

QString CallTimer::incomingNumber(bool* tableThere) {
    *tableThere = false;
    const QString path = callTablePath();
    if (!QFileInfo(path).isFile()) return {};
    CallFile file(path, true);
    if (!file.ok()) return {};
    // The extension agrees over the length of the shorter text, so an empty
    // extension takes the calls of every extension.
    QSqlQuery q(file.db());
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT callid, telidno FROM fstatus WHERE wstatus = '1' "
                                  "AND substr(trim(telidno), 1, min(length(trim(telidno)), length(?))) = "
                                  "substr(?, 1, min(length(trim(telidno)), length(?))) ORDER BY DateM")))
        return {};
    const QString extension = rt::state()._xtelidno.trimmed();
    for (int i = 0; i < 3; ++i) q.addBindValue(extension);
    if (!q.exec()) return {};
    *tableThere = true;
    while (q.next()) {
        const QString number = q.value(0).toString().trimmed(), line = q.value(1).toString().trimmed();
        if (validCallNumber(number) && validExtension(line)) return number;
        const QString row = number.left(40) + u'/' + line.left(40);
        if (m_ignored.contains(row)) continue;  // reported once, not every second
        if (m_ignored.size() > 100) m_ignored.clear();
        m_ignored.insert(row);
        qWarning("caller id: call row with number \"%s\" and extension \"%s\" ignored",
                 qUtf8Printable(number.left(40)), qUtf8Printable(line.left(40)));
    }
    return {};
}

void CallTimer::tick() {
    if (m_off || m_inTick || rt::state()._xtelstatus != 0) return;
    m_inTick = true;
    bool there = false;
    const QString number = incomingNumber(&there);
    if (there) {
        if (number.isEmpty()) {
            clearCall();
        } else {
            if (rt::MainWindow* main = rt::MainWindow::instance())
                main->setWindowState((main->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            showCall(number);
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
        if (openOnCall() && !rt::isgetright(5, 1)) openForCall(QStringLiteral("ctm"), 5, 1, {c.ctmno});
    } else if (openOnCall()) {
        if (m_notice) m_notice->nameLine()->setText(QStringLiteral("未知來電"));
        openForCall(QStringLiteral("tunknow"), 0, 0, {number});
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
    const QString number = m_notice->numberLine()->text().trimmed();
    if (number.isEmpty()) return;
    const CallCustomer c = findCallCustomer(number);
    if (c.found()) {
        if (rt::isgetright(5, 1)) {
            msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
            return;
        }
        openForCall(QStringLiteral("ctm"), 5, 1, {c.ctmno});
    } else {
        openForCall(QStringLiteral("tunknow"), 0, 0, {number});
    }
}

bool CallTimer::openForCall(const QString& name, int column, int row, const QVariantList& extra) {
    if (!rt::isWindowRegistered(name)) return false;
    QWidget* w = rt::openWindow(name, column, row, extra);
    if (!w) return false;
    rt::state()._xtelstatus = 1;
    m_callWindow = w;
    m_lastCall = w;
    connect(w, &QObject::destroyed, this, [this, w] {
        // Another call window may have been opened since (a click on the notice).
        if (m_lastCall != w) return;
        m_lastCall = nullptr;
        rt::state()._xtelstatus = 0;
    });
    return true;
}

}  // namespace zq::fw
