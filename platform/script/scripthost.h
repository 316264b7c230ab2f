#pragma once
// The sandboxed host of customer scripts (screen scripts prg/Scr_<window>.js,
// right-click shortcut commands, export scripts). A script sees only:
//   ooKey                 the window's form; its controls by objectName
//                         (ooKey.fgetkey1.text1.text = "…"), case-insensitive
//   msgbox(text)          the system's message box, answers its code; after
//                         every few boxes of one run the user is asked
//                         whether to stop the script
//   getmark(pos[, len]), get2mark(pos[, len]), getnmark(set, pos[, len])
//                         the settings strings, read only
//   readtext(path), writetext(path, text), fileexists(path)
//                         files inside the allowed folders only, every link
//                         on the path resolved; never written through a link
// No processes, no other files, no module imports. A control offers the
// properties caption, text, value, tooltip, visible, enabled, readonly,
// left, top, width, height, fontsize, fontbold, forecolor, backcolor
// (colours packed as red + 256 green + 65536 blue), name (read only), its
// other plain Qt properties, and the methods setfocus() and click(); the
// window layer's control bridge gives them (framework/scriptcontrols.h).
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

#include "platform/script/watchdog.h"

class QJSEngine;

namespace zq::script {

class ScriptControl;

struct Services {
    // The system's message box: a kind letter, then the text; answers the
    // code of the button chosen (6 for Yes).
    std::function<int(const QString& text)> msgbox;
    // A setting: set id ('1' … '9', '0', 'a' … 'j'), 1-based position, length.
    std::function<QString(QChar set, int pos, int len)> setting;
    // Folders the file calls may read and write (absolute paths). The
    // system's temporary folder, and any folder holding it, gives nothing.
    QStringList allowedFolders;
    // Folder that relative paths of the file calls start from.
    QString baseFolder;
    // The host's own question in English rather than Chinese.
    bool english = false;
};

// Boxes one run of a script shows before the user is asked whether to stop
// it (and again after as many more).
inline constexpr int kBoxesBeforeAsking = 5;

// The system's message box calls this before it shows a box. While a script
// runs on this thread the box counts as one of the run's boxes, whether the
// script showed it or a window the script drives did. False: the user chose
// to stop the script, the engine is interrupted, and the box is not shown.
bool scriptMessage();

struct Outcome {
    bool ok = true;
    QString message;  // the error, when not ok
    QString file;
    int line = 0;     // 0 when unknown
    QVariantMap values;  // the globals named by readBack, as the script left them
};

// A syntax check of a script as the host runs it; nothing of it runs.
struct SyntaxCheck {
    bool ok = true;
    int line = 0;  // 1-based line of the error
    QString message;
};
SyntaxCheck checkSyntax(const QString& source);

// The globals of a running script, as a host function sees them.
class Scope {
public:
    virtual ~Scope() = default;
    virtual QVariant get(const QString& name) const = 0;
    virtual void set(const QString& name, const QVariant& value) = 0;
    // Makes the script's call throw an Error with this message.
    virtual void fail(const QString& message) = 0;
};
// A function a caller offers its scripts: the call's arguments in, its
// result out.
using HostFunction = std::function<QVariant(Scope& scope, const QVariantList& args)>;

class ScriptHost {
public:
    explicit ScriptHost(Services services);
    ~ScriptHost();
    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Makes the object a run sees as ooKey, afresh for each run (the run
    // owns it); null, or a maker that gives null, leaves ooKey null.
    using RootMaker = std::function<ScriptControl*()>;
    void setRoot(RootMaker root) { m_root = std::move(root); }
    // Longest run of one script before it is stopped (milliseconds).
    void setTimeLimit(int ms) { m_timeLimitMs = ms; }
    // Growth of the program during one run before it is stopped (bytes).
    void setMemoryBound(qint64 bytes) { m_memoryBound = bytes; }

    // Globals set before each run (plain values, lists and maps), functions
    // the scripts may call, and the globals read back into Outcome::values.
    void setGlobal(const QString& name, const QVariant& value) { m_globals.insert(name, value); }
    void addFunction(const QString& name, HostFunction function);
    void readBack(const QStringList& names) { m_readBack = names; }

    // Runs a UTF-8 script file; a missing file is an error.
    Outcome runFile(const QString& path);
    // Runs script text; `name` stands for the file in errors.
    Outcome run(const QString& source, const QString& name = QStringLiteral("script"));

    // Where the absolute `path` leads, every link on it resolved, when that
    // lies inside one of the allowed folders; empty otherwise. `finalLink`
    // (when given) tells whether the path's own last component is a link.
    QString resolvedPath(const QString& path, bool* finalLink = nullptr) const;
    bool allowedPath(const QString& path) const { return !resolvedPath(path).isEmpty(); }

private:
    Services m_services;
    RootMaker m_root;
    int m_timeLimitMs = 10000;
    qint64 m_memoryBound = kMemoryBoundBytes;
    QVariantMap m_globals;
    QStringList m_functionNames;
    QVector<HostFunction> m_functions;
    QStringList m_readBack;
};

// One control as a script sees it; names are case-insensitive. What a
// method call makes the window do counts as the script's time, all but the
// time a message box waits for the user.
class ScriptControl : public QObject {
    Q_OBJECT
public:
    // "prop", "child", "method" or "" for a name.
    Q_INVOKABLE virtual QString kind(const QString& name) const = 0;
    Q_INVOKABLE virtual QVariant get(const QString& name) const = 0;
    Q_INVOKABLE virtual bool set(const QString& name, const QVariant& value) = 0;
    // A new control the caller owns; null when there is none of that name.
    Q_INVOKABLE virtual QObject* child(const QString& name) const = 0;
    Q_INVOKABLE virtual QVariant call(const QString& name) = 0;
};

// Host calls a script reaches as globals. Made by the host.
class ScriptGlobals : public QObject {
    Q_OBJECT
public:
    ScriptGlobals(const Services& services, const ScriptHost* host, const QString& scriptName)
        : m_services(services), m_host(host), m_scriptName(scriptName) {}
    Q_INVOKABLE int msgbox(const QString& text);
    Q_INVOKABLE QString getnmark(const QString& set, int pos, int len);
    Q_INVOKABLE QVariant readtext(const QString& path);
    Q_INVOKABLE bool writetext(const QString& path, const QString& text);
    Q_INVOKABLE bool fileexists(const QString& path);

    // The user chose to stop the script; the engine was interrupted.
    bool stopped() const { return m_stopped; }
    int boxes() const { return m_boxes; }
    // A box of the run is about to be shown: counted, and after every few
    // the user is asked whether to stop. False: stopped, the box not shown.
    bool countBox();
    // Inside the script's own msgbox (its box is counted once).
    bool showingOwn() const { return m_own > 0 || m_asking; }

private:
    QString absolute(const QString& path) const;
    // Throws the script's error for a path the file calls may not use.
    void refuse(const QString& why, const QString& path);
    Services m_services;
    const ScriptHost* m_host;
    QString m_scriptName;
    int m_boxes = 0;
    int m_own = 0;
    bool m_asking = false;
    bool m_stopped = false;
};

// The caller's functions as a script reaches them. Made by the host.
class ScriptFunctions : public QObject {
    Q_OBJECT
public:
    ScriptFunctions(const QVector<HostFunction>& functions, QJSEngine* engine)
        : m_functions(functions), m_engine(engine) {}
    Q_INVOKABLE QVariant call(int id, const QVariantList& args);

private:
    const QVector<HostFunction>& m_functions;
    QJSEngine* m_engine;
};

}  // namespace zq::script
