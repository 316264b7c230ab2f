// The moving-average cost: its arithmetic as a table of cases (receiving,
// taking a stored line back, the line's value), the running figures of a
// receipt, and receipts and slips saved at once by several processes over
// the same goods, on both engines, replayed in their commit order.
#include <gtest/gtest.h>

#include <algorithm>

#include "childprocess.h"
#include "dbtest.h"
#include "platform/db/database.h"
#include "purchasing/cost.h"
#include "schema/schema.h"
#include "schemadbtest.h"
#include "documents/stockdoc.h"
#include "widgettest.h"

namespace zq::purchasing {
namespace {

Decimal d(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

const CostDecimals kDec{.price = 2, .qty = 0};

struct ReceiveCase {
    const char* name;
    const char *onQty, *onCost;
    const char *qty, *price, *exrate;
    int kind;
    const char* cost;
};

TEST(MovingAverage, Receiving) {
    const ReceiveCase cases[] = {
        {"Added", "10", "9", "10", "12", "1", 1, "10.5"},
        // 10 × 10.5 / 1.05 = 100 net of tax.
        {"TaxIncluded", "10", "9", "10", "10.5", "1", 2, "9.5"},
        {"Exempt", "10", "9", "10", "12", "1", 3, "10.5"},
        {"ForeignCurrency", "10", "9", "10", "6", "2", 1, "10.5"},
        {"RateZeroCountsAsOne", "10", "9", "10", "12", "0", 1, "10.5"},
        {"EmptyStock", "0", "3", "4", "25", "1", 1, "25"},
        // Free goods into empty stock: 0 is no cost, the old one stays.
        {"FreeGoodsIntoEmptyStock", "0", "3", "4", "0", "1", 1, "3"},
        {"FreeGoodsIntoStock", "10", "9", "10", "0", "1", 1, "4.5"},
        // The stock after the receipt is not above 0: the cost stays.
        {"StockStaysNegative", "-6", "9", "4", "25", "1", 1, "9"},
        {"StockReachesZero", "-4", "9", "4", "25", "1", 1, "9"},
        // A negative value total: the cost stays.
        {"NegativeValue", "-20", "9", "30", "5", "1", 1, "9"},
        {"Rounded", "3", "1", "3", "2", "1", 1, "1.5"},
        {"RoundedHalfUp", "1", "1", "2", "1.0075", "1", 1, "1.01"},
    };
    for (const ReceiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        const CostTerms terms{d(c.exrate), Decimal(5), c.kind};
        const Decimal v = lineValue(d(c.qty), d(c.price), terms, kDec.price);
        EXPECT_EQ(receivedCost({d(c.onQty), d(c.onCost)}, d(c.qty), v, kDec), d(c.cost));
    }
}

TEST(MovingAverage, TakingAStoredLineBack) {
    const struct {
        const char* name;
        const char *onQty, *onCost, *qty, *value, *cost;
    } cases[] = {
        {"Restored", "20", "10.5", "10", "120", "9"},
        {"RestoredRounded", "20", "10.5", "7", "100", "8.46"},
        // Nothing would be left, or less than nothing: the cost stays.
        {"NothingLeft", "10", "10.5", "10", "120", "10.5"},
        {"LessThanTheLine", "5", "10.5", "10", "120", "10.5"},
        // The result would be negative: the cost stays.
        {"NegativeResult", "20", "5", "10", "120", "5"},
        {"ZeroResult", "20", "6", "10", "120", "0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(restoredCost({d(c.onQty), d(c.onCost)}, d(c.qty), d(c.value), kDec), d(c.cost));
    }
}

TEST(MovingAverage, RunsLineByLineOnRunningFigures) {
    // G1 10 @ 9 with receipt 10 @ 12 stored (10.5, 20); G9 is not on file.
    const CostReceipt stored{{Decimal(1), Decimal(5), 1}, {{"G1", Decimal(10), Decimal(12)}}};
    const CostReceipt now{{Decimal(1), Decimal(5), 1},
                          {{"G1", Decimal(10), Decimal(12)}, {"G9", Decimal(3), Decimal(1)}, {"G1", Decimal(5), Decimal(3)}}};
    const struct {
        const char* name;
        bool restore, apply;
        const CostReceipt* now;
        const char *qty, *cost;
    } cases[] = {
        // Back to 9 on 10, then 10.5 on 20, then (210 + 15) / 25.
        {"EditRestoredAndApplied", true, true, &now, "25", "9"},
        {"EditQuantitiesOnly", false, false, &now, "25", "10.5"},
        {"DeleteRestored", true, false, nullptr, "10", "9"},
        {"DeleteQuantitiesOnly", false, false, nullptr, "10", "10.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::map<QString, GoodsCost> goods{{"G1", {Decimal(20), d("10.5")}}};
        runCosts(goods, stored, c.restore, c.now, c.apply, kDec);
        EXPECT_EQ(goods.size(), 1u);
        EXPECT_EQ(goods["G1"].qty, d(c.qty));
        EXPECT_EQ(goods["G1"].cost, d(c.cost));
    }
}

// ---- Receipts and slips at once ----

class CostConcurrency : public test::SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec("INSERT INTO st.goods (goodno, quantity, cost) VALUES ('G1', 10, 9), ('G2', 5, 20)");
        m_db->exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
    }
};

// Document i of a child: a receipt when i is even, else a slip; its lines.
QVector<CostLine> linesOf(int i) {
    if (i % 2 == 0)
        return {{"G1", Decimal(1 + i % 3), Decimal(8 + i % 5)}, {"G2", Decimal(2), Decimal(21 + i % 4)}};
    return {{"G1", Decimal(2), Decimal(30)}, {"G2", Decimal(1), Decimal(40)}};
}

// Document i of a child, in its own transaction, with its place in the
// commit order in `recpno`.
void saveCostDocument(db::Database& db, int i) {
    const QString no = QStringLiteral("D%1").arg(i, 5, 10, QChar(u'0'));
    const bool receipt = i % 2 == 0;
    const shipments::StockKind& kind = receipt ? shipments::purchaseReceipt() : shipments::salesSlip();
    const CostReceipt doc{{Decimal(1), Decimal(5), 1}, linesOf(i)};
    shipments::StockSide side;
    side.stno = QStringLiteral("W1");
    side.date = QDate(2024, 3, 1);
    for (const CostLine& l : doc.lines) side.lines << shipments::StockLine{l.goodno, l.qty};
    db::Transaction tx(db);
    if (receipt) applyCosts(db, no, &doc, true);
    shipments::post(db, kind, no, &side, false);
    // The goods rows are held: the documents before this one are committed.
    const QString seq = db.scalar("SELECT (SELECT COUNT(*) FROM st.inp) + (SELECT COUNT(*) FROM st.outp)").toString();
    db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, stno, tradedate, recpno) VALUES (?, 'W1', '2024-03-01', ?)")
                .arg(kind.header),
            {no, seq});
    int line = 0;
    for (const CostLine& l : doc.lines)
        db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, goodno, tradeqty, saleprice) VALUES (?, ?, ?, ?, ?)")
                    .arg(kind.lines),
                {no, ++line, l.goodno, QVariant::fromValue(l.qty), QVariant::fromValue(l.price)});
    tx.commit();
}
const bool kSaver = test::registerSaver(QStringLiteral("costsaver"), saveCostDocument, [] {
    test::setSetting(u'1', 241, "0");
    test::setSetting(u'1', 242, "2");
    test::setSetting(u'5', 109, "1");
});

TEST_P(CostConcurrency, ReceiptsAndSlipsAtOnceKeepStockAndCostExact) {
    ASSERT_TRUE(kSaver);
    const int children = 4, each = 12;
    ASSERT_NO_FATAL_FAILURE(test::runChildren(QStringLiteral("costsaver"), childArgs(), children, each));
    // The documents in commit order, each seen once.
    QVector<std::pair<int, int>> order;  // place, document
    for (const char* t : {"st.inp", "st.outp"})
        for (const QString& r : query("SELECT recpno, tradeno FROM " + qualified(QString::fromLatin1(t))))
            order << std::pair{r.section(u'|', 0, 0).toInt(), r.section(u'|', 1).mid(1).toInt()};
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order.size(), children * each);
    for (int k = 0; k < order.size(); ++k) ASSERT_EQ(order[k].first, k);
    std::map<QString, GoodsCost> replay{{"G1", {Decimal(10), Decimal(9)}}, {"G2", {Decimal(5), Decimal(20)}}};
    for (const auto& [place, i] : order) {
        const CostReceipt doc{{Decimal(1), Decimal(5), 1}, linesOf(i)};
        if (i % 2 == 0) {
            runCosts(replay, {}, false, &doc, true, {.price = 2, .qty = 0});
        } else {
            for (const CostLine& l : doc.lines) replay[l.goodno].qty -= l.qty;
        }
    }
    QStringList expected, stored;
    for (const auto& [code, g] : replay) expected << code + '|' + g.qty.toString(3) + '|' + g.cost.toString(4);
    for (const QVariantList& r : m_db->rows("SELECT goodno, quantity, cost FROM st.goods ORDER BY goodno"))
        stored << r[0].toString() + '|' + Decimal::fromString(r[1].toString()).toString(3) + '|' +
                      Decimal::fromString(r[2].toString()).toString(4);
    EXPECT_EQ(stored, expected);
    // The warehouse against a recount of the stored lines.
    const QStringList recount =
        query("SELECT d.goodno, CAST(d.quantity AS DOUBLE PRECISION), CAST((SELECT COALESCE(SUM(tradeqty), 0) FROM " +
              qualified("st.ipitem") + " i WHERE i.goodno = d.goodno) - (SELECT COALESCE(SUM(tradeqty), 0) FROM " +
              qualified("st.opitem") + " o WHERE o.goodno = d.goodno) AS DOUBLE PRECISION) FROM " + qualified("st.dgoods") +
              " d ORDER BY d.goodno");
    ASSERT_EQ(recount.size(), 2);
    for (const QString& r : recount) {
        const QStringList f = r.split(u'|');
        EXPECT_DOUBLE_EQ(f[1].toDouble(), (f[0] == "G1" ? 10 : 5) + f[2].toDouble()) << r.toStdString();
    }
}

ZQ_ENGINES(CostConcurrency);

}  // namespace
}  // namespace zq::purchasing
