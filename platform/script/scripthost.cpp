/*
 * Runs a script in a QJSEngine made afresh for each run and turns what happens into an Outcome. A
 * run installs the memory guards, puts the host's globals, the caller's values and the caller's
 * functions on the global object, then evaluates the text under a Watchdog. The script's file
 * calls go through resolvedPath, which follows links by hand and answers an empty string for a
 * place outside the allowed folders. Message boxes are counted in the run's ScriptGlobals, found
 * through a pointer kept per thread.
 */
#include "platform/script/scripthost.h"
#include "platform/text/text.h"
#include "platform/files/regular.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJSEngine>
#include <QJSValue>

#include <cerrno>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/script/watchdog.h"

namespace zq::script {

namespace {

// ---- paths ----

constexpr int kMaxLinks = 40;  // as the system allows on one path

// A result that fills the buffer may be a cut-off target, and readlink gives no sign of that, so
// it counts as a failure. An empty answer makes followLinks give up the whole path.
QString linkTarget(const QString& link) {
    char buf[PATH_MAX + 1];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buf, sizeof buf);
    if (n <= 0 || n >= static_cast<ssize_t>(sizeof buf)) return {};
    return QFile::decodeName(QByteArray(buf, static_cast<int>(n)));
}

// Strictly below: a folder is not inside itself. The added slash keeps out a sibling with the same
// beginning, so "/srv/database" is not inside "/srv/data". The root already ends in a slash and
// needs its own case.
bool inside(const QString& path, const QString& folder) {
    return folder == u"/" ? path.size() > 1 : path.startsWith(folder + u'/');
}

// `path`, made absolute and clean, with every link on it followed, component
// by component as the system follows them; from the first component that does
// not exist on, the rest is taken as written. Empty when the links loop or
// climb out of a component that does not exist, and when, once the walk has
// reached one of `allowed`, it would follow a link that lies outside them.
// `finalLink` tells whether the last component of `path` itself is a link.
QString followLinks(const QString& path, bool* finalLink = nullptr, const QStringList& allowed = {}) {
    auto isAllowed = [&](const QString& p) {
        return std::any_of(allowed.begin(), allowed.end(),
                           [&](const QString& f) { return p == f || inside(p, f); });
    };
    if (finalLink) *finalLink = false;
    QStringList pending = QDir::cleanPath(QFileInfo(path).absoluteFilePath()).split(u'/', Qt::SkipEmptyParts);
    QString current;  // empty: the root
    int links = 0;
    bool missing = false;
    bool entered = false;  // the walk has been inside an allowed folder
    while (!pending.isEmpty()) {
        const QString part = pending.takeFirst();
        if (part == u".") continue;
        if (part == u"..") {
            if (missing) return {};
            // At the root lastIndexOf gives -1, which max turns into 0, so ".." stays at the root.
            // "/a/b" is cut to "/a".
            current.truncate(std::max<qsizetype>(0, current.lastIndexOf(u'/')));
            continue;
        }
        const QString next = current + u'/' + part;
        struct stat st {};
        // After one missing component the rest is appended without asking the system, which is how
        // a file that writetext is about to create still gets a path.
        if (missing || ::lstat(QFile::encodeName(next).constData(), &st) != 0) {
            missing = true;
            current = next;
            continue;
        }
        if (!S_ISLNK(st.st_mode)) {
            current = next;
            // Never set back: once the walk has been in an allowed folder, the stricter rule for
            // links below holds to its end.
            entered = entered || isAllowed(current);
            continue;
        }
        // With "/srv/data" allowed, a link "/srv/data/out" to "/etc" is followed, as the link
        // itself lies inside, but a further link met under "/etc" ends the walk. Links on the way
        // to the folder pass, because `entered` is still false.
        if (entered && !isAllowed(next)) return {};  // a link out there is never followed
        if (++links > kMaxLinks) return {};
        // A link further up the path still has components waiting behind it, so an empty list
        // means the last one.
        if (finalLink && pending.isEmpty()) *finalLink = true;
        const QString target = linkTarget(next);
        if (target.isEmpty()) return {};
        if (target.startsWith(u'/')) current.clear();  // else relative to the link's folder
        // The target goes in front of what is left, so links inside it are followed in turn and
        // count toward the same limit. With "b" left, the target "x/y" gives x, y, b.
        pending = target.split(u'/', Qt::SkipEmptyParts) + pending;
    }
    return current.isEmpty() ? QStringLiteral("/") : current;
}

// A file of a checked path; the last component is never followed as a link.
int openResolved(const QString& path, int flags) {
    return ::open(QFile::encodeName(path).constData(), flags | O_NOFOLLOW | O_CLOEXEC, 0666);
}

// Evaluates to a function that takes the root control and the ScriptGlobals object and returns the
// globals for run to copy. make() wraps a control in a Proxy over an empty object: a read asks
// kind() first, then get, child or call, and a child is wrapped again, so names chain to any
// depth. A method call passes on no arguments, as ScriptControl::call takes only the name. A set
// the control turns down throws a TypeError. An omitted length means 1, so getmark(5) becomes
// getnmark('1', 5, 1).
const char* kFactory = R"JS(
(function (root, host) {
  function make(c) {
    return new Proxy({}, {
      get: function (t, k) {
        if (typeof k !== 'string') return undefined;
        var kind = c.kind(k);
        if (kind === 'prop') return c.get(k);
        if (kind === 'child') return make(c.child(k));
        if (kind === 'method') return function () { return c.call(k); };
        return undefined;
      },
      set: function (t, k, v) {
        if (typeof k !== 'string' || !c.set(k, v)) throw new TypeError('cannot set ' + String(k));
        return true;
      },
      has: function (t, k) { return typeof k === 'string' && c.kind(k) !== ''; },
      deleteProperty: function () { return false; },
      defineProperty: function () { return false; }
    });
  }
  function len(l) { return l === undefined ? 1 : l; }
  return {
    ooKey: root ? make(root) : undefined,
    msgbox: function (t) { return host.msgbox(String(t)); },
    getmark: function (p, l) { return host.getnmark('1', p, len(l)); },
    get2mark: function (p, l) { return host.getnmark('2', p, len(l)); },
    getnmark: function (s, p, l) { return host.getnmark(String(s), p, len(l)); },
    readtext: function (p) { return host.readtext(String(p)); },
    writetext: function (p, t) { return host.writetext(String(p), String(t)); },
    fileexists: function (p) { return host.fileexists(String(p)); }
  };
})
)JS";

}  // namespace

// ---- ScriptGlobals ----

namespace {
// The run going on in this thread, whose boxes every message box counts.
thread_local ScriptGlobals* t_run = nullptr;
}  // namespace

// showingOwn is asked before countBox, because the script's own box has been counted by then and
// the stop question must neither count nor lead to another question.
bool scriptMessage() { return !t_run || t_run->showingOwn() || t_run->countBox(); }

bool ScriptGlobals::countBox() {
    if (m_stopped) return false;
    // m_boxes holds the boxes already let through, so with kBoxesBeforeAsking at 5 the question
    // comes before the 6th box, the 11th and so on. Without a msgbox service nobody can be asked
    // and boxes are only counted.
    if (m_boxes > 0 && m_boxes % kBoxesBeforeAsking == 0 && m_services.msgbox) {
        const QString name = QFileInfo(m_scriptName).fileName();
        const QString question =
            txt(u"Y程式 %1 已顯示 %2 個訊息,是否停止執行?", m_services.english).arg(name).arg(m_boxes);
        constexpr int kYes = 6;
        m_asking = true;
        const bool stop = m_services.msgbox(question) == kYes;
        m_asking = false;
        if (stop) {
            // Interrupted, not thrown: the script cannot catch it.
            m_stopped = true;
            if (QJSEngine* e = qjsEngine(this)) e->setInterrupted(true);
            return false;
        }
    }
    ++m_boxes;
    return true;
}

// The HostCall is made before countBox, so the wait for the stop question is off the run's clock
// as well. While m_own is above zero, a scriptMessage call from inside the service does not count
// this box again. 0 answers for a missing service and for a stopped run.
int ScriptGlobals::msgbox(const QString& text) {
    if (!m_services.msgbox) return 0;
    HostCall host;
    if (!countBox()) return 0;
    ++m_own;
    const int answer = m_services.msgbox(text);
    --m_own;
    return answer;
}

// " A " reads set 'a', an empty set reads '1', and more than one character gives an empty string.
QString ScriptGlobals::getnmark(const QString& set, int pos, int len) {
    const QString s = set.trimmed();
    if (!m_services.setting || s.size() > 1) return {};
    return m_services.setting(s.isEmpty() ? QChar(u'1') : s.at(0).toLower(), pos, len);
}

QString ScriptGlobals::absolute(const QString& path) const {
    if (QDir::isAbsolutePath(path)) return QDir::cleanPath(path);
    return QDir::cleanPath(QDir(m_services.baseFolder).filePath(path));
}

// throwError only records the exception in the engine and C++ runs on, so callers must return
// without doing more. qjsEngine finds the engine because run wrapped this object with newQObject.
void ScriptGlobals::refuse(const QString& why, const QString& path) {
    if (QJSEngine* e = qjsEngine(this)) e->throwError(why + QStringLiteral(": ") + path);
}

QVariant ScriptGlobals::readtext(const QString& path) {
    const QString p = m_host->resolvedPath(absolute(path));
    if (p.isEmpty()) {
        refuse(QStringLiteral("file outside the allowed folders"), path);
        return {};
    }
    const files::ReadResult r = files::readRegular(p);
    if (r.ok) return QString::fromUtf8(r.bytes);
    // A failure that fits neither case raises no error: the script gets undefined.
    if (files::notRegular(p)) refuse(QStringLiteral("not a regular file"), path);
    else if (QFileInfo(p).size() > files::kReadLimit) refuse(QStringLiteral("a file larger than 64 MB"), path);
    return {};
}

bool ScriptGlobals::writetext(const QString& path, const QString& text) {
    bool link = false;
    const QString p = m_host->resolvedPath(absolute(path), &link);
    if (p.isEmpty()) {
        refuse(QStringLiteral("file outside the allowed folders"), path);
        return false;
    }
    // `p` has this link already followed, so O_NOFOLLOW at the open could not notice it; only the
    // flag tells.
    if (link) {
        refuse(QStringLiteral("a link is never written through"), path);
        return false;
    }
    // Not truncated before it is known to be a file of its own: a hard link
    // (more than one name) or anything but a regular file is refused.
    const int fd = openResolved(p, O_WRONLY | O_CREAT | O_NONBLOCK);
    // O_NONBLOCK makes a FIFO without a reader fail at once instead of hanging the run. Other
    // failures, such as a missing parent folder, give the script false without an error.
    if (fd < 0) {
        if (errno == ELOOP) refuse(QStringLiteral("a link is never written through"), path);
        if (errno == ENXIO) refuse(QStringLiteral("not a regular file"), path);  // a FIFO without a reader
        return false;
    }
    struct stat st {};
    // Asked of the open descriptor rather than the path, so the answer is about the very file that
    // will be written. `st` starts zeroed, so a failed fstat ends in the "not a regular file"
    // text.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_nlink > 1) {
        ::close(fd);
        refuse(S_ISREG(st.st_mode) ? QStringLiteral("a file with more than one name (a hard link) is never written")
                                   : QStringLiteral("not a regular file"),
               path);
        return false;
    }
    QFile f;
    // F_SETFL with 0 takes off O_NONBLOCK, which was needed for the open alone. Until f.open
    // succeeds the descriptor is closed by hand; from then on the QFile owns it.
    if (::ftruncate(fd, 0) != 0 || ::fcntl(fd, F_SETFL, 0) != 0 ||
        !f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    const QByteArray bytes = text.toUtf8();
    return f.write(bytes) == bytes.size() && f.flush();
}

// A path outside the allowed folders answers false, like a missing file, where readtext would
// throw. A folder answers false too.
bool ScriptGlobals::fileexists(const QString& path) {
    const QString p = m_host->resolvedPath(absolute(path));
    return !p.isEmpty() && QFileInfo(p).isFile();
}

// ---- Syntax check ----

SyntaxCheck checkSyntax(const QString& source) {
    // The whole text is compiled before anything runs, and the first
    // statement throws: a syntax error is reported, nothing of the script runs.
    QJSEngine engine;
    // Counting from 0 gives the added line number 0, so the script's own first line is 1. The
    // thrown 0 is a plain number, so isError is false for a script that parses.
    const QJSValue r = engine.evaluate(QStringLiteral("throw 0;\n") + source, QStringLiteral("script"), 0);
    SyntaxCheck c;
    if (r.isError() && r.errorType() == QJSValue::SyntaxError) {
        c.ok = false;
        c.line = r.property(QStringLiteral("lineNumber")).toInt();
        c.message = r.property(QStringLiteral("message")).toString();
    }
    return c;
}

// ---- ScriptFunctions ----

namespace {

// Works directly on the running engine's global object, so the script sees a value set here at
// once. It lives on the stack of ScriptFunctions::call, so a host function must not keep the
// reference after it returns.
class EngineScope : public Scope {
public:
    explicit EngineScope(QJSEngine* engine) : m_engine(engine) {}
    QVariant get(const QString& name) const override {
        return m_engine->globalObject().property(name).toVariant();
    }
    void set(const QString& name, const QVariant& value) override {
        m_engine->globalObject().setProperty(name, m_engine->toScriptValue(value));
    }
    void fail(const QString& message) override { m_engine->throwError(message); }

private:
    QJSEngine* m_engine;
};

}  // namespace

// `id` is the index that run bound into the script's wrapper. m_functions refers to the
// ScriptHost's own vector, so its entries must stay in place during a run.
QVariant ScriptFunctions::call(int id, const QVariantList& args) {
    if (id < 0 || id >= m_functions.size()) return {};
    HostCall host;  // a host function may wait for the user
    EngineScope scope(m_engine);
    return m_functions[id](scope, args);
}

// ---- ScriptHost ----

void ScriptHost::addFunction(const QString& name, HostFunction function) {
    // Names and functions are parallel lists and the shared index is the id. Replacing in place
    // keeps the other ids as they are.
    const qsizetype i = m_functionNames.indexOf(name);
    if (i >= 0) {
        m_functions[i] = std::move(function);
        return;
    }
    m_functionNames << name;
    m_functions << std::move(function);
}

ScriptHost::ScriptHost(Services services) : m_services(std::move(services)) {}

ScriptHost::~ScriptHost() = default;

// The folders are resolved by the same walk as the path, since a resolved path would not match a
// folder named through a link. The result lies strictly below a folder: the folder itself gives an
// empty string.
QString ScriptHost::resolvedPath(const QString& path, bool* finalLink) const {
    if (path.isEmpty()) return {};
    // With "/tmp" as the temporary folder, "/tmp" and "/" are dropped from the list, while a
    // folder below it such as "/tmp/job" stays.
    const QString systemTemp = followLinks(QDir::tempPath());
    QStringList folders;
    for (const QString& folder : m_services.allowedFolders) {
        const QString f = followLinks(folder);
        if (f.isEmpty() || !QFileInfo(f).isDir()) continue;
        // Everyone's temporary files, and the folders above them, are never a script's.
        if (f == systemTemp || inside(systemTemp, f)) continue;
        folders << f;
    }
    const QString resolved = followLinks(path, finalLink, folders);
    for (const QString& f : folders)
        if (!resolved.isEmpty() && inside(resolved, f)) return resolved;
    return {};
}

Outcome ScriptHost::runFile(const QString& path) {
    const files::ReadResult r = files::readRegular(path);
    if (!r.ok) return Outcome{false, r.missing ? QStringLiteral("cannot read the file") : r.error, path, 0, {}};
    return run(QString::fromUtf8(r.bytes), path);
}

Outcome ScriptHost::run(const QString& source, const QString& name) {
    QJSEngine engine;
    installMemoryGuards(engine);
    // It has no parent, so newQObject hands it to the engine. hostObj keeps it alive to the end of
    // this function, where it is still asked through the raw pointer.
    auto* globals = new ScriptGlobals(m_services, this, name);
    QJSValue hostObj = engine.newQObject(globals);
    ScriptControl* root = m_root ? m_root() : nullptr;
    QJSValue rootObj = root ? engine.newQObject(root) : QJSValue(QJSValue::NullValue);
    QJSValue factory = engine.evaluate(QString::fromLatin1(kFactory), QStringLiteral("zqhost"));
    QJSValue api = factory.call({rootObj, hostObj});
    QJSValue global = engine.globalObject();
    for (const char* n : {"ooKey", "msgbox", "getmark", "get2mark", "getnmark", "readtext", "writetext", "fileexists"})
        global.setProperty(QString::fromLatin1(n), api.property(QString::fromLatin1(n)));
    // The order settles equal names: a value here replaces a host global, and a function added
    // below replaces both.
    for (auto it = m_globals.cbegin(); it != m_globals.cend(); ++it)
        global.setProperty(it.key(), engine.toScriptValue(it.value()));
    if (!m_functions.isEmpty()) {
        QJSValue bridge = engine.newQObject(new ScriptFunctions(m_functions, &engine));
        QJSValue wrap = engine.evaluate(QStringLiteral(
            "(function (b, id) { return function () { return b.call(id, Array.prototype.slice.call(arguments)); }; })"));
        // Each wrapper holds its own id, so a script's f(1, 2) becomes b.call(id, [1, 2]).
        for (int i = 0; i < m_functionNames.size(); ++i)
            global.setProperty(m_functionNames[i], wrap.call({bridge, i}));
    }

    Outcome out;
    out.file = name;
    QJSValue result;
    QStringList stack;  // "function:line:column:file", innermost first
    bool timedOut = false, grew = false;
    qint64 bound = 0;
    {
        // `scope` is declared after `watch` and so goes first: no host call can find a watchdog
        // that is gone. The block's end joins the watchdog's thread before the engine is used
        // further.
        Watchdog watch(engine, m_timeLimitMs, m_memoryBound);
        HostCall::Scope scope(watch);
        // Put back afterwards, so a run started from within another on this thread counts its own
        // boxes and then returns the thread to the outer one.
        ScriptGlobals* outer = t_run;
        t_run = globals;
        watch.start();
        result = engine.evaluate(source, name, 1, &stack);
        watch.stop();
        t_run = outer;
        timedOut = watch.fired();
        grew = watch.grew();
        bound = watch.memoryBound();
    }
    // Done before the outcome is judged, so a run that failed carries its values too.
    for (const QString& n : m_readBack) out.values.insert(n, global.property(n).toVariant());
    engine.setInterrupted(false);
    // A memory stop sets fired() as well, so growth must be asked first or it would be reported as
    // a time-out. The shift turns bytes into MB: 536870912 >> 20 is 512.
    if (grew) {
        out.ok = false;
        out.message = QStringLiteral("the script took more than %1 MB of memory and was stopped").arg(bound >> 20);
        return out;
    }
    if (timedOut) {
        out.ok = false;
        out.message = QStringLiteral("the script ran longer than %1 ms and was stopped").arg(m_timeLimitMs);
        return out;
    }
    // Asked before the result's own error, which would only describe the interruption.
    if (globals->stopped()) {
        out.ok = false;
        out.message = QStringLiteral("stopped by the user after %1 messages").arg(globals->boxes());
        return out;
    }
    if (result.isError()) {
        out.ok = false;
        out.message = result.property(QStringLiteral("name")).toString() + QStringLiteral(": ") +
                      result.property(QStringLiteral("message")).toString();
        // The line in the script, not in the host's own functions it called.
        out.line = result.property(QStringLiteral("lineNumber")).toInt();
        for (const QString& frame : stack) {
            // A file name may itself hold colons, so everything from the fourth part on is joined
            // again. When no frame fits, the line from the error object stays.
            const QStringList parts = frame.split(u':');
            if (parts.size() < 4 || parts.mid(3).join(u':').endsWith(QLatin1String("zqhost"))) continue;
            out.line = parts[1].toInt();
            break;
        }
    }
    return out;
}

}  // namespace zq::script
