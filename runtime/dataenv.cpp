#include "runtime/dataenv.h"

#include <QDir>
#include <QFile>
#include <QTextStream>

#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::rt {

namespace {
std::unique_ptr<db::Database> g_db;
std::unique_ptr<db::DataSession> g_session;
}  // namespace

db::OpenOptions connectionOptions(const QString& programFolder) {
    db::OpenOptions o;
    QDir dir(programFolder);
    o.dataFolder = dir.filePath(QStringLiteral("data"));
    QFile f(dir.filePath(QStringLiteral("database.conf")));
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) return o;
    QStringList conn;
    QTextStream in(&f);
    while (!in.atEnd()) {
        QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        int eq = line.indexOf(u'=');
        if (eq <= 0) continue;
        QString key = line.left(eq).trimmed().toLower(), value = line.mid(eq + 1).trimmed();
        if (key == QLatin1String("engine")) {
            if (value.compare(u"postgresql", Qt::CaseInsensitive) == 0) o.engine = db::Engine::PostgreSQL;
        } else if (key == QLatin1String("host") || key == QLatin1String("port") || key == QLatin1String("dbname") ||
                   key == QLatin1String("user")) {
            conn << key + u'=' + value;
        }
    }
    o.connection = conn.join(u';');
    return o;
}

bool openDatabase(const QString& programFolder, QString* error) {
    closeDatabase();
    installBusyHandler();
    try {
        g_db = db::Database::open(connectionOptions(programFolder));
        g_db->setRegistry(&schema::registry());
        g_session = std::make_unique<db::DataSession>(*g_db, schema::registry());
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        g_db.reset();
        return false;
    }
    return true;
}

void closeDatabase() {
    g_session.reset();
    g_db.reset();
}

void warnLostConnection() {
    msgbox(txt(u"W與資料庫伺服器的連線中斷,請確認伺服器已啟動後再試"));
}

void warnDataError(const db::DbError& e) {
    if (e.detail() != e.message()) qWarning("data error: %s", qUtf8Printable(e.detail()));
    if (e.kind() == db::DbError::Lost || e.kind() == db::DbError::Unsure) warnLostConnection();
    else msgbox(u'W' + e.message());
}

bool guardData(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const db::DbError& e) {
        warnDataError(e);
        return false;
    }
}

bool databaseOpen() { return g_db != nullptr; }

db::Database& database() { return *g_db; }

db::DataSession& mainSession() { return *g_session; }

}  // namespace zq::rt
