/*
 * Describes the list windows for invoices and packing lists and registers each with its framework
 * creator. The query windows share one builder and name their pick and select lists by the strings
 * registered at the end. Most descriptions are fixed at registration, but the price list and the
 * invoice browse are rebuilt on every opening, since they depend on the caller's rows and on a
 * setting.
 */
#include "shipping/invlists.h"

#include "framework/browsewindow.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "masterdata/lookctm.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/windows.h"
#include "sales/lists.h"
#include "schema/schema.h"

namespace zq::shipping {

namespace {

// The four columns of the pick and select lists; `name` the customer's.
QList<fw::GridColumn> documentColumns(const fw::GridColumn& name) {
    return {{s("invono"), s("Invoice No")}, {s("datadate"), s("Datadate")}, {s("ctmno"), QStringLiteral("客戶代號")}, name};
}

// Reads the English name straight from the row, so it suits lists whose rows carry an ectmname
// field.
fw::GridColumn nameColumn() { return {s("ectmname"), QStringLiteral("客戶名稱")}; }

// ---- Query windows ----

fw::DocQuery documentQuery(const QString& caption, const QString& rangeCaption, const char* table, const char* tag,
                           const char* pick, const char* select, const QStringList& columns) {
    // Holds what invoices and packing lists have in common: both are numbered by invono, name the
    // customer by ectmname and are looked up in the "tr" database. Table, tag, lists and columns
    // come from the caller.
    return {.caption = caption,
            .numberCaption = s("Invoice No"),
            .rangeCaption = rangeCaption,
            .ctmCaption = QStringLiteral("客戶代號"),
            .nameCaption = QStringLiteral("客戶名稱"),
            .table = s(table),
            .numberField = s("invono"),
            .numberTag = s(tag),
            .pickList = s(pick),
            .nameField = s("ectmname"),
            .columns = columns,
            .selectList = s(select),
            .db = s("tr"),
            .partner = md::customerPick()};
}

fw::DocQuery invosfmt() {
    return documentQuery(QStringLiteral("裝船出貨查詢處理"), QStringLiteral("查詢出貨日期範圍"), "invoice", "invoicen",
                         "seekinvo", "lookinvo", {s("invono"), s("datadate"), s("ctmno"), s("ectmname")});
}

// Every header field of the packing lists found, and the customer's English name.
fw::DocQuery packsfmt() {
    QStringList columns;
    // The columns come from the schema at registration, so the registry has to be filled before
    // registerInvoiceLists runs. A field added to the packing table then appears in the query
    // without a change here.
    for (const db::FieldDef& f : schema::registry().tableDef(s("tr"), s("packing")).fields) columns << f.name;
    return documentQuery(QStringLiteral("裝船包裝查詢處理"), QStringLiteral("查詢包裝日期範圍"), "packing", "packingn",
                         "seekpack", "lookpack", columns << s("ectmname"));
}

// ---- Pick and select lists ----

fw::PickList seekinvo() {
    // Here the customer name is looked up in ctm through ctmno, while seekpack shows the ectmname
    // field of its own rows.
    return {QStringLiteral("裝船出貨查詢視窗"), s("invoice_sv"),
            documentColumns(fw::lookedUpColumn(QStringLiteral("客戶名稱"), s("ctm"), s("ctmno"), s("ectmname")))};
}

fw::PickList seekpack() { return {QStringLiteral("裝船包裝查詢視窗"), s("packing_sv"), documentColumns(nameColumn())}; }

fw::SelectList lookinvo() {
    return {.caption = QStringLiteral("裝船出貨資料瀏覽"),
            .columns = documentColumns(nameColumn()),
            .dropLeadingBlanks = true};
}

fw::SelectList lookpack() {
    return {.caption = QStringLiteral("裝船包裝資料瀏覽"), .columns = documentColumns(nameColumn())};
}

// ---- Recent prices ----

// The columns by the caller's result set: the invoice window's invoice
// lines, or the purchase windows' receipt lines, which have no currency.
fw::PriceListMember lookiprice() {
    const db::Cursor* rows = fw::callerRows();
    // The presence of invono in the caller's rows decides the layout. Without caller rows the
    // invoice layout is taken, so the null test must come before the call to has.
    const bool invoice = !rows || rows->has(s("invono"));
    fw::GridColumn currency{s("curtype"), QStringLiteral("幣    別")};
    // Receipt rows have no curtype to read, so the column stays in place and computes an empty
    // text. Both layouts keep six columns this way.
    if (!invoice) currency.compute = [](const db::Cursor&, const QVector<QVariant>&) { return QString(); };
    // For receipt rows the first four columns become tradedate, tradeno, supno and supname. The
    // price field is called saleprice in both layouts.
    return {QStringLiteral("最近訂單價格"),
            {{invoice ? s("datadate") : s("tradedate"), QStringLiteral("資料日期")},
             {invoice ? s("invono") : s("tradeno"), s("INVO.NO")},
             {invoice ? s("ctmno") : s("supno"), QStringLiteral("客戶代號")},
             {invoice ? s("ctmname") : s("supname"), QStringLiteral("客戶名稱")},
             {s("saleprice"), QStringLiteral("單    價")},
             currency}};
}

// ---- Browse-all windows ----

// Column 19 follows setting 1/301 ("0" S/C, else P/I); a quit answers blanks.
fw::BrowseMember lookinvobrs() {
    // Read on each opening, so a changed setting shows in the heading the next time the window is
    // opened.
    const bool sc = setting::trade::orderName() == QLatin1String("0");
    const QList<fw::BrowseColumn> columns = sales::browseColumns({{"invono", "Invoice No"},
                                                          {"datadate", "Datadate"},
                                                          {"ctmno", "Customer no"},
                                                          {"ectmname", "Cust. Name"},
                                                          {"contacter", "Contact"},
                                                          {"payment", "Payment"},
                                                          {"curtype", "Currency"},
                                                          {"exrate", "NT$"},
                                                          {"mdesc", "Invoice of"},
                                                          {"shipper", "Shipped Per"},
                                                          {"priterm", "Price Term"},
                                                          {"shipfrom", "Shipment From"},
                                                          {"shipto", "To"},
                                                          {"sailno", "Sailling On/About"},
                                                          {"etp", "ETD"},
                                                          {"eta", "ETA"},
                                                          {"installer", "Install user"},
                                                          {"indate", "Install Date"},
                                                          {"salcno2", sc ? "S/C NO" : "P/I NO"}});
    // This name differs from "lookinvobrs", under which the window is registered; callers open it
    // by the registered one.
    return {.name = s("stdforms"),
            .caption = QStringLiteral("裝船發票資料瀏覽"),
            .columns = columns,
            .sorts = sales::sortsOfFirst(columns, 4),
            .blankOnCancel = true};
}

// Its screen script is the order browse's.
fw::BrowseMember lookpackbrs() {
    const QList<fw::BrowseColumn> columns = sales::browseColumns({{"invono", "Invoice No"},
                                                          {"datadate", "Datadate"},
                                                          {"ctmno", "Cust No"},
                                                          {"ectmname", "Cust Name"},
                                                          {"mdesc", "Invoice of"},
                                                          {"priterm", "Price Term"},
                                                          {"payment", "Payment"},
                                                          {"shipper", "Shipped Per"},
                                                          {"shipfrom", "Shipment From"},
                                                          {"shipto", "Shipment To"}});
    // The seven sorts run from invono to payment in the order listed above, so moving a column
    // across that limit changes which fields can be sorted on.
    return {.name = s("looksalcbrs"),
            .caption = QStringLiteral("裝船包裝(PACKING)資料瀏覽"),
            .columns = columns,
            .sorts = sales::sortsOfFirst(columns, 7)};
}

}  // namespace

void registerInvoiceLists() {
    // Descriptions passed directly, like this one, are evaluated now and kept by the creator for
    // later openings.
    rt::registerWindow(s("invosfmt"), fw::docQueryCreator(invosfmt()));
    rt::registerWindow(s("packsfmt"), fw::docQueryCreator(packsfmt()));
    rt::registerWindow(s("seekinvo"), fw::pickListCreator(seekinvo()));
    rt::registerWindow(s("seekpack"), fw::pickListCreator(seekpack()));
    rt::registerWindow(s("lookinvo"), fw::selectListCreator(lookinvo()));
    rt::registerWindow(s("lookpack"), fw::selectListCreator(lookpack()));
    // The lambda delays lookiprice until the window is opened, because callerRows has to see the
    // rows of the window that is calling at that moment.
    rt::registerWindow(s("lookiprice"), [](const rt::WindowArgs& a) { return fw::priceListCreator(lookiprice())(a); });
    // Delayed in the same way, here so that the order caption follows the setting in force on
    // opening.
    rt::registerWindow(s("lookinvobrs"), [](const rt::WindowArgs& a) { return fw::browseCreator(lookinvobrs())(a); });
    rt::registerWindow(s("lookpackbrs"), fw::browseCreator(lookpackbrs()));
}

}  // namespace zq::shipping
