// The print windows as a user meets them in the program: the main window
// up, each document window opened as the menu opens it, its Print button
// clicked; and a report window whose previewer is open.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "app/windowset.h"
#include "framework/cmdmenu.h"
#include "framework/prtseter.h"
#include "programbed.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/previewer.h"
#include "printing/printentry.h"
#include "printing/printwindow.h"
#include "runtime/mainwindow.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "widgettest.h"

namespace zq {
namespace {

// The program's databases in a new folder, its windows, its printing and
// its main window shown.
class PrintWindowsTest : public test::ProgramBed {
public:
    void SetUp() override {
        ProgramBed::SetUp();
        if (HasFatalFailure()) return;
        printing::installDefaultLayouts(dir.filePath("rpt"));
        printing::install();
        printing::installPreviewer();
        registerProgramWindows();
        main = std::make_unique<rt::MainWindow>();
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    }
    void TearDown() override {
        closeWindows();
        main.reset();
        printing::setPreviewerHook({});
        ProgramBed::TearDown();
    }

    // Opens `name` as its menu bar does, and makes it the active window.
    static QWidget* openFromMenu(const char* name) {
        for (const rt::MenuItem& m : rt::menuItems())
            if (m.window && QLatin1String(m.window) == QLatin1String(name)) {
                QWidget* w = rt::openWindow(QString::fromLatin1(name), m.column, m.row);
                if (!w) return nullptr;
                w->window()->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
                return w;
            }
        ADD_FAILURE() << name << " is on no menu bar";
        return nullptr;
    }

    std::unique_ptr<rt::MainWindow> main;
};

// The print window `name` once it shows, in a frame of its own or inside
// the main window.
printing::PrintWindow* shownPrint(QWidget* found) {
    auto* p = qobject_cast<printing::PrintWindow*>(found);
    return p ? p : found->findChild<printing::PrintWindow*>();
}

TEST_F(PrintWindowsTest, EveryDocumentsPrintWindowStandsOverItActiveAndGivesTheToolBarBack) {
    const struct {
        const char* document;
        const char* print;
    } cases[] = {
        {"quot", "pquot"},       {"salc", "psalc"},     {"invoice", "pinvo"},   {"packing", "ppack"},
        {"output", "poutput"},   {"outpback", "poutpback"}, {"input", "pinput"}, {"inpback", "pinpback"},
        {"cashin", "pcashin"},   {"cashout", "pcashout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.document);
        QPointer<QWidget> doc = openFromMenu(c.document);
        ASSERT_TRUE(doc);
        // The document's own window, or the main window it stands in.
        QWidget* top = doc->window();
        QPointer<QWidget> frame = top == main.get() ? doc->parentWidget() : top;
        const QRect docArea(frame->mapToGlobal(QPoint(0, 0)), frame->size());
        auto* cmd = doc->findChild<fw::CmdMenu*>();
        ASSERT_TRUE(cmd);
        QAbstractButton* prn = cmd->button("prnbtn");
        ASSERT_TRUE(prn && prn->isVisible() && prn->isEnabled());

        bool seen = false;
        test::whenVisible(QString::fromLatin1(c.print), [&](QWidget* found) {
            seen = true;
            printing::PrintWindow* p = shownPrint(found);
            ASSERT_TRUE(p);
            QWidget* print = p->window();
            // Inside the main window it would stand behind the document's own window.
            EXPECT_TRUE(print != main.get() || top == main.get());
            EXPECT_TRUE(print->isVisible());
            ASSERT_TRUE(print->windowHandle());
            EXPECT_EQ(print->windowHandle()->transientParent(), top->windowHandle());
            EXPECT_TRUE(docArea.contains(print->frameGeometry().center()))
                << "at " << print->frameGeometry().center().x() << "," << print->frameGeometry().center().y();
            // The focus window itself (a window over an active one counts as active).
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == print; }, 2000))
                << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
            // The document waits for it.
            EXPECT_FALSE(prn->isEnabled());
            test::clickThroughWindow(p->panel()->button("exitbtn"));
        });
        test::clickThroughWindow(prn);
        EXPECT_TRUE(seen);
        EXPECT_TRUE(prn->isEnabled());
        EXPECT_TRUE(cmd->button("newbtn")->isEnabled());
        EXPECT_TRUE(cmd->button("closebtn")->isEnabled());
        test::clickThroughWindow(cmd->button("closebtn"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(doc) << "the document window stayed open";
        if (doc) delete frame.data();
    }
}

// The customer statement's previewer open: the statement window's exit
// button does nothing until the previewer closes, then it closes the window.
TEST_F(PrintWindowsTest, AReportWindowStaysWhileItsPreviewerIsOpen) {
    db::Database& db = rt::database();
    db.exec("INSERT INTO st.ctm (ctmno, ectmname) VALUES ('C1', 'ALPHA INC.'), ('C2', 'BETA LTD.')");
    db.exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, amount, oamount, moneypay) VALUES "
            "('IV001', '2024-06-20', 'C1', 'USD', 100, 100, 0)");
    QWidget* opened = openFromMenu("pctmde");
    ASSERT_TRUE(opened);
    QPointer<QWidget> report = opened->window();
    auto* panel = report->findChild<fw::Prtseter*>();
    ASSERT_TRUE(panel);

    MsgboxAnswerer answers;
    bool seen = false;
    test::whenVisible(QStringLiteral("zqpreview"), [&](QWidget* previewer) {
        seen = true;
        // In front of the report window, not behind it in the main window.
        EXPECT_TRUE(previewer->isWindow());
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == previewer; }, 2000));
        EXPECT_EQ(previewer->window()->windowHandle()->transientParent(), report->windowHandle());
        test::clickThroughWindow(panel->button("exitbtn"));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(report && report->isVisible()) << "the report window closed under its previewer";
        auto* bar = previewer->findChild<QToolBar*>(QStringLiteral("tbrpreviewer"));
        ASSERT_TRUE(bar);
        QAction* quit = bar->findChild<QAction*>(QStringLiteral("quitbtn"));
        ASSERT_TRUE(quit);
        test::clickThroughWindow(bar->widgetForAction(quit));
    });
    test::clickThroughWindow(panel->button("trsbtn"));
    EXPECT_TRUE(seen);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(report);
    EXPECT_TRUE(report->isVisible());
    test::clickThroughWindow(panel->button("exitbtn"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(report);
}

}  // namespace
}  // namespace zq
