/*
 * Builds the print windows that select customers by a code range. The base constructor opens the
 * master table and puts the range chooser at the top of the form; a derived constructor then opens
 * its supporting tables, adds its own options below, and ends with declare and finish. When a
 * print is asked for, run turns the range fields into a RangeQuery, adds its own conditions, and
 * passes it to print with the name of the layout.
 */
#include "masterdata/ctmprint.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"

namespace zq::md {

// ---- MasterPrint ----

MasterPrint::MasterPrint(const QString& name, const QString& caption, const QString& rangeCaption,
                         const QString& table, const QString& tag, const QString& key, const QString& pick)
    : PrintWindow(name, caption) {
    pxytype = 5;
    db::Cursor& t = session().openTable(QStringLiteral("st"), table);
    // The order is set before top, so the cursor starts on the first row of that order and not of
    // some other one.
    t.setOrderTag(tag);
    t.top();

    m_body = new QVBoxLayout(form());
    m_range = codeRangeChooser(form(), QStringLiteral("pchoice_w1"), rangeCaption, pick, table, tag, key);
    m_body->addWidget(m_range);
}

void MasterPrint::placeLookups(int beginRow, int beginCol, int endRow, int endCol) {
    m_range->xbeginno()->pshowrow = beginRow;
    m_range->xbeginno()->pshowcol = beginCol;
    m_range->xendno()->pshowrow = endRow;
    m_range->xendno()->pshowcol = endCol;
}

// The fields are read at each call, so a run prints the range that stands in them at that moment.
// Both ends go through rangeCode with the same width, which keeps them comparable with each other.
RangeQuery MasterPrint::rangeQuery(const QString& table, const QString& key, int width) const {
    RangeQuery q;
    q.table = table;
    q.key = key;
    q.from = rangeCode(m_range->xbeginno()->text(), width);
    q.to = rangeCode(m_range->xendno()->text(), width);
    return q;
}

// ---- pctm ----

CtmList::CtmList(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("pctm"), QStringLiteral("客戶基本資料列印"), QStringLiteral("客戶代號 從"),
                  QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), QStringLiteral("seekctm")) {
    placeLookups(2, 10, 2, 2);
    db::Cursor& sales = session().openTable(QStringLiteral("st"), QStringLiteral("sales"));
    sales.setOrderTag(QStringLiteral("salesn"));
    sales.top();

    auto* row = new QHBoxLayout;
    row->addWidget(new fw::Slabel(QStringLiteral("列印格式"), form()));
    m_format = new fw::Opkey(form());
    m_format->setObjectName(QStringLiteral("opkey1"));
    m_format->setOptions({QStringLiteral("簡表"), QStringLiteral("全部")});
    row->addWidget(m_format);
    row->addStretch();
    body()->addItem(row);

    // The clause gives the input its column definition: "areano C(10)" makes it a character field
    // of ten. The label beside it tells the user that a blank field means all.
    auto textField = [&](const QString& name, const QString& caption, const QString& clause) {
        auto* line = new QHBoxLayout;
        auto* g = new fw::Getkey(form());
        g->setObjectName(name);
        g->setCaption(caption);
        g->text1()->setFieldDef(db::FieldDef::parse(clause));
        line->addWidget(g);
        line->addWidget(new fw::Slabel(QStringLiteral("(空白表全部)"), form()));
        line->addStretch();
        body()->addItem(line);
        return g;
    };
    m_area = textField(QStringLiteral("getkey1"), QStringLiteral("區        別"), QStringLiteral("areano C(10)"));
    m_sales = textField(QStringLiteral("getkey2"), QStringLiteral("業務代號"), QStringLiteral("salesno C(10)"));
    declare(inputs());
    finish(args);
}

// Static, so it needs no window to exist. Both layouts are named because run chooses between them
// only at print time; a layout added to run has to be added here too.
printing::PrintInputs CtmList::inputs() {
    return {.print = QStringLiteral("pctm"),
            .layouts = {QStringLiteral("rpctm"), QStringLiteral("rpctm1")},
            .rows = {QStringLiteral("ctm")},
            .fields = {},
            .variables = {},
            .sources = {QStringLiteral("sales")}};
}

void CtmList::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("ctm"), QStringLiteral("ctmno"), 10);
    // Both filters are trimmed, so a field holding only blanks counts as empty, which the label
    // beside it promises to mean all.
    q.contains = {{QStringLiteral("salesno"), m_sales->text1()->text().trimmed()},
                  {QStringLiteral("areano"), m_area->text1()->text().trimmed()}};
    // Option values count from 1 in the order given to setOptions: 2 is "全部" and takes rpctm1,
    // while 1 or any other value falls to the short list rpctm.
    print(q, kind, m_format->value() == 2 ? QStringLiteral("rpctm1") : QStringLiteral("rpctm"), first, last,
          exportScript);
}

// ---- pctmcart ----

CtmCard::CtmCard(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("pctmcart"), QStringLiteral("客戶卡資料列印"), QStringLiteral("客戶代號 從"),
                  QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), QStringLiteral("seekctm")) {
    placeLookups(5, 5, 5, 5);
    // Held open for the card layout.
    session().openTable(QStringLiteral("st"), QStringLiteral("salc")).setOrderTag(QStringLiteral("salcn"));
    session().openTable(QStringLiteral("st"), QStringLiteral("sales")).setOrderTag(QStringLiteral("salesn"));
    declare(inputs());
    finish(args);
}

printing::PrintInputs CtmCard::inputs() {
    return {.print = QStringLiteral("pctmcart"),
            .layouts = {QStringLiteral("rpctmcart")},
            .rows = {QStringLiteral("ctm")},
            .fields = {},
            .variables = {},
            .sources = {QStringLiteral("salc"), QStringLiteral("sales")}};
}

void CtmCard::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("ctm"), QStringLiteral("ctmno"), 10);
    // Unlike the list, the card turns codeOrder off and passes its own message as the last
    // argument of print.
    q.codeOrder = false;
    print(q, kind, QStringLiteral("rpctmcart"), first, last, exportScript, QStringLiteral("S無此查詢資料"));
}

}  // namespace zq::md
