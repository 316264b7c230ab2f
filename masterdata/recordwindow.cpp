/*
 * Positions a table's row by a code and runs child windows that answer with one. The query and
 * browse paths blank the variable behind m_answer, run a window through fw::callWindow() and give
 * what it left there to seekOrTop(), which moves the session cursor named by m_alias. The window
 * only points at that answer variable, so the variable has to outlive it. The phone status lives
 * in rt::state(), while m_telStatus remembers whether this window turned it on. The free functions
 * build the common top of a window and serve the mail fields.
 */
#include "masterdata/recordwindow.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

RecordWindow::RecordWindow(const QString& name, const QString& alias, const QString& keyColumn, int keyWidth,
                           QString* answer)
    : StdForms(name), m_alias(alias), m_keyColumn(keyColumn), m_keyWidth(keyWidth), m_answer(answer) {}

QString RecordWindow::lookupKey(const QString& code) const { return codepage::big5Pad(code, m_keyWidth).trimmed(); }

void RecordWindow::seekOrTop(const QString& code) {
    db::Cursor& t = session().at(m_alias);
    const QString key = lookupKey(code);
    if (key.trimmed().isEmpty() || !t.locate(m_keyColumn, key)) t.top();
    refresh();
}

void RecordWindow::queryRecord(const QString& window) {
    *m_answer = QString(m_keyWidth, u' ');
    // The answer was blanked above, so a window closed without answering leads seekOrTop() to the
    // first row instead of an earlier code. The next line relies on the call returning only once
    // the answer is in.
    fw::callWindow(window, {}, this);
    seekOrTop(*m_answer);
}

QString RecordWindow::browseStored(const QString& window, const QString& sql, const QVector<db::FieldDef>& fields) {
    rt::State& st = rt::state();
    *m_answer = QString(m_keyWidth, u' ');
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    session().add(db::Cursor::fromQuery(database(), sql, {}, alias, fields));
    // Remembered before the work cursor is selected, so that the caller's selection can be
    // restored after the work cursor is closed.
    const QString selected = session().selected();
    session().select(alias);
    session().at(alias).top();
    st.cTfileBrs = alias;
    fw::callWindow(window, {}, this);
    session().close(alias);
    session().select(selected);
    return *m_answer;
}

void RecordWindow::browseRecords(const QString& window) {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), m_alias);
    QStringList columns;
    for (const db::FieldDef& f : def.fields) columns << f.name;
    // Names from the registry only.
    const QString sql = QStringLiteral("SELECT %1 FROM st.%2 ORDER BY %3")
                            .arg(columns.join(QStringLiteral(", ")), def.name, m_keyColumn);
    seekOrTop(browseStored(window, sql, def.fields));
}

void RecordWindow::newDatedRecord(fw::CmdMenu* cmd) {
    cmd->doNew();
    db::Cursor& t = session().at(m_alias);
    // The date is written only if New really left the window in new mode with a row; otherwise an
    // existing record would be redated.
    if (pcondflag() == fw::ModeNew && t.hasRow()) {
        t.setValue(QStringLiteral("datadate"), rt::state()._xtoday);
        refresh();
    }
}

void RecordWindow::checkPickedCodes(fw::Fgetkey* key) {
    connect(key->text1(), &fw::LookupEdit::picked, this, [this, key] {
        if (pcondflag() != fw::ModeNew) return;
        pfuture2 = QVariant();
        if (!key->text1()->valid()) key->text1()->setFocus();
    });
}

void RecordWindow::startTelStatus() {
    m_telStatus = true;
    rt::state()._xtelstatus = 1;
}

void RecordWindow::endTelStatus() { rt::state()._xtelstatus = 0; }

void RecordWindow::closeEvent(QCloseEvent* e) {
    // The base class decides first: a refused close leaves the window open, and the status must
    // then stay on.
    StdForms::closeEvent(e);
    if (e->isAccepted() && m_telStatus) endTelStatus();
}

// The widgets are children of `form` and the grid belongs to the outer layout, so the returned
// struct owns nothing.
RecordFrame buildRecordFrame(QWidget* form, const RecordKey& k) {
    RecordFrame f;
    f.outer = new QVBoxLayout(form);
    f.cmd = new fw::CmdMenu(form);
    f.nav = new fw::FPointer(form);
    f.outer->addWidget(f.cmd);
    f.outer->addWidget(f.nav);
    f.grid = new QGridLayout;
    f.outer->addLayout(f.grid);

    f.key = new fw::Fgetkey(form);
    f.key->setObjectName(QStringLiteral("fgetkey1"));
    f.key->setCaption(k.caption);
    f.key->pmainkey = true;
    f.key->pshowform = k.showform;
    f.key->pshowselect = k.showselect;
    f.key->pshoworder = k.showorder;
    f.key->pshowkey = k.column;
    f.key->pshowrow = k.showrow;
    f.key->pshowcol = k.showcol;
    f.key->bind(k.alias, k.column);
    f.grid->addWidget(f.key, 0, 0);
    return f;
}

bool mailWizardOn() {
    // Only the exact text "0" means off; an empty setting counts as on.
    if (rt::settings().getnmark(u'5', 51) != QLatin1String("0")) return true;
    msgbox(QStringLiteral("S請先開啟郵件精靈功能"));
    return false;
}

void setMailVariables(const QString& type, const QString& no, const QString& name, const QString& email) {
    rt::State& s = rt::state();
    s.cTtype = type;
    s.cTno = no;
    s.cTname = name;
    s.cEmail = email;
}

void appendAddress(fw::FieldEdit* field, const QString& answer) {
    field->setValue(field->text().trimmed() + answer);
    field->setFocus();
    field->end(false);
}

}  // namespace zq::md
