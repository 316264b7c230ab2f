#include "platform/report/layout.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSet>

#include <cmath>

namespace zq::report {

namespace {

struct PaperName {
    const char* name;
    QPageSize::PageSizeId id;
};
constexpr PaperName kPapers[] = {
    {"A3", QPageSize::A3},         {"A4", QPageSize::A4},         {"A5", QPageSize::A5},
    {"B4", QPageSize::B4},         {"B5", QPageSize::B5},         {"Letter", QPageSize::Letter},
    {"Legal", QPageSize::Legal},
};

bool isIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_$][A-Za-z0-9_$]*$"));
    return re.match(s).hasMatch();
}

QString colorName(const QColor& c) {
    if (!c.isValid()) return {};
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

constexpr unsigned bit(ItemKind k) { return 1u << static_cast<int>(k); }
constexpr unsigned kAll = bit(ItemKind::Text) | bit(ItemKind::Field) | bit(ItemKind::Line) | bit(ItemKind::Box) |
                          bit(ItemKind::Picture) | bit(ItemKind::Chart);
constexpr unsigned kTextual = bit(ItemKind::Text) | bit(ItemKind::Field);
constexpr unsigned kLines = bit(ItemKind::Line) | bit(ItemKind::Box);
constexpr unsigned kExpr = bit(ItemKind::Field) | bit(ItemKind::Picture) | bit(ItemKind::Chart);

const char* alignName(HAlign a) { return a == HAlign::Center ? "center" : a == HAlign::Right ? "right" : "left"; }
const char* valignName(VAlign a) { return a == VAlign::Top ? "top" : a == VAlign::Bottom ? "bottom" : "middle"; }
const char* styleName(Qt::PenStyle s) {
    return s == Qt::DashLine ? "dash" : s == Qt::DotLine ? "dot" : s == Qt::DashDotLine ? "dashdot" : "solid";
}

// The value of member M of an item, and setting it.
template <auto M>
QVariant valueOf(const Item& it) {
    return QVariant::fromValue(it.*M);
}
template <auto M>
void put(Item& it, const QVariant& v) {
    it.*M = v.value<std::remove_cvref_t<decltype(it.*M)>>();
}
template <QColor Item::*M>
QVariant colorOf(const Item& it) {
    return colorName(it.*M);
}
template <QColor Item::*M>
void putColor(Item& it, const QVariant& v) {
    const QString s = v.toString();
    it.*M = s.isEmpty() ? QColor() : QColor::fromString(s);
}

const QVector<ItemProperty> kItemProperties = {
    {"name", "名稱", ItemProperty::Name, kAll, 0, 0, {}, false, valueOf<&Item::name>, put<&Item::name>},
    {"comment", "註解", ItemProperty::Text, kAll, 0, 0, {}, false, valueOf<&Item::comment>, put<&Item::comment>},
    {"x", "X 位置(mm)", ItemProperty::Number, kAll, -1000, 5000, {}, true, valueOf<&Item::x>, put<&Item::x>},
    {"y", "Y 位置(mm)", ItemProperty::Number, kAll, -1000, 5000, {}, true, valueOf<&Item::y>, put<&Item::y>},
    {"width", "寬度(mm)", ItemProperty::Number, kAll, 0, 5000, {}, true, valueOf<&Item::width>, put<&Item::width>},
    {"height", "高度(mm)", ItemProperty::Number, kAll, 0, 5000, {}, true, valueOf<&Item::height>, put<&Item::height>},
    {"text", "文字", ItemProperty::Text, bit(ItemKind::Text), 0, 0, {}, true, valueOf<&Item::text>, put<&Item::text>},
    {"expr", "運算式", ItemProperty::Trimmed, kExpr, 0, 0, {}, false, valueOf<&Item::expr>, put<&Item::expr>},
    {"printWhen", "列印條件", ItemProperty::Trimmed, kAll, 0, 0, {}, false, valueOf<&Item::printWhen>, put<&Item::printWhen>},
    {"picture", "數字格式", ItemProperty::Text, bit(ItemKind::Field), 0, 0, {}, false, valueOf<&Item::picture>, put<&Item::picture>},
    {"align", "水平對齊", ItemProperty::Choice, kTextual, 0, 0, {{"left", "靠左"}, {"center", "置中"}, {"right", "靠右"}},
     false, [](const Item& it) -> QVariant { return QString::fromLatin1(alignName(it.align)); },
     [](Item& it, const QVariant& v) {
         const QString s = v.toString();
         it.align = s == u"center" ? HAlign::Center : s == u"right" ? HAlign::Right : HAlign::Left;
     }},
    {"valign", "垂直對齊", ItemProperty::Choice, kTextual, 0, 0, {{"top", "靠上"}, {"middle", "置中"}, {"bottom", "靠下"}},
     false, [](const Item& it) -> QVariant { return QString::fromLatin1(valignName(it.valign)); },
     [](Item& it, const QVariant& v) {
         const QString s = v.toString();
         it.valign = s == u"top" ? VAlign::Top : s == u"bottom" ? VAlign::Bottom : VAlign::Middle;
     }},
    {"font", "字型", ItemProperty::Font, kTextual, 0, 0, {}, false, valueOf<&Item::font>, put<&Item::font>},
    {"color", "顏色", ItemProperty::Color, kTextual | kLines, 0, 0, {}, false, colorOf<&Item::color>, putColor<&Item::color>},
    {"fill", "填色", ItemProperty::Fill, bit(ItemKind::Box), 0, 0, {}, false, colorOf<&Item::fill>, putColor<&Item::fill>},
    {"pen", "線寬(mm)", ItemProperty::Number, kLines, 0, 50, {}, false, valueOf<&Item::pen>, put<&Item::pen>},
    {"style", "線型", ItemProperty::Choice, kLines, 0, 0,
     {{"solid", "實線"}, {"dash", "虛線"}, {"dot", "點線"}, {"dashdot", "點虛線"}}, false,
     [](const Item& it) -> QVariant { return QString::fromLatin1(styleName(it.penStyle)); },
     [](Item& it, const QVariant& v) {
         const QString s = v.toString();
         it.penStyle = s == u"dash" ? Qt::DashLine : s == u"dot" ? Qt::DotLine
                       : s == u"dashdot" ? Qt::DashDotLine : Qt::SolidLine;
     }},
    {"radius", "圓角(mm)", ItemProperty::Number, bit(ItemKind::Box), 0, 1000, {}, false, valueOf<&Item::radius>, put<&Item::radius>},
    {"wrap", "自動換行", ItemProperty::Flag, kTextual, 0, 0, {}, false, valueOf<&Item::wrap>, put<&Item::wrap>},
    {"stretch", "延伸", ItemProperty::Flag, kTextual | kLines, 0, 0, {}, false, valueOf<&Item::stretch>, put<&Item::stretch>},
    {"shrink", "縮小字型以符合寬度", ItemProperty::Flag, kTextual, 0, 0, {}, false, valueOf<&Item::shrink>, put<&Item::shrink>},
    {"fit", "圖片大小", ItemProperty::Choice, bit(ItemKind::Picture), 0, 0, {{"keep", "保持比例"}, {"stretch", "填滿"}},
     false, [](const Item& it) -> QVariant { return it.keepAspect ? QStringLiteral("keep") : QStringLiteral("stretch"); },
     [](Item& it, const QVariant& v) { it.keepAspect = v.toString() != u"stretch"; }},
};

// Reading with the path of each member, so an error names where it is.
class Reader {
public:
    explicit Reader(QString layout) : m_layout(std::move(layout)) {}

    [[noreturn]] void fail(const QString& path, const QString& message) const {
        throw ReportError(ReportError::Layout, path.isEmpty() ? message : path + QStringLiteral(": ") + message,
                          m_layout);
    }

    // Refuses members the format does not know (a misspelt key is an error, not a silent default).
    void onlyKeys(const QJsonObject& o, const QString& path, std::initializer_list<const char*> keys) const {
        QSet<QString> known;
        for (const char* k : keys) known.insert(QString::fromLatin1(k));
        known.insert(QStringLiteral("comment"));
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key())) fail(join(path, it.key()), QStringLiteral("未知的屬性"));
    }

    void onlyKeys(const QJsonObject& o, const QString& path, const QSet<QString>& keys) const {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!keys.contains(it.key()) && it.key() != u"comment") fail(join(path, it.key()), QStringLiteral("未知的屬性"));
    }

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

    QString string(const QJsonObject& o, const QString& path, const char* key, const QString& def = {}) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isString()) fail(join(path, QLatin1String(key)), QStringLiteral("應為文字"));
        return v.toString();
    }
    double number(const QJsonObject& o, const QString& path, const char* key, double def, double min = 0,
                  double max = 100000) const {
        QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble()) fail(join(path, QLatin1String(key)), QStringLiteral("應為數字"));
        double d = v.toDouble();
        if (!std::isfinite(d) || d < min || d > max)
            fail(join(path, QLatin1String(key)),
                 QStringLiteral("數值 %1 超出範圍 %2 至 %3").arg(d).arg(min).arg(max));
        return d;
    }
    int integer(const QJsonObject& o, const QString& path, const char* key, int def, int min, int max) const {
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
             std::initializer_list<std::pair<const char*, E>> options) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return def;
        QStringList names;
        for (const auto& [name, value] : options) {
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return value;
            names << QString::fromLatin1(name);
        }
        fail(join(path, QLatin1String(key)),
             QStringLiteral("\"%1\" 不是可用的值 (%2)").arg(s, names.join(QStringLiteral(", "))));
    }
    // One of `choices` (any letter case) as the choice writes it; empty when not given.
    QString option(const QJsonObject& o, const QString& path, const char* key,
                   const QVector<std::pair<const char*, const char*>>& choices) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return s;
        QStringList names;
        for (const auto& [name, caption] : choices) {
            if (s.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
            names << QString::fromLatin1(name);
        }
        fail(join(path, QLatin1String(key)),
             QStringLiteral("\"%1\" 不是可用的值 (%2)").arg(s, names.join(QStringLiteral(", "))));
    }
    QColor color(const QJsonObject& o, const QString& path, const char* key, const QColor& def) const {
        QString s = string(o, path, key);
        if (s.isEmpty()) return def;
        QColor c = QColor::fromString(s);
        if (!c.isValid()) fail(join(path, QLatin1String(key)), QStringLiteral("\"%1\" 不是顏色").arg(s));
        return c;
    }

    FontSpec font(const QJsonObject& o, const QString& path, const FontSpec& base) const {
        onlyKeys(o, path, {"name", "size", "bold", "italic", "underline"});
        FontSpec f = base;
        f.name = string(o, path, "name", base.name);
        f.size = number(o, path, "size", base.size, 1, 500);
        f.bold = boolean(o, path, "bold", base.bold);
        f.italic = boolean(o, path, "italic", base.italic);
        f.underline = boolean(o, path, "underline", base.underline);
        return f;
    }

private:
    QString m_layout;
};

int lineOf(const QByteArray& json, int offset) {
    return static_cast<int>(json.left(offset).count('\n')) + 1;
}

void readPage(const Reader& r, const QJsonObject& o, const QString& path, PageSetup& p) {
    r.onlyKeys(o, path, {"paper", "width", "height", "orientation", "margins", "copies", "source", "printer"});
    QString paper = r.string(o, path, "paper", QStringLiteral("A4"));
    if (paper.compare(QLatin1String("custom"), Qt::CaseInsensitive) == 0) {
        p.paper = QStringLiteral("custom");
        if (!o.contains(QLatin1String("width")) || !o.contains(QLatin1String("height")))
            r.fail(path, QStringLiteral("自訂紙張須有 width 與 height"));
    } else if (!p.setPaper(paper)) {
        r.fail(Reader::join(path, QStringLiteral("paper")),
               QStringLiteral("未知的紙張 \"%1\" (A3, A4, A5, B4, B5, Letter, Legal, custom)").arg(paper));
    }
    if (p.paper != u"custom" && (o.contains(QLatin1String("width")) || o.contains(QLatin1String("height"))))
        r.fail(path, QStringLiteral("width 與 height 只用於自訂紙張 (paper \"custom\")"));
    p.width = r.number(o, path, "width", p.width, 10, 5000);
    p.height = r.number(o, path, "height", p.height, 10, 5000);
    p.landscape = r.choice(o, path, "orientation", false, {{"portrait", false}, {"landscape", true}});
    QJsonValue m = o.value(QLatin1String("margins"));
    const QString mpath = Reader::join(path, QStringLiteral("margins"));
    if (m.isDouble()) {
        QJsonObject one{{QStringLiteral("all"), m}};
        p.left = p.top = p.right = p.bottom = r.number(one, mpath, "all", 10, 0, 500);
    } else if (!m.isUndefined()) {
        QJsonObject mo = r.object(m, mpath);
        r.onlyKeys(mo, mpath, {"left", "top", "right", "bottom"});
        p.left = r.number(mo, mpath, "left", p.left, 0, 500);
        p.top = r.number(mo, mpath, "top", p.top, 0, 500);
        p.right = r.number(mo, mpath, "right", p.right, 0, 500);
        p.bottom = r.number(mo, mpath, "bottom", p.bottom, 0, 500);
    }
    p.copies = r.integer(o, path, "copies", 1, 1, 999);
    p.source = r.string(o, path, "source");
    p.printer = r.string(o, path, "printer");
    const QSizeF size = p.pageSize();
    if (p.left + p.right >= size.width() || p.top + p.bottom >= size.height())
        r.fail(Reader::join(path, QStringLiteral("margins")), QStringLiteral("邊界大於紙張"));
}

Item readItem(const Reader& r, const QJsonObject& o, const QString& path, const Layout& layout, int index) {
    Item it;
    it.kind = r.choice(o, path, "type", ItemKind::Text,
                       {{"text", ItemKind::Text},
                        {"field", ItemKind::Field},
                        {"line", ItemKind::Line},
                        {"box", ItemKind::Box},
                        {"picture", ItemKind::Picture},
                        {"chart", ItemKind::Chart}});
    if (!o.contains(QLatin1String("type"))) r.fail(path, QStringLiteral("缺少 type"));
    QSet<QString> known{QStringLiteral("type")};
    for (const ItemProperty& p : itemProperties())
        if (p.has(it.kind)) known.insert(QString::fromLatin1(p.name));
    r.onlyKeys(o, path, known);
    it.fontSpec = layout.font;
    auto given = [&o](const ItemProperty& p) {
        const QJsonValue v = o.value(QLatin1String(p.name));
        return !v.isUndefined() && !v.isNull();
    };
    for (const ItemProperty& p : itemProperties()) {
        if (!p.has(it.kind)) continue;
        QVariant v;
        switch (p.type) {
        case ItemProperty::Name: v = r.string(o, path, p.name, QStringLiteral("#%1").arg(index + 1)); break;
        case ItemProperty::Text:
        case ItemProperty::Trimmed: v = r.string(o, path, p.name); break;
        case ItemProperty::Number:
            if (given(p)) v = r.number(o, path, p.name, 0, p.min, p.max);
            break;
        case ItemProperty::Flag:
            if (given(p)) v = r.boolean(o, path, p.name, false);
            break;
        case ItemProperty::Choice: v = r.option(o, path, p.name, p.choices); break;
        case ItemProperty::Color:
        case ItemProperty::Fill: {
            const QColor c = r.color(o, path, p.name, QColor());
            if (c.isValid()) v = colorName(c);
            break;
        }
        case ItemProperty::Font: {
            QJsonValue f = o.value(QLatin1String(p.name));
            const QString fpath = Reader::join(path, QLatin1String(p.name));
            if (f.isString()) {
                it.font = f.toString();
                if (!layout.fonts.contains(it.font))
                    r.fail(fpath, QStringLiteral("字型 \"%1\" 未在 fonts 中定義").arg(it.font));
                it.fontSpec = layout.fonts.value(it.font);
            } else if (f.isObject()) {
                it.fontSpec = r.font(f.toObject(), fpath, layout.font);
            } else if (!f.isUndefined()) {
                r.fail(fpath, QStringLiteral("應為字型名稱或字型物件"));
            }
            break;
        }
        }
        // A member not given (or given empty or null) keeps the item's default.
        if (v.isValid() && !(v.typeId() == QMetaType::QString && v.toString().isEmpty() && p.type != ItemProperty::Name))
            p.set(it, v);
    }

    switch (it.kind) {
    case ItemKind::Text:
        if (!o.contains(QLatin1String("text"))) r.fail(path, QStringLiteral("文字項目缺少 text"));
        break;
    case ItemKind::Field:
    case ItemKind::Picture:
    case ItemKind::Chart:
        if (it.expr.trimmed().isEmpty()) r.fail(path, QStringLiteral("缺少運算式 expr"));
        break;
    case ItemKind::Line:
        if (it.width > 0 && it.height > 0)
            r.fail(path, QStringLiteral("線條須為水平 (height 0) 或垂直 (width 0)"));
        break;
    case ItemKind::Box:
        break;
    }
    if ((it.kind == ItemKind::Text || it.kind == ItemKind::Field) && it.width <= 0)
        r.fail(path, QStringLiteral("文字項目須有寬度 width"));
    if ((it.kind == ItemKind::Picture || it.kind == ItemKind::Chart || it.kind == ItemKind::Box) &&
        (it.width <= 0 || it.height <= 0))
        r.fail(path, QStringLiteral("須有寬度 width 與高度 height"));
    return it;
}

Band readBand(const Reader& r, const QJsonValue& v, const QString& path, const Layout& layout) {
    Band b;
    if (v.isUndefined() || v.isNull()) return b;
    QJsonObject o = r.object(v, path);
    r.onlyKeys(o, path, {"height", "printWhen", "script", "items"});
    b.present = true;
    b.comment = r.string(o, path, "comment");
    b.height = r.number(o, path, "height", 0, 0, 5000);
    b.printWhen = r.string(o, path, "printWhen");
    b.script = r.string(o, path, "script");
    QJsonValue items = o.value(QLatin1String("items"));
    if (!items.isUndefined()) {
        const QString ipath = Reader::join(path, QStringLiteral("items"));
        QJsonArray a = r.array(items, ipath);
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("%1[%2]").arg(ipath).arg(i);
            b.items.append(readItem(r, r.object(a[i], p), p, layout, i));
        }
    }
    return b;
}

}  // namespace

const QVector<ItemProperty>& itemProperties() { return kItemProperties; }

const ItemProperty* itemProperty(QStringView name) {
    for (const ItemProperty& p : kItemProperties)
        if (name == QLatin1String(p.name)) return &p;
    return nullptr;
}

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
    if (!labels.enabled) return 0;
    if (labels.down > 0) return labels.down;
    const double avail = page.pageSize().height() - page.top - page.bottom;
    const int n = static_cast<int>(std::floor((avail + labels.vgap + 1e-6) / (labels.height + labels.vgap)));
    return std::max(1, n);
}

Layout Layout::fromJson(const QByteArray& json, const QString& name) {
    QJsonParseError err;
    QJsonDocument doc = QJsonDocument::fromJson(json, &err);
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
    int format = r.integer(o, {}, "format", 1, 1, 1000);
    if (format != 1) r.fail(QStringLiteral("format"), QStringLiteral("不支援的格式版本 %1").arg(format));

    if (o.contains(QLatin1String("page"))) readPage(r, r.object(o.value(QLatin1String("page")), QStringLiteral("page")),
                                                    QStringLiteral("page"), l.page);
    if (o.contains(QLatin1String("font")))
        l.font = r.font(r.object(o.value(QLatin1String("font")), QStringLiteral("font")), QStringLiteral("font"),
                        FontSpec());
    if (o.contains(QLatin1String("fonts"))) {
        QJsonObject fo = r.object(o.value(QLatin1String("fonts")), QStringLiteral("fonts"));
        for (auto it = fo.begin(); it != fo.end(); ++it) {
            const QString p = QStringLiteral("fonts.") + it.key();
            l.fonts.insert(it.key(), r.font(r.object(it.value(), p), p, l.font));
        }
    }
    if (o.contains(QLatin1String("fontSubstitutes"))) {
        QJsonObject so = r.object(o.value(QLatin1String("fontSubstitutes")), QStringLiteral("fontSubstitutes"));
        for (auto it = so.begin(); it != so.end(); ++it) {
            const QString p = QStringLiteral("fontSubstitutes.") + it.key();
            QJsonObject s = r.object(it.value(), p);
            r.onlyKeys(s, p, {"print", "screen"});
            FontSubstitute sub{r.string(s, p, "print"), r.string(s, p, "screen")};
            if (sub.print.isEmpty() && sub.screen.isEmpty()) r.fail(p, QStringLiteral("須有 print 或 screen"));
            if (sub.print.isEmpty()) sub.print = sub.screen;
            if (sub.screen.isEmpty()) sub.screen = sub.print;
            l.fontSubstitutes.insert(it.key(), sub);
        }
    }

    const QJsonObject bands = o.contains(QLatin1String("bands"))
                                  ? r.object(o.value(QLatin1String("bands")), QStringLiteral("bands"))
                                  : QJsonObject();
    r.onlyKeys(bands, QStringLiteral("bands"),
               {"title", "pageHeader", "columnHeader", "detail", "summary", "pageFooter"});
    auto band = [&](const char* key) {
        return readBand(r, bands.value(QLatin1String(key)), QStringLiteral("bands.") + QLatin1String(key), l);
    };
    l.title = band("title");
    l.pageHeader = band("pageHeader");
    l.columnHeader = band("columnHeader");
    l.detail = band("detail");
    l.summary = band("summary");
    l.pageFooter = band("pageFooter");

    QSet<QString> groupNames;
    if (o.contains(QLatin1String("groups"))) {
        QJsonArray a = r.array(o.value(QLatin1String("groups")), QStringLiteral("groups"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("groups[%1]").arg(i);
            QJsonObject g = r.object(a[i], p);
            r.onlyKeys(g, p, {"name", "expr", "newPage", "repeatHeader", "header", "footer"});
            Group gr;
            gr.name = r.string(g, p, "name", QStringLiteral("g%1").arg(i + 1));
            if (groupNames.contains(gr.name)) r.fail(p, QStringLiteral("群組名稱 \"%1\" 重複").arg(gr.name));
            groupNames.insert(gr.name);
            gr.expr = r.string(g, p, "expr");
            if (gr.expr.trimmed().isEmpty()) r.fail(p, QStringLiteral("群組缺少運算式 expr"));
            gr.newPage = r.boolean(g, p, "newPage", false);
            gr.repeatHeader = r.boolean(g, p, "repeatHeader", false);
            gr.header = readBand(r, g.value(QLatin1String("header")), p + QStringLiteral(".header"), l);
            gr.footer = readBand(r, g.value(QLatin1String("footer")), p + QStringLiteral(".footer"), l);
            l.groups.append(gr);
        }
    }

    QSet<QString> names;
    if (o.contains(QLatin1String("variables"))) {
        QJsonArray a = r.array(o.value(QLatin1String("variables")), QStringLiteral("variables"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("variables[%1]").arg(i);
            QJsonObject v = r.object(a[i], p);
            r.onlyKeys(v, p, {"name", "init", "reset", "group", "calc", "expr"});
            Variable var;
            var.name = r.string(v, p, "name");
            if (!isIdentifier(var.name)) r.fail(p, QStringLiteral("變數名稱 \"%1\" 無效").arg(var.name));
            if (names.contains(var.name)) r.fail(p, QStringLiteral("變數 \"%1\" 重複").arg(var.name));
            names.insert(var.name);
            var.init = r.string(v, p, "init", QStringLiteral("0"));
            if (var.init.trimmed().isEmpty()) var.init = QStringLiteral("0");
            var.reset = r.choice(v, p, "reset", Reset::Report,
                                 {{"report", Reset::Report}, {"page", Reset::Page}, {"group", Reset::Group}});
            var.group = r.string(v, p, "group");
            if (var.reset == Reset::Group && !groupNames.contains(var.group))
                r.fail(p, QStringLiteral("依群組重設的變數須指定存在的群組 group"));
            var.calc = r.choice(v, p, "calc", Calc::None,
                                {{"none", Calc::None}, {"sum", Calc::Sum}, {"count", Calc::Count}});
            var.expr = r.string(v, p, "expr");
            if (var.calc == Calc::Sum && var.expr.trimmed().isEmpty())
                r.fail(p, QStringLiteral("加總變數缺少運算式 expr"));
            l.variables.append(var);
        }
    }

    if (o.contains(QLatin1String("relations"))) {
        QJsonArray a = r.array(o.value(QLatin1String("relations")), QStringLiteral("relations"));
        for (int i = 0; i < a.size(); ++i) {
            const QString p = QStringLiteral("relations[%1]").arg(i);
            QJsonObject v = r.object(a[i], p);
            r.onlyKeys(v, p, {"alias", "source", "key", "targetKey"});
            Relation rel{r.string(v, p, "alias"), r.string(v, p, "source"), r.string(v, p, "key"),
                         r.string(v, p, "targetKey")};
            if (!isIdentifier(rel.alias)) r.fail(p, QStringLiteral("關聯別名 \"%1\" 無效").arg(rel.alias));
            if (names.contains(rel.alias)) r.fail(p, QStringLiteral("關聯別名 \"%1\" 與變數同名").arg(rel.alias));
            names.insert(rel.alias);
            if (rel.source.isEmpty()) rel.source = rel.alias;
            if (rel.key.trimmed().isEmpty() || rel.targetKey.isEmpty())
                r.fail(p, QStringLiteral("關聯須有 key 與 targetKey"));
            l.relations.append(rel);
        }
    }

    if (o.contains(QLatin1String("labels"))) {
        const QString p = QStringLiteral("labels");
        QJsonObject v = r.object(o.value(QLatin1String("labels")), p);
        r.onlyKeys(v, p, {"across", "down", "width", "height", "hgap", "vgap", "order"});
        LabelSheet& s = l.labels;
        s.enabled = true;
        s.across = r.integer(v, p, "across", 1, 1, 100);
        s.down = r.integer(v, p, "down", 0, 0, 500);
        s.width = r.number(v, p, "width", 0, 1, 5000);
        s.height = r.number(v, p, "height", 0, 1, 5000);
        s.hgap = r.number(v, p, "hgap", 0, 0, 1000);
        s.vgap = r.number(v, p, "vgap", 0, 0, 1000);
        s.downFirst = r.choice(v, p, "order", false, {{"across", false}, {"down", true}});
        if (!v.contains(QLatin1String("width")) || !v.contains(QLatin1String("height")))
            r.fail(p, QStringLiteral("標籤須有 width 與 height"));
        if (l.title.present || l.pageHeader.present || l.columnHeader.present || l.summary.present ||
            l.pageFooter.present || !l.groups.isEmpty())
            r.fail(p, QStringLiteral("標籤格式只有明細區段 (detail)"));
        const QSizeF size = l.page.pageSize();
        if (l.page.left + s.across * s.width + (s.across - 1) * s.hgap > size.width() + 0.01)
            r.fail(p, QStringLiteral("一排 %1 張標籤超出紙張寬度").arg(s.across));
    }
    if (!l.detail.present && !l.labels.enabled && l.groups.isEmpty() && !l.title.present &&
        !l.summary.present && !l.pageHeader.present && !l.pageFooter.present && !l.columnHeader.present)
        r.fail(QStringLiteral("bands"), QStringLiteral("報表格式沒有任何區段"));
    if (l.labels.enabled && !l.detail.present) r.fail(QStringLiteral("bands"), QStringLiteral("標籤格式缺少明細區段"));
    return l;
}

Layout Layout::load(const QString& path) {
    const QString name = QFileInfo(path).completeBaseName();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(ReportError::Layout, QStringLiteral("無法開啟報表格式檔 %1 (%2)").arg(path, f.errorString()),
                          name);
    return fromJson(f.readAll(), name);
}

// ---- writing -------------------------------------------------------------

namespace {

// JSON text with members in the order a reader expects (type first), one
// item per line. Values are kept as JSON text.
using Members = QVector<QPair<QString, QString>>;

QString json(const QJsonValue& v) {
    if (v.isString()) {
        QByteArray t = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
        return QString::fromUtf8(t.mid(1, t.size() - 2));
    }
    if (v.isDouble()) return QString::number(v.toDouble(), 'g', 12);
    if (v.isBool()) return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QStringLiteral("null");
}

QString inlineObject(const Members& m) {
    QStringList parts;
    for (const auto& [k, v] : m) parts << json(k) + QStringLiteral(": ") + v;
    return u'{' + parts.join(QStringLiteral(", ")) + u'}';
}

void add(Members& m, const char* key, const QJsonValue& v) { m.append({QString::fromLatin1(key), json(v)}); }

// The members of `f` that differ from `base` (all of them without a base).
Members fontMembers(const FontSpec& f, const FontSpec* base) {
    Members m;
    if (!base || f.name != base->name) add(m, "name", f.name);
    if (!base || f.size != base->size) add(m, "size", f.size);
    if (base ? f.bold != base->bold : f.bold) add(m, "bold", f.bold);
    if (base ? f.italic != base->italic : f.italic) add(m, "italic", f.italic);
    if (base ? f.underline != base->underline : f.underline) add(m, "underline", f.underline);
    return m;
}

QString itemText(const Item& it, const Layout& l, int index) {
    static const char* kinds[] = {"text", "field", "line", "box", "picture", "chart"};
    static const Item plain;
    Members m;
    add(m, "type", QString::fromLatin1(kinds[static_cast<int>(it.kind)]));
    for (const ItemProperty& p : itemProperties()) {
        if (!p.has(it.kind)) continue;
        if (p.type == ItemProperty::Font) {
            if (!it.font.isEmpty()) add(m, p.name, it.font);
            else if (!(it.fontSpec == l.font))
                m.append({QString::fromLatin1(p.name), inlineObject(fontMembers(it.fontSpec, &l.font))});
            continue;
        }
        const QVariant v = p.get(it);
        if (p.type == ItemProperty::Name ? v.toString() == QStringLiteral("#%1").arg(index + 1)
                                         : !p.always && v == p.get(plain))
            continue;
        switch (p.type) {
        case ItemProperty::Number: add(m, p.name, v.toDouble()); break;
        case ItemProperty::Flag: add(m, p.name, v.toBool()); break;
        default: add(m, p.name, v.toString()); break;
        }
    }
    return inlineObject(m);
}

QString bandText(const Band& b, const Layout& l, const QString& indent) {
    QStringList members;
    const QString in = indent + QStringLiteral("  ");
    if (!b.comment.isEmpty()) members << in + QStringLiteral("\"comment\": ") + json(b.comment);
    members << in + QStringLiteral("\"height\": ") + json(b.height);
    if (!b.printWhen.isEmpty()) members << in + QStringLiteral("\"printWhen\": ") + json(b.printWhen);
    if (!b.script.isEmpty()) members << in + QStringLiteral("\"script\": ") + json(b.script);
    if (!b.items.isEmpty()) {
        QStringList items;
        for (int i = 0; i < b.items.size(); ++i) items << in + QStringLiteral("  ") + itemText(b.items[i], l, i);
        members << in + QStringLiteral("\"items\": [\n") + items.join(QStringLiteral(",\n")) + u'\n' + in + u']';
    }
    return QStringLiteral("{\n") + members.join(QStringLiteral(",\n")) + u'\n' + indent + u'}';
}

// A block of members, one per line, inside braces or brackets.
QString block(const QStringList& lines, const QString& indent, QChar open, QChar close) {
    return QString(open) + u'\n' + lines.join(QStringLiteral(",\n")) + u'\n' + indent + close;
}

}  // namespace

QByteArray Layout::toJson() const {
    QStringList top;
    const QString in1 = QStringLiteral("  "), in2 = QStringLiteral("    ");
    auto member = [&](const char* key, const QString& value) { top << in1 + json(QString::fromLatin1(key)) + QStringLiteral(": ") + value; };
    member("format", QStringLiteral("1"));
    if (!comment.isEmpty()) member("comment", json(comment));

    Members pm;
    add(pm, "paper", page.paper);
    if (page.paper == u"custom") {
        add(pm, "width", page.width);
        add(pm, "height", page.height);
    }
    add(pm, "orientation", page.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    Members margins;
    add(margins, "left", page.left);
    add(margins, "top", page.top);
    add(margins, "right", page.right);
    add(margins, "bottom", page.bottom);
    pm.append({QStringLiteral("margins"), inlineObject(margins)});
    if (page.copies != 1) add(pm, "copies", page.copies);
    if (!page.source.isEmpty()) add(pm, "source", page.source);
    if (!page.printer.isEmpty()) add(pm, "printer", page.printer);
    member("page", inlineObject(pm));
    member("font", inlineObject(fontMembers(font, nullptr)));

    if (!fonts.isEmpty()) {
        QStringList f;
        for (auto it = fonts.begin(); it != fonts.end(); ++it)
            f << in2 + json(it.key()) + QStringLiteral(": ") + inlineObject(fontMembers(it.value(), &font));
        member("fonts", block(f, in1, u'{', u'}'));
    }
    if (!fontSubstitutes.isEmpty()) {
        QStringList f;
        for (auto it = fontSubstitutes.begin(); it != fontSubstitutes.end(); ++it) {
            Members m;
            add(m, "print", it->print);
            add(m, "screen", it->screen);
            f << in2 + json(it.key()) + QStringLiteral(": ") + inlineObject(m);
        }
        member("fontSubstitutes", block(f, in1, u'{', u'}'));
    }
    if (!variables.isEmpty()) {
        QStringList v;
        for (const Variable& var : variables) {
            Members m;
            add(m, "name", var.name);
            add(m, "init", var.init);
            if (var.reset != Reset::Report)
                add(m, "reset", var.reset == Reset::Page ? QStringLiteral("page") : QStringLiteral("group"));
            if (var.reset == Reset::Group) add(m, "group", var.group);
            if (var.calc != Calc::None)
                add(m, "calc", var.calc == Calc::Sum ? QStringLiteral("sum") : QStringLiteral("count"));
            if (!var.expr.isEmpty()) add(m, "expr", var.expr);
            v << in2 + inlineObject(m);
        }
        member("variables", block(v, in1, u'[', u']'));
    }
    if (!relations.isEmpty()) {
        QStringList v;
        for (const Relation& r : relations) {
            Members m;
            add(m, "alias", r.alias);
            add(m, "source", r.source);
            add(m, "key", r.key);
            add(m, "targetKey", r.targetKey);
            v << in2 + inlineObject(m);
        }
        member("relations", block(v, in1, u'[', u']'));
    }
    if (labels.enabled) {
        Members m;
        add(m, "across", labels.across);
        if (labels.down) add(m, "down", labels.down);
        add(m, "width", labels.width);
        add(m, "height", labels.height);
        if (labels.hgap) add(m, "hgap", labels.hgap);
        if (labels.vgap) add(m, "vgap", labels.vgap);
        if (labels.downFirst) add(m, "order", QStringLiteral("down"));
        member("labels", inlineObject(m));
    }

    const QPair<const char*, const Band*> bands[] = {
        {"title", &title},   {"pageHeader", &pageHeader}, {"columnHeader", &columnHeader},
        {"detail", &detail}, {"summary", &summary},       {"pageFooter", &pageFooter},
    };
    QStringList b;
    for (const auto& [k, band] : bands)
        if (band->present) b << in2 + json(QString::fromLatin1(k)) + QStringLiteral(": ") + bandText(*band, *this, in2);
    if (!b.isEmpty()) member("bands", block(b, in1, u'{', u'}'));

    if (!groups.isEmpty()) {
        QStringList gs;
        const QString in3 = QStringLiteral("      ");
        for (const Group& g : groups) {
            QStringList m;
            m << in3 + QStringLiteral("\"name\": ") + json(g.name);
            m << in3 + QStringLiteral("\"expr\": ") + json(g.expr);
            if (g.newPage) m << in3 + QStringLiteral("\"newPage\": true");
            if (g.repeatHeader) m << in3 + QStringLiteral("\"repeatHeader\": true");
            if (g.header.present) m << in3 + QStringLiteral("\"header\": ") + bandText(g.header, *this, in3);
            if (g.footer.present) m << in3 + QStringLiteral("\"footer\": ") + bandText(g.footer, *this, in3);
            gs << in2 + block(m, in2, u'{', u'}');
        }
        member("groups", block(gs, in1, u'[', u']'));
    }
    return (block(top, QString(), u'{', u'}') + u'\n').toUtf8();
}

bool Layout::save(const QString& path, QString* error) const {
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(toJson()) < 0 || !f.commit()) {
        if (error) *error = f.errorString();
        return false;
    }
    return true;
}

}  // namespace zq::report
