#pragma once
// The buttons of the framework's bars (record tool bar, navigator, grid tool
// bar, print panel): one table of definitions each, made alike.
#include <QFrame>
#include <QVariantList>

#include <functional>
#include <initializer_list>
#include <map>
#include <optional>

class QAbstractButton;
class QToolButton;
class QWidget;

namespace zq::db {
class Cursor;
class Database;
}  // namespace zq::db

namespace zq::fw {

struct ButtonDef {
    const char* name;
    const char16_t* caption;
    char key;  // access key with Alt
    const char* picture;  // the system's picture (runtime/icons)
    const char16_t* tip = nullptr;  // its English twin is the catalogue's u"tip" one
};

// A tool button of `bar` with the definition's name, caption (English when
// `english`), tool tip, icon and access key, text under the icon.
QToolButton* makeToolButton(QWidget* bar, const ButtonDef& d, bool english);

class StdForms;

// How the tool bars write a cursor's buffered rows. Checked: each row is found
// by its key and the fetched values of the fields it changes, so a row another
// workstation changed meanwhile is a conflict and the save fails. Whole: by its
// key and every fetched value, so any change another workstation made to the
// row meanwhile is a conflict (but for the figures documents post into it,
// which the save does not write). Forced: by the key alone, the last saver wins.
enum class WriteCheck { Checked, Whole, Forced };

// What a tool bar's save or delete writes.
enum class BarWrite {
    Record,           // a header saved alone: checked whole
    RecordWithLines,  // a header saved with its line views: forced, every field, as its lines
    Lines,            // line views and the line sets they replace: forced
    LinesInPlace,     // line views written row by row over their stored rows: checked
    RecordDelete,     // a header deleted: checked, the record goes as it was read
    GridRows,         // the grid tool bar's rows: forced
};

// The one place that says which writes are checked and which are forced.
WriteCheck writeCheck(BarWrite what);
// Writes every buffered row of `c` inside the open transaction, checked or
// forced as `what` says; false on a conflict or a refused row.
bool writeRows(db::Cursor& c, BarWrite what);

// A bar of tool buttons made from a definition table. A click runs the
// window's replacement for that button when it set one, else the bar's own
// action. When shown the bar takes the rights of the window it sits in.
class ButtonBar : public QFrame {
    Q_OBJECT
public:
    QAbstractButton* button(const QString& name) const;
    // Replaces a button's click (an empty function restores the bar's own).
    void setClick(const QString& button, std::function<void()> click);
    void runClick(const QString& button);
    // The adjust button: the window's screen-script window, or the default
    // one; nothing without the adjustment right.
    void doAdjust();

    // The key a save keeps unique among the stored rows of the saved
    // cursor's table (the cursor's column and the table's field share its
    // name). A save that stores a key anew (a new row, or a row whose key
    // changed) holds the table against other writers from the start of its
    // transaction and, after its writes, is refused while another row holds
    // that key: two workstations saving the same new key never both store it.
    struct SaveKey {
        QString field;  // empty: no check
        // Shows the refusal of `key`, held by another row.
        std::function<void(const QString& key)> taken;
        // The record tool bar refuses a record whose key is blank with this
        // message; empty: a blank key may be saved. (The grid tool bar drops
        // rows with a blank key instead.)
        QString blank;
    };
    SaveKey pkey;

protected:
    ButtonBar(QWidget* parent, const QString& name, std::initializer_list<ButtonDef> defs);
    void showEvent(QShowEvent* e) override;
    StdForms* window() const;
    // The bar's own action of a button.
    virtual void baseClick(const QString& button) = 0;
    // After a click that a database failure cut short, before the failure is
    // shown: puts the window back in a state the user can go on from.
    virtual void recover(const QString& /*button*/) {}

    // The keys `c` stores anew (blank ones too), before its writes.
    QVariantList newKeys(const db::Cursor& c) const;
    // Right after the save's begin: holds the new keys of the saved table
    // against other saves of the same keys.
    void holdNewKeys(db::Database& db, const db::Cursor& c, const QVariantList& keys) const;
    // After the writes, still inside the transaction: the first non-blank new
    // key that more than one stored row holds.
    std::optional<QString> takenKey(db::Database& db, const db::Cursor& c, const QVariantList& keys) const;
    // True when a stored row holds each non-blank key of `keys` (one at least).
    bool keysStored(db::Database& db, const db::Cursor& c, const QVariantList& keys) const;

private:
    std::map<QString, std::function<void()>> m_clicks;
};

}  // namespace zq::fw
