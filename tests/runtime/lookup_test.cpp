// Lookups by code in open cursors, the SQL path and the small text helpers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

#include "app.h"
#include "runtime/init.h"
#include "runtime/lookup.h"
#include "runtime/msgbox.h"
#include "runtime/tables.h"
#include "runtime/settings.h"
#include "runtime/sqlhelpers.h"
#include "runtime/state.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

const Registry& lookupRegistry() {
    static const Registry reg = [] {
        Registry r;
        r.table("st", "slip",
                {"tradeno C(10)", "ctmno C(10)", "tradedate D", "tamount N(14,3)", "moneypay N(14,3)",
                 "discount N(14,3)", "paid L", "lines I", "rem M", "kind N(2,0)"},
                {"slipn tradeno", "slipc ctmno+DTOS(tradedate)"});
        r.table("st", "ctm", {"ctmno C(10)", "ctmname C(20)", "credit N(10,2)"}, {"ctmn ctmno"});
        r.table("st", "gone", {"code C(10)"});  // declared, never created
        return r;
    }();
    return reg;
}

Decimal dec(const char* s) { return Decimal::fromString(QString::fromLatin1(s)); }

// A typed value as "type:text", so a test sees the type as well.
QString typed(const QVariant& v) {
    if (v.metaType() == QMetaType::fromType<Decimal>()) return "N:" + v.value<Decimal>().toString();
    switch (v.metaType().id()) {
    case QMetaType::QDate: return "D:" + v.toDate().toString(Qt::ISODate);
    case QMetaType::Bool: return v.toBool() ? "L:T" : "L:F";
    case QMetaType::LongLong: return "I:" + QString::number(v.toLongLong());
    case QMetaType::QString: return "C:" + v.toString();
    default: return "?:" + v.toString();
    }
}

void setMark(int pos, const QString& value) {
    QString s = settings().text(u'1').leftJustified(Settings::kWidth, u' ');
    s.replace(pos - 1, value.size(), value);
    settings().setText(u'1', s);
}

void fillTables(Database& db) {
    for (const char* t : {"slip", "ctm"}) db.createTable(lookupRegistry().tableDef("st", t));
    const QString slip = "INSERT INTO st.slip (tradeno, ctmno, tradedate, tamount, moneypay, discount, paid, lines, rem, "
                         "kind) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
    auto row = [&](const char* no, const QString& ctm, QDate d, const char* amount, const char* pay, const char* dis,
                   int paid, int lines, const char* rem, int kind) {
        db.exec(slip, {no, ctm, d, QVariant::fromValue(dec(amount)), QVariant::fromValue(dec(pay)),
                       QVariant::fromValue(dec(dis)), paid, lines, rem, kind});
    };
    row("A001", "C1", QDate(2024, 3, 1), "100", "30", "5", 1, 3, "memo", 1);
    row("A002", "C2", QDate(2024, 3, 2), "200", "0", "0", 0, 1, "", 2);
    row("A003", "C1", QDate(2024, 3, 3), "50.5", "10.25", "0.25", 0, 2, "", 1);
    row("A004", QString::fromUtf8("中文客"), QDate(2024, 3, 4), "10", "0", "0", 0, 0, "", 3);
    row("B123456789", "C9", QDate(2024, 3, 5), "1", "0", "0", 0, 0, "", 4);
    for (int i = 1; i <= 5; ++i)
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, credit) VALUES (?, ?, ?)",
                {"K", QString("n%1").arg(i), QVariant::fromValue(Decimal(i * 10))});
}

class LookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // The passing messages' wait window sits in this window.
        host = std::make_unique<QWidget>();
        host->show();
        QApplication::setActiveWindow(host.get());
        settings().clear();
        settings().normalize();
        OpenOptions o;
        o.dataFolder = dir.filePath("data");
        o.tempFolder = dir.path();
        o.busyTimeoutMs = 100;
        opts = o;
        db = Database::open(o);
        db->setRegistry(&lookupRegistry());
        fillTables(*db);
        session = std::make_unique<DataSession>(*db, lookupRegistry());
        handle = sqlattach(*db);
        state()._xconnectionid = handle;
    }
    void TearDown() override {
        sqldisconnect(handle);
        state()._xconnectionid = 0;
        settings().clear();
    }
    // The slip table in both kinds of cursor: a table (one row at a time) and a full row set.
    QVector<Cursor*> slipCursors() {
        Cursor& keyset = session->openTable("st", "slip", "slip");
        Cursor& full = session->add(Cursor::fromTable(*db, lookupRegistry().tableDef("st", "slip"), "slipf",
                                                      FetchMode::Full));
        full.requery();
        return {&keyset, &full};
    }

    std::unique_ptr<QWidget> host;
    QTemporaryDir dir;
    OpenOptions opts;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSession> session;
    int handle = 0;
};

TEST_F(LookupTest, GetfldnameFindsTheFirstEqualRow) {
    struct Case {
        QVariant key;
        const char* field;
        const char* result;
        QString expected;  // typed(); empty tradeno afterwards: at the end
        const char* at;
    };
    const QVector<Case> cases{
        {"A002", "tradeno", "ctmno", "C:C2", "A002"},
        {"A002   ", "tradeno", "ctmno", "C:C2", "A002"},
        {"A00", "tradeno", "ctmno", "C:", ""},                  // no prefix match
        {"B1234567890", "tradeno", "ctmno", "C:", ""},          // wider than the field: never equal
        {"B123456789", "tradeno", "ctmno", "C:C9", "B123456789"},
        {QString::fromUtf8("中文客"), "ctmno", "tradeno", "C:A004", "A004"},
        {"A001", "tradeno", "tamount-moneypay-discount", "N:65", "A001"},
        {"A003", "tradeno", "tamount - moneypay - discount", "N:40", "A003"},
        {"A003", "tradeno", "(tamount-moneypay)*2/4", "N:20.125", "A003"},
        {"A001", "tradeno", "tradedate", "D:2024-03-01", "A001"},
        {"A001", "tradeno", "paid", "L:T", "A001"},
        {"A001", "tradeno", "lines", "I:3", "A001"},
        {"A001", "tradeno", "rem", "C:memo", "A001"},
        {"A009", "tradeno", "tamount", "N:0", ""},
        {"A009", "tradeno", "tamount-moneypay", "N:0", ""},
        {"A009", "tradeno", "tradedate", "D:", ""},
        {"A009", "tradeno", "paid", "L:F", ""},
        {"A009", "tradeno", "lines", "I:0", ""},
        {"A009", "tradeno", "rem", "C:", ""},
        {2, "kind", "tradeno", "C:A002", "A002"},
        {QVariant::fromValue(dec("2.5")), "kind", "tradeno", "C:", ""},
        {QDate(2024, 3, 3), "tradedate", "tradeno", "C:A003", "A003"},
        {true, "paid", "tradeno", "C:A001", "A001"},
    };
    for (Cursor* c : slipCursors()) {
        for (const Case& k : cases) {
            SCOPED_TRACE((c->alias() + " " + k.key.toString() + " " + k.result).toStdString());
            EXPECT_EQ(typed(getfldname(*session, k.key, c->alias(), k.field, k.result)), k.expected);
            if (QString(k.at).isEmpty())
                EXPECT_TRUE(c->eof());
            else
                EXPECT_EQ(c->text("tradeno"), k.at);
        }
    }
}

TEST_F(LookupTest, FirstRowInTheCurrentOrder) {
    for (Cursor* c : slipCursors()) {
        SCOPED_TRACE(c->alias().toStdString());
        EXPECT_EQ(typed(getfldname(*session, "C1", c->alias(), "ctmno", "tradeno")), "C:A001");
        c->setOrder({"tamount"});
        EXPECT_EQ(typed(getfldname(*session, "C1", c->alias(), "ctmno", "tradeno")), "C:A003");
    }
}

TEST_F(LookupTest, TwoAndThreeKeys) {
    for (Cursor* c : slipCursors()) {
        SCOPED_TRACE(c->alias().toStdString());
        const QString a = c->alias();
        EXPECT_EQ(typed(get2fldname(*session, "C1", QDate(2024, 3, 3), a, "ctmno", "tradedate", "tradeno")), "C:A003");
        EXPECT_EQ(typed(get2fldname(*session, "C1", QDate(2024, 3, 2), a, "ctmno", "tradedate", "tamount")), "N:0");
        EXPECT_TRUE(c->eof());
        EXPECT_EQ(typed(get3fldname(*session, "C1", QDate(2024, 3, 3), 1, a, "ctmno", "tradedate", "kind", "tamount")),
                  "N:50.5");
        EXPECT_EQ(typed(get3fldname(*session, "C1", QDate(2024, 3, 3), 2, a, "ctmno", "tradedate", "kind", "paid")),
                  "L:F");
    }
}

TEST_F(LookupTest, GetnameGivesEmptyTextWhenNothingIsFound) {
    Cursor& c = *slipCursors()[0];
    for (auto f : {&getname, &getname1}) {
        EXPECT_EQ(typed(f(*session, "A009", "slip", "tradeno", "tamount")), "C:");
        EXPECT_EQ(typed(f(*session, "A009", "slip", "tradeno", "tradedate")), "C:");
        EXPECT_EQ(typed(f(*session, "A003", "slip", "tradeno", "tamount")), "N:50.5");
        EXPECT_EQ(c.text("tradeno"), "A003");
    }
    // Through an index tag, which stays the cursor's order.
    EXPECT_EQ(typed(getname2(*session, "slip", "C1", "tradeno", "slipc")), "C:A001");
    c.skip(1);
    EXPECT_EQ(c.text("tradeno"), "A003");
    EXPECT_EQ(typed(getname2(*session, "slip", "ZZ", "tamount", "slipc")), "C:");
    EXPECT_EQ(typed(getfldname(*session, "A001", "notopen", "tradeno", "tamount")), "C:");
}

TEST_F(LookupTest, NamesMustBeColumns) {
    slipCursors();
    EXPECT_THROW(getfldname(*session, "A001", "slip", "nosuch", "ctmno"), SchemaError);
    EXPECT_THROW(getfldname(*session, "A001", "slip", "tradeno", "nosuch"), SchemaError);
    EXPECT_THROW(getfldname(*session, "A001", "slip", "tradeno", "tamount-ctmno"), SchemaError);
    EXPECT_THROW(getfldname(*session, "A001", "slip", "tradeno", "tamount-"), SchemaError);
    EXPECT_THROW(getfldname(*session, "A001", "slip", "tradeno", "tamount;1"), SchemaError);
    EXPECT_THROW(getname2(*session, "slip", "A001", "ctmno", "nosuch"), SchemaError);
}

TEST_F(LookupTest, SqlLookups) {
    MsgboxAnswerer answers;
    struct Case {
        std::function<QVariant()> call;
        QString expected;
    };
    const QVector<Case> cases{
        {[] { return getsqlname("A002", "slip", "tradeno", "tradeno,ctmno", "ctmno"); }, "C:C2"},
        {[] { return getsqlname("A002  ", "st.slip", "tradeno", "*", "tamount"); }, "N:200"},
        {[] { return getsqlname("A009", "slip", "tradeno", "*", "ctmno"); }, "C: "},
        {[] { return getsqlname("A009", "slip", "tradeno", "*", "tamount"); }, "N:0"},
        {[] { return getsqlname("A009", "slip", "tradeno", "*", "tradedate"); }, "D:"},
        {[] { return getsqlname("A009", "slip", "tradeno", "*", "paid"); }, "L:F"},
        {[] { return getsqlname("A009", "slip", "tradeno", "*", "rem"); }, "C: "},
        {[] { return getsqlname(QVariant(), "slip", "tradeno", "*", "tamount"); }, "C: "},
        {[] { return getsqlname("x'OR'1'='1", "slip", "tradeno", "*", "ctmno"); }, "C: "},
        {[] { return get2sqlname("C1", 100.00004, "slip", "ctmno", "tamount", "tradeno", "tradeno"); }, "C:A001"},
        {[] { return get2sqlname("C1", 100.0005, "slip", "ctmno", "tamount", "tradeno", "tradeno"); }, "C: "},
        {[] { return get3sqlname("C1", QDate(2024, 3, 3), 1, "slip", "ctmno", "tradedate", "kind", "*", "tamount"); },
         "N:50.5"},
    };
    for (const Case& c : cases) EXPECT_EQ(typed(c.call()), c.expected);
    EXPECT_TRUE(answers.messages().isEmpty());
    EXPECT_THROW(getsqlname("A001", "slip", "tradeno", "tradeno, ctmno; DROP TABLE x", "ctmno"), SchemaError);
    EXPECT_THROW(getsqlname("A001", "nosuch", "tradeno", "*", "ctmno"), SchemaError);
}

TEST_F(LookupTest, SqlLookupRetries) {
    struct Case {
        const char* limit;
        std::function<QVariant()> call;
        QStringList messages;
    };
    const QString m3 = "遠端存取中.........#3", m1 = "遠端存取中.........#1";
    const QVector<Case> cases{
        // The statement fails: a table that is not there.
        {"003", [] { return getsqlname("A001", "gone", "code", "*", "code"); }, {m3, m3, m3}},
        {"002", [] { return getsqlname("A001", "gone", "code", "*", "code"); }, {m3, m3}},
        // The result is not among the selected columns.
        {"003", [] { return getsqlname("A002", "slip", "tradeno", "tradeno", "ctmno"); }, {m1, m1, m1}},
    };
    for (const Case& c : cases) {
        setMark(101, c.limit);
        MsgboxAnswerer answers;
        EXPECT_EQ(typed(c.call()), "C: ");
        EXPECT_EQ(answers.texts(), c.messages);
        for (const MsgboxRecord& r : answers.messages()) EXPECT_EQ(r.kind, u'C') << "shown without waiting";
    }
    // Without a connection every attempt fails.
    state()._xconnectionid = 0;
    setMark(101, "001");
    MsgboxAnswerer answers;
    EXPECT_EQ(typed(getsqlname("A002", "slip", "tradeno", "*", "ctmno")), "C: ");
    EXPECT_EQ(answers.texts(), QStringList{m3});
    settings().setText(u'0', QString(96, u'0') + "!");
    answers.clear();
    getsqlname("A002", "slip", "tradeno", "*", "ctmno");
    EXPECT_EQ(answers.texts(), QStringList{"Remote Access.........#3"});
}

TEST_F(LookupTest, TabEndsUnlimitedRetries) {
    setMark(101, "000");
    QWidget w;
    QCoreApplication::postEvent(&w, new QKeyEvent(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier));
    MsgboxAnswerer answers;
    EXPECT_EQ(typed(getsqlname("A001", "gone", "code", "*", "code")), "C: ");
    EXPECT_EQ(answers.count(), 1);
}

TEST_F(LookupTest, Sqlrun) {
    MsgboxAnswerer answers;
    EXPECT_TRUE(sqlrun("UPDATE st.slip SET moneypay = ? WHERE tradeno = ?", {QVariant::fromValue(dec("7.5")), "A002"}));
    EXPECT_EQ(typed(getsqlname("A002", "slip", "tradeno", "*", "moneypay")), "N:7.5");
    EXPECT_TRUE(sqlrun("SELECT tradeno FROM st.slip WHERE ctmno = ? ORDER BY tradeno", {"C1"}, session.get(), "res"));
    ASSERT_TRUE(session->isOpen("res"));
    EXPECT_EQ(session->at("res").rowCount(), 2);
    EXPECT_TRUE(answers.messages().isEmpty());
    EXPECT_FALSE(sqlrun("SELECT * FROM st.gone"));
    ASSERT_EQ(answers.count(), 1);
    EXPECT_EQ(answers.last().kind, u'W');
    EXPECT_EQ(answers.last().text, "通道無法建立,請重新進入");
}

TEST_F(LookupTest, TransactionSwitches) {
    MsgboxAnswerer answers;
    auto other = Database::open(opts);
    auto count = [&] { return other->scalar("SELECT count(*) FROM st.ctm").toInt(); };
    // Manual transaction, commit, back to automatic.
    EXPECT_EQ(sqlsettrans(handle, 2), 1);
    EXPECT_TRUE(sqlrun("INSERT INTO st.ctm (ctmno) VALUES (?)", {"X1"}));
    EXPECT_EQ(sqlsetcomi(handle), 1);
    EXPECT_EQ(sqlsettrans(handle, 1), 1);
    EXPECT_EQ(count(), 6);
    // Back to automatic without a commit: nothing half-written stays.
    EXPECT_EQ(sqlsettrans(handle, 2), 1);
    EXPECT_TRUE(sqlrun("INSERT INTO st.ctm (ctmno) VALUES (?)", {"X2"}));
    EXPECT_EQ(sqlsettrans(handle, 1), 1);
    EXPECT_EQ(count(), 6);
    EXPECT_FALSE(db->inTransaction());
    EXPECT_TRUE(answers.messages().isEmpty());
}

TEST_F(LookupTest, TransactionSwitchRetries) {
    struct Case {
        const char* limit;
        int attempts;
    };
    for (const Case& c : {Case{"000", 20}, Case{"003", 3}, Case{"001", 1}}) {
        SCOPED_TRACE(c.limit);
        setMark(81, c.limit);
        MsgboxAnswerer answers;
        EXPECT_LT(sqlsettrans(999, 2), 0);
        ASSERT_EQ(answers.count(), c.attempts);
        if (c.attempts > 1) {
            EXPECT_EQ(answers.messages()[0].kind, u'C');
            EXPECT_EQ(answers.messages()[0].text, "通道品質不良,請檢查通道<trans error>.....#    2");
            EXPECT_TRUE(answers.messages()[c.attempts - 2].text.endsWith(QString::number(c.attempts).rightJustified(5)));
        }
        EXPECT_EQ(answers.last().kind, u'W');
        EXPECT_EQ(answers.last().text, "通道連結不成功(Set Trans. Error),請重存");
        answers.clear();
        EXPECT_LT(sqlsetcomi(999), 0);
        EXPECT_EQ(answers.count(), c.attempts);
        EXPECT_EQ(answers.last().text, "存檔通道連結不成功(Set Commit. Error),請重存");
    }
}

TEST_F(LookupTest, FailedCommitIsNotReportedAsSuccess) {
    // Another workstation reading the database keeps the commit from finishing.
    auto reader = Database::open(opts);
    reader->exec("BEGIN");
    reader->scalar("SELECT count(*) FROM st.ctm");
    installBusyHandler();
    MsgboxAnswerer answers{IdCancel};  // the wait for the reader is given up
    EXPECT_EQ(sqlsettrans(handle, 2), 1);
    EXPECT_TRUE(sqlrun("INSERT INTO st.ctm (ctmno) VALUES (?)", {"X3"}));
    EXPECT_LT(sqlsetcomi(handle), 0);
    EXPECT_EQ(answers.texts(),
              QStringList({"目前檔案被鎖定,請重試", "存檔通道連結不成功(Set Commit. Error),請重存"}));
    reader->exec("COMMIT");
    EXPECT_EQ(db->scalar("SELECT count(*) FROM st.ctm WHERE ctmno = 'X3'").toInt(), 0);
}

TEST_F(LookupTest, Getbfldname) {
    struct Case {
        QVariant key;
        const char* table;
        const char* field;
        const char* names;
        const char* type;
        int rows;
        QString expected;
    };
    const QVector<Case> cases{
        {"K", "ctm", "ctmno", "ctmname", "C", 1, "C:n1"},
        {"K", "ctm", "ctmno", "ctmname", "C", 3, "C:n1,n2,n3,"},
        {"K", "ctm", "ctmno", "ctmname", "C", 9, "C:n1,n2,n3,n4,n5,"},
        {"K", "ctm", "ctmno", "credit", "N", 3, "N:30"},
        {"K", "ctm", "ctmno", "ctmno+ctmname", "C", 1, "C:K         n1"},
        {"C1", "slip", "ctmno", "tradedate", "D", 2, "C:2024/03/01,2024/03/03,"},
        {"  ", "ctm", "ctmno", "ctmname", "C", 3, "C:"},
        {"Z", "ctm", "ctmno", "ctmname", "C", 3, "C:"},
    };
    setMark(31, "2");
    init(2);  // dates as text in the format of setting 1/31
    for (const Case& c : cases)
        EXPECT_EQ(typed(getbfldname(*db, c.key, c.table, c.field, c.names, c.type, c.rows)), c.expected)
            << c.names << " " << c.rows;
    init(0);
    EXPECT_THROW(getbfldname(*db, "K", "ctm", "ctmno", "ctmname+x", "C", 1), SchemaError);
}

TEST(SqlConnection, GetcntPassesSeparateOptions) {
    const QString server = qEnvironmentVariable("ZQ_TEST_PG");
    if (server.isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
    app();
    auto part = [&](const char* key) {
        auto m = QRegularExpression(QString("(?:^|;)%1=([^;]*)").arg(key)).match(server);
        return m.captured(1);
    };
    const QString host = part("host"), user = part("user"), dbname = "zqlookup_" + QString::number(QCoreApplication::applicationPid());
    OpenOptions admin;
    admin.engine = Engine::PostgreSQL;
    admin.connection = server;
    admin.createMissing = false;
    Database::open(admin)->exec("DROP DATABASE IF EXISTS " + dbname);
    Database::open(admin)->exec("CREATE DATABASE " + dbname);
    {
        OpenOptions o = admin;
        o.connection = QString(server).replace(QRegularExpression("dbname=[^;]*"), "dbname=" + dbname);
        o.createMissing = true;
        auto setup = Database::open(o);
        setup->setRegistry(&lookupRegistry());
        fillTables(*setup);
    }
    state()._xnowuser = user;
    state()._xnowpwd.clear();
    const int h = getcnt(host, dbname);
    ASSERT_GT(h, 0);
    ASSERT_NE(sqlconnection(h), nullptr);
    EXPECT_EQ(sqlconnection(h)->engine(), Engine::PostgreSQL);
    sqlconnection(h)->setRegistry(&lookupRegistry());
    state()._xconnectionid = h;
    {
        MsgboxAnswerer answers;
        EXPECT_EQ(typed(getsqlname("A002", "slip", "tradeno", "tradeno,ctmno", "ctmno")), "C:C2");
        EXPECT_EQ(typed(getsqlname("A009", "slip", "tradeno", "*", "tamount")), "N:0");
        EXPECT_EQ(typed(get2sqlname("C1", 100.00004, "slip", "ctmno", "tamount", "tradeno", "tradeno")), "C:A001");
        EXPECT_EQ(typed(get3sqlname("C1", QDate(2024, 3, 3), 1, "slip", "ctmno", "tradedate", "kind", "*", "tamount")),
                  "N:50.5");
        EXPECT_EQ(sqlsettrans(h, 2), 1);
        EXPECT_TRUE(sqlrun("UPDATE st.slip SET paid = ? WHERE tradeno = ?", {true, "A002"}));
        EXPECT_EQ(sqlsetcomi(h), 1);
        EXPECT_EQ(sqlsettrans(h, 1), 1);
        EXPECT_EQ(typed(getsqlname("A002", "slip", "tradeno", "*", "paid")), "L:T");
        EXPECT_TRUE(answers.messages().isEmpty()) << answers.texts().join('\n').toStdString();
    }
    sqldisconnect(h);
    state()._xconnectionid = 0;
    EXPECT_EQ(sqlconnection(h), nullptr);

    // A value that would add options of its own is refused; a missing database fails.
    state()._xnowuser = user + ";dbname=postgres";
    EXPECT_LT(getcnt(host, dbname), 0);
    state()._xnowuser = user;
    EXPECT_LT(getcnt(host, dbname + "_missing"), 0);
    state()._xnowuser.clear();
    Database::open(admin)->exec("DROP DATABASE IF EXISTS " + dbname + " WITH (FORCE)");
}

TEST(TextHelpers, Getmemotrim) {
    const std::pair<const char*, const char*> cases[] = {
        {"  abc  ", "abc"}, {"ab\r\ncd\r\nef", "abcdef"}, {" a \n b ", "a  b"}, {"\r\n", ""}, {"", ""},
    };
    for (auto [in, out] : cases) EXPECT_EQ(getmemotrim(in), out) << in;
}

TEST(TextHelpers, Chkid) {
    struct Case {
        const char* kind;
        const char* number;
        bool ok;
    };
    const Case cases[] = {
        {"C", "22099131", true},
        {"C", "04595257", true},
        {"C", "22099130", false},
        {"C", "10458575", true},   // seventh digit 7, total divisible by 10
        {"C", "10458574", true},   // seventh digit 7, total plus 1 divisible by 10
        {"C", "10458573", false},
        {"C", "2209913", false},   // 7 characters
        {"C", "220991310", false}, // 9 characters
        {"C", " 22099131 ", true},
        {"P", "A123456789", true},
        {"P", "a123456789", true},
        {"P", "A123456788", false},
        {"P", "I123456781", true},  // I is 34
        {"P", "O123456780", false},
        {"P", "O123456782", true},  // O is 35: 3 + 45 + 120 + 2
        {"P", "W123456789", true},  // W is 32
        {"P", "Z123456780", true},  // Z is 33
        {"P", "1123456789", false}, // a digit first
        {"P", "", false},
        {"X", "22099131", false},
    };
    for (const Case& c : cases) EXPECT_EQ(chkid(c.kind, c.number), c.ok) << c.kind << " " << c.number;
}

TEST(TextHelpers, Ntop) {
    struct Case {
        const char* value;
        const char* code;
        int decimals;
        const char* out;
    };
    const Case cases[] = {
        {"1234.5", "ABCDEFGHIJ.+-", 2, "BCDE.FA"},
        {"-12", "ABCDEFGHIJ.+-", 0, "-BC"},
        {"-12", "ABCDEFGHIJPQR", 1, "RBCPA"},
        {"12.345", "ABCDEFGHIJ", 2, "BC DF"},   // no code for the point: a blank
        {"305", "ABCD", 0, "DA "},             // no code for 5: a blank
        {"10", "1234567890.+-", 0, "00"},      // each digit moves on at every later step, 9 to 0 last
    };
    for (const Case& c : cases) EXPECT_EQ(ntop(dec(c.value), c.code, c.decimals), c.out) << c.value << " " << c.code;
}

}  // namespace
}  // namespace zq::test
