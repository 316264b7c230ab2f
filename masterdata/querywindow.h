#pragma once
// What the query windows of customers, goods and suppliers share: the
// window with its code field, its criteria and OK and quit; the hit list
// that shows the rows a query found; and the bound conditions the searches
// are made of.
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "platform/db/cursor.h"

class QPushButton;

namespace zq::fw {
class Fgetkey;
class Getkey;
}  // namespace zq::fw

namespace zq::md {

// ---- Searches ----

// A condition over columns with its bound values.
struct Condition {
    QString sql;
    QVariantList values;
};

// `column` holds `text` anywhere; upper and lower case count.
Condition containsText(const QString& column, const QString& text);
// `column` begins with `text`; upper and lower case count.
Condition beginsWith(const QString& column, const QString& text);
// Either condition holds.
Condition either(const Condition& a, const Condition& b);

// All fields of the stored rows of ST table `table` that meet `where` (all
// rows when it is empty), ordered by `orderColumn` in the order of texts, as
// the read-only cursor `alias`. The names are checked against the registry.
std::unique_ptr<db::Cursor> selectRows(db::Database& db, const QString& table, const Condition& where,
                                       const QString& orderColumn, const QString& alias);

// The key a list answers for a row: the stored code padded to its width.
QString paddedKey(const QString& key, int width);

// ---- The lists ----

// The result grid of the lists and browse windows: OK, Enter and the
// double-clicks call onChoose, quit calls onQuit.
class AnswerGrid : public fw::Showgrid {
    Q_OBJECT

public:
    using Showgrid::Showgrid;
    void choose() override;
    void quit() override;
    // Column 1 of the cursor's current row as stored; empty without a row.
    QString currentCode() const;
    // The shown column (1-based) of a model column, 0 when it is not shown.
    int shownOf(int modelColumn) const;

    std::function<void()> onChoose, onQuit;
};


// A modal list over the cursor selected in its caller's session, in that
// cursor's order: Enter or a double-click on column 1, a double-click on
// column 2, or OK answer column 1 of the current row padded to `keyWidth`
// (blanks over an empty list); quit cancels with `cancelAnswer`.
class HitList : public fw::StdForms {
    Q_OBJECT

public:
    HitList(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns, int keyWidth,
            const QString& cancelAnswer, const rt::WindowArgs& args);
    AnswerGrid* showgrid1() const { return m_grid; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void finish();
    AnswerGrid* m_grid;
};

// ---- The query window ----

// One field of a query window.
struct QueryField {
    QString name;     // objectName of the field
    QString caption;  // its label
    int width = 10;   // Big5 bytes it takes
    bool phrase = false;
};

// The code field of a query window and its lookup.
struct QueryCode {
    QueryField field;
    QString pshowform, pshowselect, pshoworder, pshowkey;
    int pshowrow = 5, pshowcol = 20;
    bool pquickseek = false;  // checked by a seek on the tag pshoworder
};

// A modal, centred window in mode 3 with a code field `fgetkey1`, the
// criteria below it, OK `command1` and quit `command2`. OK first checks the
// field that has the focus; when it passes, search() runs, answering what it
// found, and the window closes. Quit cancels ("NOSHOW") and closes. With
// `oneAtATime`, typing into one field disables the others and emptying it
// enables them all again. A query answers through its answer variable too.
class QueryWindow : public fw::StdForms {
    Q_OBJECT

public:
    QueryWindow(const QString& name, const QString& caption, const QueryCode& code, const QList<QueryField>& criteria,
                bool oneAtATime, const rt::WindowArgs& args);

    fw::Fgetkey* codeField() const { return m_code; }
    fw::Getkey* criterion(const QString& name) const;
    QPushButton* okButton() const { return m_ok; }
    QPushButton* quitButton() const { return m_quit; }

    // The code as typed; a criterion's text as typed.
    QString code() const;
    QString text(const QString& name) const;

protected:
    virtual void search() = 0;

    // Opens the list `list` over `hits`, selected in this window's session,
    // and gives its answer; the cursor is closed afterwards.
    fw::WindowAnswer pickFrom(const QString& list, std::unique_ptr<db::Cursor> hits);

    void showEvent(QShowEvent* e) override;

private:
    void ok();
    void typed(QWidget* field, const QString& text);

    fw::Fgetkey* m_code;
    QList<fw::Getkey*> m_criteria;
    QPushButton* m_ok;
    QPushButton* m_quit;
    bool m_oneAtATime;
    bool m_focused = false;
};

}  // namespace zq::md
