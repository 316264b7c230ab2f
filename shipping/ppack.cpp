/*
 * Builds what the packing list prints: the header's values, one row per goods line, the carton
 * total and the quantities per unit. The constructor adds the goods number choice, declares the
 * names the print can use and then finishes the window. build() walks the lines cursor once and
 * fills the rows and the value map in the same pass, sorting the rows only after the totals are
 * taken. inputs() and build() share kHeader, customer() and the 4 decimals, so a name added to one
 * has to be served by the other.
 */
#include "shipping/ppack.h"

#include <algorithm>

#include "framework/controls.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "printing/words_en.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::shipping {

using printing::PrintRow;

namespace {

const printing::DocPrint::HeaderValues kHeader = {{"cInvono", "invono"}, {"dDatadate", "datadate"}, {"cCtmno", "ctmno"}, {"cMdesc", "mdesc"},
    {"cPriterm", "priterm"}, {"cPayment", "payment"}, {"cShipper", "shipper"},
    {"cShipfrom", "shipfrom"}, {"cShipto", "shipto"}, {"cSailno", "sailno"}, {"cRemark", "remark"},
    {"cInstaller", "installer"}, {"dIndate", "indate"}, {"cShipmark", "shipmark"}};

QStringList customer() {
    return {s("ectmname"), s("addr1"), s("addr2"), s("addr3"), s("addr4"), s("tel1"), s("fax1"), s("attention")};
}

QVector<db::FieldDef> rowsOfPacking() {
    return printing::DocPrint::fields({"line_no N(5,1)", "goodno C(20)", "desc2 M", "packing C(40)",
                                       "tradeqty N(14,4)", "saleprice N(14,4)", "goodno2 C(30)", "ctnno C(10)",
                                       "pkgs N(6,1)", "gw N(9,3)", "nw N(9,3)", "meas N(9,3)", "unit C(4)"});
}

}  // namespace

Ppack::Ppack(const rt::WindowArgs& args)
    : DocPrint({s("ppack"), QStringLiteral("PACKING列印"), s("packing"), s("packing_v"), s("paitem_v"), s("rppack_udf"),
                QStringLiteral("自訂Packing格式")}) {
    // build() reads m_gtype without a null check, so the choice is created before finish() runs.
    m_gtype = addOptions(s("gdtype"), QStringLiteral("貨號種類"), numberKinds());
    declare(inputs());
    finish(args);
}

QVector<db::FieldDef> Ppack::rowFields() const { return rowsOfPacking(); }

printing::PrintInputs Ppack::inputs() {
    return DocPrint::inputs(s("ppack"), {s("rppacka"), s("rppack_udf")}, rowsOfPacking(),
                            decimalNames(4) + headerNames(kHeader) + customerNames(customer()) +
                                QStringList{s("gdType"), s("cPhotopath"), s("cCtmtel"), s("nTotctn"), s("cTotnum"),
                                            s("cTotamo"), s("cTotunit")});
}

QVector<PrintRow> Ppack::build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) {
    const int gtype = m_gtype->value();
    // "0" takes the goods record's unit field, every other value its unitf field.
    const QString unitField = setting::trade::englishUnit() == QLatin1String("0") ? s("unit") : s("unitf");
    values[s("gdType")] = gtype;
    decimalValues(values, 4);
    headerValues(header, values, kHeader);
    values[s("cPhotopath")] = header.text(s("photopath")).trimmed();
    customerValues(values, customer());
    // inputs() declares this name, so it gets a value here although nothing fills it.
    values[s("cCtmtel")] = QString();

    // The lines up to the first text line.
    QVector<PrintRow> rows;
    QVector<std::pair<QString, Decimal>> quantities;
    Decimal cartons;
    // Starts where the cursor stands and stops for good at the first goodno beginning with '|':
    // with A, B, |note, C only A and B are printed and totalled.
    for (; !lines.eof() && !lines.text(s("goodno")).startsWith(u'|'); lines.skip()) {
        const QString code = lines.text(s("goodno"));
        // A code without a goods record gives a null pointer; its unit stays blank and its
        // quantity is gathered under the blank unit.
        const db::Cursor* g = goods(code);
        const QString unit = g ? g->text(unitField) : QString();
        PrintRow r;
        for (const char* f : {"line_no", "goodno", "desc2", "packing", "tradeqty", "saleprice", "ctnno", "pkgs", "gw",
                              "nw", "meas"})
            r[s(f)] = lines.value(s(f));
        r[s("unit")] = unit;
        r[s("goodno2")] = secondNumber(gtype, code);
        cartons += lines.number(s("pkgs"));
        quantities.push_back({unit, lines.number(s("tradeqty"))});
        rows << r;
    }
    values[s("nTotctn")] = QVariant::fromValue(cartons);
    const QString total = numberText(QVariant::fromValue(cartons), 7, 2);
    // The figure and the English words come from the same text, so they cannot differ in rounding.
    values[s("cTotnum")] = total;
    values[s("cTotamo")] = printing::cap(total);
    values[s("cTotunit")] = unitTotals(quantities, setting::decimals::quantity.digit());

    // In carton order, equal cartons in line order; the blank rows follow.
    std::stable_sort(rows.begin(), rows.end(), [](const PrintRow& a, const PrintRow& b) {
        return codepage::big5Compare(a.value(s("ctnno")).toString(), b.value(s("ctnno")).toString()) < 0;
    });
    // The blank rows are added after the sort because their empty carton number would otherwise
    // bring them to the front.
    return rows + QVector<PrintRow>(blankRows(header.text(s("installer"))), PrintRow{});
}

}  // namespace zq::shipping
