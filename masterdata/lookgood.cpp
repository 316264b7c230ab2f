/*
 * Lets the user find a goods item by code, by search criteria or by browsing, and hands the chosen
 * code back to the calling window. The query window answers a typed code directly; otherwise
 * findGoods runs the first criterion filled in, and the number of rows decides between a direct
 * answer, the hit list and blanks. Text criteria pass through likeRows, which lets the database
 * narrow the rows and then checks each one against a regular expression made from the same
 * pattern. That second check makes the result independent of how the database treats upper and
 * lower case.
 */
#include "masterdata/lookgood.h"

#include <QRegularExpression>

#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/browsewindow.h"
#include "framework/querywindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursormodel.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

// Width of a goods code in Big5 positions, twice that of a customer code. A typed or single found
// code is brought to it before it is answered.
constexpr int kCodeWidth = 20;

// Goods counterpart of the customer query window, with one difference in flow: its search can come
// back without any cursor at all.
class Goodsfmt : public fw::QueryWindow {
public:
    // The names in the criteria block are the ones search() passes to text(), so both places must
    // agree.
    explicit Goodsfmt(const rt::WindowArgs& args)
        : fw::QueryWindow(QStringLiteral("stdforms"), QStringLiteral("貨品查詢視窗"),
                      {{QStringLiteral("goodno"), QStringLiteral("貨品代號"), 20}, QStringLiteral("seekgood"),
                       QStringLiteral("goods"), QStringLiteral("goodn"), QStringLiteral("goodno"), 5, 20, true},
                      {{QStringLiteral("goodname"), QStringLiteral("貨品名稱"), 40},
                       {QStringLiteral("spec"), QStringLiteral("規        格"), 40},
                       {QStringLiteral("supno"), QStringLiteral("主供應商"), 25},
                       {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號"), 25},
                       {QStringLiteral("gbarcode"), QStringLiteral("條碼編號"), 25}},
                      true, args) {
    }

protected:
    // The code typed or found; blanks when nothing was found.
    void search() override {
        const QString unchanged(kCodeWidth, u' ');
        // A typed code is answered without a search or a check that the item exists. Cutting
        // before padding gives exactly 20 positions: "P-100" gets fifteen blanks behind it.
        if (!code().trimmed().isEmpty()) {
            answerPicked(codepage::big5Pad(codepage::big5Left(code(), kCodeWidth), kCodeWidth));
            return;
        }
        // Filled by position, so the order here must follow the members of GoodsQuery.
        const GoodsQuery q{text(QStringLiteral("goodname")), text(QStringLiteral("spec")),
                           text(QStringLiteral("supno")), text(QStringLiteral("sgoodno")),
                           text(QStringLiteral("gbarcode"))};
        std::unique_ptr<db::Cursor> hits = findGoods(database(), q, rt::tempfile(QStringLiteral("C")).toLower());
        // findGoods returns nullptr when every criterion is blank. That counts as no rows, so an
        // empty query is answered with blanks and does not list the whole table.
        const int n = hits ? hits->rowCount() : 0;
        if (n == 1) {
            hits->top();
            answerPicked(fw::paddedKey(hits->text(QStringLiteral("goodno")), kCodeWidth));
        } else if (n > 1) {
            // The rows now belong to pickFrom; hits is empty afterwards and must not be read
            // again.
            const fw::WindowAnswer chosen = pickFrom(QStringLiteral("lookgood"), std::move(hits));
            answerPicked(chosen.picked() ? chosen.value : QString(10, u' '));
        } else {
            answerPicked(unchanged);
        }
    }
};

}  // namespace

// Translates an SQL LIKE pattern into a regular expression: % becomes any run of characters, _
// exactly one, and everything else is escaped to stand for itself. "%a.b%" becomes ".*a\.b.*", so
// the dot matches only a dot.
QRegularExpression likeExpression(const QString& pattern) {
    QString re;
    for (QChar ch : pattern) {
        if (ch == u'%') re += QStringLiteral(".*");
        else if (ch == u'_') re += u'.';
        else re += QRegularExpression::escape(QString(ch));
    }
    // Anchoring makes the pattern cover the whole text, as LIKE does; without it "abc" would also
    // match "xabcx". The option lets % and _ match line breaks too. No case option is set, so
    // upper and lower case differ.
    return QRegularExpression(QRegularExpression::anchoredPattern(re), QRegularExpression::DotMatchesEverythingOption);
}

// Builds the expression anew on each call, which suits a single test; a loop over many rows should
// build it once, as likeRows does.
bool likeMatches(const QString& pattern, const QString& text) { return likeExpression(pattern).match(text).hasMatch(); }

// Uses the first criterion that is not blank and ignores the rest, sorting by that criterion's
// column. Returns nullptr when there is none, so callers must test the result before using it.
std::unique_ptr<db::Cursor> findGoods(db::Database& db, const GoodsQuery& q, const QString& alias) {
    const QString goods = QStringLiteral("goods");
    // One criterion: the text as typed, the column it searches, and whether the column must equal
    // the text or merely contain it.
    struct Way {
        QString typed;
        QString column;
        bool equal;
    };
    // The order sets the priority. Only the supplier code is compared for equality, since it is a
    // code and not free text.
    const Way ways[] = {{q.goodname, QStringLiteral("goodname"), false},
                        {q.spec, QStringLiteral("spec"), false},
                        {q.supno, QStringLiteral("supno"), true},
                        {q.sgoodno, QStringLiteral("sgoodno"), false},
                        {q.gbarcode, QStringLiteral("gbarcode"), false}};
    for (const Way& w : ways) {
        if (w.typed.trimmed().isEmpty()) continue;
        // Quoted because the name goes into the SQL text itself; the typed code is bound to the
        // placeholder instead.
        const QString col = db::Dialect::quote(w.column);
        if (w.equal) {
            // Stored codes keep no trailing blanks.
            QString code = codepage::big5Left(w.typed, 10);
            while (code.endsWith(u' ')) code.chop(1);
            return fw::selectRows(db, goods, {col + QStringLiteral(" = ?"), {code}}, w.column, alias);
        }
        // Wrapping the trimmed text in % finds it anywhere in the column: "bolt" becomes "%bolt%".
        // A % or _ typed by the user also works as a wildcard in likeExpression.
        return likeRows(db, goods, w.column, u'%' + w.typed.trimmed() + u'%', alias);
    }
    return nullptr;
}

// Returns a local cursor under alias holding the matching rows, possibly none but never nullptr.
// The wider database result lives under alias plus "_all", so the two cursors do not share a name,
// and it is released on return.
std::unique_ptr<db::Cursor> likeRows(db::Database& db, const QString& table, const QString& column,
                                     const QString& pattern, const QString& alias) {
    // The engine's LIKE may ignore case: it narrows, the match here decides.
    std::unique_ptr<db::Cursor> rows =
        fw::selectRows(db, table, fw::likeText(column, pattern), column, alias + QStringLiteral("_all"));
    // The local copy takes its fields from the schema, and values are copied by position below.
    // This relies on selectRows delivering the columns in the order of def.fields.
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), table);
    std::unique_ptr<db::Cursor> hits = db::Cursor::local(alias, def.fields);
    const int at = rows->columnIndex(column);
    const QRegularExpression like = likeExpression(pattern);
    // Rows are appended in the order they were read, so the copy stays sorted by the searched
    // column.
    for (rows->top(); rows->hasRow(); rows->skip()) {
        if (!like.match(rows->value(at).toString()).hasMatch()) continue;
        hits->append();
        for (int c = 0; c < def.fields.size(); ++c) hits->setValue(c, rows->value(c));
    }
    // Appending leaves the cursor at the end; callers get it on the first row.
    hits->top();
    return hits;
}

QWidget* makeSeekgood(const rt::WindowArgs& args) {
    // The formatter below addresses desc1 as column 3, counted from 1, so that number depends on
    // the column order given here.
    auto* w = new fw::PickWindow(QStringLiteral("seekgood"), QStringLiteral("貨品選擇視窗"), args);
    w->openPickView(QStringLiteral("goods_sv"), {{QStringLiteral("goodno"), QStringLiteral("貨品代號")},
                                                 {QStringLiteral("goodname"), QStringLiteral("貨品名稱")},
                                                 {QStringLiteral("desc1"), QStringLiteral("產品描述")},
                                                 {QStringLiteral("kindno"), QStringLiteral("貨品類別")}});
    // The description shows its first 100 positions, a Chinese character taking two.
    if (db::CursorModel* m = w->showgrid1()->model())
        m->setFormatter(w->showgrid1()->modelColumn(3),
                        [](const QVariant& v) { return codepage::big5Left(v.toString(), 100); });
    return fw::asModal(w);
}

QWidget* makeGoodsfmt(const rt::WindowArgs& args) { return fw::asModal(new Goodsfmt(args)); }

// Shows the rows found by the query window; besides code and name, its columns are the fields that
// can be searched.
QWidget* makeLookgood(const rt::WindowArgs& args) {
    return fw::asModal(new fw::HitList(QStringLiteral("lookgood"), QStringLiteral("貨品資料瀏覽視窗"),
                                   {{QStringLiteral("goodno"), QStringLiteral("貨品代號")},
                                    {QStringLiteral("goodname"), QStringLiteral("貨品名稱")},
                                    {QStringLiteral("spec"), QStringLiteral("規     格")},
                                    {QStringLiteral("supno"), QStringLiteral("主供應商")},
                                    {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號")},
                                    {QStringLiteral("gbarcode"), QStringLiteral("條碼編號")}},
                                   kCodeWidth, QString(10, u' '), args));
}

QWidget* makeLookgoodbrs(const rt::WindowArgs& args) {
    // The grid shows stock, cost and date fields as well, but sorting is offered only for the code
    // and the five fields of the query window.
    const QList<fw::BrowseColumn> columns{
        {QStringLiteral("goodno"), QStringLiteral("貨品代號")},   {QStringLiteral("goodname"), QStringLiteral("貨  品  名  稱")},
        {QStringLiteral("spec"), QStringLiteral("貨  品  規  格")}, {QStringLiteral("unit"), QStringLiteral("單位")},
        {QStringLiteral("listprice"), QStringLiteral("標準售價")}, {QStringLiteral("quantity"), QStringLiteral("目前庫存")},
        {QStringLiteral("safeqty"), QStringLiteral("安全庫存")},   {QStringLiteral("stocks"), QStringLiteral("存放位置")},
        {QStringLiteral("cost"), QStringLiteral("平均成本")},      {QStringLiteral("scost"), QStringLiteral("標準成本")},
        {QStringLiteral("supno"), QStringLiteral("主供應商")},     {QStringLiteral("supname"), QStringLiteral("廠商名稱")},
        {QStringLiteral("model"), QStringLiteral("廠牌")},         {QStringLiteral("size1"), QStringLiteral("型別")},
        {QStringLiteral("gbarcode"), QStringLiteral("條碼編號")},  {QStringLiteral("sgoodno"), QStringLiteral("原廠貨號")},
        {QStringLiteral("lastin"), QStringLiteral("最近入庫日")},  {QStringLiteral("lastout"), QStringLiteral("最近出庫日")},
        {QStringLiteral("kindno"), QStringLiteral("類別")},
    };
    const QList<fw::SortEntry> sorts{
        {QStringLiteral("貨品代號"), QStringLiteral("goodno")}, {QStringLiteral("貨品名稱"), QStringLiteral("goodname")},
        {QStringLiteral("規格"), QStringLiteral("spec")},       {QStringLiteral("主供應商"), QStringLiteral("supno")},
        {QStringLiteral("原廠貨號"), QStringLiteral("sgoodno")}, {QStringLiteral("條碼編號"), QStringLiteral("gbarcode")},
    };
    auto* w = new fw::BrowseWindow(QStringLiteral("lookgoodbrs"), QStringLiteral("貨品基本資料瀏覽"), columns, sorts,
                                   QStringLiteral("速        查"), kCodeWidth, args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::md
