#include "runtime/words.h"

#include <QRegularExpression>

#include "runtime/state.h"

namespace zq::rt {

namespace {

const QString kNumerals = QStringLiteral("零壹貳參肆伍陸柒捌玖");
const QString kUnits = QStringLiteral(" 拾佰仟");  // within a group of four; units have none

struct WordsState {
    QString out;
    bool written = false;  // a digit has been written
    bool zero = false;     // zeros since the last digit written
};

// Up to eight digits below 億 (a 萬 half and a units half), highest first.
void writeDigits(const QString& digits, WordsState& s) {
    const int n = int(digits.size());
    bool tenThousands = false;  // a non-zero digit in the 萬 half
    for (int i = 0; i < n; ++i) {
        const int p = n - 1 - i;  // power of ten within the chunk
        const int d = digits.at(i).digitValue();
        if (d == 0) {
            if (s.written)
                s.zero = true;
        } else {
            if (s.zero)
                s.out += kNumerals.at(0);
            s.zero = false;
            s.out += kNumerals.at(d);
            if (p % 4)
                s.out += kUnits.at(p % 4);
            s.written = true;
            tenThousands = tenThousands || p >= 4;
        }
        if (p == 4 && tenThousands)
            s.out += QStringLiteral("萬");
    }
}

// Whole units, above 100,000,000 as a count of 億 first.
void writeWhole(unsigned __int128 v, bool top, WordsState& s) {
    constexpr unsigned __int128 kYi = 100000000;
    QString low;
    if (v >= kYi) {
        writeWhole(v / kYi, true, s);
        s.out += QStringLiteral("億");
        v %= kYi;
        top = false;
    }
    while (v > 0) {
        low.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    }
    if (!top)
        low = low.rightJustified(8, u'0');
    writeDigits(low, s);
}

const char* const kOnes[] = {"",        "ONE",     "TWO",       "THREE",    "FOUR",    "FIVE",   "SIX",
                             "SEVEN",   "EIGHT",   "NINE",      "TEN",      "ELEVEN",  "TWELVE", "THIRTEEN",
                             "FOURTEEN", "FIFTEEN", "SIXTEEN",  "SEVENTEEN", "EIGHTEEN", "NINETEEN"};
const char* const kTens[] = {"", "", "TWENTY", "THIRTY", "FORTY", "FIFTY", "SIXTY", "SEVENTY", "EIGHTY", "NINETY"};

// One group of three digits: hundreds part, tens part, a blank, ones part;
// "000" writes nothing.
QString group(int v) {
    if (v == 0)
        return {};
    const int h = v / 100, last = v % 100;
    QString hundreds = h ? QString::fromLatin1(kOnes[h]) + QStringLiteral(" HUNDRED") : QString();
    QString tens = QStringLiteral(" "), ones;
    if (last >= 20) {
        tens += QString::fromLatin1(kTens[last / 10]);
        ones = QString::fromLatin1(kOnes[last % 10]);
    } else {
        ones = QString::fromLatin1(kOnes[last]);
    }
    return hundreds + tens + u' ' + ones;
}

}  // namespace

QString capprice(const Decimal& lnprice) {
    const __int128 units = lnprice.abs().rounded(0).units() / Decimal::unit();
    WordsState s;
    writeWhole(static_cast<unsigned __int128>(units), true, s);
    QString text = s.out + QStringLiteral("圓整");
    if (lnprice.isNegative())
        text.prepend(QStringLiteral("＜負＞"));
    return text;
}

QString capctn(const QString& caps) {
    State& st = state();
    st.ctotnum1.clear();
    st.ctotnum2.clear();
    static const QRegularExpression count(QStringLiteral("^([0-9]*)(?:\\.([0-9]*))?$"));
    const QRegularExpressionMatch m = count.match(caps.trimmed());
    if (!m.hasMatch())
        return {};
    QString whole = m.captured(1);
    while (whole.size() > 1 && whole.startsWith(u'0'))
        whole.remove(0, 1);
    if (whole.size() > 9)
        return {};
    const long long n = whole.toLongLong();
    const int cents = m.captured(2).left(2).leftJustified(2, u'0').toInt();

    QString millions = group(int(n / 1000000)), thousands = group(int(n / 1000 % 1000)),
            units = group(int(n % 1000)), decimals = group(cents);
    if (!millions.isEmpty())
        millions += QStringLiteral(" MILLION ");
    if (!thousands.isEmpty())
        thousands += QStringLiteral(" THOUSAND ");
    if (!decimals.isEmpty())
        decimals.prepend(QStringLiteral(" AND  CENTS "));

    const QString text = millions + thousands + units + decimals + QStringLiteral("  CTNS ONLY.");
    if (text.size() > 55 + 9) {
        st.ctotnum1 = millions + thousands;
        st.ctotnum2 = units + decimals;
    } else if (text.size() > 55) {
        st.ctotnum1 = millions + thousands + units;
        st.ctotnum2 = decimals;
    } else {
        st.ctotnum1 = text;
    }
    return text;
}

}  // namespace zq::rt
