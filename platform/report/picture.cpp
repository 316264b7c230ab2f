/*
 * Turns values into text laid out by a number picture. The QVariant overload sends doubles to the
 * double overload, converts other numbers with toDecimal(), and falls back to the value's own
 * text. The double overload rounds in 64-bit integers where they suffice and otherwise hands over
 * to the Decimal one. Both split the picture with parsePicture() and round first, so that fill()
 * has only to place finished digits.
 */
#include "platform/report/picture.h"

#include <cmath>

namespace zq::report {

namespace {
bool isDigitSlot(QChar c) { return c == u'9' || c == u'#'; }
}  // namespace

std::optional<Decimal> toDecimal(const QVariant& value) {
    // Decimal is a registered type whose id is known only at run time, so it can't be a case label
    // and is tested before the switch.
    if (value.metaType() == QMetaType::fromType<Decimal>()) return value.value<Decimal>();
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return Decimal(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        double d = value.toDouble();
        if (!std::isfinite(d)) return std::nullopt;
        return Decimal::fromDouble(d, Decimal::kScale);
    }
    case QMetaType::QString: {
        QString t = value.toString().trimmed();
        if (t.isEmpty()) return std::nullopt;
        return Decimal::parse(t);
    }
    default:
        return std::nullopt;
    }
}

namespace {

struct Picture {
    bool blankZero = false;
    QStringView tpl;
    qsizetype point = -1;  // index of the decimal point in tpl, -1 without one
    int decimals = 0;
};

// Splits "@Z 9,999" at the first blank into the functions "Z" and the template "9,999". Without a
// blank everything after "@" counts as functions and the template stays empty. The template is a
// view into the caller's picture, which must outlive the result.
Picture parsePicture(QStringView picture) {
    Picture p;
    p.tpl = picture;
    if (p.tpl.startsWith(u'@')) {
        qsizetype end = p.tpl.indexOf(u' ');
        QStringView funcs = end < 0 ? p.tpl.mid(1) : p.tpl.mid(1, end - 1);
        p.blankZero = funcs.contains(u'Z', Qt::CaseInsensitive);
        p.tpl = end < 0 ? QStringView() : p.tpl.mid(end + 1);
    }
    p.point = p.tpl.indexOf(u'.');
    if (p.point >= 0)
        for (qsizetype i = p.point + 1; i < p.tpl.size(); ++i)
            if (isDigitSlot(p.tpl[i])) ++p.decimals;
    return p;
}

// The picture filled with a number already rounded to its decimals: the
// digits before the point (`whole`, "0" for none) and exactly `decimals`
// digits after it.
QString fill(const Picture& p, bool negative, QString whole, const QString& frac) {
    const QStringView tpl = p.tpl;
    const qsizetype intEnd = p.point < 0 ? tpl.size() : p.point;
    bool hasIntSlot = false;
    for (qsizetype i = 0; i < intEnd; ++i) hasIntSlot |= isDigitSlot(tpl[i]);
    if (whole == u"0" && !hasIntSlot) whole.clear();  // ".99": no leading zero

    QString out = tpl.toString();
    // Integer part from the right; the sign takes the place left of the first digit.
    qsizetype next = whole.size() - 1;
    // The sign takes the first free digit or comma place: -12 in "9,999" gives "  -12", and -123
    // gives " -123" with the minus in the comma's place.
    bool signPending = negative;
    for (qsizetype i = intEnd - 1; i >= 0; --i) {
        const QChar c = tpl[i];
        if (isDigitSlot(c)) {
            if (next >= 0) {
                out[i] = whole[next--];
            } else if (signPending) {
                out[i] = u'-';
                signPending = false;
            } else {
                out[i] = u' ';
            }
        } else if (c == u',') {
            if (next >= 0) {
                out[i] = u',';
            } else if (signPending) {
                out[i] = u'-';
                signPending = false;
            } else {
                out[i] = u' ';
            }
        }
    }
    // Digits or a sign left over mean that the number doesn't fit. Only digit and comma places
    // become stars, so 123.4 in "99.99" gives "**.**", and -1234 in "9,999" gives "*****" for want
    // of a place for the sign.
    if (next >= 0 || signPending) {
        for (qsizetype i = 0; i < out.size(); ++i)
            if (isDigitSlot(tpl[i]) || tpl[i] == u',') out[i] = u'*';
        return out;
    }
    qsizetype f = 0;
    for (qsizetype i = intEnd + 1; i < tpl.size(); ++i)
        if (isDigitSlot(tpl[i])) out[i] = f < frac.size() ? frac[f++] : u'0';
    return out;
}

constexpr qint64 kPow10[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

}  // namespace

QString formatPicture(const Decimal& value, QStringView picture) {
    const Picture p = parsePicture(picture);
    if (p.tpl.isEmpty()) return p.blankZero && value.isZero() ? QString() : value.toString(-1);
    const Decimal v = value.rounded(p.decimals);
    // Tested after rounding, so 0.004 in "@Z 9.99" is blank too; the blanks keep the template's
    // width.
    if (p.blankZero && v.isZero()) return QString(p.tpl.size(), u' ');
    const QString plain = v.abs().toString(p.decimals);  // "1234.50"
    const qsizetype dot = plain.indexOf(u'.');
    return fill(p, v.isNegative(), dot < 0 ? plain : plain.left(dot), dot < 0 ? QString() : plain.mid(dot + 1));
}

QString formatPicture(double value, QStringView picture) {
    // Up to nine thousand million the billionths fit a 64-bit integer: the
    // same rounding as through Decimal, without its text conversions.
    if (!std::isfinite(value)) return QString::number(value);
    // Below this limit value * 1e9 stays under 9e18, which a qint64 holds.
    if (std::fabs(value) >= 9e9) return formatPicture(Decimal::fromDouble(value, Decimal::kScale), picture);
    const Picture p = parsePicture(picture);
    const qint64 units = std::llround(value * 1e9);
    // More than nine decimals would index kPow10 below zero, and an empty template has no places
    // to fill; both go through Decimal.
    if (p.tpl.isEmpty() || p.decimals > 9) return formatPicture(Decimal::fromUnits(units), picture);
    const qint64 q = kPow10[9 - p.decimals];
    qint64 r = units / q;
    const qint64 rest = units % q;
    // Rounds half away from zero. For -2.345 in "99.99", units is -2345000000 and q is 10000000,
    // so r is -234 with rest -5000000; twice the rest reaches q and r becomes -235, printed
    // "-2.35".
    if (2 * (rest < 0 ? -rest : rest) >= q) r += units < 0 ? -1 : 1;
    if (p.blankZero && r == 0) return QString(p.tpl.size(), u' ');
    const qint64 a = r < 0 ? -r : r;
    const qint64 f = kPow10[p.decimals];
    return fill(p, r < 0, QString::number(a / f),
                p.decimals ? QString::number(a % f).rightJustified(p.decimals, u'0') : QString());
}

QString formatPicture(const QVariant& value, QStringView picture) {
    if (value.typeId() == QMetaType::Double) return formatPicture(value.toDouble(), picture);
    if (auto d = toDecimal(value)) return formatPicture(*d, picture);
    return value.toString();
}

}  // namespace zq::report
