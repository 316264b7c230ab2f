// The posting rules of the write-offs, each case checked on the stored
// slips, returns, used credit and cheque rows; allocation on its examples.
#include <gtest/gtest.h>

#include "accountsbed.h"
#include "platform/db/database.h"

namespace zq::test {
namespace {

using accounts::SlipRow;
using accounts::WriteOff;

// Amounts are given as text, so a value such as 100.004 reaches the posting exactly and not
// through a binary fraction.
Decimal d(const char* v) { return Decimal::fromString(QString::fromLatin1(v)); }

// W1 of C1: S1 settled by 90 cash and 10 discount, S2 paid 40, R1 used, cheque CK1 of 60.
WriteOff w1() {
    // A row's tpay includes its tdis: S1's 100 with a discount of 10 is stored as 90 and 10. The
    // total of 140 is 100 plus 40, and C1's credit falls by it from 1000 to 860.
    return WriteOff{.cashino = QStringLiteral("W1"),
                    .party = QStringLiteral("C1"),
                    .datadate = QDate(2024, 3, 1),
                    .totpay = d("140"),
                    .checkpay = d("60"),
                    .checkno = QStringLiteral("CK1"),
                    .paybank = QStringLiteral("FIRST BANK"),
                    .slips = {{QStringLiteral("S1"), d("100"), d("10")}, {QStringLiteral("S2"), d("40"), d("0")}},
                    .returns = {QStringLiteral("R1")}};
}

// No before means a write-off being added, no after one being deleted. The lists hold the
// untouched rows too, so a posting that strays onto another document fails the case.
struct Case {
    const char* name;
    std::optional<WriteOff> before, after;
    QStringList slips, returns, credit, cheques;
};

// An entry reads number, cash, discount, balance and closed mark: W1 takes S2 from 0/0/200/N to
// 40/0/160/N, still open.
const QStringList kOpenSlips{"S1:0/0/100/N", "S2:0/0/200/N", "S3:0/0/50/N", "S4:0/0/100.004/N"};
// The second figure is what has been used and the third what is left: using R1 up turns 1/0/30/N
// into 2/30/0/Y.
const QStringList kOpenReturns{"R1:1/0/30/N", "R2:1/0/20/N"};
const QStringList kW1Slips{"S1:90/10/0/Y", "S2:40/0/160/N", "S3:0/0/50/N", "S4:0/0/100.004/N"};
const QStringList kW1Returns{"R1:2/30/0/Y", "R2:1/0/20/N"};
// A cheque of another write-off under the same number CK1. It stays in each expected list, so W1's
// cheque must be found by number and write-off together; by number alone, deleting W1 would take
// this row as well.
const QString kOther = QStringLiteral("CK1/W9/7/C2");

std::vector<Case> cases() {
    WriteOff changed = w1();
    // S1 shrinks and loses its discount, S2 goes and S4 comes in. S1 must open again at 100 - 50 =
    // 50 and S2 return to its full 200.
    changed.slips = {{QStringLiteral("S1"), d("50"), d("0")}, {QStringLiteral("S4"), d("100"), d("0")}};
    changed.totpay = d("150");
    changed.checkpay = d("75");
    WriteOff moved = w1();
    moved.party = QStringLiteral("C2");
    moved.slips = {{QStringLiteral("S3"), d("50"), d("0")}};
    moved.returns = {QStringLiteral("R2")};
    // Credit moves by this total and not by the sum of the slips: C2 goes from 500 to 430 though
    // S3 takes 50, and C1 gets its whole 140 back.
    moved.totpay = d("70");
    WriteOff dropped = w1();
    // The total stays at 140 although the remaining slip takes 40, so the credit must stay at 860
    // while S1 and R1 are released.
    dropped.slips = {{QStringLiteral("S2"), d("40"), d("0")}};
    dropped.returns = {};
    WriteOff renumbered = w1();
    renumbered.checkno = QStringLiteral("CK2");
    WriteOff cleared = w1();
    // The cheque amount is still 60; the blank number alone is what removes W1's cheque row.
    cleared.checkno.clear();
    return {
        {"NewWriteOff", std::nullopt, w1(), kW1Slips, kW1Returns, {"C1:860", "C2:500"},
         {"CK1/W1/60/C1", kOther}},
        {"EditWithNoChange", w1(), w1(), kW1Slips, kW1Returns, {"C1:860", "C2:500"}, {"CK1/W1/60/C1", kOther}},
        // S4's 0.004 left is 0 at two decimals: closed, its balance kept.
        {"EditThatChangesAmounts", w1(), changed, {"S1:50/0/50/N", "S2:0/0/200/N", "S3:0/0/50/N", "S4:100/0/0.004/Y"},
         kW1Returns, {"C1:850", "C2:500"}, {"CK1/W1/75/C1", kOther}},
        {"CustomerChange", w1(), moved, {"S1:0/0/100/N", "S2:0/0/200/N", "S3:50/0/0/Y", "S4:0/0/100.004/N"},
         {"R1:1/0/30/N", "R2:2/20/0/Y"}, {"C1:1000", "C2:430"}, {"CK1/W1/60/C2", kOther}},
        {"DroppedRows", w1(), dropped, {"S1:0/0/100/N", "S2:40/0/160/N", "S3:0/0/50/N", "S4:0/0/100.004/N"},
         kOpenReturns, {"C1:860", "C2:500"}, {"CK1/W1/60/C1", kOther}},
        {"Delete", w1(), std::nullopt, kOpenSlips, kOpenReturns, {"C1:1000", "C2:500"}, {kOther}},
        {"ChequeNumberChanged", w1(), renumbered, kW1Slips, kW1Returns, {"C1:860", "C2:500"},
         {kOther, "CK2/W1/60/C1"}},
        {"ChequeNumberCleared", w1(), cleared, kW1Slips, kW1Returns, {"C1:860", "C2:500"}, {kOther}},
    };
}

class PostingTest : public AccountsBed {
protected:
    void postIn(const std::optional<WriteOff>& before, const std::optional<WriteOff>& after) {
        db::Transaction tx(rt::database());
        // The 2 is the number of decimals at which a balance counts as settled.
        accounts::post(rt::database(), accounts::receiptSide(), before, after, 2);
        tx.commit();
    }
};

TEST_P(PostingTest, EachCaseLeavesTheDocumentsCreditAndChequesAsARecountWould) {
    db::Database& db = rt::database();
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        // Each case in a transaction of its own, rolled back after its checks.
        db::Transaction tx(db);
        // The old state is posted first, from nothing, so the tables hold what the next call has
        // to take back. In the amounts case C1's credit goes 1000, 860, then 850.
        if (c.before) accounts::post(db, accounts::receiptSide(), std::nullopt, c.before, 2);
        accounts::post(db, accounts::receiptSide(), c.before, c.after, 2);
        EXPECT_EQ(slips(), c.slips);
        EXPECT_EQ(returns(), c.returns);
        EXPECT_EQ(credit(), c.credit);
        EXPECT_EQ(cheques(), c.cheques);
    }
    // After the last rollback the slips are as the bed filled them, which shows that no case
    // started from the leavings of another.
    EXPECT_EQ(slips(), kOpenSlips);
}

TEST_P(PostingTest, AFailedWriteMovesNothing) {
    // This posting is committed, so it is the state the abandoned delete below has to fall back
    // to.
    postIn(std::nullopt, w1());
    {
        db::Transaction tx(rt::database());
        accounts::post(rt::database(), accounts::receiptSide(), w1(), std::nullopt, 2);
        // The transaction ends without its commit: the save failed after posting.
    }
    EXPECT_EQ(slips(), kW1Slips);
    EXPECT_EQ(returns(), kW1Returns);
    EXPECT_EQ(credit(), (QStringList{"C1:860", "C2:500"}));
    EXPECT_EQ(cheques(), (QStringList{"CK1/W1/60/C1", kOther}));
}

TEST_P(PostingTest, StoredWriteOffIsReadBackAsPosted) {
    db::Database& db = rt::database();
    db.exec(QStringLiteral("INSERT INTO st.stcashin (cashino, ctmno, datadate, totpay, checkpay, checkno, paybank) "
                           "VALUES ('W1', 'C1', '2024-03-01', 140, 60, 'CK1', 'FIRST BANK')"));
    // S2 is stored before S1 and a row of W2 is mixed in, so the checks below see both the
    // ordering by slip number and the restriction to W1.
    db.exec(QStringLiteral("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES "
                           "('W1', 'S2', 40, 0), ('W1', 'S1', 100, 10), ('W2', 'S3', 5, 0)"));
    // R2 carries a cashmark of 0 and must not come back among the returns.
    db.exec(QStringLiteral("INSERT INTO st.stcashtrb (cashino, tradeno, cashmark) VALUES ('W1', 'R1', 1), ('W1', 'R2', 0)"));
    const auto w = accounts::storedWriteOff(db, accounts::receiptSide(), QStringLiteral("W1"));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->party, "C1");
    EXPECT_EQ(w->totpay, d("140"));
    EXPECT_EQ(w->checkno, "CK1");
    // This stops the test on a wrong count, since the next lines index into the list.
    ASSERT_EQ(w->slips.size(), 2);
    EXPECT_EQ(w->slips[0].tradeno, "S1");
    EXPECT_EQ(w->slips[0].tdis, d("10"));
    EXPECT_EQ(w->returns, QStringList{"R1"});
    // A number not on file gives an empty optional, not a blank write-off.
    EXPECT_FALSE(accounts::storedWriteOff(db, accounts::receiptSide(), QStringLiteral("W7")));
}

TEST_P(PostingTest, PaymentsPostOnReceiptsWithoutCreditAndFileThePayee) {
    // P2's 80 holds a discount of 5, so it is stored as 75 and 5. The bank name has fifteen
    // characters, too long for the cheque register.
    const WriteOff pay{.cashino = QStringLiteral("X1"),
                       .party = QStringLiteral("V1"),
                       .totpay = d("105"),
                       .checkpay = d("105"),
                       .checkno = QStringLiteral("CQ1"),
                       .paybank = QStringLiteral("一二三四五六七八九十一二三四五"),
                       .slips = {{QStringLiteral("P2"), d("80"), d("5")}},
                       .returns = {QStringLiteral("Q1")}};
    db::Database& db = rt::database();
    {
        db::Transaction tx(db);
        accounts::post(db, accounts::paymentSide(), std::nullopt, pay, 2);
        tx.commit();
    }
    EXPECT_EQ(slips(QStringLiteral("st.inp")), (QStringList{"P1:0/0/300/N", "P2:75/5/0/Y"}));
    EXPECT_EQ(returns(QStringLiteral("st.inpback")), QStringList{"Q1:2/25/0/Y"});
    // The payment of 105 leaves the customers' credit alone; the receipt side would have lowered
    // it.
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));
    EXPECT_EQ(cheques(QStringLiteral("ck.checkout"), "supno"), QStringList{"CQ1/X1/105/V1"});
    // The bank cut to the register's 20 bytes, the payee as the supplier is on file.
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT paybank FROM ck.checkout")).toString(), "一二三四五六七八九十");
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT chksname FROM ck.checkout")).toString(), "VENDOR ONE");
    {
        db::Transaction tx(db);
        accounts::post(db, accounts::paymentSide(), pay, std::nullopt, 2);
        tx.commit();
    }
    // Deleting gives P2 its 80 back, discount included: 75 + 5.
    EXPECT_EQ(slips(QStringLiteral("st.inp")), (QStringList{"P1:0/0/300/N", "P2:0/0/80/N"}));
    EXPECT_EQ(returns(QStringLiteral("st.inpback")), QStringList{"Q1:1/0/25/N"});
    EXPECT_TRUE(cheques(QStringLiteral("ck.checkout"), "supno").isEmpty());
}

ZQ_ENGINES(PostingTest);

struct AllocationCase {
    const char* name;
    const char *dispay, *totpay;
    QVector<const char*> balances;
    // A row the total does not reach is missing from the list instead of standing there as 0/0, so
    // its length shows where the spreading stopped.
    QStringList rows;  // "tpay/tdis" of the rows changed
};

TEST(Allocation, SpreadsDiscountThenTotalAndStopsAtTheRowThatExhaustsIt) {
    // In the first case row one takes 20 of the discount and 20 of the total. That leaves 10 and
    // 110, and row two takes both, as its balance of 200 is larger. A total beyond the balances,
    // 500 against 250, is not forced onto the last row.
    const AllocationCase table[] = {
        {"Example", "30", "130", {"20", "200"}, {"20/20", "110/10"}},
        {"DiscountBeyondTheFirstBalance", "50", "100", {"20", "40", "200"}, {"20/20", "40/30", "40/0"}},
        {"TotalCoversEveryRow", "0", "500", {"100", "150"}, {"100/0", "150/0"}},
        {"TotalExhaustedOnTheFirstRow", "0", "60", {"100", "150"}, {"60/0"}},
        {"NoRows", "10", "10", {}, {}},
    };
    for (const AllocationCase& c : table) {
        SCOPED_TRACE(c.name);
        QVector<Decimal> balances;
        for (const char* b : c.balances) balances << d(b);
        QStringList rows;
        for (const SlipRow& r : accounts::allocate(d(c.dispay), d(c.totpay), balances))
            rows << r.tpay.toString() + u'/' + r.tdis.toString();
        EXPECT_EQ(rows, c.rows);
    }
}

}  // namespace
}  // namespace zq::test
