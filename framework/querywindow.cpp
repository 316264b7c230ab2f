/*
 * Builds parameterised searches and runs the windows in which a user types a code or criteria and
 * picks from the hits. A query window's ok() first calls accepted(), then search(), then releases
 * the window; search() leaves the answer for the caller. When rows must be chosen, pickFrom()
 * lends a cursor to the caller's session, opens a list window over it and closes the cursor once
 * the list has answered. Each condition carries its SQL and its bound values together, and the
 * values must stay in the order of the question marks. A derived query window adds its controls
 * first and calls start() last.
 */
#include "framework/querywindow.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursormodel.h"
#include "platform/db/engines.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::fw {

// ---- Searches ----

namespace {

// A column, or "alias.column", quoted.
QString quotedColumn(const QString& column) {
    // Only the part after the first dot is quoted; the alias in front stays as written. A name
    // without a dot is quoted whole.
    const qsizetype dot = column.indexOf(u'.');
    if (dot < 0) return db::Dialect::quote(column);
    return column.left(dot) + u'.' + db::Dialect::quote(column.mid(dot + 1));
}

}  // namespace

Condition containsText(const QString& column, const QString& text) {
    // replace() leaves the column as it was unless the text occurs in it:
    // a plain, case-sensitive comparison on every engine.
    const QString col = quotedColumn(column);
    // For the text "b", a column holding "abc" becomes "ac", which differs, so the row matches;
    // "xyz" stays equal and does not. The column appears twice but the text is bound once.
    return {QStringLiteral("replace(%1, ?, '') <> %1").arg(col), {text}};
}

Condition beginsWith(const QString& column, const QString& text) {
    const QString col = quotedColumn(column);
    // The length is bound before the text, as the marks stand: for "AB" the first two characters
    // are compared with "AB". Wildcard characters in the text have no special meaning here.
    return {QStringLiteral("substr(%1, 1, ?) = ?").arg(col), {static_cast<int>(text.size()), text}};
}

Condition likeText(const QString& column, const QString& pattern) {
    // The escape character is named: the engines differ in their default.
    QString bound = pattern;
    // A backslash in the pattern is doubled so that it matches itself, while % and _ keep working
    // as wildcards. A caller therefore cannot use a backslash to escape one of them.
    bound.replace(u'\\', QStringLiteral("\\\\"));
    return {QStringLiteral("%1 LIKE ? ESCAPE '\\'").arg(quotedColumn(column)), {bound}};
}

Condition either(const Condition& a, const Condition& b) {
    // The parentheses keep the OR together when the result is joined to other conditions with AND.
    // The values of a come first because its marks do. Both conditions need SQL text, or the
    // expression is incomplete.
    return {QStringLiteral("(%1 OR %2)").arg(a.sql, b.sql), a.values + b.values};
}

std::unique_ptr<db::Cursor> selectRows(db::Database& db, const QString& table, const Condition& where,
                                       const QString& orderColumn, const QString& alias, const QString& dbName) {
    // Works from the schema definition: every field is selected, and the cursor gets its column
    // types from the same list, so the two must not drift apart. An unknown order column throws
    // SchemaError before any SQL is run. The table has the alias t, which conditions may use.
    const db::TableDef& def = schema::registry().tableDef(dbName, table);
    const db::FieldDef* order = def.field(orderColumn);
    if (!order) throw db::SchemaError(("no field " + orderColumn + " in " + dbName + "." + table).toStdString());
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, QStringLiteral("t"), f.name);
    const QString col = db::Dialect::quote(order->name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 t").arg(db::selectList(columns), fw::sqlTableName(db, def));
    // Without a condition there is no WHERE, so where.values must be empty as well: it is bound in
    // either case.
    if (!where.sql.isEmpty()) sql += QStringLiteral(" WHERE ") + where.sql;
    // Character columns are sorted through the dialect's text ordering, other types by the plain
    // column.
    sql += QStringLiteral(" ORDER BY ") + (order->type == db::FieldType::C ? db.dialect().textOrder(col) : col);
    return db::Cursor::fromQuery(db, sql, where.values, alias, db::columnTypes(columns));
}

QString paddedKey(const QString& key, int width) { return codepage::big5Pad(key, width); }

WindowAnswer pickFrom(StdForms* caller, const QString& list, std::unique_ptr<db::Cursor> hits) {
    db::DataSession& session = caller->session();
    // Read before the move below, which leaves hits empty. The alias is then the only handle: it
    // is put in the state before the list opens and names the cursor to close afterwards.
    const QString alias = hits->alias();
    session.add(std::move(hits)).top();
    rt::state().cTfile = alias;
    const WindowAnswer answer = callWindow(list, {}, caller);
    // The rows live only as long as the call, so a list must let go of the cursor before it
    // returns; HitList does so with clearSource().
    session.close(alias);
    return answer;
}

// ---- AnswerGrid ----

void AnswerGrid::choose() {
    if (onChoose) onChoose();
}

void AnswerGrid::quit() {
    if (onQuit) onQuit();
}

QString AnswerGrid::currentCode() const {
    db::CursorModel* m = model();
    const int col = modelColumn(1);
    // Empty when there is no source, no column in the first place or no current row; otherwise the
    // code is the value of the first shown column.
    if (!m || col < 0 || !m->cursor().hasRow()) return {};
    return m->cursor().value(m->cursorColumn(col)).toString();
}

int AnswerGrid::shownOf(int column) const {
    // Searches modelColumn() backwards: places count from 1 and the first negative result ends
    // them. 0 means the column is not shown.
    for (int n = 1; modelColumn(n) >= 0; ++n)
        if (modelColumn(n) == column) return n;
    return 0;
}

// ---- HitList ----

HitList::HitList(const QString& name, const QString& caption, const QList<fw::GridColumn>& columns, int keyWidth,
                 const QString& cancelAnswer, const rt::WindowArgs& args)
    : StdForms(name), m_keyWidth(keyWidth) {
    setWindowTitle(caption);
    pxytype = 5;
    // Set before anything can be picked, so closing the window by its frame also counts as
    // cancelled with this answer.
    answerCancelled(cancelAnswer);
    m_grid = new AnswerGrid(form());
    m_grid->setObjectName(QStringLiteral("showgrid1"));
    auto* l = new QVBoxLayout(form());
    l->addWidget(m_grid);
    if (db::Cursor* c = callerRows()) m_grid->setSource(*c, columns);
    m_grid->onChoose = [this] { pick(); };
    m_grid->onQuit = [this, cancelAnswer] {
        answerCancelled(cancelAnswer);
        finish();
    };
    // Comes last, when the grid, its rows and its handlers are in place.
    initialize(args);
}

void HitList::pick() {
    QString code = m_grid->currentCode();
    // Leading blanks go before the padding: with a width of 6, "  A12" is answered as "A12" and
    // three blanks. Without a current row the code is empty and the answer is blanks alone.
    if (m_dropLeading) {
        qsizetype blanks = 0;
        while (blanks < code.size() && code.at(blanks) == u' ') ++blanks;
        code.remove(0, blanks);
    }
    answerPicked(paddedKey(code, m_keyWidth));
    finish();
}

void HitList::finish() {
    // The grid must drop the cursor before the window is released, because pickFrom() closes that
    // cursor as soon as the list returns. closeEvent() does the same for a window closed by its
    // frame.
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

rt::WindowCreator selectListCreator(SelectList m) {
    // The description is captured by value, so the creator can be registered and used long after
    // the caller's copy is gone.
    return [m](const rt::WindowArgs& args) -> QWidget* {
        // A cancelled list answers either blanks of the key's width or "NOSHOW", depending on the
        // member, and callers have to expect the one they configured.
        auto* w = new HitList(QStringLiteral("stdforms"), m.caption, m.columns, m.keyWidth,
                              m.blankOnCancel ? QString(m.keyWidth, u' ') : QStringLiteral("NOSHOW"), args);
        if (m.dropLeadingBlanks) w->dropLeadingBlanks();
        w->setMinMaxButtons(m.minMax);
        return asModal(w);
    };
}

// ---- PriceList ----

PriceList::PriceList(const QString& caption, const QList<GridColumn>& columns, const rt::WindowArgs& args)
    : HitList(QStringLiteral("stdforms"), caption, columns, 0, QStringLiteral("NOSHOW"), args) {}

void PriceList::pick() {
    db::CursorModel* m = showgrid1()->model();
    // An empty list has no price to give, so choosing in it counts as cancelling.
    if (!m || !m->cursor().hasRow()) {
        answerCancelled();
        finish();
        return;
    }
    const QVariant v = m->cursor().value(QStringLiteral("saleprice"));
    // The value may arrive as a Decimal or as something else, which is then read through its text,
    // so that no binary floating point comes between. The answer carries the price both as text
    // and as a Decimal.
    const Decimal price =
        v.metaType() == QMetaType::fromType<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
    answerPicked(price.toString(), price);
    finish();
}

rt::WindowCreator priceListCreator(PriceListMember m) {
    return [m](const rt::WindowArgs& args) -> QWidget* {
        QList<GridColumn> columns = m.columns;
        // The picture is read from the state each time a list opens, so a changed cPripic applies
        // from the next one. The registered columns are copied first and keep their own picture
        // for when it is empty.
        for (GridColumn& c : columns)
            if (c.field == QLatin1String("saleprice") && !rt::state().cPripic.isEmpty()) c.picture = rt::state().cPripic;
        return asModal(new PriceList(m.caption, columns, args));
    };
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

// For a window that needs nothing beyond the code and the criteria. A derived class with more
// controls takes the Deferred constructor and calls start() itself.
QueryWindow::QueryWindow(const QString& name, const QString& caption, const QueryCode& code,
                         const QList<QueryField>& criteria, bool oneAtATime, const rt::WindowArgs& args)
    : QueryWindow(name, caption, code, criteria, oneAtATime, Deferred{}) {
    start(args);
}

QueryWindow::QueryWindow(const QString& name, const QString& caption, const QueryCode& code,
                         const QList<QueryField>& criteria, bool oneAtATime, Deferred)
    : StdForms(name), m_oneAtATime(oneAtATime) {
    setWindowTitle(caption);
    setMinMaxButtons(false);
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
    // textEdited fires for the user's typing but not for setText(), so filling a field from code
    // does not lock the others.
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
    setLeavesUnchecked(m_quit);
    connect(m_ok, &QPushButton::clicked, this, [this] { ok(); });
    // Quitting goes round accepted(), so a code that is not on file does not hold the user in the
    // window.
    connect(m_quit, &QPushButton::clicked, this, [this] {
        answerCancelled(m_cancelText);
        release();
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_quit);
    l->addLayout(buttons);
}

void QueryWindow::addControl(QWidget* control) {
    auto* l = static_cast<QVBoxLayout*>(form()->layout());
    // The row of buttons is the layout's last item, and inserting at count - 1 keeps it there:
    // with a code field, one criterion and the buttons, the count is 3 and the new control takes
    // index 2. The cast relies on the layout made in the constructor.
    l->insertWidget(l->count() - 1, control);
}

void QueryWindow::start(const rt::WindowArgs& args) {
    // Every control must exist by now, as the window is initialised and then put into edit mode in
    // this one step.
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// A disabled code field has nothing to check: typing a criterion in a one-at-a-time window locks
// it.
bool QueryWindow::accepted() { return !m_code->isEnabled() || checkClicked(m_code->text1()); }

fw::Getkey* QueryWindow::criterion(const QString& name) const {
    for (fw::Getkey* g : m_criteria)
        if (g->objectName() == name) return g;
    return nullptr;
}

QString QueryWindow::code() const { return m_code->text1()->text(); }

QString QueryWindow::text(const QString& name) const {
    fw::Getkey* g = criterion(name);
    // An unknown name reads as an empty text, the same as a criterion left blank.
    return g ? g->text1()->text() : QString();
}

void QueryWindow::typed(QWidget* field, const QString& text) {
    if (!m_oneAtATime) return;
    // Text in one field locks the code and the other criteria; emptying it opens them again.
    // Blanks alone count as empty. The field being typed in is skipped, otherwise it would lock
    // itself.
    const bool alone = !text.trimmed().isEmpty();
    if (field != m_code) m_code->setEnabled(!alone);
    for (fw::Getkey* g : m_criteria)
        if (g != field) g->setEnabled(!alone);
}

void QueryWindow::ok() {
    // A code that is not on file keeps the window open.
    if (!accepted()) return;
    // The search has to finish, including any list it opens, before the window is released, since
    // it uses this window's session and fields.
    search();
    release();
}

fw::WindowAnswer QueryWindow::pickFrom(const QString& list, std::unique_ptr<db::Cursor> hits) {
    return fw::pickFrom(this, list, std::move(hits));
}

void QueryWindow::showEvent(QShowEvent* e) {
    StdForms::showEvent(e);
    // The focus is set on the first showing only; when the window is shown again it stays where
    // the user left it.
    if (m_focused) return;
    m_focused = true;
    m_code->text1()->setFocus(Qt::OtherFocusReason);
}

// ---- DocQueryWindow ----

namespace {

// Width of a document number, and also the length to which partner codes are cut and of the blank
// answer in search().
constexpr int kNumberWidth = 10;

const db::TableDef& stTable(const QString& table) { return schema::registry().tableDef(QStringLiteral("st"), table); }

const db::TableDef& docTable(const DocQuery& m) { return schema::registry().tableDef(m.db, m.table); }

const db::FieldDef& fieldOf(const db::TableDef& def, const QString& name) {
    const db::FieldDef* f = def.field(name);
    // Turns a wrong name in a window's description into a SchemaError that says which field and
    // table, instead of a null pointer further on.
    if (!f) throw db::SchemaError(("no field " + name + " in " + def.db + "." + def.name).toStdString());
    return *f;
}

QDate storedDate(const QVariant& v) {
    // A date may come back as a QDate or as ISO text such as "2024-05-01". Any other text gives an
    // invalid date.
    if (v.metaType() == QMetaType::fromType<QDate>()) return v.toDate();
    return QDate::fromString(v.toString().trimmed(), Qt::ISODate);
}

// The first ten characters of a field, without trailing blanks.
QString codeOf(const QString& typed) { return codepage::rtrim(codepage::big5Left(typed, kNumberWidth)); }

db::FieldDef dateField(const QString& name) {
    db::FieldDef d;
    d.name = name;
    d.type = db::FieldType::D;
    return d;
}

}  // namespace

std::unique_ptr<db::Cursor> DocQueryWindow::documents(db::Database& db, const DocQuery& m, const QDate& from,
                                                      const QDate& to, const QString& ctmno, const QString& alias,
                                                      const QList<Condition>& more) {
    const db::TableDef& docs = docTable(m);
    const db::TableDef& ctm = stTable(m.partner.pshowselect);
    QVector<db::QueryColumn> columns;
    for (const QString& c : m.columns) {
        // A column is looked up in the document table first and only then in the partner's, so a
        // name found in both means the document's. COALESCE turns the NULL of a document without a
        // partner into an empty text.
        if (!docs.field(c)) {
            const db::FieldDef& f = fieldOf(ctm, c);
            columns << db::QueryColumn{QStringLiteral("COALESCE(c.%1, '')").arg(db::Dialect::quote(f.name)), f};
        } else {
            columns << db::QueryColumn::of(docs, QStringLiteral("d"), c);
        }
    }
    const QString key = db::Dialect::quote(fieldOf(ctm, m.partner.pshowkey).name);
    const QString date = QStringLiteral("d.") + db::Dialect::quote(fieldOf(docs, m.dateField).name);
    // One arg() call replaces all the places in a single pass, so a percent sign inside one text
    // is not taken for another place. The partner's key column must have the same name in both
    // tables. BETWEEN includes both dates, and a plain JOIN drops documents without a partner.
    QString sql = QStringLiteral("SELECT %1 FROM %2 d %4 %3 c ON c.%5 = d.%5 WHERE %6 BETWEEN ? AND ?")
                      .arg(db::selectList(columns), sqlTableName(db, docs), sqlTableName(db, ctm),
                           m.partnerRequired ? QStringLiteral("JOIN") : QStringLiteral("LEFT JOIN"), key, date);
    QVariantList values{db::dateText(from), db::dateText(to)};
    // An empty partner code means all partners. From here on each added condition appends its
    // values at once, which keeps them in step with the marks.
    if (!ctmno.isEmpty()) {
        sql += QStringLiteral(" AND d.%1 = ?").arg(key);
        values << ctmno;
    }
    for (const Condition& c : more) {
        sql += QStringLiteral(" AND ") + c.sql;
        values += c.values;
    }
    sql += QStringLiteral(" ORDER BY ") + date;
    if (m.thenByNumber)
        sql += QStringLiteral(", ") +
               db.dialect().textOrder(QStringLiteral("d.") + db::Dialect::quote(fieldOf(docs, m.numberField).name));
    return db::Cursor::fromQuery(db, sql, values, alias, db::columnTypes(columns));
}

DocQueryWindow::DocQueryWindow(const DocQuery& m, const rt::WindowArgs& args)
    : QueryWindow(QStringLiteral("stdforms"), m.caption,
                  QueryCode{{QStringLiteral("fgetkey1"), m.numberCaption, kNumberWidth}, m.pickList, m.table, m.numberTag,
                            m.numberField, 3, 5},
                  {}, false, Deferred{}),
      m_member(m) {
    if (m.captionedButtons) {
        okButton()->setText(QStringLiteral("確定"));
        quitButton()->setText(QStringLiteral("取消"));
    }
    codeField()->preportonly = true;
    // numberLeft() locks the criteria when the number is left; this filter sees the focus come
    // back and opens them again.
    codeField()->text1()->installEventFilter(this);
    connect(codeField()->text1(), &QLineEdit::editingFinished, this, [this] { numberLeft(); });

    m_ctm = new Fgetkey(form());
    m_ctm->setObjectName(QStringLiteral("fgetkey2"));
    m_ctm->setCaption(m.ctmCaption);
    m_ctm->pshowrow = 3;
    m_ctm->pshowcol = 20;
    m_ctm->pkeepcase = true;
    m_ctm->pshowform = m.partner.pshowform;
    m_ctm->pshowselect = m.partner.pshowselect;
    m_ctm->pshoworder = m.partner.pshoworder;
    m_ctm->pshowkey = m.partner.pshowkey;
    if (m.finder.isEmpty()) {
        addControl(m_ctm);
    } else {
        auto* partnerRow = new QWidget(form());
        auto* pl = new QHBoxLayout(partnerRow);
        pl->setContentsMargins(0, 0, 0, 0);
        // The field was created on the form and now moves into the row it shares with the finder
        // button.
        m_ctm->setParent(partnerRow);
        pl->addWidget(m_ctm, 1);
        m_finder = new QPushButton(QStringLiteral("....."), partnerRow);
        m_finder->setObjectName(QStringLiteral("command3"));
        m_finder->setToolTip(m.finderTip);
        m_finder->setAutoDefault(false);
        pl->addWidget(m_finder);
        addControl(partnerRow);
        connect(m_finder, &QPushButton::clicked, this, [this] {
            const QString code = callWindow(m_member.finder, {}, this).as<QString>().value_or(QString());
            // Blanks and any answer starting with "NOSHOW", padded or not, mean nothing was
            // chosen, and the code typed so far stays.
            if (!code.trimmed().isEmpty() && !code.startsWith(QLatin1String("NOSHOW"))) {
                m_ctm->text1()->setText(codeOf(code));
                showName();
            }
            m_ctm->text1()->setFocus(Qt::OtherFocusReason);
        });
    }
    // textChanged also fires for setText(), so a code filled in by the finder or by numberLeft()
    // looks up its name too.
    connect(m_ctm->text1(), &QLineEdit::textChanged, this, [this] { showName(); });
    connect(m_ctm->text1(), &QLineEdit::editingFinished, this, [this] { showName(); });

    auto* nameRow = new QWidget(form());
    auto* nl = new QHBoxLayout(nameRow);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->addWidget(new Slabel(m.nameCaption, nameRow));
    m_name = new QLineEdit(nameRow);
    m_name->setObjectName(QStringLiteral("text1"));
    m_name->setEnabled(false);
    nl->addWidget(m_name, 1);
    addControl(nameRow);

    auto* range = new QWidget(form());
    auto* rl = new QHBoxLayout(range);
    rl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(new Slabel(m.rangeCaption, range));
    rl->addWidget(new Slabel(QStringLiteral("從:"), range));
    m_from = new Stextbox(range);
    m_from->setObjectName(QStringLiteral("stextbox1"));
    m_from->setFieldDef(dateField(QStringLiteral("bdate")));
    rl->addWidget(m_from);
    rl->addWidget(new Slabel(QStringLiteral("至:"), range));
    m_to = new Stextbox(range);
    m_to->setObjectName(QStringLiteral("stextbox2"));
    m_to->setFieldDef(dateField(QStringLiteral("edate")));
    rl->addWidget(m_to);
    addControl(range);
    // Both ends start as today, so an untouched range finds the documents of one day.
    m_from->setValue(rt::state()._xtoday);
    m_to->setValue(rt::state()._xtoday);

    for (const DocQuery::TextFilter& f : m.filters) {
        auto* row = new QWidget(form());
        auto* fl = new QHBoxLayout(row);
        fl->setContentsMargins(0, 0, 0, 0);
        fl->addWidget(new Slabel(f.caption, row));
        auto* box = new Stextbox(row);
        box->setObjectName(f.name);
        box->setFieldDef(fieldOf(docTable(m), f.field));
        box->penablephrase = f.phrase;
        fl->addWidget(box, 1);
        addControl(row);
        // Kept in the order of m.filters, because search() pairs box and description by index.
        m_filters << box;
        if (f.deliveryAddress)
            connect(box, &QLineEdit::editingFinished, this, [this, box] {
                const QString t = box->text();
                // A text starting with "#1" is replaced by the partner's addresss field, "#2" by
                // addresss2 and "#3" by addresss3; any other text stays as typed. The partner is
                // the one in the field at that moment. The lambda reads m_member because m belongs
                // to the caller and may be gone by then.
                const int n = t.startsWith(QLatin1String("#1")) ? 1 : t.startsWith(QLatin1String("#2")) ? 2
                              : t.startsWith(QLatin1String("#3")) ? 3 : 0;
                if (!n) return;
                const db::TableDef& partner = stTable(m_member.partner.pshowselect);
                const QString column = n == 1 ? QStringLiteral("addresss") : QStringLiteral("addresss%1").arg(n);
                box->setText(database()
                                 .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                             .arg(db::Dialect::quote(fieldOf(partner, column).name),
                                                  sqlTableName(database(), partner),
                                                  db::Dialect::quote(fieldOf(partner, m_member.partner.pshowkey).name)),
                                         {codeOf(m_ctm->text1()->text())})
                                 .toString());
            });
    }

    // Tab goes top to bottom, then to OK and quit.
    QList<QWidget*> order{codeField()->text1(), m_ctm->text1(), m_from, m_to};
    for (Stextbox* f : m_filters) order << f;
    order << okButton() << quitButton();
    for (int i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // "NOSHOW" with four blanks fills the ten places of a document number.
    setCancelText(QStringLiteral("NOSHOW    "));
    start(args);
}

Stextbox* DocQueryWindow::filterField(const QString& name) const {
    for (Stextbox* f : m_filters)
        if (f->objectName() == name) return f;
    return nullptr;
}

bool DocQueryWindow::eventFilter(QObject* watched, QEvent* e) {
    // Only reacts to the focus; the event is passed on, so the field still handles it.
    if (watched == codeField()->text1() && e->type() == QEvent::FocusIn) enableCriteria(true);
    return QueryWindow::eventFilter(watched, e);
}

void DocQueryWindow::enableCriteria(bool on) {
    bool held = false;  // the focus on a criterion
    // The focus has to be looked up before anything is disabled, since Qt moves it away from a
    // widget that is being disabled. The finder is tested for null because it exists only when a
    // finder window is configured.
    if (QWidget* f = QApplication::focusWidget())
        for (QWidget* c : {static_cast<QWidget*>(m_ctm), static_cast<QWidget*>(m_finder), static_cast<QWidget*>(m_from),
                           static_cast<QWidget*>(m_to)})
            if (c && (f == c || c->isAncestorOf(f))) held = true;
    // The filter boxes are not locked; with a number typed, search() returns before it reads them.
    m_ctm->setEnabled(on);
    m_from->setEnabled(on);
    m_to->setEnabled(on);
    // Locked, they hand the focus on to OK rather than out of the window.
    if (!on && held) okButton()->setFocus(Qt::TabFocusReason);
}

void DocQueryWindow::numberLeft() {
    const QString number = codeOf(code());
    // A blank number hands the search back to the criteria.
    if (number.isEmpty()) {
        enableCriteria(true);
        return;
    }
    db::Database& db = database();
    const db::TableDef& docs = docTable(m_member);
    const bool ownName = !m_member.docNameField.isEmpty();
    // The columns are read by position: 0 is the partner code, 1 the date and 2 the document's own
    // partner name, which is selected only when the member names a field for it.
    const QVector<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %4, %5%3 FROM %1 WHERE %2 = ?")
                    .arg(sqlTableName(db, docs), db::Dialect::quote(fieldOf(docs, m_member.numberField).name),
                         ownName ? QStringLiteral(", ") + db::Dialect::quote(fieldOf(docs, m_member.docNameField).name)
                                 : QString(),
                         db::Dialect::quote(fieldOf(docs, m_member.partner.pshowkey).name),
                         db::Dialect::quote(fieldOf(docs, m_member.dateField).name)),
                {number});
    // A number not on file gives an empty code and invalid dates, so the criteria are cleared
    // rather than left with values from another document.
    const QString ctmno = rows.isEmpty() ? QString() : rows.first().value(0).toString();
    const QDate date = rows.isEmpty() ? QDate() : storedDate(rows.first().value(1));
    // Locked first: the customer field that Tab has just entered is left before it is filled.
    enableCriteria(false);
    // This fires showName() through textChanged. The name is therefore set further down, after it,
    // so that a name stored in the document wins over the partner table's.
    m_ctm->text1()->setText(ctmno);
    m_from->setValue(date);
    m_to->setValue(date);
    if (ownName) {
        m_name->setText(rows.isEmpty() ? QString() : rows.first().value(2).toString());
    } else {
        const db::TableDef& ctm = stTable(m_member.partner.pshowselect);
        m_name->setText(db.scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(db::Dialect::quote(fieldOf(ctm, m_member.nameField).name), sqlTableName(db, ctm),
                                           db::Dialect::quote(fieldOf(ctm, m_member.partner.pshowkey).name)),
                                  {codepage::rtrim(ctmno)})
                            .toString());
    }
}

void DocQueryWindow::showName() {
    const QString ctmno = codeOf(m_ctm->text1()->text());
    // A blank code returns without a query. Further down the name is replaced only when a partner
    // row is found.
    if (ctmno.trimmed().isEmpty()) return;
    db::Database& db = database();
    const db::TableDef& ctm = stTable(m_member.partner.pshowselect);
    const QVector<QVariantList> rows =
        db.rows(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                    .arg(db::Dialect::quote(fieldOf(ctm, m_member.nameField).name), sqlTableName(db, ctm),
                         db::Dialect::quote(fieldOf(ctm, m_member.partner.pshowkey).name)),
                {ctmno});
    if (!rows.isEmpty()) m_name->setText(rows.first().value(0).toString());
}

// Replaces the base check of the number: here the partner code is what must be on file, and it is
// not checked while a typed number has locked it.
bool DocQueryWindow::accepted() { return !m_ctm->isEnabled() || checkClicked(m_ctm->text1()); }

void DocQueryWindow::search() {
    const QString number = codepage::big5Pad(codepage::big5Left(code(), kNumberWidth), kNumberWidth);
    // A typed number answers at once, without looking at the criteria: "A123" is cut to ten places
    // if longer and padded with blanks if shorter.
    if (!number.trimmed().isEmpty()) {
        answerPicked(number);
        return;
    }
    // The answer if nothing better follows: it stands when the list gives no text or is not opened
    // for lack of rows.
    answerPicked(QString(kNumberWidth, u' '));
    QList<Condition> more;
    for (int i = 0; i < m_filters.size(); ++i) {
        const DocQuery::TextFilter& f = m_member.filters[i];
        const QString text = m_filters[i]->text().trimmed();
        if (text.isEmpty()) continue;
        const QString column = QStringLiteral("d.") + f.field;
        // The exact comparison quotes the field itself, while containsText() gets "d." and the
        // field and quotes the part after the dot. Both need the alias d that documents() gives
        // the document table.
        more << (f.equals ? Condition{QStringLiteral("d.%1 = ?").arg(db::Dialect::quote(f.field)), {text}}
                          : containsText(column, text));
    }
    // The cursor gets a temporary name as its alias, because it is added to this window's session
    // beside the cursors already there.
    std::unique_ptr<db::Cursor> hits = documents(database(), m_member, m_from->value().toDate(), m_to->value().toDate(),
                                                 codeOf(m_ctm->text1()->text()), rt::tempfile(QStringLiteral("C")).toLower(),
                                                 more);
    // Tested before the message, so a member with both settings keeps the blank answer and shows
    // no message.
    if (m_member.listOnlyWithRows && hits->rowCount() == 0) return;
    if (!m_member.emptyMessage.isEmpty() && hits->rowCount() == 0) {
        msgbox(m_member.emptyMessage);
        answerCancelled(QStringLiteral("NOSHOW"));
        return;
    }
    // The select list's pick, else the blanks.
    if (const auto picked = pickFrom(m_member.selectList, std::move(hits)).as<QString>()) answerPicked(*picked);
}

rt::WindowCreator docQueryCreator(DocQuery member) {
    // The description is captured by value and copied again into each window as m_member, so no
    // window depends on the creator staying alive.
    return [member](const rt::WindowArgs& args) -> QWidget* { return asModal(new DocQueryWindow(member, args)); };
}

}  // namespace zq::fw
