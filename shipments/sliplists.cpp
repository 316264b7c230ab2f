/*
 * Describes the query dialogs, pick popups, result lists and browse windows of the four stock
 * documents, with a goods list and a recent price list beside them, and leaves their behaviour to
 * the framework's creators. Shared builders take a Kind record for table, view, partner side and
 * captions. registerSlipLists() ties each description to its window name; the query dialogs name
 * their pick and result lists by those same strings, so both ends must change together.
 * Descriptions that use a number picture are built at each opening, the others once at
 * registration. browseList() separately builds a cursor of documents joined with partner and
 * salesperson names.
 */
#include "shipments/sliplists.h"

#include "framework/browsewindow.h"
#include "framework/fields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "masterdata/lookctm.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/schema.h"

namespace zq::shipments {

namespace {

// The kinds of stock document: table, pick view and the captions that differ.
struct Kind {
    const char* table;
    const char* tag;  // of the number
    const char* view;
    // Selects the partner side throughout: true uses ctmno, ctmname and the customer captions,
    // false supno, supname and the supplier ones.
    bool sales;
    const char* number;  // caption of the number
    const char* date;
    const char* amount;  // caption of the amount
};
const Kind kSlip{"outp", "outpn", "outp_sv", true, "銷貨單號", "銷貨日期", "銷貨金額"};
const Kind kReturn{"outback", "outbn", "outpback_sv", true, "退貨單號", "退貨日期", "銷貨金額"};
const Kind kReceipt{"inp", "inpn", "inp_sv", false, "進貨單號", "進貨日期", "進貨金額"};
const Kind kPurchaseReturn{"inpback", "inpbn", "inpback_sv", false, "退貨單號", "退貨日期", "退貨金額"};

QString partnerKey(const Kind& k) { return k.sales ? s("ctmno") : s("supno"); }
QString partnerName(const Kind& k) { return k.sales ? s("ctmname") : s("supname"); }

// Copies the amount picture out of the runtime state at the time of the call, so a list that uses
// this column has to be built when its window opens; see atOpening().
fw::GridColumn amountColumn(const char* field, const char* caption) {
    fw::GridColumn c{s(field), s(caption)};
    c.picture = rt::state().cAmopic;
    return c;
}

// Number, date, partner code and name, the amount, the invoice number.
QList<fw::GridColumn> documentColumns(const Kind& k, fw::GridColumn amount) {
    // The amount is handed in because it varies: a stored field with a picture, or the total
    // computed by slipTotal().
    return {{s("tradeno"), s(k.number)},
            {s("tradedate"), s(k.date)},
            {partnerKey(k), k.sales ? s("客戶代號") : s("廠商代號")},
            {partnerName(k), k.sales ? s("客戶名稱") : s("廠商名稱")},
            amount,
            {s("recpno"), s("發票號碼")}};
}

// ---- Query dialogs ----

fw::DocQuery query(const Kind& k, const char* caption, const char* range, const char* pick, const char* list,
                   const char* amount) {
    fw::DocQuery q;
    q.caption = s(caption);
    q.numberCaption = s(k.number);
    q.rangeCaption = s(range);
    q.ctmCaption = k.sales ? s("客戶代號") : s("廠商代號");
    q.nameCaption = k.sales ? s("客戶名稱") : s("廠商名稱");
    q.table = s(k.table);
    q.numberField = s("tradeno");
    q.numberTag = s(k.tag);
    q.pickList = s(pick);
    q.nameField = partnerName(k);
    // The amount field has to be the one the result list shows: "amount" for returns from
    // customers, "tamount" for the purchase documents.
    q.columns = {s("tradeno"), s("tradedate"), partnerKey(k), partnerName(k), s(amount), s("recpno")};
    q.selectList = s(list);
    q.dateField = s("tradedate");
    q.partner = k.sales ? md::customerPick() : fw::LookupSource{.pshowform = s("seeksup"), .pshowselect = s("sup"),
                                                                 .pshoworder = s("supn"), .pshowkey = s("supno")};
    q.partnerRequired = k.sales;
    return q;
}

fw::DocQuery outpsfmt() {
    fw::DocQuery q = query(kSlip, "客戶銷貨查詢處理", "查詢銷貨日期範圍", "seekoutp", "lookoutp", "amount");
    // Replaces the shared list: the amount goes, as lookoutp() does not show it, and addresss and
    // remark come in, so that with recpno all three filtered fields are listed.
    q.columns = {s("tradeno"), s("tradedate"), s("ctmno"), s("ctmname"), s("recpno"), s("addresss"), s("remark")};
    q.thenByNumber = true;
    q.filters = {{s("stextbox3"), s("送貨地址"), s("addresss"), false, true, true},
                 {s("stextbox4"), s("備        註"), s("remark"), false, true, false},
                 {s("stextbox5"), s("發票號碼"), s("recpno"), true, false, false}};
    q.emptyMessage = s("W查無此銷貨資料");
    q.captionedButtons = true;
    q.finder = s("outpcsfmt");
    return q;
}

fw::DocQuery inpsfmt() {
    fw::DocQuery q = query(kReceipt, "廠商進貨查詢處理", "查詢進貨日期範圍", "seekinp", "lookinp", "tamount");
    q.finder = s("supssfmt");
    return q;
}

// ---- Pick popups ----

fw::PickList pickList(const Kind& k, const char* caption, fw::GridColumn amount) {
    return {s(caption), s(k.view), documentColumns(k, std::move(amount))};
}

// amount + tax as a whole number in ten characters.
fw::GridColumn slipTotal() {
    fw::GridColumn c{s("total"), s("銷貨金額")};
    c.number = true;
    // An amount of 1200.40 with tax of 60.02 sums to 1260.42, rounds to 1260 and is shown with six
    // blanks in front. Rounding comes after the addition, so fractions in both parts count. A
    // number longer than ten characters is not cut.
    c.compute = [](const db::Cursor& cursor, const QVector<QVariant>& values) {
        const auto number = [&](const char* name) {
            const QVariant v = values.value(cursor.columnOf(s(name)));
            return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
        };
        return (number("amount") + number("tax")).rounded(0).toString(0).rightJustified(10, u' ');
    };
    return c;
}

// ---- Result lists ----

fw::SelectList resultList(const Kind& k, const char* caption, fw::GridColumn amount) {
    return {.caption = s(caption), .columns = documentColumns(k, std::move(amount))};
}

fw::SelectList lookoutp() {
    return {.caption = s("銷貨資料瀏覽"),
            .columns = {{s("tradeno"), s("銷貨單號")},
                        {s("tradedate"), s("銷貨日期")},
                        {s("ctmno"), s("客戶代號")},
                        {s("ctmname"), s("客戶名稱")}}};
}

fw::SelectList lookgetg() {
    fw::GridColumn stock{s("quantity"), s("目前庫存")};
    stock.picture = rt::state().cQtypic;
    return {.caption = s("貨品資料瀏覽視窗"),
            .columns = {{s("goodno"), s("貨品代號")},
                        {s("goodname"), s("貨品名稱")},
                        {s("spec"), s("規     格")},
                        {s("supno"), s("主供應商")},
                        {s("sgoodno"), s("原廠貨號")},
                        {s("gbarcode"), s("條碼編號")},
                        stock},
            .blankOnCancel = true,
            .keyWidth = 20};
}

fw::PriceListMember lookprice() {
    return {s("最近銷貨售價"),
            {{s("tradedate"), s("銷貨日期")},
             {s("tradeno"), s("銷貨單號")},
             {s("ctmno"), s("客戶代號")},
             {s("ctmname"), s("客戶名稱")},
             {s("saleprice"), s("售    價")}}};
}

// ---- Browse-all windows ----

fw::BrowseMember browse(const Kind& k, const char* name, const char* caption, const char* number, const char* date,
                        const char* total, const char* source) {
    // Reads the raw mark through EditRole, not a formatted text: 1 gives 三聯, 2 gives 二聯 and
    // everything else, including an empty cell, which converts to 0, gives 零稅.
    const auto taxKind = [](const QModelIndex& cell) {
        const int mark = cell.data(Qt::EditRole).toInt();
        return mark == 1 ? s("三聯") : mark == 2 ? s("二聯") : s("零稅");
    };
    // The first six entries double as the sort choices below, so inserting or moving a column
    // among them changes what the user can sort by.
    QList<fw::BrowseColumn> columns{{s("tradeno"), s(number)},
                                    {s("tradedate"), s(date)},
                                    {partnerKey(k), k.sales ? s("客戶代號") : s("廠商代號")},
                                    {partnerName(k), k.sales ? s("客戶名稱") : s("廠商名稱")},
                                    {s("monthsec"), s("帳款月份")},
                                    {s("recpno"), s("發票號碼")},
                                    {s("stno"), s("出貨庫別")},
                                    {s("taxmark"), s("加值稅"), taxKind},
                                    {s("curtype"), s("幣別")},
                                    {s("exrate"), s("匯率")},
                                    {s("amount"), s("金額小計")},
                                    {s("tax"), s("營業稅")},
                                    {s("tamount"), s(total)},
                                    {s("salesno"), s("業務代號")},
                                    {s("salesname"), s("業務人員")}};
    // Only the two return documents pass a source caption; for them the number of the document
    // returned from becomes both a last column and a seventh sort choice.
    if (source) columns << fw::BrowseColumn{s("otradeno"), s(source)};
    QList<fw::SortEntry> sorts;
    for (int n = 0; n < 6; ++n) sorts << fw::SortEntry{columns[n].caption, columns[n].field};
    if (source) sorts << fw::SortEntry{s(source), s("otradeno")};
    // The caption test compares addresses, so the Kind constants must reach this function by
    // reference; a copy of kSlip would get the wider caption.
    return {.name = s(name),
            .caption = s(caption),
            .columns = columns,
            .sorts = sorts,
            .keyWidth = 10,
            .seekCaption = &k == &kSlip ? s("速查") : s("速        查"),
            .minMax = false};
}

// Takes a function that returns a creator and calls it on every opening, using the result at once.
// Calling it at registration would freeze the pictures at the values they had then.
template <class Make>
rt::WindowCreator atOpening(Make make) {
    // Pictures are the opener's, filled when it opens.
    return [make](const rt::WindowArgs& a) { return make()(a); };
}

}  // namespace

// Any table other than outp and outback is treated as a purchase document: "inp" joins st.sup on
// supno and takes supname. Left joins keep documents whose partner or salesperson is not on file,
// and COALESCE gives these an empty name instead of null.
std::unique_ptr<db::Cursor> browseList(db::Database& db, const QString& table, const QString& alias) {
    const db::TableDef& def = schema::registry().tableDef(s("st"), table);
    const bool sales = table == QLatin1String("outp") || table == QLatin1String("outback");
    const QString partner = sales ? s("ctm") : s("sup");
    const QString key = sales ? s("ctmno") : s("supno");
    const QString name = sales ? s("ctmname") : s("supname");
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("d"), f.name);
    // The joined names borrow the field definitions of their home tables, so the cursor can type
    // them like the originals. One list feeds both the select text and columnTypes(), which keeps
    // the types in step with the columns.
    columns << db::QueryColumn{s("COALESCE(p.%1, '')").arg(name), *schema::registry().tableDef(s("st"), partner).field(name)}
            << db::QueryColumn{s("COALESCE(r.salesname, '')"),
                               *schema::registry().tableDef(s("st"), s("sales")).field(s("salesname"))};
    // The five-argument arg() replaces in a single pass, so a percent sign inside the column list
    // is not mistaken for a place marker. %4 serves both sides of the partner join.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 d LEFT JOIN %3 p ON p.%4 = d.%4 LEFT JOIN %5 r ON r.salesno = d.salesno")
                            .arg(db::selectList(columns), fw::sqlTableName(db, def),
                                 fw::sqlTableName(db, schema::registry().tableDef(s("st"), partner)), key,
                                 fw::sqlTableName(db, schema::registry().tableDef(s("st"), s("sales"))));
    return db::Cursor::fromQuery(db, sql, {}, alias, db::columnTypes(columns));
}

void registerSlipLists() {
    const auto reg = [](const char* name, rt::WindowCreator c) { rt::registerWindow(QString::fromLatin1(name), c); };
    reg("outpsfmt", fw::docQueryCreator(outpsfmt()));
    reg("outpbacksfmt", fw::docQueryCreator(query(kReturn, "客戶退貨查詢處理", "查詢退貨日期範圍", "seekoutpback",
                                                  "lookoutpback", "amount")));
    reg("inpsfmt", fw::docQueryCreator(inpsfmt()));
    reg("ibpsfmt", fw::docQueryCreator(query(kPurchaseReturn, "廠商退貨查詢處理", "查詢進退日期範圍", "seekibp",
                                             "lookibp", "tamount")));

    // Registered directly, since its total column reads no picture; the three popups after it use
    // amountColumn() and go through atOpening().
    reg("seekoutp", fw::pickListCreator(pickList(kSlip, "客戶銷貨單查詢視窗", slipTotal())));
    reg("seekoutpback", atOpening([] {
            return fw::pickListCreator(pickList(kReturn, "客戶退貨單查詢視窗", amountColumn("tamount", "銷貨金額")));
        }));
    reg("seekinp", atOpening([] {
            return fw::pickListCreator(pickList(kReceipt, "廠商進貨單查詢視窗", amountColumn("tamount", "進貨金額")));
        }));
    reg("seekibp", atOpening([] {
            return fw::pickListCreator(pickList(kPurchaseReturn, "廠商退貨單查詢視窗", amountColumn("tamount", "退貨金額")));
        }));

    reg("lookoutp", fw::selectListCreator(lookoutp()));
    // The customer's slips for the copy into a return; quit answers blanks.
    reg("lookoutp1", atOpening([] {
            fw::SelectList l = resultList(kSlip, "銷貨單據瀏覽", amountColumn("tamount", "銷貨金額"));
            l.blankOnCancel = true;
            l.minMax = false;
            return fw::selectListCreator(l);
        }));
    // Shows amount, not tamount as the neighbouring lists do, because the outpbacksfmt query lists
    // that field.
    reg("lookoutpback", atOpening([] {
            return fw::selectListCreator(resultList(kReturn, "退貨單據瀏覽", amountColumn("amount", "銷貨金額")));
        }));
    reg("lookinp", atOpening([] {
            return fw::selectListCreator(resultList(kReceipt, "進貨單據瀏覽", amountColumn("tamount", "進貨金額")));
        }));
    // The supplier's receipts for the copy into a purchase return; quit answers blanks.
    reg("lookinp1", atOpening([] {
            fw::SelectList l = resultList(kReceipt, "進貨單據瀏覽", amountColumn("tamount", "進貨金額"));
            l.blankOnCancel = true;
            return fw::selectListCreator(l);
        }));
    reg("lookibp", atOpening([] {
            return fw::selectListCreator(resultList(kPurchaseReturn, "退貨單據瀏覽", amountColumn("tamount", "退貨金額")));
        }));
    reg("lookgetg", atOpening([] { return fw::selectListCreator(lookgetg()); }));
    reg("lookprice", fw::priceListCreator(lookprice()));

    // The name is given both to the registry and to the member, so a rename has to touch both. The
    // last argument is the caption of the source number, null for documents without one.
    reg("lookoutpbrs", fw::browseCreator(browse(kSlip, "lookoutpbrs", "客戶銷貨資料瀏覽", "銷貨單號", "銷貨日期",
                                                "銷貨總計", nullptr)));
    reg("lookoutbbrs", fw::browseCreator(browse(kReturn, "lookoutbbrs", "客戶銷貨退回資料瀏覽", "銷退單號", "銷退日期",
                                                "銷貨總計", "出貨單號")));
    reg("lookinpbrs", fw::browseCreator(browse(kReceipt, "lookinpbrs", "廠商進貨資料瀏覽", "進貨單號", "進貨日期",
                                               "進貨總計", nullptr)));
    reg("lookinpbbrs", fw::browseCreator(browse(kPurchaseReturn, "lookinpbbrs", "廠商進貨退回資料瀏覽", "進退單號",
                                                "進退日期", "進退總計", "進貨單號")));
}

}  // namespace zq::shipments
