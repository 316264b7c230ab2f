/*
 * Shows the rows of a caller's cursor in a grid, lets the user sort and search them, and answers
 * with the code of the chosen row. browseCreator() builds the window from a description; the
 * constructor finds the cursor, attaches it to the grid and applies the first sort. sortBy() and
 * quickSeek() move the cursor first, then follow() brings the grid's selection and focus in line
 * with it. m_highlight, the shown column of the current sort, drives the colours and tells a
 * search which column it is in. Column numbers count m_columns from 1, with 0 for none.
 */
#include "framework/browsewindow.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/db/cursormodel.h"
#include "runtime/init.h"

namespace zq::fw {

// Cells: the sort column's colour, the other sortable columns white, and
// the texts of computed columns.
class BrowseWindow::Delegate : public QStyledItemDelegate {
public:
    explicit Delegate(BrowseWindow* w) : QStyledItemDelegate(w), m_window(w) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // The view's column index need not match m_columns, so shownOf() translates it; a result
        // below 1 is no shown column and keeps the default look.
        const int n = m_window->m_grid->shownOf(index.column());
        if (n < 1) return;
        const BrowseColumn& c = m_window->m_columns[n - 1];
        if (c.text) option->text = c.text(index);
        if (m_window->sortable(n)) option->backgroundBrush = m_window->cellColour(n);
    }

private:
    BrowseWindow* m_window;
};

// Header sections: the sort column's colour, the other sortable columns plain.
class BrowseWindow::Header : public QHeaderView {
public:
    explicit Header(BrowseWindow* w) : QHeaderView(Qt::Horizontal), m_window(w) {}

protected:
    void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override {
        QHeaderView::initStyleOptionForIndex(option, logicalIndex);
        const int n = m_window->m_grid->shownOf(logicalIndex);
        if (n < 1 || !m_window->sortable(n)) return;
        const QColor colour = m_window->headerColour(n);
        option->palette.setColor(QPalette::Button, colour);
        option->palette.setColor(QPalette::Window, colour);
    }

private:
    BrowseWindow* m_window;
};

BrowseWindow::BrowseWindow(const QString& name, const QString& caption, const QList<BrowseColumn>& columns,
                           const QList<SortEntry>& sorts, const QString& seekCaption, int keyWidth,
                           const rt::WindowArgs& args)
    : StdForms(name), m_columns(columns), m_sorts(sorts), m_rows(args.as<BrowseRequest>().alias), m_keyWidth(keyWidth) {
    setWindowTitle(caption);
    pxytype = 5;
    // The answer starts as cancelled; onChoose replaces it once a row is picked.
    answerCancelled();
    auto* l = new QVBoxLayout(form());

    auto* top = new QHBoxLayout;
    auto* sortLabel = new fw::Slabel(QStringLiteral("排序欄位"), form());
    m_sort = new fw::Combo(form());
    m_sort->setObjectName(QStringLiteral("sortfield"));
    m_sort->setEditable(true);
    m_sort->setInsertPolicy(QComboBox::NoInsert);
    for (const SortEntry& s : m_sorts) m_sort->addItem(s.caption);
    auto* seekLabel = new fw::Slabel(seekCaption, form());
    m_seek = new fw::Stextbox(form());
    m_seek->setObjectName(QStringLiteral("quickseek"));
    top->addWidget(sortLabel);
    top->addWidget(m_sort, 1);
    top->addWidget(seekLabel);
    top->addWidget(m_seek, 1);
    l->addLayout(top);

    m_grid = new AnswerGrid(form());
    m_grid->setObjectName(QStringLiteral("showgrid1"));
    m_header = new Header(this);
    m_header->setSectionResizeMode(QHeaderView::Interactive);
    m_header->setSectionsMovable(false);
    m_header->setHighlightSections(false);
    m_grid->grid1()->setHorizontalHeader(m_header);
    m_delegate = new Delegate(this);
    m_grid->grid1()->setItemDelegate(m_delegate);
    l->addWidget(m_grid, 1);

    // No source is set yet, so cursor() looks the alias up in the caller's session. Without a
    // cursor the window still opens, with an empty grid.
    if (db::Cursor* c = cursor()) {
        QList<fw::GridColumn> shown;
        for (const BrowseColumn& b : m_columns) shown << fw::GridColumn{b.field, b.caption, 0, b.picture};
        m_grid->setSource(*c, shown);
    }
    m_grid->onChoose = [this, keyWidth] {
        // The code is read before finish(), which detaches the grid from its rows.
        answerPicked(paddedKey(m_grid->currentCode(), keyWidth));
        finish();
    };
    m_grid->onQuit = [this] {
        answerCancelled(m_cancelText);
        finish();
    };

    connect(m_sort, &QComboBox::textActivated, this, [this](const QString& t) { sortBy(t); });
    connect(m_sort->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        // Typed text that names no entry; an entry arrives through textActivated.
        const QString t = m_sort->currentText();
        // Such text matches no sort entry, so sortBy() drops the highlight and goes back to the
        // first row.
        if (m_sort->findText(t) < 0) sortBy(t);
    });
    // Fires on Enter and also when the box loses the focus.
    connect(m_seek, &QLineEdit::editingFinished, this, [this] { quickSeek(); });

    initialize(args);
    setPcondflag(fw::ModeEdit);
    if (!m_sorts.isEmpty()) {
        // Setting the index in code does not emit textActivated, so the first sort is applied by
        // hand.
        m_sort->setCurrentIndex(0);
        sortBy(m_sorts.first().caption);
    }
}

// May be called after construction, since onQuit reads m_cancelText only when it runs.
void BrowseWindow::blankOnCancel() {
    m_cancelText = QString(m_keyWidth, u' ');
}

// The grid's model comes first once it has one; before that the alias, trimmed and in lower case,
// is looked up in the caller's session. Null when there is no session or the alias is blank, so
// callers must check.
db::Cursor* BrowseWindow::cursor() const {
    if (m_grid && m_grid->model()) return &m_grid->model()->cursor();
    db::DataSession* caller = fw::callerSession();
    if (!caller) return nullptr;
    const QString alias = m_rows.trimmed().toLower();
    return alias.isEmpty() ? nullptr : caller->cursor(alias);
}

int BrowseWindow::shownColumnOf(const QString& field) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field == field) return i + 1;
    return 0;
}

bool BrowseWindow::sortable(int n) const {
    if (n < 1 || n > m_columns.size()) return false;
    for (const SortEntry& s : m_sorts)
        if (s.field == m_columns[n - 1].field) return true;
    return false;
}

// The highlight is tested before sortable(), as the sort column is itself sortable and would
// otherwise get the plain colour. An invalid colour means no colour of its own.
QColor BrowseWindow::headerColour(int n) const {
    if (n == m_highlight) return QColor::fromRgb(kSortHeader);
    return sortable(n) ? QColor::fromRgb(kPlainHeader) : QColor();
}

QColor BrowseWindow::cellColour(int n) const {
    if (n == m_highlight) return QColor::fromRgb(kSortCells);
    return sortable(n) ? QColor::fromRgb(kPlainCells) : QColor();
}

QString BrowseWindow::cellText(int row, int n) const {
    const QAbstractItemModel* m = m_grid->grid1()->model();
    const QModelIndex cell = m->index(row, m_grid->modelColumn(n));
    const BrowseColumn& c = m_columns.value(n - 1);
    return c.text ? c.text(cell) : m->data(cell, Qt::DisplayRole).toString();
}

// An unknown caption or an entry without a field leaves the cursor's order as it was and clears
// the highlight. The highlight is also 0 when the sort field is not among the shown columns,
// though the order is then set.
void BrowseWindow::sortBy(const QString& caption) {
    db::Cursor* c = cursor();
    int entry = -1;
    for (int i = 0; i < m_sorts.size(); ++i)
        if (m_sorts[i].caption == caption) entry = i;
    m_highlight = 0;
    if (c && entry >= 0 && !m_sorts[entry].field.isEmpty()) {
        c->setOrder({m_sorts[entry].field});
        m_highlight = shownColumnOf(m_sorts[entry].field);
    }
    if (c) c->top();
    follow(m_highlight);
}

// Searches from the first row; an empty text just returns there. A date column is matched by the
// start of its formatted date, so a partly typed date finds the first row that begins with it.
// Other text, or text typed while no column is highlighted, goes to the cursor's seek().
void BrowseWindow::quickSeek() {
    db::Cursor* c = cursor();
    if (!c) return;
    c->top();
    const QString text = m_seek->text().trimmed();
    const int key = m_highlight > 0 ? c->columnIndex(m_columns[m_highlight - 1].field) : -1;
    if (text.isEmpty()) {
    } else if (key >= 0 && c->columns()[key].def.type == db::FieldType::D) {
        if (!c->locateIf([&](const db::Cursor& r) { return rt::formatDate(r.value(key).toDate()).startsWith(text); })) {
            // No date matched: steps past the last row, so that no row stays current.
            c->bottom();
            c->skip();
        }
    } else {
        c->seek(text);
    }
    follow(m_highlight);
}

// Shows the cursor's rows and current row again, the focus in column `n`.
void BrowseWindow::follow(int n) {
    db::CursorModel* m = m_grid->model();
    if (!m) return;
    m->syncFromCursor();
    QTableView* g = m_grid->grid1();
    const int col = m_grid->modelColumn(n > 0 ? n : 1);
    const int row = m->currentRow();
    if (row >= 0) {
        // The model loads rows in portions; the current row has to be loaded before an index can
        // be made for it.
        m->fetchTo(row);
        const QModelIndex cell = m->index(row, col);
        g->selectionModel()->setCurrentIndex(cell, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        g->scrollTo(cell);
    } else {
        g->clearSelection();
        g->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
    }
    // The colours depend on m_highlight, which the view does not watch, so header and cells are
    // repainted explicitly.
    g->horizontalHeader()->viewport()->update();
    g->viewport()->update();
    // Without a highlighted column the focus stays where the user has it.
    if (n > 0) g->setFocus(Qt::OtherFocusReason);
}

// Both ways of ending, choosing and quitting, come through here after setting the answer; the grid
// lets go of the cursor before the window is released.
void BrowseWindow::finish() {
    m_grid->clearSource();
    release();
}

void BrowseWindow::closeEvent(QCloseEvent* e) {
    m_grid->clearSource();
    StdForms::closeEvent(e);
}

void BrowseWindow::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Only the first showing moves the focus to the grid; later ones leave it alone.
    if (m_focused) return;
    m_focused = true;
    m_grid->grid1()->setFocus(Qt::OtherFocusReason);
}

// The description is taken by value and captured, so the creator can outlive its caller's copy and
// build a new window on each call.
rt::WindowCreator browseCreator(BrowseMember m) {
    return [m](const rt::WindowArgs& args) -> QWidget* {
        auto* w = new BrowseWindow(m.name, m.caption, m.columns, m.sorts, m.seekCaption, m.keyWidth, args);
        if (m.blankOnCancel) w->blankOnCancel();
        w->setMinMaxButtons(m.minMax);
        return asModal(w);
    };
}

}  // namespace zq::fw
