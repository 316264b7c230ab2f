// Drawing pages: any resolution, any place on a device, texts kept inside
// their items, and files that cannot be written.
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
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

// Texts wider than their item keep inside it in the PDF: printed smaller,
// down to half their size, then cut off at the side the alignment leaves
// open. Every cut text is in the document's clipped texts; a number, a
// caption or a text that must print whole is in its cuts too.
TEST(ReportRenderer, TextsKeepInsideTheirItem) {
    const QString latin = QStringLiteral("MAXIMUM WORLDWIDE HOME WARE DISTRIBUTORS");
    struct Case {
        const char* what;
        const char* font;
        QString text;
        const char* align;
        bool shrink;
        double width;  // mm
        enum { Whole, Beginning, End } shown;
        double size;   // points the text prints in; 0: not checked
        bool noted;    // in the document's cuts
        bool caption = false;  // a text item of the layout's own
    };
    const Case cases[] = {
        {"fits as it is", "Arial", QStringLiteral("ABC DEF"), "right", false, 60, Case::Whole, 10, false},
        {"a plain text shrinks to fit too", "Arial", latin, "left", false, 80, Case::Whole, 0, false},
        {"cut at the right at half its size", "Arial", latin, "left", false, 40, Case::Beginning, 5, false},
        {"centred and cut: set from the left", "Arial", latin, "center", false, 40, Case::Beginning, 5, false},
        {"a right-aligned text keeps its end", "Arial", QStringLiteral("PAYMENT BY T/T IN ADVANCE"), "right", false, 15,
         Case::End, 5, false},
        {"a number shrinks whole without being asked", "Arial", QStringLiteral("      12,345,678.90"), "right",
         false, 15, Case::Whole, 0, false},
        {"a negative amount without decimals", "Arial", QStringLiteral("-2,483,379"), "right", false, 10,
         Case::Whole, 0, false},
        {"a number too wide at half its size keeps its end", "Arial", QStringLiteral("12,345,678,901,234.90"),
         "right", false, 8, Case::End, 5, true},
        {"Chinese cut between characters", "新細明體", QStringLiteral("甲乙丙丁戊己庚辛壬癸子丑甲乙丙丁"), "left", false, 20,
         Case::Beginning, 5, false},
        {"shrunk to fit", "Arial", latin, "left", true, 80, Case::Whole, 0, false},
        {"shrunk to half its size, then cut", "Arial", latin, "left", true, 20, Case::Beginning, 5, true},
        {"a caption shrinks whole without being asked", "Arial", QStringLiteral("Unit Price"), "right", false, 12,
         Case::Whole, 0, false, true},
        {"a caption too wide at half its size is noted", "Arial", latin, "left", false, 20, Case::Beginning, 5, true,
         true},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QJsonObject item{{"type", "field"}, {"x", 10}, {"y", 0}, {"width", c.width}, {"height", 8},
                         {"expr", "t"}, {"align", c.align}, {"shrink", c.shrink}};
        if (c.caption) {
            item.remove("expr");
            item["type"] = "text";
            item["text"] = c.text;
        }
        QJsonObject layout{{"page", QJsonObject{{"paper", "custom"}, {"width", 150}, {"height", 30}, {"margins", 10}}},
                           {"font", QJsonObject{{"name", c.font}, {"size", 10}}},
                           {"bands", QJsonObject{{"detail", QJsonObject{{"height", 8}, {"items", QJsonArray{item}}}}}}};
        TableRows rows({"t"}, {{c.text}});
        const Document doc = report::paginate(report::Layout::fromJson(QJsonDocument(layout).toJson(), "fit"),
                                              ReportData{&rows, {}});
        ASSERT_EQ(doc.pages[0].ops.size(), 1);
        const report::DrawOp& op = doc.pages[0].ops[0];
        if (c.size > 0) {
            EXPECT_DOUBLE_EQ(doc.fonts.value(op.font).size, c.size);
        } else {
            EXPECT_LT(doc.fonts.value(op.font).size, 10) << "shrunk";
        }

        if (c.noted) {
            ASSERT_EQ(doc.cuts.size(), 1);
            EXPECT_EQ(doc.cuts[0].band, "detail");
            EXPECT_EQ(doc.cuts[0].item, "#1");
            EXPECT_EQ(doc.cuts[0].text, c.text);
            EXPECT_EQ(doc.cuts[0].shown, op.text);
        } else {
            EXPECT_TRUE(doc.cuts.isEmpty());
        }
        ASSERT_EQ(doc.clipped.size(), c.shown == Case::Whole ? 0 : 1);
        if (!doc.clipped.isEmpty()) {
            EXPECT_EQ(doc.clipped[0].shown, op.text);
        }

        const QString pdf = dir.filePath("fit.pdf");
        report::writePdf(doc, pdf);
        const double left = 20, right = 20 + c.width;  // margin and item x
        QStringList words;
        for (const PdfWord& w : pdfWords(pdf)) {
            EXPECT_GE(w.box.left(), left - 0.1) << w.text.toStdString();
            EXPECT_LE(w.box.right(), right + 0.1) << w.text.toStdString();
            words << w.text;
        }
        const QString printed = words.join(u' '), full = c.text.simplified();
        ASSERT_FALSE(printed.isEmpty());
        switch (c.shown) {
        case Case::Whole: EXPECT_EQ(printed.toStdString(), full.toStdString()); break;
        case Case::Beginning:
            EXPECT_TRUE(full.startsWith(printed) && printed != full) << printed.toStdString();
            break;
        case Case::End: EXPECT_TRUE(full.endsWith(printed) && printed != full) << printed.toStdString(); break;
        }
    }
}

// The names layouts use find installed faces: Latin names by faces of the
// same widths, Chinese ones by the TrueType Ming and Kai faces in print.
TEST(ReportRenderer, FontNamesFindInstalledFaces) {
    const struct {
        const char* name;
        report::FontTarget target;
        const char* family;
    } cases[] = {
        {"Arial", report::FontTarget::Print, "Liberation Sans"},
        {"Helvetica", report::FontTarget::Screen, "Liberation Sans"},
        {"Times New Roman", report::FontTarget::Print, "Liberation Serif"},
        {"Courier New", report::FontTarget::Print, "Liberation Mono"},
        {"新細明體", report::FontTarget::Print, "AR PL UMing TW"},
        {"標楷體", report::FontTarget::Print, "AR PL UKai TW"},
        {"no such face", report::FontTarget::Print, "AR PL UMing TW"},
    };
    for (const auto& c : cases) {
        const QFont f = report::FontMap::standard().font(report::FontSpec{QString::fromUtf8(c.name), 10}, c.target);
        EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << c.name;
    }
    // Chinese text in a Latin face still prints in the Ming face.
    EXPECT_EQ(report::FontMap::standard().families("Arial", report::FontTarget::Print).last(), "AR PL UMing TW");
}

// The screen fonts are not the ones a text was fitted with: what comes out
// wider is clipped at the item's sides.
TEST(ReportRenderer, ScreenTextIsClippedAtItsItem) {
    Document doc;
    doc.page.paper = QStringLiteral("custom");
    doc.page.width = 60;
    doc.page.height = 20;
    doc.fontIndex(report::FontSpec{QStringLiteral("Arial"), 12});
    report::DrawOp op;
    op.kind = report::DrawOp::Text;
    op.rect = QRectF(10, 5, 20, 8);
    op.text = QStringLiteral("WWWWWWWWWWWWWWWWWWWW");
    op.align = Qt::AlignLeft | Qt::AlignVCenter;
    doc.pages.append(report::Page{{op}});
    const double dpi = 150, px = dpi / 25.4;
    const QImage img = report::Renderer(doc, report::FontTarget::Screen).image(0, dpi);
    int inside = 0, beyond = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 160) ++(x < qRound(30 * px) + 1 ? inside : beyond);
    EXPECT_GT(inside, 0);
    EXPECT_EQ(beyond, 0);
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
