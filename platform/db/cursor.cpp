/*
 * Buffers rows of a view, table, query or purely local column list, moves through them and writes
 * edits back. A Full cursor holds its rows in memory, some read in chunks on demand, while a
 * Keyset cursor holds about one row and runs a query for each move. Rows stay where they were
 * stored in m_rows; m_orderIndex lists the visible ones in display order, m_rowAt is the current
 * storage index and m_pos a cached place in the order. Edits mark rows new, changed or deleted
 * until tableupdate() writes them and accept() makes them the new baseline, after the commit.
 * DataSession owns the cursors by alias and feeds view parameters from one cursor to another.
 */
#include "platform/db/cursor.h"

#include <QDate>

#include <algorithm>
#include <optional>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"

namespace zq::db {

namespace {

QString q(const QString& id) { return Dialect::quote(id); }

// T counts as text for trimming and comparing, but orderExpr() and orderTerms() give the Big5
// order to C and M alone.
bool isText(const FieldDef& f) {
    return f.type == FieldType::C || f.type == FieldType::M || f.type == FieldType::T;
}

// Strips U+0020 only, so tabs and full-width blanks stay. Text without a trailing blank comes back
// still sharing its buffer, and a null string stays null.
QString rtrim(QString s) {
    if (!s.endsWith(u' ')) return s;
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    s.truncate(n);
    return s;
}

// The result points into the caller's string and is valid only while that string lives unchanged.
QStringView rtrimView(QStringView s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == u' ') --n;
    return s.left(n);
}

// Returns a negative, zero or positive number. Text is compared without its right padding and in
// Big5 order, the same order that the SQL side asks for through textOrder(), so sorting in memory
// and in the database can agree.
int compareValues(const QVariant& a, const QVariant& b, const FieldDef& f) {
    switch (f.type) {
    case FieldType::C:
    case FieldType::M:
    case FieldType::T: return codepage::big5Compare(rtrim(a.toString()), rtrim(b.toString()));
    case FieldType::N: {
        Decimal x = a.value<Decimal>(), y = b.value<Decimal>();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldType::D: {
        QDate x = a.toDate(), y = b.toDate();
        // An invalid (blank) date sorts before a valid one and equals another blank: blank against
        // valid gives 0 - 1 = -1, blank against blank gives 0.
        if (!x.isValid() || !y.isValid()) return (x.isValid() ? 1 : 0) - (y.isValid() ? 1 : 0);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    case FieldType::L: return int(a.toBool()) - int(b.toBool());
    case FieldType::I: {
        qint64 x = a.toLongLong(), y = b.toLongLong();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    }
    return 0;
}

// Equality without the cost of ordering. Text ignores trailing blanks; two values already held in
// the field's own type are compared in place; other mixtures, such as an int against a qint64, go
// through the conversions of compareValues().
bool sameValue(const QVariant& a, const QVariant& b, const FieldDef& f) {
    if (isText(f)) {
        const QMetaType text = QMetaType::fromType<QString>();
        if (a.metaType() == text && b.metaType() == text) {  // compared where they are
            const QString& x = *static_cast<const QString*>(a.constData());
            const QString& y = *static_cast<const QString*>(b.constData());
            // An unedited value still shares its buffer with the fetched copy made in rowFrom(),
            // so most comparisons of untouched text can end here without reading a character.
            if (x.constData() == y.constData() && x.size() == y.size()) return true;  // one text shared
            return rtrimView(x) == rtrimView(y);
        }
        const QString x = a.toString(), y = b.toString();
        return rtrimView(x) == rtrimView(y);
    }
    // Two values of the type the field holds compare as they are.
    const QMetaType t = a.metaType();
    // Gives nullopt when `a` does not hold a T. The casts need both variants to hold the same
    // type, which is why this is called only after t == b.metaType().
    const auto held = [&]<class T>(T*) -> std::optional<bool> {
        if (t != QMetaType::fromType<T>()) return std::nullopt;
        return *static_cast<const T*>(a.constData()) == *static_cast<const T*>(b.constData());
    };
    std::optional<bool> same;
    if (t == b.metaType()) {
        switch (f.type) {
        case FieldType::N: same = held(static_cast<Decimal*>(nullptr)); break;
        case FieldType::D: same = held(static_cast<QDate*>(nullptr)); break;
        case FieldType::L: same = held(static_cast<bool*>(nullptr)); break;
        case FieldType::I: same = held(static_cast<qint64*>(nullptr)); break;
        default: break;
        }
    }
    if (same) return *same;
    // Reached when the types differ or are not the field's own; here the values are converted
    // first.
    return compareValues(a, b, f) == 0;
}

// Bindable form of a value of field f (text trimmed, numbers exact).
QVariant bindable(const QVariant& v, const FieldDef& f) {
    // Trimming here matches the trimming in sameValue(): padded and unpadded text bind alike.
    if (isText(f)) {
        if (v.metaType() == QMetaType::fromType<QString>()) {  // as it is, when it is so already
            const QString& t = *static_cast<const QString*>(v.constData());
            // A null string is kept off this short way, because it must be turned into a non-null
            // one below.
            if (!t.isNull() && !t.endsWith(u' ')) return v;
        }
        QString s = rtrim(v.toString());
        // A null QString leaves as a non-null one, so what is bound is text and not a null string.
        return s.isNull() ? QStringLiteral("") : s;
    }
    return v;
}

// Whether bound value `v` of column `f` is what the column's default
// stores: blank text or date, a zero number, false.
bool emptyAsStored(const QVariant& v, const FieldDef& f) {
    // The type is tested as well as the value: a variant of another type counts as not empty here,
    // and writeRow() asks again after normalizing it.
    switch (f.type) {
    case FieldType::C:
    case FieldType::M: return v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty();
    case FieldType::D:
        return (v.metaType() == QMetaType::fromType<QDate>() && !v.toDate().isValid()) ||
               (v.metaType() == QMetaType::fromType<QString>() && v.toString().isEmpty());
    case FieldType::N: return v.metaType() == QMetaType::fromType<Decimal>() && v.value<Decimal>().isZero();
    case FieldType::L: return v.metaType() == QMetaType::fromType<bool>() && !v.toBool();
    case FieldType::I:
        return (v.metaType() == QMetaType::fromType<qint64>() || v.metaType() == QMetaType::fromType<int>()) &&
               v.toLongLong() == 0;
    // A T column is thus named in the INSERT of a single new row even when it is blank.
    case FieldType::T: return false;
    }
    return false;
}

}  // namespace

Cursor::~Cursor() {
    *m_alive = false;
    if (m_onClose) m_onClose();
}

// Sets up columns, filter, order and FROM clause but reads no rows; requery() does that. The
// cursor keeps pointers to the view and to the registry's table definition, so both must outlive
// it.
std::unique_ptr<Cursor> Cursor::fromView(Database& db, const ViewDef& view, const QString& alias,
                                         FetchMode mode) {
    const Registry* reg = db.registry();
    if (!reg) throw DbError(DbError::Failed, QStringLiteral("no schema registry"));
    std::unique_ptr<Cursor> c(new Cursor);
    c->m_db = &db;
    c->m_alias = (alias.isEmpty() ? view.name : alias).toLower();
    c->m_view = &view;
    c->m_mode = mode;
    c->m_source = &reg->tableDef(view.db, view.table);
    // Without a target, tableupdate() refuses to write changes.
    if (view.sendsUpdates) c->m_target = c->m_source;
    const Dialect& d = db.dialect();
    QString mainId = view.db + u'.' + view.table;
    // The main table has the alias m and a joined one j in all SQL built here, so an extraWhere of
    // a view must use these aliases too.
    c->m_from = d.qualified(view.db, view.table) + QStringLiteral(" m");
    const TableDef* joinDef = nullptr;
    if (!view.joinTable.isEmpty()) {
        // The join table is written as db.table and split at the first dot.
        QString jdb = view.joinTable.section(u'.', 0, 0), jt = view.joinTable.section(u'.', 1);
        joinDef = &reg->tableDef(jdb, jt);
        c->m_from += QStringLiteral(" %1 JOIN %2 j ON m.%3 = j.%4")
                         .arg(view.leftJoin ? QStringLiteral("LEFT") : QStringLiteral("INNER"), d.qualified(jdb, jt),
                              q(view.joinField), q(view.joinTableField));
    }
    for (const ViewColumn& vc : view.columns) {
        CursorColumn cc;
        cc.def = vc.declared;
        cc.def.name = vc.name;
        // A view may name its main table bare or with its database; both forms mean the main
        // table.
        bool joined = vc.table != view.table && vc.table != mainId;
        // Stored in the full db.table form, because the order search below, selectSql() and
        // prepareWrite() compare against that form.
        cc.table = joined ? view.joinTable : mainId;
        cc.field = vc.field;
        cc.key = vc.key;
        // A joined column is read-only whatever the view says, since writes go to the main table
        // alone.
        cc.updatable = vc.updatable && !joined && view.sendsUpdates;
        cc.hidden = vc.hidden;
        const TableDef* src = joined ? joinDef : c->m_source;
        const FieldDef* sf = src ? src->field(vc.field) : nullptr;
        // Set when the declared type, width or decimals differ from the source field, say a source
        // width of 10 shown as 8. planReads() then reads by the source field and normalizes, and
        // prepareWrite() leaves the column out of writes.
        cc.convert = sf && (sf->type != cc.def.type || sf->width != cc.def.width || sf->decimals != cc.def.decimals);
        c->m_columns << cc;
    }
    if (!view.filterField.isEmpty()) {
        // The filter holds one placeholder, which filterValues() fills. Its value must be bound
        // before any other, as selectSql() puts the filter first in the WHERE clause.
        const FieldDef* f = c->m_source->field(view.filterField);
        QString col = QStringLiteral("m.") + q(view.filterField);
        // Text compares in the tags' order, so the tag's index serves the filter.
        if (f && isText(*f))
            c->m_filter = d.textOrder(col) + u' ' + view.filterOp + u' ' + d.textOrder(QStringLiteral("?"));
        else
            c->m_filter = col + u' ' + view.filterOp + QStringLiteral(" ?");
    }
    // The parentheses keep an OR inside either condition from reaching into the other.
    if (!view.extraWhere.isEmpty())
        c->m_filter = c->m_filter.isEmpty() ? view.extraWhere
                                            : u'(' + c->m_filter + QStringLiteral(") AND (") + view.extraWhere + u')';
    QStringList order = view.order;
    // Keyset moves compare against the current row's order values, so a view without an order of
    // its own goes by its key.
    if (order.isEmpty() && mode == FetchMode::Keyset) order = view.keyColumns();
    for (const QString& f : order) {
        int i = -1;
        for (int k = 0; k < c->m_columns.size(); ++k)
            if (c->m_columns[k].table == mainId && c->m_columns[k].field == f) i = k;
        if (i < 0) {
            // A field that is ordered by but not shown is added as a hidden column, because
            // beyond(), keyText() and the in-memory sort read its value from the row.
            CursorColumn cc;
            const FieldDef* sf = c->m_source->field(f);
            cc.def = *sf;
            cc.table = mainId;
            cc.field = f;
            cc.hidden = true;
            c->m_columns << cc;
            i = c->m_columns.size() - 1;
        }
        const FieldDef& fd = c->m_columns[i].def;
        // A date takes 8 characters in a key, as yyyyMMdd, whatever width its field declares.
        c->m_order.push_back({i, TagPart::Field, fd.type == FieldType::D ? 8 : fd.width});
    }
    // The row id is selected after all columns, so this index must be taken once the hidden order
    // columns have been added.
    c->m_rowidColumn = c->m_columns.size();
    // A joined table may give a main row more than once: its rowid is no key then.
    c->m_chunked = mode == FetchMode::Full && view.joinTable.isEmpty();
    return c;
}

// Every column is updatable and the table is both source and target. No order is set, so rows come
// by row id until setOrder() or setOrderTag() is called.
std::unique_ptr<Cursor> Cursor::fromTable(Database& db, const TableDef& table, const QString& alias,
                                          FetchMode mode) {
    std::unique_ptr<Cursor> c(new Cursor);
    c->m_db = &db;
    c->m_alias = (alias.isEmpty() ? table.name : alias).toLower();
    c->m_mode = mode;
    c->m_source = c->m_target = &table;
    c->m_from = (table.db == QLatin1String("temp") ? db.tempQualified(table.name)
                                                    : db.dialect().qualified(table.db, table.name)) +
                QStringLiteral(" m");
    QString id = table.db + u'.' + table.name;
    // The table's key, as its editing view names it, finds its rows with the row id.
    const QStringList key = db.registry() ? db.registry()->keyFields(table.db, table.name) : QStringList();
    for (const FieldDef& f : table.fields) {
        CursorColumn cc;
        cc.def = f;
        cc.table = id;
        cc.field = f.name;
        // Without a registry there is no key, and writes then find their row by row id and
        // compared values alone.
        cc.key = key.contains(f.name);
        cc.updatable = true;
        c->m_columns << cc;
    }
    c->m_rowidColumn = c->m_columns.size();
    return c;
}

// Runs the query at once, because its columns are learned from the statement. No target is set, so
// the cursor cannot be written back. With `types` given, their number and names must match the
// result column by column, or SchemaError is thrown.
std::unique_ptr<Cursor> Cursor::fromQuery(Database& db, const QString& sql, const QVariantList& values,
                                          const QString& alias, const QVector<FieldDef>& types) {
    std::unique_ptr<Cursor> c(new Cursor);
    c->m_db = &db;
    c->m_alias = alias.toLower();
    c->m_querySql = sql;
    c->m_queryValues = values;
    auto st = db.prepareShared(sql);
    st->bind(values);
    // This step may already land on the first row, which has to be kept; see the readRow() call
    // below.
    bool first = st->next();
    // Column i takes the type of types[i], whose field the query names there.
    if (!types.isEmpty() && types.size() != st->columnCount())
        throw SchemaError(QStringLiteral("query %1 gives %2 columns for %3 types")
                              .arg(alias)
                              .arg(st->columnCount())
                              .arg(types.size())
                              .toStdString());
    for (int i = 0; i < st->columnCount(); ++i) {
        CursorColumn cc;
        // Without types a column is held as M of width 0, and planReads() leaves its values as the
        // engine gives them.
        cc.def = i < types.size() ? types[i] : FieldDef{st->columnName(i).toLower(), FieldType::M, 0, 0};
        if (cc.def.name.isEmpty()) cc.def.name = st->columnName(i).toLower();
        // A plain column of that name, or an expression "AS" it.
        if (i < types.size() && st->fieldName(i) != cc.def.name.toLower())
            throw SchemaError(QStringLiteral("query %1 gives column %2 as %3 for field %4")
                                  .arg(alias)
                                  .arg(i + 1)
                                  .arg(st->columnName(i), cc.def.name)
                                  .toStdString());
        c->m_columns << cc;
    }
    // planReads() reads the first m_types columns by their field definition and the rest raw.
    c->m_types = types.size();
    if (first) {
        // fillFrom() starts by stepping, so without this call the first row would be lost.
        c->readRow(*st);
        c->fillFrom(*st, true);
    } else {
        st->reset();
    }
    c->m_orderDirty = true;
    c->top();
    return c;
}

// The expression and the field definition come from one lookup, so a query column and its type
// cannot drift apart. An unknown field name throws SchemaError.
QueryColumn QueryColumn::of(const TableDef& table, const QString& alias, const QString& name) {
    const FieldDef* f = table.field(name);
    if (!f) throw SchemaError(QStringLiteral("no field %1 in %2").arg(name, table.name).toStdString());
    return {alias + u'.' + Dialect::quote(f->name), *f};
}

// Passed the same vector, this and columnTypes() give a select list and types in the same order
// and with the same names, as Cursor::fromQuery() demands.
QString selectList(const QVector<QueryColumn>& columns) {
    QStringList parts;
    for (const QueryColumn& c : columns) parts << c.expression + QStringLiteral(" AS ") + Dialect::quote(c.field.name);
    return parts.join(QStringLiteral(", "));
}

QVector<FieldDef> columnTypes(const QVector<QueryColumn>& columns) {
    QVector<FieldDef> types;
    for (const QueryColumn& c : columns) types << c.field;
    return types;
}

// A cursor with no database behind it: requery() only empties it, and tableupdate() fails once it
// has changes.
std::unique_ptr<Cursor> Cursor::local(const QString& alias, const QVector<FieldDef>& fields) {
    std::unique_ptr<Cursor> c(new Cursor);
    c->m_alias = alias.toLower();
    for (const FieldDef& f : fields) {
        CursorColumn cc;
        cc.def = f;
        cc.updatable = true;
        c->m_columns << cc;
    }
    return c;
}

// Thrown by columnOf(), so access by name fails loudly, while value() and setValue() by index
// answer a bad index with an invalid variant or false.
ColumnError::ColumnError(const QString& alias, const QString& column)
    : std::logic_error(QStringLiteral("no column %1 in cursor %2").arg(column, alias).toStdString()) {}

// Case-insensitive lookup that gives -1 for an unknown name. The map is built on first use and
// again when the number of columns changes; a column renamed in place would go unnoticed.
int Cursor::columnIndex(const QString& name) const {
    if (m_byNameOf != m_columns.size()) {
        m_byName.clear();
        // Runs backwards so that the first of several columns with the same name wins: for a, b, a
        // the entry for a is set to 2 and then overwritten with 0.
        for (int i = int(m_columns.size()) - 1; i >= 0; --i) m_byName.insert(m_columns[i].def.name.toLower(), i);
        m_byNameOf = m_columns.size();
    }
    // The name is tried as given first, which spares the lower-casing when the caller already
    // writes it in lower case.
    auto it = m_byName.constFind(name);
    if (it == m_byName.cend()) it = m_byName.constFind(name.toLower());
    return it == m_byName.cend() ? -1 : it.value();
}

int Cursor::columnOf(const QString& name) const {
    const int i = columnIndex(name);
    if (i < 0) throw ColumnError(m_alias, name);
    return i;
}

// The left side of an order comparison. orderTerms() and seekValues() must wrap their placeholders
// by the same test, or column and value would compare in different orders.
QString Cursor::orderExpr(const OrderPart& p) const {
    const CursorColumn& c = m_columns[p.column];
    QString col = QStringLiteral("m.") + q(c.field);
    if (p.kind == TagPart::Field && (c.def.type == FieldType::C || c.def.type == FieldType::M))
        return m_db->dialect().textOrder(col);
    return col;
}

QString Cursor::orderSql(bool desc) const {
    QStringList parts;
    const QString dir = desc ? QStringLiteral(" DESC") : QString();
    for (const OrderPart& p : m_order) parts << orderExpr(p) + dir;
    // The row id as last term makes the order total. Rows with equal keys then have a fixed
    // sequence, so keyset moves and chunks neither repeat nor pass over one of them.
    parts << QStringLiteral("m.") + q(rowidName()) + dir;
    return QStringLiteral(" ORDER BY ") + parts.join(u", ");
}

QString Cursor::selectSql(bool withOrder, const QString& extraWhere, bool desc, bool limit1) const {
    // One closing character encodes the three flags: ordered with LIMIT 1 gives '0' + 1 + 4 = '5'.
    // The order itself is not part of the key, so whoever changes m_order must clear m_sqlCache.
    QString cacheKey = extraWhere + QChar(u'0' + (withOrder ? 1 : 0) + (desc ? 2 : 0) + (limit1 ? 4 : 0));
    auto hit = m_sqlCache.constFind(cacheKey);
    if (hit != m_sqlCache.constEnd()) return *hit;
    // The head is built once, so the columns must be complete before the first select.
    if (m_selectHead.isEmpty()) {
        QStringList cols;
        for (const CursorColumn& c : m_columns) {
            // A column of the joined table is read through j, but a table joined to itself counts
            // as the main one, as in fromView().
            bool joined = m_view && c.table == m_view->joinTable && !m_view->joinTable.isEmpty() &&
                          c.table != m_view->db + u'.' + m_view->table;
            cols << (joined ? QStringLiteral("j.") : QStringLiteral("m.")) + q(c.field);
        }
        // Must stay last: m_rowidColumn points just past the columns.
        cols << QStringLiteral("m.") + q(rowidName());
        m_selectHead = QStringLiteral("SELECT ") + cols.join(u", ") + QStringLiteral(" FROM ") + m_from;
    }
    QString sql = m_selectHead;
    QStringList where;
    // The filter comes before the extra condition, so filterValues() is bound first; the
    // parentheses guard against an OR within it.
    if (!m_filter.isEmpty()) where << u'(' + m_filter + u')';
    if (!extraWhere.isEmpty()) where << extraWhere;
    if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (withOrder) sql += orderSql(desc);
    if (limit1) sql += QStringLiteral(" LIMIT 1");
    // Bounds the cache by dropping everything once it holds more than 64 texts.
    if (m_sqlCache.size() > 64) m_sqlCache.clear();
    m_sqlCache.insert(cacheKey, sql);
    return sql;
}

// Yields the one value for the filter's placeholder, or nothing when the view has no filter field.
// The parameter is asked for at each call, so a requery follows the current value of its provider.
QVariantList Cursor::filterValues() const {
    if (!m_view || m_view->filterField.isEmpty()) return {};
    QVariant v = m_param ? m_param() : QVariant(QString());
    const FieldDef* f = m_source->field(m_view->filterField);
    // Trimmed but not cut to the field's width, unlike the other types, which are normalized.
    if (f && isText(*f)) return {rtrim(v.toString())};
    if (f) return {f->normalize(v)};
    return {v};
}

void Cursor::readRow(Statement& st) { m_rows.push_back(rowFrom(st)); }

// Decides once for each column which definition its value is read by. A null entry in m_readAs
// means the value is taken as the engine holds it.
void Cursor::planReads() const {
    const int n = m_columns.size();
    // Sized before the loop because m_readAs keeps pointers into m_readDefs; growing that vector
    // later would leave them dangling.
    m_readDefs.assign(n, FieldDef());
    m_readAs.assign(n, nullptr);
    m_normalized.clear();
    for (int i = 0; i < n; ++i) {
        const CursorColumn& c = m_columns[i];
        if (!m_querySql.isEmpty()) {
            if (i < m_types) m_readDefs[i] = c.def;
            else continue;  // as the engine holds it
        } else if (c.convert) {
            // Read as its source field, then held in its declared type.
            const TableDef* src = m_source;
            // A converted column of the joined table has its source field in that table, not in
            // the main one.
            if (m_view && c.table == m_view->joinTable && !m_view->joinTable.isEmpty() && m_db->registry())
                src = m_db->registry()->findTable(c.table.section(u'.', 0, 0), c.table.section(u'.', 1));
            const FieldDef* sf = src ? src->field(c.field) : nullptr;
            m_readDefs[i] = sf ? *sf : c.def;
            m_normalized.push_back(i);
        } else {
            m_readDefs[i] = c.def;
        }
        m_readAs[i] = &m_readDefs[i];
    }
}

// Builds an unchanged row from the statement's current row without moving the statement.
Cursor::Row Cursor::rowFrom(Statement& st) const {
    const int n = m_columns.size();
    // The plan is made for the first row and again if columns have been added since.
    if (static_cast<int>(m_readAs.size()) != n) planReads();
    Row r;
    r.values.reserve(n);  // exactly n: resize alone would round the block up
    r.values.resize(n);
    QVariant* v = r.values.data();
    st.values(m_readAs.data(), n, v);
    // Converted columns were read by their source field and are now brought to the declared type.
    for (int i : m_normalized) v[i] = m_columns[i].def.normalize(v[i]);
    // Query rows carry no row id.
    if (m_querySql.isEmpty()) r.rowid = st.rawValue(m_rowidColumn).toLongLong();
    // Taken after normalizing, so that a converted value does not look edited. Both lists share
    // their data until the first setValue().
    r.fetched = r.values;
    return r;
}

// Replaces a row's values by what the database holds now, and returns false only when the select
// finds no such row. That includes a stored row that no longer passes the cursor's filter. Local
// rows, query rows and rows without a row id count as still there.
bool Cursor::readAgain(Row& r) {
    if (!m_db || !m_querySql.isEmpty() || !r.rowid) return true;
    try {
        auto st = m_db->prepareShared(selectSql(false, QStringLiteral("m.") + q(rowidName()) + QStringLiteral(" = ?"),
                                                false, true));
        // The filter's value precedes the row id, as in the SQL text.
        QVariantList vals = filterValues();
        vals << r.rowid;
        st->bind(vals);
        const bool found = st->next();
        if (found) {
            Row now = rowFrom(*st);
            r.values = now.values;
            r.fetched = std::move(now.fetched);
            r.touched = 0;
        }
        st->reset();
        return found;
    } catch (const DbError&) {
        return true;  // not readable now: the row stays as it was read
    }
}

// Reads on from the row after the statement's current one to the end; the flag has no effect.
void Cursor::fillFrom(Statement& st, bool) {
    while (st.next()) readRow(st);
}

// Reads the rows that follow the last one read, at most `limit` of them, or all the rest when
// `limit` is 0. It goes on by comparing with the saved order values in m_next, not by an offset,
// so rows added or removed earlier in the order do not shift the next chunk.
void Cursor::readChunk(int limit) {
    QString cond;
    QVariantList vals;
    // With order columns a and b the condition reads a >= ? AND (a, b, rowid) > (?, ?, ?), which
    // takes four values, the first of them twice. For the first chunk m_next is empty and there is
    // no condition.
    if (!m_next.isEmpty()) {
        QStringList exprs, marks;
        orderTerms(exprs, marks);
        vals = m_next;
        cond = QStringLiteral("(%1) > (%2)").arg(exprs.join(u", "), marks.join(u", "));
        if (exprs.size() > 1) {  // the leading part alone lets the engine seek
            cond.prepend(exprs[0] + QStringLiteral(" >= ") + marks[0] + QStringLiteral(" AND "));
            vals.prepend(vals[0]);
        }
    }
    QString sql = selectSql(true, cond, false, false);
    // Appended after the cached text, so a different limit does not fill the cache.
    if (limit > 0) sql += QStringLiteral(" LIMIT ") + QString::number(limit);
    auto st = m_db->prepareShared(sql);
    QVariantList all = filterValues();
    all += vals;
    st->bind(all);
    // While the index is up to date and the rows come in the engine's order, new rows can simply
    // be added at its end instead of rebuilding it for each chunk.
    const bool appendOrder = !m_orderDirty && !m_sortPending;
    int got = 0;
    QVariantList next;
    while (st->next()) {
        ++got;
        readRow(*st);
        const Row& r = m_rows.back();
        next.clear();
        for (const OrderPart& p : m_order) {
            const CursorColumn& c = m_columns[p.column];
            // Text is kept as the engine returned it, untrimmed, so that the next chunk compares
            // with the very value by which this row was placed.
            next << (isText(c.def) ? st->rawValue(p.column) : bindable(r.fetched[p.column], c.def));
        }
        next << r.rowid;
        // A row whose order value was changed between two chunks can turn up again; its row id
        // shows it, and the second copy is dropped. Its order values were already noted in `next`,
        // so reading still goes forward.
        if (m_readIds.contains(r.rowid)) {
            m_rows.pop_back();
            continue;
        }
        m_readIds.insert(r.rowid);
        if (appendOrder) m_orderIndex.push_back(static_cast<int>(m_rows.size()) - 1);
    }
    st->reset();
    // Left as it was when the chunk gave no row.
    if (!next.isEmpty()) m_next = next;
    if (!appendOrder) m_orderDirty = true;
    // A full chunk may have more behind it. Duplicates count in `got`, since it measures what the
    // engine delivered. If 100 rows remain and the limit is 100, one further read that finds
    // nothing ends it.
    m_more = limit > 0 && got == limit;
}

// Const for the callers that merely ask for counts or rows, yet it may grow m_rows and so
// invalidate references to rows.
void Cursor::loadRest() const {
    if (!m_more) return;
    const_cast<Cursor*>(this)->readChunk(0);
}

void Cursor::fetchMore(int n) {
    // Small requests are rounded up to a chunk, so walking row by row does not run a statement for
    // each row.
    if (m_more && n > 0) readChunk(std::max(n, kChunk));
}

// Counts the visible rows in memory without reading more; rowsInOrder() reads the rest first.
int Cursor::loadedRows() const {
    rebuildOrder();
    return static_cast<int>(m_orderIndex.size());
}

// Drops all rows with their changes, so callers check hasChanges() first. Both end flags set
// together mean an empty cursor.
void Cursor::clear() {
    ++m_loads;
    m_more = false;
    m_next.clear();
    m_readIds.clear();
    m_rows.clear();
    m_orderDirty = true;
    m_pos = -1;
    m_rowAt = -1;
    m_bof = m_eof = true;
}

// Refuses while changes are unsaved, otherwise reads anew and stands on the first row. A Keyset
// cursor fetches just that row, a chunked one its first chunk, and the others everything.
bool Cursor::requery() {
    if (hasChanges()) {
        m_error = QStringLiteral("尚有未存檔的變更");
        return false;
    }
    clear();
    if (!m_querySql.isEmpty()) {
        auto st = m_db->prepareShared(m_querySql);
        st->bind(m_queryValues);
        fillFrom(*st, true);
        top();
        return true;
    }
    if (!m_db) {
        return true;
    }
    if (m_mode == FetchMode::Keyset) {
        top();
        return true;
    }
    // After setOrder() the rows are sorted in memory, which needs all of them, so a pending sort
    // rules out chunks.
    if (m_chunked && !m_sortPending) {
        m_orderDirty = true;
        // On the empty cursor this clears the dirty flag, which lets readChunk() extend the index
        // directly.
        rebuildOrder();
        readChunk(kChunk);
        top();
        return true;
    }
    auto st = m_db->prepareShared(selectSql(true, {}, false, false));
    st->bind(filterValues());
    m_rows.reserve(256);
    fillFrom(*st, true);
    top();
    return true;
}

// Lists the storage indexes of the rows not marked deleted. Any step that erases, marks or moves
// rows must set m_orderDirty, or the index would point at the wrong ones.
void Cursor::rebuildOrder() const {
    if (!m_orderDirty) return;
    m_orderIndex.clear();
    m_orderIndex.reserve(m_rows.size());
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[i].state != RowState::Deleted) m_orderIndex.push_back(i);
    // Without a pending sort the storage order counts: as read, with appended rows behind. The
    // sort is stable, so rows with equal keys keep that order.
    if (m_sortPending && !m_order.isEmpty()) {
        std::stable_sort(m_orderIndex.begin(), m_orderIndex.end(), [this](int a, int b) {
            for (const OrderPart& p : m_order) {
                const FieldDef& f = m_columns[p.column].def;
                int c = compareValues(m_rows[a].values[p.column], m_rows[b].values[p.column], f);
                if (c != 0) return c < 0;
            }
            return false;
        });
    }
    m_orderDirty = false;
}

int Cursor::rowsInOrder() const {
    loadRest();
    rebuildOrder();
    return static_cast<int>(m_orderIndex.size());
}

// `i` must be a valid place in the full order; rows not read yet are loaded first. The reference
// ends when m_rows next grows or loses a row.
const Cursor::Row& Cursor::rowInOrder(int i) const {
    rebuildOrder();
    if (i >= static_cast<int>(m_orderIndex.size()) && m_more) {
        loadRest();
        rebuildOrder();
    }
    return m_rows[m_orderIndex[i]];
}

// m_rowAt is the truth and m_pos a hint: the hint is tried first, then the index is searched and
// the hint renewed. Gives -1 without a current row or when it is marked deleted.
int Cursor::currentIndex() const {
    if (m_rowAt < 0 || m_rowAt >= static_cast<int>(m_rows.size())) return -1;
    if (m_rows[m_rowAt].state == RowState::Deleted) return -1;
    rebuildOrder();
    if (m_pos >= 0 && m_pos < static_cast<int>(m_orderIndex.size()) && m_orderIndex[m_pos] == m_rowAt) return m_pos;
    auto it = std::find(m_orderIndex.begin(), m_orderIndex.end(), m_rowAt);
    if (it == m_orderIndex.end()) return -1;
    const_cast<Cursor*>(this)->m_pos = static_cast<int>(it - m_orderIndex.begin());
    return m_pos;
}

// Moves to a place in the order, reading chunks until it is reached or no rows are left. A
// negative place means before the first row, one past the end means behind the last; in both cases
// there is no current row.
void Cursor::setPosition(int orderIndex) {
    rebuildOrder();
    while (m_more && orderIndex >= static_cast<int>(m_orderIndex.size())) {
        fetchMore(orderIndex - static_cast<int>(m_orderIndex.size()) + 1);
        rebuildOrder();
    }
    int n = static_cast<int>(m_orderIndex.size());
    // An empty cursor is at both ends at once, which skip() and keysetMove() rely on.
    if (n == 0) {
        m_pos = -1;
        m_rowAt = -1;
        m_bof = m_eof = true;
        return;
    }
    if (orderIndex < 0) {
        m_pos = -1;
        m_rowAt = -1;
        m_bof = true;
        m_eof = false;
        return;
    }
    if (orderIndex >= n) {
        // Past the end is kept as exactly n, however far the caller aimed.
        m_pos = n;
        m_rowAt = -1;
        m_eof = true;
        m_bof = false;
        return;
    }
    m_pos = orderIndex;
    m_rowAt = m_orderIndex[orderIndex];
    m_bof = m_eof = false;
}

// A Keyset cursor does not know its row's place in the table, so it reports 0 for a row and -1 for
// none.
int Cursor::position() const { return m_mode == FetchMode::Keyset ? (hasRow() ? 0 : -1) : currentIndex(); }

int Cursor::rowCount() const {
    // Counts in the database and adds the rows appended but not saved: 10 stored and 1 new give
    // 11. A row marked deleted here still counts until it is written.
    if (m_mode == FetchMode::Keyset) {
        auto st = m_db->prepareShared(QStringLiteral("SELECT count(*) FROM ") + m_from +
                                      (m_filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + m_filter));
        st->bind(filterValues());
        qint64 n = st->next() ? st->rawValue(0).toLongLong() : 0;
        st->reset();
        int pendingNew = 0;
        for (const Row& r : m_rows)
            if (r.state == RowState::New) ++pendingNew;
        return static_cast<int>(n) + pendingNew;
    }
    return rowsInOrder();
}

// Replaces the buffer by the first row that meets the condition, or by none. Callers must have
// ruled out unsaved changes and must set the position afterwards, as m_rowAt is left untouched.
// With `desc` the order is reversed, so the nearest earlier row comes first.
void Cursor::loadOne(const QString& where, const QVariantList& values, bool desc) {
    m_rows.clear();
    m_orderDirty = true;
    auto st = m_db->prepareShared(selectSql(true, where, desc, true));
    QVariantList all = filterValues();
    all += values;
    st->bind(all);
    if (st->next()) readRow(*st);
    st->reset();
}

// Gives the order expressions and their placeholders pairwise. The row id closes both lists, so
// they have at least one entry even without an order.
void Cursor::orderTerms(QStringList& exprs, QStringList& marks) const {
    for (const OrderPart& p : m_order) {
        exprs << orderExpr(p);
        const CursorColumn& c = m_columns[p.column];
        marks << (p.kind == TagPart::Field && (c.def.type == FieldType::C || c.def.type == FieldType::M)
                      ? m_db->dialect().textOrder(QStringLiteral("?"))
                      : QStringLiteral("?"));
    }
    exprs << QStringLiteral("m.") + q(rowidName());
    marks << QStringLiteral("?");
}

// Condition for the rows after (dir 1) or before (dir -1) the given row. For one order column a
// with value 5 and row id 7, forwards: a >= ? AND (a, rowid) > (?, ?), bound as 5, 5, 7. `vals`
// must come in empty, because its first entry is doubled.
QString Cursor::beyond(const Row& r, int dir, QVariantList& vals) const {
    QStringList exprs, marks;
    orderTerms(exprs, marks);
    for (const OrderPart& p : m_order) vals << bindable(r.values[p.column], m_columns[p.column].def);
    vals << r.rowid;
    // The leading part alone first, so the engine seeks on the index
    // instead of scanning up to the row.
    QString cond = QStringLiteral("%1 %2 %3 AND (%4) %5 (%6)")
                       .arg(exprs[0], dir > 0 ? u">=" : u"<=", marks[0], exprs.join(u", "), dir > 0 ? u">" : u"<",
                            marks.join(u", "));
    vals.prepend(vals[0]);
    return cond;
}

// Looks at the following row without moving. Gives an invalid variant when there is no current or
// no following row.
QVariant Cursor::nextValue(const QString& column) {
    const int i = columnOf(column);
    const Row* cur = current();
    if (!cur) return {};
    if (m_mode == FetchMode::Keyset && m_db) {
        QVariantList vals;
        const QString cond = beyond(*cur, 1, vals);
        auto st = m_db->prepareShared(selectSql(true, cond, false, true));
        st->bind(filterValues() + vals);
        QVariant v;
        if (st->next()) v = rowFrom(*st).values[i];
        st->reset();
        return v;
    }
    // currentIndex() gives -1 for no row, which makes this 0 and ends the call below.
    const int next = currentIndex() + 1;
    if (next <= 0) return {};
    if (next >= loadedRows()) fetchMore(1);
    if (next >= loadedRows()) return {};
    return rowInOrder(next).values[i];
}

// Steps by query: 1 for the next row, -1 for the one before, 0 for the first. Without a current
// row, -1 fetches the last row and the rest the first. It refuses while changes are unsaved, since
// the buffered row is replaced.
bool Cursor::keysetMove(int dir) {
    if (hasChanges()) {
        m_error = QStringLiteral("尚有未存檔的變更");
        return false;
    }
    const Row* cur = current();
    if (dir == 0 || !cur) {
        // top (dir 0 or +1 from BOF) or bottom (-1 from EOF)
        bool desc = dir < 0;
        loadOne({}, {}, desc);
        setPosition(0);
        if (!hasRow()) {
            m_bof = m_eof = true;
        }
        return hasRow();
    }
    QVariantList vals;
    const QString cond = beyond(*cur, dir, vals);
    loadOne(cond, vals, dir < 0);
    if (m_rows.empty()) {
        setPosition(dir > 0 ? 1 : -1);
        // On an empty buffer setPosition() sets both flags; just the side that was run over must
        // stay set, so that skip() knows the way back.
        m_eof = dir > 0;
        m_bof = dir < 0;
        return false;
    }
    setPosition(0);
    return true;
}

void Cursor::top() {
    if (m_mode == FetchMode::Keyset && m_db) {
        keysetMove(0);
        return;
    }
    setPosition(0);
}

void Cursor::bottom() {
    if (m_mode == FetchMode::Keyset && m_db) {
        if (hasChanges()) return;
        // With the buffer emptied there is no current row, so keysetMove(-1) fetches the last row
        // instead of the previous one.
        m_rows.clear();
        m_rowAt = -1;
        keysetMove(-1);
        return;
    }
    setPosition(rowsInOrder() - 1);
}

void Cursor::skip(int n) {
    // One query for each step. The walk stops at an end, or at once if unsaved changes forbid
    // moving.
    if (m_mode == FetchMode::Keyset && m_db) {
        int dir = n > 0 ? 1 : -1;
        for (int i = 0; i < std::abs(n); ++i) {
            if (!hasRow()) {
                // From BOF forward is the top, from EOF back the bottom.
                if ((m_bof && dir > 0) || (m_eof && dir < 0)) {
                    keysetMove(dir > 0 ? 0 : -1);
                    continue;
                }
                // Further out past the same end there is nothing to find.
                return;
            }
            if (!keysetMove(dir)) return;
        }
        return;
    }
    int cur = currentIndex();
    // Without a current row, counting starts outside the ends: after the last of 5 rows, skip(-1)
    // goes to 5 - 1 = 4, the last; before the first, skip(1) goes to -1 + 1 = 0.
    if (cur < 0) cur = m_eof && !m_bof ? rowsInOrder() : -1;
    setPosition(cur + n);
}

// Unlike setPosition(), a place outside the rows leaves the position alone and returns false. A
// Keyset cursor knows place 0 only.
bool Cursor::gotoRow(int index) {
    if (m_mode == FetchMode::Keyset) return index == 0 && hasRow();
    if (index < 0) return false;
    // Asks for just the rows lacking: with 100 loaded, index 120 needs 21, which fetchMore() may
    // round up.
    if (index >= loadedRows() && m_more) fetchMore(index - loadedRows() + 1);
    if (index >= loadedRows()) return false;
    setPosition(index);
    return true;
}

void Cursor::setOrder(const QStringList& columns) {
    // The rest must be read under the old order, as m_next holds values of that order.
    loadRest();
    m_order.clear();
    for (const QString& name : columns) {
        int i = columnIndex(name);
        if (i < 0) throw SchemaError(("no column " + name).toStdString());
        const FieldDef& f = m_columns[i].def;
        m_order.push_back({i, TagPart::Field, f.type == FieldType::D ? 8 : f.width});
    }
    m_sortPending = true;
    m_orderDirty = true;
    // Cached texts carry the old ORDER BY.
    m_sqlCache.clear();
    if (m_mode == FetchMode::Full) {
        // Sorting moves places in the index, not the stored rows, so the current row is found
        // again by its storage index.
        int keep = m_rowAt;
        rebuildOrder();
        auto it = std::find(m_orderIndex.begin(), m_orderIndex.end(), keep);
        if (it != m_orderIndex.end()) setPosition(static_cast<int>(it - m_orderIndex.begin()));
    }
}

// Orders by the parts of a table tag, taking their kinds and widths, which splitKey() and
// keyText() need for composed keys. The current row stays current; its place is looked up again
// when asked for. Throws SchemaError for an unknown tag or a part whose field is not a column.
void Cursor::setOrderTag(const QString& tag) {
    const TagDef* t = m_source ? m_source->tag(tag) : nullptr;
    if (!t) throw SchemaError(("no tag " + tag).toStdString());
    loadRest();
    m_order.clear();
    for (const TagPart& p : t->parts) {
        int i = columnIndex(p.field);
        if (i < 0) throw SchemaError(("no column " + p.field).toStdString());
        m_order.push_back({i, p.kind, p.width});
    }
    m_sortPending = true;
    m_orderDirty = true;
    m_sqlCache.clear();
}

// Cuts a composed key into values, part by part, by their widths in Big5 bytes. With parts of
// width 4 and 8, the key A001 plus eight more characters gives two values, while A0 gives one text
// value and sets `partialLast`.
QVariantList Cursor::splitKey(const QString& key, bool* partialLast) const {
    QVariantList parts;
    QString rest = key;
    *partialLast = false;
    for (const OrderPart& p : m_order) {
        if (rest.isEmpty()) break;
        QString seg = codepage::big5Left(rest, p.width);
        if (seg.isEmpty()) break;
        // Moves on by UTF-16 units, whereas p.width counts bytes: two double-byte characters fill
        // a part of 4 but are 2 units long.
        rest = rest.mid(seg.size());
        bool partial = codepage::big5Width(seg) < p.width;
        const FieldDef& f = m_columns[p.column].def;
        if (p.kind == TagPart::Field && isText(f)) {
            parts << rtrim(seg);
            *partialLast = partial;
        } else if (partial) {
            break;  // a partial number or date does not narrow the search
        } else if (f.type == FieldType::D) {
            QString t = seg.trimmed();
            // A part of blanks stands for an empty date and matches rows without one.
            parts << (t.isEmpty() ? QDate() : QDate::fromString(t, QStringLiteral("yyyyMMdd")));
        } else {
            parts << QVariant::fromValue(Decimal::fromString(seg));
        }
        if (partial) break;
    }
    return parts;
}

// The reverse of splitKey(): text padded to its width, dates as yyyyMMdd or 8 blanks, numbers set
// to the right, so that 12 in a part of width 5 becomes three blanks and 12. A number longer than
// its part is not cut.
QString Cursor::keyText(const Row& r) const {
    QString k;
    for (const OrderPart& p : m_order) {
        const QVariant& v = r.values[p.column];
        const FieldDef& f = m_columns[p.column].def;
        if (p.kind == TagPart::Field && isText(f)) {
            k += codepage::big5Pad(v.toString(), p.width);
        } else if (f.type == FieldType::D) {
            QDate d = v.toDate();
            k += d.isValid() ? d.toString(QStringLiteral("yyyyMMdd")) : QString(8, u' ');
        } else {
            Decimal d = v.value<Decimal>();
            k += (p.kind == TagPart::Str ? d.toString(0) : d.toString(f.decimals)).rightJustified(p.width, u' ');
        }
    }
    return k;
}

// Compares just as many order columns as there are parts, so a row whose leading columns match
// counts as equal. The last argument has no effect.
int Cursor::compareRowTo(const Row& r, const QVariantList& parts, bool) const {
    for (int i = 0; i < parts.size() && i < m_order.size(); ++i) {
        const OrderPart& p = m_order[i];
        int c = compareValues(r.values[p.column], parts[i], m_columns[p.column].def);
        if (c != 0) return c;
    }
    return 0;
}

// Moves to the first row not before the given leading order values, or past the end. Returns true
// only if that row equals all the parts, yet the position has changed either way.
bool Cursor::seekValues(const QVariantList& parts) {
    if (m_order.isEmpty()) return false;
    if (m_mode == FetchMode::Keyset && m_db) {
        if (hasChanges()) return false;
        QStringList exprs, marks;
        QVariantList vals;
        for (int i = 0; i < parts.size() && i < m_order.size(); ++i) {
            const OrderPart& p = m_order[i];
            const CursorColumn& c = m_columns[p.column];
            exprs << orderExpr(p);
            bool text = p.kind == TagPart::Field && (c.def.type == FieldType::C || c.def.type == FieldType::M);
            marks << (text ? m_db->dialect().textOrder(QStringLiteral("?")) : QStringLiteral("?"));
            vals << bindable(c.def.normalize(parts[i]), c.def);
        }
        // The row id is left out here, so among rows with equal keys the first is found.
        QString cond = QStringLiteral("(%1) >= (%2)").arg(exprs.join(u", "), marks.join(u", "));
        if (exprs.size() > 1) {  // the leading part alone lets the engine seek
            cond.prepend(exprs[0] + QStringLiteral(" >= ") + marks[0] + QStringLiteral(" AND "));
            vals.prepend(vals[0]);
        }
        loadOne(cond, vals, false);
        if (m_rows.empty()) {
            setPosition(1);
            m_eof = true;
            return false;
        }
        setPosition(0);
    } else {
        // Binary search over the index, which must be sorted by m_order in the sense of
        // compareValues().
        loadRest();
        rebuildOrder();
        auto it = std::lower_bound(m_orderIndex.begin(), m_orderIndex.end(), 0, [&](int row, int) {
            return compareRowTo(m_rows[row], parts, false) < 0;
        });
        setPosition(static_cast<int>(it - m_orderIndex.begin()));
        if (!hasRow()) return false;
    }
    return compareRowTo(*current(), parts, false) == 0;
}

// Seeks by a key that may be incomplete and reports whether the row reached starts with it.
bool Cursor::seek(const QString& key) {
    bool partial = false;
    QVariantList parts = splitKey(key, &partial);
    // No usable part: the key is empty, no order is set, or the first part is an incomplete number
    // or date. A blank key succeeds on any first row; another must still match that row's key
    // text.
    if (parts.isEmpty()) {
        top();
        return hasRow() && key.trimmed().isEmpty() ? true : hasRow() && keyText(*current()).startsWith(key);
    }
    // The result is passed over on purpose: for the key A0 the row A001 does not compare equal,
    // but its key text begins with the key.
    seekValues(parts);
    return hasRow() && keyText(*current()).startsWith(key);
}

// Moves to the first row whose column equals the value, or past the end. A Keyset cursor asks the
// database and gives up its buffered row even on a miss; the others walk their rows.
bool Cursor::locate(const QString& column, const QVariant& value) {
    const int i = columnOf(column);
    const FieldDef& f = m_columns[i].def;
    QVariant want = f.normalize(value);
    if (m_mode == FetchMode::Keyset && m_db) {
        if (hasChanges()) return false;
        const CursorColumn& c = m_columns[i];
        const QString col = QStringLiteral("m.") + q(c.field);
        // A text key is found through its Big5 index, as the orders of its tags are.
        const bool text = f.type == FieldType::C;
        // Numbers and texts use the dialect's own equality, the remaining types a plain
        // comparison.
        const QString cond = f.type == FieldType::N ? m_db->dialect().numberEquals(col, f.decimals)
                             : text                  ? m_db->dialect().textEquals(col)
                                                     : col + QStringLiteral(" = ?");
        QVariantList values{bindable(want, f)};
        // The text condition takes the same value twice.
        if (text) values << values.first();
        loadOne(cond, values, false);
        setPosition(m_rows.empty() ? 1 : 0);
        if (m_rows.empty()) m_eof = true;
        return hasRow();
    }
    return locateIf([&](const Cursor& cur) { return sameValue(cur.value(i), want, f); });
}

// The predicate reads through the cursor itself, so each row is made current before the call. The
// number of rows is taken once, so the predicate must not add or remove any.
bool Cursor::locateIf(const std::function<bool(const Cursor&)>& pred) {
    int n = rowsInOrder();
    for (int k = 0; k < n; ++k) {
        setPosition(k);
        if (pred(*this)) return true;
    }
    setPosition(n);
    return false;
}

// The pointer lasts until m_rows grows, shrinks or is rearranged, so it must not be kept across
// calls that load, append or remove rows.
Cursor::Row* Cursor::current() {
    if (m_bof || m_eof || m_rowAt < 0 || m_rowAt >= static_cast<int>(m_rows.size())) return nullptr;
    return &m_rows[m_rowAt];
}

const Cursor::Row* Cursor::current() const { return const_cast<Cursor*>(this)->current(); }

// Without a current row a valid column gives its empty value, so readers need no check at either
// end; a column out of range gives an invalid variant.
QVariant Cursor::value(int column) const {
    const Row* r = current();
    if (column < 0 || column >= m_columns.size()) return {};
    if (!r) return m_columns[column].def.emptyValue();
    return r->values[column];
}

QVariant Cursor::value(const QString& column) const { return value(columnOf(column)); }

// Without a current row this is an invalid variant, unlike value(). An appended row has no fetched
// values and gives the column's empty value.
QVariant Cursor::fetchedValue(const QString& column) const {
    const int i = columnOf(column);
    const Row* r = current();
    if (!r) return {};
    return r->fetched.isEmpty() ? m_columns[i].def.emptyValue() : r->fetched[i];
}

RowState Cursor::state() const {
    const Row* r = current();
    return r ? r->state : RowState::Unchanged;
}

qint64 Cursor::rowid() const {
    const Row* r = current();
    // A row inserted in a transaction still open answers with its pending row id; one not written
    // yet gives 0.
    return r ? (r->rowid ? r->rowid : r->pendingRowid) : 0;
}

bool Cursor::setValue(const QString& column, const QVariant& value) { return setValue(columnOf(column), value); }

// Puts a normalized value into the current row. A value the field does not accept leaves the old
// one in place, returns false with m_error set and is remembered in `refused` until a good value
// or tablerevert() clears it.
bool Cursor::setValue(int column, const QVariant& value) {
    Row* r = current();
    if (!r || column < 0 || column >= m_columns.size()) {
        m_error = QStringLiteral("沒有目前的資料列");
        return false;
    }
    const FieldDef& f = m_columns[column].def;
    // A key cut short would name another row: refused, never cut.
    if (m_columns[column].key && f.type == FieldType::C && codepage::big5Width(value.toString()) > f.width) {
        m_error = QStringLiteral("欄位 %1 的內容超過 %2 個位元組").arg(f.name).arg(f.width);
        if (!r->refused.contains(column)) r->refused << column;
        return false;
    }
    bool ok = true;
    QVariant v = f.normalize(value, &ok);
    if (!ok) {
        m_error = f.type == FieldType::N ? f.rangeMessage() : QStringLiteral("欄位 %1 的值不合規定").arg(f.name);
        if (!r->refused.contains(column)) r->refused << column;
        return false;
    }
    r->refused.removeAll(column);
    r->values[column] = v;
    // writeRow() looks only at touched columns when it gathers what changed.
    r->touched |= Row::touchBit(column);
    // Setting the value already there leaves the row unchanged. Once Changed, the row stays so
    // even if the old value is put back; writeRow() then finds no differing column and sends
    // nothing.
    if (r->state == RowState::Unchanged) {
        for (int k = 0; k < m_columns.size(); ++k)
            if (!sameValue(r->values[k], r->fetched[k], m_columns[k].def)) {
                r->state = RowState::Changed;
                break;
            }
    }
    // Under a sort in memory the new value may move the row.
    if (!m_order.isEmpty() && m_sortPending) m_orderDirty = true;
    return true;
}

void Cursor::append() {
    loadRest();  // a new row follows every row of the order
    Row r;
    // Only the current values are filled; `fetched` stays empty, which marks a row that was never
    // read.
    for (const CursorColumn& c : m_columns) r.values << c.def.emptyValue();
    r.state = RowState::New;
    m_rows.push_back(std::move(r));
    m_orderDirty = true;
    rebuildOrder();
    m_rowAt = static_cast<int>(m_rows.size()) - 1;
    m_bof = m_eof = false;
    // The hint is dropped because under a pending sort the new row need not be the last one.
    m_pos = -1;
    currentIndex();
}

// Rearranges the visible rows: positions[k] is the present place of the row that goes to place k,
// so {2, 0, 1} brings the third row to the front. While a sort is pending, rebuildOrder() sorts
// again and the arrangement decides only between equal rows.
bool Cursor::arrange(const std::vector<int>& positions) {
    if (m_mode != FetchMode::Full) return false;
    loadRest();
    rebuildOrder();
    const int n = static_cast<int>(m_orderIndex.size());
    if (static_cast<int>(positions.size()) != n) return false;
    // The positions must name each place exactly once. This is checked before anything moves, so a
    // false result leaves the rows as they were.
    std::vector<char> seen(n, 0);
    for (int p : positions) {
        if (p < 0 || p >= n || seen[p]) return false;
        seen[p] = 1;
    }
    // The visible rows in their new order, then the rows marked deleted.
    std::vector<int> from;
    from.reserve(m_rows.size());
    for (int p : positions) from.push_back(m_orderIndex[p]);
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
        if (m_rows[i].state == RowState::Deleted) from.push_back(i);
    std::vector<Row> rows;
    rows.reserve(m_rows.size());
    int at = -1;
    for (int k = 0; k < static_cast<int>(from.size()); ++k) {
        // Follows the current row to its new storage index.
        if (from[k] == m_rowAt) at = k;
        rows.push_back(std::move(m_rows[from[k]]));
    }
    m_rows = std::move(rows);
    m_orderDirty = true;
    m_rowAt = at;
    m_pos = -1;
    currentIndex();
    return true;
}

// Turns all shown rows into new ones and marks the stored originals deleted. tableupdate() then
// deletes the old rows before it inserts their replacements, so both may carry the same key.
void Cursor::renew() {
    if (m_mode != FetchMode::Full) return;
    loadRest();
    rebuildOrder();
    // The shown rows as new ones, in their order; a stored row stays behind
    // them marked deleted, as remove() leaves it, with what it was read with.
    std::vector<Row> rows, gone;
    rows.reserve(m_rows.size());
    for (Row& r : m_rows)
        if (r.state == RowState::Deleted) gone.push_back(std::move(r));
    const int shown = static_cast<int>(m_orderIndex.size());
    int at = -1;
    for (int k = 0; k < shown; ++k) {
        Row& from = m_rows[m_orderIndex[k]];
        if (m_orderIndex[k] == m_rowAt) at = k;
        Row r;
        r.refused = from.refused;
        r.state = RowState::New;
        // All bits set: every column counts as touched.
        r.touched = ~quint64(0);
        if (from.state == RowState::New) {
            r.values = std::move(from.values);
        } else {
            // Copied, not moved, since the original keeps its values and goes on as the deleted
            // row.
            r.values = from.values;
            from.state = RowState::Deleted;
            // Its fetched values go with it; the delete is checked against them.
            gone.push_back(std::move(from));
        }
        rows.push_back(std::move(r));
    }
    for (Row& r : gone) rows.push_back(std::move(r));
    m_rows = std::move(rows);
    m_orderDirty = true;
    // With no current row before, the last shown one becomes current; with none shown this is -1
    // and both end flags are set.
    m_rowAt = at >= 0 ? at : shown - 1;
    m_bof = m_eof = m_rowAt < 0;
    m_pos = -1;
    currentIndex();
}

// Puts saved rows into the order a requery would give, without reading them again, and goes to the
// first. It works from the rows in memory, so changes by others and rows that no longer pass the
// filter are not noticed. Returns false, with nothing moved, when a condition is not met.
bool Cursor::settle() {
    if (m_mode != FetchMode::Full || !m_db || !m_view || !m_view->joinTable.isEmpty() || !m_querySql.isEmpty() ||
        m_more || m_sortPending || hasChanges())
        return false;
    // A row without a row id could not take its place among equal keys.
    for (const Row& r : m_rows)
        if (!r.rowid) return false;
    const auto before = [this](const Row& a, const Row& b) {
        for (const OrderPart& p : m_order) {
            const int c = compareValues(a.values[p.column], b.values[p.column], m_columns[p.column].def);
            if (c != 0) return c < 0;
        }
        // The same last term as in orderSql().
        return a.rowid < b.rowid;
    };
    // Lines written in their order are mostly in it already.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), before)) std::stable_sort(m_rows.begin(), m_rows.end(), before);
    m_orderDirty = true;
    top();
    return true;
}

// Searches the rows in memory and reads no more. Row id 0 means none and finds nothing, and a row
// inserted but not committed is not found by its pending id.
bool Cursor::gotoRowid(qint64 rowid) {
    for (int i = 0; i < static_cast<int>(m_rows.size()); ++i) {
        if (!rowid || m_rows[i].rowid != rowid || m_rows[i].state == RowState::Deleted) continue;
        m_rowAt = i;
        m_pos = -1;
        m_bof = m_eof = false;
        currentIndex();
        return true;
    }
    return false;
}

// An appended row simply vanishes; a stored one is kept, marked deleted, until tableupdate()
// writes the delete or tablerevert() brings it back.
void Cursor::remove() {
    Row* r = current();
    if (!r) return;
    // Taken first, because a deleted row no longer has a place in the order.
    int pos = currentIndex();
    if (r->state == RowState::New) {
        m_rows.erase(m_rows.begin() + m_rowAt);
    } else {
        r->state = RowState::Deleted;
    }
    m_orderDirty = true;
    m_rowAt = -1;
    // Nothing else is buffered, so the cursor stands past the end, still holding a stored row for
    // the delete.
    if (m_mode == FetchMode::Keyset) {
        m_bof = false;
        m_eof = true;
        return;
    }
    setPosition(pos);  // the row that followed, or EOF
}

// Message of the first refused column found in a row not deleted, or an empty string if there is
// none. Asked before saving, it tells of input that never reached the row.
QString Cursor::refusedValue() const {
    for (const Row& r : m_rows)
        if (r.state != RowState::Deleted && !r.refused.isEmpty()) {
            return m_columns[r.refused.first()].def.rangeMessage();
        }
    return {};
}

bool Cursor::refused(const QString& column) const {
    const Row* r = current();
    const int i = columnOf(column);
    return r && r->refused.contains(i);
}

// Deleted rows count as changes too, although they are no longer visible.
bool Cursor::hasChanges() const {
    for (const Row& r : m_rows)
        if (r.state != RowState::Unchanged) return true;
    return false;
}

// Builds the write texts once, on first use; a filled m_writeTarget marks them as done. Everything
// below depends on the columns and the target staying as they are.
void Cursor::prepareWrite() {
    if (!m_writeTarget.isEmpty()) return;
    const TableDef& t = *m_target;
    const Dialect& d = m_db->dialect();
    m_writeTarget = t.db == QLatin1String("temp") ? m_db->tempQualified(t.name) : d.qualified(t.db, t.name);
    QString mainId = t.db + u'.' + t.name;
    // Maps each cursor column to its field in the target table; -1 means the column is not
    // written.
    m_writeField.assign(m_columns.size(), -1);
    m_keyWrites.clear();
    m_otherWrites.clear();
    m_matchSql.clear();
    m_posted.assign(m_columns.size(), false);
    m_unpostedSql.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        const CursorColumn& c = m_columns[i];
        // Converted columns are left out, because the value held is not in the form the table
        // stores.
        if (c.updatable && c.table == mainId && !c.convert) m_writeField[i] = t.fieldIndex(c.field);
        QString match;
        if (m_writeField[i] >= 0) {
            const FieldDef& tf = t.fields[m_writeField[i]];
            const QString col = q(tf.name);
            match = QStringLiteral(" AND ") +
                    (tf.type == FieldType::N ? d.numberEquals(col, tf.decimals) : col + QStringLiteral(" = ?"));
            (c.key ? m_keyWrites : m_otherWrites).push_back(i);
            // Fields the table lists as posted are left out of the whole-row check and compared
            // only when this row changes them. Keys are compared in any case.
            m_posted[i] = !c.key && t.posted.contains(tf.name);
            if (!c.key && !m_posted[i]) m_unpostedSql += match;
        }
        // Pushed for unwritten columns as well, as an empty text, so that the list can be indexed
        // by column.
        m_matchSql << match;
    }
    // m_whereSql[0] finds a row by row id and key; m_whereSql[1] also compares every other written
    // column. rowCondition() binds its values in just this sequence: row id, keys, others.
    m_whereSql[0] = q(rowidName()) + QStringLiteral(" = ?");
    for (int i : m_keyWrites) m_whereSql[0] += m_matchSql[i];
    m_whereSql[1] = m_whereSql[0];
    for (int i : m_otherWrites) m_whereSql[1] += m_matchSql[i];
    for (int force = 0; force < 2; ++force)
        m_deleteSql[force] = QStringLiteral("DELETE FROM %1 WHERE %2").arg(m_writeTarget, m_whereSql[force ? 0 : 1]);
    m_storedSql = QStringLiteral("SELECT 1 FROM %1 WHERE %2%3").arg(m_writeTarget, m_whereSql[1], d.lockRows());
    m_existsSql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?").arg(m_writeTarget, q(rowidName()));
}

// The fetched value goes through the table's field, as written values do, so that it compares
// equal to what is stored. Column `i` must be a written one.
QVariant Cursor::fetchedBound(int i, const Row& row) const {
    const FieldDef& tf = m_target->fields[m_writeField[i]];
    return bindable(tf.normalize(row.fetched[i]), tf);
}

// Returns the condition and adds its values to `vals` in matching order. The values are those the
// row was read with or, with `asShown`, those it holds now; the latter can throw a Width error
// from storedValue().
const QString& Cursor::rowCondition(const Row& row, bool everyValue, QVariantList& vals, bool asShown) {
    prepareWrite();
    const auto bound = [&](int i) { return asShown ? storedValue(i, row.values[i]) : fetchedBound(i, row); };
    vals << row.rowid;
    for (int i : m_keyWrites) vals << bound(i);
    if (everyValue)
        for (int i : m_otherWrites) vals << bound(i);
    return m_whereSql[everyValue ? 1 : 0];
}

// Finds or builds the UPDATE for one set of changed columns and one way of checking. The reference
// is good until the next call, which may add or drop an entry.
Cursor::UpdateText& Cursor::updateSql(const std::vector<int>& changed, bool force, bool wholeCheck) {
    wholeCheck = wholeCheck && !force;
    for (UpdateText& u : m_updateSql)
        if (u.force == force && u.wholeCheck == wholeCheck && u.columns == changed) return u;
    QString sets;
    for (int i : changed) {
        if (!sets.isEmpty()) sets += QStringLiteral(", ");
        sets += q(m_target->fields[m_writeField[i]].name) + QStringLiteral(" = ?");
    }
    // Say K is the key, a an ordinary field, b a posted one, and b has changed. The plain check
    // compares row id, K and b; the whole check row id, K, a and b; a forced write row id and K.
    // writeRow() must bind its values in this same sequence.
    QString where = m_whereSql[0];
    if (wholeCheck) where += m_unpostedSql;
    if (!force)
        for (int i : changed)
            if (!m_columns[i].key && (!wholeCheck || m_posted[i])) where += m_matchSql[i];
    // A cursor whose rows change in many ways keeps the latest few.
    if (m_updateSql.size() >= 32) m_updateSql.erase(m_updateSql.begin());
    m_updateSql.push_back(
        {force, wholeCheck, changed, QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(m_writeTarget, sets, where), nullptr});
    return m_updateSql.back();
}

// Tells whether the stored rows still hold what was read, for the current row or for all. New
// rows, and a cursor that cannot write, count as unchanged.
bool Cursor::storedAsRead(bool allRows) {
    if (!m_target || !m_db) return true;
    if (allRows) loadRest();
    auto same = [&](const Row& r) {
        if (r.state == RowState::New || !r.rowid) return true;
        QVariantList vals;
        // Must come first: it also makes prepareWrite() build m_storedSql.
        rowCondition(r, true, vals);
        return m_db->scalar(m_storedSql, vals).isValid();
    };
    if (!allRows) return !current() || same(*current());
    for (const Row& r : m_rows)
        if (!same(r)) return false;
    return true;
}

// Rows marked deleted are included, since they were read; appended ones are not.
int Cursor::rowsRead() const {
    loadRest();
    return int(std::count_if(m_rows.begin(), m_rows.end(), [](const Row& r) { return r.state != RowState::New; }));
}

// Checks by row id and key only, so a row whose other values were changed by someone else still
// counts as stored.
bool Cursor::isStored() {
    const Row* r = current();
    if (!m_target || !m_db || !r || r->state == RowState::New || !r->rowid) return false;
    QVariantList vals;
    const QString& where = rowCondition(*r, false, vals);
    return m_db->scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(m_writeTarget, where), vals).isValid();
}

// Compares the stored row with the values shown now, not with those read. A shown value that does
// not fit its table field throws DbError.
bool Cursor::storedAsShown() {
    const Row* r = current();
    if (!m_target || !m_db || !r || r->state == RowState::New || !r->rowid) return false;
    QVariantList vals;
    rowCondition(*r, true, vals, true);
    return m_db->scalar(m_storedSql, vals).isValid();
}

// An edited row is not read again, so the edits survive, and the answer is still true. False means
// no current row or one that is gone.
bool Cursor::reread() {
    Row* r = current();
    if (!r || r->state != RowState::Unchanged) return r != nullptr;
    return readAgain(*r);
}

QVariant Cursor::storedValue(int i, const QVariant& v) const {
    const FieldDef& tf = m_target->fields[m_writeField[i]];
    // A number or date the cursor's own column, alike to the table's, already holds as stored.
    const FieldDef& own = m_columns[i].def;
    if (own.type == tf.type && own.width == tf.width && own.decimals == tf.decimals &&
        ((tf.type == FieldType::N && v.metaType() == QMetaType::fromType<Decimal>()) ||
         (tf.type == FieldType::D && v.metaType() == QMetaType::fromType<QDate>())))
        return v;
    bool ok = true;
    QVariant n = tf.normalize(v, &ok);
    // Inside tableupdate() this error ends the whole write, and its text becomes m_error.
    if (!ok) throw DbError(DbError::Width, tf.rangeMessage());
    return bindable(n, tf);
}

// One value for each written column, in the sequence in which insertColumns() names them.
void Cursor::insertValues(const Row& row, QVariantList& vals) const {
    vals.reserve(vals.size() + m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_writeField[i] >= 0) vals << storedValue(i, row.values[i]);
}

const QString& Cursor::insertColumns() {
    // A negative width means not built yet. prepareWrite() must have run, since m_writeField and
    // m_writeTarget are used here.
    if (m_insertWidth < 0) {
        QStringList cols;
        QVector<const FieldDef*> fields;
        for (int i = 0; i < m_columns.size(); ++i)
            if (m_writeField[i] >= 0) {
                fields << &m_target->fields[m_writeField[i]];
                cols << q(fields.back()->name);
            }
        m_insertColumns = cols.join(u", ");
        m_insertWidth = int(cols.size());
        if (!cols.isEmpty()) m_insertManySql = m_db->dialect().insertMany(m_writeTarget, m_insertColumns, fields);
    }
    return m_insertColumns;
}

// Inserts several rows in one statement where the dialect offers one, otherwise row by row. It
// sets only the pending row ids; accept() makes them final.
void Cursor::insertRows(const std::vector<int>& rows) {
    prepareWrite();
    insertColumns();
    const int n = int(rows.size());
    if (m_insertManySql.isEmpty() || n < 2) {
        for (int i : rows) writeRow(m_rows[i], false, false, false);
        return;
    }
    // The row ids drawn first, so that one statement writes every row and
    // each row still knows its id; in ascending order, as one at a time.
    std::vector<qint64> ids;
    ids.reserve(n);
    for (const QVariantList& r : m_db->rows(m_db->dialect().drawRowids(), {m_writeTarget, rowidName(), n}))
        ids.push_back(r.value(0).toLongLong());
    if (int(ids.size()) != n) throw DbError(DbError::Failed, QStringLiteral("row ids not drawn"));
    std::sort(ids.begin(), ids.end());
    // Values are handed over by column, not by row: lists[0] holds the row ids and lists[k + 1]
    // the k-th written column. Three rows of two columns give three lists of three values.
    std::vector<QVariantList> lists(m_insertWidth + 1);
    for (QVariantList& l : lists) l.reserve(n);
    QVariantList vals;
    for (int j = 0; j < n; ++j) {
        lists[0] << ids[j];
        vals.clear();
        insertValues(m_rows[rows[j]], vals);
        for (int k = 0; k < m_insertWidth; ++k) lists[k + 1] << vals[k];
    }
    vals.clear();
    for (QVariantList& l : lists) vals << QVariant(std::move(l));
    m_db->exec(m_insertManySql, vals);
    // Set after the statement has succeeded, so a failed insert leaves no ids behind.
    for (int j = 0; j < n; ++j) m_rows[rows[j]].pendingRowid = ids[j];
}

// Sends one row as an INSERT, DELETE or UPDATE according to its state, without changing that
// state. A conflict is thrown as DbError, which tableupdate() turns into a false result.
void Cursor::writeRow(Row& row, bool force, bool wholeRow, bool wholeCheck) {
    prepareWrite();
    const TableDef& t = *m_target;
    const Dialect& d = m_db->dialect();
    if (row.state == RowState::New) {
        insertColumns();
        // A column left at its empty value takes it from its default; every
        // other value is checked against its column.
        QVariantList vals;
        // One character for each written column, '1' where a value is sent. With three columns,
        // 101 sends the first and the third; the mask also picks the cached INSERT text.
        QByteArray filled(m_insertWidth, '0');
        QStringList names;
        for (int i = 0, k = 0; i < m_columns.size(); ++i) {
            if (m_writeField[i] < 0) continue;
            const FieldDef& f = t.fields[m_writeField[i]];
            // Tested twice, because a value may turn out empty only after it is normalized to the
            // table's field.
            if (!emptyAsStored(row.values[i], f)) {
                QVariant v = storedValue(i, row.values[i]);
                if (!emptyAsStored(v, f)) {
                    filled[k] = '1';
                    vals << std::move(v);
                }
            }
            ++k;
        }
        // A reference into the cache, so filling it below also stores the text for later rows with
        // the same mask.
        QString& sql = m_insertSql[filled];
        if (sql.isEmpty()) {
            for (int i = 0, k = 0; i < m_columns.size(); ++i)
                if (m_writeField[i] >= 0 && filled[k++] == '1') names << q(t.fields[m_writeField[i]].name);
            sql = (names.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(m_writeTarget)
                                   : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                         .arg(m_writeTarget, names.join(u", "),
                                              QStringList(names.size(), QStringLiteral("?")).join(u", "))) +
                  d.insertReturningRowid();
        }
        auto st = m_db->prepareShared(sql);
        st->bind(vals);
        if (!d.insertReturningRowid().isEmpty()) {
            if (st->next()) row.pendingRowid = st->rawValue(0).toLongLong();
            // Steps on until the statement has finished.
            while (st->next()) {
            }
        } else {
            // Nothing is returned here, but stepping is what carries out the insert.
            while (st->next()) {
            }
            row.pendingRowid = st->lastInsertId();
        }
        return;
    }
    auto conflict = [&] {
        return DbError(DbError::Conflict, txt(u"資料已被其他使用者修改或刪除 (%1)").arg(t.name));
    };
    if (row.state == RowState::Deleted) {
        // Ordinary: the row must still hold every value it was read with.
        QVariantList whereVals;
        // The flag must agree with the text chosen next: the forced delete compares row id and
        // key, the ordinary one all values.
        rowCondition(row, !force, whereVals);
        // A forced delete is content even if no row was there.
        if (m_db->exec(m_deleteSql[force ? 1 : 0], whereVals) > 0 || force) return;
        // A row already gone counts as removed; one changed meanwhile is a conflict.
        if (m_db->scalar(m_existsSql, {row.rowid}).isValid()) throw conflict();
        return;
    }
    // Read through const, so that nothing here detaches a row's values.
    const QVector<QVariant>& values = row.values;
    const QVector<QVariant>& fetched = row.fetched;
    const QVector<CursorColumn>& columns = m_columns;
    m_changed.clear();
    // With `wholeRow` all written columns are sent; otherwise those that were touched and now
    // differ from what was read.
    for (int i = 0; i < columns.size(); ++i)
        if (m_writeField[i] >= 0 && (wholeRow || ((row.touched & Row::touchBit(i)) &&
                                                  !sameValue(values[i], fetched[i], columns[i].def))))
            m_changed.push_back(i);
    // A row edited back to its old values needs no statement.
    if (m_changed.empty()) return;
    wholeCheck = wholeCheck && !force;
    UpdateText& update = updateSql(m_changed, force, wholeCheck);
    // The new values, then the row as read: its row id, key and, unless
    // forced, the changed columns' fetched values (checked whole: every
    // value, the posted figures only where changed).
    QVariantList& vals = m_writeValues;
    vals.clear();
    vals.reserve(2 * m_changed.size() + m_keyWrites.size() + 1);
    for (int i : m_changed) vals << storedValue(i, values[i]);
    rowCondition(row, false, vals);
    if (wholeCheck)
        for (int i : m_otherWrites)
            if (!m_posted[i]) vals << fetchedBound(i, row);
    if (!force)
        for (int i : m_changed)
            if (!columns[i].key && (!wholeCheck || m_posted[i])) vals << fetchedBound(i, row);
    // Prepared once for the rows of this write.
    if (!update.statement) update.statement = m_db->prepareShared(update.sql);
    // No row met the condition: it was deleted, or a compared value has changed since it was read.
    // This holds for a forced write too, as row id and key must still match.
    if (Database::run(*update.statement, vals) == 0) throw conflict();
}

// Writes the current row or all rows with changes, all or nothing within one transaction. `force`
// skips the comparison of fetched values other than the key, `wholeRows` sends every written
// column, and `wholeCheck` compares unchanged columns as well. On failure m_error holds the
// message, m_conflict tells a lost race from other errors, and the rows keep their changes.
bool Cursor::tableupdate(bool allRows, bool force, bool wholeRows, bool wholeCheck) {
    m_error.clear();
    m_conflict = false;
    if (!m_target || !m_db) {
        if (!hasChanges()) return true;
        m_error = QStringLiteral("此資料不可更新");
        return false;
    }
    std::vector<int> todo;
    if (allRows) {
        for (int i = 0; i < static_cast<int>(m_rows.size()); ++i)
            if (m_rows[i].state != RowState::Unchanged) todo.push_back(i);
    } else if (m_rowAt >= 0 && m_rowAt < static_cast<int>(m_rows.size()) &&
               m_rows[m_rowAt].state != RowState::Unchanged) {
        // A removed row is no longer current, so its delete is written only with `allRows`.
        todo.push_back(m_rowAt);
    }
    if (todo.empty()) return true;
    // The statements this write prepared are let go when it returns.
    struct Release {
        std::vector<UpdateText>& texts;
        ~Release() {
            for (UpdateText& u : texts) u.statement.reset();
        }
    } release{m_updateSql};
    // Within a transaction opened by the caller, neither commit nor rollback is done here.
    bool own = !m_db->inTransaction();
    try {
        if (own) m_db->begin();
        // Fetched rows first, in their order, then the appended ones.
        for (int i : todo)
            if (m_rows[i].state != RowState::New) writeRow(m_rows[i], force, wholeRows, wholeCheck);
        // Inserted after the deletes and updates, so a new row may take over a key that one of
        // them has just given up.
        std::vector<int> added;
        for (int i : todo)
            if (m_rows[i].state == RowState::New) added.push_back(i);
        insertRows(added);
    } catch (const DbError& e) {
        m_error = e.message();
        m_conflict = e.kind() == DbError::Conflict;
        // Ids given out by the failed write must not be taken for stored rows.
        for (int i : todo) m_rows[i].pendingRowid = 0;
        if (own) m_db->rollback();
        return false;
    }
    std::weak_ptr<bool> alive = m_alive;
    if (own) {
        try {
            m_db->commit();
        } catch (const DbError& e) {
            m_error = e.message();
            for (int i : todo) m_rows[i].pendingRowid = 0;
            return false;
        }
        // Rows become unchanged only now that the commit has succeeded.
        accept(todo);
    } else {
        m_db->onCommit([this, alive, todo] {
            if (alive.lock()) accept(todo);
        });
        m_db->onRollback([this, alive, todo] {
            if (!alive.lock()) return;
            for (int i : todo)
                if (i < static_cast<int>(m_rows.size())) m_rows[i].pendingRowid = 0;
        });
    }
    return true;
}

// Makes written rows the new baseline: deleted ones leave the buffer, and for the rest the current
// values become the fetched ones.
void Cursor::accept(const std::vector<int>& rows) {
    int keep = m_rowAt;
    std::vector<int> erase;
    for (int i : rows) {
        if (i >= static_cast<int>(m_rows.size())) continue;
        Row& r = m_rows[i];
        if (r.state == RowState::Deleted) {
            erase.push_back(i);
            continue;
        }
        // From here on an inserted row has its real row id and is updated like one that was read.
        if (r.pendingRowid) r.rowid = r.pendingRowid;
        r.pendingRowid = 0;
        r.fetched = r.values;
        r.touched = 0;
        r.state = RowState::Unchanged;
    }
    // Erased from the highest index down, so the remaining indexes stay right: for 2 and 5, row 5
    // goes first.
    std::sort(erase.rbegin(), erase.rend());
    for (int i : erase) {
        m_rows.erase(m_rows.begin() + i);
        // The current row moves up by one for each row erased before it.
        if (keep > i) --keep;
        else if (keep == i) keep = -1;
    }
    m_orderDirty = true;
    if (!m_bof && !m_eof) {
        m_rowAt = keep;
        m_pos = -1;
        // The current row itself was deleted, so the first one becomes current. A cursor standing
        // at either end stays there.
        if (keep < 0) setPosition(0);
        else currentIndex();
    }
}

// Takes back the changes of the current row or of all rows and returns how many rows had any.
// Appended rows are dropped, deleted ones come back; with `reread` the stored values are fetched
// afresh.
int Cursor::tablerevert(bool allRows, bool reread) {
    int n = 0;
    auto revertRow = [&](int i) {  // true: the row is to be dropped
        Row& r = m_rows[i];
        // Cleared for unchanged rows too, since a refused value does not by itself mark a row as
        // changed.
        r.refused.clear();
        if (r.state == RowState::Unchanged) return false;
        ++n;
        if (r.state == RowState::New) return true;
        r.values = r.fetched;
        r.touched = 0;
        r.state = RowState::Unchanged;
        r.pendingRowid = 0;
        return reread && !readAgain(r);  // gone meanwhile
    };
    int keep = m_rowAt;
    if (allRows) {
        // From the end, so that erasing a row does not shift those still to be visited.
        for (int i = static_cast<int>(m_rows.size()) - 1; i >= 0; --i)
            if (revertRow(i)) {
                m_rows.erase(m_rows.begin() + i);
                if (keep == i) keep = -1;
                else if (keep > i) --keep;
            }
    } else if (m_rowAt >= 0 && m_rowAt < static_cast<int>(m_rows.size())) {
        if (revertRow(m_rowAt)) {
            m_rows.erase(m_rows.begin() + m_rowAt);
            keep = -1;
        }
    }
    m_orderDirty = true;
    m_rowAt = keep;
    m_pos = -1;
    // The current row was dropped or there was none. A Keyset cursor then stands past the end, the
    // others on their last row.
    if (keep < 0) {
        if (m_mode == FetchMode::Keyset && m_db) m_rowAt = -1, m_bof = false, m_eof = true;
        else setPosition(rowsInOrder() - 1);
    } else {
        m_bof = m_eof = false;
        currentIndex();
    }
    return n;
}

// --- DataSession ---

Cursor& DataSession::add(std::unique_ptr<Cursor> c) {
    // An alias is unique in the session, so a cursor already open under it is destroyed, along
    // with its unsaved changes and any reference to it.
    close(c->alias());
    m_cursors.push_back(std::move(c));
    return *m_cursors.back();
}

// Header views are read one row at a time, the others as a whole.
Cursor& DataSession::openView(const QString& view, bool withData, const QString& alias) {
    const ViewDef& v = m_reg.viewDef(view);
    return openView(view, v.role == ViewRole::Header ? FetchMode::Keyset : FetchMode::Full, withData, alias);
}

Cursor& DataSession::openView(const QString& view, FetchMode mode, bool withData, const QString& alias) {
    const ViewDef& v = m_reg.viewDef(view);
    auto c = Cursor::fromView(m_db, v, alias, mode);
    if (!v.parameter.isEmpty()) {
        if (v.parameter == QLatin1String("pkeyvalue")) {
            // Read when the view is queried, not now, so a later m_pkeyvalue takes effect with the
            // next requery().
            c->setParameterProvider([this] { return QVariant(m_pkeyvalue); });
        } else {
            // The parameter has the form alias.column and names the cursor that supplies the
            // value.
            QString header = v.parameter.section(u'.', 0, 0), column = v.parameter.section(u'.', 1);
            c->setParameterProvider([this, header, column]() -> QVariant {
                // Looked up by alias at each query, so the header may be closed and opened again
                // without harm to this cursor. Without it the filter gets an empty text.
                Cursor* h = cursor(header);
                return h ? h->value(column) : QVariant(QString());
            });
        }
    }
    Cursor& ref = add(std::move(c));
    // Without data the cursor has its columns but no rows until requery() is called.
    if (withData) ref.requery();
    return ref;
}

Cursor& DataSession::openTable(const QString& db, const QString& table, const QString& alias) {
    const TableDef* t = m_db.findTable(db, table);
    if (!t) throw SchemaError(("no table " + db + "." + table).toStdString());
    // A work table is small and edited as a whole: all its rows in memory.
    Cursor& c = add(Cursor::fromTable(m_db, *t, alias,
                                      db == QLatin1String("temp") ? FetchMode::Full : FetchMode::Keyset));
    c.requery();
    return c;
}

// Case-insensitive; gives null for an unknown alias, where at() throws SchemaError.
Cursor* DataSession::cursor(const QString& alias) const {
    for (const auto& c : m_cursors)
        if (c->alias().compare(alias, Qt::CaseInsensitive) == 0) return c.get();
    return nullptr;
}

Cursor& DataSession::at(const QString& alias) const {
    Cursor* c = cursor(alias);
    if (!c) throw SchemaError(("no cursor " + alias).toStdString());
    return *c;
}

// Destroys the cursor, so unsaved changes are lost and pointers to it end. An unknown alias does
// nothing.
void DataSession::close(const QString& alias) {
    m_cursors.erase(std::remove_if(m_cursors.begin(), m_cursors.end(),
                                   [&](const auto& c) { return c->alias().compare(alias, Qt::CaseInsensitive) == 0; }),
                    m_cursors.end());
}

void DataSession::closeAll() { m_cursors.clear(); }

QStringList DataSession::aliases() const {
    QStringList out;
    for (const auto& c : m_cursors) out << c->alias();
    return out;
}

void DataSession::requeryItems(const QString& headerAlias) {
    // The dot keeps the alias ord from matching the parameter order.no. The comparison is
    // case-sensitive, so the parameters of views must give the alias in lower case.
    QString prefix = headerAlias.toLower() + u'.';
    // A cursor with unsaved changes refuses the requery() and keeps its old rows; that result is
    // not passed on.
    for (const auto& c : m_cursors)
        if (c->view() && c->view()->parameter.startsWith(prefix)) c->requery();
}

}  // namespace zq::db
