// The sales slip window driven as a user drives it over a built ST
// database: a new slip saved with its postings and the continue question,
// an edit that keeps the receipts' paid amount, a paid slip that cannot be
// deleted, and a delete that gives the stock and credit back.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "shipments/output.h"
#include "shipments/register.h"

namespace zq {
namespace {

using shipments::OutputWindow;
using test::press;

class OutputTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        rt::state()._xtoday = QDate(2024, 3, 1);
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {244, "0"}, {31, "1"}})
            test::setSetting(u'1', pos, QString::fromLatin1(v));
        for (auto [pos, v] : {std::pair{128, "1"}, {134, "0"}, {140, "0"}, {142, "0"}, {127, "0"}})
            test::setSetting(u'5', pos, QString::fromLatin1(v));
        shipments::registerWindows();
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, ctmname, paytype, payday, debtday, usecredit) VALUES ('C1', '甲公司', 2, 30, 25, 0)");
        db.exec("INSERT INTO st.goods (goodno, goodname, quantity, listprice) VALUES ('G1', '螺絲', 10, 100)");
        db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', 'G1', 10)");
        db.exec("INSERT INTO st.stock (stno, stname) VALUES ('W1', '總倉')");
    }
    void TearDown() override {
        RecordBed::TearDown();
        rt::unregisterWindow("output");
    }
    OutputWindow* openWindow() {
        QWidget* opened = rt::openWindow("output", 7, 32);
        auto* w = qobject_cast<OutputWindow*>(opened);
        if (!w && opened) w = opened->findChild<OutputWindow*>();
        EXPECT_TRUE(w);
        return w;
    }
    // A new slip typed as S1 of C1 from W1 with one line of G1.
    void typeSlip(OutputWindow* w, const char* qty) {
        press(w, "newbtn");
        db::Cursor& h = w->header();
        h.setValue("tradeno", "S1");
        h.setValue("ctmno", "C1");
        h.setValue("stno", "W1");
        h.setValue("tradedate", QDate(2024, 3, 1));
        db::Cursor& l = w->lines();
        l.append();
        l.setValue("goodno", "G1");
        l.setValue("tradeqty", QVariant::fromValue(Decimal::fromString(QString::fromLatin1(qty))));
        l.setValue("saleprice", QVariant::fromValue(Decimal(100)));
    }
    // goods, warehouse and used credit as stored.
    QString stock() {
        const auto r = rt::database().rows("SELECT g.quantity, d.quantity, c.usecredit FROM st.goods g, st.dgoods d, st.ctm c");
        if (r.isEmpty()) return {};
        return r[0][0].toString() + u'/' + r[0][1].toString() + u'/' + r[0][2].toString();
    }
};

TEST_F(OutputTest, NewSlipPostsStockAndCreditThenAsksToContinue) {
    MsgboxAnswerer answers{IdNo};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"存檔完成,是否繼續"});
    EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
    // 300 with 5% added: 315 on the customer's used credit.
    EXPECT_EQ(stock(), "7/7/315");
    const auto line = rt::database().rows("SELECT line_no, taxamt, ctmno, tradedate FROM st.opitem WHERE tradeno = 'S1'");
    ASSERT_EQ(line.size(), 1);
    EXPECT_EQ(line[0][1].toDouble(), 15);
    EXPECT_EQ(line[0][2].toString(), "C1");
}

TEST_F(OutputTest, EditKeepsThePaidAmountAndAsksFirst) {
    MsgboxAnswerer answers{IdNo, IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    // A receipt written elsewhere meanwhile.
    peer().exec("UPDATE st.outp SET moneypay = 100 WHERE tradeno = 'S1'");
    press(w, "editbtn");
    w->lines().top();
    w->lines().setValue("tradeqty", QVariant::fromValue(Decimal(5)));
    press(w, "savebtn");
    EXPECT_EQ(answers.texts().value(1), "此銷貨單已收款或沖帳,是否修改金額?");
    EXPECT_EQ(stock(), "5/5/525");
    EXPECT_EQ(rt::database().scalar("SELECT moneypay FROM st.outp").toDouble(), 100);
    // Paid: it cannot be deleted.
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "此銷貨單已收款或沖帳,不可刪除");
    EXPECT_EQ(stock(), "5/5/525");
}

TEST_F(OutputTest, DeleteGivesStockAndCreditBack) {
    MsgboxAnswerer answers{IdNo, IdYes};
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "3");
    press(w, "savebtn");
    press(w, "delbtn");
    EXPECT_EQ(answers.texts().last(), "確定刪除本筆資料");
    EXPECT_EQ(stock(), "10/10/0");
    EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM st.opitem").toInt(), 0);
}

TEST_F(OutputTest, ShortStockRefusesAndKeepsTheMode) {
    test::setSetting(u'5', 127, "1");
    MsgboxAnswerer answers;
    auto* w = openWindow();
    ASSERT_TRUE(w);
    typeSlip(w, "11");
    press(w, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList{"目前G1的庫存數為10不足"});
    EXPECT_EQ(w->pcondflag(), fw::ModeNew);
    EXPECT_EQ(stock(), "10/10/0");
}

}  // namespace
}  // namespace zq
