#pragma once
// The promotions tried on the main line of a touched goods, in this order,
// each switched on by its setting: A time-limited sale (promotion3, 8/362),
// B time-limited promotion (promotion1, 8/363), C quantity add-on
// (promotion2, 8/364), D amount (promotion4, 8/365), E combination
// (promotion5, 8/366). The rules they share are pure functions.
#include <QDate>
#include <QDateTime>
#include <QString>

#include <array>

#include "platform/db/decimal.h"

namespace zq::touch {

class Host;
class TouchSql;
struct Order;
struct OrderLine;

// The dates and daily times of a promotion row.
struct PromoWindow {
    QDate begdate, enddate;  // a null date is earlier than every date
    int beghour = 0, begmin = 0, endhour = 0, endmin = 0;
};
// Today within the dates and the clock's hh:mm within the times, compared
// as text (the end minute whole); a window over midnight never passes.
bool windowPasses(const PromoWindow& w, const QDateTime& now);

// The day flags day1 … day10 of a row (`count` of them in its table).
struct DayFlags {
    std::array<int, 10> day{};
    int count = 8;
    int operator[](int n) const { return day[size_t(n - 1)]; }
};
bool noDayLimit(const DayFlags& f);
// The weekday's flag (or, with `day9`, day9 on a holiday), unless day8 and
// a holiday.
bool dayValid(const DayFlags& f, const QDate& today, bool holiday, bool day9);

// promprice wins; else promdis percent of saleprice2; saleprice then adds
// the tastes' and set meal's extras and the line becomes "促". False when
// both are 0 (nothing changes).
bool priceRule(OrderLine& line, const Decimal& promprice, const Decimal& promdis, const Decimal& oaddprice,
               const Decimal& paddprice, int pridec);

// The quantities of a menu goods row's lines that a quantity or combination
// promotion may still use.
Decimal usedLineCount(const Order& order, const QString& tsmno, double tsgno, int qtydec);
// The most an add-on offer gives: 0 when nothing is used, else the whole
// part of S1 / U times S2.
Decimal maxOffer(const Decimal& used, const Decimal& s1, const Decimal& s2);

enum class Refusal { None, Sale, Promotion };
// "S 此商品為限時銷售" or "S 此商品為限時促銷".
QString refusalMessage(Refusal r);

// The touch the promotions work on.
struct TouchedItem {
    QString tsmno;   // M
    double gpkno = 0;  // Q
    double bundle = 0;  // B
    int main = 0;       // the main line in the host's order
    double lastLineNo = 0;  // the last line number used in this touch
    QString name;           // the touched goods' name
};

Refusal runPromotions(Host& host, const TouchSql& sql, TouchedItem& item);

}  // namespace zq::touch
