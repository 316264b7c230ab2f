/*
 * Shows the help entries of one table in a window and prints a range of them. An entry may span
 * several rows with the same number, so both classes first reduce the rows to distinct numbers and
 * then fetch one entry's rows in row order. In the window the list drives the text: a new current
 * line, chosen by the user or set by showEntry, raises the signal that loads the content. The
 * print runs one query and one report per number.
 */
#include "admin/help.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "masterdata/rangequery.h"
#include "platform/codepage/codepage.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::admin {

namespace {

const QString kDb = QStringLiteral("tr");
const QString kTable = QStringLiteral("helpzq");
constexpr int kNumberWidth = 10;

QString helpTable(db::Database& d) { return d.dialect().qualified(kDb, kTable); }

// The entry's text: the content of its rows in the order stored.
QString entryText(db::Database& d, const QString& number) {
    // The rows are joined with line breaks, so contents "a" and "b" become two lines; a number
    // without rows gives an empty text. A database error passes through to showRow, which catches
    // it.
    QStringList parts;
    for (const auto& r : d.rows(QStringLiteral("SELECT content FROM %1 WHERE helpno = ? ORDER BY %2")
                                    .arg(helpTable(d), db::Dialect::quote(db::rowidName())),
                                {number}))
        parts << r.value(0).toString();
    return parts.join(u'\n');
}

}  // namespace

HelpWindow::HelpWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("helpzq")) {
    setWindowTitle(QStringLiteral("系統操作說明"));
    auto* outer = new QVBoxLayout(form());
    auto* l = new QHBoxLayout;
    outer->addLayout(l, 1);
    m_entries = new QListWidget(form());
    m_entries->setObjectName(QStringLiteral("entries"));
    m_text = new QTextBrowser(form());
    m_text->setObjectName(QStringLiteral("content"));
    l->addWidget(m_entries, 1);
    l->addWidget(m_text, 3);
    db::Database& d = database();
    const QString order = d.dialect().textOrder(QStringLiteral("helpno"));
    try {
        // One line per entry: its number and the topic of its first row.
        for (const auto& r : d.rows(QStringLiteral("SELECT helpno, topic FROM %1 ORDER BY %2, %3")
                                        .arg(helpTable(d), order, db::Dialect::quote(db::rowidName())))) {
            const QString number = codepage::rtrim(r.value(0).toString());
            // Rows arrive by number, then by row id, so the first row met supplies the topic and
            // later rows of that number are skipped. m_numbers and the list grow together here:
            // index i must mean the same entry in both, as showEntry and showRow rely on it.
            if (m_numbers.contains(number)) continue;
            m_numbers << number;
            m_entries->addItem(number + QStringLiteral("  ") + codepage::rtrim(r.value(1).toString()));
        }
    } catch (const db::DbError& e) {
        // The constructor carries on after this, with whatever entries were read before the error.
        msgbox(QStringLiteral("W") + e.message());  // a database without the help table yet
    }
    // Connected before the first selection further down; made later, that selection would leave
    // the text pane empty.
    connect(m_entries, &QListWidget::currentRowChanged, this, &HelpWindow::showRow);
    // A window to read: its exit picture or Escape closes it.
    auto* exit = new QPushButton(form());
    exit->setObjectName(QStringLiteral("exitbtn"));
    fw::setPicture(exit, QStringLiteral("zqexit4.gif"));
    connect(exit, &QPushButton::clicked, this, [this] { release(); });
    outer->addWidget(exit, 0, Qt::AlignRight);
    auto* out = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    out->setContext(Qt::WidgetWithChildrenShortcut);
    connect(out, &QShortcut::activated, this, [this] { release(); });
    initialize(args);
    const QString topic = args.as<rt::OpenAt>().key.trimmed();
    // An empty or unmatched topic falls back to the first entry. With no entries nothing is
    // selected and the pane stays empty.
    if (topic.isEmpty() || !showEntry(topic))
        if (!m_numbers.isEmpty()) m_entries->setCurrentRow(0);
    resize(720, 480);
}

bool HelpWindow::showEntry(const QString& topic) {
    const QString t = topic.trimmed();
    for (int i = 0; i < m_entries->count(); ++i) {
        const QString line = m_entries->item(i)->text();
        // The topic is cut back out of the list line: in "0010  Backup" the number takes 4
        // characters, and trimming the rest leaves "Backup". Both comparisons are exact, case
        // included, and the first matching line wins.
        if (m_numbers[i] == t || line.mid(m_numbers[i].size()).trimmed() == t) {
            m_entries->setCurrentRow(i);
            return true;
        }
    }
    return false;
}

void HelpWindow::showRow(int row) {
    // Starts empty, so that row -1 (no selection) or a failed query clears the pane instead of
    // leaving the previous entry's text there.
    QString text;
    try {
        if (row >= 0 && row < m_numbers.size()) text = entryText(database(), m_numbers[row]);
    } catch (const db::DbError& e) {
        msgbox(QStringLiteral("W") + e.message());
    }
    m_text->setPlainText(text);
}

HelpPrint::HelpPrint(const rt::WindowArgs& args)
    : PrintWindow(QStringLiteral("phelpzq"), QStringLiteral("澄禾系統操作說明列印")) {
    pxytype = 5;
    auto* body = new QVBoxLayout(form());
    m_range = codeRangeChooser(form(), QStringLiteral("pchoice_w1"), QStringLiteral("文件編號 從"),
                               QStringLiteral("seekhelp"), kTable, QStringLiteral("helpzqn"), QStringLiteral("helpno"));
    m_range->xbeginno()->pshowrow = 4;
    m_range->xendno()->pshowrow = 4;
    body->addWidget(m_range);
    declare(inputs());
    finish(body, args);
}

// Static, because registerWindows declares these inputs without building the window; the
// constructor declares the same set.
printing::PrintInputs HelpPrint::inputs() {
    return {.print = QStringLiteral("phelpzq"), .layouts = {QStringLiteral("rphelpzq")}, .rows = {kDb + u'.' + kTable}};
}

void HelpPrint::run(int kind, int first, int last, const QString& exportScript) {
    db::Database& d = database();
    const QString from = md::rangeCode(m_range->xbeginno()->text(), kNumberWidth);
    const QString to = md::rangeCode(m_range->xendno()->text(), kNumberWidth);
    const fw::Condition range = md::codeRange(d.dialect(), QStringLiteral("helpno"), from, to);
    // Distinct numbers in the order of the query: an entry stored as three rows is listed once and
    // so printed once.
    QStringList numbers;
    for (const auto& r : d.rows(QStringLiteral("SELECT helpno FROM %1 WHERE %2 ORDER BY %3")
                                    .arg(helpTable(d), range.sql, d.dialect().textOrder(QStringLiteral("helpno"))),
                                range.values)) {
        const QString n = r.value(0).toString();
        if (!numbers.contains(n)) numbers << n;
    }
    if (numbers.isEmpty()) {
        msgbox(QStringLiteral("W無此資料"));
        return;
    }
    const db::TableDef& def = schema::registry().tableDef(kDb, kTable);
    QVector<db::QueryColumn> columns;
    // The columns are built for the prefix `h`, the alias that the query below gives the table;
    // the two have to change together.
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, QStringLiteral("h"), f.name);
    // Each entry is a report of its own; the page range and export apply to each.
    for (const QString& number : numbers) {
        // A new cursor name for each entry, since this loop adds one cursor per report to the
        // session.
        const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
        db::Cursor& rows = session().add(db::Cursor::fromQuery(
            d,
            QStringLiteral("SELECT %1 FROM %2 h WHERE h.helpno = ? ORDER BY h.%3")
                .arg(db::selectList(columns), helpTable(d), db::Dialect::quote(db::rowidName())),
            {number}, alias, db::columnTypes(columns)));
        printTable(rows, kind, QStringLiteral("rphelpzq"), first, last, exportScript, {});
    }
}

}  // namespace zq::admin
