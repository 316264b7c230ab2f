#pragma once
// Charts of the statistics prints: a chart description (type, categories,
// series) built from the rows of an open table, kept as its chart data text
// in a work table that the report prints, and drawn by drawChart.
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include "platform/db/cursor.h"
#include "platform/db/decimal.h"

class QPainter;

namespace zq::rt {

// Chart types 1 to 11 in the order the statistics windows offer them; 12
// prints no chart.
inline constexpr int kChartTypes = 11;
inline constexpr int kNoChart = 12;
// "剖面圖", "立體剖面圖", … "線段圖", "不列印圖表" for 1 to 12; empty otherwise.
QString chartTypeCaption(int type);

struct ChartSeries {
    QString name;
    QVector<Decimal> values;  // one per category
};

struct ChartDescription {
    int type = 0;
    QString caption;  // the series caption
    QStringList categories;
    QVector<ChartSeries> series;

    // The chart data text: lines ended by CR LF, cells by tabs; first a blank
    // and the caption, then per category its text and each series' value
    // rounded to a whole number.
    QString dataText() const;
    // The chart that a data text describes (values as whole numbers).
    static ChartDescription fromDataText(int type, const QString& text);
};

// Builds the chart of `type` from the rows of the open cursor `data` of the
// session, first to last in its present order: the text of `categoryField`
// (a text field filled to its width as stored) and, per group, the value of
// one field of the comma list `valueFields`; the first series is named
// `caption`. Creates the work table `output` (a tempfile path or name) with
// one row per chart kept (`charttype`, and `olegraph` holding the chart data
// text): type 0 keeps types 1 to 11, 1 to 11 keeps that type alone, any other
// none. Shows the wait messages "C圖表整理中,請稍後" and "C圖表整理完成".
// Returns the output cursor, open under `outputAlias` (the base name of
// `output`); nullptr and nothing made when `data` is not open, a
// field is missing or the alias is not the output's base name.
db::Cursor* Gengraph(db::DataSession& session, const QString& data, int groups, const QString& caption,
                     const QString& categoryField, const QString& valueFields, const QString& output,
                     const QString& outputAlias, int type);

// The chart of the current row of a Gengraph output.
ChartDescription chartOf(const db::Cursor& output);

// Draws the chart into `rect`: areas, bars, columns, pies and lines, the
// even types as their pseudo-3-D forms; the caption above, category labels
// and a value scale (a legend for pies and for more than one series).
void drawChart(QPainter& painter, const QRectF& rect, const ChartDescription& chart);
// The chart drawn on a white image.
QImage chartImage(const ChartDescription& chart, const QSize& size);
// Fill colour of series (or pie slice) i.
QColor chartColor(int i);

}  // namespace zq::rt
