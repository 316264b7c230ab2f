#include <gtest/gtest.h>

#include "platform/text/text.h"
#include "runtime/docno.h"
#include "runtime/settingnames.h"
#include "runtime/settings.h"
#include "runtime/settingstable.h"

#include <set>

using zq::rt::Settings;

namespace {

QString zeros(int n) { return QString(n, u'0'); }
QString blanks(int n) { return QString(n, u' '); }

}  // namespace

TEST(Settings, NormalizeFillsAndCuts) {
    const QString longer = QString(499, u'1') + "AB" + QString(99, u'x');  // 600 characters
    struct Case {
        char set;
        QString stored;
        QString expected;
    } cases[] = {
        {'1', "", blanks(500)},
        {'1', longer, QString(499, u'1') + "A"},
        {'1', "1010", "1010" + blanks(496)},
        {'2', "", zeros(400) + blanks(100)},
        {'5', blanks(20), zeros(400) + blanks(100)},
        {'0', "", zeros(400) + blanks(100)},
        {'3', "1234", "1234" + blanks(496)},
        {'9', longer, longer.left(500)},
        {'a', QString(30, u'7'), QString(30, u'7')},
        {'b', "", zeros(500)},
        {'j', blanks(3), zeros(500)},
        {'c', longer, longer},
    };
    Settings s;
    for (const auto& c : cases)
        s.setText(QLatin1Char(c.set), c.stored);
    s.normalize();
    // Sets that are not stored at all get the same fill as empty ones.
    EXPECT_EQ(s.text(u'7'), zeros(400) + blanks(100));
    EXPECT_EQ(s.text(u'h'), zeros(500));
    for (const auto& c : cases) {
        Settings one;
        one.setText(QLatin1Char(c.set), c.stored);
        one.normalize();
        EXPECT_EQ(one.text(QLatin1Char(c.set)), c.expected) << "set " << c.set << " stored " << c.stored.size();
    }
    // Normalizing twice changes nothing.
    Settings twice = s;
    twice.normalize();
    for (QChar id : Settings::ids())
        EXPECT_EQ(twice.text(id), s.text(id)) << "set " << id.toLatin1();
}

TEST(Settings, ReadersTakePositionsFromOne) {
    Settings s;
    s.setText(u'1', QString(39, u'0') + "1" + QString(600, u'2'));
    s.setText(u'5', "1" + QString(41, u'0') + "123  " + "9");
    s.setText(u'a', QString(28, u'0') + "YZ");
    s.setText(u'0', QString(96, u'0') + "!");
    s.normalize();

    struct Case {
        const char* what;
        QString got;
        QString expected;
    } cases[] = {
        {"set 2 inside the zero fill", s.get2mark(400), "0"},
        {"set 2 in the blank fill", s.get2mark(401), " "},
        {"run across fill and blanks", s.get2mark(399, 4), "00  "},
        {"set 2 past the end", s.get2mark(501), ""},
        {"set 1 position 40", s.getmark(40), "1"},
        {"set 1 cut at 500", s.getmark(500), "2"},
        {"set 1 past the cut", s.getmark(501), ""},
        {"run reaching past the end", s.getmark(499, 5), "22"},
        {"position 0", s.getmark(0, 3), ""},
        {"length 0", s.getmark(1, 0), ""},
        {"set 5 by padded name", s.getnmark(" 5 ", 43, 5), "123  "},
        {"set 5 by character", s.getnmark(u'5', 1), "1"},
        {"empty name reads set 1", s.getnmark("", 40), "1"},
        {"blank name reads set 1", s.getnmark(u' ', 40), "1"},
        {"no set 1 by name", s.getnmark("1", 40), ""},
        {"unknown set", s.getnmark("k", 1), ""},
        {"set a kept short", s.getnmark("a", 31), ""},
        {"set a run past its end", s.getnmark("a", 29, 5), "YZ"},
        {"set name in capitals", s.getnmark("A", 29, 2), "YZ"},
        {"set 0 position 97", s.getnmark(u'0', 97), "!"},
        {"any set: set 1", s.value(u'1', 40), "1"},
        {"any set: set 5", s.value(u'5', 43, 5), "123  "},
        {"any set: capitals", s.value(u'A', 29, 2), "YZ"},
        {"any set: unknown", s.value(u'k', 1), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;

    // Readers see a change at once.
    QString five = s.text(u'5');
    five[42] = u'8';
    s.setText(u'5', five);
    EXPECT_EQ(s.getnmark("5", 43, 5), "823  ");
}

TEST(Settings, VariableNames) {
    EXPECT_EQ(Settings::variableName(u'1'), "_xsysmark");
    EXPECT_EQ(Settings::variableName(u'2'), "_xsysmark2");
    EXPECT_EQ(Settings::variableName(u'0'), "_xsysmark0");
    EXPECT_EQ(Settings::variableName(u'j'), "_xsysmarkj");
    EXPECT_EQ(Settings::variableName(u'k'), "");
    EXPECT_EQ(Settings::ids().size(), 20);
}

// Setting 0/97 "!" turns the system's texts English.
TEST(Settings, LanguageOfTheTexts) {
    Settings& s = zq::rt::settings();
    const QString before = s.text(u'0');
    for (const bool english : {true, false}) {
        QString set0 = s.text(u'0').leftJustified(500, u'0');
        set0[96] = english ? u'!' : u'0';
        s.setText(u'0', set0);
        EXPECT_EQ(zq::englishLanguage(), english);
        EXPECT_EQ(zq::txt(u"Y存檔完畢!是否繼續"),
                  english ? QStringLiteral("YSave success! To continue") : QStringLiteral("Y存檔完畢!是否繼續"));
    }
    s.setText(u'0', before);
}

// A setting read by name is the run of its set at its place, as held.
TEST(Settings, NamedSettingsReadTheirPlace) {
    Settings& s = zq::rt::settings();
    const Settings before = s;
    s.clear();
    s.setText(u'1', blanks(39) + "1" + blanks(200) + "234");
    s.setText(u'5', zeros(142) + "USD" + "9");
    s.setText(u'0', zeros(96) + "!");
    namespace n = zq::setting;
    EXPECT_EQ(n::system::logins(), "1");
    EXPECT_EQ(n::decimals::price(), "3");
    EXPECT_EQ(n::sales::homeCurrency(), "USD");
    EXPECT_EQ(n::system::english(), "!");
    EXPECT_EQ(n::sales::lineNotes(), "");  // a set held empty
    s = before;
}

// A switch is on only at "1"; a digit setting counts 0 unless it holds a digit.
TEST(Settings, FlagsAndDigitsOfNamedSettings) {
    Settings& s = zq::rt::settings();
    const Settings before = s;
    struct Case {
        QString held;
        bool flag;
        int digit;
    } cases[] = {
        {"1", true, 1}, {"0", false, 0}, {"", false, 0}, {" ", false, 0}, {"x", false, 0}, {"7", false, 7},
    };
    namespace n = zq::setting;
    for (const Case& c : cases) {
        s.clear();
        // 1/40 the logins switch, 1/242 the price decimals; "" is a place past the held text.
        s.setText(u'1', blanks(39) + c.held);
        EXPECT_EQ(n::system::logins.flag(), c.flag) << "'" << c.held.toStdString() << "'";
        s.setText(u'1', blanks(241) + c.held);
        EXPECT_EQ(n::decimals::price.digit(), c.digit) << "'" << c.held.toStdString() << "'";
        EXPECT_EQ(n::digitOf(c.held), c.digit) << "'" << c.held.toStdString() << "'";
    }
    EXPECT_EQ(n::digitOf("12"), 0);
    s = before;
}

// Each name has a place of its own, and where a settings window edits that
// place the window's item stands at the same position with the same width.
TEST(Settings, NamedSettingsAgreeWithTheSettingsWindows) {
    const auto& names = zq::setting::all();
    ASSERT_FALSE(names.empty());
    std::set<QString> seen;
    for (const zq::setting::Setting& n : names) {
        const QString name = QString::fromLatin1(n.name);
        EXPECT_TRUE(seen.insert(name).second) << n.name << " twice";
        EXPECT_GE(Settings::ids().indexOf(QChar(n.set)), 0) << n.name;
        EXPECT_GE(n.pos, 1) << n.name;
        EXPECT_GE(n.width, 1) << n.name;
        EXPECT_LE(n.pos + n.width - 1, Settings::kWidth) << n.name;
        const auto overlaps = [&](QChar set, int pos, int width) {
            return set == QChar(n.set) && pos < n.pos + n.width && n.pos < pos + width;
        };
        for (const zq::setting::Setting& other : names) {
            if (&other == &n) continue;
            EXPECT_FALSE(overlaps(QChar(other.set), other.pos, other.width)) << n.name << " and " << other.name;
        }
        for (const zq::rt::SettingItem& item : zq::rt::settingItems()) {
            if (item.set.isNull() || !overlaps(item.set, item.pos, item.width)) continue;
            EXPECT_EQ(item.pos, n.pos) << n.name << " and the item at " << item.set.toLatin1() << '/' << item.pos;
            EXPECT_EQ(item.width, n.width) << n.name << " and the item at " << item.set.toLatin1() << '/' << item.pos;
        }
    }
}

// Each numbering kind reads its mode and start letter where the settings
// windows edit them: the mode inside an option item of its set, the letter
// inside a letter item, and no other item edits either place.
TEST(Settings, NumberingPlacesAgreeWithTheSettingsWindows) {
    using zq::rt::SettingControl;
    const auto kinds = zq::rt::docKinds();
    ASSERT_FALSE(kinds.empty());
    int numbered = 0;
    for (const zq::rt::DocKindDef& k : kinds) {
        if (!k.set) continue;
        ++numbered;
        const QChar set = QLatin1Char(k.set);
        const struct {
            const char* what;
            int pos;
            SettingControl control;
        } places[] = {{"mode", k.modePos, SettingControl::Options}, {"start letter", k.startPos, SettingControl::Letter}};
        for (const auto& p : places) {
            std::vector<const zq::rt::SettingItem*> items;
            for (const zq::rt::SettingItem& item : zq::rt::settingItems())
                if (item.set == set && item.pos <= p.pos && p.pos < item.pos + item.width) items.push_back(&item);
            ASSERT_EQ(items.size(), 1u) << k.window << "'s " << p.what << " at " << k.set << '/' << p.pos;
            EXPECT_EQ(items.front()->control, p.control) << k.window << "'s " << p.what << " at " << k.set << '/' << p.pos;
        }
    }
    EXPECT_GT(numbered, 0);
}
