/*
 * Keeps the average cost of goods in step with their purchase receipts. applyCosts reads the
 * stored receipt and the goods rows, runCosts replays the lines on figures in memory, and
 * receivedCost and restoredCost each work out one line from the value lineValue gives it. Only
 * costs are written back, not quantities, so the goods rows must still hold the stock from before
 * this save or delete is posted.
 */
#include "purchasing/cost.h"

#include <set>

#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "documents/tax.h"

namespace zq::purchasing {

namespace {

Decimal num(const QVariant& v) {
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    return Decimal::fromString(v.toString());
}

}  // namespace

CostDecimals costDecimals() {
    return {.price = setting::decimals::price.digit(), .qty = setting::decimals::quantity.digit()};
}

Decimal lineValue(const Decimal& qty, const Decimal& price, const CostTerms& terms, int priceDecimals) {
    const Decimal rate = terms.exrate.isZero() ? Decimal(1) : terms.exrate;
    Decimal v = qty * price * rate;
    if (terms.taxKind == shipments::TaxIncluded) v = v / (Decimal(1) + terms.taxRate / Decimal(100));
    return v.rounded(priceDecimals);
}

// Stock of 10 at cost 5 taking in 10 worth 70 gives (50 + 70) / 20 = 6. The test on the new stock
// also keeps a zero out of the division.
Decimal receivedCost(const GoodsCost& on, const Decimal& qty, const Decimal& value, const CostDecimals& d) {
    const Decimal held = (on.qty * on.cost).rounded(d.price);
    const Decimal after = (on.qty + qty).rounded(d.qty);
    if ((held + value).isNegative() || !(Decimal() < after)) return on.cost;
    const Decimal c = ((held + value) / after).rounded(d.price);
    return c.isZero() ? on.cost : c;
}

// The reverse of receivedCost: 20 at 6 less 10 worth 70 gives (120 - 70) / 10 = 5.
Decimal restoredCost(const GoodsCost& on, const Decimal& qty, const Decimal& value, const CostDecimals& d) {
    const Decimal left = on.qty - qty;
    if (!(Decimal() < left)) return on.cost;
    const Decimal c = ((on.cost * on.qty - value) / left).rounded(d.price);
    return c.isNegative() ? on.cost : c;
}

void runCosts(std::map<QString, GoodsCost>& goods, const CostReceipt& stored, bool restore, const CostReceipt* now,
              bool apply, const CostDecimals& d) {
    for (const CostLine& l : stored.lines) {
        auto it = goods.find(l.goodno);
        if (it == goods.end()) continue;
        GoodsCost& g = it->second;
        // The cost is worked out before the quantity moves, because the formula needs the stock
        // with this line still in it. Goods on two lines meet the second with the figures the
        // first left.
        if (restore) g.cost = restoredCost(g, l.qty, lineValue(l.qty, l.price, stored.terms, d.price), d);
        g.qty -= l.qty;
    }
    if (!now) return;
    for (const CostLine& l : now->lines) {
        auto it = goods.find(l.goodno);
        if (it == goods.end()) continue;
        GoodsCost& g = it->second;
        if (apply) g.cost = receivedCost(g, l.qty, lineValue(l.qty, l.price, now->terms, d.price), d);
        g.qty += l.qty;
    }
}

void applyCosts(db::Database& db, const QString& tradeno, const CostReceipt* now, bool isNew) {
    const db::Dialect& dialect = db.dialect();
    const QString lock = dialect.lockRows(), byNumber = dialect.textEquals(s("tradeno"));
    CostReceipt stored;
    // A new receipt has nothing stored: a row under its number is another's.
    const auto head =
        isNew ? QVector<QVariantList>()
              : db.rows(QStringLiteral("SELECT exrate, taxrate, taxmark FROM st.inp WHERE %1%2").arg(byNumber, lock),
                        {tradeno, tradeno});
    if (!head.isEmpty()) {
        stored.terms = {num(head.first().value(0)),
                        shipments::taxRate(num(head.first().value(1)), shipments::taxRules()),
                        int(num(head.first().value(2)).toLongLong())};
        for (const QVariantList& r :
             db.rows(QStringLiteral("SELECT goodno, tradeqty, saleprice FROM st.ipitem WHERE %1 ORDER BY line_no")
                         .arg(byNumber),
                     {tradeno, tradeno}))
            stored.lines << CostLine{r.value(0).toString().trimmed(), num(r.value(1)), num(r.value(2))};
    }
    // The set merges goods named on several lines or in both receipts, so each row is asked for
    // once.
    std::set<QString> codes;
    for (const CostLine& l : stored.lines) codes.insert(l.goodno);
    if (now)
        for (const CostLine& l : now->lines) codes.insert(l.goodno);
    codes.erase(QString());
    if (codes.empty()) return;
    QVariantList keys;
    for (const QString& c : codes) keys << c;
    std::map<QString, GoodsCost> goods, before;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT goodno, quantity, cost FROM st.goods WHERE %1 ORDER BY goodno%2")
                     .arg(dialect.textIn(s("goodno"), int(keys.size())), lock),
                 keys + keys))
        goods[r.value(0).toString().trimmed()] = {num(r.value(1)), num(r.value(2))};
    before = goods;
    const bool restore = setting::purchase::restoreAverage.flag();
    // An edit with the setting off passes false twice, so no cost moves; a new receipt is averaged
    // in whatever the setting says.
    runCosts(goods, stored, restore && !head.isEmpty(), now, isNew || restore, costDecimals());
    // runCosts adds no goods to the map, so before.at finds every code.
    for (const auto& [code, g] : goods)
        if (g.cost != before.at(code).cost)
            db.exec(QStringLiteral("UPDATE st.goods SET cost = ? WHERE %1").arg(dialect.textEquals(s("goodno"))),
                    {QVariant::fromValue(g.cost), code, code});
}

}  // namespace zq::purchasing
