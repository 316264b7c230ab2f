/*
 * Builds four statistics windows from one table of settings and one shared run routine. Each
 * exported function turns its entry into a ReportDesc, and `run` later finds the same entry again
 * by the window's name. A run reads the selected documents once and sums them in memory by code
 * and currency, by currency, and by code in home currency. It then fills a work table and prints
 * it: one row per code and currency without a chart, or the ranked codes together with a generated
 * chart.
 */
#include "reports/statistics.h"

#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include <algorithm>

#include "framework/controls.h"
#include "framework/fields.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/chart.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/tables.h"

namespace zq::reports {

namespace {

// One window of the family.
struct Statistic {
    // Both the window's name and the key by which `run` finds this entry again, so it has to be
    // unique in the table.
    const char* name;
    const char* title;
    bool modal;
    QStringList opens;
    const char* dateCaption;
    const char* dateTable;
    bool goods;            // per goods item, else per customer
    const char* caption;   // the chart's series caption
    const char* layout;    // without a chart; with one, this and "o"
    // The documents: code, currency, the amount in the currency (of a line:
    // its price and quantity), rate and the customer's English name, narrowed
    // by the selection's conditions.
    QString (*query)(const QString& where);
    // This and the code column carry the alias used in the entry's query (h or l), because the
    // conditions built from them are pasted into that query's WHERE.
    const char* dateColumn;
    const char* codeColumn;
};

// `run` reads the columns by position, so all four queries must keep the same six in the same
// order. The LEFT JOIN keeps invoices whose customer is not on file, with an empty name. "1 = 1"
// lets `where` be appended, so it must be empty or start with its own AND.
QString invoices(const QString& where) {
    return s("SELECT h.ctmno, h.curtype, h.amount, 0, h.exrate, COALESCE(c.ectmname, '') FROM tr.invoice h "
             "LEFT JOIN st.ctm c ON c.ctmno = h.ctmno WHERE 1 = 1") + where + s(" ORDER BY h._rowid");
}
QString invoiceLines(const QString& where) {
    return s("SELECT l.goodno, l.curtype, l.saleprice, l.tradeqty, l.exrate, '' FROM tr.iitem l "
             "WHERE 1 = 1") + where + s(" ORDER BY l._rowid");
}
QString orders(const QString& where) {
    return s("SELECT h.ctmno, h.curtype, h.amount, 0, h.exrate, COALESCE(c.ectmname, '') FROM st.salc h "
             "LEFT JOIN st.ctm c ON c.ctmno = h.ctmno WHERE 1 = 1") + where + s(" ORDER BY h._rowid");
}
// The rate comes from the order header, unlike invoice lines, which carry their own. The inner
// join drops lines whose header is missing.
QString orderLines(const QString& where) {
    return s("SELECT l.goodno, l.curtype, l.saleprice, l.tradeqty, h.exrate, '' FROM st.sitem l "
             "JOIN st.salc h ON h.salcno = l.salcno WHERE 1 = 1") + where + s(" ORDER BY l._rowid");
}

// The table is built on the first call and lives until the program ends, so the returned reference
// stays valid. An unknown name throws.
const Statistic& statistic(const QString& name) {
    static const Statistic all[] = {
        {"ptotoutc", "客戶出口統計表", true, {s("ctm ctmn")}, "出口期間 從", "tr.invoice", false, "台幣出口額",
         "rptotoutc", invoices, "h.datadate", "h.ctmno"},
        {"ptotoutg", "貨品出口統計表", true, {s("goods goodn")}, "出口期間 從", "tr.invoice", true, "台幣出口額",
         "rptotoutg", invoiceLines, "l.datadate", "l.goodno"},
        {"ptotscc", "客戶訂單統計表", true, {s("salc salcn"), s("ctm ctmn")}, "下單期間 從", "salc", false,
         "台幣訂單額", "rptotscc", orders, "h.datadate", "h.ctmno"},
        {"ptotscg", "貨品訂單統計表", false, {s("salc salcn"), s("sitem sitemn"), s("goods goodn")}, "下單期間 從",
         "salc", true, "台幣訂單額", "rptotscg", orderLines, "l.datadate", "l.goodno"},
    };
    for (const Statistic& st : all)
        if (name == QLatin1String(st.name)) return st;
    throw std::logic_error("no statistic " + name.toStdString());
}

// Chart types run from 1 to kNoChart inclusive. The last choice is "no chart", and `run` uses the
// chosen option directly as the chart type.
QStringList chartCaptions() {
    QStringList out;
    for (int t = 1; t <= rt::kNoChart; ++t) out << rt::chartTypeCaption(t);
    return out;
}

// A work table of the run, erased when the run ends.
class WorkTable {
public:
    WorkTable(ReportWindow& w, const QStringList& fields)
        : m_w(w), m_cursor(&w.newWorkTable(fields)), m_alias(m_cursor->alias()) {}
    // Erases by the alias kept at construction, so every way out of `run`, early returns included,
    // cleans up.
    ~WorkTable() { m_w.eraseWorkTable(m_alias); }
    db::Cursor& operator*() { return *m_cursor; }
    db::Cursor* operator->() { return m_cursor; }

private:
    ReportWindow& m_w;
    // Must stay declared before m_alias: members are initialised in declaration order, and the
    // alias is read from this cursor.
    db::Cursor* m_cursor;
    QString m_alias;
};

void run(ReportWindow& w, const Run& r) {
    const Statistic& st = statistic(w.desc().name);
    const int totalDecimals = setting::decimals::foreignTotal.digit();
    QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                  {s("cOtotdec"), setting::decimals::foreignTotal()}, {s("cItotdec"), setting::decimals::homeTotal()}};
    // The variable names differ between goods and customers and must match those listed in
    // `d.inputs`.
    v[s(st.goods ? "lcBgoodno" : "lcBctmno")] = w.codeFrom(s("coderange"));
    v[s(st.goods ? "lcEgoodno" : "lcEctmno")] = w.codeTo(s("coderange"));
    v[s("ldBdate")] = w.dateFrom(s("daterange"));
    v[s("ldEdate")] = w.dateTo(s("daterange"));
    const int chart = w.option(s("charttype"));
    // The places field is hidden without a chart but may still hold a number, so it is ignored
    // then. 0 means no limit.
    const int places = chart == rt::kNoChart ? 0 : w.number(s("sortno"));
    v[s("lnOpkey")] = chart;
    v[s("lnSortno")] = places;

    Selection sel;
    sel.narrow(w.datesWithin(s("daterange"), s(st.dateColumn)));
    sel.narrow(w.codesWithin(s("coderange"), s(st.codeColumn)));
    const QVector<QVariantList> docs = w.database().rows(st.query(sel.where), sel.values);

    // Totals per code and currency, per currency, and per code at home.
    struct Total {
        Decimal amount, quantity;
        QString name;
    };
    // The map's order, code first and then currency, becomes the row order of the printed table.
    QMap<std::pair<QString, QString>, Total> byCode;
    QMap<QString, Decimal> byCurrency;
    QMap<QString, Decimal> home;
    const auto num = decimalOf;
    for (const QVariantList& d : docs) {
        // Trailing blanks are cut so that padded and unpadded forms of a code or currency share
        // one total.
        const QString code = codepage::rtrim(d.value(0).toString()), currency = codepage::rtrim(d.value(1).toString());
        const Decimal quantity = st.goods ? num(d.value(3)) : Decimal();
        // For goods, column 2 is the unit price, so 2.50 with quantity 4 adds 10. For customers it
        // is already the document's amount, and the quantity stays 0.
        const Decimal amount = st.goods ? num(d.value(2)) * quantity : num(d.value(2));
        Total& t = byCode[{code, currency}];
        t.amount += amount;
        t.quantity += quantity;
        // The last document read supplies the name. The goods queries deliver an empty one.
        t.name = d.value(5).toString();
        byCurrency[currency] += amount;
        Decimal rate = num(d.value(4));
        // A rate of 0 counts as 1, so the amount enters the home total unchanged.
        if (rate.isZero()) rate = Decimal(1);
        // Each document is rounded before it is summed. With 0 decimals, two documents of 10.4
        // give 20, whereas rounding their sum of 20.8 would give 21.
        const Decimal converted = (amount * rate).rounded(totalDecimals);
        // A code whose conversions are all zero gets no entry here, so it takes no place in the
        // ranking. A code whose amounts cancel out to zero does keep its entry.
        if (!converted.isZero()) home[code] += converted;
    }
    QVector<std::pair<QString, Decimal>> currencies;
    for (auto it = byCurrency.cbegin(); it != byCurrency.cend(); ++it) currencies.append({it.key(), it.value()});
    v[s("cRem")] = currencyTotalsText(currencies, totalDecimals);

    const QString codeField = s(st.goods ? "goodno" : "ctmno");
    const QString amountField = s(st.goods ? "saleprice" : "amount");
    if (chart == rt::kNoChart) {
        WorkTable t(w, {codeField + s(st.goods ? " C(20)" : " C(10)"), s("curtype C(3)"), amountField + s(" N(16,4)"),
                        s("tradeqty N(16,4)"), s("ectmname C(50)")});
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it) {
            t->append();
            t->setValue(codeField, it.key().first);
            t->setValue(s("curtype"), it.key().second);
            t->setValue(amountField, it.value().amount);
            t->setValue(s("tradeqty"), it.value().quantity);
            t->setValue(s("ectmname"), it.value().name);
        }
        if (t->rowCount() == 0) {
            msgbox(s("W無此資料"));
            return;
        }
        w.printWorkTable(*t, r, s(st.layout), v);
        return;
    }
    // Ranked by the home total, equal totals in code order; the place in exrate.
    QVector<std::pair<QString, Decimal>> ranked;
    for (auto it = home.cbegin(); it != home.cend(); ++it) ranked.append({it.key(), it.value()});
    // The list arrives in code order and the stable sort preserves it among equals: A 100, B 300,
    // C 300 becomes B, C, A.
    std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    // Asking for 5 places with 3 codes keeps 3. A negative number keeps none and ends in the "no
    // data" message below.
    if (places != 0) ranked.resize(std::clamp(places, 0, int(ranked.size())));
    if (ranked.isEmpty()) {
        msgbox(s("W無此資料"));
        return;
    }
    WorkTable t(w, {codeField + s(st.goods ? " C(20)" : " C(10)"), amountField + s(" N(16,4)"), s("exrate N(10,0)"),
                    s("ectmname C(50)")});
    int place = 0;
    for (const auto& [code, total] : ranked) {
        t->append();
        t->setValue(codeField, code);
        t->setValue(amountField, total);
        // Equal totals get consecutive places, not a shared one.
        t->setValue(s("exrate"), ++place);
        // Takes the name from the code's first currency. A match exists for each ranked code,
        // since both maps are filled from the same rows.
        for (auto it = byCode.cbegin(); it != byCode.cend(); ++it)
            if (it.key().first == code) {
                t->setValue(s("ectmname"), it.value().name);
                break;
            }
    }
    const QString output = rt::tempfile(s("F"));
    const QString outputAlias = QFileInfo(output).fileName().toLower();
    // Declared after `t`, so on leaving, the chart's table is erased before the work table. The
    // check covers a chart that failed before its table was opened.
    const auto erase = qScopeGuard([&w, outputAlias] {
        if (w.session().isOpen(outputAlias)) rt::erasetemp(w.session(), outputAlias);
    });
    db::Cursor* graph = rt::Gengraph(w.session(), t->alias(), 1, s(st.caption), codeField, amountField, output,
                                     outputAlias, chart);
    if (!graph) {
        msgbox(s("W圖表無法建立"));
        return;
    }
    graph->top();
    // Set on this path alone; the layout without a chart gets no cChart.
    v[s("cChart")] = rt::chartOf(*graph).dataText();
    w.printWorkTable(*t, r, s(st.layout) + u'o', v);
}

// The name must be one of the table's entries, otherwise the lookup throws.
ReportDesc describe(const char* name) {
    const Statistic& st = statistic(s(name));
    Chooser codes = st.goods ? Chooser{.kind = Chooser::Codes, .name = s("coderange"), .caption = s("貨品代號 從"),
                                       .pick = s("seekgood"), .table = s("goods"), .tag = s("goodn"),
                                       .key = s("goodno")}
                             : Chooser{.kind = Chooser::Codes, .name = s("coderange"), .caption = s("客戶代號 從"),
                                       .pick = s("seekctm"), .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno")};
    // `run` asks for its input by these chooser names ("daterange", "coderange", "charttype",
    // "sortno"), so a rename has to be made in both places.
    ReportDesc d{.name = s(st.name), .title = s(st.title), .modal = st.modal, .opens = st.opens,
                 .choosers = {{.kind = Chooser::Dates, .name = s("daterange"), .caption = s(st.dateCaption),
                               .dateTable = s(st.dateTable)},
                              codes,
                              {.kind = Chooser::Options, .name = s("charttype"), .caption = s("圖表選擇"),
                               .options = chartCaptions(), .start = rt::kNoChart},
                              {.kind = Chooser::Number, .name = s("sortno"), .caption = s("顯示名次")}}};
    // "顯示名次" only with a chart.
    d.setup = [](ReportWindow& w) {
        fw::Opkey* o = w.options(s("charttype"));
        fw::Getkey* places = w.numberField(s("sortno"));
        auto follow = [o, places] { places->setVisible(o->value() != rt::kNoChart); };
        // `places` is the context object, so the connection ends when that field is destroyed.
        QObject::connect(o, &fw::Opkey::valueChanged, places, follow);
        // Sets the initial state, because the signal reports later changes only.
        follow();
    };
    // The table and the chart layouts' rows together.
    d.inputs = {.layouts = {s(st.layout), s(st.layout) + u'o'},
                .fields = {s(st.goods ? "goodno" : "ctmno"), s("curtype"), s(st.goods ? "saleprice" : "amount"),
                           s("tradeqty"), s("ectmname"), s("exrate")},
                .variables = {s("cQtydec"), s("cPridec"), s("cOtotdec"), s("cItotdec"),
                              s(st.goods ? "lcBgoodno" : "lcBctmno"), s(st.goods ? "lcEgoodno" : "lcEctmno"),
                              s("ldBdate"), s("ldEdate"), s("lnOpkey"), s("lnSortno"), s("cRem"), s("cChart")}};
    d.run = run;
    return d;
}

}  // namespace

// A USD total of 12.5 with 2 decimals gives "USD", nine blanks, "12.50" and " / ", 20 characters
// in all. A number longer than 14 characters is not cut and widens its part. The separator also
// follows the last currency, and an empty list gives empty text.
QString currencyTotalsText(const QVector<std::pair<QString, Decimal>>& totals, int decimals) {
    QString out;
    for (const auto& [currency, total] : totals)
        out += codepage::big5Pad(currency, 3) + total.rounded(decimals).toString(decimals).rightJustified(14) +
               s(" / ");
    return out;
}

ReportDesc ptotoutcDesc() { return describe("ptotoutc"); }
ReportDesc ptotoutgDesc() { return describe("ptotoutg"); }
ReportDesc ptotsccDesc() { return describe("ptotscc"); }
ReportDesc ptotscgDesc() { return describe("ptotscg"); }

}  // namespace zq::reports
