// The list windows of quotations and orders, driven as a user drives them
// over a built ST database: pick lists, select lists, recent prices, query
// windows and browse-all windows, with what they answer and the public
// variables they set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "framework/pickgrid.h"
#include "dbtest.h"
#include "framework/recordbed.h"
#include "listdriver.h"
#include "masterdata/lookctm.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "sales/register.h"
#include "schema/schema.h"
#include "gridtyping.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {
namespace {

class ListsTest : public CallerBed<RecordBed> {
public:
    void SetUp() override {
        CallerBed::SetUp();
        sales::registerWindows();
        rt::state()._xtoday = QDate(2008, 1, 5);
        // Customers, one quotation whose customer is gone, and orders; the
        // numbers out of date order.
        const QString ctm = QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES (?, ?, ?)");
        exec(ctm, {"C001", "甲貿易", "Alpha Trading"});
        exec(ctm, {"C002", "乙公司", "Beta Co"});
        const QString quot =
            QStringLiteral("INSERT INTO st.quot (quotno, datadate, ctmno, contacter, amount) VALUES (?, ?, ?, ?, ?)");
        exec(quot, {"Q003", "2007-12-31", "C002", "Wang", 30});
        exec(quot, {"Q001", "2008-01-05", "C001", "Lee", 10});
        exec(quot, {"Q002", "2008-02-01", "C001", "Chen", 20});
        exec(quot, {"Q004", "2008-01-05", "C404", "Lin", 40});
        const QString salc =
            QStringLiteral("INSERT INTO st.salc (salcno, datadate, ctmno, buyno, ordtype, quotno) VALUES (?, ?, ?, ?, ?, ?)");
        exec(salc, {"S002", "2008-01-05", "C002", "PO-2", "A", "Q003"});
        exec(salc, {"S001", "2007-12-31", "C001", "PO-1", "B", "Q001"});
    }
};

// ---- Pick lists ----

TEST_F(ListsTest, PickListsListFromTheTypedNumberOn) {
    const struct {
        const char* window;
        const char* caption;
        QString typed;
        test::ListAct act;
        QStringList listed;
        QString answer;
    } cases[] = {
        {"seekquot", "報價資料查詢視窗", "", {1}, {"Q001", "Q002", "Q003", "Q004"}, "Q002"},
        {"seekquot", "報價資料查詢視窗", "Q003", {0}, {"Q003", "Q004"}, "Q003"},
        // Quote and percent are text like any other: they sort before the digits.
        {"seekquot", "報價資料查詢視窗", "Q'%", {0}, {"Q001", "Q002", "Q003", "Q004"}, "Q001"},
        {"seekquot", "報價資料查詢視窗", "Z", {-1}, {}, "NOSHOW"},
        {"seeksalc", "客戶訂單查詢視窗", "S002", {0}, {"S002"}, "S002"},
        {"seeksalc", "客戶訂單查詢視窗", "", {-1}, {"S001", "S002"}, "NOSHOW"},
    };
    for (const auto& c : cases) {
        Driver d;
        QStringList listed;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) { actOnList(w, c.act, &listed); });
        EXPECT_EQ(call(QString::fromLatin1(c.window), fw::PickRequest{c.typed, 5, 10}).trimmed(), c.answer) << c.window << c.typed.toStdString();
        EXPECT_EQ(listed, c.listed) << c.window << c.typed.toStdString();
    }
}

TEST_F(ListsTest, PickListColumnsNameTheCustomerInEnglish) {
    const struct {
        const char* window;
        const char* caption;
        QStringList headers;
        int last;
        QStringList lastColumn;
    } cases[] = {
        {"seekquot", "報價資料查詢視窗", {"Quotation No ", "DataDate", "Cust. No", "Cust.Name", "Contact"}, 5,
         {"Lee", "Chen", "Wang", "Lin"}},
        {"seeksalc", "客戶訂單查詢視窗", {" S/C  No ", "DataDate", "Cust. No", "Cust.Name", "Buyer Order", "Order Type "}, 6,
         {"B", "A"}},
    };
    for (const auto& c : cases) {
        Driver d;
        QStringList headers, names, last;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* s = w->findChild<fw::Showgrid*>();
            headers = captions(s);
            names = shownColumn(s, 4);
            last = shownColumn(s, c.last);
        });
        call(QString::fromLatin1(c.window), fw::PickRequest{"", 5, 10});
        EXPECT_EQ(headers, c.headers) << c.window;
        EXPECT_EQ(last, c.lastColumn) << c.window;
        if (QString::fromLatin1(c.window) == "seekquot") EXPECT_EQ(names, (QStringList{"Alpha Trading", "Alpha Trading", "Beta Co", ""}));
        else EXPECT_EQ(names, (QStringList{"Alpha Trading", "Beta Co"}));
    }
}

// ---- Select lists ----

// Each list over the caller's result set: what the answer variable holds
// after a pick, a cancel, or OK over an empty set.
TEST_F(ListsTest, SelectListsWriteTheCallersAnswerVariable) {
    const struct {
        const char* window;
        const char* caption;
        const char* sql;
        test::ListAct act;
        bool picked;
        QString answer;
    } cases[] = {
        {"lookquot", "報價資料瀏覽",
         "SELECT quotno, datadate, ctmno, '' AS ectmname, contacter FROM st.quot ORDER BY quotno", {1}, true, "Q002      "},
        // A cancel picks nothing: lookquot says "NOSHOW", looksalc blanks.
        {"lookquot", "報價資料瀏覽",
         "SELECT quotno, datadate, ctmno, '' AS ectmname, contacter FROM st.quot", {-1}, false, "NOSHOW"},
        {"lookquot", "報價資料瀏覽",
         "SELECT quotno, datadate, ctmno, '' AS ectmname, contacter FROM st.quot WHERE quotno = 'none'", {0}, true,
         blanks()},
        {"looksalc", "客戶訂單瀏覽",
         "SELECT salcno, datadate, ctmno, '' AS ectmname, buyno, ordtype FROM st.salc ORDER BY salcno", {0}, true,
         "S001      "},
        {"looksalc", "客戶訂單瀏覽",
         "SELECT salcno, datadate, ctmno, '' AS ectmname, buyno, ordtype FROM st.salc", {-1}, false, blanks()},
    };
    const QStringList quotTypes{"quotno C(10)", "datadate D", "ctmno C(10)", "ectmname C(50)", "contacter C(30)"};
    const QStringList salcTypes{"salcno C(10)", "datadate D", "ctmno C(10)", "ectmname C(50)", "buyno C(15)", "ordtype C(10)"};
    for (const auto& c : cases) {
        const bool quot = QString::fromLatin1(c.window) == "lookquot";
        resultSet("hits", QString::fromLatin1(c.sql), quot ? quotTypes : salcTypes);
        Driver d;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) { actOnList(w, c.act, nullptr); });
        const fw::WindowAnswer a = fw::callWindow(QString::fromLatin1(c.window), {}, caller);
        EXPECT_EQ(a.picked(), c.picked) << c.window << c.act.row;
        EXPECT_EQ(a.value, c.answer) << c.window << c.act.row;
        caller->session().close("hits");
    }
}

// ---- Recent prices ----

TEST_F(ListsTest, RecentPriceListsPickTheStoredPrice) {
    rt::state().cPripic = "99999.99";
    const struct {
        const char* window;
        const char* caption;
        const char* number;
        const char* where;
        test::ListAct act;
        bool picked;
        QString price;
    } cases[] = {
        {"lookqprice", "最近報價價格", "quotno", "", {0}, true, "12.34567"},
        {"lookqprice", "最近報價價格", "quotno", "", {1}, true, "8"},
        {"looksprice", "最近訂單價格", "salcno", "", {-1}, false, "0"},
        // An empty list: OK picks nothing and the price stays as the caller set it.
        {"looksprice", "最近訂單價格", "salcno", "WHERE 1 = 0", {0}, false, "0"},
    };
    for (const auto& c : cases) {
        const QString number = QString::fromLatin1(c.number);
        resultSet("prices",
                  QStringLiteral("SELECT * FROM (SELECT '2008-02-01' AS datadate, 'N2' AS %1, 'C001' AS ctmno, '甲貿易' AS "
                                 "ctmname, 12.34567 AS saleprice, 'USD' AS curtype UNION ALL SELECT '2007-12-31', 'N1', "
                                 "'C001', '甲貿易', 8, 'USD') p %2 ORDER BY datadate DESC")
                      .arg(number, QString::fromLatin1(c.where)),
                  {"datadate D", number + " C(10)", "ctmno C(10)", "ctmname C(50)", "saleprice N(14,5)", "curtype C(3)"});
        // Another cursor is current; cTfile names the result set.
        resultSet("other", "SELECT ctmno FROM st.ctm", {"ctmno C(10)"});
        rt::state().cTfile = "prices";
        Driver d;
        QStringList headers, shown;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* s = w->findChild<fw::Showgrid*>();
            headers = captions(s);
            shown = shownColumn(s, 5);
            actOnList(w, c.act, nullptr);
        });
        const fw::WindowAnswer a = fw::callWindow(QString::fromLatin1(c.window), {}, caller);
        EXPECT_EQ(a.picked(), c.picked) << c.window << c.act.row;
        EXPECT_EQ(a.as<Decimal>().value_or(Decimal()).toString(), c.price) << c.window << c.act.row;
        EXPECT_EQ(headers.value(0), number == "quotno" ? "報價日期" : "訂單日期");
        EXPECT_EQ(headers.mid(2), (QStringList{"客戶代號", "客戶名稱", "單    價", "幣別"}));
        if (!QString::fromLatin1(c.where).isEmpty()) EXPECT_TRUE(shown.isEmpty());
        else EXPECT_EQ(shown, (QStringList{"12.35", "8.00"}));
        caller->session().close("prices");
        caller->session().close("other");
    }
}

// ---- Query windows ----

TEST_F(ListsTest, QueryWindowsAnswerANumberOrTheSelectListsPick) {
    const QDate y2007(2007, 1, 1), y2009(2009, 1, 1);
    const struct {
        const char* window;
        const char* caption;
        const char* list;
        QueryAct act;
        bool listOpens;
        QStringList listed;
        QString answer;
        QString name;  // in the name box when OK is pressed
        QStringList messages;
    } cases[] = {
        // A number is answered; the customer and dates play no part.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"Q002", "C002", y2009, y2007}, false, {}, "Q002      ",
         "Alpha Trading", {}},
        // A number not on file is reported, not refused, and answered.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"Q999", {}, {}, {}}, false, {}, "Q999      ", "",
         {"此資料不在檔內"}},
        // The range in date order; ectmname blank for a customer not on file.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"", {}, y2007, y2009}, true, {"Q003", "Q001", "Q004", "Q002"},
         "Q003      ", "", {}},
        // The customer narrows it; a single row still opens the list.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"", "C002", y2007, y2009}, true, {"Q003"}, "Q003      ", "Beta Co",
         {}},
        // From after To: an empty list, OK answers blanks.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"", {}, y2009, y2007}, true, {}, blanks(), "", {}},
        // The default range is the program date.
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"", {}, {}, {}}, true, {"Q001", "Q004"}, "Q001      ", "", {}},
        {"quotsfmt", "報價資料查詢處理", "報價資料瀏覽", {"Q001", {}, {}, {}, true}, false, {}, "NOSHOW    ",
         "Alpha Trading", {}},
        // The order query shows the Chinese name.
        {"salcsfmt", "客戶訂單查詢處理", "客戶訂單瀏覽", {"", "C001", y2007, y2009}, true, {"S001"}, "S001      ", "甲貿易",
         {}},
        {"salcsfmt", "客戶訂單查詢處理", "客戶訂單瀏覽", {"S002", {}, {}, {}}, false, {}, "S002      ", "乙公司", {}},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        QString name, answer;
        const test::QueryRun run = test::runQuery([&] { answer = call(QString::fromLatin1(c.window)); },
                                                  QString::fromUtf8(c.caption), QString::fromUtf8(c.list), c.act, 0, &name);
        EXPECT_EQ(answer, c.answer) << c.window << c.act.number.toStdString();
        EXPECT_EQ(run.listOpened, c.listOpens) << c.window << c.act.number.toStdString();
        EXPECT_EQ(run.listed, c.listed) << c.window << c.act.number.toStdString();
        EXPECT_EQ(name, c.name) << c.window << c.act.number.toStdString();
        EXPECT_EQ(answers.texts(), c.messages) << c.window << c.act.number.toStdString();
    }
}

// Leaving the number fills the customer and dates from the document and
// locks them; a customer not on file is refused and keeps the window open.
TEST_F(ListsTest, QueryWindowNumberAndCustomerChecks) {
    MsgboxAnswerer answers;
    Driver d;
    QString filled, ctmAfterUnknown;
    QDate from, to;
    bool locked = false, stillOpen = false, focusKept = false, focusInWindow = false;
    d.on("報價資料查詢處理", [&](QWidget* w) {
        auto* q = w->findChild<fw::DocQueryWindow*>();
        typeAndLeave(q->codeField()->text1(), "Q003");
        filled = q->customerField()->text1()->text().trimmed();
        from = q->fromField()->value().toDate();
        to = q->toField()->value().toDate();
        locked = !q->customerField()->isEnabled() && !q->fromField()->isEnabled();
        focusInWindow = QApplication::focusWidget() && w->isAncestorOf(QApplication::focusWidget());
        // An unknown number empties them.
        typeAndLeave(q->codeField()->text1(), "Q'%");
        ctmAfterUnknown = q->customerField()->text1()->text() + "|" + q->fromField()->value().toDate().toString();
        // Blank again: the customer takes input; a code with a quote is not on file.
        typeAndLeave(q->codeField()->text1(), "");
        typeInto(q->customerField()->text1(), "C'%");
        test::clickButton(q->okButton());  // as by its shortcut: the focus stays in the field
        stillOpen = w->isVisible();
        QCoreApplication::processEvents();
        focusKept = QApplication::focusWidget() == q->customerField()->text1();
        typeInto(q->customerField()->text1(), "");
        QTest::mouseClick(q->quitButton(), Qt::LeftButton);
    });
    const QString answer = call("quotsfmt");
    EXPECT_EQ(filled, "C002");
    EXPECT_EQ(from, QDate(2007, 12, 31));
    EXPECT_EQ(to, QDate(2007, 12, 31));
    EXPECT_TRUE(locked);
    EXPECT_TRUE(focusInWindow);  // locked, the fields pass the focus on, not out of the window
    EXPECT_EQ(ctmAfterUnknown, "|");
    EXPECT_TRUE(stillOpen);
    EXPECT_TRUE(focusKept);
    EXPECT_EQ(answers.texts(), (QStringList{"此資料不在檔內", "此資料不在檔內"}));
    EXPECT_EQ(answer, "NOSHOW    ");
}

// ---- Browse-all windows ----

TEST_F(ListsTest, BrowseAllWindowsSortSeekAndAnswer) {
    const struct {
        const char* window;
        const char* table;
        const char* setting301;
        test::BrowseAct act;
        QString firstHeader;
        QStringList order;  // column 1 top to bottom
        QString answer;
    } cases[] = {
        {"lookquotbrs", "quot", "0", {}, "Quotation No", {"Q001", "Q002", "Q003", "Q004"}, "Q001      "},
        // Dates sort by value and are sought as shown (1/31 = "1", month first).
        {"lookquotbrs", "quot", "0", {"Datadate", "01/05"}, "Quotation No", {"Q003", "Q001", "Q004", "Q002"}, "Q001      "},
        {"lookquotbrs", "quot", "0", {"Cust. Name", "Beta"}, "Quotation No", {"Q004", "Q001", "Q002", "Q003"}, "Q003      "},
        // Past the last key: no row, OK answers blanks; the seek keeps its case.
        {"lookquotbrs", "quot", "0", {"", "q"}, "Quotation No", {"Q001", "Q002", "Q003", "Q004"}, blanks()},
        {"lookquotbrs", "quot", "0", {"", "Q00"}, "Quotation No", {"Q001", "Q002", "Q003", "Q004"}, "Q001      "},
        {"lookquotbrs", "quot", "0", {"", "Q003", true}, "Quotation No", {"Q001", "Q002", "Q003", "Q004"}, blanks()},
        {"looksalcbrs", "salc", "0", {"", "S002"}, "S/C No", {"S001", "S002"}, "S002      "},
        {"looksalcbrs", "salc", "1", {"Buyer Order", "PO-2"}, "P/I No", {"S001", "S002"}, "S002      "},
    };
    test::setSetting(u'1', 31, "1");
    rt::init(2);
    for (const auto& c : cases) {
        test::setSetting(u'1', 301, QString::fromLatin1(c.setting301));
        const fw::BrowseRequest rows = test::browseCursor(caller, "st", QString::fromLatin1(c.table));
        Driver d;
        QStringList order;
        QString header, firstSort;
        d.on(QString::fromUtf8(QString::fromLatin1(c.table) == "quot" ? "客戶報價資料瀏覽" : "訂單資料瀏覽"), [&](QWidget* w) {
            auto* b = w->findChild<fw::BrowseWindow*>();
            ASSERT_TRUE(b);
            header = captions(b->showgrid1()).value(0);
            firstSort = b->sortList()->itemText(0);
            test::actOnBrowse(b, c.act, [&] { order = shownColumn(b->showgrid1(), 1); });
        });
        const QString answer = test::pickedFrom(caller, QString::fromLatin1(c.window), rows);
        EXPECT_EQ(answer, c.answer) << c.window << c.act.sort.toStdString() << c.act.seek.toStdString();
        EXPECT_EQ(order, c.order) << c.window << c.act.sort.toStdString();
        EXPECT_EQ(header, c.firstHeader) << c.window;
        EXPECT_EQ(firstSort, c.firstHeader) << c.window;
        caller->session().close("brs");
    }
}

// ---- The query's result set on both engines ----

class DocumentsTest : public test::DbTest {
protected:
    const db::Registry& registry() const override { return schema::registry(); }
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char* t : {"ctm", "quot"}) m_db->createTable(schema::registry().tableDef("st", t));
        insert("st.ctm", {"ctmno", "ectmname"}, {"C1", "Alpha"});
        insert("st.ctm", {"ctmno", "ectmname"}, {"C'%", "Quote"});
        insert("st.quot", {"quotno", "datadate", "ctmno"}, {"Q2", "2008-01-05", "C1"});
        insert("st.quot", {"quotno", "datadate", "ctmno"}, {"Q1", "2008-02-01", "C'%"});
        insert("st.quot", {"quotno", "datadate", "ctmno"}, {"Q3", "", "C1"});
        insert("st.quot", {"quotno", "datadate", "ctmno"}, {"Q4", "2007-12-31", "C404"});
    }
};

TEST_P(DocumentsTest, RangeAndCustomerAreBound) {
    const fw::DocQuery m{.table = "quot", .numberField = "quotno", .columns = {"quotno", "ctmno", "ectmname"},
                         .partner = md::customerPick()};
    const QDate jan5(2008, 1, 5), feb1(2008, 2, 1), dec31(2007, 12, 31);
    const struct {
        QDate from, to;
        QString ctmno;
        QStringList rows;
    } cases[] = {
        {dec31, feb1, "", {"Q4:C404:", "Q2:C1:Alpha", "Q1:C'%:Quote"}},
        {jan5, feb1, "C'%", {"Q1:C'%:Quote"}},  // quote and percent match only themselves
        {dec31, feb1, "C%", {}},
        {feb1, jan5, "", {}},
        // The empty date sorts first: no lower bound, or only the undated.
        {QDate(), jan5, "", {"Q3:C1:Alpha", "Q4:C404:", "Q2:C1:Alpha"}},
        {QDate(), QDate(), "", {"Q3:C1:Alpha"}},
        {jan5, QDate(), "", {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<db::Cursor> hits = fw::DocQueryWindow::documents(*m_db, m, c.from, c.to, c.ctmno, "hits");
        QStringList rows;
        for (hits->top(); hits->hasRow(); hits->skip())
            rows << hits->text("quotno") + ":" + hits->text("ctmno") + ":" + hits->text("ectmname");
        EXPECT_EQ(rows, c.rows) << c.from.toString(Qt::ISODate).toStdString() << " " << c.ctmno.toStdString();
    }
}

ZQ_ENGINES(DocumentsTest);

}  // namespace
}  // namespace zq::test
