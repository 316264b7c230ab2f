#pragma once
// Helpers of the window tests: settings positions, windows that show inside
// a modal wait, modal dialogs, typed text.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QStringList>
#include <QWindow>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

#include "runtime/settings.h"

namespace zq::test {

// Sets `value` at 1-based position `pos` of settings string `set`.
inline void setSetting(QChar set, int pos, const QString& value) {
    QString s = rt::settings().text(set);
    if (s.size() < pos - 1 + value.size()) s = s.leftJustified(pos - 1 + value.size(), u' ');
    s.replace(pos - 1, value.size(), value);
    rt::settings().setText(set, s);
}

// Sets each position of settings string `set` to its value.
inline void setSettings(QChar set, std::initializer_list<std::pair<int, const char*>> values) {
    for (auto [pos, v] : values) setSetting(set, pos, QString::fromLatin1(v));
}

// Runs `act` on the widget `find` answers once it answers one (inside the
// modal wait of whatever opened it); fails the test, naming `what`, when it
// never does.
inline void whenFound(std::function<QWidget*()> find, std::function<void(QWidget*)> act, const QString& what) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, find, act, what] {
        if (QWidget* w = find()) {
            timer->stop();
            timer->deleteLater();
            act(w);
            return;
        }
        if (++*tries > 2000) {  // ten seconds
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "window " << what.toStdString() << " never showed";
        }
    });
    timer->start(5);
}

// Answers a file dialog with `path`, as a user's pick does. The folder view
// is filled by another thread, and until it holds the file a pick made can
// be lost again: pick until the dialog holds it, then end the dialog (its
// own accept check reads the same view).
inline void acceptFile(QFileDialog* dlg, const QString& path) {
    const QStringList want{QFileInfo(path).absoluteFilePath()};
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            if (dlg->selectedFiles() == want) return true;
            dlg->selectFile(path);
            if (auto* typed = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                if (dlg->selectedFiles() != want) typed->setText(want.first());
            return dlg->selectedFiles() == want;
        },
        5000))
        << "the file dialog never held " << path.toStdString();
    static_cast<QDialog*>(dlg)->done(QDialog::Accepted);
}

// Runs `act` on the top-level window `name` once it shows.
inline void whenShown(const QString& name, std::function<void(QWidget*)> act) {
    whenFound(
        [name]() -> QWidget* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == name && w->isVisible()) return w;
            return nullptr;
        },
        std::move(act), name);
}

// Runs `act` on the widget `name`, top-level or inside another window, once it shows.
inline void whenVisible(const QString& name, std::function<void(QWidget*)> act) {
    whenFound(
        [name]() -> QWidget* {
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == name && w->isVisible()) return w;
            return nullptr;
        },
        std::move(act), name);
}

// Clicks `target` through its window, as the user's mouse does: a window
// that a modal window blocks does not get the click.
inline void clickThroughWindow(QWidget* target) {
    QWidget* top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      target->mapTo(top, target->rect().center()));
}

// The middle of button `control` of sub-window `sub`'s title bar.
inline QPoint titleButton(QMdiSubWindow* sub, QStyle::SubControl control) {
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.titleBarFlags = sub->windowFlags();
    bar.titleBarState = int(sub->windowState());
    bar.subControls = QStyle::SC_All;
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &bar, sub) ? 0 : 4;
    bar.rect = QRect(border, border, sub->width() - 2 * border,
                     sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, control, sub).center();
}

// Acts on the next modal dialog from inside its own event loop; fails the
// test when none appears. A modal window up already (the window the test
// works in) is not the next one.
inline void onModal(std::function<void(QWidget*)> act) {
    QList<QPointer<QWidget>> up;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->isModal()) up << w;
    whenFound(
        [up]() -> QWidget* {
            QWidget* m = QApplication::activeModalWidget();
            return m && !up.contains(m) ? m : nullptr;
        },
        std::move(act), QStringLiteral("modal"));
}

// Types text as key presses, Chinese characters included.
inline void typeText(QWidget* target, const QString& text) {
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, c.unicode() < 128 ? QTest::asciiToKey(char(c.unicode())) : Qt::Key_unknown,
                        Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &press);
        QKeyEvent release(QEvent::KeyRelease, press.key(), Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(target, &release);
    }
}

// The warnings printed while it lives whose text starts with `prefix`.
class Warnings {
public:
    explicit Warnings(QString prefix)
        : m_prefix(std::move(prefix)), m_outer(current()), m_was(qInstallMessageHandler(&Warnings::take)) {
        current() = this;
    }
    ~Warnings() {
        qInstallMessageHandler(m_was);
        current() = m_outer;
    }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;
    const QStringList& seen() const { return m_seen; }

private:
    static Warnings*& current() {
        static Warnings* w = nullptr;
        return w;
    }
    static void take(QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (Warnings* w = current(); w && type == QtWarningMsg && text.startsWith(w->m_prefix)) w->m_seen << text;
    }
    QString m_prefix;
    QStringList m_seen;
    Warnings* m_outer;
    QtMessageHandler m_was;
};

}  // namespace zq::test
