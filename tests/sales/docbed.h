#pragma once
// Driving the document windows of quotations and orders as a user does:
// cells of their line grids entered, typed and left, right-clicks on a
// cell, fields typed and left, and the buffered lines read back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include "framework/recordwindow.h"
#include "framework/xbrowse.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "platform/db/decimal.h"

namespace zq::test {

// Shows the page of `grid` and puts the cell of Column<n> of line `row` current.
inline void goTo(fw::RecordWindow* w, fw::Xbrowse* grid, int row, int n) {
    w->pageFrame()->setCurrentWidget(grid->parentWidget());
    grid->grid1()->setFocus(Qt::TabFocusReason);
    grid->grid1()->setCurrentIndex(grid->model()->index(row, grid->modelColumn(n)));
}

// Types `text` into Column<n> of line `row` of `grid`, then Enter.
inline void typeCell(fw::RecordWindow* w, fw::Xbrowse* x, int row, int n, const QString& text) {
    goTo(w, x, row, n);
    QTest::keyClicks(x->grid1(), text.left(1));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != x->grid1()) << "no editor in column " << n;
    // A cell holding a code keeps it in its editor: the typing replaces it.
    if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->text() != text.left(1)) {
        e->selectAll();
        QTest::keyClicks(editor, text);
    } else {
        QTest::keyClicks(editor, text.mid(1));
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();
}

// Types `text` into a field and leaves it.
inline void leave(QLineEdit* e, const QString& text) {
    e->setFocus(Qt::OtherFocusReason);
    type(e, text);
    emit e->editingFinished();
}

inline void rightClick(fw::Xbrowse* x, int row, int n) {
    QWidget* port = x->grid1()->viewport();
    const QPoint at = x->grid1()->visualRect(x->model()->index(row, x->modelColumn(n))).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    QApplication::sendEvent(port, &e);
}

inline void doubleClick(fw::Xbrowse* x, int row, int n) {
    QTest::mouseDClick(x->grid1()->viewport(), Qt::LeftButton, {},
                       x->grid1()->visualRect(x->model()->index(row, x->modelColumn(n))).center());
}

// Column `column` of buffered line `i` as text (a number without trailing zeros).
inline QString line(db::Cursor& l, int i, const char* column) {
    const QVariant v = l.rowInOrder(i).values.value(l.columnIndex(column));
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
}

// The shown text of Column<n> of line `row` of `grid`.
inline QString cell(fw::Xbrowse* x, int row, int n) { return x->model()->index(row, x->modelColumn(n)).data().toString(); }

}  // namespace zq::test
