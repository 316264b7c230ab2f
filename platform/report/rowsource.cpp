/*
 * Reduces key values of different types to one comparable text and gives row sources their default
 * searches. findKey reads the rows from 0 upward through value() and compares keyText of both
 * sides, so an integer 12 finds a double 12.0.
 */
#include "platform/report/rowsource.h"

#include <QDate>
#include <QDateTime>

#include <cmath>

#include "platform/db/decimal.h"

namespace zq::report {

QString keyText(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString(-1);
    switch (v.typeId()) {
    case QMetaType::UnknownType: return {};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        // The finite test and the 1e15 bound come before the cast, which is undefined for values
        // outside qint64. The cast also makes -0.0 read "0".
        if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
            return QString::number(static_cast<qint64>(d));
        return QString::number(d, 'g', 15);
    }
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    // The time of day is dropped, so a date-time matches a plain date key of the same day.
    case QMetaType::QDateTime: return v.toDateTime().date().toString(Qt::ISODate);
    default: {
        QString s = v.toString();
        qsizetype end = s.size();
        while (end > 0 && s[end - 1] == u' ') --end;
        s.truncate(end);
        return s;
    }
    }
}

QVariant RowSource::blank(int) const { return QString(); }

int RowSource::fieldIndex(const QString& name) const {
    const QStringList names = fieldNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int RowSource::findKey(int field, const QVariant& key) const {
    const QString want = keyText(key);
    const int n = rowCount();
    for (int r = 0; r < n; ++r)
        if (keyText(value(r, field)) == want) return r;
    return -1;
}

QVariant TableRows::value(int row, int field) const {
    // A row out of range, or one shorter than the field list, reads as an invalid QVariant.
    if (row < 0 || row >= m_rows.size()) return {};
    const QVariantList& r = m_rows[row];
    return field >= 0 && field < r.size() ? r[field] : QVariant();
}

}  // namespace zq::report
