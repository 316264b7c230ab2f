#pragma once
// Where a report's rows come from: a small read-only interface that a data
// cursor, a list built in code or any other table can implement in a few
// lines. Rows are read in the order the source gives them.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace zq::report {

// The text of a key value as relations and lookup() compare it: text
// without trailing blanks, numbers in their shortest form, dates as
// YYYY-MM-DD.
QString keyText(const QVariant& v);

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int rowCount() const = 0;
    virtual QStringList fieldNames() const = 0;
    // The value of field `field` (an index into fieldNames) of row `row`:
    // text, number (integer, double or zq::Decimal), bool or QDate.
    virtual QVariant value(int row, int field) const = 0;
    // The value a field shows when there is no row (an empty report, a
    // related row that is missing).
    virtual QVariant blank(int field) const;
    // Index of a field by name, without regard to case; -1 when absent.
    virtual int fieldIndex(const QString& name) const;
    // A source too large to read whole answers relations and lookup() one
    // key at a time: true here, and findKey is asked instead of every row
    // being indexed.
    virtual bool findsKeys() const { return false; }
    // The first row, in the source's order, whose field's keyText equals
    // keyText(key); -1 when there is none.
    virtual int findKey(int field, const QVariant& key) const;
};

// Rows held in memory: fixtures, rows a print window builds in code.
class TableRows : public RowSource {
public:
    explicit TableRows(QStringList fields) : m_fields(std::move(fields)) {}
    TableRows(QStringList fields, QVector<QVariantList> rows)
        : m_fields(std::move(fields)), m_rows(std::move(rows)) {}
    void append(QVariantList row) { m_rows.append(std::move(row)); }

    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QStringList fieldNames() const override { return m_fields; }
    QVariant value(int row, int field) const override;

private:
    QStringList m_fields;
    QVector<QVariantList> m_rows;
};

// What a report runs over: its own rows and the other sources its
// relations and lookup() name (the open tables of the calling window).
struct ReportData {
    const RowSource* rows = nullptr;
    QHash<QString, const RowSource*> sources;  // by lower-case name
    void addSource(const QString& name, const RowSource* source) { sources.insert(name.toLower(), source); }
    const RowSource* source(const QString& name) const { return sources.value(name.toLower()); }
};

}  // namespace zq::report
