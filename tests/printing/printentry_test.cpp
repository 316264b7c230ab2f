// The print entry over a real work table and a layout in a program folder.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QToolBar>

#include <cstdio>

#include <cups/cups.h>

#include "platform/db/database.h"
#include "platform/report/functions.h"
#include "framework/prtseter.h"
#include "printing/install.h"
#include "printing/export.h"
#include "printing/exports.h"
#include "printing/previewer.h"
#include "printing/printentry.h"
#include "runtime/mainwindow.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/printer.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "runtime/windows.h"
#include "schema/schema.h"
#include "pdftext.h"
#include "widgettest.h"
#include "gridtyping.h"

namespace {

using namespace zq;
using printing::ReportInput;

// 20 mm rows on A4 with 12 mm margins: 12 rows a page, 30 rows fill 3 pages.
const char* kLayout = R"({
  "format": 1,
  "page": {"paper": "A4", "orientation": "portrait", "margins": {"left": 15, "top": 12, "right": 15, "bottom": 12}},
  "font": {"name": "新細明體", "size": 10},
  "bands": {
    "detail": {"height": 20, "items": [{"type": "field", "x": 0, "y": 0, "width": 60, "height": 6, "expr": "ctmno"}]},
    "pageFooter": {"height": 8, "items": [{"type": "field", "x": 0, "y": 1, "width": 180, "height": 6,
                   "expr": "'第 ' + _pageno + ' 頁 / 共 ' + nTotpage + ' 頁'"}]}
  }
})";

// Fixture that runs the print entry with no printer or window. SetUp builds a temporary program
// folder, a database and a 30-row cursor, then swaps the two shared outputs for recorders. A test
// calls xReport2 or xReport and reads what the recorders noted. The outputs, the previewer hook
// and the settings are shared by the whole process, so TearDown has to put them back.
class PrintEntryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir root(dir.path());
        // The four folders must exist before the layout is written to rpt, the database is opened
        // on data, and printing uses tmp.
        for (const char* f : {"rpt", "prg", "tmp", "data"}) root.mkpath(QString::fromLatin1(f));
        rt::setProgramFolder(dir.path());
        // The temporary path is kept as text ending in a slash. Tests list this folder afterwards
        // to see which files a print wrote or left behind.
        rt::state()._xtemppath = root.filePath(QStringLiteral("tmp")) + u'/';
        // Settings group 1 is one long text read by character position, so it starts as 500
        // blanks: a position counts as unset while its character is blank.
        rt::settings().setText(u'1', QString(500, u' '));
        // The file is named RpTest.json while the tests ask for "rptest" or "RPTEST", so each
        // print also exercises finding a layout without regard to case.
        QFile f(root.filePath(QStringLiteral("rpt/RpTest.json")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kLayout);
        f.close();

        db::OpenOptions opts;
        opts.dataFolder = root.filePath(QStringLiteral("data"));
        opts.tempFolder = dir.path();
        database = db::Database::open(opts);
        database->setRegistry(&schema::registry());
        session = std::make_unique<db::DataSession>(*database, schema::registry());
        cursor = &rt::createdbf(*session, rt::tempfile(QStringLiteral("F")),
                                {QStringLiteral("ctmno C(10)"), QStringLiteral("ctmname C(40)")});
        // Codes are padded to three digits, C001 to C030. They all have the same length, so a text
        // search for one code cannot match inside another.
        for (int i = 1; i <= 30; ++i) {
            cursor->append();
            cursor->setValue(QStringLiteral("ctmno"), QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')));
            cursor->setValue(QStringLiteral("ctmname"), QStringLiteral("客戶%1").arg(i));
        }
        ASSERT_TRUE(cursor->tableupdate());

        // A hook left in place would take the previewer prints; with none, they fall back to the
        // plain preview, which the recorder below counts.
        printing::setPreviewerHook({});
        // Taken before the recorders go in: TearDown restores from this copy, and RealPrinterTest
        // uses it to get the real print path back.
        saved = printing::outputs();
        // Notes what the printer output received. The cursor position has to be read in here,
        // because it shows where the cursor stood while the output ran, which the position after
        // the print cannot tell.
        printing::outputs().printer = [this](const printing::ReportJob&, const report::Document& d, report::PageRange r,
                                             QWidget*) {
            ++printed;
            range = r;
            pages = d.pageCount();
            footer = d.pageText(0).join(u'\n');
            positionAtOutput = cursor->position();
        };
        // Writes the same `pages` as the printer recorder, so that field tells of the latest
        // output, whichever kind it was.
        printing::outputs().preview = [this](const printing::ReportJob&, const report::Document& d, QWidget*) {
            ++previewed;
            pages = d.pageCount();
        };
    }
    // The recorders hold a pointer to this fixture, so they must be gone from the shared outputs
    // before the fixture is destroyed.
    void TearDown() override {
        printing::outputs() = saved;
        printing::setPreviewerHook({});
        rt::settings().setText(u'1', QString());
    }
    // Sets one character of settings group 1, with `pos` counted from 1: setMark(78, "1") changes
    // index 77. An empty value writes a blank, because replacing with nothing would shorten the
    // text and shift the later positions. Other marks survive, unless the text is shorter than 500
    // characters and is started afresh.
    void setMark(int pos, const QString& v) {
        QString s = rt::settings().text(u'1');
        if (s.size() < 500) s = QString(500, u' ');
        s.replace(pos - 1, 1, v.isEmpty() ? QStringLiteral(" ") : v);
        rt::settings().setText(u'1', s);
    }
    // Position 112 is index 111. Unlike setMark this starts from fresh blanks, so any other mark
    // set earlier is cleared.
    void setSetting112(const QString& v) {
        QString s = QString(500, u' ');
        s.replace(111, 1, v.isEmpty() ? QStringLiteral(" ") : v);
        rt::settings().setText(u'1', s);
    }
    // Builds a fresh input for a print. The default total of -1 asks for the pages to be counted,
    // and an invalid QVariant leaves nTotpage out altogether, which differs from passing 0. A
    // print writes the counted total back into the input's variables, so an input used twice hands
    // the first run's total to the second.
    ReportInput input(const QVariant& totpage = double(-1)) {
        ReportInput in;
        in.session = session.get();
        in.cursor = cursor;
        if (totpage.isValid()) in.variables[QStringLiteral("nTotpage")] = totpage;
        return in;
    }

    // Members are destroyed in reverse order: the session goes before the database it was opened
    // on, and the folder holding their files goes last. Keep this order when adding members.
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
    std::unique_ptr<db::DataSession> session;
    db::Cursor* cursor = nullptr;
    printing::Outputs saved;
    // The starting values of positionAtOutput and of the range below differ from what the tests
    // expect, so a print that did not reach the recorder is not mistaken for a whole-report range
    // of 0 to 0 or a cursor at row 0.
    int printed = 0, previewed = 0, pages = 0, positionAtOutput = -2;
    report::PageRange range{-1, -1};
    QString footer;
};

// With a blank setting, a total of 0, -1, -2, a missing one or one that is no number is replaced
// by the counted 3, while -3 and 7 stay as given. A setting of 1 or 2 forces the count, so 7
// becomes 3.
TEST_F(PrintEntryTest, CountingModesDecideWhatTheLayoutSees) {
    struct Case {
        const char* setting;
        QVariant totpage;  // invalid: not set by the caller
        // Expected both in the caller's variables and in the printed footer. For a blank setting
        // and a total of 7 the footer reads 7 although the report has three pages.
        double after;
    };
    const Case cases[] = {
        {"", -1.0, 3},     {"", 0.0, 3},       {"", -2.0, 3}, {"", QVariant(), 3},
        {"", QStringLiteral("x"), 3},          {"", -3.0, -3}, {"", 7.0, 7},
        {"1", 7.0, 3},     {"2", -3.0, 3},     {"1", -1.0, 3},
    };
    for (const Case& c : cases) {
        MsgboxAnswerer answers;
        setSetting112(QString::fromLatin1(c.setting));
        // A new input for each case, since the previous run may have overwritten nTotpage.
        ReportInput in = input(c.totpage);
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in);
        const QString label = QStringLiteral("1/112 '%1' nTotpage %2").arg(c.setting, c.totpage.toString());
        EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), c.after) << qPrintable(label);
        EXPECT_TRUE(footer.contains(QStringLiteral("第 1 頁 / 共 %1 頁").arg(c.after)))
            << qPrintable(label) << qPrintable(footer);
        // The total is text for the layout and does not move page breaks, so three pages come out
        // even where the footer says -3 or 7.
        EXPECT_EQ(pages, 3);
        // The single message is the wait window; a second one would mean the print gave a warning.
        ASSERT_EQ(answers.count(), 1) << qPrintable(answers.last().text);
    }
    // No counting file is left behind in the temporary folder.
    EXPECT_TRUE(QDir(rt::state()._xtemppath).entryList(QDir::Files).isEmpty());
}

// A zero at either end means the whole report and reaches the output as 0 to 0. A reversed range
// is put in order without a message: 9 to 5 arrives as 5 to 9. That range also lies beyond the
// three pages, so the entry hands it on without clipping it.
TEST_F(PrintEntryTest, PrinterPageRanges) {
    struct Case {
        int first, last, wantFirst, wantLast;
    };
    const Case cases[] = {{0, 0, 0, 0}, {0, 5, 0, 0}, {5, 0, 0, 0}, {2, 3, 2, 3}, {9, 5, 5, 9}, {2, 2, 2, 2}};
    for (const Case& c : cases) {
        MsgboxAnswerer answers;
        // Moves off the first row in each round; otherwise position 0 below would prove nothing
        // about the print rewinding the cursor.
        cursor->gotoRow(10);
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), c.first, c.last, {}, in);
        EXPECT_EQ(range.first, c.wantFirst) << c.first << "-" << c.last;
        EXPECT_EQ(range.last, c.wantLast) << c.first << "-" << c.last;
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'C');
        EXPECT_EQ(answers.last().text, QStringLiteral("報表資料整理中,請稍後!...."));
        // Positions count from 0, so the output already finds the cursor on its first record.
        EXPECT_EQ(positionAtOutput, 0);
        EXPECT_EQ(cursor->position(), 0);  // left at its first record
    }
    // One print for each of the six cases, so no range led to a second or a skipped output.
    EXPECT_EQ(printed, 6);
}

// The printer the program prints to, restored after the test.
class RealPrinterTest : public PrintEntryTest {
protected:
    // The base SetUp must run first because it fills `saved`. With the real outputs back, the
    // recorder fields stay at their starting values, so these tests look at messages and at the
    // printed file instead.
    void SetUp() override {
        PrintEntryTest::SetUp();
        printing::outputs() = saved;  // the real print path
        savedName = rt::programPrinter().printerName();
    }
    // The program printer is shared, so its name is put back before the base class tears down the
    // rest.
    void TearDown() override {
        rt::programPrinter().setPrinterName(savedName);
        PrintEntryTest::TearDown();
    }
    // The text of the PDF that the test queue's device wrote, once the queue is idle.
    static QString printedText() {
        const QString file = qEnvironmentVariable("ZQ_TEST_PRINTER_FILE");
        const QByteArray queue = qgetenv("ZQ_TEST_PRINTER");
        // Waits up to 60 seconds for two things together: no active job in the queue and a file
        // that is not empty. The file alone could still be half written, and an idle queue alone
        // does not show that anything was printed. A failed CUPS query returns a negative count,
        // which satisfies neither branch and keeps the wait going.
        const bool done = QTest::qWaitFor(
            [&] {
                cups_job_t* jobs = nullptr;
                const int active = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.constData(), 0, CUPS_WHICHJOBS_ACTIVE);
                if (active > 0) cupsFreeJobs(active, jobs);
                return active == 0 && QFileInfo(file).size() > 0;
            },
            60000);
        EXPECT_TRUE(done) << "nothing came out of " << queue.constData();
        // After a time-out the text is empty, so the caller's content checks fail as well instead
        // of reading a partly written file.
        return done ? test::pdfText(file) : QString();
    }
    QString savedName;
};

// The wait message comes first and the warning second, hence two messages. The warning names the
// layout as its file is spelt, RpTest, not as the caller wrote it.
TEST_F(RealPrinterTest, WithoutAPrinterThePrintSaysSo) {
    // A name the print system does not know leaves the printer without one.
    for (const char* printer : {"", "nosuchqueue"}) {
        rt::programPrinter().setPrinterName(QString::fromLatin1(printer));
        MsgboxAnswerer answers;
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in);
        ASSERT_EQ(answers.count(), 2) << printer;
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_EQ(answers.last().text.toStdString(), "報表格式 RpTest: 沒有設定印表機, 請先以「印表機設定」選擇印表機");
    }
}

TEST_F(RealPrinterTest, PrintsThroughAPrintQueue) {
    const QString queue = qEnvironmentVariable("ZQ_TEST_PRINTER");
    // The queue and its output file come from environment variables; without them there is no
    // device whose output could be read, so the test is skipped.
    if (queue.isEmpty()) GTEST_SKIP() << "no private CUPS server (scripts/test starts one)";
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(queue));
    rt::programPrinter().setPrinterName(queue);
    // A4 is 297 mm high; less two margins of 12 and a footer of 8, 265 mm remain, which is 13 rows
    // of 20 mm. Page 2 therefore holds C014 to C026: it has C026 and lacks C013.
    struct Case {
        int first, last;
        int pages;
        const char* has;
        const char* lacks;  // 13 rows a page
    } cases[] = {{0, 0, 3, "C030", nullptr}, {2, 2, 1, "C026", "C013"}};
    for (const Case& c : cases) {
        // printedText takes any file with content as the result, so the previous case's file must
        // be gone before the next print starts.
        QFile::remove(qEnvironmentVariable("ZQ_TEST_PRINTER_FILE"));
        MsgboxAnswerer answers;
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), c.first, c.last, {}, in);
        ASSERT_EQ(answers.count(), 1) << answers.texts().join(u'|').toStdString();  // the wait window alone
        const QString text = printedText();
        EXPECT_EQ(test::pdfPages(qEnvironmentVariable("ZQ_TEST_PRINTER_FILE")), c.pages) << c.first;
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.has))) << text.toStdString();
        if (c.lacks) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(c.lacks))) << text.toStdString();
        }
        // Holds for the print of page 2 alone too: the total is that of the whole report, not of
        // the pages sent to the printer.
        EXPECT_TRUE(text.contains(QStringLiteral("共 3 頁"))) << text.toStdString();
    }
}

// Follows one layout through the plain preview, the previewer kind without a hook, and the
// previewer kind with one. Once a hook is set, the plain preview is no longer called, which is why
// `previewed` stays at 2.
TEST_F(PrintEntryTest, PreviewAndPreviewer) {
    ReportInput in = input();
    printing::xReport2(printing::KindPreview, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(previewed, 1);
    EXPECT_EQ(pages, 3);

    // Without a previewer the plain preview stands in.
    printing::xReport2(printing::KindPreviewer, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(previewed, 2);

    int shown = 0, rerun = 0;
    QString name;
    // The hook runs inside xReport2 while the locals it refers to are alive. It outlives this test
    // body unless cleared, which TearDown does.
    printing::setPreviewerHook([&](const printing::ReportJob& job, const report::Document& doc) {
        ++shown;
        name = job.layoutName;
        EXPECT_EQ(doc.pageCount(), 3);
        EXPECT_EQ(doc.variables.value(QStringLiteral("nTotpage")).toDouble(), 3);
        // The job runs again, as the previewer's prints and conversions do.
        rerun = report::paginate(job.layout, job.data, job.options).pageCount();
    });
    in = input();
    // Asked for in capitals to show that the job keeps the caller's spelling of the layout name,
    // while the file is still found.
    printing::xReport2(printing::KindPreviewer, QStringLiteral("RPTEST"), 0, 0, {}, in);
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(rerun, 3);
    EXPECT_EQ(name, QStringLiteral("RPTEST"));
    EXPECT_EQ(previewed, 2);
    EXPECT_EQ(printed, 0);
}

// The screen preview fills the screen, and the window guard, which undoes
// a maximise a window has no button for, leaves it so.
TEST_F(PrintEntryTest, TheScreenPreviewOpensMaximised) {
    rt::guardWindowFrames();
    // Brings back the real preview window in place of the recorder; the guard acts on real
    // windows.
    printing::outputs() = saved;
    bool maximised = false, button = false;
    // Registered before the print because the preview is modal: xReport2 does not return until the
    // window closes, so the checks and the closing key have to come from this callback.
    test::onModal([&](QWidget* w) {
        QCoreApplication::processEvents();  // what the guard posts
        maximised = w->isMaximized();
        button = w->windowFlags() & Qt::WindowMaximizeButtonHint;
        // The key goes to the focused widget if that belongs to the preview, otherwise to the
        // window itself. Without the Escape the modal preview would stay open and the test would
        // hang.
        QWidget* keys = QApplication::focusWidget();
        QTest::keyClick(keys && keys->window() == w ? keys : w, Qt::Key_Escape);
    });
    ReportInput in = input();
    printing::xReport2(printing::KindPreview, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_TRUE(maximised);
    EXPECT_TRUE(button);
}

// The real previewer over the print entry, as a user meets it.
class PreviewerEntryTest : public PrintEntryTest {
protected:
    // The base SetUp clears the previewer hook, so the real previewer can be installed only after
    // it. The export folder points at the temporary folder, where the tests look for converted
    // files.
    void SetUp() override {
        PrintEntryTest::SetUp();
        printing::installPreviewer();
        printing::setExportFolder(dir.path());
    }
    // Resets the export folder here; the base TearDown then removes the previewer by clearing the
    // hook.
    void TearDown() override {
        printing::setExportFolder({});
        PrintEntryTest::TearDown();
    }
    // Control comes back after the previewer has closed, so tests register their window callbacks
    // before this call and check the results after it.
    void preview(ReportInput& in) { printing::xReport2(printing::KindPreviewer, QStringLiteral("rptest"), 0, 0, {}, in); }
    // Gives the widget the tool bar made for an action, which is what a real mouse click needs;
    // triggering the action would bypass visibility and modality.
    static QWidget* toolButton(printing::Zqpreview* p, const char* name) {
        return p->toolBar()->widgetForAction(p->toolBar()->findChild<QAction*>(QString::fromLatin1(name)));
    }
};

// Deletes the print window while its previewer is open, and the session and cursor with it, then
// converts to PDF. The conversion can therefore draw only on what the previewer kept for itself.
TEST_F(PreviewerEntryTest, ConvertsAfterThePrintWindowAndItsRowsAreGone) {
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("pctmcart"));
    // The print window's tables go with it.
    QObject::connect(window, &QObject::destroyed, [this] { session.reset(); });
    ReportInput in = input();
    in.window = window;
    in.parent = window;
    bool converted = false;
    test::whenShown(QStringLiteral("zqpreview"), [&](QWidget* w) {
        auto* p = static_cast<printing::Zqpreview*>(w);
        delete window;
        // The options window is modal and opens inside trigger(), so the click on its confirm
        // button has to be arranged beforehand.
        test::onModal([](QWidget* options) { test::clickButton(options->findChild<QPushButton*>(QStringLiteral("cmdok"))); });
        p->toolBar()->findChild<QAction*>(QStringLiteral("pdfbtn"))->trigger();
        converted = true;
        p->close();
    });
    MsgboxAnswerer answers;
    preview(in);
    // Shows that the callback ran to its end; otherwise the checks below would be about a file
    // that was not made.
    ASSERT_TRUE(converted);
    for (const MsgboxRecord& m : answers.messages())
        EXPECT_EQ(m.kind, u'C') << m.text.toStdString();  // the wait window alone
    // C030 is the last row and sits on page 3, so finding it together with the footer of page 3
    // shows the whole report was converted, not just the page on view.
    const QString text = test::pdfText(dir.filePath(QStringLiteral("output.PDF")));
    EXPECT_TRUE(text.contains(QStringLiteral("C030"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("第 3 頁 / 共 3 頁"))) << text.toStdString();
}

TEST_F(PreviewerEntryTest, TheProgressBoxEndsWithTheRun) {
    QWidget caller;
    caller.show();
    // The progress box is the window made over the print window while the
    // pages are counted (a child is not yet of its class when it is added).
    struct Watch : QObject {
        // QPointer turns null when its object is deleted, so the list can be examined later
        // without touching windows that have gone.
        QList<QPointer<QObject>> made;
        // Returns false so that the events still reach the caller window; the filter just listens.
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::ChildAdded) made << static_cast<QChildEvent*>(e)->child();
            return false;
        }
    } watch;
    caller.installEventFilter(&watch);
    ReportInput in = input();
    in.parent = &caller;
    QStringList left;
    QWidget* modal = nullptr;
    test::whenShown(QStringLiteral("zqpreview"), [&](QWidget* w) {
        // Runs when the previewer shows. Any recorded child still alive at this point has
        // outlasted the page count and is listed by class and name.
        for (const QPointer<QObject>& o : watch.made)
            if (o) left << QString::fromLatin1(o->metaObject()->className()) + u' ' + o->objectName();
        modal = QApplication::activeModalWidget();
        w->close();
    });
    preview(in);
    // Without this check an empty `left` would also pass if no progress box had been made at all.
    ASSERT_FALSE(watch.made.isEmpty());
    EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
    // A progress box still modal at that moment would be found here in place of the previewer and
    // would block its clicks.
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), QStringLiteral("zqpreview"));
}

// Runs the same sequence for two callers: a modal dialog over the main window and a window inside
// its MDI area. In both, the previewer must take clicks while the caller does not, and the caller
// must take them again afterwards.
TEST_F(PreviewerEntryTest, OpensInFrontOfItsCallerAndGivesTheCallerBack) {
    rt::MainWindow main(QStringLiteral("main"));
    main.resize(1000, 700);
    main.show();
    for (const bool modalCaller : {true, false}) {
        SCOPED_TRACE(modalCaller ? "modal print window" : "print window inside the main window");
        // The caller: a modal print window over the main window, or a window inside it.
        std::unique_ptr<QDialog> dialog;
        QMdiSubWindow* sub = nullptr;
        QWidget* callerWindow = nullptr;
        if (modalCaller) {
            dialog = std::make_unique<QDialog>(&main);
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->resize(300, 200);
            dialog->show();
            callerWindow = dialog.get();
        } else {
            auto* w = new QWidget;
            w->resize(300, 200);
            sub = main.mdiArea()->addSubWindow(w);
            sub->resize(320, 240);
            sub->show();
            callerWindow = w;
        }
        // A child of the caller, so it is deleted along with it at the end of each round.
        auto* exit = new QPushButton(QStringLiteral("結束離開"), callerWindow);
        exit->setGeometry(10, 10, 100, 30);
        exit->show();
        int exits = 0;
        QObject::connect(exit, &QPushButton::clicked, [&] { ++exits; });
        // A trial click before the preview proves that the button can be reached. Only then does a
        // missing click during the preview mean that the caller was blocked.
        test::clickThroughWindow(exit);
        ASSERT_EQ(exits, 1);
        exits = 0;

        ReportInput in = input();
        in.parent = callerWindow;
        in.window = callerWindow;
        int pageAfterClick = 0;
        bool callerWaits = false;
        // The previewer must be visible, not merely created, because the clicks below go through
        // the window as a user's would.
        test::whenVisible(QStringLiteral("zqpreview"), [&](QWidget* w) {
            auto* p = static_cast<printing::Zqpreview*>(w);
            QWidget* last = toolButton(p, "lastbtn");
            ASSERT_TRUE(last && last->isVisible());
            test::clickThroughWindow(last);
            pageAfterClick = p->currentPage();
            test::clickThroughWindow(exit);  // the caller waits for the previewer
            // Checked before the previewer closes. The modal case has no sub-window, so
            // `modalCaller` is tested first and keeps the null `sub` from being used; the other
            // case also requires the sub-window to be disabled.
            callerWaits = exits == 0 && (modalCaller || !sub->isEnabled());
            p->close();
        });
        preview(in);
        EXPECT_EQ(pageAfterClick, 3);
        EXPECT_TRUE(callerWaits);
        // Closed: the caller takes clicks again.
        test::clickThroughWindow(exit);
        EXPECT_EQ(exits, 1);
        if (sub) {
            EXPECT_TRUE(sub->isEnabled());
            // The dialog is released by its unique_ptr, while the sub-window would stay in the
            // main window's area into the next round.
            delete sub;
        }
    }
}

// Goods for a relation: many rows, of which the report needs a few.
const char* kGoodsLayout = R"J({
  "format": 1,
  "relations": [{"alias": "gd", "source": "goods", "key": "ctmno", "targetKey": "goodno"}],
  "bands": {
    "title": {"height": 8, "items": [{"type": "field", "width": 180, "height": 6,
              "expr": "lookup('goods', 'quantity', 7, 'goodname') + '|' + lookup('goods', 'quantity', '7.0', 'goodname') + '|' + lookup('goods', 'goodno', 'C005   ', 'goodname') + '|' + lookup('goods', 'lastin', ctmno, 'goodname')"}]},
    "detail": {"height": 6, "items": [
      {"type": "field", "x": 0, "width": 30, "height": 6, "expr": "ctmno"},
      {"type": "field", "x": 30, "width": 60, "height": 6, "expr": "'[' + gd.goodname + ']'"}]}
  }
})J";

// Prints 30 rows against a table of 5003 goods and counts how many goods were read. It also covers
// key matching, a table with unsaved changes, and a held copy of the job printed after the session
// is gone.
TEST_F(PrintEntryTest, RelationsOverAKeysetTableReadOnlyTheKeysTheyNeed) {
    QFile f(QDir(dir.path()).filePath(QStringLiteral("rpt/rpgoods.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kGoodsLayout);
    f.close();
    const db::TableDef* table = schema::registry().findTable(QStringLiteral("st"), QStringLiteral("goods"));
    ASSERT_TRUE(table);
    database->createTable(*table);
    const QString insert = QStringLiteral("INSERT INTO %1 (goodno, goodname, quantity) VALUES (?, ?, ?)")
                               .arg(database->dialect().qualified(QStringLiteral("st"), QStringLiteral("goods")));
    database->begin();
    // C002 is inserted twice, here and again after the 5000 fillers, to show that a relation takes
    // the first row of a repeated key.
    database->exec(insert, {QStringLiteral("C002"), QStringLiteral("第一筆"), 0});
    for (int i = 1; i <= 5000; ++i)
        database->exec(insert, {QStringLiteral("G%1").arg(i, 5, 10, QChar(u'0')), QStringLiteral("品%1").arg(i), 1});
    database->exec(insert, {QStringLiteral("C002"), QStringLiteral("第二筆"), 0});
    database->exec(insert, {QStringLiteral("C005"), QStringLiteral("五"), 7});
    database->commit();
    db::Cursor& goods = session->openTable(QStringLiteral("st"), QStringLiteral("goods"));
    // The row counts below mean something only for a table opened in keyset mode, so the test
    // stops if it was opened otherwise.
    ASSERT_EQ(goods.mode(), db::FetchMode::Keyset);
    ASSERT_EQ(goods.alias(), QStringLiteral("goods"));
    // Moves the goods off their first row so that the later check of their position can tell
    // whether the print moved them.
    goods.skip(3);

    QStringList lines;
    int read = -1, readAgain = -1;
    std::optional<printing::ReportJob> held;
    // Reads the source's row count inside the hook, prints the job a second time and reads it
    // again; an equal count shows the rows of the first run are reused. heldJob then makes a copy
    // that does not depend on the open cursors.
    printing::setPreviewerHook([&](const printing::ReportJob& job, const report::Document& doc) {
        lines = doc.pageText(0);
        read = job.data.source(QStringLiteral("goods"))->rowCount();
        report::paginate(job.layout, job.data, job.options);  // the previewer's second run asks again
        readAgain = job.data.source(QStringLiteral("goods"))->rowCount();
        held = printing::heldJob(job);
    });
    MsgboxAnswerer answers;
    ReportInput in = input();
    in.sources = {QStringLiteral("goods")};
    printing::xReport2(printing::KindPreviewer, QStringLiteral("rpgoods"), 0, 0, {}, in);
    ASSERT_GE(lines.size(), 6) << answers.texts().join(u'|').toStdString();
    // Numbers by value, text without trailing blanks, the first row of a
    // key; a key of the wrong kind finds nothing.
    EXPECT_EQ(lines[0], QStringLiteral("五||五|"));
    // C001, C003 and C004 have no goods row and print empty brackets: a key without a match does
    // not drop the row.
    EXPECT_EQ(lines.mid(1, 5), QStringList({"C001 []", "C002 [第一筆]", "C003 []", "C004 []", "C005 [五]"}));
    // Only the rows of keys found are read (C002 and C005 by code, C005 by
    // quantity), once for both runs.
    EXPECT_EQ(read, 3);
    EXPECT_EQ(readAgain, 3);
    // The goods are left at their first row, as a whole read leaves them.
    EXPECT_EQ(goods.text(QStringLiteral("goodname")), QStringLiteral("第一筆"));
    // Kept before `lines` is cleared, for comparison with the held copy at the end.
    const QStringList first = lines;

    // A keyset table with unsaved changes cannot be read: the print says so.
    ASSERT_TRUE(goods.setValue(QStringLiteral("goodname"), QStringLiteral("改")));
    // Clears messages and lines of the first run, so what is found afterwards belongs to the
    // refused print.
    answers.clear();
    lines.clear();
    in = input();
    in.sources = {QStringLiteral("goods")};
    printing::xReport2(printing::KindPreviewer, QStringLiteral("rpgoods"), 0, 0, {}, in);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(answers.texts().contains(QStringLiteral("資料指標 goods 尚有未存檔的變更, 無法列印")))
        << answers.texts().join(u'|').toStdString();
    // Drops the unsaved name again, so the session is closed without a pending change.
    goods.tablerevert();

    // The held copy of the first run prints the same once its cursors are closed.
    session.reset();
    ASSERT_TRUE(held);
    // The session has been closed, so the relation, the lookups and the rows all have to come from
    // the held copy for page 1 to match.
    EXPECT_EQ(report::paginate(held->layout, held->data, held->options).pageText(0), first);
}

// A layout reads the open tables its print declares, and no others: an
// undeclared one is missing to it, a declared one the window lacks fails the
// print by its name.
TEST_F(PrintEntryTest, ALayoutReadsOnlyTheSourcesItsPrintDeclares) {
    QFile f(QDir(dir.path()).filePath(QStringLiteral("rpt/rprelated.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(R"J({"relations": [{"alias": "gd", "source": "goods", "key": "ctmno", "targetKey": "goodno"}],
      "bands": {"detail": {"height": 6, "items": [
        {"type": "field", "width": 90, "height": 6, "expr": "ctmno + ' [' + gd.goodname + ']'"}]}}})J");
    f.close();
    // Both tables exist and are opened in the session, so the failing cases depend on what the
    // print declares and not on what is open.
    for (const char* t : {"goods", "ctm"})
        database->createTable(*schema::registry().findTable(QStringLiteral("st"), QString::fromLatin1(t)));
    database->exec(QStringLiteral("INSERT INTO %1 (goodno, goodname) VALUES ('C001', 'ONE')")
                       .arg(database->dialect().qualified(QStringLiteral("st"), QStringLiteral("goods"))));
    session->openTable(QStringLiteral("st"), QStringLiteral("goods"));
    session->openTable(QStringLiteral("st"), QStringLiteral("ctm"));
    // Each case fills either `first` or `message`. A table declared in addition does no harm, and
    // leaving goods out gives the same warning whether or not another table is declared. Declaring
    // sup, which is not open, fails the print even though goods is present.
    const struct {
        QStringList sources;
        QString first;    // the first printed line
        QString message;  // or the warning instead
    } cases[] = {
        {{QStringLiteral("goods")}, QStringLiteral("C001 [ONE]"), {}},
        {{QStringLiteral("ctm"), QStringLiteral("goods")}, QStringLiteral("C001 [ONE]"), {}},
        {{}, {}, QStringLiteral("關聯 gd 的資料來源 goods 未開啟")},
        {{QStringLiteral("ctm")}, {}, QStringLiteral("關聯 gd 的資料來源 goods 未開啟")},
        {{QStringLiteral("goods"), QStringLiteral("sup")}, {}, QStringLiteral("報表資料來源 sup 未開啟")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sources.join(u',').toStdString());
        QStringList lines;
        // Captures this round's `lines` by reference; the next round replaces the hook before
        // printing.
        printing::setPreviewerHook([&](const printing::ReportJob&, const report::Document& doc) { lines = doc.pageText(0); });
        MsgboxAnswerer answers;
        ReportInput in = input();
        in.sources = c.sources;
        printing::xReport2(printing::KindPreviewer, QStringLiteral("rprelated"), 0, 0, {}, in);
        // value(0) gives an empty text when nothing was printed, which matches the empty `first`
        // of the failing cases.
        EXPECT_EQ(lines.value(0), c.first);
        QStringList warnings;
        // Keeps warnings only, since the wait message is shown as well.
        for (const MsgboxRecord& m : answers.messages())
            if (m.kind == u'W') warnings << m.text;
        if (c.message.isEmpty()) {
            EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'|').toStdString();
            continue;
        }
        ASSERT_EQ(warnings.size(), 1) << answers.texts().join(u'|').toStdString();
        // Compares the end of the warning, because other text may stand before the reason.
        EXPECT_TRUE(warnings[0].endsWith(c.message)) << warnings[0].toStdString();
    }
}

// Run by hand (--gtest_also_run_disabled_tests): a relation into 100,000
// goods costs what its keys cost, not what the table holds.
TEST_F(PrintEntryTest, DISABLED_RelationIntoAHundredThousandGoods) {
    QFile f(QDir(dir.path()).filePath(QStringLiteral("rpt/rpgoods.json")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kGoodsLayout);
    f.close();
    database->createTable(*schema::registry().findTable(QStringLiteral("st"), QStringLiteral("goods")));
    const QString insert = QStringLiteral("INSERT INTO %1 (goodno, goodname) VALUES (?, ?)")
                               .arg(database->dialect().qualified(QStringLiteral("st"), QStringLiteral("goods")));
    database->begin();
    // Three digits are a minimum width: the codes run from C001 through C999 to C100000, so the
    // cursor's thirty codes each have a goods row.
    for (int i = 1; i <= 100000; ++i)
        database->exec(insert, {QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0')), QStringLiteral("品%1").arg(i)});
    database->commit();
    session->openTable(QStringLiteral("st"), QStringLiteral("goods"));
    QStringList lines;
    printing::setPreviewerHook([&](const printing::ReportJob&, const report::Document& doc) { lines = doc.pageText(0); });
    MsgboxAnswerer answers;
    QElapsedTimer clock;
    // Started after the table is filled and opened, so the time is that of the print alone.
    clock.start();
    ReportInput in = input();
    in.sources = {QStringLiteral("goods")};
    printing::xReport2(printing::KindPreviewer, QStringLiteral("rpgoods"), 0, 0, {}, in);
    const qint64 ms = clock.elapsed();
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[1], QStringLiteral("C001 [品1]"));
    std::printf("relation into 100000 goods: 30 rows printed in %lld ms\n", static_cast<long long>(ms));
    EXPECT_LT(ms, 2000);
}

// The total stays at -1, which shows that these kinds return before pages are counted, and not
// just before an output is called.
TEST_F(PrintEntryTest, OtherKindsDoNothing) {
    MsgboxAnswerer answers;
    for (int kind : {0, 4, 5, 7, -1}) {
        ReportInput in = input(-1.0);
        printing::xReport2(kind, QStringLiteral("rptest"), 0, 0, QStringLiteral("ex_ptest"), in);
        EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), -1) << kind;
    }
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(printed + previewed, 0);
}

TEST_F(PrintEntryTest, ExportShowsNoWaitMessageAndKeepsTheCount) {
    // The two No answers are used up in order by the export's questions, so the run ends without
    // going on to a conversion.
    MsgboxAnswerer answers{IdNo, IdNo};
    ReportInput in = input(-1.0);
    printing::xReport2(printing::KindExport, QStringLiteral("rptest"), 0, 0, QStringLiteral("ex_ptest"), in);
    // Exporting does not count pages: -1 would have become 3 for the printer or a preview.
    EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), -1);
    ASSERT_EQ(answers.count(), 2);  // the export path's two questions, no wait message
    EXPECT_EQ(answers.messages().at(0).kind, u'Y');
    EXPECT_EQ(printed + previewed, 0);
}

TEST_F(PrintEntryTest, LayoutsAreBareNamesInsideRpt) {
    // Holds a valid layout, so "../evil" is refused for its path and not because the file could
    // not be read. Likewise "rpt/rptest" leads to an existing layout but is refused for its folder
    // part.
    QFile outside(QDir(dir.path()).filePath(QStringLiteral("evil.json")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write(kLayout);
    outside.close();
    for (const char* name : {"../evil", "rpt/rptest", "/etc/passwd", "rpmissing", ""}) {
        MsgboxAnswerer answers;
        ReportInput in = input();
        printing::xReport2(printing::KindPrinter, QString::fromUtf8(name), 0, 0, {}, in);
        EXPECT_EQ(printed, 0) << name;
        ASSERT_EQ(answers.count(), 2) << name;  // the wait message, then the reason
        EXPECT_EQ(answers.last().kind, u'W') << name;
    }
    QString error;
    // The extension given by the caller is replaced by .json, and the result has the file's own
    // spelling, RpTest, rather than the one asked for.
    EXPECT_TRUE(printing::layoutPath(QStringLiteral("rptest.lbx"), &error).endsWith(QStringLiteral("RpTest.json")));
    EXPECT_TRUE(printing::layoutPath(QStringLiteral("rpmissing"), &error).isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("rpmissing.json")));
}

// A print names its rows: handed none, it prints nothing and says so, though
// the window holds tables.
TEST_F(PrintEntryTest, APrintHandedNoRowsSaysSo) {
    // Runs both entries: three kinds of xReport2, and xReport with type 3 for text and type 1 for
    // the spreadsheet.
    const struct {
        const char* what;
        std::function<void(ReportInput&)> run;
    } cases[] = {
        {"printer",
         [](ReportInput& in) { printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in); }},
        {"preview",
         [](ReportInput& in) { printing::xReport2(printing::KindPreview, QStringLiteral("rptest"), 0, 0, {}, in); }},
        {"previewer",
         [](ReportInput& in) { printing::xReport2(printing::KindPreviewer, QStringLiteral("rptest"), 0, 0, {}, in); }},
        {"older text file", [](ReportInput& in) { printing::xReport(3, QStringLiteral("rptest"), 3, in); }},
        {"older spreadsheet", [](ReportInput& in) { printing::xReport(3, QStringLiteral("rptest"), 1, in); }},
    };
    bool previewer = false;
    printing::setPreviewerHook([&](const printing::ReportJob&, const report::Document&) { previewer = true; });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsgboxAnswerer answers;
        ReportInput in = input();
        // The session stays set, so tables are still within reach and the print must not pick one
        // of them by itself.
        in.cursor = nullptr;
        c.run(in);
        // An exact match: the warning is the only message, so the missing rows are noticed before
        // the wait message is shown.
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("報表資料未開啟")});
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'W');
    }
    EXPECT_EQ(printed + previewed, 0);
    EXPECT_FALSE(previewer);
    EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Files).isEmpty());
}

// With no rows there is still at least one page, and the total handed back equals the pages made
// instead of staying at -1.
TEST_F(PrintEntryTest, AnEmptyCursorPrintsAnEmptyReport) {
    db::Cursor& empty = rt::createdbf(*session, rt::tempfile(QStringLiteral("F")), {QStringLiteral("ctmno C(10)")});
    MsgboxAnswerer answers;
    ReportInput in = input();
    in.cursor = &empty;
    printing::xReport2(printing::KindPrinter, QStringLiteral("rptest"), 0, 0, {}, in);
    EXPECT_EQ(printed, 1);
    EXPECT_GE(pages, 1);
    EXPECT_EQ(in.variables.value(QStringLiteral("nTotpage")).toDouble(), pages);
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(PrintEntryTest, PagenoSwapsAReversedRange) {
    MsgboxAnswerer answers;
    int first = 9, last = 4;
    printing::swapPageRange(first, last);
    EXPECT_EQ(first, 4);
    EXPECT_EQ(last, 9);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'S');
    // The numbers are padded with blanks to a fixed width, so the gaps in this text are part of
    // the message.
    EXPECT_EQ(answers.last().text, QStringLiteral("頁數起迄輸入錯誤,電腦自動調整為從    4 至     9"));
    first = 2;
    last = 5;
    printing::swapPageRange(first, last);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(last, 5);
    // Still one message: a range already in order is left alone silently.
    EXPECT_EQ(answers.count(), 1);
}

// Types into the page window once it shows and ends the entry with Enter
// in the last page; `seen` gets the total line and the starting pages.
void answerPageno(const QString& first, const QString& last, QString* seen) {
    // getpageno blocks in its own event loop, so the typing has to come from a timer started
    // beforehand. It looks for the window every 5 ms and gives up after 500 fruitless looks, about
    // two and a half seconds.
    auto* timer = new QTimer;
    // The lambda outlives this function and copies what it captures, so the counter is shared on
    // the heap; a plain int copy would be constant inside the lambda.
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [=] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->objectName() != QLatin1String("getpageno") || !w->isVisible()) continue;
            // Stopped before any typing, because the typing handles events and another tick could
            // enter the same window again.
            timer->stop();
            timer->deleteLater();
            auto* from = w->findChild<QLineEdit*>(QStringLiteral("bpageno"));
            auto* to = w->findChild<QLineEdit*>(QStringLiteral("epageno"));
            *seen = w->windowTitle() + u'|' + w->findChild<QLabel*>()->text() + u'|' + from->text() + u'|' + to->text();
            // `seen` has been filled by now, as typing would change the starting pages. Enter in
            // the last field ends the window, so that field has to come second.
            test::fillField(from, first);
            test::typeAndReturn(to, last);
            return;
        }
        if (++*tries > 500) {
            timer->stop();
            timer->deleteLater();
            ADD_FAILURE() << "the page window never showed";
        }
    });
    timer->start(5);
}

// The window proposes page 1 to the total. For a total that is no number the label stays empty and
// the last page starts at 100. A reversed entry, 9 to 4, comes back as 4 to 9 with one message.
TEST_F(PrintEntryTest, PagenoWindow) {
    const struct {
        const char* what;
        QVariant totpage;
        const char *first, *last;
        const char* seen;
        int wantFirst, wantLast, messages;
    } cases[] = {
        {"a range inside the total", 30.0, "2", "3", "列印頁數選擇視窗|總頁數:30|1|30", 2, 3, 0},
        {"a reversed range is swapped", 30.0, "9", "4", "列印頁數選擇視窗|總頁數:30|1|30", 4, 9, 1},
        {"no number: the last page starts at 100", QStringLiteral("x"), "1", "100", "列印頁數選擇視窗|總頁數:|1|100",
         1, 100, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MsgboxAnswerer answers;
        QString seen;
        int first = 0, last = 0;
        // Must be armed before getpageno, which returns only after the window has been answered.
        answerPageno(QString::fromLatin1(c.first), QString::fromLatin1(c.last), &seen);
        printing::getpageno(c.totpage, first, last);
        EXPECT_EQ(seen, QString::fromUtf8(c.seen));
        EXPECT_EQ(first, c.wantFirst);
        EXPECT_EQ(last, c.wantLast);
        EXPECT_EQ(answers.count(), c.messages);
    }
}

// The older entry: printer (with the range question of setting 1/78),
// preview, and the file outputs by type.
TEST_F(PrintEntryTest, OlderEntryPrinterAndPreview) {
    MsgboxAnswerer answers;
    ReportInput in = input(30.0);
    printing::xReport(printing::KindPrinter, QStringLiteral("rptest"), 0, in);
    EXPECT_EQ(printed, 1);
    EXPECT_EQ(range.first, 0);
    EXPECT_EQ(range.last, 0);

    // With mark 78 set, the older entry asks for the range before printing; without it, the print
    // above went out whole as 0 to 0.
    setMark(78, "1");
    QString seen;
    // Entered in reverse on purpose: the output gets 2 to 3 and the swap is reported.
    answerPageno("3", "2", &seen);
    in = input(30.0);
    printing::xReport(printing::KindPrinter, QStringLiteral("rptest"), 0, in);
    EXPECT_EQ(printed, 2);
    EXPECT_EQ(range.first, 2);
    EXPECT_EQ(range.last, 3);
    EXPECT_TRUE(answers.texts().contains(QStringLiteral("頁數起迄輸入錯誤,電腦自動調整為從    2 至     3")));

    printing::xReport(printing::KindPreview, QStringLiteral("rptest"), 0, in);
    EXPECT_EQ(previewed, 1);
    printing::xReport(4, QStringLiteral("rptest"), 0, in);
    // Two prints and one preview so far; kind 4 added nothing.
    EXPECT_EQ(printed + previewed, 3);
}

TEST_F(PrintEntryTest, OlderEntryPlainTextFile) {
    // A type given by the caller wins. Type 0 is taken from mark 58, and a blank mark counts as 3,
    // the text file; a resulting 2 writes nothing and shows no message.
    const struct {
        const char* what;
        int type;
        const char* setting58;
        bool written;
    } cases[] = {
        {"type 3", 3, "", true},
        {"type 0 takes setting 1/58", 0, "3", true},
        {"type 0 and 1/58 blank: 3", 0, "", true},
        {"type 2 does nothing", 2, "", false},
        {"type 0 and 1/58 2: nothing", 0, "2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setMark(58, c.setting58);
        QDir tmp(dir.filePath("tmp"));
        // Removes the text file of the previous case, so the single file expected below is this
        // round's.
        for (const QString& f : tmp.entryList({"*.txt"}, QDir::Files)) tmp.remove(f);
        MsgboxAnswerer answers;
        ReportInput in = input();
        printing::xReport(3, QStringLiteral("rptest"), c.type, in);
        const QStringList files = tmp.entryList({"*.txt"}, QDir::Files);
        if (!c.written) {
            EXPECT_TRUE(files.isEmpty());
            EXPECT_EQ(answers.count(), 0);
            continue;
        }
        ASSERT_EQ(files.size(), 1);
        const QString path = tmp.filePath(files[0]);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.contains("C001"));
        EXPECT_TRUE(text.contains("C030"));
        EXPECT_TRUE(text.contains("第 3 頁 / 共 3 頁"));
        // Two messages name the same path: the wait message before the file is written and the
        // completion notice after it.
        ASSERT_EQ(answers.count(), 2);
        EXPECT_EQ(answers.messages()[0].kind, u'C');
        EXPECT_EQ(answers.messages()[0].text, "檔案名稱:" + path);
        EXPECT_EQ(answers.messages()[1].kind, u'S');
        EXPECT_EQ(answers.messages()[1].text, "檔案名稱:" + path + "  轉檔完成");
    }
}

TEST_F(PrintEntryTest, OlderEntrySpreadsheetList) {
    QStringList opened;
    const auto savedOpener = printing::fileOpener();
    // Notes the path instead of starting a spreadsheet program, and returns true so that the
    // export takes the file as opened.
    printing::fileOpener() = [&](const QString& path, QString*) {
        opened << path;
        return true;
    };
    ReportInput in = input();
    // nfieldn says how many cFldtype settings there are, numbered from 1. Each is a
    // comma-separated text whose last part names a field of the cursor.
    in.variables["nfieldn"] = 2;
    in.variables["cFldtype1"] = "C,0,10  ,11,11,00,客戶,ctmno";
    in.variables["cFldtype2"] = "C,0,20  ,11,11,00,名稱,ctmname";
    in.variables["ncontentline"] = 1;
    in.variables["cfunction"] = "客戶清單";
    in.variables["cSubmark"] = "0";
    in.variables["cListprg"] = "";
    // Rows count from 0, so row 27 is C028: the list must hold C028 to C030 and not C027.
    cursor->gotoRow(27);  // the list starts at the current record
    {
        MsgboxAnswerer answers;
        printing::xReport(3, QStringLiteral("rptest"), 1, in);
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened[0].endsWith(".xlsx"));
        // An .xlsx file is a zip archive whose cell texts are gathered in the shared strings part,
        // so the test can search them without a spreadsheet program.
        const QString strings = test::zipEntry(opened[0], QStringLiteral("xl/sharedStrings.xml"));
        EXPECT_TRUE(strings.contains("客戶清單"));
        EXPECT_TRUE(strings.contains("C028"));
        EXPECT_TRUE(strings.contains("C030"));
        EXPECT_FALSE(strings.contains("C027"));
        ASSERT_GE(answers.count(), 1);
        EXPECT_EQ(answers.messages()[0].kind, u'C');
        EXPECT_EQ(answers.messages()[0].text, "MS.Excel資料轉檔中,請稍待...........");
        EXPECT_EQ(in.variables["cSubmark"], QString()) << "emptied by the end of the run";
        EXPECT_TRUE(in.variables.contains("cListprg"));
    }
    {
        // Cut down to three parts, the setting is refused before any file is written: `opened`
        // stays at one entry and the warning quotes the setting.
        in.variables["cFldtype2"] = "C,0,20";
        MsgboxAnswerer answers;
        printing::xReport(3, QStringLiteral("rptest"), 1, in);
        EXPECT_EQ(opened.size(), 1);  // nothing written or opened
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_EQ(answers.last().text, "欄位設定格式錯誤!C,0,20");
    }
    printing::fileOpener() = savedOpener;
}

// Settings 1 and 2 count whatever the total. Under any other setting tried here, blank, 0 or 3,
// the total decides: 0, -1 and -2 ask for a count, while -3 or a positive number is kept.
TEST(PrintEntryRules, CountsPages) {
    struct Case {
        const char* setting;
        double totpage;
        bool counts;
    };
    const Case cases[] = {{"", 0, true},   {"", -1, true}, {"", -2, true}, {"", -3, false}, {"", 5, false},
                          {"0", -1, true}, {"1", 5, true}, {"2", -3, true}, {"3", -3, false}};
    for (const Case& c : cases)
        EXPECT_EQ(printing::countsPages(QString::fromLatin1(c.setting), c.totpage), c.counts)
            << c.setting << " " << c.totpage;
}

}  // namespace

namespace {

// What install() gives the layouts: amounts in words and number pictures as
// expression functions, and charts drawn from their descriptions.
TEST(PrintingInstall, LayoutFunctionsAndCharts) {
    // install() sets the shared print services, so they are saved first and put back straight
    // after. The layout functions it registered stay available for the checks below.
    const zq::fw::PrintServices services = zq::fw::printServices();
    zq::printing::install();
    zq::fw::printServices() = services;
    zq::printing::setPreviewerHook({});
    const auto all = zq::report::ReportFunctions::all();
    struct Case {
        const char* name;
        QVariantList args;
        QString expected;
    };
    // Numbers and their text forms give the same words, as 12.5 shows. getimk(14, 2) gives a
    // picture 14 characters wide: eleven digits, the point and two decimals. totalsline groups
    // thousands, keeps the decimals as they came, squeezes blanks and drops the closing separator;
    // an empty text stays empty.
    const Case cases[] = {
        {"cap", {QStringLiteral("       3856.47")},
         QStringLiteral("  THREE THOUSAND EIGHT HUNDRED FIFTY SIX AND  CENTS  FORTY SEVEN  ONLY.")},
        {"cap", {12.5}, QStringLiteral("  TWELVE AND  CENTS  FIFTY   ONLY.")},
        {"cap_old_9", {QStringLiteral("12.5")}, QStringLiteral("  TWELVE AND  CENTS  FIFTY   ONLY.")},
        {"capctn", {QStringLiteral("5")}, QStringLiteral("  FIVE  CTNS ONLY.")},
        {"getimk", {14.0, QStringLiteral("2")}, QStringLiteral("99999999999.99")},
        // Totals per currency and per unit: one form with separators, no separator after the last.
        {"totalsline", {QStringLiteral("EUR      78310981.38 / JPY        999.50 / USD       1000.00 / ")},
         QStringLiteral("EUR 78,310,981.38 / JPY 999.50 / USD 1,000.00")},
        {"totalsline", {QStringLiteral("        562510    /           1000PCS /            500SETS/ ")},
         QStringLiteral("562,510 / 1,000PCS / 500SETS")},
        {"totalsline", {QStringLiteral("      -1234.5678PCS / ")}, QStringLiteral("-1,234.5678PCS")},
        {"totalsline", {QStringLiteral("")}, QStringLiteral("")},
    };
    // A context in which each variable is empty and the layout has no name, so the expected texts
    // have to come from the arguments.
    struct NoContext : zq::report::ReportContext {
        QVariant variable(const QString&) const override { return {}; }
        void setVariable(const QString&, const QVariant&) override {}
        QChar dateForm() const override { return u'2'; }
        QString layoutName() const override { return {}; }
    } context;
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // Stops at a name that is not registered, since looking it up would give an empty function
        // that cannot be called.
        ASSERT_TRUE(all.contains(name)) << c.name;
        EXPECT_EQ(all.value(name)(c.args, context).toString(), c.expected) << c.name;
    }
    EXPECT_TRUE(all.contains(QStringLiteral("capprice")));
    EXPECT_TRUE(all.contains(QStringLiteral("getcomma")));

    // Describes the same chart by separate categories and series; below, its text form is read
    // back and must give the same categories, and a JSON text is accepted as a description too.
    QVariantMap bars{{QStringLiteral("type"), 3},
                     {QStringLiteral("caption"), QStringLiteral("銷售")},
                     {QStringLiteral("categories"), QStringList{QStringLiteral("一月"), QStringLiteral("二月")}},
                     {QStringLiteral("series"), QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("A")},
                                                                          {QStringLiteral("values"), QVariantList{10, 20}}}}}};
    const zq::rt::ChartDescription chart = zq::printing::chartFromDescription(bars);
    EXPECT_EQ(chart.type, 3);
    EXPECT_EQ(chart.categories, (QStringList{QStringLiteral("一月"), QStringLiteral("二月")}));
    ASSERT_EQ(chart.series.size(), 1);
    EXPECT_EQ(chart.series[0].values.size(), 2);
    const zq::rt::ChartDescription fromText = zq::printing::chartFromDescription(
        QVariantMap{{QStringLiteral("type"), 1}, {QStringLiteral("data"), chart.dataText()}});
    EXPECT_EQ(fromText.categories, chart.categories);
    EXPECT_EQ(zq::printing::chartFromDescription(QString::fromUtf8(R"({"type": 5, "categories": ["x"]})")).type, 5);
}

}  // namespace
