#pragma once
// Lookups by code in a table the caller has open, and small text helpers.
//
// The lookups search the cursor `alias` of the caller's session from its
// first row in the current order for the first row whose key fields equal
// the key values (exact, trailing blanks ignored). They leave the cursor on
// the found row, or at its end when none was found. Key and result names are columns of the cursor;
// the result may also be an arithmetic expression over its number columns
// ("tamount-moneypay-discount"), which gives a Decimal. An unknown column or
// tag throws db::SchemaError; a missing row is never reported.
#include <QString>
#include <QVariant>

#include <optional>

#include "platform/db/cursor.h"

namespace zq::rt {

// A table named by the program: "db.name", or a bare name of a work table or
// of the five databases (the first that has it); nullptr when unknown.
const db::TableDef* registeredTable(const db::Database& db, const QString& name);

// The key value in the form a column of `f` holds, or nothing when no value
// of that column can equal it (a text wider than the field, a number with
// more decimals than it keeps, a text that is not a date).
std::optional<QVariant> keyValue(const db::FieldDef& f, const QVariant& key);

// The result on the found row; otherwise the empty value of the result's
// type (empty text, empty date, 0 or false; empty text for other types).
// A cursor that is not open gives empty text.
QVariant getfldname(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                    const QString& result);
QVariant get2fldname(db::DataSession& session, const QVariant& key1, const QVariant& key2, const QString& alias,
                     const QString& keyField1, const QString& keyField2, const QString& result);
QVariant get3fldname(db::DataSession& session, const QVariant& key1, const QVariant& key2, const QVariant& key3,
                     const QString& alias, const QString& keyField1, const QString& keyField2,
                     const QString& keyField3, const QString& result);
// As getfldname, but empty text whatever the result's type when nothing is found.
QVariant getname(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                 const QString& result);
QVariant getname1(db::DataSession& session, const QVariant& key, const QString& alias, const QString& keyField,
                  const QString& result);
// Sets the cursor's order to the index tag and seeks the key in it; the
// result on the row found, else empty text. The cursor keeps the tag's order.
QVariant getname2(db::DataSession& session, const QString& alias, const QString& key, const QString& result,
                  const QString& tag);

// The text trimmed, its line breaks removed and the lines joined with nothing.
QString getmemotrim(const QString& text);

// Check digits: "C" the unified business number of a Taiwanese company
// (8 digits), "P" the Taiwanese national identity number. Other kinds: false.
bool chkid(const QString& kind, const QString& number);

// The value written with `decimals` decimals, each digit, the point, "+" and
// "-" replaced in turn by characters 1-10, 11, 12 and 13 of `code` (blank
// where `code` is shorter).
QString ntop(const Decimal& value, const QString& code, int decimals);

}  // namespace zq::rt
