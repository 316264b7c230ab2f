#include "runtime/init.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QHash>
#include <QRegularExpression>
#include <QStatusBar>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/settingsstore.h"
#include "runtime/settingstable.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "runtime/windows.h"

namespace zq::rt {

namespace {

QString g_programFolder;
Environment g_env;
QString g_help;
// The settings in memory came from a damaged file without a good copy:
// nothing of them is written back.
bool g_settingsDamaged = false;
std::function<void()> g_console;
std::function<void()> g_keyboard;


QString defaultTempPath() { return privateTempFolder(); }

// `path` is `folder` or lies in it.
bool within(const QString& path, const QString& folder) {
    return folder == u"/" || path == folder || path.startsWith(folder + u'/');
}

// A temporary folder that would hand everyone's temporary files, or the
// settings and data of the program folder, to the files made in it.
bool exposesOthers(const QString& folder) {
    const QString f = QFileInfo(folder).canonicalFilePath();
    if (f.isEmpty()) return false;
    const QString system = QFileInfo(QDir::tempPath()).canonicalFilePath();
    const QString program = QFileInfo(programFolder()).canonicalFilePath();
    return within(system, f) || within(program, f);
}

// One configuration variable of the settings file.
struct Var {
    QString name;
    ovl::Type type;
    QString State::*text = nullptr;
    double State::*number = nullptr;
    QChar set;  // a settings string
};

const std::vector<Var>& vars() {
    static const std::vector<Var> v = [] {
        std::vector<Var> r;
        const QString ids = Settings::ids();
        for (QChar id : ids) r.push_back({Settings::variableName(id), ovl::Type::Text, nullptr, nullptr, id});
        auto text = [&r](const char* n, QString State::*m) {
            r.push_back({QString::fromLatin1(n), ovl::Type::Text, m, nullptr, QChar()});
        };
        auto number = [&r](const char* n, double State::*m) {
            r.push_back({QString::fromLatin1(n), ovl::Type::Number, nullptr, m, QChar()});
        };
        text("_xtitle", &State::_xtitle);
        text("_xaddress", &State::_xaddress);
        text("_xtel", &State::_xtel);
        text("_xfax", &State::_xfax);
        text("_xmail", &State::_xmail);
        text("_xip", &State::_xip);
        text("_xetitle", &State::_xetitle);
        text("_xeaddress1", &State::_xeaddress1);
        text("_xeaddress2", &State::_xeaddress2);
        text("_xeaddress3", &State::_xeaddress3);
        text("_xtemppath", &State::_xtemppath);
        number("_xformrgb", &State::_xformrgb);
        text("_xsyspath", &State::_xsyspath);
        text("_xprgver", &State::_xprgver);
        text("_xbkdisk", &State::_xbkdisk);
        text("_xbkdir", &State::_xbkdir);
        text("_xprogram", &State::_xprogram);
        text("_xoldverno", &State::_xoldverno);
        text("_xversion", &State::_xversion);
        text("_xmakerurl", &State::_xmakerurl);
        text("_xmakermail", &State::_xmakermail);
        number("_xcpymk", &State::_xcpymk);
        text("_xfaxpath", &State::_xfaxpath);
        text("_xftpserver", &State::_xftpserver);
        text("_xftpuser", &State::_xftpuser);
        text("_xftpsource", &State::_xftpsource);
        text("_xftptarget", &State::_xftptarget);
        text("_xftpruntime", &State::_xftpruntime);
        text("_xtouchmode", &State::_xtouchmode);
        text("_xmailclient", &State::_xmailclient);
        text("_xsmtphost", &State::_xsmtphost);
        text("_xsmshost", &State::_xsmshost);
        number("_xsmsport", &State::_xsmsport);
        text("_xsmsscheme", &State::_xsmsscheme);
        number("_xsmstimeout", &State::_xsmstimeout);
        text("_xhomecur", &State::_xhomecur);
        text("_xfaxcmd", &State::_xfaxcmd);
        text("_xcalculator", &State::_xcalculator);
        number("_xtop1", &State::_xtop1);
        number("_xtop2", &State::_xtop2);
        number("_xtop3", &State::_xtop3);
        number("_xtop4", &State::_xtop4);
        number("_xtop5", &State::_xtop5);
        number("_xleft1", &State::_xleft1);
        number("_xleft2", &State::_xleft2);
        number("_xleft3", &State::_xleft3);
        number("_xleft4", &State::_xleft4);
        number("_xleft5", &State::_xleft5);
        text("_xlog_head", &State::_xlog_head);
        text("_ysysmark", &State::_ysysmark);
        text("_ysysmark2", &State::_ysysmark2);
        text("_ysysmark3", &State::_ysysmark3);
        text("_ysysmark4", &State::_ysysmark4);
        text("_ysysmark5", &State::_ysysmark5);
        text("_ysysmark6", &State::_ysysmark6);
        text("_ysysmark7", &State::_ysysmark7);
        text("_ysysmark8", &State::_ysysmark8);
        text("_ysysmark9", &State::_ysysmark9);
        text("_ysysmark0", &State::_ysysmark0);
        return r;
    }();
    return v;
}

const Var* findVar(const QString& name) {
    for (const Var& v : vars())
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) return &v;
    return nullptr;
}

ovl::Value valueOf(const Var& v) {
    if (!v.set.isNull()) return ovl::Value(settings().text(v.set));
    // The worked-out temporary folder is this user's own for this run: the
    // settings keep it unset.
    if (v.text == &State::_xtemppath && state()._xtemppath == privateTempFolder()) return ovl::Value(QString());
    if (v.text) return ovl::Value(state().*v.text);
    // Numbers: whole numbers exactly, others to 6 decimals.
    return ovl::Value(Decimal::fromDouble(state().*v.number, 6));
}

void assign(const Var& v, const ovl::Value& value) {
    if (!v.set.isNull())
        settings().setText(v.set, value.text());
    else if (v.text)
        state().*v.text = value.text();
    else
        state().*v.number = value.number().toDouble();
}

bool isBlank(const QString& s) { return s.trimmed().isEmpty(); }

// Variables of load type 1 that load type 3 neither declares nor loads.
bool keptByLoadType3(const QString& name) {
    static const QStringList n{QStringLiteral("_xbkdisk"), QStringLiteral("_xbkdir"), QStringLiteral("_xprgver"),
                               QStringLiteral("_xlog_head"), QStringLiteral("_xcpymk"),
                               QStringLiteral("_xtouchmode")};
    return n.contains(name, Qt::CaseInsensitive);
}

// Messages for the user gathered while init runs, shown once at its end.
struct Notes {
    bool fileMissing = false;  // no settings stored: the defaults are written once
    bool ownMissing = false;   // no file of this workstation's own: written once
    QStringList lines;
    bool serious = false;  // a warning rather than information
    void add(const QString& line, bool warning) {
        lines << line;
        serious = serious || warning;
    }
};

// The shared variables of `all`, or this workstation's own.
ovl::VariableSet partOf(const ovl::VariableSet& all, bool own) {
    ovl::VariableSet out;
    for (const QString& name : all.names())
        if (isWorkstationVariable(name) == own) out.set(name, all.value(name));
    return out;
}

// This workstation's own variables of `all` into its file, replacing it whole.
bool saveWorkstationSettings(const ovl::VariableSet& all, QString* error) {
    const QString path = workstationSettingsFilePath();
    const ovl::SaveResult r = partOf(all, true).save(path);
    if (!r.ok && error) *error = r.message(path, english());
    return r.ok;
}

// A new program folder's settings: stored unless another workstation's
// are there by now, and this workstation's own.
bool saveNewSettings(QString* error) {
    const ovl::VariableSet all = configuration();
    return SharedSettings().update(
               [&](ovl::VariableSet& stored, const ovl::LoadResult& found) {
                   if (found.status != ovl::LoadStatus::Missing) return false;
                   stored = partOf(all, false);
                   return true;
               },
               error) &&
           saveWorkstationSettings(all, error);
}

// A program folder that kept its settings in its own sysinit.ovl: they go
// with the data once (unless another workstation's are there by now), its
// own values to workstation.ovl, and the old file is kept as
// sysinit.ovl.moved. A damaged or unreadable old file is not moved: it is
// read as it is, and said so.
ovl::LoadResult moveFormerSettings(const SharedSettings& shared, ovl::VariableSet& file, Notes* notes) {
    const QString former = formerSettingsFilePath();
    ovl::VariableSet old;
    const ovl::LoadResult r = old.load(former);
    if (r.status != ovl::LoadStatus::Loaded) {
        if (r.status != ovl::LoadStatus::Missing) file = old;
        return r;
    }
    QString error;
    ovl::LoadResult taken;
    const bool stored = shared.update(
        [&](ovl::VariableSet& current, const ovl::LoadResult& found) {
            if (found.status != ovl::LoadStatus::Missing) {
                file = current;
                taken = found;
                return false;
            }
            current = partOf(old, false);
            file = old;
            return true;
        },
        &error);
    if (!stored) {
        notes->add(error, true);
        file = old;
        return r;
    }
    if (!QFile::exists(workstationSettingsFilePath())) partOf(old, true).save(workstationSettingsFilePath());
    QFile::remove(former + QStringLiteral(".moved"));
    QFile::rename(former, former + QStringLiteral(".moved"));
    return taken.status == ovl::LoadStatus::Missing ? r : taken;
}

// Loads the settings into the configuration variables: the shared ones as
// stored with the data, this workstation's own from its file; missing,
// unreadable or damaged settings leave the defaults and a note.
void loadSettingsFile(bool type3, Notes* notes) {
    const SharedSettings shared;
    QString path = shared.place();
    state()._xstitleno.clear();
    ovl::VariableSet file;
    ovl::LoadResult r = shared.load(file);
    if (r.status == ovl::LoadStatus::Missing) {
        r = moveFormerSettings(shared, file, notes);
        // Not moved: read where they are.
        if (QFile::exists(formerSettingsFilePath())) path = formerSettingsFilePath();
    }
    g_settingsDamaged = r.damaged() && !r.fromCopy;
    if (r.fromCopy) {
        notes->add(r.message(path, english()), true);
        notes->add(txt(u"已改用上一份完好的設定檔 %1").arg(ovl::previousCopy(path)), true);
    }
    if (g_settingsDamaged)
        notes->add(txt(u"設定檔 %1 沒有完好的副本: 登入已開啟,設定不會寫回").arg(path), true);
    ovl::VariableSet own;
    const ovl::LoadResult ownRead = own.load(workstationSettingsFilePath());
    notes->ownMissing = ownRead.status == ovl::LoadStatus::Missing;
    if (ownRead.status != ovl::LoadStatus::Loaded && !notes->ownMissing)
        notes->add(ownRead.message(workstationSettingsFilePath(), english()), true);
    const bool none = r.status == ovl::LoadStatus::Missing ||
                      (r.status == ovl::LoadStatus::Unreadable && !r.fromCopy) ||
                      r.status == ovl::LoadStatus::NewerVersion;
    if (none) {
        notes->add(r.message(path, english()) + txt(u",使用預設值"),
                   r.status != ovl::LoadStatus::Missing);
        notes->fileMissing = r.status == ovl::LoadStatus::Missing;
        file.clear();
    }
    QStringList wrongType;
    for (const Var& v : vars()) {
        if (type3 && keptByLoadType3(v.name)) continue;
        // A workstation without a file of its own takes what the settings
        // read hold for it (a file of an earlier version).
        const ovl::Value* value =
            isWorkstationVariable(v.name) && !notes->ownMissing ? own.find(v.name) : file.find(v.name);
        if (!value) continue;
        if (value->type() != v.type) {
            wrongType << v.name;
            continue;
        }
        assign(v, *value);
    }
    if (none) return;
    // Read when the file holds it; never written back.
    if (const ovl::Value* company = file.find(QStringLiteral("_xstitleno"))) state()._xstitleno = company->text();
    if (r.status == ovl::LoadStatus::Damaged && !r.fromCopy) notes->add(r.message(path, english()), true);
    if (!wrongType.isEmpty())
        notes->add(txt(u"設定檔 %1 中 %2 的類型不正確,使用預設值")
                       .arg(path, wrongType.join(QStringLiteral(", "))),
                   true);
    QStringList missing;
    for (const char* name : {"_xsysmark", "_xtitle"})
        if (!file.contains(QString::fromLatin1(name))) missing << QString::fromLatin1(name);
    if (!missing.isEmpty())
        notes->add(txt(u"設定檔 %1 缺少 %2,使用預設值")
                       .arg(path, missing.join(QStringLiteral(", "))),
                   false);
}

// "C:\TEMP" and relative paths as folders of this system, ending in "/".
QString folderPath(const QString& text) {
    QString p = text.trimmed();
    p.replace(u'\\', u'/');
    if (p.isEmpty()) return {};
    p = QDir(programFolder()).absoluteFilePath(p);
    p = QDir::cleanPath(p);
    if (!p.endsWith(u'/')) p += u'/';
    return p;
}

void applyStatusBar() {
    if (MainWindow* w = MainWindow::instance()) w->statusBar()->setVisible(g_env.statusBar);
}

// The switches of load types 1, 2 and 3 that depend on the settings.
void applyEnvironment() {
    g_env.active = true;
    g_env.statusBar = setting::system::statusBar.flag();
    const QString format = setting::system::dateFormat();
    g_env.dateFormat = dateFormatFor(format.isEmpty() ? QChar(u' ') : format.at(0));
    applyStatusBar();
}

void setHelp() {
    const QString h = QDir(programFolder()).filePath(QStringLiteral("helpzq.db"));
    if (QFile::exists(h)) g_help = h;
}

// Every window's private set of tables, the main set and the databases.
void closeEverything() {
    // Windows go before the databases they use.
    deleteOpenWindows();
    if (MainWindow* w = MainWindow::instance()) {
        const QList<QMdiSubWindow*> subs = w->mdiArea()->subWindowList();
        for (QMdiSubWindow* s : subs) delete s;
    }
    if (databaseOpen()) mainSession().closeAll();
    closeDatabase();
}

void showNotes(const Notes& notes) {
    if (notes.lines.isEmpty()) return;
    msgbox((notes.serious ? u'W' : u'S') + notes.lines.join(u'\n'));
}

// Load types 1 and 3.
bool startLoad(bool type3) {
    closeEverything();
    g_env.active = true;
    g_env.statusBar = false;
    applyStatusBar();

    // The variables with their values before the file is read.
    std::optional<State> kept;
    if (type3) kept = state();
    state() = State();
    settings().clear();
    State& s = state();
    if (type3) {
        s._xbkdisk = kept->_xbkdisk;
        s._xbkdir = kept->_xbkdir;
        s._xprgver = kept->_xprgver;
        s._xlog_head = kept->_xlog_head;
        s._xcpymk = kept->_xcpymk;
        s._xtouchmode = kept->_xtouchmode;
    }
    s._xtemppath.clear();

    Notes notes;
    loadSettingsFile(type3, &notes);
    s._xsysrunid = tempfile(QStringLiteral("C"));
    settings().normalize();
    if (notes.fileMissing && !type3) defaultNewSettings();
    if (g_settingsDamaged) {
        // A damaged file never switches the login off.
        const setting::Setting& login = setting::system::logins;
        QString one = settings().text(QChar(login.set));
        one.replace(login.pos - 1, login.width, QStringLiteral("1"));
        settings().setText(QChar(login.set), one);
    }

    // Defaults once the file is read.
    if (isBlank(s._xprgver)) s._xprgver = QStringLiteral("DBF");
    if (isBlank(s._xsyspath)) s._xsyspath = QStringLiteral("rpt,prg,udf;jpg;scx;lib");
    if (isBlank(s._xfaxpath)) s._xfaxpath = QStringLiteral("\\KestrunFax") + QString(9, u' ');
    if (isBlank(s._xlog_head)) s._xlog_head.clear();

    s._xsethelp = g_help;
    setHelp();
    g_env.statusBar = setting::system::statusBar.flag();
    applyStatusBar();
    s._xtoday = QDate::currentDate();

    const QString marker = QDir(programFolder()).filePath(QStringLiteral("sysinit.exe"));
    if (QFile::exists(marker)) {
        if (g_console) {
            showNotes(notes);
            g_console();
            QFile::remove(marker);
            return false;
        }
        qWarning("sysinit.exe found but no maintenance console is available; starting normally");
    }

    if (!type3) {
        if (setting::system::changeLog.flag()) {
            QString error;
            if (!ensureChangeLog(&error))
                notes.add(txt(u"無法建立異動記錄檔 %1: %2")
                              .arg(changeLogPath(), error),
                          true);
        }
        if (setting::system::keyboards() == QLatin1String("!") && g_keyboard) g_keyboard();
    }

    s._xdtglist = QStringLiteral("DBUSER");
    s._xdtgmark = 0;
    applyEnvironment();
    g_env.nullAsEmpty = setting::system::nullAsEmpty() == QLatin1String("0");

    // The temporary folder: the file's, or the system's when none is set or
    // it cannot be created.
    QString temp = folderPath(s._xtemppath);
    if (!temp.isEmpty() && !QDir().mkpath(temp)) {
        notes.add(txt(u"無法建立暫存目錄 %1,改用 %2")
                      .arg(temp, defaultTempPath()),
                  true);
        temp.clear();
    } else if (!temp.isEmpty() && exposesOthers(temp)) {
        notes.add(txt(u"暫存目錄 %1 包含系統暫存目錄或程式目錄,改用 %2")
                      .arg(temp, defaultTempPath()),
                  true);
        temp.clear();
    }
    if (temp.isEmpty()) temp = defaultTempPath();
    s._xtemppath = temp;
    s._xtoday = QDate::currentDate();
    s._xtfile = tempfile(QStringLiteral("F"));
    QDir program(programFolder());
    for (const char* sub : {"upd", "bak", "jpg", "prg"}) {
        const QString name = QString::fromLatin1(sub);
        if (!program.exists(name) && !program.mkpath(name))
            notes.add(txt(u"無法建立目錄 %1").arg(program.filePath(name)), true);
    }
    if (s._xformrgb == 0) s._xformrgb = 14215660;
    s._xnowpwd.clear();
    // A new program folder gets a settings file of the defaults, so the next
    // start is an ordinary one. A damaged file is never overwritten here.
    if (notes.fileMissing && !type3) {
        QString error;
        if (!saveNewSettings(&error)) notes.add(error, true);
    } else if (notes.ownMissing && !type3) {
        QString error;
        if (!saveWorkstationSettings(configuration(), &error)) notes.add(error, true);
    }
    showNotes(notes);
    return true;
}

void loadType2() {
    applyEnvironment();
    setHelp();
    state()._xtoday = QDate::currentDate();
}

void loadType0() {
    closeEverything();
    if (!state()._xsethelp.isEmpty()) g_help = state()._xsethelp;
    else g_help.clear();
    state() = State();
    state()._xtemppath = defaultTempPath();
    settings().clear();
    g_env.active = false;
    g_env.statusBar = true;
    g_env.nullAsEmpty = false;
    applyStatusBar();
}

}  // namespace

namespace {

// A real folder (not a link) of this user, open to this user alone.
bool ownPrivateFolder(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           ((st.st_mode & 07777) == 0700 || ::chmod(path.constData(), 0700) == 0);
}

}  // namespace

QString privateTempFolder() {
    // Per system temporary folder, so that a unique folder is made once.
    static QHash<QString, QString> made;
    const QString system = QDir::tempPath();
    if (auto it = made.constFind(system); it != made.constEnd() && ownPrivateFolder(QFile::encodeName(it->chopped(1))))
        return *it;

    QString user;
    if (const passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) user = QString::fromLocal8Bit(pw->pw_name);
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9._-]+$"));
    if (!plain.match(user).hasMatch()) user = QString::number(::geteuid());
    const QString path = QDir(system).filePath(QStringLiteral("zqerp-") + user);
    const QByteArray native = QFile::encodeName(path);

    QString result;
    if ((::mkdir(native.constData(), 0700) == 0 || errno == EEXIST) && ownPrivateFolder(native)) {
        result = path + u'/';
    } else {
        // Taken by another user, a link or a file: a folder of our own beside it.
        QByteArray unique = native + "-XXXXXX";
        result = (::mkdtemp(unique.data()) ? QFile::decodeName(unique) : path) + u'/';
    }
    made.insert(system, result);
    return result;
}

QString programFolder() { return g_programFolder.isEmpty() ? QDir::currentPath() : g_programFolder; }

void setProgramFolder(const QString& folder) { g_programFolder = QDir(folder).absolutePath(); }

bool init(int loadtype) {
    switch (loadtype) {
    case 1: return startLoad(false);
    case 3: return startLoad(true);
    case 2: loadType2(); return true;
    case 0: loadType0(); return true;
    default: return true;
    }
}

void setConsoleHook(std::function<void()> hook) { g_console = std::move(hook); }

void setKeyboardLayoutHook(std::function<void()> hook) { g_keyboard = std::move(hook); }

const Environment& environment() { return g_env; }

QString dateFormatFor(QChar setting131) {
    switch (setting131.unicode()) {
    case u'1': return QStringLiteral("MM/dd/yyyy");
    case u'2': return QStringLiteral("yyyy/MM/dd");
    case u'3': return QStringLiteral("dd/MM/yyyy");
    default: return QStringLiteral("yyyy.MM.dd");
    }
}

QString dateFormat() { return g_env.dateFormat; }

QString formatDate(const QDate& date) { return date.isValid() ? date.toString(dateFormat()) : QString(); }

QDate parseDate(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // Year, month and day in the order the format names them.
    QString order;
    for (QChar c : dateFormat())
        if ((c == u'y' || c == u'M' || c == u'd') && !order.contains(c)) order += c;
    if (order.size() != 3) return QDate::fromString(t, dateFormat());
    static const QRegularExpression packed(QStringLiteral("^[0-9]{8}$"));
    static const QRegularExpression separated(QStringLiteral("^([0-9]{1,4})[./-]([0-9]{1,4})[./-]([0-9]{1,4})$"));
    QStringList parts;
    if (packed.match(t).hasMatch()) {
        int at = 0;
        for (QChar c : order) {
            const int n = c == u'y' ? 4 : 2;
            parts << t.mid(at, n);
            at += n;
        }
    } else if (const auto m = separated.match(t); m.hasMatch()) {
        parts = {m.captured(1), m.captured(2), m.captured(3)};
    } else {
        return {};
    }
    int year = 0, month = 0, day = 0;
    for (int i = 0; i < 3; ++i) {
        const QString& p = parts.at(i);
        if ((order.at(i) == u'y') != (p.size() == 4) || p.size() == 3) return {};
        (order.at(i) == u'y' ? year : order.at(i) == u'M' ? month : day) = p.toInt();
    }
    return QDate(year, month, day);
}

QString helpTable() { return g_help; }

QString settingsFilePath() { return SharedSettings().file(); }

QStringList settingsVariableNames() {
    QStringList n;
    for (const Var& v : vars()) n << v.name;
    return n;
}

ovl::VariableSet configuration() {
    ovl::VariableSet set;
    for (const Var& v : vars()) set.set(v.name, valueOf(v));
    return set;
}

bool setConfigurationValue(const QString& name, const ovl::Value& value) {
    const Var* v = findVar(name);
    if (!v || value.type() != v->type) return false;
    assign(*v, value);
    // No temporary folder set: this run keeps working in its own.
    if (v->text == &State::_xtemppath && isBlank(state()._xtemppath)) state()._xtemppath = privateTempFolder();
    return true;
}

bool saveSettings(QString* error) {
    if (g_settingsDamaged) {
        if (error) *error = txt(u"設定檔 %1 已損壞,讀入的設定不寫回").arg(SharedSettings().place());
        return false;
    }
    const ovl::VariableSet all = configuration();
    return SharedSettings().update(
               [&](ovl::VariableSet& stored, const ovl::LoadResult&) {
                   stored = partOf(all, false);
                   return true;
               },
               error) &&
           saveWorkstationSettings(all, error);
}

namespace {

QString placed(QString base, int pos, const QString& text) {
    const int end = pos - 1 + int(text.size());
    if (base.size() < end) base = base.leftJustified(end, u' ');
    base.replace(pos - 1, text.size(), text);
    return base;
}

}  // namespace

bool saveSettingsEdits(const QVector<SettingsEdit>& edits, QString* error) {
    if (g_settingsDamaged) {
        if (error) *error = txt(u"設定檔 %1 已損壞,讀入的設定不寫回").arg(SharedSettings().place());
        return false;
    }
    // The configuration as stored, this workstation's values for what it
    // lacks; then this window's changes.
    const auto merged = [&edits](const ovl::VariableSet& stored) {
        ovl::VariableSet out = configuration();
        for (const QString& name : out.names()) {
            const ovl::Value* onDisk = stored.find(name);
            if (!onDisk || onDisk->type() != out.value(name).type()) continue;
            if (onDisk->type() == ovl::Type::Text && onDisk->text().trimmed().isEmpty() &&
                !findVar(name)->set.isNull())
                continue;  // an empty settings string: this workstation's filled one
            out.set(name, *onDisk);
        }
        for (const SettingsEdit& e : edits) {
            if (!e.set.isNull()) {
                const QString name = Settings::variableName(e.set);
                if (name.isEmpty()) continue;
                out.set(name, ovl::Value(placed(out.value(name).text(), e.pos, e.text)));
            } else if (const Var* v = findVar(e.name); v && e.value.type() == v->type) {
                out.set(v->name, e.value);
            }
        }
        return out;
    };
    bool ownEdited = false;
    for (const SettingsEdit& e : edits) ownEdited = ownEdited || (e.set.isNull() && isWorkstationVariable(e.name));
    const bool stored = SharedSettings().update(
        [&](ovl::VariableSet& current, const ovl::LoadResult&) {
            current = partOf(merged(current), false);
            return true;
        },
        error);
    if (!stored) return false;
    if (ownEdited) {
        ovl::VariableSet own;
        own.load(workstationSettingsFilePath());
        if (!saveWorkstationSettings(merged(own), error)) return false;
    }

    for (const SettingsEdit& e : edits) {
        if (!e.set.isNull())
            settings().setText(e.set, placed(settings().text(e.set), e.pos, e.text));
        else
            setConfigurationValue(e.name, e.value);
    }
    return true;
}

}  // namespace zq::rt
