// Input fields as a user meets them: widths in Big5 bytes and number
// pictures while typing, the bound column of the window's cursor, the entry
// rule by mode, the selection on entry, and the double-click lookups of
// phrases, dates, pictures and spreadsheet files.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDateEdit>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "framework/fields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/stdforms.h"
#include "platform/services/keyboard.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/mainwindow.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/schema.h"
#include "widgettest.h"

namespace zq::test {
namespace {

using db::FieldDef;
using fw::Getkey;
using fw::StdForms;
using fw::Stextbox;
using fw::Textget;

// The column-1 texts of a pick window's list.
QStringList listed(QWidget* pick) {
    // A grid that has no model yet gives an empty list, so a caller's comparison fails with a
    // readable difference instead of a crash.
    auto* grid = pick->findChild<fw::Showgrid*>();
    QStringList out;
    if (!grid->model()) return out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->data(grid->model()->index(r, grid->modelColumn(1)), Qt::EditRole).toString();
    // The rows come in the model's order, so comparing this list also checks the sorting.
    // modelColumn(1) turns the grid's column into the model's, and EditRole takes the stored
    // value, not a formatted one.
    return out;
}

// Chooses row `row` of the pick window's list with Enter.
void chooseRow(QWidget* pick, int row) {
    // Works by keys alone: Down is pressed `row` times from the row that is current when the
    // window opens, so 0 means Enter at once and 2 takes the third entry. Used from a whenShown
    // callback, while the pick window is up.
    auto* grid = pick->findChild<QTableView*>(QStringLiteral("grid1"));
    for (int i = 0; i < row; ++i) QTest::keyClick(grid, Qt::Key_Down);
    QTest::keyClick(grid, Qt::Key_Return);
}

// Leaves the pick window without a choice; the tests use it to check that the field then keeps its
// value.
void quitPick(QWidget* pick) {
    QTest::mouseClick(pick->findChild<QPushButton*>(QStringLiteral("command2")), Qt::LeftButton);
}

// A window over a work cursor `doc` with a text, a number, a date and a memo.
class FieldWindow : public StdForms {
public:
    // Builds the cursor before the fields that bind to it, and leaves it on its first row, so the
    // window opens showing FIRST and 0.00 with no refresh by the test.
    FieldWindow() : StdForms(QStringLiteral("fieldwin")) {
        setWindowTitle(QStringLiteral("欄位測試"));
        db::Cursor& doc = session().add(db::Cursor::local(
            QStringLiteral("doc"), {FieldDef::parse(QStringLiteral("name C(10)")), FieldDef::parse(QStringLiteral("qty N(6,2)")),
                                    FieldDef::parse(QStringLiteral("datadate D")), FieldDef::parse(QStringLiteral("rem M"))}));
        // Two rows that differ in both columns: FIRST has no quantity and shows 0.00, SECOND holds
        // 5 and shows 5.00. A test can tell from either field which row is current.
        doc.append();
        doc.setValue(QStringLiteral("name"), "FIRST");
        doc.append();
        doc.setValue(QStringLiteral("name"), "SECOND");
        doc.setValue(QStringLiteral("qty"), 5);
        // The appends leave the second row current; without this step the window would open on
        // SECOND.
        doc.top();
        auto* l = new QVBoxLayout(form());
        // A Getkey is a caption with an input inside, reached through text1(). The caption matters
        // beyond its look: the server phrase test expects the phrases filed under this very text.
        name = new Getkey(form());
        name->setObjectName(QStringLiteral("getkey1"));
        name->setCaption(QStringLiteral("客戶名稱"));
        name->bind(QStringLiteral("doc"), QStringLiteral("name"));
        qty = new Stextbox(form());
        qty->setObjectName(QStringLiteral("qty"));
        qty->bind(QStringLiteral("doc"), QStringLiteral("qty"));
        date = new Stextbox(form());
        date->setObjectName(QStringLiteral("datadate"));
        date->bind(QStringLiteral("doc"), QStringLiteral("datadate"));
        rem = new Textget(form());
        rem->bind(QStringLiteral("doc"), QStringLiteral("rem"));
        // Not bound to a column, so tests can give it a value and read it back without touching
        // the cursor.
        free = new Getkey(form());
        free->setObjectName(QStringLiteral("getkey2"));
        free->setCaption(QStringLiteral("備註"));
        // Creation and layout share one order: name, qty, date, rem, free. Tests lean on it, as
        // Enter in the name must reach qty and Tab in qty must reach the date. The casts give the
        // braced list a single element type.
        for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(qty), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(rem), static_cast<QWidget*>(free)})
            l->addWidget(w);
        initialize();
        // Edit mode lets the fields take the focus and typing. The tests start from it, and the
        // one on entry modes switches away from it.
        setPcondflag(fw::ModeEdit);
    }
    db::Cursor& doc() { return session().at(QStringLiteral("doc")); }
    Getkey* name;
    Stextbox* qty;
    Stextbox* date;
    Textget* rem;
    Getkey* free;
};

// Gives each test a fresh program folder with its own database, three local phrases, the lookup
// windows and one active FieldWindow. Settings, state and the window registry belong to the
// program and outlive a test, so SetUp and TearDown both clear the settings.
class Fields : public ::testing::Test {
protected:
    // The order matters: the settings and the folder come first, then the database in that folder,
    // then the phrase table, and the window last, once what its lookups need is there.
    void SetUp() override {
        rt::settings().clear();
        rt::settings().normalize();
        rt::setProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        db::Database& db = rt::database();
        db.createTable(schema::registry().tableDef(QStringLiteral("tr"), QStringLiteral("phrase")));
        // Inserted in an order that differs from the sorted one: the pick lists must come out as
        // ABC, 乙方, 甲方, which shows that the lookup sorts them.
        for (const char* p : {"甲方", "乙方", "ABC"})
            db.exec(QStringLiteral("INSERT INTO tr.phrase (phraseno, phrasename) VALUES ('', ?)"), {QString::fromUtf8(p)});
        fw::registerLookupWindows();
        // The phrase pick window is registered here by name, with a view of one column. It runs as
        // a modal window, so a test sets up whenShown before the double-click and reads what the
        // callback stored right after it.
        rt::registerWindow(QStringLiteral("seekphra"), [](const rt::WindowArgs& a) -> QWidget* {
            auto* w = new fw::PickWindow(QStringLiteral("seekphra"), QStringLiteral("片語選擇視窗"), a);
            w->openPickView(QStringLiteral("phrase_sv"), {{QStringLiteral("phrasename"), QStringLiteral("片  語  內  容"), 0}});
            return fw::asModal(w);
        });
        w = new FieldWindow;
        w->show();
        w->activateWindow();
        // Qt gives the keyboard focus only within the active window; going on before that would
        // make the focus checks and typed keys of a test depend on timing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    void TearDown() override {
        // The fixture owns the window. This runs even when an ASSERT in SetUp failed; `w` is then
        // still null and the delete does nothing.
        delete w;
        for (QWidget* o : rt::openWindows()) o->close();
        // Windows closed above may be waiting for a deferred delete, which a plain return from the
        // test would not carry out. They are destroyed here, while the database is still open.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        rt::closeDatabase();
        rt::settings().clear();
    }
    // Gives a field the focus with the reason a click would have, then lets queued events run, so
    // that work the fields put off until after the focus change is done before the test looks.
    void focus(QWidget* field) {
        field->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
    }
    // Makes a server phrase table as a work table of the connection.
    void serverPhrases() {
        // Until a test calls this the server table is absent, which is itself a case: the lookup
        // then answers with its connection message.
        db::TableDef t;
        t.name = QStringLiteral("pub_phrase");
        for (const char* f : {"phmstno C(20)", "phrasename C(40)", "phrefdata C(20)"}) t.fields << FieldDef::parse(f);
        db::Database& db = rt::database();
        db.createTempTable(t);
        // The groups decide who sees a row. The name field gets those under its caption 客戶名稱 and
        // the shared 共用片語; the memo in English gets Common and 備註片語. The row in 別組 must turn up in
        // neither list. The references R1 and R2 serve the narrowing by prefdata.
        const struct {
            const char *group, *text, *ref;
        } rows[] = {{"客戶名稱", "own", ""}, {"共用片語", "shared", "R1"}, {"共用片語", "sharedR2", "R2"},
                    {"別組", "other", ""}, {"客戶名稱", "ownR1", "R1"}, {"Common", "english", ""},
                    {"備註片語", "memo", ""}};
        // The table's name depends on the engine's way with temporary tables, so it is put into
        // the statement by tempQualified(); the values are bound.
        for (const auto& r : rows)
            db.exec(QStringLiteral("INSERT INTO %1 (phmstno, phrasename, phrefdata) VALUES (?, ?, ?)")
                        .arg(db.tempQualified(QStringLiteral("pub_phrase"))),
                    {QString::fromUtf8(r.group), QString::fromUtf8(r.text), QString::fromUtf8(r.ref)});
    }

    // Declared in the fixture, so the folder is removed after TearDown has closed the database
    // file in it.
    QTemporaryDir dir;
    FieldWindow* w = nullptr;
};

TEST_F(Fields, TypingStaysWithinBig5WidthsAndNumberPictures) {
    // A Chinese character counts two bytes: AB一二三四 is 2 + 4 x 2 = 10 and fills C(10), so 五 is
    // refused. In 999.99, typing 1234.567 drops the 4 that finds no whole place and the 7 past the
    // second decimal, leaving 123.56. A minus sign takes a place, so -123 stops at -12. A second
    // point is ignored, and a picture with no point turns 12.5 into 125.
    const struct {
        const char* field;  // name C(10), qty N(6,2) (picture 999.99)
        const char* picture;
        const char* typed;
        const char* shown;
    } cases[] = {
        {"name", "", "ABCDEFGHIJK", "ABCDEFGHIJ"},
        {"name", "", "一二三四五六", "一二三四五"},
        {"name", "", "AB一二三四五", "AB一二三四"},
        {"qty", "", "1234.567", "123.56"},
        {"qty", "", "-12.5", "-12.5"},
        {"qty", "", "-123", "-12"},
        {"qty", "", "1.2.3", "1.23"},
        {"qty", "99.9", "123.45", "12.4"},
        {"qty", "99999", "12.5", "125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " " + c.typed);
        // The name's input sits inside its Getkey, while qty is itself the input; both are handled
        // through their common base.
        fw::FieldEdit* f = QLatin1String(c.field) == QLatin1String("name") ? static_cast<fw::FieldEdit*>(w->name->text1())
                                                                            : w->qty;
        // The empty picture leaves the number with the one that follows from its column; the cases
        // that set another stand last.
        f->setPicture(QString::fromLatin1(c.picture));
        focus(f);
        // Empties what the case before typed. Otherwise the field would already be full and refuse
        // the new keys.
        f->selectAll();
        QTest::keyClick(f, Qt::Key_Delete);
        typeText(f, QString::fromUtf8(c.typed));
        EXPECT_EQ(f->text(), QString::fromUtf8(c.shown));
        // Read while the field still has the focus: the column follows the typing and does not
        // wait for the field to be left.
        const QVariant stored = w->doc().value(QString::fromLatin1(c.field));
        // Numbers are compared by value, since the stored decimal may carry a different number of
        // places from the typed text, as with -12.5 and -12.50.
        if (f == w->qty)
            EXPECT_EQ(stored.value<Decimal>(), Decimal::fromString(QString::fromUtf8(c.shown)));
        else
            EXPECT_EQ(stored.toString(), QString::fromUtf8(c.shown));
    }
}

// A refresh shows every bound control the form holds now: one put in
// after the last refresh too, none that is gone.
TEST_F(Fields, ARefreshShowsTheControlsTheFormHoldsNow) {
    // This first refresh runs before the new field exists. A refresh that kept the list of
    // controls it found here would miss `later` below.
    fw::refreshControls(w->form());
    auto* later = new Stextbox(w->form());
    later->bind(QStringLiteral("doc"), QStringLiteral("qty"));
    w->doc().skip();
    fw::refreshControls(w->form());
    EXPECT_EQ(later->text(), QStringLiteral("5.00"));
    // The other half: a control deleted since the last refresh must not be touched again. Moving
    // to the first row as well makes the change from 5.00 to 0.00 prove that the refresh still
    // reached the remaining fields.
    delete later;
    w->doc().top();
    fw::refreshControls(w->form());
    EXPECT_EQ(w->qty->text(), QStringLiteral("0.00"));
}

TEST_F(Fields, BoundFieldsShowTheCurrentRowAndWriteIntoIt) {
    EXPECT_EQ(w->name->text1()->text(), QStringLiteral("FIRST"));
    EXPECT_EQ(w->qty->text(), QStringLiteral("0.00"));
    // Moving the cursor does not by itself change what the fields show; refreshControls() brings
    // the new row into them.
    w->doc().skip();
    fw::refreshControls(w->form());
    EXPECT_EQ(w->name->text1()->text(), QStringLiteral("SECOND"));
    EXPECT_EQ(w->qty->text(), QStringLiteral("5.00"));

    focus(w->name->text1());
    w->name->text1()->selectAll();
    QTest::keyClicks(w->name->text1(), QStringLiteral("NEW"));
    EXPECT_EQ(w->doc().text(QStringLiteral("name")), QStringLiteral("NEW"));
    // Goes to the other row to see that the typing left it alone, then back to the second, where
    // the date and memo checks go on.
    w->doc().top();
    EXPECT_EQ(w->doc().text(QStringLiteral("name")), QStringLiteral("FIRST"));  // only the current row
    w->doc().skip();

    // A date is written once it reads as one; one typed half way is refused
    // when a click leaves it, and the focus comes back.
    setSetting(u'1', 31, QStringLiteral("2"));
    // Puts the changed setting into force; tests that change the date format call this right after
    // setSetting(). Format 2 shows year, month and day with slashes.
    rt::init(2);
    focus(w->date);
    // 2024/03/0 has no complete day, so nothing is written. The 5 makes it 2024/03/05 and the
    // column gets the date at once, with the focus still in the field.
    QTest::keyClicks(w->date, QStringLiteral("2024/03/0"));
    EXPECT_FALSE(w->doc().value(QStringLiteral("datadate")).toDate().isValid());
    QTest::keyClicks(w->date, QStringLiteral("5"));
    EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), QDate(2024, 3, 5));
    // Half a date again, yet the column keeps March 5, because only text that reads as a date is
    // written.
    QTest::keyClick(w->date, Qt::Key_Backspace);
    {
        // The answerer has to exist before the click, as the message comes up while the click is
        // being handled.
        MsgboxAnswerer answers;
        QTest::mouseClick(w->qty, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("日期不正確,請重新輸入")});
        EXPECT_EQ(QApplication::focusWidget(), w->date);
        EXPECT_EQ(w->date->text(), QStringLiteral("2024/03/0"));
        EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), QDate(2024, 3, 5));
    }
    // The refused text was left selected, so these digits replace it rather than add to it. They
    // are typed without slashes; the field puts those in.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20240306"));
    focus(w->qty);
    EXPECT_EQ(w->date->text(), QStringLiteral("2024/03/06"));
    EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), QDate(2024, 3, 6));

    // The memo writes as typed.
    focus(w->rem);
    QTest::keyClicks(w->rem, QStringLiteral("line"));
    EXPECT_EQ(w->doc().text(QStringLiteral("rem")), QStringLiteral("line"));
}

TEST_F(Fields, DatesTypedInTheOrderOfTheDateFormat) {
    // Format 0 is year, month, day with dots; 1 is month, day, year; 3 is day, month, year. The
    // same digits can thus pass or fail: 20261201 is December 1 in format 0, but in format 1 it
    // reads as month 20 and is refused. 20230229 fails since 2023 is no leap year, 202612 because
    // the day is missing. In 2024.2.29 the separator ends the month early and it is filled up to
    // 02.
    const struct {
        const char* format;  // setting 1/31
        const char* typed;
        QDate stored;        // null: refused, the column keeps its empty date
        const char* shown;   // after the Tab
    } cases[] = {
        {"0", "20261201", {2026, 12, 1}, "2026.12.01"},
        {"0", "2026/12/01", {2026, 12, 1}, "2026.12.01"},
        {"0", "2026.12.01", {2026, 12, 1}, "2026.12.01"},
        {"0", "2026-12-01", {2026, 12, 1}, "2026.12.01"},
        {"0", "2024.2.29", {2024, 2, 29}, "2024.02.29"},
        {"0", "", {}, "    .  .  "},
        {"0", "20261301", {}, "2026.13.01"},
        {"0", "20230229", {}, "2023.02.29"},
        {"0", "202612", {}, "2026.12.  "},
        {"1", "12012026", {2026, 12, 1}, "12/01/2026"},
        {"1", "12/01/2026", {2026, 12, 1}, "12/01/2026"},
        {"1", "20261201", {}, "20/26/1201"},
        {"3", "01122026", {2026, 12, 1}, "01/12/2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.typed);
        setSetting(u'1', 31, QString::fromLatin1(c.format));
        rt::init(2);
        // The window was built under another format, so the date is shown anew before the case
        // types into it.
        fw::refreshControls(w->form());
        {
            // The user empties the date the case before left.
            MsgboxAnswerer emptying;
            // Has an answerer of its own, so that a message in this step would not count among
            // those of the case.
            focus(w->date);
            QTest::keyClick(w->date, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(w->date, Qt::Key_Delete);
            QTest::keyClick(w->date, Qt::Key_Tab);
            // A refused case expects an empty column, and its repair at the end of the loop stores
            // a date. Without the emptying, the next refused case would find that date and fail
            // for the wrong reason.
            ASSERT_FALSE(w->doc().value(QStringLiteral("datadate")).toDate().isValid());
        }
        focus(w->qty);
        MsgboxAnswerer answers;
        // Reached with Tab from the field before, as a user goes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        // The keys below go to whatever has the focus, so the case stops here if Tab landed
        // elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), w->date);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        // An empty date is allowed: with nothing typed, `stored` is null as well, but no message
        // is expected and the focus moves on.
        const bool refused = !c.stored.isValid() && *c.typed;
        EXPECT_EQ(answers.texts(), refused ? QStringList{QStringLiteral("日期不正確,請重新輸入")} : QStringList());
        EXPECT_EQ(QApplication::focusWidget() == w->date, refused);
        EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), c.stored);
        // displayText() is what the user sees, blanks included: an empty date still shows its two
        // dots, and a refused one stays as typed for correction.
        EXPECT_EQ(w->date->displayText(), QString::fromLatin1(c.shown));
        // The replacement suits the format: 20261202 for format 0, while 02012026 is February 1 in
        // format 1. Format 3 has no refused case, so two choices are enough.
        if (refused) {
            // The text is selected: the next digits replace it.
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.format) == "0" ? "20261202" : "02012026");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(),
                      QString::fromLatin1(c.format) == "0" ? QDate(2026, 12, 2) : QDate(2026, 2, 1));
            // Still the one message from the first Tab: the corrected date leaves the field
            // without another.
            EXPECT_EQ(answers.count(), 1);
        }
    }
}

// Runs the same refusal four ways, in a sub-window or a window of its own, with the real box or
// the answerer. Afterwards the window, its document and the date field must again be the active
// ones, shown by typing on without a click.
TEST_F(Fields, AnAnsweredMessageGivesTheFocusBackToTheField) {
    setSetting(u'1', 31, QStringLiteral("0"));
    rt::init(2);
    rt::MainWindow main(QStringLiteral("主視窗"));
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    // openWindow() makes windows by name, so the sub-window cases need the class registered; the
    // own windows are built directly.
    rt::registerWindow(QStringLiteral("fieldwin"), [](const rt::WindowArgs&) -> QWidget* { return new FieldWindow; });
    const struct {
        const char* what;
        bool inMain;  // a sub-window of the main window, else a window of its own
        bool real;    // the box shown and answered with Enter, else the answerer
    } cases[] = {
        {"sub-window, box", true, true},
        {"sub-window, answerer", true, false},
        {"own window, box", false, true},
        {"own window, answerer", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A QPointer turns null when its window is deleted, so the clean-up at the end of the loop
        // can ask whether it is still there.
        QPointer<FieldWindow> f;
        if (c.inMain) {
            f = dynamic_cast<FieldWindow*>(rt::openWindow(QStringLiteral("fieldwin"), 1, 1));
            ASSERT_TRUE(f);
            // A second document over it; the user clicks back into the first.
            QPointer<QWidget> other = rt::openWindow(QStringLiteral("fieldwin"), 1, 1);
            ASSERT_TRUE(other);
            // Opening the second document must have made it the active one, or the click back into
            // the first would prove nothing.
            EXPECT_NE(main.mdiArea()->activeSubWindow()->widget(), f.data());
            QTest::mouseClick(f->date, Qt::LeftButton);
        } else {
            f = new FieldWindow;
            // Nothing here deletes this window by hand; closing it at the end of the case does.
            f->setAttribute(Qt::WA_DeleteOnClose);
            f->show();
            f->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(f));
            QTest::mouseClick(f->date, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), f->date);
        // Month 13 in format 0: complete, but no date, so the Tab further down is refused with the
        // message.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("20261301"));

        QString shown;
        QTimer poll;
        std::unique_ptr<MsgboxAnswerer> answers;
        if (c.real) {
            // With an answerer in place the question would go to it and no box would appear, so
            // the case first makes sure that none is left.
            ASSERT_EQ(MsgboxAnswerer::current(), nullptr);
            poll.setInterval(10);
            // The Tab that brings up the box does not return until the box is closed, so its
            // answer has to come from a timer running in the box's own event loop.
            QObject::connect(&poll, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                // Waits for the box to be visible and to hold the focus. A Return sent sooner
                // would go to another widget and leave the box open.
                if (!box || !box->isVisible() || !box->isAncestorOf(QApplication::focusWidget())) return;
                // Stopped before the key is sent, so a later tick cannot answer a second time; the
                // text is read while the box still exists.
                poll.stop();
                shown = box->text();
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            });
            poll.start();
        } else {
            answers = std::make_unique<MsgboxAnswerer>();
            // As a closing box leaves it under a window manager: the main
            // window active, no document, no focus.
            answers->onAnswer = [&](const MsgboxRecord& r) {
                shown = r.text;
                main.activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
                // Takes away the active document, and the next line the focus, so whatever the
                // test finds restored afterwards must have been put back by the message code.
                main.mdiArea()->setActiveSubWindow(nullptr);
                if (QWidget* now = QApplication::focusWidget()) now->clearFocus();
            };
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, QStringLiteral("日期不正確,請重新輸入"));
        EXPECT_EQ(QApplication::focusWidget(), f->date);
        // For a sub-window window() is the main window, for the other cases it is the field window
        // itself.
        EXPECT_EQ(QApplication::activeWindow(), f->window());
        if (c.inMain) {
            ASSERT_TRUE(main.mdiArea()->activeSubWindow());
            EXPECT_EQ(main.mdiArea()->activeSubWindow()->widget(), f.data());
        }
        // The next keys land in the field.
        if (QWidget* now = QApplication::focusWidget()) {
            // Typed into the widget that has the focus, not into f->date by name, so the date
            // arrives in the column only if the focus truly came back with the refused text
            // selected.
            QTest::keyClicks(now, QStringLiteral("20261202"));
            QTest::keyClick(now, Qt::Key_Tab);
        }
        EXPECT_EQ(f->doc().value(QStringLiteral("datadate")).toDate(), QDate(2026, 12, 2));
        answers.reset();
        for (QWidget* o : rt::openWindows()) o->close();
        if (f) f->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The registry outlives the test; the entry is taken out so that later tests do not find it.
    rt::unregisterWindow(QStringLiteral("fieldwin"));
}

TEST_F(Fields, AMessageWhoseFieldWentGivesTheFocusBackToItsWindow) {
    // A save closes the open cell editor while its message is up.
    rt::MainWindow main(QStringLiteral("主視窗"));
    main.show();
    auto* f = new FieldWindow;
    f->setAttribute(Qt::WA_DeleteOnClose);
    f->show();
    f->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    // A plain line edit plays the cell editor: a child of the form that has the focus when the
    // message comes up.
    auto* cell = new QLineEdit(f->form());
    cell->show();
    cell->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), cell);
    MsgboxAnswerer answers;
    answers.onAnswer = [&](const MsgboxRecord&) {
        // The widget that had the focus is destroyed while the message is up, and the main window
        // takes over. Giving the focus back must cope with a field that no longer exists and fall
        // back on its window.
        delete cell;
        main.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&main));
    };
    msgbox(QStringLiteral("S存檔完畢!"));
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), f);
    ASSERT_TRUE(QApplication::focusWidget());
    // Which widget gets the focus is left open; it must belong to the window the message came
    // from.
    EXPECT_EQ(QApplication::focusWidget()->window(), f);
    f->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Checks the rule in three forms, as the focus a field accepts, its focus policy and its read-only
// state, then that a lookup is closed to a window in browse mode.
TEST_F(Fields, EntryOnlyInNewAndEditModes) {
    const struct {
        int mode;
        bool input;
    } cases[] = {{1, true}, {2, false}, {3, true}, {4, false}, {7, false}};
    QWidget* fields[] = {w->name->text1(), w->qty, w->rem};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        w->setPcondflag(c.mode);
        for (QWidget* f : fields) {
            SCOPED_TRACE(f->objectName().toStdString());
            // Drops a focus held from the turn before, so that hasFocus() tells about this mode
            // alone.
            f->clearFocus();
            focus(f);
            EXPECT_EQ(f->hasFocus(), c.input);
            // Checked next to hasFocus() because Qt's setFocus() does not heed the policy; the
            // policy governs Tab and clicks.
            EXPECT_EQ(f->focusPolicy() == Qt::NoFocus, !c.input);
        }
        EXPECT_EQ(w->name->text1()->isReadOnly(), !c.input);
        EXPECT_EQ(w->rem->isReadOnly(), !c.input);
    }
    // In browse mode a double-click opens nothing.
    w->setPcondflag(fw::ModeBrowse);
    // The phrase lookup is switched on as in the test where it opens, so that the mode is the one
    // thing that can hold it back.
    w->name->penablephrase = true;
    setSetting(u'1', 106, QStringLiteral("0"));
    QTest::mouseDClick(w->name->text1(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_TRUE(rt::openWindows().isEmpty());
}

TEST_F(Fields, AnEmptyValueIsSelectedOnEntry) {
    // Empty means zero for a number and blanks alone for a text; both are selected so the first
    // key replaces them. A 5 or ABC is left unselected, so typing does not wipe it out.
    const struct {
        const char* what;
        std::function<void()> set;
        QLineEdit* field;
        bool selected;
    } cases[] = {
        {"number 0", [this] { w->qty->setValue(0); }, w->qty, true},
        {"number 5", [this] { w->qty->setValue(5); }, w->qty, false},
        {"blank text", [this] { w->free->setValue(QStringLiteral("  ")); }, w->free->text1(), true},
        {"text", [this] { w->free->setValue(QStringLiteral("ABC")); }, w->free->text1(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.set();
        // Goes elsewhere first. Neighbouring cases use the same field, and setting the focus on a
        // field that already has it would be no entry.
        focus(w->name->text1());
        focus(c.field);
        EXPECT_EQ(c.field->hasSelectedText(), c.selected);
        if (c.selected) {
            EXPECT_EQ(c.field->selectedText(), c.field->text());
        }
    }
    // Coming back to the window keeps the selection the field had (a refused value's).
    focus(w->free->text1());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ABC"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);  // the text selected
    // Leaving and returning to the window is played by sending the two focus events with the
    // window reason. ABC is not empty, so the rule for entry would leave it unselected; the
    // selection must survive because this is a return, not an entry.
    QFocusEvent out(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->free->text1(), &out);
    QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QCoreApplication::sendEvent(w->free->text1(), &back);
    EXPECT_EQ(w->free->text1()->selectedText(), "ABC");
}

TEST_F(Fields, PhrasePickWindowAppendsItsAnswer) {
    setSetting(u'1', 106, QStringLiteral("0"));
    Getkey* g = w->free;
    g->penablephrase = true;
    // Two lookups are enabled on one field to check which is tried first: the phrase window opens,
    // not the calendar.
    g->penablecalendar = true;  // phrases go first
    g->psqlquery = true;        // setting 1/106 "0" still takes the pick window
    // The trailing blanks are part of the check: the phrase is joined to the trimmed text, giving
    // ABC乙方. When the pick is given up, the blanks of XYZ must still be there.
    g->setValue(QStringLiteral("ABC  "));
    QStringList shown;
    whenShown(QStringLiteral("seekphra"), [&](QWidget* pick) {
        shown = listed(pick);
        chooseRow(pick, 1);
    });
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"ABC", "乙方", "甲方"}));  // Big5 order
    EXPECT_EQ(g->text1()->text(), QStringLiteral("ABC乙方"));

    whenShown(QStringLiteral("seekphra"), quitPick);
    g->setValue(QStringLiteral("XYZ  "));
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    EXPECT_EQ(g->text1()->text(), QStringLiteral("XYZ  "));  // NOSHOW: exactly as it was
}

TEST_F(Fields, LocalPhrasesInTheListWindow) {
    // Setting 1/106 is left as SetUp put it, and the lookup then opens the list window lookphrase,
    // where a value of "0" takes seekphra.
    auto* box = new Stextbox(w->form());
    box->penablephrase = true;
    box->show();
    // The lookup opens a cursor in the window's session; comparing the aliases before and after
    // shows that it leaves none behind.
    const QStringList before = w->session().aliases();
    QStringList shown;
    QString handed;
    bool handedOpen = false;
    whenShown(QStringLiteral("lookphrase"), [&](QWidget* pick) {
        shown = listed(pick);
        // Read inside the callback, since the name handed over and the open cursor matter while
        // the list is up; the cursor is closed again by the end of the double-click.
        handed = rt::state().cTfile;
        handedOpen = w->session().isOpen(handed);
        chooseRow(pick, 2);
    });
    QTest::mouseDClick(box, Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"ABC", "乙方", "甲方"}));
    EXPECT_NE(handed, QStringLiteral("doc"));  // the phrase cursor is the one handed to the list
    EXPECT_TRUE(handedOpen);
    EXPECT_EQ(box->text(), QStringLiteral("甲方"));      // an empty value ends as exactly the phrase
    EXPECT_EQ(w->session().aliases(), before);  // the phrase cursor is closed
}

TEST_F(Fields, ServerPhrasesByGroupAndReference) {
    setSetting(u'1', 106, QStringLiteral("2"));
    Getkey* g = w->name;
    g->penablephrase = true;
    g->setValue(QString());

    // Without the server table: the connection message, the field unchanged.
    {
        // The server table has not been made yet at this point; serverPhrases() follows after this
        // block.
        MsgboxAnswerer answers;
        QTest::mouseDClick(g->text1(), Qt::LeftButton);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("無法連接資料通道,請重新執行")});
        EXPECT_EQ(answers.last().title, QStringLiteral("訊息視窗"));
        EXPECT_TRUE(rt::openWindows().isEmpty());
    }
    serverPhrases();
    // prefdata may be switched off with NOT_USE, be a quoted literal, or name a column whose value
    // is used. 'R1' keeps the rows with that reference in the two groups the field sees, ownR1 and
    // shared. An empty reference, from a literal or from the column, narrows nothing.
    const struct {
        const char* prefdata;
        QStringList rows;
    } cases[] = {
        {"NOT_USE", {"own", "ownR1", "shared", "sharedR2"}},
        {"'R1'", {"ownR1", "shared"}},
        {"doc.rem", {"own", "ownR1", "shared", "sharedR2"}},  // the column holds nothing: no narrowing
        {"''", {"own", "ownR1", "shared", "sharedR2"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prefdata);
        g->prefdata = QString::fromUtf8(c.prefdata);
        g->setValue(QString());
        QStringList shown;
        whenShown(QStringLiteral("lookphrase"), [&](QWidget* pick) {
            shown = listed(pick);
            // Given up without a choice, so the field does not gather phrases from one case to the
            // next.
            quitPick(pick);
        });
        QTest::mouseDClick(g->text1(), Qt::LeftButton);
        EXPECT_EQ(shown, c.rows);
    }

    // The memo field in English asks for the group "Common".
    setSetting(u'0', 97, QStringLiteral("!"));
    // Setting 0/97 was just changed to English, which moves the memo to other groups: it now lists
    // english and memo, and none of the rows the name field saw.
    w->rem->penablephrase = true;
    w->rem->setValue(QStringLiteral("Dear"));
    QStringList shown;
    whenShown(QStringLiteral("lookphrase"), [&](QWidget* pick) {
        shown = listed(pick);
        chooseRow(pick, 0);
    });
    // A text edit receives its mouse events on the viewport, so the double-click is sent there and
    // not to the field.
    QTest::mouseDClick(w->rem->viewport(), Qt::LeftButton);
    EXPECT_EQ(shown, (QStringList{"english", "memo"}));
    EXPECT_EQ(w->rem->toPlainText(), QStringLiteral("Dearenglish"));
    // And its failure text is English, where getkey's stays Chinese.
    rt::database().exec(QStringLiteral("DROP TABLE ") + rt::database().tempQualified(QStringLiteral("pub_phrase")));
    // The connection keeps its own note of the work tables it made; it is told of the drop so that
    // the note and the database agree.
    rt::database().forgetTempTable(QStringLiteral("pub_phrase"));
    MsgboxAnswerer answers;
    QTest::mouseDClick(w->rem->viewport(), Qt::LeftButton);
    // Asked under the same English setting as the memo just before, to show that the language of
    // the message depends on the kind of field.
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    EXPECT_EQ(answers.texts(), (QStringList{"The connection can not be established, please re-enter",
                                            "無法連接資料通道,請重新執行"}));
}

TEST_F(Fields, CalendarAnswersADate) {
    setSetting(u'1', 31, QStringLiteral("2"));
    rt::init(2);
    w->date->penablecalendar = true;
    w->date->setValue(QDate(2024, 1, 31));
    QDate offered;
    // The calendar must open on the date the field holds, January 31, before the callback picks
    // another.
    whenShown(QStringLiteral("zqcalendar"), [&](QWidget* cal) {
        auto* edit = cal->findChild<QDateEdit*>(QStringLiteral("dateedit"));
        offered = edit->date();
        EXPECT_TRUE(edit->calendarPopup());
        edit->setDate(QDate(2024, 3, 5));
        QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("okbtn")), Qt::LeftButton);
    });
    QTest::mouseDClick(w->date, Qt::LeftButton);
    EXPECT_EQ(offered, QDate(2024, 1, 31));
    EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), QDate(2024, 3, 5));
    EXPECT_EQ(w->date->text(), QStringLiteral("2024/03/05"));

    // Cancel answers nothing: the field keeps its date.
    whenShown(QStringLiteral("zqcalendar"), [](QWidget* cal) {
        // A different date is set before cancelling; if Cancel answered the edited date after all,
        // the column would show 2020.
        cal->findChild<QDateEdit*>(QStringLiteral("dateedit"))->setDate(QDate(2020, 1, 1));
        QTest::mouseClick(cal->findChild<QPushButton*>(QStringLiteral("cancelbtn")), Qt::LeftButton);
    });
    QTest::mouseDClick(w->date, Qt::LeftButton);
    EXPECT_EQ(w->doc().value(QStringLiteral("datadate")).toDate(), QDate(2024, 3, 5));
}

TEST_F(Fields, PictureWindowShowsThePictureAndAnswersItsPath) {
    const QString path = dir.filePath(QStringLiteral("logo.bmp"));
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(path));
    Getkey* g = w->free;
    g->penablephoto = true;
    g->setValue(path);
    // Starts false and is set inside the callback, so the check after the double-click also fails
    // if the picture window did not open.
    bool pictured = false;
    whenShown(QStringLiteral("showphoto"), [&](QWidget* win) {
        auto* photo = win->findChild<QLabel*>(QStringLiteral("photo"));
        pictured = !photo->pixmap().isNull();
        QTest::mouseClick(win->findChild<QPushButton*>(QStringLiteral("quitbtn")), Qt::LeftButton);
    });
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    EXPECT_TRUE(pictured);
    EXPECT_EQ(g->text1()->text(), path);

    // A file that is no picture: nothing shown, the path still answered on OK.
    const QString other = dir.filePath(QStringLiteral("note.bmp"));
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in bmp but the content is text, so it is the loading that fails, not a test of
    // the file name.
    f.write("not a picture");
    f.close();
    g->setValue(other);
    whenShown(QStringLiteral("showphoto"), [&](QWidget* win) {
        // `pictured` is still true from the first half; turning false shows that this window
        // opened too and held no picture.
        pictured = !win->findChild<QLabel*>(QStringLiteral("photo"))->pixmap().isNull();
        QTest::mouseClick(win->findChild<QPushButton*>(QStringLiteral("okbtn")), Qt::LeftButton);
    });
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    EXPECT_FALSE(pictured);
    EXPECT_EQ(g->text1()->text(), other);
}

TEST_F(Fields, SpreadsheetOptionOpensOnlySpreadsheetFiles) {
    const QString path = dir.filePath(QStringLiteral("list.txt"));
    QFile f(path);
    // The file exists, though empty, so the warning comes from its kind and not from a missing
    // file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    Getkey* g = w->free;
    g->penableexcel = true;
    g->setValue(path);
    MsgboxAnswerer answers;
    QTest::mouseDClick(g->text1(), Qt::LeftButton);
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(g->text1()->text(), path);
}

TEST_F(Fields, ChineseInputWhileTheFieldHasTheFocus) {
    // Records the layout switches in place of making them. It is declared before the scope that
    // installs it, so it is destroyed after the scope has ended.
    services::RecordingKeyboardLayouts layouts;
    services::KeyboardLayoutsScope scope(layouts);
    w->free->text1()->pimemode7 = true;
    for (const char* setting : {" ", "!"}) {
        SCOPED_TRACE(setting);
        layouts.calls.clear();
        setSetting(u'0', 129, QString::fromLatin1(setting));
        focus(w->free->text1());
        // Moving to a field without the option ends the Chinese input: with the setting at "!" the
        // first recorded call belongs to entering the field and the second to leaving it. With a
        // blank setting the field switches nothing.
        focus(w->name->text1());
        const QStringList expected = *setting == '!' ? QStringList{"activate 04040404", "activate 04090409"}
                                                     : QStringList{};
        EXPECT_EQ(layouts.calls, expected);
    }
}

TEST_F(Fields, EnterMovesOnAndRightClickShowsTheEditMenu) {
    focus(w->name->text1());
    QTest::keyClick(w->name->text1(), Qt::Key_Return);
    EXPECT_TRUE(w->qty->hasFocus());

    // The event carries the position twice, within the field and on the screen, as a real right
    // click would.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2), w->qty->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w->qty, &click);
    QMenu* menu = nullptr;
    // The menu is a window of its own, found by object name; the check for visibility passes over
    // a hidden menu of the same name. It is still open here, as sendEvent() returns without
    // waiting for a choice.
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("tool_menu_model") && t->isVisible()) menu = qobject_cast<QMenu*>(t);
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->actions().size(), 4);
    // An open popup would go on taking mouse and keyboard input, so it is closed before the
    // fixture is taken down.
    menu->close();
}

}  // namespace
}  // namespace zq::test
