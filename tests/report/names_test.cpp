// The names a layout reads from its run, as the engine's own scanner finds
// them: what the code declares, keys of object literals, regular
// expressions, the layout's variables and relation aliases and the helper
// functions are not read from outside.
#include <gtest/gtest.h>

#include "platform/report/names.h"
#include "reportfixture.h"

namespace zq::test {
namespace {

report::Layout detailExpression(const QString& expr) {
    report::Layout l;
    l.detail.present = true;
    report::Item it;
    it.kind = report::ItemKind::Field;
    it.expr = expr;
    l.detail.items << it;
    return l;
}

TEST(LayoutReads, NamesCodeReadsFromItsRun) {
    const struct {
        const char* expr;
        QStringList names;
    } cases[] = {
        {"cName + ' ' + trim(goodno)", {"cName", "goodno"}},
        {"[a, b].filter(function (t) { return trim(t) != ''; }).join(' ')", {"a", "b"}},
        {"(function total(x, y) { var sum = x + y; return sum; })(nQty, nAmt)", {"nAmt", "nQty"}},
        {"({type: lnOpkey, data: cChart})", {"cChart", "lnOpkey"}},
        {"cTotamo.replace(/ONLY\\.$/, '') + cTotnum.replace(/ +[a-z]/g, '')", {"cTotamo", "cTotnum"}},
        {"qty / nBase / 2", {"nBase", "qty"}},
        {"iif(no == 1, tradeqty, 0) ? cYes : cNo", {"cNo", "cYes", "no", "tradeqty"}},
        {"`${cA} and ${picture(nB, '999')}` + Math.max(x, 1)", {"cA", "nB", "x"}},
        {"'cQuoted' + \"cAlso\" // cComment", {}},
        {"_pageno + ' / ' + nTotpage + (typeof cMaybe)", {"cMaybe", "nTotpage"}},
        {"lookup('Goods', 'goodno', goodno, 'goodname')", {"goodno"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expr);
        EXPECT_EQ(report::layoutReads(detailExpression(QString::fromUtf8(c.expr))).names, c.names);
    }
}

TEST(LayoutReads, VariablesRelationsAndGroupsOfTheLayout) {
    const report::Layout l = layoutFromJson(R"J({
        "variables": [{"name": "nSum", "calc": "sum", "expr": "amount * nRate"}],
        "relations": [{"alias": "g", "source": "Goods", "key": "goodno", "targetKey": "goodno"},
                      {"alias": "c", "source": "ctm", "key": "ctmno", "targetKey": "ctmno"},
                      {"alias": "u", "source": "unused", "key": "cKey", "targetKey": "x"}],
        "groups": [{"name": "byCtm", "expr": "ctmno",
                    "footer": {"height": 5, "printWhen": "lShow", "items": []}}],
        "bands": {"detail": {"height": 6, "script": "nSeen = nSeen + 1;", "items": [
          {"type": "field", "width": 90, "height": 6, "expr": "g.goodname + g.unit + nSum"},
          {"type": "field", "width": 90, "height": 6, "expr": "JSON.stringify(c)"}]}}})J");
    const report::LayoutReads reads = report::layoutReads(l);
    // The relation never read is never bound: neither its key nor its source.
    EXPECT_EQ(reads.names, (QStringList{"amount", "ctmno", "goodno", "lShow", "nRate", "nSeen"}));
    EXPECT_EQ(reads.sources, (QStringList{"ctm", "goods"}));
    EXPECT_EQ(report::layoutReads(detailExpression("lookup( \"Sup\", 'supno', supno, 'supname')")).sources,
              QStringList{"sup"});
    // A related row read as a whole names no fields of its own.
    EXPECT_EQ(reads.members, (QMap<QString, QStringList>{{"goods", {"goodname", "goodno", "unit"}}}));
}

}  // namespace
}  // namespace zq::test
