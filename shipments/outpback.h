#pragma once
// The sales return window `outpback` "客戶銷貨退貨資料管理系統": a header
// over outpback_v and the lines of obitem_v. A new return is numbered by
// settings 5/130 (mode) and 5/131 (letter): previewed at New or on leaving
// the date, taken at save. Save and Delete put the returned goods back into
// stock (or take them out again) through the stock-document core in the
// tool bar's one transaction, with START and COMMIT, REVERT or ABORT in the
// change log; no customer figure moves. A return is usually begun by
// copying the lines of one of the customer's sales slips.
#include "documents/docwindow.h"

namespace zq::shipments {

class OutpbackWindow : public StockDocWindow {
    Q_OBJECT

public:
    explicit OutpbackWindow(const rt::WindowArgs& args);

    bool costsShown() const { return m_costs; }

    // The rules of the fields and cells, each on the current row.
    void dateLeft();
    void customerLeft();
    void taxKindLeft() override;
    // The lines' amount, then the tax kind's rule.
    void showTotals();
    // The goods code cell left (its code checked by the cell): the price and
    // the goods' units and cost.
    void goodsLeft();
    void priceEntered();

    // The header's buttons.
    void copySlip();        // lookoutp1, or the slip typed in 出貨單號
    void taxByRate();       // right-click on the tax: getobtax
    void returnTaxRate();   // getobtaxrate
    void taxIncludedPrices();

    // The dialogs of the line cells, each on the current line.
    void findGoods();     // right-click on the goods code: getgoods
    void editRemark();    // right-click on the name: outbrem
    void calculateQty();  // right-click on the quantity: getobqty
    void priceHistory();  // double-click on the price: lookprice

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    std::optional<DocumentSave> prepareSave() override;
    // Logged without a note.
    std::optional<QString> saveLogNote() override { return QString(); }

private:
    void newReturn();
    void deleteReturn();
    // The closing day of the account month: that of customer `ctm` (none: 0)
    // by setting 5/125.
    static int closingDay(const db::Cursor* ctm);
    // Paid, written off or named by a receipt.
    bool settled();
    // The lines of slip `tradeno` in place of the return's (asking first
    // with `question` when any line has goods), priced by the rule for
    // `ctmno` or, when blank, each line's own customer.
    void copyLines(const QString& tradeno, const QString& ctmno, const QString& question);

    bool m_costs = true;
};

}  // namespace zq::shipments
