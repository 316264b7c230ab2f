#pragma once
// The mark-up dialog `getprice` "輸入利率": the cost it is opened with, a
// rate in percent, and the unit price that rate gives. OK answers "Y" and the
// price in 14 characters with four decimals; Cancel answers an empty text.
#include <QString>

#include "framework/stdforms.h"
#include "platform/db/decimal.h"

namespace zq::fw {
class Getkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::sales {

// cost × (1 + rate / 100), rounded to `decimals` places.
Decimal markup(const Decimal& cost, const Decimal& rate, int decimals);
// "Y" and `price` right-aligned in 14 characters with four decimals.
QString getpriceAnswer(const Decimal& price);

// Its request: the cost (0 without one).
struct GetPriceRequest {
    Decimal cost = {};
};

class GetPrice : public fw::StdForms {
    Q_OBJECT

public:
    explicit GetPrice(const rt::WindowArgs& args);

    fw::Getkey* costField() const { return m_cost; }
    fw::Getkey* rateField() const { return m_rate; }
    fw::Getkey* priceField() const { return m_price; }
    fw::Scmdbtn* tryButton() const { return m_try; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* cancelButton() const { return m_cancel; }

private:
    Decimal price() const;

    Decimal m_costValue;
    fw::Getkey* m_cost;
    fw::Getkey* m_rate;
    fw::Getkey* m_price;
    fw::Scmdbtn* m_try;
    fw::Scmdbtn* m_ok;
    fw::Scmdbtn* m_cancel;
};

}  // namespace zq::sales
