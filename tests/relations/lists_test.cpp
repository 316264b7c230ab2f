// The query, result, pick and browse windows of messages and to-do items,
// opened from their record windows as a user opens them.
#include <gtest/gtest.h>

#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "listdriver.h"
#include "masterdata/mdbed.h"
#include "relations/register.h"
#include "relations/svevent.h"
#include "schema/schema.h"
#include "gridtyping.h"

namespace zq {
namespace {

using test::Driver;

// Seeds a few messages and to-do items, opens a record window on them and checks where it stands
// after a search. The windows that the search, pick and browse calls bring up are answered by
// handlers registered beforehand on a Driver, keyed by window caption. A handler copies what it
// saw into locals of the test, which are compared once the press or call has returned. The tests
// share the seeded rows, so the expected lists follow from the three messages and two to-do items
// inserted in the fixture.
class ListsBed : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal failure in the base only leaves the base's own SetUp, so without this check the
        // inserts would run on a bed that was not built.
        if (HasFatalFailure()) return;
        QString error;
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "cr", {}, &error))
            << error.toStdString();
        relations::registerWindows();
        auto& db = rt::database();
        db.exec("INSERT INTO st.sales (salesno, salesname) VALUES ('S1', '王小明')");
        db.exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', '甲盛'), ('C2', '乙興')");
        // Stored out of number order, with dates running against the numbers (M3 oldest, M1
        // newest), so a sorted list cannot come out right by accident. The % and _ in two names
        // are there to be searched for as plain characters.
        db.exec("INSERT INTO cr.svevent (tradeno, tradedate, ctmno, ctmname, tel, salesno) VALUES "
                "('M3', '2023-12-31', 'C1', '甲盛貿易', '02-100', 'S1'),"
                "('M1', '2024-02-01', 'C2', '乙興 100%', '03-200', ''),"
                "('M2', '2024-01-15', 'C1', '甲盛_公司', '02-300', 'S1')");
        db.exec("INSERT INTO cr.wkmsg (tradeno, tradedate, wksub, wkmemo, tsalesno, salesno) VALUES "
                "('W000000000000000002', '2024-01-02', '報價 50%', '追蹤', 'S1', 'S1'),"
                "('W000000000000000001', '2024-03-01', '報價追蹤', '寄樣', '', '')");
    }
    template <class W>
    W* open(const char* name) {
        QWidget* top = rt::openWindow(name, 7, 4);
        // The opened widget may be the wanted window itself or a frame around it, so both are
        // tried. A null result is reported here but still returned, and callers assert on it.
        W* w = top ? (qobject_cast<W*>(top) ? qobject_cast<W*>(top) : top->findChild<W*>()) : nullptr;
        EXPECT_TRUE(w) << name;
        return w;
    }
};

TEST_F(ListsBed, QueriesTakeOneCriterionAndAnswerTheChosenNumber) {
    const struct {
        const char* window;
        const char* query;
        const char* list;
        const char* field;  // the criterion typed
        const char* text;
        int pick;           // row chosen in the result list, -1 quits it
        QStringList listed;
        const char* current;  // where the record window stands afterwards
    } cases[] = {
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "ctmname", "甲盛", 1, {"M2", "M3"}, "M3"},
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "ctmname", "%", 0, {"M1"}, "M1"},
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "ctmname", "_", 0, {"M2"}, "M2"},
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "tel", "02-", -1, {"M2", "M3"}, "M1"},
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "ctmno", "C2", 0, {"M1"}, "M1"},
        {"svevent", "留言記錄查詢視窗", "留言記錄資料瀏覽視窗", "fgetkey1", "M2", 0, {}, "M2"},
        {"wkmsg", "待辦事項查詢視窗", "待辦事項資料瀏覽視窗", "wksub", "50%", 0, {"W000000000000000002"},
         "W000000000000000002"},
        {"wkmsg", "待辦事項查詢視窗", "待辦事項資料瀏覽視窗", "wkmemo", "寄", 0, {"W000000000000000001"},
         "W000000000000000001"},
        {"wkmsg", "待辦事項查詢視窗", "待辦事項資料瀏覽視窗", "tsalesno", "S1", 0, {"W000000000000000002"},
         "W000000000000000002"},
        // The number field takes the whole 20-character number.
        {"wkmsg", "待辦事項查詢視窗", "待辦事項資料瀏覽視窗", "fgetkey1", "W000000000000000002", 0, {},
         "W000000000000000002"},
    };
    // One row traced: "02-" finds M2 and M3, -1 quits the list, and the window ends on M1, its
    // first item. With row 1 picked from the same two rows it ends on M3.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.window) + " " + c.field + " " + c.text);
        auto* w = open<relations::NumberedWindow>(c.window);
        ASSERT_TRUE(w);
        Driver d;
        QStringList listed;
        // Both handlers are in place before the button is pressed, because the query and the list
        // appear while that press is still running.
        d.on(QString::fromUtf8(c.query), [&](QWidget* q) {
            QWidget* field = q->findChild<QWidget*>(QString::fromLatin1(c.field));
            ASSERT_TRUE(field);
            // A criterion may be a bare line edit or a compound field that holds one.
            QLineEdit* e = qobject_cast<QLineEdit*>(field);
            if (!e) e = field->findChild<QLineEdit*>();
            test::typeInto(e, QString::fromUtf8(c.text));
            test::clickButton(q->findChild<QPushButton*>("command1"));
        });
        // For a whole number typed into fgetkey1 the expected list is empty: the record is reached
        // without choosing from rows.
        d.on(QString::fromUtf8(c.list), [&](QWidget* l) { test::actOnList(l, {c.pick}, &listed); });
        test::press(w, "seabtn");
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(w->table().text("tradeno"), c.current);
        w->release();
        // Deferred deletes wait for an event loop that the test does not run. Sending them here
        // removes the old window before the next case opens one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(ListsBed, QuitTheQueryLeavesTheWindowOnTheFirstItem) {
    auto* w = open<relations::NumberedWindow>("svevent");
    ASSERT_TRUE(w);
    // Moves off the first item, so that ending on M1 shows that quitting went there.
    w->seekOrTop("M3");
    Driver d;
    d.on(QStringLiteral("留言記錄查詢視窗"), [](QWidget* q) { test::clickButton(q->findChild<QPushButton*>("command2")); });
    test::press(w, "seabtn");
    EXPECT_EQ(w->table().text("tradeno"), "M1");
}

TEST_F(ListsBed, PickListsListFromTheTypedNumberOn) {
    auto* w = open<relations::NumberedWindow>("svevent");
    ASSERT_TRUE(w);
    const struct {
        const char* window;
        const char* caption;
        const char* typed;
        int pick;
        QStringList listed;
        const char* answer;
    } cases[] = {
        {"seeksvevent", "留言資料查詢視窗", "", 1, {"M1", "M2", "M3"}, "M2"},
        {"seeksvevent", "留言資料查詢視窗", "M2", 0, {"M2", "M3"}, "M2"},
        {"seeksvevent", "留言資料查詢視窗", "N", -1, {}, "NOSHOW"},
        {"seekwkmsg", "客戶待辦選擇視窗", "", 0, {"W000000000000000001", "W000000000000000002"}, "W000000000000000001"},
    };
    // The typed text is a lower bound, not a filter: "M2" lists M2 and M3. "N" sorts after the
    // stored numbers, so nothing is listed and the answer is NOSHOW.
    for (const auto& c : cases) {
        Driver d;
        QStringList listed;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* l) { test::actOnList(l, {c.pick}, &listed); });
        const fw::WindowAnswer a = fw::callWindow(QString::fromLatin1(c.window), fw::PickRequest{QString(c.typed), 5, 20}, w);
        EXPECT_EQ(a.value.trimmed(), c.answer) << c.window << c.typed;
        EXPECT_EQ(listed, c.listed) << c.window << c.typed;
    }
}

TEST_F(ListsBed, BrowseSortsDatesByValueAndShowsTheHandlersName) {
    auto* w = open<relations::NumberedWindow>("svevent");
    ASSERT_TRUE(w);
    Driver d;
    QStringList byNumber, byDate, names;
    d.on(QStringLiteral("留言記錄資料瀏覽"), [&](QWidget* top) {
        auto* b = top->findChild<fw::BrowseWindow*>();
        if (!b) b = qobject_cast<fw::BrowseWindow*>(top);
        ASSERT_TRUE(b);
        byNumber = test::shownColumn(b->showgrid1(), 1);
        names = test::shownColumn(b->showgrid1(), 6);
        b->sortBy(QStringLiteral("留言日期"));
        byDate = test::shownColumn(b->showgrid1(), 1);
        // Row 2 is counted in the order shown after sorting by date, which is M1. Counted in
        // number order it would be M3 and the last check would fail.
        b->showgrid1()->grid1()->setCurrentIndex(
            b->showgrid1()->grid1()->model()->index(2, b->showgrid1()->modelColumn(1)));
        test::clickButton(b->showgrid1()->command1());
    });
    test::press(w, "browbtn");
    EXPECT_EQ(byNumber, QStringList({"M1", "M2", "M3"}));
    // M1 has a blank salesno, so its name stays empty; M2 and M3 resolve S1 through st.sales.
    EXPECT_EQ(names, QStringList({"", "王小明", "王小明"}));
    EXPECT_EQ(byDate, QStringList({"M3", "M2", "M1"}));
    EXPECT_EQ(w->table().text("tradeno"), "M1");
}

}  // namespace
}  // namespace zq
