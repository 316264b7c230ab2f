// The views of ST, in creation order.
#include "schema/schema.h"

namespace zq::schema {

namespace {

using db::ViewRole;

// The fields of a table from `first` to `last`, both included, in table order.
QStringList fieldRange(const db::Registry& r, const QString& table, const QString& first,
                       const QString& last) {
    // The names come from the table definition held in the registry, so the st tables must be
    // declared in r before a view that uses this helper. A field later inserted between first and
    // last joins such a view with no change here.
    const db::TableDef& t = r.tableDef("st", table);
    // Both ends are looked up by position, so the range depends on the order in which the table
    // declares its fields, not on the names themselves.
    const int from = t.fieldIndex(first), to = t.fieldIndex(last);
    // One test covers three cases: first is unknown (a negative index), last is unknown, or the
    // two are in the wrong order. With first at 3 and last unknown, to is negative and so below 3.
    // Equal indexes pass and give a range of one field. Throwing here keeps a misspelt or moved
    // field from silently yielding a short column list.
    if (from < 0 || to < from)
        throw db::SchemaError(QStringLiteral("no field range %1..%2 in st.%3").arg(first, last, table).toStdString());
    QStringList out;
    // The bound is inclusive: from 2 to 4 gives fields 2, 3 and 4.
    for (int i = from; i <= to; ++i) out << t.fields[i].name;
    return out;
}

// The calls follow a pattern by role. Item views take keys and a filterEquals on a field of their
// header view, pick lists take no keys, and headers and code lists take keys but no filter. A new
// view should keep to the pattern of its role.
void declareDocumentViews(db::Registry& r) {
    r.view("st", "ctm_sv", ViewRole::PickList, "ctm")
        .columns({"ctmno", "ctmname", "shortname", "tel1", "fax1", "attention", "areano", "salesno", "outside",
                  "placeno", "datadate", "kindno", "ctmkindno", "ectmname", "abbrname", "addr1", "addr2", "addr3",
                  "addr4", "curtype", "dts", "addressc"})
        .filterFrom("ctmno")
        .orderBy({"ctmno"});
    // The fields listed in joined come from ctm, matched on ctmno, while all() covers the table's
    // own fields. An entry may carry a type after the name, as in attention C(20), so the string
    // is more than a plain field name.
    r.view("st", "ctmgood_v", ViewRole::Header, "ctmgood")
        .all()
        .join("ctm", "ctmno")
        .joined({"ctmname", "shortname", "tel1", "fax1", "mobtel", "attention C(20)", "ectmname", "abbrname"})
        .keys({"ctmno"})
        .orderBy({"ctmno"});
    // The second argument of filterEquals is text in the form view.field, which the compiler can't
    // check. Renaming ctmgood_v or its ctmno means changing this string too.
    r.view("st", "cgitem_v", ViewRole::Item, "cgitem")
        .all()
        .keys({"ctmno", "goodno"})
        .filterEquals("ctmno", "ctmgood_v.ctmno")
        .orderBy({"ctmno", "goodno"});
    r.view("st", "squot_v", ViewRole::Header, "squot")
        .all()
        .join("sup", "supno")
        .joined({"supname", "shortname"})
        .keys({"supno"})
        .orderBy({"supno"});
    // The key includes datadate, so one supplier can have several rows for the same goodno, told
    // apart by date. The sort puts goodno ahead of datadate, which keeps the dates of one goodno
    // together.
    r.view("st", "sqitem_v", ViewRole::Item, "sqitem")
        .all()
        .keys({"supno", "datadate", "goodno"})
        .filterEquals("supno", "squot_v.supno")
        .orderBy({"supno", "goodno", "datadate"});
    r.view("st", "sup_sv", ViewRole::PickList, "sup")
        .columns({"supno", "datadate", "supname", "shortname", "tel1", "tel2", "fax1", "fax2", "mobtel", "email",
                  "credit", "debt", "esupname", "abbrname", "addr1", "addr2", "addr3", "addr4", "curtype", "dts",
                  "addressc"})
        .filterFrom("supno")
        .orderBy({"supno"});
    // The lists are written out as QStringList because a bare brace list can't be an operand of +.
    // The pieces join in the order written: 15 entries, then the five numbered listprice fields,
    // then 4 more, 24 columns in all.
    r.view("st", "goods_sv", ViewRole::PickList, "goods")
        .columns(QStringList{"goodno", "goodname", "spec", "quantity", "safeqty", "stocks", "listprice", "cur_c",
                             "cost", "unit", "supno", "kindno", "pquan", "desc1 C(250)", "desc2 C(250)"} +
                 numbered("listprice", 1, 5) + QStringList{"sgoodno", "gbarcode", "packing", "cur_s"})
        .filterFrom("goodno")
        .orderBy({"goodno"});
    // The same table serves two views: this one is keyed and unfiltered, while sales_sv has a
    // filter on salesno and no keys. A change to the sales table reaches both, since both take
    // all().
    r.view("st", "sales_v", ViewRole::CodeList, "sales").all().keys({"salesno"}).orderBy({"salesno"});
    r.view("st", "sales_sv", ViewRole::PickList, "sales").all().filterFrom("salesno").orderBy({"salesno"});
    // Kinds list in the order of their typed position, compared as text.
    r.view("st", "kind_v", ViewRole::CodeList, "kind").all().keys({"kindno"}).orderBy({"line_no"});
    // The three-argument join is needed because the linking fields differ in name: prodno here is
    // matched with goodno in goods. The goodname and unit shown are therefore those of the product
    // being made up, not of its lines.
    r.view("st", "bom_v", ViewRole::Header, "bom")
        .all()
        .join("goods", "prodno", "goodno")
        .joined({"goodname", "unit"})
        .keys({"prodno"})
        .orderBy({"prodno"});
    // A line is identified by prodno and goodno together, so the key can't tell apart two lines
    // with the same goodno under one prodno.
    r.view("st", "bitem_v", ViewRole::Item, "bitem")
        .all()
        .keys({"prodno", "goodno"})
        .filterEquals("prodno", "bom_v.prodno")
        .orderBy({"prodno", "goodno"});
    r.view("st", "post_v", ViewRole::Header, "post").all().keys({"tradeno"}).orderBy({"tradeno"});
    r.view("st", "post_sv", ViewRole::PickList, "post").all().filterFrom("tradeno").orderBy({"tradeno"});
    // One tradeno can hold several lines for the same supno as long as their datadate differs,
    // because the key takes in all three fields.
    r.view("st", "psitem_v", ViewRole::Item, "psitem")
        .all()
        .keys({"tradeno", "datadate", "supno"})
        .filterEquals("tradeno", "post_v.tradeno")
        .orderBy({"tradeno", "datadate", "supno"});
    // The header fields up to dts without quotno2, salesno and vaidity moved forward.
    r.view("st", "quot_sv", ViewRole::PickList, "quot")
        .columns({"quotno", "datadate", "salesno", "vaidity", "ctmno", "payment", "amount", "taxmark", "tax",
                  "tamount", "totcost", "totprofit", "prate", "rem", "discrate", "contacter", "inqno", "term",
                  "deleivery", "validity", "freight", "insurance", "profit", "commission", "curtype", "exrate",
                  "loadport", "destination", "agentno", "container", "installer", "indata", "dts"})
        .filterFrom("quotno")
        .orderBy({"quotno"});
    // Every field, with buyno after titleno and oamount, chaamt after pamt3.
    r.view("st", "salc_v", ViewRole::Header, "salc")
        .columns(QStringList{"salcno", "datadate", "ctmno", "taxmark", "tamount", "tax", "rem", "salesno",
                             "payment", "amount", "discrate", "contacter", "curtype", "exrate", "priterm",
                             "shipway", "ordtype", "commission", "loadport", "destport", "agentno", "installer",
                             "remark", "indate", "shipmark", "quotno", "shipto", "shipfrom", "dts", "prepay",
                             "titleno", "buyno", "photopath"} +
                 numbered("aitem", 1, 3) + numbered("amt", 1, 3) + numbered("pitem", 1, 3) +
                 numbered("pamt", 1, 3) +
                 QStringList{"oamount", "chaamt", "clsmark", "nwunit", "measunit", "nwrate", "measrate"})
        .keys({"salcno"})
        .orderBy({"salcno"});
    // A chosen subset of 16 columns, unlike salc_v. A field added to salc shows up here only if it
    // is also added to this list.
    r.view("st", "salc_sv", ViewRole::PickList, "salc")
        .columns({"salcno", "datadate", "ctmno", "taxmark", "tamount", "tax", "salesno", "payment", "curtype",
                  "exrate", "commission", "quotno", "dts", "titleno", "buyno", "ordtype"})
        .filterFrom("salcno")
        .orderBy({"salcno"});
    // Colour groups 1 to 6 only; groups 7 to 15 ride along hidden.
    r.view("st", "sitem_v", ViewRole::Item, "sitem")
        .columns(fieldRange(r, "sitem", "salcno", "meas") + numbered("gcolor", 1, 6) + numbered("gqty", 1, 6) +
                 numbered("ctmgno", 1, 6) + numbered("gnote", 1, 6) + numbered("ctnno", 1, 6))
        .keys({"salcno", "goodno", "shipdate"})
        .filterEquals("salcno", "salc_v.salcno")
        .orderBy({"goodno", "shipdate"})
        .carryRest();
    r.view("st", "po_v", ViewRole::Header, "po")
        .all()
        .join("sup", "supno")
        .joined({"supname", "tel1", "fax1", "attention", "esupname", "abbrname"})
        .keys({"pono"})
        .orderBy({"pono"});
    r.view("st", "po_sv", ViewRole::PickList, "po")
        .all()
        .join("sup", "supno")
        .joined({"supname"})
        .filterFrom("pono")
        .orderBy({"pono"});
    // The shipdate is part of the key, so an order may list one goodno twice with two ship dates
    // and still have two distinct rows.
    r.view("st", "pitem_v", ViewRole::Item, "pitem")
        .all()
        .keys({"pono", "goodno", "shipdate"})
        .filterEquals("pono", "po_v.pono")
        .orderBy({"pono", "goodno", "shipdate"});
    r.view("st", "sgoods_v", ViewRole::Header, "sgoods")
        .all()
        .join("ctm", "ctmno")
        .joined({"ctmname"})
        .keys({"tradeno"})
        .orderBy({"tradeno"});
    r.view("st", "sgoods_sv", ViewRole::PickList, "sgoods")
        .all()
        .join("ctm", "ctmno")
        .joined({"ctmname"})
        .filterFrom("tradeno")
        .orderBy({"tradeno"});
    // With stno in the key, one goodno can stand several times under a tradeno, once for each
    // stno. The sort only groups these rows by goodno.
    r.view("st", "sgitem_v", ViewRole::Item, "sgitem")
        .all()
        .keys({"tradeno", "goodno", "stno"})
        .filterEquals("tradeno", "sgoods_v.tradeno")
        .orderBy({"tradeno", "goodno"});
    r.view("st", "addr_sv", ViewRole::PickList, "addr").all().filterFrom("serno").orderBy({"serno"});
    r.view("st", "cur_v", ViewRole::CodeList, "currency").all().keys({"curtype"}).orderBy({"curtype"});
    // This reads sitem, the table behind sitem_v, but as a flat list across documents: it filters
    // on salcno directly instead of following a header view. The goods name, unit and description
    // come through the join on goodno. It is the one view here that sets a fetch size.
    r.view("st", "showsc_sv", ViewRole::PickList, "sitem")
        .columns({"salcno", "datadate", "ctmno", "goodno", "shipdate", "tradeqty", "saleprice", "shipqty",
                  "clsmark", "curtype", "packing", "cost"})
        .join("goods", "goodno")
        .joined({"goodname", "unit", "desc1 C(250)"})
        .filterFrom("salcno")
        .orderBy({"salcno", "goodno"})
        .fetchSize(1000);
    r.view("st", "require_v", ViewRole::Header, "require").all().keys({"reqno"}).orderBy({"reqno"});
    // Gives six columns: reqno and the five numbered salcno fields.
    r.view("st", "require_sv", ViewRole::PickList, "require")
        .columns(QStringList{"reqno"} + numbered("salcno", 1, 5))
        .filterFrom("reqno")
        .orderBy({"reqno"});
    // Sorting on line_no alone is enough, because filterEquals holds the rows to a single reqno at
    // a time.
    r.view("st", "reqitem_v", ViewRole::Item, "reqitem")
        .all()
        .keys({"reqno", "line_no"})
        .filterEquals("reqno", "require_v.reqno")
        .orderBy({"line_no"});
    // Variants 1 to 6 only; variants 7 to 15 ride along hidden.
    r.view("st", "qitem_v", ViewRole::Item, "qitem")
        .columns(fieldRange(r, "qitem", "quotno", "pquan") + numbered("gcolor", 1, 6) + numbered("ctmgno", 1, 6) +
                 numbered("gnote", 1, 6))
        .keys({"quotno", "line_no"})
        .filterEquals("quotno", "quot_v.quotno")
        .orderBy({"quotno", "line_no"})
        .carryRest();
    // The item view qitem_v, declared just above, already names quot_v in its filter. The link is
    // only text at that point, so it can't be resolved against the registry until both calls have
    // run. The same holds for cashotra_v with cashout_v and for opitem_v with outp_v.
    r.view("st", "quot_v", ViewRole::Header, "quot").all().keys({"quotno"}).orderBy({"quotno"});
    // The sort starts with tradeno, yet within one cashino, which the filter fixes, the result is
    // the same as sorting by cashino first.
    r.view("st", "cashotra_v", ViewRole::Item, "cashotra")
        .all()
        .keys({"cashino", "tradeno"})
        .filterEquals("cashino", "cashout_v.cashino")
        .orderBy({"tradeno", "cashino"});
    r.view("st", "cashout_v", ViewRole::Header, "cashout").all().keys({"cashino"}).orderBy({"cashino"});
    r.view("st", "cashout_sv", ViewRole::PickList, "cashout")
        .all()
        .join("sup", "supno")
        .joined({"supname"})
        .filterFrom("cashino")
        .orderBy({"cashino"});
    r.view("st", "ctmp_v", ViewRole::Header, "ctmp").all().keys({"ctmno"}).orderBy({"ctmno"});
    // The key has both line_no and goodno, so a goodno may recur under one ctmno on different
    // lines. Sorting by line_no first keeps the lines in their numbered order.
    r.view("st", "cpitem_v", ViewRole::Item, "cpitem")
        .all()
        .keys({"ctmno", "line_no", "goodno"})
        .filterEquals("ctmno", "ctmp_v.ctmno")
        .orderBy({"ctmno", "line_no", "goodno"});
    r.view("st", "ctmgrade_v", ViewRole::CodeList, "ctmgrade").all().keys({"gradeno"}).orderBy({"gradeno"});
    r.view("st", "market_v", ViewRole::CodeList, "market").all().keys({"markno"}).orderBy({"markno"});
    r.view("st", "comein_v", ViewRole::CodeList, "comein").all().keys({"comeinno"}).orderBy({"comeinno"});
    r.view("st", "ctmp_sv", ViewRole::PickList, "ctmp")
        .columns({"ctmno", "ctmname", "datadate"})
        .filterFrom("ctmno")
        .orderBy({"ctmno"});
    r.view("st", "ctmgrade_sv", ViewRole::PickList, "ctmgrade").all().filterFrom("gradeno").orderBy({"gradeno"});
    r.view("st", "market_sv", ViewRole::PickList, "market").all().filterFrom("markno").orderBy({"markno"});
    // The fourth argument of numbered adds a type to each generated name, so the address fields
    // arrive as four entries from addr1 to addr4, each typed C(30). With the names around them,
    // nine fields come from ctm.
    r.view("st", "ssalc_v", ViewRole::Header, "ssalc")
        .all()
        .join("ctm", "ctmno")
        .joined(QStringList{"ctmname", "tel1", "fax1", "attention"} + numbered("addr", 1, 4, "C(30)") +
                QStringList{"ectmname"})
        .keys({"salcno"})
        .orderBy({"salcno"});
    r.view("st", "ssitem_v", ViewRole::Item, "ssitem")
        .all()
        .keys({"salcno", "goodno", "shipdate"})
        .filterEquals("salcno", "ssalc_v.salcno")
        .orderBy({"salcno", "goodno", "shipdate"});
    r.view("st", "ssalc_sv", ViewRole::PickList, "ssalc")
        .all()
        .join("ctm", "ctmno")
        .joined({"ctmname", "ectmname", "abbrname"})
        .filterFrom("salcno")
        .orderBy({"salcno"});
    // Lists the lines in ssitem, not the headers in ssalc, so one salcno can fill several rows.
    // Unlike showsc_sv it takes the whole table and joins nothing, so no goods name comes with it.
    r.view("st", "sshowsc_sv", ViewRole::PickList, "ssitem")
        .all()
        .filterFrom("salcno")
        .orderBy({"salcno", "goodno"});
    r.view("st", "com_sv", ViewRole::PickList, "com")
        .columns({"comno", "title", "etitle"})
        .filterFrom("comno")
        .orderBy({"comno"});
}

// Some item views here hang on headers declared in declareDocumentViews: qwksheet_v on quot_v and
// cashotrb_v on cashout_v. The two functions therefore belong together, and neither gives a
// complete set of views alone.
void declareStockAndCashViews(db::Registry& r) {
    r.view("st", "inp_v", ViewRole::Header, "inp")
        .all()
        .join("sup", "supno")
        .joined({"supname", "tel1", "tel2", "fax1", "attention", "esupname", "abbrname", "mobtel"})
        .keys({"tradeno"})
        .orderBy({"tradeno"});
    // The key is the line number, not goodno as in pitem_v, so the same goods can appear on
    // several lines of one tradeno.
    r.view("st", "ipitem_v", ViewRole::Item, "ipitem")
        .all()
        .keys({"tradeno", "line_no"})
        .filterEquals("tradeno", "inp_v.tradeno")
        .orderBy({"tradeno", "line_no"});
    // Every receipt, whatever key the pick window holds, in stored order.
    r.view("st", "inp_sv", ViewRole::PickList, "inp")
        .all()
        .join("sup", "supno")
        .joined({"supname", "esupname", "abbrname"});
    r.view("st", "daycurr_v", ViewRole::Header, "daycurr").all().keys({"tradeno"}).orderBy({"tradeno"});
    // A sheet holds each currency once: the lines are keyed on it, not on line_no.
    r.view("st", "dcurritem_v", ViewRole::Item, "dcurritem")
        .all()
        .keys({"tradeno", "curtype"})
        .filterEquals("tradeno", "daycurr_v.tradeno")
        .orderBy({"tradeno", "line_no"});
    r.view("st", "cur_sv", ViewRole::PickList, "currency").all().filterFrom("curtype").orderBy({"curtype"});
    // A second set of lines under quot_v, beside qitem_v. Both follow the same quotno, so moving
    // the header to another quotation concerns both views.
    r.view("st", "qwksheet_v", ViewRole::Item, "qwksheet")
        .all()
        .keys({"quotno", "line_no"})
        .filterEquals("quotno", "quot_v.quotno")
        .orderBy({"quotno", "line_no"});
    r.view("st", "docnote_sv", ViewRole::PickList, "docnote")
        .columns({"helpno", "topic", "details"})
        .filterFrom("helpno")
        .orderBy({"helpno"});
    // Every purchase-order line with its goods name; no key filter.
    r.view("st", "pitem_sv", ViewRole::PickList, "pitem")
        .columns({"pono", "datadate", "supno", "goodno", "shipdate", "tradeqty", "saleprice", "shipqty", "clsmark"})
        .join("goods", "goodno")
        .joined({"goodname"})
        .columns({"curtype"})
        .orderBy({"pono"});
    // With left set to false this is an inner join: a row whose ctmno has no match in ctm drops
    // out of the list instead of showing an empty ctmname. The empty third argument is there only
    // to reach the fourth.
    r.view("st", "outp_sv", ViewRole::PickList, "outp")
        .all()
        .join("ctm", "ctmno", {}, /*left=*/false)
        .joined({"ctmname"})
        .filterFrom("tradeno")
        .orderBy({"tradeno"});
    r.view("st", "opitem_v", ViewRole::Item, "opitem")
        .all()
        .keys({"tradeno", "line_no"})
        .filterEquals("tradeno", "outp_v.tradeno")
        .orderBy({"tradeno", "line_no"});
    r.view("st", "inpback_v", ViewRole::Header, "inpback").all().keys({"tradeno"}).orderBy({"tradeno"});
    // The inner join hides rows whose supno is missing from sup, so this list can be shorter than
    // inpback_v, which reads the table without a join.
    r.view("st", "inpback_sv", ViewRole::PickList, "inpback")
        .all()
        .join("sup", "supno", {}, /*left=*/false)
        .joined({"supname"})
        .filterFrom("tradeno")
        .orderBy({"tradeno"});
    r.view("st", "ibitem_v", ViewRole::Item, "ibitem")
        .all()
        .keys({"tradeno", "line_no"})
        .filterEquals("tradeno", "inpback_v.tradeno")
        .orderBy({"tradeno", "line_no"});
    // The second child of cashout_v, with the same keys and filter as cashotra_v but its own
    // table. One cashino thus has two independent sets of lines.
    r.view("st", "cashotrb_v", ViewRole::Item, "cashotrb")
        .all()
        .keys({"cashino", "tradeno"})
        .filterEquals("cashino", "cashout_v.cashino")
        .orderBy({"cashino", "tradeno"});
    r.view("st", "outp_v", ViewRole::Header, "outp").all().keys({"tradeno"}).orderBy({"tradeno"});
    // The view name and the table name differ here: outpback_v reads outback. Filters such as the
    // one in obitem_v must use the view name.
    r.view("st", "outpback_v", ViewRole::Header, "outback").all().keys({"tradeno"}).orderBy({"tradeno"});
    r.view("st", "outpback_sv", ViewRole::PickList, "outback")
        .all()
        .join("ctm", "ctmno", {}, /*left=*/false)
        .joined({"ctmname"})
        .filterFrom("tradeno")
        .orderBy({"tradeno"});
    r.view("st", "obitem_v", ViewRole::Item, "obitem")
        .all()
        .keys({"tradeno", "line_no"})
        .filterEquals("tradeno", "outpback_v.tradeno")
        .orderBy({"tradeno", "line_no"});
    // The Update views, this one and ctm_uv, carry the full table and its key but no filter, so
    // nothing in the declaration narrows them to one record.
    r.view("st", "goods_uv", ViewRole::Update, "goods").all().keys({"goodno"}).orderBy({"goodno"});
    r.view("st", "ctm_uv", ViewRole::Update, "ctm").all().keys({"ctmno"}).orderBy({"ctmno"});
    r.view("st", "stock_v", ViewRole::CodeList, "stock").all().keys({"stno"}).orderBy({"stno"});
    r.view("st", "stcashin_v", ViewRole::Header, "stcashin").all().keys({"cashino"}).orderBy({"cashino"});
    // stcashtra_v and stcashtrb_v both follow the cashino of stcashin_v, and differ only in the
    // table they read.
    r.view("st", "stcashtra_v", ViewRole::Item, "stcashtra")
        .all()
        .keys({"cashino", "tradeno"})
        .filterEquals("cashino", "stcashin_v.cashino")
        .orderBy({"cashino", "tradeno"});
    r.view("st", "stcashtrb_v", ViewRole::Item, "stcashtrb")
        .all()
        .keys({"cashino", "tradeno"})
        .filterEquals("cashino", "stcashin_v.cashino")
        .orderBy({"cashino", "tradeno"});
    // As an inner join, this leaves out entries whose ctmno isn't found in ctm, although
    // stcashin_v still includes them.
    r.view("st", "stcashin_sv", ViewRole::PickList, "stcashin")
        .all()
        .join("ctm", "ctmno", {}, /*left=*/false)
        .joined({"ctmname"})
        .filterFrom("cashino")
        .orderBy({"cashino"});
    r.view("st", "stock_sv", ViewRole::PickList, "stock").all().filterFrom("stno").orderBy({"stno"});
}

}  // namespace

// The order of the two calls is the creation order of the views, so swapping them changes it. The
// st tables must already be in r. If fieldRange throws, the error passes straight through here:
// views declared earlier remain in r, and the later ones are never declared.
void declareStViews(db::Registry& r) {
    declareDocumentViews(r);
    declareStockAndCashViews(r);
}

}  // namespace zq::schema
