/*
 * Moves the figures of slips, returns, customer credit and the cheque register when a write-off is
 * stored, changed or deleted. storedWriteOff() reads the state on file, and post() first reverses
 * that state and then applies the new one. Both sides run the same statements: Side supplies the
 * table and column names, and its credit flag separates what only receipts or only payments do.
 * Slips and credit move by relative amounts, while returns are set outright to open or used up.
 * Nothing here begins or commits a transaction. allocate() only calculates and does not touch the
 * database.
 */
#include "accounts/posting.h"

#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"

namespace zq::accounts {

namespace {

// A valid date is bound as ISO text, an invalid one as an empty QString.
QVariant dateValue(const QDate& d) { return d.isValid() ? d.toString(Qt::ISODate) : QString(); }
QVariant num(const Decimal& d) { return QVariant::fromValue(d); }

// A stored number as the engine hands it back.
Decimal decimalOf(const QVariant& v) {
    // A double is taken at 4 decimals, so that binary noise such as 0.30000000000000004 becomes
    // 0.3 and does not upset the balance comparisons.
    if (v.typeId() == QMetaType::Double) return Decimal::fromDouble(v.toDouble(), 4);
    return Decimal::fromString(v.toString().trimmed());
}
// The first ten characters are the date part, so a value that carries a time is read as well. Text
// that is no ISO date gives an invalid date.
QDate dateOf(const QVariant& v) { return QDate::fromString(v.toString().left(10), Qt::ISODate); }
// Trailing blanks go, so that a padded column compares equal to plain text, as in the checkno
// comparison of post().
QString textOf(const QVariant& v) { return codepage::rtrim(v.toString()); }

// Moves a slip's paid and discount figures by (cash, discount) and sets its
// balance and closing mark from the moved figures.
// The condition that finds a row by the text `column` through its index; bound twice.
QString byText(db::Database& db, const char* column) { return db.dialect().textEquals(QLatin1String(column)); }

// The right-hand sides see the columns as they were before the update, so unpay and clsmark add
// cash and dis again. With tamount 1000, moneypay 300 and discount 0, a move of 650 cash and 50
// discount gives unpay 0 and "Y"; the same move negated gives back 700 and "N".
void moveSlip(db::Database& db, const Side& side, const QString& tradeno, const Decimal& cash, const Decimal& dis,
              const Decimal& half) {
    // The parameters go in order: three pairs of cash and discount, the half unit, then the number
    // twice for byText().
    db.exec(QStringLiteral("UPDATE %1 SET moneypay = moneypay + ?, discount = discount + ?, "
                           "unpay = tamount - (moneypay + ?) - (discount + ?), "
                           "clsmark = CASE WHEN ABS(tamount - (moneypay + ?) - (discount + ?)) < ? "
                           "THEN 'Y' ELSE 'N' END WHERE %2")
                .arg(side.slips, byText(db, "tradeno")),
            {num(cash), num(dis), num(cash), num(dis), num(cash), num(dis), num(half), tradeno, tradeno});
}

// Sets fixed values, not differences: a return is either wholly open or wholly used up, so there
// is no partial amount to take back.
void openReturn(db::Database& db, const Side& side, const QString& tradeno) {
    db.exec(QStringLiteral("UPDATE %1 SET paymark = 1, tpay = 0, tdis = 0, moneypay = 0, discount = 0, "
                           "unpay = tamount, clsmark = 'N' WHERE %2")
                .arg(side.returns, byText(db, "tradeno")),
            {tradeno, tradeno});
}

// The counterpart of openReturn(): the full tamount counts as paid and nothing stays open.
void closeReturn(db::Database& db, const Side& side, const QString& tradeno) {
    db.exec(QStringLiteral("UPDATE %1 SET paymark = 2, tpay = tamount, tdis = 0, moneypay = tamount, discount = 0, "
                           "unpay = 0, clsmark = 'Y' WHERE %2")
                .arg(side.returns, byText(db, "tradeno")),
            {tradeno, tradeno});
}

// Credit moves in whole units, so 1234.4 moves it by 1234. Without a customer or an amount no
// statement is run.
void moveCredit(db::Database& db, const QString& ctmno, const Decimal& amount) {
    if (ctmno.isEmpty() || amount.isZero()) return;
    db.exec(QStringLiteral("UPDATE st.ctm SET usecredit = usecredit + ? WHERE %1").arg(byText(db, "ctmno")),
            {num(amount.rounded(0)), ctmno, ctmno});
}

// Both the write-off number and the cheque number must match, so the same cheque number under
// another write-off is left alone.
void removeCheque(db::Database& db, const Side& side, const WriteOff& w) {
    db.exec(QStringLiteral("DELETE FROM %1 WHERE %2 AND checkno = ?").arg(side.chequeBook, byText(db, "cashino")),
            {w.cashino, w.cashino, w.checkno});
}

// The register row of this cheque and this write-off brought up to date, or filed.
void fileCheque(db::Database& db, const Side& side, const WriteOff& w) {
    const QString bank = codepage::big5Left(w.paybank, 20);
    // Tries the update first; the count of rows changed decides whether an insert follows. An
    // existing row keeps its outchk and datadate, which only the insert sets.
    const qint64 updated = db.exec(
        QStringLiteral("UPDATE %1 SET amount = ?, cashdate = ?, %2 = ?, paybank = ?, outplace = ? "
                       "WHERE %3 AND checkno = ?")
            .arg(side.chequeBook, side.party, byText(db, "cashino")),
        {num(w.checkpay), dateValue(w.cashdate), w.party, bank, int(w.outplace), w.cashino, w.cashino, w.checkno});
    if (updated > 0) return;
    // Columns and values run in parallel and must be extended together. The party column comes
    // last because its name depends on the side.
    QString columns = s("amount, cashdate, checkno, cashino, paybank, outplace, outchk, datadate, ") + side.party;
    QVariantList values{num(w.checkpay), dateValue(w.cashdate), w.checkno, w.cashino, bank, int(w.outplace), 1,
                        dateValue(w.datadate), w.party};
    if (!side.credit) {  // the payee's name as the supplier is on file
        columns += s(", chksname");
        values << textOf(db.scalar(QStringLiteral("SELECT supname FROM st.sup WHERE %1").arg(byText(db, "supno")),
                                          {w.party, w.party}));
    }
    // One placeholder per value: nine for a receipt, ten for a payment with its chksname.
    db.exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(side.chequeBook, columns, QStringList(values.size(), s("?")).join(u", ")),
            values);
}

}  // namespace

// Gives 0.5 for 0 decimals and 0.005 for 2. moveSlip() compares strictly below it, so at 0
// decimals a rest of 0.49 closes a slip and one of 0.5 does not.
Decimal halfUnit(int decimals) {
    Decimal d = Decimal::fromString(u"0.5");
    for (int i = 0; i < decimals; ++i) d = d / Decimal(10);
    return d;
}

// Filled by position in the order of the members of Side, built at the first call and shared
// afterwards.
const Side& receiptSide() {
    static const Side side{s("st.stcashin"), s("st.stcashtra"), s("st.stcashtrb"), s("st.outp"),
                           s("st.outback"),  s("ctmno"),        s("ck.checkin"),   true};
    return side;
}

// With credit false, post() leaves usecredit alone and fileCheque() adds the supplier's name.
const Side& paymentSide() {
    static const Side side{s("st.cashout"), s("st.cashotra"), s("st.cashotrb"), s("st.inp"),
                           s("st.inpback"), s("supno"),       s("ck.checkout"), false};
    return side;
}

std::optional<WriteOff> storedWriteOff(db::Database& db, const Side& side, const QString& cashino) {
    const auto head = db.rows(QStringLiteral("SELECT %1, datadate, totpay, checkpay, checkno, paybank, cashdate, "
                                             "outplace FROM %2 WHERE %3")
                                  .arg(side.party, side.header, byText(db, "cashino")),
                              {cashino, cashino});
    // Without a header the rows are not looked at, and post() then has nothing to take back.
    if (head.isEmpty()) return std::nullopt;
    const QVariantList& h = head.first();
    WriteOff w{.cashino = cashino,
               .party = textOf(h.value(0)),
               .datadate = dateOf(h.value(1)),
               .totpay = decimalOf(h.value(2)),
               .checkpay = decimalOf(h.value(3)),
               .checkno = textOf(h.value(4)),
               .paybank = textOf(h.value(5)),
               .cashdate = dateOf(h.value(6)),
               .outplace = h.value(7).toInt() != 0,
               .slips = {},
               .returns = {}};
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT tradeno, tpay, tdis FROM %1 WHERE %2 ORDER BY tradeno")
                     .arg(side.slipRows, byText(db, "cashino")),
                 {cashino, cashino}))
        w.slips.push_back({textOf(r.value(0)), decimalOf(r.value(1)), decimalOf(r.value(2))});
    // Only ticked rows count. An unticked return was not closed by this write-off, so reversing it
    // must not open that return.
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT tradeno FROM %1 WHERE %2 AND cashmark <> 0 ORDER BY tradeno")
                     .arg(side.returnRows, byText(db, "cashino")),
                 {cashino, cashino}))
        w.returns << textOf(r.value(0));
    return w;
}

// Takes back before it applies, so a document in both states ends up with the difference: a
// receipt changed from 500 to 800 moves the credit by +500 and then -800, which is -300. With
// neither state given, nothing is written.
void post(db::Database& db, const Side& side, const std::optional<WriteOff>& before,
          const std::optional<WriteOff>& after, int amountDecimals) {
    const Decimal half = halfUnit(amountDecimals);
    // A customer's used credit is its open slips less their payments: a
    // receipt (cash at sale included) lowers it by its total, and gives that
    // back when it is edited or deleted.
    if (before) {
        if (side.credit) moveCredit(db, before->party, before->totpay);
        // The register row goes only when the cheque is dropped or renumbered. Under an unchanged
        // number it stays, and fileCheque() updates it in place.
        if (!before->checkno.isEmpty() && (!after || after->checkno != before->checkno)) removeCheque(db, side, *before);
        // tpay includes the discount, so the cash part is the difference: tpay 500 with tdis 20
        // takes 480 off moneypay and 20 off discount.
        for (const SlipRow& r : before->slips) moveSlip(db, side, r.tradeno, -(r.tpay - r.tdis), -r.tdis, half);
        for (const QString& r : before->returns) openReturn(db, side, r);
    }
    if (after) {
        if (side.credit) moveCredit(db, after->party, -after->totpay);
        if (!after->checkno.isEmpty()) fileCheque(db, side, *after);
        for (const SlipRow& r : after->slips) moveSlip(db, side, r.tradeno, r.tpay - r.tdis, r.tdis, half);
        // Has to follow the reopening above: a return ticked before and after is first opened and
        // then closed again, where the reverse order would leave it open.
        for (const QString& r : after->returns) closeReturn(db, side, r);
    }
}

// totpay includes the discount. With dispay 50, totpay 1000 and balances 300 and 800, the first
// row gets tpay 300 with tdis 50, which leaves 700. The second gets tpay 700 with tdis 0, and the
// total is used up.
QVector<SlipRow> allocate(Decimal dispay, Decimal totpay, const QVector<Decimal>& balances) {
    QVector<SlipRow> rows;
    for (const Decimal& b : balances) {
        Decimal dis, cash;
        // The discount alone covers this balance: no cash is used, tpay equals tdis, and the
        // discount left over goes on to the next row.
        if (dispay >= b) {
            dis = b;
            dispay -= b;
            totpay -= b;
        } else {
            // The rest of the discount goes into this row, and cash fills up the balance as far as
            // the total reaches.
            dis = dispay;
            dispay = Decimal();
            if (totpay >= b) {
                cash = b - dis;
                totpay -= b;
            } else {
                cash = totpay - dis;
                totpay = Decimal();
            }
        }
        // The number stays empty: a row belongs to the balance at the same position, and the
        // caller has to match them up.
        rows.push_back({QString(), dis + cash, dis});
        // Tested after the row is added, so a total of 0 still yields one row when there is a
        // balance. The result can be shorter than the balances.
        if (totpay <= Decimal()) break;
    }
    return rows;
}

}  // namespace zq::accounts
