// The adjustment windows: which file each option opens, the messages for
// missing scripts, the compile after editing, bare layout names and the
// adjustment right.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "framework/controls.h"
#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "printing/adjust.h"
#include "printing/designer.h"
#include "printing/scripteditor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using printing::AdjustWindow;

// Writes value into one settings text from position pos, counted from 1, and leaves the other
// positions alone. For pos 119 and "8", a shorter text is first filled with blanks to 119
// characters, and then the character at index 118 is replaced.
void setSetting(QChar set, int pos, const QString& value) {
    QString s = rt::settings().text(set);
    // The text must reach the end of the value first, since replacing beyond the end of a QString
    // does nothing.
    if (s.size() < pos - 1 + value.size()) s = s.leftJustified(pos - 1 + value.size(), u' ');
    s.replace(pos - 1, value.size(), value);
    rt::settings().setText(set, s);
}

// A print window that owns an adjustment window.
class OwnerWindow : public fw::StdForms {
public:
    OwnerWindow(const QString& name, const rt::WindowArgs& a) : StdForms(name, false) { initialize(a); }
};

// The settings, the state and the window registry are global, so SetUp and TearDown both clear
// what the tests alter. The program folder is a temporary directory with empty prg and rpt
// folders, and whatever an editor is opened on lands in the list "opened".
class AdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::state()._xur.fill(QString());
        rt::setProgramFolder(dir.path());
        QDir(dir.path()).mkpath("prg");
        QDir(dir.path()).mkpath("rpt");
        printing::registerAdjustWindows();
        rt::registerWindow("pgoods", [](const rt::WindowArgs& a) { return new OwnerWindow("pgoods", a); });
        // The editors record what they were opened on instead of waiting.
        printing::setEditorRunner([this](QDialog& d) {
            // A layout editor is recorded by its window title, a script editor by its path
            // relative to the program folder, so entries look like "designer rpt/rpsup2.json" or
            // "script prg/Scr_goods.js".
            if (auto* ds = qobject_cast<printing::DesignerWindow*>(&d)) opened << "designer " + rel(ds->windowTitle());
            if (auto* se = qobject_cast<fw::ScriptEditor*>(&d)) {
                opened << "script " + QDir(dir.path()).relativeFilePath(se->path());
                // Lets a test act in the editor as a user would, between its opening and its
                // closing.
                if (scriptEdit) scriptEdit(*se);
            }
            // The value of QDialog::Accepted, so the caller goes on as if the editor had been
            // closed normally.
            return 1;
        });
    }
    void TearDown() override {
        for (QWidget* w : rt::openWindows()) w->close();
        // No event loop runs in a test, so objects marked for later deletion go only when their
        // events are delivered here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The runner holds a pointer to this fixture and must not stay set after it is gone.
        printing::setEditorRunner({});
        rt::unregisterWindow("pgoods");
        rt::settings().clear();
        rt::state()._xur.fill(QString());
    }
    // Returns what follows the first " - " of a window title.
    static QString rel(const QString& title) { return title.section(QStringLiteral(" - "), 1); }

    // Opens a window by name and returns the adjustment window, which may be the window itself or
    // one inside it. The result is null when the window does not open, as in the tests of the
    // right.
    AdjustWindow* open(const QString& name, const std::any& request = {}) {
        QWidget* w = rt::openWindow(name, 0, 0, request);
        if (!w) return nullptr;
        auto* a = qobject_cast<AdjustWindow*>(w);
        return a ? a : w->findChild<AdjustWindow*>();
    }
    static fw::Opkey* opkey(AdjustWindow* w, const char* name) { return w->findChild<fw::Opkey*>(name); }
    // Options count from 1 as on screen, while the button list starts at 0. An option2 of 0 leaves
    // the second group alone, for windows that offer no such choice. OK comes last, as it acts on
    // the options chosen.
    static void press(AdjustWindow* w, int option1, int option2 = 0) {
        test::clickButton(opkey(w, "opkey1")->buttons().at(option1 - 1));
        if (option2) test::clickButton(opkey(w, "opkey2")->buttons().at(option2 - 1));
        test::clickButton(w->findChild<QAbstractButton*>("okbtn"));
    }
    // The folder must exist, since QFile creates no directories; SetUp has made prg and rpt.
    void writeFile(const QString& rel, const QByteArray& text) {
        QFile f(QDir(dir.path()).filePath(rel));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

    QTemporaryDir dir;
    QStringList opened;
    std::function<void(fw::ScriptEditor&)> scriptEdit;
};

TEST_F(AdjustTest, MemberTable) {
    const auto& members = printing::adjustMembers();
    // One counter for each variant, indexed by its enum value. The four expected counts add up to
    // the 77 members: 21 + 4 + 4 + 48.
    int counts[4] = {0, 0, 0, 0};
    QSet<QString> names;
    for (const auto& m : members) {
        ++counts[int(m.variant)];
        // Put in lower case, so two members whose names differ only in letter case would show as a
        // set smaller than 77.
        names.insert(m.name.toLower());
        EXPECT_TRUE(rt::isWindowRegistered(m.name)) << m.name.toStdString();
        if (m.variant == printing::AdjustVariant::ReportScreenExport) {
            EXPECT_FALSE(m.layouts.isEmpty());
        }
    }
    EXPECT_EQ(members.size(), 77);
    EXPECT_EQ(names.size(), 77);
    EXPECT_EQ(counts[0], 21);
    EXPECT_EQ(counts[1], 4);
    EXPECT_EQ(counts[2], 4);
    EXPECT_EQ(counts[3], 48);
    EXPECT_TRUE(rt::isWindowRegistered("scr_stdadj"));
    // The window base opens them as Scr_<window>.
    EXPECT_TRUE(rt::isWindowRegistered("Scr_goods"));
}

TEST_F(AdjustTest, ReportOptionOpensTheChosenLayout) {
    // The number in a file name does not follow from the option: option 3 opens rpsup2 in one
    // window and lplabelg3 in another. Where a setting decides, several values may share a layout,
    // as 0 and 1 at position 119 do, while 6 opens nothing.
    struct Case {
        const char* window;
        int option2;          // 0: no layout choice
        const char* setting;  // Document-format: "set/pos=value"
        const char* opened;   // nullptr: nothing opens
    } cases[] = {
        {"scr_psup", 3, nullptr, "designer rpt/rpsup2.json"},
        {"scr_plabelg", 3, nullptr, "designer rpt/lplabelg3.json"},
        {"scr_plabelg", 4, nullptr, "designer rpt/lplabelg4.json"},
        {"scr_pgoods", 7, nullptr, "designer rpt/rpgood6.json"},
        {"scr_pctmcart", 0, nullptr, "designer rpt/rpctmcart.json"},
        {"scr_output", 0, "119=0", "designer rpt/rpoutfmt7.json"},
        {"scr_output", 0, "119=1", "designer rpt/rpoutfmt7.json"},
        {"scr_output", 0, "119=8", "designer rpt/rpoutfmta4.json"},
        {"scr_output", 0, "119=6", nullptr},
        {"scr_input", 0, "107=1", "designer rpt/rpinpfmta5.json"},
        {"scr_input", 0, "107=2", "designer rpt/rpinpfmt300.json"},
        {"scr_input", 0, "107=9", "designer rpt/rpinpfmt300.json"},
        {"scr_inpback", 0, "108=5", "designer rpt/rpibpfmt300.json"},
        {"scr_outpback", 0, "126=2", "designer rpt/rpoutbackfmt300.json"},
        {"scr_outpback", 0, "126=7", nullptr},
    };
    for (const Case& c : cases) {
        if (c.setting) {
            const QString s = QString::fromLatin1(c.setting);
            // Splits "119=8" into position 119 and value "8" and stores it in set 5. This comes
            // before the window is opened and OK is pressed.
            setSetting(u'5', s.section(u'=', 0, 0).toInt(), s.section(u'=', 1));
        }
        opened.clear();
        // The request carries the window name without its first four characters, so "scr_psup" is
        // opened for "psup".
        AdjustWindow* w = open(c.window, fw::AdjustRequest{QString(c.window).mid(4)});
        ASSERT_TRUE(w) << c.window;
        press(w, 1, c.option2);
        EXPECT_EQ(opened, c.opened ? QStringList{c.opened} : QStringList{}) << c.window << " " << c.option2;
        EXPECT_TRUE(w->isVisible()) << "the window stays open after OK";
        // OK leaves the window open, so it is released here and the next case starts with a new
        // one.
        w->release();
    }
}

TEST_F(AdjustTest, ScreenAndExportScripts) {
    // The file name has a capital S while the window is called scr_goods. The script must be found
    // all the same and be reported with the letters it has on disk.
    writeFile("prg/Scr_goods.js", "ooKey.caption = 'x';\n");
    writeFile("prg/scr_newsvevent.js", "var a = 1;\n");
    writeFile("prg/ex_pinput.js", "var b = 2;\n");
    // A script that exists is opened, followed by the message to press OK to start compiling. For
    // one that does not exist, the message names the file and no editor opens.
    struct Case {
        const char* window;
        std::any request;
        int option1;
        QStringList opened;
        QString message;  // the first message
    } cases[] = {
        // Both Screen options of a Screen-only member open the same file, in its own letter case.
        {"scr_goods", {}, 1, {"script prg/Scr_goods.js"}, "請按確定鈕開始編譯程式!"},
        {"scr_goods", {}, 2, {"script prg/Scr_goods.js"}, "請按確定鈕開始編譯程式!"},
        {"scr_ctm", {}, 1, {}, "欄位名稱調整檔(prg/scr_ctm.js),不存在"},
        {"scr_registry", {}, 1, {"script prg/scr_newsvevent.js"}, "請按確定鈕開始編譯程式!"},
        {"scr_pgoods", fw::AdjustRequest{"pgoods"}, 3, {}, "匯出檔(prg/ex_pgoods.js),不存在"},
        {"scr_pgoods", fw::AdjustRequest{"pgoods"}, 2, {}, "欄位名稱調整檔(prg/scr_pgoods.js),不存在"},
        // The export script of an Export-Screen member is preset, whatever it is opened with.
        {"scr_pinput", fw::AdjustRequest{"other"}, 1, {"script prg/ex_pinput.js"}, "請按確定鈕開始編譯程式!"},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so the count starts at 0 and the first message belongs to this
        // window.
        MsgboxAnswerer answers;
        opened.clear();
        AdjustWindow* w = open(c.window, c.request);
        ASSERT_TRUE(w) << c.window;
        press(w, c.option1);
        EXPECT_EQ(opened, c.opened) << c.window << " " << c.option1;
        // An assertion, because first() in the next check needs at least one message.
        ASSERT_GE(answers.count(), 1) << c.window;
        EXPECT_EQ(answers.messages().first().text, c.message) << c.window << " " << c.option1;
        EXPECT_EQ(answers.count(), 1) << "a clean script compiles without a message";
        w->release();
    }
    QFile f(QDir(dir.path()).filePath("prg/scr_ctm.js"));
    EXPECT_FALSE(f.exists()) << "a missing script is not created";
}

TEST_F(AdjustTest, OpeningValuesAndHiddenOptions) {
    // "visible" has one digit for each option of opkey1, 1 for shown and 0 for hidden: "101" hides
    // the middle one.
    struct Case {
        const char* window;
        int value;
        const char* visible;  // of opkey1's options
    } cases[] = {
        {"scr_goods", 1, "11"},
        {"scr_pinput", 2, "11"},
        {"scr_input", 1, "11"},
        {"scr_pgoods", 1, "111"},
        {"scr_pusermark", 1, "101"},
        {"scr_plabelg", 1, "110"},
        {"scr_plabelc", 1, "110"},
    };
    for (const Case& c : cases) {
        AdjustWindow* w = open(c.window, fw::AdjustRequest{QString(c.window).mid(4)});
        ASSERT_TRUE(w);
        // isVisible() is false for all widgets inside a window that is not shown, so without this
        // every option would count as hidden.
        w->show();
        fw::Opkey* k = opkey(w, "opkey1");
        EXPECT_EQ(k->value(), c.value) << c.window;
        QString shown;
        for (QRadioButton* b : k->buttons()) shown += b->isVisible() ? u'1' : u'0';
        EXPECT_EQ(shown, c.visible) << c.window;
        // A title bar and no close box, maximise or minimise button.
        const Qt::WindowFlags f = w->window()->windowFlags();
        EXPECT_TRUE(f & Qt::WindowTitleHint) << c.window;
        EXPECT_FALSE(f & (Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint))
            << c.window;
        w->release();
    }
    // A hidden option cannot be chosen.
    AdjustWindow* w = open("scr_plabelg", fw::AdjustRequest{"plabelg"});
    MsgboxAnswerer answers;
    opened.clear();
    ASSERT_FALSE(opkey(w, "opkey1")->buttons().at(2)->isVisible());
    // The arrow keys from the last shown option do not reach it.
    test::clickButton(opkey(w, "opkey1")->buttons().at(1));
    // The click before this has put the focus on option 2, the last one shown. Down and Right
    // would go on to the next button, so the value must still be 2 after both keys.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
    EXPECT_EQ(opkey(w, "opkey1")->value(), 2);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(AdjustTest, ScriptErrorIsShownWithItsLineAndTheWindowStaysUsable) {
    writeFile("prg/scr_goods.js", "var a = 1;\n");
    // The installer saves a script with an error on line 2.
    scriptEdit = [](fw::ScriptEditor& e) {
        // The editor finds the error itself but still saves, so a faulty script can reach the
        // disk.
        e.editor()->setPlainText("var a = 1;\nvar b = ;\n");
        EXPECT_FALSE(e.compile().ok);
        EXPECT_TRUE(e.save());
    };
    MsgboxAnswerer answers;
    AdjustWindow* w = open("scr_goods");
    press(w, 1);
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.messages()[1].kind, u'W');
    EXPECT_TRUE(answers.messages()[1].text.contains("prg/scr_goods.js 第 2 行")) << answers.messages()[1].text.toStdString();
    // Fixed and compiled again from the same window.
    scriptEdit = [](fw::ScriptEditor& e) {
        e.editor()->setPlainText("var a = 1;\nvar b = 2;\n");
        e.save();
    };
    // Clears the two earlier messages, so only those of the second run are compared. The corrected
    // script brings the compile message alone.
    answers.clear();
    press(w, 1);
    EXPECT_EQ(answers.texts(), QStringList{"請按確定鈕開始編譯程式!"});
    QFile f(QDir(dir.path()).filePath("prg/scr_goods.js"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "var a = 1;\nvar b = 2;\n");
}

TEST_F(AdjustTest, GeneralWindowEditsTheNamedScript) {
    writeFile("prg/Scr_ctm.js", "var a;\n");
    // The general window takes the script to edit from this global name, so the name is set before
    // the window opens.
    rt::state().cAdjPrgname = "Scr_ctm";
    AdjustWindow* w = open("scr_stdadj");
    ASSERT_TRUE(w);
    MsgboxAnswerer answers;
    press(w, 1);
    EXPECT_EQ(opened, QStringList{"script prg/Scr_ctm.js"});
    // Opened from a print panel it also offers that window's export script.
    w->release();
    rt::state().cAdjPrgname = "Scr_psup";
    w = open("scr_stdadj", fw::AdjustRequest{"psup"});
    answers.clear();
    // Option 2 stands for the export script here, and its name comes from the request: "psup"
    // gives ex_psup.js. No such file was written, so the message says that it is missing.
    press(w, 2);
    EXPECT_EQ(answers.texts(), QStringList{"匯出檔(prg/ex_psup.js),不存在"});
    // Cleared here because TearDown does not reset this field.
    rt::state().cAdjPrgname.clear();
}

TEST_F(AdjustTest, AdjustmentRight) {
    // s40 and s111 are the values put at positions 40 and 111 of set 1. In the second case only
    // the seventh of the ten flags is 0, and that is enough to refuse. In the last one every flag
    // is 0 and the window still opens, as position 40 is 0.
    struct Case {
        const char* what;
        const char* s40;
        const char* s111;
        const char* rights;  // of the owner's menu pair (6, 9)
        bool opens;
    } cases[] = {
        {"allowed", "1", "0", "1111111111", true},
        {"flag 7 refused", "1", "0", "1111110111", false},
        {"1/111 turns adjustment off", "0", "1", "1111111111", false},
        {"login off: rights ignored", "0", "0", "0000000000", true},
    };
    for (const Case& c : cases) {
        setSetting(u'1', 40, c.s40);
        setSetting(u'1', 111, c.s111);
        // The rights are stored for the pair 6, 9, and the owner is opened under the same pair, so
        // the adjustment window is judged by these flags.
        rt::state().ur(6, 9) = c.rights;
        QWidget* owner = rt::openWindow("pgoods", 6, 9);
        ASSERT_TRUE(owner);
        MsgboxAnswerer answers;
        AdjustWindow* w = open("scr_pgoods", fw::AdjustRequest{"pgoods"});
        EXPECT_EQ(w != nullptr, c.opens) << c.what;
        if (!c.opens) {
            EXPECT_EQ(answers.texts(), QStringList{"使用權限不足,不可使用此功能"}) << c.what;
        }
        if (w) w->release();
        owner->close();
        // The closed owner is really deleted before the next case, which then opens a new one
        // under its own settings and rights.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The boards' windows follow the same gate.
    setSetting(u'1', 111, "1");
    MsgboxAnswerer answers;
    // Position 40 is still 0 from the last case, so the refusal comes from position 111 alone.
    EXPECT_EQ(open("scr_registry"), nullptr);
}

TEST_F(AdjustTest, LayoutNamesAreBareNamesInsideRpt) {
    struct Case {
        const char* name;
        bool bare;
    } cases[] = {
        {"rpgoods", true},   {"rpgoods.json", true}, {"../rpgoods", false}, {"..", false},
        {"rpt/rpgoods", false}, {"..\\x", false},   {"c:rpgoods", false},  {"", false},
        {"/etc/passwd", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(printing::isBareName(c.name), c.bare) << c.name;
        // For a name that is not bare, layoutFile() gives an empty path, so the two functions must
        // agree in every case.
        EXPECT_EQ(printing::layoutFile(c.name).isEmpty(), !c.bare) << c.name;
    }
    // An existing layout is found in any letter case; a new one is named .json.
    writeFile("rpt/RPGoods.json", "{}");
    EXPECT_EQ(QFileInfo(printing::layoutFile("rpgoods")).fileName(), "RPGoods.json");
    EXPECT_EQ(QFileInfo(printing::layoutFile("rpnew")).fileName(), "rpnew.json");

    MsgboxAnswerer answers;
    // Refused before any editor opens: the call returns false and the user gets a single warning.
    EXPECT_FALSE(printing::editLayout("../../etc/x", nullptr));
    EXPECT_TRUE(opened.isEmpty());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
}

TEST(ScriptSyntax, ParsesWithoutRunning) {
    struct Case {
        const char* source;
        bool ok;
        int line;
    } cases[] = {
        {"var a = 1;\nooKey.caption = 'x';\n", true, 0},
        {"", true, 0},
        {"var a = 1;\nvar b = ;\n", false, 2},
        {"x = 1;\n\n\nfunction( {", false, 4},
        {"if (a) {\n  b();\n", false, 3},
        {"return 5;", false, 1},
        {"var s = '中文';\nvar t = 'a\n", false, 2},
        // Would never end if it ran.
        {"while (true) {}", true, 0},
    };
    for (const Case& c : cases) {
        const script::SyntaxCheck r = script::checkSyntax(QString::fromUtf8(c.source));
        EXPECT_EQ(r.ok, c.ok) << c.source;
        EXPECT_EQ(r.line, c.line) << c.source;
        if (!c.ok) {
            EXPECT_FALSE(r.message.isEmpty());
        }
    }
}

}  // namespace
}  // namespace zq::test
