#pragma once
// A PostgreSQL server of the test's own in a temporary folder, started and
// stopped by the test (never the run's shared server, which other test
// binaries use meanwhile). Found like scripts/test finds it.
#include <QString>
#include <QTemporaryDir>

namespace zq::test {

class PgServer {
public:
    PgServer();
    ~PgServer();
    // False when this machine has no PostgreSQL server binaries.
    bool available() const { return !m_bin.isEmpty(); }
    // Makes the cluster (once) and starts the server; false with the reason.
    bool start(QString* why);
    // Stops it at once, as a server that goes down does.
    bool stop(QString* why);
    // "host=…;user=zq;dbname=postgres" of the running server.
    QString connection() const;
    QString socketFolder() const { return m_dir.path(); }

private:
    bool run(const QString& program, const QStringList& args, QString* why) const;
    QString m_bin;
    QTemporaryDir m_dir;
    bool m_made = false, m_running = false;
};

}  // namespace zq::test
