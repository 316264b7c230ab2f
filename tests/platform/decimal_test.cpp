/*
 * Pins down the decimal type: half-away rounding, exact arithmetic, and the differing strictness
 * of its two text readers, parse() and fromString(). The later tests cover the way from and to
 * doubles, where a value has to survive binary storage. The tests share no state and can run in
 * any order.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>

#include "platform/db/decimal.h"
#include "platform/db/engines.h"

using zq::Decimal;

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case { const char* in; int d; const char* out; } cases[] = {
        {"2.5", 0, "3"}, {"-2.5", 0, "-3"}, {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"},
        {"0.0049", 2, "0.00"}, {"123456789012345678.125", 2, "123456789012345678.13"},
        // About the largest and smallest 64-bit count of billionths.
        {"9223372036.854775807", 0, "9223372037"}, {"-9223372036.854775808", 0, "-9223372037"},
        {"9223372036.5", 0, "9223372037"}, {"-9223372036.5", 0, "-9223372037"},
        {"9223372037.5", 0, "9223372038"}, {"-9223372037.49", 0, "-9223372037"},
        {"-0.000000005", 8, "-0.00000001"}, {"0.000000004", 8, "0.00000000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.in)).toString(c.d), QString::fromLatin1(c.out)) << c.in;
}

TEST(Decimal, ArithmeticIsExact) {
    Decimal a = Decimal::fromString(u"0.1"), b = Decimal::fromString(u"0.2");
    EXPECT_EQ(a + b, Decimal::fromString(u"0.3"));
    EXPECT_EQ((Decimal::fromString(u"19.99") * Decimal(3)).toString(2), "59.97");
    EXPECT_EQ((Decimal(10) / Decimal(3)).toString(4), "3.3333");
    EXPECT_EQ((Decimal(2) / Decimal(3)).toString(2), "0.67");
    // Division by zero yields the default value, which callers cannot tell from a true zero
    // result.
    EXPECT_EQ(Decimal(1) / Decimal(0), Decimal());
    EXPECT_EQ((Decimal::fromString(u"-1.5") * Decimal::fromString(u"1.5")).toString(), "-2.25");
}

TEST(Decimal, ParsesAndRefuses) {
    EXPECT_FALSE(Decimal::parse(u"1e3").has_value());
    EXPECT_FALSE(Decimal::parse(u"abc").has_value());
    EXPECT_FALSE(Decimal::parse(u"-").has_value());
    // Outer blanks and group commas are dropped, and toString() without a digit count leaves off
    // trailing zeros.
    EXPECT_EQ(Decimal::parse(u" 1,234.50 ")->toString(), "1234.5");
    // Empty text counts as zero, whereas a lone "-" above is refused.
    EXPECT_EQ(Decimal::parse(u"")->toString(), "0");
}

TEST(Decimal, ExponentFormsOfTheProgramsOwnText) {
    // A double's text ("1e+06" as a query's double prints) is taken exactly; typed text never.
    struct Case { const char* in; const char* out; } cases[] = {
        {"1e+06", "1000000"}, {"1e12", "1000000000000"}, {"-2.5E+3", "-2500"}, {"1.25e-02", "0.0125"},
        {"5e-10", "0.000000001"}, {"1e-40", "0"}, {"1e28", "10000000000000000000000000000"},
        {"1e29", "0"}, {"1e300", "0"}, {"1e", "0"}, {"e5", "0"}, {"1,000e3", "0"},
    };
    // fromString() turns text it cannot take into 0, so "1e29", "1e" and "1,000e3" print the same
    // as the genuinely tiny "1e-40". "5e-10" is half a billionth and rounds up to one.
    for (const auto& c : cases)
        EXPECT_EQ(Decimal::fromString(QString::fromLatin1(c.in)).toString(), QString::fromLatin1(c.out)) << c.in;
    EXPECT_FALSE(Decimal::parse(u"1e+06").has_value());
}

TEST(Decimal, DoublesNoDecimalHolds) {
    // 1e28 is refused as a double although fromString() accepts the same number as text.
    for (double v : {1e28, -1e30, 1e300, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        EXPECT_FALSE(Decimal::fromDoubleChecked(v, 2).has_value()) << v;
    EXPECT_EQ(Decimal::fromDoubleChecked(1e20, 2)->toString(), "100000000000000000000");
}

TEST(Decimal, FromStoredDouble) {
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 4).toString(4), "0.3000");
    EXPECT_EQ(Decimal::fromDouble(1234567.891, 3).toString(), "1234567.891");
    // The double nearest to -2.675 lies slightly closer to zero, so rounding its exact binary
    // value would give -2.67. The expected -2.68 needs rounding of the decimal number it stands
    // for.
    EXPECT_EQ(Decimal::fromDouble(-2.675, 2).toString(2), "-2.68");
}

// A number bound on SQLite is the double nearest to it.
TEST(Decimal, BoundAsTheNearestDouble) {
    // The comparison has no tolerance. 9007199254.740993 is 2^53 + 1 billionths, a count no double
    // holds, so converting the count first and dividing afterwards could round twice and miss the
    // nearest double.
    for (const char* text : {"0.1", "-2.675", "1234567.891", "0.000000001", "123456789.123456789",
                             "-9007199254.740993", "9223372036.854775807", "-9223372036.854775808",
                             "9223372037.000000001", "-123456789012345678.125", "0"})
        EXPECT_EQ(zq::db::decimalToDouble(Decimal::fromString(QString::fromLatin1(text))), std::strtod(text, nullptr))
            << text;
}
