#pragma once
// The test bed of the shipping windows: a program folder with ST and TR
// built by the real builders, the shipping windows and the framework's
// lookups registered, and the driving of grids, fields and list windows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "framework/recordwindow.h"
#include "framework/xbrowse.h"
#include "listdriver.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "shipping/register.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

class ShipBed : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("tr"), {}, &error))
            << error.toStdString();
        rt::state()._xtoday = QDate(2024, 6, 15);
        setSetting(u'1', 106, QStringLiteral("0"));
        fw::registerLookupWindows();
        shipping::registerWindows();
    }
    // Answers every message no test answers itself with its first button.
    MsgboxAnswerer quiet;
};

// Clicks the tab of the page that holds `grid`, as the user does.
inline void clickPage(fw::RecordWindow* w, fw::Xbrowse* grid) {
    ASSERT_GE(w->pageFrame()->indexOf(grid->parentWidget()), 0);
    showPageOf(grid);
}

// A click on a window makes it the active one, as the window manager does.
inline void activateByClick(QWidget* w) {
    if (w->window()->isActiveWindow()) return;
    w->window()->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
}

// Clicks into the grid below its lines: the grid takes the focus (an empty
// grid in an input mode gets its first, blank line).
inline void clickIntoGrid(fw::Xbrowse* x) {
    activateByClick(x);
    QWidget* port = x->grid1()->viewport();
    QTest::mouseClick(port, Qt::LeftButton, {}, QPoint(port->width() / 2, port->height() - 4));
    QCoreApplication::sendPostedEvents();
}

// A new document by a click on the visible 新增, its number typed, then a
// click into the line grid of its ITEM page (which gets its first line).
template <class W>
void newAtItems(W* w, const QString& number) {
    clickThroughWindow(w->cmd()->button("newbtn"));
    ASSERT_EQ(w->pcondflag(), fw::ModeNew);
    typeAndLeave(w->key()->text1(), number);
    clickPage(w, w->itemGrid());
    clickIntoGrid(w->itemGrid());
}

// Clicks the cell of Column<n> of line `row` of a detail grid, scrolled into sight.
inline void clickCell(fw::Xbrowse* x, int row, int n) {
    activateByClick(x);
    const QModelIndex cell = x->model()->index(row, x->modelColumn(n));
    x->grid1()->scrollTo(cell);
    QTest::mouseClick(x->grid1()->viewport(), Qt::LeftButton, {}, x->grid1()->visualRect(cell).center());
}

// Keys typed into whatever has the focus, then `leaveKey` (no key: none).
inline void keysThenLeave(const QString& text, Qt::Key leaveKey = Qt::Key_Tab) {
    // Key by key into what has the focus: the first key opens a cell's editor.
    for (QChar ch : text) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
    if (leaveKey != Qt::Key_unknown) QTest::keyClick(QApplication::focusWidget(), leaveKey);
    QCoreApplication::sendPostedEvents();
}

// Clicks the cell of Column<n> of line `row` and types `text` over it (the
// first key replaces the cell's text), then leaves it with Tab.
inline void typeOver(fw::Xbrowse* x, int row, int n, const QString& text) {
    clickCell(x, row, n);
    keysThenLeave(text);
}

// Makes Column<n> of line `row` of a detail grid current by a click on it
// (none when it is the current cell of the focused grid already: a second
// click there would open its editor); an editor the click opened is left
// with Escape.
inline void goToCell(fw::Xbrowse* x, int row, int n) {
    QTableView* view = x->grid1();
    const QModelIndex cell = x->model()->index(row, x->modelColumn(n));
    QWidget* focus = QApplication::focusWidget();
    if (view->currentIndex() == cell && focus == view) return;
    clickCell(x, row, n);
    QCoreApplication::sendPostedEvents();
    if (QApplication::focusWidget() != view && view->isAncestorOf(QApplication::focusWidget()))
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// Types `text` over Column<n> of line `row` (an empty text clears it), then Enter.
inline void typeCell(fw::Xbrowse* x, int row, int n, const QString& text) {
    goToCell(x, row, n);
    typeText(x->grid1(), QStringLiteral("x"));  // a key opens the cell's editor
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << "no editor in column " << n;
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_Delete);
    typeText(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// The shown texts of Column<n> of every line of a detail grid.
inline QStringList cells(fw::Xbrowse* x, int n) {
    QStringList out;
    for (int r = 0; r < x->model()->rowCount(); ++r)
        out << x->model()->index(r, x->modelColumn(n)).data().toString().trimmed();
    return out;
}


}  // namespace zq::test
