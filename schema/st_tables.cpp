// The tables and index tags of ST, in creation order.
#include "schema/schema.h"

namespace zq::schema {

namespace {

// Colour groups 1 to 15 of a line, one block of 15 per field kind.
QStringList groups(const QStringList& kinds) {
    // The result runs kind by kind, not group by group: gcolor and gqty give gcolor1 to gcolor15
    // first, then gqty1 to gqty15. Three kinds therefore add 45 fields to a table and five kinds
    // add 75.
    QStringList out;
    for (const QString& k : kinds) {
        // Splits at the first space only: "gqty N(13,3)" gives the prefix gqty and the type
        // N(13,3), and everything behind the first space stays in the type.
        const QString prefix = k.section(u' ', 0, 0), type = k.section(u' ', 1);
        out += numbered(prefix, 1, 15, type);
    }
    return out;
}

// The first 32 fields of a quotation line (QITEM; QWKSHEET has just these).
QStringList quoteLine() {
    // A change here alters QITEM and QWKSHEET together. The plain ctmgno does not clash with the
    // colour groups that QITEM appends, because those are numbered from 1.
    return {
        "quotno C(10)",     "datadate D",       "ctmno C(10)",      "goodno C(20)",
        "line_no N(5,1)",   "tradeqty N(13,3)", "saleprice N(14,5)", "cost N(14,5)",
        "profit N(14,5)",   "desc2 M",          "saleprice2 N(14,4)", "discrate N(10,4)",
        "pquan1 N(10,4)",   "pquan2 N(10,4)",   "pqty1 N(13,3)",    "pqty2 N(13,3)",
        "pqty4 N(13,3)",    "punit1 C(4)",      "punit2 C(4)",      "unit C(4)",
        "packing C(40)",    "curtype C(3)",     "gains N(6,2)",     "ctmgno C(20)",
        "nw N(8,3)",        "gw N(8,3)",        "meas N(8,3)",      "exrate N(10,4)",
        "sterm C(60)",      "supno C(10)",      "supprice N(14,4)", "pquan N(7,0)",
    };
}

// The customer fields CTM and CTMP share, up to okrate; CTMP keeps fewer
// attention fields and narrower address lines.
QStringList customerFields(int lastAttention, const QString& addrType) {
    // The first attention field has no number and the numbered ones start at 2, so a lastAttention
    // of 10 gives ten attention fields and 5 gives five. They are inserted between attention and
    // president, which moves the position of all later fields between the two tables; address them
    // by name. addrType applies only to addr1 to addr4, not to the addresss and addressc fields.
    return QStringList{
                "ctmno C(10)", "ctmname C(50)", "shortname C(10)", "tel1 C(20)", "tel2 C(20)",
                "fax1 C(20)", "fax2 C(20)", "mobtel C(20)", "email C(50)", "addresss C(60)",
                "addresss2 C(60)", "addresss3 C(60)", "addressc C(60)", "addressr C(60)",
                "attention C(30)",
            } + numbered("attention", 2, lastAttention, "C(30)") +
                QStringList{
                    "president C(30)", "payment C(40)", "paytype N(1,0)", "payday N(3,0)", "idno C(8)",
                    "debtday N(2,0)", "credit N(10,0)", "usecredit N(10,0)", "debt N(14,3)", "rem M",
                    "initdebt N(14,3)", "discrate N(10,4)", "areano C(10)", "salesno C(10)",
                    "outside N(1,0)", "placeno C(10)", "datadate D", "kindno C(10)", "ctmkindno N(1,0)",
                    "ectmname C(50)", "abbrname C(10)",
                } +
                numbered("contact", 1, 3, "C(20)") + numbered("sendtel", 1, 3, "C(20)") +
                numbered("addr", 1, 4, addrType) +
                QStringList{
                    "basevalue N(10,0)", "startdate D", "curtype C(3)", "tbkname M", "taccount C(20)",
                    "cur_p C(3)", "prepay N(14,4)", "dts C(12)", "website C(50)", "gradeno C(10)",
                    "markno C(10)", "comeinno C(10)", "okrate N(14,4)"};
}

// A dated number table: one row per date part.
void datedCounter(db::Registry& r, const QString& name) { r.table("st", name, {"seqno C(10)"}); }

}  // namespace

// Each call adds one table to the registry: its name, its field clauses and, where there are any,
// its index tags, written as tag name and key expression. Field names must stay distinct within a
// table, which matters where several numbered ranges share a prefix. Only outpn is marked unique;
// the other tags let a key repeat. Header and line tables are tied only by equal key fields such
// as salcno, and no rule declared here enforces that tie.
void declareStTables(db::Registry& r) {
    // Adds 22 fields to the shared customer list. The atel and aemail fields run from 2 to 10 like
    // the numbered attention fields, so each further contact has its phone and mail under the same
    // number. The posted list is set on the definition that this call returns and so covers ctm
    // alone, although ctmp has a usecredit field as well.
    r.table("st", "ctm",
            customerFields(10, "C(60)") + QStringList{"pritem C(50)",
                    "countryno C(10)", "seqno C(4)",
                } +
                numbered("atel", 2, 10, "C(20)") + numbered("aemail", 2, 10, "C(50)") +
                QStringList{"tellist M"},
            {"ctmm ctmname", "ctmt tel1", "ctmid idno", "ctmad addressc", "ctmn ctmno"})
        .posted = {"usecredit"};  // moved by the sales slips and receipts

    // Has the same shape as squot below, with the customer number in the place of the supplier
    // number. The goods and prices are in cgitem, found through the same ctmno.
    r.table("st", "ctmgood", {"ctmno C(10)", "indate D", "rem M"}, {"ctmgoodn ctmno"});

    // The single tag leads with the goods, so it serves a search for one goods number, alone or
    // with a customer. It gives no help for listing all the goods of one customer, since ctmno
    // only starts after the 20 characters of goodno.
    r.table("st", "cgitem",
            {"ctmno C(10)", "goodno C(20)", "ctmgno C(20)", "saleprice N(14,4)", "curtype C(3)", "edate D",
             "remark C(20)"},
            {"cgitemgc goodno+ctmno"});

    r.table("st", "squot", {"supno C(10)", "indate D", "rem M"}, {"squotn supno"});

    // Two tags for two ways in: sqitemn finds all lines of a supplier, sqgoodn finds a goods
    // number and, within it, the supplier. The key of sqgoodn is 20 + 10 = 30 characters by the
    // declared widths.
    r.table("st", "sqitem",
            {"supno C(10)", "datadate D", "goodno C(20)", "sgoodno C(25)", "saleprice N(14,4)",
             "minqty C(20)", "note1 C(20)", "curtype C(3)"},
            {"sqitemn supno", "sqgoodn goodno+supno"});

    // Holds four attention fields, the unnumbered one and 2 to 4, each ten characters narrower
    // than those of ctm. A contact name of 25 characters fits a customer but not a supplier.
    r.table("st", "sup",
            QStringList{
                "supno C(10)", "datadate D", "supname C(50)", "shortname C(10)", "tel1 C(20)",
                "tel2 C(20)", "fax1 C(20)", "fax2 C(20)", "mobtel C(20)", "email C(50)",
                "addresss C(50)", "addressc C(50)", "addressr C(50)", "attention C(20)",
            } + numbered("attention", 2, 4, "C(20)") +
                QStringList{
                    "president C(20)", "payment C(40)", "idno C(8)", "credit N(10,0)", "debt N(14,3)",
                    "rem M", "initdebt N(14,3)", "areano C(10)", "salesno C(10)", "paytype N(1,0)",
                    "payday N(3,0)", "debtday N(2,0)", "sterm C(60)", "shipment C(60)", "lcbank C(200)",
                    "ttbank C(200)", "mainprd C(250)", "countryno C(10)", "for1 C(200)",
                    "esupname C(50)", "abbrname C(10)",
                } +
                numbered("addr", 1, 4, "C(30)") + QStringList{"curtype C(3)", "dts C(12)"},
            {"supn supno", "supid idno"});

    // The price levels come from two ranges, 1 to 5 here and 6 to 9 further down, next to the
    // plain listprice, which makes ten fields. Keep the ranges apart when adding levels, or a
    // field name would occur twice. The maxqty and mprice fields belong together by number,
    // maxqty3 with mprice3. The four posted fields are moved by documents, so code that writes a
    // goods record has to reckon with changes it did not make itself.
    r.table("st", "goods",
            QStringList{
                "goodno C(20)", "goodname C(40)", "spec C(40)", "quantity N(13,3)", "safeqty N(13,3)",
                "stocks C(15)", "listprice N(14,4)", "cur_c C(3)", "cost N(14,4)", "cur_s C(3)",
                "unit C(4)", "unitf C(4)", "supno C(10)", "kindno C(10)", "initqty N(13,3)",
                "pquan N(10,4)", "pquan1 N(10,4)", "punit1 C(4)", "pquan2 N(10,4)", "punit2 C(4)",
                "desc1 M", "desc2 M", "lastout D", "lastin D", "rem M", "nw N(8,3)", "gw N(8,3)",
                "gwunit C(4)", "gweight N(8,3)", "meas N(8,3)", "photopath C(30)", "discrate N(10,4)",
            } + numbered("listprice", 1, 5, "N(14,4)") +
                QStringList{
                    "sgoodno C(30)", "gbarcode C(25)", "poday N(10,0)", "poqty N(13,3)", "lowqty N(13,3)",
                    "upqty N(13,3)", "lastpri N(14,4)", "lastcost N(14,4)", "artcost N(14,4)",
                    "mancost N(14,4)", "manucost N(14,4)", "oemcost N(14,4)", "levelman N(14,4)",
                    "levelmau N(14,4)", "leveloem N(14,4)", "model C(10)", "size1 C(10)", "mark1 C(10)",
                    "cur_li C(3)", "cur_lc C(3)", "totcost N(14,4)", "totlevel N(14,4)", "grate N(10,4)",
                    "packing C(40)", "datadate D", "dts C(12)", "measunit N(10,4)", "desc11 M",
                    "desc12 M", "scost N(14,4)", "stopmark N(1,0)", "packing2 C(40)", "pdcost N(14,3)",
                    "pdcost1 N(14,3)",
                } +
                // The point-of-sale fields of the touch item buttons: dealer
                // levels 6-9, quantity-break tiers, tax flags, assembly marks.
                numbered("listprice", 6, 9, "N(14,4)") + numbered("maxqty", 1, 10, "N(13,3)") +
                numbered("mprice", 1, 10, "N(14,4)") +
                QStringList{"stax N(14,4)", "notaxmk N(1,0)", "staxmk N(1,0)", "shmark N(1,0)", "zmark N(1,0)",
                            "pgmark N(1,0)", "cobmk N(1,0)", "prmark N(1,0)"},
            {"goodn goodno", "goodbc gbarcode"})
        .posted = {"quantity", "cost", "lastin", "lastout"};  // moved by the stock documents

    r.table("st", "sales", {"salesno C(10)", "salesname C(10)"}, {"salesn salesno"});

    // Declared without a tag, so there is no index for finding a kindno. The same holds for seqno,
    // addr, cpitem, dcurritem, daycurr and the dated counters.
    r.table("st", "kind", {"kindno C(10)", "line_no C(2)"});

    r.table("st", "stock", {"stno C(10)", "stname C(20)"}, {"stockn stno"});

    r.table("st", "bom", {"prodno C(20)", "datadate D", "stdqty N(10,4)", "tcost N(14,4)", "rem M"},
            {"bomn prodno"});

    r.table("st", "bitem",
            {"prodno C(20)", "goodno C(20)", "bomqty N(10,4)", "unitcost N(14,4)", "desc2 C(40)",
             "badrate N(10,4)", "line_no N(5,1)"},
            {"bitemn prodno"});

    r.table("st", "currency", {"curtype C(3)", "exrate N(10,4)", "datadate D", "curname C(10)"},
            {"curtypen curtype"});

    r.table("st", "post", {"tradeno C(10)", "posttype N(1,0)", "datadate D", "attention C(15)"},
            {"postn tradeno"});

    // Repeats the first four fields of post and adds the item's own. The two are tied by tradeno,
    // which both tags cover; posttype is stored in both tables but is in neither key.
    r.table("st", "psitem",
            {"tradeno C(10)", "posttype N(1,0)", "datadate D", "attention C(15)", "supno C(10)", "pid C(6)",
             "preturn C(1)", "pair C(1)", "pprint C(1)", "pweight N(5,0)", "pptage N(6,1)", "rem C(30)"},
            {"psitemn tradeno"});

    // The header to the lines in qitem, tied by quotno. The aitem and amt fields pair up by
    // number, and so do pitem and pamt: aitem2 goes with amt2. There is room for three of each.
    r.table("st", "quot",
            QStringList{
                "quotno C(10)", "quotno2 C(10)", "datadate D", "ctmno C(10)", "salesno C(10)",
                "vaidity C(40)", "payment C(40)", "amount N(14,4)", "taxmark N(1,0)", "tax N(14,0)",
                "tamount N(14,4)", "totcost N(14,4)", "totprofit N(14,4)", "prate N(10,4)", "rem M",
                "discrate N(10,4)", "contacter C(30)", "inqno C(15)", "term C(40)", "deleivery C(40)",
                "validity C(40)", "freight N(10,2)", "insurance N(10,2)", "profit N(10,2)",
                "commission N(10,2)", "curtype C(3)", "exrate N(10,2)", "loadport C(10)",
                "destination C(10)", "agentno C(10)", "container N(10,0)", "installer C(10)", "indata D",
                "dts C(12)",
            } + numbered("aitem", 1, 3, "C(40)") +
                numbered("amt", 1, 3, "N(14,4)") + numbered("pitem", 1, 3, "C(40)") +
                numbered("pamt", 1, 3, "N(14,4)") +
                QStringList{"chaamt N(14,4)", "oamount N(14,4)", "nwunit C(6)", "measunit C(6)",
                            "nwrate N(10,5)", "measrate N(10,5)"},
            {"quotn quotno"});

    // 32 shared fields and 3 x 15 group fields make 77. Unlike sitem there is no gqty group, so a
    // quotation line has no field for a quantity per colour. The tag starts with quotno, so
    // searching on its first 10 characters reaches all lines of a quotation; the same goods quoted
    // twice share one key.
    r.table("st", "qitem", quoteLine() + groups({"gcolor C(20)", "ctmgno C(20)", "gnote C(40)"}),
            {"qitemn quotno+goodno"});

    // The three aitem/amt and pitem/pamt pairs, oamount, chaamt and the unit and rate fields have
    // the names and types they have in quot, which matters because an order can be copied from a
    // quotation. Change such a field in both tables. The source number has its place in quotno.
    r.table("st", "salc",
            QStringList{
                "salcno C(10)", "datadate D", "ctmno C(10)", "taxmark N(1,0)", "tamount N(14,3)",
                "tax N(10,0)", "rem C(250)", "salesno C(10)", "payment C(50)", "amount N(14,3)",
                "discrate N(10,4)", "contacter C(30)", "buyno C(15)", "curtype C(3)", "exrate N(10,4)",
                "priterm C(50)", "shipway C(20)", "ordtype C(10)", "commission N(10,4)",
                "loadport C(20)", "destport C(20)", "agentno C(10)", "installer C(10)", "remark M",
                "indate D", "shipmark C(250)", "quotno C(10)", "shipto C(100)", "shipfrom C(20)",
                "dts C(12)", "prepay N(14,4)", "titleno C(10)", "photopath C(30)", "oamount N(14,4)",
                "chaamt N(14,4)",
            } + numbered("aitem", 1, 3, "C(40)") +
                numbered("amt", 1, 3, "N(14,4)") + numbered("pitem", 1, 3, "C(40)") +
                numbered("pamt", 1, 3, "N(14,4)") +
                QStringList{"clsmark C(1)", "nwunit C(6)", "measunit C(6)", "nwrate N(10,5)",
                            "measrate N(10,5)"},
            {"salcn salcno"});

    // 28 plain fields and 5 x 15 group fields make 103. The three tags build on each other, from
    // order to goods to ship date. DTOS turns a date into yyyymmdd, so keys sort by time and the
    // longest is 10 + 20 + 8 = 38 characters. Goods due on two dates can thus be two lines with
    // different keys. shipqty is in no posted list here; the order window itself takes care to
    // write it only when it was edited.
    r.table("st", "sitem",
            QStringList{
                "salcno C(10)", "datadate D", "ctmno C(10)", "goodno C(20)", "shipdate D",
                "tradeqty N(13,3)", "saleprice N(14,4)", "shipqty N(13,3)", "clsmark C(1)",
                "discrate N(10,4)", "saleprice2 N(14,4)", "pquan1 N(10,4)", "pquan2 N(10,4)",
                "pqty1 N(13,3)", "pqty2 N(13,3)", "pqty4 N(13,3)", "punit1 C(4)", "punit2 C(4)",
                "unit C(4)", "curtype C(3)", "desc2 M", "packing C(40)", "cost N(14,4)",
                "line_no N(5,1)", "pquan N(7,0)", "nw N(8,3)", "gw N(8,3)", "meas N(8,3)",
            } + groups({"gcolor C(20)", "gqty N(13,3)", "ctmgno C(20)", "gnote C(40)", "ctnno C(10)"}),
            {"sitemn salcno", "sitemng salcno+goodno", "sitemngp salcno+goodno+DTOS(shipdate)"});

    // clsmark is a number here but a character in pitem, salc and sitem, so a filter written for
    // one of those does not carry over to this table. salcno stands in the header and again in
    // each pitem line, which lets the lines of one purchase name different orders.
    r.table("st", "po",
            QStringList{
                "pono C(10)", "salcno C(10)", "datadate D", "shipdate D", "supno C(10)",
                "taxmark N(1,0)", "amount N(14,3)", "tamount N(14,3)", "tax N(10,0)", "rem M",
                "salesno C(10)", "payment C(60)", "exrate N(10,4)", "curtype C(3)", "term C(60)",
                "dstn C(60)", "loaddstn C(60)",
            } + numbered("pline", 1, 5, "C(60)") +
                QStringList{
                    "shipmark C(250)", "installer C(20)", "indate D", "checker C(20)", "shipment C(60)",
                    "for1 C(60)", "prepay N(14,4)", "clsmark N(1,0)", "workcost N(14,4)",
                    "titleno C(10)", "clomark N(1,0)", "nwunit C(6)", "measunit C(6)", "nwrate N(10,5)",
                    "measrate N(10,5)", "shipmark1 M",
                },
            {"pon pono"});

    // The five group kinds match those of sitem in name, type and order, so colour details can
    // pass from an order line to a purchase line by field name. The plain fields do not line up:
    // line_no comes before the groups in sitem and after them here, so a copy by position would go
    // wrong. The tags follow the same scheme with pono in place of salcno.
    r.table("st", "pitem",
            QStringList{
                "pono C(10)", "datadate D", "supno C(10)", "goodno C(20)", "shipdate D",
                "tradeqty N(13,3)", "saleprice N(14,4)", "shipqty N(13,3)", "clsmark C(1)",
                "pquan1 N(10,4)", "pquan2 N(10,4)", "pqty1 N(13,3)", "pqty2 N(13,3)", "pqty4 N(13,3)",
                "punit1 C(4)", "punit2 C(4)", "unit C(4)", "curtype C(3)", "desc2 M", "packing C(40)",
                "salcno C(10)", "prodno C(20)", "mark C(101)", "pquan N(7,0)", "nw N(8,3)",
                "gw N(8,3)", "meas N(8,3)",
            } + groups({"gcolor C(20)", "gqty N(13,3)", "ctmgno C(20)", "gnote C(40)", "ctnno C(10)"}) +
                QStringList{"line_no N(5,1)", "exrate N(10,4)", "pkno I"},
            {"pitemn pono", "pitemng pono+goodno", "pitemngp pono+goodno+DTOS(shipdate)"});

    // One row of continuous counters, one per document kind.
    r.table("st", "seqno",
            {"outseqno C(10)", "ocashseqno C(10)", "inpseqno C(10)", "icashseqno C(10)", "ordseqno C(10)",
             "poseqno C(10)", "quoseqno C(10)", "transeqno C(10)", "borroseqno C(10)", "outbseqno C(10)",
             "inpbseqno C(10)", "retseqno C(10)", "chaseqno C(10)", "chkstockno C(10)", "bmgseqno C(10)",
             "reqseqno C(10)", "ctmpseqno C(10)", "inseqno C(10)", "tcashseqno C(10)"});

    r.table("st", "sgoods",
            {"tradeno C(10)", "tradedate D", "remark M", "ctmno C(10)", "stno C(10)"}, {"sgoodsn tradeno"});

    // Repeats the date, customer and stno of its sgoods header on each line, so lines can be
    // filtered without a join; a change to the header must reach them too. Quantities have four
    // decimals, against three in goods and dgoods.
    r.table("st", "sgitem",
            {"tradeno C(10)", "tradedate D", "ctmno C(10)", "goodno C(20)", "stno C(10)", "baseqty N(13,4)",
             "factqty N(13,4)", "tradeqty N(13,4)", "cost N(14,4)"},
            {"sgitemn tradeno"});

    r.table("st", "addr",
            {"serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)", "scoop C(100)"});

    // Holds up to five order numbers, salcno1 to salcno5, in one row. A search for one order has
    // to look at all five fields, and the only tag is on reqno.
    r.table("st", "require",
            QStringList{"reqno C(10)", "choose N(1,0)", "datadate D"} + numbered("salcno", 1, 5, "C(10)"),
            {"requiren reqno"});

    // Each line names one order in salcno, where the header lists up to five. The reqrgs key sets
    // goods before supplier, so it finds the suppliers of one goods number within a request, but
    // not all the goods of one supplier. The gqty group comes last here and second in sitem, one
    // more reason to copy groups by name.
    r.table("st", "reqitem",
            QStringList{
                "reqno C(10)", "line_no N(5,1)", "goodno C(15)", "tradeqty N(14,4)", "shipqty N(14,4)",
                "supno C(10)", "pono C(10)", "shipdate D", "salcno C(10)", "saleprice N(14,4)",
                "curtype C(3)",
            } + groups({"gcolor C(20)", "ctmgno C(20)", "gnote C(40)", "gqty N(13,3)"}),
            {"reqitemn reqno", "reqrgs reqno+goodno+supno"});

    // One tag per direction: dgoodsg finds one goods number in one stno, dgoodsn finds the rows of
    // a goods number across them. Neither is unique, so the table itself does not stop a second
    // row for the same pair.
    r.table("st", "dgoods", {"stno C(10)", "goodno C(20)", "quantity N(13,3)"},
            {"dgoodsg stno+goodno", "dgoodsn goodno"});

    // 63 shared fields and its own two make 65. A copy into ctm by field name leaves okdate and
    // okmark without a target, and the fields that only ctm has, such as attention6 to
    // attention10, without a source.
    r.table("st", "ctmp",
            customerFields(5, "C(30)") + QStringList{"okdate D", "okmark N(1,0)",
                },
            {"ctmpn ctmno"});

    // This and the next two tables hold the codes that customer records carry: gradeno, markno and
    // comeinno have the same width here as in ctm and ctmp. Widen a code in all the places
    // together.
    r.table("st", "ctmgrade", {"gradeno C(10)", "gradename C(20)"}, {"ctmgraden gradeno"});
    r.table("st", "market", {"markno C(10)", "marketname C(20)"}, {"marketn markno"});
    r.table("st", "comein", {"comeinno C(10)", "comename C(20)"}, {"comeinn comeinno"});

    // Stores goodname next to goodno, so a line can be shown without reading goods. With no tag
    // declared, finding the lines of a customer by ctmno has no index behind it.
    r.table("st", "cpitem",
            {"ctmno C(10)", "datadate D", "line_no N(5,1)", "goodno C(10)", "goodname C(40)",
             "tradeqty N(14,4)", "qskdate D", "rem1 C(40)", "curtype C(3)", "saleprice N(14,4)"});

    // Has the first 32 fields of salc in the same order. They agree in type except shipto, which
    // has 20 characters here and 100 there. The amounts and items that follow in salc have no
    // place here.
    r.table("st", "ssalc",
            {"salcno C(10)", "datadate D", "ctmno C(10)", "taxmark N(1,0)", "tamount N(14,3)", "tax N(10,0)",
             "rem C(250)", "salesno C(10)", "payment C(50)", "amount N(14,3)", "discrate N(10,4)",
             "contacter C(30)", "buyno C(15)", "curtype C(3)", "exrate N(10,4)", "priterm C(50)",
             "shipway C(20)", "ordtype C(10)", "commission N(10,4)", "loadport C(20)", "destport C(20)",
             "agentno C(10)", "installer C(10)", "remark M", "indate D", "shipmark C(250)", "quotno C(10)",
             "shipto C(20)", "shipfrom C(20)", "dts C(12)", "prepay N(14,4)", "titleno C(10)"},
            {"ssalcn salcno"});

    // Has the first 24 fields of sitem, up to line_no, with desc1 put in as the fifth, and no
    // colour groups. There is no tag on salcno+goodno alone; the longer key starts with the same
    // 30 characters and can serve that search.
    r.table("st", "ssitem",
            {"salcno C(10)", "datadate D", "ctmno C(10)", "goodno C(20)", "desc1 C(250)", "shipdate D",
             "tradeqty N(13,3)", "saleprice N(14,4)", "shipqty N(13,3)", "clsmark C(1)", "discrate N(10,4)",
             "saleprice2 N(14,4)", "pquan1 N(10,4)", "pquan2 N(10,4)", "pqty1 N(13,3)", "pqty2 N(13,3)",
             "pqty4 N(13,3)", "punit1 C(4)", "punit2 C(4)", "unit C(4)", "curtype C(3)", "desc2 M",
             "packing C(40)", "cost N(14,4)", "line_no N(5,1)"},
            {"ssitemn salcno", "ssitemngp salcno+goodno+DTOS(shipdate)"});

    // A dated counter has the single field seqno and no tag, so the date part and the running
    // number have to share its ten characters.
    datedCounter(r, "pseqno");
    datedCounter(r, "sseqno");

    // Can be found by number or by either title. The eaddress fields are numbered 1 to 3 and stand
    // apart from the single address field.
    r.table("st", "com",
            QStringList{"comno C(10)", "title C(60)", "address C(70)", "tel C(30)", "fax C(30)", "mail C(70)",
                        "ip C(70)", "etitle C(70)"} +
                numbered("eaddress", 1, 3, "C(70)"),
            {"comn comno", "comen etitle", "comcn title"});

    // Keeps curname and exrate in the line itself, so a day's rates can differ from the current
    // row in currency. Its lines are tied to daycurr by tradeno, but neither table has a tag for
    // it.
    r.table("st", "dcurritem",
            {"tradeno C(10)", "datadate D", "line_no N(5,1)", "curtype C(3)", "exrate N(10,4)",
             "curname C(10)", "upd N(1,0)", "rem C(250)", "exrateit N(10,4)", "exrateot N(10,4)",
             "exrateoc N(10,4)"});

    r.table("st", "daycurr", {"tradeno C(10)", "datadate D"});

    datedCounter(r, "qseqno");

    // The tag has the same name as the one of qitem but a shorter key, quotno without goodno. Code
    // that picks qitemn by name must know which table it has, since a search value with a goods
    // number fits only qitem.
    r.table("st", "qwksheet", quoteLine(), {"qitemn quotno"});

    r.table("st", "docnote",
            {"helpno C(10)", "datadate D", "topic C(40)", "details M", "installer C(10)", "checker C(20)",
             "chkdate D"},
            {"docnoten helpno"});

    // tax has no decimals and tax2 has four: an amount of 12.3456 fits tax2, while tax can hold
    // only 12 or 13. The same pair is found in inpback, outp and outback. The tags serve lists by
    // date and the search by slip number.
    r.table("st", "inp",
            {"tradeno C(10)", "pono C(10)", "supno C(10)", "tradedate D", "recpno C(10)", "addresss C(50)",
             "taxmark N(1,0)", "amount N(14,4)", "tax N(10,0)", "salesno C(10)", "stno C(10)",
             "moneypay N(14,4)", "discount N(14,4)", "tpay N(14,4)", "tdis N(14,4)", "clsmark C(1)",
             "tamount N(14,4)", "unpay N(14,4)", "remark C(50)", "monthsec C(10)", "sendtype C(12)",
             "exrate N(10,4)", "curtype C(3)", "accno C(10)", "carcost N(12,2)", "toolcost N(12,2)",
             "elsecost N(12,2)", "payamo N(14,4)", "payment C(60)", "invono C(10)", "discrate N(10,4)",
             "postage N(10,2)", "commission N(14,4)", "profit N(14,4)", "sgateno C(10)", "billno C(15)",
             "ctmno C(10)", "taxrate N(10,4)", "tax2 N(14,4)"},
            {"inpd tradedate", "inpn tradeno"});

    // Has its own tradeno and a second number in otradeno. Only the first has a tag, so finding
    // the rows for a given otradeno has no index to use.
    r.table("st", "inpback",
            {"tradeno C(10)", "otradeno C(10)", "pono C(10)", "supno C(10)", "tradedate D", "recpno C(10)",
             "addresss C(50)", "taxmark N(1,0)", "amount N(14,4)", "tax N(10,0)", "salesno C(10)",
             "stno C(10)", "moneypay N(14,4)", "discount N(14,4)", "tpay N(14,4)", "tdis N(14,4)",
             "clsmark C(1)", "tamount N(14,4)", "unpay N(14,4)", "remark C(50)", "monthsec C(10)",
             "sendtype C(12)", "exrate N(10,4)", "curtype C(3)", "paymark N(1,0)", "accno C(10)",
             "taxrate N(10,4)", "tax2 N(14,4)"},
            {"inpbd tradedate", "inpbn tradeno"});

    r.table("st", "ibitem",
            {"tradeno C(10)", "supno C(10)", "line_no N(5,1)", "tradedate D", "goodno C(20)",
             "saleprice N(14,4)", "tradeqty N(13,3)", "pono C(10)", "pquan1 N(10,4)", "pquan2 N(10,4)",
             "pqty1 N(13,3)", "pqty2 N(13,3)", "pqty4 N(13,3)", "punit1 C(4)", "punit2 C(4)", "unit C(4)",
             "curtype C(3)", "gmark C(1)", "exrate N(10,4)", "recpno C(10)", "rem C(20)", "taxrate N(10,4)",
             "gtaxmark C(10)", "taxamt N(14,4)"},
            {"ibitemn tradeno", "ibitemng tradeno+STR(line_no,5,0)"});

    // Has the fields of ibitem and three more, shipdate, shipqty and sgateno. Besides these,
    // curtype and gmark stand in the opposite order, so move lines between the two tables by field
    // name.
    r.table("st", "ipitem",
            {"tradeno C(10)", "supno C(10)", "line_no N(5,1)", "tradedate D", "goodno C(20)", "shipdate D",
             "saleprice N(14,4)", "tradeqty N(13,3)", "shipqty N(13,3)", "pono C(10)", "pquan1 N(10,4)",
             "pquan2 N(10,4)", "pqty1 N(13,3)", "pqty2 N(13,3)", "pqty4 N(13,3)", "punit1 C(4)",
             "punit2 C(4)", "unit C(4)", "sgateno C(10)", "gmark C(1)", "curtype C(3)", "exrate N(10,4)",
             "recpno C(10)", "rem C(20)", "taxrate N(10,4)", "gtaxmark C(10)", "taxamt N(14,4)"},
            {"ipitemn tradeno", "ipitemng tradeno+STR(line_no,5,0)"});

    // One row for each pair of payment and slip: cashino repeats when a payment covers several
    // slips. The tag finds the slips of a payment; the other direction, from a slip to its
    // payments, has no index.
    r.table("st", "cashotra", {"cashino C(10)", "tradeno C(10)", "tdis N(14,4)", "tpay N(14,4)"},
            {"cashotran cashino"});

    r.table("st", "cashotrb", {"cashino C(10)", "tradeno C(10)", "cashmark L"}, {"cashotrbn cashino"});

    // imaxno and bmaxno hold the last keys given out, and pkno and bpkno in opitem hold the keys
    // themselves. All four are N(10,0), so the header can keep any key that a line can. The
    // numbered range adds udfkey1 to udfkey5.
    r.table("st", "outp",
            QStringList{
                "tradeno C(10)", "salcno C(10)", "ctmno C(10)", "tradedate D", "recpno C(10)",
                "addresss C(50)", "taxmark N(1,0)", "amount N(14,3)", "tax N(10,0)", "salesno C(10)",
                "stno C(10)", "moneypay N(14,3)", "discount N(14,3)", "tpay N(14,3)", "tdis N(14,3)",
                "clsmark C(1)", "tamount N(14,3)", "unpay N(13,3)", "remark C(50)", "monthsec C(10)",
                "sendtype C(12)", "signo C(2)", "sender C(10)", "discrate N(10,4)", "accno C(10)",
                "invono C(10)", "curtype C(3)", "exrate N(10,4)", "oamount N(14,4)", "payment C(30)",
                "rpmonth C(6)", "costamt N(14,4)",
            } + numbered("udfkey", 1, 5, "C(40)") +
                QStringList{"taxrate N(10,4)", "tax2 N(14,4)", "oktradeno C(10)",
                            // Point-of-sale: last line and bundle keys, invoice amounts.
                            "imaxno N(10,0)", "bmaxno N(10,0)", "taxamount N(14,4)", "taxamount0 N(14,4)"},
            // The slip number is a candidate key: a second slip with the same number is refused.
            {"outpd tradedate", "outpn tradeno unique"});

    // Its number tag is not unique, unlike that of outp, so a repeated tradeno is not refused
    // here. The otradeno field has no tag, as in inpback.
    r.table("st", "outback",
            {"tradeno C(10)", "otradeno C(10)", "salcno C(10)", "ctmno C(10)", "tradedate D", "recpno C(10)",
             "addresss C(50)", "taxmark N(1,0)", "amount N(14,3)", "tax N(10,0)", "salesno C(10)",
             "stno C(10)", "moneypay N(14,3)", "discount N(14,3)", "tpay N(14,3)", "tdis N(14,3)",
             "clsmark C(1)", "tamount N(14,3)", "unpay N(13,3)", "remark C(50)", "monthsec C(10)",
             "sendtype C(12)", "paymark N(1,0)", "accno C(10)", "curtype C(3)", "exrate N(10,4)",
             "taxrate N(10,4)", "tax2 N(14,4)"},
            {"outbd tradedate", "outbn tradeno"});

    r.table("st", "obitem",
            {"tradeno C(10)", "salcno C(10)", "ctmno C(10)", "line_no N(5,1)", "tradedate D", "goodno C(20)",
             "saleprice N(14,4)", "tradeqty N(13,3)", "pquan1 N(10,4)", "pquan2 N(10,4)", "pqty1 N(13,3)",
             "pqty2 N(13,3)", "pqty4 N(13,3)", "punit1 C(4)", "punit2 C(4)", "unit C(4)", "cost N(14,4)",
             "curtype C(3)", "gmark C(1)", "exrate N(10,4)", "recpno C(10)", "saleprice2 N(14,4)",
             "discrate N(10,4)", "rem C(60)", "taxrate N(10,4)", "gtaxmark C(10)", "taxamt N(14,4)"},
            {"obitemn tradeno", "obitemng tradeno+STR(line_no,5,0)"});

    // The tag names do not follow sitem: there the ending ng adds the goods number, here opitemn
    // has it and opitemng adds the line number. Use opitemng to read a slip in line order and
    // opitemn to find a goods number on it. Both start with tradeno, so either one reaches all
    // lines of a slip.
    r.table("st", "opitem",
            {"tradeno C(10)", "salcno C(10)", "ctmno C(10)", "line_no N(5,1)", "tradedate D", "goodno C(20)",
             "saleprice N(14,4)", "tradeqty N(13,3)", "cost N(14,4)", "discrate N(10,4)",
             "saleprice2 N(14,4)", "pquan1 N(10,4)", "pquan2 N(10,4)", "pqty1 N(13,3)", "pqty2 N(13,3)",
             "pqty4 N(13,3)", "punit1 C(4)", "punit2 C(4)", "unit C(4)", "rem C(60)", "osaleprice N(14,4)",
             "gcost N(14,4)", "smark N(1,0)", "ctmgno C(20)", "gmark C(1)", "exrate N(10,4)", "curtype C(3)",
             "shipdate D", "recpno C(10)", "taxrate N(10,4)", "gtaxmark C(10)", "taxamt N(14,4)",
             "inote1 C(40)", "inote2 C(40)",
             // Point-of-sale: line and bundle keys, line kind, components and
             // process picks, special tax, line amount, second-screen fields.
             "pkno N(10,0)", "bpkno N(10,0)", "okind C(10)", "prodno C(20)", "gnote15 C(20)", "goodname2 C(60)",
             "pklist1 C(250)", "pklist2 C(250)", "pklist3 C(250)", "stax N(14,4)", "gamount N(14,4)",
             "gnote2 C(40)", "prtmark N(1,0)"},
            {"opitemn tradeno+goodno", "opitemng tradeno+STR(line_no,5,0)"});

    datedCounter(r, "ibseqno");
    datedCounter(r, "obseqno");
    datedCounter(r, "oseqno");
    datedCounter(r, "iseqno");

    // The underscore belongs to the prefix, so the fields are line_1, line_2 and line_3. signo has
    // the width of the signo field in outp.
    r.table("st", "sig", QStringList{"signo C(2)"} + numbered("line_", 1, 3, "C(101)"), {"sign signo"});

    // Matches stcashin below field for field, 22 in the same order, except that supno stands where
    // that table has ctmno. A field added for one side usually has to be weighed for the other.
    r.table("st", "cashout",
            {"cashino C(10)", "datadate D", "supno C(10)", "monthsec C(10)", "cashpay N(14,4)",
             "checkpay N(14,4)", "dispay N(14,4)", "totpay N(14,4)", "curtype C(3)", "prepay N(14,4)",
             "backpay N(14,4)", "remark M", "accno C(10)", "exrate N(10,4)", "checkno C(10)", "amount N(14,4)",
             "cashdate D", "paybank C(40)", "paydate D", "outplace L", "cashday N(3,0)", "pcashdate D"},
            {"cashoutd datadate", "cashoutn cashino"});

    // The customer side of cashotra, with the same four fields but tpay and tdis in the opposite
    // order. Both are N(14,4), so a copy by position would swap the two amounts without any error.
    r.table("st", "stcashtra", {"cashino C(10)", "tradeno C(10)", "tpay N(14,4)", "tdis N(14,4)"},
            {"cashtran cashino"});

    r.table("st", "stcashtrb", {"cashino C(10)", "tradeno C(10)", "cashmark L"}, {"cashtrbn cashino"});

    r.table("st", "stcashin",
            {"cashino C(10)", "datadate D", "ctmno C(10)", "monthsec C(10)", "cashpay N(14,4)",
             "checkpay N(14,4)", "dispay N(14,4)", "totpay N(14,4)", "curtype C(3)", "prepay N(14,4)",
             "backpay N(14,4)", "remark M", "accno C(10)", "exrate N(10,4)", "checkno C(10)", "amount N(14,4)",
             "cashdate D", "paybank C(40)", "paydate D", "outplace L", "cashday N(3,0)", "pcashdate D"},
            {"cashind datadate", "cashinn cashino"});

    // This table shares its name with the field poseqno in the seqno table. That field belongs to
    // the continuous counters, while this table is a dated one, so check which of the two a piece
    // of code means before renaming either.
    datedCounter(r, "poseqno");
    // Receipt numbers in the dated modes.
    datedCounter(r, "chiseqno");
}

}  // namespace zq::schema
