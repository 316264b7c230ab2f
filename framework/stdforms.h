#pragma once
// The window base: every window of the system is a stdforms. It holds the
// inner form `form1` on which the window's controls sit, the window's mode,
// rights text and the paths of its key objects, and the data session whose
// cursors the controls and tool bars work on.
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <initializer_list>

#include <any>
#include <functional>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "platform/db/cursor.h"
#include "platform/script/scripthost.h"
#include "runtime/windows.h"

class QAbstractButton;

namespace zq::fw {

// Mode flag values.
enum Mode { ModeNew = 1, ModeBrowse = 2, ModeEdit = 3, ModeDelete = 4, ModeAbort = 7 };

// What a window called by another (callWindow) answers: no window could be
// opened, it was cancelled, or it picked `value`. After a cancel `value` is
// the text the window left for it in its pkeyvalue ("NOSHOW", or the
// calendar's empty text); callers go by the kind. A window whose pick is
// more than a text answers it typed in `data` as well.
struct WindowAnswer {
    enum Kind { NotOpened, Cancelled, Picked };
    Kind kind = NotOpened;
    QString value;
    std::any data;

    bool opened() const { return kind != NotOpened; }
    bool cancelled() const { return kind == Cancelled; }
    bool picked() const { return kind == Picked; }

    // What was picked, as T (a text pick as QString); nothing when the window
    // was not opened or cancelled. A pick of another type is a programming error.
    template <class T>
    std::optional<T> as() const {
        if (!picked()) return std::nullopt;
        if (const T* t = std::any_cast<T>(&data)) return *t;
        if constexpr (std::is_same_v<T, QString>)
            if (!data.has_value()) return value;
        throw std::logic_error(std::string("window answer is a ") + (data.has_value() ? data.type().name() : "text") +
                               ", not a " + typeid(T).name());
    }
};

// The flags of a window's frame: a caption, the minimise and maximise
// buttons asked for, and no close box.
inline Qt::WindowFlags frameButtons(bool minimise, bool maximise) {
    return Qt::CustomizeWindowHint | Qt::WindowTitleHint |
           (minimise ? Qt::WindowMinimizeButtonHint : Qt::WindowFlags()) |
           (maximise ? Qt::WindowMaximizeButtonHint : Qt::WindowFlags());
}

class StdForms : public QWidget, public rt::UnsavedEdits {
    Q_OBJECT
public:
    // `name` is the window's system name (its objectName, the screen script's
    // suffix); `privateSession`: the window keeps its own set of open tables
    // (otherwise it shares the program's main set).
    explicit StdForms(const QString& name, bool privateSession = true, QWidget* parent = nullptr);
    ~StdForms() override;

    // The creation steps: the controls' tables checked (a control that reads
    // one and names none throws std::logic_error), colour, screen script,
    // change-log entry, placement, rights from the opening arguments.
    // Windows call it at the end of their own construction, once their
    // controls exist. A menu pair (0, 0) means opened without arguments.
    void initialize(const rt::WindowArgs& args = {});
    // The same with the arguments as given: (column, row), (function-key
    // text, 0), or none.
    void initializeWith(const QVariantList& arguments);

    QWidget* form() const { return m_form; }  // "form1"
    db::DataSession& session();
    // Tables a window keeps open beside its views, each under its own name.
    struct SideTable {
        const char* table;
        const char* tag;
        const char* db = "st";
    };
    // Opens each table not yet open in the session, in the order of its tag,
    // standing on its first row.
    void openTables(std::initializer_list<SideTable> tables);
    // Works on `owner`'s set of open tables from now on, while the owner
    // lives; when the owner closes first this window falls back to an empty
    // set of its own, takes browse mode and shows again. nullptr ends it.
    void shareSession(StdForms* owner);
    StdForms* sessionOwner() const { return m_sessionOwner; }
    db::Database& database();

    // Mode flag; modeChanged is emitted on every change. Any mode but New
    // and Edit ends the tool bar's edit.
    int pcondflag() const { return m_pcondflag; }
    void setPcondflag(int mode);
    // The mode a tool bar's button takes: New and Edit open an edit the
    // window guards against a close (pupdmode) until the mode leaves them.
    void setToolBarMode(int mode);
    bool pnewflag() const { return m_pcondflag == ModeNew; }
    bool pupdmode() const { return m_updmode; }

    // Resolves an object path ("form1.fgetkey1.text1") from the window; nullptr when absent.
    QWidget* resolve(const QString& path) const;
    QObject* resolveObject(const QString& path) const;

    // Rights flag n (1 … 10) of puserright: true unless it is "0" while
    // setting 1/40 is "1".
    bool rightAllowed(int flag) const;
    // Hides and disables the rights-bound buttons of cmdmenu1, prtseter1 and prtseter2.
    void applyRights();
    // The same for one container: `buttons` are bound to flags 2, 3, … in order.
    void applyRights(QWidget* container, const QStringList& buttons);

    // Shows the current rows again: the bound input fields of the form, then
    // `refreshed` for every other control that follows a cursor (grids).
    void refresh();
    // Runs `change` (a mode change among other steps), then refresh(): the
    // fields take the new mode as it changes and show their values once, at
    // the refresh.
    void refreshAfter(const std::function<void()>& change);
    bool refreshFollows() const { return m_refreshFollows; }
    // Closes the window (its sub-window when it has one); it is deleted.
    // This is the window's own way out: any other close (the window
    // manager's close, Alt+F4, the sub-window's menu) is refused while a
    // record is new or edited, and otherwise goes through the window's exit
    // button when it has one (the tool bar's 離開, the print panel's
    // 結束離開), which is refused while that button is disabled.
    void release();

    bool hasUnsavedEdits() const override;

    // The window's answer to the window that called it. Both set pkeyvalue
    // to the text the system keeps for the answer: the value picked, or
    // `text` for a cancel. A pick that is more than its text goes in `data`
    // (WindowAnswer::as).
    void answerPicked(const QString& value, std::any data = {});
    void answerCancelled(const QString& text = QStringLiteral("NOSHOW"));
    // The answer as it stands: what the window said, or else its pkeyvalue,
    // "NOSHOW" read as a cancel.
    WindowAnswer answer() const;

    // Window properties by their system names.
    int pnowpos = 0;
    QString pgetkey = QStringLiteral("form1.fgetkey1.text1");
    QString ppointer = QStringLiteral("form1.fpointer1");
    QString pcmdmenu = QStringLiteral("form1.cmdmenu1");
    std::array<QString, 13> pfocus{};  // pfocus[5] … pfocus[12]
    QString puserright = QString(10, u' ');
    QString pmenucol, pmenurow;
    QString pkeyvalue;
    QVariant pfuture1, pfuture2;
    int psetbackcolor = 1;
    QString pscrprg;
    int pxytype = 0;
    // The frame's minimise and maximise buttons. No frame has a close box: a
    // window closes through its own exit button.
    bool pminbutton = true;
    bool pmaxbutton = true;
    void setMinMaxButtons(bool shown) { pminbutton = pmaxbutton = shown; }
    Qt::WindowFlags frameButtons() const { return fw::frameButtons(pminbutton, pmaxbutton); }
    std::array<QString, 6> pshortcut{};  // pshortcut[1] … pshortcut[5]
    QString pdispkey;
    bool pcsview = false;

signals:
    void modeChanged(int mode);
    void refreshed();
    // The window's set of open tables is about to go (it is being destroyed).
    void sessionEnding();

protected:
    void contextMenuEvent(QContextMenuEvent* e) override;
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Runs a right-click shortcut command; windows override to offer theirs.
    virtual void runShortcut(const QString& command);

private:
    void runScreenScript();
    void logEntry();
    void place();
    void watchFrame();
    void bindAccessKeys();
    // A close from outside: false keeps the window open.
    bool outsideCloseAllowed();

    QWidget* m_form;
    int m_pcondflag = ModeBrowse;
    bool m_updmode = false;
    bool m_refreshFollows = false;
    std::unique_ptr<db::DataSession> m_session;  // private set, or null for the main set
    bool m_private = true;
    // shared set of open tables
    bool m_shared = false;
    QPointer<StdForms> m_sessionOwner;
    QMetaObject::Connection m_ownerLink;
    bool m_placed = false;
    QPointer<QWidget> m_frame;  // the sub-window being watched
    QSet<QString> m_accessKeys;  // access keys bound to shortcuts
    bool m_releasing = false;    // closing through release()
    std::optional<WindowAnswer> m_answer;  // what the window said
};

// The window a control sits in, or nullptr.
StdForms* formsetOf(const QWidget* control);

// The request of a window a window opens for its current record, in its mode
// (New, Edit or Browse) and on its open tables: the line and detail dialogs,
// and the dialogs that take the record's key.
struct DialogRequest {
    int mode = ModeBrowse;
    QPointer<StdForms> owner = {};
    QString key = {};
};

// Function keys every framework control carries: F3 save, F4 undo, F5 … F12
// focus targets (F2 belongs to the lookup fields). Install on the control.
void installFunctionKeys(QWidget* control);

// The rights text that opening arguments give (setting 1/40, _xur, _xurt);
// `column` and `row` get the texts of pmenucol and pmenurow.
QString rightsText(const QVariantList& arguments, QString* column = nullptr, QString* row = nullptr);

// While a scope lives, a window initialised without a menu pair or function
// key takes the rights text of the owner's window instead of every right, so
// a window opened by another follows the user's rights for that one. Scopes
// nest; the newest owner counts. callWindow opens its window inside one.
class RightsOwnerScope {
public:
    explicit RightsOwnerScope(const QWidget* owner);
    ~RightsOwnerScope();
    RightsOwnerScope(const RightsOwnerScope&) = delete;
    RightsOwnerScope& operator=(const RightsOwnerScope&) = delete;
};

// Framework captions, tips and messages in English (setting 0/97 "!");
// defined with the input fields.
bool englishTexts();

// A button hidden by rights (or by a setting) stays hidden and disabled,
// whatever enables it later; setButtonEnabled respects that.
void hideByRights(QWidget* button);
bool hiddenByRights(const QWidget* button);
void setButtonEnabled(QWidget* button, bool enabled);

// The access key of a button (pressed with Alt): it clicks the first enabled
// button of the window that carries that key, wherever the focus is inside
// the window. Bound when the window is shown.
void setAccessKey(QAbstractButton* button, QChar key);

// What customer scripts may reach: msgbox, the settings, and the folders
// prg, rpt and the temporary folder.
script::Services scriptServices();

}  // namespace zq::fw
