// The figure report_pdf: a 1,000-page grouped report written to PDF by the
// renderer against a bare QPainter loop drawing the same text runs and lines
// onto a QPdfWriter. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QFile>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "reportfixture.h"
#include "timingfixture.h"

namespace zq::test {
namespace {

using report::Document;
using report::DrawOp;
using report::ReportData;
using report::RunOptions;
using report::TableRows;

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

TEST(ReportTimings, DISABLED_ReportPdf) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TableRows rows = bigSalesRows();
    RunOptions opt;
    opt.variables = bigReportVariables();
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
