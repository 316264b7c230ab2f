// Benchmarks of the data layer against the same work written directly on the
// engine. Prints "NAME ratio=R" per figure (our time / the direct time) and
// a summary; informative only, so it exits 0 whatever the figures say.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QDir>
#include <QTemporaryDir>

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
constexpr int kMoves = 1000;

int big5Collate(void*, int na, const void* a, int nb, const void* b) {
    return codepage::big5CompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

const QStringList& fieldClauses() {
    static const QStringList f{"f1 C(10)",   "f2 C(40)",   "f3 C(20)",   "f4 C(10)", "f5 C(60)",
                               "f6 N(14,4)", "f7 N(14,4)", "f8 N(14,4)", "f9 N(10,2)", "f10 N(5)",
                               "f11 D",      "f12 D",      "f13 D",      "f14 I",    "f15 L",
                               "f16 C(30)",  "f17 C(10)",  "f18 M",      "f19 N(14,4)", "f20 C(20)"};
    return f;
}

// A bench row read straight from the engine: texts (C, D, M), numbers, integers (I, L, rowid).
struct RawRow {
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
    int t = 0, n = 0, i = 0;
    for (int c = 0; c < static_cast<int>(kinds.size()); ++c) {
        switch (kinds[c]) {
        case 't': {
            auto p = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
            r.texts[t++].assign(p ? p : "", sqlite3_column_bytes(st, c));
            break;
        }
        case 'n': r.numbers[n++] = sqlite3_column_double(st, c); break;
        default: r.ints[i++] = sqlite3_column_int64(st, c);
        }
    }
}

struct Env {
    QTemporaryDir dir;
    QString data;
    std::unique_ptr<db::Database> db;
    std::unique_ptr<RawDb> raw;
    std::vector<char> kinds;
    std::string fieldList;   // "f1, …, f20"
    std::string selectList;  // "f1, …, f20, _rowid"
    std::vector<std::string> keys;  // f1 of the big table
};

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

std::string han(std::mt19937& rng, int minLen, int maxLen) {
    const auto& c = hanChars();
    int n = std::uniform_int_distribution<int>(minLen, maxLen)(rng);
    std::string s;
    for (int i = 0; i < n; ++i) s += c[rng() % c.size()];
    return s;
}

std::string dateOf(std::mt19937& rng) {
    char b[16];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", 2015 + int(rng() % 10), 1 + int(rng() % 12), 1 + int(rng() % 28));
    return b;
}

double number4(std::mt19937& rng, double scale) {
    return std::round(std::uniform_real_distribution<double>(0, scale)(rng) * 1e4) / 1e4;
}

void populate(Env& e) {
    e.data = QDir(e.dir.path()).filePath(QStringLiteral("data"));
    e.db = db::Database::open(openOptions(e.data, e.dir.path()));
    e.db->setRegistry(&registry());
    for (const db::TableDef* t : registry().tables(QStringLiteral("st"))) e.db->createTable(*t);
    e.raw = std::make_unique<RawDb>(QDir(e.data).filePath(QStringLiteral("st.db")).toStdString());
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    e.kinds = columnKinds(big);
    std::string marks;
    for (const auto& f : big.fields) {
        if (!e.fieldList.empty()) {
            e.fieldList += ", ";
            marks += ", ";
        }
        e.fieldList += f.name.toStdString();
        marks += '?';
    }
    e.selectList = e.fieldList + ", _rowid";

    std::mt19937 rng(20240611);
    std::vector<int> order(kBigRows);
    for (int i = 0; i < kBigRows; ++i) order[i] = i + 1;
    std::shuffle(order.begin(), order.end(), rng);
    e.raw->exec("BEGIN");
    {
        RawStmt ins(e.raw->handle(), "INSERT INTO bench (" + e.fieldList + ") VALUES (" + marks + ")");
        sqlite3_stmt* st = ins.get();
        for (int i = 0; i < kBigRows; ++i) {
            std::vector<std::string> t{keyOf(order[i]),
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
            auto text = [&](int col, const std::string& s) {
                sqlite3_bind_text(st, col, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
            };
            text(1, t[0]);
            text(2, t[1]);
            text(3, t[2]);
            text(4, t[3]);
            text(5, t[4]);
            sqlite3_bind_double(st, 6, number4(rng, 100000));
            sqlite3_bind_double(st, 7, number4(rng, 1000));
            sqlite3_bind_double(st, 8, number4(rng, 10));
            sqlite3_bind_double(st, 9, std::round(number4(rng, 50000) * 100) / 100);
            sqlite3_bind_double(st, 10, double(rng() % 10000));
            text(11, t[5]);
            text(12, t[6]);
            text(13, t[7]);
            sqlite3_bind_int64(st, 14, i);
            sqlite3_bind_int64(st, 15, i % 2);
            text(16, t[8]);
            text(17, t[9]);
            text(18, t[10]);
            sqlite3_bind_double(st, 19, number4(rng, 1e6));
            text(20, t[11]);
            ins.step();
            ins.reset();
            e.keys.push_back(t[0]);
        }
    }
    auto copy = [&](const char* table, int rows) {
        std::string sql = std::string("INSERT INTO ") + table + " (" + e.fieldList + ") SELECT " + e.fieldList +
                          " FROM bench WHERE _rowid <= " + std::to_string(rows) + " ORDER BY _rowid";
        e.raw->exec(sql.c_str());
    };
    copy("bupd", kUpdateRows);
    copy("bsmall", kSmallRows);
    e.raw->exec("INSERT INTO bcount (name, num) VALUES ('doc', 0)");
    e.raw->exec("COMMIT");
}

QString times(double ours, double raw, double limit) {
    return QStringLiteral("ours=%1ms raw=%2ms limit=%3").arg(ours, 0, 'f', 1).arg(raw, 0, 'f', 1).arg(limit);
}

Figure fillFigure(Env& e) {
    Figure f{QStringLiteral("fill"), 0, 2.5, {}, {}};
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    int oursRows = 0;
    std::size_t rawRows = 0;
    double ours = 0, raw = 0;
    bestOf(
        [&] {
            auto c = Cursor::fromTable(*e.db, big, QStringLiteral("fillb"), FetchMode::Full);
            auto t0 = Clock::now();
            c->requery();
            double ms = msSince(t0);
            oursRows = c->rowCount();
            return ms;
        },
        [&] {
            std::vector<RawRow> rows;
            auto t0 = Clock::now();
            RawStmt st(e.raw->handle(), "SELECT " + e.selectList + " FROM bench ORDER BY _rowid");
            while (st.step()) readRaw(st.get(), e.kinds, rows.emplace_back());
            double ms = msSince(t0);
            rawRows = rows.size();
            return ms;
        },
        &ours, &raw);
    if (oursRows != kBigRows || rawRows != std::size_t(kBigRows))
        f.error = QStringLiteral("rows read: ours %1, raw %2").arg(oursRows).arg(rawRows);
    f.ratio = ours / raw;
    f.detail = times(ours, raw, f.limit);
    return f;
}

Figure updateFigure(Env& e) {
    Figure f{QStringLiteral("update"), 0, 2.0, {}, {}};
    const db::TableDef& upd = registry().tableDef(QStringLiteral("st"), QStringLiteral("bupd"));
    int run = 0;
    double ours = 0, raw = 0;
    bestOf(
        [&] {
            ++run;
            auto c = Cursor::fromTable(*e.db, upd, QStringLiteral("upd"), FetchMode::Full);
            c->requery();
            int n = c->rowsInOrder();
            if (n != kUpdateRows) throw std::runtime_error("update: wrong row count");
            for (int i = 0; i < n; ++i) {
                c->gotoRow(i);
                c->setValue(QStringLiteral("f3"), QStringLiteral("O%1-%2").arg(run).arg(i));
                c->setValue(QStringLiteral("f7"), QVariant::fromValue(Decimal::fromUnits(
                                                      static_cast<__int128>(run * 100000 + i) * 100000)));
            }
            auto t0 = Clock::now();
            bool ok = c->tableupdate(true);
            double ms = msSince(t0);
            if (!ok || c->hasChanges()) throw std::runtime_error("tableupdate failed: " + c->lastError().toStdString());
            return ms;
        },
        [&] {
            ++run;
            // The same statements as an ordinary write: the row by its id and
            // key, and the changed columns still holding their fetched values.
            struct RawRow {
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
            auto t0 = Clock::now();
            RawStmt begin(e.raw->handle(), "BEGIN IMMEDIATE");
            begin.step();
            RawStmt st(e.raw->handle(),
                       "UPDATE bupd SET f3 = ?, f7 = ? WHERE _rowid = ? AND f1 = ? AND f3 = ? "
                       "AND round(f7, 4) = round(?, 4)");
            for (std::size_t i = 0; i < rows.size(); ++i) {
                std::string f3 = "R" + std::to_string(run) + "-" + std::to_string(i);
                sqlite3_bind_text(st.get(), 1, f3.data(), static_cast<int>(f3.size()), SQLITE_STATIC);
                sqlite3_bind_double(st.get(), 2, (run * 100000.0 + double(i)) / 1e4);
                sqlite3_bind_int64(st.get(), 3, rows[i].id);
                sqlite3_bind_text(st.get(), 4, rows[i].f1.data(), static_cast<int>(rows[i].f1.size()), SQLITE_STATIC);
                sqlite3_bind_text(st.get(), 5, rows[i].f3.data(), static_cast<int>(rows[i].f3.size()), SQLITE_STATIC);
                sqlite3_bind_double(st.get(), 6, rows[i].f7);
                st.step();
                if (sqlite3_changes(e.raw->handle()) != 1) throw std::runtime_error("raw update missed a row");
                st.reset();
            }
            RawStmt commit(e.raw->handle(), "COMMIT");
            commit.step();
            return msSince(t0);
        },
        &ours, &raw);
    f.ratio = ours / raw;
    f.detail = times(ours, raw, f.limit);
    return f;
}

Figure seekFigure(Env& e) {
    Figure f{QStringLiteral("seek"), 0, 2.0, {}, {}};
    const db::TableDef& big = registry().tableDef(QStringLiteral("st"), QStringLiteral("bench"));
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    QStringList qkeys;
    for (int i = 0; i < kSeeks; ++i) {
        keys.push_back(e.keys[rng() % e.keys.size()]);
        qkeys << QString::fromStdString(keys.back());
    }
    int oursFound = 0, rawFound = 0;
    double ours = 0, raw = 0;
    bestOf(
        [&] {
            auto c = Cursor::fromTable(*e.db, big, QStringLiteral("seekb"), FetchMode::Keyset);
            c->setOrderTag(QStringLiteral("benchn"));
            c->requery();
            oursFound = 0;
            auto t0 = Clock::now();
            for (const QString& k : qkeys)
                if (c->seek(k)) ++oursFound;
            return msSince(t0);
        },
        [&] {
            RawRow r;
            rawFound = 0;
            auto t0 = Clock::now();
            RawStmt st(e.raw->handle(), "SELECT " + e.selectList +
                                            " FROM bench WHERE f1 COLLATE BIG5 >= ? ORDER BY f1 COLLATE BIG5, _rowid "
                                            "LIMIT 1");
            for (const std::string& k : keys) {
                sqlite3_bind_text(st.get(), 1, k.data(), static_cast<int>(k.size()), SQLITE_STATIC);
                if (st.step()) {
                    readRaw(st.get(), e.kinds, r);
                    if (r.texts[0].compare(0, k.size(), k) == 0) ++rawFound;
                }
                st.reset();
            }
            return msSince(t0);
        },
        &ours, &raw);
    if (oursFound != kSeeks || rawFound != kSeeks)
        f.error = QStringLiteral("keys found: ours %1, raw %2 of %3").arg(oursFound).arg(rawFound).arg(kSeeks);
    f.ratio = ours / raw;
    f.detail = times(ours, raw, f.limit);
    return f;
}

Figure navigateFigure(Env& e) {
    Figure f{QStringLiteral("navigate"), 0, 1.5, {}, {}};
    bool bigOk = true, smallOk = true;
    auto moves = [&](const char* view, bool* ok, bool endsAtEof) {
        auto c = Cursor::fromView(*e.db, registry().viewDef(QString::fromLatin1(view)), QString::fromLatin1(view),
                                  FetchMode::Keyset);
        c->requery();
        auto t0 = Clock::now();
        for (int i = 0; i < kMoves; ++i) c->skip(1);
        double ms = msSince(t0);
        *ok = endsAtEof ? c->eof() : c->hasRow();
        return ms;
    };
    double big = 0, small = 0;
    bestOf([&] { return moves("navbig", &bigOk, false); }, [&] { return moves("navsmall", &smallOk, true); }, &big,
           &small);
    if (!bigOk || !smallOk) f.error = QStringLiteral("the moves did not end where expected");
    f.ratio = big / small;
    f.detail = QStringLiteral("big=%1ms small=%2ms limit=%3").arg(big, 0, 'f', 2).arg(small, 0, 'f', 2).arg(f.limit);
    return f;
}

}  // namespace

void bestOf(const std::function<double()>& ours, const std::function<double()>& raw, double* oursMs,
            double* rawMs) {
    *oursMs = *rawMs = 1e300;
    for (int i = 0; i < kRuns; ++i) {
        *oursMs = std::min(*oursMs, ours());
        *rawMs = std::min(*rawMs, raw());
    }
}

void fail(sqlite3* h, const char* what) {
    throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(h));
}

RawStmt::RawStmt(sqlite3* h, const std::string& sql) : m_h(h) {
    if (sqlite3_prepare_v2(h, sql.c_str(), -1, &m_st, nullptr) != SQLITE_OK) fail(h, sql.c_str());
}

RawStmt::~RawStmt() { sqlite3_finalize(m_st); }

bool RawStmt::step() {
    int rc = sqlite3_step(m_st);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    sqlite3_reset(m_st);
    fail(m_h, sqlite3_sql(m_st));
}

void RawStmt::reset() {
    sqlite3_reset(m_st);
    sqlite3_clear_bindings(m_st);
}

RawDb::RawDb(const std::string& file, int busyMs) {
    if (sqlite3_open_v2(file.c_str(), &m_h, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        std::string msg = m_h ? sqlite3_errmsg(m_h) : "out of memory";
        sqlite3_close(m_h);
        throw std::runtime_error(file + ": " + msg);
    }
    sqlite3_busy_timeout(m_h, busyMs);
    sqlite3_create_collation_v2(m_h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
    exec("PRAGMA journal_mode=DELETE");
    exec("PRAGMA synchronous=FULL");
}

RawDb::~RawDb() { sqlite3_close(m_h); }

void RawDb::exec(const char* sql) {
    char* err = nullptr;
    if (sqlite3_exec(m_h, sql, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = std::string(sql) + ": " + (err ? err : "failed");
        sqlite3_free(err);
        throw std::runtime_error(msg);
    }
}

const db::Registry& registry() {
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

db::OpenOptions openOptions(const QString& dataFolder, const QString& tempFolder) {
    db::OpenOptions o;
    o.dataFolder = dataFolder;
    o.tempFolder = tempFolder;
    return o;
}

}  // namespace zq::bench

namespace zq::bench {

// A figure measured by a timing test of a test binary (a window or report
// test bed): runs it and reads its "NAME: … ratio R" line.
Figure externalFigure(const char* name, const QString& binary, const QString& test, double limit) {
    Figure f{QString::fromLatin1(name), 0, limit, {}, {}};
    QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/../tests/") + binary;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(path, {QStringLiteral("--gtest_filter=") + test, QStringLiteral("--gtest_also_run_disabled_tests")});
    if (!p.waitForFinished(600000)) throw std::runtime_error("timing test did not finish");
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    QRegularExpression re(QString::fromLatin1(name) + QStringLiteral(":([^\n]*)ratio ([0-9.]+)"));
    auto m = re.match(out);
    if (!m.hasMatch()) throw std::runtime_error(("no figure in the output of " + binary).toStdString());
    f.ratio = m.captured(2).toDouble();
    f.detail = m.captured(1).trimmed() + QStringLiteral(" limit=") + QString::number(limit);
    return f;
}

}  // namespace zq::bench

int main(int argc, char** argv) {
    using namespace zq::bench;
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.value(0) == QLatin1String("--child")) return runChild(args.value(1), args.value(2), args.value(3).toInt());

    Env env;
    try {
        if (!env.dir.isValid()) throw std::runtime_error("no temporary folder");
        populate(env);
    } catch (const std::exception& ex) {
        std::fprintf(stderr, "bench: set-up failed: %s\n", ex.what());
        return 1;
    }
    struct Entry {
        const char* name;
        std::function<Figure()> run;
    };
    const std::vector<Entry> all{
        {"fill", [&] { return fillFigure(env); }},
        {"update", [&] { return updateFigure(env); }},
        {"seek", [&] { return seekFigure(env); }},
        {"navigate", [&] { return navigateFigure(env); }},
        {"counter", [&] { return counterFigure(*env.db, env.data); }},
        {"navigate_window",
         [&] {
             return externalFigure("navigate_window", QStringLiteral("test_framework"),
                                   QStringLiteral("FPointerTest.DISABLED_NavigateWindowTimings"), 1.5);
         }},
        {"lookup_pick",
         [&] {
             return externalFigure("lookup_pick", QStringLiteral("test_masterdata"),
                                   QStringLiteral("LookupTimings.DISABLED_LookupPick"), 1.5);
         }},
        {"report_pdf",
         [&] {
             return externalFigure("report_pdf", QStringLiteral("test_report"),
                                   QStringLiteral("ReportTimings.DISABLED_ReportPdf"), 1.5);
         }},
        {"period_report",
         [&] {
             return externalFigure("period_report", QStringLiteral("test_reports"),
                                   QStringLiteral("ReportBed.DISABLED_PeriodReport"), 2.0);
         }},
        {"statement",
         [&] {
             return externalFigure("statement", QStringLiteral("test_accounts"),
                                   QStringLiteral("SummaryTimings.DISABLED_Statement"), 2.0);
         }},
        {"order_save",
         [&] {
             return externalFigure("order_save", QStringLiteral("test_sales"),
                                   QStringLiteral("SalcTimings.DISABLED_OrderSave"), 3.0);
         }},
        {"writeoff_save",
         [&] {
             return externalFigure("writeoff_save", QStringLiteral("test_accounts"),
                                   QStringLiteral("WriteOffTimings.DISABLED_WriteoffSave"), 3.0);
         }},
        {"slip_save",
         [&] {
             return externalFigure("slip_save", QStringLiteral("test_shipments"),
                                   QStringLiteral("SlipTimings.DISABLED_SlipSave"), 3.0);
         }},
        {"receipt_save",
         [&] {
             return externalFigure("receipt_save", QStringLiteral("test_purchasing"),
                                   QStringLiteral("ReceiptTimings.DISABLED_ReceiptSave"), 3.0);
         }},
        {"invoice_save",
         [&] {
             return externalFigure("invoice_save", QStringLiteral("test_shipping"),
                                   QStringLiteral("InvoiceTimings.DISABLED_InvoiceSave"), 3.0);
         }},
        {"doc_open",
         [&] {
             return externalFigure("doc_open", QStringLiteral("test_sales"),
                                   QStringLiteral("SalcTimings.DISABLED_DocOpen"), 1.5);
         }},
        {"preview_first_page",
         [&] {
             return externalFigure("preview_first_page", QStringLiteral("test_printing"),
                                   QStringLiteral("PreviewTimings.DISABLED_PreviewFirstPage"), 0.3);
         }},
    };
    int passed = 0, failed = 0;
    for (const Entry& entry : all) {
        if (!args.isEmpty() && !args.contains(QLatin1String(entry.name))) continue;
        Figure f;
        try {
            f = entry.run();
        } catch (const std::exception& ex) {
            f.name = QLatin1String(entry.name);
            f.error = QString::fromUtf8(ex.what());
        }
        if (f.error.isEmpty()) {
            std::printf("%s ratio=%.2f\n", entry.name, f.ratio);
            std::printf("%s %s%s\n", entry.name, qPrintable(f.detail), f.ok() ? "" : " OUT OF LIMIT");
        } else {
            std::printf("%s ratio=inf\n", entry.name);
            std::printf("%s error: %s\n", entry.name, qPrintable(f.error));
        }
        std::fflush(stdout);
        (f.ok() ? passed : failed)++;
    }
    std::printf("bench: %d passed, %d failed\n", passed, failed);
    return 0;
}
