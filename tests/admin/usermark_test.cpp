// Users and rights: the function list, New and Edit against it with the
// rebuild by function name, the 可用 rule, and Save with the login's own
// hash, id and password rules; a saved user logs in through the login
// window and the menu follows the rights.
#include <gtest/gtest.h>

#include <QAbstractButton>

#include <set>

#include "windowbed.h"
#include "admin/register.h"
#include "admin/usermark.h"
#include "framework/fields.h"
#include "framework/launcher.h"
#include "framework/login.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursormodel.h"
#include "masterdata/ctmprint.h"
#include "pdftext.h"
#include "platform/report/renderer.h"
#include "printing/install.h"
#include "printing/layouts.h"
#include "printing/printentry.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/passwords.h"
#include "runtime/state.h"
#include "gridtyping.h"
#include "widgettest.h"

namespace zq {
namespace {

using admin::FunctionRow;
using admin::UsermarkWindow;

class UsersTest : public test::AdminWindowBed {
public:
    void SetUp() override {
        saved = admin::functionList();
        AdminWindowBed::SetUp();
    }
    void TearDown() override {
        admin::functionList() = saved;
        AdminWindowBed::TearDown();
    }
    // The function list as "funno name" texts.
    void useList(const QStringList& functions) {
        QVector<FunctionRow> rows;
        for (const QString& f : functions) rows.push_back({f.section(u' ', 0, 0), f.section(u' ', 1), {}, 0, 0});
        admin::functionList() = [rows] { return rows; };
    }
    void addUser(const QString& logno, const QString& logid = {}) {
        rt::database().exec("INSERT INTO tr.usermark (logno, logid) VALUES (?, ?)", {logno, logid});
    }
    // A saved rights row: "funno name flags".
    void addRight(const QString& logno, const QString& row) {
        const QStringList p = row.split(u' ');
        QVariantList v{logno, p[0], p[1], p[2]};
        for (int n = 0; n < 10; ++n) v << (p[2].at(n) == u'1' ? 1 : 0);
        rt::database().exec("INSERT INTO tr.useritem (logno, funno, funname, usright, ok0, ok1, ok2, ok3, ok4, ok5, "
                            "ok6, ok7, ok8, ok9) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                            v);
    }
    // The rights rows a window shows: "funno name flags".
    static QStringList shown(UsermarkWindow* w) {
        QStringList out;
        db::Cursor& l = w->lines();
        for (int i = 0; i < l.rowsInOrder(); ++i) {
            l.gotoRow(i);
            QString flags;
            for (int n = 0; n < 10; ++n) flags += l.value(QStringLiteral("ok%1").arg(n)).toBool() ? u'1' : u'0';
            out << codepage::rtrim(l.text("funno")) + u' ' + codepage::rtrim(l.text("funname")) + u' ' + flags;
        }
        return out;
    }
    QStringList stored(const QString& logno) {
        return column(QStringLiteral("SELECT funno || ' ' || funname || ' ' || usright || ' ' || logno || '/' || logid "
                                     "FROM tr.useritem WHERE logno = '%1' ORDER BY funno")
                          .arg(logno));
    }
    static void press(UsermarkWindow* w, const char* name) {
        QAbstractButton* b = w->cmd()->button(QString::fromLatin1(name));
        ASSERT_TRUE(b && b->isEnabled()) << name;
        test::clickButton(b);
    }
    UsermarkWindow* openUsers() {
        auto* w = open<UsermarkWindow>();
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        return w;
    }

    std::function<QVector<FunctionRow>()> saved;
};

// Typed into each column of a new user's first rights row: only the ten
// flags take input, the function's number, name and note do not.
TEST_P(UsersTest, TheRightsGridTakesInputExactlyInItsFlagColumns) {
    useList({"01-01 報價", "06-01 報表"});
    admin::registerWindows();
    auto* w = openMenu<UsermarkWindow>("usermark", 8, 2);
    ASSERT_TRUE(w);
    MsgboxAnswerer answers;
    test::clickThroughWindow(w->cmd()->button("newbtn"));
    ASSERT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(test::typeIntoEveryColumn(w->lineGrid()), "0011111111110");
}

TEST_P(UsersTest, NewFillsEveryFunctionOfTheListWithEveryFlag) {
    struct Case {
        QStringList list;
        QStringList rows;
    } cases[] = {
        {{"01-01 客戶報價管理系統", "08-02 系統密碼設定"},
         {"01-01 客戶報價管理系統 1111111111", "08-02 系統密碼設定 1111111111"}},
        {{}, {}},  // an empty list leaves the user without rows
    };
    for (const auto& c : cases) {
        useList(c.list);
        auto* w = openUsers();
        MsgboxAnswerer answers;
        press(w, "newbtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeNew);
        EXPECT_EQ(shown(w), c.rows);
        EXPECT_TRUE(answers.texts().contains("功能表整理中,請稍待!"));
        press(w, "abortbtn");
    }
}

// Edit walks the function list: a function the user has no row for, or
// whose row carries another name, rebuilds the rows from the list, each
// taking the flags of the first saved row of its name.
TEST_P(UsersTest, EditChecksTheRowsAgainstTheListAndRebuildsByName) {
    struct Case {
        const char* what;
        QStringList saved;  // "funno name flags" in table order
        QStringList list;
        bool rebuilt;
        QStringList rows;  // shown after Edit
    } cases[] = {
        {"rows match the list", {"01-01 報價 1000000000", "05-01 客戶 0000000000"}, {"01-01 報價", "05-01 客戶"},
         false, {"01-01 報價 1000000000", "05-01 客戶 0000000000"}},
        {"the user still has a function the list lost", {"01-01 報價 1000000000", "05-01 客戶 0000000000"},
         {"01-01 報價"}, false, {"01-01 報價 1000000000", "05-01 客戶 0000000000"}},
        {"a function added to the list", {"01-01 報價 1000000000"}, {"01-01 報價", "05-02 貨品"}, true,
         {"01-01 報價 1000000000", "05-02 貨品 1111111111"}},
        {"a function renumbered keeps its flags", {"01-01 報價 1000010000"}, {"01-03 報價"}, true,
         {"01-03 報價 1000010000"}},
        {"a function renamed starts with all rights", {"01-01 報價 1000010000"}, {"01-01 報價單"}, true,
         {"01-01 報價單 1111111111"}},
        {"two functions of one name take the first saved row of it",
         {"01-01 報價 1000000000", "01-02 報價 0100000000"}, {"01-01 報價", "02-01 報價", "01-02 其他"}, true,
         {"01-01 報價 1000000000", "02-01 報價 1000000000", "01-02 其他 1111111111"}},
        {"a user without rows", {}, {"01-01 報價"}, true, {"01-01 報價 1111111111"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString logno = QStringLiteral("u%1").arg(++n);
        addUser(logno);
        for (const QString& r : c.saved) addRight(logno, r);
        useList(c.list);
        auto* w = openUsers();
        w->seekOrTop(logno);
        ASSERT_EQ(codepage::rtrim(w->header().text("logno")), logno);
        MsgboxAnswerer answers;
        press(w, "editbtn");
        EXPECT_EQ(w->pcondflag(), fw::ModeEdit);
        EXPECT_EQ(shown(w), c.rows);
        EXPECT_EQ(answers.texts().contains("檢核項目有更新,請再定義權限"), c.rebuilt);
        EXPECT_EQ(answers.texts().contains("檢核項目完成"), !c.rebuilt);
        // Saved, the rows stored are the rows shown, rows dropped by a rebuild included.
        answers.queue(IdNo);  // no further edit
        press(w, "savebtn");
        QStringList expected;
        for (const QString& r : c.rows) expected << r + u' ' + logno + u'/';
        expected.sort();
        EXPECT_EQ(stored(logno), expected);
    }
}

TEST_P(UsersTest, UsableFlagClearsAndRestoresTheOtherNine) {
    struct Case {
        const char* before;
        bool usable;  // 可用 set (true) or cleared
        const char* after;
    } cases[] = {
        {"1101010101", false, "0000000000"},
        {"0000000000", true, "1111111111"},
        {"0001000000", true, "1001000000"},  // another flag set: nothing else changes
    };
    useList({"01-01 報價"});
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        const QString logno = QStringLiteral("f%1").arg(++n);
        addUser(logno);
        addRight(logno, QStringLiteral("01-01 報價 ") + c.before);
        auto* w = openUsers();
        w->seekOrTop(logno);
        MsgboxAnswerer answers;
        press(w, "editbtn");
        db::CursorModel* model = w->lineGrid()->model();
        const QModelIndex cell = model->index(0, model->columnOf("ok0"));
        ASSERT_TRUE(model->setData(cell, int(c.usable ? Qt::Checked : Qt::Unchecked), Qt::CheckStateRole));
        EXPECT_EQ(shown(w), QStringList{QStringLiteral("01-01 報價 ") + c.after});
        press(w, "abortbtn");
    }
    // Cleared and set again: all nine set, whatever they were.
    addUser("f9");
    addRight("f9", "01-01 報價 1000100000");
    auto* w = openUsers();
    w->seekOrTop("f9");
    MsgboxAnswerer answers;
    press(w, "editbtn");
    db::CursorModel* model = w->lineGrid()->model();
    const QModelIndex cell = model->index(0, model->columnOf("ok0"));
    model->setData(cell, int(Qt::Unchecked), Qt::CheckStateRole);
    model->setData(cell, int(Qt::Checked), Qt::CheckStateRole);
    EXPECT_EQ(shown(w), QStringList{"01-01 報價 1111111111"});
}

TEST_P(UsersTest, SaveStampsTheRightsTextAndTheUserAndHashesThePassword) {
    useList({"01-01 報價", "06-01 報表"});
    auto* w = openUsers();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    test::AdminWindowBed::type(w->key()->text1(), "mary");
    test::AdminWindowBed::type(w->passwordBox(), "Pw-01");
    EXPECT_EQ(w->passwordBox()->displayText(), "*****");
    // The first row's boxes but 可用 and 列印 clicked clear.
    QList<std::pair<QString, QString>> clicks;
    for (int n = 1; n < 10; ++n)
        if (n != 5) clicks.push_back({QStringLiteral("ok%1").arg(n), QString()});
    test::typeLine(w->lineGrid(), 0, clicks);
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(stored("mary"), (QStringList{"01-01 報價 1000010000 mary/", "06-01 報表 1111111111 mary/"}));
    const QString hash = rt::database().scalar("SELECT logid FROM tr.usermark WHERE logno = 'mary'").toString();
    EXPECT_TRUE(rt::isPasswordHash(hash)) << hash.toStdString();
    EXPECT_EQ(rt::verifyPassword(hash, "Pw-01"), rt::PasswordCheck::Match);
    EXPECT_TRUE(w->passwordBox()->text().isEmpty());

    // Edited and saved with the box left empty: the password stays.
    press(w, "editbtn");
    EXPECT_TRUE(w->passwordBox()->text().isEmpty());  // nothing of the stored value shows
    answers.queue(IdNo);
    press(w, "savebtn");
    EXPECT_EQ(rt::database().scalar("SELECT logid FROM tr.usermark WHERE logno = 'mary'").toString(), hash);
}

// The rights rows are the function list's: Down on the last row and a click
// into an empty grid add no blank row, so none is saved.
TEST_P(UsersTest, TheRightsGridAddsNoRowOfItsOwn) {
    struct Case {
        const char* logno;
        QStringList list;
        QStringList rows;
    } cases[] = {
        {"ann", {"01-01 報價", "06-01 報表"}, {"01-01 報價 1111111111 ann/", "06-01 報表 1111111111 ann/"}},
        {"bob", {}, {}},
    };
    for (const auto& c : cases) {
        useList(c.list);
        auto* w = openUsers();
        MsgboxAnswerer answers;
        press(w, "newbtn");
        test::AdminWindowBed::type(w->key()->text1(), c.logno);
        fw::Xbrowse* grid = w->lineGrid();
        if (c.list.isEmpty()) {
            QTest::mouseClick(grid->grid1()->viewport(), Qt::LeftButton, {}, QPoint(2, 2));
        } else {
            test::clickCell(grid, int(c.list.size()) - 1, "funno");
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        }
        EXPECT_EQ(w->lines().rowsInOrder(), c.list.size());
        answers.queue(IdNo);
        press(w, "savebtn");
        EXPECT_EQ(stored(c.logno), c.rows);
    }
}

TEST_P(UsersTest, IdsAreNormalisedAsTheLoginReadsThem) {
    struct Case {
        const char* what;
        const char* typed;
        const char* password;
        bool login;                 // setting 1/40 "1"
        std::vector<int> answers;   // to the questions asked
        const char* stored;         // nullptr: not saved
        const char* message;        // a message that must be among those shown
    } cases[] = {
        {"blank id", "   ", "pw", false, {}, nullptr, "使用識別碼無法為空白,故不可存檔"},
        {"long id capped at ten", "abcdefghijkl", "pw", false, {IdNo}, "abcdefghij", nullptr},
        {"blanks around the id", "  bob", "pw", false, {IdNo}, "bob", nullptr},
        {"no password under login, refused", "ann", "", true, {IdNo}, nullptr, "此使用者沒有密碼,登入時密碼空白即可進入,是否確定存檔?"},
        {"no password under login, confirmed", "amy", "", true, {IdYes, IdNo}, "amy", nullptr},
        {"no password without login", "al", "", false, {IdNo}, "al", nullptr},
    };
    useList({"01-01 報價"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        test::setSetting(u'1', 40, c.login ? QStringLiteral("1") : QStringLiteral("0"));
        const QStringList before = column("SELECT logno FROM tr.usermark ORDER BY logno");
        auto* w = openUsers();
        MsgboxAnswerer answers;
        press(w, "newbtn");
        test::AdminWindowBed::type(w->key()->text1(), QString::fromLatin1(c.typed));
        test::AdminWindowBed::type(w->passwordBox(), QString::fromLatin1(c.password));
        for (int a : c.answers) answers.queue(a);
        press(w, "savebtn");
        QStringList after = column("SELECT logno FROM tr.usermark ORDER BY logno");
        if (c.stored) {
            QStringList expected = before;
            expected << QString::fromLatin1(c.stored);
            expected.sort();
            EXPECT_EQ(after, expected);
        } else {
            EXPECT_EQ(after, before);
            EXPECT_NE(w->pcondflag(), fw::ModeBrowse);
            press(w, "abortbtn");
        }
        if (c.message) {
            EXPECT_TRUE(answers.texts().contains(QString::fromUtf8(c.message))) << answers.texts().join("|").toStdString();
        }
    }
}

// A user saved here logs in through the login window with the same
// password, and the menu greys what the user's rights refuse.
TEST_P(UsersTest, ASavedUserLogsInAndTheMenuFollowsTheRights) {
    admin::registerWindows();
    useList({"08-03 系統參數設定", "08-04 公司抬頭設定"});
    auto* w = openUsers();
    MsgboxAnswerer answers;
    press(w, "newbtn");
    test::AdminWindowBed::type(w->key()->text1(), "boss");
    test::AdminWindowBed::type(w->passwordBox(), "s3cret");
    db::Cursor& l = w->lines();
    ASSERT_TRUE(l.locate("funno", "08-04"));
    test::typeLine(w->lineGrid(), l.currentIndex(), {{"ok0", QString()}});  // its 可用 clicked clear
    answers.queue(IdNo);
    press(w, "savebtn");
    ASSERT_TRUE(answers.texts().filter("存檔不成功").isEmpty()) << answers.texts().join("|").toStdString();

    test::setSetting(u'1', 40, QStringLiteral("1"));
    struct Case {
        const char* id;
        const char* password;
        bool in;
    } attempts[] = {{"boss", "wrong", false}, {"  boss ", " s3cret ", true}};
    for (const auto& a : attempts) {
        // The login as the program shows it: the id and password typed, 進入系統
        // pressed; a refused one is given up with 放棄登入.
        bool shown = false;
        test::whenShown(QStringLiteral("getpass"), [&](QWidget* dialog) {
            shown = true;
            auto* form = dialog->findChild<fw::Getpass*>();
            ASSERT_TRUE(form);
            test::AdminWindowBed::type(form->getkey3()->text1(), QString::fromLatin1(a.id));
            test::AdminWindowBed::type(form->getkey4()->text1(), QString::fromLatin1(a.password));
            test::clickButton(form->command1());
            if (dialog->isVisible()) test::clickButton(form->command2());
        });
        EXPECT_EQ(fw::login(), a.in) << a.password;
        EXPECT_TRUE(shown);
    }
    EXPECT_EQ(rt::state()._xnowuser, "boss");
    EXPECT_EQ(rt::state().ur(8, 4), "0000000000");  // clearing 可用 cleared the other nine
    EXPECT_EQ(rt::state().ur(8, 3), "1111111111");
    EXPECT_FALSE(rt::menuItemEnabled(*rt::findMenuItem(8, 4)));
    EXPECT_TRUE(rt::menuItemEnabled(*rt::findMenuItem(8, 3)));
    // The window refuses an opening that bypasses the menu.
    EXPECT_EQ(rt::openWindow("settitle"), nullptr);
}

// The function list holds every pair the menu and the launcher open, once.
TEST(UsersFunctionList, EveryMenuAndLauncherPairOnce) {
    const QVector<FunctionRow> list = admin::menuitem();
    std::set<QString> funnos;
    for (const FunctionRow& f : list) {
        EXPECT_TRUE(funnos.insert(f.funno).second) << f.funno.toStdString();
        int c = 0, r = 0;
        ASSERT_TRUE(rt::parseFunno(f.funno, &c, &r)) << f.funno.toStdString();
        EXPECT_EQ(std::make_pair(c, r), std::make_pair(f.menucol, f.menurow));
        EXPECT_FALSE(f.funname.isEmpty()) << f.funno.toStdString();
        EXPECT_LE(codepage::big5Width(f.funname), 30);  // useritem.funname C(30)
        EXPECT_LE(codepage::big5Width(f.rem), 25);      // useritem.rem C(25)
    }
    for (const rt::MenuFunction& f : rt::menuFunctions()) EXPECT_TRUE(funnos.count(rt::funno(f.column, f.row)));
    for (const rt::MenuFunction& f : fw::launcherFunctions()) EXPECT_TRUE(funnos.count(rt::funno(f.column, f.row)));
    EXPECT_TRUE(funnos.count("08-13"));  // the launcher's about box
    EXPECT_TRUE(funnos.count("08-09"));  // the launcher's weekday backup tests the backup's right
}

}  // namespace
}  // namespace zq

namespace zq {
namespace {

// Print: the user's fields (never the password) and the rights rows as the
// window shows them, through rpumark.
TEST_P(UsersTest, PrintShowsTheUserAndTheRightsNeverThePassword) {
    ASSERT_GT(printing::copyMissingLayouts(test::testDirOf(__FILE__) + "/../../resources/rpt", dir.filePath("rpt")), 0);
    printing::install();
    const printing::Outputs kept = printing::outputs();
    std::vector<report::Document> printed;
    printing::outputs().preview = [&printed](const printing::ReportJob&, const report::Document& d, QWidget*) {
        printed.push_back(d);
    };
    admin::registerWindows();
    rt::state()._xtitle = QStringLiteral("大同國際貿易股份有限公司");
    rt::database().exec("INSERT INTO tr.usermark (logno, logname, logid, deptno, logname2, logname3, tel, address, rem) "
                        "VALUES ('mary', '王美麗', ?, '業務部', '張經理', '', '02-2222-1001', '台北市仁愛路1號', '新進人員')",
                        {rt::hashPassword("Secret-77")});
    addRight("mary", "01-01 客戶報價管理系統 1111110000");
    addRight("mary", "08-02 系統密碼設定 0000000000");
    useList({"01-01 客戶報價管理系統", "08-02 系統密碼設定"});
    auto* w = openUsers();
    w->seekOrTop("mary");
    rt::state()._xtoday = QDate(2024, 6, 15);  // the window's load took today
    test::whenShown("pusermark", [](QWidget* top) {
        auto* p = top->findChild<md::PrintWindow*>();
        ASSERT_TRUE(p);
        auto* id = p->findChild<fw::Getkey*>("getkey1");
        ASSERT_TRUE(id);
        EXPECT_EQ(id->text1()->text(), "mary");
        EXPECT_FALSE(id->isEnabled());
        test::clickButton(p->panel()->button("prvbtn"));
        test::clickButton(p->panel()->button("exitbtn"));
    });
    press(w, "prnbtn");
    printing::outputs() = kept;
    ASSERT_EQ(printed.size(), 1u);
    const QString pdf = dir.filePath("rpumark.pdf");
    report::writePdf(printed[0], pdf);
    const QString text = test::pdfText(pdf);
    EXPECT_FALSE(text.contains("Secret") || text.contains("argon")) << text.toStdString();
    test::expectGolden(test::testDirOf(__FILE__) + "/expected", "rpumark", text);
}

ZQ_ENGINES(UsersTest);

}  // namespace
}  // namespace zq
