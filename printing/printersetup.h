#pragma once
// Printer set-up and page set-up: the page set-up of the print panel's
// set-up button (setting 1/85 "1") over the program's printer, listing what
// was chosen; and the printer environment that travels with a layout
// (paper, size, source, copies): taken from the current printer into a
// layout, used by a print, or cleared from every layout in rpt.
#include <QDialog>
#include <QString>
#include <QVector>

#include "platform/report/layout.h"

class QPrinter;
class QWidget;

namespace zq::printing {

// One listed value of the last confirmed page set-up: its source ("PAGESETUPDLG",
// "DEVMODE", "DEVNAMES"), caption and value as text. Lengths are mm.
struct SetupRow {
    QString src;
    QString name;
    QString value;
};

// What CUPS tells of a print queue: the version of its driver description
// (the PPD's FileVersion), that description's size in bytes, the queue's
// scaling in percent (100 unless set), its default media type and
// dithering, its driver's name (make and model) and its device.
struct QueueFacts {
    bool known = false;  // a queue the CUPS server knows
    QString driverVersion;
    qint64 settingsSize = 0;
    int scale = 100;
    QString mediaType;
    QString ditherType;
    QString driverName;
    QString device;
};
// What a PPD text says of these.
QueueFacts ppdFacts(const QByteArray& ppd);
// What the CUPS server says of the queue `printer`; nothing known for a
// name it does not have.
QueueFacts queueFacts(const QString& printer);

// The values of a printer's set-up, as listed after a confirmed page set-up.
QVector<SetupRow> setupRows(const QPrinter& printer);
// The list of the last confirmed page set-up (csResult); empty before one.
const QVector<SetupRow>& csResult();

// Shows the page set-up dialog over the program's printer; a confirmed
// dialog keeps the choice on the printer and lists it anew in csResult, a
// cancelled one changes nothing.
void setprinter();

// The printer environment of `printer` written into a page set-up: paper
// and its size, paper source and copies (at least 1).
void takePrinterEnvironment(report::PageSetup& page, const QPrinter& printer);
// A layout's printer environment onto `printer` before a print: its
// printer (when it names one that exists), copies and paper source.
void usePrinterEnvironment(const report::PageSetup& page, QPrinter& printer);

// Writes the program printer's environment into the layout of that bare
// name in rpt; nothing with setting 1/92 "0". False with the reason when
// the layout cannot be read or written.
bool set92pzno(const QString& layout, QString* error = nullptr);

// Clears the printer environment of every layout in `folder` (report
// layouts first, then label layouts), showing each file's number in a wait
// window. Answers the files that could not be cleared, with the reason.
QStringList clearPrinterEnvironments(const QString& folder);

// The window "報表整批重置處理": clears the printer set-up of every layout in
// the program folder's rpt.
class Allrptset : public QDialog {
    Q_OBJECT
public:
    explicit Allrptset(QWidget* parent = nullptr);
    void run();  // the OK button
};

// Makes setprinter the print panel's page set-up.
void installPrinterSetup();

}  // namespace zq::printing
