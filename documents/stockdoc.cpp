/*
 * Works out and posts what saving or deleting a document does to stock, to the goods' last dates
 * and to customer credit. Data runs from the stored document and the new one (StockSide) through
 * movesOf into signed differences, to which readHeld adds the warehouse quantities. shortagesOf
 * tests them, and post writes them. post opens no transaction of its own: its locks, reads and
 * writes belong in one held by the caller. A StockKind says which tables, direction and extra
 * effects apply.
 */
#include "documents/stockdoc.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "platform/db/database.h"
#include "platform/db/schema.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"

namespace zq::shipments {

namespace {

Decimal num(const QVariant& v) {
    // A Decimal is taken as it is; other types are parsed from their text.
    if (v.userType() == qMetaTypeId<Decimal>()) return v.value<Decimal>();
    return Decimal::fromString(v.toString());
}

// Three give "?,?,?", for a list inside IN.
QString placeholders(int n) {
    QStringList q;
    for (int i = 0; i < n; ++i) q << s("?");
    return q.join(u',');
}

QVariantList listOf(const std::set<QString>& keys) {
    // A set holds its keys sorted and once each, so the list made from it is too.
    QVariantList v;
    for (const QString& k : keys) v << k;
    return v;
}

// The rows of `table` whose `column` is one of `keys`, locked in key order;
// answers the keys of the rows found.
std::set<QString> lockInOrder(db::Database& db, const QString& table, const QString& column,
                              const std::set<QString>& keys) {
    std::set<QString> found;
    // Without keys there is nothing to lock, and no query with an empty list is sent.
    if (keys.empty()) return found;
    const QVariantList listed = listOf(keys);
    // Sorting makes every session take these locks in the same order, so two of them cannot each
    // wait for the other's row here. textIn takes its list of values twice, hence `listed +
    // listed`; textEquals likewise takes its value twice.
    for (const QVariantList& r : db.rows(QStringLiteral("SELECT %1 FROM st.%2 WHERE %3 ORDER BY %1%4")
                                             .arg(column, table, db.dialect().textIn(column, int(keys.size())),
                                                  db.dialect().lockRows()),
                                         listed + listed))
        found.insert(r.value(0).toString().trimmed());
    return found;
}

}  // namespace

const StockKind& salesSlip() {
    // The only kind with the stock check and customer credit. Direction -1 means that the
    // quantities of its lines leave the warehouse.
    static const StockKind k{rt::DocKind::SalesSlip, s("outp"), s("opitem"), -1, s("lastout"), s("ctmno"), true, true};
    return k;
}
const StockKind& salesReturn() {
    // Goods come back, so the direction is 1. The empty column name means that no last date is
    // kept up.
    static const StockKind k{rt::DocKind::SalesReturn, s("outback"), s("obitem"), 1, QString(), s("ctmno"), false,
                             false};
    return k;
}
const StockKind& purchaseReceipt() {
    // Goods come in from a supplier; `lastin` takes the date of the latest receipt.
    static const StockKind k{rt::DocKind::PurchaseReceipt, s("inp"), s("ipitem"), 1, s("lastin"), s("supno"), false,
                             false};
    return k;
}
const StockKind& purchaseReturn() {
    // Goods leave again, but neither stock nor credit is checked or changed beyond the quantities.
    static const StockKind k{rt::DocKind::PurchaseReturn, s("inpback"), s("ibitem"), -1, QString(), s("supno"), false,
                             false};
    return k;
}

// ---- Values ----

QVariant Values::normalized(const QString& column, const QVariant& value) const {
    // Without a table, or for a column the table does not have, the value passes unchanged. A
    // value the field cannot normalize is kept as it came rather than lost.
    const db::FieldDef* f = m_table ? m_table->field(column) : nullptr;
    if (!f) return value;
    QVariant v = f->normalize(value);
    return v.isValid() ? v : value;
}

void Values::load(const QString& column, const QVariant& value) {
    // Both copies get the same normalized value, so a freshly loaded column shows no change; set
    // alters only the current one.
    const QVariant v = normalized(column, value);
    m_original[column] = v;
    m_current[column] = v;
}

void Values::set(const QString& column, const QVariant& value) { m_current[column] = normalized(column, value); }

Decimal Values::number(const QString& column) const { return num(value(column)); }

QString Values::text(const QString& column) const { return value(column).toString().trimmed(); }

// ---- Stored document ----

StockSide storedSide(db::Database& db, const StockKind& kind, const QString& tradeno) {
    StockSide side;
    const db::TableDef* head = db.findTable(s("st"), kind.header);
    const QString byNumber = db.dialect().textEquals(s("tradeno"));
    const auto h = db.rows(QStringLiteral("SELECT stno, %1, tradedate, tamount, moneypay, discount FROM st.%2 WHERE %3")
                               .arg(kind.party, kind.header, byNumber),
                           {tradeno, tradeno});
    // A number not on file gives an empty side, which moves nothing; a new document needs no case
    // of its own.
    if (h.isEmpty()) return side;
    Values v(head);
    // Same order as the SELECT above, since the values are matched to the names by position.
    const QStringList cols{s("stno"), kind.party, s("tradedate"), s("tamount"), s("moneypay"), s("discount")};
    for (int i = 0; i < cols.size(); ++i) v.load(cols[i], h.first().value(i));
    side.stno = v.text(s("stno"));
    side.party = v.text(kind.party);
    side.date = v.value(s("tradedate")).toDate();
    side.total = v.number(s("tamount"));
    // A discount settles part of the document just as a payment does.
    side.paid = v.number(s("moneypay")) + v.number(s("discount"));
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT goodno, tradeqty FROM st.%1 WHERE %2").arg(kind.lines, byNumber),
                 {tradeno, tradeno}))
        side.lines << StockLine{r.value(0).toString().trimmed(), num(r.value(1)).rounded(3)};
    return side;
}

// ---- Posting ----

namespace {

// Per goods and per (warehouse, goods): what the stored document moves back
// and what the new one moves, in the direction of stock; with what each
// warehouse row holds now.
struct Moves {
    // Summed over all warehouses: a line moved from one warehouse to another nets to zero here,
    // while both warehouse rows still change.
    std::map<QString, Decimal> goods;
    // Kept apart because the shortage test needs to know what comes back before it looks at what
    // goes out.
    std::map<std::pair<QString, QString>, Decimal> back, forth;
    // No value means that there is no warehouse row, which is not the same as a quantity of 0.
    std::map<std::pair<QString, QString>, std::optional<Decimal>> held;
};

Moves movesOf(const StockKind& kind, const StockSide& stored, const StockSide& next) {
    // A sales slip (direction -1) stored with 5 and saved with 8 gives `back` +5, `forth` -8 and
    // `goods` -3.
    Moves m;
    for (const StockLine& l : stored.lines) {
        if (l.goodno.isEmpty()) continue;
        m.goods[l.goodno] -= l.qty * kind.direction;
        m.back[{stored.stno, l.goodno}] -= l.qty * kind.direction;
    }
    for (const StockLine& l : next.lines) {
        // Lines without a goods code move no stock. Lines with the same code add up under one key.
        if (l.goodno.isEmpty()) continue;
        m.goods[l.goodno] += l.qty * kind.direction;
        m.forth[{next.stno, l.goodno}] += l.qty * kind.direction;
    }
    return m;
}

// In one query: the first stored row of each warehouse and goods moved.
void readHeld(db::Database& db, Moves& m) {
    std::set<QString> codes;
    for (const auto* side : {&m.back, &m.forth})
        for (const auto& [key, d] : *side) {
            // Every key starts as having no row, so one that the query does not return stays
            // marked so.
            m.held[key] = std::nullopt;
            codes.insert(key.second);
        }
    if (codes.empty()) return;
    std::set<std::pair<QString, QString>> seen;
    const QStringList listed(codes.cbegin(), codes.cend());
    // Asked by goods code alone, so rows of other warehouses come back too; the lookup in `held`
    // passes over them.
    for (const QVariantList& r :
         db.rowsWithCodes(QStringLiteral("SELECT goodno, stno, quantity FROM st.dgoods WHERE %1 ORDER BY ") +
                              db::Dialect::quote(db::rowidName()),
                          s("goodno"), listed)) {
        const std::pair<QString, QString> key{r.value(1).toString(), r.value(0).toString()};
        auto it = m.held.find(key);
        // insert succeeds only the first time, so when a warehouse and goods have several rows the
        // one with the lowest row id counts.
        if (it != m.held.end() && seen.insert(key).second) it->second = num(r.value(2));
    }
}

// The new lines summed per warehouse and goods, against the warehouse with
// the stored document's own quantities back: one message per short goods.
QStringList shortagesOf(const StockKind& kind, Moves& m) {
    QStringList out;
    // Only goods that leave can run short, and only kinds with the check ask.
    if (!kind.stockCheck || kind.direction >= 0) return out;
    for (const auto& [key, d] : m.forth) {
        const std::optional<Decimal> h = m.held[key];
        // Outgoing moves are negative; turned round, they are the quantity asked for.
        const Decimal wanted = -d;
        if (!h) {
            out << QStringLiteral("S 目前%1的庫存數不足").arg(key.second);
            continue;
        }
        // With 3 in the warehouse and 5 on the stored slip, 8 are available: a new quantity of 8
        // passes and 9 is short. Quantities of a document stored for another warehouse do not
        // count.
        const Decimal available = *h + (m.back.count(key) ? m.back.at(key) : Decimal());
        if (wanted > available)
            out << QStringLiteral("S 目前%1的庫存數為%2不足").arg(key.second, available.rounded(0).toString(0).trimmed());
    }
    return out;
}

}  // namespace

QStringList stockShortages(db::Database& db, const StockKind& kind, const QString& tradeno, const StockSide& now) {
    // Reads without locks, so the answer can be out of date by the time of the save; post tests
    // again under its locks when `check` is set.
    Moves m = movesOf(kind, storedSide(db, kind, tradeno), now);
    readHeld(db, m);
    return shortagesOf(kind, m);
}

Posting post(db::Database& db, const StockKind& kind, const QString& tradeno, const StockSide* now, bool check) {
    Posting result;
    // An engine that locks no rows holds the whole database from the
    // transaction's start: the locking reads below are for the others.
    const bool rowLocks = !db.dialect().lockRows().isEmpty();
    // The stored document first: a second workstation saving the same one
    // waits here and then sees what the first one stored.
    if (rowLocks && !tradeno.trimmed().isEmpty())
        db.rows(QStringLiteral("SELECT tradeno FROM st.%1 WHERE %2%3")
                    .arg(kind.header, db.dialect().textEquals(s("tradeno")), db.dialect().lockRows()),
                {tradeno, tradeno});
    // Read after the lock, so it holds what another workstation may just have stored, not what was
    // there before the wait.
    const StockSide stored = storedSide(db, kind, tradeno);
    const StockSide none;
    // Without a new side, as when a document is deleted, only the stored quantities are moved
    // back.
    const StockSide& next = now ? *now : none;
    Moves m = movesOf(kind, stored, next);
    // Bound by reference, so `held` shows what readHeld puts into `m` further down.
    auto& [goods, back, forth, held] = m;
    if (rowLocks) {
        std::set<QString> codes;
        for (const auto& [code, d] : goods) codes.insert(code);
        const std::set<QString> registered = lockInOrder(db, s("goods"), s("goodno"), codes);
        // A warehouse row is locked by its goods; one of goods not on file by its own key.
        QStringList unregistered;
        // Goods not on file have no goods row to lock, so a lock on the text "warehouse|goods"
        // takes its place.
        for (const auto& [key, d] : forth)
            if (!registered.count(key.second)) unregistered << key.first + u'|' + key.second;
        if (!unregistered.isEmpty()) db.lockKeys(db.dialect().qualified(s("st"), s("dgoods")), unregistered);
        std::set<QString> parties;
        if (kind.credit) {
            // The old and the new customer can differ, and both balances change; both are locked
            // in one sorted call.
            if (!stored.party.isEmpty()) parties.insert(stored.party);
            if (!next.party.isEmpty()) parties.insert(next.party);
            lockInOrder(db, s("ctm"), s("ctmno"), parties);
        }
    }
    // What each warehouse row holds now (locked by its goods).
    readHeld(db, m);
    // Nothing has been written yet, so a shortage can return here without anything to undo.
    if (check) {
        result.shortages = shortagesOf(kind, m);
        if (!result.shortages.isEmpty()) {
            result.ok = false;
            return result;
        }
    }

    // One statement for all goods: the stock each moves and, for the goods
    // of the new lines, the date of its last movement when that is later.
    const QString date =
        !kind.lastDate.isEmpty() && next.date.isValid() ? next.date.toString(Qt::ISODate) : QString();
    std::map<QString, Decimal> touched;
    // Goods whose moves cancel out need no change of quantity.
    for (const auto& [code, d] : goods)
        if (!d.isZero()) touched[code] = d;
    std::set<QString> dated;
    if (!date.isEmpty())
        for (const StockLine& l : next.lines)
            if (!l.goodno.isEmpty()) {
                // Goods whose quantity stays the same still need the date: a slip saved again with
                // the same quantities but a later day. emplace adds them with a move of 0 and does
                // not overwrite a move already there.
                dated.insert(l.goodno);
                touched.emplace(l.goodno, Decimal());
            }
    const bool batched = db.dialect().batchRowWrites();
    if (!touched.empty() && batched) {
        QString moved;
        QVariantList values;
        // The values are bound in the order of the placeholders: code and move of each WHEN, then
        // the dates, then the codes of the WHERE. A new piece of SQL needs its values at the same
        // place.
        for (const auto& [code, d] : touched) {
            moved += s(" WHEN ? THEN CAST(? AS NUMERIC)");
            values << code << QVariant::fromValue(d);
        }
        QString sql = QStringLiteral("UPDATE st.goods SET quantity = ROUND(quantity + CASE goodno%1 END, 3)").arg(moved);
        // Every dated code is also in `touched`, so equal sizes mean equal sets, and the condition
        // on the codes can be left out.
        if (dated.size() == touched.size()) {  // every goods moved is dated
            sql += QStringLiteral(", %1 = CASE WHEN %1 < ? THEN ? ELSE %1 END").arg(kind.lastDate);
            values << date << date;
        } else if (!dated.empty()) {
            sql += QStringLiteral(", %1 = CASE WHEN goodno IN (%2) AND %1 < ? THEN ? ELSE %1 END")
                       .arg(kind.lastDate, placeholders(int(dated.size())));
            values << listOf(dated) << date << date;
        }
        QVariantList codes;
        for (const auto& [code, d] : touched) codes << code;
        // The CASE has no ELSE and would give NULL for other goods, so the WHERE has to list
        // exactly the codes of the WHENs.
        db.exec(sql + QStringLiteral(" WHERE ") + db.dialect().textIn(s("goodno"), int(codes.size())),
                values << codes << codes);
    } else if (!touched.empty()) {
        const QString byCode = QStringLiteral(" WHERE ") + db.dialect().textEquals(s("goodno"));
        const QString plain = QStringLiteral("UPDATE st.goods SET quantity = ROUND(quantity + CAST(? AS NUMERIC), 3)");
        const QString withDate =
            plain + QStringLiteral(", %1 = CASE WHEN %1 < ? THEN ? ELSE %1 END").arg(kind.lastDate) + byCode;
        for (const auto& [code, d] : touched) {
            // The same result one goods at a time, for an engine without batched writes. Without a
            // date `dated` is empty and only the quantity changes.
            if (dated.count(code))
                db.exec(withDate, {QVariant::fromValue(d), date, date, code, code});
            else
                db.exec(plain + byCode, {QVariant::fromValue(d), code, code});
        }
    }
    std::map<std::pair<QString, QString>, Decimal> moves;
    for (const auto& [key, d] : back)
        if (held[key]) moves[key] += d;  // a row that is gone gets nothing back
    // An unchanged line adds up to 0 here, +5 and -5, and is passed over below.
    for (const auto& [key, d] : forth) moves[key] += d;
    // The warehouse rows on file in one statement (or one each); a new row each by its own.
    const QString byKey = QStringLiteral("UPDATE st.dgoods SET quantity = ROUND(quantity + CAST(? AS NUMERIC), 3) WHERE ") +
                          db.dialect().textEquals(s("stno")) + QStringLiteral(" AND ") +
                          db.dialect().textEquals(s("goodno"));
    QString moved, rows;
    QVariantList values, keys;
    std::set<QString> rowGoods;
    for (const auto& [key, d] : moves) {
        // Keys without a row can come only from `forth`, as the loop above left them out of
        // `back`, so at() finds its key. The new row starts with the move itself.
        if (!held[key]) {
            db.exec(QStringLiteral("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES (?, ?, ?)"),
                    {key.first, key.second, QVariant::fromValue(forth.at(key))});
            continue;
        }
        if (d.isZero()) continue;
        if (!batched) {
            db.exec(byKey, {QVariant::fromValue(d), key.first, key.first, key.second, key.second});
            continue;
        }
        // Three collections grow together: the WHENs with their values, the row conditions with
        // their keys, and the goods codes. They are bound in that order below, with the codes in
        // between and given twice.
        moved += s(" WHEN stno = ? AND goodno = ? THEN CAST(? AS NUMERIC)");
        values << key.first << key.second << QVariant::fromValue(d);
        rows += (rows.isEmpty() ? s("") : s(" OR ")) + s("(stno = ? AND goodno = ?)");
        keys << key.first << key.second;
        rowGoods.insert(key.second);
    }
    if (!rows.isEmpty()) {
        // The goods' rows found by the index first, then each warehouse's.
        const QVariantList goodsOf = listOf(rowGoods);
        db.exec(QStringLiteral("UPDATE st.dgoods SET quantity = ROUND(quantity + CASE%1 END, 3) WHERE %2 AND (%3)")
                    .arg(moved, db.dialect().textIn(s("goodno"), int(goodsOf.size())), rows),
                values << goodsOf << goodsOf << keys);
    }
    if (kind.credit) {
        // The stored total leaves the old customer and the new one goes to the new customer. For
        // the same customer they net: 1000 saved again as 1200 adds 200, and an unchanged total
        // writes nothing.
        std::map<QString, Decimal> credit;
        if (!stored.party.isEmpty()) credit[stored.party] -= stored.total;
        if (!next.party.isEmpty()) credit[next.party] += next.total;
        for (const auto& [party, d] : credit)
            if (!d.isZero())
                db.exec(QStringLiteral("UPDATE st.ctm SET usecredit = ROUND(usecredit + ?, 0) WHERE %1")
                            .arg(db.dialect().textEquals(s("ctmno"))),
                        {QVariant::fromValue(d), party, party});
    }
    return result;
}

// ---- Numbers ----

rt::Answer<QString> documentNumber(db::Database& db, rt::DocKind kind, const QString& type, const QDate& date) {
    rt::Answer<QString> a = rt::docno(db, kind, type, date);
    // A failed answer goes back to the caller as it is, without touching a number.
    if (!a) return a;
    // A reference, so a change of the first character below changes the answer that is returned.
    QString& number = a.value;
    const QString mode = rt::docmode(kind);
    // Only these modes of sales slips and purchase receipts force the letter; other kinds keep the
    // number as it was made.
    const bool forced = (kind == rt::DocKind::SalesSlip && (mode == u"0" || mode == u"3")) ||
                        (kind == rt::DocKind::PurchaseReceipt && mode == u"0");
    if (!forced) return a;
    const rt::DocKindDef& def = rt::docKind(kind);
    const QString letter = rt::settings().value(QChar::fromLatin1(def.set), def.startPos).trimmed();
    // Only the first character is replaced, so the length stays: with the letter B, "A0001"
    // becomes "B0001". A blank setting or an empty number changes nothing.
    if (!letter.isEmpty() && !number.isEmpty() && number.at(0) != letter.at(0)) number[0] = letter.at(0);
    return a;
}

}  // namespace zq::shipments
