/*
 * Registers the query, result, pick and browse windows of both write-off sides under their window
 * names. One builder per window family takes a Kind, which supplies the tables, fields and
 * captions of receipts or payments. The windows refer to each other by name: a query window holds
 * the names of its pick list and result list, which must match the names registered at the end.
 * The query windows are built once at registration. The others are built at each opening, because
 * they read the amount picture from the runtime state.
 */
#include "accounts/lists.h"

#include "framework/browsewindow.h"
#include "framework/pickgrid.h"
#include "framework/querywindow.h"
#include "platform/text/literal.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::accounts {

namespace {

// The two sides of the write-offs: table, party and the captions that differ.
struct Kind {
    const char* table;
    // Handed to the query window as numberTag, beside the cashino field.
    const char* tag;
    const char* view;  // of the pick list
    const char* partyTable;
    const char* party;
    // Handed to the party lookup as its order, while partyPick is its form, partyTable its select
    // and party its key.
    const char* partyTag;
    const char* partyPick;
    const char* partyName;
    const char* partyCaption;  // "客戶代號"
    const char* nameCaption;   // "客戶名稱"
    const char* spacedName;    // "客  戶  名  稱"
    // Used by the result list only; the query, pick and browse windows have fixed captions for
    // cashino.
    const char* numberCaption;  // of the result list
};
// Filled by position, so the values must follow the order of the members of Kind. They are all
// const char*, and the compiler would not notice two of them swapped.
const Kind kReceipt{"stcashin", "cashinn", "stcashin_sv", "ctm", "ctmno", "ctmn", "seekctm", "ctmname",
                    "客戶代號", "客戶名稱", "客  戶  名  稱", "收款單號"};
const Kind kPayment{"cashout", "cashoutn", "cashout_sv", "sup", "supno", "supn", "seeksup", "supname",
                    "廠商代號", "廠商名稱", "廠  商  名  稱", "付款單號"};

// Reads the picture at the moment of the call, so its callers have to run when a window opens and
// not at registration.
fw::GridColumn amount(const char* field, const char* caption) {
    fw::GridColumn c{s(field), s(caption)};
    c.picture = rt::state().cAmopic;
    return c;
}

// ---- Query windows ----

fw::DocQuery query(const Kind& k, const char* caption, const char* pick, const char* list) {
    // Uses no picture, which is why this description can be built once at registration.
    fw::DocQuery q;
    q.caption = s(caption);
    q.numberCaption = s("沖帳單號");
    q.rangeCaption = s("查詢沖帳日期範圍");
    q.ctmCaption = s(k.partyCaption);
    q.nameCaption = s(k.nameCaption);
    q.table = s(k.table);
    q.numberField = s("cashino");
    q.numberTag = s(k.tag);
    // A window name, not a table: seekcashin or seekcashout as registered below. The selectList
    // further down is likewise lookcashin or lookcashout.
    q.pickList = s(pick);
    q.nameField = s(k.partyName);
    // The same five fields in the same order as the columns of resultList(); keep the two in step.
    q.columns = {s("cashino"), s("datadate"), s(k.party), s(k.partyName), s("totpay")};
    q.selectList = s(list);
    q.partner.pshowform = s(k.partyPick);
    q.partner.pshowselect = s(k.partyTable);
    q.partner.pshoworder = s(k.partyTag);
    q.partner.pshowkey = s(k.party);
    q.partnerRequired = true;
    return q;
}

// The receipt query is the common one plus a finder button that names the window outpcsfmt; the
// payment query goes without it.
fw::DocQuery cashinsfmt() {
    fw::DocQuery q = query(kReceipt, "收款沖帳查詢處理", "seekcashin", "lookcashin");
    q.finder = s("outpcsfmt");
    q.finderTip = s("客戶資料查詢");
    return q;
}

// ---- Result lists ----

fw::SelectList resultList(const Kind& k, const char* caption) {
    // Designated initializers keep the order of the members of SelectList, as C++ requires. Only
    // totpay carries a picture.
    return {.caption = s(caption),
            .columns = {{s("cashino"), s(k.numberCaption)},
                        {s("datadate"), s("沖帳日期")},
                        {s(k.party), s(k.partyCaption)},
                        {s(k.partyName), s(k.spacedName)},
                        amount("totpay", "沖帳金額")},
            .minMax = false};
}

// ---- Pick lists ----

fw::PickList pickList(const Kind& k, const char* caption) {
    // Reads from the view of the Kind, stcashin_sv or cashout_sv, where the query window names the
    // table itself.
    fw::PickList l{s(caption),
                   s(k.view),
                   {{s("cashino"), s("沖款單號")},
                    {s("datadate"), s("沖帳日期")},
                    {s(k.party), s(k.partyCaption)},
                    {s(k.partyName), s(k.spacedName)},
                    amount("totpay", "沖抵帳款額")}};
    l.minMax = false;
    return l;
}

// ---- Browse-all windows ----

fw::BrowseMember browse(const Kind& k, const char* name, const char* caption) {
    const QString amo = rt::state().cAmopic;
    QList<fw::BrowseColumn> columns{{s("cashino"), s("沖帳單號")},
                                    {s("datadate"), s("沖帳日期")},
                                    {s(k.party), s(k.partyCaption)},
                                    {s(k.partyName), s(k.nameCaption)},
                                    {s("monthsec"), s("帳款月份")},
                                    {s("curtype"), s("幣別")},
                                    {s("exrate"), s("匯率")}};
    // Only the first entry spells out std::pair: it fixes the element type of the list, and the
    // braced entries after it are converted to that type.
    for (const auto& [field, title] : {std::pair{"cashpay", "本次收現"}, {"checkpay", "期票"}, {"dispay", "折讓"},
                                       {"prepay", "預收"}, {"backpay", "退貨"}, {"totpay", "沖帳總計"}})
        columns << fw::BrowseColumn{.field = s(field), .caption = s(title), .picture = amo};
    columns << fw::BrowseColumn{s("checkno"), s("支票號碼")} << fw::BrowseColumn{s("paydate"), s("收票日期")}
            << fw::BrowseColumn{s("cashdate"), s("兌現日期")} << fw::BrowseColumn{s("paybank"), s("付款銀行")}
            << fw::BrowseColumn{s("cashday"), s("預估兌現天數")} << fw::BrowseColumn{s("pcashdate"), s("預估兌現日")}
            << fw::BrowseColumn{s("outplace"), s("外地")};
    QList<fw::SortEntry> sorts;
    // Positions in the columns built above. 0 to 4 run from cashino to monthsec, the six amounts
    // take 7 to 12, and 13 is therefore checkno. A column inserted before it shifts these numbers.
    for (int n : {0, 1, 2, 3, 4, 13}) sorts << fw::SortEntry{columns[n].caption, columns[n].field};
    // Entries that keep the order in force.
    for (const char* entry : {"傳票編號", "傳票日期", "登入日期", "主要摘要"}) sorts << fw::SortEntry{s(entry), QString()};
    return {.name = s(name), .caption = s(caption), .columns = columns, .sorts = sorts, .minMax = false};
}

// Members whose pictures are the opener's, filled when it opens.
template <class Make>
rt::WindowCreator atOpening(Make make) {
    // Calls make at each opening and passes the opening arguments on to the creator it returns.
    // Calling make at registration instead would freeze the picture at its value of that time.
    return [make](const rt::WindowArgs& a) { return make()(a); };
}

}  // namespace

void registerLists() {
    const auto reg = [](const char* name, rt::WindowCreator c) { rt::registerWindow(QString::fromLatin1(name), c); };
    // The two query windows are passed as finished creators, while the six after them go through
    // atOpening.
    reg("cashinsfmt", fw::docQueryCreator(cashinsfmt()));
    reg("cashoutsfmt", fw::docQueryCreator(query(kPayment, "付款沖帳查詢處理", "seekcashout", "lookcashout")));
    reg("lookcashin", atOpening([] { return fw::selectListCreator(resultList(kReceipt, "收款沖帳瀏覽視窗")); }));
    reg("lookcashout", atOpening([] { return fw::selectListCreator(resultList(kPayment, "付款沖帳瀏覽視窗")); }));
    reg("seekcashin", atOpening([] { return fw::pickListCreator(pickList(kReceipt, "收款沖帳查詢")); }));
    reg("seekcashout", atOpening([] { return fw::pickListCreator(pickList(kPayment, "付款沖帳查詢")); }));
    reg("lookcashibrs", atOpening([] { return fw::browseCreator(browse(kReceipt, "lookcashibrs", "應收沖帳資料瀏覽")); }));
    reg("lookcashobrs", atOpening([] { return fw::browseCreator(browse(kPayment, "lookcashobrs", "應付沖帳資料瀏覽")); }));
}

}  // namespace zq::accounts
