/*
 * Records logged steps either in the SQLite file syszqlog.db in the program folder or in a
 * PostgreSQL table, and moves the file's entries to a CSV archive once they exceed a threshold.
 * One field list drives table creation, inserts, width cuts and the archive's header, so a row's
 * values must come in that order. Each piece of work on the file opens its own LogFile, and
 * changes that must succeed together run in a LogTransaction. The server path uses the program's
 * own connection and shields a transaction already open there with a savepoint.
 */
#include "runtime/changelog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include <optional>

#include <unistd.h>
#include <pwd.h>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::rt {

namespace {

const QString kTable = QStringLiteral("syszqlog");

struct Field {
    const char* name;
    int width;  // Big5 bytes; 0: no limit (the date and the remark)
};

// The fields in table order.
constexpr Field kFields[] = {{"datadate", 0}, {"sysname", 20}, {"tradeno", 20}, {"starttime", 15},
                             {"cmdname", 15}, {"hostid", 20},  {"osuser", 20},  {"dbuser", 20},
                             {"okmark", 15},  {"rem", 0},      {"transnote", 20}};


// The empty default on each column lets rows be copied from an older table that lacks some of the
// fields.
QString createSql(const QString& table) {
    QStringList cols;
    for (const Field& f : kFields)
        cols << QStringLiteral("%1 TEXT NOT NULL DEFAULT ''").arg(QString::fromLatin1(f.name));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(table, cols.join(QStringLiteral(", ")));
}

// One connection to syszqlog.db for one piece of work, closed when done.
class LogFile {
public:
    // How its write transactions begin: holding out other writers, or
    // readers too (the archive empties what it wrote out).
    enum Lock { Immediate, Exclusive };
    // The serial number gives each object its own Qt connection name, so several can exist at
    // once. Opening creates a missing file, which is why callers that must not create one test for
    // it first. After a failed open, ok() is false and error() holds the reason.
    explicit LogFile(int busyMs, Lock lock = Immediate) : lock_(lock) {
        static int serial = 0;
        name_ = QStringLiteral("zq_syszqlog_%1").arg(++serial);
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
        db.setDatabaseName(changeLogPath());
        // Milliseconds to wait for another connection's lock. Qt applies connect options at open,
        // so this has to come before it.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs));
        ok_ = db.open();
        if (!ok_) {
            error_ = db.lastError().text();
            return;
        }
        QSqlQuery q(db);
        // Makes a commit wait until the data has been handed to the disk.
        q.exec(QStringLiteral("PRAGMA synchronous=FULL"));
    }
    ~LogFile() {
        {
            // The inner block ends this handle's life before removeDatabase, which would otherwise
            // warn that the connection is still in use.
            QSqlDatabase db = QSqlDatabase::database(name_, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name_);
    }
    LogFile(const LogFile&) = delete;
    LogFile& operator=(const LogFile&) = delete;

    bool ok() const { return ok_; }
    const QString& error() const { return error_; }
    QSqlDatabase db() const { return QSqlDatabase::database(name_, false); }

    // Runs a statement; false with the error kept.
    bool exec(const QString& sql, const QVariantList& values = {}) {
        QSqlQuery q(db());
        if (!q.prepare(sql)) return fail(q);
        for (const QVariant& v : values) q.addBindValue(v);
        if (!q.exec()) return fail(q);
        return true;
    }
    // Returns false so that callers can write `return fail(q)`. The busy state describes the
    // latest failure; a later success does not reset it.
    bool fail(const QSqlQuery& q) {
        error_ = q.lastError().text();
        const QString code = q.lastError().nativeErrorCode();
        busy_ = code == QLatin1String("5") || code == QLatin1String("6");  // SQLITE_BUSY, SQLITE_LOCKED
        return false;
    }
    // The last failure was another connection holding the file.
    bool busy() const { return busy_; }
    // A transaction for db::BasicTransaction: begin and commit throw DbError
    // (Busy when another connection holds the file) with the error kept.
    void begin() {
        // Both forms take their lock at once, so a file held elsewhere shows up here and not
        // halfway through the work.
        if (!exec(lock_ == Exclusive ? QStringLiteral("BEGIN EXCLUSIVE") : QStringLiteral("BEGIN IMMEDIATE")))
            throw db::DbError(busy_ ? db::DbError::Busy : db::DbError::Failed, error_);
    }
    void commit() {
        if (!exec(QStringLiteral("COMMIT"))) throw db::DbError(busy_ ? db::DbError::Busy : db::DbError::Failed, error_);
    }
    void rollback() noexcept {
        QSqlQuery q(db());
        q.exec(QStringLiteral("ROLLBACK"));
    }
    QStringList columns(const QString& table) {
        QStringList c;
        QSqlQuery q(db());
        if (q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(table)))
            while (q.next()) c << q.value(1).toString().toLower();
        return c;
    }
    bool hasTable() { return !columns(kTable).isEmpty(); }

private:
    Lock lock_;
    QString name_;
    QString error_;
    bool ok_ = false;
    bool busy_ = false;
};

using LogTransaction = db::BasicTransaction<LogFile>;

// Values cut to their field's width, in table order.
QVariantList rowValues(const QStringList& values) {
    // Missing values become empty text and surplus ones are dropped. Widths count Big5 bytes, so a
    // field of 20 holds ten Chinese characters.
    QVariantList r;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        QString v = i < values.size() ? values.at(i) : QString();
        if (kFields[i].width > 0) v = codepage::big5Left(v, kFields[i].width);
        // A null QString would be bound as NULL and break the NOT NULL columns.
        r << (v.isNull() ? QStringLiteral("") : v);  // never NULL
    }
    return r;
}

// The process's user, looked up once: every logged step names it.
QString osUser() {
    static const QString user = [] {
        // The passwd entry lies in storage that later calls may overwrite, so the name is copied
        // at once. USER is the fallback when the user has no entry.
        if (const passwd* pw = getpwuid(getuid())) return QString::fromLocal8Bit(pw->pw_name);
        return qEnvironmentVariable("USER");
    }();
    return user;
}

// A CSV field: text in double quotes with inner quotes doubled.
QString csvText(const QString& v) {
    // 5" pipe becomes "5"" pipe".
    QString q = v;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// Writes the rows in insertion order, leaving out the remark. It should run inside the caller's
// exclusive transaction, so that the rows written are exactly those deleted afterwards. QSaveFile
// puts the file under its final name at commit, so a failure before that leaves no partial
// archive.
bool writeArchive(LogFile& log, const QString& path, QString* error) {
    QStringList names;
    for (const Field& f : kFields)
        if (QLatin1String(f.name) != QLatin1String("rem")) names << QString::fromLatin1(f.name);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = out.errorString();
        return false;
    }
    // The UTF-8 byte order mark tells spreadsheet programs how to read the Chinese text.
    out.write("\xEF\xBB\xBF");
    out.write(names.join(u',').toUtf8() + "\r\n");
    QSqlQuery q(log.db());
    // Lets the rows be read one after another without the query caching them all.
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(QStringLiteral(", ")), kTable))) {
        *error = q.lastError().text();
        out.cancelWriting();
        return false;
    }
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < names.size(); ++i) {
            const QString v = q.value(i).toString();
            // The date stays in first place because just the remark was removed from the list. It
            // is written unquoted in the program's date format.
            if (i == 0)
                cells << formatDate(QDate::fromString(v, Qt::ISODate));
            else
                cells << csvText(v);
        }
        out.write(cells.join(u',').toUtf8() + "\r\n");
    }
    // Also reports errors of the writes above, whose results are not checked one by one.
    if (!out.commit()) {
        *error = out.errorString();
        return false;
    }
    return true;
}

// The archive's path in upd/: the hour's name, or that name with "_2", "_3" …
QString uniqueArchivePath(const QString& name) {
    QDir upd(QDir(programFolder()).filePath(QStringLiteral("upd")));
    QDir().mkpath(upd.path());
    QString path = upd.filePath(name);
    // Cuts ".csv", so a second archive in the same hour becomes zqlog20240305_09_2.csv.
    const QString base = name.chopped(4);
    for (int n = 2; QFile::exists(path); ++n) path = upd.filePath(QStringLiteral("%1_%2.csv").arg(base).arg(n));
    return path;
}

bool insertSql(const QString& table, const QVariantList& row) {
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_]{1,20}$"));
    QString suffix = table.trimmed();
    // Without a table argument the program-wide suffix applies; if that is blank too, the entry
    // goes to plain syszqlog.
    if (suffix.isEmpty()) suffix = state()._xlog_head.trimmed();
    // The suffix becomes part of a table name, which cannot be bound as a parameter, so just
    // letters, digits and underscores are accepted, 20 at most.
    if (!suffix.isEmpty() && !valid.match(suffix).hasMatch()) return false;
    if (!databaseOpen() || database().engine() != db::Engine::PostgreSQL) return false;
    // The name is quoted below, and PostgreSQL matches quoted names by case; suffix "A1" therefore
    // means syszqlog_a1.
    const QString name = (suffix.isEmpty() ? kTable : kTable + u'_' + suffix).toLower();
    QStringList cols, marks;
    QVariantList values;
    for (int i = 0; i < int(std::size(kFields)); ++i) {
        // The remark is not sent to the server. Names, marks and values are collected in one loop
        // so that they stay paired.
        if (QLatin1String(kFields[i].name) == QLatin1String("rem")) continue;
        cols << QString::fromLatin1(kFields[i].name);
        marks << QStringLiteral("?");
        // The date goes to the server as the text yyyymmdd.
        values << (i == 0 ? QVariant(QDate::fromString(row.at(0).toString(), Qt::ISODate).toString(QStringLiteral("yyyyMMdd")))
                          : row.at(i));
    }
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(db::Dialect::quote(name), cols.join(QStringLiteral(", ")),
                                 marks.join(QStringLiteral(", ")));
    db::Database& db = database();
    // Inside an open transaction a failed entry must not spoil the caller's work.
    const bool nested = db.inTransaction();
    try {
        // PostgreSQL refuses further statements in a transaction after one has failed, until it is
        // rolled back to a savepoint or ended.
        if (nested) db.exec(QStringLiteral("SAVEPOINT zq_log"));
        db.exec(sql, values);
        if (nested) db.exec(QStringLiteral("RELEASE SAVEPOINT zq_log"));
        return true;
    } catch (const db::DbError& e) {
        qWarning("change log: %s", qUtf8Printable(e.detail()));
        if (nested) {
            try {
                // Rolling back to a savepoint keeps it defined, so it is released as well. A
                // failure here is swallowed, and the caller still gets false.
                db.exec(QStringLiteral("ROLLBACK TO SAVEPOINT zq_log"));
                db.exec(QStringLiteral("RELEASE SAVEPOINT zq_log"));
            } catch (const db::DbError&) {
            }
        }
        return false;
    }
}

// Appends to syszqlog.db. Nothing written (and true) when the table does not exist.
bool insertFile(const QVariantList& row) {
    // Tested before opening, because opening would create an empty file.
    if (!QFile::exists(changeLogPath())) return true;
    LogFile log(30000);
    if (!log.ok()) return false;
    if (!log.hasTable()) return true;
    QStringList cols, marks;
    for (const Field& f : kFields) {
        cols << QString::fromLatin1(f.name);
        marks << QStringLiteral("?");
    }
    if (!log.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(kTable, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                  row)) {
        qWarning("change log: %s", qUtf8Printable(log.error()));
        return false;
    }
    return true;
}

}  // namespace

QString changeLogPath() { return QDir(programFolder()).filePath(QStringLiteral("syszqlog.db")); }

// The file alone is not enough: it can exist without the table.
bool changeLogExists() {
    if (!QFile::exists(changeLogPath())) return false;
    LogFile log(2000);
    return log.ok() && log.hasTable();
}

QStringList changeLogFields() {
    QStringList n;
    for (const Field& f : kFields) n << QString::fromLatin1(f.name);
    return n;
}

// Replaces the table, so existing entries are lost. Drop and create share one transaction: unless
// both succeed, nothing is committed.
bool crtzqlog(QString* error) {
    LogFile log(30000);
    bool ok = log.ok();
    if (ok) {
        try {
            LogTransaction tx(log);
            ok = log.exec(QStringLiteral("DROP TABLE IF EXISTS ") + kTable) && log.exec(createSql(kTable));
            if (ok) tx.commit();
        } catch (const db::DbError&) {
            ok = false;
        }
    }
    if (!ok && error) *error = log.error();
    return ok;
}

bool ensureChangeLog(QString* error) {
    if (!QFile::exists(changeLogPath())) return crtzqlog(error);
    LogFile log(30000);
    if (!log.ok()) {
        if (error) *error = log.error();
        return false;
    }
    const QStringList have = log.columns(kTable);
    if (have.isEmpty()) return crtzqlog(error);
    // The remark field marks the current layout; a table that has it is left as it is.
    if (have.contains(QStringLiteral("rem"))) return true;

    // An older layout: a new table with the rows of the fields both have.
    QStringList common;
    for (const Field& f : kFields)
        if (have.contains(QString::fromLatin1(f.name))) common << QString::fromLatin1(f.name);
    const QString tmp = kTable + QStringLiteral("_new");
    bool ok = true;
    try {
        LogTransaction tx(log);
        ok = log.exec(QStringLiteral("DROP TABLE IF EXISTS ") + tmp) && log.exec(createSql(tmp));
        // Copying by rowid preserves the insertion order, which the archive later relies on.
        // Fields the old table lacks take their empty default.
        if (ok && !common.isEmpty())
            ok = log.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY rowid")
                              .arg(tmp, common.join(QStringLiteral(", ")), kTable));
        // The old table has to go first to free its name for the rename.
        ok = ok && log.exec(QStringLiteral("DROP TABLE ") + kTable) &&
             log.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(tmp, kTable));
        if (ok) tx.commit();
    } catch (const db::DbError&) {
        ok = false;
    }
    if (!ok && error) *error = log.error();
    return ok;
}

// Gives -1 when the file or table is missing, or when it cannot be read within the 2-second wait.
// archiveChangeLog then treats the log as not due, provided its threshold is not negative.
long long changeLogCount() {
    if (!QFile::exists(changeLogPath())) return -1;
    LogFile log(2000);
    if (!log.ok()) return -1;
    QSqlQuery q(log.db());
    if (!q.exec(QStringLiteral("SELECT count(*) FROM ") + kTable) || !q.next()) return -1;
    return q.value(0).toLongLong();
}

QString buttonWord(const QString& button, bool english) {
    static const struct {
        const char* name;
        const char16_t* chinese;
    } words[] = {{"NEWBTN", u"新增"},      {"SEABTN", u"查詢"},     {"EDITBTN", u"修改"},
                 {"DELBTN", u"刪除"},   {"SAVEBTN", u"存檔"},       {"ABORTBTN", u"放棄"},
                 {"PRNBTN", u"列印"},    {"SHOWBTN", u"調整"}};
    // Case and surrounding blanks do not matter: " savebtn " finds SAVEBTN. An unknown name is
    // returned unchanged.
    const QString key = button.trimmed().toUpper();
    for (const auto& w : words)
        if (key == QLatin1String(w.name)) return txtIn(u"log", w.chinese, english);
    return button;
}

QString workstationIdentity() { return QSysInfo::machineHostName() + u'#' + osUser(); }

// Splits at the first '#': "PC7#ops" gives host PC7 and user ops, and a further '#' stays in the
// user part. Without one, the whole text is the host.
Workstation splitWorkstation(const QString& identity) {
    const int hash = identity.indexOf(u'#');
    if (hash < 0) return {identity.trimmed(), QString()};
    return {identity.left(hash).trimmed(), identity.mid(hash + 1).trimmed()};
}

QString transnote(const QDate& programDate, const QString& note, const QString& runId) {
    // Eight blanks replace an invalid date, so the note starts at the same position either way.
    // Date and slash take 9 of the 20 bytes, leaving 11 for note and run id: 5 March 2024 with "A"
    // and "12" gives "20240305/A12".
    const QString date = programDate.isValid() ? programDate.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ');
    return codepage::big5Left(date + u'/' + note + runId.trimmed(), 20);
}

bool insertlog(const QString& caption, const QString& number, const QString& button, const QString& saveType,
               const QString& note, const QString& table, const QString& kind, const QString& remark) {
    // Logging switched off counts as success, so the caller carries on without a message.
    if (setting::system::changeLog() == QLatin1String("0")) return true;
    const QDateTime now = QDateTime::currentDateTime();
    const Workstation ws = splitWorkstation(workstationIdentity());
    const State& s = state();
    // The values must follow the order of kFields, since rowValues assigns widths by position.
    const QVariantList row = rowValues({now.date().toString(Qt::ISODate), caption, number,
                                        now.time().toString(QStringLiteral("HH:mm:ss")),
                                        buttonWord(button, english()), ws.host, ws.user, s._xnowuser, saveType,
                                        remark, transnote(s._xtoday, note, s._xsysrunid)});
    // Kind "SQL", in either case, selects the server table; other kinds go to the file, where
    // `table` is not used.
    const bool sql = kind.trimmed().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    if (sql ? insertSql(table, row) : insertFile(row)) return true;
    msgbox(txt(u"WLOG通道無法建立"));
    return false;
}

// 5 March 2024 at hour 9 gives zqlog20240305_09.csv.
QString archiveName(const QDate& programDate, int hour) {
    return QStringLiteral("zqlog%1_%2.csv")
        .arg(programDate.toString(QStringLiteral("yyyyMMdd")))
        .arg(hour, 2, 10, QChar(u'0'));
}

ArchiveResult archiveChangeLog(long long threshold, QString* written) {
    QString error;
    if (!QFile::exists(changeLogPath()) && !crtzqlog(&error)) return ArchiveResult::NotDue;
    // Fixed before any waiting, so the name keeps the hour in which archiving began.
    const QString name = archiveName(state()._xtoday, QTime::currentTime().hour());
    // Held by another workstation beyond the wait: tried again at the next start.
    if (changeLogCount() <= threshold) return ArchiveResult::NotDue;

    const QString wait = txt(u"C封存異動記錄檔中,請稍後.........");
    msgbox(wait);
    // Waits just one second per attempt, since the loop below asks the user whether to keep
    // waiting.
    LogFile log(1000, LogFile::Exclusive);
    ArchiveResult result = ArchiveResult::Failed;
    for (;;) {
        if (!log.ok()) {
            error = log.error();
            break;
        }
        // Stays empty when the transaction cannot begin. It belongs to a single pass, so leaving
        // the loop without a commit keeps the entries in the table.
        std::optional<LogTransaction> tx;
        try {
            tx.emplace(log);
        } catch (const db::DbError&) {
        }
        if (tx) {
            const QString path = uniqueArchivePath(name);
            try {
                // The order matters: the CSV is complete before the rows are deleted, and the
                // deletion counts only after the commit. If a later step fails, the rows remain
                // and the next archive gets a fresh name beside the file already written.
                if (writeArchive(log, path, &error) && log.exec(QStringLiteral("DELETE FROM ") + kTable)) {
                    tx->commit();
                    if (written) *written = path;
                    result = ArchiveResult::Archived;
                }
            } catch (const db::DbError&) {
            }
            // An error from writing the CSV takes precedence; the connection's error fills in for
            // the other steps.
            if (result != ArchiveResult::Archived && error.isEmpty()) error = log.error();
            break;
        }
        // Waiting helps only against another connection's lock, so other errors end the attempt.
        if (!log.busy()) {
            error = log.error();
            break;
        }
        clearWaitWindow();
        // Yes puts the archive off until next time; No shows the wait message again and makes
        // another attempt.
        if (msgbox(txt(u"Y異動記錄檔使用中無法封存,下次封存(是)或要等待(否)")) == IdYes) {
            result = ArchiveResult::Skipped;
            break;
        }
        msgbox(wait);
    }
    clearWaitWindow();
    if (result == ArchiveResult::Failed)
        msgbox(txt(u"W異動記錄檔封存失敗,記錄未清除: ") +
               error);
    return result;
}

}  // namespace zq::rt
