/*
 * Builds the fixed data of the big grouped report and measures how a window's save compares with
 * plain writes. The rows are computed from a running number, with no randomness, so each run times
 * the same work. saveFigure keeps the best time of each side and fails when their ratio passes 3.
 */
#include "timingfixture.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>

#include "pdftext.h"
#include "platform/db/decimal.h"

namespace zq::test {

report::TableRows bigSalesRows(int customers, int lines) {
    report::TableRows rows({"ctmno", "ctmname", "indate", "slipno", "goodno", "goodname", "qty", "price", "amount"});
    const char* names[] = {"大同貿易有限公司", "永信實業股份有限公司", "GREEN OCEAN TRADING CO., LTD.", "新竹電子材料行"};
    const char* goods[] = {"不銹鋼保溫杯 500ML", "LED 檯燈 USB 充電式", "竹製砧板 大", "旅行收納袋 三件組 (藍/灰/黑)"};
    int n = 0;
    for (int c = 0; c < customers; ++c) {
        for (int i = 0; i < lines; ++i, ++n) {
            // 37 shares no factor with 48, so 48 lines in a row take each quantity from 10 to 480
            // once: n = 0 gives 10, n = 1 gives 380, which at 41.25 makes 15675.
            const int qty = ((n * 37) % 48 + 1) * 10;
            const Decimal price = Decimal::fromString(QStringLiteral("%1.25").arg(40 + n % 900));
            rows.append({QStringLiteral("C%1").arg(c + 1, 5, 10, QChar(u'0')), QString::fromUtf8(names[c % 4]),
                         QDate(2024, 5, 1).addDays(i % 30), QStringLiteral("S%1").arg(n + 1, 7, 10, QChar(u'0')),
                         QStringLiteral("G-%1").arg(n % 5000, 4, 10, QChar(u'0')), QString::fromUtf8(goods[n % 4]),
                         QVariant::fromValue(Decimal(qty)), QVariant::fromValue(price),
                         QVariant::fromValue(price * Decimal(qty))});
        }
    }
    return rows;
}

QVariantMap bigReportVariables() {
    return {{"_xtitle", QStringLiteral("大同國際貿易股份有限公司")},
            {"dBegin", QDate(2024, 5, 1)},
            {"dEnd", QDate(2024, 5, 31)},
            {"dPrint", QDate(2024, 6, 3)},
            {"nTotpage", -1}};
}

QString groupedLayoutFile() {
    return testDirOf(__FILE__) + QStringLiteral("/../report/layouts/grouped.json");
}

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

void saveFigure(const char* name, int lines, int runs, const std::function<void(int)>& type,
                const std::function<double(int)>& save, const std::function<void(int)>& check,
                const std::function<void(int)>& hand) {
    double window = 1e300, direct = 1e300;
    for (int run = 0; run < runs; ++run) {
        type(run);
        window = std::min(window, save(run));
        check(run);
        // A failed ASSERT inside check leaves only that callback, so the loop must ask for it
        // here; no figure is printed then.
        if (::testing::Test::HasFatalFailure()) return;
        direct = std::min(direct, msOf([&] { hand(run); }));
    }
    std::printf("%s: %d lines, window %.1f ms, direct %.1f ms, ratio %.2f\n", name, lines, window, direct,
                window / direct);
    // Best times of 240 ms and 90 ms give 2.67 and pass; 280 ms against 90 ms gives 3.11 and
    // fails.
    EXPECT_LE(window / direct, 3.0);
}

}  // namespace zq::test
