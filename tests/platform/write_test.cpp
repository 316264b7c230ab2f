// Buffered writes: tableupdate, conflicts, forced writes, transactions, widths.
#include <QDate>

#include <limits>

#include "dbtest.h"
#include "platform/text/text.h"

namespace zq::test {
namespace {

using namespace zq::db;

// Parameterised fixture: the TEST_P cases below run against the engine the parameter selects. Each
// starts from the same small stock: C1 (One, 10) and C2 (Two, 20) in st.ctm, document D1 of C1 in
// st.doc, and its three lines in st.item. Expected counts and texts throughout rest on these rows,
// so changing them changes many tests.
class WriteTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so it has to be asked
        // for here. Without this check the statements below would run for an engine that is not to
        // be tested.
        if (IsSkipped()) return;
        createTestTables();
        m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES ('C1', 'One', 10), ('C2', 'Two', 20)"));
        m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno, ctmno, amount) VALUES ('D1', 'C1', 5)"));
        // The notes keep1 to keep3 are markers: a test that writes other columns can tell from
        // them whether the stored note survived.
        m_db->exec(QStringLiteral("INSERT INTO st.item (tradeno, line_no, goodno, qty, note) VALUES "
                                  "('D1', 1, 'G1', 1, 'keep1'), ('D1', 2, 'G2', 2, 'keep2'), ('D1', 3, 'G3', 3, 'keep3')"));
    }
    // Gives a cursor over a whole st table, already read, so a test can position and edit at once.
    // The cursor belongs to the caller, and its fetched values date from this call: what another
    // connection writes later is not in them.
    std::unique_ptr<Cursor> table(Database& db, const char* name) {
        auto c = Cursor::fromTable(db, testRegistry().tableDef("st", name), name, FetchMode::Full);
        c->requery();
        return c;
    }
    QStringList items(Database& db) {
        QStringList out;
        for (const auto& r : db.rows(QStringLiteral("SELECT line_no, goodno, note FROM st.item ORDER BY line_no")))
            out << QStringLiteral("%1:%2:%3").arg(r[0].toDouble()).arg(r[1].toString(), r[2].toString());
        return out;
    }
};

// A new row names only the columns it fills: the others are stored as the
// empty values the queries look for, never as NULL; the filled ones as given.
TEST_P(WriteTest, ANewRowsEmptyColumnsAreStoredEmpty) {
    auto doc = table(*m_db, "doc");
    // D2 gets only its tradeno, D3 four columns more. Both are appended before the single
    // tableupdate(), so one write has to cope with new rows that fill different sets of columns.
    for (const bool filled : {false, true}) {
        doc->append();
        doc->setValue("tradeno", filled ? "D3" : "D2");
        if (filled) {
            doc->setValue("amount", 7.5);  // a double keeps its fraction
            doc->setValue("tradedate", QDate(2024, 3, 1));
            doc->setValue("paid", true);
            doc->setValue("rem", "note");
        }
    }
    ASSERT_TRUE(doc->tableupdate()) << doc->lastError().toStdString();
    // Each condition goes with the number of rows it must find for D2 and for D3. "amount = 0" is
    // 1, 0, as D2 left the amount out and D3 holds 7.5. ctmno was set in neither row, so its empty
    // text is found in both, which also proves that both rows were stored. The last condition must
    // find no NULL in either.
    const struct {
        const char* where;
        int d2, d3;
    } cases[] = {
        {"ctmno = ''", 1, 1},          {"tradedate = ''", 1, 0}, {"amount = 0", 1, 0},
        {"paid = 0", 1, 0},            {"rem = ''", 1, 0},       {"amount = 7.5", 0, 1},
        {"tradedate = '2024-03-01'", 0, 1},
        {"ctmno IS NULL OR tradedate IS NULL OR amount IS NULL OR paid IS NULL OR rem IS NULL", 0, 0},
    };
    // Runs each condition once per document. The condition is text from the table above and goes
    // into the statement itself, while the tradeno is bound as a parameter.
    for (const auto& c : cases)
        for (const auto& [no, want] : {std::pair{"D2", c.d2}, std::pair{"D3", c.d3}})
            EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT COUNT(*) FROM st.doc WHERE tradeno = ? AND (%1)")
                                       .arg(QLatin1String(c.where)),
                                   {QString::fromLatin1(no)})
                          .toInt(),
                      want)
                << no << ": " << c.where;
    // Read back, each row holds what was put in.
    auto again = table(*m_db, "doc");
    // locate() is asserted because the value checks after it read the current row and would
    // otherwise judge some other one.
    ASSERT_TRUE(again->locate(QStringLiteral("tradeno"), QStringLiteral("D3")));
    EXPECT_EQ(again->value("tradedate").toDate(), QDate(2024, 3, 1));
    EXPECT_EQ(again->number("amount"), Decimal::fromString(u"7.5"));
    EXPECT_TRUE(again->value("paid").toBool());
    EXPECT_EQ(again->text("rem").trimmed(), "note");
    ASSERT_TRUE(again->locate(QStringLiteral("tradeno"), QStringLiteral("D2")));
    // The date stored as empty text comes back as an invalid QDate, not as some default day.
    EXPECT_FALSE(again->value("tradedate").toDate().isValid());
    EXPECT_TRUE(again->number("amount").isZero());
    EXPECT_FALSE(again->value("paid").toBool());
}

TEST_P(WriteTest, ReplacedLinesReuseRemovedKeysAndKeepUncarriedFields) {
    DataSession s(*m_db, testRegistry());
    Cursor& h = s.openView("doc_v");
    Cursor& lines = s.openView("item_v");
    ASSERT_EQ(lines.rowCount(), 3);
    ASSERT_TRUE(h.hasRow());
    // Rebuild: drop line 2, renumber the rest 1, 2, as the detail grid does.
    QList<QVariantList> keep;
    // The values are copied out as variants before any row is removed, so they outlive the rows
    // they came from. G1 and G3 are kept, in that order.
    for (lines.top(); !lines.eof(); lines.skip())
        if (lines.text("goodno") != "G2")
            keep << QVariantList{lines.value("goodno"), lines.value("qty"), lines.value("note")};
    // Goes to the first row again before each removal, since the order shrinks by one each time.
    // The loop ends when no row is left in it, after three passes.
    while (lines.rowsInOrder() > 0) {
        lines.top();
        lines.remove();
    }
    int n = 0;
    for (const auto& k : keep) {
        lines.append();
        lines.setValue("tradeno", "D1");
        lines.setValue("line_no", ++n);
        lines.setValue("goodno", k[0]);
        lines.setValue("qty", k[1]);
        lines.setValue("note", k[2]);  // hidden column carried along
    }
    // The second argument asks for a forced write. Had the removed rows stayed in the table,
    // items() would show five lines here instead of two.
    ASSERT_TRUE(lines.tableupdate(true, true)) << lines.lastError().toStdString();
    EXPECT_EQ(items(*m_db), (QStringList{"1:G1:keep1", "2:G3:keep3"}));
    EXPECT_FALSE(lines.hasChanges());
}

TEST_P(WriteTest, ArrangedRowsKeepTheirStoredRows) {
    DataSession s(*m_db, testRegistry());
    s.openView("doc_v");
    Cursor& lines = s.openView("item_v");
    ASSERT_EQ(lines.rowCount(), 3);
    lines.gotoRow(0);  // G1
    // With three rows, {0, 0, 1} names row 0 twice and leaves out row 2, and {0, 1} is too short.
    // Both are refused, and the current row stays on G1.
    EXPECT_FALSE(lines.arrange({0, 0, 1}));  // no permutation: nothing moves
    EXPECT_FALSE(lines.arrange({0, 1}));
    EXPECT_EQ(lines.text("goodno"), "G1");
    // The list gives the old position for each new place: old 2 (G3) comes first, old 0 (G1)
    // second, old 1 (G2) third. G1 stays current and is therefore at position 1. Moving rows is
    // not a change to be written, so hasChanges() remains false.
    ASSERT_TRUE(lines.arrange({2, 0, 1}));
    EXPECT_EQ(lines.text("goodno"), "G1");  // still current, now second
    EXPECT_EQ(lines.position(), 1);
    EXPECT_FALSE(lines.hasChanges());
    // Numbers the rows by their new places: G3 becomes 1, G1 becomes 2, G2 becomes 3. These are
    // changes to the rows already stored, so the write must find each one by its identity and not
    // by its place.
    for (int i = 0; i < lines.rowsInOrder(); ++i) {
        lines.gotoRow(i);
        lines.setValue("line_no", i + 1);
    }
    // Another workstation changes a field this one does not write.
    auto other = openSecond();
    other->exec(QStringLiteral("UPDATE st.item SET note = 'theirs' WHERE goodno = 'G1'"));
    // An ordinary write succeeds although G1 was changed elsewhere, because only line_no was
    // changed here and the check does not cover note. The stored "theirs" stays beside the new
    // number 2.
    ASSERT_TRUE(lines.tableupdate(true, false)) << lines.lastError().toStdString();
    EXPECT_EQ(items(*m_db), (QStringList{"1:G3:keep3", "2:G1:theirs", "3:G2:keep2"}));
}

// What a save that replaces a document's line set does: the shown lines
// become new rows in their order, the stored ones stay known as removed (a
// second run of the save still sees what was read), the set is deleted and
// written again.
TEST_P(WriteTest, RenewedLinesReplaceTheStoredSetInTheirOrder) {
    DataSession s(*m_db, testRegistry());
    s.openView("doc_v");
    Cursor& lines = s.openView("item_v");
    ASSERT_EQ(lines.rowCount(), 3);
    lines.gotoRow(1);  // G2 goes
    lines.remove();
    lines.append();
    lines.setValue("tradeno", "D1");
    lines.setValue("line_no", 4);
    lines.setValue("goodno", "G4");
    lines.gotoRow(0);
    // Turns the rows that came from the table, G1 and G3, into new rows. G4 was new already, so
    // all three count as New afterwards.
    lines.renew();
    EXPECT_EQ(lines.text("goodno"), "G1");  // still current
    ASSERT_EQ(lines.rowsInOrder(), 3);
    QStringList shown;
    // Looks at the rows through rowInOrder(), which leaves the current row where it is.
    for (int i = 0; i < lines.rowsInOrder(); ++i) {
        EXPECT_EQ(lines.rowInOrder(i).state, RowState::New) << i;
        shown << lines.rowInOrder(i).values.value(lines.columnIndex("goodno")).toString();
    }
    EXPECT_EQ(shown, (QStringList{"G1", "G3", "G4"}));
    // The count is still three: it tells how many rows were read, G2 included, whatever was
    // removed, appended or renewed since. The question in the next line is put before the DELETE,
    // while the table still holds those three rows.
    EXPECT_EQ(lines.rowsRead(), 3);
    EXPECT_TRUE(lines.storedAsRead(true));
    // The deletion and the new rows share one transaction, so the document cannot be left without
    // its lines if the second step fails.
    m_db->begin();
    m_db->exec(QStringLiteral("DELETE FROM st.item WHERE tradeno = 'D1'"));
    // The removed rows that the cursor still knows are already gone from the table, and the
    // ordinary write has to accept that. It stores the three new rows; G4 never had a note, so its
    // note is empty.
    ASSERT_TRUE(lines.tableupdate(true, false)) << lines.lastError().toStdString();
    m_db->commit();
    EXPECT_EQ(items(*m_db), (QStringList{"1:G1:keep1", "3:G3:keep3", "4:G4:"}));
}

// Lines stored as they stand are put in the order reading them again gives:
// the view's order, then the row id; a cursor with changes is left alone.
TEST_P(WriteTest, SettledLinesStandAsReadingThemAgainGives) {
    DataSession s(*m_db, testRegistry());
    s.openView("doc_v");
    Cursor& lines = s.openView("item_v");
    for (const auto& [no, goods] : {std::pair{0, "G0"}, std::pair{2, "G2b"}}) {
        lines.append();
        lines.setValue("tradeno", "D1");
        lines.setValue("line_no", no);
        lines.setValue("goodno", goods);
    }
    // With two rows still unsaved settle() refuses. Only after the write do the rows have the row
    // ids that the order needs.
    EXPECT_FALSE(lines.settle());  // not stored yet
    ASSERT_TRUE(lines.tableupdate(true, false)) << lines.lastError().toStdString();
    ASSERT_TRUE(lines.settle());
    // Lists the goodno of the rows in their present order without moving the current row, so it
    // can be used before and after the position is checked.
    const auto order = [](Cursor& c) {
        QStringList out;
        for (int i = 0; i < c.rowsInOrder(); ++i) out << c.rowInOrder(i).values.value(c.columnIndex("goodno")).toString();
        return out;
    };
    // Taken before requery(). Taken later, it would compare the second reading with itself and say
    // nothing about settle().
    const QStringList settled = order(lines);
    EXPECT_EQ(lines.position(), 0);
    ASSERT_TRUE(lines.requery());
    EXPECT_EQ(settled, order(lines));
    EXPECT_EQ(settled.first(), "G0");
}

TEST_P(WriteTest, OrdinaryWriteConflictsForcedWriteWinsOnlyChangedColumns) {
    // Both cursors are read before either one writes, so mine still holds "One" and 10 as the
    // fetched values of C1 when the other connection has stored "Theirs" and 99.
    auto other = openSecond();
    auto mine = table(*m_db, "ctm");
    auto theirs = table(*other, "ctm");
    // seek() looks for its value in the order set here, which is why both cursors are ordered by
    // ctmno first.
    mine->setOrder({"ctmno"});
    theirs->setOrder({"ctmno"});
    ASSERT_TRUE(mine->seek("C1"));
    ASSERT_TRUE(theirs->seek("C1"));
    theirs->setValue("ctmname", "Theirs");
    theirs->setValue("credit", 99);
    ASSERT_TRUE(theirs->tableupdate());

    // Only ctmname is changed here. The write checks it against the fetched "One", finds "Theirs"
    // in the table and refuses.
    mine->setValue("ctmname", "Mine");
    EXPECT_FALSE(mine->tableupdate(true, false));  // ordinary: the row changed meanwhile
    EXPECT_FALSE(mine->lastError().isEmpty());
    EXPECT_TRUE(mine->hasChanges());  // the entry is kept
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno='C1'")).toString(), "Theirs");

    // The entry kept from the refused write goes out without being typed again. Forced, it skips
    // the check but still writes ctmname only: had it written the whole row, credit would fall
    // back from 99 to the fetched 10.
    ASSERT_TRUE(mine->tableupdate(true, true));  // forced: last writer wins its columns
    auto row = m_db->rows(QStringLiteral("SELECT ctmname, credit FROM st.ctm WHERE ctmno='C1'"));
    ASSERT_EQ(row.size(), 1);
    EXPECT_EQ(row[0][0].toString(), "Mine");
    EXPECT_EQ(row[0][1].toDouble(), 99.0);  // their other change stays
    // Still two rows, so the forced write updated C1 and did not add a second one.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM st.ctm")).toLongLong(), 2);
}

TEST_P(WriteTest, EachRowWritesItsOwnChangedColumnsAndItsOwnCheck) {
    auto mine = table(*m_db, "ctm");
    mine->setOrder({"ctmno"});
    auto other = openSecond();
    // Reads the table afresh at each call, so the same lambda serves before and after the later
    // writes.
    auto stored = [&] {
        QStringList out;
        for (const auto& r : m_db->rows(QStringLiteral("SELECT ctmno, ctmname, credit FROM st.ctm ORDER BY ctmno")))
            out << QStringLiteral("%1:%2:%3").arg(r[0].toString(), r[1].toString()).arg(r[2].toDouble());
        return out;
    };
    // Two rows changed in different columns; another workstation changed the other column of each.
    ASSERT_TRUE(mine->seek("C1"));
    // C1 changes its name and C2 its credit, so the two rows need different column lists. One list
    // for both would put the fetched 10 over the other workstation's 11, or the fetched "Two" over
    // "Theirs2".
    mine->setValue("ctmname", "Mine1");
    ASSERT_TRUE(mine->seek("C2"));
    mine->setValue("credit", 25);
    other->exec(QStringLiteral("UPDATE st.ctm SET credit = 11 WHERE ctmno = 'C1'"));
    other->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'Theirs2' WHERE ctmno = 'C2'"));
    // Called without arguments the write is an ordinary one, as the refusal further down shows. It
    // passes here because the columns changed elsewhere are not the ones changed here.
    ASSERT_TRUE(mine->tableupdate()) << mine->lastError().toStdString();
    EXPECT_EQ(stored(), (QStringList{"C1:Mine1:11", "C2:Theirs2:25"}));

    // The same column again, forced and ordinary: only the ordinary write checks it.
    other->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'Theirs1' WHERE ctmno = 'C1'"));
    ASSERT_TRUE(mine->seek("C1"));
    // The forced write goes through over "Theirs1". From then on the cursor has "Forced1" as the
    // stored value, and the next ordinary write meets "Again1" instead and reports a conflict.
    mine->setValue("ctmname", "Forced1");
    ASSERT_TRUE(mine->tableupdate(true, true)) << mine->lastError().toStdString();
    other->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'Again1' WHERE ctmno = 'C1'"));
    ASSERT_TRUE(mine->seek("C1"));
    mine->setValue("ctmname", "Mine1");
    EXPECT_FALSE(mine->tableupdate());
    EXPECT_TRUE(mine->conflicted());
    // "Again1" is still there: a refused write leaves the row as the other workstation stored it.
    EXPECT_EQ(stored(), (QStringList{"C1:Again1:11", "C2:Theirs2:25"}));
}

// A row of seventy columns: each column changed is written and checked
// against its fetched value, wherever it stands; a column set back to its
// fetched value is not written.
TEST_P(WriteTest, EveryChangedColumnOfAWideRowIsWrittenAndChecked) {
    // Static, because the table definition taken from it below is a reference that the cursor
    // works with. The registry is built once and serves the runs for all engines.
    static const Registry wide = [] {
        Registry r;
        QStringList fields;
        for (int i = 0; i < 70; ++i) fields << QStringLiteral("c%1 C(10)").arg(i);
        r.table("st", "wide", fields);
        return r;
    }();
    const TableDef& t = wide.tableDef("st", "wide");
    m_db->createTable(t);
    // Columns c62, c63 and c64 lie on both sides of the 64th column and c69 is the last one.
    // Keeping the changed columns in a single 64-bit mask, for instance, would lose c64 and c69.
    m_db->exec(QStringLiteral("INSERT INTO st.wide (c0, c62, c63, c64, c69) VALUES ('k', 'a', 'b', 'c', 'd')"));
    auto stored = [&] {
        return query(QStringLiteral("SELECT c0, c62, c63, c64, c69 FROM st.wide"));
    };
    auto mine = Cursor::fromTable(*m_db, t, "wide", FetchMode::Full);
    ASSERT_TRUE(mine->requery());
    auto other = openSecond();
    mine->setValue("c62", "A2");
    // c69 is set before c63, so the order of the entries differs from that of the columns.
    mine->setValue("c69", "D2");
    mine->setValue("c63", "B2");
    mine->setValue("c63", "b");  // back to what was read
    other->exec(QStringLiteral("UPDATE st.wide SET c63 = 'theirs'"));
    ASSERT_TRUE(mine->tableupdate()) << mine->lastError().toStdString();
    // c62 and c69 are written. c63 was set back to its fetched "b", so it is neither written nor
    // checked: "theirs" stays, and its change elsewhere causes no conflict.
    EXPECT_EQ(stored(), QStringList{"k|A2|theirs|c|D2"});

    // Changed here and by another workstation meanwhile: a conflict, nothing written.
    for (const char* column : {"c62", "c64", "c69"}) {
        // Reads again in each pass, so the fetched value is the present one and the UPDATE to
        // "Other" that follows really differs from it.
        ASSERT_TRUE(mine->requery());
        mine->setValue(column, "Mine");
        other->exec(QStringLiteral("UPDATE st.wide SET %1 = 'Other'").arg(QLatin1String(column)));
        EXPECT_FALSE(mine->tableupdate()) << column;
        EXPECT_TRUE(mine->conflicted()) << column;
        // Drops the one changed row that the refused write left in the cursor, so the next pass
        // begins without a pending entry.
        EXPECT_EQ(mine->tablerevert(), 1);
    }
    EXPECT_EQ(stored(), QStringList{"k|Other|theirs|Other|Other"});
}

TEST_P(WriteTest, UpdateOfRowRemovedElsewhereFails) {
    auto mine = table(*m_db, "ctm");
    // Whichever row stands first will do: its key is read from the cursor for the DELETE, and the
    // same row is then changed.
    mine->top();
    auto other = openSecond();
    other->exec(QStringLiteral("DELETE FROM st.ctm WHERE ctmno = ?"), {mine->text("ctmno")});
    mine->setValue("ctmname", "Changed");
    // Forcing drops the check of the values but not the need for a row to update. With the row
    // gone the write fails and keeps the entry; it does not put the row back as a new one.
    EXPECT_FALSE(mine->tableupdate(true, true));
    EXPECT_TRUE(mine->hasChanges());
}

TEST_P(WriteTest, ConflictFailureSpeaksTheUsersLanguage) {
    const struct {
        bool english;
        const char16_t* conflict;
    } cases[] = {
        {false, u"資料已被其他使用者修改或刪除 (ctm)"},
        {true, u"The data was changed or deleted by another user (ctm)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english ? "English" : "Chinese");
        const bool english = c.english;
        // The call returns the source that was in force, and the end of the pass puts it back. The
        // lambda holds its own copy of the flag.
        const auto before = setLanguageSource([english] { return english; });
        // The first pass leaves "Theirs" in the table. Without this reset the second pass would
        // fetch "Theirs", the other connection would store the same text again, and no conflict
        // would arise.
        m_db->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'One' WHERE ctmno = 'C1'"));
        auto mine = table(*m_db, "ctm");
        mine->setOrder({"ctmno"});
        ASSERT_TRUE(mine->seek("C1"));
        openSecond()->exec(QStringLiteral("UPDATE st.ctm SET ctmname = 'Theirs' WHERE ctmno = 'C1'"));
        mine->setValue("ctmname", "Mine");
        EXPECT_FALSE(mine->tableupdate(true, false));
        // Looks for the sentence inside the error, so text before or after it does not matter. The
        // table name in brackets is part of what must appear.
        EXPECT_TRUE(mine->lastError().contains(QString::fromUtf16(c.conflict))) << mine->lastError().toStdString();
        setLanguageSource(before);
    }
}

TEST_P(WriteTest, DuplicateKeysAreTouchedThroughTheRowIdOnly) {
    // A second row with the key C1 is accepted, as the key is not unique in this table. A WHERE on
    // ctmno alone would now hit two rows.
    m_db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES ('C1', 'Twin')"));
    auto c = table(*m_db, "ctm");
    ASSERT_TRUE(c->locate("ctmname", "Twin"));
    c->setValue("credit", 7);
    // Had the update gone by the key, "One" would now have credit 7 as well. The check for 10 at
    // the end rules that out.
    ASSERT_TRUE(c->tableupdate());
    c->remove();
    // Deletes the twin only; a deletion by key would leave no C1 row at all.
    ASSERT_TRUE(c->tableupdate());
    auto rows = m_db->rows(QStringLiteral("SELECT ctmname, credit FROM st.ctm WHERE ctmno='C1'"));
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "One");
    EXPECT_EQ(rows[0][1].toDouble(), 10.0);
}

TEST_P(WriteTest, FailedTransactionKeepsEntriesAndRetrySucceeds) {
    auto c = table(*m_db, "ctm");
    auto d = table(*m_db, "doc");
    c->top();
    c->setValue("ctmname", "Saved later");
    d->append();
    d->setValue("tradeno", "D9");
    m_db->begin();
    // Both writes succeed inside the open transaction, but what they did is not final until the
    // commit.
    ASSERT_TRUE(c->tableupdate());
    ASSERT_TRUE(d->tableupdate());
    // After the rollback the cursors must count their entries as unsaved again: the changed row
    // still differs, and the appended one is still New. Otherwise a retry would find nothing to
    // write and the entries would be lost without a message.
    m_db->rollback();  // e.g. a later step of the save failed
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM st.doc WHERE tradeno='D9'")).toLongLong(), 0);
    EXPECT_TRUE(c->hasChanges());
    EXPECT_TRUE(d->hasChanges());
    EXPECT_EQ(d->state(), RowState::New);
    // The retry sets no value again; it writes what the two cursors have kept. Only after this
    // commit are both free of changes.
    m_db->begin();
    ASSERT_TRUE(c->tableupdate());
    ASSERT_TRUE(d->tableupdate());
    m_db->commit();
    EXPECT_FALSE(c->hasChanges());
    EXPECT_FALSE(d->hasChanges());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM st.doc WHERE tradeno='D9'")).toLongLong(), 1);
    // The appended row now carries the row id of its stored row.
    EXPECT_GT(d->rowid(), 0);
}

TEST_P(WriteTest, RevertDropsNewRowsAndRestoresFetchedValues) {
    auto c = table(*m_db, "ctm");
    c->top();
    c->setValue("ctmname", "X");
    c->append();
    c->setValue("ctmno", "C9");
    // Counts one changed row and one appended row. The appended one disappears, which brings the
    // row count back to 2, and the changed one takes its fetched "One" again.
    EXPECT_EQ(c->tablerevert(), 2);
    EXPECT_EQ(c->rowCount(), 2);
    c->top();
    EXPECT_EQ(c->text("ctmname"), "One");
    EXPECT_FALSE(c->hasChanges());
}

TEST_P(WriteTest, ReadOnlyJoinedColumnIsNeverWritten) {
    DataSession s(*m_db, testRegistry());
    Cursor& h = s.openView("doc_v", FetchMode::Full);
    h.top();
    ASSERT_EQ(h.text("ctmname"), "One");
    // ctmname comes into this view from st.ctm by a join. An entry in it must not reach that
    // table, and must not keep the amount beside it from being written.
    h.setValue("ctmname", "Renamed");
    h.setValue("amount", 6);
    ASSERT_TRUE(h.tableupdate(false, true));
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT ctmname FROM st.ctm WHERE ctmno='C1'")).toString(), "One");
    // Reads again to show that "Renamed" was only in the cursor, while the amount 6 is stored.
    h.requery();
    EXPECT_EQ(h.text("ctmname"), "One");
    EXPECT_EQ(h.number("amount"), Decimal(6));
}

TEST_P(WriteTest, WidthsInBig5BytesAndNumbersThatDoNotFit) {
    auto c = table(*m_db, "ctm");
    c->append();
    // C(10): five Chinese characters fill it; a sixth is cut, never half of one.
    ASSERT_TRUE(c->setValue("ctmno", u"一二三四五六"_qs));
    EXPECT_EQ(c->text("ctmno"), u"一二三四五"_qs);
    // Two single-byte letters and five characters of two bytes each make 12 bytes. Dropping the
    // last character leaves 2 + 4 x 2 = 10, which just fills the field.
    ASSERT_TRUE(c->setValue("ctmno", u"ab一二三四五"_qs));
    EXPECT_EQ(c->text("ctmno"), u"ab一二三四"_qs);
    // N(14,2): 11 digits before the point at most.
    EXPECT_TRUE(c->setValue("credit", Decimal::fromString(u"99999999999.994")));
    // The third decimal is rounded away, and the eleven digits before the point fill the column
    // exactly.
    EXPECT_EQ(c->number("credit").toString(2), "99999999999.99");
    // Twelve digits before the point are one too many, so the value is refused with an error and
    // is not shortened as a text would be.
    EXPECT_FALSE(c->setValue("credit", Decimal::fromString(u"999999999999")));
    EXPECT_FALSE(c->lastError().isEmpty());
    EXPECT_FALSE(c->setValue("credit", u"abc"_qs));
    // The refused entries do not block the row: it is written with the values accepted before
    // them.
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT ctmno FROM st.ctm WHERE ctmno = ?"), {u"ab一二三四"_qs}).toString(),
              u"ab一二三四"_qs);
}

TEST_P(WriteTest, NumbersTheColumnCannotHoldAreRefusedNeverStoredAsZero) {
    auto c = table(*m_db, "ctm");
    ASSERT_TRUE(c->locate("ctmno", u"C1"_qs));
    const QString range = QStringLiteral("欄位 credit 的數值超出欄寬 N(14,2)");  // 11 digits before the point
    const double inf = std::numeric_limits<double>::infinity();
    // Each of these must be refused with the same message. Text in exponent form is refused even
    // where its value would fit, as with 1e3, which is only 1000. As a double 1e11 is refused for
    // its size: it has twelve digits before the point.
    struct Case {
        const char* what;
        QVariant value;
    } refused[] = {
        {"exponent text", u"1e12"_qs},
        {"small exponent text", u"1e3"_qs},
        {"exponent made by the program", QVariant::fromValue(Decimal::fromString(u"1e12"))},
        {"double beyond every column", 1e300},
        {"double beyond the column", 1e11},
        {"negative double beyond the column", -1e11},
        {"infinity", inf},
        {"negative infinity", -inf},
        {"NaN", std::numeric_limits<double>::quiet_NaN()},
        {"plain decimal beyond the column", u"999999999999"_qs},
        {"unsigned beyond any number", QVariant::fromValue(std::numeric_limits<qulonglong>::max())},
    };
    for (const Case& k : refused) {
        EXPECT_FALSE(c->setValue("credit", k.value)) << k.what;
        EXPECT_EQ(c->lastError(), range) << k.what;
        // The field still holds the 10 that was read, so a refused entry changes nothing and is
        // not turned into 0.
        EXPECT_EQ(c->number("credit"), Decimal(10)) << k.what;
    }
    // Nothing was accepted, so there is nothing to write: the call succeeds and the stored credit
    // stays 10.
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT credit FROM st.ctm WHERE ctmno = 'C1'")).toDouble(), 10.0);

    // What the column holds is taken, a double's exponent form exactly.
    struct Taken {
        QVariant value;
        const char* stored;
    } taken[] = {
        {99999999999.0, "99999999999.00"},
        {-2.5, "-2.50"},
        {QVariant::fromValue(Decimal::fromString(u"1e+06")), "1000000.00"},
        {QVariant::fromValue(Decimal::fromString(u"2.5e-01")), "0.25"},
    };
    for (const Taken& k : taken) {
        ASSERT_TRUE(c->setValue("credit", k.value)) << k.stored << ": " << c->lastError().toStdString();
        EXPECT_EQ(c->number("credit").toString(2), k.stored);
    }
    ASSERT_TRUE(c->tableupdate());
    // The four values went into the same field one after the other before a single write, so the
    // last one, 0.25, is stored.
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT credit FROM st.ctm WHERE ctmno = 'C1'")).toDouble(), 0.25);
}

TEST_P(WriteTest, AnEnginesOwnTextIsKeptForTheLogNeverShown) {
    try {
        m_db->exec(QStringLiteral("SELECT nosuchcolumn FROM st.ctm"));
        FAIL() << "the statement ran";
    } catch (const DbError& e) {
        EXPECT_EQ(e.kind(), DbError::Failed);
        // message() is the general sentence meant for the user, while the engine's own words,
        // which name the missing column, are found in detail() only.
        EXPECT_EQ(e.message(), QStringLiteral("資料庫作業失敗,請洽系統管理人員"));
        EXPECT_TRUE(e.detail().contains("nosuchcolumn")) << e.detail().toStdString();
    }
}

TEST_P(WriteTest, KeyWiderThanItsFieldIsRefusedNotCut) {
    DataSession s(*m_db, testRegistry());
    Cursor& lines = s.openView("item_v", FetchMode::Full);
    lines.append();
    // The text has eleven characters for a field of ten. Cut, it would become "D1-TOO-LON" and the
    // line would belong to another document without notice, so the entry is refused and the field
    // stays empty.
    EXPECT_FALSE(lines.setValue("tradeno", "D1-TOO-LONG"));  // C(10) key
    EXPECT_TRUE(lines.lastError().contains("tradeno"));
    EXPECT_EQ(lines.text("tradeno"), QString());
    // In an ordinary field the twelve characters are cut to the first ten.
    EXPECT_TRUE(lines.setValue("goodno", "G-0123456789"));  // not a key: cut
    EXPECT_EQ(lines.text("goodno"), "G-01234567");
}

TEST_P(WriteTest, ValuesAreBoundNeverSpliced) {
    // The text would close a quoted value and start a statement of its own if it were put into the
    // SQL. Bound as a parameter it is stored and read back character by character, and st.ctm
    // still exists.
    const QString evil = QStringLiteral("x'); DROP TABLE st.ctm; --");
    auto c = table(*m_db, "doc");
    c->append();
    c->setValue("tradeno", "D'2");
    c->setValue("rem", evil);
    ASSERT_TRUE(c->tableupdate());
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT rem FROM st.doc WHERE tradeno = ?"), {"D'2"}).toString(), evil);
    EXPECT_TRUE(m_db->tableExists("st", "ctm"));
    // A column name cannot be bound as a parameter, so names are checked against the registry, and
    // whatever is not a field of the table throws.
    EXPECT_THROW(testRegistry().checkField("st", "ctm", "ctmno; DROP"), SchemaError);
    // SQLite can take an unknown name in double quotes as a text and return it for each row. Here
    // it must be an error on either kind of engine.
    EXPECT_THROW(m_db->exec(QStringLiteral("SELECT \"nosuch\" FROM st.ctm")), DbError);  // never a text
    EXPECT_NO_THROW(testRegistry().checkField("st", "ctm", "ctmno"));
}

// New rows of one write: each stored with its own row id (ascending in the
// order appended) and every value as typed, whatever the text holds.
TEST_P(WriteTest, NewRowsWrittenTogetherKeepTheirOwnRowIdsAndValues) {
    // The notes hold quotes, a backslash, braces, commas and a leading blank, which would change
    // the value if the rows were joined into one text without escaping. The word NULL in H6 has to
    // stay a word. H5 is a null QString, which Qt treats as equal to the empty text read back.
    struct Line {
        const char* goodno;
        const char* qty;
        QString note;
    } lines[] = {
        {"H1", "1.5", QStringLiteral("say \"hi\"")},
        {"H2", "0", QStringLiteral("back\\slash")},
        {"H3", "-2.125", QStringLiteral("{a,b}")},
        {"H4", "4", u"一二三"_qs},
        {"H5", "5", QString()},
        {"H6", "6", QStringLiteral("NULL")},
        {"H7", "7", QStringLiteral(" lead, 'quote'")},
    };
    auto c = table(*m_db, "item");
    for (const Line& l : lines) {
        c->append();
        c->setValue("tradeno", "D2");
        c->setValue("line_no", c->rowCount());
        c->setValue("goodno", l.goodno);
        c->setValue("qty", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(l.qty))));
        c->setValue("note", l.note);
    }
    ASSERT_TRUE(c->tableupdate()) << c->lastError().toStdString();
    EXPECT_FALSE(c->hasChanges());
    // Starting from 0 and raised at each row, this checks that every id is positive and greater
    // than the one before it.
    qint64 before = 0;
    for (const Line& l : lines) {
        ASSERT_TRUE(c->locate("goodno", l.goodno));
        EXPECT_GT(c->rowid(), before) << l.goodno;
        before = c->rowid();
        // Fetches the row by the id the cursor holds, so a mix-up of ids among rows written
        // together would show as a wrong goodno.
        const auto stored = m_db->rows(QStringLiteral("SELECT goodno, qty, note FROM st.item WHERE \"_rowid\" = ?"),
                                       {c->rowid()});
        ASSERT_EQ(stored.size(), 1) << l.goodno;
        EXPECT_EQ(stored[0][0].toString(), l.goodno);
        // Compared as Decimal and not as text, because the stored form may carry further zeros,
        // such as 1.500 for 1.5.
        EXPECT_EQ(Decimal::fromString(stored[0][1].toString()), Decimal::fromString(QString::fromLatin1(l.qty))) << l.goodno;
        EXPECT_EQ(stored[0][2].toString(), l.note) << l.goodno;
    }

    // Dates (the empty one too), logicals, memos and amounts alike.
    auto d = table(*m_db, "doc");
    // D7 fills every field, with a line break in the memo. D8 has no date: the field is not set at
    // all, and the stored value must be the empty text.
    const struct {
        const char *tradeno, *date;
        bool paid;
        const char *rem, *amount, *storedDate;
    } docs[] = {{"D7", "2024-03-01", true, "line1\nline2", "12.34", "2024-03-01"},
                {"D8", nullptr, false, "\"{}\"", "0", ""}};
    for (const auto& k : docs) {
        d->append();
        d->setValue("tradeno", k.tradeno);
        if (k.date) d->setValue("tradedate", QDate::fromString(QLatin1String(k.date), Qt::ISODate));
        d->setValue("paid", k.paid);
        d->setValue("rem", k.rem);
        d->setValue("amount", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(k.amount))));
    }
    ASSERT_TRUE(d->tableupdate()) << d->lastError().toStdString();
    for (const auto& k : docs) {
        ASSERT_TRUE(d->locate("tradeno", k.tradeno));
        const auto stored = m_db->rows(
            QStringLiteral("SELECT tradedate, paid, rem, amount FROM st.doc WHERE \"_rowid\" = ?"), {d->rowid()});
        ASSERT_EQ(stored.size(), 1) << k.tradeno;
        EXPECT_EQ(stored[0][0].toString(), k.storedDate);
        EXPECT_EQ(stored[0][1].toInt(), k.paid ? 1 : 0);
        EXPECT_EQ(stored[0][2].toString(), k.rem);
        EXPECT_EQ(Decimal::fromString(stored[0][3].toString()), Decimal::fromString(QString::fromLatin1(k.amount)));
    }

    // A work table of the connection too.
    TableDef t;
    t.db = "temp";
    t.name = "_many";
    t.fields << FieldDef::parse("tel C(30)");
    m_db->createTempTable(t);
    // The cursor takes its definition from findTable(), that is from what the connection knows of
    // the table it has just created, and not from the local one.
    auto w = Cursor::fromTable(*m_db, *m_db->findTable("temp", "_many"), "_many", FetchMode::Full);
    w->requery();
    for (const char* tel : {"02-1", "02-2", "02-3"}) {
        w->append();
        w->setValue("tel", tel);
    }
    ASSERT_TRUE(w->tableupdate()) << w->lastError().toStdString();
    for (const char* tel : {"02-1", "02-2", "02-3"}) {
        ASSERT_TRUE(w->locate("tel", tel));
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT tel FROM %1 WHERE \"_rowid\" = ?").arg(m_db->tempQualified("_many")),
                               {w->rowid()})
                      .toString(),
                  tel);
    }
}

// One new row the table refuses: none of them is stored, all stay new, and
// once mended they are all written.
TEST_P(WriteTest, NewRowsRefusedTogetherStayNewAndAreWrittenOnceMended) {
    // SQLite wants the database name before the index name and the table name bare. The other form
    // puts it before the table name.
    m_db->exec(m_db->engine() == Engine::SQLite ? QStringLiteral("CREATE UNIQUE INDEX st.item_once ON item (tradeno, line_no)")
                                                : QStringLiteral("CREATE UNIQUE INDEX item_once ON st.item (tradeno, line_no)"));
    auto c = table(*m_db, "item");
    for (int line : {4, 5, 2}) {  // line 2 is stored
        c->append();
        c->setValue("tradeno", "D1");
        c->setValue("line_no", line);
        c->setValue("goodno", QStringLiteral("N%1").arg(line));
    }
    EXPECT_FALSE(c->tableupdate());
    EXPECT_FALSE(c->lastError().isEmpty());
    EXPECT_EQ(items(*m_db), (QStringList{"1:G1:keep1", "2:G2:keep2", "3:G3:keep3"}));
    for (const char* goods : {"N4", "N5", "N2"}) {
        ASSERT_TRUE(c->locate("goodno", goods));
        EXPECT_EQ(c->state(), RowState::New) << goods;
    }
    c->setValue("line_no", 6);  // on N2
    ASSERT_TRUE(c->tableupdate()) << c->lastError().toStdString();
    EXPECT_EQ(items(*m_db), (QStringList{"1:G1:keep1", "2:G2:keep2", "3:G3:keep3", "4:N4:", "5:N5:", "6:N2:"}));
    for (const char* goods : {"N4", "N5", "N2"}) {
        ASSERT_TRUE(c->locate("goodno", goods));
        EXPECT_EQ(c->state(), RowState::Unchanged) << goods;
        // Reads each row by the id it received in the second write, which shows that no id is left
        // over from the refused one.
        EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT goodno FROM st.item WHERE \"_rowid\" = ?"), {c->rowid()}).toString(),
                  goods);
    }
}

TEST_P(WriteTest, TransactionOverTwoDatabasesIsAllOrNothing) {
    m_db->begin();
    m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno) VALUES ('T1')"));
    // The second insert goes to another database, tr, within the same transaction. The rollback
    // must empty both, and the commit must keep both.
    m_db->exec(QStringLiteral("INSERT INTO tr.log (tradeno, what) VALUES ('T1', 'both')"));
    m_db->rollback();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM st.doc WHERE tradeno='T1'")).toLongLong(), 0);
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT count(*) FROM tr.log")).toLongLong(), 0);
    m_db->begin();
    m_db->exec(QStringLiteral("INSERT INTO st.doc (tradeno) VALUES ('T1')"));
    m_db->exec(QStringLiteral("INSERT INTO tr.log (tradeno, what) VALUES ('T1', 'both')"));
    m_db->commit();
    // Asks over a second connection, which sees the row only because it was committed.
    auto other = openSecond();
    EXPECT_EQ(other->scalar(QStringLiteral("SELECT count(*) FROM tr.log")).toLongLong(), 1);
}

TEST_P(WriteTest, TempTablesAreWorkTablesOfTheConnection) {
    TableDef t;
    t.db = "temp";
    t.name = "_abc";
    t.fields << FieldDef::parse("tel C(30)") << FieldDef::parse("amt N(10,2)");
    m_db->createTempTable(t);
    ASSERT_NE(m_db->findTable("temp", "_abc"), nullptr);
    auto c = Cursor::fromTable(*m_db, *m_db->findTable("temp", "_abc"), "_abc", FetchMode::Full);
    c->requery();
    c->append();
    c->setValue("tel", "02-1234");
    // The work table is written through the same cursor calls as a stored table. Its name for
    // plain SQL comes from tempQualified().
    ASSERT_TRUE(c->tableupdate()) << c->lastError().toStdString();
    EXPECT_EQ(m_db->scalar(QStringLiteral("SELECT tel FROM ") + m_db->tempQualified("_abc")).toString(), "02-1234");
    EXPECT_TRUE(m_db->tableExists("temp", "_abc"));
    // The other connection does not find the table, so two workstations can use the same work
    // table name at the same time.
    auto other = openSecond();
    EXPECT_FALSE(other->tableExists("temp", "_abc"));
}

// Without an instantiation for the engines none of the TEST_P cases above would run.
ZQ_ENGINES(WriteTest);

}  // namespace
}  // namespace zq::test
