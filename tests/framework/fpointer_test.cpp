// The record navigator over a header view with lines and over a plain
// table: moves, the ends, empty sources, rows changed by another
// workstation, the line views that follow, and what a move reads.
#include <gtest/gtest.h>

#include <cstdio>

#include "recordbed.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

class FPointerTest : public RecordBed {};

TEST_F(FPointerTest, MovesAndEndsOverAView) {
    seed();
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    const struct {
        const char* button;
        const char* position;
        const char* moves;
        const char* message;  // nullptr: none
        QStringList lines;
    } steps[] = {
        {"nextbtn", "P002", "1111", nullptr, {"T3"}},
        {"nextbtn", "P003", "1111", nullptr, {}},
        {"nextbtn", "P003", "1100", "已最後一筆", {}},
        {"topbtn", "P001", "0011", nullptr, {"T1", "T2"}},
        {"endbtn", "P003", "1100", nullptr, {}},
        {"backbtn", "P002", "1111", nullptr, {"T3"}},
        {"backbtn", "P001", "1111", nullptr, {"T1", "T2"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.button);
        answers.clear();
        w->press(s.button);
        EXPECT_EQ(w->position(), s.position);
        EXPECT_EQ(w->text1->text(), s.position);  // the form shows the record
        EXPECT_EQ(w->moves(), s.moves);
        EXPECT_EQ(answers.texts(), s.message ? QStringList{QString::fromUtf8(s.message)} : QStringList{});
        QStringList shown;
        for (int i = 0; i < w->lines().rowsInOrder(); ++i) shown << w->lines().rowInOrder(i).values[1].toString();
        EXPECT_EQ(shown, s.lines);
        EXPECT_TRUE(w->lines().hasRow() || s.lines.isEmpty());  // on the first line
    }
    // Previous on the first record: its message, first and previous off.
    answers.clear();
    w->nav->back();
    EXPECT_EQ(w->position(), "P001");
    EXPECT_EQ(w->moves(), "0011");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().text, "已最上一筆");
    EXPECT_EQ(answers.last().title, "訊息視窗");
    EXPECT_EQ(answers.last().kind, u'!');
}

TEST_F(FPointerTest, EmptySource) {
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    w->nav->onoffbtn(3);
    const struct {
        const char* button;
        const char* message;
    } cases[] = {{"topbtn", "檔內無任何資料"}, {"endbtn", "檔內無任何資料"}, {"nextbtn", "檔內無任何資料"}, {"backbtn", "檔內無任何資料"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        answers.clear();
        w->press(c.button);
        ASSERT_EQ(answers.count(), 1);
        EXPECT_EQ(answers.last().text, QString::fromUtf8(c.message));
        EXPECT_EQ(w->moves(), "1111");  // the buttons stay as they were
        EXPECT_EQ(w->position(), "<none>");
    }
    // In English First and Last say "WFile without any data".
    setSetting(u'0', 97, "!");
    answers.clear();
    w->nav->top();
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(answers.last().text, "File without any data");
    w->nav->next();
    EXPECT_EQ(answers.last().kind, u'!');  // the plain exclamation box
    EXPECT_EQ(answers.last().title, "Message window");
}

TEST_F(FPointerTest, RowsChangedByAnotherWorkstation) {
    PaymentWindow* w = nullptr;
    MsgboxAnswerer answers;
    const struct {
        const char* what;
        const char* start;   // the record on screen
        const char* peerSql;  // what the other workstation does meanwhile
        const char* button;
        const char* position;
        const char* moves;
        const char* message;
    } cases[] = {
        {"previous from a removed record: the one before the next greater key", "P003",
         "DELETE FROM st.cashout WHERE cashino = 'P003'", "backbtn", "P002", "1111", nullptr},
        {"next from a removed record: the next greater key", "P002", "DELETE FROM st.cashout WHERE cashino = 'P002'",
         "nextbtn", "P003", "1111", nullptr},
        {"next from the removed greatest key ends on the last", "P004",
         "DELETE FROM st.cashout WHERE cashino = 'P004'", "nextbtn", "P003", "1100", "已最後一筆"},
        {"a record added meanwhile is met", "P001", "INSERT INTO st.cashout (cashino) VALUES ('P001A')", "nextbtn",
         "P001A", "1111", nullptr},
        {"a changed record shows its stored values", "P001", "UPDATE st.cashout SET supno = 'NEW' WHERE cashino = 'P002'",
         "nextbtn", "P002", "1111", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        seed();
        addHeader("P004", "S4");
        w = open<PaymentWindow>();
        ASSERT_TRUE(w->header().locate("cashino", QString::fromLatin1(c.start)));
        answers.clear();
        peer().exec(QString::fromLatin1(c.peerSql));
        w->press(c.button);
        EXPECT_EQ(w->position(), c.position);
        EXPECT_EQ(w->moves(), c.moves);
        EXPECT_EQ(answers.texts(), c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList{});
    }
    EXPECT_EQ(w->supno->text(), "NEW");  // the last case: the form shows the stored value
}

TEST_F(FPointerTest, TableSourceFollowsItsOrder) {
    seed();
    auto* w = open<PlainWindow>();
    MsgboxAnswerer answers;
    ASSERT_EQ(w->position(), "P001");
    test::clickButton(w->nav->button("backbtn"));
    EXPECT_EQ(answers.texts(), QStringList{"已最上一筆"});
    EXPECT_EQ(w->position(), "P001");
    EXPECT_FALSE(w->nav->button("topbtn")->isEnabled());
    EXPECT_FALSE(w->nav->button("backbtn")->isEnabled());
    EXPECT_TRUE(w->nav->button("nextbtn")->isEnabled());
    test::clickButton(w->nav->button("nextbtn"));
    EXPECT_EQ(w->position(), "P002");
    EXPECT_EQ(w->supno->text(), "S2");
}

TEST_F(FPointerTest, LineViewsThatFollow) {
    seed();
    rt::database().exec("INSERT INTO st.cashotrb (cashino, tradeno) VALUES ('P002', 'B1')");
    auto* w = open<PaymentWindow>();
    db::Cursor& b = w->session().openView("cashotrb_v");
    MsgboxAnswerer answers;
    // Only the second and fourth slots are filled; the blank third does not stop the fourth.
    w->nav->pitemtable = {};
    w->nav->pitemtable[1] = "cashotra_v";
    w->nav->pitemtable[3] = "cashotrb_v";
    w->press("nextbtn");
    EXPECT_EQ(w->lines().rowsInOrder(), 1);
    EXPECT_EQ(w->lines().text("tradeno"), "T3");
    EXPECT_EQ(b.rowsInOrder(), 1);
    EXPECT_EQ(b.text("tradeno"), "B1");
    // Without potom the line views stay where they were.
    w->nav->potom = false;
    w->press("backbtn");
    EXPECT_EQ(w->position(), "P001");
    EXPECT_EQ(w->lines().text("tradeno"), "T3");
}

// The SQL sources: each move finds the neighbouring key by a query on the
// key table, with the window's own condition, and shows that key's row.
TEST_F(FPointerTest, SqlSources) {
    seed();
    addHeader("P004", "S4");
    MsgboxAnswerer answers;
    const struct {
        const char* button;
        const char* position;
        const char* moves;
        const char* message;  // with its kind letter; nullptr: none
    } local[] = {
        {"topbtn", "P001", "0011", nullptr},
        {"nextbtn", "P003", "1111", nullptr},  // P002 is outside the window's condition
        {"nextbtn", "P004", "1111", nullptr},
        {"nextbtn", "P004", "1100", "W檔內無任何資料或已是最後筆資料"},
        {"backbtn", "P003", "1111", nullptr},
        {"backbtn", "P001", "1111", nullptr},
        {"backbtn", "P001", "0011", "W檔內無任何資料或已是最上筆資料"},
        {"endbtn", "P004", "1100", nullptr},
    };
    auto* w = open<PaymentWindow>();
    w->pcsview = true;
    w->nav->psqlmaindbf = "cashout";
    w->nav->pmainkey = "cashino";
    w->nav->psqlwhere = "WHERE cashino <> 'P002'";
    w->nav->onoffbtn(3);
    for (const auto& c : local) {
        SCOPED_TRACE(std::string(c.button) + " to " + c.position);
        answers.clear();
        test::clickButton(w->nav->button(c.button));
        EXPECT_EQ(w->position(), c.position);
        EXPECT_EQ(w->text1->text(), c.position);
        EXPECT_EQ(w->pdispkey, c.position);
        EXPECT_EQ(w->moves(), c.moves);
        if (c.message) {
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind + answers.last().text, QString::fromUtf8(c.message));
        } else {
            EXPECT_EQ(answers.count(), 0);
        }
    }
    // The lines follow the key found.
    w->nav->psqlwhere.clear();
    test::clickButton(w->nav->button("topbtn"));
    EXPECT_EQ(w->lines().rowsInOrder(), 2);

    // The server's source over the program's SQL connection: without one
    // the move stops with the channel message and reads nothing.
    w->pcsview = false;
    w->nav->psqlview = true;
    rt::state()._xconnectionid = 0;
    answers.clear();
    test::clickButton(w->nav->button("nextbtn"));
    EXPECT_EQ(answers.texts(), QStringList{"通道無法建立,請重新進入"});
    EXPECT_EQ(w->position(), "P001");
    const int link = rt::sqlattach(rt::database());
    rt::state()._xconnectionid = link;
    answers.clear();
    test::clickButton(w->nav->button("nextbtn"));
    EXPECT_EQ(w->position(), "P002");
    EXPECT_EQ(w->moves(), "1111");

    // Empty key tables: the local source warns, the server's informs; the
    // buttons stay as they were.
    rt::database().exec("DELETE FROM st.cashout");
    w->nav->onoffbtn(3);
    for (const bool server : {false, true}) {
        SCOPED_TRACE(server ? "server" : "local");
        w->pcsview = !server;
        w->nav->psqlview = server;
        for (const char* b : {"topbtn", "endbtn"}) {
            answers.clear();
            test::clickButton(w->nav->button(b));
            ASSERT_EQ(answers.count(), 1);
            EXPECT_EQ(answers.last().kind, server ? u'S' : u'W');
            EXPECT_EQ(answers.last().text, "檔內無任何資料");
            EXPECT_EQ(w->moves(), "1111");
        }
    }
    rt::sqldisconnect(link);
    rt::state()._xconnectionid = 0;
}

// The company filter on the server's source: first and last keep to the
// company; previous and next too in the first dialect, not with 1/21 "2".
// Without a company number only rows of no company pass.
TEST_F(FPointerTest, CompanyFilterOfTheServersSource) {
    for (const char* row : {"('S1', 'T1')", "('S2', 'T2')", "('S3', 'T1')", "('S4', 'T2')", "('S5', '')"})
        rt::database().exec(QStringLiteral("INSERT INTO st.salc (salcno, titleno) VALUES %1").arg(row));
    auto* w = open<PaymentWindow>();
    w->nav->psqlview = true;
    w->nav->psqlmaindbf = "st.salc";
    w->nav->pmainkey = "salcno";
    w->nav->psqlpkobj = "form1.nothing.value";  // the key found last
    const int link = rt::sqlattach(rt::database());
    rt::state()._xconnectionid = link;
    rt::state()._xcpymk = 1;
    MsgboxAnswerer answers;
    const struct {
        const char* dialect;  // setting 1/21
        const char* company;
        const char* moves;    // t top, e end, n next, b back
        const char* keys;     // pdispkey after each move
    } cases[] = {
        {"", "T1", "tneb", "S1 S3 S3 S1"},
        {"2", "T1", "tnneb", "S1 S2 S3 S3 S2"},
        {"", "", "tne", "S5 S5 S5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialect) + "/" + c.company + "/" + c.moves);
        setSetting(u'1', 21, c.dialect);
        rt::state()._xstitleno = QString::fromLatin1(c.company);
        QStringList keys;
        for (const char* m = c.moves; *m; ++m) {
            if (*m == 't') w->nav->top();
            if (*m == 'e') w->nav->end();
            if (*m == 'n') w->nav->next();
            if (*m == 'b') w->nav->back();
            keys << w->pdispkey;
        }
        EXPECT_EQ(keys.join(u' '), QString::fromLatin1(c.keys));
    }
    rt::state()._xcpymk = 0;
    rt::state()._xstitleno.clear();
    rt::sqldisconnect(link);
    rt::state()._xconnectionid = 0;
}

TEST_F(FPointerTest, BrowseButton) {
    auto* w = open<PaymentWindow>();
    int browsed = 0;
    w->nav->browseAction = [&] { ++browsed; };
    w->press("browbtn");
    EXPECT_EQ(browsed, 1);
    EXPECT_EQ(w->nav->button("browbtn")->text(), "瀏灠");
    setSetting(u'1', 29, "!");
    auto* hidden = open<PaymentWindow>();
    EXPECT_TRUE(hidden->nav->button("browbtn")->isHidden());
    hidden->cmd->onoffpor({"ALL"});
    EXPECT_TRUE(hidden->nav->button("browbtn")->isHidden());
    EXPECT_FALSE(hidden->nav->button("browbtn")->isEnabled());
    EXPECT_EQ(hidden->moves(), "1111");
}

// A move reads one row, never the whole header view.
TEST_F(FPointerTest, MovesReadOneRow) {
    rt::database().begin();
    for (int i = 1; i <= 300; ++i) addHeader(QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0')), "S");
    rt::database().commit();
    auto* w = open<PaymentWindow>();
    MsgboxAnswerer answers;
    for (int i = 0; i < 150; ++i) w->nav->next();
    EXPECT_EQ(w->position(), "P0151");
    EXPECT_LE(w->header().rowsInOrder(), 1);
    w->nav->end();
    EXPECT_EQ(w->position(), "P0300");
    EXPECT_LE(w->header().rowsInOrder(), 1);
    EXPECT_EQ(answers.count(), 0);
}

// The figure navigate_window: next-moves over 100,000 header rows against
// the same over 1,000, on the server ZQ_TEST_PG names when it names one.
// Run by hand: --gtest_also_run_disabled_tests.
class NavigateTimings : public TimingBed {};

TEST_F(NavigateTimings, DISABLED_NavigateWindow) {
    auto key = [](int i) { return QStringLiteral("P%1").arg(i, 7, 10, QChar(u'0')); };
    auto fill = [&](int n) {
        rt::database().exec("DELETE FROM st.cashout");
        rt::database().exec("DELETE FROM st.cashotra");
        rt::database().begin();
        for (int i = 1; i <= n; ++i) {
            addHeader(key(i), "S");
            if (i % 10 == 0) addLine(key(i), "T");
        }
        rt::database().commit();
    };
    const int moves = 2000;
    double ms[2];
    const int sizes[2] = {1000, 100000};
    for (int k = 0; k < 2; ++k) {
        fill(sizes[k]);
        auto* w = open<PaymentWindow>();
        fw::timeNextMoves(*w->nav, 100);  // warm
        ms[k] = 1e300;
        for (int run = 0; run < 3; ++run) {
            // From the middle of the view, where a cost that grows with the position shows.
            ASSERT_TRUE(w->header().locate("cashino", key(sizes[k] / 2)));
            ms[k] = std::min(ms[k], fw::timeNextMoves(*w->nav, moves));
        }
        delete w;
    }
    std::printf("navigate_window: %d next-moves, 1,000 rows %.1f ms, 100,000 rows %.1f ms, ratio %.2f\n", moves, ms[0],
                ms[1], ms[1] / ms[0]);
    EXPECT_LE(ms[1] / ms[0], 1.5);
}

}  // namespace
}  // namespace zq::test
