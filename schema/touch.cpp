/*
 * Builds one registry of the touch-screen tables and creates those a database lacks. One list
 * pairs each local name with its SQL name; fieldsOf and tagsOf give the layout by local name, and
 * touchRegistry declares it under both names. A second, shorter list names ST tables whose fields
 * and tags are copied from the main registry, so their twins follow a change made there.
 * touchSqlName searches the same two lists, which keeps the name mapping in step with the
 * registry.
 */
#include "schema/touch.h"

#include "schema/schema.h"

namespace zq::schema {

namespace {

// Both members point at string literals, so a row owns nothing.
struct TouchTable {
    const char* local;
    const char* sql;
};

// Local names with their SQL twins, in creation order.
const QVector<TouchTable>& touchTables() {
    // A new pair also needs an entry in fieldsOf under its local name, or both tables are declared
    // without fields. The SQL name does not follow from the local one by rule: tstable becomes
    // st_tstable, while ts_tstable is the twin of zqtstable and has another layout.
    static const QVector<TouchTable> t = {
        {"tsmenu", "ts_tsmenu"},       {"tsmenui", "ts_tsmenui"},   {"tsmmk", "ts_tsmmk"},
        {"tsmmg", "ts_tsmmg"},         {"tsmmgs", "ts_tsmmgs"},     {"tsmmgt", "ts_tsmmgt"},
        {"tsmmkt", "ts_tsmmkt"},       {"tsmmgp", "ts_tsmmgp"},     {"tstst", "ts_tstst"},
        {"tststm", "ts_tststm"},       {"tststg", "ts_tststg"},     {"tststgi", "ts_tststgi"},
        {"taste", "ts_taste"},         {"tstable", "st_tstable"},   {"tsarea", "st_tsarea"},
        {"toutp", "st_toutp"},         {"psusermark", "ts_usermark"}, {"zqtstable", "ts_tstable"},
        {"scr2_data", "ts_scr2_data"}, {"scr2_datai", "ts_scr2_datai"}, {"holitem", "sa_holitem"},
        {"promotion1", "ts_promotion1"}, {"promotion2", "ts_promotion2"}, {"promotion3", "ts_promotion3"},
        {"promotion4", "ts_promotion4"}, {"promotion5", "ts_promotion5"},
        // The touch item buttons of the sales slip: stop-sale list, process
        // lists and masters, and the goods-keyed promotions.
        {"endsales", "st_endsales"},   {"prbitem", "ts_prbitem"},   {"makei", "ts_makei"},
        {"gpromotion1", "ts_gpromotion1"}, {"gpromotion2", "ts_gpromotion2"},
    };
    return t;
}

// Tables of the ST database whose SQL-side twins the touches read: only the
// twin is declared here, with the ST table's fields and tags.
const QStringList kStoreTwins = {"goods", "ctm", "cgitem", "bom", "bitem"};

// Turns parsed fields back into the "name TYPE" strings that Registry::table takes. The ST tables
// must already be declared in registry(). It must not ask touchRegistry() instead: this runs while
// that function's static is being built, and a call back would re-enter the initialisation.
QStringList storeFields(const QString& local) {
    QStringList out;
    for (const db::FieldDef& f : registry().tableDef("st", local).fields) out << f.name + u' ' + f.typeText();
    return out;
}

QStringList storeTags(const QString& local) {
    QStringList out;
    // A unique tag gets a third word, so a unique tag x on goodno is passed on as "x goodno
    // unique". Dropping the word would turn it into a plain tag on the twin.
    for (const db::TagDef& t : registry().tableDef("st", local).tags)
        out << t.name + u' ' + t.expression + (t.unique ? QStringLiteral(" unique") : QString());
    return out;
}

// The days of a goods-keyed promotion (day1 … day7 the weekdays).
QStringList promotionWindow(int days) {
    // Seven fixed fields plus the flags: 10 days give 17 fields, 8 give 15. Times are split, so
    // 9:30 is beghour 9 and begmin 30, and a comparison has to take both.
    return QStringList{"goodno C(20)", "begdate D", "enddate D", "beghour N(2,0)", "begmin N(2,0)", "endhour N(2,0)",
                       "endmin N(2,0)"} +
           numbered("day", 1, days, "N(1,0)");
}

// Shared by tststm and tststgi; a change here alters four tables, since each has an SQL twin.
const QStringList kColours = {"bbackcolor N(10,0)", "gfontname C(60)", "gfontcolor N(10,0)"};

// One table of the restaurant tables (tablebtn): the local layout; the SQL
// twin adds the pay lock.
QStringList tstableFields() {
    // The 32 fields here become 33 in st_tstable, so code that copies rows between the twins must
    // go by field name and not assume equal layouts.
    return {
        "areano C(10)",     "pkno N(5,0)",      "line_no N(6,1)",   "tableno C(20)",   "tablename C(40)",
        "tbtype N(2,0)",    "tbpamt N(14,4)",   "tbcolor N(10,0)",  "tbfont C(60)",    "tbtop N(14,4)",
        "tbleft N(14,4)",   "tbwidth N(14,4)",  "tbheight N(14,4)", "acttop N(14,4)",  "actleft N(14,4)",
        "actwidth N(14,4)", "actheight N(14,4)", "usetime N(5,0)",  "nowcond C(10)",   "intime C(5)",
        "inpeople N(5,0)",  "tamount N(14,4)",  "prncond N(5,0)",   "savemark N(1,0)", "btableno C(20)",
        "tablebind N(1,0)", "mpkno N(5,0)",     "mtableno C(20)",   "sonmark N(1,0)",  "zqmark N(1,0)",
        "opmark N(1,0)",    "opuser C(40)",
    };
}

// The fields every promotion row has: its menu goods row, dates, daily
// times, price and discount, and `days` day flags.
QStringList promotionFields(int days) {
    // Eleven fixed fields plus the flags. promotion1 asks for 10 days and has 22 fields with its
    // gsize; promotion3 asks for 0, so the range from 1 to 0 adds no day flag.
    return QStringList{"tsmno C(10)", "gpkno N(10,0)", "goodno C(20)", "begdate D", "enddate D", "beghour N(2,0)",
                       "begmin N(2,0)", "endhour N(2,0)", "endmin N(2,0)", "promprice N(14,4)", "promdis N(10,4)"} +
           numbered("day", 1, days, "N(1,0)");
}

QStringList areaRecordFields() {
    // 242 fields: two, then four groups of 60. Each group is written out whole, so tmqty1 follows
    // ttime60, and the values numbered 7 are found in ttime7, tmqty7, tamo7 and tabcolor7, 60
    // fields apart.
    QStringList f = {"areano C(10)", "usetime N(5,0)"};
    f << numbered("ttime", 1, kAreaRecordTables, "C(5)") << numbered("tmqty", 1, kAreaRecordTables, "N(5,0)")
      << numbered("tamo", 1, kAreaRecordTables, "N(14,4)") << numbered("tabcolor", 1, kAreaRecordTables, "N(10,0)");
    return f;
}

// Both twins are looked up by the local name; sqlSide only decides on the one extra field. Entries
// joined with + start with QStringList{...} because a bare brace list cannot be an operand.
QStringList fieldsOf(const QString& local, bool sqlSide) {
    static const QHash<QString, QStringList> f = {
        {"tsmenu", {"tsmno C(10)", "tsmname C(40)", "showmk N(1,0)", "tsmcolor N(10,0)", "tsmbcolor N(10,0)",
                    "tsmfont C(60)"}},
        {"tsmenui", {"tsmno C(10)", "pkno N(10,0)", "goodno C(20)", "goodname C(60)", "saleprice N(14,4)",
                     "mebprice N(14,4)", "probdate D", "proedate D", "proprice N(14,4)", "cost N(14,4)",
                     "goodtype N(1,0)", "nodismk N(1,0)"}},
        {"tsmmk", {"tsmno C(10)", "pkno N(10,0)", "mkdname C(40)", "line_no N(6,1)", "tskcolor N(10,0)",
                   "tskbcolor N(10,0)", "tskfont C(60)", "tstqty N(5,0)"}},
        {"tsmmg", {"tsmno C(10)", "kpkno N(10,0)", "pkno N(10,0)", "goodno C(20)", "goodname2 C(60)",
                   "line_no N(6,1)", "listprice N(14,4)", "cost N(14,4)", "tsgcolor N(10,0)", "tsgbcolor N(10,0)",
                   "tsgfont C(60)", "stopmark N(1,0)", "mkdname C(40)", "pakmark N(1,0)", "tstqty N(5,0)",
                   "sizeqty N(5,0)", "pakqty N(5,0)", "kbmark N(1,0)", "nosmark N(1,0)", "notdis N(1,0)"}},
        {"tsmmgs", {"tsmno C(10)", "kpkno N(10,0)", "gpkno N(10,0)", "pkno N(10,0)", "sizename C(40)",
                    "listprice N(14,4)", "line_no N(6,1)"}},
        {"tsmmgt", {"tsmno C(10)", "kpkno N(10,0)", "gpkno N(10,0)", "gtstno C(20)", "line_no N(6,1)"}},
        {"tsmmkt", {"tsmno C(10)", "kpkno N(10,0)", "gtstno C(20)", "line_no N(6,1)"}},
        {"tsmmgp", {"tsmno C(10)", "kpkno N(10,0)", "gpkno N(10,0)", "gtstno C(20)", "pkname C(40)",
                    "line_no N(6,1)"}},
        {"tstst", {"gtstno C(20)", "gtstname C(40)"}},
        {"tststm", QStringList{"gtstno C(20)", "pkno N(10,0)", "tstname C(60)", "addprice N(14,4)", "line_no N(6,1)",
                               "oneflag N(3,0)", "maxflag N(3,0)"} + kColours},
        {"tststg", {"gtstno C(20)", "tsmno C(10)", "pkno N(10,0)", "goodname C(60)", "saleprice N(14,4)",
                    "addmark N(1,0)", "taddpri N(14,4)"}},
        {"tststgi", QStringList{"gtstno C(20)", "pkno N(10,0)", "pkgoodname C(60)", "addprice N(14,4)",
                                "line_no N(6,1)", "oneflag N(3,0)", "maxflag N(3,0)", "qtyflag N(1,0)",
                                "goodno C(20)", "dflag N(1,0)"} + kColours},
        {"taste", {"tasteno C(10)", "taname C(40)", "taprice N(14,4)"}},
        {"tstable", tstableFields()},
        {"tsarea", {"areano C(10)", "imaxno N(10,0)"}},
        {"toutp", {"tradeno C(20)", "deskno C(20)"}},
        {"psusermark", {"logno C(20)", "salesno C(10)"}},
        {"zqtstable", areaRecordFields()},
        {"scr2_data", {"datadate D", "scr_line1 C(100)", "scr_line2 C(100)", "scr_line3 C(100)", "itemcount I",
                       "tamount N(14,4)", "cashpay N(14,4)", "retcash N(14,4)", "autoexit I"}},
        {"scr2_datai", {"pkno N(10,0)", "bpkno N(10,0)", "line_no N(6,0)", "okind C(10)", "goodno C(20)",
                        "goodname2 C(60)", "tradeqty N(13,3)", "saleprice N(14,4)", "rem C(100)", "gnote2 C(40)",
                        "prtmark N(1,0)"}},
        {"holitem", {"holdate D", "holname C(40)"}},
        {"promotion1", QStringList{"gsize C(40)"} + promotionFields(10)},
        {"promotion2", QStringList{"tsmno2 C(10)", "gpkno2 N(10,0)", "tradeqty N(13,3)", "tradeqty2 N(13,3)"} +
                           promotionFields(8)},
        {"promotion3", QStringList{"gsize C(40)"} + promotionFields(0)},
        {"promotion4", QStringList{"dstype N(2,0)", "setamo N(14,4)", "discrate N(10,4)", "disprice N(14,4)"} +
                           promotionFields(8)},
        {"promotion5", QStringList{"promno C(20)", "line_no N(6,1)", "tsmno2 C(10)", "gpkno2 N(10,0)",
                                   "tradeqty N(13,3)", "tradeqty2 N(13,3)", "bommark N(1,0)", "goodname2 C(60)",
                                   "mkdname C(40)", "saleprice N(14,4)"} +
                           promotionFields(8)},
        {"endsales", {"goodno C(20)", "gmark N(1,0)", "besdate D", "eesdate D"}},
        {"prbitem", {"goodno C(20)", "mkno C(10)", "pkno N(10,0)", "mkspec C(250)"}},
        {"makei", {"mkno C(10)", "mkname C(40)"}},
        {"gpromotion1", promotionWindow(10) + QStringList{"promprice N(14,4)", "promdis N(10,4)"}},
        {"gpromotion2", promotionWindow(8) + QStringList{"goodno2 C(20)", "tradeqty N(13,3)", "tradeqty2 N(13,3)",
                                                         "promprice N(14,4)", "promdis N(10,4)"}},
    };
    // An unlisted name gives an empty list, not an error. The result is a copy, so adding paylock
    // leaves the static hash as it was for the next call.
    QStringList out = f.value(local);
    if (sqlSide && local == QLatin1String("tstable")) out << QStringLiteral("paylock N(1,0)");
    return out;
}

QStringList tagsOf(const QString& local) {
    // STR pads pkno to five places so that text order equals number order: 7 becomes four blanks
    // and a 7 and sorts before 12. The 5 has to match the width of pkno N(5,0).
    if (local == QLatin1String("tstable")) return {"tstablen areano+tableno", "tstablek areano+STR(pkno,5,0)"};
    if (local == QLatin1String("tsarea")) return {"tsarean areano"};
    if (local == QLatin1String("toutp")) return {"toutpd deskno"};
    return {};
}

}  // namespace

const db::Registry& touchRegistry() {
    // The lambda runs on the first call only; threads that arrive meanwhile wait until it has
    // finished.
    static const db::Registry reg = [] {
        db::Registry r;
        for (const TouchTable& t : touchTables()) {
            const QString local = QString::fromLatin1(t.local);
            // Both declarations pass the local name to fieldsOf and tagsOf, as the SQL name would
            // find no layout there. The twins therefore also share their tag names.
            r.table("st", local, fieldsOf(local, false), tagsOf(local));
            r.table("st", QString::fromLatin1(t.sql), fieldsOf(local, true), tagsOf(local));
        }
        // Only st_goods is declared, not goods, so createTouchTables leaves the ST tables
        // themselves alone.
        for (const QString& local : kStoreTwins) r.table("st", "st_" + local, storeFields(local), storeTags(local));
        return r;
    }();
    return reg;
}

// The match is exact and case-sensitive, and only local names are searched: tsmenu gives
// ts_tsmenu, but passing ts_tsmenu gives an empty string. Callers must test for that before
// building a statement with the result.
QString touchSqlName(const QString& local) {
    for (const TouchTable& t : touchTables())
        if (local == QLatin1String(t.local)) return QString::fromLatin1(t.sql);
    return kStoreTwins.contains(local) ? "st_" + local : QString();
}

void createTouchTables(db::Database& db) {
    // The test is by name alone. A table that exists is skipped even if its fields differ from the
    // registry, so a field added to fieldsOf does not reach it this way.
    for (const db::TableDef* t : touchRegistry().tables("st"))
        if (!db.tableExists(t->db, t->name)) db.createTable(*t);
}

}  // namespace zq::schema
