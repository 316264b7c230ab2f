#pragma once
// Accounting months of documents and a customer's unpaid amount.
#include <QDate>
#include <QString>

#include "platform/db/database.h"
#include "platform/db/decimal.h"

namespace zq::rt {

// The accounting month code of a document dated `dtdate` for a party whose
// accounts close on day `ndebt` of the month: a date after the closing day
// belongs to the next month. The closing day is the month's last day when it
// is beyond it (31 in a 30-day month, 29 to 31 in February, leap years
// included); 0, or a day outside 1 to 31, files every date in its own month.
// Year and month as yymm, or yyyymm when setting 2/359 is "1"; the year is the
// calendar year, or the year minus 1911 when setting 1/31 is "0". An empty
// date gives empty text.
QString getdebtm(int ndebt, const QDate& dtdate);

// A customer's unpaid amount from the stored slips and returns of ST: the sum
// over its slips of (tamount - moneypay - discount) times the rate, less the
// sum over its returns not yet written off (paymark 1) of tamount times the
// rate; each term rounded to the amount decimals cAmodec, the rate exrate or
// 1 when it is 0. A blank code gives 0.
Decimal getunpay(db::Database& db, const QString& lccno);
// The same on the program's database.
Decimal getunpay(const QString& lccno);

}  // namespace zq::rt
