#pragma once
// The order-line picks of the shipping invoice: `scchoose` "客戶訂單明細瀏覽"
// (every order line from a typed order number on), `getgoodno`
// "選擇貨品代號視窗" with its list `lookgdno` "客戶訂單瀏覽" (the open order
// lines of one goods code), and the discount dialog `getprice2` "輸入折數".
// An order line is answered as 80 characters: salcno (10), goodno (20), the
// ship date as yyyymmdd (8), then three numbers of 14 characters with 4
// decimals: the ordered quantity, the shipped quantity (the balance in
// lookgdno) and the unit price.
#include <QDate>
#include <QString>

#include "framework/stdforms.h"
#include "platform/db/decimal.h"
#include "runtime/windows.h"

namespace zq::fw {
class Fgetkey;
class Getkey;
}  // namespace zq::fw

namespace zq::shipping {

QString orderLineText(const QString& salcno, const QString& goodno, const QDate& shipdate, const Decimal& ordered,
                      const Decimal& second, const Decimal& price);

class GetGoodno : public fw::StdForms {
    Q_OBJECT

public:
    explicit GetGoodno(const rt::WindowArgs& args);
    fw::Fgetkey* goodsField() const { return m_goods; }
    void ok();

private:
    fw::Fgetkey* m_goods;
};

class GetPrice2 : public fw::StdForms {
    Q_OBJECT

public:
    explicit GetPrice2(const rt::WindowArgs& args);
    fw::Getkey* rateField() const { return m_rate; }

private:
    fw::Getkey* m_rate;
};

void registerOrderPicks();

}  // namespace zq::shipping
