#pragma once
// What the document windows share: the window of a document with line
// grids (the quotation, the order, the invoice, the packing list); for every
// document window the number of a new document by its kind (previewed on
// New and as its date is left, taken in the save prelude or inside the
// save's transaction, taken again when another workstation stored it), the
// program date of a date entered empty,
// and the lines dropped and stamped at the save; the reserved blank lines of
// setting 3/35, the line set replaced by copied or re-sorted lines, and the
// list of earlier documents a copy picks from.
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <QVector>

#include <functional>
#include <initializer_list>
#include <optional>

#include "framework/recordwindow.h"
#include "platform/db/decimal.h"
#include "runtime/docno.h"

namespace zq::db {
class Cursor;
}

namespace zq::fw {
class Combo;
struct GridColumn;
}  // namespace zq::fw

namespace zq::sales {

// The window of a document over a header view and one line view shown in
// several grids: the quotation, the order, the invoice, the packing list.
class DocumentWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    using fw::RecordWindow::RecordWindow;

    db::Cursor& header() { return table(); }
    db::Cursor& lines();  // the line view's cursor
    fw::Xbrowse* itemGrid() const { return lineGrid(0); }
    fw::Xbrowse* descGrid() const { return lineGrid(1); }
    fw::Xbrowse* packingGrid() const { return lineGrid(2); }
    // The currency field `curtype`, nullptr when the document has none.
    fw::Combo* currencyBox() const;

protected:
    // The cell rules run while a grid moves its current cell: every grid
    // shows the line again once it has moved.
    void refreshGrids();
    // Each of these date fields takes the program date when it is entered
    // empty in an input mode.
    void datesFromToday(std::initializer_list<const char*> columns);
    // After the save: the lines from the top, the header shown again.
    void saved(bool ok) override;
};

// The numbering mode of the kind draws the number ("0", "2" and above);
// the dated modes ("2" and above) draw it for the document's date.
bool drawnNumber(rt::DocKind kind);
bool datedNumber(rt::DocKind kind);

// The number the header's date (`dateColumn`) gives, shown in the key field
// (a preview that takes nothing); its warning shown.
void previewNumber(fw::RecordWindow& w, rt::DocKind kind, const QString& dateColumn = QStringLiteral("datadate"));
// A new document with a drawn number: the key closed, the program date in
// the dated modes, the number previewed and, in the dated modes, the focus
// in the date.
void numberNew(fw::RecordWindow& w, rt::DocKind kind);
// Leaving the date of a new document numbered by its date: the key disabled
// and the number previewed; an empty date is told `warning` instead, and
// its OK puts the focus back into the date.
void dateLeft(fw::RecordWindow& w, rt::DocKind kind, const QString& warning,
              const QString& dateColumn = QStringLiteral("datadate"));
// A new document numbered by its date has none: true, after `warning`.
bool dateMissing(fw::RecordWindow& w, rt::DocKind kind, const QString& warning,
                 const QString& dateColumn = QStringLiteral("datadate"));
// In the save prelude of a new document with a drawn number: the number
// taken for the header's date, put into the key. False, after its message,
// when none was taken (an empty date in a dated mode, the serial used up,
// the counter refused); the number stays used when the save fails later.
bool takeNumber(fw::RecordWindow& w, rt::DocKind kind, const QString& dateColumn = QStringLiteral("datadate"));
// The draw that saveDrawn hands its write: inside the save's transaction,
// a new document's drawn number taken for the header's date and put into
// the key; nothing for an edit or a typed number. False, its warning in
// `refusal`, when none was taken.
using DrawNumber = std::function<bool(QStringList& refusal)>;
// The save of a document whose number is drawn inside the save's own
// transaction, as docno draws it (the write-offs): `write` saves, its own writes calling the draw it is handed
// (nothing: it stopped before writing). A new document numbered by its date
// and without one is told so first. A number drawn for a save that did not
// store went back with its rollback: it is taken again on its own, so that
// it stays used. One that another workstation stored meanwhile is followed by
// the next one drawn, up to 100 tries, each after `ready`; a try that stops
// before it writes is made again. What the last try came to.
std::optional<fw::SaveOutcome> saveDrawn(fw::RecordWindow& w, rt::DocKind kind,
                                         const std::function<std::optional<fw::SaveOutcome>(const DrawNumber&)>& write,
                                         const std::function<bool()>& ready);

// The reserved blank lines of setting 3/35 (20 when it is 0).
int reservedLines();

// A line as values by column name.
using LineValues = QVariantMap;

// The buffered lines of `l` in their order.
QVector<LineValues> bufferedLines(const db::Cursor& l);
// The stored rows of table `table` of database `dbName` whose `column`
// equals `value`, in the order of `order`, with every field of the table.
QVector<LineValues> storedLines(fw::RecordWindow& w, const QString& table, const QString& column,
                                const QString& value, const QString& order,
                                const QString& dbName = QStringLiteral("st"));

// Sets every column of the current line of `l` but `skip` to its value in
// `values`, or to its empty value when `values` has none.
void setLine(db::Cursor& l, const LineValues& values, const QStringList& skip = {});

// How replaceLines reuses the buffered lines.
struct LineReuse {
    // A buffered line holding a row's values in these columns takes that
    // row (each line once), keeping its stored row and its `kept` columns;
    // other rows come as new lines and unused lines are removed. Empty: the
    // lines are reused in their order, whatever they held.
    QStringList identity = {};
    QStringList kept = {};
    bool number = true;  // line_no 1, 2, 3 … in the new order
};
// Replaces the lines of `l` by `rows` followed by `blanks` blank lines, in
// that order, and stands on the first line.
void replaceLines(db::Cursor& l, const QVector<LineValues>& rows, int blanks, const LineReuse& reuse = {});

// Removes the lines `drop` says.
void dropLines(db::Cursor& l, const std::function<bool(const db::Cursor&)>& drop);
// A line's amount: quantity × price rounded to the decimals of setting 1/243.
Decimal lineAmount(const Decimal& qty, const Decimal& price);
// The save's stamp: every line takes `stamp` (line column → value); the
// answer is the sum of the lines' amounts (lineAmount of tradeqty and saleprice).
Decimal stampLines(db::Cursor& l, const QVariantMap& stamp);

// The copy's pick of an earlier document of ST table `table` (key `key`):
// the stored documents whose customer code contains the header's, trimmed
// (every one when it is blank), newest date first, with `columns` (the
// customer's `ectmname` joined), listed by the select list `list`. The
// number picked, trimmed; empty for none.
QString pickEarlier(fw::RecordWindow& w, const QString& table, const QStringList& columns, const QString& list);

// ---- The window's fields and lines ----

// A grid column of the line's goods: the first 100 characters of `desc1`,
// or another goods field as it is.
fw::GridColumn goodsColumn(const QString& name, const QString& caption, const QString& goodsField, int chars);
// A grid column of a line field shown by a number picture.
fw::GridColumn pictured(const QString& field, const QString& caption, const QString& picture);

// Leaving a line's goods: the line `l` takes what it still lacks from the
// goods (packing, desc2 by setting 1/332, quantity per carton, weights and
// measure); answers whether the goods are on file.
bool fillGoodsDefaults(fw::RecordWindow& w, db::Cursor& l);
// The currency `box` left: a rate of 0 takes the currency's rate.
void fillRate(fw::RecordWindow& w, fw::Combo* box);
// The names shown beside the customer (`ctmname`) and the agent (`salesname`).
void showNames(fw::RecordWindow& w);
// The date `column` takes the program date when its field is entered empty
// in an input mode; `byUser`: only when the user enters it (Tab, a click, a
// shortcut), so a date refused and given the focus back stays empty.
void todayOnEntry(fw::RecordWindow& w, const QString& column, bool byUser = false);
// "Copy" of a remark or shipping mark: the text picked for the customer
// goes into `column`, over a text only after the question.
void copyText(fw::RecordWindow& w, const QString& column);
// "Edit Spec": the line's `desc2` edited in `editdesc`, taken in modes 1 and 3.
void editSpec(fw::RecordWindow& w, db::Cursor& l);
// The recent prices of the line's goods for the header's customer: the
// stored lines of `lineTable` with their header's currency (`headTable`,
// numbered by `number`, both of database `base`) listed by `list`; the
// price picked.
std::optional<Decimal> pickRecentPrice(fw::RecordWindow& w, db::Cursor& l, const QString& lineTable,
                                       const QString& headTable, const QString& number, const QString& list,
                                       const QString& base = QStringLiteral("st"));

}  // namespace zq::sales
