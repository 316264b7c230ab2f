#pragma once
// The detail grid `xbrowse`: a grid over a line cursor of the window's
// session (as a rule the line view of the document) with three buttons
// beside it: insert a line after the current one, delete the current line,
// copy the current line to the end. Insert and delete renumber the buffered
// line set 1, 2, 3 … in `line_no` (or `no`); the other rows stay the rows
// they were, so a save writes them over their stored rows. The grid takes input only in modes 1 and 3, in
// the columns that are neither read-only nor computed, and appends a row when moving down from the
// last row. A column may carry a number picture, be computed from the row
// (read-only), take its codes through a lookup box, or show a check box.
#include <QBasicTimer>
#include <QFrame>
#include <QList>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <functional>
#include <memory>

#include "framework/pickgrid.h"
#include "platform/db/cursormodel.h"

namespace zq::fw {

class Scmdbtn;
class StdForms;
class Xbrowse;

// The most columns a detail grid shows.
inline constexpr int kXbrowseMaxColumns = 13;

// The grid `grid1` of a detail grid.
class XbrowseGrid : public QTableView {
    Q_OBJECT

public:
    explicit XbrowseGrid(Xbrowse* owner);
    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;

private:
    Xbrowse* m_owner;
    // A click on the current cell opens it when no double-click follows;
    // a key typed meanwhile opens it at once, with that key.
    QBasicTimer m_clickEdit;
    QPersistentModelIndex m_clicked;
    bool m_pressedSelected = false;  // the press fell on a selected cell
    bool m_afterDoubleClick = false;
};

class Xbrowse : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString pbrowmark READ pbrowmark WRITE setPbrowmark)

public:
    explicit Xbrowse(QWidget* parent = nullptr, const QString& name = QStringLiteral("xbrowse1"));
    ~Xbrowse() override;

    // Properties by their system names.
    QString pbrowselect;  // alias of the line cursor
    // Path of the grid's first column from the window; empty: this grid's,
    // form1.<path of this container>.grid1.column1.
    QString pbrowcolname;
    int pactivecol = 1;  // active cell, counted within the visible part of the grid
    int pactiverow = 1;
    QString pbrowgrid;                        // path of the grid; nothing reads it
    qint64 pnowrecno = 0;                     // record number of the current row
    // Moving past the last row, or entering an empty grid, adds a blank row
    // (in modes 1 and 3); a grid whose rows all come from elsewhere clears it.
    bool addsRows = true;

    XbrowseGrid* grid1() const { return m_grid; }
    Scmdbtn* scmdbtn1() const { return m_insert; }  // insert
    Scmdbtn* scmdbtn2() const { return m_delete; }  // delete
    Scmdbtn* scmdbtn3() const { return m_copy; }    // copy

    // The columns Column1, Column2 … in order (at most 13): cursor columns
    // (or computed ones) with their captions. Without columns the grid shows
    // the cursor's first two, captioned "Header1" and "Header2".
    void setColumns(const QList<GridColumn>& columns);
    // The full list of columns, hidden ones included.
    const QList<GridColumn>& columns() const { return m_columns; }
    // The edit flags, one per column of the full list: "0" read-only in
    // modes 1 and 3, any other character (or none, past the end) editable.
    // Setting them follows setColumns; a computed column stays read-only.
    QString pbrowmark() const;
    void setPbrowmark(const QString& flags);
    // The definition of Column<n> (1-based), nullptr when none.
    const GridColumn* column(int n) const;
    // The n of the Column<n> that shows `field` (a cursor column or the name
    // of a computed one); 0 when none does.
    int shownColumnOf(const QString& field) const;
    int columnCount() const;
    // The model column shown as Column<n> (1-based), -1 when none.
    int modelColumn(int n) const;

    // The line cursor `pbrowselect` of the window's session, or nullptr.
    db::Cursor* lineCursor() const;
    // The model over the line cursor; made (again) when the cursor changed.
    db::CursorModel* model();

    // True while the window's mode lets the grid and its buttons take input.
    bool inputAllowed() const;
    // Column n (1-based, among the shown) takes input now: input mode and
    // columnTakesInput.
    bool columnEditable(int n) const;
    // Column n takes input in the modes that allow it: it is neither
    // read-only nor computed.
    bool columnTakesInput(int n) const;
    // The rule of columnTakesInput for a column of the list.
    static bool takesInput(const GridColumn& column) { return !column.readOnly && !showsOwnText(column); }

    // The three buttons' actions; nothing outside modes 1 and 3.
    void insertLine();
    void deleteLine();
    void copyLine();

    // What the grid does when it is about to take the focus: in modes 1 and
    // 3 go to the first row (appending a blank one to an empty cursor while
    // addsRows), then
    // activate the cell at pactiverow, pactivecol.
    void takeFocus();
    // Shows the cursor's rows again (after code changed them).
    void refresh();
    // Runs the open cell's checks as leaving it would (before a save acts
    // on the lines); false when the cell refused its text and keeps the focus.
    bool leaveOpenCell();
    // True when a typed number fits a number picture: no more digits before
    // and after the point than the picture holds (blank fits).
    static bool fitsPicture(const QString& picture, const QString& text);

signals:
    // After the active cell moved (pactivecol, pactiverow, pnowrecno are set).
    void activeCellMoved();
    // The user moved off Column<n> of model row `row` (to another column or
    // row); the line cursor still stands on that row, the cell's edit written,
    // the column's leave rule run.
    void cellLeft(int row, int n);
    // A blank row was appended at the bottom, also the first row of an empty
    // grid taking the focus (the window fills its line number).
    void rowAppended();

protected:
    void showEvent(QShowEvent* e) override;

private:
    friend class XbrowseGrid;
    class Delegate;
    class GridModel;

    StdForms* window() const;
    void followMode();
    void applyColumns();
    void noteActiveCell();
    // Down from the last row: appends a row in input mode; true when handled.
    bool appendAtBottom();
    // The action of the column shown at model column `column` (right-click
    // or double-click), empty when it has none.
    std::function<void()> cellAction(int column, bool rightClick) const;
    // Enter: the next cell of the line that takes input; after the last,
    // the next line (added at the bottom in input mode).
    void enterPressed();
    // The next (or previous) cell after `from` that takes input, row after
    // row; invalid when none.
    QModelIndex nextEditable(const QModelIndex& from, bool forward) const;
    // The model column a new or next line starts in.
    int firstEntryColumn() const;
    // F2 or a double-click on a code cell: the cell opens and its pick
    // window shows; false when the cell is no code cell taking input.
    bool openCodeCell(const QModelIndex& at);
    // Focus into the first column of the grid that pbrowcolname names.
    void focusFirstColumn();
    void showCurrent(int column = -1);
    // A change of lines: the cell editor written back, `change` runs on the
    // grid's line cursor.
    void changeLines(const std::function<void(db::CursorModel&, db::Cursor&)>& change);
    // Insert and delete: `change` rebuilds the grid's line cursor and
    // answers the position to show after, or -1 to leave it untouched.
    void rebuildLines(const std::function<int(db::Cursor&)>& change);
    // The user left Column<n> at `cell`: its column's leave rule (in modes
    // 1 and 3, unless its checks refused it), then cellLeft.
    void leaveCell(const QModelIndex& cell, int n);
    // The shown column n (1-based) of a model column; 0 when not shown.
    int shownNumber(int modelColumn) const { return int(m_shown.indexOf(modelColumn)) + 1; }

    XbrowseGrid* m_grid;
    Scmdbtn* m_insert;
    Scmdbtn* m_delete;
    Scmdbtn* m_copy;
    Delegate* m_delegate;
    std::unique_ptr<db::CursorModel> m_model;
    db::Cursor* m_cursor = nullptr;  // the cursor the model was made for
    int m_focusRuns = 0;             // times takeFocus ran
    bool m_focusByMouse = false;     // the grid's last focus came with a click
    QList<GridColumn> m_columns;
    QList<int> m_shown;          // model column of Column1, Column2 …
    QList<int> m_shownColumns;   // index into m_columns of Column1, Column2 … (-1: default columns)
    QPointer<StdForms> m_window;
    QMetaObject::Connection m_modeLink;
};

// Sets the numeric line-number field of every row of `cursor`, in its
// present order, to 1, 2, 3 …: `line_no` when it is numeric, else `no` when
// that is numeric, and leaves the cursor after its last row. False, with
// nothing changed or moved, when it has neither.
bool renumberLines(db::Cursor& cursor);
// The line-number field (as for renumberLines) of the current row, when it
// is 0, set to one above the highest of the cursor's rows: a line added at
// the bottom keeps its place when the lines are ordered by their numbers.
void numberAddedLine(db::Cursor& cursor);
// True when `cursor` can take one line more: its line-number field (as for
// renumberLines) holds the next number; else the refusal is shown once.
bool roomForLine(const db::Cursor& cursor);

}  // namespace zq::fw
