/*
 * Prints the supplier list: the window adds an address box and a choice of form to the common
 * master print, and run() turns them into a range query and a layout name for print().
 */
#include "masterdata/supprint.h"

#include <QHBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"

namespace zq::md {

SupList::SupList(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("psup"), QStringLiteral("廠商基本資料列印"), QStringLiteral("廠商代號 從"),
                  QStringLiteral("sup"), QStringLiteral("supn"), QStringLiteral("supno"), QStringLiteral("seeksup")) {
    m_address = new fw::Getkey(form());
    m_address->setObjectName(QStringLiteral("getkey1"));
    m_address->setCaption(QStringLiteral("地        址"));
    m_address->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("addressc C(50)")));
    body()->addWidget(m_address);

    auto* row = new QHBoxLayout;
    row->addWidget(new fw::Slabel(QStringLiteral("列印方式"), form()));
    m_format = new fw::Opkey(form());
    m_format->setObjectName(QStringLiteral("opkey1"));
    m_format->setOptions({QStringLiteral("一 般"), QStringLiteral("地 址"), QStringLiteral("E-mail")});
    row->addWidget(m_format);
    row->addStretch();
    body()->addItem(row);
    declare(inputs());
    finish(args);
}

// Any option other than 2 or 3 falls back to the general form, so a layout name is returned for
// every value.
QString SupList::layoutOf(int option) {
    switch (option) {
    case 2: return QStringLiteral("rpsup1");
    case 3: return QStringLiteral("rpsup2");
    default: return QStringLiteral("rpsup");
    }
}

// Takes the names from layoutOf, so the declared layouts stay the same as those run() can choose.
printing::PrintInputs SupList::inputs() {
    return {.print = QStringLiteral("psup"),
            .layouts = {layoutOf(1), layoutOf(2), layoutOf(3)},
            .rows = {QStringLiteral("sup")},
            .fields = {},
            .variables = {},
            .sources = {}};
}

void SupList::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("sup"), QStringLiteral("supno"), 10);
    // Narrows the code range to suppliers whose company address contains the text, trimmed so that
    // stray blanks do not take part in the match.
    q.contains = {{QStringLiteral("addressc"), m_address->text1()->text().trimmed()}};
    print(q, kind, layoutOf(m_format->value()), first, last, exportScript);
}

}  // namespace zq::md
