/*
 * Runs the document register's edit window and its range print. The edit window is mostly a
 * RecordDesc handed to RecordWindow; the class adds the calendar button and the filling of empty
 * dates on focus. The print collects a number range into a temporary cursor, then copies one
 * document at a time into a table of its own and prints that. Both windows and the print's
 * declaration are registered at the end.
 */
#include "shipping/docnote.h"

#include <QEvent>
#include <QScopeGuard>

#include "framework/lookups.h"
#include "masterdata/rangequery.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::shipping {

namespace {

const QString kTable = QStringLiteral("docnote");
// The order matters: calendar takes the first entry as its target, while the focus filter treats
// both alike.
const QString kDateColumns[] = {QStringLiteral("datadate"), QStringLiteral("chkdate")};

fw::RecordDesc docnoteDesc() {
    using fw::Control;
    // Column names are plain ASCII, but the captions are Chinese, so they must be read as UTF-8;
    // Latin-1 would turn each byte into a character of its own.
    auto input = [](const char* column, const char* caption, bool beside = false) {
        return fw::FieldDesc{.column = QString::fromLatin1(column), .caption = QString::fromUtf8(caption), .beside = beside};
    };
    // No order: the navigator follows the order of entry.
    return {.name = kTable,
            .title = QStringLiteral("文件資料管理系統"),
            .table = kTable,
            .key = QStringLiteral("helpno"),
            .keyCaption = QStringLiteral("文件編號"),
            .keyPick = QStringLiteral("seekdoc"),
            .keyPickTable = kTable,
            .keyPickTag = QStringLiteral("docnoten"),
            .queryWindow = QStringLiteral("docnotefmt"),
            .printWindow = QStringLiteral("pdocnote"),
            .helpBar = true,
            .fields = {input("datadate", "日      期"),
                       input("topic", "說明主題"),
                       input("installer", "經辦人"),
                       input("checker", "核對人員"),
                       input("chkdate", "核對日期", true),
                       {.column = QStringLiteral("details"), .caption = QStringLiteral("內    容"), .control = Control::Memo}},
            .buttons = {{.name = QStringLiteral("calebtn"),
                         .tip = QStringLiteral("萬年曆"),
                         .picture = QStringLiteral("zqcala.bmp"),
                         .beside = QStringLiteral("datadate")}}};
}

}  // namespace

DocnoteWindow::DocnoteWindow(const rt::WindowArgs& args) : RecordWindow(docnoteDesc()) {
    fw::hideByRights(nav()->button(QStringLiteral("browbtn")));
    connect(button(QStringLiteral("calebtn")), &QPushButton::clicked, this, &DocnoteWindow::calendar);
    // Without this the edits' focus events would not reach eventFilter, and empty dates would stay
    // empty.
    for (const QString& c : kDateColumns) edit(c)->installEventFilter(this);
    resize(720, 480);
    finish(args);
}

// The checks on mode and row keep a record that is merely being viewed from being changed by a
// click into a date. A valid date is left as it is, so entering the field a second time changes
// nothing.
bool DocnoteWindow::eventFilter(QObject* watched, QEvent* e) {
    // The two dates take the program date when they are entered empty.
    if (e->type() == QEvent::FocusIn && fw::inputMode(pcondflag()) && table().hasRow())
        for (const QString& c : kDateColumns)
            if (watched == edit(c) && !table().value(c).toDate().isValid()) field(c)->setValue(rt::state()._xtoday);
    // The event is passed on even after a date was filled in; returning true here would keep the
    // focus event from the edit itself.
    return RecordWindow::eventFilter(watched, e);
}

void DocnoteWindow::calendar() { calendarFor(kDateColumns[0]); }

// ---- pdocnote ----

DocnotePrint::DocnotePrint(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("pdocnote"), QStringLiteral("文件資料列印"), QStringLiteral("文件編號 從"), kTable,
                  QStringLiteral("docnoten"), QStringLiteral("helpno"), QStringLiteral("seekdoc")) {
    placeLookups(4, 5, 4, 5);
    // The same description is declared to the print system in registerDocnote, where no window
    // exists yet; that is why inputs is static. A change to the layout or variables belongs there,
    // and the names must agree with those run passes to printTable.
    declare(inputs());
    finish(args);
}

printing::PrintInputs DocnotePrint::inputs() {
    return {.print = QStringLiteral("pdocnote"),
            .layouts = {QStringLiteral("rpdocnote")},
            .rows = {kTable},
            .variables = {QStringLiteral("lcHelpno"), QStringLiteral("lcTopic")}};
}

void DocnotePrint::run(int kind, int first, int last, const QString& exportScript) {
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    db::Cursor& documents =
        session().add(md::rangeCursor(database(), rangeQuery(kTable, QStringLiteral("helpno"), 10), alias));
    // Closes the temporary cursor on every way out, including the early return for an empty range.
    // The isOpen test covers a cursor that has already been closed by then.
    const auto close = qScopeGuard([this, alias] {
        if (session().isOpen(alias)) session().close(alias);
    });
    if (documents.rowCount() == 0) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    // Taken from the schema, so the one-row table has the columns of docnote itself and a column
    // added there is copied without a change here.
    const QVector<db::FieldDef>& fields = schema::registry().tableDef(QStringLiteral("st"), kTable).fields;
    for (int i = 0; i < documents.rowsInOrder(); ++i) {
        documents.gotoRow(i);
        // A fresh table for each document makes each report run see a single row. A range of three
        // documents gives three runs, and first and last are passed unchanged to each, so they
        // apply per document and not to the range as a whole.
        db::Cursor& one = newTable(fields);
        one.append();
        for (const db::FieldDef& f : fields) one.setValue(f.name, documents.value(f.name));
        printTable(one, kind, QStringLiteral("rpdocnote"), first, last, exportScript,
                   {{QStringLiteral("lcHelpno"), documents.text(QStringLiteral("helpno"))},
                    {QStringLiteral("lcTopic"), documents.text(QStringLiteral("topic"))}});
    }
}

void registerDocnote() {
    rt::registerWindow(kTable, [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new DocnoteWindow(a)); });
    printing::declarePrint(DocnotePrint::inputs());
    rt::registerWindow(QStringLiteral("pdocnote"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new DocnotePrint(a)); });
}

}  // namespace zq::shipping
