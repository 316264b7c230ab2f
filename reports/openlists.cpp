/*
 * Prepares four lists printed from a window: order lines not yet fully shipped, for one customer
 * in a Chinese and an English form, and export invoice lines, for all customers or for one. Each
 * run function sets the decimals and range values, narrows a Selection by the same ranges and
 * passes both to printSelection. The three lists for a single customer stop before selecting lines
 * if no customer is given. Their customer condition and its bound value go into the Selection
 * first, ahead of the ranges.
 */
#include "reports/openlists.h"

#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::reports {

namespace {

Chooser goodsRange(const char* caption) {
    return {.kind = Chooser::Codes, .name = s("goodsrange"), .caption = s(caption), .pick = s("seekgood"),
            .table = s("goods"), .tag = s("goodn"), .key = s("goodno")};
}
// `nameField` only concerns the chooser in the window; the name that goes to the report is looked
// up by customerName when the list runs.
Chooser customer(const char* caption, const char* nameCaption, const char* nameField, QStringList waiting) {
    return {.kind = Chooser::Party, .name = s("ctmno"), .caption = s(caption), .pick = s("seekctm"),
            .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno"), .nameField = s(nameField),
            .nameCaption = s(nameCaption), .waiting = std::move(waiting)};
}
Chooser dates(const char* caption, const char* table) {
    return {.kind = Chooser::Dates, .name = s("daterange"), .caption = s(caption), .dateTable = s(table)};
}

// The values every window here sets for its goods and date ranges.
QStringList rangeNames() { return {s("lcBgoodno"), s("lcEgoodno"), s("lcBdayno"), s("lcEdayno")}; }
// The positions in rangeNames matter: 0 and 1 take the goods range, 2 and 3 the dates. Reordering
// that list would put values under the wrong names without a compile error.
void rangeValues(const ReportWindow& w, QVariantMap& v) {
    const QStringList names = rangeNames();
    v[names[0]] = w.codeFrom(s("goodsrange"));
    v[names[1]] = w.codeTo(s("goodsrange"));
    v[names[2]] = w.dateFrom(s("daterange"));
    v[names[3]] = w.dateTo(s("daterange"));
}

// The customer's `field`, or ten blanks when the code is not on file.
QString customerName(ReportWindow& w, const QString& code, const char* field) {
    // A column name cannot be bound, so `field` is spliced into the statement and must be a column
    // name fixed in the code, not typed text. The code itself is bound, with its trailing blanks
    // removed.
    const QVariant name = w.database().scalar(
        QStringLiteral("SELECT %1 FROM st.ctm WHERE ctmno = ? LIMIT 1").arg(s(field)), {codepage::rtrim(code)});
    return name.isValid() ? name.toString() : QString(10, u' ');
}

// `english` changes the names, captions, layout and extra heading values. The query is shared, so
// a change to its conditions affects both lists.
ReportDesc outstanding(bool english) {
    ReportDesc d{.name = s(english ? "pscbalc2" : "pscbalc"),
                 .title = s(english ? "OUTSTANDING  LIST BY CUSTOMER" : "客戶未交貨明細列印"),
                 .modal = false,
                 .opens = {s("salc salcn"), s("sitem sitemn"), s("ctm ctmn"), s("goods goodn")},
                 .choosers = {dates(english ? "Order Date from" : "訂單期間 從", "salc"),
                              customer(english ? "Customer No" : "客戶代號", english ? "Customer Name" : "客戶名稱",
                                       "ectmname", {}),
                              goodsRange(english ? "Item No from" : "貨品代號 從")}};
    // A range needs a second caption for its upper end, which the English window sets here. The
    // customer is a single code and has none.
    if (english)
        for (Chooser& c : d.choosers)
            if (c.kind != Chooser::Party) c.toCaption = s("to");
    // Entry starts at the customer code although the dates come first among the choosers; run goes
    // no further without a customer.
    d.setup = [](ReportWindow& w) { w.party(s("ctmno"))->text1()->setFocus(Qt::OtherFocusReason); };
    d.inputs = {.rows = {s("sitem")},
                .fields = {s("nQty")},
                .variables = QStringList{s("cQtydec"), s("cPridec"), s("cItotdec"), s("lcBctmno"), s("cCtmname")} +
                             rangeNames()};
    // These eight names are set only in the english branch of run, so the two places have to be
    // kept in step.
    if (english)
        d.inputs.variables << s("lcEtitle") << s("lcEaddress1") << s("lcEaddress2") << s("lcEaddress3") << s("cAddr1")
                           << s("cAddr2") << s("cAddr3") << s("cAddr4");
    d.run = [english](ReportWindow& w, const Run& r) {
        QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cItotdec"), setting::decimals::homeTotal()}};
        // Without a customer the run ends here and nothing is printed.
        if (!w.partyGiven(s("ctmno"))) return;
        const QString code = w.partyCode(s("ctmno"));
        v[s("lcBctmno")] = code;
        rangeValues(w, v);
        v[s("cCtmname")] = customerName(w, code, "ectmname");
        if (english) {
            const rt::State& st = rt::state();
            v[s("lcEtitle")] = st._xetitle;
            v[s("lcEaddress1")] = st._xeaddress1;
            v[s("lcEaddress2")] = st._xeaddress2;
            v[s("lcEaddress3")] = st._xeaddress3;
            // The four address lines are declared as variables above, so they are set even though
            // they stay empty.
            for (const char* a : {"cAddr1", "cAddr2", "cAddr3", "cAddr4"}) v[s(a)] = QString();
        }
        Selection sel;
        // Assigned before the narrow calls, because an assignment after them would wipe the range
        // conditions, and because the first ? must meet the first bound value. Of 100 ordered, a
        // line with 60 shipped stays; with 100 or 105 shipped the difference is 0 or -5 and the
        // line is dropped.
        sel.where = s(" AND l.ctmno = ? AND l.tradeqty - l.shipqty > 0");
        sel.values << codepage::rtrim(code);
        sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
        // nQty uses the same difference as the condition, so it is above zero on each line listed:
        // 40 in the case of 100 ordered and 60 shipped.
        sel.select(columnsOf(s("sitem"), s("l")) << db::QueryColumn{s("l.tradeqty - l.shipqty"), s("nQty N(13,3)")},
                   QStringLiteral("FROM st.sitem l WHERE 1 = 1%1 ORDER BY l.datadate, %2, l._rowid")
                       .arg(sel.where, w.database().dialect().textOrder(s("l.salcno"))));
        w.printSelection(sel, r, s(english ? "rpscbalc2" : "rpscbalc"), v);
    };
    return d;
}

}  // namespace

ReportDesc pscbalcDesc() { return outstanding(false); }
ReportDesc pscbalc2Desc() { return outstanding(true); }

ReportDesc pdoutDesc() {
    ReportDesc d{.name = s("pdout"), .title = s("期間出口明細列印"), .modal = true,
                 .opens = {s("tr.invoice invoicen"), s("tr.iitem iitemn"), s("ctm ctmn"), s("goods goodn")},
                 .choosers = {{.kind = Chooser::Dates, .name = s("daterange"), .caption = s("出貨期間 從"),
                               .dateTable = s("tr.invoice")},
                              goodsRange("貨品代號 從")}};
    d.inputs = {.rows = {s("tr.iitem")},
                .variables = QStringList{s("cQtydec"), s("cPridec"), s("cItotdec"), s("cOtotdec")} + rangeNames()};
    d.run = [](ReportWindow& w, const Run& r) {
        QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cItotdec"), setting::decimals::homeTotal()}, {s("cOtotdec"), setting::decimals::foreignTotal()}};
        rangeValues(w, v);
        Selection sel;
        sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
        sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        // The list declares no fields beyond the lines' own, so there is no join to the invoice
        // here. The sort key uses the alias l, as the conditions do.
        sel.rowsOf(s("tr.iitem"), s("l.datadate"));
        w.printSelection(sel, r, s("rpdout"), v);
    };
    return d;
}

ReportDesc pdoutcDesc() {
    ReportDesc d{.name = s("pdoutc"), .title = s("客戶出口明細列印"), .modal = false,
                 .opens = {s("tr.invoice invoicen"), s("tr.iitem iitemn"), s("ctm ctmn"), s("goods goodn")},
                 .choosers = {{.kind = Chooser::Dates, .name = s("daterange"), .caption = s("出貨期間 從")},
                              goodsRange("貨品代號 從"),
                              customer("客戶代號", "客戶名稱", "ctmname", {s("prtbtn"), s("prvbtn"), s("trsbtn")})}};
    // With begin and end both on today, a range left unchanged covers a single day.
    d.setup = [](ReportWindow& w) {
        // Both dates on the computer's date.
        for (fw::Stextbox* f : {w.dates(s("daterange"))->xbeginno(), w.dates(s("daterange"))->xendno()})
            f->setValue(QDate::currentDate());
        w.party(s("ctmno"))->text1()->setFocus(Qt::OtherFocusReason);
    };
    d.inputs = {.rows = {s("tr.iitem")},
                .fields = {s("curtype2")},
                .variables = QStringList{s("cQtydec"), s("cPridec"), s("cItotdec"), s("lcBctmno"), s("cCtmname")} +
                             rangeNames()};
    d.run = [](ReportWindow& w, const Run& r) {
        // cItotdec takes the decimals of foreign totals here, while in pdout and the outstanding
        // lists the same name takes those of home totals. The block therefore cannot be copied
        // between these reports unchanged.
        QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cItotdec"), setting::decimals::foreignTotal()}};
        if (!w.partyGiven(s("ctmno"))) return;
        const QString code = w.partyCode(s("ctmno"));
        v[s("lcBctmno")] = code;
        rangeValues(w, v);
        v[s("cCtmname")] = customerName(w, code, "ectmname");
        Selection sel;
        // As in the outstanding lists, the customer comes before the ranges so that conditions and
        // bound values stay in the same order.
        sel.where = s(" AND l.ctmno = ?");
        sel.values << codepage::rtrim(code);
        sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
        sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        // The currency is read from the invoice header. A line whose invoice is not found is kept
        // by the LEFT JOIN and gets an empty currency. Sorting by invoice number first keeps the
        // lines of an invoice together.
        sel.select(columnsOf(s("tr.iitem"), s("l")) << db::QueryColumn{s("COALESCE(h.curtype, '')"), s("curtype2 C(3)")},
                   QStringLiteral("FROM tr.iitem l LEFT JOIN tr.invoice h ON h.invono = l.invono WHERE 1 = 1%1 "
                                  "ORDER BY %2, l._rowid")
                       .arg(sel.where, w.database().dialect().textOrder(s("l.invono"))));
        w.printSelection(sel, r, s("rpdoutc"), v);
    };
    return d;
}

}  // namespace zq::reports
