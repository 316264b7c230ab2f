// The figure period_report: the selection of the shipment item list over
// 1,000,000 shipment lines into its print rows, against the same query read
// straight from the engine. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <cstdio>
#include <sqlite3.h>

#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "reportbed.h"
#include "reports/itemlists.h"

namespace zq::test {
namespace {

// SQLite passes lengths in bytes and texts that need not end in a zero, so both lengths are handed
// on. The first argument is the context given at registration, null here.
int big5Collate(void*, int na, const void* a, int nb, const void* b) {
    return codepage::big5CompareUtf8(static_cast<const char*>(a), na, static_cast<const char*>(b), nb);
}

// Values as bound by the data layer: texts, numbers and whole numbers.
void bind(sqlite3_stmt* st, const QVariantList& values) {
    for (int i = 0; i < values.size(); ++i) {
        const QByteArray t = values[i].toString().toUtf8();
        // Parameters count from 1. SQLITE_TRANSIENT makes SQLite copy the bytes, which it must,
        // since t is gone before the statement is stepped.
        sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
}

TEST_F(ReportBed, DISABLED_PeriodReport) {
    if (!server.isEmpty()) GTEST_SKIP() << "the figure is taken on SQLite";
    constexpr int kLines = 1000000, kPerSlip = 10;
    db::Database& db = rt::database();
    // One transaction spans all inserts; a commit per row would make the filling far slower.
    db.begin();
    for (int i = 0; i < kLines / kPerSlip; ++i) {
        const QString no = QStringLiteral("O%1").arg(i, 8, 10, QChar(u'0'));
        // The remainder keeps the dates between 1 January and 25 December 2024, inside the range
        // typed below, so that no line drops out of the count.
        const QString date = QDate(2024, 1, 1).addDays(i % 360).toString(Qt::ISODate);
        db.exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, tax, salesno) VALUES (?, ?, ?, ?, 'S1')",
                {no, date, QStringLiteral("C0%1").arg(i % 3 + 1), i % 50});
        for (int k = 0; k < kPerSlip; ++k)
            db.exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice, line_no) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?)",
                    {no, date, QStringLiteral("C0%1").arg(i % 3 + 1), QStringLiteral("B00%1").arg(k % 2 + 1), k + 1,
                     1.25 * (k + 1), k + 1});
    }
    // Has to come before the raw reading, since a second connection sees committed rows only.
    db.commit();

    ReportWindow* w = open("pdayoc", 7, 34);
    ASSERT_TRUE(w);
    w->dates("daterange")->xbeginno()->setValue(QDate(2024, 1, 1));
    w->dates("daterange")->xendno()->setValue(QDate(2024, 12, 31));
    QVariantMap v;
    // Both sides run this same SQL text with the same values, so the ratio compares the reading
    // and not two queries.
    const reports::Selection sel = reports::shipmentLines(*w, v);

    double oursMs = 1e300, rawMs = 1e300;
    int ours = 0, raw = 0;
    // The better of two runs counts for each side, which softens the effect of a cold cache on the
    // first.
    for (int run = 0; run < 2; ++run) {
        QElapsedTimer t;
        t.start();
        {
            auto rows = db::Cursor::fromQuery(db, sel.sql, sel.values, QStringLiteral("rows"), sel.fields);
            ours = rows->rowCount();
            // Walks each row and fetches a value, so the figure covers reading and not just
            // opening. The block ends before the clock is read, which adds the release of the
            // cursor.
            for (rows->top(); rows->hasRow(); rows->skip()) (void)rows->value(QStringLiteral("iamount"));
        }
        oursMs = std::min(oursMs, double(t.nsecsElapsed()) / 1e6);

        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(":memory:", &h), SQLITE_OK);
        sqlite3_create_collation_v2(h, "BIG5", SQLITE_UTF8, nullptr, big5Collate, nullptr);
        const QByteArray attach = "ATTACH '" + dir.filePath("data/st.db").toUtf8() + "' AS st";
        // Attached under the name st, because the query addresses its tables as st.
        ASSERT_EQ(sqlite3_exec(h, attach.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        // Opening, collation and attaching stay out of the raw figure; preparing, binding,
        // stepping and finalizing are in it.
        t.restart();
        sqlite3_stmt* st = nullptr;
        const QByteArray q = sel.sql.toUtf8();
        ASSERT_EQ(sqlite3_prepare_v2(h, q.constData(), int(q.size()), &st, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
        bind(st, sel.values);
        raw = 0;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            // Asking for each column as text makes the engine convert the values, as a real reader
            // would.
            for (int c = 0; c < columns; ++c) (void)sqlite3_column_text(st, c);
            ++raw;
        }
        sqlite3_finalize(st);
        rawMs = std::min(rawMs, double(t.nsecsElapsed()) / 1e6);
        sqlite3_close(h);
    }
    // The counts come before the ratio: a side that read fewer lines would look faster than it is.
    EXPECT_EQ(ours, kLines);
    EXPECT_EQ(raw, kLines);
    const double ratio = oursMs / rawMs;
    std::printf("period_report: %d lines, ours %.0f ms, raw %.0f ms, ratio %.2f\n", ours, oursMs, rawMs, ratio);
    EXPECT_LE(ratio, 2.0);
}

}  // namespace
}  // namespace zq::test
