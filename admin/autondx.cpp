/*
 * Runs table maintenance and structure updates from one window and adds repair calls to the script
 * host that gets the typed commands. Apart from "@" commands, maintain() and update() both turn
 * back while another window is open, then work inside rt::guardData under an AllAlone that lasts
 * until the guarded block ends. Long work reports through progress(), whose result tells it to go
 * on or stop; the cancel button only sets m_cancelled, and running() clears that flag before and
 * after an update. A completed update leaves kUpdated as the window's answer, which
 * startupStructureUpdate() turns into true.
 */
#include "admin/autondx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "admin/repair.h"
#include "admin/structure.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "platform/db/database.h"
#include "platform/script/scripthost.h"
#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/startup.h"
#include "runtime/state.h"

namespace zq::admin {

namespace {

QString tempFolder() {
    const QString t = rt::state()._xtemppath.trimmed();
    return t.isEmpty() ? QDir::tempPath() : t;
}

bool refusedUnlessAdministrator() {
    if (fw::administrator()) return false;
    msgbox(txt(u"W使用權限不足,不可使用此功能"));
    return true;
}

void busy() { msgbox(txt(u"W本系統目前有使用使用中,請使用者離線後,再執行")); }

// Another window of this workstation is open: its tables would change under it.
bool othersOpen(const QWidget* self) {
    // The window itself, its top-level window and any open window that contains it are passed
    // over, so a form embedded in a frame does not count its own frame as another window.
    for (QWidget* w : rt::openWindows())
        if (w != self && w != self->window() && !w->isAncestorOf(self)) return true;
    return false;
}

}  // namespace

// `file` and `answer` are copied into the registered functions, but `file` holds `host` by
// reference, so those functions must not outlive the host.
void addMaintenanceCalls(script::ScriptHost& host) {
    // The file a repair writes: inside the allowed folders and the program
    // folder once every link on its path is resolved, and itself no link.
    auto file = [&host](script::Scope& scope, const QVariantList& args) {
        const QString typed = args.value(0).toString();
        bool link = false;
        const QString path = host.resolvedPath(QDir(rt::programFolder()).absoluteFilePath(typed), &link);
        const QString program = QFileInfo(rt::programFolder()).canonicalFilePath();
        // The "/" after the program folder keeps a sibling out: with "/srv/app", the path
        // "/srv/app2/x.dbf" is refused. The test for an empty `program` comes first because
        // canonicalFilePath() gives empty text for a folder that does not exist, and the prefix
        // would then be "/" and match every absolute path.
        if (path.isEmpty()) scope.fail(txt(u"不可存取的檔案: ") + typed);
        else if (link) scope.fail(txt(u"不可經由連結修復檔案: ") + typed);
        else if (program.isEmpty() || !path.startsWith(program + u'/')) scope.fail(txt(u"不可修復程式資料夾以外的檔案: ") + typed);
        else return path;
        return QString();
    };
    // The repair's answer; a file it refused as none of its kind, or could
    // not keep a safety copy of, fails the line with a message.
    auto answer = [](script::Scope& scope, const QVariantList& args, int result, bool notOfItsKind,
                     const char16_t* kindText) -> QVariant {
        if (notOfItsKind) scope.fail(txt(kindText) + args.value(0).toString());
        else if (result == kNoSafetyCopy) scope.fail(txt(u"無法寫入安全備份,未作修復: ") + args.value(0).toString());
        return result;
    };
    host.addFunction(QStringLiteral("ufixdbf"), [file, answer](script::Scope& s, const QVariantList& a) -> QVariant {
        const QString p = file(s, a);
        if (p.isEmpty()) return {};
        // These four results fail the line as a file of the wrong kind, kNoSafetyCopy fails it in
        // answer(), and any other number goes back to the script as the call's value.
        const int r = UFIXDBF(p);
        return answer(s, a, r, r == -11 || r == -12 || r == -13 || r == kNotPlausible, u"不是可修復的表格檔: ");
    });
    host.addFunction(QStringLiteral("ufixfpt"), [file, answer](script::Scope& s, const QVariantList& a) -> QVariant {
        const QString p = file(s, a);
        if (p.isEmpty()) return {};
        const int r = UFIXFPT(p);
        return answer(s, a, r, r == -11 || r == kNotPlausible, u"不是可修復的備註檔: ");
    });
    host.addFunction(QStringLiteral("fixtable"), [file, answer](script::Scope& s, const QVariantList& a) -> QVariant {
        const QString p = file(s, a);
        if (p.isEmpty()) return {};
        const int display = a.value(2).toInt();
        const int r = FixTable(p, a.value(1).toInt(), display);
        // With its messages on it has said so itself.
        return answer(s, a, r, r == kNotPlausible && display != 1, u"不是可修復的表格檔: ");
    });
    host.addFunction(QStringLiteral("checkdatabases"), [](script::Scope&, const QVariantList&) -> QVariant {
        return checkAndRepairDatabases(rt::database()).join(u'\n');
    });
}

AutondxWindow::AutondxWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("autondx")) {
    setWindowTitle(txt(u"系統資料索引管理系統"));
    auto* layout = new QVBoxLayout(form());
    m_panel = new fw::Gendbc(form());
    m_panel->ptablecount = 0;
    layout->addWidget(m_panel);
    m_sample = new fw::Scmdbtn(txt(u"載入範例"), form());
    m_sample->setObjectName(QStringLiteral("sample"));
    m_sample->setAutoDefault(false);
    layout->addWidget(m_sample);
    m_cancel = new fw::Scmdbtn(txt(u"取消"), form());
    m_cancel->setObjectName(QStringLiteral("cancel"));
    m_cancel->setAutoDefault(false);
    m_cancel->setEnabled(false);
    layout->addWidget(m_cancel);
    // The click stops nothing by itself; the work ends when the next return of progress() hands it
    // false.
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_cancelled = true; });
    m_panel->setClick(QStringLiteral("scmdbtn1"), [this] { maintain(); });
    m_panel->setClick(QStringLiteral("scmdbtn3"), [this] { update(); });
    m_panel->pcommandhost = [this](script::ScriptHost& host, const QString& command) {
        addMaintenanceCalls(host);
        rt::insertlog(windowTitle(), QString(), txt(u"執行維護"), QStringLiteral("@"), QString(), {},
                      QStringLiteral("DBF"), command);
    };
    connect(m_sample, &QPushButton::clicked, this, [this] { loadSample(); });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void AutondxWindow::type(const QString& text) { m_panel->getkey1()->setValue(text); }

QString AutondxWindow::text() const { return m_panel->getkey1()->value().toString().trimmed(); }

bool AutondxWindow::progress(int done, int count) {
    m_panel->showProgress(done, count, true);
    // The cancel button is the one input taken while the work runs.
    if (m_cancellable) QCoreApplication::processEvents();
    return !m_cancelled;
}

void AutondxWindow::running(bool on, bool cancellable) {
    // Cleared both on start and on end, so a cancelled update does not stop the next one, nor a
    // later maintain(), which passes progress() along without calling running().
    m_cancelled = false;
    m_cancellable = on && cancellable;
    for (QPushButton* b : {static_cast<QPushButton*>(m_panel->scmdbtn1()), static_cast<QPushButton*>(m_panel->scmdbtn3()),
                           static_cast<QPushButton*>(m_panel->scmdbtn4()), m_sample})
        b->setEnabled(!on);
    m_panel->getkey1()->setEnabled(!on);
    m_cancel->setEnabled(m_cancellable);
}

void AutondxWindow::maintain() {
    const QString typed = text();
    if (typed.startsWith(u'@')) {
        m_panel->doMaintain();  // the command line, its rights and its message
        return;
    }
    // Case counts here: "zap" and any other text without a leading "@" run ordinary maintenance
    // and empty nothing.
    const bool zap = typed == QLatin1String("ZAP");
    if (zap) {
        if (refusedUnlessAdministrator()) return;
        if (msgbox(txt(u"Y是否確定清除所有資料表的資料?")) != IdYes) return;
    }
    if (othersOpen(this)) {
        busy();
        return;
    }
    db::Database& d = rt::database();
    QStringList faults;
    const bool done = rt::guardData([&] {
        // Lives to the end of the block, so the maintenance, the check after it and the closing
        // message all happen while it is held.
        AllAlone alone(d);
        if (!alone.held()) {
            busy();
            return;
        }
        if (zap) takeSafetyCopy(d, rt::programFolder(), tempFolder());
        if (maintainDatabases(d, zap, [this](int n, int count) { return progress(n, count); }) != Outcome::Done) {
            busy();
            return;
        }
        faults = checkAndRepairDatabases(d);
        msgbox(faults.isEmpty() ? txt(u"S資料索引完成") : txt(u"W資料庫檢查有誤:") + faults.join(u'\n'));
        release();
    });
    Q_UNUSED(done);
}

void AutondxWindow::update() {
    if (refusedUnlessAdministrator()) return;
    const QString typed = text();
    // Upper case is used for "BAK\" alone, so "bak\" works too. "SMP\" and "NEW" must match
    // exactly; "smp\" goes through the folder branch and gives <program>/smp all the same, while
    // "new" means a folder of that name. Empty text gives the program folder itself. For "NEW" the
    // source stays empty and the check below is skipped.
    const QString upper = typed.toUpper();
    const bool fresh = typed == QLatin1String("NEW");
    if (othersOpen(this)) {
        busy();
        return;
    }
    if (fresh && msgbox(txt(u"Y重建後所有資料庫將為空白,原有資料不載回(已留安全備份),是否確定?")) != IdYes) return;
    const QDir program(rt::programFolder());
    db::Database& d = rt::database();
    rt::guardData([&] {
        AllAlone alone(d);
        if (!alone.held()) {
            busy();
            return;
        }
        msgbox(txt(u"C資料整理中,請稍後!"));
        // Must come before the source is chosen, since "BAK\" is built from this copy's path.
        const QString safety = takeSafetyCopy(d, program.path(), tempFolder());
        QString source;
        if (upper == QLatin1String("BAK\\")) source = takeBakCopy(program.path(), safety);
        else if (typed == QLatin1String("SMP\\")) source = program.absoluteFilePath(QStringLiteral("smp"));
        else if (!fresh) source = QDir::cleanPath(program.absoluteFilePath(QString(typed).replace(u'\\', u'/')));
        if (!source.isEmpty()) {
            if (const QStringList missing = checkCopy(source, tempFolder()); !missing.isEmpty()) {
                clearWaitWindow();
                msgbox(txt(u"W複製來源缺少資料表,未作任何更新:") + missing.join(QStringLiteral(", ")));
                return;
            }
        }
        msgbox(txt(u"C資料回覆中請稍後!"));
        running(true, true);
        // Gives the buttons back on every way out of the block, an exception from the rebuild
        // included.
        const auto stop = qScopeGuard([this] { running(false, false); });
        const Outcome out = rebuildDatabases(d, source, tempFolder(), [this](int n, int count) { return progress(n, count); });
        clearWaitWindow();
        if (out == Outcome::Cancelled) {
            msgbox(txt(u"S資料結構更新已取消,資料未變動"));
            return;
        }
        if (out != Outcome::Done) {
            busy();
            return;
        }
        // Set before release(), so the answer is in place when the window goes.
        answerPicked(QString::fromLatin1(kUpdated));
        msgbox(txt(u"S資料結構更新完成"));
        release();
    });
    clearWaitWindow();
}

void AutondxWindow::loadSample() {
    if (msgbox(txt(u"Y載入範例將會覆蓋原有資料,無法回覆")) != IdYes) return;
    // Goes through the text box so that update() does the rest, with its own rights test, safety
    // copy and check of the source.
    type(QStringLiteral("SMP\\"));
    update();
}

bool startupStructureUpdate() {
    if (refusedUnlessAdministrator()) return false;
    return fw::callWindow(QStringLiteral("autondx"), {}).value == QLatin1String(kUpdated);
}

void installStartupHooks() { rt::startupHooks().structureUpdate = startupStructureUpdate; }

}  // namespace zq::admin
