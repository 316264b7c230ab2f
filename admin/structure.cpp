/*
 * Copies, checks, rebuilds and repairs the program's databases together, on SQLite or PostgreSQL.
 * A copy is a set of SQLite files, one for each name in db::databaseNames(), whichever engine it
 * came from, so checkCopy serves both. takeSafetyCopy runs the snapshot, the settings, the check
 * and the mark in that order, and takeBakCopy copies the database files on from such a folder.
 * Rebuilding and maintenance first take the databases for themselves through AllAlone and answer
 * InUse when one is refused. The copying steps report failure by throwing db::DbError, while the
 * checks return a list of faults.
 */
#include "admin/structure.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <memory>

#include "framework/gendbc.h"
#include "platform/db/database.h"
#include "platform/ovl/ovl.h"
#include "runtime/settings.h"
#include "runtime/settingsstore.h"
#include "schema/schema.h"

namespace zq::admin {

namespace {

struct Stopped {};  // a progress step asked to stop

db::DbError failure(const QString& text) { return db::DbError(db::DbError::Failed, text); }

QString quoted(const QString& name) { return db::Dialect::quote(name); }

QStringList registryTables(const QString& dbName) {
    QStringList out;
    for (const db::TableDef* t : schema::registry().tables(dbName)) out << t->name;
    return out;
}

// The stored columns of a table, as the engine names them.
QStringList columnsOf(db::Database& d, const QString& qualifiedTable) {
    // The condition matches no row, so nothing is read, yet the statement still knows its columns,
    // including those the registry does not list.
    auto st = d.prepareShared(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(qualifiedTable));
    st->bind({});
    st->next();
    QStringList out;
    for (int i = 0; i < st->columnCount(); ++i) out << st->columnName(i);
    st->reset();
    return out;
}

// PostgreSQL: every table of the five schemas, read in one repeatable-read
// transaction, into SQLite files in `folder`; every stored column kept.
void snapshotServer(db::Database& d, const QString& folder, const QString& tempFolder) {
    // The XXXXXX becomes a unique ending, and the folder is removed when `staging` goes out of
    // scope.
    QTemporaryDir staging(QDir(tempFolder).filePath(QStringLiteral("zqsnapXXXXXX")));
    if (!staging.isValid()) throw failure(QStringLiteral("無法建立暫存資料夾於 ") + tempFolder);
    {
        db::OpenOptions o;
        o.engine = db::Engine::SQLite;
        o.dataFolder = staging.path();
        o.tempFolder = tempFolder;
        // `copy` lives inside this block, so the database is closed before its files are copied
        // out below.
        std::unique_ptr<db::Database> copy = db::Database::open(o);
        // The tables are read one after another while others may be writing. Repeatable read shows
        // them all as of one moment, so that related tables agree.
        d.exec(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        try {
            // One transaction over the whole copy spares a commit for each inserted row.
            db::Transaction tx(*copy);
            for (const QString& name : db::databaseNames()) {
                const auto listed = d.rows(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                         "WHERE table_schema = ? AND table_type = 'BASE TABLE'"),
                                          {name});
                for (const QVariantList& r : listed) {
                    const QString table = r.value(0).toString();
                    // `def` is null for a table the registry does not know; such a table is copied
                    // too, with raw values.
                    const db::TableDef* def = schema::registry().findTable(name, table.toLower());
                    const QString from = d.dialect().qualified(name, table);
                    const QStringList cols = columnsOf(d, from);
                    QVector<const db::FieldDef*> fields;
                    QStringList defs, marks, names;
                    for (const QString& c : cols) {
                        const db::FieldDef* f = nullptr;
                        if (def)
                            for (const db::FieldDef& g : def->fields)
                                if (g.name.compare(c, Qt::CaseInsensitive) == 0) f = &g;
                        fields << f;
                        names << quoted(c);
                        marks << QStringLiteral("?");
                        // A column without a definition is created without a type, which SQLite
                        // allows.
                        defs << quoted(c) + (f ? u' ' + copy->dialect().columnType(*f) : QString());
                    }
                    const QString to = copy->dialect().qualified(name, table.toLower());
                    // Clears the way for CREATE in case the new database already holds a table of
                    // this name.
                    copy->exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(to));
                    copy->exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(to, defs.join(u", ")));
                    const QString insert =
                        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(to, names.join(u", "), marks.join(u", "));
                    // The columns are selected in the order of `names`, so index i fits `fields`,
                    // the select and the insert alike.
                    auto st = d.prepareShared(QStringLiteral("SELECT %1 FROM %2").arg(names.join(u", "), from));
                    st->bind({});
                    while (st->next()) {
                        QVariantList values;
                        for (int i = 0; i < fields.size(); ++i)
                            values << (fields[i] ? st->value(i, *fields[i]) : st->rawValue(i));
                        copy->exec(insert, values);
                    }
                    st->reset();
                }
            }
            // The copy is committed first; if that fails, the handler below still ends the
            // server's transaction.
            tx.commit();
            d.exec(QStringLiteral("COMMIT"));
        } catch (...) {
            // Ends the read transaction before the error goes on, so that the connection is not
            // left inside it.
            d.exec(QStringLiteral("ROLLBACK"));
            throw;
        }
    }
    for (const QString& name : db::databaseNames()) {
        const QString target = QDir(folder).filePath(name + QStringLiteral(".db"));
        // QFile::copy does not overwrite, so an older file must go first.
        QFile::remove(target);
        if (!QFile::copy(QDir(staging.path()).filePath(name + QStringLiteral(".db")), target))
            throw failure(QStringLiteral("無法寫入 ") + target);
    }
}

// One file written whole or not at all.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    // QSaveFile writes to a temporary file and puts it in place on commit. A failed write makes
    // commit return false, so the result of write needs no test of its own.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(bytes);
    return f.commit();
}

void pack(db::Database& d) {
    // SQLite packs one attached database at a time, PostgreSQL the whole database in one
    // statement. Neither allows VACUUM inside a transaction.
    if (d.engine() == db::Engine::SQLite) {
        for (const QString& name : db::databaseNames()) d.exec(QStringLiteral("VACUUM %1").arg(quoted(name)));
    } else {
        d.exec(QStringLiteral("VACUUM"));
    }
}

}  // namespace

QString backupMarkName() { return QStringLiteral("zqbackup.mark"); }

// The mark's presence as a file decides; its text is not read.
bool isBackupFolder(const QString& folder) { return QFileInfo(QDir(folder).filePath(backupMarkName())).isFile(); }

bool writeBackupMark(const QString& folder) {
    const QString text = QStringLiteral("zqerp backup\n%1\n%2\n")
                             .arg(QDateTime::currentDateTime().toString(Qt::ISODate), QSysInfo::machineHostName());
    return writeWhole(QDir(folder).filePath(backupMarkName()), text.toUtf8());
}

QStringList copyFileNames() {
    QStringList out;
    for (const QString& name : db::databaseNames()) out << name + QStringLiteral(".db");
    return out;
}

void snapshotDatabases(db::Database& d, const QString& folder, const QString& tempFolder) {
    if (!QDir().mkpath(folder)) throw failure(QStringLiteral("無法建立資料夾 ") + folder);
    if (d.engine() == db::Engine::PostgreSQL) {
        snapshotServer(d, folder, tempFolder);
        return;
    }
    for (const QString& name : db::databaseNames()) {
        const QString target = QDir(folder).absoluteFilePath(name + QStringLiteral(".db"));
        // VACUUM INTO refuses a target that already has content.
        QFile::remove(target);
        d.exec(QStringLiteral("VACUUM %1 INTO ?").arg(quoted(name)), {target});
    }
}

// Goes through the databases without stopping at the first fault, so the list names each bad file.
// With `tables`, registry tables absent from the copy are listed as well. An empty list means no
// fault was found.
QStringList checkCopy(const QString& folder, const QString& tempFolder, bool tables) {
    QStringList faults;
    for (const QString& name : db::databaseNames()) {
        const QString file = QDir(folder).filePath(name + QStringLiteral(".db"));
        if (!QFileInfo(file).isFile()) {
            faults << QStringLiteral("%1 不存在").arg(QFileInfo(file).fileName());
            continue;
        }
        try {
            fw::CopyReader copy(file, name, tempFolder);
            if (!copy.db) {
                faults << QStringLiteral("%1 無法讀取").arg(QFileInfo(file).fileName());
                continue;
            }
            const QString check = copy.db->scalar(QStringLiteral("PRAGMA %1.integrity_check").arg(quoted(name))).toString();
            // A sound database answers with the single row "ok"; otherwise the first fault line is
            // taken into the message.
            if (check != QLatin1String("ok")) {
                faults << QStringLiteral("%1 檢查有誤: %2").arg(QFileInfo(file).fileName(), check);
                continue;
            }
            if (tables)
                for (const QString& t : registryTables(name))
                    if (!copy.db->tableExists(name, t)) faults << (name + u'.' + t).toUpper();
        } catch (const db::DbError& e) {
            faults << QStringLiteral("%1 無法讀取: %2").arg(QFileInfo(file).fileName(), e.message());
        }
    }
    return faults;
}

// Returns empty text on success, or else the path that could not be read or written. A settings
// file already in the folder is left as it is, and having no settings to copy is no failure.
QString copySettings(const QString& folder) {
    const QString to = QDir(folder).filePath(QStringLiteral("sysinit.ovl"));
    if (QFileInfo::exists(to)) return {};
    const rt::SharedSettings shared;
    QString error;
    const QByteArray content = shared.content(&error);
    if (!error.isEmpty()) return shared.place();
    if (content.isEmpty()) return {};
    return ovl::writeSettingsText(to, content).ok ? QString() : to;
}

QString takeSafetyCopy(db::Database& d, const QString& programFolder, const QString& tempFolder) {
    const QDir root(QDir(programFolder).filePath(QStringLiteral("safety")));
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    QString folder = root.filePath(stamp);
    // The stamp goes down to the second, so a second copy within it gets the ending -2, the next
    // -3.
    for (int n = 2; QFileInfo::exists(folder); ++n) folder = root.filePath(QStringLiteral("%1-%2").arg(stamp).arg(n));
    snapshotDatabases(d, folder, tempFolder);
    if (const QString bad = copySettings(folder); !bad.isEmpty()) throw failure(QStringLiteral("無法複製 ") + bad);
    const QStringList faults = checkCopy(folder, tempFolder, false);
    if (!faults.isEmpty()) throw failure(QStringLiteral("安全備份有誤: ") + faults.join(QStringLiteral(", ")));
    // The mark comes last, so a folder left behind by an earlier failure does not carry it.
    if (!writeBackupMark(folder)) throw failure(QStringLiteral("無法寫入 ") + folder);
    return folder;
}

QString takeBakCopy(const QString& programFolder, const QString& safety) {
    const QDir bak(QDir(programFolder).filePath(QStringLiteral("bak")));
    if (!QDir().mkpath(bak.path())) throw failure(QStringLiteral("無法建立資料夾 ") + bak.path());
    // The files in the folder are deleted first, both to clear leftovers and because QFile::copy
    // does not overwrite. Subfolders stay.
    for (const QString& f : bak.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (!QFile::remove(bak.filePath(f))) throw failure(QStringLiteral("無法刪除 ") + bak.filePath(f));
    for (const QString& f : copyFileNames())
        if (!QFile::copy(QDir(safety).filePath(f), bak.filePath(f)))
            throw failure(QStringLiteral("無法複製 ") + QDir(safety).filePath(f));
    return bak.path();
}

// Stops at the first database it cannot get. m_held then stays false, while m_names lists those
// already taken.
AllAlone::AllAlone(db::Database& d) : m_db(d) {
    for (const QString& name : db::databaseNames()) {
        if (!d.acquireExclusive(name)) return;
        m_names << name;
    }
    m_held = true;
}

// Releases just what was acquired, also after a partial attempt.
AllAlone::~AllAlone() {
    for (const QString& name : m_names) m_db.releaseExclusive(name);
}

int tableCount() {
    int n = 0;
    for (const QString& name : db::databaseNames()) n += int(schema::registry().tables(name).size());
    return n;
}

Outcome rebuildDatabases(db::Database& d, const QString& source, const QString& tempFolder, const Progress& progress) {
    // Declared before the transaction, so it is destroyed after it: the databases stay reserved
    // until the transaction has ended and pack is through.
    AllAlone alone(d);
    if (!alone.held()) return Outcome::InUse;
    const int count = tableCount();
    int done = 0;
    try {
        db::Transaction tx(d);
        for (const QString& name : db::databaseNames()) {
            const QString file = source.isEmpty() ? QString() : QDir(source).filePath(name + QStringLiteral(".db"));
            fw::reloadTablesIn(d, name, registryTables(name), file, tempFolder, [&](int) {
                ++done;
                // The exception leaves reloadTablesIn and the transaction without reaching commit,
                // which covers the tables of all databases together.
                if (progress && !progress(done, count)) throw Stopped{};
            });
        }
        tx.commit();
    } catch (const Stopped&) {
        return Outcome::Cancelled;
    }
    // Comes after the commit because VACUUM cannot run inside a transaction.
    pack(d);
    return Outcome::Done;
}

Outcome maintainDatabases(db::Database& d, bool zap, const Progress& progress) {
    AllAlone alone(d);
    if (!alone.held()) return Outcome::InUse;
    const int count = tableCount();
    int done = 0;
    for (const QString& name : db::databaseNames())
        if (!fw::maintainTables(d, name, registryTables(name), zap, [&](int) {
                ++done;
                // The answer of `progress` is not used here, so maintenance cannot be stopped by
                // it as a rebuild can.
                if (progress) progress(done, count);
            }))
            return Outcome::InUse;
    return Outcome::Done;
}

QStringList checkAndRepairDatabases(db::Database& d) {
    QStringList faults;
    if (d.engine() == db::Engine::PostgreSQL) {
        for (const QString& name : db::databaseNames()) {
            try {
                // PostgreSQL is reindexed without a check beforehand, and an error in one schema
                // is noted without keeping the others from their turn.
                d.exec(QStringLiteral("REINDEX SCHEMA %1").arg(quoted(name)));
            } catch (const db::DbError& e) {
                faults << name.toUpper() + QStringLiteral(": ") + e.message();
            }
        }
        return faults;
    }
    auto check = [&](const QString& name) {
        QStringList lines;
        for (const QVariantList& r : d.rows(QStringLiteral("PRAGMA %1.integrity_check").arg(quoted(name))))
            if (r.value(0).toString() != QLatin1String("ok")) lines << r.value(0).toString();
        return lines;
    };
    for (const QString& name : db::databaseNames()) {
        // SQLite tables are reindexed when the check finds something. REINDEX rebuilds indexes
        // from the rows, so damage to the rows themselves shows up again in the second check, and
        // what that finds is returned.
        if (check(name).isEmpty()) continue;
        for (const QString& t : registryTables(name))
            d.exec(QStringLiteral("REINDEX %1").arg(d.dialect().qualified(name, t)));
        for (const QString& line : check(name)) faults << name.toUpper() + QStringLiteral(": ") + line;
    }
    return faults;
}

}  // namespace zq::admin
