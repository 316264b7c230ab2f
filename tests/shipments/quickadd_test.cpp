// Quick add of a customer or goods item from a document: the row the
// opener appended to its update view is written in a transaction of its
// own, dropped on cancel, and refused without the master window's "new"
// right.
#include <gtest/gtest.h>

#include <QTest>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "shipments/quickadd.h"
#include "slipbed.h"

namespace zq::test {
namespace {

class QuickAddTest : public SlipBed {};

QStringList trimmed(const QStringList& texts) {
    QStringList out;
    for (const QString& t : texts) out << t.trimmed();
    return out;
}

fw::FieldEdit* edit(QWidget* w, const char* column) {
    QWidget* f = w->findChild<shipments::QuickAdd*>()->field(QString::fromLatin1(column));
    if (auto* g = qobject_cast<fw::Getkey*>(f)) return g->text1();
    if (auto* g = qobject_cast<fw::Fgetkey*>(f)) return g->text1();
    ADD_FAILURE() << column;
    return nullptr;
}

QString stored(const char* sql) { return rt::database().scalar(QString::fromLatin1(sql)).toString(); }

TEST_P(QuickAddTest, NewCustomerIsWrittenOrDropped) {
    const struct {
        QStringList codes;  // typed over the caller's code in turn, each field left
        const char* name;
        bool ok;
        QString answer;
        QString row;        // "ctmno|shortname" stored, "" for none
        QStringList messages;
    } cases[] = {
        // The short name takes the name's first 8 bytes.
        {{}, "甲乙丙丁戊己", true, "C900", "C900|甲乙丙丁", {}},
        // A changed code is the answer; a code on file is refused first.
        {{"C001", "C901"}, "AB", true, "C901", "C901|AB", {"此編號已存在檔內"}},
        {{}, "X", false, "NOSHOW", "", {}},
    };
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        exec("DELETE FROM st.ctm WHERE ctmno LIKE 'C9%'");
        db::Cursor& ctm = opener->view("ctm_uv");
        ctm.requery();
        ctm.append();
        Driver d;
        d.on("客戶資料線上新增", [&](QWidget* w) {
            auto* q = w->findChild<shipments::NewCtm*>();
            for (const QString& code : c.codes) typeAndLeave(q->codeField()->text1(), code);
            if (c.name) typeAndLeave(edit(w, "ctmname"), QString::fromUtf8(c.name));
            QTest::mouseClick(c.ok ? q->okButton() : q->cancelButton(), Qt::LeftButton);
        });
        const QString answer = call("newctm", rt::OpenAt{"C900"});
        if (!c.answer.isEmpty()) {
            EXPECT_EQ(answer.trimmed(), c.answer) << c.name;
        }
        EXPECT_EQ(stored("SELECT ctmno || '|' || shortname FROM st.ctm WHERE ctmno LIKE 'C9%'"), c.row) << c.name;
        EXPECT_EQ(trimmed(answers.texts()), c.messages) << c.name;
        EXPECT_FALSE(ctm.hasChanges());
    }
}

TEST_P(QuickAddTest, AddressKeysCopyBetweenTheAddresses) {
    opener->view("ctm_uv").append();
    Driver d;
    QString invoice, delivery, company, second;
    d.on("客戶資料線上新增", [&](QWidget* w) {
        typeInto(edit(w, "addressc"), "台北市中正路");
        QTest::keyClick(edit(w, "addressc"), Qt::Key_F4);  // into the blank invoice and delivery 1
        typeInto(edit(w, "addresss2"), "");
        QTest::keyClick(edit(w, "addresss2"), Qt::Key_F5);  // the invoice address
        invoice = edit(w, "addressr")->text();
        delivery = edit(w, "addresss")->text();
        company = edit(w, "addressc")->text();
        second = edit(w, "addresss2")->text();
        QTest::mouseClick(w->findChild<shipments::QuickAdd*>()->cancelButton(), Qt::LeftButton);
    });
    call("newctm", rt::OpenAt{"C900"});
    EXPECT_EQ(invoice, "台北市中正路");
    EXPECT_EQ(delivery, "台北市中正路");
    EXPECT_EQ(company, "台北市中正路");
    EXPECT_EQ(second, "台北市中正路");
}

TEST_P(QuickAddTest, NewGoodsWarnsOfASharedBarcodeAndIsSaved) {
    MsgboxAnswerer answers;
    opener->view("goods_uv").append();
    Driver d;
    bool codeFixed = false;
    d.on("貨品資料線上新增", [&](QWidget* w) {
        codeFixed = !edit(w, "goodno")->isEnabled() && edit(w, "goodno")->text() == "G900";
        typeAndLeave(edit(w, "goodname"), "Washer");
        typeAndLeave(edit(w, "gbarcode"), "471");
        QTest::mouseClick(w->findChild<shipments::QuickAdd*>()->okButton(), Qt::LeftButton);
    });
    EXPECT_EQ(call("newgoods", rt::OpenAt{"G900"}).trimmed(), "G900");
    EXPECT_TRUE(codeFixed);
    EXPECT_EQ(trimmed(answers.texts()), QStringList{"有相同之條碼編號,貨品代號為 G200"});
    EXPECT_EQ(stored("SELECT goodname || '|' || gbarcode FROM st.goods WHERE goodno = 'G900' AND listprice = 0 AND quantity = 0"),
              "Washer|471");
}

// Another workstation holds the database: the row is not written, the
// message shows and the quick add answers as cancelled, so the document's
// field refuses the code that is not on file.
TEST_P(QuickAddTest, AFailedWriteRevertsTheRowAndAnswersNoshow) {
    const struct {
        const char* window;
        const char* view;
        const char* caption;
        const char* table;
        const char* key;
        const char* lockRow;  // the row the other workstation writes (SQLite)
    } cases[] = {
        {"newgoods", "goods_uv", "貨品資料線上新增", "st.goods", "goodno", "G100"},
        {"newctm", "ctm_uv", "客戶資料線上新增", "st.ctm", "ctmno", "C100"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        MsgboxAnswerer answers{IdCancel};  // no retry while the data are busy
        opener->view(c.view).append();
        db::Transaction busy(peer());
        const QString table = QString::fromLatin1(c.table), key = QString::fromLatin1(c.key);
        if (isPg())
            peer().exec("LOCK TABLE " + table + " IN EXCLUSIVE MODE");
        else
            peer().exec("UPDATE " + table + " SET " + key + " = " + key + " WHERE " + key + " = '" + c.lockRow + "'");
        Driver d;
        d.on(QString::fromUtf8(c.caption),
             [&](QWidget* w) { QTest::mouseClick(w->findChild<shipments::QuickAdd*>()->okButton(), Qt::LeftButton); });
        EXPECT_EQ(call(QString::fromLatin1(c.window), rt::OpenAt{"X901"}).trimmed(), "NOSHOW");
        busy.commit();
        ASSERT_FALSE(answers.texts().isEmpty());
        EXPECT_EQ(answers.texts().last(), "存檔不成功,請重試!");
        EXPECT_EQ(rt::database().scalar("SELECT COUNT(*) FROM " + table + " WHERE " + key + " = 'X901'").toString(), "0");
    }
}

TEST_P(QuickAddTest, RefusedWithoutTheNewRightOfTheMasterWindow) {
    setMark(u'1', 40, "1");
    rt::state().ur(5, 1) = "1011111111";  // the customer window: no "new"
    rt::state().ur(5, 2) = "1111111111";
    const struct {
        const char* window;
        const char* view;
        const char* caption;
        bool opens;
    } cases[] = {{"newctm", "ctm_uv", "客戶資料線上新增", false}, {"newgoods", "goods_uv", "貨品資料線上新增", true}};
    for (const auto& c : cases) {
        MsgboxAnswerer answers;
        opener->view(c.view).append();
        Driver d;
        bool opened = false;
        d.on(QString::fromUtf8(c.caption), [&](QWidget* w) {
            opened = true;
            QTest::mouseClick(w->findChild<shipments::QuickAdd*>()->cancelButton(), Qt::LeftButton);
        });
        const QString answer = call(QString::fromLatin1(c.window), rt::OpenAt{"X900"});
        EXPECT_EQ(opened, c.opens) << c.window;
        EXPECT_EQ(answer, c.opens ? "NOSHOW" : "<none>") << c.window;
        EXPECT_EQ(trimmed(answers.texts()), c.opens ? QStringList() : QStringList{"您沒有新增此資料的權限"}) << c.window;
        opener->view(c.view).tablerevert();
    }
}

ZQ_ENGINES(QuickAddTest);

}  // namespace
}  // namespace zq::test
