#pragma once
// Shared pieces of the benchmark: timing, a direct engine connection for the
// baselines, the bench tables and the figure results.
#include <sqlite3.h>

#include <QSqlDatabase>
#include <QString>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/schema.h"

namespace zq::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// Repetitions of each figure: each runs both sides once, so that one
// reading says where a figure stands on a busy machine. The data layer's
// figures, a second or less each, take more.
constexpr int kRepeats = 5;
constexpr int kQuickRepeats = 9;

// The times of each repetition of the two sides.
struct Runs {
    std::vector<double> ours, raw;
};

// Runs `ours` and `raw` `times` times, in turn; the side that goes first
// alternates from one repetition to the next.
Runs repeated(const std::function<double()>& ours, const std::function<double()>& raw, int times = kRepeats);

double median(std::vector<double> v);

// A prepared statement of a RawDb, finalized on destruction.
class RawStmt {
public:
    RawStmt(sqlite3* h, const std::string& sql);
    ~RawStmt();
    RawStmt(const RawStmt&) = delete;
    RawStmt& operator=(const RawStmt&) = delete;
    sqlite3_stmt* get() const { return m_st; }
    // Steps once: true on a row, false when done; throws on an error.
    bool step();
    void reset();

private:
    sqlite3* m_h;
    sqlite3_stmt* m_st = nullptr;
};

// A connection straight to one database file with the layer's collation,
// journal and busy settings.
class RawDb {
public:
    explicit RawDb(const std::string& file, int busyMs = 10000);
    ~RawDb();
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;
    sqlite3* handle() const { return m_h; }
    void exec(const char* sql);

private:
    sqlite3* m_h = nullptr;
};

[[noreturn]] void fail(sqlite3* h, const char* what);

// The bench tables of ST and the header views over them.
const db::Registry& registry();
// Where the bench data lives: a data folder (SQLite) or a PostgreSQL
// connection ("host=…;user=…;dbname=…").
bool isPgPlace(const QString& place);
db::OpenOptions openOptions(const QString& place, const QString& tempFolder);
// A plain QtSql connection to the PostgreSQL `connection`, for the
// baselines; named `name` (removed by the caller).
QSqlDatabase rawPg(const QString& connection, const QString& name);
// Runs a plain statement on `c`; throws on an error.
void rawExec(QSqlDatabase& c, const QString& sql);

struct Figure {
    QString name;
    double ratio = 0;          // the median of the repetitions' ratios
    double limit = 0;
    QString detail;            // the informative times
    QString error;             // set when the figure could not be measured
    double low = 0, high = 0;  // the lowest and highest ratio of a repetition
    bool ok() const { return error.isEmpty() && ratio <= limit; }
    // The ratio of each repetition (ours / raw), and the medians' times in `detail`.
    void setRuns(const Runs& r, const QString& oursName = QStringLiteral("ours"),
                 const QString& rawName = QStringLiteral("raw"), int precision = 1);
    void setRatios(const std::vector<double>& ratios);
};

// The counter figure named `name` on the data at `place`, and its child processes.
Figure counterFigure(const QString& name, db::Database& db, const QString& place);
int runChild(const QString& kind, const QString& place, int count);

}  // namespace zq::bench
