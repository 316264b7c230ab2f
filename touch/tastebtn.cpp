/*
 * Keeps the tastes of the current order line as a text of ten-character keys, each with a comma
 * before it, and derives the rest from that text. A touch on a button adds or removes its key,
 * then marks the buttons, rebuilds the line's taste names and extra price from the taste table,
 * reprices the order and refills the totals boxes. The pager fills the same buttons page by page
 * and reads their marks from the same text in the host's variables, so a choice outlives a page
 * change.
 */
#include "touch/tastebtn.h"

#include <QEvent>

#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "runtime/settings.h"
#include "touch/host.h"
#include "touch/pole.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

const QString kContainer = QStringLiteral("menuctn");
const QString kStem = QStringLiteral("mbtn");

// The fixed width lets a plain contains find whole numbers: 1 followed by nine blanks is not found
// in 11 followed by eight blanks and a comma.
QString tasteKey(const QString& tasteno) { return codepage::big5Pad(codepage::big5Left(tasteno, 10), 10); }

// The taste list by taste number: number, name, extra price.
QVector<QVariantList> tasteRows(const TouchSql& sql, const QString& page = {}, const QVariantList& values = {}) {
    return sql.rows(QStringLiteral("SELECT tasteno, taname, taprice FROM {taste} ORDER BY %1, _rowid%2")
                        .arg(sql.database().dialect().textOrder(QStringLiteral("tasteno")), page),
                    values);
}

bool chosen(const HostVariables& v, const QString& key) {
    // The test for a blank memo comes first because a button without a taste has a key of ten
    // blanks, which a memo of blanks would contain.
    return !v.lcGnow_omemo.trimmed().isEmpty() && v.lcGnow_omemo.contains(key);
}

template <class F>
void eachTaste(Host& host, F f) {
    for (int i = 1; i <= host.list(kContainer).buttons; ++i)
        if (auto* b = qobject_cast<TaMenuBtn*>(host.button(kContainer, kStem, i))) f(b);
}

// The totals boxes after a taste: amount, discount, quantity, tax when it
// is added, grand total.
void showTotals(Host& h) {
    const bool english = rt::english();
    const QString discount = english ? h.vars._xDiscountname : QStringLiteral("折");
    const QString service = english ? h.vars._xService : QStringLiteral("服務費");
    TotalsRule rule;
    rule.addTax = h.box(QStringLiteral("getkey11")).trimmed() ==
                  (english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯"));
    rule.keptTax = Decimal::fromString(h.box(QStringLiteral("getkey7")).trimmed());
    rule.rate = h.order.taxrate;
    rule.discountKind = discount;
    const OrderTotals t = orderTotals(h.order, h.cAmodec, rule);
    Decimal quantity;
    // Discount and service lines and names that start with - add nothing to the quantity: lines of
    // 2 and 1 with a - line of 1 under them show 3.
    for (const OrderLine& l : h.order.lines)
        if (l.okind.trimmed() != discount.trimmed() && l.goodname2.trimmed() != service.trimmed() &&
            !l.goodname2.startsWith(u'-'))
            quantity += l.tradeqty;
    h.setBox(QStringLiteral("getkey6"), t.amount.toString(h.cAmodec));
    h.setBox(QStringLiteral("stextbox4"), t.discount.toString(h.cAmodec));
    h.setBox(QStringLiteral("stextbox5"), quantity.rounded(h.cQtydec).toString(h.cQtydec));
    if (rule.addTax) h.setBox(QStringLiteral("getkey7"), t.tax.toString(h.cAmodec));
    h.setBox(QStringLiteral("stextbox3"), t.grand.toString(h.cAmodec));
}

}  // namespace

// --- the taste button -------------------------------------------------------

TaMenuBtn::TaMenuBtn(Host& host, QWidget* parent) : TouchButton(host, 3, QStringLiteral("Shape1"), parent) {
    m_gprice = new QLineEdit(this);
    m_gprice->setObjectName(QStringLiteral("gprice"));
    m_gprice->setReadOnly(true);
    m_gprice->setFocusPolicy(Qt::NoFocus);
    m_gprice->setAlignment(Qt::AlignRight);
}

QString TaMenuBtn::key() const { return tasteKey(ptasteno); }

void TaMenuBtn::placeChildren() {
    // TouchButton has already given the caption the whole inside; it is cut here to leave a price
    // strip. At 100 by 86 with border 3 the inside is 94 by 80, the strip 20 high and the caption
    // 60.
    const int b = borderWidth(), w = width() - 2 * b, h = height() - 2 * b;
    const int line = std::max(1, h / 4);
    gname()->setGeometry(b, b, w, h - line);
    m_gprice->setGeometry(b, b + h - line, w, line);
}

void TaMenuBtn::refresh() {
    gname()->setText(pshowname);
    m_gprice->setText(paddprice.isZero() ? QString()
                                         : u'+' + fixedNumber(paddprice, 14, m_host.cPridec).trimmed());
    specialEffect = pselect ? 1 : 0;
    if (rt::english()) {
        setCaptionFont(QStringLiteral("Arial"), 0);
        QFont f = m_gprice->font();
        f.setFamily(QStringLiteral("Arial"));
        m_gprice->setFont(f);
    }
    update();
}

bool TaMenuBtn::eventFilter(QObject* watched, QEvent* event) {
    const bool handled = TouchButton::eventFilter(watched, event);
    // The base handler sinks the button on a release over the caption; refresh puts the look back
    // to what pselect says.
    if (handled) refresh();
    return handled;
}

bool TaMenuBtn::touch() {
    try {
        TouchSql sql(m_host);
        toggle(sql);
        return true;
    } catch (const TouchStop&) {
        return false;
    }
}

void TaMenuBtn::toggle(const TouchSql& sql) {
    Host& h = m_host;
    std::vector<OrderLine>& lines = h.order.lines;
    if (h.currentLine < 0 || h.currentLine >= int(lines.size())) return;
    HostVariables& v = h.vars;
    QString& omemo = v.lcGnow_omemo;
    omemo = lines[size_t(h.currentLine)].omemo;
    const QString mine = key();
    pselect = !pselect;
    refresh();
    // On an empty memo a touch on A1 gives a comma, A1 and eight blanks; the next touch removes
    // exactly that.
    if (pselect && !omemo.contains(mine)) omemo += u',' + mine;
    if (!pselect) omemo.remove(u',' + mine);
    eachTaste(h, [&](TaMenuBtn* b) {
        b->pselect = chosen(v, b->key());
        b->refresh();
    });

    QStringList names;
    // Names and extra follow the order of the list, not of the touches; a key without a row in the
    // list adds neither.
    Decimal extra;
    for (const QVariantList& r : tasteRows(sql))
        if (omemo.contains(tasteKey(r[0].toString()))) {
            names << r[1].toString().trimmed();
            extra += number(r[2]);
        }
    OrderLine& line = lines[size_t(h.currentLine)];
    line.rem = names.join(u',');
    line.oaddpri = extra;
    line.omemo = omemo;

    const QString attached = rt::english() ? v._xAttachname : QStringLiteral("附");
    const auto isAttached = [&](const OrderLine& l) { return l.okind.trimmed() == attached.trimmed(); };
    // The price is built from saleprice2 each time, so repeated touches do not pile up: 30 with an
    // extra of 5 gives 35, and 30 again once the taste is off.
    const auto reprice = [](OrderLine& l) { l.saleprice = l.saleprice2 + l.oaddpri + l.paddpri; };
    int shown = h.currentLine;
    if (!isAttached(line)) {
        reprice(line);
    } else {
        const double bundle = line.bpkno;
        // The extras of a set's attached lines are charged on its first line that is not attached:
        // extras of 5 and 10 put 15 there. Without such a line the last line is shown.
        Decimal sum;
        for (const OrderLine& l : lines)
            if (l.bpkno == bundle && isAttached(l)) sum += l.oaddpri;
        shown = int(lines.size()) - 1;
        for (size_t i = 0; i < lines.size(); ++i)
            if (lines[i].bpkno == bundle && !isAttached(lines[i])) {
                lines[i].oaddpri = sum;
                reprice(lines[i]);
                shown = int(i);
                break;
            }
    }
    showTotals(h);
    h.currentLine = shown;
    h.refreshContainer(kContainer);
    h.refreshGrid();
    h.focusGrid(1);
    h.focusGrid(2);
}

// --- the taste pager --------------------------------------------------------

QString TaPointBtn::pagedContainer() const { return kContainer; }

void TaPointBtn::clearPage(const TouchSql&, bool forward) {
    const HostVariables& v = m_host.vars;
    eachTaste(m_host, [&](TaMenuBtn* b) {
        b->hide();
        b->gname()->clear();
        b->pshowname.clear();
        b->ptasteno.clear();
        b->paddprice = Decimal();
        b->pselect = false;
        b->setCaptionFont(v.lcFont_Default_name, v.lnFont_Default_size);
        if (!forward) b->setCaptionColour(0);
    });
    // The pager goes too; showPage brings it back only when its page has rows.
    hide();
}

void TaPointBtn::showPage(const TouchSql& sql, int page) {
    const Paging pg = paging(m_host.list(kContainer).buttons, 0);
    const auto rows = tasteRows(sql, QStringLiteral(" LIMIT ? OFFSET ?"), {pg.perPage, pg.skipped(page)});
    const HostVariables& v = m_host.vars;
    for (int i = 0; i < rows.size() && i < pg.perPage; ++i) {
        auto* b = qobject_cast<TaMenuBtn*>(m_host.button(kContainer, kStem, i + 1));
        if (!b) continue;
        b->show();
        b->pshowname = rows[i][1].toString().trimmed();
        b->ptasteno = rows[i][0].toString().trimmed();
        b->paddprice = number(rows[i][2]);
        b->setCaptionFont(v.lcFont_Default_name, v.lnFont_Default_size);
        // key is built from ptasteno, so the number must be set before this.
        b->pselect = chosen(v, b->key());
        b->refresh();
    }
    if (!rows.isEmpty()) show();
}

}  // namespace zq::touch
