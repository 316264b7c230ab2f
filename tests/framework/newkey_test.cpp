// New keys stored outside the tool bars (quick add):
// two workstations storing the same new code at once store it once.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTextStream>

#include <memory>
#include <vector>

#include "childprocess.h"
#include "dbtest.h"
#include "framework/fields.h"

namespace zq::test {
namespace {

constexpr int kCodes = 40;

// Stores the customers C001 … C040 not yet stored, each in a transaction of
// its own, from a line on its input on (after saying "ready"). Args: the
// databases (DbTest::childArgs).
const bool newKeysRegistered = registerChild("newkeys", [](const QStringList& a) {
    auto db = openInChild(a, testRegistry());
    const db::TableDef& ctm = testRegistry().tableDef(QStringLiteral("st"), QStringLiteral("ctm"));
    QTextStream(stdout) << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
    for (int i = 1; i <= kCodes; ++i) {
        const QString code = QStringLiteral("C%1").arg(i, 3, 10, QChar(u'0'));
        db->transact([&] {
            if (fw::holdNewKey(*db, ctm, *ctm.field(QStringLiteral("ctmno")), code)) return false;
            db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)"), {code, a.value(3)});
            return true;
        });
    }
    return 0;
});

class NewKeyTest : public DbTest {};

TEST_P(NewKeyTest, TwoProcessesStoringTheSameCodesStoreEachOnce) {
    createTestTables();
    runChildrenAtOnce("newkeys", {childArgs() << "A", childArgs() << "B"});
    EXPECT_EQ(count("st.ctm"), kCodes);
    EXPECT_EQ(query("SELECT COUNT(DISTINCT ctmno) FROM st.ctm"), QStringList{QString::number(kCodes)});
}

ZQ_ENGINES(NewKeyTest);

}  // namespace
}  // namespace zq::test
