// Document numbers over the real counter tables, on SQLite and PostgreSQL.
#include <gtest/gtest.h>

#include <QFile>
#include <QSet>
#include <QTextStream>

#include <functional>
#include <memory>
#include <stdexcept>

#include "app.h"
#include "childprocess.h"
#include "dbtest.h"
#include "runtime/docno.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

// Drives the document numbering routines through previews (type "0"), takes ("1") and give-backs
// ("2"), and checks both the answered number and what the counter tables hold afterwards. The
// tables kinds() and modeCases() feed the broad tests, which write a mode and a start character
// into the settings text and then call docno. Narrower tests call getbotn, getbotno and getno
// directly on prepared counter rows. The settings and the counter tables outlive a single case, so
// a loop has to clear what it reuses before it sets up the next case. One test starts child
// processes that run the registered "take" routine against the same database.
const QStringList& counterTables() {
    static const QStringList t{"st.seqno",  "st.qseqno",   "st.sseqno", "st.iseqno",  "st.ibseqno",   "st.oseqno",
                               "st.obseqno", "st.chiseqno", "tr.fseqno", "cr.crseqno", "cr.sveseqno", "cr.crwkseqno"};
    return t;
}

// Positions count from 1, so position 31 is index 30. The text is padded to kWidth first, because
// a replace beyond the end of a shorter text would have nothing to overwrite. As many characters
// are replaced as the value has, so the other settings keep their positions; an empty value
// therefore changes no setting.
void setMark(QChar set, int pos, const QString& value) {
    QString s = settings().text(set).leftJustified(Settings::kWidth, u' ');
    s.replace(pos - 1, value.size(), value);
    settings().setText(set, s);
}

// The number a routine drew (or none) where it owes no warning.
QString drawn(const Answer<QString>& number) {
    // A warning fails the test but the number is still returned, so the caller's own comparison is
    // reported too. Tests that expect a refusal keep the whole Answer instead of calling this.
    EXPECT_EQ(number.warning, "");
    return number.value;
}

// Needed between cases because setMark changes one position and leaves the rest: a mode marked for
// an earlier kind would otherwise still be in force.
void resetSettings() {
    settings().clear();
    settings().normalize();
}

// Takes `count` numbers of a sales slip in mode `mode` and writes them to a file.
const bool takeRegistered = registerChild("take", [](const QStringList& a) {
    // The arguments are read by position: engine, data folder, temporary folder, connection, mode,
    // count, output file. The list that TwoProcessesTakingAtOnceGetDistinctNumbers passes to
    // startChild must keep this order.
    app();
    OpenOptions o;
    o.engine = a[0] == "pg" ? Engine::PostgreSQL : Engine::SQLite;
    o.dataFolder = a[1];
    o.tempFolder = a[2];
    o.connection = a[3];
    // The parent's SetUp has already created the counter tables by the time a child runs, so the
    // children open a database that exists.
    o.createMissing = false;
    auto db = Database::open(o);
    db->setRegistry(&schema::registry());
    MsgboxAnswerer answers;  // a refused lock is retried (the first button)
    resetSettings();
    // 128 and 129 are the mode and start positions of the sales slip, the same as in its row of
    // kinds(). The child has settings of its own and sees none of the parent's marks.
    setMark(u'5', 128, a[4]);
    setMark(u'5', 129, "O");
    QFile out(a[6]);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) return 2;
    // Declared after the file and so destroyed before it, which flushes the buffered numbers while
    // the file is still open.
    QTextStream s(&out);
    for (int i = 0, n = a[5].toInt(); i < n; ++i) {
        QString number = drawn(docno(*db, DocKind::SalesSlip, "1", QDate(2024, 3, 5)));
        // Stops at the first number not drawn. The result 3 tells this apart from 2, an output
        // file that could not be opened; the parent accepts only 0.
        if (number.isEmpty()) return 3;
        s << number << '\n';
    }
    return 0;
});

// Fixture for the tests that need a database. It adds the counter tables to what DbTest sets up,
// and offers helpers that look at the tables by plain SQL, so that a routine's effect is not
// judged by asking the routine itself.
class DocnoTest : public DbTest {
protected:
    const Registry& registry() const override { return schema::registry(); }
    // The settings are reset before the database is set up, so a test starts without the marks of
    // the one before. A null m_db leaves nothing to create the tables in, hence the early return.
    void SetUp() override {
        app();
        resetSettings();
        DbTest::SetUp();
        if (!m_db) return;
        // cr.svevent is no counter but holds the used keys that the message number test passes
        // over. It is left out of counterTables(), so clearCounters and counterRows do not touch
        // it. A name such as "st.seqno" is split at the dot into "st" and "seqno".
        for (const QString& t : counterTables() + QStringList{"cr.svevent"})
            m_db->createTable(schema::registry().tableDef(t.section(u'.', 0, 0), t.section(u'.', 1)));
    }
    // Runs in a transaction of its own, so call it with none open on m_db.
    void clearCounters() {
        m_db->begin();
        for (const QString& t : counterTables()) m_db->exec("DELETE FROM " + t);
        m_db->commit();
    }
    // Adds up the rows of all counter tables. A sum of 1 next to a table known to hold one row
    // thus also shows that no other counter was written.
    int counterRows() {
        int n = 0;
        for (const QString& t : counterTables()) n += m_db->scalar("SELECT count(*) FROM " + t).toInt();
        return n;
    }
    // The order by _rowid keeps a row in its place when it is updated, so a test can tell a
    // changed row from a new one: the new one comes last.
    QStringList column(const QString& table, const QString& field = "seqno") {
        QStringList out;
        for (const auto& r : m_db->rows(QString("SELECT %1 FROM %2 ORDER BY _rowid").arg(field, table)))
            out << r[0].toString();
        return out;
    }
    // Makes one new row per value with just this field filled. For a one-row counter pass a single
    // value, since a second one would give the table a second row. The names go into the SQL text,
    // the values are bound.
    void insertValues(const QString& table, const QString& field, const QStringList& values) {
        for (const QString& v : values) m_db->exec(QString("INSERT INTO %1 (%2) VALUES (?)").arg(table, field), {v});
    }
};

// Ties a kind to the places its numbering depends on. The positions count from 1 and go straight
// to setMark. An empty dated table means that the kind draws no dated number, as with invoices and
// payments.
struct KindSettings {
    DocKind kind;
    QChar set;
    int modePos, startPos;
    QString start;
    QString dated;    // dated counter table
    QString counter;  // one-row counter: table.field
};

// The start characters all differ, so a number that begins with the wrong letter shows that
// another kind's setting was read. Only for the quotation does the start position come before the
// mode position. Faxbook has no row, because its mode does not come from a setting.
const QVector<KindSettings>& kinds() {
    static const QVector<KindSettings> k{
        {DocKind::Quotation, u'1', 321, 320, "Q", "st.qseqno", "st.seqno.quoseqno"},
        {DocKind::Order, u'1', 309, 310, "S", "st.sseqno", "st.seqno.ordseqno"},
        {DocKind::Invoice, u'1', 305, 306, "I", "", "st.seqno.inseqno"},
        {DocKind::Message, u'5', 49, 50, "M", "cr.sveseqno", "cr.crseqno.sveventno"},
        {DocKind::Todo, u'5', 54, 55, "T", "cr.crwkseqno", "cr.crseqno.wkmsgno"},
        {DocKind::Receipt, u'5', 132, 133, "R", "st.chiseqno", "st.seqno.ocashseqno"},
        {DocKind::Payment, u'5', 114, 115, "P", "", "st.seqno.icashseqno"},
        {DocKind::PurchaseReceipt, u'5', 110, 111, "N", "st.iseqno", "st.seqno.inpseqno"},
        {DocKind::PurchaseReturn, u'5', 112, 113, "K", "st.ibseqno", "st.seqno.inpbseqno"},
        {DocKind::SalesSlip, u'5', 128, 129, "O", "st.oseqno", "st.seqno.outseqno"},
        {DocKind::SalesReturn, u'5', 130, 131, "U", "st.obseqno", "st.seqno.outbseqno"},
    };
    return k;
}

// One row per kind and mode, '0' to '4', with the first number expected from empty counters under
// either year form.
struct ModeCase {
    DocKind kind;
    char mode;
    QString western;  // the first number of 5 March 2024; empty: none drawn
    QString roc;      // the same with setting 1/31 "0"
};

// Every mode for every kind with a mode setting; the second number is the
// first with its serial one higher.
const QVector<ModeCase>& modeCases() {
    // Mode 2 is a four-digit year, month, day and two-digit serial: 2024 03 05 01. Mode 3 is
    // mostly a letter, two-digit year, month and four-digit serial, O 24 03 0001, but a quotation
    // has a four-digit year and a three-digit serial, Q 2024 03 001. Mode 4 of sales slips and
    // returns has a three-digit year, 024 03 05 001. The Republic year is 2024 - 1911 = 113,
    // fitted to the same widths as 0113, 13 and 113.
    static const QVector<ModeCase> c{
        {DocKind::Quotation, '0', "Q00001", "Q00001"},
        {DocKind::Quotation, '1', "", ""},
        {DocKind::Quotation, '2', "2024030501", "0113030501"},
        {DocKind::Quotation, '3', "Q202403001", "Q011303001"},
        {DocKind::Quotation, '4', "Q202403001", "Q011303001"},  // any character above 2 numbers as 3
        {DocKind::Order, '0', "S00001", "S00001"},
        {DocKind::Order, '1', "", ""},
        {DocKind::Order, '2', "2024030501", "0113030501"},
        {DocKind::Order, '3', "B24030001", "B13030001"},
        {DocKind::Order, '4', "B24030001", "B13030001"},
        {DocKind::Invoice, '0', "I00001", "I00001"},
        {DocKind::Invoice, '1', "", ""},
        {DocKind::Invoice, '2', "", ""},  // numbered by its window from the customer
        {DocKind::Invoice, '3', "", ""},
        {DocKind::Invoice, '4', "", ""},
        {DocKind::Message, '0', "M00001", "M00001"},
        {DocKind::Message, '1', "", ""},
        {DocKind::Message, '2', "2024030501", "0113030501"},
        {DocKind::Message, '3', "M24030001", "M13030001"},
        {DocKind::Message, '4', "M24030001", "M13030001"},  // any mode above 3 numbers as 3
        {DocKind::Todo, '0', "T00001", "T00001"},
        {DocKind::Todo, '1', "", ""},
        {DocKind::Todo, '2', "2024030501", "0113030501"},
        {DocKind::Todo, '3', "T24030001", "T13030001"},
        {DocKind::Todo, '4', "", ""},
        {DocKind::Receipt, '0', "R00001", "R00001"},
        {DocKind::Receipt, '1', "", ""},
        {DocKind::Receipt, '2', "2024030501", "0113030501"},
        {DocKind::Receipt, '3', "R24030001", "R13030001"},
        {DocKind::Receipt, '4', "", ""},
        {DocKind::Payment, '0', "P00001", "P00001"},
        {DocKind::Payment, '1', "", ""},
        {DocKind::Payment, '2', "", ""},
        {DocKind::Payment, '3', "", ""},
        {DocKind::Payment, '4', "", ""},
        {DocKind::PurchaseReceipt, '0', "N00001", "N00001"},
        {DocKind::PurchaseReceipt, '1', "", ""},
        {DocKind::PurchaseReceipt, '2', "2024030501", "0113030501"},
        {DocKind::PurchaseReceipt, '3', "B24030001", "B13030001"},
        {DocKind::PurchaseReceipt, '4', "B24030001", "B13030001"},
        {DocKind::PurchaseReturn, '0', "K00001", "K00001"},
        {DocKind::PurchaseReturn, '1', "", ""},
        {DocKind::PurchaseReturn, '2', "2024030501", "0113030501"},
        {DocKind::PurchaseReturn, '3', "K24030001", "K13030001"},
        {DocKind::PurchaseReturn, '4', "K24030001", "K13030001"},
        {DocKind::SalesSlip, '0', "O00001", "O00001"},
        {DocKind::SalesSlip, '1', "", ""},
        {DocKind::SalesSlip, '2', "2024030501", "0113030501"},
        {DocKind::SalesSlip, '3', "O24030001", "O13030001"},
        {DocKind::SalesSlip, '4', "0240305001", "1130305001"},
        {DocKind::SalesReturn, '0', "U00001", "U00001"},
        {DocKind::SalesReturn, '1', "", ""},
        {DocKind::SalesReturn, '2', "2024030501", "0113030501"},
        {DocKind::SalesReturn, '3', "U24030001", "U13030001"},
        {DocKind::SalesReturn, '4', "0240305001", "1130305001"},
    };
    return c;
}

const KindSettings& settingsOf(DocKind k) {
    for (const KindSettings& s : kinds())
        if (s.kind == k) return s;
    // Reached for a kind without a row in kinds(), such as Faxbook. Throwing ends the test at
    // once, as there is no row to return a reference to.
    throw std::logic_error("kind");
}

// Runs the whole mode table once per year form. For a case the calls go preview, preview, take,
// preview, take, and the expected answers are first, first, first, second, second; the order
// matters, since only the takes move the counter on.
TEST_P(DocnoTest, EveryModeOfEveryKindPreviewThenTake) {
    MsgboxAnswerer answers;
    const QDate date(2024, 3, 5);
    for (bool roc : {false, true}) {
        for (const ModeCase& c : modeCases()) {
            const KindSettings& k = settingsOf(c.kind);
            SCOPED_TRACE(QString("%1 mode %2 %3").arg(docKind(c.kind).window).arg(c.mode).arg(roc ? "ROC" : "western")
                             .toStdString());
            clearCounters();
            resetSettings();
            // Position 31 of set 1 chooses the year form: "0" writes Republic years, "1" calendar
            // years.
            setMark(u'1', 31, roc ? "0" : "1");
            setMark(k.set, k.modePos, QString(QChar::fromLatin1(c.mode)));
            setMark(k.set, k.startPos, k.start);
            const QString first = roc ? c.roc : c.western;
            // A first number ends in 1, so putting 2 in the last place gives its successor: Q00001
            // becomes Q00002. The guard is needed because back() must not be called on an empty
            // string.
            QString second = first;
            if (!second.isEmpty()) second.back() = u'2';

            EXPECT_EQ(drawn(docno(*m_db, c.kind, "0", date)), first);
            // The repeated preview must show the same number, which proves that the first one used
            // nothing up.
            EXPECT_EQ(drawn(docno(*m_db, c.kind, "0", date)), first);
            EXPECT_EQ(counterRows(), 0) << "a preview writes nothing";
            EXPECT_EQ(drawn(docno(*m_db, c.kind, "1", date)), first);
            EXPECT_EQ(drawn(docno(*m_db, c.kind, "0", date)), second);
            EXPECT_EQ(drawn(docno(*m_db, c.kind, "1", date)), second);
            // An empty expectation stands for a mode that draws no number; even the two takes must
            // then leave the counters without a row.
            if (first.isEmpty()) {
                EXPECT_EQ(counterRows(), 0);
            } else if (c.mode == '0') {
                // The one-row counter stores the number with its start character. A counter name
                // such as "st.seqno.quoseqno" splits into the table st.seqno and the field
                // quoseqno.
                EXPECT_EQ(column(k.counter.section(u'.', 0, 1), k.counter.section(u'.', 2)), QStringList{second});
                EXPECT_EQ(counterRows(), 1);
            } else {
                // The dated counter keeps the number without its prefix.
                EXPECT_EQ(column(k.dated), QStringList{second.at(0).isDigit() ? second : second.mid(1)});
                // Two takes leave one row: the second take updates the row of its date part
                // instead of adding another.
                EXPECT_EQ(counterRows(), 1);
            }
        }
    }
    EXPECT_TRUE(answers.messages().isEmpty()) << answers.texts().join('\n').toStdString();
}

// A blank start character (or none) puts nothing before the number in the
// continuous mode, as a blank prefix in the prefixed dated mode; the
// continuous counter keeps its start character, the blank.
TEST_P(DocnoTest, ABlankStartCharacterLeavesTheNumberWithoutIt) {
    MsgboxAnswerer answers;
    const QDate date(2024, 3, 5);
    for (const char* start : {" ", ""}) {
        for (const KindSettings& k : kinds()) {
            for (const char mode : {'0', '3'}) {
                SCOPED_TRACE(QString("%1 mode %2 start '%3'").arg(docKind(k.kind).window).arg(mode).arg(start).toStdString());
                clearCounters();
                resetSettings();
                setMark(u'1', 31, "1");
                setMark(k.set, k.modePos, QString(QChar::fromLatin1(mode)));
                // The empty start is padded to a blank, because setMark with an empty value would
                // overwrite nothing and leave the character that resetSettings put there.
                setMark(k.set, k.startPos, QString::fromLatin1(start).leftJustified(1, u' '));
                QString first;
                // What remains once the start character is gone: 00001 in mode 0, and in mode 3
                // the year, month and serial. Orders and purchase receipts keep their B, which is
                // fixed and not the start setting. Kinds without a dated counter match no branch,
                // so first stays empty.
                if (mode == '0') first = "00001";
                else if (k.kind == DocKind::Quotation) first = "202403001";
                else if (k.kind == DocKind::Order || k.kind == DocKind::PurchaseReceipt) first = "B24030001";
                else if (!k.dated.isEmpty()) first = "24030001";
                QString second = first;
                if (!second.isEmpty()) second.back() = u'2';
                EXPECT_EQ(drawn(docno(*m_db, k.kind, "0", date)), first);
                EXPECT_EQ(drawn(docno(*m_db, k.kind, "1", date)), first);
                EXPECT_EQ(drawn(docno(*m_db, k.kind, "1", date)), second);
                if (mode == '0') {
                    // The stored blank keeps the serial at the second character, where the next
                    // take looks for it, although docno answers the number without it.
                    EXPECT_EQ(column(k.counter.section(u'.', 0, 1), k.counter.section(u'.', 2)), QStringList{" 00002"});
                }
            }
        }
    }
    EXPECT_TRUE(answers.messages().isEmpty()) << answers.texts().join('\n').toStdString();
}

TEST_P(DocnoTest, FaxbookUsesTheCalendarYearAlways) {
    for (const char* form : {"0", "1"}) {
        // Without this the second year form would go on from 2024030502, left by the first, and
        // its preview would show 03.
        clearCounters();
        setMark(u'1', 31, form);
        EXPECT_EQ(docmode(DocKind::Faxbook), "2");
        EXPECT_EQ(drawn(docno(*m_db, DocKind::Faxbook, "0", QDate(2024, 3, 5))), "2024030501");
        EXPECT_EQ(drawn(docno(*m_db, DocKind::Faxbook, "1", QDate(2024, 3, 5))), "2024030501");
        EXPECT_EQ(drawn(docno(*m_db, DocKind::Faxbook, "1", QDate(2024, 3, 5))), "2024030502");
        EXPECT_EQ(column("tr.fseqno"), QStringList{"2024030502"});
    }
}

TEST_P(DocnoTest, DatePartsKeepTheirOwnSerials) {
    // Mode 2 rows of two days, a mode 3 row of the month and a row of the next month.
    insertValues("st.qseqno", "seqno", {"2024030407", "2024030503", "202403004", "2024030511", "2024040101"});
    // The arguments after the field are prefix, type, number to give back, date part, serial width
    // and style. For 20240305 with two digits the greatest stored serial is 11, not the 03 that
    // stands before it, so 12 comes next.
    EXPECT_EQ(drawn(getbotn(*m_db, "qseqno", "seqno", "", "1", "", "20240305", 2, "0")), "2024030512");
    EXPECT_EQ(column("st.qseqno"),
              (QStringList{"2024030407", "2024030503", "202403004", "2024030512", "2024040101"}))
        << "only the greatest row of the date part changes";
    // The month 202403 with three digits makes nine digits in all, which only 202403004 has. The
    // ten-digit rows begin with the same six digits but must not count, or the serial would not go
    // on from 004 to 005. The prefix Q is answered but not stored.
    EXPECT_EQ(drawn(getbotn(*m_db, "qseqno", "seqno", "Q", "1", "", "202403", 3, "1")), "Q202403005");
    // The serial of the month goes on whatever the prefix.
    EXPECT_EQ(drawn(getbotn(*m_db, "qseqno", "seqno", "X", "1", "", "202403", 3, "1")), "X202403006");
    EXPECT_EQ(column("st.qseqno"),
              (QStringList{"2024030407", "2024030503", "202403006", "2024030512", "2024040101"}));
    // Both styles give the width-correct number, whatever the width.
    EXPECT_EQ(drawn(getbotn(*m_db, "sseqno", "seqno", "B", "0", "", "1303", 4, "0")), "B13030001");
    EXPECT_EQ(drawn(getbotn(*m_db, "sseqno", "seqno", "B", "0", "", "1303", 4, "1")), "B13030001");
    // A new date part gets its first row.
    EXPECT_EQ(drawn(getbotn(*m_db, "qseqno", "seqno", "", "1", "", "20240306", 2, "0")), "2024030601");
    EXPECT_EQ(column("st.qseqno").last(), "2024030601");
}

TEST_P(DocnoTest, UsedUpSerialIsRefusedAndNothingDrawn) {
    struct Case {
        QString table, stored, ymonth;
        int seqlen;
    };
    // Each stored serial is the last its width can hold. Adding 1 to the digits would spill into
    // the date: 2024030599 would become 2024030600, which reads as 6 March, and 13039999 would
    // become 13040000, which reads as the next month.
    const QVector<Case> cases{
        {"st.oseqno", "2024030599", "20240305", 2},
        {"st.oseqno", "1130305999", "1130305", 3},
        {"st.sseqno", "B13039999", "1303", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        clearCounters();
        // A dated counter holds digits alone, so the B is taken off before the row is stored.
        const QString stored = c.stored.startsWith(u'B') ? c.stored.mid(1) : c.stored;
        insertValues(c.table, "seqno", {stored});
        for (const char* type : {"0", "1"}) {
            MsgboxAnswerer answers;
            const Answer<QString> n =
                getbotn(*m_db, c.table.section(u'.', 1), "seqno", "B", type, "", c.ymonth, c.seqlen, "1");
            EXPECT_EQ(n.value, "");
            // An ASSERT, so that the test ends here on an empty warning: front() must not be
            // called on an empty string.
            ASSERT_FALSE(n.warning.isEmpty());
            EXPECT_EQ(n.warning.front(), u'W');
            EXPECT_TRUE(n.warning.contains(c.ymonth));
            EXPECT_EQ(answers.count(), 0) << "the caller shows the warning";
        }
        EXPECT_EQ(column(c.table), QStringList{stored}) << "not wrapped into the next date part";
    }
    // The continuous counter at the end of its width.
    clearCounters();
    // Five digits are used up at 99999. The refusal has to leave the field as it was, neither
    // widened to A100000 nor started again from zero.
    insertValues("st.seqno", "outseqno", {"A99999"});
    MsgboxAnswerer answers;
    const Answer<QString> n = getbotno(*m_db, "seqno", "outseqno", "A", "1");
    EXPECT_EQ(n.value, "");
    EXPECT_TRUE(n.warning.startsWith(u'W') && n.warning.contains("A99999")) << n.warning.toStdString();
    EXPECT_EQ(answers.count(), 0);
    EXPECT_EQ(column("st.seqno", "outseqno"), QStringList{"A99999"});
}

TEST_P(DocnoTest, AYearTheNumberingCannotWriteIsRefusedAndNothingDrawn) {
    struct Case {
        const char* form;  // setting 1/31
        QDate date;
        char mode;
    };
    // The Republic year is the calendar year less 1911, so the year 1 gives -1910 and 1911 gives
    // 0. Neither can be written as a year of fixed width, and a preview is refused just like a
    // take.
    const Case cases[] = {
        {"0", QDate(1, 1, 1), '2'},     // Republic year -1910
        {"0", QDate(1911, 12, 31), '3'},  // Republic year 0
        {"0", QDate(1, 1, 1), '4'},
        {"1", QDate(-5, 1, 1), '2'},    // before the calendar's year 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("%1 %2 mode %3").arg(c.form, c.date.toString(Qt::ISODate)).arg(c.mode).toStdString());
        clearCounters();
        resetSettings();
        setMark(u'1', 31, c.form);
        const KindSettings& k = settingsOf(DocKind::SalesSlip);
        setMark(k.set, k.modePos, QString(QChar::fromLatin1(c.mode)));
        MsgboxAnswerer answers;
        for (const char* type : {"0", "1"}) {
            const Answer<QString> n = docno(*m_db, DocKind::SalesSlip, type, c.date);
            EXPECT_EQ(n.value, "");
            EXPECT_EQ(n.warning, QString("W日期 %1 的年份無法寫成編號,未取號").arg(c.date.toString("yyyy/MM/dd")));
        }
        EXPECT_EQ(counterRows(), 0) << "nothing drawn";
        EXPECT_EQ(answers.count(), 0) << "the caller shows the warning";
    }
    // The first Republic year numbers as 001.
    resetSettings();
    setMark(u'1', 31, "0");
    // 1912 - 1911 = 1, padded to three digits. It is the earliest year the Republic form can
    // write, one day after the refused 31 December 1911.
    EXPECT_EQ(docyear(QDate(1912, 1, 1), 3), "001");
}

TEST_P(DocnoTest, ContinuousCounterContinuesTheStoredNumber) {
    struct Case {
        QString stored;  // empty: the table has no row
        QString init, next;
    };
    // The serial is read from the second character on and written with at least five digits: A41
    // becomes A00042, while A0000099 keeps its seven digits as A0000100. The first character comes
    // from init, not from the stored value. An empty init is stored and answered as a blank here,
    // whereas docno leaves that blank off.
    const QVector<Case> cases{
        {"", "A", "A00001"},
        {"A00041", "B", "B00042"},        // the first character is not part of the serial
        {"A0000099", "A", "A0000100"},    // a wider serial keeps its width
        {"A000000041", "A", "A000000042"},
        {"A41", "A", "A00042"},
        {" 00007", " ", " 00008"},
        {"", "", " 00001"},
        {"A12X", "A", ""},                // not a serial: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((c.stored + " / " + c.init).toStdString());
        clearCounters();
        if (!c.stored.isEmpty()) insertValues("st.seqno", "inpseqno", {c.stored});
        MsgboxAnswerer answers;
        // The preview runs first and the take must answer the same, so both agree on the next
        // number. Only the take writes, which is why the field holds exactly c.next afterwards, or
        // the old value after a refusal.
        for (const char* type : {"0", "1"}) {
            const Answer<QString> n = getbotno(*m_db, "seqno", "inpseqno", c.init, type);
            EXPECT_EQ(n.value, c.next) << type;
            EXPECT_EQ(n.warning.startsWith(u'W'), c.next.isEmpty()) << type << " " << n.warning.toStdString();
        }
        EXPECT_EQ(answers.count(), 0);
        EXPECT_EQ(column("st.seqno", "inpseqno"), QStringList{c.next.isEmpty() ? c.stored : c.next});
    }
    // A fresh counter table gets its one row at the first take, not at a preview.
    clearCounters();
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "wkmsgno", "T", "0")), "T00001");
    EXPECT_EQ(counterRows(), 0);
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "wkmsgno", "T", "1")), "T00001");
    // The row exists already from the take of wkmsgno, but this field has no number yet. The take
    // has to fill the field in that row, so the count stays at 1.
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "1")), "M00001");
    EXPECT_EQ(m_db->scalar("SELECT count(*) FROM cr.crseqno").toInt(), 1);
    EXPECT_EQ(column("cr.crseqno", "sveventno"), QStringList{"M00001"});
    // A number typed into the counter is continued.
    m_db->exec("UPDATE cr.crseqno SET wkmsgno = 'T00500'");
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "wkmsgno", "T", "1")), "T00501");
}

TEST_P(DocnoTest, FiveDigitCounterReadsCharactersTwoToSix) {
    EXPECT_EQ(drawn(getno(*m_db, "seqno", "retseqno", "A", "0")), "A00001");
    EXPECT_EQ(counterRows(), 0);
    EXPECT_EQ(drawn(getno(*m_db, "seqno", "retseqno", "A", "1")), "A00001");
    EXPECT_EQ(column("st.seqno", "retseqno"), QStringList{"A00001"});
    // Characters two to six are 00041, so the next number is 42 and the trailing 99 is dropped.
    // The result is written back in the six-character form with the new first character, B00042.
    // getbotno, by contrast, keeps a wider serial.
    m_db->exec("UPDATE st.seqno SET retseqno = 'A0004199'");
    EXPECT_EQ(drawn(getno(*m_db, "seqno", "retseqno", "B", "1")), "B00042");
    EXPECT_EQ(column("st.seqno", "retseqno"), QStringList{"B00042"});
}

TEST_P(DocnoTest, MessageNumbersPassOverKeysAlreadyUsed) {
    insertValues("cr.crseqno", "sveventno", {"M00001"});
    insertValues("cr.svevent", "tradeno", {"M00002", "M00003", "M00005"});
    // The last two arguments name the table and field of the keys in use. After M00001 come 2 and
    // 3, both used, so 4 is free; the take after that finds 5 used and goes on to 6. The final
    // call names no table and simply counts on to 7.
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "0", "", "svevent", "tradeno")), "M00004");
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "1", "", "svevent", "tradeno")), "M00004");
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "1", "", "svevent", "tradeno")), "M00006");
    EXPECT_EQ(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "1")), "M00007");
}

TEST_P(DocnoTest, GiveBackOnlyTheLastNumberDrawn) {
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "O", "1", "", "2403", 4, "1")), "O24030001");
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "O", "1", "", "2403", 4, "1")), "O24030002");
    // Type "2" gives back the number passed after it. Number 1 is no longer the last one drawn, so
    // the answer is empty, without a warning, and the counter stays; lowering it would hand out
    // number 2 twice.
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "O", "2", "O24030001", "2403", 4, "1")), "")
        << "not the last one";
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "O", "2", "O24030002", "2403", 4, "1")), "O24030002");
    EXPECT_EQ(column("st.oseqno"), QStringList{"24030001"});
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "O", "1", "", "2403", 4, "1")), "O24030002");

    EXPECT_EQ(drawn(getbotno(*m_db, "seqno", "outseqno", "O", "1")), "O00001");
    EXPECT_EQ(drawn(getbotno(*m_db, "seqno", "outseqno", "O", "2", "O00002")), "");
    EXPECT_EQ(drawn(getbotno(*m_db, "seqno", "outseqno", "O", "2", "O00001")), "O00001");
    // Giving back the first continuous number sets the serial to 00000 and keeps the row, so the
    // next take draws O00001 again.
    EXPECT_EQ(column("st.seqno", "outseqno"), QStringList{"O00000"});
    EXPECT_EQ(drawn(getbotno(*m_db, "seqno", "outseqno", "O", "1")), "O00001");
}

TEST_P(DocnoTest, LockedCounterCanBeCancelled) {
    auto other = openSecond();
    other->beginLocked(other->dialect().qualified("st", "oseqno"));
    // The first message is answered with Retry and the second with Cancel, while the other
    // connection holds its lock throughout. That makes exactly two messages, and the take then
    // ends with an empty number and no warning.
    MsgboxAnswerer answers{IdRetry, IdCancel};
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "", "1", "", "1130305", 3, "1")), "");
    ASSERT_EQ(answers.count(), 2);
    EXPECT_EQ(answers.last().kind, u'R');
    EXPECT_EQ(answers.last().text, "目前檔案被鎖定,請重試");
    EXPECT_FALSE(m_db->inTransaction());
    // A preview does not wait for the lock.
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "", "0", "", "1130305", 3, "1")), "1130305001");
    // Ends the lock. The empty counters then show that the cancelled take left nothing behind, and
    // the next take starts at 001.
    other->rollback();
    EXPECT_EQ(counterRows(), 0);
    EXPECT_EQ(drawn(getbotn(*m_db, "oseqno", "seqno", "", "1", "", "1130305", 3, "1")), "1130305001");
}

TEST_P(DocnoTest, TakeIsNotPartOfAnOpenSave) {
    // An ordinary take refuses to work while the caller has a transaction open. It answers with a
    // warning and neither commits nor rolls back what the caller began; docnoInTransaction is the
    // call for that situation.
    m_db->begin();
    MsgboxAnswerer answers;
    const Answer<QString> n = getbotno(*m_db, "seqno", "outseqno", "O", "1");
    EXPECT_EQ(n.value, "");
    EXPECT_TRUE(n.warning.startsWith(u'W')) << n.warning.toStdString();
    EXPECT_EQ(answers.count(), 0);
    EXPECT_TRUE(m_db->inTransaction()) << "the caller's transaction is left alone";
    m_db->rollback();
    EXPECT_EQ(counterRows(), 0);
}

// A take inside the save's own transaction goes with it: its rollback
// gives the number back, its commit keeps it. Without a transaction open it
// is refused.
TEST_P(DocnoTest, ATakeInsideTheSaveGoesWithItsTransaction) {
    const QDate date(2024, 3, 5);
    struct Case {
        const char* mode;
        const char* first;
        const char* second;
    };
    // Mode 0 draws from the one-row counter and mode 3 from a dated one, so both ways of storing a
    // number go through rollback and commit.
    for (const Case& c : {Case{"0", "R00001", "R00002"}, Case{"3", "R24030001", "R24030002"}}) {
        SCOPED_TRACE(c.mode);
        clearCounters();
        resetSettings();
        setMark(u'1', 31, "1");
        setMark(u'5', 132, c.mode);
        setMark(u'5', 133, "R");
        m_db->begin();
        EXPECT_EQ(drawn(docnoInTransaction(*m_db, DocKind::Receipt, date)), c.first);
        EXPECT_TRUE(m_db->inTransaction()) << "the take does not end the save's transaction";
        m_db->rollback();
        EXPECT_EQ(counterRows(), 0);
        m_db->begin();
        // The same first number comes again because the rollback undid the earlier take. Once this
        // one is committed, the preview moves on to the second.
        EXPECT_EQ(drawn(docnoInTransaction(*m_db, DocKind::Receipt, date)), c.first);
        m_db->commit();
        EXPECT_EQ(drawn(docno(*m_db, DocKind::Receipt, "0", date)), c.second);
    }
    // The last commit has left no transaction open. This is a mistake in the calling code, so it
    // is thrown as DbError and not answered as a warning.
    EXPECT_THROW(docnoInTransaction(*m_db, DocKind::Receipt, date), DbError);
}

TEST_P(DocnoTest, DatabaseFailureIsAnsweredWithNothingLeftOpen) {
    // With the table gone, preview, take and give-back all fail inside the database. Such a
    // failure must come back as a warning, not as an exception, and a take must not leave its
    // transaction open.
    m_db->dropTable("st", "oseqno");
    MsgboxAnswerer answers;
    for (const char* type : {"0", "1", "2"}) {
        const Answer<QString> n = getbotn(*m_db, "oseqno", "seqno", "", type, "24030001", "2403", 4, "1");
        EXPECT_EQ(n.value, "") << type;
        EXPECT_TRUE(n.warning.startsWith(u'W')) << type << " " << n.warning.toStdString();
        EXPECT_FALSE(m_db->inTransaction()) << type;
    }
    EXPECT_EQ(answers.count(), 0);
}

TEST_P(DocnoTest, NamesComeFromTheRegistry) {
    // Unlike a database failure, an unknown table or field is thrown. Names are looked up in the
    // registry, so a field text that carries SQL is refused like any other unknown name.
    EXPECT_THROW(drawn(getbotn(*m_db, "oseqno", "seqno; DROP TABLE x", "", "0", "", "2403", 4, "1")), SchemaError);
    EXPECT_THROW(drawn(getbotn(*m_db, "nosuch", "seqno", "", "0", "", "2403", 4, "1")), SchemaError);
    EXPECT_THROW(drawn(getbotno(*m_db, "seqno", "nosuch", "A", "0")), SchemaError);
    EXPECT_THROW(drawn(getbotno(*m_db, "crseqno", "sveventno", "M", "0", "", "svevent", "nosuch")), SchemaError);
    // The date part here holds the letter O, not a zero; only digits are accepted. The next call
    // gives seven digits of date and four of serial, 11 together, where the longest numbers in use
    // have ten.
    EXPECT_THROW(drawn(getbotn(*m_db, "oseqno", "seqno", "", "0", "", "24O3", 4, "1")), std::invalid_argument);
    EXPECT_THROW(drawn(getbotn(*m_db, "oseqno", "seqno", "", "0", "", "1130305", 4, "1")), std::invalid_argument)
        << "11 digits do not fit the counter";
}

TEST_P(DocnoTest, TwoProcessesTakingAtOnceGetDistinctNumbers) {
    m_db.reset();  // only the children write
    const int perChild = 30;
    // The counters are not cleared between the modes. They need not be, since mode 0 draws from
    // st.seqno and mode 3 from st.oseqno, so each starts from an empty counter.
    for (const char* mode : {"0", "3"}) {
        SCOPED_TRACE(mode);
        QStringList files;
        std::vector<std::unique_ptr<QProcess>> kids;
        for (int i = 0; i < 2; ++i) {
            files << m_dir.filePath(QString("numbers_%1_%2").arg(mode).arg(i));
            const OpenOptions o = options();
            // A QProcess can be neither copied nor moved, so the vector holds pointers.
            kids.push_back(std::make_unique<QProcess>());
            startChild(*kids.back(), "take",
                       {isPg() ? "pg" : "sqlite", o.dataFolder, o.tempFolder, o.connection, mode,
                        QString::number(perChild), files.back()});
        }
        // Waiting begins only after both children have been started, so that their takes can
        // overlap. A child gets two minutes, which includes its retries on a locked counter.
        for (auto& k : kids) {
            ASSERT_TRUE(k->waitForFinished(120000));
            EXPECT_EQ(k->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(k->exitCode(), 0);
        }
        QSet<QString> seen;
        int total = 0;
        for (const QString& f : files) {
            QFile in(f);
            ASSERT_TRUE(in.open(QIODevice::ReadOnly | QIODevice::Text));
            for (const QString& line : QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts)) {
                ++total;
                seen.insert(line);
            }
        }
        // The total counts lines and the set counts different numbers. Both must be 60: a lower
        // total means missing numbers, a smaller set means that one was handed out twice.
        EXPECT_EQ(total, 2 * perChild);
        EXPECT_EQ(seen.size(), 2 * perChild);
        // Sixty takes from an empty counter end at serial 60, which is O00060 in mode 0 and
        // O24030060 in mode 3.
        const QString last = QString(mode) == "0" ? QString("O%1").arg(2 * perChild, 5, 10, QChar('0'))
                                                  : QString("O2403%1").arg(2 * perChild, 4, 10, QChar('0'));
        EXPECT_TRUE(seen.contains(last)) << last.toStdString();
    }
}

// Instantiates the parameterized tests above. The two tests below read only dates and settings, so
// they run once, without the fixture.
ZQ_ENGINES(DocnoTest);

TEST(Docyear, WidthsAndYears) {
    app();
    struct Case {
        const char* form;
        int width;
        bool calendar;
        const char* year;
    };
    // The year is padded or cut from the left to the width: 2024 gives 024 and 24, 113 gives 0113
    // and 13. A blank setting counts as the calendar form, and the calendar flag overrides "0", as
    // the fax book numbers need.
    const Case cases[] = {
        {"0", 4, false, "0113"}, {"0", 3, false, "113"}, {"0", 2, false, "13"},
        {"1", 4, false, "2024"}, {"1", 3, false, "024"}, {"1", 2, false, "24"},
        {" ", 4, false, "2024"}, {"0", 4, true, "2024"},
    };
    for (const Case& c : cases) {
        resetSettings();
        setMark(u'1', 31, c.form);
        EXPECT_EQ(docyear(QDate(2024, 3, 5), c.width, c.calendar), c.year) << c.form << " " << c.width;
    }
}

TEST(Docmode, ModesAWindowDoesNotReadAreTypedAndThoseAboveItsLastDated) {
    struct Case {
        DocKind kind;
        QChar set;
        int pos;
        const char* stored;
        const char* mode;
    };
    // Sales slips and returns read modes up to 4; the other dated kinds here turn a higher
    // character into 3. A payment with mode 3 becomes "1", the mode that draws nothing, and so
    // does a blank. An invoice keeps its "2" although docno draws no number for it.
    const Case cases[] = {
        {DocKind::SalesSlip, u'5', 128, "4", "4"},  {DocKind::SalesReturn, u'5', 130, "4", "4"},
        {DocKind::Quotation, u'1', 321, "4", "3"},  {DocKind::Payment, u'5', 114, "3", "1"},
        {DocKind::Invoice, u'1', 305, "2", "2"},    {DocKind::Order, u'1', 309, " ", "1"},
        {DocKind::Receipt, u'5', 132, "3", "3"},    {DocKind::Message, u'5', 49, "9", "3"},
        {DocKind::Order, u'1', 309, "9", "3"},    {DocKind::PurchaseReceipt, u'5', 110, "5", "3"},
        {DocKind::PurchaseReturn, u'5', 112, "4", "3"}, {DocKind::Quotation, u'1', 321, "2", "2"},
    };
    for (const Case& c : cases) {
        resetSettings();
        setMark(c.set, c.pos, c.stored);
        EXPECT_EQ(docmode(c.kind), c.mode) << docKind(c.kind).window;
    }
}

}  // namespace
}  // namespace zq::test
