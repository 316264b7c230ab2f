/*
 * Copies data folders into marked backup folders and puts a backup back into the live data folder.
 * backupData() and backup7() share one path: a staging folder beside the target is filled by
 * copyFolderFiles(), gets the settings and then the mark, and swapIn() exchanges it with the
 * target. The text `bad` carries the first failure along and makes the later steps skip.
 * restoreData() instead checks the backup, keeps an AllAlone, takes a safety copy, rebuilds the
 * databases and then renames the other files in one by one. Folders are compared after canonical()
 * has resolved their links, and the mark decides what may be replaced or restored.
 */
#include "admin/backup.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <cstdio>
#include <fcntl.h>

#include "admin/structure.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "platform/db/database.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingsstore.h"
#include "runtime/state.h"

namespace zq::admin {

namespace {

const QString kSettingsFile = QStringLiteral("sysinit.ovl");

QString tempFolder() {
    const QString t = rt::state()._xtemppath.trimmed();
    return t.isEmpty() ? QDir::tempPath() : t;
}

// `inner` is `outer` or lies inside it.
bool within(const QString& inner, const QString& outer) {
    // The added "/" keeps "/data2" from counting as inside "/data"; the root "/" already ends with
    // one and gets no second.
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

// `path` as folderPath reads it, every link on the part that exists resolved.
QString canonical(const QString& path) {
    QString head = folderPath(path);
    QStringList rest;
    // canonicalFilePath() gives empty text for a path that does not exist, so missing parts are
    // set aside until an existing folder is reached. With "/mnt/bk" a link to "/disk/bk",
    // "/mnt/bk/new/3" sets aside "new" and "3" and ends as "/disk/bk/new/3". The second condition
    // ends the climb at the root, which is its own parent.
    while (!QFileInfo::exists(head) && QFileInfo(head).path() != head) {
        rest.prepend(QFileInfo(head).fileName());
        head = QFileInfo(head).path();
    }
    const QString c = QFileInfo(head).canonicalFilePath();
    if (c.isEmpty()) return folderPath(path);
    rest.prepend(c);
    return QDir::cleanPath(rest.join(u'/'));
}

// Nothing in it but folders that hold nothing; a link counts as something.
bool emptyTree(const QString& folder) {
    // Without Hidden and System, dot files and broken links would not be listed and their folder
    // would pass as empty. Links are tested first, so the recursion never follows one.
    for (const QFileInfo& e : QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        if (e.isSymLink() || !e.isDir() || !emptyTree(e.filePath())) return false;
    return true;
}

// Why the copy may not replace what lies at `target` (resolved): anything
// there but a marked folder or an empty one.
QString unmarkedRefusal(const QString& target) {
    const QFileInfo t(target);
    // exists() is false for a link whose target is gone; the second test keeps such a link from
    // counting as a free place.
    if (!t.exists() && !t.isSymLink()) return {};
    if (t.isDir() && (isBackupFolder(target) || emptyTree(target))) return {};
    return txt(u"W 存放目錄不是本系統的備份目錄,不可清除:") + target;
}

// Files of the live data folder that are never copied as they lie: the
// databases (copied through the engine), their journals and locks.
bool engineFile(const QString& name) {
    // The dot ends the database's name, so a file that merely begins with the same letters is
    // still copied as an ordinary one.
    for (const QString& db : db::databaseNames())
        if (name.startsWith(db + u'.')) return true;
    return name.endsWith(QLatin1String("-journal")) || name.endsWith(QLatin1String(".lock"));
}

// A staging folder beside `target` (the same file system, for the swap).
std::unique_ptr<QTemporaryDir> stagingFor(const QString& target) {
    const QFileInfo t(folderPath(target));
    // For "/b/bak" this makes "/b/.bak.zqnew" plus six random characters. The object deletes its
    // folder when destroyed, so a caller that gives up has nothing to clean; the null result means
    // the folder could not be made.
    auto dir = std::make_unique<QTemporaryDir>(t.dir().filePath(QStringLiteral(".%1.zqnewXXXXXX").arg(t.fileName())));
    return dir->isValid() ? std::move(dir) : nullptr;
}

bool busyMessage() {
    msgbox(txt(u"W本系統目前有使用使用中,請使用者離線後,再執行"));
    return false;
}

}  // namespace

QString folderPath(const QString& typed) {
    QString p = typed.trimmed();
    p.replace(u'\\', u'/');
    // Stays empty on purpose: absoluteFilePath() would turn blank text into the program folder.
    if (p.isEmpty()) return {};
    return QDir::cleanPath(QDir(rt::programFolder()).absoluteFilePath(p));
}

QString backupRefusal(const QString& source, const QString& target) {
    if (source.trimmed().isEmpty() || target.trimmed().isEmpty()) return txt(u"W 目錄不可為空白，請輸入");
    if (!QFileInfo(folderPath(source)).isDir()) return txt(u"W 資料庫來源目錄不存在，請先建立");
    if (!QFileInfo(folderPath(target)).isDir()) return txt(u"W 資料庫存放目錄不存在，請先建立");
    const QString s = canonical(source), t = canonical(target);
    // Tested both ways: a source inside the target would be swapped out along with the old target,
    // and a target inside the source is no separate copy.
    if (within(s, t) || within(t, s)) return txt(u"W 來源與存放目錄不可相同或互相包含");
    return unmarkedRefusal(t);
}

QString restoreRefusal(const QString& backup, const QString& data, const QString& liveData) {
    if (backup.trimmed().isEmpty() || data.trimmed().isEmpty()) return txt(u"W 目錄不可為空白，請輸入");
    if (!QFileInfo(folderPath(backup)).isDir()) return txt(u"W 資料庫存放目錄不存在，請先建立");
    if (!QFileInfo(folderPath(data)).isDir()) return txt(u"W 資料庫還原目錄不存在，請先建立");
    const QString b = canonical(backup), d = canonical(data);
    if (within(b, d) || within(d, b)) return txt(u"W 來源與存放目錄不可相同或互相包含");
    // The rebuild works on the open database and takes no target folder, so in another folder only
    // the loose files would arrive.
    if (d != canonical(liveData)) return txt(u"W 還原目錄不是本系統的資料目錄,不可清除:") + d;
    if (!isBackupFolder(b)) return txt(u"W 備份目錄不是本系統的備份,不可還原:") + b;
    return {};
}

QString copyFolderFiles(db::Database& d, const QString& source, const QString& staging, const QString& temp) {
    const bool live = canonical(source) == canonical(d.options().dataFolder);
    const QDir from(folderPath(source)), to(staging);
    for (const QString& name : from.entryList(QDir::Files | QDir::Hidden)) {
        if (live && engineFile(name)) continue;
        // The source's own mark stays behind; callers write a new one once all files are copied,
        // so a mark stands for a complete copy.
        if (name == backupMarkName()) continue;
        if (!QFile::copy(from.filePath(name), to.filePath(name))) return from.filePath(name);
    }
    if (live) snapshotDatabases(d, staging, temp);
    return {};
}

bool swapIn(const QString& staging, const QString& target, QString* error) {
    const QString t = folderPath(target);
    const QByteArray s8 = QFile::encodeName(staging), t8 = QFile::encodeName(t);
    if (!QFileInfo::exists(t)) {
        if (std::rename(s8.constData(), t8.constData()) == 0) return true;
        *error = t;
        return false;
    }
    // The old target's subfolders go along; its files go with the old copy.
    for (const QString& sub : QDir(t).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        if (!QFileInfo::exists(QDir(staging).filePath(sub)) && !QDir().rename(QDir(t).filePath(sub), QDir(staging).filePath(sub))) {
            *error = QDir(t).filePath(sub);
            return false;
        }
    // Exchanges the two names in one step, so the target's name never goes missing in between.
    // Both folders must exist, on the same file system, which is why the absent target is handled
    // above by a plain rename.
    if (::renameat2(AT_FDCWD, s8.constData(), AT_FDCWD, t8.constData(), RENAME_EXCHANGE) != 0) {
        *error = t;
        return false;
    }
    // Subfolders that the new copy lacked have been moved over by now. One present in both, such
    // as "data" in a weekday folder, stayed in the old copy and is deleted with it.
    QDir(staging).removeRecursively();  // now the old copy
    return true;
}

bool backupData(db::Database& d, const QString& source, const QString& target) {
    if (const QString refused = backupRefusal(source, target); !refused.isEmpty()) {
        msgbox(refused);
        return false;
    }
    const QString failed = txt(u"S 檔案 %1 無法複製,資料被暫用，請確定其他人都退出系統");
    // The folder a link leads to is the one replaced; the link stays.
    const QString to = canonical(target);
    std::unique_ptr<QTemporaryDir> staging = stagingFor(to);
    if (!staging) {
        msgbox(failed.arg(to));
        return false;
    }
    QString bad;
    try {
        bad = copyFolderFiles(d, source, staging->path(), tempFolder());
    } catch (const db::DbError& e) {
        bad = e.message();
    }
    if (bad.isEmpty()) bad = copySettings(staging->path());
    // The mark goes in before the swap: a filled folder without it would be refused by
    // unmarkedRefusal() at the next backup.
    if (bad.isEmpty() && !writeBackupMark(staging->path())) bad = QDir(staging->path()).filePath(backupMarkName());
    if (bad.isEmpty()) swapIn(staging->path(), to, &bad);
    if (!bad.isEmpty()) {
        msgbox(failed.arg(bad));
        return false;
    }
    staging->setAutoRemove(false);  // swapped in: the old copy is already gone
    msgbox(txt(u"S 資料庫備份完成，請重新進入系統"));
    return true;
}

bool restoreData(db::Database& d, const QString& backup, const QString& data) {
    if (const QString refused = restoreRefusal(backup, data, d.options().dataFolder); !refused.isEmpty()) {
        msgbox(refused);
        return false;
    }
    const QString from = folderPath(backup);
    // Comes before the safety copy and the rebuild, so a faulty backup ends here with the live
    // data untouched.
    if (const QStringList faults = checkCopy(from, tempFolder()); !faults.isEmpty()) {
        msgbox(txt(u"W 備份資料有誤,未作任何還原:") + faults.join(QStringLiteral(", ")));
        return false;
    }
    AllAlone alone(d);
    if (!alone.held()) return busyMessage();
    const QString failed = txt(u"W %1 資料被暫用，請確定其他人都退出系統");
    try {
        takeSafetyCopy(d, rt::programFolder(), tempFolder());
        if (rebuildDatabases(d, from, tempFolder()) != Outcome::Done) return busyMessage();
    } catch (const db::DbError& e) {
        msgbox(failed.arg(e.message()));
        return false;
    }
    // The backup's other files, each put in place whole.
    const QDir source(from), target(folderPath(data));
    for (const QString& name : source.entryList(QDir::Files | QDir::Hidden)) {
        // The databases came in through the rebuild, and the settings file follows below. The mark
        // must not reach the data folder, or isBackupFolder() could take the live data for a
        // backup that may be replaced.
        if (name == backupMarkName() || name == kSettingsFile || engineFile(name)) continue;
        const QString part = target.filePath(name + QStringLiteral(".zqpart"));
        // QFile::copy() does not overwrite, so a part left by an interrupted run would make the
        // copy fail. The rename does replace the old file, in one step, so a reader finds either
        // the old file or the new one whole.
        QFile::remove(part);
        if (!QFile::copy(source.filePath(name), part) ||
            std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target.filePath(name)).constData()) != 0) {
            // On this return the databases and the files already renamed keep their restored
            // content.
            msgbox(failed.arg(source.filePath(name)));
            return false;
        }
    }
    if (QFileInfo(source.filePath(kSettingsFile)).isFile()) {
        QFile copy(source.filePath(kSettingsFile));
        if (!copy.open(QIODevice::ReadOnly) || !rt::SharedSettings().replace(copy.readAll())) {
            msgbox(failed.arg(source.filePath(kSettingsFile)));
            return false;
        }
    }
    msgbox(txt(u"W 資料庫還原成功，請重新進入系統"));
    return true;
}

QString weekdayFolder(const QString& root, const QString& folder, const QString& product, int weekday) {
    QString f = folder.trimmed();
    if (f.endsWith(u'\\') || f.endsWith(u'/')) f.chop(1);
    // With root "/mnt/d", folder "bk\", product "AB" and weekday 3, this gives "bk/AB/3" and in
    // the end "/mnt/d/bk/AB/3". A blank folder setting leaves the product out as well: "/mnt/d/3".
    QString below = (f.isEmpty() ? QString() : f + u'/' + product + u'/') + QString::number(weekday);
    below.replace(u'\\', u'/');
    // Only a folder below the disk, where no link leads off it either.
    if (below.startsWith(u'/') || below.split(u'/').contains(QStringLiteral(".."))) return {};
    const QString disk = canonical(root);
    const QString day = canonical(disk + u'/' + below);
    // The second test catches a weekday entry that is a link to the disk's own root, which
    // within() lets through.
    return within(day, disk) && day != disk ? day : QString();
}

bool backup7() {
    if (rt::isgetright(8, 9)) {
        msgbox(txt(u"S 使用權限不足,不可使用此功能"));
        return false;
    }
    rt::State& s = rt::state();
    msgbox(txt(u"C備份執行中請稍候......"));
    // The shortened setting is written back to the shared state, so later readers see it without
    // its final separator.
    s._xbkdir = s._xbkdir.trimmed();
    if (s._xbkdir.endsWith(u'\\') || s._xbkdir.endsWith(u'/')) s._xbkdir.chop(1);
    const QString root = s._xbkdisk.trimmed().isEmpty() ? QDir::homePath() : folderPath(s._xbkdisk);
    if (!QFileInfo(root).isDir()) {
        clearWaitWindow();
        msgbox(txt(u"S 設定備份磁碟不存在,請檢查設定"));
        return false;
    }
    // The product code is the program code without its first two characters: "XXAB" gives "AB".
    const QString dayFolder = weekdayFolder(root, s._xbkdir, s._xprogram.mid(2).trimmed(), QDate::currentDate().dayOfWeek());
    if (dayFolder.isEmpty()) {
        clearWaitWindow();
        msgbox(txt(u"S 設定備份目錄不可含「..」或離開備份磁碟,請檢查設定"));
        return false;
    }
    // The day folder is emptied only when this program made it.
    if (const QString refused = unmarkedRefusal(dayFolder); !refused.isEmpty()) {
        clearWaitWindow();
        msgbox(refused);
        return false;
    }
    const QString product = QFileInfo(dayFolder).path();
    if (!QFileInfo(product).isDir()) {
        clearWaitWindow();
        if (msgbox(txt(u"Y備份目錄不存,產生備份目錄") + product) != IdYes) return false;
        bool made = QDir().mkpath(product);
        // All seven days are made at once; being empty, each later passes unmarkedRefusal()
        // without a mark.
        for (int day = 1; made && day <= 7; ++day) made = QDir().mkpath(QDir(product).filePath(QString::number(day)));
        if (!made) {
            msgbox(txt(u"W備份目錄無法產生,請確認權限或磁碟空間是否足夠"));
            return false;
        }
    }
    // The day's copy is built beside the day folder and swapped in whole.
    const QStringList parts{QStringLiteral("rpt"), QStringLiteral("data"), QStringLiteral("prg")};
    const QDir program(rt::programFolder());
    auto step = [](int done) {
        QString text = txt(u"C資料整理中>");
        // step(2) shows "1>>2>>3--" and so on up to "7--"; the loop below calls it with 0, 2 and
        // 4, and the end with 7.
        for (int i = 1; i <= 7; ++i) text += QString::number(i) + (i <= done ? QStringLiteral(">>") : QStringLiteral("--"));
        msgbox(text + QStringLiteral("OK"));
    };
    QString bad;
    std::unique_ptr<QTemporaryDir> staging = stagingFor(dayFolder);
    // From here a null `staging` goes with a filled `bad`, so the tests of `bad` below also keep
    // the null pointer from being used.
    if (!staging) bad = dayFolder;
    for (int i = 0; bad.isEmpty() && i < parts.size(); ++i) {
        step(i * 2);
        const QString to = QDir(staging->path()).filePath(parts[i]);
        if (!QDir().mkpath(to)) {
            bad = to;
            break;
        }
        // A part the program folder lacks still has its empty folder in the copy, which replaces
        // that of last week.
        if (!QFileInfo(program.filePath(parts[i])).isDir()) continue;
        try {
            bad = copyFolderFiles(rt::database(), program.filePath(parts[i]), to, tempFolder());
        } catch (const db::DbError& e) {
            bad = e.message();
        }
    }
    if (bad.isEmpty()) bad = copySettings(staging->path());
    if (bad.isEmpty() && !writeBackupMark(staging->path())) bad = staging->path();
    if (bad.isEmpty() && swapIn(staging->path(), dayFolder, &bad)) staging->setAutoRemove(false);
    step(7);
    clearWaitWindow();
    if (bad.isEmpty()) msgbox(txt(u"S備份完成,請離開系統,重新進入!"));
    else msgbox(txt(u"S %1資料被暫用或是檔案不存在，請確定其他人都退出系統或檢查目錄").arg(product));
    // Runs after a failed copy as well; an empty function put in its place turns the ending off.
    if (programEnd()) programEnd()();
    return true;
}

std::function<void()>& programEnd() {
    static std::function<void()> end = [] {
        // The close is queued, so it runs from the event loop after backup7() has returned to its
        // caller.
        if (rt::MainWindow* main = rt::MainWindow::instance())
            QMetaObject::invokeMethod(main, "close", Qt::QueuedConnection);
    };
    return end;
}

BackupWindow::BackupWindow(bool restore, const rt::WindowArgs& args)
    : StdForms(restore ? QStringLiteral("preduce") : QStringLiteral("pbackup")), m_restore(restore) {
    setWindowTitle(restore ? txt(u"資料庫還原") : txt(u"資料庫備份"));
    auto* layout = new QVBoxLayout(form());
    const char16_t* notes[] = {u"注意", u"1.執行本功能,系統必需於專用狀況下", u"2.請確認無其他使用者，以免造成資料的流失"};
    for (int i = 0; i < 3; ++i) {
        auto* l = new fw::Slabel(txt(notes[i]), form());
        l->setObjectName(QStringLiteral("label%1").arg(i + 1));
        layout->addWidget(l);
    }
    const QString program = QDir::cleanPath(rt::programFolder());
    const QString data = program + QStringLiteral("/data/"), bak = program + QStringLiteral("/bak/");
    // `slot` points at the member that receives the box made in the loop. The first box is the
    // folder read from and the second the one written to, so a restore starts with the two folders
    // exchanged.
    struct Box {
        fw::Getkey** slot;
        const char* name;
        const char16_t* caption;
        QString start;
    } boxes[] = {
        {&m_first, "getkey1", restore ? u"資料存放目錄" : u"資料庫來源", restore ? bak : data},
        {&m_second, "getkey2", restore ? u"資料還原目錄" : u"資料存放目錄", restore ? data : bak},
    };
    auto* grid = new QGridLayout;
    int row = 0;
    for (const Box& b : boxes) {
        auto* box = new fw::Getkey(form());
        box->setObjectName(QString::fromLatin1(b.name));
        box->setCaption(txt(b.caption));
        box->text1()->setFieldDef(db::FieldDef{QStringLiteral("path"), db::FieldType::C, 254, 0});
        box->setValue(b.start);
        auto* browse = new fw::Scmdbtn(txt(u"瀏覽"), form());
        browse->setObjectName(QStringLiteral("browse%1").arg(row + 1));
        // `box` and `program` are captured by value, as the click comes long after the loop and
        // the constructor have ended.
        connect(browse, &QPushButton::clicked, this, [this, box, program] {
            const QString chosen = QFileDialog::getExistingDirectory(this, txt(u"請選擇一磁碟目錄"), program);
            box->setValue(chosen);
        });
        grid->addWidget(box, row, 0);
        grid->addWidget(browse, row, 1);
        *b.slot = box;
        ++row;
    }
    layout->addLayout(grid);
    const auto [ok, close] =
        fw::okQuitButtons(form(), layout, QStringLiteral("sure"), QStringLiteral("close"), QStringLiteral("zqclose2.bmp"));
    connect(ok, &QPushButton::clicked, this, [this] { run(); });
    connect(close, &QPushButton::clicked, this, [this] { release(); });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void BackupWindow::run() {
    if (msgbox(txt(u"Y請確定其他人員已離開系統，以免造成資料的流失")) != IdYes) return;
    const QString first = m_first->value().toString(), second = m_second->value().toString();
    if (!m_restore) {
        // The result is not needed here, since backupData() and restoreData() show their own
        // refusals and failures.
        rt::guardData([&] { backupData(rt::database(), first, second); });
        return;
    }
    // The window stays open; the program runs on with the settings it started with.
    rt::guardData([&] { restoreData(rt::database(), first, second); });
}

}  // namespace zq::admin
