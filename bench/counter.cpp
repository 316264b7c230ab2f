// The counter figures: four processes drawing numbers from one counter row,
// through the layer's locked write (the row held by its read) and directly
// on the engine (SQLite, or plain statements on the PostgreSQL server).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlQuery>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench.h"

namespace zq::bench {

namespace {

// Together these give 4 x 500 = 2000 draws a run, and checkDrawn expects exactly the numbers 1 to
// 2000.
constexpr int kProcesses = 4;
constexpr int kDraws = 500;

// Tells the parent this child is set up, then waits for its go.
void readyAndWait() {
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks, so without the flush the parent would wait for
    // "ready" until its timeout.
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
}

int oursChild(const QString& place, int count) {
    // On SQLite the temporary folder is the parent of the data folder, on a server the system's
    // own.
    auto db = db::Database::open(openOptions(place, isPgPlace(place) ? QDir::tempPath() : QFileInfo(place).path()));
    db->setRegistry(&registry());
    const QString table = QStringLiteral("st.bcount");
    const QString doc = QStringLiteral("doc");
    std::vector<qint64> drawn;
    drawn.reserve(count);
    // The connection is open before this call, so the parent's clock, started after every child is
    // ready, leaves the setup out.
    readyAndWait();
    for (int i = 0; i < count; ++i) {
        qint64 n = 0;
        db->lockedWrite(
            table,
            [&] {
                // Read and update belong to one locked write. If the read stood outside it, two
                // processes could read the same num and draw the same number.
                n = db->scalar(QStringLiteral("SELECT num FROM st.bcount WHERE name = ?") + db->dialect().lockRows(), {doc})
                        .toLongLong() +
                    1;
                db->exec(QStringLiteral("UPDATE st.bcount SET num = ? WHERE name = ?"), {n, doc});
            },
            [] { return true; });
        drawn.push_back(n);
    }
    for (qint64 n : drawn) std::printf("%lld\n", static_cast<long long>(n));
    return 0;
}

// BEGIN, the row read for update, its update, COMMIT.
int rawPgChild(const QString& place, int count) {
    QSqlDatabase c = rawPg(place, QStringLiteral("rawcounter"));
    QSqlQuery select(c), update(c);
    select.prepare(QStringLiteral("SELECT num FROM st.bcount WHERE name = ? FOR UPDATE"));
    update.prepare(QStringLiteral("UPDATE st.bcount SET num = ? WHERE name = ?"));
    std::vector<qint64> drawn;
    drawn.reserve(count);
    readyAndWait();
    for (int i = 0; i < count; ++i) {
        // The row lock taken by FOR UPDATE lasts until COMMIT, so another child's select on this
        // row waits until this draw is stored.
        rawExec(c, QStringLiteral("BEGIN"));
        select.addBindValue(QStringLiteral("doc"));
        if (!select.exec() || !select.next()) throw std::runtime_error("raw counter: no row");
        const qint64 n = select.value(0).toLongLong() + 1;
        // Ends the result of the read, so the prepared select can run again in the next round.
        select.finish();
        update.addBindValue(n);
        update.addBindValue(QStringLiteral("doc"));
        if (!update.exec()) throw std::runtime_error("raw counter: update failed");
        rawExec(c, QStringLiteral("COMMIT"));
        drawn.push_back(n);
    }
    for (qint64 n : drawn) std::printf("%lld\n", static_cast<long long>(n));
    return 0;
}

int rawChild(const QString& place, int count) {
    if (isPgPlace(place)) return rawPgChild(place, count);
    RawDb raw(QDir(place).filePath(QStringLiteral("st.db")).toStdString());
    sqlite3* h = raw.handle();
    // IMMEDIATE takes the write lock before the select. A plain BEGIN would let two children read
    // the same num first.
    RawStmt begin(h, "BEGIN IMMEDIATE");
    RawStmt select(h, "SELECT num FROM bcount WHERE name = ?");
    RawStmt update(h, "UPDATE bcount SET num = ? WHERE name = ?");
    RawStmt commit(h, "COMMIT");
    std::vector<std::int64_t> drawn;
    drawn.reserve(count);
    readyAndWait();
    for (int i = 0; i < count; ++i) {
        for (;;) {
            int rc = sqlite3_step(begin.get());
            sqlite3_reset(begin.get());
            if (rc == SQLITE_DONE) break;
            // The low byte of an extended result code is its primary code. A lock still held after
            // the busy timeout leads to another try, any other code ends the child.
            if ((rc & 0xFF) != SQLITE_BUSY) fail(h, "BEGIN IMMEDIATE");
        }
        sqlite3_bind_text(select.get(), 1, "doc", 3, SQLITE_STATIC);
        std::int64_t n = select.step() ? sqlite3_column_int64(select.get(), 0) + 1 : 0;
        // An open select would keep its read lock past the commit and block the other children's
        // writes.
        select.reset();
        sqlite3_bind_int64(update.get(), 1, n);
        sqlite3_bind_text(update.get(), 2, "doc", 3, SQLITE_STATIC);
        update.step();
        update.reset();
        commit.step();
        commit.reset();
        drawn.push_back(n);
    }
    for (std::int64_t n : drawn) std::printf("%lld\n", static_cast<long long>(n));
    return 0;
}

// One run of `kind` in kProcesses children: wall time from go to the last
// exit; the numbers drawn are appended to `drawn`.
double runChildren(const QString& kind, const QString& place, std::vector<qint64>& drawn) {
    std::vector<std::unique_ptr<QProcess>> procs;
    for (int i = 0; i < kProcesses; ++i) {
        auto p = std::make_unique<QProcess>();
        // Errors of a child go straight to the parent's error stream, so the output parsed below
        // holds nothing but "ready" and the numbers.
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Starts this same executable again; its main sees --child and hands the remaining
        // arguments to runChild.
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--child"), kind, place, QString::number(kDraws)});
        if (!p->waitForStarted(30000)) throw std::runtime_error("counter: child did not start");
        procs.push_back(std::move(p));
    }
    // The clock may start once the slowest child is ready, so process start and connecting stay
    // out of the figure.
    for (auto& p : procs) {
        while (!p->canReadLine())
            if (!p->waitForReadyRead(30000)) throw std::runtime_error("counter: child not ready");
        if (p->readLine().trimmed() != "ready") throw std::runtime_error("counter: child said something else");
    }
    auto t0 = Clock::now();
    for (auto& p : procs) p->write("go\n");
    // No event loop runs here, so write alone may leave the line in QProcess's buffer; this wait
    // sends it.
    for (auto& p : procs) p->waitForBytesWritten(30000);
    // Waiting in turn still measures up to the last exit, as the children run side by side.
    for (auto& p : procs) {
        if (!p->waitForFinished(120000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            throw std::runtime_error("counter: a child failed");
    }
    double ms = msSince(t0);
    for (auto& p : procs) {
        const QList<QByteArray> lines = p->readAllStandardOutput().split('\n');
        for (const QByteArray& l : lines)
            if (!l.trimmed().isEmpty()) drawn.push_back(l.trimmed().toLongLong());
    }
    return ms;
}

// Empty when `drawn` is 1…kProcesses·kDraws, each once.
QString checkDrawn(std::vector<qint64> drawn, const char* side) {
    std::sort(drawn.begin(), drawn.end());
    const qint64 total = qint64(kProcesses) * kDraws;
    bool ok = qint64(drawn.size()) == total;
    // After sorting, index i must hold i + 1. The draws 1, 2, 2, 4 fail at index 2, which holds 2
    // instead of 3.
    for (qint64 i = 0; ok && i < total; ++i) ok = drawn[i] == i + 1;
    if (ok) return {};
    // unique needs the sorted order from above. One number drawn twice among 2000 gives 1999
    // distinct.
    auto distinct = std::unique(drawn.begin(), drawn.end()) - drawn.begin();
    return QStringLiteral("%1: %2 numbers drawn, %3 distinct, %4 expected")
        .arg(QLatin1String(side))
        .arg(drawn.size())
        .arg(distinct)
        .arg(total);
}

}  // namespace

Figure counterFigure(const QString& name, db::Database& db, const QString& place) {
    // A draw waits on its counter row alone on the server.
    Figure f{name, 0, name.endsWith(QLatin1String("_pg")) ? 1.2 : 1.5, {}, {}};
    auto run = [&](const char* kind) {
        // Each run starts from 0, or the numbers drawn would not begin at 1 as checkDrawn expects.
        db.exec(QStringLiteral("UPDATE st.bcount SET num = 0 WHERE name = ?"), {QStringLiteral("doc")});
        std::vector<qint64> drawn;
        double ms = runChildren(QLatin1String(kind), place, drawn);
        QString err = checkDrawn(std::move(drawn), kind);
        // The first bad run is the one reported; later ones do not replace its message.
        if (!err.isEmpty() && f.error.isEmpty()) f.error = err;
        return ms;
    };
    const Runs runs = repeated([&] { return run("counter"); }, [&] { return run("rawcounter"); });
    f.setRuns(runs);
    // Appended after setRuns, which overwrites the detail.
    f.detail += QStringLiteral(" (%1 processes x %2 numbers)").arg(kProcesses).arg(kDraws);
    return f;
}

int runChild(const QString& kind, const QString& place, int count) {
    try {
        if (kind == QLatin1String("counter")) return oursChild(place, count);
        if (kind == QLatin1String("rawcounter")) return rawChild(place, count);
        std::fprintf(stderr, "bench: unknown child %s\n", qPrintable(kind));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench child %s: %s\n", qPrintable(kind), e.what());
    }
    // Reached after an unknown kind or an exception. The nonzero code makes the parent's
    // runChildren throw.
    return 2;
}

}  // namespace zq::bench
