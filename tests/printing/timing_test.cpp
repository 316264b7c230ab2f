// The figure preview_first_page: the time until the previewer shows page 1
// of a 1,000-page grouped report (paginating included) against the time to
// write the whole report to PDF. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/db/decimal.h"
#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "printing/previewer.h"

namespace zq::printing {
namespace {

using report::Document;
using report::ReportData;
using report::TableRows;

// Sales lines of `customers` customers with `lines` lines each, for the
// grouped layout of the report tests.
TableRows bigSalesRows(int customers, int lines) {
    TableRows rows({"ctmno", "ctmname", "indate", "slipno", "goodno", "goodname", "qty", "price", "amount"});
    const char* names[] = {"大同貿易有限公司", "永信實業股份有限公司", "GREEN OCEAN TRADING CO., LTD.", "新竹電子材料行"};
    const char* goods[] = {"不銹鋼保溫杯 500ML", "LED 檯燈 USB 充電式", "竹製砧板 大", "旅行收納袋 三件組 (藍/灰/黑)"};
    int n = 0;
    for (int c = 0; c < customers; ++c) {
        for (int i = 0; i < lines; ++i, ++n) {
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

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

TEST(PreviewTimings, DISABLED_PreviewFirstPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString layoutFile =
        QFileInfo(QString::fromUtf8(__FILE__)).absolutePath() + QStringLiteral("/../report/layouts/grouped.json");
    ReportJob job;
    job.layoutName = QStringLiteral("grouped");
    job.layout = report::Layout::load(layoutFile);
    TableRows rows = bigSalesRows(700, 50);
    job.data = ReportData{&rows, {}};
    job.options.variables = {{"_xtitle", QStringLiteral("大同國際貿易股份有限公司")},
                             {"dBegin", QDate(2024, 5, 1)},
                             {"dEnd", QDate(2024, 5, 31)},
                             {"dPrint", QDate(2024, 6, 3)},
                             {"nTotpage", -1}};

    int pages = 0;
    double previewMs = 1e300, pdfMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<Zqpreview> w;  // closed after the clock stops
        previewMs = std::min(previewMs, msOf([&] {
            w = std::make_unique<Zqpreview>(&job, report::paginate(job.layout, job.data, job.options));
            w->resize(900, 700);
            w->show();
            QElapsedTimer wait;
            wait.start();
            while (w->pagesRendered() < 1 && wait.elapsed() < 60000) QCoreApplication::processEvents();
        }));
        ASSERT_GE(w->pagesRendered(), 1);
        pages = w->shown().pageCount();
        w.reset();
        pdfMs = std::min(pdfMs, msOf([&] {
            const Document doc = report::paginate(job.layout, job.data, job.options);
            report::writePdf(doc, dir.filePath("whole.pdf"));
        }));
    }
    ASSERT_GE(pages, 1000);
    std::printf("preview_first_page: %d pages, page 1 shown %.0f ms, whole report to PDF %.0f ms, ratio %.2f\n", pages,
                previewMs, pdfMs, previewMs / pdfMs);
    EXPECT_LE(previewMs / pdfMs, 0.3);
}

}  // namespace
}  // namespace zq::printing
