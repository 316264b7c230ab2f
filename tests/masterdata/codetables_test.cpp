// The code-table windows of currencies, kinds, sales representatives and
// warehouses, opened through the window factory and driven as a user drives
// them: Edit, type and add rows in the grid, Save (blank codes dropped,
// duplicate codes refused), delete rows, Undo.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <vector>

#include "framework/controls.h"
#include "framework/gendbc.h"
#include "framework/gridbar.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/xbrowse.h"
#include "masterdata/codetables.h"
#include "masterdata/register.h"
#include "platform/db/cursor.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "gridtyping.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using md::CodeTableWindow;

// A member as the tests see it: its table, the code and a second field, the
// grid columns (1-based) they are typed into, and its menu pair.
struct Member {
    // Key handed to rt::openWindow, and the trace label in failure output. Two checks also branch
    // on it by comparing it with "sales" or "stock".
    const char* name;
    const char* table;
    const char* code;
    const char* other;
    // Positions on the grid, not model indexes, so they go through modelColumn before use. For
    // kind the code is typed into column 2 and line_no into column 1, which is why no test may
    // assume that the code comes first.
    int codeColumn;
    int otherColumn;
    // Both numbers go to rt::openWindow along with the name.
    int menuColumn, menuRow;
    const char* caption;
    const char* label;  // the code's name in the duplicate message
};

// The order matters. Some tests pick a row by index (0 currency, 2 sales, 3 stock), and the typing
// test keeps a list of flags parallel to this one. A member that is added or moved needs those
// places changed too.
const Member kMembers[] = {
    {"curtype", "currency", "curtype", "curname", 1, 3, 5, 3, "幣別資料建立", "幣別代號"},
    {"kind", "kind", "kindno", "line_no", 2, 1, 5, 4, "產品類別建立系統", "類別名稱"},
    {"sales", "sales", "salesno", "salesname", 1, 2, 5, 8, "業務資料建立系統", "業務代號"},
    {"stock", "stock", "stno", "stname", 1, 2, 7, 15, "庫別資料建立", "庫別代號"},
};

// GoogleTest builds a new fixture object for each test, so each test starts with its own folder
// and a newly built database. Within one test the rows stay, and loops over several cases have to
// clear the tables themselves.
class CodeTablesTest : public ::testing::Test {
public:
    // A failed ASSERT here keeps the test body from running, while TearDown still runs. The
    // folders and the temporary path are set up before the database is opened, and the windows are
    // registered before a test asks for one.
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::setProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        QDir().mkpath(dir.filePath(QStringLiteral("prg")));
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QStringLiteral("st"), {}, &error))
            << error.toStdString();
        md::registerWindows();
    }
    void TearDown() override {
        // Windows go first, then the session's cursors, then the database, so nothing is still
        // open on the database when it closes.
        for (QWidget* w : rt::openWindows()) w->close();
        // Qt holds back objects given to deleteLater until an event loop gets to them. No loop
        // runs here, so their deletion is forced before the session and the database go away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::mainSession().closeAll();
        rt::closeDatabase();
        rt::settings().clear();
    }

    // Writes straight to the table, past any window. Tests use it for the starting rows and also,
    // while a window is open, to play a second workstation. Table and column names are put into
    // the text because SQL cannot bind them; the values are bound.
    void seed(const Member& m, const QString& code, const QString& other) {
        rt::database().exec(QStringLiteral("INSERT INTO st.%1 (%2, %3) VALUES (?, ?)")
                                .arg(QString::fromLatin1(m.table), QString::fromLatin1(m.code),
                                     QString::fromLatin1(m.other)),
                            {code, other});
    }
    // "code/other" of every stored row, in code order.
    QStringList stored(const Member& m) {
        QStringList out;
        // Without coalesce a NULL in either column would make the whole joined text NULL. The
        // rtrim calls drop padding, so a code A1 with 01 reads "A1/01". Sorting by the second
        // field as well fixes the order even if a code were stored twice.
        const QString sql = QStringLiteral("SELECT rtrim(coalesce(%2, '')) || '/' || rtrim(coalesce(%3, '')) FROM st.%1 "
                                           "ORDER BY %2, %3")
                                .arg(QString::fromLatin1(m.table), QString::fromLatin1(m.code),
                                     QString::fromLatin1(m.other));
        for (const auto& r : rt::database().rows(sql)) out << r.value(0).toString();
        return out;
    }
    CodeTableWindow* open(const Member& m) {
        // The cast gives null both when no window comes back and when it is of another class, so
        // callers assert the result before they use it.
        auto* w = qobject_cast<CodeTableWindow*>(rt::openWindow(QString::fromLatin1(m.name), m.menuColumn, m.menuRow));
        if (w) {
            // The typing helpers send keys to QApplication::focusWidget(), which is null as long
            // as no window of the program is active.
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }

    // Removed with its contents when the fixture is destroyed, which is after TearDown has closed
    // the database inside it.
    QTemporaryDir dir;
};

// Driving one window.
struct User {
    // Not owned. Once the window has been closed and its deferred deletion carried out, this User
    // must not be used again.
    CodeTableWindow* w;
    const Member& m;

    QAbstractButton* button(const char* name) const { return w->bar()->button(QString::fromLatin1(name)); }
    void press(const char* name) {
        // Checked before the click because a disabled button would swallow it silently, and the
        // test would then fail at some later, unrelated line. A failed ASSERT leaves only this
        // method; the calling test goes on.
        QAbstractButton* b = button(name);
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name << " is disabled";
        test::clickButton(b);
    }
    QString buttons() const {
        QString on;
        // One digit per button in the order save, abort, close, edit. Browse is 0011 and editing
        // 1100; a state such as 1110 comes back as "mixed 1110", so a failed comparison shows
        // which buttons are wrong.
        for (const char* n : {"savebtn", "abortbtn", "closebtn", "editbtn"}) on += button(n)->isEnabled() ? u'1' : u'0';
        if (on == u"0011") return QStringLiteral("browse");
        if (on == u"1100") return QStringLiteral("editing");
        return QStringLiteral("mixed ") + on;
    }
    QTableView* grid() const { return w->grid()->grid1(); }
    // Counts what the grid holds, including blank and unsaved rows; stored() tells what the table
    // holds.
    int rows() const { return w->grid()->model()->rowCount(); }
    // Into the grid: a click into an empty one gives it its first row.
    void enterGrid() { ASSERT_TRUE(test::reachLine(w->grid(), 0)); }
    // Types into column n of a row: a click on the cell, the keys, Tab.
    void type(int row, int n, const QString& text) {
        // The row counts from 0, the column from 1.
        test::clickCell(grid(), w->grid()->model()->index(row, w->grid()->modelColumn(n)));
        test::typeKeys(text);
        // Sent to whatever has the focus rather than to the grid, since the click may have put an
        // editor there.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // Delivers events queued by the typing, so the next step sees their result.
        QCoreApplication::sendPostedEvents();
    }
    void typeCode(int row, const QString& t) { type(row, m.codeColumn, t); }
    void typeOther(int row, const QString& t) { type(row, m.otherColumn, t); }
    // Down from the last row: the grid adds one.
    void addRow() { ASSERT_TRUE(test::reachLine(w->grid(), rows())); }
    void deleteRow(int row) {
        // The click picks the row the delete button will act on; any cell of the row would do.
        test::clickCell(grid(), w->grid()->model()->index(row, w->grid()->modelColumn(1)));
        if (QApplication::focusWidget() != grid())  // an editor the click opened
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        // The row disappears from the grid only. The table keeps it until Save, and Undo brings it
        // back.
        test::clickButton(w->grid()->scmdbtn2());
    }
};

TEST_F(CodeTablesTest, EachWindowOpensInBrowseWithItsButtons) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        CodeTableWindow* w = open(m);
        // A failure here ends the whole test, not just this turn of the loop.
        ASSERT_TRUE(w);
        User u{w, m};
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(m.caption));
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        EXPECT_EQ(u.buttons(), "browse");
        EXPECT_TRUE(u.button("seabtn")->isHidden());
        EXPECT_TRUE(u.button("prnbtn")->isHidden());
        // One comparison covers both cases: hidden for stock, not hidden for the other three.
        EXPECT_EQ(u.button("showbtn")->isHidden(), std::string(m.name) == "stock");
        EXPECT_FALSE(w->grid()->columnEditable(1));
        // The last column reaches the grid's right edge.
        const int last = w->grid()->modelColumn(w->grid()->columnCount());
        EXPECT_GE(u.grid()->columnViewportPosition(last) + u.grid()->columnWidth(last), u.grid()->viewport()->width());
        // Only the warehouse window has a help strip, at topic CH08.
        if (std::string(m.name) == "stock") {
            ASSERT_TRUE(w->help());
            EXPECT_EQ(w->help()->ptopic, "CH08");
        } else {
            EXPECT_FALSE(w->help());
        }
        // Sales and warehouses keep their own tables; the others use the program's.
        const bool own = std::string(m.name) == "sales" || std::string(m.name) == "stock";
        // Looks the view up in the main session. For sales and stock it must be missing there, for
        // currency and kind it must be found.
        EXPECT_EQ(rt::mainSession().cursor(w->table().view) != nullptr, !own);
        u.press("closebtn");
        // Finishes off the closed window before the next one opens; w and u must not be touched
        // after this.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Typed into each column after Edit: every column takes input but the
// currency's rate date, which the window shows and never writes.
TEST_F(CodeTablesTest, EachGridTakesTypingExactlyInItsEntryColumns) {
    // One text per member in the order of kMembers, one character per grid column, 1 where typing
    // is taken. The 0 in "1110" is currency column 4.
    const char* flags[] = {"1110", "11", "11", "11"};
    for (int i = 0; i < 4; ++i) {
        const Member& m = kMembers[i];
        SCOPED_TRACE(m.name);
        CodeTableWindow* w = open(m);
        ASSERT_TRUE(w);
        clickThroughWindow(w->bar()->button(QStringLiteral("editbtn")));
        ASSERT_TRUE(reachLine(w->grid(), 0));
        EXPECT_EQ(typeIntoEveryColumn(w->grid()), flags[i]);
        clickThroughWindow(w->bar()->button(QStringLiteral("abortbtn")));
        w->close();
    }
}

TEST_F(CodeTablesTest, EditAddTypeAndSaveDropsBlankCodes) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        CodeTableWindow* w = open(m);
        ASSERT_TRUE(w);
        User u{w, m};
        u.press("editbtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(u.buttons(), "editing");
        u.enterGrid();
        EXPECT_EQ(u.rows(), 1);  // an empty table gets one blank row
        u.typeCode(0, "A1");
        u.typeOther(0, "01");
        // Asks for the line just past the last one: with one row present that is index 1.
        u.addRow();
        u.typeCode(1, "B2");
        u.typeOther(1, "02");
        u.addRow();
        u.typeOther(2, "09");  // a row without a code
        u.addRow();            // and one left blank
        // A1, B2, the row that has only 09, and the blank one.
        EXPECT_EQ(u.rows(), 4);
        // Has to exist before the click, because the message appears while Save is being handled
        // and its text is compared right afterwards.
        MsgboxAnswerer answers;
        u.press("savebtn");
        EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
        // The third row is dropped although its second field is filled; the code alone decides.
        EXPECT_EQ(stored(m), QStringList({"A1/01", "B2/02"}));
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        EXPECT_EQ(u.buttons(), "browse");
        // The dropped rows leave the grid as well, not only the table.
        EXPECT_EQ(u.rows(), 2);
        u.press("closebtn");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CodeTablesTest, SaveRefusesADuplicateCode) {
    struct Case {
        const char* name;
        std::function<void(User&)> edit;
        // Also selects the branch taken after Save. A refused case needs no list of its own, as
        // the table must then still hold just the seeded A1/01.
        QStringList afterSave;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"a new row repeats a stored code",
         [](User& u) {
             // The seeded A1 is row 0, so the first added row is row 1.
             u.addRow();
             u.typeCode(1, "A1");
             u.typeOther(1, "02");
         },
         {}},
        {"two new rows share a code",
         [](User& u) {
             u.addRow();
             u.typeCode(1, "C3");
             u.addRow();
             u.typeCode(2, "C3");
         },
         {}},
        {"a stored code changed into another one",
         [](User& u) {
             // Row 1 gets B2 first, then the stored row 0 is changed from A1 to B2. The clash thus
             // comes from editing an existing row, not from the new one.
             u.addRow();
             u.typeCode(1, "B2");
             u.typeCode(0, "B2");
         },
         {}},
        {"the code of a deleted row is taken again",
         [](User& u) {
             // For a moment both rows hold A1, which is allowed while typing. Row 0 is gone by the
             // time of Save, so a deleted row must not count as a duplicate, and its code must be
             // free for the new row.
             u.addRow();
             u.typeCode(1, "A1");
             u.typeOther(1, "05");
             u.deleteRow(0);
         },
         {"A1/05"}},
        {"only blank codes repeat",
         [](User& u) {
             // Two rows with an empty code are dropped rather than reported as repeating each
             // other.
             u.addRow();
             u.typeOther(1, "07");
             u.addRow();
             u.typeOther(2, "08");
         },
         {"A1/01"}},
    };
    for (const Member& m : kMembers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            // The database lasts for the whole test, so rows left by the previous case are removed
            // before the window opens.
            rt::database().exec(QStringLiteral("DELETE FROM st.%1").arg(QString::fromLatin1(m.table)));
            seed(m, QStringLiteral("A1"), QStringLiteral("01"));
            CodeTableWindow* w = open(m);
            ASSERT_TRUE(w);
            User u{w, m};
            u.press("editbtn");
            u.enterGrid();
            c.edit(u);
            // Taken just before Save, for example 2 after one added row and 3 after two. A refusal
            // must leave this count as it is.
            const int buffered = u.rows();
            MsgboxAnswerer answers;
            u.press("savebtn");
            // Either outcome shows exactly one message. The ASSERT also protects the last() and
            // front() calls below from an empty list.
            ASSERT_EQ(answers.count(), 1);
            if (c.afterSave.isEmpty()) {
                EXPECT_EQ(answers.last().kind, u'W');
                // Only the start is compared, because the repeated code differs from case to case:
                // A1, C3 or B2.
                EXPECT_TRUE(answers.texts().front().startsWith(QString::fromUtf8(m.label) + "重複:"))
                    << answers.texts().front().toStdString();
                EXPECT_EQ(stored(m), QStringList({"A1/01"}));
                EXPECT_EQ(w->pcondflag(), fw::ModeEdit);  // the rows stay for a correction
                EXPECT_EQ(u.buttons(), "editing");
                EXPECT_EQ(u.rows(), buffered);
                u.press("abortbtn");
                // Undo throws away the added rows and leaves the seeded one.
                EXPECT_EQ(u.rows(), 1);
            } else {
                EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
                EXPECT_EQ(stored(m), c.afterSave);
                EXPECT_EQ(u.buttons(), "browse");
            }
            u.press("closebtn");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

// Here the typed code occurs once in the grid, so comparing the grid's rows with each other finds
// nothing. The clash shows only against what the table holds at the time of Save.
TEST_F(CodeTablesTest, SaveRefusesACodeStoredMeanwhile) {
    struct Case {
        const char* name;
        std::function<void(User&)> edit;
        QStringList afterSave;  // empty: refused
    };
    const std::vector<Case> cases = {
        {"a new row takes it",
         [](User& u) {
             u.addRow();
             u.typeCode(1, "B2");
             u.typeOther(1, "05");
         },
         {}},
        {"a stored row is changed into it",
         [](User& u) { u.typeCode(0, "B2"); },
         {}},
        {"another code is stored, a deleted row's code taken again",
         [](User& u) {
             // B2 arrives in the table but is not typed here, and A1 is freed by the deletion. The
             // save must go through and leave the other workstation's B2/02 alone, giving two
             // rows.
             u.addRow();
             u.typeCode(1, "A1");
             u.typeOther(1, "05");
             u.deleteRow(0);
         },
         {"A1/05", "B2/02"}},
    };
    for (const Member& m : kMembers) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(m.name) + ": " + c.name);
            rt::database().exec(QStringLiteral("DELETE FROM st.%1").arg(QString::fromLatin1(m.table)));
            seed(m, QStringLiteral("A1"), QStringLiteral("01"));
            CodeTableWindow* w = open(m);
            ASSERT_TRUE(w);
            User u{w, m};
            u.press("editbtn");
            u.enterGrid();
            c.edit(u);
            // Another workstation stores B2 before this save.
            seed(m, QStringLiteral("B2"), QStringLiteral("02"));
            const int buffered = u.rows();
            MsgboxAnswerer answers;
            u.press("savebtn");
            if (c.afterSave.isEmpty()) {
                // In both refused cases the clashing code is B2, so the whole message can be
                // compared.
                EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(m.label) + "重複:B2!請修改後再存檔!"});
                EXPECT_EQ(answers.last().kind, u'W');
                // Nothing of the refused edit reaches the table: A1 keeps its code, and B2 keeps
                // the 02 from the other workstation instead of taking the typed 05.
                EXPECT_EQ(stored(m), QStringList({"A1/01", "B2/02"}));
                EXPECT_EQ(w->pcondflag(), fw::ModeEdit);  // the rows stay for a correction
                EXPECT_EQ(u.buttons(), "editing");
                EXPECT_EQ(u.rows(), buffered);
                u.press("abortbtn");
            } else {
                EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
                EXPECT_EQ(stored(m), c.afterSave);
                EXPECT_EQ(u.buttons(), "browse");
            }
            u.press("closebtn");
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
}

TEST_F(CodeTablesTest, TheCorrectedDuplicateSaves) {
    const Member& m = kMembers[2];
    seed(m, QStringLiteral("A1"), QStringLiteral("x"));
    CodeTableWindow* w = open(m);
    ASSERT_TRUE(w);
    User u{w, m};
    u.press("editbtn");
    u.enterGrid();
    u.addRow();
    u.typeCode(1, "A1");
    u.typeOther(1, "y");
    MsgboxAnswerer answers;
    u.press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList({"業務代號重複:A1!請修改後再存檔!"}));
    // Only the code is typed again. The y entered before the refusal must still be there, as the
    // stored A2/y shows at the end.
    u.typeCode(1, "A2");
    u.press("savebtn");
    // The list still holds the refusal from the first Save, hence last().
    EXPECT_EQ(answers.texts().last(), "存檔完畢!");
    EXPECT_EQ(stored(m), QStringList({"A1/x", "A2/y"}));
}

TEST_F(CodeTablesTest, DeleteThenUndoThenDeleteAndSave) {
    for (const Member& m : kMembers) {
        SCOPED_TRACE(m.name);
        seed(m, QStringLiteral("A1"), QStringLiteral("01"));
        seed(m, QStringLiteral("B2"), QStringLiteral("02"));
        CodeTableWindow* w = open(m);
        ASSERT_TRUE(w);
        User u{w, m};
        u.press("editbtn");
        u.enterGrid();
        u.deleteRow(0);
        // With A1 deleted, B2 has moved up to row 0, so this changes B2's second field from 02 to
        // 99. Undo then has both a deletion and a change to take back.
        u.typeOther(0, "99");
        EXPECT_EQ(u.rows(), 1);
        MsgboxAnswerer answers;
        u.press("abortbtn");
        // Undo works without asking. This also leaves the list empty, so the check after the later
        // Save sees that one message alone.
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(u.rows(), 2);
        EXPECT_EQ(u.buttons(), "browse");
        EXPECT_EQ(stored(m), QStringList({"A1/01", "B2/02"}));
        u.press("editbtn");
        u.enterGrid();
        u.deleteRow(0);
        u.press("savebtn");
        EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
        EXPECT_EQ(stored(m), QStringList({"B2/02"}));
        u.press("closebtn");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(CodeTablesTest, TheCurrencyRateIsTypedAndTheRateDateIsNeverWritten) {
    const Member& m = kMembers[0];
    CodeTableWindow* w = open(m);
    ASSERT_TRUE(w);
    User u{w, m};
    u.press("editbtn");
    EXPECT_TRUE(w->grid()->columnEditable(2));
    EXPECT_FALSE(w->grid()->columnEditable(4));  // 更新日期
    u.enterGrid();
    u.typeCode(0, "USD");
    u.type(0, 2, "31.2575");
    u.typeOther(0, "US Dollar");
    MsgboxAnswerer answers;
    u.press("savebtn");
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
    // The rate is read as text and compared as a Decimal, so it does not pass through a binary
    // floating-point number, which cannot hold 31.2575 exactly.
    const auto rows = rt::database().rows(
        QStringLiteral("SELECT rtrim(curtype), CAST(exrate AS TEXT), rtrim(curname), datadate FROM st.currency"));
    // Guards the rows[0] accesses below.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value(0).toString(), "USD");
    EXPECT_EQ(Decimal::fromString(rows[0].value(1).toString()), Decimal::fromString(QStringLiteral("31.2575")));
    EXPECT_EQ(rows[0].value(2).toString(), "US Dollar");
    // A NULL and a blank value both turn into an empty text here, so either counts as not written.
    EXPECT_TRUE(rows[0].value(3).toString().trimmed().isEmpty());
}

TEST_F(CodeTablesTest, TheSalesWindowSavesAndUndoesByItsAccessKeysOnly) {
    const Member& m = kMembers[2];
    CodeTableWindow* w = open(m);
    ASSERT_TRUE(w);
    User u{w, m};
    EXPECT_EQ(w->bar()->objectName(), "cmdmenu2");
    u.press("editbtn");
    u.enterGrid();
    u.typeCode(0, "S01");
    u.typeOther(0, "Wang");
    MsgboxAnswerer answers;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F3);  // the function keys reach no tool bar here
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
    // Sent to the focused widget inside the grid, so the access key has to work from there without
    // a click on the bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(answers.texts(), QStringList({"存檔完畢!"}));
    EXPECT_EQ(stored(m), QStringList({"S01/Wang"}));
    u.press("editbtn");
    u.enterGrid();
    u.typeOther(0, "Li");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_U, Qt::AltModifier);
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    // The typed Li is gone, and the row from the earlier save is unchanged.
    EXPECT_EQ(stored(m), QStringList({"S01/Wang"}));
}

TEST_F(CodeTablesTest, ThePickListsListCodesFromTheTypedTextAndAnswerOne) {
    const struct {
        const char* window;
        const Member& member;
        const char* caption;
    } picks[] = {{"seeksales", kMembers[2], "業務資料選擇視窗"}, {"seekstock", kMembers[3], "庫別選擇視窗"}};
    using Act = std::function<void(fw::Showgrid*)>;
    const struct {
        const char* what;
        const char* typed;
        // Runs on the open dialog's grid and is expected to answer or quit it.
        Act act;
        int rows;
        const char* answer;
    } cases[] = {
        {"an empty text lists every code", "", [](fw::Showgrid* g) { QTest::keyClick(g->grid1(), Qt::Key_Return); }, 3,
         "A1"},
        {"the list starts at the typed text", "B", [](fw::Showgrid* g) {
             // Typing B lists B2 and C3. Down moves from B2 to C3, which Return then answers.
             QTest::keyClick(g->grid1(), Qt::Key_Down);
             QTest::keyClick(g->grid1(), Qt::Key_Return);
         }, 2, "C3"},
        {"OK answers the current row", "B2", [](fw::Showgrid* g) { test::clickButton(g->command1()); }, 2, "B2"},
        {"quit answers NOSHOW", "", [](fw::Showgrid* g) { test::clickButton(g->command2()); }, 3, "NOSHOW"},
        {"after the last code nothing is listed", "Z", [](fw::Showgrid* g) { test::clickButton(g->command1()); }, 0, ""},
    };
    for (const auto& p : picks) {
        // Stored out of order on purpose of the check: the first case expects A1 from the top row,
        // which holds only if the list is sorted by code.
        seed(p.member, QStringLiteral("C3"), QStringLiteral("c"));
        seed(p.member, QStringLiteral("A1"), QStringLiteral("a"));
        seed(p.member, QStringLiteral("B2"), QStringLiteral("b"));
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(p.window) + ": " + c.what);
            // Differs from every expected count, 0 included, so a dialog whose grid was never read
            // cannot pass as an empty list.
            int rows = -1;
            QString caption;
            // Arranged before callWindow, which returns only with the answer, so the dialog has to
            // be driven from inside that call. The captured locals outlive it.
            whenShown(QString::fromLatin1(p.window), [&](QWidget* dialog) {
                auto* grid = dialog->findChild<fw::Showgrid*>();
                ASSERT_TRUE(grid);
                caption = dialog->windowTitle();
                // Read before the action, which may close the dialog.
                rows = grid->model()->rowCount();
                c.act(grid);
                // Closes a dialog the action left open, so that callWindow can return.
                if (dialog->isVisible()) dialog->close();
            });
            const auto answer = fw::callWindow(QString::fromLatin1(p.window), fw::PickRequest{QString::fromLatin1(c.typed), 5, 20});
            ASSERT_TRUE(answer.opened());
            EXPECT_EQ(answer.value.trimmed(), QString::fromLatin1(c.answer));
            EXPECT_EQ(rows, c.rows);
            EXPECT_EQ(caption, QString::fromUtf8(p.caption));
        }
    }
}

}  // namespace
}  // namespace zq::test
