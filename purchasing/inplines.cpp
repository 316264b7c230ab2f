// The purchase receipt's line rules and tools: the goods code check with
// its default price and units, what the cells open on a right-click or a
// double-click, the batch add and the tax tools. They change the buffers
// only; Save writes them.
#include <QPushButton>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "purchasing/input.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/calc.h"
#include "shipments/pickers.h"
#include "shipments/tax.h"

namespace zq::purchasing {

namespace {

QString s(const char* latin) { return QString::fromLatin1(latin); }
QString set5(int pos) { return rt::settings().getnmark(u'5', pos); }
QString goodsOf(const db::Cursor& l) { return codepage::big5Left(l.text(s("goodno")), 20).trimmed(); }

}  // namespace

void InputWindow::lineDialogsDone(int at) {
    session().select(QStringLiteral("ipitem_v"));
    if (at >= 0 && at < lines().rowsInOrder()) lines().gotoRow(at);
    itemGrid()->refresh();
}

std::optional<Decimal> InputWindow::defaultPrice(const QString& goodno) {
    const QString rule = set5(103);
    if (rule == u"0") {
        db::Cursor& g = session().at(s("goods"));
        if (goodno.isEmpty() || !g.seekValues({goodno})) return Decimal();
        const Decimal rate = header().number(s("exrate"));
        return (g.number(s("cost")) / (rate.isZero() ? Decimal(1) : rate)).rounded(rt::state().cPridec);
    }
    if (rule == u"1") {
        const auto last = database().rows(
            QStringLiteral("SELECT saleprice FROM st.ipitem WHERE supno = ? AND goodno = ? ORDER BY tradedate DESC, tradeno DESC"),
            {codepage::big5Left(header().text(s("supno")), 10).trimmed(), goodno});
        return last.isEmpty() ? Decimal() : Decimal::fromString(last.first().value(0).toString());
    }
    return std::nullopt;
}

void InputWindow::cellEntered() {
    if (!editing() || !lines().hasRow()) return;
    db::Cursor& l = lines();
    const int column = itemGrid()->grid1()->currentIndex().column();
    if (column == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no")))) {
        if (!l.number(s("line_no")).isZero()) return;
        l.setValue(s("line_no"), l.position() + 1);
    } else if (column == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("goodno")))) {
        if (!l.number(s("saleprice")).isZero() || goodsOf(l).isEmpty()) return;
        const std::optional<Decimal> p = defaultPrice(goodsOf(l));
        if (!p) return;
        l.setValue(s("saleprice"), QVariant::fromValue(*p));
    } else {
        return;
    }
    itemGrid()->refresh();
}

void InputWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    QString c = codepage::big5Left(l.text(s("goodno")), 25).trimmed();
    if (set5(105) != u"0" && !c.isEmpty()) {
        // A bar code names its goods.
        const auto hit = database().rows(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = ? ORDER BY goodno"), {c});
        if (!hit.isEmpty()) {
            c = hit.first().value(0).toString().trimmed();
            l.setValue(s("goodno"), c);
        }
    }
    c = codepage::big5Left(c, 20).trimmed();
    bool found = !c.isEmpty() && g.seekValues({c});
    if (!c.isEmpty() && !found) {
        const int row = l.currentIndex();
        QString added;
        // Setting 5/106 "0": a code not on file is refused; otherwise the quick add is offered.
        if (set5(106) == u"0") {
            msgbox(QStringLiteral("S 資料不存在,請重新輸入"));
        } else if (msgbox(QStringLiteral("Y 資料不在檔內,是否新增?")) == IdYes) {
            db::Cursor* u = session().cursor(s("goods_uv"));
            if (!u) u = &session().openView(s("goods_uv"), false);
            u->append();
            const fw::WindowAnswer a = fw::callWindow(QStringLiteral("newgoods"), {c}, this);
            // The quick add writes its row; a row it left unwritten goes.
            if (db::Cursor* left = session().cursor(s("goods_uv"))) left->tablerevert(true);
            added = a.value.trimmed().startsWith(s("NOSHOW")) ? QString() : a.value.trimmed();
        }
        session().select(QStringLiteral("ipitem_v"));
        l.gotoRow(row);
        found = !added.isEmpty() && g.seekValues({added});
        if (!found) {
            // Refused: back into the cell.
            QMetaObject::invokeMethod(
                this, [this, row] {
                    const int n = itemGrid()->shownColumnOf(s("goodno"));
                    itemGrid()->grid1()->setFocus(Qt::OtherFocusReason);
                    itemGrid()->grid1()->setCurrentIndex(itemGrid()->model()->index(row, itemGrid()->modelColumn(n)));
                },
                Qt::QueuedConnection);
            return;
        }
        c = added;
        l.setValue(s("goodno"), c);
    }
    if (l.number(s("saleprice")).isZero() && !c.isEmpty())
        if (const std::optional<Decimal> p = defaultPrice(c)) l.setValue(s("saleprice"), QVariant::fromValue(*p));
    if (found) {
        for (const char* f : {"punit1", "punit2", "unit"})
            if (l.text(s(f)).trimmed().isEmpty()) l.setValue(s(f), g.value(s(f)));
        for (const char* f : {"pquan1", "pquan2"})
            if (l.number(s(f)).isZero()) l.setValue(s(f), g.value(s(f)));
    }
    showSubtotal();
    itemGrid()->refresh();
}

void InputWindow::findGoods() {
    if (!editing() || !lines().hasRow()) return;
    rt::State& st = rt::state();
    const int at = lines().currentIndex();
    st.cSelgoodno = QString(20, u' ');
    fw::callWindow(QStringLiteral("getgoods"), {}, this);
    lineDialogsDone(at);
    if (!st.cSelgoodno.trimmed().isEmpty()) {
        lines().setValue(s("goodno"), st.cSelgoodno.trimmed());
        goodsLeft();
    }
}

void InputWindow::editRemark() {
    if (!lines().hasRow()) return;
    const int at = lines().currentIndex();
    fw::callWindow(QStringLiteral("inprem"), {pcondflag()}, this);
    lineDialogsDone(at);
}

void InputWindow::calculateQty() {
    if (!editing() || !lines().hasRow()) return;
    db::Cursor& l = lines();
    const int at = l.currentIndex();
    rt::state().cIgoodno = shipments::quantityRequest(l, pcondflag(), rt::state().cQtydec);
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getiqty"), {}, this);
    lineDialogsDone(at);
    if (!shipments::applyQuantityAnswer(lines(), a.value)) return;
    showSubtotal();
    itemGrid()->refresh();
}

void InputWindow::priceHistory() {
    if (!editing() || !lines().hasRow()) return;
    rt::State& st = rt::state();
    const int at = lines().currentIndex();
    const db::TableDef* item = database().findTable(s("st"), s("ipitem"));
    const db::TableDef* sup = database().findTable(s("st"), s("sup"));
    const QString alias = rt::tempfile(s("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT i.tradeno, i.tradedate, i.supno, COALESCE(p.supname, '') AS supname, i.saleprice "
                       "FROM st.ipitem i LEFT JOIN st.sup p ON p.supno = i.supno "
                       "WHERE i.goodno = ? AND i.supno = ? ORDER BY i.tradedate DESC, i.tradeno DESC"),
        {goodsOf(lines()), codepage::big5Left(header().text(s("supno")), 10).trimmed()}, alias,
        {*item->field(s("tradeno")), *item->field(s("tradedate")), *item->field(s("supno")),
         *sup->field(s("supname")), *item->field(s("saleprice"))}));
    st.nSaleprice = Decimal();
    st.cTfile = alias;
    session().select(alias);
    fw::callWindow(QStringLiteral("lookiprice"), {}, this);
    session().close(alias);
    lineDialogsDone(at);
    // A line with a price keeps it.
    if (lines().number(s("saleprice")).isZero() && !st.nSaleprice.isZero()) {
        lines().setValue(s("saleprice"), QVariant::fromValue(st.nSaleprice));
        showSubtotal();
    }
    itemGrid()->refresh();
}

// ---- Tools ----

void InputWindow::batchFill() {
    if (!editing()) return;
    shipments::batchFill(this, QStringLiteral("ipgoodadd"));
    lineDialogsDone(0);
}

void InputWindow::taxIncludedPrices() {
    if (!editing()) return;
    db::Cursor& l = lines();
    const int dec = rt::state().cAmodec, pdec = rt::state().cPridec;
    const Decimal r = shipments::taxRate(header().number(s("taxrate")), shipments::taxRules());
    const Decimal factor = Decimal(1) + r / Decimal(100);
    auto sum = [&] {
        Decimal t;
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            t += shipments::lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), dec);
        }
        return t;
    };
    const Decimal included = sum();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("saleprice"), QVariant::fromValue((l.number(s("saleprice")) / factor).rounded(pdec)));
    }
    const Decimal excluded = sum();
    db::Cursor& h = header();
    h.setValue(s("amount"), QVariant::fromValue(excluded));
    h.setValue(s("tax"), QVariant::fromValue((included - excluded).rounded(0)));
    h.setValue(s("tamount"), QVariant::fromValue(included));
    h.setValue(s("taxmark"), shipments::TaxAdded);
    if (l.rowsInOrder() > 0) l.gotoRow(0);
    session().select(QStringLiteral("inp_v"));
    refresh();
}

void InputWindow::receiptTaxRate() {
    if (!editing()) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getitax"), {s("inp_v.taxrate"), pcondflag()}, this);
    session().select(QStringLiteral("inp_v"));
    db::Cursor& h = header();
    if (a.value.startsWith(u'Y') && h.number(s("taxmark")) == Decimal(shipments::TaxAdded)) {
        const Decimal rate = Decimal::fromString(a.value.mid(1, 8).trimmed());
        const Decimal tax = (rate / Decimal(100) * h.number(s("amount"))).rounded(0);
        h.setValue(s("tax"), QVariant::fromValue(tax));
        h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
    }
    refresh();
}

}  // namespace zq::purchasing
