#include "platform/report/rowsource.h"

namespace zq::report {

QVariant RowSource::blank(int) const { return QString(); }

int RowSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QVariant TableRows::value(int row, int field) const {
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantList& r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

}  // namespace zq::report
