// The goods-keyed order-line picker, the discount dialog and the invoice
// line-detail dialog, opened as their callers open them.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "platform/db/cursor.h"
#include "sales/docbed.h"
#include "sales/qtyform.h"
#include "shipbed.h"
#include "shipping/invoice.h"
#include "shipping/orderpicks.h"
#include "gridtyping.h"

namespace zq {
namespace {

// Each test arms a handler with onModal, then opens a dialog by name through callWindow and checks
// the text it answers. The handler has to be armed first, because callWindow returns only once the
// dialog has been answered. The fixture seeds the goods and order lines that the picker lists.
class OrderPicksTest : public test::ShipBed {
public:
    void SetUp() override {
        ShipBed::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts would run on a bed that failed to build.
        if (HasFatalFailure()) return;
        test::setSetting(u'1', 241, "2");
        test::setSetting(u'1', 242, "2");
        auto& db = rt::database();
        db.exec("INSERT INTO st.goods (goodno, desc1) VALUES ('G1', 'SCREW'), ('G2', 'NUT')");
        // G1: open 60, fully shipped, shipped beyond; G2 open.
        for (const auto& [order, goods, qty, shipped] :
             {std::tuple{"S2", "G1", 100, 40}, {"S1", "G1", 10, 10}, {"S1", "G1", 5, 7}, {"S3", "G2", 3, 0}})
            db.exec("INSERT INTO st.sitem (salcno, goodno, shipdate, tradeqty, shipqty, saleprice) "
                    "VALUES (?, ?, '2024-03-05', ?, ?, 2.5)",
                    {order, goods, qty, shipped});
    }
};

TEST_F(OrderPicksTest, GetgoodnoListsTheOpenLinesOfOneGoodsAndAnswersEightyCharacters) {
    QStringList listed;
    // Runs the picker once for a goods code, choosing either command1 or command2 in the list, and
    // returns its answer; the rows seen are left in listed.
    auto run = [&](const QString& goods, bool pick) {
        test::onModal([&, goods, pick](QWidget* d) {
            auto* g = d->findChild<shipping::GetGoodno*>();
            ASSERT_TRUE(g);
            EXPECT_EQ(g->windowTitle(), "選擇貨品代號視窗");
            test::type(g->goodsField()->text1(), goods);
            test::whenFound(
                [] {
                    // The picker is itself modal, so the active window counts only once it holds a
                    // HitList.
                    QWidget* m = QApplication::activeModalWidget();
                    return m && m->findChild<fw::HitList*>() ? m : nullptr;
                },
                [&, pick](QWidget* list) {
                auto* h = list->findChild<fw::HitList*>();
                ASSERT_TRUE(h);
                EXPECT_EQ(h->windowTitle(), "客戶訂單瀏覽");
                listed.clear();
                // The cursor's shipqty holds what is still open, not what was shipped: 100 - 40
                // gives 60 for S2, and 5 - 7 gives -2 for S1.
                db::Cursor& c = h->showgrid1()->model()->cursor();
                for (c.top(); c.hasRow(); c.skip())
                    listed << c.text("salcno") + u'=' + c.number("shipqty").toString();
                // The loop above ends past the last row, so the cursor returns to the first, S1,
                // which is the row command1 then answers.
                c.top();
                if (pick) test::clickButton(h->showgrid1()->command1());
                else test::clickButton(h->showgrid1()->command2());
                },
                QStringLiteral("lookgdno"));
            // Comes after the wait for the list is set up, so that the list finds its handler
            // ready.
            g->ok();
        });
        return fw::callWindow(QStringLiteral("getgoodno"), {});
    };
    const fw::WindowAnswer a = run("G1", true);
    // By order number; the shipped line left out, the over-shipped one below 0.
    EXPECT_EQ(listed, QStringList({"S1=-2", "S2=60"}));
    // Fixed widths: order 10, goods 20, date 8, then ordered, open and price at 14 each, making
    // 80.
    EXPECT_EQ(a.value, QStringLiteral("S1        G1                  20240305") + "        5.0000" +
                           "       -2.0000" + "        2.5000");
    EXPECT_EQ(a.value.size(), 80);
    EXPECT_EQ(run("G1", false).value, "");
}

TEST_F(OrderPicksTest, DiscountAnswersYAndFourteenCharactersOrNothing) {
    for (const bool ok : {true, false}) {
        test::onModal([ok](QWidget* d) {
            auto* g = d->findChild<shipping::GetPrice2*>();
            ASSERT_TRUE(g);
            EXPECT_EQ(g->windowTitle(), "輸入折數");
            test::type(g->rateField()->text1(), "10");
            test::clickButton(g->findChild<QAbstractButton*>(ok ? "command1" : "command2"));
        });
        const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getprice2"), {});
        // The rate is right-aligned in 14 characters after the Y, so 10 gets seven leading blanks.
        EXPECT_EQ(a.value, ok ? QStringLiteral("Y       10.0000") : QString());
    }
}

TEST_F(OrderPicksTest, InvoiceLineDetailShowsCartonsAndAnswersTheQuantities) {
    auto& db = rt::database();
    db.exec("INSERT INTO tr.invoice (invono) VALUES ('I1')");
    db.exec("INSERT INTO tr.iitem (invono, line_no, goodno, gqty1, gqty2, ctnno1) VALUES ('I1', 1, 'G1', 10, 5, '1-2')");
    auto* w = openMenu<shipping::InvoiceWindow>("invoice", 2, 1);
    ASSERT_TRUE(w);
    // Puts the line cursor on the invoice's one line before the dialog opens over it.
    w->lines().top();
    test::onModal([](QWidget* d) {
        auto* form = d->findChild<sales::LineDetail*>();
        ASSERT_TRUE(form);
        QStringList captions;
        for (QLabel* l : form->form()->findChildren<QLabel*>()) captions << l->text();
        for (const char* c : {"COLOR", "QUANTITY", "CTM ITEM NO", "CTN NO"}) EXPECT_TRUE(captions.contains(c)) << c;
        EXPECT_FALSE(captions.contains("NOTE"));
        EXPECT_EQ(form->field("ctnno1")->text1()->text().trimmed(), "1-2");
        EXPECT_FALSE(form->field("gnote1"));
        test::clickButton(form->okButton());
    });
    const fw::WindowAnswer a =
        fw::callWindow(QStringLiteral("iqtyform"), fw::DialogRequest{w->pcondflag(), w}, w);
    // The answer is the sum of both quantities, 10 + 5, compared as a number so that its text
    // layout does not matter.
    EXPECT_EQ(Decimal::fromString(a.value), Decimal(15));
}

}  // namespace
}  // namespace zq
