/*
 * Moves a window from record to record with five buttons: first, previous, next, last and browse.
 * A move takes one of two paths: windows with pcsview or psqlview set look up the neighbouring key
 * by SQL, the others step the cursor ptablename directly. Both paths end in the same place with a
 * state of 1 (on the first record), 2 (on the last) or 3 (between), which sets the buttons,
 * requeries the line cursors and refreshes the window. The SQL path keeps its position in the
 * window's pdispkey, which the header cursor reads as its query parameter.
 */
#include "framework/fpointer.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include <QLineEdit>

#include <chrono>

#include "framework/stdforms.h"
#include "framework/toolbuttons.h"
#include "platform/db/cursor.h"
#include "platform/db/schema.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"

namespace zq::fw {

namespace {

// Table order is the order on screen. The names are also the keys by which the constructor and
// onoffbtn look the buttons up, so a rename here must be made there too.
const ButtonDef kButtons[] = {
    {"topbtn", u"首筆", 'I', "zqtop.bmp", u"最前一筆"},
    {"backbtn", u"上筆", 'J', "zqback.bmp", u"上筆"},
    {"nextbtn", u"下筆", 'K', "zqnext.bmp", u"下筆"},
    {"endbtn", u"尾筆", 'L', "zqend.bmp", u"最後一筆"},
    {"browbtn", u"瀏灠", 'M', "zqbrowse.bmp", u"瀏灠"},
};

// The boxes at the ends and on an empty source of a table or view.
void endBox(const char16_t* chinese) { exclamationBox(txt(chinese)); }

// The table of a name "table" or "db.table" in the registry.
const db::TableDef& keyTable(const db::Registry& reg, const QString& name) {
    // A name without a database part goes to the first database in registry order that has such a
    // table, so a name used in two databases needs the "db.table" form.
    const QString n = name.trimmed().toLower();
    const int dot = n.indexOf(u'.');
    if (dot > 0) return reg.tableDef(n.left(dot), n.mid(dot + 1));
    for (const QString& d : reg.databases())
        if (const db::TableDef* t = reg.findTable(d, n)) return *t;
    return reg.tableDef(QStringLiteral("st"), n);  // throws: no such table
}

}  // namespace

FPointer::FPointer(QWidget* parent, const QString& name) : QFrame(parent) {
    setObjectName(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1);
    const bool en = englishTexts();
    // The buttons must exist before the connects below, which find them by object name.
    for (const ButtonDef& d : kButtons) {
        layout->addWidget(makeToolButton(this, d, en));
    }
    layout->addStretch();
    connect(button("topbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { top(); }); });
    connect(button("backbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { back(); }); });
    connect(button("nextbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { next(); }); });
    connect(button("endbtn"), &QAbstractButton::clicked, this, [this] { rt::guardData([this] { end(); }); });
    connect(button("browbtn"), &QAbstractButton::clicked, this, [this] {
        // Tested at the click, not at construction, so the window can set browseAction later;
        // while it is unset the button does nothing.
        if (browseAction) rt::guardData(browseAction);
    });
    if (setting::system::hideBrowse() == QLatin1String("!")) hideByRights(button("browbtn"));
}

QAbstractButton* FPointer::button(const QString& name) const {
    return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

StdForms* FPointer::window() const { return formsetOf(this); }

// Mode 1 disables first and previous, mode 2 disables next and last, and any other value enables
// all four.
void FPointer::onoffbtn(int mode) {
    const bool first = mode != 1, last = mode != 2;
    setButtonEnabled(button("topbtn"), first);
    setButtonEnabled(button("backbtn"), first);
    setButtonEnabled(button("nextbtn"), last);
    setButtonEnabled(button("endbtn"), last);
}

// Callers come here only after a move that found a window. The line cursors are requeried before
// the refresh, so that the controls show the lines of the new record and not those of the old one.
void FPointer::finish(int state) {
    StdForms* w = window();
    db::DataSession& s = w->session();
    onoffbtn(state);
    if (potom)
        for (const QString& name : pitemtable)
            if (!name.trimmed().isEmpty())
                if (db::Cursor* line = s.cursor(name.trimmed())) line->requery();  // on its first row
    w->refresh();
}

QString FPointer::currentKey() const {
    StdForms* w = window();
    // The path may be written as a property, so "text1.value" is cut by six characters to "text1".
    // When it does not lead to a line edit, the key last stored in pdispkey serves.
    QString path = psqlpkobj.trimmed();
    if (path.endsWith(QLatin1String(".value"), Qt::CaseInsensitive)) path.chop(6);
    if (auto* edit = qobject_cast<QLineEdit*>(w ? w->resolveObject(path) : nullptr)) return edit->text();
    return w ? w->pdispkey : QString();
}

// The SQL sources. The local one applies the department filter to every
// move; the server's applies the company and department filters to first
// and last, and to previous and next only in the first dialect (setting
// 1/21 other than "2").
int FPointer::sqlMove(Step step) {
    // Answers the state for finish, or 0 when the move failed or the source is empty; on 0 the
    // callers leave the buttons and the window as they were.
    StdForms* w = window();
    if (!w) return 0;
    db::DataSession& s = w->session();
    // pcsview decides the source: set, the session's own database answers, even if psqlview is set
    // too.
    const bool server = !w->pcsview;
    // The server's source answers over the program's SQL connection.
    db::Database* link = server ? rt::sqlconnection(rt::state()._xconnectionid) : &s.database();
    if (!link) {
        msgbox(txt(u"W通道無法建立,請重新進入"));
        return 0;
    }
    db::Database& db = *link;
    const bool ends = step == Step::Least || step == Step::Greatest;
    const bool filters = !server || ends || setting::system::serverDialect().trimmed() != QLatin1String("2");
    const db::TableDef& t = keyTable(s.registry(), psqlmaindbf);
    // A column name cannot be bound as a value, so it is checked against the registry and quoted
    // before it enters the SQL text.
    s.registry().checkField(t.db, t.name, pmainkey.trimmed());
    const QString key = db::Dialect::quote(pmainkey.trimmed().toLower());
    const db::Dialect& d = db.dialect();
    QStringList where;
    QVariantList values;
    const QString own = psqlwhere.trimmed();
    // The leading "where " is cut off and the rest put in parentheses: "WHERE a=1 OR b=2" becomes
    // "(a=1 OR b=2)", so its OR cannot swallow the conditions joined on with AND.
    if (!own.isEmpty()) {
        if (!own.startsWith(QLatin1String("where "), Qt::CaseInsensitive))
            throw db::SchemaError("psqlwhere: a condition begins with WHERE");
        where << u'(' + own.mid(6) + u')';
    }
    // A table without the filter's field has nothing for the filter to limit.
    if (filters && rt::state()._xdtgmark == 1 && t.field(QStringLiteral("dtgno"))) {
        where << QStringLiteral("TRIM(\"dtgno\") <> '' AND ") + d.textWithin(QStringLiteral("TRIM(\"dtgno\")"), QStringLiteral("?"));
        // Placeholders are filled by position, so each value is appended right after its
        // condition, in the same order.
        values << rt::state()._xdtglist;
    }
    if (server && filters && rt::state()._xcpymk == 1 && t.field(QStringLiteral("titleno"))) {
        where << QStringLiteral("\"titleno\" = ?");
        values << rt::state()._xstitleno.trimmed();
    }
    if (step == Step::Below || step == Step::Above) {
        where << d.textOrder(key) + (step == Step::Below ? QStringLiteral(" < ") : QStringLiteral(" > ")) +
                     d.textOrder(QStringLiteral("?"));
        values << currentKey();
    }
    // The nearest lower key is the greatest of those below. With keys A1, A2 and A5 and A5 on
    // screen, Below leaves A1 and A2, and descending order with LIMIT 1 picks A2.
    const bool descending = step == Step::Greatest || step == Step::Below;
    const QString sql = QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4%5 LIMIT 1")
                            .arg(key, d.qualified(t.db, t.name),
                                 where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")),
                                 d.textOrder(key), descending ? QStringLiteral(" DESC") : QString());
    QString found;
    bool any = false;
    try {
        const QVector<QVariantList> rows = db.rows(sql, values);
        any = !rows.isEmpty();
        if (any) found = rows.first().value(0).toString();
    } catch (const db::DbError& e) {
        // A local failure goes on to the caller; a server failure is logged, told to the user and
        // ends the move with 0.
        if (!server) throw;
        qWarning("navigator: %s", qUtf8Printable(e.detail()));
        msgbox(txt(u"W通道無法建立,請重新進入"));
        return 0;
    }
    // The first dialect's neighbour is any row; elsewhere an empty key is none.
    const bool emptyIsNone = ends || !server || !filters;
    const bool none = !any || (emptyIsNone && found.trimmed().isEmpty());
    // Leaves before pdispkey and the header cursor are touched, so the record shown stays.
    if (none && ends) {
        msgbox(txt(server ? u"S檔內無任何資料" : u"W檔內無任何資料"));
        return 0;
    }
    if (!none) w->pdispkey = found;
    if (db::Cursor* h = s.cursor(ptablename)) {
        // The provider reads pdispkey when the query runs, so the new key must be stored before
        // the requery.
        h->setParameterProvider([w] { return QVariant(w->pdispkey); });
        h->requery();
        // A header view without a key parameter: its row of that key.
        if (!w->pdispkey.isEmpty() && h->has(pmainkey.trimmed())) h->locate(pmainkey.trimmed(), w->pdispkey);
    }
    if (none)
        msgbox(txt(step == Step::Below ? u"W檔內無任何資料或已是最上筆資料" : u"W檔內無任何資料或已是最後筆資料"));
    if (step == Step::Least) return 1;
    if (step == Step::Greatest) return 2;
    // Without a neighbour the record is itself the end: Below answers 1, which disables first and
    // previous, and Above answers 2.
    return none ? (step == Step::Below ? 1 : 2) : 3;
}

bool FPointer::top() {
    StdForms* w = window();
    if (w && (w->pcsview || psqlview)) {
        const int state = sqlMove(Step::Least);
        if (state) finish(state);
        return state != 0;
    }
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->top();
    if (!h->hasRow()) {
        msgbox(txt(u"S檔內無任何資料"));
        return false;
    }
    finish(1);
    return true;
}

bool FPointer::end() {
    StdForms* w = window();
    if (w && (w->pcsview || psqlview)) {
        const int state = sqlMove(Step::Greatest);
        if (state) finish(state);
        return state != 0;
    }
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->bottom();
    if (!h->hasRow()) {
        msgbox(txt(u"S檔內無任何資料"));
        return false;
    }
    finish(2);
    return true;
}

bool FPointer::back() {
    StdForms* w = window();
    if (w && (w->pcsview || psqlview)) {
        const int state = sqlMove(Step::Below);
        if (state) finish(state);
        // Only 3 means the record changed. State 1 still went through finish, but the window was
        // already on the first record.
        return state == 3;
    }
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    // From the row on screen, as stored now: a row removed meanwhile by
    // another workstation still has its place in the key order.
    h->skip(-1);
    if (h->hasRow()) {
        finish(3);
        return true;
    }
    // The step ran off the front, so the cursor is put back on the first row; having no row even
    // there means the source is empty.
    h->top();
    if (!h->hasRow()) {
        endBox(u"檔內無任何資料");
        return false;
    }
    QApplication::beep();
    endBox(u"已最上一筆");
    finish(1);
    return false;
}

bool FPointer::next() {
    StdForms* w = window();
    if (w && (w->pcsview || psqlview)) {
        const int state = sqlMove(Step::Above);
        if (state) finish(state);
        return state == 3;
    }
    db::Cursor* h = w ? w->session().cursor(ptablename) : nullptr;
    if (!h) return false;
    h->skip(1);
    if (h->hasRow()) {
        finish(3);
        return true;
    }
    // Returns from past the end to the last row, so that finish has a current record to show.
    h->bottom();
    QApplication::beep();
    if (!h->hasRow()) {
        endBox(u"檔內無任何資料");
        return false;
    }
    endBox(u"已最後一筆");
    finish(2);
    return false;
}

// Gives the total milliseconds, not the time per move. At the last record next() fails and top()
// wraps round, both counted as one move: with three rows, five moves from the first visit 2, 3, 1,
// 2, 3. The loop stops early when top() fails as well, as on an empty source.
double timeNextMoves(FPointer& navigator, int moves) {
    MsgboxAnswerer quiet;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < moves; ++i)
        if (!navigator.next() && !navigator.top()) break;
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace zq::fw
