/*
 * Spells amounts in English words. cap checks and splits the text, pads the whole part to twelve
 * digits and has caps_1 spell each group of three, then the cents. cap_old_9 only limits the size
 * and leaves the rest to cap. Input that does not fit gives empty text.
 */
#include "printing/words_en.h"

#include <QStringList>

namespace zq::printing {

namespace {

// The index is the number itself. Entry 0 is empty, so a round ten keeps the blank that follows
// it: 20 gives " TWENTY ".
const QStringList& ones() {
    static const QStringList w = {
        QString(), QStringLiteral("ONE"), QStringLiteral("TWO"), QStringLiteral("THREE"),
        QStringLiteral("FOUR"), QStringLiteral("FIVE"), QStringLiteral("SIX"), QStringLiteral("SEVEN"),
        QStringLiteral("EIGHT"), QStringLiteral("NINE"), QStringLiteral("TEN"), QStringLiteral("ELEVEN"),
        QStringLiteral("TWELVE"), QStringLiteral("THIRTEEN"), QStringLiteral("FOURTEEN"),
        QStringLiteral("FIFTEEN"), QStringLiteral("SIXTEEN"), QStringLiteral("SEVENTEEN"),
        QStringLiteral("EIGHTEEN"), QStringLiteral("NINETEEN")};
    return w;
}

const QStringList& tens() {
    static const QStringList w = {
        QString(), QString(), QStringLiteral("TWENTY"), QStringLiteral("THIRTY"), QStringLiteral("FORTY"),
        QStringLiteral("FIFTY"), QStringLiteral("SIXTY"), QStringLiteral("SEVENTY"),
        QStringLiteral("EIGHTY"), QStringLiteral("NINETY")};
    return w;
}

// True for empty text as well. cap relies on this for amounts such as "5" or ".5", where one side
// of the point is missing.
bool allDigits(const QString& s) {
    for (QChar c : s)
        if (c < u'0' || c > u'9') return false;
    return true;
}

}  // namespace

QString caps_1(const QString& digits) {
    QString d = digits.trimmed();
    if (d.size() == 1) d.prepend(QStringLiteral("00"));
    else if (d.size() == 2) d.prepend(u'0');
    // Cut before the digit check, so characters past the third do not matter: "123x" is read as
    // "123".
    d = d.left(3);
    if (d.size() < 3 || !allDigits(d)) return {};
    QString h;
    if (d[0] != u'0') h = ones()[d[0].digitValue()] + QStringLiteral(" HUNDRED");
    const int v = d.mid(1).toInt();
    if (v == 0) return h + QStringLiteral("  ");
    if (v < 20) return h + QStringLiteral("  ") + ones()[v];
    return h + u' ' + tens()[v / 10] + u' ' + ones()[v % 10];
}

QString cap(const QString& amount) {
    QString t = amount.trimmed();
    bool negative = false;
    if (t.startsWith(u'-')) {
        negative = true;
        t = t.mid(1).trimmed();
    }
    const int point = t.indexOf(u'.');
    QString whole = point < 0 ? t : t.left(point);
    QString cents = point < 0 ? QString() : t.mid(point + 1);
    // One side of the point may be empty but not both, so "5." and ".5" pass while "." and "" give
    // empty text.
    if ((whole.isEmpty() && cents.isEmpty()) || !allDigits(whole) || !allDigits(cents)) return {};
    // Fills or cuts to two digits: "5" becomes "50" and "479" becomes "47".
    cents = (cents + QStringLiteral("00")).left(2);
    while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
    // The leading zeros are gone by now, so only digits that count are measured against the twelve
    // that four groups can hold.
    if (whole.size() > 12) return {};
    whole = whole.rightJustified(12, u'0');

    QString out;
    static const char16_t* const groupWords[] = {u" BILLION ", u" MILLION ", u" THOUSAND ", u""};
    for (int g = 0; g < 4; ++g) {
        const QString part = whole.mid(g * 3, 3);
        // A group of zeros is left out with its word: 1000000 gives "  ONE MILLION   ONLY.",
        // without a THOUSAND.
        if (part != QLatin1String("000")) out += caps_1(part) + QString::fromUtf16(groupWords[g]);
    }
    if (cents != QLatin1String("00")) out += QStringLiteral(" AND  CENTS ") + caps_1(cents);
    out += QStringLiteral("  ONLY.");
    // A zero amount takes no sign. "-0.001" has its cents cut to "00" and so gets no "MINUS ".
    if (negative && (whole != QString(12, u'0') || cents != QLatin1String("00")))
        out.prepend(QStringLiteral("MINUS "));
    return out;
}

QString cap_old_9(const QString& amount) {
    QString whole = amount.trimmed();
    if (whole.startsWith(u'-')) whole = whole.mid(1).trimmed();
    // Only the whole part is measured, without sign and leading zeros: "0012345678" has eight
    // digits left and gives empty text. Whether the text is a number at all is checked by cap.
    whole = whole.left(whole.indexOf(u'.') < 0 ? whole.size() : whole.indexOf(u'.'));
    while (whole.size() > 1 && whole.startsWith(u'0')) whole.remove(0, 1);
    return whole.size() > 7 ? QString() : cap(amount);
}

}  // namespace zq::printing
