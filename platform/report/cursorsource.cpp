/*
 * Serves a fully loaded cursor's rows to a report by their position in the cursor's order, reading
 * through a reference, so the cursor must outlive this source.
 */
#include "platform/report/cursorsource.h"

#include "platform/report/error.h"

namespace zq::report {

CursorSource::CursorSource(const db::Cursor& cursor) : m_cursor(cursor) {
    if (cursor.mode() != db::FetchMode::Full)
        throw ReportError(ReportError::Data,
                          QStringLiteral("資料指標 %1 未載入全部資料列, 無法列印").arg(cursor.alias()));
    for (const db::CursorColumn& c : cursor.columns()) m_names << c.def.name;
}

QVariant CursorSource::value(int row, int field) const {
    if (row < 0 || row >= m_cursor.rowsInOrder()) return {};
    const auto& values = m_cursor.rowInOrder(row).values;
    return field >= 0 && field < values.size() ? values[field] : QVariant();
}

QVariant CursorSource::blank(int field) const {
    const auto& cols = m_cursor.columns();
    // A field out of range gives an empty text here, whereas value() gives an invalid QVariant.
    return field >= 0 && field < cols.size() ? cols[field].def.emptyValue() : QVariant(QString());
}

}  // namespace zq::report
