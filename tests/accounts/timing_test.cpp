// The figure of the write-off windows: writeoff_save, a receipt write-off of
// 50 slips saved through the window's save path against the minimal
// statements written by hand in one transaction. Run by hand:
// --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "accounts/cashin.h"
#include "accounts/register.h"
#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "timingfixture.h"

namespace zq {
namespace {

class WriteOffTimings : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the code below would run on a bed that was not set up.
        if (HasFatalFailure()) return;
        test::setSetting(u'1', 113, "1");  // no question after the save
        test::setSetting(u'5', 132, "0");
        accounts::registerWindows();
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, usecredit) VALUES ('C1', 'ALPHA', 100000)");
        db.begin();
        // Each slip starts with 1000 unpaid. The test pays 10 on it in all, so no slip is closed
        // and later runs can write off the same slips again.
        for (int i = 1; i <= kSlips; ++i)
            db.exec("INSERT INTO st.outp (tradeno, ctmno, amount, tamount, unpay, clsmark) VALUES (?, 'C1', 1000, 1000, 1000, 'N')",
                    {slip(i)});
        db.commit();
    }
    void TearDown() override {
        RecordBed::TearDown();
        for (const char* n : {"cashin", "cashout", "cashckin", "cashckot"}) rt::unregisterWindow(n);
    }
    static QString slip(int i) { return QStringLiteral("S%1").arg(i, 5, 10, QChar(u'0')); }
    static constexpr int kSlips = 50;
};

TEST_F(WriteOffTimings, DISABLED_WriteoffSave) {
    const int runs = 5;
    auto& db = rt::database();
    MsgboxAnswerer answers;
    // Queued before the window opens, one answer for each of the five saves.
    for (int run = 0; run < runs; ++run) answers.queue(IdNo);  // no further write-off after each save
    QWidget* opened = rt::openWindow("cashin", 7, 41);
    auto* w = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(w);
    double window = 1e300, direct = 1e300;
    for (int run = 0; run < runs; ++run) {
        test::press(w, "newbtn");
        w->header().setValue("ctmno", "C1");
        // The header totals have to agree with the lines entered below: 50 slips at 1 each make
        // 50.
        w->header().setValue("cashpay", kSlips);
        w->header().setValue("totpay", kSlips);
        db::Cursor& l = w->slipRows();
        for (int i = 1; i <= kSlips; ++i) {
            l.append();
            l.setValue("tradeno", slip(i));
            l.setValue("tpay", 1);
        }
        double saved = 0;
        // The time of this press alone goes into saved; filling in the header and the lines is not
        // measured.
        test::press(w, "savebtn", &saved);
        window = std::min(window, saved);
        // The rows written by hand carry numbers starting with H and are left out, so the count is
        // the window's own: 50 after the first run, 250 after the fifth.
        ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM st.stcashtra WHERE cashino NOT LIKE 'H%'").toInt(), kSlips * (run + 1));

        const QString hand = QStringLiteral("H%1").arg(run);
        // The hand-written side does the same work in one transaction: the customer's credit, the
        // 50 slips, the receipt header and its 50 lines.
        direct = std::min(direct, test::msOf([&] {
            db.begin();
            db.exec("UPDATE st.ctm SET usecredit = usecredit - ? WHERE ctmno = ?", {kSlips, QStringLiteral("C1")});
            // SQL reads the old column values on the right of SET, so the payment is added again
            // in unpay and clsmark. That is why 1 is bound three times. A first payment on an
            // undiscounted slip leaves 1000 - (0 + 1) = 999 and the mark N.
            for (int i = 1; i <= kSlips; ++i)
                db.exec("UPDATE st.outp SET moneypay = moneypay + ?, unpay = tamount - (moneypay + ?) - discount, "
                        "clsmark = CASE WHEN tamount - (moneypay + ?) - discount = 0 THEN 'Y' ELSE 'N' END "
                        "WHERE tradeno = ?",
                        {1, 1, 1, slip(i)});
            db.exec("INSERT INTO st.stcashin (cashino, ctmno, cashpay, totpay) VALUES (?, ?, ?, ?)",
                    {hand, QStringLiteral("C1"), kSlips, kSlips});
            for (int i = 1; i <= kSlips; ++i)
                db.exec("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES (?, ?, ?, 0)", {hand, slip(i), 1});
            db.commit();
        }));
    }
    // The continue question of each save, and nothing else.
    ASSERT_EQ(answers.texts().size(), runs) << answers.texts().join('|').toStdString();
    for (const QString& t : answers.texts()) EXPECT_TRUE(t.contains(u"是否繼續")) << t.toStdString();
    // Both sides pay 1 on each slip in each run, so slip 1 ends at 10. A lower figure means that
    // one side skipped its update and its time is worthless.
    EXPECT_EQ(db.scalar("SELECT moneypay FROM st.outp WHERE tradeno = ?", {slip(1)}).toInt(), 2 * runs);
    std::printf("writeoff_save: %d slips, window %.1f ms, direct %.1f ms, ratio %.2f\n", kSlips, window, direct,
                window / direct);
    EXPECT_LE(window / direct, 3.0);
}

}  // namespace
}  // namespace zq
