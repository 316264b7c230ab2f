#include "purchasing/purchdoc.h"

#include <QDate>

#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/acctmonth.h"
#include "runtime/state.h"

namespace zq::purchasing {

shipments::TaxRules purchaseTaxRules() {
    shipments::TaxRules r = shipments::taxRules();
    r.wholeTax = true;
    return r;
}

void fillFromSupplier(db::Cursor& h, const db::Cursor& sup) {
    const auto s = [](const char* latin) { return QString::fromLatin1(latin); };
    h.setValue(s("payment"), (sup.number(s("paytype")) == Decimal(1) ? QStringLiteral("貨到") : QStringLiteral("月結")) +
                                 sup.number(s("payday")).toString(0).rightJustified(3, u' ') + QStringLiteral(" 天內期票"));
    // By the window's paddrmark 0: the company's address.
    if (h.text(s("addresss")).trimmed().isEmpty()) h.setValue(s("addresss"), rt::state()._xaddress);
    if (codepage::big5Left(h.text(s("monthsec")), 4).trimmed().isEmpty()) {
        const QDate date = h.value(s("tradedate")).toDate();
        h.setValue(s("monthsec"), rt::getdebtm(sup.number(s("debtday")).toString(0).toInt(),
                                                date.isValid() ? date : rt::state()._xtoday));
    }
}

}  // namespace zq::purchasing
