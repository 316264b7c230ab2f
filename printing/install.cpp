/*
 * Registers, at start-up, what the report code and the print panel call back into. Layout
 * expressions reach the functions registered here by name; their arguments arrive as variants, and
 * the small converters settle what a number, a text or a missing argument becomes before the word
 * and picture functions see it. Chart descriptions pass through chartFromDescription and are drawn
 * when their type is in range. The print entry turns a print request into a ReportInput and hands
 * it to xReport2.
 */
#include "printing/install.h"

#include <QJsonDocument>
#include <QPainter>
#include <QRegularExpression>

#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "platform/report/functions.h"
#include "platform/report/renderer.h"
#include "printing/previewer.h"
#include "printing/printentry.h"
#include "printing/printersetup.h"
#include "printing/printwindow.h"
#include "printing/words_en.h"
#include "runtime/pictures.h"
#include "runtime/words.h"

namespace zq::printing {

namespace {

Decimal toDecimal(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>();
    if (v.typeId() == QMetaType::QString) return Decimal::fromString(v.toString().trimmed());
    return Decimal::fromDouble(v.toDouble(), 6);
}

QString toText(const QVariant& v) {
    if (v.typeId() == QMetaType::QString) return v.toString();
    // Without this test a missing argument would go on to toDecimal and come out as the text of a
    // number instead of as empty text.
    if (!v.isValid() || v.isNull()) return {};
    return toDecimal(v).toString();
}

int toInt(const QVariant& v) { return static_cast<int>(toDecimal(v).toLongLong()); }

// A layout may pass fewer arguments than a function reads: the missing ones become invalid
// variants, which toText reads as empty and toDecimal as 0.
QVariant arg(const QVariantList& args, int i) { return i < args.size() ? args.at(i) : QVariant(); }

// A line of totals as the program hands it to a layout ("EUR  78310981.38 /
// JPY ... / ", "  562510    /  1000PCS / "): one blank between its parts, no
// separator after the last total, and thousands separators in every whole
// part of four digits or more.
QString totalsLine(const QString& text) {
    static const QRegularExpression slash(QStringLiteral("\\s*/\\s*"));
    // The lookbehind keeps a match from starting inside a number or after its point or comma:
    // 78310981.38 matches 78310981, while the decimals of 1.23456 and an already grouped 12,3456
    // stay as they are.
    static const QRegularExpression whole(QStringLiteral("(?<![\\d.,])\\d{4,}"));
    QString t = text.simplified().replace(slash, QStringLiteral(" / ")).trimmed();
    while (t.endsWith(u'/')) t = t.chopped(1).trimmed();
    QVector<QRegularExpressionMatch> found;
    // Matches are kept last first, because an inserted comma shifts the text behind it and would
    // spoil the positions of later matches. Within a number the commas also go in from the right:
    // "562510 / 1000PCS" becomes "562,510 / 1,000PCS".
    for (auto it = whole.globalMatch(t); it.hasNext();) found.prepend(it.next());
    for (const QRegularExpressionMatch& m : found)
        for (qsizetype at = m.capturedEnd() - 3; at > m.capturedStart(); at -= 3) t.insert(at, u',');
    return t;
}

void addFunctions() {
    using report::ReportFunctions;
    ReportFunctions::add(QStringLiteral("cap"), [](const QVariantList& a) -> QVariant {
        return cap(toText(arg(a, 0)));
    });
    ReportFunctions::add(QStringLiteral("cap_old_9"), [](const QVariantList& a) -> QVariant {
        return cap_old_9(toText(arg(a, 0)));
    });
    ReportFunctions::add(QStringLiteral("capprice"), [](const QVariantList& a) -> QVariant {
        return rt::capprice(toDecimal(arg(a, 0)));
    });
    ReportFunctions::add(QStringLiteral("capctn"), [](const QVariantList& a) -> QVariant {
        return rt::capctn(toText(arg(a, 0)));
    });
    ReportFunctions::add(QStringLiteral("getimk"), [](const QVariantList& a) -> QVariant {
        return rt::getimk(toInt(arg(a, 0)), toText(arg(a, 1)));
    });
    ReportFunctions::add(QStringLiteral("getpiccomma"), [](const QVariantList& a) -> QVariant {
        return rt::getpiccomma(toInt(arg(a, 0)), toInt(arg(a, 1)));
    });
    ReportFunctions::add(QStringLiteral("getcomma"), [](const QVariantList& a) -> QVariant {
        return rt::getcomma(toDecimal(arg(a, 0)), toInt(arg(a, 1)), toInt(arg(a, 2)));
    });
    ReportFunctions::add(QStringLiteral("totalsline"), [](const QVariantList& a) -> QVariant {
        return totalsLine(toText(arg(a, 0)));
    });
    ReportFunctions::add(QStringLiteral("capdate"), [](const QVariantList& a) -> QVariant {
        const QVariant d = arg(a, 0);
        // Text is read as an ISO date such as 2024-03-31; text of another form gives an invalid
        // QDate, which is passed on as it is.
        return rt::capdate(d.typeId() == QMetaType::QString ? QDate::fromString(d.toString(), Qt::ISODate)
                                                            : d.toDate());
    });
}

}  // namespace

// Text that is not a JSON object leaves the map empty, so the result is a chart of type 0 without
// series, which the drawer set in install() skips.
rt::ChartDescription chartFromDescription(const QVariant& description) {
    QVariantMap m = description.toMap();
    if (description.typeId() == QMetaType::QString)
        m = QJsonDocument::fromJson(description.toString().toUtf8()).toVariant().toMap();
    const int type = toInt(m.value(QStringLiteral("type")));
    // When `data` is present it wins: a caption, categories or series beside it are not read.
    if (m.contains(QStringLiteral("data")))
        return rt::ChartDescription::fromDataText(type, m.value(QStringLiteral("data")).toString());
    rt::ChartDescription chart;
    chart.type = type;
    chart.caption = m.value(QStringLiteral("caption")).toString();
    chart.categories = m.value(QStringLiteral("categories")).toStringList();
    for (const QVariant& s : m.value(QStringLiteral("series")).toList()) {
        const QVariantMap sm = s.toMap();
        rt::ChartSeries series;
        series.name = sm.value(QStringLiteral("name")).toString();
        // Values go through toDecimal, so numbers written as text in the description work as well.
        for (const QVariant& v : sm.value(QStringLiteral("values")).toList()) series.values << toDecimal(v);
        chart.series << series;
    }
    return chart;
}

void install() {
    addFunctions();
    installPreviewer();
    installPrinterSetup();
    report::setChartDrawer([](QPainter& p, const QRectF& rect, const QVariant& description) {
        const rt::ChartDescription chart = chartFromDescription(description);
        // A type outside 1 to kChartTypes leaves the rectangle blank without an error.
        if (chart.type >= 1 && chart.type <= rt::kChartTypes) rt::drawChart(p, rect, chart);
    });
    fw::printServices().printEntry = [](const fw::PrintRequest& request) {
        ReportInput input;
        // A request without a window still prints, but with the session, sources and parent left
        // at their ReportInput defaults.
        if (request.window) {
            input.session = &request.window->session();
            // Declared sources exist only on a PrintWindow; for another kind of window the cast
            // gives null and the sources stay unset.
            if (auto* print = qobject_cast<PrintWindow*>(request.window)) input.sources = print->declared().sources;
            input.parent = request.window;
            input.window = request.window;
        }
        input.cursor = request.rows;
        input.variables = request.variables;
        // Set after the request's variables are copied, so the page total replaces a variable of
        // the same name; set earlier, it would be lost in that assignment.
        input.variables[QStringLiteral("nTotpage")] = double(request.totpage);
        xReport2(request.kind, request.layout, request.firstPage, request.lastPage, request.exportScript, input);
    };
}

}  // namespace zq::printing
