/*
 * Brings the rows of a report cursor to the user as a file, by way of an export script from the
 * prg folder or as plain CSV. exportReport chooses: a script found by exportScriptPath goes to
 * runScript, and without one the user is offered first the raw rows, then a new script made from a
 * template. The script gets fields, rows, variables and the CSV text as ready values, and the
 * files it asks to open wait until it has ended without an error. Opening runs through excelopen
 * or wordopen to the replaceable fileOpener, and a failure there is shown with the place of the
 * file.
 */
#include "printing/export.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QSaveFile>

#include "platform/files/regular.h"
#include "framework/scriptcontrols.h"
#include "platform/shell/shell.h"
#include "platform/text/text.h"
#include "printing/printentry.h"
#include "printing/xlsxview.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::printing {

namespace {

QString prgFolder() { return QDir(rt::programFolder()).filePath(QStringLiteral("prg")); }

// The name is joined to the prg folder and a suffix, so whatever could lead to another folder is
// refused: "ex_pctm" passes, "../x", "a\b" and "c:x" do not. Callers trim first, so a blank name
// arrives empty and is refused too.
bool bareName(const QString& name) {
    return !name.isEmpty() && !name.contains(u'/') && !name.contains(u'\\') && !name.contains(QLatin1String("..")) &&
           !name.contains(u':');
}

// Decimal is a type of its own without a case label, so it is tested before the switch. Null
// values and invalid dates give an empty cell.
QString csvCell(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("T") : QStringLiteral("F");
    case QMetaType::QDate:
        return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toString();
    default: {
        QString s = v.toString();
        while (!s.isEmpty() && s.back() == u' ') s.chop(1);
        // Quotes inside the text are doubled before it is wrapped: 5" pipe, red becomes "5"" pipe,
        // red". Trailing blanks are already gone here, leading ones stay.
        if (s.contains(u',') || s.contains(u'"') || s.contains(u'\n') || s.contains(u'\r'))
            s = u'"' + QString(s).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        return s;
    }
    }
}

// Numbers of whatever type, Decimal included, become doubles, so the script can calculate with
// them. Texts keep their trailing blanks, unlike in csvCell, and a date with a time falls to the
// default with QVariant's own text form.
QJsonValue jsonValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return QJsonValue::Null;
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toDouble();
    switch (v.typeId()) {
    case QMetaType::Bool: return v.toBool();
    case QMetaType::QDate: return v.toDate().isValid() ? v.toDate().toString(Qt::ISODate) : QString();
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double:
        return v.toDouble();
    case QMetaType::QVariantList: {
        QJsonArray a;
        for (const QVariant& e : v.toList()) a.append(jsonValue(e));
        return a;
    }
    default: return v.toString();
    }
}

void runScript(const QString& path, db::Cursor* cursor, ReportInput& input) {
    const files::ReadResult file = files::readRegular(path);
    if (!file.ok) {
        msgbox(QStringLiteral("W") + file.error);
        return;
    }
    const QString source = QString::fromUtf8(file.bytes);
    const QString temp = QDir::cleanPath(rt::state()._xtemppath);
    script::Services services;
    services.msgbox = [](const QString& text) { return msgbox(text); };
    services.setting = [](QChar set, int pos, int len) { return rt::settings().value(set, pos, len); };
    // The temporary folder is both the folder allowed to the script and the base for its relative
    // file names. The loop after the run resolves names against the same folder.
    services.allowedFolders = {temp};
    services.baseFolder = temp;
    services.english = rt::english();
    script::ScriptHost host(services);
    if (input.window) host.setRoot(script::widgetRoot(input.window, input.window));

    // The report's fields, rows and variables, and the export helpers.
    QJsonArray fields, rows;
    // Without a cursor the script still runs, with empty fields, empty rows and an empty CSV text.
    QString csv;
    if (cursor) {
        const auto src = rowSource(*cursor);
        for (const QString& f : src->fieldNames()) fields.append(f);
        for (int r = 0; r < src->rowCount(); ++r) {
            QJsonArray row;
            // Cells are stored in the order of the field names, so in the script rows[r][f]
            // belongs to fields[f].
            for (int f = 0; f < fields.size(); ++f) row.append(jsonValue(src->value(r, f)));
            rows.append(row);
        }
        // The text is built once before the run, and csvtext() hands back this same text however
        // often the script calls it.
        csv = csvText(*src);
    }
    QJsonObject vars;
    for (auto it = input.variables.cbegin(); it != input.variables.cend(); ++it) vars[it.key()] = jsonValue(it.value());
    host.setGlobal(QStringLiteral("fields"), fields.toVariantList());
    host.setGlobal(QStringLiteral("rows"), rows.toVariantList());
    host.setGlobal(QStringLiteral("variables"), vars.toVariantMap());
    // One temporary name for the script; later calls number it on.
    const QString tempBase = rt::tempfile(QStringLiteral("F"));
    // The first call of tempfile() returns the base name itself, the second the base with "_2",
    // the third with "_3". Two calls in one script therefore never share a name.
    int names = 0;
    host.addFunction(QStringLiteral("tempfile"), [&](script::Scope&, const QVariantList&) -> QVariant {
        ++names;
        return tempBase + (names > 1 ? QStringLiteral("_%1").arg(names) : QString());
    });
    host.addFunction(QStringLiteral("csvtext"), [&](script::Scope&, const QVariantList&) -> QVariant { return csv; });
    // The files to open are opened once the script has ended without an error.
    struct Open {
        QString file;
        int gridLines;
        bool document;  // wordopen
    };
    QVector<Open> opens;
    host.addFunction(QStringLiteral("excelopen"), [&](script::Scope&, const QVariantList& a) -> QVariant {
        // A call without the second argument counts as 1, which shows the grid lines of a
        // workbook.
        opens.append({a.value(0).toString(), a.size() > 1 ? a.value(1).toInt() : 1, false});
        return {};
    });
    host.addFunction(QStringLiteral("wordopen"), [&](script::Scope&, const QVariantList& a) -> QVariant {
        opens.append({a.value(0).toString(), 0, true});
        return {};
    });
    const script::Outcome out = host.run(source, path);
    // A failed script opens nothing, even if it had already called excelopen. The line number is
    // left out of the message when it is 0.
    if (!out.ok) {
        msgbox(QStringLiteral("W匯出程式") + path + QStringLiteral("有誤,請修正\n") +
               (out.line ? QStringLiteral("(%1) ").arg(out.line) : QString()) + out.message);
        return;
    }
    // A relative name is taken from the temporary folder, and the full path must pass the host's
    // check. A refused file is reported and the loop goes on with the next one.
    for (const auto& [f, grid, document] : opens) {
        const QString full = QFileInfo(f).isAbsolute() ? f : QDir(temp).filePath(f);
        if (!host.allowedPath(full)) {
            msgbox(QStringLiteral("W") + f + QStringLiteral(": 不在暫存資料夾內,不予開啟"));
            continue;
        }
        if (document) wordopen(full);
        else excelopen(full, grid);
    }
}

void rawExport(db::Cursor* cursor) {
    if (!cursor) return;
    const QString path = rt::tempfile(QStringLiteral("F")) + QStringLiteral(".csv");
    QString error;
    if (!writeCsv(*cursor, path, &error)) {
        msgbox(QStringLiteral("W") + error);
        return;
    }
    excelopen(path, 1);
}

void generateScript(const QString& name) {
    const QDir prg(prgFolder());
    prg.mkpath(QStringLiteral("."));
    bool copied = false;
    for (const QFileInfo& fi : prg.entryInfoList(QDir::Files)) {
        if (fi.completeBaseName().compare(QLatin1String("stdrptexport"), Qt::CaseInsensitive) != 0) continue;
        const QString target = prg.filePath(name + u'.' + fi.suffix().toLower());
        // QFile::copy does not overwrite, so an older target has to go first.
        QFile::remove(target);
        if (!QFile::copy(fi.filePath(), target)) {
            msgbox(QStringLiteral("W") + target + QStringLiteral(": 無法寫入"));
            return;
        }
        copied = true;
    }
    if (!copied) {
        QSaveFile out(prg.filePath(name + QStringLiteral(".js")));
        if (!out.open(QIODevice::WriteOnly) || out.write(standardExportScript().toUtf8()) < 0 || !out.commit()) {
            msgbox(QStringLiteral("W") + out.fileName() + QStringLiteral(": ") + out.errorString());
            return;
        }
    }
    const QString pattern = QStringLiteral("prg/") + name + QStringLiteral(".*");
    msgbox(txt(u"S自生匯出格式檔:%1 已完成,修改格式請至調整功能修改").arg(pattern));
}

}  // namespace

// The folder listing is compared without regard to letter case, since a direct lookup would miss
// EX_PCTM.JS on a case-sensitive file system. The result carries the spelling found on disk.
QString exportScriptPath(const QString& exportScript) {
    const QString name = exportScript.trimmed();
    if (!bareName(name)) return {};
    const QString wanted = name + QStringLiteral(".js");
    for (const QFileInfo& fi : QDir(prgFolder()).entryInfoList(QDir::Files))
        if (fi.fileName().compare(wanted, Qt::CaseInsensitive) == 0) return fi.filePath();
    return {};
}

void exportReport(const QString& exportScript, db::Cursor* cursor, ReportInput& input) {
    const QString name = exportScript.trimmed();
    if (!bareName(name)) {
        msgbox(QStringLiteral("W匯出程式名稱不可含路徑: ") + exportScript);
        return;
    }
    // The cursor goes to its first row before either way of export uses it.
    if (cursor) cursor->top();
    const QString path = exportScriptPath(name);
    if (!path.isEmpty()) {
        runScript(path, cursor, input);
        return;
    }
    const QString file = name + QStringLiteral(".js");
    nchoice = 0;
    // Yes exports the raw rows and ends here. The offer to make a script comes after any other
    // answer.
    if (msgbox(txt(u"Y匯出格式檔未製作,檔名:%1  !以原始資料匯出EXCEL").arg(file)) == IdYes) {
        rawExport(cursor);
        return;
    }
    nchoice = 0;
    // The new script is not run now; the next export under this name finds it.
    if (msgbox(txt(u"Y自動產生匯出格式檔:") + file) == IdYes)
        generateScript(name);
}

QString csvText(db::Cursor& cursor) { return csvText(*rowSource(cursor)); }

// Each line ends with CR LF, the last one too. A source without rows still gives the line of field
// names.
QString csvText(const report::RowSource& src) {
    const QStringList names = src.fieldNames();
    QString out = names.join(u',') + QStringLiteral("\r\n");
    for (int r = 0; r < src.rowCount(); ++r) {
        QStringList cells;
        for (int f = 0; f < names.size(); ++f) cells << csvCell(src.value(r, f));
        out += cells.join(u',') + QStringLiteral("\r\n");
    }
    return out;
}

bool writeCsv(db::Cursor& cursor, const QString& path, QString* error) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        if (error) *error = path + QStringLiteral(": ") + out.errorString();
        return false;
    }
    // The results of the two writes need no test of their own: QSaveFile remembers a write error
    // and commit then fails, which leaves an existing file as it was.
    out.write("\xEF\xBB\xBF");
    out.write(csvText(cursor).toUtf8());
    if (!out.commit()) {
        if (error) *error = path + QStringLiteral(": ") + out.errorString();
        return false;
    }
    return true;
}

// The opener is made on first use and returned by reference, so an assignment to it holds for all
// later calls in the process.
FileOpener& fileOpener() {
    static FileOpener opener = [](const QString& path, QString* error) {
        // The desktop starts no program for a type it has none for, and says nothing.
        QString type;
        const std::optional<QString> program = shell::programFor(path, &type);
        // An answer that is present but empty stops here with the reason. With no answer at all
        // the file still goes to openFile, which decides.
        if (program && program->isEmpty()) {
            if (error)
                *error = txt(u"沒有可開啟此類檔案的程式 (%1)")
                             .arg(type);
            return false;
        }
        return shell::openFile(path,
                               {QStringLiteral("csv"), QStringLiteral("xlsx"), QStringLiteral("xls"),
                                QStringLiteral("txt"), QStringLiteral("html"), QStringLiteral("pdf"),
                                QStringLiteral("odt"), QStringLiteral("doc"), QStringLiteral("docx"),
                                QStringLiteral("rtf")},
                               error);
    };
    return opener;
}

namespace {

// Opens a file for the user (unless `error` already says why it cannot be);
// a failure says why and where the file is.
bool openForUser(const QString& file, QString error = {}) {
    // `error` is a copy, so the opener can write its reason into it without touching the caller's
    // text. With no opener set and no reason known, the message falls back on the file name.
    if (error.isEmpty() && fileOpener() && fileOpener()(file, &error)) return true;
    const QString where = QFileInfo(file).absoluteFilePath();
    msgbox(QStringLiteral("W") + (error.isEmpty() ? file : error) +
           txt(u"\n檔案存放於: ") + where);
    return false;
}

}  // namespace

bool excelopen(const QString& file, int gridLines) {
    // A workbook keeps its view, so its grid lines are set before it opens; a
    // CSV file has no view and opens as the spreadsheet program shows it.
    QString error;
    if ((gridLines == 1 || gridLines == 2) && QFileInfo(file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0)
        setGridLines(file, gridLines == 1, &error);
    // A reason left by setGridLines keeps the file from being opened; openForUser then shows the
    // reason and answers false.
    return openForUser(file, error);
}

bool wordopen(const QString& file) { return openForUser(file); }

// tempfile, csvtext and excelopen are the helpers runScript registers, so renaming one there
// breaks this text and the scripts made from it.
QString standardExportScript() {
    return QStringLiteral(
        "// Raw export of the report rows: a CSV file in the temporary folder,\n"
        "// opened in the spreadsheet program.\n"
        "var file = tempfile(\"F\") + \".csv\";\n"
        "writetext(file, csvtext());\n"
        "excelopen(file, 1);\n");
}

}  // namespace zq::printing
