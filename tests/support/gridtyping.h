#pragma once
// Typing into every column of a line grid as the user does: a click on the
// visible cell, keys into whatever then has the focus, Tab to leave. Answers
// which columns took what was typed, one flag a shown column ("1" took it),
// so a test compares the flags with the columns its document lets the user
// edit.
#include <QApplication>
#include <QHash>
#include <QHeaderView>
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
        QTest::keyClicks(QApplication::focusWidget(), text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
        const QString after = grid->model()->index(0, grid->modelColumn(n)).data(Qt::DisplayRole).toString();
        flags += after != before && after.contains(text.trimmed(), Qt::CaseInsensitive) ? u'1' : u'0';
    }
    return flags;
}

}  // namespace zq::test
