/*
 * Describes the quotation and order lists as data and registers them under the window names by
 * which other code opens them. The query windows refer to their pick and select lists by those
 * names (quotsfmt to seekquot and lookquot, salcsfmt to seeksalc and looksalc), so a renamed
 * registration needs the same change in the query. Descriptions that depend on settings or on the
 * runtime state are built anew at each opening, the others once in registerLists().
 */
#include "sales/lists.h"

#include "framework/browsewindow.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "masterdata/lookctm.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::sales {

namespace {

// The views are asked for no English name here; the column looks up ectmname in ctm by the row's
// ctmno. Both pick lists use it, while the select and browse lists name ectmname as a field of
// their own.
fw::GridColumn englishName(const QString& caption) {
    return fw::lookedUpColumn(caption, QStringLiteral("ctm"), QStringLiteral("ctmno"), QStringLiteral("ectmname"));
}

// ---- Query windows ----

fw::DocQuery quotsfmt() {
    // The table and its tag serve the search by number, whereas the pick list of the same
    // documents is based on quot_sv. The texts in pickList and selectList must equal the names
    // given in registerLists().
    return {.caption = QStringLiteral("報價資料查詢處理"),
            .numberCaption = QStringLiteral("Quotation No."),
            .rangeCaption = QStringLiteral("查詢報價日期範圍"),
            .ctmCaption = QStringLiteral("Customer No:"),
            .nameCaption = QStringLiteral("Cust Name:"),
            .table = QStringLiteral("quot"),
            .numberField = QStringLiteral("quotno"),
            .numberTag = QStringLiteral("quotn"),
            .pickList = QStringLiteral("seekquot"),
            .nameField = QStringLiteral("ectmname"),
            .columns = {QStringLiteral("quotno"), QStringLiteral("datadate"), QStringLiteral("ctmno"),
                        QStringLiteral("ectmname"), QStringLiteral("contacter")},
            .selectList = QStringLiteral("lookquot"),
            .partner = md::customerPick()};
}

fw::DocQuery salcsfmt() {
    // Built like quotsfmt, but nameField is ctmname here while the columns carry ectmname, so the
    // two names are not interchangeable when the column list is edited.
    return {.caption = QStringLiteral("客戶訂單查詢處理"),
            .numberCaption = QStringLiteral("訂單單號"),
            .rangeCaption = QStringLiteral("查詢訂單日期範圍"),
            .ctmCaption = QStringLiteral("客戶代號"),
            .nameCaption = QStringLiteral("客戶名稱"),
            .table = QStringLiteral("salc"),
            .numberField = QStringLiteral("salcno"),
            .numberTag = QStringLiteral("salcn"),
            .pickList = QStringLiteral("seeksalc"),
            .nameField = QStringLiteral("ctmname"),
            .columns = {QStringLiteral("salcno"), QStringLiteral("datadate"), QStringLiteral("ctmno"),
                        QStringLiteral("ectmname"), QStringLiteral("buyno"), QStringLiteral("agentno"),
                        QStringLiteral("ordtype")},
            .selectList = QStringLiteral("looksalc"),
            .partner = md::customerPick()};
}

// ---- Pick lists ----

fw::PickList seekquot() {
    // The second entry is the view the rows come from, followed by (field, caption) pairs in
    // display order.
    return {QStringLiteral("報價資料查詢視窗"),
            QStringLiteral("quot_sv"),
            {{QStringLiteral("quotno"), QStringLiteral("Quotation No ")},
             {QStringLiteral("datadate"), QStringLiteral("DataDate")},
             {QStringLiteral("ctmno"), QStringLiteral("Cust. No")},
             englishName(QStringLiteral("Cust.Name")),
             {QStringLiteral("contacter"), QStringLiteral("Contact")}}};
}

fw::PickList seeksalc() {
    // Shows fewer fields than the columns of salcsfmt: agentno is left out here, and in looksalc
    // as well.
    return {QStringLiteral("客戶訂單查詢視窗"),
            QStringLiteral("salc_sv"),
            {{QStringLiteral("salcno"), QStringLiteral(" S/C  No ")},
             {QStringLiteral("datadate"), QStringLiteral("DataDate")},
             {QStringLiteral("ctmno"), QStringLiteral("Cust. No")},
             englishName(QStringLiteral("Cust.Name")),
             {QStringLiteral("buyno"), QStringLiteral("Buyer Order")},
             {QStringLiteral("ordtype"), QStringLiteral("Order Type ")}}};
}

// ---- Select lists ----

fw::SelectList lookquot() {
    // Leaves blankOnCancel at its default, unlike looksalc and lookqdata, so callers of the two
    // document lists should not assume the same answer after a cancel.
    return {.caption = QStringLiteral("報價資料瀏覽"),
            .columns = {{QStringLiteral("quotno"), QStringLiteral("Quotation No")},
                        {QStringLiteral("datadate"), QStringLiteral("Datadate")},
                        {QStringLiteral("ctmno"), QStringLiteral("Customer No")},
                        {QStringLiteral("ectmname"), QStringLiteral("Cust Name")},
                        {QStringLiteral("contacter"), QStringLiteral("Contact")}}};
}

fw::SelectList looksalc() {
    // The fields must be among the columns of salcsfmt, which names this list as its selectList; a
    // field added here belongs there too.
    return {.caption = QStringLiteral("客戶訂單瀏覽"),
            .columns = {{QStringLiteral("salcno"), QStringLiteral(" S/C No")},
                        {QStringLiteral("datadate"), QStringLiteral("Datadate")},
                        {QStringLiteral("ctmno"), QStringLiteral("Cust. No")},
                        {QStringLiteral("ectmname"), QStringLiteral("Cust.Name")},
                        {QStringLiteral("buyno"), QStringLiteral("Buyer Order")},
                        {QStringLiteral("ordtype"), QStringLiteral("Order Type")}},
            .blankOnCancel = true};
}

// The quotation lines of the order's quotation, picked by goods code; the
// answer is the code (blank after a cancel).
fw::SelectList lookqdata() {
    // The quantity and price pictures are read from the state while the list is described, which
    // is why registerLists() calls this function at each opening instead of once.
    const rt::State& st = rt::state();
    fw::GridColumn qty{QStringLiteral("tradeqty"), QStringLiteral("數量")};
    qty.picture = st.cQtypic;
    fw::GridColumn price{QStringLiteral("saleprice"), QStringLiteral("單價")};
    price.picture = st.cPripic;
    // The key width of 20 equals the width of goodno in the print rows, C(20).
    return {.caption = QStringLiteral("報價單明細"),
            .columns = {{QStringLiteral("goodno"), QStringLiteral("貨品代號")}, qty, price},
            .blankOnCancel = true,
            .keyWidth = 20};
}

// ---- Recent prices ----

fw::PriceListMember recentPrices(const QString& caption, const QString& dateCaption, const QString& number,
                                 const QString& numberCaption) {
    // Both price windows share these six columns and differ in the captions and the document
    // number: quotno for lookqprice, salcno for looksprice.
    return {caption,
            {{QStringLiteral("datadate"), dateCaption},
             {number, numberCaption},
             {QStringLiteral("ctmno"), QStringLiteral("客戶代號")},
             {QStringLiteral("ctmname"), QStringLiteral("客戶名稱")},
             {QStringLiteral("saleprice"), QStringLiteral("單    價")},
             {QStringLiteral("curtype"), QStringLiteral("幣別")}}};
}

// ---- Browse-all windows ----

fw::BrowseMember lookquotbrs() {
    // The order matters beyond the display, because the sort entries are taken from the front of
    // this list. The first four are quotno, datadate, ctmno and ectmname; a column inserted among
    // them pushes the customer name out of the sorts.
    const QList<fw::BrowseColumn> columns = browseColumns({
        {"quotno", "Quotation No"}, {"datadate", "Datadate"},  {"ctmno", "Customer no"},   {"ectmname", "Cust. Name"},
        {"contacter", "Contact"},   {"payment", "Payment"},     {"curtype", "Currency"},     {"exrate", "NT$"},
        {"inqno", "Inquiry No"},    {"deleivery", "Delivery"},  {"term", "Price Term"},      {"validity", "Validity"},
        {"loadport", "Load Port"},  {"destination", "Dest. Port"}, {"installer", "Install user"},
        {"indata", "Install Date"}, {"amount", "Total"}});
    // The member's name is stdforms, not the name lookquotbrs under which the window is
    // registered.
    return {.name = QStringLiteral("stdforms"),
            .caption = QStringLiteral("客戶報價資料瀏覽"),
            .columns = columns,
            .sorts = sortsOfFirst(columns, 4),
            .minMax = false};
}

// Column 1 and the first sort entry follow setting 1/301 ("0" S/C, else P/I).
fw::BrowseMember looksalcbrs() {
    // The setting changes the caption alone; the field stays salcno. As the sort entry copies its
    // caption from the column, both follow the setting together.
    const bool sc = setting::trade::orderName() == QLatin1String("0");
    const QList<fw::BrowseColumn> columns = browseColumns({
        {"salcno", sc ? "S/C No" : "P/I No"}, {"datadate", "Datadate"},       {"ctmno", "Cust No"},
        {"ectmname", "Cust Name"},            {"contacter", "Contact"},       {"quotno", "Quot No"},
        {"buyno", "Buyer Order"},             {"priterm", "Price Term"},      {"payment", "Payment"},
        {"shipfrom", "Shipping From"},        {"shipto", "Shipping To"}});
    // Nine sort entries reach from salcno to payment, leaving out the last two columns, shipfrom
    // and shipto.
    return {.name = QStringLiteral("looksalcbrs"),
            .caption = QStringLiteral("訂單資料瀏覽"),
            .columns = columns,
            .sorts = sortsOfFirst(columns, 9),
            .minMax = false};
}

}  // namespace

// Field names are plain Latin-1 identifiers, while captions are decoded as UTF-8, so they may hold
// Chinese text. The order of the pairs is kept.
QList<fw::BrowseColumn> browseColumns(const QList<QPair<const char*, const char*>>& shown) {
    QList<fw::BrowseColumn> columns;
    for (const auto& [field, caption] : shown)
        columns << fw::BrowseColumn{QString::fromLatin1(field), QString::fromUtf8(caption)};
    return columns;
}

// Needs 0 <= count <= columns.size(), as the index is not checked here; a count of 0 gives an
// empty list. Caption and field are copied from the column, so a sort entry reads exactly like its
// heading.
QList<fw::SortEntry> sortsOfFirst(const QList<fw::BrowseColumn>& columns, int count) {
    QList<fw::SortEntry> sorts;
    for (int n = 0; n < count; ++n) sorts << fw::SortEntry{columns[n].caption, columns[n].field};
    return sorts;
}

// Has to run before any of these windows is opened by name. The descriptions passed directly to a
// creator are fixed at this moment.
void registerLists() {
    rt::registerWindow(QStringLiteral("quotsfmt"), fw::docQueryCreator(quotsfmt()));
    rt::registerWindow(QStringLiteral("salcsfmt"), fw::docQueryCreator(salcsfmt()));
    rt::registerWindow(QStringLiteral("seekquot"), fw::pickListCreator(seekquot()));
    rt::registerWindow(QStringLiteral("seeksalc"), fw::pickListCreator(seeksalc()));
    rt::registerWindow(QStringLiteral("lookquot"), fw::selectListCreator(lookquot()));
    rt::registerWindow(QStringLiteral("looksalc"), fw::selectListCreator(looksalc()));
    // The lambda delays lookqdata() until the window opens, so it picks up the number pictures in
    // force then. Passing the description directly would freeze the pictures as they are at
    // registration.
    rt::registerWindow(QStringLiteral("lookqdata"),
                       [](const rt::WindowArgs& a) { return fw::selectListCreator(lookqdata())(a); });
    rt::registerWindow(QStringLiteral("lookqprice"),
                       fw::priceListCreator(recentPrices(QStringLiteral("最近報價價格"), QStringLiteral("報價日期"),
                                                         QStringLiteral("quotno"), QStringLiteral("報價單號"))));
    rt::registerWindow(QStringLiteral("looksprice"),
                       fw::priceListCreator(recentPrices(QStringLiteral("最近訂單價格"), QStringLiteral("訂單日期"),
                                                         QStringLiteral("salcno"), QStringLiteral("訂單單號"))));
    rt::registerWindow(QStringLiteral("lookquotbrs"), fw::browseCreator(lookquotbrs()));
    // Delayed for the same reason: the order-name setting is read at each opening, so a changed
    // setting shows without registering again.
    rt::registerWindow(QStringLiteral("looksalcbrs"),
                       [](const rt::WindowArgs& a) { return fw::browseCreator(looksalcbrs())(a); });
}

}  // namespace zq::sales
