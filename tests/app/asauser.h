#pragma once
// What a user does in the program's windows, for the whole-program tests:
// clicks on visible buttons, fields and grid cells and keys typed into the
// widget that has the focus, the modal windows worked in while they are up,
// and what the print windows print, read back from its PDF.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "framework/stdforms.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/windows.h"
#include "widgettest.h"

namespace zq::test {

class AsAUser {
public:
    // ---- what the user does

    // Opens the window of menu bar (column, row) through the window factory; the window itself.
    fw::StdForms* open(const char* name, int column, int row) {
        QWidget* top = rt::openWindow(QString::fromLatin1(name), column, row);
        auto* w = qobject_cast<fw::StdForms*>(top);
        if (!w && top) w = top->findChild<fw::StdForms*>();
        EXPECT_TRUE(w) << name;
        if (!w) return nullptr;
        // What the window manager does with a window that is mapped: it
        // becomes the active one.
        QTest::qWait(1);
        w->window()->activateWindow();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w->window())) << name;
        m_window = w;
        return w;
    }
    // The visible widget `name` of the window (inside `inside` when given).
    static QWidget* visible(QWidget* w, const QString& name, const QString& inside = {}) {
        for (QWidget* c : w->findChildren<QWidget*>(name))
            if (c->isVisible() && (inside.isEmpty() || (c->parentWidget() && c->parentWidget()->objectName() == inside)))
                return c;
        return nullptr;
    }
    // A click into a window that is not the active one makes it active
    // under a window manager; the offscreen platform leaves that to us.
    void activate() {
        QWidget* top = m_window ? m_window->window() : nullptr;
        if (!top || QApplication::activeWindow() == top) return;
        top->activateWindow();
        (void)QTest::qWaitForWindowActive(top, 1000);
    }
    // Clicks the visible, enabled button `name` at its centre.
    void press(const char* name, QWidget* in = nullptr) {
        QWidget* w = in ? in : m_window.data();
        ASSERT_TRUE(w);
        auto* b = qobject_cast<QAbstractButton*>(visible(w, QString::fromLatin1(name)));
        ASSERT_TRUE(b) << "no visible button " << name;
        ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
        test::clickButton(b);
    }
    // The text box of field `name`: the box itself or its text1.
    static QLineEdit* box(QWidget* w, const QString& name) {
        QWidget* f = visible(w, name);
        if (!f) return nullptr;
        if (auto* e = qobject_cast<QLineEdit*>(f)) return e;
        for (auto* e : f->findChildren<QLineEdit*>(QStringLiteral("text1")))
            if (e->isVisible()) return e;
        return f->findChild<QLineEdit*>();
    }
    // Types `text` key by key into whatever has the focus (the first key
    // typed on a grid cell opens its editor, which takes the rest).
    static void keys(const QString& text) {
        for (QChar c : text) {
            test::typeText(QApplication::focusWidget(), QString(c));
            QCoreApplication::sendPostedEvents();
        }
    }
    // Clicks field `name`, selects what it holds, types `text` and leaves it with Tab.
    void type(const char* name, const QString& text) {
        ASSERT_TRUE(m_window);
        QLineEdit* e = box(m_window, QString::fromLatin1(name));
        ASSERT_TRUE(e) << "no visible field " << name;
        ASSERT_TRUE(e->isEnabled() && !e->isReadOnly()) << name << " takes no input";
        activate();
        QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
        ASSERT_EQ(QApplication::focusWidget(), e) << name << " did not take the focus; active: "
                                                  << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none")
                                                  << "; focus: "
                                                  << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "none");
        QTest::keyClick(e, Qt::Key_Home);
        QTest::keyClick(e, Qt::Key_End, Qt::ShiftModifier);
        keys(text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::sendPostedEvents();
    }
    // Opens drop-down `name` with a click and clicks its item that begins with `text`.
    void choose(const char* name, const QString& text) {
        ASSERT_TRUE(m_window);
        QWidget* f = visible(m_window, QString::fromLatin1(name));
        auto* c = qobject_cast<QComboBox*>(f);
        if (!c && f) c = f->findChild<QComboBox*>();
        ASSERT_TRUE(c && c->isVisible() && c->isEnabled()) << "no drop-down " << name;
        // The arrow at its right opens the list (the rest of an editable one takes typing).
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        const QRect arrow = c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxArrow, c);
        QTest::mouseClick(c, Qt::LeftButton, {}, arrow.isValid() ? arrow.center() : c->rect().center());
        QAbstractItemView* list = c->view();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 2000)) << name << " did not drop down; items: " << c->count();
        int found = -1;
        for (int i = 0; i < c->count() && found < 0; ++i)
            if (c->itemText(i).trimmed().startsWith(text)) found = i;
        ASSERT_GE(found, 0) << name << " lists no " << text.toStdString();
        // The open list takes the keys: down to the item, Enter.
        const int from = std::max(list->currentIndex().row(), 0);
        if (!list->currentIndex().isValid()) QTest::keyClick(list, Qt::Key_Home);
        for (int k = from; k < found; ++k) QTest::keyClick(list, Qt::Key_Down);
        for (int k = found; k < from; ++k) QTest::keyClick(list, Qt::Key_Up);
        QTest::keyClick(list, Qt::Key_Return);
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(c->currentText().trimmed().startsWith(text)) << name << " shows " << c->currentText().toStdString();
    }
    // Clicks the tab of page `caption` in the window's page frame.
    void page(const QString& caption) {
        for (QTabWidget* t : m_window->findChildren<QTabWidget*>()) {
            if (!t->isVisible()) continue;
            for (int i = 0; i < t->count(); ++i)
                if (t->tabText(i).trimmed() == caption) {
                    QTabBar* bar = t->tabBar();
                    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
                    QCoreApplication::sendPostedEvents();
                    return;
                }
        }
        ADD_FAILURE() << "no page " << caption.toStdString();
    }
    // The visible line grid (the one on the page shown).
    fw::Xbrowse* grid() {
        for (fw::Xbrowse* x : m_window->findChildren<fw::Xbrowse*>())
            if (x->isVisible()) return x;
        return nullptr;
    }
    // The shown column of `field`, 0 when it is not shown.
    static int columnOf(fw::Xbrowse* x, const QString& field) {
        for (int n = 1; n <= x->columnCount(); ++n)
            if (x->column(n) && x->column(n)->field == field) return n;
        return 0;
    }
    QModelIndex cellIndex(fw::Xbrowse* x, int row, const QString& field) {
        const int n = columnOf(x, field);
        EXPECT_GT(n, 0) << "no column " << field.toStdString();
        return x->model()->index(row, x->modelColumn(n));
    }
    // Clicks cell (row, field) of the visible grid.
    void clickCell(int row, const char* field) {
        fw::Xbrowse* x = grid();
        ASSERT_TRUE(x) << "no grid shown";
        activate();
        const QModelIndex i = cellIndex(x, row, QString::fromLatin1(field));
        ASSERT_TRUE(i.isValid()) << "no line " << row << " in column " << field;
        x->grid1()->scrollTo(i);
        QTest::mouseClick(x->grid1()->viewport(), Qt::LeftButton, {}, x->grid1()->visualRect(i).center());
        QCoreApplication::sendPostedEvents();
    }
    // Types line `row` of the visible grid cell by cell: each cell clicked,
    // typed and left with Tab. A line below the last one is reached with
    // Down from the last line, as the grid gives it.
    void typeLine(int row, std::initializer_list<std::pair<const char*, QString>> cells) {
        fw::Xbrowse* x = grid();
        ASSERT_TRUE(x) << "no grid shown";
        if (x->model()->rowCount() == 0) {  // an empty grid: a click into it, then Down
            QTest::mouseClick(x->grid1()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::sendPostedEvents();
        }
        if (row >= x->model()->rowCount()) {
            ASSERT_GT(x->model()->rowCount(), 0);
            clickCell(x->model()->rowCount() - 1, cells.begin()->first);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QCoreApplication::sendPostedEvents();
            ASSERT_GT(x->model()->rowCount(), row) << "Down on the last line added none";
        }
        for (const auto& [field, text] : cells) {
            clickCell(row, field);
            keys(text);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCoreApplication::sendPostedEvents();
            EXPECT_TRUE(cellText(row, field).remove(u',').startsWith(text))
                << "line " << row << ", " << field << ": typed " << text.toStdString() << ", the cell shows "
                << cellText(row, field).toStdString();
        }
    }
    QString cellText(int row, const char* field) {
        fw::Xbrowse* x = grid();
        return x ? cellIndex(x, row, QString::fromLatin1(field)).data().toString().trimmed() : QString();
    }
    // Closes the window with its exit button.
    void closeWindow(const char* button = "closebtn") {
        QPointer<QWidget> w = m_window;
        press(button);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!w || !w->isVisible()) << "the window stayed open";
    }

    // Presses `button` of the window, which opens the modal window `name`;
    // `act` works in that window while it is open (the user's window is it
    // meanwhile). One that never shows fails the step and is closed, so its
    // wait ends. Whether it showed.
    bool inWindow(const char* button, const char* name, const std::function<void()>& act) {
        const QString wanted = QString::fromLatin1(name);
        QPointer<QWidget> doc = m_window;
        bool shown = false, done = false;
        // The watch ends with this call, whatever its timer still had to do.
        QObject watch;
        auto* timer = new QTimer(&watch);
        auto tries = std::make_shared<int>(0);
        QObject::connect(timer, &QTimer::timeout, [&, timer, tries, wanted] {
            QWidget* found = nullptr;
            for (QWidget* w : QApplication::allWidgets())
                if (w->objectName() == wanted) found = w;
            if (found && found->isVisible() && found->window()->isVisible()) {
                timer->stop();
                timer->deleteLater();
                shown = true;
                m_window = found;
                // It shows over the user's window, a window of its own, and is the active one.
                QWidget* top = found->window();
                QTest::qWait(20);  // its showing settles
                EXPECT_NE(top, m_mainWindow) << wanted.toStdString() << " shows inside the main window";
                EXPECT_TRUE(QTest::qWaitForWindowActive(top, 1000))
                    << wanted.toStdString() << " is not the active window; active: "
                    << (QApplication::activeWindow() ? QApplication::activeWindow()->objectName().toStdString() : "none");
                act();
                // What the step left open (it failed) is closed, so the wait ends.
                QPointer<QWidget> left = top;
                QCoreApplication::sendPostedEvents();
                if (left && left->isVisible() && left != m_mainWindow) left->close();
                done = true;
                return;
            }
            if (++*tries > 600) {  // three seconds
                timer->stop();
                timer->deleteLater();
                if (found) found->window()->close();
                done = true;
            }
        });
        timer->start(5);
        press(button);
        if (!done) (void)QTest::qWaitFor([&] { return done; }, 5000);
        m_window = doc;
        EXPECT_TRUE(shown) << "window " << name << " never appeared";
        return shown;
    }
    // Prints the document through its print window and answers the printed
    // text (the PDF read back).
    QString printDocument(const char* printWindow) {
        const size_t before = m_printed.size();
        inWindow("prnbtn", printWindow, [this] {
            press("prtbtn");
            press("exitbtn");
        });
        return printedSince(before, printWindow);
    }
    // The text of the last page set printed after the first `before`, read
    // back from `name`.pdf; empty when nothing more was printed.
    QString printedSince(size_t before, const char* name) {
        if (m_printed.size() == before) return {};
        const QString pdf = QDir(m_printFolder).filePath(QString::fromLatin1(name) + ".pdf");
        report::writePdf(m_printed.back(), pdf);
        return test::pdfText(pdf);
    }
    // The number the window shows in its key field.
    QString shownNumber() {
        QLineEdit* e = m_window ? box(m_window, QStringLiteral("fgetkey1")) : nullptr;
        return e ? e->text().trimmed() : QString();
    }
    static QString stored(const QString& sql) { return rt::database().scalar(sql).toString(); }


    // The supplier S01, the customer C01 with a credit limit of 100000, the
    // warehouse W1 and the goods (code, name, pieces a carton), typed into
    // their windows.
    struct Goods {
        const char* code;
        const char* name;
        const char* pquan;
    };
    void enterMasterData(MsgboxAnswerer& answers, std::initializer_list<Goods> goods) {
        // The supplier.
        ASSERT_TRUE(open("sup", 7, 16));
        press("newbtn");
        type("fgetkey1", "S01");
        type("supname", "EAST SUPPLY CO.");
        answers.queue(IdNo);
        press("savebtn");
        closeWindow();
        // The customer with a credit limit.
        ASSERT_TRUE(open("ctm", 5, 1));
        press("newbtn");
        type("fgetkey1", "C01");
        type("ectmname", "ALPHA TRADING CO.");
        type("credit", "100000");
        answers.queue(IdNo);
        press("savebtn");
        closeWindow();
        // The warehouse, a line of the code table.
        ASSERT_TRUE(open("stock", 7, 15));
        press("editbtn");
        typeLine(0, {{"stno", "W1"}, {"stname", "MAIN STORE"}});
        press("savebtn");
        closeWindow();
        // The goods.
        ASSERT_TRUE(open("goods", 5, 2));
        for (const Goods& g : goods) {
            press("newbtn");
            type("fgetkey1", g.code);
            type("goodname", g.name);
            type("unit", "PCS");
            type("packing", "CTN");
            type("pquan", g.pquan);
            answers.queue(IdNo);
            press("savebtn");
        }
        closeWindow();
    }

    QWidget* m_mainWindow = nullptr;  // the program's main window
    QString m_printFolder;            // where the printed pages are read back
    QPointer<QWidget> m_window;       // the window the user works in
    std::vector<report::Document> m_printed;
};

}  // namespace zq::test
