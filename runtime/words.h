#pragma once
// Amounts in words for printed documents: money in Chinese capital numerals,
// carton counts in English.
#include <QString>

#include "platform/db/decimal.h"

namespace zq::rt {

// The amount rounded to whole units in capital numerals followed by "圓整",
// "＜負＞" in front of a negative amount: 2345.5 gives 貳仟參佰肆拾陸圓整.
// A run of zeros between non-zero digits is written as one 零 (1005 gives
// 壹仟零伍圓整); amounts of 100,000,000 and more are written with 億.
QString capprice(const Decimal& lnprice);

// A carton count (text, at most two decimals; more are cut, fewer filled) in
// English words ending "  CTNS ONLY.", spaced exactly as the print layouts
// expect: "5" gives "  FIVE  CTNS ONLY.". Also sets the two print lines
// state().ctotnum1 and ctotnum2 (without the ending): a text of up to 55
// characters stays whole on line 1; a longer one splits before the units, or
// before the cents when the rest fits. A text that is not a count of
// 0 to 999,999,999.99 gives empty text and empty lines.
QString capctn(const QString& caps);

}  // namespace zq::rt
