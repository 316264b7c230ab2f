// The grid tool bar of a code-list window over the kinds view kind_v, driven
// as a user drives it: Edit, type and add rows in the grid, Save all rows
// (blank keys dropped, last saver wins), failed saves that keep the rows,
// Undo, rights, captions, and the change-log entry of Close.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QToolButton>

#include "framework/controls.h"
#include "framework/gridbar.h"
#include "framework/xbrowse.h"
#include "recordbed.h"
#include "runtime/changelog.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

using fw::GridBar;
using fw::Xbrowse;

// The kinds window: the grid tool bar and the detail grid over kind_v.
class KindListWindow : public fw::StdForms {
public:
    // The bar and the grid are given the same view name, so what is typed in the grid is what the
    // bar saves or undoes. The view is opened before the grid that shows it is set up, and
    // initialize() comes last, when all parts exist.
    explicit KindListWindow(const rt::WindowArgs& args = {}) : StdForms(QStringLiteral("kind")) {
        setWindowTitle(QStringLiteral("類別資料建立"));
        auto* layout = new QVBoxLayout(form());
        bar = new GridBar(form());
        bar->ptablename = QStringLiteral("kind_v");
        // Tells the bar which rows to drop at save: those with a blank kindno, whatever their
        // other columns hold.
        bar->pdelkey = fw::blankKey(QStringLiteral("kindno"));
        session().openView(QStringLiteral("kind_v"));
        grid = new Xbrowse(form());
        grid->pbrowselect = QStringLiteral("kind_v");
        grid->setColumns({{"kindno", "類別編號"}, {"line_no", "順序"}});
        layout->addWidget(bar);
        layout->addWidget(grid);
        resize(600, 400);
        initialize(args);
    }
    db::Cursor& kinds() { return session().at(QStringLiteral("kind_v")); }
    // Fails when the button is missing or disabled, since a click on a disabled button would do
    // nothing and the test would go on unaware. The assertions leave only this function, not the
    // calling test.
    void press(const char* name) {
        QAbstractButton* b = bar->button(QString::fromLatin1(name));
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
        test::clickButton(b);
    }
    // "browse" or "editing" from the enabled buttons, "mixed" otherwise.
    QString buttons() const {
        // One digit per button in the order Save, Undo, Print, Close, Edit, Query. Browsing is
        // 001111 and editing 110000, so any other pattern means the states were only partly
        // switched.
        QString on;
        for (const char* n : {"savebtn", "abortbtn", "prnbtn", "closebtn", "editbtn", "seabtn"})
            on += bar->button(QString::fromLatin1(n))->isEnabled() ? u'1' : u'0';
        if (on == u"001111") return QStringLiteral("browse");
        if (on == u"110000") return QStringLiteral("editing");
        return QStringLiteral("mixed ") + on;
    }
    // Types into column n of a row of the grid: the first key opens the cell,
    // which stays open until the user moves on.
    void type(int row, int n, const QString& text) {
        QTableView* g = grid->grid1();
        // Columns are counted from 1 as shown in the grid and translated to the model's own
        // column.
        g->setCurrentIndex(grid->model()->index(row, grid->modelColumn(n)));
        QTest::keyClicks(g, text.left(1));
        // The first key made the grid open an editor, which now has the focus and takes the rest:
        // for "K2X" the grid gets "K" and the editor "2X". If the focus is still on the grid, the
        // cell was read-only.
        QWidget* editor = QApplication::focusWidget();
        ASSERT_TRUE(editor && editor != g) << "no cell editor";
        QTest::keyClicks(editor, text.mid(1));
    }
    // Down from the last row: the grid adds one.
    void addRow() {
        // The current cell must be in the last row, because there Down has no row to go to and
        // appends one.
        QTableView* g = grid->grid1();
        g->setCurrentIndex(grid->model()->index(grid->model()->rowCount() - 1, grid->modelColumn(1)));
        QTest::keyClick(g, Qt::Key_Down);
    }
    void enterGrid() {
        activateWindow();
        // Key focus belongs to the active window. Without waiting, type() could find no focused
        // editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(this));
        bar->button("closebtn")->setFocus(Qt::TabFocusReason);
        grid->grid1()->setFocus(Qt::TabFocusReason);
    }

    GridBar* bar;
    Xbrowse* grid;
};

class GridBarTest : public RecordBed {
public:
    // Not part of SetUp, so that a test can seed again after clearing the table or leave it empty.
    void seed() { rt::database().exec("INSERT INTO st.kind (kindno, line_no) VALUES ('K1', '01'), ('K2', '02')"); }
    QStringList stored() { return column("SELECT kindno || '/' || line_no FROM st.kind ORDER BY kindno"); }
    // Reads the rows the window holds, in the order shown and with unsaved changes. Set against
    // stored(), which reads the table, it shows what has been written and what has not.
    static QStringList buffered(db::Cursor& c) {
        QStringList out;
        for (int i = 0; i < c.rowsInOrder(); ++i)
            out << c.rowInOrder(i).values[c.columnIndex("kindno")].toString() + "/" +
                       c.rowInOrder(i).values[c.columnIndex("line_no")].toString();
        return out;
    }
};

TEST_F(GridBarTest, EditTypeAddDeleteAndSaveAllRows) {
    seed();
    auto* w = open<KindListWindow>();
    EXPECT_EQ(w->buttons(), "browse");
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    w->press("editbtn");
    EXPECT_EQ(w->buttons(), "editing");
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    EXPECT_TRUE(w->pupdmode());
    EXPECT_TRUE(w->hasUnsavedEdits());
    w->enterGrid();
    w->type(1, 1, "K2X");  // a changed key
    w->addRow();
    w->type(2, 1, "K3");
    w->type(2, 2, "03");
    w->addRow();          // left blank: dropped at save
    // This row gets an order but no key, so it is in the buffer as "/09" and must be missing from
    // the table after the save.
    w->type(3, 2, "09");
    w->addRow();
    w->type(4, 1, "K4");
    // Moving to the first row also leaves the cell editor still open on K4, so its text reaches
    // the buffer before the delete button acts on K1.
    w->grid->grid1()->setCurrentIndex(w->grid->model()->index(0, 0));
    test::clickButton(w->grid->scmdbtn2());  // K1 goes
    EXPECT_EQ(buffered(w->kinds()), QStringList({"K2X/02", "K3/03", "/09", "K4/"}));

    MsgboxAnswerer answers;
    // F3 pressed in the grid is the same as the Save button.
    QTest::keyClick(w->grid->grid1(), Qt::Key_F3);
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
    EXPECT_EQ(answers.last().kind, u'S');
    EXPECT_EQ(stored(), QStringList({"K2X/02", "K3/03", "K4/"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_FALSE(w->pupdmode());
    EXPECT_EQ(w->buttons(), "browse");
    // Re-queried: the grid shows the stored rows in the view's order, read-only.
    EXPECT_EQ(buffered(w->kinds()), QStringList({"K4/", "K2X/02", "K3/03"}));
    EXPECT_EQ(w->grid->model()->rowCount(), 3);
    EXPECT_FALSE(w->grid->columnEditable(1));
    EXPECT_FALSE(w->kinds().hasChanges());
}

TEST_F(GridBarTest, UndoShowsTheTableAsItWasBeforeEdit) {
    seed();
    auto* w = open<KindListWindow>();
    w->press("editbtn");
    w->enterGrid();
    w->type(0, 1, "KX");
    w->addRow();
    w->type(2, 1, "K9");
    MsgboxAnswerer answers;
    // F4 is Undo. It drops the changed key and the added row from the buffer; the table had not
    // been touched.
    QTest::keyClick(w->grid->grid1(), Qt::Key_F4);
    EXPECT_EQ(answers.count(), 0);  // Undo asks nothing
    EXPECT_EQ(buffered(w->kinds()), QStringList({"K1/01", "K2/02"}));
    EXPECT_EQ(w->grid->model()->rowCount(), 2);
    EXPECT_EQ(stored(), QStringList({"K1/01", "K2/02"}));
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    EXPECT_EQ(w->buttons(), "browse");
}

TEST_F(GridBarTest, TheLastSaverWinsOverAnotherWorkstation) {
    seed();
    auto* w = open<KindListWindow>();
    w->press("editbtn");
    w->enterGrid();
    w->type(0, 2, "07");
    // The other workstation changes the same row after this window has read it. The save must
    // still succeed and leave 07, not 05.
    peer().exec("UPDATE st.kind SET line_no = '05' WHERE kindno = 'K1'");
    MsgboxAnswerer answers;
    w->press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
    EXPECT_EQ(stored(), QStringList({"K1/07", "K2/02"}));
}

TEST_F(GridBarTest, AFailedSaveKeepsTheRowsAndTheEditMode) {
    struct Case {
        const char* name;
        std::function<void(GridBarTest&)> before;  // what the other workstation does
        std::function<void(GridBarTest&)> after;
        bool secondSaveWorks;
        QStringList messages;  // the wait for a writer is cancelled
    };
    const QString failed = "存檔不成功!請重存!";
    // In the first case the row to update is gone, so saving again cannot help. In the second the
    // obstacle is a lock, which goes away with the rollback.
    const Case cases[] = {
        {"the changed row was removed meanwhile",
         [](GridBarTest& t) { t.peer().exec("DELETE FROM st.kind WHERE kindno = 'K1'"); }, [](GridBarTest&) {},
         false, {failed}},
        {"the database is held by another writer",
         [](GridBarTest& t) {
             t.peer().begin();
             // Sets the column to itself: this takes the write lock inside the open transaction
             // without changing any data.
             t.peer().exec("UPDATE st.kind SET line_no = line_no");
         },
         [](GridBarTest& t) { t.peer().rollback(); }, true, {"目前檔案被鎖定,請重試", failed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from K1 and K2 alone, whatever the one before left in the table.
        rt::database().exec("DELETE FROM st.kind");
        seed();
        auto* w = open<KindListWindow>();
        w->press("editbtn");
        w->enterGrid();
        w->type(0, 2, "07");
        w->addRow();
        w->type(2, 1, "K5");
        c.before(*this);
        // Taken after the other workstation's change, so the comparison further down shows that
        // the failed save wrote nothing, not even the new row K5.
        const QStringList before = stored();
        MsgboxAnswerer answers;
        // The lock message offers to wait for the other writer; Cancel ends the wait and lets the
        // save fail.
        if (c.messages.size() > 1) answers.queue(IdCancel);  // no more waiting
        w->press("savebtn");
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(w->buttons(), "editing");
        // Everything typed is still there, including K1, which in the first case no longer exists
        // in the table, so the user can save again without retyping.
        EXPECT_EQ(buffered(w->kinds()), QStringList({"K1/07", "K2/02", "K5/"}));
        c.after(*this);
        EXPECT_EQ(stored(), before);
        answers.clear();
        w->press("savebtn");
        if (c.secondSaveWorks) {
            EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
            EXPECT_EQ(stored(), QStringList({"K1/07", "K2/02", "K5/"}));
        } else {
            EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
            // With the row gone for good, Undo is the way out of edit mode; it queries again, so
            // only K2 is left.
            w->press("abortbtn");
            EXPECT_EQ(buffered(w->kinds()), QStringList({"K2/02"}));
        }
        w->close();
    }
}

TEST_F(GridBarTest, RightsHideQueryEditPrintAndAdjust) {
    struct Case {
        const char* rights;
        const char* login;     // setting 1/40
        const char* visible;   // seabtn, editbtn, prnbtn, showbtn
    };
    // Each row clears one digit: the third hides Query, the fourth Edit, the sixth Print and the
    // seventh Adjust. An empty row means full rights here.
    const Case cases[] = {
        {"1110111111", "1", "1011"},  // no edit: a read-only window
        {"1101111111", "1", "0111"},
        {"1111101111", "1", "1101"},
        {"1111110111", "1", "1110"},
        {"1110111111", "0", "1111"},  // rights hide nothing without the login
        {"", "1", "1111"},            // no rights row: full rights
    };
    rt::registerWindow("kind", [](const rt::WindowArgs& a) { return new KindListWindow(a); });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.rights) + " login " + c.login);
        setSetting(u'1', 40, c.login);
        rt::state()._xur.fill(QString());
        rt::state().ur(5, 4) = QString::fromLatin1(c.rights);
        // The two numbers are the window's place in the rights table, the same entry (5, 4) that
        // was filled above.
        auto* w = static_cast<KindListWindow*>(rt::openWindow("kind", 5, 4));
        ASSERT_TRUE(w);
        QCoreApplication::processEvents();
        QString visible;
        // isVisibleTo(w) asks whether the button would show once w is shown, so a button hidden
        // for lack of rights is told apart from one that is merely not on the screen yet.
        for (const char* n : {"seabtn", "editbtn", "prnbtn", "showbtn"})
            visible += w->bar->button(QString::fromLatin1(n))->isVisibleTo(w) ? u'1' : u'0';
        EXPECT_EQ(visible, QString::fromLatin1(c.visible));
        // A hidden Edit stays disabled whatever the states do.
        w->bar->browseState();
        // Index 1 is the digit for editbtn in the order given above.
        EXPECT_EQ(w->bar->button("editbtn")->isEnabled(), c.visible[1] == '1');
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    rt::unregisterWindow("kind");
}

TEST_F(GridBarTest, CaptionsAndTheAdjustSetting) {
    for (const auto& [english, captions] :
         {std::pair{false, QStringList({"存檔", "還原", "列印", "離開", "修改", "查詢", "調整"})},
          std::pair{true, QStringList({"Save", "Undo", "Print", "Quit", "Edit", "Read", "Modi"})}}) {
        setSetting(u'0', 97, english ? "!" : "0");
        GridBar bar;
        QStringList shown;
        for (const char* n : {"savebtn", "abortbtn", "prnbtn", "closebtn", "editbtn", "seabtn", "showbtn"})
            shown << bar.button(QString::fromLatin1(n))->text();
        EXPECT_EQ(shown, captions);
    }
    setSetting(u'0', 97, "0");
    // The setting hides Adjust for everybody, without any rights row. A new bar is built after it
    // is written, since the earlier ones were made under the old value.
    setSetting(u'1', 111, "1");
    GridBar bar;
    EXPECT_TRUE(fw::hiddenByRights(bar.button("showbtn")));
    EXPECT_FALSE(bar.button("showbtn")->isEnabled());
}

TEST_F(GridBarTest, CloseWritesTheChangeLogAndQueryAndPrintStayInBrowse) {
    seed();
    // The log setting and the log itself have to be in place before the window opens, because
    // opening already writes the first entry.
    setSetting(u'1', 104, "1");
    ASSERT_TRUE(rt::crtzqlog());
    auto* w = open<KindListWindow>();
    QStringList seen;
    // The hooks stand for the window's own query and print; the bar calls them and stays in its
    // browse state.
    w->bar->seekprg = [&] { seen << "seek"; };
    w->bar->printprg = [&] { seen << "print"; };
    w->press("seabtn");
    w->press("prnbtn");
    EXPECT_EQ(seen, QStringList({"seek", "print"}));
    EXPECT_EQ(w->buttons(), "browse");
    w->press("editbtn");
    EXPECT_FALSE(w->bar->button("closebtn")->isEnabled());  // no closing before Save or Undo
    // Undo enables Close again, which press() relies on in the next step.
    w->press("abortbtn");
    QPointer<QWidget> alive(w);
    w->press("closebtn");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive);

    const QStringList entries = changeLogRows("SELECT sysname, tradeno, cmdname FROM syszqlog ORDER BY rowid");
    // Just two entries, one for coming in and one for leaving, under the window's title. Edit
    // followed by Undo adds none.
    EXPECT_EQ(entries, QStringList({"類別資料建立|進入處理|Form1", "類別資料建立|離開處理|closebtn"}));
}

// The bar first tries the window's own adjustment window, "Scr_" plus the name "kind". When that
// cannot be opened it turns to the general one and passes the wanted name in cAdjPrgname.
TEST_F(GridBarTest, AdjustOpensTheWindowsAdjustmentWindow) {
    QStringList opened;
    rt::registerWindow("scr_stdadj", [&](const rt::WindowArgs&) {
        opened << "scr_stdadj:" + rt::state().cAdjPrgname;
        return nullptr;
    });
    rt::registerWindow("Scr_kind", [&](const rt::WindowArgs&) {
        opened << "Scr_kind";
        return nullptr;  // cannot be opened: the general one instead
    });
    auto* w = open<KindListWindow>();
    w->press("showbtn");
    EXPECT_EQ(opened, QStringList({"Scr_kind", "scr_stdadj:Scr_kind"}));
    // Both lambdas refer to the local list, so they must be gone from the registry before the test
    // returns.
    rt::unregisterWindow("scr_stdadj");
    rt::unregisterWindow("Scr_kind");
}

}  // namespace
}  // namespace zq::test
