// A data folder this workstation may not write, and one that is missing.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include "childprocess.h"
#include "platform/db/database.h"

namespace zq::test {
namespace {

using namespace zq::db;

// Opens the folder as an unprivileged user and tries to write; prints what happened.
const bool registered = registerChild("readonly", [](const QStringList& a) {
    // Root passes permission checks, so the child gives up root before it touches the folder. Exit
    // code 3 means that it could not.
    if (::geteuid() == 0 && ::setuid(65534) != 0) return 3;
    OpenOptions o;
    o.dataFolder = a.value(0);
    o.tempFolder = QStringLiteral("/tmp");
    QTextStream out(stdout);
    try {
        auto db = Database::open(o);
        // Each step prints a word once it has succeeded, so the output shows how far the child got
        // before an error.
        out << "opened\n";
        db->exec(QStringLiteral("INSERT INTO st.t (a) VALUES ('new')"));
        out << "written\n";
    } catch (const DbError& e) {
        out << "error " << e.message() << '\n';
    }
    return 0;
});

// Returns what the child printed. Its exit code is not looked at, so callers must check for the
// words they expect.
QString runChild(const QString& folder) {
    QProcess p;
    startChild(p, "readonly", {folder});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(DataFolder, ReadOnlyFolderRefusesWritesAndKeepsData) {
    // QTemporaryDir gives access to its owner only. The wider mode set next lets the child,
    // running as another user, reach the data folder inside.
    QTemporaryDir dir;
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QString data = dir.filePath("data");
    {
        // The inner scope closes the database before the modes change and before the child opens
        // the same files.
        OpenOptions o;
        o.dataFolder = data;
        o.tempFolder = dir.path();
        auto db = Database::open(o);
        db->exec("CREATE TABLE st.t (a TEXT)");
        db->exec("INSERT INTO st.t (a) VALUES ('old')");
    }
    // Files become read-only first, then the folder, which also keeps new files from being created
    // beside them.
    for (const QString& f : QDir(data).entryList(QDir::Files))
        ::chmod(QFile::encodeName(QDir(data).filePath(f)).constData(), 0444);
    ::chmod(QFile::encodeName(data).constData(), 0555);
    QString out = runChild(data);
    // Whether opening succeeds is left open. What counts is that the insert never succeeds and an
    // error is reported.
    EXPECT_FALSE(out.contains("written")) << out.toStdString();
    EXPECT_TRUE(out.contains("error")) << out.toStdString();
    ::chmod(QFile::encodeName(data).constData(), 0755);
    // Opened again once the folder has its normal mode back, to prove that the old row is the only
    // one.
    OpenOptions o;
    o.dataFolder = data;
    o.tempFolder = dir.path();
    auto db = Database::open(o);
    auto rows = db->rows("SELECT a FROM st.t");
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "old");
}

TEST(DataFolder, MissingFolderIsCreatedOrReported) {
    QTemporaryDir dir;
    OpenOptions o;
    // Three levels are missing, so creating the folder later has to make its parents too.
    o.dataFolder = dir.filePath("a/b/data");
    o.tempFolder = dir.path();
    o.createMissing = false;
    try {
        Database::open(o);
        FAIL() << "opened a missing data folder";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains(o.dataFolder)) << e.message().toStdString();
    }
    o.createMissing = true;
    EXPECT_NO_THROW(Database::open(o));
    for (const QString& name : databaseNames()) EXPECT_TRUE(QFile::exists(o.dataFolder + "/" + name + ".db"));
    // A folder that cannot be made: said so, nothing thrown past the caller.
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    QString out = runChild(dir.filePath("a/b/data/nope/inner"));
    ::chmod(QFile::encodeName(dir.filePath("a/b/data")).constData(), 0755);
    // The error must be the first output, which means that opening itself failed.
    EXPECT_TRUE(out.startsWith("error")) << out.toStdString();
}

}  // namespace
}  // namespace zq::test
