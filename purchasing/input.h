#pragma once
// The purchase receipt window `input` "廠商進貨資料管理系統": a header over
// inp_v and the lines of ipitem_v. A new receipt is numbered by settings
// 5/110 (mode) and 5/111 (letter of the continuous mode; mode "3" always
// starts with "B"): previewed at New or on leaving the date, taken at save.
// Save and Delete move the moving-average cost and post the stock and the
// last receipt date through the stock-document core in the tool bar's one
// transaction.
#include <optional>

#include "framework/recordwindow.h"
#include "platform/db/decimal.h"
#include "purchasing/cost.h"
#include "shipments/stockdoc.h"

namespace zq::purchasing {

class InputWindow : public fw::RecordWindow {
    Q_OBJECT

public:
    explicit InputWindow(const rt::WindowArgs& args);

    db::Cursor& header() { return table(); }
    db::Cursor& lines();
    fw::Xbrowse* itemGrid() const { return lineGrid(0); }
    // In mode 1 or 3 on a receipt whose data is open.
    bool editing();

    // The rules of the fields and cells, each on the current row.
    void dateLeft();
    void supplierLeft();
    void currencyLeft();
    void goodsLeft();
    // The number cell numbers a line numbered 0 by its row; the code cell
    // gives a line without a price its default.
    void cellEntered();
    // The tax kind chosen: the header's tax and total again.
    void taxKindLeft();
    // The lines' subtotal (tax and total stay).
    void showSubtotal();

    // The dialogs of the line cells, each on the current line.
    void findGoods();      // right-click on the goods code
    void editRemark();     // right-click on the name: inprem
    void calculateQty();   // right-click on the quantity: getiqty
    void priceHistory();   // double-click on the price: lookiprice

    // The tools over the whole receipt.
    void batchFill();         // ipgoodadd
    void taxIncludedPrices();
    void receiptTaxRate();    // getitax

protected:
    bool saving() override;
    void saved(bool ok) override;

private:
    void newReceipt();
    void deleteReceipt();
    QString number() const;
    // The stored receipt has payments or write-offs on it.
    bool paid();
    // The supplier's data shown beside the code.
    void showSupplier();
    void lineDialogsDone(int at);
    // The default price of the current line by setting 5/103 (none: invalid).
    std::optional<Decimal> defaultPrice(const QString& goodno);

    shipments::StockSide m_now;
    CostReceipt m_cost;
    bool m_new = false;
};

}  // namespace zq::purchasing
