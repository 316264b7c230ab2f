/*
 * Builds a report window from a ReportDesc and supplies the query and work-table helpers its runs
 * use. The constructor opens the described tables, makes one control per chooser and files it by
 * name in m_controls; the accessors find controls there and turn their contents into codes, dates
 * and SQL conditions. When a print is asked for, run() hands the window to the description's own
 * function, which typically narrows a Selection or fills a work table and passes it to a print
 * method. F4Watch lets a long run notice a key press, and the free functions at the end build
 * column lists and exact amounts.
 */
#include "reports/frame.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QGridLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/prtseter.h"
#include "masterdata/rangequery.h"
#include "platform/codepage/codepage.h"
#include "platform/db/engines.h"
#include "runtime/acctmonth.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::reports {

namespace {

// "tr.iitem" → ("tr", "iitem"); a bare name is of ST.
std::pair<QString, QString> qualified(const QString& table) {
    // Splits at the first dot: in "tr.iitem" it stands at 2, so the database is the two characters
    // before it and the table starts at 3.
    const int dot = table.indexOf(u'.');
    if (dot < 0) return {QStringLiteral("st"), table};
    return {table.left(dot), table.mid(dot + 1)};
}

// The table is looked up in ST as it is named, so a chooser's table carries no database prefix. An
// unknown table or key gives width 10 instead of an error.
int keyWidth(const Chooser& c) {
    const db::TableDef* t = schema::registry().findTable(QStringLiteral("st"), c.table);
    const db::FieldDef* f = t ? t->field(c.key) : nullptr;
    return f ? f->width : 10;
}

}  // namespace

// The base class is initialised before the members, so it reads name and title while desc still
// holds them. From then on desc is moved from, and the body must use m_desc.
ReportWindow::ReportWindow(ReportDesc desc, const rt::WindowArgs& args)
    : PrintWindow(desc.name, desc.title), m_desc(std::move(desc)), m_args(args) {
    pxytype = 5;
    declare(reportInputs(m_desc));
    // "goods goodn" opens goods and orders it by goodn; a single word leaves the order as it is.
    // top() comes after the tag is set, so the cursor stands on the first row of that order.
    for (const QString& open : m_desc.opens) {
        const QStringList parts = open.split(u' ', Qt::SkipEmptyParts);
        const auto [db, table] = qualified(parts.value(0));
        db::Cursor& t = session().openTable(db, table);
        if (parts.size() > 1) t.setOrderTag(parts.value(1));
        t.top();
    }
    auto* column = new QVBoxLayout(form());
    auto* grid = new QGridLayout;
    column->addLayout(grid);
    int row = 0;
    // The captions before the first fields and the captions before the end
    // fields, each as wide as the widest, so that the rows' fields line up.
    QList<QWidget*> captions, toCaptions;
    QHBoxLayout* monthRow = nullptr;  // the row of the month chooser just made
    for (const Chooser& c : m_desc.choosers) {
        QWidget* w = nullptr;
        // Any other chooser ends the pairing: Month, Month share a row, while Month, Dates, Month
        // take three.
        if (c.kind != Chooser::Month) monthRow = nullptr;
        switch (c.kind) {
        case Chooser::Codes: {
            fw::PchoiceW* r = codeRangeChooser(form(), c.name, c.caption, c.pick, c.table, c.tag, c.key);
            if (!c.toCaption.isEmpty()) r->slabel2()->setText(c.toCaption);
            captions << r->slabel1();
            toCaptions << r->slabel2();
            w = r;
            grid->addWidget(w, row++, 0, 1, 2);
            break;
        }
        case Chooser::Dates: {
            auto* r = new fw::PchoiceX(form());
            r->setObjectName(c.name);
            r->slabel1()->setText(c.caption);
            if (!c.toCaption.isEmpty()) r->slabel2()->setText(c.toCaption);
            captions << r->slabel1();
            toCaptions << r->slabel2();
            // Counts 1 for the beginning field and 2 for the ending one; with a dateTable, that
            // number goes into pdispvalue and tells the two fields apart.
            int end = 0;
            for (fw::Stextbox* f : {r->xbeginno(), r->xendno()}) {
                ++end;
                if (c.dateTable.isEmpty()) {
                    f->setValue(rt::state()._xtoday);
                } else {
                    f->pdispselect = c.dateTable;
                    f->pdispkey = c.dateField;
                    f->pdispvalue = end;
                }
            }
            w = r;
            grid->addWidget(w, row++, 0, 1, 2);
            break;
        }
        case Chooser::Party: {
            // The code stands in column 0 and its optional name in column 1 of the same grid row,
            // so row advances only after both are placed.
            auto* f = new fw::Fgetkey(form());
            f->setObjectName(c.name);
            f->setCaption(c.caption);
            f->pshowform = c.pick;
            f->pshowselect = c.table;
            f->pshoworder = c.tag;
            f->pshowkey = c.key;
            captions << f->label1();
            grid->addWidget(f, row, 0);
            if (!c.nameField.isEmpty()) {
                auto* name = new fw::Getkey(form());
                name->setObjectName(c.name + QStringLiteral("name"));
                name->setCaption(c.nameCaption);
                name->text1()->setEnabled(false);
                grid->addWidget(name, row, 1);
                // The name field is filed under the chooser's name plus "name", which is how
                // showPartyName finds it; no other chooser may use that name.
                m_controls.insert(name->objectName(), name);
                // The lambdas keep a reference to c, an element of m_desc.choosers, so that vector
                // must not be changed while the window lives. Both signals are needed to cover a
                // code typed in and one picked from the lookup.
                connect(f->text1(), &QLineEdit::editingFinished, this, [this, &c] { showPartyName(c); });
                connect(f->text1(), &fw::LookupEdit::picked, this, [this, &c] { showPartyName(c); });
            }
            if (!c.waiting.isEmpty()) {
                // A code of blanks alone counts as empty. Names in waiting for which the panel has
                // no button are skipped.
                auto follow = [this, f, &c] {
                    const bool some = !codepage::rtrim(f->text1()->text()).isEmpty();
                    for (const QString& b : c.waiting)
                        if (QAbstractButton* button = panel()->button(b)) button->setEnabled(some);
                };
                connect(f->text1(), &QLineEdit::editingFinished, this, follow);
                connect(f->text1(), &fw::LookupEdit::picked, this, follow);
                // Called once directly, because neither signal has fired yet and the buttons must
                // match the starting text.
                follow();
            }
            ++row;
            w = f;
            break;
        }
        case Chooser::Month: {
            auto* g = new fw::Getkey(form());
            g->setObjectName(c.name);
            g->setCaption(c.caption);
            g->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("monthsec C(10)")));
            g->text1()->setValue(rt::getdebtm(31, rt::state()._xtoday));
            if (monthRow) {
                // A month right after another ends a month range: on its row.
                monthRow->insertWidget(monthRow->count() - 1, g);
                toCaptions << g->label1();
                monthRow = nullptr;
            } else {
                monthRow = new QHBoxLayout;
                monthRow->setContentsMargins(2, 2, 2, 2);  // as a range chooser's
                monthRow->addWidget(g);
                // The stretch has to stay last: a second month is inserted at count() - 1, which
                // is 1 for one month and the stretch, so it lands between them.
                monthRow->addStretch(1);
                grid->addLayout(monthRow, row++, 0, 1, 2);
                captions << g->label1();
            }
            w = g;
            break;
        }
        case Chooser::Number: {
            auto* g = new fw::Getkey(form());
            g->setObjectName(c.name);
            g->setCaption(c.caption);
            g->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("number N(5,0)")));
            g->text1()->setValue(QVariant::fromValue(Decimal()));
            captions << g->label1();
            grid->addWidget(g, row++, 0, 1, 2);
            w = g;
            break;
        }
        case Chooser::Options: {
            auto* line = new QHBoxLayout;
            auto* caption = new fw::Slabel(c.caption, form());
            captions << caption;
            line->addWidget(caption);
            auto* o = new fw::Opkey(form());
            o->setObjectName(c.name);
            o->setOptions(c.options);
            // A long group in rows of four.
            if (c.options.size() > 6) o->setColumns(4);
            o->setValue(c.start);
            line->addWidget(o);
            line->addStretch();
            grid->addLayout(line, row++, 0, 1, 2);
            w = o;
            break;
        }
        }
        // Names must be unique within a report: a second insert under the same name replaces the
        // first control, while chooser() would still return the first description.
        m_controls.insert(c.name, w);
    }
    fw::alignCaptions(captions);
    fw::alignCaptions(toCaptions);
    if (!m_desc.hint.isEmpty()) grid->addWidget(new fw::Slabel(m_desc.hint, form()), row++, 0, 1, 2);
    // Runs once m_controls is filled, so setup can reach the choosers through codes(), dates() and
    // the others, but before finish() completes the window.
    if (m_desc.setup) m_desc.setup(*this);
    finish(column, args);
}

// A misspelt name throws instead of returning null, since the accessors below use the result
// unchecked.
QWidget* ReportWindow::control(const QString& name) const {
    QWidget* w = m_controls.value(name);
    if (!w) throw std::logic_error("no chooser " + name.toStdString() + " in " + m_desc.name.toStdString());
    return w;
}

const Chooser& ReportWindow::chooser(const QString& name) const {
    for (const Chooser& c : m_desc.choosers)
        if (c.name == name) return c;
    throw std::logic_error("no chooser " + name.toStdString() + " in " + m_desc.name.toStdString());
}

// control() checks that the name exists, not its kind, so the caller must use the accessor that
// fits the chooser. Codes, Dates, Party and Options each have their own control type; Month and
// Number are both a Getkey, which is why numberField() can go through month().
fw::PchoiceW* ReportWindow::codes(const QString& name) const { return static_cast<fw::PchoiceW*>(control(name)); }
fw::PchoiceX* ReportWindow::dates(const QString& name) const { return static_cast<fw::PchoiceX*>(control(name)); }
fw::Fgetkey* ReportWindow::party(const QString& name) const { return static_cast<fw::Fgetkey*>(control(name)); }
fw::Getkey* ReportWindow::month(const QString& name) const { return static_cast<fw::Getkey*>(control(name)); }
fw::Opkey* ReportWindow::options(const QString& name) const { return static_cast<fw::Opkey*>(control(name)); }

QString ReportWindow::codeFrom(const QString& name) const {
    return md::rangeCode(codes(name)->xbeginno()->text(), keyWidth(chooser(name)));
}

QString ReportWindow::codeTo(const QString& name) const {
    return md::rangeCode(codes(name)->xendno()->text(), keyWidth(chooser(name)));
}

// A value that is no date comes back as an invalid QDate.
QDate ReportWindow::dateFrom(const QString& name) const { return dates(name)->xbeginno()->value().toDate(); }
QDate ReportWindow::dateTo(const QString& name) const { return dates(name)->xendno()->value().toDate(); }

// The text is cut to the key's width first and then padded, so the result fits the key exactly:
// with width 10, "A001" gets six trailing blanks.
QString ReportWindow::partyCode(const QString& name) const {
    const int width = keyWidth(chooser(name));
    return codepage::big5Pad(codepage::big5Left(party(name)->text1()->text(), width), width);
}

QString ReportWindow::monthCode(const QString& name) const { return codepage::rtrim(month(name)->text1()->text()); }

int ReportWindow::option(const QString& name) const { return options(name)->value(); }

// The chooser's field is declared N(5,0), so a value of five digits fits an int easily after the
// conversion.
int ReportWindow::number(const QString& name) const {
    return int(Decimal::fromString(numberField(name)->text1()->text().trimmed()).toLongLong());
}

// A run is expected to stop on false. Blanks alone count as no code.
bool ReportWindow::partyGiven(const QString& name) {
    if (!codepage::rtrim(party(name)->text1()->text()).isEmpty()) return true;
    party(name)->text1()->setFocus(Qt::OtherFocusReason);
    msgbox(QStringLiteral("W請輸入客戶代號"));
    return false;
}

fw::Condition ReportWindow::codesWithin(const QString& name, const QString& column) {
    return md::codeRange(database().dialect(), column, codeFrom(name), codeTo(name));
}

fw::Condition ReportWindow::datesWithin(const QString& name, const QString& column) const {
    // The two placeholders take the start date and then the end date, in that order; a start later
    // than the end matches no row. The column goes into the SQL as it stands, so it may carry an
    // alias but must come from code, not from input.
    return {column + QStringLiteral(" BETWEEN ? AND ?"), {db::dateText(dateFrom(name)), db::dateText(dateTo(name))}};
}

// A blank code skips the query and leaves v invalid, which clears the name shown before. Table and
// field names come from the schema and are quoted, while the code itself is bound as a value.
void ReportWindow::showPartyName(const Chooser& c) {
    auto* name = static_cast<fw::Getkey*>(control(c.name + QStringLiteral("name")));
    const QString code = codepage::rtrim(party(c.name)->text1()->text());
    QVariant v;
    if (!code.isEmpty()) {
        const db::TableDef& t = schema::registry().tableDef(QStringLiteral("st"), c.table);
        const db::FieldDef* key = t.field(c.key);
        const db::FieldDef* shown = t.field(c.nameField);
        if (key && shown)
            v = database().scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? LIMIT 1")
                                      .arg(db::Dialect::quote(shown->name),
                                           database().dialect().qualified(QStringLiteral("st"), t.name),
                                           db::Dialect::quote(key->name)),
                                  {code});
    }
    name->setValue(v.isValid() ? v.toString() : QString());
}

void ReportWindow::printSelection(const Selection& selection, const Run& run, const QString& layout,
                                  const QVariantMap& values, const QString& emptyMessage) {
    // Only the last part of the temporary path, in lower case, serves as the alias of the work
    // table.
    const QString alias = QFileInfo(rt::tempfile(QStringLiteral("C"))).fileName().toLower();
    db::Cursor& rows =
        session().add(db::Cursor::fromQuery(database(), selection.sql, selection.values, alias, selection.fields));
    // Set as soon as the cursor is in the session, so the table is erased on the early return for
    // an empty selection, after printing, and when printing throws.
    const auto erase = qScopeGuard([this, alias] { rt::erasetemp(session(), alias); });
    // Without an emptyMessage an empty selection still goes on to printRows.
    if (!emptyMessage.isEmpty() && rows.rowCount() == 0) {
        msgbox(emptyMessage);
        return;
    }
    printRows(rows, run.kind, layout, run.first, run.last, run.exportScript, values);
}

db::Cursor& ReportWindow::newWorkTable(const QStringList& fields) {
    QVector<db::FieldDef> defs;
    for (const QString& f : fields) defs << db::FieldDef::parse(f);
    return newTable(defs);
}

void ReportWindow::printWorkTable(db::Cursor& table, const Run& run, const QString& layout, const QVariantMap& values) {
    printTable(table, run.kind, layout, run.first, run.last, run.exportScript, values);
}

// The isOpen test lets a run call this for cleanup even when printWorkTable has already erased the
// table.
void ReportWindow::eraseWorkTable(const QString& alias) {
    if (session().isOpen(alias)) rt::erasetemp(session(), alias);
}

// A description without a run function makes this do nothing.
void ReportWindow::run(int kind, int first, int last, const QString& exportScript) {
    if (m_desc.run) m_desc.run(*this, Run{kind, first, last, exportScript});
}

// The SQL and the field types come from the same column list, which keeps them matched by
// position. values is left alone, so its entries must already follow the order of the placeholders
// in rest.
void Selection::select(const QVector<db::QueryColumn>& columns, const QString& rest) {
    sql = QStringLiteral("SELECT ") + db::selectList(columns) + u' ' + rest;
    fields = db::columnTypes(columns);
}

// The conditions are copied into the SQL here, so narrow() has to be called first; a later call
// would add a value without its placeholder. "WHERE 1 = 1" lets where follow directly, as each
// condition begins with " AND ", and keeps the statement valid when there is none. The closing
// _rowid gives rows that are equal in the order a fixed sequence.
void Selection::rowsOf(const QString& table, const QString& order) {
    const auto [db, name] = qualified(table);
    select(columnsOf(table, QStringLiteral("l")),
           QStringLiteral("FROM %1.%2 l WHERE 1 = 1%3 ORDER BY %4, l._rowid").arg(db, name, where, order));
}

// The filter sits on the application because a key press goes to whichever child has the focus,
// not to the window itself. It is held for the whole life of the object.
F4Watch::F4Watch(QWidget* window) : m_window(window->window()) {
    QCoreApplication::instance()->installEventFilter(this);
}

F4Watch::~F4Watch() { QCoreApplication::instance()->removeEventFilter(this); }

// Delivering the waiting events sends key presses through eventFilter, which records the first in
// m_first. The record is cleared for the next call, so with "A" and then F4 waiting the answer is
// false and that F4 is gone. Other events, such as timers and mouse clicks, are handled here too,
// so the calling run must stand being interrupted by them.
bool F4Watch::interrupted() {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    const bool f4 = m_first == Key::F4;
    m_first = Key::None;
    return f4;
}

bool F4Watch::eventFilter(QObject* watched, QEvent* e) {
    // m_window is a QPointer and turns null when the window is destroyed; key presses then pass
    // through untouched.
    if (e->type() == QEvent::KeyPress && watched->isWidgetType() && m_window) {
        auto* to = static_cast<QWidget*>(watched);
        // isAncestorOf holds only within one window, so a preview or message box opened by the run
        // keeps its keys even when it is a child of this window.
        if (to != m_window && !m_window->isAncestorOf(to)) return QObject::eventFilter(watched, e);
        // Later presses do not overwrite the first one, but they are swallowed all the same by
        // returning true.
        if (m_first == Key::None)
            m_first = static_cast<QKeyEvent*>(e)->key() == Qt::Key_F4 ? Key::F4 : Key::Other;
        return true;
    }
    return QObject::eventFilter(watched, e);
}

printing::PrintInputs reportInputs(const ReportDesc& desc) {
    printing::PrintInputs in = desc.inputs;
    in.print = desc.name;
    if (in.layouts.isEmpty()) in.layouts = {u'r' + desc.name};
    // The tables of opens are added to any sources the description already names, without their
    // database and tag: "tr.invoice invoicen" adds "invoice".
    for (const QString& open : desc.opens) in.sources << qualified(open.split(u' ').value(0)).second;
    return in;
}

// The description function is called once at registration, to declare the inputs, and again for
// each window, so windows do not share one description. It must therefore be callable before any
// window exists.
rt::WindowCreator reportCreator(std::function<ReportDesc()> desc) {
    printing::declarePrint(reportInputs(desc()));
    return [desc](const rt::WindowArgs& a) -> QWidget* {
        ReportDesc d = desc();
        // Both flags are read before d is moved into the window.
        const bool modal = d.modal, minMax = d.minMax;
        auto* w = new ReportWindow(std::move(d), a);
        w->setMinMaxButtons(minMax);
        if (modal) return fw::asModal(w);
        return w;
    };
}

QVariantMap decimalValues() {
    return {{QStringLiteral("cQtydec"), setting::decimals::quantity()},
            {QStringLiteral("cPridec"), setting::decimals::price()},
            {QStringLiteral("cOtotdec"), setting::decimals::foreignTotal()},
            {QStringLiteral("cItotdec"), setting::decimals::homeTotal()},
            {QStringLiteral("cAmodec"), setting::decimals::homeTotal()}};
}

QVariantMap stockDecimals() {
    return {{QStringLiteral("cQtydec"), setting::decimals::quantity()},
            {QStringLiteral("cPridec"), setting::decimals::price()},
            {QStringLiteral("cAmodec"), setting::decimals::homeTotal()}};
}

int amountDecimals() { return setting::decimals::homeTotal.digit(); }

// The width is 10 whatever the key's own width, unlike partyCode().
QString padded(const QString& code) { return codepage::big5Pad(code, 10); }

// Doubles are rounded to six decimals, which drops binary noise: 0.1 + 0.2 becomes 0.3 exactly.
// Integers convert directly, a Decimal is taken as it is, and other types go through their text.
Decimal decimalOf(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Double:
        // Stored numbers hold at most six decimals.
        return Decimal::fromDouble(value.toDouble(), 6);
    case QMetaType::Int:
    case QMetaType::LongLong: return Decimal(value.toLongLong());
    default:
        return value.metaType() == QMetaType::fromType<Decimal>() ? value.value<Decimal>()
                                                                  : Decimal::fromString(value.toString());
    }
}

// The product is rounded once, at the end: 10.01 at rate 31.5 is 315.315, which gives 315.32 with
// two decimals. With rate 0 the value is only rounded.
Decimal homeValue(const QVariant& value, const QVariant& rate, int decimals) {
    Decimal r = decimalOf(rate);
    if (r.isZero()) r = Decimal(1);
    return (decimalOf(value) * r).rounded(decimals);
}

// All checks on the columns come before the first append, so a refused query leaves the table
// unchanged.
void appendRows(db::Database& db, db::Cursor& table, const QString& sql, const QVariantList& values) {
    QStringList names;
    const QVector<QVariantList> rows = db.rows(sql, values, &names);
    if (names.size() != table.columns().size())
        throw db::SchemaError(QStringLiteral("%1 columns selected for the %2 of %3")
                                  .arg(names.size())
                                  .arg(table.columns().size())
                                  .arg(table.alias())
                                  .toStdString());
    // Each selected column goes to the field it is named as, each field once.
    QVector<int> into(names.size());
    // Indexed by the table's column, not the query's; the count check above makes both sizes
    // equal. It starts all false.
    QVector<bool> taken(names.size());
    for (int i = 0; i < names.size(); ++i) {
        into[i] = table.columnIndex(names[i]);
        // The test for a negative index must stand first, as it guards the access to taken. With
        // equal counts, no unknown name and no repeated one, every field is sure to get a column.
        if (into[i] < 0 || taken[into[i]])
            throw db::SchemaError(QStringLiteral("column %1 selected for %2 is none of its fields")
                                      .arg(names[i], table.alias())
                                      .toStdString());
        taken[into[i]] = true;
    }
    for (const QVariantList& r : rows) {
        table.append();
        for (int i = 0; i < names.size(); ++i) table.setValue(into[i], r.value(i));
    }
}

QVector<db::FieldDef> fieldsOf(const QString& table) {
    const auto [db, name] = qualified(table);
    return schema::registry().tableDef(db, name).fields;
}

// The result has one column per field of target, in its order, so it can fill a table of that
// layout by position. The type is target's even where the value comes from source.
QVector<db::QueryColumn> columnsLike(const QString& target, const QString& source, const QString& alias) {
    const auto [db, name] = qualified(source);
    const db::TableDef& from = schema::registry().tableDef(db, name);
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : fieldsOf(target)) {
        if (from.field(f.name)) columns << db::QueryColumn{alias + u'.' + db::Dialect::quote(f.name), f};
        else if (f.type == db::FieldType::N || f.type == db::FieldType::I || f.type == db::FieldType::L)
            columns << db::QueryColumn{QStringLiteral("0"), f};
        else columns << db::QueryColumn{QStringLiteral("''"), f};
    }
    return columns;
}

// A replacement goes into the SQL as written, without alias or quotes, and keeps the field's own
// name and type. Its key must match the field name exactly, including case; a key that matches no
// field has no effect.
QVector<db::QueryColumn> columnsOf(const QString& table, const QString& alias, const QHash<QString, QString>& replaced) {
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : fieldsOf(table))
        columns << db::QueryColumn{replaced.value(f.name, alias + u'.' + db::Dialect::quote(f.name)), f};
    return columns;
}

}  // namespace zq::reports
