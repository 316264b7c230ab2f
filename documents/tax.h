#pragma once
// The tax of a stock document as pure functions: the rate, the header tax
// and total, each line's tax and the remainder that makes the line taxes add
// up to the document's tax. Amounts are rounded line by line to the amount
// decimals, halves away from zero; the header tax is held in whole units.
#include <QVector>

#include "platform/db/decimal.h"

namespace zq::shipments {

// Tax kind `taxmark`: 1 tax added, 2 tax included, 3 exempt.
enum TaxKind { TaxAdded = 1, TaxIncluded = 2, TaxExempt = 3 };

// How the settings ask for the tax.
struct TaxRules {
    bool ownRate = false;    // setting 5/140 "!": the document's rate (5 when 0)
    bool typedTax = false;   // setting 5/142 not "0": the tax shown counts
    int decimals = 0;        // amount decimals (setting 1/244)
    bool wholeTax = false;   // the header tax computed in whole units (the purchase documents)
};
// The rules of the settings now.
TaxRules taxRules();

// The rate r in per cent.
Decimal taxRate(const Decimal& documentRate, const TaxRules& rules);

// A line's amount: quantity × unit price rounded to `decimals`.
Decimal lineAmount(const Decimal& qty, const Decimal& price, int decimals);

// The header tax of amount `amount` (rounded to the amount decimals, not
// yet to whole units); `shown` is the tax the window shows.
Decimal headerTax(int kind, const Decimal& amount, const Decimal& rate, const TaxRules& rules,
                  const Decimal& shown = {});

// The tax contained in (kind 2) or added to (kind 1) a line amount.
Decimal lineTax(int kind, const Decimal& amount, const Decimal& rate, int decimals);

// The document's tax over its line amounts.
struct DocumentTax {
    Decimal amount;   // sum of the line amounts
    Decimal tax;      // `tax`, whole units
    Decimal total;    // `tamount`: amount + the tax as computed
    Decimal tax2;     // the tax contained in the total (kind 2 only)
    QVector<Decimal> lineTaxes;  // `taxamt` of each line, the remainder on the first with an amount
};
DocumentTax documentTax(int kind, const QVector<Decimal>& lineAmounts, const Decimal& rate, const TaxRules& rules,
                        const Decimal& shown = {});

}  // namespace zq::shipments
