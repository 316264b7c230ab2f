// Lookup fields driven as a user drives them: a code typed and left with
// Tab, the refusals and their messages, the pick window on F2 and by
// double-click, the entry rule by mode, capitals, touch mode, and the ways
// of looking a code up on both engines.
#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>

#include "dbtest.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/pickgrid.h"
#include "framework/xbrowse.h"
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

using fw::Bgetkey;
using fw::Fgetkey;
using fw::StdForms;

// The customer pick window as master data registers it, counting its openings.
int g_pickOpened = 0;
// A fresh window is built at each opening, and the counter goes up before it exists, so a test can
// prove that no opening was even tried. The first column, ctmno, is the one a choice answers with.
// Registering the same name again in the next test replaces the entry, so no teardown takes it
// out.
void registerSeekctm() {
    rt::registerWindow(QStringLiteral("seekctm"), [](const rt::WindowArgs& a) -> QWidget* {
        ++g_pickOpened;
        auto* w = new fw::PickWindow(QStringLiteral("seekctm"), QStringLiteral("客戶選擇視窗"), a);
        w->openPickView(QStringLiteral("ctm_sv"), {{QStringLiteral("ctmno"), QStringLiteral("客戶代號"), 0},
                                                   {QStringLiteral("ectmname"), QStringLiteral("英文名稱"), 20},
                                                   {QStringLiteral("ctmname"), QStringLiteral("客戶名稱"), 20}});
        return fw::asModal(w);
    });
}

// A lookup field over the customers.
void overCustomers(fw::LookupSource& f) {
    // This must be the name registerSeekctm registers, because F2 and double-click open the window
    // by name. The other three names give the check its table, its order and its key field.
    f.pshowform = QStringLiteral("seekctm");
    f.pshowselect = QStringLiteral("ctm");
    f.pshoworder = QStringLiteral("ctmn");
    f.pshowkey = QStringLiteral("ctmno");
}

// A customer window: the record key fgetkey1, a customer code fgetkey2, a
// grid lookup field and a plain field to move on to.
class CodeWindow : public StdForms {
public:
    // Builds the fields in the order they are tabbed through, gives the three lookup fields their
    // table and then runs initialize(). The window is left without a mode, so a test sets one with
    // setPcondflag before it types, since the mode decides whether a field may be entered.
    CodeWindow() : StdForms(QStringLiteral("codewin")) {
        setWindowTitle(QStringLiteral("代號測試"));
        auto* l = new QVBoxLayout(form());
        key = new Fgetkey(form());
        key->setObjectName(QStringLiteral("fgetkey1"));
        key->setCaption(QStringLiteral("客戶編號"));
        // Turns the check round. A new record key is refused when the code is on file, while the
        // other fields are refused when it is not. It also limits entry to mode 1.
        key->pmainkey = true;
        code = new Fgetkey(form());
        code->setObjectName(QStringLiteral("fgetkey2"));
        code->setCaption(QStringLiteral("客戶代號"));
        grid = new Bgetkey(form());
        grid->setObjectName(QStringLiteral("bgetkey1"));
        after = new fw::Getkey(form());
        after->setObjectName(QStringLiteral("getkey1"));
        // The casts give the braced list one element type. The plain field comes last so that Tab
        // out of the grid lookup field has somewhere to go; a passed check shows as lost focus,
        // which needs a next field.
        for (QWidget* w : {static_cast<QWidget*>(key), static_cast<QWidget*>(code), static_cast<QWidget*>(grid),
                           static_cast<QWidget*>(after)})
            l->addWidget(w);
        // The labelled and the grid field are different widget classes that share the LookupSource
        // settings, so one helper fills them through that base.
        for (fw::LookupSource* f : std::initializer_list<fw::LookupSource*>{key, code, grid}) overCustomers(*f);
        initialize();
    }
    // The form is the parent of these four widgets and deletes them with the window. A test must
    // not use the pointers after deleting the window.
    Fgetkey* key;
    Fgetkey* code;
    Bgetkey* grid;
    fw::Getkey* after;
};

// Customers C0001 (台北公司), C0002, C000100000 and C0010 (no name).
void seedCustomers(db::Database& db) {
    // The table is made from the schema definition, so key width and field types are the program's
    // own and hold on either engine. It must exist before a field looks a code up.
    db.createTable(schema::registry().tableDef(QStringLiteral("st"), QStringLiteral("ctm")));
    const QString table = db.dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm"));
    // C000100000 fills the ten-character key, which lets the cases type an eleventh character.
    // C0001 is a prefix of it, so a search that took prefixes for matches would show up. C0010 has
    // blank names for the test with a further condition on ctmname.
    for (const auto& [no, name, ename] : {std::tuple{"C0001", "台北公司", "TAIPEI CO"}, std::tuple{"C0002", "高雄公司", "KAOHSIUNG"},
                                         std::tuple{"C000100000", "長代號", "LONG"}, std::tuple{"C0010", "", ""}})
        db.exec(QStringLiteral("INSERT INTO %1 (ctmno, ctmname, ectmname) VALUES (?, ?, ?)").arg(table),
                {QString::fromUtf8(no), QString::fromUtf8(name), QString::fromUtf8(ename)});
}

// Settings and touch mode belong to the whole process, not to a window. The fixtures call this
// both before and after a test, so a setting changed in one test does not reach the next. Touch
// mode is kept in the state, outside the settings, and is cleared separately.
void resetRuntime() {
    rt::settings().clear();
    rt::settings().normalize();
    rt::state()._xtouchmode.clear();
}

// Closing may only schedule a window's deletion. No event loop runs during teardown, so the
// deferred deletions are sent by hand; otherwise windows could outlive the database that is closed
// next.
void closeAllWindows() {
    for (QWidget* w : rt::openWindows()) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Focus on a field of an active window, ready for typing.
void enter(QWidget* w, QLineEdit* field) {
    // A failed ASSERT here returns from this helper alone and the calling test runs on. That is
    // why a caller for which focus is vital asserts hasFocus() itself.
    if (!w->isActiveWindow()) {
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    }
    // With the mouse reason Qt's line edit keeps its text unselected, where Tab would select it.
    // Keys typed next are therefore added at the caret and do not replace what is there.
    field->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// ---- The checks, on both engines ----

class LookupCheck : public DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    // The order matters: runtime state is reset, the folders are named, the connection settings
    // are written, and then the database is opened and filled. The window comes last because its
    // fields work on that database.
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base class returns only from the base method. Without this test the
        // set-up would go on to open a database for an engine that is being skipped.
        if (IsSkipped()) return;
        resetRuntime();
        rt::setProgramFolder(m_dir.path());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        rt::state()._xtemppath = m_dir.filePath(QStringLiteral("tmp")) + u'/';
        // openDatabase gets nothing but the folder, so the PostgreSQL connection settings have to
        // be in it before the call.
        if (isPg()) writePgConf(m_dir.path(), m_place);
        QString error;
        // After a failure here googletest leaves out the test body but still runs TearDown. The
        // window pointer is then null, and deleting null does nothing.
        ASSERT_TRUE(rt::openDatabase(m_dir.path(), &error)) << error.toStdString();
        seedCustomers(rt::database());
        w = new CodeWindow;
        w->show();
    }
    // The window goes first, since its session may hold cursors on the database. Windows still
    // open follow, then the connection, and last the base class, which set up the database's
    // place.
    void TearDown() override {
        delete w;
        closeAllWindows();
        rt::closeDatabase();
        resetRuntime();
        DbTest::TearDown();
    }
    CodeWindow* w = nullptr;
};

// One row of the check table. When grid is set it wins over mainkey in the choice of field, and
// exitcond is then not used. The texts are UTF-8, as the messages are Chinese.
struct CheckCase {
    const char* name;
    int mode;
    bool mainkey;     // the record key field, else the customer code field
    bool grid;        // the grid lookup field
    const char* typed;
    const char* exitcond;
    bool touch;
    bool passes;
    const char* message;  // empty: none
    const char* after;    // the field's text after the check
};

// Each case types a code and presses Tab, then reads the verdict from the focus: a refused field
// keeps it. Example: C000100000X is eleven characters. The labelled field looks up the first ten,
// finds C000100000 and passes with the text unchanged, while the grid field compares the whole
// value and refuses it.
TEST_P(LookupCheck, TypedCodeLeftWithTab) {
    const CheckCase cases[] = {
        {"new key on file", 1, true, false, "C0001", ".f.", false, false, "此編號已存在檔內", "C0001"},
        {"new key not on file", 1, true, false, "C0099", ".f.", false, true, "", "C0099"},
        {"code on file", 3, false, false, "C0002", ".f.", false, true, "", "C0002"},
        {"code not on file", 3, false, false, "C0098", ".f.", false, false, "此資料不在檔內", "C0098"},
        {"code not on file, new record", 1, false, false, "C0098", ".f.", false, false, "此資料不在檔內", "C0098"},
        {"exit condition holds", 3, false, false, "C0098", ".t.", false, true, "", "C0098"},
        {"blank passes unlooked", 3, false, false, "   ", ".f.", false, true, "", "   "},
        {"a prefix is no code", 3, false, false, "C00", ".f.", false, false, "此資料不在檔內", "C00"},
        {"cut to the key width", 3, false, false, "C000100000X", ".f.", false, true, "", "C000100000X"},
        {"touch mode empties a refused code", 3, false, false, "C0098", ".f.", true, false, "此資料不在檔內", ""},
        {"touch mode empties a refused key", 1, true, false, "C0002", ".f.", true, false, "此編號已存在檔內", ""},
        {"grid field: whole value only", 3, false, true, "C000100000X", ".f.", false, false, "此資料不在檔內",
         "C000100000X"},
        {"grid field: blanks around the code", 3, false, true, " C0002 ", ".f.", false, true, "", " C0002 "},
        {"grid field: a prefix is no code", 3, false, true, "C00", ".f.", false, false, "此資料不在檔內", "C00"},
    };
    // The whole table runs twice, because the grid field must give the same verdicts whether it
    // seeks or queries.
    for (const char* way : {"seek", "query"}) {
        // Setting 1/61: the grid field's way of looking.
        setSetting(u'1', 61, QString::fromLatin1(way) == QLatin1String("query") ? QStringLiteral("1")
                                                                                : QStringLiteral(" "));
        for (const CheckCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + way);
            // Made anew for each case so that its count starts at zero. It must exist before Tab
            // is pressed, since the refusal is a modal box that would otherwise wait for a user.
            MsgboxAnswerer answers;
            rt::state()._xtouchmode = c.touch ? QStringLiteral("!") : QString();
            // The mode comes before the focus: a field that may not be entered in the current mode
            // would not keep it.
            w->setPcondflag(c.mode);
            fw::LookupEdit* field = c.grid ? static_cast<fw::LookupEdit*>(w->grid)
                                           : (c.mainkey ? w->key->text1() : w->code->text1());
            // One window serves the whole table, so the condition is written for each labelled
            // case, also when it is false. Otherwise the .t. of one case would let later bad codes
            // pass.
            if (!c.grid) (c.mainkey ? w->key : w->code)->pexitcond = QString::fromLatin1(c.exitcond);
            field->setValue(QString());
            enter(w, field);
            ASSERT_TRUE(field->hasFocus());
            QTest::keyClicks(field, QString::fromUtf8(c.typed));
            QTest::keyClick(field, Qt::Key_Tab);
            QCoreApplication::processEvents();
            EXPECT_EQ(!field->hasFocus(), c.passes);
            EXPECT_EQ(field->text(), QString::fromUtf8(c.after));
            // Tests the first character, so an empty message means that no box may appear. The
            // ASSERT on the count below stops the test before last() is asked for a box that never
            // came.
            if (*c.message) {
                ASSERT_EQ(answers.count(), 1);
                // The field's own stop box, titled as an information box.
                EXPECT_EQ(answers.last().kind, u'W');
                EXPECT_EQ(answers.last().title, QStringLiteral("訊息視窗"));
                EXPECT_EQ(answers.last().text, QString::fromUtf8(c.message));
            } else {
                EXPECT_EQ(answers.count(), 0) << answers.texts().join(u'|').toStdString();
            }
            field->setValue(QString());  // leaves nothing to refuse when the focus moves on
        }
    }
}

TEST_P(LookupCheck, QuickSeekFindsWholeKeysAndLeavesTheTableOnTheRow) {
    w->code->pquickseek = true;
    w->setPcondflag(fw::ModeEdit);
    // Opened in the window's own session, where quick seek works, so the reference shows where
    // each search left the cursor.
    db::Cursor& ctm = w->session().openTable(QStringLiteral("st"), QStringLiteral("ctm"));
    const struct {
        const char* typed;
        fw::LookupResult result;
    } cases[] = {{"C0002", fw::LookupResult::Found},
                 {"C0002     ", fw::LookupResult::Found},
                 {"C00", fw::LookupResult::NotFound},
                 {"C0003", fw::LookupResult::NotFound}};
    // Trailing blanks do not count, so C0002 padded to ten characters is found. C00 begins several
    // keys but is none itself, and is not found.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(w->code->text1()->look(QString::fromLatin1(c.typed)), c.result);
    }
    // The loop ended on C0003, which is not on file. C0002 is looked up again so that the cursor
    // stands on a found row before its position is read.
    w->code->text1()->look(QStringLiteral("C0002"));
    ASSERT_TRUE(ctm.hasRow());
    EXPECT_EQ(ctm.text(QStringLiteral("ctmno")), QStringLiteral("C0002"));
}

TEST_P(LookupCheck, ServerQueryTakesTheFurtherConditionAndReportsAFailedQuery) {
    w->setPcondflag(fw::ModeEdit);
    Fgetkey* f = w->code;
    f->psqlview = true;
    // The text starts with AND because it is joined to the condition on the key. C0010 is on file,
    // but its blank name fails the further condition, so the lookup answers NotFound.
    f->psqlwhere = QStringLiteral("AND \"ctmname\" <> ''");
    EXPECT_EQ(f->text1()->look(QStringLiteral("C0001")), fw::LookupResult::Found);
    EXPECT_EQ(f->text1()->look(QStringLiteral("C0010")), fw::LookupResult::NotFound);  // no name

    // An unknown column makes the query itself fail. That is a third outcome beside found and not
    // found: the check still refuses, but with the message about the connection in place of the
    // one about the code.
    f->psqlwhere = QStringLiteral("AND no_such_field = 1");
    MsgboxAnswerer answers;
    f->text1()->setValue(QStringLiteral("C0001"));
    // Touch mode is switched on to show the difference. A code not on file would be emptied here,
    // while C0001 stays because nothing was learned about it.
    rt::state()._xtouchmode = QStringLiteral("!");
    EXPECT_FALSE(f->text1()->valid());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("無法連接資料通道,請重新執行")});
    EXPECT_EQ(f->text1()->text(), QStringLiteral("C0001"));  // touch mode clears only refused codes
}

TEST_P(LookupCheck, RangeStartValuesInBig5AndDateOrder) {
    db::Database& db = rt::database();
    const QString ctm = db.dialect().qualified(QStringLiteral("st"), QStringLiteral("ctm"));
    db.exec(QStringLiteral("INSERT INTO %1 (ctmno, datadate) VALUES (?, ?)").arg(ctm),
            {QStringLiteral("乙01"), QDate(2024, 3, 5)});  // Big5 A441
    db.exec(QStringLiteral("INSERT INTO %1 (ctmno, datadate) VALUES (?, ?)").arg(ctm),
            {QStringLiteral("丁01"), QDate(2023, 1, 2)});  // Big5 A442, below 乙 in Unicode
    // The least key is C0001, since plain letters sort before two-byte Big5 characters. The
    // greatest is 丁01 by its Big5 code; in Unicode order 乙01 would win, so this catches a plain
    // text comparison.
    EXPECT_EQ(fw::extremeValue(db, QStringLiteral("ctm"), QStringLiteral("ctmno"), false)->toString(),
              QStringLiteral("C0001"));
    EXPECT_EQ(fw::extremeValue(db, QStringLiteral("ctm"), QStringLiteral("ctmno"), true)->toString(),
              QStringLiteral("丁01"));
    // The table may also be named with its schema. A date column compares as dates, and 2024-03-05
    // is later than 2023-01-02.
    EXPECT_EQ(fw::extremeValue(db, QStringLiteral("st.ctm"), QStringLiteral("datadate"), true)->toDate(),
              QDate(2024, 3, 5));
    // An empty table gives an empty optional and no exception, so a caller must test the result
    // before reading it. An unknown column is an error of its own and throws.
    db.exec(QStringLiteral("DELETE FROM %1").arg(ctm));
    EXPECT_FALSE(fw::extremeValue(db, QStringLiteral("ctm"), QStringLiteral("ctmno"), true).has_value());
    EXPECT_THROW(fw::extremeValue(db, QStringLiteral("ctm"), QStringLiteral("nosuch"), true), db::SchemaError);
}

ZQ_ENGINES(LookupCheck);

// ---- The pick window and the entry rule (SQLite) ----

class LookupField : public ::testing::Test {
protected:
    // Sets up the same world as the two-engine fixture without its base class, so no connection
    // settings are written into the folder before the database is opened. The opening counter is a
    // global and goes back to zero for each test.
    void SetUp() override {
        resetRuntime();
        rt::setProgramFolder(dir.path());
        QDir().mkpath(dir.filePath(QStringLiteral("tmp")));
        rt::state()._xtemppath = dir.filePath(QStringLiteral("tmp")) + u'/';
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        seedCustomers(rt::database());
        registerSeekctm();
        g_pickOpened = 0;
        w = new CodeWindow;
        w->show();
    }
    void TearDown() override {
        delete w;
        closeAllWindows();
        rt::closeDatabase();
        resetRuntime();
    }
    // The key in column 1 of the pick grid's first row.
    static QString firstKey(QWidget* pick) {
        // modelColumn turns the column number on screen, counted from 1, into the model's own
        // column. The edit role gives the stored key, not the text prepared for display.
        auto* grid = pick->findChild<fw::Showgrid*>();
        auto* m = grid->model();
        return m->data(m->index(0, grid->modelColumn(1)), Qt::EditRole).toString();
    }

    QTemporaryDir dir;
    CodeWindow* w = nullptr;
};

TEST_F(LookupField, F2PicksACodeAndTheNextCheckPassesUnlooked) {
    w->setPcondflag(fw::ModeEdit);
    auto* field = w->code->text1();
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0002"));
    QString listedFirst;
    // Armed before F2 is pressed, because the pick window is modal: the key press returns only
    // after it has closed. The lambda acts inside that call, so capturing local variables by
    // reference works.
    whenShown(QStringLiteral("seekctm"), [&](QWidget* pick) {
        listedFirst = firstKey(pick);
        auto* grid = pick->findChild<QTableView*>(QStringLiteral("grid1"));
        // The keys sort as C0001, C000100000, C0002, C0010. With the list starting at C0002, one
        // step down reaches C0010, which Return then chooses.
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    QTest::keyClick(field, Qt::Key_F2);
    EXPECT_EQ(listedFirst, QStringLiteral("C0002"));  // the list starts at the typed code
    EXPECT_EQ(field->text(), QStringLiteral("C0010"));
    // A chosen value leaves the mark on the calling window and the word WINDOWS in pfuture2.
    // Together they tell the next check that the code came from the list.
    EXPECT_TRUE(fw::pshowmark(w));
    EXPECT_EQ(w->pfuture2.toString(), QStringLiteral("WINDOWS"));
    // Activation comes back from the closed dialog through events, so both the window and the
    // field's focus are waited for before the mark is tested again.
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    EXPECT_TRUE(QTest::qWaitFor([&] { return field->hasFocus(); }, 2000));
    EXPECT_TRUE(fw::pshowmark(w));  // coming back to the window is not entering the field

    // The check after the lookup passes without looking and clears the mark…
    MsgboxAnswerer answers;
    // ZZZ is not on file and would be refused if it were looked up. Leaving the field without a
    // message therefore proves that the check was skipped, not merely passed.
    field->setValue(QStringLiteral("ZZZ"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(w->pfuture2.toString().isEmpty());
    // …and the one after it looks again.
    enter(w, field);
    // The field still holds ZZZ. The mark was used up by the check before, so this one goes to the
    // table and refuses.
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此資料不在檔內")});
}

TEST_F(LookupField, QuitAnswersNoshowAndKeepsTheValue) {
    w->setPcondflag(fw::ModeEdit);
    auto* field = w->code->text1();
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0001"));
    whenShown(QStringLiteral("seekctm"), [](QWidget* pick) {
        QTest::mouseClick(pick->findChild<QPushButton*>(QStringLiteral("command2")), Qt::LeftButton);
    });
    // The double-click returns once the pick window is closed again. Quitting leaves no mark, so
    // the next check of this field would look its code up as usual.
    QTest::mouseDClick(field, Qt::LeftButton);
    EXPECT_EQ(g_pickOpened, 1);
    EXPECT_EQ(field->text(), QStringLiteral("C0001"));
    EXPECT_FALSE(fw::pshowmark(w));
}

TEST_F(LookupField, PickWindowClosedOtherwiseAnswersTheStartValue) {
    w->setPcondflag(fw::ModeEdit);
    auto* field = w->code->text1();
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0"));
    // Closing without a button counts as an answer, unlike quitting: the window hands back the
    // text it was started with, and the caller treats it as a returned value.
    whenShown(QStringLiteral("seekctm"), [](QWidget* pick) { pick->close(); });
    QTest::keyClick(field, Qt::Key_F2);
    EXPECT_EQ(field->text(), QStringLiteral("C0"));
    EXPECT_TRUE(fw::pshowmark(w));  // a value came back: the one it was given
}

TEST_F(LookupField, EntryRuleByModeAndKeyField) {
    // mode -> record key enterable, other lookup fields enterable
    const struct {
        // Mode 1 opens both kinds of field. Mode 3 opens the other lookup fields but keeps the
        // record key shut, as a stored record's key must not change. The remaining modes open
        // neither.
        int mode;
        bool key, code;
    } cases[] = {{1, true, true}, {2, false, false}, {3, false, true}, {4, false, false}, {7, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        w->setPcondflag(c.mode);
        EXPECT_EQ(w->key->text1()->canEnter(), c.key);
        EXPECT_EQ(w->code->text1()->canEnter(), c.code);
        EXPECT_EQ(w->grid->canEnter(), c.code);
        EXPECT_EQ(w->key->text1()->isReadOnly(), !c.key);
        // The focus does not stay where the field may not be entered.
        w->key->text1()->clearFocus();
        w->key->text1()->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->key->text1()->hasFocus(), c.key);
    }
    // No lookup opens where the field may not be entered.
    w->setPcondflag(fw::ModeBrowse);
    QTest::keyClick(w->code->text1(), Qt::Key_F2);
    QTest::mouseDClick(w->code->text1(), Qt::LeftButton);
    EXPECT_EQ(g_pickOpened, 0);
}

TEST_F(LookupField, AbortModePassesEveryCheck) {
    MsgboxAnswerer answers;
    // The code stays the same throughout, so the mode alone decides the verdict. Abort mode has to
    // let a bad code go, or a user could not give up a record with a wrong entry. The single
    // message comes from the edit mode check.
    w->code->text1()->setValue(QStringLiteral("NOSUCH"));
    w->setPcondflag(fw::ModeAbort);
    EXPECT_TRUE(w->code->text1()->valid());
    w->setPcondflag(fw::ModeEdit);
    EXPECT_FALSE(w->code->text1()->valid());
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(LookupField, KeysThatActInPlaceCheckTheFocusedFieldFirst) {
    w->setPcondflag(fw::ModeEdit);
    auto* field = w->code->text1();
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0009"));
    MsgboxAnswerer answers;
    // Called as a function key would: the focus stays where it is, so no focus-out check runs and
    // the field is checked by this call alone.
    EXPECT_FALSE(fw::checkFocusedField());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此資料不在檔內")});
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("C0002"));
    EXPECT_TRUE(fw::checkFocusedField());
    // A passed check does not excuse a value typed after it.
    QTest::keyClicks(field, QStringLiteral("X"));
    QTest::keyClick(field, Qt::Key_Tab);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(answers.count(), 2);
}

// A click on a button that checks the field first: the focus-out check and
// the button's own check are one check, with one message.
TEST_F(LookupField, ClickOnACheckingButtonRefusesOnce) {
    w->setPcondflag(fw::ModeEdit);
    auto* ok = new QPushButton(QStringLiteral("OK"), w);
    // A child added to a window already on screen stays hidden until shown, and a hidden button
    // would not take the click as a user's would.
    ok->show();
    int passed = 0;
    QObject::connect(ok, &QPushButton::clicked, w, [&] {
        if (fw::checkFocusedField()) ++passed;
    });
    auto* field = w->code->text1();
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0009"));
    MsgboxAnswerer answers;
    // The press takes the focus and sets off the focus-out check, which refuses and brings the
    // focus back. The release then fires clicked, whose handler asks for a check again; it gets
    // the same refusal without a second box.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此資料不在檔內")});
    EXPECT_EQ(passed, 0);
    EXPECT_TRUE(field->hasFocus());
    // The next click checks again, once.
    QTest::mouseClick(ok, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.count(), 2);
    EXPECT_EQ(passed, 0);
    // A key that checks in place after a click is a check of its own.
    EXPECT_FALSE(fw::checkFocusedField());
    EXPECT_EQ(answers.count(), 3);
    // A good code passes the click.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("C0002"));
    QTest::mouseClick(ok, Qt::LeftButton);
    // The good code passes both the focus-out check and the handler's own, so the handler goes on
    // and no further box is added to the three.
    EXPECT_EQ(passed, 1);
    EXPECT_EQ(answers.count(), 3);
}

// A click on a dialog's cancel button leaves without checking the field it
// takes the focus from; Tab onto it is leaving the field, checked as ever.
TEST_F(LookupField, ClickOnACancelButtonLeavesUnchecked) {
    w->setPcondflag(fw::ModeEdit);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), w);
    // Marks the button as one whose click may take the focus without a check. The mark concerns
    // the click: the second half of the test shows Tab onto the same button being refused.
    fw::setLeavesUnchecked(cancel);
    cancel->show();
    int cancelled = 0;
    QObject::connect(cancel, &QPushButton::clicked, w, [&] { ++cancelled; });
    auto* field = w->code->text1();
    // Puts the button next after the field. Without this Tab would lead to the grid field, and the
    // test would not show that the marked button is checked when reached by key.
    QWidget::setTabOrder(field, cancel);
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("C0009"));
    MsgboxAnswerer answers;
    QTest::mouseClick(cancel, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(cancel->hasFocus());

    // The field still holds C0009, since the cancel click neither checked nor changed it. The one
    // message expected below can come only from this Tab.
    enter(w, field);
    QTest::keyClick(field, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("此資料不在檔內")});
    EXPECT_TRUE(field->hasFocus());
}

TEST_F(LookupField, CapitalsWhileTypingKeepTheCaret) {
    w->setPcondflag(fw::ModeEdit);
    auto* field = w->code->text1();
    setSetting(u'1', 80, QStringLiteral("1"));
    enter(w, field);
    QTest::keyClicks(field, QStringLiteral("ab"));
    EXPECT_EQ(field->text(), QStringLiteral("AB"));
    // The caret is set between A and B, so the c lands there. The text becomes ACB with the caret
    // at 2; replacing the whole text to raise the letter would have sent it to the end, at 3.
    field->setCursorPosition(1);
    QTest::keyClicks(field, QStringLiteral("c"));
    EXPECT_EQ(field->text(), QStringLiteral("ACB"));
    EXPECT_EQ(field->cursorPosition(), 2);

    // The setting is read as keys arrive, so the change acts on a field that already exists. The d
    // goes in at position 2 as typed, and the capitals already there stay, giving ACdB.
    setSetting(u'1', 80, QStringLiteral("0"));
    QTest::keyClicks(field, QStringLiteral("d"));
    EXPECT_EQ(field->text(), QStringLiteral("ACdB"));
}

TEST_F(LookupField, EnglishTextsAndTheEditMenu) {
    // The tool tip is fixed when a field is made, so the window's older field keeps its Chinese
    // text and only the new one has the English. Messages are chosen when they are shown, so the
    // old field refuses in English.
    setSetting(u'0', 97, QStringLiteral("!"));
    auto* english = new Fgetkey(w->form());
    EXPECT_EQ(english->text1()->toolTip(), QStringLiteral("Browsable data under the mouse two"));
    EXPECT_EQ(w->code->text1()->toolTip(), QStringLiteral("按滑鼠二下可瀏覽資料"));
    MsgboxAnswerer answers;
    w->setPcondflag(fw::ModeEdit);
    w->code->text1()->setValue(QStringLiteral("NOSUCH"));
    EXPECT_FALSE(w->code->text1()->valid());
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("Numbers are not file")});

    // A right-click shows the edit menu on the labelled field, nothing on the grid field.
    auto menus = [] {
        // The menu is a top-level window of its own and is recognised by its object name. Hidden
        // ones are not counted.
        int n = 0;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String("tool_menu_model") && t->isVisible()) ++n;
        return n;
    };
    QContextMenuEvent onGrid(QContextMenuEvent::Mouse, QPoint(2, 2), w->grid->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w->grid, &onGrid);
    EXPECT_EQ(menus(), 0);
    QContextMenuEvent onField(QContextMenuEvent::Mouse, QPoint(2, 2), w->code->text1()->mapToGlobal(QPoint(2, 2)));
    QCoreApplication::sendEvent(w->code->text1(), &onField);
    EXPECT_EQ(menus(), 1);
    for (QWidget* t : QApplication::topLevelWidgets())
        if (t->objectName() == QLatin1String("tool_menu_model")) t->close();
}

TEST_F(LookupField, GridLookupPutsItsLineCursorBackOnItsRow) {
    // The caller's line cursor with three rows, on its third.
    db::Cursor& lines = w->session().add(db::Cursor::local(
        QStringLiteral("lines"), {db::FieldDef::parse(QStringLiteral("goodno C(20)"))}));
    // append() makes the new row the current one, which setValue then fills. The three rows get
    // positions 0 to 2.
    for (const char* g : {"G1", "G2", "G3"}) {
        lines.append();
        lines.setValue(QStringLiteral("goodno"), g);
    }
    // The grid lookup field inside a line grid over that cursor.
    auto* x = new fw::Xbrowse(w->form(), QStringLiteral("xbrowse1"));
    // Ties the line grid to the cursor by its name. The lookup field made inside the grid belongs
    // to that line cursor, and it is this cursor's row that a lookup has to preserve.
    x->pbrowselect = QStringLiteral("lines");
    w->form()->layout()->addWidget(x);
    auto* box = new Bgetkey(x);
    box->setObjectName(QStringLiteral("bgetkey2"));
    x->show();
    box->show();
    // A pick window that moves the caller's line cursor, or also drops its rows.
    bool drop = false;
    // The lambda keeps a reference to the local flag, so one registration serves both passes. It
    // must be unregistered before the test ends, or the window list would hold a reference to a
    // variable that is gone.
    rt::registerWindow(QStringLiteral("seekgood"), [&drop](const rt::WindowArgs& a) -> QWidget* {
        // Gives the session of the window that asked for the lookup, so the pick window can
        // disturb the very cursor the field stands on.
        db::DataSession* caller = fw::callerSession();
        db::Cursor& c = caller->at(QStringLiteral("lines"));
        c.top();
        if (drop)
            while (c.hasRow()) c.remove();
        auto* p = new fw::PickWindow(QStringLiteral("seekgood"), QStringLiteral("貨品選擇視窗"), a);
        return fw::asModal(p);
    });
    box->pshowform = QStringLiteral("seekgood");
    w->setPcondflag(fw::ModeEdit);
    // The pass without dropping has to come first, as the second removes the rows for good and
    // nothing puts them back.
    for (bool dropRows : {false, true}) {
        SCOPED_TRACE(dropRows);
        drop = dropRows;
        lines.gotoRow(2);
        enter(w, box);
        whenShown(QStringLiteral("seekgood"), [](QWidget* pick) { pick->close(); });
        QTest::keyClick(box, Qt::Key_F2);
        // Position 2, the third row, is restored after the pick window moved to the top. With the
        // rows gone there is nothing to return to, and the cursor stays at -1, on no row.
        EXPECT_EQ(lines.position(), dropRows ? -1 : 2);
    }
    rt::unregisterWindow(QStringLiteral("seekgood"));
}

}  // namespace
}  // namespace zq::test
