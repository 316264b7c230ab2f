#pragma once
// Where the settings are kept. What every workstation shares (the settings
// strings, the company data, the paths, the version last run) is kept with
// the data: on SQLite the file sysinit.ovl in the data folder, on a database
// server one row of the table public.zq_sysinit. What is this workstation's
// own (its temporary folder and its window places) stays in workstation.ovl
// in its program folder.
#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

#include "platform/ovl/ovl.h"

namespace zq::rt {

// A variable of this workstation alone, never shared.
bool isWorkstationVariable(const QString& name);
// workstation.ovl in the program folder.
QString workstationSettingsFilePath();
// sysinit.ovl in the program folder: where the settings were kept before
// they went with the data; moved there once at start.
QString formerSettingsFilePath();

// The shared settings of the program folder's databases (as database.conf
// names them).
class SharedSettings {
public:
    SharedSettings();
    bool onServer() const { return m_server; }
    // The file (SQLite), or the server's database in words, for messages.
    QString place() const;
    // The file on SQLite; empty on a server.
    QString file() const { return m_server ? QString() : m_file; }

    // Reads the stored settings into `into` as VariableSet::load does:
    // Missing when none are stored yet, Unreadable when the server cannot be
    // reached.
    ovl::LoadResult load(ovl::VariableSet& into) const;
    // Under a lock that every workstation's update takes: `change` gets the
    // settings as stored (and how they were read) and changes them; when it
    // answers true they are written back whole, atomically. False with the
    // reason (for the user) in `error` when they could not be read or
    // written; nothing is then changed.
    bool update(const std::function<bool(ovl::VariableSet&, const ovl::LoadResult&)>& change,
                QString* error = nullptr) const;

    // The stored settings as file text (empty when none are stored), and
    // their replacement by such a text as it is (a backup put back), under
    // the lock and atomically.
    QByteArray content(QString* error = nullptr) const;
    bool replace(const QByteArray& content, QString* error = nullptr) const;

private:
    // Under the lock: `next` gets what is stored (none when nothing is) and
    // answers what replaces it (none: nothing is written), or says in its
    // second argument why nothing may be.
    using Rewrite = std::function<std::optional<QByteArray>(const std::optional<QByteArray>&, QString*)>;
    bool rewrite(const Rewrite& next, QString* error) const;

    bool m_server = false;
    QString m_file;
};

// The customer's layouts (rpt/) and scripts (prg/) are kept with the data
// too: in the data folder's rpt/ and prg/ on SQLite, as rows of the table
// public.zq_files on a server. At start each workstation brings its own
// folders up to date with them: a file changed here since the last start
// (or new here) goes to the shared copy, every other shared file comes
// here. The record of what was last brought is the file .zqshared in each
// folder. Files are taken by bare name only. The names brought each way,
// and what failed (for the user), empty when nothing did.
struct SharedFilesResult {
    QStringList sent, taken;
    QString error;
};
SharedFilesResult syncSharedFiles();

}  // namespace zq::rt
