/*
 * Builds one SELECT over a table for a span of codes, with further filters joined by AND, and
 * opens it as a cursor. Table and field names are checked against the registry before they enter
 * the SQL, while the values travel as bound parameters.
 */
#include "masterdata/rangequery.h"

#include "platform/codepage/codepage.h"
#include "schema/schema.h"

namespace zq::md {

// Column and bounds go through the same text order; a `from` that sorts after `to` gives no rows.
fw::Condition codeRange(const db::Dialect& d, const QString& column, const QString& from, const QString& to) {
    return {QStringLiteral("%1 >= %2 AND %1 <= %2").arg(d.textOrder(column), d.textOrder(QStringLiteral("?"))),
            {from, to}};
}

std::unique_ptr<db::Cursor> rangeCursor(db::Database& db, const RangeQuery& q, const QString& alias) {
    const db::TableDef& def = schema::registry().tableDef(QStringLiteral("st"), q.table);
    auto field = [&](const QString& name) -> const db::FieldDef& {
        const db::FieldDef* f = def.field(name.toLower());
        if (!f) throw db::SchemaError(("no field " + name + " in " + q.table).toStdString());
        return *f;
    };
    QVector<db::QueryColumn> columns;
    if (q.columns.isEmpty())
        for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, QStringLiteral("t"), f.name);
    else
        for (const QString& c : q.columns) columns << db::QueryColumn::of(def, QStringLiteral("t"), field(c).name);

    const db::Dialect& d = db.dialect();
    const QString key = db::Dialect::quote(field(q.key).name);
    fw::Condition where = codeRange(d, key, q.from, q.to);
    // Text and values grow together, so the parameters stay in the order of their placeholders.
    auto narrow = [&](const fw::Condition& c) {
        where.sql += QStringLiteral(" AND ") + c.sql;
        where.values += c.values;
    };
    for (const auto& [column, text] : q.contains)
        if (!text.isEmpty()) narrow(fw::containsText(field(column).name, text));
    for (const auto& [column, value] : q.equals)
        if (!value.isEmpty()) narrow({db::Dialect::quote(field(column).name) + QStringLiteral(" = ?"), {value}});
    // The row id settles the order among equal codes, and is the whole order when codeOrder is
    // false.
    const QString rowid = db::Dialect::quote(db::rowidName());
    const QString sql = QStringLiteral("SELECT %1 FROM %2 t WHERE %3 ORDER BY %4")
                            .arg(db::selectList(columns), d.qualified(QStringLiteral("st"), def.name),
                                 where.sql, q.codeOrder ? d.textOrder(key) + QStringLiteral(", ") + rowid : rowid);
    return db::Cursor::fromQuery(db, sql, where.values, alias, db::columnTypes(columns));
}

std::unique_ptr<db::Cursor> RangeQuery::operator()(db::Database& db, const QString& alias) const {
    return rangeCursor(db, *this, alias);
}

// Cutting comes before trimming: "AB  CD" at width 4 becomes "AB  " and then "AB".
QString rangeCode(const QString& typed, int width) { return codepage::rtrim(codepage::big5Left(typed, width)); }

}  // namespace zq::md
