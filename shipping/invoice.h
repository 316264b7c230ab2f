#pragma once
// The shipping invoice window `invoice` "裝船發票系統(INVOICE)": a header over
// invoice_v with the pages TERM, ITEM, DESCRIPTION, PACKING, SHIP MARK and
// REMARK, and the lines of iitem_v in three grids. Each line names the order
// line it ships (order number, goods, ship date); its lines come from the
// order-line pick, a whole order or the batch pick of open order lines.
// A new invoice is numbered by settings 1/305 (mode) and 1/306 (start
// character); in mode "2" and above by the customer: "I-", the customer code
// and the customer's next serial `ctm.seqno`. The save and the delete move
// the order lines' shipped quantities in their own transaction.
#include <QDate>
#include <QMap>

#include <optional>

#include "platform/db/decimal.h"
#include "documents/document.h"

namespace zq::shipping {

// The invoice numbering of setting 1/305: "0" continuous, "1" typed, "2"
// (for every mode from "2" on) by the customer.
QString invoiceMode();
// The next invoice serial of customer `ctmno` as stored now: "0000" for a
// blank serial, else the serial plus one; empty when the customer is not on
// file or the serial is used up ("9999").
QString nextSerial(db::Database& db, const QString& ctmno);
// The serial that follows a stored one, by the same rule.
QString serialAfter(const QString& stored);

// The failure message of the invoice's and the packing list's save from the
// tool bar's flags and those of the save's own writes: one "0"/"1" flag per
// write in the order of writing (the header, the lines, then its own).
QString failedWrites(const QString& flags, const QString& own);

// The order line an invoice line ships.
struct OrderLine {
    QString salcno, goodno;
    QDate shipdate;
    bool operator<(const OrderLine& o) const;
};
// The quantity an invoice's lines ship per order line.
using Shipped = QMap<OrderLine, Decimal>;
// The lines of invoice `invono` as stored, per order line.
Shipped storedShipped(db::Database& db, const QString& invono);
// Moves each order line's shipped quantity by `after` − `before` (one
// relative update per order line that changes); inside the caller's
// transaction. False when the database refused.
bool moveShipped(db::Database& db, const Shipped& before, const Shipped& after);

// The fields of the batch pick's work table: the tick `chktype`, every field
// of the order lines, the goods' `goodname` and `supno`.
QStringList workFields(db::Database& db);

class InvoiceWindow : public sales::DocumentWindow {
    Q_OBJECT

public:
    explicit InvoiceWindow(const rt::WindowArgs& args);

    // The cell rules, each on the line the cursor stands on.
    // The order line's balance, price and packing fill what the line lacks;
    // `warn`: "W無此訂單資料" when there is no such order line.
    void fillFromOrder(bool warn);
    void packingEntered();
    // The order-line pick `scchoose` from the line's order number.
    void pickOrderLine();
    // The header's fields left.
    void customerLeft();
    void currencyLeft();

    // Save: the key checked, prepareSave(), then the tool bar's save with
    // the invoice's own writes first in its transaction.
    std::optional<fw::SaveOutcome> save() override;

protected:
    void saved(bool ok) override;

private:
    void newInvoice();
    void previewSerial();
    void showTotal();
    void copyOrder();
    void batchFill();
    void resort();
    void recentPrices();

    // What a save's prelude hands on to its writes.
    struct InvoiceSave {
        bool byCustomer = false;  // the number formed from the customer's serial
    };
    // The invoice made ready to be written (its number formed or taken, lines
    // dropped, rounded, stamped and totalled); nothing stops the save.
    std::optional<InvoiceSave> prepareSave();
    // The save's and the delete's writes beside the header and lines: the
    // order lines' shipped quantities moved, and with `byCustomer` the number
    // formed again from the customer's serial, which advances. Their flags:
    // the order lines, the customer's serial.
    QString ownWrites(bool byCustomer, bool deleting);
    // The lines the save writes, per order line.
    Shipped bufferedShipped();

    // A customer's serial: the next one, and the stored one it follows.
    struct Serial {
        QString next, was;
    };
    // Mode "2": the number "I-" + customer + the customer's next serial, put
    // into the key; nothing (after its message when `tell`) when the customer
    // is not on file, the serial is used up or the number too long.
    std::optional<Serial> customerNumber(bool tell);
};

}  // namespace zq::shipping
