/*
 * Turns table rows into charts and paints them with QPainter. Gengraph reads a category field and
 * one or more value fields into a ChartDescription and stores it as text in an output table.
 * chartOf takes the current row of such a table and rebuilds the description from that text, and
 * drawChart or chartImage paints it. The text holds whole numbers, so a chart that has been
 * through a table shows rounded values, while a description drawn directly keeps its decimals. The
 * type number alone decides shape and depth effect; the data is the same for each type.
 */
#include "runtime/chart.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>

#include "platform/codepage/codepage.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/tables.h"

namespace zq::rt {

namespace {


// Indexed by type number less one, so type 3 gives the third entry, 長條圖. The order must agree with
// shapeOf and pseudo3d: from 1 to 10 each even type is the raised form of the odd one before it.
const char16_t* const kCaptions[] = {u"剖面圖", u"立體剖面圖", u"長條圖", u"立體長條圖", u"柱狀圖", u"立體柱狀圖",
                                     u"圓型圖", u"立體圓型圖", u"折線圖", u"立體折線圖", u"線段圖", u"不列印圖表"};

// Row separator of the stored chart text; dataText writes it and fromDataText splits on it, so
// both must use the same one.
const QString kCrLf = QStringLiteral("\r\n");

// A Decimal is taken as it is, with no detour through text. A logical value needs its own branch
// because its text form is a word, not a number.
Decimal toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>())
        return v.value<Decimal>();
    if (v.typeId() == QMetaType::Bool)
        return Decimal(v.toBool() ? 1 : 0);
    return Decimal::fromString(v.toString().trimmed());
}


// ---- drawing -------------------------------------------------------------

enum class Shape { Area, Bar, Column, Pie, Line, Segments };

// Types outside the listed ones, 0 and 12 included, fall to Column together with 5 and 6.
Shape shapeOf(int type) {
    switch (type) {
    case 1: case 2: return Shape::Area;
    case 3: case 4: return Shape::Bar;
    case 7: case 8: return Shape::Pie;
    case 9: case 10: return Shape::Line;
    case 11: return Shape::Segments;
    default: return Shape::Column;
    }
}

// The upper limit keeps the even type 12 from counting as a raised chart.
bool pseudo3d(int type) { return type >= 1 && type <= 10 && type % 2 == 0; }

// Value axis of a plot. fraction maps lo to 0 and hi to 1 and divides by their distance, so hi
// must stay above lo; scaleFor sees to that.
struct Scale {
    double lo = 0, hi = 1, step = 1;
    double fraction(double v) const { return (v - lo) / (hi - lo); }
};

// Picks a round step of 1, 2, 5 or 10 times a power of ten, aiming at about five intervals, and
// widens both ends to whole steps. Values from 0 to 730 give raw 146, mag 100 and norm 1.46, so
// the step is 200 and the axis runs from 0 to 800.
Scale scaleFor(const ChartDescription& c) {
    // Starting both ends at 0 keeps zero on the axis whatever the data, which the bars, areas and
    // zero line in drawPlot rely on.
    double lo = 0, hi = 0;
    for (const auto& s : c.series)
        for (const Decimal& v : s.values) {
            const double d = v.toDouble();  // screen geometry only
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
    // Happens when there are no values or all are zero. Without a range the logarithm below would
    // be taken of 0.
    if (hi - lo <= 0)
        hi = lo + 1;
    const double raw = (hi - lo) / 5;
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / mag;
    const double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * mag;
    Scale sc;
    sc.step = step;
    sc.lo = std::floor(lo / step) * step;
    sc.hi = std::ceil(hi / step) * step;
    if (sc.hi <= sc.lo)
        sc.hi = sc.lo + step;
    return sc;
}

// Shows just the decimals the step needs: step 200 gives none, 0.2 gives one, 0.05 gives two.
QString tickText(double v, double step) {
    const int places = step >= 1 ? 0 : int(std::ceil(-std::log10(step)));
    return getcomma(Decimal::fromDouble(v, places), 24, places).trimmed();
}

// A series may be shorter than the category list; the missing entries count as 0.
double valueOf(const ChartSeries& s, int i) { return i < s.values.size() ? s.values[i].toDouble() : 0.0; }

// A box with its top and side faces drawn back and up by `depth`.
void drawBox(QPainter& p, const QRectF& r, const QColor& color, double depth) {
    if (depth > 0) {
        const QPointF d(depth, -depth);
        p.setBrush(color.lighter(120));
        p.drawPolygon(QPolygonF{r.topLeft(), r.topLeft() + d, r.topRight() + d, r.topRight()});
        p.setBrush(color.darker(140));
        p.drawPolygon(QPolygonF{r.topRight(), r.topRight() + d, r.bottomRight() + d, r.bottomRight()});
    }
    p.setBrush(color);
    p.drawRect(r);
}

// Rows are 1.2 text heights apart, and names that no longer fit above the bottom of r are left
// out. Colours go by position, so the names must come in the order in which the chart colours its
// series or slices.
void drawLegend(QPainter& p, const QRectF& r, const QStringList& names, const QFontMetricsF& fm) {
    const double box = fm.height() * 0.7;
    double y = r.top();
    for (int i = 0; i < names.size() && y + fm.height() <= r.bottom() + 0.5; ++i) {
        p.setPen(Qt::black);
        p.setBrush(chartColor(i));
        p.drawRect(QRectF(r.left(), y + (fm.height() - box) / 2, box, box));
        p.drawText(QRectF(r.left() + box * 1.5, y, r.width() - box * 1.5, fm.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   fm.elidedText(names[i], Qt::ElideRight, r.width() - box * 1.5));
        y += fm.height() * 1.2;
    }
}

// Draws the first series only. Negative values count as 0 in the total, the percentages and the
// slices alike, so the shares stay consistent: 30 out of 120 is labelled 25.0%.
void drawPie(QPainter& p, QRectF area, const ChartDescription& c, const QFontMetricsF& fm) {
    const ChartSeries empty;
    const ChartSeries& s = c.series.isEmpty() ? empty : c.series.first();
    double total = 0;
    for (int i = 0; i < c.categories.size(); ++i)
        total += std::max(valueOf(s, i), 0.0);

    QStringList names;
    for (int i = 0; i < c.categories.size(); ++i) {
        const double v = std::max(valueOf(s, i), 0.0);
        names << codepage::rtrim(c.categories[i]) + QStringLiteral("  ") +
                     QString::number(total > 0 ? v * 100 / total : 0, 'f', 1) + u'%';
    }
    const double legendWidth = names.isEmpty() ? 0 : area.width() * 0.35;
    drawLegend(p, QRectF(area.right() - legendWidth, area.top(), legendWidth, area.height()), names, fm);
    area.setRight(area.right() - legendWidth - fm.height());

    const bool depth = pseudo3d(c.type);
    // A raised pie takes 0.55 w for the ellipse plus 0.12 w for the rim, 0.67 w in all, so
    // limiting w to height / 0.7 makes it fit. With a height of 210, w is at most 300 and the pie
    // is 201 high.
    double w = std::min(area.width(), depth ? area.height() / 0.7 : area.height());
    double h = depth ? w * 0.55 : w;
    const double thick = depth ? w * 0.12 : 0;
    QRectF pie(area.center().x() - w / 2, area.center().y() - (h + thick) / 2, w, h);

    p.setPen(QPen(Qt::black, 1));
    // With nothing to share out, an empty outline is drawn; this also keeps the division by total
    // below from meeting 0.
    if (total <= 0) {
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pie);
        return;
    }
    // Qt counts angles counterclockwise from three o'clock in sixteenths of a degree. Starting at
    // 90 with negative spans therefore runs clockwise from the top: a 25% slice has span -90 and
    // is passed as -1440.
    auto slices = [&](const QRectF& r, bool side) {
        double start = 90.0;
        for (int i = 0; i < c.categories.size(); ++i) {
            // Skipped slices still use up their index, so the remaining ones keep the colours
            // shown in the legend.
            const double v = std::max(valueOf(s, i), 0.0);
            if (v <= 0)
                continue;
            const double span = -360.0 * v / total;
            p.setBrush(side ? chartColor(i).darker(150) : chartColor(i));
            p.drawPie(r, int(std::lround(start * 16)), int(std::lround(span * 16)));
            start += span;
        }
    };
    if (depth) {
        p.setPen(Qt::NoPen);
        // The rim is a pile of darker pies, each one pixel higher than the last. It goes from the
        // lowest up so that the top face, drawn afterwards, covers the pile.
        for (int k = int(thick); k > 0; --k)
            slices(pie.translated(0, k), true);
        p.setPen(QPen(Qt::black, 1));
    }
    slices(pie, false);
}

// Draws every shape but the pie. Space is taken from area in turn: legend, labels and tick texts,
// then the depth effect; what is left becomes plot, and all positions are worked out from it.
void drawPlot(QPainter& p, QRectF area, const ChartDescription& c, const QFontMetricsF& fm) {
    const Shape shape = shapeOf(c.type);
    const bool horizontal = shape == Shape::Bar;
    const int n = int(c.categories.size());
    // At least 1, because the bar width is divided by it.
    const int ns = std::max<int>(int(c.series.size()), 1);

    if (c.series.size() > 1) {
        QStringList names;
        for (const auto& s : c.series) names << s.name;
        // Room for four names at most; drawLegend drops the fifth and later ones.
        const double lh = fm.height() * 1.2 * std::min<int>(int(names.size()), 4);
        drawLegend(p, QRectF(area.left(), area.bottom() - lh, area.width(), lh), names, fm);
        area.setBottom(area.bottom() - lh - fm.height() * 0.3);
    }

    const Scale sc = scaleFor(c);
    QStringList ticks;
    // The half step of slack keeps the last tick when repeated addition lands slightly above hi.
    for (double v = sc.lo; v <= sc.hi + sc.step / 2; v += sc.step) ticks << tickText(v, sc.step);
    double tickWidth = 0;
    for (const QString& t : ticks) tickWidth = std::max(tickWidth, fm.horizontalAdvance(t));
    double catWidth = 0;
    if (horizontal) {
        for (const QString& cat : c.categories) catWidth = std::max(catWidth, fm.horizontalAdvance(codepage::rtrim(cat)));
        catWidth = std::min(catWidth, area.width() * 0.3);
    }

    // Category labels wider than a column's slot stand upright under it.
    QStringList labels;
    double labelWidth = 0;
    for (const QString& cat : c.categories) {
        labels << codepage::rtrim(cat);
        labelWidth = std::max(labelWidth, fm.horizontalAdvance(labels.last()));
    }
    // The real slot width depends on the plot, which in turn depends on the room for the labels,
    // so the choice between flat and upright labels uses an estimate made beforehand.
    const double guessSlot = (area.width() - tickWidth - fm.height() * 0.5) / std::max(n, 1);
    const bool upright = !horizontal && labelWidth > guessSlot * 0.9;
    // Upright labels may take up to 30% of the height; longer ones are shortened with an ellipsis
    // when drawn.
    const double labelRoom = upright ? std::min(labelWidth, area.height() * 0.3) + fm.height() * 0.3 : fm.height() * 1.3;

    QRectF plot = area;
    plot.setBottom(area.bottom() - labelRoom);
    if (horizontal) {
        plot.setLeft(area.left() + catWidth + fm.height() * 0.5);
        plot.setRight(area.right() - tickWidth / 2);
    } else {
        plot.setLeft(area.left() + tickWidth + fm.height() * 0.5);
    }
    const double firstSlot = (horizontal ? plot.height() : plot.width()) / std::max(n, 1);
    // The depth is a quarter of a slot but never more than one text height. It is measured on the
    // slot before depth is taken off; slot is worked out again below once the plot has shrunk.
    const double depth = pseudo3d(c.type) ? std::min(firstSlot * 0.25, fm.height()) : 0;
    plot.setTop(plot.top() + depth + fm.height() * 0.5);
    plot.setRight(plot.right() - depth);
    // Too little room for a plot; a legend drawn above stays as it is.
    if (plot.width() <= 1 || plot.height() <= 1)
        return;
    const double slot = (horizontal ? plot.height() : plot.width()) / std::max(n, 1);
    // Device position of a value: x for horizontal bars, otherwise y, which is subtracted from the
    // bottom because y grows downwards.
    auto pos = [&](double v) {
        return horizontal ? plot.left() + sc.fraction(v) * plot.width() : plot.bottom() - sc.fraction(v) * plot.height();
    };

    // Scale: grid lines and their values.
    for (int k = 0; k < ticks.size(); ++k) {
        // Computed from the tick number instead of by adding up, so rounding errors do not build
        // up along the axis.
        const double v = sc.lo + k * sc.step, at = pos(v);
        p.setPen(QColor(210, 210, 210));
        if (horizontal) {
            p.drawLine(QPointF(at, plot.top()), QPointF(at, plot.bottom()));
            p.setPen(Qt::black);
            p.drawText(QRectF(at - tickWidth, plot.bottom() + 2, tickWidth * 2, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                       ticks[k]);
        } else {
            p.drawLine(QPointF(plot.left(), at), QPointF(plot.right(), at));
            p.setPen(Qt::black);
            p.drawText(QRectF(area.left(), at - fm.height() / 2, tickWidth, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                       ticks[k]);
        }
    }
    // Category labels, in a smaller size where a slot is lower than a line:
    // one label never runs over the next.
    p.save();
    p.setPen(Qt::black);
    QFont labelFont = p.font();
    // Flat labels lie side by side, so the slot does not limit their height; the huge value
    // switches the shrinking off for them.
    const double across = horizontal || upright ? slot : 1e9;
    if (fm.height() > across * 0.95) {
        // A slot of 10 with a text height of 20 gives the factor 0.475. Below 0.3 the text is not
        // reduced further.
        const double k = std::max(0.3, across * 0.95 / fm.height());
        // Qt reports a pixel size of -1 for a font set in points, so the unit in use must be found
        // out before scaling.
        if (labelFont.pixelSize() > 0) labelFont.setPixelSize(std::max(1, int(labelFont.pixelSize() * k)));
        else labelFont.setPointSizeF(labelFont.pointSizeF() * k);
        p.setFont(labelFont);
    }
    // Measured anew because the shortening below must go by the reduced font, not by fm.
    const QFontMetricsF lm(labelFont, p.device());
    for (int i = 0; i < n; ++i) {
        const QString& label = labels[i];
        if (horizontal) {
            p.drawText(QRectF(area.left(), plot.top() + i * slot, catWidth, slot), Qt::AlignRight | Qt::AlignVCenter,
                       lm.elidedText(label, Qt::ElideRight, catWidth));
        } else if (upright) {
            const double room = labelRoom - fm.height() * 0.3;
            p.save();
            // The origin moves to the middle of the slot just under the axis, and after the
            // quarter turn the text runs downwards. The rectangle from -slot / 2 to slot / 2 then
            // centres it across the slot.
            p.translate(plot.left() + (i + 0.5) * slot, plot.bottom() + 2);
            p.rotate(90);
            p.drawText(QRectF(0, -slot / 2, room, slot), Qt::AlignLeft | Qt::AlignVCenter,
                       lm.elidedText(label, Qt::ElideRight, room));
            p.restore();
        } else {
            p.drawText(QRectF(plot.left() + i * slot, plot.bottom() + 2, slot, fm.height()), Qt::AlignHCenter | Qt::AlignTop,
                       lm.elidedText(label, Qt::ElideRight, slot));
        }
    }
    p.restore();

    const QPointF back(depth, -depth);
    p.setPen(QPen(Qt::black, 0.5));
    switch (shape) {
    case Shape::Column:
    case Shape::Bar: {
        // The bars of a category share 70% of its slot, with 15% free on either side. A slot of
        // 100 with two series gives bars 35 wide, starting at 15 and 50.
        const double bw = slot * 0.7 / ns;
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < c.series.size(); ++k) {
                // Bars grow from the zero line, so a negative value runs the other way; min and
                // abs below keep the rectangle's width and height positive.
                const double from = pos(0), to = pos(valueOf(c.series[k], i));
                const double at = (horizontal ? plot.top() : plot.left()) + i * slot + slot * 0.15 + k * bw;
                const QRectF r = horizontal ? QRectF(std::min(from, to), at, std::abs(to - from), bw)
                                            : QRectF(at, std::min(from, to), bw, std::abs(to - from));
                drawBox(p, r, chartColor(k), depth);
            }
        break;
    }
    case Shape::Area:
    case Shape::Line:
    case Shape::Segments: {
        // Backwards, so that the first series is painted last and lies in front.
        for (int k = int(c.series.size()) - 1; k >= 0; --k) {
            QPolygonF line;
            // A single point would make an area without width, so one category is drawn as a level
            // stretch across the middle 70% of the plot.
            if (n == 1 && shape == Shape::Area) {
                const double v = pos(valueOf(c.series[k], 0));
                line << QPointF(plot.left() + slot * 0.15, v) << QPointF(plot.right() - slot * 0.15, v);
            } else {
                for (int i = 0; i < n; ++i) line << QPointF(plot.left() + (i + 0.5) * slot, pos(valueOf(c.series[k], i)));
            }
            // No categories, no points; first() and last() below need at least one.
            if (line.isEmpty())
                continue;
            const QColor color = chartColor(k);
            if (shape == Shape::Area) {
                QPolygonF poly = line;
                // Closes the outline down to the zero line at both ends, not to the bottom of the
                // plot, so negative values fill the space below zero.
                poly.prepend(QPointF(line.first().x(), pos(0)));
                poly.append(QPointF(line.last().x(), pos(0)));
                p.setPen(QPen(Qt::black, 0.5));
                if (depth > 0) {  // extruded backwards: the top edge and the right end
                    p.setBrush(color.lighter(120));
                    for (int i = 0; i + 1 < line.size(); ++i)
                        p.drawPolygon(QPolygonF{line[i], line[i + 1], line[i + 1] + back, line[i] + back});
                    // The last two corners of the outline are the right end of the line and its
                    // foot on the zero line; they bound the visible end face.
                    const QPointF top = poly[poly.size() - 2], base = poly.last();
                    p.setBrush(color.darker(140));
                    p.drawPolygon(QPolygonF{top, top + back, base + back, base});
                }
                p.setBrush(color);
                p.drawPolygon(poly);
                continue;
            }
            // The raised line is a darker band behind each segment, drawn first so that the line
            // itself lies on its front edge.
            if (depth > 0) {
                p.setPen(Qt::NoPen);
                p.setBrush(color.darker(140));
                for (int i = 0; i + 1 < line.size(); ++i)
                    p.drawPolygon(QPolygonF{line[i], line[i + 1], line[i + 1] + back, line[i] + back});
            }
            p.setPen(QPen(color, std::max(3.0, fm.height() / 4)));
            p.drawPolyline(line);
            // A polyline of one point has no segment to draw, so a lone value gets a marker even
            // in a line chart.
            if (shape == Shape::Segments || line.size() == 1) {
                const double m = fm.height() * 0.4;
                p.setPen(QPen(Qt::black, 0.5));
                p.setBrush(color);
                for (const QPointF& pt : line) p.drawRect(QRectF(pt.x() - m / 2, pt.y() - m / 2, m, m));
            }
        }
        break;
    }
    // Not reached through drawChart, which hands pies to drawPie.
    case Shape::Pie: break;
    }

    // Axes and the zero line.
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawLine(plot.bottomLeft(), horizontal ? plot.bottomRight() : plot.topLeft());
    if (horizontal)
        p.drawLine(QPointF(pos(0), plot.top()), QPointF(pos(0), plot.bottom()));
    else
        p.drawLine(QPointF(plot.left(), pos(0)), QPointF(plot.right(), pos(0)));
}

}  // namespace

// Empty for a number outside 1 to kNoChart.
QString chartTypeCaption(int type) {
    return type >= 1 && type <= kNoChart ? QString::fromUtf16(kCaptions[type - 1]) : QString();
}

// First line: a blank, a tab and the caption; then per category its text and one tab-separated
// value per series, rounded to whole numbers. Category A with 12.6 and no second value becomes A,
// 13, 0. Series names are not written, so they cannot be recovered from the text.
QString ChartDescription::dataText() const {
    QString text = QStringLiteral(" \t") + caption + kCrLf;
    for (int i = 0; i < categories.size(); ++i) {
        text += categories[i];
        for (const auto& s : series)
            text += u'\t' + (i < s.values.size() ? s.values[i] : Decimal()).rounded(0).toString(0);
        text += kCrLf;
    }
    return text;
}

// Reads the layout written by dataText. The number of series is not stored but follows from the
// widest row.
ChartDescription ChartDescription::fromDataText(int type, const QString& text) {
    ChartDescription c;
    c.type = type;
    QStringList lines = text.split(kCrLf);
    // Each row ends with the separator, so the split leaves an empty last piece that is not a
    // category.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    if (lines.isEmpty())
        return c;
    const QStringList head = lines.takeFirst().split(u'\t');
    c.caption = head.value(1);
    for (const QString& line : lines) {
        const QStringList cells = line.split(u'\t');
        const int i = int(c.categories.size());
        c.categories << cells.first();
        while (c.series.size() < cells.size() - 1) {
            ChartSeries s;
            s.name = c.series.isEmpty() ? c.caption : QString();
            // A series first seen in a later row gets zeros for the i rows already read, so that
            // values[n] still belongs to categories[n] in each series.
            s.values.fill(Decimal(), i);
            c.series << s;
        }
        for (int k = 0; k < c.series.size(); ++k)
            c.series[k].values << Decimal::fromString(cells.value(k + 1).trimmed());
    }
    // A text with only the heading line still yields one series, without values, that carries the
    // caption.
    if (c.series.isEmpty()) {
        ChartSeries s;
        s.name = c.caption;
        c.series << s;
    }
    return c;
}

// Checks its arguments before creating anything and answers null if the source is not open, groups
// is below 1, the names disagree or a field is missing. Otherwise it returns the output cursor on
// its first row. The source is read from top to end and is left behind its last row.
db::Cursor* Gengraph(db::DataSession& session, const QString& data, int groups, const QString& caption,
                     const QString& categoryField, const QString& valueFields, const QString& output,
                     const QString& outputAlias, int type) {
    db::Cursor* src = session.cursor(data.trimmed());
    if (!src || groups < 1)
        return nullptr;
    // A path is reduced to its file name without the last extension, so upd/a.dbf matches the
    // alias a; a name without a separator is compared as it stands. Case and outer blanks do not
    // matter.
    const QString base = (output.contains(u'/') || output.contains(u'\\')) ? QFileInfo(output).completeBaseName() : output;
    if (base.trimmed().compare(outputAlias.trimmed(), Qt::CaseInsensitive) != 0)
        return nullptr;
    const int category = src->columnIndex(categoryField.trimmed());
    if (category < 0)
        return nullptr;
    const QStringList names = valueFields.trimmed().split(u',');
    QVector<int> values;
    for (int k = 0; k < groups; ++k) {
        // Fewer field names than groups counts as a missing field; names beyond groups are
        // ignored. After this loop names[k] is valid for each k below groups.
        const int col = k < names.size() ? src->columnIndex(names[k].trimmed()) : -1;
        if (col < 0)
            return nullptr;
        values << col;
    }

    ChartDescription chart;
    chart.type = type;
    chart.caption = caption;
    for (int k = 0; k < groups; ++k) chart.series << ChartSeries{k == 0 ? caption : names[k].trimmed(), {}};
    const db::FieldDef& catDef = src->columns()[category].def;
    for (src->top(); src->hasRow(); src->skip()) {
        // Character categories are stored at their full field width; the drawing code passes them
        // through rtrim before measuring and showing them.
        QString cat = src->text(catDef.name);
        if (catDef.type == db::FieldType::C)
            cat = codepage::big5Pad(cat, catDef.width);
        chart.categories << cat;
        for (int k = 0; k < groups; ++k) chart.series[k].values << toDecimal(src->value(values[k]));
    }
    const QString text = chart.dataText();

    db::Cursor& out = createdbf(session, output, {QStringLiteral("charttype N(2,0)"), QStringLiteral("olegraph M")});
    msgbox(txt(u"C圖表整理中,請稍後"));
    // Type 0 writes one row for each type from 1 to kChartTypes, all with the same text; another
    // number writes only its own row. A number that matches none leaves the table empty, and
    // chartOf then answers an empty description.
    for (int t = 1; t <= kChartTypes; ++t) {
        if (type != 0 && type != t)
            continue;
        out.append();
        out.setValue(QStringLiteral("charttype"), t);
        out.setValue(QStringLiteral("olegraph"), QVariant(text));
    }
    // When the rows cannot be stored, the new table is dropped again and the waiting message taken
    // down, so the caller is left with neither.
    if (!out.tableupdate()) {
        erasetemp(session, out.alias());
        clearWaitWindow();
        return nullptr;
    }
    msgbox(txt(u"C圖表整理完成"));
    out.top();
    return &out;
}

// Uses the row the cursor stands on, so moving the cursor selects the chart type. Without a row
// the result is a default description.
ChartDescription chartOf(const db::Cursor& output) {
    if (!output.hasRow())
        return {};
    return ChartDescription::fromDataText(toDecimal(output.value(QStringLiteral("charttype"))).toLongLong(),
                                          output.text(QStringLiteral("olegraph")));
}

// Paints inside rect and restores the painter's pen, brush, font and clipping afterwards. The
// background is left alone, so the caller has to fill it.
void drawChart(QPainter& p, const QRectF& rect, const ChartDescription& chart) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRect(rect);
    QFont font = p.font();
    // Text grows with the chart: a height of 560 gives 20 pixels, and small charts stop at 9.
    font.setPixelSize(std::max(9, int(rect.height() / 28)));
    p.setFont(font);
    // Measured for the painter's own device, so text widths agree with what is drawn there.
    const QFontMetricsF fm(font, p.device());
    const double margin = fm.height() * 0.5;
    QRectF area = rect.adjusted(margin, margin, -margin, -margin);
    if (!chart.caption.isEmpty()) {
        QFont bold = font;
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), area.top(), area.width(), fm.height() * 1.4), Qt::AlignCenter, chart.caption);
        p.setFont(font);
        area.setTop(area.top() + fm.height() * 1.6);
    }
    if (shapeOf(chart.type) == Shape::Pie)
        drawPie(p, area, chart, fm);
    else
        drawPlot(p, area, chart, fm);
    p.restore();
}

QImage chartImage(const ChartDescription& chart, const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    // A new QImage has undefined contents, and drawChart paints no background.
    image.fill(Qt::white);
    QPainter p(&image);
    drawChart(p, QRectF(QPointF(0, 0), QSizeF(size)), chart);
    // Ends painting before the image is handed out, so no painter is still active on it.
    p.end();
    return image;
}

// The ten colours repeat: 12 gives the same one as 2. The double remainder keeps a negative index
// inside the table, so -1 gives the last.
QColor chartColor(int i) {
    static const QColor colors[] = {QColor(0x1f, 0x5f, 0xbf), QColor(0xe0, 0x6c, 0x1a), QColor(0x2e, 0x9e, 0x3e),
                                    QColor(0xc8, 0x2a, 0x2a), QColor(0x7b, 0x4f, 0xb0), QColor(0x8c, 0x56, 0x4b),
                                    QColor(0xd6, 0x5f, 0xb4), QColor(0x6f, 0x6f, 0x6f), QColor(0xb5, 0xb5, 0x22),
                                    QColor(0x17, 0xae, 0xc0)};
    return colors[(i % 10 + 10) % 10];
}

}  // namespace zq::rt
