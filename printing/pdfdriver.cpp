/*
 * Runs a report into a PDF file or onto a named printer without the usual output step, and writes
 * desktop launchers. bz_rpt2pdf borrows the print entry's printer run: it swaps the shared printer
 * output for its own handler, calls xReport2, then puts the old output back. PDF paths are first
 * checked by pdfOutputPath against the export and temporary folders. Failures come back as a false
 * or empty result, with the reason in `error` when the caller passes one.
 */
#include "printing/pdfdriver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrinter>
#include <QSaveFile>
#include <QStandardPaths>

#include "platform/report/error.h"
#include "platform/text/text.h"
#include "printing/exports.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/state.h"

namespace zq::printing {

namespace {

QString g_desktop;

// Both paths are made absolute and cleaned first, so ".." parts are resolved before comparing. The
// added slash keeps /a/export2 from counting as inside /a/export; the folder itself does not count
// either.
bool inside(const QString& path, const QString& folder) {
    if (folder.isEmpty()) return false;
    const QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString p = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return p.startsWith(f + u'/');
}

// A value of a desktop entry's Exec key, quoted.
QString execQuoted(const QString& arg) {
    QString out = QStringLiteral("\"");
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') out += u'\\';
        out += c;
    }
    return out + u'"';
}

// Line breaks would start new keys.
QString oneLine(const QString& s) { return QString(s).replace(u'\n', u' ').replace(u'\r', u' '); }

}  // namespace

// A bare name lands in the export folder through exportPath and so passes the check; a typed
// folder must lie under the export or temporary folder. An empty result means refused.
QString pdfOutputPath(const QString& outputFile, QString* error) {
    const QString path = exportPath(outputFile);
    if (path.isEmpty()) {
        if (error) *error = QStringLiteral("未指定PDF檔名");
        return {};
    }
    if (inside(path, exportFolder()) || inside(path, rt::state()._xtemppath)) return path;
    if (error) *error = QStringLiteral("PDF檔只能寫入轉檔資料夾或暫存資料夾: ") + outputFile;
    return {};
}

bool bz_rpt2pdf(const QString& printer, const QString& layout, const QString& outputFile, ReportInput& input,
                QString* error) {
    const QString name = printer.trimmed();
    // An empty printer name or "BZ" in either letter case selects the PDF file; another name is
    // taken as a real printer.
    const bool toPdf = name.isEmpty() || name.compare(QLatin1String("BZ"), Qt::CaseInsensitive) == 0;
    QString path;
    if (toPdf) {
        path = pdfOutputPath(outputFile, error);
        // A refused path ends the call before the shared output is touched or the report is run.
        if (path.isEmpty()) return false;
    }
    // The print entry's printer run, with its output swapped for the time of the call.
    auto& out = outputs().printer;
    const auto saved = out;
    QPrinter& program = rt::programPrinter();
    const QString savedPrinter = program.printerName();
    bool written = false;
    QString why;
    // The handler refers to local variables of this call, so it must not stay installed after the
    // return.
    out = [&](const ReportJob& job, const report::Document& doc, report::PageRange range, QWidget* parent) {
        try {
            if (toPdf) report::writePdf(doc, path, range);
            else if (saved) saved(job, doc, range, parent);
            // Stays false when writing throws a ReportError, and also when xReport2 ends without
            // reaching the output; in that second case `why` is empty and the general message is
            // used.
            written = true;
        } catch (const report::ReportError& e) {
            why = e.text();
        }
    };
    if (!toPdf) program.setPrinterName(name);
    xReport2(KindPrinter, layout, 0, 0, QString(), input);
    out = saved;
    // The program printer is shared, so later print jobs would otherwise go to the printer named
    // for this one.
    if (!toPdf) program.setPrinterName(savedPrinter);
    if (!written && error) *error = why.isEmpty() ? QStringLiteral("報表未輸出") : why;
    return written;
}

// An empty folder brings back the system's desktop location in genlnk.
void setDesktopFolder(const QString& folder) { g_desktop = folder; }

QString genlnk(const QString& name, const QString& target, const QString& icon, const QString& workingDirectory,
               QString* error) {
    const QString bare = name.trimmed();
    auto fail = [&](const QString& why) {
        if (error) *error = why;
        return QString();
    };
    // The name becomes a file name on the desktop: a separator would lead into another folder, and
    // a leading dot would hide the launcher.
    if (bare.isEmpty() || bare.contains(u'/') || bare.contains(u'\\') || bare.startsWith(u'.'))
        return fail(QStringLiteral("捷徑名稱不可含路徑: ") + name);
    QString desktop = g_desktop;
    if (desktop.isEmpty()) desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || !QDir().mkpath(desktop)) return fail(QStringLiteral("找不到桌面資料夾"));
    const QString file = QDir(desktop).filePath(bare + QStringLiteral(".desktop"));
    const QString comment = txt(u"澄禾ERP執行捷徑 2005.05.10");
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    text += QStringLiteral("Name=") + oneLine(bare) + u'\n';
    text += QStringLiteral("Comment=") + comment + u'\n';
    // The whole target is quoted as one argument, so /opt/my app/run stays one program path
    // despite its blank; parameters added to the target would be read as part of that path.
    text += QStringLiteral("Exec=") + oneLine(execQuoted(target.trimmed())) + u'\n';
    if (!workingDirectory.trimmed().isEmpty()) text += QStringLiteral("Path=") + oneLine(workingDirectory.trimmed()) + u'\n';
    if (!icon.trimmed().isEmpty()) text += QStringLiteral("Icon=") + oneLine(icon.trimmed()) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    QSaveFile f(file);
    // An existing launcher of the same name is replaced at commit, and stays as it was when
    // writing fails.
    if (!f.open(QIODevice::WriteOnly) || f.write(text.toUtf8()) < 0 || !f.commit()) return fail(f.errorString());
    // Desktops start only launchers their owner may execute.
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                    QFileDevice::ReadGroup | QFileDevice::ReadOther);
    return file;
}

}  // namespace zq::printing
