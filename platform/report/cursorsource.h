#pragma once
// A data cursor as a report's row source: its visible rows in the cursor's
// present order, its columns by name, its fields' empty values for blanks.
#include "platform/db/cursor.h"
#include "platform/report/rowsource.h"

namespace zq::report {

class CursorSource : public RowSource {
public:
    // The cursor must hold all its rows (FetchMode::Full); a keyset cursor
    // holds one row at a time and is refused (ReportError, kind Data).
    explicit CursorSource(const db::Cursor& cursor);

    int rowCount() const override { return m_cursor.rowsInOrder(); }
    QStringList fieldNames() const override { return m_names; }
    QVariant value(int row, int field) const override;
    QVariant blank(int field) const override;
    int fieldIndex(const QString& name) const override { return m_cursor.columnIndex(name); }
    const db::Cursor& cursor() const { return m_cursor; }

private:
    const db::Cursor& m_cursor;
    QStringList m_names;
};

}  // namespace zq::report
