/*
 * Turns text and doubles into counts of billionths and back, and does the rounding, multiplying
 * and dividing on those counts. Text goes through parse first, and fromString tries the exponent
 * form only when parse refuses. Rounding to fewer places, products, quotients and whole-number
 * conversion share divRound, so halves go away from zero alike. The 128-bit range is the
 * constraint throughout, which is why limits are tested before multiplying and products are split.
 */
#include "platform/db/decimal.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace zq {

namespace {

// Powers 10^0 to 10^38; the last is the largest that a signed 128-bit integer holds.
constexpr auto kPowers = [] {
    std::array<__int128, 39> p{};
    p[0] = 1;
    for (std::size_t i = 1; i < p.size(); ++i) p[i] = p[i - 1] * 10;
    return p;
}();

__int128 pow10(int n) {
    if (n >= 0 && n < static_cast<int>(kPowers.size())) return kPowers[n];
    __int128 r = 1;
    while (n-- > 0) r *= 10;
    return r;
}

bool fits64(__int128 v) { return v >= INT64_MIN && v <= INT64_MAX; }

// a / b rounded half away from zero (b > 0).
__int128 divRound(__int128 a, __int128 b) {
    if (fits64(a) && fits64(b)) {  // the same in 64 bits, which divide far faster
        const std::int64_t x = static_cast<std::int64_t>(a), y = static_cast<std::int64_t>(b);
        std::int64_t q = x / y, r = x % y;
        if (r < 0) r = -r;
        // Same test as 2 * r >= y, but doubling r could overflow 64 bits. For -7 / 2, q is -3 and
        // r becomes 1, so 1 >= 2 - 1 moves q to -4.
        if (r >= y - r) q += (x < 0 ? -1 : 1);
        return q;
    }
    __int128 q = a / b, r = a % b;
    if (r < 0) r = -r;
    if (2 * r >= b) q += (a < 0 ? -1 : 1);
    return q;
}

}  // namespace

std::optional<Decimal> Decimal::parse(QStringView text) {
    QStringView t = text.trimmed();
    if (t.isEmpty()) return Decimal();
    bool neg = false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') {
        neg = t[0] == u'-';
        ++i;
    }
    __int128 whole = 0, frac = 0;
    int fracDigits = 0, digits = 0;
    bool point = false, roundUp = false;
    for (; i < t.size(); ++i) {
        QChar c = t[i];
        if (c == u'.' && !point) {
            point = true;
            continue;
        }
        if (c == u',' && !point) continue;  // grouping in typed numbers
        if (c < u'0' || c > u'9') return std::nullopt;
        int d = c.unicode() - u'0';
        ++digits;
        if (!point) {
            // Tested before the digit is added: whole stays near 10^29 at most, so whole * unit()
            // stays near 10^38 and fits.
            if (whole > pow10(28)) return std::nullopt;
            whole = whole * 10 + d;
        } else if (fracDigits < kScale) {
            frac = frac * 10 + d;
            ++fracDigits;
        } else if (fracDigits == kScale) {
            // The tenth decimal alone decides the rounding; later ones are only checked to be
            // digits.
            roundUp = d >= 5;
            ++fracDigits;
        }
    }
    // A lone sign, point or comma ends here, while empty text has already returned zero.
    if (digits == 0) return std::nullopt;
    // Pads the fraction to nine places: "12.5" gives 12 * 10^9 + 5 * 10^8. The min is needed
    // because fracDigits reaches 10 once a rounding digit was seen.
    __int128 units = whole * unit() + frac * pow10(kScale - std::min(fracDigits, kScale));
    if (roundUp) ++units;
    return fromUnits(neg ? -units : units);
}

namespace {

// Digits before the point a Decimal holds at most.
constexpr int kMaxWhole = 28;

// "<mantissa>e<exponent>", the mantissa in parse's form, taken exactly.
std::optional<Decimal> parseExponent(QStringView text) {
    const QStringView t = text.trimmed();
    const qsizetype e = t.indexOf(u'e', 0, Qt::CaseInsensitive);
    if (e <= 0) return std::nullopt;
    bool ok = false;
    const int exp = t.mid(e + 1).toInt(&ok);
    if (!ok || exp > kMaxWhole || exp < -2 * kMaxWhole) return std::nullopt;
    const std::optional<Decimal> m = Decimal::parse(t.left(e));
    if (!m || t.left(e).contains(u',')) return std::nullopt;
    __int128 u = m->units();
    const bool neg = u < 0;
    if (neg) u = -u;
    if (exp >= 0) {
        const __int128 limit = pow10(kMaxWhole) * Decimal::unit();
        for (int k = 0; k < exp; ++k) {
            // Checked before each step, so u never passes 10^37 here: "1e28" just fits, "2e28" is
            // refused at its last step.
            if (u > limit / 10) return std::nullopt;
            u *= 10;
        }
    } else {
        u = -exp >= 38 ? 0 : divRound(u, pow10(-exp));
    }
    return Decimal::fromUnits(neg ? -u : u);
}

}  // namespace

Decimal Decimal::fromString(QStringView text) {
    if (auto d = parse(text)) return *d;
    return parseExponent(text).value_or(Decimal());
}

std::optional<Decimal> Decimal::fromDoubleChecked(double v, int decimals) {
    if (!std::isfinite(v) || std::fabs(v) >= 1e28) return std::nullopt;
    if (decimals < 0) decimals = 0;
    if (decimals > kScale) decimals = kScale;
    static constexpr double p10[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    static_assert(std::size(p10) == kScale + 1);
    double scaled = v * p10[decimals];
    // Below this bound, just under 2^53, a double still holds every whole number. Larger values go
    // through fixed-point text, which parse accepts because it has no exponent.
    if (std::fabs(scaled) < 9.0e15) {
        long long n = std::llround(scaled);
        return fromUnits(static_cast<__int128>(n) * pow10(kScale - decimals));
    }
    return parse(QString::number(v, 'f', decimals));
}

Decimal Decimal::rounded(int decimals) const {
    if (decimals >= kScale) return *this;
    if (decimals < 0) decimals = 0;
    __int128 f = pow10(kScale - decimals);
    return fromUnits(divRound(m_units, f) * f);
}

Decimal Decimal::truncated(int decimals) const {
    if (decimals >= kScale) return *this;
    if (decimals < 0) decimals = 0;
    __int128 f = pow10(kScale - decimals);
    // Integer division drops the remainder toward zero, so -2.349 at 2 places gives -2.34.
    return fromUnits(m_units / f * f);
}

double Decimal::toDouble() const {
    // Through text, so a value of d places becomes the nearest double of it.
    return toString().toDouble();
}

long long Decimal::toLongLong() const { return static_cast<long long>(divRound(m_units, unit())); }

QString Decimal::toString(int decimals) const {
    Decimal v = decimals >= 0 ? rounded(decimals) : *this;
    __int128 u = v.m_units;
    // The sign is read after rounding, so -0.004 at 2 places prints "0.00" without a minus.
    bool neg = u < 0;
    if (neg) u = -u;
    __int128 whole = u / unit(), frac = u % unit();
    QString w;
    if (whole == 0) w = QStringLiteral("0");
    while (whole > 0) {
        w.prepend(QChar(u'0' + static_cast<int>(whole % 10)));
        whole /= 10;
    }
    // The leading zeros count: 12.05 has frac 50000000, which must become "050000000".
    QString f = QString::number(static_cast<long long>(frac)).rightJustified(kScale, u'0');
    if (decimals < 0) {
        while (f.endsWith(u'0')) f.chop(1);
    } else {
        f.truncate(decimals);
    }
    QString s = f.isEmpty() ? w : w + u'.' + f;
    if (neg && (whole != 0 || frac != 0 || v.m_units != 0)) s.prepend(u'-');
    return s;
}

// Zero for values below one, such as 0.5.
int Decimal::integerDigits() const {
    __int128 whole = (m_units < 0 ? -m_units : m_units) / unit();
    int n = 0;
    while (whole > 0) {
        ++n;
        whole /= 10;
    }
    return n;
}

Decimal& Decimal::operator*=(const Decimal& o) {
    // (ah*S + al) * b / S = ah*b + al*b/S, keeping the products within range.
    __int128 a = m_units, b = o.m_units;
    __int128 ah = a / unit(), al = a % unit();
    // Only the second term rounds. For 2.5 * 1.5, ah is 2 and al 500000000, giving 3000000000 +
    // 750000000, or 3.75.
    m_units = ah * b + divRound(al * b, unit());
    return *this;
}

Decimal& Decimal::operator/=(const Decimal& o) {
    if (o.m_units == 0) {
        m_units = 0;
        return *this;
    }
    __int128 a = m_units, b = o.m_units;
    // divRound needs a positive divisor, so the sign moves to the dividend.
    if (b < 0) {
        a = -a;
        b = -b;
    }
    // a*S/b in two steps so a*S does not overflow for large a.
    __int128 q = a / b, r = a % b;
    m_units = q * unit() + divRound(r * unit(), b);
    return *this;
}

}  // namespace zq
