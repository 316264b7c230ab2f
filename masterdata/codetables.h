#pragma once
// The code-table windows of currencies, kinds, sales representatives and
// warehouses: one grid over the table's code-list view with the grid tool
// bar. Save refuses two rows with the same code, also when another
// workstation stored it meanwhile (rows with a blank code are dropped as
// before). Also the pick lists of sales representatives and warehouses.
#include <QList>
#include <QString>

#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Fhelp;
class GridBar;
class Xbrowse;
}  // namespace zq::fw

namespace zq::md {

// One member of the family.
struct CodeTable {
    QString name;        // window name
    QString caption;
    QString view;        // code-list view of ST
    QString codeField;   // the code: blank rows dropped, duplicates refused
    QString codeLabel;   // the code's name in the duplicate message
    QList<fw::GridColumn> columns;
    bool privateSession; // own set of open tables, environment applied again
    QString barName;     // the grid tool bar's object name
    bool adjust;         // the adjust button is offered
    QString helpTopic;   // help strip topic; none when empty
};

// curtype, kind, sales and stock.
const QList<CodeTable>& codeTables();
// The member named `name` (case-insensitive), nullptr when none.
const CodeTable* codeTable(const QString& name);

class CodeTableWindow : public fw::StdForms {
    Q_OBJECT
public:
    CodeTableWindow(const CodeTable& table, const rt::WindowArgs& args = {});

    const CodeTable& table() const { return m_table; }
    fw::GridBar* bar() const { return m_bar; }
    fw::Xbrowse* grid() const { return m_grid; }
    fw::Fhelp* help() const { return m_help; }

    // Save: refused with a message while two rows share a code, else the
    // grid tool bar's save, which refuses a code another stored row holds
    // with the same message. True when the rows were written.
    bool save();
    // The first code (trailing blanks cut) held by two rows of the view,
    // empty when every non-blank code is unique.
    QString duplicateCode();

private:
    // The refusal of a code that two rows would hold.
    void refuseDuplicate(const QString& code);

    CodeTable m_table;
    fw::GridBar* m_bar = nullptr;
    fw::Xbrowse* m_grid = nullptr;
    fw::Fhelp* m_help = nullptr;
};

// The window factory's creator of the member `name`.
rt::WindowCreator codeTableCreator(const QString& name);

// The pick lists of the family, seeksales and seekstock: opened modally with
// (typed text, row, column), they list the codes at or after the text and
// answer the chosen code or "NOSHOW".
struct CodePick {
    QString name;
    QString caption;
    QString view;
    QList<fw::GridColumn> columns;
};
const QList<CodePick>& codePicks();
rt::WindowCreator codePickCreator(const QString& name);

}  // namespace zq::md
