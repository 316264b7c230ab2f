#pragma once
// Drawing paginated pages: one renderer for every device. Print targets
// (PDF writer, printer) use the TrueType fonts of the font table, the screen
// and pictures the screen fonts. Pages are drawn one at a time, so a
// previewer can show page 1 at once and draw the others when they are seen.
#include <QCache>
#include <QHash>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPageLayout>

#include <functional>

#include "platform/report/document.h"
#include "platform/report/fonts.h"

namespace zq::report {

// A page range as users give it, 1-based; 0 in either end means every page.
struct PageRange {
    int first = 0;
    int last = 0;
    // The 0-based pages [from, to] of a document of `count` pages: a
    // reversed range is swapped, ends beyond the document are clamped.
    // {0, -1} when nothing is left to print.
    std::pair<int, int> resolve(int count) const;
};

// Draws a chart item: `rect` in the painter's coordinates, `description`
// as the layout's chart expression gave it. The program sets one drawer;
// without one, charts leave their place empty.
using ChartDrawer = std::function<void(QPainter&, const QRectF& rect, const QVariant& description)>;
void setChartDrawer(ChartDrawer drawer);

// The paper of a page set-up, for QPagedPaintDevice::setPageLayout (no
// margins: pages are drawn from the paper's corner).
QPageLayout pageLayout(const PageSetup& page);

// Draws the pages of a document, which must outlive it.
class Renderer {
public:
    Renderer(const Document& document, FontTarget target);

    // Draws page `index` (0-based) with `pxPerMm` device pixels to the
    // millimetre, the paper's top-left corner at `origin`.
    void drawPage(QPainter& painter, int index, double pxPerMm, QPointF origin = {}) const;

    // Pages of `range` onto a paged device (PDF writer, printer), one device
    // page each, with the device's paper set to the document's (a printer
    // keeps its own margins when it refuses none; pages are still drawn in
    // paper coordinates). `progress` (pages done, pages in all) may stop it
    // by returning false. Throws ReportError (Output when the device
    // refuses, Cancelled when stopped).
    void render(QPagedPaintDevice& device, PageRange range = {},
                const std::function<bool(int, int)>& progress = {}) const;

    // One page as a picture at `dpi`, on white.
    QImage image(int index, double dpi, QImage::Format format = QImage::Format_RGB32) const;

private:
    const QFont& fontFor(int index, double scale) const;
    QImage picture(const QString& path) const;

    const Document& m_doc;
    FontTarget m_target;
    FontMap m_fonts;
    mutable QHash<int, QFont> m_fontCache;
    mutable double m_fontScale = -1;
    mutable QCache<QString, QImage> m_pictures;
};

// The pages of `range` as a PDF file with searchable Chinese text. The file
// is replaced only when the whole document was written.
void writePdf(const Document& document, const QString& path, PageRange range = {},
              const std::function<bool(int, int)>& progress = {});

}  // namespace zq::report
