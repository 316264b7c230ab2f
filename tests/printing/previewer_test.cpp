// The previewer as a user works it: pages drawn as they are seen, moving
// and finding, printing through the page-range answer, the options dialog,
// every conversion, pictures per page, and opening a saved document while
// prints and conversions still run the report itself.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "platform/report/engine.h"
#include "pdftext.h"
#include "printing/exports.h"
#include "printing/previewer.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "gridtyping.h"

namespace zq::printing {
namespace {

using report::Document;
using report::PageRange;

// The height of 60 less two margins of 5 leaves 50; the header takes 10, and the remaining 40
// holds four detail bands of 10. The page counts in the tests rest on this. The title also
// contains "客戶", which matters to the search test.
const char* kLayout = R"J({"page": {"paper": "custom", "width": 100, "height": 60, "margins": 5},
    "bands": {
      "pageHeader": {"height": 10, "items": [
        {"type": "text", "x": 0, "y": 0, "width": 40, "height": 8, "text": "客戶名單"},
        {"type": "field", "x": 60, "y": 0, "width": 30, "height": 8, "expr": "'第' + _pageno + '頁'", "align": "right"}]},
      "detail": {"height": 10, "items": [
        {"type": "field", "x": 0, "y": 0, "width": 20, "height": 8, "expr": "code"},
        {"type": "field", "x": 25, "y": 0, "width": 40, "height": 8, "expr": "name"}]}}})J";

// Four rows to a page; row i is "C00i" named "客戶i" (row 6 is also "華南").
struct Fixture {
    // `job.data` points at `rows` in the same object, so a Fixture has to stay where it was built
    // and outlive the windows that use its job.
    explicit Fixture(int count) : rows({"code", "name"}) {
        // Counting from 1 with three digits: row 12 is "C012", on the third page.
        for (int i = 1; i <= count; ++i)
            rows.append({QStringLiteral("C%1").arg(i, 3, 10, QLatin1Char('0')),
                         i == 6 ? QStringLiteral("華南客戶") : QStringLiteral("客戶%1").arg(i)});
        job.layoutName = QStringLiteral("rpcust");
        job.layout = report::Layout::fromJson(QByteArray(kLayout), job.layoutName);
        job.data = report::ReportData{&rows, {}};
        // The pages shown are laid out once here, while `job` keeps what is needed to run the
        // report again.
        doc = report::paginate(job.layout, job.data, job.options);
    }
    report::TableRows rows;
    ReportJob job;
    Document doc;
};

// The language is one character of setting 0, at index 96: '!' for English, '0' otherwise. A
// shorter setting is padded with '0' to 500 first, so that the index exists; the other characters
// stay as they were.
void setEnglish(bool on) {
    QString set0 = rt::settings().text(u'0');
    if (set0.size() < 500) set0 = set0.leftJustified(500, u'0');
    set0[96] = on ? u'!' : u'0';
    rt::settings().setText(u'0', set0);
}

// An unreadable file gives an empty text, in which the expected words are then not found.
QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Runs a tool and returns what it writes to standard output. A tool that does not start, takes
// over 30 seconds or ends with an error code is added as a failure with its error text; ASSERT
// cannot be used in a function that returns a value.
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << ": " << p.readAllStandardError().toStdString();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// Runs the previewer without printer or options dialog. Files go to a temporary export folder,
// print calls land in `printed`, and a window made by `open` answers its options itself, noting in
// `asked` and `hints` what it was given.
class PreviewerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is written without a
        // valid folder.
        ASSERT_TRUE(dir.isValid());
        setExportFolder(dir.path());
        saved = outputs().printer;
        // Notes the page count of the document handed over and the range, which arrive separately:
        // the document is not cut down to the range.
        outputs().printer = [this](const printing::ReportJob&, const Document& d, PageRange r, QWidget*) {
            printed.push_back({d.pageCount(), r});
        };
    }
    void TearDown() override {
        // Runs after failed tests too, so the printer function, which refers to this object, is
        // not left behind in the shared outputs.
        outputs().printer = saved;
        setExportFolder({});
        // The English caption test leaves the language switched, and later tests expect the
        // Chinese texts.
        setEnglish(false);
    }
    // A previewer whose options dialog answers `file` and `pages`.
    std::unique_ptr<Zqpreview> open(const Fixture& f, const QString& file = QStringLiteral("output"),
                                    const QString& pages = {}) {
        // The window gets a pointer to the job, so the Fixture must outlive it.
        auto w = std::make_unique<Zqpreview>(&f.job, f.doc);
        // The answers are captured by value because the function is called long after `open` has
        // returned.
        w->askOptions = [this, file, pages](CusOptions& o, const QString& hint, QWidget*) {
            // Copied before the answer is filled in, so `asked` shows what the previewer proposed.
            asked.push_back(o);
            hints << hint;
            // A null `file` accepts the proposed name, built from the stem and the target;
            // otherwise `file` is the answer as it stands.
            o.cOutputFile = file.isNull() ? optionsFileName(o.cOutputFile, o.cTarget) : file;
            o.cPagescope = pages;
            return true;
        };
        return w;
    }

    QTemporaryDir dir;
    decltype(outputs().printer) saved;
    std::vector<std::pair<int, PageRange>> printed;
    std::vector<CusOptions> asked;
    QStringList hints;
};

TEST_F(PreviewerTest, PagesAreDrawnWhenSeen) {
    Fixture f(80);  // 20 pages
    ASSERT_EQ(f.doc.pageCount(), 20);
    Zqpreview w(&f.job, f.doc);
    w.resize(700, 500);
    w.show();
    // Pages are drawn as part of showing the window, so the count means nothing until it is on
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pagesRendered() >= 1; }));
    // A few pages may be in view at once, but drawing all 20 up front would break this limit.
    EXPECT_LE(w.pagesRendered(), 3);
    EXPECT_EQ(w.currentPage(), 1);
    EXPECT_EQ(w.preportname, QStringLiteral("rpcust"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("報表預覽器 V1.0"));

    const int before = w.pagesRendered();
    // Jumping from page 1 to 17 must not draw the pages passed over: the total may reach 6, not
    // 17.
    w.gotoPage(17);
    EXPECT_EQ(w.currentPage(), 17);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.pagesRendered() > before; }));
    EXPECT_LE(w.pagesRendered(), 6);
    // Page numbers out of range go to the nearest end: 99 to page 20, 0 to page 1.
    w.gotoPage(99);
    EXPECT_EQ(w.currentPage(), 20);
    w.gotoPage(0);
    EXPECT_EQ(w.currentPage(), 1);
    // The zoom changes where each page lies, so the jump and the page read back must both use the
    // new size.
    w.setZoom(2.0);
    w.gotoPage(5);
    EXPECT_EQ(w.currentPage(), 5);
    EXPECT_DOUBLE_EQ(w.zoom(), 2.0);
}

TEST_F(PreviewerTest, CaptionInEnglishTexts) {
    // Set before the window is built, as the captions are read right after construction.
    setEnglish(true);
    Fixture f(2);
    Zqpreview w(&f.job, f.doc);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Preview V1.0"));
    EXPECT_EQ(w.toolBar()->windowTitle(), QStringLiteral("Report Tool v1.0"));
}

TEST_F(PreviewerTest, ToolBarButtonsCarryTheirTips) {
    Fixture f(2);
    Zqpreview w(&f.job, f.doc);
    const struct {
        const char* button;
        const char* tip;
    } cases[] = {{"findbtn", "Seek string data"}, {"prtbtn", "列印文件"},  {"quitbtn", "結束"},
                 {"excelbtn", "轉EXCEL"},         {"wordbtn", "轉WORD"},   {"pdfbtn", "轉英文PDF"},
                 {"htmlbtn", "轉HTML"},           {"jpgbtn", "轉JPG"},     {"txtbtn", "轉文字檔TXT"},
                 {"zqmailbtn", "E-MAIL電子郵件"}};
    for (const auto& c : cases) {
        // The lookup searches below the tool bar, so the actions must be its children and keep
        // their object names.
        auto* a = w.toolBar()->findChild<QAction*>(QString::fromLatin1(c.button));
        ASSERT_TRUE(a) << c.button;
        // Compared as UTF-8 strings, the same bytes as the literals above, so a mismatch is
        // printed readably.
        EXPECT_EQ(a->toolTip().toStdString(), c.tip) << c.button;
    }
}

TEST_F(PreviewerTest, FindGoesFromHitToHitThenStops) {
    // Three pages: C001 to C004, C005 to C008, C009 to C012. Row 6, the only one with "華南", is on
    // the second.
    Fixture f(12);
    Zqpreview w(&f.job, f.doc);
    w.resize(700, 500);
    w.show();
    // "客戶" is in every row and the header: the page header of page 1 first.
    ASSERT_TRUE(w.findText(QStringLiteral("客戶")));
    EXPECT_EQ(w.currentHit()->page, 0);
    ASSERT_TRUE(w.findText(QStringLiteral("華南")));
    // A hit counts pages from 0 and currentPage from 1, so hit page 1 is current page 2.
    EXPECT_EQ(w.currentHit()->page, 1);
    EXPECT_EQ(w.currentPage(), 2);
    // The search does not wrap around by itself. Running out of hits returns false and clears the
    // current hit, and that makes the next call start from the beginning.
    EXPECT_FALSE(w.findText(QStringLiteral("華南")));  // no more
    EXPECT_FALSE(w.currentHit());
    EXPECT_TRUE(w.findText(QStringLiteral("華南")));  // and from the start again
    EXPECT_FALSE(w.findText(QStringLiteral("沒有這個")));
    EXPECT_TRUE(w.findText(QStringLiteral("c012")));  // case does not matter
    EXPECT_EQ(w.currentHit()->page, 2);
}

TEST_F(PreviewerTest, PrintFollowsThePageRangeAnswer) {
    Fixture f(12);
    struct Case {
        const char* answer;
        bool prints;
        // NOPRT prints nothing and ALL gives 0-0, the whole report. Other texts follow the
        // previewer's rules, so "5-" is page 5 alone and "9-5" is swapped. Ranges beyond the three
        // pages are handed on unclipped, as "-9" becoming 1-9 shows.
        int first, last;
    } cases[] = {
        {"NOPRT", false, 0, 0}, {"ALL", true, 0, 0},     {"", true, 0, 0},
        {"5-", true, 5, 5},     {"    5-     ", true, 5, 5}, {"-9", true, 1, 9},
        {"9-5", true, 5, 9},    {"2-3", true, 2, 3},
    };
    for (const Case& c : cases) {
        // The recorder belongs to the fixture and would otherwise carry over the print of the case
        // before.
        printed.clear();
        auto w = open(f);
        w->askPages = [&](QWidget*) { return QString::fromUtf8(c.answer); };
        w->printReport();
        // Fatal, because the lines below read the first entry.
        ASSERT_EQ(printed.size(), c.prints ? 1u : 0u) << c.answer;
        if (!c.prints) continue;
        // The whole report of three pages goes to the printer, with the range beside it.
        EXPECT_EQ(printed[0].first, 3) << c.answer;
        EXPECT_EQ(printed[0].second.first, c.first) << c.answer;
        EXPECT_EQ(printed[0].second.last, c.last) << c.answer;
    }
}

TEST_F(PreviewerTest, OptionsDialogProposesTheNameAndAsksThePages) {
    struct Case {
        ExportFormat format;
        const char* name;
    } cases[] = {{ExportFormat::Xls, "output.XLS"},  {ExportFormat::Html, "output.HTML"},
                 {ExportFormat::Pdf, "output.PDF"},  {ExportFormat::Doc, "output.DOC"},
                 {ExportFormat::Txt, "output.TXT"},  {ExportFormat::Jpg, "output.JPG"},
                 {ExportFormat::Document, "output.ZQR"}};
    for (const Case& c : cases) {
        CusOptions o{QString(), formatCode(c.format), QStringLiteral("output")};
        // The dialog is not shown here; its controls are filled by the constructor already.
        Frmoptions dlg(o, conversionHint(c.format));
        auto* file = dlg.findChild<QLineEdit*>(QStringLiteral("txtfile"));
        auto* list = dlg.findChild<QComboBox*>(QStringLiteral("cbotarget"));
        EXPECT_EQ(file->text(), QString::fromLatin1(c.name));
        // The format was settled by the button pressed, so the list shows it but cannot be
        // changed.
        EXPECT_FALSE(list->isEnabled());
        EXPECT_EQ(list->currentData().toString(), formatCode(c.format));
        EXPECT_FALSE(dlg.findChild<QLineEdit*>(QStringLiteral("txtpages"))->isEnabled());
        // Pictures are made of all pages, so for JPG there is no range to choose.
        EXPECT_EQ(dlg.findChild<QRadioButton*>(QStringLiteral("option2"))->isEnabled(), c.format != ExportFormat::Jpg);
    }
    // The folder is dropped and only the last suffix is replaced: "rep.old.txt" keeps ".old".
    EXPECT_EQ(optionsFileName(QStringLiteral("/home/u/rep.old.txt"), QStringLiteral("PDF")),
              QStringLiteral("rep.old.PDF"));

    // Pages chosen: the range as typed; "全部" again: blank.
    CusOptions o{QString(), QStringLiteral("TXT"), QStringLiteral("output")};
    {
        // The dialog writes its answer into `o`. The three blocks share it in turn, each opening
        // with what the one before left, so their order matters.
        Frmoptions dlg(o, QString());
        dlg.show();
        test::clickButton(dlg.findChild<QRadioButton*>(QStringLiteral("option2")));
        auto* range = dlg.findChild<QLineEdit*>(QStringLiteral("txtpages"));
        EXPECT_TRUE(range->isEnabled());
        QTest::mouseClick(range, Qt::LeftButton, {}, range->rect().center());
        QTest::keyClick(range, Qt::Key_Home);
        // The dash is fixed between two fields of three places. "2" and two blanks fill the left
        // one, the caret passes the dash, and "3" starts the right one, giving "2  -3  ".
        QTest::keyClicks(range, QStringLiteral("2  3"));
        test::fillField(dlg.findChild<QLineEdit*>(QStringLiteral("txtfile")), QStringLiteral("mine.TXT"));
        test::clickButton(dlg.findChild<QPushButton*>(QStringLiteral("cmdok")));
        EXPECT_EQ(o.cOutputFile, QStringLiteral("mine.TXT"));
        EXPECT_EQ(o.cPagescope, QStringLiteral("2  -3  "));
        // The blanks inside the text do not disturb the reading: it gives 2 and 3.
        EXPECT_EQ(previewRange(o.cPagescope).first, 2);
        EXPECT_EQ(previewRange(o.cPagescope).last, 3);
    }
    {
        Frmoptions dlg(o, QString());  // opens with the range chosen
        dlg.show();
        // The range kept in `o` is enough to select the pages option, without a click.
        EXPECT_TRUE(dlg.findChild<QRadioButton*>(QStringLiteral("option2"))->isChecked());
        test::clickButton(dlg.findChild<QRadioButton*>(QStringLiteral("option1")));
        test::clickButton(dlg.findChild<QPushButton*>(QStringLiteral("cmdok")));
        EXPECT_EQ(o.cPagescope, QString());
    }
    {
        Frmoptions dlg(o, QString());
        QTest::keyClick(&dlg, Qt::Key_Escape);
        // Esc is reported through the file name: the one chosen earlier is cleared, which tells
        // the caller to stop.
        EXPECT_EQ(o.cOutputFile, QString());
    }
}

// The dialog shows the folder the file goes into: the export folder for a
// bare name, the typed folder for a path.
TEST_F(PreviewerTest, OptionsDialogShowsTheFolderItWritesInto) {
    CusOptions o{QString(), formatCode(ExportFormat::Pdf), QStringLiteral("output")};
    Frmoptions dlg(o, conversionHint(ExportFormat::Pdf));
    dlg.show();
    auto* folder = dlg.findChild<QLabel*>(QStringLiteral("lblfolder"));
    ASSERT_TRUE(folder);
    EXPECT_TRUE(folder->isVisible());
    // Compared as an absolute path, since the label shows where the file will really go.
    EXPECT_EQ(folder->text(), QDir(dir.path()).absolutePath());
    // The folder "month" is not made: the label follows the typed text and does not depend on the
    // folder existing.
    const QString elsewhere = dir.filePath(QStringLiteral("month/june.PDF"));
    test::fillField(dlg.findChild<QLineEdit*>(QStringLiteral("txtfile")), elsewhere);
    EXPECT_EQ(folder->text(), dir.filePath(QStringLiteral("month")));
    test::clickButton(dlg.findChild<QPushButton*>(QStringLiteral("cmdok")));
    // A name with a folder comes back whole, not cut to its last part.
    EXPECT_EQ(o.cOutputFile, elsewhere);
}

TEST_F(PreviewerTest, EveryConversionWritesItsFormat) {
    Fixture f(12);
    // PDF, XLS and DOC must stay the first three, because the hints are checked by position after
    // the loop.
    struct Case {
        ExportFormat format;
        const char* file;
    } cases[] = {{ExportFormat::Pdf, "r.PDF"},  {ExportFormat::Xls, "r.XLS"}, {ExportFormat::Doc, "r.DOC"},
                 {ExportFormat::Html, "r.HTML"}, {ExportFormat::Txt, "r.TXT"}, {ExportFormat::Document, "r.ZQR"}};
    for (const Case& c : cases) {
        MsgboxAnswerer answers;
        auto w = open(f, QString::fromLatin1(c.file));
        w->convert(c.format);
        EXPECT_EQ(answers.count(), 0) << c.file;  // success is silent
        ASSERT_EQ(asked.back().cTarget, formatCode(c.format));
        // The previewer proposes a bare stem; the suffix is added on the options side.
        EXPECT_EQ(asked.back().cOutputFile, QStringLiteral("output"));
        const QString path = dir.filePath(QString::fromLatin1(c.file));
        ASSERT_TRUE(QFileInfo::exists(path)) << c.file;
        QString text;
        switch (c.format) {
        // The final "-" sends the text to standard output, where `run` collects it.
        case ExportFormat::Pdf: text = run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")}); break;
        // Despite the suffix, the file is a zip package in the newer Excel form, which keeps cell
        // texts in this entry.
        case ExportFormat::Xls: text = test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")); break;
        // Likewise a zip package, with the text in content.xml as in OpenDocument files.
        case ExportFormat::Doc: text = test::zipEntry(path, QStringLiteral("content.xml")); break;
        case ExportFormat::Document: {
            // Reading the saved document back tests both directions, and the text of its pages is
            // put together for the search below.
            const Document back = readDocument(path);
            for (int i = 0; i < back.pageCount(); ++i) text += back.pageText(i).join(u'\n');
            break;
        }
        default: text = readText(path); break;
        }
        // The header title, the last row on the last page and row 6 on the middle page: a
        // conversion that stops early lacks at least one.
        for (const char* t : {"客戶名單", "C012", "華南客戶"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << c.file << " lacks " << t;
    }
    EXPECT_TRUE(hints[0].startsWith(QStringLiteral("PDF")));
    EXPECT_TRUE(hints[1].startsWith(QStringLiteral("Excel轉檔會因資料")));
    EXPECT_TRUE(hints[2].startsWith(QStringLiteral("WORD轉檔會因資料")));
}

TEST_F(PreviewerTest, ARangeIsShownFirstExceptForHtml) {
    // Page 3 holds C009 to C012. C008 ends page 2, so the two checks below sit right at the edge
    // of the range.
    Fixture f(12);
    for (ExportFormat format : {ExportFormat::Pdf, ExportFormat::Html, ExportFormat::Txt}) {
        MsgboxAnswerer answers;
        const QString name = QStringLiteral("part.") + formatCode(format);
        auto w = open(f, name, QStringLiteral("  3-  3"));
        w->convert(format);
        if (format == ExportFormat::Html) {
            EXPECT_EQ(answers.count(), 0);
        } else {
            // The message carries the range with its leading blanks trimmed; those after the dash
            // stay, so "  3-  3" reads "3-  3".
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind, u'D');
            EXPECT_EQ(answers.last().text, QStringLiteral("3-  3"));
        }
        const QString path = dir.filePath(name);
        // The text in a PDF is not readable from the raw file, so it goes through pdftotext; the
        // other two are read directly.
        const QString text = format == ExportFormat::Pdf
                                 ? run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")})
                                 : readText(path);
        EXPECT_TRUE(text.contains(QStringLiteral("C009"))) << name.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("C008"))) << name.toStdString();
    }
}

TEST_F(PreviewerTest, CancelledOrExistingFileLeavesThingsAlone) {
    Fixture f(4);
    {
        auto w = open(f, QStringLiteral(""));
        MsgboxAnswerer answers;
        w->convert(ExportFormat::Txt);
        EXPECT_EQ(answers.count(), 0);
        // The folder is new for this test, so an empty listing proves that nothing was written.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    }
    const QString path = dir.filePath(QStringLiteral("keep.TXT"));
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old text");
    // Closed so that the old text is on disk before the conversion looks at the file.
    old.close();
    auto w = open(f, QStringLiteral("keep.TXT"));
    {
        MsgboxAnswerer answers{IdNo};
        // The existing file brings up a yes/no question, kind 'Y', and No leaves its contents as
        // they were.
        w->convert(ExportFormat::Txt);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'Y');
        EXPECT_EQ(readText(path), QStringLiteral("old text"));
    }
    {
        MsgboxAnswerer answers{IdYes};
        // The same window is used again: a refused conversion does not spoil the next one. The
        // single message is the question, since success itself is silent.
        w->convert(ExportFormat::Txt);
        EXPECT_EQ(answers.count(), 1);
        EXPECT_TRUE(readText(path).contains(QStringLiteral("C004")));
    }
}

TEST_F(PreviewerTest, FailedConversionSaysWhy) {
    Fixture f(4);
    // The folders in this path do not exist and are not made for the file, so writing it fails.
    auto w = open(f, dir.filePath(QStringLiteral("missing/folder/r.PDF")));
    MsgboxAnswerer answers;
    w->convert(ExportFormat::Pdf);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.startsWith(QStringLiteral("轉檔失敗: "))) << answers.last().text.toStdString();
    // There must be a reason behind the prefix; its wording may differ by system and is not
    // checked.
    EXPECT_GT(answers.last().text.size(), QStringLiteral("轉檔失敗: ").size());
}

TEST_F(PreviewerTest, PicturesNamedByPageIgnoringTheRange) {
    Fixture f(16);  // four pages
    {
        MsgboxAnswerer answers;
        // The answer asks for pages 2 to 3, yet four pictures are expected. The ".JPG" is taken
        // off the name and each page adds its number and ".JPG": output1.JPG to output4.JPG.
        auto w = open(f, QStringLiteral("output.JPG"), QStringLiteral("2-3"));
        w->convertJpg();
        for (int i = 1; i <= 4; ++i) {
            const QString p = dir.filePath(QStringLiteral("output%1.JPG").arg(i));
            // A missing or unreadable file has an empty format, so this checks existence and
            // contents together.
            EXPECT_EQ(QImageReader(p).format(), QByteArray("jpeg")) << i;
        }
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("output5.JPG"))));
        ASSERT_EQ(answers.count(), 1);
        // The number of pictures is padded to five places, and the path is the stem with its
        // folder, followed by the first picture's ending.
        EXPECT_EQ(answers.last().text, QStringLiteral("轉檔完成,共轉    4張,主檔名為:") + dir.filePath(QStringLiteral("output")) +
                                           QStringLiteral("1.JPG...."));
    }
    {
        // A lower-case ".jpg" stays before the number.
        MsgboxAnswerer answers;
        auto w = open(f, QStringLiteral("scan.jpg"));
        w->convertJpg();
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("scan.jpg1.JPG"))));
        EXPECT_TRUE(QFileInfo::exists(dir.filePath(QStringLiteral("scan.jpg4.JPG"))));
    }
    {
        // Existing pictures are replaced only after the question.
        MsgboxAnswerer answers{IdNo};
        // Relies on the pictures left by the first block of this test; an unchanged time means the
        // file was not written again.
        const QDateTime before = QFileInfo(dir.filePath(QStringLiteral("output1.JPG"))).lastModified();
        auto w = open(f, QStringLiteral("output.JPG"));
        w->convertJpg();
        // Four pictures are in the way, but a No ends the run after one question.
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'Y');
        EXPECT_EQ(QFileInfo(dir.filePath(QStringLiteral("output1.JPG"))).lastModified(), before);
    }
}

TEST_F(PreviewerTest, OpenedDocumentIsShownButTheReportIsWhatIsConverted) {
    Fixture f(8);
    Fixture other(20);
    other.doc.layoutName = QStringLiteral("other");
    // Changes the drawn texts alone, turning C001 into X001 and so on, so that anything coming
    // from the saved document can be told from the report's own rows.
    for (auto& page : other.doc.pages)
        for (auto& op : page.ops)
            if (op.text.startsWith(u'C')) op.text.replace(0, 1, u'X');
    // Hides the fixture's member of the same name, which TearDown still uses to restore the
    // printer.
    const QString saved = dir.filePath(QStringLiteral("saved.ZQR"));
    writeDocument(other.doc, saved);

    auto w = open(f, QStringLiteral("after.TXT"));
    // A failed open returns false and leaves the two pages of the report on show.
    EXPECT_FALSE(w->openDocument(dir.filePath(QStringLiteral("none.ZQR"))));
    EXPECT_EQ(w->shown().pageCount(), 2);  // kept as it was
    // The call without a path gets its file from this function instead of a file dialog.
    w->askOpenFile = [&](QWidget*) { return saved; };
    w->openDocument();
    ASSERT_TRUE(w->oreport);
    // Twenty rows make five pages, against two for the report's eight.
    EXPECT_EQ(w->shown().pageCount(), 5);
    EXPECT_TRUE(w->findText(QStringLiteral("X017")));

    // Conversion runs from the job, not from the pages on show: C008 is the report's last row, and
    // no X code may appear.
    w->convert(ExportFormat::Txt);
    const QString text = readText(dir.filePath(QStringLiteral("after.TXT")));
    EXPECT_TRUE(text.contains(QStringLiteral("C008")));
    EXPECT_FALSE(text.contains(QStringLiteral("X0")));
    w->askPages = [](QWidget*) { return QStringLiteral("ALL"); };
    w->printReport();
    ASSERT_EQ(printed.size(), 1u);
    EXPECT_EQ(printed[0].first, 2);  // the report's two pages, not the document's five
}

TEST_F(PreviewerTest, MailOpensAnEmptyMessageOrWarns) {
    Fixture f(4);
    auto w = open(f);
    const QString savedClient = rt::state()._xmailclient;
    const QString log = dir.filePath(QStringLiteral("mail.log"));
    const QString client = dir.filePath(QStringLiteral("mailclient.sh"));
    QFile script(client);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(QStringLiteral("#!/bin/sh\necho \"[$#] $*\" > '%1'\n").arg(log).toUtf8());
    // Closed before use, since Linux refuses to run a file that is still open for writing.
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Compared at the end: opening a mail must leave the working folder as it was, whether or not
    // the client started.
    const QString folder = QDir::currentPath();
    {
        rt::state()._xmailclient = client;
        MsgboxAnswerer answers;
        w->mail();
        EXPECT_EQ(answers.count(), 0);
        // The client is a separate process and may still be running when mail() returns. Waiting
        // for a size above 0 matters, as the shell creates the log before it writes the line.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFileInfo(log).size() > 0; }, 5000));
        EXPECT_FALSE(readText(log).contains(QStringLiteral("attach")));  // nothing of the report
    }
    {
        // A client that cannot be found gives one message for the user instead of failing
        // silently.
        rt::state()._xmailclient = dir.filePath(QStringLiteral("no-such-client"));
        MsgboxAnswerer answers;
        w->mail();
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().text, QStringLiteral("電子郵件服務程式未安裝完整,請洽硬體資訊人員"));
    }
    // The mail client is state shared by the whole process, so later tests need the old value
    // back.
    rt::state()._xmailclient = savedClient;
    EXPECT_EQ(QDir::currentPath(), folder);
}

TEST_F(PreviewerTest, InstalledAsThePrintEntrysPreviewer) {
    installPreviewer();
    // The hook opens the modal window; closing it returns to the caller.
    Fixture f(4);
    bool shown = false;
    // Queued beforehand because the call below blocks in the modal window's loop, which is where
    // this runs.
    QTimer::singleShot(0, [&] {
        // The window is made inside the hook and no pointer comes out, so it is searched for among
        // the top-level widgets.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<Zqpreview*>(top); p && p->isVisible()) {
                // Read before closing, while the window is still open as the caller made it;
                // closing then ends the loop and lets the call below return.
                shown = p->windowModality() == Qt::ApplicationModal;
                p->close();
            }
    });
    zqpreview(f.job, f.doc);
    EXPECT_TRUE(shown);
    // Takes the hook out again, so that a later preview does not open a window that nobody closes.
    setPreviewerHook({});
}

}  // namespace
}  // namespace zq::printing
