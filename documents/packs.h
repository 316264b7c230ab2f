#pragma once
// A line's packs as the quantity calculators take and answer them: the
// fixed-width request of a line and the answer written back into it.
#include <QString>

#include "platform/db/decimal.h"

namespace zq::db {
class Cursor;
}

namespace zq::shipments {

// `value` right-aligned in `width` characters with `decimals` decimals.
QString fixed(const Decimal& value, int width, int decimals);

// The figures a quantity calculator works on.
struct PackFigures {
    QString goodno;
    Decimal pqty1, pqty2, pqty4;  // large, middle, loose counts
    Decimal pquan1, pquan2;       // conversions
    QString punit1, punit2, unit;
    Decimal tradeqty;
    int mode = 0;
};

// The 105-character request of a line: counts and quantity with `qtyDecimals`.
QString quantityRequest(const PackFigures& f, int qtyDecimals);
QString quantityRequest(const db::Cursor& line, int mode, int qtyDecimals);
PackFigures parseQuantityRequest(const QString& request);
// pqty1 × pquan1 + pqty2 × pquan2 + pqty4, rounded to `decimals`.
Decimal packTotal(const PackFigures& f, int decimals);
// "Y", the total and the three counts in 13 characters with 3 decimals, the
// two conversions in 10 with 4 (73 characters).
QString quantityAnswer(const Decimal& total, const PackFigures& f);
// Writes a "Y" answer into the current line (tradeqty, pqty1, pqty2, pqty4,
// pquan1, pquan2); false, and nothing written, for any other answer.
bool applyQuantityAnswer(db::Cursor& line, const QString& answer);

// A calculator's request: the line's 105-character quantity request.
struct QuantityRequest {
    QString text = {};
};

}  // namespace zq::shipments
