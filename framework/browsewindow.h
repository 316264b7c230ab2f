#pragma once
// The browse-all window: a read-only grid over the cursor
// its caller prepared (named in its BrowseRequest), a sort list that orders the
// cursor by a column and highlights it, and a quick seek in that order.
#include <QColor>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <functional>

#include "framework/stdforms.h"
#include "framework/querywindow.h"
#include "runtime/windows.h"

namespace zq::fw {

class Combo;
class Stextbox;

// Colours of the sort column and of the other sortable columns.
inline constexpr QRgb kSortHeader = 0xFFECECFF;   // 236, 236, 255
inline constexpr QRgb kSortCells = 0xFF80FF80;    // 128, 255, 128
inline constexpr QRgb kPlainHeader = 0xFFECE9D8;  // 236, 233, 216
inline constexpr QRgb kPlainCells = 0xFFFFFFFF;

// One column of a browse grid: a cursor column and its caption; `text`,
// when set, gives the shown text of a cell from its row; a number column
// shows by `picture` when one is given.
struct BrowseColumn {
    QString field;
    QString caption;
    std::function<QString(const QModelIndex& cell)> text = {};
    QString picture = {};
};

// An entry of the sort list and the column it orders by; an entry without
// a column keeps the order in force, as a typed text that names no entry
// does.
struct SortEntry {
    QString caption;
    QString field;
};

// The request of a browse window: the alias of the caller's cursor it shows.
struct BrowseRequest {
    QString alias = {};
};

// A modal, centred window in mode 3 over the cursor of the caller's session
// its BrowseRequest names. It opens ordered by the first sort entry at the
// first row; `seekCaption` labels the quick seek. Enter or a double-click on
// column 1, a double-click on column 2, or OK answer the current row's code,
// padded to `keyWidth`, and close; quit closes, cancelled.
class BrowseWindow : public fw::StdForms {
    Q_OBJECT

public:
    BrowseWindow(const QString& name, const QString& caption, const QList<BrowseColumn>& columns,
                 const QList<SortEntry>& sorts, const QString& seekCaption, int keyWidth, const rt::WindowArgs& args);

    AnswerGrid* showgrid1() const { return m_grid; }
    fw::Combo* sortList() const { return m_sort; }
    fw::Stextbox* quickSeekField() const { return m_seek; }

    // Orders by the entry of that caption, highlights its column and goes to
    // the first row; a text that is no entry keeps the order, removes the
    // highlight and goes to the first row.
    void sortBy(const QString& caption);
    // The quick seek, run when its field is left: a near match of the key;
    // in a date order the first row whose shown date begins with the text.
    void quickSeek();

    // The text shown in row `row` (0-based) of shown column `n` (1-based).
    QString cellText(int row, int n) const;
    // A quit answers blanks of the key's width.
    void blankOnCancel();

    // The highlighted column (1-based as shown), 0 when none.
    int highlighted() const { return m_highlight; }
    // What the header and the cells of shown column `n` are painted with.
    QColor headerColour(int n) const;
    QColor cellColour(int n) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    class Delegate;
    class Header;
    db::Cursor* cursor() const;
    int shownColumnOf(const QString& field) const;
    bool sortable(int n) const;
    void follow(int n);
    void finish();

    QList<BrowseColumn> m_columns;
    QList<SortEntry> m_sorts;
    AnswerGrid* m_grid = nullptr;
    fw::Combo* m_sort = nullptr;
    fw::Stextbox* m_seek = nullptr;
    Delegate* m_delegate = nullptr;
    Header* m_header = nullptr;
    int m_highlight = 0;
    bool m_focused = false;
    QString m_rows;  // the caller's cursor
    int m_keyWidth;
    QString m_cancelText = QStringLiteral("NOSHOW");
};

// A member of the browse family: the window's own name (its screen script),
// caption, columns and sort entries; a quit answers blanks with
// `blankOnCancel`.
struct BrowseMember {
    QString name;
    QString caption;
    QList<BrowseColumn> columns;
    QList<SortEntry> sorts;
    int keyWidth = 10;
    QString seekCaption = QStringLiteral("速        查");
    bool blankOnCancel = false;
    bool minMax = true;  // the frame's minimise and maximise buttons
};
rt::WindowCreator browseCreator(BrowseMember member);

}  // namespace zq::fw
