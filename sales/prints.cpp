/*
 * Supplies the document print frame with what differs between quotations and orders: the options
 * on the form, the layouts, and in build() the header values and rows. Each class states in
 * inputs() the names and row fields its layouts may use, and build() fills the same names, so the
 * two must be changed together. Rows are collected line by line, charges are appended, and sorting
 * follows last; the position of the row numbering relative to the sort is part of the result.
 */
#include "sales/prints.h"

#include <algorithm>
#include <utility>

#include "framework/controls.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "printing/words_en.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::sales {

using printing::PrintRow;

namespace {

// One standard quotation layout with its option caption. The place in the array is the option's
// value less one.
struct Kind {
    const char* caption;  // the option and cPtype
    const char* layout;
};
// The option value, standardLayout() and the cPtype caption all index this array, so inserting an
// entry renumbers the kinds. Value 1 is also the kind that prints charges, tested as a plain
// number in build().
const Kind kQuotKinds[] = {
    {"標準報價", "rpquot1"}, {"一般報價", "rpquot2"}, {"照片報價", "rpquot3"}, {"材積報價", "rpquot4a"}};

QString trimmedText(const db::Cursor& c, const QString& field) { return c.text(field).trimmed(); }

// The fields of a print row up to `no` and its amount, then `extra`, then the colour lines.
QVector<db::FieldDef> printFields(const char* extra) {
    // `extra` is one field definition, such as "meas N(8,3)", and comes before the colour fields.
    // inputs() and rowFields() of a class must pass the same text, or the declared fields and the
    // actual rows differ.
    return printing::DocPrint::fields({"line_no N(5,1)", "goodno C(20)", "desc2 M", "packing C(40)",
                                       "tradeqty N(14,4)", "saleprice N(14,4)", "goodno2 C(30)", "no N(2,0)",
                                       "amount N(14,4)", extra}) +
           printing::DocPrint::colourFields();
}

// Pairs of a print value and the header field it is taken from. The names are not uniform: the
// remark comes from rem here and from remark in the order's table.
const printing::DocPrint::HeaderValues kQuotHeader = {
    {"cQuotno", "quotno"},       {"dDatadate", "datadate"},   {"cCtmno", "ctmno"},       {"cContact", "contacter"},
    {"cInqno", "inqno"},         {"cCurtype", "curtype"},     {"nExrate", "exrate"},     {"cMeasunit", "measunit"},
    {"cPayment", "payment"},     {"cDeleivery", "deleivery"}, {"cValidity", "validity"}, {"nContainer", "container"},
    {"nFreight", "freight"},     {"cSalesno", "salesno"},     {"cLoadport", "loadport"}, {"cDestport", "destination"},
    {"cAgentno", "agentno"},     {"cRemark", "rem"},          {"lcInstaller", "installer"}, {"ldIndata", "indata"}};
// amount feeds both nAmount and nAmounto. Values that need trimming or conversion, such as
// cPriterm and the totals, are not listed and are set in Psalc::build().
const printing::DocPrint::HeaderValues kSalcHeader = {
    {"cSalcno", "salcno"},   {"dDatadate", "datadate"}, {"cCtmno", "ctmno"},       {"cContact", "contacter"},
    {"cBuyno", "buyno"},     {"cCurtype", "curtype"},   {"nExrate", "exrate"},     {"cPayment", "payment"},
    {"cShipway", "shipway"}, {"cSalesno", "salesno"},   {"cShipfrom", "shipfrom"}, {"cShipto", "shipto"},
    {"cAgentno", "agentno"}, {"nAmount", "amount"},     {"nAmounto", "amount"},    {"cRemark", "remark"},
    {"cShipmark", "shipmark"}, {"cInstaller", "installer"}};

QStringList quotCustomer() { return {s("ectmname"), s("addr1"), s("addr2"), s("addr3"), s("addr4"), s("tbkname")}; }
QStringList salcCustomer() { return quotCustomer() + QStringList{s("attention"), s("tel1"), s("fax1")}; }

// A row without "no" counts as kind 0, since an empty variant converts to 0.
int rowKind(const PrintRow& r) { return r.value(s("no")).toInt(); }

QString rowText(const PrintRow& r, const char* field) { return r.value(s(field)).toString(); }

}  // namespace

// ---- pquot ----

Pquot::Pquot(const rt::WindowArgs& args)
    : DocPrint({s("pquot"), QStringLiteral("客戶報價列印"), s("quot"), s("quot_v"), s("qitem_v"), s("rpquot_udf"),
                QStringLiteral("自訂客戶報價格式")}) {
    // The captions are taken from the array in its order, so option n belongs to entry n - 1.
    QStringList kinds;
    for (const Kind& k : kQuotKinds) kinds << QString::fromUtf8(k.caption);
    m_style = addOptions(s("lcstyle"), QStringLiteral("列印種類"), kinds);
    m_gtype = addOptions(s("lcgtype"), QStringLiteral("貨號種類"), numberKinds());
    m_index = addOptions(s("lcindex"), QStringLiteral("排列方式"), {QStringLiteral("項次"), QStringLiteral("貨號")});
    declare(inputs());
    finish(args);
}

printing::PrintInputs Pquot::inputs() {
    // Names all the standard layouts and the user-defined one, not just the chosen one, because
    // this static function has no form whose option it could read.
    QStringList layouts;
    for (const Kind& k : kQuotKinds) layouts << s(k.layout);
    return DocPrint::inputs(s("pquot"), layouts << s("rpquot_udf"), printFields("meas N(8,3)"),
                            decimalNames(3) + headerNames(kQuotHeader) + chargeNames() + customerNames(quotCustomer()) +
                                QStringList{s("cIfprice"), s("lcStyle"), s("lcGtype"), s("lcIndex"), s("cTp"),
                                            s("cTerm"), s("cPtype")});
}

QString Pquot::standardLayout() const {
    // The clamp keeps the index inside the array: a value of 0 gives the first layout, and 4 gives
    // entry 3, rpquot4a.
    return s(kQuotKinds[std::clamp(m_style->value(), 1, int(std::size(kQuotKinds))) - 1].layout);
}

QVector<db::FieldDef> Pquot::rowFields() const { return printFields("meas N(8,3)"); }

// Consumes `lines` from its current row to the end and fills `values` for the header.
QVector<PrintRow> Pquot::build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) {
    const int style = std::clamp(m_style->value(), 1, int(std::size(kQuotKinds)));
    const int gtype = m_gtype->value();
    decimalValues(values, 3);
    values[s("cIfprice")] = setting::trade::zeroPriceBlank.digit();
    values[s("lcStyle")] = style;
    values[s("lcGtype")] = gtype;
    values[s("lcIndex")] = m_index->value();
    values[s("cTp")] = QString();
    headerValues(header, values, kQuotHeader);
    values[s("cTerm")] = trimmedText(header, s("term"));
    chargeValues(header, values);
    customerValues(values, quotCustomer());
    // The caption names a standard kind, so it is left unset when the user's own layout is ticked.
    if (!ownLayout()->isChecked()) values[s("cPtype")] = QString::fromUtf8(kQuotKinds[style - 1].caption);

    QVector<PrintRow> rows;
    for (; !lines.eof(); lines.skip()) {
        PrintRow r = lineRow(lines);
        // Each line carries up to six colour groups in numbered fields. Group 2 joins ctmgno2, at
        // width 14, with "gcolor2 gnote2" and lands in ctmdesc2.
        for (int n = 1; n <= 6; ++n)
            r[s("ctmdesc") + QString::number(n)] =
                colourText(lines.text(s("ctmgno") + QString::number(n)), 14,
                           trimmedText(lines, s("gcolor") + QString::number(n)) + u' ' +
                               trimmedText(lines, s("gnote") + QString::number(n)));
        // The line's own customer item number, or for kind 2 the maker's when the goods are on file.
        QString second = lines.text(s("ctmgno"));
        // When the goods are not found, the customer's number set above stays, so the field is not
        // blanked by a failed lookup.
        if (gtype == 2)
            if (const db::Cursor* g = goods(lines.text(s("goodno")))) second = g->text(s("sgoodno"));
        r[s("goodno2")] = second;
        r[s("meas")] = lines.value(s("meas"));
        rows << r;
    }
    // Charges become rows of their own in the first kind only. Their amount is also put in
    // saleprice, where the row would otherwise have no unit price from here.
    if (style == 1)
        for (const Charge& c : charges(header)) {
            PrintRow r = chargeRow(c);
            r[s("saleprice")] = c.amount;
            rows << r;
        }
    // Numbered before the sort on purpose: lines with codes B and A get 1 and 2, and sorting by
    // code then prints A with 2 and B with 1. The number thus still tells the place in the
    // quotation.
    for (int i = 0; i < rows.size(); ++i) rows[i][s("line_no")] = i + 1;
    // Rows are grouped by kind first, so codes are compared just within a kind. Comparing in Big5
    // order instead of Unicode order decides where Chinese characters fall, and the stable sort
    // leaves equal codes in entry order.
    if (m_index->value() == 2)
        std::stable_sort(rows.begin(), rows.end(), [](const PrintRow& a, const PrintRow& b) {
            if (rowKind(a) != rowKind(b)) return rowKind(a) < rowKind(b);
            return codepage::big5Compare(rowText(a, "goodno"), rowText(b, "goodno")) < 0;
        });
    return rows;
}

// ---- psalc ----

Psalc::Psalc(const rt::WindowArgs& args)
    : DocPrint({s("psalc"), QStringLiteral("客戶訂單列印"), s("salc"), s("salc_v"), s("sitem_v"), s("rpsalc_udf"),
                QStringLiteral("自訂客戶訂單格式")}) {
    // The options are created ahead of declare() and finish(), as in Pquot.
    m_gtype = addOptions(s("lcgtype"), QStringLiteral("貨號種類"), numberKinds());
    m_priyes = addOptions(s("lcpriyes"), QStringLiteral("單價列印"), {QStringLiteral("是"), QStringLiteral("否")});
    declare(inputs());
    finish(args);
}

printing::PrintInputs Psalc::inputs() {
    // Lists the order's names; the four totals at the end are those build() sets from one amount.
    return DocPrint::inputs(s("psalc"), {s("rpsalcA"), s("rpsalc_udf")}, printFields("pquan N(7,0)"),
                            decimalNames(4) + headerNames(kSalcHeader) + chargeNames() + customerNames(salcCustomer()) +
                                QStringList{s("lcGtype"), s("lcPriyes"), s("cIfsalc"), s("cPhotopath"), s("cPriterm"),
                                            s("cTotnum"), s("cTotnumo"), s("cTotamo"), s("cTotamoo")});
}

QVector<db::FieldDef> Psalc::rowFields() const { return printFields("pquan N(7,0)"); }

QVector<PrintRow> Psalc::build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) {
    const int gtype = m_gtype->value();
    const int qtyDecimals = setting::decimals::quantity.digit();
    const bool byItemNo = setting::trade::byItemNo.flag();
    decimalValues(values, 4);
    values[s("lcGtype")] = gtype;
    values[s("lcPriyes")] = m_priyes->value();
    values[s("cIfsalc")] = setting::trade::orderName.digit();
    values[s("cPhotopath")] = trimmedText(header, s("photopath"));
    values[s("cPriterm")] = trimmedText(header, s("priterm"));
    headerValues(header, values, kSalcHeader);
    // One text, 14 wide with 2 decimals, serves as the printed figure and as the source of the
    // words, so the two cannot disagree.
    const QString total = numberText(header.value(s("amount")), 14, 2);
    values[s("cTotnum")] = values[s("cTotnumo")] = total;
    values[s("cTotamo")] = values[s("cTotamoo")] = printing::cap(total);
    chargeValues(header, values);
    customerValues(values, salcCustomer());

    QVector<PrintRow> rows;
    for (; !lines.eof(); lines.skip()) {
        const QString code = lines.text(s("goodno"));
        const db::Cursor* g = goods(code);
        // Goods that are not on file give four blanks, which keeps the colour texts aligned with
        // those of other lines.
        const QString unit = codepage::big5Pad(g ? g->text(s("unitf")) : QString(), 4);
        PrintRow r = lineRow(lines);
        for (int n = 1; n <= 6; ++n) {
            const QString group = QString::number(n);
            // Unlike the quotation, the quantity and unit go in front of the colour and note,
            // after the 14-wide item number.
            const QString quantity = colourQuantity(lines.number(s("gqty") + group), qtyDecimals, unit);
            r[s("ctmdesc") + group] = colourText(lines.text(s("ctmgno") + group), 14,
                                                 quantity + trimmedText(lines, s("gcolor") + group) + u' ' +
                                                     trimmedText(lines, s("gnote") + group));
        }
        r[s("goodno2")] = secondNumber(gtype, code);
        r[s("pquan")] = lines.value(s("pquan"));
        // Applies when lines are ordered by item number and the first group has an item number but
        // no colour; this overrides the value lineRow() may have set.
        if (byItemNo && trimmedText(lines, s("gcolor1")).isEmpty() && !trimmedText(lines, s("ctmgno1")).isEmpty())
            r[s("colors")] = 2;
        rows << r;
    }
    for (const Charge& c : charges(header)) rows << chargeRow(c);
    // Within a kind the first customer item number decides, then the goods code. Just the leading
    // 14 Big5 bytes of ctmdesc1 are compared, because quantity and colour follow there and would
    // otherwise affect the order.
    if (byItemNo)
        std::stable_sort(rows.begin(), rows.end(), [](const PrintRow& a, const PrintRow& b) {
            if (rowKind(a) != rowKind(b)) return rowKind(a) < rowKind(b);
            const int byNo = codepage::big5Compare(codepage::big5Left(rowText(a, "ctmdesc1"), 14),
                                                   codepage::big5Left(rowText(b, "ctmdesc1"), 14));
            if (byNo != 0) return byNo < 0;
            return codepage::big5Compare(rowText(a, "goodno"), rowText(b, "goodno")) < 0;
        });
    // These rows are added after the sort, so their kind 0 does not move them: they lead when
    // ordering by item number and otherwise close the list.
    const QVector<PrintRow> blanks(printing::DocPrint::blankRows(header.text(s("installer"))), PrintRow{{s("no"), 0}});
    rows = byItemNo ? blanks + rows : rows + blanks;
    // Orders carry no item numbers; the zero is set on the blank rows too, which hold nothing but
    // "no" until here.
    for (PrintRow& r : rows) r[s("line_no")] = 0;
    return rows;
}

}  // namespace zq::sales
