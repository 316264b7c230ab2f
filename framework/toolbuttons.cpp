/*
 * Makes the tool buttons of a bar, routes their clicks and supplies the steps by which a save
 * keeps its key unique. A click goes by its lower-cased button name to the window's replacement or
 * else to the derived bar's baseClick. Rows are written through writeRows, where the kind of write
 * picks the conflict check. The key methods all work from pkey.field and depend on order: newKeys
 * reads the cursor while its rows still show as new or changed, holdNewKeys locks those keys once
 * the transaction is open, and takenKey counts stored rows after the writes.
 */
#include "framework/toolbuttons.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>

#include "framework/fields.h"
#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "platform/text/text.h"
#include "platform/db/cursor.h"
#include "runtime/dataenv.h"
#include "runtime/icons.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

QToolButton* makeToolButton(QWidget* bar, const ButtonDef& d, bool english) {
    auto* b = new QToolButton(bar);
    b->setObjectName(QString::fromLatin1(d.name));
    b->setText(txt(d.caption, english));
    if (d.tip) b->setToolTip(txtIn(u"tip", d.tip, english));
    b->setIcon(rt::pictureIcon(QString::fromLatin1(d.picture)));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFocusPolicy(Qt::TabFocus);
    setAccessKey(b, QChar::fromLatin1(d.key));
    return b;
}

ButtonBar::ButtonBar(QWidget* parent, const QString& name, std::initializer_list<ButtonDef> defs) : QFrame(parent) {
    setObjectName(name);
    setFrameShape(QFrame::StyledPanel);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(1);
    const bool en = englishTexts();
    for (const ButtonDef& d : defs) {
        QToolButton* b = makeToolButton(this, d, en);
        const QString n = b->objectName();
        // The name is captured by value because n ends with this pass of the loop. The replacement
        // is looked up at click time, so setClick also works after the bar is built.
        connect(b, &QAbstractButton::clicked, this, [this, n] { runClick(n); });
        layout->addWidget(b);
    }
    layout->addStretch();
}

QAbstractButton* ButtonBar::button(const QString& name) const {
    return findChild<QAbstractButton*>(name, Qt::FindDirectChildrenOnly);
}

// The order of the names matters, as applyRights binds them to flags 2, 3 and so on: newbtn takes
// flag 2, delbtn flag 5, showbtn flag 7.
void ButtonBar::showEvent(QShowEvent* e) {
    // A bar under another name, or inside a page, takes its rights when shown.
    if (StdForms* w = window())
        w->applyRights(this, {"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn", "showbtn"});
    QFrame::showEvent(e);
}

StdForms* ButtonBar::window() const { return formsetOf(this); }

// Keys are stored in lower case and runClick lowers its name the same way, so "SaveBtn" and
// "savebtn" reach one entry.
void ButtonBar::setClick(const QString& name, std::function<void()> click) {
    if (click) m_clicks[name.toLower()] = std::move(click);
    else m_clicks.erase(name.toLower());
}

void ButtonBar::runClick(const QString& name) {
    const QString n = name.toLower();
    // A grid cell still open is left first: a text it refuses keeps the focus
    // and stops the save.
    if (n == u"savebtn")
        for (QWidget* at = QApplication::focusWidget(); at; at = at->parentWidget())
            if (auto* grid = qobject_cast<Xbrowse*>(at)) {
                // Returning here skips both the replacement and baseClick. The walk ends at the
                // innermost grid around the focus, and a grid of another window is not checked.
                if (window() && window()->isAncestorOf(grid) && !grid->leaveOpenCell()) return;
                break;
            }
    try {
        if (auto it = m_clicks.find(n); it != m_clicks.end()) it->second();
        else baseClick(n);
    } catch (const db::DbError& e) {
        recover(n);
        rt::warnDataError(e);
    }
}

void ButtonBar::doAdjust() {
    StdForms* w = window();
    // Editing a window's scripts needs the adjustment right.
    if (!w || setting::system::hideAdjust.flag() || !w->rightAllowed(7)) return;
    const QString own = QStringLiteral("Scr_") + w->objectName().trimmed();
    const QString name = w->pscrprg.trimmed().isEmpty() ? own : w->pscrprg.trimmed();
    // Modal over the window, which waits for it; the user is back where he was after it.
    if (rt::isWindowRegistered(name) && callWindow(name, {}, w).opened()) return;
    // Reached when no window is registered under the name or it did not open. The name must be set
    // before the modal call, and it is the window's own even where pscrprg names another.
    rt::state().cAdjPrgname = own;
    callWindow(QStringLiteral("scr_stdadj"), {}, w);
}

namespace {

// The saved table and its key field, when the key is declared and both exist.
std::pair<const db::TableDef*, const db::FieldDef*> keyField(const db::Cursor& c, const QString& field) {
    const db::TableDef* t = c.updateTable();
    const db::FieldDef* f = t && !field.isEmpty() ? t->field(field.trimmed().toLower()) : nullptr;
    // Both halves are null together, so callers may test either one.
    return {f ? t : nullptr, f};
}

}  // namespace

WriteCheck writeCheck(BarWrite what) {
    switch (what) {
    case BarWrite::Record:
        return WriteCheck::Whole;
    case BarWrite::RecordDelete:
    case BarWrite::LinesInPlace:
        return WriteCheck::Checked;
    case BarWrite::RecordWithLines:
    case BarWrite::Lines:
    case BarWrite::GridRows:
        return WriteCheck::Forced;
    }
    return WriteCheck::Checked;
}

bool writeRows(db::Cursor& c, BarWrite what) {
    // A document's header goes whole: it always agrees with the lines written with it.
    const WriteCheck check = writeCheck(what);
    // Record passes true, false, false, true; RecordWithLines passes true, true, true, false;
    // LinesInPlace sets the first flag alone.
    return c.tableupdate(true, check == WriteCheck::Forced, what == BarWrite::RecordWithLines, check == WriteCheck::Whole);
}

QVariantList ButtonBar::newKeys(const db::Cursor& c) const {
    QVariantList keys;
    const db::FieldDef* f = keyField(c, pkey.field).second;
    const int col = c.columnIndex(pkey.field.trimmed().toLower());
    if (!f || col < 0) return keys;
    for (int i = 0; i < c.rowsInOrder(); ++i) {
        const db::Cursor::Row& r = c.rowInOrder(i);
        const QVariant key = f->normalize(r.values.value(col));
        // Both sides are normalized, so a mere difference of form is no new key. A row fetched as
        // A1 and edited to A2 yields A2; one edited in other fields yields nothing.
        if (r.state == db::RowState::New ||
            (r.state == db::RowState::Changed && key != f->normalize(r.fetched.value(col))))
            keys << key;
    }
    return keys;
}

void ButtonBar::holdNewKeys(db::Database& db, const db::Cursor& c, const QVariantList& keys) const {
    const db::TableDef* t = keyField(c, pkey.field).first;
    if (!t) return;
    QStringList held;
    for (const QVariant& key : keys)
        if (!key.toString().trimmed().isEmpty()) held << key.toString();
    // Without this lock two saves of one key could each count only their own row.
    if (!held.isEmpty()) db.lockKeys(sqlTableName(db, *t), held);
}

namespace {

// The stored rows of each non-blank key of `keys`, with the key.
std::vector<std::pair<QString, qint64>> storedKeys(db::Database& db, const db::TableDef& t, const db::FieldDef& f,
                                                   const QVariantList& keys) {
    const QString sql =
        QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(sqlTableName(db, t), keyCondition(db, f));
    std::vector<std::pair<QString, qint64>> out;
    for (const QVariant& key : keys)
        if (!key.toString().trimmed().isEmpty())
            out.emplace_back(key.toString(), db.scalar(sql, keyValues(f, key)).toLongLong());
    return out;
}

}  // namespace

std::optional<QString> ButtonBar::takenKey(db::Database& db, const db::Cursor& c, const QVariantList& keys) const {
    const auto [t, f] = keyField(c, pkey.field);
    if (!t) return std::nullopt;
    // The count includes the row just written, so 1 is normal and 2 means a clash, also between
    // two new rows of the same save.
    for (const auto& [key, rows] : storedKeys(db, *t, *f, keys))
        if (rows > 1) return key;
    return std::nullopt;
}

bool ButtonBar::keysStored(db::Database& db, const db::Cursor& c, const QVariantList& keys) const {
    const auto [t, f] = keyField(c, pkey.field);
    if (!t) return false;
    const auto found = storedKeys(db, *t, *f, keys);
    // all_of is true for an empty list, so the emptiness test makes blank-only keys answer false.
    return !found.empty() && std::all_of(found.begin(), found.end(), [](const auto& k) { return k.second > 0; });
}

}  // namespace zq::fw
