/*
 * Lists a confirmed page set-up as text rows and moves the printer environment between a QPrinter
 * and the stored layouts. setprinter fills the list that csResult hands out: setupRows reads the
 * printer and, through queueFacts and ppdFacts, its CUPS queue. For layouts, set92pzno loads one,
 * lets takePrinterEnvironment fill its page and saves it again, while usePrinterEnvironment goes
 * the other way onto a printer. clearPrinterEnvironments, run from the Allrptset window, loads,
 * clears and saves the JSON layouts of a folder. The confirmed list and the program's printer are
 * shared by the whole process.
 */
#include "printing/printersetup.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTemporaryFile>
#include <QUrl>
#include <QVBoxLayout>

#include <cups/cups.h>

#include "framework/prtseter.h"
#include "platform/text/text.h"
#include "printing/printentry.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::printing {

namespace {

// A function-local static, so the list exists from its first use and is empty until setprinter
// stores one. csResult hands out this same object, so a reference kept by a caller shows the new
// rows after the next confirmed dialog.
QVector<SetupRow>& lastSetup() {
    static QVector<SetupRow> rows;
    return rows;
}

// Paper sources by the names a layout keeps.
struct SourceName {
    QPrinter::PaperSource source;
    const char* name;
};
// In Qt, Upper is a second name for the value OnlyOne. The search in sourceName stops at the first
// match, so both are stored as "OnlyOne", while usePrinterEnvironment accepts either name and sets
// the same source.
const SourceName kSources[] = {
    {QPrinter::Auto, "Auto"},           {QPrinter::Cassette, "Cassette"},
    {QPrinter::Envelope, "Envelope"},   {QPrinter::EnvelopeManual, "EnvelopeManual"},
    {QPrinter::FormSource, "FormSource"}, {QPrinter::LargeCapacity, "LargeCapacity"},
    {QPrinter::LargeFormat, "LargeFormat"}, {QPrinter::Lower, "Lower"},
    {QPrinter::Middle, "Middle"},       {QPrinter::Manual, "Manual"},
    {QPrinter::OnlyOne, "OnlyOne"},     {QPrinter::Tractor, "Tractor"},
    {QPrinter::SmallFormat, "SmallFormat"}, {QPrinter::Upper, "Upper"},
};

QString sourceName(QPrinter::PaperSource s) {
    for (const SourceName& n : kSources)
        if (n.source == s) return QString::fromLatin1(n.name);
    // A source outside the table becomes empty text. No table name is empty, so
    // usePrinterEnvironment then finds no match and leaves the printer's source as it is.
    return {};
}

// Numbers in the list have two decimals, counts and codes too: 297 becomes "297.00" and the
// landscape code 2 becomes "2.00".
QString num(double v) { return QString::number(v, 'f', 2); }

// The caption of a value: "中文(English)" or, with English texts, the English alone.
QString caption(const char16_t* chinese, const char* english) {
    // A null Chinese text marks a caption that exists in English alone.
    if (rt::english() || !chinese) return QString::fromLatin1(english);
    return QString::fromUtf16(chinese) + u'(' + QString::fromLatin1(english) + u')';
}

// Field widths of the listing: name C(40), value C(80).
SetupRow row(const char* src, const QString& name, const QString& value) {
    // Cuts by characters, so a longer caption or device address loses its end without notice.
    return {QString::fromLatin1(src), name.left(40), value.left(80)};
}

// The value of a PPD line "*Key: value" without its quotes.
QString ppdValue(const QByteArray& line, qsizetype colon) {
    QByteArray v = line.mid(colon + 1).trimmed();
    // The blanks go first, so that the quotes stand at the ends. The size test keeps a value of
    // one lone quote from being taken as both its opening and its closing one.
    if (v.size() >= 2 && v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
    return QString::fromLatin1(v);
}

}  // namespace

// Walks the PPD line by line and picks main keywords by name. When a keyword is repeated, its last
// line wins.
QueueFacts ppdFacts(const QByteArray& ppd) {
    QueueFacts f;
    f.settingsSize = ppd.size();
    QString model;
    for (const QByteArray& raw : ppd.split('\n')) {
        const QByteArray line = raw.trimmed();
        const qsizetype colon = line.indexOf(':');
        // Passes over lines that do not start with "*", such as the continuation of a quoted
        // value, the "*%" comments, and lines without a colon.
        if (!line.startsWith('*') || line.startsWith("*%") || colon < 0) continue;
        // For "*NickName: ..." the colon is at index 9, so the 8 characters from index 1 give
        // "NickName".
        const QByteArray key = line.mid(1, colon - 1);
        if (key.contains(' ')) continue;  // an option's choice, not a keyword
        if (key == "FileVersion") f.driverVersion = ppdValue(line, colon);
        else if (key == "NickName") f.driverName = ppdValue(line, colon);
        else if (key == "ModelName") model = ppdValue(line, colon);
        else if (key == "DefaultMediaType") f.mediaType = ppdValue(line, colon);
        else if (key.startsWith("Default") && key.toLower().contains("dither")) f.ditherType = ppdValue(line, colon);
    }
    // ModelName stands in when there is no NickName. This waits until after the loop because the
    // two may come in either order.
    if (f.driverName.isEmpty()) f.driverName = model;
    return f;
}

// Joins two sources: the queue's PPD gives the base, then the options of the CUPS destination
// override it. A queue without a readable PPD still counts as known.
QueueFacts queueFacts(const QString& printer) {
    QueueFacts f;
    if (printer.trimmed().isEmpty()) return f;
    const QByteArray name = printer.toUtf8();
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.constData(), nullptr);
    if (!dest) return f;
    QTemporaryFile ppd;
    if (ppd.open()) {
        // The name becomes part of a URL path, so its bytes outside the plain URL characters are
        // escaped: "ü" is sent as "%C3%BC".
        const QByteArray resource = "/printers/" + QUrl::toPercentEncoding(printer) + ".ppd";
        if (cupsGetFd(CUPS_HTTP_DEFAULT, resource.constData(), ppd.handle()) == HTTP_STATUS_OK) {
            // CUPS wrote through the temporary file's handle, which leaves that handle at the end
            // of the data. A second QFile on the same name reads from the start.
            QFile read(ppd.fileName());
            if (read.open(QIODevice::ReadOnly)) f = ppdFacts(read.readAll());
        }
    }
    // Set only here because the assignment from ppdFacts replaces the whole struct, which would
    // reset the flag to false.
    f.known = true;
    // A missing option comes back from CUPS as null, which fromUtf8 turns into an empty string.
    // That is why the lines below test for empty text before they override a PPD value.
    const auto option = [dest](const char* key) {
        return QString::fromUtf8(cupsGetOption(key, dest->num_options, dest->options));
    };
    if (const QString m = option("printer-make-and-model"); !m.isEmpty()) f.driverName = m;
    if (const QString m = option("MediaType"); !m.isEmpty()) f.mediaType = m;
    bool ok = false;
    // Text that is no number, or is zero or less, keeps the default of 100.
    if (const int scale = option("scaling").toInt(&ok); ok && scale > 0) f.scale = scale;
    f.device = option("device-uri");
    // The lambda reads dest's options, so the destination may be freed only after the last call of
    // option.
    cupsFreeDests(1, dest);
    return f;
}

// Gives the same rows in the same order for any printer; what is unknown shows as empty text or as
// the QueueFacts defaults. The source and the English caption tell rows apart, since "Paper width"
// appears under two sources.
QVector<SetupRow> setupRows(const QPrinter& printer) {
    QVector<SetupRow> rows;
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Millimeter);
    const QMarginsF min = layout.minimumMargins();  // in the layout's units
    // Minimum margins come in the layout's own units, and units other than millimetres are
    // converted as points of 1/72 inch: 18 pt gives 18 * 25.4 / 72 = 6.35 mm.
    const double k = layout.units() == QPageLayout::Millimeter ? 1.0 : 25.4 / 72.0;
    const QMarginsF m = layout.margins(QPageLayout::Millimeter);
    const bool landscape = layout.orientation() == QPageLayout::Landscape;
    // QPageSize keeps its size without regard to orientation, so landscape swaps the sides: A4
    // shows as 297 wide and 210 high. The DEVMODE rows further down use the unswapped size and
    // give the orientation in a row of its own.
    const QSizeF shown = landscape ? QSizeF(paper.height(), paper.width()) : paper;

    rows << row("PAGESETUPDLG", caption(u"紙張寬", "Paper width"), num(shown.width()))
         << row("PAGESETUPDLG", caption(u"紙張高", "Paper height"), num(shown.height()))
         << row("PAGESETUPDLG", caption(u"最小左邊界", "MinMargin left"), num(min.left() * k))
         << row("PAGESETUPDLG", caption(u"最小上邊界", "MinMargin top"), num(min.top() * k))
         << row("PAGESETUPDLG", caption(u"最小右邊界", "MinMargin right"), num(min.right() * k))
         << row("PAGESETUPDLG", caption(u"最小下邊界", "MinMargin bottom"), num(min.bottom() * k))
         << row("PAGESETUPDLG", caption(u"左邊界", "Margin left"), num(m.left()))
         << row("PAGESETUPDLG", caption(u"上編界", "Margin top"), num(m.top()))
         << row("PAGESETUPDLG", caption(u"右編界", "Margin right"), num(m.right()))
         << row("PAGESETUPDLG", caption(u"下編界", "Margin bottom"), num(m.bottom()));

    const QString device = printer.printerName();
    // A print into a file has no queue behind it.
    const QueueFacts queue = printer.outputFileName().isEmpty() ? queueFacts(device) : QueueFacts{};
    rows << row("DEVMODE", caption(u"印表機名稱", "Device name"), device)
         << row("DEVMODE", caption(u"紙張名稱", "Form name"), layout.pageSize().name())
         << row("DEVMODE", caption(u"驅動程式版本", "Driver version"), queue.driverVersion)
         << row("DEVMODE", caption(nullptr, "DEVMODE structure size"), num(double(queue.settingsSize)))
         << row("DEVMODE", caption(u"方向性", "Orientation"), num(landscape ? 2 : 1))
         << row("DEVMODE", caption(u"頁號", "Paper size"), num(int(layout.pageSize().id())))
         << row("DEVMODE", caption(u"紙張長", "Paper length"), num(paper.height()))
         << row("DEVMODE", caption(u"紙張寬", "Paper width"), num(paper.width()))
         << row("DEVMODE", caption(u"度量", "Scale"), num(queue.scale))
         << row("DEVMODE", caption(u"列印份數", "Copies"), num(std::max(1, printer.copyCount())))
         << row("DEVMODE", caption(u"預設來源", "Default source"), sourceName(printer.paperSource()))
         << row("DEVMODE", caption(u"列印品質", "Print quality"), num(printer.resolution()))
         << row("DEVMODE", caption(u"Y解析度", "Y resolution"), num(printer.resolution()))
         << row("DEVMODE", caption(u"媒體", "Media type"), queue.mediaType)
         << row("DEVMODE", caption(nullptr, "Ditherting type"), queue.ditherType);

    // Without any printer both names are empty and would compare equal, so an empty device is
    // never listed as the default.
    const bool isDefault = !device.isEmpty() && device == QPrinterInfo::defaultPrinterName();
    QString port = printer.outputFileName();
    // The port is the output file if there is one, else the queue's device address, else the
    // printer name.
    if (port.isEmpty()) port = queue.device.isEmpty() ? device : queue.device;
    rows << row("DEVNAMES", caption(u"驅動程式", "Device driver name"), queue.driverName)
         << row("DEVNAMES", caption(u"印表機名稱", "Device name"), device)
         << row("DEVNAMES", caption(u"輸出埠", "Output port"), port)
         << row("DEVNAMES", caption(u"預設印表機", "The printer is default"), num(isDefault ? 1 : 0));
    return rows;
}

const QVector<SetupRow>& csResult() { return lastSetup(); }

// Works on the program's printer itself, not on a copy, so an accepted choice also holds for later
// uses of that printer. The list is rebuilt only after acceptance.
void setprinter() {
    QPrinter& printer = rt::programPrinter();
    QPageSetupDialog dlg(&printer);
    dlg.setObjectName(QStringLiteral("pagesetup"));
    if (dlg.exec() != QDialog::Accepted) return;
    lastSetup() = setupRows(printer);
}

// Fills only the paper, source and copies of the page; a printer name already in the page is not
// assigned here.
void takePrinterEnvironment(report::PageSetup& page, const QPrinter& printer) {
    const QPageSize size = printer.pageLayout().pageSize();
    const QSizeF mm = size.size(QPageSize::Millimeter);
    // Tries Qt's key for the paper first and its readable name second. Only when the page accepts
    // neither is the paper kept as "custom" with measured sides.
    if (!page.setPaper(size.key()) && !page.setPaper(size.name())) {
        page.paper = QStringLiteral("custom");
        // A custom paper is stored upright, the shorter side as width: 300 x 200 mm is kept as 200
        // wide and 300 high.
        page.width = std::min(mm.width(), mm.height());
        page.height = std::max(mm.width(), mm.height());
    }
    page.source = sourceName(printer.paperSource());
    page.copies = std::max(1, printer.copyCount());
}

void usePrinterEnvironment(const report::PageSetup& page, QPrinter& printer) {
    // A printer name that this machine does not have is passed over, and the print stays on the
    // printer already set.
    if (!page.printer.isEmpty() && QPrinterInfo::printerInfo(page.printer).isNull() == false)
        printer.setPrinterName(page.printer);
    printer.setCopyCount(std::max(1, page.copies));
    // Names are compared without regard to case; an unknown or empty one changes nothing.
    for (const SourceName& n : kSources)
        if (page.source.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) printer.setPaperSource(n.source);
}

bool set92pzno(const QString& layout, QString* error) {
    // With the setting at "0" the layout is left alone and the call still counts as a success.
    if (setting::printing::layoutPrinter() == QLatin1String("0")) return true;
    const QString path = layoutPath(layout, error);
    if (path.isEmpty()) return false;
    try {
        report::Layout l = report::Layout::load(path);
        // Only the page part of the loaded layout is changed; the rest goes back into the same
        // file as it was loaded.
        takePrinterEnvironment(l.page, rt::programPrinter());
        return l.save(path, error);
    } catch (const report::ReportError& e) {
        if (error) *error = e.text();
        return false;
    }
}

// Works in two passes. The first loads each file just to sort it into reports or labels, the
// second loads it again to clear and save it. One bad file is noted and does not stop the others.
QStringList clearPrinterEnvironments(const QString& folder) {
    QStringList failed;
    QVector<QString> reports, labels;
    const QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
        try {
            const report::Layout l = report::Layout::load(fi.filePath());
            (l.labels.enabled ? labels : reports).append(fi.filePath());
        } catch (const report::ReportError& e) {
            // A file that cannot be loaded here joins neither group, so it is named once and not
            // tried again.
            failed << fi.fileName() + QStringLiteral(": ") + e.message();
        }
    }
    auto clear = [&](const QVector<QString>& files, const QString& wait) {
        for (int i = 0; i < files.size(); ++i) {
            // The count starts again at 1 for the labels, because clear runs once for each group.
            // The number is padded to a width of 10.
            msgbox(QStringLiteral("C") + wait + QStringLiteral("%1").arg(i + 1, 10));
            QString why;
            try {
                report::Layout l = report::Layout::load(files[i]);
                l.page.clearPrinter();
                // A successful save goes on to the next file; a refused save and a thrown error
                // both reach the line that notes the reason.
                if (l.save(files[i], &why)) continue;
            } catch (const report::ReportError& err) {
                why = err.message();
            }
            failed << QFileInfo(files[i]).fileName() + QStringLiteral(": ") + why;
        }
    };
    clear(reports, txt(u"整理報表中...請稍候!"));
    clear(labels, txt(u"整理標籤中...請稍候!"));
    // Reached after both groups, also when files failed, as errors of a single layout are caught
    // inside the loops.
    clearWaitWindow();
    return failed;
}

Allrptset::Allrptset(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("allrptset"));
    setWindowTitle(QStringLiteral("報表整批重置處理"));
    // With CustomizeWindowHint the title bar has just the parts named here, so there is no close
    // button in it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("系統需在專用模式下方可使用本功能，請確認無使用者使用"), this);
    label->setObjectName(QStringLiteral("label1"));
    label->setWordWrap(true);
    layout->addWidget(label);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("確定"), this);
    ok->setObjectName(QStringLiteral("cmdsure"));
    auto* close = new QPushButton(QStringLiteral("離開"), this);
    close->setObjectName(QStringLiteral("cmdclose"));
    buttons->addWidget(ok);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The OK button starts the work but does not close the window; the other button leaves it
    // through reject.
    connect(ok, &QPushButton::clicked, this, [this] { run(); });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void Allrptset::run() {
    const QStringList failed =
        clearPrinterEnvironments(QDir(rt::programFolder()).filePath(QStringLiteral("rpt")));
    // A layout that could not be cleared is named, so it is not taken as done.
    if (!failed.isEmpty()) msgbox(QStringLiteral("W下列報表格式未能重置:\n") + failed.join(u'\n'));
    msgbox(QStringLiteral("S 重置已完成"));
}

// Stores a plain function, so the entry depends on no object's lifetime.
void installPrinterSetup() { fw::printServices().setprinter = setprinter; }

}  // namespace zq::printing
