#pragma once
// Typing into every column of a line grid as the user does: a click on the
// visible cell, keys into whatever then has the focus, Tab to leave. Answers
// which columns took what was typed, one flag a shown column ("1" took it),
// so a test compares the flags with the columns its document lets the user
// edit.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "framework/xbrowse.h"
#include "runtime/msgbox.h"

namespace zq::test {

// The text typed into a column: `typed` by field, else "7" in a number
// column and "Z" in any other.
inline QString gridTypingText(fw::Xbrowse* grid, int n, const QHash<QString, QString>& typed) {
    const fw::GridColumn* gc = grid->column(n);
    if (gc && typed.contains(gc->field)) return typed.value(gc->field);
    db::CursorModel* m = grid->model();
    const int c = m ? m->cursorColumn(grid->modelColumn(n)) : -1;
    if (c >= 0) {
        const db::FieldType t = m->cursor().columns()[c].def.type;
        if (t == db::FieldType::N || t == db::FieldType::I) return QStringLiteral("7");
    }
    return QStringLiteral("Z");
}

// Makes the window of `w` the one that takes the keys, as the user's click
// on it does, and answers whether it came to be. A dialog over another window
// counts as active for Qt while its parent is, before it has the keyboard,
// so this waits for the application's active window itself.
inline bool activateWindowOf(QWidget* w) {
    QWidget* top = w->window();
    top->activateWindow();
    return QTest::qWaitFor([top] { return QApplication::activeWindow() == top; }, 2000);
}

// Types `text` key by key into whatever has the focus at each key, as the
// keyboard does: the first key on a cell opens its editor, which takes the rest.
inline void typeKeys(const QString& text) {
    for (QChar ch : text) {
        QWidget* at = QApplication::focusWidget();
        if (!at) return;
        if (ch.unicode() < 128)
            QTest::keyClick(at, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, at, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Puts the view's cell `cell` (a grid's cell, a tree's node) in hand as the
// user does: a click on it, unless it is the view's current cell already (a
// click there opens its editor only after the double-click time, and keys
// typed before that search the rows).
inline void clickCell(QAbstractItemView* view, const QModelIndex& cell) {
    view->scrollTo(cell);
    QWidget* focus = QApplication::focusWidget();
    if (view->currentIndex() == cell && focus && (focus == view || view->isAncestorOf(focus))) return;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}

// Shows the page that holds `inside` as the user does: a click on its tab,
// in every page frame around it, the outermost first.
inline void showPageOf(QWidget* inside) {
    QList<std::pair<QTabWidget*, int>> tabs;
    for (QWidget* w = inside; w && !w->isWindow(); w = w->parentWidget()) {
        QWidget* stack = w->parentWidget();
        auto* frame = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
        if (frame && frame->indexOf(w) >= 0) tabs.prepend({frame, frame->indexOf(w)});
    }
    for (const auto& [frame, i] : tabs) {
        if (frame->currentIndex() == i) continue;
        QTest::mouseClick(frame->tabBar(), Qt::LeftButton, {}, frame->tabBar()->tabRect(i).center());
        ASSERT_EQ(frame->currentIndex(), i) << "the tab of page " << i << " takes no click";
        QCoreApplication::processEvents();  // the page laid out
    }
}

// Whether a modal window keeps the user's mouse from the window `top`.
inline bool blockedByModal(QWidget* top) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return false;
    const auto owner = [](QWidget* w) { return w->parentWidget() ? w->parentWidget()->window() : nullptr; };
    for (QWidget* w = top; w; w = owner(w))
        if (w == modal) return false;  // the modal window or one opened over it
    if (modal->windowModality() == Qt::ApplicationModal) return true;
    for (QWidget* w = owner(modal); w; w = owner(w))
        if (w == top) return true;
    return false;
}

// Clicks `w` at `at` as the user's mouse does. The test fails when the user
// could not reach it there: not shown, disabled, behind a modal window or
// under another widget. Its window, and its sub-window in the main window,
// are brought forward first, as the user's click on them does.
inline void clickAt(QWidget* w, QPoint at, const std::string& name, double* pressMs = nullptr) {
    ASSERT_TRUE(w->isVisible()) << name << " is not shown";
    ASSERT_TRUE(w->isEnabled()) << name << " is disabled";
    QWidget* top = w->window();
    ASSERT_TRUE(top->windowHandle() && top->windowHandle()->isVisible())
        << name << ": its window is not on the screen (a window of no size)";
    ASSERT_FALSE(blockedByModal(top)) << name << " is behind the modal window "
                                      << QApplication::activeModalWidget()->objectName().toStdString();
    if (QApplication::activeWindow() != top) {
        ASSERT_TRUE(activateWindowOf(w)) << name << ": its window stays behind";
    }
    QMdiSubWindow* sub = nullptr;
    for (QWidget* p = w->parentWidget(); p && !sub && p != top; p = p->parentWidget())
        sub = qobject_cast<QMdiSubWindow*>(p);
    if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) sub->mdiArea()->setActiveSubWindow(sub);
    QWidget* under = top->childAt(w->mapTo(top, at));
    ASSERT_TRUE(under == w || w->isAncestorOf(under))
        << name << " is under " << (under ? under->metaObject()->className() : "nothing") << " "
        << (under ? under->objectName().toStdString() : std::string());
    // A timed click starts where a user's click does: what the steps before
    // it posted or started (their repaint, a view's layout) has run.
    if (pressMs) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    QElapsedTimer pressed;
    pressed.start();
    QTest::mouseClick(w, Qt::LeftButton, {}, at);
    if (pressMs) *pressMs = pressed.nsecsElapsed() / 1e6;
    QCoreApplication::sendPostedEvents();
}

// Presses the button `b` as the user's mouse does: a left click at its
// centre (a check or option box: the centre of the part a click takes),
// where the user must reach it (see clickAt). `pressMs`: the milliseconds
// the program took for the click itself, before the events it posted (the
// repaint among them) are delivered.
inline void clickButton(QAbstractButton* b, double* pressMs = nullptr) {
    ASSERT_TRUE(b) << "no button to click";
    const std::string name =
        "button " + (b->objectName().isEmpty() ? b->text() : b->objectName()).toStdString();
    QPoint at = b->rect().center();
    const bool box = qobject_cast<QCheckBox*>(b), option = qobject_cast<QRadioButton*>(b);
    if (box || option) {
        QStyleOptionButton o;
        o.initFrom(b);
        o.text = b->text();
        o.icon = b->icon();
        o.iconSize = b->iconSize();
        const QRect hit =
            b->style()->subElementRect(box ? QStyle::SE_CheckBoxClickRect : QStyle::SE_RadioButtonClickRect, &o, b);
        if (hit.isValid()) at = hit.center();
    }
    clickAt(b, at, name, pressMs);
}

// Taps the touch area `area` of a touch-screen button as the user's finger
// does: a press and release at `at` (its centre unless told), which the
// touch screen gives as a left click, where the user must reach it (see
// clickAt).
inline void tap(QWidget* area, std::optional<QPoint> at = std::nullopt) {
    ASSERT_TRUE(area) << "no touch area to tap";
    const QWidget* owner = area->parentWidget() ? area->parentWidget() : area;
    clickAt(area, at.value_or(area->rect().center()),
            "the touch area of " + (owner->objectName().isEmpty() ? std::string(owner->metaObject()->className())
                                                                    : owner->objectName().toStdString()));
}

// Types into each shown column of the grid's first line and answers the
// flags. The window must be shown, active and in an input mode; the grid
// must hold a line. Each cell is scrolled into sight and clicked first; a
// check box cell is only clicked, and took it when its tick turned.
inline QString typeIntoEveryColumn(fw::Xbrowse* grid, const QHash<QString, QString>& typed = {}) {
    QString flags;
    QTableView* view = grid->grid1();
    for (int n = 1; n <= grid->columnCount(); ++n) {
        db::CursorModel* m = grid->model();
        const QModelIndex cell = m->index(0, grid->modelColumn(n));
        const QString before = cell.data(Qt::DisplayRole).toString();
        const QVariant tickBefore = cell.data(Qt::CheckStateRole);
        const QString text = gridTypingText(grid, n, typed);
        const bool check = grid->column(n) && grid->column(n)->check;
        if (check) {
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        } else {
            clickCell(view, cell);
        }
        if (!check) typeKeys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        const QModelIndex now = grid->model()->index(0, grid->modelColumn(n));
        const QString after = now.data(Qt::DisplayRole).toString();
        if (check)
            flags += now.data(Qt::CheckStateRole) != tickBefore ? u'1' : u'0';
        else
            flags += after != before && after.contains(text.trimmed(), Qt::CaseInsensitive) ? u'1' : u'0';
    }
    return flags;
}

// Gives the grid its line `row` as the user does: a click into an empty grid
// (in an input mode it takes its first line), Down from the last line for
// the line after it. Answers false when the grid did not come to hold it.
inline bool reachLine(fw::Xbrowse* grid, int row) {
    QTableView* view = grid->grid1();
    db::CursorModel* m = grid->model();
    if (!m) return false;
    if (m->rowCount() == 0) {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->viewport()->rect().center());
        QCoreApplication::sendPostedEvents();
    }
    while (grid->model()->rowCount() > 0 && grid->model()->rowCount() <= row) {
        QCoreApplication::processEvents();
        const int before = grid->model()->rowCount();
        const QModelIndex last = grid->model()->index(before - 1, grid->modelColumn(1));
        view->scrollTo(last);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(last).center());
        if (QApplication::focusWidget() != view)  // an editor the click opened
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTest::keyClick(view, Qt::Key_Down);
        QCoreApplication::sendPostedEvents();
        if (grid->model()->rowCount() == before) return false;
    }
    return grid->model()->rowCount() > row;
}

// The line a user types next: the blank last line the grid shows (`field`
// empty), else the one after the last.
inline int nextLine(fw::Xbrowse* grid, const QString& field) {
    const db::Cursor& lines = grid->model()->cursor();
    const int n = lines.rowsInOrder();
    const int c = lines.columnIndex(field);
    if (n > 0 && c >= 0 && lines.rowInOrder(n - 1).values.value(c).toString().trimmed().isEmpty()) return n - 1;
    return n;
}

// Types a line as the user does: line `row` reached (see reachLine), then
// for each (field, text) in order a click on its cell, the text typed (a
// check box cell is only clicked: its tick turns), Tab. A line that a typed
// value moves in the lines' order is followed to its new place.
inline void typeLine(fw::Xbrowse* grid, int row, const QList<std::pair<QString, QString>>& cells) {
    ASSERT_TRUE(reachLine(grid, row)) << "the grid took no line " << row;
    QTableView* view = grid->grid1();
    const db::Cursor& lines = grid->model()->cursor();
    const db::Cursor::Row* typed = &lines.rowInOrder(row);
    for (const auto& [field, text] : cells) {
        for (int i = 0; i < lines.rowsInOrder(); ++i)
            if (&lines.rowInOrder(i) == typed) row = i;
        const int n = grid->shownColumnOf(field);
        ASSERT_GT(n, 0) << "no column shows " << field.toStdString();
        QCoreApplication::processEvents();  // a line just added is laid out
        const QModelIndex cell = grid->model()->index(row, grid->modelColumn(n));
        if (grid->column(n)->check) {
            view->scrollTo(cell);
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        } else {
            clickCell(view, cell);
            typeKeys(text);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
}

// Clicks the cell of `field` (a shown column) on line `row`, scrolled into
// sight first.
inline void clickCell(fw::Xbrowse* grid, int row, const QString& field) {
    QTableView* view = grid->grid1();
    // An empty grid first: coming into it in an input mode gives it its first line.
    if (grid->model()->rowCount() == 0) QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
    const QModelIndex cell = grid->model()->index(row, grid->modelColumn(grid->shownColumnOf(field)));
    view->scrollTo(cell);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
}

// Clicks the cell of `field` on line `row`, types `text` into whatever then
// has the focus and leaves with `leave` (Tab unless told).
inline void typeIntoCell(fw::Xbrowse* grid, int row, const QString& field, const QString& text,
                         Qt::Key leave = Qt::Key_Tab) {
    clickCell(grid, row, field);
    // The first key opens the cell's editor; the others go where it put the focus.
    for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
    QTest::keyClick(QApplication::focusWidget(), leave);
    QCoreApplication::sendPostedEvents();
}

// A goods code not on file typed into line 0's goods cell and left with
// Tab: `messages` shown, the cell's editor keeps the focus with `code`
// selected; `over` typed over it and left again: no message more, on to
// the quantity.
inline void typeRefusedCodeThenOver(fw::Xbrowse* x, const MsgboxAnswerer& answers, const QString& code,
                                    const QString& over, const QStringList& messages) {
    typeIntoCell(x, 0, QStringLiteral("goodno"), code);
    EXPECT_EQ(answers.texts(), messages);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "the cell's editor keeps the focus";
    EXPECT_EQ(editor->selectedText(), code);
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(x->shownColumnOf(QStringLiteral("goodno"))));
    QTest::keyClicks(editor, over);
    QTest::keyClick(editor, Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
    QTest::qWait(20);
    EXPECT_EQ(answers.texts(), messages);
    EXPECT_EQ(x->grid1()->currentIndex().column(), x->modelColumn(x->shownColumnOf(QStringLiteral("tradeqty"))));
}

// Clicks a header field, replaces its text by `text` as typed (no text:
// the field emptied with Delete; Chinese typed key by key too) and leaves
// it with Tab. A drop-down list
// takes the item the typed text begins.
inline void typeIntoField(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QWidget* now = QApplication::focusWidget();
    QTest::keyClick(now, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(now, Qt::Key_Delete);  // emptied
    typeKeys(text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

// Types `text` into the field `e` as the user does: its window brought
// forward and its page shown, a click, the text replaced, Tab to leave.
inline void fillField(QLineEdit* e, const QString& text) {
    showPageOf(e);
    if (QApplication::activeWindow() != e->window()) {
        ASSERT_TRUE(activateWindowOf(e)) << "the window of the field stays behind";
    }
    typeIntoField(e, text);
}

// Types `text` into the memo `e` as the user does: its window brought
// forward and its page shown, a click, the text replaced (a line break by
// Return). The memo keeps the focus.
inline void fillMemo(QPlainTextEdit* e, const QString& text) {
    showPageOf(e);
    if (QApplication::activeWindow() != e->window()) {
        ASSERT_TRUE(activateWindowOf(e)) << "the window of the memo stays behind";
    }
    QTest::mouseClick(e->viewport(), Qt::LeftButton, {}, e->viewport()->rect().center());
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    for (QChar ch : text) {
        if (ch == u'\n')
            QTest::keyClick(e, Qt::Key_Return);
        else
            QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QCoreApplication::sendPostedEvents();
}

// Empties the cell of `field` on line `row` as the user does: a click on
// it, a blank typed (which opens its editor over the text), Backspace, Tab.
inline void clearCell(fw::Xbrowse* grid, int row, const QString& field) {
    clickCell(grid, row, field);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

// Picks the item that begins with `text` from the drop-down of `box` as the
// user does: a click on the box, a click on the item. No text: nothing is
// picked, and none may be chosen already.
inline void chooseItem(QComboBox* box, const QString& text) {
    if (text.isEmpty()) {
        EXPECT_EQ(box->currentIndex(), -1) << "an item is chosen already";
        return;
    }
    const int i = box->findText(text, Qt::MatchStartsWith);
    ASSERT_GE(i, 0) << "no item " << text.toStdString();
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    QAbstractItemView* list = box->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, 2000)) << "the drop-down did not open";
    // The drop-down takes no release within the double-click time of its opening.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    const QModelIndex item = box->model()->index(i, box->modelColumn());
    list->scrollTo(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(item).center());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(box->currentIndex(), i) << "the click did not pick " << text.toStdString();
}

// Types `text` into the line field `field` (its text replaced) and presses Return.
inline void typeAndReturn(QLineEdit* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

}  // namespace zq::test


