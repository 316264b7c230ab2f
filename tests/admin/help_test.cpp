// The help entries: the help window, the browse list's answers, the print
// of a range of entries to PDF (one report per entry), and the about box.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>
#include <QListWidget>
#include <QPointer>
#include <QTextBrowser>

#include "windowbed.h"
#include "admin/about.h"
#include "admin/help.h"
#include "admin/register.h"
#include "framework/controls.h"
#include "framework/browsewindow.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace zq {
namespace {

// Drives the help print window, the help window, the lookhelp browse list and the about box
// through typed codes, clicks and keys, with tr.helpzq filled afresh for a test. SetUp swaps the
// shared printing outputs for recorders, so a click on preview ends as a document in `printed`,
// which the print test writes to PDF and compares as text. TearDown puts the outputs back. Windows
// are opened by the fixture's open and let go with release; message boxes are answered and counted
// by a MsgboxAnswerer that has to exist before the click that raises them.
class HelpTest : public test::AdminWindowBed {
public:
    void SetUp() override {
        AdminWindowBed::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        // The count must be above zero: without copied layouts in the test directory's rpt folder
        // the reports could not be laid out. The source folder is found from this file's own path,
        // not from the working directory.
        ASSERT_GT(printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt")), 0);
        printing::install();
        // Taken after install and before the recorders go in, so TearDown restores the installed
        // outputs. The recorders capture this fixture and must not stay in the shared outputs once
        // it is gone.
        saved = printing::outputs();
        installed = true;
        printing::outputs().preview = [this](const printing::ReportJob&, const report::Document& d, QWidget*) {
            printed.push_back(d);
        };
        printing::outputs().printer = [this](const printing::ReportJob&, const report::Document& d, report::PageRange,
                                             QWidget*) { printed.push_back(d); };
        admin::registerWindows();
        rt::state()._xtitle = QStringLiteral("大同 國際 貿易");
        rt::state()._xtoday = QDate(2024, 6, 15);
        // Four rows make three entries: H001 has two rows, whose contents the help window joins
        // with a line break. H002 is stored before H001, so number order and insertion order
        // differ.
        const char* rows[][3] = {
            {"H002", "訂單作業", "訂單由報價轉入,或直接新增。"},
            {"H001", "報價作業", "一、新增報價單:按「新增」,輸入客戶代號。"},
            {"H001", "報價作業", "二、列印:按「列印」選擇格式。"},
            {"H009", "系統維護", "備份前請所有使用者離線。"},
        };
        for (const auto& r : rows)
            rt::database().exec("INSERT INTO tr.helpzq (helpno, topic, content) VALUES (?, ?, ?)",
                                {QString::fromUtf8(r[0]), QString::fromUtf8(r[1]), QString::fromUtf8(r[2])});
    }
    void TearDown() override {
        // When SetUp stopped early, `saved` is still default-constructed, and writing it back
        // would wipe the real outputs.
        if (installed) printing::outputs() = saved;
        AdminWindowBed::TearDown();
    }

    printing::Outputs saved;
    bool installed = false;
    std::vector<report::Document> printed;
};

TEST_P(HelpTest, ARangePrintsOneReportPerEntry) {
    struct Case {
        const char* from;
        const char* to;
        QStringList reports;  // expected texts, one per entry
        const char* message;  // nullptr: no message
    } cases[] = {
        {"H001", "H002", {"rphelpzq_H001", "rphelpzq_H002"}, nullptr},
        // The fields take codes on file only: a range that holds none runs from the last to the first.
        {"H002", "H001", {}, "無此資料"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        // The recorder outlives a pass, so documents of the case before would otherwise be counted
        // again.
        printed.clear();
        auto* w = open<admin::HelpPrint>();
        MsgboxAnswerer answers;
        // The casts give both list elements one type, which the loop needs. Begin is filled and
        // left before end, as a user would do it.
        for (QLineEdit* e : {static_cast<QLineEdit*>(w->range()->xbeginno()), static_cast<QLineEdit*>(w->range()->xendno())}) {
            type(e, QString::fromLatin1(e == w->range()->xbeginno() ? c.from : c.to));
            leave(e);
        }
        QAbstractButton* preview = w->panel()->button("prvbtn");
        ASSERT_TRUE(preview && preview->isEnabled());
        test::clickButton(preview);
        // Stops here on a mismatch, since the loop below indexes `printed` by the expected
        // reports. The reversed range expects none, skips the loop and goes on to its message.
        ASSERT_EQ(int(printed.size()), int(c.reports.size()));
        for (int i = 0; i < c.reports.size(); ++i) {
            const QString pdf = dir.filePath(c.reports[i] + ".pdf");
            report::writePdf(printed[i], pdf);
            // The text drawn from the PDF is compared, not its bytes, with the expected text named
            // after the report, such as rphelpzq_H001.
            test::expectGolden(test::testDirOf(__FILE__) + "/expected", c.reports[i], test::pdfText(pdf));
        }
        if (c.message) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind, u'W');
            EXPECT_EQ(answers.last().text, QString::fromUtf8(c.message));
        }
        w->release();
    }
}

// The request may be an entry number or a topic. With no request, or one that matches neither, the
// window shows the first entry by number, H001, although H002 was stored first.
TEST_P(HelpTest, TheHelpWindowShowsTheEntryOfItsTopic) {
    struct Case {
        std::any request;
        const char* text;
    } cases[] = {
        {{}, "一、新增報價單:按「新增」,輸入客戶代號。\n二、列印:按「列印」選擇格式。"},
        {rt::OpenAt{"H009"}, "備份前請所有使用者離線。"},
        {rt::OpenAt{"訂單作業"}, "訂單由報價轉入,或直接新增。"},
        {rt::OpenAt{"不在檔內"}, "一、新增報價單:按「新增」,輸入客戶代號。\n二、列印:按「列印」選擇格式。"},
    };
    for (const auto& c : cases) {
        rt::WindowArgs a;
        a.request = c.request;
        auto* w = open<admin::HelpWindow>(a);
        EXPECT_EQ(w->entries()->count(), 3);
        EXPECT_EQ(w->text()->toPlainText(), QString::fromUtf8(c.text));
        w->release();
    }
}

// The help window shows the way out: its exit picture closes it, as Escape does.
TEST_P(HelpTest, TheHelpWindowClosesWithItsExitPictureOrEscape) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Escape" : "exit picture");
        // A QPointer turns null if closing deletes the window, so the check at the end never reads
        // a dead object.
        QPointer<admin::HelpWindow> w = open<admin::HelpWindow>(rt::WindowArgs{});
        ASSERT_TRUE(w);
        auto* exit = w->findChild<QAbstractButton*>("exitbtn");
        ASSERT_TRUE(exit);
        EXPECT_TRUE(exit->isVisible());
        if (escape) {
            // The key goes to the widget with the focus, and there is one only while the window is
            // active.
            ASSERT_TRUE(test::activateWindowOf(w));
            ASSERT_TRUE(QApplication::focusWidget());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else {
            test::clickButton(exit);
        }
        // Deferred deletes wait for an event loop that this test does not run, so they are
        // delivered by hand. The window counts as closed whether it was deleted or just hidden.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->window()->isVisible());
    }
}

// lookhelp answers the number chosen; a cancel answers ten blanks, not NOSHOW.
TEST_P(HelpTest, TheBrowseListAnswersTheNumberOrTenBlanks) {
    auto* caller = open<fw::StdForms>(QStringLiteral("caller"));
    caller->initialize();
    for (bool quit : {false, true}) {
        // The list reads the cursor by its name from the caller's session. It is opened in each
        // pass and closed at the end, which leaves the name free for the next pass.
        caller->session().add(db::Cursor::fromQuery(rt::database(), "SELECT helpno, topic FROM tr.helpzq ORDER BY helpno",
                                                    {}, "brs", {db::FieldDef::parse("helpno C(10)"),
                                                                db::FieldDef::parse("topic C(60)")}));
        // Arranged before callWindow, because that call comes back only with the answer and the
        // click has to happen while the list is up.
        test::whenShown("lookhelp", [quit](QWidget* top) {
            auto* b = top->findChild<fw::BrowseWindow*>();
            ASSERT_TRUE(b);
            test::clickButton(quit ? b->showgrid1()->command2() : b->showgrid1()->command1());
        });
        const fw::WindowAnswer a = fw::callWindow("lookhelp", fw::BrowseRequest{"brs"}, caller);
        // helpno is C(10), so the choice comes back padded: H001 and six blanks. A cancel has the
        // same width, and cancelled() is what tells the two apart.
        EXPECT_EQ(a.value, quit ? QString(10, u' ') : QStringLiteral("H001      "));
        EXPECT_EQ(a.cancelled(), quit);
        caller->session().close("brs");
    }
}

TEST_P(HelpTest, TheAboutBoxNamesTheMakerUnlessMarked) {
    rt::state()._xversion = QStringLiteral("R2");
    // The unmarked pass must come first: ODM.INI stays in the directory once written. The file is
    // empty, so its presence alone changes the texts.
    for (bool odm : {false, true}) {
        SCOPED_TRACE(odm ? "ODM.INI" : "no marker");
        if (odm) {
            QFile m(dir.filePath("ODM.INI"));
            ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        }
        auto* w = open<admin::AboutBox>();
        const auto label = [w](const char* name) {
            auto* l = w->findChild<QLabel*>(QString::fromLatin1(name));
            // A missing label gives a text that fails the comparison instead of a null pointer
            // being read.
            return l ? l->text() : QStringLiteral("<none>");
        };
        // The title in the state has blanks between its words; the box shows it without them.
        EXPECT_EQ(label("company"), "大同國際貿易");
        EXPECT_EQ(label("version"), "Ver 06.00.0046R2");
        EXPECT_EQ(w->windowTitle(), odm ? "關於ERP系統" : "關於澄禾ERP管理系統");
        EXPECT_EQ(label("program"), odm ? "vevoduda" : "澄禾vevoduda");
        EXPECT_EQ(w->webLink() != nullptr, !odm);
        QStringList texts;
        // Tooltips are gathered too, so the maker's name or address cannot stay behind in one when
        // the marker is set.
        for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text() << l->toolTip();
        EXPECT_EQ(texts.join(" ").contains("澄禾"), !odm);
        EXPECT_EQ(texts.join(" ").contains("example.com"), !odm);  // the maker's addresses are settings
        w->release();
    }
}

// Stands in for the desktop's web browser: notes each link it is given.
class Browser : public QObject {
    Q_OBJECT
public:
    // The handler is process-wide and finds the slot by its name, so `open` must remain a slot of
    // that name. The destructor takes the handler out before the object is gone.
    Browser() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    ~Browser() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

void clickLink(QLabel* link) {
    ASSERT_TRUE(link && link->isVisible());
    // Clicks 4 pixels from the left edge, because the middle of a label wider than its text would
    // miss the link.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(4, link->height() / 2));
}

TEST_P(HelpTest, TheAboutBoxLinksOpenTheMakersSiteAndMailOrWarn) {
    auto* w = open<admin::AboutBox>();
    w->show();
    MsgboxAnswerer answers;
    {
        // The inner block ends the browser's life, so the next click on the same link finds no
        // handler and warns.
        Browser browser;
        clickLink(w->webLink());
        EXPECT_EQ(browser.urls, QList<QUrl>{QUrl("https://www.example.com/")});
    }
    EXPECT_EQ(answers.count(), 0);
    clickLink(w->webLink());  // no browser on an offscreen desktop
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "網路無法連接或網路未設定完成,請洽硬體管理人員");

    // `true` starts and exits with success without sending anything, so the count stays at 1. The
    // path set next cannot be started and brings the second message.
    rt::state()._xmailclient = QStringLiteral("true");
    clickLink(w->mailLink());
    EXPECT_EQ(answers.count(), 1);
    rt::state()._xmailclient = QStringLiteral("/nonexistent/mailer");
    clickLink(w->mailLink());
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().text, "電子郵件服務程式未安裝完整,請洽硬體資訊人員");
    rt::state()._xmailclient = QStringLiteral("xdg-email");
    w->release();
}

TEST_P(HelpTest, AFailedMailToTheMakerWarns) {
    rt::state()._xmailclient = QStringLiteral("/nonexistent/mailer");
    auto* w = open<admin::AboutBox>();
    MsgboxAnswerer answers;
    // Calls the mail step directly, without showing the box: a failure answers false as well as
    // raising one message.
    EXPECT_FALSE(w->mailMaker());
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "電子郵件服務程式未安裝完整,請洽硬體資訊人員");
    rt::state()._xmailclient = QStringLiteral("xdg-email");
}

ZQ_ENGINES(HelpTest);

}  // namespace
}  // namespace zq

#include "help_test.moc"
