// Drawing pages: any resolution, any place on a device, and files that
// cannot be written.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

using report::Document;
using report::ReportData;
using report::TableRows;

// A 100 x 50 mm page with a black box of 20 x 10 mm 10 mm from the corner.
Document boxPage() {
    TableRows rows({"name"}, {{"x"}});
    const char* json = R"J({"page": {"paper": "custom", "width": 100, "height": 50, "margins": 5},
        "bands": {"detail": {"height": 20, "items": [
          {"type": "box", "x": 5, "y": 5, "width": 20, "height": 10, "fill": "#000000", "pen": 0},
          {"type": "field", "x": 40, "y": 5, "width": 50, "height": 10, "expr": "'報表 ' + name", "font": {"size": 20}}]}}})J";
    return report::paginate(layoutFromJson(json), ReportData{&rows, {}});
}

TEST(ReportRenderer, PicturesAtAnyResolution) {
    Document doc = boxPage();
    for (double dpi : {50.0, 200.0}) {
        const QImage img = report::Renderer(doc, report::FontTarget::Screen).image(0, dpi);
        const double px = dpi / 25.4;
        EXPECT_EQ(img.width(), qRound(100 * px));
        EXPECT_EQ(img.height(), qRound(50 * px));
        auto at = [&](double x, double y) { return img.pixelColor(qRound(x * px), qRound(y * px)); };
        EXPECT_EQ(at(20, 15), QColor(Qt::black)) << dpi;   // inside the box
        EXPECT_EQ(at(32, 15), QColor(Qt::white)) << dpi;   // right of it
        EXPECT_EQ(at(20, 22), QColor(Qt::white)) << dpi;   // under it
        // Some of the text's pixels are dark.
        int dark = 0;
        for (int y = qRound(10 * px); y < qRound(20 * px); ++y)
            for (int x = qRound(45 * px); x < qRound(95 * px); ++x) dark += qGray(img.pixel(x, y)) < 128;
        EXPECT_GT(dark, 0) << dpi;
    }
}

TEST(ReportRenderer, PageDrawnAnywhereOnADevice) {
    Document doc = boxPage();
    QImage img(400, 300, QImage::Format_RGB32);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        report::Renderer(doc, report::FontTarget::Screen).drawPage(p, 0, 2.0, QPointF(100, 50));
    }
    // The box lies at (10, 10)-(30, 20) mm: (120, 70)-(160, 90) px.
    EXPECT_EQ(img.pixelColor(140, 80), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(115, 80), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(165, 80), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(140, 95), QColor(Qt::white));
}

TEST(ReportRenderer, UnwritableFileIsAnError) {
    Document doc = boxPage();
    QTemporaryDir dir;
    try {
        report::writePdf(doc, dir.filePath("no/such/folder/out.pdf"));
        ADD_FAILURE() << "no error";
    } catch (const report::ReportError& e) {
        EXPECT_EQ(e.kind(), report::ReportError::Output);
        EXPECT_TRUE(e.message().contains("out.pdf")) << e.text().toStdString();
    }
    // A cancelled file leaves nothing behind.
    const QString path = dir.filePath("cancelled.pdf");
    EXPECT_THROW(report::writePdf(doc, path, {}, [](int, int) { return false; }), report::ReportError);
    EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace zq::test
