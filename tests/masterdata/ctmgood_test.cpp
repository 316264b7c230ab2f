// The customer goods window and its print, driven as a user drives them,
// over a built ST database.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <functional>

#include "framework/gridbar.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/codetables.h"
#include "masterdata/ctmgood.h"
#include "gridtyping.h"
#include "mdbed.h"
#include "widgettest.h"
#include "pdftext.h"
#include "platform/db/cursor.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"

namespace zq {
namespace {

using test::FakeWindow;
using test::press;
using test::type;

using md::CtmgoodWindow;
using md::PctmgoodWindow;

// Fixture for the window tests: SetUp leaves three customers and three goods but no list, so a
// test that wants lists calls seedLists() before openWindow(). C004 has no list even after
// seedLists().
class CtmgoodTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal assertion in the base SetUp ends only that function, so without this check the
        // inserts below would run on a bed that failed to build.
        if (HasFatalFailure()) return;
        // A fixed program date, so that CreationDateAndCalendar can expect 2026-12-27 whatever day
        // the test runs.
        rt::state()._xtoday = QDate(2026, 12, 27);
        test::setSetting(u'1', 242, "2");
        rt::registerWindow("ctmgood", [](const rt::WindowArgs& a) -> QWidget* { return new CtmgoodWindow(a); });
        rt::registerWindow("pctmgood",
                           [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PctmgoodWindow(a)); });
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES ('C001', '甲貿易', 'ALPHA TRADING CO.'), "
                "('C002', '乙公司', 'BETA LTD.'), ('C004', '丁公司', 'DELTA INC.')");
        // G3's description is longer than the grid shows: 60 W take 60 bytes and 30 長 at two bytes
        // each take 60 more. The cut at 100 bytes leaves 40 for the second part, which is 20
        // characters.
        db.exec("INSERT INTO st.goods (goodno, goodname, spec, unit, desc1) VALUES "
                "('G1', '螺絲', 'M3x10', 'PCS', 'SCREW'), ('G2', '螺帽', 'M3', 'PCS', 'NUT'), "
                "('G3', '墊圈', '', 'SET', ?)",
                {QString(60, u'W') + QString(30, u'長')});
    }
    void TearDown() override {
        RecordBed::TearDown();
        fakes.clear();
        // The registry is reached through free functions and outlives the fixture object, so the
        // names given in SetUp are taken back here.
        rt::unregisterWindow("ctmgood");
        rt::unregisterWindow("pctmgood");
    }
    // Registers a stand-in `name` that notes its arguments, runs `act` and answers `answer`.
    void fake(const QString& name, QString answer = {}, std::function<void()> act = {}) {
        fakes.add(name, std::move(answer), std::move(act));
    }
    // Lists of C001 (G2, G1) and C002 (G3), as stored.
    void seedLists() {
        // C001's lines go in as G2, then G1, so a window that shows G1 first must have sorted them
        // and cannot be showing insertion order.
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctmgood (ctmno, indate, rem) VALUES ('C001', '2026-01-05', '常客'), "
                "('C002', '2026-02-01', '')");
        db.exec("INSERT INTO st.cgitem (ctmno, goodno, ctmgno, saleprice, curtype, edate, remark) VALUES "
                "('C001', 'G2', 'A-200', 1.5, 'USD', '2026-06-30', '含稅'), "
                "('C001', 'G1', 'A-100', 12.25, 'USD', '2026-12-31', ''), "
                "('C002', 'G3', 'B-9', 3000, 'NTD', '', '樣品')");
    }
    CtmgoodWindow* openWindow() {
        // The cast holds because SetUp registered a factory for "ctmgood" that creates a
        // CtmgoodWindow.
        auto* w = static_cast<CtmgoodWindow*>(rt::openWindow("ctmgood", 5, 5));
        EXPECT_TRUE(w);
        return w;
    }
    // Typing helpers find the cell editor through QApplication::focusWidget(), which needs an
    // active window. Tests that type into the grid call this first.
    static void activate(QWidget* w) {
        w->activateWindow();
        // ASSERT_TRUE needs a function returning void, and on failure it leaves only this helper;
        // the calling test carries on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // Types `text` into Column<n> of line `row` of the grid, then Enter.
    static void typeCell(CtmgoodWindow* w, int row, int n, const QString& text) {
        fw::Xbrowse* x = w->grid();
        // Column numbers count from 1, as in Column<n>; modelColumn() turns them into the model's
        // own index.
        test::clickCell(x->grid1(), x->model()->index(row, x->modelColumn(n)));
        // The first key goes to the grid and opens the editor, the rest goes to the editor. For
        // "X-2" the grid gets "X" and the editor "-2".
        QTest::keyClicks(x->grid1(), text.left(1));
        // Read only after the first key, because that key moves the focus from the grid to the new
        // editor.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != x->grid1()) << "no editor in column " << n;
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // Delivers what the Return key left in the event queue, so the caller reads the state
        // after the cell has been closed.
        QCoreApplication::sendPostedEvents();
    }
    // Clicks the shown, enabled tool-bar or navigator button `name` through the window.
    static void clickButton(CtmgoodWindow* w, const char* name) {
        // The tool bar is asked first and the navigator only when it has no such button, so
        // callers need not know which bar holds "editbtn" or "nextbtn".
        QAbstractButton* b = w->cmd()->button(name);
        if (!b) b = w->nav()->button(name);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        test::clickThroughWindow(b);
        QCoreApplication::sendPostedEvents();
    }
    static QString cell(CtmgoodWindow* w, int row, int n) {
        fw::Xbrowse* x = w->grid();
        // data() without a role gives the display text, so a stored 1.5 is read here as "1.50".
        return x->model()->index(row, x->modelColumn(n)).data().toString();
    }
    // "goodno/ctmno" of the lines the window shows, in their order.
    static QStringList shownLines(CtmgoodWindow* w) {
        // Reads the window's own cursor and not the table, so unsaved lines count too. A line not
        // yet given its customer code comes out as "G3/".
        QStringList out;
        db::Cursor& l = w->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            const auto& v = l.rowInOrder(i).values;
            out << v[l.columnIndex("goodno")].toString() + "/" + v[l.columnIndex("ctmno")].toString();
        }
        return out;
    }
    QStringList storedLines() {
        // Sorted in the query, so the result does not depend on the order of saving. The first
        // seeded entry reads "C001/G1/A-100".
        return column("SELECT ctmno || '/' || goodno || '/' || ctmgno FROM st.cgitem ORDER BY ctmno, goodno");
    }
    // A list with a blank creation date ends at the colon, as in "C999:".
    QStringList lists() { return column("SELECT ctmno || ':' || indate FROM st.ctmgood ORDER BY ctmno"); }

    test::FakeWindows fakes;
    // A second name for the same hash, not a copy: clearing it clears fakes.args. It must stay
    // declared after `fakes`, since members are initialized in declaration order.
    QHash<QString, std::any>& fakeArgs = fakes.args;
};

// Checks the opening state and one move. The second list has different goods, so lines left over
// from C001 would show up at once.
TEST_F(CtmgoodTest, OpensOnTheFirstListWithItsLinesInGoodsOrder) {
    seedLists();
    auto* w = openWindow();
    EXPECT_EQ(w->windowTitle(), "客戶貨品管理系統");
    EXPECT_EQ(w->windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(w->key()->text1()->text(), "C001");
    EXPECT_EQ(w->ename()->text1()->text(), "ALPHA TRADING CO.");
    EXPECT_FALSE(w->ename()->text1()->isEnabled());
    EXPECT_EQ(shownLines(w), QStringList({"G1/C001", "G2/C001"}));
    EXPECT_FALSE(w->nav()->button("browbtn")->isVisible());
    EXPECT_FALSE(w->nav()->button("browbtn")->isEnabled());
    // The columns as the user reads them: name with description, unit, price by the price picture.
    EXPECT_EQ(cell(w, 0, 1), "G1");
    EXPECT_EQ(cell(w, 0, 2), "螺絲SCREW");
    EXPECT_EQ(cell(w, 0, 3), "A-100");
    EXPECT_EQ(cell(w, 0, 5), "PCS");
    EXPECT_EQ(cell(w, 0, 6), "USD");
    EXPECT_EQ(cell(w, 0, 7), "12.25");
    // The price picture pads to two decimals: 1.5 becomes "1.50", while 12.25 above is unchanged.
    EXPECT_EQ(cell(w, 1, 7), "1.50");

    // Every move requeries the lines.
    press(w, "nextbtn");
    EXPECT_EQ(w->key()->text1()->text(), "C002");
    EXPECT_EQ(shownLines(w), QStringList({"G3/C002"}));
    // A long first description shows only its first 100 bytes after the name.
    EXPECT_EQ(cell(w, 0, 2), "墊圈" + QString(60, u'W') + QString(20, u'長'));
    EXPECT_EQ(cell(w, 0, 7), "3000.00");
}

TEST_F(CtmgoodTest, NewListKeepsOnlyLinesWithGoodsEachWithTheCustomerCode) {
    auto* w = openWindow();
    activate(w);
    // Must exist before a message box can open, as it answers the boxes and keeps their texts for
    // the checks.
    MsgboxAnswerer answers;
    press(w, "newbtn");
    ASSERT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 0);
    type(w->key()->text1(), "C001");
    EXPECT_TRUE(w->key()->text1()->valid());
    // Emitted by hand so that the customer name is looked up without the focus having to leave the
    // field.
    emit w->key()->text1()->editingFinished();
    EXPECT_EQ(w->ename()->text1()->text(), "ALPHA TRADING CO.");

    // Three lines typed in no particular order; the middle one gets no goods.
    typeCell(w, 0, 1, "G2");
    typeCell(w, 0, 3, "X-2");
    typeCell(w, 0, 7, "1.5");
    fw::Xbrowse* x = w->grid();
    // From the last line, Down adds a new one. The current cell is put back on the line just typed
    // so that the key acts from there.
    x->grid1()->setCurrentIndex(x->model()->index(0, x->modelColumn(8)));
    QTest::keyClick(x->grid1(), Qt::Key_Down);  // a second line
    typeCell(w, 1, 3, "NO-GOODS");
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(8)));
    QTest::keyClick(x->grid1(), Qt::Key_Down);  // a third line
    typeCell(w, 2, 1, "G1");
    typeCell(w, 2, 3, "X-1");
    ASSERT_EQ(w->lines().rowsInOrder(), 3);
    // G1 stays in the third row although it sorts before G2: lines keep their typing order until
    // the save.
    EXPECT_EQ(cell(w, 2, 2), "螺絲SCREW");
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

    // Queued before the button is pressed, because the question opens and waits inside press(). No
    // ends entry, and the window returns to browse mode.
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // Three lines were typed and two are stored: NO-GOODS has no goods code and is dropped. Both
    // others carry C001, which was typed only in the header.
    EXPECT_EQ(storedLines(), QStringList({"C001/G1/X-1", "C001/G2/X-2"}));
    EXPECT_EQ(rt::database().scalar("SELECT saleprice FROM st.cgitem WHERE goodno = 'G2'").toDouble(), 1.5);
    // The creation date never had the focus: it stays blank.
    EXPECT_EQ(lists(), QStringList({"C001:"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    // After saving, the lines are in goods order, and the cursor stands on the first of them.
    EXPECT_EQ(shownLines(w), QStringList({"G1/C001", "G2/C001"}));
    EXPECT_EQ(w->lines().position(), 0);
}

// Typed into each column of a new list's line: the goods name and the unit
// are looked up, every other column takes input.
TEST_F(CtmgoodTest, TheGridTakesTypingExactlyInItsEntryColumns) {
    auto* w = openWindow();
    activate(w);
    MsgboxAnswerer answers;
    test::clickThroughWindow(w->cmd()->button("newbtn"));
    ASSERT_EQ(w->pcondflag(), fw::ModeNew);
    ASSERT_TRUE(test::reachLine(w->grid(), 0));
    // The result has one digit per column, counted from Column1. The zeros are in places 2 and 5,
    // the goods name and the unit. Goods code and date get given values because they must be
    // valid.
    EXPECT_EQ(test::typeIntoEveryColumn(w->grid(), {{"goodno", "G1"}, {"edate", "2027.01.31"}}), "10110111");
    EXPECT_EQ(answers.texts(), QStringList());
    // Name and unit refused the typing, yet they are filled: both follow from the goods code G1.
    EXPECT_EQ(cell(w, 0, 2), "螺絲SCREW");
    EXPECT_EQ(cell(w, 0, 5), "PCS");
}

TEST_F(CtmgoodTest, BlankCustomerCodeIsNotSaved) {
    auto* w = openWindow();
    activate(w);
    MsgboxAnswerer answers;
    press(w, "newbtn");
    // The line itself is valid, so the blank customer code is the only reason left for refusing
    // the save.
    test::typeLine(w->grid(), 0, {{"goodno", "G1"}});
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"客戶代號無法為空白,故不可存檔"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_TRUE(lists().isEmpty());
    // Neither table is touched: the refusal comes before the header or any line is written.
    EXPECT_TRUE(storedLines().isEmpty());
    EXPECT_EQ(w->lines().rowsInOrder(), 1);  // the line stays for a correction
}

// For a new list the code must not have a list already; whether the customer exists is not
// checked. C001 and C002 are therefore refused and the unknown C999 is accepted.
TEST_F(CtmgoodTest, CodeCheckRunsAgainstTheListsNotTheCustomers) {
    seedLists();
    auto* w = openWindow();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    // A customer that has a list, typed or picked, is refused.
    type(w->key()->text1(), "C002");
    EXPECT_FALSE(w->key()->text1()->valid());
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});
    // Emptied so that the message expected after the pick can only come from the pick.
    answers.clear();
    fake("seekctm", "C001");
    w->key()->text1()->lookup();
    // The pick list is opened with the text still in the field, the refused C002, and with its
    // place on the screen.
    const auto pick = fakes.request<fw::PickRequest>("seekctm");
    EXPECT_EQ(QString("%1/%2/%3").arg(pick.start).arg(pick.top).arg(pick.left), "C002/5/20");
    EXPECT_EQ(w->key()->text1()->text(), "C001");
    // A picked code passes through the same check as a typed one. C001 stays in the field but is
    // refused.
    EXPECT_EQ(answers.texts(), QStringList{"此編號已存在檔內"});

    // A code of no customer at all is taken and saved with a blank name.
    answers.clear();
    type(w->key()->text1(), "C999");
    EXPECT_TRUE(w->key()->text1()->valid());
    emit w->key()->text1()->editingFinished();
    EXPECT_EQ(w->ename()->text1()->text(), "");
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完畢!是否繼續"});
    // C999 joins the two seeded lists; its date is blank because the date field never took the
    // focus.
    EXPECT_EQ(lists(), QStringList({"C001:2026-01-05", "C002:2026-02-01", "C999:"}));
    EXPECT_EQ(w->ename()->text1()->text(), "");
}

TEST_F(CtmgoodTest, GoodsCodeIsCheckedAndPickedInTheCell) {
    seedLists();
    auto* w = openWindow();
    activate(w);
    MsgboxAnswerer answers;
    press(w, "editbtn");
    fw::Xbrowse* x = w->grid();
    test::clickCell(x->grid1(), x->model()->index(0, x->modelColumn(1)));
    QTest::keyClicks(QApplication::focusWidget(), "Z");
    // Fetched again, since the key just sent opened an editor that now holds the focus.
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<fw::Bgetkey*>(editor));
    QTest::keyClicks(editor, "Z9");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(answers.texts(), QStringList{"此資料不在檔內"});
    EXPECT_EQ(QApplication::focusWidget(), editor);  // the focus stays in the cell
    // A code on file goes through.
    answers.clear();
    // The refused text is still in the editor, so it is selected for the new code to replace it.
    static_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "G3");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
    // text() reads the line the cursor stands on, so the cursor is moved to the edited line first.
    w->lines().gotoRow(0);
    EXPECT_EQ(w->lines().text("goodno"), "G3");
    EXPECT_EQ(cell(w, 0, 5), "SET");

    // F2 opens the goods pick list with the cell's text and takes its answer.
    fake("seekgood", "G2");
    // The second line holds G2 before the pick as well. The editor is given other text first, so
    // G2 afterwards must come from the pick list's answer.
    x->grid1()->setCurrentIndex(x->model()->index(1, x->modelColumn(1)));
    QTest::keyClicks(x->grid1(), "X");
    editor = QApplication::focusWidget();
    ASSERT_TRUE(qobject_cast<fw::Bgetkey*>(editor));
    static_cast<QLineEdit*>(editor)->selectAll();
    QTest::keyClicks(editor, "G");
    QTest::keyClick(editor, Qt::Key_F2);
    EXPECT_EQ(fakes.request<fw::PickRequest>("seekgood").start, "G");
    w->lines().gotoRow(1);
    EXPECT_EQ(w->lines().text("goodno"), "G2");
}

TEST_F(CtmgoodTest, BlankValidityDateTakesTheLineAboveOnEnteringTheCell) {
    seedLists();
    auto* w = openWindow();
    activate(w);
    clickButton(w, "editbtn");
    ASSERT_EQ(w->pcondflag(), fw::ModeEdit);
    fw::Xbrowse* x = w->grid();
    // The checks below read the date as cell(w, row, 4) and depend on this position.
    ASSERT_EQ(x->shownColumnOf("edate"), 4);
    MsgboxAnswerer answers;
    // Lines G1 (its date typed away), G2 (2026-06-30) and a third, G3, added by Down.
    test::clearCell(x, 0, "edate");
    ASSERT_TRUE(test::reachLine(x, 2));
    test::typeIntoCell(x, 2, "goodno", "G3");
    // The added line has no customer code yet, hence "G3/" with nothing after the slash.
    ASSERT_EQ(shownLines(w), QStringList({"G1/C001", "G2/C001", "G3/"}));
    const QStringList dates{cell(w, 0, 4), cell(w, 1, 4), cell(w, 2, 4)};
    ASSERT_TRUE(dates[0].trimmed().isEmpty() && dates[2].trimmed().isEmpty()) << dates.join('|').toStdString();
    // The date cell of a line entered from another cell of the line; answers the line's date.
    auto enter = [&](int row) {
        // The date is filled on entering its cell, so the focus is first put on another cell of
        // the line. A click on a date cell that is already current would be no entry.
        test::clickCell(x, row, "ctmgno");
        test::clickCell(x, row, "edate");
        QCoreApplication::sendPostedEvents();
        const db::Cursor& l = w->lines();
        // Takes the date from the record, not from the cell's text, so a copy that was only
        // displayed would not pass.
        return l.rowInOrder(row).values.value(l.columnIndex("edate")).toDate();
    };
    EXPECT_FALSE(enter(0).isValid());         // the first line keeps its blank
    EXPECT_EQ(enter(1), QDate(2026, 6, 30));  // not blank: never changed
    EXPECT_EQ(enter(2), QDate(2026, 6, 30));  // blank: the line above
    EXPECT_EQ(cell(w, 2, 4), cell(w, 1, 4));
    // A later change above is not carried down.
    test::typeIntoCell(x, 1, "edate", "2027.01.01");
    EXPECT_EQ(enter(1), QDate(2027, 1, 1));
    // The third line got its date on the earlier visit and is no longer blank, so the 2027-01-01
    // now above it is not copied.
    EXPECT_EQ(enter(2), QDate(2026, 6, 30));
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();

    // Outside modes 1 and 3 nothing is copied: another workstation empties
    // G2's date, the list is shown again by moving away and back.
    clickButton(w, "abortbtn");
    ASSERT_EQ(w->pcondflag(), fw::ModeBrowse);
    // Written straight to the table, past the window. The window sees it only when a move reads
    // the lines again, hence next and back.
    rt::database().exec("UPDATE st.cgitem SET edate = '' WHERE goodno = 'G2'");
    clickButton(w, "nextbtn");
    clickButton(w, "backbtn");
    ASSERT_EQ(shownLines(w), QStringList({"G1/C001", "G2/C001"}));
    EXPECT_TRUE(cell(w, 1, 4).trimmed().isEmpty());
    // The abort brought back G1's stored date, 2026-12-31, so there is a date above that could be
    // copied. The cell staying blank therefore shows that browse mode prevents it.
    EXPECT_FALSE(enter(1).isValid());
    EXPECT_TRUE(cell(w, 1, 4).trimmed().isEmpty());
}

TEST_F(CtmgoodTest, CreationDateAndCalendar) {
    seedLists();
    auto* w = openWindow();
    activate(w);
    press(w, "newbtn");
    // C004 is a customer without a list, so the code check lets it through.
    type(w->key()->text1(), "C004");
    // Taking the focus while blank gives the program date; a date already there stays.
    QTest::mouseClick(w->indate()->text1(), Qt::LeftButton);
    EXPECT_EQ(w->header().value("indate").toDate(), QDate(2026, 12, 27));
    fake("zqcalendar", "2026-03-04");
    test::clickButton(w->calendarButton());
    // The calendar opens on the date already in the field, here the program date, and its answer
    // then replaces it.
    EXPECT_EQ(fakes.request<fw::CalendarRequest>("zqcalendar").date, QDate(2026, 12, 27));
    EXPECT_EQ(w->header().value("indate").toDate(), QDate(2026, 3, 4));
    // Leaves the date field and enters it again, to show that the program date does not overwrite
    // the picked one.
    QTest::mouseClick(w->key()->text1(), Qt::LeftButton);
    QTest::mouseClick(w->indate()->text1(), Qt::LeftButton);
    EXPECT_EQ(w->header().value("indate").toDate(), QDate(2026, 3, 4));
    MsgboxAnswerer answers{IdNo};
    press(w, "savebtn");
    EXPECT_EQ(lists(), QStringList({"C001:2026-01-05", "C002:2026-02-01", "C004:2026-03-04"}));
    // In browse mode the calendar does nothing.
    fakeArgs.clear();
    test::clickButton(w->calendarButton());
    // Proves something only because the arguments noted by the first calendar call were cleared
    // before the click.
    EXPECT_FALSE(fakeArgs.contains("zqcalendar"));
}

TEST_F(CtmgoodTest, QueryPositionsOnTheAnsweredList) {
    seedLists();
    // What the query window answers, and the customer whose list must be shown afterwards.
    struct Case {
        const char* answer;
        const char* shown;
    };
    // Codes come back padded with blanks to ten characters, so the window has to find "C002" from
    // "C002" plus six blanks.
    const Case cases[] = {
        {"C002      ", "C002"},  // a customer with a list
        {"C004      ", "C001"},  // a customer without one: the first list
        {"          ", "C001"},  // nothing found
        {"NOSHOW", "C002"},      // cancelled: the list shown before
    };
    auto* w = openWindow();
    for (const Case& c : cases) {
        // Names the answer in a failure message, as the cases share the same checks.
        SCOPED_TRACE(c.answer);
        w->nav()->end();  // on C002 before the query
        const QString answer = QString::fromLatin1(c.answer);
        fake("ctmsfmt", answer);
        press(w, "seabtn");
        EXPECT_EQ(w->key()->text1()->text(), QString::fromLatin1(c.shown));
        // The part after the slash is the line's customer code, which shows that the lines moved
        // together with the header.
        EXPECT_EQ(shownLines(w).value(0).section('/', 1), QString::fromLatin1(c.shown));
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    }
}

TEST_F(CtmgoodTest, DeleteRemovesTheListWithItsLines) {
    seedLists();
    auto* w = openWindow();
    MsgboxAnswerer answers{IdYes};
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().value(0), "是否確定刪除?");
    EXPECT_EQ(lists(), QStringList({"C002:2026-02-01"}));
    EXPECT_EQ(storedLines(), QStringList({"C002/G3/B-9"}));
    // With the first list gone, the window shows the one that followed it, lines included.
    EXPECT_EQ(w->key()->text1()->text(), "C002");
    EXPECT_EQ(shownLines(w), QStringList({"G3/C002"}));
}

TEST_F(CtmgoodTest, PrintOpensThePrintWindowWithTheCode) {
    seedLists();
    auto* w = openWindow();
    // Replaces the real print window registered in SetUp, so only the request it receives is
    // examined.
    fake("pctmgood");
    press(w, "nextbtn");
    press(w, "prnbtn");
    EXPECT_EQ(fakes.request<rt::OpenAt>("pctmgood").key, "C002");
}

// ---- The currency window's rate column, whose picture the grid keeps ----

TEST_F(CtmgoodTest, CurrencyRateShowsAndTakesFourDecimals) {
    rt::database().exec("INSERT INTO st.currency (curtype, exrate) VALUES ('USD', 31.5)");
    rt::registerWindow("curtype", md::codeTableCreator("curtype"));
    // TearDown unregisters only the two goods windows by name; this name is put with the fakes,
    // which TearDown clears.
    fakes.names << "curtype";
    auto* w = static_cast<md::CodeTableWindow*>(rt::openWindow("curtype", 5, 3));
    ASSERT_TRUE(w);
    fw::Xbrowse* x = w->grid();
    ASSERT_EQ(x->column(2)->picture, "99999.9999");
    // Four decimals in the picture: the stored 31.5 is shown as "31.5000".
    EXPECT_EQ(x->model()->index(0, x->modelColumn(2)).data().toString(), "31.5000");
    activate(w);
    QAbstractButton* edit = w->bar()->button("editbtn");
    ASSERT_TRUE(edit && edit->isEnabled());
    test::clickButton(edit);
    MsgboxAnswerer answers;
    // The picture allows five digits before the point and four after. 123456 has six before it and
    // 1.23456 five after it, so both are refused; 32.1234 fits. That makes two messages for three
    // inputs.
    for (const char* typed : {"123456", "1.23456", "32.1234"}) {
        SCOPED_TRACE(typed);
        test::clickCell(x->grid1(), x->model()->index(0, x->modelColumn(2)));
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed).left(1));
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != x->grid1());
        QTest::keyClicks(editor, QString::fromLatin1(typed).mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
    }
    EXPECT_EQ(answers.texts(), QStringList({"輸入的數值不合格式 99999.9999,請重新輸入",
                                            "輸入的數值不合格式 99999.9999,請重新輸入"}));
    db::Cursor& c = w->session().at("cur_v");
    c.top();
    // Compared as decimals, so the four places must match exactly, with no rounding through a
    // double.
    EXPECT_EQ(c.number("exrate"), *Decimal::parse(QStringLiteral("32.1234")));
}

// ---- The print ----

class PctmgoodTest : public CtmgoodTest {
public:
    void SetUp() override {
        CtmgoodTest::SetUp();
        if (HasFatalFailure()) return;
        printing::install();
        // The layouts are located from this source file's path and copied into the test's own
        // directory.
        printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt"));
        rt::state()._xtitle = "測試貿易股份有限公司";
        // outputs() is shared by the whole program, so its value is kept for TearDown before the
        // preview is replaced.
        saved = printing::outputs();
        // Stands in for the preview window: the document is written as a PDF and its text read
        // back, which lets the test compare what is really on the page.
        printing::outputs().preview = [this](const printing::ReportJob&, const report::Document& doc, QWidget*) {
            const QString pdf = dir.filePath("tmp/rpctmg.pdf");
            report::writePdf(doc, pdf);
            text = test::pdfText(pdf);
            ++previews;
        };
    }
    void TearDown() override {
        // The replaced preview holds a pointer to this fixture and must not outlive it, so the
        // saved outputs go back first.
        printing::outputs() = saved;
        CtmgoodTest::TearDown();
    }
    printing::Outputs saved;
    QString text;
    int previews = 0;
};

TEST_F(PctmgoodTest, PrintsTheListShownWithItsGoods) {
    seedLists();
    // A line whose goods are not on file prints blank goods fields.
    rt::database().exec("INSERT INTO st.cgitem (ctmno, goodno, ctmgno, saleprice, curtype) VALUES "
                        "('C001', 'G9', 'A-900', 2, 'USD')");
    auto* w = openWindow();
    // Built directly, without the registry and its modal wrapper, with the code of the list shown
    // in the goods window.
    auto* p = new PctmgoodWindow({0, 0, rt::OpenAt{w->header().text("ctmno")}});
    p->setAttribute(Qt::WA_DeleteOnClose);
    windows.push_back(p);
    EXPECT_EQ(p->windowTitle(), "客戶貨號明細列印");
    EXPECT_EQ(p->key()->text1()->text(), "C001");
    EXPECT_FALSE(p->key()->isEnabled());
    EXPECT_EQ(p->pcondflag(), fw::ModeEdit);
    MsgboxAnswerer answers;
    p->panel()->runbtn(2, 0, 0);
    // Progress messages are allowed in any number; a box with any other text fails the test.
    for (const QString& t : answers.texts()) EXPECT_TRUE(t.startsWith("報表資料整理中")) << t.toStdString();
    // One run must give exactly one document. Without it `text` would be empty and the comparison
    // below pointless.
    ASSERT_EQ(previews, 1);
    test::expectGolden(test::testDirOf(__FILE__) + "/expected", "rpctmg", text);
}

}  // namespace
}  // namespace zq
