// Every window the program registers, opened as the menu or its caller
// opens it: no visible button shows the designer's caption "Command1", and
// none is blank (a picture button without its icon says what it does).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QPointer>
#include <QTimer>

#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "masterdata/register.h"
#include "printing/adjust.h"
#include "printing/install.h"
#include "runtime/menu.h"
#include "runtime/windows.h"

namespace zq::test {
namespace {

// Fixture that fills the window registry with the program's own registration calls, so the tests
// walk the real list of names and a newly registered window is covered without being added here.
class EveryWindow : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        fw::registerLookupWindows();
        printing::install();
        printing::registerAdjustWindows();
        md::registerWindows();
    }
    // Takes out whatever is registered at the end, including names a test added itself. The loop
    // changes the registry at each turn, so it needs a list that does not change with it.
    void TearDown() override {
        for (const QString& name : rt::registeredWindows()) rt::unregisterWindow(name);
        RecordBed::TearDown();
    }
};

// "window: button" for each visible button that shows "Command1" or nothing.
QStringList faultyButtons(const QString& window, QWidget* top) {
    QStringList out;
    for (QAbstractButton* b : top->findChildren<QAbstractButton*>()) {
        // isVisibleTo asks whether the button would show if the top widget were shown, so a button
        // on a hidden page is left out. Check boxes and radio buttons are also QAbstractButtons;
        // the class test excludes them.
        if (!b->isVisibleTo(top) || !(b->inherits("QPushButton") || b->inherits("QToolButton"))) continue;
        // An empty caption is accepted when there is an icon, while "Command1" is reported with or
        // without one.
        if (b->text() == QLatin1String("Command1") || (b->text().trimmed().isEmpty() && b->icon().isNull()))
            out << window + u':' + b->objectName() + u'(' + QString::fromLatin1(b->metaObject()->className()) + u')' +
                       u'"' + b->text() + u'"';
    }
    return out;
}

TEST_F(EveryWindow, NoButtonShowsTheDesignCaptionOrNothing) {
    // The menu's pairs, so that each window opens as the menu opens it.
    QHash<QString, std::pair<int, int>> pairs;
    // Menu entries without a window have nothing to open and are passed over.
    for (const rt::MenuItem& m : rt::menuItems())
        if (m.window) pairs.insert(QString::fromLatin1(m.window), {m.column, m.row});
    // Windows that open only from their owner's button.
    const struct {
        const char* window;
        const char* owner;
        const char* button;
    } satellites[] = {{"ctmm", "ctm", "morebtn"}, {"attention", "ctm", "attenbtn"}};
    const QStringList names = rt::registeredWindows();
    // Without this floor an empty or half-filled registry would let the loop below pass with
    // little or nothing checked.
    ASSERT_GT(names.size(), 40);
    QStringList faults, unopened;
    // Answers any message a window raises while it opens or closes, so the sweep does not wait for
    // a user.
    MsgboxAnswerer answers;
    // Looks at one window and gets rid of it. The QPointer turns null if closing deletes the
    // window; one that stays visible because it refused to close is deleted by hand, so it cannot
    // disturb the next.
    auto sweep = [&faults](const QString& name, QPointer<QWidget> w) {
        QCoreApplication::processEvents();
        faults << faultyButtons(name, w);
        w->close();
        if (w && w->isVisible()) delete w.data();
        QCoreApplication::processEvents();
    };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        // Windows that are not on the menu open with the pair 0, 0.
        const auto pair = pairs.value(name, {0, 0});
        QPointer<QWidget> w = rt::openWindow(name, pair.first, pair.second);
        for (const auto& s : satellites)
            if (name == QLatin1String(s.window)) {
                QPointer<QWidget> owner = rt::openWindow(QString::fromLatin1(s.owner), 5, 1);
                ASSERT_TRUE(owner);
                auto* b = owner->findChild<QAbstractButton*>(QString::fromLatin1(s.button));
                ASSERT_TRUE(b);
                b->click();
                // The owner's button opens the satellite, so the pointer has to be fetched by
                // name.
                w = rt::openedWindow(name);
                if (w) sweep(name, w);
                // The owner takes the satellite's place, so the common sweep below checks and
                // closes it too.
                w = owner;
            }
        if (!w) {
            // Names are collected instead of failing at once, so one run reports them all.
            unopened << name;
            continue;
        }
        sweep(name, w);
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
    EXPECT_TRUE(unopened.isEmpty()) << unopened.join(", ").toStdString();
}

// "window: what" for each way the window does not fit a 1366 x 768 screen
// (the main window's title and menu bars take 60 pixels of it): its least
// size, a control outside it at the size it gets, a grid header cut short.
QStringList misfits(const QString& window, QWidget* top) {
    const QSize screen(1366, 768 - 60);
    QStringList out;
    // The larger of the layout's minimum and the minimum set by hand, taken separately for width
    // and height.
    const QSize least = top->minimumSizeHint().expandedTo(top->minimumSize());
    if (least.width() > screen.width() || least.height() > screen.height())
        out << QStringLiteral("%1: needs %2 x %3").arg(window).arg(least.width()).arg(least.height());
    // Takes the preferred size, cuts it to the screen and raises it to the least size, which is
    // itself cut to the screen. A hint of 1500 x 900 with a least size of 800 x 600 gives 1366 x
    // 708; a hint of 400 x 300 with a least size of 500 x 200 gives 500 x 300.
    top->resize(top->sizeHint().boundedTo(screen).expandedTo(least.boundedTo(screen)));
    // Lets the layouts settle at the new size before positions are read.
    QCoreApplication::processEvents();
    const QRect inside = top->rect();
    for (QWidget* c : top->findChildren<QWidget*>()) {
        // Controls without an object name are skipped, as a report could not say which one is
        // meant.
        if (!c->isVisibleTo(top) || c->objectName().isEmpty() || c->inherits("QScrollBar")) continue;
        // The control may sit several parents deep, so its corner is mapped to the top widget
        // before the rectangles are compared.
        const QRect at(c->mapTo(top, QPoint(0, 0)), c->size());
        if (!inside.contains(at)) out << QStringLiteral("%1: %2 outside").arg(window, c->objectName());
    }
    for (QHeaderView* h : top->findChildren<QHeaderView*>()) {
        if (h->orientation() != Qt::Horizontal || !h->isVisibleTo(top) || !h->model()) continue;
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i)) continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal).toString();
            // A caption 60 pixels wide needs a section of at least 64, four pixels being kept as
            // margin.
            if (h->sectionSize(i) < h->fontMetrics().horizontalAdvance(text) + 4)
                out << QStringLiteral("%1: header %2 cut").arg(window, text);
        }
    }
    return out;
}

TEST_F(EveryWindow, FitsTheSmallestOfficeScreen) {
    QHash<QString, std::pair<int, int>> pairs;
    for (const rt::MenuItem& m : rt::menuItems())
        if (m.window) pairs.insert(QString::fromLatin1(m.window), {m.column, m.row});
    QStringList faults;
    MsgboxAnswerer answers;
    for (const QString& name : rt::registeredWindows()) {
        const auto pair = pairs.value(name, {0, 0});
        QPointer<QWidget> w = rt::openWindow(name, pair.first, pair.second);
        // Names that do not open directly are passed over here; this test only measures.
        if (!w) continue;
        QCoreApplication::processEvents();
        // A window inside a dialog is measured with the whole dialog around it. One embedded in
        // some other top-level window is measured alone, since the outer frame is not its own.
        QWidget* top = w->window() == w.data() || qobject_cast<QDialog*>(w->window()) ? w->window() : w.data();
        faults << misfits(name, top);
        w->close();
        if (w && w->isVisible()) delete w.data();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join("\n").toStdString();
}

TEST_F(EveryWindow, HelpBarsOpenTheHelpAtTheirWindowsTopic) {
    QStringList topics;
    // Replaces the help window with a recorder. A call without a topic would still add an empty
    // string, so the case that expects no help at all would notice it.
    rt::registerWindow("helpzq", [&topics](const rt::WindowArgs& a) -> QWidget* {
        topics << a.extra.value(0).toString();
        return nullptr;
    });
    const struct {
        const char* window;
        int column, row;
        const char* topic;  // nullptr: the bar has none, and its help does nothing
    } cases[] = {
        {"sup", 7, 16, "CH04"},
        {"stock", 7, 15, "CH08"},
        {"ctmgood", 5, 5, nullptr},
    };
    MsgboxAnswerer answers;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        topics.clear();
        QPointer<QWidget> w = rt::openWindow(QString::fromLatin1(c.window), c.column, c.row);
        ASSERT_TRUE(w);
        auto* help = w->findChild<QAbstractButton*>("zqhelp");
        ASSERT_TRUE(help) << "no help bar";
        for (const char* b : {"cacul", "cale", "image1", "image2", "image3"}) EXPECT_TRUE(w->findChild<QWidget*>(b)) << b;
        help->click();
        // The list comparison also catches a help that opens twice for one click.
        EXPECT_EQ(topics, c.topic ? QStringList{c.topic} : QStringList{});
        w->close();
        QCoreApplication::processEvents();
    }
}

}  // namespace
}  // namespace zq::test
