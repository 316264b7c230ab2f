#pragma once
// One connection to the five databases: SQLite files attached to a private
// main file, or one PostgreSQL database with a schema per database. All
// engine differences sit in the Dialect; callers speak qualified names
// (`st.ctm`) and bound values only.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/db/schema.h"

namespace zq::db {

class DbError : public std::runtime_error {
public:
    // Lost: the connection to the server is gone (it reconnects at the next
    // statement outside a transaction). Rerun: the server gave the
    // transaction up (a deadlock, a serialization failure); run from its
    // start again, it may well succeed. Unsure: the connection went while a
    // commit was on its way: whether it was stored is not known until the
    // caller looks.
    enum Kind { Failed, Busy, Conflict, Constraint, Width, Lost, Rerun, Unsure };
    DbError(Kind kind, const QString& message)
        : std::runtime_error(message.toStdString()), m_kind(kind), m_message(message) {}
    // An engine's failure: the user's message of its kind, the engine's own
    // text (and statement) kept for the log only.
    static DbError fromEngine(Kind kind, const QString& engineText);
    Kind kind() const { return m_kind; }
    // What a user is shown: never an engine's text.
    const QString& message() const { return m_message; }
    // What the log keeps: the engine's text where there is one.
    const QString& detail() const { return m_detail.isEmpty() ? m_message : m_detail; }

private:
    Kind m_kind;
    QString m_message;
    QString m_detail;
};

enum class Engine { SQLite, PostgreSQL };

struct OpenOptions {
    Engine engine = Engine::SQLite;
    QString dataFolder;    // SQLite: the folder holding st.db, tr.db, …
    QString tempFolder;    // the caller's temporary folder; the engines keep nothing there
    // PostgreSQL: the server as separate options (a value never changes
    // another), or, for fields left empty, "host=…;port=…;dbname=…;user=…".
    QString host, port, dbname, user, password;
    QString connection;
    int busyTimeoutMs = 10000;
    bool createMissing = true;  // create empty database files / schemas
};

// A prepared statement with its result rows, read one at a time.
class Statement {
public:
    virtual ~Statement() = default;
    virtual void bind(const QVariantList& values) = 0;
    virtual bool next() = 0;  // steps; false at the end
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    // Column i's name as a field's: lower case, without the "table." the
    // engine may keep before a plain column.
    QString fieldName(int i) const;
    // The value of column i as `type` gives (text, Decimal, QDate, bool, qint64).
    virtual QVariant value(int i, const FieldDef& type) const = 0;
    virtual QVariant rawValue(int i) const = 0;  // as the engine holds it
    // Columns 0..n-1 into out[0..n), which holds invalid values: column i
    // as value gives it for *types[i], or as rawValue where types[i] is null.
    virtual void values(const FieldDef* const* types, int n, QVariant* out) const;
    virtual qint64 rowsAffected() const = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual void reset() = 0;
};

class Dialect;

class Database {
public:
    virtual ~Database();
    // Opens (and creates where missing) the five databases. Throws DbError.
    static std::unique_ptr<Database> open(const OpenOptions& options);

    virtual Engine engine() const = 0;
    const Dialect& dialect() const { return *m_dialect; }
    const OpenOptions& options() const { return m_options; }

    // A prepared statement, cached by its text; values bound by position (?).
    // Hold the pointer while reading its rows.
    virtual std::shared_ptr<Statement> prepareShared(const QString& sql) = 0;
    // Runs a statement; returns rows affected.
    qint64 exec(const QString& sql, const QVariantList& values = {});
    // The same with a statement prepareShared gave.
    static qint64 run(Statement& st, const QVariantList& values);
    // Runs a query and gives the first column of the first row (invalid when none).
    QVariant scalar(const QString& sql, const QVariantList& values = {});
    // Runs a query with all rows as raw values; `fieldNames`, where given,
    // takes its columns' names (Statement::fieldName).
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {},
                               QStringList* fieldNames = nullptr);
    // The rows of `sql`, whose one %1 stands for the condition, where the
    // text column `column`, selected first, is one of `codes`; found through
    // its index, in groups of a few sizes, so that few statement texts serve
    // every count.
    QVector<QVariantList> rowsWithCodes(const QString& sql, const QString& column, const QStringList& codes);

    // Asked when a write transaction still meets a busy database after the
    // busy timeout: true waits again, false gives up (the write fails as Busy).
    // One handler for the process, installed by the program at start.
    using BusyHandler = std::function<bool()>;
    static void setBusyHandler(BusyHandler handler);

    // Transactions: one at a time per connection. SQLite has one writer
    // (BEGIN IMMEDIATE), waiting on a busy database as the busy handler says;
    // on PostgreSQL writers run side by side, each waiting on the rows and
    // keys it locks. Writers hold one through Transaction (below), which
    // rolls back whatever it did not commit.
    void begin();
    void commit();  // runs the commit hooks; throws on failure (then rolled back)
    void rollback() noexcept;
    bool inTransaction() const { return m_inTransaction; }
    // Runs `work` as one write transaction, committed when it answers true,
    // rolled back when it answers false or throws; answers whether it
    // committed. A run the server gave up (Rerun) runs again from its start,
    // a few times, then as the busy handler says; so does a run that waited
    // on a lock past the busy timeout, and, once, a run whose connection was
    // lost before its commit (on a connection made again). Throws as begin
    // and commit do, and what `work` throws besides.
    bool transact(const std::function<bool()>& work);
    // Test only: runs in every run of transact once `work` answered true,
    // before the commit (BeforeCommit), and right after a commit that went
    // through (AfterCommit; a DbError it throws then reaches the caller as
    // Unsure). One hook for the process; empty: none.
    enum class HookPoint { BeforeCommit, AfterCommit };
    using TestHook = std::function<void(Database&, HookPoint)>;
    static void setTestHook(TestHook hook);
    // Test only: told the text of every statement as it is run. One for the
    // process; empty: none.
    using StatementObserver = std::function<void(const QString& sql)>;
    static void setStatementObserver(StatementObserver observer);
    // Hooks of the open transaction, run once when it commits or rolls back.
    void onCommit(std::function<void()> f) { m_commitHooks.push_back(std::move(f)); }
    void onRollback(std::function<void()> f) { m_rollbackHooks.push_back(std::move(f)); }

    // Opens a write transaction that holds `table` against other writers
    // until commit or rollback. Throws DbError (Busy when another holds it).
    void beginLocked(const QString& qualifiedTable);
    // Runs `work` in a short write transaction over rows of `table` (drawing a
    // document number): SQLite holds the table's database from the start; on
    // PostgreSQL `work` holds what it reads by ending its reads with the
    // dialect's lockRows, and the table (lockForWrite) where it must add a
    // row. Busy or given up (Rerun): `retry` decides (true = again). Throws
    // as begin does when a transaction is open (and leaves that one alone).
    void lockedWrite(const QString& qualifiedTable, const std::function<void()>& work,
                     const std::function<bool()>& retry = {});
    // Inside the open transaction: holds `table` against other writers until
    // commit or rollback (a save that checks a key among the stored rows).
    // SQLite's write transaction already holds every database: nothing to do.
    virtual void lockForWrite(const QString& /*qualifiedTable*/) {}
    // Inside the open transaction: holds the keys `keys` of `table` against
    // other writers of the same keys until commit or rollback (a save that
    // checks that its new key is not stored twice). Nothing on SQLite.
    virtual void lockKeys(const QString& /*qualifiedTable*/, const QStringList& /*keys*/) {}

    // Exclusive use of one database (st, tr, …): refused (false) while another
    // connection has it open. Released by releaseExclusive or on close.
    // Holds nest: each acquire that succeeds needs its release.
    bool acquireExclusive(const QString& dbName);
    void releaseExclusive(const QString& dbName);
    bool holdsExclusive(const QString& dbName) const;

    // Table creation from the registry (drops an existing table of that name).
    void createTable(const TableDef& t);
    void dropTable(const QString& db, const QString& name);
    virtual bool tableExists(const QString& db, const QString& name) = 0;
    // A work table in the connection's temporary schema.
    void createTempTable(const TableDef& t);
    QString tempQualified(const QString& name) const;

    // Table definitions the connection knows: the registry's plus temporary ones.
    void setRegistry(const Registry* r) { m_registry = r; }
    const Registry* registry() const { return m_registry; }
    const TableDef* findTable(const QString& db, const QString& name) const;
    void forgetTempTable(const QString& name);

    virtual void close() = 0;
    // True from a lost connection to the server until it is back.
    virtual bool connectionLost() const { return false; }

protected:
    Database() = default;
    // Whether a commit that failed left the transaction open (then it can be tried again).
    virtual bool commitPending() const = 0;
    virtual void beginImpl() = 0;
    virtual void commitImpl() = 0;
    virtual void rollbackImpl() = 0;
    virtual bool acquireExclusiveImpl(const QString& dbName) = 0;
    virtual void releaseExclusiveImpl(const QString& dbName) = 0;
    // Opens a transaction that holds `qualifiedTable` (SQLite: its database).
    virtual void beginLockedImpl(const QString& qualifiedTable) = 0;
    // Opens the transaction of a locked write (see lockedWrite).
    virtual void beginLockedWriteImpl(const QString& qualifiedTable) { beginLockedImpl(qualifiedTable); }
    // The first failure the engine reported in the open transaction (or in
    // the last one, once ended); none when it reported none.
    virtual std::optional<DbError::Kind> transactionFailure() const { return std::nullopt; }

    OpenOptions m_options;
    std::unique_ptr<Dialect> m_dialect;

private:
    void runHooks(std::vector<std::function<void()>>& hooks);
    bool m_inTransaction = false;
    bool m_transactCommit = false;  // the commit of a run of transact
    std::vector<std::function<void()>> m_commitHooks, m_rollbackHooks;
    const Registry* m_registry = nullptr;
    std::map<QString, std::unique_ptr<TableDef>> m_tempTables;
    std::map<QString, int> m_exclusive;  // holds per database
};

// One write transaction for one piece of work: begun when made (throwing as
// the connection's begin does: DbError, also when one is already open),
// committed when told, rolled back on every other way out (an exception, an
// early return). `Connection` gives begin(), commit() (throws when it fails)
// and rollback() (never throws, nothing when none is open). Made with
// `AlreadyBegun`, it takes over the transaction the connection has open (one
// a table lock began while it asked its own questions); DbError when none is.
struct AlreadyBegun {};

template <class Connection>
class BasicTransaction {
public:
    explicit BasicTransaction(Connection& connection) : m_connection(connection) { m_connection.begin(); }
    BasicTransaction(Connection& connection, AlreadyBegun) : m_connection(connection) {
        if (!m_connection.inTransaction()) throw DbError(DbError::Failed, QStringLiteral("no transaction is open"));
    }
    ~BasicTransaction() {
        if (!m_committed) m_connection.rollback();
    }
    BasicTransaction(const BasicTransaction&) = delete;
    BasicTransaction& operator=(const BasicTransaction&) = delete;

    // Throws as the connection's commit does; the transaction is then undone.
    void commit() {
        m_connection.commit();
        m_committed = true;
    }

private:
    Connection& m_connection;
    bool m_committed = false;
};

using Transaction = BasicTransaction<Database>;

// SQL text that differs between the engines.
class Dialect {
public:
    virtual ~Dialect() = default;
    static QString quote(const QString& identifier);  // "name"
    QString qualified(const QString& db, const QString& table) const {
        return quote(db) + u'.' + quote(table);
    }
    virtual QString columnType(const FieldDef& f) const = 0;
    virtual QString rowidColumn() const = 0;  // the hidden row id's definition
    // An expression that orders `expr` (a text column) in Big5 byte order.
    virtual QString textOrder(const QString& expr) const = 0;
    // Plain equality of a text column with a bound value, written so that the
    // column's Big5 index serves it; the value is bound twice (two ?).
    QString textEquals(const QString& column) const {
        return textOrder(column) + QStringLiteral(" = ") + textOrder(QStringLiteral("?")) + QStringLiteral(" AND ") +
               column + QStringLiteral(" = ?");
    }
    // The same for a text column equal to one of `n` bound values: the
    // values are bound twice, the whole list and then the list again.
    QString textIn(const QString& column, int n) const {
        return textOrderIn(column, n) + QStringLiteral(" AND ") + column + QStringLiteral(" IN (") +
               QStringList(n, QStringLiteral("?")).join(u',') + u')';
    }
    // The first half of textIn alone: the column's Big5 order equal to one of
    // `n` bound values, which the index serves; equal texts may differ.
    QString textOrderIn(const QString& column, int n) const {
        return textOrder(column) + QStringLiteral(" IN (") + QStringList(n, textOrder(QStringLiteral("?"))).join(u',') +
               u')';
    }
    // True where the text `needle` occurs within the text `haystack` (both expressions).
    virtual QString textWithin(const QString& needle, const QString& haystack) const = 0;
    // Equality test of a number column with a bound value rounded alike.
    virtual QString numberEquals(const QString& column, int decimals) const = 0;
    virtual QString insertReturningRowid() const = 0;  // suffix, may be empty
    // Many new rows in one statement, where the engine has it (else empty:
    // one INSERT per row). drawRowids: a query of n new row ids of a table,
    // bound: its qualified name, the row id column, n. insertMany: the INSERT
    // into `table` of the row id and `columns` (quoted, of `fields`), bound:
    // one value list (QVariantList) per column, the row ids first.
    virtual QString drawRowids() const { return {}; }
    virtual QString insertMany(const QString& /*table*/, const QString& /*columns*/,
                               const QVector<const FieldDef*>& /*fields*/) const {
        return {};
    }
    virtual QString tempSchema() const = 0;
    virtual QString createTemp() const = 0;  // "CREATE TEMP TABLE"
    // Suffix of a SELECT that locks the rows it reads until the transaction
    // ends (empty where the transaction holds the whole database).
    virtual QString lockRows() const = 0;
    virtual QString createIndex(const TableDef& t, const TagDef& tag) const;
    // Whether a write to many rows goes in one statement (a server a round
    // trip away) or in one prepared statement per row (an engine in the
    // process, where one statement's long CASE costs more than the rows).
    virtual bool batchRowWrites() const { return true; }
    // Whether an index must name the row id last to serve the cursors' order
    // (key, row id); SQLite's indexes end with it on their own.
    virtual bool rowidEndsIndex() const { return false; }
    virtual QString indexName(const TableDef& t, const TagDef& tag) const = 0;
    virtual QString indexTarget(const TableDef& t) const = 0;
};

// st, tr, ck, wk, cr: the five databases in creation order.
inline const QStringList& databaseNames() {
    static const QStringList n{QStringLiteral("st"), QStringLiteral("tr"), QStringLiteral("ck"),
                               QStringLiteral("wk"), QStringLiteral("cr")};
    return n;
}

// The hidden row id column of every table.
inline const QString& rowidName() {
    static const QString n = QStringLiteral("_rowid");
    return n;
}

}  // namespace zq::db
