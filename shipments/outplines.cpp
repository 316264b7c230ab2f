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
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "sales/getprice.h"
#include "shipments/calc.h"
#include "shipments/output.h"
#include "shipments/pickers.h"
#include "documents/slipdoc.h"
#include "documents/tax.h"

namespace zq::shipments {

namespace {


}  // namespace

// A code taken from the list goes through goodsLeft, the same path as a typed one, so price, cost,
// units and totals are filled alike. When pickGoods reports false the line is left alone.
void OutputWindow::findGoods() {
    if (pickGoods()) goodsLeft();
}

void OutputWindow::editRemark() {
    if (editing()) lineRemark(QStringLiteral("outrem"));
}

void OutputWindow::calculateQty() {
    if (!editing() || !lineQuantity(QStringLiteral("getoqty"))) return;
    showTotals();
    itemGrid()->refresh();
}

void OutputWindow::priceHistory() {
    if (!editing() || !lines().hasRow()) return;
    // The row is noted before the dialog opens and handed to lineDialogsDone before the line is
    // touched again. The other dialogs for a single line keep the same order.
    const int at = lines().currentIndex();
    const Decimal price = pickSalePrice(*this, codeOf(lines(), "goodno", 20), codeOf(header(), s("ctmno"), 10));
    lineDialogsDone(at);
    // A line with a price keeps it.
    if (lines().number(s("saleprice")).isZero() && !price.isZero()) {
        lines().setValue(s("saleprice"), QVariant::fromValue(price));
        showTotals();
    }
    itemGrid()->refresh();
}

void OutputWindow::markupPrice() {
    if (!editing() || !lines().hasRow()) return;
    // The cost goes to the dialog only if this user may see costs; otherwise zero is passed, so
    // the request cannot give the figure away.
    const int at = lines().currentIndex();
    // Hidden costs are not shown there either.
    const Decimal cost = costsShown() ? lines().number(s("cost")) : Decimal();
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getprice"), sales::GetPriceRequest{cost}, this);
    lineDialogsDone(at);
    if (!a.value.startsWith(u'Y')) return;
    // The answer is one fixed-width string: Y in position 1, the price in positions 2 to 15, the
    // rate in 16 to 25. numberAt counts from 1 while mid counts from 0, so mid(15, 10) below looks
    // at the same ten characters as numberAt(…, 16, 10).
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
    const fw::WindowAnswer a =
        fw::callWindow(QStringLiteral("getcost"), GetCostRequest{codeOf(lines(), "goodno", 20)}, this);
    lineDialogsDone(at);
    if (!a.value.startsWith(u'Y')) return;
    // Same answer layout as in markupPrice, but positions 2 to 15 fill the cost here and the sale
    // price stays as it is.
    lines().setValue(s("cost"), QVariant::fromValue(numberAt(a.value, 2, 14)));
    lines().setValue(s("discrate"), QVariant::fromValue(numberAt(a.value, 16, 10)));
    showTotals();
    itemGrid()->refresh();
}

// ---- Tools ----

void OutputWindow::retax() {
    // taxKindLeft makes the editing check itself, so none is needed here.
    taxKindLeft();
}

void OutputWindow::batchFill() {
    if (!editing()) return;
    // The namespace must be spelled out: inside this method the plain name would find the member
    // function, not the free one.
    shipments::batchFill(this, QStringLiteral("opgoodadd"));
    lineDialogsDone(0);
    showTotals();
}

void OutputWindow::batchDiscount() {
    if (!editing()) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getdiscrate"), {}, this);
    if (!a.value.startsWith(u'Y')) return;
    // The answer is the percentage kept, not the percentage taken off: 90 gives the factor 0.9,
    // and a price of 150 becomes 135. The factor works on the current price, so a second run at 90
    // goes on from 135.
    const Decimal factor = numberAt(a.value, 2, 8) / Decimal(100);
    db::Cursor& l = lines();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("saleprice"), QVariant::fromValue((l.number(s("saleprice")) * factor).rounded(rt::state().cPridec)));
    }
    showTotals();
    // The loop leaves the cursor on the last line, so it is put back on the first; an empty slip
    // has no row to go to.
    if (l.rowsInOrder() > 0) l.gotoRow(0);
    itemGrid()->refresh();
}

void OutputWindow::taxIncludedPrices() {
    if (!editing()) return;
    untaxPrices(header(), lines(), true);
    refresh();
}

void OutputWindow::slipTaxRate() {
    if (!editing()) return;
    fw::callWindow(QStringLiteral("getotax1"), {}, this);
    // The dialog's answer is not read here: the header is taxed again however the dialog was
    // closed.
    retaxByRate(header());
    refresh();
}

void OutputWindow::openBarcode() {
    if (!editing()) return;
    // This flag marks a run of scans. It stays set from one code to the next, with the button
    // disabled, until barcodeEntered receives an empty entry.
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
    // Enter on an empty field ends the run. The header totals are brought up to date here, not
    // after each scanned line.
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
    // A goods code has precedence over a bar code. If several goods share a bar code, the ordering
    // makes the lowest goods code win.
    QString code = first(QStringLiteral("SELECT goodno FROM st.goods WHERE goodno = ?"), codepage::big5Left(text, 20));
    if (code.isEmpty())
        code = first(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = ? ORDER BY goodno"),
                     codepage::big5Left(text, 25));
    // The field is cleared and focused before the result is judged, so the next scan can follow a
    // hit or a miss.
    e->clear();
    e->setFocus(Qt::OtherFocusReason);
    if (code.isEmpty()) {
        msgbox(QStringLiteral("S 無此貨品條碼"));
        return;
    }
    db::Cursor& g = session().at(s("goods"));
    g.seekValues({code});
    Decimal price;
    // Rule 0 takes the list price, rule 1 the customer's last price, rule 2 the price of the
    // customer's grade. Any other rule leaves the price at its default.
    const QString rule = setting::sales::slipPrice();
    const QString ctm = codeOf(header(), "ctmno", 10);
    if (rule == u"0") {
        price = g.number(s("listprice"));
    } else if (rule == u"1") {
        const auto last = database().rows(
            QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = ? AND ctmno = ? ORDER BY tradedate DESC, tradeno DESC"),
            {code, ctm});
        // The rows come newest first, so the first is the latest sale; a customer who never bought
        // the goods gets the list price.
        price = last.isEmpty() ? g.number(s("listprice")) : Decimal::fromString(last.first().value(0).toString());
    } else if (rule == u"2") {
        db::Cursor* c = session().cursor(s("ctm"));
        const int grade = c && c->seekValues({ctm}) ? c->number(s("outside")).toString(0).toInt() : 0;
        // Grade 3 reads listprice3. Grade 0, which also stands for a customer not found, reads
        // listprice, and a grade above 5 gives no price.
        price = grade == 0 ? g.number(s("listprice"))
                : grade <= 5 ? g.number(QStringLiteral("listprice%1").arg(grade))
                             : Decimal();
    }
    const Decimal cost = g.number(setting::sales::costRule() == u"0" ? s("scost") : s("cost"));
    // Blank lines go first, so the new line follows the last real one. Counting down keeps the
    // indexes still to be visited valid after a removal.
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (codeOf(l, "goodno", 20).isEmpty()) l.remove();
    }
    Decimal next(1);
    if (l.rowsInOrder() > 0) {
        l.gotoRow(l.rowsInOrder() - 1);
        // A last line numbered 7 makes the new one 8; an empty slip starts at 1.
        next = l.number(s("line_no")) + Decimal(1);
    }
    // Each scan adds its own line with quantity 1, even when the goods are already on the slip.
    l.append();
    l.setValue(s("line_no"), QVariant::fromValue(next));
    l.setValue(s("goodno"), code);
    l.setValue(s("tradeqty"), QVariant::fromValue(Decimal(1)));
    l.setValue(s("saleprice"), QVariant::fromValue(price));
    l.setValue(s("cost"), QVariant::fromValue(cost));
    itemGrid()->refresh();
}

}  // namespace zq::shipments
