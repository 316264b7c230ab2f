// Database WK: the fax and e-mail book, mail messages, visits and day schedules.
#include "schema/schema.h"

namespace zq::schema {

// Tables are declared ahead of the views, and a view refers to its table by name, so a renamed
// table or column has to be changed in both places. Each table lists its columns as name and type,
// then a tag with the column it runs on.
void declareWk(db::Registry& r) {
    using db::ViewRole;

    r.table("wk", "faxbook", {
        "tradeno C(10)", "datadate D", "ctmno C(10)", "attention C(30)", "ccpeople C(20)",
        "faxno C(20)", "fromwho C(20)", "quotno C(10)", "remark M", "pno N(2,0)",
        "ctmname C(50)", "ectmname C(60)", "email C(60)", "addfile C(30)", "mainsub C(50)",
    }, {"faxbookn tradeno"});

    r.table("wk", "mailmsg", {
        "msgno C(10)", "datadate D", "tsalesno C(10)", "ccsalesno C(10)", "senddept C(10)",
        "sender C(10)", "mainsub C(50)", "asktext M", "ansdate D", "anstext M",
    }, {"mailmsgn msgno"});

    // The number widths count the decimal point, so N(5,1) holds up to 999.9. visittime and
    // leavetime are plain texts of 8 characters here, but visit_sv reads them as T, so what is
    // stored must stay readable as a time.
    r.table("wk", "visit", {
        "visitno C(10)", "ctmno C(10)", "ctmname C(20)", "datadate D", "contact1 C(30)",
        "contact2 C(30)", "contact3 C(30)", "contact4 C(30)", "contact5 C(30)", "contact6 C(30)",
        "visitdate D", "visittime C(8)", "leavedate D", "leavetime C(8)", "placeno C(10)",
        "salesno C(10)", "rem M", "chkmark N(5,1)", "chkdate D", "chkman C(30)",
        "flight N(5,1)", "hotel N(5,1)", "visitsty N(1,0)",
    }, {"visitn visitno"});

    r.table("wk", "vistplace", {"placeno C(10)", "placename C(20)"}, {"vistplacen placeno"});

    // A schedule's header holds little more than its number and date; its entries are dayitem rows
    // that carry the same tradeno.
    r.table("wk", "daysch", {"tradeno C(10)", "logno C(20)", "datadate D"}, {"dayschn tradeno"});

    // clsmark defaults to 0, which is the empty value of every number field.
    r.table("wk", "dayitem", {
        "tradeno C(10)", "datadate D", "line_no N(5,1)", "tradedate D", "dtype C(4)",
        "wkmemo C(60)", "email C(50)", "sendok N(1,0)", "clsmark N(1,0)", "tradetime C(10)",
        "maindesc C(50)", "secdesc C(50)", "eventmemo M", "endtime C(10)", "wpday N(4,0)",
        "wpdate D", "atttype N(1,0)",
    }, {"dayitemn tradeno"});

    r.view("wk", "faxbook_sv", ViewRole::PickList, "faxbook").all().filterFrom("tradeno").orderBy({"tradeno"});

    // Only four columns are listed, so the long texts asktext and anstext cannot be reached
    // through this view.
    r.view("wk", "mailmsg_sv", ViewRole::PickList, "mailmsg")
        .columns({"msgno", "datadate", "senddept", "mainsub"})
        .filterFrom("msgno")
        .orderBy({"msgno"});

    // This view and vistplace_sv further down read the same table: this one is keyed by placeno as
    // a code list, the other is filtered for picking.
    r.view("wk", "vistplace_v", ViewRole::CodeList, "vistplace").all().keys({"placeno"}).orderBy({"placeno"});

    // Both tables give placeno: placeno_a (visit), placeno_b (place). The two
    // time texts are read as date-times.
    r.view("wk", "visit_sv", ViewRole::PickList, "visit")
        .columns({"visitno", "ctmno", "ctmname", "datadate", "contact1", "contact2", "contact3", "contact4",
                  "contact5", "contact6", "visitdate", "visittime T", "leavedate", "leavetime T", "placeno",
                  "salesno", "rem", "chkmark", "chkdate", "chkman", "flight", "hotel", "visitsty"})
        .join("vistplace", "placeno")
        .joined({"placeno", "placename"})
        .filterFrom("visitno")
        .orderBy({"visitno"});

    r.view("wk", "vistplace_sv", ViewRole::PickList, "vistplace").all().filterFrom("placeno").orderBy({"placeno"});

    // dayitem_v filters on "daysch_v.tradeno", so the name of this view and that text must change
    // together.
    r.view("wk", "daysch_v", ViewRole::Header, "daysch").all().keys({"tradeno"}).orderBy({"tradeno"});

    // Ordered by the schedule number alone, not by line_no.
    r.view("wk", "dayitem_v", ViewRole::Item, "dayitem")
        .all()
        .keys({"tradeno", "line_no"})
        .filterEquals("tradeno", "daysch_v.tradeno")
        .orderBy({"tradeno"});

    // Takes no pkeyvalue: every item of every schedule.
    r.view("wk", "dayitem_sv1", ViewRole::PickList, "dayitem").all().orderBy({"tradeno", "datadate"});

    r.view("wk", "daysch_sv", ViewRole::PickList, "daysch").all().filterFrom("tradeno").orderBy({"tradeno"});
}

}  // namespace zq::schema
