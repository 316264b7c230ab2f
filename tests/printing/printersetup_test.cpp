// Printer and page set-up: the listing of a confirmed set-up, the printer
// environment kept in layouts (taken, used, cleared for every layout), the
// PDF print for scripts and the desktop launcher.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/db/database.h"
#include "printing/exports.h"
#include "printing/pdfdriver.h"
#include "printing/printersetup.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"

namespace zq::printing {
namespace {

// Positions count from 1, so position 92 is index 91 of the string and pos must lie within 1 to
// 500. A string that is too short is first padded on the right, with blanks for set 1 and with
// zeros for the other sets, so the index exists. The whole string is then stored back, and the
// mark stays until a test resets it.
void setMark(QChar set, int pos, QChar value) {
    QString s = rt::settings().text(set);
    if (s.size() < 500) s = s.leftJustified(500, set == u'1' ? u' ' : u'0');
    s[pos - 1] = value;
    rt::settings().setText(set, s);
}

QString valueOf(const QVector<SetupRow>& rows, const QString& src, const QString& name) {
    for (const SetupRow& r : rows)
        if (r.src == src && r.name == name) return r.value;
    return QStringLiteral("<none>");
}

// The two sources measure a turned page differently. With A4 landscape the PAGESETUPDLG rows give
// the page as it lies, 297 wide and 210 high, while the DEVMODE rows keep the upright sheet, 210
// wide and 297 long, and report the turn as orientation 2.
TEST(PrinterSetup, ListsTheChosenSetupInMillimetres) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QStringLiteral("/tmp/x.pdf"));
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setPageMargins(QMarginsF(15, 10, 12, 8), QPageLayout::Millimeter);
    printer.setCopyCount(2);

    struct Case {
        const char* src;
        const char* chinese;
        const char* english;
        const char* value;
    } cases[] = {
        {"PAGESETUPDLG", "紙張寬(Paper width)", "Paper width", "297.00"},
        {"PAGESETUPDLG", "紙張高(Paper height)", "Paper height", "210.00"},
        {"PAGESETUPDLG", "左邊界(Margin left)", "Margin left", "15.00"},
        {"PAGESETUPDLG", "上編界(Margin top)", "Margin top", "10.00"},
        {"PAGESETUPDLG", "下編界(Margin bottom)", "Margin bottom", "8.00"},
        {"DEVMODE", "方向性(Orientation)", "Orientation", "2.00"},
        {"DEVMODE", "紙張長(Paper length)", "Paper length", "297.00"},
        {"DEVMODE", "紙張寬(Paper width)", "Paper width", "210.00"},
        {"DEVMODE", "列印份數(Copies)", "Copies", "2.00"},
        {"DEVMODE", "紙張名稱(Form name)", "Form name", "A4"},
        {"DEVNAMES", "輸出埠(Output port)", "Output port", "/tmp/x.pdf"},
        {"DEVNAMES", "預設印表機(The printer is default)", "The printer is default", "0.00"},
    };
    // Mark 97 of set 0 chooses the language of the row names: "!" gives the plain English name,
    // "0" the Chinese one with the English in brackets. Sources and values must be the same in
    // both passes.
    for (bool english : {false, true}) {
        setMark(u'0', 97, english ? u'!' : u'0');
        const QVector<SetupRow> rows = setupRows(printer);
        for (const Case& c : cases)
            EXPECT_EQ(valueOf(rows, QString::fromLatin1(c.src), QString::fromUtf8(english ? c.english : c.chinese)),
                      QString::fromUtf8(c.value))
                << c.english << (english ? " (English)" : "");
        // Every listed row is held to these limits, not just the ones in the table: 40 characters
        // for a name and 80 for a value.
        for (const SetupRow& r : rows) {
            EXPECT_LE(r.name.size(), 40);
            EXPECT_LE(r.value.size(), 80);
        }
    }
    // The settings outlive this test, and other tests look rows up by their Chinese names, so the
    // language mark has to go back.
    setMark(u'0', 97, u'0');
}

TEST(PrinterSetup, DriverFactsFromAPpd) {
    // The sample holds traps for the parser: a version inside a comment line, a model name ahead
    // of the nick name, a line ending in CR LF, and defaults that differ from the only choices
    // listed.
    const QByteArray ppd =
        "*PPD-Adobe: \"4.3\"\n"
        "*% *FileVersion: \"9.9\" in a comment\n"
        "*FileVersion: \"2.1\"\n"
        "*ModelName: \"Model only\"\n"
        "*NickName: \"Office Laser, driver 3\"\r\n"
        "*OpenUI *MediaType/Media Type: PickOne\n"
        "*DefaultMediaType: Glossy\n"
        "*MediaType Plain/Plain Paper: \"\"\n"
        "*DefaultDithering: Stochastic\n"
        "*Dithering Fine/Fine: \"\"\n";
    const QueueFacts f = ppdFacts(ppd);
    // The 9.9 in the comment line comes first and must be passed over.
    EXPECT_EQ(f.driverVersion, QStringLiteral("2.1"));
    EXPECT_EQ(f.driverName, QStringLiteral("Office Laser, driver 3"));
    // The default keyword decides, not the list of choices, so Glossy is expected although only
    // Plain is offered. The dithering below works the same way.
    EXPECT_EQ(f.mediaType, QStringLiteral("Glossy"));
    EXPECT_EQ(f.ditherType, QStringLiteral("Stochastic"));
    // The settings size is the length of the PPD text in bytes. The text names no scale, so 100 is
    // expected.
    EXPECT_EQ(f.settingsSize, ppd.size());
    EXPECT_EQ(f.scale, 100);
    // Without a nick name the model names the driver.
    EXPECT_EQ(ppdFacts("*ModelName: \"Model only\"\n").driverName, QStringLiteral("Model only"));
    // A queue that does not exist is reported through the known flag, which callers can test
    // before using the other facts.
    EXPECT_FALSE(queueFacts(QStringLiteral("nosuchqueue")).known);
}

// The queue of the private CUPS server that scripts/test starts.
TEST(PrinterSetup, ListsWhatCupsSaysOfTheQueue) {
    const QString queue = qEnvironmentVariable("ZQ_TEST_PRINTER");
    // GTEST_SKIP leaves the test at once, so nothing below runs without the queue.
    if (queue.isEmpty()) GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue));  // the printer choice lists it
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(queue);
    const QVector<SetupRow> rows = setupRows(printer);
    struct Case {
        const char* src;
        const char* name;
        const char* value;
    } cases[] = {
        {"DEVMODE", "印表機名稱(Device name)", "zqpdf"},
        {"DEVMODE", "驅動程式版本(Driver version)", "1.0"},
        {"DEVMODE", "度量(Scale)", "100.00"},
        {"DEVMODE", "媒體(Media type)", "Plain"},
        {"DEVMODE", "Ditherting type", "Fine"},
        {"DEVNAMES", "驅動程式(Device driver name)", "ZQ PDF file printer"},
        {"DEVNAMES", "印表機名稱(Device name)", "zqpdf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(valueOf(rows, QString::fromLatin1(c.src), QString::fromUtf8(c.name)), QString::fromUtf8(c.value))
            << c.name;
    EXPECT_GT(valueOf(rows, QStringLiteral("DEVMODE"), QStringLiteral("DEVMODE structure size")).toDouble(), 1000);
    EXPECT_EQ(valueOf(rows, QStringLiteral("DEVNAMES"), QStringLiteral("輸出埠(Output port)")),
              QUrl::fromLocalFile(qEnvironmentVariable("ZQ_TEST_PRINTER_FILE")).toString());
    // The printer-mode rows keep their order: version third, dithering last.
    QStringList order;
    for (const SetupRow& r : rows)
        if (r.src == QLatin1String("DEVMODE")) order << r.name;
    // indexOf counts from 0, so 2 is the third row.
    EXPECT_EQ(order.indexOf(QStringLiteral("驅動程式版本(Driver version)")), 2);
    EXPECT_EQ(order.indexOf(QStringLiteral("Ditherting type")), order.size() - 1);
}

// Gives each test its own program folder with an empty rpt folder for layouts. The program printer
// is shared by the whole process, so its page size and copy count are saved before a test and put
// back after it.
class LayoutFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir(dir.path()).mkpath(QStringLiteral("rpt"));
        rt::setProgramFolder(dir.path());
        // Set 1 starts as 500 blanks, so no mark left by another test can switch anything on.
        rt::settings().setText(u'1', QString(500, u' '));
        QPrinter& p = rt::programPrinter();
        savedSize = p.pageLayout().pageSize();
        savedCopies = p.copyCount();
    }
    void TearDown() override {
        rt::programPrinter().setPageSize(savedSize);
        rt::programPrinter().setCopyCount(savedCopies);
        rt::settings().setText(u'1', QString());
    }
    QString rpt(const QString& name) const { return QDir(dir.path()).filePath(QStringLiteral("rpt/") + name); }
    // The file is closed when f goes out of scope, so its content is on disk by the time the
    // helper returns. A failed open ends only this helper, not the calling test.
    void write(const QString& name, const QByteArray& json) {
        QFile f(rpt(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }
    // Reads the file anew on each call, so the tests see what was really saved.
    report::Layout load(const QString& name) { return report::Layout::load(rpt(name)); }

    QTemporaryDir dir;
    QPageSize savedSize;
    int savedCopies = 1;
};

// Copies, source and printer all differ from the cleared state, so a clearing that skips one of
// them shows up.
const char* kReport = R"({"page": {"paper": "B5", "copies": 3, "source": "Upper", "printer": "P1"},
    "bands": {"detail": {"height": 5, "items": []}}})";
const char* kLabel = R"({"page": {"paper": "custom", "width": 100, "height": 40, "copies": 2, "printer": "LBL"},
    "labels": {"across": 2, "width": 45, "height": 35},
    "bands": {"detail": {"height": 35, "items": []}}})";

TEST_F(LayoutFolderTest, PrinterEnvironmentWrittenIntoALayout) {
    // The file is written as RpCtm.json but asked for as rpctm below, so the layout must be found
    // whatever the case of its name.
    write(QStringLiteral("RpCtm.json"), kReport);
    rt::programPrinter().setPageSize(QPageSize(QPageSize::A5));
    rt::programPrinter().setCopyCount(0);  // no copies count as one

    setMark(u'1', 92, u'0');  // switched off
    // Switched off counts as success: the call returns true and leaves the file alone, so the
    // paper is still B5.
    EXPECT_TRUE(set92pzno(QStringLiteral("rpctm")));
    EXPECT_EQ(load(QStringLiteral("RpCtm.json")).page.paper, QStringLiteral("B5"));

    setMark(u'1', 92, u'1');
    QString why;
    ASSERT_TRUE(set92pzno(QStringLiteral("rpctm"), &why)) << why.toStdString();
    const report::PageSetup page = load(QStringLiteral("RpCtm.json")).page;
    EXPECT_EQ(page.paper, QStringLiteral("A5"));
    EXPECT_NEAR(page.width, 148, 0.5);
    EXPECT_EQ(page.copies, 1);
    EXPECT_EQ(page.printer, QStringLiteral("P1"));  // the printer is not part of the environment written

    // A name with folder parts is refused even when it leads back to the same layout, as
    // ../rpt/rpctm does. A plain name without a layout fails as well, and a reason is given.
    for (const char* bad : {"../rpt/rpctm", "rpnone", "/tmp/rpctm"}) {
        EXPECT_FALSE(set92pzno(QString::fromLatin1(bad), &why)) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
}

TEST_F(LayoutFolderTest, ClearingEveryLayoutReportsFirstThenLabels) {
    // The files are written in mixed order on purpose, so the expected sequence must come from the
    // clearing itself.
    write(QStringLiteral("rpb.json"), kReport);
    write(QStringLiteral("lpa.json"), kLabel);
    write(QStringLiteral("rpc.json"), kReport);
    // This JSON is cut off and cannot be read. It must cost one warning, while the other layouts
    // are still cleared and the closing message still appears.
    write(QStringLiteral("broken.json"), "{\"page\": ");
    MsgboxAnswerer answers;
    Allrptset window;
    window.run();
    const QStringList texts = answers.texts();
    // Three progress texts, one warning and the end. This has to be a fatal check because the
    // lines below index into the list.
    ASSERT_EQ(texts.size(), 5);
    EXPECT_EQ(texts[0], QStringLiteral("整理報表中...請稍候!         1"));
    EXPECT_EQ(texts[1], QStringLiteral("整理報表中...請稍候!         2"));
    // The counter starts again at 1 for the labels.
    EXPECT_EQ(texts[2], QStringLiteral("整理標籤中...請稍候!         1"));
    EXPECT_EQ(answers.messages()[3].kind, u'W');
    EXPECT_TRUE(texts[3].contains(QStringLiteral("broken.json")));
    EXPECT_EQ(texts[4], QStringLiteral("重置已完成"));
    for (const char* name : {"rpb.json", "rpc.json", "lpa.json"}) {
        const report::Layout l = load(QString::fromLatin1(name));
        EXPECT_TRUE(l.page.printer.isEmpty()) << name;
        EXPECT_TRUE(l.page.source.isEmpty()) << name;
        EXPECT_EQ(l.page.copies, 1) << name;
    }
    EXPECT_EQ(load(QStringLiteral("rpb.json")).page.paper, QStringLiteral("B5"));  // the paper stays
    // A custom paper size survives the clearing just as a named paper does.
    EXPECT_DOUBLE_EQ(load(QStringLiteral("lpa.json")).page.height, 40);
}

TEST_F(LayoutFolderTest, EmptyFolderShowsOnlyTheEnd) {
    MsgboxAnswerer answers;
    Allrptset().run();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("重置已完成")});
}

TEST(PrinterSetup, LayoutEnvironmentGoesOntoThePrinter) {
    QPrinter printer;
    report::PageSetup page;
    page.copies = 4;
    page.source = QStringLiteral("manual");
    page.printer = QStringLiteral("no such printer here");
    const QString before = printer.printerName();
    usePrinterEnvironment(page, printer);
    EXPECT_EQ(printer.copyCount(), 4);
    EXPECT_EQ(printer.printerName(), before);  // a printer that is not there is not chosen
}

// ---- PDF for scripts, desktop launcher ----

class ScriptPrintTest : public ::testing::Test {
protected:
    // The order matters: folders first, then the database inside them, its registry, the session
    // on the database, and last the table that the reports print.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        for (const char* f : {"rpt", "tmp", "data", "export"}) root.mkpath(QString::fromLatin1(f));
        rt::setProgramFolder(dir.path());
        rt::state()._xtemppath = root.filePath(QStringLiteral("tmp")) + u'/';
        rt::settings().setText(u'1', QString(500, u' '));
        setExportFolder(root.filePath(QStringLiteral("export")));
        QFile f(root.filePath(QStringLiteral("rpt/rpctm.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(R"({"bands": {"detail": {"height": 10, "items": [
            {"type": "field", "x": 0, "y": 0, "width": 60, "height": 6, "expr": "ctmno + ' ' + ctmname"}]}}})");
        // Closing here writes the layout out now; f itself lives until the end of the set-up.
        f.close();
        db::OpenOptions opts;
        opts.dataFolder = root.filePath(QStringLiteral("data"));
        opts.tempFolder = dir.path();
        database = db::Database::open(opts);
        database->setRegistry(&schema::registry());
        session = std::make_unique<db::DataSession>(*database, schema::registry());
        rows = &rt::createdbf(*session, rt::tempfile(QStringLiteral("F")),
                              {QStringLiteral("ctmno C(10)"), QStringLiteral("ctmname C(40)")});
        // Gives the rows C1 客戶1 to C3 客戶3.
        for (int i = 1; i <= 3; ++i) {
            rows->append();
            rows->setValue(QStringLiteral("ctmno"), QStringLiteral("C%1").arg(i));
            rows->setValue(QStringLiteral("ctmname"), QStringLiteral("客戶%1").arg(i));
        }
        ASSERT_TRUE(rows->tableupdate());
    }
    void TearDown() override {
        // Both folders are process-wide overrides, and empty values remove them so that later
        // tests do not write into a deleted directory.
        setExportFolder({});
        setDesktopFolder({});
        rt::settings().setText(u'1', QString());
    }
    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }

    // Members are destroyed in reverse order: the session goes before the database it refers to,
    // and the folder holding the files goes last. The cursor is a plain pointer and is not freed
    // here.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::DataSession> session;
    db::Cursor* rows = nullptr;
};

TEST_F(ScriptPrintTest, ReportIntoAPdfFileWithoutQuestions) {
    // An empty printer name and BZ in either case must all lead to the PDF file.
    for (const char* printer : {"", "BZ", "bz"}) {
        ReportInput input;
        input.session = session.get();
        input.cursor = rows;
        input.variables[QStringLiteral("nTotpage")] = -1.0;
        MsgboxAnswerer answers;
        QString why;
        ASSERT_TRUE(bz_rpt2pdf(QString::fromLatin1(printer), QStringLiteral("rpctm"), QStringLiteral("ctm.pdf"), input,
                               &why))
            << why.toStdString() << answers.texts().join(u'|').toStdString();
        for (const MsgboxRecord& m : answers.messages()) EXPECT_EQ(m.kind, u'C');  // only the wait text
        QProcess p;
        // The dash sends the extracted text to standard output. If pdftotext cannot be started,
        // waitForFinished returns false and the test fails.
        p.start(QStringLiteral("pdftotext"), {path(QStringLiteral("export/ctm.pdf")), QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        // The layout joins number, blank and name, so the second row must come out as readable
        // text and not merely as drawn shapes.
        EXPECT_TRUE(text.contains(QStringLiteral("C2 客戶2"))) << printer;
    }
}

// A bare name lands in the export folder, and a full path is kept if it lies inside the export or
// temporary folder. Dots are resolved before that check: export/../rpt/d.pdf means rpt/d.pdf and
// is refused.
TEST_F(ScriptPrintTest, PdfOnlyInsideTheExportOrTemporaryFolder) {
    struct Case {
        QString typed;
        QString expected;
    } cases[] = {
        {QStringLiteral("a.pdf"), path(QStringLiteral("export/a.pdf"))},
        {path(QStringLiteral("export/sub/b.pdf")), path(QStringLiteral("export/sub/b.pdf"))},
        {path(QStringLiteral("tmp/c.pdf")), path(QStringLiteral("tmp/c.pdf"))},
        {path(QStringLiteral("export/../rpt/d.pdf")), QString()},
        {path(QStringLiteral("rpt/e.pdf")), QString()},
        {QStringLiteral("/etc/f.pdf"), QString()},
        {QStringLiteral(""), QString()},
    };
    for (const Case& c : cases) {
        QString why;
        EXPECT_EQ(pdfOutputPath(c.typed, &why), c.expected) << c.typed.toStdString();
        // A reason is given exactly when the path is refused.
        EXPECT_EQ(why.isEmpty(), !c.expected.isEmpty()) << c.typed.toStdString();
    }
    ReportInput input;
    input.session = session.get();
    input.cursor = rows;
    QString why;
    // The same rule must hold through the print call itself, which returns false with a reason.
    EXPECT_FALSE(bz_rpt2pdf(QString(), QStringLiteral("rpctm"), QStringLiteral("/etc/x.pdf"), input, &why));
    EXPECT_FALSE(why.isEmpty());
}

TEST_F(ScriptPrintTest, DesktopLauncher) {
    // The set-up does not make this folder, so genlnk has to create it.
    setDesktopFolder(path(QStringLiteral("Desktop")));
    QString why;
    // The blanks around the name are dropped, both in the file name and in the Name key.
    const QString file = genlnk(QStringLiteral(" 出口貿易 "), QStringLiteral("/opt/zq/bin/zqerp \"tr\""),
                                QStringLiteral("/opt/zq/zq.png"), QStringLiteral("/srv/zq"), &why);
    ASSERT_EQ(file, path(QStringLiteral("Desktop/出口貿易.desktop"))) << why.toStdString();
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    // The command is quoted as a whole and its inner quotes are escaped, so the file holds
    // Exec="/opt/zq/bin/zqerp \"tr\"".
    for (const char* line : {"Type=Application", "Name=出口貿易", "Comment=澄禾ERP執行捷徑 2005.05.10",
                             "Exec=\"/opt/zq/bin/zqerp \\\"tr\\\"\"", "Path=/srv/zq", "Icon=/opt/zq/zq.png"})
        EXPECT_TRUE(lines.contains(QString::fromUtf8(line))) << line;
    EXPECT_TRUE(QFileInfo(file).permissions() & QFileDevice::ExeOwner);

    setMark(u'0', 97, u'!');
    const QString en = genlnk(QStringLiteral("zq"), QStringLiteral("/bin/zq"), {}, {}, &why);
    // Reset straight after the call, before any fatal check could leave the test with the English
    // mark still set.
    setMark(u'0', 97, u'0');
    QFile e(en);
    ASSERT_TRUE(e.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(e.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("Comment=Kestrun ERP run path 2005.05.10")));
    // An empty working folder leaves the key out instead of writing it without a value.
    EXPECT_FALSE(text.contains(QStringLiteral("Path=")));

    // The name becomes a file name, so path parts, an empty name and a leading dot are refused
    // with an empty result and a reason.
    for (const char* bad : {"../x", "a/b", "", ".hidden"}) {
        EXPECT_EQ(genlnk(QString::fromLatin1(bad), QStringLiteral("/bin/zq"), {}, {}, &why), QString()) << bad;
        EXPECT_FALSE(why.isEmpty()) << bad;
    }
    // A line break in a value cannot add keys.
    const QString injected = genlnk(QStringLiteral("inj"), QStringLiteral("/bin/zq\nExec=/bin/sh"), {}, {}, &why);
    QFile i(injected);
    ASSERT_TRUE(i.open(QIODevice::ReadOnly));
    int execLines = 0;
    // Counts the lines that begin with Exec=. The second one in the value would make it 2 if the
    // line break reached the file.
    for (const QString& l : QString::fromUtf8(i.readAll()).split(u'\n')) execLines += l.startsWith(QStringLiteral("Exec="));
    EXPECT_EQ(execLines, 1);
}

}  // namespace
}  // namespace zq::printing
