#pragma once
// What the query windows share: the
// window with its code field, its criteria and OK and quit; the hit list
// that shows the rows a query found; and the bound conditions the searches
// are made of.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>

#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"
#include "platform/db/cursor.h"

class QLineEdit;
class QPushButton;

namespace zq::fw {

class Fgetkey;
class Getkey;
class Stextbox;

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
// `column` matches the pattern as SQL's LIKE does: "%" stands for any run
// of characters, "_" for any one; every other character, "\\" included,
// stands for itself, on every engine. Every LIKE the system builds is this one.
Condition likeText(const QString& column, const QString& pattern);
// Either condition holds.
Condition either(const Condition& a, const Condition& b);

// All fields of the stored rows of table `table` of database `dbName` that
// meet `where` (all rows when it is empty), ordered by `orderColumn` in the
// order of texts, as the read-only cursor `alias`. The names are checked
// against the registry.
std::unique_ptr<db::Cursor> selectRows(db::Database& db, const QString& table, const Condition& where,
                                       const QString& orderColumn, const QString& alias,
                                       const QString& dbName = QStringLiteral("st"));

// The key a list answers for a row: the stored code padded to its width.
QString paddedKey(const QString& key, int width);

// Opens the list `list` called by `caller` over `hits`, added to the
// caller's session and named in cTfile, and gives its answer; the cursor
// is closed afterwards.
WindowAnswer pickFrom(StdForms* caller, const QString& list, std::unique_ptr<db::Cursor> hits);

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


// A modal list over its caller's result set (callerRows), in that
// cursor's order: Enter or a double-click on column 1, a double-click on
// column 2, or OK pick the current row (pick()); quit cancels with
// `cancelAnswer`.
class HitList : public fw::StdForms {
    Q_OBJECT

public:
    HitList(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns, int keyWidth,
            const QString& cancelAnswer, const rt::WindowArgs& args);
    AnswerGrid* showgrid1() const { return m_grid; }
    // A pick answers the code without the blanks it begins with.
    void dropLeadingBlanks() { m_dropLeading = true; }

protected:
    // Answers column 1 of the current row padded to the key width (blanks
    // over an empty list).
    virtual void pick();
    void finish();
    void closeEvent(QCloseEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    AnswerGrid* m_grid;
    int m_keyWidth;
    bool m_dropLeading = false;
};

// A select list: a HitList over the result set its caller made current,
// answering the document number.
struct SelectList {
    QString caption;
    QList<GridColumn> columns;
    bool blankOnCancel = false;  // quit answers blanks, else "NOSHOW"
    int keyWidth = 10;
    bool dropLeadingBlanks = false;  // a pick answers the number without its leading blanks
    bool minMax = true;              // the frame's minimise and maximise buttons
};
rt::WindowCreator selectListCreator(SelectList member);

// A recent-price list: a HitList over the caller's result set named by
// cTfile; a pick answers the row's `saleprice` as stored (a Decimal); quit,
// or OK without a row, cancels.
class PriceList : public HitList {
    Q_OBJECT

public:
    PriceList(const QString& caption, const QList<GridColumn>& columns, const rt::WindowArgs& args);

protected:
    void pick() override;
};
// Its members: the caption and the six columns; `saleprice` takes cPripic.
struct PriceListMember {
    QString caption;
    QList<GridColumn> columns;
};
rt::WindowCreator priceListCreator(PriceListMember member);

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
// enables them all again.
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
    struct Deferred {};
    // Builds the window without its creation steps: a derived window adds
    // its controls (addControl), then calls start().
    QueryWindow(const QString& name, const QString& caption, const QueryCode& code, const QList<QueryField>& criteria,
                bool oneAtATime, Deferred);
    void addControl(QWidget* control);
    void start(const rt::WindowArgs& args);
    // What quit answers ("NOSHOW" unless set).
    void setCancelText(const QString& text) { m_cancelText = text; }

    virtual void search() = 0;
    // Whether OK may search: the code field's check while it is enabled.
    virtual bool accepted();

    // Opens the list `list` over `hits`, named in cTfile in this window's
    // session, and gives its answer; the cursor is closed afterwards.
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
    QString m_cancelText = QStringLiteral("NOSHOW");
};

// The query window of a document kind: its number (a pick list, reported
// but not refused when not on file), a customer and a date range from and
// to _xtoday. OK with a number answers it; otherwise the documents of the
// range (and the customer, when given) in date order go to the select list,
// whatever their number (with `listOnlyWithRows`, only when there is one).
// Quit answers "NOSHOW" and four blanks.
struct DocQuery {
    QString caption = {};
    QString numberCaption = {}, rangeCaption = {}, ctmCaption = {}, nameCaption = {};
    QString table = {}, numberField = {}, numberTag = {};  // ST table of the documents, its number and tag
    QString pickList = {};                                 // of the number field
    QString nameField = {};                                // the customer name the window shows
    QStringList columns = {};                              // of the result set; ectmname comes from ctm
    QString selectList = {};
    QString db = QStringLiteral("st");  // the database of `table`
    // The document's own name field the name box shows when the number is
    // left; empty: the customer's `nameField` from ctm.
    QString docNameField = {};
    bool listOnlyWithRows = false;
    // The document's date, and its partner: the pick list, ST table, tag and
    // key (the document's field of the same name). A result column that is no
    // field of the document comes from the partner.
    QString dateField = QStringLiteral("datadate");
    LookupSource partner = {};
    bool partnerRequired = false;  // documents whose partner is not on file are left out
    bool thenByNumber = false;     // the result is in date, then number order
    // Text criteria after the range: a document field holding the trimmed
    // text anywhere (exact case), or equal to it; `deliveryAddress`: "#1",
    // "#2", "#3" take the partner's delivery addresses.
    struct TextFilter {
        QString name, caption, field;
        bool equals = false;
        bool phrase = false;
        bool deliveryAddress = false;
    };
    QList<TextFilter> filters = {};
    // Nothing found: this warning, the answer "NOSHOW" and no list.
    QString emptyMessage = {};
    // OK and Cancel carry the captions "確定" and "取消" beside their pictures.
    bool captionedButtons = false;
    // The finder button "....." beside the partner: the window and the
    // button's tooltip.
    QString finder = {};
    QString finderTip = {};
};

class DocQueryWindow : public QueryWindow {
    Q_OBJECT

public:
    DocQueryWindow(const DocQuery& member, const rt::WindowArgs& args);

    Fgetkey* customerField() const { return m_ctm; }
    QLineEdit* nameBox() const { return m_name; }
    Stextbox* fromField() const { return m_from; }
    Stextbox* toField() const { return m_to; }

    // The result set of the range: the member's columns of the documents
    // dated from `from` to `to` (both included; the empty date sorts first),
    // of customer `ctmno` unless it is blank, in date order.
    static std::unique_ptr<db::Cursor> documents(db::Database& db, const DocQuery& member, const QDate& from,
                                                 const QDate& to, const QString& ctmno, const QString& alias,
                                                 const QList<Condition>& more = {});
    // The text criterion of a filter by its name, nullptr when none.
    Stextbox* filterField(const QString& name) const;
    QPushButton* finderButton() const { return m_finder; }

protected:
    void search() override;
    bool accepted() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void numberLeft();
    void showName();
    void enableCriteria(bool on);

    DocQuery m_member;
    Fgetkey* m_ctm;
    QLineEdit* m_name;
    Stextbox* m_from;
    Stextbox* m_to;
    QList<Stextbox*> m_filters;
    QPushButton* m_finder = nullptr;
};
rt::WindowCreator docQueryCreator(DocQuery member);

}  // namespace zq::fw
