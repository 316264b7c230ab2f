#pragma once
// Backup and restore: `pbackup` copies the data folder and the settings
// file into a backup folder, `preduce` puts a backup back, `backup7` keeps a
// copy per weekday of the layouts, the data, the scripts and the settings.
// Copies are built in a staging folder beside the target and swapped in
// whole, so an interrupted copy leaves the previous one as it was; the five
// databases are copied through the engine. Only folders marked as this
// program's backups are ever emptied (and, on restore, the program's own
// data folder, whose databases are replaced in one transaction).
#include <QString>

#include <functional>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::db {
class Database;
}
namespace zq::fw {
class Getkey;
}

namespace zq::admin {

// Absolute, clean, without a final "/"; "\" read as "/".
QString folderPath(const QString& typed);

// Why a backup from `source` into `target` is refused ("W…"), or empty
// text: blank boxes, missing folders, the same or nested folders, a target
// (where its links lead) that holds anything but empty folders without
// being marked as a backup.
QString backupRefusal(const QString& source, const QString& target);
// The same for a restore from `backup` into `data`, which must be the
// program's data folder `liveData`; the backup must carry the mark.
QString restoreRefusal(const QString& backup, const QString& data, const QString& liveData);

// Copies the files directly in `source` into `staging` (the five databases
// through `d` when `source` is its data folder): the file that failed, or
// empty text. Throws db::DbError from the engine's copy.
QString copyFolderFiles(db::Database& d, const QString& source, const QString& staging, const QString& tempFolder);

// Puts the complete folder `staging` in the place of `target`, the target's
// subfolders moved along; false with the reason when it could not.
bool swapIn(const QString& staging, const QString& target, QString* error);

// The backup of `pbackup`'s OK after its question: refusals and failures
// shown; true when the backup is in place.
bool backupData(db::Database& d, const QString& source, const QString& target);
// The restore of `preduce`'s OK after its question: the backup checked,
// every other workstation out, a safety copy, the databases replaced in one
// transaction, the backup's settings file put in place (read at the next
// start). True when restored.
bool restoreData(db::Database& d, const QString& backup, const QString& data);

// The weekday folder of the seven-day backup for the settings (backup root
// path, backup folder, product code) and a weekday 1 (Monday) … 7, its links
// resolved; empty text when the settings name a folder with ".." parts, an
// absolute one or one a link leads off the root.
QString weekdayFolder(const QString& root, const QString& folder, const QString& product, int weekday);
// The seven-day backup; false when it stops before copying (among those
// stops a day folder that holds anything but empty folders without the
// backup mark). Once it has tried to copy it ends the program.
bool backup7();

// Ends the program (the main window closes, asking about unsaved edits);
// tests put their own in its place.
std::function<void()>& programEnd();

// pbackup (restore false) and preduce (restore true).
class BackupWindow : public fw::StdForms {
    Q_OBJECT
public:
    BackupWindow(bool restore, const rt::WindowArgs& args = {});
    fw::Getkey* first() const { return m_first; }
    fw::Getkey* second() const { return m_second; }
    void run();  // OK

private:
    bool m_restore;
    fw::Getkey* m_first;
    fw::Getkey* m_second;
};

}  // namespace zq::admin
