// Chart descriptions from a table, their output work table and drawing.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app.h"
#include "pdftext.h"
#include "runtime/chart.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

// Gives each test a database and a session in a temporary folder. The settings and the temporary
// path are shared by the whole process, so both are saved before a test and put back after it.
class Chart : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        OpenOptions opts;
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        session = std::make_unique<DataSession>(*db, schema::registry());
        savedSettings = settings();
        savedTemp = state()._xtemppath;
        // The path is given with its closing slash, since tempfile gets no folder of its own from
        // the tests.
        state()._xtemppath = dir.path() + u'/';
    }
    void TearDown() override {
        settings() = savedSettings;
        state()._xtemppath = savedTemp;
        clearWaitWindow();
    }
    // The statistics table of a print window: one row per customer.
    Cursor& data(std::initializer_list<std::tuple<const char*, const char*, const char*>> rows) {
        // The numbers are passed as text and turned into Decimal, so a value such as 1234.5 is
        // exact and the rounding checks do not depend on binary fractions. The cursor belongs to
        // the session, which has to close "stat" before data can make it again.
        Cursor& c = createdbf(*session, "stat", {"ctmno C(10)", "amount N(14,2)", "qty N(10,0)"});
        for (const auto& [ctm, amount, qty] : rows) {
            c.append();
            c.setValue("ctmno", QString::fromUtf8(ctm));
            c.setValue("amount", Decimal::fromString(QString::fromLatin1(amount)));
            c.setValue("qty", Decimal::fromString(QString::fromLatin1(qty)));
        }
        EXPECT_TRUE(c.tableupdate()) << c.lastError().toStdString();
        return c;
    }
    Cursor* chart(int type, int groups = 1, const QString& values = "amount") {
        // tempfile also sets _xalias, which the next line reads. It has to be a statement of its
        // own, because C++ does not fix the order in which the arguments of a call are evaluated.
        const QString path = tempfile("F");
        return Gengraph(*session, "stat", groups, "台幣出口額", "ctmno", values, path, state()._xalias, type);
    }
    // Walks the whole table and leaves the cursor behind the last row; a caller that wants a row's
    // fields goes back with top() first.
    QVector<int> types(Cursor& out) {
        QVector<int> t;
        for (out.top(); out.hasRow(); out.skip()) t << int(out.number("charttype").toLongLong());
        return t;
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // Declared after db and so destroyed before it, as the session works on that database.
    std::unique_ptr<DataSession> session;
    Settings savedSettings;
    QString savedTemp;
};

// A heading line, then a category, a tab and a whole number per row, each line ending in CRLF.
// Amounts are rounded half away from zero: 1234.5 gives 1235, 99.4 gives 99 and -10.5 gives -11.
// Categories keep the field's padding to ten bytes, in which a Chinese character counts as two, so
// 客戶A is followed by five blanks.
const QString kThreeRows = QStringLiteral(" \t台幣出口額\r\n"
                                          "C001      \t1235\r\n"
                                          "客戶A     \t99\r\n"
                                          "C003      \t-11\r\n");

TEST(ChartTypes, Captions) {
    const char* captions[] = {"剖面圖", "立體剖面圖", "長條圖", "立體長條圖", "柱狀圖",  "立體柱狀圖",
                              "圓型圖", "立體圓型圖", "折線圖", "立體折線圖", "線段圖", "不列印圖表"};
    // Types count from 1 and the array from 0. The last caption is that of kNoChart, which has a
    // text but draws nothing; 0 and 13 lie outside and give an empty one.
    for (int t = 1; t <= kNoChart; ++t) EXPECT_EQ(chartTypeCaption(t), QString::fromUtf8(captions[t - 1])) << t;
    EXPECT_TRUE(chartTypeCaption(0).isEmpty());
    EXPECT_TRUE(chartTypeCaption(13).isEmpty());
}

TEST_F(Chart, DataTextAndTheChartKept) {
    data({{"C001", "1234.5", "1"}, {"客戶A", "99.4", "2"}, {"C003", "-10.5", "3"}});
    MsgboxAnswerer answers;
    Cursor* out = chart(7);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->alias(), state()._xalias.toLower());
    EXPECT_EQ(types(*out), QVector<int>{7});
    // types() has run past the last row, and both text() and chartOf read the current one.
    out->top();
    EXPECT_EQ(out->text("olegraph"), kThreeRows);
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.messages()[0].kind, u'C');
    EXPECT_EQ(answers.messages()[0].text, "圖表整理中,請稍後");
    EXPECT_EQ(answers.messages()[1].text, "圖表整理完成");

    const ChartDescription c = chartOf(*out);
    EXPECT_EQ(c.type, 7);
    EXPECT_EQ(c.caption, "台幣出口額");
    EXPECT_EQ(c.categories, (QStringList{"C001      ", "客戶A     ", "C003      "}));
    ASSERT_EQ(c.series.size(), 1);
    EXPECT_EQ(c.series[0].name, "台幣出口額");
    EXPECT_EQ(c.series[0].values, (QVector<Decimal>{1235, 99, -11}));
    // Writing the parsed description out again must give the stored text byte for byte, so nothing
    // is lost between the table and the chart.
    EXPECT_EQ(c.dataText(), kThreeRows);
}

TEST_F(Chart, WhichChartsAreKept) {
    data({{"C001", "1", "1"}});
    MsgboxAnswerer answers;
    struct Case {
        int type;
        QVector<int> kept;
    } cases[] = {
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}}, {1, {1}}, {11, {11}}, {kNoChart, {}}, {-1, {}},
    };
    // Type 0 keeps one row for each of the eleven charts and a type from 1 to 11 keeps just its
    // own. kNoChart and -1 keep none, yet still return a table, so a null result means a refused
    // call and not an empty one.
    for (const auto& c : cases) {
        Cursor* out = chart(c.type);
        ASSERT_NE(out, nullptr) << c.type;
        EXPECT_EQ(types(*out), c.kept) << c.type;
        // Clears the work table away so that the cases do not pile up in the session.
        erasetemp(*session, out->alias());
    }
}

TEST_F(Chart, SeveralSeriesAndNoRows) {
    data({{"C001", "10", "4"}, {"C002", "20.5", "5"}});
    MsgboxAnswerer answers;
    // The list of value fields may have blanks around its names; the number of groups says how
    // many it must hold.
    Cursor* out = chart(5, 2, " amount, qty ");
    ASSERT_NE(out, nullptr);
    // Two series put two numbers on each line, while the heading still carries the caption only
    // once. 20.5 is rounded up to 21.
    EXPECT_EQ(out->text("olegraph"), " \t台幣出口額\r\nC001      \t10\t4\r\nC002      \t21\t5\r\n");
    const ChartDescription c = chartOf(*out);
    ASSERT_EQ(c.series.size(), 2);
    EXPECT_EQ(c.series[1].values, (QVector<Decimal>{4, 5}));

    // The table is closed so that data() can create "stat" afresh, this time without rows.
    session->close("stat");
    data({});
    out = chart(3);
    ASSERT_NE(out, nullptr);
    // No rows still give a chart, with the heading line alone and no categories.
    EXPECT_EQ(out->text("olegraph"), " \t台幣出口額\r\n");
    EXPECT_TRUE(chartOf(*out).categories.isEmpty());
}

TEST_F(Chart, EnglishMessages) {
    data({{"C001", "1", "1"}});
    QString zero(500, u'0');
    // Index 96 is position 97, the mark that switches the messages to English when it is "!".
    zero[96] = u'!';
    settings().setText(u'0', zero);
    MsgboxAnswerer answers;
    ASSERT_NE(chart(9), nullptr);
    EXPECT_EQ(answers.texts(), (QStringList{"Chart finishing, please wait..", "Chart finishing is completed"}));
}

TEST_F(Chart, RefusedCallsMakeNothing) {
    data({{"C001", "1", "1"}});
    MsgboxAnswerer answers;
    // The open tables are noted first, so a refused call that left a work table behind would show
    // in the comparison at the end.
    const QStringList before = session->aliases();
    const QString path = tempfile("F");
    const QString alias = state()._xalias;
    // One fault per call: no such table, no such category field, no such value field, two groups
    // with one value field, an alias that does not belong to the path, and no groups at all. Each
    // is refused before the progress notice, hence the count of 0 messages.
    EXPECT_EQ(Gengraph(*session, "nosuch", 1, "x", "ctmno", "amount", path, alias, 7), nullptr);
    EXPECT_EQ(Gengraph(*session, "stat", 1, "x", "goodno", "amount", path, alias, 7), nullptr);
    EXPECT_EQ(Gengraph(*session, "stat", 1, "x", "ctmno", "saleprice", path, alias, 7), nullptr);
    EXPECT_EQ(Gengraph(*session, "stat", 2, "x", "ctmno", "amount", path, alias, 7), nullptr);
    EXPECT_EQ(Gengraph(*session, "stat", 1, "x", "ctmno", "amount", path, "other", 7), nullptr);
    EXPECT_EQ(Gengraph(*session, "stat", 0, "x", "ctmno", "amount", path, alias, 7), nullptr);
    EXPECT_EQ(session->aliases(), before);
    EXPECT_EQ(answers.count(), 0);
}

// Pixels of exactly the colour in a part of the image.
int pixels(const QImage& img, const QColor& color, const QRect& part) {
    // Only an exact match counts, so edge pixels blended by smoothing are left out. QRect's
    // bottom() and right() are the last row and column inside it, which is why both loops run up
    // to and including them.
    int n = 0;
    const QRgb want = color.rgb();
    for (int y = part.top(); y <= part.bottom(); ++y)
        for (int x = part.left(); x <= part.right(); ++x)
            if (img.pixel(x, y) == want) ++n;
    return n;
}

// One series, so its shapes use chartColor(0). Pies colour by category instead and use
// chartColor(1) for the second.
ChartDescription sample(int type, QVector<Decimal> values, QStringList categories = {"C001", "C002"}) {
    ChartDescription c;
    c.type = type;
    c.caption = "台幣訂單額";
    c.categories = categories;
    c.series << ChartSeries{"台幣訂單額", values};
    return c;
}

TEST(ChartDrawing, EveryTypeDrawsItsSeries) {
    app();
    const QSize size(480, 320);
    // Indexed by the type itself, so slot 0 stays empty.
    QImage flat[kChartTypes + 1];
    for (int t = 1; t <= kChartTypes; ++t) {
        const QImage img = chartImage(sample(t, {30, 10}), size);
        flat[t] = img;
        EXPECT_GT(pixels(img, chartColor(0), img.rect()), 100) << "type " << t;
        if (t == 7 || t == 8) {
            EXPECT_GT(pixels(img, chartColor(1), img.rect()), 50) << "type " << t;
        }
    }
    // The pseudo-3-D forms differ from their flat twins.
    for (int t = 2; t <= 10; t += 2) EXPECT_NE(flat[t], flat[t - 1]) << "type " << t;
}

TEST(ChartDrawing, SizesFollowTheValues) {
    app();
    const QSize size(400, 300);
    const QRect left(0, 0, 200, 300), right(200, 0, 200, 300), top(0, 0, 400, 150), bottom(0, 150, 400, 150);
    for (int t : {5, 6}) {  // columns
        const QImage img = chartImage(sample(t, {30, 10}), size);
        // Values of 30 and 10 should cover areas in the ratio 3. The bounds of 2.3 and 3.7 leave
        // room for outlines and depth. The first category lies in the left half and the second in
        // the right.
        const double ratio = double(pixels(img, chartColor(0), left)) / pixels(img, chartColor(0), right);
        EXPECT_GT(ratio, 2.3) << t;
        EXPECT_LT(ratio, 3.7) << t;
    }
    {  // bars: the first category on top
        const QImage img = chartImage(sample(3, {10, 30}), size);
        // The values are swapped here: the 30 is the second category and lies in the lower half,
        // so bottom is divided by top.
        const double ratio = double(pixels(img, chartColor(0), bottom)) / pixels(img, chartColor(0), top);
        EXPECT_GT(ratio, 2.3);
        EXPECT_LT(ratio, 3.7);
    }
    {  // pie: slices by share
        const QImage img = chartImage(sample(7, {30, 10}), size);
        // 30 of 40 is three quarters of the circle and 10 a quarter, again 3 to 1; the slices are
        // told apart by colour and not by place.
        const double ratio = double(pixels(img, chartColor(0), img.rect())) / pixels(img, chartColor(1), img.rect());
        EXPECT_GT(ratio, 2.5);
        EXPECT_LT(ratio, 3.5);
    }
    {  // a negative column hangs below the zero line
        const QImage img = chartImage(sample(5, {20, -20}), size);
        const QRect upperLeft(0, 0, 200, 150), lowerRight(200, 150, 200, 150);
        EXPECT_GT(pixels(img, chartColor(0), upperLeft), 500);
        EXPECT_GT(pixels(img, chartColor(0), lowerRight), 500);
        // With 20 and -20 the zero line runs near the middle. The strip over the second column
        // ends at row 139, a little above that line, and must hold none of its colour.
        EXPECT_EQ(pixels(img, chartColor(0), QRect(200, 0, 200, 140)), 0);
    }
}

TEST(ChartDrawing, NothingToDraw) {
    app();
    const QSize size(300, 200);
    for (int t : {1, 3, 5, 7, 8, 9, 11}) {
        const QImage empty = chartImage(sample(t, {}, {}), size);
        EXPECT_EQ(pixels(empty, chartColor(0), empty.rect()), 0) << t;
        EXPECT_LT(pixels(empty, Qt::white, empty.rect()), size.width() * size.height()) << t;  // caption, axes
        if (t == 7 || t == 8) {  // no slices; the legend keeps its colours
            // Values that add up to 0 have no shares to divide. Only the left half is checked for
            // slices, because the legend at the right still shows the colours.
            const QImage zero = chartImage(sample(t, {0, 0}), size);
            EXPECT_EQ(pixels(zero, chartColor(0), QRect(0, 0, size.width() / 2, size.height())), 0) << t;
            EXPECT_GT(pixels(zero, chartColor(1), zero.rect()), 0) << t;
        }
    }
    // A chart drawn into part of a page stays inside it.
    QImage page(600, 400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter p(&page);
    drawChart(p, QRectF(300, 200, 300, 200), sample(5, {5, 50}));
    // The painter is ended before the image is read, so that all drawing has reached it.
    p.end();
    // The chart was given the lower right quarter. The whole upper half and the lower left quarter
    // must still be pure white, pixel for pixel.
    EXPECT_EQ(pixels(page, Qt::white, QRect(0, 0, 600, 200)), 600 * 200);
    EXPECT_EQ(pixels(page, Qt::white, QRect(0, 200, 300, 200)), 300 * 200);
    EXPECT_GT(pixels(page, chartColor(0), QRect(300, 200, 300, 200)), 100);
}

// Thirty-five goods codes under columns, beside bars and under lines, in a
// chart of a report's size: every code whole and none over another.
TEST(ChartDrawing, ManyLabelsNeverRunTogether) {
    app();
    QStringList codes;
    QVector<Decimal> values;
    for (int i = 1; i <= 35; ++i) {
        codes << QStringLiteral("GD-2024-%1").arg(i, 3, 10, QChar(u'0'));
        // Falls from 980 to 300, so all 35 values are positive and different.
        values << Decimal(1000 - i * 20);
    }
    QTemporaryDir dir;
    // Anchored at both ends, so a shortened code or two codes run together do not match and are
    // missing from the count of 35.
    static const QRegularExpression code(QStringLiteral("^GD-2024-[0-9]{3}$"));
    for (int t : {1, 3, 5, 9}) {
        SCOPED_TRACE(t);
        const QString pdf = dir.filePath(QStringLiteral("chart%1.pdf").arg(t));
        {
            // The block ends the painter and then the writer, which finishes the PDF before it is
            // read back.
            QPdfWriter writer(pdf);
            writer.setPageSize(QPageSize(QSizeF(210, 297), QPageSize::Millimeter));
            writer.setResolution(300);
            QPainter p(&writer);
            // At 300 dots per inch a millimetre is 300 / 25.4, about 11.8 dots, so the chart is
            // some 2244 dots wide.
            const double mm = 300 / 25.4;
            drawChart(p, QRectF(10 * mm, 10 * mm, 190 * mm, 110 * mm), sample(t, values, codes));
        }
        QVector<QRectF> boxes;
        QStringList seen;
        for (const PdfWord& w : pdfWords(pdf))
            if (code.match(w.text).hasMatch()) {
                boxes << w.box;
                seen << w.text;
            }
        EXPECT_EQ(seen.size(), 35) << seen.join(u' ').toStdString();
        // Compares every pair once, 35 * 34 / 2 = 595 of them.
        for (int i = 0; i < boxes.size(); ++i)
            for (int j = i + 1; j < boxes.size(); ++j)
                EXPECT_FALSE(boxes[i].intersects(boxes[j])) << seen[i].toStdString() << " over " << seen[j].toStdString();
    }
}

}  // namespace
}  // namespace zq::test
