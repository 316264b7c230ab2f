/*
 * Prints one fax document, looked up by the number the window was opened with. The constructor
 * puts that number into a field and disables it, so run() works on the number passed in. run()
 * reads the stored record into a temporary cursor, turns its fields into report variables and
 * passes cursor and variables to printRows(). The variable names set there are the ones inputs()
 * declares, so a change to one list needs the same change in the other.
 */
#include "shipping/pfaxbook.h"

#include <QScopeGuard>
#include <QVBoxLayout>

#include "framework/fields.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::shipping {

PfaxbookWindow::PfaxbookWindow(const rt::WindowArgs& args)
    : PrintWindow(s("pfaxbook"), QStringLiteral("傳真文件書信列印處理")) {
    pxytype = 5;
    auto* body = new QVBoxLayout(form());
    m_number = new fw::Getkey(form());
    m_number->setObjectName(s("getkey1"));
    m_number->setCaption(QStringLiteral("文件編號"));
    m_number->text1()->setFieldDef(db::FieldDef::parse(s("tradeno C(10)")));
    m_number->text1()->setValue(args.as<rt::OpenAt>().key);
    body->addWidget(m_number);
    declare(inputs());
    finish(body, args);
    m_number->setEnabled(false);
}

printing::PrintInputs PfaxbookWindow::inputs() {
    return {.print = s("pfaxbook"),
            .layouts = {s("rpfax")},
            .rows = {s("wk.faxbook")},
            .fields = {},
            .variables = {s("cTradeno"), s("ldDatadate"), s("lcCtmno"), s("lcCtmname"), s("lcAttention"),
                          s("lcCcpeople"), s("lcFaxno"), s("lcFromwho"), s("lnPno"), s("lcRemark"), s("lcMainsub")},
            .sources = {}};
}

void PfaxbookWindow::run(int kind, int first, int last, const QString& exportScript) {
    // Trailing blanks go, so a number of blanks alone counts as empty in the check below.
    const QString number = codepage::rtrim(m_number->text1()->text());
    db::Database& db = database();
    const db::TableDef& def = schema::registry().tableDef(s("wk"), s("faxbook"));
    QVector<db::QueryColumn> columns;
    // The column list follows the table definition, and the cursor's types come from the same
    // list, so selected columns and types stay in step.
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("f"), f.name);
    // The first document of the number, as the fax book finds it.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 f WHERE f.tradeno = ? ORDER BY f.%3 LIMIT 1")
                            .arg(db::selectList(columns), fw::sqlTableName(db, def),
                                 db::Dialect::quote(db::rowidName()));
    const QString alias = rt::tempfile(s("C")).toLower();
    db::Cursor& doc = session().add(db::Cursor::fromQuery(db, sql, {number}, alias, db::columnTypes(columns)));
    // Closes the cursor on each way out, the early return included; the isOpen() test covers a
    // cursor already closed by then.
    const auto close = qScopeGuard([this, alias] {
        if (session().isOpen(alias)) session().close(alias);
    });
    doc.top();
    // An empty number gets the message even if a stored record has a blank number.
    if (number.isEmpty() || !doc.hasRow()) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    auto trimmed = [&doc](const char* field) { return doc.text(s(field)).trimmed(); };
    const QVariantMap variables{
        {s("cTradeno"), doc.text(s("tradeno"))},
        {s("ldDatadate"), doc.value(s("datadate"))},
        {s("lcCtmno"), doc.text(s("ctmno"))},
        {s("lcCtmname"), trimmed("ctmname")},
        {s("lcAttention"), trimmed("attention")},
        {s("lcCcpeople"), trimmed("ccpeople")},
        {s("lcFaxno"), trimmed("faxno")},
        {s("lcFromwho"), trimmed("fromwho")},
        {s("lnPno"), doc.number(s("pno")).toDouble()},
        {s("lcRemark"), trimmed("remark")},
        {s("lcMainsub"), doc.text(s("mainsub"))},
    };
    // The rows are read from doc, which stays open until the guard runs after this call.
    printRows(doc, kind, s("rpfax"), first, last, exportScript, variables);
}

}  // namespace zq::shipping
