#pragma once
// The sales slip window `output` "客戶銷貨資料管理系統": a header over
// outp_v and the lines of opitem_v. A new slip is numbered by settings
// 5/128 (mode) and 5/129 (letter): previewed at New or on leaving the date,
// taken at save. Save and Delete post stock, the last shipping date and the
// customer's used credit through the stock-document core in the tool bar's
// one transaction, with START and COMMIT, REVERT or ABORT in the change log.
#include "platform/db/decimal.h"
#include "documents/docwindow.h"

namespace zq::shipments {

class OutputWindow : public StockDocWindow {
    Q_OBJECT
    Q_PROPERTY(QString xlocalmark241 MEMBER xlocalmark241)
    Q_PROPERTY(QString xlocalmark284 MEMBER xlocalmark284)
    Q_PROPERTY(bool pshowunpay MEMBER pshowunpay)

public:
    explicit OutputWindow(const rt::WindowArgs& args);

    // The numbering mode (5/128) and start letter (5/129) as the window
    // loaded them; the save's change-log note reads them.
    QString xlocalmark241, xlocalmark284;
    // Set by the screen script: the customer's unpaid amount in place of the mobile telephone.
    bool pshowunpay = false;

    // Costs are shown (setting 5/118, rights flag 7).
    bool costsShown() const { return m_costs; }

    // The rules of the fields and cells, each on the current row.
    void dateLeft();
    void customerLeft();
    void addressLeft();
    void discountLeft();
    void invoiceLeft();
    void goodsLeft();
    void quantityLeft();
    void priceLeft();
    // The tax kind validated: the header's tax and total again.
    void taxKindLeft() override;
    // The lines' amount and cost total, then the tax.
    void showTotals();
    // The customer's three addresses in the delivery address's tooltip; a
    // blank delivery address takes the first.
    void customerAddress(const db::Cursor& ctm);
    // A blank billing month from the customer's closing day (0 without a
    // customer) and the slip date, or the program date when it has none.
    void fillMonth(const db::Cursor* ctm);

    // The dialogs of the line cells, each on the current line.
    void findGoods();        // right-click on the goods code: getgoods
    void editRemark();       // right-click on the name: outrem
    void calculateQty();     // right-click on the quantity: getoqty
    void priceHistory();     // double-click on the price: lookprice
    void markupPrice();      // right-click on the price: getprice
    void costByDiscount();   // right-click on the unit cost: getcost

    // The line tools over all lines.
    void batchFill();        // opgoodadd
    void batchDiscount();    // getdiscrate
    void taxIncludedPrices();
    void slipTaxRate();      // getotax1
    void openBarcode();
    // One entry of the bar-code field: a scan, or a blank that ends the mode.
    void barcodeEntered();
    bool barcodeMode() const { return m_barcode; }

protected:
    std::optional<DocumentSave> prepareSave() override;
    // The slip's start character and numbering mode, "<start>#<mode>".
    std::optional<QString> saveLogNote() override;
    // Setting 5/127 "1": the stock check on a save.
    bool stockChecked() override;

private:
    void newSlip();
    void deleteSlip();
    void showUnpaid();

    // The tax kind's rule after a batch change: tax and total from the amount.
    void retax();

    bool m_costs = true;
    bool m_barcode = false;
};

}  // namespace zq::shipments
