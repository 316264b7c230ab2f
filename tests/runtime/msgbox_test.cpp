/*
 * Checks how msgbox() turns the first letter of its text into a box or a wait text, and what it
 * returns and leaves in nchoice. Most tests put a MsgboxAnswerer in place of the user: it records
 * each message and answers from a queue, so nothing blocks. The tests of real boxes need no
 * answerer to be current and work the box from a timer, because the call does not return until the
 * box closes. The language comes from settings string 0, which the fixture sets and puts back.
 */
#include <gtest/gtest.h>

#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "tests/runtime/app.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace zq;

namespace {

// Starts each test in Chinese. Only string 0 is saved and restored, so a test that changed another
// settings string would have to put it back itself.
class Msgbox : public ::testing::Test {
protected:
    void SetUp() override {
        test::app();
        saved_ = rt::settings().text(u'0');
        english(false);
    }
    void TearDown() override {
        // A wait text stays up until something dismisses it, so one left by a test would still be
        // there for the next.
        clearWaitWindow();
        rt::settings().setText(u'0', saved_);
    }
    // Puts the language mark at position 97, after 96 zeros. This replaces the whole string, not
    // just the mark, so normalize() follows.
    static void english(bool on) {
        rt::settings().setText(u'0', QString(96, u'0') + (on ? u'!' : u'0'));
        rt::settings().normalize();
    }

private:
    QString saved_;
};

const QString kInfo = QStringLiteral("訊息視窗");
const QString kWarn = QStringLiteral("警示視窗");
const QString kAsk = QStringLiteral("選擇視窗");
const QString kEnglish = QStringLiteral("Message window");

}  // namespace

TEST_F(Msgbox, KindsTitlesButtonsAndAnswers) {
    // Small and capital letters give the same kind, and outer blanks of the text are dropped while
    // inner ones stay: "S  a  b  " shows "a  b". The order of buttons matters, as the first one is
    // the answer when nothing is queued.
    struct Case {
        QString text;
        bool english;
        QList<int> queued;
        QChar kind;
        QString title;
        QString shown;
        QList<int> buttons;
        int answer;
    } cases[] = {
        {"s 查無資料", false, {}, u'S', kInfo, "查無資料", {IdOk}, IdOk},
        {"SSave completed!", true, {}, u'S', kEnglish, "Save completed!", {IdOk}, IdOk},
        {"W本版本與作業系統有相容性問題", false, {}, u'W', kWarn, "本版本與作業系統有相容性問題", {IdOk}, IdOk},
        {"w warning", true, {}, u'W', kEnglish, "warning", {IdOk}, IdOk},
        {"X日期未輸入", false, {IdCancel}, u'X', kWarn, "日期未輸入", {IdOk, IdCancel}, IdCancel},
        {"x日期未輸入", false, {}, u'X', kWarn, "日期未輸入", {IdOk, IdCancel}, IdOk},
        {"Y存檔完畢!是否繼續", false, {IdYes}, u'Y', kAsk, "存檔完畢!是否繼續", {IdYes, IdNo}, IdYes},
        {"y存檔完畢!是否繼續", false, {IdNo}, u'Y', kAsk, "存檔完畢!是否繼續", {IdYes, IdNo}, IdNo},
        {"YContinue?", true, {IdNo}, u'Y', kEnglish, "Continue?", {IdYes, IdNo}, IdNo},
        {"z 三選一 ", false, {IdCancel}, u'Z', kAsk, "三選一", {IdYes, IdNo, IdCancel}, IdCancel},
        {"R重試", false, {}, u'R', kInfo, "重試", {IdRetry, IdCancel}, IdRetry},
        {"r重試", true, {IdCancel}, u'R', kEnglish, "重試", {IdRetry, IdCancel}, IdCancel},
        {"I中止", false, {IdIgnore}, u'I', kInfo, "中止", {IdAbort, IdRetry, IdIgnore}, IdIgnore},
        {"Y", false, {IdNo}, u'Y', kAsk, "", {IdYes, IdNo}, IdNo},
        {"S  a  b  ", false, {}, u'S', kInfo, "a  b", {IdOk}, IdOk},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        english(c.english);
        MsgboxAnswerer answerer;
        for (int a : c.queued)
            answerer.queue(a);
        // A value that no button has, so an answer left by the case before cannot pass for this
        // one.
        nchoice = -1;
        EXPECT_EQ(msgbox(c.text), c.answer);
        EXPECT_EQ(nchoice, c.answer);
        ASSERT_EQ(answerer.count(), 1);
        EXPECT_EQ(answerer.last().kind, c.kind);
        EXPECT_EQ(answerer.last().title, c.title);
        EXPECT_EQ(answerer.last().text, c.shown);
        EXPECT_EQ(answerer.last().buttons, c.buttons);
        EXPECT_EQ(answerer.last().answer, c.answer);
        // One box takes exactly one queued answer.
        EXPECT_EQ(answerer.pending(), 0);
    }
}

TEST_F(Msgbox, OtherTextsShowNothingAndAnswerZero) {
    // The letter must be the very first character: " S" with a blank before it is no kind. "sS" is
    // one, a box of kind S with the text "S", and is handled apart.
    const QString texts[] = {"Q查無資料", "", " S 前導空白", "1234", "查無資料", "sS"};
    for (const QString& t : texts) {
        SCOPED_TRACE(t.toStdString());
        // The queued Yes is a probe: it must still be waiting after a text that shows nothing. For
        // "sS" it is not among the buttons, so the box answers OK.
        MsgboxAnswerer answerer{IdYes};
        // An old answer that the call has to overwrite with IdNone, since callers may read nchoice
        // instead of the result.
        nchoice = 7;
        if (t == "sS") {
            // A real kind before it must not leave its answer behind.
            EXPECT_EQ(msgbox(t), IdOk);
            EXPECT_EQ(msgbox("q"), IdNone);
            EXPECT_EQ(nchoice, IdNone);
            continue;
        }
        EXPECT_EQ(msgbox(t), IdNone);
        EXPECT_EQ(nchoice, IdNone);
        EXPECT_EQ(answerer.count(), 0);
        EXPECT_EQ(answerer.pending(), 1);
        EXPECT_EQ(waitWindow(), nullptr);
    }
}

TEST_F(Msgbox, AnswererQueueDefaultsAndNesting) {
    MsgboxAnswerer outer{IdNo, IdYes, IdYes};
    EXPECT_EQ(msgbox("Y一"), IdNo);
    EXPECT_EQ(msgbox("Y二"), IdYes);
    // A queued answer that is no button of the box gives the first button.
    EXPECT_EQ(msgbox("X三"), IdOk);
    // Empty queue: the first button.
    EXPECT_EQ(msgbox("I四"), IdAbort);
    EXPECT_EQ(msgbox("Z五"), IdYes);
    // Wait texts are recorded and take no answer from the queue.
    outer.queue(IdCancel);
    EXPECT_EQ(msgbox("C 請稍後"), IdNone);
    EXPECT_EQ(outer.pending(), 1);
    {
        // The inner answerer takes over with its own queue and record while it lives; its text
        // must not turn up in the outer list.
        MsgboxAnswerer inner{IdNo};
        EXPECT_EQ(msgbox("Y內"), IdNo);
        EXPECT_EQ(inner.texts(), QStringList{"內"});
        EXPECT_EQ(MsgboxAnswerer::current(), &inner);
    }
    EXPECT_EQ(MsgboxAnswerer::current(), &outer);
    EXPECT_EQ(msgbox("X外"), IdCancel);
    EXPECT_EQ(outer.texts(), (QStringList{"一", "二", "三", "四", "五", "請稍後", "外"}));
    EXPECT_EQ(outer.messages().at(5).kind, u'C');
    // A wait text is recorded like a box, but has no buttons.
    EXPECT_TRUE(outer.messages().at(5).buttons.isEmpty());
}

TEST_F(Msgbox, WaitWindowsInTheMainWindow) {
    rt::MainWindow main("主視窗");
    main.show();
    // Receives the keys and clicks below, to show whether they still arrive when a wait text is
    // dismissed.
    QLineEdit* edit = new QLineEdit(main.mdiArea());
    edit->setObjectName("edit");
    edit->show();
    MsgboxAnswerer answerer;

    // C returns at once, shows the trimmed text at row 12, column 30.
    EXPECT_EQ(msgbox("C圖表整理完成         "), IdNone);
    QLabel* label = waitWindow();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->objectName(), "waitwindow");
    EXPECT_EQ(label->text(), "圖表整理完成");
    EXPECT_EQ(label->window(), &main);
    const QFontMetrics fm(main.font());
    EXPECT_EQ(label->pos(),
              main.centralWidget()->geometry().topLeft() + QPoint(30 * fm.averageCharWidth(), 12 * fm.height()));
    // It goes at the next key, and the key still reaches its receiver.
    QTest::keyClick(edit, Qt::Key_A);
    EXPECT_EQ(waitWindow(), nullptr);
    EXPECT_EQ(edit->text(), "a");

    // A mouse action dismisses it too.
    msgbox("c請稍後");
    ASSERT_NE(waitWindow(), nullptr);
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(waitWindow(), nullptr);

    // D under the answerer does not wait and stays after a key.
    EXPECT_EQ(msgbox("D 2、檢查表記錄數目     正常"), IdNone);
    ASSERT_NE(waitWindow(), nullptr);
    EXPECT_EQ(waitWindow()->text(), "2、檢查表記錄數目     正常");
    // The same kind of key removed the C text above; a D text must survive it.
    QTest::keyClick(edit, Qt::Key_B);
    ASSERT_NE(waitWindow(), nullptr);
    // The next wait text replaces it; clearing removes it.
    msgbox("D3、完成");
    EXPECT_EQ(waitWindow()->text(), "3、完成");
    int visible = 0;
    // Counts visible labels only, as a replaced one may still exist as a hidden child.
    for (QLabel* l : main.findChildren<QLabel*>("waitwindow"))
        visible += l->isVisible();
    EXPECT_EQ(visible, 1);
    clearWaitWindow();
    EXPECT_EQ(waitWindow(), nullptr);
    // Two C and two D texts; clearing the window is not a message.
    EXPECT_EQ(answerer.count(), 4);
}

TEST_F(Msgbox, DWaitsForAKeyAndSwallowsIt) {
    rt::MainWindow main("主視窗");
    main.show();
    QLineEdit* edit = new QLineEdit(main.mdiArea());
    edit->show();
    bool watchdog = false;
    // Fires only once events are processed, which first happens inside msgbox() while it waits, so
    // the key arrives during the wait.
    QTimer::singleShot(0, edit, [edit] { QTest::keyClick(edit, Qt::Key_A); });
    // If the key does not end the wait, this click does after five seconds, and the test fails
    // instead of hanging. Its context is edit, so the timer's callback dies with the main window
    // and cannot touch the locals later.
    QTimer::singleShot(5000, edit, [&] {
        watchdog = true;
        QTest::mouseClick(edit, Qt::LeftButton);
    });
    nchoice = 5;
    EXPECT_EQ(msgbox("D第一步"), IdNone);
    EXPECT_FALSE(watchdog);
    EXPECT_EQ(nchoice, IdNone);
    // The key that ended the wait must not also be typed into the window below.
    EXPECT_EQ(edit->text(), "");
    ASSERT_NE(waitWindow(), nullptr);
    EXPECT_EQ(waitWindow()->text(), "第一步");
    // Keys go to the window again once the wait is over.
    QTest::keyClick(edit, Qt::Key_B);
    EXPECT_EQ(edit->text(), "b");
    // Unlike a C text, the D text stays after this second key as well.
    ASSERT_NE(waitWindow(), nullptr);
}

namespace {

// Copies what the box showed, because the box is gone by the time msgbox() returns and the test
// compares.
struct Shown {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool stillOpenAfterEscape = false;
    int width = 0, titleWidth = 0;
};

// Runs `show` (msgbox() unless told) with no answerer; `act` works the real box once it is up.
int answerReal(const QString& text, Shown& shown, std::function<void(QMessageBox*)> act,
               int (*show)(const QString&) = msgbox) {
    // msgbox() blocks in the event loop of the box, so the box can only be reached from something
    // that runs in that loop. The timer looks every 10 ms until a visible message box is the
    // active modal widget.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        // Stopped before act, which processes events itself: another timeout there would work the
        // same box twice.
        poll.stop();
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.icon = box->icon();
        shown.width = box->width();
        shown.titleWidth = box->fontMetrics().horizontalAdvance(box->windowTitle());
        // Comes last, since act usually closes the box and it may not be read after that.
        act(box);
    });
    poll.start();
    return show(text);
}

// Buttons are found by object name, not by caption, so the language does not matter.
void press(QMessageBox* box, const char* name) {
    auto* b = box->findChild<QAbstractButton*>(name);
    ASSERT_NE(b, nullptr) << name;
    QTest::mouseClick(b, Qt::LeftButton);
}

}  // namespace

TEST_F(Msgbox, RealBoxAnswersTheButtonPressed) {
    // With an answerer current no real box would open, and the timer would wait for nothing.
    ASSERT_EQ(MsgboxAnswerer::current(), nullptr);
    struct Case {
        QString text;
        const char* button;  // nullptr: Escape
        // Used for Y and I, which have no Cancel button. X and Z take Escape as Cancel, and W,
        // with its single button, as OK.
        bool escapeFirst;    // Escape before pressing, which must be ignored
        QString title;
        QString shown;
        QMessageBox::Icon icon;
        int answer;
        // The last row calls fieldStopBox instead. Its text has no kind letter, so all of it is
        // shown.
        int (*show)(const QString&) = msgbox;
    } cases[] = {
        {"s 查無資料", "ok", false, kInfo, "查無資料", QMessageBox::Information, IdOk},
        {"Y存檔完畢!是否繼續", "no", false, kAsk, "存檔完畢!是否繼續", QMessageBox::Question, IdNo},
        {"Y存檔完畢!是否繼續", "yes", true, kAsk, "存檔完畢!是否繼續", QMessageBox::Question, IdYes},
        {"X日期未輸入", nullptr, false, kWarn, "日期未輸入", QMessageBox::Critical, IdCancel},
        {"Z<b>不是格式</b>", nullptr, false, kAsk, "<b>不是格式</b>", QMessageBox::Question, IdCancel},
        {"I中止", "retry", true, kInfo, "中止", QMessageBox::Question, IdRetry},
        {"W警示", nullptr, false, kWarn, "警示", QMessageBox::Critical, IdOk},
        // A field's own refusal: a stop box under the information title.
        {"此資料不在檔內", "ok", false, kInfo, "此資料不在檔內", QMessageBox::Critical, IdOk, fieldStopBox},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        Shown shown;
        nchoice = 0;
        const int answer = answerReal(c.text, shown, [&](QMessageBox* box) {
            if (c.escapeFirst) {
                QTest::keyClick(box, Qt::Key_Escape);
                // Read at once after the key, before a button is pressed, as the box closes then
                // anyway.
                shown.stillOpenAfterEscape = box->isVisible();
            }
            if (c.button)
                press(box, c.button);
            else
                QTest::keyClick(box, Qt::Key_Escape);
        }, c.show);
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(nchoice, c.answer);
        EXPECT_EQ(shown.title, c.title);
        EXPECT_EQ(shown.text, c.shown);
        EXPECT_EQ(shown.icon, c.icon);
        if (c.escapeFirst) {
            EXPECT_TRUE(shown.stillOpenAfterEscape);
        }
        // However short the text, the title shows whole beside the frame's buttons.
        EXPECT_GE(shown.width, shown.titleWidth + 160);
    }
}

// A box opens centred over the window the user is in when it comes: a
// sub-window of the main window, a window of its own, or the main window
// itself; never at the corner of the screen.
TEST_F(Msgbox, RealBoxOpensOverTheWindowThatAsked) {
    ASSERT_EQ(MsgboxAnswerer::current(), nullptr);
    rt::MainWindow main("主視窗");
    main.setGeometry(20, 30, 760, 540);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    auto* inner = new QWidget;
    auto* innerEdit = new QLineEdit(inner);
    QMdiSubWindow* sub = main.mdiArea()->addSubWindow(inner);
    // Puts the centre of the sub-window well away from that of the main window, and own lies
    // elsewhere again, so a box centred over the wrong one misses by far more than the tolerance.
    sub->setGeometry(380, 250, 340, 220);  // towards the bottom right of the area
    sub->show();

    // Qt::Window makes it a top-level window although it has a parent. Being declared after main,
    // it is destroyed first, so main does not try to delete an object on the stack.
    QWidget own(&main, Qt::Window);
    auto* ownEdit = new QLineEdit(&own);
    own.setGeometry(60, 80, 420, 300);

    auto* mainEdit = new QLineEdit(main.mdiArea());  // in the main window, in no sub-window
    mainEdit->show();

    struct Case {
        const char* where;
        QLineEdit* focus;
        // A function, because the place is only known once the window is shown. A sub-window's own
        // position is relative to the MDI area and has to be mapped to the screen.
        std::function<QRect()> frame;  // where the asking window lies on the screen
    } cases[] = {
        {"a sub-window", innerEdit, [&] { return QRect(sub->mapToGlobal(QPoint(0, 0)), sub->size()); }},
        {"a window of its own", ownEdit, [&] { return own.frameGeometry(); }},
        {"the main window", mainEdit, [&] { return main.frameGeometry(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        if (c.focus == ownEdit) {
            own.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&own));
        } else {
            // Hidden for the other cases, so that it neither covers the click nor keeps the focus.
            own.hide();
        }
        // The click below gives focus only in an active window, so activation is requested and
        // waited for first.
        c.focus->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(c.focus->window()));
        QTest::mouseClick(c.focus, Qt::LeftButton);  // the user clicks into the box
        QCoreApplication::processEvents();
        // Without the focus in the intended window the measured place would prove nothing.
        ASSERT_EQ(QApplication::focusWidget(), c.focus);
        QRect box;
        Shown shown;
        answerReal("Y存檔完畢!是否繼續", shown, [&](QMessageBox* b) {
            // The frame has to be taken while the box is still up, before the press closes it.
            box = b->frameGeometry();
            press(b, "no");
        });
        const QPoint off = box.center() - c.frame().center();
        // The sum of both distances may be 2, because QRect::center() rounds to whole pixels for
        // the box and for the window alike.
        EXPECT_LE(off.manhattanLength(), 2) << "box centre " << box.center().x() << "," << box.center().y()
                                            << " window centre " << c.frame().center().x() << ","
                                            << c.frame().center().y();
    }
}
