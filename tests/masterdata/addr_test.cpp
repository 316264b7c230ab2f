// The postal address table: import from a table file, the window's save.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest/QTest>

#include "masterdata/addredit.h"
#include "masterdata/addrtran.h"
#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/dbf/dbf.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::md;

using Row = QStringList;  // serno, fatherno, name, areano, type, scoop

class AddrTest : public ::testing::Test {
protected:
    void SetUp() override {
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        opts.busyTimeoutMs = 100;
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        db->createTable(schema::registry().tableDef("st", "addr"));
    }
    void put(const QVector<Row>& rows) {
        for (const Row& r : rows)
            db->exec("INSERT INTO " + table() + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
                     {r[0], r[1], r[2], r[3], r[4], r[5]});
    }
    QVector<Row> stored() {
        QVector<Row> out;
        for (const auto& r : db->rows("SELECT serno, fatherno, name, areano, type, scoop FROM " + table() +
                                      " ORDER BY serno")) {
            Row row;
            for (const QVariant& v : r) row << v.toString().trimmed();
            out << row;
        }
        return out;
    }
    QString table() { return db->dialect().qualified("st", "addr"); }
    // An import file as the conversion writes it: the address fields (name
    // wider than the table's) and the extra field city.
    QString writeFile(const QString& name, const QVector<Row>& rows, const QStringList& fields = {}) {
        QStringList defs = fields.isEmpty() ? QStringList{"serno C(6)",  "fatherno C(6)", "name C(24)", "areano C(5)",
                                                          "type C(4)",   "scoop C(100)",  "city C(6)"}
                                            : fields;
        QVector<FieldDef> fd;
        for (const QString& d : defs) fd << FieldDef::parse(d);
        dbf::Writer w;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(w.create(path, fd));
        for (const Row& r : rows) {
            QVariantList values;
            for (int i = 0; i < fd.size(); ++i) {
                if (fd[i].type == FieldType::N) values << 1;
                else values << (i < r.size() ? r[i] : QString());
            }
            EXPECT_TRUE(w.append(values)) << w.errorString(true).toStdString();
        }
        EXPECT_TRUE(w.commit());
        return path;
    }

    QTemporaryDir dir;
    OpenOptions opts;
    std::unique_ptr<Database> db;
    const QVector<Row> oldRows{{"100001", "", "舊縣", "100", "0", ""}, {"200001", "100001", "舊區", "101", "0", ""}};
    const QVector<Row> newRows{
        {"100001", "", "臺北市", "100", "0", "", "臺北市"},
        {"200001", "100001", "中正區", "100", "0", "", "臺北市"},
        {"300001", "200001", "一二三四五六七八九十路", "10041", "1", "全", "臺北市"},
    };
};

TEST_F(AddrTest, ImportReplacesTheRowsCutToTheTableWidths) {
    put(oldRows);
    AddrImportResult r = importAddresses(*db, writeFile("oaddr.dbf", newRows));
    ASSERT_EQ(r.status, AddrImport::Done) << r.detail.toStdString();
    EXPECT_EQ(r.rows, 3);
    QVector<Row> expected{
        {"100001", "", "臺北市", "100", "0", ""},
        {"200001", "100001", "中正區", "100", "0", ""},
        {"300001", "200001", "一二三四五六七八", "10041", "1", "全"},  // 16 bytes of the name
    };
    EXPECT_EQ(stored(), expected);
}

TEST_F(AddrTest, RefusedImportsLeaveTheOldRows) {
    struct Case {
        const char* what;
        QString path;
        AddrImport status;
    };
    const QVector<Case> cases{
        {"empty path", "", AddrImport::NoPath},
        {"no such file", dir.filePath("none.dbf"), AddrImport::NotFound},
        {"field missing",
         writeFile("noscoop.dbf", newRows, {"serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)"}),
         AddrImport::BadFormat},
        {"numeric postal code",
         writeFile("numzip.dbf", newRows,
                   {"serno C(6)", "fatherno C(6)", "name C(16)", "areano N(5)", "type C(4)", "scoop C(100)"}),
         AddrImport::BadFormat},
    };
    put(oldRows);
    for (const Case& c : cases) {
        EXPECT_EQ(importAddresses(*db, c.path).status, c.status) << c.what;
        EXPECT_EQ(stored().size(), 2) << c.what;
    }
}

TEST_F(AddrTest, DamagedFileLeavesTheOldRows) {
    put(oldRows);
    const QString path = writeFile("cut.dbf", newRows);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 60));  // the last record half gone
    f.close();
    AddrImportResult r = importAddresses(*db, path);
    EXPECT_EQ(r.status, AddrImport::Damaged);
    EXPECT_FALSE(r.detail.isEmpty());
    QVector<Row> expected;
    for (const Row& row : oldRows) expected << row;
    EXPECT_EQ(stored(), expected);
}

TEST_F(AddrTest, TableHeldElsewhereLeavesTheOldRows) {
    put(oldRows);
    const QString path = writeFile("oaddr.dbf", newRows);
    auto other = Database::open(opts);
    other->setRegistry(&schema::registry());
    other->begin();
    other->exec("UPDATE " + other->dialect().qualified("st", "addr") + " SET areano = ? WHERE serno = ?",
                {"999", "100001"});
    AddrImportResult r = importAddresses(*db, path);
    other->rollback();
    EXPECT_EQ(r.status, AddrImport::Failed);
    EXPECT_FALSE(db->inTransaction());
    QVector<Row> expected;
    for (const Row& row : oldRows) expected << row;
    EXPECT_EQ(stored(), expected);
}

TEST(AddrKey, DistrictKeyWinsOverCountyKey) {
    struct Case {
        QString county, district, key;
    };
    const QVector<Case> cases{{"", "", ""}, {"100001", "", "100001"}, {"100001", "200003", "200003"},
                              {"", "200003", "200003"}, {"100002", "200003", "200003"}};
    for (const Case& c : cases) EXPECT_EQ(addrParentKey(c.county, c.district), c.key) << c.county.toStdString();
}

TEST_F(AddrTest, SaveUpdatesTickedRowsAndAppendsWithFreshSerials) {
    put({{"100001", "", "臺北市", "100", "0", ""},
         {"200001", "100001", "中正區", "100", "0", ""},
         {"200002", "100001", "大同區", "103", "2", ""},
         {"200003", "100002", "板橋區", "220", "0", ""},  // a later number under another county
         {"300009", "200001", "重慶南路", "10041", "1", "全"}});
    QVector<AddrEditRow> rows = loadAddrRows(*db, "100001");
    ASSERT_EQ(rows.size(), 2);
    rows[0].name = "中正";
    rows[0].tranmk = true;
    rows[1].areano = "999";  // not ticked: not saved
    rows.push_back({"", "", "萬華區", "108", true});
    rows.push_back({"", "", "", "", true});  // ticked and blank: saved blank
    rows.push_back({"", "", "未勾選", "", false});
    ASSERT_TRUE(saveAddrRows(*db, "100001", rows));
    QVector<Row> got = stored();
    QVector<Row> expected{{"100001", "", "臺北市", "100", "0", ""},
                          {"200001", "100001", "中正", "100", "0", ""},
                          {"200002", "100001", "大同區", "103", "2", ""},
                          {"200003", "100002", "板橋區", "220", "0", ""},
                          {"300009", "200001", "重慶南路", "10041", "1", "全"},
                          {"300010", "100001", "萬華區", "108", "2", ""},
                          {"300011", "100001", "", "", "2", ""}};
    EXPECT_EQ(got, expected);
    EXPECT_EQ(loadAddrRows(*db, "100001").size(), 4);
}

TEST_F(AddrTest, NewRowUnderAnEmptyParentHasABlankType) {
    put({{"100001", "", "臺北市", "100", "0", ""}});
    ASSERT_TRUE(saveAddrRows(*db, "100001", {{"", "", "中正區", "100", true}}));
    EXPECT_EQ(stored().last(), (Row{"100002", "100001", "中正區", "100", "", ""}));
}

TEST_F(AddrTest, SerialsThatWouldNotFitSaveNothing) {
    put({{"999999", "", "臺北市", "100", "0", ""}, {"100001", "", "新北市", "220", "0", ""}});
    QString error;
    EXPECT_FALSE(saveAddrRows(*db, "", {{"100001", "", "新北", "220", true}, {"", "", "基隆市", "200", true}},
                              &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(stored()[0][2], "新北市");  // the update went back too
    EXPECT_EQ(stored().size(), 2);
}

TEST(AddrTranWindow, ImportButtonReplacesTheTableAndAnswersOne) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
    Database& db = rt::database();
    if (!db.tableExists("st", "addr")) db.createTable(schema::registry().tableDef("st", "addr"));
    const QString table = db.dialect().qualified("st", "addr");
    db.exec("INSERT INTO " + table + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
            {"100009", "", "舊縣", "1", "0", ""});
    QVector<FieldDef> fd;
    for (const char* d : {"serno C(6)", "fatherno C(6)", "name C(16)", "areano C(5)", "type C(4)", "scoop C(100)"})
        fd << FieldDef::parse(d);
    dbf::Writer w;
    ASSERT_TRUE(w.create(dir.filePath("oaddr.dbf"), fd));
    ASSERT_TRUE(w.append({"100001", "", "臺北市", "100", "0", ""}));
    ASSERT_TRUE(w.commit());

    {
        auto* win = new AddrTran;
        QPointer<AddrTran> alive(win);
        auto* path = win->findChild<QLineEdit*>("text1");
        auto* run = win->findChild<QPushButton*>("command1");
        ASSERT_TRUE(path && run);
        EXPECT_TRUE(path->text().endsWith("oaddr.dbf"));
        MsgboxAnswerer answers;
        path->setText(dir.filePath("none.dbf"));
        QTest::mouseClick(run, Qt::LeftButton);
        path->setText(dir.filePath("oaddr.dbf"));
        QTest::mouseClick(run, Qt::LeftButton);
        QStringList texts;
        for (const MsgboxRecord& m : answers.messages()) texts << QString(m.kind) + m.text;
        EXPECT_TRUE(texts.contains("W找不到檔案")) << texts.join('|').toStdString();
        EXPECT_TRUE(texts.contains("S匯入資料成功。")) << texts.join('|').toStdString();
        if (alive) {
            EXPECT_EQ(alive->pkeyvalue, "1");
            delete alive.data();
        }
    }
    auto rows = db.rows("SELECT serno, name FROM " + table);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0][1].toString().trimmed(), "臺北市");
    rt::closeDatabase();
}

// The address window over a real data folder: picks set the keys, load
// lists the rows under the parent, save writes the ticked rows.
class AddrEditWindow : public ::testing::Test {
protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
        QDir().mkpath(dir.filePath("tmp"));
        rt::state()._xtemppath = dir.filePath("tmp") + u'/';
        Database& db = rt::database();
        if (!db.tableExists("st", "addr")) db.createTable(schema::registry().tableDef("st", "addr"));
        table = db.dialect().qualified("st", "addr");
        for (const Row& r : QVector<Row>{{"100001", "", "臺北市", "100", "0", ""},
                                         {"200001", "100001", "中正區", "100", "0", ""},
                                         {"200002", "100001", "大同區", "103", "0", ""},
                                         {"300001", "200001", "重慶南路", "10041", "1", ""}})
            db.exec("INSERT INTO " + table + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
                    {r[0], r[1], r[2], r[3], r[4], r[5]});
        win = new AddrEdit;
    }
    void TearDown() override {
        if (win) delete win.data();
        rt::closeDatabase();
    }
    static QString answer(const QString& name, const QString& serial, const QString& zip) {
        return codepage::big5Pad(name, 16) + serial + codepage::big5Pad(zip, 5);
    }
    db::Cursor& work() { return win->session().at(win->pfuture1.toString()); }
    void click(const char* name) {
        auto* b = win->findChild<QPushButton*>(name);
        ASSERT_TRUE(b && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QStringList namesUnder(const QString& parent) {
        QStringList out;
        for (const auto& r : rt::database().rows("SELECT name FROM " + table + " WHERE fatherno = ? ORDER BY serno",
                                                 {parent}))
            out << r[0].toString().trimmed();
        return out;
    }
    QTemporaryDir dir;
    QString table;
    QPointer<AddrEdit> win;
};

TEST_F(AddrEditWindow, PicksSetTheKeysAndNoshowChangesNothing) {
    win->takePick(1, answer("臺北市", "100001", "100"));
    EXPECT_EQ(win->findChild<QLineEdit*>("text1")->text(), "臺北市");
    EXPECT_EQ(win->countyKey(), "100001");
    win->takePick(2, "NOSHOW");
    EXPECT_EQ(win->districtKey(), "");
    win->takePick(2, answer("中正區", "200001", "100"));
    win->takePick(1, answer("新北市", "100002", "220"));  // the district key stays
    EXPECT_EQ(win->districtKey(), "200001");
    MsgboxAnswerer answers;
    click("command1");
    ASSERT_EQ(work().rowsInOrder(), 1);
    work().top();
    EXPECT_EQ(work().text("name").trimmed(), "重慶南路");
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(AddrEditWindow, EmptyLevelWarnsAndStillAllowsAddingRows) {
    auto* save = win->findChild<QPushButton*>("command2");
    EXPECT_FALSE(save->isEnabled());
    win->takePick(2, answer("大同區", "200002", "103"));
    MsgboxAnswerer answers({IdOk, IdYes});
    click("command1");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(answers.last().text, "無此期間資料");
    EXPECT_TRUE(save->isEnabled());
    db::Cursor& c = work();
    c.append();
    c.setValue("name", "民生西路");
    c.setValue("areano", "10341");
    c.setValue("tranmk", 1);
    click("command2");
    EXPECT_EQ(namesUnder("200002"), QStringList{"民生西路"}) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.last().text, "存檔完成,是否繼續");
    EXPECT_EQ(work().rowsInOrder(), 0);  // Yes empties the work rows
    EXPECT_FALSE(save->isEnabled());
    auto serial = rt::database().scalar("SELECT serno FROM " + table + " WHERE name = ?", {"民生西路"});
    EXPECT_EQ(serial.toString(), "300002");
}

// Fails: with two rows loaded, the work cursor reads the last row at both
// positions; the window stays unregistered until this passes.
TEST_F(AddrEditWindow, OnlyTickedRowsAreSaved) {
    win->takePick(1, answer("臺北市", "100001", "100"));
    MsgboxAnswerer answers({IdYes});
    click("command1");
    db::Cursor& c = work();
    ASSERT_EQ(c.rowsInOrder(), 2);
    QStringList order;
    c.top();
    for (int i = 0; i < 2 && c.hasRow(); ++i, c.skip()) order << c.text("serno").trimmed();
    EXPECT_EQ(order, (QStringList{"200001", "200002"}));
    c.top();
    for (int i = 0; i < 2 && c.hasRow(); ++i, c.skip()) {
        if (c.text("serno").trimmed() == "200001") {
            c.setValue("name", "中正");
            c.setValue("tranmk", 1);
        } else {
            c.setValue("name", "大同");  // not ticked
        }
    }
    click("command2");
    EXPECT_EQ(namesUnder("100001"), (QStringList{"中正", "大同區"}));
}

}  // namespace
}  // namespace zq::test
