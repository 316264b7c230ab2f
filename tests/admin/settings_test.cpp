// The settings windows setmark, advmark and settitle, driven as a user
// drives them: what each shows of the stored settings, what OK writes, the
// positions left alone, the mirrored items of the wizard pages, the current
// numbers, and the settings file merged with another workstation's save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QSpinBox>
#include <QTemporaryDir>

#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <QProcess>
#include <QTextStream>

#include "windowbed.h"
#include "childprocess.h"
#include "admin/register.h"
#include "admin/settingswindow.h"
#include "framework/controls.h"
#include "platform/codepage/codepage.h"
#include "runtime/msgbox.h"
#include "runtime/settingnames.h"
#include "runtime/settingsstore.h"
#include "runtime/settingstable.h"
#include "runtime/state.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq {
namespace {

using admin::SettingsWindow;

// Another workstation's save: takes the settings' lock through the program
// folder it is given, says "held", and on a line from its input writes
// setting 1/50 "z" into the settings as they stand, then lets the lock go.
// Args: the program folder.
const bool holderRegistered = test::registerChild("settingslock", [](const QStringList& a) {
    rt::setProgramFolder(a.value(0));
    const bool ok = rt::SharedSettings().update([](ovl::VariableSet& v, const ovl::LoadResult&) {
        QTextStream out(stdout);
        out << "held\n";
        out.flush();
        QTextStream(stdin).readLine();
        QString one = v.value(u"_xsysmark").text();
        one[49] = u'z';
        v.set("_xsysmark", ovl::Value(one));
        return true;
    });
    return ok ? 0 : 2;
});

class SettingsTest : public test::AdminWindowBed {
public:
    SettingsWindow* openSettings(const char* name, std::any request = {}) {
        rt::WindowArgs a;
        a.request = std::move(request);
        return open<SettingsWindow>(QString::fromLatin1(name), a);
    }
    // Clicks OK; whether the window saved, which closes it.
    static bool pressOk(SettingsWindow* w) {
        QPointer<SettingsWindow> open(w);
        test::clickButton(w->okButton());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return open.isNull();
    }
    static fw::Opkey* group(SettingsWindow* w, const QString& item, int page = 0) {
        return qobject_cast<fw::Opkey*>(w->control(item, page));
    }
    static QLineEdit* box(SettingsWindow* w, const QString& item, int page = 0) {
        return qobject_cast<QLineEdit*>(w->control(item, page));
    }
    QString counter(const char* db, const char* table, const char* field) {
        const auto rows = rt::database().rows(QStringLiteral("SELECT %1 FROM %2.%3").arg(field, db, table));
        return rows.isEmpty() ? QStringLiteral("<none>") : rows.first().value(0).toString();
    }
};

// Option n is the digit n - 1; a blank or another character shows option
// 1 and is stored as "0"; a digit beyond the options shows none and stays.
TEST_P(SettingsTest, OptionGroupsShowAndStoreDigits) {
    struct Case {
        const char* window;
        QChar set;
        int pos;
        const char* stored;
        int shown;  // 0: none selected
        int pick;   // 0: left alone
        const char* saved;
    } cases[] = {
        {"setmark", u'1', 31, " ", 1, 0, "0"},   // blank date format: 台灣年
        {"setmark", u'1', 31, "x", 1, 0, "0"},
        {"setmark", u'1', 31, "2", 3, 0, "2"},
        {"setmark", u'1', 40, "0", 1, 2, "1"},   // login switched on
        {"setmark", u'1', 265, "5", 0, 0, "5"},  // beyond the three options
        {"setmark", u'1', 265, "5", 0, 2, "1"},
        {"setmark", u'1', 305, "2", 3, 1, "0"},  // invoice numbering
        {"advmark", u'5', 130, "4", 0, 0, "4"},  // sales return mode 4
        {"advmark", u'5', 119, "8", 9, 0, "8"},  // print format A4
        {"advmark", u'5', 1, "0", 1, 2, "1"},
        {"advmark", u'5', 123, " ", 1, 0, "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + QString(c.set).toStdString() + "/" + std::to_string(c.pos));
        test::setSetting(c.set, c.pos, QString::fromLatin1(c.stored));
        auto* w = openSettings(c.window);
        const QString item = QStringLiteral("s%1_%2").arg(c.set).arg(c.pos);
        fw::Opkey* g = group(w, item);
        ASSERT_TRUE(g);
        EXPECT_EQ(g->value(), c.shown);
        if (c.pick) choose(g, c.pick);
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        EXPECT_EQ(rt::settings().text(c.set).mid(c.pos - 1, 1), QString::fromLatin1(c.saved));
        EXPECT_EQ(fileMark(c.set, c.pos), QString::fromLatin1(c.saved));
    }
}

TEST_P(SettingsTest, SpinnersTextsAndLettersByTheirRules) {
    struct Case {
        const char* window;
        const char* item;
        QChar set;  // null: a runtime value
        int pos;
        const char* stored;
        const char* shown;
        const char* typed;  // nullptr: left as shown
        const char* saved;
    } cases[] = {
        {"setmark", "s3_35", u'3', 35, "15", "15", "00", "20"},
        {"setmark", "s3_35", u'3', 35, "15", "15", "05", "05"},
        {"setmark", "s3_35", u'3', 35, "15", "15", "", "  "},
        {"setmark", "s1_306", u'1', 306, "I", "I", "", " "},       // an empty letter is one blank
        {"setmark", "s1_310", u'1', 310, "S", "S", "P", "P"},
        {"setmark", "s0_1", u'0', 1, "0000000000000000000000000000000000000000", "jpg\\", nullptr,
         "jpg\\                                    "},
        {"setmark", "s0_41", u'0', 41, "logo.bmp  ", "logo.bmp", " top.png", "top.png   "},
        {"advmark", "s5_2", u'5', 2, "0000000000000000000000000000000000000000",
         "0000000000000000000000000000000000000000", nullptr, "0000000000000000000000000000000000000000"},
        {"advmark", "s5_43", u'5', 43, "12345", "12345", "8", "8    "},
        {"advmark", "s5_55", u'5', 55, "W", "W", "", " "},
        {"advmark", "s5_135", u'5', 135, "00.00", "00.00", "5.5", "5.5  "},
        {"setmark", "xtemppath", QChar(), 0, "/tmp/a/", "/tmp/a/", "/tmp/b", "/tmp/b/"},
        {"setmark", "xtemppath", QChar(), 0, "/tmp/a/", "/tmp/a/", "/tmp/c/", "/tmp/c/"},
        {"setmark", "xbkdir", QChar(), 0, "ZQ_BACK", "ZQ_BACK", " BK2 ", "BK2"},
        {"settitle", "xtitle", QChar(), 0, "大同", "大同", "  新 公司", "  新 公司"},
        {"settitle", "xtel", QChar(), 0, "", "", "02-1234-5678 ext. 9999 / 0912-345-678", "02-1234-5678 ext. 9999 / 0912-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.item + " " + (c.typed ? c.typed : "-"));
        const QString stored = QString::fromUtf8(c.stored);
        if (c.set.isNull())
            ASSERT_TRUE(rt::setConfigurationValue(QLatin1String("_") + QLatin1String(c.item), ovl::Value(stored)));
        else
            test::setSetting(c.set, c.pos, stored);
        auto* w = openSettings(c.window);
        QLineEdit* e = box(w, QString::fromLatin1(c.item));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->text(), QString::fromUtf8(c.shown));
        if (c.typed) type(e, QString::fromUtf8(c.typed));
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        const QString saved = QString::fromUtf8(c.saved);
        if (c.set.isNull()) {
            const QString name = QLatin1String("_") + QLatin1String(c.item);
            const int titleWidth = QString::fromLatin1(c.item) == u"xtitle" ? 60 : 30;
            const QString width = QString::fromUtf8(c.window) == u"settitle" ? codepage::big5Pad(saved, titleWidth) : saved;
            EXPECT_EQ(rt::configuration().value(name).text(), width);
            EXPECT_EQ(file().value(name).text(), width);
        } else {
            EXPECT_EQ(rt::settings().text(c.set).mid(c.pos - 1, saved.size()), saved);
            EXPECT_EQ(fileMark(c.set, c.pos, int(saved.size())), saved);
        }
    }
}

TEST_P(SettingsTest, SpinnersRunFromZeroToFour) {
    test::setSetting(u'1', 241, QStringLiteral(" "));
    test::setSetting(u'1', 242, QStringLiteral("3"));
    auto* w = openSettings("setmark");
    auto* qty = qobject_cast<QDoubleSpinBox*>(w->control(QStringLiteral("s1_241")));
    auto* price = qobject_cast<QDoubleSpinBox*>(w->control(QStringLiteral("s1_242")));
    ASSERT_TRUE(qty && price);
    EXPECT_EQ(qty->value(), 0);
    EXPECT_EQ(price->value(), 3);
    EXPECT_EQ(price->maximum(), 4);
    test::showPageOf(price);
    QTest::mouseClick(price, Qt::LeftButton);
    for (int i = 0; i < 6; ++i) QTest::keyClick(price, Qt::Key_Up);  // held at the top of the range
    QTest::mouseClick(qty, Qt::LeftButton);
    for (int i = 0; i < 2; ++i) QTest::keyClick(qty, Qt::Key_Up);
    MsgboxAnswerer answers;
    ASSERT_TRUE(pressOk(w));
    EXPECT_EQ(rt::settings().getmark(241, 2), "24");
}

// OK writes only the window's positions: every other position of every
// settings string stays as it was, in memory and in the file.
TEST_P(SettingsTest, PositionsNoItemEditsStayUnchanged) {
    const auto range = [](int from, int to) {
        std::set<int> s;
        for (int i = from; i <= to; ++i) s.insert(i);
        return s;
    };
    const auto merge = [](std::set<int> a, const std::set<int>& b) {
        a.insert(b.begin(), b.end());
        return a;
    };
    std::set<int> set1{31, 40, 115, 265, 300, 301, 318, 326, 332, 334};
    set1 = merge(merge(merge(set1, range(241, 244)), range(305, 311)), range(320, 322));
    struct Case {
        const char* window;
        std::map<QChar, std::set<int>> edited;
    } cases[] = {
        {"setmark", {{u'1', set1}, {u'0', range(1, 60)}, {u'3', range(35, 36)}}},
        {"advmark", {{u'5', merge(range(1, 55), range(101, 145))}}},
        {"settitle", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        removeSettings();
        // Every string full of characters no item would store.
        for (QChar set : rt::Settings::ids()) {
            QString s;
            for (int i = 0; i < rt::Settings::kWidth; ++i) s += QChar(u'A' + i % 26);
            rt::settings().setText(set, s);
        }
        const rt::Settings before = rt::settings();
        auto* w = openSettings(c.window);
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        const ovl::VariableSet onDisk = file();
        for (QChar set : rt::Settings::ids()) {
            const QString was = before.text(set), now = rt::settings().text(set);
            const QString written = onDisk.value(rt::Settings::variableName(set)).text();
            ASSERT_EQ(now.size(), was.size());
            ASSERT_EQ(written, now);
            const auto it = c.edited.find(set);
            for (int pos = 1; pos <= was.size(); ++pos) {
                if (it != c.edited.end() && it->second.count(pos)) continue;
                EXPECT_EQ(now.at(pos - 1), was.at(pos - 1)) << QString(set).toStdString() << "/" << pos;
            }
        }
    }
}

// The items both wizard pages show are one value: a change on either page
// shows on the other at once, and OK stores it once.
TEST_P(SettingsTest, SharedItemsOfThePurchaseAndSalesPagesAreMirrored) {
    struct Case {
        const char* item;
        int page;           // where the user changes it
        int pick;           // an option, or 0 for a typed text
        const char* typed;
        const char* saved;  // at its position of set 5
    } cases[] = {
        {"s5_102", 4, 2, nullptr, "1"},      // 有幣別 on the purchase page
        {"s5_105", 5, 2, nullptr, "1"},
        {"s5_106", 5, 2, nullptr, "1"},
        {"s5_134", 4, 3, nullptr, "2"},
        {"s5_142", 5, 2, nullptr, "1"},
        {"s5_141", 4, 2, nullptr, "1"},
        {"s5_135", 5, 0, "7.5", "7.5  "},   // the rate typed on the sales page
        {"s5_140", 4, 0, "!", "!"},
        {"s5_143", 5, 0, "USD", "USD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        rt::settings().setText(u'5', QString(400, u'0'));
        rt::settings().normalize();
        auto* w = openSettings("advmark");
        const QString item = QString::fromLatin1(c.item);
        const int twin = c.page == 4 ? 5 : 4;
        if (c.pick) {
            choose(group(w, item, c.page), c.pick);
            EXPECT_EQ(group(w, item, twin)->value(), c.pick);
        } else {
            QLineEdit* e = box(w, item, c.page);
            test::showPageOf(e);
            QTest::mouseClick(e, Qt::LeftButton);
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(e, Qt::Key_Delete);
            for (QChar ch : QString::fromLatin1(c.typed)) {
                QTest::sendKeyEvent(QTest::Click, e, Qt::Key_unknown, QString(ch), Qt::NoModifier);
                EXPECT_EQ(box(w, item, twin)->text(), e->text());  // at every keystroke
            }
        }
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        const int pos = item.mid(3).toInt();
        EXPECT_EQ(rt::settings().getnmark(u'5', pos, int(strlen(c.saved))), QString::fromLatin1(c.saved));
    }
}

TEST_P(SettingsTest, TheWizardShowsThePageItWasOpenedWith) {
    struct Case {
        std::any request;
        int index;
    } cases[] = {{{}, 0}, {rt::MenuPage{3}, 2}, {rt::MenuPage{5}, 4}, {rt::MenuPage{9}, 0}};
    for (const auto& c : cases) {
        auto* w = openSettings("advmark", c.request);
        EXPECT_EQ(w->pages()->currentIndex(), c.index);
        EXPECT_EQ(w->pages()->tabText(c.index), QStringList({"來電精靈", "郵件精靈", "待辦精靈", "進貨精靈", "銷貨精靈"})[c.index]);
        w->release();
    }
}

// Each page lists its items as its description gives them, read as a user
// reads the page: down each column of items, the columns from the left.
TEST_P(SettingsTest, EachPageListsItsItemsInTheirOrder) {
    const QStringList purchaseTax{"台幣別", "稅率%", "稅率自訂啟動[!]", "稅金計算依"};
    const struct {
        const char* window;
        int page;
        QStringList captions;  // item captions, and "單號名稱" where the numbering headings stand
    } cases[] = {
        {"setmark", 1,
         {"[01]日期型態", "[02]密碼檢查", "[03]背景顏色", "[04]暫存目錄", "[05]數量小數", "[06]單價小數",
          "[07]國外總價小數", "[08]國內總價小數", "[09]報價資料", "[10]客戶未出貨明細表", "[11]Shipmark抓圖",
          "[12]INVOICE、PACKING、P/I、QT直線 ", "[13]S/C、INVOICE是否列印公司抬頭", "[14]客戶報價單單價預設",
          "[15]計量單位", "[16]整批代入預留筆數", "[17]備份磁碟", "備份目錄"}},
        {"setmark", 2,
         {"單號名稱", "[01]INVOICE", "[02]訂單單號", "[03]報價單號", "[01]郵寄標籤是否列印公司抬頭",
          "[02]編輯描述代入內容", "[03]客戶訂單名稱", "[04]報價單之BASE COST", "[1]自訂系統圖面", "[2]圖檔存放目錄",
          "[3]LOGO圖檔名", "[4]標頭圖檔名"}},
        {"advmark", 1,
         {"[01]來電精靈", "[02]伺服器位置", "[03]分機號碼設定方式", "[04]參數分機號碼", "[05]自動接聽電話", "單號名稱",
          "[01]留言單號"}},
        {"advmark", 2, {"[01]郵件精靈", "[02]發送郵件出現郵件視窗"}},
        {"advmark", 3, {"[01]待辦精靈", "單號名稱", "[01]待辦單號"}},
        {"advmark", 4,
         QStringList{"[01]進貨精靈", "單號名稱", "[01]進貨單號", "[02]進退單號", "[03]付款單號", "[02]進貨/進退",
                     "[03]進貨單單價", "[04]進退單單價", "[05]單據明細輸入時,貨品比對的方式",
                     "[06]進貨貨品資料是否線上新增", "[07]進貨單列印格式", "[08]進退單列印格式",
                     "[09]自動計算移動加權平均修改/刪除是否還原", "[10]稅別預設值", "[11]稅金是否可輸入"} +
             purchaseTax},
        {"advmark", 5,
         QStringList{"[01]銷貨精靈", "[02]進貨/進退", "[03]單據明細輸入時,貨品比對的方式", "[04]進貨貨品資料是否線上新增",
                     "單號名稱", "[01]銷貨單號", "[02]銷退單號", "[03]收款單號", "[05]銷貨單單價依",
                     "[06]銷貨處理單位成本", "[07]銷貨單列印格式", "[08]銷退單單價依", "[09]單位成本規則",
                     "[10]銷貨/銷退客戶資料是否可線上新增", "[11]銷貨時庫存小於安全庫存是否提示",
                     "[12]銷貨單價小於單位成本是否提示", "[13]銷退單對帳月份採", "[14]銷退單列印格式",
                     "[15]庫存不足是否出貨", "[17]稅別預設值", "[16]稅金是否可輸入"} +
             purchaseTax},
    };
    static const QRegularExpression numbered(QStringLiteral("^\\[[0-9]+\\]"));
    const QStringList unnumbered = purchaseTax + QStringList{"備份目錄", "單號名稱"};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " page " + std::to_string(c.page));
        auto* w = openSettings(c.window);
        QTabBar* tabs = w->pages()->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(c.page - 1).center());
        QWidget* page = w->pages()->currentWidget();
        ASSERT_EQ(w->pages()->currentIndex(), c.page - 1);
        struct Seen {
            QPoint at;
            QString text;
        };
        QVector<Seen> seen;
        for (QLabel* l : page->findChildren<QLabel*>())
            if (l->isVisibleTo(page) && (numbered.match(l->text()).hasMatch() || unnumbered.contains(l->text())))
                seen.push_back({l->mapTo(page, QPoint(0, 0)), l->text()});
        // A column of items: captions less than a caption's indent apart.
        QList<int> lefts;
        for (const Seen& s : seen) lefts << s.at.x();
        std::sort(lefts.begin(), lefts.end());
        const auto column = [&lefts](int x) {
            int n = 0;
            for (int i = 1; i < lefts.size() && lefts[i] <= x; ++i)
                if (lefts[i] - lefts[i - 1] > 40) ++n;
            return n;
        };
        std::sort(seen.begin(), seen.end(), [&](const Seen& a, const Seen& b) {
            const int ca = column(a.at.x()), cb = column(b.at.x());
            return ca != cb ? ca < cb : a.at.y() < b.at.y();
        });
        QStringList read;
        for (const Seen& s : seen) read << s.text;
        EXPECT_EQ(read, c.captions);
        w->release();
    }
}

TEST_P(SettingsTest, OkSaysDoneAndClosesExitSavesNothing) {
    struct Case {
        const char* window;
        bool ok;
        const char* message;
    } cases[] = {
        {"setmark", true, "系統參數更新完成"},
        {"advmark", true, "進階參數更新完成,請關閉本系統,重新進入"},
        {"settitle", true, "更新完成"},
        {"setmark", false, nullptr},
        {"settitle", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + (c.ok ? " ok" : " exit"));
        removeSettings();
        test::setSetting(u'1', 31, QStringLiteral("1"));
        rt::state()._xtitle = QStringLiteral("舊公司");
        QPointer<SettingsWindow> w = openSettings(c.window);
        if (c.window == std::string("settitle")) type(box(w, QStringLiteral("xtitle")), QStringLiteral("新公司"));
        else choose(group(w, QStringLiteral("s1_31")) ? group(w, QStringLiteral("s1_31")) : group(w, QStringLiteral("s5_1")), 2);
        MsgboxAnswerer answers;
        test::clickButton(c.ok ? w->okButton() : w->exitButton());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(w.isNull());
        EXPECT_EQ(settingsStored(), c.ok);
        if (c.ok) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind, u'S');
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(answers.count(), 0);
            EXPECT_EQ(rt::settings().getmark(31), "1");
            EXPECT_NE(rt::state()._xtitle.trimmed(), "新公司");
        }
    }
}

// Another workstation saved the file after this one started: its changes
// stay, this window's own positions and values are written over them.
TEST_P(SettingsTest, AnotherWorkstationsSavedChangeSurvives) {
    test::setSetting(u'1', 31, QStringLiteral("0"));
    test::setSetting(u'1', 50, QStringLiteral("a"));
    rt::state()._xtitle = QStringLiteral("本站公司");
    ASSERT_TRUE(rt::saveSettings());
    auto* w = openSettings("setmark");
    choose(group(w, QStringLiteral("s1_31")), 3);

    // The other workstation: its own setting 1/50, the company title and
    // the date format, saved while this window is open.
    ovl::VariableSet other = file();
    QString one = other.value(u"_xsysmark").text();
    one[49] = u'b';
    one[30] = u'1';
    other.set("_xsysmark", ovl::Value(one));
    other.set("_xtitle", ovl::Value(QStringLiteral("他站公司")));
    ASSERT_TRUE(storeSettings(other));

    MsgboxAnswerer answers;
    ASSERT_TRUE(pressOk(w));
    const ovl::VariableSet now = file();
    EXPECT_EQ(now.value(u"_xsysmark").text().mid(49, 1), "b");   // theirs
    EXPECT_EQ(now.value(u"_xtitle").text(), "他站公司");          // theirs, not edited here
    EXPECT_EQ(now.value(u"_xsysmark").text().mid(30, 1), "2");   // ours wins where we edit
    EXPECT_EQ(rt::settings().getmark(31), "2");
    EXPECT_EQ(rt::state()._xtitle, "本站公司");  // memory keeps this station's values
}

// What the settings windows save reaches every workstation: a second one
// with its own program folder and nothing but its database.conf (on SQLite
// naming the first one's data folder) starts with the company's title and
// modules, and its numbering mode and letter are the first one's; its
// temporary folder stays its own.
TEST_P(SettingsTest, TheSettingsReachEveryWorkstation) {
    const QString first = rt::programFolder();
    auto* t = openSettings("settitle");
    type(box(t, QStringLiteral("xtitle")), QStringLiteral("大同貿易"));
    MsgboxAnswerer answers;
    ASSERT_TRUE(pressOk(t));
    auto* a = openSettings("advmark");
    choose(group(a, QStringLiteral("s5_101")), 2);
    choose(group(a, QStringLiteral("s5_116")), 2);
    ASSERT_TRUE(pressOk(a));
    ASSERT_TRUE(rt::setConfigurationValue("_xtemppath", ovl::Value(QDir(first).filePath("tmp") + u'/')));
    ASSERT_TRUE(rt::saveSettingsEdits({rt::SettingsEdit{QChar(), 0, {}, "_xtemppath", ovl::Value(QDir(first).filePath("tmp") + u'/')}}));

    QTemporaryDir second;
    {
        QFile conf(QDir(second.path()).filePath("database.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        if (isPg()) {
            QFile own(QDir(first).filePath("database.conf"));
            ASSERT_TRUE(own.open(QIODevice::ReadOnly));
            conf.write(own.readAll());
        } else {
            conf.write("engine=sqlite\ndata=" + QDir(first).filePath("data").toUtf8() + "\n");
        }
    }
    rt::closeDatabase();
    rt::setProgramFolder(second.path());
    answers.clear();
    ASSERT_TRUE(rt::init(1));
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(rt::state()._xtitle.trimmed(), "大同貿易");
    EXPECT_EQ(zq::setting::wizards::purchase(), "1");
    EXPECT_EQ(zq::setting::wizards::sales(), "1");
    EXPECT_EQ(rt::state()._xtemppath, rt::privateTempFolder());
    EXPECT_FALSE(QFile::exists(QDir(second.path()).filePath("data/sysinit.ovl")));

    // The second one's numbering of the slips: the first one's at its next start.
    QString error;
    ASSERT_TRUE(rt::openDatabase(second.path(), &error)) << error.toStdString();
    auto* b = openSettings("advmark");
    QWidget* mode = nullptr;
    QLineEdit* letter = nullptr;
    for (const rt::SettingItem& i : rt::settingItems("advmark"))
        if (i.page == 5 && i.set == u'5' && i.pos == 128) mode = b->control(i.name(), 5);
        else if (i.page == 5 && i.set == u'5' && i.pos == 129) letter = qobject_cast<QLineEdit*>(b->control(i.name(), 5));
    ASSERT_TRUE(mode && letter);
    choose(mode, 2);
    type(letter, "K");
    leave(letter);
    ASSERT_TRUE(pressOk(b));
    rt::closeDatabase();
    rt::setProgramFolder(first);
    answers.clear();
    ASSERT_TRUE(rt::init(1));
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(zq::setting::sales::slipNumbering(), "1");
    EXPECT_EQ(zq::setting::sales::slipStart(), "K");
    EXPECT_EQ(rt::state()._xtitle.trimmed(), "大同貿易");
    EXPECT_EQ(rt::state()._xtemppath, QDir(first).filePath("tmp") + u'/');
    ASSERT_TRUE(rt::openDatabase(first, &error)) << error.toStdString();
}

// The customer's layouts and scripts reach every workstation at its start:
// what one changed goes to the others, what it did not change comes from
// them; a shared name that is no bare file name is never written.
TEST_P(SettingsTest, LayoutsAndScriptsReachEveryWorkstation) {
    const QString first = rt::programFolder();
    QTemporaryDir second;
    QFile::copy(QDir(first).filePath("database.conf"), QDir(second.path()).filePath("database.conf"));
    if (!isPg()) {
        QFile conf(QDir(second.path()).filePath("database.conf"));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("engine=sqlite\ndata=" + QDir(first).filePath("data").toUtf8() + "\n");
    }
    const auto write = [](const QString& folder, const char* file, const QByteArray& content) {
        QDir().mkpath(QFileInfo(QDir(folder).filePath(file)).absolutePath());
        QFile f(QDir(folder).filePath(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    const auto read = [](const QString& folder, const char* file) {
        QFile f(QDir(folder).filePath(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    };
    const auto sync = [](const QString& folder) {
        rt::setProgramFolder(folder);
        const rt::SharedFilesResult r = rt::syncSharedFiles();
        EXPECT_EQ(r.error, QString());
        QStringList both = r.sent;
        for (const QString& t : r.taken) both << u'<' + t;
        both.sort();
        return both;
    };
    write(first, "rpt/rpinput.json", "{\"v\": 1}");
    write(first, "prg/Scr_input.js", "var a = 1;");
    EXPECT_EQ(sync(first), (QStringList{"prg/Scr_input.js", "rpt/rpinput.json"}));
    EXPECT_EQ(sync(second.path()), (QStringList{"<prg/Scr_input.js", "<rpt/rpinput.json"}));
    EXPECT_EQ(read(second.path(), "rpt/rpinput.json"), "{\"v\": 1}");
    // Edited on the second, and a new script there.
    write(second.path(), "rpt/rpinput.json", "{\"v\": 2}");
    write(second.path(), "prg/Scr_output.js", "var b = 2;");
    EXPECT_EQ(sync(second.path()), (QStringList{"prg/Scr_output.js", "rpt/rpinput.json"}));
    EXPECT_EQ(sync(first), (QStringList{"<prg/Scr_output.js", "<rpt/rpinput.json"}));
    EXPECT_EQ(read(first, "rpt/rpinput.json"), "{\"v\": 2}");
    EXPECT_EQ(read(first, "prg/Scr_output.js"), "var b = 2;");
    EXPECT_EQ(sync(first), QStringList());
    if (isPg()) {
        rt::database().exec("INSERT INTO public.zq_files (folder, name, content) VALUES ('prg', '../evil.js', 'x'), "
                            "('prg', '.zqshared', 'x')");
        EXPECT_EQ(sync(second.path()), QStringList());
        EXPECT_FALSE(QFile::exists(QDir(second.path()).filePath("evil.js")));
    }
    rt::setProgramFolder(first);
}

// A program folder that kept its settings in its own sysinit.ovl: they
// go with the data once, the old file stays beside; a second start reads
// them from there.
TEST_P(SettingsTest, AProgramFoldersOwnSettingsFileMovesOnce) {
    removeSettings();
    ovl::VariableSet old = rt::configuration();
    old.set("_xtitle", ovl::Value(QStringLiteral("老店")));
    old.set("_xtemppath", ovl::Value(QDir(rt::programFolder()).filePath("own") + u'/'));
    ASSERT_TRUE(old.save(rt::formerSettingsFilePath()).ok);
    rt::closeDatabase();
    MsgboxAnswerer answers;
    ASSERT_TRUE(rt::init(1));
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(rt::state()._xtitle, "老店");
    EXPECT_EQ(file().value(u"_xtitle").text(), "老店");
    ovl::VariableSet shared;
    rt::SharedSettings().load(shared);
    EXPECT_FALSE(shared.contains(u"_xtemppath"));
    EXPECT_FALSE(QFile::exists(rt::formerSettingsFilePath()));
    EXPECT_TRUE(QFile::exists(rt::formerSettingsFilePath() + ".moved"));
    rt::state()._xtitle.clear();
    ASSERT_TRUE(rt::init(1));
    EXPECT_EQ(rt::state()._xtitle, "老店");
    EXPECT_EQ(rt::state()._xtemppath, QDir(rt::programFolder()).filePath("own") + u'/');
    QString error;
    ASSERT_TRUE(rt::openDatabase(rt::programFolder(), &error)) << error.toStdString();
}

// A save waits for the lock another workstation holds, then merges into
// what that workstation wrote.
TEST_P(SettingsTest, ASaveWaitsForTheLockAndMergesWhatTheHolderWrote) {
    ASSERT_TRUE(rt::saveSettings());
    QProcess other;
    test::startChild(other, "settingslock", {rt::programFolder()});
    ASSERT_TRUE(other.waitForReadyRead(30000));
    ASSERT_EQ(other.readLine().trimmed(), "held");
    bool saved = false;
    // The save blocks on the lock; the holder writes and lets go meanwhile.
    std::thread saver([&] {
        QString error;
        QVector<rt::SettingsEdit> edits;
        rt::SettingsEdit e;
        e.set = u'1';
        e.pos = 31;
        e.text = QStringLiteral("3");
        edits << e;
        saved = rt::saveSettingsEdits(edits, &error);
    });
    other.write("go\n");
    other.waitForBytesWritten(5000);
    saver.join();
    ASSERT_TRUE(other.waitForFinished(30000));
    EXPECT_EQ(other.exitCode(), 0);
    ASSERT_TRUE(saved);
    EXPECT_EQ(fileMark(u'1', 50), "z");  // the holder's
    EXPECT_EQ(fileMark(u'1', 31), "3");  // this save's
}

// The colour comes from the colour dialog; a cancel puts the sample back
// to the colour in force.
TEST_P(SettingsTest, TheColourComesFromTheDialog) {
    struct Case {
        bool cancel;
        double stored;
    } cases[] = {{false, 255 + 256.0 * 128}, {true, 14215660}};
    for (const auto& c : cases) {
        rt::state()._xformrgb = 14215660;
        auto* w = openSettings("setmark");
        test::onModal([c](QWidget* dialog) {
            auto* d = qobject_cast<QColorDialog*>(dialog);
            ASSERT_TRUE(d);
            d->setCurrentColor(QColor(255, 128, 0));
            c.cancel ? d->reject() : d->accept();
        });
        test::clickButton(w->findChild<QPushButton*>("colourbtn"));
        EXPECT_EQ(w->colourSample()->palette().color(QPalette::Window), c.cancel ? QColor(236, 233, 216) : QColor(255, 128, 0));
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        EXPECT_EQ(rt::state()._xformrgb, c.stored);
        EXPECT_EQ(file().value(u"_xformrgb").number().toDouble(), c.stored);
    }
}

// Opened, a window takes the keys in its first field at once, and Tab goes
// on from there to the next.
TEST_P(SettingsTest, TheFirstFieldTakesTheKeysAtOnce) {
    rt::state()._xtitle.clear();
    rt::state()._xaddress.clear();
    auto* w = openSettings("settitle");
    ASSERT_TRUE(test::activateWindowOf(w));
    test::typeKeys(QStringLiteral("ZQ"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    test::typeKeys(QStringLiteral("Road 1"));
    EXPECT_EQ(box(w, QStringLiteral("xtitle"))->text().trimmed(), "ZQ");
    EXPECT_EQ(box(w, QStringLiteral("xaddress"))->text().trimmed(), "Road 1");
}

TEST_P(SettingsTest, SecretsAndSessionStateAreNeverWritten) {
    rt::state()._xnowpwd = QStringLiteral("typed-secret");
    rt::state()._xnowuser = QStringLiteral("mary");
    // An older file that still holds a password.
    ovl::VariableSet old = rt::configuration();
    old.set("_xftppwd", ovl::Value(QStringLiteral("ftp-secret")));
    ASSERT_TRUE(storeSettings(old));
    auto* w = openSettings("settitle");
    MsgboxAnswerer answers;
    ASSERT_TRUE(pressOk(w));
    const QString content = QString::fromUtf8(rt::SharedSettings().content());
    for (const char* s : {"typed-secret", "ftp-secret", "_xftppwd", "_xnowpwd", "mary"})
        EXPECT_FALSE(content.contains(QString::fromLatin1(s), Qt::CaseInsensitive)) << s;
}

// Unset, the temporary folder is this user's private one, worked out for
// the run: setmark shows it as such and OK keeps the shared file unset; a
// folder the user types is stored with its separator.
TEST_P(SettingsTest, TheWorkedOutTemporaryFolderIsNeverStored) {
    const struct {
        const char* typed;
        const char* stored;
    } cases[] = {{nullptr, ""}, {"/srv/zqtmp", "/srv/zqtmp/"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed ? c.typed : "untouched");
        QFile::remove(rt::workstationSettingsFilePath());
        rt::state()._xtemppath = rt::privateTempFolder();
        auto* w = openSettings("setmark");
        QLineEdit* temp = box(w, QStringLiteral("xtemppath"));
        ASSERT_NE(temp, nullptr);
        EXPECT_EQ(temp->text().trimmed(), "");
        EXPECT_EQ(temp->placeholderText(), rt::privateTempFolder());
        if (c.typed) type(temp, QString::fromLatin1(c.typed));
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        // This workstation's own value, never one of the shared settings.
        ovl::VariableSet own;
        own.load(rt::workstationSettingsFilePath());
        EXPECT_EQ(own.value(u"_xtemppath").text(), QString::fromLatin1(c.stored));
        ovl::VariableSet shared;
        rt::SharedSettings().load(shared);
        EXPECT_EQ(shared.find(u"_xtemppath"), nullptr);
        EXPECT_EQ(rt::state()._xtemppath, c.typed ? QString::fromLatin1(c.stored) : rt::privateTempFolder());
    }
}

TEST_P(SettingsTest, AFailedWriteIsReportedNeverShownAsDone) {
    test::setSetting(u'1', 31, QStringLiteral("0"));
    auto* w = openSettings("setmark");
    choose(group(w, QStringLiteral("s1_31")), 2);
    // The settings' place is taken by a folder (the server refuses the
    // write): they can be neither read nor replaced.
    removeSettings();
    const rt::SharedSettings shared;
    if (shared.onServer()) {
        db::Database& db = rt::database();
        db.exec("CREATE TABLE public.zq_sysinit (name TEXT PRIMARY KEY, content TEXT NOT NULL)");
        db.exec("CREATE FUNCTION public.refused() RETURNS trigger LANGUAGE plpgsql AS $$BEGIN RAISE EXCEPTION 'refused'; END$$");
        db.exec("CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON public.zq_sysinit FOR EACH ROW EXECUTE FUNCTION public.refused()");
    } else {
        ASSERT_TRUE(QDir().mkpath(shared.file()));
    }
    MsgboxAnswerer answers;
    test::clickButton(w->okButton());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_TRUE(answers.last().text.contains(shared.place())) << answers.last().text.toStdString();
    EXPECT_FALSE(answers.texts().join("").contains("更新完成"));
    EXPECT_TRUE(w->isVisible());                       // the window stays for another try
    EXPECT_EQ(rt::settings().getmark(31), "0");        // nothing taken in memory either
}

// The current numbers are written when their box is left, also when the
// window is then left through exit; a lower number asks first.
TEST_P(SettingsTest, CurrentNumbersAreWrittenWhenLeftALowerOneAsksFirst) {
    rt::database().exec("INSERT INTO st.seqno (quoseqno, ordseqno) VALUES ('Q00120', 'S00005')");
    struct Case {
        const char* what;
        const char* window;
        const char* field;
        const char* db;
        const char* table;
        const char* typed;
        std::vector<int> answers;
        int asked;
        const char* stored;
    } cases[] = {
        {"raised", "setmark", "quoseqno", "st", "seqno", "Q00130", {}, 0, "Q00130"},
        {"lowered, confirmed", "setmark", "quoseqno", "st", "seqno", "Q00100", {IdYes}, 1, "Q00100"},
        {"lowered, refused", "setmark", "quoseqno", "st", "seqno", "Q00050", {IdNo}, 1, "Q00100"},
        {"not a serial", "setmark", "ordseqno", "st", "seqno", "ABC", {}, 0, "ABC"},
        {"first row of its table", "advmark", "wkmsgno", "cr", "crseqno", "W00007", {}, 0, "W00007"},
        {"purchase page", "advmark", "inpseqno", "st", "seqno", "P00001", {}, 0, "P00001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString before = rt::settings().text(u'1') + rt::settings().text(u'5');
        removeSettings();
        auto* w = openSettings(c.window);
        QLineEdit* e = box(w, QString::fromLatin1(c.field));
        ASSERT_TRUE(e);
        MsgboxAnswerer answers;
        for (int a : c.answers) answers.queue(a);
        type(e, QString::fromLatin1(c.typed));
        leave(e);
        EXPECT_EQ(answers.count(), c.asked);
        if (c.asked) {
            EXPECT_EQ(answers.last().kind, u'Y');
        }
        EXPECT_EQ(counter(c.db, c.table, c.field), QString::fromLatin1(c.stored));
        EXPECT_EQ(e->text(), QString::fromLatin1(c.stored));
        test::clickButton(w->exitButton());
        EXPECT_EQ(rt::settings().text(u'1') + rt::settings().text(u'5'), before);
        EXPECT_FALSE(settingsStored());
    }
}

TEST_P(SettingsTest, TheCustomPictureGroupHidesWithTheMarkerAndIsStillWritten) {
    for (bool marker : {false, true}) {
        SCOPED_TRACE(marker ? "ODM.INI" : "no marker");
        if (marker) {
            QFile m(dir.filePath("ODM.INI"));
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        }
        test::setSetting(u'0', 41, QStringLiteral("logo.bmp  "));
        test::setSetting(u'1', 115, QStringLiteral("1"));
        auto* w = openSettings("setmark");
        QWidget* frame = w->findChild<QWidget*>("pictures");
        ASSERT_TRUE(frame);
        test::showPageOf(frame);
        EXPECT_EQ(frame->isVisible(), !marker);
        MsgboxAnswerer answers;
        ASSERT_TRUE(pressOk(w));
        EXPECT_EQ(fileMark(u'0', 41, 10), "logo.bmp  ");
        EXPECT_EQ(fileMark(u'1', 115), "1");
    }
}

TEST_P(SettingsTest, EachWindowChecksItsOwnRightWhenOpened) {
    admin::registerWindows();
    test::setSetting(u'1', 40, QStringLiteral("1"));
    struct Case {
        const char* window;
        int column, row;
    } cases[] = {{"setmark", 8, 3}, {"settitle", 8, 4}, {"advmark", 7, 1}, {"usermark", 8, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        rt::state().ur(c.column, c.row) = QStringLiteral("0111111111");
        MsgboxAnswerer answers;
        EXPECT_EQ(rt::openWindow(QString::fromLatin1(c.window)), nullptr);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().text, "使用權限不足,不可使用此功能");
        rt::state().ur(c.column, c.row).clear();
    }
}

ZQ_ENGINES(SettingsTest);

}  // namespace
}  // namespace zq
