// PostgreSQL engine: one database, a schema per database, Big5 order through
// an immutable function, exclusive use by advisory locks.
#include <QDate>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QUuid>

#include <functional>

#include <optional>
#include <unordered_map>

#include "platform/db/engines.h"
#include "platform/text/text.h"

namespace zq::db {

namespace {

// In the user's language at the time of the failure.
QString lostText() { return txt(u"與資料庫伺服器的連線已中斷"); }

// The connection a statement runs on; `lost` once the server is out of reach.
struct PgLink {
    QString name;  // QSqlDatabase connection name
    int generation = 0;  // counts the connections made
    bool lost = false;
    std::optional<DbError::Kind> failure;  // the first of the open transaction
    // Makes the connection again (throws Lost while the server is out of
    // reach); whether a transaction is open on it.
    std::function<void()> revive;
    std::function<bool()> inTransaction;
};

// A statement that changes nothing on the server, so that running it again
// on a new connection is safe.
bool readsOnly(const QString& sql) {
    static const QRegularExpression writes(QStringLiteral("advisory|nextval|setval|FOR\\s+UPDATE"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive) && !writes.match(t).hasMatch();
}

// Whether the failure `e` came from a connection that is gone: the server
// ended it, or it answers nothing at all.
bool connectionGone(const PgLink& link, const QSqlError& e) {
    const QString code = e.nativeErrorCode();
    if (code.startsWith(QLatin1String("08")) || code.startsWith(QLatin1String("57P"))) return true;
    if (!code.isEmpty()) return false;
    QSqlQuery probe(QSqlDatabase::database(link.name, false));
    return !probe.exec(QStringLiteral("SELECT 1")) && probe.lastError().nativeErrorCode().isEmpty();
}

[[noreturn]] void raise(PgLink& link, const QSqlError& e, const QString& sql) {
    if (link.lost || connectionGone(link, e)) {
        link.lost = true;
        if (!link.failure) link.failure = DbError::Lost;
        throw DbError(DbError::Lost, lostText());
    }
    QString code = e.nativeErrorCode();
    DbError::Kind kind = DbError::Failed;
    if (code == QLatin1String("55P03"))
        kind = DbError::Busy;
    else if (code == QLatin1String("40P01") || code == QLatin1String("40001"))
        kind = DbError::Rerun;
    else if (code.startsWith(QLatin1String("23")))
        kind = DbError::Constraint;
    if (!link.failure) link.failure = kind;
    throw DbError::fromEngine(kind, e.text() + QStringLiteral(" [") + sql.left(200) + u']');
}

qint64 lockKey(const QString& dbName) {
    // Stable per database name.
    qint64 k = 0x7A710000;
    for (QChar c : dbName) k = k * 131 + c.unicode();
    return k;
}

class PgStatement final : public Statement {
public:
    PgStatement(PgLink& link, const QString& sql) : m_link(link), m_sql(sql) { attach(); }
    void bind(const QVariantList& values) override {
        noteStatement(m_sql);
        reset();
        m_values = values;
        m_bound = true;
    }
    bool next() override {
        if (m_bound) {
            m_bound = false;
            if (!run()) {
                // A read that finds the connection gone runs once more on a new one.
                const QSqlError e = m_q.lastError();
                const bool gone = m_link.lost || connectionGone(m_link, e);
                if (!gone || m_link.inTransaction() || !readsOnly(m_sql)) raise(m_link, e, m_sql);
                m_link.lost = true;
                m_q = QSqlQuery();
                m_link.revive();
                if (!run()) raise(m_link, m_q.lastError(), m_sql);
            }
            m_active = true;
        }
        if (!m_active) return false;
        if (m_q.isSelect() && m_q.next()) return true;
        m_active = false;
        return false;
    }
    int columnCount() const override { return m_q.record().count(); }
    QString columnName(int i) const override { return m_q.record().fieldName(i); }
    QVariant value(int i, const FieldDef& f) const override {
        QVariant v = m_q.value(i);
        switch (f.type) {
        case FieldType::C:
        case FieldType::M:
        case FieldType::T: return v.isNull() ? QString() : v.toString();
        case FieldType::N: return QVariant::fromValue(Decimal::fromString(v.toString()).rounded(f.decimals));
        case FieldType::D: {
            QByteArray s = v.toString().toLatin1();
            return parseDateText(s.constData(), s.size());
        }
        case FieldType::L: return v.toLongLong() != 0;
        case FieldType::I: return v.toLongLong();
        }
        return {};
    }
    QVariant rawValue(int i) const override { return m_q.value(i); }
    qint64 rowsAffected() const override { return m_q.numRowsAffected(); }
    qint64 lastInsertId() const override { return m_lastId; }
    void reset() override {
        m_q.finish();
        m_active = false;
    }
    void setLastId(qint64 id) { m_lastId = id; }

private:
    // On the link's present connection.
    void attach() {
        m_q = QSqlQuery(QSqlDatabase::database(m_link.name, false));
        m_q.setNumericalPrecisionPolicy(QSql::HighPrecision);
        m_q.setForwardOnly(true);
        m_generation = m_link.generation;
        m_prepared = false;
    }
    // Statements without values run as they are (utility commands cannot be
    // prepared); the others are prepared once per connection.
    bool run() {
        if (m_generation != m_link.generation) attach();
        if (m_values.isEmpty()) {
            m_prepared = false;
            return m_q.exec(m_sql);
        }
        if (!m_prepared) {
            if (!m_q.prepare(m_sql)) return false;
            m_prepared = true;
        }
        for (int i = 0; i < m_values.size(); ++i) m_q.bindValue(i, toPg(m_values[i]));
        return m_q.exec();
    }
    static QVariant toPg(const QVariant& v) {
        const QMetaType mt = v.metaType();
        if (mt == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
        switch (mt.id()) {
        case QMetaType::QVariantList: {
            // An array literal, every element quoted.
            QString a(u'{');
            for (const QVariant& e : v.toList()) {
                if (a.size() > 1) a += u',';
                a += u'"';
                for (const QChar c : toPg(e).toString()) {
                    if (c == u'"' || c == u'\\') a += u'\\';
                    a += c;
                }
                a += u'"';
            }
            return a += u'}';
        }
        case QMetaType::QDate: {
            QString t = dateText(v.toDate());
            return t.isEmpty() ? QVariant(QStringLiteral("")) : QVariant(t);
        }
        case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
        case QMetaType::Bool: return v.toBool() ? 1 : 0;
        case QMetaType::QString: return v.toString().isNull() ? QVariant(QStringLiteral("")) : v;
        default: return v;
        }
    }
    PgLink& m_link;
    mutable QSqlQuery m_q;
    QString m_sql;
    QVariantList m_values;
    bool m_bound = false, m_active = false, m_prepared = false;
    int m_generation = 0;
    qint64 m_lastId = 0;
};

class PgDialect final : public Dialect {
public:
    QString columnType(const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::N:
            return QStringLiteral("NUMERIC(%1,%2) NOT NULL DEFAULT 0").arg(std::max(f.width, 1)).arg(f.decimals);
        case FieldType::L:
        case FieldType::I: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
        default: return QStringLiteral("TEXT NOT NULL DEFAULT ''");
        }
    }
    QString rowidColumn() const override { return QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY"); }
    QString textOrder(const QString& expr) const override { return QStringLiteral("public.zq_big5(%1)").arg(expr); }
    QString textWithin(const QString& needle, const QString& haystack) const override {
        return QStringLiteral("strpos(%1, %2) > 0").arg(haystack, needle);
    }
    bool rowidEndsIndex() const override { return true; }
    QString numberEquals(const QString& column, int) const override { return column + QStringLiteral(" = ?"); }
    QString insertReturningRowid() const override { return QStringLiteral(" RETURNING \"_rowid\""); }
    // The table's identity sequence looked up once for all n.
    QString drawRowids() const override {
        return QStringLiteral("SELECT nextval((SELECT pg_get_serial_sequence(?, ?)::regclass)) FROM generate_series(1, ?)");
    }
    // The rows as arrays, one per column, zipped by unnest: one value bound per column.
    QString insertMany(const QString& table, const QString& columns,
                       const QVector<const FieldDef*>& fields) const override {
        QString arrays = QStringLiteral("?::bigint[]");
        for (const FieldDef* f : fields)
            arrays += f->type == FieldType::N                               ? QStringLiteral(", ?::numeric[]")
                      : f->type == FieldType::L || f->type == FieldType::I ? QStringLiteral(", ?::integer[]")
                                                                           : QStringLiteral(", ?::text[]");
        return QStringLiteral("INSERT INTO %1 (%2, %3) SELECT * FROM unnest(%4)")
            .arg(table, quote(rowidName()), columns, arrays);
    }
    QString lockRows() const override { return QStringLiteral(" FOR UPDATE"); }
    QString tempSchema() const override { return QStringLiteral("pg_temp"); }
    QString createTemp() const override { return QStringLiteral("CREATE TEMP TABLE"); }
    QString indexName(const TableDef& t, const TagDef& tag) const override {
        return quote(t.name + QStringLiteral("__") + tag.name);
    }
    QString indexTarget(const TableDef& t) const override { return qualified(t.db, t.name); }
};

QMap<QString, QString> parseConnection(const QString& text) {
    QMap<QString, QString> m;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        int eq = part.indexOf(u'=');
        if (eq > 0) m[part.left(eq).trimmed().toLower()] = part.mid(eq + 1).trimmed();
    }
    return m;
}

class PgDatabase final : public Database {
public:
    explicit PgDatabase(const OpenOptions& o) {
        m_options = o;
        m_dialect = std::make_unique<PgDialect>();
        m_link.revive = [this] { reconnect(); };
        m_link.inTransaction = [this] { return inTransaction(); };
        try {
            connect();
            if (o.createMissing) {
                // One workstation at a time creates what is missing.
                exec(QStringLiteral("BEGIN"));
                try {
                    exec(QStringLiteral("SELECT pg_advisory_xact_lock(?)"), {lockKey(QStringLiteral("setup"))});
                    for (const QString& name : databaseNames())
                        exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS %1").arg(Dialect::quote(name)));
                    // Unsafe for parallel plans: its exception block opens a
                    // subtransaction, which a parallel scan of a large table refuses.
                    const auto found = rows(QStringLiteral(
                        "SELECT p.proparallel, p.proowner = (SELECT oid FROM pg_roles WHERE rolname = current_user) "
                        "FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
                        "WHERE n.nspname = 'public' AND p.proname = 'zq_big5'"));
                    if (found.isEmpty())
                        exec(QStringLiteral(
                            "CREATE FUNCTION public.zq_big5(t text) RETURNS bytea AS $$ "
                            "BEGIN RETURN convert_to(t, 'BIG5'); "
                            "EXCEPTION WHEN others THEN RETURN '\\xff'::bytea || convert_to(t, 'UTF8'); END "
                            "$$ LANGUAGE plpgsql IMMUTABLE STRICT PARALLEL UNSAFE"));
                    else if (found[0].value(0).toString() != QLatin1String("u") && found[0].value(1).toBool())
                        exec(QStringLiteral("ALTER FUNCTION public.zq_big5(text) PARALLEL UNSAFE"));
                    exec(QStringLiteral("COMMIT"));
                } catch (...) {
                    exec(QStringLiteral("ROLLBACK"));
                    throw;
                }
            }
        } catch (...) {
            closeAll();
            throw;
        }
    }
    ~PgDatabase() override { closeAll(); }
    bool connectionLost() const override { return m_link.lost; }

    Engine engine() const override { return Engine::PostgreSQL; }

    std::shared_ptr<Statement> prepareShared(const QString& sql) override {
        if (m_link.lost) reconnect();
        auto it = m_cache.find(sql);
        if (it != m_cache.end()) {
            if (it->second.use_count() == 1) return it->second;
            return std::make_shared<PgStatement>(m_link, sql);
        }
        auto st = std::make_shared<PgStatement>(m_link, sql);
        if (m_cache.size() > 500) m_cache.clear();
        m_cache.emplace(sql, st);
        return st;
    }

    bool tableExists(const QString& db, const QString& name) override {
        if (db == QLatin1String("temp"))
            return scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = "
                                         "(SELECT nspname FROM pg_namespace WHERE oid = pg_my_temp_schema()) "
                                         "AND tablename = ?"),
                          {name})
                       .toLongLong() > 0;
        return scalar(QStringLiteral("SELECT count(*) FROM pg_tables WHERE schemaname = ? AND tablename = ?"),
                      {db, name})
                   .toLongLong() > 0;
    }

    bool acquireExclusiveImpl(const QString& dbName) override {
        qint64 k = lockKey(dbName);
        exec(QStringLiteral("SELECT pg_advisory_unlock_shared(?)"), {k});
        if (scalar(QStringLiteral("SELECT pg_try_advisory_lock(?)"), {k}).toBool()) return true;
        exec(QStringLiteral("SELECT pg_advisory_lock_shared(?)"), {k});
        return false;
    }
    void releaseExclusiveImpl(const QString& dbName) override {
        qint64 k = lockKey(dbName);
        exec(QStringLiteral("SELECT pg_advisory_unlock(?)"), {k});
        exec(QStringLiteral("SELECT pg_advisory_lock_shared(?)"), {k});
    }
    void close() override { closeAll(); }
    void lockForWrite(const QString& t) override { exec(lockTable(t)); }
    void lockKeys(const QString& t, const QStringList& keys) override {
        // In one order, so that two saves of the same keys never wait on each other crosswise.
        QStringList sorted = keys;
        sorted.sort();
        sorted.removeDuplicates();
        for (const QString& k : sorted)
            exec(QStringLiteral("SELECT pg_advisory_xact_lock(hashtext(?), hashtext(?))"), {t, k});
    }

protected:
    // Writers side by side: each waits (up to lock_timeout, then Busy) only
    // on the rows and keys it locks; a deadlock among them ends one (Rerun).
    void beginImpl() override {
        m_link.failure.reset();
        try {
            exec(QStringLiteral("BEGIN"));
        } catch (const DbError& e) {
            // Nothing was begun: once more, on a new connection.
            if (e.kind() != DbError::Lost) throw;
            m_link.failure.reset();
            exec(QStringLiteral("BEGIN"));
        }
    }
    void commitImpl() override {
        // A connection lost before has taken the transaction along.
        if (m_link.lost) throw DbError(DbError::Lost, lostText());
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (const DbError& e) {
            if (e.kind() == DbError::Lost) throw DbError(DbError::Unsure, e.message());
            throw;
        }
    }
    bool commitPending() const override { return false; }
    void rollbackImpl() override {
        if (!m_link.lost) exec(QStringLiteral("ROLLBACK"));  // a lost connection took it along
    }
    void beginLockedImpl(const QString& t) override {
        m_link.failure.reset();
        // One exchange with the server, so that a counter's draw holds its
        // table no longer than it must: the lock runs in the message's own
        // transaction, which the BEGIN after it keeps open. A lock that fails
        // leaves no transaction behind and reports its own error.
        exec(lockTable(t) + QStringLiteral("; BEGIN"));
    }
    // A locked write holds only the rows it reads (and the table where it adds one).
    void beginLockedWriteImpl(const QString&) override { beginImpl(); }
    std::optional<DbError::Kind> transactionFailure() const override { return m_link.failure; }

private:
    // Keeps every other writer of `t` out; readers go on.
    static QString lockTable(const QString& t) {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(t);
    }

    // Opens the connection and sets up what the session holds: its settings
    // and the shared use of every database (exclusive where held).
    void connect() {
        m_link.name = QStringLiteral("zq_pg_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_link.lost = false;
        ++m_link.generation;
        const OpenOptions& o = m_options;
        auto c = parseConnection(o.connection);
        const std::pair<const char*, const QString*> given[] = {
            {"host", &o.host}, {"port", &o.port}, {"dbname", &o.dbname}, {"user", &o.user}, {"password", &o.password}};
        for (const auto& [key, value] : given)
            if (!value->isEmpty()) c[QString::fromLatin1(key)] = *value;
        {
            QSqlDatabase q = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_link.name);
            q.setHostName(c.value(QStringLiteral("host")));
            if (c.contains(QStringLiteral("port"))) q.setPort(c.value(QStringLiteral("port")).toInt());
            q.setDatabaseName(c.value(QStringLiteral("dbname")));
            q.setUserName(c.value(QStringLiteral("user")));
            q.setPassword(c.value(QStringLiteral("password")));
            if (!q.open()) {
                QString err = q.lastError().text();
                closeAll();
                throw DbError(DbError::Failed, txt(u"無法連線資料庫伺服器: ") + err);
            }
        }
        exec(QStringLiteral("SET lock_timeout = %1").arg(o.busyTimeoutMs));
        exec(QStringLiteral("SET client_min_messages = warning"));
        for (const QString& name : databaseNames()) {
            const bool alone = holdsExclusive(name);
            if (!scalar(alone ? QStringLiteral("SELECT pg_try_advisory_lock(?)")
                              : QStringLiteral("SELECT pg_try_advisory_lock_shared(?)"),
                        {lockKey(name)})
                     .toBool())
                throw DbError(DbError::Busy, txt(u"資料庫正由其他工作站獨佔使用: ") + name);
        }
    }

    // After a lost connection: a new one when the server answers again. The
    // transaction open at the loss is gone; until it is rolled back every
    // statement fails.
    void reconnect() {
        if (inTransaction()) throw DbError(DbError::Lost, lostText());
        closeAll();
        try {
            connect();
        } catch (const DbError& e) {
            closeAll();
            m_link.lost = true;
            if (e.kind() == DbError::Busy) throw;
            throw DbError(DbError::Lost, lostText());
        }
    }

    void closeAll() {
        m_cache.clear();
        if (!m_link.name.isEmpty()) {
            {
                QSqlDatabase q = QSqlDatabase::database(m_link.name, false);
                // The server lets go of a closed session's holds only when it
                // gets round to it: given back here, another workstation's
                // exclusive use right after the close finds them gone.
                if (!m_link.lost && q.isOpen()) QSqlQuery(q).exec(QStringLiteral("SELECT pg_advisory_unlock_all()"));
                q.close();
            }
            QSqlDatabase::removeDatabase(m_link.name);
            m_link.name.clear();
        }
    }
    PgLink m_link;
    std::unordered_map<QString, std::shared_ptr<PgStatement>> m_cache;
};

}  // namespace

std::unique_ptr<Database> openPostgres(const OpenOptions& options) {
    return std::make_unique<PgDatabase>(options);
}

}  // namespace zq::db
