#include "runtime/windowtrace.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QRect>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "runtime/menu.h"

namespace zq::rt {

QStringList menuListing() {
    QHash<int, int> pads;       // popup id -> pad number
    QHash<int, int> places;     // popup id -> next place in it
    QHash<int, int> subPlaces;  // sub-menu id -> its place in its pad
    int pad = 0;
    for (const MenuPopup& p : menuPopups())
        if (p.parent == 0) pads.insert(p.id, ++pad);
    QStringList lines;
    for (const MenuItem& m : menuItems()) {
        const int place = places[m.popup]++;
        if (m.action == MenuAction::Submenu) {
            subPlaces.insert(m.submenu, place);
            continue;
        }
        if (!m.window) continue;
        QString window = QString::fromLatin1(m.window);
        if (m.windowEnglish) window += u'|' + QString::fromLatin1(m.windowEnglish);
        const bool inSub = !pads.contains(m.popup);
        int parent = m.popup;
        if (inSub)
            for (const MenuPopup& p : menuPopups())
                if (p.id == m.popup) parent = p.parent;
        lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                     .arg(pads.value(parent))
                     .arg(inSub ? subPlaces.value(m.popup) : place)
                     .arg(inSub ? place : -1)
                     .arg(window, QString::fromUtf16(m.caption));
    }
    return lines;
}

namespace {

void write(const QString& line) {
    std::fputs(qUtf8Printable(line + u'\n'), stdout);
    std::fflush(stdout);
}

QAbstractButton* shownButton(QWidget* content, const QString& name) {
    for (auto* button : content->findChildren<QAbstractButton*>(name))
        if (button->isEnabled() && button->isVisibleTo(content)) return button;
    return nullptr;
}

// Whether `button` is one of `content`'s own, not of a window inside it.
bool ownButton(QWidget* content, QAbstractButton* button) {
    for (QWidget* w = button->parentWidget(); w && w != content; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<QMdiSubWindow*>(w)) return false;
    return button->isVisibleTo(content);
}

QAbstractButton* closeButton(QWidget* content, const QString& name) {
    for (auto* button : content->findChildren<QAbstractButton*>(name))
        if (ownButton(content, button)) return button;
    return nullptr;
}

// "close<TAB>name<TAB>x y key": the middle of the window's close button
// within `window` and the key that presses it ("-" for none); the button
// is the close or exit button, else one captioned as a user's way out.
void writeClose(QWidget* content, QWidget* window) {
    QAbstractButton* button = closeButton(content, QStringLiteral("closebtn"));
    if (!button) button = closeButton(content, QStringLiteral("exitbtn"));
    if (!button)
        for (auto* b : content->findChildren<QAbstractButton*>()) {
            if (!b->isEnabled()) continue;
            // "離     開" is 離開.
            const QString caption = b->text().remove(u'&').remove(u' ').remove(u'\u3000');
            const QString tip = b->toolTip().trimmed();
            for (const char16_t* out : {u"離開", u"結束離開", u"結束作業", u"放棄", u"取消", u"結束"})
                if ((caption == QStringView(out) || tip == QStringView(out)) && ownButton(content, b)) {
                    button = b;
                    break;
                }
            if (button) break;
        }
    QString point = QStringLiteral("-");
    if (button) {
        const QPoint at = button->mapTo(window, button->rect().center());
        QString key = button->property("zqAccessKey").toString();
        if (!key.isEmpty()) key = QStringLiteral("alt+") + key.toLower();
        else if (!button->shortcut().isEmpty()) key = button->shortcut().toString().toLower();
        else key = QKeySequence::mnemonic(button->text()).toString().toLower();
        if (key.isEmpty()) key = QStringLiteral("-");
        point = QStringLiteral("%1 %2 %3").arg(at.x()).arg(at.y()).arg(key);
    }
    write(QStringLiteral("close\t%1\t%2").arg(content->objectName(), point));
}

// The middle of a button of sub-window `sub`'s title bar within its window
// on the display, "x y", or "-" when the bar has none.
QString titleButton(QMdiSubWindow* sub, QStyle::SubControl control) {
    // Maximised, its buttons stand in the corner of the main window's menu bar.
    if (sub->isMaximized() && control == QStyle::SC_TitleBarMinButton) {
        auto* main = qobject_cast<QMainWindow*>(sub->window());
        QWidget* corner = main && main->menuWidget() ? static_cast<QMenuBar*>(main->menuWidget())->cornerWidget()
                                                     : nullptr;
        if (!corner || !corner->isVisible() || !(sub->windowFlags() & Qt::WindowMinimizeButtonHint))
            return QStringLiteral("-");
        QStyleOptionComplex opt;
        opt.initFrom(corner);
        opt.subControls = QStyle::SC_MdiMinButton;
        if (sub->windowFlags() & Qt::WindowMaximizeButtonHint) opt.subControls |= QStyle::SC_MdiNormalButton;
        if (sub->windowFlags() & Qt::WindowCloseButtonHint) opt.subControls |= QStyle::SC_MdiCloseButton;
        const QRect r = corner->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiMinButton, corner);
        if (!r.isValid() || r.isEmpty()) return QStringLiteral("-");
        const QPoint at = corner->mapTo(sub->window(), r.center());
        return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
    }
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = int(sub->windowState());
    opt.subControls = QStyle::SC_All;
    if (sub->isActiveWindow() && sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub)
        opt.state |= QStyle::State_Active;
    // The bar as the sub-window lays it out: inside its border, when it has one.
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub) ? 0 : 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, control, sub);
    if (!r.isValid() || r.isEmpty()) return QStringLiteral("-");
    const QPoint at = sub->mapTo(sub->window(), r.center());
    return QStringLiteral("%1 %2").arg(at.x()).arg(at.y());
}

// "frame<TAB>name<TAB>buttons<TAB>owned|-[<TAB>x y]": the frame buttons window
// `w` asks for ("min max close", "-" for none), whether it is a dialog or a
// modal window held over its owner; for a sub-window, the middle of its
// minimise button.
void writeFrame(QWidget* content, QWidget* w) {
    const Qt::WindowFlags f = w->windowFlags();
    QStringList buttons;
    if (f & Qt::WindowMinimizeButtonHint) buttons << QStringLiteral("min");
    if (f & Qt::WindowMaximizeButtonHint) buttons << QStringLiteral("max");
    if (f & Qt::WindowCloseButtonHint) buttons << QStringLiteral("close");
    QString line = QStringLiteral("frame\t%1\t%2\t%3")
                       .arg(content->objectName(), buttons.isEmpty() ? QStringLiteral("-") : buttons.join(u' '),
                            w->isWindow() && (w->windowType() == Qt::Dialog || w->windowModality() != Qt::NonModal)
                                ? QStringLiteral("owned")
                                : QStringLiteral("-"));
    if (auto* sub = qobject_cast<QMdiSubWindow*>(w)) line += u'\t' + titleButton(sub, QStyle::SC_TitleBarMinButton);
    write(line);
}

class Trace : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::WindowStateChange) {
            // "state<TAB>name<TAB>minimized|maximized|normal<TAB>x y": a
            // sub-window's state, with the middle of its restore button.
            auto* sub = qobject_cast<QMdiSubWindow*>(o);
            if (!sub || !sub->widget()) return false;
            const Qt::WindowStates st = sub->windowState();
            const QString name = sub->widget()->objectName();
            QPointer<QMdiSubWindow> p(sub);
            QTimer::singleShot(50, sub, [p, st, name] {
                if (!p) return;
                write(QStringLiteral("state\t%1\t%2\t%3")
                          .arg(name,
                               st & Qt::WindowMinimized   ? QStringLiteral("minimized")
                               : st & Qt::WindowMaximized ? QStringLiteral("maximized")
                                                          : QStringLiteral("normal"),
                               titleButton(p, QStyle::SC_TitleBarNormalButton)));
            });
            return false;
        }
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
        if (qobject_cast<QMenu*>(w)) {
            if (e->type() == QEvent::Show) {
                write(QStringLiteral("menu\t") + w->objectName());
                for (QAction* a : static_cast<QMenu*>(w)->actions())
                    if (!a->isSeparator())
                        write(QStringLiteral("bar\t%1\t%2").arg(a->isEnabled() ? 1 : 0).arg(a->text()));
            }
            return false;
        }
        auto* sub = qobject_cast<QMdiSubWindow*>(w);
        const bool top = w->isWindow() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip ||
                                            w->windowType() == Qt::SplashScreen);
        if (!sub && !top) return false;
        QWidget* content = sub && sub->widget() ? sub->widget() : w;
        const QString name = content->objectName();
        QString line;
        if (e->type() == QEvent::Hide) {
            line = QStringLiteral("hidden\t") + name;
        } else {
            QStringList buttons;
            for (const char* b : {"prnbtn", "prtbtn", "prvbtn", "closebtn", "exitbtn", "showbtn"})
                if (shownButton(content, QString::fromLatin1(b))) buttons << QString::fromLatin1(b);
            // Where its close button is once its layout has settled.
            QTimer::singleShot(100, content, [content, w] {
                if (!content->isVisible()) return;
                writeClose(content, w->window());
                writeFrame(content, w);
            });
            const QRect frame(w->mapToGlobal(QPoint(0, 0)), w->size());
            line = QStringLiteral("shown\t%1\t%2\t%3\t%4\t%5 %6 %7 %8")
                       .arg(sub ? QStringLiteral("sub") : QStringLiteral("top"), name,
                            w->windowTitle().simplified(), buttons.join(u' '))
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
            if (auto* box = qobject_cast<QMessageBox*>(w)) line += u'\t' + box->text().simplified();
        }
        write(line);
        return false;
    }
};

}  // namespace

void traceWindows() {
    static Trace* trace = nullptr;
    if (trace || !qApp) return;
    trace = new Trace(qApp);
    qApp->installEventFilter(trace);
    QObject::connect(qApp, &QApplication::focusChanged, trace, [](QWidget*, QWidget* now) {
        // The window the keys go to: the sub-window's content, else the window.
        QString window, widget = QStringLiteral("-");
        if (now) {
            widget = QString::fromLatin1(now->metaObject()->className()) + u':' + now->objectName();
            QWidget* w = now;
            while (w && !qobject_cast<QMdiSubWindow*>(w) && !qobject_cast<QMdiSubWindow*>(w->parentWidget()) &&
                   !w->isWindow())
                w = w->parentWidget();
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->widget()) w = sub->widget();
            if (w) window = w->objectName();
        }
        write(QStringLiteral("focus\t%1\t%2").arg(window, widget));
    });
}

}  // namespace zq::rt
