#pragma once
// The customer order window `salc` "訂單資料管理系統": a header over salc_v
// with the pages TERM, ITEM, DESCRIPTION, PACKING, BALANCE, REMARK and
// SHIPMARK, and the lines of sitem_v in four grids. A new order is numbered
// by settings 1/309 (mode) and 1/310 (prefix): previewed on New and on
// leaving the date, taken in the save prelude. An order is typed, copied
// from a quotation or from an earlier order. Lines keep their stored rows
// through re-sorts and copies, and the save writes each line over its own
// row, so a shipped quantity that invoices keep is written only when it was
// edited on the BALANCE page.
#include "platform/db/decimal.h"
#include "documents/document.h"

namespace zq::sales {

class SalcWindow : public DocumentWindow {
    Q_OBJECT

public:
    explicit SalcWindow(const rt::WindowArgs& args);

    fw::Xbrowse* balanceGrid() const { return lineGrid(3); }

    // The cell rules, each on the line the cursor stands on.
    void goodsEntered();
    void goodsLeft();
    void descriptionLeft();
    void cartonLeft();
    // The header's fields left.
    void dateLeft();
    void customerLeft();
    void quotationLeft();
    void currencyLeft();

protected:
    bool saving() override;

private:
    void newOrder();
    void showTotal();
    void copyQuotation();
    void copyOrder();
    void resort();
    void quotationLines();
    void recentPrices();
    void lineDetails();
};

}  // namespace zq::sales
