// The postal address table: import from a table file, conversion of the
// postal road list, the address window's picks and save.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QtTest/QTest>

#include "childprocess.h"
#include "dbtest.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "gridtyping.h"
#include "masterdata/addredit.h"
#include "masterdata/addrtran.h"
#include "masterdata/getaddr.h"
#include "platform/codepage/codepage.h"
#include "platform/db/database.h"
#include "platform/dbf/dbf.h"
#include "runtime/dataenv.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"
#include "runtime/windows.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::md;

using Row = QStringList;  // serno, fatherno, name, areano, type, scoop

// Gives each test its own database in a fresh temporary folder, holding just the address table.
// Tests fill it with put(), run the import or save under test, and compare stored() with literal
// rows; writeFile() makes the import files in the same folder.
class AddrTest : public ::testing::Test {
protected:
    void SetUp() override {
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        // Kept short because TableHeldElsewhereLeavesTheOldRows holds the table from a second
        // connection until the import has returned; a long timeout would only make that test slow.
        opts.busyTimeoutMs = 100;
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        db->createTable(schema::registry().tableDef("st", "addr"));
    }
    // Reads r[0] to r[5] unchecked, so a row needs at least six values. A seventh, such as the
    // city in newRows, is ignored.
    void put(const QVector<Row>& rows) {
        for (const Row& r : rows)
            db->exec("INSERT INTO " + table() + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
                     {r[0], r[1], r[2], r[3], r[4], r[5]});
    }
    // Sorted by serial so that tests can compare whole tables whatever the insertion order, and
    // trimmed so that blanks padded by the column width don't matter against unpadded literals.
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
        // The default name field is 24 bytes so that a name longer than the table's 16 gets into
        // the file whole; the cut seen after an import is then the import's own and not the
        // writer's.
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
            // Values go in by position and the field list sets how many: a row longer than the
            // list loses its tail, a shorter one is filled with blanks. A numeric field gets 1
            // whatever the row says, since the numeric case is about the field's type and not its
            // value.
            for (int i = 0; i < fd.size(); ++i) {
                if (fd[i].type == FieldType::N) values << 1;
                else values << (i < r.size() ? r[i] : QString());
            }
            EXPECT_TRUE(w.append(values)) << w.errorString(true).toStdString();
        }
        EXPECT_TRUE(w.commit());
        return path;
    }

    // Declared before db, so it is destroyed after it: the database closes before its folder is
    // removed.
    QTemporaryDir dir;
    OpenOptions opts;
    std::unique_ptr<Database> db;
    // Shares the serials 100001 and 200001 with newRows under other names, so a test can tell
    // replaced rows from kept ones by content and not only by count.
    const QVector<Row> oldRows{{"100001", "", "舊縣", "100", "0", ""}, {"200001", "100001", "舊區", "101", "0", ""}};
    const QVector<Row> newRows{
        {"100001", "", "臺北市", "100", "0", "", "臺北市"},
        {"200001", "100001", "中正區", "100", "0", "", "臺北市"},
        {"300001", "200001", "一二三四五六七八九十路", "10041", "1", "全", "臺北市"},
    };
};

// The road name has 11 characters, 22 bytes in Big5. It fits the file's 24 bytes but not the
// table's 16, so eight characters remain. The file's city field has no column in the table and is
// dropped, and the old rows are gone although their serials come back.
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

// The cases run one after another on the same two rows, so each refusal has to leave the table
// intact for the next. The two bad files carry good rows and differ from an accepted file in their
// field list: one lacks scoop, the other has areano as a number.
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
    // A record takes 152 bytes: the deletion mark and fields of 6+6+24+5+4+100+6. Cutting 60
    // leaves the first two records whole, so the damage lies behind rows that read well, and the
    // import must still end with the old rows in place.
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
    // A second connection to the same data folder plays another workstation. Its uncommitted
    // update keeps the table held while the import tries to replace the rows.
    auto other = Database::open(opts);
    other->setRegistry(&schema::registry());
    other->begin();
    other->exec("UPDATE " + other->dialect().qualified("st", "addr") + " SET areano = ? WHERE serno = ?",
                {"999", "100001"});
    AddrImportResult r = importAddresses(*db, path);
    // Rolled back only after the import has returned, so the hold covers its whole run. The
    // rollback also takes the 999 away, which is why the table must equal oldRows exactly.
    other->rollback();
    EXPECT_EQ(r.status, AddrImport::Failed);
    // A failed import has to end its own transaction; one left open would go on holding the table
    // and take in whatever the connection does next.
    EXPECT_FALSE(db->inTransaction());
    QVector<Row> expected;
    for (const Row& row : oldRows) expected << row;
    EXPECT_EQ(stored(), expected);
}

// A non-empty district key is the answer whatever the county is, even an empty one or one that
// doesn't match. Without a district the county key counts, and two empty keys give the empty key,
// the parent of the top level.
TEST(AddrKey, DistrictKeyWinsOverCountyKey) {
    struct Case {
        QString county, district, key;
    };
    const QVector<Case> cases{{"", "", ""}, {"100001", "", "100001"}, {"100001", "200003", "200003"},
                              {"", "200003", "200003"}, {"100002", "200003", "200003"}};
    for (const Case& c : cases) EXPECT_EQ(addrParentKey(c.county, c.district), c.key) << c.county.toStdString();
}

// An empty first value marks a new row; one with a serial updates the stored row. The tick decides
// in both cases, so the unticked change to 999 and the unticked new row both vanish. New serials
// start at 200004, because 200003 is taken under another county, and the new rows get type 2, held
// by 200002 but not by 200001.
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
                          {"200004", "100001", "萬華區", "108", "2", ""},
                          {"200005", "100001", "", "", "2", ""},
                          {"300009", "200001", "重慶南路", "10041", "1", "全"}};
    EXPECT_EQ(got, expected);
    // The two districts loaded before and the two appended ones; 200003 belongs to 100002 and
    // isn't counted.
    EXPECT_EQ(loadAddrRows(*db, "100001").size(), 4);
}

// With no row beside it the new one has no type to take over and is stored with a blank one. The
// level still follows from the parent: 100001 is on level 1, so its first child is 200001.
TEST_F(AddrTest, NewRowUnderAnEmptyParentHasABlankType) {
    put({{"100001", "", "臺北市", "100", "0", ""}});
    ASSERT_TRUE(saveAddrRows(*db, "100001", {{"", "", "中正區", "100", true}}));
    EXPECT_EQ(stored().last(), (Row{"200001", "100001", "中正區", "100", "", ""}));
}

// New serial numbers keep the digit of their level and follow the largest
// number of that level, whatever the parent.
TEST_F(AddrTest, NewSerialsFollowTheirLevel) {
    put({{"100001", "", "臺北市", "100", "0", ""},
         {"100005", "", "新北市", "220", "0", ""},
         {"200001", "100001", "中正區", "100", "0", ""},
         {"200009", "100005", "板橋區", "220", "0", ""},
         {"300001", "200001", "重慶南路", "10041", "1", ""},
         {"30012", "200001", "短號", "", "1", ""}});  // not six digits: no part
    // The parent sets the level, and the level alone sets the numbers. Under 100001 the largest
    // child is 200001, but the draw goes on from 200009, which belongs to 100005, and gives 200010
    // and 200011.
    struct Case {
        QString parent;
        int level;
        QStringList serials;
    };
    const QVector<Case> cases{{"", 1, {"100006", "100007"}},
                              {"100001", 2, {"200010", "200011"}},
                              {"200001", 3, {"300002", "300003"}},
                              {"999999", 2, {"200010", "200011"}}};  // a parent not stored counts as the top
    for (const Case& c : cases) {
        EXPECT_EQ(addrLevel(*db, c.parent), c.level) << c.parent.toStdString();
        // A draw stores and reserves nothing: the second and the fourth case both get 200010 and
        // 200011, as no row was inserted in between. A caller must therefore insert its rows
        // before anyone else can draw.
        EXPECT_EQ(drawAddrSerials(*db, c.level, 2), c.serials) << c.parent.toStdString();
    }
}

// After 199999 the next number would be 200000, whose first digit belongs to level 2, so the save
// must refuse. The renaming of 100001 in the same call is valid by itself and shows that a save is
// all or nothing.
TEST_F(AddrTest, SerialsThatWouldNotFitSaveNothing) {
    put({{"199999", "", "臺北市", "100", "0", ""}, {"100001", "", "新北市", "220", "0", ""}});
    QString error;
    EXPECT_FALSE(saveAddrRows(*db, "", {{"100001", "", "新北", "220", true}, {"", "", "基隆市", "200", true}},
                              &error));
    EXPECT_FALSE(error.isEmpty());
    // stored() sorts by serial, so index 0 is 100001 although it was inserted second.
    EXPECT_EQ(stored()[0][2], "新北市");  // the update went back too
    EXPECT_EQ(stored().size(), 2);
}

// Works on the database of the running program, rt::database(), as the window does, and not on the
// one of the AddrTest fixture. One window is used for two tries: a path that doesn't exist gives a
// warning and leaves it open, then the good path imports.
TEST(AddrTranWindow, ImportButtonReplacesTheTableAndAnswersOne) {
    QTemporaryDir dir;
    QString error;
    ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
    Database& db = rt::database();
    if (!db.tableExists("st", "addr")) db.createTable(schema::registry().tableDef("st", "addr"));
    const QString table = db.dialect().qualified("st", "addr");
    // A serial the import file doesn't have, so the single row counted at the end proves that old
    // rows are removed and not just overwritten.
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
        // The window may delete itself when it closes after the import, so the code after the
        // clicks asks this pointer and not win.
        QPointer<AddrTran> alive(win);
        auto* path = win->findChild<QLineEdit*>("text1");
        auto* run = win->findChild<QPushButton*>("command1");
        ASSERT_TRUE(path && run);
        EXPECT_TRUE(path->text().endsWith("oaddr.dbf"));
        win->show();
        ASSERT_TRUE(activateWindowOf(path));
        // Must exist before the first click, because a message box would otherwise wait for a
        // user. It also keeps each box's kind and text; the kind letter is put before the text
        // below, so a warning and a success can't be mistaken for one another.
        MsgboxAnswerer answers;
        typeIntoField(path, dir.filePath("none.dbf"));
        clickButton(run);
        typeIntoField(path, dir.filePath("oaddr.dbf"));
        clickButton(run);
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

// A stand-in for the pick list: records the caller's scratch list and
// answers the answer it was made with as soon as it is shown.
class FakePick : public fw::StdForms {
public:
    // The scratch list is read here, while the window that opened the pick is still the calling
    // one. Names are appended to the list of the test; with no calling session or no cursor
    // addr_sv nothing is added. The walk leaves the cursor past its last row.
    FakePick(const QString& answer, QStringList* listed) : StdForms("seekcity1") {
        pkeyvalue = answer;
        if (db::DataSession* s = fw::callerSession())
            if (db::Cursor* c = s->cursor("addr_sv"))
                for (c->top(); c->hasRow(); c->skip()) *listed << c->text("name");
    }

protected:
    void showEvent(QShowEvent* e) override {
        StdForms::showEvent(e);
        // Released from the event loop and not within the show event, so that showing is finished
        // before the form closes.
        QTimer::singleShot(0, this, [this] { release(); });
    }
};

// The address window over a real data folder, shown and driven as the user
// drives it: picks by double-clicks on the county and district fields, the
// rows typed into and ticked in the grid, the buttons clicked.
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
        // One county with two districts, of which only 中正區 has a road. That gives the tests a
        // level with two rows, one with a single row, and 200002 with none at all.
        for (const Row& r : QVector<Row>{{"100001", "", "臺北市", "100", "0", ""},
                                         {"200001", "100001", "中正區", "100", "0", ""},
                                         {"200002", "100001", "大同區", "103", "0", ""},
                                         {"300001", "200001", "重慶南路", "10041", "1", ""}})
            db.exec("INSERT INTO " + table + " (serno, fatherno, name, areano, type, scoop) VALUES (?,?,?,?,?,?)",
                    {r[0], r[1], r[2], r[3], r[4], r[5]});
        // The pick list answers the next queued answer ("NOSHOW" when none is queued).
        rt::registerWindow("seekcity1", [this](const rt::WindowArgs&) -> QWidget* {
            // Marks each opening of the pick list, so that listed shows how often it opened and
            // which names each opening offered.
            listed << "|";
            return fw::asModal(new FakePick(picks.isEmpty() ? QString("NOSHOW") : picks.takeFirst(), &listed));
        });
        win = new AddrEdit;
        win->resize(700, 500);
        win->show();
        win->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(win));
        grid = win->findChild<fw::Xbrowse*>();
        ASSERT_TRUE(grid);
    }
    void TearDown() override {
        // The window goes first, as it works on the database closed below. The pick list is then
        // unregistered because its function captures this fixture, which is about to be destroyed.
        // The pointer is null if a test's window has already gone.
        if (win) delete win.data();
        rt::unregisterWindow("seekcity1");
        rt::closeDatabase();
    }
    // Builds the answer in fixed columns: 16 bytes of name, six digits of serial, 5 bytes of
    // postal code, counted in Big5 and not in characters. 中正區 takes 6 bytes and gets ten blanks.
    // The serial isn't padded, so it must have its six digits or the postal code shifts.
    static QString answer(const QString& name, const QString& serial, const QString& zip) {
        return codepage::big5Pad(name, 16) + serial + codepage::big5Pad(zip, 5);
    }
    // A double-click on the county (1) or district field, the pick list answering `answer`.
    void pick(int level, const QString& answer) {
        // The answer is queued before the double-click, as the pick list takes it on opening. An
        // empty queue afterwards is the proof that the list did open.
        picks << answer;
        QTest::mouseDClick(field(level), Qt::LeftButton);
        EXPECT_TRUE(picks.isEmpty()) << "no pick list opened";
    }
    QLineEdit* field(int level) { return win->findChild<QLineEdit*>(level == 1 ? "text1" : "text2"); }
    // Read only: what the window holds in its work rows.
    db::Cursor& work() { return win->session().at(win->pfuture1.toString()); }
    // A mouse click on a hidden or disabled button has no effect, and the test would fail later
    // for no visible reason, so both are checked here. The ASSERT leaves only this helper; the
    // calling test goes on.
    void click(const char* name) {
        auto* b = win->findChild<QPushButton*>(name);
        ASSERT_TRUE(b && b->isVisible() && b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The names the grid shows, top to bottom.
    QStringList shownNames() {
        QStringList out;
        // Goes from the field to its place in the grid and from there to the model's column, as
        // the two need not have the same number.
        const int n = grid->modelColumn(grid->shownColumnOf("name"));
        for (int r = 0; r < grid->model()->rowCount(); ++r)
            out << grid->model()->index(r, n).data().toString().trimmed();
        return out;
    }
    // Reads the database and not the window, so it shows what was saved, while shownNames() shows
    // what was typed.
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
    // Belongs to the window it was found in and is valid only as long as win is.
    fw::Xbrowse* grid = nullptr;
    QStringList picks, listed;
};

// The last county pick doesn't clear the district key. Because a district wins over a county, the
// load brings the one road under 200001 and nothing of 100002, which has no rows and would have
// raised the warning.
TEST_F(AddrEditWindow, PicksSetTheKeysAndNoshowChangesNothing) {
    pick(1, answer("臺北市", "100001", "100"));
    EXPECT_EQ(field(1)->text(), "臺北市");
    EXPECT_EQ(win->countyKey(), "100001");
    pick(2, "NOSHOW");
    EXPECT_EQ(win->districtKey(), "");
    pick(2, answer("中正區", "200001", "100"));
    pick(1, answer("新北市", "100002", "220"));  // the district key stays
    EXPECT_EQ(win->districtKey(), "200001");
    MsgboxAnswerer answers;
    click("command1");
    ASSERT_EQ(work().rowsInOrder(), 1);
    work().top();
    EXPECT_EQ(work().text("name").trimmed(), "重慶南路");
    EXPECT_EQ(shownNames(), QStringList{"重慶南路"});
    EXPECT_EQ(answers.count(), 0);
}

TEST_F(AddrEditWindow, EmptyLevelWarnsAndStillAllowsAddingRows) {
    auto* save = win->findChild<QPushButton*>("command2");
    EXPECT_FALSE(save->isEnabled());
    pick(2, answer("大同區", "200002", "103"));
    // Answers are used in order: OK for the warning that nothing was found, Yes for the question
    // after saving.
    MsgboxAnswerer answers({IdOk, IdYes});
    click("command1");
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(answers.last().text, "無此期間資料");
    EXPECT_TRUE(save->isEnabled());
    // A click into the empty grid gives it its first line, typed and ticked.
    typeLine(grid, 0, {{"name", "民生西路"}, {"areano", "10341"}, {"tranmk", ""}});
    ASSERT_EQ(work().rowsInOrder(), 1);
    click("command2");
    EXPECT_EQ(namesUnder("200002"), QStringList{"民生西路"}) << answers.texts().join('|').toStdString();
    EXPECT_EQ(answers.last().text, "存檔完成,是否繼續");
    EXPECT_EQ(work().rowsInOrder(), 0);  // Yes empties the work rows
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(save->isEnabled());
    auto stored = rt::database().rows("SELECT serno, areano FROM " + table + " WHERE name = ?", {"民生西路"});
    ASSERT_EQ(stored.size(), 1);
    // The first road under 200002, yet not 300001: that number is taken by the road under 200001,
    // and serials run on through the level.
    EXPECT_EQ(stored[0][0].toString(), "300002");
    EXPECT_EQ(stored[0][1].toString().trimmed(), "10341");
}

TEST_F(AddrEditWindow, OnlyTickedRowsAreSaved) {
    pick(1, answer("臺北市", "100001", "100"));
    MsgboxAnswerer answers({IdYes});
    click("command1");
    ASSERT_EQ(work().rowsInOrder(), 2);
    QStringList order;
    db::Cursor& c = work();
    c.top();
    // Stops after two rows even if the cursor went on, so the check of the order can't loop for
    // ever.
    for (int i = 0; i < 2 && c.hasRow(); ++i, c.skip()) order << c.text("serno").trimmed();
    EXPECT_EQ(order, (QStringList{"200001", "200002"}));
    EXPECT_EQ(shownNames(), (QStringList{"中正區", "大同區"}));
    // The first row typed over and ticked, the second typed over only.
    typeLine(grid, 0, {{"name", "中正"}, {"tranmk", ""}});
    typeLine(grid, 1, {{"name", "大同"}});
    // Both typed names are in the grid before the save, so the old name found for the second row
    // afterwards comes from the missing tick and not from typing that was lost.
    EXPECT_EQ(shownNames(), (QStringList{"中正", "大同"}));
    click("command2");
    EXPECT_EQ(namesUnder("100001"), (QStringList{"中正", "大同區"}));
}

TEST_F(AddrEditWindow, TheUpdateColumnIsTickedAsTheUserDoes) {
    pick(1, answer("臺北市", "100001", "100"));
    MsgboxAnswerer answers({IdYes});
    click("command1");
    const int tick = grid->shownColumnOf("tranmk");
    ASSERT_EQ(tick, 5);
    QAbstractItemModel* m = grid->model();
    // Kept through the whole test to follow the two boxes; no row is added or removed before their
    // last use, which the row count further down confirms.
    const QModelIndex first = m->index(0, grid->modelColumn(tick)), second = m->index(1, grid->modelColumn(tick));
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    EXPECT_EQ(first.data().toString(), "");  // a box, not the digit
    typeLine(grid, 0, {{"name", "中正區新"}});
    typeLine(grid, 1, {{"name", "大同區新"}});
    // A click ticks the first row; Down to the second, where Space ticks and unticks.
    QTableView* view = grid->grid1();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(first).center());
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // Keys go to whatever widget has the focus, as a user's would, since the click may have put it
    // on something inside the grid and not on the view.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    ASSERT_EQ(view->currentIndex(), second);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(second.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    // Space works on the current row alone: the tick made by the mouse on the first row outlasts
    // both presses on the second.
    EXPECT_EQ(first.data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    EXPECT_EQ(second.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    // Moving down to the last row and pressing Space there has not added a line.
    EXPECT_EQ(m->rowCount(), 2);
    click("command2");
    EXPECT_EQ(namesUnder("100001"), (QStringList{"中正區新", "大同區"}));
}

TEST_F(AddrEditWindow, DoubleClicksPickCountyAndDistrict) {
    pick(1, answer("臺北市", "100001", "100"));
    EXPECT_EQ(field(1)->text(), "臺北市");
    EXPECT_EQ(win->countyKey(), "100001");
    pick(2, "NOSHOW");
    EXPECT_EQ(field(2)->text(), "");
    EXPECT_EQ(win->districtKey(), "");
    pick(2, answer("中正區", "200001", "100"));
    EXPECT_EQ(field(2)->text(), "中正區");
    EXPECT_EQ(win->districtKey(), "200001");
    // After a pick the text cursor stands behind the three characters of the name.
    EXPECT_EQ(field(2)->cursorPosition(), 3);
    // The county list is the top level; the district lists follow the county key.
    EXPECT_EQ(listed, (QStringList{"|", "臺北市", "|", "中正區", "大同區", "|", "中正區", "大同區"}));

    // No answers are queued: loading a district that has a road is not expected to ask anything.
    MsgboxAnswerer none;
    click("command1");
    ASSERT_EQ(work().rowsInOrder(), 1);
    work().top();
    EXPECT_EQ(work().text("name"), "重慶南路");
}

// ---- conversion of the postal road list ----

class AddrConvertTest : public ::testing::Test {
protected:
    // A road list: city, area, road, zipcode, zip3a, scope.
    QString writeSource(const QString& name, const QVector<QStringList>& rows,
                        const QStringList& fields = {"city C(20)", "area C(20)", "road C(60)", "zipcode C(5)",
                                                     "zip3a C(3)", "scoop C(100)"}) {
        QVector<FieldDef> fd;
        for (const QString& d : fields) fd << FieldDef::parse(d);
        dbf::Writer w;
        const QString path = dir.filePath(name);
        EXPECT_TRUE(w.create(path, fd));
        for (const QStringList& r : rows) {
            QVariantList values;
            // Values are taken by position, and a missing one becomes blank. With a shorter field
            // list the later values move up: without zip3a its value lands in scoop, which doesn't
            // matter there because the file is refused for its fields.
            for (int i = 0; i < fd.size(); ++i) values << r.value(i);
            EXPECT_TRUE(w.append(values)) << w.errorString(true).toStdString();
        }
        EXPECT_TRUE(w.commit());
        return path;
    }
    // The rows of a converted file, read back: serno, fatherno, name,
    // areano, type, scoop, city.
    static QVector<QStringList> readBack(const QString& path) {
        // Checks the layout before the rows, with field names in lower case so that the case
        // stored in the file doesn't count. The checks don't stop the helper.
        QVector<QStringList> out;
        dbf::Reader r;
        EXPECT_TRUE(r.open(path)) << r.errorString(true).toStdString();
        QStringList names;
        for (const dbf::Field& f : r.fields()) names << f.name.toLower() + " " + f.type + QString::number(f.width);
        EXPECT_EQ(names, (QStringList{"serno C6", "fatherno C6", "name C16", "areano C5", "type C4", "scoop C100",
                                      "city C6"}));
        while (r.next()) {
            QStringList row;
            for (int i = 0; i < r.fields().size(); ++i) row << r.text(i);
            out << row;
        }
        return out;
    }

    QTemporaryDir dir;
    // The full-width blank U+3000, which appears in the scope texts below at the end, at the start
    // and in the middle.
    const QString ideographic = QString(QChar(0x3000));
    // Six roads in five areas of four cities, so a conversion gives 6+5+4 = 15 rows. 中正區 comes
    // twice and must yield one level-2 row. The scopes mix full-width and ordinary blanks, and all
    // of them must go: the second one ends up as 單號.
    const QVector<QStringList> roads{
        {"臺北市", "中正區", "重慶南路一段", "10041", "100", "全" + ideographic},
        {"新北市", "板橋區", "文化路一段", "22041", "220", ideographic + "單" + ideographic + "號 "},
        {"臺北市", "大同區", "民生西路", "10341", "103", "雙號"},
        {"臺北市", "中正區", "羅斯福路一段", "10045", "100", "  全 "},
        {"基隆市", "仁愛區", "愛一路", "20041", "200", ""},
        // a city of more than three characters and a road name too long for the table
        {"臺灣省澎湖縣", "馬公市", "一二三四五六七八九路", "88041", "880", ""},
    };
};

// Parents are the serials given out for the level above: 重慶南路一段 is in 中正區, 200004, whose parent
// 100001 is 臺北市. Cities and areas carry the three-digit code and type 0, roads the five-digit one
// and type 1. The city field holds 6 bytes, so 臺灣省澎湖縣 is whole as a name but 臺灣省 there.
TEST_F(AddrConvertTest, ThreeLevelsWithTheirParents) {
    const QString target = dir.filePath("oaddr.dbf");
    AddrConvertResult r = convertAddresses(writeSource("rall1.dbf", roads), target);
    ASSERT_EQ(r.status, AddrConvert::Done) << r.detail.toStdString();
    // Level 1 in postal-code order, level 2 in city and area order (Big5:
    // 基 before 新 before 臺, 大 before 中), level 3 in source order.
    const QVector<QStringList> expected{
        {"100001", "", "臺北市", "100", "0", "", "臺北市"},
        {"100002", "", "基隆市", "200", "0", "", "基隆市"},
        {"100003", "", "新北市", "220", "0", "", "新北市"},
        {"100004", "", "臺灣省澎湖縣", "880", "0", "", "臺灣省"},
        {"200001", "100002", "仁愛區", "200", "0", "", "基隆市"},
        {"200002", "100003", "板橋區", "220", "0", "", "新北市"},
        {"200003", "100001", "大同區", "103", "0", "", "臺北市"},
        {"200004", "100001", "中正區", "100", "0", "", "臺北市"},
        {"200005", "100004", "馬公市", "880", "0", "", "臺灣省"},
        {"300001", "200004", "重慶南路一段", "10041", "1", "全", "臺北市"},
        {"300002", "200002", "文化路一段", "22041", "1", "單號", "新北市"},
        {"300003", "200003", "民生西路", "10341", "1", "雙號", "臺北市"},
        {"300004", "200004", "羅斯福路一段", "10045", "1", "全", "臺北市"},
        {"300005", "200001", "愛一路", "20041", "1", "", "基隆市"},
        {"300006", "200005", "一二三四五六七八", "88041", "1", "", "臺灣省"},
    };
    EXPECT_EQ(readBack(target), expected);

    // The file is what the import takes.
    OpenOptions opts;
    // A database of its own, just for taking the converted file through the import; all 15 rows
    // must arrive.
    opts.dataFolder = dir.filePath("data");
    opts.tempFolder = dir.path();
    auto db = Database::open(opts);
    db->setRegistry(&schema::registry());
    db->createTable(schema::registry().tableDef("st", "addr"));
    EXPECT_EQ(importAddresses(*db, target).rows, expected.size());
}

// Code 099 puts 基隆市 first. The other two tie at 100, where 臺北市 comes first in the source but 新北市
// first in Big5, so the result shows the tie settled by city. Sorting by zip3a (100, 220, 200)
// would have given another order.
TEST_F(AddrConvertTest, SameZipcodeKeepsTheCityOrder) {
    const QString target = dir.filePath("oaddr.dbf");
    ASSERT_EQ(convertAddresses(writeSource("rall1.dbf", {{"臺北市", "中正區", "甲路", "100", "100", ""},
                                                         {"新北市", "板橋區", "乙路", "100", "220", ""},
                                                         {"基隆市", "仁愛區", "丙路", "099", "200", ""}}),
                               target)
                  .status,
              AddrConvert::Done);
    QStringList level1;
    for (const QStringList& row : readBack(target))
        if (row[0].startsWith('1')) level1 << row[2];
    EXPECT_EQ(level1, (QStringList{"基隆市", "新北市", "臺北市"}));
}

TEST_F(AddrConvertTest, FailuresWriteNothing) {
    const QString target = dir.filePath("oaddr.dbf");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Any failure must leave these three bytes alone, which shows that the target isn't opened for
    // writing or emptied before the conversion has succeeded.
    old.write("old");
    old.close();
    // A numeric zip code whose stored digits hold a byte that reads as é,
    // which the output's text field cannot hold in Big5.
    const QString badZip = writeSource("badzip.dbf", roads,
                                       {"city C(20)", "area C(20)", "road C(60)", "zipcode N(5)", "zip3a C(3)",
                                        "scoop C(100)"});
    {
        QFile f(badZip);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // The first match is the zip code of the first record, the only one with this number.
        // Changing its last digit in place keeps every offset and the file's length, so the file
        // still opens and the fault shows only when the value is converted.
        const qsizetype at = bytes.indexOf("10041");
        ASSERT_GE(at, 0);
        bytes[at + 4] = '\xE9';
        // readAll() left the position at the end; without going back, the changed bytes would be
        // appended as a second copy.
        ASSERT_TRUE(f.seek(0));
        f.write(bytes);
    }
    struct Case {
        const char* what;
        QString source;
        AddrConvert status;
        // Empty where the status says enough. The Big5 case names the field of the output, areano,
        // and not zipcode, the source field it is filled from.
        QStringList detail = {};  // parts of the reason
    };
    const QVector<Case> cases{
        {"empty path", "", AddrConvert::NoPath},
        {"no such file", dir.filePath("none.dbf"), AddrConvert::NotFound},
        {"field missing",
         writeSource("nozip3a.dbf", roads, {"city C(20)", "area C(20)", "road C(60)", "zipcode C(5)", "scoop C(100)"}),
         AddrConvert::BadFormat},
        {"a text Big5 cannot hold", badZip, AddrConvert::Failed, {"Big5", "areano", "é (U+00E9)"}},
    };
    for (const Case& c : cases) {
        const AddrConvertResult r = convertAddresses(c.source, target);
        EXPECT_EQ(r.status, c.status) << c.what;
        for (const QString& part : c.detail)
            EXPECT_TRUE(r.detail.contains(part)) << c.what << ": " << r.detail.toStdString();
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old") << c.what;
    }
}

// The complete lists are built first and succeed, so the two failures come from the entry left
// out. The detail names the row that has no parent by its texts run together: city and area for an
// area, city, area and road for a road.
TEST(AddrLevels, RowWithoutParentStops) {
    auto row = [](const char* city, const char* area, const char* road) {
        return AddrSourceRow{city, area, road, "10041", "100", "", "10041"};
    };
    const QVector<AddrSourceRow> all{row("臺北市", "中正區", "甲路"), row("新北市", "板橋區", "乙路")};
    EXPECT_EQ(buildAddrLevels(all, addrCityList(all), addrAreaList(all)).status, AddrConvert::Done);
    // An area whose city has no level-1 row, a road whose area has no level-2 row.
    AddrConvertResult noCity = buildAddrLevels(all, {all[0]}, addrAreaList(all));
    EXPECT_EQ(noCity.status, AddrConvert::NoParent);
    EXPECT_EQ(noCity.detail, "新北市板橋區");
    AddrConvertResult noArea = buildAddrLevels(all, addrCityList(all), {all[1]});
    EXPECT_EQ(noArea.status, AddrConvert::NoParent);
    EXPECT_EQ(noArea.detail, "臺北市中正區甲路");
}

// The window over the current folder: missing file, conversion, and the
// question before an existing oaddr.dbf is replaced.
TEST_F(AddrConvertTest, WindowWritesOaddrInTheCurrentFolder) {
    QString error;
    ASSERT_TRUE(rt::openDatabase(dir.path(), &error)) << error.toStdString();
    const QString before = QDir::currentPath();
    // The window proposes and writes files in the current folder, which belongs to the whole
    // process. It is set back at the end, as this temporary folder is removed with the fixture.
    QDir::setCurrent(dir.path());
    const QString source = writeSource("rall1.dbf", roads);
    const QString target = dir.filePath("oaddr.dbf");
    // Each run opens a new window, types the path, clicks once and adds the message boxes to
    // shown, so callers clear the list in between. It returns whether the window closed by itself:
    // true after a conversion, false after a warning or a No. Checks in here are EXPECT, because
    // ASSERT can't be used in a function that returns a value.
    auto run = [](const QString& path, std::initializer_list<int> queued, QStringList* shown) {
        auto* win = new AddrTran2;
        QPointer<AddrTran2> alive(win);
        win->show();
        auto* field = win->findChild<QLineEdit*>("text1");
        EXPECT_TRUE(QDir::fromNativeSeparators(field->text()).endsWith(QDir::currentPath() + "/rall1.dbf"));
        EXPECT_TRUE(activateWindowOf(field));
        typeIntoField(field, path);
        MsgboxAnswerer answers(queued);
        clickButton(win->findChild<QPushButton*>("command1"));
        for (const MsgboxRecord& m : answers.messages()) *shown << QString(m.kind) + m.text;
        // Asked before the delete below, after which each window would count as closed. A window
        // that has already deleted itself leaves a null pointer, and deleting null does nothing.
        const bool closed = !alive || !alive->isVisible();
        delete alive.data();
        return closed;
    };
    QStringList shown;
    EXPECT_FALSE(run(dir.filePath("none.dbf"), {}, &shown));
    EXPECT_EQ(shown, QStringList{"W找不到檔案"});
    shown.clear();
    EXPECT_TRUE(run(source, {}, &shown));
    EXPECT_EQ(shown, QStringList{"S地址轉檔處理完成。"});
    EXPECT_EQ(readBack(target).size(), 15);

    // Answering No to the question keeps the file as it was.
    QFile f(target);
    // Opening for writing empties the converted file, so the text kept can only survive if No
    // leaves the target untouched.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("kept");
    f.close();
    shown.clear();
    EXPECT_FALSE(run(source, {IdNo}, &shown));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith("Y")) << shown[0].toStdString();
    EXPECT_TRUE(shown[0].contains("oaddr.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "kept");
    // Closed before the next run, as an open handle can stop a file from being replaced on
    // Windows.
    f.close();
    shown.clear();
    EXPECT_TRUE(run(source, {IdYes}, &shown));
    // The question comes first in the list this time, so the success message is looked for at the
    // end.
    EXPECT_EQ(shown.last(), "S地址轉檔處理完成。");
    EXPECT_EQ(readBack(target).size(), 15);

    QDir::setCurrent(before);
    rt::closeDatabase();
}

// Saves `count` new top-level addresses one save at a time, from a line on
// its input on (after saying "ready"). Args: the databases (DbTest::childArgs), count.
const bool addrSaverRegistered = registerChild("addrsaver", [](const QStringList& a) {
    // The arguments open the same database as the parent's; the count follows as the fourth, index
    // 3.
    auto db = openInChild(a, schema::registry());
    // Written with a flush, so the parent sees it at once. The child then blocks on its input
    // until a line arrives, which lets both children start saving together once their start-up is
    // over.
    QTextStream(stdout) << "ready" << Qt::endl;
    QTextStream(stdin).readLine();
    for (int i = 0, n = a.value(3).toInt(); i < n; ++i) {
        QString error;
        // One save per address, so the two processes meet at the draw of a serial up to 60 times
        // and not just once. The first failed save ends the child with exit code 3.
        if (!saveAddrRows(*db, "", {{"", "", QString("地%1").arg(i), "", true}}, &error)) return 3;
    }
    return 0;
});

class AddrSavesTest : public DbTest {
protected:
    const Registry& registry() const override { return schema::registry(); }
};

// Two workstations adding addresses of one level at once never draw the same serial.
TEST_P(AddrSavesTest, TwoProcessesSavingAtOnceGetDistinctSerials) {
    m_db->createTable(schema::registry().tableDef("st", "addr"));
    const int perChild = 60;
    const QStringList args = childArgs() << QString::number(perChild);
    // Both children get the same arguments and save under the empty parent, so they compete for
    // the numbers of level 1.
    runChildrenAtOnce("addrsaver", {args, args});
    const QStringList serials = query("SELECT serno FROM " + qualified("st.addr") + " ORDER BY serno");
    QStringList expected;
    // Two times 60 saves must give 100001 to 100120 without a gap. A lost save would make the list
    // shorter and a serial drawn twice would show as a repeat. As a draw reserves nothing, this
    // holds only if saveAddrRows keeps the draw and the insert together against other processes.
    for (int i = 1; i <= 2 * perChild; ++i) expected << QString::number(100000 + i);
    EXPECT_EQ(serials.join(u' ').toStdString(), expected.join(u' ').toStdString());
}

// A TEST_P suite runs nothing until it is instantiated with its parameters.
ZQ_ENGINES(AddrSavesTest);

}  // namespace
}  // namespace zq::test
