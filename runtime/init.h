#pragma once
// init: prepares and releases the runtime. Load type 1 at start, 2 in the
// Load of each window with its own set of open tables, 3 a lighter start, 0 at
// shut-down. Also the settings file sysinit.ovl (configuration only) and the
// date format of setting 1/31.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

#include "platform/ovl/ovl.h"

namespace zq::rt {

// The program folder: sysinit.ovl, the change log, the marker files and the
// working folders live there. The current folder until set.
QString programFolder();
void setProgramFolder(const QString& folder);

// The program's own temporary folder, ending with '/': "zqerp-" and the
// user's name under the system's temporary folder, made with mode 0700 and
// owned by this user; when something else holds that name, a new folder of
// the same kind with a unique name. The default of the temporary folder
// (_xtemppath), which customer scripts may use: never the system's own.
QString privateTempFolder();

// Runs init with load type 1, 2, 3 or 0; any other value does nothing.
// False only when the program must end at once: the marker sysinit.exe was
// found and the maintenance console ran (load types 1 and 3).
bool init(int loadtype);

// The maintenance console, run when the marker sysinit.exe is found. Set by
// the console; while none is set the marker is left in place and start-up
// goes on.
void setConsoleHook(std::function<void()> hook);
// Loads and activates the keyboard layouts (setting 0/129 "!").
void setKeyboardLayoutHook(std::function<void()> hook);

// The environment that init applies.
struct Environment {
    bool active = false;     // between load type 1 (2, 3) and load type 0
    bool statusBar = true;   // setting 1/38 "1" while active
    bool nullAsEmpty = false;  // setting 1/62 "0"
    QString dateFormat = QStringLiteral("yyyy.MM.dd");
};
const Environment& environment();

// The date format that init took from setting 1/31: "1" MM/dd/yyyy, "2"
// yyyy/MM/dd, "3" dd/MM/yyyy, anything else yyyy.MM.dd.
QString dateFormatFor(QChar setting131);
QString dateFormat();
// A date in that format; the empty date gives empty text.
QString formatDate(const QDate& date);
// A text in that format's order of year, month and day: separated by any of
// ". / -" (month and day of one or two digits) or eight digits without
// separators; the year has four digits. Blank or unreadable text, or a day
// that does not exist, gives the empty date.
QDate parseDate(const QString& text);

// The help table of the program: helpzq.db in the program folder when it
// exists; empty when there is none.
QString helpTable();

// The settings file every workstation shares: sysinit.ovl in the data
// folder on SQLite; empty on a database server, which keeps them itself
// (runtime/settingsstore.h).
QString settingsFilePath();
// The configuration variables the settings file holds, in the order written:
// the twenty settings strings, the company data, paths, the version last run,
// the window anchors and the settings snapshot. Never session state (user,
// password, rights, connection, program date, temporary names) nor secrets.
QStringList settingsVariableNames();
// The current values of those variables.
ovl::VariableSet configuration();
// Sets one configuration variable by name (case-insensitive). False, and
// nothing changed, for a name that is not one of them or a value of another
// type.
bool setConfigurationValue(const QString& name, const ovl::Value& value);
// Writes the configuration, replacing the stored settings and this
// workstation's own file whole. False
// with the reason (for the user) in `error`; the old file is then unchanged.
bool saveSettings(QString* error = nullptr);

// One change a settings window saves: `text` at the positions from `pos` of
// settings string `set`, or (with a null `set`) the configuration variable
// `name`.
struct SettingsEdit {
    QChar set;
    int pos = 0;
    QString text;
    QString name;
    ovl::Value value;
};
// Writes only these changes into the settings as they are stored, so that
// what another workstation saved since this one started stays: under the
// lock every workstation's update takes, taken from the stored variables as
// read, then written whole and atomically (SharedSettings::update). Only configuration
// variables are written, never secrets or session state. On success the
// changes are made in memory too; false with the reason (for the user) in
// `error`, the file and memory unchanged, when the file could not be read or
// written.
bool saveSettingsEdits(const QVector<SettingsEdit>& edits, QString* error = nullptr);

}  // namespace zq::rt
