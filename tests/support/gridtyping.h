#pragma once
// Typing into every column of a line grid as the user does: a click on the
// visible cell, keys into whatever then has the focus, Tab to leave. Answers
// which columns took what was typed, one flag a shown column ("1" took it),
// so a test compares the flags with the columns its document lets the user
// edit.
#include <QApplication>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "framework/xbrowse.h"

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

// Types into each shown column of the grid's first line and answers the
// flags. The window must be shown, active and in an input mode; the grid
// must hold a line. Each cell is scrolled into sight and clicked first.
inline QString typeIntoEveryColumn(fw::Xbrowse* grid, const QHash<QString, QString>& typed = {}) {
    QString flags;
    QTableView* view = grid->grid1();
    for (int n = 1; n <= grid->columnCount(); ++n) {
        db::CursorModel* m = grid->model();
        const QModelIndex cell = m->index(0, grid->modelColumn(n));
        view->scrollTo(cell);
        const QString before = cell.data(Qt::DisplayRole).toString();
        const QString text = gridTypingText(grid, n, typed);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        // The first key opens the cell's editor; the others go where it put the focus.
        for (const QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        const QString after = grid->model()->index(0, grid->modelColumn(n)).data(Qt::DisplayRole).toString();
        flags += after != before && after.contains(text.trimmed(), Qt::CaseInsensitive) ? u'1' : u'0';
    }
    return flags;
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

// Clicks a header field, replaces its text by `text` as typed and leaves it
// with Tab. A drop-down list takes the item the typed text begins.
inline void typeIntoField(QWidget* field, const QString& text) {
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QWidget* now = QApplication::focusWidget();
    QTest::keyClick(now, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(now, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::sendPostedEvents();
}

}  // namespace zq::test
