/*
 * Prints the user and rights rows held by the calling window's session, reading its cursors
 * instead of querying the database. The constructor shows the user id and declares the print's
 * inputs; run() then gathers the header values as variables, copies the rights rows into a report
 * table and hands both to the layout rpumark.
 */
#include "admin/usermarkprint.h"

#include <QVBoxLayout>

#include "framework/lookups.h"
#include "runtime/msgbox.h"
#include "schema/schema.h"

namespace zq::admin {

namespace {

const QString kUsers = QStringLiteral("usermark_v");
const QString kRights = QStringLiteral("useritem_v");

// The user's values the layout prints: {value, field of the user}.
const std::pair<const char*, const char*> kUserValues[] = {
    {"cLogno", "logno"},       {"cLogname", "logname"},   {"cDeptno", "deptno"},     {"cAddress", "address"},
    {"cTel", "tel"},           {"cLogname2", "logname2"}, {"cLogname3", "logname3"}, {"cLogname4", "logname4"},
    {"cLogname5", "logname5"}, {"cRem", "rem"}};

}  // namespace

UsermarkPrint::UsermarkPrint(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("pusermark"), QStringLiteral("系統權限設定資料列印")), m_users(fw::callerSession()) {
    auto* body = new QVBoxLayout(form());
    m_id = new fw::Getkey(form());
    m_id->setObjectName(QStringLiteral("getkey1"));
    m_id->setCaption(QStringLiteral("使用識別碼"));
    m_id->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("logno C(20)")));
    const db::Cursor* users = m_users ? m_users->cursor(kUsers) : nullptr;
    if (users && users->hasRow()) m_id->text1()->setText(users->text(QStringLiteral("logno")));
    // The id is shown only for information: run() prints the caller's current user, not what this
    // box holds.
    m_id->setEnabled(false);
    body->addWidget(m_id);
    declare(inputs());
    finish(body, args);
}

printing::PrintInputs UsermarkPrint::inputs() {
    printing::PrintInputs in{.print = QStringLiteral("pusermark"),
                             .layouts = {QStringLiteral("rpumark")},
                             .rows = {QStringLiteral("tr.useritem")}};
    // Names come from the same table that run() fills the variables from, so a pair added there is
    // both declared and passed.
    for (const auto& [variable, column] : kUserValues) in.variables << QString::fromLatin1(variable);
    return in;
}

void UsermarkPrint::run(int kind, int first, int last, const QString& exportScript) {
    db::Cursor* users = m_users ? m_users->cursor(kUsers) : nullptr;
    db::Cursor* rights = m_users ? m_users->cursor(kRights) : nullptr;
    // The session or either cursor may be absent, or there may be no user row; each case ends with
    // the message and no print.
    if (!users || !rights || !users->hasRow()) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    QVariantMap variables;
    for (const auto& [variable, column] : kUserValues)
        variables[QString::fromLatin1(variable)] = users->text(QString::fromLatin1(column));
    // The rights rows as shown, in a report table of their own.
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("tr"), QStringLiteral("useritem"));
    // The report table takes its fields from the registry's useritem, and values are copied by
    // field name, so the rights cursor must offer every one of those fields.
    db::Cursor& table = newTable(def.fields);
    for (int i = 0; i < rights->rowsInOrder(); ++i) {
        rights->gotoRow(i);
        table.append();
        for (const db::FieldDef& f : def.fields) table.setValue(f.name, rights->value(f.name));
    }
    // The cursor belongs to the caller's session and the loop left it on the last row.
    rights->top();
    printTable(table, kind, QStringLiteral("rpumark"), first, last, exportScript, variables);
}

}  // namespace zq::admin
