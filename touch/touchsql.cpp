/*
 * Turns SQL written with table names in braces into statements for one side of the database and
 * runs them with bound values. expand resolves the names through table; rows and exec hand a
 * database error to rerunOrFail, which throws on every path, and scalar builds on rows. The free
 * functions turn fetched values and settings text into decimals, page counts, colours and fonts.
 */
#include "touch/touchsql.h"

#include <QRegularExpression>

#include "platform/db/database.h"
#include "runtime/msgbox.h"
#include "schema/touch.h"
#include "touch/host.h"

namespace zq::touch {

QString channelFailure() { return QStringLiteral("S 無法建立通道,請重新進入系統"); }

TouchSql::TouchSql(Host& host) : TouchSql(host, host.props.psqlquery) {}

TouchSql::TouchSql(Host& host, bool sqlSide) : m_db(host.database()), m_sql(sqlSide) {}

QString TouchSql::table(const QString& local) const {
    const QString name = m_sql ? schema::touchSqlName(local) : local;
    // A logic_error is no DbError, so it passes the catches below, tryExec's included, and never
    // shows as a channel failure.
    if (name.isEmpty()) throw std::logic_error("not a touch table: " + local.toStdString());
    return m_db.dialect().qualified(QStringLiteral("st"), name);
}

QString TouchSql::expand(const QString& sql) const {
    // Other braces, such as {Name} with its capital, do not match and stay in the statement as
    // written.
    static const QRegularExpression name(QStringLiteral("\\{([a-z0-9_]+)\\}"));
    QString out;
    qsizetype last = 0;
    for (auto it = name.globalMatch(sql); it.hasNext();) {
        const auto m = it.next();
        out += sql.mid(last, m.capturedStart() - last) + table(m.captured(1));
        last = m.capturedEnd();
    }
    return out + sql.mid(last);
}

QVector<QVariantList> TouchSql::rows(const QString& sql, const QVariantList& values, const QString& failure) const {
    try {
        return m_db.rows(expand(sql), values);
    } catch (const db::DbError& e) {
        rerunOrFail(e, failure);
    }
}

QVariant TouchSql::scalar(const QString& sql, const QVariantList& values) const {
    const auto r = rows(sql, values);
    return r.isEmpty() || r.first().isEmpty() ? QVariant() : r.first().first();
}

qint64 TouchSql::exec(const QString& sql, const QVariantList& values) const {
    try {
        return m_db.exec(expand(sql), values);
    } catch (const db::DbError& e) {
        rerunOrFail(e, {});
    }
}

bool TouchSql::tryExec(const QString& sql, const QVariantList& values) const {
    try {
        m_db.exec(expand(sql), values);
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void TouchSql::rerunOrFail(const db::DbError& e, const QString& message) const {
    // A transaction the server gave up goes back to its writer, which runs it again.
    if (e.kind() == db::DbError::Rerun && m_db.inTransaction()) throw e;
    fail(message);
}

void TouchSql::fail(const QString& message) const {
    msgbox(message.isEmpty() ? channelFailure() : message);
    throw TouchStop{};
}

Decimal number(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType().id() == QMetaType::Double) return Decimal::fromDouble(v.toDouble(), 4);
    if (v.canConvert<Decimal>() && v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    return Decimal::fromString(v.toString().trimmed());
}

Paging paging(int buttons, int rows) {
    Paging p;
    // One button is kept back for paging: 9 buttons give 8 rows a page, and 20 rows give (20 + 7)
    // / 8 = 3 pages. With one button or none perPage stays 0, and the test below avoids the
    // division.
    p.perPage = buttons > 1 ? buttons - 1 : 0;
    if (rows > 0 && p.perPage > 0) p.pages = (rows + p.perPage - 1) / p.perPage;
    p.pager = p.pages > 1;
    return p;
}

// 33023 is 255 + 128 * 256, so red 255, green 128, blue 0.
QColor colourNumber(qint64 rgb) { return QColor(int(rgb & 0xff), int((rgb >> 8) & 0xff), int((rgb >> 16) & 0xff)); }

void applyFontText(QFont& font, const QString& text) {
    const QString t = text.trimmed();
    const qsizetype first = t.indexOf(u',');
    if (first < 0) return;
    const QString name = t.left(first).trimmed();
    const qsizetype second = t.indexOf(u',', first + 1);
    // The size counts only with a second comma: "Arial,12,Bold" sets 12, "Arial,12" just the
    // family.
    const QString size = second < 0 ? QString() : t.mid(first + 1, second - first - 1).trimmed();
    if (!name.isEmpty()) font.setFamily(name);
    if (!size.isEmpty() && size.toDouble() > 0) font.setPointSizeF(size.toDouble());
}

}  // namespace zq::touch
