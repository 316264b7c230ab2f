/*
 * Builds one database at a time. It refuses an unknown name or a connection with an open
 * transaction, takes exclusive use, then creates the tables and opens each view inside one
 * transaction, and afterwards gives the exclusive use back whether or not the build worked.
 * Exceptions from these steps become a false result with a text. The _index functions only fix the
 * database name and pass the shared registry, and buildAll runs them in turn.
 */
#include "schema/builders.h"

#include "platform/db/cursor.h"
#include "schema/schema.h"

namespace zq::schema {

namespace {

void say(const BuildStatus& status, const QString& text) {
    if (status) status(text);
}

bool fail(QString* error, const QString& text) {
    if (error) *error = text;
    return false;
}

QString reason(const std::exception& e) {
    if (auto d = dynamic_cast<const db::DbError*>(&e)) return d->message();
    return QString::fromUtf8(e.what());
}

// Uses `reg` as the connection's registry while the views are checked.
class RegistryScope {
public:
    // m_prev is read before the body installs the new registry, so the destructor can put the
    // caller's registry back on every way out, exceptions included.
    RegistryScope(db::Database& d, const db::Registry& reg) : m_db(d), m_prev(d.registry()) { d.setRegistry(&reg); }
    ~RegistryScope() { m_db.setRegistry(m_prev); }

private:
    db::Database& m_db;
    const db::Registry* m_prev;
};

}  // namespace

bool buildDatabase(db::Database& d, const db::Registry& reg, const QString& name, const BuildStatus& status,
                   QString* error) {
    const QString upper = name.toUpper();
    if (!reg.databases().contains(name)) return fail(error, QStringLiteral("沒有資料庫 %1").arg(upper));
    if (d.inTransaction())
        return fail(error, QStringLiteral("資料庫 %1 尚有未完成的交易，無法建立").arg(upper));
    const QString failed = QStringLiteral("資料庫 %1 建立失敗").arg(upper);
    try {
        // A false result means the database is in use and gets its own text; an exception is any
        // other failure and gets the general one.
        if (!d.acquireExclusive(name))
            return fail(error,
                        QStringLiteral("資料庫 %1 正由其他使用者使用中，無法建立；請所有使用者離線後再試").arg(upper));
    } catch (const std::exception& e) {
        return fail(error, failed + QStringLiteral("：") + reason(e));
    }

    RegistryScope scope(d, reg);
    // Names the work in hand for the catch below: an exception while ctm is being created is
    // reported as 建立資料表 CTM 失敗 followed by the reason.
    QString step = failed;
    bool ok = true;
    try {
        say(status, QStringLiteral("Creating database..."));
        // The views are checked before the commit, so a view that cannot be opened also undoes the
        // tables created here.
        db::Transaction tx(d);
        for (const db::TableDef* t : reg.tables(name)) {
            step = QStringLiteral("建立資料表 %1 失敗").arg(t->name.toUpper());
            say(status, QStringLiteral("Creating table %1...").arg(t->name.toUpper()));
            d.createTable(*t);
        }
        // Views live in the registry; running each query once shows that it
        // reads only tables and fields that exist.
        for (const db::ViewDef* v : reg.views(name)) {
            step = QStringLiteral("檢視 %1 無法開啟").arg(v->name.toUpper());
            say(status, QStringLiteral("Creating view %1...").arg(v->name.toUpper()));
            db::DataSession session(d, reg);
            session.setPkeyvalue(QString());
            session.openView(v->name, db::FetchMode::Full, true);
        }
        // Without this reset a failing commit would be blamed on the last view.
        step = failed;
        tx.commit();
    } catch (const std::exception& e) {
        ok = fail(error, step + QStringLiteral("：") + reason(e));
    }
    // Runs after a failed build too. An exception here changes neither ok nor the error text
    // already set.
    try {
        d.releaseExclusive(name);
    } catch (const std::exception&) {
        // The build stands; closing the connection ends the exclusive use.
    }
    if (ok) say(status, QStringLiteral("Finished."));
    return ok;
}

bool _indexst(db::Database& db, const BuildStatus& status, QString* error) {
    return buildDatabase(db, registry(), QStringLiteral("st"), status, error);
}

bool _indextr(db::Database& db, const BuildStatus& status, QString* error) {
    return buildDatabase(db, registry(), QStringLiteral("tr"), status, error);
}

bool _indexck(db::Database& db, const BuildStatus& status, QString* error) {
    return buildDatabase(db, registry(), QStringLiteral("ck"), status, error);
}

bool _indexwk(db::Database& db, const BuildStatus& status, QString* error) {
    return buildDatabase(db, registry(), QStringLiteral("wk"), status, error);
}

bool _indexcr(db::Database& db, const BuildStatus& status, QString* error) {
    return buildDatabase(db, registry(), QStringLiteral("cr"), status, error);
}

bool buildAll(db::Database& db, const BuildStatus& status, QString* error) {
    for (auto build : {_indexst, _indextr, _indexck, _indexwk, _indexcr})
        if (!build(db, status, error)) return false;
    return true;
}

}  // namespace zq::schema
