// The tables, tags and views of CK (cheques) and CR (customer relations).
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <map>
#include <vector>

#include "declared.h"
#include "schema/schema.h"

using zq::db::FieldDef;
using zq::db::FieldType;
using zq::db::Registry;
using zq::db::TableDef;
using zq::db::ViewDef;
using zq::db::ViewRole;

namespace {

// CK and CR alone: neither reads another database.
const Registry& ckcr() {
    // Built on the first call and kept for the whole test run, so each test reads the same const
    // registry and can hold references to its tables and views. declareCk runs before declareCr.
    static const Registry reg = zq::test::declared({zq::schema::declareCk, zq::schema::declareCr});
    return reg;
}

// The names come out in the order the registry yields them, with no sorting, so comparing this
// list with an expected one also checks the order of declaration.
QStringList tableNames(const Registry& r, const QString& db) {
    QStringList out;
    for (const auto* t : r.tables(db)) out << t->name;
    return out;
}

QStringList viewNames(const Registry& r, const QString& db) {
    QStringList out;
    for (const auto* v : r.views(db)) out << v->name;
    return out;
}

QStringList fieldNames(const TableDef& t) {
    QStringList out;
    for (const auto& f : t.fields) out << f.name;
    return out;
}

QStringList tagNames(const TableDef& t) {
    QStringList out;
    for (const auto& g : t.tags) out << g.name;
    return out;
}

// "name TYPE" for every field, to compare a layout in one assertion.
QStringList layout(const TableDef& t) {
    QStringList out;
    // A field accno of type C(10) gives "accno C(10)". A changed name, type, width or position
    // therefore shows up as a difference in one list.
    for (const auto& f : t.fields) out << f.name + u' ' + f.typeText();
    return out;
}

// One expected table. Rows for the same database must stand in creation order, because the test
// builds its expected name list from them.
struct TableCase {
    const char* db;
    const char* name;
    int fields;
    QStringList tags;
};

TEST(CkCrSchema, TablesInCreationOrderWithFieldCountsAndTags) {
    const std::vector<TableCase> cases = {
        {"ck", "account", 3, {"accn"}},
        {"ck", "checkout", 14, {"checkoutn", "checkoutd", "checkoutdd", "checkouto"}},
        {"ck", "checkin", 21, {"checkinn", "checkind", "checkindd", "checkino"}},
        {"cr", "crwkseqno", 1, {}},
        {"cr", "crseqno", 2, {}},
        {"cr", "wkmsg", 22, {"wkmsgn", "wkmsgd"}},
        {"cr", "sveseqno", 1, {}},
        {"cr", "svevent", 103, {"traden", "gsn", "ctmn", "goodn"}},
    };
    // The rows are also gathered per database, so that the whole set can be compared after the
    // loop. That catches a table which is declared but has no row here, something the per-row
    // checks can't notice.
    std::map<QString, QStringList> order;
    std::map<QString, int> tagCount;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        order[c.db] << c.name;
        tagCount[c.db] += c.tags.size();
        const TableDef& t = ckcr().tableDef(c.db, c.name);
        EXPECT_EQ(t.fields.size(), c.fields);
        EXPECT_EQ(tagNames(t), c.tags);
    }
    for (const auto& [db, names] : order) {
        SCOPED_TRACE(db.toStdString());
        // List equality covers both directions: a missing table, an extra one or two that changed
        // places will each fail.
        EXPECT_EQ(tableNames(ckcr(), db), names);
        int tags = 0;
        for (const auto* t : ckcr().tables(db)) tags += t->tags.size();
        EXPECT_EQ(tags, tagCount[db]);
    }
    // Fixed totals guard the case table itself: 1 + 4 + 4 tags for ck and 2 + 4 for cr. Dropping a
    // tag from both the schema and its row would still fail here.
    EXPECT_EQ(tagCount["ck"], 9);
    EXPECT_EQ(tagCount["cr"], 6);
}

TEST(CkCrSchema, FieldLayouts) {
    struct Case {
        const char* db;
        const char* name;
        QStringList layout;
    };
    // svevent is left to MessageRecordLayout, as its 103 fields are too many to spell out with
    // their types. The other seven tables are compared in full, field by field and in order.
    const std::vector<Case> cases = {
        {"ck", "account", {"accno C(10)", "accname C(30)", "itemno C(8)"}},
        {"ck", "checkout",
         {"cashino C(10)", "checkno C(10)", "amount N(14,4)", "cashdate D", "paybank C(20)", "accno C(10)",
          "outchk N(1)", "supno C(10)", "datadate D", "chksname C(40)", "indate D", "ckcond N(1)", "remark M",
          "outplace L"}},
        {"ck", "checkin",
         {"cashino C(10)", "checkno C(10)", "amount N(14,4)", "cashdate D", "paybank C(20)", "accno C(10)",
          "outchk N(1)", "ctmno C(10)", "datadate D", "rem M", "wbank C(10)", "wdatadate D", "outplace L",
          "gaaccno C(10)", "bkdate D", "bkmark N(1)", "cashday N(3)", "pcashdate D", "titleno C(10)",
          "bkaccno C(25)", "bktradeno C(10)"}},
        // The number books.
        {"cr", "crwkseqno", {"seqno C(10)"}},
        {"cr", "crseqno", {"sveventno C(10)", "wkmsgno C(10)"}},
        {"cr", "sveseqno", {"seqno C(10)"}},
        {"cr", "wkmsg",
         {"tradeno C(20)", "kindno C(30)", "tradedate D", "tradetime C(15)", "wksub C(120)", "wkmemo M",
          "ntflister M", "keepmemo M", "okmemo M", "tsalesno C(10)", "salesno C(10)", "chsalesno C(10)",
          "pshipdate D", "pshiptime C(15)", "impmark I", "rcdate D", "rctime C(15)", "msgtype C(30)",
          "okmark I", "okdate D", "oktime C(15)", "wkhour N(10,2)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layout(ckcr().tableDef(c.db, c.name)), c.layout);
    }
}

TEST(CkCrSchema, MessageRecordLayout) {
    const TableDef& t = ckcr().tableDef("cr", "svevent");
    // These 54 names fill positions 0 to 53. The 42 generated names and the last seven bring the
    // total to 103, the field count expected for svevent in the first test.
    QStringList names = {
        "tradeno",   "tradedate", "tradetime", "gsno",      "ctmno",    "csno",     "goodno",    "ctmname",
        "attention", "tel",       "fax",       "address",   "email",    "askmemo",  "whyno",     "kindno",
        "svtype",    "wksos",     "wkhour",    "qsaleprice", "qdatadate", "saleprice", "clsdate", "clsmark",
        "salesno",   "crdno",     "nowuse",    "quottext",  "agentno",  "agedate",  "agetext",   "ctmkind",
        "nctmname",  "natten",    "naddr",     "natel",     "nafax",    "nemail",   "newtext",   "psalesno",
        "saletext",  "saledate",  "remark",    "datatype",  "tsalesno", "clsdata",  "goodname",  "sdatadate",
        "rdate",     "datatime",  "impmark",   "applyno",   "svokdate", "oktime",
    };
    // The number is padded with zeros to two digits, so the run goes from ck01 to ck42.
    for (int i = 1; i <= 42; ++i) names << QStringLiteral("ck%1").arg(i, 2, 10, QLatin1Char('0'));
    names << "note1" << "note2" << "note3" << "note4" << "note5" << "fixtime" << "supno";
    EXPECT_EQ(fieldNames(t), names);

    // The run of integer flags sits between oktime and the notes.
    for (int i = 54; i < 96; ++i) EXPECT_EQ(t.fields[i].typeText(), "I") << t.fields[i].name.toStdString();

    struct Case {
        const char* field;
        const char* type;
    };
    // A selection, looked up by name, so the order of rows here doesn't matter. Types are
    // particular to the table: tradeno is C(10) and wkhour N(10) here, while wkmsg has C(20) and
    // N(10,2) under the same names.
    const std::vector<Case> types = {
        {"tradeno", "C(10)"},     {"tradedate", "D"},         {"tradetime", "C(20)"},   {"gsno", "C(25)"},
        {"goodno", "C(20)"},      {"ctmname", "C(50)"},       {"address", "C(60)"},     {"askmemo", "M"},
        {"svtype", "N(1)"},       {"wksos", "M"},             {"wkhour", "N(10)"},      {"qsaleprice", "N(14,4)"},
        {"saleprice", "N(14,4)"}, {"clsmark", "N(1)"},        {"nowuse", "N(14,4)"},    {"naddr", "C(60)"},
        {"datatype", "C(20)"},    {"clsdata", "C(40)"},       {"goodname", "C(40)"},    {"datatime", "C(15)"},
        {"impmark", "I"},         {"applyno", "C(25)"},       {"svokdate", "D"},        {"oktime", "C(15)"},
        {"note4", "C(30)"},       {"note5", "C(150)"},        {"fixtime", "N(10,1)"},   {"supno", "C(10)"},
    };
    for (const auto& c : types) {
        const FieldDef* f = t.field(c.field);
        // The lookup can yield null for an unknown name, so the test has to stop here before the
        // pointer is used.
        ASSERT_NE(f, nullptr) << c.field;
        EXPECT_EQ(f->typeText(), c.type) << c.field;
    }
}

TEST(CkCrSchema, TagExpressionsAndTheOneUniqueKey) {
    struct Case {
        const char* db;
        const char* table;
        const char* tag;
        const char* field;
        // For a character key this is the field's full length, as with gsno, C(25) and 25. Date
        // keys count as 8.
        int width;
    };
    const std::vector<Case> cases = {
        {"ck", "account", "accn", "accno", 10},           {"ck", "checkout", "checkoutn", "cashino", 10},
        {"ck", "checkout", "checkoutd", "cashdate", 8},   {"ck", "checkout", "checkoutdd", "datadate", 8},
        {"ck", "checkout", "checkouto", "checkno", 10},   {"ck", "checkin", "checkinn", "cashino", 10},
        {"ck", "checkin", "checkind", "cashdate", 8},     {"ck", "checkin", "checkindd", "datadate", 8},
        {"ck", "checkin", "checkino", "checkno", 10},     {"cr", "wkmsg", "wkmsgn", "tradeno", 20},
        {"cr", "wkmsg", "wkmsgd", "tradedate", 8},        {"cr", "svevent", "traden", "tradeno", 10},
        {"cr", "svevent", "gsn", "gsno", 25},             {"cr", "svevent", "ctmn", "ctmno", 10},
        {"cr", "svevent", "goodn", "goodno", 20},
    };
    int seen = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto* tag = ckcr().tableDef(c.db, c.table).tag(c.tag);
        ASSERT_NE(tag, nullptr);
        // Each tag is expected to be a key on a single field. The size is asserted first because
        // the next checks read parts[0].
        ASSERT_EQ(tag->parts.size(), 1);
        EXPECT_EQ(tag->parts[0].field, c.field);
        EXPECT_EQ(tag->parts[0].width, c.width);
        // This expects unique to be true for wkmsgn and false for the other fourteen. The traden
        // tag of svevent is also keyed on tradeno, yet must not be unique.
        EXPECT_EQ(tag->unique, QString(c.tag) == "wkmsgn");
        ++seen;
    }
    // Every tag of both databases is in the table above.
    int declared = 0;
    for (const char* db : {"ck", "cr"})
        for (const auto* t : ckcr().tables(db)) declared += t->tags.size();
    // Both sides should come to 15, nine for ck and six for cr. A new tag without a row above
    // raises only the declared count and fails here.
    EXPECT_EQ(declared, seen);
}

// One expected view. The rows serve three purposes: the view's own properties, the creation order
// per database, and the comparison of its columns with the table named here.
struct ViewCase {
    const char* db;
    const char* name;
    ViewRole role;
    const char* table;
    // Expected both for the view as a whole and for the updatable mark of each of its columns.
    bool sends;
    QStringList keys;
    QStringList order;
    const char* filterField;  // "" when the view takes no parameter
    const char* where;
};

const std::vector<ViewCase>& viewCases() {
    // Within a database the rows must follow creation order, since the expected name lists are
    // built from them.
    static const std::vector<ViewCase> cases = {
        {"ck", "account_v", ViewRole::CodeList, "account", true, {"accno"}, {"accno"}, "", ""},
        {"ck", "checkout_v", ViewRole::CodeList, "checkout", true, {"cashino", "checkno"}, {"checkno"}, "", ""},
        {"cr", "svevent_sv", ViewRole::PickList, "svevent", false, {}, {"tradeno"}, "tradeno", ""},
        {"cr", "svevent_tv", ViewRole::PickList, "svevent", false, {}, {"tradedate", "tradetime"}, "",
         "clsmark <> 1"},
        {"cr", "wkmsg_sv", ViewRole::PickList, "wkmsg", false, {}, {"tradeno"}, "tradeno", ""},
        {"cr", "wkmsg_tv", ViewRole::PickList, "wkmsg", false, {}, {"tradedate", "tradetime"}, "",
         "okmark <> 1"},
    };
    return cases;
}

TEST(CkCrSchema, ViewsInCreationOrderWithKeysParametersAndOrders) {
    std::map<QString, QStringList> order;
    std::map<QString, std::map<ViewRole, int>> roles;
    for (const auto& c : viewCases()) {
        SCOPED_TRACE(c.name);
        order[c.db] << c.name;
        ++roles[c.db][c.role];
        const ViewDef& v = ckcr().viewDef(c.name);
        EXPECT_EQ(v.db, c.db);
        EXPECT_EQ(v.role, c.role);
        EXPECT_EQ(v.table, c.table);
        EXPECT_EQ(v.sendsUpdates, c.sends);
        EXPECT_EQ(v.keyColumns(), c.keys);
        EXPECT_EQ(v.order, c.order);
        EXPECT_EQ(v.filterField, c.filterField);
        // Reading the first character tells an empty filterField from a set one. svevent_sv,
        // filtered on tradeno, must have the operator ">=" and the parameter "pkeyvalue";
        // svevent_tv has no filter field, so both must be empty.
        EXPECT_EQ(v.filterOp, *c.filterField ? ">=" : "");
        EXPECT_EQ(v.parameter, *c.filterField ? "pkeyvalue" : "");
        EXPECT_EQ(v.extraWhere, c.where);
        EXPECT_TRUE(v.joinTable.isEmpty());
        EXPECT_EQ(v.fetchSize, 100);
    }
    // The loop looks up only the views that have a row; comparing the full lists also finds a
    // declared view without one.
    EXPECT_EQ(viewNames(ckcr(), "ck"), order["ck"]);
    EXPECT_EQ(viewNames(ckcr(), "cr"), order["cr"]);
    // No view of checkin; every CR view is a list that writes nothing back.
    EXPECT_EQ(roles["ck"], (std::map<ViewRole, int>{{ViewRole::CodeList, 2}}));
    // The outer parentheses are needed: the preprocessor doesn't treat angle brackets or braces as
    // grouping, so the commas would otherwise split this into extra macro arguments. Map equality
    // also rejects any other role counted for cr.
    EXPECT_EQ(roles["cr"], (std::map<ViewRole, int>{{ViewRole::PickList, 4}}));
}

// Each view carries its table's fields in table order with the table's
// types; only the editing views may write them back.
TEST(CkCrSchema, ViewColumnsMirrorTheirTable) {
    // Literal counts catch a field lost from table and view together, which comparing the two
    // sizes would miss. A new row in viewCases() needs an entry here, because at() throws for an
    // unknown name.
    const std::map<QString, int> columnCounts = {{"account_v", 3},   {"checkout_v", 14}, {"svevent_sv", 103},
                                                 {"svevent_tv", 103}, {"wkmsg_sv", 22},   {"wkmsg_tv", 22}};
    for (const auto& c : viewCases()) {
        SCOPED_TRACE(c.name);
        const ViewDef& v = ckcr().viewDef(c.name);
        const TableDef& t = ckcr().tableDef(c.db, c.table);
        ASSERT_EQ(v.columns.size(), columnCounts.at(c.name));
        // Equal sizes must hold before the loop, which uses one index for both lists.
        ASSERT_EQ(v.columns.size(), t.fields.size());
        for (int i = 0; i < t.fields.size(); ++i) {
            const auto& col = v.columns[i];
            const auto& f = t.fields[i];
            SCOPED_TRACE(f.name.toStdString());
            EXPECT_EQ(col.name, f.name);
            EXPECT_EQ(col.table, t.name);
            // Column name and source field must both equal the table's field name, so these views
            // rename nothing.
            EXPECT_EQ(col.field, f.name);
            EXPECT_EQ(col.declared.typeText(), f.typeText());
            EXPECT_FALSE(col.hidden);
            EXPECT_EQ(col.updatable, c.sends);
        }
    }
}

// The boards' open-items lists: every closed mark but 1 is open, and rows
// come by date, then time as text (hh:mm before hh:mm:ss).
TEST(CkCrSchema, OpenItemsViewsKeepEveryMarkButOne) {
    struct Row {
        const char* tradeno;
        const char* tradedate;
        const char* tradetime;
        int mark;
    };
    // The rows are deliberately out of result order: without sorting, the open ones would come as
    // 0001, 0002, 0004, 0006. Marks 2 and 9 show that the filter excludes just 1, rather than
    // keeping only 0.
    const std::vector<Row> rows = {
        {"0001", "2024-05-21", "12:30:00", 0}, {"0002", "2024-05-21", "12:30", 2},
        {"0003", "2024-05-20", "18:00:00", 1}, {"0004", "2024-05-20", "09:00", 9},
        {"0005", "2024-05-22", "08:00", 1},    {"0006", "2024-05-21", "08:15:00", 0},
    };
    // 0003 and 0005 drop out with mark 1. 0004 has the earliest date; the other three share
    // 2024-05-21 and sort by time text as 08:15:00, 12:30, 12:30:00, where the shorter text comes
    // first as a prefix of the longer.
    const QStringList expected = {"0004", "0006", "0002", "0001"};
    const std::vector<std::pair<const char*, const char*>> views = {{"svevent_tv", "clsmark"},
                                                                   {"wkmsg_tv", "okmark"}};
    const QString conn = QStringLiteral("ckcr_open_items");
    {
        // The connection object and the queries live in this inner block so that they are gone
        // before removeDatabase is called. Qt requires that no connection copy or open query
        // remains by then.
        QSqlDatabase sql = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        sql.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(sql.open()) << sql.lastError().text().toStdString();
        for (const auto& [name, mark] : views) {
            SCOPED_TRACE(name);
            const ViewDef& v = ckcr().viewDef(name);
            const TableDef& t = ckcr().tableDef(v.db, v.table);
            QStringList cols;
            // Columns are created without a type, so SQLite applies no conversion and keeps each
            // value as it was bound. The names are quoted so that none can be taken for a keyword.
            for (const auto& f : t.fields) cols << u'"' + f.name + u'"';
            QSqlQuery q(sql);
            ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(t.name, cols.join(u','))))
                << q.lastError().text().toStdString();
            for (const auto& r : rows) {
                // Placeholders can stand only for values, so the table and the mark column, which
                // differ between the two views, are put into the text. Fields not listed stay
                // NULL.
                q.prepare(QStringLiteral("INSERT INTO \"%1\" (tradeno, tradedate, tradetime, %2) VALUES (?,?,?,?)")
                              .arg(t.name, mark));
                q.addBindValue(r.tradeno);
                q.addBindValue(r.tradedate);
                q.addBindValue(r.tradetime);
                // N(1,0) is held as a real number, I as an integer.
                q.addBindValue(t.field(mark)->type == FieldType::N ? QVariant(double(r.mark)) : QVariant(r.mark));
                ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
            }
            // The view's own condition and order are run as SQL here, not just compared as text.
            // For svevent_tv this gives WHERE clsmark <> 1 ORDER BY tradedate,tradetime. SQLite
            // compares numbers by value, so a stored 1.0 is excluded just like an integer 1.
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT tradeno FROM \"%1\" WHERE %2 ORDER BY %3")
                                   .arg(t.name, v.extraWhere, v.order.join(u','))))
                << q.lastError().text().toStdString();
            QStringList got;
            while (q.next()) got << q.value(0).toString();
            EXPECT_EQ(got, expected);
        }
    }
    // Drops the named connection from Qt's global list, so the name is free again if the test is
    // repeated in the same process.
    QSqlDatabase::removeDatabase(conn);
}

// The other tests use a registry holding only ck and cr. This one ties their results to the
// complete registry, where both databases must show the same tables and views in the same order.
TEST(CkCrSchema, FullRegistryHoldsTheSameDeclarations) {
    const Registry& full = zq::schema::registry();
    for (const char* db : {"ck", "cr"}) {
        SCOPED_TRACE(db);
        EXPECT_EQ(tableNames(full, db), tableNames(ckcr(), db));
        EXPECT_EQ(viewNames(full, db), viewNames(ckcr(), db));
        // Looping over the small registry is enough, since the name lists compared above already
        // reveal a table that exists only in the full one.
        for (const auto* t : ckcr().tables(db)) EXPECT_EQ(layout(full.tableDef(db, t->name)), layout(*t));
    }
}

}  // namespace
