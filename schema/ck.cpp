// Database CK: cheques received and paid, and bank accounts.
#include "schema/schema.h"

namespace zq::schema {

void declareCk(db::Registry& r) {
    using db::ViewRole;

    r.table("ck", "account", {"accno C(10)", "accname C(30)", "itemno C(8)"}, {"accn accno"});

    // Several rows may carry the same cheque number: no tag is unique.
    r.table("ck", "checkout", {
        "cashino C(10)", "checkno C(10)", "amount N(14,4)", "cashdate D", "paybank C(20)",
        "accno C(10)", "outchk N(1,0)", "supno C(10)", "datadate D", "chksname C(40)",
        "indate D", "ckcond N(1,0)", "remark M", "outplace L",
    }, {
        "checkoutn cashino",
        "checkoutd cashdate",
        "checkoutdd datadate",
        "checkouto checkno",
    });

    r.table("ck", "checkin", {
        "cashino C(10)", "checkno C(10)", "amount N(14,4)", "cashdate D", "paybank C(20)",
        "accno C(10)", "outchk N(1,0)", "ctmno C(10)", "datadate D", "rem M",
        "wbank C(10)", "wdatadate D", "outplace L", "gaaccno C(10)", "bkdate D",
        "bkmark N(1,0)", "cashday N(3,0)", "pcashdate D", "titleno C(10)", "bkaccno C(25)",
        "bktradeno C(10)",
    }, {
        "checkinn cashino",
        "checkind cashdate",
        "checkindd datadate",
        "checkino checkno",
    });

    // Whole-table editing views; no window opens them. checkin has none.
    r.view("ck", "account_v", ViewRole::CodeList, "account").all().keys({"accno"}).orderBy({"accno"});
    r.view("ck", "checkout_v", ViewRole::CodeList, "checkout")
        .all()
        .keys({"cashino", "checkno"})
        .orderBy({"checkno"});
}

}  // namespace zq::schema
