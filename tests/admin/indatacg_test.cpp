// Import of customers and goods from dBase files the test writes (Big5
// text, a memo file) on both engines: new keys, keys on file replaced after
// the question (or kept on No), a key twice in the file refused with the
// list, records left out whole and listed, an empty target, and the files
// refused before anything is written.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "admin/indatacg.h"
#include "childprocess.h"
#include "dbtest.h"
#include "platform/dbf/dbf.h"
#include "runtime/msgbox.h"
#include "schema/builders.h"
#include "schema/schema.h"
#include "schemadbtest.h"

namespace zq::test {
namespace {

using Row = QVariantList;

// Another workstation: stores customer ARGS[3] named ARGS[4] (after the
// databases, DbTest::childArgs).
const bool customerAdderRegistered = registerChild("addctm", [](const QStringList& a) {
    auto db = openInChild(a, schema::registry());
    db->exec(QStringLiteral("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)"), {a.value(3), a.value(4)});
    return 0;
});

class IndatacgTest : public SchemaDbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(built(schema::_indexst));
        insert("st.ctm", {"ctmno", "ctmname", "discrate"}, {"C001", "舊客戶", "5"});
        insert("st.ctm", {"ctmno", "ctmname", "discrate"}, {"C002", "留下", "7"});
    }
    QString table(const QString& name, const QVector<db::FieldDef>& fields, const QVector<Row>& rows) {
        const QString path = m_dir.filePath(name);
        dbf::Writer w;
        EXPECT_TRUE(w.create(path, fields));
        for (const Row& r : rows) EXPECT_TRUE(w.append(r)) << w.errorString().toStdString();
        EXPECT_TRUE(w.commit());
        return path;
    }
    // A customer file: ctmno, ctmname (Big5), a field the table lacks, a memo.
    QString customers(const QString& name, const QVector<Row>& rows) {
        return table(name,
                     {db::FieldDef{"ctmno", db::FieldType::C, 10, 0}, db::FieldDef{"ctmname", db::FieldType::C, 60, 0},
                      db::FieldDef{"oddfield", db::FieldType::C, 5, 0}, db::FieldDef{"tellist", db::FieldType::M, 0, 0}},
                     rows);
    }
    QStringList ctm() {
        return query("SELECT ctmno, ctmname, CAST(discrate AS DOUBLE PRECISION), tellist FROM " + qualified("st.ctm") +
                     " ORDER BY ctmno, ctmname");
    }
};

TEST_P(IndatacgTest, NewKeysAreAddedWithoutAQuestion) {
    MsgboxAnswerer answers;
    const QString path = customers("NEW.DBF", {{"C010", "新北貿易有限公司", "x", "電話 02-1234"}, {"C011", "台中", "", ""}});
    EXPECT_TRUE(admin::importTable(*m_db, path, admin::ImportKind::Customers));
    EXPECT_EQ(ctm(), (QStringList{"C001|舊客戶|5|", "C002|留下|7|", "C010|新北貿易有限公司|0|電話 02-1234", "C011|台中|0|"}));
    EXPECT_EQ(answers.texts().last(), "匯入存檔成功!");
}

TEST_P(IndatacgTest, KeysOnFileAreReplacedAfterTheQuestion) {
    const QString path = customers("ON.DBF", {{"C001", "新名稱", "", "備註"}, {"C012", "另一家", "", ""}});
    {
        MsgboxAnswerer answers{IdNo};
        EXPECT_FALSE(admin::importTable(*m_db, path, admin::ImportKind::Customers));
        EXPECT_EQ(answers.texts().last(), "檔內已有相同客戶資料,是否刪除重新抓入?(匯入檔沒有的欄位將成為空白)");
        EXPECT_EQ(ctm().size(), 2);
    }
    MsgboxAnswerer answers{IdYes};
    EXPECT_TRUE(admin::importTable(*m_db, path, admin::ImportKind::Customers));
    // The replaced row's discount, missing from the file, is blank now.
    EXPECT_EQ(ctm(), (QStringList{"C001|新名稱|0|備註", "C002|留下|7|", "C012|另一家|0|"}));
}

// While the question is up another workstation stores one of the file's new
// keys: the import replaces it too, so no key is doubled.
TEST_P(IndatacgTest, AKeyStoredWhileTheQuestionIsUpIsReplaced) {
    const QString path = customers("RACE.DBF", {{"C001", "新名稱", "", ""}, {"C012", "另一家", "", ""}});
    MsgboxAnswerer answers{IdYes};
    int exitCode = -1;
    answers.onAnswer = [&](const MsgboxRecord& m) {
        if (!m.text.contains("是否刪除重新抓入")) return;
        QProcess other;
        startChild(other, "addctm", childArgs() << "C012" << "他機");
        ASSERT_TRUE(other.waitForFinished(60000));
        exitCode = other.exitCode();
    };
    EXPECT_TRUE(admin::importTable(*m_db, path, admin::ImportKind::Customers));
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(answers.texts(), (QStringList{"處理中,請稍待", "檔內已有相同客戶資料,是否刪除重新抓入?(匯入檔沒有的欄位將成為空白)",
                                            "匯入存檔成功!"}));
    EXPECT_EQ(ctm(), (QStringList{"C001|新名稱|0|", "C002|留下|7|", "C012|另一家|0|"}));
}

TEST_P(IndatacgTest, FilesAreRefusedBeforeAnythingIsWritten) {
    const QStringList before = ctm();
    struct Case {
        const char* name;
        QString path;
        const char* message;
    } cases[] = {
        {"a key twice", customers("TWICE.DBF", {{"C020", "a", "", ""}, {"C001", "b", "", ""}, {"C020", "c", "", ""}}),
         "匯入檔案內有重複的編號,未匯入:C020"},
        {"small letters", customers("small.dbf", {{"C030", "a", "", ""}}), "所選擇匯入的檔案格式不是DBF檔無法匯入"},
        {"goods without goodno", customers("CTM.DBF", {{"C031", "a", "", ""}}), "匯入檔案沒有欄位 GOODNO"},
        {"no such file", m_dir.filePath("NONE.DBF"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgboxAnswerer answers;
        const auto kind = QString::fromLatin1(c.name).startsWith("goods") ? admin::ImportKind::Goods
                                                                           : admin::ImportKind::Customers;
        EXPECT_FALSE(admin::importTable(*m_db, c.path, kind));
        ASSERT_GT(answers.count(), 0);
        if (c.message) {
            EXPECT_EQ(answers.texts().last(), c.message);
        }
        EXPECT_EQ(ctm(), before);
    }
    // A damaged file: the record count beyond its records.
    const QString path = customers("CUT.DBF", {{"C040", "a", "", ""}});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(4);
    f.write(QByteArray("\x09\x00\x00\x00", 4));
    f.close();
    MsgboxAnswerer answers;
    EXPECT_FALSE(admin::importTable(*m_db, path, admin::ImportKind::Customers));
    EXPECT_EQ(ctm(), before);
}

// A record whose key is blank or wider than ctmno C(10), or whose value does
// not fit, is left out whole and listed; the other records go on. Nothing
// is cut, so no key on file is replaced by a cut one.
TEST_P(IndatacgTest, RecordsThatCannotBeTakenWholeAreLeftOutAndListed) {
    const db::FieldDef wideKey{"ctmno", db::FieldType::C, 14, 0};
    const db::FieldDef name{"ctmname", db::FieldType::C, 60, 0};
    const QString kept = "C001|舊客戶|5|", kept2 = "C002|留下|7|";
    const QString leftOut = "匯入檔案內下列資料未匯入:\n";
    // 22 blank keys, then a good record: the list stops at 20 and counts them all.
    QVector<Row> blanks(22, Row{"", "x"});
    blanks << Row{"C064", "y"};
    QStringList twenty;
    for (int i = 1; i <= 20; ++i) twenty << QString("第 %1 筆的 CTMNO 空白").arg(i);
    struct Case {
        const char* name;
        QVector<db::FieldDef> fields;
        QVector<Row> rows;
        QString message;  // after the wait text
        bool imported;
        QStringList ctm;
    } cases[] = {
        {"a key whose first 10 bytes are a key on file",
         {wideKey, name},
         {{"C001      X", "冒名"}, {"C060", "新客戶"}},
         leftOut + "第 1 筆的 CTMNO 超過 10 位元組:C001      X",
         true,
         {kept, kept2, "C060|新客戶|0|"}},
        {"a key of 6 Chinese characters is 12 bytes, one of 5 fits",
         {wideKey, name},
         {{"客戶編號甲乙", "a"}, {"客戶編號甲", "b"}},
         leftOut + "第 1 筆的 CTMNO 超過 10 位元組:客戶編號甲乙",
         true,
         {kept, kept2, "客戶編號甲|b|0|"}},
        {"blank keys are no duplicates of each other",
         {wideKey, name},
         {{"", "a"}, {"C061", "b"}, {"    ", "c"}},
         leftOut + "第 1 筆的 CTMNO 空白\n第 3 筆的 CTMNO 空白",
         true,
         {kept, kept2, "C061|b|0|"}},
        {"a discount N(10,4) cannot hold",
         {wideKey, name, db::FieldDef{"discrate", db::FieldType::N, 12, 1}},
         {{"C062", "a", "1234567.5"}, {"C063", "b", "12.5"}},
         leftOut + "第 1 筆的欄位 DISCRATE 不合格式",
         true,
         {kept, kept2, "C063|b|12.5|"}},
        {"a long list", {wideKey, name}, blanks, leftOut + twenty.join(u'\n') + "\n…共 22 筆", true,
         {kept, kept2, "C064|y|0|"}},
        {"listed with the duplicates, nothing imported",
         {wideKey, name},
         {{"C070", "a"}, {"C001      X", "b"}, {"C070", "c"}},
         "匯入檔案內有重複的編號,未匯入:C070\n第 2 筆的 CTMNO 超過 10 位元組:C001      X",
         false,
         {kept, kept2}},
        {"every record left out",
         {wideKey, name},
         {{"", "a"}},
         leftOut + "第 1 筆的 CTMNO 空白",
         false,
         {kept, kept2}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = table(QString("LEFT%1.DBF").arg(++n), c.fields, c.rows);
        MsgboxAnswerer answers;
        EXPECT_EQ(admin::importTable(*m_db, path, admin::ImportKind::Customers), c.imported);
        QStringList shown{"處理中,請稍待", c.message};
        if (c.imported) shown << "匯入存檔成功!";
        EXPECT_EQ(answers.texts().join(u'|').toStdString(), shown.join(u'|').toStdString());
        EXPECT_EQ(ctm(), c.ctm);
        m_db->exec("DELETE FROM " + qualified("st.ctm") + " WHERE ctmno NOT IN ('C001', 'C002')");
    }
}

TEST_P(IndatacgTest, GoodsIntoAnEmptyTable) {
    const QString path = m_dir.filePath("GOODS.DBF");
    dbf::Writer w;
    ASSERT_TRUE(w.create(path, {db::FieldDef{"goodno", db::FieldType::C, 20, 0},
                                db::FieldDef{"goodname", db::FieldType::C, 40, 0},
                                db::FieldDef{"quantity", db::FieldType::N, 13, 3}}));
    ASSERT_TRUE(w.append({"G1", "不鏽鋼杯", "12.5"}));
    ASSERT_TRUE(w.append({"G2", "瓷杯", "0"}));
    ASSERT_TRUE(w.commit());
    MsgboxAnswerer answers;
    EXPECT_TRUE(admin::importTable(*m_db, path, admin::ImportKind::Goods));
    EXPECT_EQ(query("SELECT goodno, goodname, CAST(quantity AS DOUBLE PRECISION) FROM " + qualified("st.goods") +
                    " ORDER BY goodno"),
              (QStringList{"G1|不鏽鋼杯|12.5", "G2|瓷杯|0"}));
}

ZQ_ENGINES(IndatacgTest);

}  // namespace
}  // namespace zq::test
