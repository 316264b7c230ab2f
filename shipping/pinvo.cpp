/*
 * Turns one invoice, given as a header cursor and a line cursor, into the rows and variables of a
 * printed report. build() first fills the variables from the header and the customer, then walks
 * the lines once, making a row of each and gathering quantities for the unit totals. The rows are
 * then sorted and put between leading blank rows and trailing charge rows. inputs() declares the
 * same variables and row fields to the print system, and the shared lists below keep the two sides
 * alike.
 */
#include "shipping/pinvo.h"

#include <algorithm>
#include <tuple>

#include "framework/controls.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "printing/words_en.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::shipping {

using printing::PrintRow;

namespace {

Decimal lineNumber(const PrintRow& r) { return r.value(s("line_no")).value<Decimal>(); }

// Each pair is the report variable, then the header field it is filled from. The field lcno feeds
// two variables, cLcno and lclcno.
const printing::DocPrint::HeaderValues kHeader = {{"cInvono", "invono"}, {"dDatadate", "datadate"}, {"cCtmno", "ctmno"}, {"cContact", "contacter"},
    {"cMdesc", "mdesc"}, {"cPriterm", "priterm"}, {"cPayment", "payment"}, {"cShipper", "shipper"},
    {"cCurtype", "curtype"}, {"nChaamt", "chaamt"}, {"nExrate", "exrate"}, {"cShipfrom", "shipfrom"},
    {"cShipto", "shipto"}, {"cLcno", "lcno"}, {"dEtp", "etp"}, {"deta", "eta"}, {"cSailno", "sailno"},
    {"cSalesno", "salesno"}, {"cAgentno", "agentno"}, {"cShipmark", "shipmark"}, {"cRemark", "remark"},
    {"cInstaller", "installer"}, {"dIndate", "indate"}, {"nAmount", "amount"},
    {"nOamount", "oamount"}, {"lclcno", "lcno"}, {"lcIssbank", "issbank"}, {"lclcDate", "lcdate"}};

// Used by both inputs() and build(), so a field added here is declared and filled together.
QStringList customer() {
    return {s("ectmname"), s("addr1"), s("addr2"), s("addr3"), s("addr4"), s("attention"), s("tel1"), s("fax1")};
}

// The one definition of a row, returned by rowFields() and declared by inputs(). A row field that
// build() sets for a layout belongs here or in colourFields().
QVector<db::FieldDef> rowsOfInvoice() {
    return printing::DocPrint::fields({"desc0 C(20)", "line_no N(5,1)", "goodno C(20)", "desc2 M", "desc3 C(250)",
                                       "packing C(40)", "tradeqty N(14,4)", "saleprice N(14,4)", "goodno2 C(30)",
                                       "no N(2,0)", "amount N(14,4)", "shipdate D", "salcno C(10)"}) +
           printing::DocPrint::colourFields();
}

}  // namespace

Pinvo::Pinvo(const rt::WindowArgs& args)
    : DocPrint({s("pinvo"), QStringLiteral("INVOICE列印"), s("invoice"), s("invoice_v"), s("iitem_v"), s("rpinvo_udf"),
                QStringLiteral("自訂INVOICE格式")}) {
    m_gtype = addOptions(s("lcgtype"), QStringLiteral("貨號種類"), numberKinds());
    declare(inputs());
    finish(args);
}

QVector<db::FieldDef> Pinvo::rowFields() const { return rowsOfInvoice(); }

printing::PrintInputs Pinvo::inputs() {
    // The 4 given to decimalNames() matches the 4 given to decimalValues() in build(); change both
    // together.
    return DocPrint::inputs(s("pinvo"), {s("rpinvoA"), s("rpinvo_udf")}, rowsOfInvoice(),
                            decimalNames(4) + headerNames(kHeader) + chargeNames() + customerNames(customer()) +
                                QStringList{s("lcGtype"), s("cQtypic"), s("cPhotopath"), s("cTotnum"), s("cTotamo"),
                                            s("cOtotnum"), s("cOtotamo"), s("cCtmtel"), s("cTotunit")});
}

QVector<PrintRow> Pinvo::build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) {
    const int gtype = m_gtype->value();
    const int qtyDecimals = setting::decimals::quantity.digit();
    const int totalDecimals = setting::decimals::foreignTotal.digit();
    values[s("lcGtype")] = gtype;
    decimalValues(values, 4);
    // The layout's quantity picture, whatever the quantity decimals.
    values[s("cQtypic")] = QString(13, u'9');
    headerValues(header, values, kHeader);
    values[s("cPhotopath")] = header.text(s("photopath")).trimmed();
    // Each amount in figures with the total decimals, and in words from
    // the amount written with two.
    for (const auto& [field, number, words] : {std::tuple{"amount", "cTotnum", "cTotamo"}, {"oamount", "cOtotnum", "cOtotamo"}}) {
        values[s(number)] = numberText(header.value(s(field)), 14, totalDecimals);
        values[s(words)] = printing::cap(numberText(header.value(s(field)), 14, 2));
    }
    chargeValues(header, values);
    customerValues(values, customer());
    values[s("cCtmtel")] = QString();

    QVector<PrintRow> rows;
    QVector<std::pair<QString, Decimal>> quantities;
    // The loop starts at the cursor's current row, so lines must stand on its first row when
    // build() is called; it is left at the end.
    for (; !lines.eof(); lines.skip()) {
        const QString code = lines.text(s("goodno"));
        // The goods may not be found. The unit is then empty, the line's quantity is totalled
        // under that empty unit, and unitf becomes four blanks.
        const db::Cursor* g = goods(code);
        const QString unit = g ? g->text(s("unit")) : QString();
        const QString unitf = codepage::big5Pad(g ? g->text(s("unitf")) : QString(), 4);
        PrintRow r = lineRow(lines);
        // Six numbered groups per line: ctmgno1, gqty1 and gcolor1 make ctmdesc1, and so on up to
        // 6. The quantity with its unit stands before the colour.
        for (int n = 1; n <= 6; ++n) {
            const QString group = QString::number(n);
            r[s("ctmdesc") + group] =
                colourText(lines.text(s("ctmgno") + group), 18,
                           colourQuantity(lines.number(s("gqty") + group), qtyDecimals, unitf) +
                               lines.text(s("gcolor") + group).trimmed());
        }
        r[s("goodno2")] = secondNumber(gtype, code);
        // The sort below reads this value, so it must be set on each row.
        r[s("line_no")] = lines.value(s("line_no"));
        r[s("salcno")] = lines.value(s("salcno"));
        r[s("shipdate")] = lines.value(s("shipdate"));
        quantities.push_back({unit, lines.number(s("tradeqty"))});
        rows << r;
    }
    // Totalled before the sort, so the quantities are passed in the order the cursor gave the
    // lines.
    values[s("cTotunit")] = unitTotals(quantities, qtyDecimals);

    // Blank rows first, the lines by number, then the charges in their order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const PrintRow& a, const PrintRow& b) { return lineNumber(a) < lineNumber(b); });
    // Added after the sort, as charge rows would otherwise be ordered by line number among the
    // goods. Lines with equal numbers have kept their cursor order, the sort being stable.
    for (const Charge& c : charges(header)) rows << chargeRow(c);
    // The header's installer field decides how many blank rows lead; each carries only a "no" of
    // 0. An invoice without lines still gets its blank and charge rows.
    return QVector<PrintRow>(blankRows(header.text(s("installer"))), PrintRow{{s("no"), 0}}) + rows;
}

}  // namespace zq::shipping
