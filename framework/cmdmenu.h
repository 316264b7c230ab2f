#pragma once
// The record tool bar: New, Query, Edit, Delete, Close, Save, Undo, Print and
// Adjust over the window's header cursor and up to ten line views. Save
// writes the header and its lines in one transaction, keeping the header's
// pkey entered and unique, every line carrying its header's key exactly as
// the header holds it; a failed save rolls back and keeps the user's
// entries and the edit mode, but for a record without lines that another
// workstation changed meanwhile, whose edits are reverted. A saved record
// shows as stored. New starts with empty line views. Delete removes the
// record with its lines in one transaction; Undo throws the buffers away.
// Save and Delete show the busy state while they run. The save button's
// own click is doSave(), then afterSave() when it stored.
#include <QFrame>

#include "framework/toolbuttons.h"
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAbstractButton;

namespace zq::db {
class Cursor;
class DataSession;
class Database;
}  // namespace zq::db

namespace zq::fw {

class StdForms;

// One save's own writes, as the window's save prelude made them for it out
// of what it hands on. They run first inside Save's transaction, in place of
// the tool bar's `ptxwrite`, and mark their flags ("1" written, "0" failed),
// which each try of the transaction starts from `flags` and the failure
// message gets beside the tool bar's. False, or a DbError they throw, rolls
// everything back; messages for the user go into `refusal`.
struct OwnWrites {
    std::function<bool(QString& flags, QStringList& refusal)> write = nullptr;
    QString flags = QString();
};

// What a save came to.
struct SaveOutcome {
    bool ok = false;     // the record and its lines were written
    bool taken = false;  // refused: another row holds the key (`pkey.taken` told it)
};

class CmdMenu : public ButtonBar {
    Q_OBJECT
public:
    explicit CmdMenu(QWidget* parent = nullptr, const QString& name = QStringLiteral("cmdmenu1"));

    // Properties by their system names. pitemtable[0] is `pitemtable`,
    // [1] … [8] are `pitemtable2` … `pitemtable9`, [9] is `pitemtablea`;
    // a blank name means none.
    QString ptablename;
    std::array<QString, 10> pitemtable;
    QString pmainfield;  // the header's key; named with ptablename
    bool potom = false;    // the header has line views, written with it (forced)
    bool pviewdbf = false;  // the header is a view: it and its line views are re-queried
    bool pdelask = true;   // ask before deleting
    // The header and its lines are written checked, each line over its own
    // stored row: a row another workstation changed meanwhile fails the
    // save, and what was not changed here is not written.
    bool pinplace = false;

    // Hooks of Query and Print, run between the busy and the browse state.
    std::function<void()> seekprg, printprg;
    // The document's own writes inside the transaction of Save (`deleting`
    // false; a save that brings its own writes runs those) and of Delete,
    // run first (they read the record as stored, and may form the key of a
    // new record); false, or a DbError it throws, rolls everything back.
    // Messages for the user go into `refusal`: shown after the rollback in
    // place of the failure message.
    using TxWrite = std::function<bool(bool deleting, QStringList& refusal)>;
    TxWrite ptxwrite;
    // The failure message of Save and Delete; empty: the tool bar's own.
    QString pfailmsg;
    // The failure message of Save made from the tool bar's flags of what it
    // wrote ("1" written, "0" failed: the header, then each line view) and
    // the flags of the save's own writes, in place of `pfailmsg`.
    std::function<QString(const QString& flags, const QString& own)> pfailflags;
    // The question after a new record was saved, asked whatever setting
    // 1/113 holds (after an edit none, unless `pcontinueEdit`); empty: the
    // tool bar's own.
    QString pcontinue;
    bool pcontinueEdit = false;
    // Test hook: runs inside the save's transaction once the key was found
    // free, before the commit.
    std::function<void()> inSaveHook;

    using ButtonBar::button;

    // Eight codes (or "ALL" first): N/1 New, S/2 Query, E/3 Edit, D/4 Delete,
    // I/5 Save, A/6 Undo, P/7 Print and Adjust, C/8 Close; "0" as the
    // second character disables, anything else enables.
    void onoffcmd(const QStringList& codes);
    // The navigator's moving buttons: T/1 first, B/2 previous, N/3 next, E/4
    // last (or "ALL" first); a code that enables also enables browse.
    void onoffpor(const QStringList& codes);
    void browseState();
    void editingState();
    void busyState();

    // A button's click runs its replacement when the window set one, else the
    // base action; replacements may call the base actions below.
    void baseClick(const QString& button) override;

    // The base actions.
    void doNew();
    void doQuery();
    void doEdit();
    void doPrint();
    void doClose();
    // The save itself, one transaction: what it came to, its failure shown
    // and the entries kept on any failure; saved, the record as stored.
    // `own`, when it has writes, is this save's own writes, in place of
    // ptxwrite. Any other exception than a DbError rolls back, goes to the
    // warning log with its text and fails the save.
    SaveOutcome doSave(const OwnWrites& own = {});
    // What follows a save that stored, once the window has done its own
    // steps: the continue question, whose Yes runs New after a new record
    // and Edit after an edit; else browse on the record as stored.
    void afterSave();
    // False, after pkey's blank message, when there is no record or it
    // stores a blank key anew; true without a blank message.
    bool keyEntered();
    // True when the record was deleted (or was already gone).
    bool doDelete();
    void doUndo();

protected:
    // A click cut short: a save keeps the user's entries to be saved again;
    // anything else leaves the window in browse on the record as stored.
    void recover(const QString& button) override;

private:
    db::Cursor* header() const;
    // Throws away every buffered change and shows the current record (or
    // the last) as stored, the tool bar in browse; while the server is out
    // of reach the line views show nothing rather than another record's lines.
    void showStored();
    // After a commit whose answer the lost connection took along: whether
    // the save went through, looked up as stored (the window then shows it
    // as stored); false when it did not or cannot be known.
    bool savedAfterAll(db::Database& db, db::Cursor& head, const QVariantList& keys);
    // The open line views with their slot (0 … 9).
    std::vector<std::pair<int, db::Cursor*>> lineViews() const;
    void requeryLines();
    void setNavigator(bool enabled);
    void focusKey();
    void setMode(int mode);

};

// The key of a line view's line set: its filter field's value in the
// header's current row, normalized to the field; invalid when the view has
// no such filter.
QVariant lineSetKey(db::DataSession& session, const db::Cursor& line);
// Deletes the stored line set of `key` (the rows of the line view's table
// that the view would select for it). Inside the caller's transaction.
// False when the database refused.
bool deleteLineSet(db::Database& db, const db::Cursor& line, const QVariant& key);
// True when the stored record of the header's current row, or a line of its
// line views (one changed, removed or added), is no longer as this window
// read it: another workstation saved or deleted it meanwhile. Inside the
// caller's transaction; the rows read stay locked where the engine locks rows.
bool overtaken(db::Database& db, db::DataSession& session, db::Cursor& header, const std::vector<db::Cursor*>& lines);

}  // namespace zq::fw
