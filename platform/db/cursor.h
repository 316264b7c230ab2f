#pragma once
// Cursors: named row sets with typed columns, a current row and buffered
// edits. A cursor is filled from a view, a table or a query; a view or table
// cursor writes its changes back with tableupdate.
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "platform/db/database.h"

namespace zq::db {

// A column named that the cursor does not have: a fault of the code that
// names it ("no column goodno in cursor sitem").
class ColumnError : public std::logic_error {
public:
    ColumnError(const QString& alias, const QString& column);
};

enum class RowState { Unchanged, New, Changed, Deleted };

struct CursorColumn {
    FieldDef def;   // name and type in the cursor
    QString table;  // source table (qualified "db.name") and field; empty for computed columns
    QString field;
    bool key = false;
    bool updatable = false;
    bool hidden = false;
    bool convert = false;  // declared type differs from the source field
};

// A column of a query: its expression and the field it is selected as. One
// list of them gives both a query's SELECT list and its cursor's types.
struct QueryColumn {
    QString expression;  // "COALESCE(c.ctmname, '')"
    FieldDef field;
    QueryColumn(QString expression, FieldDef field) : expression(std::move(expression)), field(std::move(field)) {}
    QueryColumn(QString expression, const QString& clause)  // "ctmname C(50)"
        : QueryColumn(std::move(expression), FieldDef::parse(clause)) {}
    // `alias`.`name` with the type `table` gives it; throws SchemaError when
    // the table has no such field.
    static QueryColumn of(const TableDef& table, const QString& alias, const QString& name);
};
// "expression AS field, …"
QString selectList(const QVector<QueryColumn>& columns);
QVector<FieldDef> columnTypes(const QVector<QueryColumn>& columns);

// How a cursor keeps its rows: all fetched at once, or only the current row,
// each move an indexed query (header views and tables of any size).
enum class FetchMode { Full, Keyset };

class Cursor {
public:
    struct Row {
        QVector<QVariant> values;
        QVector<QVariant> fetched;
        RowState state = RowState::Unchanged;
        qint64 rowid = 0;
        qint64 pendingRowid = 0;  // assigned by an insert not yet committed
        QList<int> refused;  // columns whose last setValue could not be held
        // The columns set since the row was read or written (bit 63: any
        // from 63 on); only they can differ from their fetched values.
        quint64 touched = 0;
        static quint64 touchBit(int column) { return quint64(1) << std::min(column, 63); }
    };

    // A view of the registry; `parameter` is read at every requery.
    static std::unique_ptr<Cursor> fromView(Database& db, const ViewDef& view, const QString& alias,
                                            FetchMode mode = FetchMode::Full);
    // A whole table in stored order (or a tag's order after setOrder).
    static std::unique_ptr<Cursor> fromTable(Database& db, const TableDef& table, const QString& alias,
                                             FetchMode mode = FetchMode::Keyset);
    // A read-only result; `types` give the columns' types, one per column of
    // the query, each column named as its field (refused otherwise), or none
    // (raw values under the query's names).
    static std::unique_ptr<Cursor> fromQuery(Database& db, const QString& sql, const QVariantList& values,
                                             const QString& alias, const QVector<FieldDef>& types = {});
    // An empty work cursor with the given fields, not tied to any table.
    static std::unique_ptr<Cursor> local(const QString& alias, const QVector<FieldDef>& fields);

    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    const QString& alias() const { return m_alias; }
    const QVector<CursorColumn>& columns() const { return m_columns; }
    int columnIndex(const QString& name) const;  // -1 when absent
    // For a column that may be missing on purpose; every access below by
    // name throws ColumnError for a column the cursor does not have.
    bool has(const QString& column) const { return columnIndex(column) >= 0; }
    int columnOf(const QString& name) const;  // columnIndex, or ColumnError
    FetchMode mode() const { return m_mode; }
    const ViewDef* view() const { return m_view; }
    const TableDef* updateTable() const { return m_target; }

    // Parameter of the view's filter, read at every requery.
    void setParameterProvider(std::function<QVariant()> p) { m_param = std::move(p); }
    // Runs the query again: Full reloads all rows, Keyset goes to the first row.
    // Refused (false) while changes are pending.
    bool requery();
    // Empties the cursor (a view opened without data).
    void clear();

    // Navigation over the rows not marked deleted.
    void top();
    void bottom();
    void skip(int n = 1);
    bool gotoRow(int index);  // 0-based position in the current order
    // Makes the buffered row with row id `rowid` current again, without
    // reading (a row removed and reverted); false when none is held.
    bool gotoRowid(qint64 rowid);
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    bool hasRow() const { return !m_bof && !m_eof && currentIndex() >= 0; }
    int position() const;  // 0-based visible position, -1 without a row (Full only)
    int rowCount() const;  // visible rows (Keyset: counted by a query)

    // Order: columns of the cursor, or a tag of its table.
    void setOrder(const QStringList& columns);
    void setOrderTag(const QString& tag);
    // Soft seek: first row at or after `key` (the concatenated key text of the
    // order); true when that row's key begins with `key`. At EOF otherwise.
    bool seek(const QString& key);
    // The same with one value per order part; true on an exact match.
    bool seekValues(const QVariantList& parts);
    // First row (in the current order, from the top) whose column equals value.
    bool locate(const QString& column, const QVariant& value);
    bool locateIf(const std::function<bool(const Cursor&)>& pred);  // Full only

    QVariant value(int column) const;
    QVariant value(const QString& column) const;
    QString text(const QString& column) const { return value(column).toString(); }
    Decimal number(const QString& column) const { return value(column).value<Decimal>(); }
    QVariant fetchedValue(const QString& column) const;
    // The column's value in the row that follows the current one, without
    // moving; invalid when none follows.
    QVariant nextValue(const QString& column);
    RowState state() const;
    qint64 rowid() const;
    // Changes the current row's column (normalized to its type); false when
    // the value cannot be held (reason in lastError).
    bool setValue(const QString& column, const QVariant& value);
    bool setValue(int column, const QVariant& value);
    bool setValue(const QString& column, const Decimal& value) {
        return setValue(column, QVariant::fromValue(value));
    }
    bool setValue(const QString& column, int value) { return setValue(column, QVariant(value)); }
    // A fraction stays one: without it a double would take the int overload.
    bool setValue(const QString& column, double value) { return setValue(column, QVariant(value)); }
    bool setValue(const QString& column, const char* value) {
        return setValue(column, QVariant(QString::fromUtf8(value)));
    }
    // Appends a blank row and makes it current.
    void append();
    // Marks the current row deleted (a new row is dropped) and moves one on.
    void remove();
    // Puts the visible rows in the order of `positions` (each present 0-based
    // position once): the rows keep their values, states and stored identity,
    // and the current row stays current. A cursor sorted in memory by an
    // order of its own keeps that order. False, with nothing moved, when
    // `positions` is no such permutation (Full only).
    bool arrange(const std::vector<int>& positions);
    // Every shown row becomes a new row holding what it holds now, in the
    // order shown, and the rows marked deleted are dropped: the buffer is
    // then written as a whole new set. The current row stays current (Full only).
    void renew();
    // Once every row is stored as it stands (all read, no change left): the
    // rows in the order the view reads them, its order and then the row id,
    // from the first, as reading them again would give them. False, with
    // nothing done, where only reading again can (a join, a keyset, a query).
    bool settle();
    bool hasChanges() const;
    // Why a row (not deleted) does not hold what was set: the first column
    // whose last setValue was refused, with its limit; empty when none (the
    // record tool bar saves nothing while there is one).
    QString refusedValue() const;
    // True when the current row's last setValue of `column` was refused.
    bool refused(const QString& column) const;

    // Writes the buffered changes (all rows, or the current row) to the table
    // inside the open transaction, or a transaction of its own. Each row is
    // found by its row id and fetched key (a table cursor's key is the one
    // its editing view names). Ordinary: a changed row must still hold its
    // fetched changed values (with `wholeCheck` every fetched value, the
    // table's posted figures that it did not change excepted), a deleted row
    // all its fetched values; forced: the key alone. A deleted row already
    // gone counts as written. The buffer takes the written state when the
    // transaction commits and keeps the user's changes when it rolls back.
    bool tableupdate(bool allRows = true, bool force = false, bool wholeRows = false, bool wholeCheck = false);
    // True when every row read from the table (all rows, or the current one;
    // deleted ones too) is still stored as it was read: found by its row id
    // and every value it was read with. Inside a transaction on an engine
    // that locks rows, they stay locked until it ends.
    bool storedAsRead(bool allRows = true);
    // True when the current row read from the table is still stored (by its
    // row id and key), whatever its other values.
    bool isStored();
    // True when the current row read from the table is stored (by its row
    // id) with every value it holds now, changes included.
    bool storedAsShown();
    // Reads the current row again as stored now (unless it has changes);
    // false when it is gone.
    bool reread();
    // Rows read from the table, deleted ones too (Full: all of them read first).
    int rowsRead() const;
    // Throws the buffered changes away; returns the rows reverted. Reading
    // again, the reverted rows take their values as stored now and a row
    // removed meanwhile leaves the cursor.
    int tablerevert(bool allRows = true, bool reread = false);
    const QString& lastError() const { return m_error; }
    // True when the last tableupdate failed because a row was no longer
    // stored as it was read.
    bool conflicted() const { return m_conflict; }
    // Called when the cursor is closed (releases what its opener held).
    void setOnClose(std::function<void()> f) { m_onClose = std::move(f); }

    // Raw access for the grid model. A Full view cursor reads its rows in
    // chunks: whatever needs rows not read yet (rowsInOrder, a row past them,
    // bottom, an order, a seek…) reads the rest first.
    int rowsInOrder() const;
    const Row& rowInOrder(int i) const;
    int currentIndex() const;  // index into the order, -1 without a row
    int loadedRows() const;    // rows in order read so far
    bool hasMore() const { return m_more; }
    void fetchMore(int n);     // reads up to n more rows
    static constexpr int kChunk = 256;
    quint64 loads() const { return m_loads; }  // counts the times the rows were emptied

private:
    Cursor() = default;
    struct OrderPart {
        int column;
        TagPart::Kind kind;
        int width;
    };
    QString selectSql(bool withOrder, const QString& extraWhere, bool desc, bool limit1) const;
    QString orderSql(bool desc) const;
    QString orderExpr(const OrderPart& p) const;
    QVariantList filterValues() const;
    void fillFrom(Statement& st, bool append);
    void readChunk(int limit);  // limit <= 0: all the rest
    void loadRest() const;
    void readRow(Statement& st);
    Row rowFrom(Statement& st) const;
    void planReads() const;
    bool readAgain(Row& r);  // false when the row is gone
    // The order's expressions, each with its bound mark, the row id last.
    void orderTerms(QStringList& exprs, QStringList& marks) const;
    // Condition for the rows after (dir > 0) or before r in the order; its values go to vals.
    QString beyond(const Row& r, int dir, QVariantList& vals) const;
    void loadOne(const QString& where, const QVariantList& values, bool desc);
    void rebuildOrder() const;
    int compareRowTo(const Row& r, const QVariantList& parts, bool prefixLast) const;
    QString keyText(const Row& r) const;
    bool keysetMove(int dir);
    QVariantList splitKey(const QString& key, bool* partialLast) const;
    Row* current();
    const Row* current() const;
    void setPosition(int orderIndex);
    void accept(const std::vector<int>& rows);
    void writeRow(Row& row, bool force, bool wholeRow, bool wholeCheck);
    // Writes the new rows at `rows` (indexes into m_rows): in one statement
    // where the engine has one for many rows, else one at a time.
    void insertRows(const std::vector<int>& rows);
    // Column i's value `v` as bound to write it; DbError (Width) when its field cannot hold it.
    QVariant storedValue(int i, const QVariant& v) const;
    // The written values of a new row, in the order of insertColumns().
    void insertValues(const Row& row, QVariantList& vals) const;
    // The written columns' names as an INSERT lists them (empty: none);
    // builds the many-row INSERT too.
    const QString& insertColumns();
    // Finds `row` as stored: its row id and key, and with `everyValue` every
    // other value it was read with (`asShown`: every value it holds now);
    // the bound values go to `vals`.
    const QString& rowCondition(const Row& row, bool everyValue, QVariantList& vals, bool asShown = false);
    // Column i's fetched value as bound to find it.
    QVariant fetchedBound(int i, const Row& row) const;
    struct UpdateText;
    // The UPDATE of the `changed` columns (the key alone finds the row when
    // forced; with `wholeCheck` every value but the unchanged posted ones).
    UpdateText& updateSql(const std::vector<int>& changed, bool force, bool wholeCheck);
    void prepareWrite();

    Database* m_db = nullptr;
    QString m_alias;
    QVector<CursorColumn> m_columns;
    mutable QHash<QString, int> m_byName;  // lower-case name → first column, built at the first lookup
    mutable qsizetype m_byNameOf = -1;     // the column count it was built for
    const ViewDef* m_view = nullptr;
    const TableDef* m_target = nullptr;  // table that receives writes
    const TableDef* m_source = nullptr;  // main table
    QString m_from;                      // FROM … [JOIN …]
    QString m_filter;                    // WHERE text with one ? (or empty)
    QString m_querySql;
    QVariantList m_queryValues;
    std::function<QVariant()> m_param;
    FetchMode m_mode = FetchMode::Full;
    QVector<OrderPart> m_order;
    int m_rowidColumn = -1;  // position of _rowid in the select (after the columns)

    std::vector<Row> m_rows;
    mutable std::vector<int> m_orderIndex;  // visible rows in order
    mutable bool m_orderDirty = true;
    bool m_sortPending = false;  // the order must be sorted in memory
    int m_types = 0;             // typed leading columns of a query cursor
    int m_pos = -1;     // into m_orderIndex
    int m_rowAt = -1;   // index into m_rows of the current row
    bool m_bof = true, m_eof = true;
    QString m_error;
    bool m_conflict = false;
    std::function<void()> m_onClose;
    // Statement texts built once per cursor.
    mutable QString m_selectHead;
    mutable QHash<QString, QString> m_sqlCache;
    // How each column is read, planned at the first row: the type it is read
    // as (null: as the engine holds it), and the columns then normalized to
    // their declared type.
    mutable std::vector<FieldDef> m_readDefs;
    mutable std::vector<const FieldDef*> m_readAs;
    mutable std::vector<int> m_normalized;
    // Writing, set up at the first write: the target field index of each
    // writable column (-1 otherwise), the written key columns and the other
    // written ones, each written column's " AND column = ?" and the
    // statement texts (an update's for each set of changed columns).
    QString m_writeTarget;
    // The INSERT of a new row by the columns it fills ('1' each), the others
    // left to their default, the column's empty value.
    QHash<QByteArray, QString> m_insertSql;
    QString m_insertColumns;
    int m_insertWidth = -1;  // -1 until built
    QString m_insertManySql;  // empty: one INSERT per row
    std::vector<int> m_writeField;
    std::vector<int> m_keyWrites, m_otherWrites;
    std::vector<bool> m_posted;  // by column: a posted figure of the table
    QString m_unpostedSql;       // " AND column = ?" of the other written columns not posted
    QStringList m_matchSql;
    QString m_whereSql[2];  // the row id and key; and every other value
    QString m_deleteSql[2];  // ordinary, forced
    QString m_storedSql, m_existsSql;
    struct UpdateText {
        bool force;
        bool wholeCheck;
        std::vector<int> columns;
        QString sql;
        std::shared_ptr<Statement> statement;  // prepared while a tableupdate runs
    };
    std::vector<UpdateText> m_updateSql;
    QVariantList m_writeValues;  // the values bound to write a row
    std::vector<int> m_changed;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    // Chunked reading: on for Full view cursors; the next chunk follows the
    // last row read (its order values as stored and its rowid).
    bool m_chunked = false;
    quint64 m_loads = 0;
    bool m_more = false;
    QVariantList m_next;
    QSet<qint64> m_readIds;  // a row whose key was changed here is not read twice
};

// A window's private set of open cursors by alias, with the pick window's
// key; item views take their parameter from the header view's current row
// in the same session.
class DataSession {
public:
    DataSession(Database& db, const Registry& registry) : m_db(db), m_reg(registry) {}
    Database& database() { return m_db; }
    const Registry& registry() const { return m_reg; }

    Cursor& openView(const QString& view, bool withData = true, const QString& alias = {});
    Cursor& openView(const QString& view, FetchMode mode, bool withData = true, const QString& alias = {});
    Cursor& openTable(const QString& db, const QString& table, const QString& alias = {});
    Cursor& add(std::unique_ptr<Cursor> c);
    Cursor* cursor(const QString& alias) const;
    Cursor& at(const QString& alias) const;  // throws when absent
    bool isOpen(const QString& alias) const { return cursor(alias) != nullptr; }
    void close(const QString& alias);
    void closeAll();
    QStringList aliases() const;

    void setPkeyvalue(const QString& v) { m_pkeyvalue = v; }
    const QString& pkeyvalue() const { return m_pkeyvalue; }
    // Requeries every item view whose header is `headerAlias`.
    void requeryItems(const QString& headerAlias);

private:
    Database& m_db;
    const Registry& m_reg;
    std::vector<std::unique_ptr<Cursor>> m_cursors;
    QString m_pkeyvalue;
};

}  // namespace zq::db
