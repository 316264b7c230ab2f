// Database TR: shipping invoices and packing lists, marks and phrases, users
// and rights, letters of credit and export costs, trade receipts and notes,
// claims, second invoices and the trade code lists.
#include "schema/schema.h"

namespace zq::schema {

namespace {

using db::ViewRole;

// The 28 line fields of an invoice line, before the goods detail groups.
QStringList iitemLine() {
    // The list serves twice: with types as the start of table iitem, and with the types cut off as
    // the first columns of iitem_v. A field added here therefore appears in the view as well.
    return {
    "invono C(10)",  "invono2 C(10)",     "datadate D",       "ctmno C(10)",   "curtype C(3)",
    "exrate N(10,4)", "salcno C(10)",     "line_no N(5,1)",   "goodno C(20)",  "shipdate D",
    "desc2 M",       "tradeqty N(14,4)",  "balqty N(14,4)",   "saleprice N(14,4)", "saleprice2 N(14,4)",
    "cost N(14,4)",  "pono C(10)",        "supno C(10)",      "ctnno C(10)",   "nw N(9,3)",
    "gw N(9,3)",     "meas N(9,3)",       "pkgs N(6,1)",      "shipqty N(14,4)", "desc3 C(250)",
    "packing C(40)", "pmark C(1)",        "pquan N(7,0)",
    };
}

// Each field is one string of name and type, with width and decimals in brackets; each tag is a
// name followed by its key expression. No tag here is marked unique, so the tags order and find
// rows but do not keep duplicates out. Fields that link tables, such as invono C(10) and lcno
// C(15), keep one width throughout, and a change of width has to be made in all of them.
void tables(db::Registry& r) {
    // 49 fields: 27, then twelve numbered ones, then ten. The numbered fields are grouped by name,
    // so aitem1 to aitem3 come before amt1 to amt3 and are not interleaved with them.
    r.table("tr", "invoice", QStringList{
        "invono C(10)", "tradeno C(10)", "datadate D", "ctmno C(10)", "contacter C(20)",
        "mdesc C(120)", "priterm C(50)", "payment C(50)", "shipper C(30)", "curtype C(3)",
        "exrate N(10,4)", "shipfrom C(30)", "shipto C(30)", "lcno C(15)", "etp D",
        "eta D", "sailno C(30)", "salesno C(10)", "agentno C(10)", "shipmark C(250)",
        "remark M", "installer C(10)", "indate D", "amount N(14,4)", "moneypay N(14,4)",
        "photopath C(30)", "salcno2 C(10)",
    } + numbered("aitem", 1, 3, "C(40)") + numbered("amt", 1, 3, "N(14,4)")
      + numbered("pitem", 1, 3, "C(40)") + numbered("pamt", 1, 3, "N(14,4)")
      + QStringList{
        "chaamt N(14,4)", "oamount N(14,4)", "nwunit C(6)", "measunit C(6)", "nwrate N(10,5)",
        "measrate N(10,5)", "clsmark C(1)", "issbank C(60)", "lcdate D", "note C(40)",
    }, {"invoicen invono"});

    // 28 line fields and five groups of 15 make 103. The plain ctnno of the line and the numbered
    // ctnno1 to ctnno15 are separate fields. In iitemsgd, DTOS writes the date as yyyymmdd, so 5
    // March 2024 becomes 20240305 and the text key sorts by date within one salcno and goodno.
    r.table("tr", "iitem",
            iitemLine() + numbered("gcolor", 1, 15, "C(20)") + numbered("gqty", 1, 15, "N(13,3)")
                + numbered("ctmgno", 1, 15, "C(20)") + numbered("gnote", 1, 15, "C(40)")
                + numbered("ctnno", 1, 15, "C(10)"),
            {"iitemn invono", "iitemsgd salcno+goodno+DTOS(shipdate)"});

    // invono2 is 50 wide here but 10 in paitem, so a longer header value does not fit into a line.
    r.table("tr", "packing", {
        "invono C(10)", "datadate D", "ctmno C(10)", "contactor C(20)", "mdesc C(120)",
        "priterm C(50)", "payment C(50)", "shipper C(30)", "curtype C(3)", "exrate N(10,4)",
        "shipfrom C(30)", "shipto C(30)", "lcno C(15)", "etp D", "eta D",
        "sailno C(30)", "salesno C(10)", "agentno C(10)", "shipmark C(250)", "remark M",
        "installer C(10)", "indate D", "invono2 C(50)", "photopath C(30)",
    }, {"packingn invono"});

    r.table("tr", "paitem", {
        "invono C(10)", "datadate D", "ctmno C(10)", "curtype C(3)", "exrate N(10,4)",
        "salcno C(10)", "line_no N(5,1)", "goodno C(20)", "shipdate D", "desc2 M",
        "tradeqty N(14,4)", "balqty N(14,4)", "saleprice N(14,4)", "cost N(14,4)", "pono C(10)",
        "supno C(10)", "ctnno C(10)", "nw N(9,3)", "gw N(9,3)", "meas N(9,3)",
        "invono2 C(10)", "pkgs N(6,1)", "packing C(40)", "pquan N(7,0)",
    }, {"paitemn invono"});

    // adviref serves the order of advice_sv; advicen finds the rows of one invoice, of which there
    // may be several.
    r.table("tr", "advice", {"refno C(10)", "invono C(10)", "context M"},
            {"advicen invono", "adviref refno"});

    r.table("tr", "lc", {
        "lcno C(15)", "vmark C(1)", "usance C(25)", "ctmno C(10)", "rdate D",
        "idate D", "exdate D", "amend N(2)", "shipdate D", "curtype C(3)",
        "exrate N(10,4)", "amount N(14,2)", "useamount N(14,2)", "advbank C(60)", "isbank C(60)",
        "tsmark C(1)", "tspmark C(1)", "pmark C(1)", "consignee C(60)", "notify C(60)",
        "benfic C(60)", "installer C(10)", "indate D", "remark M", "amendchk C(1)",
    }, {"lcn lcno"});

    // line_no is a whole number here, unlike the N(5,1) of the invoice and packing lines, so
    // nothing fits between two neighbouring lines.
    r.table("tr", "lcitem", {
        "lcno C(15)", "line_no N(5)", "salcno C(10)", "curtype C(3)", "useamt N(14,2)",
        "remark C(20)", "totuse N(14,2)",
    }, {"lcitemn lcno"});

    // fcost, gcost, hcost, rcost and ecost have no decimals, while totcost keeps four; a fraction
    // put into one of the five is lost before any total is made from the stored fields.
    r.table("tr", "outcost", {
        "invono C(10)", "ctmno C(10)", "tradedate D", "curtype C(3)", "orgamount N(14,3)",
        "ntamount N(14,3)", "exrate N(10,4)", "totcost N(14,4)", "fcost N(10)", "gcost N(10)",
        "hcost N(10)", "rcost N(10)", "comission N(14,2)", "ecost N(10)", "profit N(10,2)",
        "prate N(10,3)", "remark M",
    }, {"outcostn invono"});

    r.table("tr", "smark", {"smarkno C(10)", "context M", "photopath C(30)"}, {"smarkn smarkno"});

    // Date-keyed numbers of the fax and e-mail book: yyyymmdd + 2-digit serial.
    r.table("tr", "fseqno", {"seqno C(10)", "ciseqno C(10)"});

    r.table("tr", "phrase", {"phraseno C(5)", "phrasename C(40)"});

    // The operating help: one or more rows per entry, read in entry order.
    r.table("tr", "helpzq", {"helpno C(10)", "topic C(60)", "content M"}, {"helpzqn helpno"});

    // The flags ok0 to ok9 are ten separate logical fields. useritem_v identifies a row by logno
    // and funno, so there should be one row for each user and function.
    r.table("tr", "useritem", {
        "logno C(20)", "logid C(20)", "funno C(5)", "funname C(30)",
        "ok0 L", "ok1 L", "ok2 L", "ok3 L", "ok4 L", "ok5 L", "ok6 L", "ok7 L", "ok8 L", "ok9 L",
        "usright C(10)", "menucol N(2,0)", "menurow N(2,0)", "rem C(25)",
    });

    // logid holds the encoded password hash (salt and parameters included).
    r.table("tr", "usermark", {
        "logno C(20)", "logname C(20)", "logid C(128)", "deptno C(10)", "logname2 C(20)",
        "logname3 C(20)", "logname4 C(20)", "logname5 C(20)", "rem C(120)", "address C(40)",
        "tel C(15)", "telidno C(10)",
    });

    // One row for each invoice that a receipt pays, with the part paid in tpay. cashide and
    // cashicr do the same for debit and credit notes, and all three hang on cashin by cashino.
    r.table("tr", "cashitra", {"cashino C(10)", "datadate D", "ctmno C(10)", "invono C(10)", "tpay N(14,4)"},
            {"cashitran cashino"});

    r.table("tr", "reason", {"reano C(10)", "whymemo C(40)"}, {"reasonn reano"});

    // ctmname is stored in the claim itself, so claim_v and claim_sv need no join to st.ctm, and a
    // claim keeps the name it was written with.
    r.table("tr", "claim", {
        "claimno C(10)", "datadate D", "ctmno C(10)", "ctmname C(50)", "invono C(10)",
        "curtype C(3)", "exrate N(10,4)", "ctmwk C(50)", "amount N(14,4)", "ctmcls D",
        "supno C(10)", "supamo N(14,4)", "supwk C(50)", "supcls D", "rem M",
    }, {"claimn claimno"});

    // The tag has the same name as the one on claim, so a tag name identifies an index only
    // together with its table.
    r.table("tr", "caitem", {
        "claimno C(10)", "line_no N(5,1)", "invono C(10)", "ctmno C(10)", "supno C(10)",
        "datadate D", "curtype C(3)", "reano C(10)", "goodno C(20)", "tradeqty N(14,4)",
        "saleprice N(14,4)", "desc1 M",
    }, {"claimn claimno"});

    // 44 fields. The four numbered groups stand one after another, so pamocap1 and pamo1 share a
    // number but are not neighbours; read them by name.
    r.table("tr", "sinvoice", QStringList{
        "invono C(10)", "datadate D", "ctmno C(10)", "contacter C(20)", "mdesc C(120)",
        "priterm C(50)", "payment C(50)", "shipper C(30)", "curtype C(3)", "exrate N(10,4)",
        "shipfrom C(30)", "shipto C(30)", "lcno C(15)", "etp D", "eta D",
        "sailno C(30)", "salesno C(10)", "agentno C(10)", "shipmark C(250)", "remark M",
        "installer C(10)", "indate D", "amount N(14,4)", "moneypay N(14,4)", "senddate D",
        "courno C(10)",
    } + numbered("pamocap", 1, 4, "C(40)") + numbered("mamocap", 1, 4, "C(30)")
      + numbered("pamo", 1, 4, "N(14,4)") + numbered("mamo", 1, 4, "N(14,4)")
      + QStringList{"tamount N(14,4)", "closedate D"},
      {"sinvoicen invono"});

    // Has the same sort key as iitem, salcno then goodno then date, but none of the numbered goods
    // detail groups.
    r.table("tr", "siitem", {
        "invono C(10)", "datadate D", "ctmno C(10)", "curtype C(3)", "exrate N(10,4)",
        "salcno C(10)", "line_no N(5,1)", "goodno C(20)", "desc1 C(250)", "shipdate D",
        "unit C(4)", "desc2 M", "tradeqty N(14,4)", "balqty N(14,4)", "saleprice N(14,4)",
        "cost N(14,4)", "pono C(10)", "supno C(10)", "shipqty N(14,4)", "desc3 C(250)",
        "packing C(40)", "pmark C(1)",
    }, {"siitemn invono", "siitemsgd salcno+goodno+DTOS(shipdate)"});

    // The second tag, on the name, matches the order of tradterm_sv; payterm and shipway are built
    // the same way for their pick lists.
    r.table("tr", "tradterm", {"tradno C(10)", "tradname C(50)"}, {"tradtermn tradno", "tradterme tradname"});
    r.table("tr", "payterm", {"payno C(10)", "payname C(40)"}, {"paytermn payno", "payterme payname"});

    // Debit and credit notes share these 19 fields and differ only in the number put in front, so
    // a field added here goes into both tables. The list is joined after that number, which keeps
    // it the first field.
    const QStringList noteTail = {
        "ctmno C(10)", "ctmname C(50)", "datadate D", "fromwho C(20)", "email C(60)",
        "attention C(30)", "ccpeople C(20)", "faxno C(20)", "addfile C(30)", "invono C(10)",
        "curtype C(3)", "amount N(14,4)", "reason M", "remark M", "cashino C(10)",
        "cashdate D", "clsmark C(1)", "moneypay N(14,4)", "exrate N(10,4)",
    };
    r.table("tr", "debit", QStringList{"debtno C(10)"} + noteTail, {"debitn debtno", "debiti invono"});
    r.table("tr", "creditt", QStringList{"creditno C(10)"} + noteTail, {"creditn creditno", "crediti invono"});

    r.table("tr", "cashide", {"cashino C(10)", "datadate D", "ctmno C(10)", "debtno C(10)", "tpay N(14,4)"},
            {"cashiden cashino"});
    r.table("tr", "cashicr", {"cashino C(10)", "datadate D", "ctmno C(10)", "creditno C(10)", "tpay N(14,4)"},
            {"cashicrn cashino"});

    r.table("tr", "shipway", {"shipno C(10)", "shipname C(10)"}, {"shipwayn shipno", "shipwaye shipname"});

    // The head of a receipt. Its parts are in cashitra, cashide and cashicr, whose views all
    // filter on the cashino of cashin_v.
    r.table("tr", "cashin", {
        "cashino C(10)", "datadate D", "ctmno C(10)", "curtype C(3)", "cashpay N(14,4)",
        "paytype N(1)", "tamount N(14,4)", "rem M", "lcpay N(14,4)", "ttpay N(14,4)",
        "debtpay N(14,4)", "credpay N(14,4)", "dispay N(14,4)", "sdate D", "edate D",
    }, {"cashinn cashino"});
}

// The _v views carry keys that identify a row, while the _sv views are pick lists without keys. An
// item view names its header view and field in a string, such as lc_v.lcno, and shows the rows of
// that header; renaming a header view means changing those strings too. A join to st.ctm reaches
// into database ST, whereas a bare table name stays within TR.
void views(db::Registry& r) {
    // Gives the address lines a set width of 30 characters, for packing_v and packing_sv alike.
    const QStringList addr30 = {"addr1 C(30)", "addr2 C(30)", "addr3 C(30)", "addr4 C(30)"};

    r.view("tr", "invoice_v", ViewRole::Header, "invoice").all().keys({"invono"}).orderBy({"invono"});

    r.view("tr", "packing_v", ViewRole::Header, "packing")
        .all()
        .join("st.ctm", "ctmno")
        .joined(QStringList{"ectmname", "abbrname"} + addr30)
        .keys({"invono"})
        .orderBy({"invono"});

    // left=false makes this an inner join: a letter of credit whose ctmno has no row in st.ctm
    // does not appear. The empty third argument is there only to reach the fourth.
    r.view("tr", "lc_v", ViewRole::Header, "lc")
        .all()
        .join("st.ctm", "ctmno", {}, /*left=*/false)
        .joined({"abbrname", "ectmname", "ctmname"})
        .keys({"lcno"})
        .orderBy({"lcno"});

    r.view("tr", "lcitem_v", ViewRole::Item, "lcitem")
        .all()
        .keys({"lcno", "line_no"})
        .filterEquals("lcno", "lc_v.lcno")
        .orderBy({"lcno", "line_no"});

    // ctmno is not taken from the invoice, so the one of the cost row keeps its plain name;
    // outcost_sv takes both and gets suffixes. datadate comes from the invoice, as outcost itself
    // only has tradedate.
    r.view("tr", "outcost_v", ViewRole::CodeList, "outcost")
        .all()
        .join("invoice", "invono")
        .joined({"datadate", "mdesc", "priterm", "payment", "shipper", "shipfrom", "shipto"})
        .keys({"invono"})
        .orderBy({"invono"});

    // context is a memo field in the table; the type given here turns it into text of 250
    // characters, so a longer mark is cut in the list.
    r.view("tr", "smark_sv", ViewRole::PickList, "smark")
        .columns({"smarkno", "context C(250)", "photopath"})
        .filterFrom("smarkno")
        .orderBy({"smarkno"});

    r.view("tr", "invoice_sv", ViewRole::PickList, "invoice").all().filterFrom("invono").orderBy({"invono"});

    // No order: rows come in stored order.
    r.view("tr", "lc_sv", ViewRole::PickList, "lc")
        .all()
        .join("st.ctm", "ctmno")
        .joined({"ectmname"})
        .filterFrom("lcno");

    r.view("tr", "packing_sv", ViewRole::PickList, "packing")
        .all()
        .join("st.ctm", "ctmno")
        .joined(QStringList{"abbrname", "ectmname"} + addr30)
        .filterFrom("invono")
        .orderBy({"invono"});

    // Both tables give ctmno: ctmno_a (cost row), ctmno_b (invoice).
    r.view("tr", "outcost_sv", ViewRole::PickList, "outcost")
        .all()
        .join("invoice", "invono", {}, /*left=*/false)
        .joined({"ctmno"})
        .filterFrom("invono")
        .orderBy({"invono"});

    // Sorting by line_no alone is enough, because the filter leaves the lines of a single packing
    // list.
    r.view("tr", "paitem_v", ViewRole::Item, "paitem")
        .all()
        .keys({"invono", "line_no"})
        .filterEquals("invono", "packing_v.invono")
        .orderBy({"line_no"})
        .fetchSize(1000);

    // The text and not phraseno is the key, so changing a phrase changes the value by which its
    // row is found.
    r.view("tr", "phrase_v", ViewRole::CodeList, "phrase")
        .all()
        .keys({"phrasename"})
        .orderBy({"phrasename"});

    // Ignores pkeyvalue: every phrase in text order.
    r.view("tr", "phrase_sv", ViewRole::PickList, "phrase").all().orderBy({"phrasename"});

    r.view("tr", "usermark_v", ViewRole::Header, "usermark").all().keys({"logno"}).orderBy({"logno"});

    r.view("tr", "useritem_v", ViewRole::Item, "useritem")
        .all()
        .keys({"logno", "funno"})
        .filterEquals("logno", "usermark_v.logno")
        .orderBy({"funno"});

    r.view("tr", "cashin_v", ViewRole::Header, "cashin")
        .all()
        .join("st.ctm", "ctmno")
        .joined({"ctmname", "ectmname"})
        .keys({"cashino"})
        .orderBy({"cashino"});

    // ctmno has to stay among the columns for the list to show it beside the two joined names;
    // remarks and the split of the payment are left out.
    r.view("tr", "cashin_sv", ViewRole::PickList, "cashin")
        .columns({"cashino", "ctmno", "datadate", "curtype", "cashpay", "paytype", "tamount"})
        .join("st.ctm", "ctmno")
        .joined({"ctmname", "ectmname"})
        .filterFrom("cashino")
        .orderBy({"cashino"});

    // The key allows one row for each invoice within a receipt, so a second payment on the same
    // invoice belongs in that row's tpay or in another receipt.
    r.view("tr", "cashitra_v", ViewRole::Item, "cashitra")
        .all()
        .keys({"cashino", "invono"})
        .filterEquals("cashino", "cashin_v.cashino")
        .orderBy({"cashino", "invono"});

    r.view("tr", "advice_sv", ViewRole::PickList, "advice").all().filterFrom("refno").orderBy({"refno"});

    r.view("tr", "reason_v", ViewRole::CodeList, "reason").all().keys({"reano"}).orderBy({"reano"});

    r.view("tr", "claim_v", ViewRole::Header, "claim").all().keys({"claimno"}).orderBy({"claimno"});

    r.view("tr", "caitem_v", ViewRole::Item, "caitem")
        .all()
        .keys({"claimno", "line_no"})
        .filterEquals("claimno", "claim_v.claimno")
        .orderBy({"claimno", "line_no"});

    // No order: rows come in stored order.
    r.view("tr", "claim_sv", ViewRole::PickList, "claim")
        .columns({"claimno", "datadate", "invono", "ctmname"})
        .filterFrom("claimno");

    r.view("tr", "reason_sv", ViewRole::PickList, "reason").all().filterFrom("reano").orderBy({"reano"});

    r.view("tr", "sinvoice_v", ViewRole::Header, "sinvoice")
        .all()
        .join("st.ctm", "ctmno")
        .joined({"ectmname"})
        .keys({"invono"})
        .orderBy({"invono"});

    r.view("tr", "siitem_v", ViewRole::Item, "siitem")
        .all()
        .keys({"invono", "salcno", "line_no", "goodno"})
        .filterEquals("invono", "sinvoice_v.invono")
        .orderBy({"invono", "goodno", "shipdate"});

    r.view("tr", "sinvoice_sv", ViewRole::PickList, "sinvoice")
        .all()
        .join("st.ctm", "ctmno")
        .joined({"ctmname", "ectmname"})
        .filterFrom("invono")
        .orderBy({"invono"});

    r.view("tr", "tradterm_v", ViewRole::CodeList, "tradterm").all().keys({"tradno"}).orderBy({"tradno"});
    r.view("tr", "payterm_v", ViewRole::CodeList, "payterm").all().keys({"payno"}).orderBy({"payno"});

    // Groups 1 to 6 without notes are shown; the rest ride along hidden.
    QStringList iitemCols;
    // Keeps what stands before the first blank: "exrate N(10,4)" becomes "exrate".
    for (const QString& f : iitemLine()) iitemCols << f.section(u' ', 0, 0);
    // 28 line fields and four groups of 6 make 52 shown columns. The other 51 are groups 7 to 15
    // of these four and all 15 gnote fields; carryRest at the end of the view brings them along,
    // so that they are still part of the row.
    iitemCols << numbered("gcolor", 1, 6) << numbered("gqty", 1, 6) << numbered("ctmgno", 1, 6) << numbered("ctnno", 1, 6);
    r.view("tr", "iitem_v", ViewRole::Item, "iitem")
        .columns(iitemCols)
        .keys({"invono", "line_no"})
        .filterEquals("invono", "invoice_v.invono")
        .orderBy({"line_no"})
        .carryRest();

    r.view("tr", "debit_sv", ViewRole::PickList, "debit").all().filterFrom("debtno").orderBy({"debtno"});

    // debtno completes the key, so one receipt has one row for each debit note; cashicr_v does the
    // same with creditno.
    r.view("tr", "cashide_v", ViewRole::Item, "cashide")
        .all()
        .keys({"cashino", "debtno"})
        .filterEquals("cashino", "cashin_v.cashino")
        .orderBy({"cashino"});

    r.view("tr", "cashicr_v", ViewRole::Item, "cashicr")
        .all()
        .keys({"cashino", "creditno"})
        .filterEquals("cashino", "cashin_v.cashino")
        .orderBy({"cashino"});

    // ctmname is a field of the note itself, so the list shows it without a join.
    r.view("tr", "creditt_sv", ViewRole::PickList, "creditt")
        .columns({"creditno", "datadate", "ctmno", "ctmname"})
        .filterFrom("creditno")
        .orderBy({"creditno"});

    // The term and shipping-way pick lists position by the text, not the code.
    r.view("tr", "payterm_sv", ViewRole::PickList, "payterm").all().filterFrom("payname").orderBy({"payname"});
    r.view("tr", "tradterm_sv", ViewRole::PickList, "tradterm")
        .all()
        .filterFrom("tradname")
        .orderBy({"tradname"});
    // shipname comes first because the list is searched and sorted by it; shipno follows as the
    // code that belongs to the chosen text.
    r.view("tr", "shipway_sv", ViewRole::PickList, "shipway")
        .columns({"shipname", "shipno"})
        .filterFrom("shipname")
        .orderBy({"shipname"});

    // The help text in content is left out, so the list holds only entry numbers and topics.
    r.view("tr", "helpzq_sv", ViewRole::PickList, "helpzq")
        .columns({"helpno", "topic"})
        .filterFrom("helpno")
        .orderBy({"helpno"});

    // Every user field but logid (the password hash) and telidno.
    r.view("tr", "usermark_sv", ViewRole::PickList, "usermark")
        .columns({"logno", "logname", "deptno", "logname2", "logname3", "logname4", "logname5", "rem", "address",
                  "tel"})
        .filterFrom("logno")
        .orderBy({"logno"});

    r.view("tr", "shipway_v", ViewRole::CodeList, "shipway").all().keys({"shipno"}).orderBy({"shipno"});
}

}  // namespace

void declareTr(db::Registry& r) {
    // Tables go first, so that each view finds its TR base table already in the registry. The
    // views also name st.ctm, which is not declared here and has to come from the declarations of
    // ST.
    tables(r);
    views(r);
}

}  // namespace zq::schema
