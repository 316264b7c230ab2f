/*
 * Prints the goods master for a range of codes, on the layout chosen in the window. The
 * constructor builds the inputs, and run turns them into a range query and a set of report
 * variables and hands both to print. One table of report types feeds the option list, the declared
 * layouts and run, which keeps the three in step. The list nFuntot is shared state that is set up
 * when the window opens and cleared when it goes.
 */
#include "masterdata/goodsprint.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "masterdata/stockreports.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::md {

namespace {

struct ReportType {
    const char* option;
    const char* title;  // cPtype
    const char* layout;
};

// The order counts: the option's value, starting at 1, is the position in this table. Value 3
// picks entry 2, the packing list on rpgood2. A type added here reaches the options, the declared
// layouts and run without further changes.
const ReportType kTypes[] = {
    {"一般表格", "貨品基本資料表", "rpgoods"}, {"規格表", "貨品規格表", "rpgood1"},
    {"包裝表", "貨品包裝表", "rpgood2"},       {"圖片表", "貨品圖片表", "rpgood3"},
    {"單價表", "貨品單價表", "rpgood4"},       {"成本表", "貨品成本表", "rpgood5"},
    {"圖片表(含成本)", "貨品成本圖片表", "rpgood6"},
};

}  // namespace

PgoodsWindow::PgoodsWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pgoods"), QStringLiteral("貨品基本資料列印")) {
    // Eight default values, which run copies into the report variable of the same name.
    rt::state().nFuntot = QVector<Decimal>(8);
    auto* outer = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    outer->addLayout(grid);
    m_goods = goodsRangeChooser(form());
    grid->addWidget(m_goods, 0, 0, 1, 2);
    grid->addWidget(new fw::Slabel(QStringLiteral("貨品類別"), form()), 1, 0);
    m_kind = kindBox(this);
    grid->addWidget(m_kind, 1, 1);
    grid->addWidget(new fw::Slabel(QStringLiteral("報表類型"), form()), 2, 0);
    m_type = new fw::Opkey(form());
    m_type->setObjectName(QStringLiteral("rpttype"));
    QStringList captions;
    for (const ReportType& t : kTypes) captions << QString::fromUtf8(t.option);
    m_type->setOptions(captions);
    m_type->setValue(1);
    grid->addWidget(m_type, 2, 1);
    declare(inputs());
    finish(outer, args);
}

PgoodsWindow::~PgoodsWindow() { rt::state().nFuntot.clear(); }

// Names what the layouts may use. The variables listed here are the ones run fills, so a new one
// has to be added in both places.
printing::PrintInputs PgoodsWindow::inputs() {
    printing::PrintInputs in{.print = QStringLiteral("pgoods"),
                             .layouts = {},
                             .rows = {QStringLiteral("goods")},
                             .fields = {},
                             .variables = {QStringLiteral("cQtydec"), QStringLiteral("cPridec"),
                                           QStringLiteral("cOtotdec"), QStringLiteral("cItotdec"),
                                           QStringLiteral("cPtype"), QStringLiteral("nFuntot")},
                             .sources = {}};
    for (const ReportType& t : kTypes) in.layouts << QString::fromLatin1(t.layout);
    return in;
}

void PgoodsWindow::run(int kind, int first, int last, const QString& exportScript) {
    QVariantMap vars;
    vars[QStringLiteral("cQtydec")] = setting::decimals::quantity();
    vars[QStringLiteral("cPridec")] = setting::decimals::price();
    vars[QStringLiteral("cOtotdec")] = setting::decimals::foreignTotal();
    vars[QStringLiteral("cItotdec")] = setting::decimals::homeTotal();
    RangeQuery q;
    q.table = QStringLiteral("goods");
    q.key = QStringLiteral("goodno");
    // 20 is the code width used for both ends of the range; the kind below uses 10.
    q.from = rangeCode(m_goods->xbeginno()->text(), 20);
    q.to = rangeCode(m_goods->xendno()->text(), 20);
    q.equals = {{QStringLiteral("kindno"), rangeCode(m_kind->currentText(), 10)}};
    // Keeps the index inside kTypes: a value of 0 becomes 1 and prints the general list, and 9
    // would become 7.
    const int type = qBound(1, m_type->value(), int(std::size(kTypes)));
    vars[QStringLiteral("cPtype")] = QString::fromUtf8(kTypes[type - 1].title);
    // Copied value by value, because the report variables travel as a QVariantMap and the list
    // must be a QVariantList of wrapped decimals.
    QVariantList funtot;
    for (const Decimal& v : rt::state().nFuntot) funtot << QVariant::fromValue(v);
    vars[QStringLiteral("nFuntot")] = funtot;
    print(q, kind, QString::fromLatin1(kTypes[type - 1].layout), first, last, exportScript, QStringLiteral("W無此資料"),
          vars);
}

}  // namespace zq::md
