/*
 * Fills a report folder with the layouts it lacks, taking them from the compiled-in resources or
 * from another folder. Both entry points end in copyMissingLayouts, which lists the folder once,
 * skips names already there and gathers failures into one message.
 */
#include "printing/layouts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "runtime/msgbox.h"

namespace zq::printing {

namespace {

const QString kResourceFolder = QStringLiteral(":/zq/rpt");

bool present(const QStringList& existing, const QString& name) {
    for (const QString& e : existing)
        if (e.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Writes a fresh file (not a copy of the resource, which would keep its
// read-only permissions).
bool writeCopy(const QString& from, const QString& to, QString* why) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *why = in.errorString();
        return false;
    }
    const QByteArray bytes = in.readAll();
    QSaveFile out(to);
    // QSaveFile puts the file in place at commit, so a failed write leaves no half-written layout
    // that the next run would take for present.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        *why = out.errorString();
        return false;
    }
    return true;
}

}  // namespace

QStringList defaultLayoutNames() {
    return QDir(kResourceFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
}

int installDefaultLayouts(const QString& rptFolder) { return copyMissingLayouts(kResourceFolder, rptFolder); }

int copyMissingLayouts(const QString& sourceFolder, const QString& rptFolder) {
    const QStringList shipped =
        QDir(sourceFolder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    // Comes before mkpath, so an empty or missing source does not create the folder.
    if (shipped.isEmpty()) return 0;
    QDir dir(rptFolder);
    if (!dir.exists() && !QDir().mkpath(rptFolder)) {
        msgbox(QStringLiteral("W無法建立報表格式資料夾: ") + QDir::toNativeSeparators(rptFolder));
        return 0;
    }
    // Hidden and system files are listed too, so they count as present and are not overwritten.
    const QStringList existing = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    int copied = 0;
    QStringList failures;
    for (const QString& name : shipped) {
        if (present(existing, name)) continue;
        QString why;
        if (writeCopy(QDir(sourceFolder).filePath(name), dir.filePath(name), &why))
            ++copied;
        else
            failures << name + QStringLiteral(": ") + why;
    }
    if (!failures.isEmpty())
        msgbox(QStringLiteral("W無法複製報表格式到 ") + QDir::toNativeSeparators(rptFolder) + u'\n' +
               failures.join(u'\n'));
    return copied;
}

}  // namespace zq::printing
