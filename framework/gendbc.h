#pragma once
// Three small classes of the framework:
// - `gendbc`, the structure-maintenance panel: packs and reindexes every
//   table of one database, empties them ("ZAP"), runs typed commands in the
//   sandboxed script host ("@command", "#table@command"), or rebuilds the
//   tables and reloads their rows from a copy of the data ("Data update").
//   Both need the database alone: refused while this workstation has one of
//   the tables open or another workstation has the database open. Typed
//   commands and "ZAP" need an administrator, and "ZAP" asks first.
// - `fhelp`, the help bar: calculator, help topic and perpetual calendar.
// - `getimage`, a picture field: a path field with a preview and a picker.
#include <QFrame>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>

class QDialog;
class QTemporaryDir;
class QLabel;

namespace zq::db {
class Database;
}
namespace zq::script {
class ScriptHost;
}

namespace zq::fw {

class Getkey;
class Scmdbtn;
class StdForms;
class Stextbox;

// An administrator: with login and rights on (setting 1/40 "1") a user whose
// rights row for the settings function (8, 3) allows its use; without the
// login, whoever runs the program.
bool administrator();

// ---- The data work of the panel, on either engine ----

// Reindexes the listed tables of database `dbName` (st, tr …) and, with
// `zap`, empties them first (the help table helpzq excepted), in one
// transaction; then packs them. `each` runs after each table with its
// number (from 1). Needs the database alone: false, with nothing done,
// while another connection has it open. Throws db::DbError (rolled back).
bool maintainTables(db::Database& d, const QString& dbName, const QStringList& tables, bool zap,
                    const std::function<void(int)>& each = {});

// A database file of a copy (<db>.db), opened through a copy of its own so
// that nothing is written in the copy's folder; `db` is null when the file
// cannot be read.
struct CopyReader {
    CopyReader(const QString& file, const QString& dbName, const QString& tempFolder);
    ~CopyReader();
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<db::Database> db;
};

// Writes a copy of the five databases as they stand into SQLite database
// files in `folder`, which is emptied first. Throws db::DbError.
void copyDatabases(db::Database& d, const QString& folder, const QString& tempFolder);

// The tables of `tables` that the SQLite database file `file` (a copy's
// <db>.db) does not hold: all of them when the file cannot be read.
QStringList missingTables(const QString& file, const QString& dbName, const QStringList& tables,
                          const QString& tempFolder);

// Rebuilds the listed tables of `dbName` in the registry's layout and
// appends the rows of the same tables in the SQLite database file `file`
// (the fields both layouts have), in one transaction; then packs them.
// `each` runs after each table. Needs the database alone (false, with
// nothing done, otherwise). Throws db::DbError (rolled back).
bool reloadTables(db::Database& d, const QString& dbName, const QStringList& tables, const QString& file,
                  const QString& tempFolder, const std::function<void(int)>& each = {});
// The rebuild and load of reloadTables inside the transaction the caller
// has open, without packing; an empty `file` rebuilds the tables empty.
// The caller holds the database alone. Throws db::DbError.
void reloadTablesIn(db::Database& d, const QString& dbName, const QStringList& tables, const QString& file,
                    const QString& tempFolder, const std::function<void(int)>& each = {});

// ---- gendbc ----

class Gendbc : public QFrame {
    Q_OBJECT
public:
    explicit Gendbc(QWidget* parent = nullptr, const QString& name = QStringLiteral("gendbc1"));

    // How many tables the panel works on, and the window's step that names
    // them: it sets cDbcname (st, tr, ck, wk or cr) and cTables (cTable1 …).
    int ptablecount = 0;
    std::function<void(Gendbc&)> ptablelist;
    QString cDbcname;
    QStringList cTables;

    // Runs before each typed command ("@…"): the window offers its own
    // functions to the command (the maintenance calls) and notes the command.
    std::function<void(script::ScriptHost&, const QString& command)> pcommandhost;

    // "1" when one of the tables is open in a work area of this workstation
    // (the window's set of open tables, the program's, another window's).
    QString pcheckdbf() const;

    Getkey* getkey1() const { return m_path; }         // the copy folder or the command
    Stextbox* stextbox1() const { return m_percent; }  // the percentage
    QWidget* shape2() const { return m_bar; }          // the bar over it
    Scmdbtn* scmdbtn1() const { return m_maintain; }   // Maintain
    Scmdbtn* scmdbtn3() const { return m_update; }     // Data update
    Scmdbtn* scmdbtn4() const { return m_quit; }       // Quit

    // A button's click runs its replacement when the window set one.
    void setClick(const QString& button, std::function<void()> click);
    void runClick(const QString& button);

    // The base actions. Maintain and Data update release the window when
    // they have run to the end.
    void doMaintain();
    void doUpdate();
    void doQuit();

    // Progress after n of count tables: the bar's width and the percentage,
    // right-aligned in four characters and followed by "%". `wholeAtEnd`:
    // the last table fills the whole width.
    void showProgress(int n, int count, bool wholeAtEnd);

private:
    StdForms* window() const;
    // The listed tables (at most ptablecount); false with the reason for a
    // database or table the registry does not hold.
    bool tablesOk(QStringList* tables, QString* error) const;
    void busy() const;
    // Runs a typed command in the script host; false (and its error shown) when it failed.
    bool runCommand(const QString& command);
    void finish(const QString& message);

    Getkey* m_path;
    Stextbox* m_percent;
    QWidget* m_bar;
    Scmdbtn* m_maintain;
    Scmdbtn* m_update;
    Scmdbtn* m_quit;
    std::map<QString, std::function<void()>> m_clicks;
};

// ---- fhelp ----

class Fhelp : public QFrame {
    Q_OBJECT
public:
    explicit Fhelp(QWidget* parent = nullptr, const QString& name = QStringLiteral("fhelp1"));

    QString ptopic;  // the window's help topic

    // Starts the calculator (_xcalculator) without waiting; false, with a
    // message, when it cannot be started.
    bool calculator();
    // Opens the help window at ptopic; nothing for a blank topic. False when
    // nothing was opened.
    bool help();
    // The perpetual calendar, modal; the calling form is refreshed after.
    void calendar();

private:
    StdForms* window() const;
};

// The calendar dialog of the help bar for `caller`'s form: a month calendar
// showing the current month, 300 by 192, centred, in the form's colour.
QDialog* calendarDialog(QWidget* caller);

// ---- getimage ----

class Getimage : public QFrame {
    Q_OBJECT
public:
    explicit Getimage(QWidget* parent = nullptr, const QString& name = QStringLiteral("getimage1"));

    Getkey* getkey1() const { return m_path; }    // bound by the window to its photopath column
    QLabel* image1() const { return m_image; }     // the preview
    Scmdbtn* scmdbtn1() const { return m_pick; }   // the picker

    // The folder paths are kept relative to (as a rule the program folder,
    // against which the reports read relative picture paths): a chosen file
    // under it is stored relative to it, and a relative path is shown from
    // it. Empty: paths are stored as chosen.
    void setPictureFolder(const QString& folder) { m_folder = folder; }
    QString pictureFolder() const { return m_folder; }
    // The file the field names, a relative path resolved against the
    // picture folder; empty for a blank field.
    QString picturePath() const;

    // Shows the picture the field names (none when it cannot be read).
    void refreshPicture();
    bool hasPicture() const { return !m_picture.isNull(); }
    // The picker: in modes 1 and 3 a JPEG picture chosen in the file dialog
    // (opened in the picture folder) becomes the field's value. A path wider
    // than the bound column is refused with a message, never cut.
    void pick();
    // Takes a chosen path as the pick does; false when refused.
    bool takePath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void follow();
    void fit();

    Getkey* m_path;
    QLabel* m_image;
    Scmdbtn* m_pick;
    QImage m_picture;
    QPointer<QObject> m_window;
    QString m_folder;
};

}  // namespace zq::fw
