#pragma once
// The purchase return window `inpback` "廠商進貨退出資料管理系統": a header
// over inpback_v naming the receipt returned against, and the lines of
// ibitem_v. A new return is numbered by settings 5/112 (mode) and 5/113
// (letter): previewed at New or on leaving the date, taken at save. Save and
// Delete take the goods out of stock and give them back through the
// stock-document core in the tool bar's one transaction; a return never
// changes a cost or a date of its goods.
#include <QVector>

#include <optional>

#include "platform/db/decimal.h"
#include "purchasing/purchdoc.h"

namespace zq::purchasing {

// The numbers the lines of a return are stored with, from the numbers they
// hold in view order: a number is kept unless it is 0 or a line before holds
// it; those lines get the next free numbers after the highest.
QVector<Decimal> returnLineNumbers(const QVector<Decimal>& numbers);

class InpbackWindow : public PurchDocWindow {
    Q_OBJECT

public:
    explicit InpbackWindow(const rt::WindowArgs& args);

    // The rules of the fields and cells, each on the current row.
    bool receiptLeft();
    void priceEntered();
    // The copy button: the lines of the receipt named, or picked from the supplier's.
    void copyReceipt();

protected:
    // F5 in the line-number cell: to the account month.
    bool eventFilter(QObject* watched, QEvent* event) override;
    std::optional<DocumentSave> prepareSave() override;
    void supplierFilled(const db::Cursor& sup) override;

private:
    // The tax rate a copy takes from receipt `receipt` by setting 5/140.
    Decimal receiptRate(const QString& receipt);
    // While a copy shows its lines, the grid's moves enter no cell.
    bool m_copying = false;
};

}  // namespace zq::purchasing
