// The purchase return's line rules: the goods check by code or bar code,
// the default price, and the line number and the price taken on entering
// their cells. They change the buffers only; Save writes them.
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "purchasing/inpback.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/slipdoc.h"

namespace zq::purchasing {

namespace {

QString s(const char* latin) { return QString::fromLatin1(latin); }
QString set5(int pos) { return rt::settings().getnmark(u'5', pos); }

}  // namespace

void InpbackWindow::goodsLeft() {
    db::Cursor& l = lines();
    if (shipments::codeOf(l, "goodno", 25).isEmpty()) return;
    // Codes not on file are never made here.
    if (!matchGoods()) {
        msgbox(set5(105) != u"0" ? QStringLiteral("S 資料不存,在請重新輸入") : QStringLiteral("S 資料不存在,請重新輸入"));
        backToGoods(l.currentIndex());
        return;
    }
    if (l.number(s("saleprice")).isZero())
        if (const std::optional<Decimal> price = defaultPrice(shipments::codeOf(l, "goodno", 20))) l.setValue(s("saleprice"), QVariant::fromValue(*price));
    shipments::fillUnits(l, session().at(s("goods")));
    showSubtotal();
    itemGrid()->refresh();
}

void InpbackWindow::priceEntered() {
    db::Cursor& l = lines();
    if (!l.number(s("saleprice")).isZero()) return;
    // The stored cost as it is: not divided by the rate, not rounded.
    db::Cursor& g = session().at(s("goods"));
    const QString c = shipments::codeOf(l, "goodno", 20);
    if (c.isEmpty() || !g.seekValues({c})) return;
    l.setValue(s("saleprice"), g.value(s("cost")));
    itemGrid()->refresh();
}

}  // namespace zq::purchasing
