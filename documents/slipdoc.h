#pragma once
// The window rules the sales slip and the sales return share, each on the
// current header row or line of the document window: the defaults of a new
// document, the number preview, the customer check with its quick add, the
// header's tax and currency rules, the line defaults from the goods item and
// the save's tax over the kept lines.
#include <QString>
#include <QVector>

#include <optional>

#include "framework/fieldadder.h"
#include "framework/pickgrid.h"
#include "platform/db/decimal.h"
#include "runtime/windows.h"
#include "documents/stockdoc.h"
#include "documents/tax.h"

class QLineEdit;

namespace zq::db {
class Cursor;
class Database;
}  // namespace zq::db

namespace zq::fw {
class RecordWindow;
}

namespace zq::shipments {

// A code as the field holds it: its first `width` Big5 bytes, trimmed.
QString codeOf(const db::Cursor& c, const QString& column, int width);

// Costs are shown unless setting 5/118 is "0" or, while login is on, the
// rights text's flag 7 denies them.
bool costsAllowed(const rt::WindowArgs& args);

// A new document's tax kind (5/134), tax rate (5/135 when 5/140 is "!"),
// currency (5/143, "NTD" when blank) and rate 1.
void newDocumentDefaults(db::Cursor& header);

// A code not on file: refused (setting 5/122 for customers, 5/106 for
// goods "0"), or the quick add asked for and opened; the new code, empty
// when refused.
QString quickAdd(fw::RecordWindow& w, const QString& typed, bool customer);

// The customer code of the header left: blank, on file, or quick-added. The
// customer cursor `ctm` then stands on it; empty when blank or refused (the
// focus back in the field).
QString checkCustomer(fw::RecordWindow& w);

// From the customer `ctm` stands on: the address when blank, and the
// account month when its first four characters are blank, by `closingDay`
// and the document date (the program date when none).
void fillFromCustomer(db::Cursor& header, const db::Cursor& ctm, int closingDay);
void fillAccountMonth(db::Cursor& header, int closingDay);

// The address field's tool tip: "#1", "#2", "#3" each with the first 15
// characters of the customer's address of that number.
void addressTips(QLineEdit* address, const db::Cursor& ctm);

// The header fields of a stock document's description, one call each: the
// framework's fields on the header, and totals in the amount picture.
struct HeaderFields : fw::FieldAdder {
    // A total in the amount picture, not typed.
    void amount(const char* column, const char* caption, int col);
};

// A line grid's text of a goods field for the line's goods code, trimmed;
// the goods name followed by the line's remark.
fw::GridColumn::Named goodsText(const QString& field);

// The chosen currency's rate when the rate is 0.
void currencyRate(db::Cursor& header, db::Cursor& currency);

// The tax kind's rule under `rules`: the header's tax from its amount and
// the tax shown, and the total. `wholeTyped`: a typed tax of 0 is computed
// in whole units.
void retax(db::Cursor& header, bool wholeTyped = false, TaxRules rules = taxRules());

// The sum of the lines' quantity × `price` column, each rounded to the amount decimals.
Decimal linesAmount(const db::Cursor& lines, const QString& price);

// The goods code that bar code `code` names (setting 5/105 not "0"), else `code`.
QString goodsByBarcode(db::Database& db, const QString& code);

// The default unit price of goods `g` (standing on the item) for customer
// `ctmno` by price rule `rule` (5/117, 5/120): "0" the list price, "1" the
// customer's latest sale, "2" the customer's dealer level; invalid for any
// other rule.
std::optional<Decimal> defaultPrice(db::Database& db, const db::Cursor& g, db::Cursor* ctm, const QString& rule,
                                    const QString& ctmno);

// Units and packs of the line from goods `g` where the line has none.
void fillUnits(db::Cursor& line, const db::Cursor& g);

// The save's tax under `rules` over the lines at `rows` (in their order):
// each line's `taxamt` and `taxrate`, the header's `amount`, `tax`,
// `tamount`, `tax2`.
void taxLines(db::Cursor& header, db::Cursor& lines, const QVector<int>& rows, const TaxRules& rules = taxRules());

// Every line stamped with the header's date, customer (supplier on a
// purchase document), currency and rate; the stock effect of the lines at
// `rows` from the header's warehouse (its total still to be set).
StockSide stampLines(db::Cursor& header, db::Cursor& lines, const QVector<int>& rows);

// A number right-aligned in `width` characters with `decimals` places, and
// the number at 1-based position `from` of a fixed-width answer.
QString fixedNumber(const Decimal& v, int width, int decimals);
Decimal numberAt(const QString& text, int from, int width);

// The customer's earlier sale prices of the goods item in `lookprice`; the
// chosen price, 0 when none was chosen.
Decimal pickSalePrice(fw::RecordWindow& w, const QString& goodno, const QString& ctmno);

// Tax-included unit prices made tax-excluded: every price divided by 1 + r
// (rounded to the unit-price decimals); `adjust`: the first line with a
// quantity takes the difference while it is above 1, asking on. The
// header's amount, tax (whole units) and total follow, the tax kind 1.
void untaxPrices(db::Cursor& header, db::Cursor& lines, bool adjust);

// The tax rate changed by its dialog: the tax from the rate (kind 1, in
// amount decimals, else 0) and the total, then the tax kind's rule.
void retaxByRate(db::Cursor& header, bool wholeTyped = false);
// A rate typed for the document: the header's tax `rate` per cent of its
// amount in whole units (as tax kind 1), and the total.
void taxAtRate(db::Cursor& header, const Decimal& rate);

// The customer finder `outpcsfmt`; true when it answered a code, which the
// customer field then holds, with the focus.
bool findCustomer(fw::RecordWindow& w);
// Query: `window` answers a number; none, blank or "NOSHOW"
// leave the document shown.
void queryDocument(fw::RecordWindow& w, const QString& window);
// The browse list of stored headers of ST table `table`, each with its
// salesperson's and its customer's (or, on a purchase header with a
// supplier code, its supplier's) names, and the fields of its columns.
QString browseSql(db::Database& db, const QString& table, QVector<db::FieldDef>& fields);
// The displays of `fields` of the row of `table` that the header's code
// `key` names, each blank when none does.
void showRowOf(fw::RecordWindow& w, const QString& table, const QString& key, const QStringList& fields);
// The displays of the customer's `fields` and the salesperson's name beside their codes.
void showNames(fw::RecordWindow& w, const QString& headerView, const QStringList& fields);

}  // namespace zq::shipments
