// The figures of the customer order window: order_save, a 50-line order
// saved through the window's save path against the same rows written by
// hand in one transaction; doc_open, the window opened on an order among
// 100,000 orders (5 lines each) against among 1,000. Run by hand:
// --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QTest>

#include <algorithm>
#include <cstdio>

#include "framework/recordbed.h"
#include "sales/docbed.h"
#include "sales/register.h"
#include "sales/salc.h"
#include "timingfixture.h"

namespace zq {
namespace {

using sales::SalcWindow;

// The fixture readies the record bed, fixes the program date and two settings, registers the sales
// windows and adds customer C1, so that openOn can bring up the order window on a number or empty.
// The save test hands saveFigure callbacks that fill the window, press its save button, count the
// stored lines and write an equal order by hand. The open test refills the two order tables for
// two sizes, takes the best of its counted runs for each and judges the ratio.
class SalcTimings : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal assertion in the base set-up leaves just that function, so the failure has to be
        // asked for here before the database is used.
        if (HasFatalFailure()) return;
        rt::state()._xtoday = QDate(2024, 1, 5);
        test::setSetting(u'1', 309, "1");
        test::setSetting(u'1', 113, "1");  // no question after the save
        sales::registerWindows();
        rt::database().exec("INSERT INTO st.ctm (ctmno, ectmname) VALUES ('C1', 'ALPHA CO.')");
    }
    void TearDown() override {
        RecordBed::TearDown();
        rt::unregisterWindow("salc");
    }
    // Padding to seven digits keeps text order equal to number order: order(500) is S0000500 and
    // sorts before S0001000.
    static QString order(int i) { return QStringLiteral("S%1").arg(i, 7, 10, QChar(u'0')); }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')); }
    SalcWindow* openOn(const QString& number) {
        QWidget* opened = rt::openWindow("salc", 1, 2, rt::OpenAt{number});
        return opened ? opened->findChild<SalcWindow*>() : nullptr;
    }
};

TEST_F(SalcTimings, DISABLED_OrderSave) {
    const int lines = 50, runs = 5;
    auto& db = rt::database();
    MsgboxAnswerer answers;
    SalcWindow* w = openOn({});
    ASSERT_TRUE(w);
    test::saveFigure(
        "order_save", lines, runs,
        [&](int run) {
            test::newDocument(w, {{"salcno", order(run)}, {"ctmno", "C1"}, {"datadate", QDate(2024, 1, 5)}});
            test::appendLines(w->lines(), lines, goods, {{"shipdate", QDate(2024, 2, 1)}});
        },
[&](int) {
            double ms = 0;
            test::press(w, "savebtn", &ms);
            return ms;
        },
        [&](int run) {
            ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM st.sitem WHERE salcno = ?", {order(run)}).toInt(), lines);
        },
        [&](int run) {
            // Numbers from 1000 up keep the hand-written orders apart from those the window saves
            // under order(run). The amount is the sum of the lines: quantities 1 to 50 add up to
            // 1275, times 1.25 gives 1593.75.
            const QString hand = order(1000 + run);
            db.begin();
            db.exec("INSERT INTO st.salc (salcno, datadate, ctmno, amount, dts) VALUES (?, ?, ?, ?, ?)",
                    {hand, QStringLiteral("2024-01-05"), QStringLiteral("C1"), 1593.75, QStringLiteral("TR-出口貿易")});
            for (int i = 1; i <= lines; ++i)
                db.exec("INSERT INTO st.sitem (salcno, datadate, ctmno, goodno, shipdate, tradeqty, saleprice, line_no) "
                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                        {hand, QStringLiteral("2024-01-05"), QStringLiteral("C1"), goods(i), QStringLiteral("2024-02-01"),
                         i, 1.25, i});
            db.commit();
        });
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join('|').toStdString();
}

TEST_F(SalcTimings, DISABLED_DocOpen) {
    auto fill = [&](int n) {
        auto& db = rt::database();
        db.exec("DELETE FROM st.salc");
        db.exec("DELETE FROM st.sitem");
        db.begin();
        for (int i = 1; i <= n; ++i) {
            db.exec("INSERT INTO st.salc (salcno, datadate, ctmno) VALUES (?, '2024-01-05', 'C1')", {order(i)});
            for (int k = 1; k <= 5; ++k)
                db.exec("INSERT INTO st.sitem (salcno, goodno, shipdate, tradeqty, line_no) "
                        "VALUES (?, ?, '2024-02-01', 1, ?)",
                        {order(i), goods(k), k});
        }
        db.commit();
    };
    const int sizes[2] = {1000, 100000};
    double ms[2];
    for (int k = 0; k < 2; ++k) {
        fill(sizes[k]);
        const QString middle = order(sizes[k] / 2);
        // Starts above any real time, so the first counted run replaces it. Taking the minimum
        // drops runs slowed by other work on the machine.
        ms[k] = 1e300;
        for (int run = 0; run < 4; ++run) {  // the first warms
            SalcWindow* w = nullptr;
            const double t = test::msOf([&] {
                w = openOn(middle);
                QCoreApplication::processEvents();
            });
            ASSERT_TRUE(w);
            ASSERT_EQ(w->header().text("salcno"), middle);
            ASSERT_EQ(w->lines().rowsInOrder(), 5);
            if (run > 0) ms[k] = std::min(ms[k], t);
            ASSERT_TRUE(w->close());
            // processEvents does not deliver deferred deletions posted at this level, so they are
            // sent by hand; otherwise closed widgets could pile up and weigh on the next run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    std::printf("doc_open: 1,000 orders %.1f ms, 100,000 orders %.1f ms, ratio %.2f\n", ms[0], ms[1], ms[1] / ms[0]);
    // A ratio holds on slow and fast machines alike: 4 ms against 6 ms passes, 4 ms against 7 ms
    // fails.
    EXPECT_LE(ms[1] / ms[0], 1.5);
}

}  // namespace
}  // namespace zq
