#pragma once
// The grid tool bar `cmdmenu2` of the code-list windows: Save, Undo, Print,
// Close, Edit, Query and Adjust over one table-buffered cursor shown in a
// detail grid. Edit lets the user change, add and remove rows in the grid;
// Save drops the rows whose key is blank and writes all rows at once in one
// transaction (forced: the last saver wins), keeping pkey unique; a failed
// save rolls back and keeps the user's rows and the edit mode. Undo throws
// the buffer away.
#include <QFrame>

#include "framework/toolbuttons.h"
#include <QString>

#include <functional>
#include <map>

class QAbstractButton;

namespace zq::db {
class Cursor;
}

namespace zq::fw {

class StdForms;

// A test on the cursor's current row.
using RowTest = std::function<bool(const db::Cursor&)>;
// True for a row whose `column` is blank (the key left empty).
RowTest blankKey(const QString& column);

class GridBar : public ButtonBar {
    Q_OBJECT
public:
    explicit GridBar(QWidget* parent = nullptr, const QString& name = QStringLiteral("cmdmenu1"));

    // Properties by their system names.
    QString ptablename;  // the cursor shown in the grid
    RowTest pdelkey;     // rows dropped at save; none when unset
    bool pviewdbf = true;    // the cursor is a view: re-queried after save and undo
    bool psqlview = false;   // the cursor is the server's (the change log goes there)

    // Hooks of Query and Print.
    std::function<void()> seekprg, printprg;

    using ButtonBar::button;

    // Button states: browse (Query, Edit, Print, Close on; Save, Undo off)
    // and editing (the other way round).
    void browseState();
    void editingState();

    // A button's click runs its replacement when the window set one, else the
    // base action.
    void baseClick(const QString& button) override;

    // The base actions.
    void doEdit();
    void doQuery();
    // True when every row was written.
    bool doSave();
    void doUndo();
    void doPrint();
    void doClose();

private:
    db::Cursor* cursor() const;
    void setMode(int mode);

};

}  // namespace zq::fw
