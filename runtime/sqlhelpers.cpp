/*
 * Keeps a process-wide map from integer handles to database connections, and runs lookups,
 * commands and transaction switches through it. The lookups by one, two or three keys share one
 * path: sqlLookup loops, lookupOnce builds and runs one statement, and keyConditions turns the
 * keys into bound conditions. They and sqlrun take their connection from _xconnectionid in the
 * shared state, so a live handle must be stored there first; the transaction switches take the
 * handle as an argument and getbfldname takes the database itself. sqlsettrans and sqlsetcomi hand
 * their work to withRetries, which counts the attempts and shows the messages.
 */
#include "runtime/sqlhelpers.h"

#include <QCoreApplication>
#include <QDate>
#include <QKeyEvent>

#include <map>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"
#include "runtime/init.h"
#include "runtime/lookup.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::rt {

namespace {

using db::FieldDef;
using db::FieldType;


// `db` is the pointer that gets used. `owned` is set for adopted connections and then holds the
// same object; for attached ones it stays null, so erasing the entry destroys nothing of the
// caller's.
struct Connection {
    db::Database* db = nullptr;
    std::unique_ptr<db::Database> owned;
};

std::map<int, Connection>& connections() {
    static std::map<int, Connection> m;
    return m;
}

// The first handle is 1 and numbers are not reused after a disconnect, so a stale handle finds
// nothing instead of someone else's connection.
int addConnection(Connection c) {
    static int last = 0;
    connections()[++last] = std::move(c);
    return last;
}

// Being [[noreturn]], it lets tableOf and fieldOf dereference their pointer right after the null
// check.
[[noreturn]] void fail(const QString& what) { throw db::SchemaError(what.toStdString()); }

// Throws for an unregistered table, so callers can use the reference without a check, and only
// registered tables get into the SQL text.
const db::TableDef& tableOf(const db::Database& db, const QString& name) {
    const db::TableDef* t = registeredTable(db, name);
    if (!t) fail(QStringLiteral("no table ") + name);
    return *t;
}

// Trimming and lower-casing let the entries of a list such as "a, Name" be passed in straight from
// a split. The error text keeps the name as it was given.
const FieldDef& fieldOf(const db::TableDef& t, const QString& name) {
    const FieldDef* f = t.field(name.trimmed().toLower());
    if (!f) fail(QStringLiteral("no field %1 in %2").arg(name, t.qualified()));
    return *f;
}

QString fromOf(const db::Database& db, const db::TableDef& t) {
    return t.db == QLatin1String("temp") ? db.tempQualified(t.name) : db.dialect().qualified(t.db, t.name);
}

// "field = ?" for each key with its bound value; false when no row can match.
bool keyConditions(const db::Database& db, const db::TableDef& t, const QStringList& fields,
                   const QVariantList& keys, QStringList* where, QVariantList* values) {
    // An impossible key does not end the loop: each field must still add its condition and its
    // value, so that placeholders and bound values stay equal in number. `keys` needs at least as
    // many entries as `fields`.
    bool possible = true;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fieldOf(t, fields[i]);
        // The quoted name is the one from the field definition, not the caller's text.
        const QString col = db::Dialect::quote(f.name);
        *where << (f.type == FieldType::N ? db.dialect().numberEquals(col, f.decimals) : col + QStringLiteral(" = ?"));
        auto v = keyValue(f, keys[i]);
        // An empty text fills the slot of the key that has no usable value. Callers test the
        // returned flag before they read rows, so this filler does not select anything.
        if (!v) possible = false;
        *values << (v ? *v : QVariant(QString()));
    }
    return possible;
}

// The empty result of the SQL lookups: one blank for text and other types.
QVariant sqlEmpty(const FieldDef& f) {
    switch (f.type) {
    case FieldType::N: return QVariant::fromValue(Decimal());
    case FieldType::I: return qint64(0);
    case FieldType::D: return QDate();
    case FieldType::L: return false;
    default: return QStringLiteral(" ");
    }
}

// Notes a Tab (or Escape) that the user presses while the retries run; the
// key is taken, not passed on.
class RetryBreak : public QObject {
public:
    // A filter on the application object sees key presses for any widget of the main thread, so
    // the key counts wherever the focus is. Without an application object nothing is installed.
    RetryBreak() {
        if (auto* app = QCoreApplication::instance()) app->installEventFilter(this);
    }
    ~RetryBreak() override {
        if (auto* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    // Pending events are delivered first, so that a key press still waiting in the queue reaches
    // the filter before the flag is read. The flag is not cleared again once set.
    bool requested() {
        if (QCoreApplication::instance()) QCoreApplication::processEvents();
        return m_hit;
    }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::KeyPress) {
            int key = static_cast<QKeyEvent*>(e)->key();
            if (key == Qt::Key_Tab || key == Qt::Key_Escape) {
                m_hit = true;
                return true;
            }
        }
        return false;
    }

private:
    bool m_hit = false;
};

// Done ends the retry loop; each of the others picks its own message and allows another attempt.
enum class Attempt { Done, Failed, NoResult, NoColumn };

// One attempt of an SQL lookup on the connection.
Attempt lookupOnce(const QStringList& fields, const QVariantList& keys, const QString& table,
                   const QString& selectList, const QString& result, QVariant* out) {
    // The handle is resolved anew for each attempt, so a connection replaced between retries is
    // picked up.
    db::Database* db = sqlconnection(state()._xconnectionid);
    if (!db) return Attempt::Failed;
    // The name checks stand outside the try block below: a wrong table or field name leaves the
    // retry loop as an exception, since repeating it would not help.
    const db::TableDef& t = tableOf(*db, table);
    const FieldDef& resultDef = fieldOf(t, result);
    QStringList columns;
    QVector<FieldDef> types;
    // "*" is spelled out from the table definition, which keeps `columns` and `types` parallel and
    // lets a value be read by position with its type.
    if (selectList.trimmed() == QLatin1String("*")) {
        for (const FieldDef& f : t.fields) {
            columns << f.name;
            types << f;
        }
    } else {
        for (const QString& name : selectList.split(u',')) {
            const FieldDef& f = fieldOf(t, name);
            columns << f.name;
            types << f;
        }
    }
    QStringList where;
    QVariantList values;
    const bool possible = keyConditions(*db, t, fields, keys, &where, &values);
    QStringList quoted;
    for (const QString& c : columns) quoted << db::Dialect::quote(c);
    // Ordering by the row id makes the choice repeatable when several rows match: the lowest one
    // wins.
    const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                            .arg(quoted.join(QStringLiteral(", ")), fromOf(*db, t), where.join(QStringLiteral(" AND ")),
                                 db::Dialect::quote(db::rowidName()));
    try {
        // Each return inside this try block resets the statement first, so no half-read result
        // stays open on it.
        auto st = db->prepareShared(sql);
        st->bind(values);
        // `possible` comes first, so with an impossible key the statement is not stepped and the
        // lookup ends as an ordinary "no row".
        const bool row = possible && st->next();
        // A statement that ran but gave no result set.
        if (possible && !row && st->columnCount() == 0) {
            st->reset();
            return Attempt::NoResult;
        }
        if (!row) {
            st->reset();
            *out = sqlEmpty(resultDef);
            return Attempt::Done;
        }
        // With the select list "a,b", result "b" gives position 1, while "c", though a field of
        // the table, gives -1 and so NoColumn.
        int col = columns.indexOf(resultDef.name);
        if (col < 0) {
            st->reset();
            return Attempt::NoColumn;
        }
        *out = st->rawValue(col).isNull() ? sqlEmpty(resultDef) : st->value(col, types[col]);
        st->reset();
        return Attempt::Done;
    } catch (const db::DbError& e) {
        qWarning("sql lookup: %s", qUtf8Printable(e.detail()));
        return Attempt::Failed;
    }
}

QVariant sqlLookup(const QStringList& fields, const QVariantList& keys, const QString& table,
                   const QString& selectList, const QString& result) {
    // Only the first key is tested. An empty list counts as null too, because value(0) then gives
    // an invalid QVariant.
    if (keys.value(0).isNull()) return QStringLiteral(" ");
    // toInt gives 0 for blank or non-numeric text, which the loop below treats as no limit. A
    // limit of 3 allows attempts 0, 1 and 2.
    const int limit = setting::system::lookupAttempts().trimmed().toInt();
    RetryBreak stop;
    for (int attempts = 0; limit <= 0 || attempts < limit; ++attempts) {
        QVariant value;
        switch (lookupOnce(fields, keys, table, selectList, result, &value)) {
        case Attempt::Done: return value;
        case Attempt::Failed: msgbox(u'C' + txt(u"遠端存取中.........#3")); break;
        case Attempt::NoResult: msgbox(u'C' + txt(u"遠端存取中.........#2")); break;
        case Attempt::NoColumn: msgbox(u'C' + txt(u"遠端存取中.........#1")); break;
        }
        // Asked only after an attempt that did not succeed. With no limit set, this is how the
        // user gets out of the loop.
        if (stop.requested()) break;
    }
    // Giving up returns one blank whatever the type of the result field, unlike a lookup that
    // found no row.
    return QStringLiteral(" ");
}

// The attempt limit of the transaction switches: settings 1/81-83, 0 or blank 20.
int transLimit() {
    int n = setting::system::sqlAttempts().trimmed().toInt();
    return n > 0 ? n : 20;
}

// A `result` of 1 means success; any other value is handed back to the caller once the attempts
// end.
struct Outcome {
    int result;
    bool retry;  // false: another attempt cannot succeed
};

// With a limit of 3, failures 1 and 2 show the passing message with the numbers 2 and 3, the
// attempt about to start; failure 3 shows the warning and returns its result. An outcome with
// `retry` false goes straight to the warning.
int withRetries(const std::function<Outcome()>& attempt, const QString& passing, const QString& warning) {
    const int limit = transLimit();
    for (int n = 1;; ++n) {
        Outcome o = attempt();
        if (o.result == 1) return 1;
        if (!o.retry || n + 1 > limit) {
            msgbox(u'W' + warning);
            return o.result;
        }
        msgbox(u'C' + passing + QString::number(n + 1).rightJustified(5));
    }
}

// Big5-filled text of a value for the joined result of getbfldname.
QString partText(const QVariant& v, const FieldDef& f, bool fill) {
    QString s;
    switch (f.type) {
    case FieldType::N: s = v.value<Decimal>().toString(f.decimals); break;
    case FieldType::D: s = formatDate(v.toDate()); break;
    case FieldType::L: s = v.toBool() ? QStringLiteral("T") : QStringLiteral("F"); break;
    default: s = v.toString();
    }
    // Only C fields are filled. In "a+b" with `a` a C field of width 10, a short `a` is still
    // padded to its full width, so `b` begins at a fixed place.
    return fill && f.type == FieldType::C ? codepage::big5Pad(s, f.width) : s;
}

}  // namespace

// The map borrows the object: it must stay alive until the handle is disconnected.
int sqlattach(db::Database& db) { return addConnection({&db, nullptr}); }

int sqladopt(std::unique_ptr<db::Database> db) {
    // The raw pointer is taken before the move, which leaves `db` null.
    db::Database* p = db.get();
    return addConnection({p, std::move(db)});
}

// An unknown handle is ignored, so disconnecting twice does no harm. The rollback touches only
// connections the map owns; an attached one keeps its open transaction.
void sqldisconnect(int handle) {
    auto it = connections().find(handle);
    if (it == connections().end()) return;
    if (it->second.owned) it->second.owned->rollback();
    connections().erase(it);
}

db::Database* sqlconnection(double handle) {
    // The range is tested before the cast, because converting a double that does not fit an int is
    // undefined. The negated form also refuses NaN, and the last test refuses fractions such as
    // 2.5.
    if (!(handle >= 1 && handle <= 1e9) || handle != int(handle)) return nullptr;
    auto it = connections().find(int(handle));
    return it == connections().end() ? nullptr : it->second.db;
}

int getcnt(const QString& server, const QString& database) {
    const QString host = server.trimmed(), name = database.trimmed();
    const QString user = state()._xnowuser.trimmed(), password = state()._xnowpwd.trimmed();
    // Each value is an option of its own; none can add another.
    db::OpenOptions o;
    o.engine = db::Engine::PostgreSQL;
    o.host = host;
    o.dbname = name;
    o.user = user;
    o.password = password;
    o.createMissing = false;
    try {
        auto db = db::Database::open(o);
        // The registry is set before the handle is given out, because the lookups check table and
        // field names against it.
        db->setRegistry(&schema::registry());
        return sqladopt(std::move(db));
    } catch (const db::DbError&) {
        // Any database error gives -1 and no message, so the caller must test for a negative
        // handle before storing it.
        return -1;
    }
}

QVariant getsqlname(const QVariant& key, const QString& table, const QString& keyField, const QString& selectList,
                    const QString& result) {
    return sqlLookup({keyField}, {key}, table, selectList, result);
}

QVariant get2sqlname(const QVariant& key1, const QVariant& key2, const QString& table, const QString& keyField1,
                     const QString& keyField2, const QString& selectList, const QString& result) {
    auto fourDecimals = [](const QVariant& v) {
        // A Decimal of 1.23456 is compared as 1.2346, and a double takes the same four places.
        // Integers, texts and dates pass unchanged. Decimal is tested apart from the switch
        // because its type id is not a compile-time constant.
        if (v.metaType() == QMetaType::fromType<Decimal>()) return QVariant::fromValue(v.value<Decimal>().rounded(4));
        switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: return QVariant::fromValue(Decimal::fromDouble(v.toDouble(), 4));
        default: return v;
        }
    };
    return sqlLookup({keyField1, keyField2}, {fourDecimals(key1), fourDecimals(key2)}, table, selectList, result);
}

QVariant get3sqlname(const QVariant& key1, const QVariant& key2, const QVariant& key3, const QString& table,
                     const QString& keyField1, const QString& keyField2, const QString& keyField3,
                     const QString& selectList, const QString& result) {
    // The keys go in as given, without the rounding that get2sqlname applies.
    return sqlLookup({keyField1, keyField2, keyField3}, {key1, key2, key3}, table, selectList, result);
}

QVariant getbfldname(db::Database& db, const QVariant& key, const QString& table, const QString& keyField,
                     const QString& resultNames, const QString& resultType, int rowCount) {
    if (key.isNull() || (key.metaType().id() == QMetaType::QString && key.toString().trimmed().isEmpty()))
        return QString();
    const db::TableDef& t = tableOf(db, table);
    QVector<FieldDef> parts;
    QStringList quoted;
    for (const QString& name : resultNames.split(u'+')) {
        parts << fieldOf(t, name);
        quoted << db::Dialect::quote(parts.back().name);
    }
    QStringList where;
    QVariantList values;
    const bool number = resultType.trimmed().toUpper() == QLatin1String("N");
    const bool date = resultType.trimmed().toUpper() == QLatin1String("D");
    // An impossible key returns before any statement is prepared: zero for type "N", empty text
    // otherwise.
    if (!keyConditions(db, t, {keyField}, {key}, &where, &values))
        return number ? QVariant::fromValue(Decimal()) : QVariant(QString());
    auto st = db.prepareShared(QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %4")
                                   .arg(quoted.join(QStringLiteral(", ")), fromOf(db, t), where.join(QString()),
                                        db::Dialect::quote(db::rowidName())));
    st->bind(values);
    QString text;
    Decimal last;
    // The count is tested before the step, so a `rowCount` of 0 reads nothing. For "N" the rows 5,
    // 7, 9 give 9. "N" and "D" read only the first name of `resultNames`.
    for (int n = 0; n < rowCount && st->next(); ++n) {
        if (number) {
            last = st->value(0, parts[0]).value<Decimal>();
            continue;
        }
        if (date) {
            text += formatDate(st->value(0, parts[0]).toDate());
        } else {
            for (int i = 0; i < parts.size(); ++i)
                text += partText(st->value(i, parts[i]), parts[i], i + 1 < parts.size());
        }
        // This depends on the rows asked for, not on those found: a single row "A" under a
        // `rowCount` of 3 gives "A,".
        if (rowCount > 1) text += u',';
    }
    st->reset();
    if (number) return QVariant::fromValue(last);
    return text;
}

bool sqlrun(const QString& command, const QVariantList& values, db::DataSession* session, const QString& cursorName) {
    db::Database* db = sqlconnection(state()._xconnectionid);
    try {
        // Thrown so that a missing connection takes the same path as a failed command: log,
        // warning, false.
        if (!db) throw db::DbError(db::DbError::Failed, QStringLiteral("no connection"));
        // Both a session and a cursor name are needed to keep a result; otherwise the command is
        // just executed.
        if (session && !cursorName.isEmpty()) {
            session->add(db::Cursor::fromQuery(*db, command, values, cursorName));
        } else {
            db->exec(command, values);
        }
        return true;
    } catch (const db::DbError& e) {
        qWarning("sqlrun: %s", qUtf8Printable(e.detail()));
        msgbox(u'W' + txt(u"通道無法建立,請重新進入"));
        return false;
    }
}

int sqlsettrans(double handle, int mode) {
    // A wrong mode is refused before the retries, without a message.
    if (mode != 1 && mode != 2) return -1;
    return withRetries(
        [&]() -> Outcome {
            db::Database* db = sqlconnection(handle);
            if (!db) return {-1, true};
            try {
                // Mode 2 on a connection already in a transaction counts as success and leaves
                // that transaction open.
                if (mode == 2 && !db->inTransaction()) db->begin();
                if (mode == 1) db->rollback();
                return {1, true};
            } catch (const db::DbError& e) {
                qWarning("sqlsettrans: %s", qUtf8Printable(e.detail()));
                return {-1, true};
            }
        },
        txt(u"通道品質不良,請檢查通道<trans error>.....#"),
        txt(u"通道連結不成功(Set Trans. Error),請重存"));
}

int sqlsetcomi(double handle) {
    return withRetries(
        [&]() -> Outcome {
            db::Database* db = sqlconnection(handle);
            // Nothing has been sent to a database yet, so looking the handle up again is harmless,
            // unlike the failed commit below.
            if (!db) return {-1, true};
            try {
                db->commit();
                return {1, true};
            } catch (const db::DbError& e) {
                // A commit that fails is rolled back: trying again would
                // commit nothing and report success.
                qWarning("sqlsetcomi: %s", qUtf8Printable(e.detail()));
                return {-1, false};
            }
        },
        txt(u"通道品質不良,請檢查通道<commimt error>...#"),
        txt(u"存檔通道連結不成功(Set Commit. Error),請重存"));
}

}  // namespace zq::rt
