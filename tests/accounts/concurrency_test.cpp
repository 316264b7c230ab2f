// Workstations posting at once: two writing off the same slip, and one
// writing off while another edits the slip with a relative update. No
// posting may be lost: the stored figures equal a recount of the rows.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "accountsbed.h"
#include "platform/db/database.h"
#include "runtime/docno.h"

namespace zq::test {
namespace {

constexpr int kRounds = 15;

class ConcurrencyTest : public AccountsBed {
protected:
    // Runs each job on a connection of its own in a thread of its own, all
    // started together; the error of a job that failed, else empty.
    QStringList runTogether(const std::vector<std::function<void(db::Database&)>>& jobs) {
        std::latch start(std::ptrdiff_t(jobs.size()));
        std::vector<QString> errors(jobs.size());
        std::vector<std::thread> threads;
        const db::OpenOptions o = rt::connectionOptions(dir.path());
        for (std::size_t i = 0; i < jobs.size(); ++i)
            threads.emplace_back([&, i] {
                try {
                    auto conn = db::Database::open(o);
                    conn->setRegistry(&schema::registry());
                    start.arrive_and_wait();
                    jobs[i](*conn);
                } catch (const std::exception& e) {
                    errors[i] = QString::fromUtf8(e.what());
                }
            });
        for (auto& t : threads) t.join();
        QStringList failed;
        for (const QString& e : errors)
            if (!e.isEmpty()) failed << e;
        return failed;
    }
    // A workstation's saves of write-offs `prefix`1 … of 2 each on S2 (one of 0.5 discount).
    static std::function<void(db::Database&)> writeOffs(const QString& prefix) {
        return [prefix](db::Database& db) {
            for (int i = 1; i <= kRounds; ++i) {
                const QString no = prefix + QString::number(i);
                const accounts::WriteOff w{.cashino = no, .party = QStringLiteral("C1"), .totpay = Decimal(2),
                                           .slips = {{QStringLiteral("S2"), Decimal(2), Decimal::fromString(u"0.5")}}};
                db::Transaction tx(db);
                accounts::post(db, accounts::receiptSide(), accounts::storedWriteOff(db, accounts::receiptSide(), no), w,
                               2);
                db.exec(QStringLiteral("INSERT INTO st.stcashin (cashino, ctmno, totpay) VALUES (?, 'C1', 2)"), {no});
                db.exec(QStringLiteral("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES (?, 'S2', 2, 0.5)"),
                        {no});
                tx.commit();
            }
        };
    }
    // A workstation's saves of new write-offs of 2 each on S2, each drawing
    // its number inside its own transaction as the window's save does; the
    // numbers it stored go into `numbers`.
    static std::function<void(db::Database&)> drawnWriteOffs(QStringList& numbers) {
        return [&numbers](db::Database& db) {
            for (int i = 1; i <= kRounds; ++i) {
                QString no;
                const bool stored = db.transact([&] {
                    no = rt::docnoInTransaction(db, rt::DocKind::Receipt).value;
                    if (no.isEmpty()) return false;
                    const accounts::WriteOff w{.cashino = no, .party = QStringLiteral("C1"), .totpay = Decimal(2),
                                               .slips = {{QStringLiteral("S2"), Decimal(2), Decimal::fromString(u"0.5")}}};
                    accounts::post(db, accounts::receiptSide(), std::nullopt, w, 2);
                    db.exec(QStringLiteral("INSERT INTO st.stcashin (cashino, ctmno, totpay) VALUES (?, 'C1', 2)"), {no});
                    db.exec(QStringLiteral("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES (?, 'S2', 2, 0.5)"),
                            {no});
                    return true;
                });
                if (stored) numbers << no;
            }
        };
    }
    // The figures of S2 against the recount of the stored rows, and the used credit.
    void expectRecount(const Decimal& tamount) {
        db::Database& db = rt::database();
        const auto r = db.rows(QStringLiteral("SELECT tamount, moneypay, discount, unpay FROM st.outp WHERE tradeno = 'S2'"));
        ASSERT_EQ(r.size(), 1);
        auto n = [](const QVariant& v) { return Decimal::fromString(v.toString()).rounded(3); };
        const auto sums = db.rows(QStringLiteral("SELECT COUNT(*) FROM st.stcashtra WHERE tradeno = 'S2'"));
        const Decimal rows(sums[0][0].toLongLong());
        EXPECT_EQ(n(r[0][0]), tamount);
        EXPECT_EQ(n(r[0][1]), rows * Decimal::fromString(u"1.5"));
        EXPECT_EQ(n(r[0][2]), rows * Decimal::fromString(u"0.5"));
        EXPECT_EQ(n(r[0][3]), tamount - rows * Decimal(2));
        EXPECT_EQ(credit(), (QStringList{QStringLiteral("C1:") + (Decimal(1000) - rows * Decimal(2)).toString(), "C2:500"}));
    }
};

TEST_P(ConcurrencyTest, TwoWorkstationsWritingOffTheSameSlipLoseNoPosting) {
    EXPECT_EQ(runTogether({writeOffs(QStringLiteral("A")), writeOffs(QStringLiteral("B"))}), QStringList());
    EXPECT_EQ(rt::database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.stcashtra")).toInt(), 2 * kRounds);
    expectRecount(Decimal(200));
}

TEST_P(ConcurrencyTest, AWriteOffRacingASlipEditKeepsBoth) {
    auto edits = [](db::Database& db) {
        for (int i = 0; i < kRounds; ++i) {
            db::Transaction tx(db);
            db.exec(QStringLiteral("UPDATE st.outp SET amount = amount + 1, tamount = tamount + 1, unpay = unpay + 1 "
                                   "WHERE tradeno = 'S2'"));
            tx.commit();
        }
    };
    EXPECT_EQ(runTogether({writeOffs(QStringLiteral("A")), edits}), QStringList());
    expectRecount(Decimal(200 + kRounds));
}

TEST_P(ConcurrencyTest, TwoWorkstationsDrawingInsideTheirSavesStoreDistinctNumbers) {
    writeOffSettings();
    QStringList a, b;
    EXPECT_EQ(runTogether({drawnWriteOffs(a), drawnWriteOffs(b)}), QStringList());
    EXPECT_EQ(a.size(), kRounds);
    EXPECT_EQ(b.size(), kRounds);
    QStringList all = a + b, expected;
    all.sort();
    for (int i = 1; i <= 2 * kRounds; ++i) expected << QStringLiteral("R%1").arg(i, 5, 10, QChar(u'0'));
    EXPECT_EQ(all, expected) << "every number once, none skipped";
    EXPECT_EQ(rt::database().scalar(QStringLiteral("SELECT ocashseqno FROM st.seqno")).toString().trimmed(),
              expected.last());
    expectRecount(Decimal(200));
}

ZQ_ENGINES(ConcurrencyTest);

}  // namespace
}  // namespace zq::test
