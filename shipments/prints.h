#pragma once
// The prints of the four stock documents, on the document print frame:
// `poutput` "銷貨單列印選擇" (sales slip), `poutpback` "銷退單列印選擇"
// (sales return), `pinput` "進貨單列印" (purchase receipt) and `pinpback`
// "進退單列印" (purchase return). Each prints the document current in its
// document window: the header as named values, a copy of the lines filled up
// to whole pages, on the layout its setting chooses (5/119, 5/126, 5/107,
// 5/108). The two sales prints can leave the prices out.
#include "printing/docprint.h"

namespace zq::shipments {

class StockPrint : public printing::DocPrint {
    Q_OBJECT
    // The page length of the slip's filler rows in place of 10; 0 keeps 10.
    Q_PROPERTY(int xpage_line MEMBER xpage_line)

public:
    enum class Doc { SalesSlip, SalesReturn, PurchaseReceipt, PurchaseReturn };

    StockPrint(Doc doc, const rt::WindowArgs& args = {});
    // What the print of `doc` hands its layouts: every field of its line view.
    static printing::PrintInputs inputs(Doc doc);

    // The layout a setting value chooses, the page length of its filler rows
    // (0: none) and whether the slip's footer lines come from `sig`.
    struct Choice {
        QString layout;
        int pageLength = 0;
        bool footer = false;
    };
    static Choice choice(Doc doc, const QString& setting, int xpageLine = 0);
    // The filler rows that make `lines` rows a multiple of `pageLength`.
    static int fillerRows(int lines, int pageLength);

    fw::Getkey* number() const { return m_number; }
    // "不印單價"; null in the purchase prints.
    fw::Chkbox* noPrices() const { return m_noPrices; }

    int xpage_line = 0;

protected:
    QString standardLayout() const override;
    QVector<db::FieldDef> rowFields() const override { return m_fields; }
    QVector<printing::PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) override;

private:
    Choice current() const;
    void partyValues(const db::Cursor& header, QVariantMap& values);

    Doc m_doc;
    fw::Getkey* m_number;
    fw::Chkbox* m_noPrices = nullptr;
    QVector<db::FieldDef> m_fields;  // the line view's, taken by build
};

// Registers the four prints, modal.
void registerPrints();

}  // namespace zq::shipments
