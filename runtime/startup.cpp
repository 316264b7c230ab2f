/*
 * Brings the program up, runs its event loop and takes it down again. run is the outer path: it
 * calls startup, enters the loop if that succeeded and no termination was requested, and calls
 * shutdown either way. The steps of startup build on each other: init comes before the search path
 * and the database, and the window exists before the login, menu and launcher hooks run. The
 * window, the search path and the Qt translator are kept at file level, and code elsewhere can
 * replace steps through startupHooks before startup is called.
 */
#include "runtime/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QPointer>
#include <QMdiArea>
#include <QPixmap>
#include <QRegularExpression>
#include <QStatusBar>
#include <QLocale>
#include <QTranslator>

#include <memory>

#include "platform/codepage/codepage.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/icons.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/settingsstore.h"
#include "runtime/state.h"
#include "runtime/termination.h"
#include "schema/builders.h"
#include "schema/schema.h"

namespace zq::rt {

namespace {

// Owned here; mainWindow hands out a plain pointer that must not be kept past shutdown or another
// startup.
std::unique_ptr<MainWindow> g_window;
SearchPath g_path;
// The translator is a child of the application object. If that object deletes it first, the
// QPointer turns null instead of dangling.
QPointer<QTranslator> g_qtTexts;


// Builds the databases that have none of their tables yet; the others are
// left as they are.
void buildMissingDatabases() {
    if (!databaseOpen()) return;
    db::Database& db = database();
    const db::Registry& reg = schema::registry();
    for (const QString& name : db::databaseNames()) {
        // One table found is enough to leave the database alone, even if others of its tables are
        // absent.
        bool any = false;
        for (const db::TableDef* t : reg.tables(name))
            if (db.tableExists(name, t->name)) {
                any = true;
                break;
            }
        if (any) continue;
        QString error;
        // A failed build shows its error and the loop goes on with the next database.
        if (!schema::buildDatabase(db, reg, name, {}, &error)) msgbox(u'W' + error);
    }
}

// `launcher` stays empty, which is why startup tests a hook before calling it.
StartupHooks defaultHooks() {
    StartupHooks h;
    h.structureUpdate = [] {
        buildMissingDatabases();
        return true;
    };
    h.login = [] { return true; };
    h.menu = [](MainWindow& w) { w.buildMenu(); };
    return h;
}

void dressMainWindow(MainWindow& w) {
    const QString icon = g_path.find(QStringLiteral("kestrun.ico"));
    // An icon file on the search path takes precedence over the one pictureIcon supplies.
    w.setWindowIcon(icon.isEmpty() ? pictureIcon(QStringLiteral("kestrun.ico")) : QIcon(icon));
    const QString back = g_path.find(QStringLiteral("zqbk.jpg"));
    if (!back.isEmpty()) {
        QPixmap picture(back);
        // A file that cannot be read as a picture leaves the background as it was.
        if (!picture.isNull()) w.mdiArea()->setBackground(QBrush(picture));
    }
    w.statusBar()->setVisible(environment().statusBar);
    w.setWindowState(w.windowState() | Qt::WindowMaximized);
}

}  // namespace

QString SearchPath::find(const QString& name) const {
    const QString bare = name.trimmed();
    if (bare.isEmpty() || bare.contains(u'/') || bare.contains(u'\\')) return {};
    // All folders are tried for the exact name before letter case is ignored. On a case-sensitive
    // file system, with "LOGO.JPG" in the first folder and "logo.jpg" in the second, a search for
    // "logo.jpg" gives the second.
    for (const QString& folder : folders_) {
        const QDir dir(folder);
        const QString exact = dir.filePath(bare);
        if (QFileInfo(exact).isFile()) return exact;
    }
    for (const QString& folder : folders_) {
        const QDir dir(folder);
        for (const QString& entry : dir.entryList(QDir::Files))
            if (entry.compare(bare, Qt::CaseInsensitive) == 0) return dir.filePath(entry);
    }
    return {};
}

QString toolFolder() {
    const QString env = qEnvironmentVariable("ZQ_TOOLS");
    // A relative value is resolved against the current directory.
    if (!env.isEmpty()) return QDir(env).absolutePath();
#ifdef ZQ_RESOURCE_DIR
    return QStringLiteral(ZQ_RESOURCE_DIR);
#else
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../share/zqerp_tr"));
#endif
}

SearchPath makeSearchPath(const QString& tools, const QString& programFolder, const QString& syspath) {
    QStringList folders;
    if (!tools.isEmpty()) {
        const QDir t(tools);
        // These folders come first, so a file here hides one of the same name in the program
        // folder.
        for (const char* sub : {"jpg", "prg", "tools"}) folders << QDir::cleanPath(t.filePath(QString::fromLatin1(sub)));
    }
    QString entries = syspath.trimmed();
    // "data;prg" has 8 characters and is therefore replaced by the whole standard list, not
    // extended.
    if (entries.size() <= 11) entries = QStringLiteral("data;jpg;prg;rpt;scx;upt;lib");
    const QDir program(programFolder);
    static const QRegularExpression separators(QStringLiteral("[;,]"));
    for (QString entry : entries.split(separators, Qt::SkipEmptyParts)) {
        entry = entry.trimmed().replace(u'\\', u'/');
        // Relative entries land under the program folder; an absolute one stays as it is.
        // Backslashes were turned to "/" first, so "rpt\a" becomes the subfolder "rpt/a".
        if (!entry.isEmpty()) folders << QDir::cleanPath(program.absoluteFilePath(entry));
    }
    return SearchPath(folders);
}

const SearchPath& searchPath() { return g_path; }

// Returns the one shared set, built with the defaults on first use, so a caller replaces a hook by
// assigning to its member.
StartupHooks& startupHooks() {
    static StartupHooks hooks = defaultHooks();
    return hooks;
}

bool versionStep() {
    State& s = state();
    // Trailing blanks do not count. A blank old version is not taken as equal, so a first run asks
    // the question too.
    if (!codepage::rtrim(s._xoldverno).isEmpty() && codepage::rtrim(s._xoldverno) == codepage::rtrim(s._xverno)) return true;
    if (msgbox(QStringLiteral("Y請確認已先作備份及所有使用者已離線,是否繼續")) != IdYes) {
        msgbox(QStringLiteral("S請重新確認後再執行本系統!"));
        return false;
    }
    if (startupHooks().structureUpdate && !startupHooks().structureUpdate()) {
        msgbox(QStringLiteral("S請重新確認後再執行本系統!"));
        return false;
    }
    // Reached only after the update hook returned true or none was set. Until then the old version
    // stands, and the question comes again at the next start.
    s._xoldverno = s._xverno;
    QString error;
    // A failed save only warns: the new version already stands in the state, and the step still
    // succeeds.
    if (!saveSettings(&error)) msgbox(u'W' + error);
    msgbox(QStringLiteral("S版本已更新為") + s._xverno);
    return true;
}

bool installQtTranslations() {
    // Taken out before the new one is loaded, so repeated calls do not pile up translators, and a
    // switch to English needs nothing more.
    if (g_qtTexts) {
        QCoreApplication::removeTranslator(g_qtTexts);
        delete g_qtTexts.data();
    }
    // Calendars and other locale-named texts (months, weekdays) follow too.
    QLocale::setDefault(english() ? QLocale::system()
                                  : QLocale(QLocale::Chinese, QLocale::TraditionalHanScript, QLocale::Taiwan));
    if (english()) return true;
    auto* texts = new QTranslator(QCoreApplication::instance());
    if (!texts->load(QStringLiteral("qtbase_zh_TW"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete texts;
        return false;
    }
    QCoreApplication::installTranslator(texts);
    g_qtTexts = texts;
    return true;
}

bool startup(const QString& programFolder) {
    // Drops the window of an earlier run before the settings and the database are set up again.
    g_window.reset();
    setProgramFolder(programFolder);
    if (!init(1)) return false;  // the maintenance console ran
    installQtTranslations();
    selectIconTheme();
    // There is no operating-system gate: every system passes, sysinit.pas or not.
    State& s = state();
    s._xverno = QString::fromUtf16(kVersion);

    // The rule of makeSearchPath is applied here too, so that the state itself holds the list in
    // use.
    if (s._xsyspath.trimmed().size() <= 11) s._xsyspath = QStringLiteral("data;jpg;prg;rpt;scx;upt;lib");
    g_path = makeSearchPath(toolFolder(), zq::rt::programFolder(), s._xsyspath);

    QString error;
    if (!openDatabase(zq::rt::programFolder(), &error)) {
        msgbox(QStringLiteral("W無法開啟資料庫: ") + error);
        return false;
    }

    // A database without any of its tables is new (a fresh program folder):
    // it is built at once, losing nothing.
    buildMissingDatabases();
    // The customer's layouts and scripts as every workstation has them.
    if (const SharedFilesResult shared = syncSharedFiles(); !shared.error.isEmpty())
        msgbox(QStringLiteral("W無法更新共用的報表格式及程式檔: ") + shared.error);

    g_window = std::make_unique<MainWindow>(mainCaption());
    dressMainWindow(*g_window);
    g_window->show();

    // Stays true when the login setting is off or no login hook is set.
    bool loggedIn = true;
    if (setting::system::changeLog.flag()) archiveChangeLog();

    s._xtelidno = setting::wizards::callerId.flag()
                      ? setting::wizards::extension().trimmed()
                      : QString();
    s._xtelstatus = 0;
    s.cQtypic.clear();
    s.cPripic.clear();
    s.cAmopic.clear();
    s.cQtydec = s.cPridec = s.cAmodec = 0;

    StartupHooks& hooks = startupHooks();
    if (setting::system::logins.flag() && hooks.login) loggedIn = hooks.login();
    // The version step after the login: its structure update needs the
    // administrator's right.
    if (loggedIn && setting::system::versionStep() == QLatin1String("0") && !versionStep()) {
        g_window.reset();
        return false;
    }
    // The menu and launcher hooks also run after a failed login; the return value then keeps run
    // out of the event loop.
    if (hooks.menu) hooks.menu(*g_window);
    if (hooks.launcher) hooks.launcher(*g_window);
    return loggedIn;
}

MainWindow* mainWindow() { return g_window.get(); }

int run(const QString& programFolder) {
    installTerminationHandler();
    int rc = 0;
    // A termination request that arrived during startup is caught here, before the loop begins.
    if (startup(programFolder) && !terminationRequested()) {
        QObject::connect(g_window.get(), &MainWindow::closed, QCoreApplication::instance(), &QCoreApplication::quit);
        rc = QCoreApplication::exec();
    }
    shutdown();
    return rc;
}

void shutdown() {
    // init(0) runs while the window still exists. The window is then released here and not left to
    // static destruction, since Qt widgets must be destroyed before the application object.
    init(0);
    clearWaitWindow();
    g_window.reset();
    g_path = SearchPath();
}

}  // namespace zq::rt
