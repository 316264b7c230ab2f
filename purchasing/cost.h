#pragma once
// The moving-average cost `goods.cost` of the purchase receipts: the average
// cost of a goods item in local currency, net of tax. Each receipt line adds
// its value to the value of the stock on hand and divides by the new
// quantity; editing or deleting a receipt first takes its stored lines back
// out of the average when setting 5/109 is "1". The arithmetic is pure; the
// application runs inside the receipt's save or delete transaction, line by
// line on running figures, before the stock posting moves the quantities.
#include <QString>
#include <QVector>

#include <map>

#include "platform/db/decimal.h"

namespace zq::db {
class Database;
}

namespace zq::purchasing {

// The running figures of one goods item: stock over all warehouses and cost.
struct GoodsCost {
    Decimal qty, cost;
};

// What values a receipt's lines: exchange rate (0 counts as 1), tax rate r
// in per cent and tax kind (2: prices include the tax).
struct CostTerms {
    Decimal exrate, taxRate;
    int taxKind = 1;
};

struct CostLine {
    QString goodno;
    Decimal qty, price;
};

// Decimals of the arithmetic: unit price (setting 1/242) and quantity (1/241).
struct CostDecimals {
    int price = 4, qty = 3;
};
CostDecimals costDecimals();

// A line's value v in local currency, net of tax.
Decimal lineValue(const Decimal& qty, const Decimal& price, const CostTerms& terms, int priceDecimals);

// The cost after `qty` worth `value` came in: (stock value + value) / new
// stock, when that value is not negative, the new stock above 0 and the
// result not 0; otherwise the cost as it was.
Decimal receivedCost(const GoodsCost& on, const Decimal& qty, const Decimal& value, const CostDecimals& d);

// The cost with a stored line (`qty` worth `value`) taken back out: only when
// the stock left is above 0 and the result not negative; otherwise as it was.
Decimal restoredCost(const GoodsCost& on, const Decimal& qty, const Decimal& value, const CostDecimals& d);

// A receipt as the cost sees it.
struct CostReceipt {
    CostTerms terms;
    QVector<CostLine> lines;
};

// Moves the running figures of `goods` (items not in it are not on file:
// they take no cost) by the stored receipt taken back (`restore`: its cost
// too) and then by the new one (`now`, nullptr on delete; `apply`: its cost
// too), line by line in line order.
void runCosts(std::map<QString, GoodsCost>& goods, const CostReceipt& stored, bool restore, const CostReceipt* now,
              bool apply, const CostDecimals& d);

// Inside the open transaction, before the stock posting: the stored receipt
// `tradeno` (valued with its own stored terms) and the new one `now`
// (nullptr: deleted), over the goods rows locked in key order; writes the
// costs that changed. `isNew`: a receipt not stored before.
void applyCosts(db::Database& db, const QString& tradeno, const CostReceipt* now, bool isNew);

}  // namespace zq::purchasing
