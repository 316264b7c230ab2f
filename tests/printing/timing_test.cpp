// The figure preview_first_page: the time until the previewer shows page 1
// of a 1,000-page grouped report (paginating included) against the time to
// write the whole report to PDF. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <memory>

#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "printing/previewer.h"
#include "timingfixture.h"

namespace zq::printing {
namespace {

using report::Document;
using report::ReportData;
using report::TableRows;

TEST(PreviewTimings, DISABLED_PreviewFirstPage) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ReportJob job;
    job.layoutName = QStringLiteral("grouped");
    job.layout = report::Layout::load(test::groupedLayoutFile());
    TableRows rows = test::bigSalesRows();
    job.data = ReportData{&rows, {}};
    job.options.variables = test::bigReportVariables();

    int pages = 0;
    double previewMs = 1e300, pdfMs = 1e300;
    for (int run = 0; run < 3; ++run) {
        std::unique_ptr<Zqpreview> w;  // closed after the clock stops
        previewMs = std::min(previewMs, test::msOf([&] {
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
        pdfMs = std::min(pdfMs, test::msOf([&] {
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
