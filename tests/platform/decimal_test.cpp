#include <gtest/gtest.h>

#include "platform/db/decimal.h"

using zq::Decimal;

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case { const char* in; int d; const char* out; } cases[] = {
        {"2.5", 0, "3"}, {"-2.5", 0, "-3"}, {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"},
        {"0.0049", 2, "0.00"}, {"123456789012345678.125", 2, "123456789012345678.13"},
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
    EXPECT_EQ(Decimal(1) / Decimal(0), Decimal());
    EXPECT_EQ((Decimal::fromString(u"-1.5") * Decimal::fromString(u"1.5")).toString(), "-2.25");
}

TEST(Decimal, ParsesAndRefuses) {
    EXPECT_FALSE(Decimal::parse(u"1e3").has_value());
    EXPECT_FALSE(Decimal::parse(u"abc").has_value());
    EXPECT_FALSE(Decimal::parse(u"-").has_value());
    EXPECT_EQ(Decimal::parse(u" 1,234.50 ")->toString(), "1234.5");
    EXPECT_EQ(Decimal::parse(u"")->toString(), "0");
}

TEST(Decimal, FromStoredDouble) {
    EXPECT_EQ(Decimal::fromDouble(0.1 + 0.2, 4).toString(4), "0.3000");
    EXPECT_EQ(Decimal::fromDouble(1234567.891, 3).toString(), "1234567.891");
    EXPECT_EQ(Decimal::fromDouble(-2.675, 2).toString(2), "-2.68");
}
