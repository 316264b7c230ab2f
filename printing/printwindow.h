#pragma once
// The base of the print windows: the window's options above the print panel,
// whose runs call run(), and the ways a run hands its rows to the print entry.
#include <QBoxLayout>
#include <QVariantMap>

#include <functional>
#include <memory>

#include "framework/fields.h"
#include "framework/pickgrid.h"
#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "printing/printentry.h"
#include "runtime/windows.h"

namespace zq::printing {

// A print window: its options and the print panel, whose runs call run().
// A failure of the data in a run is shown as a "W" warning and the window
// stays open.
class PrintWindow : public fw::StdForms {
    Q_OBJECT

public:
    fw::Prtseter* panel() const { return m_panel; }
    // What this print hands its layouts (declared by each print, see
    // PrintInputs); its runs hand exactly these sources.
    const PrintInputs& declared() const { return m_inputs; }
    virtual void run(int kind, int first, int last, const QString& exportScript) = 0;

    // A code range chooser `name` whose lookups open `pick` over `table` in
    // the order of `tag`, answering `key`.
    static fw::PchoiceW* codeRangeChooser(QWidget* parent, const QString& name, const QString& caption,
                                          const QString& pick, const QString& table, const QString& tag,
                                          const QString& key);

    // Makes a print's rows: a new cursor under `alias` over `db`.
    using RowsMaker = std::function<std::unique_ptr<db::Cursor>(db::Database& db, const QString& alias)>;

protected:
    PrintWindow(const QString& name, const QString& caption, bool privateSession = true);
    void declare(const PrintInputs& inputs) { m_inputs = inputs; }
    // Places the panel at the end of `layout`, then starts the window with
    // its inputs taking keys.
    void finish(QBoxLayout* layout, const rt::WindowArgs& args);

    // Prints `rows`, a cursor of this window's session, on `layout`: the
    // rows from their first, nTotpage -1, the print entry with the declared
    // sources.
    void printRows(db::Cursor& rows, int kind, const QString& layout, int first, int last,
                   const QString& exportScript, QVariantMap variables);
    // Prints the rows `rows` makes, under a temporary name closed again
    // afterwards; `emptyMessage`, when given, is shown instead of printing
    // when there is none.
    void print(const RowsMaker& rows, int kind, const QString& layout, int first, int last,
               const QString& exportScript, const QString& emptyMessage = {}, const QVariantMap& variables = {});
    // A new empty report table in this window's session under a temporary
    // name; printTable prints it and erases it.
    db::Cursor& newTable(const QVector<db::FieldDef>& fields);
    void printTable(db::Cursor& table, int kind, const QString& layout, int first, int last,
                    const QString& exportScript, const QVariantMap& variables);
    // A run in progress (a previewer open over it) works on the window's
    // tables: the window stays until it ends.
    void closeEvent(QCloseEvent* e) override;

private:
    fw::Prtseter* m_panel;
    PrintInputs m_inputs;
    bool m_running = false;
};

}  // namespace zq::printing
