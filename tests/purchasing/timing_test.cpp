// receipt_save: a 50-line purchase receipt saved through the window's save
// path (the moving-average cost and the postings to goods and warehouse
// included) against the same writes done by hand in one transaction. Run by
// hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include "framework/recordbed.h"
#include "purchasing/input.h"
#include "purchasing/register.h"
#include "sales/docbed.h"
#include "shipments/register.h"
#include "timingfixture.h"

namespace zq {
namespace {

using purchasing::InputWindow;

// Weighs the receipt window's save against plain SQL that writes a receipt of the same length.
// SetUp fills goods and warehouse W1 with fifty items of quantity 100000 and cost 1, and the one
// test hands the open window and a hand-written transaction to stockSaveFigure. Both key makers,
// receipt and goods, go along with them, so the item codes must stay those that SetUp inserted.
class ReceiptTimings : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // inserts would run on a half-built bed.
        if (HasFatalFailure()) return;
        rt::state()._xtoday = QDate(2024, 3, 1);
        test::setSetting(u'5', 110, "1");
        test::setSetting(u'1', 242, "2");
        shipments::registerWindows();
        purchasing::registerWindows();
        auto& db = rt::database();
        db.exec("INSERT INTO st.sup (supno) VALUES ('S1')");
        db.begin();
        // Counts from 1 to 50 like the hand-written loop below. An UPDATE for a code not inserted
        // here would change no row and raise no error, which would make the hand side cheaper
        // unnoticed.
        for (int i = 1; i <= 50; ++i) {
            db.exec("INSERT INTO st.goods (goodno, quantity, cost) VALUES (?, 100000, 1)", {goods(i)});
            db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', ?, 100000)", {goods(i)});
        }
        db.commit();
    }
    void TearDown() override {
        RecordBed::TearDown();
        rt::unregisterWindow("input");
    }
    // Pads with zeros to seven digits: receipt(1001) gives R0001001.
    static QString receipt(int i) { return QStringLiteral("R%1").arg(i, 7, 10, QChar(u'0')); }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')); }
};

TEST_F(ReceiptTimings, DISABLED_ReceiptSave) {
    const int lines = 50, runs = 5;
    auto& db = rt::database();
    MsgboxAnswerer answers{IdNo, IdNo, IdNo, IdNo, IdNo};
    QWidget* opened = rt::openWindow("input", 7, 17);
    auto* w = qobject_cast<InputWindow*>(opened);
    if (!w && opened) w = opened->findChild<InputWindow*>();
    ASSERT_TRUE(w);
    test::stockSaveFigure("receipt_save", w, lines, runs, "supno", "S1", receipt, goods, "ipitem", [&](int run) {
        const QString hand = receipt(1000 + run);
        db.begin();
        // The header figures are worked out beforehand: quantities 1 to 50 add up to 1275, times
        // 1.25 is 1593.75, rounded to 1594, and with the tax of 80 the total is 1674. Changing the
        // line count or the price calls for new constants.
        db.exec("INSERT INTO st.inp (tradeno, tradedate, supno, stno, amount, tax, tamount) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {hand, QStringLiteral("2024-03-01"), QStringLiteral("S1"), QStringLiteral("W1"), 1594, 80, 1674});
        for (int i = 1; i <= lines; ++i) {
            db.exec("INSERT INTO st.ipitem (tradeno, tradedate, supno, goodno, tradeqty, saleprice, line_no, taxamt) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {hand, QStringLiteral("2024-03-01"), QStringLiteral("S1"), goods(i), i, 1.25, i, 0.06});
            // The cost is a constant, so the hand side does the write but not the averaging. The
            // quantity is added to what is there and grows from run to run.
            db.exec("UPDATE st.goods SET quantity = quantity + ?, cost = ?, lastin = ? WHERE goodno = ?",
                    {i, 1.01, QStringLiteral("2024-03-01"), goods(i)});
            db.exec("UPDATE st.dgoods SET quantity = quantity + ? WHERE stno = 'W1' AND goodno = ?", {i, goods(i)});
        }
        db.commit();
    });
}

}  // namespace
}  // namespace zq
