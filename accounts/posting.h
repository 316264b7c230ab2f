#pragma once
// Posting of receipt and payment write-offs onto the documents they settle.
// A write-off's slip rows (receipt rows) pay slips (purchase receipts), its
// ticked return rows use up returns, a receipt write-off lowers its
// customer's used credit, and its cheque is filed in the cheque register.
// post() takes a stored write-off back and applies the new one as relative
// updates inside the caller's open transaction, so a posting made meanwhile
// by another workstation on the same document is never lost.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

#include "platform/db/database.h"
#include "platform/db/decimal.h"

namespace zq::accounts {

// The tables of one side: receipts against slips and sales returns, or
// payments against purchase receipts and purchase returns.
struct Side {
    QString header;      // st.stcashin / st.cashout
    QString slipRows;    // st.stcashtra / st.cashotra
    QString returnRows;  // st.stcashtrb / st.cashotrb
    QString slips;       // st.outp / st.inp
    QString returns;     // st.outback / st.inpback
    QString party;       // ctmno / supno
    QString chequeBook;  // ck.checkin / ck.checkout
    bool credit;         // the customer's usecredit moves with the total
};
const Side& receiptSide();
const Side& paymentSide();

struct SlipRow {
    QString tradeno = QString();
    Decimal tpay = Decimal(), tdis = Decimal();  // written off (discount included), and the discount
};

// A write-off as posted: its header fields that posting reads and its rows.
struct WriteOff {
    QString cashino = QString(), party = QString();
    QDate datadate = QDate();
    Decimal totpay = Decimal(), checkpay = Decimal();
    QString checkno = QString(), paybank = QString();
    QDate cashdate = QDate();
    bool outplace = false;
    QVector<SlipRow> slips = {};  // rows with a number and an amount
    QStringList returns = {};     // ticked return rows
};

// The write-off stored under `cashino`, none when there is none. Read in the
// caller's transaction, it is the state that post() takes back.
std::optional<WriteOff> storedWriteOff(db::Database& db, const Side& side, const QString& cashino);

// Takes `before` back and applies `after` (either may be none: a new
// write-off, a delete). A row whose document is not on file is skipped. A
// document closes ("Y") exactly when tamount - moneypay - discount is 0 at
// `amountDecimals`. Inside the caller's transaction; throws DbError.
void post(db::Database& db, const Side& side, const std::optional<WriteOff>& before,
          const std::optional<WriteOff>& after, int amountDecimals);

// Half a unit of the last of `decimals` places: a balance below it in size
// is 0 at those decimals (the document is settled).
Decimal halfUnit(int decimals);

// Automatic allocation: the discount `dispay` and the total `totpay` spread
// over rows whose documents have the balances given, in order: the tpay and
// tdis of the first rows, up to the one that exhausts the total (the rows
// after it keep theirs).
QVector<SlipRow> allocate(Decimal dispay, Decimal totpay, const QVector<Decimal>& balances);

}  // namespace zq::accounts
