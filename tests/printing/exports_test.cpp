// The previewer's conversions: what each file holds, page ranges, the export
// folder, the question before a file is replaced, and saved documents read
// back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/report/engine.h"
#include "platform/report/error.h"
#include "pdftext.h"
#include "printing/exports.h"
#include "runtime/msgbox.h"

namespace zq::printing {
namespace {

using report::Document;
using report::PageRange;

// Ten customers, four to a 100 x 60 mm page: three pages, a header with the
// page number, codes on the left and amounts aligned right.
Document customers() {
    // The rows live only as long as this call and paginate() gets a pointer to them, so the
    // returned Document must hold its texts itself. The tests read it long after rows is gone.
    report::TableRows rows({"code", "name", "amount"});
    // Codes are padded to three digits, C001 to C010, while names and amounts are not: the amounts
    // run from 125 to 1250, so their widths differ.
    for (int i = 1; i <= 10; ++i)
        rows.append({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("客戶%1").arg(i),
                     QString::number(i * 125)});
    // The margins leave 60 - 2 * 5 = 50 mm of height and the page header takes 10, so four detail
    // bands of 10 mm fit. Ten rows then fall as 4, 4 and 2: C001 to C004, C005 to C008, C009 and
    // C010. The page counts and codes expected below rest on these heights.
    const char* json = R"J({"page": {"paper": "custom", "width": 100, "height": 60, "margins": 5},
        "bands": {
          "pageHeader": {"height": 10, "items": [
            {"type": "text", "x": 0, "y": 0, "width": 40, "height": 8, "text": "客戶名單 <A&B>"},
            {"type": "field", "x": 60, "y": 0, "width": 30, "height": 8, "expr": "'第' + _pageno + '頁'", "align": "right"}]},
          "detail": {"height": 10, "items": [
            {"type": "field", "x": 0, "y": 0, "width": 20, "height": 8, "expr": "code"},
            {"type": "field", "x": 25, "y": 0, "width": 30, "height": 8, "expr": "name"},
            {"type": "field", "x": 60, "y": 0, "width": 30, "height": 8, "expr": "amount", "align": "right"}]}}})J";
    return report::paginate(report::Layout::fromJson(QByteArray(json), QStringLiteral("rpcust")),
                            report::ReportData{&rows, {}});
}

// A file that cannot be opened reads as an empty string, not as a failure. A check that some text
// is absent would then pass, so pair it with one for text that must be there.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Each test gets its own temporary folder and a freshly paginated document. The export folder is
// set through a free function and so outlives the fixture; TearDown clears it while the temporary
// folder still exists, or the next user would inherit a path that is gone.
class ExportsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp makes gtest skip the test's body, so no test writes to a folder
        // that was never made.
        ASSERT_TRUE(dir.isValid());
        setExportFolder(dir.filePath(QStringLiteral("export")));
    }
    void TearDown() override { setExportFolder({}); }
    QString file(const QString& name) const { return dir.filePath(name); }

    QTemporaryDir dir;
    Document doc = customers();
};

// Blanks are dropped even inside a number, so " 1 2-1 5" is 12 to 15. A missing first page counts
// as 1, a missing last page takes the first, and a lone number is both. Ends in the wrong order
// are swapped, 9-5 giving 5 to 9, and 0 is raised to 1.
TEST(PreviewRange, FirstLastAndSwapRules) {
    struct Case {
        const char* text;
        int first, last;
    } cases[] = {
        {"3-7", 3, 7},        {"  5-     ", 5, 5},  {"-9", 1, 9},   {"9-5", 5, 9},
        {"   -   ", 1, 1},    {"12", 12, 12},       {" 1 2-1 5", 12, 15},
        {"0-0", 1, 1},        {"2-2", 2, 2},
    };
    for (const Case& c : cases) {
        const PageRange r = previewRange(QString::fromUtf8(c.text));
        EXPECT_EQ(r.first, c.first) << c.text;
        EXPECT_EQ(r.last, c.last) << c.text;
    }
}

TEST_F(ExportsTest, BareNamesGoToTheExportFolderNamedFoldersAsTyped) {
    EXPECT_EQ(exportPath(QStringLiteral("output.PDF")), dir.filePath(QStringLiteral("export/output.PDF")));
    // The fixture only names the export folder and never creates it, so its existence here comes
    // from the code under test.
    EXPECT_TRUE(QFileInfo(exportFolder()).isDir());
    EXPECT_EQ(exportPath(file(QStringLiteral("other/a.TXT"))), file(QStringLiteral("other/a.TXT")));
    // A name of blanks gives an empty path, not the path of the export folder itself.
    EXPECT_EQ(exportPath(QStringLiteral("  ")), QString());
}

TEST_F(ExportsTest, ExistingFileReplacedOnlyAfterYes) {
    const QString path = file(QStringLiteral("old.TXT"));
    {
        // Each block has its own answerer, so the count of questions starts again from zero.
        MsgboxAnswerer answers;
        EXPECT_TRUE(confirmReplace(path));  // nothing there: no question
        EXPECT_EQ(answers.count(), 0);
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has already created the file. It stays at zero bytes, which shows that
    // existence alone brings the question, whatever the file holds.
    f.close();
    {
        MsgboxAnswerer answers{IdNo};
        EXPECT_FALSE(confirmReplace(path));
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'Y');
        EXPECT_TRUE(answers.last().text.contains(QStringLiteral("old.TXT")));
    }
    {
        MsgboxAnswerer answers{IdYes};
        // One name of the list is free and one is taken; the single question counted below is for
        // the one that exists.
        EXPECT_TRUE(confirmReplace(QStringList{file(QStringLiteral("new1.JPG")), path}));
        EXPECT_EQ(answers.count(), 1);
    }
}

TEST_F(ExportsTest, TextKeepsColumnsAndRange) {
    ASSERT_EQ(doc.pageCount(), 3);
    writeText(doc, file(QStringLiteral("all.TXT")));
    // The form feed stands between pages and not after the last one, since a trailing one would
    // make a fourth part here.
    const QStringList pages = readText(file(QStringLiteral("all.TXT"))).split(u'\f');
    ASSERT_EQ(pages.size(), 3);
    const QStringList lines = pages[0].split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5);  // header and four customers
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("客戶名單 <A&B>")));
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("第1頁")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("C001")));
    EXPECT_TRUE(lines[1].contains(QStringLiteral("客戶1")));
    // Amounts aligned right end in the same column, whatever their width.
    const int end1 = int(lines[1].size()), end4 = int(lines[4].size());
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(" 125")));
    EXPECT_TRUE(lines[4].endsWith(QStringLiteral(" 500")));
    EXPECT_EQ(end1, end4);
    // indexOf gives -1 for a missing text, and two of those would compare equal. The check above
    // that the first line holds its name rules that out.
    EXPECT_EQ(lines[1].indexOf(QStringLiteral("客戶")), lines[2].indexOf(QStringLiteral("客戶")));

    // Ranges count from 1 and include both ends, so {2, 2} is the second page alone, C005 to C008.
    // With one page there is nothing for a form feed to separate.
    writeText(doc, file(QStringLiteral("part.TXT")), PageRange{2, 2});
    const QString part = readText(file(QStringLiteral("part.TXT")));
    EXPECT_FALSE(part.contains(u'\f'));
    EXPECT_TRUE(part.contains(QStringLiteral("C005")));
    // The page keeps its number in the whole document; it is not renumbered as the first page of
    // the export.
    EXPECT_TRUE(part.contains(QStringLiteral("第2頁")));
    EXPECT_FALSE(part.contains(QStringLiteral("C001")));
    EXPECT_FALSE(part.contains(QStringLiteral("C009")));
}

// Page ids also keep the document's numbers. An item's left edge is the margin plus its own x, so
// the amounts at x 60 start at 5 + 60 = 65 mm.
TEST_F(ExportsTest, HtmlPlacesEscapedRunsOnPages) {
    writeHtml(doc, file(QStringLiteral("r.HTML")), PageRange{2, 3});
    const QString html = readText(file(QStringLiteral("r.HTML")));
    EXPECT_TRUE(html.contains(QStringLiteral("<meta charset=\"utf-8\">")));
    EXPECT_EQ(html.count(QStringLiteral("class=\"page\"")), 2);
    EXPECT_TRUE(html.contains(QStringLiteral("id=\"page2\"")));
    EXPECT_FALSE(html.contains(QStringLiteral("id=\"page1\"")));
    EXPECT_TRUE(html.contains(QStringLiteral("客戶名單 &lt;A&amp;B&gt;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<A&B>")));
    EXPECT_TRUE(html.contains(QStringLiteral(">C010</span>")));
    // C004 is the last row of page 1, the nearest one outside the range, so a range starting a
    // page early shows up here.
    EXPECT_FALSE(html.contains(QStringLiteral(">C004</span>")));
    // Positions in millimetres from the paper's corner; amounts aligned right.
    EXPECT_TRUE(html.contains(QStringLiteral("left:65.00mm")));
    EXPECT_TRUE(html.contains(QStringLiteral("text-align:right")));
}

TEST_F(ExportsTest, XlsxPutsRunsIntoCellsByPosition) {
    const QString path = file(QStringLiteral("r.XLS"));
    writeXlsx(doc, path, PageRange{1, 1});
    // A workbook is a zip archive whose cells refer to shared strings by index, so the texts are
    // looked for in one entry and the cell positions in another.
    const QString strings = test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml"));
    const QString sheet = test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
    // 375 is the third customer's amount, 3 * 125. Finding it among the shared strings means that
    // amounts are stored as texts.
    for (const char* t : {"C001", "C004", "客戶3", "375", "客戶名單 &lt;A&amp;B&gt;"})
        EXPECT_TRUE(strings.contains(QString::fromUtf8(t))) << t;
    EXPECT_FALSE(strings.contains(QStringLiteral("C005")));
    // Three columns of runs (code, name, amount) with the header's two runs
    // over the first and third: cells A1, C1, then A2 B2 C2 and so on.
    for (const char* cell : {"\"A1\"", "\"C1\"", "\"A2\"", "\"B2\"", "\"C2\"", "\"C5\""})
        EXPECT_TRUE(sheet.contains(QString::fromLatin1(cell))) << cell;
    EXPECT_FALSE(sheet.contains(QStringLiteral("\"D2\"")));
    // The header has no run over the name column, so its cell is left out and the page number
    // stays in C1 above the amounts.
    EXPECT_FALSE(sheet.contains(QStringLiteral("\"B1\"")));
}

TEST_F(ExportsTest, OdtHoldsTheLinesOfTheRange) {
    const QString path = file(QStringLiteral("r.DOC"));
    writeOdt(doc, path, PageRange{3, 3});
    const QString content = test::zipEntry(path, QStringLiteral("content.xml"));
    EXPECT_TRUE(content.contains(QStringLiteral("C009")));
    EXPECT_TRUE(content.contains(QStringLiteral("客戶10")));
    EXPECT_FALSE(content.contains(QStringLiteral("C008")));
    EXPECT_TRUE(test::zipEntry(path, QStringLiteral("mimetype")).startsWith(QStringLiteral("application/vnd.oasis")));
}

TEST_F(ExportsTest, SavedDocumentsReadBackInBothForms) {
    for (bool xml : {false, true}) {
        // A folder named with "xml" in any case makes the XML reader read it.
        const QString path = xml ? file(QStringLiteral("saved_Xml/r.doc")) : file(QStringLiteral("r.ZQR"));
        QDir().mkpath(QFileInfo(path).absolutePath());
        writeDocument(doc, path, xml);
        // The reader is not told which form was written; it has to find out from the path it is
        // given.
        const Document back = readDocument(path);
        EXPECT_EQ(back.layoutName, doc.layoutName) << xml;
        // This and the count of ops below are ASSERTs because the loops index both documents by
        // doc's counts, and a shorter copy would be read past its end.
        ASSERT_EQ(back.pageCount(), doc.pageCount()) << xml;
        EXPECT_EQ(back.fonts, doc.fonts) << xml;
        EXPECT_EQ(back.pageSize(), doc.pageSize()) << xml;
        for (int p = 0; p < doc.pageCount(); ++p) {
            EXPECT_EQ(back.pageText(p), doc.pageText(p)) << xml << " page " << p;
            ASSERT_EQ(back.pages[p].ops.size(), doc.pages[p].ops.size());
            for (int i = 0; i < doc.pages[p].ops.size(); ++i) {
                EXPECT_EQ(back.pages[p].ops[i].rect, doc.pages[p].ops[i].rect);
                EXPECT_EQ(back.pages[p].ops[i].align, doc.pages[p].ops[i].align);
            }
        }
        EXPECT_EQ(back.find(QStringLiteral("C007")).size(), 1) << xml;
    }
}

// The inputs are a plain text, a file of no bytes, XML with another root, a text naming font 3
// where no fonts are listed, and XML that breaks off inside a tag. Each must end in a ReportError;
// an exception of another type would escape the catch and fail the test.
TEST_F(ExportsTest, WhatIsNoDocumentIsRefused) {
    struct Case {
        const char* name;
        QByteArray data;
    } cases[] = {
        {"junk.ZQR", "not a report"},
        {"empty.ZQR", ""},
        {"junk.XML", "<other/>"},
        {"broken.xml", "<report><page><text font=\"3\">x</text></page></report>"},
        {"cut.xml", "<report><page><text"},
    };
    for (const Case& c : cases) {
        QFile f(file(QString::fromUtf8(c.name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.data);
        f.close();
        try {
            readDocument(f.fileName());
            ADD_FAILURE() << c.name << " was read";
        } catch (const report::ReportError& e) {
            EXPECT_EQ(e.kind(), report::ReportError::Output) << c.name;
            EXPECT_FALSE(e.message().isEmpty()) << c.name;
        }
    }
    EXPECT_THROW(readDocument(file(QStringLiteral("missing.ZQR"))), report::ReportError);
}

TEST_F(ExportsTest, OnePictureForEveryPage) {
    const QString main = file(QStringLiteral("output"));
    const QStringList files = writeJpgPages(doc, main);
    EXPECT_EQ(files, jpgNames(main, 3));
    // The page number, counted from 1, and the extension are added to the name, so the caller
    // passes it without either.
    EXPECT_EQ(files.last(), file(QStringLiteral("output3.JPG")));
    for (const QString& f : files) {
        QImageReader r(f);
        EXPECT_EQ(r.format(), QByteArray("jpeg")) << f.toStdString();
        const QImage img = r.read();
        // A page of black text on white is all grey too, so the corner decides: only a grey
        // picture whose corner is not white fails, such as one that came out black.
        EXPECT_FALSE(img.allGray() && img.pixel(0, 0) != qRgb(255, 255, 255)) << f.toStdString();
        // 100 mm / 25.4 * 150 dots per inch is about 590.6 pixels, so widths from 589 to 592 pass
        // and the writer may round either way.
        EXPECT_NEAR(img.width(), 100 / 25.4 * 150, 2);
    }
}

TEST_F(ExportsTest, FailuresNameTheReasonAndKeepTheOldFile) {
    const QString missing = file(QStringLiteral("no/such/folder/r"));
    // The writer comes in as a callable, so one check serves functions with different signatures,
    // and `what` tells in a failure which of them it was.
    auto expectOutputError = [](const auto& write, const char* what) {
        try {
            write();
            ADD_FAILURE() << what << " wrote into a missing folder";
        } catch (const report::ReportError& e) {
            EXPECT_EQ(e.kind(), report::ReportError::Output) << what;
            EXPECT_FALSE(e.message().isEmpty()) << what;
        }
    };
    expectOutputError([&] { writeText(doc, missing + QStringLiteral(".TXT")); }, "text");
    expectOutputError([&] { writeHtml(doc, missing + QStringLiteral(".HTML")); }, "html");
    expectOutputError([&] { writeXlsx(doc, missing + QStringLiteral(".XLS")); }, "xlsx");
    expectOutputError([&] { writeOdt(doc, missing + QStringLiteral(".DOC")); }, "odt");
    expectOutputError([&] { writeDocument(doc, missing + QStringLiteral(".ZQR")); }, "document");
    expectOutputError([&] { writeJpgPages(doc, missing); }, "pictures");

    // A file in the way of the spreadsheet's rename stays as it was when
    // the workbook cannot be written: here the target is a folder.
    QDir().mkpath(file(QStringLiteral("busy.XLS")));
    // Unlike the cases above, the parent folder exists here, so the failure comes from the target
    // itself.
    expectOutputError([&] { writeXlsx(doc, file(QStringLiteral("busy.XLS"))); }, "xlsx over a folder");
    EXPECT_TRUE(QFileInfo(file(QStringLiteral("busy.XLS"))).isDir());
}

}  // namespace
}  // namespace zq::printing
