/*
 * Finds a supplier from a typed code, tax number, telephone, name or address and answers its
 * ten-wide code. The query window goes through these from the most exact to the loosest and stops
 * at the first one filled in: the code is answered as it stands, the tax number is looked up
 * directly, and the other three are turned into a cursor of hits from which the user picks in the
 * list window. The lookups take the database as an argument and keep no state of their own. A
 * second, separate window browses suppliers with a choice of sort columns.
 */
#include "masterdata/looksup.h"

#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/browsewindow.h"
#include "masterdata/payment.h"
#include "framework/querywindow.h"
#include "platform/codepage/codepage.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

// The width of the supplier codes the windows answer. The code field of the query window repeats
// it as a literal 10, so the two must change together.
constexpr int kCodeWidth = 10;

class Supssfmt : public fw::QueryWindow {
public:
    explicit Supssfmt(const rt::WindowArgs& args)
        : fw::QueryWindow(QStringLiteral("supssfmt"), QStringLiteral("廠商資料查詢"),
                      {{QStringLiteral("supno"), QStringLiteral("廠商代號"), 10}, QStringLiteral("seeksup"),
                       QStringLiteral("sup"), QStringLiteral("supn"), QStringLiteral("supno")},
                      {{QStringLiteral("idno"), QStringLiteral("統一編號"), 8},
                       {QStringLiteral("tel1"), QStringLiteral("電        話"), 20},
                       {QStringLiteral("supname"), QStringLiteral("廠商名稱"), 50},
                       {QStringLiteral("addressc"), QStringLiteral("公司地址"), 60}},
                      true, args) {
        codeField()->pkeepcase = true;  // supplier codes are looked up as typed
    }

protected:
    // The code typed or found; blanks when nothing was found; cancelled when
    // the list is.
    void search() override {
        const QString unchanged(kCodeWidth, u' ');
        // A code wins over everything else. The trimmed copy serves only this test; the answer is
        // built from the text as typed, so leading blanks survive: "A01" is answered as "A01" and
        // seven blanks.
        if (!code().trimmed().isEmpty()) {
            answerPicked(codepage::big5Pad(codepage::big5Left(code(), kCodeWidth), kCodeWidth));
            return;
        }
        const QString idno = text(QStringLiteral("idno"));
        if (!idno.trimmed().isEmpty()) {
            // A tax number that finds nothing answers blanks and does not fall through to the
            // criteria below.
            const auto found = supplierOfTaxNumber(database(), idno);
            answerPicked(found ? fw::paddedKey(*found, kCodeWidth) : unchanged);
            return;
        }
        const SupQuery q{text(QStringLiteral("tel1")), text(QStringLiteral("supname")), text(QStringLiteral("addressc"))};
        std::unique_ptr<db::Cursor> hits = findSuppliers(database(), q, rt::tempfile(QStringLiteral("C")).toLower());
        // Null means that all three texts were blank. A search without hits still yields a cursor,
        // so it goes on to an empty list.
        if (!hits) {
            answerPicked(unchanged);
            return;
        }
        // The list opens whatever the number of suppliers found.
        const fw::WindowAnswer chosen = pickFrom(QStringLiteral("looksup"), std::move(hits));
        if (chosen.picked())
            answerPicked(chosen.value);
        else
            answerCancelled();
    }
};

}  // namespace

// The caller must rule out a blank number: it would shrink to the empty text and match a supplier
// stored with an empty one.
std::optional<QString> supplierOfTaxNumber(db::Database& db, const QString& idno) {
    QString want = codepage::big5Left(idno, 8);
    while (want.endsWith(u' ')) want.chop(1);  // stored without trailing blanks
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("sup"));
    const QString supno = db::Dialect::quote(QStringLiteral("supno"));
    // Several suppliers may share a number, so the sort by code decides which one LIMIT 1 keeps:
    // of B02 and A01 it is A01.
    const QVector<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 LIMIT 1")
                    .arg(supno, fw::sqlTableName(db, def), db::Dialect::quote(QStringLiteral("idno")),
                         db.dialect().textOrder(supno)),
                {want});
    if (rows.isEmpty()) return std::nullopt;
    return rows.first().value(0).toString();
}

// The criteria are not combined. With telephone "02" and a name both given, only the telephone is
// searched, and "02-1234" is found while "(02)1234" is not.
std::unique_ptr<db::Cursor> findSuppliers(db::Database& db, const SupQuery& q, const QString& alias) {
    const QString sup = QStringLiteral("sup");
    const QString tel = q.tel.trimmed(), name = q.supname.trimmed(), address = q.addressc.trimmed();
    if (!tel.isEmpty()) return fw::selectRows(db, sup, fw::beginsWith(QStringLiteral("tel1"), tel), QStringLiteral("tel1"), alias);
    if (!name.isEmpty())
        return fw::selectRows(db, sup, fw::containsText(QStringLiteral("supname"), name), QStringLiteral("supname"), alias);
    if (!address.isEmpty())
        return fw::selectRows(db, sup, fw::containsText(QStringLiteral("addressc"), address), QStringLiteral("addressc"), alias);
    return nullptr;
}

QWidget* makeSupssfmt(const rt::WindowArgs& args) { return fw::asModal(new Supssfmt(args)); }

QWidget* makeLooksup(const rt::WindowArgs& args) {
    return fw::asModal(new fw::HitList(QStringLiteral("looksup"), QStringLiteral("廠商資料瀏覽視窗"),
                                   {{QStringLiteral("supno"), QStringLiteral("廠商代號")},
                                    {QStringLiteral("supname"), QStringLiteral("廠  商  名  稱")},
                                    {QStringLiteral("tel1"), QStringLiteral("電      話")},
                                    {QStringLiteral("idno"), QStringLiteral("統一編號")},
                                    {QStringLiteral("addressc"), QStringLiteral("公  司  地  址")}},
                                   kCodeWidth, QStringLiteral("NOSHOW"), args));
}

QWidget* makeLooksupbrs(const rt::WindowArgs& args) {
    // The payment column takes its text from paymentOfRow, which also reads payday. That field is
    // not listed here but must be in the browsed cursor, or the column stays empty.
    const QList<fw::BrowseColumn> columns{
        {QStringLiteral("supno"), QStringLiteral("廠商代號")},
        {QStringLiteral("supname"), QStringLiteral("廠  商  名  稱")},
        {QStringLiteral("tel1"), QStringLiteral("電      話")},
        {QStringLiteral("fax1"), QStringLiteral("傳       真")},
        {QStringLiteral("idno"), QStringLiteral("統一編號")},
        {QStringLiteral("addressc"), QStringLiteral("公司地址")},
        {QStringLiteral("addressr"), QStringLiteral("發票地址")},
        {QStringLiteral("addresss"), QStringLiteral("送 貨 地 址 1")},
        {QStringLiteral("attention"), QStringLiteral("聯絡人")},
        {QStringLiteral("mobtel"), QStringLiteral("行動電話")},
        {QStringLiteral("paytype"), QStringLiteral("付款方式"), paymentOfRow},
        {QStringLiteral("debtday"), QStringLiteral("結帳日")},
        {QStringLiteral("email"), QStringLiteral("E-MAIL")},
    };
    const QList<fw::SortEntry> sorts{
        {QStringLiteral("廠商代號"), QStringLiteral("supno")}, {QStringLiteral("廠商名稱"), QStringLiteral("supname")},
        {QStringLiteral("統一編號"), QStringLiteral("idno")},  {QStringLiteral("電話"), QStringLiteral("tel1")},
        {QStringLiteral("傳真"), QStringLiteral("fax1")},      {QStringLiteral("公司地址"), QStringLiteral("addressc")},
    };
    return fw::asModal(new fw::BrowseWindow(QStringLiteral("looksupbrs"), QStringLiteral("廠商基本資料瀏覽"), columns,
                                        sorts, QStringLiteral("速        查"), kCodeWidth, args));
}

}  // namespace zq::md
