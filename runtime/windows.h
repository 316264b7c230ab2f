#pragma once
// The window factory: windows are registered by name and opened by name with
// their menu pair. Opening a window leaves a reference to it under its name
// (the open-window registry), empty again once the window has closed.
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <typeinfo>

namespace zq::rt {

// What a window is opened with: its menu pair (0, 0 when opened without one,
// which gives full rights unless the opening window hands over its own) and
// the opener's request, a struct the window declares beside it (empty when
// opened from the menu).
struct WindowArgs {
    int menuColumn = 0;
    int menuRow = 0;
    std::any request;

    // The request as R: R's defaults when there is none. A request of
    // another type is a programming error.
    template <class R>
    R as() const {
        if (!request.has_value()) return R{};
        if (const R* r = std::any_cast<R>(&request)) return *r;
        throw std::logic_error(std::string("window request is a ") + request.type().name() + ", not a " +
                               typeid(R).name());
    }
};

// The request of a window opened at one key: a record window at its code, a
// print window at its number, the unknown-caller notice at the number.
struct OpenAt {
    QString key = {};
};

// The request of a menu bar that opens its window at a page (advmark).
struct MenuPage {
    int page = 0;
};

// Makes a new window; nullptr when it cannot be made.
using WindowCreator = std::function<QWidget*(const WindowArgs&)>;

// Windows that can hold edits not yet saved (new or edit mode) implement this,
// so that leaving the program can ask before discarding them.
class UnsavedEdits {
public:
    virtual ~UnsavedEdits() = default;
    virtual bool hasUnsavedEdits() const = 0;
};

// Registers (or replaces) the creator of a window name. Names are
// case-insensitive.
void registerWindow(const QString& name, WindowCreator creator);
void unregisterWindow(const QString& name);
bool isWindowRegistered(const QString& name);
QStringList registeredWindows();

// Opens a new instance of a window. A dialog is shown as a top-level window
// over the main window; any other widget goes into the main window's
// multiple-document area (or is shown on its own when there is no main
// window). Opened from `owner` (a widget of the window that opens it) or
// while a modal window runs, it stands over that window instead: a dialog
// is owned by it, any other widget becomes a window of its own over it,
// unless that window is the main window. The window is deleted when it
// closes. Returns nullptr (and opens nothing) when its creator failed, and
// when no window of that name is registered, after the message
// "S此功能尚未提供 (<name>)" unless the name is blank. `modal`: a window of
// its own is shown modal from its first showing, without a minimise button
// (shown, hidden and shown again the window manager may leave it unmapped).
QWidget* openWindow(const QString& name, int menuColumn = 0, int menuRow = 0, std::any request = {},
                    QWidget* owner = nullptr, bool modal = false);

// Gives the focus back to `widget` after a message or a modal window
// answered: its top-level window and its sub-window of the main window are
// active again. A sub-window passed itself is only made active (the focus
// goes back to where it was in it).
void focusBack(QWidget* widget, Qt::FocusReason reason = Qt::OtherFocusReason);

// Where the user is: the widget with the focus (none yet: the one focusBack
// gave it back to, while the display makes its window active) and the
// widgets around it up to its window. When the scope ends (a message answered, a window called
// closed) the focus is back there; when the widget went meanwhile (a cell's
// editor), the nearest of them still shown takes it (the grid, else the window).
class FocusReturn {
public:
    FocusReturn();
    ~FocusReturn();
    FocusReturn(const FocusReturn&) = delete;
    FocusReturn& operator=(const FocusReturn&) = delete;
    // The focus stays where it goes meanwhile.
    void dismiss() { m_chain.clear(); }
    // The focus back there now, once.
    void restore();

private:
    QList<QPointer<QWidget>> m_chain;
};

// From now on every window of its own keeps to its frame: a minimise or
// maximise it has no button for (or a minimise of a modal window) is undone,
// it opens inside the screen's available area, and a modal window takes the
// keys once it is up.
void guardWindowFrames();

// Window `w` (a window of its own) moved and sized to lie inside the
// screen's available area, frame and all.
void keepOnScreen(QWidget* w);

// The window last opened under `name` while it is open, else nullptr.
QWidget* openedWindow(const QString& name);

// True when the window named by the part of `objectPath` before its first dot
// (the whole text when there is none) is open: "ctm.form1.name" tests ctm.
bool isnullobj(const QString& objectPath);

// Every window opened through the factory that is still open, oldest first.
QList<QWidget*> openWindows();

// Deletes every window opened through the factory, the latest first
// (windows of their own and sub-windows alike), before the databases close.
void deleteOpenWindows();

// The open windows that report unsaved edits.
QList<QWidget*> windowsWithUnsavedEdits();

// Before leaving the program: true when there is nothing unsaved or the user
// agrees to discard it.
bool confirmDiscardEdits();

}  // namespace zq::rt
