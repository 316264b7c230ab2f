#pragma once
// The report window frame: a print window whose choosers (code ranges, date
// ranges, a single party, month codes, option groups) come from its
// description. Its run selects the rows into a work table with one bound
// query, sets the report values and prints the table through the print
// entry; the work table is erased on every path.
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QVariantMap>

#include <functional>

#include "framework/querywindow.h"
#include "masterdata/ctmprint.h"
#include "platform/db/cursor.h"
#include "platform/db/schema.h"

namespace zq::fw {
class Getkey;
class Fgetkey;
class Opkey;
class PchoiceW;
class PchoiceX;
}  // namespace zq::fw

namespace zq::reports {

class ReportWindow;

// One chooser of a report window.
struct Chooser {
    enum Kind {
        Codes,    // a code range over a master table, smallest and largest code at start
        Dates,    // a date range
        Party,    // one code with its name shown beside it
        Month,    // an account-month code, the program date's at start; one right
                  // after another is the end of a month range, on its row
        Options,  // an option group
        Number,   // a whole number, 0 at start
    };
    Kind kind = Codes;
    QString name = {};     // the control's objectName, by which the run reads it
    QString caption = {};  // "貨品代號 從", "查詢日期 從", "資料型態" …
    QString toCaption = {};  // Codes and Dates: between the two fields, when not "至
    // Codes and Party: the lookup window and the master table whose codes count.
    QString pick = {}, table = {}, tag = {}, key = {};
    // Dates: the start values, the earliest and latest `dateField` of the ST
    // table `dateTable`; without a table, the program date in both.
    QString dateTable = {}, dateField = QStringLiteral("datadate");
    // Options: the captions, and the option chosen at start.
    QStringList options = {};
    int start = 1;
    // Party: the field of `table` shown read-only beside the code, and its
    // caption; the print panel's buttons disabled while the code is blank.
    QString nameField = {}, nameCaption = {};
    QStringList waiting = {};
};

// How a run was asked for: the print panel's arguments.
struct Run {
    int kind = 0;
    int first = 0, last = 0;
    QString exportScript;
};

struct ReportDesc {
    QString name = {};  // the window's system name; its layout is "r" + name unless the run names another
    QString title = {};
    bool modal = true;
    bool minMax = true;  // the frame's minimise and maximise buttons
    // Tables opened with the window in the order of a tag ("goods goodn",
    // "tr.invoice invoicen"; ST when no database is named): the sources of
    // the layouts' relations.
    QStringList opens = {};
    QVector<Chooser> choosers = {};
    std::function<void(ReportWindow&, const Run&)> run = {};
    // What its runs hand the layouts besides the tables of `opens`, which
    // are its sources; its layouts, when none are named, are "r" + name.
    printing::PrintInputs inputs = {};
    // A note under the choosers ("(F4中斷查詢)").
    QString hint = {};
    // The window's own first steps, after the choosers are made.
    std::function<void(ReportWindow&)> setup = {};
};

// A selection into a work table: the query, its values and the types of its
// columns. `where` gathers conditions (" AND …") for the query's text to take
// in where its only bound values stand.
struct Selection {
    QString sql;
    QVariantList values;
    QVector<db::FieldDef> fields;
    QString where;
    void narrow(const fw::Condition& c) {
        where += QStringLiteral(" AND ") + c.sql;
        values += c.values;
    }
    // "SELECT `columns` `rest`" ("FROM … ORDER BY …"), with the columns' fields.
    void select(const QVector<db::QueryColumn>& columns, const QString& rest);
    // Every field of the rows l of `table` ("sitem", "tr.iitem") that meet
    // the conditions, ordered by `order` and then as stored.
    void rowsOf(const QString& table, const QString& order);
};

class ReportWindow : public md::PrintWindow {
    Q_OBJECT

public:
    ReportWindow(ReportDesc desc, const rt::WindowArgs& args);

    const ReportDesc& desc() const { return m_desc; }
    // The arguments the window was opened with.
    const rt::WindowArgs& windowArgs() const { return m_args; }
    fw::PchoiceW* codes(const QString& name) const;
    fw::PchoiceX* dates(const QString& name) const;
    fw::Fgetkey* party(const QString& name) const;
    fw::Getkey* month(const QString& name) const;
    fw::Opkey* options(const QString& name) const;

    // What the choosers hold, as the run reads them: codes cut to their
    // key's width without trailing blanks, the party code padded to it.
    QString codeFrom(const QString& name) const;
    QString codeTo(const QString& name) const;
    QDate dateFrom(const QString& name) const;
    QDate dateTo(const QString& name) const;
    QString partyCode(const QString& name) const;
    QString monthCode(const QString& name) const;
    int option(const QString& name) const;
    fw::Getkey* numberField(const QString& name) const { return month(name); }
    int number(const QString& name) const;
    // False, with "W請輸入客戶代號" shown and the focus on the field, when
    // the party `name` is blank.
    bool partyGiven(const QString& name);

    // `column` within the code range `name` (Big5 order, both ends
    // included), or within the date range `name`.
    fw::Condition codesWithin(const QString& name, const QString& column);
    fw::Condition datesWithin(const QString& name, const QString& column) const;

    // Selects into a work table and prints it on `layout`. With an
    // `emptyMessage`, an empty selection shows it and prints nothing.
    void printSelection(const Selection& selection, const Run& run, const QString& layout,
                        const QVariantMap& values, const QString& emptyMessage = {});

    // A new empty work table of the run ("supno C(10)", …) under a temporary
    // name; printWorkTable prints it on `layout` and erases it, on every path.
    db::Cursor& newWorkTable(const QStringList& fields);
    void printWorkTable(db::Cursor& table, const Run& run, const QString& layout, const QVariantMap& values);
    void eraseWorkTable(const QString& alias);  // when it is still open

    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    QWidget* control(const QString& name) const;
    const Chooser& chooser(const QString& name) const;
    void showPartyName(const Chooser& c);

    ReportDesc m_desc;
    rt::WindowArgs m_args;
    QHash<QString, QWidget*> m_controls;
};

// F4 pressed during a long run of `window`: while it lives, key presses to
// the window it stands in (the main window, for one inside it) are taken
// from the event queue; interrupted() takes those waiting and answers
// whether the first of them was F4 (any other key is dropped). The keys of
// the windows the run opens (a preview, a message) go to them.
class F4Watch : public QObject {
public:
    explicit F4Watch(QWidget* window);
    ~F4Watch() override;
    bool interrupted();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QPointer<QWidget> m_window;
    enum class Key { None, F4, Other } m_first = Key::None;
};

// What a report hands its layouts: ReportDesc::inputs, with the tables of
// `opens` as its sources and "r" + name as its layout unless it names others.
printing::PrintInputs reportInputs(const ReportDesc& desc);
// The creator of a report window for the window factory; it declares the
// report's inputs.
rt::WindowCreator reportCreator(std::function<ReportDesc()> desc);

// The decimals of settings 1/241 to 1/244 under the names most layouts
// read: cQtydec, cPridec, cOtotdec, cItotdec, cAmodec.
QVariantMap decimalValues();
// cQtydec, cPridec and cAmodec of settings 1/241, 1/242 and 1/244, the
// decimals of the stock-document lists.
QVariantMap stockDecimals();
// The amount decimals of setting 1/244 (0 when it is no digit).
int amountDecimals();
// A code padded with blanks to 10 characters, as the report values hold it.
QString padded(const QString& code);
// A value read from a query as an exact decimal.
Decimal decimalOf(const QVariant& value);
// A document's value in home currency: times its rate (1 when the rate is
// 0), rounded to `decimals`, halves away from zero.
Decimal homeValue(const QVariant& value, const QVariant& rate, int decimals);
// Appends the rows of `sql` to `table`, each selected column into the field
// it is named as; a query that does not name each field once is refused.
void appendRows(db::Database& db, db::Cursor& table, const QString& sql, const QVariantList& values);

// The fields of `target` in their order, each taken from the same-named
// field of `source` (alias `alias`), or its empty value ('', 0) when `source`
// has none.
QVector<db::QueryColumn> columnsLike(const QString& target, const QString& source, const QString& alias);
// All fields of `table` ("sitem" of ST, or "tr.iitem").
QVector<db::FieldDef> fieldsOf(const QString& table);
// The fields of `table` in their order as `alias`.field; a field named in
// `replaced` takes that expression instead ("tradeqty" → "a.pqty1").
QVector<db::QueryColumn> columnsOf(const QString& table, const QString& alias,
                                   const QHash<QString, QString>& replaced = {});

}  // namespace zq::reports
