/*
 * Builds the print windows for a single message, for messages of a period and for to-do items of a
 * period. Each run() turns the window's fields into a query whose result becomes a temporary
 * cursor in the session, passes it to printRows() with its layout, and closes it afterwards. The
 * two period windows share the date range and printPeriod() of PeriodPrint and add just their own
 * conditions. The static inputs() describe a print's layouts, rows and variables; registerPrints()
 * uses them without a window, and the constructors declare the same description again.
 */
#include "relations/prints.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "relations/svevent.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::relations {

namespace {

QString trimmedText(const fw::Getkey* g) { return g->value().toString().trimmed(); }

// Puts the widgets side by side; the stretch at the end keeps them at the left when the window
// grows.
QHBoxLayout* row(QBoxLayout* body, std::initializer_list<QWidget*> widgets) {
    auto* h = new QHBoxLayout;
    for (QWidget* w : widgets) h->addWidget(w);
    h->addStretch(1);
    body->addLayout(h);
    return h;
}

// The keys are also the variable names that the period prints list in inputs(), and printPeriod()
// passes the values. Taking both from this map keeps the declared and the supplied names the same.
QVariantMap decimals() {
    return {{s("cQtydec"), setting::decimals::wizardQuantity.digit()},
            {s("cPridec"), setting::decimals::wizardPrice.digit()},
            {s("cAmodec"), setting::decimals::wizardAmount.digit()}};
}

QString column(const char* name) { return db::Dialect::quote(s(name)); }

}  // namespace

// ---- psvevent ----

SveventPrint::SveventPrint(const rt::WindowArgs& args) : PrintWindow(s("psvevent"), QStringLiteral("留言記錄列印")) {
    pxytype = 5;
    auto* body = new QVBoxLayout(form());
    m_number = plainField(form(), s("tradeno"), QStringLiteral("留言單號"), db::FieldType::C, 10);
    // The number comes from the opening arguments and the field is disabled, so the user cannot
    // print another message from here.
    m_number->setValue(args.as<rt::OpenAt>().key);
    m_number->setEnabled(false);
    body->addWidget(m_number);
    declare(inputs());
    finish(body, args);
}

printing::PrintInputs SveventPrint::inputs() {
    return {.print = s("psvevent"), .layouts = {s("rpsvevent")}, .rows = {s("cr.svevent")}};
}

void SveventPrint::run(int kind, int first, int last, const QString& exportScript) {
    const QString number = codepage::rtrim(trimmedText(m_number));
    db::Cursor& rows = session().add(
        fw::selectRows(database(), s("svevent"), {column("tradeno") + s(" = ?"), {number}}, s("tradeno"),
                       rt::tempfile(s("C")).toLower(), s("cr")));
    const QString alias = rows.alias();
    // Closes the cursor however run() ends, also by an exception. The alias is copied because the
    // reference to the cursor must not be used once it is closed. The guard needs its name: an
    // unnamed one would close the cursor at once.
    const auto close = qScopeGuard([this, alias] { session().close(alias); });
    printRows(rows, kind, s("rpsvevent"), first, last, exportScript, {});
}

// ---- Period prints ----

PeriodPrint::PeriodPrint(const QString& name, const QString& caption, const QString& rangeCaption)
    : PrintWindow(name, caption) {
    pxytype = 5;
    // Set before the subclass constructors run, since they add their chooser rows through body().
    // Those rows therefore stand below the date range.
    m_body = new QVBoxLayout(form());
    m_from = plainField(form(), s("from"), rangeCaption, db::FieldType::D, 0);
    m_to = plainField(form(), s("to"), QStringLiteral("至"), db::FieldType::D, 0);
    row(m_body, {m_from, m_to});
}

// The caller's condition uses plain column names, as the query reads a single table. Its values
// must be in the order of its placeholders, because they follow the two dates.
void PeriodPrint::printPeriod(const QString& table, fw::Condition where, int kind, const QString& layout,
                              int first, int last, const QString& exportScript, const QString& emptyMessage) {
    db::Database& db = database();
    const db::TableDef& def = schema::registry().tableDef(s("cr"), table);
    QVector<db::QueryColumn> columns;
    // One column list feeds both the SELECT and columnTypes(), so the types stay in step with the
    // values read.
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("t"), f.name);
    // The empty date sorts first, so no begin date means no lower bound.
    QString sql = QStringLiteral("SELECT %1 FROM %2 t WHERE %3 BETWEEN ? AND ?")
                      .arg(db::selectList(columns), fw::sqlTableName(db, def), column("tradedate"));
    // Both days of the range are included. An end date has no open form like the begin date, so
    // both subclasses preset it.
    QVariantList values{db::dateText(m_from->value().toDate()), db::dateText(m_to->value().toDate())};
    // The condition is appended without brackets. Parts joined by AND are fine, but one with OR at
    // its top level must bring its own brackets or it would escape the date range.
    if (!where.sql.isEmpty()) {
        sql += s(" AND ") + where.sql;
        values += where.values;
    }
    // Messages of the same day follow in number order, by the text ordering of the database in
    // use.
    sql += QStringLiteral(" ORDER BY %1, %2").arg(column("tradedate"), db.dialect().textOrder(column("tradeno")));
    db::Cursor& rows =
        session().add(db::Cursor::fromQuery(db, sql, values, rt::tempfile(s("C")).toLower(), db::columnTypes(columns)));
    const QString alias = rows.alias();
    // Set before the test for no rows, so that the early return closes the cursor too.
    const auto close = qScopeGuard([this, alias] { session().close(alias); });
    if (rows.rowCount() == 0) {
        msgbox(emptyMessage);
        return;
    }
    printRows(rows, kind, layout, first, last, exportScript, decimals());
}

// ---- pdaymsg ----

DayMsgPrint::DayMsgPrint(const rt::WindowArgs& args)
    : PeriodPrint(s("pdaymsg"), QStringLiteral("期間服務明細表"), QStringLiteral("查詢期間 從")) {
    m_ctmno = plainField(form(), s("ctmno"), QStringLiteral("客戶代號"), db::FieldType::C, 10);
    m_ctmname = plainField(form(), s("ctmname"), QStringLiteral("客戶名稱"), db::FieldType::C, 50);
    m_salesno = plainField(form(), s("salesno"), QStringLiteral("轉交人員"), db::FieldType::C, 10);
    m_salesname = plainField(form(), s("salesname"), QString(), db::FieldType::C, 30);
    m_salesname->setEnabled(false);
    m_state = new fw::Opkey(form());
    m_state->setObjectName(s("opkey1"));
    // The position of the option is what run() tests: 1 is closed, 2 is open, and 3 adds no
    // condition.
    m_state->setOptions({QStringLiteral("結案"), QStringLiteral("未結"), QStringLiteral("全部")});
    row(body(), {m_ctmno, new fw::Slabel(QStringLiteral("(空白表全部)"), form())});
    row(body(), {m_ctmname, new fw::Slabel(QStringLiteral("(空白表全部)"), form())});
    row(body(), {m_salesno, m_salesname, new fw::Slabel(QStringLiteral("(空白表全部)"), form())});
    row(body(), {new fw::Slabel(QStringLiteral("資料型態"), form()), m_state});
    // Leaving the customer code fills the name, or empties it when the code is unknown. run()
    // filters by the name and does not read the code, so the code serves as a way to fetch the
    // name, and a name may also be typed directly.
    connect(m_ctmno->text1(), &QLineEdit::editingFinished, this, [this] {
        const auto contact = customerContact(session(), m_ctmno->value().toString());
        m_ctmname->setValue(contact ? contact->value(s("ctmname")) : QString());
    });
    connect(m_salesno->text1(), &QLineEdit::editingFinished, this,
            [this] { m_salesname->setValue(salesName(session(), m_salesno->value().toString())); });
    // The end of the range starts at the date of the latest message. With no messages MAX gives
    // null, which makes an invalid date and leaves the field empty.
    const QVariant latest = database().scalar(
        QStringLiteral("SELECT MAX(%1) FROM %2")
            .arg(column("tradedate"), fw::sqlTableName(database(), schema::registry().tableDef(s("cr"), s("svevent")))));
    to()->setValue(QDate::fromString(latest.toString(), Qt::ISODate));
    declare(inputs());
    finish(body(), args);
}

printing::PrintInputs DayMsgPrint::inputs() {
    return {.print = s("pdaymsg"), .layouts = {s("rpdaymsg")}, .rows = {s("cr.svevent")}, .variables = decimals().keys()};
}

// Blank fields add no condition, and with all of them blank printPeriod() gets an empty one and
// filters by date alone. where and values grow together, so each placeholder keeps its value: a
// name and a handler give two conditions and the values in that order.
void DayMsgPrint::run(int kind, int first, int last, const QString& exportScript) {
    QStringList where;
    QVariantList values;
    if (const QString name = trimmedText(m_ctmname); !name.isEmpty()) {
        where << QStringLiteral("trim(%1) = ?").arg(column("ctmname"));
        values << name;
    }
    if (const QString sales = trimmedText(m_salesno); !sales.isEmpty()) {
        where << QStringLiteral("trim(%1) = ?").arg(column("salesno"));
        values << sales;
    }
    // A row whose mark is NULL meets neither this test nor the next, since SQL does not count a
    // comparison with NULL as true. It appears under the third choice.
    if (m_state->value() == 1) where << column("clsmark") + s(" <> 0");
    if (m_state->value() == 2) where << column("clsmark") + s(" <> 1");
    printPeriod(s("svevent"), {where.join(s(" AND ")), values}, kind, s("rpdaymsg"), first, last, exportScript,
                QStringLiteral("S此期間內沒有資料"));
}

// ---- pdwkmsg ----

DayWkmsgPrint::DayWkmsgPrint(const rt::WindowArgs& args)
    : PeriodPrint(s("pdwkmsg"), QStringLiteral("期間待辦明細列印"), QStringLiteral("待辦期間 從")) {
    m_salesno = salesField(form(), QStringLiteral("處理人員"));
    m_salesname = plainField(form(), s("salesname"), s("/"), db::FieldType::C, 30);
    m_salesname->setEnabled(false);
    m_subject = plainField(form(), s("wksub"), QStringLiteral("待辦主旨"), db::FieldType::C, 40);
    row(body(), {m_salesno, m_salesname});
    row(body(), {m_subject});
    connect(m_salesno->text1(), &QLineEdit::editingFinished, this,
            [this] { m_salesname->setValue(salesName(session(), m_salesno->text1()->text())); });
    // The range ends today by default, whereas the message list ends at its latest record.
    to()->setValue(rt::state()._xtoday);
    declare(inputs());
    finish(body(), args);
}

printing::PrintInputs DayWkmsgPrint::inputs() {
    return {.print = s("pdwkmsg"), .layouts = {s("rpdwkmsg")}, .rows = {s("cr.wkmsg")}, .variables = decimals().keys()};
}

void DayWkmsgPrint::run(int kind, int first, int last, const QString& exportScript) {
    fw::Condition where;
    // The handler's code is cut to 10 and must match exactly. Text made up of blanks counts as no
    // filter.
    if (const QString sales = codepage::rtrim(codepage::big5Left(m_salesno->text1()->text(), 10)); !sales.trimmed().isEmpty())
        where = {column("salesno") + s(" = ?"), {sales}};
    // The subject may stand anywhere in the field. With code A01 and a subject given, the
    // condition is the code test AND the contains test, with A01 first in the values; with a
    // subject alone, the contains test stands by itself.
    if (const QString subject = trimmedText(m_subject); !subject.isEmpty()) {
        const fw::Condition c = fw::containsText(s("wksub"), subject);
        where = where.sql.isEmpty() ? c : fw::Condition{where.sql + s(" AND ") + c.sql, where.values + c.values};
    }
    printPeriod(s("wkmsg"), where, kind, s("rpdwkmsg"), first, last, exportScript, QStringLiteral("S無資料"));
}

void registerPrints() {
    // The prints are declared before the windows that use them are registered.
    for (const printing::PrintInputs& p : {SveventPrint::inputs(), DayMsgPrint::inputs(), DayWkmsgPrint::inputs()})
        printing::declarePrint(p);
    rt::registerWindow(s("psvevent"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new SveventPrint(a)); });
    rt::registerWindow(s("pdaymsg"), [](const rt::WindowArgs& a) -> QWidget* { return new DayMsgPrint(a); });
    rt::registerWindow(s("pdwkmsg"), [](const rt::WindowArgs& a) -> QWidget* { return new DayWkmsgPrint(a); });
}

}  // namespace zq::relations
