#pragma once
// Code pages of the stored data: Big5 (950) widths and order, conversion to
// and from Big5 and GBK (936).
#include <QByteArray>
#include <QString>

#include <optional>

namespace zq::codepage {

// Bytes a text takes in Big5: one for ASCII, two for any other character.
int big5Width(QStringView text);
// The leftmost part of `text` that fits in `bytes` Big5 bytes, never
// splitting a double-byte character.
QString big5Left(QStringView text, int bytes);
// `text` cut or blank-filled to exactly `bytes` Big5 bytes (a cut double-byte
// character leaves a blank).
QString big5Pad(QStringView text, int bytes);
// `text` without the blanks that pad it on the right.
QString rtrim(QStringView text);
// Byte-order comparison of the Big5 encodings (<0, 0, >0). Characters outside
// Big5 sort after every Big5 character, by code point.
int big5Compare(QStringView a, QStringView b);
// The same on UTF-8 bytes, for the database collation.
int big5CompareUtf8(const char* a, int na, const char* b, int nb);
// A byte key whose memcmp order is the Big5 order.
QByteArray big5SortKey(QStringView text);

// Conversions; characters without a mapping become '?'.
QByteArray toBig5(QStringView text);
// The Big5 bytes of `text` when every character has a mapping; otherwise
// nullopt, with the first character that has none in `unmapped` when given.
std::optional<QByteArray> toBig5Exact(QStringView text, char32_t* unmapped = nullptr);
QString fromBig5(const QByteArray& bytes);
// The text of `bytes` when they are whole Big5 characters with a mapping;
// otherwise nullopt.
std::optional<QString> fromBig5Exact(const QByteArray& bytes);
QByteArray toGbk(QStringView text);
QString fromGbk(const QByteArray& bytes);

}  // namespace zq::codepage
