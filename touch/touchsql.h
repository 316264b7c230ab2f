#pragma once
// The one way the touch controls reach their tables: the local table of the
// plain name, or with the host's psqlquery its SQL twin (schema/touch.h),
// always with bound values. A failed query shows "S 無法建立通道,請重新進入系統"
// and ends the touch (TouchStop); what the touch wrote before stays. Inside a
// transaction, a statement the server gave up throws its DbError instead, so
// that the writer runs the transaction again (Database::transact).
#include <QColor>
#include <QFont>
#include <QString>
#include <QVariant>
#include <QVector>

#include <stdexcept>

#include "platform/db/decimal.h"

namespace zq::db {
class Database;
class DbError;
}

namespace zq::touch {

class Host;

// Ends a touch; the touch's entry catches it.
struct TouchStop {};

// The channel failure message of the touch controls.
QString channelFailure();

class TouchSql {
public:
    explicit TouchSql(Host& host);
    // A side fixed by the control itself, whatever the host chose.
    TouchSql(Host& host, bool sqlSide);

    bool sqlSide() const { return m_sql; }
    // The qualified name of a touch table on the side the host chose.
    QString table(const QString& local) const;
    // `sql` with {name} standing for the tables; values bound by position.
    // A failure shows `failure` when given, else the channel message.
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {}, const QString& failure = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    qint64 exec(const QString& sql, const QVariantList& values = {}) const;
    // The same without ending the touch: false when the statement failed.
    bool tryExec(const QString& sql, const QVariantList& values = {}) const;
    db::Database& database() const { return m_db; }
    // Shows the failure message (or `message`) and throws TouchStop.
    [[noreturn]] void fail(const QString& message = {}) const;

private:
    QString expand(const QString& sql) const;
    [[noreturn]] void rerunOrFail(const db::DbError& e, const QString& message) const;
    db::Database& m_db;
    bool m_sql;
};

// A fetched number as a decimal (REAL on SQLite, NUMERIC on the server).
Decimal number(const QVariant& v);

// The paging rule: N buttons show N - 1 rows a page.
struct Paging {
    int pages = 0;       // CEILING(rows / (N - 1)); 0 without rows
    int perPage = 0;     // N - 1
    bool pager = false;  // shown when pages > 1
    // Rows dropped before page p, and the rows taken up to it.
    int skipped(int page) const { return perPage * (page - 1); }
    int taken(int page) const { return perPage * page; }
};
Paging paging(int buttons, int rows);

// A colour number of the tables and settings: red + 256 green + 65536 blue.
QColor colourNumber(qint64 rgb);

// The font text "name,size,style": no comma changes nothing; the name before
// the first comma and the size between the first and second comma, each
// applied when not blank.
void applyFontText(QFont& font, const QString& text);

}  // namespace zq::touch
