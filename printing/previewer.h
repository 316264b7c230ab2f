#pragma once
// The report previewer `zqpreview`: a modal window inside the main window
// showing a paginated report page by page (pages are drawn when they come
// into view, so page 1 shows as soon as the report is paginated), with
// zoom, page moves and find, and its tool bar `tbrpreviewer`: print through
// the page-range question, the conversions into files through the options
// dialog `frmoptions`, one picture per page, mail, and opening a saved
// report document. Every print and conversion runs the report again over
// the print window's data, whatever document is shown.
#include <QCache>
#include <QDialog>
#include <QEventLoop>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "platform/report/document.h"
#include "printing/exports.h"
#include "printing/printentry.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QScrollArea;
class QSpinBox;
class QToolBar;

namespace zq::printing {

// What a conversion asks for and the options dialog answers.
struct CusOptions {
    QString cPagescope;   // blank: all pages; otherwise the range as typed
    QString cTarget;      // format code
    QString cOutputFile;  // blank after the dialog: cancelled
};

// The options dialog: format (shown, not chosen), file name and pages.
// Closes only through its two buttons (and Esc, which cancels).
class Frmoptions : public QDialog {
    Q_OBJECT
public:
    Frmoptions(CusOptions& options, const QString& hint, QWidget* parent = nullptr);
    CusOptions& oOptions;

    void generate();  // "產生檔案"
    void cancel();    // "取   消"
    void reject() override;  // Esc: as cancel

private:
    QComboBox* m_format;
    QLineEdit* m_file;
    QRadioButton* m_all;
    QRadioButton* m_pages;
    QLineEdit* m_range;
    QLabel* m_folder;  // where the file goes
};

// The file name box after choosing a format: the bare name of `fileName`
// (no folder, no extension), ".", the code.
QString optionsFileName(const QString& fileName, const QString& code);

// The hint text of a conversion's options dialog.
QString conversionHint(ExportFormat format);

class PagesView;

class Zqpreview : public QWidget {
    Q_OBJECT
public:
    // `job` (may be null: the document alone) is copied with the rows it
    // reads from cursors (heldJob): the window runs it again whatever has
    // been closed meanwhile.
    Zqpreview(const ReportJob* job, report::Document document, QWidget* parent = nullptr);
    ~Zqpreview() override;

    QString preportname;  // the layout the window was opened with
    QString pworkalias;   // the report data's alias
    std::shared_ptr<report::Document> oreport;  // the document last opened from a file

    // The document shown: the report, or the one opened last.
    const report::Document& shown() const;
    QToolBar* toolBar() const { return m_bar; }

    // Page moves and zoom (pages 1-based; zoom 1.0 is the paper's size).
    int currentPage() const;
    void gotoPage(int page);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    // Pages drawn so far (drawn pages are kept while the zoom stays).
    int pagesRendered() const;

    // Find: the next text run holding `text` after the last one found
    // (from the start for a new text); false when there is none more.
    bool findText(const QString& text);
    std::optional<report::TextHit> currentHit() const { return m_hit; }

    // The tool bar's presses.
    void printReport();
    void convert(ExportFormat format);
    void convertJpg();
    void mail();
    void openDocument();                     // asks for the file
    bool openDocument(const QString& path);  // false: the preview is left as it was

    // The questions, replaceable (tests).
    std::function<QString(QWidget*)> askPages;
    std::function<bool(CusOptions&, const QString& hint, QWidget*)> askOptions;
    std::function<QString(QWidget*)> askOpenFile;

    // Shows the window modally and returns when it is closed: maximised
    // inside the main window, the other windows waiting; over a modal window
    // (or without a main window) as a maximised window of its own in front.
    void exec();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void buildToolBar();
    void updatePageBox();
    void scrolled();
    std::optional<report::Document> rerun();
    void conversionFailed(const QString& reason);

    std::optional<ReportJob> m_job;
    report::Document m_report;
    QToolBar* m_bar;
    QScrollArea* m_scroll;
    PagesView* m_view;
    QSpinBox* m_pageBox;
    QLabel* m_pageTotal;
    QComboBox* m_zoomBox;
    QLineEdit* m_findText;
    QLabel* m_status;
    double m_zoom = 1.0;
    int m_current = 1;
    bool m_moving = false;
    QString m_findFor;
    std::optional<report::TextHit> m_hit;
    int m_hitIndex = -1;
    QPointer<QEventLoop> m_loop;
};

// The print entry's previewer: opens zqpreview over the counted document.
void zqpreview(const ReportJob& job, const report::Document& document);
// Makes zqpreview the print entry's previewer.
void installPreviewer();

}  // namespace zq::printing
