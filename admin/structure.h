#pragma once
// The data work of database maintenance, structure update, backup and
// restore, on either engine:
// - copies of the five databases as SQLite files st.db … cr.db in a folder,
//   taken through the engine (SQLite's VACUUM INTO, each database as it
//   stands at one moment; on PostgreSQL every table read in one
//   repeatable-read transaction), never by copying a file another
//   connection is writing;
// - the mark that tells a folder is a copy this program made, and the check
//   of a copy before anything is loaded from it;
// - the rebuild of all five databases in the registry's layout with the rows
//   of a copy, fields matched by name, in one transaction over the five (an
//   interrupted rebuild leaves the old databases whole);
// - packing, reindexing, emptying and the engine's own check of the five.
// Everything that replaces data takes all five databases alone first.
#include <QString>
#include <QStringList>

#include <functional>

namespace zq::db {
class Database;
}

namespace zq::admin {

// The file that marks a folder as a backup or safety copy of this program.
QString backupMarkName();
bool isBackupFolder(const QString& folder);
// Writes the mark (what, when, which workstation); false when refused.
bool writeBackupMark(const QString& folder);

// The database files of a copy: st.db … cr.db.
QStringList copyFileNames();

// Writes a copy of the five databases into `folder` (made when missing; a
// database file already there is replaced). Throws db::DbError.
void snapshotDatabases(db::Database& d, const QString& folder, const QString& tempFolder);

// What is wrong with the copy in `folder`: missing or unreadable database
// files, files failing the engine's check, and, with `tables`, the tables of
// the registry that a database lacks ("ST.CTM"). Empty: fit to load from.
QStringList checkCopy(const QString& folder, const QString& tempFolder, bool tables = true);

// The safety copy before a rebuild or a restore: a new folder
// safety/yyyyMMdd-hhmmss (with -2, -3 … when that one exists) of the program
// folder holding a checked copy and the mark. Its path; throws db::DbError.
QString takeSafetyCopy(db::Database& d, const QString& programFolder, const QString& tempFolder);
// The shared settings as sysinit.ovl into `folder` (a copy being made), unless
// the data folder's copy already brought them. Empty, or what could not be
// written.
QString copySettings(const QString& folder);

// The structure update's copy: every file of the program folder's bak/
// erased, then the database files of the safety copy `safety` put there.
// Its path; throws db::DbError.
QString takeBakCopy(const QString& programFolder, const QString& safety);

// Holds all five databases alone while it lives (none when refused).
class AllAlone {
public:
    explicit AllAlone(db::Database& d);
    ~AllAlone();
    AllAlone(const AllAlone&) = delete;
    AllAlone& operator=(const AllAlone&) = delete;
    bool held() const { return m_held; }

private:
    db::Database& m_db;
    QStringList m_names;
    bool m_held = false;
};

// Tables of the five databases, in the order of work (ST, TR, CK, WK, CR).
int tableCount();

// After each table: tables done, of `count`; false asks to stop (only where
// stopping loses nothing).
using Progress = std::function<bool(int done, int count)>;

enum class Outcome { Done, InUse, Cancelled };

// Rebuilds every table of the five databases and loads the rows of the copy
// in `source` (empty: nothing is loaded), in one transaction; then packs.
// Cancelled rolls everything back. The caller checked the source. Throws
// db::DbError (rolled back).
Outcome rebuildDatabases(db::Database& d, const QString& source, const QString& tempFolder,
                         const Progress& progress = {});

// Reindexes every table of the five databases and, with `zap`, empties
// them, then packs. Throws db::DbError.
Outcome maintainDatabases(db::Database& d, bool zap, const Progress& progress = {});

// The engine's check of the five databases, with a reindex of those that
// fail and a second check: the faults that remain, one line each.
QStringList checkAndRepairDatabases(db::Database& d);

}  // namespace zq::admin
