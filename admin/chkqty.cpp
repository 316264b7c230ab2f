/*
 * Recomputes the shipped quantity on order lines from invoice lines, behind a window that asks for
 * a first and a last order number. OK reads both fields and hands them to the recheck, which takes
 * two table locks, runs one UPDATE and commits. A database error is held by the guard around that
 * call, so the closing message appears after a committed update and not after a failed one.
 */
#include "admin/chkqty.h"

#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"

namespace zq::admin {

namespace {

// The order key as the range compares it: cut to its 10 characters, the
// trailing blanks that the stored keys do not keep dropped.
QString orderKey(const QString& typed) { return typed.left(10).trimmed(); }

}  // namespace

void recheckShipped(db::Database& d, const QString& from, const QString& to) {
    const db::Dialect& x = d.dialect();
    const QString sitem = x.qualified(QStringLiteral("st"), QStringLiteral("sitem"));
    const QString iitem = x.qualified(QStringLiteral("tr"), QStringLiteral("iitem"));
    const QString salcno = x.textOrder(QStringLiteral("\"salcno\""));
    db::Transaction tx(d);
    // Both locks come before the UPDATE, so that no invoice line changes between the summing and
    // the commit.
    d.lockForWrite(sitem);
    d.lockForWrite(iitem);
    // SUM over no matching invoice line yields NULL, which COALESCE turns into 0; lines of 1.5 and
    // 2.25 give 3.75. The one %4 stands at both ends of BETWEEN, so the keys are bound in the
    // order from, to; a range given backwards matches no order line.
    d.exec(QStringLiteral("UPDATE %1 SET \"shipqty\" = COALESCE((SELECT ROUND(SUM(i.\"tradeqty\"), 3) FROM %2 i "
                          "WHERE i.\"salcno\" = \"sitem\".\"salcno\" AND i.\"goodno\" = \"sitem\".\"goodno\" "
                          "AND i.\"shipdate\" = \"sitem\".\"shipdate\"), 0) "
                          "WHERE %3 BETWEEN %4 AND %4")
               .arg(sitem, iitem, salcno, x.textOrder(QStringLiteral("?"))),
           {orderKey(from), orderKey(to)});
    tx.commit();
}

ChkqtyWindow::ChkqtyWindow(const rt::WindowArgs& args) : StdForms(QStringLiteral("chkqty")) {
    setWindowTitle(txt(u"未出貨數量檢核"));
    auto* layout = new QVBoxLayout(form());
    m_range = new fw::PchoiceW(form());
    m_range->setObjectName(QStringLiteral("pchoice_w1"));
    m_range->slabel1()->setText(txt(u"S/C 單號 從"));
    int end = 0;
    for (fw::Bgetkey* f : {m_range->xbeginno(), m_range->xendno()}) {
        f->pshowform = QStringLiteral("seeksalc");
        f->pshowselect = QStringLiteral("salc");
        f->pshoworder = QStringLiteral("salcn");
        f->pshowkey = QStringLiteral("salcno");
        // Gives 1 to the first-number field and 2 to the last-number field.
        f->pdispvalue = ++end;
    }
    layout->addWidget(m_range);
    const auto [ok, quit] = fw::okQuitButtons(form(), layout, QStringLiteral("sure"), QStringLiteral("quit"));
    connect(ok, &QPushButton::clicked, this, [this] { run(); });
    connect(quit, &QPushButton::clicked, this, [this] { release(); });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void ChkqtyWindow::run() {
    const QString from = m_range->xbeginno()->value().toString();
    const QString to = m_range->xendno()->value().toString();
    if (!rt::guardData([&] { recheckShipped(rt::database(), from, to); })) return;
    msgbox(txt(u"S資料已存檔完成"));
}

}  // namespace zq::admin
