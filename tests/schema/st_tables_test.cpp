// The tables and tags of ST as declared in the registry.
#include <gtest/gtest.h>

#include <QSet>

#include <functional>
#include <map>

#include "declared.h"
#include "schema/schema.h"

using zq::db::FieldDef;
using zq::db::FieldType;
using zq::db::Registry;
using zq::db::TableDef;
using zq::db::TagDef;
using zq::db::TagPart;

namespace {

// ST's tables alone, declared the way the full registry declares them.
const Registry& st() {
    // The registry is built on the first call and lives until the program ends, so the `TableDef`
    // references and pointers the tests take from it stay valid. Every test shares this one
    // object, which is const, so no test can alter what another one sees.
    static const Registry reg = zq::test::declared({zq::schema::declareStTables});
    return reg;
}

const TableDef& table(const char* name) { return st().tableDef("st", name); }

// Keeps the declaration order. `FieldsSharedBetweenTables` uses it to expand an empty field list
// into every field of a table.
QStringList fieldNames(const TableDef& t) {
    QStringList out;
    for (const auto& f : t.fields) out << f.name;
    return out;
}

// Keeps the order in which the tags were declared, so comparing two of these lists also fails when
// the same tags come in a different order.
QStringList tagNames(const TableDef& t) {
    QStringList out;
    for (const auto& g : t.tags) out << g.name;
    return out;
}

// "name TYPE" for every field, to compare layouts in one assertion.
QStringList layout(const QVector<FieldDef>& fields) {
    // Each entry pairs the name with its type text, such as "shipto C(20)". Comparing two layouts
    // therefore checks names, types, order and field count together, and a failure prints both
    // lists in full.
    QStringList out;
    for (const auto& f : fields) out << f.name + u' ' + f.typeText();
    return out;
}

// One expected table. The field count with the first and last names pins both ends of the layout
// without listing it all; single fields in between are pinned by `FieldCase` rows. An empty `tags`
// means the table must have no tags at all.
struct TableCase {
    const char* name;
    int fields;
    const char* first;
    const char* last;
    QStringList tags;
};

// Creation order, field counts and tags in their creation order.
const std::vector<TableCase>& creationOrder() {
    // A row's place is part of the expectation: row i is compared with the i-th table of the
    // registry. A newly declared table needs its row at the same place, and every later row shifts
    // with it. The totals in `TotalsOverTheDatabase`, and its memo or untagged sets where they
    // apply, have to follow.
    static const std::vector<TableCase> cases = {
        {"ctm", 90, "ctmno", "tellist", {"ctmm", "ctmt", "ctmid", "ctmad", "ctmn"}},
        {"ctmgood", 3, "ctmno", "rem", {"ctmgoodn"}},
        {"cgitem", 7, "ctmno", "remark", {"cgitemgc"}},
        {"squot", 3, "supno", "rem", {"squotn"}},
        {"sqitem", 8, "supno", "curtype", {"sqitemn", "sqgoodn"}},
        {"sup", 44, "supno", "dts", {"supn", "supid"}},
        {"goods", 103, "goodno", "prmark", {"goodn", "goodbc"}},
        {"sales", 2, "salesno", "salesname", {"salesn"}},
        {"kind", 2, "kindno", "line_no", {}},
        {"stock", 2, "stno", "stname", {"stockn"}},
        {"bom", 5, "prodno", "rem", {"bomn"}},
        {"bitem", 7, "prodno", "line_no", {"bitemn"}},
        {"currency", 4, "curtype", "curname", {"curtypen"}},
        {"post", 4, "tradeno", "attention", {"postn"}},
        {"psitem", 12, "tradeno", "rem", {"psitemn"}},
        {"quot", 52, "quotno", "measrate", {"quotn"}},
        {"qitem", 77, "quotno", "gnote15", {"qitemn"}},
        {"salc", 52, "salcno", "measrate", {"salcn"}},
        {"sitem", 103, "salcno", "ctnno15", {"sitemn", "sitemng", "sitemngp"}},
        {"po", 38, "pono", "shipmark1", {"pon"}},
        {"pitem", 105, "pono", "pkno", {"pitemn", "pitemng", "pitemngp"}},
        {"seqno", 19, "outseqno", "tcashseqno", {}},
        {"sgoods", 5, "tradeno", "stno", {"sgoodsn"}},
        {"sgitem", 9, "tradeno", "cost", {"sgitemn"}},
        {"addr", 6, "serno", "scoop", {}},
        {"require", 8, "reqno", "salcno5", {"requiren"}},
        {"reqitem", 71, "reqno", "gqty15", {"reqitemn", "reqrgs"}},
        {"dgoods", 3, "stno", "quantity", {"dgoodsg", "dgoodsn"}},
        {"ctmp", 65, "ctmno", "okmark", {"ctmpn"}},
        {"ctmgrade", 2, "gradeno", "gradename", {"ctmgraden"}},
        {"market", 2, "markno", "marketname", {"marketn"}},
        {"comein", 2, "comeinno", "comename", {"comeinn"}},
        {"cpitem", 10, "ctmno", "saleprice", {}},
        {"ssalc", 32, "salcno", "titleno", {"ssalcn"}},
        {"ssitem", 25, "salcno", "line_no", {"ssitemn", "ssitemngp"}},
        {"pseqno", 1, "seqno", "seqno", {}},
        {"sseqno", 1, "seqno", "seqno", {}},
        {"com", 11, "comno", "eaddress3", {"comn", "comen", "comcn"}},
        {"dcurritem", 11, "tradeno", "exrateoc", {}},
        {"daycurr", 2, "tradeno", "datadate", {}},
        {"qseqno", 1, "seqno", "seqno", {}},
        {"qwksheet", 32, "quotno", "pquan", {"qitemn"}},
        {"docnote", 7, "helpno", "chkdate", {"docnoten"}},
        {"inp", 39, "tradeno", "tax2", {"inpd", "inpn"}},
        {"inpback", 28, "tradeno", "tax2", {"inpbd", "inpbn"}},
        {"ibitem", 24, "tradeno", "taxamt", {"ibitemn", "ibitemng"}},
        {"ipitem", 27, "tradeno", "taxamt", {"ipitemn", "ipitemng"}},
        {"cashotra", 4, "cashino", "tpay", {"cashotran"}},
        {"cashotrb", 3, "cashino", "cashmark", {"cashotrbn"}},
        {"outp", 44, "tradeno", "taxamount0", {"outpd", "outpn"}},
        {"outback", 28, "tradeno", "tax2", {"outbd", "outbn"}},
        {"obitem", 27, "tradeno", "taxamt", {"obitemn", "obitemng"}},
        {"opitem", 47, "tradeno", "prtmark", {"opitemn", "opitemng"}},
        {"ibseqno", 1, "seqno", "seqno", {}},
        {"obseqno", 1, "seqno", "seqno", {}},
        {"oseqno", 1, "seqno", "seqno", {}},
        {"iseqno", 1, "seqno", "seqno", {}},
        {"sig", 4, "signo", "line_3", {"sign"}},
        {"cashout", 22, "cashino", "pcashdate", {"cashoutd", "cashoutn"}},
        {"stcashtra", 4, "cashino", "tdis", {"cashtran"}},
        {"stcashtrb", 3, "cashino", "cashmark", {"cashtrbn"}},
        {"stcashin", 22, "cashino", "pcashdate", {"cashind", "cashinn"}},
        {"poseqno", 1, "seqno", "seqno", {}},
        // The receipt number table, kept with the dated counters.
        {"chiseqno", 1, "seqno", "seqno", {}},
    };
    return cases;
}

TEST(StTables, CreationOrderFieldCountsAndTags) {
    const auto tables = st().tables("st");
    const auto& cases = creationOrder();
    // Must be fatal, since the loop below indexes both lists with the same i. The cast turns the
    // unsigned vector size into Qt's signed size type, so the comparison doesn't mix signedness.
    ASSERT_EQ(tables.size(), qsizetype(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        const TableDef& t = *tables[qsizetype(i)];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(t.name, QString(c.name)) << "position " << i + 1;
        EXPECT_EQ(t.db, "st");
        // Fatal as well: no row expects zero fields, so passing this guarantees that `first()` and
        // `last()` have an element to return. A wrong count ends the test here, and the tables
        // after it are not compared in that run.
        ASSERT_EQ(t.fields.size(), c.fields);
        EXPECT_EQ(t.fields.first().name, QString(c.first));
        EXPECT_EQ(t.fields.last().name, QString(c.last));
        EXPECT_EQ(tagNames(t), c.tags);
    }
}

TEST(StTables, TotalsOverTheDatabase) {
    // Reading a missing key through `operator[]` inserts it with zero. That is why the check for
    // `FieldType::T` below can expect 0 although no field ever created that entry.
    std::map<FieldType, int> byType;
    int fields = 0, tags = 0;
    for (const TableDef* t : st().tables("st")) {
        tags += int(t->tags.size());
        for (const auto& f : t->fields) {
            ++byType[f.type];
            ++fields;
        }
    }
    // 63 tables with 1330 fields, plus the receipt number table's one text
    // field and the point-of-sale fields of goods (32), outp (4) and opitem (13).
    EXPECT_EQ(fields, 1380);
    // The counts by type add up to the total: 817 + 468 + 62 + 28 + 4 + 1 = 1380. Changing the
    // type of one field moves two of these numbers and leaves the total alone, while adding a
    // field raises one of them and the total.
    EXPECT_EQ(byType[FieldType::C], 817);
    EXPECT_EQ(byType[FieldType::N], 468);
    EXPECT_EQ(byType[FieldType::D], 62);
    EXPECT_EQ(byType[FieldType::M], 28);
    EXPECT_EQ(byType[FieldType::L], 4);
    EXPECT_EQ(byType[FieldType::I], 1);
    EXPECT_EQ(byType[FieldType::T], 0);
    EXPECT_EQ(tags, 75);
}

TEST(StTables, MemoAndUntaggedTables) {
    // Sets, because only membership counts here: a table with several memo fields enters once, and
    // the order of declaration doesn't matter. The 28 memo fields counted in the totals fall in
    // the 20 tables listed below.
    QSet<QString> memo, untagged;
    for (const TableDef* t : st().tables("st")) {
        for (const auto& f : t->fields)
            if (f.type == FieldType::M) memo << t->name;
        if (t->tags.isEmpty()) untagged << t->name;
    }
    const QSet<QString> expectedMemo = {"ctm",   "ctmgood", "squot", "sup",   "goods",    "bom",     "quot",
                                        "qitem", "salc",    "sitem", "po",    "pitem",    "sgoods",  "ctmp",
                                        "ssalc", "ssitem",  "qwksheet", "docnote", "cashout", "stcashin"};
    // These are the same tables whose rows in `creationOrder` have an empty tag list, so a table
    // that gains its first tag has to change in both places.
    const QSet<QString> expectedUntagged = {"kind",    "seqno",   "addr",    "cpitem",  "pseqno",
                                            "sseqno",  "dcurritem", "daycurr", "qseqno", "ibseqno",
                                            "obseqno", "oseqno",  "iseqno",  "poseqno", "chiseqno"};
    EXPECT_EQ(memo, expectedMemo);
    EXPECT_EQ(untagged, expectedUntagged);
}

TEST(StTables, OnlyTheSlipNumberIsUnique) {
    // Collects every unique tag as "table.tag" and compares the whole list, so the test fails both
    // when a second unique tag appears and when the expected one loses its flag.
    QStringList unique;
    for (const TableDef* t : st().tables("st"))
        for (const auto& g : t->tags)
            if (g.unique) unique << t->name + u'.' + g.name;
    EXPECT_EQ(unique, QStringList{"outp.outpn"});
    const TagDef* outpn = table("outp").tag("outpn");
    // Fatal, because the lines below dereference the pointer. The size check after it does the
    // same for `parts[0]`.
    ASSERT_NE(outpn, nullptr);
    ASSERT_EQ(outpn->parts.size(), 1);
    EXPECT_EQ(outpn->parts[0].field, "tradeno");
}

// One expected piece of a tag's key: the field it reads, how the value is turned into text, and
// how many characters it takes up.
struct Part {
    const char* field;
    TagPart::Kind kind;
    int width;
};

// The parts stand in key order and are compared by index, so swapping two of them is a failure
// even when fields and widths are the same.
struct TagCase {
    const char* table;
    const char* tag;
    std::vector<Part> parts;
};

TEST(StTables, TagExpressions) {
    // Short names to keep the rows readable. The kind matters beside the width: a date that is a
    // whole key by itself, as in `inpd`, is a plain `Field` of 8, while the date closing a joined
    // key, as in `sitemngp`, is `Dtos` of 8.
    const auto F = TagPart::Field, S = TagPart::Str, D = TagPart::Dtos;
    // Widths follow the field in that particular table. `goodno` takes 20 characters in most of
    // these keys but 15 in `reqrgs`, because `reqitem` declares it C(15); that key is 10 + 15 + 10
    // = 35 characters wide. `sitemngp` comes to 10 + 20 + 8 = 38.
    const std::vector<TagCase> cases = {
        // Character fields joined: each part padded to its field's width.
        {"cgitem", "cgitemgc", {{"goodno", F, 20}, {"ctmno", F, 10}}},
        {"dgoods", "dgoodsg", {{"stno", F, 10}, {"goodno", F, 20}}},
        {"sqitem", "sqgoodn", {{"goodno", F, 20}, {"supno", F, 10}}},
        {"sitem", "sitemng", {{"salcno", F, 10}, {"goodno", F, 20}}},
        {"pitem", "pitemng", {{"pono", F, 10}, {"goodno", F, 20}}},
        {"opitem", "opitemn", {{"tradeno", F, 10}, {"goodno", F, 20}}},
        {"qitem", "qitemn", {{"quotno", F, 10}, {"goodno", F, 20}}},
        {"reqitem", "reqrgs", {{"reqno", F, 10}, {"goodno", F, 15}, {"supno", F, 10}}},
        // Number and line number as five characters.
        {"ipitem", "ipitemng", {{"tradeno", F, 10}, {"line_no", S, 5}}},
        {"ibitem", "ibitemng", {{"tradeno", F, 10}, {"line_no", S, 5}}},
        {"opitem", "opitemng", {{"tradeno", F, 10}, {"line_no", S, 5}}},
        {"obitem", "obitemng", {{"tradeno", F, 10}, {"line_no", S, 5}}},
        // Number, goods and a date as eight characters.
        {"sitem", "sitemngp", {{"salcno", F, 10}, {"goodno", F, 20}, {"shipdate", D, 8}}},
        {"pitem", "pitemngp", {{"pono", F, 10}, {"goodno", F, 20}, {"shipdate", D, 8}}},
        {"ssitem", "ssitemngp", {{"salcno", F, 10}, {"goodno", F, 20}, {"shipdate", D, 8}}},
        // One field; the same tag name on a shorter expression in QWKSHEET.
        {"qwksheet", "qitemn", {{"quotno", F, 10}}},
        {"ctm", "ctmm", {{"ctmname", F, 50}}},
        {"ctm", "ctmid", {{"idno", F, 8}}},
        {"ctm", "ctmad", {{"addressc", F, 60}}},
        {"sup", "supid", {{"idno", F, 8}}},
        {"inp", "inpd", {{"tradedate", F, 8}}},
        {"cashout", "cashoutd", {{"datadate", F, 8}}},
        {"stcashin", "cashind", {{"datadate", F, 8}}},
        {"bom", "bomn", {{"prodno", F, 20}}},
        {"com", "comen", {{"etitle", F, 70}}},
        {"com", "comcn", {{"title", F, 60}}},
        {"sig", "sign", {{"signo", F, 2}}},
        {"docnote", "docnoten", {{"helpno", F, 10}}},
        {"ctmgrade", "ctmgraden", {{"gradeno", F, 10}}},
        {"market", "marketn", {{"markno", F, 10}}},
        {"comein", "comeinn", {{"comeinno", F, 10}}},
        {"stcashtra", "cashtran", {{"cashino", F, 10}}},
        {"stcashtrb", "cashtrbn", {{"cashino", F, 10}}},
    };
    for (const auto& c : cases) {
        // Names both table and tag, since a tag name alone can be ambiguous: `qitemn` exists in
        // `qitem` and in `qwksheet` with different keys.
        SCOPED_TRACE(std::string(c.table) + "." + c.tag);
        const TagDef* g = table(c.table).tag(c.tag);
        ASSERT_NE(g, nullptr);
        // Holds for every row, so `outpn`, the one unique tag, can't be listed here;
        // `OnlyTheSlipNumberIsUnique` checks its key instead.
        EXPECT_FALSE(g->unique);
        // Fatal so that the loop, which runs over the expected parts, never indexes past the end
        // of the declared ones. It also catches a key with extra parts at its end.
        ASSERT_EQ(g->parts.size(), qsizetype(c.parts.size()));
        for (size_t i = 0; i < c.parts.size(); ++i) {
            EXPECT_EQ(g->parts[qsizetype(i)].field, QString(c.parts[i].field));
            EXPECT_EQ(g->parts[qsizetype(i)].kind, c.parts[i].kind);
            EXPECT_EQ(g->parts[qsizetype(i)].width, c.parts[i].width);
        }
    }
}

// Pins one field by place and type. `type` has to be spelled the way `typeText()` writes it,
// because the two are compared as strings.
struct FieldCase {
    const char* table;
    const char* field;
    int position;  // from 0
    const char* type;
};

TEST(StTables, FieldsWithUnusualTypesAndPlaces) {
    // Many rows pin a field whose type or place differs from its namesake elsewhere, so aligning
    // them would break the test. `addr1` is C(60) in `ctm` but C(30) in `ctmp`, `clsmark` is N(1)
    // in `po` but C(1) in `pitem`, and `tdis` and `tpay` trade places between `cashotra` and
    // `stcashtra`.
    const std::vector<FieldCase> cases = {
        {"ctm", "attention10", 23, "C(30)"},
        {"ctm", "credit", 30, "N(10)"},
        {"ctm", "usecredit", 31, "N(10)"},
        {"ctm", "addr1", 51, "C(60)"},
        {"ctm", "seqno", 70, "C(4)"},
        {"ctm", "aemail10", 88, "C(50)"},
        {"ctm", "tellist", 89, "M"},
        {"ctmp", "addr1", 46, "C(30)"},
        {"ctmp", "okdate", 63, "D"},
        {"sup", "idno", 19, "C(8)"},
        {"sup", "mainprd", 33, "C(250)"},
        {"sup", "addr4", 41, "C(30)"},
        {"goods", "desc1", 20, "M"},
        {"goods", "photopath", 30, "C(30)"},
        {"goods", "sgoodno", 37, "C(30)"},
        {"goods", "poday", 39, "N(10)"},
        {"goods", "stopmark", 67, "N(1)"},
        {"kind", "line_no", 1, "C(2)"},
        {"psitem", "pptage", 10, "N(6,1)"},
        {"quot", "tax", 9, "N(14)"},
        {"quot", "deleivery", 19, "C(40)"},
        {"quot", "exrate", 26, "N(10,2)"},
        {"quot", "indata", 32, "D"},
        {"quot", "nwrate", 50, "N(10,5)"},
        {"qitem", "saleprice", 6, "N(14,5)"},
        {"qitem", "gains", 22, "N(6,2)"},
        {"qitem", "pquan", 31, "N(7)"},
        {"salc", "rem", 6, "C(250)"},
        {"salc", "buyno", 12, "C(15)"},
        {"salc", "remark", 23, "M"},
        {"salc", "shipto", 27, "C(100)"},
        {"sitem", "line_no", 23, "N(5,1)"},
        {"sitem", "pquan", 24, "N(7)"},
        {"po", "clsmark", 29, "N(1)"},
        {"pitem", "clsmark", 8, "C(1)"},
        {"pitem", "mark", 22, "C(101)"},
        {"pitem", "line_no", 102, "N(5,1)"},
        {"pitem", "pkno", 104, "I"},
        {"reqitem", "goodno", 2, "C(15)"},
        {"reqitem", "tradeqty", 3, "N(14,4)"},
        {"sgitem", "baseqty", 5, "N(13,4)"},
        {"cpitem", "goodno", 3, "C(10)"},
        {"ssalc", "shipto", 27, "C(20)"},
        {"ssitem", "desc1", 4, "C(250)"},
        {"dcurritem", "rem", 7, "C(250)"},
        {"addr", "scoop", 5, "C(100)"},
        {"com", "address", 2, "C(70)"},
        {"sig", "line_1", 1, "C(101)"},
        {"inp", "amount", 7, "N(14,4)"},
        {"inp", "tax", 8, "N(10)"},
        {"inp", "carcost", 24, "N(12,2)"},
        {"inp", "payment", 28, "C(60)"},
        {"inpback", "paymark", 24, "N(1)"},
        {"ipitem", "rem", 23, "C(20)"},
        {"outp", "amount", 7, "N(14,3)"},
        {"outp", "unpay", 17, "N(13,3)"},
        {"outp", "payment", 29, "C(30)"},
        {"outp", "udfkey1", 32, "C(40)"},
        {"outp", "udfkey5", 36, "C(40)"},
        {"outback", "unpay", 18, "N(13,3)"},
        {"opitem", "rem", 19, "C(60)"},
        {"opitem", "smark", 22, "N(1)"},
        {"cashout", "remark", 11, "M"},
        {"cashout", "outplace", 19, "L"},
        {"cashout", "cashday", 20, "N(3)"},
        {"cashotra", "tdis", 2, "N(14,4)"},
        {"cashotra", "tpay", 3, "N(14,4)"},
        {"cashotrb", "cashmark", 2, "L"},
        {"stcashin", "ctmno", 2, "C(10)"},
        {"stcashtra", "tpay", 2, "N(14,4)"},
        {"stcashtra", "tdis", 3, "N(14,4)"},
        {"chiseqno", "seqno", 0, "C(10)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const TableDef& t = table(c.table);
        // Not fatal, so a field that has merely moved still gets its type checked. Inserting a
        // field into a table shifts the expected position of every listed field behind it.
        EXPECT_EQ(t.fieldIndex(c.field), c.position);
        ASSERT_NE(t.field(c.field), nullptr);
        EXPECT_EQ(t.field(c.field)->typeText(), QString(c.type));
    }
}

// Tables laid out after another table, built here from that table.
struct DerivedCase {
    // The table whose declared layout is checked against the derived one.
    const char* table;
    const char* from;
    // Takes the source fields by value, so a lambda may edit its argument freely: Qt's implicit
    // sharing detaches the copy on the first write, and the registry's own list stays as declared.
    std::function<QVector<FieldDef>(QVector<FieldDef>)> derive;
};

// Builds an expected field from a clause such as "ctmno C(10)". Both sides of the comparison then
// get their type text from `typeText()`, not from the spelling of the clause.
FieldDef field(const char* clause) { return FieldDef::parse(clause); }

TEST(StTables, LayoutsDerivedFromOtherTables) {
    // The cuts lie ahead of the numbered groups checked in `ColourGroups`. Those begin at position
    // 32 in `qitem`, so `mid(0, 32)` keeps 0 to 31 and drops them all; in `sitem` they begin at
    // 28, beyond the cut at 24.
    const std::vector<DerivedCase> cases = {
        // The first 32 fields of a quotation line, no variants.
        {"qwksheet", "qitem", [](QVector<FieldDef> f) { return f.mid(0, 32); }},
        // The first 32 fields of an order, with a narrower destination.
        {"ssalc", "salc",
         [](QVector<FieldDef> f) {
             // The replacement goes by position: `shipto` stands at 27 in `salc`, where it is
             // C(100). A field inserted ahead of it in `salc` would make this overwrite the wrong
             // one, so the index has to move with the declaration.
             f = f.mid(0, 32);
             f[27] = field("shipto C(20)");
             return f;
         }},
        // The first 24 fields of an order line, with a description after the goods.
        {"ssitem", "sitem",
         [](QVector<FieldDef> f) {
             // Cut first, then insert. `line_no`, at 23 in `sitem`, is the last field kept, and
             // the insertion at 4 pushes it to 24, which makes it the last of the 25 fields of
             // `ssitem`. Inserting before the cut would lose it.
             f = f.mid(0, 24);
             f.insert(4, field("desc1 C(250)"));
             return f;
         }},
        // A reduced customer: five contacts, no contact phones and mails, short English address.
        {"ctmp", "ctm",
         [](QVector<FieldDef> f) {
             // Fields dropped by exact name; the numbered ones go by prefix in the loop. In all,
             // the 90 fields of `ctm` must lose 27 and gain 2 to give the 65 of `ctmp`.
             static const QSet<QString> dropped = {"pritem", "countryno", "seqno", "tellist"};
             QVector<FieldDef> out;
             for (auto x : f) {
                 if (dropped.contains(x.name) || x.name.startsWith("atel") || x.name.startsWith("aemail"))
                     continue;
                 // "attention" has nine letters, so `mid(9)` is the number behind it: `attention5`
                 // gives 5 and stays, `attention10` gives 10 and goes. A name without a number
                 // there would convert to 0 and stay.
                 if (x.name.startsWith("attention") && x.name.mid(9).toInt() > 5) continue;
                 // The length test limits this to names with a single character after "addr", such
                 // as `addr1`, and leaves longer ones such as `addressc` at their own width. `x`
                 // is a copy, so replacing it doesn't touch `f`, and the field keeps its place.
                 // The text behind `qPrintable` lives until the end of the full expression, which
                 // covers the call.
                 if (x.name.startsWith("addr") && x.name.size() == 5) x = field(qPrintable(x.name + " C(30)"));
                 out << x;
                 // The two additions follow `okrate` directly and in this order. They land at 63
                 // and 64, the end of `ctmp`, so whatever comes after `okrate` in `ctm` has to be
                 // filtered out above.
                 if (x.name == "okrate") out << field("okdate D") << field("okmark N(1,0)");
             }
             return out;
         }},
        // Receipts repeat payments with the customer in the supplier's place.
        {"stcashin", "cashout",
         [](QVector<FieldDef> f) {
             // Replaces the field at position 2 in place, so everything after it keeps its
             // position. `FieldsWithUnusualTypesAndPlaces` pins `ctmno` of `stcashin` at the same
             // index.
             f[2] = field("ctmno C(10)");
             return f;
         }},
        // Receipt lines keep the amount before the discount.
        {"stcashtra", "cashotra",
         [](QVector<FieldDef> f) {
             // In `cashotra`, `tdis` is at 2 and `tpay` at 3; after the swap `tpay` comes first.
             // Both are N(14,4), so only the names in the layout show the difference.
             std::swap(f[2], f[3]);
             return f;
         }},
        {"stcashtrb", "cashotrb", [](QVector<FieldDef> f) { return f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        // Both sides come from the registry, so a change to a source table must be carried over to
        // the derived table, or its lambda adjusted, before this passes again.
        EXPECT_EQ(layout(table(c.table).fields), layout(c.derive(table(c.from).fields)));
    }
}

// Return lines are copied field by field from the lines they return; lines
// take the header's number, currency, rate and tax rate.
TEST(StTables, FieldsSharedBetweenTables) {
    // The check runs one way: each listed field must exist in both tables with the same type,
    // while `other` may have more fields. Positions are not compared.
    struct Case {
        const char* table;
        const char* other;
        QStringList fields;  // empty: every field of `table`
    };
    // With the empty lists, all 24 fields of `ibitem` must be found in `ipitem`, which has 27, and
    // all 27 of `obitem` in `opitem`, which has 47. A field added to a return line alone therefore
    // fails here.
    const std::vector<Case> cases = {
        {"ibitem", "ipitem", {}},
        {"obitem", "opitem", {}},
        {"inp", "ipitem", {"tradeno", "supno", "tradedate", "curtype", "exrate", "taxrate"}},
        {"inpback", "ibitem", {"tradeno", "supno", "tradedate", "curtype", "exrate", "taxrate"}},
        {"outp", "opitem", {"tradeno", "ctmno", "tradedate", "curtype", "exrate", "taxrate"}},
        {"outback", "obitem", {"tradeno", "ctmno", "tradedate", "curtype", "exrate", "taxrate"}},
        {"quot", "qitem", {"quotno", "datadate", "ctmno", "curtype"}},
        {"salc", "sitem", {"salcno", "datadate", "ctmno", "curtype"}},
        {"ctmgrade", "ctm", {"gradeno"}},
        {"market", "ctm", {"markno"}},
        {"comein", "ctm", {"comeinno"}},
        {"goods", "sitem", {"goodno", "packing", "pquan1", "pquan2", "punit1", "punit2", "unit", "nw",
                            "gw", "meas"}},
        {"currency", "dcurritem", {"curtype", "exrate", "curname"}},
        {"outp", "sig", {"signo"}},
    };
    for (const auto& c : cases) {
        const TableDef& t = table(c.table);
        const TableDef& o = table(c.other);
        const QStringList names = c.fields.isEmpty() ? fieldNames(t) : c.fields;
        for (const QString& n : names) {
            SCOPED_TRACE(std::string(c.table) + "/" + c.other + "." + n.toStdString());
            // Both lookups are checked fatally before either pointer is dereferenced. The trace
            // already names the two tables and the field.
            ASSERT_NE(t.field(n), nullptr);
            ASSERT_NE(o.field(n), nullptr);
            EXPECT_EQ(t.field(n)->typeText(), o.field(n)->typeText());
        }
    }
}

TEST(StTables, ColourGroups) {
    struct Case {
        const char* table;
        int first;  // position of the first group field
        QStringList kinds;  // "prefix TYPE", each in a block of 15
    };
    // Each kind takes 15 positions, one block after another. In `qitem` three kinds from 32 fill
    // 32 to 76, the end of its 77 fields; in `sitem` five from 28 end at 102, again the last
    // field. In `pitem` they end at 101, just before `line_no` at 102.
    const std::vector<Case> cases = {
        {"qitem", 32, {"gcolor C(20)", "ctmgno C(20)", "gnote C(40)"}},
        {"sitem", 28, {"gcolor C(20)", "gqty N(13,3)", "ctmgno C(20)", "gnote C(40)", "ctnno C(10)"}},
        {"pitem", 27, {"gcolor C(20)", "gqty N(13,3)", "ctmgno C(20)", "gnote C(40)", "ctnno C(10)"}},
        {"reqitem", 11, {"gcolor C(20)", "ctmgno C(20)", "gnote C(40)", "gqty N(13,3)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        const TableDef& t = table(c.table);
        // Carries on across the kinds and is not reset for each one. For `sitem`, `gcolor1` to
        // `gcolor15` take 28 to 42, and `gqty1` follows at 43.
        int pos = c.first;
        for (const QString& k : c.kinds) {
            // Splits at the first space: "gqty N(13,3)" gives the prefix "gqty" and the type
            // "N(13,3)".
            const QString prefix = k.section(u' ', 0, 0), type = k.section(u' ', 1);
            for (int i = 1; i <= 15; ++i, ++pos) {
                // Fatal, since the next two lines index the field list; a table that ends too
                // early stops the test here.
                ASSERT_LT(pos, t.fields.size());
                EXPECT_EQ(t.fields[pos].name, prefix + QString::number(i));
                EXPECT_EQ(t.fields[pos].typeText(), type);
            }
            // A sixteenth field would make the group longer than the 15 expected, and this finds
            // it wherever in the table it was declared.
            EXPECT_EQ(t.field(prefix + "16"), nullptr);
        }
    }
}

TEST(StTables, NumberTables) {
    const TableDef& seqno = table("seqno");
    // Only these names are required one by one. The other fields of `seqno`, 19 in all, are held
    // to the C(10) type by the loop below and to their number by `creationOrder`.
    const QStringList used = {"outseqno", "ocashseqno", "inpseqno", "icashseqno", "ordseqno",
                              "quoseqno", "outbseqno",  "inpbseqno", "inseqno"};
    for (const QString& n : used) EXPECT_NE(seqno.field(n), nullptr) << n.toStdString();
    for (const auto& f : seqno.fields) EXPECT_EQ(f.typeText(), "C(10)") << f.name.toStdString();

    for (const char* name :
         {"pseqno", "sseqno", "qseqno", "ibseqno", "obseqno", "oseqno", "iseqno", "poseqno", "chiseqno"}) {
        SCOPED_TRACE(name);
        const TableDef& t = table(name);
        // Comparing with a one-entry list checks that the table has exactly one field, as well as
        // its name and type.
        EXPECT_EQ(layout(t.fields), QStringList{"seqno C(10)"});
        EXPECT_TRUE(t.tags.isEmpty());
    }
}

// The full registry declares ST's tables through the same function, first.
TEST(StTables, FullRegistryHoldsTheSameTables) {
    const auto local = st().tables("st");
    const auto full = zq::schema::registry().tables("st");
    // Fatal, because the loop indexes both lists by the length of the local one.
    ASSERT_EQ(full.size(), local.size());
    for (qsizetype i = 0; i < local.size(); ++i) {
        SCOPED_TRACE(local[i]->name.toStdString());
        EXPECT_EQ(full[i]->name, local[i]->name);
        // Tables are paired by position, so the declaration order must agree too. For tags only
        // the names and their order are compared here; key parts and the unique flag are checked
        // on the local registry in the tests above.
        EXPECT_EQ(layout(full[i]->fields), layout(local[i]->fields));
        EXPECT_EQ(tagNames(*full[i]), tagNames(*local[i]));
    }
}

}  // namespace
