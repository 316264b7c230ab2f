#pragma once
// The print panel `prtseter` of the print windows: print (all pages, or a
// page range on right-click), preview, convert, printer set-up (printer
// choice on right-click), export, adjustment and exit. The panel knows no
// report: every printing button runs the hidden button `runbtn` with a print
// kind and a page range, and each print window writes runbtn, which gathers
// its rows and calls the print entry.
#include <QFrame>
#include <QString>

#include <QVariantMap>

#include <functional>

class QAbstractButton;
class QLabel;
class QWidget;

namespace zq::db {
class Cursor;
}

namespace zq::fw {

class StdForms;

// Print kinds.
enum PrintKind { PrintPrinter = 1, PrintPreview = 2, PrintPreviewer = 3, PrintExport = 6 };

// What a print window hands to the print entry.
struct PrintRequest {
    int kind = PrintPrinter;
    QString layout;          // the report layout's name
    int firstPage = 0;       // 0 and 0: all pages
    int lastPage = 0;
    QString exportScript;    // kind 6: "ex_" and the print window's name
    int totpage = -1;        // page-count mode (nTotpage)
    StdForms* window = nullptr;  // the print window
    db::Cursor* rows = nullptr;  // the report rows, a cursor of the window's session
    QVariantMap variables;       // the print window's report variables
};

// The services of the printing subsystem the panel and the print windows
// call. Until the printing subsystem installs its own, each reports that
// printing is not available yet.
struct PrintServices {
    std::function<void(const PrintRequest&)> printEntry;
    // The page set-up of setting 1/85 "1".
    std::function<void()> setprinter;
};
PrintServices& printServices();
// The print entry: what every print window's runbtn calls.
void printEntry(const PrintRequest& request);

// The page-range question: a modal dialog over `parent` answering "ALL", the
// range as typed (trimmed, e.g. "5-12") or "NOPRT" when the user cancels.
// Only its two buttons and Esc close it.
// `context` picks the caption's English twin ("previewer" for the previewer's).
QString getppage(QWidget* parent = nullptr, QStringView context = {});

// What a page-range answer prints: nothing for "NOPRT"; with a "-", the
// numbers before and after the first "-" (0 for a side without digits);
// otherwise all pages (0, 0).
struct PageRange {
    bool print = true;
    int first = 0;
    int last = 0;
};
PageRange pageRange(const QString& answer);

// The request of a print window's adjustment window: the print window's name.
struct AdjustRequest {
    QString owner = {};
};

class Prtseter : public QFrame {
    Q_OBJECT
public:
    explicit Prtseter(QWidget* parent = nullptr, const QString& name = QStringLiteral("prtseter1"));

    QAbstractButton* button(const QString& name) const;
    QLabel* runboy() const { return m_runboy; }

    // runbtn's click (kind, first page, last page, export script name),
    // written by each print window; empty in the panel.
    using RunHandler = std::function<void(int kind, int first, int last, const QString& exportScript)>;
    void setRunbtn(RunHandler handler) { m_run = std::move(handler); }
    void runbtn(int kind, int first, int last, const QString& exportScript = {});

    // The page-range question the printer button's right-click asks;
    // getppage by default.
    std::function<QString(QWidget* parent)> askPages = [](QWidget* parent) { return getppage(parent); };

    // The buttons' actions.
    void print();           // prtbtn: kind 1, all pages
    void printPages();      // prtbtn right-click: kind 1, a page range
    void preview();         // prvbtn: kind 2
    void convert();         // trsbtn: kind 3
    void exportData();      // exportbtn: kind 6 with "ex_" + the window's name
    void printerSetup();    // prtsetbtn
    void choosePrinter();   // prtsetbtn right-click
    void adjust();          // prgsetbtn
    void exitPanel();       // exitbtn: change-log entry, then the window closes

protected:
    void showEvent(QShowEvent* e) override;

private:
    StdForms* window() const;
    QString windowName() const;
    void runShown(int kind, const QString& exportScript = {});

    QLabel* m_runboy;
    RunHandler m_run;
};

}  // namespace zq::fw
