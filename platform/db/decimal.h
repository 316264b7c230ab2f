#pragma once
// Exact decimal numbers for business arithmetic: a 128-bit integer of
// billionths. Rounding is half away from zero everywhere.
#include <QMetaType>
#include <QString>
#include <compare>
#include <cstdint>
#include <optional>

namespace zq {

class Decimal {
public:
    static constexpr int kScale = 9;  // decimals held internally

    constexpr Decimal() = default;
    Decimal(int v) : m_units(static_cast<__int128>(v) * unit()) {}
    Decimal(long v) : m_units(static_cast<__int128>(v) * unit()) {}
    Decimal(long long v) : m_units(static_cast<__int128>(v) * unit()) {}

    // "12.345", "-0.5", " 7 ", "1e3" is not accepted. Empty text is zero.
    static std::optional<Decimal> parse(QStringView text);
    // Text the program made: as parse, and also a double's exponent form
    // ("1e+06", "2.5e-05") taken exactly; anything else, or a number beyond
    // what a Decimal holds, yields zero.
    static Decimal fromString(QStringView text);
    // A stored binary value, taken as the nearest number of `decimals` places;
    // none for an infinity, NaN or a value beyond what a Decimal holds.
    static std::optional<Decimal> fromDoubleChecked(double v, int decimals);
    // As fromDoubleChecked, zero where it has none.
    static Decimal fromDouble(double v, int decimals) { return fromDoubleChecked(v, decimals).value_or(Decimal()); }
    static Decimal fromUnits(__int128 units) { Decimal d; d.m_units = units; return d; }

    Decimal rounded(int decimals) const;
    Decimal truncated(int decimals) const;
    double toDouble() const;
    long long toLongLong() const;  // rounded to a whole number
    // Plain text with exactly `decimals` places (no grouping); -1: as few as needed.
    QString toString(int decimals = -1) const;
    __int128 units() const { return m_units; }
    bool isZero() const { return m_units == 0; }
    bool isNegative() const { return m_units < 0; }
    Decimal abs() const { return m_units < 0 ? fromUnits(-m_units) : *this; }
    // Digits before the point (ignoring sign), for width checks.
    int integerDigits() const;

    Decimal operator-() const { return fromUnits(-m_units); }
    Decimal& operator+=(const Decimal& o) { m_units += o.m_units; return *this; }
    Decimal& operator-=(const Decimal& o) { m_units -= o.m_units; return *this; }
    Decimal& operator*=(const Decimal& o);
    Decimal& operator/=(const Decimal& o);  // division by zero gives zero
    friend Decimal operator+(Decimal a, const Decimal& b) { return a += b; }
    friend Decimal operator-(Decimal a, const Decimal& b) { return a -= b; }
    friend Decimal operator*(Decimal a, const Decimal& b) { return a *= b; }
    friend Decimal operator/(Decimal a, const Decimal& b) { return a /= b; }
    friend bool operator==(const Decimal& a, const Decimal& b) { return a.m_units == b.m_units; }
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
        return a.m_units <=> b.m_units;
    }
    friend bool operator<(const Decimal& a, const Decimal& b) { return a.m_units < b.m_units; }

    static constexpr __int128 unit() { return 1000000000; }

private:
    // Eight-byte aligned, so that a QVariant holds a Decimal in place, not in
    // a block of its own.
    using Units = __int128 __attribute__((aligned(8)));
    Units m_units = 0;
};

static_assert(sizeof(Decimal) == 16 && alignof(Decimal) <= alignof(double));

}  // namespace zq

Q_DECLARE_METATYPE(zq::Decimal)
