#pragma once
// Paginated reports: pages of draw operations in millimetres from the
// paper's top-left corner. Text operations are single lines that keep their
// position and font, so the previewer can find text and the exports can
// place it; the renderer draws any page onto any paint device.
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QVariant>
#include <QVector>

#include "platform/report/fonts.h"
#include "platform/report/layout.h"

namespace zq::report {

struct DrawOp {
    enum Kind : quint8 { Text, Line, Rect, Image, Chart };
    Kind kind = Text;
    quint8 align = 0;      // Text: Qt::Alignment of the line inside rect (horizontal | vertical)
    quint8 penStyle = Qt::SolidLine;
    qint16 font = 0;       // Text: index into Document::fonts
    QRectF rect;           // Line: from rect.topLeft() to rect.bottomRight()
    QString text;          // Text: the line; Image: the picture file
    QRgb color = 0xff000000;
    QRgb fill = 0;         // Rect: fill (alpha 0: none)
    float pen = 0;         // Line, Rect: pen width mm (Rect 0: no outline)
    float radius = 0;      // Rect: corner radius mm
    QVariant data;         // Chart: the chart's description
};

struct Page {
    QVector<DrawOp> ops;
};

// A text the engine had to cut although it must print whole (a number, an
// amount in words, a code, a document number): still too wide for its item
// at half its font's size, or more lines than its item holds.
struct CutText {
    int page = 0;   // 0-based
    QString band;   // as error messages name it: detail, group ctm footer
    QString item;   // the item's name, "#n" without one
    QString text;   // the whole text
    QString shown;  // what printed of it
    bool operator==(const CutText&) const = default;
};

struct TextHit {
    int page = 0;  // 0-based
    int op = 0;    // index into the page's ops
    QRectF rect;
};

class Document {
public:
    QString layoutName;
    PageSetup page;
    QVector<FontSpec> fonts;
    QMap<QString, FontSubstitute> fontSubstitutes;  // the layout's own
    QVector<Page> pages;
    // The caller's report variables as the run left them; nTotpage holds the
    // page total unless counting was off.
    QVariantMap variables;
    // The names the layout uses that nothing defined and that read as empty
    // text (RunOptions::blankUnknownNames), in alphabetical order.
    QStringList blankNames;
    // Every text that must print whole and was cut, in the order laid out.
    QVector<CutText> cuts;
    // Every text its item cut, whether or not it must print whole: wider
    // than its item, more lines than it holds, or beyond a label's edge.
    QVector<CutText> clipped;

    int pageCount() const { return static_cast<int>(pages.size()); }
    QSizeF pageSize() const { return page.pageSize(); }
    int fontIndex(const FontSpec& font);  // adds it when new

    // Text runs holding `text`, in page order from page `fromPage` (0-based).
    QVector<TextHit> find(const QString& text, int fromPage = 0,
                          Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;
    // The text runs of a page, top to bottom then left to right, as lines
    // of text (runs on the same baseline joined by blanks): for plain-text
    // exports and checks.
    QStringList pageText(int index) const;
};

}  // namespace zq::report
