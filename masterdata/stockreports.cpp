/*
 * Prints three stock reports: goods on hand, goods per warehouse, and the movements of one goods
 * item over a period. The constructors lay out the inputs, pass the static inputs() to declare()
 * and end with finish(). run() then reads the inputs into print variables, queries the database,
 * fills a table from newTable() and hands it to printTable() with a layout name. A query that
 * yields no rows ends in a message instead. The first two reports convert quantities through
 * applyUnit(); the third merges four kinds of stock document into one sorted list.
 */
#include "masterdata/stockreports.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

namespace {

using db::FieldDef;


// Cuts first and pads second, so the result fills exactly the given number of Big5 bytes whether
// the text was too long or too short. Widths count bytes, not characters: a three-character
// Chinese text takes 6 bytes, so padding it to 10 adds 4 blanks.
QString pad(const QString& s, int bytes) { return codepage::big5Pad(codepage::big5Left(s, bytes), bytes); }

// Returns a copy, so a caller can append columns of its own without touching the registry.
QVector<FieldDef> fieldsOf(const QString& table) { return schema::registry().tableDef(QStringLiteral("st"), table).fields; }

// The decimals texts of the stock reports (settings 1/250 to 1/252).
void addDecimals(QVariantMap& vars) {
    vars[QStringLiteral("cQtydec")] = setting::decimals::wizardQuantity();
    vars[QStringLiteral("cPridec")] = setting::decimals::wizardPrice();
    vars[QStringLiteral("cAmodec")] = setting::decimals::wizardAmount();
}

// The quantity of a row in the chosen unit: per large or medium unit, 0 when
// that unit holds no base units; three decimals kept.
Decimal converted(const Decimal& quantity, const Decimal& per, int unitKind) {
    if (unitKind == UnitBase) return quantity;
    // Tested before the division below, which a goods item without such a unit would otherwise run
    // into.
    if (per.isZero()) return Decimal();
    // For example, 100 base units at 24 per large unit give 4.167.
    return (quantity / per).rounded(3);
}

// Applies the unit kind to the current row of a report table.
void applyUnit(db::Cursor& t, int unitKind, bool weight) {
    // For the base unit this names pquan2, but the name is then not read, because perUnit is fixed
    // at 1.
    const QString per = unitKind == UnitLarge ? QStringLiteral("pquan1") : QStringLiteral("pquan2");
    const QString name = unitKind == UnitLarge   ? QStringLiteral("punit1")
                         : unitKind == UnitMedium ? QStringLiteral("punit2")
                                                  : QStringLiteral("unit");
    const Decimal perUnit = unitKind == UnitBase ? Decimal(1) : t.number(per);
    // Overwrites the quantity in the row itself, so this may run only once per row. With 24 per
    // unit, 240 becomes 10; a second call would turn that 10 into 0.417.
    t.setValue(QStringLiteral("quantity"), converted(t.number(QStringLiteral("quantity")), perUnit, unitKind));
    t.setValue(QStringLiteral("gwunit"), t.text(name));
    // Weight goes the other way from quantity: a base unit weighing 0.5 at 24 per large unit gives
    // 12 per large unit. A unit that holds no base units gives weight 0.
    if (weight && unitKind != UnitBase) t.setValue(QStringLiteral("gw"), t.number(QStringLiteral("gw")) * perUnit);
}

// Copies the current row of `from` into a new row of `to`, column by name.
void copyRow(const db::Cursor& from, db::Cursor& to) {
    to.append();
    for (const db::CursorColumn& c : to.columns()) {
        const int i = from.columnIndex(c.def.name);
        // Columns are matched by name, so their order may differ between the cursors. A column
        // missing in `from` keeps what append() gave it, and one missing in `to` is dropped.
        if (i >= 0) to.setValue(c.def.name, from.value(i));
    }
}

fw::Opkey* options(QWidget* parent, const QString& name, const QStringList& captions, int start) {
    auto* o = new fw::Opkey(parent);
    o->setObjectName(name);
    o->setOptions(captions);
    // Options count from 1 in the order of the captions, so a caption moved in a list changes what
    // the comparisons in run() mean.
    o->setValue(start);
    return o;
}

fw::Opkey* unitOptions(QWidget* parent) {
    // The captions have to stay in the order of the unit constants, since the chosen number is
    // used directly as the unit kind.
    return options(parent, QStringLiteral("unitkind"),
                   {QStringLiteral("大單位"), QStringLiteral("中單位"), QStringLiteral("單 位")}, UnitBase);
}

// The inputs' grid at the top of a window's column, the panel to come below it.
QGridLayout* inputGrid(QWidget* form, QVBoxLayout*& column) {
    // The column layout goes back through the reference parameter; the constructors need it again
    // for finish().
    column = new QVBoxLayout(form);
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    return grid;
}

void addRow(QGridLayout* grid, int row, const QString& caption, QWidget* field) {
    // The label takes the field's parent as its own, so the field must already have one. With an
    // empty caption column 0 stays free and the field still lines up with those above it.
    if (!caption.isEmpty()) grid->addWidget(new fw::Slabel(caption, field->parentWidget()), row, 0);
    grid->addWidget(field, row, 1);
}

}  // namespace

// ---- shared ----

fw::PchoiceW* goodsRangeChooser(QWidget* parent) {
    return PrintWindow::codeRangeChooser(parent, QStringLiteral("pchoice_w1"), QStringLiteral("貨品代號 從"),
                                         QStringLiteral("seekgood"), QStringLiteral("goods"), QStringLiteral("goodn"),
                                         QStringLiteral("goodno"));
}

fw::Combo* kindBox(fw::StdForms* window) {
    auto* box = new fw::Combo(window->form());
    box->setObjectName(QStringLiteral("kindno"));
    for (const QVariantList& r : window->database().rows(QStringLiteral("SELECT kindno FROM st.kind ORDER BY _rowid")))
        box->addItem(r.value(0).toString());
    // Starts with nothing chosen. The current text is then empty, which run() reads as all kinds
    // and adds no condition for.
    box->setCurrentIndex(-1);
    return box;
}

QString unitText(int unitKind) {
    switch (unitKind) {
    case UnitLarge: return QStringLiteral("大單位");
    case UnitMedium: return QStringLiteral("中單位");
    default: return QStringLiteral("單位");
    }
}

// ---- pgqty ----

PgqtyWindow::PgqtyWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pgqty"), QStringLiteral("貨品庫存報表列印")) {
    rt::init(2);
    QVBoxLayout* outer = nullptr;
    QGridLayout* grid = inputGrid(form(), outer);
    m_goods = goodsRangeChooser(form());
    grid->addWidget(m_goods, 0, 0, 1, 2);
    m_kind = kindBox(this);
    addRow(grid, 1, QStringLiteral("貨品類別"), m_kind);
    m_unit = unitOptions(form());
    addRow(grid, 2, QStringLiteral("單位種類"), m_unit);
    // Both yes/no choices start at 1, yes, so zero stock and discontinued goods are printed until
    // the user says otherwise.
    m_zero = options(form(), QStringLiteral("zeroqty"), {QStringLiteral("是"), QStringLiteral("否")}, 1);
    addRow(grid, 3, QStringLiteral("庫存為零是否列印"), m_zero);
    m_stop = options(form(), QStringLiteral("stopmark"), {QStringLiteral("是"), QStringLiteral("否")}, 1);
    addRow(grid, 4, QStringLiteral("停產是否列印"), m_stop);
    declare(inputs());
    finish(outer, args);
}

// The names under variables are the keys run() puts into its map, and the layout is the one it
// passes to printTable(). A variable added in one place belongs in the other too. The supplier
// name is listed as a field because it is no column of the goods table.
printing::PrintInputs PgqtyWindow::inputs() {
    return {.print = QStringLiteral("pgqty"),
            .layouts = {QStringLiteral("rpgqty")},
            .rows = {QStringLiteral("goods")},
            .fields = {QStringLiteral("supname")},
            .variables = {QStringLiteral("cQtydec"), QStringLiteral("cPridec"), QStringLiteral("cAmodec"),
                          QStringLiteral("xBeginno"), QStringLiteral("xEndno"), QStringLiteral("cKindno"),
                          QStringLiteral("cUnit"), QStringLiteral("nTotcost"), QStringLiteral("nTotprice")},
            .sources = {}};
}

// Works in two passes over one query result. The first adds up the totals and converts the units
// in place; the second applies the zero stock and discontinued choices and copies the remaining
// rows to the report table. Merging the passes carelessly would move the totals behind the filters
// and change the printed sums.
void PgqtyWindow::run(int kind, int first, int last, const QString& exportScript) {
    QVariantMap vars;
    addDecimals(vars);
    const QString from = rangeCode(m_goods->xbeginno()->text(), 20), to = rangeCode(m_goods->xendno()->text(), 20);
    const QString kindno = codepage::rtrim(m_kind->currentText());
    const int unitKind = m_unit->value();
    vars[QStringLiteral("xBeginno")] = from;
    vars[QStringLiteral("xEndno")] = to;
    // The layout gets the kind padded to 10 bytes, while the query below uses the trimmed text.
    vars[QStringLiteral("cKindno")] = pad(kindno, 10);
    vars[QStringLiteral("cUnit")] = unitText(unitKind);

    db::Database& db = database();
    const db::TableDef& goods = schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("goods"));
    QVector<db::QueryColumn> columns;
    for (const FieldDef& f : goods.fields) columns << db::QueryColumn::of(goods, QStringLiteral("g"), f.name);
    // Fetched by a subselect with LIMIT 1 rather than a join, so a supplier code on file twice
    // cannot double a goods row. An unknown supplier gives an empty name instead of null.
    columns << db::QueryColumn{
        QStringLiteral("COALESCE((SELECT s.supname FROM st.sup s WHERE s.supno = g.supno LIMIT 1), '')"),
        QStringLiteral("supname C(50)")};
    // Derived from the same list as the select list, so the cursor's fields match the selected
    // columns in number and order.
    const QVector<FieldDef> fields = db::columnTypes(columns);
    const fw::Condition range = codeRange(db.dialect(), QStringLiteral("g.goodno"), from, to);
    QString sql = QStringLiteral("SELECT %1 FROM st.goods g WHERE %2").arg(db::selectList(columns), range.sql);
    // The values have to follow the order of the question marks: those of the code range come
    // first, then the kind.
    QVariantList values = range.values;
    if (!kindno.isEmpty()) {
        sql += QStringLiteral(" AND g.kindno = ?");
        values << kindno;
    }
    // The row id breaks ties, which keeps rows with equal codes in a fixed order from one print to
    // the next.
    sql += QStringLiteral(" ORDER BY %1, g.%2").arg(db.dialect().textOrder(QStringLiteral("g.goodno")), db::rowidName());
    std::unique_ptr<db::Cursor> rows = db::Cursor::fromQuery(db, sql, values, QStringLiteral("pgqty_rows"), fields);

    // The totals cover every row selected, also those the filters drop.
    Decimal cost, price;
    for (rows->top(); !rows->eof(); rows->skip()) {
        cost += rows->number(QStringLiteral("cost"));
        price += rows->number(QStringLiteral("listprice"));
        // Converted during this pass, so the second pass filters and copies quantities already in
        // the chosen unit.
        applyUnit(*rows, unitKind, false);
    }
    vars[QStringLiteral("nTotcost")] = QVariant::fromValue(cost);
    vars[QStringLiteral("nTotprice")] = QVariant::fromValue(price);
    // Leaves before newTable() is called, so there is no report table to erase here, unlike in
    // PdgqtyWindow::run().
    if (rows->rowCount() == 0) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    // 2 is the second caption, no: the user does not want such rows printed.
    const bool dropZero = m_zero->value() == 2, dropStopped = m_stop->value() == 2;
    db::Cursor& table = newTable(fields);
    for (rows->top(); !rows->eof(); rows->skip()) {
        if (dropZero && rows->number(QStringLiteral("quantity")).isZero()) continue;
        if (dropStopped && rows->number(QStringLiteral("stopmark")) == Decimal(1)) continue;
        copyRow(*rows, table);
    }
    printTable(table, kind, QStringLiteral("rpgqty"), first, last, exportScript, vars);
}

// ---- pdgqty ----

PdgqtyWindow::PdgqtyWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pdgqty"), QStringLiteral("貨品分倉庫存列印")) {
    rt::init(2);
    QVBoxLayout* outer = nullptr;
    QGridLayout* grid = inputGrid(form(), outer);
    m_goods = goodsRangeChooser(form());
    grid->addWidget(m_goods, 0, 0, 1, 2);
    m_stock = codeRangeChooser(form(), QStringLiteral("pchoice_w2"), QStringLiteral("庫別代號 從"),
                               QStringLiteral("seekstock"), QStringLiteral("stock"), QStringLiteral("stockn"),
                               QStringLiteral("stno"));
    grid->addWidget(m_stock, 1, 0, 1, 2);
    m_kind = kindBox(this);
    addRow(grid, 2, QStringLiteral("貨品類別"), m_kind);
    m_unit = unitOptions(form());
    addRow(grid, 3, QStringLiteral("單位種類"), m_unit);
    // The first choice leaves out zero stock, the second discontinued goods. The window starts on
    // the second.
    m_mode = options(form(), QStringLiteral("printmode"), {QStringLiteral("庫存為零不印"), QStringLiteral("停產不印")}, 2);
    addRow(grid, 4, QStringLiteral("列印方式"), m_mode);
    m_weight = new fw::Chkbox(form());
    m_weight->setObjectName(QStringLiteral("printweight"));
    m_weight->setText(QStringLiteral("列印重量"));
    addRow(grid, 5, {}, m_weight);
    m_nosub = new fw::Chkbox(form());
    m_nosub->setObjectName(QStringLiteral("nosubtotal"));
    m_nosub->setText(QStringLiteral("不印小計"));
    addRow(grid, 6, {}, m_nosub);
    connect(m_weight, &QCheckBox::toggled, this, &PdgqtyWindow::weightToggled);
    m_enddate = new fw::Getkey(form());
    m_enddate->setObjectName(QStringLiteral("enddate"));
    m_enddate->setCaption(QStringLiteral("計算止日"));
    m_enddate->setValue(QDate::currentDate());
    grid->addWidget(m_enddate, 7, 0, 1, 2);
    declare(inputs());
    finish(outer, args);
}

void PdgqtyWindow::weightToggled() {
    // The weight layout has no variant without subtotals, as run() picks just one of three
    // layouts. Choosing weight therefore clears the no-subtotal box and locks it; clearing weight
    // unlocks the box but does not tick it again.
    if (m_weight->isChecked()) m_nosub->setChecked(false);
    m_nosub->setEnabled(!m_weight->isChecked());
}

// The ten names under fields are the goods columns that run() joins to the dgoods row, so both
// lists have to change together. All three layouts run() can choose are named, as is the stock
// table it opens for them.
printing::PrintInputs PdgqtyWindow::inputs() {
    return {.print = QStringLiteral("pdgqty"),
            .layouts = {QStringLiteral("rpdgqty"), QStringLiteral("rpdgqtyw"), QStringLiteral("rpdgqty2")},
            .rows = {QStringLiteral("dgoods")},
            .fields = {QStringLiteral("goodname"), QStringLiteral("kindno"), QStringLiteral("unit"),
                       QStringLiteral("gwunit"), QStringLiteral("punit1"), QStringLiteral("gw"),
                       QStringLiteral("punit2"), QStringLiteral("pquan1"), QStringLiteral("pquan2"),
                       QStringLiteral("stopmark")},
            .variables = {QStringLiteral("cQtydec"), QStringLiteral("cPridec"), QStringLiteral("cAmodec"),
                          QStringLiteral("xBeginno"), QStringLiteral("xEndno"), QStringLiteral("xBstno"),
                          QStringLiteral("xEstno"), QStringLiteral("cKindno"), QStringLiteral("cK"),
                          QStringLiteral("cUnit"), QStringLiteral("dEnddate")},
            .sources = {QStringLiteral("stock")}};
}

// Starts from the warehouse rows in dgoods and looks up the goods data for them, so an item
// appears once per warehouse row within both code ranges. Here a single pass converts, filters and
// copies, because no totals have to be taken before the filter.
void PdgqtyWindow::run(int kind, int first, int last, const QString& exportScript) {
    QVariantMap vars;
    addDecimals(vars);
    const QString from = rangeCode(m_goods->xbeginno()->text(), 20), to = rangeCode(m_goods->xendno()->text(), 20);
    const QString bstno = rangeCode(m_stock->xbeginno()->text(), 10), estno = rangeCode(m_stock->xendno()->text(), 10);
    const QString kindno = codepage::rtrim(m_kind->currentText());
    const int unitKind = m_unit->value();
    vars[QStringLiteral("xBeginno")] = from;
    vars[QStringLiteral("xEndno")] = to;
    vars[QStringLiteral("xBstno")] = bstno;
    vars[QStringLiteral("xEstno")] = estno;
    vars[QStringLiteral("cKindno")] = pad(kindno, 10);
    // A blank kind is shown to the reader of the report as the word for all.
    vars[QStringLiteral("cK")] = kindno.isEmpty() ? QStringLiteral("全部") : kindno;
    vars[QStringLiteral("cUnit")] = unitText(unitKind);
    vars[QStringLiteral("dEnddate")] = m_enddate->value().toDate();

    db::Database& db = database();
    const db::TableDef& goods = schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("goods"));
    const db::TableDef& dgoods = schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("dgoods"));
    QVector<db::QueryColumn> columns;
    for (const FieldDef& f : dgoods.fields) columns << db::QueryColumn::of(dgoods, QStringLiteral("d"), f.name);
    // These come from the left join, so a dgoods row whose goods item is not on file still appears
    // with them null. Once a kind is chosen, the condition on g.kindno drops such rows, because
    // null equals nothing.
    for (const char* n : {"goodname", "kindno", "unit", "gwunit", "punit1", "gw", "punit2", "pquan1", "pquan2", "stopmark"})
        columns << db::QueryColumn::of(goods, QStringLiteral("g"), QString::fromLatin1(n));
    const QVector<FieldDef> fields = db::columnTypes(columns);
    const fw::Condition goodsRange = codeRange(db.dialect(), QStringLiteral("d.goodno"), from, to);
    const fw::Condition stockRange = codeRange(db.dialect(), QStringLiteral("d.stno"), bstno, estno);
    QString sql = QStringLiteral("SELECT %1 FROM st.dgoods d LEFT JOIN st.goods g ON g.goodno = d.goodno "
                                 "WHERE %2 AND %3")
                      .arg(db::selectList(columns), goodsRange.sql, stockRange.sql);
    // Joined in the order in which the two conditions stand in the WHERE clause; the kind's value
    // follows them.
    QVariantList values = goodsRange.values + stockRange.values;
    if (!kindno.isEmpty()) {
        sql += QStringLiteral(" AND g.kindno = ?");
        values << kindno;
    }
    sql += QStringLiteral(" ORDER BY %1, d.%2").arg(db.dialect().textOrder(QStringLiteral("d.goodno")), db::rowidName());
    std::unique_ptr<db::Cursor> rows = db::Cursor::fromQuery(db, sql, values, QStringLiteral("pdgqty_rows"), fields);

    // inputs() names this table as a source of the print. It is opened only when the session does
    // not have it yet.
    if (!session().isOpen(QStringLiteral("stock"))) session().openTable(QStringLiteral("st"), QStringLiteral("stock"));
    // Either zero stock or discontinued goods are left out, never both.
    const bool dropZero = m_mode->value() == 1;
    db::Cursor& table = newTable(fields);
    for (rows->top(); !rows->eof(); rows->skip()) {
        // Has to come before copyRow(), which takes the row as it then stands, with converted
        // quantity, unit name and weight.
        applyUnit(*rows, unitKind, true);
        if (dropZero ? rows->number(QStringLiteral("quantity")).isZero()
                     : rows->number(QStringLiteral("stopmark")) == Decimal(1))
            continue;
        copyRow(*rows, table);
    }
    // Judged after the filter, so the report table already exists by now and is erased before
    // leaving.
    if (table.rowCount() == 0) {
        rt::erasetemp(session(), table.alias());
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    // Weight is asked first and so wins over the no-subtotal choice, in line with weightToggled().
    const QString layout = m_weight->isChecked()  ? QStringLiteral("rpdgqtyw")
                           : m_nosub->isChecked() ? QStringLiteral("rpdgqty2")
                                                  : QStringLiteral("rpdgqty");
    printTable(table, kind, layout, first, last, exportScript, vars);
}

// ---- pgio ----

namespace {

// One kind of stock document: its line and header tables, the partner's
// table, and how its lines enter the report.
struct MoveKind {
    const char* lines;
    const char* header;
    const char* partner;      // ctm or sup
    const char* partnerKey;   // ctmno or supno
    const char* partnerName;  // ctmname or supname
    const char* type;         // the type text put into goodno
    // True for the kinds that take goods out of stock, sales and returns to a supplier: 5 pieces
    // sold enter the report as -5.
    bool negate;
};

// The type texts also form part of the sort key, so changing one can reorder the movements of a
// day. They differ from each other, which keeps the kinds apart within a date.
const MoveKind kMoves[] = {
    {"opitem", "outp", "ctm", "ctmno", "ctmname", "銷貨", true},
    {"ipitem", "inp", "sup", "supno", "supname", "進貨", false},
    {"ibitem", "inpback", "sup", "supno", "supname", "進退", true},
    {"obitem", "outback", "ctm", "ctmno", "ctmname", " 銷退", false},
};

// `lines`, columns of a kind's lines (alias l), then their warehouse and partner.
QVector<db::QueryColumn> moveColumns(const MoveKind& m, QVector<db::QueryColumn> lines) {
    // The warehouse stands on the document header and is found by tradeno; the partner is found by
    // the key the line carries. Both are subselects limited to one row, so a line is never
    // multiplied. Whatever the kind, the results are called stno and pname, which lets run() read
    // all four kinds alike.
    return lines << db::QueryColumn{QStringLiteral("COALESCE((SELECT h.stno FROM st.%1 h WHERE h.tradeno = l.tradeno "
                                                   "LIMIT 1), '')")
                                        .arg(QString::fromLatin1(m.header)),
                                    QStringLiteral("stno C(10)")}
                 << db::QueryColumn{QStringLiteral("COALESCE((SELECT p.%1 FROM st.%2 p WHERE p.%3 = l.%3 LIMIT 1), '')")
                                        .arg(QString::fromLatin1(m.partnerName), QString::fromLatin1(m.partner),
                                             QString::fromLatin1(m.partnerKey)),
                                    QStringLiteral("pname C(50)")};
}

// The select of a kind's lines of one goods item; `where` holds the date condition.
QString moveSql(const MoveKind& m, const QVector<db::QueryColumn>& columns, const QString& where) {
    // The goods code is the first bound value and those of `where` follow. Row id order matters
    // later, as the sort in run() keeps it among equal keys.
    return QStringLiteral("SELECT %1 FROM st.%2 l WHERE l.goodno = ? AND %3 ORDER BY l.%4")
        .arg(db::selectList(columns), QString::fromLatin1(m.lines), where, db::rowidName());
}

// The order of the report: the date as yyyymmdd, then 8 bytes of the type text.
QString moveKey(const QVariant& date, const QString& type) {
    // For 5 January 2024 and a type of two Chinese characters the key is "20240105", then 4 bytes
    // of text and 4 blanks. An invalid date becomes 8 blanks, so the type text still begins at the
    // same place.
    const QDate d = date.toDate();
    return (d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ')) + pad(type, 8);
}

}  // namespace

PgioWindow::PgioWindow(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pgio"), QStringLiteral("貨品進出狀況列印")) {
    rt::init(2);
    QVBoxLayout* outer = nullptr;
    QGridLayout* grid = inputGrid(form(), outer);
    m_goods = new fw::Fgetkey(form());
    m_goods->setObjectName(QStringLiteral("fgetkey1"));
    m_goods->setCaption(QStringLiteral("貨品代號"));
    m_goods->pshowform = QStringLiteral("seekgood");
    m_goods->pshowselect = QStringLiteral("goods");
    m_goods->pshoworder = QStringLiteral("goodn");
    m_goods->pshowkey = QStringLiteral("goodno");
    m_goods->text1()->setFieldDef(FieldDef::parse(QStringLiteral("goodno C(20)")));
    grid->addWidget(m_goods, 0, 0, 1, 2);
    // Two signals, because a code can be typed or picked from the list; editingFinished covers the
    // typed one, picked the other.
    connect(m_goods->text1(), &QLineEdit::editingFinished, this, &PgioWindow::showName);
    connect(m_goods->text1(), &fw::LookupEdit::picked, this, &PgioWindow::showName);
    m_name = new fw::Getkey(form());
    m_name->setObjectName(QStringLiteral("goodname"));
    m_name->setCaption(QStringLiteral("貨品名稱"));
    m_name->text1()->setEnabled(false);
    grid->addWidget(m_name, 1, 0, 1, 2);
    m_period = new fw::PchoiceX(form());
    m_period->setObjectName(QStringLiteral("pchoice_x1"));
    m_period->slabel1()->setText(QStringLiteral("查詢期間 從"));
    m_period->xbeginno()->setValue(rt::state()._xtoday);
    m_period->xendno()->setValue(rt::state()._xtoday);
    grid->addWidget(m_period, 2, 0, 1, 2);
    m_stock = new fw::Combo(form());
    m_stock->setObjectName(QStringLiteral("stno"));
    // The visible entry is the code padded to 10 bytes plus the name, so the names line up. The
    // bare code is stored as the entry's data, and run() reads that instead of cutting up the
    // visible text.
    for (const QVariantList& r : database().rows(QStringLiteral("SELECT stno, stname FROM st.stock ORDER BY %1")
                                                     .arg(database().dialect().textOrder(QStringLiteral("stno")))))
        m_stock->addItem(pad(r.value(0).toString(), 10) + u' ' + r.value(1).toString(), r.value(0).toString());
    // No warehouse chosen at first; run() turns index -1 into an empty code, which stands for all
    // warehouses.
    m_stock->setCurrentIndex(-1);
    addRow(grid, 3, QStringLiteral("庫        別"), m_stock);
    declare(inputs());
    finish(outer, args);
}

void PgioWindow::showName() {
    const QString code = codepage::rtrim(m_goods->text1()->text());
    if (code.isEmpty()) return;
    const QVariant name = database().scalar(QStringLiteral("SELECT goodname FROM st.goods WHERE goodno = ? LIMIT 1"), {code});
    if (name.isValid()) m_name->setValue(name.toString());
}

// The rows have the shape of opitem, and the three names under fields are the columns that run()
// appends to it.
printing::PrintInputs PgioWindow::inputs() {
    return {.print = QStringLiteral("pgio"),
            .layouts = {QStringLiteral("rpgio")},
            .rows = {QStringLiteral("opitem")},
            .fields = {QStringLiteral("stno"), QStringLiteral("remark"), QStringLiteral("ctmname")},
            .variables = {QStringLiteral("cQtydec"), QStringLiteral("cPridec"), QStringLiteral("cAmodec"),
                          QStringLiteral("xBeginno"), QStringLiteral("xEndno"), QStringLiteral("lcGoodno"),
                          QStringLiteral("lcGoodname"), QStringLiteral("lcStockno")},
            .sources = {}};
}

// Reads the lines of the four document kinds for one goods item and brings them into a single row
// shape. Lines within the period become rows of their own; earlier ones are summed into one
// opening row. The rows are collected in memory, because they can be sorted across kinds only when
// all have been read.
void PgioWindow::run(int kind, int first, int last, const QString& exportScript) {
    QVariantMap vars;
    addDecimals(vars);
    // Padded to 20 bytes for the print variable; the queries use `code`, trimmed again at the
    // right. A blank entry becomes 20 blanks, hence the trim in the test below.
    const QString goodno = pad(m_goods->text1()->text(), 20);
    if (goodno.trimmed().isEmpty()) {
        msgbox(QStringLiteral("W貨品代號未輸入!"));
        return;
    }
    const QDate from = m_period->xbeginno()->value().toDate(), to = m_period->xendno()->value().toDate();
    const QString stno = m_stock->currentIndex() >= 0 ? codepage::rtrim(m_stock->currentData().toString()) : QString();
    db::Database& db = database();
    const QString code = codepage::rtrim(goodno);
    const QVariant name = db.scalar(QStringLiteral("SELECT goodname FROM st.goods WHERE goodno = ? LIMIT 1"), {code});
    vars[QStringLiteral("xBeginno")] = from;
    vars[QStringLiteral("xEndno")] = to;
    vars[QStringLiteral("lcGoodno")] = goodno;
    vars[QStringLiteral("lcGoodname")] = pad(name.isValid() ? name.toString() : QString(), 20);
    vars[QStringLiteral("lcStockno")] = pad(stno, 10);

    // The sales line table sets the shape for all four kinds, extended by warehouse, partner name
    // and customer name.
    QVector<FieldDef> fields = fieldsOf(QStringLiteral("opitem"));
    fields << FieldDef::parse(QStringLiteral("stno C(10)")) << FieldDef::parse(QStringLiteral("remark C(50)"))
           << FieldDef::parse(QStringLiteral("ctmname C(50)"));
    // In the ISO form yyyy-MM-dd the order of the text is also the order of the dates.
    const QString fromText = from.toString(Qt::ISODate), toText = to.toString(Qt::ISODate);

    struct Move {
        QString key;
        QVector<QVariant> values;
    };
    std::vector<Move> moves;
    // Answers -1 for a name the report does not have. Only the test on shared columns below checks
    // for that; the other calls index with the result directly, so tradeqty, tradedate and goodno
    // have to remain columns of opitem.
    auto column = [&](const QString& n) {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].name == n) return i;
        return -1;
    };
    Decimal opening;
    bool hasOpening = false;
    for (const MoveKind& m : kMoves) {
        const QVector<FieldDef> own = fieldsOf(QString::fromLatin1(m.lines));
        QVector<db::QueryColumn> shared;
        // Keeps only the line columns the report also has, and reads them with the report's field
        // definition so that all kinds yield the same types. stno is left out because
        // moveColumns() adds it from the header; taking it here too would select the name twice.
        for (const FieldDef& f : own)
            if (column(f.name) >= 0 && f.name != QLatin1String("stno"))
                shared << db::QueryColumn{QStringLiteral("l.") + db::Dialect::quote(f.name), fields[column(f.name)]};
        const QVector<db::QueryColumn> columns = moveColumns(m, shared);
        // Unlike the table and column names, the type is Chinese text and would be garbled by
        // fromLatin1().
        const QString type = QString::fromUtf8(m.type);
        std::unique_ptr<db::Cursor> c = db::Cursor::fromQuery(
            db, moveSql(m, columns, QStringLiteral("l.tradedate >= ? AND l.tradedate <= ?")), {code, fromText, toText},
            QStringLiteral("pgio_rows"), db::columnTypes(columns));
        for (c->top(); !c->eof(); c->skip()) {
            Move mv;
            mv.values.resize(fields.size());
            // Columns that a kind of document lacks keep the empty value of their type instead of
            // an invalid one.
            for (int i = 0; i < fields.size(); ++i) mv.values[i] = fields[i].emptyValue();
            for (const db::QueryColumn& q : shared) mv.values[column(q.field.name)] = c->value(q.field.name);
            const Decimal qty = c->number(QStringLiteral("tradeqty"));
            mv.values[column(QStringLiteral("tradeqty"))] = QVariant::fromValue(m.negate ? -qty : qty);
            // Replaces the copied goods code, the same on all rows of this report, by the type
            // text. It has to follow the copying loop, which would overwrite it.
            mv.values[column(QStringLiteral("goodno"))] = type;
            mv.values[column(QStringLiteral("stno"))] = c->text(QStringLiteral("stno"));
            mv.values[column(QStringLiteral("remark"))] = c->text(QStringLiteral("pname"));
            // Only sales and sales returns fill the customer name; the remark above carries the
            // partner of either sort.
            mv.values[column(QStringLiteral("ctmname"))] =
                QLatin1String(m.partner) == QLatin1String("ctm") ? c->text(QStringLiteral("pname")) : QString();
            mv.key = moveKey(c->value(QStringLiteral("tradedate")), type);
            // The warehouse is compared here rather than in the SQL, where it is the result of a
            // subselect. Both sides are trimmed at the right, so padded codes match. The row is
            // moved into the list and must not be used after this.
            if (stno.isEmpty() || codepage::rtrim(c->text(QStringLiteral("stno"))) == stno) moves.push_back(std::move(mv));
        }
        // The lines before the period: the opening stock (of the warehouse chosen, when one is).
        const QVector<db::QueryColumn> quantity =
            moveColumns(m, {{QStringLiteral("l.tradeqty"), fields[column(QStringLiteral("tradeqty"))]}});
        // Selects just the quantity with the warehouse and partner, since these lines are summed
        // and never printed singly. The date bound is strict, so a line dated on the first day
        // counts in the period and not in the opening stock as well.
        std::unique_ptr<db::Cursor> before =
            db::Cursor::fromQuery(db, moveSql(m, quantity, QStringLiteral("l.tradedate < ?")), {code, fromText},
                                  QStringLiteral("pgio_before"), db::columnTypes(quantity));
        for (before->top(); !before->eof(); before->skip()) {
            if (!stno.isEmpty() && codepage::rtrim(before->text(QStringLiteral("stno"))) != stno) continue;
            const Decimal qty = before->number(QStringLiteral("tradeqty"));
            // With 10 pieces bought and 3 sold before the period, the opening stock comes to 10 -
            // 3 = 7.
            opening += m.negate ? -qty : qty;
            // Kept apart from the sum: earlier lines that cancel out still give an opening row
            // showing 0, while no earlier lines give no row.
            hasOpening = true;
        }
    }
    if (hasOpening) {
        Move mv;
        mv.values.resize(fields.size());
        for (int i = 0; i < fields.size(); ++i) mv.values[i] = fields[i].emptyValue();
        const QString type = QStringLiteral("上期庫存");
        mv.values[column(QStringLiteral("goodno"))] = type;
        mv.values[column(QStringLiteral("stno"))] = stno;
        // Dating the row one day before the period puts it ahead of the movements: for a period
        // from 1 March 2024 its key begins with "20240229", below "20240301".
        mv.values[column(QStringLiteral("tradedate"))] = from.addDays(-1);
        mv.values[column(QStringLiteral("tradeqty"))] = QVariant::fromValue(opening);
        mv.key = moveKey(from.addDays(-1), type);
        moves.push_back(std::move(mv));
    }
    // Equal keys mean the same kind on the same date, and the stable sort leaves those lines in
    // the row id order they were read in. Keys are compared in Big5 order, the code page in which
    // moveKey() measures its width.
    std::stable_sort(moves.begin(), moves.end(),
                     [](const Move& a, const Move& b) { return codepage::big5Compare(a.key, b.key) < 0; });
    if (moves.empty()) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    db::Cursor& table = newTable(fields);
    for (const Move& mv : moves) {
        table.append();
        // Values are set by position, which holds because both the table and the value lists were
        // built from `fields`.
        for (int i = 0; i < fields.size(); ++i) table.setValue(i, mv.values[i]);
    }
    printTable(table, kind, QStringLiteral("rpgio"), first, last, exportScript, vars);
}

}  // namespace zq::md
