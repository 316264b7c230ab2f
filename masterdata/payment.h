#pragma once
// The payment column of the customer and supplier browse windows.
#include <QModelIndex>
#include <QString>
#include <QVariant>

namespace zq::md {

// "貨到" for kind 1, else "月結", then the days without blanks and "期票".
QString paymentText(const QVariant& paytype, const QVariant& payday);
// The same, read from the row of `cell` (columns paytype and payday).
QString paymentOfRow(const QModelIndex& cell);

}  // namespace zq::md
