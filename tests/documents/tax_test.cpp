// The tax of a stock document over a table of cases: tax kind, the
// document's own rate (5/140), the typed tax (5/142) and the amount decimals.
#include <gtest/gtest.h>

#include "platform/db/decimal.h"
#include "documents/tax.h"

namespace zq::shipments {
namespace {

// Runs documentTax over a table of cases, one test per row, and compares the document's figures
// and the tax of each line as exact decimals. taxRate first settles which rate applies, and its
// result goes to documentTax with the same rules. A separate test covers the rounding of single
// line amounts.
Decimal d(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

struct TaxCase {
    const char* name;
    int kind;
    bool ownRate, typedTax;
    int decimals;
    // Counts only with ownRate set, and a zero still falls back to 5 percent.
    const char* rate;   // the document's taxrate
    // Replaces the computed tax only with typedTax set and when it is not zero.
    const char* shown;  // the tax shown in the window
    QVector<const char*> lines;
    const char *amount, *tax, *total, *tax2;
    QVector<const char*> lineTaxes;
};

// Line taxes must add up to the header's tax, and the first line with an amount takes the
// difference. Two lines of 10 at 5 percent give 0.5 each, rounded to 1, against a tax of 1 on 20,
// so the first drops to 0. Included tax is taken out of the amount: 105 holds 5, and 100 holds
// 4.76.
const TaxCase kCases[] = {
    {"AddedRemainderOnFirstLine", TaxAdded, false, false, 0, "0", "0", {"10", "10"}, "20", "1", "21", "0", {"0", "1"}},
    {"AddedSkipsLinesWithoutAmount", TaxAdded, false, false, 0, "0", "0", {"0", "10", "10"}, "20", "1", "21", "0",
     {"0", "0", "1"}},
    {"IncludedGivesTax2", TaxIncluded, false, false, 0, "0", "0", {"105"}, "105", "0", "105", "5", {"5"}},
    {"IncludedTwoDecimals", TaxIncluded, false, false, 2, "0", "0", {"100"}, "100", "0", "100", "4.76", {"4.76"}},
    {"ExemptIsZero", TaxExempt, false, false, 0, "0", "0", {"100", "50"}, "150", "0", "150", "0", {"0", "0"}},
    {"OwnRateCounts", TaxAdded, true, false, 2, "10", "0", {"33.33", "66.67"}, "100", "10", "110", "0",
     {"3.33", "6.67"}},
    {"OwnRateZeroIsFive", TaxAdded, true, false, 0, "0", "0", {"200"}, "200", "10", "210", "0", {"10"}},
    {"RateIgnoredWithoutSetting", TaxAdded, false, false, 0, "10", "0", {"200"}, "200", "10", "210", "0", {"10"}},
    {"TypedTaxKept", TaxAdded, false, true, 0, "0", "7", {"200"}, "200", "7", "207", "0", {"7"}},
    {"TypedZeroComputed", TaxAdded, false, true, 0, "0", "0", {"200"}, "200", "10", "210", "0", {"10"}},
    {"TypedOnIncluded", TaxIncluded, false, true, 0, "0", "3", {"105"}, "105", "3", "108", "5", {"5"}},
    // The total keeps the tax as computed; the header holds it in whole units.
    {"WholeUnitHeader", TaxAdded, false, false, 2, "0", "0", {"0.1"}, "0.1", "0", "0.11", "0", {"0"}},
    {"HalvesAwayFromZero", TaxAdded, false, false, 0, "0", "0", {"-10"}, "-10", "-1", "-11", "0", {"-1"}},
    {"NoLines", TaxAdded, false, false, 0, "0", "0", {}, "0", "0", "0", "0", {}},
};

class TaxTable : public ::testing::TestWithParam<TaxCase> {};

TEST_P(TaxTable, DocumentTax) {
    const TaxCase& c = GetParam();
    const TaxRules rules{.ownRate = c.ownRate, .typedTax = c.typedTax, .decimals = c.decimals};
    QVector<Decimal> amounts;
    for (const char* a : c.lines) amounts << d(a);
    const DocumentTax t = documentTax(c.kind, amounts, taxRate(d(c.rate), rules), rules, d(c.shown));
    EXPECT_EQ(t.amount, d(c.amount));
    EXPECT_EQ(t.tax, d(c.tax));
    EXPECT_EQ(t.total, d(c.total));
    EXPECT_EQ(t.tax2, d(c.tax2));
    QVector<Decimal> expected;
    for (const char* a : c.lineTaxes) expected << d(a);
    // Comparing whole lists also checks their length, so a document without lines must give an
    // empty one.
    EXPECT_EQ(t.lineTaxes, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TaxTable, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LineAmount, RoundsEachLine) {
    // 3 x 0.335 is exactly 1.005, a half that goes away from zero on either side.
    EXPECT_EQ(lineAmount(d("3"), d("0.335"), 2), d("1.01"));
    EXPECT_EQ(lineAmount(d("-3"), d("0.335"), 2), d("-1.01"));
    EXPECT_EQ(lineAmount(d("2.5"), d("1"), 0), d("3"));
}

}  // namespace
}  // namespace zq::shipments
