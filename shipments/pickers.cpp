/*
 * Fills a stock document's lines in bulk from goods the user ticks in a modal picker. batchFill()
 * drives it: it makes a work table in the document's session, passes the alias to GoodsPicker, and
 * takes up whatever rows are left when the window closes. In between, fill() queries the goods
 * master or the customer's earlier lines and appends the hits to that table through the grid's
 * alias. The table is thus the one channel between the two, and an empty table means nothing was
 * chosen. Afterwards batchFill() prices the ticked rows, appends them to the document, renumbers
 * the lines and sums the header amount.
 */
#include "shipments/pickers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

namespace {

// The goods fields a work row takes, as named in `goods`.
const QStringList& goodsFields() {
    // The order matters: fill() selects these fields after goodno in this order and writes them
    // back by position, field i from result column i + 1. Each name must also have a clause in
    // pickerFields().
    static const QStringList f{s("goodname"), s("quantity"), s("unit"),   s("listprice"), s("cost"),
                               s("punit1"),   s("punit2"),   s("pquan1"), s("pquan2"),    s("scost")};
    return f;
}

db::FieldDef dateDef() {
    db::FieldDef d;
    d.type = db::FieldType::D;
    return d;
}

}  // namespace

const QStringList& pickerFields() {
    // These clauses must cover goodsFields() and the fields batchFill() copies, as both go by
    // name. Five are not read from the goods master under their own name: chktype and tradeqty are
    // the user's input, saleprice2 keeps the list price, saleprice is computed by batchFill(), and
    // goodno is the key. N(13,3) is a width of 13 with three decimals.
    static const QStringList f{s("chktype N(1,0)"), s("goodno C(20)"),    s("goodname C(40)"), s("quantity N(13,3)"),
                               s("tradeqty N(13,3)"), s("unit C(4)"),     s("listprice N(14,4)"), s("cost N(14,4)"),
                               s("punit1 C(4)"),    s("punit2 C(4)"),     s("pquan1 N(10,4)"), s("pquan2 N(10,4)"),
                               s("scost N(14,4)"),  s("saleprice2 N(14,4)"), s("saleprice N(14,4)")};
    return f;
}

const PickerMember& pickerMember(const QString& name) {
    // The position of a source caption, counted from 1, is the value fill() tests: 1 the goods
    // master, 2 sales lines, 3 return lines. A new source must be added at the end and given a
    // branch there. The list is static, so the references handed out stay valid for callers such
    // as batchFill() that hold one while the window is open.
    static const QList<PickerMember> members{
        {s("opgoodadd"), s("outp_v"), s("opitem_v"), {QStringLiteral("貨品基本檔"), QStringLiteral("銷貨資料檔")}, true,
         QStringLiteral("本次出貨數"), setting::sales::slipPrice, false},
        {s("opgoodaddo"), s("outpback_v"), s("obitem_v"),
         {QStringLiteral("貨品基本檔"), QStringLiteral("銷貨資料檔"), QStringLiteral("銷退資料檔")}, false,
         QStringLiteral("本次出貨數"), setting::sales::returnPrice, false},
        {s("ipgoodadd"), s("inp_v"), s("ipitem_v"), {QStringLiteral("貨品基本檔")}, true, QStringLiteral("本次進貨數"),
         setting::purchase::receiptPrice, true},
    };
    for (const PickerMember& m : members)
        if (m.name.compare(name, Qt::CaseInsensitive) == 0) return m;
    // An unknown name gets the sales slip's entry rather than a failure, so a new picker needs its
    // own row above before it is registered.
    return members.first();
}

// ---- The picker ----

GoodsPicker::GoodsPicker(const PickerMember& member, const rt::WindowArgs& args)
    : StdForms(member.name, false), m_member(member), m_work(args.as<GoodsPickerRequest>().work) {
    setWindowTitle(QStringLiteral("貨品基本檔整批代入"));
    pxytype = 5;
    // The work table and the document's header live in the caller's session, and fill() looks both
    // up through this window's session().
    joinCaller(this);
    // Comes before the grid columns below, which copy cQtypic and cPripic out of the state.
    rt::fillNumberPictures();
    auto* l = new QVBoxLayout(form());
    // With a single source there is no choice field and m_source stays null, which fill() reads as
    // source 1.
    if (member.sources.size() > 1) {
        auto* row = new QHBoxLayout;
        row->addWidget(new QLabel(QStringLiteral("資料選擇方式"), form()));
        m_source = new fw::Opkey(form());
        m_source->setObjectName(s("opkey1"));
        m_source->setOptions(member.sources);
        m_source->setValue(1);
        row->addWidget(m_source, 1);
        l->addLayout(row);
    }
    const auto code = [&](const char* name, const QString& caption, bool greatest) {
        auto* f = new fw::Fgetkey(form());
        f->setObjectName(s(name));
        f->setCaption(caption);
        f->pshowform = s("seekgood");
        f->pshowselect = s("goods");
        f->pshoworder = s("goodn");
        f->pshowkey = s("goodno");
        f->pkeepcase = true;
        db::FieldDef d;
        d.width = 20;
        f->text1()->setFieldDef(d);
        // The range starts out from the lowest to the highest code on file. When the lookup finds
        // no value the box stays blank.
        if (const auto v = fw::extremeValue(database(), s("goods"), s("goodno"), greatest)) f->text1()->setText(v->toString());
        return f;
    };
    m_from = code("fgetkey1", QStringLiteral("貨品代號從"), false);
    m_to = code("fgetkey2", QStringLiteral("至"), true);
    m_to->label1()->setContextMenuPolicy(Qt::CustomContextMenu);
    // A right-click on the second caption copies the first code over, narrowing the range to one
    // code without typing it twice.
    connect(m_to->label1(), &QWidget::customContextMenuRequested, this,
            [this] { m_to->text1()->setText(m_from->text1()->text()); });
    auto* codes = new QHBoxLayout;
    codes->addWidget(m_from);
    codes->addWidget(m_to);
    codes->addStretch(1);  // the range stays beside its caption in a wide picker
    l->addLayout(codes);
    // The purchase picker has no date boxes, so m_fromDate and m_toDate stay null. That holds
    // because its one source is the goods master, and fill() reads the dates for sources 2 and 3
    // alone. A second source for purchases would need the boxes too.
    if (!member.purchase) {
        auto* dates = new QHBoxLayout;
        dates->addWidget(new QLabel(QStringLiteral("銷貨日期從"), form()));
        m_fromDate = new fw::Stextbox(form());
        m_fromDate->setObjectName(s("stextbox1"));
        m_fromDate->setFieldDef(dateDef());
        m_fromDate->setValue(rt::state()._xtoday);
        dates->addWidget(m_fromDate);
        dates->addWidget(new QLabel(QStringLiteral("至"), form()));
        m_toDate = new fw::Stextbox(form());
        m_toDate->setObjectName(s("stextbox2"));
        m_toDate->setFieldDef(dateDef());
        m_toDate->setValue(rt::state()._xtoday);
        dates->addWidget(m_toDate);
        dates->addStretch(1);
        l->addLayout(dates);
    }
    if (member.nameFilter) {
        m_name = new fw::Getkey(form());
        m_name->setObjectName(s("getkey1"));
        m_name->setCaption(QStringLiteral("貨品名稱"));
        db::FieldDef d;
        d.width = 40;
        m_name->text1()->setFieldDef(d);
        l->addWidget(m_name);
    }

    m_grid = new fw::Xbrowse(form());
    m_grid->pbrowselect = m_work;
    // The tick and the quantity are the two columns left editable; the others show goods data and
    // are read-only.
    fw::GridColumn tick{s("chktype"), QStringLiteral("選擇")};
    tick.check = true;
    fw::GridColumn stock{s("quantity"), QStringLiteral("目前庫存")};
    stock.picture = rt::state().cQtypic;
    stock.readOnly = true;
    fw::GridColumn qty{s("tradeqty"), member.quantityCaption};
    qty.picture = rt::state().cQtypic;
    fw::GridColumn price{s("listprice"), QStringLiteral("標準售價")};
    price.picture = rt::state().cPripic;
    price.readOnly = true;
    m_grid->setColumns({tick, {.field = s("goodno"), .caption = QStringLiteral("貨品代號"), .readOnly = true},
                        {.field = s("goodname"), .caption = QStringLiteral("貨品名稱"), .readOnly = true}, stock, qty,
                        {.field = s("unit"), .caption = QStringLiteral("單位"), .readOnly = true}, price});
    l->addWidget(m_grid, 1);

    auto* buttons = new QHBoxLayout;
    m_fill = new QPushButton(QStringLiteral("資料代入"), form());
    m_fill->setObjectName(s("command3"));
    m_fill->setAutoDefault(false);
    buttons->addWidget(m_fill);
    buttons->addStretch(1);
    addOkQuit(form(), buttons, m_ok, m_cancel);
    l->addLayout(buttons);

    answerCancelled(QString());
    connect(m_fill, &QPushButton::clicked, this, [this] { fill(); });
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (db::Cursor* w = session().cursor(m_work)) w->top();
        release();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        // Emptying the table is how Cancel reaches batchFill(), which then reports that nothing
        // was taken. The loop has no skip: it relies on remove() bringing the next row under the
        // cursor.
        if (db::Cursor* w = session().cursor(m_work))
            for (w->top(); w->hasRow();) w->remove();
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void GoodsPicker::fill() {
    // Nothing is cleared first, so a second fill adds to the rows already listed and keeps their
    // ticks and quantities. The same goods can then be listed twice.
    db::Cursor* work = session().cursor(m_work);
    if (!work) return;
    db::Database& db = database();
    const QString from = codepage::rtrim(m_from->text1()->text()), to = codepage::rtrim(m_to->text1()->text());
    const QString name = m_name ? m_name->text1()->text().trimmed() : QString();
    const int source = m_source ? m_source->value() : 1;
    // The same ordering expression serves the range test and the ORDER BY, so the codes between
    // the two ends are the ones the sorted list shows between them.
    const QString order = db.dialect().textOrder(s("l.goodno"));
    QStringList pick;
    // The LEFT JOIN yields nulls for a code that is no longer in the goods master. Text fields
    // then become '' and the others 0, for example COALESCE(g.unit, '') but COALESCE(g.cost, 0).
    for (const QString& f : goodsFields()) pick << QStringLiteral("COALESCE(g.%1, %2)").arg(f, f == s("goodname") || f.startsWith(s("punit")) || f == s("unit") ? s("''") : s("0"));
    QString sql;
    // The code range in the order of codes.
    const QString where = QStringLiteral("%1 >= %2 AND %1 <= %2").arg(order, db.dialect().textOrder(s("?")));
    // One value for each placeholder: the second argument of the range condition is used twice
    // there, once for each end.
    QVariantList values{from, to};
    const fw::Condition named = name.isEmpty() ? fw::Condition{} : fw::containsText(s("g.goodname"), name);
    if (source == 1) {
        sql = QStringLiteral("SELECT l.goodno, %1 FROM st.goods l LEFT JOIN st.goods g ON g.goodno = l.goodno WHERE %2")
                  .arg(pick.join(s(", ")), where);
    } else {
        const bool returns = source == 3;
        const QString header = returns ? s("st.outback") : s("st.outp"), lines = returns ? s("st.obitem") : s("st.opitem");
        db::Cursor* doc = session().cursor(m_member.header);
        const QString ctmno = doc && doc->hasRow() ? doc->text(s("ctmno")) : QString();
        // DISTINCT makes goods sold on three slips in the period one row. The name filter goes
        // inside this query, while the code range stays on the outer one.
        QString inner = QStringLiteral("SELECT DISTINCT i.goodno FROM %1 i JOIN %2 h ON h.tradeno = i.tradeno "
                                       "LEFT JOIN st.goods g ON g.goodno = i.goodno "
                                       "WHERE h.ctmno = ? AND h.tradedate BETWEEN ? AND ?")
                            .arg(lines, header);
        QVariantList innerValues{ctmno, db::dateText(m_fromDate->value().toDate()), db::dateText(m_toDate->value().toDate())};
        if (!named.sql.isEmpty()) {
            inner += s(" AND ") + named.sql;
            innerValues += named.values;
        }
        sql = QStringLiteral("SELECT l.goodno, %1 FROM (%2) l LEFT JOIN st.goods g ON g.goodno = l.goodno WHERE %3")
                  .arg(pick.join(s(", ")), inner, where);
        // The placeholders are bound by position. The inner query stands before the range
        // condition in the text, so its customer, dates and name must come first.
        values = innerValues + values;
    }
    // Sources 2 and 3 have already applied the name in their inner query; adding it here as well
    // would leave more values than they need.
    if (source == 1 && !named.sql.isEmpty()) {
        sql += s(" AND ") + named.sql;
        values += named.values;
    }
    sql += s(" ORDER BY ") + order;
    for (const QVariantList& r : db.rows(sql, values)) {
        work->bottom();
        work->append();
        work->setValue(s("chktype"), 0);
        work->setValue(s("goodno"), r.value(0));
        for (int i = 0; i < goodsFields().size(); ++i) work->setValue(goodsFields()[i], r.value(i + 1));
        work->setValue(s("tradeqty"), 0);
        work->setValue(s("saleprice2"), work->value(s("listprice")));
        work->setValue(s("saleprice"), 0);
    }
    work->top();
    m_grid->refresh();
}

// ---- The batch fill ----

namespace {

// The price on the party's newest document with these goods, or -1 when there is none. The
// negative mark lets the caller tell "never traded" from a recorded price of 0.
Decimal latestPrice(db::Database& db, bool purchase, const QString& party, const QString& goodno) {
    const QString sql = purchase ? s("SELECT i.saleprice FROM st.ipitem i JOIN st.inp h ON h.tradeno = i.tradeno "
                                     "WHERE h.supno = ? AND i.goodno = ? ORDER BY h.tradedate DESC")
                                 : s("SELECT i.saleprice FROM st.opitem i JOIN st.outp h ON h.tradeno = i.tradeno "
                                     "WHERE h.ctmno = ? AND i.goodno = ? ORDER BY h.tradedate DESC");
    const QVector<QVariantList> rows = db.rows(sql, {party, goodno});
    return rows.isEmpty() ? Decimal(-1) : decimalOf(rows.first().value(0));
}

}  // namespace

void batchFill(fw::StdForms* document, const QString& name) {
    // Outside new and edit mode the call does nothing, and no work table is made.
    if (document->pcondflag() != fw::ModeNew && document->pcondflag() != fw::ModeEdit) return;
    const PickerMember& m = pickerMember(name);
    db::DataSession& session = document->session();
    const QString work = rt::tempfile(s("C")).toLower();
    db::Cursor& rows = rt::createdbf(session, work, pickerFields());
    // The window is modal, so the next line runs once the user has closed it. From here every way
    // out must erase the work table.
    fw::callWindow(m.name, GoodsPickerRequest{work}, document);
    rows.top();
    if (!rows.hasRow()) {
        msgbox(QStringLiteral("S 無資料代入"));
        rt::erasetemp(session, work);
        return;
    }
    // Only a kept row skips, since remove() already brings up the next one; skipping after both
    // would pass over rows.
    for (rows.top(); rows.hasRow();)
        if (rows.number(s("chktype")).isZero()) rows.remove();
        else rows.skip();

    db::Database& db = document->database();
    db::Cursor& header = session.at(m.header);
    Decimal rate = header.number(s("exrate"));
    // A rate of 0 counts as 1, which keeps the divisions below defined. With a rate of 30, a cost
    // of 600 becomes 20 in the document's currency. The list price is taken as it stands, without
    // conversion.
    if (rate.isZero()) rate = 1;
    const int priceDecimals = setting::decimals::price.digit();
    const QString priceRule = m.priceSetting();
    const bool scostRule = setting::sales::costRule() == QLatin1String("0");
    const QString party = header.text(m.purchase ? s("supno") : s("ctmno"));
    for (rows.top(); rows.hasRow(); rows.skip()) {
        const QString goodno = rows.text(s("goodno"));
        const Decimal list = rows.number(s("listprice"));
        // Taken before the sales branch overwrites the row's cost, which this value is computed
        // from.
        const Decimal average = (rows.number(s("cost")) / rate).rounded(priceDecimals);
        Decimal price;
        if (!m.purchase) {
            if (priceRule == QLatin1String("0")) price = list;
            else if (priceRule == QLatin1String("1")) {
                // The return picker comes here too, so its default is the customer's last price on
                // a sales slip, not on a return. A last price of 0 falls back to the list price
                // like no price at all.
                const Decimal last = latestPrice(db, false, party, goodno);
                price = last.isNegative() || last.isZero() ? list : last;
            }
            rows.setValue(s("cost"), scostRule ? (rows.number(s("scost")) / rate).rounded(priceDecimals) : average);
        } else {
            if (priceRule == QLatin1String("0")) price = average;
            else if (priceRule == QLatin1String("1")) {
                const Decimal last = latestPrice(db, true, party, goodno);
                // Unlike the sales side, a last purchase price of 0 is kept; the average cost
                // steps in only when the supplier has no receipt for the goods.
                price = last.isNegative() ? average : last;
            }
        }
        rows.setValue(s("saleprice"), price);
    }

    db::Cursor& lines = session.at(m.lines);
    // Lines without a goods code or a quantity go before the new ones are appended, so this test
    // does not touch the rows just picked.
    for (lines.top(); lines.hasRow();)
        if (lines.text(s("goodno")).trimmed().isEmpty() || lines.number(s("tradeqty")).isZero()) lines.remove();
        else lines.skip();
    // Purchase lines get no cost and no saleprice2 from the work table.
    QStringList taken{s("goodno"), s("tradeqty"), s("unit"), s("punit1"), s("punit2"), s("pquan1"), s("pquan2"), s("saleprice")};
    if (!m.purchase) taken << s("cost") << s("saleprice2");
    for (rows.top(); rows.hasRow(); rows.skip()) {
        lines.bottom();
        lines.append();
        for (const QString& f : taken) lines.setValue(f, rows.value(f));
    }
    rt::erasetemp(session, work);

    const int amountDecimals = setting::decimals::homeTotal.digit();
    Decimal amount;
    int n = 0;
    // Runs over old and new lines alike, which closes the gaps the removal left in line_no. Each
    // line is rounded before it is added: with no decimals, two lines of 4.4 give 4 + 4 = 8, where
    // rounding the sum 8.8 would give 9.
    for (lines.top(); lines.hasRow(); lines.skip()) {
        lines.setValue(s("line_no"), ++n);
        amount += (lines.number(s("tradeqty")) * lines.number(s("saleprice"))).rounded(amountDecimals);
    }
    header.setValue(s("amount"), amount);
    lines.top();
    document->refresh();
}

void registerPickers() {
    for (const char* name : {"opgoodadd", "opgoodaddo", "ipgoodadd"})
        rt::registerWindow(s(name), [name](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new GoodsPicker(pickerMember(s(name)), a));
        });
}

}  // namespace zq::shipments
