#pragma once
// The goods lookups: the pick list `seekgood`, the query window `goodsfmt`
// with its hit list `lookgood`, and the browse list `lookgoodbrs`.
#include <QRegularExpression>
#include <QString>
#include <QWidget>

#include <memory>

#include "platform/db/cursor.h"
#include "runtime/windows.h"

namespace zq::md {

// The criteria of the goods query, as typed.
struct GoodsQuery {
    QString goodname, spec, supno, sgoodno, gbarcode;
};

// True when `text` matches the pattern as SQL's LIKE does, with upper and
// lower case counting: "%" any run of characters, "_" any one character.
bool likeMatches(const QString& pattern, const QString& text);
// The same match as an expression, to test many texts against one pattern.
QRegularExpression likeExpression(const QString& pattern);

// The stored rows (all fields) of ST table `table` whose `column` matches
// `pattern` as likeMatches does, the pattern bound, in that column's order,
// as the work cursor `alias`.
std::unique_ptr<db::Cursor> likeRows(db::Database& db, const QString& table, const QString& column,
                                     const QString& pattern, const QString& alias);

// The stored goods (all fields) that the first criterion not blank, in the
// order name, spec, supplier, factory number, barcode, finds, in that
// field's order: the supplier code equal to its first 10 characters, the
// others holding the trimmed text as a LIKE pattern between two "%".
// nullptr when every criterion is blank.
std::unique_ptr<db::Cursor> findGoods(db::Database& db, const GoodsQuery& query, const QString& alias);

// Window makers for the window factory.
QWidget* makeSeekgood(const rt::WindowArgs& args);
QWidget* makeGoodsfmt(const rt::WindowArgs& args);
QWidget* makeLookgood(const rt::WindowArgs& args);
QWidget* makeLookgoodbrs(const rt::WindowArgs& args);

}  // namespace zq::md
