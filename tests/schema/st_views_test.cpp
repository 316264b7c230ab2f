// The views of ST: their declarations and the rows they return on a real
// connection.
#include <gtest/gtest.h>

#include <QDate>
#include <QSet>
#include <QTemporaryDir>

#include <map>
#include <memory>

#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "declared.h"
#include "schema/schema.h"

namespace {

using zq::db::Cursor;
using zq::db::DataSession;
using zq::db::Database;
using zq::db::FieldDef;
using zq::db::Registry;
using zq::db::TableDef;
using zq::db::ViewColumn;
using zq::db::ViewDef;
using zq::db::ViewRole;

// ST alone, tables then views, as the full registry declares them.
const Registry& st() {
    // Built on the first call and kept until the program ends, so the references and pointers the
    // tests take into it stay valid from one test to the next, including the address the fixture
    // hands to its database.
    static const Registry reg = zq::test::declared({zq::schema::declareStTables, zq::schema::declareStViews});
    return reg;
}

const ViewDef& view(const QString& name) { return st().viewDef(name); }

// Returns either the shown or the hidden columns, not both together, in declaration order. For
// sitem_v the default call gives 58 names and hidden = true gives the other 45.
QStringList columnNames(const ViewDef& v, bool hidden = false) {
    QStringList out;
    for (const ViewColumn& c : v.columns)
        if (c.hidden == hidden) out << c.name;
    return out;
}

// The table field a view column reads.
const FieldDef& sourceField(const ViewDef& v, const ViewColumn& c) {
    // A column of the view's own table carries a bare name such as "pitem" and is looked up in the
    // view's database. A joined column carries a qualified one such as "st.ctm".
    QString db = v.db, table = c.table;
    if (table.contains(u'.')) {
        // The database part must be cut off before table is overwritten: "st.ctm" gives db "st"
        // here and then table "ctm".
        db = table.section(u'.', 0, 0);
        table = table.section(u'.', 1);
    }
    // The field pointer is dereferenced directly, so the column has to name a field that its table
    // declares.
    return *st().tableDef(db, table).field(c.field);
}

// Compares storage type, width and decimals and leaves the names out. C(30) against C(20) counts
// as different although both are character fields.
bool sameType(const FieldDef& a, const FieldDef& b) {
    return a.type == b.type && a.width == b.width && a.decimals == b.decimals;
}

// Skipping empty parts makes "" an empty list instead of a list with one empty string. The tables
// below rely on this: a pick list's keys "" must equal an empty keyColumns().
QStringList split(const char* s) { return QString::fromUtf8(s).split(u' ', Qt::SkipEmptyParts); }

// H header, I item, C code list, U update, P pick list.
ViewRole roleOf(char c) {
    // P has no case of its own: it falls to the default together with any letter not listed here,
    // so a new role needs both a letter and a case.
    switch (c) {
    case 'H': return ViewRole::Header;
    case 'I': return ViewRole::Item;
    case 'C': return ViewRole::CodeList;
    case 'U': return ViewRole::Update;
    default: return ViewRole::PickList;
    }
}

// One expected view. Names within a string are separated by spaces, and an empty string stands for
// no names, as in the keys of pick lists.
struct ViewCase {
    const char* name;
    char role;
    const char* table;
    int columns;       // shown columns
    const char* keys;  // key columns, in column order
    // Sort fields, the most significant first. They may differ from the keys: sqitem_v has the
    // keys supno datadate goodno but sorts by supno goodno datadate.
    const char* order;
};

// All 76 views in creation order.
const ViewCase kViews[] = {
    {"ctm_sv", 'P', "ctm", 22, "", "ctmno"},
    {"ctmgood_v", 'H', "ctmgood", 11, "ctmno", "ctmno"},
    {"cgitem_v", 'I', "cgitem", 7, "ctmno goodno", "ctmno goodno"},
    {"squot_v", 'H', "squot", 5, "supno", "supno"},
    {"sqitem_v", 'I', "sqitem", 8, "supno datadate goodno", "supno goodno datadate"},
    {"sup_sv", 'P', "sup", 21, "", "supno"},
    {"goods_sv", 'P', "goods", 24, "", "goodno"},
    {"sales_v", 'C', "sales", 2, "salesno", "salesno"},
    {"sales_sv", 'P', "sales", 2, "", "salesno"},
    {"kind_v", 'C', "kind", 2, "kindno", "line_no"},
    {"bom_v", 'H', "bom", 7, "prodno", "prodno"},
    {"bitem_v", 'I', "bitem", 7, "prodno goodno", "prodno goodno"},
    {"post_v", 'H', "post", 4, "tradeno", "tradeno"},
    {"post_sv", 'P', "post", 4, "", "tradeno"},
    {"psitem_v", 'I', "psitem", 12, "tradeno datadate supno", "tradeno datadate supno"},
    {"quot_sv", 'P', "quot", 33, "", "quotno"},
    {"salc_v", 'H', "salc", 52, "salcno", "salcno"},
    {"salc_sv", 'P', "salc", 16, "", "salcno"},
    {"sitem_v", 'I', "sitem", 58, "salcno goodno shipdate", "goodno shipdate"},
    {"po_v", 'H', "po", 44, "pono", "pono"},
    {"po_sv", 'P', "po", 39, "", "pono"},
    {"pitem_v", 'I', "pitem", 105, "pono goodno shipdate", "pono goodno shipdate"},
    {"sgoods_v", 'H', "sgoods", 6, "tradeno", "tradeno"},
    {"sgoods_sv", 'P', "sgoods", 6, "", "tradeno"},
    {"sgitem_v", 'I', "sgitem", 9, "tradeno goodno stno", "tradeno goodno"},
    {"addr_sv", 'P', "addr", 6, "", "serno"},
    {"cur_v", 'C', "currency", 4, "curtype", "curtype"},
    {"showsc_sv", 'P', "sitem", 15, "", "salcno goodno"},
    {"require_v", 'H', "require", 8, "reqno", "reqno"},
    {"require_sv", 'P', "require", 6, "", "reqno"},
    {"reqitem_v", 'I', "reqitem", 71, "reqno line_no", "line_no"},
    {"qitem_v", 'I', "qitem", 50, "quotno line_no", "quotno line_no"},
    {"quot_v", 'H', "quot", 52, "quotno", "quotno"},
    {"cashotra_v", 'I', "cashotra", 4, "cashino tradeno", "tradeno cashino"},
    {"cashout_v", 'H', "cashout", 22, "cashino", "cashino"},
    {"cashout_sv", 'P', "cashout", 23, "", "cashino"},
    {"ctmp_v", 'H', "ctmp", 65, "ctmno", "ctmno"},
    {"cpitem_v", 'I', "cpitem", 10, "ctmno line_no goodno", "ctmno line_no goodno"},
    {"ctmgrade_v", 'C', "ctmgrade", 2, "gradeno", "gradeno"},
    {"market_v", 'C', "market", 2, "markno", "markno"},
    {"comein_v", 'C', "comein", 2, "comeinno", "comeinno"},
    {"ctmp_sv", 'P', "ctmp", 3, "", "ctmno"},
    {"ctmgrade_sv", 'P', "ctmgrade", 2, "", "gradeno"},
    {"market_sv", 'P', "market", 2, "", "markno"},
    {"ssalc_v", 'H', "ssalc", 41, "salcno", "salcno"},
    {"ssitem_v", 'I', "ssitem", 25, "salcno goodno shipdate", "salcno goodno shipdate"},
    {"ssalc_sv", 'P', "ssalc", 35, "", "salcno"},
    {"sshowsc_sv", 'P', "ssitem", 25, "", "salcno goodno"},
    {"com_sv", 'P', "com", 3, "", "comno"},
    {"inp_v", 'H', "inp", 47, "tradeno", "tradeno"},
    {"ipitem_v", 'I', "ipitem", 27, "tradeno line_no", "tradeno line_no"},
    {"inp_sv", 'P', "inp", 42, "", ""},
    {"daycurr_v", 'H', "daycurr", 2, "tradeno", "tradeno"},
    {"dcurritem_v", 'I', "dcurritem", 11, "tradeno curtype", "tradeno line_no"},
    {"cur_sv", 'P', "currency", 4, "", "curtype"},
    {"qwksheet_v", 'I', "qwksheet", 32, "quotno line_no", "quotno line_no"},
    {"docnote_sv", 'P', "docnote", 3, "", "helpno"},
    {"pitem_sv", 'P', "pitem", 11, "", "pono"},
    {"outp_sv", 'P', "outp", 45, "", "tradeno"},
    {"opitem_v", 'I', "opitem", 47, "tradeno line_no", "tradeno line_no"},
    {"inpback_v", 'H', "inpback", 28, "tradeno", "tradeno"},
    {"inpback_sv", 'P', "inpback", 29, "", "tradeno"},
    {"ibitem_v", 'I', "ibitem", 24, "tradeno line_no", "tradeno line_no"},
    {"cashotrb_v", 'I', "cashotrb", 3, "cashino tradeno", "cashino tradeno"},
    {"outp_v", 'H', "outp", 44, "tradeno", "tradeno"},
    {"outpback_v", 'H', "outback", 28, "tradeno", "tradeno"},
    {"outpback_sv", 'P', "outback", 29, "", "tradeno"},
    {"obitem_v", 'I', "obitem", 27, "tradeno line_no", "tradeno line_no"},
    {"goods_uv", 'U', "goods", 103, "goodno", "goodno"},
    {"ctm_uv", 'U', "ctm", 90, "ctmno", "ctmno"},
    {"stock_v", 'C', "stock", 2, "stno", "stno"},
    {"stcashin_v", 'H', "stcashin", 22, "cashino", "cashino"},
    {"stcashtra_v", 'I', "stcashtra", 4, "cashino tradeno", "cashino tradeno"},
    {"stcashtrb_v", 'I', "stcashtrb", 3, "cashino tradeno", "cashino tradeno"},
    {"stcashin_sv", 'P', "stcashin", 23, "", "cashino"},
    {"stock_sv", 'P', "stock", 2, "", "stno"},
};

// Compares the registry with kViews by position, so two views declared in swapped order fail at
// both rows even though the count still agrees. A new view needs its row at the matching place in
// the table.
TEST(StViews, CreationOrderRolesColumnsKeysAndOrders) {
    const auto views = st().views("st");
    // Has to stop the test on a mismatch, because the loop runs to the size of views and indexes
    // kViews with the same number.
    ASSERT_EQ(views.size(), int(std::size(kViews)));
    for (int i = 0; i < views.size(); ++i) {
        const ViewCase& c = kViews[i];
        const ViewDef& v = *views[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(v.name, c.name);
        EXPECT_EQ(v.role, roleOf(c.role));
        EXPECT_EQ(v.table, c.table);
        // Counts shown columns only; the hidden ones of sitem_v and qitem_v are checked by name in
        // NarrowViewsCarryTheRestHidden.
        EXPECT_EQ(columnNames(v).size(), c.columns);
        EXPECT_EQ(v.keyColumns(), split(c.keys));
        EXPECT_EQ(v.order, split(c.order));
    }
}

// Sorts the views into six kinds, pick lists being split by whether they take the typed key. The
// expected counts add up to the 76 rows of kViews: 18 + 21 + 7 + 2 + 26 + 2.
TEST(StViews, CountsPerRole) {
    std::map<QString, int> counts;
    QStringList sendsUpdates, bigFetch;
    for (const ViewDef* v : st().views("st")) {
        // Stays empty for a role without a case below. Such a view would be counted under an empty
        // name and make the map comparison fail.
        QString kind;
        switch (v->role) {
        case ViewRole::Header: kind = "header"; break;
        case ViewRole::Item: kind = "item"; break;
        case ViewRole::CodeList: kind = "code-list"; break;
        case ViewRole::Update: kind = "update"; break;
        // The two views counted as unfiltered are inp_sv and pitem_sv, whose parameter is empty;
        // PickListsStartAtTheTypedKey checks them by name.
        case ViewRole::PickList: kind = v->parameter == "pkeyvalue" ? "pick-list" : "unfiltered"; break;
        }
        ++counts[kind];
        if (v->sendsUpdates) sendsUpdates << v->name;
        // Collects name and size together, so the check below fails both when another view departs
        // from 100 and when showsc_sv gets a size other than 1000.
        if (v->fetchSize != 100) bigFetch << v->name + u':' + QString::number(v->fetchSize);
        // The ending of the name tells the kind.
        EXPECT_EQ(v->name.endsWith("_sv"), v->role == ViewRole::PickList) << v->name.toStdString();
        EXPECT_EQ(v->name.endsWith("_uv"), v->role == ViewRole::Update) << v->name.toStdString();
    }
    const std::map<QString, int> expected = {{"header", 18}, {"item", 21},      {"code-list", 7},
                                             {"update", 2},  {"pick-list", 26}, {"unfiltered", 2}};
    // Comparing whole maps also catches a kind that is missing or was not expected, which single
    // lookups would not.
    EXPECT_EQ(counts, expected);
    // 48 is the number of views that are not pick lists: 18 headers, 21 items, 7 code lists and 2
    // update views.
    EXPECT_EQ(sendsUpdates.size(), 48);
    EXPECT_EQ(bigFetch, QStringList{"showsc_sv:1000"});
    // The registry under test holds the declarations of ST alone, so asking for another database
    // name must give an empty list.
    EXPECT_TRUE(st().views("tr").isEmpty());
}

// Item views read the key column of their header view's current row.
TEST(StViews, ItemViewParameters) {
    // The parameter is written as header view, dot, key column. It names the view and not its
    // table: obitem_v reads outpback_v.tradeno although that view's table is outback.
    struct Case {
        const char* view;
        const char* field;
        const char* parameter;
    };
    const Case cases[] = {
        {"cgitem_v", "ctmno", "ctmgood_v.ctmno"},       {"sqitem_v", "supno", "squot_v.supno"},
        {"bitem_v", "prodno", "bom_v.prodno"},          {"psitem_v", "tradeno", "post_v.tradeno"},
        {"sitem_v", "salcno", "salc_v.salcno"},         {"pitem_v", "pono", "po_v.pono"},
        {"sgitem_v", "tradeno", "sgoods_v.tradeno"},    {"reqitem_v", "reqno", "require_v.reqno"},
        {"qitem_v", "quotno", "quot_v.quotno"},         {"cashotra_v", "cashino", "cashout_v.cashino"},
        {"cpitem_v", "ctmno", "ctmp_v.ctmno"},          {"ssitem_v", "salcno", "ssalc_v.salcno"},
        {"ipitem_v", "tradeno", "inp_v.tradeno"},       {"dcurritem_v", "tradeno", "daycurr_v.tradeno"},
        {"qwksheet_v", "quotno", "quot_v.quotno"},      {"opitem_v", "tradeno", "outp_v.tradeno"},
        {"ibitem_v", "tradeno", "inpback_v.tradeno"},   {"cashotrb_v", "cashino", "cashout_v.cashino"},
        {"obitem_v", "tradeno", "outpback_v.tradeno"},  {"stcashtra_v", "cashino", "stcashin_v.cashino"},
        {"stcashtrb_v", "cashino", "stcashin_v.cashino"},
    };
    // Remembers the views covered by the table, so that the last loop can check that the remaining
    // ones do not filter with "=".
    QSet<QString> seen;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef& v = view(c.view);
        EXPECT_EQ(v.role, ViewRole::Item);
        EXPECT_EQ(v.filterField, c.field);
        EXPECT_EQ(v.filterOp, "=");
        EXPECT_EQ(v.parameter, c.parameter);
        // The parameter names the key of a header view of ST, which may be declared later.
        const ViewDef* header = st().findView(v.parameter.section(u'.', 0, 0));
        // Ends the test when the header view is not found, since the next lines dereference the
        // pointer.
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->role, ViewRole::Header);
        // The header must have exactly one key column, the one after the dot. For "salc_v.salcno"
        // the view looked up is salc_v and its key list must be just salcno.
        EXPECT_EQ(header->keyColumns(), QStringList{v.parameter.section(u'.', 1)});
        seen << c.view;
    }
    // No other view takes a parameter of this kind.
    for (const ViewDef* v : st().views("st"))
        if (!seen.contains(v->name)) {
            // A new item view filtered with "=" fails here until it gets a row in cases, which
            // keeps that table complete.
            EXPECT_NE(v->filterOp, "=") << v->name.toStdString();
        }
}

TEST(StViews, PickListsStartAtTheTypedKey) {
    // Maps each filtered pick list to one field that serves twice: as the field compared with the
    // typed key and as the first sort field.
    const std::map<QString, QString> filters = {
        {"ctm_sv", "ctmno"},         {"sup_sv", "supno"},       {"goods_sv", "goodno"},
        {"sales_sv", "salesno"},     {"post_sv", "tradeno"},    {"quot_sv", "quotno"},
        {"salc_sv", "salcno"},       {"po_sv", "pono"},         {"sgoods_sv", "tradeno"},
        {"addr_sv", "serno"},        {"showsc_sv", "salcno"},   {"require_sv", "reqno"},
        {"cashout_sv", "cashino"},   {"ctmp_sv", "ctmno"},      {"ctmgrade_sv", "gradeno"},
        {"market_sv", "markno"},     {"ssalc_sv", "salcno"},    {"sshowsc_sv", "salcno"},
        {"com_sv", "comno"},         {"cur_sv", "curtype"},     {"docnote_sv", "helpno"},
        {"outp_sv", "tradeno"},      {"inpback_sv", "tradeno"}, {"outpback_sv", "tradeno"},
        {"stcashin_sv", "cashino"},  {"stock_sv", "stno"},
    };
    // A name entered twice would be dropped silently by the map, and this count reveals it. With
    // the two unfiltered lists below, the 26 make up the 28 pick lists.
    ASSERT_EQ(filters.size(), 26u);
    for (const auto& [name, field] : filters) {
        SCOPED_TRACE(name.toStdString());
        const ViewDef& v = view(name);
        EXPECT_EQ(v.filterField, field);
        // With ">=" on the leading sort field, the result is the tail of the full list. A key that
        // matches no row still gives a useful start: "C0015" begins at C002.
        EXPECT_EQ(v.filterOp, ">=");
        EXPECT_EQ(v.parameter, "pkeyvalue");
        // The list starts at the key it is ordered by.
        EXPECT_EQ(v.order.value(0), field);
    }
    // Two lists return every row whatever key the pick window holds.
    for (const char* name : {"inp_sv", "pitem_sv"}) {
        EXPECT_TRUE(view(name).filterField.isEmpty()) << name;
        EXPECT_TRUE(view(name).parameter.isEmpty()) << name;
    }
    // No view carries a fixed condition: deleted rows are gone for real.
    for (const ViewDef* v : st().views("st")) EXPECT_TRUE(v->extraWhere.isEmpty()) << v->name.toStdString();
}

TEST(StViews, Joins) {
    // One expected join. The field pair may use different names, as in bom_v, where prodno of the
    // main table meets goodno of st.goods.
    struct Case {
        const char* view;
        const char* table;
        const char* on;  // main field, then the joined table's field
        // False means an inner join, which drops a row without a partner. Four lists use it:
        // outp_sv, inpback_sv, outpback_sv and stcashin_sv.
        bool left;
        const char* columns;
    };
    const Case cases[] = {
        {"ctmgood_v", "st.ctm", "ctmno ctmno", true,
         "ctmname shortname tel1 fax1 mobtel attention ectmname abbrname"},
        {"squot_v", "st.sup", "supno supno", true, "supname shortname"},
        {"bom_v", "st.goods", "prodno goodno", true, "goodname unit"},
        {"po_v", "st.sup", "supno supno", true, "supname tel1 fax1 attention esupname abbrname"},
        {"po_sv", "st.sup", "supno supno", true, "supname"},
        {"sgoods_v", "st.ctm", "ctmno ctmno", true, "ctmname"},
        {"sgoods_sv", "st.ctm", "ctmno ctmno", true, "ctmname"},
        {"showsc_sv", "st.goods", "goodno goodno", true, "goodname unit desc1"},
        {"cashout_sv", "st.sup", "supno supno", true, "supname"},
        {"ssalc_v", "st.ctm", "ctmno ctmno", true, "ctmname tel1 fax1 attention addr1 addr2 addr3 addr4 ectmname"},
        {"ssalc_sv", "st.ctm", "ctmno ctmno", true, "ctmname ectmname abbrname"},
        {"inp_v", "st.sup", "supno supno", true, "supname tel1 tel2 fax1 attention esupname abbrname mobtel"},
        {"inp_sv", "st.sup", "supno supno", true, "supname esupname abbrname"},
        {"pitem_sv", "st.goods", "goodno goodno", true, "goodname"},
        {"outp_sv", "st.ctm", "ctmno ctmno", false, "ctmname"},
        {"inpback_sv", "st.sup", "supno supno", false, "supname"},
        {"outpback_sv", "st.ctm", "ctmno ctmno", false, "ctmname"},
        {"stcashin_sv", "st.ctm", "ctmno ctmno", false, "ctmname"},
    };
    QSet<QString> joined;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        const ViewDef& v = view(c.view);
        EXPECT_EQ(v.joinTable, c.table);
        EXPECT_EQ(QStringList({v.joinField, v.joinTableField}), split(c.on));
        EXPECT_EQ(v.leftJoin, c.left);
        QStringList fromJoin;
        for (const ViewColumn& col : v.columns) {
            // Joined columns carry the same qualified name as joinTable, while the view's own
            // columns carry a bare table name, so this comparison separates the two.
            if (col.table != v.joinTable) continue;
            fromJoin << col.name;
            // A joined column belongs to another table's row. It may be neither written back nor
            // used to identify the row being updated.
            EXPECT_FALSE(col.updatable) << col.name.toStdString();
            EXPECT_FALSE(col.key) << col.name.toStdString();
        }
        EXPECT_EQ(fromJoin, split(c.columns));
        joined << c.view;
    }
    for (const ViewDef* v : st().views("st"))
        if (!joined.contains(v->name)) {
            // A view that gains a join has to be added to cases, otherwise it fails here.
            EXPECT_TRUE(v->joinTable.isEmpty()) << v->name.toStdString();
        }
}

// Every column whose type in the view differs from its field, over all views.
TEST(StViews, DeclaredTypesThatDifferFromTheirFields) {
    // Gathers the differences over all views and compares them in one go, so a narrowing that is
    // added, lost or changed shows up by name. The order is that of the views, then of their
    // columns.
    QStringList differing;
    for (const ViewDef* v : st().views("st"))
        for (const ViewColumn& c : v->columns) {
            const FieldDef& f = sourceField(*v, c);
            if (sameType(c.declared, f)) continue;
            differing << QStringLiteral("%1.%2 %3 as %4").arg(v->name, c.name, f.typeText(), c.declared.typeText());
            // Writing such a column back would replace the field with its converted value: a
            // 60-byte address read as C(30) would lose its second half.
            EXPECT_FALSE(c.updatable) << v->name.toStdString() << '.' << c.name.toStdString();
        }
    EXPECT_EQ(differing, QStringList({
                             "ctmgood_v.attention C(30) as C(20)",
                             "goods_sv.desc1 M as C(250)",
                             "goods_sv.desc2 M as C(250)",
                             "showsc_sv.desc1 M as C(250)",
                             "ssalc_v.addr1 C(60) as C(30)",
                             "ssalc_v.addr2 C(60) as C(30)",
                             "ssalc_v.addr3 C(60) as C(30)",
                             "ssalc_v.addr4 C(60) as C(30)",
                         }));
}

// Editing views write exactly their own table's columns; pick lists write nothing.
TEST(StViews, UpdatableColumns) {
    for (const ViewDef* v : st().views("st")) {
        SCOPED_TRACE(v->name.toStdString());
        for (const ViewColumn& c : v->columns) {
            // False for joined columns, whose table name has the database in front: in po_v, supno
            // comes from "po" and may be written, while supname comes from "st.sup" and may not.
            const bool own = c.table == v->table;
            const bool converted = !sameType(c.declared, sourceField(*v, c));
            // An equality and not an implication, so it fails in both directions: for a column
            // that is writable without meeting the three conditions, and for one that meets them
            // but is read-only.
            EXPECT_EQ(c.updatable, v->sendsUpdates && own && !converted) << c.name.toStdString();
            // Together with the check above, this ties key columns to the view's own table and
            // their unconverted field type.
            if (c.key) {
                EXPECT_TRUE(c.updatable) << c.name.toStdString();
            }
        }
        if (v->role == ViewRole::PickList) {
            EXPECT_TRUE(v->keyColumns().isEmpty());
        }
    }
}

// Narrow editing views show some fields and carry the rest hidden, in table order.
TEST(StViews, NarrowViewsCarryTheRestHidden) {
    // Builds numbered names kind by kind, both bounds included: {"gcolor", "gqty"} from 1 to 2
    // gives gcolor1 gcolor2 gqty1 gqty2. The kinds must therefore stand in table order.
    auto groups = [](const QStringList& kinds, int from, int to) {
        QStringList out;
        for (const QString& k : kinds)
            for (int i = from; i <= to; ++i) out << k + QString::number(i);
        return out;
    };
    const ViewDef& sitem = view("sitem_v");
    // Checks where the plain columns end. The 28 up to meas and five groups of six make the 58
    // shown columns listed in kViews.
    EXPECT_EQ(columnNames(sitem).mid(0, 28).last(), "meas");
    EXPECT_EQ(columnNames(sitem).mid(28), groups({"gcolor", "gqty", "ctmgno", "gnote", "ctnno"}, 1, 6));
    // The same five groups go on from 7 to 15, which is 45 hidden columns. Shown and hidden parts
    // together cover numbers 1 to 15 without a gap or an overlap.
    EXPECT_EQ(columnNames(sitem, true), groups({"gcolor", "gqty", "ctmgno", "gnote", "ctnno"}, 7, 15));

    const ViewDef& qitem = view("qitem_v");
    // 32 plain columns and three groups of six make the 50 shown columns; 27 more are hidden. This
    // view has no gqty group.
    EXPECT_EQ(columnNames(qitem).mid(0, 32).last(), "pquan");
    EXPECT_EQ(columnNames(qitem).mid(32), groups({"gcolor", "ctmgno", "gnote"}, 1, 6));
    EXPECT_EQ(columnNames(qitem, true), groups({"gcolor", "ctmgno", "gnote"}, 7, 15));

    // Hidden columns still write back; every other view shows all it carries.
    for (const ViewDef* v : st().views("st")) {
        for (const ViewColumn& c : v->columns)
            if (c.hidden) {
                EXPECT_TRUE(c.updatable) << v->name.toStdString() << '.' << c.name.toStdString();
            }
        if (v->name != "sitem_v" && v->name != "qitem_v") {
            EXPECT_TRUE(columnNames(*v, true).isEmpty()) << v->name.toStdString();
        }
    }
}

// Column lists that leave the table order.
TEST(StViews, ReorderedColumnLists) {
    // Gives a table's field names in declared order, the base against which the reordered lists
    // are compared.
    auto fields = [](const char* table) {
        QStringList out;
        for (const FieldDef& f : st().tableDef("st", table).fields) out << f.name;
        return out;
    };
    // Every order field, with buyno after titleno and oamount, chaamt after pamt3.
    const QStringList salc = columnNames(view("salc_v"));
    // Sorted copies compare the contents regardless of order, so a field that is missing, extra or
    // doubled is found first. The position checks after that use the unsorted salc.
    QStringList sorted = salc, table = fields("salc");
    sorted.sort();
    table.sort();
    EXPECT_EQ(sorted, table);
    EXPECT_EQ(salc.indexOf("buyno"), salc.indexOf("titleno") + 1);
    EXPECT_EQ(salc.mid(salc.indexOf("pamt3") + 1, 3), QStringList({"oamount", "chaamt", "clsmark"}));
    EXPECT_EQ(salc.mid(0, 7), QStringList({"salcno", "datadate", "ctmno", "taxmark", "tamount", "tax", "rem"}));

    // The quotation fields up to dts without quotno2, salesno and vaidity moved forward.
    const QStringList quot = columnNames(view("quot_sv"));
    // The + 1 keeps dts itself in the list; the fields after it are not part of the view.
    QStringList expected = fields("quot").mid(0, fields("quot").indexOf("dts") + 1);
    expected.removeAll("quotno2");
    // The two moves depend on their order. With salesno at index 2 first, vaidity lands at 3 and
    // ctmno shifts to 4. Done the other way round, inserting salesno would push vaidity on to 4.
    expected.move(expected.indexOf("salesno"), 2);
    expected.move(expected.indexOf("vaidity"), 3);
    EXPECT_EQ(quot, expected);
    EXPECT_EQ(quot.mid(0, 5), QStringList({"quotno", "datadate", "salesno", "vaidity", "ctmno"}));

    // The goods name stands between the order line's columns.
    EXPECT_EQ(columnNames(view("pitem_sv")),
              split("pono datadate supno goodno shipdate tradeqty saleprice shipqty clsmark goodname curtype"));
    // The column follows goodname from st.goods but still comes from the order line, so its
    // position must not be taken as a sign of its table.
    EXPECT_EQ(view("pitem_sv").column("curtype")->table, "pitem");
    EXPECT_EQ(columnNames(view("showsc_sv")),
              split("salcno datadate ctmno goodno shipdate tradeqty saleprice shipqty clsmark curtype packing cost "
                    "goodname unit desc1"));
    EXPECT_EQ(columnNames(view("docnote_sv")), split("helpno topic details"));
    EXPECT_EQ(columnNames(view("require_sv")), split("reqno salcno1 salcno2 salcno3 salcno4 salcno5"));
    // Index 14 is where the tail of the list begins: 14 columns before it and these 8 make the 22
    // of kViews.
    EXPECT_EQ(columnNames(view("ctm_sv")).mid(14), split("abbrname addr1 addr2 addr3 addr4 curtype dts addressc"));
    EXPECT_EQ(columnNames(view("sup_sv")).mid(0, 4), split("supno datadate supname shortname"));
    EXPECT_EQ(columnNames(view("goods_sv")).mid(13, 7),
              split("desc1 desc2 listprice1 listprice2 listprice3 listprice4 listprice5"));
    // Receipt lines have tpay before tdis, payment lines the other way round.
    EXPECT_EQ(columnNames(view("stcashtra_v")), split("cashino tradeno tpay tdis"));
    EXPECT_EQ(columnNames(view("cashotra_v")), split("cashino tradeno tdis tpay"));
}

// Ties the local registry to the one with all declarations. Names and their order are compared,
// not the details of each view.
TEST(StViews, FullRegistryHoldsTheSameViews) {
    QStringList local, full;
    for (const ViewDef* v : st().views("st")) local << v->name;
    for (const ViewDef* v : zq::schema::registry().views("st")) full << v->name;
    EXPECT_EQ(full, local);
}

// ST built on SQLite with a few rows in the tables the views read.
class StViewRows : public ::testing::Test {
protected:
    // Runs before each test, so each gets a newly filled database in its own temporary folder and
    // cannot see rows another test has changed. The order matters: the tables must exist before
    // seed() inserts into them.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        zq::db::OpenOptions o;
        o.dataFolder = m_dir.path();
        o.tempFolder = m_dir.path();
        m_db = Database::open(o);
        // Passes a pointer to the static registry, which outlives the fixture and its database.
        m_db->setRegistry(&st());
        for (const TableDef* t : st().tables("st")) m_db->createTable(*t);
        seed();
    }

    // Inserts one row; values must match columns in number and order. For stock with stno it runs
    // INSERT INTO st."stock" ("stno") VALUES (?). Columns not named are left to the table's
    // defaults.
    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList quoted, marks;
        for (const QString& c : columns) {
            // The quotes let a name that is also an SQL keyword pass as an identifier.
            quoted << u'"' + c + u'"';
            marks << QStringLiteral("?");
        }
        const QString sql = QStringLiteral("INSERT INTO st.\"%1\" (%2) VALUES (%3)");
        // Passing the three texts in one arg() call fills the markers in a single pass, so a
        // percent sign in one text is not taken for a marker. The values are bound and need no
        // escaping.
        m_db->exec(sql.arg(table, quoted.join(u','), marks.join(u',')), values);
    }

    // The rows are chosen so that a wrong join, filter or sort changes a result. Several are
    // inserted out of key order, so that insertion order cannot pass for a sorted list.
    void seed() {
        // 30 bytes in Big5.
        const QString longAttention = QString::fromUtf8("王大明王大明王大明王大明王大明");
        insert("ctm", {"ctmno", "ctmname", "attention", "addr1"},
               {"C001", "甲公司", longAttention, QString(60, u'a')});
        insert("ctm", {"ctmno", "ctmname"}, {"C002", "乙公司"});
        insert("ctm", {"ctmno", "ctmname"}, {"C003", "丙公司"});
        insert("sup", {"supno", "supname"}, {"S01", "Supplier one"});
        insert("sup", {"supno", "supname"}, {"S02", "Supplier two"});
        // desc1 is longer than the 250 bytes its views declare and must be cut; desc2 is shorter
        // and must come through unchanged.
        insert("goods", {"goodno", "goodname", "desc1", "desc2"}, {"G1", "Bolt", QString(300, u'x'), "short"});
        for (const char* s : {"W1", "W2", "W3"}) insert("stock", {"stno"}, {s});

        // Documents whose partner is on file, missing or blank.
        insert("outp", {"tradeno", "ctmno"}, {"T01", "C001"});
        // C999 is not in ctm, so the inner join of outp_sv drops T02 and lists T01 and T03.
        insert("outp", {"tradeno", "ctmno"}, {"T02", "C999"});
        insert("outp", {"tradeno", "ctmno"}, {"T03", "C002"});
        insert("outback", {"tradeno", "ctmno"}, {"B01", "C003"});
        insert("outback", {"tradeno", "ctmno"}, {"B02", ""});
        insert("inp", {"tradeno", "supno"}, {"R02", "S01"});
        insert("inp", {"tradeno", "supno"}, {"R01", ""});
        insert("inpback", {"tradeno", "supno"}, {"N01", "S02"});
        insert("inpback", {"tradeno", "supno"}, {"N02", "S99"});
        insert("cashout", {"cashino", "supno"}, {"P01", "S01"});
        insert("cashout", {"cashino", "supno"}, {"P02", "S77"});
        insert("cashout", {"cashino", "supno"}, {"P03", "S01"});
        insert("stcashin", {"cashino", "ctmno"}, {"K01", "C001"});
        insert("stcashin", {"cashino", "ctmno"}, {"K02", "C404"});
        // O2 goes in before O1, so pitem_sv returns O1 first only if it really sorts by pono.
        insert("pitem", {"pono", "goodno"}, {"O2", "G1"});
        insert("pitem", {"pono", "goodno"}, {"O1", "G404"});
        insert("ctmgood", {"ctmno"}, {"C001"});
        insert("ssalc", {"salcno", "ctmno"}, {"SS1", "C001"});

        // Order lines: line numbers and goods codes sort differently.
        insert("salc", {"salcno"}, {"A1"});
        insert("salc", {"salcno"}, {"A2"});
        // gcolor7 lies just past the shown range 1 to 6, so this value reaches the view only
        // through a hidden column.
        insert("sitem", {"salcno", "goodno", "shipdate", "line_no", "gcolor7"}, {"A1", "G2", "2024-03-01", 1, "red"});
        insert("sitem", {"salcno", "goodno", "shipdate", "line_no"}, {"A1", "G1", "2024-05-01", 2});
        insert("sitem", {"salcno", "goodno", "shipdate", "line_no"}, {"A1", "G1", "2024-01-01", 3});
        insert("sitem", {"salcno", "goodno", "shipdate"}, {"A2", "G404", "2024-02-01"});
        // A3 has no row in salc. The line therefore appears in showsc_sv, which does not go
        // through a header, but under no row of salc_v.
        insert("sitem", {"salcno", "goodno", "shipdate"}, {"A3", "G1", "2024-02-01"});

        insert("quot", {"quotno"}, {"Q1"});
        insert("quot", {"quotno"}, {"Q2"});
        // As numbers the four lines sort 1, 1.5, 2, 10 and give GB GZ GD GA. Sorted as text, 10
        // would come before 2, and sorted by goods code GA would come first.
        insert("qitem", {"quotno", "line_no", "goodno", "gnote15"}, {"Q1", 10, "GA", "last note"});
        insert("qitem", {"quotno", "line_no", "goodno"}, {"Q1", 2, "GD"});
        insert("qitem", {"quotno", "line_no", "goodno"}, {"Q1", 1.5, "GZ"});
        insert("qitem", {"quotno", "line_no", "goodno"}, {"Q1", 1, "GB"});

        insert("cashotra", {"cashino", "tradeno"}, {"P01", "R2"});
        insert("cashotra", {"cashino", "tradeno"}, {"P01", "R1"});
        insert("cashotra", {"cashino", "tradeno"}, {"P02", "R3"});
        insert("cashotrb", {"cashino", "tradeno"}, {"P02", "N01"});

        insert("daycurr", {"tradeno"}, {"D1"});
        insert("dcurritem", {"tradeno", "line_no", "curtype"}, {"D1", 2, "AUD"});
        insert("dcurritem", {"tradeno", "line_no", "curtype"}, {"D1", 1, "USD"});
    }

    // The values of `columns` of every row, in the cursor's order, joined by '|'.
    static QStringList rows(Cursor& c, const QStringList& columns) {
        // Walks the cursor from the first row and leaves it past the last one. A caller that needs
        // a current row afterwards has to move the cursor again.
        QStringList out;
        for (c.top(); !c.eof(); c.skip()) {
            QStringList parts;
            for (const QString& col : columns) {
                const QVariant v = c.value(col);
                // Dates are written as 2024-01-01, which also sorts correctly as text. A missing
                // value becomes an empty part, so a row without a partner reads "P02|".
                parts << (v.metaType().id() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString());
            }
            out << parts.join(u'|');
        }
        return out;
    }

    // Declared before m_db and therefore destroyed after it, so the database object is gone by the
    // time the folder is deleted.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

TEST_F(StViewRows, PickListsFromTheTypedKey) {
    struct Case {
        const char* view;
        const char* pkeyvalue;
        const char* keys;  // first column of the rows, in order
    };
    const Case cases[] = {
        {"ctm_sv", "", "C001 C002 C003"},
        {"ctm_sv", "C002", "C002 C003"},
        {"ctm_sv", "C0015", "C002 C003"},  // between two codes
        {"ctm_sv", "D", ""},               // past the last code
        {"stock_sv", "W2", "W2 W3"},
        {"goods_sv", "", "G1"},
        // Inner joins drop documents whose partner is missing or blank.
        {"outp_sv", "", "T01 T03"},
        {"outpback_sv", "", "B01"},
        {"inpback_sv", "", "N01"},
        {"stcashin_sv", "", "K01"},
        // A left join keeps them.
        {"cashout_sv", "", "P01 P02 P03"},
        {"cashout_sv", "P02", "P02 P03"},
        {"showsc_sv", "A2", "A2 A3"},
        // These two ignore the key.
        {"pitem_sv", "ZZZ", "O1 O2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " from '" + c.pkeyvalue + "'");
        // A new session for each case keeps the typed key and the open cursors of one case out of
        // the next.
        DataSession s(*m_db, st());
        Cursor& cur = s.openView(c.view, false);
        s.setPkeyvalue(c.pkeyvalue);
        // The key is set after the view is opened and before this call, so the rows compared below
        // are those of the new key.
        ASSERT_TRUE(cur.requery());
        EXPECT_EQ(rows(cur, {view(c.view).columns[0].name}), split(c.keys));
    }
    // Every receipt, in no defined order, whatever the key.
    DataSession s(*m_db, st());
    Cursor& inp = s.openView("inp_sv", false);
    s.setPkeyvalue("ZZZ");
    ASSERT_TRUE(inp.requery());
    // inp_sv has no sort order, so the rows are sorted here before they are compared. Both must
    // appear although "ZZZ" lies past their keys.
    QStringList got = rows(inp, {"tradeno", "supname"});
    got.sort();
    EXPECT_EQ(got, QStringList({"R01|", "R02|Supplier one"}));
}

TEST_F(StViewRows, JoinedColumns) {
    DataSession s(*m_db, st());
    EXPECT_EQ(rows(s.openView("cashout_sv"), {"cashino", "supname"}),
              QStringList({"P01|Supplier one", "P02|", "P03|Supplier one"}));
    // ctmno is the document's own column and ctmname the customer's. T02 is missing because its
    // customer is not on file, unlike P02 above, which the left join keeps with an empty name.
    EXPECT_EQ(rows(s.openView("outp_sv"), {"tradeno", "ctmno", "ctmname"}),
              QStringList({"T01|C001|甲公司", "T03|C002|乙公司"}));
    EXPECT_EQ(rows(s.openView("pitem_sv"), {"pono", "goodname"}), QStringList({"O1|", "O2|Bolt"}));
    // A line whose goods are not on file keeps its place without a name.
    QStringList lines = rows(s.openView("showsc_sv"), {"salcno", "goodno", "shipdate", "goodname"});
    // The view sorts by salcno and goodno only, which leaves the two G1 lines of A1 tied. Sorting
    // the joined texts settles them by ship date.
    lines.sort();
    EXPECT_EQ(lines, QStringList({"A1|G1|2024-01-01|Bolt", "A1|G1|2024-05-01|Bolt", "A1|G2|2024-03-01|",
                                  "A2|G404|2024-02-01|", "A3|G1|2024-02-01|Bolt"}));
}

// Columns declared narrower than their field deliver the leftmost bytes.
TEST_F(StViewRows, NarrowedColumnsAreCut) {
    struct Case {
        const char* view;
        const char* column;
        QString expected;
    };
    const Case cases[] = {
        {"ctmgood_v", "attention", QString::fromUtf8("王大明王大明王大明王")},  // 20 of 30 bytes
        {"ssalc_v", "addr1", QString(30, u'a')},
        {"goods_sv", "desc1", QString(250, u'x')},
        {"goods_sv", "desc2", "short"},
        {"showsc_sv", "desc1", QString(250, u'x')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.view) + "." + c.column);
        DataSession s(*m_db, st());
        Cursor& cur = s.openView(c.view);
        // The first row is enough: ctmgood_v, ssalc_v and goods_sv have one row each, and
        // showsc_sv begins with a G1 line, whose goods carry the long text.
        cur.top();
        ASSERT_FALSE(cur.eof());
        EXPECT_EQ(cur.text(c.column), c.expected);
    }
    // The table keeps the whole text.
    EXPECT_EQ(m_db->scalar("SELECT length(attention) FROM st.ctm WHERE ctmno = 'C001'").toInt(), 15);
}

// Each item view holds the lines of its header view's current row, in its order.
TEST_F(StViewRows, ItemViewsFollowTheirHeader) {
    struct Case {
        const char* header;
        const char* item;
        const char* columns;
        std::vector<QStringList> perHeaderRow;  // lines of the 1st, 2nd … header row
    };
    const Case cases[] = {
        // Ordered by line number, not by goods code; 1.5 sorts as a number.
        {"quot_v", "qitem_v", "goodno", {{"GB", "GZ", "GD", "GA"}, {}}},
        {"quot_v", "qwksheet_v", "goodno", {{}, {}}},
        // By goods code, then ship date.
        {"salc_v", "sitem_v", "goodno shipdate",
         {{"G1|2024-01-01", "G1|2024-05-01", "G2|2024-03-01"}, {"G404|2024-02-01"}}},
        {"cashout_v", "cashotra_v", "tradeno", {{"R1", "R2"}, {"R3"}, {}}},
        {"cashout_v", "cashotrb_v", "tradeno", {{}, {"N01"}, {}}},
        {"daycurr_v", "dcurritem_v", "curtype", {{"USD", "AUD"}}},
        {"stcashin_v", "stcashtra_v", "tradeno", {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " / " + c.item);
        DataSession s(*m_db, st());
        Cursor& header = s.openView(c.header);
        // The header view is opened first because the item view takes its parameter from the
        // header's current row. The reference is kept through the requeries below and read again
        // after each one.
        Cursor& item = s.openView(c.item);
        header.top();
        for (size_t i = 0; i < c.perHeaderRow.size(); ++i) {
            ASSERT_FALSE(header.eof()) << "header row " << i;
            // Refills the item views after the header has moved. Reading item moves its own cursor
            // and leaves the header's row alone, so the loop can go on with skip().
            s.requeryItems(c.header);
            EXPECT_EQ(rows(item, split(c.columns)), c.perHeaderRow[i]) << "header row " << i;
            header.skip();
        }
        // The number of lists must equal the number of header rows: cashout_v has P01, P02 and P03
        // and so needs three, the last one empty.
        EXPECT_TRUE(header.eof());
        // A new header row has a blank key and no lines.
        header.append();
        // The appended row is now current, so the item view must be emptied and not keep the lines
        // of the last stored header row.
        s.requeryItems(c.header);
        EXPECT_EQ(item.rowCount(), 0);
    }
}

// Fields a narrow item view does not show ride along with its lines.
TEST_F(StViewRows, HiddenColumnsCarryTheStoredValues) {
    DataSession s(*m_db, st());
    // Opened for its current row, from which sitem_v takes salcno. G2 exists only under A1, so the
    // lookup below also shows that the header stands on A1.
    s.openView("salc_v");
    Cursor& sitem = s.openView("sitem_v");
    ASSERT_TRUE(sitem.locate("goodno", "G2"));
    EXPECT_EQ(sitem.text("gcolor7"), "red");
    // Confirms that the value came through a column marked hidden and that the cursor passes the
    // mark on from the view's declaration.
    EXPECT_TRUE(sitem.columns()[sitem.columnIndex("gcolor7")].hidden);

    s.openView("quot_v");
    Cursor& qitem = s.openView("qitem_v");
    ASSERT_TRUE(qitem.locate("goodno", "GA"));
    // gnote15 is the last of the hidden names, the end of the range 7 to 15 in its group.
    EXPECT_EQ(qitem.text("gnote15"), "last note");
}

}  // namespace
