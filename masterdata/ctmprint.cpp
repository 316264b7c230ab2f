#include "masterdata/ctmprint.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::md {

// ---- PrintWindow ----

PrintWindow::PrintWindow(const QString& name, const QString& caption, bool privateSession)
    : StdForms(name, privateSession) {
    setWindowTitle(caption);
    m_panel = new fw::Prtseter(form());
    m_panel->setRunbtn([this](int kind, int first, int last, const QString& exportScript) {
        try {
            run(kind, first, last, exportScript);
        } catch (const db::DbError& e) {
            msgbox(QStringLiteral("W") + e.message());
        } catch (const std::exception& e) {
            msgbox(QStringLiteral("W") + QString::fromUtf8(e.what()));
        }
    });
}

fw::PchoiceW* PrintWindow::codeRangeChooser(QWidget* parent, const QString& name, const QString& caption,
                                            const QString& pick, const QString& table, const QString& tag,
                                            const QString& key) {
    auto* r = new fw::PchoiceW(parent);
    r->setObjectName(name);
    r->slabel1()->setText(caption);
    int end = 0;
    for (fw::Bgetkey* f : {r->xbeginno(), r->xendno()}) {
        f->pshowform = pick;
        f->pshowselect = table;
        f->pshoworder = tag;
        f->pshowkey = key;
        f->pdispvalue = ++end;
    }
    return r;
}

void PrintWindow::finish(QBoxLayout* layout, const rt::WindowArgs& args) {
    layout->addWidget(m_panel);
    initialize(args);
    // The inputs take keys.
    setPcondflag(fw::ModeEdit);
}

void PrintWindow::printRows(db::Cursor& rows, int kind, const QString& layout, int first, int last,
                            const QString& exportScript, QVariantMap variables) {
    db::DataSession& s = session();
    const QString selected = s.selected();
    // The selection comes back also when the print entry fails.
    const auto restore = qScopeGuard([&s, selected] { s.select(selected); });
    s.select(rows.alias());
    rows.top();
    variables[QStringLiteral("nTotpage")] = double(-1);
    printing::ReportInput in;
    in.session = &s;
    in.cursor = &rows;
    in.variables = variables;
    in.parent = this;
    in.window = this;
    printing::xReport2(kind, layout, first, last, exportScript, in);
}

void PrintWindow::print(const RangeQuery& query, int kind, const QString& layout, int first, int last,
                        const QString& exportScript, const QString& emptyMessage, const QVariantMap& variables) {
    const QString alias = rt::tempfile(QStringLiteral("C")).toLower();
    db::Cursor& rows = session().add(rangeCursor(database(), query, alias));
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
    const QString alias = QFileInfo(rt::tempfile(QStringLiteral("F"))).fileName().toLower();
    return session().add(db::Cursor::local(alias, fields));
}

void PrintWindow::printTable(db::Cursor& table, int kind, const QString& layout, int first, int last,
                             const QString& exportScript, const QVariantMap& variables) {
    const QString alias = table.alias();
    const auto erase = qScopeGuard([this, alias] { rt::erasetemp(session(), alias); });
    printRows(table, kind, layout, first, last, exportScript, variables);
}

// ---- MasterPrint ----

MasterPrint::MasterPrint(const QString& name, const QString& caption, const QString& rangeCaption,
                         const QString& table, const QString& tag, const QString& key, const QString& pick)
    : PrintWindow(name, caption) {
    pxytype = 5;
    db::Cursor& t = session().openTable(QStringLiteral("st"), table);
    t.setOrderTag(tag);
    t.top();

    m_body = new QVBoxLayout(form());
    m_range = codeRangeChooser(form(), QStringLiteral("pchoice_w1"), rangeCaption, pick, table, tag, key);
    m_body->addWidget(m_range);
}

void MasterPrint::placeLookups(int beginRow, int beginCol, int endRow, int endCol) {
    m_range->xbeginno()->pshowrow = beginRow;
    m_range->xbeginno()->pshowcol = beginCol;
    m_range->xendno()->pshowrow = endRow;
    m_range->xendno()->pshowcol = endCol;
}

RangeQuery MasterPrint::rangeQuery(const QString& table, const QString& key, int width) const {
    RangeQuery q;
    q.table = table;
    q.key = key;
    q.from = rangeCode(m_range->xbeginno()->text(), width);
    q.to = rangeCode(m_range->xendno()->text(), width);
    return q;
}

// ---- pctm ----

CtmList::CtmList(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("pctm"), QStringLiteral("客戶基本資料列印"), QStringLiteral("客戶代號 從"),
                  QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), QStringLiteral("seekctm")) {
    placeLookups(2, 10, 2, 2);
    db::Cursor& sales = session().openTable(QStringLiteral("st"), QStringLiteral("sales"));
    sales.setOrderTag(QStringLiteral("salesn"));
    sales.top();

    auto* row = new QHBoxLayout;
    row->addWidget(new fw::Slabel(QStringLiteral("列印格式"), form()));
    m_format = new fw::Opkey(form());
    m_format->setObjectName(QStringLiteral("opkey1"));
    m_format->setOptions({QStringLiteral("簡表"), QStringLiteral("全部")});
    row->addWidget(m_format);
    row->addStretch();
    body()->addItem(row);

    auto textField = [&](const QString& name, const QString& caption, const QString& clause) {
        auto* line = new QHBoxLayout;
        auto* g = new fw::Getkey(form());
        g->setObjectName(name);
        g->setCaption(caption);
        g->text1()->setFieldDef(db::FieldDef::parse(clause));
        line->addWidget(g);
        line->addWidget(new fw::Slabel(QStringLiteral("(空白表全部)"), form()));
        line->addStretch();
        body()->addItem(line);
        return g;
    };
    m_area = textField(QStringLiteral("getkey1"), QStringLiteral("區        別"), QStringLiteral("areano C(10)"));
    m_sales = textField(QStringLiteral("getkey2"), QStringLiteral("業務代號"), QStringLiteral("salesno C(10)"));
    finish(args);
}

void CtmList::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("ctm"), QStringLiteral("ctmno"), 10);
    q.contains = {{QStringLiteral("salesno"), m_sales->text1()->text().trimmed()},
                  {QStringLiteral("areano"), m_area->text1()->text().trimmed()}};
    print(q, kind, m_format->value() == 2 ? QStringLiteral("rpctm1") : QStringLiteral("rpctm"), first, last,
          exportScript);
}

// ---- pctmcart ----

CtmCard::CtmCard(const rt::WindowArgs& args)
    : MasterPrint(QStringLiteral("pctmcart"), QStringLiteral("客戶卡資料列印"), QStringLiteral("客戶代號 從"),
                  QStringLiteral("ctm"), QStringLiteral("ctmn"), QStringLiteral("ctmno"), QStringLiteral("seekctm")) {
    placeLookups(5, 5, 5, 5);
    // Held open for the card layout.
    session().openTable(QStringLiteral("st"), QStringLiteral("salc")).setOrderTag(QStringLiteral("salcn"));
    session().openTable(QStringLiteral("st"), QStringLiteral("sales")).setOrderTag(QStringLiteral("salesn"));
    finish(args);
}

void CtmCard::run(int kind, int first, int last, const QString& exportScript) {
    RangeQuery q = rangeQuery(QStringLiteral("ctm"), QStringLiteral("ctmno"), 10);
    q.codeOrder = false;
    print(q, kind, QStringLiteral("rpctmcart"), first, last, exportScript, QStringLiteral("S無此查詢資料"));
}

}  // namespace zq::md
