// Database CR: message records, to-do items and their number books.
#include "schema/schema.h"

namespace zq::schema {

namespace {

QStringList sveventFields() {
    QStringList f = {
        "tradeno C(10)", "tradedate D", "tradetime C(20)", "gsno C(25)", "ctmno C(10)",
        "csno C(10)", "goodno C(20)", "ctmname C(50)", "attention C(30)", "tel C(20)",
        "fax C(20)", "address C(60)", "email C(50)", "askmemo M", "whyno C(10)",
        "kindno C(10)", "svtype N(1,0)", "wksos M", "wkhour N(10,0)", "qsaleprice N(14,4)",
        "qdatadate D", "saleprice N(14,4)", "clsdate D", "clsmark N(1,0)", "salesno C(10)",
        "crdno C(20)", "nowuse N(14,4)", "quottext M", "agentno C(10)", "agedate D",
        "agetext M", "ctmkind C(10)", "nctmname C(50)", "natten C(30)", "naddr C(60)",
        "natel C(20)", "nafax C(20)", "nemail C(50)", "newtext M", "psalesno C(10)",
        "saletext M", "saledate D", "remark M", "datatype C(20)", "tsalesno C(10)",
        "clsdata C(40)", "goodname C(40)", "sdatadate D", "rdate D", "datatime C(15)",
        "impmark I", "applyno C(25)", "svokdate D", "oktime C(15)",
    };
    for (int i = 1; i <= 42; ++i) f << QStringLiteral("ck%1 I").arg(i, 2, 10, QLatin1Char('0'));
    for (int i = 1; i <= 4; ++i) f << QStringLiteral("note%1 C(30)").arg(i);
    f << QStringLiteral("note5 C(150)") << QStringLiteral("fixtime N(10,1)") << QStringLiteral("supno C(10)");
    return f;
}

}  // namespace

void declareCr(db::Registry& r) {
    using db::ViewRole;

    // Number books: one counter row (crseqno) or one row per date part.
    r.table("cr", "crwkseqno", {"seqno C(10)"});
    r.table("cr", "crseqno", {"sveventno C(10)", "wkmsgno C(10)"});

    r.table("cr", "wkmsg", {
        "tradeno C(20)", "kindno C(30)", "tradedate D", "tradetime C(15)", "wksub C(120)",
        "wkmemo M", "ntflister M", "keepmemo M", "okmemo M", "tsalesno C(10)",
        "salesno C(10)", "chsalesno C(10)", "pshipdate D", "pshiptime C(15)", "impmark I",
        "rcdate D", "rctime C(15)", "msgtype C(30)", "okmark I", "okdate D",
        "oktime C(15)", "wkhour N(10,2)",
    }, {
        "wkmsgn tradeno unique",
        "wkmsgd tradedate",
    });

    r.table("cr", "sveseqno", {"seqno C(10)"});

    // Message numbers may repeat: traden is not unique.
    r.table("cr", "svevent", sveventFields(), {
        "traden tradeno",
        "gsn gsno",
        "ctmn ctmno",
        "goodn goodno",
    });

    // Pick lists from the typed number on, and the open-items lists of the
    // boards (closed mark other than 1). None of them writes back.
    r.view("cr", "svevent_sv", ViewRole::PickList, "svevent").all().filterFrom("tradeno").orderBy({"tradeno"});
    r.view("cr", "svevent_tv", ViewRole::PickList, "svevent")
        .all()
        .where(QStringLiteral("clsmark <> 1"))
        .orderBy({"tradedate", "tradetime"});
    r.view("cr", "wkmsg_sv", ViewRole::PickList, "wkmsg").all().filterFrom("tradeno").orderBy({"tradeno"});
    r.view("cr", "wkmsg_tv", ViewRole::PickList, "wkmsg")
        .all()
        .where(QStringLiteral("okmark <> 1"))
        .orderBy({"tradedate", "tradetime"});
}

}  // namespace zq::schema
