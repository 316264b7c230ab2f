// Benchmarks of the data layer against the same work written directly on the
// engine. Prints "NAME ratio=R low=L high=H" per figure: the median, lowest
// and highest of its repetitions' ratios (our time / the direct time), then a
// summary; informative only, so it exits 0 whatever the figures say.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "bench/bench.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"

namespace zq::bench {

using db::Cursor;
using db::FetchMode;

namespace {

constexpr int kBigRows = 100000;
constexpr int kUpdateRows = 10000;
constexpr int kSmallRows = 1000;
constexpr int kSeeks = 10000;
// As many moves as bsmall has rows: navigateFigure relies on this to end past the last row of the
// small view. Change the two constants together.
constexpr int kMoves = 1000;

// SQLite hands over lengths because the texts need not end in a zero byte. The comparer takes each
// text before its length, so the arguments change places here.
int big5Collate(void*, int na, const void* a, int nb, const void* b) {
    return codepage::big5CompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// The three wide tables share these clauses, which lets populate copy rows between them with one
// field list. The order of the fields also fixes kBinds and the arrays of RawRow and BenchRow, so
// a change here must be carried into all of them.
const QStringList& fieldClauses() {
    static const QStringList f{"f1 C(10)",   "f2 C(40)",   "f3 C(20)",   "f4 C(10)", "f5 C(60)",
                               "f6 N(14,4)", "f7 N(14,4)", "f8 N(14,4)", "f9 N(10,2)", "f10 N(5)",
                               "f11 D",      "f12 D",      "f13 D",      "f14 I",    "f15 L",
                               "f16 C(30)",  "f17 C(10)",  "f18 M",      "f19 N(14,4)", "f20 C(20)"};
    return f;
}

// A bench row read straight from the engine: texts (C, D, M), numbers, integers (I, L, rowid).
struct RawRow {
    // The sizes follow from fieldClauses: twelve fields of type C, D or M, six of type N, and f14,
    // f15 and the rowid as integers. readRaw does not check its indexes against them.
    std::array<std::string, 12> texts;
    std::array<double, 6> numbers;
    std::array<std::int64_t, 3> ints;
};

// Kind of each selected column: 't' text, 'n' number, 'i' integer; the rowid last.
std::vector<char> columnKinds(const db::TableDef& t) {
    std::vector<char> k;
    for (const auto& f : t.fields) {
        switch (f.type) {
        case db::FieldType::N: k.push_back('n'); break;
        case db::FieldType::I:
        case db::FieldType::L: k.push_back('i'); break;
        default: k.push_back('t');
        }
    }
    k.push_back('i');
    return k;
}

void readRaw(sqlite3_stmt* st, const std::vector<char>& kinds, RawRow& r) {
    // Each kind counts its own position, so a column lands in the next free place of its array.
    // With the bench fields, f6 is column 5 but numbers[0], and f19 is numbers[5].
    int t = 0, n = 0, i = 0;
    for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
        switch (kinds[c]) {
        case 't': {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            // A NULL text gives a null pointer and a length of 0 and is stored as an empty string.
            // The text is fetched before its length, so the length counts the bytes of that UTF-8
            // form.
            r.texts[t++].assign(p ? p : "", sqlite3_column_bytes(st, c));
            break;
        }
        case 'n': r.numbers[n++] = sqlite3_column_double(st, c); break;
        default: r.ints[i++] = sqlite3_column_int64(st, c);
        }
    }
}

// The bench data on one engine: our connection, and the direct one of the
// baselines (the SQLite file, or plain QtSql statements on the server).
void readRaw(const QSqlQuery& q, const std::vector<char>& kinds, RawRow& r) {
    int t = 0, n = 0, i = 0;
    for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
        switch (kinds[c]) {
        // Going through QString to UTF-8 leaves the same kind of row in memory as the SQLite
        // overload does.
        case 't': r.texts[t++] = q.value(c).toString().toStdString(); break;
        case 'n': r.numbers[n++] = q.value(c).toDouble(); break;
        default: r.ints[i++] = q.value(c).toLongLong();
        }
    }
}

// A plain statement prepared on the server; throws when it does not prepare.
QSqlQuery pgPrepared(const QSqlDatabase& c, const std::string& sql) {
    QSqlQuery q(c);
    // The rows are read once from first to last, so the driver need not keep those already passed.
    // It has to be set before the query runs.
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromStdString(sql))) throw std::runtime_error("bench: not prepared: " + sql);
    return q;
}

struct Env {
    // Members are destroyed in reverse order, so the folder, declared first, is removed after both
    // connections to the files in it are closed.
    QTemporaryDir dir;
    QString place;  // the data folder, or the PostgreSQL connection
    std::unique_ptr<db::Database> db;
    std::unique_ptr<RawDb> raw;
    QString pgRaw;        // the name of the plain PostgreSQL connection
    QString pgDatabase;   // the database made for the run, dropped at the end
    QString pgAdminConn;  // the server's own connection that made it
    std::vector<char> kinds;
    std::string fieldList;   // "f1, …, f20"
    std::string selectList;  // "f1, …, f20, _rowid"
    std::vector<std::string> keys;  // f1 of the big table
    bool pg() const { return !pgRaw.isEmpty(); }
    QSqlDatabase rawPgDb() const { return QSqlDatabase::database(pgRaw); }
    ~Env() {
        // Our connection closes first, because the database it uses may be dropped below. With
        // SQLite nothing else is left to do here.
        db.reset();
        if (!pg()) return;
        QSqlDatabase::database(pgRaw).close();
        QSqlDatabase::removeDatabase(pgRaw);
        {
            // PostgreSQL does not drop the database a session is connected to, so this goes
            // through the server's own connection. The block ends the handle before
            // removeDatabase, which expects no copy of it in use.
            QSqlDatabase a = rawPg(pgAdminConn, QStringLiteral("benchadmin"));
            QSqlQuery(a).exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(pgDatabase));
            a.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("benchadmin"));
    }
};

// Zero padding gives all keys the same length, 42 becoming K0000042, so text order equals number
// order. It also means that no key is the beginning of another, which the prefix test in
// seekFigure needs.
std::string keyOf(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "K%07d", n);
    return b;
}

const std::vector<std::string>& hanChars() {
    static const std::vector<std::string> c{"台", "灣", "貿", "易", "公", "司", "出", "口", "股", "份",
                                            "有", "限", "電", "子", "機", "械", "材", "料", "香", "港",
                                            "新", "竹", "高", "雄", "臺", "北", "市", "中", "山", "路",
                                            "號", "樓", "紡", "織", "五", "金", "塑", "膠", "化", "工"};
    return c;
}

// The length counts characters, not bytes: each takes three bytes in UTF-8, so ten characters make
// a string of 30 bytes. Both limits are included.
std::string han(std::mt19937& rng, int minLen, int maxLen) {
    const auto& c = hanChars();
    int n = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    std::string s;
    for (int i = 0; i < n; ++i) s += c[rng() % c.size()];
    return s;
}

std::string dateOf(std::mt19937& rng) {
    char b[16];
    // Days stop at 28, so every month yields a valid date. The years run from 2015 to 2024.
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", 2015 + int(rng() % 10), 1 + int(rng() % 12), 1 + int(rng() % 28));
    return b;
}

// Rounds to four decimals as the N(14,4) fields hold them: 12.345678 becomes 123456.78, is rounded
// to 123457 and gives 12.3457.
double number4(std::mt19937& rng, double scale) {
    return std::round(std::uniform_real_distribution<double>(0, scale)(rng) * 1e4) / 1e4;
}

// One row of the big table: its texts (f1–f5, f11–f13, f16–f18, f20), its
// numbers (f6–f10, f19) and its integers (f14, f15).
struct BenchRow {
    std::vector<std::string> texts;
    std::array<double, 6> numbers;
    std::array<std::int64_t, 2> ints;
};

std::vector<BenchRow> benchRows() {
    // The fixed seed makes the rows the same each time they are generated, so SQLite and the
    // server are filled with equal data. An added or moved draw changes all values after it.
    std::mt19937 rng(20240611);
    std::vector<int> order(kBigRows);
    for (int i = 0; i < kBigRows; ++i) order[i] = i + 1;
    // Every key from K0000001 to K0100000 occurs once, but not in the order of insertion. Reading
    // by f1 therefore differs from reading by _rowid.
    std::shuffle(order.begin(), order.end(), rng);
    std::vector<BenchRow> rows(kBigRows);
    for (int i = 0; i < kBigRows; ++i) {
        BenchRow& r = rows[i];
        // A braced list is evaluated from left to right, so the draws from rng keep a fixed order.
        // f13 stays empty in every fifth row, beginning with the first.
        r.texts = {keyOf(order[i]),
                   han(rng, 3, 10),
                   "ITEM-" + std::to_string(rng() % 50000),
                   "U" + std::to_string(rng() % 1000),
                   han(rng, 10, 25),
                   dateOf(rng),
                   dateOf(rng),
                   i % 5 ? dateOf(rng) : std::string(),
                   han(rng, 2, 8),
                   "C" + std::to_string(rng() % 99999),
                   "備註 " + std::to_string(i),
                   "CTN" + std::to_string(i % 977)};
        r.numbers[0] = number4(rng, 100000);
        r.numbers[1] = number4(rng, 1000);
        r.numbers[2] = number4(rng, 10);
        // f9 has two decimals, so the number is rounded once more: 123.4567 becomes 123.46.
        r.numbers[3] = std::round(number4(rng, 50000) * 100) / 100;
        r.numbers[4] = double(rng() % 10000);
        r.numbers[5] = number4(rng, 1e6);
        r.ints = {i, i % 2};
    }
    return rows;
}

// The field of each bind position 1–20: 't' text k, 'n' number k, 'i' integer k.
struct Bind {
    char kind;
    int k;
};
// The index is the field's position counted from zero and must follow fieldClauses. Position 13 is
// f14, the first integer, and position 18 is f19, which takes numbers[5] although it stands among
// texts.
constexpr std::array<Bind, 20> kBinds{{{'t', 0}, {'t', 1}, {'t', 2}, {'t', 3}, {'t', 4}, {'n', 0}, {'n', 1},
                                       {'n', 2}, {'n', 3}, {'n', 4}, {'t', 5}, {'t', 6}, {'t', 7}, {'i', 0},
                                       {'i', 1}, {'t', 8}, {'t', 9}, {'t', 10}, {'n', 5}, {'t', 11}}};

// A new database on the server `server` names, for this run only: its connection.
QString newPgDatabase(Env& e, const QString& server) {
    // Both values are kept in Env because its destructor has to connect to the server again and
    // drop the database by name.
    e.pgAdminConn = server;
    // The process id keeps runs going on at the same time apart. Ids come back after a while,
    // hence the search for a database of that name below.
    e.pgDatabase = QStringLiteral("zqbench_%1").arg(QCoreApplication::applicationPid());
    {
        QSqlDatabase a = rawPg(server, QStringLiteral("benchadmin"));
        // One left by a run that did not end drops first.
        bool left = false;
        {
            // The query ends with this block, so its result is released before the connection goes
            // on to drop and create.
            QSqlQuery q(a);
            q.prepare(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"));
            q.addBindValue(e.pgDatabase);
            left = q.exec() && q.next();
        }
        if (left) rawExec(a, QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(e.pgDatabase));
        rawExec(a, QStringLiteral("CREATE DATABASE %1").arg(e.pgDatabase));
        a.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("benchadmin"));
    QString c = server;
    // Replaces the database and leaves the rest of the connection alone:
    // "host=h;dbname=postgres;user=u" becomes, for process 4711,
    // "host=h;dbname=zqbench_4711;user=u". A connection without a dbname part would stay
    // unchanged.
    c.replace(QRegularExpression(QStringLiteral("dbname=[^;]*")), QStringLiteral("dbname=") + e.pgDatabase);
    return c;
}

// The bench tables on SQLite (`server` empty) or on a new database of the
// PostgreSQL server, filled directly on the engine.
void populate(Env& e, const QString& server) {
    e.place = server.isEmpty() ? QDir(e.dir.path()).filePath(QStringLiteral("data")) : newPgDatabase(e, server);
    e.db = db::Database::open(openOptions(e.place, e.dir.path()));
    e.db->setRegistry(&registry());
    // The tables come from our layer on both engines, so the direct side works on the same columns
    // and indexes as ours.
    for (const db::TableDef* t : registry().tables(QStringLiteral("st"))) e.db->createTable(*t);
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    e.kinds = columnKinds(big);
    std::string marks;
    for (const auto& f : big.fields) {
        // Field list and marks grow together, so each name has its mark: two fields give "f1, f2"
        // and "?, ?".
        if (!e.fieldList.empty()) {
            e.fieldList += ", ";
            marks += ", ";
        }
        e.fieldList += f.name.toStdString();
        marks += '?';
    }
    e.selectList = e.fieldList + ", _rowid";
    const std::vector<BenchRow> rows = benchRows();
    // seekFigure picks its keys from this list, so each key it looks for exists in the big table.
    for (const BenchRow& r : rows) e.keys.push_back(r.texts[0]);
    // The first n rows of the big table copied into `table`; `schema` is
    // "st." on the server, nothing in the SQLite file.
    auto copy = [&](const std::string& schema, const char* table, int n) {
        // _rowid is not in the field list, so the copies get row ids of their own. The ORDER BY
        // inserts them in the order of the big table.
        return "INSERT INTO " + schema + table + " (" + e.fieldList + ") SELECT " + e.fieldList + " FROM " + schema +
               "bench WHERE _rowid <= " + std::to_string(n) + " ORDER BY _rowid";
    };
    const std::string insert = "INSERT INTO st.bench (" + e.fieldList + ") VALUES (" + marks + ")";
    if (!server.isEmpty()) {
        e.pgRaw = QStringLiteral("benchraw");
        // The connection stays registered under this name after the handle here is gone; rawPgDb
        // looks it up again, and a name that is not empty is what makes pg() true.
        QSqlDatabase c = rawPg(e.place, e.pgRaw);
        // One transaction holds all the inserts and copies, which spares a commit for each of the
        // 100000 rows.
        rawExec(c, QStringLiteral("BEGIN"));
        QSqlQuery ins(c);
        if (!ins.prepare(QString::fromStdString(insert))) throw std::runtime_error("bench: insert not prepared");
        for (const BenchRow& r : rows) {
            for (int p = 0; p < int(kBinds.size()); ++p) {
                const Bind b = kBinds[p];
                // QtSql counts bind positions from zero, so p is used as it is. The SQLite calls
                // below count from one and take p + 1.
                ins.bindValue(p, b.kind == 't'   ? QVariant(QString::fromStdString(r.texts[b.k]))
                                 : b.kind == 'n' ? QVariant(r.numbers[b.k])
                                                 : QVariant(qlonglong(r.ints[b.k])));
            }
            if (!ins.exec()) throw std::runtime_error("bench: insert failed");
        }
        rawExec(c, QString::fromStdString(copy("st.", "bupd", kUpdateRows)));
        rawExec(c, QString::fromStdString(copy("st.", "bsmall", kSmallRows)));
        rawExec(c, QStringLiteral("INSERT INTO st.bcount (name, num) VALUES ('doc', 0)"));
        rawExec(c, QStringLiteral("COMMIT"));
        // Gives the planner statistics on the tables just filled, so the timed queries do not
        // depend on when the server would gather them itself.
        rawExec(c, QStringLiteral("ANALYZE"));
        return;
    }
    // RawDb opens existing files and creates none, so this has to come after the tables were made
    // through our layer.
    e.raw = std::make_unique<RawDb>(QDir(e.place).filePath(QStringLiteral("st.db")).toStdString());
    e.raw->exec("BEGIN");
    {
        // The block finalizes the insert before the copies and the commit that follow it.
        RawStmt ins(e.raw->handle(), "INSERT INTO bench (" + e.fieldList + ") VALUES (" + marks + ")");
        sqlite3_stmt* st = ins.get();
        for (const BenchRow& r : rows) {
            for (int p = 0; p < int(kBinds.size()); ++p) {
                const Bind b = kBinds[p];
                if (b.kind == 't')
                    sqlite3_bind_text(st, p + 1, r.texts[b.k].data(), static_cast<int>(r.texts[b.k].size()),
                                      SQLITE_TRANSIENT);
                else if (b.kind == 'n')
                    sqlite3_bind_double(st, p + 1, r.numbers[b.k]);
                else
                    sqlite3_bind_int64(st, p + 1, r.ints[b.k]);
            }
            ins.step();
            ins.reset();
        }
    }
    e.raw->exec(copy("", "bupd", kUpdateRows).c_str());
    e.raw->exec(copy("", "bsmall", kSmallRows).c_str());
    e.raw->exec("INSERT INTO bcount (name, num) VALUES ('doc', 0)");
    e.raw->exec("COMMIT");
}

Figure fillFigure(Env& e, const QString& name) {
    Figure f{name, 0, 1.5, {}, {}};
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    int oursRows = 0;
    std::size_t rawRows = 0;
    const Runs runs = repeated(
        [&] {
            // Each repetition builds a new cursor before the clock starts, so the time covers the
            // requery alone.
            auto c = Cursor::fromTable(*e.db, big, QStringLiteral("fillb"), FetchMode::Full);
            auto t0 = Clock::now();
            c->requery();
            double ms = msSince(t0);
            oursRows = c->rowCount();
            return ms;
        },
        [&] {
            // The rows are stored and not just stepped over, as our cursor keeps its rows too.
            // Growing this vector counts in the time; freeing it does not, since ms is taken
            // first.
            std::vector<RawRow> rows;
            auto t0 = Clock::now();
            if (e.pg()) {
                QSqlQuery q = pgPrepared(e.rawPgDb(), "SELECT " + e.selectList + " FROM st.bench ORDER BY _rowid");
                if (!q.exec()) throw std::runtime_error("fill: the plain select failed");
                while (q.next()) readRaw(q, e.kinds, rows.emplace_back());
            } else {
                RawStmt st(e.raw->handle(), "SELECT " + e.selectList + " FROM bench ORDER BY _rowid");
                while (st.step()) readRaw(st.get(), e.kinds, rows.emplace_back());
            }
            double ms = msSince(t0);
            rawRows = rows.size();
            return ms;
        },
        kQuickRepeats);
    // A short read would look fast, so the ratio counts when both sides saw all 100000 rows. An
    // error makes ok() false whatever the ratio is.
    if (oursRows != kBigRows || rawRows != std::size_t(kBigRows))
        f.error = QStringLiteral("rows read: ours %1, raw %2").arg(oursRows).arg(rawRows);
    f.setRuns(runs);
    return f;
}

// The plain update of the bupd rows on the server, as rawUpdate below does it on SQLite.
double pgRawUpdate(Env& e, int run) {
    struct Row {
        qlonglong id;
        QVariant f1, f3, f7;
    };
    std::vector<Row> rows;
    {
        // The old values are read before the clock starts, and the block ends this select before
        // the updates begin on the same connection.
        QSqlQuery sel = pgPrepared(e.rawPgDb(), "SELECT _rowid, f1, f3, f7 FROM st.bupd ORDER BY _rowid");
        if (!sel.exec()) throw std::runtime_error("update: the plain select failed");
        while (sel.next()) rows.push_back({sel.value(0).toLongLong(), sel.value(1), sel.value(2), sel.value(3)});
    }
    QSqlDatabase c = e.rawPgDb();
    auto t0 = Clock::now();
    rawExec(c, QStringLiteral("BEGIN"));
    // The old values in the condition let a row changed in the meantime match nothing; the check
    // for exactly one affected row then ends the figure. Preparing this statement counts in the
    // time.
    QSqlQuery st = pgPrepared(c, "UPDATE st.bupd SET f3 = ?, f7 = ? WHERE _rowid = ? AND f1 = ? AND f3 = ? AND f7 = ?");
    for (std::size_t i = 0; i < rows.size(); ++i) {
        st.bindValue(0, QStringLiteral("R%1-%2").arg(run).arg(i));
        // Every run and row gives its own number: run 2, row 37 writes 200037 / 10000 = 20.0037,
        // which fits the four decimals of f7.
        st.bindValue(1, (run * 100000.0 + double(i)) / 1e4);
        st.bindValue(2, rows[i].id);
        st.bindValue(3, rows[i].f1);
        st.bindValue(4, rows[i].f3);
        st.bindValue(5, rows[i].f7);
        if (!st.exec() || st.numRowsAffected() != 1) throw std::runtime_error("raw update missed a row");
    }
    rawExec(c, QStringLiteral("COMMIT"));
    return msSince(t0);
}

Figure updateFigure(Env& e, const QString& name) {
    Figure f{name, 0, 1.5, {}, {}};
    const db::TableDef& upd = registry().tableDef(QStringLiteral("st"), QStringLiteral("bupd"));
    // Both sides share this counter, so no run writes the values an earlier one left behind.
    // Without it the second run of a side could write a row unchanged.
    int run = 0;
    const Runs runs = repeated(
        [&] {
            ++run;
            auto c = Cursor::fromTable(*e.db, upd, QStringLiteral("upd"), FetchMode::Full);
            c->requery();
            int n = c->rowsInOrder();
            if (n != kUpdateRows) throw std::runtime_error("update: wrong row count");
            for (int i = 0; i < n; ++i) {
                c->gotoRow(i);
                c->setValue(QStringLiteral("f3"), QStringLiteral("O%1-%2").arg(run).arg(i));
                // The cast comes before the multiplication because an int would overflow: run 2,
                // row 37 gives 200037 x 100000 = 20003700000, more than 32 bits hold.
                c->setValue(QStringLiteral("f7"), QVariant::fromValue(Decimal::fromUnits(
                                                      static_cast<__int128>(run * 100000 + i) * 100000)));
            }
            // The edits above stay in the cursor until here, so the time covers writing them out
            // and not making them.
            auto t0 = Clock::now();
            bool ok = c->tableupdate(true);
            double ms = msSince(t0);
            // A success that still leaves changes pending does not count, as then not all 10000
            // rows were written.
            if (!ok || c->hasChanges()) throw std::runtime_error("tableupdate failed: " + c->lastError().toStdString());
            return ms;
        },
        [&] {
            ++run;
            if (e.pg()) return pgRawUpdate(e, run);
            // The same statements as an ordinary write: the row by its id and
            // key, and the changed columns still holding their fetched values.
            struct RawRow {
                // Hides the wider RawRow of this namespace inside the lambda: the update needs
                // just the id, the key and the two old values.
                std::int64_t id;
                std::string f1, f3;
                double f7;
            };
            std::vector<RawRow> rows;
            {
                RawStmt sel(e.raw->handle(), "SELECT _rowid, f1, f3, f7 FROM bupd ORDER BY _rowid");
                while (sel.step())
                    rows.push_back({sqlite3_column_int64(sel.get(), 0),
                                    reinterpret_cast<const char*>(sqlite3_column_text(sel.get(), 1)),
                                    reinterpret_cast<const char*>(sqlite3_column_text(sel.get(), 2)),
                                    sqlite3_column_double(sel.get(), 3)});
            }
            // Begin, preparing, all updates and the commit count in the time, as the whole
            // tableupdate does on our side.
            auto t0 = Clock::now();
            RawStmt begin(e.raw->handle(), "BEGIN IMMEDIATE");
            begin.step();
            // f7 is a binary floating point number, so both sides of its comparison are rounded to
            // four decimals. The text fields are compared as they are.
            RawStmt st(e.raw->handle(),
                       "UPDATE bupd SET f3 = ?, f7 = ? WHERE _rowid = ? AND f1 = ? AND f3 = ? "
                       "AND round(f7, 4) = round(?, 4)");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                std::string f3 = "R" + std::to_string(run) + "-" + std::to_string(i);
                // SQLITE_STATIC makes no copy, so f3 has to live until the reset at the end of
                // this round, which also clears the bindings. The strings in rows outlive the
                // whole loop.
                sqlite3_bind_text(st.get(), 1, f3.data(), static_cast<int>(f3.size()), SQLITE_STATIC);
                sqlite3_bind_double(st.get(), 2, (run * 100000.0 + double(i)) / 1e4);
                sqlite3_bind_int64(st.get(), 3, rows[i].id);
                sqlite3_bind_text(st.get(), 4, rows[i].f1.data(), static_cast<int>(rows[i].f1.size()), SQLITE_STATIC);
                sqlite3_bind_text(st.get(), 5, rows[i].f3.data(), static_cast<int>(rows[i].f3.size()), SQLITE_STATIC);
                sqlite3_bind_double(st.get(), 6, rows[i].f7);
                st.step();
                // Counts the rows of the statement just stepped. Zero means the id, the key or an
                // old value no longer matched.
                if (sqlite3_changes(e.raw->handle()) != 1) throw std::runtime_error("raw update missed a row");
                st.reset();
            }
            RawStmt commit(e.raw->handle(), "COMMIT");
            commit.step();
            return msSince(t0);
        },
        kQuickRepeats);
    f.setRuns(runs);
    return f;
}

Figure seekFigure(Env& e, const QString& name) {
    Figure f{name, 0, 2.0, {}, {}};
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    QStringList qkeys;
    // The keys are prepared in both string forms before any timing, so neither side pays for
    // converting its arguments. A key may be drawn more than once; both sides look for the same
    // ones in the same order.
    for (int i = 0; i < kSeeks; ++i) {
        keys.push_back(e.keys[rng() % e.keys.size()]);
        qkeys << QString::fromStdString(keys.back());
    }
    int oursFound = 0, rawFound = 0;
    const Runs runs = repeated(
        [&] {
            auto c = Cursor::fromTable(*e.db, big, QStringLiteral("seekb"), FetchMode::Keyset);
            // The order is chosen before the requery, and both come before the clock, so the time
            // holds the seeks alone.
            c->setOrderTag(QStringLiteral("benchn"));
            c->requery();
            oursFound = 0;
            auto t0 = Clock::now();
            for (const QString& k : qkeys)
                if (c->seek(k)) ++oursFound;
            return msSince(t0);
        },
        [&] {
            // One row is reused for all seeks, so its strings can keep their memory from one hit
            // to the next.
            RawRow r;
            rawFound = 0;
            auto t0 = Clock::now();
            if (e.pg()) {
                // The key order of texts on the server: their Big5 bytes.
                QSqlQuery q = pgPrepared(e.rawPgDb(), "SELECT " + e.selectList +
                                                          " FROM st.bench WHERE public.zq_big5(f1) >= public.zq_big5(?) "
                                                          "ORDER BY public.zq_big5(f1), _rowid LIMIT 1");
                for (const QString& k : qkeys) {
                    q.bindValue(0, k);
                    if (!q.exec()) throw std::runtime_error("seek: the plain select failed");
                    if (q.next()) {
                        readRaw(q, e.kinds, r);
                        // The select returns the first row at or after the key, which need not be
                        // the key itself. A hit is counted if f1 begins with it. The keys are
                        // plain ASCII, so the length of the QString equals the length in bytes.
                        if (r.texts[0].compare(0, k.size(), k.toStdString()) == 0) ++rawFound;
                    }
                }
                return msSince(t0);
            }
            RawStmt st(e.raw->handle(), "SELECT " + e.selectList +
                                            " FROM bench WHERE f1 COLLATE BIG5 >= ? ORDER BY f1 COLLATE BIG5, _rowid "
                                            "LIMIT 1");
            for (const std::string& k : keys) {
                sqlite3_bind_text(st.get(), 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
                if (st.step()) {
                    readRaw(st.get(), e.kinds, r);
                    // Same test as on the server: the nearest row counts if it begins with the
                    // key.
                    if (r.texts[0].compare(0, k.size(), k) == 0) ++rawFound;
                }
                st.reset();
            }
            return msSince(t0);
        },
        kQuickRepeats);
    // All keys come from the table, so a lower count means that a seek went wrong and the ratio
    // says nothing.
    if (oursFound != kSeeks || rawFound != kSeeks)
        f.error = QStringLiteral("keys found: ours %1, raw %2 of %3").arg(oursFound).arg(rawFound).arg(kSeeks);
    f.setRuns(runs);
    return f;
}

Figure navigateFigure(Env& e, const QString& name) {
    Figure f{name, 0, 1.5, {}, {}};
    bool bigOk = true, smallOk = true;
    // Both sides of this figure are our own cursor: the big view stands in the place of ours and
    // the small one in the place of raw. The ratio shows how much a move costs more when the table
    // has 100000 rows instead of 1000.
    auto moves = [&](const char* view, bool* ok, bool endsAtEof) {
        auto c = Cursor::fromView(*e.db, registry().viewDef(QString::fromLatin1(view)), QString::fromLatin1(view),
                                  FetchMode::Keyset);
        c->requery();
        auto t0 = Clock::now();
        // From the first of 1000 rows, 1000 moves lead past the last one, so the small view is
        // expected at its end. The big view should then still stand on a row.
        for (int i = 0; i < kMoves; ++i) c->skip(1);
        double ms = msSince(t0);
        *ok = endsAtEof ? c->eof() : c->hasRow();
        return ms;
    };
    const Runs runs = repeated([&] { return moves("navbig", &bigOk, false); },
                               [&] { return moves("navsmall", &smallOk, true); }, kQuickRepeats);
    if (!bigOk || !smallOk) f.error = QStringLiteral("the moves did not end where expected");
    f.setRuns(runs, QStringLiteral("big"), QStringLiteral("small"), 2);
    return f;
}

}  // namespace

Runs repeated(const std::function<double()>& ours, const std::function<double()>& raw, int times) {
    Runs r;
    for (int i = 0; i < times; ++i) {
        // Round 0 runs ours first, round 1 raw, and so on, so neither side always profits from
        // what the other left in the caches. Each time goes to its own vector, so index i still
        // pairs the two times of one round.
        if (i % 2) {
            r.raw.push_back(raw());
            r.ours.push_back(ours());
        } else {
            r.ours.push_back(ours());
            r.raw.push_back(raw());
        }
    }
    return r;
}

// Takes a copy, so sorting does not disturb the order the caller pairs its times by. An even count
// gives the mean of the middle two: 1, 2, 4, 8 gives 3. An empty list gives 0.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
}

void Figure::setRatios(const std::vector<double>& ratios) {
    ratio = median(ratios);
    low = ratios.empty() ? 0 : *std::min_element(ratios.begin(), ratios.end());
    high = ratios.empty() ? 0 : *std::max_element(ratios.begin(), ratios.end());
}

// Takes the ratio of each round first and then the median, so load that slows both sides of a
// round mostly cancels out. With ours 10, 20, 30 and raw 10, 10, 30 the ratios are 1, 2, 1 and the
// figure is 1, although the medians in the detail are 20 and 10.
void Figure::setRuns(const Runs& r, const QString& oursName, const QString& rawName, int precision) {
    std::vector<double> ratios;
    for (std::size_t i = 0; i < r.ours.size() && i < r.raw.size(); ++i) ratios.push_back(r.ours[i] / r.raw[i]);
    setRatios(ratios);
    detail = QStringLiteral("%1=%2ms %3=%4ms (medians of %5) limit=%6")
                 .arg(oursName)
                 .arg(median(r.ours), 0, 'f', precision)
                 .arg(rawName)
                 .arg(median(r.raw), 0, 'f', precision)
                 .arg(r.ours.size())
                 .arg(limit);
}

// The message is that of the latest failed call on the connection, so fail has to come before
// another statement runs on it.
void fail(sqlite3* h, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(h));
}

RawStmt::RawStmt(sqlite3* h, const std::string& sql) : m_h(h) {
    // On failure SQLite leaves m_st null, so nothing is lost although the destructor does not run
    // for an object whose constructor throws.
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &m_st, nullptr) != SQLITE_OK) fail(h, sql.c_str());
}

RawStmt::~RawStmt() { sqlite3_finalize(m_st); }

bool RawStmt::step() {
    int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The reset ends the failed statement, so it holds no lock while the exception travels. It
    // reports the same error again, so fail still finds the message.
    sqlite3_reset(m_st);
    fail(m_h, sqlite3_sql(m_st));
}

void RawStmt::reset() {
    // A reset alone keeps the bound values. Clearing them also drops the pointers to texts bound
    // with SQLITE_STATIC, so the caller may free those texts afterwards, but has to bind every
    // value again before the next step.
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
}

RawDb::RawDb(const std::string& file, int busyMs) {
    // Without the create flag a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(file.c_str(), &m_h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // A failed open can still return a handle, which must be closed. Its message is copied
        // first because it goes away with the handle.
        std::string msg = m_h ? sqlite3_errmsg(m_h) : "out of memory";
        sqlite3_close(m_h);
        throw std::runtime_error(file + ": " + msg);
    }
    sqlite3_busy_timeout(m_h, busyMs);
    // SQLite keeps collations per connection, so every RawDb registers its own. A statement that
    // names COLLATE BIG5 does not prepare without it.
    sqlite3_create_collation_v2(m_h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
}

// sqlite3_close refuses to close while statements are open, so every RawStmt must be destroyed
// before its RawDb. Declaring the statements after the connection ensures this.
RawDb::~RawDb() { sqlite3_close(m_h); }

void RawDb::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        // Copies the text before it is freed; SQLite may leave err null, and then a fixed word
        // takes its place.
        std::string msg = std::string(sql) + ": " + (err ? err : "failed");
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

const db::Registry& registry() {
    // Built at the first call and kept until the program ends, so the figures may hold references
    // to its tables and views, and the databases a pointer to it.
    static const db::Registry reg = [] {
        db::Registry r;
        r.table("st", "bench", fieldClauses(), {"benchn f1"});
        r.table("st", "bupd", fieldClauses(), {"bupdn f1"});
        r.table("st", "bsmall", fieldClauses(), {"bsmalln f1"});
        r.table("st", "bcount", {"name C(10)", "num I"});
        r.view("st", "navbig", db::ViewRole::Header, "bench")
            .columns({"f1", "f2", "f5", "f6", "f11"})
            .keys({"f1"})
            .orderBy({"f1"});
        r.view("st", "navsmall", db::ViewRole::Header, "bsmall")
            .columns({"f1", "f2", "f5", "f6", "f11"})
            .keys({"f1"})
            .orderBy({"f1"});
        return r;
    }();
    return reg;
}

// This one mark tells the two kinds of place apart everywhere in the benchmark, so a server
// connection must name its database or it is taken for a folder.
bool isPgPlace(const QString& place) { return place.contains(QLatin1String("dbname=")); }

db::OpenOptions openOptions(const QString& place, const QString& tempFolder) {
    db::OpenOptions o;
    o.tempFolder = tempFolder;
    if (isPgPlace(place)) {
        o.engine = db::Engine::PostgreSQL;
        o.connection = place;
    } else {
        o.dataFolder = place;
    }
    return o;
}

QSqlDatabase rawPg(const QString& connection, const QString& name) {
    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    for (const QString& part : connection.split(u';', Qt::SkipEmptyParts)) {
        // Splits at the first equals sign, so a value may contain further ones. A semicolon always
        // ends the part, and keys not listed below are passed over.
        const QString key = part.section(u'=', 0, 0).trimmed(), value = part.section(u'=', 1).trimmed();
        if (key == QLatin1String("host")) c.setHostName(value);
        else if (key == QLatin1String("port")) c.setPort(value.toInt());
        else if (key == QLatin1String("user")) c.setUserName(value);
        else if (key == QLatin1String("password")) c.setPassword(value);
        else if (key == QLatin1String("dbname")) c.setDatabaseName(value);
    }
    if (!c.open()) throw std::runtime_error("PostgreSQL: " + c.lastError().text().toStdString());
    return c;
}

void rawExec(QSqlDatabase& c, const QString& sql) {
    QSqlQuery q(c);
    if (!q.exec(sql)) throw std::runtime_error(sql.toStdString() + ": " + q.lastError().text().toStdString());
}

}  // namespace zq::bench

namespace zq::bench {

// A figure measured by a timing test of a test binary (a window or report
// test bed): runs it kRepeats times and reads its "NAME: … ratio R" line
// from each; the detail is that of the run of the median ratio.
// `printed` is the figure's name in the test's output; `server` names the
// PostgreSQL server the test runs on (ZQ_TEST_PG), empty: SQLite.
Figure externalFigure(const QString& name, const QString& printed, const QString& binary, const QString& test,
                      double limit, const QString& server = {}) {
    Figure f{name, 0, limit, {}, {}};
    // The test binaries are looked up in a tests folder beside the one this program runs from.
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/") + binary;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Removed and not just left unset: a value inherited from the caller would send a figure meant
    // for SQLite to the server.
    if (server.isEmpty()) env.remove(QStringLiteral("ZQ_TEST_PG"));
    else env.insert(QStringLiteral("ZQ_TEST_PG"), server);
    // The first group is the text between the name and the ratio, the second the number. A line
    // "slip_save: ours=12ms raw=10ms, ratio 1.20" gives the ratio 1.20 and, once the comma is cut
    // off, the detail "ours=12ms raw=10ms".
    const QRegularExpression re(printed + QStringLiteral(":([^\n]*)ratio ([0-9.]+)"));
    std::vector<double> ratios;
    std::vector<QString> details;
    for (int i = 0; i < kRepeats; ++i) {
        QProcess p;
        p.setProcessEnvironment(env);
        // The timing tests carry DISABLED_ in their names, so GoogleTest passes over them without
        // the second option, even when the filter names them.
        p.start(path, {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
        if (!p.waitForFinished(600000)) throw std::runtime_error("timing test did not finish");
        const auto m = re.match(QString::fromUtf8(p.readAllStandardOutput()));
        if (!m.hasMatch()) throw std::runtime_error(("no figure in the output of " + binary).toStdString());
        ratios.push_back(m.captured(2).toDouble());
        QString detail = m.captured(1).trimmed();
        if (detail.endsWith(u',')) detail.chop(1);
        details.push_back(detail);
    }
    f.setRatios(ratios);
    // With an odd number of runs the median is one of the ratios, so the exact comparison finds
    // its run. An even number could give a mean that no run had; the last run's detail would be
    // shown then.
    const auto at = std::find(ratios.begin(), ratios.end(), f.ratio);
    const QString shown = at == ratios.end() ? details.back() : details[at - ratios.begin()];
    f.detail = shown + QStringLiteral(" (the run of the median of %1) limit=").arg(kRepeats) + QString::number(limit);
    return f;
}

}  // namespace zq::bench

int main(int argc, char** argv) {
    using namespace zq::bench;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // Comes before all other work, since the counter children start this same program. A child
    // must neither make bench data nor run figures.
    if (args.value(0) == QLatin1String("--child")) return runChild(args.value(1), args.value(2), args.value(3).toInt());

    // The bench data of each engine, made when a figure first needs it.
    const QString server = qEnvironmentVariable("ZQ_TEST_PG");
    // Place 0 is SQLite and place 1 the server. They are declared after app and so destroyed
    // before it, while Qt's database classes can still be used to clean up.
    std::unique_ptr<Env> envs[2];
    auto env = [&](bool pg) -> Env& {
        std::unique_ptr<Env>& e = envs[pg ? 1 : 0];
        if (!e) {
            if (pg && server.isEmpty()) throw std::runtime_error("no PostgreSQL server (ZQ_TEST_PG)");
            // The new data moves into its place after populate has succeeded. If populate throws,
            // the place stays empty and the next figure that needs it tries again.
            auto made = std::make_unique<Env>();
            if (!made->dir.isValid()) throw std::runtime_error("no temporary folder");
            populate(*made, pg ? server : QString());
            e = std::move(made);
        }
        return *e;
    };
    struct Entry {
        QString name;
        std::function<Figure()> run;
    };
    struct External {
        const char* name;
        const char* binary;
        const char* test;
        double limit;
        // Zero means that the server has no limit of its own. slip_save may take 3 times the
        // direct time on SQLite but 2 times on the server.
        double serverLimit = 0;  // on the server, when not `limit`
    };
    // The figures measured by the timing tests of the test binaries.
    const std::vector<External> externals{
        {"navigate_window", "test_framework", "NavigateTimings.DISABLED_NavigateWindow", 1.5},
        {"lookup_pick", "test_masterdata", "LookupTimings.DISABLED_LookupPick", 1.5},
        {"report_pdf", "test_report", "ReportTimings.DISABLED_ReportPdf", 1.5},
        {"period_report", "test_reports", "ReportBed.DISABLED_PeriodReport", 2.0},
        {"statement", "test_accounts", "SummaryTimings.DISABLED_Statement", 2.0},
        {"order_save", "test_sales", "SalcTimings.DISABLED_OrderSave", 3.0},
        {"writeoff_save", "test_accounts", "WriteOffTimings.DISABLED_WriteoffSave", 3.0},
        {"slip_save", "test_shipments", "SlipTimings.DISABLED_SlipSave", 3.0, 2.0},
        {"receipt_save", "test_purchasing", "ReceiptTimings.DISABLED_ReceiptSave", 3.0},
        {"invoice_save", "test_shipping", "InvoiceTimings.DISABLED_InvoiceSave", 3.0},
        {"doc_open", "test_sales", "SalcTimings.DISABLED_DocOpen", 1.5},
        {"preview_first_page", "test_printing", "PreviewTimings.DISABLED_PreviewFirstPage", 0.3},
        {"calltable_tick", "test_framework", "CallTimerTimings.DISABLED_CallTableTick", 1.5},
    };
    // The data-layer and window figures again on the server, with the same limits.
    const QStringList onServer{"navigate_window", "lookup_pick", "slip_save"};
    std::vector<Entry> all;
    // Collects the entries without running any. The first pass gives names such as fill, the
    // second fill_pg.
    for (const bool pg : {false, true}) {
        const QString suffix = pg ? QStringLiteral("_pg") : QString();
        const auto data = [&](const char* name, Figure (*figure)(Env&, const QString&)) {
            const QString n = QLatin1String(name) + suffix;
            // The entry runs long after this round of the loop, so name, function and engine are
            // captured by value. env is a local of main that outlives the list's use and may be
            // captured by reference.
            all.push_back({n, [&env, figure, n, pg] { return figure(env(pg), n); }});
        };
        data("fill", fillFigure);
        data("update", updateFigure);
        data("seek", seekFigure);
        data("navigate", navigateFigure);
        all.push_back({QStringLiteral("counter") + suffix, [&env, pg, suffix] {
                           Env& e = env(pg);
                           return counterFigure(QStringLiteral("counter") + suffix, *e.db, e.place);
                       }});
        for (const External& x : externals) {
            if (pg && !onServer.contains(QLatin1String(x.name))) continue;
            const QString n = QLatin1String(x.name) + suffix;
            all.push_back({n, [x, n, pg, server] {
                               if (pg && server.isEmpty()) throw std::runtime_error("no PostgreSQL server (ZQ_TEST_PG)");
                               return externalFigure(n, QString::fromLatin1(x.name), QString::fromLatin1(x.binary),
                                                     QString::fromLatin1(x.test),
                                                     pg && x.serverLimit > 0 ? x.serverLimit : x.limit,
                                                     pg ? server : QString());
                           }});
        }
    }
    // Eight processes saving slips on overlapping goods against one saving them all, on the server.
    all.push_back({QStringLiteral("slips_concurrent"), [server] {
                       if (server.isEmpty()) throw std::runtime_error("no PostgreSQL server (ZQ_TEST_PG)");
                       return externalFigure(QStringLiteral("slips_concurrent"), QStringLiteral("slips_concurrent"),
                                             QStringLiteral("test_shipments"),
                                             QStringLiteral("SlipTimings.DISABLED_SlipsConcurrent"), 0.5, server);
                   }});
    int passed = 0, failed = 0;
    const auto started = Clock::now();
    for (const Entry& entry : all) {
        // Arguments choose figures by their full name, such as fill_pg; without arguments all of
        // them run.
        if (!args.isEmpty() && !args.contains(entry.name)) continue;
        Figure f;
        try {
            f = entry.run();
        } catch (const std::exception& ex) {
            // After an exception f is still the default Figure, so the name is filled in and the
            // error makes it count as failed. The other figures still run.
            f.name = entry.name;
            f.error = QString::fromUtf8(ex.what());
        }
        if (f.error.isEmpty()) {
            std::printf("%s ratio=%.2f low=%.2f high=%.2f\n", qPrintable(entry.name), f.ratio, f.low, f.high);
            std::printf("%s %s%s\n", qPrintable(entry.name), qPrintable(f.detail), f.ok() ? "" : " OUT OF LIMIT");
        } else {
            // A figure that could not be measured still gets a ratio line, so whoever reads the
            // output finds one for each figure run.
            std::printf("%s ratio=inf\n", qPrintable(entry.name));
            std::printf("%s error: %s\n", qPrintable(entry.name), qPrintable(f.error));
        }
        // Shows each result as soon as it is there, even when the output goes to a pipe or a file.
        std::fflush(stdout);
        (f.ok() ? passed : failed)++;
    }
    std::printf("bench: %d passed, %d failed in %.0f s\n", passed, failed, msSince(started) / 1000);
    return 0;
}
