// The list windows of shipping invoices and packing lists, driven as a user
// drives them over built ST and TR databases: pick lists, select lists,
// recent invoice prices, query windows and browse-all windows, with what
// they answer and the public variables they set.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>

#include "framework/browsewindow.h"
#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/querywindow.h"
#include "runtime/init.h"
#include "shipbed.h"

namespace zq::test {
namespace {

// Seeds customers, invoices and packing lists, then drives the list windows over them through
// tables of cases. A case registers handlers on a Driver under the window captions before the
// call, because the window's answer comes back only when the call returns. The handler reads
// headings and rows from the grid first, then picks or cancels, and the checks follow the call.
// Cursors opened in the caller's session and the public variables outlive a case, so a case closes
// its cursors before the next one opens them again under the same names.
class InvoiceListsTest : public CallerBed<ShipBed> {
public:
    void SetUp() override {
        CallerBed::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the inserts below would run on a bed that was not built.
        if (HasFatalFailure()) return;
        // Fixes the program date, which the packing query takes as its range when no dates are
        // typed. The rows dated 2008-01-05 below depend on it.
        rt::state()._xtoday = QDate(2008, 1, 5);
        const QString ctm = QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, ectmname) VALUES (?, ?, ?)");
        exec(ctm, {"C001", "甲貿易", "Alpha Trading"});
        exec(ctm, {"C002", "乙公司", "Beta Co"});
        // Invoices out of date order, one of a customer no longer on file.
        const QString invoice = QStringLiteral(
            "INSERT INTO tr.invoice (invono, datadate, ctmno, contacter, payment, salcno2) VALUES (?, ?, ?, ?, ?, ?)");
        // Stored as IV003, IV001, IV002, IV004, which is neither number order (1, 2, 3, 4) nor
        // date order (3, 1, 4, 2), so a list that merely returned the stored order would fail both
        // kinds of check.
        exec(invoice, {"IV003", "2007-12-31", "C002", "Wang", "L/C", "S003"});
        exec(invoice, {"IV001", "2008-01-05", "C001", "Lee", "T/T", "S001"});
        exec(invoice, {"IV002", "2008-02-01", "C001", "Chen", "D/P", "S002"});
        // C404 has no row in st.ctm. A window that looks up the customer's name must still list
        // this invoice, with a blank name. Its date equals that of IV001, which makes a tie in
        // date order.
        exec(invoice, {"IV004", "2008-01-05", "C404", "Lin", "CAD", "S004"});
        // Packing lists of IV001 and IV003 only.
        const QString packing = QStringLiteral(
            "INSERT INTO tr.packing (invono, datadate, ctmno, payment, mdesc, invono2) VALUES (?, ?, ?, ?, ?, ?)");
        // The packing list carries its own customer and date, unlike invoice IV003 of C002. A
        // packing window that took the name from the invoice would show "Beta Co" instead of a
        // blank.
        exec(packing, {"IV003", "2008-01-05", "C404", "T/T", "TOOLS", "IV003"});
        // One day before the program date, so a packing query left at its default range lists
        // IV003 and leaves this one out.
        exec(packing, {"IV001", "2008-01-04", "C001", "L/C", "SCREWS", "IV001,IV002"});
    }
};

// ---- Pick lists ----

TEST_F(InvoiceListsTest, PickListsListFromTheTypedNumberOn) {
    const struct {
        const char* window;
        const char* caption;
        // The lower bound of the list, which need not be on file: "IV002" has no packing list, so
        // seekpack starts at IV003, and "Z" lies beyond every number and lists nothing.
        QString typed;
        // The row to pick, counted from 0, or -1 for Cancel: {1} over IV001, IV002, IV003, IV004
        // answers IV002.
        test::ListAct act;
        QStringList listed;
        QStringList names;
        // Compared after trimming. Cancel gives "NOSHOW", while OK on an empty list gives an empty
        // string, so the two stay distinguishable.
        QString answer;
    } cases[] = {
        {"seekinvo", "裝船出貨查詢視窗", "", {1}, {"IV001", "IV002", "IV003", "IV004"},
         {"Alpha Trading", "Alpha Trading", "Beta Co", ""}, "IV002"},
        {"seekinvo", "裝船出貨查詢視窗", "IV003", {0}, {"IV003", "IV004"}, {"Beta Co", ""}, "IV003"},
        {"seekinvo", "裝船出貨查詢視窗", "Z", {0}, {}, {}, ""},
        {"seekinvo", "裝船出貨查詢視窗", "", {-1}, {"IV001", "IV002", "IV003", "IV004"},
         {"Alpha Trading", "Alpha Trading", "Beta Co", ""}, "NOSHOW"},
        // Packing lists only; the view's name, blank for a customer not on file.
        {"seekpack", "裝船包裝查詢視窗", "", {1}, {"IV001", "IV003"}, {"Alpha Trading", ""}, "IV003"},
        {"seekpack", "裝船包裝查詢視窗", "IV002", {-1}, {"IV003"}, {""}, "NOSHOW"},
    };
    for (const auto& c : cases) {
        Driver d;
        QStringList listed, names, headers;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            auto* s = w->findChild<fw::Showgrid*>();
            headers = captions(s);
            // Columns count from 1 here, so 4 is the last of the four headings, the customer's
            // name. It is read before the action below, which ends the window.
            names = shownColumn(s, 4);
            actOnList(w, c.act, &listed);
        });
        EXPECT_EQ(call(QString::fromLatin1(c.window), fw::PickRequest{c.typed, 5, 10}).trimmed(), c.answer) << c.window << c.typed.toStdString();
        EXPECT_EQ(listed, c.listed) << c.window << c.typed.toStdString();
        EXPECT_EQ(names, c.names) << c.window << c.typed.toStdString();
        EXPECT_EQ(headers, (QStringList{"Invoice No", "Datadate", "客戶代號", "客戶名稱"})) << c.window;
    }
}

// ---- Select lists ----

TEST_F(InvoiceListsTest, SelectListsWriteCInvono) {
    const struct {
        const char* window;
        const char* caption;
        // Put in place of %1 in the query below, so that "WHERE 1 = 0" yields a result set with
        // all its columns but no rows.
        const char* where;
        test::ListAct act;
        // Compared untrimmed: the blanks that fill the number up to ten characters, and those in
        // front of it, are part of what is checked.
        QString answer;
    } cases[] = {
        // lookinvo drops the number's leading blanks; lookpack keeps them.
        {"lookinvo", "裝船出貨資料瀏覽", "", {0}, "IV9       "},
        {"lookinvo", "裝船出貨資料瀏覽", "", {1}, "IV001     "},
        {"lookpack", "裝船包裝資料瀏覽", "", {0}, "  IV9     "},
        // Cancel picks nothing.
        {"lookinvo", "裝船出貨資料瀏覽", "", {-1}, blanks()},
        {"lookpack", "裝船包裝資料瀏覽", "", {-1}, blanks()},
        // An empty result set: OK answers blanks.
        {"lookinvo", "裝船出貨資料瀏覽", "WHERE 1 = 0", {0}, blanks()},
    };
    for (const auto& c : cases) {
        // Date order puts '  IV9' of 2008-01-01 in row 0 and IV001 in row 1. The two leading
        // blanks are there to tell lookinvo and lookpack apart.
        resultSet("hits",
                  QStringLiteral("SELECT * FROM (SELECT '  IV9' AS invono, '2008-01-01' AS datadate, 'C404' AS ctmno, "
                                 "'' AS ectmname UNION ALL SELECT 'IV001', '2008-01-05', 'C001', 'Alpha Trading') h %1 "
                                 "ORDER BY datadate")
                      .arg(QString::fromLatin1(c.where)),
                  {"invono C(10)", "datadate D", "ctmno C(10)", "ectmname C(50)"});
        Driver d;
        QStringList headers;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            headers = captions(w->findChild<fw::Showgrid*>());
            actOnList(w, c.act, nullptr);
        });
        const QString answer = pickedFrom(caller, QString::fromLatin1(c.window));
        EXPECT_EQ(answer, c.answer) << c.window << c.act.row;
        EXPECT_EQ(headers, (QStringList{"Invoice No", "Datadate", "客戶代號", "客戶名稱"})) << c.window;
        // The next case opens "hits" again with its own condition.
        caller->session().close("hits");
    }
}

// ---- Recent prices ----

TEST_F(InvoiceListsTest, RecentInvoicePricesForInvoiceAndPurchaseCallers) {
    // A picture with two decimals. The list shows 12.34567 as 12.35 and 8 as 8.00, while the
    // answer keeps the stored price with all its decimals.
    rt::state().cPripic = "99999.99";
    const QString invoiceRows = QStringLiteral(
        "SELECT * FROM (SELECT '2008-02-01' AS datadate, 'IV002' AS invono, 'C001' AS ctmno, '甲貿易' AS ctmname, "
        "12.34567 AS saleprice, 'USD' AS curtype UNION ALL SELECT '2007-12-31', 'IV001', 'C001', '甲貿易', 8, 'EUR') "
        "p %1 ORDER BY datadate DESC");
    // Five decimals are needed to hold 12.34567, the price the first case expects back unrounded.
    const QStringList invoiceTypes{"datadate D",     "invono C(10)",      "ctmno C(10)",
                                   "ctmname C(50)", "saleprice N(14,5)", "curtype C(3)"};
    // The purchase rows name their fields differently (tradedate, tradeno, supno, supname) and
    // have no curtype. The same window must show them under the same six headings.
    const QString purchaseRows = QStringLiteral(
        "SELECT * FROM (SELECT '2008-03-01' AS tradedate, 'P0002' AS tradeno, 'S01' AS supno, '丙工廠' AS supname, "
        "7.5 AS saleprice UNION ALL SELECT '2008-01-02', 'P0001', 'S01', '丙工廠', 7) p %1 ORDER BY tradedate DESC");
    const QStringList purchaseTypes{"tradedate D", "tradeno C(10)", "supno C(10)", "supname C(50)", "saleprice N(14,4)"};
    const struct {
        bool purchase;
        const char* where;
        test::ListAct act;
        // Tells a picked price from none. The price alone cannot, since Cancel and an empty list
        // both read as 0.
        bool picked;
        QString price;
        QStringList numbers, currencies;
    } cases[] = {
        {false, "", {0}, true, "12.34567", {"IV002", "IV001"}, {"USD", "EUR"}},
        {false, "", {1}, true, "8", {"IV002", "IV001"}, {"USD", "EUR"}},
        {false, "", {-1}, false, "0", {"IV002", "IV001"}, {"USD", "EUR"}},
        // The purchase windows' receipt lines: no currency, the column stays blank.
        {true, "", {1}, true, "7", {"P0002", "P0001"}, {"", ""}},
        {true, "", {-1}, false, "0", {"P0002", "P0001"}, {"", ""}},
        // A supplier that never delivered: OK gives 0, the same as Cancel.
        {true, "WHERE 1 = 0", {0}, false, "0", {}, {}},
    };
    for (const auto& c : cases) {
        const QString where = QString::fromLatin1(c.where);
        resultSet("prices", (c.purchase ? purchaseRows : invoiceRows).arg(where), c.purchase ? purchaseTypes : invoiceTypes);
        // A second cursor opened after "prices", so the wanted one is not the latest in the
        // session. The name in cTfile is what points the window to it.
        resultSet("other", "SELECT ctmno FROM st.ctm", {"ctmno C(10)"});
        rt::state().cTfile = "prices";
        Driver d;
        QStringList headers, numbers, currencies, prices;
        d.on("最近訂單價格", [&](QWidget* w) {
            auto* s = w->findChild<fw::Showgrid*>();
            headers = captions(s);
            numbers = shownColumn(s, 2);
            prices = shownColumn(s, 5);
            currencies = shownColumn(s, 6);
            actOnList(w, c.act, nullptr);
        });
        // The request is empty: the window gets its rows through the caller's session and the name
        // in cTfile.
        const fw::WindowAnswer a = fw::callWindow("lookiprice", {}, caller);
        SCOPED_TRACE(std::string(c.purchase ? "purchase " : "invoice ") + c.where + std::to_string(c.act.row));
        EXPECT_EQ(a.picked(), c.picked);
        // An answer without a value becomes a zero Decimal here, which is why picked() is checked
        // separately above.
        EXPECT_EQ(a.as<Decimal>().value_or(Decimal()).toString(), c.price);
        EXPECT_EQ(headers, (QStringList{"資料日期", "INVO.NO", "客戶代號", "客戶名稱", "單    價", "幣    別"}));
        EXPECT_EQ(numbers, c.numbers);
        EXPECT_EQ(currencies, c.currencies);
        if (!c.purchase) {
            EXPECT_EQ(prices, (QStringList{"12.35", "8.00"}));
        }
        caller->session().close("prices");
        caller->session().close("other");
    }
}

// ---- Query windows ----

TEST_F(InvoiceListsTest, QueryWindowsAnswerANumberOrTheSelectListsPick) {
    // Wide enough for all four invoices, dated from 2007-12-31 to 2008-02-01.
    const QDate y2007(2007, 1, 1), y2009(2009, 1, 1);
    const struct {
        const char* window;
        const char* caption;
        const char* list;
        QueryAct act;
        // A typed number is answered at once without the list. With the number left blank, OK
        // opens the list over the date range and the customer.
        bool listOpens;
        QStringList listed;
        QString answer;
        QString name;  // in the name box when OK is pressed
        QStringList messages;
    } cases[] = {
        {"invosfmt", "裝船出貨查詢處理", "裝船出貨資料瀏覽", {"IV002", {}, {}, {}}, false, {}, "IV002     ", "Alpha Trading",
         {}},
        // The range in date order; the customer narrows it.
        {"invosfmt", "裝船出貨查詢處理", "裝船出貨資料瀏覽", {"", {}, y2007, y2009}, true,
         {"IV003", "IV001", "IV004", "IV002"}, "IV003     ", "", {}},
        {"invosfmt", "裝船出貨查詢處理", "裝船出貨資料瀏覽", {"", "C001", y2007, y2009}, true, {"IV001", "IV002"},
         "IV001     ", "Alpha Trading", {}},
        {"invosfmt", "裝船出貨查詢處理", "裝船出貨資料瀏覽", {"IV001", {}, {}, {}, true}, false, {}, "NOSHOW    ",
         "Alpha Trading", {}},
        // An invoice without a packing list is not on file for packsfmt, yet answered.
        {"packsfmt", "裝船包裝查詢處理", "裝船包裝資料瀏覽", {"IV002", {}, {}, {}}, false, {}, "IV002     ", "",
         {"此資料不在檔內"}},
        {"packsfmt", "裝船包裝查詢處理", "裝船包裝資料瀏覽", {"IV003", {}, {}, {}}, false, {}, "IV003     ", "", {}},
        // The default range is the program date; a customer not on file, a blank name.
        {"packsfmt", "裝船包裝查詢處理", "裝船包裝資料瀏覽", {"", {}, {}, {}}, true, {"IV003"}, "IV003     ", "", {}},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        Driver d;
        QString name;
        QStringList listed, fields;
        bool opened = false;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) { fillQuery(w, c.act, &name); });
        // Registered for every case, though the list may not open. If it does not, `opened` stays
        // false and `listed` stays empty, which is what the typed-number and Cancel cases expect.
        d.on(QString::fromUtf8(c.list), [&](QWidget* w) {
            opened = true;
            // Takes the fields of the cursor behind the grid, not the headings, because the
            // packing result set holds more fields than the list shows.
            if (auto* s = w->findChild<fw::Showgrid*>(); s && s->model())
                for (const db::CursorColumn& col : s->model()->cursor().columns()) fields << col.def.name;
            // Picks the first row, so where the list opens the expected answer is the first number
            // in `listed`.
            actOnList(w, {0}, &listed);
        });
        const QString answer = call(QString::fromLatin1(c.window));
        SCOPED_TRACE(std::string(c.window) + " " + c.act.number.toStdString());
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(opened, c.listOpens);
        EXPECT_EQ(listed, c.listed);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(answers.texts(), c.messages);
        // Without the list no fields were gathered, so the checks below would have nothing to
        // compare.
        if (!opened) continue;
        // The packing query's result set holds every header field of the packing lists.
        if (QString::fromLatin1(c.window) == "packsfmt")
            for (const char* f : {"invono2", "shipmark", "remark", "photopath", "ectmname"})
                EXPECT_TRUE(fields.contains(f)) << f;
        else
            EXPECT_EQ(fields, (QStringList{"invono", "datadate", "ctmno", "ectmname"}));
    }
}

// ---- Browse-all windows ----

TEST_F(InvoiceListsTest, BrowseAllWindowsSortSeekAndAnswer) {
    const struct {
        const char* window;
        const char* setting301;
        BrowseAct act;
        // The order after the sort is chosen. By date IV003 of 2007-12-31 comes first; compared as
        // month-first text, 12/31 would come last.
        QStringList order;  // column 1 top to bottom
        int marked;         // the sort column
        // The row the seek lands on, matched by the start of the shown text: "Beta" finds "Beta
        // Co" of IV003, and "01/05" the first of two rows with that date, IV001. "Z" matches
        // nothing and gives blanks.
        QString answer;
    } cases[] = {
        {"lookinvobrs", "0", {}, {"IV001", "IV002", "IV003", "IV004"}, 1, "IV001     "},
        // Dates sort by value and are sought as shown (1/31 = "1", month first).
        {"lookinvobrs", "0", {"Datadate", "01/05"}, {"IV003", "IV001", "IV004", "IV002"}, 2, "IV001     "},
        // A customer not on file has a null name and comes first.
        {"lookinvobrs", "1", {"Cust. Name", "Beta"}, {"IV004", "IV001", "IV002", "IV003"}, 4, "IV003     "},
        {"lookinvobrs", "0", {"", "Z"}, {"IV001", "IV002", "IV003", "IV004"}, 1, blanks()},
        // Cancel blanks the invoice browse's answer.
        {"lookinvobrs", "0", {"", "IV003", true}, {"IV001", "IV002", "IV003", "IV004"}, 1, blanks()},
        {"lookpackbrs", "0", {}, {"IV001", "IV003"}, 1, "IV001     "},
        {"lookpackbrs", "0", {"Payment", "T"}, {"IV001", "IV003"}, 7, "IV003     "},
        {"lookpackbrs", "0", {"Cust Name", {}}, {"IV003", "IV001"}, 4, "IV003     "},
        // Cancel is the packing browse's "NOSHOW".
        {"lookpackbrs", "0", {"", "", true}, {"IV001", "IV003"}, 1, "NOSHOW"},
    };
    // Set before rt::init runs, whereas 301 changes for each case afterwards, so the last invoice
    // heading has to follow the value in force when the window opens.
    test::setSetting(u'1', 31, "1");
    rt::init(2);
    for (const auto& c : cases) {
        const bool invoices = QString::fromLatin1(c.window) == "lookinvobrs";
        test::setSetting(u'1', 301, QString::fromLatin1(c.setting301));
        const fw::BrowseRequest rows = browseCursor(caller, "tr", invoices ? "invoice" : "packing");
        Driver d;
        QStringList order, headers, sorts;
        // No column has this number, so a handler that never ran shows up as a mismatch.
        int marked = -1;
        d.on(invoices ? QStringLiteral("裝船發票資料瀏覽") : QStringLiteral("裝船包裝(PACKING)資料瀏覽"), [&](QWidget* w) {
            auto* b = w->findChild<fw::BrowseWindow*>();
            // A failed assertion here leaves the handler only; the test goes on after the call.
            ASSERT_TRUE(b);
            headers = captions(b->showgrid1());
            for (int i = 0; i < b->sortList()->count(); ++i) sorts << b->sortList()->itemText(i);
            // The reading is handed over as a callback so that it sees the rows after the sort was
            // chosen and while the window is still open.
            actOnBrowse(b, c.act, [&] {
                order = shownColumn(b->showgrid1(), 1);
                marked = b->highlighted();
            });
        });
        // Taken untrimmed, since the packing browse's "NOSHOW" comes without the padding that the
        // numbers carry.
        const QString answer = fw::callWindow(QString::fromLatin1(c.window), rows, caller).value;
        SCOPED_TRACE(std::string(c.window) + " " + c.act.sort.toStdString() + " " + c.act.seek.toStdString());
        EXPECT_EQ(answer, c.answer);
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(marked, c.marked);
        if (invoices) {
            EXPECT_EQ(headers.size(), 19);
            // Index 18 is the last of the 19 headings, the one that setting 301 switches between
            // "S/C NO" and "P/I NO".
            EXPECT_EQ(headers.value(18), QString::fromLatin1(c.setting301) == "0" ? "S/C NO" : "P/I NO");
            EXPECT_EQ(sorts, (QStringList{"Invoice No", "Datadate", "Customer no", "Cust. Name"}));
        } else {
            EXPECT_EQ(headers, (QStringList{"Invoice No", "Datadate", "Cust No", "Cust Name", "Invoice of", "Price Term",
                                            "Payment", "Shipped Per", "Shipment From", "Shipment To"}));
            // The packing browse sorts by its first seven columns, up to Payment; the three
            // shipping columns after it are shown but not offered.
            EXPECT_EQ(sorts, headers.mid(0, 7));
        }
        // The next case browses under the same cursor name, possibly over the other table.
        caller->session().close("brs");
    }
}

}  // namespace
}  // namespace zq::test
