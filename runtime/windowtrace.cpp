#include "runtime/windowtrace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QMdiSubWindow>
#include <QRect>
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

class Trace : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide) return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w) return false;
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
            for (const char* b : {"prnbtn", "prtbtn", "prvbtn", "closebtn", "exitbtn"})
                for (auto* button : content->findChildren<QAbstractButton*>(QString::fromLatin1(b)))
                    if (button->isEnabled() && button->isVisibleTo(content)) {
                        buttons << QString::fromLatin1(b);
                        break;
                    }
            const QRect frame(w->mapToGlobal(QPoint(0, 0)), w->size());
            line = QStringLiteral("shown\t%1\t%2\t%3\t%4\t%5 %6 %7 %8")
                       .arg(sub ? QStringLiteral("sub") : QStringLiteral("top"), name,
                            w->windowTitle().simplified(), buttons.join(u' '))
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
        }
        std::fputs(qUtf8Printable(line + u'\n'), stdout);
        std::fflush(stdout);
        return false;
    }
};

}  // namespace

void traceWindows() {
    static Trace* trace = nullptr;
    if (trace || !QCoreApplication::instance()) return;
    trace = new Trace(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(trace);
}

}  // namespace zq::rt
