// The fax book's query window, pick list, select list and browse-all
// window, opened from the fax book as a user opens them, on both engines.
#include <gtest/gtest.h>

#include <QLineEdit>

#include "faxbed.h"
#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/querywindow.h"
#include "listdriver.h"
#include "runtime/state.h"

namespace zq {
namespace {

using shipping::FaxbookWindow;
using test::actOnList;
using test::blanks;
using test::captions;
using test::chooseSort;
using test::Driver;
using test::fillQuery;
using test::press;
using test::pressLast;
using test::QueryAct;
using test::shownColumn;
using test::typeAndLeave;
using test::typeInto;

// Fixture for the lists opened from the fax book. It adds four documents to the customers C1 and
// C2 that FaxBed stores, chosen so that number, name and subject each give a different row order.
// The names kept in the documents also differ from those on the customer file, so a test can tell
// which of the two a window shows.
class FaxListsTest : public test::FaxBed {
protected:
    void SetUp() override {
        FaxBed::SetUp();
        // A skip or failed ASSERT in the base SetUp only returns from that function, so it is
        // checked again here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        test::setSetting(u'1', 31, "1");  // dates shown month first
        // Inserted out of number order: a list that merely returned rows as stored would start
        // with 2024030502. The two documents of 2024-03-05 also show how equal dates are ordered.
        addDocument("2024030502", "2024-03-05", "C1", "ALPHA TRADING", "Samples");
        addDocument("2024020901", "2024-02-09", "C2", "BETA", "Catalogue");
        addDocument("2024030101", "2024-03-01", "C1", "ALPHA", "Offer");
        addDocument("2024030501", "2024-03-05", "C2", "BETA LTD.", "Invoice");
    }
    // The window standing on the last document.
    FaxbookWindow* openOnLast() {
        // Null when the window did not open, so callers assert the result before using it.
        FaxbookWindow* w = openFaxbook();
        if (w) pressLast(w);
        return w;
    }
    static QString shown(FaxbookWindow* w) { return w->key()->text1()->text(); }
};

// ---- The query window ----

TEST_P(FaxListsTest, QueryAnswersANumberOrTheListsPickAndTheBookShowsIt) {
    // The range cases count both ends: mar1 to mar5 for C1 lists the documents dated exactly on
    // those two days.
    const QDate feb1(2024, 2, 1), mar1(2024, 3, 1), mar5(2024, 3, 5), jan2025(2025, 1, 1);
    const struct {
        const char* what;
        QueryAct act;
        // Counted from 0: pick 1 in the C1 case takes the second listed row, 2024030502.
        int pick;  // the select list's row; -1 quits it
        bool listOpens;
        QStringList listed;
        // Where no document is chosen, the book is expected on its first document, 2024020901, and
        // not where it stood. This holds for an unknown number, an empty range and either window
        // cancelled.
        QString shows;   // the fax book's document afterwards
        // A typed number brings the name stored in that document (BETA LTD.), a typed customer
        // code the name on the customer file (甲貿易 for C1).
        QString name;    // in the name box at OK
        QStringList messages;
    } cases[] = {
        {"a number on file, its own name", {"2024030501"}, 0, false, {}, "2024030501", "BETA LTD.", {}},
        {"a number not on file", {"2024999999"}, 0, false, {}, "2024020901", "", {"此資料不在檔內"}},
        {"a customer's documents by date", {"", "C1", mar1, mar5}, 1, true, {"2024030101", "2024030502"},
         "2024030502", "甲貿易", {}},
        {"the range by date", {"", "", feb1, mar1}, 0, true, {"2024020901", "2024030101"}, "2024020901",
         "", {}},
        {"nothing in the range: no list", {"", "", jan2025, jan2025}, 0, false, {}, "2024020901", "", {}},
        {"from after to: no list", {"", "", mar5, feb1}, 0, false, {}, "2024020901", "", {}},
        {"query cancelled", {"2024030501", "", {}, {}, true}, 0, false, {}, "2024020901", "BETA LTD.", {}},
        {"select list cancelled", {"", "C2", feb1, mar5}, -1, true, {"2024020901", "2024030501"},
         "2024020901", "乙公司", {}},
    };
    auto* w = openOnLast();
    ASSERT_TRUE(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One window serves all the cases, so each starts again from the last document; a move to
        // the first one is then visible.
        pressLast(w);
        ASSERT_EQ(shown(w), "2024030502");
        MsgboxAnswerer answers;
        Driver d;
        QString name;
        QStringList listed;
        bool opened = false;
        // Handlers are found by window title and must be registered before the button is pressed.
        // They write into the locals above, which are read once the press has returned.
        d.on("傳真文件資料查詢處理", [&](QWidget* top) { fillQuery(top, c.act, &name); });
        d.on("傳真文件資料瀏覽", [&](QWidget* top) {
            opened = true;
            actOnList(top, {c.pick}, &listed);
        });
        press(w, "seabtn");
        EXPECT_EQ(shown(w), c.shows);
        EXPECT_EQ(opened, c.listOpens);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    }
}

// ---- The pick list ----

TEST_P(FaxListsTest, PickListListsFromTheTypedNumberOn) {
    // The typed text is a lower bound on the number, compared as text: "20240305" starts at
    // 2024030501, while "2025" sorts after every number and leaves the list empty. Quitting
    // answers NOSHOW, which differs from the empty answer of an empty list.
    const struct {
        QString typed;
        int act;
        QStringList listed;
        QString answer;
    } cases[] = {
        {"", 2, {"2024020901", "2024030101", "2024030501", "2024030502"}, "2024030501"},
        {"20240305", 0, {"2024030501", "2024030502"}, "2024030501"},
        {"2025", 0, {}, ""},
        {"", -1, {"2024020901", "2024030101", "2024030501", "2024030502"}, "NOSHOW"},
    };
    auto* w = openOnLast();
    ASSERT_TRUE(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString() + " " + std::to_string(c.act));
        Driver d;
        QStringList listed, headers, names;
        d.on("傳真文件選擇視窗", [&](QWidget* top) {
            auto* s = top->findChild<fw::Showgrid*>();
            headers = captions(s);
            // Headers and names are read before actOnList answers the window.
            names = shownColumn(s, 4);
            actOnList(top, {c.act}, &listed);
        });
        const fw::WindowAnswer a = fw::callWindow("seekfax", fw::PickRequest{c.typed, 3, 5}, w);
        EXPECT_EQ(a.value.trimmed(), c.answer);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(headers, (QStringList{"文件編號", "日      期", "客戶代號", "客  戶  名  稱", "主               題"}));
        if (c.typed == "20240305") {
            EXPECT_EQ(names, (QStringList{"BETA LTD.", "ALPHA TRADING"}));
        }
    }
}

// ---- The browse-all window ----

TEST_P(FaxListsTest, BrowseSortsSeeksTheShownDateAndAnswers) {
    // By name the order is ALPHA, ALPHA TRADING, BETA, BETA LTD., so "BETA L" passes over BETA and
    // finds 2024030501. "Z" sorts after the last subject, Samples, so no row is found and the book
    // stays on 2024030502. "03/01" matches because the fixture's setting shows dates month first.
    const struct {
        const char* what;
        QStringList sorts;  // chosen in turn
        QString seek;       // quick-seek text (empty: none)
        bool quit;
        QStringList order;  // column 1 top to bottom
        int marked;
        QString shows;  // the fax book's document afterwards
    } cases[] = {
        {"opens in number order", {}, "", false, {"2024020901", "2024030101", "2024030501", "2024030502"}, 1,
         "2024020901"},
        {"date, then number again", {"日期", "文件編號"}, "", false,
         {"2024020901", "2024030101", "2024030501", "2024030502"}, 1, "2024020901"},
        {"the date sought as shown", {"日期"}, "03/01", false, {"2024020901", "2024030101", "2024030501", "2024030502"},
         2, "2024030101"},
        {"by the name", {"客戶名稱"}, "BETA L", false, {"2024030101", "2024030502", "2024020901", "2024030501"}, 4,
         "2024030501"},
        {"past the last subject: no row, nothing moves", {"主題"}, "Z", false,
         {"2024020901", "2024030501", "2024030101", "2024030502"}, 5, "2024030502"},
        {"cancelled: the book stays", {}, "2024030101", true, {"2024020901", "2024030101", "2024030501", "2024030502"},
         1, "2024030502"},
    };
    auto* w = openOnLast();
    ASSERT_TRUE(w);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        pressLast(w);
        ASSERT_EQ(shown(w), "2024030502");
        Driver d;
        QStringList order, headers;
        int marked = -1;
        d.on("傳真文件書信資料瀏覽", [&](QWidget* top) {
            auto* b = top->findChild<fw::BrowseWindow*>();
            ASSERT_TRUE(b);
            ASSERT_TRUE(QTest::qWaitForWindowActive(top));  // its seek runs as the focus leaves the field
            headers = captions(b->showgrid1());
            for (const QString& sort : c.sorts) chooseSort(b, sort);
            order = shownColumn(b->showgrid1(), 1);
            marked = b->highlighted();
            if (!c.seek.isEmpty()) typeAndLeave(b->quickSeekField(), c.seek);
            // command1 accepts the row and command2 quits; after quitting, the book must still
            // show 2024030502.
            QTest::mouseClick(c.quit ? b->showgrid1()->command2() : b->showgrid1()->command1(), Qt::LeftButton);
        });
        press(w, "browbtn");
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(marked, c.marked);
        EXPECT_EQ(shown(w), c.shows);
        EXPECT_EQ(headers, (QStringList{"文件編號", "日期", "客戶代號", "客戶名稱", "主題", "ATTN", "FROM", "CC", "FAX NO",
                                        "E_MAIL", "郵件附件"}));
        // Checked after each case, the cancelled one included, because the session lives on with
        // the book's window and a leftover cursor would carry over into the next browse.
        for (const QString& a : w->session().aliases())
            EXPECT_FALSE(a.startsWith('_')) << "browse cursor " << a.toStdString() << " left open";
    }
}

// TEST_P bodies run only through an instantiation; this one supplies the engines.
ZQ_ENGINES(FaxListsTest);

}  // namespace
}  // namespace zq
