/*
 * Lets the user find a customer by code, by search criteria or by browsing, and hands the chosen
 * code back to the calling window. In the query window a typed code is answered at once without a
 * look at the table. Otherwise the criteria go through findCustomers and the row count decides: a
 * single row is answered directly, several are offered in the hit list, none gives a blank code.
 * The pick list, hit list and browse window are mainly column descriptions handed to framework
 * windows, and each maker returns its window through fw::asModal.
 */
#include "masterdata/lookctm.h"

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/browsewindow.h"
#include "masterdata/payment.h"
#include "framework/querywindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursormodel.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::md {

namespace {

// Shared by all four windows built here, so a change to it reaches each of them.
const QString kStdforms = QStringLiteral("stdforms");
// Width of a customer code in Big5 positions, where a Chinese character takes two. Typed codes are
// cut and padded to it, and it is also passed to the hit list and the browse window.
constexpr int kCodeWidth = 10;

// The answer that stands for no customer: a code of full width made of blanks, not an empty
// string. The query window and the hit list both use it, so callers see one form of it.
QString blanks() { return QString(kCodeWidth, u' '); }

class Ctmsfmt : public fw::QueryWindow {
public:
    // The first block describes the code field with its pick list and names the same form, table,
    // tag and key as pickCustomer, so the two must change together. The second block names the
    // criteria; search() reads them back by these names, so a renamed entry must be renamed there
    // too.
    explicit Ctmsfmt(const rt::WindowArgs& args)
        : fw::QueryWindow(kStdforms, QStringLiteral("客戶資料查詢視窗"),
                      {{QStringLiteral("ctmno"), QStringLiteral("客戶代號"), 10}, QStringLiteral("seekctm"),
                       QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), 5, 10},
                      {{QStringLiteral("ectmname"), QStringLiteral("英文名稱"), 50, true},
                       {QStringLiteral("ctmname"), QStringLiteral("中文名稱"), 50, true},
                       {QStringLiteral("tel1"), QStringLiteral("電       話"), 20, true},
                       {QStringLiteral("fax1"), QStringLiteral("傳       真"), 20, true},
                       {QStringLiteral("areano"), QStringLiteral("區       別"), 10},
                       {QStringLiteral("abbrname"), QStringLiteral("英文簡稱"), 10},
                       {QStringLiteral("countryno"), QStringLiteral("國  家  別"), 10}},
                      false, args) {
    }

protected:
    // The code typed or found; blanks when nothing was found.
    void search() override {
        // A typed code wins over every criterion, and it is not checked against the table here. It
        // is cut first and padded afterwards so the result has exactly 10 positions: "A12" becomes
        // "A12" and seven blanks, while a code of 12 letters keeps its first 10.
        if (!code().trimmed().isEmpty()) {
            answerPicked(codepage::big5Pad(codepage::big5Left(code(), kCodeWidth), kCodeWidth));
            return;
        }
        // Filled by position, so the order must follow the members of CtmQuery, which differs from
        // the order of the fields on the window. The values go in as typed; findCustomers trims
        // them.
        const CtmQuery q{text(QStringLiteral("abbrname")), text(QStringLiteral("ectmname")),
                         text(QStringLiteral("ctmname")),  text(QStringLiteral("tel1")),
                         text(QStringLiteral("fax1")),     text(QStringLiteral("areano")),
                         text(QStringLiteral("countryno"))};
        std::unique_ptr<db::Cursor> hits = findCustomers(database(), q, rt::tempfile(QStringLiteral("C")).toLower());
        // The count is taken before the cursor is moved away below. With all criteria blank
        // findCustomers returns the whole table, so the user then gets every customer to choose
        // from.
        const int n = hits->rowCount();
        if (n == 1) {
            // The cursor must stand on the only row before its code is read.
            hits->top();
            answerPicked(fw::paddedKey(hits->text(QStringLiteral("ctmno")), kCodeWidth));
        } else if (n > 1) {
            // Ownership of the rows passes to pickFrom, so hits must not be used after this call.
            // Leaving the list without a choice gives the same blanks as finding nothing.
            const fw::WindowAnswer chosen = pickFrom(QStringLiteral("lookctm"), std::move(hits));
            answerPicked(chosen.picked() ? chosen.value : blanks());
        } else {
            answerPicked(blanks());
        }
    }
};

}  // namespace

// Sets only these four members; whatever else the caller put into the field stays as it was.
void pickCustomer(fw::LookupSource& field) {
    field.pshowform = QStringLiteral("seekctm");
    field.pshowselect = QStringLiteral("ctm");
    field.pshoworder = QStringLiteral("ctmn");
    field.pshowkey = QStringLiteral("ctmno");
}

// The same settings on a freshly made source, for callers that have no lookup field of their own
// to fill.
fw::LookupSource customerPick() {
    fw::LookupSource pick;
    pickCustomer(pick);
    return pick;
}

std::unique_ptr<db::Cursor> findCustomers(db::Database& db, const CtmQuery& q, const QString& alias) {
    // One possible search: the trimmed text that decides whether it applies, its condition, and
    // the field that sorts the result.
    struct Way {
        QString text;
        fw::Condition where;
        QString order;
    };
    const QString abbr = q.abbrname.trimmed(), ename = q.ectmname.trimmed(), cname = q.ctmname.trimmed(),
                  tel = q.tel.trimmed(), fax = q.fax.trimmed(), area = q.areano.trimmed(),
                  country = q.countryno.trimmed();
    // The order of the entries is the priority. Names match anywhere in the field, while phone,
    // fax, area and country must match from the start. A phone or fax number is looked for in both
    // stored numbers, but the rows are sorted by the first one.
    const Way ways[] = {
        {abbr, fw::containsText(QStringLiteral("abbrname"), abbr), QStringLiteral("abbrname")},
        {ename, fw::containsText(QStringLiteral("ectmname"), ename), QStringLiteral("ectmname")},
        {cname, fw::containsText(QStringLiteral("ctmname"), cname), QStringLiteral("ctmname")},
        {tel, fw::either(fw::beginsWith(QStringLiteral("tel1"), tel), fw::beginsWith(QStringLiteral("tel2"), tel)),
         QStringLiteral("tel1")},
        {fax, fw::either(fw::beginsWith(QStringLiteral("fax1"), fax), fw::beginsWith(QStringLiteral("fax2"), fax)),
         QStringLiteral("fax1")},
        {area, fw::beginsWith(QStringLiteral("areano"), area), QStringLiteral("areano")},
        {country, fw::beginsWith(QStringLiteral("countryno"), country), QStringLiteral("countryno")},
    };
    // Criteria are not combined: with phone "02" and area "A" typed, only the phone is searched
    // and the area is ignored. Conditions built from blank text are never used.
    for (const Way& w : ways)
        if (!w.text.isEmpty()) return fw::selectRows(db, QStringLiteral("ctm"), w.where, w.order, alias);
    return fw::selectRows(db, QStringLiteral("ctm"), {}, QStringLiteral("ctmno"), alias);
}

QWidget* makeSeekctm(const rt::WindowArgs& args) {
    // The formatter below counts grid columns from 1, so 2 and 3 are ectmname and ctmname.
    // Inserting or moving a column here means changing those numbers as well.
    auto* w = new fw::PickWindow(kStdforms, QStringLiteral("客戶選擇視窗"), args);
    w->openPickView(QStringLiteral("ctm_sv"),
                    {{QStringLiteral("ctmno"), QStringLiteral("客 戶 代 號")},
                     {QStringLiteral("ectmname"), QStringLiteral("英   文   名   稱      "), 20},
                     {QStringLiteral("ctmname"), QStringLiteral("中         文         名          稱"), 20}});
    // The names show their first 20 positions, a Chinese character taking two.
    if (db::CursorModel* m = w->showgrid1()->model())
        for (int n : {2, 3})
            m->setFormatter(w->showgrid1()->modelColumn(n),
                            [](const QVariant& v) { return codepage::big5Left(v.toString(), 20); });
    return fw::asModal(w);
}

QWidget* makeCtmsfmt(const rt::WindowArgs& args) { return fw::asModal(new Ctmsfmt(args)); }

// Shows the rows the query window found. The code width and the blanks passed at the end match the
// ones search() works with.
QWidget* makeLookctm(const rt::WindowArgs& args) {
    return fw::asModal(new fw::HitList(kStdforms, QStringLiteral("客戶資料瀏覽視窗"),
                                   {{QStringLiteral("ctmno"), QStringLiteral("客戶代號")},
                                    {QStringLiteral("ectmname"), QStringLiteral("英  文  名  稱")},
                                    {QStringLiteral("tel1"), QStringLiteral("電　　話")},
                                    {QStringLiteral("fax1"), QStringLiteral("傳　　真")},
                                    {QStringLiteral("ctmname"), QStringLiteral("客  戶  名  稱")},
                                    {QStringLiteral("addressc"), QStringLiteral("中  文  地  址")},
                                    {QStringLiteral("addr1"), QStringLiteral("英  文  地  址(1)")},
                                    {QStringLiteral("addr2"), QStringLiteral("英  文  地  址(2)")},
                                    {QStringLiteral("addr3"), QStringLiteral("英  文  地  址(3)")},
                                    {QStringLiteral("addr4"), QStringLiteral("英  文  地  址(4)")}},
                                   kCodeWidth, blanks(), args));
}

QWidget* makeLookctmbrs(const rt::WindowArgs& args) {
    // The payment column is the only one that also names a function, paymentOfRow, to supply what
    // it shows; the others give just a field and a heading.
    const QList<fw::BrowseColumn> columns{
        {QStringLiteral("ctmno"), QStringLiteral("客戶代號")},
        {QStringLiteral("ectmname"), QStringLiteral("英  文  名  稱")},
        {QStringLiteral("tel1"), QStringLiteral("電      話")},
        {QStringLiteral("fax1"), QStringLiteral("傳       真")},
        {QStringLiteral("ctmname"), QStringLiteral("客  戶  名  稱")},
        {QStringLiteral("addressc"), QStringLiteral("中文地址")},
        {QStringLiteral("addr1"), QStringLiteral("英文地址(1)")},
        {QStringLiteral("addr2"), QStringLiteral("英文地址(2)")},
        {QStringLiteral("addr3"), QStringLiteral("英文地址(3)")},
        {QStringLiteral("addr4"), QStringLiteral("英文地址(4)")},
        {QStringLiteral("attention"), QStringLiteral("聯絡人")},
        {QStringLiteral("mobtel"), QStringLiteral("行動電話")},
        {QStringLiteral("paytype"), QStringLiteral("付款方式"), paymentOfRow},
        {QStringLiteral("debtday"), QStringLiteral("結帳日")},
        {QStringLiteral("email"), QStringLiteral("E-MAIL")},
    };
    // Fields offered for sorting, each with its caption. The last four columns of the grid, from
    // the mobile number on, are shown but cannot be chosen here.
    const QList<fw::SortEntry> sorts{
        {QStringLiteral("客戶代號"), QStringLiteral("ctmno")},       {QStringLiteral("英文名稱"), QStringLiteral("ectmname")},
        {QStringLiteral("電話"), QStringLiteral("tel1")},           {QStringLiteral("傳真"), QStringLiteral("fax1")},
        {QStringLiteral("客戶名稱"), QStringLiteral("ctmname")},    {QStringLiteral("中文地址"), QStringLiteral("addressc")},
        {QStringLiteral("英文地址(1)"), QStringLiteral("addr1")},   {QStringLiteral("英文地址(2)"), QStringLiteral("addr2")},
        {QStringLiteral("英文地址(3)"), QStringLiteral("addr3")},   {QStringLiteral("英文地址(4)"), QStringLiteral("addr4")},
        {QStringLiteral("聯絡人"), QStringLiteral("attention")},
    };
    auto* w = new fw::BrowseWindow(kStdforms, QStringLiteral("客戶基本資料瀏覽"), columns, sorts, QStringLiteral("速查"),
                                   kCodeWidth, args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::md
