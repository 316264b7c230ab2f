#pragma once
// Start-up and shut-down of the main program.
#include <QString>
#include <QStringList>

#include <functional>

namespace zq::rt {

class MainWindow;

// The program's version.
inline constexpr const char16_t* kVersion = u"06.00.0046";

// Folders searched in order for layouts, scripts and pictures by bare name.
class SearchPath {
public:
    SearchPath() = default;
    explicit SearchPath(QStringList folders) : folders_(std::move(folders)) {}
    const QStringList& folders() const { return folders_; }
    // The first existing file of that name along the path (the exact name
    // first, then the name in any letter case), or empty text. A name with a
    // folder part is not searched.
    QString find(const QString& name) const;

private:
    QStringList folders_;
};

// The installed resources: $ZQ_TOOLS, else the folder the build names, else
// share/zqerp_tr beside the program.
QString toolFolder();
// The tool folder's jpg, prg and tools, then the entries of `syspath`
// (separated by ";" or ","; a trimmed text of 11 characters or fewer is
// replaced by "data;jpg;prg;rpt;scx;upt;lib") inside the program folder.
SearchPath makeSearchPath(const QString& tools, const QString& programFolder, const QString& syspath);
// The search path start-up set.
const SearchPath& searchPath();

// What later parts plug into start-up.
struct StartupHooks {
    // The structure update of the version step, run after Yes (and after
    // the login): true when it was completed, which alone records the new
    // version. Default: the databases that are missing are built.
    std::function<bool()> structureUpdate;
    // The login (setting 1/40 "1"): true when a user has logged in. Default true.
    std::function<bool()> login;
    // Installs the main menu. Default: the main window's own menu.
    std::function<void(MainWindow&)> menu;
    // Opens the launcher. Default: none.
    std::function<void(MainWindow&)> launcher;
};
StartupHooks& startupHooks();

// The version step (setting 1/105 "0"): false when the user declined, or
// the structure update was not completed, and the program must end.
bool versionStep();

// Qt's own dialogs (print preview, page set-up, file dialogs, standard
// buttons) in the program's language: Qt's Traditional Chinese texts
// (qtbase_zh_TW), or Qt's English ones when setting 0/97 is "!". Replaces
// what an earlier call installed; false when the Chinese texts could not be
// loaded (the dialogs then stay in English).
bool installQtTranslations();

// Runs start-up in the program folder: init, Qt's texts and the icon theme,
// the search path, the databases,
// the version step, the main window, the change-log archive, the caller-id
// variables, the login, the menu and the launcher. True when the program is
// to wait in the event loop; false when it ends (the console ran, the version
// step was declined, the databases could not be opened, the login was given
// up). Call shutdown() after it in every case.
bool startup(const QString& programFolder);
// The whole run of the program in its folder: the SIGTERM handler,
// start-up, the main loop until the main window closes or SIGTERM comes,
// and shut-down. Returns the exit code.
int run(const QString& programFolder);
// The main window start-up made, or nullptr.
MainWindow* mainWindow();
// Shut-down: init(0), then the main window with its menu and windows is
// released. Asks nothing.
void shutdown();

}  // namespace zq::rt
