// Posting of the stock-document core, on both engines, checked on the stored
// goods, warehouse, customer and line rows: a table of save, edit and delete
// cases, the stock check, a failed write, and several processes saving
// slips over the same goods at once.
#include <gtest/gtest.h>

#include "childprocess.h"
#include "dbtest.h"
#include "platform/db/database.h"
#include "schema/schema.h"
#include "schemadbtest.h"
#include "documents/stockdoc.h"

namespace zq::shipments {
namespace {

// Saves, edits and deletes documents through saveSlip and deleteSlip, each of which calls post and
// writes the header and line rows in one transaction, then compares the stored rows with expected
// text. The fixture starts from 10 of G1 and 5 of G2, both in W1, with credit 0 for C1 and 100 for
// C2. The table of cases resets that state before each case, while the other tests rely on a new
// fixture. The last test leaves fixed expectations and recounts stock and credit from the document
// rows that the child processes stored.
Decimal d(const char* t) { return Decimal::fromString(QString::fromLatin1(t)); }

// One document as a case writes it. The text members are borrowed pointers, so their strings have
// to outlive the Slip; literals do, and built numbers need an owner that stays in scope.
struct Slip {
    const char* no;
    const char* stno;
    const char* ctm;
    const char* total;
    QVector<std::pair<const char*, const char*>> lines;  // goods, quantity
    bool back = false;  // a sales return
    // Reaches only the posting side. saveSlip stores a fixed 2024-03-01 in the header, so another
    // date here shows up in the goods' lastout alone.
    QDate date{2024, 3, 1};
};

// The kind also names the header and line tables, so choosing the wrong one would write a return's
// rows among the slips.
const StockKind& kindOf(const Slip& s) { return s.back ? salesReturn() : salesSlip(); }

// The new state of the document as post takes it. Quantities and total are built from text, so no
// binary fraction gets into the sums.
StockSide sideOf(const Slip& s) {
    StockSide side;
    side.stno = s.stno;
    side.party = s.ctm;
    side.date = s.date;
    side.total = d(s.total);
    for (const auto& [g, q] : s.lines) side.lines << StockLine{g, d(q)};
    return side;
}

// The slip or return written as the window's save writes it: posting, header, lines.
Posting saveSlip(db::Database& db, const Slip& s, bool check = false, bool fail = false) {
    // Covers the posting as well as the row writes, so any return before commit takes back stock
    // and credit movements too.
    db::Transaction tx(db);
    const StockKind& kind = kindOf(s);
    const StockSide side = sideOf(s);
    // Has to run before the deletes below. post gets only the number and the new side, so what the
    // document held before can come only from the rows still stored.
    const Posting p = post(db, kind, s.no, &side, check);
    // A shortage leaves here, before a header or line row is touched.
    if (!p.ok) return p;
    // Rows are replaced, not updated, so an edit from two lines to one leaves no old line behind;
    // on a first save the deletes find nothing.
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.header), {s.no});
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.lines), {s.no});
    // Table names cannot be bound as parameters and are put in from the kind; the varying values
    // are bound.
    db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, stno, ctmno, tradedate, tamount) VALUES (?, ?, ?, '2024-03-01', ?)")
                .arg(kind.header),
            {s.no, s.stno, s.ctm, QVariant::fromValue(d(s.total))});
    // Lines are numbered from 1 in list order. The same goods twice make two rows, which the stock
    // check test uses.
    int n = 0;
    for (const auto& [g, q] : s.lines)
        db.exec(QStringLiteral("INSERT INTO st.%1 (tradeno, line_no, goodno, tradeqty) VALUES (?, ?, ?, ?)").arg(kind.lines),
                {s.no, ++n, g, QVariant::fromValue(d(q))});
    if (fail) return {false, {}};  // rolled back by the transaction's end
    tx.commit();
    return p;
}

// Uses only the kind and number of the slip; its lines and total are not read, because what is
// taken back is what the database holds.
void deleteSlip(db::Database& db, const Slip& s) {
    db::Transaction tx(db);
    const StockKind& kind = kindOf(s);
    // A null side means the document holds nothing afterwards. For kFirst the 3 of G1 come back, 7
    // to 10, and C1's credit falls from 300 to 0, while lastout stays at the slip's date.
    post(db, kind, s.no, nullptr, false);
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.header), {s.no});
    db.exec(QStringLiteral("DELETE FROM st.%1 WHERE tradeno = ?").arg(kind.lines), {s.no});
    tx.commit();
}

TEST(StockValues, RoundToTheFieldOnAssignmentAndKeepTheOriginal) {
    // The limits come from the schema's definition of outp: amount keeps three decimals, so
    // 1.23456 becomes 1.235, tax keeps none, so 2.5 becomes 3, and remark is cut from 60 to 50
    // characters.
    Values v(&schema::registry().tableDef("st", "outp"));
    v.load("amount", QVariant::fromValue(d("10.0004")));
    v.set("amount", QVariant::fromValue(d("1.23456")));
    v.set("tax", QVariant::fromValue(d("2.5")));
    v.set("remark", QString(60, u'x'));
    EXPECT_EQ(v.number("amount"), d("1.235"));
    // The loaded 10.0004 reads back at the field's precision as 10, and the later set has not
    // replaced it.
    EXPECT_EQ(v.original("amount").value<Decimal>(), d("10"));
    EXPECT_TRUE(v.changed("amount"));
    EXPECT_EQ(v.number("tax"), d("3"));
    EXPECT_EQ(v.text("remark").size(), 50);
}

class StockDocTest : public test::SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base SetUp ends only that function, so it is checked here before
        // the connection is used.
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec("INSERT INTO st.goods (goodno, quantity, lastout) VALUES ('G1', 10, '2024-01-01'), ('G2', 5, '')");
        // W2 has no rows at the start, so a case that ships from it also shows that posting
        // creates the missing row.
        m_db->exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
        m_db->exec("INSERT INTO st.ctm (ctmno, usecredit) VALUES ('C1', 0), ('C2', 100)");
    }
    // Rows come back as text with fields joined by a bar, such as G1|7|2024-03-01. The cast keeps
    // the column's decimals out of the quantity, and the order makes the lists comparable.
    QStringList goods() {
        return query("SELECT goodno, CAST(quantity AS DOUBLE PRECISION), lastout FROM " + qualified("st.goods") +
                     " ORDER BY goodno");
    }
    QStringList dgoods() {
        return query("SELECT stno, goodno, CAST(quantity AS DOUBLE PRECISION) FROM " + qualified("st.dgoods") +
                     " ORDER BY stno, goodno");
    }
    QStringList credit() {
        return query("SELECT ctmno, CAST(usecredit AS DOUBLE PRECISION) FROM " + qualified("st.ctm") + " ORDER BY ctmno");
    }
};

// Fail does all the writes of Save and then leaves without a commit; Delete looks only at the
// slip's kind and number.
struct Step {
    enum { Save, Delete, Fail } what;
    Slip slip;
};
// One run of steps and the full contents expected afterwards, unchanged rows included, so a
// movement on the wrong goods, warehouse or customer shows up too.
struct PostCase {
    const char* name;
    QVector<Step> steps;
    QStringList goods, dgoods, credit;
    int lines;  // stored slip and return lines
};

const Slip kFirst{"S1", "W1", "C1", "300", {{"G1", "3"}}};
// Same numbers as kFirst, so differences in the results come from the kind: G1 goes to 13 instead
// of 7 and C1's credit stays 0.
const Slip kReturn{"R1", "W1", "C1", "300", {{"G1", "3"}}, true};

// An edit gives back the old lines before taking the new ones. In EditQuantity G1 goes 10, 7, back
// to 10, then 5, and C1's credit goes 0, 300, 0, 500. WarehouseChange returns 3 to W1 and takes
// them from W2, which gets a new row at -3 because these saves skip the stock check.
// GoodsNotOnFile creates a warehouse row for G9, but no goods row for it and no customer row for
// C9.
const PostCase kPostCases[] = {
    {"NewSlip", {{Step::Save, kFirst}}, {"G1|7|2024-03-01", "G2|5|"}, {"W1|G1|7", "W1|G2|5"}, {"C1|300", "C2|100"}, 1},
    {"EditQuantity",
     {{Step::Save, kFirst}, {Step::Save, {"S1", "W1", "C1", "500", {{"G1", "5"}, {"G2", "1"}}}}},
     {"G1|5|2024-03-01", "G2|4|2024-03-01"}, {"W1|G1|5", "W1|G2|4"}, {"C1|500", "C2|100"}, 2},
    {"WarehouseChange",
     {{Step::Save, kFirst}, {Step::Save, {"S1", "W2", "C1", "300", {{"G1", "3"}}}}},
     {"G1|7|2024-03-01", "G2|5|"}, {"W1|G1|10", "W1|G2|5", "W2|G1|-3"}, {"C1|300", "C2|100"}, 1},
    {"CustomerChange",
     {{Step::Save, kFirst}, {Step::Save, {"S1", "W1", "C2", "300", {{"G1", "3"}}}}},
     {"G1|7|2024-03-01", "G2|5|"}, {"W1|G1|7", "W1|G2|5"}, {"C1|0", "C2|400"}, 1},
    {"Delete", {{Step::Save, kFirst}, {Step::Delete, kFirst}}, {"G1|10|2024-03-01", "G2|5|"}, {"W1|G1|10", "W1|G2|5"},
     {"C1|0", "C2|100"}, 0},
    {"FailedWriteMovesNothing", {{Step::Save, kFirst}, {Step::Fail, {"S1", "W2", "C2", "900", {{"G2", "4"}}}}},
     {"G1|7|2024-03-01", "G2|5|"}, {"W1|G1|7", "W1|G2|5"}, {"C1|300", "C2|100"}, 1},
    // The goods a slip no longer holds get their stock back and keep their last shipping date.
    {"GoodsChange",
     {{Step::Save, {"S1", "W1", "C1", "300", {{"G1", "3"}}, false, {2024, 2, 1}}},
      {Step::Save, {"S1", "W1", "C1", "100", {{"G2", "1"}}}}},
     {"G1|10|2024-02-01", "G2|4|2024-03-01"}, {"W1|G1|10", "W1|G2|4"}, {"C1|100", "C2|100"}, 1},
    {"GoodsNotOnFile", {{Step::Save, {"S1", "W1", "C9", "10", {{"G9", "2"}}}}}, {"G1|10|2024-01-01", "G2|5|"},
     {"W1|G1|10", "W1|G2|5", "W1|G9|-2"}, {"C1|0", "C2|100"}, 1},
    // Returns put the goods back and leave the customer's credit and the last shipping date.
    {"NewReturn", {{Step::Save, kReturn}}, {"G1|13|2024-01-01", "G2|5|"}, {"W1|G1|13", "W1|G2|5"}, {"C1|0", "C2|100"}, 1},
    {"ReturnEditQuantity",
     {{Step::Save, {"R1", "W1", "C1", "500", {{"G1", "5"}}, true}},
      {Step::Save, {"R1", "W1", "C1", "400", {{"G1", "3"}, {"G2", "1"}}, true}}},
     {"G1|13|2024-01-01", "G2|6|"}, {"W1|G1|13", "W1|G2|6"}, {"C1|0", "C2|100"}, 2},
    {"ReturnWarehouseChange", {{Step::Save, kReturn}, {Step::Save, {"R1", "W2", "C1", "300", {{"G1", "3"}}, true}}},
     {"G1|13|2024-01-01", "G2|5|"}, {"W1|G1|10", "W1|G2|5", "W2|G1|3"}, {"C1|0", "C2|100"}, 1},
    {"ReturnCustomerChange", {{Step::Save, kReturn}, {Step::Save, {"R1", "W1", "C2", "300", {{"G1", "3"}}, true}}},
     {"G1|13|2024-01-01", "G2|5|"}, {"W1|G1|13", "W1|G2|5"}, {"C1|0", "C2|100"}, 1},
    {"ReturnDelete", {{Step::Save, kReturn}, {Step::Delete, kReturn}}, {"G1|10|2024-01-01", "G2|5|"},
     {"W1|G1|10", "W1|G2|5"}, {"C1|0", "C2|100"}, 0},
    {"ReturnFailedWriteMovesNothing",
     {{Step::Save, kReturn}, {Step::Fail, {"R1", "W2", "C2", "900", {{"G2", "4"}}, true}}},
     {"G1|13|2024-01-01", "G2|5|"}, {"W1|G1|13", "W1|G2|5"}, {"C1|0", "C2|100"}, 1},
    // A return of part of a slip: the slip's credit stays, the stock nets out.
    {"SlipThenReturn", {{Step::Save, kFirst}, {Step::Save, {"R1", "W1", "C1", "200", {{"G1", "2"}}, true}}},
     {"G1|9|2024-03-01", "G2|5|"}, {"W1|G1|9", "W1|G2|5"}, {"C1|300", "C2|100"}, 2},
};

TEST_P(StockDocTest, PostingCases) {
    for (const PostCase& c : kPostCases) {
        SCOPED_TRACE(c.name);
        // The cases share one database within the test, so each starts by clearing the documents
        // and restoring the fixture's figures.
        for (const char* table : {"outp", "opitem", "outback", "obitem"}) m_db->exec(QStringLiteral("DELETE FROM st.%1").arg(table));
        m_db->exec("UPDATE st.goods SET quantity = CASE WHEN goodno = 'G1' THEN 10 ELSE 5 END, "
                   "lastout = CASE WHEN goodno = 'G1' THEN '2024-01-01' ELSE '' END");
        // Posting can add warehouse rows, such as W2 or G9, so this table is rebuilt; goods and
        // customers keep their rows and need only an update.
        m_db->exec("DELETE FROM st.dgoods");
        m_db->exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10), ('W1', 'G2', 5)");
        m_db->exec("UPDATE st.ctm SET usecredit = CASE WHEN ctmno = 'C1' THEN 0 ELSE 100 END");
        for (const Step& s : c.steps) {
            if (s.what == Step::Delete) deleteSlip(*m_db, s.slip);
            else saveSlip(*m_db, s.slip, false, s.what == Step::Fail);
        }
        EXPECT_EQ(goods(), c.goods);
        EXPECT_EQ(dgoods(), c.dgoods);
        EXPECT_EQ(credit(), c.credit);
        // Both line tables are counted together, so lines left over from an earlier save of the
        // document are caught.
        EXPECT_EQ(count("st.opitem") + count("st.obitem"), c.lines);
    }
}

TEST_P(StockDocTest, StockCheckSumsLinesPerWarehouseAndGoods) {
    // Two lines of 6 ask for 12 of the 10 in W1; G9 has no row there.
    const Posting p = saveSlip(*m_db, {"S1", "W1", "C1", "0", {{"G1", "6"}, {"G1", "6"}, {"G9", "1"}, {"G2", "5"}}}, true);
    EXPECT_FALSE(p.ok);
    // G1 has a row, so its message gives the 10 in stock; G9 has none and its message has no
    // figure. G2 asks for exactly the 5 there and is not listed.
    EXPECT_EQ(p.shortages, (QStringList{"S 目前G1的庫存數為10不足", "S 目前G9的庫存數不足"}));
    EXPECT_EQ(count("st.outp"), 0);
    EXPECT_EQ(dgoods(), (QStringList{"W1|G1|10", "W1|G2|5"}));
    // Exactly what the warehouse holds passes; an edit may ship again what it took.
    EXPECT_TRUE(saveSlip(*m_db, {"S1", "W1", "C1", "0", {{"G1", "10"}}}, true).ok);
    // W1 now shows 0 of G1, but the slip's own stored 10 count as available, so 4 + 6 passes and
    // the 11 below does not.
    EXPECT_TRUE(saveSlip(*m_db, {"S1", "W1", "C1", "0", {{"G1", "4"}, {"G1", "6"}}}, true).ok);
    EXPECT_FALSE(saveSlip(*m_db, {"S1", "W1", "C1", "0", {{"G1", "11"}}}, true).ok);
    EXPECT_EQ(dgoods(), (QStringList{"W1|G1|0", "W1|G2|5"}));
}

TEST_P(StockDocTest, SecondWorkstationPostsOverWhatTheFirstStored) {
    // Both read the same slip; each save re-reads it inside its transaction.
    saveSlip(*m_db, kFirst);
    auto other = openSecond();
    saveSlip(*other, {"S1", "W1", "C1", "500", {{"G1", "5"}}});
    // The second connection left 5 of G1 and a credit of 500. Giving back its 5 and taking 1 ends
    // at 9, with credit 100; working from the first save's 3 and 300 would give 7 and 300.
    saveSlip(*m_db, {"S1", "W1", "C1", "100", {{"G1", "1"}}});
    EXPECT_EQ(goods(), (QStringList{"G1|9|2024-03-01", "G2|5|"}));
    EXPECT_EQ(credit(), (QStringList{"C1|100", "C2|100"}));
}

// Document i of a child, over G1 and G2: every fourth a return, the others
// slips. A busy database waits (its handler retries); a deadlock would fail
// the child.
void saveChildSlip(db::Database& db, int i) {
    const bool back = i % 4 == 3;
    // Built from i alone, so concurrent saves need different i: 1 gives P00001 and 3 gives Q00003.
    // The local array owns the text that the Slip points to.
    const QByteArray no = QStringLiteral("%1%2").arg(back ? u'Q' : u'P').arg(i, 5, 10, QChar(u'0')).toLatin1();
    const char* ctm = i % 2 ? "C1" : "C2";
    // Each document has two lines. An odd slip names G1 twice and takes 3 of it, an even one takes
    // 1 of G2 and 2 of G1.
    const Slip s = back ? Slip{no.constData(), i % 3 ? "W1" : "W2", ctm, "7", {{"G2", "1"}, {"G1", "1"}}, true}
                        : Slip{no.constData(), i % 3 ? "W1" : "W2", ctm, "7", {{i % 2 ? "G1" : "G2", "1"}, {"G1", "2"}}};
    saveSlip(db, s);
}
// Registered during static initialisation, so the name is known before any test runs.
const bool kSaver = test::registerSaver(QStringLiteral("slipsaver"), saveChildSlip);

TEST_P(StockDocTest, ProcessesSavingAtOnceKeepStockAndCreditExact) {
    ASSERT_TRUE(kSaver);
    const int children = 4, each = 15;
    ASSERT_NO_FATAL_FAILURE(test::runChildren(QStringLiteral("slipsaver"), childArgs(), children, each));
    // 60 consecutive numbers hold 15 with i % 4 == 3, leaving 45 slips. The division is exact only
    // while children * each stays a multiple of four.
    const int returns = children * each / 4;
    EXPECT_EQ(count("st.outp"), children * each - returns);
    EXPECT_EQ(count("st.outback"), returns);
    EXPECT_EQ(count("st.opitem") + count("st.obitem"), 2 * children * each);
    // Stock against a recount of the stored lines, credit against the slips.
    const auto sumOf = [this](const char* table) {
        // Goods without lines would sum to NULL; COALESCE turns that into 0 so the arithmetic
        // below still works.
        return "CAST(COALESCE((SELECT SUM(tradeqty) FROM " + qualified(QStringLiteral("st.%1").arg(table)) +
               " i WHERE i.goodno = g.goodno), 0) AS DOUBLE PRECISION)";
    };
    const QStringList recount = query("SELECT g.goodno, CAST(g.quantity AS DOUBLE PRECISION), " + sumOf("opitem") + ", " +
                                      sumOf("obitem") + " FROM " + qualified("st.goods") + " g ORDER BY g.goodno");
    double moved = 0;
    for (const QString& r : recount) {
        const QStringList f = r.split(u'|');
        const double initial = f[0] == "G1" ? 10 : 5;
        // Slips lower the starting stock and returns raise it; a lost update between processes
        // would break this equality.
        EXPECT_DOUBLE_EQ(f[1].toDouble(), initial - f[2].toDouble() + f[3].toDouble()) << r.toStdString();
        moved += f[3].toDouble() - f[2].toDouble();
    }
    const QStringList stock = query("SELECT CAST(SUM(quantity) AS DOUBLE PRECISION) FROM " + qualified("st.dgoods"));
    // The warehouses together started with 10 + 5. Only their total is checked, not the split
    // between W1 and W2.
    EXPECT_DOUBLE_EQ(stock.value(0).toDouble(), 15 + moved);
    // Only slip headers are summed, since returns leave credit alone, and C2's starting 100 is
    // added. Each slip is worth 7, so over 60 consecutive numbers C1's 15 slips give 105 and C2's
    // 30 give 310.
    const QStringList slips = query("SELECT c.ctmno, CAST(COALESCE((SELECT SUM(tamount) FROM " + qualified("st.outp") +
                                    " o WHERE o.ctmno = c.ctmno), 0) + CASE WHEN c.ctmno = 'C2' THEN 100 ELSE 0 END "
                                    "AS DOUBLE PRECISION) FROM " + qualified("st.ctm") + " c ORDER BY c.ctmno");
    EXPECT_EQ(credit(), slips);
}

ZQ_ENGINES(StockDocTest);

}  // namespace
}  // namespace zq::shipments
