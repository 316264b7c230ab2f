#pragma once
// The change log: who did what in which window. One table `syszqlog` in the
// file syszqlog.db of the program folder, shared by every workstation; each
// entry is one appended row. The SQL path writes the same entry into the
// server table syszqlog[_suffix] of the program's PostgreSQL database.
#include <QDate>
#include <QString>
#include <QStringList>

namespace zq::rt {

// syszqlog.db in the program folder.
QString changeLogPath();
// True when the file holds the change-log table.
bool changeLogExists();
// The fields in table order, rem included.
QStringList changeLogFields();

// Creates the change-log table afresh and empty, replacing the one in the
// file. False with the reason in `error`.
bool crtzqlog(QString* error = nullptr);
// Creates the table when missing; a table without the field rem is brought
// to the current layout, keeping the rows of the fields it has.
bool ensureChangeLog(QString* error = nullptr);
// Rows in the log; -1 when it cannot be read (missing, or held by another
// workstation beyond the wait).
long long changeLogCount();

// The word stored for a tool-bar button (newbtn 新增 … showbtn 調整, or the
// English word); any other name unchanged.
QString buttonWord(const QString& button, bool english);

// The workstation identity "host#user" and its two parts, trimmed.
QString workstationIdentity();
struct Workstation {
    QString host, user;
};
Workstation splitWorkstation(const QString& identity);

// Program date as yyyymmdd, "/", the note and the trimmed run id, cut to 20.
QString transnote(const QDate& programDate, const QString& note, const QString& runId);

// Writes one entry unless setting 1/104 is "0". Kind "SQL" writes to the
// server table syszqlog, or syszqlog_<table> (table, or _xlog_head when table
// is blank; letters, digits and "_", at most 20); any other kind appends to
// syszqlog.db when that table exists and writes nothing otherwise. A failed
// write shows "WLOG通道無法建立" and answers false; the caller goes on.
bool insertlog(const QString& caption, const QString& number, const QString& button, const QString& saveType,
               const QString& note, const QString& table = {}, const QString& kind = QStringLiteral("DBF"),
               const QString& remark = {});

// "zqlog", the program date as yyyymmdd, "_", the hour as two digits, ".csv".
QString archiveName(const QDate& programDate, int hour);

enum class ArchiveResult {
    NotDue,    // the log holds the threshold or fewer rows, or cannot be read now
    Archived,  // written to upd/ and emptied
    Skipped,   // held by another workstation and the user chose the next start
    Failed,    // the archive could not be written; the log is unchanged
};
// Archives the log when it holds more than `threshold` rows: every row but
// the remark to a CSV file in upd/ (named by archiveName, with "_2", "_3" …
// when that name exists), then empties the log in the same exclusive
// transaction, only once the file is written and synced. `written` gets the
// file's path.
ArchiveResult archiveChangeLog(long long threshold = 10000, QString* written = nullptr);

}  // namespace zq::rt
