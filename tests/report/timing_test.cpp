// The figure report_pdf: a 1,000-page grouped report written to PDF by the
// renderer against a bare QPainter loop drawing the same text runs and lines
// onto a QPdfWriter. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "platform/db/decimal.h"
#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

using report::Document;
using report::DrawOp;
using report::ReportData;
using report::RunOptions;
using report::TableRows;

// Sales lines of `customers` customers with `lines` lines each.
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

// The same text runs and lines as the renderer, drawn with no more than QPainter.
void barePdf(const Document& doc, const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QPdfWriter pdf(&file);
    pdf.setResolution(1200);
    pdf.setPageLayout(report::pageLayout(doc.page));
    report::FontMap map;
    QVector<QFont> fonts;
    for (const auto& spec : doc.fonts) fonts.append(map.font(spec, report::FontTarget::Print));
    QPainter p(&pdf);
    const double k = pdf.width() / doc.pageSize().width();  // pixels to the millimetre
    for (int i = 0; i < doc.pageCount(); ++i) {
        if (i > 0) pdf.newPage();
        for (const DrawOp& op : doc.pages[i].ops) {
            if (op.kind == DrawOp::Text) {
                p.setFont(fonts.value(op.font));
                p.setPen(QColor::fromRgba(op.color));
                const QRectF r(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k);
                p.drawText(r, op.align | Qt::TextSingleLine | Qt::TextDontClip, op.text);
            } else if (op.kind == DrawOp::Line) {
                QPen pen(QColor::fromRgba(op.color), op.pen * k);
                pen.setCapStyle(Qt::FlatCap);
                p.setPen(pen);
                p.drawLine(op.rect.topLeft() * k, op.rect.bottomRight() * k);
            }
        }
    }
    ASSERT_TRUE(p.end());
}

double msOf(const std::function<void()>& work) {
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

TEST(ReportTimings, DISABLED_ReportPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TableRows rows = bigSalesRows(700, 50);
    RunOptions opt;
    opt.variables = {{"_xtitle", QStringLiteral("大同國際貿易股份有限公司")},
                     {"dBegin", QDate(2024, 5, 1)},
                     {"dEnd", QDate(2024, 5, 31)},
                     {"dPrint", QDate(2024, 6, 3)},
                     {"nTotpage", -1}};
    const report::Layout layout = testLayout("grouped");
    Document doc;
    const double paginateMs = msOf([&] { doc = report::paginate(layout, ReportData{&rows, {}}, opt); });
    ASSERT_GE(doc.pageCount(), 1000);

    const QString ours = dir.filePath("ours.pdf"), bare = dir.filePath("bare.pdf");
    double oursMs = 1e300, bareMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        oursMs = std::min(oursMs, msOf([&] { report::writePdf(doc, ours); }));
        bareMs = std::min(bareMs, msOf([&] { barePdf(doc, bare); }));
    }
    EXPECT_EQ(pdfPages(ours), doc.pageCount());
    EXPECT_EQ(pdfPages(bare), doc.pageCount());
    // Ours is the whole run, pagination with the page total included.
    const double ratio = (paginateMs + oursMs) / bareMs;
    std::printf("report_pdf: %d pages, paginate %.0f ms, renderer %.0f ms, bare QPainter %.0f ms, ratio %.2f\n",
                doc.pageCount(), paginateMs, oursMs, bareMs, ratio);
    EXPECT_LE(ratio, 1.5);
}

}  // namespace
}  // namespace zq::test
