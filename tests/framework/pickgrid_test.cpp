// The pick window's list: choosing by Enter, double-click and OK, quitting,
// the start of the list at the given key, the current row's colour, an
// answer other than column 1, number pictures; and the
// range choosers of the print windows with their start values and the copy
// of the begin into the end.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/schema.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using fw::Showgrid;

// Gives each test a folder, a database with empty customer and slip tables, and a registered pick
// window. Tests add their own rows and go through pick() to work in the window, or build a form
// themselves.
class PickBed : public ::testing::Test {
protected:
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::setProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        db::Database& db = rt::database();
        db.createTable(schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("ctm")));
        db.createTable(schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("outp")));
        // The last column is cut to 4 characters, which one test checks on a longer name. A test
        // may register another window under the same name, which then takes this one's place until
        // the next set-up.
        rt::registerWindow(QStringLiteral("seekctm"), [](const rt::WindowArgs& a) -> QWidget* {
            auto* w = new fw::PickWindow(QStringLiteral("seekctm"), QStringLiteral("客戶選擇視窗"), a);
            w->openPickView(QStringLiteral("ctm_sv"), {{QStringLiteral("ctmno"), QStringLiteral("客戶代號"), 0},
                                                       {QStringLiteral("ectmname"), QStringLiteral("英文名稱"), 20},
                                                       {QStringLiteral("ctmname"), QStringLiteral("客戶名稱"), 4}});
            return fw::asModal(w);
        });
    }
    // Windows close first and their deferred deletions are sent by hand, since no event loop runs
    // here. Only then can the database go, as their cursors may still be using it.
    void TearDown() override {
        for (QWidget* o : rt::openWindows()) o->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::closeDatabase();
        rt::settings().clear();
    }
    void customer(const QString& no, const QString& name, const QString& ename = {}) {
        rt::database().exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES (?, ?, ?)"),
                            {no, name, ename});
    }
    void slip(const QString& no, const QDate& date) {
        rt::database().exec(QStringLiteral("INSERT INTO st.outp (tradeno, tradedate) VALUES (?, ?)"), {no, date});
    }
    // The pick window's answer and pshowmark after `act` ran in it.
    std::pair<QString, bool> pick(const QString& start, std::function<void(QWidget*, QTableView*, Showgrid*)> act) {
        // Starts false and is filled in from inside the dialog, because the form that carries the
        // mark may be gone once the call has returned.
        bool mark = false;
        // Armed before callWindow, which blocks until the dialog closes. The whole of `act`
        // therefore runs inside that call.
        whenShown(QStringLiteral("seekctm"), [&](QWidget* dialog) {
            auto* form = dialog->findChild<fw::StdForms*>();
            auto* grid = dialog->findChild<Showgrid*>();
            act(dialog, grid->grid1(), grid);
            // This is the pick window's own mark, not that of a calling window. It tells a real
            // choice from a mere closing, which both give back a value.
            mark = fw::pshowmark(form);
            // Some actions leave the window open, such as Enter in column 2. It is closed here,
            // since callWindow would otherwise never return, and the answer is then the start
            // value.
            if (dialog->isVisible()) dialog->close();
        });
        const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("seekctm"), fw::PickRequest{start, 5, 20});
        // A window that did not open gives a text of its own, so it cannot be taken for a blank
        // answer.
        return {answer.opened() ? answer.value : QStringLiteral("<none>"), mark};
    }
    QTemporaryDir dir;
};

void dclick(QTableView* grid, int row, int col) {
    // Row and column are the model's, so callers pass a screen column through modelColumn first.
    // The clicks go to the viewport, which is the part of a Qt table view that receives the mouse.
    const QRect r = grid->visualRect(grid->model()->index(row, col));
    // As the mouse does it: press, release, then the double-click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, r.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, r.center());
}

TEST_F(PickBed, ChoosingAnswersColumnOneOfTheCurrentRow) {
    customer(QStringLiteral("C0001"), QStringLiteral("台北公司"));
    customer(QStringLiteral("C0002"), QStringLiteral("高雄公司"));
    customer(QStringLiteral("C0003"), QStringLiteral("台中公司"));
    using Act = std::function<void(QWidget*, QTableView*, Showgrid*)>;
    // Columns 1 and 2 choose by double-click, column 3 does not, and Enter chooses only in column
    // 1. Whatever the column clicked, the answer is column 1: a double-click in column 2 of row 1
    // gives C0002.
    const struct {
        const char* what;
        Act act;
        const char* answer;
        bool mark;
    } cases[] = {
        {"Enter in column 1", [](QWidget*, QTableView* g, Showgrid*) { QTest::keyClick(g, Qt::Key_Down); QTest::keyClick(g, Qt::Key_Return); },
         "C0002", true},
        {"double-click on column 1", [](QWidget*, QTableView* g, Showgrid* s) { dclick(g, 2, s->modelColumn(1)); }, "C0003", true},
        {"double-click on column 2", [](QWidget*, QTableView* g, Showgrid* s) { dclick(g, 1, s->modelColumn(2)); }, "C0002", true},
        {"double-click on column 3", [](QWidget*, QTableView* g, Showgrid* s) { dclick(g, 1, s->modelColumn(3)); }, "", false},
        {"Enter in column 2",
         [](QWidget*, QTableView* g, Showgrid* s) {
             // Moves the current cell to column 2 of the second row, so that Return differs from
             // the first case by its column and not by how it is pressed.
             g->setCurrentIndex(g->model()->index(1, s->modelColumn(2)));
             QTest::keyClick(g, Qt::Key_Return);
         },
         "", false},
        {"OK button", [](QWidget*, QTableView* g, Showgrid* s) { QTest::keyClick(g, Qt::Key_Down); QTest::mouseClick(s->command1(), Qt::LeftButton); },
         "C0002", true},
        {"quit button", [](QWidget*, QTableView*, Showgrid* s) { QTest::mouseClick(s->command2(), Qt::LeftButton); }, "NOSHOW", false},
        {"closed otherwise", [](QWidget* d, QTableView*, Showgrid*) { d->close(); }, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The start value is blank, so the expected "" stands for an action that chose nothing.
        // Only quitting replaces it, with NOSHOW.
        const auto [answer, mark] = pick(QString(), c.act);
        EXPECT_EQ(answer, QString::fromLatin1(c.answer));  // "" is the start value
        EXPECT_EQ(mark, c.mark);
    }
}

TEST_F(PickBed, TheListStartsAtTheGivenKeyAndShowsItsColumns) {
    customer(QStringLiteral("C0001"), QStringLiteral("台北公司"), QStringLiteral("TAIPEI TRADING COMPANY LIMITED"));
    customer(QStringLiteral("C0002"), QStringLiteral("高雄國際貿易公司"));
    customer(QStringLiteral("C0003"), QStringLiteral("台中公司"));
    const struct {
        // The list leaves out the keys before the start value. ZZZ lies after the last key, so the
        // window opens with no rows at all.
        const char* start;
        QStringList keys;
    } cases[] = {{"", {"C0001", "C0002", "C0003"}}, {"C0002", {"C0002", "C0003"}}, {"ZZZ", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        QStringList keys, captions, names;
        int hiddenShown = 0;
        // The lambda reads the grid while it exists and leaves its findings in the local lists,
        // which are compared after the window is gone.
        const auto [answer, mark] = pick(QString::fromLatin1(c.start), [&](QWidget*, QTableView* g, Showgrid* s) {
            for (int r = 0; r < g->model()->rowCount(); ++r) {
                // Keys are read as stored, names as displayed, because the cut to the column's
                // width applies to what is shown.
                keys << g->model()->data(g->model()->index(r, s->modelColumn(1)), Qt::EditRole).toString();
                names << g->model()->data(g->model()->index(r, s->modelColumn(3))).toString();
            }
            for (int n = 1; n <= 3; ++n)
                captions << g->model()->headerData(s->modelColumn(n), Qt::Horizontal).toString();
            // The model may hold more columns than the window asked for. Counting the visible ones
            // shows that the three given are on screen and the others stay hidden.
            for (int col = 0; col < g->model()->columnCount(); ++col) hiddenShown += g->isColumnHidden(col) ? 0 : 1;
            QTest::mouseClick(s->command1(), Qt::LeftButton);
        });
        EXPECT_EQ(keys, c.keys);
        EXPECT_EQ(captions, (QStringList{"客戶代號", "英文名稱", "客戶名稱"}));
        EXPECT_EQ(hiddenShown, 3);
        if (!c.keys.isEmpty()) {
            EXPECT_EQ(answer, c.keys.first());
            // C0002 stands in the second row for a blank start and in the first when the list
            // starts at it, so its name is looked up by position. 高雄國際貿易公司 is shown as 高雄國際.
            EXPECT_EQ(names.value(keys.indexOf(QStringLiteral("C0002"))), QStringLiteral("高雄國際"));  // 4 characters
        } else {
            EXPECT_EQ(answer, QString());  // a list without rows answers a blank key
        }
    }
}

TEST_F(PickBed, TheCurrentRowIsLightCyan) {
    customer(QStringLiteral("C0001"), QStringLiteral("甲"));
    customer(QStringLiteral("C0002"), QStringLiteral("乙"));
    QList<int> selected;
    QColor colour;
    pick(QString(), [&](QWidget*, QTableView* g, Showgrid*) {
        QTest::keyClick(g, Qt::Key_Down);
        // Down moves from the first row to the second, so the one selected row is number 1. Moving
        // the cursor is enough to select; there is no click.
        for (const QModelIndex& i : g->selectionModel()->selectedRows()) selected << i.row();
        // The colour must be the same for the active and the inactive window. With a different one
        // the chosen row would change its look as soon as another window came to the front.
        colour = g->palette().color(QPalette::Inactive, QPalette::Highlight);
        EXPECT_EQ(g->palette().color(QPalette::Active, QPalette::Highlight), colour);
        EXPECT_EQ(g->selectionBehavior(), QAbstractItemView::SelectRows);
        EXPECT_EQ(g->horizontalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    });
    EXPECT_EQ(selected, QList<int>{1});
    EXPECT_EQ(colour, QColor(128, 255, 255));
}

TEST_F(PickBed, AGridWithoutColumnsShowsTwoHeaderColumns) {
    customer(QStringLiteral("C0001"), QStringLiteral("甲"));
    // The form lives on the stack and is never shown. Setting the source alone has to give the
    // grid its columns and its current row.
    fw::StdForms w(QStringLiteral("browse"));
    auto* grid = new Showgrid(w.form());
    db::Cursor& c = w.session().openView(QStringLiteral("ctm_sv"));
    grid->setSource(c);
    EXPECT_EQ(grid->model()->headerData(grid->modelColumn(1), Qt::Horizontal).toString(), QStringLiteral("Header1"));
    EXPECT_EQ(grid->model()->headerData(grid->modelColumn(2), Qt::Horizontal).toString(), QStringLiteral("Header2"));
    // A column number the grid does not have gives -1, so a caller must test for it before
    // building an index.
    EXPECT_EQ(grid->modelColumn(3), -1);
    // The key can be read even though no column was described.
    EXPECT_EQ(grid->currentKey(), QStringLiteral("C0001"));
}

TEST_F(PickBed, AnAnswerHookAnswersInPlaceOfColumnOne) {
    customer(QStringLiteral("C0001"), QStringLiteral("台北公司"));
    customer(QStringLiteral("C0002"), QStringLiteral("高雄公司"));
    rt::registerWindow(QStringLiteral("seekctm"), [](const rt::WindowArgs& a) -> QWidget* {
        auto* w = new fw::PickWindow(QStringLiteral("seekctm"), QStringLiteral("客戶選擇視窗"), a);
        // The hook is set before the view is opened. It is also called for a list without rows, so
        // it must ask hasRow() before reading a field; the last case of the table relies on that.
        w->showgrid1()->setAnswer([](const db::Cursor& c) {
            return c.hasRow() ? c.text(QStringLiteral("ctmno")) + u'/' + c.text(QStringLiteral("ctmname"))
                              : QStringLiteral("<no row>");
        });
        w->openPickView(QStringLiteral("ctm_sv"), {{QStringLiteral("ctmno"), QStringLiteral("客戶代號"), 0},
                                                   {QStringLiteral("ctmname"), QStringLiteral("客戶名稱"), 0}});
        return fw::asModal(w);
    });
    using Act = std::function<void(QWidget*, QTableView*, Showgrid*)>;
    // With a hook the answer is built from the current row, for instance C0002/高雄公司. Quitting goes
    // round the hook and still gives NOSHOW, while OK on an empty list counts as a choice and
    // passes on what the hook said.
    const struct {
        const char* what;
        const char* start;
        Act act;
        const char* answer;
        bool mark;
    } cases[] = {
        {"Enter", "", [](QWidget*, QTableView* g, Showgrid*) { QTest::keyClick(g, Qt::Key_Down); QTest::keyClick(g, Qt::Key_Return); },
         "C0002/高雄公司", true},
        {"double-click on column 2", "", [](QWidget*, QTableView* g, Showgrid* s) { dclick(g, 0, s->modelColumn(2)); },
         "C0001/台北公司", true},
        {"OK", "", [](QWidget*, QTableView*, Showgrid* s) { QTest::mouseClick(s->command1(), Qt::LeftButton); },
         "C0001/台北公司", true},
        {"quit", "", [](QWidget*, QTableView*, Showgrid* s) { QTest::mouseClick(s->command2(), Qt::LeftButton); },
         "NOSHOW", false},
        {"OK on an empty list", "ZZZ", [](QWidget*, QTableView*, Showgrid* s) { QTest::mouseClick(s->command1(), Qt::LeftButton); },
         "<no row>", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString chosen;
        const auto [answer, mark] = pick(QString::fromLatin1(c.start), [&](QWidget* d, QTableView* g, Showgrid* s) {
            // The dialog is the connection's context, so the connection ends with it and no signal
            // can reach the local variable after the case is over.
            QObject::connect(s, &Showgrid::chosen, d, [&](const QString& key) { chosen = key; });
            c.act(d, g, s);
        });
        EXPECT_EQ(answer, QString::fromUtf8(c.answer));
        EXPECT_EQ(mark, c.mark);
        // Only a real choice is compared. After quitting there is an answer, NOSHOW, but it is not
        // a chosen key.
        if (c.mark) {
            EXPECT_EQ(chosen, answer);  // the signal carries the answer too
        }
    }
}

TEST_F(PickBed, NumberColumnsShowByTheirPicture) {
    // One value to round, one that rounds to nothing, and a plain zero. 1234.567 is shown as
    // 1234.57, and -0.004 as 0.00 without a minus sign.
    rt::database().exec(QStringLiteral("INSERT INTO st.ctm (ctmno, debt) VALUES ('C1', 1234.567), ('C2', -0.004), "
                                       "('C3', 0)"));
    fw::StdForms w(QStringLiteral("browse"));
    auto* grid = new Showgrid(w.form());
    db::Cursor& c = w.session().openTable(QStringLiteral("st"), QStringLiteral("ctm"));
    fw::GridColumn price{QStringLiteral("debt"), QStringLiteral("欠款"), 0, QStringLiteral("99999.99")};
    grid->setSource(c, {{QStringLiteral("ctmno"), QStringLiteral("代號")}, price});
    QStringList shown, edit;
    for (c.top(); c.hasRow(); c.skip()) {  // a table shows its current row
        // The cursor has been moved directly, not through the grid. This brings the model to the
        // same row before currentRow() is read.
        grid->model()->syncFromCursor();
        const QModelIndex i = grid->model()->index(grid->model()->currentRow(), grid->modelColumn(2));
        shown << i.data().toString();
        edit << i.data(Qt::EditRole).toString();
    }
    EXPECT_EQ(shown, (QStringList{"1234.57", "0.00", "0.00"}));
    // The loop ran until no row was left, so the cursor is taken back to the first row before the
    // alignment is read.
    c.top();
    grid->model()->syncFromCursor();
    EXPECT_EQ(grid->model()->index(0, grid->modelColumn(2)).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight,
              Qt::AlignRight);
    // The picture affects the display alone. An edit that started from the rounded text would lose
    // the third decimal.
    EXPECT_NE(edit.first(), shown.first());  // the stored value stays whole
}

// ---- The range choosers ----

class PrintWindow : public fw::StdForms {
public:
    // The callback runs after the fields exist and before initialize(), so a test can name sources
    // for the start values, or give first values of its own, in time for them to be used.
    explicit PrintWindow(std::function<void(PrintWindow*)> setUp) : StdForms(QStringLiteral("prtwin")) {
        auto* l = new QVBoxLayout(form());
        dates = new fw::PchoiceX(form());
        dates->setObjectName(QStringLiteral("pchoice_x1"));
        codes = new fw::PchoiceW(form());
        codes->setObjectName(QStringLiteral("pchoice_w1"));
        // Both ends of the code range look up the same customer table. The date range gets no such
        // settings, since its ends are typed or filled from a column.
        for (fw::Bgetkey* f : {codes->xbeginno(), codes->xendno()}) {
            f->pshowform = QStringLiteral("seekctm");
            f->pshowselect = QStringLiteral("ctm");
            f->pshoworder = QStringLiteral("ctmn");
            f->pshowkey = QStringLiteral("ctmno");
        }
        output = new fw::PchoiceP(form());
        for (QWidget* w : {static_cast<QWidget*>(dates), static_cast<QWidget*>(codes), static_cast<QWidget*>(output)})
            l->addWidget(w);
        setUp(this);
        initialize();
        // The lookup fields may be entered only in some modes, and edit mode is one of them.
        // Without it the tests could not type into the code range.
        setPcondflag(fw::ModeEdit);
    }
    fw::PchoiceX* dates;
    fw::PchoiceW* codes;
    fw::PchoiceP* output;
};

TEST_F(PickBed, DateRangeStartsWithTheLeastAndGreatestOnFile) {
    const QDate today(2024, 6, 1);
    const struct {
        const char* what;
        bool rows;
        // As the cases show, 1 takes the least value on file, 2 the greatest, and 0 leaves what
        // the window gave. On a table without rows a value already given is cleared, not kept:
        // today becomes a blank date.
        int begin, end;  // pdispvalue
        bool given;      // the window gives today first
        QDate from, to;
    } cases[] = {
        {"least and greatest", true, 1, 2, true, QDate(2023, 12, 31), QDate(2024, 3, 5)},
        {"window's values kept", true, 0, 0, true, today, today},
        {"both ends greatest", true, 2, 2, true, QDate(2024, 3, 5), QDate(2024, 3, 5)},
        {"no rows", false, 1, 2, true, QDate(), QDate()},
        {"no rows, nothing given", false, 1, 2, false, QDate(), QDate()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one database, so the rows of the case before have to go first.
        rt::database().exec(QStringLiteral("DELETE FROM st.outp"));
        if (c.rows) {
            // The slips are stored with the latest date first and the earliest second. Taking the
            // first and last row stored would give 2024-03-05 and 2024-01-15, so the test needs a
            // true comparison of dates.
            slip(QStringLiteral("S1"), QDate(2024, 3, 5));
            slip(QStringLiteral("S2"), QDate(2023, 12, 31));
            slip(QStringLiteral("S3"), QDate(2024, 1, 15));
        }
        PrintWindow w([&](PrintWindow* p) {
            p->dates->xbeginno()->pdispselect = p->dates->xendno()->pdispselect = QStringLiteral("outp");
            p->dates->xbeginno()->pdispkey = p->dates->xendno()->pdispkey = QStringLiteral("tradedate");
            p->dates->xbeginno()->pdispvalue = c.begin;
            p->dates->xendno()->pdispvalue = c.end;
            if (!c.given) return;
            p->dates->xbeginno()->setValue(today);
            p->dates->xendno()->setValue(today);
        });
        w.show();
        EXPECT_EQ(w.dates->xbeginno()->value().toDate(), c.from);
        EXPECT_EQ(w.dates->xendno()->value().toDate(), c.to);
        // Either box takes a typed date.
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        for (fw::Stextbox* box : {w.dates->xbeginno(), w.dates->xendno()}) {
            QTest::mouseClick(box, Qt::LeftButton);
            // The box holds a date or is blank, depending on the case. Emptying it first lets the
            // same typing work for each, and the date is typed in the program's own format.
            QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(box, Qt::Key_Delete);
            QTest::keyClicks(box, rt::formatDate(QDate(2026, 12, 1)));
            QTest::keyClick(box, Qt::Key_Tab);
            // The type is checked as well as the date, because typed text has to become a date on
            // leaving the box, even when the box started out blank.
            EXPECT_EQ(box->value().typeId(), QMetaType::QDate);
            EXPECT_EQ(box->value().toDate(), QDate(2026, 12, 1));
        }
    }
}

TEST_F(PickBed, CodeRangeTakesSmallestAndLargestKeysWhateverTheOrder) {
    customer(QStringLiteral("C0002"), QStringLiteral("甲"));
    customer(QStringLiteral("乙01"), QStringLiteral("乙"));  // Big5 A441
    customer(QStringLiteral("丁01"), QStringLiteral("丁"));  // Big5 A442, below 乙 in Unicode
    customer(QStringLiteral("C0001"), QStringLiteral("戊"));
    PrintWindow w([](PrintWindow* p) {
        // The table open in the window, in name order, on its second row.
        db::Cursor& ctm = p->session().openTable(QStringLiteral("st"), QStringLiteral("ctm"));
        ctm.setOrderTag(QStringLiteral("ctmm"));
        ctm.top();
        ctm.skip();
        p->codes->xbeginno()->pdispvalue = 1;
        p->codes->xendno()->pdispvalue = 2;
    });
    // Noted before the window is shown, so the comparison below covers the filling of the start
    // values.
    const QString before = w.session().at(QStringLiteral("ctm")).text(QStringLiteral("ctmno"));
    w.show();
    // C0001 was stored last and is still found as the least. The greatest is 丁01 by its Big5 code,
    // as in the stored order of the keys.
    EXPECT_EQ(w.codes->xbeginno()->text(), QStringLiteral("C0001"));
    EXPECT_EQ(w.codes->xendno()->text(), QStringLiteral("丁01"));
    EXPECT_EQ(w.session().at(QStringLiteral("ctm")).text(QStringLiteral("ctmno")), before);  // not moved

    // A table the query cannot read: the message, the field as it was.
    MsgboxAnswerer answers;
    PrintWindow bad([](PrintWindow* p) {
        // Only the begin field is given a start value to fetch, so the table that does not exist
        // leads to one message and not two. KEEP shows that a failed query leaves the field alone,
        // unlike an empty table.
        p->codes->xbeginno()->pshowselect = QStringLiteral("nosuch");
        p->codes->xbeginno()->pdispvalue = 1;
        p->codes->xbeginno()->setValue(QStringLiteral("KEEP"));
    });
    bad.show();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("通道無法建立,請重新進入")});
    EXPECT_EQ(bad.codes->xbeginno()->text(), QStringLiteral("KEEP"));
}

TEST_F(PickBed, RightClickCopiesTheBeginIntoTheEnd) {
    customer(QStringLiteral("C0001"), QStringLiteral("甲"));
    PrintWindow w([](PrintWindow*) {});
    w.show();
    auto rightClick = [](QWidget* target) {
        // The event is sent straight to the widget, so no mouse press comes with it and the focus
        // stays where it was.
        QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(1, 1), target->mapToGlobal(QPoint(1, 1)));
        QCoreApplication::sendEvent(target, &e);
    };
    // The ends are held by their common base class, so the date and the code chooser run through
    // the same steps.
    struct Chooser {
        const char* name;
        fw::FieldEdit *begin, *end;
        QWidget *label1, *label2;
    };
    const Chooser choosers[] = {
        {"pchoice_x", w.dates->xbeginno(), w.dates->xendno(), w.dates->slabel1(), w.dates->slabel2()},
        {"pchoice_w", w.codes->xbeginno(), w.codes->xendno(), w.codes->slabel1(), w.codes->slabel2()},
    };
    for (const Chooser& c : choosers) {
        SCOPED_TRACE(c.name);
        // Both labels and the end field start the copy. The values are set again for each of them,
        // since the one before has already changed the end.
        for (QWidget* target : {c.label1, c.label2, static_cast<QWidget*>(c.end)}) {
            SCOPED_TRACE(target->objectName().toStdString());
            c.begin->setValue(QStringLiteral("B1"));
            c.end->setValue(QStringLiteral("E9"));
            rightClick(target);
            EXPECT_EQ(c.end->text(), QStringLiteral("B1"));
            // The copy is made without asking whether there is something to copy, so a blank begin
            // empties the end.
            c.begin->setValue(QString());
            rightClick(target);
            EXPECT_EQ(c.end->text(), QString());  // a blank begin too
        }
        c.begin->setValue(QStringLiteral("B1"));
        c.end->setValue(QStringLiteral("E9"));
        // The begin field is not a target: a right-click there leaves E9 in the end. It may bring
        // up an edit menu, which is closed below before the next chooser is tried.
        rightClick(c.begin);
        EXPECT_EQ(c.end->text(), QStringLiteral("E9"));
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("tool_menu_model")) t->close();
    }
}

TEST_F(PickBed, CodeRangeFieldsCheckTheirCodes) {
    customer(QStringLiteral("C0001"), QStringLiteral("甲"));
    PrintWindow w([](PrintWindow*) {});
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    MsgboxAnswerer answers;
    auto* begin = w.codes->xbeginno();
    // The end of a range is held to the same rule as a single code. C0009 is not on file, so Tab
    // is refused and the focus stays, although the table does have a key before it.
    begin->setFocus();
    QTest::keyClicks(begin, QStringLiteral("C0009"));
    QTest::keyClick(begin, Qt::Key_Tab);
    EXPECT_TRUE(begin->hasFocus());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此資料不在檔內")});
    // The refused text is still in the field. Selecting it makes the new code replace it;
    // otherwise the two would run together.
    begin->selectAll();
    QTest::keyClicks(begin, QStringLiteral("C0001"));
    QTest::keyClick(begin, Qt::Key_Tab);
    EXPECT_FALSE(begin->hasFocus());
}

TEST_F(PickBed, OutputChooserStartsOnTheScreenAndItsEndButtonCloses) {
    PrintWindow w([](PrintWindow*) {});
    w.show();
    fw::PchoiceP* p = w.output;
    // The choices are counted from 1 in the order of the captions, so 2 is 螢光幕, the screen.
    // Putting the buttons in another order would change what a value means.
    EXPECT_EQ(p->devset()->value(), 2);
    QStringList captions;
    for (QRadioButton* b : p->devset()->buttons()) captions << b->text();
    EXPECT_EQ(captions, (QStringList{"印表機", "螢光幕", "檔  案"}));
    // The button sits in the chooser, yet it closes the whole window around it.
    QTest::mouseClick(p->exitbtn(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
}

}  // namespace
}  // namespace zq::test
