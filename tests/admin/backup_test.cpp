// Backup and restore on both engines: the refused folders as a table, a
// round trip while another workstation keeps writing, an interrupted copy
// that leaves the previous backup whole, the restore's checks and safety
// copy, and the weekday folders of the seven-day backup.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "admin/backup.h"
#include "admin/structure.h"
#include "adminbed.h"
#include "childprocess.h"
#include "framework/gendbc.h"
#include "runtime/msgbox.h"
#include "runtime/settingsstore.h"

namespace zq::test {
namespace {

// Another workstation: adds sales rows, one transaction each, at a
// workstation's pace (a save every few milliseconds, not a loop that never
// lets a reader in), until the file args[1] exists; prints "writing" after
// its first row.
const bool writerRegistered = registerChild("backup-writer", [](const QStringList& a) {
    db::OpenOptions o = rt::connectionOptions(a.value(0));
    auto d = db::Database::open(o);
    d->setRegistry(&schema::registry());
    const QString table = d->dialect().qualified(QStringLiteral("st"), QStringLiteral("sales"));
    // The stop file is looked for before each row, so the writer ends between two transactions and
    // leaves no open one behind.
    for (int n = 1; !QFileInfo::exists(a.value(1)); ++n) {
        db::Transaction tx(*d);
        d->exec(QStringLiteral("INSERT INTO %1 (salesno, salesname) VALUES (?, ?)").arg(table),
                {QStringLiteral("W%1").arg(n), QStringLiteral("業務%1").arg(n)});
        tx.commit();
        // Printed after the commit and flushed, since output to a pipe is buffered. Once the
        // parent reads it, W1 is certain to be in the database.
        if (n == 1) {
            std::fputs("writing\n", stdout);
            std::fflush(stdout);
        }
        QThread::msleep(5);
    }
    return 0;
});

// Runs the backup of data into bak and prints "copying" before it.
const bool backupRegistered = registerChild("backup-run", [](const QStringList& a) {
    // This is a separate process, so it shares none of the bed's global state and has to set the
    // folders and open the database for itself.
    rt::setProgramFolder(a.value(0));
    rt::state()._xtemppath = QDir(a.value(0)).filePath(QStringLiteral("tmp")) + u'/';
    QString error;
    // Exit code 2 means the database did not open, 1 that the backup returned false, 0 that it was
    // done.
    if (!rt::openDatabase(a.value(0), &error)) return 2;
    rt::database().setRegistry(&schema::registry());
    MsgboxAnswerer answers;
    std::fputs("copying\n", stdout);
    std::fflush(stdout);
    return admin::backupData(rt::database(), QStringLiteral("data"), QStringLiteral("bak")) ? 0 : 1;
});

class BackupTest : public AdminBed {
protected:
    void SetUp() override {
        AdminBed::SetUp();
        if (IsSkipped()) return;
        // Made here because a backup refuses a target folder that does not exist. It starts empty
        // and without a mark.
        QDir().mkpath(path("bak"));
        // The one row present at the start of each test; the counts expected further down build on
        // it.
        addSales("S1", "王");
        // Known content for the shared settings, so the round trip can tell restored bytes from
        // changed ones.
        ASSERT_TRUE(rt::SharedSettings().replace("_xtitle=C\"大同\"\n"));
    }
    void addSales(const QString& no, const QString& name) {
        d().exec(QStringLiteral("INSERT INTO %1 (salesno, salesname) VALUES (?, ?)")
                     .arg(d().dialect().qualified("st", "sales")),
                 {no, name});
    }
    // Sales rows of the copy in `folder`.
    qint64 copiedSales(const QString& folder) {
        fw::CopyReader copy(QDir(folder).filePath("st.db"), "st", path("tmp"));
        // -1 when the copy cannot be opened, a value no count can give, so a broken copy is not
        // taken for an empty one.
        return copy.db ? copy.db->scalar("SELECT count(*) FROM st.sales").toLongLong() : -1;
    }
};

TEST_P(BackupTest, RefusedFoldersAsATable) {
    // Three kinds of existing target: other is empty, full holds a file but no mark, marked
    // carries the mark of a backup.
    QDir().mkpath(path("other"));
    QDir().mkpath(path("full"));
    QFile f(path("full/keep.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    QDir().mkpath(path("marked"));
    ASSERT_TRUE(admin::writeBackupMark(path("marked")));
    // Names are taken relative to the program folder and compared by where they lead, not by
    // spelling: data\, ./data/ and data/sub/.. all mean data, though there is no folder sub. A
    // target that contains the source, or lies inside it, is refused like an equal one.
    struct Case {
        const char* source;
        const char* target;
        const char* refusal;  // empty: allowed
    } cases[] = {
        {"data", "  ", "W 目錄不可為空白，請輸入"},
        {"nowhere", "bak", "W 資料庫來源目錄不存在，請先建立"},
        {"data", "nowhere\\", "W 資料庫存放目錄不存在，請先建立"},
        {"data", "data", "W 來源與存放目錄不可相同或互相包含"},
        {"data\\", "./data/", "W 來源與存放目錄不可相同或互相包含"},
        {"data", "data/sub/..", "W 來源與存放目錄不可相同或互相包含"},
        {"data", ".", "W 來源與存放目錄不可相同或互相包含"},
        {".", "data", "W 來源與存放目錄不可相同或互相包含"},
        {"data", "full", "W 存放目錄不是本系統的備份目錄,不可清除:"},
        {"data", "bak", ""},
        {"data", "marked", ""},
        {"data", "other\\", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        const QString refusal = admin::backupRefusal(QString::fromUtf8(c.source), QString::fromUtf8(c.target));
        // Compared by its beginning, since some messages end in a colon and go on with details.
        // The allowed cases expect an empty string.
        if (*c.refusal) EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        else EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    const QString live = path("data");
    // The order of the checks shows here: data onto data has no backup mark either, yet the answer
    // is the one about overlapping folders. The folder other is fit as a backup target but not as
    // the data folder of a restore, because being empty is not enough there.
    struct RestoreCase {
        const char* backup;
        const char* data;
        const char* refusal;
    } restores[] = {
        {"marked", "other", "W 還原目錄不是本系統的資料目錄,不可清除:"},
        {"other", "data", "W 備份目錄不是本系統的備份,不可還原:"},
        {"data", "data", "W 來源與存放目錄不可相同或互相包含"},
        {"marked", "data\\", ""},
    };
    for (const RestoreCase& c : restores) {
        SCOPED_TRACE(std::string(c.backup) + " -> " + c.data);
        const QString refusal = admin::restoreRefusal(QString::fromUtf8(c.backup), QString::fromUtf8(c.data), live);
        if (*c.refusal) EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(c.refusal))) << refusal.toStdString();
        else EXPECT_TRUE(refusal.isEmpty()) << refusal.toStdString();
    }
    // A refused backup leaves the target as it was.
    MsgboxAnswerer answers;
    EXPECT_FALSE(admin::backupData(d(), "data", "full"));
    EXPECT_EQ(QDir(path("full")).entryList(QDir::Files), QStringList{"keep.txt"});
}

TEST_P(BackupTest, RoundTripWhileAnotherWorkstationWrites) {
    QProcess writer;
    const QString stop = path("tmp/stop");
    startChild(writer, "backup-writer", {program, stop});
    ASSERT_TRUE(writer.waitForReadyRead(60000));
    MsgboxAnswerer answers;
    // The result is kept and asserted further down. An ASSERT here would leave the test while the
    // writer is still running.
    const bool done = admin::backupData(d(), "data\\", "bak");
    // Opening for writing creates the file, which is the writer's signal to stop.
    QFile(stop).open(QIODevice::WriteOnly);
    ASSERT_TRUE(writer.waitForFinished(60000));
    ASSERT_TRUE(done) << answers.texts().join(u'\n').toStdString();
    EXPECT_EQ(answers.texts().last(), "資料庫備份完成，請重新進入系統");
    EXPECT_TRUE(admin::isBackupFolder(path("bak")));
    EXPECT_TRUE(admin::checkCopy(path("bak"), path("tmp")).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(path("bak/sysinit.ovl")));
    const qint64 copied = copiedSales(path("bak"));
    // S1 and W1 were committed before the backup began, so the copy holds at least 2 rows. The
    // upper bound is the live count, as the writer may have gone on after the copy was taken.
    EXPECT_GE(copied, 2);
    EXPECT_LE(copied, rows("st.sales"));

    // Changes after the backup go; the safety copy keeps them.
    addSales("AFTER", "後");
    // Counted with the AFTER row in it. The safety copy must hold this number, while the live
    // table goes back to the number in the backup.
    const qint64 beforeRestore = rows("st.sales");
    ASSERT_TRUE(rt::SharedSettings().replace("changed\n"));
    ASSERT_TRUE(admin::restoreData(d(), "bak", "data")) << answers.texts().join(u'\n').toStdString();
    EXPECT_EQ(answers.texts().last(), "資料庫還原成功，請重新進入系統");
    EXPECT_EQ(rows("st.sales"), copied);
    EXPECT_EQ(rt::SharedSettings().content(), QByteArray("_xtitle=C\"大同\"\n"));
    const QStringList safety = QDir(path("safety")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // One restore leaves exactly one folder under safety; its name is read from the disk, not
    // assumed.
    ASSERT_EQ(safety.size(), 1);
    EXPECT_EQ(copiedSales(path("safety/" + safety.first())), beforeRestore);
}

TEST_P(BackupTest, RestoreRefusedWhileAnotherWorkstationIsInOrTheBackupIsDamaged) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(admin::backupData(d(), "data", "bak"));
    addSales("S2", "李");
    {
        // The second connection lives only for this block. It has to be gone before the next
        // restore, or that one would be refused for the open connection and not for the damaged
        // backup.
        auto other = db::Database::open(rt::connectionOptions(program));
        EXPECT_FALSE(admin::restoreData(d(), "bak", "data"));
        EXPECT_EQ(answers.texts().last(), "本系統目前有使用使用中,請使用者離線後,再執行");
    }
    QFile::remove(path("bak/tr.db"));
    EXPECT_FALSE(admin::restoreData(d(), "bak", "data"));
    EXPECT_EQ(answers.texts().last(), "備份資料有誤,未作任何還原:tr.db 不存在");
    // S1 and S2 are both still there, although the backup holds S1 alone: the refusal came before
    // any data was touched, and before a safety copy was made.
    EXPECT_EQ(rows("st.sales"), 2);
    EXPECT_FALSE(QFileInfo::exists(path("safety")));
}

TEST_P(BackupTest, InterruptedCopyLeavesThePreviousBackupWhole) {
    MsgboxAnswerer answers;
    ASSERT_TRUE(admin::backupData(d(), "data", "bak"));
    // The list of names is the fingerprint of the first backup. The big files are added to data
    // after it, so a list with them in it can only be the second backup.
    const QStringList previous = QDir(path("bak")).entryList(QDir::Files);
    // Enough to copy that the kill falls inside the copy.
    for (int i = 0; i < 40; ++i) {
        QFile f(path(QStringLiteral("data/big%1.bin").arg(i)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // 1 << 20 is 1 MiB, so the 40 files add 40 MiB to the copy.
        f.write(QByteArray(1 << 20, char(i)));
    }
    QProcess child;
    startChild(child, "backup-run", {program});
    ASSERT_TRUE(child.waitForReadyRead(60000));
    // Killed once its staging folder is there.
    QDeadlineTimer deadline(60000);
    // Three ways out: the staging folder appears, the child ends by itself, or 60 seconds pass.
    // Hidden is needed in the filter because a name with a leading dot counts as hidden on Unix.
    while (QDir(program).entryList({".bak.zqnew*"}, QDir::Dirs | QDir::Hidden).isEmpty() &&
           child.state() == QProcess::Running && !deadline.hasExpired())
        QThread::msleep(1);
    child.kill();
    child.waitForFinished(60000);
    const QStringList now = QDir(path("bak")).entryList(QDir::Files);
    // The kill may land before or after the swap, and both outcomes are accepted. What must not
    // happen is a mixture: the old list goes with the one row S1, and any other list must reach as
    // far as the last big file.
    if (now == previous) {
        EXPECT_EQ(copiedSales(path("bak")), 1);
    } else {  // it had swapped in before the kill: the new one is whole
        EXPECT_TRUE(now.contains("big39.bin"));
    }
    EXPECT_TRUE(admin::checkCopy(path("bak"), path("tmp")).isEmpty());
    // The next backup clears what the killed one left and goes through.
    EXPECT_TRUE(admin::backupData(d(), "data", "bak"));
    EXPECT_TRUE(QDir(path("bak")).entryList(QDir::Files).contains("big39.bin"));
}

TEST_P(BackupTest, SevenDayFolders) {
    // The last argument is the weekday as Qt counts it, 1 for Monday to 7 for Sunday. A trailing
    // backslash in the setting makes no difference.
    EXPECT_EQ(admin::weekdayFolder("/b", "ZQ_BACK\\", "ERPTR", 7), "/b/ZQ_BACK/ERPTR/7");
    EXPECT_EQ(admin::weekdayFolder("/b", "ZQ_BACK", "ERPTR", 1), "/b/ZQ_BACK/ERPTR/1");
    // With a blank folder setting the product level is dropped too, and the weekday lies directly
    // under the disk.
    EXPECT_EQ(admin::weekdayFolder("/b", " ", "ERPTR", 3), "/b/3");
    // A setting that leaves the backup disk gives no folder.
    for (const auto& [folder, product] : std::initializer_list<std::pair<const char*, const char*>>{
             {"../../etc", "ERPTR"}, {"ZQ_BACK\\..\\..", "ERPTR"}, {"/etc", "ERPTR"}, {"ZQ_BACK", ".."}, {"a/../b", "ERPTR"}}) {
        SCOPED_TRACE(folder);
        // Any .. is refused, even in a/../b, which would still end up on the disk. An absolute
        // folder and a product named .. are refused as well.
        EXPECT_EQ(admin::weekdayFolder("/b", folder, product, 3), "");
    }

    QDir().mkpath(path("rpt"));
    QFile layout(path("rpt/rpumark.json"));
    ASSERT_TRUE(layout.open(QIODevice::WriteOnly));
    layout.close();
    rt::State& s = rt::state();
    s._xbkdisk = path("disk");
    s._xbkdir = "ZQ_BACK\\";
    // With this program name the folders on the backup disk are called ERPTR, without the leading
    // ZQ.
    s._xprogram = "ZQERPTR";
    int ended = 0;
    // The hook is global. It is replaced by a counter so that a finished backup does not end the
    // test process, and put back at the end for the tests that follow.
    const auto end = admin::programEnd();
    admin::programEnd() = [&] { ++ended; };
    {
        MsgboxAnswerer answers;
        EXPECT_FALSE(admin::backup7());  // no such disk
        EXPECT_EQ(answers.texts().last(), "設定備份磁碟不存在,請檢查設定");
    }
    QDir().mkpath(path("disk"));
    MsgboxAnswerer answers{IdYes};
    EXPECT_TRUE(admin::backup7());
    const QString day = admin::weekdayFolder(path("disk"), "ZQ_BACK", "ERPTR", QDate::currentDate().dayOfWeek());
    EXPECT_TRUE(QFileInfo::exists(day + "/rpt/rpumark.json"));
    EXPECT_TRUE(QFileInfo::exists(day + "/sysinit.ovl"));
    EXPECT_TRUE(admin::checkCopy(day + "/data", path("tmp")).isEmpty());
    // The first run makes all seven weekday folders, not just today's.
    for (int n = 1; n <= 7; ++n) EXPECT_TRUE(QFileInfo(path("disk/ZQ_BACK/ERPTR/") + QString::number(n)).isDir());
    EXPECT_EQ(answers.texts().last(), "備份完成,請離開系統,重新進入!");
    // The run also tidies the setting held in the state: the trailing backslash is gone.
    EXPECT_EQ(s._xbkdir, "ZQ_BACK");
    // Next week's copy replaces it; a folder of its own there stays.
    QDir().mkpath(day + "/mine");
    EXPECT_TRUE(admin::backup7());
    EXPECT_TRUE(QFileInfo(day + "/mine").isDir());
    // Two backups went through. The attempt without a disk did not end the program.
    EXPECT_EQ(ended, 2);
    admin::programEnd() = end;
}

TEST_P(BackupTest, OnlyAMarkedOrEmptyTargetIsReplaced) {
    // What lies at a target before the run; a link's folder is built at `real`.
    enum Kind { Files, Folders, EmptyFolders, Marked, LinkToUnmarked, LinkToMarked };
    auto put = [](const QString& file, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    // Fills a folder according to its kind. For the two link kinds the content goes to `real` and
    // `at` becomes a link to it. A failed ASSERT leaves only this lambda, which therefore has to
    // return nothing.
    auto build = [&](Kind kind, const QString& at, const QString& real) {
        const QString folder = kind == LinkToUnmarked || kind == LinkToMarked ? real : at;
        QDir().mkpath(folder);
        switch (kind) {
        case Files: put(folder + "/keep.txt", "mine"); break;
        case Folders:
        case LinkToUnmarked:
            // No file lies at the top level, so a check that looked only there would take this
            // folder for an empty one.
            for (const char* sub : {"data/st.db", "prg/Scr_quot.js", "photos/p1.jpg"}) put(folder + "/" + sub, sub);
            break;
        case EmptyFolders: QDir().mkpath(folder + "/rpt/old"); break;
        case Marked:
        case LinkToMarked:
            // Marked, but without any databases. It may be replaced by a backup, yet restoring
            // from it must fail as damaged. old.txt shows later whether the old content went.
            ASSERT_TRUE(admin::writeBackupMark(folder));
            put(folder + "/old.txt", "last week");
            break;
        }
        if (folder != at) {
            // The parent of the link must exist already. On the backup disk the other six weekday
            // folders provide it, under t the earlier cases do, so a link case cannot come first
            // in the table.
            ASSERT_TRUE(QFile::link(real, at));
        }
    };
    // Every entry under the test's folder but the temporary folder and
    // `replaced`, a line each: a file with a digest of its bytes, a link with
    // where it leads.
    auto tree = [&](const QString& replaced) {
        QStringList out;
        // Without the flag to follow links the iterator lists a link but does not enter it, so a
        // folder reached by a link appears once, under its real path.
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo e(it.next());
            const QString p = e.filePath();
            // The slash in the prefix keeps a neighbour whose name merely begins the same way in
            // the listing. The temporary folder is left out, as the runs may use it.
            if (p.startsWith(path("tmp") + "/") || (!replaced.isEmpty() && (p == replaced || p.startsWith(replaced + "/"))))
                continue;
            QString what = "folder";
            if (e.isSymLink()) {
                what = "-> " + e.symLinkTarget();
            } else if (!e.isDir()) {
                QFile f(p);
                what = f.open(QIODevice::ReadOnly)
                           ? QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1).toHex())
                           : "unreadable";
            }
            out << p.mid(m_dir.path().size()) + ": " + what;
        }
        // The iterator promises no order, so the lines are sorted before two listings are
        // compared.
        out.sort();
        return out.join(u'\n').toStdString();
    };
    const char* notBackup = "存放目錄不是本系統的備份目錄,不可清除:";
    const char* notData = "還原目錄不是本系統的資料目錄,不可清除:";
    const char* notMarked = "備份目錄不是本系統的備份,不可還原:";
    const char* damaged = "備份資料有誤,未作任何還原:";
    const char* offDisk = "設定備份目錄不可含「..」或離開備份磁碟,請檢查設定";
    const char* backedUp = "資料庫備份完成，請重新進入系統";
    const char* weekDone = "備份完成,請離開系統,重新進入!";
    // The restores are refused in every row that runs them. The two rows with .. run the seven-day
    // backup alone, since it is the one that reads the setting. Their targets are marked, so the
    // path is the sole reason to refuse: disk7/../victim would lead to victim beside the disk.
    struct Case {
        const char* name;
        Kind kind;
        const char* bkdir;  // the seven-day backup's folder setting
        // The last message of each run, nullptr: not run; the backups' done
        // texts mean the target was replaced.
        const char* pbackup;
        const char* backup7;
        const char* restoreInto;  // the target as the restore's data folder
        const char* restoreFrom;  // the target as the backup restored
    } cases[] = {
        {"unmarked with files", Files, "ZQ_BACK", notBackup, notBackup, notData, notMarked},
        {"unmarked with only folders", Folders, "ZQ_BACK", notBackup, notBackup, notData, notMarked},
        {"unmarked with empty folders", EmptyFolders, "ZQ_BACK", backedUp, weekDone, notData, notMarked},
        {"marked", Marked, "ZQ_BACK", backedUp, weekDone, notData, damaged},
        {"a link to an unmarked folder", LinkToUnmarked, "ZQ_BACK", notBackup, notBackup, notData, notMarked},
        {"a link to a marked folder", LinkToMarked, "ZQ_BACK", backedUp, weekDone, notData, damaged},
        {"\"..\" in the backup folder", Marked, "../victim", nullptr, offDisk, nullptr, nullptr},
        {"\"..\" with backslashes", Marked, "ZQ_BACK\\..\\..\\victim2", nullptr, offDisk, nullptr, nullptr},
    };
    rt::State& s = rt::state();
    s._xprogram = "ZQERPTR";
    int ended = 0;
    const auto end = admin::programEnd();
    admin::programEnd() = [&] { ++ended; };
    const int today = QDate::currentDate().dayOfWeek();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++n;
        // Runs `op` on the target at `at`; nothing but what the target leads
        // to (when the run is done) changes.
        auto check = [&](const char* op, const char* expected, const char* done, const QString& at,
                         const std::function<bool()>& run) {
            if (!expected) return;
            SCOPED_TRACE(op);
            // Resolved before the run, because the folder behind a link is what gets replaced. The
            // link itself stays in the listing and has to come out unchanged.
            const QString real = QFileInfo(at).canonicalFilePath();
            // A run replaces its target exactly when the expected text is the done text. The
            // restores pass an empty done text and so count as refused each time.
            const bool replaces = QString::fromUtf8(expected) == QString::fromUtf8(done);
            // For a refused run nothing is left out of the listing, so the target itself must also
            // stay the same byte for byte.
            const auto before = tree(replaces ? real : QString());
            MsgboxAnswerer answers;
            const int endedBefore = ended;
            EXPECT_EQ(run(), replaces);
            ASSERT_FALSE(answers.texts().isEmpty());
            EXPECT_TRUE(answers.texts().last().startsWith(QString::fromUtf8(expected))) << answers.texts().last().toStdString();
            EXPECT_EQ(tree(replaces ? real : QString()), before);
            if (replaces) {
                EXPECT_TRUE(admin::isBackupFolder(real));
                // A link to a marked folder must still be a link afterwards: the backup renews the
                // folder behind it and does not put a real folder in its place.
                EXPECT_EQ(QFileInfo(at).isSymLink(), c.kind == LinkToMarked);
                EXPECT_FALSE(QFileInfo::exists(real + "/old.txt"));
            }
            if (QString::fromLatin1(op) == "backup7") {
                EXPECT_EQ(ended, endedBefore + (replaces ? 1 : 0));
            }
        };

        // Each case and each operation gets a target of its own, such as t/1-pbackup and t/1-into,
        // so one run cannot change what the next one finds.
        const QString target = path(QStringLiteral("t/%1-pbackup").arg(n));
        build(c.kind, target, m_dir.filePath(QStringLiteral("elsewhere/%1-pbackup").arg(n)));
        check("pbackup", c.pbackup, backedUp, target, [&] { return admin::backupData(d(), "data", target); });

        const QString disk = path(QStringLiteral("disk%1").arg(n));
        // A backup makes the missing weekday folders itself, which the comparison of listings
        // would report as a change. The other six are therefore made beforehand.
        for (int day = 1; day <= 7; ++day)
            if (day != today) QDir().mkpath(QStringLiteral("%1/ZQ_BACK/ERPTR/%2").arg(disk).arg(day));
        // Put together by hand, because weekdayFolder gives an empty string for the settings with
        // .. and the place they would lead to is what has to be watched.
        const QString dayFolder = QDir::cleanPath(
            QStringLiteral("%1/%2/ERPTR/%3").arg(disk, QString::fromLatin1(c.bkdir).replace(u'\\', u'/')).arg(today));
        build(c.kind, dayFolder, disk + "/elsewhere");
        s._xbkdisk = disk;
        s._xbkdir = QString::fromLatin1(c.bkdir);
        check("backup7", c.backup7, weekDone, dayFolder, [] { return admin::backup7(); });

        const QString into = path(QStringLiteral("t/%1-into").arg(n));
        build(c.kind, into, m_dir.filePath(QStringLiteral("elsewhere/%1-into").arg(n)));
        // bak is still empty and unmarked here, so the answer about the data folder also shows
        // that this folder is judged before the backup.
        check("restore into", c.restoreInto, "", into, [&] { return admin::restoreData(d(), "bak", into); });
        const QString from = path(QStringLiteral("t/%1-from").arg(n));
        build(c.kind, from, m_dir.filePath(QStringLiteral("elsewhere/%1-from").arg(n)));
        check("restore from", c.restoreFrom, "", from, [&] { return admin::restoreData(d(), from, "data"); });
    }
    // S1 alone, as at the start: none of the refused restores reached the live data.
    EXPECT_EQ(rows("st.sales"), 1);
    admin::programEnd() = end;
}

// TEST_P cases do not run until their suite is instantiated, which is done here for the engines.
ZQ_ENGINES(BackupTest);

}  // namespace
}  // namespace zq::test
