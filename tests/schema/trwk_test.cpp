// The declarations of the databases TR and WK: tables, tags and views.
#include <gtest/gtest.h>

#include <QSet>
#include <QTemporaryDir>

#include "platform/db/database.h"
#include "declared.h"
#include "schema/schema.h"

namespace {

using zq::db::FieldDef;
using zq::db::Registry;
using zq::db::TableDef;
using zq::db::ViewColumn;
using zq::db::ViewDef;
using zq::db::ViewRole;

// ST's tables first: the TR views join st.ctm.
const Registry& reg() {
    // A function-local static is built on the first call and lives until the program ends, so the
    // tests share one registry. Pointers to its tables and views can be kept across calls, and the
    // SQLite test can hand its address to a database.
    static const Registry r =
        zq::test::declared({zq::schema::declareStTables, zq::schema::declareTr, zq::schema::declareWk});
    return r;
}

// The names stay in the order in which the registry returns them, unsorted. Comparing the result
// with a list therefore checks the order as well as the set of tables.
QStringList tableNames(const QString& db) {
    QStringList out;
    for (const TableDef* t : reg().tables(db)) out << t->name;
    return out;
}

// Unsorted like tableNames(), so a view that is declared in a different place fails the order
// check even when its definition is right.
QStringList viewNames(const QString& db) {
    QStringList out;
    for (const ViewDef* v : reg().views(db)) out << v->name;
    return out;
}

// Hidden columns are left out unless asked for. The column counts in kViews and the start indexes
// in the column order test therefore count shown columns only; for iitem_v that is 52 of the 103
// it carries.
QStringList columnNames(const ViewDef& v, bool withHidden = false) {
    QStringList out;
    for (const ViewColumn& c : v.columns)
        if (withHidden || !c.hidden) out << c.name;
    return out;
}

// The table field a view column reads.
const FieldDef* sourceField(const ViewDef& v, const ViewColumn& c) {
    // A column names its table in one of two ways. A bare name such as "outcost" lies in the
    // view's own database; a dotted one such as "tr.invoice" is split at the first dot into
    // database "tr" and table "invoice".
    QString db = v.db, table = c.table;
    if (table.contains(u'.')) {
        db = table.section(u'.', 0, 0);
        table = table.section(u'.', 1);
    }
    // An unknown table gives null instead of a crash, so the caller can report which view and
    // column has no source.
    const TableDef* t = reg().findTable(db, table);
    return t ? t->field(c.field) : nullptr;
}

// Writes the tags of a table in the notation of kTables, parted by single spaces: iitem gives
// "iitemn:invono iitemsgd:salcno+goodno+DTOS(shipdate)". A table without tags gives an empty
// string, which is why fseqno has "" in its row.
QString tagList(const TableDef& t) {
    QStringList out;
    for (const auto& tag : t.tags) out << tag.name + u':' + tag.expression + (tag.unique ? QStringLiteral("!") : QString());
    return out.join(u' ');
}

// One expected table. The position of a row counts too: the rows of one database, read from top to
// bottom, are the expected creation order, so a new table needs its row at the matching place.
struct TableCase {
    const char* db;
    const char* name;
    int fields;
    const char* tags;  // "name:expression …", "!" marks a unique tag
};

// Creation order, field counts and tags as the builders create them.
const TableCase kTables[] = {
    {"tr", "invoice", 49, "invoicen:invono"},
    {"tr", "iitem", 103, "iitemn:invono iitemsgd:salcno+goodno+DTOS(shipdate)"},
    {"tr", "packing", 24, "packingn:invono"},
    {"tr", "paitem", 24, "paitemn:invono"},
    {"tr", "advice", 3, "advicen:invono adviref:refno"},
    {"tr", "lc", 25, "lcn:lcno"},
    {"tr", "lcitem", 7, "lcitemn:lcno"},
    {"tr", "outcost", 17, "outcostn:invono"},
    {"tr", "smark", 3, "smarkn:smarkno"},
    {"tr", "fseqno", 2, ""},
    {"tr", "phrase", 2, ""},
    {"tr", "helpzq", 3, "helpzqn:helpno"},
    {"tr", "useritem", 18, ""},
    {"tr", "usermark", 12, ""},
    {"tr", "cashitra", 5, "cashitran:cashino"},
    {"tr", "reason", 2, "reasonn:reano"},
    {"tr", "claim", 15, "claimn:claimno"},
    {"tr", "caitem", 12, "claimn:claimno"},
    {"tr", "sinvoice", 44, "sinvoicen:invono"},
    {"tr", "siitem", 22, "siitemn:invono siitemsgd:salcno+goodno+DTOS(shipdate)"},
    {"tr", "tradterm", 2, "tradtermn:tradno tradterme:tradname"},
    {"tr", "payterm", 2, "paytermn:payno payterme:payname"},
    {"tr", "debit", 20, "debitn:debtno debiti:invono"},
    {"tr", "creditt", 20, "creditn:creditno crediti:invono"},
    {"tr", "cashide", 5, "cashiden:cashino"},
    {"tr", "cashicr", 5, "cashicrn:cashino"},
    {"tr", "shipway", 2, "shipwayn:shipno shipwaye:shipname"},
    {"tr", "cashin", 15, "cashinn:cashino"},
    {"wk", "faxbook", 15, "faxbookn:tradeno"},
    {"wk", "mailmsg", 10, "mailmsgn:msgno"},
    {"wk", "visit", 23, "visitn:visitno"},
    {"wk", "vistplace", 2, "vistplacen:placeno"},
    {"wk", "daysch", 3, "dayschn:tradeno"},
    {"wk", "dayitem", 17, "dayitemn:tradeno"},
};

// Works in two passes. The first compares the name lists, which catches a missing, added or moved
// table; the second looks each table up by name and compares its details.
TEST(TrWkSchema, TablesInCreationOrderWithFieldCountsAndTags) {
    for (const QString db : {"tr", "wk"}) {
        QStringList expected;
        // The rows of the other database are skipped, so TR and WK each keep their own order
        // within the one array.
        for (const auto& c : kTables)
            if (db == c.db) expected << c.name;
        // EXPECT and not ASSERT, so that a wrong list in TR does not stop the check of WK.
        EXPECT_EQ(tableNames(db), expected) << db.toStdString();
    }
    for (const auto& c : kTables) {
        SCOPED_TRACE(c.name);
        const TableDef* t = reg().findTable(c.db, c.name);
        // The lines below go through the pointer, so a table that is not found has to end the test
        // here.
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->fields.size(), c.fields);
        EXPECT_EQ(tagList(*t), QString::fromLatin1(c.tags));
    }
}

// The totals are written out by hand and not summed from kTables, so they work as a second check
// on it. For WK the field counts 15 + 10 + 23 + 2 + 3 + 17 give 70. Adding a table, field, tag or
// view means changing both places.
TEST(TrWkSchema, DatabaseTotals) {
    struct {
        const char* db;
        int tables, fields, tags, views;
    } cases[] = {{"tr", 28, 463, 32, 40}, {"wk", 6, 70, 6, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        int fields = 0, tags = 0;
        for (const TableDef* t : reg().tables(c.db)) {
            fields += t->fields.size();
            tags += t->tags.size();
        }
        EXPECT_EQ(reg().tables(c.db).size(), c.tables);
        EXPECT_EQ(fields, c.fields);
        EXPECT_EQ(tags, c.tags);
        EXPECT_EQ(reg().views(c.db).size(), c.views);
    }
}

// Pins single fields by zero-based position, name and type, where a count alone would not notice
// two fields swapped. In iitem the numbered groups are 15 long: gcolor1 at 28, gqty1 at 43,
// ctmgno1 at 58, gnote1 at 73, ctnno1 at 88 and ctnno15 at 102, the last of 103. A field slipped
// in ahead of a group shifts its index.
TEST(TrWkSchema, FieldsThatAreEasyToGetWrong) {
    struct {
        const char* db;
        const char* table;
        int index;
        const char* name;
        const char* type;
    } cases[] = {
        {"tr", "invoice", 0, "invono", "C(10)"},
        {"tr", "invoice", 1, "tradeno", "C(10)"},
        {"tr", "invoice", 20, "remark", "M"},
        {"tr", "invoice", 27, "aitem1", "C(40)"},
        {"tr", "invoice", 30, "amt1", "N(14,4)"},
        {"tr", "invoice", 33, "pitem1", "C(40)"},
        {"tr", "invoice", 38, "pamt3", "N(14,4)"},
        {"tr", "invoice", 43, "nwrate", "N(10,5)"},
        {"tr", "invoice", 48, "note", "C(40)"},
        {"tr", "iitem", 7, "line_no", "N(5,1)"},
        {"tr", "iitem", 27, "pquan", "N(7)"},
        {"tr", "iitem", 28, "gcolor1", "C(20)"},
        {"tr", "iitem", 43, "gqty1", "N(13,3)"},
        {"tr", "iitem", 58, "ctmgno1", "C(20)"},
        {"tr", "iitem", 73, "gnote1", "C(40)"},
        {"tr", "iitem", 88, "ctnno1", "C(10)"},
        {"tr", "iitem", 102, "ctnno15", "C(10)"},
        {"tr", "packing", 3, "contactor", "C(20)"},
        {"tr", "packing", 22, "invono2", "C(50)"},
        {"tr", "paitem", 20, "invono2", "C(10)"},
        {"tr", "lc", 7, "amend", "N(2)"},
        {"tr", "lc", 11, "amount", "N(14,2)"},
        {"tr", "lcitem", 1, "line_no", "N(5)"},
        {"tr", "lcitem", 5, "remark", "C(20)"},
        {"tr", "outcost", 8, "fcost", "N(10)"},
        {"tr", "outcost", 12, "comission", "N(14,2)"},
        {"tr", "fseqno", 0, "seqno", "C(10)"},
        {"tr", "fseqno", 1, "ciseqno", "C(10)"},
        {"tr", "usermark", 2, "logid", "C(128)"},
        {"tr", "usermark", 11, "telidno", "C(10)"},
        {"tr", "useritem", 1, "logid", "C(20)"},
        {"tr", "useritem", 13, "ok9", "L"},
        {"tr", "useritem", 15, "menucol", "N(2)"},
        {"tr", "sinvoice", 24, "senddate", "D"},
        {"tr", "sinvoice", 26, "pamocap1", "C(40)"},
        {"tr", "sinvoice", 30, "mamocap1", "C(30)"},
        {"tr", "sinvoice", 34, "pamo1", "N(14,4)"},
        {"tr", "sinvoice", 43, "closedate", "D"},
        {"tr", "siitem", 8, "desc1", "C(250)"},
        {"tr", "siitem", 10, "unit", "C(4)"},
        {"tr", "debit", 0, "debtno", "C(10)"},
        {"tr", "creditt", 0, "creditno", "C(10)"},
        {"tr", "creditt", 13, "reason", "M"},
        {"tr", "shipway", 1, "shipname", "C(10)"},
        {"tr", "payterm", 1, "payname", "C(40)"},
        {"tr", "cashin", 5, "paytype", "N(1)"},
        {"tr", "cashicr", 3, "creditno", "C(10)"},
        {"wk", "faxbook", 9, "pno", "N(2)"},
        {"wk", "faxbook", 11, "ectmname", "C(60)"},
        {"wk", "visit", 2, "ctmname", "C(20)"},
        {"wk", "visit", 11, "visittime", "C(8)"},
        {"wk", "visit", 22, "visitsty", "N(1)"},
        {"wk", "dayitem", 8, "clsmark", "N(1)"},
        {"wk", "dayitem", 14, "wpday", "N(4)"},
        {"wk", "mailmsg", 9, "anstext", "M"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.name);
        const TableDef& t = reg().tableDef(c.db, c.table);
        // Must come before the two subscripts below: indexing past the end of the list is not
        // allowed, so a table that has become too short stops here.
        ASSERT_LT(c.index, t.fields.size());
        EXPECT_EQ(t.fields[c.index].name, QString::fromLatin1(c.name));
        EXPECT_EQ(t.fields[c.index].typeText(), QString::fromLatin1(c.type));
    }
}

// The table test would also notice a unique tag, through the "!" of tagList(). Stated here by
// itself, the rule still fails when somebody adds both the unique tag and its "!" in kTables.
TEST(TrWkSchema, NoTagIsUnique) {
    // Old data may hold duplicate numbers; the windows check them.
    for (const QString db : {"tr", "wk"})
        for (const TableDef* t : reg().tables(db))
            for (const auto& tag : t->tags) EXPECT_FALSE(tag.unique) << t->name.toStdString();
}

// One expected view. Lists such as keys and order are single strings with a space between the
// names, compared with the joined list from the registry, so the sequence of the names matters as
// well.
struct ViewCase {
    const char* db;
    const char* name;
    ViewRole role;
    const char* table;
    int columns;  // shown columns
    const char* keys;
    const char* filter;  // "field param", empty when the view takes none
    const char* order;
    const char* join;  // "table field=field", " inner" for an inner join; empty without a join
};

// Within each database the rows stand in creation order, as in kTables: 40 for TR and 9 for WK,
// the same numbers that the totals test expects.
const ViewCase kViews[] = {
    {"tr", "invoice_v", ViewRole::Header, "invoice", 49, "invono", "", "invono", ""},
    {"tr", "packing_v", ViewRole::Header, "packing", 30, "invono", "", "invono", "st.ctm ctmno=ctmno"},
    {"tr", "lc_v", ViewRole::Header, "lc", 28, "lcno", "", "lcno", "st.ctm ctmno=ctmno inner"},
    {"tr", "lcitem_v", ViewRole::Item, "lcitem", 7, "lcno line_no", "lcno lc_v.lcno", "lcno line_no", ""},
    {"tr", "outcost_v", ViewRole::CodeList, "outcost", 24, "invono", "", "invono", "tr.invoice invono=invono"},
    {"tr", "smark_sv", ViewRole::PickList, "smark", 3, "", "smarkno pkeyvalue", "smarkno", ""},
    {"tr", "invoice_sv", ViewRole::PickList, "invoice", 49, "", "invono pkeyvalue", "invono", ""},
    {"tr", "lc_sv", ViewRole::PickList, "lc", 26, "", "lcno pkeyvalue", "", "st.ctm ctmno=ctmno"},
    {"tr", "packing_sv", ViewRole::PickList, "packing", 30, "", "invono pkeyvalue", "invono", "st.ctm ctmno=ctmno"},
    {"tr", "outcost_sv", ViewRole::PickList, "outcost", 18, "", "invono pkeyvalue", "invono", "tr.invoice invono=invono inner"},
    {"tr", "paitem_v", ViewRole::Item, "paitem", 24, "invono line_no", "invono packing_v.invono", "line_no", ""},
    {"tr", "phrase_v", ViewRole::CodeList, "phrase", 2, "phrasename", "", "phrasename", ""},
    {"tr", "phrase_sv", ViewRole::PickList, "phrase", 2, "", "", "phrasename", ""},
    {"tr", "usermark_v", ViewRole::Header, "usermark", 12, "logno", "", "logno", ""},
    {"tr", "useritem_v", ViewRole::Item, "useritem", 18, "logno funno", "logno usermark_v.logno", "funno", ""},
    {"tr", "cashin_v", ViewRole::Header, "cashin", 17, "cashino", "", "cashino", "st.ctm ctmno=ctmno"},
    {"tr", "cashin_sv", ViewRole::PickList, "cashin", 9, "", "cashino pkeyvalue", "cashino", "st.ctm ctmno=ctmno"},
    {"tr", "cashitra_v", ViewRole::Item, "cashitra", 5, "cashino invono", "cashino cashin_v.cashino",
     "cashino invono", ""},
    {"tr", "advice_sv", ViewRole::PickList, "advice", 3, "", "refno pkeyvalue", "refno", ""},
    {"tr", "reason_v", ViewRole::CodeList, "reason", 2, "reano", "", "reano", ""},
    {"tr", "claim_v", ViewRole::Header, "claim", 15, "claimno", "", "claimno", ""},
    {"tr", "caitem_v", ViewRole::Item, "caitem", 12, "claimno line_no", "claimno claim_v.claimno",
     "claimno line_no", ""},
    {"tr", "claim_sv", ViewRole::PickList, "claim", 4, "", "claimno pkeyvalue", "", ""},
    {"tr", "reason_sv", ViewRole::PickList, "reason", 2, "", "reano pkeyvalue", "reano", ""},
    {"tr", "sinvoice_v", ViewRole::Header, "sinvoice", 45, "invono", "", "invono", "st.ctm ctmno=ctmno"},
    {"tr", "siitem_v", ViewRole::Item, "siitem", 22, "invono salcno line_no goodno", "invono sinvoice_v.invono",
     "invono goodno shipdate", ""},
    {"tr", "sinvoice_sv", ViewRole::PickList, "sinvoice", 46, "", "invono pkeyvalue", "invono", "st.ctm ctmno=ctmno"},
    {"tr", "tradterm_v", ViewRole::CodeList, "tradterm", 2, "tradno", "", "tradno", ""},
    {"tr", "payterm_v", ViewRole::CodeList, "payterm", 2, "payno", "", "payno", ""},
    {"tr", "iitem_v", ViewRole::Item, "iitem", 52, "invono line_no", "invono invoice_v.invono", "line_no", ""},
    {"tr", "debit_sv", ViewRole::PickList, "debit", 20, "", "debtno pkeyvalue", "debtno", ""},
    {"tr", "cashide_v", ViewRole::Item, "cashide", 5, "cashino debtno", "cashino cashin_v.cashino", "cashino", ""},
    {"tr", "cashicr_v", ViewRole::Item, "cashicr", 5, "cashino creditno", "cashino cashin_v.cashino", "cashino",
     ""},
    {"tr", "creditt_sv", ViewRole::PickList, "creditt", 4, "", "creditno pkeyvalue", "creditno", ""},
    {"tr", "payterm_sv", ViewRole::PickList, "payterm", 2, "", "payname pkeyvalue", "payname", ""},
    {"tr", "tradterm_sv", ViewRole::PickList, "tradterm", 2, "", "tradname pkeyvalue", "tradname", ""},
    {"tr", "shipway_sv", ViewRole::PickList, "shipway", 2, "", "shipname pkeyvalue", "shipname", ""},
    {"tr", "helpzq_sv", ViewRole::PickList, "helpzq", 2, "", "helpno pkeyvalue", "helpno", ""},
    {"tr", "usermark_sv", ViewRole::PickList, "usermark", 10, "", "logno pkeyvalue", "logno", ""},
    {"tr", "shipway_v", ViewRole::CodeList, "shipway", 2, "shipno", "", "shipno", ""},
    {"wk", "faxbook_sv", ViewRole::PickList, "faxbook", 15, "", "tradeno pkeyvalue", "tradeno", ""},
    {"wk", "mailmsg_sv", ViewRole::PickList, "mailmsg", 4, "", "msgno pkeyvalue", "msgno", ""},
    {"wk", "vistplace_v", ViewRole::CodeList, "vistplace", 2, "placeno", "", "placeno", ""},
    {"wk", "visit_sv", ViewRole::PickList, "visit", 25, "", "visitno pkeyvalue", "visitno", "wk.vistplace placeno=placeno"},
    {"wk", "vistplace_sv", ViewRole::PickList, "vistplace", 2, "", "placeno pkeyvalue", "placeno", ""},
    {"wk", "daysch_v", ViewRole::Header, "daysch", 3, "tradeno", "", "tradeno", ""},
    {"wk", "dayitem_v", ViewRole::Item, "dayitem", 17, "tradeno line_no", "tradeno daysch_v.tradeno", "tradeno",
     ""},
    {"wk", "dayitem_sv1", ViewRole::PickList, "dayitem", 17, "", "", "tradeno datadate", ""},
    {"wk", "daysch_sv", ViewRole::PickList, "daysch", 3, "", "tradeno pkeyvalue", "tradeno", ""},
};

TEST(TrWkSchema, ViewsInCreationOrderWithRoleKeysFilterOrderAndJoin) {
    for (const QString db : {"tr", "wk"}) {
        QStringList expected;
        for (const auto& c : kViews)
            if (db == c.db) expected << c.name;
        EXPECT_EQ(viewNames(db), expected) << db.toStdString();
    }
    for (const auto& c : kViews) {
        SCOPED_TRACE(c.name);
        // The lookup takes the view name without a database, so the database has to be compared
        // separately below.
        const ViewDef* v = reg().findView(c.name);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(v->db, QString::fromLatin1(c.db));
        EXPECT_EQ(v->role, c.role);
        EXPECT_EQ(v->table, QString::fromLatin1(c.table));
        // Shown columns only. The hidden rest of iitem_v is covered by a test of its own.
        EXPECT_EQ(columnNames(*v).size(), c.columns);
        EXPECT_EQ(v->keyColumns().join(u' '), QString::fromLatin1(c.keys));
        // Field and parameter are joined with a space to match the notation of kViews: "lcno" and
        // "lc_v.lcno" become "lcno lc_v.lcno". Without a filter field the text stays empty,
        // whatever the parameter holds.
        const QString filter = v->filterField.isEmpty() ? QString() : v->filterField + u' ' + v->parameter;
        EXPECT_EQ(filter, QString::fromLatin1(c.filter));
        // The operator follows from the row and needs no column in kViews. No filter means no
        // operator, as in dayitem_sv1; a pick list uses ">=", so smark_sv takes the numbers from
        // pkeyvalue upwards; other filtered views use "=", so lcitem_v takes just the lines of the
        // lcno in lc_v.
        EXPECT_EQ(v->filterOp, QString::fromLatin1(!*c.filter ? "" : c.role == ViewRole::PickList ? ">=" : "="));
        EXPECT_EQ(v->order.join(u' '), QString::fromLatin1(c.order));
        // Rebuilds the join in the notation of kViews, the main table's field to the left of "="
        // and the joined table's to the right. A left join is the unmarked case: packing_v gives
        // "st.ctm ctmno=ctmno", while lc_v gets " inner" added.
        const QString join = v->joinTable.isEmpty()
                                 ? QString()
                                 : v->joinTable + u' ' + v->joinField + u'=' + v->joinTableField +
                                       (v->leftJoin ? "" : " inner");
        EXPECT_EQ(join, QString::fromLatin1(c.join));
        // paitem_v is the one exception to the fetch size of 100. It is written into the check
        // here, so another view with its own size needs this line changed.
        EXPECT_EQ(v->fetchSize, QString(c.name) == "paitem_v" ? 1000 : 100);
        EXPECT_TRUE(v->extraWhere.isEmpty());
    }
}

// The roles have to add up to the view totals: 7 + 9 + 6 + 18 + 0 = 40 for TR and 1 + 1 + 1 + 6 +
// 0 = 9 for WK.
TEST(TrWkSchema, ViewsPerRole) {
    struct {
        const char* db;
        int header, item, codeList, pickList, update;
    } cases[] = {{"tr", 7, 9, 6, 18, 0}, {"wk", 1, 1, 1, 6, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.db);
        // Subscripting a map adds a missing key with the value 0, so a role that no view has, such
        // as Update, can be compared without a lookup first.
        std::map<ViewRole, int> n;
        for (const ViewDef* v : reg().views(c.db)) ++n[v->role];
        EXPECT_EQ(n[ViewRole::Header], c.header);
        EXPECT_EQ(n[ViewRole::Item], c.item);
        EXPECT_EQ(n[ViewRole::CodeList], c.codeList);
        EXPECT_EQ(n[ViewRole::PickList], c.pickList);
        EXPECT_EQ(n[ViewRole::Update], c.update);
    }
}

// Checks a run of neighbouring columns in each view. The indexes count shown columns: in iitem_v,
// gcolor6 at 33 is followed directly by gqty1, because the colours from gcolor7 on are hidden and
// take up no position.
TEST(TrWkSchema, ColumnNamesWhereTheOrderDiffersFromTheTable) {
    struct {
        const char* view;
        int from;  // index of the first listed column; -1 counts from the end
        const char* names;
    } cases[] = {
        {"packing_v", 24, "ectmname abbrname addr1 addr2 addr3 addr4"},
        {"packing_sv", 24, "abbrname ectmname addr1 addr2 addr3 addr4"},
        {"lc_v", 25, "abbrname ectmname ctmname"},
        {"lc_sv", 25, "ectmname"},
        {"outcost_v", 16, "remark datadate mdesc priterm payment shipper shipfrom shipto"},
        {"outcost_sv", 0, "invono ctmno_a tradedate"},
        {"outcost_sv", 16, "remark ctmno_b"},
        {"cashin_v", 15, "ctmname ectmname"},
        {"cashin_sv", 0, "cashino ctmno datadate curtype cashpay paytype tamount ctmname ectmname"},
        {"sinvoice_v", 43, "closedate ectmname"},
        {"sinvoice_sv", 43, "closedate ctmname ectmname"},
        {"smark_sv", 0, "smarkno context photopath"},
        {"claim_sv", 0, "claimno datadate invono ctmname"},
        {"creditt_sv", 0, "creditno datadate ctmno ctmname"},
        {"shipway_sv", 0, "shipname shipno"},
        {"tradterm_sv", 0, "tradno tradname"},
        {"payterm_sv", 0, "payno payname"},
        {"usermark_sv", 0, "logno logname deptno logname2 logname3 logname4 logname5 rem address tel"},
        {"iitem_v", 26, "pmark pquan gcolor1"},
        {"iitem_v", 33, "gcolor6 gqty1"},
        {"iitem_v", 45, "ctmgno6 ctnno1 ctnno2 ctnno3 ctnno4 ctnno5 ctnno6"},
        {"siitem_v", 7, "goodno desc1 shipdate unit"},
        {"mailmsg_sv", 0, "msgno datadate senddept mainsub"},
        {"visit_sv", 13, "leavetime placeno_a salesno"},
        {"visit_sv", 22, "visitsty placeno_b placename"},
        {"dayitem_v", 0, "tradeno datadate line_no"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " @" + std::to_string(c.from));
        const QStringList want = QString::fromLatin1(c.names).split(u' ');
        const QStringList cols = columnNames(reg().viewDef(c.view));
        // mid() quietly returns a shorter list when it runs past the end, so the length is settled
        // first. For packing_v, 24 + 6 names just reaches its 30 columns.
        ASSERT_LE(c.from + want.size(), cols.size());
        EXPECT_EQ(cols.mid(c.from, want.size()), want);
    }
}

// When both sides of a join have a field of the same name, the view shows them with the endings _a
// and _b. The name alone no longer says where the value comes from, so table and field are
// compared. A joined table carries its database even when that is the view's own, as in
// "tr.invoice".
TEST(TrWkSchema, RenamedColumnsKeepTheirSources) {
    struct {
        const char* view;
        const char* column;
        const char* table;
        const char* field;
    } cases[] = {
        {"outcost_sv", "ctmno_a", "outcost", "ctmno"},
        {"outcost_sv", "ctmno_b", "tr.invoice", "ctmno"},
        {"visit_sv", "placeno_a", "visit", "placeno"},
        {"visit_sv", "placeno_b", "wk.vistplace", "placeno"},
        {"outcost_v", "datadate", "tr.invoice", "datadate"},
        {"packing_v", "addr4", "st.ctm", "addr4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + "." + c.column);
        const ViewColumn* col = reg().viewDef(c.view).column(c.column);
        ASSERT_NE(col, nullptr);
        EXPECT_EQ(col->table, QString::fromLatin1(c.table));
        EXPECT_EQ(col->field, QString::fromLatin1(c.field));
    }
}

// Collects each column whose declared type differs from that of its source field, then compares
// the whole collection with the list. Both a new difference and one that has gone away fail.
TEST(TrWkSchema, DeclaredTypesDifferOnlyWhereNamed) {
    // view.column -> declared type over a field of another type.
    const std::map<QString, QString> expected = {
        {"packing_v.addr1", "C(30)"},  {"packing_v.addr2", "C(30)"},  {"packing_v.addr3", "C(30)"},
        {"packing_v.addr4", "C(30)"},  {"packing_sv.addr1", "C(30)"}, {"packing_sv.addr2", "C(30)"},
        {"packing_sv.addr3", "C(30)"}, {"packing_sv.addr4", "C(30)"}, {"smark_sv.context", "C(250)"},
        {"visit_sv.visittime", "T"},   {"visit_sv.leavetime", "T"},
    };
    std::map<QString, QString> found;
    for (const QString db : {"tr", "wk"})
        for (const ViewDef* v : reg().views(db))
            for (const ViewColumn& c : v->columns) {
                const FieldDef* f = sourceField(*v, c);
                // A column without a source field has no type to compare, and going on would read
                // through null. The message names the view and column because no SCOPED_TRACE is
                // set here.
                ASSERT_NE(f, nullptr) << v->name.toStdString() << "." << c.name.toStdString();
                if (f->typeText() != c.declared.typeText()) {
                    found[v->name + u'.' + c.name] = c.declared.typeText();
                    // A column with another type than its field must stay read-only, so that no
                    // value in the differing type is sent back to the table. packing_v.addr1, for
                    // example, is C(30) over a C(60) field.
                    EXPECT_FALSE(c.updatable) << c.name.toStdString();
                }
            }
    EXPECT_EQ(found, expected);
    // The customer's address lines are wider in st.ctm than in these views.
    EXPECT_EQ(reg().tableDef("st", "ctm").field("addr1")->typeText(), "C(60)");
}

// Ties four things together: a pick list has no key, sends no updates and has no updatable column,
// while a view of another role has a key, sends updates and may write exactly the columns of its
// main table.
TEST(TrWkSchema, UpdatesGoOnlyToTheMainTableOfEditingViews) {
    for (const QString db : {"tr", "wk"})
        for (const ViewDef* v : reg().views(db)) {
            SCOPED_TRACE(v->name.toStdString());
            const bool pick = v->role == ViewRole::PickList;
            EXPECT_EQ(v->sendsUpdates, !pick);
            EXPECT_EQ(v->keyColumns().isEmpty(), pick);
            for (const ViewColumn& c : v->columns) {
                // The main table is written as a bare name and a joined one with its database, so
                // plain text comparison tells them apart: in outcost_v, "outcost" is its own and
                // "tr.invoice" is not.
                const bool own = c.table == v->table;
                EXPECT_EQ(c.updatable, !pick && own) << c.name.toStdString();
                // A key column has to belong to the main table and be updatable; a key taken from
                // a joined table would not identify the row to be written.
                if (c.key) {
                    EXPECT_TRUE(own && c.updatable) << c.name.toStdString();
                }
            }
        }
}

// iitem_v shows 52 columns and carries the other 51 of the table's 103 fields hidden.
TEST(TrWkSchema, NarrowInvoiceLineViewCarriesTheRestHidden) {
    const ViewDef& v = reg().viewDef("iitem_v");
    const TableDef& t = reg().tableDef("tr", "iitem");
    const QStringList all = columnNames(v, true), shown = columnNames(v);
    // The equal count and the name check on the next line work together: the names show that no
    // field is missing, the count that nothing has been added.
    EXPECT_EQ(all.size(), t.fields.size());
    for (const auto& f : t.fields) EXPECT_TRUE(all.contains(f.name)) << f.name.toStdString();
    for (const char* name : {"gcolor7", "gqty15", "ctmgno7", "gnote1", "gnote6", "ctnno15"}) {
        SCOPED_TRACE(name);
        const ViewColumn* c = v.column(name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->hidden);
        // Hidden does not mean read-only: these columns stay updatable, so the view can write them
        // along with the line.
        EXPECT_TRUE(c->updatable);
        EXPECT_FALSE(shown.contains(name));
    }
    // The other views show every column they carry.
    for (const QString db : {"tr", "wk"})
        for (const ViewDef* other : reg().views(db))
            if (other->name != "iitem_v") {
                // With and without hidden columns the list must be the same. A second view with
                // hidden columns would need to be exempted here, as iitem_v is.
                EXPECT_EQ(columnNames(*other, true), columnNames(*other)) << other->name.toStdString();
            }
}

// Searches by source table and field and not by column name, so a column that shows logid under
// another name is found too.
TEST(TrWkSchema, PasswordHashReachesNoPickList) {
    QStringList carriers;
    for (const ViewDef* v : reg().views("tr"))
        for (const ViewColumn& c : v->columns)
            if (c.table == "usermark" && c.field == "logid") carriers << v->name;
    // The comparison is with a list, so a second view fails, and so does a second column over the
    // same field in usermark_v.
    EXPECT_EQ(carriers, QStringList{"usermark_v"});
    EXPECT_EQ(reg().viewDef("usermark_v").column("logid")->declared.typeText(), "C(128)");
    EXPECT_EQ(reg().viewDef("usermark_sv").column("telidno"), nullptr);
}

// Every TR and WK table builds on a real connection; tag names repeat across
// tables (claimn) without clashing, and fseqno takes its ten-digit numbers.
TEST(TrWkSchema, TablesBuildOnSqlite) {
    // Declared ahead of the database on purpose: locals are destroyed in reverse order, so the
    // database object goes first and the folder with its files is deleted after it.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    zq::db::OpenOptions o;
    o.dataFolder = dir.path();
    o.tempFolder = dir.path();
    auto db = zq::db::Database::open(o);
    // The database receives a pointer to the registry. The static object behind reg() outlives it,
    // which a local registry declared further down would not.
    db->setRegistry(&reg());
    for (const QString name : {"tr", "wk"}) {
        SCOPED_TRACE(name.toStdString());
        int tags = 0;
        for (const TableDef* t : reg().tables(name)) {
            db->createTable(*t);
            tags += t->tags.size();
            const auto cols = db->rows(QStringLiteral("PRAGMA %1.table_info(\"%2\")").arg(name, t->name));
            EXPECT_EQ(cols.size(), t->fields.size() + 1) << t->name.toStdString();  // + row id
        }
        // Each database lists its indexes in its own sqlite_master. Those named sqlite_autoindex
        // are made by SQLite itself for constraints and are left out, so the count must equal the
        // declared tags: 32 for TR and 6 for WK. The tag claimn of claim and of caitem counts
        // twice, although SQLite allows an index name once per database.
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT count(*) FROM %1.sqlite_master WHERE type = 'index' "
                                            "AND name NOT LIKE 'sqlite_autoindex%'")
                                 .arg(name))
                      .toInt(),
                  tags);
    }
    // Only seqno is given, so the row also shows what ciseqno reads as when it is left out.
    db->exec(QStringLiteral("INSERT INTO tr.fseqno (seqno) VALUES (?)"), {QStringLiteral("2024052101")});
    // The parameters are bound in the order of the question marks, new number first and old number
    // second. The row is found by its old value, since the table has no field but the two numbers.
    db->exec(QStringLiteral("UPDATE tr.fseqno SET seqno = ? WHERE seqno = ?"),
             {QStringLiteral("2024052102"), QStringLiteral("2024052101")});
    const auto rows = db->rows(QStringLiteral("SELECT seqno, ciseqno FROM tr.fseqno"));
    // One row proves that the update changed the existing row, and it guards the subscripts below.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][0].toString(), "2024052102");
    // An omitted ciseqno must read as empty text. A null value would pass as well, since
    // toString() turns it into an empty string.
    EXPECT_EQ(rows[0][1].toString(), "");
}

}  // namespace
