/*
 * Puts a Qt item model over a database cursor and checks what it shows, when it accepts a write
 * and which signals it sends. Most tests act on the cursor itself, call syncFromCursor(), and then
 * compare the announced row changes, the column texts and the current row with expected values.
 * The fixture fills a customer and a document table before each test; the last test keeps its rows
 * in a local cursor instead. A model tester attached to many of the models watches that their
 * signals and row counts agree.
 */
#include <QAbstractItemModelTester>
#include <QDate>
#include <QLocale>
#include <QSignalSpy>

#include <functional>

#include "dbtest.h"
#include "platform/db/cursormodel.h"

namespace zq::test {
namespace {

using namespace zq::db;
using Tester = QAbstractItemModelTester;

// Structural signals a model sent since the last take().
struct Signals {
    // The spies record from here on, so make this after the model and before the first step whose
    // signals count.
    explicit Signals(CursorModel& m)
        : inserted(&m, &QAbstractItemModel::rowsInserted), removed(&m, &QAbstractItemModel::rowsRemoved),
          reset(&m, &QAbstractItemModel::modelReset), layout(&m, &QAbstractItemModel::layoutChanged),
          changed(&m, &QAbstractItemModel::dataChanged), current(&m, &CursorModel::currentRowChanged) {}
    // "insert 3", "remove 1", "reset", "none"; more than one joined by ", ".
    QString take() {
        // Inserts are listed before removes whatever order they were sent in. Argument 0 of both
        // signals is the parent; 1 and 2 are the first and last row, so one row added below four
        // reads "insert 4-4". Several resets read as a single "reset".
        QStringList out;
        for (const auto& a : inserted) out << QStringLiteral("insert %1-%2").arg(a[1].toInt()).arg(a[2].toInt());
        for (const auto& a : removed) out << QStringLiteral("remove %1-%2").arg(a[1].toInt()).arg(a[2].toInt());
        if (!reset.isEmpty()) out << QStringLiteral("reset");
        if (!layout.isEmpty()) out << QStringLiteral("layout");
        inserted.clear();
        removed.clear();
        reset.clear();
        layout.clear();
        // The current spy is left as it is: a test that counts changes of the current row clears
        // it itself, so take() can be called without losing that count.
        changed.clear();
        return out.isEmpty() ? QStringLiteral("none") : out.join(u", ");
    }
    QSignalSpy inserted, removed, reset, layout, changed, current;
};

// The value goes through toString(), so an invalid value and an empty text look the same here.
// Tests that must tell them apart call data() directly.
QString cell(const CursorModel& m, int row, const QString& column, int role = Qt::DisplayRole) {
    return m.data(m.index(row, m.columnOf(column)), role).toString();
}

// Reads the rows handed over so far, which for a large table are fewer than the cursor holds.
QStringList columnTexts(const CursorModel& m, const QString& column) {
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r) out << cell(m, r, column);
    return out;
}

class CursorModelTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip in the base SetUp() only leaves that function, and this one goes on running.
        // Without the check the statements below would use a database that may not have been set
        // up.
        if (IsSkipped()) return;
        createTestTables();
        // The keys go in as C3, C1, C2, C4, so stored order and order by ctmno differ and a test
        // can tell which one it sees.
        for (auto [no, name] : {std::pair{"C3", u"王"}, {"C1", u"丁"}, {"C2", u"乙"}, {"C4", u"Zeta"}})
            m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)"),
                       {QString::fromLatin1(no), QString::fromUtf16(name)});
        // D2 is the awkward row: an empty date, a negative amount, and customer C9, which is not
        // in ctm, so its joined name comes out empty.
        m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, tradedate, ctmno, amount, paid, rem) VALUES "
                                  "('D1', '2026-01-05', 'C1', 1234.5, 1, 'memo'), "
                                  "('D2', '', 'C9', -7.25, 0, '')"));
    }
    // Returns the cursor already filled. The caller owns it and has to keep it alive as long as a
    // model stands over it.
    std::unique_ptr<Cursor> table(const QString& name) {
        auto c = Cursor::fromTable(*m_db, testRegistry().tableDef("st", name), name, FetchMode::Full);
        c->requery();
        return c;
    }
    // Replaces the customers with n rows, K100001 onwards. Starting at 100000 keeps the keys
    // equally long, so text order is number order, and row r holds key 100001 + r: row 1000 is
    // K101001.
    void fillCustomers(int n) {
        m_db->exec(QStringLiteral("DELETE FROM st.ctm"));
        m_db->exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                  "INSERT INTO st.ctm (ctmno, credit) SELECT 'K' || CAST(100000 + i AS TEXT), i "
                                  "FROM n")
                       .arg(n));
    }
};

TEST_P(CursorModelTest, ColumnsHeadersAndDisplayByType) {
    DataSession s(*m_db, testRegistry());
    Cursor& doc = s.openView("doc_v", FetchMode::Full);
    CursorModel m(doc);
    // In Fatal mode the tester ends the program at the first broken model rule, so a wrong
    // begin/end pair shows up at the step that caused it.
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    ASSERT_EQ(m.rowCount(), 2);
    QStringList heads;
    for (int c = 0; c < m.columnCount(); ++c) heads << m.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(heads, (QStringList{"tradeno", "tradedate", "ctmno", "amount", "paid", "rem", "ctmname"}));

    // display and check are compared as QVariant, not as text: a logical column must give an
    // invalid display value and a text column an invalid check state, while an empty date must
    // give an empty string.
    struct Case { int row; QString column; QVariant display; QVariant check; bool right; } cases[] = {
        {0, "tradeno", "D1", {}, false},
        {0, "tradedate", "2026/01/05", {}, false},
        {1, "tradedate", "", {}, false},
        {0, "amount", "1234.50", {}, true},
        {1, "amount", "-7.25", {}, true},
        {0, "paid", {}, int(Qt::Checked), false},
        {1, "paid", {}, int(Qt::Unchecked), false},
        {0, "ctmname", u"丁"_qs, {}, false},
        {1, "ctmname", "", {}, false},
    };
    for (const auto& k : cases) {
        QModelIndex i = m.index(k.row, m.columnOf(k.column));
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(k.column).arg(k.row).toStdString());
        EXPECT_EQ(m.data(i, Qt::DisplayRole), k.display);
        EXPECT_EQ(m.data(i, Qt::CheckStateRole), k.check);
        // The alignment may carry vertical flags too, so only the right-align bit is compared.
        EXPECT_EQ(m.data(i, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, k.right ? Qt::AlignRight : 0);
    }

    // Captions from the window; a number picture for display only.
    int amount = m.columnOf("amount");
    QSignalSpy heads2(&m, &QAbstractItemModel::headerDataChanged);
    EXPECT_TRUE(m.setHeaderData(amount, Qt::Horizontal, u"金額"_qs));
    EXPECT_EQ(heads2.count(), 1);
    EXPECT_EQ(m.headerData(amount, Qt::Horizontal).toString(), u"金額"_qs);
    EXPECT_EQ(m.headerData(0, Qt::Horizontal).toString(), "tradeno");
    // The formatter changes the display text alone: 1234.5 shows as 1,234.50, while the edit role
    // keeps 1234.50 and so hands an editor no grouping.
    m.setFormatter(amount, [](const QVariant& v) {
        return QLocale(QLocale::English).toString(v.value<Decimal>().toDouble(), 'f', 2);
    });
    EXPECT_EQ(cell(m, 0, "amount"), "1,234.50");
    EXPECT_EQ(cell(m, 0, "amount", Qt::EditRole), "1234.50");
    // An empty function takes the formatter away and the default text comes back.
    m.setFormatter(amount, {});
    EXPECT_EQ(cell(m, 0, "amount"), "1234.50");

    // Hidden (carried) columns are not shown.
    Cursor& items = s.openView("item_v", FetchMode::Full);
    CursorModel im(items);
    EXPECT_EQ(im.columnCount(), 4);
    EXPECT_EQ(im.columnOf("note"), -1);
    EXPECT_EQ(im.columnOf("qty"), 3);
    // With a hidden column in the cursor, model and cursor may number their columns differently,
    // so a position must be mapped before it is used on the cursor. Model column 4, just past the
    // last shown one, maps to -1.
    EXPECT_EQ(im.cursorColumn(3), items.columnIndex("qty"));
    EXPECT_EQ(im.cursorColumn(4), -1);

    // A query: untyped numbers align as numbers; rows without rowids.
    auto q = Cursor::fromQuery(*m_db, QStringLiteral("SELECT ctmno, 5 AS n FROM st.ctm ORDER BY ctmno"), {}, "q");
    CursorModel qm(*q);
    Tester qtester(&qm, Tester::FailureReportingMode::Fatal);
    Signals sig(qm);
    EXPECT_EQ(cell(qm, 0, "n"), "5");
    EXPECT_EQ(qm.data(qm.index(0, 1), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);
    m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C5')"));
    q->requery();
    qm.syncFromCursor();
    // C5 sorts last, so rows 0 to 3 stay where they were and the requery must come out as one
    // insert rather than a reset.
    EXPECT_EQ(sig.take(), "insert 4-4");
    EXPECT_EQ(columnTexts(qm, "ctmno"), (QStringList{"C1", "C2", "C3", "C4", "C5"}));
}

TEST_P(CursorModelTest, EditingOnlyWhenEditableInUpdatableColumns) {
    DataSession s(*m_db, testRegistry());
    Cursor& doc = s.openView("doc_v", FetchMode::Full);
    CursorModel m(doc);
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    QSignalSpy current(&m, &CursorModel::currentRowChanged);

    // Not editable: nothing is written and the cursor does not move.
    for (int c = 0; c < m.columnCount(); ++c) {
        // Row 1 is used while the cursor stands on row 0. A refused write that had still moved the
        // cursor would show in the currentIndex() check below.
        QModelIndex i = m.index(1, c);
        EXPECT_FALSE(m.flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)) << c;
        EXPECT_FALSE(m.setData(i, "X")) << c;
    }
    EXPECT_FALSE(m.setData(m.index(1, m.columnOf("paid")), int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_EQ(doc.currentIndex(), 0);
    EXPECT_FALSE(doc.hasChanges());

    m.setEditable(true);
    // A refused write must leave the stored value showing, -7.25 for amount. Of the 14 places of
    // N(14,2), the point and two decimals take three, which leaves 11 digits, and 123456789012 has
    // 12. 3.125 is accepted and rounded away from zero to 3.13, and grouped text such as 1,234.5
    // is read as a number.
    struct Case { int row; QString column; QVariant value; int role; bool ok; QString shown; } cases[] = {
        {1, "tradeno", "D9", Qt::EditRole, true, "D9"},
        {1, "amount", "1,234.5", Qt::EditRole, true, "1234.50"},
        {1, "amount", QVariant::fromValue(Decimal::fromString(u"3.125")), Qt::EditRole, true, "3.13"},
        {1, "amount", "123456789012", Qt::EditRole, false, "-7.25"},  // too wide for N(14,2)
        {1, "amount", "abc", Qt::EditRole, false, "-7.25"},
        {1, "amount", "5", Qt::CheckStateRole, false, "-7.25"},
        {1, "tradedate", "2026/2/3", Qt::EditRole, true, "2026/02/03"},
        {1, "tradedate", QDate(2025, 12, 31), Qt::EditRole, true, "2025/12/31"},
        {0, "tradedate", "", Qt::EditRole, true, ""},
        {1, "tradedate", "2026/13/40", Qt::EditRole, false, ""},
        {1, "ctmname", "x", Qt::EditRole, false, ""},  // joined: read-only
    };
    for (const auto& k : cases) {
        SCOPED_TRACE((k.column + u' ' + k.value.toString()).toStdString());
        // Gives each case the same start: the edit of the case before is dropped and the cursor is
        // back on row 0. The sync comes before current.clear(), so the signal for this move is not
        // counted in the case.
        doc.tablerevert();
        doc.top();
        m.syncFromCursor();
        current.clear();
        QModelIndex i = m.index(k.row, m.columnOf(k.column));
        EXPECT_EQ(m.setData(i, k.value, k.role), k.ok);
        EXPECT_EQ(cell(m, k.row, k.column), k.shown);
        if (k.ok) {
            EXPECT_EQ(doc.currentIndex(), k.row);  // written through the cursor at that row
            EXPECT_EQ(m.currentRow(), k.row);
            // The model stood on row 0, so a write there moves nothing and sends no signal, while
            // a write to row 1 sends exactly one.
            EXPECT_EQ(current.count(), k.row == 0 ? 0 : 1);
            EXPECT_EQ(doc.state(), RowState::Changed);
        }
    }

    // Logical columns are check boxes.
    doc.tablerevert();
    QModelIndex paid = m.index(1, m.columnOf("paid"));
    EXPECT_TRUE(m.flags(paid) & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(m.flags(m.index(1, m.columnOf("ctmname"))) & Qt::ItemIsEditable);
    EXPECT_TRUE(m.setData(paid, int(Qt::Checked), Qt::CheckStateRole));
    EXPECT_TRUE(doc.value("paid").toBool());
    EXPECT_EQ(m.data(paid, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Up to here the cursor holds the change as an edit that tablerevert() could still drop. The
    // query below reads the table itself and so proves that the tick was stored.
    ASSERT_TRUE(doc.tableupdate());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT paid FROM st.doc WHERE tradeno = 'D2'")).toInt(), 1);

    // A pick list writes nothing back.
    s.setPkeyvalue("");
    Cursor& pick = s.openView("ctm_sv");
    CursorModel pm(pick);
    // Switching editing on for the model does not open a column the cursor cannot write: both
    // writes below must still fail.
    pm.setEditable(true);
    EXPECT_FALSE(pm.setData(pm.index(0, pm.columnOf("ctmname")), "x"));
    EXPECT_FALSE(pm.setData(pm.index(0, pm.columnOf("tel")), "x"));
}

TEST_P(CursorModelTest, RowChangesAreAnnouncedAsInsertRemoveOrReset) {
    auto c = table("ctm");  // C3 C1 C2 C4 in stored order
    auto other = openSecond();
    CursorModel m(*c);
    m.setEditable(true);
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    Signals sig(m);
    using Op = std::function<void(Cursor&)>;
    // The steps build on each other, so their order matters. The model compares its rows with the
    // cursor at the sync: one row more or less is an insert or a remove, a larger difference a
    // reset. When C3 C4 C6 C0 becomes C6 C0 C7, two rows are gone and one is new, hence "reset".
    // Moves before the sync leave no trace of their own, and a current of -1 means the cursor
    // stands on no row.
    struct Step { const char* what; Op op; QString expect; QStringList rows; int current; } steps[] = {
        {"move", [](Cursor& k) { k.gotoRow(2); }, "none", {"C3", "C1", "C2", "C4"}, 2},
        {"append", [](Cursor& k) { k.append(); }, "insert 4-4", {"C3", "C1", "C2", "C4", ""}, 4},
        {"edit the new row", [&](Cursor&) { m.setData(m.index(4, m.columnOf("ctmno")), "C5"); }, "none",
         {"C3", "C1", "C2", "C4", "C5"}, 4},
        {"move and remove before syncing", [](Cursor& k) { k.gotoRow(1); k.remove(); }, "remove 1-1",
         {"C3", "C2", "C4", "C5"}, 1},
        {"remove the last (new) row", [](Cursor& k) { k.bottom(); k.remove(); }, "remove 3-3",
         {"C3", "C2", "C4"}, -1},
        {"append again", [](Cursor& k) { k.append(); k.setValue("ctmno", "C6"); }, "insert 3-3",
         {"C3", "C2", "C4", "C6"}, 3},
        {"write", [](Cursor& k) { ASSERT_TRUE(k.tableupdate()); }, "none", {"C3", "C2", "C4", "C6"}, 3},
        {"requery, same rows", [](Cursor& k) { k.requery(); }, "none", {"C3", "C2", "C4", "C6"}, 0},
        {"requery, a row added elsewhere",
         [&](Cursor& k) {
             // The row is written through other and not through the cursor, so k learns of it only
             // by its requery.
             other->exec(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C0')"));
             k.requery();
         },
         "insert 4-4", {"C3", "C2", "C4", "C6", "C0"}, 0},
        {"requery, a row removed elsewhere",
         [&](Cursor& k) {
             // C2 is row 1 of C3 C2 C4 C6 C0, which gives "remove 1-1".
             other->exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmno = 'C2'"));
             k.requery();
         },
         "remove 1-1", {"C3", "C4", "C6", "C0"}, 0},
        {"requery, two rows changed elsewhere",
         [&](Cursor& k) {
             other->exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmno IN ('C3', 'C4')"));
             other->exec(QStringLiteral("INSERT INTO st.ctm (ctmno) VALUES ('C7')"));
             k.requery();
         },
         "reset", {"C6", "C0", "C7"}, 0},
        {"other order", [](Cursor& k) { k.setOrder({"ctmno"}); k.top(); }, "reset", {"C0", "C6", "C7"}, 0},
        {"clear", [](Cursor& k) { k.clear(); }, "reset", {}, -1},
        {"requery after clear", [](Cursor& k) { k.requery(); }, "reset", {"C0", "C6", "C7"}, 0},
    };
    int last = m.currentRow();
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        sig.current.clear();
        st.op(*c);
        m.syncFromCursor();
        EXPECT_EQ(sig.take(), st.expect);
        EXPECT_EQ(columnTexts(m, "ctmno"), st.rows);
        EXPECT_EQ(m.currentRow(), st.current);
        // The signal follows the row number, not the record. When the two changed rows turn C3
        // into C6 at row 0, the number stays 0 and no signal is due.
        if (st.current != last) {
            // An ASSERT, because the next line reads the first entry and would fail on an empty
            // spy.
            ASSERT_EQ(sig.current.count(), 1);
            EXPECT_EQ(sig.current[0][0].toInt(), st.current);
        } else {
            EXPECT_EQ(sig.current.count(), 0);
        }
        last = st.current;
    }
}

TEST_P(CursorModelTest, RequeryOfAnItemViewForAnotherHeaderResets) {
    m_db->exec(QStringLiteral("INSERT INTO st.item (tradeno, line_no, goodno) VALUES "
                              "('D1', 1, 'G1'), ('D1', 2, 'G2'), ('D2', 1, 'G9')"));
    DataSession s(*m_db, testRegistry());
    Cursor& h = s.openView("doc_v");
    Cursor& items = s.openView("item_v");
    CursorModel m(items);
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    Signals sig(m);
    EXPECT_EQ(columnTexts(m, "goodno"), (QStringList{"G1", "G2"}));
    // The order counts: the header moves from D1 to D2, the items are fetched for that header, and
    // only then does the model compare. G1 and G2 give way to G9, more than one row's difference,
    // so a reset is due.
    h.skip();
    s.requeryItems("doc_v");
    m.syncFromCursor();
    EXPECT_EQ(sig.take(), "reset");
    EXPECT_EQ(columnTexts(m, "goodno"), QStringList{"G9"});
}

TEST_P(CursorModelTest, KeysetCursorShowsItsCurrentRow) {
    DataSession s(*m_db, testRegistry());
    Cursor& h = s.openView("doc_v");
    // The rest of the test rests on this mode being the one openView() picks for doc_v when none
    // is given.
    ASSERT_EQ(h.mode(), FetchMode::Keyset);
    CursorModel m(h);
    m.setEditable(true);
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    Signals sig(m);
    EXPECT_FALSE(m.canFetchMore({}));
    using Op = std::function<void(Cursor&)>;
    // A keyset model has one row, the cursor's current record, or none. Going from D1 to D2
    // therefore changes the contents of row 0 without an insert or remove, and rows come and go
    // only when the cursor leaves or regains a record. Dropping the new row leaves it on none
    // until the next move.
    struct Step { const char* what; Op op; QString expect; QStringList rows; } steps[] = {
        {"next", [](Cursor& k) { k.skip(); }, "none", {"D2"}},
        {"past the end", [](Cursor& k) { k.skip(); }, "remove 0-0", {}},
        {"top", [](Cursor& k) { k.top(); }, "insert 0-0", {"D1"}},
        {"append", [](Cursor& k) { k.append(); }, "none", {""}},
        {"drop the new row", [](Cursor& k) { k.remove(); }, "remove 0-0", {}},
        {"bottom", [](Cursor& k) { k.bottom(); }, "insert 0-0", {"D2"}},
    };
    for (const auto& st : steps) {
        SCOPED_TRACE(st.what);
        st.op(h);
        m.syncFromCursor();
        EXPECT_EQ(sig.take(), st.expect);
        EXPECT_EQ(columnTexts(m, "tradeno"), st.rows);
        EXPECT_EQ(m.currentRow(), st.rows.isEmpty() ? -1 : 0);
    }
    EXPECT_TRUE(m.setData(m.index(0, m.columnOf("rem")), "x"));
    EXPECT_EQ(h.text("rem"), "x");
    // Row 0 is the only row, so there is no row 1 to go to although the table has two records.
    EXPECT_FALSE(m.setCurrentRow(1));
}

TEST_P(CursorModelTest, LargeTableIsHandedOverInChunks) {
    fillCustomers(10000);
    auto c = table("ctm");
    ASSERT_EQ(c->rowsInOrder(), 10000);
    {
        CursorModel m(*c);
        QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
        EXPECT_EQ(m.rowCount(), CursorModel::kFetchChunk);
        int fetches = 0;
        while (m.canFetchMore({})) {
            m.fetchMore({});
            ++fetches;
            if (fetches == 1) {
                EXPECT_EQ(m.rowCount(), 512);
                EXPECT_EQ(inserted[0][1].toInt(), 256);
                EXPECT_EQ(inserted[0][2].toInt(), 511);
            }
        }
        // The model starts with 256 rows and each fetch adds up to 256. The other 9744 rows make
        // 38 full chunks, 9728 rows, and a last one of 16: 39 fetches.
        EXPECT_EQ(fetches, 39);
        EXPECT_EQ(m.rowCount(), 10000);
        EXPECT_EQ(cell(m, 9999, "ctmno"), "K110000");
        EXPECT_FALSE(m.index(10000, 0).isValid());
    }
    {
        // Moving the cursor far down hands over the rows up to it.
        CursorModel m(*c);
        c->gotoRow(1000);
        m.syncFromCursor();
        // Row 1000 needs 1001 rows, and these are rounded up to whole chunks: 4 × 256 = 1024.
        EXPECT_EQ(m.rowCount(), 1024);
        EXPECT_EQ(m.currentRow(), 1000);
        EXPECT_EQ(cell(m, 1000, "ctmno"), "K101001");
        EXPECT_TRUE(m.setCurrentRow(1023));
        EXPECT_FALSE(m.setCurrentRow(1024));  // not handed over yet
        EXPECT_EQ(c->currentIndex(), 1023);
    }
    {
        // A model made over a cursor standing far down; an append past the
        // handed rows is handed over with them.
        c->gotoRow(5000);
        CursorModel m(*c);
        // Rows 0 to 5000 are 5001 rows, rounded up to 20 chunks of 256.
        EXPECT_EQ(m.rowCount(), 5120);
        c->append();
        m.syncFromCursor();
        // The appended row is number 10000 and the model has no gaps, so all rows before it have
        // to be handed over as well.
        EXPECT_EQ(m.rowCount(), 10001);
        EXPECT_EQ(m.currentRow(), 10000);
        c->tablerevert();
        m.syncFromCursor();
        EXPECT_EQ(m.rowCount(), 10000);
    }
    {
        // The same steps watched by the model tester.
        c->top();
        CursorModel m(*c);
        Tester tester(&m, Tester::FailureReportingMode::Fatal);
        m.fetchMore({});
        c->gotoRow(3000);
        m.syncFromCursor();
        c->append();
        m.syncFromCursor();
        c->gotoRow(10);
        c->remove();
        m.syncFromCursor();
        // 10000 rows, one appended and one removed. Row 10 was K100011; with it gone, K100012
        // moves up into its place.
        EXPECT_EQ(m.rowCount(), 10000);
        EXPECT_EQ(m.currentRow(), 10);
        EXPECT_EQ(cell(m, 10, "ctmno"), "K100012");
    }
}

ZQ_ENGINES(CursorModelTest);

// An order kept in memory: appended blank rows sort first, edits move rows.
TEST(CursorModel, InMemoryOrderInsertsAndMovesRows) {
    // A local cursor has no database behind it, so this is a plain TEST without an engine
    // parameter.
    auto c = Cursor::local("w", {FieldDef::parse("name C(10)"), FieldDef::parse("n I")});
    for (auto [name, n] : {std::pair{"d", 4}, {"b", 2}}) {
        c->append();
        c->setValue("name", QString::fromLatin1(name));
        c->setValue("n", n);
    }
    // The rows were appended as d, b; from here on the cursor gives them as b, d.
    c->setOrder({"name"});
    CursorModel m(*c);
    m.setEditable(true);
    Tester tester(&m, Tester::FailureReportingMode::Fatal);
    Signals sig(m);
    EXPECT_EQ(columnTexts(m, "name"), (QStringList{"b", "d"}));
    EXPECT_EQ(cell(m, 0, "n"), "2");
    EXPECT_EQ(m.data(m.index(0, m.columnOf("n")), Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    c->append();
    m.syncFromCursor();
    EXPECT_EQ(sig.take(), "insert 0-0");
    EXPECT_EQ(columnTexts(m, "name"), (QStringList{"", "b", "d"}));
    EXPECT_EQ(m.currentRow(), 0);

    sig.current.clear();
    // Writing the sort key moves the row from place 0 to place 2 inside setData(). The model has
    // to follow at once, with the current row on the same record: no syncFromCursor() is called
    // here.
    ASSERT_TRUE(m.setData(m.index(0, m.columnOf("name")), "e"));
    EXPECT_EQ(columnTexts(m, "name"), (QStringList{"b", "d", "e"}));
    EXPECT_EQ(m.currentRow(), 2);
    ASSERT_EQ(sig.current.count(), 1);
    EXPECT_EQ(sig.current[0][0].toInt(), 2);

    // A move made by code is followed at the next sync.
    c->top();
    m.syncFromCursor();
    // The spy is not cleared in between: the edit above was the first change, this sync is the
    // second and setCurrentRow() below the third.
    EXPECT_EQ(sig.current.count(), 2);
    EXPECT_EQ(m.currentRow(), 0);
    EXPECT_TRUE(m.setCurrentRow(1));
    EXPECT_EQ(c->text("name"), "d");
    EXPECT_EQ(sig.current.count(), 3);
}

}  // namespace
}  // namespace zq::test
