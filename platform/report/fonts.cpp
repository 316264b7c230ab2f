/*
 * Maps the font names used in layouts to font families, one for print and one for the screen. The
 * constructor fills a table keyed by trimmed lower-case name. families() looks a name up there,
 * then among the installed fonts, and ends its list with the CJK family of the target; font()
 * turns that list and a FontSpec into a QFont.
 */
#include "platform/report/fonts.h"

#include <QFontDatabase>

namespace zq::report {

size_t qHash(const FontSpec& f, size_t seed) {
    return ::qHashMulti(seed, f.name, f.size, f.bold, f.italic, f.underline);
}

namespace {
const QString kScreenMing = QStringLiteral("Noto Serif CJK TC");
const QString kScreenSans = QStringLiteral("Noto Sans CJK TC");
}  // namespace

FontMap::FontMap() {
    const FontSubstitute ming{printMing(), kScreenMing};
    // No Kai face exists among the Noto fonts; UKai is TrueType and shows well on screen.
    const FontSubstitute kai{printKai(), printKai()};
    // The gothic names print in the Ming family and get a sans face on the screen only.
    const FontSubstitute hei{printMing(), kScreenSans};
    for (const char* n : {"新細明體", "細明體", "明體", "PMingLiU", "MingLiU", "新細明體-ExtB", "細明體_HKSCS"})
        add(QString::fromUtf8(n), ming);
    for (const char* n : {"標楷體", "DFKai-SB", "楷體", "華康楷書體"}) add(QString::fromUtf8(n), kai);
    for (const char* n : {"微軟正黑體", "Microsoft JhengHei", "黑體"}) add(QString::fromUtf8(n), hei);
    // Latin faces by metric-compatible families, so texts keep the widths
    // the layouts were drawn for; Verdana and Tahoma are closest to DejaVu Sans.
    const FontSubstitute sans{QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Sans")};
    for (const char* n : {"Arial", "Helvetica", "Calibri", "MS Sans Serif"}) add(QString::fromUtf8(n), sans);
    const FontSubstitute wide{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans")};
    for (const char* n : {"Tahoma", "Verdana"}) add(QString::fromUtf8(n), wide);
    const FontSubstitute serif{QStringLiteral("Liberation Serif"), QStringLiteral("Liberation Serif")};
    for (const char* n : {"Times New Roman", "Times", "MS Serif"}) add(QString::fromUtf8(n), serif);
    const FontSubstitute mono{QStringLiteral("Liberation Mono"), QStringLiteral("Liberation Mono")};
    for (const char* n : {"Courier New", "Courier", "Lucida Console"}) add(QString::fromUtf8(n), mono);
}

// Built on first use and shared by its callers. It is const, so substitutes of one's own go into a
// copy.
const FontMap& FontMap::standard() {
    static const FontMap map;
    return map;
}

void FontMap::add(const QString& name, const FontSubstitute& substitute) {
    // families() trims and lower-cases in the same way, so the two must change together. An
    // existing key is overwritten, so the last add wins.
    m_map.insert(name.trimmed().toLower(), substitute);
}

void FontMap::add(const QMap<QString, FontSubstitute>& substitutes) {
    for (auto it = substitutes.begin(); it != substitutes.end(); ++it) add(it.key(), it.value());
}

QStringList FontMap::families(const QString& name, FontTarget target) const {
    QStringList out;
    auto it = m_map.constFind(name.trimmed().toLower());
    QString family;
    // A table entry wins even where the named font itself is installed: "Arial" gives Liberation
    // Sans. The font database is asked only about names without an entry.
    if (it != m_map.constEnd())
        family = target == FontTarget::Print ? it->print : it->screen;
    else if (QFontDatabase::hasFamily(name.trimmed()))
        family = name.trimmed();
    if (!family.isEmpty()) out << family;
    const QString cjk = target == FontTarget::Print ? printMing() : kScreenMing;
    // Keeps the list free of a repeat: for print "細明體" gives the Ming family alone, while "Arial"
    // gives Liberation Sans and then Ming.
    if (!out.contains(cjk)) out << cjk;
    return out;
}

QFont FontMap::font(const FontSpec& spec, FontTarget target) const {
    QFont f;
    f.setFamilies(families(spec.name, target));
    // Qt needs a point size above zero, so anything else becomes 10, the default of FontSpec.
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    if (target == FontTarget::Print) {
        // Glyph advances as designed, the same on every resolution.
        f.setHintingPreference(QFont::PreferNoHinting);
        f.setKerning(false);
    }
    return f;
}

}  // namespace zq::report
