#pragma once
// The rows the master-data prints read: a code range of an ST table, in
// Big5 order, with the values bound.
#include <QPair>
#include <QStringList>

#include <memory>

#include "framework/querywindow.h"
#include "platform/db/cursor.h"

namespace zq::md {

// `column` (an SQL column of the program's own, e.g. "g.goodno") from
// `from` to `to`, both included, in Big5 order.
fw::Condition codeRange(const db::Dialect& dialect, const QString& column, const QString& from, const QString& to);

// The stored rows of an ST table whose code lies from `from` to `to` (both
// included, in Big5 order), optionally narrowed to rows whose field holds a
// text anywhere (case counting) or equals a value; a blank text or value
// narrows nothing.
struct RangeQuery {
    QString table;
    QString key;
    QString from, to;
    QStringList columns;                        // empty: every field of the table
    QList<QPair<QString, QString>> contains;    // field, text
    QList<QPair<QString, QString>> equals;      // field, value
    bool codeOrder = true;                      // false: the order the table stores them

    // The rows as a print window's print takes them (rangeCursor).
    std::unique_ptr<db::Cursor> operator()(db::Database& db, const QString& alias) const;
};
// A read-only cursor of those rows with the fields' types. Throws
// db::SchemaError for a table or field the registry does not know.
std::unique_ptr<db::Cursor> rangeCursor(db::Database& db, const RangeQuery& query, const QString& alias);
// The code of a range field, cut to `width` bytes, without trailing blanks.
QString rangeCode(const QString& typed, int width);

}  // namespace zq::md
