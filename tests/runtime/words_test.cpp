// Amounts in Chinese capital numerals and carton counts in English words.
#include <gtest/gtest.h>

#include "runtime/state.h"
#include "runtime/words.h"

namespace zq::test {
namespace {

using namespace zq::rt;

// Digits are read in groups of four under 萬 and 億, and the amount is a whole number by then:
// 2345.5 gives the words for 2346, and 0.5 gives 壹, which rounding half to even would turn into
// zero. In 2030405 the groups are 203 and 0405, so one 零 stands inside 203, one opens the lower
// group and one stands inside it.
TEST(Words, ChineseAmounts) {
    struct Case {
        const char* amount;
        const char* text;
    } cases[] = {
        {"0", "圓整"},
        {"5", "伍圓整"},
        {"10", "壹拾圓整"},
        {"2345.5", "貳仟參佰肆拾陸圓整"},
        {"0.5", "壹圓整"},
        {"10000", "壹萬圓整"},
        {"100000", "壹拾萬圓整"},
        {"1100000", "壹佰壹拾萬圓整"},
        {"10000000", "壹仟萬圓整"},
        {"23456789", "貳仟參佰肆拾伍萬陸仟柒佰捌拾玖圓整"},
        {"-250", "＜負＞貳佰伍拾圓整"},
        // One 零 for each run of zeros between non-zero digits.
        {"1005", "壹仟零伍圓整"},
        {"10005", "壹萬零伍圓整"},
        {"10010", "壹萬零壹拾圓整"},
        {"100100", "壹拾萬零壹佰圓整"},
        {"1000001", "壹佰萬零壹圓整"},
        {"2030405", "貳佰零參萬零肆佰零伍圓整"},
        {"99999999", "玖仟玖佰玖拾玖萬玖仟玖佰玖拾玖圓整"},
        // 億 and above, never cut.
        {"100000000", "壹億圓整"},
        {"100000005", "壹億零伍圓整"},
        {"100010000", "壹億零壹萬圓整"},
        {"105000000", "壹億零伍佰萬圓整"},
        {"1234567890", "壹拾貳億參仟肆佰伍拾陸萬柒仟捌佰玖拾圓整"},
        {"1000000005", "壹拾億零伍圓整"},
        {"1000000000000", "壹萬億圓整"},
        {"-300000000", "＜負＞參億圓整"},
    };
    // The amount goes from text straight to Decimal, so no binary floating point can shift a half
    // such as 2345.5 before it is rounded.
    for (const auto& c : cases)
        EXPECT_EQ(capprice(Decimal::fromString(QString::fromLatin1(c.amount))), QString::fromUtf8(c.text)) << c.amount;
}

TEST(Words, CartonCounts) {
    struct Case {
        const char* count;
        const char* text;
        const char* line1;
        const char* line2;
    } cases[] = {
        {"5", "  FIVE  CTNS ONLY.", "  FIVE  CTNS ONLY.", ""},
        {"105.00", "ONE HUNDRED  FIVE  CTNS ONLY.", nullptr, ""},
        {"100.00", "ONE HUNDRED    CTNS ONLY.", nullptr, ""},
        {"12.50", "  TWELVE AND  CENTS  FIFTY   CTNS ONLY.", nullptr, ""},
        {"20.05", " TWENTY  AND  CENTS   FIVE  CTNS ONLY.", nullptr, ""},
        {"   7  ", "  SEVEN  CTNS ONLY.", nullptr, ""},
        {"0", "  CTNS ONLY.", nullptr, ""},
        {"1000000", "  ONE MILLION   CTNS ONLY.", nullptr, ""},
        {"3001.00", "  THREE THOUSAND   ONE  CTNS ONLY.", nullptr, ""},
        // More than two decimals are cut, fewer filled.
        {"12.567", "  TWELVE AND  CENTS  FIFTY SIX  CTNS ONLY.", nullptr, ""},
        {"12.5", "  TWELVE AND  CENTS  FIFTY   CTNS ONLY.", nullptr, ""},
        {"12.", "  TWELVE  CTNS ONLY.", nullptr, ""},
        // 56 to 64 characters: the cents go to line 2.
        {"123.45", "ONE HUNDRED TWENTY THREE AND  CENTS  FORTY FIVE  CTNS ONLY.", "ONE HUNDRED TWENTY THREE",
         " AND  CENTS  FORTY FIVE"},
        // Longer: units and cents go to line 2.
        {"2345678.91",
         "  TWO MILLION THREE HUNDRED FORTY FIVE THOUSAND SIX HUNDRED SEVENTY EIGHT AND  CENTS  NINETY ONE  CTNS ONLY.",
         "  TWO MILLION THREE HUNDRED FORTY FIVE THOUSAND ", "SIX HUNDRED SEVENTY EIGHT AND  CENTS  NINETY ONE"},
        // Ten million and more keep every digit.
        {"12000000", "  TWELVE MILLION   CTNS ONLY.", nullptr, ""},
        // Not a count: nothing.
        {"-5", "", "", ""},
        {"5 CTNS", "", "", ""},
        {"1.2.3", "", "", ""},
        {"1000000000", "", "", ""},
    };
    for (const auto& c : cases) {
        state().ctotnum1 = "old";
        state().ctotnum2 = "old";
        const QString text = capctn(QString::fromLatin1(c.count));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.count;
        EXPECT_EQ(state().ctotnum1, QString::fromLatin1(c.line1 ? c.line1 : c.text)) << c.count;
        EXPECT_EQ(state().ctotnum2, QString::fromLatin1(c.line2)) << c.count;
    }
    EXPECT_EQ(capctn("2345678.91").size(), 108);
}

}  // namespace
}  // namespace zq::test
