#pragma once
// The pick window's side of a lookup: the list `showgrid` that chooses a key
// and the pick window on the window base that holds it; and the range
// choosers of the print windows: `pchoice_x` (from/to text boxes),
// `pchoice_w` (from/to lookup fields) and the output chooser `pchoice_p`.
#include <QFrame>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "platform/db/cursormodel.h"

class QLabel;
class QPushButton;
class QTableView;

namespace zq::fw {

// The request of a pick list and of a lookup field's list window: the text
// typed (where the list starts), and where it stands, in character cells.
struct PickRequest {
    QString start = {};
    int top = 0;
    int left = 0;
};

class Bgetkey;
class FieldEdit;
class Opkey;
class Slabel;
class Stextbox;

// The colour of the current row of a pick grid.
inline constexpr QRgb kPickRowColour = 0xFF80FFFF;  // red 128, green 255, blue 255

// ---- showgrid ----

// One column of a pick list or detail grid: a cursor column, its caption,
// and how many characters of it are shown (0: all). Both grids show numbers
// by `picture`; the members after it serve the detail grid.
struct GridColumn {
    // Text made from a row: the cursor and the row's values by cursor column.
    using Compute = std::function<QString(const db::Cursor& cursor, const QVector<QVariant>& values)>;
    // The code box of a code column: a pick window on F2 or a double-click,
    // and the check of a typed code against `pshowselect` when it is left.
    struct Lookup {
        QString pshowform = QString();
        QString pshowselect = QString();
        QString pshoworder = QString();
        QString pshowkey = QString();
        QString pexitcond = QStringLiteral(".f.");
    };

    QString field;
    QString caption;
    int chars = 0;
    // A number picture ("99999.9999"): the column shows and takes its
    // numbers by it; a typed value that does not fit is refused.
    QString picture = QString();
    // A read-only column of computed text in place of a cursor column;
    // `field` then only names it.
    Compute compute = nullptr;
    // A read-only column of text from the row of another table that a code
    // of the line names (the goods of its goods code), in place of a cursor
    // column. The rows are read with the lines, one query for all their
    // codes, and again for a line whose code changes; drawing reads no table
    // and moves no cursor. `field` then only names it.
    struct Named {
        QString table;       // qualified: "st.goods"
        QString key;         // the table's key, and the line's column holding the code
        QStringList fields;  // read from the named row (columns or expressions of the table)
        // The text from the line and the named row's `fields` in order
        // (invalid values where no row has the code).
        std::function<QString(const db::Cursor& cursor, const QVector<QVariant>& line, const QVariantList& row)> text;
    };
    std::optional<Named> named = std::nullopt;
    // A computed column of numbers: its texts lie to the right.
    bool number = false;
    std::optional<Lookup> lookup = std::nullopt;
    // Shown and edited as a check box: a logical column, or a number or text
    // one holding 1 (ticked) or 0. Space or a click toggles it where the
    // column takes input.
    bool check = false;
    // In a detail grid: the cell's tooltip, and what a right-click or a
    // double-click on a cell of the column does (on its line, the cell made
    // current first); a double-click action takes the place of editing.
    QString tip = QString();
    std::function<void()> rightClick = nullptr;
    std::function<void()> doubleClick = nullptr;
    // In a detail grid: a column of the grid's full list that is not shown.
    bool hidden = false;
    // In a detail grid: the column takes no input, in any mode.
    bool readOnly = false;
    // In a detail grid: the check of a typed value when its cell is left
    // (Tab, Enter, another cell). It answers the value to keep (the typed one
    // or one it put in its place), or nothing when it refused (its message
    // shown); a refused cell stays open with its text selected.
    std::function<std::optional<QString>(const QString& typed)> valid = nullptr;
    // In a detail grid: what the window does as the user leaves a cell of
    // the column (for another cell or line, or by Tab from the last cell
    // that takes input), in modes 1 and 3, the line cursor on the cell's
    // line; after the cell's checks, never after they refused.
    std::function<void()> left = nullptr;
};

// True when the column shows text of its own (computed or named) in place of a cursor column.
inline bool showsOwnText(const GridColumn& column) { return column.compute || column.named; }

// `column` made read-only.
inline GridColumn readOnlyColumn(GridColumn column) {
    column.readOnly = true;
    return column;
}

// A cursor's model with computed, read-only text columns after the
// cursor's own: the k-th computed column is model column columnCount of the
// cursor + k.
class ComputedModel : public db::CursorModel {
public:
    // `computed`: the grid's columns that compute their text, in order.
    ComputedModel(db::Cursor& cursor, const QList<GridColumn>& computed);

    int computedColumn(int k) const { return CursorModel::columnCount() + k; }
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) override;
    // The computed texts again (after the rows they read changed): the
    // named rows of lines read again since are read again too.
    void refreshComputed();
    // Model columns of numbers shown as check boxes: ticked when not zero,
    // ticked by the user where the column is editable.
    void setCheckColumns(QSet<int> columns) { m_checks = std::move(columns); }

protected:
    int computedIndex(const QModelIndex& index) const;

private:
    // The rows one table's key names, read for the lines' codes.
    struct NamedRows {
        QString table, key;
        QStringList fields;
        int keyColumn = -1;                  // the line's column of the code
        QHash<QString, QVariantList> rows;   // by code; empty: no row has it
    };
    bool isCheck(const QModelIndex& index) const;
    bool numberCheck(const QModelIndex& index) const;  // a check column of a number (a logical one shows itself)
    // The code of `line` in the column of `source`, as the table keeps it.
    QString codeOf(const NamedRows& source, const QVector<QVariant>& line) const;
    // Reads the named rows of the codes not read yet or read without a row:
    // those of every line in every source, or `code` alone in source `only`.
    void readNamed(int only = -1, const QString* code = nullptr) const;
    QSet<int> m_checks;
    QList<GridColumn::Compute> m_computed;
    QList<std::optional<GridColumn::Named>> m_named;
    QList<int> m_source;                         // by computed column: its index in m_sources, -1 none
    QList<QList<int>> m_fieldsOf;                // by computed column: its fields' places in the source's row
    mutable QList<NamedRows> m_sources;
    mutable quint64 m_namedLoads = 0;  // the cursor's loads() when the named rows were read
    QList<bool> m_numbers;
    QStringList m_captions;
};

// Sets a grid column `chars` characters wide (4 to 40), and never narrower
// than its header's caption.
void setColumnChars(QTableView* grid, int column, int chars);

// Shows the dates of a model column in the program's date format, as the
// fields show them.
void showDatesInDateFormat(db::CursorModel& model, int column);

class Showgrid : public QFrame {
    Q_OBJECT

public:
    // The answer for the chosen row, the cursor standing on it (past the
    // end when the grid has no row).
    using Answer = std::function<QString(const db::Cursor& cursor)>;

    explicit Showgrid(QWidget* parent = nullptr);
    ~Showgrid() override;

    QTableView* grid1() const { return m_grid; }
    QPushButton* command1() const { return m_ok; }    // OK
    QPushButton* command2() const { return m_quit; }  // quit
    db::CursorModel* model() const { return m_model.get(); }

    // Shows the cursor's rows in the listed columns, column 1 first; without
    // columns, the cursor's first two, captioned "Header1" and "Header2".
    void setSource(db::Cursor& cursor, const QList<GridColumn>& columns = {});
    // The model column shown as column `n` (1-based), -1 when none.
    int modelColumn(int n) const;
    // Column 1 of the current row, trimmed; empty without a row.
    QString currentKey() const;

    // Lets go of the cursor (before it closes).
    void clearSource();
    // What choose() answers in place of column 1 (empty: column 1 again).
    void setAnswer(Answer answer) { m_answer = std::move(answer); }

    // Chooses the current row: the window's pshowmark becomes true, it
    // answers column 1 of the row (or the answer set), and closes.
    virtual void choose();
    // Quits: pshowmark false, the window is cancelled ("NOSHOW") and closes.
    virtual void quit();

signals:
    void chosen(const QString& key);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void onActivated(const QModelIndex& index);
    void followCurrent();

    QTableView* m_grid;
    QPushButton* m_ok;
    QPushButton* m_quit;
    std::unique_ptr<db::CursorModel> m_model;
    QList<int> m_shown;  // model column of each shown column, in order
    Answer m_answer;
};

// ---- The pick window ----

// A modal window of the base in mode 2, opened with a PickRequest: its
// pkeyvalue starts as the start value, its form moves to (top, left) in
// character cells, and its pick view (rows at or after pkeyvalue) is
// requeried into its showgrid. It answers the key chosen, is cancelled
// ("NOSHOW") by quit, and else answers the start value. Register its
// creator as asModal(new PickWindow(...)).
class PickWindow : public StdForms {
    Q_OBJECT

public:
    PickWindow(const QString& name, const QString& caption, const rt::WindowArgs& args);
    // Opens the pick view with the start value as its parameter and shows it.
    void openPickView(const QString& view, const QList<GridColumn>& columns);
    Showgrid* showgrid1() const { return m_grid; }
    QString startValue() const { return m_start; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    Showgrid* m_grid;
    QString m_start;
    int m_top = 0, m_left = 0;
    bool m_placed = false;
};

// A member of the pick-list family: its caption, the pick view it lists
// from the typed key on, and its columns. The window keeps the base's name.
struct PickList {
    QString caption;
    QString view;
    QList<GridColumn> columns;
    Showgrid::Answer answer = {};  // what a pick answers; empty: column 1 trimmed
    bool minMax = true;            // the frame's minimise and maximise buttons
};
rt::WindowCreator pickListCreator(PickList member);
// A column named `result` showing that field of the ST table `table` row
// whose `key` equals the row's `key` (getfldname); blank when none.
GridColumn lookedUpColumn(const QString& caption, const QString& table, const QString& key, const QString& result);

// ---- The range choosers pchoice_x and pchoice_w ----

// "from … to …": two fields under their labels. A right click on the labels
// or the end field copies the start into the end.
class RangeChooser : public QFrame {
    Q_OBJECT

public:
    Slabel* slabel1() const { return m_label1; }
    Slabel* slabel2() const { return m_label2; }

    // The start values of fields whose pdispvalue is 1 or 2 (see the two
    // choosers). Runs once, at the first showing unless called before.
    void start();

protected:
    RangeChooser(QWidget* parent, const QString& name, const QString& caption);
    // Places the two fields (made by the chooser with this frame as parent).
    void setFields(FieldEdit* begin, FieldEdit* end);
    // Gives one field its start value.
    virtual void startField(FieldEdit* field) = 0;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    Slabel* m_label1;
    Slabel* m_label2;
    FieldEdit* m_begin = nullptr;
    FieldEdit* m_end = nullptr;
    bool m_started = false;
};

// pchoice_x: a field whose pdispvalue is 1 or 2 takes the least or greatest
// value of its pdispkey in pdispselect (empty for a table without rows); 0
// keeps the window's value.
class PchoiceX : public RangeChooser {
    Q_OBJECT

public:
    explicit PchoiceX(QWidget* parent = nullptr);
    Stextbox* xbeginno() const { return m_begin; }
    Stextbox* xendno() const { return m_end; }

protected:
    void startField(FieldEdit* field) override;

private:
    Stextbox* m_begin;
    Stextbox* m_end;
};

// pchoice_w: a field whose pdispvalue is 1 or 2 takes the smallest or
// largest key pshowkey of pshowselect (blank for a table without rows). A
// failed query shows "W通道無法建立,請重新進入" and leaves the field as it was.
class PchoiceW : public RangeChooser {
    Q_OBJECT

public:
    explicit PchoiceW(QWidget* parent = nullptr);
    Bgetkey* xbeginno() const { return m_begin; }
    Bgetkey* xendno() const { return m_end; }

protected:
    void startField(FieldEdit* field) override;

private:
    Bgetkey* m_begin;
    Bgetkey* m_end;
};

// ---- pchoice_p ----

class PchoiceP : public QFrame {
    Q_OBJECT

public:
    explicit PchoiceP(QWidget* parent = nullptr);
    QLabel* label1() const { return m_label; }
    Opkey* devset() const { return m_devset; }
    QPushButton* goprnbtn() const { return m_go; }
    QPushButton* prnsetbtn() const { return m_set; }
    QPushButton* exitbtn() const { return m_exit; }

private:
    void setUp();

    QLabel* m_label;
    Opkey* m_devset;
    QPushButton* m_go;
    QPushButton* m_set;
    QPushButton* m_exit;
};

// The least (`greatest` false) or greatest value of `field` in `table`, in
// the field's type and in the order of the field's values (Big5 for texts);
// nothing when the table has no rows. Throws db::DbError when the query
// fails and db::SchemaError for a table or field the registry does not know.
std::optional<QVariant> extremeValue(db::Database& db, const QString& table, const QString& field, bool greatest);

}  // namespace zq::fw
