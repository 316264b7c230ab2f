/*
 * Keeps the shared settings text, and the files of two shared folders, in step between this
 * program folder and a common place: the data folder, or tables on a PostgreSQL server. Each
 * settings change runs as read, change and write under one lock, a lock file or a
 * transaction-level advisory lock, so that two workstations cannot overwrite each other's update.
 * SharedSettings passes its changes through rewrite(), which hands the stored bytes to a callback
 * and stores what comes back. The folder sync compares contents with a local record of digests to
 * decide which side's copy goes across.
 */
#include "runtime/settingsstore.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QSaveFile>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/settings.h"

namespace zq::rt {

namespace {

// Names both the settings file in the data folder and the settings row on the server.
const QString kRow = QStringLiteral("sysinit.ovl");

// The lock beside a settings file, held while an update reads and writes it.
class FileLock {
public:
    // The lock sits on a separate ".lock" file, so the file it protects need not exist yet and can
    // be replaced while the lock is held. O_CLOEXEC keeps a started child process from inheriting
    // the descriptor and with it the lock.
    explicit FileLock(const QString& file) {
        const QByteArray path = QFile::encodeName(file + QStringLiteral(".lock"));
        m_fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (m_fd < 0) {
            m_error = QString::fromLocal8Bit(strerror(errno));
            return;
        }
        // Waits until the other holder lets go. A signal may interrupt the wait, which is then
        // taken up again; other errors give up. The error text is taken before close(), which may
        // change errno.
        while (::flock(m_fd, LOCK_EX) != 0)
            if (errno != EINTR) {
                m_error = QString::fromLocal8Bit(strerror(errno));
                ::close(m_fd);
                // Makes held() false and keeps the destructor from closing the descriptor a second
                // time.
                m_fd = -1;
                return;
            }
    }
    ~FileLock() {
        if (m_fd >= 0) ::close(m_fd);  // closing releases the lock
    }
    bool held() const { return m_fd >= 0; }
    const QString& error() const { return m_error; }

private:
    int m_fd = -1;
    QString m_error;
};

// The server of the program folder: the program's own connection when it is
// open there and no save of its own is under way (also while it holds the
// data alone, where a new connection would be refused), else a short one of
// its own.
class Server {
public:
    Server() {
        const db::OpenOptions o = connectionOptions(programFolder());
        // The engine and connection must match the program folder's, or the settings of another
        // server would be read. Inside an open transaction the advisory lock would last until that
        // transaction ends, so a separate connection is used then.
        if (databaseOpen() && database().engine() == db::Engine::PostgreSQL && !database().inTransaction() &&
            database().options().connection == o.connection) {
            m_db = &database();
            return;
        }
        db::OpenOptions own = o;
        own.createMissing = false;
        m_own = db::Database::open(own);
        m_db = m_own.get();
    }
    db::Database* operator->() const { return m_db; }
    db::Database& operator*() const { return *m_db; }

private:
    // Set only for a connection opened here, which closes with this object; the program's own
    // connection is just borrowed through m_db.
    std::unique_ptr<db::Database> m_own;
    db::Database* m_db = nullptr;
};

// Inside the open transaction: the table there, and every other
// workstation's update of it held off until commit.
void holdServerSettings(db::Database& d) {
    // The lock comes before the table is created, because two sessions running CREATE TABLE IF NOT
    // EXISTS at once can still collide. It belongs to the transaction, and commit or rollback
    // releases it.
    d.exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('zq_sysinit'))"));
    d.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.zq_sysinit (name TEXT PRIMARY KEY, content TEXT NOT NULL)"));
}

// The stored text, or nothing when no row is stored.
std::optional<QByteArray> serverContent(db::Database& d) {
    const QVector<QVariantList> r = d.rows(QStringLiteral("SELECT content FROM public.zq_sysinit WHERE name = ?"), {kRow});
    // No row and a row with empty text are different results: the first counts as missing
    // settings, the second is parsed.
    if (r.isEmpty()) return std::nullopt;
    return r.first().value(0).toString().toUtf8();
}

void storeServerContent(db::Database& d, const QByteArray& content) {
    // One statement covers both the first save and later ones. The bytes pass through QString, so
    // they must be UTF-8 to come back unchanged.
    d.exec(QStringLiteral("INSERT INTO public.zq_sysinit (name, content) VALUES (?, ?) "
                          "ON CONFLICT (name) DO UPDATE SET content = EXCLUDED.content"),
           {kRow, QString::fromUtf8(content)});
}

// What the server holds; throws db::DbError.
std::optional<QByteArray> readServerSettings() {
    Server d;
    std::optional<QByteArray> content;
    // Even a plain read takes the lock, so it waits for an update under way, and it creates the
    // table on a new server.
    d->transact([&] {
        holdServerSettings(*d);
        content = serverContent(*d);
        return true;
    });
    return content;
}

ovl::LoadResult parsed(const std::optional<QByteArray>& content, ovl::VariableSet& into) {
    // Missing content leaves the variable set untouched and is reported as a status, not as an
    // empty file.
    if (!content) {
        ovl::LoadResult r;
        r.status = ovl::LoadStatus::Missing;
        return r;
    }
    return into.parse(*content);
}

// Puts a failed server access in the same form as an unreadable file, so callers of load() handle
// one kind of result.
ovl::LoadResult unreachable(const QString& why) {
    ovl::LoadResult r;
    r.status = ovl::LoadStatus::Unreadable;
    r.detail = why;
    return r;
}

}  // namespace

bool isWorkstationVariable(const QString& name) {
    static const QStringList own{QStringLiteral("_xtemppath"), QStringLiteral("_xtop1"),  QStringLiteral("_xtop2"),
                                 QStringLiteral("_xtop3"),     QStringLiteral("_xtop4"),  QStringLiteral("_xtop5"),
                                 QStringLiteral("_xleft1"),    QStringLiteral("_xleft2"), QStringLiteral("_xleft3"),
                                 QStringLiteral("_xleft4"),    QStringLiteral("_xleft5")};
    // Case is ignored; a name outside this list gives false.
    return own.contains(name, Qt::CaseInsensitive);
}

QString workstationSettingsFilePath() { return QDir(programFolder()).filePath(QStringLiteral("workstation.ovl")); }

QString formerSettingsFilePath() { return QDir(programFolder()).filePath(QStringLiteral("sysinit.ovl")); }

SharedSettings::SharedSettings() {
    // The choice between file and server is made once, here, and holds for the life of the object.
    const db::OpenOptions o = connectionOptions(programFolder());
    m_server = o.engine == db::Engine::PostgreSQL;
    m_file = QDir(o.dataFolder).filePath(kRow);
}

QString SharedSettings::place() const {
    if (!m_server) return m_file;
    return txt(u"資料庫伺服器的設定 (%1)").arg(connectionOptions(programFolder()).connection);
}

ovl::LoadResult SharedSettings::load(ovl::VariableSet& into) const {
    // A damaged file is read from its last good copy.
    if (!m_server) return into.loadGood(m_file);
    try {
        return parsed(readServerSettings(), into);
    } catch (const db::DbError& e) {
        return unreachable(e.message());
    }
}

// The callback `next` gets the stored bytes, or nothing when none are stored, and runs while the
// lock is held. Returning no content means there is nothing to write, which still counts as
// success; a text in `refused` makes the call fail.
bool SharedSettings::rewrite(const Rewrite& next, QString* error) const {
    const auto fail = [&](const QString& why) {
        if (error) *error = why;
        return false;
    };
    QString refused;
    if (!m_server) {
        // The folder has to exist before the lock file can be created in it.
        QDir().mkpath(QFileInfo(m_file).absolutePath());
        FileLock lock(m_file);
        if (!lock.held()) return fail(txt(u"設定檔 %1 無法鎖定: %2").arg(m_file, lock.error()));
        std::optional<QByteArray> stored;
        if (QFileInfo::exists(m_file)) {
            QFile f(m_file);
            if (!f.open(QIODevice::ReadOnly)) return fail(txt(u"無法讀取設定檔 %1: %2").arg(m_file, f.errorString()));
            // Reads one byte past the limit, so an oversized file is not cut down to a length that
            // would pass.
            stored = f.read(ovl::kMaxFileBytes + 1);
        }
        const std::optional<QByteArray> content = next(stored, &refused);
        // Tested before the content, since a refusal also comes without content and would
        // otherwise be returned as success.
        if (!refused.isEmpty()) return fail(refused);
        if (!content) return true;
        // The present file is kept aside before the new text is written; if that fails, the file
        // is not written.
        if (const ovl::SaveResult kept = ovl::keepPreviousCopy(m_file); !kept.ok)
            return fail(kept.message(ovl::previousCopy(m_file), english()));
        const ovl::SaveResult saved = ovl::writeSettingsText(m_file, *content);
        return saved.ok || fail(saved.message(m_file, english()));
    }
    try {
        Server d;
        d->transact([&] {
            holdServerSettings(*d);
            const std::optional<QByteArray> content = next(serverContent(*d), &refused);
            // Nothing is stored here when the callback refused or had no change. `refused` lives
            // outside the transaction and is looked at after it.
            if (!content || !refused.isEmpty()) return false;
            storeServerContent(*d, *content);
            return true;
        });
        return refused.isEmpty() || fail(refused);
    } catch (const db::DbError& e) {
        return fail(txt(u"無法寫入%1: %2").arg(place(), e.message()));
    }
}

// `change` edits the parsed variables in place and returns false to leave the store alone, in
// which case update() still returns true. With nothing stored yet it gets an empty set and the
// status Missing, so a first save can create the settings.
bool SharedSettings::update(const std::function<bool(ovl::VariableSet&, const ovl::LoadResult&)>& change,
                            QString* error) const {
    return rewrite(
        [&](const std::optional<QByteArray>& stored, QString* refused) -> std::optional<QByteArray> {
            ovl::VariableSet vars;
            ovl::LoadResult loaded = parsed(stored, vars);
            // Content that could not be read must not be replaced by a set that lacks it.
            if (loaded.status == ovl::LoadStatus::Unreadable || loaded.status == ovl::LoadStatus::NewerVersion) {
                *refused = loaded.message(place(), english());
                return std::nullopt;
            }
            if (loaded.status == ovl::LoadStatus::Damaged) {
                // Never written back over from a damaged file: its last good
                // copy is the base, or nothing is written.
                ovl::VariableSet copy;
                // The server keeps no previous copy, so damaged content there is always refused.
                if (m_server || !copy.load(ovl::previousCopy(m_file)).ok()) {
                    *refused = txt(u"設定檔 %1 已損壞,讀入的設定不寫回").arg(place());
                    return std::nullopt;
                }
                vars = copy;
                // The status stays Damaged; this flag tells `change` that the variables came from
                // the copy.
                loaded.fromCopy = true;
            }
            if (!change(vars, loaded)) return std::nullopt;
            return vars.serialize();
        },
        error);
}

// Stores the bytes without parsing them or looking at the old ones, but still under the lock and,
// for a file, after keeping the previous copy.
bool SharedSettings::replace(const QByteArray& content, QString* error) const {
    return rewrite([&](const std::optional<QByteArray>&, QString*) { return std::optional<QByteArray>(content); },
                   error);
}

// Empty bytes can mean no settings, empty settings or a failure. Only a failure sets `error`, so
// the caller should pass it in empty.
QByteArray SharedSettings::content(QString* error) const {
    if (!m_server) {
        QFile f(m_file);
        if (!f.exists()) return {};
        if (!f.open(QIODevice::ReadOnly)) {
            if (error) *error = f.errorString();
            return {};
        }
        return f.readAll();
    }
    try {
        return readServerSettings().value_or(QByteArray());
    } catch (const db::DbError& e) {
        if (error) *error = e.message();
        return {};
    }
}

namespace {

const char* const kSharedFolders[] = {"rpt", "prg"};
// The leading dot makes bareName() reject it, so the record itself is never exchanged.
const QString kRecord = QStringLiteral(".zqshared");

using Files = QMap<QString, QByteArray>;

// A name from the shared side becomes a path in the local folder, so it must not lead out of it:
// "../a" fails on its first dot, "a/b" on the slash.
bool bareName(const QString& name) {
    return !name.isEmpty() && !name.startsWith(u'.') && !name.contains(u'/') && !name.contains(u'\\') &&
           !name.contains(QChar(0));
}

QByteArray digest(const QByteArray& content) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

// The plain files of a folder (no links, no hidden files) by name.
Files filesIn(const QString& folder) {
    Files out;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::Files | QDir::NoSymLinks)) {
        if (!bareName(name)) continue;
        QFile f(dir.filePath(name));
        // A file that cannot be opened is left out of the result without a message.
        if (f.open(QIODevice::ReadOnly)) out.insert(name, f.readAll());
    }
    return out;
}

bool writeWhole(const QString& path, const QByteArray& content) {
    // QSaveFile writes to a temporary file and puts it in place at commit(), so after a short
    // write or an error the old file remains.
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(content) == content.size() && f.commit();
}

// name -> digest of what was last brought.
QMap<QString, QByteArray> readRecord(const QString& folder) {
    QMap<QString, QByteArray> out;
    QFile f(QDir(folder).filePath(kRecord));
    if (!f.open(QIODevice::ReadOnly)) return out;
    for (const QByteArray& line : f.readAll().split('\n')) {
        // Splits at the first blank only. A hex digest holds none, so "ab12 my list.txt" gives the
        // name "my list.txt" with its blank. The empty piece after the last line end is skipped.
        const qsizetype blank = line.indexOf(' ');
        if (blank <= 0) continue;
        out.insert(QString::fromUtf8(line.mid(blank + 1)), line.left(blank));
    }
    return out;
}

void writeRecord(const QString& folder, const QMap<QString, QByteArray>& record) {
    QByteArray text;
    for (auto it = record.cbegin(); it != record.cend(); ++it) text += it.value() + ' ' + it.key().toUtf8() + '\n';
    writeWhole(QDir(folder).filePath(kRecord), text);
}

// One folder: what goes to the shared copy (`put`) and what comes here.
void syncFolder(const QString& folder, const Files& shared, const std::function<void(const QString&, const QByteArray&)>& put,
                SharedFilesResult& result) {
    const QString here = QDir(programFolder()).filePath(folder);
    QDir().mkpath(here);
    QMap<QString, QByteArray> record = readRecord(here);
    const Files local = filesIn(here);
    for (auto it = local.cbegin(); it != local.cend(); ++it) {
        const QByteArray mine = digest(it.value());
        const auto theirs = shared.constFind(it.key());
        // A file without a record entry also counts as changed, but the branches below send a
        // differing file only if it has an entry. With digest A recorded, local B and shared C, B
        // is sent; with local still A, C is taken; with no entry, C is taken too.
        const bool changedHere = !record.contains(it.key()) || record.value(it.key()) != mine;
        // Equal contents move nothing, yet the entry is refreshed so that the next local change is
        // recognised.
        if (theirs != shared.cend() && *theirs == it.value()) {
            record.insert(it.key(), mine);
        } else if (theirs == shared.cend() || (changedHere && record.contains(it.key()))) {
            // Also reached when the shared side lacks the file. Deletions are therefore not passed
            // on: a file removed there is sent again, and one removed here comes back in the
            // second loop.
            put(it.key(), it.value());
            record.insert(it.key(), mine);
            result.sent << folder + u'/' + it.key();
        } else if (writeWhole(QDir(here).filePath(it.key()), *theirs)) {
            record.insert(it.key(), digest(*theirs));
            result.taken << folder + u'/' + it.key();
        }
    }
    for (auto it = shared.cbegin(); it != shared.cend(); ++it) {
        // The exists() test covers what `local` leaves out, such as a link or a file that could
        // not be opened; these are not overwritten.
        if (local.contains(it.key()) || !bareName(it.key()) || QFileInfo::exists(QDir(here).filePath(it.key()))) continue;
        // A failed write gets no entry and does not stop the other files.
        if (!writeWhole(QDir(here).filePath(it.key()), it.value())) continue;
        record.insert(it.key(), digest(it.value()));
        result.taken << folder + u'/' + it.key();
    }
    writeRecord(here, record);
}

}  // namespace

SharedFilesResult syncSharedFiles() {
    SharedFilesResult result;
    const db::OpenOptions o = connectionOptions(programFolder());
    if (o.engine != db::Engine::PostgreSQL) {
        QDir().mkpath(o.dataFolder);
        // One lock, "sharedfiles.lock", covers both folders for the whole exchange.
        FileLock lock(QDir(o.dataFolder).filePath(QStringLiteral("sharedfiles")));
        if (!lock.held()) {
            result.error = lock.error();
            return result;
        }
        for (const char* f : kSharedFolders) {
            const QString folder = QString::fromLatin1(f);
            const QString there = QDir(o.dataFolder).filePath(folder);
            QDir().mkpath(there);
            // A failed write puts its path in `error` and the exchange goes on, so the last
            // failing path is the one reported.
            syncFolder(folder, filesIn(there), [&](const QString& name, const QByteArray& content) {
                if (!writeWhole(QDir(there).filePath(name), content)) result.error = QDir(there).filePath(name);
            }, result);
        }
        return result;
    }
    try {
        Server d;
        d->transact([&] {
            // Starts from an empty result, so files are not listed twice should the block run
            // again.
            result = {};
            // A different key from the settings lock, so exchanging files does not hold up a
            // settings update.
            d->exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext('zq_files'))"));
            d->exec(QStringLiteral("CREATE TABLE IF NOT EXISTS public.zq_files (folder TEXT NOT NULL, name TEXT NOT NULL, "
                                   "content BYTEA NOT NULL, PRIMARY KEY (folder, name))"));
            for (const char* f : kSharedFolders) {
                const QString folder = QString::fromLatin1(f);
                Files shared;
                for (const QVariantList& r :
                     d->rows(QStringLiteral("SELECT name, content FROM public.zq_files WHERE folder = ?"), {folder}))
                    shared.insert(r.value(0).toString(), r.value(1).toByteArray());
                syncFolder(folder, shared, [&](const QString& name, const QByteArray& content) {
                    d->exec(QStringLiteral("INSERT INTO public.zq_files (folder, name, content) VALUES (?, ?, ?) "
                                           "ON CONFLICT (folder, name) DO UPDATE SET content = EXCLUDED.content"),
                            {folder, name, content});
                }, result);
            }
            return true;
        });
    } catch (const db::DbError& e) {
        // A database error ends up in the result and is not thrown on to the caller.
        result.error = e.message();
    }
    return result;
}

}  // namespace zq::rt
