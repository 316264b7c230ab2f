#include "runtime/windows.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <QWindowStateChangeEvent>

#include "platform/text/text.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <utility>

namespace zq::rt {

namespace {

struct Opened {
    QString name;
    QPointer<QWidget> window;  // the widget the creator made
    QPointer<QWidget> frame;   // its sub-window, or the window itself
};

QHash<QString, WindowCreator>& creators() {
    static QHash<QString, WindowCreator> c;
    return c;
}

// Every window opened, oldest first; closed ones are dropped as they are met.
QList<Opened>& opened() {
    static QList<Opened> o;
    return o;
}

QString key(const QString& name) { return name.trimmed().toLower(); }

// A minimised sub-window hides the window inside it: it is open while its frame is.
bool isOpen(const Opened& o) {
    return o.window && o.frame && !o.frame->isHidden();
}

void prune() {
    auto& list = opened();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Opened& o) { return !isOpen(o); }), list.end());
}

// The user's place in the window that opened a sub-window: back there when
// the sub-window closes while it is the active one and the last one opened
// of those still open (a window opened since keeps the focus it took).
class OpenerReturn : public QObject {
public:
    OpenerReturn(QMdiSubWindow* sub, QWidget* window)
        : QObject(sub), m_sub(sub), m_window(window), m_back(std::make_shared<FocusReturn>()) {
        sub->installEventFilter(this);
    }
    ~OpenerReturn() override {
        if (!m_pending) m_back->dismiss();
    }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (o != m_sub || e->type() != QEvent::Close) return false;
        prune();
        const QMdiArea* area = m_sub->mdiArea();
        m_pending = area && area->activeSubWindow() == m_sub && !opened().isEmpty() &&
                    opened().constLast().window == m_window;
        if (!m_pending) return false;
        // Once the sub-window is gone and the area has made its own choice.
        QTimer::singleShot(0, QCoreApplication::instance(),
                           [self = QPointer<OpenerReturn>(this), sub = QPointer<QMdiSubWindow>(m_sub), back = m_back] {
                               if (sub && sub->isVisible()) {  // the close was refused
                                   if (self) self->m_pending = false;
                                   return;
                               }
                               back->restore();
                           });
        return false;
    }

private:
    QMdiSubWindow* m_sub;
    QPointer<QWidget> m_window;
    std::shared_ptr<FocusReturn> m_back;
    bool m_pending = false;
};

}  // namespace

void registerWindow(const QString& name, WindowCreator creator) {
    if (key(name).isEmpty() || !creator) return;
    creators().insert(key(name), std::move(creator));
}

void unregisterWindow(const QString& name) { creators().remove(key(name)); }

bool isWindowRegistered(const QString& name) { return creators().contains(key(name)); }

QStringList registeredWindows() {
    QStringList names = creators().keys();
    names.sort();
    return names;
}

QWidget* openWindow(const QString& name, int menuColumn, int menuRow, std::any request, QWidget* owner, bool modal) {
    const auto it = creators().constFind(key(name));
    if (it == creators().constEnd()) {
        if (!key(name).isEmpty()) msgbox(txt(u"S此功能尚未提供 (%1)").arg(name.trimmed()));
        return nullptr;
    }
    QWidget* window = nullptr;
    try {
        window = (*it)(WindowArgs{menuColumn, menuRow, std::move(request)});
    } catch (const std::logic_error& e) {
        // Handed what it does not take (a screen script naming the wrong window):
        // nothing opens, and the program goes on.
        qWarning("window %s: %s", qPrintable(key(name)), e.what());
        msgbox(txt(u"S無法開啟視窗 (%1)").arg(name.trimmed()));
        return nullptr;
    }
    if (!window) return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (window->objectName().isEmpty()) window->setObjectName(key(name));

    QWidget* frame = window;
    MainWindow* main = MainWindow::instance();
    // A modal window blocks the main window and its sub-windows: what it
    // opens becomes a window of its own over it, which it does not block.
    // So does what a window of its own opens: inside the main window it
    // would stand behind that window.
    QWidget* over = QApplication::activeModalWidget();
    if (!over && owner) over = owner->window();
    if (over == main) over = nullptr;
    if (qobject_cast<QDialog*>(window)) {
        if (over && !window->parentWidget()) window->setParent(over, window->windowFlags() | Qt::Dialog);
        else if (main && !window->parentWidget()) window->setParent(main, window->windowFlags() | Qt::Dialog);
    } else if (over) {
        window->setParent(over, window->windowFlags() | Qt::Window);
    } else if (main) {
        // The size the window gave itself (or its size hint), within the area;
        // a window that asked to be maximised fills the area.
        const QSize own = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
        const bool maximised = window->windowState() & Qt::WindowMaximized;
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        new OpenerReturn(sub, window);
        frame = sub;
        const QMargins m = sub->contentsMargins();
        const QSize framed = own.isValid() ? own + QSize(m.left() + m.right(), m.top() + m.bottom()) : sub->sizeHint();
        sub->resize(framed.boundedTo(main->mdiArea()->viewport()->size()).expandedTo(sub->minimumSizeHint()));
        if (maximised) sub->setWindowState(Qt::WindowMaximized);
    }
    opened().append(Opened{key(name), window, frame});
    if (modal && frame->isWindow()) {
        frame->setWindowModality(Qt::ApplicationModal);
        frame->setWindowFlag(Qt::WindowMinimizeButtonHint, false);
    }
    frame->show();
    // A new sub-window takes the keys, once the menu that opened it has let go.
    if (frame != window) QTimer::singleShot(0, window, [window] {
        const QWidget* now = QApplication::focusWidget();
        if (!window->isVisible() || (now && (now == window || window->isAncestorOf(now)))) return;
        // The user is in another window already.
        for (const Opened& o : opened())
            if (o.window && o.window != window && now && (o.window == now || o.window->isAncestorOf(now))) return;
        if (QApplication::activeModalWidget()) return;
        for (QWidget* w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain())
            if (window->isAncestorOf(w) && w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                focusBack(w, Qt::TabFocusReason);
                return;
            }
        focusBack(window);
    });
    return window;
}

namespace {

// The widget focusBack gave the focus back to while its window waits for the
// display to make it active: where the user is until the focus lands.
QPointer<QWidget>& arriving() {
    static QPointer<QWidget> w;
    static const QMetaObject::Connection landed =
        QObject::connect(qApp, &QApplication::focusChanged, qApp, [](QWidget*, QWidget* now) {
            if (now) w.clear();
        });
    return w;
}

}  // namespace

void focusBack(QWidget* widget, Qt::FocusReason reason) {
    if (!widget || !widget->isVisible()) return;
    // Active on the display too: the window manager may have given the focus
    // elsewhere when a window closed, before the program heard of it.
    if (QWidget* top = widget->window();
        !top->isActiveWindow() || (top->windowHandle() && QGuiApplication::focusWindow() != top->windowHandle()))
        top->activateWindow();
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(widget);
    for (QWidget* p = widget; p && !sub; p = p->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(p);
    if (sub)
        if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    if (sub != widget && widget->isEnabled() && QApplication::focusWidget() != widget) widget->setFocus(reason);
    if (!QApplication::focusWidget()) arriving() = widget;
}

FocusReturn::FocusReturn() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    QWidget* at = QApplication::focusWidget();
    if (!at) at = arriving();
    for (QWidget* w = at; w; w = w->isWindow() ? nullptr : w->parentWidget()) m_chain << w;
}

FocusReturn::~FocusReturn() { restore(); }

void FocusReturn::restore() {
    const QList<QPointer<QWidget>> chain = std::exchange(m_chain, {});
    if (QCoreApplication::closingDown()) return;
    for (const QPointer<QWidget>& w : chain) {
        if (!w || !w->isVisible()) continue;
        if (w->focusPolicy() == Qt::NoFocus && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w.data())) continue;
        focusBack(w, w == chain.first() ? Qt::ActiveWindowFocusReason : Qt::OtherFocusReason);
        return;
    }
}

QWidget* openedWindow(const QString& name) {
    prune();
    const QString k = key(name);
    const auto& list = opened();
    for (auto it = list.crbegin(); it != list.crend(); ++it)
        if (it->name == k) return it->window;
    return nullptr;
}

bool isnullobj(const QString& objectPath) {
    const int dot = objectPath.indexOf(u'.');
    return openedWindow(dot < 0 ? objectPath : objectPath.left(dot)) != nullptr;
}

QList<QWidget*> openWindows() {
    prune();
    QList<QWidget*> out;
    for (const auto& o : opened()) out << o.window;
    return out;
}

void deleteOpenWindows() {
    QList<QPointer<QWidget>> frames;
    for (const Opened& o : opened()) frames.prepend(o.frame);
    opened().clear();
    for (const QPointer<QWidget>& f : frames) delete f.data();
}

namespace {

// The window itself, or a window inside it (a modal window's dialog holds
// its window), has edits not yet saved.
bool holdsUnsavedEdits(QWidget* w) {
    if (auto* edits = dynamic_cast<const UnsavedEdits*>(w); edits && edits->hasUnsavedEdits()) return true;
    const QList<QWidget*> inner = w->findChildren<QWidget*>();
    return std::any_of(inner.begin(), inner.end(), [](QWidget* c) {
        auto* edits = dynamic_cast<const UnsavedEdits*>(c);
        return edits && edits->hasUnsavedEdits();
    });
}

}  // namespace

QList<QWidget*> windowsWithUnsavedEdits() {
    QList<QWidget*> out;
    for (QWidget* w : openWindows())
        if (holdsUnsavedEdits(w)) out << w;
    return out;
}

bool confirmDiscardEdits() {
    if (windowsWithUnsavedEdits().isEmpty()) return true;
    return msgbox(QStringLiteral("Y尚有視窗在新增或修改中,資料尚未存檔,是否放棄存檔並脫離系統?")) == IdYes;
}

namespace {

// Whether `w` is a window of its own on the display that the user moves
// between (not a menu, tip or splash).
bool userWindow(const QWidget* w) {
    if (!w || !w->isWindow()) return false;
    const Qt::WindowType t = w->windowType();
    return t == Qt::Window || t == Qt::Dialog || t == Qt::Sheet || t == Qt::Tool;
}

// The frame margins the window manager gives: the window's own once it is
// mapped, else those of the main window (the same decorations).
QMargins frameMarginsOf(const QWidget* w) {
    const QRect f = w->frameGeometry(), g = w->geometry();
    QMargins m(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    if (m.isNull())
        if (const MainWindow* main = MainWindow::instance(); main && main != w && main->isVisible()) {
            const QRect mf = main->frameGeometry(), mg = main->geometry();
            m = QMargins(mg.left() - mf.left(), mg.top() - mf.top(), mf.right() - mg.right(), mf.bottom() - mg.bottom());
        }
    return m;
}

// Keeps every window of the program as its frame gives it: a request to
// minimise or maximise a window without that button (the window manager
// offers both all the same), or to minimise a modal window, is undone; a
// window opens inside the screen's available area; a modal window takes the
// keys once it is up.
class FrameGuard : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const QEvent::Type type = e->type();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(o)) {
            if (type == QEvent::WindowStateChange)
                restoreAsMinimised(sub, static_cast<QWindowStateChangeEvent*>(e)->oldState());
            if (type == QEvent::WindowStateChange || type == QEvent::ZOrderChange || type == QEvent::Hide ||
                (type == QEvent::Move && sub->isMinimized()))
                tidyLater(sub->mdiArea());
            return false;
        }
        if (type == QEvent::Resize)
            if (auto* area = qobject_cast<QMdiArea*>(o->parent()); area && area->viewport() == o) tidyLater(area);
        if (type != QEvent::WindowStateChange && type != QEvent::Show) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!userWindow(w) || w == MainWindow::instance()) return false;
        if (type == QEvent::WindowStateChange) refuse(w);
        else if (type == QEvent::Show) shown(w);
        return false;
    }

private:
    static void refuse(QWidget* w) {
        const Qt::WindowStates state = w->windowState();
        Qt::WindowStates kept = state;
        // A modal window is never minimised: the window manager would take its
        // owner with it and leave nothing on the screen that takes the keys.
        if ((state & Qt::WindowMinimized) &&
            (!(w->windowFlags() & Qt::WindowMinimizeButtonHint) || w->windowModality() != Qt::NonModal))
            kept &= ~Qt::WindowMinimized;
        if ((state & (Qt::WindowMaximized | Qt::WindowFullScreen)) && !(w->windowFlags() & Qt::WindowMaximizeButtonHint))
            kept &= ~(Qt::WindowMaximized | Qt::WindowFullScreen);
        if (kept == state) return;
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, w, [p, kept] {
            if (!p || !p->isVisible()) return;
            p->setWindowState(kept);
            p->raise();
            p->activateWindow();
        });
    }

    // A sub-window restored from its minimised bar comes back as it was when
    // it was minimised: maximised, or at its own size.
    static void restoreAsMinimised(QMdiSubWindow* sub, Qt::WindowStates old) {
        static const char* const kWasMaximised = "zqMaximisedWhenMinimised";
        const Qt::WindowStates now = sub->windowState();
        if ((now & Qt::WindowMinimized) && !(old & Qt::WindowMinimized)) {
            sub->setProperty(kWasMaximised, bool(old & Qt::WindowMaximized));
        } else if ((old & Qt::WindowMinimized) && !(now & Qt::WindowMinimized)) {
            if (!(now & Qt::WindowMaximized) && sub->property(kWasMaximised).toBool())
                QTimer::singleShot(0, sub, [p = QPointer<QMdiSubWindow>(sub)] {
                    if (p && p->isVisible() && !(p->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
                        p->showMaximized();
                });
            sub->setProperty(kWasMaximised, false);
        }
    }

    // The minimised sub-windows lie in a row along the bottom of the area,
    // the oldest on the left (a full row: the next one above it), in front
    // of the other sub-windows unless one of those is maximised. A bar
    // dragged away goes back to its place; one that closes leaves its place
    // to the next.
    static void tidyLater(QMdiArea* area) {
        if (!area || area->property("zqTidying").toBool()) return;
        area->setProperty("zqTidying", true);
        QTimer::singleShot(0, area, [p = QPointer<QMdiArea>(area)] {
            if (!p) return;
            p->setProperty("zqTidying", false);
            tidy(p);
        });
    }

    static void tidy(QMdiArea* area) {
        QList<QMdiSubWindow*> bars;
        bool maximised = false;
        for (QMdiSubWindow* sub : area->subWindowList(QMdiArea::CreationOrder)) {
            if (sub->isHidden()) continue;
            if (sub->isMinimized()) bars << sub;
            else if (sub->isMaximized()) maximised = true;
        }
        const QRect room = area->viewport()->rect();
        QPoint at;
        for (int i = 0; i < bars.size(); ++i) {
            const QSize size = bars[i]->size();
            if (i == 0) at = QPoint(room.left(), room.bottom() + 1 - size.height());
            else if (at.x() + size.width() > room.right() + 1) at = QPoint(room.left(), at.y() - size.height());
            if (bars[i]->pos() != at) bars[i]->move(at);
            at.rx() += size.width();
        }
        if (maximised || bars.isEmpty()) return;
        // In front: after every sub-window that is not minimised, in stacking order.
        const QObjectList stack = area->viewport()->children();
        qsizetype lastOther = -1, firstBar = stack.size();
        for (qsizetype i = 0; i < stack.size(); ++i) {
            auto* sub = qobject_cast<QMdiSubWindow*>(stack[i]);
            if (!sub || sub->isHidden()) continue;
            if (sub->isMinimized()) firstBar = std::min(firstBar, i);
            else lastOther = i;
        }
        if (firstBar < lastOther)
            for (QMdiSubWindow* bar : bars) bar->raise();
    }

    static void shown(QWidget* w) {
        // Where a window opens is the place it was given, else its dialog's
        // (over its owner) or the window manager's: one not placed yet is only
        // sized here, and moved back inside once it is up.
        fit(w, w->testAttribute(Qt::WA_Moved));
        // Once the window manager has framed it, its own margins count.
        QPointer<QWidget> p(w);
        QTimer::singleShot(200, w, [p] {
            if (!p || !p->isVisible()) return;
            if (!(p->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) fit(p);
            // The modal window up takes the keys, whatever the window manager did
            // with it: the display's focus too, not only the program's.
            if (p == QApplication::activeModalWidget() && p->windowHandle() &&
                QGuiApplication::focusWindow() != p->windowHandle()) {
                p->raise();
                p->windowHandle()->requestActivate();
            }
        });
    }

public:
    // Within the screen's available area, frame and all (a screen of its
    // own: the offscreen platform's is no user's); `move` false: sized only.
    static void fit(QWidget* w, bool move = true) {
        QScreen* screen = w->screen();
        if (!screen || QGuiApplication::platformName() == QLatin1String("offscreen") ||
            (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
            return;
        const QRect area = screen->availableGeometry();
        const QMargins m = frameMarginsOf(w);
        const QSize room(area.width() - m.left() - m.right(), area.height() - m.top() - m.bottom());
        if (w->width() > room.width() || w->height() > room.height())
            w->resize(w->size().boundedTo(room).expandedTo(w->minimumSize()));
        if (!move) return;
        const QRect outer = w->geometry().marginsAdded(m);
        QPoint at = outer.topLeft();
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - outer.width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - outer.height())));
        if (at != outer.topLeft()) w->move(at);
    }
};

}  // namespace

void keepOnScreen(QWidget* w) {
    if (w && w->isWindow()) FrameGuard::fit(w);
}

void guardWindowFrames() {
    static FrameGuard* guard = nullptr;
    if (guard || !qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    guard = new FrameGuard(qApp);
    qApp->installEventFilter(guard);
}

}  // namespace zq::rt
