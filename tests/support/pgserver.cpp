/*
 * Runs a private PostgreSQL server for a test. The constructor picks the highest installed
 * version, start makes the cluster inside the temporary folder and brings the server up, and stop
 * or the destructor takes it down. Every command goes through run, which switches user when the
 * test is root. Cluster, log and socket all live in that folder.
 */
#include "pgserver.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>

namespace zq::test {

PgServer::PgServer() : m_dir(QStringLiteral("/tmp/zqpgtXXXXXX")) {
    QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator order;
    // Compares digits as numbers, so 9 sorts before 16; as plain text 9 would come last and win
    // the search from the end.
    order.setNumericMode(true);
    std::sort(versions.begin(), versions.end(), order);
    for (auto it = versions.rbegin(); it != versions.rend(); ++it) {
        const QString bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(*it);
        if (QFileInfo(bin + QStringLiteral("/initdb")).isExecutable()) {
            m_bin = bin;
            break;
        }
    }
    if (!m_dir.isValid()) m_bin.clear();
}

PgServer::~PgServer() {
    // The server must be down before m_dir, destroyed after this body, removes its files.
    if (m_running) {
        QString why;
        stop(&why);
    }
}

// As root the server runs as the postgres user, like scripts/test runs it.
bool PgServer::run(const QString& program, const QStringList& args, QString* why) const {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (::getuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"),
                                                       m_bin + u'/' + program} + args);
    else
        p.start(m_bin + u'/' + program, args);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (why) *why = program + QStringLiteral(": ") + QString::fromLocal8Bit(p.readAll());
        return false;
    }
    return true;
}

bool PgServer::start(QString* why) {
    if (!available()) {
        if (why) *why = QStringLiteral("no PostgreSQL server binaries");
        return false;
    }
    const QString data = m_dir.filePath(QStringLiteral("data"));
    if (!m_made) {
        ::chmod(QFile::encodeName(m_dir.path()).constData(), 0755);
        // initdb refuses to run as root, and the postgres user can make the data folder only where
        // it may write.
        if (::getuid() == 0) {
            if (const passwd* pw = ::getpwnam("postgres"))
                if (::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
                    if (why) *why = QStringLiteral("chown failed");
                    return false;
                }
        }
        if (!run(QStringLiteral("initdb"),
                 {QStringLiteral("-D"), data, QStringLiteral("-A"), QStringLiteral("trust"), QStringLiteral("-U"),
                  QStringLiteral("zq"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C.UTF-8")},
                 why))
            return false;
        // Set only after initdb succeeds: a failed one is tried again, while a restart after stop
        // keeps the databases.
        m_made = true;
    }
    // -w waits until the server takes connections. With no listen address it is reached through
    // the socket in the folder alone, so no TCP port can clash.
    if (!run(QStringLiteral("pg_ctl"),
             {QStringLiteral("-D"), data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
              QStringLiteral("-w"), QStringLiteral("-o"),
              QStringLiteral("-k %1 -c listen_addresses='' -c fsync=off").arg(m_dir.path()), QStringLiteral("start")},
             why))
        return false;
    m_running = true;
    return true;
}

bool PgServer::stop(QString* why) {
    if (!m_running) return true;
    m_running = false;
    // Fast mode cuts off connected clients and rolls back their transactions instead of waiting
    // for them to leave.
    return run(QStringLiteral("pg_ctl"),
               {QStringLiteral("-D"), m_dir.filePath(QStringLiteral("data")), QStringLiteral("-m"),
                QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")},
               why);
}

QString PgServer::connection() const {
    return QStringLiteral("host=%1;user=zq;dbname=postgres").arg(m_dir.path());
}

}  // namespace zq::test
