// The figure of the shipping invoice window: invoice_save, a 50-line
// invoice against order balances saved through the window's save path
// (with the order lines' shipped quantities) against the same writes by
// hand in one transaction. Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QTest>

#include "sales/docbed.h"
#include "shipbed.h"
#include "shipping/invoice.h"
#include "timingfixture.h"

namespace zq {
namespace {

using shipping::InvoiceWindow;

// The fixture seeds one order, S1, with 50 lines under goods codes G001 to G050, all shipping
// 2024-02-01. Both ways of saving refer to these lines by order, goods and ship date, so a change
// to any of the three here must be made in the test body too.
class InvoiceTimings : public test::ShipBed {
public:
    static constexpr int kLines = 50;
    void SetUp() override {
        ShipBed::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the inserts would go on after a failed setup.
        if (HasFatalFailure()) return;
        test::setSetting(u'1', 305, "1");
        test::setSetting(u'1', 113, "1");  // no question after the save
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ectmname) VALUES ('C1', 'ALPHA CO.')");
        db::Transaction tx(db);
        for (int i = 1; i <= kLines; ++i)
            db.exec("INSERT INTO st.sitem (salcno, ctmno, goodno, shipdate, tradeqty, saleprice, line_no) "
                    "VALUES ('S1', 'C1', ?, '2024-02-01', 100000, 1.25, ?)",
                    {goods(i), i});
        tx.commit();
    }
    // Zero-padded to seven digits: 3 gives I0000003 and 1003 gives I0001003.
    static QString invoice(int i) { return QStringLiteral("I%1").arg(i, 7, 10, QChar(u'0')); }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')); }
};

TEST_F(InvoiceTimings, DISABLED_InvoiceSave) {
    const int runs = 5;
    auto& db = rt::database();
    MsgboxAnswerer answers;
    auto* w = openMenu<InvoiceWindow>("invoice", 2, 1);
    ASSERT_TRUE(w);
    test::saveFigure(
        "invoice_save", kLines, runs,
        [&](int run) {
            test::newDocument(w, {{"invono", invoice(run)}, {"ctmno", "C1"}, {"datadate", QDate(2024, 1, 5)}});
            test::appendLines(w->lines(), kLines, goods, {{"salcno", "S1"}, {"shipdate", QDate(2024, 2, 1)}});
        },
        [&](int) {
            // The answer is queued before the click because the question comes up while the click
            // is being handled. The figure is the time press puts into ms, so queueing stays
            // outside it.
            answers.queue(IdNo);  // the invoice asks to go on after every save
            double ms = 0;
            test::press(w, "savebtn", &ms);
            return ms;
        },
        [&](int run) {
            // The count shows that the save really wrote its 50 lines. A failed ASSERT leaves only
            // this lambda, not the whole test.
            ASSERT_EQ(db.scalar("SELECT COUNT(*) FROM tr.iitem WHERE invono = ?", {invoice(run)}).toInt(), kLines);
        },
        [&](int run) {
            // The offset of 1000 keeps the numbers written by hand apart from the window's, so
            // both can stay in tr.invoice.
            const QString hand = invoice(1000 + run);
            db.begin();
            // Line i has quantity i at 1.25, so the total is 1.25 * (1 + 2 + ... + 50) = 1.25 *
            // 1275 = 1593.75. It must be worked out again if kLines or the price changes.
            db.exec("INSERT INTO tr.invoice (invono, datadate, ctmno, amount, oamount) VALUES (?, ?, ?, ?, ?)",
                    {hand, QStringLiteral("2024-01-05"), QStringLiteral("C1"), 1593.75, 1593.75});
            for (int i = 1; i <= kLines; ++i) {
                db.exec("INSERT INTO tr.iitem (invono, datadate, ctmno, salcno, goodno, shipdate, tradeqty, "
                        "saleprice, line_no) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
                        {hand, QStringLiteral("2024-01-05"), QStringLiteral("C1"), QStringLiteral("S1"), goods(i),
                         QStringLiteral("2024-02-01"), i, 1.25, i});
                // Goods codes differ from line to line, so each update reaches one seeded row. One
                // run adds at most 50 to a line ordered at 100000.
                db.exec("UPDATE st.sitem SET shipqty = shipqty + ? WHERE salcno = ? AND goodno = ? AND shipdate = ?",
                        {i, QStringLiteral("S1"), goods(i), QStringLiteral("2024-02-01")});
            }
            db.commit();
        });
    for (const QString& text : answers.texts()) EXPECT_EQ(text.toStdString(), "存檔完畢!是否繼續");
}

}  // namespace
}  // namespace zq
