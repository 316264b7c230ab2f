/*
 * Finds the host window's widgets by name and works out the order totals. Button, pager, box and
 * container calls share one case-blind search, and a name that is not found ends in a null
 * pointer, an empty text or no action. The totals only read the order and return a new value.
 */
#include "touch/host.h"

#include "touch/pagers.h"
#include "touch/touchbutton.h"

#include <QLabel>
#include <QLineEdit>

namespace zq::touch {

namespace {

QWidget* childNamed(const QWidget* parent, const QString& name) {
    if (!parent) return nullptr;
    // Searches all levels below the parent, but not the parent itself; among equal names the first
    // match wins.
    for (QWidget* w : parent->findChildren<QWidget*>())
        if (w->objectName().compare(name, Qt::CaseInsensitive) == 0) return w;
    return nullptr;
}

}  // namespace

QWidget* Host::member(const QString& name) const { return childNamed(const_cast<Host*>(this)->form(), name); }

QWidget* Host::button(const QString& container, const QString& stem, int n) const {
    return childNamed(member(container), stem + QString::number(n));
}

namespace {

// The widget holding a box's text: the box itself or its text1.
QWidget* textOf(QWidget* box) {
    if (!box || qobject_cast<QLineEdit*>(box) || qobject_cast<QLabel*>(box)) return box;
    return childNamed(box, QStringLiteral("text1"));
}

}  // namespace

QString Host::box(const QString& name) const {
    QWidget* w = textOf(member(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

void Host::setBox(const QString& name, const QString& text) {
    QWidget* w = textOf(member(name));
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(w)) l->setText(text);
}

QWidget* Host::pager(const QString& container) const { return childNamed(member(container), QStringLiteral("point1")); }

OrderTotals orderTotals(const Order& order, int amodec, bool addTax, const Decimal& keptTax,
                        const std::function<bool(const OrderLine&)>& counted) {
    return orderTotals(order, amodec, TotalsRule{addTax, keptTax, order.taxrate, QStringLiteral("折"), counted});
}

OrderTotals orderTotals(const Order& order, int amodec, const TotalsRule& rule) {
    OrderTotals t;
    for (const OrderLine& l : order.lines) {
        // Each line is rounded before it is added: with 0 decimals, two lines of 1 × 1.4 make 2,
        // not 3.
        const Decimal amount = (l.tradeqty * l.saleprice).rounded(amodec);
        t.amount += amount;
        // A discount line counts in the amount too; this sum only shows its share.
        if (l.okind.trimmed() == rule.discountKind.trimmed()) t.discount += amount;
        if (!rule.counted || rule.counted(l)) t.quantity += Decimal(l.tradeqty.toLongLong());
        ++t.lines;
    }
    // The rate is a percentage: an amount of 200 at rate 5 gives a tax of 10 and a grand total of
    // 210.
    t.tax = rule.addTax ? (t.amount * rule.rate * Decimal::fromString(u"0.01")).rounded(amodec) : rule.keptTax;
    t.grand = t.tax + t.amount;
    return t;
}

void Host::refreshContainer(const QString& container) {
    QWidget* w = container.isEmpty() ? form() : member(container);
    if (!w) return;
    for (TouchButton* b : w->findChildren<TouchButton*>()) b->refresh();
    for (PointBtnT* p : w->findChildren<PointBtnT*>()) p->refresh();
    w->update();
}

}  // namespace zq::touch
