#include "platform/report/engine.h"
#include "platform/files/regular.h"

#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <numeric>
#include <optional>
#include <cmath>

#include "platform/db/decimal.h"
#include "platform/report/names.h"
#include "platform/report/script.h"

namespace zq::report {

namespace {

using detail::Script;

constexpr double kEps = 1e-6;
constexpr int kMeasureDpi = 1200;

// Text measured with the print fonts at a fixed high resolution, so line
// breaks do not depend on the device the pages are drawn on later.
class Measure {
public:
    Measure(const FontMap& map, const Document& doc) : m_map(map), m_doc(doc), m_device(1, 1, QImage::Format_RGB32) {
        const int dpm = qRound(kMeasureDpi / 0.0254);
        m_device.setDotsPerMeterX(dpm);
        m_device.setDotsPerMeterY(dpm);
    }

    double lineHeight(int font) {
        auto it = m_line.constFind(font);
        if (it != m_line.constEnd()) return *it;
        QFontMetricsF fm(fontOf(font), &m_device);
        const double h = fm.lineSpacing() * 25.4 / kMeasureDpi;
        m_line.insert(font, h);
        return h;
    }

    // True when `text` surely fits `width` mm without shaping it: as many
    // characters as it has of the font's widest (a full-width character at
    // least) fit, or the sum of its characters' own advances does with a
    // margin for what shaping may add (a borderline text is measured).
    bool surelyFits(const QString& text, int font, double width) {
        auto it = m_widest.find(font);
        if (it == m_widest.end()) {
            const QFontMetricsF& m = metrics(font);
            it = m_widest.insert(font, std::max(m.maxWidth(), m.height()) * 1.25 * 25.4 / kMeasureDpi);
        }
        if (text.size() * *it <= width) return true;
        double sum = 0;
        for (const QChar c : text) {
            if (c.isSurrogate()) return false;
            const quint64 key = (quint64(quint32(font)) << 16) | c.unicode();
            auto a = m_advance.constFind(key);
            if (a == m_advance.constEnd())
                a = m_advance.insert(key, metrics(font).horizontalAdvance(c) * 25.4 / kMeasureDpi);
            sum += *a;
        }
        return sum * 1.02 + 0.05 <= width;
    }

    // The width of `text` in mm, trailing blanks left out (they show nothing).
    double width(const QString& text, int font) {
        qsizetype n = text.size();
        while (n > 0 && text[n - 1] == u' ') --n;
        return metrics(font).horizontalAdvance(text.left(n)) * 25.4 / kMeasureDpi;
    }

    // The longest beginning (or, `fromEnd`, end) of `text` no wider than
    // `width` mm, never half of a surrogate pair, without the blanks at its cut.
    QString fitting(const QString& text, int font, double width, bool fromEnd) {
        auto part = [&](qsizetype n) { return fromEnd ? text.right(n) : text.left(n); };
        qsizetype lo = 0, hi = text.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (this->width(part(mid), font) <= width + kEps) lo = mid;
            else hi = mid - 1;
        }
        if (lo > 0 && lo < text.size()) {
            const QChar edge = fromEnd ? text[text.size() - lo] : text[lo - 1];
            if (fromEnd ? edge.isLowSurrogate() : edge.isHighSurrogate()) --lo;
        }
        QString out = part(lo);
        if (fromEnd) {
            qsizetype lead = 0;
            while (lead < out.size() && out[lead] == u' ') ++lead;
            out.remove(0, lead);
        } else {
            while (out.endsWith(u' ')) out.chop(1);
        }
        return out;
    }

    // Lines of `text` no wider than `width` mm: explicit line breaks kept,
    // Chinese broken between any two characters, other text between words.
    QStringList wrap(const QString& text, int font, double width) {
        QStringList out;
        QString t = text;
        t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
        const double px = std::max(1.0, width * kMeasureDpi / 25.4);
        const QFont f = fontOf(font);
        QTextOption opt;
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        for (const QString& para : t.split(u'\n')) {
            if (para.isEmpty()) {
                out << QString();
                continue;
            }
            QTextLayout layout(para, f, &m_device);
            layout.setTextOption(opt);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(px);
                QString segment = para.mid(line.textStart(), line.textLength());
                while (segment.endsWith(u' ')) segment.chop(1);
                out << segment;
            }
            layout.endLayout();
        }
        while (!out.isEmpty() && out.last().isEmpty()) out.removeLast();
        return out;
    }

private:
    const QFontMetricsF& metrics(int font) {
        auto it = m_metrics.find(font);
        if (it == m_metrics.end()) it = m_metrics.insert(font, QFontMetricsF(fontOf(font), &m_device));
        return *it;
    }

    QFont fontOf(int index) {
        auto it = m_fonts.constFind(index);
        if (it != m_fonts.constEnd()) return *it;
        QFont f = m_map.font(m_doc.fonts.value(index), FontTarget::Print);
        m_fonts.insert(index, f);
        return f;
    }

    const FontMap& m_map;
    const Document& m_doc;
    QImage m_device;
    QHash<int, QFont> m_fonts;
    QHash<int, double> m_line;
    QHash<int, QFontMetricsF> m_metrics;
    QHash<int, double> m_widest;  // mm per character that no character of the font exceeds
    QHash<quint64, double> m_advance;  // mm of one character of a font: font << 16 | character
};

struct CItem {
    const Item* item = nullptr;
    int printWhen = -1;
    int expr = -1;
    int font = 0;
    bool textual() const { return item->kind == ItemKind::Text || item->kind == ItemKind::Field; }
    bool stretchText() const { return item->stretch && textual(); }
};

struct CBand {
    const Band* band = nullptr;  // null when the layout has no such band
    QString title;
    int printWhen = -1;
    int script = -1;
    QVector<CItem> items;
    bool hasStretch = false;
};

struct CGroup {
    const Group* group = nullptr;
    int expr = -1;
    CBand header, footer;
    QString key;
    bool open = false;
};

struct CVariable {
    const Variable* var = nullptr;
    int init = -1;
    int expr = -1;
    int groupLevel = -1;
};

// A band's content, positioned relative to the band's top.
struct Placed {
    double top = 0;
    DrawOp op;
    const Item* item = nullptr;  // a text's item
};
struct Frame {  // a stretching line or box: drawn over every part of a split band
    const Item* item;
    double x, top, width, bottom;
};
struct Laid {
    double height = 0;
    QVector<Placed> parts;
    QVector<Frame> frames;
    bool splittable = false;
    QVector<double> breaks;  // where a line of a stretching text ends: the band may be cut there
    double textEnd = 0;      // where the last stretching line ends
};

enum class Place { Flow, NoBreak, Fixed };

QRgb rgba(const QColor& c) { return c.isValid() ? c.rgba() : 0; }

// True for a text that reads as a number as pictures print one: digits with
// separators, a sign, decimals ("-2,483,379.00", "1,296", "***,***.**").
bool numberForm(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\s*[-+]?[0-9*][0-9*,]*(\\.[0-9*]+)?-?\\s*$"));
    return re.match(text).hasMatch();
}

Qt::Alignment alignment(HAlign h, VAlign v) {
    Qt::Alignment a = h == HAlign::Left ? Qt::AlignLeft : h == HAlign::Center ? Qt::AlignHCenter : Qt::AlignRight;
    a |= v == VAlign::Top ? Qt::AlignTop : v == VAlign::Middle ? Qt::AlignVCenter : Qt::AlignBottom;
    return a;
}

class Paginator {
public:
    // `countOnly`: a pass that only counts pages. It evaluates what decides
    // where pages break (band conditions and scripts, stretching texts,
    // groups, variables) and skips the other items.
    Paginator(const Layout& layout, const ReportData& data, const RunOptions& options, const FontMap& fonts,
              bool countOnly, int doneBefore, int total)
        : m_countOnly(countOnly),
          m_layout(layout),
          m_data(data),
          m_options(options),
          m_script(layout, data, options),
          m_measure(fonts, m_doc),
          m_done(doneBefore),
          m_total(total) {
        m_doc.layoutName = layout.name;
        m_doc.page = layout.page;
        m_doc.fontSubstitutes = layout.fontSubstitutes;
        const QSizeF size = layout.page.pageSize();
        m_pageHeight = size.height();
    }

    Document run() {
        compile();
        if (m_countOnly) {
            QSet<QString> names = detail::layoutNames(m_layout, true).names;
            m_script.bind(&names);
        } else {
            m_script.bind();
            m_doc.blankNames = m_script.blanked();
        }
        const int n = m_data.rows ? m_data.rows->rowCount() : 0;
        m_script.setRow(n > 0 ? 0 : -1);
        for (CVariable& v : m_vars) resetVariable(v);
        startPage();
        if (m_layout.labels.enabled)
            runLabels(n);
        else
            runBands(n);
        endPage();
        for (auto it = m_options.variables.begin(); it != m_options.variables.end(); ++it)
            m_doc.variables.insert(it.key(), m_script.variable(it.key()));
        return std::move(m_doc);
    }

    int rowsDone() const { return m_done; }

private:
    // ---- compiling ----------------------------------------------------------
    void compileBand(CBand& cb, const Band& band, const QString& title) {
        if (!band.present) return;
        cb.band = &band;
        cb.title = title;
        cb.printWhen = m_script.expression(band.printWhen, title, {});
        cb.script = m_script.statements(band.script, title, {});
        for (const Item& it : band.items) {
            CItem ci;
            ci.item = &it;
            ci.printWhen = m_script.expression(it.printWhen, title, it.name);
            if (it.kind == ItemKind::Field || it.kind == ItemKind::Picture || it.kind == ItemKind::Chart)
                ci.expr = m_script.expression(it.expr, title, it.name);
            if (ci.textual()) ci.font = m_doc.fontIndex(it.fontSpec);
            cb.hasStretch |= ci.stretchText();
            cb.items.append(ci);
        }
    }

    // A band of the layout outside its groups, named as the file names it.
    void compileBand(CBand& cb, Band Layout::*band) {
        compileBand(cb, m_layout.*band, QString::fromLatin1(layoutBand(band).name));
    }

    void compile() {
        compileBand(m_title, &Layout::title);
        compileBand(m_pageHeader, &Layout::pageHeader);
        compileBand(m_columnHeader, &Layout::columnHeader);
        compileBand(m_detail, &Layout::detail);
        compileBand(m_summary, &Layout::summary);
        compileBand(m_pageFooter, &Layout::pageFooter);
        for (const Group& g : m_layout.groups) {
            CGroup cg;
            cg.group = &g;
            cg.expr = m_script.expression(g.expr, QStringLiteral("group ") + g.name, QStringLiteral("expr"));
            compileBand(cg.header, g.header, QStringLiteral("group ") + g.name + QStringLiteral(" header"));
            compileBand(cg.footer, g.footer, QStringLiteral("group ") + g.name + QStringLiteral(" footer"));
            m_groups.append(cg);
        }
        for (const Variable& v : m_layout.variables) {
            CVariable cv;
            cv.var = &v;
            cv.init = m_script.expression(v.init, QStringLiteral("variables"), v.name);
            cv.expr = m_script.expression(v.expr, QStringLiteral("variables"), v.name);
            for (int g = 0; g < m_layout.groups.size(); ++g)
                if (m_layout.groups[g].name == v.group) cv.groupLevel = g;
            m_vars.append(cv);
        }
        compileCalculation();
    }

    // ---- variables ------------------------------------------------------------
    void resetVariable(const CVariable& v) { m_script.setGlobal(v.var->name, m_script.run(v.init)); }

    // The sums and counts of every variable for one row, in one call.
    void compileCalculation() {
        QString code;
        for (const CVariable& v : m_vars) {
            const QString& n = v.var->name;
            if (v.var->calc == Calc::Sum)
                code += n + QStringLiteral(" = __zqNum(") + n + QStringLiteral(") + __zqNum((\n") + v.var->expr +
                        QStringLiteral("\n));\n");
            else if (v.var->calc == Calc::Count)
                code += n + QStringLiteral(" = __zqNum(") + n + QStringLiteral(") + 1;\n");
        }
        m_calc = m_script.statements(code, QStringLiteral("variables"), {});
    }

    void calculate() {
        if (m_calc < 0) return;
        try {
            m_script.run(m_calc);
        } catch (const ReportError&) {
            // Name the variable whose expression fails.
            for (const CVariable& v : m_vars)
                if (v.var->calc == Calc::Sum) m_script.run(v.expr);
            throw;
        }
    }

    // ---- pages ----------------------------------------------------------------
    void startPage() {
        m_doc.pages.append(Page());
        ++m_pageNo;
        m_script.setGlobal(QStringLiteral("_pageno"), QJSValue(m_pageNo));
        for (const CVariable& v : m_vars)
            if (v.var->reset == Reset::Page) resetVariable(v);
        m_y = m_layout.page.top;
        m_bottom = m_pageHeight - m_layout.page.bottom - (m_pageFooter.band ? m_pageFooter.band->height : 0);
        m_bodyEmpty = true;
        if (m_pageNo == 1) printBand(m_title, Place::NoBreak);
        printBand(m_pageHeader, Place::NoBreak);
        printBand(m_columnHeader, Place::NoBreak);
        for (CGroup& g : m_groups)
            if (g.open && g.group->repeatHeader) printBand(g.header, Place::NoBreak, false);
        m_bodyTop = m_y;
    }

    void endPage() {
        if (!m_pageFooter.band) return;
        // The footer speaks of the last row placed, not of the row that moved on to the next page.
        const int current = m_script.row();
        const bool other = m_lastRow >= 0 && current != m_lastRow;
        if (other) m_script.setRow(m_lastRow);
        printBand(m_pageFooter, Place::Fixed, true, m_pageHeight - m_layout.page.bottom - m_pageFooter.band->height);
        if (other) m_script.setRow(current);
    }

    void newPage() {
        endPage();
        startPage();
    }

    Page& page() { return m_doc.pages.last(); }

    void progress(int row) {
        ++m_done;
        if (m_options.progress && (row % 64 == 0) && !m_options.progress(m_done, m_total))
            throw ReportError(ReportError::Cancelled, QStringLiteral("列印已取消"), m_layout.name);
    }

    // ---- bands ----------------------------------------------------------------
    void runBands(int n) {
        const int levels = static_cast<int>(m_groups.size());
        QVector<QString> keys(levels), next(levels);
        auto keysOf = [this, levels](int r, QVector<QString>& out) {
            m_script.setRow(r);
            for (int g = 0; g < levels; ++g) out[g] = m_script.text(m_script.run(m_groups[g].expr), {});
        };
        if (n > 0 && levels > 0) keysOf(0, next);
        for (int r = 0; r < n; ++r) {
            keys = next;
            // The first group that ends with this row: its footers and those inside it print under it.
            int closing = levels;
            if (levels > 0) {
                if (r + 1 < n) {
                    keysOf(r + 1, next);
                    for (int g = 0; g < levels && closing == levels; ++g)
                        if (next[g] != keys[g]) closing = g;
                } else {
                    closing = 0;
                }
            }
            m_script.setRow(r);
            int level = r == 0 ? 0 : levels;
            for (int g = 0; r > 0 && g < levels; ++g)
                if (keys[g] != m_groups[g].key) {
                    level = g;
                    break;
                }
            if (r > 0 && level < levels) {
                m_script.setRow(r - 1);
                for (int g = levels - 1; g >= level; --g) closeGroup(m_groups[g]);
                m_script.setRow(r);
            }
            if ((level < levels || closing < levels) && !m_bodyEmpty) {
                // The headers that start here stay together with a detail
                // row under them, and a group's last row with its footers.
                double need = heightOf(m_detail);
                for (int g = level; g < levels; ++g) need += heightOf(m_groups[g].header);
                for (int g = closing; g < levels; ++g) need += heightOf(m_groups[g].footer);
                if (need > m_bottom - m_y + kEps && need <= m_bottom - m_bodyTop + kEps) newPage();
            }
            for (int g = level; g < levels; ++g) openGroup(g, keys[g]);
            if (!printBand(m_detail, Place::Flow, true, 0, [this] { calculate(); })) calculate();
            m_lastRow = r;
            progress(r);
        }
        if (n > 0)
            for (int g = levels - 1; g >= 0; --g) closeGroup(m_groups[g]);
        printBand(m_summary, Place::Flow);
    }

    // The height a band takes for the current row: none when it does not print.
    double heightOf(const CBand& cb) {
        if (!cb.band || !m_script.test(cb.printWhen)) return 0;
        return cb.band->height + growthOf(cb, measureStretch(cb));
    }

    void openGroup(int level, const QString& key) {
        CGroup& g = m_groups[level];
        g.key = key;
        for (const CVariable& v : m_vars)
            if (v.var->reset == Reset::Group && v.groupLevel >= level) resetVariable(v);
        if (g.group->newPage && !m_bodyEmpty) newPage();
        if (g.header.band && !m_bodyEmpty) {
            // A header keeps at least one detail row under it.
            const double need = g.header.band->height + (m_detail.band ? m_detail.band->height : 0);
            if (need > m_bottom - m_y + kEps) newPage();
        }
        printBand(g.header, Place::Flow);
        g.open = true;
    }

    void closeGroup(CGroup& g) {
        if (!g.open) return;
        g.open = false;
        printBand(g.footer, Place::Flow);
    }

    void runLabels(int n) {
        const LabelSheet& s = m_layout.labels;
        const int rows = m_layout.labelRows();
        const int perPage = s.across * rows;
        int at = 0;
        for (int r = 0; r < n; ++r) {
            m_script.setRow(r);
            if (!m_detail.band || !m_script.test(m_detail.printWhen)) {
                calculate();
                progress(r);
                continue;
            }
            if (at == perPage) {
                newPage();
                at = 0;
            }
            const int col = s.downFirst ? at / rows : at % s.across;
            const int row = s.downFirst ? at % rows : at / s.across;
            const double x = m_layout.page.left + col * (s.width + s.hgap);
            const double y = m_layout.page.top + row * (s.height + s.vgap);
            calculate();
            m_script.run(m_detail.script);
            Laid laid = lay(m_detail, measureStretch(m_detail), x);
            // Labels do not grow: what a stretching text has beyond the label is left out.
            for (Placed& p : laid.parts) {
                if (p.top < s.height - kEps) output(std::move(p.op), y);
                else if (p.item && !m_countOnly)
                    m_doc.clipped.append({m_doc.pageCount() - 1, m_detail.title, p.item->name, p.op.text, {}});
            }
            for (const Frame& f : laid.frames) emitFrame(f, 0, s.height, y);
            ++at;
            m_lastRow = r;
            progress(r);
        }
    }

    // Texts of the stretching items, as lines (null for items that do not print).
    QVector<QStringList> measureStretch(const CBand& cb) {
        QVector<QStringList> lines(cb.items.size());
        if (!cb.hasStretch) return lines;
        for (int i = 0; i < cb.items.size(); ++i) {
            const CItem& ci = cb.items[i];
            if (!ci.stretchText() || !m_script.test(ci.printWhen)) continue;
            const QString text = ci.item->kind == ItemKind::Text
                                     ? ci.item->text
                                     : m_script.text(m_script.run(ci.expr), ci.item->picture);
            lines[i] = m_measure.wrap(text, ci.font, ci.item->width);
            if (lines[i].isEmpty()) lines[i] << QString();  // prints, even if blank
        }
        return lines;
    }

    double growthOf(const CItem& ci, const QStringList& lines) {
        if (lines.isEmpty()) return 0;
        return std::max(0.0, lines.size() * m_measure.lineHeight(ci.font) - ci.item->height);
    }

    // How much the band's stretching texts grow it.
    double growthOf(const CBand& cb, const QVector<QStringList>& stretch) {
        double growth = 0;
        for (int i = 0; i < cb.items.size(); ++i) growth = std::max(growth, growthOf(cb.items[i], stretch[i]));
        return growth;
    }

    // Prints a band: its condition, the page decision, its script, then its
    // items. `beforeFill` runs once the band's page is known. False when the
    // band did not print.
    bool printBand(CBand& cb, Place place, bool runScript = true, double fixedY = 0,
                   const std::function<void()>& beforeFill = {}) {
        if (!cb.band) return false;
        if (!m_script.test(cb.printWhen)) return false;
        const QVector<QStringList> stretch = measureStretch(cb);
        const double growth = growthOf(cb, stretch);
        const double height = cb.band->height + growth;
        if (place == Place::Flow && !m_bodyEmpty && height > m_bottom - m_y + kEps) {
            // A band a page holds whole goes to the next page whole; a taller
            // one starts here, cut where its items' places allow.
            bool splitHere = false;
            if (growth > 0 && height > m_bottom - m_bodyTop + kEps) {
                const Laid outline = lay(cb, stretch, 0, true);
                splitHere = partEnd(outline, cutsOf(outline), {}, 0, m_bottom - m_y) > kEps;
            }
            if (!splitHere) newPage();
        }
        if (beforeFill) beforeFill();
        if (runScript) m_script.run(cb.script);
        Laid laid = lay(cb, stretch, m_layout.page.left);
        put(laid, place, fixedY);
        return true;
    }

    // `outline`: only where the items would be, nothing evaluated.
    Laid lay(const CBand& cb, const QVector<QStringList>& stretch, double x0, bool outline = false) {
        Laid laid;
        auto mark = [&laid](const QRectF& r) {
            DrawOp place;  // where an item would be, for splitting a band
            place.rect = r;
            laid.parts.append({r.top(), std::move(place)});
        };
        m_band = &cb;
        const Band& band = *cb.band;
        double growthAll = 0;
        QVector<double> growth(cb.items.size(), 0.0);
        for (int i = 0; i < cb.items.size(); ++i) {
            growth[i] = growthOf(cb.items[i], stretch[i]);
            growthAll = std::max(growthAll, growth[i]);
        }
        laid.height = band.height + growthAll;
        laid.splittable = growthAll > 0;
        // Items under a stretching item move down with it.
        auto shiftOf = [&](const Item& it) {
            double s = 0;
            for (int i = 0; i < cb.items.size(); ++i) {
                const Item& o = *cb.items[i].item;
                if (growth[i] > 0 && o.y + o.height <= it.y + kEps) s = std::max(s, growth[i]);
            }
            return s;
        };
        for (int i = 0; i < cb.items.size(); ++i) {
            const CItem& ci = cb.items[i];
            const Item& it = *ci.item;
            const double shift = growthAll > 0 ? shiftOf(it) : 0;
            const double top = it.y + shift;
            if (ci.stretchText()) {
                if (stretch[i].isEmpty()) continue;
                const double lh = m_measure.lineHeight(ci.font);
                const Qt::Alignment a = alignment(it.align, VAlign::Middle);
                for (int k = 0; k < stretch[i].size(); ++k) {
                    const QRectF r(x0 + it.x, top + k * lh, it.width, lh);
                    if (!stretch[i][k].isEmpty()) {
                        if (outline) mark(r);
                        else addText(laid, stretch[i][k], r, a, ci);
                    }
                    laid.breaks.append(r.bottom());
                }
                laid.textEnd = std::max(laid.textEnd, top + stretch[i].size() * lh);
                continue;
            }
            const bool frame = it.kind == ItemKind::Line || it.kind == ItemKind::Box;
            if (outline && frame && it.stretch && !(it.kind == ItemKind::Line && it.height == 0))
                continue;  // a stretching frame is cut with its band
            if (outline || (m_countOnly && !frame)) {
                mark(QRectF(x0 + it.x, top, it.width, it.height));
                continue;
            }
            if (!m_script.test(ci.printWhen)) continue;
            switch (it.kind) {
            case ItemKind::Text:
            case ItemKind::Field: {
                QString text;
                // A caption is the layout's own text: it prints whole too.
                bool whole = it.shrink || it.kind == ItemKind::Text;
                if (it.kind == ItemKind::Text) {
                    text = it.text;
                } else {
                    const QJSValue v = m_script.run(ci.expr);
                    whole = whole || v.isNumber() || !it.picture.isEmpty();
                    text = m_script.text(v, it.picture);
                }
                if (text.isEmpty()) break;
                whole = whole || numberForm(text);
                const QRectF r(x0 + it.x, top, it.width, it.height);
                if (it.wrap || text.contains(u'\n')) {
                    CItem sized = ci;
                    QStringList lines;
                    int fit = 0;
                    auto layLines = [&] {
                        const double lh = m_measure.lineHeight(sized.font);
                        lines = it.wrap ? m_measure.wrap(text, sized.font, it.width) : text.split(u'\n');
                        fit = std::max(1, static_cast<int>(std::floor((it.height + kEps) / lh)));
                    };
                    layLines();
                    // A text with more lines than its item holds is set
                    // smaller, down to half its size.
                    if (lines.size() > fit) {
                        FontSpec spec = m_doc.fonts.value(ci.font);
                        const double size = spec.size > 0 ? spec.size : 10;
                        for (double s = std::floor(size * 10 - 5) / 10; lines.size() > fit && s >= size / 2 - kEps;
                             s -= 0.5) {
                            spec.size = s;
                            sized.font = m_doc.fontIndex(spec);
                            layLines();
                        }
                    }
                    if (lines.size() > fit) {
                        noteCut(text, lines.mid(0, fit).join(u'\n'), ci, whole);
                        lines = lines.mid(0, fit);
                    }
                    const double lh = m_measure.lineHeight(sized.font);
                    const double block = lines.size() * lh;
                    double y = top;
                    if (it.valign == VAlign::Middle) y += std::max(0.0, (it.height - block) / 2);
                    if (it.valign == VAlign::Bottom) y += std::max(0.0, it.height - block);
                    const Qt::Alignment a = alignment(it.align, VAlign::Middle);
                    for (int k = 0; k < lines.size(); ++k) {
                        QString line = lines[k];
                        line.remove(u'\r');
                        if (!line.isEmpty())
                            addText(laid, line, QRectF(r.x(), y + k * lh, r.width(), lh), a, sized, whole);
                    }
                } else {
                    addText(laid, text, r, alignment(it.align, it.valign), ci, whole);
                }
                break;
            }
            case ItemKind::Line:
            case ItemKind::Box: {
                if (it.stretch && !(it.kind == ItemKind::Line && it.height == 0)) {
                    laid.frames.append({&it, x0 + it.x, top, it.width, it.y + it.height + growthAll});
                    break;
                }
                laid.parts.append({top, frameOp(it, QRectF(x0 + it.x, top, it.width, it.height))});
                break;
            }
            case ItemKind::Picture: {
                QString path = m_script.text(m_script.run(ci.expr), {}).trimmed();
                if (path.isEmpty()) break;
                if (QFileInfo(path).isRelative() && !m_options.pictureFolder.isEmpty())
                    path = QDir(m_options.pictureFolder).filePath(path);
                if (QString why; files::notRegular(path, &why))
                    throw ReportError(ReportError::Data, why, m_layout.name, cb.title, it.name);
                const QSize size = QImageReader(path).size();
                if (!size.isValid() || size.isEmpty()) break;  // a missing picture leaves its place empty
                QRectF r(x0 + it.x, top, it.width, it.height);
                if (it.keepAspect) {
                    QSizeF s = QSizeF(size).scaled(r.size(), Qt::KeepAspectRatio);
                    r = QRectF(r.x() + (r.width() - s.width()) / 2, r.y() + (r.height() - s.height()) / 2,
                               s.width(), s.height());
                }
                DrawOp op;
                op.kind = DrawOp::Image;
                op.rect = r;
                op.text = QFileInfo(path).absoluteFilePath();
                laid.parts.append({top, op});
                break;
            }
            case ItemKind::Chart: {
                QJSValue v = m_script.run(ci.expr);
                if (v.isUndefined() || v.isNull() || (v.isString() && v.toString().trimmed().isEmpty())) break;
                QVariant data = v.toVariant();
                if (v.isString()) {  // a stored JSON description
                    QJsonDocument doc = QJsonDocument::fromJson(v.toString().toUtf8());
                    if (doc.isObject()) data = doc.object().toVariantMap();
                }
                DrawOp op;
                op.kind = DrawOp::Chart;
                op.rect = QRectF(x0 + it.x, top, it.width, it.height);
                op.data = data;
                laid.parts.append({top, op});
                break;
            }
            }
        }
        return laid;
    }

    // A text that is wider than its item is printed in a smaller size, down
    // to half its size, and what still does not fit is cut off as the
    // item's sides would clip it: a right-aligned text keeps its end, any
    // other its beginning (and is then set from the left). A cut text is
    // noted in the document's clipped texts, and in its cuts when it must
    // print whole.
    void addText(Laid& laid, const QString& text, const QRectF& r, Qt::Alignment a, const CItem& ci,
                 bool whole = false) {
        int font = ci.font;
        // Trailing blanks print nothing: they neither place nor size the text.
        QString shown = text;
        while (shown.endsWith(u' ')) shown.chop(1);
        if (!m_countOnly && !m_measure.surelyFits(shown, font, r.width())) {
            double w = m_measure.width(shown, font);
            // The blanks a picture sets before a number only place it.
            if (w > r.width() + kEps && numberForm(text)) {
                shown = text.trimmed();
                w = m_measure.width(shown, font);
            }
            if (w > r.width() + kEps) {
                FontSpec spec = m_doc.fonts.value(font);
                const double size = spec.size > 0 ? spec.size : 10;
                spec.size = std::max(size / 2, std::floor(size * r.width() / w * 10) / 10);
                font = m_doc.fontIndex(spec);
                w = m_measure.width(shown, font);
                // Widths do not fall quite in step with the size: a tenth smaller until it fits.
                while (w > r.width() + kEps && spec.size - 0.1 >= size / 2 - kEps) {
                    spec.size = std::round((spec.size - 0.1) * 10) / 10;
                    font = m_doc.fontIndex(spec);
                    w = m_measure.width(shown, font);
                }
            }
            if (w > r.width() + kEps) {
                const bool right = a & Qt::AlignRight;
                shown = m_measure.fitting(shown, font, r.width(), right);
                noteCut(text, shown, ci, whole);
                if (shown.isEmpty()) return;
                if (!right) a = (a & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
            }
        }
        DrawOp op;
        op.kind = DrawOp::Text;
        op.rect = r;
        op.text = shown;
        op.font = static_cast<qint16>(font);
        op.align = static_cast<quint8>(a);
        op.color = rgba(ci.item->color);
        laid.parts.append({r.top(), std::move(op), ci.item});
    }

    // A text cut by its item: in the clipped texts, and in the cuts too when it must print whole.
    void noteCut(const QString& text, const QString& shown, const CItem& ci, bool whole) {
        if (m_countOnly) return;
        const CutText cut{std::max(0, m_doc.pageCount() - 1), m_band ? m_band->title : QString(), ci.item->name,
                          text, shown};
        m_doc.clipped.append(cut);
        if (whole) m_doc.cuts.append(cut);
    }

    static DrawOp frameOp(const Item& it, const QRectF& r) {
        DrawOp op;
        op.kind = it.kind == ItemKind::Line ? DrawOp::Line : DrawOp::Rect;
        op.rect = it.kind == ItemKind::Line ? QRectF(r.topLeft(), QPointF(r.x() + it.width, r.y() + it.height)) : r;
        op.color = rgba(it.color);
        op.fill = rgba(it.fill);
        op.pen = static_cast<float>(it.pen);
        op.penStyle = static_cast<quint8>(it.penStyle);
        op.radius = static_cast<float>(it.radius);
        return op;
    }

    void output(DrawOp op, double dy) {
        if (m_countOnly) return;
        op.rect.translate(0, dy);
        page().ops.append(std::move(op));
    }

    // The part of a stretching frame between band positions `from` and `to`,
    // moved down by `dy`.
    void emitFrame(const Frame& f, double from, double to, double dy) {
        const double top = std::max(f.top, from), bottom = std::min(f.bottom, to);
        if (bottom < top - kEps) return;
        DrawOp op = frameOp(*f.item, QRectF(f.x, top, f.width, bottom - top));
        if (f.item->kind == ItemKind::Line) op.rect = QRectF(QPointF(f.x, top), QPointF(f.x, bottom));
        output(op, dy);
    }

    // Where a split band may end its part on a page, from the top down:
    // the end of a stretching line that no part straddles, with more
    // stretching lines or nothing below it, so that what does not stretch is
    // never cut apart nor left alone on the next page.
    // The places a split band may be cut: breaks that no part spans and that
    // leave something below. Sorted once, then one sweep.
    static QVector<double> cutsOf(const Laid& laid) {
        QVector<double> breaks = laid.breaks, cuts;
        std::sort(breaks.begin(), breaks.end());
        QVector<std::pair<double, double>> spans;  // top and bottom of each part, by top
        spans.reserve(laid.parts.size());
        double lowestTop = -1e18;
        for (const Placed& p : laid.parts) {
            spans.append({p.top, p.top + p.op.rect.height()});
            lowestTop = std::max(lowestTop, p.top);
        }
        std::sort(spans.begin(), spans.end());
        qsizetype above = 0;      // parts starting above the break
        double deepest = -1e18;   // the lowest bottom of those
        for (const double at : breaks) {
            if (at <= (cuts.isEmpty() ? kEps : cuts.last() + kEps)) continue;
            while (above < spans.size() && spans[above].first < at - kEps) deepest = std::max(deepest, spans[above++].second);
            const bool ok = deepest <= at + kEps;
            const bool below = !spans.isEmpty() && lowestTop >= at - kEps;
            if (ok && (!below || at < laid.textEnd - kEps)) cuts.append(at);
        }
        return cuts;
    }

    // True when every piece between two cuts fits on a page of its own.
    bool piecesFit(const Laid& laid, const QVector<double>& cuts) const {
        const double room = m_bottom - m_bodyTop + kEps;
        double top = 0, tallest = 0;
        for (const double at : cuts) {
            tallest = std::max(tallest, at - top);
            top = at;
        }
        return std::max(tallest, laid.height - top) <= room;
    }

    // Where the page ends at `to`, moved up to the top of a part it would cut.
    static double pageCut(const Laid& laid, const QVector<bool>& done, double to) {
        double cut = to;
        for (int i = 0; i < laid.parts.size(); ++i) {
            const Placed& p = laid.parts[i];
            if ((done.isEmpty() || !done[i]) && p.top < to - kEps && p.top + p.op.rect.height() > to + kEps)
                cut = std::min(cut, p.top);
        }
        return cut;
    }

    // The end of the part of a split band that goes on this page, below
    // `from` and at most at `limit`: the lowest cut there when the band's
    // pieces fit on pages, otherwise where the page ends. At most `from`
    // when the part does not start on this page.
    double partEnd(const Laid& laid, const QVector<double>& cuts, const QVector<bool>& done, double from,
                   double limit, std::optional<bool> fit = std::nullopt) const {
        if (!(fit ? *fit : piecesFit(laid, cuts))) return pageCut(laid, done, limit);
        // The lowest cut at most at the limit (cuts are sorted).
        const auto last = std::upper_bound(cuts.begin(), cuts.end(), limit + kEps);
        if (last == cuts.begin() || *(last - 1) <= from + kEps) return from;
        return *(last - 1);
    }

    // Places a laid band at the current position, splitting a stretching
    // band over as many pages as it needs.
    void put(Laid& laid, Place place, double fixedY) {
        if (place != Place::Flow) {
            const double y = place == Place::Fixed ? fixedY : m_y;
            for (Placed& p : laid.parts) output(std::move(p.op), y);
            for (const Frame& f : laid.frames) emitFrame(f, -1e9, 1e9, y);
            if (place == Place::NoBreak) m_y += laid.height;
            return;
        }
        double from = 0;
        QVector<bool> done(laid.parts.size(), false);
        const QVector<double> cuts = cutsOf(laid);
        // The parts by their top: each page takes the next run of them.
        QVector<int> byTop(laid.parts.size());
        std::iota(byTop.begin(), byTop.end(), 0);
        std::stable_sort(byTop.begin(), byTop.end(),
                         [&laid](int a, int b) { return laid.parts[a].top < laid.parts[b].top; });
        qsizetype next = 0;
        std::optional<bool> fit;  // whether the pieces fit on a page, for the page's room
        double fitRoom = -1;
        for (;;) {
            if (m_bottom - m_bodyTop != fitRoom) {
                fitRoom = m_bottom - m_bodyTop;
                fit = piecesFit(laid, cuts);
            }
            const double avail = m_bottom - m_y;
            const double rest = laid.height - from;
            double to = 1e18;
            bool last = rest <= avail + kEps;
            if (!last) {
                if (!laid.splittable) {
                    if (!m_bodyEmpty) {
                        newPage();
                        continue;
                    }
                    last = true;  // taller than a page: printed as far as it goes
                } else if (const double at = partEnd(laid, cuts, done, from, from + avail, fit); at > from + kEps) {
                    to = at;
                } else if (!m_bodyEmpty) {
                    newPage();
                    continue;
                } else {
                    // Not even a page of its own holds the next part: it is cut where the page ends.
                    to = pageCut(laid, done, from + avail);
                    if (to <= from + kEps) to = from + avail;
                    if (to <= from + kEps) last = true;  // no room at all even on a new page
                }
            }
            for (; next < byTop.size() && (last || laid.parts[byTop[next]].top < to - kEps); ++next) {
                const int i = byTop[next];
                if (done[i]) continue;
                done[i] = true;
                output(std::move(laid.parts[i].op), m_y - from);
            }
            // A band of many pages can be stopped between its pages.
            if (!last && m_options.progress && !m_options.progress(m_done, m_total))
                throw ReportError(ReportError::Cancelled, QStringLiteral("列印已取消"), m_layout.name);
            for (const Frame& f : laid.frames) emitFrame(f, from == 0 ? -1e9 : from, last ? 1e9 : to, m_y - from);
            m_bodyEmpty = false;
            if (last) {
                m_y += rest;
                return;
            }
            m_y += to - from;
            from = to;
            newPage();
        }
    }

    const bool m_countOnly;
    const Layout& m_layout;
    const ReportData& m_data;
    const RunOptions& m_options;
    Document m_doc;
    Script m_script;
    Measure m_measure;
    const CBand* m_band = nullptr;  // the band being laid out
    CBand m_title, m_pageHeader, m_columnHeader, m_detail, m_summary, m_pageFooter;
    QVector<CGroup> m_groups;
    QVector<CVariable> m_vars;
    double m_pageHeight = 0;
    double m_y = 0, m_bottom = 0;
    double m_bodyTop = 0;  // where the page's bands start, under its headers
    bool m_bodyEmpty = true;
    int m_pageNo = 0;
    int m_lastRow = -1;
    int m_done = 0, m_total = 0;
    int m_calc = -1;
};

bool isNumber(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return true;
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: return true;
    default: return false;
    }
}

}  // namespace

Document paginate(const Layout& layout, const ReportData& data, const RunOptions& options) {
    const QString total = QStringLiteral("nTotpage");
    RunOptions run = options;
    if (!isNumber(run.variables.value(total)) || run.countPages) run.variables.insert(total, 0);
    FontMap fonts = FontMap::standard();
    fonts.add(layout.fontSubstitutes);
    const int rows = data.rows ? data.rows->rowCount() : 0;
    const bool needsTotal = options.countPages && detail::layoutNames(layout, false).names.contains(total);

    if (!needsTotal) {
        Document doc = Paginator(layout, data, run, fonts, false, 0, rows).run();
        if (options.countPages) doc.variables.insert(total, doc.pageCount());
        return doc;
    }
    // The layout prints the total: count the pages first, then paginate
    // with the total known. Should the second pass end on another page
    // count (an item's expression changed what decides the breaks), a third
    // pass prints the count the second one found.
    int done = 0, count = 0;
    {
        Paginator p(layout, data, run, fonts, true, 0, rows * 2);
        count = p.run().pageCount();
        done = p.rowsDone();
    }
    Document doc;
    for (int pass = 0; pass < 2; ++pass) {
        run.variables.insert(total, count);
        Paginator p(layout, data, run, fonts, false, done, rows * (2 + pass));
        doc = p.run();
        done = p.rowsDone();
        if (doc.pageCount() == count) break;
        count = doc.pageCount();
    }
    doc.variables.insert(total, doc.pageCount());
    return doc;
}

}  // namespace zq::report
