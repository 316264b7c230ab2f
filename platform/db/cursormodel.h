#pragma once
// The item model of every grid: a cursor's visible columns and its rows in
// order, handed to the view in chunks, shown by field type and edited
// through the cursor.
#include <QAbstractTableModel>
#include <QVector>

#include <functional>

#include "platform/db/cursor.h"

namespace zq::db {

class CursorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    // Text of a value as the grid shows it (a number picture, say).
    using Formatter = std::function<QString(const QVariant& value)>;
    static constexpr int kFetchChunk = 256;  // rows handed to the view at a time

    explicit CursorModel(Cursor& cursor, QObject* parent = nullptr);

    Cursor& cursor() const { return m_cursor; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Horizontal DisplayRole/EditRole sets a column's caption.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // Model column of a cursor column by name; -1 when hidden or absent.
    int columnOf(const QString& name) const;
    // Cursor column behind a model column; -1 out of range.
    int cursorColumn(int column) const;
    // The value a shown cell holds, in its column's type; invalid when none.
    QVariant value(const QModelIndex& index) const;

    // Display text of a column's values; an empty function restores the
    // default. The edit text stays the plain one.
    void setFormatter(int column, Formatter format);

    // Editing is allowed only while set, and only in updatable columns.
    void setEditable(bool on) { m_editable = on; }
    bool editable() const { return m_editable; }

    // The cursor's current row as a model row, -1 without one.
    int currentRow() const;
    // Moves the cursor to a shown row; false when it is not shown.
    bool setCurrentRow(int row);
    // Hands the view all rows up to `row` (in whole chunks).
    void fetchTo(int row);

    // To be called after code moved the cursor or changed its rows: a row
    // appended or removed is an insert or a remove, anything else a reset;
    // the shown values are refreshed and the current row followed.
    void syncFromCursor();

signals:
    void currentRowChanged(int row);

private:
    bool keyset() const { return m_cursor.mode() == FetchMode::Keyset; }
    bool moreInCursor() const { return !keyset() && m_cursor.hasMore(); }
    int cursorRows() const;
    int cursorCurrent() const;
    const Cursor::Row* rowAt(int row) const;  // model row -> cursor row, nullptr when none
    qint64 keyOf(int cursorRow) const;
    bool keysMatchInsert(int at) const;
    bool keysMatchRemove(int at) const;
    void insertRow(int at);
    void removeRow(int at);
    void resetRows();
    void refreshKeys();
    void refreshShown();
    void noteCurrent();
    QString text(const Cursor::Row& row, int column, bool display) const;

    Cursor& m_cursor;
    QVector<int> m_columns;  // cursor column of each model column
    QVector<QString> m_captions;
    QVector<Formatter> m_formats;
    bool m_editable = false;

    int m_count = 0;       // cursor rows as of the last sync
    int m_fetched = 0;     // rows handed to the view
    QVector<qint64> m_keys;  // rowid of each handed row (0: unknown)
    int m_current = -1;
    // While an insert or remove is being announced, model rows past this
    // point still mean the rows before the change.
    int m_pendingAt = -1;
    int m_pendingShift = 0;
    bool m_changing = false;  // a change is being announced: no fetching meanwhile
    quint64 m_loads = 0;      // the cursor's loads() as of the last sync
};

}  // namespace zq::db
