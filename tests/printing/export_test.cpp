// The export path: the window's export script, the raw CSV export and the
// export script made from the default one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/database.h"
#include "printing/export.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "schema/schema.h"
#include "desktop.h"
#include "pdftext.h"

#include <xlsxwriter.h>

namespace {

using namespace zq;

// Returns a null string when the file can't be opened, and that compares equal to an empty one.
// QString::fromUtf8 drops a leading byte order mark, so a comparison through this helper passes
// with or without the mark.
QString readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The ASSERT returns only from this helper, so a test carries on after a failed open, with the
// failure recorded. The QFile destructor closes the file, so the text is on disk before the caller
// runs an export.
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

// Gives each test its own folder tree, database and three-row cursor, and replaces the
// process-wide file opener with one that records paths instead of starting a program.
class ExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        root = QDir(dir.path());
        for (const char* f : {"rpt", "prg", "tmp", "data"}) root.mkpath(QString::fromLatin1(f));
        rt::setProgramFolder(dir.path());
        // The trailing slash matters to the startsWith checks: with it, a path in a sibling folder
        // such as tmp2 can't pass as being inside tmp.
        rt::state()._xtemppath = root.filePath(QStringLiteral("tmp")) + u'/';
        rt::settings().setText(u'1', QString(500, u' '));

        db::OpenOptions opts;
        opts.dataFolder = root.filePath(QStringLiteral("data"));
        // The database gets a different temporary folder from the export's, because tests count
        // the files in tmp.
        opts.tempFolder = dir.path();
        database = db::Database::open(opts);
        database->setRegistry(&schema::registry());
        session = std::make_unique<db::DataSession>(*database, schema::registry());
        cursor = &rt::createdbf(*session, rt::tempfile(QStringLiteral("F")),
                                {QStringLiteral("ctmno C(10)"), QStringLiteral("ctmname C(40)"),
                                 QStringLiteral("credit N(12,2)")});
        // The rows cover the awkward cells: non-ASCII text, a comma together with quotes, an empty
        // name, a trailing zero (1200.50 is exported as 1200.5), a plain zero and a negative
        // amount.
        const struct {
            const char *no, *name, *credit;
        } rows[] = {{"C001", "大同公司", "1200.50"}, {"C002", "Smith, \"Jr\" Ltd", "0"}, {"C003", "", "-3.25"}};
        for (const auto& r : rows) {
            cursor->append();
            cursor->setValue(QStringLiteral("ctmno"), r.no);
            cursor->setValue(QStringLiteral("ctmname"), r.name);
            cursor->setValue(QStringLiteral("credit"), Decimal::fromString(QString::fromLatin1(r.credit)));
        }
        ASSERT_TRUE(cursor->tableupdate());
        // Leaves the cursor on the last row. The expected output still has all three rows, so an
        // export that began at the current record would fail.
        cursor->bottom();

        // fileOpener() returns a reference to shared state, so the old value must be saved before
        // the assignment. The replacement captures this and therefore must not outlive the
        // fixture.
        savedOpener = printing::fileOpener();
        printing::fileOpener() = [this](const QString& path, QString*) {
            opened << path;
            return true;
        };
    }
    // Puts back the shared opener and setting, which would otherwise carry over into later tests;
    // the recording lambda would then point to a destroyed fixture.
    void TearDown() override {
        printing::fileOpener() = savedOpener;
        rt::settings().setText(u'1', QString());
    }
    // Runs one export over the fixture's cursor. The script name is passed without its extension,
    // and the entries in variables are what a script sees, for example as variables.cTitle.
    void runExport(const QString& script = QStringLiteral("ex_ptest")) {
        printing::ReportInput in;
        in.session = session.get();
        in.cursor = cursor;
        in.variables[QStringLiteral("nTotpage")] = -1.0;
        in.variables[QStringLiteral("cTitle")] = QStringLiteral("客戶簡表");
        printing::xReport2(printing::KindExport, QStringLiteral("rpctm"), 0, 0, script, in);
    }
    // The explicit sort is case-sensitive, so upper-case names come first: StdRptExport.bak
    // precedes ex_ptest.bak. Expected lists must be written in that order.
    QStringList prgFiles() const {
        QStringList l = QDir(root.filePath(QStringLiteral("prg"))).entryList(QDir::Files);
        l.sort();
        return l;
    }
    QStringList tempFiles() const { return QDir(rt::state()._xtemppath).entryList(QDir::Files); }

    // Members are destroyed in reverse order, so the session goes before the database it was built
    // on, and the folder is removed last. Keep this order when adding members.
    QTemporaryDir dir;
    QDir root;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::DataSession> session;
    // Points to the cursor that createdbf returned by reference; the fixture does not delete it.
    db::Cursor* cursor = nullptr;
    printing::FileOpener savedOpener;
    QStringList opened;
};

// Lines end in CRLF. The name Smith, "Jr" Ltd holds a comma and quotes, so the cell is wrapped in
// quotes and each inner quote is doubled. An empty cell stays empty, without quotes.
const char* kExpectedCsv =
    "ctmno,ctmname,credit\r\n"
    "C001,大同公司,1200.5\r\n"
    "C002,\"Smith, \"\"Jr\"\" Ltd\",0\r\n"
    "C003,,-3.25\r\n";

TEST_F(ExportTest, CsvHasFieldNamesAndQuotedCells) {
    EXPECT_EQ(printing::csvText(*cursor), QString::fromUtf8(kExpectedCsv));
}

TEST_F(ExportTest, AnExistingScriptRunsWithoutAQuestion) {
    // Any letter case of the file name; the script reads rows and variables.
    writeFile(root.filePath(QStringLiteral("prg/EX_PTest.js")),
              "var f = tempfile('F') + '.csv';\n"
              "writetext(f, csvtext());\n"
              "var g = tempfile('F') + '.txt';\n"
              "writetext(g, rows.length + '|' + fields.join('/') + '|' + rows[0][1] + '|' + variables.cTitle);\n"
              "excelopen(f, 1);\n"
              "excelopen(g, 2);\n");
    // Constructed without answers, since no message is expected; the count below proves that none
    // appeared.
    MsgboxAnswerer answers;
    runExport();
    EXPECT_EQ(answers.count(), 0);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].startsWith(rt::state()._xtemppath));
    EXPECT_EQ(readAll(opened[0]), QString::fromUtf8(kExpectedCsv));
    // rows is indexed by row, then by field, both from zero, so rows[0][1] is the ctmname of the
    // first record.
    EXPECT_EQ(readAll(opened[1]), QStringLiteral("3|ctmno/ctmname/credit|大同公司|客戶簡表"));
    EXPECT_NE(opened[0], opened[1]);
    // The script calls tempfile twice and writes two files. The count would be higher if tempfile
    // left a file of its own under the name without the extension.
    EXPECT_EQ(tempFiles().size(), 2);  // nothing else left behind
}

TEST_F(ExportTest, ScriptErrorsAreShownWithTheirLine) {
    writeFile(root.filePath(QStringLiteral("prg/ex_ptest.js")), "var a = 1;\nnosuchfunction(a);\n");
    MsgboxAnswerer answers;
    runExport();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("有誤,請修正"))) << qPrintable(answers.last().text);
    // The unknown function is called on the script's second line, so the message must carry that
    // number.
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("(2)"))) << qPrintable(answers.last().text);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(ExportTest, ScriptsCannotOpenOrWriteFilesOutsideTheTemporaryFolder) {
    const QString outside = root.filePath(QStringLiteral("prg/ex_other.js"));
    writeFile(root.filePath(QStringLiteral("prg/ex_ptest.js")),
              QStringLiteral("writetext('%1', 'x');\nexcelopen('%1', 1);\n").arg(outside).toUtf8());
    MsgboxAnswerer answers;
    runExport();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(outside));
    // Only a lower bound is checked, so the test doesn't depend on whether the script stops at the
    // refused write or goes on to the refused open.
    EXPECT_GE(answers.count(), 1);
}

TEST_F(ExportTest, YesExportsTheRawRows) {
    MsgboxAnswerer answers{IdYes};
    runExport();
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'Y');
    EXPECT_EQ(answers.last().text, QStringLiteral("匯出格式檔未製作,檔名:ex_ptest.js  !以原始資料匯出EXCEL"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].startsWith(rt::state()._xtemppath));
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".csv")));
    // Read as raw bytes because readAll would hide the byte order mark. The raw export's file
    // begins with the mark, while csvText returns the same text without it.
    QFile f(opened[0]);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xEF\xBB\xBF") + QByteArray(kExpectedCsv));
}

TEST_F(ExportTest, AutoGenerateCopiesTheDefaultScriptAndExportsNothing) {
    writeFile(root.filePath(QStringLiteral("prg/stdrptexport.js")), printing::standardExportScript().toUtf8());
    writeFile(root.filePath(QStringLiteral("prg/StdRptExport.bak")), "old");
    {
        // No declines the raw export, Yes accepts generating a script. The third message is the
        // completion notice, which has no answer listed.
        MsgboxAnswerer answers{IdNo, IdYes};
        runExport();
        ASSERT_EQ(answers.count(), 3);
        EXPECT_EQ(answers.messages().at(1).text, QStringLiteral("自動產生匯出格式檔:ex_ptest.js"));
        EXPECT_EQ(answers.last().kind, u'S');
        EXPECT_EQ(answers.last().text, QStringLiteral("自生匯出格式檔:prg/ex_ptest.* 已完成,修改格式請至調整功能修改"));
        EXPECT_TRUE(opened.isEmpty());
        // Both files named after the default script are copied, whatever their extension or letter
        // case: StdRptExport.bak becomes ex_ptest.bak.
        EXPECT_EQ(prgFiles(), (QStringList{QStringLiteral("StdRptExport.bak"), QStringLiteral("ex_ptest.bak"),
                                           QStringLiteral("ex_ptest.js"), QStringLiteral("stdrptexport.js")}));
    }
    // The next export runs the new script: the raw rows, without a question.
    MsgboxAnswerer answers;
    runExport();
    EXPECT_EQ(answers.count(), 0);
    // The first run opened nothing, so this single entry belongs to the second run.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(readAll(opened[0]), QString::fromUtf8(kExpectedCsv));
}

TEST_F(ExportTest, AutoGenerateWithoutTheDefaultScriptWritesIt) {
    MsgboxAnswerer answers{IdNo, IdYes};
    // The blanks around the name must be trimmed, or the file created below would have a different
    // name.
    runExport(QStringLiteral("  ex_ptest  "));
    // With no default script in prg, only the requested script is written; the default itself is
    // not added to the folder.
    EXPECT_EQ(prgFiles(), QStringList{QStringLiteral("ex_ptest.js")});
    EXPECT_EQ(readAll(root.filePath(QStringLiteral("prg/ex_ptest.js"))), printing::standardExportScript());
}

TEST_F(ExportTest, NoAndNoDoesNothing) {
    MsgboxAnswerer answers{IdNo, IdNo};
    runExport();
    EXPECT_EQ(answers.count(), 2);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(prgFiles().isEmpty());
    EXPECT_TRUE(tempFiles().isEmpty());
}

TEST_F(ExportTest, ScriptNamesWithAFolderAreRefused) {
    // The script lies one level above prg, so ../ex_evil would reach a real file if the folder
    // part were followed.
    writeFile(root.filePath(QStringLiteral("ex_evil.js")), "excelopen(tempfile('F'), 1);\n");
    for (const char* name : {"../ex_evil", "prg/../../ex_evil", "/tmp/ex_evil"}) {
        MsgboxAnswerer answers;
        runExport(QString::fromUtf8(name));
        // A single warning and no question: a refused name never gets as far as the offer to
        // export raw rows or generate a script.
        ASSERT_EQ(answers.count(), 1) << name;
        EXPECT_EQ(answers.last().kind, u'W') << name;
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(prgFiles().isEmpty());
}

TEST_F(ExportTest, AFailedOpenIsShownWithWhereTheFileIs) {
    printing::fileOpener() = [this](const QString& path, QString* error) {
        opened << path;
        *error = QStringLiteral("沒有可開啟的程式");
        return false;
    };
    MsgboxAnswerer answers{IdYes};
    runExport();
    // The first message is the question answered Yes, the second the warning. It joins the
    // opener's error text to the path handed to the opener.
    ASSERT_EQ(answers.count(), 2);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(answers.last().text, QStringLiteral("沒有可開啟的程式\n檔案存放於: ") + opened[0]);
}

TEST_F(ExportTest, WithoutASpreadsheetProgramTheExportSaysSoAndWhereTheFileIs) {
    printing::fileOpener() = savedOpener;  // the desktop's
    test::OwnDesktop desktop;              // which has no program for CSV files
    MsgboxAnswerer answers{IdYes};
    runExport();
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().kind, u'W');
    const QStringList csv = QDir(rt::state()._xtemppath).entryList({QStringLiteral("*.csv")}, QDir::Files);
    ASSERT_EQ(csv.size(), 1);
    const QString path = QDir(rt::state()._xtemppath).absoluteFilePath(csv[0]);
    EXPECT_EQ(answers.last().text, QStringLiteral("沒有可開啟此類檔案的程式 (text/csv)\n檔案存放於: ") + path);
    EXPECT_EQ(readAll(path), QString::fromUtf8(kExpectedCsv));  // the file is there for the user
}

TEST_F(ExportTest, ScriptsOpenDocumentsInTheWordProcessor) {
    writeFile(root.filePath(QStringLiteral("prg/ex_ptest.js")),
              "var f = tempfile('F') + '.txt';\nwritetext(f, 'x');\nwordopen(f);\n");
    MsgboxAnswerer answers;
    runExport();
    EXPECT_EQ(answers.count(), 0);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened[0].endsWith(QStringLiteral(".txt")));
}

TEST_F(ExportTest, GridLinesOfAWorkbookAreSetBeforeItOpens) {
    struct Case {
        bool hiddenInFile;
        int gridLines;
        const char* shown;  // showGridLines of the sheet that opens
    } cases[] = {{true, 1, "1"}, {false, 2, "0"}, {true, 0, "0"}, {true, 2, "0"}};
    for (const Case& c : cases) {
        const QString path = root.filePath(QStringLiteral("tmp/grid.xlsx"));
        QFile::remove(path);
        {
            lxw_workbook* book = workbook_new(path.toUtf8().constData());
            lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
            if (c.hiddenInFile) worksheet_gridlines(sheet, LXW_HIDE_ALL_GRIDLINES);
            worksheet_write_string(sheet, 0, 0, "大同公司", nullptr);
            // Closing is what writes the workbook to disk, so it must come before excelopen.
            ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
        }
        opened.clear();
        MsgboxAnswerer answers;
        EXPECT_TRUE(printing::excelopen(path, c.gridLines)) << c.gridLines;
        // The same path is opened, so the setting is changed in the file itself and not in a copy.
        EXPECT_EQ(opened, QStringList{path});
        const QString xml = test::zipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml"));
        // Grid lines are shown by default in the format, so a missing attribute counts as shown.
        const bool hidden = xml.contains(QStringLiteral("showGridLines=\"0\""));
        EXPECT_EQ(hidden ? "0" : "1", std::string(c.shown)) << c.gridLines << " " << xml.toStdString();
        // Checks that changing the sheet's XML left the workbook's text intact.
        EXPECT_TRUE(test::zipEntry(path, QStringLiteral("xl/sharedStrings.xml")).contains(QStringLiteral("大同公司")));
    }
    // A file that is not a workbook is not opened as one.
    const QString fake = root.filePath(QStringLiteral("tmp/fake.xlsx"));
    writeFile(fake, "not a zip");
    opened.clear();
    MsgboxAnswerer answers;
    // Grid lines can't be set in a file that isn't a zip archive, so the call returns false, the
    // opener is never reached, and one message names the path.
    EXPECT_FALSE(printing::excelopen(fake, 2));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().text.contains(QStringLiteral("檔案存放於: ") + fake)) << answers.last().text.toStdString();
}

}  // namespace
