#pragma once
// The supplier lookups: the query window `supssfmt`, the supplier list
// `looksup` it opens, and the browse window `looksupbrs`. The pick list
// `seeksup` is in seeksup.h.
#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "platform/db/cursor.h"
#include "runtime/windows.h"

namespace zq::md {

// The supplier whose tax number is the typed one cut or padded to 8
// characters: its code, the first in tax-number order; nothing when none.
std::optional<QString> supplierOfTaxNumber(db::Database& db, const QString& idno);

// The criteria of the supplier list searches, as typed.
struct SupQuery {
    QString tel, supname, addressc;
};

// The stored suppliers (all fields) that the first criterion not blank
// finds: tel1 beginning with the telephone, supname or addressc holding
// the text, each trimmed, in that field's order; nullptr when all are blank.
std::unique_ptr<db::Cursor> findSuppliers(db::Database& db, const SupQuery& query, const QString& alias);

// Window makers for the window factory.
QWidget* makeSupssfmt(const rt::WindowArgs& args);
QWidget* makeLooksup(const rt::WindowArgs& args);
QWidget* makeLooksupbrs(const rt::WindowArgs& args);

}  // namespace zq::md
