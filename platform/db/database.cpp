/*
 * Implements the part of a database connection that both engines share: running statements,
 * transactions with their hooks, nested exclusive holds, and creating tables and indexes. What
 * differs per engine goes through the virtual Impl methods and the Dialect, while m_inTransaction
 * decides here whether begin, commit and rollback act at all. transact and lockedWrite both end in
 * commit or rollback and add the decision whether failed work runs again from its start. The busy
 * handler, test hook and statement observer serve the whole process; transaction hooks, holds and
 * temporary table definitions belong to one connection.
 */
#include "platform/db/database.h"

#include <algorithm>

#include "platform/db/engines.h"
#include "platform/text/text.h"

#include <QRegularExpression>
#include <QSet>

#include <exception>

namespace zq::db {

// Busy and Rerun show the same text, but the kind must stay distinct: transact repeats a Rerun
// silently before it asks the busy handler.
DbError DbError::fromEngine(Kind kind, const QString& engineText) {
    QString shown;
    switch (kind) {
    case Busy:
    case Rerun: shown = txt(u"目前檔案被鎖定"); break;
    case Constraint: shown = txt(u"資料重複或不符合規定,無法寫入"); break;
    default: shown = txt(u"資料庫作業失敗,請洽系統管理人員"); break;
    }
    DbError e(kind, shown);
    e.m_detail = engineText;
    return e;
}

void Statement::values(const FieldDef* const* types, int n, QVariant* out) const {
    for (int i = 0; i < n; ++i) out[i] = types[i] ? value(i, *types[i]) : rawValue(i);
}

// The name is lowered first, then plain dotted prefixes are cut: "ST.CTM.Code" gives "code". An
// expression such as "count(*)" does not match the pattern and is returned whole, in lower case.
QString Statement::fieldName(int i) const {
    static const QRegularExpression qualified(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_]*\\.)+([A-Za-z_][A-Za-z0-9_]*)$"));
    const QString name = columnName(i).toLower();
    const QRegularExpressionMatch m = qualified.match(name);
    return m.hasMatch() ? m.captured(1) : name;
}

Database::~Database() = default;

std::unique_ptr<Database> Database::open(const OpenOptions& options) {
    if (options.engine == Engine::PostgreSQL) return openPostgres(options);
    return openSqlite(options);
}

// The shared pointer is a temporary that lives until run returns, so the statement stays alive
// while it is stepped.
qint64 Database::exec(const QString& sql, const QVariantList& values) { return run(*prepareShared(sql), values); }

qint64 Database::run(Statement& st, const QVariantList& values) {
    st.bind(values);
    while (st.next()) {
    }
    return st.rowsAffected();
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) {
    auto st = prepareShared(sql);
    st->bind(values);
    QVariant v;
    if (st->next()) v = st->rawValue(0);
    // At most one row was read, so the cached statement is reset here rather than left in the
    // middle of its result.
    st->reset();
    return v;
}

QVector<QVariantList> Database::rowsWithCodes(const QString& sql, const QString& column, const QStringList& codes) {
    constexpr int kGroup = 64;
    QVector<QVariantList> out;
    // The index finds the rows by the codes' Big5 order; the exact match is
    // made here, on the key each row holds first.
    const QSet<QString> wanted(codes.cbegin(), codes.cend());
    for (qsizetype from = 0; from < codes.size(); from += kGroup) {
        QVariantList group;
        for (qsizetype i = from; i < std::min<qsizetype>(from + kGroup, codes.size()); ++i) group << codes[i];
        // Pads the group to 1, 4, 16 or 64 values by repeating its last code, which adds no rows
        // to an IN test. For 70 codes the first group is a full 64 and the second, of 6, is padded
        // to 16.
        qsizetype size = 1;
        while (size < group.size()) size *= 4;
        while (group.size() < std::min<qsizetype>(size, kGroup)) group << group.last();
        for (QVariantList& r : rows(sql.arg(m_dialect->textOrderIn(column, int(group.size()))), group))
            if (wanted.contains(r.value(0).toString())) out << std::move(r);
    }
    return out;
}

QVector<QVariantList> Database::rows(const QString& sql, const QVariantList& values, QStringList* fieldNames) {
    auto st = prepareShared(sql);
    st->bind(values);
    QVector<QVariantList> out;
    bool more = st->next();  // the columns are known once it ran
    // Done after the first step but outside the row loop, so a query without rows still gives its
    // column names.
    if (fieldNames) {
        fieldNames->clear();
        for (int i = 0; i < st->columnCount(); ++i) *fieldNames << st->fieldName(i);
    }
    for (; more; more = st->next()) {
        QVariantList r;
        for (int i = 0; i < st->columnCount(); ++i) r << st->rawValue(i);
        out << r;
    }
    return out;
}

namespace {
Database::BusyHandler& busyHandler() {
    static Database::BusyHandler h;
    return h;
}

// Runs `step` until it does not meet a busy database or the handler gives up;
// then the Busy error says so in words of its own.
void waitingOnBusy(const std::function<void()>& step, const std::function<bool()>& canRetry = {}) {
    // Only Busy is tried again; every other error leaves unchanged. canRetry is asked before the
    // handler, so nobody is asked to wait for a step that cannot be repeated.
    for (;;) {
        try {
            step();
            return;
        } catch (const DbError& e) {
            if (e.kind() != DbError::Busy) throw;
            if ((canRetry && !canRetry()) || !busyHandler() || !busyHandler()())
                throw DbError(DbError::Busy, txt(u"目前檔案被鎖定"));
        }
    }
}
}  // namespace

void Database::setBusyHandler(BusyHandler handler) { busyHandler() = std::move(handler); }

namespace {
Database::TestHook& testHook() {
    static Database::TestHook h;
    return h;
}
}  // namespace

void Database::setTestHook(TestHook hook) { testHook() = std::move(hook); }

namespace {
Database::StatementObserver& statementObserver() {
    static Database::StatementObserver o;
    return o;
}
}  // namespace

void Database::setStatementObserver(StatementObserver observer) { statementObserver() = std::move(observer); }

void noteStatement(const QString& sql) {
    if (statementObserver()) statementObserver()(sql);
}

void Database::begin() {
    if (m_inTransaction) throw DbError(DbError::Failed, QStringLiteral("a transaction is already open"));
    waitingOnBusy([this] { beginImpl(); });
    m_inTransaction = true;
}

void Database::runHooks(std::vector<std::function<void()>>& hooks) {
    // The list is moved out first, so a hook that registers another one does not disturb this
    // loop; the new hook waits for the next transaction's end. If a hook throws, those after it
    // are dropped.
    auto list = std::move(hooks);
    hooks.clear();
    for (auto& f : list) f();
}

void Database::commit() {
    if (!m_inTransaction) return;
    try {
        // A busy commit can be repeated only while the engine still has the transaction open,
        // which commitPending tells.
        waitingOnBusy([this] { commitImpl(); }, [this] { return commitPending(); });
        if (testHook() && m_transactCommit) {
            try {
                testHook()(*this, HookPoint::AfterCommit);
            } catch (const DbError& e) {
                throw DbError(DbError::Unsure, e.message());
            }
        }
    } catch (...) {
        // Runs the rollback hooks and drops the commit hooks, so a caller that gets an exception
        // from here need not roll back; a further rollback does nothing.
        rollback();
        throw;
    }
    // Cleared before the hooks run, so that a commit hook may begin a transaction of its own.
    m_inTransaction = false;
    m_rollbackHooks.clear();
    runHooks(m_commitHooks);
}

void Database::rollback() noexcept {
    if (!m_inTransaction) return;
    // A failing engine rollback is swallowed, since an exception leaving a noexcept function ends
    // the program. The state is cleared and the hooks run all the same.
    try {
        rollbackImpl();
    } catch (...) {
    }
    m_inTransaction = false;
    m_commitHooks.clear();
    try {
        runHooks(m_rollbackHooks);
    } catch (...) {
    }
}

// `work` may run several times, so whatever it changes outside the database must bear being
// repeated or be undone through onRollback.
bool Database::transact(const std::function<bool()>& work) {
    // Silent runs again after the server gave one up, before the busy handler is asked.
    constexpr int kReruns = 4;
    // Asks what the engine reported, not what `work` threw, so a failure that `work` caught itself
    // or turned into another DbError still counts.
    const auto again = [this] {
        const auto f = transactionFailure();
        return f && (*f == DbError::Rerun || *f == DbError::Busy || *f == DbError::Lost);
    };
    bool lostOnce = false;
    for (int reruns = 0;; ++reruns) {
        std::exception_ptr thrown;
        {
            Transaction tx(*this);  // a busy start has been through the busy handler already
            try {
                if (work()) {
                    if (testHook()) testHook()(*this, HookPoint::BeforeCommit);
                    // Sets the flag for this commit alone; the destructor clears it also when the
                    // commit throws.
                    struct Mark {
                        bool& on;
                        ~Mark() { on = false; }
                    } mark{m_transactCommit = true};
                    tx.commit();
                    return true;
                }
                // A false answer is final only if the engine reported nothing worth repeating.
                if (!again()) return false;
            } catch (const DbError& e) {
                // A commit that may have gone through is never made twice.
                if (e.kind() == DbError::Unsure || !again()) throw;
                thrown = std::current_exception();
            }
        }
        // The transaction's scope has ended, so the run is rolled back and holds no locks while
        // the busy handler waits.
        if (transactionFailure() == DbError::Lost) {
            // Nothing of the run was stored: once more on a new connection.
            if (lostOnce) {
                if (thrown) std::rethrow_exception(thrown);
                return false;
            }
            lostOnce = true;
            // Cancels the loop's increment: a lost connection does not use up one of the silent
            // reruns.
            --reruns;
            continue;
        }
        // With kReruns at 4, the runs numbered 0 to 3 repeat silently, so the handler is first
        // asked after the fifth failed run.
        if (transactionFailure() == DbError::Rerun && reruns < kReruns) continue;
        if (!busyHandler() || !busyHandler()()) {
            if (thrown) std::rethrow_exception(thrown);
            return false;
        }
        // The loop's increment makes this 0, giving a full new set of silent reruns after each
        // wait.
        reruns = -1;
    }
}

// Does not go through the busy handler: a table held elsewhere reaches the caller at once as Busy.
void Database::beginLocked(const QString& qualifiedTable) {
    if (m_inTransaction) throw DbError(DbError::Failed, QStringLiteral("a transaction is already open"));
    beginLockedImpl(qualifiedTable);
    m_inTransaction = true;
}

void Database::lockedWrite(const QString& qualifiedTable, const std::function<void()>& work,
                           const std::function<bool()>& retry) {
    bool lostOnce = false;
    // `retry` is asked only after the rollback, or when the begin itself failed, so nothing is
    // held meanwhile. A second Lost is thrown, and so is Unsure, because that commit may have been
    // stored.
    const auto again = [&](const DbError& e) {
        // A connection lost before the commit: once more on a new one.
        if (e.kind() == DbError::Lost && !lostOnce) return lostOnce = true;
        return (e.kind() == DbError::Busy || e.kind() == DbError::Rerun) && retry && retry();
    };
    for (;;) {
        if (m_inTransaction) throw DbError(DbError::Failed, QStringLiteral("a transaction is already open"));
        try {
            beginLockedWriteImpl(qualifiedTable);
        } catch (const DbError& e) {
            if (!again(e)) throw;
            continue;
        }
        m_inTransaction = true;
        try {
            work();
            commit();
            return;
        } catch (const DbError& e) {
            rollback();
            if (!again(e)) throw;
        } catch (...) {
            rollback();
            throw;
        }
    }
}

bool Database::acquireExclusive(const QString& dbName) {
    // Only the first hold reaches the engine: two acquires take it once, and only the second
    // release frees it. A refused acquire leaves an entry of 0, which the methods below treat as
    // not held.
    int& n = m_exclusive[dbName];
    if (n > 0 || acquireExclusiveImpl(dbName)) {
        ++n;
        return true;
    }
    return false;
}

void Database::releaseExclusive(const QString& dbName) {
    auto it = m_exclusive.find(dbName);
    if (it == m_exclusive.end() || it->second == 0) return;
    if (--it->second == 0) releaseExclusiveImpl(dbName);
}

bool Database::holdsExclusive(const QString& dbName) const {
    auto it = m_exclusive.find(dbName);
    return it != m_exclusive.end() && it->second > 0;
}

void Database::createTable(const TableDef& t) {
    // Any rows in an existing table of this name are lost.
    dropTable(t.db, t.name);
    QStringList cols{Dialect::quote(rowidName()) + u' ' + m_dialect->rowidColumn()};
    for (const auto& f : t.fields) cols << Dialect::quote(f.name) + u' ' + m_dialect->columnType(f);
    exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(m_dialect->qualified(t.db, t.name), cols.join(u", ")));
    for (const auto& tag : t.tags) exec(m_dialect->createIndex(t, tag));
}

void Database::dropTable(const QString& db, const QString& name) {
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(m_dialect->qualified(db, name)));
}

void Database::createTempTable(const TableDef& t) {
    // Forgotten first and registered again only after the CREATE succeeded, so findTable never
    // gives a definition whose table failed to be made. Pointers findTable gave for the old
    // definition end here.
    forgetTempTable(t.name);
    exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(tempQualified(t.name)));
    QStringList cols{Dialect::quote(rowidName()) + u' ' + m_dialect->rowidColumn()};
    for (const auto& f : t.fields) cols << Dialect::quote(f.name) + u' ' + m_dialect->columnType(f);
    exec(QStringLiteral("%1 %2 (%3)").arg(m_dialect->createTemp(), Dialect::quote(t.name), cols.join(u", ")));
    auto copy = std::make_unique<TableDef>(t);
    // findTable looks up work tables under this database name, whatever the engine calls its
    // temporary schema.
    copy->db = QStringLiteral("temp");
    m_tempTables[t.name.toLower()] = std::move(copy);
}

QString Database::tempQualified(const QString& name) const {
    return Dialect::quote(m_dialect->tempSchema()) + u'.' + Dialect::quote(name);
}

const TableDef* Database::findTable(const QString& db, const QString& name) const {
    if (db == QLatin1String("temp")) {
        auto it = m_tempTables.find(name.toLower());
        return it == m_tempTables.end() ? nullptr : it->second.get();
    }
    return m_registry ? m_registry->findTable(db, name) : nullptr;
}

void Database::forgetTempTable(const QString& name) { m_tempTables.erase(name.toLower()); }

// Inner quotes are doubled, so a"b becomes "a""b" and stays one identifier.
QString Dialect::quote(const QString& identifier) {
    QString s = identifier;
    s.replace(u'"', QStringLiteral("\"\""));
    return u'"' + s + u'"';
}

QString Dialect::createIndex(const TableDef& t, const TagDef& tag) const {
    QStringList parts;
    // Text fields are indexed by their textOrder expression, the same one textEquals and textIn
    // compare with; an index on the bare column would not serve those conditions.
    for (const auto& p : tag.parts) {
        QString col = quote(p.field);
        const FieldDef* f = t.field(p.field);
        if (p.kind == TagPart::Field && f && (f->type == FieldType::C || f->type == FieldType::M))
            parts << textOrder(col);
        else
            parts << col;
    }
    // Left out of a unique index: with the row id in the key, no two rows would ever count as
    // duplicates.
    if (!tag.unique && rowidEndsIndex()) parts << quote(rowidName());
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
        .arg(tag.unique ? QStringLiteral("UNIQUE ") : QString(),
             indexName(t, tag), indexTarget(t), parts.join(u", "));
}

}  // namespace zq::db
