#pragma once
// The base of the master-data print windows, and the customer prints: the
// customer list `pctm` (short or full) and the customer card `pctmcart`.
#include <QBoxLayout>
#include <QVariantMap>

#include "framework/fields.h"
#include "framework/pickgrid.h"
#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "masterdata/rangequery.h"
#include "runtime/windows.h"

namespace zq::fw {
class Opkey;
}

namespace zq::md {

// A print window: its options and the print panel, whose runs call run().
// A failure of the data in a run is shown as a "W" warning and the window
// stays open.
class PrintWindow : public fw::StdForms {
    Q_OBJECT

public:
    fw::Prtseter* panel() const { return m_panel; }
    virtual void run(int kind, int first, int last, const QString& exportScript) = 0;

    // A code range chooser `name` whose lookups open `pick` over `table` in
    // the order of `tag`, answering `key`.
    static fw::PchoiceW* codeRangeChooser(QWidget* parent, const QString& name, const QString& caption,
                                          const QString& pick, const QString& table, const QString& tag,
                                          const QString& key);

protected:
    PrintWindow(const QString& name, const QString& caption, bool privateSession = true);
    // Places the panel at the end of `layout`, then starts the window with
    // its inputs taking keys.
    void finish(QBoxLayout* layout, const rt::WindowArgs& args);

    // Prints `rows`, a cursor of this window's session, on `layout`: the
    // rows selected at their first, nTotpage -1, the print entry; the
    // selection is given back afterwards.
    void printRows(db::Cursor& rows, int kind, const QString& layout, int first, int last,
                   const QString& exportScript, QVariantMap variables);
    // Prints the rows of `query` on `layout`; `emptyMessage`, when given, is
    // shown instead of printing when there is none.
    void print(const RangeQuery& query, int kind, const QString& layout, int first, int last,
               const QString& exportScript, const QString& emptyMessage = {}, const QVariantMap& variables = {});
    // A new empty report table in this window's session under a temporary
    // name; printTable prints it and erases it.
    db::Cursor& newTable(const QVector<db::FieldDef>& fields);
    void printTable(db::Cursor& table, int kind, const QString& layout, int first, int last,
                    const QString& exportScript, const QVariantMap& variables);

private:
    fw::Prtseter* m_panel;
};

// A print window over one code range of a master table, the range first,
// the window's own options below it.
class MasterPrint : public PrintWindow {
    Q_OBJECT

public:
    fw::PchoiceW* range() const { return m_range; }

protected:
    MasterPrint(const QString& name, const QString& caption, const QString& rangeCaption, const QString& table,
                const QString& tag, const QString& key, const QString& pick);
    // The lookups of the range fields open at these character cells.
    void placeLookups(int beginRow, int beginCol, int endRow, int endCol);
    QBoxLayout* body() const { return m_body; }
    void finish(const rt::WindowArgs& args) { PrintWindow::finish(m_body, args); }
    // The range as typed, each end cut to `width` bytes.
    RangeQuery rangeQuery(const QString& table, const QString& key, int width) const;

private:
    fw::PchoiceW* m_range;
    QBoxLayout* m_body;
};

// The customer list `pctm`.
class CtmList : public MasterPrint {
    Q_OBJECT

public:
    explicit CtmList(const rt::WindowArgs& args = {});
    fw::Opkey* format() const { return m_format; }
    fw::Getkey* area() const { return m_area; }
    fw::Getkey* salesman() const { return m_sales; }
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Opkey* m_format;
    fw::Getkey* m_area;
    fw::Getkey* m_sales;
};

// The customer card `pctmcart`.
class CtmCard : public MasterPrint {
    Q_OBJECT

public:
    explicit CtmCard(const rt::WindowArgs& args = {});
    void run(int kind, int first, int last, const QString& exportScript) override;
};

}  // namespace zq::md
