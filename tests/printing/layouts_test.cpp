// Shipped layouts reaching a program folder's rpt, and what they print by
// the settings.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "schema/schema.h"
#include "support/pdftext.h"

namespace zq::printing {
namespace {

// The ASSERT returns from this helper alone: a failed open marks the test as failed, but the
// calling test runs on. QFile makes no parent folders, so the folder of `path` must exist
// beforehand.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A missing or unreadable file gives an empty array, so a comparison with expected text fails as a
// plain mismatch.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Two layouts and one other file stand in the source, so a full copy counts 2. `rpt` is named but
// not made here: whether the target folder exists beforehand is what the tests vary.
struct LayoutFolders : ::testing::Test {
    QTemporaryDir tmp;
    QString source, rpt;
    void SetUp() override {
        source = tmp.filePath("shipped");
        rpt = tmp.filePath("prog/rpt");
        QDir().mkpath(source);
        writeFile(source + "/a.json", "{\"a\":1}");
        writeFile(source + "/b.json", "{\"b\":1}");
        writeFile(source + "/notes.txt", "not a layout");
    }
};

TEST_F(LayoutFolders, CreatesTheFolderAndCopiesWritableFiles) {
    // Declared before the copy so that a message shown while copying is counted by it.
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, rpt), 2);
    EXPECT_EQ(QDir(rpt).entryList(QDir::Files), (QStringList{"a.json", "b.json"}));
    EXPECT_EQ(readFile(rpt + "/a.json"), "{\"a\":1}");
    // The copy in the program folder is the one that may be edited, so its owner needs the write
    // bit.
    EXPECT_TRUE(QFileInfo(rpt + "/a.json").permissions() & QFile::WriteOwner);
    EXPECT_EQ(answers.count(), 0);
    // A second run finds nothing missing.
    EXPECT_EQ(copyMissingLayouts(source, rpt), 0);
}

TEST_F(LayoutFolders, NeverOverwritesTheCustomersFileInAnyLetterCase) {
    QDir().mkpath(rpt);
    // On a file system that tells case apart, a plain check for "a.json" would miss "A.JSON" and
    // put a second file beside it. The count of 1 (b.json) and the folder listing both rule that
    // out.
    writeFile(rpt + "/A.JSON", "edited");
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, rpt), 1);
    EXPECT_EQ(QDir(rpt).entryList(QDir::Files), (QStringList{"A.JSON", "b.json"}));
    EXPECT_EQ(readFile(rpt + "/A.JSON"), "edited");
}

TEST_F(LayoutFolders, ReportsAFileThatCannotBeWrittenAndCopiesTheRest) {
    // mkpath makes `rpt` on the way, so making the folder cannot fail here and the trouble is
    // limited to a.json.
    QDir().mkpath(rpt + "/a.json");  // a folder in the way of the file
    MsgboxAnswerer answers;
    // The result counts files copied, not files tried: 1 of 2.
    EXPECT_EQ(copyMissingLayouts(source, rpt), 1);
    EXPECT_TRUE(QFile::exists(rpt + "/b.json"));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("a.json"));
}

TEST_F(LayoutFolders, ReportsAFolderThatCannotBeMade) {
    // A plain file in the middle of the path stops the folder from being made whatever rights the
    // tests run with.
    writeFile(tmp.filePath("file"), "x");
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, tmp.filePath("file/rpt")), 0);
    // One warning covers the folder; the two layouts that could not go there add none of their
    // own.
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
}

TEST_F(LayoutFolders, AnEmptySourceCopiesNothingAndMakesNoFolder) {
    MsgboxAnswerer answers;
    // A folder that does not exist lists as empty. The target is made only once there is something
    // to put into it.
    EXPECT_EQ(copyMissingLayouts(tmp.filePath("none"), rpt), 0);
    EXPECT_FALSE(QDir(rpt).exists());
    EXPECT_EQ(answers.count(), 0);
}

// The program carries every layout of the source tree's resources/rpt.
TEST(DefaultLayouts, ShipsEveryLayoutOfTheSourceTree) {
    const QString tree = test::testDirOf(__FILE__) + "/../../resources/rpt";
    // Sorted by name, because comparing string lists is sensitive to order: the built-in list must
    // come in the same order.
    const QStringList expected = QDir(tree).entryList({"*.json"}, QDir::Files, QDir::Name);
    EXPECT_EQ(defaultLayoutNames(), expected);
    QTemporaryDir tmp;
    MsgboxAnswerer answers;
    // The target starts out absent, so the count has to equal the whole list; the contents are
    // then compared byte by byte.
    EXPECT_EQ(installDefaultLayouts(tmp.filePath("rpt")), expected.size());
    for (const QString& name : expected)
        EXPECT_EQ(readFile(tmp.filePath("rpt/" + name)), readFile(tree + "/" + name)) << name.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

// Dates print in the form of setting 1/31 and box counts with the
// quantity decimals the print window hands over, whatever the report.
TEST(DefaultLayouts, DatesAndDecimalsFollowTheSettings) {
    QTemporaryDir tmp;
    // The layouts are installed into "rpt" under this same folder, where the report run below
    // looks up rpgood2.
    rt::setProgramFolder(tmp.path());
    MsgboxAnswerer answers;
    ASSERT_GT(installDefaultLayouts(tmp.filePath("rpt")), 0);
    install();
    // Outputs, settings and today's date are shared by the whole process, so they are kept here
    // and put back at the end. The preview function also refers to the local `printed` and must
    // not outlive this test.
    const Outputs saved = outputs();
    const QString settings = rt::settings().text(u'1');
    const QDate today = rt::state()._xtoday;
    // A day above 12 cannot pass for a month, so a swapped order shows in the text.
    rt::state()._xtoday = QDate(2024, 6, 15);
    QString printed;
    // Takes the place of the preview window: the text of the first page, index 0, is kept and the
    // call returns at once.
    outputs().preview = [&](const printing::ReportJob&, const report::Document& d, QWidget*) {
        printed = d.pageText(0).join(u'\n');
    };

    db::OpenOptions opts;
    opts.dataFolder = tmp.filePath("data");
    opts.tempFolder = tmp.path();
    QDir().mkpath(opts.dataFolder);
    auto database = db::Database::open(opts);
    database->setRegistry(&schema::registry());
    db::DataSession session(*database, schema::registry());
    QVector<db::FieldDef> fields;
    // The quantities hold four decimals, enough for the largest number of decimals asked for
    // below.
    for (const char* f : {"goodno C(20)", "goodname C(40)", "packing C(40)", "unit C(4)", "pquan1 N(10,4)", "punit1 C(4)",
                          "pquan2 N(10,4)", "punit2 C(4)", "nw N(8,3)", "gw N(8,3)", "meas N(8,3)"})
        fields << db::FieldDef::parse(QString::fromLatin1(f));
    db::Cursor& rows = session.add(db::Cursor::local(QStringLiteral("rep"), fields));
    // setValue names no row; it fills the one just appended. Fields not set here stay blank.
    rows.append();
    rows.setValue("goodno", "A001");
    rows.setValue("pquan1", 100);
    rows.setValue("punit1", "BOX");

    // Date form and decimals change together, so five runs cover both. The unit behind the number
    // pins the decimals: "100.00 BOX" is not found inside "100.000 BOX". A blank date setting
    // prints like "0".
    const struct {
        const char* dateSetting;
        const char* qtydec;
        const char* date;
        const char* count;
    } cases[] = {{"0", "0", "2024.06.15", "100 BOX"},
                 {"1", "2", "06/15/2024", "100.00 BOX"},
                 {"2", "3", "2024/06/15", "100.000 BOX"},
                 {"3", "1", "15/06/2024", "100.0 BOX"},
                 {" ", "4", "2024.06.15", "100.0000 BOX"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dateSetting);
        // Thirty blanks put the digit at index 30, which is position 31 of setting 1.
        rt::settings().setText(u'1', QString(30, u' ') + QLatin1String(c.dateSetting));
        ReportInput in;
        in.session = &session;
        in.cursor = &rows;
        in.variables = {{"cPtype", QStringLiteral("貨品包裝表")}, {"cQtydec", QString::fromLatin1(c.qtydec)}};
        // Without this, a run that prints nothing would pass or fail on the text of the case
        // before.
        printed.clear();
        xReport2(KindPreview, QStringLiteral("rpgood2"), 0, 0, {}, in);
        EXPECT_TRUE(printed.contains(QStringLiteral("列印日期: ") + c.date)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(QString::fromLatin1(c.count))) << printed.toStdString();
    }
    // Messages of other kinds are let through; a warning fails the test with its text.
    for (const MsgboxRecord& m : answers.messages()) EXPECT_NE(m.kind, u'W') << m.text.toStdString();
    outputs() = saved;
    rt::settings().setText(u'1', settings);
    rt::state()._xtoday = today;
}

}  // namespace
}  // namespace zq::printing
