// Views opened for grids read their rows in chunks, by key; whatever needs
// every row reads the rest first.
#include <QStringList>

#include <set>

#include "dbtest.h"
#include "platform/db/cursormodel.h"

namespace zq::test {
namespace {

using namespace zq::db;

// Fixture with 700 customers whose codes repeat, run against each engine. The tests open views
// that hold only their first chunk, then compare what the cursor gives with a plain query that
// reads everything at once.
class ChunkTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop as
        // well before it uses the database.
        if (IsSkipped()) return;
        createTestTables();
        // 700 customers, codes in groups of three equal ones (ties in the
        // order across every chunk boundary), Chinese codes among them.
        m_db->begin();
        // Dividing by three gives rows 0 to 2 the code 乙000, rows 3 to 5 K001 and so on; row 699
        // stands alone as K233. The names n0 to n699 are unique, so a lost or repeated row shows
        // even among equal codes.
        for (int i = 0; i < kRows; ++i)
            m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)"),
                       {code(i / 3), QStringLiteral("n%1").arg(i)});
        m_db->commit();
    }
    static constexpr int kRows = 700;
    // Each fifth number gets the Chinese prefix. The number is padded to three digits so that text
    // order agrees with number order within a prefix.
    static QString code(int k) {
        return k % 5 == 0 ? QStringLiteral("乙%1").arg(k, 3, 10, QChar(u'0')) : QStringLiteral("K%1").arg(k, 3, 10, QChar(u'0'));
    }
    // The text passed here is the lowest code the customer view shows; the empty default leaves
    // all rows in.
    std::unique_ptr<DataSession> session(const QString& from = {}) {
        auto s = std::make_unique<DataSession>(*m_db, testRegistry());
        s->setPkeyvalue(from);
        return s;
    }
    // "code|name" of every row, in the order the engine gives: what a view
    // read at once shows.
    QStringList expected(const QString& from = {}) {
        const Dialect& d = m_db->dialect();
        // Both sides of the comparison and the sort go through textOrder, so the engine's own
        // ordering decides here. _rowid settles the order of equal codes; without it the
        // comparison row by row would not be dependable.
        return query(QStringLiteral("SELECT ctmno, ctmname FROM st.ctm WHERE %1 >= %2 ORDER BY %1, _rowid")
                         .arg(d.textOrder(QStringLiteral("ctmno")), d.textOrder(QStringLiteral("?"))),
                     {from});
    }
    // Builds the same "code|name" form as expected(). n must not exceed the rows already loaded,
    // which is why the caller passes loadedRows().
    static QStringList shown(Cursor& c, int n) {
        QStringList out;
        for (int i = 0; i < n; ++i) out << c.rowInOrder(i).values[0].toString() + u'|' + c.rowInOrder(i).values[1].toString();
        return out;
    }
};

TEST_P(ChunkTest, ReadsInChunksByKeyWithTiesAndFilter) {
    // The three starts cover the whole table, a start inside the K codes and one at the Chinese
    // codes.
    for (const QString& from : {QString(), QStringLiteral("K100"), QStringLiteral("乙")}) {
        auto s = session(from);
        Cursor& c = s->openView(QStringLiteral("ctm_sv"));
        const QStringList want = expected(from);
        ASSERT_GT(want.size(), 0) << qPrintable(from);
        const int first = std::min<int>(Cursor::kChunk, want.size());
        EXPECT_EQ(c.loadedRows(), first) << qPrintable(from);
        EXPECT_EQ(c.hasMore(), want.size() > Cursor::kChunk) << qPrintable(from);
        std::vector<int> steps;
        while (c.hasMore()) {
            const int before = c.loadedRows();
            // One row is asked for, yet a whole chunk is expected to arrive.
            c.fetchMore(1);
            steps.push_back(c.loadedRows() - before);
        }
        // Only the last step may be short. Writing k + 1 on the left keeps the loop from running
        // when there were no steps, where size() - 1 would wrap around.
        for (size_t k = 0; k + 1 < steps.size(); ++k) EXPECT_EQ(steps[k], Cursor::kChunk) << qPrintable(from);
        EXPECT_EQ(shown(c, c.loadedRows()), want) << qPrintable(from);
        // Equal codes can straddle a chunk's end, where going on by code alone would repeat or
        // lose rows. As many distinct row ids as expected rows rules out both.
        std::set<qint64> ids;
        for (int i = 0; i < c.loadedRows(); ++i) ids.insert(c.rowInOrder(i).rowid);
        EXPECT_EQ(static_cast<int>(ids.size()), want.size()) << qPrintable(from);
    }
}

TEST_P(ChunkTest, OperationsOverEveryRowReadTheRestFirst) {
    const QStringList all = expected();
    const QString last = all.last().section(u'|', 0, 0);
    // act runs on a freshly opened cursor with rows still unread, and check then looks at the
    // result. Positions count from 0, so the last of 700 rows is 699.
    struct Case {
        const char* name;
        std::function<void(Cursor&)> act;
        std::function<void(Cursor&)> check;
    };
    const std::vector<Case> cases{
        {"bottom", [](Cursor& c) { c.bottom(); },
         [&](Cursor& c) { EXPECT_EQ(c.text("ctmno"), last); EXPECT_EQ(c.position(), kRows - 1); }},
        {"rowCount", [](Cursor&) {}, [](Cursor& c) { EXPECT_EQ(c.rowCount(), kRows); }},
        {"gotoRow past the read rows", [](Cursor& c) { EXPECT_TRUE(c.gotoRow(600)); },
         [&](Cursor& c) { EXPECT_EQ(c.text("ctmname"), all[600].section(u'|', 1)); }},
        {"gotoRow past the end", [](Cursor& c) { EXPECT_FALSE(c.gotoRow(kRows)); },
         [](Cursor& c) { EXPECT_EQ(c.rowCount(), kRows); }},
        {"skip over the chunk's end", [](Cursor& c) { c.gotoRow(250); c.skip(10); },
         [&](Cursor& c) { EXPECT_EQ(c.text("ctmname"), all[260].section(u'|', 1)); }},
        {"skip past the end", [](Cursor& c) { c.skip(kRows + 5); }, [](Cursor& c) { EXPECT_TRUE(c.eof()); }},
        {"locate in the unread rows", [](Cursor& c) { EXPECT_TRUE(c.locate("ctmname", "n650")); },
         [](Cursor& c) { EXPECT_EQ(c.text("ctmno"), code(650 / 3)); }},
        {"seek in the unread rows", [&](Cursor& c) { EXPECT_TRUE(c.seek(last)); },
         [&](Cursor& c) { EXPECT_EQ(c.text("ctmno"), last); }},
        {"an order in memory", [](Cursor& c) { c.setOrder({"ctmname"}); c.top(); },
         [](Cursor& c) { EXPECT_EQ(c.rowsInOrder(), kRows); EXPECT_EQ(c.text("ctmname"), "n0"); }},
        {"append", [](Cursor& c) { c.append(); },
         [](Cursor& c) {
             // Position 700 shows that the unread rows were brought in first; otherwise the new
             // row would follow the last one read.
             EXPECT_EQ(c.position(), kRows);  // after every row of the view
             EXPECT_EQ(c.rowCount(), kRows + 1);
         }},
        {"remove the last read row", [](Cursor& c) { c.gotoRow(Cursor::kChunk - 1); c.remove(); },
         [&](Cursor& c) {
             // Removing the last read row must bring up the first unread one, not the end of the
             // view.
             EXPECT_EQ(c.text("ctmname"), all[Cursor::kChunk].section(u'|', 1));
             EXPECT_EQ(c.rowCount(), kRows - 1);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A session of its own for each case, so that no case finds rows already read by another.
        auto s = session();
        Cursor& c = s->openView(QStringLiteral("ctm_sv"));
        // Without unread rows the case would prove nothing.
        ASSERT_TRUE(c.hasMore());
        k.act(c);
        k.check(c);
        // Drops the pending append or removal, which would otherwise still be open when the
        // session goes.
        c.tablerevert();
    }
}

TEST_P(ChunkTest, OtherWorkstationChangesBetweenChunks) {
    auto s = session();
    Cursor& c = s->openView(QStringLiteral("ctm_sv"));
    const QString lastRead = c.rowInOrder(c.loadedRows() - 1).values[0].toString();
    const QString firstName = c.rowInOrder(0).values[1].toString();
    ASSERT_EQ(c.loadedRows(), Cursor::kChunk);
    // No statement stays open between chunks: the other connection writes at once.
    auto other = openSecond();
    // Reading goes on from the last key read. A sorts before it and is missed, while 乙999 sorts
    // after it and is picked up.
    other->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('A', 'before'), ('乙999', 'after')"));
    // Rows n690 and n600 have the codes 乙230 and 乙200. Both lie in the unread part, so the
    // deletion and the new name must show.
    other->exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmname = 'n690'"));
    other->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'changed' WHERE ctmname = 'n600'"));
    // The row renamed here was already read, so the cursor is expected to keep the old name.
    other->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'old row' WHERE ctmname = ?"), {firstName});
    QStringList read = [&] {
        // Asking for the count is what makes the cursor read the remaining rows.
        c.rowCount();
        QStringList names;
        for (int i = 0; i < c.rowsInOrder(); ++i) names << c.rowInOrder(i).values[1].toString();
        return names;
    }();
    EXPECT_EQ(read.size(), kRows);  // +1 after, -1 deleted; the one before the read rows is not seen
    EXPECT_FALSE(read.contains("before"));
    EXPECT_TRUE(read.contains("after"));
    EXPECT_FALSE(read.contains("n690"));
    EXPECT_TRUE(read.contains("changed"));
    EXPECT_TRUE(read.contains(firstName));  // a read row keeps what was read
    // removeDuplicates returns how many entries it took out, so zero means no row came twice.
    EXPECT_EQ(read.removeDuplicates(), 0);
    // Confirms what the test builds on: the first chunk ends among the K codes, so the Chinese
    // ones were still unread when the other connection wrote.
    EXPECT_TRUE(lastRead.startsWith(u'K'));
}

TEST_P(ChunkTest, EditsWhileRowsAreUnread) {
    // Lines of one document, line numbers in pairs (ties in the order).
    m_db->begin();
    // Halving i gives rows 0 and 1 the line number 0, rows 2 and 3 the number 1, and so on up to
    // 349.
    for (int i = 0; i < kRows; ++i)
        m_db->exec(QStringLiteral("INSERT INTO st.item (tradeno, line_no, goodno) VALUES ('', ?, ?)"),
                   {i / 2, QStringLiteral("G%1").arg(i)});
    m_db->commit();
    auto s = session();
    Cursor& c = s->openView(QStringLiteral("item_v"));
    ASSERT_TRUE(c.hasMore());
    // A read row's key moved past the unread rows is not read twice.
    c.gotoRow(3);
    const qint64 moved = c.rowid();
    // 999 lies beyond the highest line number, 349, so going on by key will meet this row again in
    // the table. The cursor has to recognise it by its row id.
    ASSERT_TRUE(c.setValue("line_no", 999));
    ASSERT_TRUE(c.tableupdate()) << qPrintable(c.lastError());
    // A row in the unread region: reached, changed, written.
    ASSERT_TRUE(c.gotoRow(650));
    const QString name = c.text("goodno");
    ASSERT_TRUE(c.setValue("qty", 5));
    ASSERT_TRUE(c.tableupdate()) << qPrintable(c.lastError());
    // Read back by a separate query, to show that the change reached the table and not just the
    // cursor.
    EXPECT_EQ(query(QStringLiteral("SELECT qty FROM st.item WHERE goodno = ?"), {name}).value(0).toDouble(), 5.0);
    EXPECT_EQ(c.rowCount(), kRows);
    int seen = 0;
    for (int i = 0; i < c.rowsInOrder(); ++i) seen += c.rowInOrder(i).rowid == moved;
    // Loaded once before its key moved, and not a second time from its new place.
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(c.rowInOrder(3).rowid, moved);  // it stays where it was, as a view read at once
    // Changes pending while the rest is read stay pending.
    c.requery();
    c.gotoRow(1);
    ASSERT_TRUE(c.setValue("goodno", "pending"));
    // Reads the rest while a change is waiting; the checks below show that neither the flag nor
    // the typed value is lost.
    EXPECT_EQ(c.rowCount(), kRows);
    EXPECT_TRUE(c.hasChanges());
    EXPECT_EQ(c.rowInOrder(1).values[2].toString(), "pending");
}

TEST_P(ChunkTest, GridScrollsThroughTheDatabase) {
    auto s = session();
    Cursor& c = s->openView(QStringLiteral("ctm_sv"));
    CursorModel m(c);
    // The grid is first handed only a part of the rows, so the view can open without reading the
    // whole table.
    EXPECT_EQ(m.rowCount(), CursorModel::kFetchChunk);
    int fetches = 0;
    while (m.canFetchMore({})) {
        m.fetchMore({});
        ++fetches;
        // The first chunk was read on opening, so after n fetches there are n + 1 chunks, capped
        // at the 700 rows there are.
        EXPECT_EQ(c.loadedRows(), std::min(kRows, (fetches + 1) * Cursor::kChunk));
    }
    EXPECT_EQ(m.rowCount(), kRows);
    EXPECT_FALSE(c.hasMore());
    EXPECT_EQ(m.data(m.index(kRows - 1, m.columnOf("ctmno"))).toString(), expected().last().section(u'|', 0, 0));

    // Code moving the cursor past the handed rows reads on; the grid follows.
    c.requery();
    // The model does not see cursor calls made behind its back; it has to be told to catch up.
    m.syncFromCursor();
    EXPECT_EQ(m.rowCount(), CursorModel::kFetchChunk);
    c.gotoRow(600);
    m.syncFromCursor();
    EXPECT_EQ(m.currentRow(), 600);
    // Row 600 alone would not need them all, but the grid ends up with the full 700 rows.
    EXPECT_EQ(m.rowCount(), 700);
    EXPECT_EQ(m.data(m.index(600, m.columnOf("ctmname"))).toString(), expected()[600].section(u'|', 1));
}

// The filters of pick lists and code checks are served by the Big5 index.
TEST_P(ChunkTest, FiltersUseTheIndex) {
    const Dialect& d = m_db->dialect();
    const QString col = Dialect::quote(QStringLiteral("ctmno"));
    // The alias m also matters further down, where the plan is searched for "SCAN m".
    const QString from = QStringLiteral("%1 m").arg(qualified(QStringLiteral("st.ctm")));
    const QString mcol = QStringLiteral("m.") + col;
    struct Case {
        const char* name;
        QString sql;
        QVariantList values;
    };
    // The statements need more values than codes: a code check takes its code twice, and a list of
    // two takes the whole list twice. In the next chunk the pair of code and _rowid is compared as
    // one: after K201 with row id 5, K201 with row id 6 still qualifies.
    const std::vector<Case> cases{
        {"pick list from a key",
         QStringLiteral("SELECT * FROM %1 WHERE %2 >= %3 ORDER BY %2, m._rowid LIMIT 256")
             .arg(from, d.textOrder(mcol), d.textOrder(QStringLiteral("?"))),
         {"K100"}},
        {"next chunk",
         QStringLiteral("SELECT * FROM %1 WHERE %2 >= %3 AND %2 >= %3 AND (%2, m._rowid) > (%3, ?) ORDER BY %2, m._rowid "
                        "LIMIT 256")
             .arg(from, d.textOrder(mcol), d.textOrder(QStringLiteral("?"))),
         {"K100", "K201", "K201", 5}},
        {"code check", QStringLiteral("SELECT 1 FROM %1 WHERE %2 LIMIT 1").arg(from, d.textEquals(mcol)), {"K201", "K201"}},
        {"codes of a list", QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(from, d.textIn(mcol, 2)),
         {"K201", "K305", "K201", "K305"}},
    };
    // PostgreSQL may prefer a sequential scan for so small a table. Switching it off shows whether
    // the index can serve the filter at all.
    if (isPg()) m_db->exec(QStringLiteral("SET enable_seqscan = off"));
    m_db->exec(QStringLiteral("ANALYZE"));
    for (const Case& k : cases) {
        // EXPLAIN takes no parameters: the values go in as literals.
        QString sql = k.sql;
        for (const QVariant& v : k.values) {
            // Each turn replaces the first question mark left, so the values must stand in the
            // order of the placeholders. They are quoted without escaping, so none may contain a
            // quote or a question mark.
            const qsizetype at = sql.indexOf(u'?');
            const QString lit = v.typeId() == QMetaType::Int ? v.toString() : u'\'' + v.toString() + u'\'';
            // On PostgreSQL a bare quoted literal has no settled type, so text values are cast to
            // match what a bound text would be.
            sql.replace(at, 1, isPg() && v.typeId() != QMetaType::Int ? lit + QStringLiteral("::text") : lit);
        }
        const QString plan =
            query((isPg() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql).join(u'\n');
        EXPECT_TRUE(plan.contains(isPg() ? QStringLiteral("Index") : QStringLiteral("INDEX"))) << k.name << "\n"
                                                                                                   << plan.toStdString();
        // SQLite writes SEARCH when an index narrows the rows and SCAN when it walks all of them,
        // even along an index. Finding the word INDEX alone would therefore not be enough.
        EXPECT_FALSE(plan.contains(QStringLiteral("Seq Scan")) || plan.contains(QStringLiteral("SCAN m")))
            << k.name << "\n" << plan.toStdString();
    }
    // The code check is plain equality: trailing blanks and letter case count.
    insert("st.ctm", {"ctmno"}, {"k201"});
    const QString check = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, d.textEquals(mcol));
    // K201 comes from the rows 603 to 605, hence three. The lower-case k201 just inserted is
    // counted apart, and K20, which is only the start of a code, finds nothing.
    EXPECT_EQ(m_db->scalar(check, {"K201", "K201"}).toInt(), 3);
    EXPECT_EQ(m_db->scalar(check, {"k201", "k201"}).toInt(), 1);
    EXPECT_EQ(m_db->scalar(check, {"K20", "K20"}).toInt(), 0);
    const QString list = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(from, d.textIn(mcol, 2));
    // Three rows of K201 and one of k201.
    EXPECT_EQ(m_db->scalar(list, {"K201", "k201", "K201", "k201"}).toInt(), 4);
    EXPECT_EQ(m_db->scalar(list, {"k201", "K20", "k201", "K20"}).toInt(), 1);
    // Rows by a list of codes: found by the index, matched exactly.
    const QString byCodes = QStringLiteral("SELECT m.ctmno FROM %1 WHERE %2").arg(from, QStringLiteral("%1"));
    // byCodes still holds a %1 for the condition, which rowsWithCodes fills in for the codes it is
    // given.
    EXPECT_EQ(m_db->rowsWithCodes(byCodes, mcol, {"K201", "k201", "K20"}).size(), 4);
    const QVector<QVariantList> lower = m_db->rowsWithCodes(byCodes, mcol, {"k201", "K20"});
    // An ASSERT, because first() needs a row.
    ASSERT_EQ(lower.size(), 1);
    EXPECT_EQ(lower.first().value(0).toString(), "k201");
}

// TEST_P bodies run only once they are instantiated; this does it for the engines.
ZQ_ENGINES(ChunkTest);

}  // namespace
}  // namespace zq::test
