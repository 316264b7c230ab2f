/*
 * Turns what the user types into typed column values and back, for single-line fields and memos,
 * and decides when a field may be entered or left. A control holds only an alias and a column
 * name; the cursor behind them is looked up in the session of its window at each use, read by
 * refresh and written as the user types. On the way out a single-line field is checked once, by
 * Tab or Enter before the focus moves or else as the focus goes, and a refusal brings the focus
 * back by a zero timer. Flags in the field and a few globals keep that one check from running
 * again through message boxes, clicked buttons or the returning focus. Double-clicks open phrase,
 * calendar, photo or spreadsheet helpers, whose answer goes in through setValue.
 */
#include "framework/fields.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDate>
#include <QFileDialog>
#include <QFocusEvent>
#include <QMetaMethod>
#include <QPointer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QTimer>

#include "framework/lookups.h"
#include "framework/stdforms.h"
#include "platform/codepage/codepage.h"
#include "platform/services/keyboard.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/lookup.h"
#include "runtime/mail.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/settingnames.h"
#include "runtime/tables.h"
#include "runtime/windows.h"

namespace zq::fw {

using db::FieldDef;
using db::FieldType;

// ---- Mode and texts ----

int controlMode(const QWidget* control) {
    // No control, or a window that sets no "pcondflag" property, counts as editing, so fields in a
    // plain dialog outside any form can be typed in.
    if (!control) return ModeEdit;
    if (StdForms* w = formsetOf(control)) return w->pcondflag();
    const QWidget* top = control->window();
    const QVariant v = top ? top->property("pcondflag") : QVariant();
    return v.isValid() ? v.toInt() : int(ModeEdit);
}

// Every mode but these two makes the fields read-only and takes them out of the tab order, through
// applyMode.
bool inputMode(int mode) { return mode == ModeNew || mode == ModeEdit; }

bool englishTexts() { return rt::english(); }

// A control inside a form works on that form's own session, so the same alias can mean different
// cursors in two forms. Outside a form the main session serves, and there is none before a
// database is open: callers test for null.
db::DataSession* sessionOf(const QWidget* control) {
    if (StdForms* w = formsetOf(control)) return &w->session();
    return rt::databaseOpen() ? &rt::mainSession() : nullptr;
}

void showEditMenu(QWidget* target, const QPoint& globalPos) {
    QMenu* menu = rt::editShortcutMenu(target, target);
    // popup returns at once while the menu is still showing, so the menu has to free itself when
    // it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

void refuseFocus(QWidget* control, std::function<bool()> allowed) {
    QPointer<QWidget> c(control);
    // The zero timer lets the focus event in progress end before the focus moves on. The condition
    // is asked again then, since the mode may have changed in between, and a focus that has
    // already gone elsewhere is left alone.
    QTimer::singleShot(0, control, [c, allowed] {
        if (!c || allowed()) return;
        QWidget* f = QApplication::focusWidget();
        if (!f || (f != c && !c->isAncestorOf(f))) return;
        // One round of the tab chain, ending when it is back at the control. Fields that refuse
        // entry carry Qt::NoFocus and are passed over by the TabFocus test, so the focus does not
        // hop from one refused field to the next.
        for (QWidget* n = c->nextInFocusChain(); n && n != c; n = n->nextInFocusChain())
            if (!c->isAncestorOf(n) && n->isVisible() && n->isEnabled() && (n->focusPolicy() & Qt::TabFocus) &&
                n->window() == c->window()) {
                n->setFocus(Qt::TabFocusReason);
                return;
            }
        // No other widget of the window takes the focus: it is dropped rather than left in a field
        // that may not be entered.
        f->clearFocus();
    });
}

void returnFocus(QWidget* field) { rt::focusBack(field); }

// Temporary tables have a naming of their own in the database; the others are qualified by the
// dialect with their database name.
QString sqlTableName(const db::Database& db, const db::TableDef& table) {
    return table.db == QLatin1String("temp") ? db.tempQualified(table.name)
                                             : db.dialect().qualified(table.db, table.name);
}

// The placeholders of this condition are filled by keyValues, which gives a text key twice and
// other types once. The two functions choose by the same type and must change together, or the
// bound values no longer match the SQL.
QString keyCondition(const db::Database& db, const db::FieldDef& key) {
    const QString col = db::Dialect::quote(key.name);
    if (key.type == db::FieldType::N) return db.dialect().numberEquals(col, key.decimals);
    if (key.type == db::FieldType::C) return db.dialect().textEquals(col);
    return col + QStringLiteral(" = ?");
}

QVariantList keyValues(const db::FieldDef& key, const QVariant& bound) {
    return key.type == db::FieldType::C ? QVariantList{bound, bound} : QVariantList{bound};
}

// Answers true when the key is already in the table. The value is normalized first, so that the
// lock and the query speak of the same form of it, and the lock is taken before the look: the
// answer then describes the table as it stands while the key is held.
bool holdNewKey(db::Database& db, const db::TableDef& table, const db::FieldDef& key, const QVariant& value) {
    const QString name = sqlTableName(db, table);
    const QVariant bound = key.normalize(value);
    db.lockKeys(name, {bound.toString()});
    return db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(name, keyCondition(db, key)),
                     keyValues(key, bound))
        .isValid();
}

namespace {

// Setting 0/129 "!" and the field asks for Chinese input.
void switchLayout(bool chinese, bool pimemode7) {
    if (!pimemode7 || setting::system::keyboards() != QLatin1String("!")) return;
    services::keyboardLayouts().activate(chinese ? services::kChineseLayout : services::kEnglishLayout);
}

// The field whose refused value is taking the focus back: the focus it
// takes away from another field runs no check there.
QPointer<QWidget> g_restoring;

// The field refused by the click that took its focus away, and the press
// that click began with: the clicked button's own check of the field is
// that same check, already shown. Presses are counted as they reach a
// window, before the widget under them takes the focus.
QPointer<QWidget> g_refusedByClick;
quint64 g_presses = 0, g_refusedAt = 0;

// Watches the whole application and swallows nothing. Only presses arriving at a QWindow count:
// the same press is sent on to widgets afterwards, and counting those too would make one click
// look like several.
class PressCounter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        const auto t = e->type();
        if (o->isWindowType() &&
            (t == QEvent::MouseButtonPress || t == QEvent::MouseButtonDblClick || t == QEvent::KeyPress))
            ++g_presses;
        return false;
    }
};

// The counter is made at the first refusal and lives as long as the application. Storing the count
// beside the field is what later tells this click from the next one.
void refusedByClick(QWidget* field) {
    static PressCounter* counter = nullptr;
    if (!counter) {
        counter = new PressCounter(qApp);
        qApp->installEventFilter(counter);
        ++g_presses;  // the press being delivered, unseen
    }
    g_refusedByClick = field;
    g_refusedAt = g_presses;
}

// The input mask of a date: a digit for each letter of the date format,
// its separators as they are.
QString dateMask() {
    // With the format "yyyy.MM.dd" the mask is "0000.00.00". A 0 in a Qt input mask permits a
    // digit without requiring it, so a blank or half-typed date can still stand in the field.
    QString mask = rt::dateFormat();
    for (QChar& c : mask)
        if (c == u'y' || c == u'M' || c == u'd') c = u'0';
    return mask;
}

// A masked field without input still reads as its separators, "..", so whether a date is blank has
// to be judged by its digits, not by an empty text.
bool hasDigit(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// The press being handled refused a field as it took the focus away: that
// refusal, already shown, stands for the check; the focus goes back to it.
bool refusedByThisPress() {
    // Example: a field refused at press 7 stores 7. The handler of the button clicked by that
    // press still finds 7 and stops here; after the next key or click the count is 8 and the old
    // refusal no longer matters.
    QWidget* refused = g_refusedByClick;
    if (!refused || g_refusedAt != g_presses) return false;
    // Forgotten before the focus moves: one refusal answers for one check only, and a second call
    // within the same press checks for real.
    g_refusedByClick = nullptr;
    refused->setFocus(Qt::OtherFocusReason);
    return true;
}

constexpr char kLeavesUnchecked[] = "zqLeavesUnchecked";

}  // namespace

// For actions that should not go on over a wrong value. A focus outside a FieldEdit passes, a memo
// included, and so does a field that may not be entered in the present mode.
bool checkFocusedField() {
    if (refusedByThisPress()) return false;
    auto* field = qobject_cast<FieldEdit*>(QApplication::focusWidget());
    return !field || !field->canEnter() || field->valid();
}

// The caller names the field here, so neither the focus nor canEnter is asked; the earlier refusal
// by the same press still counts first.
bool checkClicked(FieldEdit* field) {
    if (refusedByThisPress()) return false;
    return field->valid();
}

// The mark is read in FieldEdit::focusOutEvent from the widget that has just received the focus,
// so it works for a button that takes the focus when clicked.
void setLeavesUnchecked(QAbstractButton* button) { button->setProperty(kLeavesUnchecked, true); }

// ---- Binding ----

void BoundControl::bind(const QString& alias, const QString& column) {
    // Both names are kept trimmed and in lower case, so the spelling used by the caller does not
    // matter to later lookups. bindingChanged comes last because it reads them.
    m_alias = alias.trimmed().toLower();
    m_column = column.trimmed().toLower();
    bindingChanged();
}

// Found anew at each call and not kept, so a cursor closed and opened again under the same alias
// is picked up, and no pointer to a closed one stays behind. Null when unbound, without a session
// or with the alias not open.
db::Cursor* BoundControl::boundCursor() const {
    if (!isBound()) return nullptr;
    db::DataSession* s = sessionOf(boundWidget());
    return s ? s->cursor(m_alias) : nullptr;
}

// Points into the cursor's own column list: copy it, as fieldDef does, instead of holding it while
// the cursor may close.
const FieldDef* BoundControl::boundField() const {
    db::Cursor* c = boundCursor();
    const int i = c ? c->columnIndex(m_column) : -1;
    return i < 0 ? nullptr : &c->columns()[i].def;
}

// Two kinds of nothing: an invalid value when the cursor or column cannot be found, and the empty
// value of the column's type when the cursor stands on no row.
QVariant BoundControl::boundValue() const {
    db::Cursor* c = boundCursor();
    const int i = c ? c->columnIndex(m_column) : -1;
    if (i < 0) return {};
    if (!c->hasRow()) return c->columns()[i].def.emptyValue();
    return c->value(i);
}

// Called as the control is shown or entered, since it may have been placed in another window
// since. The old link is cut first, or the control would answer to the modes of two windows; the
// same window again changes nothing.
void BoundControl::followWindow(QWidget* self) {
    StdForms* w = formsetOf(self);
    if (w == m_window) return;
    QObject::disconnect(m_modeLink);
    m_window = w;
    if (w) m_modeLink = QObject::connect(w, &StdForms::modeChanged, self, [this] { windowModeChanged(); });
}

// False also when there is no cursor, column or row to write to; the text then stays in the
// control alone.
bool BoundControl::writeBack(const QVariant& value) const {
    db::Cursor* c = boundCursor();
    const int i = c ? c->columnIndex(m_column) : -1;
    if (i < 0 || !c->hasRow()) return false;
    return c->setValue(i, value);
}

namespace {

// Bumped as a bound control comes or goes: the lists of controls found under
// a widget are then found again.
quint64 g_boundMade = 0;

// One remembered search. The map is keyed by a bare address that a later widget may be given
// again, so the guarded root tells the widget searched then from a new one at the same place.
struct BoundUnder {
    QPointer<QWidget> root;
    quint64 made = 0;
    std::vector<std::pair<QPointer<QWidget>, BoundControl*>> controls;
};

std::unordered_map<const QWidget*, BoundUnder>& boundLists() {
    static std::unordered_map<const QWidget*, BoundUnder> lists;
    return lists;
}

}  // namespace

// Making and destroying both count, because the lists hold plain BoundControl pointers. A list
// found at count 40 is not used again once any control, even in another window, has brought the
// count to 41.
BoundControl::BoundControl() { ++g_boundMade; }
BoundControl::~BoundControl() { ++g_boundMade; }

void refreshControls(QWidget* root) {
    if (!root) return;
    auto& lists = boundLists();
    auto it = lists.find(root);
    // The search under a large window is repeated only when the root is new, its address now
    // belongs to another widget, or a bound control has come or gone since.
    if (it == lists.end() || it->second.root != root || it->second.made != g_boundMade) {
        std::erase_if(lists, [](const auto& e) { return !e.second.root; });  // of widgets gone
        BoundUnder& fresh = lists[root];
        fresh = {root, g_boundMade, {}};
        // The root may itself be a bound control, and findChildren leaves it out.
        if (auto* b = dynamic_cast<BoundControl*>(root)) fresh.controls.emplace_back(root, b);
        for (QWidget* w : root->findChildren<QWidget*>())
            if (auto* b = dynamic_cast<BoundControl*>(w)) fresh.controls.emplace_back(w, b);
        it = lists.find(root);
    }
    // A copy: a refresh may make controls. One moved away since is left out, one gone skipped.
    const auto controls = it->second.controls;
    for (const auto& [w, b] : controls)
        if (w && (w == root || root->isAncestorOf(w))) b->refresh();
}

// ---- Validators ----

QValidator::State Big5WidthValidator::validate(QString& input, int&) const {
    // The width is counted in Big5 bytes, not characters: a width of 10 holds ten ASCII letters or
    // five Chinese characters. Invalid makes the line edit refuse the input that would go over.
    return codepage::big5Width(input) <= m_bytes ? Acceptable : Invalid;
}

// Counts the digit places on each side of the first point; other signs do not count. "99,999.99"
// gives five whole places and two decimals, "999" three and none, and without a point in the
// picture none may be typed.
PictureValidator::PictureValidator(const QString& picture, QObject* parent) : QValidator(parent) {
    const qsizetype point = picture.indexOf(u'.');
    const QString whole = point < 0 ? picture : picture.left(point);
    const QString frac = point < 0 ? QString() : picture.mid(point + 1);
    m_int = int(whole.count(u'9') + whole.count(u'#'));
    m_dec = int(frac.count(u'9') + frac.count(u'#'));
    m_point = point >= 0;
}

QValidator::State PictureValidator::validate(QString& input, int&) const {
    static const QRegularExpression shape(QStringLiteral("^-?[0-9]*(\\.[0-9]*)?$"));
    // An empty text is acceptable, so a number can be cleared before a new one is typed.
    if (input.isEmpty()) return Acceptable;
    if (!shape.match(input).hasMatch()) return Invalid;
    const bool negative = input.startsWith(u'-');
    const qsizetype point = input.indexOf(u'.');
    if (point >= 0 && !m_point) return Invalid;
    // The whole part without its sign. For "-12.5" the point is at 3, so two characters from 1
    // give "12", and one decimal is counted after the point.
    const QString digits = input.mid(negative ? 1 : 0, point < 0 ? -1 : point - (negative ? 1 : 0));
    const int decimals = point < 0 ? 0 : int(input.size() - point - 1);
    // The minus sign uses up one of the whole places: under "999.99", "-12" passes and "-123" is
    // refused.
    if (digits.size() + (negative ? 1 : 0) > m_int || decimals > m_dec) return Invalid;
    // Not numbers yet, but refusing them would make it impossible to begin typing -5 or .5.
    if (input == QLatin1String("-") || input == QLatin1String(".") || input == QLatin1String("-."))
        return Intermediate;
    return Acceptable;
}

// ---- FieldEdit ----

FieldEdit::FieldEdit(QWidget* parent) : QLineEdit(parent) {
    // Maximum makes the size hint the upper limit, so a layout does not stretch a field beyond the
    // width of its column.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    installFunctionKeys(this);
    connect(this, &QLineEdit::textEdited, this, &FieldEdit::onTextEdited);
    // A value typed after a check is checked again when the field is left.
    connect(this, &QLineEdit::textEdited, this, [this] { m_checked = false; });
}

// The bound column comes first, then a type set by setFieldDef, then plain text. The width 0 of
// that last one means no limit: no width validator is made for it and the size hint stays that of
// a line edit.
FieldDef FieldEdit::fieldDef() const {
    if (const FieldDef* f = boundField()) return *f;
    if (m_unboundDef) return *m_unboundDef;
    return FieldDef{QStringLiteral("text"), FieldType::C, 0, 0};
}

void FieldEdit::setFieldDef(const FieldDef& def) {
    m_unboundDef = def;
    applyType();
}

// Example: a number of width 8 without a picture counts 9 characters and gets room for 10 zeros; a
// text of width 200 is cut to 60 and gets room for 61.
QSize FieldEdit::sizeHint() const {
    const QSize base = QLineEdit::sizeHint();  // room for 17 characters
    const FieldDef f = fieldDef();
    int chars = 0;
    switch (f.type) {
    case FieldType::C: chars = std::min(f.width, 60); break;
    case FieldType::N: chars = m_picture.isEmpty() ? f.width + 1 : int(m_picture.size()) + 1; break;
    case FieldType::I: chars = 11; break;
    case FieldType::D: chars = 10; break;
    case FieldType::L: chars = 3; break;
    default: break;
    }
    if (chars <= 0) return base;
    // Room for the width's characters as digits and capitals show, wider
    // than the "x" the base counts in.
    const QFontMetrics fm = fontMetrics();
    // The hint of a line edit is 17 "x" plus its frame and margins; taking the 17 away leaves what
    // the style adds around the text.
    const int frame = base.width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
    return {frame + (std::max(chars, 3) + 1) * fm.horizontalAdvance(QLatin1Char('0')), base.height()};
}

void FieldEdit::setPicture(const QString& picture) {
    m_picture = picture;
    applyType();
}

bool FieldEdit::entryAllowed(int mode) const { return inputMode(mode); }

bool FieldEdit::canEnter() const { return entryAllowed(controlMode(this)); }

// check may open a message box, which takes the focus from this field. While m_checking is set,
// focusOutEvent neither checks nor announces that the field was left, and leaveAllowed refuses.
// The guard clears the flag on every way out.
bool FieldEdit::valid() {
    m_checking = true;
    auto done = qScopeGuard([this] { m_checking = false; });
    return check();
}

// False comes only after a message has been shown and the text selected, so callers just stop and
// add no message of their own.
bool FieldEdit::check() {
    const FieldDef f = fieldDef();
    // While the window is abandoning its record a wrong value no longer matters and must not hold
    // the user back.
    if (controlMode(this) == ModeAbort) return true;
    if (f.type == FieldType::N) {
        // A picture wider than the column takes numbers the column cannot hold.
        bool ok = true;
        const QVariant typed = parseText(text(), &ok);
        // Text that does not read as a number is not judged here; this branch is about numbers out
        // of the column's range. With the picture "99999" over a column of three digits, 12345 can
        // be typed and is refused below.
        if (!ok) return true;
        f.normalize(typed, &ok);
        if (ok) return true;
        msgbox(u'W' + f.rangeMessage());
        selectAll();
        return false;
    }
    if (f.type != FieldType::D) return true;
    bool ok = true;
    parseText(text(), &ok);
    if (ok) {
        commitText();  // a date typed short ("2024.2.9") is written as it is left
        return true;
    }
    msgbox(txt(u"W日期不正確,請重新輸入"));
    selectAll();  // typing replaces it
    return false;
}

// Asked before Tab or Enter moves the focus. A passed check is remembered in m_checked so that the
// focusOutEvent which follows does not repeat it; typing or entering the field clears the mark.
bool FieldEdit::leaveAllowed() {
    if (m_checking) return false;
    if (!canEnter()) return true;
    const bool ok = valid();
    m_checked = ok;
    return ok;
}

// Runs at each refresh, so it must cost little when nothing has changed and must not disturb the
// typing.
void FieldEdit::applyType() {
    const FieldDef f = fieldDef();
    // Without a picture of its own a number gets one from its width and decimals, and an integer
    // gets eleven places. The sign takes one of them, so -2147483648 just fits.
    const QString picture = f.type == FieldType::N && m_picture.isEmpty()
                                ? rt::getimk(f.width, QString::number(f.decimals))
                            : f.type == FieldType::I && m_picture.isEmpty() ? QStringLiteral("99999999999")
                                                                            : m_picture;
    // The same type again keeps its checks, alignment and width.
    const QString applied =
        QString::number(int(f.type)) + u'|' + QString::number(f.width) + u'|' + QString::number(f.decimals) + u'|' + picture;
    // The date format is a setting and not part of the type, so the mask is compared even when the
    // type is the same.
    if (applied == m_appliedType) {
        followDateFormat();
        return;
    }
    m_appliedType = applied;
    updateGeometry();  // the width follows the type
    QValidator* v = nullptr;
    switch (f.type) {
    case FieldType::C:
        if (f.width > 0) v = new Big5WidthValidator(f.width, this);
        break;
    case FieldType::N:
    case FieldType::I: v = new PictureValidator(picture, this); break;
    case FieldType::D: break;  // the input mask of the date format
    case FieldType::L:
        // Up to three characters, for entries such as T, N or .T.; parseText drops the points.
        v = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[.TFYNtfyn]{0,3}")), this);
        break;
    default: break;
    }
    // The line edit does not own its validator. The new one is set before the old one is deleted,
    // so the field never points to a deleted object, and only a validator made as this field's
    // child is deleted.
    const QValidator* old = validator();
    setValidator(v);
    if (old && old->parent() == this) delete old;
    followDateFormat();
    setAlignment(f.type == FieldType::N || f.type == FieldType::I ? Qt::AlignRight | Qt::AlignVCenter
                                                                   : Qt::AlignLeft | Qt::AlignVCenter);
    updateGeometry();  // its width follows the type
}

QString FieldEdit::textOf(const QVariant& value) const {
    const FieldDef f = fieldDef();
    if (!value.isValid() || value.isNull()) {
        // A missing number shows as zero with the column's decimals; the other types show a
        // missing value as blank.
        if (f.type == FieldType::N) return Decimal().toString(f.decimals);
        return {};
    }
    switch (f.type) {
    case FieldType::N: {
        const Decimal d = value.metaType() == QMetaType::fromType<Decimal>()
                              ? value.value<Decimal>()
                              : Decimal::fromString(value.toString().trimmed());
        // The picture's decimals win over the column's: 12.34 under "999.9" shows as 12.3.
        const int places = m_picture.isEmpty() ? f.decimals : PictureValidator(m_picture).decimalPlaces();
        return d.rounded(places).toString(places);
    }
    case FieldType::I: return QString::number(value.toLongLong());
    case FieldType::D: {
        // A date may also arrive as text in ISO form, such as 2024-02-09. Text that is no such
        // date is shown as it came.
        if (value.metaType() == QMetaType::fromType<QDate>()) return rt::formatDate(value.toDate());
        const QDate d = QDate::fromString(value.toString().trimmed(), Qt::ISODate);
        return d.isValid() ? rt::formatDate(d) : value.toString();
    }
    case FieldType::L: return value.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    default: return value.toString();
    }
}

// The reverse of textOf, also used while a value is half typed. ok turns false only for numbers
// and dates; a wrong integer or logical reads as 0 or false.
QVariant FieldEdit::parseText(const QString& text, bool* ok) const {
    *ok = true;
    const FieldDef f = fieldDef();
    switch (f.type) {
    case FieldType::N: {
        auto d = Decimal::parse(text.trimmed());
        // A sign or a point standing alone is a number just begun and counts as zero, not as an
        // error.
        if (!d) *ok = text.trimmed() == QLatin1String("-") || text.trimmed() == QLatin1String(".");
        return QVariant::fromValue(d.value_or(Decimal()));
    }
    case FieldType::I: return text.trimmed().toLongLong();
    case FieldType::D: {
        if (!hasDigit(text)) return QDate();  // blank, or the separators of the mask alone
        const QDate d = rt::parseDate(text.trimmed());
        *ok = d.isValid();
        return d;
    }
    case FieldType::L: {
        // ".T." and "y" read as true; everything else, a blank field included, is false.
        const QString t = text.trimmed().toUpper().remove(u'.');
        return t == QLatin1String("T") || t == QLatin1String("Y");
    }
    default: return text;
    }
}

QVariant FieldEdit::value() const {
    bool ok = true;
    return parseText(text(), &ok);
}

QVariant FieldEdit::value(bool* ok) const { return parseText(text(), ok); }

void FieldEdit::followDateFormat() {
    const QString mask = fieldDef().type == FieldType::D ? dateMask() : QString();
    // Setting even the same mask again would move the cursor, so this stops early. A field that is
    // no longer a date gets an empty mask, which removes the old one.
    if (inputMask() == mask) return;
    // The earlier state is put back instead of false, so a call made while a value is being
    // displayed does not end that state too soon.
    const bool was = m_displaying;
    m_displaying = true;
    setInputMask(mask);
    m_displaying = was;
}

void FieldEdit::display(const QVariant& value) {
    // The mask must fit the present date format before the text is set, or the new text would be
    // pressed into the old mask.
    followDateFormat();
    m_displaying = true;
    const QString shown = textOf(value);
    const bool same = shown == text();
    // Taken before setText, which moves the cursor to the end.
    const int at = cursorPosition();
    // The same text again is laid out again only where it is being typed in.
    if (!same || hasFocus()) setText(shown);
    // The field of an inactive window that takes the keys when it is active again counts as entered.
    if (!hasFocus() && window()->focusWidget() != this)
        setCursorPosition(0);
    else if (same)
        setCursorPosition(at);  // the same text again keeps where the typing stands
    else if (fieldDef().type == FieldType::D)
        home(false);  // a date the program puts into the field being entered is typed over too
    m_displaying = false;
}

void FieldEdit::setValue(const QVariant& value) {
    // An unbound field that was given no type becomes a date field as soon as it is handed a date,
    // with the mask and check that go with it.
    if (!isBound() && !m_unboundDef && value.metaType() == QMetaType::fromType<QDate>())
        setFieldDef(FieldDef{QStringLiteral("date"), FieldType::D, 8, 0});
    // Written first, then read back: the field shows what the cursor really holds, which is the
    // old value if the write was refused. A value set by the program emits no valueEdited.
    if (isBound() && boundCursor()) {
        writeBack(value);
        display(boundValue());
        return;
    }
    display(value);
}

// Text that cannot be read is not written, so the column keeps its last good value while the field
// shows the wrong text.
void FieldEdit::commitText() {
    if (!isBound()) return;
    bool ok = true;
    const QVariant v = parseText(text(), &ok);
    if (ok) writeBack(v);
}

void FieldEdit::refresh() {
    if (!isBound()) return;
    // The type comes before the value, because the cursor under the alias may have been opened
    // with other columns since, and the display depends on the type.
    applyType();
    display(boundValue());
}

void FieldEdit::bindingChanged() {
    // Needed beside refresh, which does nothing for an unbound field: its type must follow the
    // loss of a binding too.
    applyType();
    refresh();
}

void FieldEdit::onTextEdited(const QString& text) {
    if (m_displaying) return;
    const QString treated = treatTyped(text);
    // treatTyped may change what was typed, in length as well. setText would leave the cursor at
    // the end, so it is put back; setText does not emit textEdited, so this does not call itself
    // again.
    if (treated != text) {
        const int pos = cursorPosition();
        setText(treated);
        setCursorPosition(pos);
    }
    // A date is written once all its digits are typed (or none is left).
    const QString now = QLineEdit::text();
    // With the format "yyyy.MM.dd", ten characters long, "2024.12.0" waits and "2024.12.09" is
    // written. Writing earlier could store a day the user never meant. valueEdited is emitted
    // either way, so its receivers may still find the old date in the column.
    if (fieldDef().type != FieldType::D || !hasDigit(now) || now.size() == rt::dateFormat().size()) commitText();
    emit valueEdited();
}

void FieldEdit::windowModeChanged() {
    // A field hidden in its window (another page) takes the mode as it is shown.
    if (isVisibleTo(window())) applyMode();
    // A window that says its own refresh follows is spared a second one here.
    if (StdForms* w = formsetOf(this); !w || !w->refreshFollows()) refresh();
}

void FieldEdit::applyMode() {
    const bool can = canEnter();
    // Qt::NoFocus keeps Tab and clicks out, but a program can still set the focus; focusInEvent
    // deals with that through refuseFocus.
    setReadOnly(!can);
    setFocusPolicy(can ? Qt::StrongFocus : Qt::NoFocus);
}

void FieldEdit::showEvent(QShowEvent* e) {
    QLineEdit::showEvent(e);
    // A hidden field skips applyMode when the mode changes, so the window, the mode and the value
    // are all caught up with at each showing.
    followWindow(this);
    applyMode();
    refresh();
}

// Handled here and not in keyPressEvent, because QWidget::event uses Tab for moving the focus
// before keyPressEvent would see it.
bool FieldEdit::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool plain = !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const bool tab = k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab;
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && plain;
        if ((tab && plain) || enter) {
            // A refused value eats the key, so the focus does not move at all. After a passed
            // check Tab goes on to the base class, which moves the focus.
            if (!leaveAllowed()) {
                e->accept();
                return true;
            }
            // A field that acts on Enter itself (a bar-code entry) keeps the focus.
            if (enter && isSignalConnected(QMetaMethod::fromSignal(&QLineEdit::returnPressed))) return QLineEdit::event(e);
            if (enter) {
                // Enter moves on like Tab and gives the same focus reason, so focusOutEvent takes
                // it as left by the user and emits left.
                focusNextPrevChild(true);
                e->accept();
                return true;
            }
        }
    }
    return QLineEdit::event(e);
}

void FieldEdit::focusInEvent(QFocusEvent* e) {
    // The mark belongs to one stay in the field: a check passed during the last one must not
    // excuse this one.
    m_checked = false;
    // The date format changed since the field was shown.
    if (fieldDef().type == FieldType::D && inputMask() != dateMask())
        display(isBound() && boundCursor() ? boundValue() : value());
    QLineEdit::focusInEvent(e);
    followWindow(this);
    // Reached when the focus came in spite of Qt::NoFocus, or before the mode was applied. It
    // returns before the keyboard layout is switched.
    if (!canEnter()) {
        refuseFocus(this, [this] { return canEnter(); });
        return;
    }
    // Zero counts as empty for numbers, so that a field showing 0.00 is selected whole and the
    // first digit typed replaces it.
    const FieldDef f = fieldDef();
    bool empty = false;
    const QVariant v = value();
    switch (f.type) {
    case FieldType::N: empty = v.value<Decimal>().isZero(); break;
    case FieldType::I: empty = v.toLongLong() == 0; break;
    case FieldType::D: empty = !v.toDate().isValid(); break;
    default: empty = text().trimmed().isEmpty(); break;
    }
    const bool back = e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason;
    // The selection waits for a zero timer, because a mouse press gives the focus first and places
    // the cursor afterwards, which would undo it.
    if (empty)
        // Keys typed meanwhile stay typed.
        QTimer::singleShot(0, this, [this, before = text()] {
            if (hasFocus() && text() == before) selectAll();
        });
    else if (!back)
        deselect();  // coming back to the window keeps the selection it had (a refused value's)
    // A date entered by the keys or by the program is typed over from its first digit.
    const Qt::FocusReason why = e->reason();
    if (f.type == FieldType::D && (why == Qt::TabFocusReason || why == Qt::BacktabFocusReason ||
                                   why == Qt::ShortcutFocusReason || why == Qt::OtherFocusReason))
        home(false);
    switchLayout(true, pimemode7);
}

void FieldEdit::focusOutEvent(QFocusEvent* e) {
    switchLayout(false, pimemode7);
    QLineEdit::focusOutEvent(e);
    // A switch to another window or an open menu is not leaving the field. The check waits until
    // the focus really goes to another control.
    if (e->reason() == Qt::ActiveWindowFocusReason || e->reason() == Qt::PopupFocusReason) return;
    if (signalsBlocked()) return;  // its window is going: nothing is checked
    // The mark set by leaveAllowed is used up here: it covers this one departure.
    const bool checked = std::exchange(m_checked, false);
    // A click on a cancel button leaves without a check.
    const bool leaving = e->reason() == Qt::MouseFocusReason && QApplication::focusWidget() &&
                         QApplication::focusWidget()->property(kLeavesUnchecked).toBool();
    // A field disabled while it had the focus takes no input: nothing to check.
    if (!checked && !leaving && !m_checking && !g_restoring && isEnabled() && canEnter() && !valid()) {
        // Refused: the focus comes back once the move that took it has ended.
        if (e->reason() == Qt::MouseFocusReason) refusedByClick(this);
        // Set now and cleared only after setFocus, so the field that got the focus in between
        // gives it up unchecked. Without this, two fields with wrong values could pass the focus
        // back and forth with a message each time.
        g_restoring = this;
        QTimer::singleShot(0, this, [this] {
            setFocus(Qt::OtherFocusReason);
            g_restoring = nullptr;
        });
        // A refused field keeps its wrong text for correction: it is not replaced by the column's
        // value, and left is not emitted.
        return;
    }
    // Show what the column holds (a number unformatted).
    if (isBound() && boundCursor())
        display(boundValue());
    else if (fieldDef().type == FieldType::N)
        display(value());
    // Left by the user, the check passed: the leave rule. A focus the program
    // moves, or a cancel button, leaves without it.
    const Qt::FocusReason why = e->reason();
    const bool byUser = why == Qt::TabFocusReason || why == Qt::BacktabFocusReason || why == Qt::MouseFocusReason ||
                        why == Qt::ShortcutFocusReason;
    // Emitted last, when the value is written and shown in its final form, so that receivers can
    // rely on both.
    if (byUser && !leaving && !m_checking && canEnter()) emit left();
}

void FieldEdit::mouseDoubleClickEvent(QMouseEvent* e) {
    QLineEdit::mouseDoubleClickEvent(e);
    if (canEnter()) doubleClicked();
}

void FieldEdit::contextMenuEvent(QContextMenuEvent* e) {
    // Accepted whether or not a menu is shown, so neither the line edit's own menu nor a parent's
    // appears instead.
    e->accept();
    if (hasEditMenu()) showEditMenu(this, e->globalPos());
}

// ---- The double-click actions ----

namespace {

// The text carries the leading "W" that msgbox texts have; fieldStopBox is given it without that
// letter, hence mid(1).
void showPhraseFailure(PhraseField field) {
    // The key field's box is always Chinese.
    fieldStopBox(txt(u"W無法連接資料通道,請重新執行", field != PhraseField::Getkey && englishTexts()).mid(1));
}

// Null stands for any failure: a table not registered, a column it lacks or an SQL error.
// phraseLookup then shows one message for them all.
std::unique_ptr<db::Cursor> serverPhrases(db::Database& db, const PhraseRequest& r, const QString& alias) {
    const QString name = r.pphrasetable.trimmed().isEmpty() ? QStringLiteral("pub_phrase") : r.pphrasetable.trimmed();
    const db::TableDef* t = rt::registeredTable(db, name);
    // The column names are written into the SQL below, so the table must be known to have them
    // first.
    if (!t || !t->field(QStringLiteral("phmstno")) || !t->field(QStringLiteral("phrasename"))) return nullptr;
    const bool narrow = !r.reference.isEmpty();
    if (narrow && !t->field(QStringLiteral("phrefdata"))) return nullptr;
    QVector<db::QueryColumn> columns;
    for (const FieldDef& f : t->fields) columns << db::QueryColumn::of(*t, QStringLiteral("t"), f.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 t WHERE \"phmstno\" IN (?, ?)").arg(db::selectList(columns),
                                                                                      sqlTableName(db, *t));
    // In the order of the question marks: the shared group, the field's own group and, when
    // narrowed, the reference. A new condition must add its value at the matching place.
    QVariantList values{sharedPhraseGroup(r.field), r.group};
    if (narrow) {
        sql += QStringLiteral(" AND \"phrefdata\" = ?");
        values << r.reference;
    }
    sql += QStringLiteral(" ORDER BY ") + db.dialect().textOrder(QStringLiteral("\"phrasename\""));
    try {
        return db::Cursor::fromQuery(db, sql, values, alias, db::columnTypes(columns));
    } catch (const db::DbError& e) {
        qWarning("phrase request failed: %s", qUtf8Printable(e.message()));
        return nullptr;
    }
}

std::unique_ptr<db::Cursor> localPhrases(db::Database& db, const PhraseRequest& r, const QString& alias) {
    const db::TableDef* t = db.findTable(QStringLiteral("tr"), QStringLiteral("phrase"));
    if (!t) return nullptr;
    QVector<db::QueryColumn> columns;
    for (const FieldDef& f : t->fields) columns << db::QueryColumn::of(*t, QStringLiteral("t"), f.name);
    QString sql = QStringLiteral("SELECT %1 FROM %2 t").arg(db::selectList(columns), sqlTableName(db, *t));
    QVariantList values;
    // The phrase book carries no group in this system's schema: then every
    // phrase is offered.
    if (t->field(QStringLiteral("phmstno"))) {
        sql += QStringLiteral(" WHERE \"phmstno\" IN (?, ?, ?)");
        values << r.group << sharedPhraseGroup(r.field) << QStringLiteral("COMMDATA");
    }
    sql += QStringLiteral(" ORDER BY ") + db.dialect().textOrder(QStringLiteral("\"phrasename\""));
    try {
        return db::Cursor::fromQuery(db, sql, values, alias, db::columnTypes(columns));
    } catch (const db::DbError& e) {
        qWarning("phrase book unreadable: %s", qUtf8Printable(e.message()));
        return nullptr;
    }
}

}  // namespace

// The answer is compared with the stored phmstno values, so it is data and not a caption: changing
// the wording would find no shared phrases. Getkey uses the Chinese group in both languages.
QString sharedPhraseGroup(PhraseField field) {
    if (field != PhraseField::Getkey && englishTexts()) return QStringLiteral("Common");
    return QStringLiteral("共用片語");
}

// Setting "0" opens pshowform without fetching rows here. Otherwise the phrases come from the
// server when the field asks for it or the setting is "2", and from the local phrase book in all
// other cases. Each early exit gives an answer without a pick, which leaves the field unchanged.
WindowAnswer phraseLookup(QWidget* field, const PhraseRequest& r) {
    db::DataSession* s = sessionOf(field);
    const QString setting = setting::system::phrases();
    const PickRequest args{r.current, r.pshowrow, r.pshowcol};
    if (setting == QLatin1String("0")) return callWindow(r.pshowform, args, field);
    if (!s) return {};

    // A generated alias keeps these rows apart from the cursors the form already has open.
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    std::unique_ptr<db::Cursor> rows;
    if (r.psqlquery || setting == QLatin1String("2")) {
        rows = serverPhrases(s->database(), r, alias);
        if (!rows) {
            showPhraseFailure(r.field);
            return {};
        }
    } else {
        rows = localPhrases(s->database(), r, alias);
        if (!rows) return {};
    }
    s->add(std::move(rows));
    // The request itself names no cursor, so the alias is passed through the shared state and must
    // be set before the window is called.
    rt::state().cTfile = alias;
    // The session owns the rows from add on. They are closed on every way out, but only after the
    // window has answered, since it is called while they are open.
    auto closeRows = qScopeGuard([s, alias] { s->close(alias); });
    return callWindow(r.plookform, args, field);
}

// ---- Stextbox ----

namespace {

// The phrase request of a field: its phrase options (InputOptions, or the
// memo's own of the same names), its value and its phrase group, trimmed.
template <class Options>
PhraseRequest phraseRequest(PhraseField field, const Options& o, const QString& current, const QString& group) {
    // The reference stays empty here; Getkey fills it in afterwards, and only the server query
    // uses it.
    PhraseRequest r;
    r.field = field;
    r.current = current.trimmed();
    r.group = group.trimmed();
    r.pshowform = o.pshowform;
    r.plookform = o.plookform;
    r.pshowrow = o.pshowrow;
    r.pshowcol = o.pshowcol;
    r.psqlquery = o.psqlquery;
    r.pphrasetable = o.pphrasetable;
    return r;
}

// The old value trimmed, followed by the phrase picked; nothing without one.
std::optional<QString> appended(const QString& old, const WindowAnswer& answer, bool trimAnswer) {
    // Without a pick the caller must not touch the field, which an empty text could not express.
    // Example: "AB " and " CD" give "ABCD" when the answer is trimmed and "AB CD" when not; no
    // separator is added.
    if (!answer.picked()) return std::nullopt;
    return old.trimmed() + (trimAnswer ? answer.value.trimmed() : answer.value);
}

// The double-click actions of a single-line field.
struct FieldActions {
    FieldEdit* field;

    void phrase(const PhraseRequest& r, const std::function<void(const QVariant&)>& set) {
        if (auto v = appended(field->text(), phraseLookup(field, r), true)) set(*v);
        returnFocus(field);
    }

    void calendar(const QString& form, const std::function<void(const QVariant&)>& set) {
        const QVariant v = field->value();
        // A text field has no date value, so its text is handed over to be read as one.
        const QDate shown = dateArgument(v.metaType() == QMetaType::fromType<QDate>() ? v : QVariant(field->text()));
        const WindowAnswer answer = callWindow(form, CalendarRequest{shown}, field);
        // Closing the calendar without a choice gives no valid date, and the field stays as it is.
        if (const QDate d = calendarDate(answer); d.isValid()) {
            // A bound column that is not a date gets the date as text in the present format. An
            // unbound field gets the date itself, and setValue may make it a date field.
            if (field->isBound() && field->fieldDef().type != FieldType::D)
                set(rt::formatDate(d));
            else
                set(d);
        }
        returnFocus(field);
    }
};

}  // namespace

Stextbox::Stextbox(QWidget* parent) : FieldEdit(parent) { setObjectName(QStringLiteral("stextbox")); }

void Stextbox::doubleClicked() {
    FieldActions act{this};
    auto set = [this](const QVariant& v) {
        setValue(v);
        // setValue alone tells nobody, being meant for the program; a value picked by the user has
        // to be announced like a typed one.
        emit valueEdited();
    };
    if (penablephrase) {
        act.phrase(phraseRequest(PhraseField::Stextbox, *this, text(), pselectcap), set);
    } else if (penablecalendar) {
        act.calendar(pcalenform, set);
    }
}

// ---- Getkey ----

GetkeyText::GetkeyText(Getkey* owner) : FieldEdit(owner), m_owner(owner) { setObjectName(QStringLiteral("text1")); }

void GetkeyText::doubleClicked() {
    Getkey& o = *m_owner;
    FieldActions act{this};
    auto set = [this](const QVariant& v) {
        setValue(v);
        emit valueEdited();
    };
    // The first action enabled wins, in the order phrase, calendar, photo, spreadsheet.
    if (o.penablephrase) {
        PhraseRequest r = phraseRequest(PhraseField::Getkey, o, text(), o.phraseGroup());
        r.reference = o.referenceValue();
        act.phrase(r, set);
    } else if (o.penablecalendar) {
        act.calendar(o.pcalenform, set);
    } else if (o.penablephoto) {
        QString path = text().trimmed();
        // The file dialog opens only for an empty field. If it is cancelled the path stays empty,
        // and the photo window is still called.
        if (path.isEmpty())
            path = QFileDialog::getOpenFileName(this, QStringLiteral("請選一張圖形檔:"), QString(),
                                                QStringLiteral("BMP / JPEG (*.bmp *.jpg *.jpeg)"));
        const WindowAnswer answer =
            callWindow(o.pphotoform, PhotoRequest{path, o.pshowrow, o.pshowcol, o.pphotostype}, this);
        if (answer.picked()) set(answer.value.trimmed());
        returnFocus(this);
    } else if (o.penableexcel) {
        QString path = text().trimmed();
        if (path.isEmpty())
            path = QFileDialog::getOpenFileName(this, QString(), QString(),
                                                QStringLiteral("Excel (*.xls *.xlsx *.csv *.ods)"));
        if (!path.isEmpty()) {
            QString why;
            if (!shell::openFile(path, {QStringLiteral("xls"), QStringLiteral("xlsx"), QStringLiteral("csv"),
                                        QStringLiteral("ods")},
                                 &why))
                msgbox(u'W' + why);
        }
        set(path);
        returnFocus(this);
    }
}

QLabel* labelInput(QWidget* owner, QWidget* input) {
    auto* label = new QLabel(QStringLiteral("欄位說明"), owner);
    label->setObjectName(QStringLiteral("label1"));
    // Setting the focus on the composite puts it into its input, so callers need not know the
    // inner field.
    owner->setFocusProxy(input);
    auto* row = new QHBoxLayout(owner);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(label);
    row->addWidget(input);
    // The stretch takes up the spare width, keeping label and input together at the start of the
    // row.
    row->addStretch(1);
    return label;
}

Getkey::Getkey(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("getkey"));
    m_text = new GetkeyText(this);
    m_label = labelInput(this, m_text);
}

void Getkey::setCaption(const QString& caption) { m_label->setText(caption); }

QString Getkey::caption() const { return m_label->text(); }

// The caption doubles as the phrase group, so renaming or translating a label also changes which
// phrases its field offers.
QString Getkey::phraseGroup() const { return m_label->text().trimmed(); }

// What narrows the server's phrases, tried in order: blank or NOT_USE gives nothing; 'A01' in
// quotes gives A01; a form like cust.code gives the value of that column in the cursor's current
// row; any other text stands for itself. Quotes therefore also protect a literal with a point in
// it from being read as a column.
QString Getkey::referenceValue() const {
    const QString p = prefdata.trimmed();
    if (p.isEmpty() || p.compare(QLatin1String("NOT_USE"), Qt::CaseInsensitive) == 0) return {};
    // At least two characters, or a single quote mark would count as both ends of a pair.
    if (p.size() >= 2 && ((p.front() == u'\'' && p.back() == u'\'') || (p.front() == u'"' && p.back() == u'"')))
        return p.mid(1, p.size() - 2).trimmed();
    static const QRegularExpression column(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
    if (auto m = column.match(p); m.hasMatch()) {
        db::DataSession* s = sessionOf(this);
        db::Cursor* c = s ? s->cursor(m.captured(1)) : nullptr;
        // A cursor not open, an unknown column or no current row gives an empty reference, and the
        // phrases are then not narrowed.
        if (!c || !c->has(m.captured(2)) || !c->hasRow()) return {};
        return c->value(m.captured(2)).toString().trimmed();
    }
    return p;
}

// ---- Textget ----

Textget::Textget(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("textget"));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    installFunctionKeys(this);
    // Unlike the line edit's textEdited, textChanged also fires when the program sets the text.
    // m_displaying marks those changes, so that showing a value does not write it back.
    connect(this, &QPlainTextEdit::textChanged, this, &Textget::onChanged);
}

bool Textget::canEnter() const { return inputMode(controlMode(this)); }

void Textget::setValue(const QString& text) {
    // Written, then read back through refresh, so the memo shows what the column holds.
    if (isBound() && boundCursor()) {
        writeBack(text);
        refresh();
        return;
    }
    m_displaying = true;
    setPlainText(text);
    m_displaying = false;
}

void Textget::refresh() {
    if (!isBound()) return;
    const QString shown = boundValue().toString();
    if (shown == toPlainText()) return;  // the same text keeps its place and its layout
    m_displaying = true;
    setPlainText(shown);
    m_displaying = false;
}

void Textget::onChanged() {
    if (m_displaying) return;
    // The whole text is written at each change, so nothing is left to store when the memo loses
    // the focus.
    if (isBound()) writeBack(toPlainText());
    emit valueEdited();
}

void Textget::windowModeChanged() {
    if (isVisibleTo(window())) applyMode();
    if (StdForms* w = formsetOf(this); !w || !w->refreshFollows()) refresh();
}

void Textget::applyMode() {
    const bool can = canEnter();
    setReadOnly(!can);
    setFocusPolicy(can ? Qt::StrongFocus : Qt::NoFocus);
}

void Textget::showEvent(QShowEvent* e) {
    QPlainTextEdit::showEvent(e);
    followWindow(this);
    applyMode();
    refresh();
}

bool Textget::event(QEvent* e) {
    // Tab leaves the memo, as in the other fields.
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            !(k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go backwards. Enter
            // is not handled here and starts a new line.
            focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

void Textget::focusInEvent(QFocusEvent* e) {
    QPlainTextEdit::focusInEvent(e);
    followWindow(this);
    applyMode();
    if (!canEnter()) {
        // The same refusal as in FieldEdit, for a focus set by the program while the mode allows
        // no typing.
        refuseFocus(this, [this] { return canEnter(); });
        return;
    }
    switchLayout(true, pimemode7);
}

// A memo has no check on leaving and emits no left signal; only the keyboard layout is put back.
void Textget::focusOutEvent(QFocusEvent* e) {
    switchLayout(false, pimemode7);
    QPlainTextEdit::focusOutEvent(e);
}

void Textget::mouseDoubleClickEvent(QMouseEvent* e) {
    QPlainTextEdit::mouseDoubleClickEvent(e);
    if (!canEnter() || !penablephrase) return;
    // The group comes from the memo's own pphrasefilter, as it has no caption to take one from.
    const PhraseRequest r = phraseRequest(PhraseField::Textget, *this, toPlainText(), pphrasefilter);
    // The memo takes the phrase as given, trailing blanks and all.
    if (auto v = appended(toPlainText(), phraseLookup(this, r), false)) {
        setValue(*v);
        emit valueEdited();
    }
    returnFocus(this);
}

void Textget::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
    showEditMenu(this, e->globalPos());
}

}  // namespace zq::fw
