// The sales slip's line dialogs and line tools: what the cells open on a
// right-click or a double-click, the batch fill, discount and tax tools and
// the bar-code entry. They change the buffers only; Save writes them.
#include <QLineEdit>
#include <QPushButton>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/output.h"
#include "shipments/tax.h"

namespace zq::shipments {

namespace {

QString s(const char* latin) { return QString::fromLatin1(latin); }
QString set5(int pos) { return rt::settings().getnmark(u'5', pos); }

QString goodsOf(const db::Cursor& l) { return codepage::big5Left(l.text(s("goodno")), 20).trimmed(); }

// A number right-aligned in `width` characters with `decimals` places.
QString fixed(const Decimal& v, int width, int decimals) { return v.toString(decimals).rightJustified(width, u' ').right(width); }
Decimal numberAt(const QString& text, int from, int width) { return Decimal::fromString(text.mid(from - 1, width).trimmed()); }

}  // namespace

void OutputWindow::lineDialogsDone(int at) {
    session().select(QStringLiteral("opitem_v"));
    if (at >= 0 && at < lines().rowsInOrder()) lines().gotoRow(at);
    itemGrid()->refresh();
}

void OutputWindow::findGoods() {
    if (!editing() || !lines().hasRow()) return;
    rt::State& st = rt::state();
    const int at = lines().currentIndex();
    st.cSelctmno = codepage::big5Pad(header().text(s("ctmno")), 10);
    st.cSelgoodno = QString(20, u' ');
    fw::callWindow(QStringLiteral("getgoods"), {}, this);
    lineDialogsDone(at);
    if (!st.cSelgoodno.trimmed().isEmpty()) {
        lines().setValue(s("goodno"), st.cSelgoodno.trimmed());
        goodsLeft();
    }
}

void OutputWindow::editRemark() {
    if (!editing() || !lines().hasRow()) return;
    const int at = lines().currentIndex();
    fw::callWindow(QStringLiteral("outrem"), {pcondflag()}, this);
    lineDialogsDone(at);
}

void OutputWindow::calculateQty() {
    if (!editing() || !lines().hasRow()) return;
    db::Cursor& l = lines();
    const int q = rt::state().cQtydec, at = l.currentIndex();
    const QString text = codepage::big5Pad(goodsOf(l), 20) + fixed(l.number(s("pqty1")), 13, q) +
                         fixed(l.number(s("pqty2")), 13, q) + fixed(l.number(s("pqty4")), 13, q) +
                         fixed(l.number(s("pquan1")), 10, 4) + fixed(l.number(s("pquan2")), 10, 4) +
                         codepage::big5Pad(l.text(s("punit1")), 4) + codepage::big5Pad(l.text(s("punit2")), 4) +
                         codepage::big5Pad(l.text(s("unit")), 4) + fixed(l.number(s("tradeqty")), 13, q) +
                         QString::number(pcondflag());
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getoqty"), {text}, this);
    lineDialogsDone(at);
    if (!a.value.startsWith(u'Y')) return;
    const std::pair<const char*, std::pair<int, int>> fields[] = {
        {"tradeqty", {2, 13}}, {"pqty1", {15, 13}}, {"pqty2", {28, 13}}, {"pqty4", {41, 13}},
        {"pquan1", {54, 10}}, {"pquan2", {64, 10}}};
    for (const auto& [f, at2] : fields) l.setValue(s(f), QVariant::fromValue(numberAt(a.value, at2.first, at2.second)));
    showTotals();
    itemGrid()->refresh();
}

void OutputWindow::priceHistory() {
    if (!editing() || !lines().hasRow()) return;
    rt::State& st = rt::state();
    const int at = lines().currentIndex();
    const db::TableDef* item = database().findTable(s("st"), s("opitem"));
    const db::TableDef* ctm = database().findTable(s("st"), s("ctm"));
    const QString alias = rt::tempfile(s("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT i.tradeno, i.tradedate, i.ctmno, COALESCE(c.ctmname, '') AS ctmname, i.saleprice "
                       "FROM st.opitem i LEFT JOIN st.ctm c ON c.ctmno = i.ctmno "
                       "WHERE i.goodno = ? AND i.ctmno = ? ORDER BY i.tradedate DESC, i.tradeno DESC"),
        {goodsOf(lines()), codepage::big5Left(header().text(s("ctmno")), 10).trimmed()}, alias,
        {*item->field(s("tradeno")), *item->field(s("tradedate")), *item->field(s("ctmno")),
         *ctm->field(s("ctmname")), *item->field(s("saleprice"))}));
    st.nSaleprice = Decimal();
    st.cTfile = alias;
    session().select(alias);
    fw::callWindow(QStringLiteral("lookprice"), {}, this);
    session().close(alias);
    lineDialogsDone(at);
    // A line with a price keeps it.
    if (lines().number(s("saleprice")).isZero() && !st.nSaleprice.isZero()) {
        lines().setValue(s("saleprice"), QVariant::fromValue(st.nSaleprice));
        showTotals();
    }
    itemGrid()->refresh();
}

void OutputWindow::markupPrice() {
    if (!editing() || !lines().hasRow()) return;
    const int at = lines().currentIndex();
    // Hidden costs are not shown there either.
    const QVariant cost = costsShown() ? lines().value(s("cost")) : QVariant::fromValue(Decimal());
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getprice"), {cost}, this);
    lineDialogsDone(at);
    if (!a.value.startsWith(u'Y')) return;
    lines().setValue(s("saleprice"), QVariant::fromValue(numberAt(a.value, 2, 14)));
    // The rate only when the answer carries one.
    if (!a.value.mid(15, 10).trimmed().isEmpty())
        lines().setValue(s("discrate"), QVariant::fromValue(numberAt(a.value, 16, 10)));
    showTotals();
    itemGrid()->refresh();
}

void OutputWindow::costByDiscount() {
    if (!editing() || !lines().hasRow()) return;
    const int at = lines().currentIndex();
    rt::state().lcGoodno = goodsOf(lines());
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getcost"), {}, this);
    lineDialogsDone(at);
    if (!a.value.startsWith(u'Y')) return;
    lines().setValue(s("cost"), QVariant::fromValue(numberAt(a.value, 2, 14)));
    lines().setValue(s("discrate"), QVariant::fromValue(numberAt(a.value, 16, 10)));
    showTotals();
    itemGrid()->refresh();
}

// ---- Tools ----

void OutputWindow::retax() {
    session().select(QStringLiteral("outp_v"));
    taxKindLeft();
}

void OutputWindow::batchFill() {
    if (!editing()) return;
    rt::state().cCtmtemp = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    fw::callWindow(QStringLiteral("opgoodadd"), {pcondflag(), QVariant::fromValue<QObject*>(this)}, this);
    lineDialogsDone(0);
    showTotals();
}

void OutputWindow::batchDiscount() {
    if (!editing()) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getdiscrate"), {}, this);
    if (!a.value.startsWith(u'Y')) return;
    const Decimal factor = numberAt(a.value, 2, 8) / Decimal(100);
    db::Cursor& l = lines();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("saleprice"), QVariant::fromValue((l.number(s("saleprice")) * factor).rounded(rt::state().cPridec)));
    }
    showTotals();
    if (l.rowsInOrder() > 0) l.gotoRow(0);
    itemGrid()->refresh();
}

void OutputWindow::taxIncludedPrices() {
    if (!editing()) return;
    db::Cursor& l = lines();
    const int dec = rt::state().cAmodec, pdec = rt::state().cPridec;
    const Decimal r = taxRate(header().number(s("taxrate")), taxRules());
    const Decimal factor = Decimal(1) + r / Decimal(100);
    auto sum = [&] {
        Decimal t;
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            t += lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), dec);
        }
        return t;
    };
    const Decimal included = sum();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("saleprice"), QVariant::fromValue((l.number(s("saleprice")) / factor).rounded(pdec)));
    }
    // The first line with a quantity takes the adjustment.
    int first = -1;
    for (int i = 0; i < l.rowsInOrder() && first < 0; ++i) {
        l.gotoRow(i);
        if (!l.number(s("tradeqty")).isZero()) first = i;
    }
    Decimal excluded, diff;
    auto control = [&] {
        excluded = sum();
        diff = included - (excluded + (excluded * r / Decimal(100)).rounded(dec));
    };
    control();
    while (first >= 0 && diff.abs() > Decimal(1)) {
        l.gotoRow(first);
        l.setValue(s("saleprice"),
                   QVariant::fromValue(l.number(s("saleprice")) + (diff / l.number(s("tradeqty"))).rounded(pdec)));
        control();
        if (diff.abs() > Decimal(1) &&
            msgbox(QStringLiteral("Y自動調整稅金後,仍有") + fixed(diff, 14, dec) + QStringLiteral("元差額,手動自行調整")) ==
                IdYes)
            break;
    }
    db::Cursor& h = header();
    h.setValue(s("amount"), QVariant::fromValue(excluded));
    h.setValue(s("tax"), QVariant::fromValue((included - excluded).rounded(0)));
    h.setValue(s("tamount"), QVariant::fromValue(included));
    h.setValue(s("taxmark"), TaxAdded);
    if (l.rowsInOrder() > 0) l.gotoRow(0);
    session().select(QStringLiteral("outp_v"));
    refresh();
}

void OutputWindow::slipTaxRate() {
    if (!editing()) return;
    fw::callWindow(QStringLiteral("getotax1"), {}, this);
    session().select(QStringLiteral("outp_v"));
    db::Cursor& h = header();
    const Decimal tax = h.number(s("taxmark")) == Decimal(TaxAdded)
                            ? (h.number(s("amount")) * h.number(s("taxrate")) / Decimal(100)).rounded(rt::state().cAmodec)
                            : Decimal();
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
    taxKindLeft();
}

void OutputWindow::openBarcode() {
    if (!editing()) return;
    m_barcode = true;
    button(s("barcodebtn"))->setEnabled(false);
    QLineEdit* e = edit(s("barcode"));
    control(s("barcode"))->show();
    e->setReadOnly(false);
    e->setFocus(Qt::OtherFocusReason);
}

void OutputWindow::barcodeEntered() {
    if (!m_barcode || !editing()) return;
    QLineEdit* e = edit(s("barcode"));
    const QString text = e->text().trimmed();
    db::Cursor& l = lines();
    if (text.isEmpty()) {
        m_barcode = false;
        showTotals();
        button(s("barcodebtn"))->setEnabled(true);
        control(s("barcode"))->hide();
        edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    auto first = [this](const QString& sql, const QString& v) {
        const auto r = database().rows(sql, {v});
        return r.isEmpty() ? QString() : r.first().value(0).toString().trimmed();
    };
    QString code = first(QStringLiteral("SELECT goodno FROM st.goods WHERE goodno = ?"), codepage::big5Left(text, 20));
    if (code.isEmpty())
        code = first(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = ? ORDER BY goodno"),
                     codepage::big5Left(text, 25));
    e->clear();
    e->setFocus(Qt::OtherFocusReason);
    if (code.isEmpty()) {
        msgbox(QStringLiteral("S 無此貨品條碼"));
        return;
    }
    db::Cursor& g = session().at(s("goods"));
    g.seekValues({code});
    Decimal price;
    const QString rule = set5(117);
    const QString ctm = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    if (rule == u"0") {
        price = g.number(s("listprice"));
    } else if (rule == u"1") {
        const auto last = database().rows(
            QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = ? AND ctmno = ? ORDER BY tradedate DESC, tradeno DESC"),
            {code, ctm});
        price = last.isEmpty() ? g.number(s("listprice")) : Decimal::fromString(last.first().value(0).toString());
    } else if (rule == u"2") {
        db::Cursor* c = session().cursor(s("ctm"));
        const int grade = c && c->seekValues({ctm}) ? c->number(s("outside")).toString(0).toInt() : 0;
        price = grade == 0 ? g.number(s("listprice"))
                : grade <= 5 ? g.number(QStringLiteral("listprice%1").arg(grade))
                             : Decimal();
    }
    const Decimal cost = g.number(set5(121) == u"0" ? s("scost") : s("cost"));
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (goodsOf(l).isEmpty()) l.remove();
    }
    Decimal next(1);
    if (l.rowsInOrder() > 0) {
        l.gotoRow(l.rowsInOrder() - 1);
        next = l.number(s("line_no")) + Decimal(1);
    }
    l.append();
    l.setValue(s("line_no"), QVariant::fromValue(next));
    l.setValue(s("goodno"), code);
    l.setValue(s("tradeqty"), QVariant::fromValue(Decimal(1)));
    l.setValue(s("saleprice"), QVariant::fromValue(price));
    l.setValue(s("cost"), QVariant::fromValue(cost));
    session().select(QStringLiteral("outp_v"));
    itemGrid()->refresh();
}

}  // namespace zq::shipments
