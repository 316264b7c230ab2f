// The text picker and the phrase list as the quotation's remark uses them:
// the windows of two folders meeting through the window factory.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QTest>

#include "framework/lookups.h"
#include "framework/recordbed.h"
#include "listdriver.h"
#include "masterdata/mdbed.h"
#include "sales/quot.h"
#include "sales/register.h"
#include "schema/builders.h"
#include "shipping/getsmark.h"
#include "shipping/register.h"
#include "gridtyping.h"

namespace zq {
namespace {

// Drives the quotation window's remark through two helper windows, the text picker and the phrase
// list, and reads the result from the window's header record. The fixture registers the windows of
// three modules and stores one customer, one quotation and one phrase. Handlers keyed by window
// title are set before the click that opens the helper, and each run is checked against the titles
// that appeared.
class TextPickerTest : public test::RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        QString error;
        // The phrase book lies in tr, so this database must exist before the phrase is inserted
        // below.
        ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), "tr", {}, &error)) << error.toStdString();
        test::setSetting(u'1', 106, "0");
        test::setSetting(u'1', 321, "1");
        fw::registerLookupWindows();
        sales::registerWindows();
        shipping::registerWindows();
        auto& db = rt::database();
        // The remark spans two lines, so the copy is also checked for keeping the line break.
        db.exec("INSERT INTO st.ctm (ctmno, ectmname, rem) VALUES ('C1', 'ALPHA CO.', 'PAY BY L/C\nAT SIGHT')");
        db.exec("INSERT INTO st.quot (quotno, ctmno) VALUES ('Q1', 'C1')");
        db.exec("INSERT INTO tr.phrase (phraseno, phrasename) VALUES ('00001', 'VALID 30 DAYS')");
    }
    sales::QuotWindow* openQuotation() {
        // The factory may return a frame around the quotation, hence the search among its
        // children. A failure is reported here and null returned, which the caller must check.
        QWidget* top = rt::openWindow("quot", 1, 1);
        auto* w = top ? top->findChild<sales::QuotWindow*>() : nullptr;
        EXPECT_TRUE(w);
        if (w) {
            w->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        }
        return w;
    }
    // Copy on the remark page with the picker choosing the customer's remark (or quitting).
    static QString copy(sales::QuotWindow* w, bool quit) {
        QVariantList args;
        test::Driver d;
        d.on("嘜頭/備註查詢視窗", [&](QWidget* top) {
            auto* g = top->findChild<shipping::GetSmark*>();
            ASSERT_TRUE(g);
            test::choose(g->choices(), shipping::GetSmark::Remark);
            // The remark is chosen even when quitting, so a cancelled picker is shown to ignore
            // the choice.
            QTest::mouseClick(quit ? g->cancelButton() : g->okButton(), Qt::LeftButton);
        });
        // The button sits on a tab page, which has to be in front before it can be clicked.
        test::showPageOf(w->button("remcopybtn"));
        test::clickButton(w->button("remcopybtn"));
        EXPECT_EQ(d.ran(), QStringList{"嘜頭/備註查詢視窗"});
        return w->header().text("rem");
    }
};

TEST_F(TextPickerTest, TheQuotationRemarkTakesTheCustomersRemarkAndAPhrase) {
    auto* w = openQuotation();
    ASSERT_TRUE(w);
    test::press(w, "editbtn");
    MsgboxAnswerer answers;
    EXPECT_EQ(copy(w, false), "PAY BY L/C\nAT SIGHT");
    EXPECT_TRUE(answers.texts().isEmpty());
    // A remark already there is replaced only after Yes.
    w->header().setValue("rem", "MINE");
    // Queued before the copy, because the question comes up during it. The picker is still
    // expected to run when the answer is No.
    answers.queue(IdNo);
    EXPECT_EQ(copy(w, false), "MINE");
    EXPECT_EQ(answers.texts(), QStringList{"已有資料,是否刪除重新抓入"});
    // No answer is queued for the cancelled picker, and the remark stays.
    EXPECT_EQ(copy(w, true), "MINE");
    answers.queue(IdYes);
    EXPECT_EQ(copy(w, false), "PAY BY L/C\nAT SIGHT");

    // The remark's phrase list is the phrase book's.
    w->header().setValue("rem", "NOTE ");
    // The value was set on the record directly; the refresh brings it into the editor before the
    // double click.
    w->refresh();
    test::Driver d;
    d.on("片語選擇視窗", [](QWidget* top) { test::actOnList(top, {0}, nullptr); });
    // A QPlainTextEdit takes mouse events on its viewport, so the click goes there.
    QTest::mouseDClick(w->remarks()->viewport(), Qt::LeftButton);
    EXPECT_EQ(d.ran(), QStringList{"片語選擇視窗"});
    // The phrase is joined to the remark without its trailing blank: "NOTE " and "VALID 30 DAYS"
    // give "NOTEVALID 30 DAYS".
    EXPECT_EQ(w->header().text("rem"), "NOTEVALID 30 DAYS");
}

}  // namespace
}  // namespace zq
