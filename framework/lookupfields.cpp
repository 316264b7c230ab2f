/*
 * Checks typed keys against the tables of the field's session and lets the user pick one in a
 * window. check() reads the field's options(), has look() choose between a query, a seek and a
 * server query, and turns the answer into acceptance or refusal according to the mode and to
 * whether the field is the main key. lookup() opens the pick window, brings grid row and focus
 * back and stores the picked value. The two share state on the window: pfuture2 set to "WINDOWS"
 * lets one check pass, and the pshowmark property tells that a value was picked.
 */
#include "framework/lookupfields.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/text/text.h"
#include "runtime/lookup.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::fw {

using db::FieldDef;
using db::FieldType;

namespace {


// The widget that carries a window's pshowmark: the window of the base, or
// the top-level widget outside one.
QWidget* markHolder(const QWidget* w) {
    if (!w) return nullptr;
    if (auto* f = qobject_cast<StdForms*>(const_cast<QWidget*>(w))) return f;
    if (StdForms* f = formsetOf(w)) return f;
    return const_cast<QWidget*>(w)->window();
}

void refuse(const QString& chinese) { fieldStopBox(txt(chinese)); }

QString toolTipText() {
    return txt(u"按滑鼠二下可瀏覽資料");
}

}  // namespace

void refuseKeyOnFile() {
    refuse(QStringLiteral("此編號已存在檔內"));
}

void refuseNotOnFile() { refuse(QStringLiteral("此資料不在檔內")); }

bool pshowmark(const QWidget* window) {
    QWidget* h = markHolder(window);
    return h && h->property("pshowmark").toBool();
}

void setPshowmark(QWidget* window, bool on) {
    if (QWidget* h = markHolder(window)) h->setProperty("pshowmark", on);
}

bool exitConditionHolds(const QString& condition) {
    // The text is compared with these literals, not evaluated: " .T. " holds, while an empty text,
    // ".F.", "y" and an expression such as "1=1" do not.
    const QString c = condition.trimmed().toLower();
    return c == QLatin1String(".t.") || c == QLatin1String("t") || c == QLatin1String("true") ||
           c == QLatin1String(".y.");
}

// ---- LookupEdit ----

LookupEdit::LookupEdit(QWidget* parent) : FieldEdit(parent) { setToolTip(toolTipText()); }

bool LookupEdit::entryAllowed(int mode) const {
    // The main key can be typed only while a new record is made; the other fields follow
    // inputMode().
    if (options().pmainkey) return mode == ModeNew;
    return inputMode(mode);
}

QString LookupEdit::treatTyped(const QString& text) {
    if (options().keepCase) return text;
    return setting::system::capitals.flag() ? text.toUpper() : text;
}

void LookupEdit::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F2 && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        e->accept();
        lookup();
        return;
    }
    FieldEdit::keyPressEvent(e);
}

void LookupEdit::focusInEvent(QFocusEvent* e) {
    // Coming back to the window is not entering the field.
    if (e->reason() != Qt::ActiveWindowFocusReason && e->reason() != Qt::PopupFocusReason)
        setPshowmark(this, false);
    FieldEdit::focusInEvent(e);
}

bool LookupEdit::check() {
    const LookupOptions s = options();
    StdForms* w = formsetOf(this);
    // lookup() sets this flag before its window opens, so a check made as the focus leaves the
    // field does not refuse a half-typed value. It works once: the check that sees it clears it.
    if (w && w->pfuture2.toString() == QLatin1String("WINDOWS")) {
        w->pfuture2 = QString();
        return true;
    }
    const int mode = controlMode(this);
    if (mode == ModeAbort) return true;
    const QString v = text();
    if (v.trimmed().isEmpty()) return true;

    const LookupResult r = look(v);
    if (r == LookupResult::Failed) {
        refuse(QStringLiteral("無法連接資料通道,請重新執行"));
        return false;
    }
    // The same answer has opposite meanings: a new record's main key must not be on file yet,
    // other values must be. "A01" on file is refused as a new key but accepted in a field that
    // refers to it.
    const bool newKey = mode == ModeNew && s.pmainkey;
    bool refused = false;
    if (r == LookupResult::Found && newKey) {
        refuseKeyOnFile();
        refused = true;
    } else if (r == LookupResult::NotFound && !newKey && !exitConditionHolds(s.pexitcond)) {
        refuseNotOnFile();
        // With reportOnly the message is shown but the value is still accepted.
        refused = !s.reportOnly;
    }
    if (refused && rt::state()._xtouchmode == QLatin1String("!")) {
        setValue(QString());
        emit valueEdited();
    }
    return !refused;
}

LookupResult LookupEdit::look(const QString& value) {
    const LookupOptions s = options();
    // psqlview outranks the way. For a seek, a grid's value loses the blanks at both ends, other
    // values only those at the right, so leading blanks still count there.
    if (s.psqlview) return serverQuery(s, value);
    if (s.way == LookupOptions::Seek) return seek(s, s.grid ? value.trimmed() : codepage::rtrim(value));
    return query(s, value);
}

namespace {

struct KeyTable {
    db::DataSession* session = nullptr;
    const db::TableDef* table = nullptr;
    const FieldDef* key = nullptr;
};

// The table and key field a lookup names, both checked against the registry.
KeyTable keyTable(const QWidget* field, const LookupOptions& s) {
    // A null key covers a missing session, an unknown table and an unknown field alike, so callers
    // test the key alone and may use session and table once it is set.
    KeyTable k;
    k.session = sessionOf(field);
    if (!k.session) return k;
    k.table = rt::registeredTable(k.session->database(), s.pshowselect);
    k.key = k.table ? k.table->field(s.pshowkey.trimmed().toLower()) : nullptr;
    if (!k.key)
        qWarning("lookup: no key field %s in table %s", qUtf8Printable(s.pshowkey), qUtf8Printable(s.pshowselect));
    return k;
}

}  // namespace

LookupResult LookupEdit::query(const LookupOptions& s, const QString& value) {
    const KeyTable k = keyTable(this, s);
    if (!k.key) return LookupResult::Failed;
    QString want = value.trimmed();
    // A character value is cut to the key's width before it is compared: "ABC12345" on a C(6) key
    // is looked up as "ABC123". The seek and the server query do not cut.
    if (s.cutToKey && k.key->type == FieldType::C) want = codepage::rtrim(codepage::big5Left(codepage::rtrim(value), k.key->width));
    const auto bound = rt::keyValue(*k.key, want);
    if (!bound) return LookupResult::NotFound;
    db::Database& db = k.session->database();
    const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1")
                            .arg(sqlTableName(db, *k.table), keyCondition(db, *k.key));
    try {
        return db.scalar(sql, keyValues(*k.key, *bound)).isValid() ? LookupResult::Found : LookupResult::NotFound;
    } catch (const db::DbError& e) {
        qWarning("lookup query failed: %s", qUtf8Printable(e.message()));
        return LookupResult::Failed;
    }
}

LookupResult LookupEdit::seek(const LookupOptions& s, const QString& value) {
    const KeyTable k = keyTable(this, s);
    if (!k.key) return LookupResult::Failed;
    db::Cursor* c = k.session->cursor(s.pshowselect.trimmed());
    try {
        // The session's cursor under this alias is used if there is one, else it is opened; the
        // order and the row set here stay with that cursor.
        if (!c) c = &k.session->openTable(k.table->db, k.table->name, s.pshowselect.trimmed().toLower());
        c->setOrderTag(s.pshoworder.trimmed().toLower());
        if (!c->seek(value)) return LookupResult::NotFound;
    } catch (const db::SchemaError& e) {
        qWarning("lookup seek: %s", e.what());
        return LookupResult::Failed;
    } catch (const db::DbError& e) {
        qWarning("lookup seek failed: %s", qUtf8Printable(e.message()));
        return LookupResult::Failed;
    }
    // The seek finds the first key that begins with the value: only the
    // whole key counts.
    const int col = c->columnIndex(k.key->name);
    // Without the key among the cursor's columns there is nothing to compare, and the hit of the
    // seek counts as it is. Otherwise "A1" that landed on "A10" is NotFound.
    if (col < 0) return LookupResult::Found;
    return codepage::rtrim(c->value(col).toString()) == codepage::rtrim(value) ? LookupResult::Found : LookupResult::NotFound;
}

LookupResult LookupEdit::serverQuery(const LookupOptions& s, const QString& value) {
    const KeyTable k = keyTable(this, s);
    if (!k.key) return LookupResult::Failed;
    const auto bound = rt::keyValue(*k.key, value.trimmed());
    if (!bound) return LookupResult::NotFound;
    db::Database& db = k.session->database();
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3")
                      .arg(db::Dialect::quote(k.key->name), sqlTableName(db, *k.table), keyCondition(db, *k.key));
    // The text follows the key condition after one blank, so it must bring its own AND or be a
    // clause that may follow the WHERE condition.
    if (!s.psqlwhere.trimmed().isEmpty()) sql += u' ' + s.psqlwhere.trimmed();
    try {
        const QVector<QVariantList> rows = db.rows(sql, keyValues(*k.key, *bound));
        if (rows.isEmpty()) return LookupResult::NotFound;
        // For a grid a row alone is not enough: a blank key in the last row also means not on
        // file.
        if (s.grid && rows.last().value(0).toString().trimmed().isEmpty()) return LookupResult::NotFound;
        return LookupResult::Found;
    } catch (const db::DbError& e) {
        qWarning("lookup server query failed: %s", qUtf8Printable(e.message()));
        return LookupResult::Failed;
    }
}

void LookupEdit::lookup() {
    if (!canEnter()) return;
    const LookupOptions s = options();
    StdForms* w = formsetOf(this);
    // A grid's lookup comes back to the row of the grid's line cursor.
    db::Cursor* lines = nullptr;
    if (s.grid)
        for (QWidget* p = parentWidget(); p && !lines; p = p->parentWidget())
            if (auto* x = qobject_cast<Xbrowse*>(p)) lines = x->lineCursor();
    // Alias and row number are kept rather than relying on the cursor pointer, which may no longer
    // be valid once the pick window has run; the cursor is fetched again by name afterwards.
    const QString alias = lines ? lines->alias() : QString();
    db::DataSession* session = sessionOf(this);
    const int row = lines ? lines->position() : -1;

    if (w) w->pfuture2 = QStringLiteral("WINDOWS");
    const WindowAnswer answer = callWindow(s.pshowform, PickRequest{text(), s.pshowrow, s.pshowcol}, this);
    if (!answer.opened() && w) w->pfuture2 = QString();  // nothing opened: no lookup pending

    if (session && row >= 0)
        if (db::Cursor* c = session->cursor(alias)) {
            // Positions start at 0: row 7 is restored only if at least 8 rows are left, otherwise
            // the cursor goes to the top. This comes before setValue(), so the picked value meets
            // the grid on its row.
            if (row < c->rowCount())
                c->gotoRow(row);
            else
                c->top();
        }
    returnFocus(this);
    if (answer.picked()) {
        setValue(answer.value);
        // Set after returnFocus(), because focusInEvent() clears the mark when the field is
        // entered.
        setPshowmark(this, true);
        emit valueEdited();
        emit picked(answer.value);
    } else {
        setPshowmark(this, false);
    }
}

// ---- Fgetkey ----

FgetkeyText::FgetkeyText(Fgetkey* owner) : LookupEdit(owner), m_owner(owner) {
    setObjectName(QStringLiteral("text1"));
}

LookupOptions FgetkeyText::options() const {
    const Fgetkey& o = *m_owner;
    LookupOptions s;
    // Copies the LookupSource part in one go. The options are built anew at each call, so a
    // changed property takes effect at the next check or lookup.
    static_cast<LookupSource&>(s) = o;
    s.psqlwhere = o.psqlwhere;
    s.reportOnly = o.preportonly;
    s.way = o.pquickseek ? LookupOptions::Seek : LookupOptions::Query;
    s.cutToKey = true;
    s.grid = false;
    s.keepCase = o.pkeepcase;
    return s;
}

Fgetkey::Fgetkey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fgetkey"));
    m_text = new FgetkeyText(this);
    m_label = labelInput(this, m_text);
}

// ---- Bgetkey ----

Bgetkey::Bgetkey(QWidget* parent) : LookupEdit(parent) {
    setObjectName(QStringLiteral("bgetkey"));
    pshowcol = 5;  // its pick window opens at column 5
}

LookupOptions Bgetkey::options() const {
    LookupOptions s;
    static_cast<LookupSource&>(s) = *this;
    // Here a system setting chooses between query and seek; an Fgetkey decides it by its own
    // pquickseek.
    s.way = setting::system::lookupQuery.flag() ? LookupOptions::Query : LookupOptions::Seek;
    s.cutToKey = false;
    s.grid = true;
    return s;
}

}  // namespace zq::fw
