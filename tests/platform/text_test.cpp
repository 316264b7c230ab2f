// The text catalogue: the user's language picks the Chinese text or its
// English twin; texts without a twin stay Chinese.
#include <gtest/gtest.h>

#include <QSet>

#include "platform/text/catalogue.h"
#include "platform/text/text.h"

namespace zq::test {
namespace {

class LanguageScope {
public:
    explicit LanguageScope(bool english) : m_before(setLanguageSource([english] { return english; })) {}
    ~LanguageScope() { setLanguageSource(std::move(m_before)); }

private:
    std::function<bool()> m_before;
};

TEST(Texts, TheLanguagePicksTheTwin) {
    const struct {
        bool english;
        const char16_t* text;
        const char16_t* shown;
    } cases[] = {
        {false, u"Y存檔完畢!是否繼續", u"Y存檔完畢!是否繼續"},
        {true, u"Y存檔完畢!是否繼續", u"YSave success! To continue"},
        {true, u"S沒有英文的訊息", u"S沒有英文的訊息"},  // no twin: as written
        {true, u"", u""},
    };
    for (const auto& c : cases) {
        LanguageScope scope(c.english);
        EXPECT_EQ(txt(c.text), QString::fromUtf16(c.shown)) << QString::fromUtf16(c.text).toStdString();
        EXPECT_EQ(englishLanguage(), c.english);
    }
    const auto before = setLanguageSource({});
    EXPECT_FALSE(englishLanguage());  // no source: Chinese
    setLanguageSource(before);
}

TEST(Texts, EveryChineseTextHasOneTwin) {
    // The one box that is a notice in Chinese and a warning in English.
    const QSet<QStringView> ownKind{u"S檔內無任何資料"};
    QSet<std::pair<QStringView, QStringView>> seen;
    for (const TextPair& p : textCatalogue()) {
        EXPECT_FALSE(p.chinese.isEmpty());
        EXPECT_FALSE(p.english.isEmpty()) << p.chinese.toString().toStdString();
        EXPECT_FALSE(seen.contains({p.context, p.chinese})) << "twice: " << p.chinese.toString().toStdString();
        seen.insert({p.context, p.chinese});
        // A kind letter and the placeholders are kept in the twin.
        const QChar kind = p.chinese.front();
        if (kind.isUpper() && kind.unicode() < 128 && p.chinese.size() > 1 && p.chinese[1].unicode() > 127 &&
            !ownKind.contains(p.chinese)) {
            EXPECT_EQ(p.english.front(), kind) << p.chinese.toString().toStdString();
        }
        for (const char* mark : {"%1", "%2", "%3"})
            EXPECT_EQ(p.chinese.contains(QLatin1String(mark)), p.english.contains(QLatin1String(mark)))
                << p.chinese.toString().toStdString();
    }
}

TEST(Texts, EveryPairIsShownInItsLanguage) {
    for (const bool english : {false, true}) {
        LanguageScope scope(english);
        for (const TextPair& p : textCatalogue()) {
            const QString shown = p.context.isEmpty() ? txt(p.chinese) : txtIn(p.context, p.chinese);
            EXPECT_EQ(shown, (english ? p.english : p.chinese).toString())
                << p.context.toString().toStdString() << ' ' << p.chinese.toString().toStdString();
            // The named language wins over the user's.
            EXPECT_EQ(txtIn(p.context, p.chinese, !english), (english ? p.chinese : p.english).toString());
        }
    }
}

}  // namespace
}  // namespace zq::test
