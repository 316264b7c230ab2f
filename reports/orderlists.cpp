/*
 * Describes four lists of order and quotation lines, limited by ranges of codes and dates and, for
 * orders, by whether a line is shipped in full. Small builders supply the choosers, and helpers
 * turn what was chosen into report values and query conditions. commonRanges does both for the two
 * lists that offer all the ranges; the other two handle their smaller sets themselves. Conditions
 * use the alias l for the line and h for its header, so a query that takes them has to define the
 * aliases they name.
 */
#include "reports/orderlists.h"

#include "framework/lookupfields.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::reports {

namespace {

// All six arguments are plain strings, so swapping two of them still compiles; the order is name,
// caption, pick, table, tag, key.
Chooser codes(const char* name, const char* caption, const char* pick, const char* table, const char* tag,
              const char* key) {
    return {.kind = Chooser::Codes, .name = s(name), .caption = s(caption), .pick = s(pick), .table = s(table),
            .tag = s(tag), .key = s(key)};
}
Chooser salesRange() { return codes("salesrange", "業務代號 從", "seeksales", "sales", "salesn", "salesno"); }
Chooser goodsRange() { return codes("goodsrange", "貨品代號 從", "seekgood", "goods", "goodn", "goodno"); }
Chooser ctmRange() { return codes("ctmrange", "客戶代號 從", "seekctm", "ctm", "ctmn", "ctmno"); }
Chooser dateRange(const char* caption, const char* table) {
    return {.kind = Chooser::Dates, .name = s("daterange"), .caption = s(caption), .dateTable = s(table)};
}
// "資料型態": shipped in full, still open, or all lines.
Chooser lineKinds() {
    // An option's position is its number: 1 shipped, 2 open, 3 all. lineKindCondition and
    // lineKindCaption switch on these numbers, so the order here cannot change alone.
    return {.kind = Chooser::Options, .name = s("linekind"), .caption = s("資料型態"),
            .options = {s("已 交"), s("未 交"), s("全 部")}};
}

// The condition of the chosen kind of order lines, and its caption cPtype.
QString lineKindCondition(int option) {
    // A line ordered for 100 falls under 1 with 100 or 120 shipped and under 2 with 60. Option 3,
    // like a number outside the list, adds no condition. The texts contain no ?, so they can be
    // appended after the ranges without disturbing the bound values.
    switch (option) {
    case 1: return s(" AND l.tradeqty <= l.shipqty");
    case 2: return s(" AND l.tradeqty > l.shipqty");
    default: return {};
    }
}
QString lineKindCaption(int option) {
    switch (option) {
    case 1: return s("已交");
    case 2: return s("未交");
    default: return s("全部");
    }
}

void rangeValues(const ReportWindow& w, QVariantMap& v, const char* name, const char* from, const char* to) {
    v[s(from)] = w.codeFrom(s(name));
    v[s(to)] = w.codeTo(s(name));
}

void dateValues(const ReportWindow& w, QVariantMap& v) {
    v[s("dBdate")] = w.dateFrom(s("daterange"));
    v[s("dEdate")] = w.dateTo(s("daterange"));
}

// The values of the ranges below.
QStringList commonNames() {
    // commonRanges sets exactly these eight names, and the lists that call it declare them through
    // this function. A range added in one place needs its names in the other.
    return {s("cBsalesno"), s("cEsalesno"), s("cBgoodno"), s("cEgoodno"), s("cBctmno"), s("cEctmno"), s("dBdate"),
            s("dEdate")};
}

// The ranges of representatives (on the header's agentno), goods, customers
// and line dates: their report values, and their conditions on the line l
// and its header h.
void commonRanges(ReportWindow& w, QVariantMap& v, Selection& sel) {
    // Needs the choosers salesrange, goodsrange, ctmrange and daterange in the window, and a query
    // that joins the header as h, because the representative is tested there and not on the line.
    // Dates are tested on l.datadate, so a list by another date, such as pdscout, has to add its
    // ranges itself.
    rangeValues(w, v, "salesrange", "cBsalesno", "cEsalesno");
    rangeValues(w, v, "goodsrange", "cBgoodno", "cEgoodno");
    rangeValues(w, v, "ctmrange", "cBctmno", "cEctmno");
    dateValues(w, v);
    sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
    sel.narrow(w.codesWithin(s("ctmrange"), s("l.ctmno")));
    sel.narrow(w.codesWithin(s("salesrange"), s("h.agentno")));
    sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
}

// The document's h salesno and agentno, after its lines' own.
QVector<db::QueryColumn> headAgents() {
    // There is no COALESCE here because both queries that use these columns join the header with
    // an inner join, so each listed line has a header row.
    return {{s("h.salesno"), s("salesno C(10)")}, {s("h.agentno"), s("agentno C(10)")}};
}

// The order lines whose order is on file, with its salesno and agentno,
// narrowed by the selection's conditions on l, the line, and h, the order.
Selection orderLines(Selection sel, const QString& order) {
    // `order` holds sort expressions without the words ORDER BY. l._rowid follows to settle lines
    // with equal keys, which would otherwise come in no fixed order. `sel` is a copy, so the
    // caller's selection is left as it was.
    sel.select(columnsOf(s("sitem"), s("l")) << headAgents(),
               QStringLiteral("FROM st.sitem l JOIN st.salc h ON h.salcno = l.salcno WHERE 1 = 1%1 ORDER BY %2, l._rowid")
                   .arg(sel.where, order));
    return sel;
}

}  // namespace

ReportDesc pdsalcDesc() {
    ReportDesc d{.name = s("pdsalc"), .title = s("期間訂單明細表"), .modal = true,
                 .opens = {s("goods goodn"), s("ctm ctmn"), s("sales salesn")},
                 .choosers = {salesRange(), goodsRange(), ctmRange(), dateRange("查詢日期 從", "salc"), lineKinds(),
                              {.kind = Chooser::Options, .name = s("format"), .caption = s("報表格式"),
                               .options = {s("接單"), s("交貨")}}}};
    // Both layouts are listed because the choice falls at run time: format 1 prints rpdsalc and
    // format 2 rpdsalcq, with the same rows, fields and variables.
    d.inputs = {.layouts = {s("rpdsalc"), s("rpdsalcq")},
                .rows = {s("sitem")},
                .fields = {s("salesno"), s("agentno")},
                .variables = QStringList{s("Qtydec"), s("cPridec"), s("cItotdec"), s("cOtotdec"), s("cPtype"),
                                         s("lnRpttype")} +
                             commonNames()};
    d.run = [](ReportWindow& w, const Run& r) {
        // The quantity decimals go under Qtydec here, without the leading c that pdquot and
        // pdsalcc use. The key has to match the name declared above.
        QVariantMap v{{s("Qtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cItotdec"), setting::decimals::foreignTotal()}, {s("cOtotdec"), setting::decimals::homeTotal()}};
        const int kind = w.option(s("linekind")), format = w.option(s("format"));
        v[s("cPtype")] = lineKindCaption(kind);
        v[s("lnRpttype")] = format;
        Selection sel;
        commonRanges(w, v, sel);
        // Appended with +=, since commonRanges has already put the range conditions into the
        // selection.
        sel.where += lineKindCondition(kind);
        w.printSelection(orderLines(sel, s("l.datadate")), r, format == 2 ? s("rpdsalcq") : s("rpdsalc"), v,
                         s("S無資料"));
    };
    return d;
}

ReportDesc pdquotDesc() {
    ReportDesc d{.name = s("pdquot"), .title = s("期間客戶歷史報價明細表"), .modal = true,
                 .opens = {s("goods goodn"), s("ctm ctmn"), s("quot quotn"), s("qitem qitemn"), s("sales salesn")},
                 .choosers = {goodsRange(), ctmRange(), salesRange(), dateRange("報價日期 從", "quot")}};
    d.inputs = {.rows = {s("qitem")},
                .fields = {s("salesno"), s("agentno")},
                .variables = QStringList{s("cQtydec"), s("cPridec"), s("cTotdec")} + commonNames()};
    d.run = [](ReportWindow& w, const Run& r) {
        QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cTotdec"), setting::decimals::foreignTotal()}};
        Selection sel;
        commonRanges(w, v, sel);
        // commonRanges fits this query because the quotation lines are named l and the quotation
        // h. The inner join leaves out lines whose quotation is not on file. Within a date,
        // sorting by quotation number keeps the lines of one quotation together.
        sel.select(columnsOf(s("qitem"), s("l")) << headAgents(),
                   QStringLiteral("FROM st.qitem l JOIN st.quot h ON h.quotno = l.quotno "
                                  "WHERE 1 = 1%1 ORDER BY l.datadate, %2, l._rowid")
                       .arg(sel.where, w.database().dialect().textOrder(s("l.quotno"))));
        w.printSelection(sel, r, s("rpdquot"), v);
    };
    return d;
}

ReportDesc pdsalccDesc() {
    ReportDesc d{.name = s("pdsalcc"), .title = s("客戶別訂單明細表"), .modal = false,
                 .opens = {s("goods goodn"), s("ctm ctmn")},
                 .choosers = {{.kind = Chooser::Party, .name = s("ctmno"), .caption = s("客戶代號"),
                               .pick = s("seekctm"), .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno"),
                               .nameField = s("ectmname"), .nameCaption = s("客戶名稱"),
                               .waiting = {s("prtbtn"), s("prvbtn")}},
                              goodsRange(), dateRange("下單日期 從", "salc"), lineKinds()}};
    d.inputs = {.rows = {s("sitem")},
                .variables = QStringList{s("cQtydec"), s("cPridec"), s("cOtotdec"), s("cItotdec"), s("cBgoodno"),
                                         s("cEgoodno"), s("dBdate"), s("dEdate"), s("cPtype"), s("cCtmno"),
                                         s("cEctmname")}};
    // No check of the code: a run without one lists the lines without a customer.
    d.run = [](ReportWindow& w, const Run& r) {
        const QString code = w.partyCode(s("ctmno"));
        QVariantMap v = decimalValues();
        // cAmodec is not among the variables this list declares, so it is taken out of the shared
        // set.
        v.remove(s("cAmodec"));
        rangeValues(w, v, "goodsrange", "cBgoodno", "cEgoodno");
        dateValues(w, v);
        const int kind = w.option(s("linekind"));
        v[s("cPtype")] = lineKindCaption(kind);
        v[s("cCtmno")] = code;
        const QVariant name = w.database().scalar(s("SELECT ectmname FROM st.ctm WHERE ctmno = ? LIMIT 1"),
                                                  {codepage::rtrim(code)});
        // A code that is not on file gives an empty name and the run goes on.
        v[s("cEctmname")] = name.isValid() ? name.toString() : QString();
        Selection sel;
        // Set before the ranges are added, with its value bound first, so that each ? meets its
        // own value. The comparison uses the code without trailing blanks, while cCtmno reports it
        // as partyCode gave it.
        sel.where = s(" AND l.ctmno = ?");
        sel.values << codepage::rtrim(code);
        sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
        sel.where += lineKindCondition(kind);
        sel.rowsOf(s("sitem"), s("l.datadate"));
        w.printSelection(sel, r, s("rpdsalcc"), v);
    };
    return d;
}

ReportDesc pdscoutDesc() {
    ReportDesc d{.name = s("pdscout"), .title = s("預訂出貨查詢明細表"), .modal = false,
                 .opens = {s("salc salcn"), s("sitem sitemn"), s("goods goodn"), s("ctm ctmn"), s("sales salesn")},
                 .choosers = {goodsRange(), ctmRange(), dateRange("預訂交期 從", ""), lineKinds()}};
    d.inputs = {.rows = {s("sitem")},
                .fields = {s("salesno"), s("agentno")},
                .variables = {s("cBgoodno"), s("cEgoodno"), s("cBctmno"), s("cEctmno"), s("dBdate"), s("dEdate"),
                              s("cPtype")}};
    d.run = [](ReportWindow& w, const Run& r) {
        QVariantMap v;
        rangeValues(w, v, "goodsrange", "cBgoodno", "cEgoodno");
        rangeValues(w, v, "ctmrange", "cBctmno", "cEctmno");
        dateValues(w, v);
        const int kind = w.option(s("linekind"));
        v[s("cPtype")] = lineKindCaption(kind);
        Selection sel;
        sel.narrow(w.codesWithin(s("goodsrange"), s("l.goodno")));
        sel.narrow(w.codesWithin(s("ctmrange"), s("l.ctmno")));
        // The period is tested on l.shipdate, and the list is sorted by it too, whereas the other
        // three lists use l.datadate for both.
        sel.narrow(w.datesWithin(s("daterange"), s("l.shipdate")));
        sel.where += lineKindCondition(kind);
        // No range of representatives is offered here, yet orderLines still joins the order, which
        // supplies the declared salesno and agentno. A line whose order is not on file is left
        // out.
        w.printSelection(orderLines(sel, s("l.shipdate")), r, s("rpdscout"), v);
    };
    return d;
}

}  // namespace zq::reports
