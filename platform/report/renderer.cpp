/*
 * Draws the stored drawing operations of a paginated document onto a painter. drawPage() does the
 * work for every target: render() calls it page by page on a paged device, image() once on a
 * picture, and writePdf() wraps render() around a file. Positions are kept in millimetres and
 * turned into pixels by a scale and an origin the caller gives. Fonts and pictures are cached in
 * the Renderer, while the chart drawer is shared by the whole program behind a mutex.
 */
#include "platform/report/renderer.h"
#include "platform/files/regular.h"

#include <QFontMetricsF>
#include <QPdfWriter>
#include <QSaveFile>

#include <mutex>

#include "platform/report/error.h"

namespace zq::report {

namespace {

std::mutex& drawerMutex() {
    static std::mutex m;
    return m;
}
ChartDrawer& drawerSlot() {
    static ChartDrawer d;
    return d;
}
// Returns a copy taken under the lock, so a chart is drawn without holding the mutex and
// setChartDrawer() may replace the drawer meanwhile.
ChartDrawer chartDrawer() {
    std::lock_guard lock(drawerMutex());
    return drawerSlot();
}

}  // namespace

void setChartDrawer(ChartDrawer drawer) {
    std::lock_guard lock(drawerMutex());
    drawerSlot() = std::move(drawer);
}

// With 10 pages, {8, 3} gives {2, 7}, {5, 99} gives {4, 9}, and {12, 15} gives {0, -1}. The empty
// result has its end before its start, which render() tests for.
std::pair<int, int> PageRange::resolve(int count) const {
    if (count <= 0) return {0, -1};
    if (first <= 0 || last <= 0) return {0, count - 1};
    int a = std::min(first, last), b = std::max(first, last);
    if (a > count) return {0, -1};
    return {a - 1, std::min(b, count) - 1};
}

QPageLayout pageLayout(const PageSetup& page) {
    QPageSize size;
    for (auto id : {QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::B4, QPageSize::B5, QPageSize::Letter,
                    QPageSize::Legal}) {
        if (QPageSize::key(id) == page.paper) size = QPageSize(id);
    }
    // A paper name that matches none of the listed sizes takes the stored portrait measurements.
    // ExactMatch keeps Qt from replacing them with a standard size that is merely close.
    if (!size.isValid())
        size = QPageSize(QSizeF(page.width, page.height), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                       QPageLayout::Millimeter);
}

Renderer::Renderer(const Document& document, FontTarget target)
    : m_doc(document), m_target(target), m_fonts(FontMap::standard()), m_pictures(256 * 1024) {
    m_fonts.add(document.fontSubstitutes);
}

// The cache holds fonts of one scale only and is emptied when the scale changes. The returned
// reference points into the hash, so it must be used before the next call. The caches change in
// const methods without a lock: one Renderer must not draw in two threads at once.
const QFont& Renderer::fontFor(int index, double scale) const {
    if (scale != m_fontScale) {
        m_fontCache.clear();
        m_fontScale = scale;
    }
    auto it = m_fontCache.find(index);
    if (it == m_fontCache.end()) {
        QFont f = m_fonts.font(m_doc.fonts.value(index), m_target);
        f.setPointSizeF(f.pointSizeF() * scale);
        it = m_fontCache.insert(index, f);
    }
    return *it;
}

QImage Renderer::picture(const QString& path) const {
    if (QImage* cached = m_pictures.object(path)) return *cached;
    QImage img = files::readPicture(path);
    auto* copy = new QImage(img);
    // QCache owns the copy and deletes it at once when its cost exceeds the limit, so `img` is
    // returned and not the copy. An unreadable picture is kept as well, at cost 1, and its path
    // isn't read again while the entry lasts.
    m_pictures.insert(path, copy, std::max<qsizetype>(1, img.sizeInBytes() / 1024));
    return img;
}

void Renderer::drawPage(QPainter& p, int index, double pxPerMm, QPointF origin) const {
    if (index < 0 || index >= m_doc.pageCount()) return;
    // Point sizes follow the device's resolution; scale them to the wanted size.
    const int dpi = p.device() ? p.device()->logicalDpiY() : 96;
    // At 96 dpi and 7.56 pixels per millimetre the scale is 2, so a 10 point font is set at 20
    // points; where the device's own resolution is used it is 1.
    const double fontScale = pxPerMm * 25.4 / (dpi > 0 ? dpi : 96);
    auto map = [&](const QRectF& r) {
        return QRectF(origin.x() + r.x() * pxPerMm, origin.y() + r.y() * pxPerMm, r.width() * pxPerMm,
                      r.height() * pxPerMm);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, m_target == FontTarget::Screen);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Font and text colour are remembered so that a run of similar texts doesn't set them again.
    // Lines and rectangles change the pen and therefore clear penSet; without that the next text
    // could take their colour.
    int font = -1;
    QRgb textColor = 0;
    bool penSet = false;
    for (const DrawOp& op : m_doc.pages[index].ops) {
        switch (op.kind) {
        case DrawOp::Text: {
            if (op.font != font) {
                font = op.font;
                p.setFont(fontFor(font, fontScale));
            }
            if (!penSet || op.color != textColor) {
                p.setPen(QColor::fromRgba(op.color));
                textColor = op.color;
                penSet = true;
            }
            const QRectF r = map(op.rect);
            // The screen fonts are not the print fonts the engine fitted the
            // text with: one that comes out wider is clipped at its item's sides.
            if (m_target == FontTarget::Screen &&
                QFontMetricsF(p.font(), p.device()).horizontalAdvance(op.text) > r.width()) {
                p.save();
                // The clip reaches one text height above and below the item, so only the sides cut
                // and tall glyphs stay whole.
                p.setClipRect(QRectF(r.left(), r.top() - r.height(), r.width(), r.height() * 3), Qt::IntersectClip);
                p.drawText(r, op.align | Qt::TextSingleLine | Qt::TextDontClip, op.text);
                p.restore();
            } else {
                p.drawText(r, op.align | Qt::TextSingleLine | Qt::TextDontClip, op.text);
            }
            break;
        }
        case DrawOp::Line: {
            // A width of 0 is Qt's cosmetic pen, so a line still comes out one pixel wide, whereas
            // a rectangle with pen 0 has no outline.
            QPen pen(QColor::fromRgba(op.color), std::max(0.0, op.pen * pxPerMm),
                     static_cast<Qt::PenStyle>(op.penStyle));
            // Qt's default square cap would lengthen the line by half the pen width at each end.
            pen.setCapStyle(Qt::FlatCap);
            p.setPen(pen);
            penSet = false;
            const QPointF a(origin.x() + op.rect.left() * pxPerMm, origin.y() + op.rect.top() * pxPerMm);
            const QPointF b(origin.x() + op.rect.right() * pxPerMm, origin.y() + op.rect.bottom() * pxPerMm);
            p.drawLine(a, b);
            break;
        }
        case DrawOp::Rect: {
            if (op.pen > 0)
                p.setPen(QPen(QColor::fromRgba(op.color), op.pen * pxPerMm, static_cast<Qt::PenStyle>(op.penStyle)));
            else
                p.setPen(Qt::NoPen);
            penSet = false;
            p.setBrush(qAlpha(op.fill) ? QBrush(QColor::fromRgba(op.fill)) : QBrush(Qt::NoBrush));
            if (op.radius > 0)
                p.drawRoundedRect(map(op.rect), op.radius * pxPerMm, op.radius * pxPerMm);
            else
                p.drawRect(map(op.rect));
            p.setBrush(Qt::NoBrush);
            break;
        }
        case DrawOp::Image: {
            const QImage img = picture(op.text);
            if (!img.isNull()) p.drawImage(map(op.rect), img);
            break;
        }
        case DrawOp::Chart: {
            ChartDrawer drawer = chartDrawer();
            if (!drawer) break;
            // The drawer works in device pixels of the device's own resolution,
            // so its point sizes come out right at any zoom.
            const QRectF r = map(op.rect);
            p.save();
            p.translate(r.topLeft());
            p.scale(fontScale, fontScale);
            p.setFont(m_fonts.font(m_doc.fonts.value(0), m_target));
            p.setPen(Qt::black);
            // The painter is already scaled, so the rectangle is divided by the same factor: at
            // scale 2 an area 400 pixels wide is handed over as 200.
            drawer(p, QRectF(0, 0, r.width() / fontScale, r.height() / fontScale), op.data);
            p.restore();
            font = -1;
            penSet = false;
            break;
        }
        }
    }
    p.restore();
}

void Renderer::render(QPagedPaintDevice& device, PageRange range, const std::function<bool(int, int)>& progress) const {
    const auto [from, to] = range.resolve(m_doc.pageCount());
    if (to < from) throw ReportError(ReportError::Output, QStringLiteral("沒有可列印的頁次"), m_doc.layoutName);
    const QPageLayout want = pageLayout(m_doc.page);
    // The page layout is set before the painter begins, since the scale and origin below are
    // computed from the layout the device ends up with.
    if (!device.setPageLayout(want)) {
        // A printer may refuse margins below its own: keep those, take the paper.
        device.setPageSize(want.pageSize());
        device.setPageOrientation(want.orientation());
    }
    // Where the device's painting area lies on the paper: pages are drawn
    // in paper coordinates whatever margins the device keeps.
    const QRectF area = device.pageLayout().paintRect(QPageLayout::Millimeter);
    QPainter p;
    if (!p.begin(&device)) throw ReportError(ReportError::Output, QStringLiteral("無法開始輸出"), m_doc.layoutName);
    const double pxPerMm = area.width() > 0 ? device.width() / area.width() : device.logicalDpiX() / 25.4;
    // If the device's area starts 5 mm from the paper's left edge and is 200 mm wide in 4724
    // pixels, the scale is 23.62 and the origin lies at -118.1, which puts the paper's corner
    // outside the area.
    const QPointF origin(-area.left() * pxPerMm, -area.top() * pxPerMm);
    for (int i = from; i <= to; ++i) {
        // Asked before each page is drawn, so the first call reports 0 pages done and no call
        // reports the full count.
        if (progress && !progress(i - from, to - from + 1)) {
            p.end();
            throw ReportError(ReportError::Cancelled, QStringLiteral("列印已取消"), m_doc.layoutName);
        }
        // begin() has already opened the first device page; a newPage() there would put out an
        // empty sheet first.
        if (i > from && !device.newPage()) {
            p.end();
            throw ReportError(ReportError::Output, QStringLiteral("輸出裝置無法換頁"), m_doc.layoutName);
        }
        drawPage(p, i, pxPerMm, origin);
    }
    // Ending the painter finishes the output, so a failure here counts as a failed print even
    // though every page was drawn.
    if (!p.end()) throw ReportError(ReportError::Output, QStringLiteral("輸出未能完成"), m_doc.layoutName);
}

QImage Renderer::image(int index, double dpi, QImage::Format format) const {
    const QSizeF mm = m_doc.pageSize();
    const double pxPerMm = dpi / 25.4;
    QImage img(qRound(mm.width() * pxPerMm), qRound(mm.height() * pxPerMm), format);
    if (img.isNull()) return img;  // too large to hold
    // At 96 dpi an A4 page becomes 794 by 1123 pixels with 3780 dots per metre. The resolution is
    // set before the painter opens, as drawPage() reads it from the device for its font scale.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage has undefined pixels. An index outside the document draws nothing, so the
    // result is then a white page.
    img.fill(Qt::white);
    QPainter p(&img);
    drawPage(p, index, pxPerMm);
    return img;
}

void writePdf(const Document& document, const QString& path, PageRange range,
              const std::function<bool(int, int)>& progress) {
    // QSaveFile writes to a temporary file until commit(). When render() throws, the file is
    // destroyed uncommitted and whatever stood at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(ReportError::Output, QStringLiteral("無法寫入 %1 (%2)").arg(path, file.errorString()),
                          document.layoutName);
    {
        // The inner scope ends the PDF writer before commit(), so nothing writes to the file after
        // it has been put in place.
        QPdfWriter pdf(&file);
        pdf.setResolution(1200);
        pdf.setTitle(document.layoutName);
        pdf.setCreator(QStringLiteral("zqerp"));
        Renderer(document, FontTarget::Print).render(pdf, range, progress);
    }
    if (!file.commit())
        throw ReportError(ReportError::Output, QStringLiteral("無法寫入 %1 (%2)").arg(path, file.errorString()),
                          document.layoutName);
}

}  // namespace zq::report
