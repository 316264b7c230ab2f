// The five builders on a real connection, and the views they check read and
// written with real rows, on SQLite and on PostgreSQL (ZQ_TEST_PG).
#include <gtest/gtest.h>

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "dbtest.h"
#include "schema/builders.h"
#include "schema/schema.h"

// Builds the five databases and compares what the engine's own catalogue reports with a
// hand-written list of tables, tags and views, then reads and writes rows through the built views.
// Engines hands the schema's registry to the database fixture; Builders tests start unbuilt and
// call the builders themselves, while BuiltViews builds everything in SetUp. The catalogue helpers
// bring SQLite and PostgreSQL to one form, so the same expectations serve both. In the view tests,
// rows go in by plain inserts, pass through DataSession cursors, and the saved result is read back
// with direct SQL, so a cursor is not checked by itself alone.
static void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using namespace zq::db;
using zq::Decimal;
using zq::schema::registry;

// Empty parts are skipped, so an empty string gives an empty list and double spaces do no harm.
// The text is read as UTF-8.
QStringList words(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

class Engines : public zq::test::DbTest {
protected:
    // The call must stay qualified: inside this class a bare registry() is this very method and
    // would recurse without end.
    const Registry& registry() const override { return zq::schema::registry(); }
};

#define ENGINES(Suite) ZQ_ENGINES(Suite)

// The callback holds the list by reference, so the list has to outlive the build it is passed to.
// Announcements land in it in the order they are made, which the tests rely on.
zq::schema::BuildStatus collect(QStringList& out) {
    return [&out](const QString& s) { out << s; };
}

// --- what the built databases hold ---

struct BuiltColumn {
    // The type is the engine's own wording in lower case, with precision and scale for a
    // PostgreSQL numeric, so that it can be compared with storedType as text.
    QString name, type;
    bool notNull = false;
};
struct BuiltIndex {
    // The stored name, made of table, two underscores and tag, as in ctm__ctmn. Tests split it to
    // get back to the tag.
    QString name;
    // In index order, which matters: a compound tag with its fields swapped is a different index.
    QStringList fields;
    bool unique = false;
};

// The tables built in `db`, without SQLite's own (its row id counters).
QStringList builtTables(Database& d, const QString& db) {
    // SQLite keeps a catalogue per attached database, so the name becomes part of the statement
    // and is quoted; PostgreSQL has one catalogue and takes the name as a bound value.
    QStringList out;
    const auto rows = d.engine() == Engine::SQLite
                          ? d.rows(QStringLiteral("SELECT name FROM %1.sqlite_master WHERE type = 'table' "
                                                  "AND name NOT LIKE 'sqlite_%'")
                                       .arg(Dialect::quote(db)))
                          : d.rows(QStringLiteral("SELECT table_name FROM information_schema.tables "
                                                  "WHERE table_schema = ? AND table_type = 'BASE TABLE'"),
                                   {db});
    for (const auto& r : rows) out << r[0].toString();
    // Neither query asks for an order, so the names are sorted here and callers compare with a
    // sorted list.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives the columns in table order, the row id included, so a table of three fields yields four
// entries. Callers count on the row id being first and start at index 1 for the declared fields.
QVector<BuiltColumn> builtColumns(Database& d, const QString& db, const QString& table) {
    QVector<BuiltColumn> out;
    if (d.engine() == Engine::SQLite) {
        // In the rows of table_info, 1 is the name, 2 the type, 3 the not-null flag and 5 the
        // place in the primary key. The key column counts as not null too, since SQLite can report
        // its flag as 0 although an integer row id cannot be null.
        for (const auto& r : d.rows(QStringLiteral("PRAGMA %1.table_info(%2)").arg(Dialect::quote(db), Dialect::quote(table))))
            out.push_back({r[1].toString(), r[2].toString().toLower(), r[3].toInt() == 1 || r[5].toInt() == 1});
        return out;
    }
    for (const auto& r : d.rows(QStringLiteral("SELECT column_name, data_type, numeric_precision, numeric_scale, "
                                               "is_nullable FROM information_schema.columns WHERE table_schema = ? "
                                               "AND table_name = ? ORDER BY ordinal_position"),
                                {db, table})) {
        QString type = r[1].toString();
        // The catalogue says just "numeric"; the size stands in two other columns. Joined here,
        // width 10 with 2 decimals reads numeric(10,2), the form storedType produces.
        if (type == QLatin1String("numeric")) type += QStringLiteral("(%1,%2)").arg(r[2].toInt()).arg(r[3].toInt());
        out.push_back({r[0].toString(), type, r[4].toString() == QLatin1String("NO")});
    }
    return out;
}

// Gives the indexes in whatever order the catalogue lists them, so callers sort the names or look
// one up. The fields within an index do keep their order.
QVector<BuiltIndex> builtIndexes(Database& d, const QString& db, const QString& table) {
    QVector<BuiltIndex> out;
    if (d.engine() == Engine::SQLite) {
        // In index_list, column 1 is the index name and 2 its unique flag; in index_info, column 2
        // is the field name, one row per field in index order.
        for (const auto& r : d.rows(QStringLiteral("PRAGMA %1.index_list(%2)").arg(Dialect::quote(db), Dialect::quote(table)))) {
            BuiltIndex ix{r[1].toString(), {}, r[2].toInt() == 1};
            for (const auto& c : d.rows(QStringLiteral("PRAGMA %1.index_info(%2)").arg(Dialect::quote(db), Dialect::quote(ix.name))))
                ix.fields << c[2].toString();
            out.push_back(ix);
        }
    } else {
        for (const auto& r : d.rows(QStringLiteral("SELECT indexname, indexdef FROM pg_indexes "
                                                   "WHERE schemaname = ? AND tablename = ?"),
                                    {db, table})) {
            const QString def = r[1].toString();
            // PostgreSQL lists the index behind the primary key beside the tags. It belongs to the
            // row id and has no tag, so it is left out of the comparison.
            if (r[0].toString() == table + QStringLiteral("_pkey")) continue;
            BuiltIndex ix{r[0].toString(), {}, def.startsWith(QLatin1String("CREATE UNIQUE"))};
            // PostgreSQL gives an index as its CREATE statement, so the fields are cut out of the
            // text. A definition ending in "btree (public.zq_big5(ctmno), x)" loses everything up
            // to the bracket, 7 characters being the length of "btree (", and then the closing
            // bracket; the split and the removals below leave ctmno and x. This holds as long as
            // the field list ends the definition.
            QString cols = def.mid(def.indexOf(QLatin1String("btree (")) + 7);
            cols.chop(1);
            for (QString part : cols.split(QStringLiteral(", "))) {
                part.remove(QStringLiteral("public."));
                part.remove(QStringLiteral("zq_big5("));
                part.remove(u')');
                // PostgreSQL puts quotes round a name that needs them, such as a reserved word;
                // the declared names carry none.
                part.remove(u'"');
                ix.fields << part;
            }
            out.push_back(ix);
        }
    }
    return out;
}

// The stored column type of a field, as the engine reports it.
QString storedType(const FieldDef& f, bool pg) {
    // Numbers are the one kind the engines store differently: sized numerics on PostgreSQL, plain
    // reals in SQLite. Types not named here, dates among them, are text on both, which is why date
    // literals elsewhere are written as 2024-05-01.
    switch (f.type) {
    case FieldType::N: return pg ? QStringLiteral("numeric(%1,%2)").arg(f.width).arg(f.decimals) : QStringLiteral("real");
    case FieldType::L:
    case FieldType::I: return QStringLiteral("integer");
    default: return QStringLiteral("text");
    }
}

// --- the five databases, table by table ---

struct DbList {
    const char* db;
    // Totals kept apart from the entries on purpose: the build test adds the entries up and
    // compares, so a slip in the long list shows as such and not as a fault of the build.
    int tables, fields, tags;
    // "table fields tag tag …", in creation order.
    std::vector<const char*> tableList;
    // Upper case, as the builder announces them; the tests turn them to lower case to open them.
    const char* views;  // in creation order
};

// The order of the entries is part of the expectation, since the announcements of buildAll are
// matched against it from front to back. ST stands before TR, whose views read ST's customers. The
// list is made on the first call and shared after that.
const std::vector<DbList>& databases() {
    static const std::vector<DbList> list = {
        {"st", 64, 1380, 75,
         {"ctm 90 ctmm ctmt ctmid ctmad ctmn", "ctmgood 3 ctmgoodn", "cgitem 7 cgitemgc", "squot 3 squotn",
          "sqitem 8 sqitemn sqgoodn", "sup 44 supn supid", "goods 103 goodn goodbc", "sales 2 salesn", "kind 2",
          "stock 2 stockn", "bom 5 bomn", "bitem 7 bitemn", "currency 4 curtypen", "post 4 postn",
          "psitem 12 psitemn", "quot 52 quotn", "qitem 77 qitemn", "salc 52 salcn",
          "sitem 103 sitemn sitemng sitemngp", "po 38 pon", "pitem 105 pitemn pitemng pitemngp", "seqno 19",
          "sgoods 5 sgoodsn", "sgitem 9 sgitemn", "addr 6", "require 8 requiren", "reqitem 71 reqitemn reqrgs",
          "dgoods 3 dgoodsg dgoodsn", "ctmp 65 ctmpn", "ctmgrade 2 ctmgraden", "market 2 marketn",
          "comein 2 comeinn", "cpitem 10", "ssalc 32 ssalcn", "ssitem 25 ssitemn ssitemngp", "pseqno 1",
          "sseqno 1", "com 11 comn comen comcn", "dcurritem 11", "daycurr 2", "qseqno 1", "qwksheet 32 qitemn",
          "docnote 7 docnoten", "inp 39 inpd inpn", "inpback 28 inpbd inpbn", "ibitem 24 ibitemn ibitemng",
          "ipitem 27 ipitemn ipitemng", "cashotra 4 cashotran", "cashotrb 3 cashotrbn", "outp 44 outpd outpn",
          "outback 28 outbd outbn", "obitem 27 obitemn obitemng", "opitem 47 opitemn opitemng", "ibseqno 1",
          "obseqno 1", "oseqno 1", "iseqno 1", "sig 4 sign", "cashout 22 cashoutd cashoutn",
          "stcashtra 4 cashtran", "stcashtrb 3 cashtrbn", "stcashin 22 cashind cashinn", "poseqno 1",
          "chiseqno 1"},
         "CTM_SV CTMGOOD_V CGITEM_V SQUOT_V SQITEM_V SUP_SV GOODS_SV SALES_V SALES_SV KIND_V BOM_V BITEM_V "
         "POST_V POST_SV PSITEM_V QUOT_SV SALC_V SALC_SV SITEM_V PO_V PO_SV PITEM_V SGOODS_V SGOODS_SV SGITEM_V "
         "ADDR_SV CUR_V SHOWSC_SV REQUIRE_V REQUIRE_SV REQITEM_V QITEM_V QUOT_V CASHOTRA_V CASHOUT_V CASHOUT_SV "
         "CTMP_V CPITEM_V CTMGRADE_V MARKET_V COMEIN_V CTMP_SV CTMGRADE_SV MARKET_SV SSALC_V SSITEM_V SSALC_SV "
         "SSHOWSC_SV COM_SV INP_V IPITEM_V INP_SV DAYCURR_V DCURRITEM_V CUR_SV QWKSHEET_V DOCNOTE_SV PITEM_SV "
         "OUTP_SV OPITEM_V INPBACK_V INPBACK_SV IBITEM_V CASHOTRB_V OUTP_V OUTPBACK_V OUTPBACK_SV OBITEM_V "
         "GOODS_UV CTM_UV STOCK_V STCASHIN_V STCASHTRA_V STCASHTRB_V STCASHIN_SV STOCK_SV"},
        {"tr", 28, 463, 32,
         {"invoice 49 invoicen", "iitem 103 iitemn iitemsgd", "packing 24 packingn", "paitem 24 paitemn",
          "advice 3 advicen adviref", "lc 25 lcn", "lcitem 7 lcitemn", "outcost 17 outcostn", "smark 3 smarkn",
          "fseqno 2", "phrase 2", "helpzq 3 helpzqn", "useritem 18", "usermark 12", "cashitra 5 cashitran", "reason 2 reasonn",
          "claim 15 claimn", "caitem 12 claimn", "sinvoice 44 sinvoicen", "siitem 22 siitemn siitemsgd",
          "tradterm 2 tradtermn tradterme", "payterm 2 paytermn payterme", "debit 20 debitn debiti",
          "creditt 20 creditn crediti", "cashide 5 cashiden", "cashicr 5 cashicrn", "shipway 2 shipwayn shipwaye",
          "cashin 15 cashinn"},
         "INVOICE_V PACKING_V LC_V LCITEM_V OUTCOST_V SMARK_SV INVOICE_SV LC_SV PACKING_SV OUTCOST_SV PAITEM_V "
         "PHRASE_V PHRASE_SV USERMARK_V USERITEM_V CASHIN_V CASHIN_SV CASHITRA_V ADVICE_SV REASON_V CLAIM_V "
         "CAITEM_V CLAIM_SV REASON_SV SINVOICE_V SIITEM_V SINVOICE_SV TRADTERM_V PAYTERM_V IITEM_V DEBIT_SV "
         "CASHIDE_V CASHICR_V CREDITT_SV PAYTERM_SV TRADTERM_SV SHIPWAY_SV HELPZQ_SV USERMARK_SV SHIPWAY_V"},
        {"ck", 3, 38, 9,
         {"account 3 accn", "checkout 14 checkoutn checkoutd checkoutdd checkouto",
          "checkin 21 checkinn checkind checkindd checkino"},
         "ACCOUNT_V CHECKOUT_V"},
        {"wk", 6, 70, 6,
         {"faxbook 15 faxbookn", "mailmsg 10 mailmsgn", "visit 23 visitn", "vistplace 2 vistplacen",
          "daysch 3 dayschn", "dayitem 17 dayitemn"},
         "FAXBOOK_SV MAILMSG_SV VISTPLACE_V VISIT_SV VISTPLACE_SV DAYSCH_V DAYITEM_V DAYITEM_SV1 DAYSCH_SV"},
        {"cr", 5, 129, 6,
         {"crwkseqno 1", "crseqno 2", "wkmsg 22 wkmsgn wkmsgd", "sveseqno 1", "svevent 103 traden gsn ctmn goodn"},
         "SVEVENT_SV SVEVENT_TV WKMSG_SV WKMSG_TV"},
    };
    return list;
}

// Tag expressions of more than one field, in their order.
const char* const kCompoundTags[] = {
    "st cgitem cgitemgc goodno ctmno",        "st sqitem sqgoodn goodno supno",
    "st dgoods dgoodsg stno goodno",          "st sitem sitemng salcno goodno",
    "st sitem sitemngp salcno goodno shipdate", "st pitem pitemng pono goodno",
    "st pitem pitemngp pono goodno shipdate",  "st ssitem ssitemngp salcno goodno shipdate",
    "st reqitem reqrgs reqno goodno supno",   "st qitem qitemn quotno goodno",
    "st opitem opitemn tradeno goodno",       "st opitem opitemng tradeno line_no",
    "st ipitem ipitemng tradeno line_no",     "st ibitem ibitemng tradeno line_no",
    "st obitem obitemng tradeno line_no",     "tr iitem iitemsgd salcno goodno shipdate",
    "tr siitem siitemsgd salcno goodno shipdate",
};

// --- building ---

class Builders : public Engines {};

// Works from the outside in: first the expected list against its own totals, then the
// announcements, then tables, columns, indexes and views as the engine reports them. Inner
// failures are traced with the database and table name.
TEST_P(Builders, BuildAllGivesEveryTableTagAndView) {
    QStringList said;
    QString error;
    ASSERT_TRUE(zq::schema::buildAll(*m_db, collect(said), &error)) << error.toStdString();

    // Position in the announcements, carried from one database to the next. Each database takes up
    // its tables and views plus an opening and a closing line: CK with 3 tables and 2 views moves
    // it on by 7.
    int at = 0;
    for (const DbList& part : databases()) {
        const QString db = QString::fromLatin1(part.db);
        SCOPED_TRACE(part.db);

        // The list itself, against its totals.
        int fields = 0, tags = 0;
        QStringList tables;
        for (const char* t : part.tableList) {
            const QStringList w = words(t);
            tables << w[0];
            fields += w[1].toInt();
            // The first two words are the name and the field count, the rest are tags: "ctmgood 3
            // ctmgoodn" has one tag, "kind 2" none.
            tags += w.size() - 2;
        }
        ASSERT_EQ(tables.size(), part.tables);
        ASSERT_EQ(fields, part.fields);
        ASSERT_EQ(tags, part.tags);
        const QStringList views = words(part.views);

        // Every step announced, in creation order.
        QStringList expected{QStringLiteral("Creating database...")};
        for (const QString& t : tables) expected << QStringLiteral("Creating table %1...").arg(t.toUpper());
        for (const QString& v : views) expected << QStringLiteral("Creating view %1...").arg(v);
        expected << QStringLiteral("Finished.");
        EXPECT_EQ(said.mid(at, expected.size()), expected);
        at += expected.size();

        // Exactly these tables, each with its row id, fields and tags.
        QStringList sorted = tables;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(builtTables(*m_db, db), sorted);
        int storedFields = 0;
        for (const char* t : part.tableList) {
            const QStringList w = words(t);
            SCOPED_TRACE(w[0].toStdString());
            // The registry supplies the field types and the tag expressions, which the
            // hand-written list does not hold. A name missing there has to stop the test, as the
            // pointer is used below.
            const TableDef* def = registry().findTable(db, w[0]);
            ASSERT_NE(def, nullptr);
            const auto cols = builtColumns(*m_db, db, w[0]);
            // One more than the declared fields, for the row id. The count is asserted before the
            // loop, which pairs column i with field i - 1.
            ASSERT_EQ(cols.size(), w[1].toInt() + 1);
            storedFields += cols.size() - 1;
            EXPECT_EQ(cols[0].name, rowidName());
            QStringList got, want;
            for (int i = 1; i < cols.size(); ++i) {
                // The word NULL is added for a column that accepts nulls and has no match on the
                // wanted side, so a field left nullable fails the comparison along with a wrong
                // name, type or place.
                got << cols[i].name + u' ' + cols[i].type + (cols[i].notNull ? "" : " NULL");
                want << def->fields[i - 1].name + u' ' + storedType(def->fields[i - 1], isPg());
            }
            EXPECT_EQ(got, want);

            QStringList gotTags, wantTags, unique;
            for (const BuiltIndex& ix : builtIndexes(*m_db, db, w[0])) {
                gotTags << ix.name;
                if (ix.unique) unique << ix.name;
                // The part after the two underscores is the tag: ctm__ctmn gives ctmn.
                const TagDef* tag = def->tag(ix.name.section(QStringLiteral("__"), 1));
                ASSERT_NE(tag, nullptr) << ix.name.toStdString();
                QStringList parts;
                for (const TagPart& p : tag->parts) parts << p.field;
                // On the server the row id ends a non-unique index, so the cursors' order is the index's.
                if (isPg() && !ix.unique) parts << rowidName();
                EXPECT_EQ(ix.fields, parts) << ix.name.toStdString();
            }
            for (int i = 2; i < w.size(); ++i) wantTags << w[0] + QStringLiteral("__") + w[i];
            // Both lists are sorted because the catalogue's order of indexes need not be the order
            // of creation.
            std::sort(gotTags.begin(), gotTags.end());
            std::sort(wantTags.begin(), wantTags.end());
            EXPECT_EQ(gotTags, wantTags);
            // The two candidate keys alone are unique.
            QStringList wantUnique;
            // At most one unique index is expected in a table, so these lists need no sorting.
            if (w[0] == QLatin1String("outp")) wantUnique << "outp__outpn";
            if (w[0] == QLatin1String("wkmsg")) wantUnique << "wkmsg__wkmsgn";
            EXPECT_EQ(unique, wantUnique);
        }
        EXPECT_EQ(storedFields, part.fields);

        // Exactly these views, each opening on the built tables.
        QStringList declared;
        // The registry's views in their declared order must equal the list, so a view added to one
        // side alone is noticed. This is checked besides the announcements, which tell just what
        // the builder said.
        for (const ViewDef* v : registry().views(db)) declared << v->name.toUpper();
        EXPECT_EQ(declared, views);
        // Opening makes the engine run the view's query, which shows a bad field or join that
        // creating it may have let pass. One session holds the views of the whole database.
        DataSession session(*m_db, registry());
        for (const QString& v : views) EXPECT_NO_THROW(session.openView(v.toLower(), FetchMode::Full)) << v.toStdString();
    }
    // Nothing may be left over: an announcement beyond those expected makes the list longer than
    // the position reached.
    EXPECT_EQ(at, said.size());

    // Above, an index is compared with the registry's own tag, so a wrong expression there would
    // agree with itself. Here the field order is compared with a list written by hand. The first
    // three words are database, table and tag, the fields follow from the fourth.
    for (const char* spec : kCompoundTags) {
        const QStringList w = words(spec);
        QStringList fields, want = w.mid(3);
        for (const BuiltIndex& ix : builtIndexes(*m_db, w[0], w[1]))
            if (ix.name == w[1] + QStringLiteral("__") + w[2]) {
                // If the index is not found, the fields stay empty and the comparison below fails,
                // naming the entry.
                fields = ix.fields;
                if (isPg() && !ix.unique) want << rowidName();
            }
        EXPECT_EQ(fields, want) << spec;
    }
}

// The counts cover the whole of ST: 817 + 62 + 28 texts, 468 numbers and 5 integers make 1380, the
// field total in the list above. A field that changes its type moves one count down and another
// up.
TEST_P(Builders, FieldTypesOfStByKind) {
    ASSERT_TRUE(zq::schema::_indexst(*m_db, {}, nullptr));
    // C 808 (+ chiseqno, + 8 point-of-sale), D 62, M 28 as text; N 427 (+ 41
    // point-of-sale); L 4 and I 1 as integers.
    QMap<QString, int> types;
    for (const QString& t : builtTables(*m_db, "st")) {
        const auto cols = builtColumns(*m_db, "st", t);
        // Starts at 1 to leave out the row id, which would add one per table. Cutting at the
        // bracket puts numeric(10,2) and numeric(8,0) under the same key.
        for (int i = 1; i < cols.size(); ++i) ++types[cols[i].type.section(u'(', 0, 0)];
    }
    EXPECT_EQ(types.value("text"), 817 + 62 + 28);
    EXPECT_EQ(types.value(isPg() ? "numeric" : "real"), 468);
    EXPECT_EQ(types.value("integer"), 5);
}

// A build replaces tables, so it needs the place to itself. Rows put in three databases show what
// each attempt touched: a refused build must leave them, a build of ST must empty ST alone, and a
// full build empties them all.
TEST_P(Builders, RefusedWhileAnotherConnectionHasTheDatabaseOpen) {
    QString error;
    ASSERT_TRUE(zq::schema::buildAll(*m_db, {}, &error)) << error.toStdString();
    insert("st.ctm", {"ctmno"}, {"C1"});
    insert("tr.invoice", {"invono"}, {"I1"});
    insert("cr.wkmsg", {"tradeno"}, {"W1"});

    {
        // The second connection lives until the end of this block, and its closing is what lets
        // the next build through.
        auto other = openSecond();
        QStringList said;
        EXPECT_FALSE(zq::schema::_indexst(*m_db, collect(said), &error));
        EXPECT_TRUE(error.contains("ST")) << error.toStdString();
        // The refusal comes before the first step is announced, so a user does not see a build
        // begin that cannot run.
        EXPECT_TRUE(said.isEmpty());
        EXPECT_FALSE(zq::schema::buildAll(*m_db, {}, &error));
        EXPECT_EQ(count("st.ctm"), 1);
        EXPECT_EQ(count("tr.invoice"), 1);
    }

    // Alone again: ST is replaced, the other databases keep their rows.
    ASSERT_TRUE(zq::schema::_indexst(*m_db, {}, &error)) << error.toStdString();
    EXPECT_EQ(count("st.ctm"), 0);
    EXPECT_EQ(count("tr.invoice"), 1);
    EXPECT_EQ(count("cr.wkmsg"), 1);

    // Exclusive use ends with the build: another workstation may open again.
    std::unique_ptr<Database> again;
    ASSERT_NO_THROW(again = openSecond());
    // Refused while the connection just opened is still there. It is closed before the next check,
    // so that the open transaction is the one reason left for that refusal.
    EXPECT_FALSE(zq::schema::_indextr(*m_db, {}, &error));
    again.reset();

    // Inside an open transaction nothing is built.
    m_db->begin();
    EXPECT_FALSE(zq::schema::_indexcr(*m_db, {}, &error));
    m_db->rollback();
    // Counted after the rollback: the row put in at the start is still there, so the refused build
    // had not touched the table.
    EXPECT_EQ(count("cr.wkmsg"), 1);

    ASSERT_TRUE(zq::schema::buildAll(*m_db, {}, &error)) << error.toStdString();
    EXPECT_EQ(count("tr.invoice"), 0);
    EXPECT_EQ(count("cr.wkmsg"), 0);
}

// The need for sole use is tied to the place, not to the program: a connection on one place does
// not hinder a build in a new one. The same query on both connections then gives 0 and 1, which
// shows that they look at different data.
TEST_P(Builders, BuildsBesideTheLiveDataWhileItIsInUse) {
    QString error;
    ASSERT_TRUE(zq::schema::buildAll(*m_db, {}, &error)) << error.toStdString();
    insert("st.ctm", {"ctmno"}, {"C1"});
    auto live = openSecond();  // a workstation keeps working

    auto fresh = open(newPlace());
    ASSERT_TRUE(zq::schema::buildAll(*fresh, {}, &error)) << error.toStdString();
    EXPECT_EQ(fresh->scalar("SELECT count(*) FROM st.ctm").toInt(), 0);
    EXPECT_EQ(live->scalar("SELECT count(*) FROM st.ctm").toInt(), 1);
}

// The build of TR runs through its tables and INVOICE_V before it reaches a view that needs ST, so
// it fails late. That the invoice table is then missing shows the work already done was undone as
// a whole.
TEST_P(Builders, TradeDatabaseNeedsTheCustomersOfSt) {
    QStringList said;
    QString error;
    EXPECT_FALSE(zq::schema::_indextr(*m_db, collect(said), &error));
    // The first view that reads st.ctm names itself; no TR table is left behind.
    EXPECT_TRUE(error.contains("PACKING_V")) << error.toStdString();
    EXPECT_EQ(said.last(), "Creating view PACKING_V...");
    EXPECT_FALSE(m_db->tableExists("tr", "invoice"));

    // With ST in place the same call succeeds, so the failed attempt left nothing behind that
    // stands in the way.
    ASSERT_TRUE(zq::schema::_indexst(*m_db, {}, &error)) << error.toStdString();
    EXPECT_TRUE(zq::schema::_indextr(*m_db, {}, &error)) << error.toStdString();
}

TEST_P(Builders, FailedBuildLeavesTheOldTables) {
    // Two small registries stand for the structure before and after a change, so the failure can
    // be placed exactly. The later one adds a field, a tag and a table, and has one good view
    // ahead of the bad one, so that there is finished work to undo.
    Registry before;
    before.table("st", "ctm", {"ctmno C(10)", "ctmname C(40)"}, {"ctmn ctmno"});
    Registry after;
    after.table("st", "ctm", {"ctmno C(10)", "ctmname C(40)", "grade C(2)"}, {"ctmn ctmno", "ctmg grade"});
    after.table("st", "extra", {"code C(4)"});
    // Declared, so that the view below can name its fields, but just ST gets built; the join thus
    // fails at the engine and not in the declaration.
    after.table("tr", "partner", {"ctmno C(10)", "name C(20)"});
    after.view("st", "ctm_sv", ViewRole::PickList, "ctm").all().filterFrom("ctmno").orderBy({"ctmno"});
    // Reads a table of TR, which is not built.
    after.view("st", "bad_v", ViewRole::Header, "ctm").all().join("tr.partner", "ctmno").joined({"name"}).keys({"ctmno"});

    QString error;
    ASSERT_TRUE(zq::schema::buildDatabase(*m_db, before, "st", {}, &error)) << error.toStdString();
    insert("st.ctm", {"ctmno", "ctmname"}, {"C1", "Old"});

    QStringList said;
    EXPECT_FALSE(zq::schema::buildDatabase(*m_db, after, "st", collect(said), &error));
    EXPECT_TRUE(error.contains("BAD_V")) << error.toStdString();
    // The last two announcements show that the good view was passed and that the build stopped at
    // the bad one.
    EXPECT_EQ(said.mid(said.size() - 2), (QStringList{"Creating view CTM_SV...", "Creating view BAD_V..."}));

    EXPECT_EQ(query("SELECT ctmno, ctmname FROM st.ctm"), QStringList{"C1|Old"});
    // The row id and the two old fields; with the new field grade it would be 4.
    EXPECT_EQ(builtColumns(*m_db, "st", "ctm").size(), 3);
    EXPECT_FALSE(m_db->tableExists("st", "extra"));
    QStringList indexes;
    for (const BuiltIndex& ix : builtIndexes(*m_db, "st", "ctm")) indexes << ix.name;
    EXPECT_EQ(indexes, QStringList{"ctm__ctmn"});
    // Compares addresses: the build works with the registry passed to it, and after a failure the
    // connection must again point at its own, or later sessions would see the wrong structure.
    EXPECT_EQ(m_db->registry(), &registry());  // the connection's registry is given back

    std::unique_ptr<Database> other;
    EXPECT_NO_THROW(other = openSecond());  // exclusive use released
}

ENGINES(Builders);

// --- views with real rows, on all five databases built ---

class BuiltViews : public Engines {
protected:
    // Builds the five databases anew for each test, so the rows of one test do not reach another.
    void SetUp() override {
        Engines::SetUp();
        // A skip in the base set-up leaves just that function. Without this return the build would
        // go ahead for an engine that is not available.
        if (IsSkipped()) return;
        QString error;
        ASSERT_TRUE(zq::schema::buildAll(*m_db, {}, &error)) << error.toStdString();
    }

    // Turns a value into one text form, so that a row can be compared as a string. Decimals, dates
    // and logical values are handled by type first, because the general conversion gives no text
    // for a type without a registered converter, writes true and false, and would leave the form
    // of a date to Qt.
    static QString show(const QVariant& v) {
        if (v.metaType() == QMetaType::fromType<Decimal>()) return v.value<Decimal>().toString();
        if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
        if (v.metaType().id() == QMetaType::Bool) return v.toBool() ? "T" : "F";
        return v.toString();
    }
    // The values of `columns` of every row, in the cursor's order.
    static QStringList rows(Cursor& c, const QStringList& columns) {
        // Walks the cursor from top to end and leaves it past the last row, so callers position it
        // again before they read or change a row.
        QStringList out;
        for (c.top(); !c.eof(); c.skip()) {
            QStringList parts;
            for (const QString& col : columns) {
                // A misspelt column is reported by name here, rather than showing up as a puzzling
                // difference in the rows.
                EXPECT_GE(c.columnIndex(col), 0) << col.toStdString();
                parts << show(c.value(col));
            }
            out << parts.join(u'|');
        }
        return out;
    }
    static QStringList visibleColumns(const Cursor& c) {
        QStringList out;
        for (const CursorColumn& col : c.columns())
            if (!col.hidden) out << col.def.name;
        return out;
    }
    // Every column of every row, by name, to append the rows again.
    using Line = std::vector<std::pair<QString, QVariant>>;
    // Takes hidden columns as well as visible ones. That is what lets a rebuild carry over fields
    // the view does not show; copying the visible ones would blank the others on the next save.
    // Like rows, it leaves the cursor past the end.
    static std::vector<Line> snapshot(Cursor& c) {
        std::vector<Line> out;
        for (c.top(); !c.eof(); c.skip()) {
            Line l;
            for (int i = 0; i < c.columns().size(); ++i) l.emplace_back(c.columns()[i].def.name, c.value(i));
            out.push_back(l);
        }
        return out;
    }
    // The window's line rebuild: every line marked deleted, the kept ones
    // appended again renumbered 1..n.
    static void rebuild(Cursor& c, const std::vector<Line>& keep) {
        // A removed row drops out of the cursor's order, so the next one moves to place 0 and the
        // loop ends when none is left. Stepping an index forward would miss every second row.
        while (c.rowsInOrder() > 0) {
            c.gotoRow(0);
            c.remove();
        }
        int n = 0;
        for (const Line& l : keep) {
            c.append();
            for (const auto& [name, value] : l) ASSERT_TRUE(c.setValue(name, value)) << name.toStdString();
            // Set after the copied values, since these include the old line number. Lines kept as
            // 1 and 3 come out as 1 and 2.
            ASSERT_TRUE(c.setValue("line_no", ++n));
        }
    }
};

// One set of rows, with missing and doubled partners, serves a table of cases: view, typed key,
// columns and the rows expected. After that come the cutting of long texts and the order of
// columns.
TEST_P(BuiltViews, PickListsCodeListsAndJoins) {
    const QString attention = u"A"_qs + QString(14, QChar(0x738B));  // 29 Big5 bytes
    insert("st.ctm", {"ctmno", "ctmname", "ectmname", "attention", "addr1"},
           {"C001", u"甲公司"_qs, "Alpha Co", attention, u"A"_qs + QString(20, QChar(0x53F0))});
    insert("st.ctm", {"ctmno", "ctmname"}, {"C002", u"乙公司"_qs});
    insert("st.ctm", {"ctmno", "ctmname"}, {"C002", u"乙公司分號"_qs});  // old data: a code held twice
    insert("st.ctm", {"ctmno", "ctmname"}, {"C003", u"丙公司"_qs});
    insert("st.ctm", {"ctmno", "ctmname"}, {"c001", "lower"});
    insert("st.sup", {"supno", "supname"}, {"S01", "Supplier one"});
    // Three slips for the three outcomes of a join: C001 exists once, C999 not at all and C002
    // twice, so an inner join gives one row, none and two.
    insert("st.outp", {"tradeno", "ctmno"}, {"T01", "C001"});
    insert("st.outp", {"tradeno", "ctmno"}, {"T02", "C999"});
    insert("st.outp", {"tradeno", "ctmno"}, {"T03", "C002"});
    insert("st.cashout", {"cashino", "supno"}, {"P01", "S01"});
    insert("st.cashout", {"cashino", "supno"}, {"P02", "S77"});
    insert("st.inp", {"tradeno", "supno"}, {"R02", "S01"});
    insert("st.inp", {"tradeno", "supno"}, {"R01", ""});
    for (auto [kind, line] : {std::pair{"K1", "10"}, {"K2", "2"}, {"K3", "1"}})
        insert("st.kind", {"kindno", "line_no"}, {kind, line});
    insert("st.ctmgood", {"ctmno"}, {"C001"});
    insert("st.ctmgood", {"ctmno"}, {"C404"});
    insert("st.goods", {"goodno", "goodname", "desc1"}, {"G1", "Bolt", QString(300, u'x')});
    insert("tr.invoice", {"invono", "ctmno"}, {"I01", "C001"});
    insert("tr.invoice", {"invono", "ctmno"}, {"I02", "C003"});
    insert("tr.packing", {"invono", "ctmno"}, {"P1", "C001"});
    insert("tr.packing", {"invono", "ctmno"}, {"P2", "C404"});
    insert("tr.lc", {"lcno", "ctmno"}, {"L1", "C001"});
    insert("tr.lc", {"lcno", "ctmno"}, {"L2", "C404"});
    insert("tr.cashin", {"cashino", "ctmno", "cashpay"}, {"K1", "C003", 12});
    // By Unicode 丁 comes before 乙, so these names tell a Big5 order from a code point order; the
    // codes T1 to T3 would give yet another result.
    for (auto [no, name] : {std::pair{"T1", u"丁"}, {"T2", u"乙"}, {"T3", u"王"}})  // Big5: 乙 < 丁 < 王
        insert("tr.tradterm", {"tradno", "tradname"}, {no, QString::fromUtf16(name)});
    insert("tr.shipway", {"shipno", "shipname"}, {"W1", "SEA"});
    insert("tr.phrase", {"phraseno", "phrasename"}, {"2", "b phrase"});
    insert("tr.phrase", {"phraseno", "phrasename"}, {"1", "a phrase"});
    insert("tr.smark", {"smarkno", "context"}, {"M1", QString(260, u'm')});
    for (const char* no : {"2024050101", "2024050102", "2024050201"})
        insert("wk.faxbook", {"tradeno", "ctmname"}, {no, no});
    insert("wk.visit", {"visitno", "placeno"}, {"V1", "PL1"});
    insert("wk.vistplace", {"placeno", "placename"}, {"PL1", "Hall"});
    // Put in against the order of the numbers, and D1 has the later date, so the expected D1, D2
    // is neither the stored order nor ascending by date.
    insert("wk.dayitem", {"tradeno", "datadate"}, {"D2", "2024-05-01"});
    insert("wk.dayitem", {"tradeno", "datadate"}, {"D1", "2024-05-02"});
    // E2 and E3 share a date and differ by the form of the time: as text "10:00" is the beginning
    // of "10:00:00" and sorts first, so E3 leads. E4 has the mark 1 and drops out of the open
    // items although its date is the earliest.
    for (auto [no, date, time, cls] : {std::tuple{"E1", "2024-05-02", "09:00", 0}, {"E2", "2024-05-01", "10:00:00", 2},
                                       {"E3", "2024-05-01", "10:00", 0}, {"E4", "2024-04-01", "08:00", 1}})
        insert("cr.svevent", {"tradeno", "tradedate", "tradetime", "clsmark"}, {no, date, time, cls});
    insert("cr.wkmsg", {"tradeno", "tradedate", "okmark"}, {"W2", "2024-05-02", 0});
    insert("cr.wkmsg", {"tradeno", "tradedate", "okmark"}, {"W1", "2024-05-01", 1});

    struct Case {
        const char* view;
        // The text typed in the pick window. It is a lower bound and not a prefix: "20240501" also
        // lists 2024050201, and "C002" goes on to C003 and c001.
        const char* pkeyvalue;
        const char* columns;
        QStringList rows;
        bool anyOrder = false;  // rows of a doubled join partner share their order key
    };
    const Case cases[] = {
        // From the typed key on, codes compared byte by byte: upper case before lower case.
        {"ctm_sv", "", "ctmno ctmname", {u"C001|甲公司"_qs, u"C002|乙公司"_qs, u"C002|乙公司分號"_qs, u"C003|丙公司"_qs, "c001|lower"}},
        {"ctm_sv", "C002", "ctmno", {"C002", "C002", "C003", "c001"}},
        {"ctm_sv", "C002      ", "ctmno", {"C002", "C002", "C003", "c001"}},  // padded to the field width
        {"ctm_sv", "a", "ctmno", {"c001"}},
        {"ctm_sv", "d", "ctmno", {}},
        {"invoice_sv", "I02", "invono ctmno", {"I02|C003"}},
        {"faxbook_sv", "", "tradeno", {"2024050101", "2024050102", "2024050201"}},
        {"faxbook_sv", "20240501", "tradeno", {"2024050101", "2024050102", "2024050201"}},
        {"faxbook_sv", "2024050102", "tradeno", {"2024050102", "2024050201"}},
        {"faxbook_sv", "2025", "tradeno", {}},
        {"svevent_sv", "E3", "tradeno", {"E3", "E4"}},
        // The term lists start at the typed text, in Big5 order.
        {"tradterm_sv", "", "tradname tradno", {u"乙|T2"_qs, u"丁|T1"_qs, u"王|T3"_qs}},
        {"tradterm_sv", "丁", "tradname", {u"丁"_qs, u"王"_qs}},
        // Inner joins drop a missing partner and double a doubled one; outer joins keep both.
        {"outp_sv", "", "tradeno ctmname", {u"T01|甲公司"_qs, u"T03|乙公司"_qs, u"T03|乙公司分號"_qs}, true},
        {"outp_sv", "T02", "tradeno", {"T03", "T03"}},
        {"cashout_sv", "", "cashino supname", {"P01|Supplier one", "P02|"}},
        {"ctmgood_v", "", "ctmno ctmname", {u"C001|甲公司"_qs, "C404|"}},
        {"lc_v", "", "lcno ectmname", {"L1|Alpha Co"}},
        // TR views read the customers of ST.
        {"packing_v", "", "invono ectmname", {"P1|Alpha Co", "P2|"}},
        {"cashin_sv", "", "cashino ctmname cashpay", {u"K1|丙公司|12"_qs}},
        {"visit_sv", "", "visitno placeno_a placeno_b placename", {"V1|PL1|PL1|Hall"}},
        // Views that take no key: every row whatever the pick window holds.
        {"inp_sv", "ZZZ", "tradeno supname", {"R02|Supplier one", "R01|"}},
        {"phrase_sv", "zzz", "phrasename", {"a phrase", "b phrase"}},
        {"dayitem_sv1", "ZZZ", "tradeno", {"D1", "D2"}},
        {"kind_v", "ZZZ", "kindno line_no", {"K3|1", "K1|10", "K2|2"}},  // line_no is text
        // Open items: every mark but 1, by date then time as text.
        {"svevent_tv", "", "tradeno", {"E3", "E2", "E1"}},
        {"wkmsg_tv", "", "tradeno", {"W2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " '" + c.pkeyvalue + "'");
        // A new session per case keeps the key and the cursors of one case from the next. The key
        // is set before the view is opened, so that the first fetch already goes by it.
        DataSession s(*m_db, registry());
        s.setPkeyvalue(QString::fromUtf8(c.pkeyvalue));
        Cursor& cur = s.openView(c.view, FetchMode::Full);
        QStringList got = rows(cur, words(c.columns)), want = c.rows;
        if (c.anyOrder) {
            // Sorting both sides compares the rows and how often each occurs, and leaves out the
            // order, which is not fixed among rows with equal keys.
            std::sort(got.begin(), got.end());
            std::sort(want.begin(), want.end());
        }
        EXPECT_EQ(got, want);
    }

    // Declared columns narrower than their field: cut at a character boundary.
    struct Narrow {
        const char* view;
        const char* column;
        QString value;
    };
    // Widths count Big5 bytes, two for each of these characters. "A" and 9 characters make 19
    // bytes; a tenth would make 21 and be split by a limit of 20, so the cut falls one byte short.
    // With a limit of 30, "A" and 14 characters make 29.
    const Narrow narrow[] = {
        {"ctmgood_v", "attention", u"A"_qs + QString(9, QChar(0x738B))},  // C(20) of C(30)
        {"packing_v", "addr1", u"A"_qs + QString(14, QChar(0x53F0))},     // C(30) of st.ctm's C(60)
        {"goods_sv", "desc1", QString(250, u'x')},                        // C(250) of a memo
        {"smark_sv", "context", QString(250, u'm')},
    };
    for (const Narrow& n : narrow) {
        SCOPED_TRACE(n.view);
        DataSession s(*m_db, registry());
        Cursor& cur = s.openView(n.view, FetchMode::Full);
        cur.top();
        EXPECT_EQ(cur.text(n.column), n.value);
    }

    // Column order as the windows see it.
    struct Order {
        const char* view;
        // Just the first columns are given; the comparison is cut to their number, so later
        // columns may change without touching these cases.
        const char* leading;
    };
    const Order orders[] = {
        {"shipway_sv", "shipname shipno"},
        {"visit_sv", "visitno ctmno ctmname datadate"},
        {"salc_v", "salcno datadate ctmno taxmark tamount tax rem salesno"},
        {"stcashtra_v", "cashino tradeno tpay tdis"},
        {"cashotra_v", "cashino tradeno tdis tpay"},
        {"packing_sv", "invono datadate ctmno"},
    };
    for (const Order& o : orders) {
        SCOPED_TRACE(o.view);
        DataSession s(*m_db, registry());
        const QStringList want = words(o.leading);
        EXPECT_EQ(visibleColumns(s.openView(o.view, FetchMode::Full, false)).mid(0, want.size()), want);
    }
    DataSession s(*m_db, registry());
    const QStringList visit = visibleColumns(s.openView("visit_sv", FetchMode::Full, false));
    // Both sides of this join have a placeno, so they are told apart as _a for the view's own
    // table and _b for the partner, whose columns come last.
    EXPECT_EQ(visit.mid(visit.size() - 2), (QStringList{"placeno_b", "placename"}));
    EXPECT_EQ(visit.indexOf("placeno_a"), 14);
    EXPECT_EQ(s.at("visit_sv").columns()[1].def.typeText(), "C(10)");
    EXPECT_EQ(s.at("visit_sv").columns()[11].def.typeText(), "T");  // visittime read as a date-time
}

// Lines go in out of order and mixed with those of other documents, so that the right result can
// come just from the view's filter and its sort order.
TEST_P(BuiltViews, ItemViewsFollowTheirHeader) {
    for (auto [doc, ctm] : {std::pair{"T01", "C001"}, {"T02", "C002"}, {"T03", "C003"}})
        insert("st.outp", {"tradeno", "ctmno"}, {doc, ctm});
    for (auto [doc, line, good] : {std::tuple{"T01", 3, "G3"}, {"T01", 1, "G1"}, {"T02", 1, "G9"}, {"T01", 2, "G2"}})
        insert("st.opitem", {"tradeno", "line_no", "goodno"}, {doc, line, good});
    insert("st.salc", {"salcno"}, {"A1"});
    // Sorted by goods and then by date, these lines come out with the line numbers 3, 2, 1, so an
    // order by line number or by storage would be noticed.
    for (auto [good, date, line] : {std::tuple{"G2", "2024-03-01", 1}, {"G1", "2024-05-01", 2}, {"G1", "2024-01-01", 3}})
        insert("st.sitem", {"salcno", "goodno", "shipdate", "line_no"}, {"A1", good, date, line});
    insert("st.cashout", {"cashino"}, {"P01"});
    insert("st.cashotra", {"cashino", "tradeno"}, {"P01", "R2"});
    insert("st.cashotra", {"cashino", "tradeno"}, {"P01", "R1"});
    insert("st.cashotra", {"cashino", "tradeno"}, {"P02", "R3"});
    insert("tr.invoice", {"invono"}, {"I01"});
    for (auto [line, good] : {std::pair{2, "GB"}, {1, "GA"}})
        insert("tr.iitem", {"invono", "line_no", "goodno"}, {"I01", line, good});
    insert("wk.daysch", {"tradeno"}, {"D1"});
    for (auto [line, memo] : {std::pair{2, "second"}, {1, "first"}})  // by the schedule alone: stored order
        insert("wk.dayitem", {"tradeno", "line_no", "wkmemo"}, {"D1", line, memo});

    struct Case {
        const char* header;
        const char* item;
        const char* key;  // header key column and value
        const char* value;
        const char* columns;
        QStringList rows;
    };
    const Case cases[] = {
        {"outp_v", "opitem_v", "tradeno", "T01", "line_no goodno", {"1|G1", "2|G2", "3|G3"}},
        {"outp_v", "opitem_v", "tradeno", "T02", "line_no goodno", {"1|G9"}},
        {"outp_v", "opitem_v", "tradeno", "T03", "line_no goodno", {}},
        {"salc_v", "sitem_v", "salcno", "A1", "goodno shipdate", {"G1|2024-01-01", "G1|2024-05-01", "G2|2024-03-01"}},
        {"cashout_v", "cashotra_v", "cashino", "P01", "tradeno", {"R1", "R2"}},
        {"invoice_v", "iitem_v", "invono", "I01", "line_no goodno", {"1|GA", "2|GB"}},
        {"daysch_v", "dayitem_v", "tradeno", "D1", "wkmemo", {"second", "first"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " of " + c.value);
        DataSession s(*m_db, registry());
        // The header has to be open and standing on its document before the item view is opened,
        // because the item view takes its key from the header's current row.
        Cursor& h = s.openView(c.header);
        ASSERT_TRUE(h.locate(c.key, c.value));
        EXPECT_EQ(rows(s.openView(c.item), words(c.columns)), c.rows);
    }

    // Moving the header and requerying its items brings the next document's lines.
    DataSession s(*m_db, registry());
    // A header starts on its first row, T01 here, and the item view opened after it shows the
    // three lines of that slip.
    Cursor& h = s.openView("outp_v");
    Cursor& lines = s.openView("opitem_v");
    EXPECT_EQ(h.text("tradeno"), "T01");
    EXPECT_EQ(lines.rowsInOrder(), 3);
    h.skip();
    // Moving the header alone does not fetch new lines, so the item views are asked again after
    // the move; T02 then brings its single line G9.
    s.requeryItems("outp_v");
    EXPECT_EQ(rows(lines, {"goodno"}), QStringList{"G9"});
}

// The numbers go in as R02, R01, R03, so an order by key would show. The update matters on
// PostgreSQL, where a changed row is written as a new version and a plain scan may then return it
// last; the stored order has to come from the row id.
TEST_P(BuiltViews, ViewsWithoutAnOrderKeepTheStoredOrder) {
    insert("st.inp", {"tradeno"}, {"R02"});
    insert("st.inp", {"tradeno"}, {"R01"});
    insert("st.inp", {"tradeno"}, {"R03"});
    // A later change of the first row does not move it.
    m_db->exec("UPDATE st.inp SET remark = 'changed' WHERE tradeno = 'R02'");
    DataSession s(*m_db, registry());
    EXPECT_EQ(rows(s.openView("inp_sv"), {"tradeno"}), (QStringList{"R02", "R01", "R03"}));
}

// --- saving through the views ---

TEST_P(BuiltViews, HeaderWithRenumberedLinesReusingRemovedKeys) {
    // T02 and its line take no part in the change. They are read back at the end to show that the
    // save stayed within T01.
    insert("st.outp", {"tradeno", "amount"}, {"T01", 60});
    insert("st.outp", {"tradeno"}, {"T02"});
    for (auto [line, good, qty] : {std::tuple{1, "G1", 1}, {2, "G2", 2}, {3, "G3", 3}})
        insert("st.opitem", {"tradeno", "line_no", "goodno", "tradeqty", "rem"},
               {"T01", line, good, qty, QStringLiteral("note %1").arg(line)});
    insert("st.opitem", {"tradeno", "line_no", "goodno"}, {"T02", 1, "G7"});

    DataSession s(*m_db, registry());
    Cursor& h = s.openView("outp_v");
    ASSERT_TRUE(h.locate("tradeno", "T01"));
    Cursor& lines = s.openView("opitem_v");
    // The user drops line 2 and adds a line; the window renumbers 1..n.
    std::vector<Line> keep = snapshot(lines);
    // Drops the second line. G1 and G3 are kept and renumbered 1 and 2, so G3 takes over the
    // number of the line removed, and the new G9 gets the number G3 had.
    keep.erase(keep.begin() + 1);
    rebuild(lines, keep);
    lines.append();
    ASSERT_TRUE(lines.setValue("tradeno", "T01"));
    ASSERT_TRUE(lines.setValue("line_no", 3));
    ASSERT_TRUE(lines.setValue("goodno", "G9"));
    ASSERT_TRUE(lines.setValue("tradeqty", 9));
    ASSERT_TRUE(h.setValue("amount", 130));

    // Header and lines are two updates, so they share one transaction: a failure in the second
    // must not leave a new amount over old lines.
    m_db->begin();
    ASSERT_TRUE(h.tableupdate(false, true)) << h.lastError().toStdString();
    ASSERT_TRUE(lines.tableupdate(true, true)) << lines.lastError().toStdString();
    m_db->commit();

    // Read from the table itself, with numbers cast so that both engines give the same text. G3
    // keeps its quantity and note under its new number; fields not filled in come back as empty
    // text or 0.
    EXPECT_EQ(query("SELECT tradeno, CAST(line_no AS INTEGER), goodno, CAST(tradeqty AS INTEGER), rem "
                    "FROM st.opitem ORDER BY tradeno, line_no"),
              (QStringList{"T01|1|G1|1|note 1", "T01|2|G3|3|note 3", "T01|3|G9|9|", "T02|1|G7|0|"}));
    EXPECT_EQ(query("SELECT CAST(amount AS INTEGER) FROM st.outp WHERE tradeno = 'T01'"), QStringList{"130"});
    EXPECT_FALSE(lines.hasChanges());
    EXPECT_FALSE(h.hasChanges());
    // The cursor still holds the rows as edited; asking again shows that the view finds the same
    // three lines in the database.
    ASSERT_TRUE(lines.requery());
    EXPECT_EQ(rows(lines, {"line_no", "goodno"}), (QStringList{"1|G1", "2|G3", "3|G9"}));

    // A slip number is a candidate key: removing a slip and appending one of
    // the same number in one save works, since removals go first.
    h.remove();
    h.append();
    ASSERT_TRUE(h.setValue("tradeno", "T01"));
    ASSERT_TRUE(h.setValue("remark", "again"));
    // The table has a unique index on the slip number, so if the new row were written while the
    // old one still stood, the engine would refuse it.
    ASSERT_TRUE(h.tableupdate(true, true)) << h.lastError().toStdString();
    EXPECT_EQ(query("SELECT tradeno, remark FROM st.outp ORDER BY tradeno"), (QStringList{"T01|again", "T02|"}));
}

// Two cursors read the same slip before either writes, then the other side saves first. An
// ordinary save is refused if a column it changes was changed meanwhile, but not for a change in
// another column; a forced one overwrites.
TEST_P(BuiltViews, ForcedAgainstOrdinaryWritesFromTwoWorkstations) {
    struct Case {
        const char* name;
        // Null stands for no change from the other side, the case that shows an ordinary save is
        // not refused without reason.
        const char* theirs;  // column the other workstation changes first
        const char* mine;    // column this one changes after
        bool force;
        bool saved;
        QString row;  // remark|payment afterwards
    };
    const Case cases[] = {
        {"same column, ordinary", "remark", "remark", false, false, "theirs|"},
        {"same column, forced", "remark", "remark", true, true, "mine|"},
        {"other column, ordinary", "remark", "payment", false, true, "theirs|mine"},
        {"nobody else, ordinary", nullptr, "remark", false, true, "mine|"},
    };
    insert("st.sup", {"supno", "supname"}, {"S01", "joined"});
    auto other = openSecond();
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new slip per case, R1 to R4, so what an earlier case wrote cannot decide a later one.
        const QString doc = QStringLiteral("R%1").arg(++k);
        insert("st.inp", {"tradeno", "supno"}, {doc, "S01"});
        DataSession mine(*m_db, registry()), theirs(*other, registry());
        Cursor& a = mine.openView("inp_v");
        Cursor& b = theirs.openView("inp_v");
        ASSERT_TRUE(a.locate("tradeno", doc));
        ASSERT_TRUE(b.locate("tradeno", doc));
        if (c.theirs) {
            ASSERT_TRUE(b.setValue(c.theirs, "theirs"));
            // The rival's change has to be in the database before this side saves; until then both
            // cursors hold the same old values and there is no conflict.
            ASSERT_TRUE(b.tableupdate(false, false)) << b.lastError().toStdString();
        }
        ASSERT_TRUE(a.setValue(c.mine, "mine"));
        EXPECT_EQ(a.tableupdate(false, c.force), c.saved) << a.lastError().toStdString();
        EXPECT_EQ(query("SELECT remark, payment FROM st.inp WHERE tradeno = ?", {doc}), QStringList{c.row});
        // A refused save keeps the user's change for another try.
        EXPECT_EQ(a.hasChanges(), !c.saved);
        if (!c.saved) {
            EXPECT_FALSE(a.lastError().isEmpty());
            EXPECT_EQ(a.text(c.mine), "mine");
            // The refused change is still pending, so the same cursor can save it with force
            // without the user typing it again.
            EXPECT_TRUE(a.tableupdate(false, true)) << a.lastError().toStdString();
        }
    }
}

// Compares two ways of meeting a row that is gone: a removal has reached its aim, while a change
// has no place to go and must not be dropped silently.
TEST_P(BuiltViews, RowRemovedByAnotherWorkstation) {
    insert("st.outp", {"tradeno"}, {"T01"});
    insert("st.outp", {"tradeno"}, {"T02"});
    for (int line = 1; line <= 3; ++line)
        insert("st.opitem", {"tradeno", "line_no", "goodno", "tradeqty"}, {"T01", line, "G", line});
    insert("st.opitem", {"tradeno", "line_no", "goodno", "tradeqty"}, {"T02", 1, "G", 1});

    DataSession mine(*m_db, registry());
    Cursor& h = mine.openView("outp_v");
    Cursor& lines = mine.openView("opitem_v");
    ASSERT_EQ(lines.rowsInOrder(), 3);

    auto other = openSecond();
    other->exec("DELETE FROM st.opitem WHERE tradeno = 'T01' AND line_no IN (1, 3)");

    // Removing a line already gone counts as done.
    lines.gotoRow(0);
    lines.remove();
    ASSERT_TRUE(lines.tableupdate(true, true)) << lines.lastError().toStdString();

    // Changing one that is gone fails even a forced save, and the save as a
    // whole writes nothing.
    lines.gotoRow(0);
    ASSERT_TRUE(lines.setValue("tradeqty", 20));
    lines.gotoRow(1);
    ASSERT_TRUE(lines.setValue("tradeqty", 30));
    ASSERT_TRUE(h.setValue("remark", "saved?"));
    m_db->begin();
    // The lines are tried only if the header was written. The header goes through first, so its
    // remark is in the transaction when the lines fail and has to be taken back.
    bool ok = h.tableupdate(false, true) && lines.tableupdate(true, true);
    if (ok) m_db->commit();
    else m_db->rollback();
    EXPECT_FALSE(ok);
    EXPECT_FALSE(lines.lastError().isEmpty());
    EXPECT_EQ(query("SELECT CAST(line_no AS INTEGER), CAST(tradeqty AS INTEGER) FROM st.opitem WHERE tradeno = 'T01'"), QStringList{"2|2"});
    EXPECT_EQ(query("SELECT remark FROM st.outp WHERE tradeno = 'T01'"), QStringList{""});
    // The rollback concerns the database; the cursor still holds the user's entries for another
    // attempt.
    EXPECT_TRUE(lines.hasChanges());

    // The same for a header another workstation removed.
    lines.tablerevert();
    // Both cursors drop their pending changes, so the next save speaks for the change to T02
    // alone.
    h.tablerevert();
    h.skip();
    ASSERT_EQ(h.text("tradeno"), "T02");
    other->exec("DELETE FROM st.outp WHERE tradeno = 'T02'");
    ASSERT_TRUE(h.setValue("remark", "gone"));
    EXPECT_FALSE(h.tableupdate(false, true));
    // Just T01 is left: a forced save does not put the removed header back as a new row.
    EXPECT_EQ(count("st.outp"), 1);
}

// With equal keys, an update or a removal that searched by key would hit both rows. Each write
// below is followed by a look at the twin, which has to stay as it was.
TEST_P(BuiltViews, DuplicateKeysAreWrittenByRowIdOnly) {
    // Old data: two invoices and two lines with the same keys.
    for (const char* note : {"first", "second"}) insert("tr.invoice", {"invono", "note"}, {"I07", note});
    for (auto [line, good] : {std::pair{1, "GA"}, {1, "GB"}, {2, "GC"}})
        insert("tr.iitem", {"invono", "line_no", "goodno"}, {"I07", line, good});

    DataSession s(*m_db, registry());
    Cursor& h = s.openView("invoice_v");
    EXPECT_EQ(rows(h, {"invono", "note"}), (QStringList{"I07|first", "I07|second"}));
    // Listing the rows left the cursor past the end; going to the top and on by one stands on the
    // second of the two equal slips.
    h.top();
    h.skip();
    ASSERT_TRUE(h.setValue("note", "changed"));
    ASSERT_TRUE(h.tableupdate(false, true)) << h.lastError().toStdString();
    EXPECT_EQ(query("SELECT note FROM tr.invoice ORDER BY _rowid"), (QStringList{"first", "changed"}));

    // Back on a row before the lines are opened, since they are fetched for the header's current
    // row. Both slips have the number I07, so either would give the same three lines.
    h.top();
    Cursor& lines = s.openView("iitem_v");
    ASSERT_EQ(rows(lines, {"goodno"}), (QStringList{"GA", "GB", "GC"}));
    // Place 1 is GB, which shares line number 1 with GA. The result shows GX beside an unchanged
    // GA.
    lines.gotoRow(1);
    ASSERT_TRUE(lines.setValue("goodno", "GX"));
    ASSERT_TRUE(lines.tableupdate(true, false)) << lines.lastError().toStdString();
    EXPECT_EQ(query("SELECT CAST(line_no AS INTEGER), goodno FROM tr.iitem ORDER BY _rowid"), (QStringList{"1|GA", "1|GX", "2|GC"}));
    // Removes GA, whose number 1 is now shared with GX; GX is still there afterwards.
    lines.gotoRow(0);
    lines.remove();
    ASSERT_TRUE(lines.tableupdate(true, true)) << lines.lastError().toStdString();
    EXPECT_EQ(query("SELECT CAST(line_no AS INTEGER), goodno FROM tr.iitem ORDER BY _rowid"), (QStringList{"1|GX", "2|GC"}));
}

TEST_P(BuiltViews, UncarriedColumnsKeptWhenLinesAreRebuilt) {
    struct Case {
        const char* header;
        const char* item;
        const char* headerTable;
        const char* lineTable;
        const char* key;
        // The view carries these columns as hidden, so a window does not show them, yet a rebuild
        // must bring them along or the stored values would be lost.
        const char* hidden;  // columns the view does not show
    };
    const Case cases[] = {
        {"invoice_v", "iitem_v", "tr.invoice", "tr.iitem", "invono", "gcolor9 gnote3 ctnno12 gqty15"},
        {"salc_v", "sitem_v", "st.salc", "st.sitem", "salcno", "gcolor7 gqty9 ctmgno15 ctnno8"},
        {"quot_v", "qitem_v", "st.quot", "st.qitem", "quotno", "gcolor12 gnote15"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        const QStringList hidden = words(c.hidden);
        insert(c.headerTable, {c.key}, {"D1"});
        QStringList cols{c.key, "line_no", "goodno"};
        QVariantList vals{"D1", 1, "G1"};
        for (const QString& h : hidden) {
            cols << h;
            // Quantities get 7 and the others their own name in upper case, so a value that ends
            // up in the wrong column is recognised. The second line leaves them unset.
            vals << (h.startsWith("gqty") ? QVariant(7) : QVariant(h.toUpper()));
        }
        insert(c.lineTable, cols, vals);
        insert(c.lineTable, {c.key, "line_no", "goodno"}, {"D1", 2, "G2"});

        DataSession s(*m_db, registry());
        // This case's table holds one header, so the view stands on D1 when the lines are opened;
        // the count of 2 below confirms that they were found.
        s.openView(c.header);
        Cursor& lines = s.openView(c.item);
        ASSERT_EQ(lines.rowsInOrder(), 2);
        for (const QString& h : hidden) {
            const int i = lines.columnIndex(h);
            ASSERT_GE(i, 0) << h.toStdString();
            EXPECT_TRUE(lines.columns()[i].hidden) << h.toStdString();
        }
        // The two lines change places; then a new line.
        std::vector<Line> keep = snapshot(lines);
        std::swap(keep[0], keep[1]);
        rebuild(lines, keep);
        lines.append();
        ASSERT_TRUE(lines.setValue(c.key, "D1"));
        ASSERT_TRUE(lines.setValue("line_no", 3));
        ASSERT_TRUE(lines.tableupdate(true, true)) << lines.lastError().toStdString();

        QStringList select{"goodno"};
        QString full = "G1", blank;
        for (const QString& h : hidden) {
            const bool number = h.startsWith("gqty");
            select << (number ? QStringLiteral("CAST(%1 AS INTEGER)").arg(h) : Dialect::quote(h));
            full += u'|' + (number ? QStringLiteral("7") : h.toUpper());
            blank += u'|' + (number ? QStringLiteral("0") : QString());
        }
        EXPECT_EQ(query(QStringLiteral("SELECT %1 FROM %2 ORDER BY line_no").arg(select.join(", "), qualified(c.lineTable))),
                  (QStringList{"G2" + blank, full, blank}));
    }
}

ENGINES(BuiltViews);

}  // namespace
