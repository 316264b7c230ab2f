/*
 * Applies the promotions that hold for a goods item just touched, by repricing its main order line
 * or by appending extra lines. Phase carries one touch through the steps in a fixed order, sharing
 * the host's order, the touched item and a cached holiday answer. Each step reads its promotion
 * table, checks dates, times and day flags, and then changes the order in place. The steps
 * influence one another through the order lines: the kind "促" and the note "Y" take a line out of
 * what later steps may count. Repriced and appended lines are copied to the second screen when its
 * line rows are on.
 */
#include "touch/promotion.h"

#include <optional>

#include "runtime/settingnames.h"
#include "touch/host.h"
#include "touch/pole.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// The kind given to repriced and appended lines. usedLineCount skips it, so a promoted line can't
// qualify for a further quantity or combination offer.
const QString kPromoted = QStringLiteral("促");

// The zero padding makes text order equal to time order, which windowPasses depends on: "09:05"
// sorts before "10:00", while "9:05" would not.
QString hhmm(int hour, int minute) {
    return QStringLiteral("%1:%2").arg(hour, 2, 10, QChar(u'0')).arg(minute, 2, 10, QChar(u'0'));
}

// Accepts a real date, eight digits as yyyyMMdd, or text that starts with an ISO date, whose time
// part is cut off. Anything else gives a null date, which windowPasses reads as no lower limit for
// the start but as a refusal for the end.
QDate dateOf(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate();
    const QString s = v.toString().trimmed();
    return s.size() == 8 ? QDate::fromString(s, QStringLiteral("yyyyMMdd")) : QDate::fromString(s.left(10), Qt::ISODate);
}

// The columns every promotion row is read with, then its own.
const QString kCommon = QStringLiteral("begdate, enddate, beghour, begmin, endhour, endmin, promprice, promdis");

struct Row {
    PromoWindow window;
    Decimal promprice, promdis;
    DayFlags days;
    QVariantList rest;  // the table's own columns, in the order asked
};

// The rows of a table for the menu goods row, in stored order.
QVector<Row> promotionRows(const TouchSql& sql, const QString& table, int days, const QString& own,
                           const QString& menu, double goods, const QString& extra = {}) {
    // The select list fixes the positions read below: 0 to 7 are the common columns, then come the
    // day flags, then `own`. With 8 days, `own` starts at index 16 and becomes rest[0]. A change
    // to kCommon must be matched in the loop.
    QString cols = kCommon;
    for (int d = 1; d <= days; ++d) cols += QStringLiteral(", day%1").arg(d);
    if (!own.isEmpty()) cols += QStringLiteral(", ") + own;
    // Only the menu and the goods key are bound; columns, table and `extra` become part of the
    // statement text, so they must be constants from the code and not data. The order by _rowid
    // matters because callers give the first row precedence.
    const auto r = sql.rows(QStringLiteral("SELECT %1 FROM {%2} WHERE tsmno = ? AND gpkno = ?%3 ORDER BY _rowid")
                                .arg(cols, table, extra),
                            {menu, qint64(goods)});
    QVector<Row> out;
    for (const QVariantList& v : r) {
        Row row;
        row.window = {dateOf(v[0]), dateOf(v[1]), v[2].toInt(), v[3].toInt(), v[4].toInt(), v[5].toInt()};
        row.promprice = number(v[6]);
        row.promdis = number(v[7]);
        row.days.count = days;
        for (int d = 0; d < days; ++d) row.days.day[size_t(d)] = v[8 + d].toInt();
        row.rest = v.mid(8 + days);
        out << row;
    }
    return out;
}

// A menu goods row by menu and key: goodno, goodname2, mkdname, listprice, kpkno.
struct MenuGoods {
    QString goodno, goodname2, mkdname;
    Decimal listprice;
    double kpkno = 0;
};

// Holds references only and lives for one runPromotions call, so the host, the connection and the
// item must outlive run().
class Phase {
public:
    Phase(Host& host, const TouchSql& sql, TouchedItem& item) : m_host(host), m_sql(sql), m_item(item) {}
    Refusal run();

private:
    // Looks the line up by index at each call. appendLine grows the list, so a reference kept
    // across it could dangle.
    OrderLine& mainLine() { return m_host.order.lines[size_t(m_item.main)]; }
    // Asks the database at the first need and then reuses the answer, so the steps of one touch
    // share it. Rows without day limits don't reach the query, because valid() tests those first.
    bool holiday() {
        if (!m_holiday)
            m_holiday = m_sql.scalar(QStringLiteral("SELECT COUNT(*) FROM {holitem} WHERE holdate = ?"), {today()}).toInt() > 0;
        return *m_holiday;
    }
    QDate today() const { return m_host.now().date(); }
    bool valid(const DayFlags& f, bool day9 = false) { return noDayLimit(f) || dayValid(f, today(), holiday(), day9); }
    QVector<Row> passing(QVector<Row> rows) const {
        QVector<Row> out;
        for (const Row& r : rows)
            if (windowPasses(r.window, m_host.now())) out << r;
        return out;
    }
    // The first row of an offer table (eight day flags) in its time window,
    // when its days allow today.
    std::optional<Row> offerRow(const QString& table, const QString& own, const QString& extra = {}) {
        // Only the first row inside its window counts. When its days exclude today there is no
        // offer, even if a later row would allow it.
        const auto rows = passing(promotionRows(m_sql, table, 8, own, m_item.tsmno, m_item.gpkno, extra));
        if (rows.isEmpty() || !valid(rows[0].days)) return std::nullopt;
        return rows[0];
    }
    // The size match over `rows`: the price and discount of the chosen size.
    std::pair<Decimal, Decimal> sizeMatch(const QVector<Row>& rows, int gsize) const {
        const QString size = m_host.vars.lcSmemon.trimmed();
        if (size.isEmpty()) return {rows[0].promprice, rows[0].promdis};
        for (const Row& r : rows)
            if (r.rest[gsize].toString().trimmed() == size) return {r.promprice, r.promdis};
        return {};
    }
    void reprice(const Decimal& price, const Decimal& dis) {
        priceRule(mainLine(), price, dis, m_host.vars.lnOaddprice, m_host.vars.lnPaddprice, m_host.cPridec);
    }
    void mirrorMain() {
        if (secondScreenLines()) SecondScreen(m_sql).refresh(mainLine(), m_item.name);
    }
    MenuGoods menuGoods(const QString& menu, double key) const {
        const auto r = m_sql.rows(QStringLiteral("SELECT goodno, goodname2, mkdname, listprice, kpkno FROM {tsmmg} "
                                                 "WHERE tsmno = ? AND pkno = ? ORDER BY _rowid"),
                                  {menu, qint64(key)});
        if (r.isEmpty()) return {};
        return {r[0][0].toString().trimmed(), r[0][1].toString().trimmed(), r[0][2].toString().trimmed(),
                number(r[0][3]), r[0][4].toDouble()};
    }
    Decimal goodsCost(const QString& goodno) const {
        return number(m_sql.scalar(QStringLiteral("SELECT cost FROM {goods} WHERE goodno = ? ORDER BY _rowid"), {goodno}));
    }
    // Marks the lines of the touched menu goods as spent. usedLineCount passes over "Y", so the
    // same quantities can't earn a second offer.
    void markUsed() {
        for (OrderLine& l : m_host.order.lines)
            if (l.tsmno.trimmed() == m_item.tsmno.trimmed() && l.tsgno == m_item.gpkno) l.gnote15 = QStringLiteral("Y");
    }
    void appendLine(OrderLine line) {
        Order& o = m_host.order;
        // Continues the order's counters before the line is stored, so its keys are new, and moves
        // lastLineNo on so that several lines from one touch stay in sequence. The line is passed
        // by value, leaving the caller's copy untouched.
        o.imaxno += 1;
        o.bmaxno += 1;
        line.pkno = o.imaxno;
        line.bpkno = o.bmaxno;
        line.line_no = ++m_item.lastLineNo;
        line.okind = kPromoted;
        o.lines.push_back(line);
        if (secondScreenLines()) SecondScreen(m_sql).append(line, m_item.name, true);
    }
    Decimal used() const { return usedLineCount(m_host.order, m_item.tsmno, m_item.gpkno, m_host.cQtydec); }

    void timeLimitedSale(Refusal& refusal);
    void timeLimitedPromotion(Refusal& refusal);
    void quantity();
    void amount();
    void combination();

    Host& m_host;
    const TouchSql& m_sql;
    TouchedItem& m_item;
    std::optional<bool> m_holiday;
};

Refusal Phase::run() {
    Refusal refusal = Refusal::None;
    namespace n = setting::touch;
    // The order matters. A refusal ends the run before any line is added. A main line repriced by
    // the timed steps or by amount() has become "促" and no longer counts in used(), and quantity()
    // marks the lines it consumed, so combination() sees only what is left.
    if (n::timeLimitedSale.flag()) timeLimitedSale(refusal);
    if (n::timeLimitedPromotion.flag() && refusal == Refusal::None) timeLimitedPromotion(refusal);
    if (refusal != Refusal::None) return refusal;
    if (n::quantityPromotion.flag()) quantity();
    if (n::amountPromotion.flag()) amount();
    if (n::combinationPromotion.flag()) combination();
    return refusal;
}

// Goods with a row here are sold only within its window; goods without one are not restricted. The
// first row's window decides for all sizes, while the price comes from the row of the chosen size.
void Phase::timeLimitedSale(Refusal& refusal) {
    const auto rows = promotionRows(m_sql, QStringLiteral("promotion3"), 0, QStringLiteral("gsize"), m_item.tsmno,
                                    m_item.gpkno);
    if (rows.isEmpty()) return;
    const auto [price, dis] = sizeMatch(rows, 0);
    if (windowPasses(rows[0].window, m_host.now())) reprice(price, dis);
    else refusal = Refusal::Sale;
    mirrorMain();
}

// Outside the dates and times the goods keep their normal price and are not refused. Inside them
// but on a day the flags exclude, day10 = 1 turns the touch into a refusal; otherwise the price
// just stays. This table has ten flags, so day9 may admit a holiday.
void Phase::timeLimitedPromotion(Refusal& refusal) {
    const auto rows = passing(promotionRows(m_sql, QStringLiteral("promotion1"), 10, QStringLiteral("gsize"),
                                            m_item.tsmno, m_item.gpkno));
    if (!rows.isEmpty()) {
        const auto [price, dis] = sizeMatch(rows, 0);
        const DayFlags& f = rows[0].days;
        if (valid(f, true)) reprice(price, dis);
        else if (f[10] == 1) refusal = Refusal::Promotion;
    }
    mirrorMain();
}

void Phase::quantity() {
    const auto found = offerRow(QStringLiteral("promotion2"), QStringLiteral("tsmno2, gpkno2, tradeqty, tradeqty2"));
    if (!found) return;
    const Row& row = *found;
    const QString menu2 = row.rest[0].toString().trimmed();
    const double key2 = row.rest[1].toDouble();
    // The goods offered are found through the row's own menu and key, which may differ from those
    // touched.
    const MenuGoods addOn = menuGoods(menu2, key2);
    AddOnOffer offer;
    offer.lcMgoodname2 = menuGoods(m_item.tsmno, m_item.gpkno).goodname2;
    offer.lcRet_goodno = addOn.goodno;
    offer.lcRet_goodname = addOn.goodname2;
    offer.lnRet_listprice = addOn.listprice;
    offer.lnRet_gcost = goodsCost(addOn.goodno);
    offer.lnRet_kpkno = addOn.kpkno;
    offer.lnPromprice = row.promprice;
    offer.lnPromdis = row.promdis;
    const Decimal u = used(), s1 = number(row.rest[2]), s2 = number(row.rest[3]);
    offer.lnSelqty = s1;
    offer.lnSelqty2 = s2;
    offer.lnTot_tsqty = u;
    offer.lnMaxqty = maxOffer(u, s1, s2);
    // The picker opens only when the threshold is positive and reached: with a threshold of 3, two
    // unused pieces don't open it and three do.
    if (!(s1 > Decimal() && s1 <= u)) return;
    m_host.addOnPicker(offer);
    // Leaving the picker without a confirmed positive quantity returns before markUsed, so the
    // pieces stay available for combination().
    if (offer.lnRet_ok != 1 || !(offer.lnRet_gqty > Decimal())) return;
    markUsed();
    OrderLine line;
    line.goodno = addOn.goodno;
    line.goodname2 = addOn.goodname2;
    line.tradeqty = offer.lnRet_gqty;
    // A positive fixed price wins; otherwise the discount is a percentage of the list price: 120
    // at 75 gives 90.
    line.saleprice = row.promprice > Decimal()
                         ? row.promprice
                         : (addOn.listprice * row.promdis * Decimal::fromString(u"0.01")).rounded(m_host.cPridec);
    line.saleprice2 = line.saleprice;
    line.cost = offer.lnRet_gcost;
    line.tsmno = menu2;
    line.tskno = addOn.kpkno;
    line.tsgno = key2;
    line.gnote15 = QStringLiteral("Y");
    appendLine(line);
}

void Phase::amount() {
    if (const auto row = offerRow(QStringLiteral("promotion4"), QStringLiteral("setamo"), QStringLiteral(" AND dstype = 2"))) {
        Decimal v;
        // Sums the order without deleted lines and without the bundle being touched, so the goods
        // can't help reach their own threshold. Each line is rounded before it is added, so the
        // sum agrees with rounded line amounts.
        for (const OrderLine& l : m_host.order.lines)
            if (l.okind.trimmed() != QStringLiteral("刪") && l.bpkno != m_item.bundle)
                v += (l.tradeqty * l.saleprice).rounded(m_host.cAmodec);
        const Decimal set = number(row->rest[0]);
        // A threshold of 0 counts as not set. With 500, lines of 300 and 180 leave the price
        // alone, and another 20 reaches it.
        if (v >= set && !set.isZero() && !v.isZero()) reprice(row->promprice, row->promdis);
    }
    mirrorMain();
}

void Phase::combination() {
    const auto found = offerRow(QStringLiteral("promotion5"), QStringLiteral("promno, tradeqty, bommark, tradeqty2"));
    if (!found) return;
    const Row& row = *found;
    ComboOffer offer;
    offer.lcMgoodname2 = menuGoods(m_item.tsmno, m_item.gpkno).goodname2;
    const Decimal u = used(), r = number(row.rest[1]);
    offer.lnBommark = row.rest[2].toInt();
    offer.lnMqty = r;
    offer.lnTot_tsqty = u;
    offer.lnSelqty2 = number(row.rest[3]);
    offer.lnPromprice = row.promprice;
    offer.lnPromdis = row.promdis;
    // As in quantity(), the unused pieces must reach a positive required number before the
    // companions are read.
    if (!(r > Decimal() && r <= u && u > Decimal())) return;
    // The row found above only supplies promno; the companions are the rows that share it, in
    // line_no order.
    const auto copy = m_sql.rows(QStringLiteral("SELECT tsmno2, gpkno2, tradeqty2, promprice, promdis FROM {promotion5} "
                                                "WHERE promno = ? ORDER BY line_no, _rowid"),
                                 {row.rest[0].toString().trimmed()});
    for (const QVariantList& c : copy) {
        ComboRow cr;
        cr.tsmno2 = c[0].toString().trimmed();
        cr.gpkno2 = c[1].toDouble();
        const MenuGoods companion = menuGoods(cr.tsmno2, cr.gpkno2);
        cr.goodname2 = companion.goodname2;
        cr.mkdname = companion.mkdname;
        cr.saleprice = companion.listprice;
        cr.tradeqty2 = number(c[2]);
        // The offered quantity is preset here, and after the picker it is selqty, not tradeqty2,
        // that becomes the line's quantity.
        cr.selqty = cr.tradeqty2;
        const Decimal price = number(c[3]), dis = number(c[4]);
        // Any price other than 0 is taken as it is; otherwise the percentage applies to the
        // companion's list price.
        cr.promprice = !price.isZero()
                           ? price
                           : (cr.saleprice * Decimal::fromString(u"0.01") * dis).rounded(m_host.cPridec);
        offer.rows.push_back(cr);
    }
    m_host.companionPicker(offer);
    for (const ComboRow& cr : offer.rows) {
        // Only ticked rows become lines. With none ticked nothing is marked as used, and the order
        // stays as it was.
        if (cr.chkmark != 1) continue;
        markUsed();
        const MenuGoods companion = menuGoods(cr.tsmno2, cr.gpkno2);
        OrderLine line;
        line.goodno = companion.goodno;
        line.goodname2 = cr.goodname2;
        line.tradeqty = cr.selqty;
        line.saleprice = cr.promprice;
        line.saleprice2 = cr.promprice;
        line.cost = goodsCost(companion.goodno);
        line.tsmno = cr.tsmno2;
        line.tskno = companion.kpkno;
        line.tsgno = cr.gpkno2;
        appendLine(line);
    }
}

}  // namespace

// The start date may be missing but the end date may not. Seconds are dropped, so an end of 21:30
// still passes at 21:30:59. Times left at 0 give "00:00" to "00:00", which passes only during the
// first minute of the day.
bool windowPasses(const PromoWindow& w, const QDateTime& now) {
    const QDate today = now.date();
    if (!w.begdate.isNull() && today < w.begdate) return false;
    if (w.enddate.isNull() || today > w.enddate) return false;
    const QString t = now.time().toString(QStringLiteral("HH:mm"));
    return t >= hhmm(w.beghour, w.begmin) && t <= hhmm(w.endhour, w.endmin);
}

bool noDayLimit(const DayFlags& f) {
    // Looks only at the flags the table has, so a count of 0 means no limit.
    for (int d = 1; d <= f.count; ++d)
        if (f[d] != 0) return false;
    return true;
}

bool dayValid(const DayFlags& f, const QDate& today, bool holiday, bool day9) {
    // Weekdays run from 1 for Monday to 7 for Sunday, matching day1 to day7. `today` must be a
    // valid date: an invalid one has weekday 0 and would index before the array. On a Wednesday
    // holiday, day3 = 1 passes unless day8 = 1, and day9 can't override day8.
    const bool flagged = f[today.dayOfWeek()] == 1 || (day9 && f.count >= 9 && f[9] == 1 && holiday);
    return flagged && !(f[8] == 1 && holiday);
}

bool priceRule(OrderLine& line, const Decimal& promprice, const Decimal& promdis, const Decimal& oaddprice,
               const Decimal& paddprice, int pridec) {
    if (promprice.isZero() && promdis.isZero()) return false;
    // saleprice2 is the price without extras, so extras are never discounted: 100 at 80 percent
    // with extras of 10 and 5 gives 80 and a saleprice of 95. The result replaces the base, so a
    // second percentage works on the reduced price: a further 90 percent gives 72.
    line.saleprice2 = !promprice.isZero() ? promprice
                                          : (line.saleprice2 * promdis * Decimal::fromString(u"0.01")).rounded(pridec);
    line.saleprice = line.saleprice2 + oaddprice + paddprice;
    line.okind = kPromoted;
    return true;
}

Decimal usedLineCount(const Order& order, const QString& tsmno, double tsgno, int qtydec) {
    static const QStringList skipped = {QStringLiteral("附"), QStringLiteral("刪"), QStringLiteral("折"), kPromoted};
    Decimal u;
    // The line must belong to the same menu and goods key, carry none of the skipped kinds and not
    // be marked "Y". Quantities are rounded one by one before they are added.
    for (const OrderLine& l : order.lines)
        if (l.tsmno.trimmed() == tsmno.trimmed() && l.tsgno == tsgno && !skipped.contains(l.okind.trimmed()) &&
            l.gnote15.trimmed() != QStringLiteral("Y"))
            u += l.tradeqty.rounded(qtydec);
    return u;
}

Decimal maxOffer(const Decimal& used, const Decimal& s1, const Decimal& s2) {
    if (used.isZero()) return {};
    return (s1 / used).truncated(0) * s2;
}

QString refusalMessage(Refusal r) {
    // Meant for an actual refusal; None would also give the promotion text.
    return r == Refusal::Sale ? QStringLiteral("S 此商品為限時銷售") : QStringLiteral("S 此商品為限時促銷");
}

// item.main must be a valid index into the host's order. On return item.lastLineNo includes the
// lines that were appended.
Refusal runPromotions(Host& host, const TouchSql& sql, TouchedItem& item) { return Phase(host, sql, item).run(); }

}  // namespace zq::touch
