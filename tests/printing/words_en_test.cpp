/*
 * Pins the English wording of amounts down to each blank. One function words a group of up to
 * three digits, a second joins such groups with scale words, cents and the closing word, and the
 * older form must agree with the second up to seven integer digits. The blanks left by empty
 * places belong to the expected text, so tidying them breaks the comparison.
 */
#include <gtest/gtest.h>

#include "printing/words_en.h"

using zq::printing::cap;
using zq::printing::cap_old_9;
using zq::printing::caps_1;

namespace {

struct Case {
    const char* input;
    const char* expected;
};

// Hundreds, tens and units are joined by single blanks, and an empty place keeps its blank: 5 gets
// two in front, 20 one on either side. FIFTEEN sits in the units place. Only the first three
// digits count, so 1234 reads as 123.
TEST(WordsEn, GroupsOfThreeDigits) {
    const Case cases[] = {
        {"5", "  FIVE"},
        {"15", "  FIFTEEN"},
        {"045", " FORTY FIVE"},
        {"100", "ONE HUNDRED  "},
        {"120", "ONE HUNDRED TWENTY "},
        {"999", "NINE HUNDRED NINETY NINE"},
        {" 7 ", "  SEVEN"},
        {"20", " TWENTY "},
        {"0", "  "},
        {"1234", "ONE HUNDRED TWENTY THREE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(caps_1(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// 12.5 is worded as the group 12, then the cents group 50 with its own trailing blank, then two
// blanks and ONLY, which makes three blanks before ONLY. A single decimal digit counts as tens of
// cents.
TEST(WordsEn, AmountsKeepTheirExactBlanks) {
    const Case cases[] = {
        {"       3856.47", "  THREE THOUSAND EIGHT HUNDRED FIFTY SIX AND  CENTS  FORTY SEVEN  ONLY."},
        {"1000000.00", "  ONE MILLION   ONLY."},
        {"2000000.50", "  TWO MILLION  AND  CENTS  FIFTY   ONLY."},
        {"100.10", "ONE HUNDRED   AND  CENTS   TEN  ONLY."},
        {"0.05", " AND  CENTS   FIVE  ONLY."},
        {"0.00", "  ONLY."},
        {"3856", "  THREE THOUSAND EIGHT HUNDRED FIFTY SIX  ONLY."},
        {"12.5", "  TWELVE AND  CENTS  FIFTY   ONLY."},
        {"999999999.99",
         "NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE AND  "
         "CENTS  NINETY NINE  ONLY."},
        // cut, not rounded
        {"12.349", "  TWELVE AND  CENTS  THIRTY FOUR  ONLY."},
        {"   950.125", "NINE HUNDRED FIFTY  AND  CENTS   TWELVE  ONLY."},
        // a zero group in the middle is left out with its word
        {"5000012", "  FIVE MILLION   TWELVE  ONLY."},
        {"1001", "  ONE THOUSAND   ONE  ONLY."},
    };
    for (const Case& c : cases) EXPECT_EQ(cap(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

// MINUS and one blank go before the first group's own blanks. A negative zero gets no MINUS.
TEST(WordsEn, NegativeAmountsAndBillions) {
    const Case cases[] = {
        {"-12.50", "MINUS   TWELVE AND  CENTS  FIFTY   ONLY."},
        {"  -3856", "MINUS   THREE THOUSAND EIGHT HUNDRED FIFTY SIX  ONLY."},
        {"-0.00", "  ONLY."},
        {"1000000000", "  ONE BILLION   ONLY."},
        {"12345678901.02",
         "  TWELVE BILLION THREE HUNDRED FORTY FIVE MILLION SIX HUNDRED SEVENTY EIGHT THOUSAND NINE HUNDRED  ONE"
         " AND  CENTS   TWO  ONLY."},
        {"-2000000000", "MINUS   TWO BILLION   ONLY."},
        // the most a total's twelve integer digits hold
        {"999999999999.99",
         "NINE HUNDRED NINETY NINE BILLION NINE HUNDRED NINETY NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE "
         "HUNDRED NINETY NINE AND  CENTS  NINETY NINE  ONLY."},
    };
    for (const Case& c : cases) EXPECT_EQ(cap(QString::fromUtf8(c.input)), QString::fromUtf8(c.expected)) << c.input;
}

TEST(WordsEn, OlderFormSaysTheSameUpToSevenDigits) {
    for (const char* amount : {"       3856.47", "9999999.99", "1000000.00", "0.05", "0.00", "12.349", "  -12.5",
                               "0009999999"})
        EXPECT_EQ(cap_old_9(QString::fromUtf8(amount)), cap(QString::fromUtf8(amount))) << amount;
    // The literal text guards against both forms changing together, which the comparison above
    // would not notice.
    EXPECT_EQ(cap_old_9(QStringLiteral("9999999.99")),
              QStringLiteral("  NINE MILLION NINE HUNDRED NINETY NINE THOUSAND NINE HUNDRED NINETY NINE AND  CENTS  "
                             "NINETY NINE  ONLY."));
    // Eight integer digits do not fit the older form.
    for (const char* amount : {"10000000", "12345678.90", "abc"})
        EXPECT_EQ(cap_old_9(QString::fromUtf8(amount)), QString()) << amount;
}

// Thirteen integer digits, thousands separators and exponents are refused as a whole. A null and
// an empty QString compare equal, so either result passes.
TEST(WordsEn, TextThatIsNoAmountGivesNothing) {
    for (const char* bad : {"", "   ", "abc", "12.3.4", "1,000.00", "1000000000000", "-", "1e5"})
        EXPECT_EQ(cap(QString::fromUtf8(bad)), QString()) << bad;
}

}  // namespace
