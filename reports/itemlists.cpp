/*
 * Builds the descriptions of five printed lists of stock document lines. One builder for purchases
 * and one for sales take flags, fill in the tables, the window's choosers and the names of rows,
 * fields and values, and store a run function that does the work later. That function reads the
 * choosers back by name, puts the report values in a map, collects conditions in a Selection, has
 * documentLines turn them into a query over lines and header, and hands the result to
 * printSelection. The name of a chooser or value therefore has to be the same where it is declared
 * and where it is used.
 */
#include "reports/itemlists.h"

#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::reports {

namespace {

// The name daterange is the key by which dateValues and the run functions read this chooser back.
// The table passed in is the document header's, while the conditions built later test the line's
// own tradedate.
Chooser dates(const char* caption, const char* table) {
    return {.kind = Chooser::Dates, .name = s("daterange"), .caption = s(caption), .dateTable = s(table),
            .dateField = s("tradedate")};
}
Chooser suppliers() {
    return {.kind = Chooser::Codes, .name = s("suprange"), .caption = s("廠商代號 從"), .pick = s("seeksup"),
            .table = s("sup"), .tag = s("supn"), .key = s("supno")};
}
Chooser customers() {
    return {.kind = Chooser::Codes, .name = s("ctmrange"), .caption = s("客戶代號 從"), .pick = s("seekctm"),
            .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno")};
}
Chooser goods() {
    return {.kind = Chooser::Codes, .name = s("goodsrange"), .caption = s("貨品代號 從"), .pick = s("seekgood"),
            .table = s("goods"), .tag = s("goodn"), .key = s("goodno")};
}

// The code range `name` as the report values `from` and `to`, padded to 10
// characters or as typed.
void codeValues(const ReportWindow& w, QVariantMap& v, const char* name, const char* from, const char* to,
                bool padded) {
    // These values only serve the report. The query's conditions come separately from codesWithin,
    // so padding here does not alter which lines are selected.
    const QString b = w.codeFrom(s(name)), e = w.codeTo(s(name));
    v[s(from)] = padded ? codepage::big5Pad(b, 10) : b;
    v[s(to)] = padded ? codepage::big5Pad(e, 10) : e;
}
void dateValues(const ReportWindow& w, QVariantMap& v, const char* from, const char* to) {
    v[s(from)] = w.dateFrom(s("daterange"));
    v[s(to)] = w.dateTo(s("daterange"));
}

// The document's tax on the last of its lines in `order`, 0 on the others.
QString taxOnLastLine(const QString& order) {
    // LEAD looks at the next line in the list's own order. For lines of documents A, A and B with
    // taxes 50 and 30 the result is 0, 50 and 30: the first A sees another A, the second sees B,
    // and on the final row LEAD is null, so the comparison is not true and ELSE applies. This
    // relies on a document's lines standing next to each other in `order`. Window functions run
    // after WHERE, so the tax lands on the last line that the ranges let through.
    return QStringLiteral("CASE WHEN LEAD(l.tradeno) OVER (ORDER BY %1) = l.tradeno THEN 0 ELSE COALESCE(h.tax, 0) END")
        .arg(order);
}

// The lines of `lines` with their `header` (by tradeno), `more` columns from
// the header h and the `joins`, and the header's tax (on the last line only
// when `lastLine`), in `order`.
Selection documentLines(Selection sel, const QString& lines, const QString& header, const QString& order,
                        bool lastLine, const QString& joins, const QVector<db::QueryColumn>& more,
                        const QHash<QString, QString>& replaced = {}) {
    const QString tax = lastLine ? taxOnLastLine(order) : s("COALESCE(h.tax, 0)");
    // WHERE 1 = 1 keeps the statement valid when there is no condition, and lets those in
    // sel.where begin with AND. The LEFT JOIN still lists a line that has no header, with a tax of
    // 0. `order` must be the same text that went into the tax expression, or the last line would
    // be a different row in the two places.
    sel.select(columnsOf(lines, s("l"), replaced) << more << db::QueryColumn{tax, s("tax N(10,0)")},
               QStringLiteral("FROM st.%1 l LEFT JOIN st.%2 h ON h.tradeno = l.tradeno%3 WHERE 1 = 1%4 ORDER BY %5")
                   .arg(lines, header, joins, sel.where, order));
    return sel;
}

// Purchase lines: the supplier's and goods item's names and the goods unit.
const char* kPurchaseJoins = " LEFT JOIN st.sup p ON p.supno = l.supno LEFT JOIN st.goods g ON g.goodno = l.goodno";
// p and g are aliases defined by kPurchaseJoins, so the two constants have to be passed together.
// A code with no match in st.sup or st.goods yields nulls, which become empty strings here.
const QVector<db::QueryColumn> kPurchaseNames{{s("COALESCE(p.supname, '')"), s("supname C(50)")},
                                              {s("COALESCE(g.goodname, '')"), s("goodname C(40)")},
                                              {s("COALESCE(g.unit, '')"), s("gunit C(4)")}};

ReportDesc purchaseList(const char* name, const char* title, bool returns, bool byGoods) {
    const char* lines = returns ? "ibitem" : "ipitem";
    const char* header = returns ? "inpback" : "inp";
    ReportDesc d{.name = s(name), .title = s(title), .modal = false,
                 .opens = {s(lines) + s(returns ? " ibitemn" : " ipitemn"), s(header) + s(returns ? " inpbn" : " inpn"),
                           s("sup supn"), s("goods goodn")},
                 .choosers = {dates(returns ? "進退期間 從" : "進貨期間 從", header), suppliers()}};
    // The goods chooser is added under the same condition that guards its use in run, so the plain
    // receipt list never asks for a goodsrange that its window lacks.
    if (returns || byGoods) d.choosers << goods();
    d.inputs.rows = {s(lines)};
    d.inputs.fields = byGoods ? QStringList{s("tax")} : QStringList{s("supname"), s("goodname"), s("gunit"), s("tax")};
    d.inputs.variables = stockDecimals().keys() + QStringList{s("lcBsupno"), s("lcEsupno"), s("lcBdayno"), s("lcEdayno")};
    if (returns) d.inputs.variables << s("lcBtrano") << s("lcEtrano");
    if (byGoods) d.inputs.variables << s("lcBgoodno") << s("lcEgoodno");
    // The strings are captured by value because the function is kept in the description and runs
    // after this builder has returned.
    d.run = [name = s(name), lines = s(lines), header = s(header), returns, byGoods](ReportWindow& w, const Run& r) {
        QVariantMap v = stockDecimals();
        // The receipt list pads its supplier codes; the others take them as typed.
        codeValues(w, v, "suprange", "lcBsupno", "lcEsupno", !returns && !byGoods);
        // The return list passes its goods range as lcBtrano and lcEtrano, the list by goods as
        // lcBgoodno and lcEgoodno, matching the names added to inputs.variables above.
        if (returns) codeValues(w, v, "goodsrange", "lcBtrano", "lcEtrano", false);
        if (byGoods) codeValues(w, v, "goodsrange", "lcBgoodno", "lcEgoodno", false);
        dateValues(w, v, "lcBdayno", "lcEdayno");
        Selection sel;
        sel.narrow(w.datesWithin(s("daterange"), s("l.tradedate")));
        sel.narrow(w.codesWithin(s("suprange"), s("l.supno")));
        if (returns || byGoods) sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        const db::Dialect& d = w.database().dialect();
        // l._rowid comes last to settle ties, so that the tax expression and the final ORDER BY
        // agree on which line of a document is the last.
        const QString order =
            byGoods ? d.textOrder(s("l.goodno")) + s(", l.tradedate, ") + d.textOrder(s("l.supno")) + s(", l._rowid")
                    : s("l.tradedate, ") + d.textOrder(s("l.tradeno")) + s(", l._rowid");
        // Sorted by goods, the lines of one document are spread out, and comparing neighbours
        // could not find its last line. So lastLine is false and each line shows the document's
        // full tax: a tax of 50 on a document of three lines appears three times.
        sel = byGoods ? documentLines(sel, lines, header, order, false, {}, {})
                      : documentLines(sel, lines, header, order, true, s(kPurchaseJoins), kPurchaseNames);
        // The layout's name is the list's own with r in front, so pdayia prints rpdayia.
        w.printSelection(sel, r, u'r' + name, v, returns ? s("S查無資料") : QString());
    };
    return d;
}

ReportDesc salesList(bool returns) {
    ReportDesc d{.name = s(returns ? "pdayob" : "pdayoc"),
                 .title = s(returns ? "期間銷退資料列印" : "客戶銷貨明細列印"),
                 .modal = false,
                 .opens = {s(returns ? "obitem obitemn" : "opitem opitemn"), s(returns ? "outback outbn" : "outp outpn"),
                           s("ctm ctmn"), s("goods goodn")},
                 .choosers = {dates(returns ? "銷退期間 從" : "銷貨期間 從", returns ? "outback" : "outp"),
                              customers()}};
    // Options are numbered from 1 in the order listed, so by customer is 2, the number
    // shipmentLines tests for.
    if (returns) d.choosers << goods();
    else
        d.choosers << Chooser{.kind = Chooser::Options, .name = s("sortby"), .caption = s("排序方式"),
                              .options = {s("依日期"), s("依客戶")}};
    d.inputs.rows = {s(returns ? "obitem" : "opitem")};
    d.inputs.variables = stockDecimals().keys();
    if (returns) {
        d.inputs.fields = {s("salesno"), s("remark"), s("tax")};
        d.inputs.variables << s("lcBctmno") << s("lcEctmno") << s("lcBgoodno") << s("lcEgoodno") << s("ldBdayno")
                           << s("ldEdayno");
    } else {
        d.inputs.fields = shipmentFields();
        d.inputs.variables << shipmentValues();
    }
    d.run = [returns](ReportWindow& w, const Run& r) {
        QVariantMap v = stockDecimals();
        if (returns) {
            Selection sel;
            sel.narrow(w.datesWithin(s("daterange"), s("l.tradedate")));
            sel.narrow(w.codesWithin(s("ctmrange"), s("l.ctmno")));
            const QString byDate =
                s("l.tradedate, ") + w.database().dialect().textOrder(s("l.tradeno")) + s(", l._rowid");
            codeValues(w, v, "ctmrange", "lcBctmno", "lcEctmno", false);
            codeValues(w, v, "goodsrange", "lcBgoodno", "lcEgoodno", false);
            dateValues(w, v, "ldBdayno", "ldEdayno");
            sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
            sel = documentLines(sel, s("obitem"), s("outback"), byDate, true, {},
                                {{s("COALESCE(h.salesno, '')"), s("salesno C(10)")},
                                 {s("COALESCE(h.remark, '')"), s("remark C(50)")}});
            w.printSelection(sel, r, s("rpdayob"), v);
            return;
        }
        w.printSelection(shipmentLines(w, v), r, s("rpdayoc"), v);
    };
    return d;
}

}  // namespace

// The first five are the columns shipmentLines passes to documentLines, and tax is the one
// documentLines appends. A column added there needs its name here.
QStringList shipmentFields() {
    return {s("salesno"), s("iamount"), s("remark"), s("frecpno"), s("ctmname"), s("tax")};
}

QStringList shipmentValues() {
    return {s("lcBctmno"), s("lcEctmno"), s("lcBdayno"), s("lcEdayno"), s("lnOpkey1"), s("lcPtype")};
}

// Needs a window with the choosers daterange, ctmrange and sortby. `v` is added to and not
// cleared, so the stock decimals put in by the caller stay.
Selection shipmentLines(ReportWindow& w, QVariantMap& v) {
    Selection sel;
    sel.narrow(w.datesWithin(s("daterange"), s("l.tradedate")));
    sel.narrow(w.codesWithin(s("ctmrange"), s("l.ctmno")));
    const db::Dialect& d = w.database().dialect();
    const QString byDate = s("l.tradedate, ") + d.textOrder(s("l.tradeno")) + s(", l._rowid");
    codeValues(w, v, "ctmrange", "lcBctmno", "lcEctmno", true);
    dateValues(w, v, "lcBdayno", "lcEdayno");
    const int sortBy = w.option(s("sortby"));
    v[s("lnOpkey1")] = sortBy;
    v[s("lcPtype")] = s("rpdayoc");
    // Setting 1/282 "6": the second quantity and price stand for the line's own.
    const bool second = setting::trade::secondQuantity() == QLatin1String("6");
    // The keys are columns of opitem and the values are the expressions read in their place, so
    // the layout goes on using the names tradeqty and saleprice.
    const QHash<QString, QString> replaced =
        second ? QHash<QString, QString>{{s("tradeqty"), s("l.pqty1")}, {s("saleprice"), s("l.saleprice2")}}
               : QHash<QString, QString>{};
    // Has to follow the same choice as `replaced`, or the amount would not be the product of the
    // quantity and price shown. With tradeqty 24 at 5 and pqty1 2 at 55, the setting gives 2, 55
    // and 110; otherwise the line shows 24, 5 and 120.
    const QString amount = second ? s("l.pqty1 * l.saleprice2") : s("l.saleprice * l.tradeqty");
    // The customer goes in front of the date order and does not replace it, so the lines of a
    // document stay together within a customer, as the tax on the last line requires.
    const QString order = sortBy == 2 ? d.textOrder(s("l.ctmno")) + s(", ") + byDate : byDate;
    return documentLines(sel, s("opitem"), s("outp"), order, true, s(" LEFT JOIN st.ctm c ON c.ctmno = l.ctmno"),
                         {{s("COALESCE(h.salesno, '')"), s("salesno C(10)")},
                          {amount, s("iamount N(14,3)")},
                          {s("COALESCE(h.remark, '')"), s("remark C(50)")},
                          {s("COALESCE(h.recpno, '')"), s("frecpno C(10)")},
                          {s("COALESCE(c.ctmname, '')"), s("ctmname C(50)")}},
                         replaced);
}

// The two flags are returns and byGoods, in that order.
ReportDesc pdayiaDesc() { return purchaseList("pdayia", "期間進貨資料列印", false, false); }
ReportDesc pdayigDesc() { return purchaseList("pdayig", "貨品進貨明細列印", false, true); }
ReportDesc pdayibDesc() { return purchaseList("pdayib", "期間進貨退出資料列印", true, false); }
ReportDesc pdayocDesc() { return salesList(false); }
ReportDesc pdayobDesc() { return salesList(true); }

}  // namespace zq::reports
