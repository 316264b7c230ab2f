// Rows appended to a work table go to the fields their columns are named as.
#include <gtest/gtest.h>

#include "dbtest.h"
#include "reports/frame.h"

namespace zq::test {
namespace {

class AppendRowsTest : public DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createTestTables();
        insert("st.ctm", {"ctmno", "ctmname", "credit"}, {"C1", "Alpha", 12.5});
    }
    // An empty work table of three fields.
    void renew() {
        work = db::Cursor::local("work", {db::FieldDef::parse("ctmno C(10)"), db::FieldDef::parse("ctmname C(40)"),
                                          db::FieldDef::parse("credit N(14,2)")});
    }
    QString select(const char* columns) const { return QStringLiteral("SELECT %1 FROM %2").arg(columns, qualified("st.ctm")); }
    QStringList rows() {
        QStringList out;
        for (work->top(); work->hasRow(); work->skip())
            out << work->text("ctmno").trimmed() + "|" + work->text("ctmname").trimmed() + "|" +
                       work->number("credit").toString(2);
        return out;
    }
    std::unique_ptr<db::Cursor> work;
};

TEST_P(AppendRowsTest, EachColumnGoesToTheFieldItIsNamedAs) {
    const struct {
        const char* columns;
        QStringList rows;
    } cases[] = {
        {"ctmno, ctmname, credit", {"C1|Alpha|12.50"}},
        {"credit, ctmname, ctmno", {"C1|Alpha|12.50"}},
        {"ctmname AS ctmno, ctmno AS ctmname, credit", {"Alpha|C1|12.50"}},
    };
    for (const auto& c : cases) {
        renew();
        reports::appendRows(*m_db, *work, select(c.columns), {});
        EXPECT_EQ(rows(), c.rows) << c.columns;
    }
}

TEST_P(AppendRowsTest, AQueryNotNamingEachFieldOnceIsRefused) {
    for (const char* columns : {
             "ctmno, ctmname",                  // a field left out
             "ctmno, ctmname, credit, tel",     // one column too many
             "ctmno, ctmname, tel",             // tel is no field of the table
             "ctmno, ctmname, ctmno",           // ctmno twice, credit never
         }) {
        renew();
        EXPECT_THROW(reports::appendRows(*m_db, *work, select(columns), {}), db::SchemaError) << columns;
        EXPECT_TRUE(rows().isEmpty()) << columns;
    }
}

ZQ_ENGINES(AppendRowsTest);

}  // namespace
}  // namespace zq::test
