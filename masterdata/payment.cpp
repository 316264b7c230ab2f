/*
 * Turns a payment kind and a number of days into the text shown in a browse column, either from
 * two values or from the row a cell stands in.
 */
#include "masterdata/payment.h"

#include "platform/db/cursormodel.h"
#include "platform/db/decimal.h"

namespace zq::md {

namespace {

// A whole number as text, from a number or its text.
QString wholeNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString(0);
    return Decimal::fromString(v.toString().trimmed()).toString(0);
}

}  // namespace

QString paymentText(const QVariant& paytype, const QVariant& payday) {
    // Kind 2 with 30 days gives "月結30期票"; 1 is the only kind that reads "貨到".
    const int kind = wholeNumber(paytype).toInt();
    const QString days = wholeNumber(payday).trimmed();
    return (kind == 1 ? QStringLiteral("貨到") : QStringLiteral("月結")) + days + QStringLiteral("期票");
}

QString paymentOfRow(const QModelIndex& cell) {
    const auto* m = qobject_cast<const db::CursorModel*>(cell.model());
    if (!m) return {};
    const int kind = m->columnOf(QStringLiteral("paytype")), days = m->columnOf(QStringLiteral("payday"));
    // Without both columns the cell stays blank rather than showing half a text.
    if (kind < 0 || days < 0) return {};
    return paymentText(cell.sibling(cell.row(), kind).data(Qt::EditRole),
                       cell.sibling(cell.row(), days).data(Qt::EditRole));
}

}  // namespace zq::md
