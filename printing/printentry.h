#pragma once
// The print entry every print window's run handler calls: counts the pages
// of a layout over the report cursor it is handed (so the layout can print
// the page total), then sends the report to the printer, the preview, the
// previewer window or the window's export script.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QVariantMap>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "platform/db/cursor.h"
#include "platform/report/document.h"
#include "platform/report/engine.h"
#include "platform/report/layout.h"
#include "platform/report/renderer.h"
#include "printing/pagerange.h"

namespace zq::printing {

// Print kinds; any other kind prints nothing.
enum Kind { KindPrinter = 1, KindPreview = 2, KindPreviewer = 3, KindExport = 6 };

// What a print hands its layouts besides its report rows' own fields, the
// public variables and nTotpage: further fields of its rows, the report
// variables it sets and the open tables of its session that the layouts'
// relations and lookup() read. Each print window declares them when it is
// made (PrintWindow::declare) and where it is registered (declarePrint, for
// the checks of every layout); the print entry hands a layout exactly the
// declared sources.
struct PrintInputs {
    QString print = {};          // the print window's system name
    QStringList layouts = {};    // the shipped layouts it prints on
    QStringList rows = {};       // tables and views whose every field its rows hold ("ctm", "tr.iitem", "opitem_v")
    QStringList fields = {};     // its rows' further fields
    QStringList variables = {};  // the report variables it sets
    QStringList sources = {};    // aliases in its session
};
// Registers a print's declaration; a second one of the same print replaces the first.
void declarePrint(const PrintInputs& inputs);
// Every registered declaration, by print name.
QVector<PrintInputs> declaredPrints();
// The registered declarations of the prints that print on `layout` (its
// bare name, any letter case).
QVector<PrintInputs> printsOf(const QString& layout);
// The names of `fields`, or of field clauses ("ctmno C(10)").
QStringList fieldNames(const QVector<db::FieldDef>& fields);
QStringList clauseNames(const QStringList& clauses);

// What a run handler hands over besides kind, layout and pages.
struct ReportInput {
    db::DataSession* session = nullptr;  // the print window's open tables
    // The session's cursors the layout may read besides the report cursor
    // (PrintInputs::sources); one the session lacks fails the print.
    QStringList sources;
    // The report cursor; a print handed none fails ("報表資料未開啟"), an
    // export runs without rows.
    db::Cursor* cursor = nullptr;
    // Report variables by name; nTotpage among them (0 when missing or not a
    // number). After kinds 1 to 3 nTotpage holds what the layout saw.
    QVariantMap variables;
    QWidget* parent = nullptr;   // owner of the dialogs
    QWidget* window = nullptr;   // the print window (export scripts see its form)
};

// The way pages are counted, from setting 1/112 and nTotpage: "1" and "2"
// always count; otherwise 0, -1 and -2 count and -3 or any other value
// leaves the caller's nTotpage.
bool countsPages(const QString& setting112, double nTotpage);

// The file of a layout named by its bare name (any letter case, with or
// without an extension) inside the program folder's rpt. Empty, with the
// reason, for a name with a folder part or a layout that does not exist.
QString layoutPath(const QString& name, QString* error = nullptr);
// True for a layout name without a folder part (no separator, "..", drive).
bool bareLayoutName(const QString& name);

// The rows of a cursor as a report source, in its present order: a cursor
// holding all its rows is read in place, a keyset cursor is read through
// once (and left at its first row); a keyset cursor holding changes is
// refused (ReportError, kind Data).
std::shared_ptr<report::RowSource> rowSource(db::Cursor& cursor);

// Hands `data` the cursors `aliases` of `session` as the sources of a run's
// relations and lookups (the report cursor `rows` is not handed again),
// held in `keep`: a cursor holding all its rows is read in place, a keyset
// cursor one key at a time. A source the session lacks fails the run
// (ReportError, kind Data: "報表資料來源 X 未開啟"), as does a keyset one
// holding changes.
void addSources(report::ReportData& data, std::vector<std::shared_ptr<report::RowSource>>& keep,
                db::DataSession* session, const QStringList& aliases, const db::Cursor* rows,
                const QString& layoutName);

// What every run of a layout sees besides its rows: the public variables
// (company, today, number pictures) under their system names, then
// `variables` (a print window's report variables, nTotpage among them), the
// date form of setting 1/31 and the program's picture folder.
report::RunOptions reportOptions(const QVariantMap& variables);

// A report ready to run again: the previewer re-runs it for every print and
// conversion.
struct ReportJob {
    QString layoutName;
    report::Layout layout;
    report::ReportData data;
    report::RunOptions options;
    QWidget* parent = nullptr;
    std::vector<std::shared_ptr<report::RowSource>> keep;  // the sources data points into
};

// A copy of `job` that holds the rows it reads from cursors itself (the kept
// sources over a cursor become copies of what they hold), so it runs again
// after the print window and its cursors are gone. Sources that `keep` does
// not hold stay the caller's.
ReportJob heldJob(const ReportJob& job);

// Paginates `job`, showing progress over `parent` while it runs (it can be
// cancelled: ReportError, kind Cancelled); the progress box goes when the
// run ends.
report::Document runJob(const ReportJob& job, QWidget* parent);

// The outputs, replaceable (tests, other front ends), each handed the job
// whose run made the pages. Each default shows progress and can be
// cancelled.
struct Outputs {
    // Kind 1: the program's printer, no dialog.
    std::function<void(const ReportJob&, const report::Document&, report::PageRange, QWidget* parent)> printer;
    // Kind 2: a plain preview window of the pages, modal.
    std::function<void(const ReportJob&, const report::Document&, QWidget* parent)> preview;
};
Outputs& outputs();

// Kind 3: the previewer window, modal; filled in by the previewer. The
// document is the counted run over the same job.
using PreviewerHook = std::function<void(const ReportJob& job, const report::Document& document)>;
void setPreviewerHook(PreviewerHook hook);

// Runs a report. Failures (layout, data, scripts, output) are shown through
// msgbox; a cancelled run stops silently.
void xReport2(int kind, const QString& layout, int first, int last, const QString& exportScript,
              ReportInput& input);

// The older entry. Kind 1 the printer (setting 1/78 "1" asks the range with
// getpageno first), 2 the preview, 3 a file by its output type (0: setting
// 1/58, then 3): 1 the spreadsheet list of the report cursor from its
// current row (the list variables are input.variables, see listSpec), 2
// nothing, 3 the report as a plain-text file in the temporary folder. Any
// other kind does nothing; failures are shown.
void xReport(int kind, const QString& layout, int outputType, ReportInput& input);

// The older range question: the window "列印頁數選擇視窗" with the total
// pages and the first and last page, starting at 1 and nTotpage (100 when
// it is not a number); the entry ends with Enter in the last page or by
// closing the window; a reversed answer is then swapped (swapPageRange).
void getpageno(const QVariant& nTotpage, int& first, int& last, QWidget* parent = nullptr);
// A reversed range is swapped after the message "頁數起迄輸入錯誤,電腦自動調整為從 …".
void swapPageRange(int& first, int& last);

}  // namespace zq::printing
