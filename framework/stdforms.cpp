/*
 * Forms the common base of the data windows: it ties a form widget to a data session, an entry
 * mode, the user's rights and customer scripts. Initialising checks the controls, runs the screen
 * script, works out the rights text and refreshes; showing the window places it once, binds the
 * access keys and hides refused buttons. Function keys and focus paths find their controls by
 * dotted name at the moment of use. Closing passes only after release(), or when the exit button
 * or the window's state permits it. Windows that share a session are told before its owner closes
 * it.
 */
#include "framework/stdforms.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <stdexcept>
#include <utility>

#include "framework/cmdmenu.h"
#include "framework/composites.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/scriptcontrols.h"
#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mail.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::fw {

namespace {

// Kept as a dynamic property on the button itself, apart from its enabled state, so later mode
// changes can still tell that rights removed it.
const char* const kHiddenProperty = "zqRightsHidden";
const char* const kAccessProperty = "zqAccessKey";

bool loginRights() { return setting::system::logins.flag(); }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

QColor unpackBgr(double packed) {
    // Red is the lowest byte: 65535 gives red 255, green 255, blue 0.
    const qint64 v = static_cast<qint64>(packed);
    return QColor(int(v & 0xff), int((v >> 8) & 0xff), int((v >> 16) & 0xff));
}

// "W調整程式<path>有誤,請修正", then the error and its line.
QString scriptErrorText(const QString& where, const script::Outcome& out) {
    QString text = txt(u"W調整程式%1有誤,請修正").arg(where);
    QString detail = out.message;
    if (out.line > 0)
        detail = txt(u"第 %1 行: ").arg(out.line) + detail;
    return text + u'\n' + detail;
}

// Each control that reads a table or a column of the window's data names it:
// one left blank is a fault of the window's code, refused as it opens.
void requireSources(const StdForms& w) {
    // Throws at the first blank name, with the control's parent and the window in the text, such
    // as "form1.getkey1 in" the window's name "names no lookup table".
    const auto require = [&w](const QObject* control, std::initializer_list<const QString*> names, const char* what) {
        for (const QString* n : names) {
            if (!n->trimmed().isEmpty()) continue;
            const QObject* p = control->parent();
            const QString name = (p ? p->objectName() + u'.' : QString()) + control->objectName();
            throw std::logic_error(name.toStdString() + " in " + w.objectName().toStdString() + " names no " + what);
        }
    };
    for (const LookupEdit* f : w.findChildren<LookupEdit*>()) {
        // A local copy, so the pointers handed to require() stay valid during the call.
        const LookupOptions o = f->options();
        require(f, {&o.pshowselect, &o.pshowkey}, "lookup table");
    }
    // From here on the demand depends on use: a start value only for pdispvalue 1 or 2, a picture
    // column only when bound, a header key only when a table is named.
    for (const Stextbox* f : w.findChildren<Stextbox*>())
        if (f->pdispvalue == 1 || f->pdispvalue == 2) require(f, {&f->pdispselect, &f->pdispkey}, "start value");
    for (const Getphoto* p : w.findChildren<Getphoto*>())
        if (!p->boundAlias().isEmpty()) require(p, {&p->pphofield, &p->pphobjname}, "picture column");
    for (const CmdMenu* c : w.findChildren<CmdMenu*>())
        if (!c->ptablename.trimmed().isEmpty()) require(c, {&c->pmainfield}, "header key");
}

// Breadth-first search below `from` for an object named `name` (case-insensitive).
QObject* findNamed(QObject* from, const QString& name) {
    // Searching level by level returns the nearest namesake. Any QObject can match, not only
    // widgets, and `from` itself is not tested.
    QList<QObject*> level{from};
    while (!level.isEmpty()) {
        QList<QObject*> next;
        for (QObject* o : level)
            for (QObject* c : o->children()) {
                if (c->objectName().compare(name, Qt::CaseInsensitive) == 0) return c;
                next << c;
            }
        level = next;
    }
    return nullptr;
}

void focusInto(QWidget* target) {
    // A widget that takes focus itself, or passes it to a proxy, is used directly. A plain
    // container hands it to an enabled child reachable by Tab; if there is none, the focus stays
    // where it was.
    if (target->focusProxy() || target->focusPolicy() != Qt::NoFocus) {
        target->setFocus(Qt::ShortcutFocusReason);
        return;
    }
    for (QWidget* c : target->findChildren<QWidget*>())
        if ((c->focusPolicy() & Qt::TabFocus) && c->isEnabled()) {
            c->setFocus(Qt::ShortcutFocusReason);
            return;
        }
}

// A filter shared by the controls it is installed on. Returning true swallows the key; false
// leaves it to the control, which happens whenever the window has nothing to do for it.
class FunctionKeys : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        // With Shift, Ctrl or Alt held the key is not ours; the keypad flag alone is ignored.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        const int key = k->key();
        if (key < Qt::Key_F3 || key > Qt::Key_F12) return false;
        StdForms* f = formsetOf(qobject_cast<QWidget*>(o));
        if (!f) return false;
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            QWidget* bar = f->resolve(f->pcmdmenu);
            if (!bar) return false;
            auto* b = bar->findChild<QAbstractButton*>(key == Qt::Key_F3 ? QStringLiteral("savebtn")
                                                                         : QStringLiteral("abortbtn"));
            // A missing or disabled button leaves the key to the control.
            if (!b || !b->isEnabled()) return false;
            // Save runs the focused field's check first: a refused code is never saved.
            if (key == Qt::Key_F3 && !checkFocusedField()) return true;
            b->click();
            return true;
        }
        // The index equals the key's number: F5 reads pfocus[5] and F9 reads pfocus[9].
        const QString path = f->pfocus[5 + key - Qt::Key_F5].trimmed();
        if (path.isEmpty()) return false;
        QWidget* target = f->resolve(path);
        if (!target) return false;
        focusInto(target);
        return true;
    }
};

FunctionKeys* functionKeys() {
    static auto* filter = new FunctionKeys;  // lives for the whole run
    return filter;
}

}  // namespace

// ---- free functions ----

void hideByRights(QWidget* button) {
    if (!button) return;
    // This mark makes the hiding last: setButtonEnabled() refuses to enable a marked button, and
    // outsideCloseAllowed() passes over it.
    button->setProperty(kHiddenProperty, true);
    button->setVisible(false);
    button->setEnabled(false);
}

void setAccessKey(QAbstractButton* button, QChar key) {
    // Stored in upper case so that 's' and 'S' end up as one key in bindAccessKeys().
    if (button) button->setProperty(kAccessProperty, QString(key.toUpper()));
}

bool hiddenByRights(const QWidget* button) { return button && button->property(kHiddenProperty).toBool(); }

void setButtonEnabled(QWidget* button, bool enabled) {
    // Asking to enable a button hidden by rights disables it instead, so callers need not test for
    // rights themselves.
    if (button) button->setEnabled(enabled && !hiddenByRights(button));
}

namespace {

// Used as a stack: initializeWith() looks at the last entry only. The pointers are weak, so an
// owner destroyed meanwhile reads as null.
QList<QPointer<const StdForms>>& rightsOwners() {
    static QList<QPointer<const StdForms>> list;
    return list;
}

}  // namespace

RightsOwnerScope::RightsOwnerScope(const QWidget* owner) {
    // An entry is added even for a null owner, so the destructor's removal always has its
    // counterpart. Such an entry also covers an outer owner. Scopes must end in the reverse order
    // of their start.
    rightsOwners().append(owner ? formsetOf(owner) : nullptr);
}

RightsOwnerScope::~RightsOwnerScope() { rightsOwners().removeLast(); }

QString rightsText(const QVariantList& arguments, QString* column, QString* row) {
    const QString full = QStringLiteral("1111111111");
    // Two arguments are expected: a menu column and row, or a function key with row 0. With any
    // other count, `column` and `row` are left untouched.
    if (arguments.size() != 2) return full;
    const bool on = loginRights();
    const int r = arguments[1].toInt();
    if (r != 0) {
        const int c = arguments[0].toInt();
        if (column) *column = twoDigits(c);
        if (row) *row = twoDigits(r);
        // With logins off the text is ten blanks. As only "0" refuses a right, blanks refuse
        // nothing.
        if (!on) return QString(10, u' ');
        rt::State& s = rt::state();
        // Both indexes count from 1 and are checked before ur is asked; a pair out of range or a
        // blank answer ends in the full text.
        if (c >= 1 && c <= rt::State::kUrColumns && r >= 1 && r <= rt::State::kUrRows) {
            const QString t = s.ur(c, r);
            if (!t.trimmed().isEmpty()) return t;
        }
        return full;
    }
    // A function key: _xurt holds rows of four columns, the key in the second
    // and the rights text in the fourth; only whole rows are read.
    const QString key = arguments[0].toString().trimmed();
    if (column) *column = key;
    if (row) *row = QStringLiteral("0");
    if (!on) return QString(10, u' ');
    const QVector<QString>& urt = rt::state()._xurt;
    // With 10 entries the rows start at 0 and 4, and entries 8 and 9 are ignored. The first row
    // with the key decides, even when its rights text is blank.
    for (qsizetype i = 0; i + 3 < urt.size(); i += 4) {
        if (urt[i + 1].trimmed() != key) continue;
        return urt[i + 3].trimmed().isEmpty() ? full : urt[i + 3];
    }
    return full;
}

script::Services scriptServices() {
    script::Services s;
    s.msgbox = [](const QString& text) { return zq::msgbox(text); };
    s.setting = [](QChar set, int pos, int len) {
        return rt::settings().value(set, pos, len);
    };
    s.english = rt::english();
    const QDir prog(rt::programFolder());
    s.baseFolder = prog.absolutePath();
    s.allowedFolders << prog.absoluteFilePath(QStringLiteral("prg")) << prog.absoluteFilePath(QStringLiteral("rpt"));
    // A blank path must be skipped: QDir would take it as the current folder and add that to the
    // allowed ones.
    if (!rt::state()._xtemppath.trimmed().isEmpty()) s.allowedFolders << QDir(rt::state()._xtemppath).absolutePath();
    return s;
}

StdForms* formsetOf(const QWidget* control) {
    // The walk begins at the control itself, so a StdForms passed in is its own answer; null gives
    // null.
    for (QObject* p = const_cast<QWidget*>(control); p; p = p->parent())
        if (auto* f = qobject_cast<StdForms*>(p)) return f;
    return nullptr;
}

void installFunctionKeys(QWidget* control) {
    // Installing the same filter on a control again does not make it run twice.
    if (control) control->installEventFilter(functionKeys());
}

// ---- StdForms ----

StdForms::StdForms(const QString& name, bool privateSession, QWidget* parent)
    : QWidget(parent), m_private(privateSession) {
    setObjectName(name.trimmed());
    m_form = new QWidget(this);
    m_form->setObjectName(QStringLiteral("form1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_form);
    // The default targets of F5, F6 and F7. They are only paths, looked up when the key is
    // pressed, so the controls need not exist yet.
    pfocus[5] = QStringLiteral("form1.fgetkey1");
    pfocus[6] = QStringLiteral("form1.xbrowse1.grid1");
    pfocus[7] = QStringLiteral("form1.getkey1");
}

StdForms::~StdForms() {
    // Going, the window runs no rule more: the widget with the focus gives it up quietly.
    if (QWidget* f = QApplication::focusWidget(); f && isAncestorOf(f)) {
        const QSignalBlocker quiet(f);
        f->clearFocus();
    }
    // Must come before the cursors are closed: windows sharing this session let go of it in answer
    // to the signal.
    emit sessionEnding();
    if (m_session) m_session->closeAll();
}

void StdForms::openTables(std::initializer_list<SideTable> tables) {
    db::DataSession& ss = session();
    for (const SideTable& t : tables) {
        const QString name = QString::fromLatin1(t.table);
        // A table already open in the session is reused, but its order and position are still
        // reset, which other users of that cursor will notice.
        db::Cursor* c = ss.cursor(name);
        if (!c) c = &ss.openTable(QString::fromLatin1(t.db), name);
        c->setOrderTag(QString::fromLatin1(t.tag));
        c->top();
    }
}

db::DataSession& StdForms::session() {
    if (m_shared) {
        if (m_sessionOwner) return m_sessionOwner->session();
        // Reached when the owner is gone: m_shared stays true, so the window gets a session of its
        // own rather than falling back to the main one. Like the private session, it is created on
        // first use.
        if (!m_session) m_session = std::make_unique<db::DataSession>(rt::database(), schema::registry());
        return *m_session;
    }
    if (!m_private) return rt::mainSession();
    if (!m_session) m_session = std::make_unique<db::DataSession>(rt::database(), schema::registry());
    return *m_session;
}

db::Database& StdForms::database() { return rt::database(); }

void StdForms::shareSession(StdForms* owner) {
    // Drops the link to an earlier owner, so only the current one can end the sharing.
    disconnect(m_ownerLink);
    // Never a loop of owners: a window that reaches this one keeps its own set.
    for (StdForms* o = owner; o; o = o->m_sessionOwner)
        if (o == this) owner = nullptr;
    m_shared = owner != nullptr;
    m_sessionOwner = owner;
    if (!owner) return;
    m_ownerLink = connect(owner, &StdForms::sessionEnding, this, [this] {
        // Before the owner's cursors go: nothing here may reach them again.
        disconnect(m_ownerLink);
        // Cleared before the mode change and the refresh, so whatever these trigger gets a new
        // session from session() and not the owner's.
        m_sessionOwner = nullptr;
        setPcondflag(ModeBrowse);
        refresh();
    });
    refresh();
}

void StdForms::setPcondflag(int mode) {
    // Stands before the early return, so that repeating the current mode still clears the unsaved
    // state. Nothing here sets it: only setToolBarMode() does.
    if (mode != ModeNew && mode != ModeEdit) m_updmode = false;
    if (mode == m_pcondflag) return;
    // Changed before the signal, so that listeners read the new mode.
    m_pcondflag = mode;
    emit modeChanged(mode);
}

void StdForms::setToolBarMode(int mode) {
    // Set first, so hasUnsavedEdits() is already right when modeChanged is emitted.
    m_updmode = mode == ModeNew || mode == ModeEdit;
    setPcondflag(mode);
}

void StdForms::initialize(const rt::WindowArgs& args) {
    QVariantList a;
    // Two zeros mean no menu position, and the empty list lets initializeWith() take the opener's
    // rights. If either is set, both are passed.
    if (args.menuColumn != 0 || args.menuRow != 0) a << args.menuColumn << args.menuRow;
    initializeWith(a);
}

void StdForms::initializeWith(const QVariantList& arguments) {
    // Runs first: a window with a blank source name throws before its script runs or its opening
    // is logged.
    requireSources(*this);
    if (psetbackcolor != 0) {
        QPalette pal = m_form->palette();
        pal.setColor(QPalette::Window, unpackBgr(rt::state()._xformrgb));
        m_form->setPalette(pal);
        m_form->setAutoFillBackground(true);
    }
    // Before logging and placing, because the script can change the title that is logged and the
    // size that is placed.
    runScreenScript();
    logEntry();
    // When the window is already visible, it is placed again here with the size the script left;
    // otherwise the Show event does it.
    if (isVisible()) {
        place();
        m_placed = true;
    }
    const StdForms* owner = rightsOwners().isEmpty() ? nullptr : rightsOwners().last().data();
    // A window opened without a menu position takes over the rights text of the innermost scope's
    // owner. With two arguments, or without an owner, rightsText() decides.
    if (arguments.size() != 2 && owner && owner != this)
        puserright = owner->puserright;
    else
        puserright = rightsText(arguments, &pmenucol, &pmenurow);
    refresh();
}

void StdForms::runScreenScript() {
    // A window named "stock" with no pscrprg looks for prg/Scr_stock.js, while a pscrprg of
    // "sub/a" is cut to its file name and gives prg/a.js.
    QString name = pscrprg.trimmed().isEmpty() ? QStringLiteral("Scr_") + objectName().trimmed() : pscrprg.trimmed();
    name = QFileInfo(name).fileName();  // a name, never a path
    if (!name.endsWith(QLatin1String(".js"), Qt::CaseInsensitive)) name += QStringLiteral(".js");
    const QString path = QDir(rt::programFolder()).filePath(QStringLiteral("prg/") + name);
    if (!QFileInfo::exists(path)) return;  // anything else there is refused by name
    script::ScriptHost host(scriptServices());
    host.setRoot(script::widgetRoot(m_form, this));
    const script::Outcome out = host.runFile(path);
    if (!out.ok) msgbox(scriptErrorText(path, out));
}

void StdForms::logEntry() {
    if (!setting::system::changeLog.flag()) return;
    const bool sql = rt::state()._xprgver.trimmed().compare(QLatin1String("SQL"), Qt::CaseInsensitive) == 0;
    // The log's existence is tested only outside SQL mode; when it is missing, the entry is
    // skipped silently.
    if (!sql && !rt::changeLogExists()) return;
    rt::insertlog(windowTitle(), txt(u"進入處理"),
                  QStringLiteral("Form1"), QString(), QString(), QString(),
                  sql ? QStringLiteral("SQL") : QStringLiteral("DBF"));
}

void StdForms::place() {
    // Inside an MDI area the surrounding sub-window has to move, not this widget within it.
    QWidget* target = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    if (pxytype >= 1 && pxytype <= 4) {
        const rt::State& s = rt::state();
        const double tops[] = {s._xtop1, s._xtop2, s._xtop3, s._xtop4};
        const double lefts[] = {s._xleft1, s._xleft2, s._xleft3, s._xleft4};
        const QFontMetrics fm(m_form->font());
        // Stored positions count in characters of the form's font: left 10 and top 4, at 7 pixels
        // average width and 15 height, give (70, 60).
        target->move(qRound(lefts[pxytype - 1] * fm.averageCharWidth()), qRound(tops[pxytype - 1] * fm.height()));
    } else if (pxytype == 5) {
        // Centred: a window held in a dialog of its own moves that dialog.
        if (target == this && !isWindow() && window() != rt::MainWindow::instance()) target = window();
        QRect area;
        // The area has to be in the target's own coordinates: the parent's rectangle for a child,
        // screen coordinates for a window.
        if (QWidget* p = target->parentWidget(); p && !target->isWindow()) area = p->rect();
        else if (rt::MainWindow* m = rt::MainWindow::instance()) area = m->frameGeometry();
        else if (QScreen* sc = screen()) area = sc->availableGeometry();
        target->move(area.center() - QPoint(target->width() / 2, target->height() / 2));
    }
    // A sub-window opens whole inside the main window's area where it fits.
    if (QWidget* p = target->parentWidget(); p && target != this) {
        const QRect room = p->rect();
        QPoint at = target->pos();
        // The upper limit applies first and the left edge last: 300 wide at x 600 in an 800 wide
        // room moves to 500, while one 900 wide would get -100 and is set to 0. The + 1 is there
        // because right() is the last pixel inside.
        at.setX(std::max(room.left(), std::min(at.x(), room.right() + 1 - target->width())));
        at.setY(std::max(room.top(), std::min(at.y(), room.bottom() + 1 - target->height())));
        if (at != target->pos()) target->move(at);
    }
}

void StdForms::watchFrame() {
    // Only while hidden, because changing window flags hides a visible window.
    if (isWindow() && !isVisible()) {
        // A window of its own: its frame buttons, no close box.
        const Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowMinimizeButtonHint |
                                        Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint;
        // Modal, it has no minimise button: the window manager would take its owner along.
        const Qt::WindowFlags own = fw::frameButtons(pminbutton && windowModality() == Qt::NonModal, pmaxbutton);
        // Compares and replaces the button bits alone; the other window flags stay as they are.
        if ((windowFlags() & buttons) != (own & buttons)) setWindowFlags((windowFlags() & ~buttons) | own);
        return;
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // This runs at every show and parent change; remembering the frame keeps the signal from being
    // connected twice.
    if (!sub || sub == m_frame) return;
    m_frame = sub;
    // The window closes through its own exit button only.
    if (!sub->isVisible()) sub->setWindowFlags(Qt::SubWindow | frameButtons());
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { applyRights(); });
}

bool StdForms::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ParentChange: watchFrame(); break;
    case QEvent::Show:
        watchFrame();
        // Only the first show places the window, so one the user has moved keeps its position when
        // shown again.
        if (!m_placed) {
            place();
            m_placed = true;
        }
        // Done at show time, when buttons and keys added after construction are present.
        bindAccessKeys();
        applyRights();
        break;
    case QEvent::WindowActivate: applyRights(); break;
    default: break;
    }
    return QWidget::event(e);
}

void StdForms::bindAccessKeys() {
    QSet<QString> keys;
    for (auto* b : findChildren<QAbstractButton*>()) {
        const QString k = b->property(kAccessProperty).toString();
        if (!k.isEmpty()) keys.insert(k);
    }
    for (const QString& k : keys) {
        // A second shortcut for the same key would make it ambiguous, so keys bound at an earlier
        // show are skipped.
        if (m_accessKeys.contains(k)) continue;
        auto* sc = new QShortcut(QKeySequence(QStringLiteral("Alt+") + k), this);
        sc->setContext(Qt::WidgetWithChildrenShortcut);
        auto press = [this, k] {
            // The button is chosen when the key is pressed: of several sharing it, the first that
            // is enabled and not hidden within the window is clicked.
            for (auto* b : findChildren<QAbstractButton*>())
                if (b->property(kAccessProperty).toString() == k && b->isEnabled() && b->isVisibleTo(this)) {
                    b->click();
                    return;
                }
        };
        connect(sc, &QShortcut::activated, this, press);
        // Qt emits this signal instead of activated() when another shortcut claims the same keys.
        connect(sc, &QShortcut::activatedAmbiguously, this, press);
        m_accessKeys.insert(k);
    }
}

QObject* StdForms::resolveObject(const QString& path) const {
    // "thisformset.form1.grid1" drops its first part, takes form1 as the form and searches for
    // grid1 below it. "thisformset" alone is the window; a path starting with neither form1 nor
    // thisform finds nothing.
    QStringList parts = path.trimmed().split(u'.', Qt::SkipEmptyParts);
    if (parts.isEmpty()) return nullptr;
    if (parts.first().compare(QLatin1String("thisformset"), Qt::CaseInsensitive) == 0) parts.removeFirst();
    if (parts.isEmpty()) return const_cast<StdForms*>(this);
    QObject* at = nullptr;
    const QString& head = parts.first();
    if (head.compare(QLatin1String("form1"), Qt::CaseInsensitive) == 0 ||
        head.compare(QLatin1String("thisform"), Qt::CaseInsensitive) == 0)
        at = m_form;
    else
        return nullptr;
    // Each part is searched at any depth, so containers in between may be left out of the path; a
    // part not found ends in null.
    for (int i = 1; i < parts.size() && at; ++i) at = findNamed(at, parts[i]);
    return at;
}

QWidget* StdForms::resolve(const QString& path) const { return qobject_cast<QWidget*>(resolveObject(path)); }

bool StdForms::rightAllowed(int flag) const {
    if (!loginRights() || flag < 1) return true;
    // Flags count from 1: in "1101111111" flag 3 is "0" and refused. A position past the end of
    // the text is allowed.
    return puserright.trimmed().mid(flag - 1, 1) != QLatin1String("0");
}

void StdForms::applyRights() {
    if (!loginRights()) return;
    // The order carries meaning, as applyRights() derives each button's flag from its place;
    // inserting a name would shift the rights of those after it.
    static const QStringList bar{"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn", "showbtn"};
    static const QStringList panel{"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"};
    const struct {
        const char* name;
        const QStringList& buttons;
    } targets[] = {{"cmdmenu1", bar}, {"prtseter1", panel}, {"prtseter2", panel}};
    for (const auto& t : targets)
        if (auto* c = m_form->findChild<QWidget*>(QLatin1String(t.name), Qt::FindDirectChildrenOnly))
            applyRights(c, t.buttons);
}

void StdForms::applyRights(QWidget* container, const QStringList& buttons) {
    if (!container || !loginRights()) return;
    // Flags begin at 2: newbtn at index 0 follows the second character and showbtn at index 5 the
    // seventh. Buttons are only hidden here, never shown again.
    for (int i = 0; i < buttons.size(); ++i)
        if (!rightAllowed(i + 2))
            if (auto* b = container->findChild<QWidget*>(buttons[i])) hideByRights(b);
}

void StdForms::refresh() {
    // The controls come first, so handlers of refreshed() see them up to date.
    refreshControls(m_form);
    emit refreshed();
    update();
}

void StdForms::refreshAfter(const std::function<void()>& change) {
    // Keeps the previous value so that nested calls restore it properly. An exception also
    // restores it, but skips the refresh.
    const bool was = std::exchange(m_refreshFollows, true);
    try {
        change();
    } catch (...) {
        m_refreshFollows = was;
        throw;
    }
    m_refreshFollows = was;
    refresh();
}

void StdForms::release() {
    // Must be set before closing, since closeEvent() would otherwise go through the exit button
    // again.
    m_releasing = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

bool StdForms::outsideCloseAllowed() {
    // When the whole program is leaving, the close is allowed before unsaved edits or buttons are
    // looked at.
    if (rt::MainWindow* main = rt::MainWindow::instance(); main && main->leaving()) return true;
    if (hasUnsavedEdits()) return false;
    const struct {
        QString container;
        const char* button;
    } exits[] = {{pcmdmenu, "closebtn"}, {QStringLiteral("form1.prtseter1"), "exitbtn"},
                 {QStringLiteral("form1.prtseter2"), "exitbtn"}};
    for (const auto& x : exits) {
        QWidget* container = resolve(x.container);
        auto* b = container ? container->findChild<QAbstractButton*>(QLatin1String(x.button)) : nullptr;
        // A button hidden by rights is passed over for the next candidate, but a disabled one
        // refuses the close. With no usable exit button at all the window may close.
        if (!b || hiddenByRights(b)) continue;
        if (!b->isEnabled()) return false;
        b->click();  // its steps end in release(), which this close then completes
        return m_releasing;
    }
    return true;
}

void StdForms::closeEvent(QCloseEvent* e) {
    if (!m_releasing && !outsideCloseAllowed()) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void StdForms::answerPicked(const QString& value, std::any data) {
    m_answer = WindowAnswer{WindowAnswer::Picked, value, std::move(data)};
    // Keeps the plain key value in step with the answer for code that reads pkeyvalue.
    pkeyvalue = value;
}

void StdForms::answerCancelled(const QString& text) {
    m_answer = WindowAnswer{WindowAnswer::Cancelled, text, {}};
    pkeyvalue = text;
}

WindowAnswer StdForms::answer() const {
    // An explicit answer wins. Otherwise pkeyvalue decides: "NOSHOW" means cancelled, and any
    // other text, even a blank one, counts as picked.
    if (m_answer) return *m_answer;
    const bool quit = pkeyvalue.trimmed() == QLatin1String("NOSHOW");
    return WindowAnswer{quit ? WindowAnswer::Cancelled : WindowAnswer::Picked, pkeyvalue, {}};
}

bool StdForms::hasUnsavedEdits() const {
    return m_updmode;
}

void StdForms::contextMenuEvent(QContextMenuEvent* e) {
    // The edit entries of every control, then the window's own shortcuts.
    QMenu* menu = rt::editShortcutMenu(QApplication::focusWidget(), this);
    menu->setObjectName(QStringLiteral("shortcutmenu"));
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    if (!pshortcut[1].trimmed().isEmpty()) {
        menu->addSeparator();
        // Entries count from 1 and the first blank one ends the list, so those after a gap are not
        // shown.
        for (int n = 1; n <= 5; ++n) {
            const QString entry = pshortcut[n];
            if (entry.trimmed().isEmpty()) break;
            // Only the first '@' separates: "Stock@show()" is captioned "Stock" and runs "show()".
            // Without one the entry is shown but does nothing.
            const int at = entry.indexOf(u'@');
            const QString caption = at < 0 ? entry : entry.left(at);
            const QString command = at < 0 ? QString() : entry.mid(at + 1).trimmed();
            QAction* a = menu->addAction(caption);
            // The command is captured by value, so a later change to pshortcut does not affect an
            // open menu.
            connect(a, &QAction::triggered, this, [this, command] {
                if (!command.isEmpty()) runShortcut(command);
            });
        }
    }
    menu->popup(e->globalPos());
    e->accept();
}

void StdForms::runShortcut(const QString& command) {
    // Each command gets a fresh host with the same root as the screen script, so script state is
    // not carried over in a host from one command to the next.
    script::ScriptHost host(scriptServices());
    host.setRoot(script::widgetRoot(m_form, this));
    const script::Outcome out = host.run(command, QStringLiteral("pshortcut"));
    if (!out.ok) msgbox(scriptErrorText(QStringLiteral("pshortcut"), out));
}

}  // namespace zq::fw
