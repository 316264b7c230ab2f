/*
 * Builds the one-line text of a report error: the places that are known, joined by commas, then a
 * colon and the cause. The constructor passes that line as UTF-8 to std::runtime_error for what(),
 * and text() composes it again from the stored parts.
 */
#include "platform/report/error.h"

#include <QStringList>

namespace zq::report {

namespace {
QString compose(const QString& message, const QString& layout, const QString& band, const QString& item) {
    QStringList where;
    if (!layout.isEmpty()) where << QStringLiteral("報表格式 ") + layout;
    if (!band.isEmpty()) where << QStringLiteral("區段 ") + band;
    if (!item.isEmpty()) where << QStringLiteral("項目 ") + item;
    // With no place known the message stands alone, without a colon in front.
    return where.isEmpty() ? message : where.join(QStringLiteral(", ")) + QStringLiteral(": ") + message;
}
}  // namespace

ReportError::ReportError(Kind kind, const QString& message, const QString& layout, const QString& band,
                         const QString& item)
    : std::runtime_error(compose(message, layout, band, item).toStdString()),
      m_kind(kind),
      m_message(message),
      m_layout(layout),
      m_band(band),
      m_item(item) {}

QString ReportError::text() const { return compose(m_message, m_layout, m_band, m_item); }

}  // namespace zq::report
