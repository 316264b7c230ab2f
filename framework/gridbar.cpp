/*
 * Runs the clicks of a grid's tool bar against the window's cursor. Edit switches window and
 * buttons to editing; Query, Print, Undo and a successful Save switch both back to browsing, so
 * mode and buttons change together. A failed Save returns before that switch. The window and the
 * cursor are looked up at each click, and without a window the actions here do nothing.
 */
#include "framework/gridbar.h"

#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

#include "framework/fields.h"
#include "framework/stdforms.h"
#include "framework/toolbuttons.h"
#include "platform/db/cursor.h"
#include "platform/text/text.h"
#include "runtime/changelog.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/windows.h"

namespace zq::fw {

namespace {

// The names are the keys by which the constructor, the two state methods and baseClick find a
// button, so a rename has to be made in all of them.
const std::initializer_list<ButtonDef> kButtons = {
    {"savebtn", u"存檔", 'S', "zqsave.bmp"},
    {"abortbtn", u"還原", 'U', "zqundo.bmp"},
    {"prnbtn", u"列印", 'P', "zqprint.bmp"},
    {"closebtn", u"離開", 'C', "zqclose.bmp"},
    {"editbtn", u"修改", 'E', "zqedit.bmp"},
    {"seabtn", u"查詢", 'R', "zqlocate.bmp"},
    {"showbtn", u"調整", 'O', "zqsource.bmp"},
};

}  // namespace

// The name is normalised once and captured by value, so " ITEMNO " tests column "itemno". A value
// of spaces counts as blank too.
RowTest blankKey(const QString& column) {
    const QString name = column.trimmed().toLower();
    return [name](const db::Cursor& c) { return c.value(name).toString().trimmed().isEmpty(); };
}

GridBar::GridBar(QWidget* parent, const QString& name) : ButtonBar(parent, name, kButtons) {
    if (setting::system::hideAdjust.flag()) hideByRights(button(QStringLiteral("showbtn")));
    browseState();
}

// Looked up by name on each call, so ptablename may be set after the bar is built. Callers have to
// expect null.
db::Cursor* GridBar::cursor() const {
    StdForms* w = window();
    return w ? w->session().cursor(ptablename.trimmed()) : nullptr;
}

void GridBar::browseState() {
    for (const char* n : {"seabtn", "editbtn", "prnbtn", "closebtn"}) setButtonEnabled(button(n), true);
    for (const char* n : {"savebtn", "abortbtn"}) setButtonEnabled(button(n), false);
}

void GridBar::editingState() {
    for (const char* n : {"seabtn", "editbtn", "prnbtn", "closebtn"}) setButtonEnabled(button(n), false);
    for (const char* n : {"savebtn", "abortbtn"}) setButtonEnabled(button(n), true);
}

void GridBar::baseClick(const QString& n) {
    if (n == u"savebtn") doSave();
    else if (n == u"abortbtn") doUndo();
    else if (n == u"prnbtn") doPrint();
    else if (n == u"closebtn") doClose();
    else if (n == u"editbtn") doEdit();
    else if (n == u"seabtn") doQuery();
    else if (n == u"showbtn") doAdjust();
}

// Callers test window() first, as it is used here unchecked. The row is noted before the mode
// changes; 0 stands for no current row.
void GridBar::setMode(int mode) {
    StdForms* w = window();
    db::Cursor* c = cursor();
    w->pnowpos = c && c->hasRow() ? int(c->rowid()) : 0;
    w->setToolBarMode(mode);
}

void GridBar::doEdit() {
    StdForms* w = window();
    if (!w) return;
    setMode(ModeEdit);
    editingState();
    w->refresh();
}

// The hook runs once the window is back in browse mode, and the refresh comes last to show
// whatever row the hook moved to.
void GridBar::doQuery() {
    StdForms* w = window();
    if (!w) return;
    setMode(ModeBrowse);
    browseState();
    if (seekprg) seekprg();
    w->refresh();
}

void GridBar::doPrint() {
    StdForms* w = window();
    if (!w) return;
    setMode(ModeBrowse);
    browseState();
    if (printprg) printprg();
    w->refresh();
}

bool GridBar::doSave() {
    StdForms* w = window();
    if (!w) return false;
    db::Database& db = w->database();
    db::Cursor* c = cursor();
    bool ok = c != nullptr;
    std::optional<QString> taken;
    if (c) {
        // Rows whose key is blank are dropped.
        if (pdelkey) {
            // There is no skip after a removal: the loop counts on the cursor then standing on the
            // next row, and a skip would pass over that row untested.
            c->top();
            while (c->hasRow()) {
                if (pdelkey(*c)) c->remove();
                else c->skip(1);
            }
        }
        // Taken after the blank rows are gone and before the transaction, so that each attempt
        // holds and checks the same keys.
        const QVariantList keys = newKeys(*c);
        try {
            // From the start again when the server gave the save up; a
            // commit that fails has rolled back: a failed save.
            ok = db.transact([&] {
                holdNewKeys(db, *c, keys);
                // A repeated attempt must not inherit the key found by the one before it.
                taken.reset();
                if (!writeRows(*c, BarWrite::GridRows)) return false;
                taken = takenKey(db, *c, keys);
                return !taken;
            });
        } catch (const db::DbError&) {
            ok = false;
        }
    }
    // Tested before the general failure, because a taken key also ends the transaction with false
    // and would otherwise get the "save again" message.
    if (taken) {
        // Another row holds the key: nothing was written, the rows and the edit mode stay.
        if (pkey.taken) pkey.taken(*taken);
        w->refresh();
        return false;
    }
    if (!ok) {
        // Nothing was written; the rows and the edit mode stay for another try or an undo.
        if (db.connectionLost())
            rt::warnLostConnection();
        else
            msgbox(txt(u"W存檔不成功!請重存!"));
        w->refresh();
        return false;
    }
    msgbox(txt(u"S存檔完畢!"));
    if (pviewdbf) c->requery();
    setMode(ModeBrowse);
    browseState();
    w->refresh();
    return true;
}

void GridBar::doUndo() {
    StdForms* w = window();
    if (!w) return;
    if (db::Cursor* c = cursor()) {
        // The buffered edits are dropped first; only then is a view queried again.
        c->tablerevert(true);
        if (pviewdbf) c->requery();
    }
    setMode(ModeBrowse);
    browseState();
    w->refresh();
}

void GridBar::doClose() {
    StdForms* w = window();
    if (!w) return;
    const QString word = txt(u"離開處理");
    // The entry is written while the window still has its title, before the release. A server
    // cursor is logged without a test; otherwise the change log has to exist.
    if (psqlview)
        rt::insertlog(w->windowTitle(), word, QStringLiteral("closebtn"), QString(), QString(), QString(),
                      QStringLiteral("SQL"));
    else if (rt::changeLogExists())
        rt::insertlog(w->windowTitle(), word, QStringLiteral("closebtn"), QString(), QString(), QString(),
                      QStringLiteral("DBF"));
    w->release();
}

}  // namespace zq::fw
