// The shipped-quantity recheck on both engines: sums per order line from
// the invoice lines, lines outside the range untouched, lines without
// invoice lines set to 0, two order lines of one key each given the whole
// total, and nothing changed when the run fails.
#include <gtest/gtest.h>

#include "admin/chkqty.h"
#include "dbtest.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "schemadbtest.h"

namespace zq::test {
namespace {

class ChkqtyTest : public SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(built(schema::_indexst));
        ASSERT_TRUE(built(schema::_indextr));
        // Order lines: S001 two goods, S002 one line twice (same key), S003 and
        // S010 outside the range S001–S002 with stale figures.
        for (const auto& [salcno, goodno, date, qty] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*>>{
                 {"S001", "G1", "2026-03-01", "9"},  {"S001", "G2", "2026-03-01", "9"}, {"S002", "G1", "2026-03-05", "1"},
                 {"S002", "G1", "2026-03-05", "1"},  {"S003", "G1", "2026-03-01", "7"}, {"S010", "G1", "2026-03-01", "8"}})
            insert("st.sitem", {"salcno", "goodno", "shipdate", "shipqty"}, {salcno, goodno, date, qty});
        // Invoice lines: 3.5 + 2.25 for S001/G1, one for S002/G1, one for a
        // date that no order line has, one for S003 outside the range.
        for (const auto& [invono, salcno, goodno, date, qty] :
             std::initializer_list<std::tuple<const char*, const char*, const char*, const char*, const char*>>{
                 {"I1", "S001", "G1", "2026-03-01", "3.5"}, {"I2", "S001", "G1", "2026-03-01", "2.25"},
                 {"I2", "S002", "G1", "2026-03-05", "4"},   {"I3", "S002", "G1", "2026-03-09", "6"},
                 {"I3", "S003", "G1", "2026-03-01", "5"}})
            insert("tr.iitem", {"invono", "salcno", "goodno", "shipdate", "tradeqty"}, {invono, salcno, goodno, date, qty});
    }
    QStringList lines() {
        return query("SELECT salcno, goodno, CAST(shipqty AS DOUBLE PRECISION) FROM " + qualified("st.sitem") + " ORDER BY salcno, goodno, _rowid");
    }
};

TEST_P(ChkqtyTest, SumsPerOrderLineWithinTheRange) {
    admin::recheckShipped(*m_db, "S001", "S002      extra");
    EXPECT_EQ(lines(), (QStringList{"S001|G1|5.75", "S001|G2|0", "S002|G1|4", "S002|G1|4", "S003|G1|7", "S010|G1|8"}));
    // Begin and end equal: one order.
    admin::recheckShipped(*m_db, "S003", "S003");
    EXPECT_EQ(lines().value(4), "S003|G1|5");
    EXPECT_EQ(lines().value(5), "S010|G1|8");
}

TEST_P(ChkqtyTest, AFailedRunChangesNothing) {
    const QStringList before = lines();
    m_db->exec("DROP TABLE " + qualified("tr.iitem"));
    EXPECT_THROW(admin::recheckShipped(*m_db, "S001", "S999"), db::DbError);
    EXPECT_EQ(lines(), before);
}

ZQ_ENGINES(ChkqtyTest);

}  // namespace
}  // namespace zq::test
