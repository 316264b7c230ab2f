// Stored passwords and the login's check against the users tables.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QTemporaryDir>

#include <sodium.h>

#include "platform/db/database.h"
#include "runtime/passwords.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::rt;

TEST(Passwords, HashIsSaltedArgon2idWithAtLeastTheRequiredCost) {
    const QString a = hashPassword("secret"), b = hashPassword("secret");
    ASSERT_FALSE(a.isEmpty());
    EXPECT_TRUE(a.startsWith("$argon2id$"));
    EXPECT_NE(a, b);  // a new salt each time
    EXPECT_FALSE(a.contains("secret"));
    EXPECT_TRUE(isPasswordHash(a));
    EXPECT_LE(a.size(), 128);  // fits usermark.logid

    // Cost parameters written into the encoding: m in KiB, t passes.
    const QRegularExpression params(R"(\$m=(\d+),t=(\d+),p=\d+\$)");
    const auto m = params.match(a);
    ASSERT_TRUE(m.hasMatch()) << a.toStdString();
    EXPECT_GE(m.captured(1).toInt(), 19 * 1024);
    EXPECT_GE(m.captured(2).toInt(), 2);
}

TEST(Passwords, Verify) {
    const QString stored = hashPassword("Abc123");
    const QString empty = hashPassword("");
    struct Case {
        const char* what;
        QString stored;
        QString typed;
        PasswordCheck expected;
    } cases[] = {
        {"same password", stored, "Abc123", PasswordCheck::Match},
        {"blanks at both ends ignored", stored, "  Abc123   ", PasswordCheck::Match},
        {"case counts", stored, "abc123", PasswordCheck::Mismatch},
        {"a prefix is not enough", stored, "Abc12", PasswordCheck::Mismatch},
        {"longer is not enough", stored, "Abc1234", PasswordCheck::Mismatch},
        {"empty typed against a password", stored, "", PasswordCheck::Mismatch},
        {"empty password", empty, "", PasswordCheck::Match},
        {"empty password, blanks typed", empty, "   ", PasswordCheck::Match},
        {"plain text of earlier data", "Abc123", "Abc123", PasswordCheck::MatchRehash},
        {"plain text, trailing blanks stored", "Abc123        ", "Abc123", PasswordCheck::MatchRehash},
        {"plain text, wrong", "Abc123", "Abc124", PasswordCheck::Mismatch},
        {"plain text, case counts", "Abc123", "ABC123", PasswordCheck::Mismatch},
        {"plain empty password", "", "", PasswordCheck::MatchRehash},
        {"hash text typed as password", stored, stored, PasswordCheck::Mismatch},
        {"damaged hash", stored.left(stored.size() - 4), "Abc123", PasswordCheck::Mismatch},
    };
    for (const auto& c : cases) EXPECT_EQ(verifyPassword(c.stored, c.typed), c.expected) << c.what;
}

TEST(Passwords, WeakerParametersAskForRehash) {
    ASSERT_GE(sodium_init(), 0);
    char weak[crypto_pwhash_STRBYTES];
    ASSERT_EQ(crypto_pwhash_str(weak, "pw", 2, crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN), 0);
    EXPECT_EQ(verifyPassword(QString::fromLatin1(weak), "pw"), PasswordCheck::MatchRehash);
    EXPECT_EQ(verifyPassword(QString::fromLatin1(weak), "px"), PasswordCheck::Mismatch);
}

class LoginCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        db::OpenOptions o;
        o.dataFolder = dir.filePath("data");
        o.tempFolder = dir.path();
        database = db::Database::open(o);
        database->setRegistry(&schema::registry());
        database->createTable(schema::registry().tableDef("tr", "usermark"));
        database->createTable(schema::registry().tableDef("tr", "useritem"));
    }
    void addUser(const QString& logno, const QString& logid) {
        database->exec("INSERT INTO tr.usermark (logno, logid) VALUES (?, ?)", {logno, logid});
    }
    void addRight(const QString& logno, const QString& funno, const QString& usright) {
        database->exec("INSERT INTO tr.useritem (logno, funno, usright) VALUES (?, ?, ?)", {logno, funno, usright});
    }
    QString storedLogid(const QString& logno) {
        return database->scalar("SELECT logid FROM tr.usermark WHERE logno = ?", {logno}).toString();
    }
    QTemporaryDir dir;
    std::unique_ptr<db::Database> database;
};

TEST_F(LoginCheckTest, Results) {
    addUser("boss", hashPassword("pw1"));
    addRight("boss", "05-01", "1111111111");
    addRight("boss", "06-10", "0111111111");
    addUser("norights", hashPassword("pw2"));
    addUser("bosslonger12", hashPassword("other"));
    addRight("bosslonger12", "05-01", "1111111111");

    struct Case {
        const char* what;
        QString id, password;
        LoginCheck::Result expected;
    } cases[] = {
        {"right id and password", "boss", "pw1", LoginCheck::Ok},
        {"id with blanks around it", "  boss ", "pw1", LoginCheck::Ok},
        {"wrong password", "boss", "pw2", LoginCheck::WrongPassword},
        {"unknown id", "nobody", "pw1", LoginCheck::NoUser},
        {"empty id", "", "", LoginCheck::NoUser},
        {"a short prefix of another id is not that user", "bosslong", "other", LoginCheck::NoUser},
        {"the first ten characters of a longer stored id", "bosslonger", "other", LoginCheck::Ok},
        {"a longer typed id counts by its first ten", "bosslonger99", "other", LoginCheck::Ok},
        {"no rights rows", "norights", "pw2", LoginCheck::NoRights},
    };
    for (const auto& c : cases) EXPECT_EQ(checkLogin(*database, c.id, c.password).result, c.expected) << c.what;

    const LoginCheck ok = checkLogin(*database, "boss", "pw1");
    ASSERT_EQ(ok.rights.size(), 2);
    EXPECT_EQ(ok.rights[0].column, 5);
    EXPECT_EQ(ok.rights[0].row, 1);
    EXPECT_EQ(ok.rights[1].column, 6);
    EXPECT_EQ(ok.rights[1].row, 10);
    EXPECT_EQ(ok.rights[1].rights, "0111111111");
}

TEST_F(LoginCheckTest, BadFunctionCodesAreSkipped) {
    addUser("u", hashPassword("p"));
    addRight("u", "xx-01", "1111111111");
    addRight("u", "61-01", "1111111111");
    addRight("u", "08-03", "1111111111");
    const LoginCheck c = checkLogin(*database, "u", "p");
    EXPECT_EQ(c.result, LoginCheck::Ok);
    ASSERT_EQ(c.rights.size(), 1);
    EXPECT_EQ(c.rights[0].column, 8);
    EXPECT_EQ(c.skipped, QStringList({"xx-01", "61-01"}));
}

TEST_F(LoginCheckTest, PlainPasswordIsReplacedByItsHash) {
    addUser("old", "plain");
    addRight("old", "01-01", "1111111111");
    EXPECT_EQ(checkLogin(*database, "old", "wrong").result, LoginCheck::WrongPassword);
    EXPECT_EQ(storedLogid("old"), "plain");  // a failed attempt changes nothing

    EXPECT_EQ(checkLogin(*database, "old", "plain").result, LoginCheck::Ok);
    const QString now = storedLogid("old");
    EXPECT_TRUE(isPasswordHash(now)) << now.toStdString();
    EXPECT_EQ(verifyPassword(now, "plain"), PasswordCheck::Match);
    // The same password keeps working, and the hash stays as it is.
    EXPECT_EQ(checkLogin(*database, "old", "plain").result, LoginCheck::Ok);
    EXPECT_EQ(storedLogid("old"), now);
}

}  // namespace
}  // namespace zq::test
