#pragma once
// The schema registry: every table (typed fields, index tags) and every view
// of the five databases, declared once. Table creation, width checks, empty
// values, input masks and the structure update all read it.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <map>
#include <memory>
#include <stdexcept>

#include "platform/db/decimal.h"

namespace zq::db {

// Raised for a declaration or a name that the registry does not know.
class SchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class FieldType : char { C = 'C', N = 'N', D = 'D', L = 'L', I = 'I', M = 'M', T = 'T' };

struct FieldDef {
    QString name;  // lower case
    FieldType type = FieldType::C;
    int width = 0;  // C: Big5 bytes; N: total width
    int decimals = 0;

    // "ctmno C(10)", "amount N(14,4)", "qty N(5)", "tradedate D", "rem M", "mark L", "pkno I".
    // A trailing "NULL" is accepted and ignored (every field is NOT NULL).
    static FieldDef parse(const QString& clause);
    QString typeText() const;  // "C(10)", "N(14,4)", "D" …
    QVariant emptyValue() const;
    // The value in this field's stored form: text cut to the width (never
    // splitting a character) and right-trimmed, numbers rounded to the
    // decimals, dates as QDate. `ok` is false when the value cannot be held
    // (a number too wide, a text that is not a date).
    QVariant normalize(const QVariant& v, bool* ok = nullptr) const;
    // The message for a number this field cannot hold.
    QString rangeMessage() const;
};

// One part of a tag expression.
struct TagPart {
    enum Kind { Field, Str, Dtos };  // f, STR(f,w,0), DTOS(f)
    QString field;
    Kind kind = Field;
    int width = 0;  // width of the part in the concatenated key
};

struct TagDef {
    QString name;  // lower case, unique within its table
    QString expression;
    bool unique = false;
    QVector<TagPart> parts;
};

struct TableDef {
    QString db;    // st, tr, wk, ck, cr (or temp)
    QString name;  // lower case
    QVector<FieldDef> fields;
    QVector<TagDef> tags;
    // Figures that documents keep by relative updates (stock, cost, used
    // credit): a record written checked against its whole row does not
    // count another workstation's change of them as a conflict.
    QStringList posted;

    int fieldIndex(const QString& field) const;  // -1 when absent
    const FieldDef* field(const QString& name) const;
    const TagDef* tag(const QString& name) const;
    QString qualified() const { return db + u'.' + name; }
};

enum class ViewRole { Header, Item, CodeList, PickList, Update };

struct ViewColumn {
    QString name;        // the column's name in the view
    QString table;       // source table
    QString field;       // source field
    FieldDef declared;   // type in the view (name == column name)
    bool key = false;
    bool updatable = false;
    bool hidden = false;  // carried for writing back, not shown
};

struct ViewDef {
    QString db;
    QString name;  // lower case
    ViewRole role = ViewRole::Header;
    QString table;  // main source table
    // One optional join: main.joinField = joinTable.joinTableField.
    QString joinTable;
    QString joinField;
    QString joinTableField;
    bool leftJoin = true;
    QVector<ViewColumn> columns;
    // Filter: column `filterField` of the main table compared with the
    // parameter: "=" for item views, ">=" for pick lists.
    QString filterField;
    QString filterOp;
    // "pkeyvalue", or "<header view>.<column>" for item views.
    QString parameter;
    QString extraWhere;  // fixed SQL over the main table's fields, no values
    QStringList order;   // columns of the main table
    bool sendsUpdates = false;
    int fetchSize = 100;

    int columnIndex(const QString& name) const;
    QStringList keyColumns() const;
    const ViewColumn* column(const QString& name) const;
};

// Fluent declaration of a view; see Registry::view.
class ViewBuilder {
public:
    ViewBuilder(ViewDef* def, const class Registry* reg) : m_def(def), m_reg(reg) {}
    // All fields of the main table, in table order.
    ViewBuilder& all();
    // Listed fields of the main table; "field TYPE" declares another type.
    ViewBuilder& columns(const QStringList& fields);
    ViewBuilder& join(const QString& table, const QString& field, const QString& tableField = {},
                      bool left = true);
    // Listed fields of the joined table; "field AS name" or "field TYPE" allowed.
    ViewBuilder& joined(const QStringList& fields);
    ViewBuilder& keys(const QStringList& columns);
    ViewBuilder& filterEquals(const QString& field, const QString& headerColumn);  // item view
    ViewBuilder& filterFrom(const QString& field);  // pick list: field >= pkeyvalue
    ViewBuilder& where(const QString& sql);
    ViewBuilder& orderBy(const QStringList& fields);
    ViewBuilder& fetchSize(int rows);
    // Carry the main table's remaining fields as hidden columns.
    ViewBuilder& carryRest();

private:
    ViewDef* m_def;
    const class Registry* m_reg;
};

class Registry {
public:
    // Declares a table: field clauses in table order, tags as "name expression"
    // with an optional trailing "unique".
    TableDef& table(const QString& db, const QString& name, const QStringList& fields,
                    const QStringList& tags = {});
    ViewBuilder view(const QString& db, const QString& name, ViewRole role, const QString& table);

    const TableDef* findTable(const QString& db, const QString& name) const;
    const TableDef& tableDef(const QString& db, const QString& name) const;  // throws
    const ViewDef* findView(const QString& name) const;
    const ViewDef& viewDef(const QString& name) const;  // throws
    QVector<const TableDef*> tables(const QString& db) const;  // declaration order
    QVector<const ViewDef*> views(const QString& db) const;
    // The fields that name one row of a table: the key of the view that
    // writes the table; empty when no such view names one.
    QStringList keyFields(const QString& db, const QString& table) const;
    QStringList databases() const { return {"st", "tr", "ck", "wk", "cr"}; }

    // Checks a table or field name that came from data: throws SchemaError.
    void checkField(const QString& db, const QString& table, const QString& field) const;

private:
    std::vector<std::unique_ptr<TableDef>> m_tables;
    std::vector<std::unique_ptr<ViewDef>> m_views;
    std::map<QString, TableDef*> m_tableIndex;  // "db.name"
    std::map<QString, ViewDef*> m_viewIndex;
};

// Parses a tag expression against its table's fields (throws SchemaError).
TagDef parseTag(const TableDef& t, const QString& name, const QString& expression, bool unique);

}  // namespace zq::db
