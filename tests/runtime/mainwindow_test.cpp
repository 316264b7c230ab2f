#include <gtest/gtest.h>

#include "runtime/mainwindow.h"
#include "tests/runtime/app.h"

#include <QAction>
#include <QCursor>
#include <QDialog>
#include <QStyle>
#include <QStyleOption>
#include <QWindow>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "runtime/windows.h"
#include "widgettest.h"

using zq::rt::MainWindow;

TEST(MainWindow, FrameMenuAndExit) {
    zq::test::app();
    MainWindow main("進出口貿易系統  公司名稱:測試   軟體版本:V06.00.0046");
    EXPECT_EQ(MainWindow::instance(), &main);
    main.show();
    EXPECT_TRUE(main.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(main.windowTitle(), "進出口貿易系統  公司名稱:測試   軟體版本:V06.00.0046");

    auto* mdi = main.findChild<QMdiArea*>("mdiarea");
    ASSERT_NE(mdi, nullptr);
    EXPECT_EQ(main.centralWidget(), mdi);
    EXPECT_EQ(main.mdiArea(), mdi);

    auto* system = main.menuBar()->findChild<QMenu*>("pad8");
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->title(), "系統維護");
    auto* exit = main.findChild<QAction*>("exit");
    ASSERT_NE(exit, nullptr);
    EXPECT_EQ(exit->text(), "脫離系統作業");
    EXPECT_TRUE(system->actions().contains(exit));

    // Building the menu again leaves one menu, not two.
    main.buildMenu();
    EXPECT_EQ(main.menuBar()->actions().size(), 8);
    exit = main.findChild<QAction*>("exit");
    ASSERT_NE(exit, nullptr);

    QWidget* child = new QWidget;
    QMdiSubWindow* sub = mdi->addSubWindow(child);
    sub->show();
    QSignalSpy closed(&main, &MainWindow::closed);
    exit->trigger();
    EXPECT_FALSE(main.isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(mdi->subWindowList().isEmpty());
}

TEST(MainWindow, InstanceFollowsTheLiveWindow) {
    zq::test::app();
    {
        MainWindow first;
        EXPECT_EQ(MainWindow::instance(), &first);
    }
    EXPECT_EQ(MainWindow::instance(), nullptr);
    MainWindow second;
    EXPECT_EQ(MainWindow::instance(), &second);
}

TEST(MainWindow, AWindowOpenedInsideItTakesTheKeys) {
    zq::test::app();
    MainWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // A window whose first control is a plain button, then the field.
    zq::rt::registerWindow(QStringLiteral("keyswin"), [](const zq::rt::WindowArgs&) -> QWidget* {
        auto* w = new QWidget;
        auto* l = new QVBoxLayout(w);
        auto* label = new QLabel(QStringLiteral("代號"), w);
        auto* field = new QLineEdit(w);
        field->setObjectName(QStringLiteral("first"));
        l->addWidget(label);
        l->addWidget(field);
        return w;
    });
    main.menuBar()->setFocus();  // where the menu leaves it
    QWidget* w = zq::rt::openWindow(QStringLiteral("keyswin"), 1, 1);
    ASSERT_TRUE(w);
    QCoreApplication::processEvents();
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), "first");
    QTest::keyClicks(QApplication::focusWidget(), "A1");
    EXPECT_EQ(w->findChild<QLineEdit*>("first")->text(), "A1");
    zq::rt::unregisterWindow(QStringLiteral("keyswin"));
    w->window()->close();
}

using zq::test::titleButton;

// Minimised with its title bar's button, a window inside the main window is
// still open: its name stays taken (the menu keeps its bar greyed). A window
// of its own refuses a minimise that its frame has no button for, whoever
// asks (the window manager offers it all the same), and keeps one it has.
TEST(MainWindow, MinimisedWindowsStayOpenAndFramesRefuseWhatTheyLack) {
    zq::test::app();
    MainWindow main;
    main.show();
    zq::rt::registerWindow(QStringLiteral("minwin"), [](const zq::rt::WindowArgs&) -> QWidget* {
        auto* w = new QWidget;
        w->resize(300, 200);
        return w;
    });
    QWidget* w = zq::rt::openWindow(QStringLiteral("minwin"), 1, 1);
    ASSERT_TRUE(w);
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_TRUE(sub);
    QCoreApplication::processEvents();
    const QPoint minimise = titleButton(sub, QStyle::SC_TitleBarMinButton);
    QTest::mouseMove(sub, minimise);
    QTest::mouseClick(sub, Qt::LeftButton, {}, minimise);
    ASSERT_TRUE(sub->isMinimized());
    EXPECT_TRUE(zq::rt::isnullobj(QStringLiteral("minwin.form1.name")));
    EXPECT_EQ(zq::rt::openedWindow(QStringLiteral("minwin")), w);
    zq::rt::unregisterWindow(QStringLiteral("minwin"));

    for (const bool button : {false, true}) {
        SCOPED_TRACE(button ? "a minimise button" : "no minimise button");
        QDialog own(&main, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               (button ? Qt::WindowMinimizeButtonHint : Qt::WindowFlags()));
        own.show();
        QCoreApplication::processEvents();
        own.windowHandle()->setWindowStates(Qt::WindowMinimized);
        QTest::qWait(20);
        EXPECT_EQ(own.isMinimized(), button);
    }
}

// Minimised sub-windows lie side by side along the bottom of the area, the
// one opened first on the left whatever the order they were minimised in,
// in front of the others: a window moved over them stays behind them; a bar
// that is restored leaves its place to the next one.
TEST(MainWindow, MinimisedWindowsLieAlongTheBottomOfTheArea) {
    zq::test::app();
    MainWindow main;
    main.resize(1000, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    for (const char* n : {"barone", "bartwo", "barbig"})
        zq::rt::registerWindow(QString::fromLatin1(n), [](const zq::rt::WindowArgs&) -> QWidget* {
            auto* w = new QWidget;
            w->resize(300, 200);
            return w;
        });
    QList<QMdiSubWindow*> subs;
    for (const char* n : {"barone", "bartwo", "barbig"}) {
        QWidget* w = zq::rt::openWindow(QString::fromLatin1(n), 1, 1);
        ASSERT_TRUE(w);
        subs << qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(subs.last());
    }
    QCoreApplication::processEvents();
    const QRect room = main.mdiArea()->viewport()->rect();
    const auto click = [](QMdiSubWindow* sub, QStyle::SubControl control) {
        const QPoint at = titleButton(sub, control);
        QTest::mouseMove(sub, at);
        QTest::mouseClick(sub, Qt::LeftButton, {}, at);
        QTest::qWait(1);
    };
    // In front: after every sub-window that is not minimised, in stacking order.
    const auto inFront = [&main](QMdiSubWindow* bar) {
        const QObjectList stack = main.mdiArea()->viewport()->children();
        for (qsizetype i = stack.indexOf(bar) + 1; i < stack.size(); ++i)
            if (auto* s = qobject_cast<QMdiSubWindow*>(stack[i]); s && s->isVisible() && !s->isMinimized()) return false;
        return true;
    };
    click(subs[1], QStyle::SC_TitleBarMinButton);
    click(subs[0], QStyle::SC_TitleBarMinButton);
    ASSERT_TRUE(subs[0]->isMinimized() && subs[1]->isMinimized());
    EXPECT_EQ(subs[0]->geometry().bottomLeft(), room.bottomLeft());
    EXPECT_EQ(subs[1]->geometry().bottom(), room.bottom());
    EXPECT_EQ(subs[1]->x(), subs[0]->geometry().right() + 1);

    // The window still open dragged down over them by its title (the mouse
    // through the main window, which keeps the button held), then clicked:
    // they stay in front.
    QWindow* win = main.windowHandle();
    const QPoint from = subs[2]->mapTo(&main, QPoint(subs[2]->width() / 3, 10));
    const QPoint to = from + (QPoint(0, room.bottom() - 100) - subs[2]->pos());
    QTest::mousePress(win, Qt::LeftButton, {}, from);
    for (int step = 1; step <= 4; ++step) QTest::mouseMove(win, from + (to - from) * step / 4);
    QTest::mouseRelease(win, Qt::LeftButton, {}, to);
    ASSERT_TRUE(subs[2]->geometry().intersects(subs[0]->geometry().united(subs[1]->geometry())));
    QTest::mouseClick(subs[2], Qt::LeftButton, {}, QPoint(subs[2]->width() / 2, subs[2]->height() / 2));
    QTest::qWait(1);
    EXPECT_TRUE(inFront(subs[0]) && inFront(subs[1]));

    // The left one restored: the other takes its place.
    click(subs[0], QStyle::SC_TitleBarNormalButton);
    EXPECT_FALSE(subs[0]->isMinimized());
    EXPECT_EQ(subs[1]->geometry().bottomLeft(), room.bottomLeft());

    for (const char* n : {"barone", "bartwo", "barbig"}) zq::rt::unregisterWindow(QString::fromLatin1(n));
    for (QMdiSubWindow* s : subs) s->close();
}

// The minimise button of the maximised sub-window, which stands in the
// main window's menu bar while the sub-window fills the area.
QPoint menuBarMinimise(QMenuBar* bar, QWidget** controls) {
    *controls = bar->cornerWidget(Qt::TopRightCorner);
    if (!*controls) return {};
    QStyleOptionComplex opt;
    opt.initFrom(*controls);
    opt.subControls = QStyle::SC_MdiMinButton | QStyle::SC_MdiNormalButton | QStyle::SC_MdiCloseButton;
    return (*controls)->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiMinButton, *controls).center();
}

// Restored from its minimised bar, a sub-window comes back as it was when it
// was minimised: maximised when it filled the area, else at its own place
// and size.
TEST(MainWindow, ARestoredWindowComesBackAsItWasMinimised) {
    zq::test::app();
    MainWindow main;
    main.resize(1000, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Case {
        const char* what;
        bool maximised;  // the window asks to open maximised
    } cases[] = {
        {"opened maximised", true},
        {"opened at its own size", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zq::rt::registerWindow(QStringLiteral("restwin"), [&c](const zq::rt::WindowArgs&) -> QWidget* {
            auto* w = new QWidget;
            new QLineEdit(w);
            w->resize(300, 200);
            if (c.maximised) w->setWindowState(Qt::WindowMaximized);
            return w;
        });
        QWidget* w = zq::rt::openWindow(QStringLiteral("restwin"), 1, 1);
        ASSERT_TRUE(w);
        auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(sub);
        QTest::qWait(1);
        ASSERT_EQ(sub->isMaximized(), c.maximised);
        const QRect before = sub->geometry();

        if (c.maximised) {
            QWidget* controls = nullptr;
            const QPoint at = menuBarMinimise(main.menuBar(), &controls);
            ASSERT_TRUE(controls);
            QTest::mouseClick(controls, Qt::LeftButton, {}, at);
        } else {
            const QPoint at = titleButton(sub, QStyle::SC_TitleBarMinButton);
            QTest::mouseMove(sub, at);
            QTest::mouseClick(sub, Qt::LeftButton, {}, at);
        }
        QTest::qWait(1);
        ASSERT_TRUE(sub->isMinimized());

        const QPoint restore = titleButton(sub, QStyle::SC_TitleBarNormalButton);
        QTest::mouseMove(sub, QPoint(sub->width() / 2, sub->height() / 2));  // onto the button from elsewhere
        QTest::mouseMove(sub, restore);
        QTest::mouseClick(sub, Qt::LeftButton, {}, restore);
        QTest::qWait(1);
        EXPECT_FALSE(sub->isMinimized());
        EXPECT_EQ(sub->isMaximized(), c.maximised);
        EXPECT_EQ(sub->geometry(), before);
        zq::rt::unregisterWindow(QStringLiteral("restwin"));
        sub->close();
        QTest::qWait(1);
    }
}

namespace {

TEST(MainWindow, AWindowOpenedInsideItHasTheSizeItGaveItself) {
    zq::test::app();
    MainWindow main;
    main.resize(1300, 700);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    struct Case {
        const char* what;
        QSize own;     // resize() by the window; invalid: none
        QSize wanted;  // its size once shown; invalid: its own size hint
    } cases[] = {
        {"sized by itself", {640, 420}, {640, 420}},
        {"larger than the area: as large as the area lets it", {4000, 3000}, {}},
        {"not sized: its hint", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zq::rt::registerWindow(QStringLiteral("sizewin"), [&c](const zq::rt::WindowArgs&) -> QWidget* {
            auto* w = new QWidget;
            auto* l = new QVBoxLayout(w);
            l->addWidget(new QLineEdit(w));
            if (c.own.isValid()) w->resize(c.own);
            return w;
        });
        QWidget* w = zq::rt::openWindow(QStringLiteral("sizewin"), 1, 1);
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        auto* area = main.findChild<QMdiArea*>();
        ASSERT_TRUE(area);
        if (c.wanted.isValid()) {
            EXPECT_EQ(w->size(), c.wanted);
        } else {
            EXPECT_LE(w->parentWidget()->width(), area->viewport()->width());
            EXPECT_LE(w->parentWidget()->height(), area->viewport()->height());
            EXPECT_GE(w->width(), w->minimumSizeHint().width());
        }
        zq::rt::unregisterWindow(QStringLiteral("sizewin"));
        w->parentWidget()->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace

// A window opened from another and closed again gives the user back to the
// window and field that opened it; a window opened meanwhile keeps the keys.
TEST(MainWindow, ClosingAWindowReturnsToTheFieldThatOpenedIt) {
    zq::test::app();
    MainWindow main;
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // Each window: two fields and the buttons "open <name>" and "close".
    const auto make = [](const QStringList& opens) {
        return [opens](const zq::rt::WindowArgs&) -> QWidget* {
            auto* w = new QWidget;
            auto* l = new QVBoxLayout(w);
            for (const char* n : {"one", "two"}) {
                auto* f = new QLineEdit(w);
                f->setObjectName(QString::fromLatin1(n));
                l->addWidget(f);
            }
            const auto button = [&](const QString& name, auto act) {
                auto* b = new QPushButton(name, w);
                b->setObjectName(name);
                b->setFocusPolicy(Qt::NoFocus);
                QObject::connect(b, &QPushButton::clicked, w, act);
                l->addWidget(b);
            };
            for (const QString& o : opens) button(o, [o] { zq::rt::openWindow(o, 1, 1); });
            button(QStringLiteral("close"), [w] { w->parentWidget()->close(); });
            return w;
        };
    };
    zq::rt::registerWindow("other", make({}));
    zq::rt::registerWindow("opener", make({"child"}));
    zq::rt::registerWindow("child", make({"print"}));
    zq::rt::registerWindow("print", make({}));
    const auto click = [](QWidget* w, const char* name) {
        auto* b = w->findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(b && b->isVisible()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    };
    const auto focusIn = [](QWidget* w) {
        QWidget* f = QApplication::focusWidget();
        return f && w->isAncestorOf(f) ? f->objectName() : QStringLiteral("<elsewhere>");
    };
    QWidget* other = zq::rt::openWindow("other", 1, 1);
    QWidget* opener = zq::rt::openWindow("opener", 1, 2);
    QCoreApplication::processEvents();
    auto* two = opener->findChild<QLineEdit*>("two");
    QTest::mouseClick(two, Qt::LeftButton);
    QTest::keyClicks(QApplication::focusWidget(), "x");
    ASSERT_EQ(two->text(), "x");

    click(opener, "child");
    QWidget* child = zq::rt::openedWindow("child");
    ASSERT_TRUE(child);
    EXPECT_EQ(focusIn(child), "one");
    click(child, "close");
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), opener->parentWidget());
    EXPECT_EQ(focusIn(opener), "two");

    // The child opens a print window and closes: the print window keeps the keys.
    click(opener, "child");
    child = zq::rt::openedWindow("child");
    click(child, "print");
    QWidget* print = zq::rt::openedWindow("print");
    ASSERT_TRUE(print);
    click(child, "close");
    EXPECT_EQ(main.mdiArea()->activeSubWindow(), print->parentWidget());
    EXPECT_EQ(focusIn(print), "one");

    for (const char* n : {"other", "opener", "child", "print"}) zq::rt::unregisterWindow(n);
    for (QWidget* w : {print, opener, other}) w->parentWidget()->close();
}
