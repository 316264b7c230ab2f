#pragma once
// Fonts of layouts: the system's font names ("新細明體", "標楷體", "Arial")
// and the installed families that stand in for them. Print targets (PDF,
// printer) use TrueType fonts only, so the Chinese text of a PDF is exact and
// searchable; the screen uses the Noto CJK fonts.
#include <QFont>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zq::report {

struct FontSpec {
    QString name = QStringLiteral("新細明體");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const FontSpec&) const = default;
};

size_t qHash(const FontSpec& f, size_t seed = 0);

enum class FontTarget { Print, Screen };

struct FontSubstitute {
    QString print;   // family for PDF and the printer (a TrueType font)
    QString screen;  // family for the screen and pictures
    bool operator==(const FontSubstitute&) const = default;
};

class FontMap {
public:
    FontMap();  // the standard table
    static const FontMap& standard();

    // Adds or replaces the substitute of a system name (names compare
    // without regard to case).
    void add(const QString& name, const FontSubstitute& substitute);
    void add(const QMap<QString, FontSubstitute>& substitutes);

    // The families tried for `name` on `target`, best first, ending with the
    // CJK family of the target so every Chinese character finds a glyph of
    // the right kind. A name without a substitute that is not installed
    // becomes the Ming family.
    QStringList families(const QString& name, FontTarget target) const;
    // The font of `spec` at its point size.
    QFont font(const FontSpec& spec, FontTarget target) const;

    static QString printMing() { return QStringLiteral("AR PL UMing TW"); }
    static QString printKai() { return QStringLiteral("AR PL UKai TW"); }

private:
    QHash<QString, FontSubstitute> m_map;  // by lower-case name
};

}  // namespace zq::report
