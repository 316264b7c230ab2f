/*
 * Edits one report layout held in memory, shown as a tree, a property table, a canvas to scale and
 * a rendered preview page. An accepted change goes into m_layout and sets m_modified, then
 * rebuildTree and updatePreview bring the views back in step. Tree nodes, canvas strips and
 * property rows find their band by the same text key through bandByKey. BandView reads the same
 * layout but never writes it; it reports clicks and drags by signals. While m_valid is false,
 * because the file could not be read or parsed, editing and saving are refused and only the text
 * editor can help.
 */
#include "printing/designer.h"

#include "platform/text/text.h"

#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QScrollArea>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <type_traits>

#include "framework/stdforms.h"
#include "platform/files/regular.h"
#include "platform/report/engine.h"
#include "platform/report/error.h"
#include "platform/report/names.h"
#include "platform/report/renderer.h"
#include "printing/adjust.h"
#include "printing/printentry.h"
#include "printing/printwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"

namespace zq::printing {

using report::Band;
using report::Item;
using report::ItemKind;
using report::ItemProperty;
using report::Layout;
using report::ReportError;

namespace {

// The designer's texts by key, in Chinese; their English twins are in the
// text catalogue under the context "designer:<key>".
const char* const kTexts[][2] = {
    {"designer", "報表格式設計 - "},
    {"textEditor", "報表格式文字編輯 - "},
    {"check", "檢查"},
    {"save", "存檔"},
    {"close", "離開"},
    {"addItem", "新增項目"},
    {"removeItem", "刪除項目"},
    {"editText", "文字編輯"},
    {"valid", "格式正確"},
    {"saved", "已存檔"},
    {"newLayout", "新報表格式"},
    {"treeNode", "區段/項目"},
    {"treeContent", "內容"},
    {"property", "屬性"},
    {"value", "值"},
    {"canvasTab", "版面"},
    {"previewTab", "預覽"},
    {"pageNo", "頁次"},
    {"badValue", "屬性 %1 的值不正確: %2"},
    {"notSaved", "W報表格式有誤,未存檔: "},
    {"cannotSave", "W報表格式無法存檔(%1): %2"},
    {"askSave", "Z報表格式已修改,是否存檔?"},
    {"outside", "項目超出版面: %1"},
    {"blanks", "預覽以空白顯示未定義的名稱(列印時由列印視窗提供): %1"},
    {"askOutside", "Y下列項目超出版面:\n%1\n是否仍要存檔?"},
    {"outsideItem", "%1 %2: %3 ~ %4 mm, 版面 0 ~ %5 mm"},
    {"page", "版面設定"},
    {"band.groupHeader", "群組首 "},
    {"band.groupFooter", "群組尾 "},
    {"kind", "類型"},
    {"yes", "是"},
    {"no", "否"},
    {"font.layout", "(版面字型)"},
};

const QHash<QString, int>& textIndex() {
    static const QHash<QString, int> index = [] {
        QHash<QString, int> h;
        // Maps a key to its row in kTexts, so that say() needs no search through the table. The
        // key serves a second time as the context of the English twin.
        for (int i = 0; i < int(std::size(kTexts)); ++i) h.insert(QString::fromLatin1(kTexts[i][0]), i);
        return h;
    }();
    return index;
}

// The text of `key` in the user's language; the key itself when there is none.
QString say(const QString& key) {
    const auto it = textIndex().constFind(key);
    if (it == textIndex().constEnd()) return key;
    return txtIn(QStringLiteral("designer:") + key, QString::fromUtf8(kTexts[*it][1]));
}

// The layout file's text; `error` tells why a file that is there is not read.
QByteArray readFile(const QString& path, bool* exists = nullptr, QString* error = nullptr) {
    const files::ReadResult r = files::readRegular(path);
    // A missing file is no error: `exists` turns false and `error` stays empty, which lets load()
    // start a new layout. Any other failure leaves `exists` true and gives the reason.
    if (exists) *exists = !r.missing;
    if (error) *error = r.ok || r.missing ? QString() : r.error;
    return r.bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes beside the target and replaces it only at commit(), so a failed or short
    // write leaves the old file as it was.
    QSaveFile f(path);
    if (f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit()) return true;
    if (error) *error = f.errorString();
    return false;
}

QString layoutName(const QString& path) { return QFileInfo(path).completeBaseName(); }

// The sources the prints on `layout` hand it: those of `window`'s own print
// when it prints on it, else those every registered print on it declares;
// none when no registered print prints on it.
std::optional<QStringList> declaredSources(const QString& layout, const fw::StdForms* window) {
    // A print window's own declaration wins only if it names this layout; otherwise the window
    // counts like any other.
    if (auto* own = qobject_cast<const PrintWindow*>(window))
        if (own->declared().layouts.contains(layout, Qt::CaseInsensitive)) return own->declared().sources;
    const QVector<PrintInputs> prints = printsOf(layout);
    // No value and an empty list differ for handSources: without a value it falls back on the
    // names the layout reads, with an empty list it hands over none.
    if (prints.isEmpty()) return std::nullopt;
    QStringList common = prints.first().sources;
    // Keeps what every print can supply: declarations of {a, b, c} and {B, C, d} leave {b, c}, in
    // the first print's spelling and order.
    for (const PrintInputs& p : prints)
        common.removeIf([&p](const QString& alias) { return !p.sources.contains(alias, Qt::CaseInsensitive); });
    return common;
}

// Ten significant digits hide the noise of binary fractions: 0.1 + 0.2 shows as 0.3. The property
// table offers this text for editing, so it must read back as a number.
QString num(double v) { return QString::number(v, 'g', 10); }
QString boolText(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

// Takes the format's own words, digits and the ".t." and ".f." notation, in any letter case. For
// any other text it returns false and leaves `out` alone.
bool toBool(const QString& s, bool* out) {
    const QString t = s.trimmed().toLower();
    if (t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String(".t.")) *out = true;
    else if (t == QLatin1String("false") || t == QLatin1String("0") || t == QLatin1String(".f.")) *out = false;
    else return false;
    return true;
}

bool toNumber(const QString& s, double* out, double min, double max) {
    bool ok = false;
    const double v = s.trimmed().toDouble(&ok);
    // Both limits are allowed values, and `out` keeps its value on refusal.
    if (!ok || v < min || v > max) return false;
    *out = v;
    return true;
}

QString colorText(const QColor& c) {
    if (!c.isValid()) return {};
    // The alpha part is written only when the colour is not opaque, which gives the two forms
    // toColor reads. No colour is the empty text.
    return c.alpha() == 255 ? c.name(QColor::HexRgb) : c.name(QColor::HexArgb);
}

// "#rrggbb" or "#aarrggbb"; an empty text is no colour when `none` allows it.
bool toColor(const QString& s, QColor* out, bool none) {
    const QString t = s.trimmed();
    if (t.isEmpty()) {
        if (!none) return false;
        *out = QColor();
        return true;
    }
    // The length test comes first because QColor accepts more than the format does: "red" and
    // "#f00" are turned away here.
    if (!t.startsWith(u'#') || (t.size() != 7 && t.size() != 9)) return false;
    const QColor c = QColor::fromString(t);
    if (!c.isValid()) return false;
    *out = c;
    return true;
}

bool toCount(const QString& s, int* out, int min, int max) {
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    if (!ok || v < min || v > max) return false;
    *out = v;
    return true;
}

// The caption of a thing of the format (a band, a kind of item, a member)
// in the user's language; the English twins are keyed "designer:<what>.<name>".
QString captionOf(const char* what, const char* name, const char* caption) {
    return txtIn(QStringLiteral("designer:%1.%2").arg(QLatin1String(what), QLatin1String(name)),
                 QString::fromUtf8(caption));
}

QString kindCaption(ItemKind k) {
    const report::Named<ItemKind>& kind = report::itemKind(k);
    return captionOf("kind", kind.name, kind.caption);
}

// How the tree and the messages name an item.
QString itemCaption(const Item& it, int index) {
    // An unnamed item is counted from 1 for the user, so index 0 shows as "#1".
    return kindCaption(it.kind) + u' ' + (it.name.isEmpty() ? QStringLiteral("#%1").arg(index + 1) : it.name);
}

// The bands in print order: key and caption.
QVector<std::pair<QString, QString>> bandOrder(const Layout& l) {
    QVector<std::pair<QString, QString>> out;
    const QString header = say(QStringLiteral("band.groupHeader")), footer = say(QStringLiteral("band.groupFooter"));
    for (const report::LayoutBand& b : report::layoutBands()) {
        // Groups nest around the detail band, so headers run outwards in and footers back out. Two
        // groups give group:0:header, group:1:header, detail, group:1:footer, group:0:footer.
        if (b.band == &Layout::detail)
            for (int g = 0; g < l.groups.size(); ++g)
                out.append({QStringLiteral("group:%1:header").arg(g), header + l.groups[g].name});
        out.append({QString::fromLatin1(b.name), captionOf("band", b.name, b.caption)});
        if (b.band == &Layout::detail)
            for (int g = int(l.groups.size()) - 1; g >= 0; --g)
                out.append({QStringLiteral("group:%1:footer").arg(g), footer + l.groups[g].name});
    }
    return out;
}

// Turns a key of bandOrder back into the band. The pointer goes into `l`, so it is good only until
// the layout or its list of groups is changed. Null for an unknown key or a group number past the
// end.
const Band* bandByKey(const Layout& l, const QString& key) {
    for (const report::LayoutBand& b : report::layoutBands())
        if (key == QLatin1String(b.name)) return &(l.*b.band);
    const QStringList parts = key.split(u':');
    if (parts.size() == 3 && parts[0] == QLatin1String("group")) {
        const int g = parts[1].toInt();
        if (g >= 0 && g < l.groups.size())
            return parts[2] == QLatin1String("header") ? &l.groups[g].header : &l.groups[g].footer;
    }
    return nullptr;
}

// The values of a member with a fixed set of them, as the format writes
// them, with their captions; empty for a member typed freely.
using Choices = QVector<std::pair<QString, QString>>;

// A row of the property editor: the member's name as setProperty takes it,
// its caption, its value as the format writes it, its choices, and putting
// a value typed or picked into it (none: shown only).
struct Member {
    QString key, caption, value;
    Choices choices;
    std::function<bool(const QString&)> put;
};

// The caption, choices, shown value and putting of member `p` of an object
// the designer names `object` ("page", "font", "labels", "band", "group",
// "item"); the English twins are keyed "designer:<object>.<member>".
template <class P>
QString captionOf(const P& p, const char* object) {
    return captionOf(object, p.name, p.caption);
}

template <class P>
Choices choicesOf(const P& p, const char* object, const Layout& l) {
    Choices c;
    switch (p.type) {
    case report::PropertyType::Flag:
    case report::PropertyType::Switch:
    case report::PropertyType::Present:
        // The values are the very texts boolText writes, so the list in the property table finds
        // the current one.
        return {{QStringLiteral("true"), say(QStringLiteral("yes"))}, {QStringLiteral("false"), say(QStringLiteral("no"))}};
    case report::PropertyType::Choice:
        for (const auto& [value, caption] : p.choices)
            c.append({QString::fromLatin1(value),
                      txtIn(QStringLiteral("designer:%1.%2.%3").arg(QLatin1String(object), QLatin1String(p.name),
                                                                   QLatin1String(value)),
                            QString::fromUtf8(caption))});
        return c;
    case report::PropertyType::Font:
        // The empty value stands for an item without a named font, which prints in the layout's
        // font.
        c.append({QString(), say(QStringLiteral("font.layout"))});
        for (auto it = l.fonts.begin(); it != l.fonts.end(); ++it) c.append({it.key(), it.key()});
        return c;
    default: return c;
    }
}

template <class T, class P>
QString shownValue(const P& p, const T& obj) {
    // The text must be one that putValue accepts for the same type, because the property table
    // shows it and hands it back after an edit.
    const QVariant v = p.get(obj);
    switch (p.type) {
    case report::PropertyType::Number: return num(v.toDouble());
    case report::PropertyType::Count: return QString::number(v.toInt());
    case report::PropertyType::Flag:
    case report::PropertyType::Switch:
    case report::PropertyType::Present: return boolText(v.toBool());
    default: return v.toString();
    }
}

// Puts a value typed or picked in the editor into member `p` of `obj`; false
// for a value the member cannot take. Numbers are never negative here.
template <class T, class P>
bool putValue(T& obj, const P& p, const QString& value, const Layout& l) {
    // Each refusal below returns before `obj` is touched, so a false answer leaves the object as
    // it was.
    QVariant v;
    switch (p.type) {
    case report::PropertyType::Name:
    case report::PropertyType::Trimmed: v = value.trimmed(); break;
    case report::PropertyType::Required:
        if (value.trimmed().isEmpty()) return false;
        v = value.trimmed();
        break;
    case report::PropertyType::Text: v = value; break;
    case report::PropertyType::Number: {
        double d = 0;
        // A lower limit below zero is raised to 0: for a member with the range -5 to 100 the text
        // "-1" is refused and "0" is taken.
        if (!toNumber(value, &d, std::max(0.0, p.min), p.max)) return false;
        v = d;
        break;
    }
    case report::PropertyType::Count: {
        int n = 0;
        if (!toCount(value, &n, int(std::max(0.0, p.min)), int(p.max))) return false;
        v = n;
        break;
    }
    case report::PropertyType::Flag:
    case report::PropertyType::Switch:
    case report::PropertyType::Present: {
        bool b = false;
        if (!toBool(value, &b)) return false;
        v = b;
        break;
    }
    case report::PropertyType::Choice: {
        const QString a = value.trimmed();
        const auto known = std::find_if(p.choices.begin(), p.choices.end(), [&a](const auto& c) {
            return a.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0;
        });
        if (known == p.choices.end()) return false;
        // Stores the format's own spelling of the choice, whatever letter case was typed.
        v = QString::fromLatin1(known->first);
        break;
    }
    case report::PropertyType::Color:
    case report::PropertyType::Fill: {
        QColor c;
        // Only a fill may be left empty, meaning none; a plain colour must be given.
        if (!toColor(value, &c, p.type == report::PropertyType::Fill)) return false;
        v = colorText(c);
        break;
    }
    case report::PropertyType::Font: {
        // Decided at compile time, because only an item has the members font and fontSpec; for
        // another type of object the assignments would not compile.
        if constexpr (std::is_same_v<T, Item>) {
            const QString f = value.trimmed();
            if (!f.isEmpty() && !l.fonts.contains(f)) return false;
            obj.font = f;
            // Name and resolved font are set together and must agree. An item with no name takes a
            // copy of the layout's font, and setProperty refreshes that copy when the layout's
            // font changes.
            obj.fontSpec = f.isEmpty() ? l.font : l.fonts.value(f);
            return true;
        }
        return false;
    }
    }
    p.set(obj, v);
    return true;
}

// The rows of the members of `table` that `obj` has; their names are
// `prefix.member` (the prefix itself for the object's presence).
template <class T, class P>
void addMembers(QVector<Member>& rows, const QVector<P>& table, T& obj, const char* object, const QString& prefix,
                const Layout& l) {
    for (const P& p : table) {
        // Only items differ by kind: a member the item's kind does not have gets no row.
        if constexpr (std::is_same_v<P, ItemProperty>)
            if (!p.has(obj.kind)) continue;
        const QString name = QString::fromLatin1(p.name);
        // With the prefix "labels" the presence member has the key "labels" itself and the others
        // "labels.<name>". Without a prefix the bare name is the key. setProperty finds the member
        // by this text.
        const QString key = prefix.isEmpty()                             ? name
                            : p.type == report::PropertyType::Present ? prefix
                                                                        : prefix + u'.' + name;
        // The function keeps references to the object, the table entry and the layout. The rows
        // are therefore for use at once: adding or removing items or groups, or replacing the
        // layout, makes them stale.
        rows.append({key, captionOf(p, object), shownValue(p, obj), choicesOf(p, object, l),
                     [&obj, &p, &l](const QString& value) { return putValue(obj, p, value, l); }});
    }
}

// The rows of a node of the tree: the page (its set-up, the layout's font
// and the label sheet), a band (and its group's members), or an item.
QVector<Member> membersOf(Layout& l, const QString& band, int item) {
    QVector<Member> rows;
    if (band == QLatin1String("page")) {
        // The page node gathers three objects; the prefixes keep members of the same name apart.
        addMembers(rows, report::pageProperties(), l.page, "page", {}, l);
        addMembers(rows, report::fontProperties(), l.font, "font", QStringLiteral("font"), l);
        addMembers(rows, report::labelProperties(), l.labels, "labels", QStringLiteral("labels"), l);
    } else if (Band* b = const_cast<Band*>(bandByKey(l, band))) {
        // A negative item number means the band itself.
        if (item < 0) {
            addMembers(rows, report::bandProperties(), *b, "band", {}, l);
            // "group:1:footer" gives the 1 between the colons. bandByKey has already found the
            // band, so the number lies within the groups.
            if (band.startsWith(QLatin1String("group:")))
                addMembers(rows, report::groupProperties(), l.groups[band.section(u':', 1, 1).toInt()], "group", {}, l);
        } else if (item < b->items.size()) {
            Item& it = b->items[item];
            // No function to put a value: the kind is shown but setProperty refuses to change it.
            rows.append({QStringLiteral("kind"), say(QStringLiteral("kind")), kindCaption(it.kind), {}, {}});
            addMembers(rows, report::itemProperties(), it, "item", {}, l);
        }
    }
    return rows;
}

// The width items keep within: the label's, or the page's printable width.
double usableWidth(const Layout& l) {
    // With labels on, their width counts and the page's does not. Otherwise a page 210 mm wide
    // with margins of 10 on each side leaves 190.
    if (l.labels.enabled && l.labels.width > 0) return l.labels.width;
    const report::PageSetup& p = l.page;
    return p.pageSize().width() - p.left - p.right;
}

bool outsidePage(const Layout& l, const Item& it) {
    // Keeps rounding from marking an item that ends exactly on the edge. Only the left and right
    // edges are tested, not the height.
    constexpr double eps = 1e-6;
    return it.x < -eps || it.x + it.width > usableWidth(l) + eps;
}

}  // namespace

// ---- LayoutTextEditor ----

LayoutTextEditor::LayoutTextEditor(const QString& path, const QByteArray& text, QWidget* parent)
    : QDialog(parent), m_path(path) {
    setObjectName(QStringLiteral("layouttext"));
    setWindowTitle(say(QStringLiteral("textEditor")) + shownPath(path));
    resize(800, 600);
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("editbox"));
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setPlainText(QString::fromUtf8(text));
    m_edit->document()->setModified(false);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    auto* checkbtn = new QPushButton(say(QStringLiteral("check")), this);
    checkbtn->setObjectName(QStringLiteral("checkbtn"));
    auto* savebtn = new QPushButton(say(QStringLiteral("save")), this);
    savebtn->setObjectName(QStringLiteral("savebtn"));
    auto* closebtn = new QPushButton(say(QStringLiteral("close")), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));
    connect(checkbtn, &QPushButton::clicked, this, [this] {
        const QString e = check();
        m_status->setText(e.isEmpty() ? say(QStringLiteral("valid")) : e);
    });
    connect(savebtn, &QPushButton::clicked, this, [this] { save(); });
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    buttons->addWidget(checkbtn);
    buttons->addWidget(savebtn);
    buttons->addWidget(closebtn);
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_edit);
    box->addLayout(buttons);
}

QString LayoutTextEditor::check() const {
    try {
        // The parsed layout is thrown away; only whether the text can be read matters here.
        Layout::fromJson(m_edit->toPlainText().toUtf8(), layoutName(m_path));
    } catch (const ReportError& e) {
        return e.message();
    }
    return {};
}

bool LayoutTextEditor::save() {
    // Text the format cannot read never reaches the file. The user's typing stays in the editor to
    // be corrected.
    const QString e = check();
    if (!e.isEmpty()) {
        m_status->setText(e);
        msgbox(say(QStringLiteral("notSaved")) + e);
        return false;
    }
    QString why;
    if (!writeFile(m_path, m_edit->toPlainText().toUtf8(), &why)) {
        msgbox(say(QStringLiteral("cannotSave")).arg(shownPath(m_path), why));
        return false;
    }
    m_edit->document()->setModified(false);
    // Stays set once a save has succeeded, even if typing goes on: the file has changed and the
    // designer must load it again.
    m_saved = true;
    m_status->setText(say(QStringLiteral("saved")));
    return true;
}

// ---- BandView ----

BandView::BandView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("bandview"));
    setMouseTracking(false);
}

void BandView::showLayout(const Layout* layout) {
    m_layout = layout;
    // The strips hold positions worked out from the layout, so this must be called again after a
    // change of bands, heights or items; rebuildTree does so.
    m_strips.clear();
    m_page = m_width = 0;
    if (layout) {
        // A page narrower than 10 mm, or one whose margins leave nothing, is still drawn 10 mm
        // wide.
        m_page = qRound(qMax(10.0, usableWidth(*layout)) * kScale);
        double widest = 0;
        int top = 0;
        for (const auto& [key, caption] : bandOrder(*layout)) {
            const Band* b = bandByKey(*layout, key);
            // A band that is not present takes no room and cannot be clicked, though the tree
            // still lists it.
            if (!b || !b->present) continue;
            for (const Item& it : b->items) widest = qMax(widest, it.x + it.width);
            // `top` is where the band's own area begins, below its caption. A band of height 0
            // still gets 8 pixels so that it can be seen.
            Strip st{key, caption, top + kCaption, qMax(8, qRound(b->height * kScale))};
            m_strips.append(st);
            top = st.top + st.height;
        }
        // Wide enough for the page or the item reaching furthest right, whichever is more, plus a
        // strip beyond, so items outside the page can still be caught.
        m_width = qMax(m_page, qRound(widest * kScale)) + kBeyond;
    }
    // Ends a drag under way, since its item number may mean another item after the change.
    m_drag = Drag::None;
    // The scroll area does not stretch this widget, so the minimum size is what makes it large
    // enough for all strips.
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize BandView::sizeHint() const {
    const int h = m_strips.isEmpty() ? 0 : m_strips.back().top + m_strips.back().height;
    // An outline drawn with drawRect reaches one pixel past the given width and height, hence the
    // extra pixel each way.
    return {m_width + 1, h + 1};
}

void BandView::select(const QString& band, int item) {
    m_band = band;
    m_item = item;
    update();
}

const Band* BandView::bandOf(const QString& key) const { return m_layout ? bandByKey(*m_layout, key) : nullptr; }

const BandView::Strip* BandView::strip(const QString& key) const {
    for (const Strip& s : m_strips)
        if (s.key == key) return &s;
    return nullptr;
}

QRectF BandView::boxOf(const Strip& s, const QRectF& mm) const {
    // Lines have no width or no height: they get a few pixels to be caught.
    return QRectF(mm.x() * kScale, s.top + mm.y() * kScale, qMax(4.0, mm.width() * kScale),
                  qMax(4.0, mm.height() * kScale));
}

QRect BandView::itemRect(const QString& band, int item) const {
    const Strip* s = strip(band);
    const Band* b = bandOf(band);
    // An unknown item or a band without a strip gives an empty rectangle, which contains no point,
    // so the mouse code needs no test of its own.
    if (!s || !b || item < 0 || item >= b->items.size()) return {};
    const Item& it = b->items[item];
    QRectF mm(it.x, it.y, it.width, it.height);
    // During a drag the item is drawn at its live box; the layout keeps the old one until the
    // designer answers the signal sent on release.
    if (m_drag != Drag::None && band == m_band && item == m_item) mm = m_live;
    return boxOf(*s, mm).toAlignedRect();
}

bool BandView::outside(const QString& band, int item) const {
    const Band* b = bandOf(band);
    return b && item >= 0 && item < b->items.size() && outsidePage(*m_layout, b->items[item]);
}

QRect BandView::handleRect(const QString& band, int item) const {
    const QRect r = itemRect(band, item);
    if (r.isNull()) return {};
    // right() and bottom() name the last pixel inside, hence the + 1: a handle of 6 pixels on a
    // box ending at pixel 19 covers 14 to 19.
    return QRect(r.right() - kHandle + 1, r.bottom() - kHandle + 1, kHandle, kHandle);
}

void BandView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    const QColor warn(0xd0, 0x20, 0x20);
    for (const Strip& s : m_strips) {
        const Band* b = bandOf(s.key);
        p.fillRect(QRect(0, s.top - kCaption, m_width, kCaption), QColor(0xe8, 0xe8, 0xe8));
        p.setPen(Qt::darkGray);
        p.drawText(QRect(4, s.top - kCaption, m_width - 8, kCaption), Qt::AlignVCenter | Qt::AlignLeft, s.caption);
        // The page's printable width in white, what lies beyond it hatched.
        p.fillRect(QRect(0, s.top, m_page, s.height), Qt::white);
        p.fillRect(QRect(m_page, s.top, m_width - m_page, s.height), QBrush(QColor(0xc8, 0xc8, 0xc8), Qt::BDiagPattern));
        p.setPen(Qt::darkGray);
        p.drawRect(QRect(0, s.top, m_page, s.height));
        // Items are painted in list order, so later ones lie on top; mousePressEvent searches from
        // the end to match.
        for (int i = 0; b && i < b->items.size(); ++i) {
            const Item& it = b->items[i];
            const QRect r = itemRect(s.key, i);
            const bool chosen = s.key == m_band && i == m_item;
            // Goes by the layout, not the live box, so the red mark changes only after the mouse
            // is let go.
            const bool out = outsidePage(*m_layout, it);
            if (out) p.fillRect(r, QColor(0xff, 0x00, 0x00, 0x30));
            p.setPen(chosen ? QPen(out ? warn : QColor(Qt::blue), 2)
                            : out ? QPen(warn, 2) : QPen(Qt::gray, 1, Qt::DashLine));
            p.setBrush(Qt::NoBrush);
            p.drawRect(r);
            p.setPen(Qt::black);
            const QString shown = it.kind == ItemKind::Text ? it.text
                                  : it.kind == ItemKind::Field ? it.expr
                                                               : kindCaption(it.kind);
            p.drawText(r.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
            if (chosen) p.fillRect(handleRect(s.key, i), out ? warn : QColor(Qt::blue));
        }
    }
    // The page's edge, through every band.
    if (!m_strips.isEmpty()) {
        p.setPen(QPen(warn, 1, Qt::DashLine));
        p.drawLine(m_page, 0, m_page, m_strips.back().top + m_strips.back().height);
    }
}

void BandView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint at = e->position().toPoint();
    // The chosen item's handle first, then the topmost item under the mouse.
    QString band;
    int item = -1;
    Drag drag = Drag::None;
    // The handle lies inside its item's box, so it has to be tried before the boxes or a resize
    // would begin as a move. It also wins over another item lying on top of it.
    if (!m_band.isEmpty() && handleRect(m_band, m_item).contains(at)) {
        band = m_band;
        item = m_item;
        drag = Drag::Resize;
    } else {
        for (const Strip& s : m_strips) {
            const Band* b = bandOf(s.key);
            for (int i = b ? int(b->items.size()) - 1 : -1; i >= 0; --i)
                if (itemRect(s.key, i).contains(at)) {
                    band = s.key;
                    item = i;
                    drag = Drag::Move;
                    break;
                }
            if (item >= 0) break;
        }
    }
    // A click on empty ground keeps the choice as it is.
    if (item < 0) return;
    const Item& it = bandOf(band)->items[item];
    m_band = band;
    m_item = item;
    // m_from stays the box at the press, in millimetres; m_live is the box shown while dragging.
    m_from = m_live = QRectF(it.x, it.y, it.width, it.height);
    m_start = at;
    m_drag = drag;
    update();
    // Sent last, with the drag already set up. The designer chooses the tree node, which calls
    // select() here, and that leaves the drag running.
    emit picked(band, item);
}

void BandView::mouseMoveEvent(QMouseEvent* e) {
    if (m_drag == Drag::None) return;
    const Band* b = bandOf(m_band);
    if (!b) return;
    // Measured from the press and not from the last move, so the rounding to tenths of a
    // millimetre does not add up along the way.
    const QPointF d = QPointF(e->position().toPoint() - m_start) / kScale;
    auto tenth = [](double v) { return std::round(v * 10) / 10; };
    m_live = m_from;
    if (m_drag == Drag::Move) {
        // Vertically the item stays in its band: 5 mm high in a band of 20 mm, it can move from 0
        // to 15. An item taller than its band is held at 0. To the right there is no limit; the
        // outside warning covers that case.
        m_live.moveTo(tenth(qMax(0.0, m_from.x() + d.x())),
                      tenth(qBound(0.0, m_from.y() + d.y(), qMax(0.0, b->height - m_from.height()))));
    } else {
        // A line keeps its zero side.
        if (m_from.width() > 0) m_live.setWidth(tenth(qMax(0.5, m_from.width() + d.x())));
        // The floor of 0.5 mm holds for both sides, so a resize never turns a box into a line.
        if (m_from.height() > 0) m_live.setHeight(tenth(qMax(0.5, m_from.height() + d.y())));
    }
    update();
}

void BandView::mouseReleaseEvent(QMouseEvent* e) {
    if (m_drag == Drag::None || e->button() != Qt::LeftButton) return;
    // Takes in the last mouse position. This must run while m_drag is still set, as mouseMoveEvent
    // does nothing without it; m_drag is cleared before the signals because the designer rebuilds
    // the canvas in answer.
    mouseMoveEvent(e);
    const Drag drag = m_drag;
    m_drag = Drag::None;
    update();
    if (m_live == m_from) return;
    if (drag == Drag::Move) emit moved(m_band, m_item, m_live.x(), m_live.y());
    else emit resized(m_band, m_item, m_live.width(), m_live.height());
}

// ---- DesignerWindow ----

DesignerWindow::DesignerWindow(const QString& path, fw::StdForms* data, db::Cursor* rows, QWidget* parent)
    : QDialog(parent), m_path(path), m_data(data), m_rows(rows) {
    setObjectName(QStringLiteral("designer"));
    setWindowTitle(say(QStringLiteral("designer")) + shownPath(path));
    setWindowFlag(Qt::WindowMaximizeButtonHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(1200, 800);
    setWindowState(windowState() | Qt::WindowMaximized);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("bandtree"));
    m_tree->setHeaderLabels({say(QStringLiteral("treeNode")), say(QStringLiteral("treeContent"))});
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    // Column 0 shows the caption and carries the member's key under Qt::UserRole; column 1 holds
    // the value or a list.
    m_props = new QTableWidget(0, 2, this);
    m_props->setObjectName(QStringLiteral("properties"));
    m_props->setHorizontalHeaderLabels({say(QStringLiteral("property")), say(QStringLiteral("value"))});
    m_props->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_props->horizontalHeader()->setStretchLastSection(true);
    m_props->verticalHeader()->hide();

    // The canvas: the bands to scale, with the warning of items outside the page above them.
    m_bands = new BandView(this);
    auto* bandScroll = new QScrollArea(this);
    bandScroll->setWidget(m_bands);
    // The canvas keeps its own size, so a millimetre stays the same number of pixels however large
    // the window is.
    bandScroll->setWidgetResizable(false);
    bandScroll->setBackgroundRole(QPalette::Window);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("outsidewarning"));
    m_warning->setWordWrap(true);
    m_warning->setStyleSheet(QStringLiteral("color: #d02020;"));
    m_warning->hide();
    auto* canvas = new QWidget(this);
    auto* canvasBox = new QVBoxLayout(canvas);
    canvasBox->setContentsMargins(0, 0, 0, 0);
    canvasBox->addWidget(m_warning);
    canvasBox->addWidget(bandScroll, 1);

    // The preview of a page, with its page number.
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_preview);
    scroll->setWidgetResizable(true);
    m_pageno = new QSpinBox(this);
    m_pageno->setObjectName(QStringLiteral("pageno"));
    m_pageno->setMinimum(1);
    auto* previewPane = new QWidget(this);
    auto* previewBox = new QVBoxLayout(previewPane);
    previewBox->setContentsMargins(0, 0, 0, 0);
    auto* pageRow = new QHBoxLayout;
    pageRow->addWidget(new QLabel(say(QStringLiteral("pageNo")), previewPane));
    pageRow->addWidget(m_pageno);
    pageRow->addStretch();
    previewBox->addLayout(pageRow);
    previewBox->addWidget(scroll, 1);

    m_views = new QTabWidget(this);
    m_views->setObjectName(QStringLiteral("views"));
    m_views->addTab(canvas, say(QStringLiteral("canvasTab")));
    m_views->addTab(previewPane, say(QStringLiteral("previewTab")));

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    auto* additem = new QPushButton(say(QStringLiteral("addItem")), this);
    additem->setObjectName(QStringLiteral("additembtn"));
    auto* delitem = new QPushButton(say(QStringLiteral("removeItem")), this);
    delitem->setObjectName(QStringLiteral("delitembtn"));
    auto* textbtn = new QPushButton(say(QStringLiteral("editText")), this);
    textbtn->setObjectName(QStringLiteral("textbtn"));
    m_save = new QPushButton(say(QStringLiteral("save")), this);
    m_save->setObjectName(QStringLiteral("savebtn"));
    auto* closebtn = new QPushButton(say(QStringLiteral("close")), this);
    closebtn->setObjectName(QStringLiteral("closebtn"));

    auto* left = new QSplitter(Qt::Vertical, this);
    left->addWidget(m_tree);
    left->addWidget(m_props);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(m_views);
    split->setStretchFactor(0, 0);
    split->setStretchFactor(1, 1);
    split->setSizes({380, 820});
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_status, 1);
    for (QPushButton* b : {additem, delitem, textbtn, m_save, closebtn}) buttons->addWidget(b);
    auto* box = new QVBoxLayout(this);
    box->addWidget(split, 1);
    box->addLayout(buttons);

    // The tree's current node is the one choice the whole window goes by. A click on the canvas
    // reaches the property table through it as well.
    connect(m_tree, &QTreeWidget::currentItemChanged, this, [this] {
        const Node n = current();
        m_bands->select(n.band, n.item);
        showProperties();
    });
    connect(m_bands, &BandView::picked, this, [this](const QString& band, int item) { chooseNode(band, item); });
    // The canvas reports the new corner only, so the size comes from the item; a resize below is
    // the other way round. The item is looked up afresh because the signal carries just its key
    // and number.
    connect(m_bands, &BandView::moved, this, [this](const QString& band, int item, double x, double y) {
        const Band* b = this->band(band);
        if (!b || item >= b->items.size()) return;
        const Item& it = b->items[item];
        placeItem(band, item, QRectF(x, y, it.width, it.height));
    });
    connect(m_bands, &BandView::resized, this, [this](const QString& band, int item, double w, double h) {
        const Band* b = this->band(band);
        if (!b || item >= b->items.size()) return;
        const Item& it = b->items[item];
        placeItem(band, item, QRectF(it.x, it.y, w, h));
    });
    connect(m_props, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* cell) {
        // showProperties writes cells too, and m_filling keeps those writes from coming back as
        // edits.
        if (m_filling || cell->column() != 1) return;
        const QString name = m_props->item(cell->row(), 0)->data(Qt::UserRole).toString();
        // A refused value is overwritten with the one in force. After an accepted one, setProperty
        // has already refilled the table.
        if (!setProperty(name, cell->text())) showProperties();
    });
    connect(m_pageno, &QSpinBox::valueChanged, this, [this] { showPreviewPage(); });
    connect(additem, &QPushButton::clicked, this, [this] { addItem(); });
    connect(delitem, &QPushButton::clicked, this, [this] { removeItem(); });
    connect(textbtn, &QPushButton::clicked, this, [this] { editText(); });
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });
    // accept() ends in done(), which asks about unsaved changes.
    connect(closebtn, &QPushButton::clicked, this, &QDialog::accept);

    // Last, because loading fills every widget made above.
    load();
}

DesignerWindow::~DesignerWindow() = default;

void DesignerWindow::handSources() {
    // The report data points at sources that m_sources owns, so it is emptied before they are let
    // go.
    m_reportData = {};
    m_sources.clear();
    // A keyset cursor holds one row at a time and is left alone, so the
    // window's records stay where they are.
    if (m_data) {
        db::DataSession& s = m_data->session();
        auto whole = [&s](const QString& alias) {
            const db::Cursor* c = s.cursor(alias);
            // Only a cursor that has all its rows loaded can be run through without moving the
            // window's record.
            return c && c->mode() == db::FetchMode::Full;
        };
        if (m_rows && m_rows->mode() == db::FetchMode::Full) {
            m_sources.push_back(rowSource(*m_rows));
            m_reportData.rows = m_sources.back().get();
        }
        // Uses what the prints declare, so the preview sees the tables a print would give; for a
        // layout no registered print uses, it takes the names the layout itself reads.
        const std::optional<QStringList> declared = declaredSources(layoutName(m_path), m_data);
        QStringList aliases;
        for (const QString& alias : declared ? *declared : report::layoutReads(m_layout).sources)
            if (whole(alias)) aliases << alias;
        addSources(m_reportData, m_sources, &s, aliases, m_rows, layoutName(m_path));
    }
    // A layout must have rows to run over even with no window or no suitable cursor; a table
    // without columns then fills the place.
    if (!m_reportData.rows) {
        m_sources.push_back(std::make_shared<report::TableRows>(QStringList{}));
        m_reportData.rows = m_sources.back().get();
    }
}

void DesignerWindow::load() {
    bool exists = false;
    QString unread;
    const QByteArray text = readFile(m_path, &exists, &unread);
    m_valid = true;
    if (!unread.isEmpty()) {
        m_valid = false;
        // An empty layout stands in for one that could not be read. m_valid being false keeps the
        // tree empty and the save button off, so it is not written over the file.
        m_layout = Layout();
        m_status->setText(unread);
    } else if (!exists) {
        m_layout = Layout();  // a new layout, written when saved
        // A new layout starts with a detail band 5 mm high, which gives items a place to go. It
        // counts as unmodified, so closing at once asks nothing and leaves no file.
        m_layout.name = layoutName(m_path);
        m_layout.detail.present = true;
        m_layout.detail.height = 5;
        m_status->setText(say(QStringLiteral("newLayout")));
    } else {
        try {
            m_layout = Layout::fromJson(text, layoutName(m_path));
            m_status->clear();
        } catch (const ReportError& e) {
            m_valid = false;
            m_layout = Layout();
            m_status->setText(e.message());
        }
    }
    m_modified = false;
    m_save->setEnabled(m_valid);
    // The order counts: the sources may depend on the names the layout reads, and the preview runs
    // over those sources.
    handSources();
    rebuildTree();
    updatePreview();
}

QTreeWidgetItem* DesignerWindow::addBandNode(const QString& key, const QString& caption, const Band& b) {
    auto* node = new QTreeWidgetItem(m_tree, {caption, b.present ? num(b.height) + QStringLiteral(" mm") : QString()});
    // Each node carries its band key and an item number, -1 for the band itself; current() reads
    // the two back.
    node->setData(0, Qt::UserRole, key);
    node->setData(0, Qt::UserRole + 1, -1);
    for (int i = 0; i < b.items.size(); ++i) {
        const Item& it = b.items[i];
        const QString what = it.kind == ItemKind::Text ? it.text : it.expr;
        auto* child = new QTreeWidgetItem(node, {itemCaption(it, i), what});
        child->setData(0, Qt::UserRole, key);
        child->setData(0, Qt::UserRole + 1, i);
    }
    return node;
}

void DesignerWindow::rebuildTree() {
    // Read before the tree is cleared, as clearing loses the current node.
    const Node was = current();
    // Without this, clearing and filling would fire currentItemChanged and fill the properties
    // from a half-built tree.
    m_tree->blockSignals(true);
    m_tree->clear();
    if (m_valid) {
        auto* page = new QTreeWidgetItem(m_tree, {say(QStringLiteral("page")), m_layout.page.paper});
        page->setData(0, Qt::UserRole, QStringLiteral("page"));
        page->setData(0, Qt::UserRole + 1, -1);
        // The keys come from the same layout, so band() finds each one.
        for (const auto& [key, caption] : bandOrder(m_layout)) addBandNode(key, caption, *band(key));
    }
    m_tree->expandAll();
    m_tree->blockSignals(false);
    m_bands->showLayout(m_valid ? &m_layout : nullptr);
    showOutside();
    // Keep the node chosen before, or the first.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it) {
        // Nodes are matched by key and number, since the node objects are new. After an item is
        // removed, the one that moved up into its number is chosen.
        if ((*it)->data(0, Qt::UserRole).toString() == was.band && (*it)->data(0, Qt::UserRole + 1).toInt() == was.item) {
            m_tree->setCurrentItem(*it);
            // Called directly, so that the canvas and the table are refreshed even if
            // setCurrentItem gives no signal.
            m_bands->select(was.band, was.item);
            showProperties();
            return;
        }
    }
    if (m_tree->topLevelItemCount() > 0) m_tree->setCurrentItem(m_tree->topLevelItem(0));
    const Node n = current();
    m_bands->select(n.band, n.item);
    showProperties();
}

void DesignerWindow::chooseNode(const QString& band, int item) {
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        if ((*it)->data(0, Qt::UserRole).toString() == band && (*it)->data(0, Qt::UserRole + 1).toInt() == item) {
            m_tree->setCurrentItem(*it);
            return;
        }
}

void DesignerWindow::placeItem(const QString& key, int item, const QRectF& box) {
    Band* b = band(key);
    // The box comes from a signal, so band and number are tested again before the item is written.
    if (!m_valid || !b || item < 0 || item >= b->items.size()) return;
    Item& it = b->items[item];
    it.x = box.x();
    it.y = box.y();
    it.width = box.width();
    it.height = box.height();
    m_modified = true;
    // Chosen before the rebuild, because rebuildTree keeps whatever node is current.
    chooseNode(key, item);
    rebuildTree();
    updatePreview();
}

DesignerWindow::Node DesignerWindow::current() const {
    const QTreeWidgetItem* it = m_tree ? m_tree->currentItem() : nullptr;
    if (!it) return {};
    return {it->data(0, Qt::UserRole).toString(), it->data(0, Qt::UserRole + 1).toInt()};
}

Band* DesignerWindow::band(const QString& key) { return const_cast<Band*>(bandByKey(m_layout, key)); }

void DesignerWindow::showProperties() {
    // Holds back the handlers of cells and lists until the table is filled; every write below
    // would otherwise count as an edit.
    m_filling = true;
    const Node n = current();
    const QVector<Member> rows = membersOf(m_layout, n.band, n.item);
    // The rows are filled in place, never removed and added again: a value
    // typed into a cell comes here while its editor still commits, and that
    // editor must keep its cell to close.
    m_props->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const Member& row = rows[r];
        QTableWidgetItem* key = m_props->item(r, 0);
        if (!key) {
            key = new QTableWidgetItem;
            key->setFlags(Qt::ItemIsEnabled);
            m_props->setItem(r, 0, key);
        }
        key->setText(row.caption);
        key->setData(Qt::UserRole, row.key);
        QTableWidgetItem* value = m_props->item(r, 1);
        if (!value) {
            value = new QTableWidgetItem;
            m_props->setItem(r, 1, value);
        }
        if (row.choices.isEmpty()) {
            // cellWidget answers the cell's open editor too: only a list goes.
            if (qobject_cast<QComboBox*>(m_props->cellWidget(r, 1))) m_props->removeCellWidget(r, 1);
            // Rows that can be changed get the flags of a fresh cell; a row without a function to
            // put a value cannot be edited.
            value->setFlags(row.put ? QTableWidgetItem().flags() : Qt::ItemIsEnabled);
            value->setText(row.value);
            continue;
        }
        // A fixed set of values: chosen from a list, never typed.
        value->setFlags(Qt::ItemIsEnabled);
        value->setText(QString());
        Choices entries = row.choices;
        // A value outside the set is added as an entry of its own, so the list shows what the
        // layout holds instead of some other choice.
        if (std::none_of(entries.begin(), entries.end(), [&row](const auto& e) { return e.first == row.value; }))
            entries.append({row.value, row.value});
        auto* list = qobject_cast<QComboBox*>(m_props->cellWidget(r, 1));
        // The list is kept when its member and entries are unchanged. A pick runs back here
        // through setProperty, and a new list would replace the one whose signal is still being
        // handled.
        bool same = list && list->objectName() == row.key && list->count() == entries.size();
        for (int i = 0; same && i < entries.size(); ++i)
            same = list->itemData(i).toString() == entries[i].first && list->itemText(i) == entries[i].second;
        if (!same) {
            list = new QComboBox(m_props);
            list->setObjectName(row.key);
            for (const auto& [v, caption] : entries) list->addItem(caption, v);
            const QString member = row.key;
            connect(list, &QComboBox::currentIndexChanged, this, [this, list, member] {
                if (m_filling) return;
                if (!setProperty(member, list->currentData().toString())) showProperties();
            });
            m_props->setCellWidget(r, 1, list);
        }
        // Still under m_filling, so showing the current value does not set it again.
        list->setCurrentIndex(list->findData(row.value));
    }
    m_filling = false;
}

bool DesignerWindow::setProperty(const QString& name, const QString& value) {
    if (!m_valid) return false;
    const Layout before = m_layout;
    const Node n = current();
    const QVector<Member> members = membersOf(m_layout, n.band, n.item);
    const auto member = std::find_if(members.begin(), members.end(), [&name](const Member& m) { return m.key == name; });
    bool ok = member != members.end() && member->put && member->put(value);
    const QString caption = member != members.end() ? member->caption : name;
    // Group names key the variables that reset with them: never empty or taken.
    for (int g = 0; ok && g < m_layout.groups.size(); ++g) {
        const QString& was = before.groups[g].name;
        const QString& now = m_layout.groups[g].name;
        // Renaming group "a" to "b" is refused if another group is called "b" or the new name is
        // empty. Variables that reset with "a" are carried over to the new name; otherwise they
        // would name a group that is gone.
        if (now == was) continue;
        ok = !now.isEmpty() && std::none_of(m_layout.groups.begin(), m_layout.groups.end(), [&](const report::Group& o) {
            return &o != &m_layout.groups[g] && o.name == now;
        });
        for (report::Variable& var : m_layout.variables)
            if (var.reset == report::Reset::Group && var.group == was) var.group = now;
    }
    // Items without a named font print in the layout's font.
    if (ok && !(m_layout.font == before.font))
        for (const auto& [key, bandCaption] : bandOrder(m_layout))
            for (Item& it : band(key)->items)
                if (it.font.isEmpty() && it.fontSpec == before.font) it.fontSpec = m_layout.font;
    if (!ok) {
        m_layout = before;
        m_status->setText(say(QStringLiteral("badValue")).arg(caption, value));
        return false;
    }
    // The layout must stay one the format reads (labels need their size and
    // only a detail band, and the like).
    try {
        Layout::fromJson(m_layout.toJson(), m_layout.name);
    } catch (const ReportError& e) {
        m_layout = before;
        m_status->setText(say(QStringLiteral("badValue")).arg(caption, e.message()));
        return false;
    }
    m_modified = true;
    // Even a change of one value rebuilds the tree, since captions, band heights, strips and the
    // outside warning may all depend on it.
    rebuildTree();
    updatePreview();
    return true;
}

void DesignerWindow::addItem() {
    const Node n = current();
    Band* b = band(n.band);
    // Does nothing unless a band or one of its items is chosen.
    if (!m_valid || !b) return;
    Item it;
    it.kind = ItemKind::Text;
    it.text = QStringLiteral("文字");
    it.width = 30;
    it.height = 5;
    // An item without a named font carries a copy of the layout's font.
    it.fontSpec = m_layout.font;
    // A band not printed so far is switched on, or the new item would not be seen. One that is 3
    // mm high grows to the item's 5 mm; a higher one keeps its height.
    b->present = true;
    if (b->height < it.height) b->height = it.height;
    b->items.append(it);
    m_modified = true;
    rebuildTree();
    // rebuildTree has kept the old choice. The new item is the last of its band, so its number is
    // the size less one.
    for (QTreeWidgetItemIterator i(m_tree); *i; ++i)
        if ((*i)->data(0, Qt::UserRole).toString() == n.band &&
            (*i)->data(0, Qt::UserRole + 1).toInt() == int(b->items.size()) - 1)
            m_tree->setCurrentItem(*i);
    updatePreview();
}

void DesignerWindow::removeItem() {
    const Node n = current();
    Band* b = band(n.band);
    // With the band itself chosen the number is -1 and nothing is removed.
    if (!m_valid || !b || n.item < 0 || n.item >= b->items.size()) return;
    b->items.removeAt(n.item);
    m_modified = true;
    rebuildTree();
    updatePreview();
}

bool DesignerWindow::save() {
    if (!m_valid) return false;
    const QStringList outside = outsideItems();
    // Any answer but yes stops the save, and the layout stays modified.
    if (!outside.isEmpty() && msgbox(say(QStringLiteral("askOutside")).arg(outside.join(u'\n'))) != IdYes)
        return false;
    QString why;
    if (!m_layout.save(m_path, &why)) {
        msgbox(say(QStringLiteral("cannotSave")).arg(shownPath(m_path), why));
        return false;
    }
    // Cleared only after the file is written, so a failed save still leads to the question on
    // closing.
    m_modified = false;
    m_status->setText(say(QStringLiteral("saved")));
    return true;
}

QStringList DesignerWindow::outsideItems() const {
    QStringList out;
    if (!m_valid) return out;
    const double width = usableWidth(m_layout);
    for (const auto& [key, caption] : bandOrder(m_layout)) {
        const Band* b = bandByKey(m_layout, key);
        // Bands that are not present are passed over, as their items are not on the canvas either.
        if (!b || !b->present) continue;
        for (int i = 0; i < b->items.size(); ++i) {
            const Item& it = b->items[i];
            if (!outsidePage(m_layout, it)) continue;
            // An item at 180 mm and 35 wide on a usable width of 190 reads "180 ~ 215 mm" against
            // "0 ~ 190 mm". All five parts go into one arg() call, so a "%1" inside an item's name
            // is not filled in by a later one.
            out << say(QStringLiteral("outsideItem"))
                       .arg(caption, itemCaption(it, i), num(it.x), num(it.x + it.width), num(width));
        }
    }
    return out;
}

void DesignerWindow::showOutside() {
    const QStringList outside = outsideItems();
    m_warning->setText(say(QStringLiteral("outside")).arg(outside.join(QStringLiteral("; "))));
    // The text is set in any case; the label takes room only when an item lies outside.
    m_warning->setVisible(!outside.isEmpty());
}

void DesignerWindow::editText() {
    // Unsaved changes of the tree go into the text, so nothing is lost.
    const QByteArray text = m_valid && m_modified ? m_layout.toJson() : readFile(m_path);
    LayoutTextEditor editor(m_path, text, this);
    runEditor(editor);
    // After a save there, the file is the newest state and replaces the layout in memory. Without
    // one the designer keeps its own layout and its unsaved changes.
    if (editor.saved()) load();
}

void DesignerWindow::updatePreview() {
    // Cleared first, so a failed run leaves no pages of an earlier layout behind.
    m_previewError.clear();
    m_pages = 0;
    m_doc.reset();
    if (!m_valid) {
        m_preview->clear();
        // load() has put the reason into the status line already, so it must set that before it
        // calls this.
        m_previewError = m_status->text();
        return;
    }
    try {
        // What a print gives the layout; the print window's own variables
        // are not there outside its print and read as blanks.
        report::RunOptions opts = reportOptions({});
        opts.blankUnknownNames = true;
        // The whole document is kept, so turning a page only draws and does not run the layout
        // again.
        m_doc = std::make_unique<report::Document>(report::paginate(m_layout, m_reportData, opts));
        m_pages = m_doc->pageCount();
        if (!m_doc->blankNames.isEmpty())
            m_status->setText(say(QStringLiteral("blanks")).arg(m_doc->blankNames.join(QStringLiteral(", "))));
        // A lower maximum can change the page number and so draw the page through valueChanged;
        // with the signal blocked it is drawn once, below.
        m_pageno->blockSignals(true);
        m_pageno->setMaximum(qMax(1, m_pages));
        m_pageno->blockSignals(false);
        showPreviewPage();
    } catch (const ReportError& e) {
        m_previewError = e.text();
        m_preview->clear();
        m_status->setText(m_previewError);
    }
}

void DesignerWindow::showPreviewPage() {
    // The box counts pages from 1 and the renderer from 0: page 2 is index 1, and a number past
    // the last of 3 pages gives index 2.
    const int index = qMin(m_pageno->value(), qMax(1, m_pages)) - 1;
    if (m_doc && m_pages > 0)
        m_preview->setPixmap(QPixmap::fromImage(report::Renderer(*m_doc, report::FontTarget::Screen).image(index, 72)));
    else
        m_preview->clear();
}

const report::Document& DesignerWindow::previewDocument() const {
    // An empty document stands in when there is no preview, so the reference can be used in either
    // case. The real one is replaced at the next updatePreview and must not be kept across a
    // change.
    static const report::Document none;
    return m_doc ? *m_doc : none;
}

// The dialog's ways of closing come together here, Esc and the close button included. Returning
// without the base call keeps the window open, which happens on cancel and when a wanted save
// fails; after no, the changes are dropped.
void DesignerWindow::done(int result) {
    if (m_modified) {
        const int a = msgbox(say(QStringLiteral("askSave")));
        if (a == IdCancel) return;
        if (a == IdYes && !save()) return;
    }
    QDialog::done(result);
}

}  // namespace zq::printing
