/*
 * Builds bound SQL conditions, runs them as cursors, and supplies the two windows that work on
 * them: one to type criteria and one to pick from the hits. OK in the query window checks the code
 * field, runs the search of the derived class and closes. That search may hand its cursor to
 * pickFrom, which selects it in the window's session; the list finds it there as its caller's
 * selected cursor, shows it and answers the code of the current row. The cursor stays owned by the
 * query window's session, so the list has to let go of it before it closes.
 */
#include "masterdata/querywindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "schema/schema.h"

namespace zq::md {

// ---- Searches ----

Condition containsText(const QString& column, const QString& text) {
    // replace() leaves the column as it was unless the text occurs in it:
    // a plain, case-sensitive comparison on every engine.
    const QString col = db::Dialect::quote(column);
    // Taking "bc" out of "abcd" leaves "ad", which differs, so the row matches. "%" and "_" in the
    // text are ordinary characters here, unlike in LIKE.
    return {QStringLiteral("replace(%1, ?, '') <> %1").arg(col), {text}};
}

Condition beginsWith(const QString& column, const QString& text) {
    const QString col = db::Dialect::quote(column);
    // The length is bound before the text, in the order of the two placeholders: "02" gives
    // substr(column, 1, 2) = "02".
    return {QStringLiteral("substr(%1, 1, ?) = ?").arg(col), {static_cast<int>(text.size()), text}};
}

Condition either(const Condition& a, const Condition& b) {
    // The brackets keep the OR together when the condition is joined to others with AND. The
    // values follow in the order of the placeholders, a before b.
    return {QStringLiteral("(%1 OR %2)").arg(a.sql, b.sql), a.values + b.values};
}

std::unique_ptr<db::Cursor> selectRows(db::Database& db, const QString& table, const Condition& where,
                                       const QString& orderColumn, const QString& alias) {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), table);
    const db::FieldDef* order = def.field(orderColumn);
    if (!order) throw db::SchemaError(("no field " + orderColumn + " in st." + table).toStdString());
    QStringList columns;
    for (const db::FieldDef& f : def.fields) columns << db::Dialect::quote(f.name);
    const QString col = db::Dialect::quote(order->name);
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), fw::sqlTableName(db, def));
    if (!where.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + where.sql;
    sql += QStringLiteral(" ORDER BY ") + (order->type == db::FieldType::C ? db.dialect().textOrder(col) : col);
    return db::Cursor::fromQuery(db, sql, where.values, alias, def.fields);
}

QString paddedKey(const QString& key, int width) { return codepage::big5Pad(key, width); }

// ---- AnswerGrid ----

void AnswerGrid::choose() {
    if (onChoose) onChoose();
}

void AnswerGrid::quit() {
    if (onQuit) onQuit();
}

QString AnswerGrid::currentCode() const {
    db::CursorModel* m = model();
    // Shown column 1 is mapped to the model and from there to the cursor, so what is read is the
    // stored value, not the displayed text.
    const int col = modelColumn(1);
    if (!m || col < 0 || !m->cursor().hasRow()) return {};
    return m->cursor().value(m->cursorColumn(col)).toString();
}

int AnswerGrid::shownOf(int column) const {
    for (int n = 1; modelColumn(n) >= 0; ++n)
        if (modelColumn(n) == column) return n;
    return 0;
}

// ---- HitList ----

HitList::HitList(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns, int keyWidth,
                 const QString& cancelAnswer, const rt::WindowArgs& args)
    : StdForms(name) {
    setWindowTitle(caption);
    pxytype = 5;
    // Set from the start, so that closing the window by its frame counts as cancelled; closeEvent
    // sets no answer itself.
    answerCancelled(cancelAnswer);
    m_grid = new AnswerGrid(form());
    m_grid->setObjectName(QStringLiteral("showgrid1"));
    auto* l = new QVBoxLayout(form());
    l->addWidget(m_grid);
    if (db::DataSession* caller = fw::callerSession())
        if (db::Cursor* c = caller->cursor(caller->selected())) m_grid->setSource(*c, columns);
    m_grid->onChoose = [this, keyWidth] {
        answerPicked(paddedKey(m_grid->currentCode(), keyWidth));
        finish();
    };
    m_grid->onQuit = [this, cancelAnswer] {
        answerCancelled(cancelAnswer);
        finish();
    };
    initialize(args);
}

void HitList::finish() {
    // The caller closes the cursor once the window has returned, so the grid must drop it first.
    m_grid->clearSource();
    release();
}

void HitList::closeEvent(QCloseEvent* e) {
    m_grid->clearSource();
    StdForms::closeEvent(e);
}

void HitList::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    m_grid->grid1()->setFocus(Qt::OtherFocusReason);
}

// ---- QueryWindow ----

namespace {

db::FieldDef textField(const QueryField& f) {
    db::FieldDef d;
    d.name = f.name;
    d.type = db::FieldType::C;
    d.width = f.width;
    return d;
}

}  // namespace

QueryWindow::QueryWindow(const QString& name, const QString& caption, const QueryCode& code,
                         const QList<QueryField>& criteria, bool oneAtATime, const rt::WindowArgs& args)
    : StdForms(name), m_oneAtATime(oneAtATime) {
    setWindowTitle(caption);
    pxytype = 5;
    auto* l = new QVBoxLayout(form());

    m_code = new fw::Fgetkey(form());
    m_code->setObjectName(QStringLiteral("fgetkey1"));
    m_code->setCaption(code.field.caption);
    m_code->text1()->setFieldDef(textField(code.field));
    m_code->pshowform = code.pshowform;
    m_code->pshowselect = code.pshowselect;
    m_code->pshoworder = code.pshoworder;
    m_code->pshowkey = code.pshowkey;
    m_code->pshowrow = code.pshowrow;
    m_code->pshowcol = code.pshowcol;
    m_code->pquickseek = code.pquickseek;
    l->addWidget(m_code);
    // textEdited fires only for input by the user, not for setText, so a value filled in by the
    // program locks no other field.
    connect(m_code->text1(), &QLineEdit::textEdited, this, [this](const QString& t) { typed(m_code, t); });

    for (const QueryField& f : criteria) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(f.name);
        g->setCaption(f.caption);
        g->text1()->setFieldDef(textField(f));
        g->penablephrase = f.phrase;
        l->addWidget(g);
        m_criteria << g;
        connect(g->text1(), &QLineEdit::textEdited, this, [this, g](const QString& t) { typed(g, t); });
    }

    m_ok = new QPushButton(form());
    m_ok->setObjectName(QStringLiteral("command1"));
    m_ok->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    m_ok->setAutoDefault(false);
    m_quit = new QPushButton(form());
    m_quit->setObjectName(QStringLiteral("command2"));
    m_quit->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    m_quit->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    connect(m_quit, &QPushButton::clicked, this, [this] {
        answerCancelled();
        release();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    l->addLayout(buttons);

    initialize(args);
    setPcondflag(fw::ModeEdit);
}

fw::Getkey* QueryWindow::criterion(const QString& name) const {
    for (fw::Getkey* g : m_criteria)
        if (g->objectName() == name) return g;
    return nullptr;
}

QString QueryWindow::code() const { return m_code->text1()->text(); }

QString QueryWindow::text(const QString& name) const {
    // An unknown name reads as an empty criterion, not as an error.
    fw::Getkey* g = criterion(name);
    return g ? g->text1()->text() : QString();
}

void QueryWindow::typed(QWidget* field, const QString& text) {
    if (!m_oneAtATime) return;
    // Blanks alone count as empty. The field being typed in is never disabled here, so clearing it
    // can enable the others again.
    const bool alone = !text.trimmed().isEmpty();
    if (field != m_code) m_code->setEnabled(!alone);
    for (fw::Getkey* g : m_criteria)
        if (g != field) g->setEnabled(!alone);
}

// A code field disabled by a filled-in criterion skips the check. search() must set the answer,
// since the window closes right after it.
void QueryWindow::ok() {
    // A code that is not on file keeps the window open.
    if (m_code->isEnabled() && !m_code->text1()->valid()) return;
    search();
    release();
}

fw::WindowAnswer QueryWindow::pickFrom(const QString& list, std::unique_ptr<db::Cursor> hits) {
    // `hits` must not be null. Its alias is read first because the move below gives the cursor
    // away.
    const QString alias = hits->alias();
    const QString selected = session().selected();
    db::Cursor& c = session().add(std::move(hits));
    session().select(alias);
    c.top();
    const fw::WindowAnswer answer = fw::callWindow(list, {}, this);
    session().close(alias);
    session().select(selected);
    return answer;
}

void QueryWindow::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // Later show events, as after minimising, must not pull the focus back to the code field.
    if (m_focused) return;
    m_focused = true;
    m_code->text1()->setFocus(Qt::OtherFocusReason);
}

}  // namespace zq::md
