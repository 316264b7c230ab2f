/*
 * Works out a stock document's tax from its line amounts and the tax settings. taxRules() reads
 * the settings into a value the caller passes on, so the other functions depend on their arguments
 * alone. documentTax() sums the lines, gets the header tax from headerTax() and each line's tax
 * from lineTax(), then settles the rounding difference on one line.
 */
#include "documents/tax.h"

#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::shipments {

namespace {

const Decimal kHundred(100);

Decimal percent(const Decimal& rate) { return rate / kHundred; }

}  // namespace

TaxRules taxRules() {
    return {.ownRate = setting::sales::ownTaxRate() == QLatin1String("!"),
            .typedTax = setting::sales::typedTax() != QLatin1String("0"),
            .decimals = setting::decimals::homeTotal.digit()};
}

Decimal taxRate(const Decimal& documentRate, const TaxRules& rules) {
    if (!rules.ownRate || documentRate.isZero()) return Decimal(5);
    return documentRate;
}

Decimal lineAmount(const Decimal& qty, const Decimal& price, int decimals) { return (qty * price).rounded(decimals); }

Decimal headerTax(int kind, const Decimal& amount, const Decimal& rate, const TaxRules& rules, const Decimal& shown) {
    const Decimal computed =
        kind == TaxAdded ? (amount * percent(rate)).rounded(rules.wholeTax ? 0 : rules.decimals) : Decimal();
    if (!rules.typedTax) return computed;
    // For added tax a shown zero counts as none given, so the computed figure is used.
    return kind == TaxAdded && shown.isZero() ? computed : shown;
}

// At 5 per cent, 105 with tax included holds 105 - 105 / 1.05 = 5, and 100 with tax added gives 5.
Decimal lineTax(int kind, const Decimal& amount, const Decimal& rate, int decimals) {
    if (amount.isZero()) return {};
    const Decimal factor = Decimal(1) + percent(rate);
    if (kind == TaxIncluded) return (amount - amount / factor).rounded(decimals);
    if (kind == TaxAdded) return (amount * factor - amount).rounded(decimals);
    return {};
}

DocumentTax documentTax(int kind, const QVector<Decimal>& lineAmounts, const Decimal& rate, const TaxRules& rules,
                        const Decimal& shown) {
    DocumentTax t;
    for (const Decimal& a : lineAmounts) t.amount += a;
    const Decimal tax = headerTax(kind, t.amount, rate, rules, shown);
    t.tax = tax.rounded(0);
    t.total = t.amount + tax;
    Decimal sum;
    for (const Decimal& a : lineAmounts) {
        t.lineTaxes << lineTax(kind, a, rate, rules.decimals);
        sum += t.lineTaxes.back();
    }
    // Three added-tax lines of 10 at 5 per cent, 0 decimals: the header's 1.5 rounds to 2, the
    // lines to 1 each, so remainder -1 leaves 0, 1, 1.
    Decimal remainder;
    if (kind == TaxIncluded) {
        t.tax2 = t.total - (t.total / (Decimal(1) + percent(rate))).rounded(rules.decimals);
        remainder = t.tax2 - sum;
    } else if (kind == TaxAdded) {
        remainder = t.tax - sum;
    }
    if (!remainder.isZero())
        for (int i = 0; i < lineAmounts.size(); ++i)
            if (!lineAmounts[i].isZero()) {
                t.lineTaxes[i] += remainder;
                break;
            }
    return t;
}

}  // namespace zq::shipments
