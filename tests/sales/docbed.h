#pragma once
// Driving the document windows of quotations and orders as a user does:
// cells of their line grids entered, typed and left, right-clicks on a
// cell, fields typed and left, and the buffered lines read back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "framework/browsewindow.h"
#include "framework/cmdmenu.h"
#include "framework/recordbed.h"
#include "framework/recordwindow.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/db/decimal.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "timingfixture.h"

namespace zq::test {

// The bed of a document window's tests: a built ST on program date `date`,
// the settings given (string, position, value) and the windows `windows`
// registers; stand-ins gone afterwards.
class DocWindowBed : public WithFakes<RecordBed> {
public:
    using Setting = std::tuple<QChar, int, const char*>;
    DocWindowBed(QDate date, void (*windows)(), std::vector<Setting> settings)
        : m_date(date), m_windows(windows), m_settings(std::move(settings)) {}
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        rt::state()._xtoday = m_date;
        for (const auto& [set, pos, value] : m_settings) setSetting(set, pos, QString::fromLatin1(value));
        m_windows();
    }

private:
    QDate m_date;
    void (*m_windows)();
    std::vector<Setting> m_settings;
};

// Clicks the visible button `name` of a record window's tool bar,
// navigator or form with the mouse.
template <class W>
void click(W* w, const char* name) {
    QAbstractButton* b = w->cmd()->button(name);
    if (!b) b = w->nav()->button(name);
    if (!b) b = w->button(name);
    ASSERT_TRUE(b) << name;
    ASSERT_TRUE(b->isVisible() && b->isEnabled()) << name << " is not there to click";
    clickButton(b);
}

// A New with the number closed to keys, as after the first New of a stock
// document: the user goes on in the date, which holds the program date.
template <class W>
void expectInTheDateAfterNew(W* w) {
    EXPECT_FALSE(w->key()->isEnabled());
    QWidget* f = QApplication::focusWidget();
    ASSERT_TRUE(f);
    EXPECT_TRUE(w->edit("tradedate")->isAncestorOf(f));
    EXPECT_EQ(w->header().value("tradedate").toDate(), rt::state()._xtoday);
}

// Shows the page of `grid` by a click on its tab.
inline void showPage(fw::RecordWindow* w, fw::Xbrowse* grid) {
    ASSERT_GE(w->pageFrame()->indexOf(grid->parentWidget()), 0);
    showPageOf(grid);
}

// Shows the page of `grid` and clicks the cell of Column<n> of line `row`;
// a click into the grid first when it has not the focus or not that line
// (the grid adds a blank line when it takes the focus over none).
inline void goTo(fw::RecordWindow* w, fw::Xbrowse* grid, int row, int n) {
    showPage(w, grid);
    QTableView* view = grid->grid1();
    QWidget* focus = QApplication::focusWidget();
    if (row >= grid->model()->rowCount() || !(focus == view || view->isAncestorOf(focus))) {
        // Into the grid first: as it takes the focus it goes to its first line.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        QCoreApplication::sendPostedEvents();
    }
    const QModelIndex at = grid->model()->index(row, grid->modelColumn(n));
    ASSERT_TRUE(at.isValid()) << "no line " << row << " in the grid";
    QCoreApplication::processEvents();  // the grid's pending layout, so that it scrolls
    view->scrollTo(at);
    QCoreApplication::processEvents();
    const QRect cell = view->visualRect(at);
    ASSERT_TRUE(view->viewport()->rect().contains(cell.center())) << "column " << n << " out of sight";
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(view->currentIndex(), at) << "the click missed column " << n;
}

// Keys into the widget that has the focus, each into the one that has it then.
inline void keys(const QString& text) {
    for (QChar c : text) QTest::keyClicks(QApplication::focusWidget(), QString(c));
}
inline void key(Qt::Key k) {
    QTest::keyClick(QApplication::focusWidget(), k);
    QCoreApplication::sendPostedEvents();
}

// Clicks the cell of Column<n> of line `row` of `grid`, types `text`, then
// leaves it with `leaving` (Enter: on to the next entry cell, from the last
// of the last line to a new line).
inline void typeCell(fw::RecordWindow* w, fw::Xbrowse* x, int row, int n, const QString& text,
                     Qt::Key leaving = Qt::Key_Return) {
    goTo(w, x, row, n);
    keys(text);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_TRUE(editor && editor != x->grid1() && x->grid1()->isAncestorOf(editor)) << "no editor in column " << n;
    key(leaving);
}

// Down from the last line of `grid`: a new line at the bottom.
inline void newLine(fw::RecordWindow* w, fw::Xbrowse* x) {
    const int rows = x->model()->rowCount();
    goTo(w, x, std::max(rows - 1, 0), 1);
    if (rows == 0) return;  // the click gave an empty grid its first line
    key(Qt::Key_Down);
}

// A case of a grid table: the page of the grid, the button that starts the
// input (none: browsing), and one flag a shown column, "1" where typing
// changes the cell.
struct GridCase {
    const char* page;
    const char* button;
    const char* flags;
};

// Each case in a window `open` gives: its button clicked, its page's grid
// typed into column by column (`typed` by field) and the flags compared;
// no message shown, the input undone.
template <class W>
void typeIntoGrids(const std::function<W*()>& open, std::initializer_list<GridCase> cases,
                   const QHash<QString, QString>& typed) {
    for (const GridCase& c : cases) {
        SCOPED_TRACE(std::string(c.page) + " " + c.button);
        MsgboxAnswerer answers;
        W* w = open();
        ASSERT_TRUE(w);
        fw::Xbrowse* x = nullptr;
        for (int i = 0; i < w->pageFrame()->count(); ++i)
            if (w->pageFrame()->tabText(i) == QLatin1String(c.page))
                x = w->pageFrame()->widget(i)->template findChild<fw::Xbrowse*>();
        ASSERT_TRUE(x) << "no grid on " << c.page;
        if (*c.button) click(w, c.button);
        goTo(w, x, 0, 1);
        ASSERT_GE(x->model()->rowCount(), 1);
        EXPECT_EQ(typeIntoEveryColumn(x, typed), QString::fromLatin1(c.flags));
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
        if (*c.button) click(w, "abortbtn");
        ASSERT_TRUE(w->close());
    }
}

// Clicks a field, types `text` over what it holds and leaves it with Tab.
inline void leave(QLineEdit* e, const QString& text) {
    // A click on a window brings it to the front.
    if (QApplication::activeWindow() != e->window()) {
        EXPECT_TRUE(activateWindowOf(e));
    }
    QTest::mouseClick(e, Qt::LeftButton, {}, e->rect().center());
    QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(e, Qt::Key_Delete);
    keys(text);
    key(Qt::Key_Tab);
}

inline void rightClick(fw::Xbrowse* x, int row, int n) {
    QWidget* port = x->grid1()->viewport();
    const QPoint at = x->grid1()->visualRect(x->model()->index(row, x->modelColumn(n))).center();
    QContextMenuEvent e(QContextMenuEvent::Mouse, at, port->mapToGlobal(at));
    QApplication::sendEvent(port, &e);
}

inline void doubleClick(fw::Xbrowse* x, int row, int n) {
    QTest::mouseDClick(x->grid1()->viewport(), Qt::LeftButton, {},
                       x->grid1()->visualRect(x->model()->index(row, x->modelColumn(n))).center());
}

// Column `column` of buffered line `i` as text (a number without trailing zeros).
inline QString line(db::Cursor& l, int i, const char* column) {
    const QVariant v = l.rowInOrder(i).values.value(l.columnIndex(column));
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>().toString() : v.toString();
}

// The shown text of Column<n> of line `row` of `grid`.
inline QString cell(fw::Xbrowse* x, int row, int n) { return x->model()->index(row, x->modelColumn(n)).data().toString(); }

// Starts a new document in `w` with the New button and sets its header
// fields in the order given.
template <class W>
void newDocument(W* w, std::initializer_list<std::pair<const char*, QVariant>> fields) {
    press(w, "newbtn");
    for (const auto& [name, value] : fields) w->header().setValue(name, value);
}

// Appends `lines` lines numbered from 1: line i of goods `goods(i)`, i at
// 1.25, with the `fields` every line holds.
inline void appendLines(db::Cursor& l, int lines, const std::function<QString(int)>& goods,
                        std::initializer_list<std::pair<const char*, QVariant>> fields = {}) {
    for (int i = 1; i <= lines; ++i) {
        l.append();
        for (const auto& [name, value] : fields) l.setValue(name, value);
        l.setValue("goodno", goods(i));
        l.setValue("tradeqty", i);
        l.setValue("saleprice", QVariant::fromValue(Decimal::fromString(u"1.25")));
        l.setValue("line_no", i);
    }
}

// The save figure of stock document window `w`: `runs` times document
// `number(run)` of partner `partner` (field `partnerField`) from W1 on
// 2024-03-01 with `lines` lines of `goods`, saved through the window and
// its lines counted in ST table `linesTable`, against `hand(run)`.
template <class W>
void stockSaveFigure(const char* name, W* w, int lines, int runs, const char* partnerField, const char* partner,
                     const std::function<QString(int)>& number, const std::function<QString(int)>& goods,
                     const char* linesTable, const std::function<void(int)>& hand) {
    const QString count = QStringLiteral("SELECT COUNT(*) FROM st.%1 WHERE tradeno = ?").arg(QLatin1String(linesTable));
    saveFigure(
        name, lines, runs,
        [&](int run) {
            newDocument(w, {{"tradeno", number(run)},
                            {partnerField, partner},
                            {"stno", "W1"},
                            {"tradedate", QDate(2024, 3, 1)}});
            appendLines(w->lines(), lines, goods);
            // The goods names and units the grid shows, read as typing the codes would have.
            if (fw::Xbrowse* g = w->lineGrid()) g->refresh();
        },
[&](int) {
            double ms = 0;
            press(w, "savebtn", &ms);
            return ms;
        },
        [&](int run) { ASSERT_EQ(rt::database().scalar(count, {number(run)}).toInt(), lines); }, hand);
}

// What the Query, Browse and Print buttons of a stock document window hand
// over: the stand-ins of its query and browse windows answer `answer`; the
// browse notes "number/name" of each row it is handed, the print the number
// it is opened on.
struct HandOver {
    QString answer;
    QStringList browsed;
    QString printed;
};

// Registers the stand-ins of `h` under the names of the window's query,
// browse and print windows (none: no print stand-in); `nameColumn` is the
// partner's name in the browse cursor of window `w` (set once it is open).
template <class W>
void fakeHandOver(FakeWindows& fakes, HandOver& h, W* const& w, const char* query, const char* browse,
                  const char* print, const char* nameColumn) {
    fakes.answering(query, [&h] { return h.answer; });
    fakes.answering(browse, [&h, &w, &fakes, browse, nameColumn] {
        db::Cursor& c = w->session().at(fakes.request<fw::BrowseRequest>(browse).alias);
        h.browsed.clear();
        for (int i = 0; i < c.rowsInOrder(); ++i) h.browsed << line(c, i, "tradeno") + "/" + line(c, i, nameColumn);
        return h.answer;
    });
    if (print) fakes.answering(print, [&h, &fakes, print] {
        h.printed = fakes.request<rt::OpenAt>(print).key;
        return QString();
    });
}

// Registers the stand-in of browse window `browse` of window `w` (set once
// it is open): it notes "number/name" of each row it is handed (`key` and
// the customer's `ectmname`) in `listed` and answers `answer`.
template <class W>
void fakeBrowse(FakeWindows& fakes, W* const& w, const char* browse, const char* key, const QString& answer,
                QStringList& listed) {
    fakes.answering(browse, [&w, &fakes, browse, key, answer, &listed] {
        db::Cursor& c = w->session().at(fakes.request<fw::BrowseRequest>(browse).alias);
        for (c.top(); c.hasRow(); c.skip()) listed << c.text(key).trimmed() + "/" + c.text("ectmname").trimmed();
        return answer;
    });
}

// From document 1 (numbers `letter`1 to `letter`3), Query answering 3 and
// then NOSHOW, then Browse answering 2: the window moves to each number
// answered and stays on NOSHOW.
template <class W>
void queryThenBrowse(W* w, HandOver& h, QChar letter = u'R') {
    const auto no = [letter](char n) { return QString(letter) + QLatin1Char(n); };
    EXPECT_EQ(w->header().text("tradeno"), no('1'));
    h.answer = no('3');
    press(w, "seabtn");
    EXPECT_EQ(w->header().text("tradeno"), no('3'));
    h.answer = "NOSHOW";
    press(w, "seabtn");
    EXPECT_EQ(w->header().text("tradeno"), no('3'));
    h.answer = no('2');
    click(w, "browbtn");
    EXPECT_EQ(w->header().text("tradeno"), no('2'));
}

// A save whose write fails inside its transaction moves nothing and keeps
// the entries: refused with the save message, `figures()` still `before`
// and no document stored in ST table `table` (nullptr: not looked at), the
// window still new with its one line; saved once the fault is gone,
// declining to go on, `figures()` then `after`.
template <class W, class F>
void failedWriteThenSaved(W* w, MsgboxAnswerer& answers, const char* table, F figures,
                          const std::invoke_result_t<F>& before, const std::invoke_result_t<F>& after) {
    w->cmd()->inSaveHook = [] { throw db::DbError(db::DbError::Failed, "disk full"); };
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔不成功,請重存!"});
    EXPECT_EQ(figures(), before);
    if (table) {
        EXPECT_EQ(rt::database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.") + QLatin1String(table)).toInt(), 0);
    }
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(w->lines().rowsInOrder(), 1);
    w->cmd()->inSaveHook = nullptr;
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(figures(), after);
}

}  // namespace zq::test
