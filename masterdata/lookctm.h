#pragma once
// The customer lookups: the pick list `seekctm`, the query window `ctmsfmt`
// with its hit list `lookctm`, and the browse window `lookctmbrs`.
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/db/cursor.h"
#include "runtime/windows.h"

namespace zq::fw {
struct LookupSource;
}

namespace zq::md {

// A lookup field over the customers: the pick list seekctm over ctm, by tag
// ctmn, key ctmno.
void pickCustomer(fw::LookupSource& field);
fw::LookupSource customerPick();

// The criteria of the customer query, as typed.
struct CtmQuery {
    QString abbrname, ectmname, ctmname, tel, fax, areano, countryno;
};

// The stored customers (all fields) that the first criterion not blank, in
// the order abbrname, ectmname, ctmname, tel, fax, areano, countryno, finds,
// in that field's order; without one, all customers in code order.
std::unique_ptr<db::Cursor> findCustomers(db::Database& db, const CtmQuery& query, const QString& alias);

// Window makers for the window factory.
QWidget* makeSeekctm(const rt::WindowArgs& args);
QWidget* makeCtmsfmt(const rt::WindowArgs& args);
QWidget* makeLookctm(const rt::WindowArgs& args);
QWidget* makeLookctmbrs(const rt::WindowArgs& args);

}  // namespace zq::md
