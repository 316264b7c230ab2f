#include "runtime/windows.h"

#include <QApplication>
#include <QDebug>
#include <QDialog>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include "platform/text/text.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"

#include <algorithm>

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

bool isOpen(const Opened& o) {
    return o.window && o.frame && !o.window->isHidden() && !o.frame->isHidden();
}

void prune() {
    auto& list = opened();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Opened& o) { return !isOpen(o); }), list.end());
}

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

QWidget* openWindow(const QString& name, int menuColumn, int menuRow, const QVariantList& extra, QWidget* owner) {
    const auto it = creators().constFind(key(name));
    if (it == creators().constEnd()) {
        if (!key(name).isEmpty()) msgbox(txt(u"S此功能尚未提供 (%1)").arg(name.trimmed()));
        return nullptr;
    }
    QWidget* window = (*it)(WindowArgs{menuColumn, menuRow, extra});
    if (!window) return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    if (window->objectName().isEmpty()) window->setObjectName(key(name));

    QWidget* frame = window;
    MainWindow* main = MainWindow::instance();
    // A modal window blocks the main window and its sub-windows: what it
    // opens becomes a window of its own over it, which it does not block.
    // So does what a window of its own opens: inside the main window it
    // would stand behind that window.
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal && owner) modal = owner->window();
    if (modal == main) modal = nullptr;
    if (qobject_cast<QDialog*>(window)) {
        if (modal && !window->parentWidget()) window->setParent(modal, window->windowFlags() | Qt::Dialog);
        else if (main && !window->parentWidget()) window->setParent(main, window->windowFlags() | Qt::Dialog);
    } else if (modal) {
        window->setParent(modal, window->windowFlags() | Qt::Window);
    } else if (main) {
        // The size the window gave itself (or its size hint), within the area;
        // a window that asked to be maximised fills the area.
        const QSize own = window->testAttribute(Qt::WA_Resized) ? window->size() : QSize();
        const bool maximised = window->windowState() & Qt::WindowMaximized;
        QMdiSubWindow* sub = main->mdiArea()->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        frame = sub;
        const QMargins m = sub->contentsMargins();
        const QSize framed = own.isValid() ? own + QSize(m.left() + m.right(), m.top() + m.bottom()) : sub->sizeHint();
        sub->resize(framed.boundedTo(main->mdiArea()->viewport()->size()).expandedTo(sub->minimumSizeHint()));
        if (maximised) sub->setWindowState(Qt::WindowMaximized);
    }
    opened().append(Opened{key(name), window, frame});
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

void focusBack(QWidget* widget, Qt::FocusReason reason) {
    if (!widget || !widget->isVisible()) return;
    if (QWidget* top = widget->window(); !top->isActiveWindow()) top->activateWindow();
    QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(widget);
    for (QWidget* p = widget; p && !sub; p = p->parentWidget()) sub = qobject_cast<QMdiSubWindow*>(p);
    if (sub)
        if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub) area->setActiveSubWindow(sub);
    if (sub != widget && widget->isEnabled() && QApplication::focusWidget() != widget) widget->setFocus(reason);
}

FocusReturn::FocusReturn() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    for (QWidget* w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) m_chain << w;
}

FocusReturn::~FocusReturn() {
    if (QCoreApplication::closingDown()) return;
    for (const QPointer<QWidget>& w : m_chain) {
        if (!w || !w->isVisible()) continue;
        if (w->focusPolicy() == Qt::NoFocus && !w->isWindow() && !qobject_cast<QMdiSubWindow*>(w.data())) continue;
        focusBack(w, w == m_chain.first() ? Qt::ActiveWindowFocusReason : Qt::OtherFocusReason);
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

}  // namespace zq::rt
