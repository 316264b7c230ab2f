/*
 * Measures, cuts, orders and converts text by the rules of Big5. Widths count one byte for ASCII
 * and two for the rest, without looking at the code page. Comparison and sort keys rest on one
 * table from character to Big5 code, built through iconv on first use. The conversions share one
 * routine, which either puts a question mark for a character it cannot map or stops there, as the
 * caller chooses.
 */
#include "platform/codepage/codepage.h"

#include <QList>
#include <iconv.h>

#include <array>
#include <cstring>
#include <mutex>

namespace zq::codepage {

namespace {

// Big5 code of each BMP character: < 0x80 for ASCII, 0 when Big5 lacks it.
const std::array<quint16, 0x10000>& big5Table() {
    static std::array<quint16, 0x10000> table{};
    static std::once_flag once;
    // Built once, on the first call; other threads calling meanwhile wait until it is complete. If
    // iconv does not offer CP950, only the ASCII entries are filled and other characters sort by
    // code point.
    std::call_once(once, [] {
        iconv_t cd = iconv_open("CP950", "UTF-32LE");
        for (char32_t c = 0; c < 0x10000; ++c) {
            if (c < 0x80) {
                table[c] = static_cast<quint16>(c);
                continue;
            }
            // Surrogates are halves of a pair and not characters, so their entries stay 0.
            if (c >= 0xD800 && c < 0xE000) continue;
            if (cd == reinterpret_cast<iconv_t>(-1)) continue;
            char32_t in = c;
            char out[4];
            char* ip = reinterpret_cast<char*>(&in);
            char* op = out;
            size_t il = 4, ol = sizeof out;
            // Resets the converter, so a failed character leaves no state behind for the next one.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
            // Only two-byte results are stored, first byte high: bytes A4 40 become 0xA440.
            if (iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && op - out == 2)
                table[c] = static_cast<quint16>((static_cast<unsigned char>(out[0]) << 8) |
                                                static_cast<unsigned char>(out[1]));
        }
        if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    });
    return table;
}

// Order key of one character: Big5 bytes, then code point for the rest.
inline quint32 orderOf(char32_t c) {
    // Entry 0 means that Big5 lacks the character, except for the null character itself.
    // Characters without a code get 0x10000 added, which places them after every Big5 code:
    // U+20000 becomes 0x30000.
    if (c < 0x10000) {
        quint16 b = big5Table()[c];
        if (b != 0 || c == 0) return b;
    }
    return 0x10000u + c;
}

// A character that Big5 lacks counts two as well, although toBig5 writes a single '?' for it.
inline int widthOf(char32_t c) { return c < 0x80 ? 1 : 2; }

// Reads one character and moves `p` past it; `p` must be before `end`. The mask keeps the data
// bits of the first byte: E4 B8 80 has two more bytes, so 4, then 0x138, then 0x4E00. A sequence
// cut off at `end` stops there.
char32_t nextUtf8(const unsigned char*& p, const unsigned char* end) {
    unsigned char c = *p++;
    if (c < 0x80) return c;
    int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
    char32_t v = c & (0x3F >> extra);
    while (extra-- > 0 && p < end) v = (v << 6) | (*p++ & 0x3F);
    return v;
}

// Converts `in`. A character without a mapping becomes '?', or, when
// `exact`, ends the conversion with nullopt; `unmapped` (UTF-8 input only)
// then receives that character.
std::optional<QByteArray> convert(const char* to, const char* from, const QByteArray& in, bool exact = false,
                                  char32_t* unmapped = nullptr) {
    iconv_t cd = iconv_open(to, from);
    // Gives an empty array, not nullopt. Without `exact` no path returns nullopt, which is why
    // toBig5, fromBig5 and the GBK functions can dereference the result directly.
    if (cd == reinterpret_cast<iconv_t>(-1)) return QByteArray();
    QByteArray out(in.size() * 4 + 16, Qt::Uninitialized);
    char* ip = const_cast<char*>(in.constData());
    size_t il = in.size();
    char* op = out.data();
    size_t ol = out.size();
    while (il > 0) {
        // iconv moves the pointers and counts itself. After a failure `ip` stands at the character
        // that failed, and the output before it is kept.
        if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1)) {
            if ((errno == EILSEQ || errno == EINVAL) && exact) {
                if (unmapped) {
                    const auto* p = reinterpret_cast<const unsigned char*>(ip);
                    *unmapped = nextUtf8(p, p + il);
                }
                iconv_close(cd);
                return std::nullopt;
            }
            if (errno == EILSEQ || errno == EINVAL) {
                // Skip one input character and put a question mark.
                size_t skip = 1;
                if (std::strcmp(from, "UTF-8") == 0) {
                    unsigned char c = static_cast<unsigned char>(*ip);
                    skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
                } else if (static_cast<unsigned char>(*ip) >= 0x80) {
                    // In the double-byte code pages a first byte of 0x80 or more is taken to start
                    // a pair.
                    skip = 2;
                }
                // A character cut off at the end of the input has fewer bytes than its first byte
                // announces; without the limit `il` would wrap around.
                skip = std::min(skip, il);
                ip += skip;
                il -= skip;
                if (ol > 0) {
                    *op++ = '?';
                    --ol;
                }
            } else {
                // Other errors, such as a full output buffer, end the loop with what has been
                // converted so far.
                break;
            }
        }
    }
    iconv_close(cd);
    out.truncate(op - out.data());
    return out;
}

}  // namespace

int big5Width(QStringView text) {
    int n = 0;
    for (char32_t c : text.toUcs4()) n += widthOf(c);
    return n;
}

// Cuts before the first character that would pass the limit, so no character is split: "A中文" at 4
// bytes gives "A中", 3 bytes wide. A surrogate pair is taken as one character of width two.
QString big5Left(QStringView text, int bytes) {
    if (bytes <= 0) return {};
    int n = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text[i].unicode();
        int len = 1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            len = 2;
        }
        if (n + widthOf(c) > bytes) break;
        n += widthOf(c);
        i += len;
    }
    return text.left(i).toString();
}

QString big5Pad(QStringView text, int bytes) {
    QString s = big5Left(text, bytes);
    int w = big5Width(s);
    // The cut can end one byte short of the limit, and a space makes up for it: "A中文" padded to 4
    // becomes "A中 ".
    if (w < bytes) s += QString(bytes - w, u' ');
    return s;
}

// Removes ordinary spaces only; tabs and full-width spaces stay.
QString rtrim(QStringView text) {
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == u' ') --n;
    return text.left(n).toString();
}

int big5Compare(QStringView a, QStringView b) {
    QByteArray ua = a.toUtf8(), ub = b.toUtf8();
    return big5CompareUtf8(ua.constData(), ua.size(), ub.constData(), ub.size());
}

// Returns -1, 0 or 1. When one text begins with the other, the shorter comes first, so trailing
// spaces count.
int big5CompareUtf8(const char* a, int na, const char* b, int nb) {
    auto pa = reinterpret_cast<const unsigned char*>(a), ea = pa + na;
    auto pb = reinterpret_cast<const unsigned char*>(b), eb = pb + nb;
    while (pa < ea && pb < eb) {
        if (*pa < 0x80 && *pb < 0x80) {
            if (*pa != *pb) return *pa < *pb ? -1 : 1;
            ++pa;
            ++pb;
            continue;
        }
        quint32 oa = orderOf(nextUtf8(pa, ea)), ob = orderOf(nextUtf8(pb, eb));
        if (oa != ob) {
            // Compare as byte strings: a single ASCII byte against a double byte
            // compares its first byte only.
            quint32 ha = oa < 0x80 ? oa << 8 : oa, hb = ob < 0x80 ? ob << 8 : ob;
            // For 'A' against code 0xA440, 0x41 is shifted to 0x4100 and sorts first.
            if (ha != hb) return ha < hb ? -1 : 1;
            return oa < ob ? -1 : 1;
        }
    }
    if (pa < ea) return 1;
    if (pb < eb) return -1;
    return 0;
}

// Comparing two keys as unsigned bytes follows the order of big5Compare, so keys can be stored and
// sorted without decoding the text.
QByteArray big5SortKey(QStringView text) {
    QByteArray key;
    key.reserve(text.size() * 2);
    for (char32_t c : text.toUcs4()) {
        quint32 o = orderOf(c);
        if (o < 0x80) {
            key.append(static_cast<char>(o));
        } else if (o < 0x10000) {
            key.append(static_cast<char>(o >> 8));
            key.append(static_cast<char>(o & 0xFF));
        } else {
            // 0xFF lies above the first byte of any Big5 code, so these characters sort last, then
            // by code point: U+20000 gives FF 03 00 00.
            key.append('\xFF');
            key.append(static_cast<char>((o >> 16) & 0xFF));
            key.append(static_cast<char>((o >> 8) & 0xFF));
            key.append(static_cast<char>(o & 0xFF));
        }
    }
    return key;
}

QByteArray toBig5(QStringView text) { return *convert("CP950", "UTF-8", text.toUtf8()); }
std::optional<QByteArray> toBig5Exact(QStringView text, char32_t* unmapped) {
    // A local variable receives the character, so `unmapped` may be null and is written only on
    // failure.
    char32_t c = 0;
    std::optional<QByteArray> out = convert("CP950", "UTF-8", text.toUtf8(), true, &c);
    if (!out && unmapped) *unmapped = c;
    return out;
}
QString fromBig5(const QByteArray& bytes) { return QString::fromUtf8(*convert("UTF-8", "CP950", bytes)); }
std::optional<QString> fromBig5Exact(const QByteArray& bytes) {
    const std::optional<QByteArray> out = convert("UTF-8", "CP950", bytes, true);
    if (!out) return std::nullopt;
    return QString::fromUtf8(*out);
}
QByteArray toGbk(QStringView text) { return *convert("CP936", "UTF-8", text.toUtf8()); }
QString fromGbk(const QByteArray& bytes) { return QString::fromUtf8(*convert("UTF-8", "CP936", bytes)); }

}  // namespace zq::codepage
