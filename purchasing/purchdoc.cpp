/*
 * Runs the shared behaviour of the purchase document windows, with the differences taken from a
 * PurchaseKind. The constructor opens the lookup tables that the later handlers fetch from the
 * session without opening them again. Leave rules, buttons and line dialogs write into the header
 * and line cursors and then refresh the display. A change in a line moves the subtotal alone; the
 * tax follows when the tax kind is left, when one of the tax buttons is used, or at save in
 * taxAndStamp().
 */
#include "purchasing/purchdoc.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/acctmonth.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/document.h"
#include "documents/slipdoc.h"
#include "shipments/taxdlg.h"

namespace zq::purchasing {

namespace {

// The leave rules of the fields both documents have.
fw::RecordDesc sharedRules(fw::RecordDesc d, PurchDocWindow* w) {
    // The base class is not constructed yet when these rules are built, so the window pointer may
    // only be stored here. The lambdas use it later, when a field is left.
    d.field(u"tradedate").left = [w] { w->dateLeft(); };
    d.field(u"supno").left = [w] { w->supplierLeft(); };
    return d;
}

}  // namespace

shipments::TaxRules purchaseTaxRules() {
    shipments::TaxRules rules = shipments::taxRules();
    // Only whole-unit tax is forced; the other rules stay as the settings give them. taxKindLeft()
    // and taxAndStamp() both take their rules from here, so the tax shown and the tax saved agree.
    rules.wholeTax = true;
    return rules;
}

bool paidOrWrittenOff(db::Database& db, const shipments::StockKind& kind, const QString& tradeno) {
    // A document without a number is not stored yet, so there is nothing to look up.
    if (tradeno.trimmed().isEmpty()) return false;
    // A stored paid amount settles the answer, and the write-off queries below run only when it is
    // zero.
    if (!shipments::storedSide(db, kind, tradeno).paid.isZero()) return true;
    // Returns carry their write-off mark; receipts are written off in cashotra.
    if (!db.findTable(s("st"), kind.header)->field(s("paymark")))
        return db.scalar(QStringLiteral("SELECT COUNT(*) FROM st.cashotra WHERE tradeno = ?"), {tradeno}).toInt() > 0;
    // A table name cannot be a bound parameter, so it is put into the text from the kind, while
    // the document number is bound.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM st.%1 WHERE tradeno = ? AND paymark = 2").arg(kind.header),
                     {tradeno})
               .toInt() > 0;
}

// The base is initialized before m_kind, so it can still read `kind`. After the move the body must
// use m_kind, because `kind` has been emptied.
PurchDocWindow::PurchDocWindow(fw::RecordDesc desc, PurchaseKind kind)
    : StockDocWindow(sharedRules(std::move(desc), this), *kind.stock, kind.lines), m_kind(std::move(kind)) {
    db::DataSession& ss = session();
    // A table the session already has is reused, otherwise it is opened. The seeks in
    // supplierLeft() and goodsLeft() pass only a code, so they count on the order tag set here.
    for (const auto& [name, tag] : {std::pair{"goods", "goodn"}, {"sup", "supn"}, {"stock", "stockn"},
                                    {"dgoods", "dgoodsg"}, {"currency", "curtypen"}, {"sales", "salesn"}}) {
        db::Cursor* c = ss.cursor(s(name));
        if (!c) c = &ss.openTable(QStringLiteral("st"), s(name));
        c->setOrderTag(s(tag));
        c->top();
    }

    // The supplier's fields beside the code, each in the display of its name the window has.
    connect(this, &fw::StdForms::refreshed, this, [this] {
        // A refresh may come while the header view is not in the session; there is no supplier to
        // show then.
        if (!session().cursor(m_kind.header)) return;
        shipments::showRowOf(*this, s("sup"), s("supno"), {s("supname"), s("attention"), s("tel1"), s("tel2"), s("mobtel")});
    });
    connect(button(s("supfindbtn")), &QPushButton::clicked, this, &PurchDocWindow::findSupplier);
    connect(button(s("taxratebtn")), &QPushButton::clicked, this, &PurchDocWindow::taxRateButton);
    connect(button(s("untaxbtn")), &QPushButton::clicked, this, &PurchDocWindow::taxIncludedPrices);
    // The setting is read once, so a change shows in the next window opened.
    button(s("untaxbtn"))->setVisible(setting::sales::typedTax.flag());

    const QString printWindow = description().printWindow;
    // The print window's name is fixed here, but the document number is read from the key field at
    // each print.
    cmd()->printprg = [this, printWindow] { fw::callWindow(printWindow, rt::OpenAt{key()->text1()->text()}, this); };
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        button(s("supfindbtn"))->setEnabled(fw::inputMode(mode));
    });
}

// Columns are recognized by field name, and those not named here pass through unchanged. The
// lambdas capture `this`, so the grid must not outlive the window.
void PurchDocWindow::setLineColumns(QList<fw::GridColumn> columns) {
    // A position outside the row yields an empty variant and so a default Decimal, not an error.
    const auto cell = [](const db::Cursor& l, const QVector<QVariant>& v, const char* column) {
        return v.value(l.columnOf(s(column))).value<Decimal>();
    };
    for (fw::GridColumn& c : columns) {
        if (c.field == u"goodno") {
            // A code not on file passes the lookup: the cell's own check takes it.
            c.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno"), s(".t.")};
            c.valid = [this](const QString& typed) { return checkGoodsCode(typed, m_kind.quickAdd); };
            c.rightClick = [this] { findGoods(); };
            c.left = [this] { goodsLeft(); };
        } else if (c.field == u"goodname") {
            c.named = shipments::goodsText(s("goodname"));
            c.tip = QStringLiteral("按右鍵輸入貨品備註");
            c.rightClick = [this] { editRemark(); };
        } else if (c.field == u"gunit") {
            c.named = shipments::goodsText(s("unit"));
        } else if (c.field == u"tradeqty") {
            c.tip = QStringLiteral("按右鍵可計算數量");
            c.rightClick = [this] { calculateQty(); };
            c.left = [this] { showSubtotal(); };
        } else if (c.field == u"saleprice") {
            c.doubleClick = [this] { priceHistory(); };
            c.left = [this] { showSubtotal(); };
        } else if (c.field == u"lineamount") {
            c.number = true;
            // The total is worked out from the row values handed in, with the cursor used only to
            // find column positions, so it does not depend on the current line.
            c.compute = [cell](const db::Cursor& l, const QVector<QVariant>& v) {
                return shipments::lineAmount(cell(l, v, "tradeqty"), cell(l, v, "saleprice"), rt::state().cAmodec)
                    .toString(rt::state().cAmodec);
            };
        }
    }
    itemGrid()->setColumns(columns);
}

// ---- Header ----

void PurchDocWindow::newDocument() {
    if (!beginDocument()) return;
    refresh();
    focusAfterNew();
}

void PurchDocWindow::dateLeft() {
    sales::dateLeft(*this, m_kind.stock->doc, QStringLiteral("X進貨日期未輸入"), s("tradedate"));
}

bool PurchDocWindow::supplierLeft() {
    db::Cursor& h = header();
    const QString sup = shipments::codeOf(h, "supno", 10);
    db::Cursor& c = session().at(s("sup"));
    if (sup.isEmpty()) return true;
    if (!c.seekValues({sup})) {
        // The code field's own check has said so.
        edit(s("supno"))->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // The window's own fills come first, then the account month from the supplier's debtday as a
    // whole number. One refresh shows both.
    supplierFilled(c);
    shipments::fillAccountMonth(h, c.number(s("debtday")).toString(0).toInt());
    refresh();
    return true;
}

void PurchDocWindow::findSupplier() {
    if (!editing()) return;
    const QString found =
        fw::callWindow(QStringLiteral("supssfmt"), {}, this).as<QString>().value_or(QString()).trimmed();
    // A blank answer or one starting with NOSHOW counts as no choice and leaves the supplier as it
    // was.
    if (!found.isEmpty() && !found.startsWith(s("NOSHOW")) && header().hasRow()) {
        header().setValue(s("supno"), found);
        refresh();
    }
    // Only the code was written above. The dependent fills belong to supplierLeft(), the leave
    // rule of the field that gets the focus here.
    edit(s("supno"))->setFocus(Qt::OtherFocusReason);
}

void PurchDocWindow::taxKindLeft() {
    if (!editing()) return;
    shipments::retax(header(), false, purchaseTaxRules());
    refresh();
}

void PurchDocWindow::showSubtotal() {
    header().setValue(s("amount"), QVariant::fromValue(shipments::linesAmount(lines(), s("saleprice"))));
    refresh();
}

void PurchDocWindow::taxRateButton() {
    if (!editing()) return;
    const int kind = header().number(s("taxmark")).toString(0).toInt();
    const fw::WindowAnswer a =
        fw::callWindow(m_kind.taxDialog, shipments::TaxRateRequest{m_kind.header + s(".taxrate"), pcondflag()}, this);
    // An answer starting with Y carries the rate behind that letter. The tax is recomputed only if
    // the header's kind was TaxAdded before the dialog opened.
    if (kind == shipments::TaxAdded && a.value.startsWith(u'Y'))
        shipments::taxAtRate(header(), shipments::numberAt(a.value, 2, 8));
    refresh();
}

void PurchDocWindow::taxIncludedPrices() {
    if (!editing()) return;
    shipments::untaxPrices(header(), lines(), false);
    refresh();
}

// ---- Lines ----

void PurchDocWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const QString c = shipments::codeOf(l, "goodno", 20);
    // A blank or unknown code leaves price, units and subtotal untouched.
    if (c.isEmpty() || !g.seekValues({c})) return;
    // The default price seeks no other goods.
    if (l.number(s("saleprice")).isZero())
        if (const std::optional<Decimal> p = defaultPrice(c)) l.setValue(s("saleprice"), QVariant::fromValue(*p));
    shipments::fillUnits(l, g);
    showSubtotal();
    itemGrid()->refresh();
}

std::optional<Decimal> PurchDocWindow::defaultPrice(const QString& goodno) {
    const QString rule = m_kind.priceSetting();
    if (rule == u"0") {
        db::Cursor& g = session().at(s("goods"));
        // Goods not on file give a price of zero, which differs from no result: goodsLeft() writes
        // the zero but skips a missing value.
        if (goodno.isEmpty() || !g.seekValues({goodno})) return Decimal();
        const Decimal rate = header().number(s("exrate"));
        // A blank rate counts as 1. A cost of 64 gives 2 at rate 32, and stays 64 at rate 0.
        return (g.number(s("cost")) / (rate.isZero() ? Decimal(1) : rate)).rounded(rt::state().cPridec);
    }
    if (rule == u"1") {
        // Both kinds of document look in the receipt lines. The newest date comes first, the
        // higher document number decides within a day, and only the first row is used.
        const auto last = database().rows(
            QStringLiteral("SELECT saleprice FROM st.ipitem WHERE supno = ? AND goodno = ? "
                           "ORDER BY tradedate DESC, tradeno DESC"),
            {shipments::codeOf(header(), "supno", 10), goodno});
        return last.isEmpty() ? Decimal() : Decimal::fromString(last.first().value(0).toString());
    }
    return std::nullopt;
}

// ---- Save and delete ----

bool PurchDocWindow::amountsMayChange() {
    // The order matters: outside edit mode the database is not asked, and the user is asked only
    // when the document turns out to be paid or written off.
    return pcondflag() != fw::ModeEdit || !paidOrWrittenOff(database(), *m_kind.stock, number()) ||
           msgbox(QStringLiteral("Y此") + m_kind.name + QStringLiteral("已付款或沖帳,是否修改金額?")) == IdYes;
}

shipments::StockSide PurchDocWindow::taxAndStamp(const QVector<int>& rows) {
    // The tax has to come before the total is read, because `tamount` in the header is the figure
    // this step brings up to date.
    shipments::taxLines(header(), lines(), rows, purchaseTaxRules());
    shipments::StockSide now = shipments::stampLines(header(), lines(), rows);
    now.total = header().number(s("tamount"));
    return now;
}

void PurchDocWindow::deleteDocument() {
    if (!header().hasRow()) {
        msgbox(QStringLiteral("S檔內無任何資料"));
        return;
    }
    // Unlike amountsMayChange(), this leaves the user no choice. It stands before the question so
    // that nobody confirms a delete that is then refused.
    if (paidOrWrittenOff(database(), *m_kind.stock, number())) {
        msgbox(QStringLiteral("S此") + m_kind.name + QStringLiteral("已付款或沖帳,不可刪除"));
        return;
    }
    if (msgbox(QStringLiteral("Y確定刪除本筆資料")) != IdYes) return;
    cmd()->doDelete();
    backToHeader();
}

// ---- Line dialogs ----

void PurchDocWindow::findGoods() {
    // Picked goods take the same path as a typed code, so default price, units and subtotal
    // follow.
    if (pickGoods()) goodsLeft();
}

void PurchDocWindow::editRemark() { lineRemark(m_kind.remarkDialog); }

void PurchDocWindow::calculateQty() {
    if (!lineQuantity(m_kind.qtyDialog)) return;
    showSubtotal();
    itemGrid()->refresh();
}

void PurchDocWindow::priceHistory() {
    if (!editing() || !lines().hasRow()) return;
    rt::State& st = rt::state();
    // The line's position is noted before the dialog opens and handed to lineDialogsDone() before
    // the price is written to the current line.
    const int at = lines().currentIndex();
    const db::TableDef& item = *database().findTable(s("st"), s("ipitem"));
    const QVector<db::QueryColumn> columns{
        db::QueryColumn::of(item, s("i"), s("tradeno")), db::QueryColumn::of(item, s("i"), s("tradedate")),
        db::QueryColumn::of(item, s("i"), s("supno")),
        {s("COALESCE(p.supname, '')"), *database().findTable(s("st"), s("sup"))->field(s("supname"))},
        db::QueryColumn::of(item, s("i"), s("saleprice"))};
    const QString alias = rt::tempfile(s("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT %1 FROM st.ipitem i LEFT JOIN st.sup p ON p.supno = i.supno "
                       "WHERE i.goodno = ? AND i.supno = ? ORDER BY i.tradedate DESC, i.tradeno DESC")
            .arg(db::selectList(columns)),
        {shipments::codeOf(lines(), "goodno", 20), shipments::codeOf(header(), "supno", 10)}, alias,
        db::columnTypes(columns)));
    // The global names the cursor for the lookup window, so it must be set before the call, and
    // the cursor may be closed only afterwards.
    st.cTfile = alias;
    // Leaving without a choice becomes zero, which the test below treats as nothing to write.
    const Decimal price = fw::pick<Decimal>(QStringLiteral("lookiprice"), {}, this).value_or(Decimal());
    session().close(alias);
    lineDialogsDone(at);
    // A line with a price keeps it.
    if (lines().number(s("saleprice")).isZero() && !price.isZero()) {
        lines().setValue(s("saleprice"), QVariant::fromValue(price));
        showSubtotal();
    }
    itemGrid()->refresh();
}

}  // namespace zq::purchasing
