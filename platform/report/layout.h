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

#include <span>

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

// A value of an enumerated member: its name in the layout file, its caption
// in the designer, and the value.
template <class E>
struct Named {
    const char* name;
    const char* caption;
    E value;
};

// The kinds of item, as the member "type" names them.
std::span<const Named<ItemKind>> itemKinds();
const Named<ItemKind>& itemKind(ItemKind kind);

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

// The kinds of value a member of a layout object holds.
enum class PropertyType {
    Name,      // trimmed text; when not given, a name from the object's place ("#n", "g1")
    Text,      // as typed
    Trimmed,   // without surrounding blanks
    Required,  // trimmed, never typed empty
    Number,    // within min and max
    Count,     // a whole number within min and max
    Flag,
    Choice,    // one of `choices` (any letter case), kept as the choice spells it
    Switch,    // a flag, written as choices[0] (false) or choices[1] (true)
    Color,     // "#rrggbb" or "#aarrggbb"; Fill: or none
    Fill,
    Font,      // an item's font: a named font of the layout, or the layout's font
    Present,   // the object is in the file at all; no member of its own
};

// One member of a layout object (T: the page set-up, a font, a font
// substitute, the label sheet, a band, a group, an item, a variable, a
// relation): its name in the layout file and the designer, its caption in
// the designer (none for what the designer does not edit), its type, and
// how its value is read from and put into the object. One table per object
// drives reading, writing and the designer's editor.
template <class T>
struct Property {
    using Type = PropertyType;
    using enum PropertyType;
    const char* name;
    const char* caption = nullptr;
    Type type;
    double min = 0, max = 0;
    QVector<std::pair<const char*, const char*>> choices = {};  // value, caption
    bool always = false;  // written even when it holds its default
    QVariant (*get)(const T&) = nullptr;  // QString, double, int or bool by type
    void (*set)(T&, const QVariant&) = nullptr;
    const char* key = nullptr;            // the member in the file when not `name`; "a.b": b of object a
    bool (*written)(const T&) = nullptr;  // written only while this holds
    const char* refused = nullptr;        // a value not among the choices: %1 the value, %2 the choices
    const char* missing = nullptr;        // the file must give it while `written` holds: the message when not
    const char* stray = nullptr;          // the file must not give it while `written` fails: the message when it does

    QString fileKey() const { return QString::fromLatin1(key ? key : name); }
};

// An item's member, with the kinds of item that have it.
struct ItemProperty : Property<Item> {
    unsigned kinds;  // bit 1 << ItemKind for each kind that has it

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

// A band of the layout outside its groups: its name in the file's "bands"
// and in the designer, its caption in the designer, and the member.
struct LayoutBand {
    const char* name;
    const char* caption;
    Band Layout::*band;
};
// In the order the file writes them; group headers print before `detail`,
// group footers after it.
std::span<const LayoutBand> layoutBands();
const LayoutBand& layoutBand(Band Layout::*band);

// The members of the page set-up, a font, a font substitute, the label
// sheet, a band, a group, a variable and a relation, in the order the file
// writes them.
const QVector<Property<PageSetup>>& pageProperties();
const QVector<Property<FontSpec>>& fontProperties();
const QVector<Property<FontSubstitute>>& fontSubstituteProperties();
const QVector<Property<LabelSheet>>& labelProperties();
const QVector<Property<Band>>& bandProperties();
const QVector<Property<Group>>& groupProperties();
const QVector<Property<Variable>>& variableProperties();
const QVector<Property<Relation>>& relationProperties();

}  // namespace zq::report
