// Accounting months and a customer's unpaid amount.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/db/cursor.h"
#include "runtime/acctmonth.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "schema/schema.h"

namespace zq::test {
namespace {

using namespace zq::db;
using namespace zq::rt;

// Settings 1/31 and 2/359 for one test, restored afterwards.
class MonthSettings {
public:
    // The current settings are copied before they are replaced. The settings are shared by the
    // whole process, so an object of this class must live as long as the calls that depend on it.
    MonthSettings(QChar s131, QChar s2359) : saved_(settings()) {
        QString one(500, u' '), two(500, u'0');
        // Settings count from 1 and the text from 0: setting 31 is at index 30, setting 359 at
        // index 358.
        one[30] = s131;
        two[358] = s2359;
        settings().setText(u'1', one);
        settings().setText(u'2', two);
    }
    ~MonthSettings() { settings() = saved_; }

private:
    Settings saved_;
};

// A date after the closing day belongs to the next month: with closing day 25, 26 March gives 2404
// and 26 December 2501. The year moves on before it is converted, so 26 December 2010 becomes
// January 2011, year 100, written 0001. In six characters 2024 is 0113, hence 011304. An invalid
// date gives an empty code.
TEST(AccountMonth, Codes) {
    struct Case {
        int closing;
        QDate date;
        char s131, s2359;
        const char* code;
    } cases[] = {
        {25, QDate(2024, 3, 25), '1', '0', "2403"},
        {25, QDate(2024, 3, 26), '1', '0', "2404"},
        {25, QDate(2024, 12, 26), '1', '0', "2501"},
        {31, QDate(2024, 4, 30), '1', '0', "2404"},
        {31, QDate(2024, 1, 31), '1', '0', "2401"},
        {30, QDate(2024, 1, 31), '1', '0', "2402"},
        {30, QDate(2024, 4, 30), '1', '0', "2404"},
        {5, QDate(2024, 7, 1), '1', '0', "2407"},
        {1, QDate(2024, 7, 2), '1', '0', "2408"},
        // February: a closing day of 29 to 31 is its last day, leap years included.
        {29, QDate(2024, 2, 29), '1', '0', "2402"},
        {31, QDate(2024, 2, 29), '1', '0', "2402"},
        {28, QDate(2024, 2, 29), '1', '0', "2403"},
        {30, QDate(2023, 2, 28), '1', '0', "2302"},
        {28, QDate(2023, 2, 28), '1', '0', "2302"},
        {27, QDate(2023, 2, 28), '1', '0', "2303"},
        // No closing day, or one outside 1 to 31: the date's own month.
        {0, QDate(2024, 12, 31), '1', '0', "2412"},
        {40, QDate(2024, 5, 31), '1', '0', "2405"},
        {-3, QDate(2024, 5, 31), '1', '0', "2405"},
        // Year forms: 1/31 "0" the year minus 1911; 2/359 "1" six characters.
        {25, QDate(2024, 3, 26), '0', '0', "1304"},
        {25, QDate(2024, 3, 26), '0', '1', "011304"},
        {25, QDate(2024, 12, 26), '2', '1', "202501"},
        {25, QDate(2010, 12, 26), '0', '0', "0001"},
        {0, QDate(1999, 9, 9), '3', '0', "9909"},
        {25, QDate(2024, 3, 26), '1', ' ', "2404"},
        {25, QDate(), '1', '0', ""},
    };
    for (const auto& c : cases) {
        // Made anew in each pass, so the settings of one case are put back before the next case
        // sets its own.
        MonthSettings s(QLatin1Char(c.s131), QLatin1Char(c.s2359));
        EXPECT_EQ(getdebtm(c.closing, c.date), QString::fromLatin1(c.code))
            << c.closing << " " << c.date.toString(Qt::ISODate).toStdString() << " " << c.s131 << c.s2359;
    }
}

TEST(AccountMonth, ClosingDay31IsAlwaysTheCurrentMonth) {
    // The two years hold a February of 28 and one of 29 days and every month length, so a closing
    // day of 31 that spilled over at a short month's end would show.
    MonthSettings s(u'1', u'0');
    for (QDate d(2023, 1, 1); d <= QDate(2024, 12, 31); d = d.addDays(1))
        ASSERT_EQ(getdebtm(31, d), d.toString("yyMM")) << d.toString(Qt::ISODate).toStdString();
}

// A database of its own in a temporary folder, with just the two tables getunpay needs here. The
// helpers write slips and returns through the session, and unpaid reads them back from the
// database.
class Unpaid : public ::testing::Test {
protected:
    void SetUp() override {
        OpenOptions opts;
        opts.dataFolder = dir.filePath("data");
        opts.tempFolder = dir.path();
        db = Database::open(opts);
        db->setRegistry(&schema::registry());
        db->createTable(schema::registry().tableDef("st", "outp"));
        db->createTable(schema::registry().tableDef("st", "outback"));
        session = std::make_unique<DataSession>(*db, schema::registry());
        // The amount decimals are global state. They are kept here and put back in TearDown, as a
        // test may change them on the way.
        savedDecimals = state().cAmodec;
        state().cAmodec = 2;
    }
    void TearDown() override { state().cAmodec = savedDecimals; }

    void slip(const char* ctm, const char* tamount, const char* moneypay, const char* discount, const char* exrate) {
        // The first call opens the table and later ones append through the same cursor.
        Cursor& c = session->isOpen("outp") ? session->at("outp") : session->openTable("st", "outp");
        c.append();
        // One counter serves slips and returns, so no tradeno comes up twice in a test.
        c.setValue("tradeno", QString::number(++number));
        c.setValue("ctmno", ctm);
        // Amounts go from text to Decimal without a double between, so that 0.005 is an exact half
        // when it is rounded.
        c.setValue("tamount", Decimal::fromString(QString::fromLatin1(tamount)));
        c.setValue("moneypay", Decimal::fromString(QString::fromLatin1(moneypay)));
        c.setValue("discount", Decimal::fromString(QString::fromLatin1(discount)));
        c.setValue("exrate", Decimal::fromString(QString::fromLatin1(exrate)));
        // Writes the row out; getunpay works on the database and not on this cursor. A failed
        // ASSERT leaves only this helper, and the test itself runs on.
        ASSERT_TRUE(c.tableupdate()) << c.lastError().toStdString();
    }
    void ret(const char* ctm, const char* tamount, const char* exrate, int paymark) {
        Cursor& c = session->isOpen("outback") ? session->at("outback") : session->openTable("st", "outback");
        c.append();
        c.setValue("tradeno", QString::number(++number));
        c.setValue("ctmno", ctm);
        c.setValue("tamount", Decimal::fromString(QString::fromLatin1(tamount)));
        c.setValue("exrate", Decimal::fromString(QString::fromLatin1(exrate)));
        c.setValue("paymark", paymark);
        ASSERT_TRUE(c.tableupdate()) << c.lastError().toStdString();
    }
    // Three decimals are one more than the amounts are rounded to, so an unrounded rest would be
    // visible.
    QString unpaid(const QString& code) { return getunpay(*db, code).toString(3); }

    // Members are destroyed in reverse order: the session goes before the database it refers to,
    // and the folder with the files last.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<DataSession> session;
    int number = 0;
    int savedDecimals = 0;
};

TEST_F(Unpaid, NothingOnFile) {
    EXPECT_EQ(unpaid("C001"), "0.000");
    EXPECT_EQ(unpaid(""), "0.000");
    // A blank code is no error; it gives zero like a customer without slips.
    EXPECT_EQ(unpaid("   "), "0.000");
}

TEST_F(Unpaid, SlipsLessOpenReturns) {
    slip("C001", "100", "30", "5", "0");        // 65, rate 0 counts 1
    slip("C001", "10.001", "0", "0", "1.5");   // 15.0015 -> 15.00
    slip("C001", "80", "80", "0", "31.5");     // fully paid: 0
    slip("C002", "999", "0", "0", "1");        // another customer
    ret("C001", "20", "0", 1);                 // not yet written off: -20
    ret("C001", "2.005", "2", 1);              // -4.01
    ret("C001", "500", "1", 2);                // written off: not counted
    ret("C002", "7", "1", 1);
    // 65 + 15.00 + 0 − 20 − 4.01 = 55.99; the return of 500 would have turned the sum negative.
    EXPECT_EQ(unpaid("C001"), "55.990");
    EXPECT_EQ(unpaid("C001   "), "55.990");  // trailing blanks of the code ignored
    EXPECT_EQ(unpaid("C002"), "992.000");
    // Only trailing blanks are dropped. A leading one makes it another code, with nothing on file.
    EXPECT_EQ(unpaid(" C001"), "0.000");
}

TEST_F(Unpaid, EachTermRoundedToTheAmountDecimals) {
    slip("C003", "0.005", "0", "0", "1");
    slip("C003", "0.005", "0", "0", "1");
    EXPECT_EQ(unpaid("C003"), "0.020");  // 0.01 + 0.01, not round(0.010)
    // Takes effect at the next call, since the rounding is done when the amount is worked out and
    // not when a slip is stored.
    state().cAmodec = 0;
    slip("C004", "10.4", "0", "0", "1.5");  // 15.6 -> 16
    ret("C004", "0.6", "1", 1);             // -1
    EXPECT_EQ(unpaid("C004"), "15.000");
    // The same two slips as above now round to 0 each, so the sum falls from 0.02 to zero.
    EXPECT_EQ(unpaid("C003"), "0.000");
}

}  // namespace
}  // namespace zq::test
