// The launcher: its areas open the registered windows with their menu pairs
// or refuse them by rights, the module areas follow their switches, the
// anchors, the customer pictures, the user command buttons of its screen
// script, its own script's editing, and its place behind the windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QEnterEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "framework/calltimer.h"
#include "framework/launcher.h"
#include "recordbed.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/startup.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// SetUp registers a stub under each of these names and TearDown removes the same set. An area
// whose window name is absent here leaves no entry in opened, so a test for a new area needs its
// window added to this list first.
const char* const kWindows[] = {"ctm",      "goods",   "ctmgood", "pctmde",  "quot",       "salc",
                                "invoice",  "packing", "faxbook", "docnote", "pdquot",     "pdsalc",
                                "pdout",    "ptotscc", "ptotoutc", "ptotoutg", "indatacg", "wkregistry",
                                "addmail",  "registry", "backup7", "versview"};

// Settings, rights and the window registry live outside the fixture and outlast a test, so SetUp
// and TearDown both reset them. Real windows are replaced by stubs that write down how they were
// opened; the tests compare those notes.
class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::state()._xur.fill(QString());
        rt::setProgramFolder(dir.path());
        QDir(dir.path()).mkpath("prg");
        setSetting(u'5', 1, "0");  // no caller id unless a test wants it
        // The factories capture this, so they may not stay registered after the fixture is gone;
        // TearDown unregisters them.
        for (const char* name : kWindows)
            rt::registerWindow(name, [this, name](const rt::WindowArgs& a) -> QWidget* {
                // One opening becomes one text, for example "ctm(5,1)" for window ctm with menu
                // column 5 and row 1. The pair is the same one that indexes the rights in
                // ur(column, row).
                opened << QString("%1(%2,%3)").arg(name).arg(a.menuColumn).arg(a.menuRow);
                request = a.request;
                auto* w = new QWidget;
                w->resize(200, 120);
                return w;
            });
    }
    void TearDown() override {
        // Deleting through the QPointer is harmless when no test made a main window or when it is
        // already gone, because the pointer is null then.
        delete main;
        // Objects released with deleteLater wait for an event loop. Sending these events here
        // destroys them now, while the factories and the fixture's members still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name : kWindows) rt::unregisterWindow(name);
        rt::settings().clear();
        rt::state()._xur.fill(QString());
    }
    // Builds a new main window and launcher, so a test changes its settings or files first and
    // then calls this to see their effect. The launcher is a child of the main window's area and
    // dies with it: a Launcher pointer from an earlier start() must not be used after the next
    // one.
    fw::Launcher* start() {
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        main = new rt::MainWindow("main");
        main->resize(1024, 768);
        main->show();
        fw::Launcher* l = fw::openLauncher(*main);
        QCoreApplication::processEvents();
        return l;
    }
    // Sends the click straight to the area's widget, whatever may lie over it; clickAt is the one
    // that respects what is on top. A failed ASSERT returns from this helper, not from the test
    // that called it.
    void click(fw::Launcher* l, const char* area) {
        fw::HotArea* a = l->area(QString::fromLatin1(area));
        ASSERT_TRUE(a) << area;
        QTest::mouseClick(a, Qt::LeftButton);
    }
    // Moves the mouse onto an area and clicks there, as the user does: the
    // events go to whatever lies on top at that place.
    void clickAt(fw::Launcher* l, const char* area) {
        fw::HotArea* a = l->area(QString::fromLatin1(area));
        ASSERT_TRUE(a) << area;
        QWindow* window = main->windowHandle();
        // The window-level mouse functions take positions relative to the window, so the area's
        // centre is translated up to the main window first.
        const QPoint at = a->mapTo(main.data(), a->rect().center());
        // The move comes before the click so that the area's hover picture is already showing when
        // the button goes down.
        QTest::mouseMove(window, at);
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    }
    // Goes to the middle of the window's top edge, two pixels down, (512, 2) at the starting width
    // of 1024. Leaving the area is what makes its hover picture disappear.
    void moveAway() { QTest::mouseMove(main->windowHandle(), QPoint(main->width() / 2, 2)); }
    // An existing file is emptied before writing, and the text is on disk when this returns
    // because the QFile closes as it goes out of scope. Missing folders are not created, so the
    // caller needs them in place.
    void writeFile(const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QPointer<rt::MainWindow> main;
    // In the order of opening, so a comparison with a list also checks the order of the clicks.
    QStringList opened;
    std::any request;  // what the last window was opened with
};

struct AreaCase {
    const char* area;
    const char* window;
    int column, row;
};
// The rows are clicked from top to bottom and the expected list is built in the same order. The
// column and row are the menu pair that both the window arguments and the rights table use.
const AreaCase kRightsAreas[] = {
    {"Shape2", "ctm", 5, 1},        {"Shape1", "goods", 5, 2},      {"Shape3", "ctmgood", 5, 5},
    {"Shape4", "quot", 1, 1},       {"Shape8", "salc", 1, 2},       {"Shape9", "invoice", 2, 1},
    {"Shape10", "packing", 2, 2},   {"Shape5", "faxbook", 3, 1},    {"Shape7", "docnote", 3, 2},
    {"Shape11", "pctmde", 4, 1},    {"Shape12", "pdquot", 6, 1},    {"Shape13", "pdsalc", 6, 2},
    {"Shape14", "pdout", 6, 6},     {"Shape15", "ptotscc", 6, 10},  {"Shape17", "ptotoutc", 6, 12},
    {"Shape16", "ptotoutg", 6, 13}, {"Shape27", "indatacg", 8, 7},
};

TEST_F(LauncherTest, AreasOpenTheirWindowsWithTheirPairs) {
    setSetting(u'1', 40, "1");  // login on, no rights rows: full rights, opened with the pair
    fw::Launcher* l = start();
    QStringList expected;
    for (const AreaCase& c : kRightsAreas) {
        click(l, c.area);
        expected << QString("%1(%2,%3)").arg(c.window).arg(c.column).arg(c.row);
    }
    EXPECT_EQ(opened, expected);

    // Login off: every area opens its window without arguments.
    setSetting(u'1', 40, "0");
    // The launcher is not started again after the switch, so this round also proves that setting
    // 1/40 is looked up at the click and not remembered from the start.
    opened.clear();
    expected.clear();
    for (const AreaCase& c : kRightsAreas) {
        click(l, c.area);
        // With login off no pair is handed over and both numbers read 0: Shape2 gave "ctm(5,1)" in
        // the first round and gives "ctm(0,0)" here.
        expected << QString("%1(0,0)").arg(c.window);
    }
    EXPECT_EQ(opened, expected);
}

TEST_F(LauncherTest, RightsRefuseLikeTheMenu) {
    setSetting(u'1', 40, "1");
    // The first flag decides whether a window opens. Here it is 0 while the other nine are 1, so
    // Shape15 with the pair 6,10 is refused; the row for 5,2 below is the reverse and is allowed.
    rt::state().ur(6, 10) = "0111111111";
    rt::state().ur(5, 5) = "";             // no row: allowed
    rt::state().ur(5, 2) = "1000000000";   // flag 1 only: allowed
    rt::state().ur(8, 13) = "0000000000";  // the about box ignores rights
    rt::state().ur(7, 4) = "0111111111";   // the message board stands for the message records
    // The module behind Shape28 has to be on, or its click would end in the message about the
    // module and the rights row for 7,4 would not be tested.
    setSetting(u'5', 1, "1");
    fw::Launcher* l = start();
    MsgboxAnswerer answers;
    // Of the five clicks, Shape15 and Shape28 are refused and give the two messages; Shape3,
    // Shape1 and Shape6 open their windows. Shape6 opens although its row is all zeros.
    for (const char* a : {"Shape15", "Shape3", "Shape1", "Shape6", "Shape28"}) click(l, a);
    EXPECT_EQ(opened, QStringList({"ctmgood(5,5)", "goods(5,2)", "versview(8,13)"}));
    EXPECT_EQ(answers.texts(), QStringList({"使用權限不足,不可使用此功能", "使用權限不足,不可使用此功能"}));
    EXPECT_EQ(answers.messages().first().kind, u'S');
}

TEST_F(LauncherTest, ModuleAreasFollowTheirSwitches) {
    struct Case {
        const char* area;
        // The position in settings group 5 that switches the module, so 53 means setting 5/53.
        int moduleSwitch;
        const char* window;
        const char* off;  // what the area says while its module is off
    } cases[] = {
        {"Shape25", 53, "wkregistry(0,0)", "請選購或啟動待辦精靈"},
        {"Shape26", 51, "addmail(0,0)", "請選購或啟動郵件精靈"},
        {"Shape28", 1, "registry(0,0)", "請選購或啟動來電精靈"},
    };
    fw::Launcher* l = start();
    for (const Case& c : cases) {
        opened.clear();
        setSetting(u'5', c.moduleSwitch, "0");
        {
            // The block ends the answerer's life before the second half, where the module is on
            // and no message is expected.
            MsgboxAnswerer answers;
            click(l, c.area);
            EXPECT_EQ(answers.texts(), QStringList{c.off}) << c.area;
            // first() on an empty list is not allowed, so the test stops here when no message
            // came.
            ASSERT_FALSE(answers.messages().isEmpty());
            EXPECT_EQ(answers.messages().first().kind, u'S') << c.area;
        }
        EXPECT_TRUE(opened.isEmpty()) << c.area;
        // A leftover value is planted first. If the click did not reach the stub, request would
        // still hold "old" and the check below would fail; an empty request therefore comes from
        // this very opening.
        request = QStringLiteral("old");
        setSetting(u'5', c.moduleSwitch, "1");
        click(l, c.area);
        EXPECT_EQ(opened, QStringList({c.window})) << c.area;
        // Every area opens its window without a request: the mail window blank.
        EXPECT_FALSE(request.has_value()) << c.area;
        setSetting(u'5', c.moduleSwitch, "0");
    }

    opened.clear();
    // All three module switches are off again at this point, so the backup area is shown to open
    // its window without them.
    click(l, "Shape29");  // the weekday backup
    click(l, "Shape24");  // nothing
    EXPECT_EQ(opened, QStringList({"backup7(0,0)"}));
}

TEST_F(LauncherTest, ExitAreaClosesTheProgram) {
    fw::Launcher* l = start();
    // The spy has to exist before the click, as it counts only signals sent after it was made.
    // Exactly one is expected, so a second close signal from the same click would fail the test.
    QSignalSpy closed(main.data(), &rt::MainWindow::closed);
    click(l, "Shape08");
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LauncherTest, TheBottomAreasAnswerTheUsersClicks) {
    // With these three modules on, the areas for wkregistry, addmail and registry open windows
    // instead of showing their module messages.
    for (int pos : {1, 51, 53}) setSetting(u'5', pos, "1");
    fw::Launcher* l = start();
    const struct {
        const char* area;
        const char* hover;
        const char* opens;  // nullptr: nothing
    } cases[] = {
        {"Shape27", "zq_img05", "indatacg(8,7)"}, {"Shape25", "zq_img03", "wkregistry(0,0)"},
        {"Shape26", "zq_img04", "addmail(0,0)"},  {"Shape28", "zq_img06", "registry(0,0)"},
        {"Shape29", "zq_img07", "backup7(0,0)"},  {"Shape6", "zq_img01", "versview(8,13)"},
        {"Shape24", "zq_img02", nullptr},
    };
    for (const auto& c : cases) {
        // Adds the area's name to any failure in this round, including those reported from inside
        // clickAt.
        SCOPED_TRACE(c.area);
        opened.clear();
        auto* lit = l->findChild<QWidget*>(QString::fromLatin1(c.hover));
        ASSERT_TRUE(lit);
        // The click goes through the window after the hover picture has come up, so this fails if
        // the picture takes the click away from the area beneath it.
        clickAt(l, c.area);
        // Shape24 opens nothing, so its nullptr is turned into an empty text, which is also what
        // joining an empty list gives.
        EXPECT_EQ(opened.join(",").toStdString(), c.opens ? c.opens : "");
        // The opened window may lie over the next area. Closing it keeps the next clickAt from
        // hitting that window instead of the launcher.
        for (QMdiSubWindow* sub : main->mdiArea()->subWindowList()) sub->close();
        QCoreApplication::processEvents();
        moveAway();
        EXPECT_TRUE(lit->isHidden());  // lit only while the mouse is over it
    }

    // The exit area ends the program through the main window's close.
    QSignalSpy closed(main.data(), &rt::MainWindow::closed);
    clickAt(l, "Shape08");
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(LauncherTest, BehindTheWindowsWithItsAnchors) {
    // The blanks at both ends are there on purpose: the label checked further down shows the
    // number without them.
    rt::state()._xverno = " 06.00.0046 ";
    fw::Launcher* l = start();
    ASSERT_EQ(fw::launcher(), l);
    EXPECT_EQ(fw::openLauncher(*main), l);  // opened once
    QWidget* viewport = main->mdiArea()->viewport();
    // The launcher sits directly in the viewport and fills it, but is not wrapped in a
    // QMdiSubWindow. That is why the list of sub windows stays empty until an area is clicked.
    EXPECT_EQ(l->parentWidget(), viewport);
    EXPECT_EQ(l->geometry(), viewport->rect());
    EXPECT_TRUE(main->mdiArea()->subWindowList().isEmpty());  // not a window of the area

    const rt::State& s = rt::state();
    // The first anchor is the origin, and the others are checked as distances from it. The third,
    // for example, lies 4.80 down and 10.63 across, while the fourth shares the first one's left
    // edge.
    EXPECT_DOUBLE_EQ(s._xtop1, 0);
    EXPECT_DOUBLE_EQ(s._xleft1, 0);
    EXPECT_DOUBLE_EQ(s._xtop2 - s._xtop1, 3.75);
    EXPECT_DOUBLE_EQ(s._xleft2 - s._xleft1, 0.5);
    EXPECT_DOUBLE_EQ(s._xtop3 - s._xtop1, 4.80);
    EXPECT_DOUBLE_EQ(s._xleft3 - s._xleft1, 10.63);
    EXPECT_DOUBLE_EQ(s._xtop4 - s._xtop1, 10);
    EXPECT_DOUBLE_EQ(s._xleft4, s._xleft1);

    // A window opened from an area lies above the launcher.
    click(l, "Shape2");
    ASSERT_EQ(main->mdiArea()->subWindowList().size(), 1);
    QMdiSubWindow* sub = main->mdiArea()->subWindowList().first();
    sub->move(10, 10);
    // childAt gives the topmost child of the viewport at that point. The launcher covers the same
    // point, so it would be returned if it lay in front. The hit may also be a widget inside the
    // sub window, hence the second half of the check.
    QWidget* top = viewport->childAt(sub->geometry().center());
    EXPECT_TRUE(top == sub || sub->isAncestorOf(top));
    // It follows the area's size.
    main->resize(800, 600);
    QCoreApplication::processEvents();
    EXPECT_EQ(l->geometry(), viewport->rect());

    EXPECT_EQ(l->findChild<QLabel*>("lblver")->text(), "Ver 06.00.0046");
    EXPECT_EQ(l->objectName(), "funstga");
    EXPECT_EQ(l->notice()->title(), "來電:");
    EXPECT_TRUE(l->notice()->isHidden());
}

TEST_F(LauncherTest, HoverPicturesAndCursors) {
    fw::Launcher* l = start();
    fw::HotArea* import = l->area("Shape27");
    QWidget* picture = l->findChild<QWidget*>("zq_img05");
    ASSERT_TRUE(picture);
    EXPECT_EQ(import->hoverPicture(), picture);
    EXPECT_TRUE(picture->isHidden());
    // The enter and leave events are made by hand and sent to the widget, so the result does not
    // depend on where the real pointer is.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(import, &enter);
    EXPECT_FALSE(picture->isHidden());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(import, &leave);
    EXPECT_TRUE(picture->isHidden());
    // The picture was hidden by the leave event just before, so a press alone, without an enter
    // event, must bring it up too.
    QTest::mousePress(import, Qt::LeftButton);
    EXPECT_FALSE(picture->isHidden());

    int hand = 0, arrow = 0;
    for (fw::HotArea* a : l->findChildren<fw::HotArea*>()) {
        // The cursor and the picture go together: a pointing hand means the area has a hover
        // picture, and the bitmap cursor means it has none.
        if (a->cursor().shape() == Qt::PointingHandCursor) {
            ++hand;
            EXPECT_TRUE(a->hoverPicture()) << a->objectName().toStdString();
        } else {
            ++arrow;
            EXPECT_EQ(a->cursor().shape(), Qt::BitmapCursor);
            EXPECT_FALSE(a->hoverPicture()) << a->objectName().toStdString();
        }
    }
    // Together the two counts make 24 areas. Adding or removing an area, or giving one a picture,
    // changes these numbers.
    EXPECT_EQ(hand, 8);
    EXPECT_EQ(arrow, 16);
}

TEST_F(LauncherTest, CustomerPictures) {
    QDir(dir.path()).mkpath("pic");
    QImage logo(16, 16, QImage::Format_RGB32);
    logo.fill(Qt::red);
    ASSERT_TRUE(logo.save(dir.filePath("pic/logo.png")));
    // Has the name of a picture but holds plain text, so it exists and yet cannot be loaded.
    writeFile(dir.filePath("pic/title.png"), "not a picture");
    struct Case {
        const char* what;
        const char* s115;
        QString folder, logo, title;
        bool logoShown, titleShown;
    } cases[] = {
        {"logo from the folder, title missing", "1", "pic", "logo.png", "none.png", true, false},
        {"folder with a backslash", "1", "pic\\", "logo.png", "", true, false},
        {"a file that is no picture stays hidden", "1", "pic", "title.png", "logo.png", false, true},
        {"empty folder: the program folder", "1", "", "logo.png", "", false, false},
        {"switched off", "0", "pic", "logo.png", "logo.png", false, false},
    };
    for (const Case& c : cases) {
        setSetting(u'1', 115, c.s115);
        // The three values are fixed-width fields side by side: the folder in 1 to 40, the logo in
        // 41 to 50, the title in 51 to 60. "logo.png" has 8 characters and gets 2 blanks.
        // leftJustified pads but does not cut, so a row's names must fit their widths.
        setSetting(u'0', 1, c.folder.leftJustified(40));
        setSetting(u'0', 41, c.logo.leftJustified(10));
        setSetting(u'0', 51, c.title.leftJustified(10));
        fw::Launcher* l = start();
        // isHidden asks for the label's own state, independent of whether its parents are on
        // screen. In the empty-folder row it is true for both labels, because the logo lies in pic
        // and not in the program folder itself.
        EXPECT_EQ(!l->findChild<QLabel*>("M1")->isHidden(), c.logoShown) << c.what;
        EXPECT_EQ(!l->findChild<QLabel*>("M2")->isHidden(), c.titleShown) << c.what;
    }
}

TEST_F(LauncherTest, UserCommandButtonsOfTheScreenScript) {
    // The script must be on disk before start(). A command can be set in two ways: through the
    // button, as for 1 and 3, or through the launcher's numbered property, as for 7. Both end up
    // in pcmd under the same number.
    writeFile(fw::Launcher::scriptPath(),
              "ooKey.mainscrudf1.pcmd = \"msgbox('S你好')\";\n"
              "ooKey.mainscrudf1.visible = true;\n"
              "ooKey.mainscrudf1.caption = '說明';\n"
              "ooKey.mainscrudf1.left = 33;\n"
              "ooKey.mainscrudf1.top = 44;\n"
              "ooKey.mainscrudf3.pcmd = 'runprocess(\"ls\")';\n"
              "ooKey.pcmd7 = \"msgbox('S七')\";\n");
    // Made before the launcher so that an error message raised while the script runs is caught and
    // shown by the check below.
    MsgboxAnswerer answers;
    fw::Launcher* l = start();
    EXPECT_EQ(answers.count(), 0) << answers.texts().join("|").toStdString();
    auto* b1 = l->findChild<QAbstractButton*>("mainscrudf1");
    ASSERT_TRUE(b1);
    EXPECT_FALSE(b1->isHidden());
    EXPECT_EQ(b1->text(), "說明");
    EXPECT_EQ(l->pcmd[1], "msgbox('S你好')");
    EXPECT_EQ(l->pcmd[7], "msgbox('S七')");  // by the launcher's own property
    main->resize(900, 700);  // the script's place stays when the picture is resized
    QCoreApplication::processEvents();
    EXPECT_EQ(b1->pos(), QPoint(33, 44));
    // The script does not mention the second button, so it keeps its initial state: hidden and
    // with its first caption.
    EXPECT_TRUE(l->findChild<QAbstractButton*>("mainscrudf2")->isHidden());
    EXPECT_EQ(l->findChild<QAbstractButton*>("mainscrudf2")->text(), "Command1");
    test::clickButton(b1);
    l->runUserCommand(2);  // no command
    l->runUserCommand(3);  // no such call in the sandbox
    // The S at the front of the button's msgbox text is its kind and is not part of what is shown.
    // An empty command gives the message with no name in it; one that fails to run gives the same
    // message with the command's text inside.
    EXPECT_EQ(answers.texts(),
              QStringList({"你好", "程式檔未建立,請先建立!", "程式檔runprocess(\"ls\")未建立,請先建立!"}));
}

TEST_F(LauncherTest, EditingItsOwnScript) {
    fw::Launcher* l = start();
    EXPECT_TRUE(l->findChild<QWidget*>("Image6")->isHidden());  // no sysinit.set
    // An empty file is enough, since its existence is what brings the button up. The launcher has
    // to be started again to notice it.
    writeFile(dir.filePath("sysinit.set"), "");
    l = start();
    auto* image6 = l->findChild<QAbstractButton*>("Image6");
    EXPECT_FALSE(image6->isHidden());
    EXPECT_EQ(image6->toolTip(), "調整劃面");

    const QString path = fw::Launcher::scriptPath();
    MsgboxAnswerer answers;
    // No handler for a modal window is set up yet, so with the script missing the click must end
    // in the message and open no editor.
    test::clickButton(image6);
    EXPECT_EQ(answers.texts(), QStringList({"欄位名稱及程式調整檔(" + path + "),不存在"}));

    // Edited and saved: checked after the editor closes.
    writeFile(path, "var a = 1;\n");
    // The rows build on each other. The third one leaves the editor without saving, so the file
    // still holds the broken text of the second, and the check after closing reports the same
    // error again.
    struct Case {
        const char* what;
        QString typed;  // empty: the editor is left with 放棄
        QStringList messages;
        QString stored;
    } cases[] = {
        {"a good script", "var b = 2;\n", {"按確定編譯程式" + path}, "var b = 2;\n"},
        {"a syntax error", "var = ;\n", {"按確定編譯程式" + path, "程式" + path + "編寫錯誤,請修正"}, "var = ;\n"},
        {"left without saving", "", {"按確定編譯程式" + path, "程式" + path + "編寫錯誤,請修正"}, "var = ;\n"},
    };
    for (const Case& c : cases) {
        answers.clear();
        // Must be set up before the click: the editor is modal, so the click does not return until
        // this handler has closed it. That is also why c can be captured by reference.
        onModal([&c](QWidget* m) {
            EXPECT_EQ(m->objectName(), "scripteditor");
            auto* edit = m->findChild<QPlainTextEdit*>("edit1");
            if (c.typed.isEmpty()) {
                test::clickButton(m->findChild<QAbstractButton*>("command2"));
                return;
            }
            edit->setPlainText(c.typed);
            test::clickButton(m->findChild<QAbstractButton*>("command1"));
        });
        test::clickButton(image6);
        EXPECT_EQ(answers.texts(), c.messages) << c.what;
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(QString::fromUtf8(f.readAll()), c.stored) << c.what;
    }

    // Setting 1/111 "1" takes the editing away.
    setSetting(u'1', 111, "1");
    l = start();
    EXPECT_TRUE(l->findChild<QWidget*>("Image6")->isHidden());
    // The script on disk is still the broken one, and starting the launcher may have reported it.
    // Clearing the list leaves just what editScript itself says.
    answers.clear();
    // Calling the method directly goes past the hidden button and shows that the setting also
    // stops the method itself.
    l->editScript();
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(LauncherTest, ScriptSyntaxCheckRunsNothing) {
    struct Case {
        QString source;
        bool ok;
    } cases[] = {
        {"var a = 1;", true},
        {"return 5;", false},  // scripts run as programs: no top-level return
        {"", true},
        {"msgbox('Sran');", true},
        {"var = ;", false},
        {"}", false},
        {"function f( {", false},
    };
    MsgboxAnswerer answers;
    for (const Case& c : cases) {
        // Declared inside the loop so that the text of one failing source cannot carry over to the
        // next. The error is filled exactly when the check answers false.
        QString error;
        EXPECT_EQ(fw::checkScriptSyntax(c.source, &error), c.ok) << c.source.toStdString();
        EXPECT_EQ(error.isEmpty(), c.ok) << c.source.toStdString();
    }
    // One source is a valid msgbox call. Had the check run it, its message would be counted here.
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(LauncherTest, CallerIdTimerOnTheLauncher) {
    fw::Launcher* l = start();
    EXPECT_EQ(l->timer1()->state(), fw::CallTimer::Off);
    setSetting(u'5', 1, "1");
    // The caller id setting is picked up when a launcher starts, so a new one is needed. The first
    // stayed off because SetUp writes "0" to 5/1.
    l = start();
    EXPECT_EQ(l->timer1()->state(), fw::CallTimer::Polling);
    EXPECT_TRUE(l->timer1()->timer1()->isActive());
    EXPECT_EQ(l->notice()->parentWidget()->objectName(), "picture");
}

TEST_F(LauncherTest, StartupHooks) {
    // The hooks are shared by the whole test program, so a copy is kept and written back at the
    // end.
    rt::StartupHooks saved = rt::startupHooks();
    fw::installStartupHooks();
    EXPECT_TRUE(rt::startupHooks().login);
    ASSERT_TRUE(rt::startupHooks().launcher);
    // start() is not used here, as it opens the launcher itself; this way the launcher can only
    // come from the hook.
    main = new rt::MainWindow("main");
    rt::startupHooks().launcher(*main);
    ASSERT_TRUE(fw::launcher());
    EXPECT_EQ(fw::launcher()->parentWidget(), main->mdiArea()->viewport());
    rt::startupHooks() = saved;
}

}  // namespace
}  // namespace zq::test
