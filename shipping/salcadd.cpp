/*
 * Lets the user pull open order lines into the invoice's work table and tick the wanted ones. The
 * constructor joins the calling form's session, so the cursor found under m_alias is the caller's
 * own and every change to it is seen there at once. read() turns the ranges into one query and
 * appends what it finds, tickAll() and the grid set chktype, and the window ends through
 * release(). The result is the state of the work table itself: ticked rows after confirm(), no
 * rows after abandon().
 */
#include "shipping/salcadd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "printing/printwindow.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::shipping {

namespace {

// Makes a from/to date chooser. With `today` both ends hold the program date, so the range is that
// single day until it is changed; otherwise both start blank and are tied to datadate of salc.
fw::PchoiceX* dateRange(QWidget* parent, const char* name, const QString& caption, bool today) {
    auto* r = new fw::PchoiceX(parent);
    r->setObjectName(s(name));
    r->slabel1()->setText(caption);
    int end = 0;
    for (fw::Stextbox* f : {r->xbeginno(), r->xendno()}) {
        // Counts the two fields, so the from field gets pdispvalue 1 and the to field 2.
        ++end;
        if (today) {
            f->setValue(rt::state()._xtoday);
        } else {
            f->setValue(QDate());
            f->pdispselect = s("salc");
            f->pdispkey = s("datadate");
            f->pdispvalue = end;
        }
    }
    return r;
}

fw::Scmdbtn* button(QWidget* parent, const char* name, const QString& caption) {
    auto* b = new fw::Scmdbtn(caption, parent);
    b->setObjectName(s(name));
    // In a Qt dialog Enter can press an auto-default button; this keeps Enter typed in a range
    // field from starting a read or closing the window.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

Salcadd::Salcadd(const rt::WindowArgs& args) : StdForms(QStringLiteral("salcadd"), false) {
    setWindowTitle(QStringLiteral("訂單整批代入"));
    rt::fillNumberPictures();
    // Has to come before the first use of rows(), which looks m_alias up in the session. A caller
    // that is not a StdForms leaves this window with its own session.
    if (auto* owner = qobject_cast<fw::StdForms*>(fw::callerWindow())) shareSession(owner);
    m_alias = args.as<SalcaddRequest>().alias;
    auto* l = new QVBoxLayout(form());
    using printing::PrintWindow;
    m_orderDates = dateRange(form(), "orderdates", QStringLiteral("下單日期 從"), false);
    m_orders = PrintWindow::codeRangeChooser(form(), s("orders"), QStringLiteral("訂單單號 從"), s("seeksalc"),
                                             s("salc"), s("salcn"), s("salcno"));
    m_shipDates = dateRange(form(), "shipdates", QStringLiteral("預  交  期 從"), true);
    m_customers = PrintWindow::codeRangeChooser(form(), s("customers"), QStringLiteral("客戶代號 從"), s("seekctm"),
                                                s("ctm"), s("ctmn"), s("ctmno"));
    m_goods = PrintWindow::codeRangeChooser(form(), s("goods"), QStringLiteral("貨品代號 從"), s("seekgood"),
                                            s("goods"), s("goodn"), s("goodno"));
    QList<QWidget*> captions, toCaptions;
    // One list serves the layout and both caption alignments, so a further range needs to be added
    // only here to line up with the rest.
    const std::initializer_list<fw::RangeChooser*> ranges{m_orderDates, m_orders, m_shipDates, m_customers, m_goods};
    for (fw::RangeChooser* w : ranges) {
        l->addWidget(w);
        captions << w->slabel1();
        toCaptions << w->slabel2();
    }
    fw::alignCaptions(captions);
    fw::alignCaptions(toCaptions);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QStringLiteral("幣別"), form()));
    m_currency = new fw::Combo(form());
    m_currency->setObjectName(s("curtype"));
    // The blank first entry carries no data, which read() takes as no condition on the currency.
    m_currency->addItem(QString());
    // The entry shows the code with its rate, but its data is the trimmed code alone: "USD 30" on
    // screen would be compared as "USD".
    for (const QVariantList& r :
         database().rows(QStringLiteral("SELECT curtype, exrate FROM st.currency ORDER BY curtype")))
        m_currency->addItem(r.value(0).toString().trimmed() + u' ' + r.value(1).toString(),
                            r.value(0).toString().trimmed());
    row->addWidget(m_currency);
    row->addStretch(1);
    fw::Scmdbtn* readBtn = button(form(), "readbtn", QStringLiteral("讀入資料"));
    fw::Scmdbtn* allBtn = button(form(), "allbtn", QStringLiteral("全選明細"));
    fw::Scmdbtn* okBtn = button(form(), "okbtn", QStringLiteral("確定選入"));
    fw::Scmdbtn* quitBtn = button(form(), "quitbtn", QStringLiteral("放棄作業"));
    for (QWidget* b : {readBtn, allBtn, okBtn, quitBtn}) row->addWidget(b);
    l->addLayout(row);

    const rt::State& st = rt::state();
    m_list = new fw::Xbrowse(form(), QStringLiteral("xbrowse1"));
    m_list->pbrowselect = m_alias;
    fw::GridColumn tick{s("chktype"), QStringLiteral("選擇"), 4};
    tick.check = true;
    fw::GridColumn order{s("salcno"), s("S/C NO")};
    // A double click on the order number ends the window with the ticks as they stand, like
    // confirm() but without going to the first row.
    order.doubleClick = [this] { release(); };
    fw::GridColumn qty{s("tradeqty"), QStringLiteral("訂單數量")};
    qty.picture = st.cQtypic;
    fw::GridColumn open{s("balance"), QStringLiteral("目前未交數"), 14};
    open.number = true;
    // The balance is not stored: it is ordered less shipped, so 100 ordered and 30 shipped show
    // 70. Both quantities are found by name in the cursor, so the work table must hold shipqty
    // although the grid has no column for it.
    open.compute = [](const db::Cursor& c, const QVector<QVariant>& v) {
        return (v.value(c.columnOf(s("tradeqty"))).value<Decimal>() -
                v.value(c.columnOf(s("shipqty"))).value<Decimal>())
            .toString(rt::state().cQtydec);
    };
    fw::GridColumn price{s("saleprice"), QStringLiteral("單價")};
    price.picture = st.cPripic;
    // Every column in sight on the smallest screen: the codes and names
    // narrower than their fields.
    QList<fw::GridColumn> columns{tick, order, {s("goodno"), QStringLiteral("貨品代號"), 16},
                                  {s("goodname"), QStringLiteral("貨品名稱"), 24}, {s("shipdate"), QStringLiteral("預交期")},
                                  qty, open, {s("curtype"), QStringLiteral("幣別")}, price};
    // Only the tick takes input.
    for (fw::GridColumn& c : columns) c.readOnly = c.field != tick.field;
    m_list->setColumns(columns);
    for (auto* b : {m_list->scmdbtn1(), m_list->scmdbtn2(), m_list->scmdbtn3()}) b->hide();
    l->addWidget(m_list, 1);

    connect(readBtn, &QPushButton::clicked, this, &Salcadd::read);
    connect(allBtn, &QPushButton::clicked, this, &Salcadd::tickAll);
    connect(okBtn, &QPushButton::clicked, this, &Salcadd::confirm);
    connect(quitBtn, &QPushButton::clicked, this, &Salcadd::abandon);
    resize(900, 560);
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// Looks the cursor up at each call instead of keeping a reference to it.
db::Cursor& Salcadd::rows() { return session().at(m_alias); }

void Salcadd::read() {
    db::Cursor& work = rows();
    if (work.rowCount() > 0) {
        work.top();
        // Only the first row decides whether there is data: a blank goods number there, as in a
        // row not yet filled in, lets the read go on without asking. Any answer but yes leaves the
        // table as it was.
        if (!codepage::rtrim(work.text(s("goodno"))).isEmpty() &&
            msgbox(txt(u"Y檔內已有資料,是否附加代入?")) != IdYes)
            return;
    }
    // Cuts a typed code to the given width by big5Left() and drops its trailing blanks before it
    // is compared: 10 for orders and customers, 20 for goods.
    auto code = [](fw::Bgetkey* f, int width) { return codepage::rtrim(codepage::big5Left(f->text(), width)); };
    QVector<db::QueryColumn> columns;
    // The work table's own columns make the select list, so each of them must exist in st.sitem,
    // except goodname and supno, which come from st.goods. The tick is left out because it belongs
    // to this window and not to the order.
    for (const db::CursorColumn& c : work.columns()) {
        if (c.def.name == QLatin1String("chktype")) continue;
        // Names from the registry only.
        columns << db::QueryColumn{c.def.name == QLatin1String("goodname") || c.def.name == QLatin1String("supno")
                                       ? QStringLiteral("COALESCE(g.%1, '')").arg(c.def.name)
                                       : s("t.") + c.def.name,
                                   c.def};
    }
    // The left join keeps lines whose goods record is missing, with '' for the goods columns. The
    // last condition keeps open lines only: 99 shipped of 100 is read, 100 of 100 is not.
    QString sql = QStringLiteral("SELECT %1 FROM st.sitem t LEFT JOIN st.goods g ON g.goodno = t.goodno ").arg(db::selectList(columns)) + QStringLiteral(
        "WHERE t.datadate >= ? AND t.datadate <= ? AND t.salcno >= ? AND t.salcno <= ? "
        "AND t.shipdate >= ? AND t.shipdate <= ? AND t.ctmno >= ? AND t.ctmno <= ? "
        "AND t.goodno >= ? AND t.goodno <= ? AND t.shipqty < t.tradeqty");
    // The order must follow the question marks above, from and to of each range in turn; the
    // currency's value comes last, as its condition does.
    QVariantList values{m_orderDates->xbeginno()->value().toDate(), m_orderDates->xendno()->value().toDate(),
                        code(m_orders->xbeginno(), 10),         code(m_orders->xendno(), 10),
                        m_shipDates->xbeginno()->value().toDate(), m_shipDates->xendno()->value().toDate(),
                        code(m_customers->xbeginno(), 10),      code(m_customers->xendno(), 10),
                        code(m_goods->xbeginno(), 20),          code(m_goods->xendno(), 20)};
    if (const QString cur = m_currency->currentData().toString().trimmed(); !cur.isEmpty()) {
        sql += QStringLiteral(" AND t.curtype = ?");
        values << cur;
    }
    sql += QStringLiteral(" ORDER BY t.salcno, t.goodno, t.shipdate");
    const std::unique_ptr<db::Cursor> found =
        db::Cursor::fromQuery(database(), sql, values, rt::tempfile(s("C")).toLower(), db::columnTypes(columns));
    // Found rows go behind those already there, copied by column name and unticked; ticks set
    // earlier stay.
    for (found->top(); found->hasRow(); found->skip()) {
        work.append();
        for (const db::QueryColumn& c : columns) work.setValue(c.field.name, found->value(c.field.name));
        work.setValue(s("chktype"), 0);
    }
    // The whole table is counted, so the message comes only when there are no earlier rows either.
    if (work.rowCount() == 0) msgbox(txt(u"S無資料代入!"));
    work.top();
    m_list->refresh();
}

void Salcadd::tickAll() {
    db::Cursor& work = rows();
    // Sets every tick rather than turning it over, so a second click changes nothing.
    for (work.top(); work.hasRow(); work.skip()) work.setValue(s("chktype"), 1);
    work.top();
    m_list->refresh();
}

void Salcadd::confirm() {
    // The cursor is shared, so the caller finds it on the first row and not on the row last
    // ticked.
    rows().top();
    release();
}

void Salcadd::abandon() {
    db::Cursor& work = rows();
    // Removes all rows, including those present before the first read(). The loop goes back to the
    // top each time, so it does not depend on where remove() leaves the cursor.
    while (work.rowCount() > 0) {
        work.top();
        work.remove();
    }
    release();
}

}  // namespace zq::shipping
