#pragma once
// Amounts in English words for the trade documents' "SAY TOTAL" lines, with
// the blanks exactly as the print layouts expect them.
#include <QString>

namespace zq::printing {

// Up to three digits in words: "5" gives "  FIVE", "045" " FORTY FIVE",
// "100" "ONE HUNDRED  ". A shorter text is filled with leading zeros, a
// longer one keeps its first three characters.
QString caps_1(const QString& digits);

// An amount (text: blanks, digits, optionally a point and decimals) in words
// ending "  ONLY.": 3856.47 gives
// "  THREE THOUSAND EIGHT HUNDRED FIFTY SIX AND  CENTS  FORTY SEVEN  ONLY.".
// Decimals beyond the second are cut, not rounded. A negative amount is
// "MINUS " and the words of its absolute value; a BILLION group holds the
// amounts of 1,000,000,000 and more (up to 999,999,999,999.99). Text that is
// not such an amount gives empty text.
QString cap(const QString& amount);

// The older form for amounts of up to seven integer digits
// (9,999,999.99): the same words as cap for them; a larger amount, which
// that form cannot hold, gives empty text.
QString cap_old_9(const QString& amount);

}  // namespace zq::printing
