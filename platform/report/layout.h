#pragma once
// Report and label layouts: page set-up, bands, items, variables and
// relations, read from and written to the JSON layout format described in
// docs/report-layout.md. Lengths are millimetres, font sizes points.
#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "platform/report/error.h"
#include "platform/report/fonts.h"

namespace zq::report {

struct PageSetup {
    QString paper = QStringLiteral("A4");  // A3 A4 A5 B4 B5 Letter Legal, or "custom"
    double width = 210, height = 297;      // paper in portrait, mm
    bool landscape = false;
    double left = 10, top = 10, right = 10, bottom = 10;  // margins, mm
    int copies = 1;
    QString source;   // paper source as the printer names it; empty: the printer's default
    QString printer;  // empty: the current printer

    // Paper size as printed (width and height swapped in landscape).
    QSizeF pageSize() const { return landscape ? QSizeF(height, width) : QSizeF(width, height); }
    // Sets `paper` and the portrait size from a paper name; false when unknown.
    bool setPaper(const QString& name);
    // Forgets the stored printer environment: the current printer prints
    // with its own paper source and one copy.
    void clearPrinter();
    bool operator==(const PageSetup&) const = default;
};

enum class ItemKind { Text, Field, Line, Box, Picture, Chart };
enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Middle, Bottom };

struct Item {
    ItemKind kind = ItemKind::Text;
    QString name;  // shown in error messages; "#n" (1-based) when not given
    QString comment;
    double x = 0, y = 0, width = 0, height = 0;  // x from the left margin, y from the band's top
    QString text;       // Text: the literal text
    QString expr;       // Field: the value; Picture: the file path; Chart: the description
    QString printWhen;  // empty: always
    QString picture;    // Field: number picture ("999,999.99", "@Z 9,999")
    HAlign align = HAlign::Left;
    VAlign valign = VAlign::Middle;
    QString font;       // named font of the layout; empty: the layout's font
    FontSpec fontSpec;  // the resolved font
    QColor color = Qt::black;
    QColor fill;              // Box: fill colour (invalid: none)
    double pen = 0.2;         // Line, Box: pen width mm (0: no outline)
    Qt::PenStyle penStyle = Qt::SolidLine;
    double radius = 0;        // Box: corner radius mm
    bool wrap = false;        // Text, Field: wraps inside its height
    bool stretch = false;     // Text, Field: grows its band; Line, Box: follows the band's height
    bool shrink = false;      // Text, Field: a text wider than the item prints in a smaller size
    bool keepAspect = true;   // Picture: keep proportions (centred) or fill the rect
    bool operator==(const Item&) const = default;
};

// One member of an item: its name in the layout file, its caption in the
// designer, its type, the kinds of item that have it, and how its value is
// read from and put into an item. The one table of them drives reading,
// writing and the designer's editor.
struct ItemProperty {
    enum Type {
        Name,     // trimmed text; "#n" (1-based) when not given
        Text,     // as typed
        Trimmed,  // without surrounding blanks
        Number,   // within min and max
        Flag,
        Choice,   // one of `choices`, written in lower case
        Color,    // "#rrggbb" or "#aarrggbb"; Fill: or none
        Fill,
        Font,     // a named font of the layout, or the layout's font
    };
    const char* name;
    const char* caption;
    Type type;
    unsigned kinds;  // bit 1 << ItemKind for each kind that has it
    double min = 0, max = 0;
    QVector<std::pair<const char*, const char*>> choices = {};  // value, caption
    bool always = false;  // written even when it holds its default
    QVariant (*get)(const Item&) = nullptr;  // QString, double or bool by type
    void (*set)(Item&, const QVariant&) = nullptr;

    bool has(ItemKind k) const { return kinds & (1u << static_cast<int>(k)); }
};
// In the order the file writes them.
const QVector<ItemProperty>& itemProperties();
const ItemProperty* itemProperty(QStringView name);

struct Band {
    bool present = false;
    QString comment;
    double height = 0;
    QString printWhen;
    QString script;  // statements run each time the band prints, before its items
    QVector<Item> items;
    bool operator==(const Band&) const = default;
};

struct Group {
    QString name;
    QString expr;  // a new group starts where this value changes
    bool newPage = false;       // each group starts on a new page
    bool repeatHeader = false;  // header printed again at the top of each page the group continues on
    Band header, footer;
    bool operator==(const Group&) const = default;
};

enum class Reset { Report, Page, Group };
enum class Calc { None, Sum, Count };

struct Variable {
    QString name;
    QString init = QStringLiteral("0");  // expression of the start value
    Reset reset = Reset::Report;
    QString group;  // Reset::Group: the group's name
    Calc calc = Calc::None;
    QString expr;   // Calc::Sum: the value added for each row
    bool operator==(const Variable&) const = default;
};

// Rows of another row source related to each report row: `alias.field`
// reads the first row of `source` whose `targetKey` field equals `key`.
struct Relation {
    QString alias;
    QString source;
    QString key;  // expression over the report row
    QString targetKey;
    bool operator==(const Relation&) const = default;
};

// A label sheet: the detail band is one label, `across` by `down` per page.
struct LabelSheet {
    bool enabled = false;
    int across = 1;
    int down = 0;  // 0: as many as the page height holds (continuous stock)
    double width = 0, height = 0;
    double hgap = 0, vgap = 0;
    bool downFirst = false;  // fill columns first
    bool operator==(const LabelSheet&) const = default;
};

struct Layout {
    QString name;  // the layout's file name without folder and extension
    QString comment;
    PageSetup page;
    FontSpec font;                     // default font of every text
    QMap<QString, FontSpec> fonts;     // named fonts
    QMap<QString, FontSubstitute> fontSubstitutes;  // in addition to the standard table
    QVector<Variable> variables;
    QVector<Relation> relations;
    Band title, pageHeader, columnHeader, detail, summary, pageFooter;
    QVector<Group> groups;  // outermost first
    LabelSheet labels;

    // Reads a layout; throws ReportError (kind Layout) naming the line of a
    // syntax error or the path of a wrong member ("bands.detail.items[2].x").
    static Layout fromJson(const QByteArray& json, const QString& name);
    static Layout load(const QString& path);
    QByteArray toJson() const;
    bool save(const QString& path, QString* error = nullptr) const;

    // Label layouts: rows of labels on a page (`down`, or what the page
    // height holds when it is 0; at least 1).
    int labelRows() const;
    bool operator==(const Layout&) const = default;
};

}  // namespace zq::report
