#pragma once
// The purchase receipt window `input` "廠商進貨資料管理系統": a header over
// inp_v and the lines of ipitem_v. A new receipt is numbered by settings
// 5/110 (mode) and 5/111 (letter of the continuous mode; mode "3" always
// starts with "B"): previewed at New or on leaving the date, taken at save.
// Save and Delete move the moving-average cost and post the stock and the
// last receipt date through the stock-document core in the tool bar's one
// transaction.
#include "purchasing/cost.h"
#include "purchasing/purchdoc.h"

namespace zq::purchasing {

class InputWindow : public PurchDocWindow {
    Q_OBJECT

public:
    explicit InputWindow(const rt::WindowArgs& args);

    // The number cell numbers a line numbered 0 by its row; the code cell
    // gives a line without a price its default.
    void cellEntered();
    void batchFill();  // ipgoodadd

protected:
    // The receipt's costs go first in the transaction, over the quantities as they stand.
    std::optional<DocumentSave> prepareSave() override;
    void supplierFilled(const db::Cursor& sup) override;
    void deleteFirst() override;
};

}  // namespace zq::purchasing
