// Shipped layouts reaching a program folder's rpt.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "printing/layouts.h"
#include "runtime/msgbox.h"
#include "support/pdftext.h"

namespace zq::printing {
namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, rpt), 2);
    EXPECT_EQ(QDir(rpt).entryList(QDir::Files), (QStringList{"a.json", "b.json"}));
    EXPECT_EQ(readFile(rpt + "/a.json"), "{\"a\":1}");
    EXPECT_TRUE(QFileInfo(rpt + "/a.json").permissions() & QFile::WriteOwner);
    EXPECT_EQ(answers.count(), 0);
    // A second run finds nothing missing.
    EXPECT_EQ(copyMissingLayouts(source, rpt), 0);
}

TEST_F(LayoutFolders, NeverOverwritesTheCustomersFileInAnyLetterCase) {
    QDir().mkpath(rpt);
    writeFile(rpt + "/A.JSON", "edited");
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, rpt), 1);
    EXPECT_EQ(QDir(rpt).entryList(QDir::Files), (QStringList{"A.JSON", "b.json"}));
    EXPECT_EQ(readFile(rpt + "/A.JSON"), "edited");
}

TEST_F(LayoutFolders, ReportsAFileThatCannotBeWrittenAndCopiesTheRest) {
    QDir().mkpath(rpt + "/a.json");  // a folder in the way of the file
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, rpt), 1);
    EXPECT_TRUE(QFile::exists(rpt + "/b.json"));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains("a.json"));
}

TEST_F(LayoutFolders, ReportsAFolderThatCannotBeMade) {
    writeFile(tmp.filePath("file"), "x");
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(source, tmp.filePath("file/rpt")), 0);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
}

TEST_F(LayoutFolders, AnEmptySourceCopiesNothingAndMakesNoFolder) {
    MsgboxAnswerer answers;
    EXPECT_EQ(copyMissingLayouts(tmp.filePath("none"), rpt), 0);
    EXPECT_FALSE(QDir(rpt).exists());
    EXPECT_EQ(answers.count(), 0);
}

// The program carries every layout of the source tree's resources/rpt.
TEST(DefaultLayouts, ShipsEveryLayoutOfTheSourceTree) {
    const QString tree = test::testDirOf(__FILE__) + "/../../resources/rpt";
    const QStringList expected = QDir(tree).entryList({"*.json"}, QDir::Files, QDir::Name);
    EXPECT_EQ(defaultLayoutNames(), expected);
    QTemporaryDir tmp;
    MsgboxAnswerer answers;
    EXPECT_EQ(installDefaultLayouts(tmp.filePath("rpt")), expected.size());
    for (const QString& name : expected)
        EXPECT_EQ(readFile(tmp.filePath("rpt/" + name)), readFile(tree + "/" + name)) << name.toStdString();
    EXPECT_EQ(answers.count(), 0);
}

}  // namespace
}  // namespace zq::printing
