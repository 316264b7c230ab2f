/*
 * Opens the supplier's side of the write-off window: paymentKind() supplies its tables, views and
 * messages, and WriteOffWindow does the work with the payment layout of writeOffDesc().
 */
#include "accounts/cashout.h"

#include "accounts/cashin.h"
#include "framework/lookups.h"

namespace zq::accounts {

namespace {

// The closing false limits a fetch with a month to slips of that very month.
const WriteOffKind& paymentKind() {
    static const WriteOffKind k{paymentSide(),
                                rt::DocKind::Payment,
                                QStringLiteral("supno"),
                                QStringLiteral("sup"),
                                QStringLiteral("cashotra_v"),
                                QStringLiteral("cashotrb_v"),
                                QStringLiteral("cashckot"),
                                QStringLiteral("S 廠商代號與明細進貨資料不合,請檢查,或重代進貨資料"),
                                QStringLiteral("S 廠商代號與明細退貨資料不合,請檢查,或重代退貨資料"),
                                false};
    return k;
}

}  // namespace

QWidget* openCashout(const rt::WindowArgs& args) {
    return new WriteOffWindow(writeOffDesc(false), paymentKind(), args);
}

}  // namespace zq::accounts
