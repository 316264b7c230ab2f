/*
 * Prints the four stock documents, sales slip, sales return, purchase receipt and purchase return,
 * with one dialog class whose differences sit in a table of members. The setting of a document
 * leads through choice() to a layout, a page length and whether footer lines are wanted. build()
 * then turns the header into named values and the lines into rows, padded to a full page. inputs()
 * declares the same names in advance, so a value added to build() or partyValues() must be added
 * there as well.
 */
#include "shipments/prints.h"

#include <QHBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "platform/text/literal.h"
#include "printing/adjust.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/windows.h"
#include "runtime/words.h"

namespace zq::shipments {

using printing::PrintRow;

namespace {

// One member of the family.
struct Member {
    // The strings are UTF-8 bytes, which is why captions and labels go through QString::fromUtf8.
    // `document` also forms the key of the layout adjustment, "scr_" plus its text, as in
    // "scr_output".
    const char* name;
    const char* caption;
    const char* numberLabel;
    const char* document;
    const char* header;
    const char* lines;
    setting::Setting setting;  // chooses the layout
    const char* priceNote;  // beside the price box; null: no box
};

const Member& member(StockPrint::Doc doc) {
    // Indexed by the value of StockPrint::Doc, so the rows must stand in the order of that enum.
    static const Member members[] = {
        {"poutput", "銷貨單列印選擇", "銷貨單號", "output", "outp_v", "opitem_v", setting::sales::slipFormat, "(金額欄印0元)"},
        {"poutpback", "銷退單列印選擇", "退貨單號", "outpback", "outpback_v", "obitem_v", setting::sales::returnFormat,
         "單價及總價皆印0,標準報表格式可自行調整"},
        {"pinput", "進貨單列印", "進貨單號", "input", "inp_v", "ipitem_v", setting::purchase::receiptFormat, nullptr},
        {"pinpback", "進退單列印", "進退單號", "inpback", "inpback_v", "ibitem_v", setting::purchase::returnFormat, nullptr},
    };
    return members[int(doc)];
}

bool sales(StockPrint::Doc doc) { return doc == StockPrint::Doc::SalesSlip || doc == StockPrint::Doc::SalesReturn; }

printing::DocPrintDesc descOf(StockPrint::Doc doc) {
    const Member& m = member(doc);
    printing::DocPrintDesc d{.name = s(m.name),
                             .caption = QString::fromUtf8(m.caption),
                             .document = s(m.document),
                             .header = s(m.header),
                             .lines = s(m.lines),
                             .udf = {},
                             .udfCaption = {}};
    // Names the tables in which partyValues() and build() look up records: customer, salesman and
    // signature for sales documents, the supplier for purchases.
    d.tables = sales(doc) ? QStringList{s("ctm"), s("sales"), s("sig"), s("goods")} : QStringList{s("sup"), s("goods")};
    return d;
}

QString blanks(int n) { return QString(n, u' '); }

// Each pair is the name a layout uses and the header field it comes from. This list holds for all
// four documents; the ones below add to it for a single document.
const printing::DocPrint::HeaderValues kHeader = {
    {"cTradeno", "tradeno"}, {"dTradedate", "tradedate"}, {"cCurtype", "curtype"},   {"cRecpno", "recpno"},
    {"cAddresss", "addresss"}, {"cStno", "stno"},         {"nAmount", "amount"},     {"nTax", "tax"},
    {"cMonthsec", "monthsec"}, {"cSendtype", "sendtype"}, {"cRemark", "remark"}};
const printing::DocPrint::HeaderValues kSlipHeader = {
    {"nTaxmark", "taxmark"}, {"nTcostamt", "costamt"}, {"cPayment", "payment"}, {"cSender", "sender"},
    {"cSigno", "signo"},     {"cUdfkey1", "udfkey1"},  {"cUdfkey2", "udfkey2"}, {"cUdfkey3", "udfkey3"},
    {"cUdfkey4", "udfkey4"}, {"cUdfkey5", "udfkey5"}};
const printing::DocPrint::HeaderValues kReceiptHeader = {{"cPayment", "payment"}};
const printing::DocPrint::HeaderValues kPurchaseReturnHeader = {{"cOtradeno", "otradeno"}, {"cPono", "pono"}};

// The customer's fields of the sales documents and their blanks when the
// customer is not on file.
struct CustomerField {
    const char* name;
    const char* field;
    // The number of spaces printed in place of a missing value; 0 gives an empty string.
    int blank;
    // Such a field is left out of the sales return, both here in the values and in the names
    // inputs() declares.
    bool slipOnly;
};
const CustomerField kCustomerFields[] = {{"cIdno", "idno", 8, false},       {"cCtmname", "ctmname", 0, false},
                                         {"cTel", "tel1", 20, false},       {"cFax", "fax1", 20, false},
                                         {"cPlaceno", "placeno", 10, true}, {"cAddressr", "addressr", 0, true},
                                         {"cAttention", "attention", 0, true}};

}  // namespace

StockPrint::StockPrint(Doc doc, const rt::WindowArgs& args) : DocPrint(descOf(doc)), m_doc(doc) {
    const Member& m = member(doc);
    setMinMaxButtons(false);
    auto* row = new QHBoxLayout;
    m_number = new fw::Getkey(form());
    m_number->setObjectName(s("tradeno"));
    m_number->setCaption(QString::fromUtf8(m.numberLabel));
    // Display only.
    m_number->setEnabled(false);
    row->addWidget(m_number);
    row->addStretch();
    addRow(row);
    // Purchase documents have no price note and so no box, which is why build() tests the pointer
    // before asking whether it is checked.
    if (m.priceNote) {
        auto* prices = new QHBoxLayout;
        m_noPrices = new fw::Chkbox(form());
        m_noPrices->setObjectName(s("nopricechk"));
        m_noPrices->setText(QStringLiteral("不印單價"));
        prices->addWidget(m_noPrices);
        prices->addWidget(new fw::Slabel(QString::fromUtf8(m.priceNote), form()));
        prices->addStretch();
        addRow(prices);
    }
    declare(inputs(doc));
    finish(args);
    // Without a current header row the number box simply stays empty.
    if (db::Cursor* header = session().cursor(s(m.header)); header && header->hasRow())
        m_number->text1()->setText(header->text(s("tradeno")).trimmed());
}

StockPrint::Choice StockPrint::choice(Doc doc, const QString& setting, int xpageLine) {
    // The layouts by setting value as the document windows' adjustment opens them.
    const printing::AdjustMember* adjust = printing::adjustMember(QStringLiteral("scr_") + s(member(doc).document));
    QString layout = adjust ? printing::documentLayout(*adjust, setting) : QString();
    // A value with no layout of its own ("6" of the slip, or one the settings
    // window does not offer) prints on the layout of "0".
    if (layout.isEmpty() && adjust) layout = adjust->formatLayouts.value(0);
    // The other three documents have a fixed page of ten lines, and build() does not look at their
    // footer flag.
    if (doc != Doc::SalesSlip) return {layout, 10};
    // "1" to "8" take the footer lines from sig.
    const int n = setting.size() == 1 && setting[0] >= u'1' && setting[0] <= u'8' ? setting.toInt() : 0;
    // A slip with setting "3" and xpageLine 0 gets ten lines, with xpageLine 15 it gets fifteen.
    // Settings 2 and 7 stay at five whatever xpageLine says, and 4 and 8 get 0, which fillerRows()
    // takes as no padding.
    const int page = xpageLine != 0 ? xpageLine : 10;
    if (n == 2 || n == 7) return {layout, 5, true};
    if (n == 4 || n == 8) return {layout, 0, true};
    return {layout, page, n != 0};
}

// Rows needed to complete the last page: 13 lines on pages of 10 leave 3 over and need 7, while 20
// lines need none. A document without lines gets no filler either.
int StockPrint::fillerRows(int lines, int pageLength) {
    if (pageLength <= 0 || lines <= 0) return 0;
    const int r = lines % pageLength;
    return r > 0 ? pageLength - r : 0;
}

// The setting is read anew at each call, so standardLayout() and build() follow the same rule
// instead of a stored choice.
StockPrint::Choice StockPrint::current() const {
    const QString setting = member(m_doc).setting();
    return choice(m_doc, setting, m_doc == Doc::SalesSlip ? xpage_line : 0);
}

QString StockPrint::standardLayout() const { return current().layout; }

// The party's code is taken from the header and prints even when the party is not on file. The
// names and telephone numbers come from its record, and fall back to empty text for a supplier and
// to spaces of a set width for a salesman or customer.
void StockPrint::partyValues(const db::Cursor& header, QVariantMap& values) {
    if (!sales(m_doc)) {
        const db::Cursor* sup = record(s("sup"), header.text(s("supno")));
        values[s("cSupno")] = header.value(s("supno"));
        values[s("cSupname")] = sup ? sup->text(s("supname")) : QString();
        values[s("cTel")] = sup ? sup->text(s("tel1")) : QString();
        values[s("cFax")] = sup ? sup->text(s("fax1")) : QString();
        return;
    }
    const bool slip = m_doc == Doc::SalesSlip;
    values[s("cCtmno")] = header.value(s("ctmno"));
    const db::Cursor* rep = record(s("sales"), header.text(s("salesno")));
    values[s("cSalesno")] = header.value(s("salesno"));
    values[s("cSalesname")] = rep ? rep->text(s("salesname")) : blanks(10);
    const db::Cursor* ctm = record(s("ctm"), header.text(s("ctmno")));
    for (const CustomerField& f : kCustomerFields)
        if (slip || !f.slipOnly) values[s(f.name)] = ctm ? ctm->text(s(f.field)) : blanks(f.blank);
}

// Fills `values` and returns the rows. Blanking comes after the plain copy throughout, because a
// later headerValues() call for the same name would bring the figure back.
QVector<PrintRow> StockPrint::build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) {
    const bool noPrices = m_noPrices && m_noPrices->isChecked();
    // Costs only to those whose rights show them (flag 7).
    const bool costs = rightAllowed(7);
    const Choice chosen = current();
    // The decimals of quantities, prices and amounts (1/241 to 1/244).
    decimalValues(values, 4);
    headerValues(header, values, kHeader);
    // Worked out from the header's amount plus tax, not from the printed values, so leaving out
    // prices has to clear it separately.
    values[s("cCapprice")] = rt::capprice(header.number(s("amount")) + header.number(s("tax")));
    if (noPrices) {
        values[s("nAmount")] = values[s("nTax")] = QVariant::fromValue(Decimal());
        values[s("cCapprice")] = QString();
    }
    partyValues(header, values);
    switch (m_doc) {
    case Doc::SalesSlip: {
        headerValues(header, values, kSlipHeader);
        if (!costs) values[s("nTcostamt")] = QVariant::fromValue(Decimal());
        // The record is fetched only for settings with a footer. All eight cLine_ names are set in
        // any case, the first three from the record if there is one and the rest as 30 spaces, so
        // a layout finds each name it was promised.
        const db::Cursor* sig = chosen.footer ? record(s("sig"), header.text(s("signo"))) : nullptr;
        for (int n = 1; n <= 8; ++n)
            values[s("cLine_") + QString::number(n)] =
                sig && n <= 3 ? sig->text(s("line_") + QString::number(n)) : blanks(30);
        values[s("OIsod")] = setting::trade::slipNoteD();
        values[s("OIsos")] = setting::trade::slipNoteS();
        break;
    }
    case Doc::PurchaseReceipt:
        headerValues(header, values, kReceiptHeader);
        break;
    case Doc::PurchaseReturn:
        headerValues(header, values, kPurchaseReturnHeader);
        break;
    case Doc::SalesReturn:
        break;
    }

    // Every field of the line view, one row per line, then the filler rows.
    m_fields.clear();
    // Taken from the view itself, so a field added to the line view reaches the rows without a
    // change here.
    for (const db::CursorColumn& c : lines.columns()) m_fields << c.def;
    QVector<PrintRow> rows;
    // The loop does not rewind: it prints from the cursor's current row on and leaves the cursor
    // at the end. The caller has to place it on the first line.
    for (; !lines.eof(); lines.skip()) {
        PrintRow r;
        for (const db::FieldDef& f : m_fields) r[f.name] = lines.value(f.name);
        if (noPrices) r[s("saleprice")] = QVariant::fromValue(Decimal());
        if (!costs)
            for (const char* f : {"cost", "gcost"})
                if (r.contains(s(f))) r[s(f)] = QVariant::fromValue(Decimal());
        rows << r;
    }
    const int fill = fillerRows(int(rows.size()), chosen.pageLength);
    // The first filler row carries the mark that the rest is blank, in the goods code column, and
    // the others are empty. In the case of 13 lines on pages of 10 that is one marked row and six
    // empty ones.
    for (int i = 0; i < fill; ++i) rows << (i == 0 ? PrintRow{{s("goodno"), QStringLiteral("***以下空白***")}} : PrintRow{});
    return rows;
}

// Static, as registerPrints() needs the declaration before any window exists. The branches here
// mirror those of partyValues() and build().
printing::PrintInputs StockPrint::inputs(Doc doc) {
    const Member& m = member(doc);
    const printing::AdjustMember* adjust = printing::adjustMember(QStringLiteral("scr_") + s(m.document));
    QStringList names = decimalNames(4) + headerNames(kHeader) + QStringList{s("cCapprice")};
    if (sales(doc)) {
        names << s("cCtmno") << s("cSalesno") << s("cSalesname");
        for (const CustomerField& f : kCustomerFields)
            if (doc == Doc::SalesSlip || !f.slipOnly) names << s(f.name);
    } else {
        names << s("cSupno") << s("cSupname") << s("cTel") << s("cFax");
    }
    switch (doc) {
    case Doc::SalesSlip:
        names << headerNames(kSlipHeader) << s("OIsod") << s("OIsos");
        for (int n = 1; n <= 8; ++n) names << s("cLine_") + QString::number(n);
        break;
    case Doc::PurchaseReceipt: names << headerNames(kReceiptHeader); break;
    case Doc::PurchaseReturn: names << headerNames(kPurchaseReturnHeader); break;
    case Doc::SalesReturn: break;
    }
    // The layouts of every setting value, and of a value beyond them.
    const QStringList layouts = adjust ? adjust->formatLayouts + QStringList{adjust->formatOther} : QStringList();
    printing::PrintInputs in = DocPrint::inputs(s(m.name), layouts, {}, names, descOf(doc).tables);
    in.rows = {s(m.lines)};
    // A setting value without a layout of its own leaves an empty name in the list, which is no
    // layout to declare.
    in.layouts.removeAll(QString());
    return in;
}

void registerPrints() {
    for (StockPrint::Doc doc : {StockPrint::Doc::SalesSlip, StockPrint::Doc::SalesReturn,
                                StockPrint::Doc::PurchaseReceipt, StockPrint::Doc::PurchaseReturn}) {
        printing::declarePrint(StockPrint::inputs(doc));
        // `doc` is captured by value because the window is made long after the loop variable is
        // gone.
        rt::registerWindow(s(member(doc).name),
                           [doc](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new StockPrint(doc, a)); });
    }
}

}  // namespace zq::shipments
