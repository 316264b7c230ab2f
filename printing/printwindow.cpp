/*
 * Gives print windows their common frame: a panel whose run button calls the subclass's run(), and
 * helpers that pass a run's rows to xReport2. A subclass builds its options, calls declare() with
 * its sources and finish() to place the panel and start the window. In a run it prints a cursor
 * through print(), or fills a table from newTable() and gives it to printTable(); both go through
 * printRows(). Temporary cursors and tables live in the window's session and are removed by scope
 * guards, and m_running keeps the window open meanwhile.
 */
#include "printing/printwindow.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QScopeGuard>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"

namespace zq::printing {

PrintWindow::PrintWindow(const QString& name, const QString& caption, bool privateSession)
    : StdForms(name, privateSession) {
    setWindowTitle(caption);
    m_panel = new fw::Prtseter(form());
    m_panel->setRunbtn([this](int kind, int first, int last, const QString& exportScript) {
        // The guard stands outside the try block, so the flag is still set while a warning is
        // shown and falls only when the handler returns. The window cannot be closed under either.
        m_running = true;
        const auto ended = qScopeGuard([this] { m_running = false; });
        try {
            run(kind, first, last, exportScript);
        } catch (const db::DbError& e) {
            // Caught ahead of std::exception, so that a database error shows its own message()
            // text.
            msgbox(QStringLiteral("W") + e.message());
        } catch (const std::exception& e) {
            msgbox(QStringLiteral("W") + QString::fromUtf8(e.what()));
        }
    });
}

void PrintWindow::closeEvent(QCloseEvent* e) {
    if (m_running) {
        e->ignore();
        return;
    }
    StdForms::closeEvent(e);
}

fw::PchoiceW* PrintWindow::codeRangeChooser(QWidget* parent, const QString& name, const QString& caption,
                                            const QString& pick, const QString& table, const QString& tag,
                                            const QString& key) {
    auto* r = new fw::PchoiceW(parent);
    r->setObjectName(name);
    r->slabel1()->setText(caption);
    int end = 0;
    // The order of the two inputs matters: the beginning gets pdispvalue 1 and the end gets 2.
    for (fw::Bgetkey* f : {r->xbeginno(), r->xendno()}) {
        f->pshowform = pick;
        f->pshowselect = table;
        f->pshoworder = tag;
        f->pshowkey = key;
        f->pdispvalue = ++end;
    }
    return r;
}

// The panel was made in the constructor but is placed only here, so it lands below the options
// that the subclass has already added.
void PrintWindow::finish(QBoxLayout* layout, const rt::WindowArgs& args) {
    layout->addWidget(m_panel);
    initialize(args);
    // The inputs take keys.
    setPcondflag(fw::ModeEdit);
}

void PrintWindow::printRows(db::Cursor& rows, int kind, const QString& layout, int first, int last,
                            const QString& exportScript, QVariantMap variables) {
    // Filling or counting may have left the cursor anywhere, so it is put back on the first row.
    rows.top();
    // Written into this function's own copy of the map: it replaces an nTotpage given by the
    // caller, whose map stays unchanged.
    variables[QStringLiteral("nTotpage")] = double(-1);
    ReportInput in;
    in.session = &session();
    in.sources = m_inputs.sources;
    in.cursor = &rows;
    in.variables = variables;
    in.parent = this;
    in.window = this;
    xReport2(kind, layout, first, last, exportScript, in);
}

void PrintWindow::print(const RowsMaker& make, int kind, const QString& layout, int first, int last,
                        const QString& exportScript, const QString& emptyMessage, const QVariantMap& variables) {
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    db::Cursor& rows = session().add(make(database(), alias));
    // Set up once the cursor is in the session, so it is closed on the early return, after the
    // print and on an exception. The isOpen test covers a cursor that was already closed during
    // the run.
    const auto close = qScopeGuard([this, alias] {
        if (session().isOpen(alias)) session().close(alias);
    });
    if (!emptyMessage.isEmpty() && rows.rowCount() == 0) {
        msgbox(emptyMessage);
        return;
    }
    printRows(rows, kind, layout, first, last, exportScript, variables);
}

db::Cursor& PrintWindow::newTable(const QVector<db::FieldDef>& fields) {
    // The temporary name may carry a folder, so only its last part is used as the alias.
    const QString alias = QFileInfo(rt::tempfile(QStringLiteral("F"))).fileName().toLower();
    return session().add(db::Cursor::local(alias, fields));
}

void PrintWindow::printTable(db::Cursor& table, int kind, const QString& layout, int first, int last,
                             const QString& exportScript, const QVariantMap& variables) {
    // The name is copied because the guard erases the table by it at the end. The caller must not
    // use the reference to the table after this call.
    const QString alias = table.alias();
    const auto erase = qScopeGuard([this, alias] { rt::erasetemp(session(), alias); });
    printRows(table, kind, layout, first, last, exportScript, variables);
}

}  // namespace zq::printing
