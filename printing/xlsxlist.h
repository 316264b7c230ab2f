#pragma once
// The spreadsheet list: the rows of a report source written into a new .xlsx
// worksheet under a title block, with a caption row, group subtotals and a
// total row, described by one column descriptor per column.
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/db/decimal.h"
#include "platform/report/rowsource.h"

namespace zq::printing {

// A column descriptor read by position: type (1; "X" hidden, "S"/"T"
// summed), decimals of the sums (3), width (5-8; blank or 0 gives 8.38),
// font digit (10; 1 標楷體, 2 新細明體, 3 GRAMAN) and style digit (11; 1
// regular, 2 bold, 3 italic), size (13-14), caption (19 to the seventh
// comma) and the field whose value fills the column (after it).
struct ListColumn {
    QChar type;
    int decimals = 0;
    double width = 8.38;
    int font = 0, style = 0;
    int size = 0;
    QString styleCode, sizeCode;  // positions 10-11 and 13-14 as written
    QString caption;
    QString field;  // a field name or an expression
    bool summed() const { return type == u'S' || type == u'T'; }
    bool hidden() const { return type == u'X'; }
};
// False for a descriptor with fewer than seven commas.
bool parseDescriptor(const QString& text, ListColumn& column);

// A1 column letters: 1 A, 26 Z, 27 AA, 52 AZ.
QString columnLetters(int column);

struct ListSpec {
    QStringList descriptors;   // cFldtype1 … cFldtype<nfieldn>
    int midcol = 1;            // column of the centred title lines
    QString function;          // the list's name
    QStringList headLines;     // cHead1 …; "!" in front: wrapped
    bool captionRow = true;    // ncontentline > 0
    int lineType = 1;          // nlinetype: borders of the data rows
    QString submark;           // cSubmark: "n" blanks the first n columns inside a group
    QString endStatus;         // cEndstatus: the list stops before a row where it is true
    // Hook scripts, each a script name in prg (empty: none). cSubtotprg and
    // cEndprg "*" write the built-in subtotal and total rows.
    QString titleHook;         // cTitleprg: replaces the company block
    QString funcHook;          // cFuncprg: replaces the list-name line
    QString headHook;          // cHeadprg: runs when there are no heading lines
    QString contentHook;       // cContentprg: runs when there is no caption row
    QString beforeRowHook;     // cPlistprg: runs before each row, may change csavedata
    QString afterRowHook;      // cListprg: runs after each row
    QString subtotalHook;      // cSubtotprg: runs at each group end
    QString endHook;           // cEndprg: runs at the end
    QString date;              // the date line's date, already formatted
    QVariantMap variables;     // the caller's variables, seen by expressions and hooks
};

// The list's description from the caller's variables: cFldtype1 …
// cFldtype<nfieldn>, nmidcol, cfunction, nheadline with cHead1 …,
// ncontentline, nlinetype, cSubmark, cEndstatus and the hook names; the
// variables themselves are kept for the expressions.
ListSpec listSpec(const QVariantMap& variables);

// Writes the list to `path`. Column values and cEndstatus are expressions
// over the row's fields and the caller's variables. Hooks run in the script
// host; they see nrow (the next worksheet row, from 1), ncounter,
// nsubcounter, csavedata, cexitmark ("1" ends the list after the current
// row), npage, the row's fields, the caller's variables and per column
// (from index 1) afield, atype, adecimal, astyle, asize, acaption, awidth,
// asubsum and atotsum, and call listdata(cells, rowText[, lineType]),
// eprint_s(), eprint_e() and eprint_l(). A malformed descriptor gives false
// with "欄位設定格式錯誤!" and the descriptor; a failing expression or hook,
// a missing hook or a file that cannot be written gives false with the
// reason.
bool eprint(const ListSpec& spec, const report::RowSource& rows, const QString& path, QString* error = nullptr);

}  // namespace zq::printing
