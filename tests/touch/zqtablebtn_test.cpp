// The area-record table button: columns from the key, order, clear picks and
// the change of table between area records, on both engines.
#include <gtest/gtest.h>

#include <QLabel>

#include "touchbed.h"
#include "touch/touchsql.h"
#include "touch/zqtablebtn.h"

namespace zq::test {
namespace {

using namespace zq::touch;

// The column name is the stem joined to the trimmed key, in quotes, and empty text means refused.
// Keys run from 1 to 60, so 0 and 61 fail, as do signs, exponents and digits other than 0 to 9. A
// column name cannot be bound as a parameter, so this check decides what key text gets into a
// statement.
TEST(AreaColumn, OnlyWholeNumberKeysOfTheRecord) {
    struct Case {
        const char* stem;
        const char* key;
        const char* column;
    };
    const Case cases[] = {
        {"ttime", "3", "\"ttime3\""}, {"tamo", " 60 ", "\"tamo60\""}, {"tmqty", "0", ""},
        {"ttime", "61", ""},          {"ttime", "3;x", ""},           {"ttime", "-1", ""},
        {"ttime", "", ""},            {"ttime", "1e1", ""},           {"opmark", "3", ""},
        {"tabcolor", "١", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stem << " + '" << c.key << "'");
        EXPECT_EQ(areaColumn(QString::fromUtf8(c.stem), QString::fromUtf8(c.key)), QString::fromUtf8(c.column));
    }
}

// A table's state lies in numbered columns of its area's record: key 3 uses ttime3, tmqty3 and so
// on. Area A starts with table 3 occupied, area B with table 5 free and coloured 88.
class AreaRecordButton : public TouchBed {
protected:
    void SetUp() override {
        TouchBed::SetUp();
        // Without a database there is nothing to fill, and both button pointers stay null.
        if (!m_db) return;
        m_db->exec("INSERT INTO " + t("zqtstable") +
                   " (areano, usetime, ttime3, tmqty3, tamo3, tabcolor3, tabcolor5) VALUES ('A', 100, '11:00', 4, 12.5, 77, 0)");
        m_db->exec("INSERT INTO " + t("zqtstable") + " (areano, usetime, tabcolor5) VALUES ('B', 100, 88)");
        m_db->exec("INSERT INTO " + t("toutp") + " (tradeno, deskno) VALUES ('O3', 'A3')");
        a3 = button(3, "A3");
        b5 = button(5, "B5");
    }
    ZqTableBtn* button(int key, const QString& no) {
        auto* b = new ZqTableBtn(*screen, screen->tablectn());
        b->setObjectName(QString("Tablebtn%1").arg(key));
        b->ppkno = key;
        b->pnowtableno = no;
        // A body 100 wide makes the width of the time bar equal to the percentage of time used.
        b->setGeometry((key - 1) * 100, 0, 100, 80);
        b->show();
        return b;
    }
    // Joins the asked columns with a bar. A null column gives empty text, and so does an area
    // without a record.
    QString area(const QString& areano, const QString& cols) {
        QStringList out;
        const auto rows = m_db->rows("SELECT " + cols + " FROM " + t("zqtstable") + " WHERE areano = ?", {areano});
        for (const QVariant& v : rows.value(0)) out << v.toString();
        return out.join(u'|');
    }
    ZqTableBtn* a3 = nullptr;
    ZqTableBtn* b5 = nullptr;
};

TEST_P(AreaRecordButton, OrderWithoutLockAndRedraw) {
    MsgboxAnswerer answers;
    screen->_xNowuser = "CLERK";
    tap(a3->execbtn());
    ASSERT_EQ(screen->orders.size(), 1u);
    EXPECT_EQ(screen->orders[0].staffno, "CLERK");
    EXPECT_TRUE(screen->staffWindows.empty());
    EXPECT_EQ(a3->tbnowcond()->text(), "用餐中");
    EXPECT_EQ(a3->tbinpno()->text(), "4人$12.50");
    EXPECT_EQ(a3->tableform()->backColor, colourNumber(255));
    // 60 of the 100 allowed minutes are gone, so the bar is 0.6 of 100.
    EXPECT_EQ(a3->timebar()->width(), 60);
    EXPECT_EQ(a3->findChild<QLabel*>("notelight"), nullptr);

    // This mark switches the button to English: the same state of table 3 reads 用餐中 before it and
    // Dine In after it.
    setMark(u'0', 97, "!");
    screen->pnowareano = "B";
    tap(b5->execbtn());
    EXPECT_EQ(b5->tbnowcond()->text(), "");
    EXPECT_EQ(b5->tbinpno()->text(), "0人");
    EXPECT_EQ(b5->tableform()->backColor, colourNumber(88));
    screen->pnowareano = "A";
    tap(a3->execbtn());
    EXPECT_EQ(a3->tbnowcond()->text(), "Dine In");
    EXPECT_EQ(answers.count(), 0);
}

// The first tap in change mode picks the source, the second names the target and asks. Time,
// people and amount move, while the colours 77 and 88 stay, as they belong to the table and not to
// its guests.
TEST_P(AreaRecordButton, ChangeMovesBetweenAreaRecords) {
    screen->pnowareano = "A";
    tap(a3->execbtn());  // shows the dining state
    MsgboxAnswerer answers{IdYes};
    screen->pcmdtype = 3;
    tap(a3->execbtn());
    EXPECT_EQ(screen->poldpkno, 3);
    tap(b5->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"確定換桌至B5?", "換桌完成!"}));
    EXPECT_EQ(area("A", "ttime3, tmqty3, tabcolor3"), "|0|77");
    // Amounts are compared as numbers, so the test does not depend on how an engine writes 0 or
    // 12.5.
    EXPECT_TRUE(number(m_db->scalar("SELECT tamo3 FROM " + t("zqtstable") + " WHERE areano = 'A'")).isZero());
    EXPECT_EQ(area("B", "ttime5, tmqty5, tabcolor5"), "11:00|4|88");
    EXPECT_EQ(number(m_db->scalar("SELECT tamo5 FROM " + t("zqtstable") + " WHERE areano = 'B'")), Decimal::fromString(u"12.5"));
    EXPECT_EQ(m_db->scalar("SELECT deskno FROM " + t("toutp")).toString(), "B5");
    EXPECT_EQ(a3->mark(), TableMark::None);
    EXPECT_EQ(screen->pcmdtype, 0);
}

TEST_P(AreaRecordButton, EnglishRefusalsAndRepeatedPick) {
    setMark(u'0', 97, "!");
    MsgboxAnswerer answers;
    screen->pcmdtype = 3;
    tap(b5->execbtn());
    screen->pcmdtype = 1;
    tap(b5->execbtn());
    tap(b5->execbtn());
    screen->pcmdtype = 2;  // not offered: only the timer goes off
    screen->timer1()->start();
    tap(b5->execbtn());
    EXPECT_EQ(answers.texts(), (QStringList{"This table without order item,not required to perform change table!",
                                            "This table has been selected,do not have to repeat the selected"}));
    // Each picked key is added with a comma before it, and the refused second pick must not add it
    // again.
    EXPECT_EQ(screen->ppklist, ",5");
    EXPECT_FALSE(screen->timer1()->isActive());
}

ZQ_ENGINES(AreaRecordButton);

}  // namespace
}  // namespace zq::test
