// The window base: rights from the opening arguments, screen scripts in the
// sandboxed host, the entry in the change log, placement, the right-click
// menu, function keys, object paths and unsaved edits.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "framework/cmdmenu.h"
#include "framework/composites.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/scriptcontrols.h"
#include "recordbed.h"
#include "runtime/changelog.h"
#include "runtime/mainwindow.h"

namespace zq::test {
namespace {

using fw::StdForms;

// A window with the rights-bound buttons: the tool bar cmdmenu1, a print
// panel prtseter1, a label, a key field and a field inside a page.
class SampleWindow : public StdForms {
    Q_OBJECT
    // A property of the window's own, as a print window's page length.
    Q_PROPERTY(int xpage_line MEMBER xpageLine)

public:
    // Builds the controls under the object names that rights, scripts, function keys and object
    // paths go by; renaming one breaks the tests that spell it out. Two line edits are both called
    // text1, under fgetkey1 and getkey1, so a path has to go through the parent to tell them
    // apart.
    explicit SampleWindow(const QString& name = QStringLiteral("sample")) : StdForms(name) {
        setWindowTitle(QStringLiteral("樣本視窗"));
        auto* layout = new QVBoxLayout(form());
        cmd = new fw::CmdMenu(form());
        panel = new QWidget(form());
        panel->setObjectName(QStringLiteral("prtseter1"));
        auto* pl = new QHBoxLayout(panel);
        for (const char* n : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"}) {
            auto* b = new QPushButton(QString::fromLatin1(n), panel);
            b->setObjectName(QString::fromLatin1(n));
            pl->addWidget(b);
        }
        label1 = new QLabel(QStringLiteral("名稱"), form());
        label1->setObjectName(QStringLiteral("label1"));
        auto* key = new QWidget(form());
        key->setObjectName(QStringLiteral("fgetkey1"));
        text1 = new QLineEdit(key);
        text1->setObjectName(QStringLiteral("text1"));
        auto* getkey = new QWidget(form());
        getkey->setObjectName(QStringLiteral("getkey1"));
        getkeyText = new QLineEdit(getkey);
        getkeyText->setObjectName(QStringLiteral("text1"));
        pages = new QTabWidget(form());
        pages->setObjectName(QStringLiteral("pageframe1"));
        // The pages are made without a parent; addTab() hands them to the tab widget, which then
        // owns them.
        auto* page1 = new QWidget;
        page1->setObjectName(QStringLiteral("page1"));
        auto* page2 = new QWidget;
        page2->setObjectName(QStringLiteral("page2"));
        pageEdit = new QLineEdit(page2);
        pageEdit->setObjectName(QStringLiteral("getkey2"));
        // This second tool bar sits on the page that is not in front at first, which lets a test
        // watch what happens when its page is first shown.
        pageBar = new fw::CmdMenu(page2, QStringLiteral("cmdmenu3"));
        pages->addTab(page1, QStringLiteral("1"));
        pages->addTab(page2, QStringLiteral("2"));
        // The casts are needed because a braced list in a range-for must have one element type.
        for (QWidget* wd : {static_cast<QWidget*>(cmd), panel, static_cast<QWidget*>(label1), key, getkey,
                            static_cast<QWidget*>(pages)})
            layout->addWidget(wd);
        // Function keys are handled per field, so each line edit that may hold the focus when a
        // key is pressed needs them installed.
        for (QLineEdit* e : {text1, getkeyText, pageEdit}) fw::installFunctionKeys(e);
    }
    // Shown buttons of cmdmenu1 (new … adjust) and prtseter1 (printer … adjust).
    QString shown() const {
        // isHidden() tells whether a button itself was hidden, not whether it can be seen, so the
        // result does not depend on the window being on screen. "011111 011111" means that newbtn
        // and prtbtn are hidden and the other ten are not.
        QString s;
        for (const char* n : {"newbtn", "seabtn", "editbtn", "delbtn", "prnbtn", "showbtn"})
            s += cmd->button(QString::fromLatin1(n))->isHidden() ? u'0' : u'1';
        s += u' ';
        for (const char* n : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn"})
            s += panel->findChild<QWidget*>(QString::fromLatin1(n))->isHidden() ? u'0' : u'1';
        return s;
    }
    using StdForms::contextMenuEvent;

    fw::CmdMenu *cmd, *pageBar;
    int xpageLine = 0;
    QWidget* panel;
    QLabel* label1;
    QLineEdit *text1, *getkeyText, *pageEdit;
    QTabWidget* pages;
};

class StdFormsTest : public RecordBed {
protected:
    // Opens a window the way most tests need it: the rights arguments are applied before show(),
    // so the first display already has them. Further arguments go to the constructor, and the
    // window is put on the fixture's list.
    template <class... A>
    SampleWindow* sample(const QVariantList& args, A&&... a) {
        auto* w = new SampleWindow(std::forward<A>(a)...);
        w->setAttribute(Qt::WA_DeleteOnClose);
        windows.push_back(w);
        w->initializeWith(args);
        w->show();
        return w;
    }
    // Puts a script into the folder the window reads its screen scripts from. The text is stored
    // as UTF-8, and the file closes on return, so it is complete before a window opens.
    void writeScript(const QString& name, const QString& text) {
        QFile f(dir.filePath("prg/" + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.toUtf8());
    }
    // Rows come in the order they were written, so the last one is the newest; the columns of a
    // row are joined with "|".
    QStringList logRows() {
        return changeLogRows("SELECT sysname, tradeno, cmdname FROM syszqlog ORDER BY rowid", false);
    }
};

// ---- Rights ----

TEST_F(StdFormsTest, RightsDerivationTable) {
    // A rights text has ten characters, one per flag. Ten blanks differ from ten ones in
    // puserright, though the table below expects both to leave the buttons shown.
    const QString full = "1111111111", blank(10, u' ');
    const struct {
        const char* what;
        QVariantList args;
        const char* s140;
        QString element;      // _xur at (5, 1), or at the pair given
        QVector<QString> urt;  // _xurt, four columns a row
        QString rights;
        const char* column;
        const char* row;
        // Flags 2 to 7 govern the six buttons of each group in order. "1011111111" refuses flag 2
        // and hides the first button of both groups; "1111110111" refuses flag 7 and hides the
        // last.
        const char* shown;  // tool bar, print panel
    } cases[] = {
        {"pair with a rights row", {5, 1}, "1", "1011111111", {""}, "1011111111", "05", "01", "011111 011111"},
        {"pair without a rights row", {5, 1}, "1", "", {""}, full, "05", "01", "111111 111111"},
        {"a blank rights row counts as none", {5, 1}, "1", "   ", {""}, full, "05", "01", "111111 111111"},
        {"no arguments: full rights", {}, "1", "1000000000", {""}, full, "", "", "111111 111111"},
        {"one argument: full rights", {5}, "1", "1000000000", {""}, full, "", "", "111111 111111"},
        {"login off: ten blanks, nothing hidden", {5, 1}, "0", "1000000000", {""}, blank, "05", "01", "111111 111111"},
        {"flag 7 refused: both adjust buttons", {5, 1}, "1", "1111110111", {""}, "1111110111", "05", "01",
         "111110 111110"},
        {"only new allowed", {5, 1}, "1", "1100000000", {""}, "1100000000", "05", "01", "100000 100000"},
        {"pair outside the array", {61, 1}, "1", "1000000000", {""}, full, "61", "01", "111111 111111"},
        {"last element of the array", {60, 200}, "1", "1011111111", {""}, "1011111111", "60", "200", "011111 011111"},
        {"function key with a row", {"F9", 0}, "1", "", {"", "F9", "", "1101111111"}, "1101111111", "F9", "0",
         "101111 101111"},
        {"function key, the first matching row", {"F8", 0}, "1", "",
         {"", "F9", "", "1000000000", "", "F8", "", "1110111111", "", "F8", "", "1000000000"}, "1110111111", "F8", "0",
         "110111 110111"},
        {"function key, _xurt as declared (one element)", {"F9", 0}, "1", "", {""}, full, "F9", "0", "111111 111111"},
        {"function key, a partial row is not read", {"F9", 0}, "1", "", {"", "F9", ""}, full, "F9", "0",
         "111111 111111"},
        {"function key, login off", {"F9", 0}, "0", "", {"", "F9", "", "1000000000"}, blank, "F9", "0",
         "111111 111111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rights left by the previous case would otherwise answer for a pair that is meant to have
        // none.
        rt::state()._xur.fill(QString());
        // Function-key cases have 0 as their second argument and so take the other branch, as do
        // those with fewer than two arguments. For {5} the text "1000000000" lands at (5, 1) and
        // full rights are still expected, which proves that one argument looks nothing up.
        if (c.args.size() == 2 && c.args[1].toInt() != 0) {
            const int col = c.args[0].toInt(), row = c.args[1].toInt();
            // The array ends at column 60 and row 200. For {61, 1} nothing is stored, and the
            // window must fall back to full rights without reading past the end.
            if (col <= 60 && row <= 200) rt::state().ur(col, row) = c.element;
        } else {
            rt::state().ur(5, 1) = c.element;
        }
        // Four values make a row, with the key second and the rights fourth. In the F8 case the
        // first row belongs to F9, the second matches and gives "1110111111", and the later F8 row
        // is not used.
        rt::state()._xurt = c.urt;
        // Position 40 of row 1 switches the login rights. With "0" the window takes ten blanks
        // even where the array or _xurt holds a text.
        setSetting(u'1', 40, QString::fromLatin1(c.s140));
        SampleWindow* w = sample(c.args);
        EXPECT_EQ(w->puserright, c.rights);
        EXPECT_EQ(w->pmenucol, c.column);
        EXPECT_EQ(w->pmenurow, c.row);
        EXPECT_EQ(w->shown(), c.shown);
        // Hidden stays hidden: the browse state does not bring a refused button back.
        w->cmd->browseState();
        EXPECT_EQ(w->shown(), c.shown);
        // Removed at once, so the next case changes the shared state with no window of this one
        // left open.
        delete w;
    }
}

TEST_F(StdFormsTest, RightsOfAWindowOpenedByTheMenuPair) {
    setSetting(u'1', 40, "1");
    rt::state().ur(5, 1) = "1011111111";
    // The factory passes its arguments on to initialize(), so the pair given to openWindow()
    // reaches the rights step by the route a menu uses.
    rt::registerWindow("sample", [](const rt::WindowArgs& a) {
        auto* w = new SampleWindow;
        w->initialize(a);
        return w;
    });
    auto* w = static_cast<SampleWindow*>(rt::openWindow("sample", 5, 1));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->shown(), "011111 011111");
    // A refused button is disabled as well as hidden.
    EXPECT_FALSE(w->cmd->button("newbtn")->isEnabled());
    // The entry at (5, 1) is still set, but with no pair there is nothing to look up, so this
    // window of the same name gets every right.
    auto* all = static_cast<SampleWindow*>(rt::openWindow("sample"));
    EXPECT_EQ(all->puserright, "1111111111");
    EXPECT_EQ(all->shown(), "111111 111111");
    rt::unregisterWindow("sample");
}

// A window another window calls without a menu pair (a print window) takes
// the caller's rights text, so its adjust and export buttons follow them.
TEST_F(StdFormsTest, ACalledWindowTakesTheRightsOfItsCaller) {
    setSetting(u'1', 40, "1");
    rt::state().ur(5, 1) = "1111100111";  // export (6) and adjust (7) refused
    rt::state().ur(6, 2) = "1111110111";  // adjust refused only for another menu item
    struct Seen {
        QString rights, shown;
    };
    // Declared ahead of the factories, which capture them by reference and write to them from a
    // timer.
    Seen called, nested;
    rt::registerWindow("sample", [](const rt::WindowArgs& a) {
        auto* w = new SampleWindow;
        w->initialize(a);
        return w;
    });
    // The called window records what it got once shown, then opens one of its
    // own (by the factory, then by calling) and closes.
    rt::registerWindow("sampleprint", [&](const rt::WindowArgs& a) {
        auto* w = new SampleWindow("sampleprint");
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->initialize(a);
        // The delay lets the factory return and the call finish setting the window up before the
        // rights are noted. Naming w as the timer's context drops the timer if the window goes
        // first.
        QTimer::singleShot(0, w, [&, w] {
            called = {w->puserright, w->shown()};
            auto* plain = static_cast<SampleWindow*>(rt::openWindow("sample"));
            nested.rights = plain->puserright;
            plain->close();
            // Closing ends the call, after which the checks in the loop below read what was
            // recorded.
            w->close();
        });
        return w;
    });
    const struct {
        const char* what;
        int column, row;  // the caller's menu pair
        bool throughField;  // the call comes from a control inside the caller
        const char* rights;
        const char* shown;
    } cases[] = {
        {"export and adjust refused", 5, 1, false, "1111100111", "111100 111100"},
        {"from a field of the caller", 5, 1, true, "1111100111", "111100 111100"},
        {"another caller, other rights", 6, 2, false, "1111110111", "111110 111110"},
        {"a caller opened without a menu pair", 0, 0, false, "1111111111", "111111 111111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied so that a window that did not run shows up as an empty text and not as the
        // previous case's result.
        called = {};
        nested = {};
        // A pair of 0, 0 counts as no menu pair, so the last case's caller has full rights and
        // hands on the same.
        auto* owner = static_cast<SampleWindow*>(rt::openWindow("sample", c.column, c.row));
        ASSERT_TRUE(owner);
        // A control inside the window may be given as the caller; the rights must then come from
        // the window that holds it.
        QWidget* caller = c.throughField ? static_cast<QWidget*>(owner->text1) : owner;
        EXPECT_TRUE(fw::callWindow("sampleprint", {}, caller).opened());
        EXPECT_EQ(called.rights, c.rights);
        EXPECT_EQ(called.shown, c.shown);
        // A window the called one opens by the factory is no call: every right.
        EXPECT_EQ(nested.rights, "1111111111");
        owner->close();
    }
    // Without a caller, and after the call, nothing is inherited.
    EXPECT_TRUE(fw::callWindow("sampleprint", {}).opened());
    // The preceding cases ran with callers of limited rights, so full rights here show that
    // nothing of them was kept.
    EXPECT_EQ(called.rights, "1111111111");
    auto* later = static_cast<SampleWindow*>(rt::openWindow("sample"));
    EXPECT_EQ(later->puserright, "1111111111");
    later->close();
    rt::unregisterWindow("sample");
    rt::unregisterWindow("sampleprint");
}

TEST_F(StdFormsTest, AToolBarInAPageTakesItsRightsWhenShown) {
    setSetting(u'1', 40, "1");
    rt::state().ur(5, 1) = "1011111111";
    SampleWindow* w = sample({5, 1});
    // The mark for a button hidden by rights is a dynamic property, and an unset one reads as
    // false. The second page has not been in front yet, so its tool bar has not been given the
    // rights.
    EXPECT_FALSE(w->pageBar->button("newbtn")->property("zqRightsHidden").toBool());
    w->pages->setCurrentIndex(1);
    // Flag 2 of "1011111111" is 0 and flag 3 is 1, so bringing the page to the front hides newbtn
    // and leaves seabtn.
    EXPECT_TRUE(w->pageBar->button("newbtn")->isHidden());
    EXPECT_FALSE(w->pageBar->button("seabtn")->isHidden());
}

// ---- Screen scripts ----

TEST_F(StdFormsTest, ScreenScripts) {
    const QString prg = dir.filePath("prg");
    const struct {
        const char* what;
        const char* window;
        const char* pscrprg;
        const char* file;
        const char* script;
        bool english;
        const char* message;  // the start of the one message; %1 is the script's path
        const char* label;    // label1's text afterwards
        const char* title;
    } cases[] = {
        {"relabels the window", "sample", "", "Scr_sample.js",
         "ooKey.label1.caption = '客戶名稱';\nooKey.caption = '新標題';\nooKey.fgetkey1.text1.text = 'K1';", false,
         nullptr, "客戶名稱", "新標題"},
        {"reads settings and asks through msgbox", "sample", "", "Scr_sample.js",
         "msgbox('S' + getmark(40) + '/' + getnmark('0', 97) + '/' + get2mark(1, 3));", true, "1/!/000", "名稱",
         "樣本視窗"},
        {"pscrprg names another script", "quot", "Scr_other", "Scr_other.js", "ooKey.label1.caption = 'other';", false,
         nullptr, "other", "樣本視窗"},
        {"pscrprg is a name, never a path", "quot", "../Scr_up", "Scr_up.js", "ooKey.label1.caption = 'up';", false,
         nullptr, "up", "樣本視窗"},
        {"the window's own script, not another's", "quot", "", "Scr_sample.js", "ooKey.label1.caption = 'no';", false,
         nullptr, "名稱", "樣本視窗"},
        {"an error stops the script, the window opens", "sample", "", "Scr_sample.js",
         "ooKey.label1.caption = 'first';\nnosuch.caption = 'x';\nooKey.label1.caption = 'never';", false,
         "調整程式%1有誤,請修正\n第 2 行: ReferenceError: nosuch is not defined", "first", "樣本視窗"},
        {"in English", "sample", "", "Scr_sample.js", "\n\nnosuch();", true,
         "Adjustment program %1 errors,please modify\nline 3: ReferenceError", "名稱", "樣本視窗"},
        {"a syntax error", "sample", "", "Scr_sample.js", "ooKey.label1.caption = ;", false,
         "調整程式%1有誤,請修正\n第 1 行: SyntaxError", "名稱", "樣本視窗"},
        {"a host call refused: the script's own line", "sample", "", "Scr_sample.js", "\nreadtext('/etc/hostname');",
         false, "調整程式%1有誤,請修正\n第 2 行: Error: file outside the allowed folders: /etc/hostname", "名稱",
         "樣本視窗"},
        {"a control that cannot take the value", "sample", "", "Scr_sample.js", "ooKey.label1.name = 'x';", false,
         "調整程式%1有誤,請修正\n第 1 行: TypeError: cannot set name", "名稱", "樣本視窗"},
        {"sets the window's own property", "sample", "", "Scr_sample.js",
         "ooKey.xpage_line = ooKey.xpage_line + 8;\nooKey.label1.caption = 'L' + ooKey.xpage_line;", false, nullptr,
         "L8", "樣本視窗"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A script left over from an earlier case could run in a window that expects none, or hide
        // that the wrong name was looked up.
        for (const QString& f : QDir(prg).entryList(QDir::Files)) QFile::remove(prg + "/" + f);
        writeScript(QString::fromLatin1(c.file), QString::fromUtf8(c.script));
        // The scripts read these settings back: get2mark(1, 3) gives the three characters "000",
        // and getmark(40) and getnmark('0', 97) give the two set below.
        rt::settings().setText(u'2', "000");
        setSetting(u'1', 40, "1");
        // A "!" at position 97 of row 0 turns the messages to English; a blank leaves them
        // Chinese.
        setSetting(u'0', 97, c.english ? "!" : " ");
        // The window's name decides the script: "sample" runs Scr_sample.js, while "quot" ignores
        // that file unless pscrprg names one.
        auto* w = new SampleWindow(QString::fromLatin1(c.window));
        windows.push_back(w);
        // Has to be set before initialize(), which is where the script is found and run. Of
        // "../Scr_up" just the last part is used, so the file comes from the script folder itself.
        w->pscrprg = QString::fromLatin1(c.pscrprg);
        MsgboxAnswerer answers;
        w->initialize();
        if (c.message) {
            ASSERT_EQ(answers.count(), 1);
            // The message names the script by its full path, which changes with each temporary
            // folder and so is filled in here.
            const QString expected = QString::fromUtf8(c.message).replace("%1", prg + "/" + c.file);
            // Compared by its start, since the engine's own wording may follow. In the msgbox case
            // the script's leading S is not part of the text shown.
            EXPECT_TRUE(answers.last().text.startsWith(expected)) << answers.last().text.toStdString();
        } else {
            EXPECT_EQ(answers.count(), 0) << answers.texts().join("|").toStdString();
        }
        // Statements before an error keep their effect: the label reads "first" when the second
        // line fails, and the third line does not run.
        EXPECT_EQ(w->label1->text(), QString::fromUtf8(c.label));
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(w->puserright, "1111111111");  // the rights step ran after the script
        // The property starts at 0 and the script adds 8, then reads it back into the caption
        // "L8". The other cases leave it at 0.
        EXPECT_EQ(w->xpageLine, w->label1->text() == "L8" ? 8 : 0);
        delete w;
    }
}

// The host itself: what a script can and cannot reach.
TEST_F(StdFormsTest, ScriptSandbox) {
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    // The link lies inside the allowed folder and its target outside, so a check on the spelled
    // path alone would let a write through.
    QFile::link(outside, dir.filePath("prg/link"));
    QWidget form;
    form.setObjectName("form1");
    // Written with a capital while the script asks for label1 and LABEL1, so the lookup must
    // ignore case.
    auto* label = new QLabel("x", &form);
    label->setObjectName("Label1");
    auto* button = new QPushButton(&form);
    button->setObjectName("btn1");
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });

    script::Services services = fw::scriptServices();
    // Each box takes 300 ms, already more than the 200 ms limit set below. A script showing two
    // must still succeed, which it can do if the clock stands still while a box is open.
    services.msgbox = [](const QString&) {
        QThread::msleep(300);  // the user reading: not script time
        return 1;
    };
    const struct {
        const char* what;
        const char* script;
        bool ok;
        const char* error;  // part of the message
    } cases[] = {
        {"no platform objects", "if (typeof Qt !== 'undefined' || typeof XMLHttpRequest !== 'undefined' || "
                                "typeof require !== 'undefined' || typeof print !== 'undefined' || "
                                "typeof console !== 'undefined') throw new Error('exposed');",
         true, ""},
        {"no module import", "import('/etc/hostname');", false, "SyntaxError"},
        {"no file outside", "readtext('/etc/hostname');", false, "outside the allowed folders"},
        {"no climbing out", "writetext('prg/../escaped.txt', 'x');", false, "outside the allowed folders"},
        {"no link out", "writetext('prg/link/x.txt', 'x');", false, "outside the allowed folders"},
        {"files inside prg and temp", "writetext('prg/a.txt', '甲'); writetext('tmp/b.txt', readtext('prg/a.txt'));"
                                      "if (!fileexists('tmp/b.txt') || readtext('tmp/b.txt') !== '甲') throw 1;",
         true, ""},
        {"controls by name, case-insensitive", "ooKey.label1.text = 'y'; if (ooKey.LABEL1.caption !== 'y') throw 1;"
                                               "ooKey.btn1.click(); ooKey.btn1.visible = false;",
         true, ""},
        {"an unknown control", "ooKey.nosuch.caption = 1;", false, "TypeError"},
        {"the name is read only", "ooKey.label1.name = 'other';", false, "cannot set name"},
        {"no renaming through Qt", "ooKey.label1.objectName = 'other';", false, "cannot set objectName"},
        {"no style sheets", "ooKey.label1.styleSheet = 'background: url(/etc/x)';", false, "cannot set styleSheet"},
        {"a waiting message box is not script time", "msgbox('Shello'); msgbox('Sagain');", true, ""},
        {"a runaway script is stopped", "for (;;) {}", false, "ran longer than 200 ms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new host, but all share the form, so what a script did to the label and
        // the button is still there for the checks after the loop.
        script::ScriptHost host(services);
        host.setRoot(script::widgetRoot(&form));
        host.setTimeLimit(200);
        const script::Outcome out = host.run(QString::fromUtf8(c.script), "test.js");
        EXPECT_EQ(out.ok, c.ok) << out.message.toStdString();
        // An empty text is contained in any message, so for the cases that succeed it is the check
        // on ok that counts.
        EXPECT_TRUE(out.message.contains(QString::fromLatin1(c.error))) << out.message.toStdString();
    }
    EXPECT_FALSE(QFile::exists(dir.filePath("escaped.txt")));
    EXPECT_FALSE(QFile::exists(outside + "/x.txt"));
    // The controls case set the text to "y", and the attempts to change name, objectName and
    // styleSheet came after it, so the values here show that they changed nothing.
    EXPECT_EQ(label->text(), "y");
    EXPECT_EQ(label->objectName(), "Label1");
    EXPECT_EQ(clicks, 1);
    // The form is not shown in this test; isHidden() still tells that the script set visible to
    // false.
    EXPECT_TRUE(button->isHidden());
}

// Scripts that loop, grow, click or reach for files that are not plain
// files: each is stopped or refused with its message, nothing is written,
// and the host runs the next script as before.
TEST_F(StdFormsTest, HostileScriptsAreStoppedAndTheProgramGoesOn) {
    const QString prg = dir.filePath("prg");
    const QString outside = dir.filePath("outside.txt");
    {
        QFile f(outside);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("kept");
    }
    // A hard link has no target to follow: its path is truly inside the folder while its content
    // is the outside file's. The host therefore has to look at the number of links.
    ASSERT_EQ(::link(QFile::encodeName(outside).constData(), QFile::encodeName(prg + "/hard.txt").constData()), 0);
    // Opening a FIFO normally waits for the other end, so the host must recognise it beforehand or
    // the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(prg + "/pipe.txt").constData(), 0600), 0);
    QWidget form;
    form.setObjectName("form1");
    auto* warn = new QPushButton(&form);
    warn->setObjectName("warn");
    // This box comes from the window's code and not from the script, yet it has to count towards
    // the same limit, or a script could click without end.
    QObject::connect(warn, &QPushButton::clicked, [] { msgbox(QStringLiteral("S數量不足")); });
    auto* busy = new QPushButton(&form);
    busy->setObjectName("busy");
    // At 20 ms a click, the 300 ms limit is reached after about 15 clicks, which works if the time
    // spent in the window's code is charged to the script.
    QObject::connect(busy, &QPushButton::clicked, [] { QThread::msleep(20); });

    const struct {
        const char* what;
        const char* script;
        // Five messages are answered with 1 and the sixth box, the question whether to stop, with
        // IdYes. That makes the 6 in the last column.
        std::initializer_list<int> answers;  // to the boxes, in order
        const char* message;                 // part of the outcome's message
        int shown;                           // boxes shown
    } cases[] = {
        {"clicking a button that warns, stopped at the question", "for (;;) ooKey.warn.click();", {1, 1, 1, 1, 1, IdYes},
         "stopped by the user after 5 messages", 6},
        {"its own boxes and the window's count together", "for (;;) { msgbox('S'); ooKey.warn.click(); }",
         {1, 1, 1, 1, 1, IdYes}, "stopped by the user after 5 messages", 6},
        {"what a click makes the window do is the script's time", "for (;;) ooKey.busy.click();", {},
         "ran longer than 300 ms", 0},
        {"an array too large for memory", "new Array(1e9).fill(0);", {}, "RangeError", 0},
        {"filled by another way", "var a = []; a.length = 1e9; a.fill(0);", {}, "RangeError", 0},
        {"a text too large for memory", "'x'.repeat(1e9);", {}, "RangeError", 0},
        {"growing step by step", "var a = []; for (;;) a.push(new Array(1000).join('x') + a.length);", {},
         "took more than 64 MB of memory", 0},
        {"reading a FIFO", "readtext('prg/pipe.txt');", {}, "not a regular file", 0},
        {"writing a FIFO", "writetext('prg/pipe.txt', 'x');", {}, "not a regular file", 0},
        {"writing through a hard link", "writetext('prg/hard.txt', 'changed');", {}, "hard link", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsgboxAnswerer answers(c.answers);
        script::ScriptHost host(fw::scriptServices());
        host.setRoot(script::widgetRoot(&form));
        // The limit is chosen by the word "time" in the case's title, so renaming a case can
        // change it. The one case that has it gets 300 ms, as its message says; the others get
        // 3000 ms so that another limit stops them first.
        host.setTimeLimit(QString::fromUtf8(c.what).contains("time") ? 300 : 3000);
        // 64 shifted by 20 bits is 67108864 bytes, the "64 MB" of the memory message.
        host.setMemoryBound(64LL << 20);
        QElapsedTimer took;
        took.start();
        const script::Outcome out = host.run(QString::fromUtf8(c.script), "hostile.js");
        // Wider than the longest script limit of 3000 ms, leaving room for a slow machine while
        // still catching a script that is not stopped.
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_FALSE(out.ok);
        EXPECT_TRUE(out.message.contains(QString::fromUtf8(c.message))) << out.message.toStdString();
        EXPECT_EQ(answers.count(), c.shown) << answers.texts().join('|').toStdString();
        if (c.shown) {
            // The question tells of 5 messages and does not count itself.
            EXPECT_EQ(answers.last().text, "程式 hostile.js 已顯示 5 個訊息,是否停止執行?");
        }
        // The host still answers.
        const script::Outcome next = host.run("ooKey.warn.caption = 'ok';", "next.js");
        EXPECT_TRUE(next.ok) << next.message.toStdString();
    }
    // Read through the outside name, because a write by way of the link would have changed this
    // very file.
    QFile kept(outside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "kept") << "nothing written through the link";
    EXPECT_EQ(warn->text(), "ok");
}

// A screen script that is not a plain file is refused by name; the window opens.
TEST_F(StdFormsTest, AScreenScriptThatIsNoPlainFileIsRefusedByName) {
    const QString path = dir.filePath("prg/Scr_sample.js");
    // The FIFO has the name of the window's own script, so the window does find something there
    // and has to turn it down.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    auto* w = new SampleWindow(QStringLiteral("sample"));
    windows.push_back(w);
    MsgboxAnswerer answers;
    QElapsedTimer took;
    took.start();
    w->initialize();
    // Plain opening would wait for a writer that does not come; the short time shows that the
    // script was refused without waiting.
    EXPECT_LT(took.elapsed(), 2000);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_TRUE(answers.last().text.startsWith("調整程式" + path + "有誤,請修正")) << answers.last().text.toStdString();
    // The message carries the path twice: in the usual heading for a faulty script and again in
    // the reason.
    EXPECT_TRUE(answers.last().text.contains(path + " 不是一般檔案,不予讀取")) << answers.last().text.toStdString();
    EXPECT_EQ(w->puserright, "1111111111");  // the window opened
}

// ---- Change log ----

TEST_F(StdFormsTest, EntryInTheChangeLog) {
    const struct {
        const char* what;
        const char* s104;
        bool table;
        bool english;
        QStringList rows;
    } cases[] = {
        {"logged with 1/104 \"1\"", "1", true, false, {"樣本視窗|進入處理|Form1"}},
        {"in English", "1", true, true, {"樣本視窗|Enter ther form|Form1"}},
        {"nothing with 1/104 \"0\"", "0", true, false, {}},
        {"nothing with 1/104 blank", " ", true, false, {}},
        {"nothing without the log table", "1", false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without the old file each case starts with no table and no rows, which the last case
        // needs and the others count on.
        QFile::remove(rt::changeLogPath());
        // Logging is on while the table is made, and the case's own value is set afterwards. The
        // "0" and blank cases therefore have a table, and their empty result comes from the
        // setting alone.
        setSetting(u'1', 104, "1");
        if (c.table) {
            ASSERT_TRUE(rt::crtzqlog());
        }
        setSetting(u'1', 104, QString::fromLatin1(c.s104));
        setSetting(u'0', 97, c.english ? "!" : " ");
        MsgboxAnswerer answers;
        // Opening alone makes the entry; the window is deleted without going through its exit
        // button, so no closing entry joins it.
        delete sample({});
        EXPECT_EQ(logRows(), c.rows);
        // A missing log table must not trouble the user with a message.
        EXPECT_EQ(answers.count(), 0);
    }
}

// ---- Placement ----

TEST_F(StdFormsTest, PlacementInTheWindowArea) {
    // Top counts in lines and left in characters: type 3 places the window 2 font heights down and
    // 10 average characters across.
    rt::state()._xtop3 = 2;
    rt::state()._xleft3 = 10;
    QMdiArea area;
    area.resize(900, 700);
    area.show();
    const struct {
        int pxytype;
        bool centred;
    } cases[] = {{0, false}, {3, false}, {5, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pxytype);
        auto* w = new SampleWindow;
        w->pxytype = c.pxytype;
        w->resize(300, 200);
        w->initialize();
        QMdiSubWindow* sub = area.addSubWindow(w);
        // Moved after it is added and before it is shown, so placement on showing has a designed
        // position to keep or replace. Types 0 and 3 differ in just this: 0 leaves (7, 9) alone.
        sub->move(7, 9);  // the designed position
        sub->show();
        // Measured with the form's own font, so the expected place follows whatever font the
        // machine uses.
        const QFontMetrics fm(w->form()->font());
        QPoint expected = QPoint(7, 9);
        if (c.pxytype == 3) expected = QPoint(10 * fm.averageCharWidth(), 2 * fm.height());
        // Half the frame's size is taken off the middle of the viewport. The frame counts and not
        // the 300 by 200 of the window, since the title bar and borders add to it.
        if (c.centred) expected = area.viewport()->rect().center() - QPoint(sub->width() / 2, sub->height() / 2);
        EXPECT_EQ(sub->pos(), expected);
        // The window closes through its own exit button only.
        EXPECT_FALSE(sub->windowFlags() & Qt::WindowCloseButtonHint);
        // Deleting the sub-window takes the window inside it along.
        delete sub;
    }
}

// ---- Right-click menu ----

TEST_F(StdFormsTest, RightClickMenu) {
    const struct {
        const char* what;
        // Six entries so that the index matches pshortcut, which is filled from 1 to 5; the first
        // is a filler that is not copied.
        std::array<const char*, 6> shortcuts;
        // The empty text stands for the separator, which appears when there is at least one
        // shortcut. Blanks inside the captions are part of what is compared.
        QStringList entries;
    } cases[] = {
        {"edit entries only", {"", "", "", "", "", ""}, {"剪  下", "複  製", "貼 上", "全 選"}},
        {"a second shortcut without a first", {"", "", "二@x()", "", "", ""}, {"剪  下", "複  製", "貼 上", "全 選"}},
        {"shortcuts up to the first blank",
         {"", "改名@ooKey.label1.caption = '改'", "清除@ ooKey.label1.caption = '' ", "", "四@x()", ""},
         {"剪  下", "複  製", "貼 上", "全 選", "", "改名", "清除"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SampleWindow* w = sample({});
        // Before the "@" stands the caption and after it the script. The list ends at the first
        // blank entry, so "四" in place 4 is left out because place 3 is empty, and "二" in place 2
        // because place 1 is.
        for (int i = 1; i <= 5; ++i) w->pshortcut[i] = QString::fromUtf8(c.shortcuts[i]);
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
        // The handler returns while the menu is still open, so the test can look it up by its
        // object name and trigger entries itself.
        w->contextMenuEvent(&e);
        auto* menu = w->findChild<QMenu*>("shortcutmenu");
        ASSERT_TRUE(menu);
        QStringList texts;
        for (QAction* a : menu->actions()) texts << a->text();
        EXPECT_EQ(texts, c.entries);
        if (c.entries.size() > 4) {
            // Entries 0 to 3 are the edit commands and 4 is the separator, so 5 is the first
            // shortcut, "改名".
            menu->actions()[5]->trigger();
            EXPECT_EQ(w->label1->text(), "改");
        }
        menu->close();
        delete menu;
        delete w;
    }
}

TEST_F(StdFormsTest, AShortcutWithAnErrorIsReported) {
    SampleWindow* w = sample({});
    w->pshortcut[1] = "壞@nosuch()";
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    w->contextMenuEvent(&e);
    auto* menu = w->findChild<QMenu*>("shortcutmenu");
    ASSERT_TRUE(menu);
    MsgboxAnswerer answers;
    // With one shortcut defined it is the last entry, after the separator.
    menu->actions().last()->trigger();
    ASSERT_EQ(answers.count(), 1);
    // There is no script file to name, so the heading carries the word pshortcut where a path
    // would stand.
    EXPECT_TRUE(answers.last().text.startsWith("調整程式pshortcut有誤,請修正\n第 1 行: ReferenceError"))
        << answers.last().text.toStdString();
    delete menu;
}

TEST_F(StdFormsTest, EditEntriesActOnTheFieldWithTheFocus) {
    SampleWindow* w = sample({});
    w->activateWindow();
    // The focus belongs to the active window, so the edit commands would find no field until the
    // window has been activated.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    w->text1->setText("abc");
    w->text1->setFocus();
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 5), w->mapToGlobal(QPoint(5, 5)));
    w->contextMenuEvent(&e);
    auto* menu = w->findChild<QMenu*>("shortcutmenu");
    ASSERT_TRUE(menu);
    // The order of steps matters: cut needs the selection made here, and paste needs the clipboard
    // filled by the cut. The text "abc" coming back proves both ends.
    menu->actions()[3]->trigger();  // select all
    EXPECT_EQ(w->text1->selectedText(), "abc");
    menu->actions()[0]->trigger();  // cut
    EXPECT_EQ(w->text1->text(), "");
    menu->actions()[2]->trigger();  // paste
    EXPECT_EQ(w->text1->text(), "abc");
    delete menu;
}

// ---- Function keys and object paths ----

TEST_F(StdFormsTest, FunctionKeysMoveTheFocus) {
    SampleWindow* w = sample({});
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The index is the number of the function key, so 8 belongs to F8. F5 and F7 are not set here
    // and go by what the window already has.
    w->pfocus[8] = "form1.pageframe1.page2.getkey2";
    w->pfocus[9] = "form1.nosuch";
    // The cases run in order and share the focus. F7 puts it on getkeyText, and the three keys
    // after it must leave it there, so moving a row changes what the next ones expect.
    const struct {
        Qt::Key key;
        QLineEdit* expected;  // the focus afterwards
    } cases[] = {
        {Qt::Key_F5, w->text1},       // form1.fgetkey1: its text box
        {Qt::Key_F7, w->getkeyText},  // form1.getkey1
        {Qt::Key_F6, w->getkeyText},  // no detail grid: nothing happens
        {Qt::Key_F9, w->getkeyText},  // a path that names nothing
        {Qt::Key_F12, w->getkeyText},  // blank
        {Qt::Key_F8, w->pageEdit},
    };
    // Starts away from text1, so that F5 in the first case has to move the focus to pass.
    w->getkeyText->setFocus();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The key goes to whatever holds the focus now, as a user's would, and not to a fixed
        // field.
        QTest::keyClick(QApplication::focusWidget(), c.key);
        // For F8 the target lies on the second page, which is not in front. A field on a hidden
        // page cannot take the focus, so the page has to be brought forward as well.
        EXPECT_EQ(QApplication::focusWidget(), c.expected);
    }
}

TEST_F(StdFormsTest, ObjectPaths) {
    SampleWindow* w = sample({});
    // Names match without regard to case, and a leading Thisformset may be given. Each part is
    // looked for under the one before, so a wrong part at any level, a wrong form or an empty path
    // gives null.
    const struct {
        const char* path;
        QObject* expected;
    } cases[] = {
        {"form1.fgetkey1.text1", w->text1},
        {"FORM1.FGETKEY1.TEXT1", w->text1},
        {"Thisformset.form1.fgetkey1.text1", w->text1},
        {"form1.getkey1.text1", w->getkeyText},
        {"form1.pageframe1.page2.getkey2", w->pageEdit},
        {"form1", w->form()},
        {"form1.cmdmenu1.savebtn", w->cmd->button("savebtn")},
        {"form1.nosuch", nullptr},
        {"form1.fgetkey1.nosuch", nullptr},
        {"form2.fgetkey1", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) EXPECT_EQ(w->resolveObject(c.path), c.expected) << c.path;
}

// A control that reads the window's data and names no table or column of
// it: the window refuses to open.
TEST_F(StdFormsTest, AControlNamingNoTableStopsTheWindowOpening) {
    // Fills in a complete lookup, so that a case can take away one part and show that this part is
    // what stops the window.
    const auto overCustomers = [](fw::LookupSource& f) {
        f.pshowform = QStringLiteral("seekctm");
        f.pshowselect = QStringLiteral("ctm");
        f.pshoworder = QStringLiteral("ctmn");
        f.pshowkey = QStringLiteral("ctmno");
    };
    const struct {
        const char* what;
        // Adds the control to an empty form. The form becomes its parent, so the bare pointers
        // made in the cases are freed with the window.
        std::function<void(QWidget* form)> build;
        bool opens;
    } cases[] = {
        {"a lookup field over its table", [&](QWidget* f) { overCustomers(*new fw::Fgetkey(f)); }, true},
        {"a lookup field without its table",
         [&](QWidget* f) {
             auto* k = new fw::Fgetkey(f);
             overCustomers(*k);
             // The other three settings stay in place; the missing table name alone must be
             // enough.
             k->pshowselect.clear();
         },
         false},
        {"a grid lookup field naming nothing", [](QWidget* f) { new fw::Bgetkey(f); }, false},
        {"a range start without its table",
         [](QWidget* f) {
             auto* b = new fw::Stextbox(f);
             // The value 2 together with a key makes the box look up its range start, which needs
             // a table. The next case leaves both alone and opens.
             b->pdispvalue = 2;
             b->pdispkey = QStringLiteral("datadate");
         },
         false},
        {"a text box with no range start", [](QWidget* f) { new fw::Stextbox(f); }, true},
        {"a bound picture chooser without its column",
         [](QWidget* f) {
             auto* p = new fw::Getphoto(f);
             p->pphobjname = QStringLiteral("form1.getphoto.photokey");
             // Bound to a table with no column given, while an unbound chooser in the next case is
             // accepted.
             p->bind(QStringLiteral("doc"));
         },
         false},
        {"a picture chooser not bound", [](QWidget* f) { new fw::Getphoto(f); }, true},
        {"a tool bar over a header without its key",
         [](QWidget* f) { (new fw::CmdMenu(f))->ptablename = QStringLiteral("cashout_v"); }, false},
        {"a tool bar over a header with its key",
         [](QWidget* f) {
             auto* c = new fw::CmdMenu(f);
             c->ptablename = QStringLiteral("cashout_v");
             c->pmainfield = QStringLiteral("cashino");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A plain window with nothing else on it, so an exception can be put down to the one
        // control.
        StdForms w(QStringLiteral("bare"));
        // The controls must exist before initialize(), which does the checking and throws.
        c.build(w.form());
        if (c.opens)
            EXPECT_NO_THROW(w.initialize());
        else
            EXPECT_THROW(w.initialize(), std::logic_error);
    }
}

// ---- Modes and unsaved edits ----

// ---- Shared set of open tables ----

// A window with one input bound to doc.name.
class NameWindow : public StdForms {
public:
    // The field is created and bound before initialize() runs, and the window is ready for use
    // when the constructor returns. The second argument chooses between a set of tables of its own
    // and the main one.
    explicit NameWindow(const QString& name, bool privateSession = true) : StdForms(name, privateSession) {
        auto* l = new QVBoxLayout(form());
        field = new fw::Getkey(form());
        field->bind(QStringLiteral("doc"), QStringLiteral("name"));
        l->addWidget(field);
        initialize();
    }
    fw::Getkey* field;
};

TEST_F(StdFormsTest, AWindowWorksOnTheSetOfOpenTablesItShares) {
    auto* owner = new NameWindow(QStringLiteral("owner"));
    windows.push_back(owner);
    // A table in memory with one text column of 10 characters. It is added after the window was
    // built, so the field does not show it until refresh().
    db::Cursor& doc = owner->session().add(
        db::Cursor::local(QStringLiteral("doc"), {db::FieldDef::parse(QStringLiteral("name C(10)"))}));
    // Without a row there would be nothing for setValue() to write into.
    doc.append();
    doc.setValue(QStringLiteral("name"), QStringLiteral("甲商行"));
    owner->refresh();
    owner->setPcondflag(fw::ModeEdit);

    // The main set would be wrong too: only the owner's cursor counts.
    for (bool privateSession : {true, false}) {
        SCOPED_TRACE(privateSession);
        // The first pass types over the name, so it is put back for the second.
        doc.setValue(QStringLiteral("name"), QStringLiteral("甲商行"));
        QPointer<NameWindow> sharer = new NameWindow(QStringLiteral("sharer"), privateSession);
        windows.push_back(sharer.data());
        // Before sharing, its set has no doc, and the bound field stays empty without an error.
        EXPECT_EQ(sharer->field->text1()->text().trimmed(), "");
        sharer->shareSession(owner);
        EXPECT_EQ(sharer->sessionOwner(), owner);
        // The addresses are compared: it must be the very same set, not a copy with equal content.
        EXPECT_EQ(&sharer->session(), &owner->session());
        EXPECT_EQ(sharer->field->text1()->text().trimmed(), "甲商行");
        // Its bound input edits the owner's row.
        sharer->setPcondflag(fw::ModeEdit);
        // Shown so that the field can take the focus; selecting the text first makes the typing
        // replace it. Each pass types another character, so a value left by the first cannot
        // satisfy the second.
        sharer->show();
        sharer->field->text1()->setFocus();
        sharer->field->text1()->selectAll();
        typeText(sharer->field->text1(), privateSession ? "乙" : "丙");
        EXPECT_EQ(doc.text(QStringLiteral("name")).trimmed(), privateSession ? "乙" : "丙");
        // The owner's field is redrawn from the row, so it shows what was typed in the other
        // window.
        owner->refresh();
        EXPECT_EQ(owner->field->text1()->text().trimmed(), privateSession ? "乙" : "丙");
        // Ending the share: its own set again, without the owner's cursor.
        sharer->shareSession(nullptr);
        EXPECT_EQ(sharer->sessionOwner(), nullptr);
        EXPECT_NE(&sharer->session(), &owner->session());
        EXPECT_FALSE(sharer->session().isOpen(QStringLiteral("doc")));
        delete sharer.data();
    }

    // Never a loop: a window cannot share the set of one that shares its own.
    auto* first = new NameWindow(QStringLiteral("first"));
    windows.push_back(first);
    first->shareSession(owner);
    // Refused without an error, because first already works on the owner's set; the owner keeps
    // its own tables.
    owner->shareSession(first);
    EXPECT_EQ(owner->sessionOwner(), nullptr);
    EXPECT_TRUE(owner->session().isOpen(QStringLiteral("doc")));
    // Asking to share with itself leaves the window without an owner, so the share is taken up
    // again below for the last part.
    first->shareSession(first);
    EXPECT_EQ(first->sessionOwner(), nullptr);
    first->shareSession(owner);

    // The owner closes first: the window keeps working on an empty set of its
    // own, only showing, and never on the main set.
    first->setPcondflag(fw::ModeEdit);
    // The value is the one typed in the last pass of the loop, read through the shared row.
    EXPECT_EQ(first->field->text1()->text().trimmed(), "丙");
    // From here the sharing window must have let go of the owner's set, or the calls below would
    // reach into a deleted object.
    delete owner;
    EXPECT_EQ(first->sessionOwner(), nullptr);
    EXPECT_EQ(first->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(first->field->text1()->text().trimmed(), "");
    EXPECT_FALSE(first->session().isOpen(QStringLiteral("doc")));
    EXPECT_NE(&first->session(), &rt::mainSession());
    // Refreshing and then switching to edit mode are both tried on the empty set, since each might
    // reach for the lost row.
    first->refresh();
    first->setPcondflag(fw::ModeEdit);
    typeText(first->field->text1(), "X");  // nothing to write into, and no fault
    EXPECT_FALSE(first->session().isOpen(QStringLiteral("doc")));
}

TEST_F(StdFormsTest, UnsavedEditsAskBeforeLeaving) {
    seed();
    rt::registerWindow("cashout", [](const rt::WindowArgs& a) { return new PaymentWindow(a); });
    auto* w = static_cast<PaymentWindow*>(rt::openWindow("cashout"));
    ASSERT_TRUE(w);
    // Set up before the first button, so that no change of mode is missed.
    QSignalSpy modes(w, &StdForms::modeChanged);
    // One answer is queued for the whole test, and one box is expected in all.
    MsgboxAnswerer answers{IdNo};
    // With nothing being edited the answer is yes straight away, without using up the queued
    // reply.
    EXPECT_TRUE(rt::confirmDiscardEdits());
    w->press("newbtn");
    EXPECT_TRUE(w->hasUnsavedEdits());
    EXPECT_FALSE(rt::confirmDiscardEdits());  // asked, and the user keeps working
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'Y');
    w->press("abortbtn");
    EXPECT_FALSE(w->hasUnsavedEdits());
    EXPECT_TRUE(rt::confirmDiscardEdits());
    // Still one: after the abort the second true came without a question.
    EXPECT_EQ(answers.count(), 1);
    QList<int> seen;
    for (const auto& m : modes) seen << m[0].toInt();
    // The full run of modes through new and abort, in order, so a mode skipped or reported twice
    // fails as well.
    EXPECT_EQ(seen, QList<int>({1, 7, 2}));
    // A dialog defined in mode 3 holds no record edits.
    auto* dialog = new SampleWindow;
    windows.push_back(dialog);
    dialog->setPcondflag(fw::ModeEdit);
    // Edit mode alone does not count as unsaved work, or such a dialog could hold up leaving the
    // program.
    EXPECT_FALSE(dialog->hasUnsavedEdits());
    rt::unregisterWindow("cashout");
}

// ---- Closing ----

// The record windows of these tests in a sub-window of the main window and
// in a modal dialog.
class ClosingTest : public StdFormsTest {
protected:
    // Registers the same record window twice, once plain and once wrapped as a modal dialog, so
    // one table of cases covers both. The log is switched on and its table made, because closing
    // is judged by the entry it writes.
    void SetUp() override {
        StdFormsTest::SetUp();
        seed();
        main = std::make_unique<rt::MainWindow>(QStringLiteral("main"));
        main->show();
        rt::registerWindow("cashout", [](const rt::WindowArgs& a) -> QWidget* { return new PaymentWindow(a); });
        rt::registerWindow("cashmodal", [](const rt::WindowArgs& a) -> QWidget* {
            return fw::asModal(new PaymentWindow(a, QStringLiteral("cashmodal")));
        });
        setSetting(u'1', 104, "1");
        ASSERT_TRUE(rt::crtzqlog());
    }
    void TearDown() override {
        StdFormsTest::TearDown();
        main.reset();
        rt::unregisterWindow("cashout");
        rt::unregisterWindow("cashmodal");
    }
    // Opens a window; its record window and the frame the window manager closes.
    PaymentWindow* openFramed(const char* name, QPointer<QWidget>* frame) {
        QWidget* w = rt::openWindow(QString::fromLatin1(name));
        if (!w) return nullptr;
        auto* record = dynamic_cast<PaymentWindow*>(w);
        if (!record) record = dynamic_cast<PaymentWindow*>(w->findChild<StdForms*>());
        *frame = qobject_cast<QMdiSubWindow*>(record->parentWidget()) ? record->parentWidget() : w;
        // Lets pending events of the opening run, so that the window is settled before a test
        // presses or closes anything.
        QCoreApplication::processEvents();
        return record;
    }
    std::unique_ptr<rt::MainWindow> main;
};

TEST_F(ClosingTest, OnlyTheWindowsOwnRulesLetItClose) {
    enum How { WindowManager, Escape };
    const struct {
        const char* what;
        const char* window;
        const char* before;  // tool-bar button pressed first, or none
        How how;
        bool closes;
    } cases[] = {
        {"sub-window, browsing", "cashout", nullptr, WindowManager, true},
        {"sub-window, new record", "cashout", "newbtn", WindowManager, false},
        {"sub-window, editing", "cashout", "editbtn", WindowManager, false},
        {"modal, browsing", "cashmodal", nullptr, WindowManager, true},
        {"modal, editing", "cashmodal", "editbtn", WindowManager, false},
        {"modal, new record, Escape", "cashmodal", "newbtn", Escape, false},
        {"modal, browsing, Escape", "cashmodal", nullptr, Escape, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Guarded pointers, because closing may delete the window and its frame; they then read as
        // null instead of dangling.
        QPointer<QWidget> frame;
        QPointer<PaymentWindow> w = openFramed(c.window, &frame);
        ASSERT_TRUE(w && frame);
        if (c.before) w->press(c.before);
        const int mode = w->pcondflag();
        // The log keeps growing over the cases, so each one counts from where it starts.
        const int logged = int(logRows().size());
        MsgboxAnswerer answers;
        if (c.how == Escape)
            QTest::keyClick(frame, Qt::Key_Escape);
        else
            frame->close();
        QCoreApplication::processEvents();
        // Deleted and merely hidden both count as closed.
        EXPECT_EQ(!frame || !frame->isVisible(), c.closes);
        // Whether closing is allowed or refused, the window decides without asking the user.
        EXPECT_EQ(answers.count(), 0) << answers.texts().join("|").toStdString();
        if (c.closes) {
            // As its exit button does: the change-log entry of "closebtn".
            const QStringList rows = logRows();
            ASSERT_EQ(rows.size(), logged + 1);
            EXPECT_TRUE(rows.last().endsWith("|closebtn")) << rows.last().toStdString();
            continue;
        }
        ASSERT_TRUE(w);
        // A refused close must leave the record as it was, in the same mode and with its edits
        // still open.
        EXPECT_EQ(w->pcondflag(), mode);
        EXPECT_TRUE(w->hasUnsavedEdits());
        // Once the edit is abandoned the exit button works, which also clears the window away
        // before the next case.
        w->press("abortbtn");
        w->press("closebtn");
        QCoreApplication::processEvents();
        EXPECT_TRUE(!frame || !frame->isVisible());
    }
    // The seeded headers are unchanged: no new record was saved by any of the attempts.
    EXPECT_EQ(headers(), QStringList({"P001:S1", "P002:S2", "P003:S3"}));
}

TEST_F(ClosingTest, LeavingTheProgramAsksAboutEveryWindowsEdits) {
    for (const char* name : {"cashout", "cashmodal"}) {
        SCOPED_TRACE(name);
        QPointer<QWidget> frame;
        QPointer<PaymentWindow> w = openFramed(name, &frame);
        ASSERT_TRUE(w);
        w->press("editbtn");
        // The single reply means keep working, and the close of the main window is then refused.
        MsgboxAnswerer answers{IdNo};
        EXPECT_FALSE(main->close());
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().text, "尚有視窗在新增或修改中,資料尚未存檔,是否放棄存檔並脫離系統?");
        EXPECT_TRUE(main->isVisible());
        ASSERT_TRUE(w);
        // The question itself must not disturb the edit, which is still in progress afterwards.
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        w->press("abortbtn");
        w->press("closebtn");
    }

    // Agreed: the windows close with the main window, asking nothing more.
    QPointer<QWidget> subFrame, modalFrame;
    // One window is on a new record and the other on a changed one, yet the single queued IdYes
    // has to do for both.
    openFramed("cashout", &subFrame)->press("newbtn");
    openFramed("cashmodal", &modalFrame)->press("editbtn");
    MsgboxAnswerer answers{IdYes};
    QSignalSpy closed(main.get(), &rt::MainWindow::closed);
    EXPECT_TRUE(main->close());
    // The signal comes once, although two windows with open edits went along.
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(answers.count(), 1);
    QCoreApplication::processEvents();
    EXPECT_TRUE(!subFrame || !subFrame->isVisible());
    ASSERT_TRUE(modalFrame);
    // The dialog's frame is closed by hand here, and it is accepted although its record was being
    // edited; without the user's agreement the same close is refused.
    EXPECT_TRUE(modalFrame->close());
    // Giving up the edits saved nothing, so the headers are still the seeded ones.
    EXPECT_EQ(headers(), QStringList({"P001:S1", "P002:S2", "P003:S3"}));
}

}  // namespace
}  // namespace zq::test

#include "stdforms_test.moc"
