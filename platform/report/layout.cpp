/*
 * Reads report layouts from JSON and writes them back. Tables of properties, one for each kind of
 * layout object, tie a JSON member to a field with its type, range, getter and setter; readMembers
 * and writeMembers walk the same tables, so a new row is both read and written. Layout::fromJson
 * builds the parts in order of dependency, fonts before bands and groups before variables, and
 * refuses a bad layout with a ReportError that names the place. toJson mostly leaves out members
 * that have their default value, and load() and save() add the file access.
 */
#include "platform/report/layout.h"
#include "platform/files/regular.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <functional>

namespace zq::report {

namespace {

struct PaperName {
    const char* name;
    QPageSize::PageSizeId id;
};
// The names are the spellings stored in a file. setPaper() takes them in any letter case, and
// paperChoices() offers them together with "custom".
constexpr PaperName kPapers[] = {
    {"A3", QPageSize::A3},         {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
    {"B4", QPageSize::B4},         {"B5", QPageSize::B5},         {"Letter", QPageSize::Letter},
    {"Legal", QPageSize::Legal},
};

// Variable names and relation aliases must pass this: ASCII letters, digits, "_" and "$", with no
// digit in front.
bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

// An opaque colour becomes "#rrggbb" and a translucent one "#aarrggbb"; QColor::fromString reads
// both back. An invalid colour stands for none and gives empty text.
QString colorName(const QColor& c) {
    if (!c.isValid()) return {};
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// Gives each item kind one bit by its place in the enum, so a property row can name several kinds
// in one number.
constexpr unsigned bit(ItemKind k) { return 1u << static_cast<int>(k); }
constexpr unsigned kAll = bit(ItemKind::Text) | bit(ItemKind::Field) | bit(ItemKind::Line) | bit(ItemKind::Box) |
                          bit(ItemKind::Picture) | bit(ItemKind::Chart);
constexpr unsigned kTextual = bit(ItemKind::Text) | bit(ItemKind::Field);
constexpr unsigned kLines = bit(ItemKind::Line) | bit(ItemKind::Box);
// The kinds that take their content from an expression; readItem refuses these when `expr` is
// blank.
constexpr unsigned kExpr = bit(ItemKind::Field) | bit(ItemKind::Picture) | bit(ItemKind::Chart);

// The first row doubles as the answer of itemKind() for a value that is not listed, so its place
// matters.
constexpr Named<ItemKind> kKinds[] = {
    {"text", "文字", ItemKind::Text},   {"field", "欄位", ItemKind::Field},     {"line", "線條", ItemKind::Line},
    {"box", "方框", ItemKind::Box},     {"picture", "圖片", ItemKind::Picture}, {"chart", "圖表", ItemKind::Chart},
};
constexpr Named<HAlign> kAligns[] = {
    {"left", "靠左", HAlign::Left}, {"center", "置中", HAlign::Center}, {"right", "靠右", HAlign::Right}};
constexpr Named<VAlign> kValigns[] = {
    {"top", "靠上", VAlign::Top}, {"middle", "置中", VAlign::Middle}, {"bottom", "靠下", VAlign::Bottom}};
constexpr Named<Qt::PenStyle> kStyles[] = {{"solid", "實線", Qt::SolidLine},
                                           {"dash", "虛線", Qt::DashLine},
                                           {"dot", "點線", Qt::DotLine},
                                           {"dashdot", "點虛線", Qt::DashDotLine}};
// Lets a bool appear in the file as a word: true is "keep" and false is "stretch".
constexpr Named<bool> kFits[] = {{"keep", "保持比例", true}, {"stretch", "填滿", false}};  // keepAspect
// These rows have no caption, so the choices made from them carry a null pointer there.
constexpr Named<Reset> kResets[] = {{"report", nullptr, Reset::Report}, {"page", nullptr, Reset::Page},
                                    {"group", nullptr, Reset::Group}};
constexpr Named<Calc> kCalcs[] = {{"none", nullptr, Calc::None}, {"sum", nullptr, Calc::Sum},
                                  {"count", nullptr, Calc::Count}};

// The choices of a member from the names of its values.
template <class E, std::size_t N>
QVector<std::pair<const char*, const char*>> choicesOf(const Named<E> (&values)[N]) {
    // Copying the pointers is enough, because they point to string literals, which live as long as
    // the program.
    QVector<std::pair<const char*, const char*>> out;
    for (const Named<E>& v : values) out.emplace_back(v.name, v.caption);
    return out;
}

// The value of member M of a layout object, and setting it.
template <class>
struct MemberOf;
// Splits the type of a member pointer into its two halves: for &FontSpec::size, Object is FontSpec
// and Value is double. The templates below then need nothing but the member.
template <class T, class V>
struct MemberOf<V T::*> {
    using Object = T;
    using Value = V;
};
// With the member as a template argument each instantiation is an ordinary function without
// captures, which a table row can hold as its getter.
template <auto M>
QVariant valueOf(const typename MemberOf<decltype(M)>::Object& o) {
    return QVariant::fromValue(o.*M);
}
template <auto M>
void put(typename MemberOf<decltype(M)>::Object& o, const QVariant& v) {
    // QVariant::value() gives a default-constructed value when it cannot convert, so the caller
    // must pass a variant of a fitting type, as readMembers does.
    o.*M = v.value<typename MemberOf<decltype(M)>::Value>();
}
// The name of enumerated member M's value among `Values` (the first
// name for a value not among them), and setting it by its name.
template <auto M, const auto& Values>
QVariant nameOf(const typename MemberOf<decltype(M)>::Object& o) {
    for (const auto& v : Values)
        if (v.value == o.*M) return QString::fromLatin1(v.name);
    return QString::fromLatin1(Values[0].name);
}
template <auto M, const auto& Values>
void putNamed(typename MemberOf<decltype(M)>::Object& o, const QVariant& v) {
    // Compares with regard to case, although a file may use any case: Reader::option has by then
    // replaced the text by the table's own spelling. An unknown name leaves the member as it was.
    const QString s = v.toString();
    for (const auto& n : Values)
        if (s == QLatin1String(n.name)) o.*M = n.value;
}
template <QColor Item::*M>
QVariant colorOf(const Item& it) {
    return colorName(it.*M);
}
template <QColor Item::*M>
void putColor(Item& it, const QVariant& v) {
    const QString s = v.toString();
    // Empty text clears the colour. A file cannot do that, since readMembers calls the setter only
    // for a valid colour.
    it.*M = s.isEmpty() ? QColor() : QColor::fromString(s);
}

// The order of the rows is the order of the members in a written item. The two numbers are the
// range that readMembers enforces for Number rows, the bool after the choices makes the writer put
// the member out even at its default, and the last value is the mask of kinds that have the
// property. A member outside the mask of its item's kind is refused as unknown when read, so
// "radius" on a text item is an error.
const QVector<ItemProperty> kItemProperties = {
    {{"name", "名稱", ItemProperty::Name, 0, 0, {}, false, valueOf<&Item::name>, put<&Item::name>}, kAll},
    {{"comment", "註解", ItemProperty::Text, 0, 0, {}, false, valueOf<&Item::comment>, put<&Item::comment>}, kAll},
    {{"x", "X 位置(mm)", ItemProperty::Number, -1000, 5000, {}, true, valueOf<&Item::x>, put<&Item::x>}, kAll},
    {{"y", "Y 位置(mm)", ItemProperty::Number, -1000, 5000, {}, true, valueOf<&Item::y>, put<&Item::y>}, kAll},
    {{"width", "寬度(mm)", ItemProperty::Number, 0, 5000, {}, true, valueOf<&Item::width>, put<&Item::width>}, kAll},
    {{"height", "高度(mm)", ItemProperty::Number, 0, 5000, {}, true, valueOf<&Item::height>, put<&Item::height>}, kAll},
    {{"text", "文字", ItemProperty::Text, 0, 0, {}, true, valueOf<&Item::text>, put<&Item::text>}, bit(ItemKind::Text)},
    {{"expr", "運算式", ItemProperty::Trimmed, 0, 0, {}, false, valueOf<&Item::expr>, put<&Item::expr>}, kExpr},
    {{"printWhen", "列印條件", ItemProperty::Trimmed, 0, 0, {}, false, valueOf<&Item::printWhen>, put<&Item::printWhen>},
     kAll},
    {{"picture", "數字格式", ItemProperty::Text, 0, 0, {}, false, valueOf<&Item::picture>, put<&Item::picture>},
     bit(ItemKind::Field)},
    {{"align", "水平對齊", ItemProperty::Choice, 0, 0, choicesOf(kAligns), false, nameOf<&Item::align, kAligns>,
      putNamed<&Item::align, kAligns>},
     kTextual},
    {{"valign", "垂直對齊", ItemProperty::Choice, 0, 0, choicesOf(kValigns), false, nameOf<&Item::valign, kValigns>,
      putNamed<&Item::valign, kValigns>},
     kTextual},
    {{"font", "字型", ItemProperty::Font, 0, 0, {}, false, valueOf<&Item::font>, put<&Item::font>}, kTextual},
    {{"color", "顏色", ItemProperty::Color, 0, 0, {}, false, colorOf<&Item::color>, putColor<&Item::color>},
     kTextual | kLines},
    {{"fill", "填色", ItemProperty::Fill, 0, 0, {}, false, colorOf<&Item::fill>, putColor<&Item::fill>},
     bit(ItemKind::Box)},
    {{"pen", "線寬(mm)", ItemProperty::Number, 0, 50, {}, false, valueOf<&Item::pen>, put<&Item::pen>}, kLines},
    {{"style", "線型", ItemProperty::Choice, 0, 0, choicesOf(kStyles), false, nameOf<&Item::penStyle, kStyles>,
      putNamed<&Item::penStyle, kStyles>},
     kLines},
    {{"radius", "圓角(mm)", ItemProperty::Number, 0, 1000, {}, false, valueOf<&Item::radius>, put<&Item::radius>},
     bit(ItemKind::Box)},
    {{"wrap", "自動換行", ItemProperty::Flag, 0, 0, {}, false, valueOf<&Item::wrap>, put<&Item::wrap>}, kTextual},
    {{"stretch", "延伸", ItemProperty::Flag, 0, 0, {}, false, valueOf<&Item::stretch>, put<&Item::stretch>},
     kTextual | kLines},
    {{"shrink", "須完整列印", ItemProperty::Flag, 0, 0, {}, false, valueOf<&Item::shrink>, put<&Item::shrink>},
     kTextual},
    {{"fit", "圖片大小", ItemProperty::Choice, 0, 0, choicesOf(kFits), false, nameOf<&Item::keepAspect, kFits>,
      putNamed<&Item::keepAspect, kFits>},
     bit(ItemKind::Picture)},
};

using PageProperty = Property<PageSetup>;
constexpr const char* kCustomPaper = "custom";  // a paper of the size the layout gives
// Tells whether width and height belong in the file. For a named paper they follow from the name,
// so writing them is skipped and giving them is an error.
bool customPaper(const PageSetup& p) { return p.paper == QLatin1String(kCustomPaper); }

QVector<std::pair<const char*, const char*>> paperChoices() {
    QVector<std::pair<const char*, const char*>> out;
    for (const PaperName& p : kPapers) out.emplace_back(p.name, p.name);
    // "custom" is added here and not in kPapers because it has no page size to look up.
    out.emplace_back(kCustomPaper, "自訂");
    return out;
}

// Both size rows use these two texts, so the message is the same whichever of width and height is
// at fault.
constexpr const char* kCustomSizeMissing = "自訂紙張須有 width 與 height";
constexpr const char* kCustomSizeOnly = "width 與 height 只用於自訂紙張 (paper \"custom\")";
// A key with a dot puts the member into an inner object, so the four margins are read from and
// written to "margins". The landscape row is stored as "orientation", where the second choice
// means true. The width and height rows use customPaper as their condition, together with a
// message for a size that is missing and one for a size that should not be there.
const QVector<PageProperty> kPageProperties = {
    {.name = "paper", .caption = "紙張", .type = PageProperty::Choice, .choices = paperChoices(), .always = true,
     .get = valueOf<&PageSetup::paper>,
     .set = [](PageSetup& p, const QVariant& v) {
         // setPaper() would refuse "custom" and change nothing, so the name is stored directly and
         // the size is left to the width and height rows.
         if (v.toString() == QLatin1String(kCustomPaper)) p.paper = v.toString();
         else p.setPaper(v.toString());
     },
     .refused = "未知的紙張 \"%1\" (%2)"},
    {.name = "width", .caption = "紙寬(mm)", .type = PageProperty::Number, .min = 10, .max = 5000, .always = true,
     .get = valueOf<&PageSetup::width>, .set = put<&PageSetup::width>, .written = customPaper,
     .missing = kCustomSizeMissing, .stray = kCustomSizeOnly},
    {.name = "height", .caption = "紙高(mm)", .type = PageProperty::Number, .min = 10, .max = 5000, .always = true,
     .get = valueOf<&PageSetup::height>, .set = put<&PageSetup::height>, .written = customPaper,
     .missing = kCustomSizeMissing, .stray = kCustomSizeOnly},
    {.name = "landscape", .caption = "橫印", .type = PageProperty::Switch, .choices = {{"portrait", ""}, {"landscape", ""}},
     .always = true, .get = valueOf<&PageSetup::landscape>, .set = put<&PageSetup::landscape>, .key = "orientation"},
    {.name = "left", .caption = "左邊界(mm)", .type = PageProperty::Number, .max = 500, .always = true,
     .get = valueOf<&PageSetup::left>, .set = put<&PageSetup::left>, .key = "margins.left"},
    {.name = "top", .caption = "上邊界(mm)", .type = PageProperty::Number, .max = 500, .always = true,
     .get = valueOf<&PageSetup::top>, .set = put<&PageSetup::top>, .key = "margins.top"},
    {.name = "right", .caption = "右邊界(mm)", .type = PageProperty::Number, .max = 500, .always = true,
     .get = valueOf<&PageSetup::right>, .set = put<&PageSetup::right>, .key = "margins.right"},
    {.name = "bottom", .caption = "下邊界(mm)", .type = PageProperty::Number, .max = 500, .always = true,
     .get = valueOf<&PageSetup::bottom>, .set = put<&PageSetup::bottom>, .key = "margins.bottom"},
    {.name = "copies", .caption = "份數", .type = PageProperty::Count, .min = 1, .max = 999,
     .get = valueOf<&PageSetup::copies>, .set = put<&PageSetup::copies>},
    {.name = "source", .caption = "紙匣", .type = PageProperty::Trimmed, .get = valueOf<&PageSetup::source>,
     .set = put<&PageSetup::source>},
    {.name = "printer", .caption = "印表機", .type = PageProperty::Trimmed, .get = valueOf<&PageSetup::printer>,
     .set = put<&PageSetup::printer>},
};

using FontProperty = Property<FontSpec>;
// Serves the font of the layout, the named fonts and the fonts of single items. The last two are
// written against the layout's font, and then even the rows marked `always` are left out when they
// agree with it.
const QVector<FontProperty> kFontProperties = {
    {.name = "name", .caption = "預設字型", .type = FontProperty::Required, .always = true,
     .get = valueOf<&FontSpec::name>, .set = put<&FontSpec::name>},
    {.name = "size", .caption = "字型大小(點)", .type = FontProperty::Number, .min = 1, .max = 500, .always = true,
     .get = valueOf<&FontSpec::size>, .set = put<&FontSpec::size>},
    {.name = "bold", .caption = "粗體", .type = FontProperty::Flag, .get = valueOf<&FontSpec::bold>,
     .set = put<&FontSpec::bold>},
    {.name = "italic", .caption = "斜體", .type = FontProperty::Flag, .get = valueOf<&FontSpec::italic>,
     .set = put<&FontSpec::italic>},
    {.name = "underline", .caption = "底線", .type = FontProperty::Flag, .get = valueOf<&FontSpec::underline>,
     .set = put<&FontSpec::underline>},
};

using LabelProperty = Property<LabelSheet>;
constexpr const char* kLabelSizeMissing = "標籤須有 width 與 height";
// `enabled` has no member in the file: reading a "labels" object at all turns it on. A `down` of 0
// leaves the number of rows to labelRows(), and "order" with the value "down" sets downFirst.
const QVector<LabelProperty> kLabelProperties = {
    {.name = "enabled", .caption = "標籤格式", .type = LabelProperty::Present, .get = valueOf<&LabelSheet::enabled>,
     .set = put<&LabelSheet::enabled>},
    {.name = "across", .caption = "每列張數", .type = LabelProperty::Count, .min = 1, .max = 100, .always = true,
     .get = valueOf<&LabelSheet::across>, .set = put<&LabelSheet::across>},
    {.name = "down", .caption = "每頁列數(0: 連續)", .type = LabelProperty::Count, .max = 500,
     .get = valueOf<&LabelSheet::down>, .set = put<&LabelSheet::down>},
    {.name = "width", .caption = "標籤寬(mm)", .type = LabelProperty::Number, .min = 1, .max = 5000, .always = true,
     .get = valueOf<&LabelSheet::width>, .set = put<&LabelSheet::width>, .missing = kLabelSizeMissing},
    {.name = "height", .caption = "標籤高(mm)", .type = LabelProperty::Number, .min = 1, .max = 5000, .always = true,
     .get = valueOf<&LabelSheet::height>, .set = put<&LabelSheet::height>, .missing = kLabelSizeMissing},
    {.name = "hgap", .caption = "左右間距(mm)", .type = LabelProperty::Number, .max = 1000,
     .get = valueOf<&LabelSheet::hgap>, .set = put<&LabelSheet::hgap>},
    {.name = "vgap", .caption = "上下間距(mm)", .type = LabelProperty::Number, .max = 1000,
     .get = valueOf<&LabelSheet::vgap>, .set = put<&LabelSheet::vgap>},
    {.name = "downFirst", .caption = "先直後橫", .type = LabelProperty::Switch, .choices = {{"across", ""}, {"down", ""}},
     .get = valueOf<&LabelSheet::downFirst>, .set = put<&LabelSheet::downFirst>, .key = "order"},
};

using BandProperty = Property<Band>;
// The items of a band are not in this table; readBand and bandText handle them by themselves.
// `present` is set by reading the band and is not a member that a file may give.
const QVector<BandProperty> kBandProperties = {
    {.name = "present", .caption = "使用", .type = BandProperty::Present, .get = valueOf<&Band::present>,
     .set = put<&Band::present>},
    {.name = "comment", .caption = "註解", .type = BandProperty::Text, .get = valueOf<&Band::comment>,
     .set = put<&Band::comment>},
    {.name = "height", .caption = "高度(mm)", .type = BandProperty::Number, .max = 5000, .always = true,
     .get = valueOf<&Band::height>, .set = put<&Band::height>},
    {.name = "printWhen", .caption = "列印條件", .type = BandProperty::Trimmed, .get = valueOf<&Band::printWhen>,
     .set = put<&Band::printWhen>},
    {.name = "script", .caption = "程式", .type = BandProperty::Text, .get = valueOf<&Band::script>,
     .set = put<&Band::script>},
};

using GroupProperty = Property<Group>;
// The header and footer bands are handled outside the table. Since the name is written in any
// case, an automatic one such as "g1" is spelt out once the layout is saved.
const QVector<GroupProperty> kGroupProperties = {
    {.name = "name", .caption = "群組名稱", .type = GroupProperty::Name, .always = true, .get = valueOf<&Group::name>,
     .set = put<&Group::name>},
    {.name = "expr", .caption = "群組運算式", .type = GroupProperty::Trimmed, .always = true,
     .get = valueOf<&Group::expr>, .set = put<&Group::expr>},
    {.name = "newPage", .caption = "每組換頁", .type = GroupProperty::Flag, .get = valueOf<&Group::newPage>,
     .set = put<&Group::newPage>},
    {.name = "repeatHeader", .caption = "每頁重印群組首", .type = GroupProperty::Flag,
     .get = valueOf<&Group::repeatHeader>, .set = put<&Group::repeatHeader>},
};

using SubstituteProperty = Property<FontSubstitute>;
const QVector<SubstituteProperty> kSubstituteProperties = {
    {.name = "print", .type = SubstituteProperty::Text, .always = true, .get = valueOf<&FontSubstitute::print>,
     .set = put<&FontSubstitute::print>},
    {.name = "screen", .type = SubstituteProperty::Text, .always = true, .get = valueOf<&FontSubstitute::screen>,
     .set = put<&FontSubstitute::screen>},
};

using VariableProperty = Property<Variable>;
// Keeps `group` out of the written file for a variable that does not reset with a group, where
// fromJson does not check it either.
bool resetsWithGroup(const Variable& v) { return v.reset == Reset::Group; }
// The group row has a condition but no message for a missing or needless member, so readMembers
// lets both pass; fromJson then checks that the group exists.
const QVector<VariableProperty> kVariableProperties = {
    {.name = "name", .type = VariableProperty::Text, .always = true, .get = valueOf<&Variable::name>,
     .set = put<&Variable::name>},
    {.name = "init", .type = VariableProperty::Text, .always = true, .get = valueOf<&Variable::init>,
     .set = put<&Variable::init>},
    {.name = "reset", .type = VariableProperty::Choice, .choices = choicesOf(kResets),
     .get = nameOf<&Variable::reset, kResets>, .set = putNamed<&Variable::reset, kResets>},
    {.name = "group", .type = VariableProperty::Text, .always = true, .get = valueOf<&Variable::group>,
     .set = put<&Variable::group>, .written = resetsWithGroup},
    {.name = "calc", .type = VariableProperty::Choice, .choices = choicesOf(kCalcs),
     .get = nameOf<&Variable::calc, kCalcs>, .set = putNamed<&Variable::calc, kCalcs>},
    {.name = "expr", .type = VariableProperty::Text, .get = valueOf<&Variable::expr>, .set = put<&Variable::expr>},
};

using RelationProperty = Property<Relation>;
// All four are written each time, including a `source` that fromJson filled in from the alias.
const QVector<RelationProperty> kRelationProperties = {
    {.name = "alias", .type = RelationProperty::Text, .always = true, .get = valueOf<&Relation::alias>,
     .set = put<&Relation::alias>},
    {.name = "source", .type = RelationProperty::Text, .always = true, .get = valueOf<&Relation::source>,
     .set = put<&Relation::source>},
    {.name = "key", .type = RelationProperty::Text, .always = true, .get = valueOf<&Relation::key>,
     .set = put<&Relation::key>},
    {.name = "targetKey", .type = RelationProperty::Text, .always = true, .get = valueOf<&Relation::targetKey>,
     .set = put<&Relation::targetKey>},
};

// Pairs the key of a band with the Layout member that holds it, so reading, writing and the checks
// loop over this list and do not name bands one by one. Its order is the order of the bands in a
// written file. Headers and footers of groups belong to their Group and are not listed.
constexpr LayoutBand kBands[] = {
    {"title", "報表抬頭", &Layout::title},        {"pageHeader", "頁首", &Layout::pageHeader},
    {"columnHeader", "欄位標題", &Layout::columnHeader}, {"detail", "明細", &Layout::detail},
    {"summary", "報表總計", &Layout::summary},     {"pageFooter", "頁尾", &Layout::pageFooter},
};

// Reading with the path of each member, so an error names where it is.
class Reader {
public:
    // The name is kept only to go into the errors thrown by fail().
    explicit Reader(QString layout) : m_layout(std::move(layout)) {}

    // Being noreturn, it can end functions such as choice() and option() that have no value to
    // return at that point. The path goes in front of the message, as in "bands.detail.items[2]:
    // …".
    [[noreturn]] void fail(const QString& path, const QString& message) const {
        throw ReportError(ReportError::Layout, path.isEmpty() ? message : path + QStringLiteral(": ") + message,
                          m_layout);
    }

    // Refuses members the format does not know (a misspelt key is an error, not a silent default).
    void onlyKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> keys) const {
        QSet<QString> known;
        for (const char* k : keys) known.insert(QString::fromLatin1(k));
        // A comment is accepted in any object checked here, even where the table has no row for
        // it. In "page", for example, it is read past and not kept.
        known.insert(QStringLiteral("comment"));
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key())) fail(join(path, it.key()), QStringLiteral("未知的屬性"));
    }

    void onlyKeys(const QJsonObject& o, const QString& path, const QSet<QString>& keys) const {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!keys.contains(it.key()) && it.key() != u"comment") fail(join(path, it.key()), QStringLiteral("未知的屬性"));
    }

    // An empty path stands for the top object, whose members are named without a leading dot.
    static QString join(const QString& path, const QString& key) {
        return path.isEmpty() ? key : path + u'.' + key;
    }

    QJsonObject object(const QJsonValue& v, const QString& path) const {
        if (!v.isObject()) fail(path, QStringLiteral("應為物件 {…}"));
        return v.toObject();
    }
    QJsonArray array(const QJsonValue& v, const QString& path) const {
        if (!v.isArray()) fail(path, QStringLiteral("應為陣列 […]"));
        return v.toArray();
    }

    // An absent member and a null one both give the default. A number or a bool is refused and not
    // turned into text.
    QString string(const QJsonObject& o, const QString& path, const char* key, const QString& def = {}) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isString()) fail(join(path, QLatin1String(key)), QStringLiteral("應為文字"));
        return v.toString();
    }
    double number(const QJsonObject& o, const QString& path, const char* key, double def, double min = 0,
                  double max = 100000) const {
        QJsonValue v = o.value(QLatin1String(key));
        // The default is returned before the range check, so it may lie outside `min` and `max`.
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble()) fail(join(path, QLatin1String(key)), QStringLiteral("應為數字"));
        double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max)
            fail(join(path, QLatin1String(key)),
                 QStringLiteral("數值 %1 超出範圍 %2 至 %3").arg(d).arg(min).arg(max));
        return d;
    }
    int integer(const QJsonObject& o, const QString& path, const char* key, int def, int min, int max) const {
        // number() has checked the range by the time of the cast, so the value fits an int. 3.0
        // passes as 3, while 2.5 is refused.
        double d = number(o, path, key, def, min, max);
        if (d != std::floor(d)) fail(join(path, QLatin1String(key)), QStringLiteral("應為整數"));
        return static_cast<int>(d);
    }
    bool boolean(const QJsonObject& o, const QString& path, const char* key, bool def) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isBool()) fail(join(path, QLatin1String(key)), QStringLiteral("應為 true 或 false"));
        return v.toBool();
    }
    template <typename E>
    E choice(const QJsonObject& o, const QString& path, const char* key, E def,
             std::span<const Named<E>> options) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return def;
        // Collects the names while comparing, so that after a full pass without a match the error
        // can list what would have been accepted.
        QStringList names;
        for (const Named<E>& n : options) {
            if (s.compare(QLatin1String(n.name), Qt::CaseInsensitive) == 0) return n.value;
            names << QString::fromLatin1(n.name);
        }
        fail(join(path, QLatin1String(key)),
             QStringLiteral("\"%1\" 不是可用的值 (%2)").arg(s, names.join(QStringLiteral(", "))));
    }
    // One of `choices` (any letter case) as the choice writes it; empty when not given.
    QString option(const QJsonObject& o, const QString& path, const char* key,
                   const QVector<std::pair<const char*, const char*>>& choices, const char* refused = nullptr) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return s;
        QStringList names;
        for (const auto& [name, caption] : choices) {
            // Returning the spelling of the table matters: putNamed and the Switch case of
            // readMembers compare exactly, so "Landscape" must leave here as "landscape".
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
            names << QString::fromLatin1(name);
        }
        fail(join(path, QLatin1String(key)),
             (refused ? QString::fromUtf8(refused) : QStringLiteral("\"%1\" 不是可用的值 (%2)"))
                 .arg(s, names.join(QStringLiteral(", "))));
    }
    // Takes whatever QColor::fromString knows, colour names as well as "#rrggbb". readMembers
    // passes an invalid default and can so tell a missing colour from a given one.
    QColor color(const QJsonObject& o, const QString& path, const char* key, const QColor& def) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return def;
        QColor c = QColor::fromString(s);
        if (!c.isValid()) fail(join(path, QLatin1String(key)), QStringLiteral("\"%1\" 不是顏色").arg(s));
        return c;
    }

private:
    QString m_layout;
};

int lineOf(const QByteArray& json, int offset) {
    // Counts the line breaks in front of the byte offset: with one break before it the answer is
    // 2, and an offset in the first line gives 1.
    return static_cast<int>(json.left(offset).count('\n')) + 1;
}

// Reads the members of `table` from `o` into `obj`; a member not given (or
// given empty or null) keeps the value `obj` has. `known` are the other
// members `o` may have; `name` is the Name member's value when not given;
// `wanted` picks the members the object has, `own` reads those the table
// cannot (an item's font).
template <class T, class P>
void readMembers(const Reader& r, const QJsonObject& o, const QString& path, const QVector<P>& table, T& obj,
                 QSet<QString> known = {}, const QString& name = {},
                 const std::function<bool(const P&)>& wanted = {}, const std::function<void(const P&)>& own = {}) {
    // Members of a member object ("margins.left"): the object, or one number for all of them.
    QHash<QString, QJsonObject> inner;
    // For each inner object the members it may have, for example left, top, right and bottom under
    // "margins".
    QHash<QString, QSet<QString>> innerKeys;
    for (const P& p : table) {
        // A Present row is not added to the known keys, so "present" or "enabled" written in a
        // file is refused like a misspelt member.
        if (p.type == PropertyType::Present || (wanted && !wanted(p))) continue;
        const QString key = p.fileKey();
        // Only the part before the dot is a member of this object. The part after it is checked
        // against the inner object further down.
        known.insert(key.section(u'.', 0, 0));
        if (key.contains(u'.')) innerKeys[key.section(u'.', 0, 0)].insert(key.section(u'.', 1));
    }
    r.onlyKeys(o, path, known);
    for (auto it = innerKeys.begin(); it != innerKeys.end(); ++it) {
        const QJsonValue v = o.value(it.key());
        const QString ipath = Reader::join(path, it.key());
        // A single number stands for all members: "margins": 10 becomes an object with left, top,
        // right and bottom of 10, which then pass the usual range checks one by one.
        if (v.isDouble()) {
            QJsonObject all;
            for (const QString& k : it.value()) all.insert(k, v);
            inner.insert(it.key(), all);
        } else if (!v.isUndefined()) {
            inner.insert(it.key(), r.object(v, ipath));
            r.onlyKeys(inner[it.key()], ipath, it.value());
        }
    }
    for (const P& p : table) {
        if (wanted && !wanted(p)) continue;
        const QString fileKey = p.fileKey();
        const bool nested = fileKey.contains(u'.');
        // When the inner object was not given, operator[] adds an empty one, so its members simply
        // read as absent.
        const QJsonObject& from = nested ? inner[fileKey.section(u'.', 0, 0)] : o;
        const QString at = nested ? Reader::join(path, fileKey.section(u'.', 0, 0)) : path;
        // The byte array has to stay alive beside `key`, which points into it.
        const QByteArray keyText = (nested ? fileKey.section(u'.', 1) : fileKey).toLatin1();
        const char* key = keyText.constData();
        const QJsonValue given = from.value(QLatin1String(key));
        const bool isGiven = !given.isUndefined() && !given.isNull();
        // Stays invalid for a member that is not given; the test after the switch then leaves the
        // object's own value alone.
        QVariant v;
        switch (p.type) {
        // The default name comes in only when the member is absent or null; an empty name written
        // in the file is taken as it is.
        case PropertyType::Name: v = r.string(from, at, key, name); break;
        case PropertyType::Text:
        case PropertyType::Trimmed:
        case PropertyType::Required: v = r.string(from, at, key); break;
        case PropertyType::Number:
            if (isGiven) v = r.number(from, at, key, 0, p.min, p.max);
            break;
        case PropertyType::Count:
            if (isGiven) v = r.integer(from, at, key, 0, int(p.min), int(p.max));
            break;
        case PropertyType::Flag:
            if (isGiven) v = r.boolean(from, at, key, false);
            break;
        case PropertyType::Choice: v = r.option(from, at, key, p.choices, p.refused); break;
        case PropertyType::Switch: {
            const QString s = r.option(from, at, key, p.choices, p.refused);
            // The second choice is the true one, so "orientation": "landscape" sets true and
            // "portrait" sets false. writeMembers relies on the same order.
            if (!s.isEmpty()) v = s == QLatin1String(p.choices[1].first);
            break;
        }
        case PropertyType::Color:
        case PropertyType::Fill: {
            const QColor c = r.color(from, at, key, QColor());
            // Turned back into text because the setter of a colour row, putColor, expects the
            // written form.
            if (c.isValid()) v = colorName(c);
            break;
        }
        case PropertyType::Font:
            if (own) own(p);
            break;
        // Getting this far means that the object was in the file, and that alone sets the flag.
        case PropertyType::Present: v = true; break;
        }
        // Empty text counts as not given, so "printer": "" keeps the value the object had. Names
        // are exempt, and their default was already supplied above.
        if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty() && p.type != PropertyType::Name))
            p.set(obj, v);
    }
    // Members the file must give, or must not, by what the object holds.
    for (const P& p : table) {
        // This needs a second pass, because the condition of a row may depend on any other member.
        // With paper "A4" a given width is refused as needless, and with paper "custom" and a
        // width alone the missing height is reported.
        if ((!p.missing && !p.stray) || (wanted && !wanted(p))) continue;
        const QString fileKey = p.fileKey();
        const bool given = fileKey.contains(u'.') ? inner[fileKey.section(u'.', 0, 0)].contains(fileKey.section(u'.', 1))
                                                  : o.contains(fileKey);
        const bool applies = !p.written || p.written(obj);
        if (applies && !given && p.missing) r.fail(path, QString::fromUtf8(p.missing));
        if (!applies && given && p.stray) r.fail(path, QString::fromUtf8(p.stray));
    }
}

FontSpec readFont(const Reader& r, const QJsonObject& o, const QString& path, const FontSpec& base) {
    // Starting from a copy of `base` is what makes fonts inherit: an object with nothing but
    // "bold" keeps the name and size of the base.
    FontSpec f = base;
    readMembers(r, o, path, fontProperties(), f);
    return f;
}

void readPage(const Reader& r, const QJsonObject& o, const QString& path, PageSetup& p) {
    readMembers(r, o, path, pageProperties(), p);
    const QSizeF size = p.pageSize();
    // The margins can be judged only after the paper and the orientation are known. They must
    // leave some room between them, so on a page 210 mm wide a left margin of 100 with a right one
    // of 110 is refused.
    if (p.left + p.right >= size.width() || p.top + p.bottom >= size.height())
        r.fail(Reader::join(path, QStringLiteral("margins")), QStringLiteral("邊界大於紙張"));
}

Item readItem(const Reader& r, const QJsonObject& o, const QString& path, const Layout& layout, int index) {
    Item it;
    // The kind has to be known first, since it decides which rows of the table apply to the item.
    it.kind = r.choice(o, path, "type", ItemKind::Text, itemKinds());
    // choice() answers Text for a missing type, so the absence has to be tested on the object
    // itself.
    if (!o.contains(QLatin1String("type"))) r.fail(path, QStringLiteral("缺少 type"));
    // The fallback for an item without a font of its own. The layout's font must therefore be read
    // before any band.
    it.fontSpec = layout.font;
    // "type" is passed as a known key because it has no row in the table. The first item gets the
    // default name "#1", and itemText counts in the same way.
    readMembers<Item, ItemProperty>(
        r, o, path, itemProperties(), it, {QStringLiteral("type")}, QStringLiteral("#%1").arg(index + 1),
        [&it](const ItemProperty& p) { return p.has(it.kind); },
        [&](const ItemProperty& p) {
            // A font is either the name of an entry in "fonts" or an object whose missing members
            // come from the layout's font.
            QJsonValue f = o.value(QLatin1String(p.name));
            const QString fpath = Reader::join(path, QLatin1String(p.name));
            if (f.isString()) {
                it.font = f.toString();
                if (!layout.fonts.contains(it.font))
                    r.fail(fpath, QStringLiteral("字型 \"%1\" 未在 fonts 中定義").arg(it.font));
                // Both the name and the resolved font are kept. For a font object the name stays
                // empty, and itemText uses that to decide which of the two forms to write.
                it.fontSpec = layout.fonts.value(it.font);
            } else if (f.isObject()) {
                it.fontSpec = readFont(r, f.toObject(), fpath, layout.font);
            } else if (!f.isUndefined()) {
                r.fail(fpath, QStringLiteral("應為字型名稱或字型物件"));
            }
        });

    switch (it.kind) {
    case ItemKind::Text:
        // The member must be there, but its text may be empty.
        if (!o.contains(QLatin1String("text"))) r.fail(path, QStringLiteral("文字項目缺少 text"));
        break;
    case ItemKind::Field:
    case ItemKind::Picture:
    case ItemKind::Chart:
        if (it.expr.trimmed().isEmpty()) r.fail(path, QStringLiteral("缺少運算式 expr"));
        break;
    case ItemKind::Line:
        // One of the two sizes must be 0: 50 by 0 is a horizontal line and 0 by 50 a vertical one,
        // while 50 by 10 is refused.
        if (it.width > 0 && it.height > 0)
            r.fail(path, QStringLiteral("線條須為水平 (height 0) 或垂直 (width 0)"));
        break;
    case ItemKind::Box:
        break;
    }
    // Text is refused without a width, but its height may be 0, unlike that of a picture, chart or
    // box.
    if ((it.kind == ItemKind::Text || it.kind == ItemKind::Field) && it.width <= 0)
        r.fail(path, QStringLiteral("文字項目須有寬度 width"));
    if ((it.kind == ItemKind::Picture || it.kind == ItemKind::Chart || it.kind == ItemKind::Box) &&
        (it.width <= 0 || it.height <= 0))
        r.fail(path, QStringLiteral("須有寬度 width 與高度 height"));
    return it;
}

Band readBand(const Reader& r, const QJsonValue& v, const QString& path, const Layout& layout) {
    Band b;
    // An absent band and a null one are not errors; the band stays as constructed and no items are
    // read.
    if (v.isUndefined() || v.isNull()) return b;
    QJsonObject o = r.object(v, path);
    // Sets `present` too, so even an empty object {} makes the band part of the layout. "items"
    // has no row in the table and is named here as a further known key.
    readMembers(r, o, path, bandProperties(), b, {QStringLiteral("items")});
    QJsonValue items = o.value(QLatin1String("items"));
    if (!items.isUndefined()) {
        const QString ipath = Reader::join(path, QStringLiteral("items"));
        QJsonArray a = r.array(items, ipath);
        for (int i = 0; i < a.size(); ++i) {
            // The index in the path starts at 0, while the default name of the same item starts at
            // 1: "items[0]" is "#1".
            const QString p = QStringLiteral("%1[%2]").arg(ipath).arg(i);
            b.items.append(readItem(r, r.object(a[i], p), p, layout, i));
        }
    }
    return b;
}

}  // namespace

// The tables behind these accessors are filled during static initialisation, so initialisers of
// globals in other source files must not depend on them.
const QVector<ItemProperty>& itemProperties() { return kItemProperties; }
const QVector<Property<PageSetup>>& pageProperties() { return kPageProperties; }
const QVector<Property<FontSpec>>& fontProperties() { return kFontProperties; }
const QVector<Property<FontSubstitute>>& fontSubstituteProperties() { return kSubstituteProperties; }
const QVector<Property<LabelSheet>>& labelProperties() { return kLabelProperties; }
const QVector<Property<Band>>& bandProperties() { return kBandProperties; }
const QVector<Property<Group>>& groupProperties() { return kGroupProperties; }
const QVector<Property<Variable>>& variableProperties() { return kVariableProperties; }
const QVector<Property<Relation>>& relationProperties() { return kRelationProperties; }

std::span<const Named<ItemKind>> itemKinds() { return kKinds; }

// A value that is not in the table gives the first row, so the reference is valid in every case.
const Named<ItemKind>& itemKind(ItemKind kind) {
    for (const Named<ItemKind>& k : kKinds)
        if (k.value == kind) return k;
    return kKinds[0];
}

std::span<const LayoutBand> layoutBands() { return kBands; }

// Finds the row by comparing member pointers, so it works for the bands of Layout itself; a
// pointer without a row gives the title band.
const LayoutBand& layoutBand(Band Layout::*band) {
    for (const LayoutBand& b : kBands)
        if (b.band == band) return b;
    return kBands[0];
}

// Compares with regard to case and gives null for an unknown name, which the caller has to check.
// The pointer leads into the static table and is not to be freed.
const ItemProperty* itemProperty(QStringView name) {
    for (const ItemProperty& p : kItemProperties)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}

// Stores the table's spelling, so "a4" becomes "A4", and the size that QPageSize gives in
// millimetres, 210 by 297 for A4. An unknown name, "custom" among them, returns false and leaves
// the three fields untouched.
bool PageSetup::setPaper(const QString& name) {
    for (const PaperName& p : kPapers) {
        if (name.compare(QLatin1String(p.name), Qt::CaseInsensitive) == 0) {
            paper = QString::fromLatin1(p.name);
            QSizeF s = QPageSize(p.id).size(QPageSize::Millimeter);
            width = s.width();
            height = s.height();
            return true;
        }
    }
    return false;
}

void PageSetup::clearPrinter() {
    printer.clear();
    source.clear();
    copies = 1;
}

int Layout::labelRows() const {
    // Zero means that this is not a label layout; with labels enabled the result is at least 1.
    if (!labels.enabled) return 0;
    if (labels.down > 0) return labels.down;
    const double avail = page.pageSize().height() - page.top - page.bottom;
    // n rows take n heights and n - 1 gaps, so n is at most (avail + vgap) / (height + vgap). With
    // 277 mm available, a height of 30 and a gap of 2 this is 279 / 32 = 8.7, so 8 rows. The tiny
    // addend keeps a column that fits exactly from losing a row to rounding.
    const int n = static_cast<int>(std::floor((avail + labels.vgap + 1e-6) / (labels.height + labels.vgap)));
    // A label taller than the space still gets one row.
    return std::max(1, n);
}

Layout Layout::fromJson(const QByteArray& json, const QString& name) {
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    // The parser reports a byte offset, which is turned into a line number for the user. No member
    // path exists yet at this point.
    if (err.error != QJsonParseError::NoError)
        throw ReportError(ReportError::Layout,
                          QStringLiteral("第 %1 行: JSON 格式錯誤 (%2)")
                              .arg(lineOf(json, err.offset))
                              .arg(err.errorString()),
                          name);
    Reader r(name);
    if (!doc.isObject()) r.fail({}, QStringLiteral("報表格式應為 JSON 物件"));
    const QJsonObject o = doc.object();
    r.onlyKeys(o, {}, {"format", "page", "font", "fonts", "fontSubstitutes", "variables", "relations", "labels",
                       "bands", "groups"});
    Layout l;
    l.name = name;
    l.comment = r.string(o, {}, "comment");
    // A file without "format" counts as version 1. The range reaches beyond 1 so that a 2 gets the
    // message about an unsupported version and not one about a number out of range.
    int format = r.integer(o, {}, "format", 1, 1, 1000);
    if (format != 1) r.fail(QStringLiteral("format"), QStringLiteral("不支援的格式版本 %1").arg(format));

    if (o.contains(QLatin1String("page"))) readPage(r, r.object(o.value(QLatin1String("page")), QStringLiteral("page")),
                                                    QStringLiteral("page"), l.page);
    // Read ahead of "fonts" and the bands, since named fonts, item font objects and items without
    // a font all start from it.
    if (o.contains(QLatin1String("font")))
        l.font = readFont(r, r.object(o.value(QLatin1String("font")), QStringLiteral("font")), QStringLiteral("font"),
                          FontSpec());
    if (o.contains(QLatin1String("fonts"))) {
        QJsonObject fo = r.object(o.value(QLatin1String("fonts")), QStringLiteral("fonts"));
        for (auto it = fo.begin(); it != fo.end(); ++it) {
            const QString p = QStringLiteral("fonts.") + it.key();
            l.fonts.insert(it.key(), readFont(r, r.object(it.value(), p), p, l.font));
        }
    }
    if (o.contains(QLatin1String("fontSubstitutes"))) {
        QJsonObject so = r.object(o.value(QLatin1String("fontSubstitutes")), QStringLiteral("fontSubstitutes"));
        for (auto it = so.begin(); it != so.end(); ++it) {
            const QString p = QStringLiteral("fontSubstitutes.") + it.key();
            FontSubstitute sub;
            readMembers(r, r.object(it.value(), p), p, fontSubstituteProperties(), sub);
            // One family is enough for both targets. After the two lines below neither is empty,
            // and a saved layout then names both.
            if (sub.print.isEmpty() && sub.screen.isEmpty()) r.fail(p, QStringLiteral("須有 print 或 screen"));
            if (sub.print.isEmpty()) sub.print = sub.screen;
            if (sub.screen.isEmpty()) sub.screen = sub.print;
            l.fontSubstitutes.insert(it.key(), sub);
        }
    }

    // Without "bands" an empty object takes its place, so each band reads as absent in the loop
    // below. Whether the layout has any band at all is checked at the end.
    const QJsonObject bands = o.contains(QLatin1String("bands"))
                                  ? r.object(o.value(QLatin1String("bands")), QStringLiteral("bands"))
                                  : QJsonObject();
    QSet<QString> bandNames;
    for (const LayoutBand& b : layoutBands()) bandNames.insert(QString::fromLatin1(b.name));
    r.onlyKeys(bands, QStringLiteral("bands"), bandNames);
    // The member pointer in each row selects the field to fill. `l` is also passed for its fonts,
    // which have to be complete by now.
    for (const LayoutBand& b : layoutBands())
        l.*b.band = readBand(r, bands.value(QLatin1String(b.name)), QStringLiteral("bands.") + QLatin1String(b.name), l);

    // Kept beyond the groups for the variables, which may name one of them to reset with. That is
    // why groups are read first.
    QSet<QString> groupNames;
    if (o.contains(QLatin1String("groups"))) {
        QJsonArray a = r.array(o.value(QLatin1String("groups")), QStringLiteral("groups"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("groups[%1]").arg(i);
            QJsonObject g = r.object(a[i], p);
            Group gr;
            // "header" and "footer" are announced as known here and read below. The first group
            // without a name becomes "g1".
            readMembers(r, g, p, groupProperties(), gr, {QStringLiteral("header"), QStringLiteral("footer")},
                        QStringLiteral("g%1").arg(i + 1));
            // Automatic names count as well: if the first group is called "g2" and the second has
            // no name, the second is refused as a duplicate.
            if (groupNames.contains(gr.name)) r.fail(p, QStringLiteral("群組名稱 \"%1\" 重複").arg(gr.name));
            groupNames.insert(gr.name);
            if (gr.expr.trimmed().isEmpty()) r.fail(p, QStringLiteral("群組缺少運算式 expr"));
            gr.header = readBand(r, g.value(QLatin1String("header")), p + QStringLiteral(".header"), l);
            gr.footer = readBand(r, g.value(QLatin1String("footer")), p + QStringLiteral(".footer"), l);
            l.groups.append(gr);
        }
    }

    // Shared by variables and relations, so that a relation alias cannot equal a variable or
    // another alias.
    QSet<QString> names;
    if (o.contains(QLatin1String("variables"))) {
        QJsonArray a = r.array(o.value(QLatin1String("variables")), QStringLiteral("variables"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("variables[%1]").arg(i);
            Variable var;
            readMembers(r, r.object(a[i], p), p, variableProperties(), var);
            if (!isIdentifier(var.name)) r.fail(p, QStringLiteral("變數名稱 \"%1\" 無效").arg(var.name));
            if (names.contains(var.name)) r.fail(p, QStringLiteral("變數 \"%1\" 重複").arg(var.name));
            names.insert(var.name);
            // A blank start value becomes the text "0", so no variable is left with an empty
            // `init`.
            if (var.init.trimmed().isEmpty()) var.init = QStringLiteral("0");
            if (var.reset == Reset::Group && !groupNames.contains(var.group))
                r.fail(p, QStringLiteral("依群組重設的變數須指定存在的群組 group"));
            // A sum needs something to add up, whereas a count is accepted without an expression.
            if (var.calc == Calc::Sum && var.expr.trimmed().isEmpty())
                r.fail(p, QStringLiteral("加總變數缺少運算式 expr"));
            l.variables.append(var);
        }
    }

    if (o.contains(QLatin1String("relations"))) {
        QJsonArray a = r.array(o.value(QLatin1String("relations")), QStringLiteral("relations"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("relations[%1]").arg(i);
            Relation rel;
            readMembers(r, r.object(a[i], p), p, relationProperties(), rel);
            if (!isIdentifier(rel.alias)) r.fail(p, QStringLiteral("關聯別名 \"%1\" 無效").arg(rel.alias));
            if (names.contains(rel.alias)) r.fail(p, QStringLiteral("關聯別名 \"%1\" 與變數同名").arg(rel.alias));
            names.insert(rel.alias);
            // The alias serves as the source name when none is given, so the short form of a
            // relation has alias, key and targetKey.
            if (rel.source.isEmpty()) rel.source = rel.alias;
            if (rel.key.trimmed().isEmpty() || rel.targetKey.isEmpty())
                r.fail(p, QStringLiteral("關聯須有 key 與 targetKey"));
            l.relations.append(rel);
        }
    }

    if (o.contains(QLatin1String("labels"))) {
        const QString p = QStringLiteral("labels");
        QJsonObject v = r.object(o.value(QLatin1String("labels")), p);
        // A reference into `l`, so the members land in the layout directly and reading them also
        // sets `labels.enabled`, which the checks at the end use.
        LabelSheet& s = l.labels;
        readMembers(r, v, p, labelProperties(), s);
        // True for any band except detail that the layout has. Labels repeat the detail band
        // alone, so such a band or a group is refused; this needs the bands and groups to have
        // been read already.
        const auto others = [&l](const LayoutBand& b) { return b.band != &Layout::detail && (l.*b.band).present; };
        if (std::ranges::any_of(layoutBands(), others) || !l.groups.isEmpty())
            r.fail(p, QStringLiteral("標籤格式只有明細區段 (detail)"));
        const QSizeF size = l.page.pageSize();
        // Adds the left margin, the labels and the gaps between them; the right margin is not
        // counted. With a margin of 5, labels of 66 and gaps of 2.5, three take 5 + 198 + 5 = 208
        // mm and fit a page of 210, while four take 276.5 and are refused. The 0.01 mm absorbs
        // rounding.
        if (l.page.left + s.across * s.width + (s.across - 1) * s.hgap > size.width() + 0.01)
            r.fail(p, QStringLiteral("一排 %1 張標籤超出紙張寬度").arg(s.across));
    }
    const auto present = [&l](const LayoutBand& b) { return (l.*b.band).present; };
    // A layout must have something to print: a band or a group, or for labels the detail band,
    // which the next check demands.
    if (!l.labels.enabled && l.groups.isEmpty() && std::ranges::none_of(layoutBands(), present))
        r.fail(QStringLiteral("bands"), QStringLiteral("報表格式沒有任何區段"));
    if (l.labels.enabled && !l.detail.present) r.fail(QStringLiteral("bands"), QStringLiteral("標籤格式缺少明細區段"));
    return l;
}

Layout Layout::load(const QString& path) {
    // Drops only the last suffix, so "goods.v2.json" gives "goods.v2". The name goes into the
    // layout and into its errors.
    const QString name = QFileInfo(path).completeBaseName();
    const files::ReadResult r = files::readRegular(path);
    // A file that cannot be read raises the same kind of error as a malformed one, so a caller has
    // one kind to handle for both.
    if (!r.ok) throw ReportError(ReportError::Layout, QStringLiteral("無法開啟報表格式檔 %1 (%2)").arg(path, r.error), name);
    return fromJson(r.bytes, name);
}

// ---- writing -------------------------------------------------------------

namespace {

// JSON text with members in the order a reader expects (type first), one
// item per line. Values are kept as JSON text.
using Members = QVector<QPair<QString, QString>>;

QString json(const QJsonValue& v) {
    if (v.isString()) {
        // A string is wrapped in an array because QJsonDocument holds only arrays and objects.
        // Cutting off the two brackets leaves the quoted and escaped text: ["a"] becomes "a" with
        // its quotes.
        QByteArray t = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(t.mid(1, t.size() - 2));
    }
    // Twelve significant digits hide the noise of binary fractions, so 0.1 + 0.2 is written as
    // 0.3.
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 12);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

QString inlineObject(const Members& m) {
    QStringList parts;
    // The values are JSON text already and go in as they are; only the keys are quoted and escaped
    // here.
    for (const auto& [k, v] : m) parts << json(k) + QStringLiteral(": ") + v;
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

void add(Members& m, const char* key, const QJsonValue& v) { m.append({QString::fromLatin1(key), json(v)}); }

// The members of `table` that `obj` writes: those that differ from `base`,
// or without a base those written always and those that differ from the
// object's default (an item's name: from `name`). `wanted` and `own` as
// when reading.
template <class T, class P>
Members writeMembers(const QVector<P>& table, const T& obj, const T* base = nullptr, const QString& name = {},
                     const std::function<bool(const P&)>& wanted = {},
                     const std::function<void(Members&, const P&)>& own = {}) {
    // A default-constructed object of the same type, made once, that shows which values need not
    // be written.
    static const T plain{};
    Members m;
    QHash<QString, Members> inner;  // members of a member object, by its name
    for (const P& p : table) {
        // Leaves out what the file expresses by other means: `present` by the object being there,
        // and the width and height of a named paper by its name.
        if (p.type == PropertyType::Present || (wanted && !wanted(p)) || (p.written && !p.written(obj))) continue;
        if (p.type == PropertyType::Font) {
            if (own) own(m, p);
            continue;
        }
        const QVariant v = p.get(obj);
        // With a base only the difference counts, even for rows marked `always`: a font equal to
        // the layout's except for its weight is written as {"bold": true}. Without a base a member
        // is skipped when it is not marked and has its default, or for a name when it equals the
        // automatic one.
        if (base ? v == p.get(*base)
                 : !p.always && (p.type == PropertyType::Name ? v.toString() == name : v == p.get(plain)))
            continue;
        const QString key = p.fileKey();
        Members* to = &m;
        if (key.contains(u'.')) {
            const QString outer = key.section(u'.', 0, 0);
            // Reserves the place of the inner object at its first member, with empty text that is
            // filled in after the loop. "margins" thus stands where its first written margin
            // would.
            if (!inner.contains(outer)) m.append({outer, QString()});
            // Fetched anew for each member, since a later insertion into the hash may move its
            // entries.
            to = &inner[outer];
        }
        const QString leaf = key.section(u'.', -1);
        switch (p.type) {
        case PropertyType::Number: to->append({leaf, json(v.toDouble())}); break;
        case PropertyType::Count: to->append({leaf, json(v.toInt())}); break;
        case PropertyType::Flag: to->append({leaf, json(v.toBool())}); break;
        case PropertyType::Switch:
            // The reverse of reading: true takes the second choice and false the first.
            to->append({leaf, json(QString::fromLatin1(p.choices[v.toBool() ? 1 : 0].first))});
            break;
        // The getters of the remaining types give text already, colours and choices included.
        default: to->append({leaf, json(v.toString())}); break;
        }
    }
    // Finds the reserved places by key, so no ordinary member of a table may have the same name as
    // an inner object.
    for (auto& [key, text] : m)
        if (inner.contains(key)) text = inlineObject(inner.value(key));
    return m;
}

Members fontMembers(const FontSpec& f, const FontSpec* base) { return writeMembers(fontProperties(), f, base); }

QString itemText(const Item& it, const Layout& l, int index) {
    Members m;
    add(m, "type", QString::fromLatin1(itemKind(it.kind).name));
    // Uses the same numbering as readItem. An item still called "#3" in third place is written
    // without a name and gets it again on reading; moved to another place, the same item is
    // written with its name.
    m += writeMembers<Item, ItemProperty>(
        itemProperties(), it, nullptr, QStringLiteral("#%1").arg(index + 1),
        [&it](const ItemProperty& p) { return p.has(it.kind); },
        [&](Members& to, const ItemProperty& p) {
            // A named font goes out by its name, any other as its difference from the layout's
            // font, and one equal to that font not at all. readItem starts from the layout's font,
            // which restores the last two.
            if (!it.font.isEmpty()) add(to, p.name, it.font);
            else if (!(it.fontSpec == l.font))
                to.append({QString::fromLatin1(p.name), inlineObject(fontMembers(it.fontSpec, &l.font))});
        });
    return inlineObject(m);
}

// Members one per line, each after `indent`.
QStringList lines(const Members& m, const QString& indent) {
    QStringList out;
    for (const auto& [k, v] : m) out << indent + json(k) + QStringLiteral(": ") + v;
    return out;
}

QString bandText(const Band& b, const Layout& l, const QString& indent) {
    const QString in = indent + QStringLiteral("  ");
    // The height is written in any case, so the list has at least one entry even for an otherwise
    // plain band.
    QStringList members = lines(writeMembers(bandProperties(), b), in);
    if (!b.items.isEmpty()) {
        QStringList items;
        // Each item takes one line of its own, two blanks deeper than "items"; its position
        // decides its automatic name.
        for (int i = 0; i < b.items.size(); ++i) items << in + QStringLiteral("  ") + itemText(b.items[i], l, i);
        members << in + QStringLiteral("\"items\": [\n") + items.join(QStringLiteral(",\n")) + u'\n' + in + u']';
    }
    return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + u'\n' + indent + u'}';
}

// A block of members, one per line, inside braces or brackets.
QString block(const QStringList& lines, const QString& indent, QChar open, QChar close) {
    // The opening sign gets no indent because it follows a key or an indent already written. The
    // lines must bring their own indent, and `indent` is for the closing sign alone.
    return QString(open) + u'\n' + lines.join(QStringLiteral(",\n")) + u'\n' + indent + close;
}

}  // namespace

QByteArray Layout::toJson() const {
    QStringList top;
    const QString in1 = QStringLiteral("  "), in2 = QStringLiteral("    ");
    auto member = [&](const char* key, const QString& value) { top << in1 + json(QString::fromLatin1(key)) + QStringLiteral(": ") + value; };
    // The one version that fromJson accepts.
    member("format", QStringLiteral("1"));
    if (!comment.isEmpty()) member("comment", json(comment));

    member("page", inlineObject(writeMembers(pageProperties(), page)));
    // Written without a base, so name and size are there in any case; the other fonts of the file
    // are stored relative to this one.
    member("font", inlineObject(fontMembers(font, nullptr)));

    if (!fonts.isEmpty()) {
        QStringList f;
        // Only the differences from the layout's font are written. A named font equal to it
        // becomes {} and reads back the same.
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            f << in2 + json(it.key()) + QStringLiteral(": ") + inlineObject(fontMembers(it.value(), &font));
        member("fonts", block(f, in1, u'{', u'}'));
    }
    if (!fontSubstitutes.isEmpty()) {
        QStringList f;
        for (auto it = fontSubstitutes.begin(); it != fontSubstitutes.end(); ++it)
            f << in2 + json(it.key()) + QStringLiteral(": ") +
                     inlineObject(writeMembers(fontSubstituteProperties(), it.value()));
        member("fontSubstitutes", block(f, in1, u'{', u'}'));
    }
    if (!variables.isEmpty()) {
        QStringList v;
        for (const Variable& var : variables) v << in2 + inlineObject(writeMembers(variableProperties(), var));
        member("variables", block(v, in1, u'[', u']'));
    }
    if (!relations.isEmpty()) {
        QStringList v;
        for (const Relation& r : relations) v << in2 + inlineObject(writeMembers(relationProperties(), r));
        member("relations", block(v, in1, u'[', u']'));
    }
    // Left out when labels are off, because the mere presence of the object would turn them on
    // when read.
    if (labels.enabled) member("labels", inlineObject(writeMembers(labelProperties(), labels)));

    QStringList b;
    // An absent band is left out altogether, since writing it even as {} would make it present on
    // the next reading.
    for (const LayoutBand& band : layoutBands())
        if ((this->*band.band).present)
            b << in2 + json(QString::fromLatin1(band.name)) + QStringLiteral(": ") + bandText(this->*band.band, *this, in2);
    // A layout of groups alone has no "bands" member, which fromJson reads like an empty object.
    if (!b.isEmpty()) member("bands", block(b, in1, u'{', u'}'));

    if (!groups.isEmpty()) {
        QStringList gs;
        const QString in3 = QStringLiteral("      ");
        for (const Group& g : groups) {
            // The header and footer follow the table's members as blocks of their own, each only
            // when it is present, for the same reason as the bands above.
            QStringList m = lines(writeMembers(groupProperties(), g), in3);
            if (g.header.present) m << in3 + QStringLiteral("\"header\": ") + bandText(g.header, *this, in3);
            if (g.footer.present) m << in3 + QStringLiteral("\"footer\": ") + bandText(g.footer, *this, in3);
            gs << in2 + block(m, in2, u'{', u'}');
        }
        member("groups", block(gs, in1, u'[', u']'));
    }
    return (block(top, QString(), u'{', u'}') + u'\n').toUtf8();
}

bool Layout::save(const QString& path, QString* error) const {
    // QSaveFile writes to a temporary file and replaces the target in commit(), so a failed save
    // leaves an existing layout as it was.
    QSaveFile f(path);
    // The steps depend on each other: commit() is reached only after a successful open and write,
    // and otherwise the temporary file is dropped when `f` goes out of scope. `error` may be null.
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace zq::report
