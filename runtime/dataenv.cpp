/*
 * Holds the program's one database and its main session, and turns database.conf into the options
 * for opening them. openDatabase() drops whatever was open, reads the options through
 * connectionOptions(), and stops with a message if the file is refused; otherwise it opens the
 * database, gives it the schema registry and creates the session on top. The accessors hand out
 * references to these two globals, so they may be used only between a successful openDatabase()
 * and closeDatabase(). Database exceptions raised by user actions are caught by guardData() and
 * shown as messages.
 */
#include "runtime/dataenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "platform/files/regular.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::rt {

namespace {
std::unique_ptr<db::Database> g_db;
// Declared after g_db because it is built on that database: globals are destroyed in reverse
// order, so the session goes first at program end, as in closeDatabase().
std::unique_ptr<db::DataSession> g_session;
}  // namespace

db::OpenOptions connectionOptions(const QString& programFolder, QString* error) {
    db::OpenOptions o;
    QDir dir(programFolder);
    o.dataFolder = dir.filePath(QStringLiteral("data"));
    if (error) error->clear();
    const QString path = dir.filePath(QStringLiteral("database.conf"));
    // Having no database.conf is a normal case and means the default options with the data folder
    // of the program folder.
    if (!QFileInfo::exists(path)) return o;
    QString why;
    const auto refuse = [&](const QString& text) {
        // Keeps the first message. The line loop also stops as soon as one is set, so the user
        // sees the earliest fault.
        if (why.isEmpty()) why = text;
    };
    const files::ReadResult file = files::readRegular(path, 64 * 1024);
    // A file that cannot be read, or not within the 64 KiB limit, sets the message here, and the
    // loop below then does not run.
    if (!file.ok) refuse(file.error);
    const QStringList lines = QString::fromUtf8(file.bytes).split(u'\n');
    QStringList conn, seen;
    bool postgres = false;
    for (int n = 0; n < lines.size() && why.isEmpty(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const auto bad = [&](const QString& text) { refuse(txt(u"database.conf 第 %1 行: %2").arg(n + 1).arg(text)); };
        const qsizetype eq = line.indexOf(u'=');
        // Splits at the first equals sign: "Port = 5432" gives the key port and the value 5432. A
        // line without the sign, or starting with it, keeps its whole text as key and is refused
        // below.
        const QString key = eq > 0 ? line.left(eq).trimmed().toLower() : line;
        const QString value = eq > 0 ? line.mid(eq + 1).trimmed() : QString();
        static const QStringList known{QStringLiteral("engine"), QStringLiteral("host"), QStringLiteral("port"),
                                       QStringLiteral("dbname"), QStringLiteral("user"), QStringLiteral("data")};
        if (eq <= 0 || !known.contains(key)) {
            bad(txt(u"不明的設定 %1").arg(line));
        } else if (seen.contains(key)) {
            bad(txt(u"%1 重複設定").arg(key));
        } else if (key == QLatin1String("data")) {
            // The data folder of SQLite that several workstations share; a
            // path, never part of a connection.
            if (value.isEmpty()) bad(txt(u"data 沒有資料夾"));
            else o.dataFolder = QDir::cleanPath(dir.absoluteFilePath(value));
        } else if (key == QLatin1String("engine")) {
            postgres = value.compare(u"postgresql", Qt::CaseInsensitive) == 0;
            if (!postgres && value.compare(u"sqlite", Qt::CaseInsensitive) != 0)
                bad(txt(u"不明的資料庫引擎 %1").arg(value));
        } else if (std::any_of(value.begin(), value.end(), [](QChar c) {
                       // Each of these could end the value and start another key.
                       return c.isSpace() || c.category() == QChar::Other_Control || c == u';' || c == u'=' ||
                              c == u'\'' || c == u'"' || c == u'\\';
                   })) {
            bad(txt(u"%1 的值含有不允許的字元").arg(key));
        } else if (key == QLatin1String("port") && !(value.toInt() >= 1 && value.toInt() <= 65535 &&
                                                      QString::number(value.toInt()) == value)) {
            // toInt() gives 0 for text that is not a number, which falls outside the range.
            // Converting back and comparing also refuses other spellings such as "05432" or
            // "+5432".
            bad(txt(u"埠號 %1 不在 1 到 65535 之間").arg(value));
        } else {
            conn << key + u'=' + value;
        }
        seen << key;
    }
    // Checked after the loop because the engine line may stand anywhere in the file. An empty
    // value passes the character test and is kept as "host=", so a key that is present but empty
    // is looked for as well.
    if (why.isEmpty() && postgres)
        for (const char* needed : {"host", "dbname"})
            if (!seen.contains(QLatin1String(needed)) || conn.contains(QLatin1String(needed) + u'='))
                refuse(txt(u"database.conf 缺少 %1 的設定").arg(QLatin1String(needed)));
    if (!why.isEmpty()) {
        if (error) *error = why;
        // Neither the local files in its place nor a server's defaults.
        o = db::OpenOptions();
        o.createMissing = false;
        return o;
    }
    if (postgres) o.engine = db::Engine::PostgreSQL;
    // Gives for example "host=db1;port=5432;dbname=zq", in the order of the file. The engine and
    // data keys are not part of it.
    o.connection = conn.join(u';');
    return o;
}

bool openDatabase(const QString& programFolder, QString* error) {
    // Closing first means that a failed attempt leaves nothing open, not the previous database,
    // and databaseOpen() then returns false.
    closeDatabase();
    installBusyHandler();
    try {
        QString refused;
        const db::OpenOptions options = connectionOptions(programFolder, &refused);
        if (!refused.isEmpty()) {
            if (error) *error = refused;
            return false;
        }
        g_db = db::Database::open(options);
        g_db->setRegistry(&schema::registry());
        g_session = std::make_unique<db::DataSession>(*g_db, schema::registry());
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        // The error may come after g_db was set, for instance while the session is being created,
        // so the half-finished state is undone here.
        g_db.reset();
        return false;
    }
    return true;
}

void closeDatabase() {
    // The session refers to the database and must go first. Calling this with nothing open does no
    // harm.
    g_session.reset();
    g_db.reset();
}

void warnLostConnection() {
    msgbox(txt(u"W與資料庫伺服器的連線中斷,請確認伺服器已啟動後再試"));
}

void warnDataError(const db::DbError& e) {
    // The detail goes to the log when it says more than the message shown to the user.
    if (e.detail() != e.message()) qWarning("data error: %s", qUtf8Printable(e.detail()));
    if (e.kind() == db::DbError::Lost || e.kind() == db::DbError::Unsure) warnLostConnection();
    else msgbox(u'W' + e.message());
}

bool guardData(const std::function<void()>& action) {
    try {
        action();
        return true;
    } catch (const db::DbError& e) {
        // Only DbError is handled; an exception of another type passes through to the caller. The
        // result false tells the caller that the action broke off partway.
        warnDataError(e);
        return false;
    }
}

bool databaseOpen() { return g_db != nullptr; }

db::Database& database() { return *g_db; }

db::DataSession& mainSession() { return *g_session; }

}  // namespace zq::rt
