#include <gtest/gtest.h>

#include "runtime/mainwindow.h"
#include "tests/runtime/app.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "runtime/windows.h"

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
