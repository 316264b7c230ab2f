// The test layouts printed to PDF over fixture rows and read back with
// pdftotext: what the report prints, as a reader of the paper would see it.
#include <gtest/gtest.h>

#include <QDate>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "platform/db/decimal.h"
#include "platform/report/engine.h"
#include "platform/report/renderer.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

using report::Document;
using report::ReportData;
using report::RunOptions;
using report::TableRows;

// The price is kept as text so that it turns into a Decimal without passing through a double.
struct Good {
    const char* no;
    const char* name;
    const char* price;
};
// There must be eight entries, since salesRows picks them with % 8.
const Good kGoods[] = {
    {"A-1001", "不銹鋼保溫杯 500ML", "185.50"},       {"A-1002", "陶瓷馬克杯 (白)", "62.00"},
    {"B-2001", "LED 檯燈 USB 充電式", "420.00"},       {"B-2002", "藍牙喇叭 防水型", "890.00"},
    {"C-3001", "竹製砧板 大", "150.75"},               {"C-3002", "矽膠隔熱手套", "48.00"},
    {"D-4001", "旅行收納袋 三件組 (藍/灰/黑)", "235.00"}, {"D-4002", "手工皂禮盒", "360.00"},
};

// Sales lines of three customers, in customer order.
TableRows salesRows() {
    // Each appended row must list its values in exactly this order.
    TableRows rows({"ctmno", "ctmname", "indate", "slipno", "goodno", "goodname", "qty", "price", "amount"});
    struct Ctm {
        const char* no;
        const char* name;
        int lines;
    };
    // 34 + 40 + 26 makes 100 lines. The lines of one customer stand together, so a group on the
    // customer breaks only where the customer changes.
    const Ctm ctms[] = {{"C001", "大同貿易有限公司", 34},
                        {"C002", "永信實業股份有限公司", 40},
                        {"C003", "GREEN OCEAN TRADING CO., LTD.", 26}};
    int n = 0;
    for (const Ctm& c : ctms) {
        // i starts again for each customer and sets the date, while n runs on through all
        // customers and sets goods, quantity and slip number.
        for (int i = 0; i < c.lines; ++i, ++n) {
            // Steps of 5 modulo 8 reach all eight goods before one repeats: 0, 5, 2, 7, 4, 1, 6,
            // 3.
            const Good& g = kGoods[(n * 5) % 8];
            // The quantities look mixed but are the same in every run, as a golden text needs:
            // multiples of 10 from 10 to 480, starting 10, 380, 270.
            const int qty = ((n * 37) % 48 + 1) * 10;
            const Decimal price = Decimal::fromString(QString::fromUtf8(g.price));
            // The dates stay within 1 to 30 May; a customer's 31st line is back on 1 May. Slip
            // numbers are padded to three digits, S2405001 to S2405100. The amount is a Decimal
            // product, so the first line gives exactly 185.50 x 10 = 1855.
            rows.append({QString::fromUtf8(c.no), QString::fromUtf8(c.name), QDate(2024, 5, 1).addDays(i % 30),
                         QStringLiteral("S2405%1").arg(n + 1, 3, 10, QChar(u'0')), QString::fromUtf8(g.no),
                         QString::fromUtf8(g.name), QVariant::fromValue(Decimal(qty)), QVariant::fromValue(price),
                         QVariant::fromValue(price * Decimal(qty))});
        }
    }
    return rows;
}

// The PDF stays in the folder under this name, so a test can open it again with other tools as
// long as its temporary folder lives.
QString renderToText(const Document& doc, const QTemporaryDir& dir, const QString& name) {
    const QString pdf = dir.filePath(name + QStringLiteral(".pdf"));
    report::writePdf(doc, pdf);
    return pdfText(pdf);
}

TEST(ReportGolden, GroupedSalesWithSubtotalsAndPageTotal) {
    QTemporaryDir dir;
    TableRows rows = salesRows();
    RunOptions opt;
    // The page total starts at -1 and is known only when the last page is laid out. The checks
    // below expect 3 in the document's variables and also in the text of page 1, so pages laid out
    // earlier must show the final count.
    opt.variables = {{"_xtitle", QStringLiteral("大同國際貿易股份有限公司")},
                     {"dBegin", QDate(2024, 5, 1)},
                     {"dEnd", QDate(2024, 5, 31)},
                     {"dPrint", QDate(2024, 6, 3)},
                     {"nTotpage", -1}};
    Document doc = report::paginate(testLayout("grouped"), ReportData{&rows, {}}, opt);
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.variables.value("nTotpage").toInt(), 3);
    const QString text = renderToText(doc, dir, "grouped");
    EXPECT_TRUE(text.contains(QStringLiteral("第 1 頁 / 共 3 頁"))) << text.toStdString();
    expectGolden("grouped", text);

    // Only TrueType fonts go into the PDF, so its Chinese text stays exact.
    const QString fonts = popplerTool("pdffonts", {dir.filePath("grouped.pdf")});
    // pdffonts prints two heading lines before the fonts, which mid(2) drops.
    const QStringList lines = fonts.split(u'\n', Qt::SkipEmptyParts).mid(2);
    // Without this check an empty font list would pass the loop below untested.
    ASSERT_FALSE(lines.isEmpty());
    for (const QString& l : lines) {
        EXPECT_TRUE(l.contains("TrueType")) << l.toStdString();
        EXPECT_TRUE(l.contains(" yes ")) << "not embedded: " << l.toStdString();
    }
    EXPECT_TRUE(fonts.contains("UKai")) << "標楷體 is printed in Kai";
}

TEST(ReportGolden, LabelSheetThreeAcross) {
    QTemporaryDir dir;
    TableRows rows({"ctmno", "ctmname", "addr1", "addr2", "attention"});
    const char* cities[] = {"台北市中山區南京東路二段", "新北市板橋區文化路一段", "台中市西屯區台灣大道三段",
                            "高雄市前鎮區中山二路"};
    const char* people[] = {"王大明 經理", "", "Ms. Chen", "李小華"};
    // The second address line is filled for every third label and the contact is blank for every
    // fourth, so within twelve labels each mix of filled and blank lines occurs.
    for (int i = 0; i < 28; ++i) {
        rows.append({QStringLiteral("C%1").arg(i + 1, 3, 10, QChar(u'0')),
                     QStringLiteral("%1號商行").arg(QString::fromUtf8("第") + QString::number(i + 1)),
                     QString::fromUtf8(cities[i % 4]) + QStringLiteral("%1號").arg(i * 3 + 5),
                     i % 3 == 0 ? QStringLiteral("%1樓之%2").arg(i % 9 + 2).arg(i % 4 + 1) : QString(),
                     QString::fromUtf8(people[i % 4])});
    }
    report::Layout layout = testLayout("labels");
    // Three across and eight down give 24 labels to a sheet.
    EXPECT_EQ(layout.labelRows(), 8);
    Document doc = report::paginate(layout, ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 2);  // 24 on the first sheet, 4 on the second
    expectGolden("labels", renderToText(doc, dir, "labels"));

    // Label 5 (row 2, column 2) sits one label and gap across and one label down.
    const report::DrawOp* name5 = nullptr;
    // The pointer leads into the document's own list, so the document must not change while name5
    // is in use.
    for (const report::DrawOp& op : doc.pages[0].ops)
        if (op.text == QStringLiteral("第5號商行")) name5 = &op;
    ASSERT_NE(name5, nullptr);
    // Labels fill a row before the next one starts: the fifth has index 4, so row 4 / 3 = 1 and
    // column 4 % 3 = 1, counted from 0. The expected corner is x = 77, y = 49.9.
    EXPECT_NEAR(name5->rect.x(), 7 + 64 + 2 + 4, 1e-6);
    EXPECT_NEAR(name5->rect.y(), 13 + 33.9 + 3, 1e-6);
}

QString specLines(int n) {
    const char* parts[] = {"材質: 304 不銹鋼, 內膽電解拋光, 外層粉體烤漆, 耐刮耐磨, 不易殘留異味",
                           "容量 500 ML, 保溫 12 小時 (攝氏 95 度熱水, 室溫 25 度)",
                           "包裝: 每盒 1 入, 每箱 24 盒, 外箱尺寸 42 x 30 x 26 CM", "產地: 台灣"};
    QStringList lines;
    for (int i = 0; i < n; ++i) lines << QStringLiteral("%1. ").arg(i + 1) + QString::fromUtf8(parts[i % 4]);
    return lines.join(u'\n');
}

TEST(ReportGolden, StretchingMemoCrossesAPage) {
    QTemporaryDir dir;
    TableRows rows({"goodno", "goodname", "desc1"});
    // The four memos cover a short text, none at all, one too long for the rest of its page, and a
    // row that has to follow the long one.
    rows.append({"A-1001", "不銹鋼保溫杯 500ML", specLines(3)});
    rows.append({"A-1002", "陶瓷馬克杯 (白)", QString()});
    rows.append({"A-1003", "真空保溫瓶 1000ML 附提把", specLines(36)});
    rows.append({"B-2001", "LED 檯燈 USB 充電式", specLines(2)});
    Document doc = report::paginate(testLayout("memo"), ReportData{&rows, {}});
    ASSERT_EQ(doc.pageCount(), 2);
    const QString text = renderToText(doc, dir, "memo");
    expectGolden("memo", text);

    // The memo of A-1003 starts on page 1 and goes on at the top of page 2,
    // under the page header; the row's name is not printed again.
    const QStringList pages = text.split("---- page ----");
    // The page marks in the text must split it into exactly two parts, as both are indexed below.
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains("A-1003"));
    EXPECT_TRUE(pages[0].contains("1. 材質"));
    EXPECT_TRUE(pages[1].contains("36. 產地: 台灣"));
    EXPECT_FALSE(pages[1].contains("A-1003"));
    EXPECT_TRUE(pages[1].contains("B-2001"));
    // The dotted rule under each row moved down with the memo: it lies
    // under the last memo line on page 2.
    double lastMemo = 0, rule = 0;
    // The condition rule == 0 keeps the first dotted line in drawing order, which belongs to the
    // row continued from page 1; the rules of later rows would lie lower and prove nothing.
    for (const report::DrawOp& op : doc.pages[1].ops) {
        if (op.text.startsWith("36. ")) lastMemo = op.rect.bottom();
        if (op.kind == report::DrawOp::Line && op.penStyle == Qt::DotLine && rule == 0) rule = op.rect.top();
    }
    EXPECT_GT(rule, lastMemo - 1e-6);
}

QString writeSwatch(const QTemporaryDir& dir, const QString& name, QColor color) {
    // 200 x 150 has the 4:3 shape of the 40 x 30 mm photo frame, so the colour fills the frame
    // without blank edges.
    QImage img(200, 150, QImage::Format_RGB32);
    img.fill(color);
    const QString path = dir.filePath(name);
    img.save(path);
    return path;
}

// A chart drawer for the test: bars with the category names under them.
void testChart(QPainter& p, const QRectF& r, const QVariant& description) {
    const QVariantMap m = description.toMap();
    const QVariantList labels = m.value("labels").toList(), values = m.value("values").toList();
    p.drawText(QRectF(r.x(), r.y(), r.width(), r.height() * 0.12), Qt::AlignCenter, m.value("title").toString());
    // Starting at 1 keeps the division below valid when the values are all zero or the list is
    // empty.
    double max = 1;
    for (const QVariant& v : values) max = std::max(max, v.toDouble());
    // At least one slot is assumed, so an empty value list does not divide by zero.
    const double slot = r.width() / std::max<qsizetype>(1, values.size());
    // The title takes the top 12 % of the height and the names the bottom 12 %; bars start at 15
    // %, just clear of the title.
    const double base = r.bottom() - r.height() * 0.12, top = r.y() + r.height() * 0.15;
    for (int i = 0; i < values.size(); ++i) {
        // The largest value reaches the top line and the others scale to it: with 890 as the
        // largest, 420 gives a bar of about 47 %.
        const double h = (base - top) * values[i].toDouble() / max;
        p.fillRect(QRectF(r.x() + i * slot + slot * 0.2, base - h, slot * 0.6, h), QColor(40, 90, 200));
        // Should there be fewer labels than values, value(i) gives an empty name instead of
        // reading past the end.
        p.drawText(QRectF(r.x() + i * slot, base, slot, r.height() * 0.12), Qt::AlignCenter, labels.value(i).toString());
    }
}

TEST(ReportGolden, PicturesAndChart) {
    QTemporaryDir dir;
    writeSwatch(dir, "red.png", Qt::red);
    writeSwatch(dir, "green.png", Qt::green);
    TableRows rows({"goodno", "goodname", "price", "photopath"});
    rows.append({"A-1001", "不銹鋼保溫杯 500ML", 185.5, "red.png"});
    rows.append({"A-1002", "陶瓷馬克杯 (白)", 62.0, ""});
    rows.append({"B-2001", "LED 檯燈 USB 充電式", 420.0, "green.png"});
    rows.append({"B-2002", "藍牙喇叭 防水型", 890.0, "missing.png"});
    RunOptions opt;
    // The rows hold bare file names, which are looked up in this folder.
    opt.pictureFolder = dir.path();
    opt.variables.insert("chart", QStringLiteral(R"J({"title": "各貨品單價", "labels": ["保溫杯", "馬克杯", "檯燈", "喇叭"],
                                                    "values": [185.5, 62, 420, 890]})J"));
    // The drawer is a global setting and is used while the PDF is written, so it is set before
    // rendering and cleared afterwards to keep it out of other tests.
    report::setChartDrawer(testChart);
    Document doc = report::paginate(testLayout("pictures"), ReportData{&rows, {}}, opt);
    const QString text = renderToText(doc, dir, "pictures");
    report::setChartDrawer({});
    expectGolden("pictures", text);

    // Two pictures were found; the blank and the missing path leave their frames empty.
    const QString images = popplerTool("pdfimages", {"-list", dir.filePath("pictures.pdf")});
    // Two heading lines are subtracted from the pdfimages list. The chart is painted as rectangles
    // and text, so it adds no image to the count.
    EXPECT_EQ(images.split(u'\n', Qt::SkipEmptyParts).size() - 2, 2) << images.toStdString();

    // On a picture of page 1 the photo's centre has the photo's colour.
    report::setChartDrawer(testChart);
    const QImage page = report::Renderer(doc, report::FontTarget::Screen).image(0, 72);
    report::setChartDrawer({});
    const double px = 72 / 25.4;
    // Positions are given in millimetres and turned into pixels of the 72 dpi picture, about 2.83
    // to the millimetre.
    auto at = [&](double xmm, double ymm) { return page.pixelColor(qRound(xmm * px), qRound(ymm * px)); };
    // Detail rows start under the 14 mm title; the photo fills 40 x 30 mm at (1, 2) of the row.
    EXPECT_EQ(at(15 + 21, 15 + 14 + 17), QColor(Qt::red));
    // Rows are 34 mm high, so the third row starts 68 mm below the first. Its photo's centre is at
    // 15 + 14 + 68 + 17 = 114 mm.
    EXPECT_EQ(at(15 + 21, 15 + 14 + 34 * 2 + 17), QColor(Qt::green));
    EXPECT_EQ(at(15 + 21, 15 + 14 + 34 + 17), QColor(Qt::white));
}

}  // namespace
}  // namespace zq::test
