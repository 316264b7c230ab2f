#pragma once
// The quotation window `quot` "報價資料管理系統": a header over quot_v with
// the pages TERM, ITEM, DESCRIPTION, PACKING and REMARK, and the lines of
// qitem_v in three grids. A new quotation is numbered by settings 1/321
// (mode) and 1/320 (prefix): previewed on New and on leaving the date, taken
// in the save prelude. Leaving a line's goods, cost and price cells fills
// its defaults, applies the price rule of 1/265 and computes its profit.
#include "platform/db/decimal.h"
#include "documents/document.h"

namespace zq::fw {
class Textget;
}

namespace zq::sales {

class QuotWindow : public DocumentWindow {
    Q_OBJECT

public:
    explicit QuotWindow(const rt::WindowArgs& args);

    fw::Textget* remarks() const;

    // The cell rules of a line of the ITEM grid, each on the line the cursor stands on.
    void goodsLeft();
    void costLeft();
    void priceLeft();
    // The date field left: the preview of a new quotation's number.
    void dateLeft();
    void currencyLeft();
    void customerLeft();

protected:
    bool saving() override;

private:
    // The numbering mode reads a drawn number ("0", "2", "3").
    static bool drawnNumber();
    void newQuotation();
    Decimal rate();
    Decimal quotationCost();  // the line's cost in the quotation currency
    void showTotal();
    void showNames();
    void cellEntered();
    // A line numbered 0 takes the number of its row (shown again in `grid`).
    void numberLine(fw::Xbrowse* grid);
    void markup();
    void recentPrices();
    void lineDetails();
    void editSpec();
    void sortLines();
    void copyQuotation();
    void copyRemark();
    void calendar();
};

}  // namespace zq::sales
