/*
 * Builds the code-table windows and the pick lists from descriptions kept in two static lists, so
 * that one window class serves every code table. A creator finds the description by name when a
 * window is asked for. CodeTableWindow then opens or requeries the view, ties the tool bar and the
 * grid to it, and routes the save button through its own check for duplicate codes before the bar
 * writes.
 */
#include "masterdata/codetables.h"

#include "platform/text/text.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QSet>
#include <QVBoxLayout>

#include "platform/codepage/codepage.h"
#include "framework/gendbc.h"
#include "framework/gridbar.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"

namespace zq::md {

namespace {


}  // namespace

// The list is built on the first call and lives until the program ends, so the pointers codeTable
// returns into it stay valid.
const QList<CodeTable>& codeTables() {
    // The values are matched to the members of CodeTable by position: after the columns come
    // privateSession, barName, adjust and helpTopic. A member inserted in the struct shifts the
    // entries here.
    static const QList<CodeTable> tables = {
        {QStringLiteral("curtype"), QStringLiteral("幣別資料建立"), QStringLiteral("cur_v"), QStringLiteral("curtype"),
         QStringLiteral("幣別代號"),
         {{QStringLiteral("curtype"), QStringLiteral("幣別代號")},
          {QStringLiteral("exrate"), QStringLiteral("匯        率"), 0, QStringLiteral("99999.9999")},
          {QStringLiteral("curname"), QStringLiteral("幣別名稱")},
          {.field = QStringLiteral("datadate"), .caption = QStringLiteral("更新日期"), .readOnly = true}},
         false, QStringLiteral("cmdmenu1"), true, QString()},
        {QStringLiteral("kind"), QStringLiteral("產品類別建立系統"), QStringLiteral("kind_v"), QStringLiteral("kindno"),
         QStringLiteral("類別名稱"),
         {{QStringLiteral("line_no"), QStringLiteral("項次")}, {QStringLiteral("kindno"), QStringLiteral("類 別 名 稱 ")}},
         false, QStringLiteral("cmdmenu1"), true, QString()},
        // The sales window's tool bar is not the one the function keys reach:
        // only its access keys save and undo.
        {QStringLiteral("sales"), QStringLiteral("業務資料建立系統"), QStringLiteral("sales_v"), QStringLiteral("salesno"),
         QStringLiteral("業務代號"),
         {{QStringLiteral("salesno"), QStringLiteral("業務代號")},
          {QStringLiteral("salesname"), QStringLiteral("業務名稱")}},
         true, QStringLiteral("cmdmenu2"), true, QString()},
        {QStringLiteral("stock"), QStringLiteral("庫別資料建立"), QStringLiteral("stock_v"), QStringLiteral("stno"),
         QStringLiteral("庫別代號"),
         {{QStringLiteral("stno"), QStringLiteral("庫別代號  ")},
          {QStringLiteral("stname"), QStringLiteral("庫   別   名   稱")}},
         true, QStringLiteral("cmdmenu1"), false, QStringLiteral("CH08")},
    };
    return tables;
}

const CodeTable* codeTable(const QString& name) {
    // Blanks around the name and its case are ignored: " Stock " finds stock.
    for (const CodeTable& t : codeTables())
        if (t.name.compare(name.trimmed(), Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

CodeTableWindow::CodeTableWindow(const CodeTable& table, const rt::WindowArgs& args)
    : StdForms(table.name, table.privateSession), m_table(table) {
    // Done before the view is opened below, so that the window's own session has its environment
    // by then.
    if (m_table.privateSession) rt::init(2);
    setWindowTitle(m_table.caption);
    auto* layout = new QVBoxLayout(form());
    m_bar = new fw::GridBar(form(), m_table.barName);
    m_bar->ptablename = m_table.view;
    m_bar->pdelkey = fw::blankKey(m_table.codeField);
    // The handler gives a code held by another stored row the same message as one repeated in the
    // grid.
    m_bar->pkey = {m_table.codeField, [this](const QString& code) { refuseDuplicate(code); }, {}};
    // The button calls this window's save() and not the bar's doSave(), which would skip the check
    // of the grid rows.
    m_bar->setClick(QStringLiteral("savebtn"), [this] { save(); });
    for (const char* n : {"seabtn", "prnbtn"}) fw::hideByRights(m_bar->button(QString::fromLatin1(n)));
    if (!m_table.adjust) fw::hideByRights(m_bar->button(QStringLiteral("showbtn")));
    layout->addWidget(m_bar);

    db::DataSession& s = session();
    // The view may already be open in the session; it is then requeried for the current rows
    // instead of being opened a second time.
    if (!s.cursor(m_table.view)) s.openView(m_table.view);
    else s.at(m_table.view).requery();

    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = m_table.view;
    m_grid->setColumns(m_table.columns);
    m_grid->grid1()->horizontalHeader()->setStretchLastSection(true);  // the last column takes the grid's width
    layout->addWidget(m_grid, 1);
    // Without a topic m_help stays null, so users of help() must allow for that.
    if (!m_table.helpTopic.isEmpty()) {
        m_help = new fw::Fhelp(form());
        m_help->ptopic = m_table.helpTopic;
        layout->addWidget(m_help);
    }
    resize(640, 420);
    initialize(args);
}

// An empty result also comes back when the view is not open or lacks the code field; save() then
// goes on to the bar.
QString CodeTableWindow::duplicateCode() {
    db::Cursor* c = session().cursor(m_table.view);
    if (!c) return {};
    const int col = c->columnIndex(m_table.codeField);
    if (col < 0) return {};
    QSet<QString> seen;
    for (int i = 0; i < c->rowsInOrder(); ++i) {
        // Only trailing blanks are cut: "A1  " and "A1" clash, while " A1" and "a1" each count as
        // a different code.
        const QString code = codepage::rtrim(c->rowInOrder(i).values.value(col).toString());
        // Blank codes are passed over, or two empty new rows would block the save.
        if (code.trimmed().isEmpty()) continue;
        if (seen.contains(code)) return code;
        seen.insert(code);
    }
    return {};
}

void CodeTableWindow::refuseDuplicate(const QString& code) {
    // Both texts go in with one call, so a code that itself contains "%2" is shown as typed.
    msgbox(txt(u"W%1重複:%2!請修改後再存檔!").arg(m_table.codeLabel, code));
}

bool CodeTableWindow::save() {
    const QString dup = duplicateCode();
    if (!dup.isEmpty()) {
        // Nothing is written; the rows and the edit mode stay for a correction.
        refuseDuplicate(dup);
        refresh();
        return false;
    }
    // The check above sees only the rows in the grid; a code stored meanwhile from elsewhere is
    // left to the bar's own test through pkey.
    return m_bar->doSave();
}

rt::WindowCreator codeTableCreator(const QString& name) {
    // The name is captured by value because the creator runs later, when the caller's string may
    // be gone. An unknown name gives nullptr instead of a window.
    return [name](const rt::WindowArgs& args) -> QWidget* {
        const CodeTable* t = codeTable(name);
        return t ? new CodeTableWindow(*t, args) : nullptr;
    };
}

const QList<CodePick>& codePicks() {
    static const QList<CodePick> picks = {
        {QStringLiteral("seeksales"), QStringLiteral("業務資料選擇視窗"), QStringLiteral("sales_sv"),
         {{QStringLiteral("salesno"), QStringLiteral("業務代號")}, {QStringLiteral("salesname"), QStringLiteral("業務姓名")}}},
        {QStringLiteral("seekstock"), QStringLiteral("庫別選擇視窗"), QStringLiteral("stock_sv"),
         {{QStringLiteral("stno"), QStringLiteral("庫別代號")}, {QStringLiteral("stname"), QStringLiteral("庫別名稱")}}},
    };
    return picks;
}

rt::WindowCreator codePickCreator(const QString& name) {
    return [name](const rt::WindowArgs& args) -> QWidget* {
        for (const CodePick& p : codePicks()) {
            // Case is ignored, but blanks around the name are not cut here, unlike in codeTable.
            if (p.name.compare(name, Qt::CaseInsensitive) != 0) continue;
            auto* w = new fw::PickWindow(p.name, p.caption, args);
            w->openPickView(p.view, p.columns);
            return fw::asModal(w);
        }
        return nullptr;
    };
}

}  // namespace zq::md
