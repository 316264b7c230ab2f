/*
 * Shows a paginated report in a scrolling window and turns it into prints and files. Zqpreview
 * holds the job and its document, and PagesView draws the pages through a pointer to whichever
 * document shown() answers. Page moves set the scroll bar, whose signal comes back through
 * scrolled(), so m_moving marks moves made by the code itself. Conversions ask Frmoptions through
 * a shared CusOptions, where a blank file name means cancelled, then take a fresh document from
 * rerun() and pass it to a writer. exec() waits in a local event loop that closeEvent ends.
 */
#include "printing/previewer.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWindow>

#include "framework/prtseter.h"
#include "platform/report/error.h"
#include "platform/report/renderer.h"
#include "platform/text/text.h"
#include "runtime/icons.h"
#include "runtime/init.h"
#include "runtime/mail.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

namespace zq::printing {

using report::Document;

namespace {

// pageTop, pageAt, relayout and gotoPage all count with this gap, so page positions and the page
// found at a position agree only while they share it.
constexpr int kGap = 12;  // pixels between pages and around them

// The list of the options dialog: text and code, in order.
struct FormatRow {
    const char16_t* text;
    ExportFormat format;
};
// The order matters: the options dialog compares the row number with 6, which parts the first six
// entries (Excel to XML) from TXT, TIF and JPG. A format inserted further up moves that border.
const FormatRow kFormats[] = {
    {u"Excel", ExportFormat::Xls}, {u"HTML", ExportFormat::Html},     {u"PDF", ExportFormat::Pdf},
    {u"Word", ExportFormat::Doc},  {u"行動報表檔", ExportFormat::Document}, {u"XML File", ExportFormat::Xml},
    {u"TXT", ExportFormat::Txt},   {u"TIF", ExportFormat::Tif},       {u"JPG", ExportFormat::Jpg},
};

// A picture that cannot be had gives a null icon, and the style's own icon then keeps the button
// from being blank.
QIcon buttonIcon(const QString& file, QStyle::StandardPixmap fallback) {
    const QIcon icon = rt::pictureIcon(file);
    return icon.isNull() ? QApplication::style()->standardIcon(fallback) : icon;
}

}  // namespace

// ---- options dialog ----

QString optionsFileName(const QString& fileName, const QString& code) {
    // Only the last extension is dropped: "/tmp/a.b.txt" with the code "PDF" becomes "a.b.PDF". An
    // empty name leaves just the dot and the code.
    return QFileInfo(fileName.trimmed()).completeBaseName() + u'.' + code;
}

// Excel, Word and HTML share one warning with the format's name put in front. Formats without a
// case, such as XML and TIF, get an empty hint.
QString conversionHint(ExportFormat format) {
    const QString excel =
        txt(u"轉檔會因資料或系統電腦環境不同如記憶體大小或報表排版方式,產生一些不正確性,可以減少頁數或資料量減少發生,或以資料匯出方式進行");
    switch (format) {
    case ExportFormat::Xls: return QStringLiteral("Excel") + excel;
    case ExportFormat::Doc: return QStringLiteral("WORD") + excel;
    case ExportFormat::Html: return QStringLiteral("HTML") + excel;
    case ExportFormat::Pdf:
        return txt(u"PDF轉檔保留報表的中英文字,可搜尋,與列印相同");
    case ExportFormat::Jpg:
        return txt(u"轉JPG圖檔可能因雜訊或記憶體不足而不清楚,可用小畫家等繪圖程式修整");
    case ExportFormat::Txt:
        return txt(u"轉文字檔之表頭為欄位排列順序說明,與內容資料非對位,資料內容為對齊");
    case ExportFormat::Document:
        return txt(u"行動報表檔可由報表預覽器開啟及列印,讓報表更具可攜性與機密性");
    default: return {};
    }
}

// `options` is kept by reference and changed in place, by this constructor already, so the
// caller's object must outlive the dialog.
Frmoptions::Frmoptions(CusOptions& options, const QString& hint, QWidget* parent)
    : QDialog(parent), oOptions(options) {
    setObjectName(QStringLiteral("frmoptions"));
    setWindowTitle(txt(u"轉檔處理視窗"));
    // With CustomizeWindowHint only the hints named are given, so the title bar carries no close
    // button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* grid = new QGridLayout(this);
    auto* l1 = new QLabel(txt(u"檔案格式:"), this);
    l1->setObjectName(QStringLiteral("label1"));
    m_format = new QComboBox(this);
    m_format->setObjectName(QStringLiteral("cbotarget"));
    for (const FormatRow& r : kFormats) m_format->addItem(QString::fromUtf16(r.text), formatCode(r.format));
    m_format->setEnabled(false);
    auto* l2 = new QLabel(txt(u"檔案名稱:"), this);
    l2->setObjectName(QStringLiteral("label2"));
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("txtfile"));
    m_all = new QRadioButton(QStringLiteral("全部"), this);
    m_all->setObjectName(QStringLiteral("option1"));
    m_pages = new QRadioButton(QStringLiteral("頁次:"), this);
    m_pages->setObjectName(QStringLiteral("option2"));
    m_range = new QLineEdit(this);
    m_range->setObjectName(QStringLiteral("txtpages"));
    // Seven characters: up to three digits on either side of a fixed dash, with blanks where no
    // digit was typed.
    m_range->setInputMask(QStringLiteral("000-000"));  // digits or blanks
    auto* l3 = new QLabel(QStringLiteral("請輸入頁次範圍,且以一分開(如 5-9)"), this);
    l3->setObjectName(QStringLiteral("label3"));
    auto* hintLabel = new QLabel(hint, this);
    hintLabel->setObjectName(QStringLiteral("lblhint"));
    hintLabel->setWordWrap(true);
    auto* ok = new QPushButton(txt(u"產生檔案(&G)"), this);
    ok->setObjectName(QStringLiteral("cmdok"));
    ok->setDefault(true);
    auto* no = new QPushButton(txt(u"取   消(&C)"), this);
    no->setObjectName(QStringLiteral("cmdcancel"));
    grid->addWidget(l1, 0, 0);
    grid->addWidget(m_format, 0, 1, 1, 2);
    // The folder the file goes into, as the name typed gives it.
    auto* l4 = new QLabel(txt(u"存放位置:"), this);
    l4->setObjectName(QStringLiteral("label4"));
    m_folder = new QLabel(this);
    m_folder->setObjectName(QStringLiteral("lblfolder"));
    m_folder->setWordWrap(true);
    m_folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Connected before the name is first set below, so the folder label is filled at once. A blank
    // name is replaced by "x" just for the lookup, which lets the label go on showing a folder
    // while the box is empty.
    connect(m_file, &QLineEdit::textChanged, this, [this](const QString& name) {
        const QString path = exportPath(name.trimmed().isEmpty() ? QStringLiteral("x") : name);
        m_folder->setText(QDir::toNativeSeparators(QFileInfo(path).absolutePath()));
    });
    grid->addWidget(l2, 1, 0);
    grid->addWidget(m_file, 1, 1, 1, 2);
    grid->addWidget(l4, 2, 0);
    grid->addWidget(m_folder, 2, 1, 1, 2);
    grid->addWidget(m_all, 3, 0);
    grid->addWidget(m_pages, 3, 1);
    grid->addWidget(m_range, 3, 2);
    grid->addWidget(l3, 4, 0, 1, 3);
    grid->addWidget(hintLabel, 5, 0, 1, 3);
    grid->addWidget(ok, 6, 1);
    grid->addWidget(no, 6, 2);

    connect(m_all, &QRadioButton::toggled, this, [this](bool on) { m_range->setEnabled(!on); });
    connect(ok, &QPushButton::clicked, this, [this] { generate(); });
    connect(no, &QPushButton::clicked, this, [this] { cancel(); });

    // The format of the pressed button, and the name made from it.
    int row = 0;
    // A code that matches no entry leaves row 0, the Excel entry.
    for (int i = 0; i < m_format->count(); ++i)
        if (m_format->itemData(i).toString() == options.cTarget) row = i;
    m_format->setCurrentIndex(row);
    // For a code found in the list this writes back the same value. For an unknown one it sets the
    // code of row 0, so the target agrees with the format displayed and with the file name made
    // next.
    if (row < 6) oOptions.cTarget = m_format->itemData(row).toString();
    m_file->setText(optionsFileName(options.cOutputFile, oOptions.cTarget));
    if (options.cPagescope.isEmpty()) {
        m_all->setChecked(true);
        m_range->setEnabled(false);
    } else {
        m_pages->setChecked(true);
        m_range->setText(options.cPagescope);
    }
    // Every page becomes a picture: the range does not apply.
    if (oOptions.cTarget == formatCode(ExportFormat::Jpg)) {
        m_pages->setEnabled(false);
        m_range->setEnabled(false);
    }
}

// The answers are written into the caller's object before the dialog closes. The blank scope
// stands for all pages. displayText() keeps the blanks of unfilled mask positions, so a range
// comes out with its full seven characters.
void Frmoptions::generate() {
    oOptions.cPagescope = m_all->isChecked() ? QString() : m_range->displayText();
    oOptions.cOutputFile = m_file->text();
    accept();
}

// Goes through reject() so that the button and Esc leave the same answer behind.
void Frmoptions::cancel() { reject(); }

// The default askOptions ignores the result of exec() and answers true, so clearing the name is
// what tells convert() and convertJpg() to stop.
void Frmoptions::reject() {
    oOptions.cOutputFile.clear();
    QDialog::reject();
}

// ---- pages ----

class PagesView : public QWidget {
public:
    // Pages are inserted at the default cost of 1, so up to 24 page images are held. Going back to
    // a page dropped since then draws it again.
    explicit PagesView(QWidget* parent) : QWidget(parent) { m_cache.setMaxCost(24); }

    // `doc` must not be null and is not owned: it has to stay alive and in place until another
    // document is set. Cached images belong to the old document and go with it, and the count of
    // drawn pages starts anew.
    void setDocument(const Document* doc) {
        m_doc = doc;
        m_renderer = std::make_unique<report::Renderer>(*doc, report::FontTarget::Screen);
        m_cache.clear();
        m_drawn = 0;
        relayout();
    }
    // The cache is keyed by page number alone, not by size, so images of the old zoom must be
    // thrown away here.
    void setZoom(double z) {
        m_zoom = z;
        m_cache.clear();
        relayout();
    }
    void setHighlight(std::optional<report::TextHit> hit) {
        m_hit = hit;
        update();
    }
    // Screen pixels for one millimetre of paper: at 96 dpi and zoom 1.0 it is 96 / 25.4, about
    // 3.78, which makes an A4 page 794 by 1123 pixels.
    double pxPerMm() const { return m_zoom * logicalDpiX() / 25.4; }
    QSize pagePx() const {
        const QSizeF s = m_doc ? m_doc->pageSize() : QSizeF(210, 297);
        return QSize(qRound(s.width() * pxPerMm()), qRound(s.height() * pxPerMm()));
    }
    // `index` counts from 0. With pages 1123 pixels high, page 0 starts at 12 and page 1 at 12 +
    // 1135 = 1147.
    int pageTop(int index) const { return kGap + index * (pagePx().height() + kGap); }
    // Half of each gap counts to the page above it and half to the page below. With pages 1123
    // high, y = 1140 gives (1140 - 6) / 1135 = 0 and y = 1141 gives 1, which is exactly where
    // gotoPage scrolls for the second page. Positions outside the pages are clamped to the first
    // or last one.
    int pageAt(int y) const {
        if (!m_doc || m_doc->pageCount() == 0) return 0;
        return std::clamp((y - kGap / 2) / (pagePx().height() + kGap), 0, m_doc->pageCount() - 1);
    }
    int drawn() const { return m_drawn; }

protected:
    void paintEvent(QPaintEvent* e) override {
        QPainter p(this);
        p.fillRect(e->rect(), palette().color(QPalette::Dark));
        if (!m_doc) return;
        const QSize size = pagePx();
        const int left = std::max(kGap, (width() - size.width()) / 2);
        // Starts at the page under the top of the exposed strip and stops below its bottom, so
        // pages out of view are never rendered. This is what lets a long report open quickly.
        for (int i = pageAt(e->rect().top()); i < m_doc->pageCount(); ++i) {
            const QRect r(left, pageTop(i), size.width(), size.height());
            if (r.top() > e->rect().bottom()) break;
            if (!r.intersects(e->rect())) continue;
            p.drawImage(r.topLeft(), page(i));
            if (m_hit && m_hit->page == i) {
                const QRectF h = m_hit->rect;
                const double k = pxPerMm();
                // The hit's rectangle is in millimetres from the page's corner, so it is scaled
                // and shifted by the page's place. The colour is translucent to leave the text
                // readable.
                p.fillRect(QRectF(r.left() + h.left() * k, r.top() + h.top() * k, h.width() * k, h.height() * k),
                           QColor(255, 200, 0, 90));
            }
        }
    }

private:
    // Answers from the cache or renders at the resolution of the current zoom, for instance 144
    // dpi for 150% on a 96 dpi screen.
    QImage page(int i) {
        if (QImage* img = m_cache.object(i)) return *img;
        auto* img = new QImage(m_renderer->image(i, pxPerMm() * 25.4));
        ++m_drawn;
        // Copied before the insert because the cache takes ownership of `img` and may delete it.
        // The copy shares the pixels, so it costs little.
        const QImage copy = *img;
        m_cache.insert(i, img);
        return copy;
    }
    void relayout() {
        const int n = m_doc ? m_doc->pageCount() : 0;
        const QSize s = pagePx();
        // The scroll area takes its range from this fixed size. Three pages of 794 by 1123 give a
        // width of 818 and a height of 12 + 3 * 1135 = 3417.
        setFixedSize(s.width() + 2 * kGap, kGap + n * (s.height() + kGap));
        update();
    }

    const Document* m_doc = nullptr;
    std::unique_ptr<report::Renderer> m_renderer;
    QCache<int, QImage> m_cache;
    double m_zoom = 1.0;
    int m_drawn = 0;
    std::optional<report::TextHit> m_hit;
};

// ---- the window ----

Zqpreview::Zqpreview(const ReportJob* job, Document document, QWidget* parent)
    : QWidget(parent), m_report(std::move(document)) {
    if (job) m_job = heldJob(*job);
    setObjectName(QStringLiteral("zqpreview"));
    setWindowTitle(txt(u"報表預覽器 V1.0"));
    // Without a job the name comes from m_report, as `document` has already been moved from.
    preportname = job ? job->layoutName : m_report.layoutName;
    askPages = [](QWidget* parent) { return fw::getppage(parent, u"previewer"); };
    // Answers true even after a cancel; the callers recognise that by the blank file name.
    askOptions = [](CusOptions& o, const QString& hint, QWidget* parent) {
        Frmoptions dlg(o, hint, parent);
        dlg.exec();
        return true;
    };
    askOpenFile = [](QWidget* parent) {
        QFileDialog dlg(parent, QStringLiteral("Select a report to open"), exportFolder());
        dlg.setNameFilters({QStringLiteral("Report (*.") + documentCode().toLower() + u')',
                            QStringLiteral("XML File (*.xml)")});
        dlg.setLabelText(QFileDialog::FileName, QStringLiteral("Report:"));
        dlg.setLabelText(QFileDialog::Accept, QStringLiteral("Open"));
        dlg.setFileMode(QFileDialog::ExistingFile);
        return dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty() ? dlg.selectedFiles().first()
                                                                                  : QString();
    };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("tbrpreviewer"));
    m_bar->setWindowTitle(QStringLiteral("Report Tool v1.0"));
    layout->addWidget(m_bar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("previewarea"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_view = new PagesView(m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    layout->addWidget(m_status);
    // Creates the page box and its total label, which updatePageBox() and scrolled() write to, so
    // it comes before the scroll bar is connected.
    buildToolBar();
    m_view->setDocument(&m_report);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    updatePageBox();
}

Zqpreview::~Zqpreview() = default;

void Zqpreview::buildToolBar() {
    // Adds one button: `name` becomes the object name by which the action can be found, and `slot`
    // runs when it is pressed.
    auto add = [this](const char* name, const QIcon& icon, const QString& tip, auto slot) {
        QAction* a = m_bar->addAction(icon, QString());
        a->setObjectName(QString::fromLatin1(name));
        a->setToolTip(tip);
        connect(a, &QAction::triggered, this, slot);
        return a;
    };
    QStyle* st = style();
    m_findText = new QLineEdit(m_bar);
    m_findText->setObjectName(QStringLiteral("findtext"));
    m_findText->setMaximumWidth(160);
    m_bar->addWidget(m_findText);
    add("findbtn", st->standardIcon(QStyle::SP_FileDialogContentsView), QStringLiteral("Seek string data"),
        [this] { findText(m_findText->text()); });
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { findText(m_findText->text()); });
    m_bar->addSeparator();
    add("firstbtn", st->standardIcon(QStyle::SP_MediaSkipBackward), QString(), [this] { gotoPage(1); });
    // No check for the first page is needed here: from page 1 this asks for 0, and gotoPage clamps
    // it to 1. The next button relies on the same clamp at the end.
    add("prevbtn", st->standardIcon(QStyle::SP_MediaSeekBackward), QString(),
        [this] { gotoPage(currentPage() - 1); });
    m_pageBox = new QSpinBox(m_bar);
    m_pageBox->setObjectName(QStringLiteral("pageno"));
    m_bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(m_bar);
    m_pageTotal->setObjectName(QStringLiteral("pagetotal"));
    m_bar->addWidget(m_pageTotal);
    // Comes on Enter or when the box loses the focus, not with each digit, so typing 12 does not
    // go to page 1 first.
    connect(m_pageBox, &QSpinBox::editingFinished, this, [this] { gotoPage(m_pageBox->value()); });
    add("nextbtn", st->standardIcon(QStyle::SP_MediaSeekForward), QString(),
        [this] { gotoPage(currentPage() + 1); });
    add("lastbtn", st->standardIcon(QStyle::SP_MediaSkipForward), QString(),
        [this] { gotoPage(shown().pageCount()); });
    m_zoomBox = new QComboBox(m_bar);
    m_zoomBox->setObjectName(QStringLiteral("zoombox"));
    // The entry's data is the factor for setZoom, 0.75 for "75%". Entry 2, chosen below, is 100%
    // and has to match the initial m_zoom of 1.0.
    for (int z : {50, 75, 100, 125, 150, 200}) m_zoomBox->addItem(QString::number(z) + u'%', z / 100.0);
    m_zoomBox->setCurrentIndex(2);
    m_bar->addWidget(m_zoomBox);
    // activated comes from the user's choice only. A setZoom call from code leaves the box showing
    // its earlier entry.
    connect(m_zoomBox, &QComboBox::activated, this, [this](int i) { setZoom(m_zoomBox->itemData(i).toDouble()); });
    m_bar->addSeparator();
    add("prtbtn", buttonIcon(QStringLiteral("zqprint.bmp"), QStyle::SP_DialogSaveButton), QStringLiteral("列印文件"),
        [this] { printReport(); });
    add("quitbtn", st->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("結束"), [this] { close(); });
    add("openbtn", buttonIcon(QStringLiteral("open.bmp"), QStyle::SP_DialogOpenButton), QString(),
        [this] { openDocument(); });
    m_bar->addSeparator();
    add("excelbtn", buttonIcon(QStringLiteral("excel.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉EXCEL"),
        [this] { convert(ExportFormat::Xls); });
    add("wordbtn", buttonIcon(QStringLiteral("word.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉WORD"),
        [this] { convert(ExportFormat::Doc); });
    add("pdfbtn", buttonIcon(QStringLiteral("pdf.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉英文PDF"),
        [this] { convert(ExportFormat::Pdf); });
    add("htmlbtn", buttonIcon(QStringLiteral("html.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉HTML"),
        [this] { convert(ExportFormat::Html); });
    add("jpgbtn", buttonIcon(QStringLiteral("tif.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉JPG"),
        [this] { convertJpg(); });
    add("txtbtn", buttonIcon(QStringLiteral("zqtxt2.bmp"), QStyle::SP_FileIcon), QStringLiteral("轉文字檔TXT"),
        [this] { convert(ExportFormat::Txt); });
    add("docbtn", buttonIcon(QStringLiteral("zqreport.bmp"), QStyle::SP_DriveFDIcon),
        QStringLiteral("轉行動報表檔"), [this] { convert(ExportFormat::Document); });
    m_bar->addSeparator();
    add("zqmailbtn", buttonIcon(QStringLiteral("zqemail.ico"), QStyle::SP_MessageBoxInformation),
        QStringLiteral("E-MAIL電子郵件"), [this] { mail(); });
}

// An opened document takes precedence for viewing, moving and finding, while printing and
// converting go through rerun(), which does not look at it.
const Document& Zqpreview::shown() const { return oreport ? *oreport : m_report; }

// 0 stands for a document without pages, where m_current has no meaning.
int Zqpreview::currentPage() const { return shown().pageCount() == 0 ? 0 : m_current; }

// Setting the scroll bar calls scrolled() at once, which could pick another page when the wanted
// one cannot reach the top near the end. m_moving holds that off, so the page asked for stays the
// current one.
void Zqpreview::gotoPage(int page) {
    const int n = shown().pageCount();
    if (n == 0) return;
    page = std::clamp(page, 1, n);
    m_moving = true;
    m_scroll->verticalScrollBar()->setValue(m_view->pageTop(page - 1) - kGap / 2);
    m_moving = false;
    m_current = page;
    updatePageBox();
}

void Zqpreview::scrolled() {
    if (m_moving || shown().pageCount() == 0) return;
    QScrollBar* bar = m_scroll->verticalScrollBar();
    // At the end the last page is the current one, even when its top cannot reach the top.
    m_current = bar->value() >= bar->maximum() && bar->maximum() > 0 ? shown().pageCount()
                                                                     : m_view->pageAt(bar->value()) + 1;
    updatePageBox();
}

void Zqpreview::setZoom(double zoom) {
    // Read before the view changes size, since the resize can move the scroll bar and with it
    // m_current.
    const int page = currentPage();
    m_zoom = std::clamp(zoom, 0.1, 8.0);
    m_view->setZoom(m_zoom);
    gotoPage(page);
}

int Zqpreview::pagesRendered() const { return m_view->drawn(); }

void Zqpreview::updatePageBox() {
    const int n = shown().pageCount();
    // An empty document gets the range 0 to 0. The value set here does not emit editingFinished,
    // so this never leads back into gotoPage.
    m_pageBox->setRange(n ? 1 : 0, n);
    m_pageBox->setValue(currentPage());
    m_pageTotal->setText(QStringLiteral(" / %1 ").arg(n));
}

// Searches the whole document again on each call and steps through the hits by m_hitIndex. With
// two hits the first two calls show them, the third reports none and drops the highlight, and the
// fourth starts over at the first.
bool Zqpreview::findText(const QString& text) {
    if (text.isEmpty()) return false;
    const QVector<report::TextHit> hits = shown().find(text);
    if (text != m_findFor) {
        m_findFor = text;
        m_hitIndex = -1;
    }
    if (m_hitIndex + 1 >= hits.size()) {
        m_hit.reset();
        m_hitIndex = -1;
        m_view->setHighlight(m_hit);
        m_status->setText(txt(u"找不到: ") + text);
        return false;
    }
    m_hit = hits[++m_hitIndex];
    m_status->clear();
    m_view->setHighlight(m_hit);
    // Hits count pages from 0, gotoPage from 1.
    gotoPage(m_hit->page + 1);
    const double k = m_view->pxPerMm();
    // gotoPage only brings up the top of the page, so the view is scrolled further to the hit
    // itself. scrolled() is held off again to keep the hit's page current even if its neighbour
    // fills the top of the view.
    m_moving = true;
    m_scroll->ensureVisible(m_scroll->widget()->width() / 2,
                            m_view->pageTop(m_hit->page) + qRound(m_hit->rect.center().y() * k), 50,
                            qRound(m_hit->rect.height() * k) + 80);
    m_moving = false;
    return true;
}

// Gives a fresh document by running the held job, or a copy of the original one when there is no
// job. Nothing comes back after a failure, already reported here, or a cancel, which stays silent;
// callers just return.
std::optional<Document> Zqpreview::rerun() {
    if (!m_job) return m_report;
    try {
        return runJob(*m_job, this);
    } catch (const report::ReportError& e) {
        if (e.kind() != report::ReportError::Cancelled) conversionFailed(e.text());
    } catch (const std::exception& e) {
        conversionFailed(QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

void Zqpreview::conversionFailed(const QString& reason) {
    msgbox(txt(u"W轉檔失敗: ") + reason);
}

void Zqpreview::printReport() {
    const QString answer = askPages ? askPages(this) : QString();
    if (answer.trimmed() == QLatin1String("NOPRT")) return;
    // An answer without a dash means all pages and leaves the range at its default.
    const report::PageRange range = answer.contains(u'-') ? previewRange(answer) : report::PageRange{};
    std::optional<Document> doc = rerun();
    if (!doc) return;
    try {
        // The printer output takes a job by reference, so an empty one is handed over when the
        // window was opened from a document alone.
        static const ReportJob none;
        if (outputs().printer) outputs().printer(m_job ? *m_job : none, *doc, range, this);
    } catch (const report::ReportError& e) {
        if (e.kind() != report::ReportError::Cancelled) msgbox(QStringLiteral("W") + e.text());
    }
}

void Zqpreview::convert(ExportFormat format) {
    CusOptions o{QString(), formatCode(format), QStringLiteral("output")};
    if (!askOptions || !askOptions(o, conversionHint(format), this)) return;
    if (o.cOutputFile.trimmed().isEmpty()) return;
    const QString path = exportPath(o.cOutputFile);
    report::PageRange range;
    if (!o.cPagescope.trimmed().isEmpty()) {
        if (format != ExportFormat::Html) msgbox(QStringLiteral("D") + o.cPagescope);
        range = previewRange(o.cPagescope);
    }
    // Asked before the report runs, so a refusal does not cost a whole run.
    if (!confirmReplace(path)) return;
    std::optional<Document> doc = rerun();
    if (!doc) return;
    try {
        switch (format) {
        case ExportFormat::Xls: writeXlsx(*doc, path, range); break;
        case ExportFormat::Doc: writeOdt(*doc, path, range); break;
        case ExportFormat::Pdf: report::writePdf(*doc, path, range); break;
        case ExportFormat::Html: writeHtml(*doc, path, range); break;
        case ExportFormat::Txt: writeText(*doc, path, range); break;
        case ExportFormat::Document: {
            // The document holds the pages of the range alone.
            const auto [from, to] = range.resolve(doc->pageCount());
            Document part = *doc;
            // `from` and `to` count from 0 and both are included: 4 and 8 take mid(4, 5), five
            // pages. A range that holds no page gives a document without pages.
            part.pages = to >= from ? doc->pages.mid(from, to - from + 1) : QVector<report::Page>{};
            writeDocument(part, path);
            break;
        }
        default: break;
        }
    } catch (const report::ReportError& e) {
        conversionFailed(e.message());
    }
}

void Zqpreview::convertJpg() {
    CusOptions o{QString(), formatCode(ExportFormat::Jpg), QStringLiteral("output")};
    if (!askOptions || !askOptions(o, conversionHint(ExportFormat::Jpg), this)) return;
    if (o.cOutputFile.trimmed().isEmpty()) return;
    // The page number goes between the main name and the extension, so ".JPG" is taken off first:
    // "output.JPG" is passed on as "output". The match is case-sensitive, so a typed ".jpg" stays
    // part of the name.
    const QString main = exportPath(QString(o.cOutputFile).remove(QStringLiteral(".JPG"), Qt::CaseSensitive));
    std::optional<Document> doc = rerun();
    if (!doc) return;
    // Unlike convert(), the question has to follow the run: the file names, one per page, are
    // known only with the page count.
    if (!confirmReplace(jpgNames(main, doc->pageCount()))) return;
    try {
        const QStringList files = writeJpgPages(*doc, main);
        msgbox(QStringLiteral("S轉檔完成,共轉") + QStringLiteral("%1").arg(files.size(), 5) +
               QStringLiteral("張,主檔名為:") + main + QStringLiteral("1.JPG...."));
    } catch (const report::ReportError& e) {
        conversionFailed(e.message());
    }
}

void Zqpreview::mail() {
    // The working folder belongs to the whole process, so it is put back whatever the mail call
    // does to it.
    const QString folder = QDir::currentPath();
    rt::zqmailOrWarn(QString(), QString(), QString(), QString());
    QDir::setCurrent(folder);
}

void Zqpreview::openDocument() {
    const QString path = askOpenFile ? askOpenFile(this) : QString();
    if (!path.isEmpty()) openDocument(path);
}

bool Zqpreview::openDocument(const QString& path) {
    try {
        // Read into a local first: if reading throws, oreport still holds the document on show.
        auto doc = std::make_shared<Document>(readDocument(path));
        oreport = std::move(doc);
    } catch (const report::ReportError&) {
        return false;  // the preview keeps what it showed
    }
    // The old hit refers to pages of the former document. Replacing oreport may already have freed
    // that document while the view still points to it; setHighlight merely schedules a repaint, so
    // setDocument gives the view its new pointer before anything is painted.
    m_hit.reset();
    m_findFor.clear();
    m_view->setHighlight(m_hit);
    m_view->setDocument(oreport.get());
    gotoPage(1);
    return true;
}

// Returns only once closeEvent has quit the loop. The window is placed in the main window's area
// when no modal or foreign window asked for it, otherwise it stands alone.
void Zqpreview::exec() {
    QEventLoop loop;
    m_loop = &loop;
    // A modal window that asked for the previewer blocks the main window,
    // and a window of its own that asked would stand over it: the previewer
    // then stands in front of it, blocking it, so it stays while its run
    // waits here.
    QWidget* modal = QApplication::activeModalWidget();
    auto* mw = rt::MainWindow::instance();
    if (QWidget* asker = m_job ? m_job->parent : nullptr; !modal && asker && asker->window() != mw)
        modal = asker->window();
    QMdiArea* mdi = nullptr;
    if (mw && !modal) mdi = mw->mdiArea();
    // Only windows that were enabled are noted, so those disabled earlier stay so afterwards. The
    // guarded pointers turn null for a window destroyed while the loop runs.
    QList<QPointer<QWidget>> disabled;
    if (mdi) {
        // Modal inside the main window: the other windows wait.
        for (QMdiSubWindow* w : mdi->subWindowList())
            if (w->isEnabled()) {
                w->setEnabled(false);
                disabled << w;
            }
        QMdiSubWindow* sub = mdi->addSubWindow(this);
        // The frame must not delete itself on closing, because this widget is its child and would
        // be deleted with it.
        sub->setAttribute(Qt::WA_DeleteOnClose, false);
        sub->setWindowTitle(windowTitle());
        sub->showMaximized();
        mdi->setActiveSubWindow(sub);
    } else {
        setWindowModality(Qt::ApplicationModal);
        if (modal) {
            // Kept above the window that asked, without being owned by it.
            winId();
            windowHandle()->setTransientParent(modal->window()->windowHandle());
        }
        showMaximized();
        raise();
        activateWindow();
    }
    loop.exec(QEventLoop::DialogExec);
    if (mdi) {
        if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
            // Takes this widget out of the frame before the frame is deleted. zqpreview() keeps
            // the window on the stack, so a parent must not delete it.
            mdi->removeSubWindow(this);
            sub->deleteLater();
        }
    }
    for (const auto& w : disabled)
        if (w) w->setEnabled(true);
}

void Zqpreview::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);
    // Closing from the tool bar closes this inner widget alone, so its empty frame is hidden here.
    // Shown outside the main window there is no frame and the cast gives null.
    if (QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->hide();
    // m_loop is null when the window was shown without exec(), and turns null by itself when
    // exec() returns.
    if (m_loop) m_loop->quit();
}

void zqpreview(const ReportJob& job, const Document& document) {
    // Lives on the stack for the length of the call. The constructor takes its own copies of the
    // job and the document.
    Zqpreview window(&job, document);
    window.exec();
}

void installPreviewer() { setPreviewerHook(zqpreview); }

}  // namespace zq::printing
