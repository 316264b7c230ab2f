#pragma once
// The core of the four stock documents (sales slip, sales return, purchase
// receipt, purchase return), below their windows: the document's values as
// stored and as edited, its number (preview, take), and its posting to the
// stock of each goods item (`goods.quantity`) and warehouse (`dgoods`, rows
// appended on demand), to `lastout`/`lastin` and to the customer's used
// credit. The posting runs inside the document's save or delete transaction:
// it re-reads the stored document, locks the rows it posts to in key order
// (stored header, goods, customers), runs the stock check over the locked
// rows and moves every figure by the difference between the stored and the
// new document, as relative updates, so a figure another workstation moved
// meanwhile is kept.
#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/db/decimal.h"
#include "runtime/docno.h"

namespace zq::db {
class Database;
struct TableDef;
}  // namespace zq::db

namespace zq::shipments {

// A kind of stock document: its tables and how it moves stock.
struct StockKind {
    rt::DocKind doc;
    QString header, lines;  // ST tables, keyed by `tradeno`
    int direction;          // -1 goods leave the warehouse, +1 they come in
    QString lastDate;       // goods field of the latest date: "lastout", "lastin"
    QString party;          // "ctmno", "supno"
    bool credit;            // the customer's `usecredit` follows the total
    bool stockCheck;        // the lines may not take more than the warehouse holds
};
const StockKind& salesSlip();
const StockKind& salesReturn();
const StockKind& purchaseReceipt();
const StockKind& purchaseReturn();

// Values by column, each number rounded to its field's scale when assigned,
// kept as first given (original) and as now (current).
class Values {
public:
    explicit Values(const db::TableDef* table = nullptr) : m_table(table) {}
    // Both the original and the current value.
    void load(const QString& column, const QVariant& value);
    void set(const QString& column, const QVariant& value);
    QVariant value(const QString& column) const { return m_current.value(column); }
    QVariant original(const QString& column) const { return m_original.value(column); }
    Decimal number(const QString& column) const;
    QString text(const QString& column) const;
    bool changed(const QString& column) const { return m_current.value(column) != m_original.value(column); }

private:
    QVariant normalized(const QString& column, const QVariant& value) const;
    const db::TableDef* m_table;
    QMap<QString, QVariant> m_current, m_original;
};

// A document's stock effect: where from, for whom, its total and its lines
// (goods code, quantity in the base unit).
struct StockLine {
    QString goodno;
    Decimal qty;
};
struct StockSide {
    QString stno, party;
    QDate date;
    Decimal total;
    QVector<StockLine> lines;
    // Moneys other windows keep on the stored document (paid, discount).
    Decimal paid;
};

// The stored document `tradeno` as its stock effect (empty when none is stored).
StockSide storedSide(db::Database& db, const StockKind& kind, const QString& tradeno);

// The outcome of a posting: false with the messages of short goods (none
// for a failed write).
struct Posting {
    bool ok = true;
    QStringList shortages;
};
// Inside the open transaction: moves stock, dates and credit from the
// stored document `tradeno` to `now` (nullptr: the document is deleted).
// `check`: the stock check, the lines summed per warehouse and goods, one
// message per goods that is short; nothing is moved when one is.
Posting post(db::Database& db, const StockKind& kind, const QString& tradeno, const StockSide* now, bool check);
// The messages of `post`'s stock check, read without locks: a save that
// would be refused for short stock is refused before it draws a number.
QStringList stockShortages(db::Database& db, const StockKind& kind, const QString& tradeno, const StockSide& now);

// The number of a new document of the kind for `date`: type "0" previews,
// "1" takes; with the letter of the kind's setting forced on modes "0" and
// "3" where the kind asks for it (the sales slip, the purchase receipt).
// None (with its warning) when none is drawn.
rt::Answer<QString> documentNumber(db::Database& db, rt::DocKind kind, const QString& type, const QDate& date);

}  // namespace zq::shipments
