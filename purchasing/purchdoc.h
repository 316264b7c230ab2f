#pragma once
// What the purchase receipt and the purchase return windows share: a record
// window over a header view with one line view, the supplier check and
// finder with the supplier's displays, the currency, the tax kind's
// recompute in whole units, the tax-rate button, the tax-included
// conversion, the number preview of the dated modes, the header defaults of
// a new document, the line grid's shared cells and dialogs, the default
// price, the paid-document checks of edit and delete, the save's steps, and
// the stock posting through the stock-document core inside the tool bar's
// save and delete transaction. Rules the sales slip has the same are the
// slip's (shipments/slipdoc.h).
#include <optional>

#include "platform/db/decimal.h"
#include "runtime/settingnames.h"
#include "documents/docwindow.h"
#include "documents/tax.h"

namespace zq::purchasing {

// A purchase document window's own names.
struct PurchaseKind {
    const shipments::StockKind* stock;
    QString header, lines;  // views
    QString taxDialog;      // getitax, getibtax
    QString qtyDialog;      // getiqty, getibqty
    QString remarkDialog;   // inprem, inpbrem
    QString name;           // 進貨單, 進貨退出單: in the messages of a paid document
    setting::Setting priceSetting;  // the default price rule
    bool quickAdd;          // a goods code not on file may be added on line
};

class PurchDocWindow : public shipments::StockDocWindow {
    Q_OBJECT

public:
    PurchDocWindow(fw::RecordDesc desc, PurchaseKind kind);

    const PurchaseKind& kind() const { return m_kind; }

    // Leaving the date of a new document in a dated numbering mode: the
    // preview, or "X進貨日期未輸入" (OK keeps the focus in the date).
    void dateLeft();
    // Leaving the supplier code: a blank or known code passes and a known
    // one fills what the window fills (supplierFilled) and a blank account
    // month; false when refused.
    bool supplierLeft();
    // The tax kind chosen: tax and total from the subtotal.
    void taxKindLeft() override;
    // The subtotal of the lines; tax and total stay.
    void showSubtotal();
    void taxRateButton();
    void taxIncludedPrices();
    void findSupplier();

    // Leaving the goods code of the current line (checked by its cell): a
    // line without a price gets its default, blank units come from the goods.
    void goodsLeft();

    // The dialogs of the line cells, each on the current line.
    void findGoods();      // right-click on the goods code
    void editRemark();     // right-click on the name, any mode
    void calculateQty();   // right-click on the quantity, any mode (read-only outside 1 and 3)
    void priceHistory();   // double-click on the price: the supplier's receipt prices


protected:
    // The line grid's columns (field, caption, width, picture); the goods
    // code, name, unit, quantity, price and line total get their texts,
    // tips, checks and dialogs here.
    void setLineColumns(QList<fw::GridColumn> columns);
    // The framework's New, then the number preview and the header's defaults.
    void newDocument();
    // A known supplier left in the supplier code: the window's own fills.
    virtual void supplierFilled(const db::Cursor& sup) { (void)sup; }
    // The default price of goods `goodno` by the kind's price rule: "0" the
    // goods' cost in the document's currency, "1" the supplier's latest
    // receipt price; none for any other rule.
    std::optional<Decimal> defaultPrice(const QString& goodno);
    // An edit of a stored document paid or written off: true when the user
    // lets its amounts change.
    bool amountsMayChange();
    // Delete: refused for a document paid or written off, else asked.
    void deleteDocument();
    // The save's step after dropEmptyLines(), before takeNumber(): the tax
    // (whole units) and the header's figures over the lines at `rows` in
    // their order, those lines stamped with the header's date, supplier,
    // currency and rate; their stock effect for the posting.
    shipments::StockSide taxAndStamp(const QVector<int>& rows);

private:
    PurchaseKind m_kind;
};

// The rules of the settings for the header tax of purchase documents.
shipments::TaxRules purchaseTaxRules();

// True when the stored document `tradeno` has been paid or written off
// (moneypay or discount not 0; for returns `paymark` 2).
bool paidOrWrittenOff(db::Database& db, const shipments::StockKind& kind, const QString& tradeno);

}  // namespace zq::purchasing
