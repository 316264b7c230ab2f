// The print panel: the buttons the rights and settings leave, the print kinds
// each button hands to runbtn, the page-range question, printer set-up,
// adjustment and exit.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QPrinter>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "framework/prtseter.h"
#include "framework/stdforms.h"
#include "recordbed.h"
#include "runtime/changelog.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

// A print window: the panel prtseter1 on its form, runbtn recording its calls.
class PrintWindow : public fw::StdForms {
public:
    // Registered under the name psalc, which the panel builds on: the tests below expect the
    // export script ex_psalc and the adjustment window Scr_psalc from it.
    explicit PrintWindow(const rt::WindowArgs& args = {}, const QString& name = QStringLiteral("psalc"))
        : StdForms(name) {
        setWindowTitle(QStringLiteral("訂單列印"));
        auto* layout = new QVBoxLayout(form());
        panel = new fw::Prtseter(form());
        layout->addWidget(panel);
        // Each call becomes one string, kind:first-last, then the export script if there is one,
        // then "running" if the picture shows at that moment. Kind 6 with pages 0 and 0 and script
        // ex_psalc gives "6:0-0 ex_psalc running". The picture has to be sampled inside the
        // callback, because it is hidden again once the button's work is over.
        panel->setRunbtn([this](int kind, int first, int last, const QString& exportScript) {
            QString call = QStringLiteral("%1:%2-%3").arg(kind).arg(first).arg(last);
            if (!exportScript.isEmpty()) call += u' ' + exportScript;
            if (panel->runboy()->isVisible()) call += QStringLiteral(" running");
            calls << call;
        });
        // Comes last, so the panel and its runbtn are already in place when the base class sets
        // the window up.
        initialize(args);
    }
    QAbstractButton* btn(const char* name) const { return panel->button(QString::fromLatin1(name)); }
    // Shown buttons, print … exit, as seven flags.
    QString shown() const {
        QString s;
        // The order of names fixes the meaning of each digit: "1111011" has a 0 in fifth place, so
        // exportbtn is hidden. isHidden reports the button's own state and does not depend on the
        // window being on screen, as isVisible would.
        for (const char* n : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn", "exitbtn"})
            s += btn(n)->isHidden() ? u'0' : u'1';
        return s;
    }
    void rightClick(const char* name) {
        const QWidget* b = btn(name);
        // The context-menu event is built by hand and sent straight to the button, even a hidden
        // one. sendEvent returns only after it is handled, so calls can be checked right after
        // rightClick.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(2, 2), b->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(const_cast<QWidget*>(b), &e);
    }

    // Child of the form, which deletes it; valid as long as the window lives.
    fw::Prtseter* panel;
    QStringList calls;
};

// Settings, rights and the window registry are shared by the whole process, so the fixture resets
// them before and after each test. Windows other than psalc are unregistered by the test that
// registers them.
class PrtseterTest : public ::testing::Test {
protected:
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::state()._xur.fill(QString());
        rt::state()._xprgver = QStringLiteral("DBF");
        rt::setProgramFolder(dir.path());
        rt::registerWindow("psalc", [](const rt::WindowArgs& a) { return new PrintWindow(a); });
    }
    void TearDown() override {
        for (QWidget* w : rt::openWindows()) w->close();
        // No event loop runs here, so deletions put off by close are carried out by hand, before
        // the registration and the settings the windows were built under go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::unregisterWindow("psalc");
        rt::settings().clear();
        rt::state()._xur.fill(QString());
    }
    // Column and row pick the rights entry, ur(column, row), that applies to the window. Set the
    // entry and the settings before calling this. The cast holds because SetUp registers a factory
    // that makes a PrintWindow.
    PrintWindow* open(int column = 6, int row = 2) {
        auto* w = static_cast<PrintWindow*>(rt::openWindow("psalc", column, row));
        EXPECT_TRUE(w);
        return w;
    }

    QTemporaryDir dir;
};

// Rights are strings of flags counted from 1: "1011111111" refuses flag 2 and loses the print
// button, "1111110111" refuses flag 7 and loses adjust. They count only while setting 1/40 is "1".
// Settings 1/111 and 1/108 hide adjust and export whatever the rights say, and exit stays in every
// case.
TEST_F(PrtseterTest, ButtonsLeftByRightsAndSettings) {
    struct Case {
        const char* what;
        const char* s40;
        const char* s111;
        const char* s108;
        const char* rights;  // of (6, 2); nullptr: no rights row
        const char* shown;   // print preview convert set-up export adjust exit
    } cases[] = {
        {"print refused", "1", "0", "0", "1011111111", "0111111"},
        {"every flag refused", "1", "0", "0", "1000000000", "0000001"},
        {"all allowed", "1", "0", "0", "1111111111", "1111111"},
        {"no rights row", "1", "0", "0", nullptr, "1111111"},
        {"login off: rights ignored", "0", "0", "0", "0000000000", "1111111"},
        {"1/111 hides adjust even with flag 7", "1", "1", "0", "1111111111", "1111101"},
        {"1/108 hides export", "0", "0", "!", nullptr, "1111011"},
        {"flag 7 refused", "1", "0", "0", "1111110111", "1111101"},
    };
    for (const Case& c : cases) {
        rt::settings().normalize();
        setSetting(u'1', 40, c.s40);
        setSetting(u'1', 111, c.s111);
        setSetting(u'1', 108, c.s108);
        // Wipes the previous case's rights, so that a case with nullptr really runs without a row.
        rt::state()._xur.fill(QString());
        if (c.rights) rt::state().ur(6, 2) = c.rights;
        PrintWindow* w = open();
        EXPECT_EQ(w->shown(), c.shown) << c.what;
        // Hidden buttons stay hidden and disabled when the window is shown again.
        w->hide();
        w->show();
        EXPECT_EQ(w->shown(), c.shown) << c.what << " (shown again)";
        for (const char* n : {"prtbtn", "exportbtn", "prgsetbtn"})
            if (w->btn(n)->isHidden()) {
                // Hiding alone is not enough: a button taken away must also be disabled.
                EXPECT_FALSE(w->btn(n)->isEnabled()) << c.what << " " << n;
            }
        w->close();
        // Carries out pending deletions now, so the next case does not start with this one's
        // window waiting to be deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(PrtseterTest, EachButtonRunsItsKind) {
    PrintWindow* w = open();
    // Lets pending layout and resize events finish first, so the size taken next is the settled
    // one.
    QApplication::processEvents();
    const QSize opened = w->window()->size();
    for (const char* n : {"prtbtn", "prvbtn", "trsbtn", "exportbtn"}) QTest::mouseClick(w->btn(n), Qt::LeftButton);
    // A left click asks for no pages and passes 0-0. Only export carries a script, made of ex_ and
    // the window's name.
    EXPECT_EQ(w->calls, QStringList({"1:0-0 running", "2:0-0 running", "3:0-0 running", "6:0-0 ex_psalc running"}));
    EXPECT_FALSE(w->panel->runboy()->isVisible());
    QApplication::processEvents();
    EXPECT_EQ(w->window()->size(), opened);  // the running picture does not grow the window
    EXPECT_TRUE(w->panel->findChild<QWidget*>("runbtn")->isHidden());
}

// The answer is split at the dash and spaces around the numbers are ignored. A missing side
// becomes 0, so "5-" gives 5-0 and "-9" gives 0-9. ALL and an empty answer both give 0-0, while
// NOPRT makes no call at all.
TEST_F(PrtseterTest, PageRangeFromTheRightClick) {
    struct Case {
        QString answer;
        QStringList calls;
    } cases[] = {
        {"5-12", {"1:5-12"}},
        {"  5-   12", {"1:5-12"}},
        {"ALL", {"1:0-0"}},
        {"NOPRT", {}},
        {"5-", {"1:5-0"}},
        {"-9", {"1:0-9"}},
        {"", {"1:0-0"}},
    };
    PrintWindow* w = open();
    for (const Case& c : cases) {
        w->calls.clear();
        // Stands in for the page dialog. Capturing the case by reference is fine, as the right
        // click below asks and finishes within this pass of the loop.
        w->panel->askPages = [&c](QWidget*) { return c.answer; };
        w->rightClick("prtbtn");
        EXPECT_EQ(w->calls, c.calls) << c.answer.toStdString();  // never with the running picture
    }
    // A print button refused by rights asks nothing.
    setSetting(u'1', 40, "1");
    // A separate row, (6, 3), with print refused, written before the window that reads it is
    // opened.
    rt::state().ur(6, 3) = "1011111111";
    PrintWindow* refused = open(6, 3);
    bool asked = false;
    refused->panel->askPages = [&asked](QWidget*) {
        asked = true;
        return QStringLiteral("ALL");
    };
    refused->rightClick("prtbtn");
    EXPECT_FALSE(asked);
    EXPECT_TRUE(refused->calls.isEmpty());
}

TEST_F(PrtseterTest, PageRangeDialog) {
    struct Case {
        const char* what;
        // Runs while getppage is waiting in its modal dialog, and is expected to close that
        // dialog.
        std::function<void(QDialog*)> act;
        QString answer;
    };
    // Choosing option2 comes before any use of the text box, which is disabled while option1 is
    // chosen.
    auto pages = [](QDialog* d) { test::clickButton(d->findChild<QRadioButton*>("option2")); };
    auto box = [](QDialog* d) { return d->findChild<QLineEdit*>("text1"); };
    // Return goes to the widget that has the focus, as a real key press would, or to the dialog
    // itself if none has it.
    auto enter = [](QDialog* d) { QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Return); };
    const Case cases[] = {
        {"Enter at once", enter, "ALL"},
        {"pages, then Enter", [&](QDialog* d) { pages(d); enter(d); }, "1-100"},
        {"Esc", [](QDialog* d) { QTest::keyClick(d, Qt::Key_Escape); }, "NOPRT"},
        {"cancel button", [](QDialog* d) { test::clickButton(d->findChild<QAbstractButton*>("command2")); }, "NOPRT"},
        {"closed otherwise", [](QDialog* d) { d->close(); }, "NOPRT"},
        {"range typed",
         [&](QDialog* d) {
             pages(d);
             // Only the leading blanks are dropped from the answer. Those after the dash stay, and
             // the panel copes with them when it reads the range.
             box(d)->setText("    5-   12");
             test::clickButton(d->findChild<QAbstractButton*>("command1"));
         },
         "5-   12"},
        {"second number cleared",
         [&](QDialog* d) {
             pages(d);
             QLineEdit* b = box(d);
             // Puts the cursor at the end without selecting, so three backspaces take away just
             // "100" and leave "1-".
             b->end(false);
             for (int i = 0; i < 3; ++i) QTest::keyClick(b, Qt::Key_Backspace);
             enter(d);
         },
         "1-"},
        {"the dash cannot be removed",
         [&](QDialog* d) {
             pages(d);
             QLineEdit* b = box(d);
             // Deleting the whole selection and typing a letter must both leave the text as it
             // was, leading blanks included.
             b->selectAll();
             QTest::keyClick(b, Qt::Key_Backspace);
             QTest::keyClicks(b, "x");
             EXPECT_EQ(b->text(), "    1-100");
             enter(d);
         },
         "1-100"},
        {"all chosen: the box does not count",
         [&](QDialog* d) {
             pages(d);
             box(d)->setText("7-8");
             test::clickButton(d->findChild<QRadioButton*>("option1"));
             EXPECT_FALSE(box(d)->isEnabled());
             enter(d);
         },
         "ALL"},
        {"pages again restores the default range",
         [&](QDialog* d) {
             pages(d);
             box(d)->setText("7-8");
             test::clickButton(d->findChild<QRadioButton*>("option1"));
             pages(d);
             enter(d);
         },
         "1-100"},
    };
    for (const Case& c : cases) {
        bool seen = false;
        // Must be set up before getppage is called, since that call does not return until the
        // dialog is closed.
        onModal([&](QWidget* m) {
            auto* d = qobject_cast<QDialog*>(m);
            ASSERT_TRUE(d);
            seen = true;
            EXPECT_EQ(d->objectName(), "getppage");
            EXPECT_EQ(d->windowTitle(), "列印頁數選擇視窗");
            EXPECT_EQ(d->size(), QSize(240, 180));
            EXPECT_FALSE(d->windowFlags() & Qt::WindowCloseButtonHint);
            c.act(d);
            // Without this a case that leaves the dialog open would hang the run; rejecting it
            // turns the hang into an ordinary mismatch.
            if (d->isVisible()) d->done(QDialog::Rejected);  // the case failed to close it
        });
        EXPECT_EQ(fw::getppage(), c.answer) << c.what;
        EXPECT_TRUE(seen) << c.what;
    }
    // In English the print panel's caption and the previewer's differ.
    setSetting(u'0', 97, "!");
    for (const auto& [context, title] : {std::pair{u"", "Print pages to select"}, {u"previewer", "Print Pages Select window"}}) {
        QString shown;
        onModal([&](QWidget* m) {
            shown = m->windowTitle();
            qobject_cast<QDialog*>(m)->done(QDialog::Rejected);
        });
        fw::getppage(nullptr, context);
        EXPECT_EQ(shown, title);
    }
}

TEST_F(PrtseterTest, PrintEntryAndPrinterSetUp) {
    MsgboxAnswerer answers;
    // The services are global, so they are copied here and put back at the end of the test.
    fw::PrintServices saved = fw::printServices();
    // Until the printing subsystem installs its own, printing says so.
    fw::printEntry({});
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(answers.last().text, "列印功能尚未提供");

    QList<fw::PrintRequest> requests;
    int setups = 0;
    fw::printServices().printEntry = [&](const fw::PrintRequest& r) { requests << r; };
    fw::printServices().setprinter = [&] { ++setups; };
    fw::PrintRequest r;
    r.kind = fw::PrintExport;
    r.layout = "psalc";
    r.exportScript = "ex_psalc";
    fw::printEntry(r);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].exportScript, "ex_psalc");

    PrintWindow* w = open();
    // With 1/85 at "1" the set-up button calls the setprinter service and opens no dialog of its
    // own.
    setSetting(u'1', 85, "1");
    test::clickButton(w->btn("prtsetbtn"));
    EXPECT_EQ(setups, 1);

    // Otherwise the page set-up dialog; right-click chooses the printer,
    // and a cancelled choice keeps it.
    setSetting(u'1', 85, "0");
    const QString printer = rt::programPrinter().printerName();
    QStringList dialogs;
    // Set up anew for each dialog. The click blocks until the dialog is rejected, so the names are
    // gathered in the order the dialogs open.
    onModal([&](QWidget* m) {
        dialogs << m->objectName();
        static_cast<QDialog*>(m)->reject();
    });
    test::clickButton(w->btn("prtsetbtn"));
    onModal([&](QWidget* m) {
        dialogs << m->objectName();
        static_cast<QDialog*>(m)->reject();
    });
    w->rightClick("prtsetbtn");
    EXPECT_EQ(dialogs, QStringList({"pagesetup", "printchoice"}));
    EXPECT_EQ(rt::programPrinter().printerName(), printer);
    EXPECT_EQ(setups, 1);
    // The installed functions refer to this test's local variables and must not outlive it.
    fw::printServices() = saved;
}

// In a print window called over a document window, the adjustment window
// opens over it as the active window, and the print window takes no click
// until it closes.
TEST_F(PrtseterTest, AdjustOpensOverAModalPrintWindowAndHoldsIt) {
    rt::registerWindow("Scr_psalc", [](const rt::WindowArgs&) -> QWidget* {
        auto* w = new fw::StdForms(QStringLiteral("Scr_psalc"));
        w->setWindowTitle(QStringLiteral("訂單列印調整"));
        auto* close = new QPushButton(QStringLiteral("離開"), w->form());
        close->setObjectName(QStringLiteral("closebtn"));
        QObject::connect(close, &QPushButton::clicked, w, &QWidget::close);
        (new QVBoxLayout(w->form()))->addWidget(close);
        w->initialize();
        return w;
    });
    bool adjusted = false;
    // Turns null when the window is deleted, so the checks below can tell a window that is gone
    // from one still open.
    QPointer<PrintWindow> print;
    // The steps are nested because each call blocks: callWindow waits on the print window, and the
    // click on prgsetbtn waits on the adjustment window. Each handler is therefore set up before
    // the call that opens its window.
    test::whenVisible(QStringLiteral("psalc"), [&](QWidget* found) {
        print = static_cast<PrintWindow*>(found);
        ASSERT_TRUE(print->window()->isWindow());
        test::whenVisible(QStringLiteral("Scr_psalc"), [&](QWidget* adjust) {
            adjusted = true;
            QWidget* top = adjust->window();
            EXPECT_NE(top, print->window());
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == top; }, 2000));
            EXPECT_EQ(QApplication::activeModalWidget(), top);
            // A click on the print window's exit goes nowhere.
            test::clickThroughWindow(print->btn("exitbtn"));
            // Had the click closed the print window, its deletion would happen here and the next
            // check would catch it.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(print && print->isVisible()) << "the print window took a click under its adjustment";
            // Closing the adjustment window lets the click on prgsetbtn, further down, return.
            test::clickThroughWindow(adjust->findChild<QPushButton*>(QStringLiteral("closebtn")));
        });
        test::clickThroughWindow(print->btn("prgsetbtn"));
        EXPECT_TRUE(adjusted);
        // Closed: the print window takes clicks again.
        if (print) test::clickThroughWindow(print->btn("exitbtn"));
    });
    fw::callWindow(QStringLiteral("psalc"), {});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(adjusted);
    EXPECT_FALSE(print && print->isVisible());
    rt::unregisterWindow("Scr_psalc");
}

TEST_F(PrtseterTest, AdjustOpensTheWindowsAdjustment) {
    QStringList opened;
    auto record = [&opened](const char* name) {
        // Returns no window, so nothing opens and only the request is recorded, as
        // name:owner:cAdjPrgname.
        rt::registerWindow(name, [&opened, name](const rt::WindowArgs& a) -> QWidget* {
            opened << QString::fromLatin1(name) + ":" + a.as<fw::AdjustRequest>().owner + ":" + rt::state().cAdjPrgname;
            return nullptr;
        });
    };
    record("scr_stdadj");
    PrintWindow* w = open();
    rt::state().cAdjPrgname.clear();
    // Scr_psalc is not registered yet, so scr_stdadj is called instead and learns the missing name
    // through cAdjPrgname. Once the window has its own adjustment, cAdjPrgname stays empty.
    test::clickButton(w->btn("prgsetbtn"));  // no window of its own: the general one
    record("Scr_psalc");
    rt::state().cAdjPrgname.clear();
    test::clickButton(w->btn("prgsetbtn"));
    record("Scr_other");
    // A name in pscrprg takes precedence over the one made from the window's name, even though
    // Scr_psalc is registered by now.
    w->pscrprg = "Scr_other";
    test::clickButton(w->btn("prgsetbtn"));
    EXPECT_EQ(opened, QStringList({"scr_stdadj:psalc:Scr_psalc", "Scr_psalc:psalc:", "Scr_other:psalc:"}));

    // Without the adjustment right nothing opens, even when called directly.
    opened.clear();
    setSetting(u'1', 40, "1");
    rt::state().ur(6, 4) = "1111110111";
    // Calls adjust itself, passing by the hidden button, so the refusal has to come from the
    // method. Here flag 7 refuses; the next call has rights switched off and is stopped by 1/111.
    open(6, 4)->panel->adjust();
    setSetting(u'1', 40, "0");
    setSetting(u'1', 111, "1");
    open(6, 5)->panel->adjust();
    EXPECT_TRUE(opened.isEmpty());
    for (const char* n : {"scr_stdadj", "Scr_psalc", "Scr_other"}) rt::unregisterWindow(n);
}

TEST_F(PrtseterTest, ExitWritesItsEntryAndCloses) {
    // One string per log row, in the order written, with the columns joined by a bar.
    auto entries = [] { return changeLogRows("SELECT sysname, tradeno, cmdname FROM syszqlog ORDER BY rowid", false); };
    // No change-log table: no entry, and the window still closes.
    PrintWindow* w = open();
    test::clickButton(w->btn("exitbtn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rt::openedWindow("psalc"));
    // Leaving must not create the table as a side effect.
    EXPECT_FALSE(rt::changeLogExists());

    ASSERT_TRUE(rt::crtzqlog());
    // Three exits follow but only two rows are expected: one in Chinese, one in English, and none
    // once 1/104 is "0". The command name exitbtn is the same in both languages.
    test::clickButton(open()->btn("exitbtn"));
    setSetting(u'0', 97, "!");
    test::clickButton(open()->btn("exitbtn"));
    setSetting(u'1', 104, "0");  // the log is off
    test::clickButton(open()->btn("exitbtn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(rt::openedWindow("psalc"));
    EXPECT_EQ(entries(), QStringList({"訂單列印|離開列印|exitbtn", "訂單列印|Quit print|exitbtn"}));
}

TEST_F(PrtseterTest, EnglishTexts) {
    setSetting(u'0', 97, "!");
    PrintWindow* w = open();
    QStringList captions;
    for (const char* n : {"prtbtn", "prvbtn", "trsbtn", "prtsetbtn", "exportbtn", "prgsetbtn", "exitbtn"})
        captions << w->btn(n)->text();
    EXPECT_EQ(captions, QStringList({"Print", "Preview", "Convert", "Print Set", "DataExprot", "Modify", "Exit"}));
    EXPECT_EQ(w->btn("prtbtn")->toolTip(),
              "Press the left button to print to a printer, right-click to select print pages");
    // Any change of language is checked on a newly opened window, as here, not on the one already
    // open.
    setSetting(u'0', 97, " ");
    PrintWindow* c = open();
    EXPECT_EQ(c->btn("prtbtn")->text(), "印表列印");
    EXPECT_EQ(c->btn("prtbtn")->toolTip(), "按左鍵列印至印表機,按右鍵可選擇列印頁數");
    // Access keys press the buttons in either language.
    c->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(c));
    QTest::keyClick(c->btn("prvbtn"), Qt::Key_V, Qt::AltModifier);
    EXPECT_EQ(c->calls, QStringList({"2:0-0 running"}));
}

}  // namespace
}  // namespace zq::test
