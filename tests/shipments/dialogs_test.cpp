// The small dialogs of the stock documents' lines and headers, opened from a
// stand-in document window as the slip opens them: the tax-rate dialogs,
// the item remark popups, the quantity calculators, getcost and getdiscrate.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "framework/controls.h"
#include "framework/fields.h"
#include "shipments/calc.h"
#include "shipments/remarks.h"
#include "shipments/taxdlg.h"
#include "slipbed.h"

namespace zq::test {
namespace {

// Opens modal dialogs by name and checks what they show, what they answer and what they leave in
// the opener's views. Each dialog test registers a handler on a Driver for the expected window
// title, then runs call(). The handler reads the boxes, types and clicks a closing button, and the
// values it captured in locals are asserted once call() has returned. The handler therefore has to
// be in place before the call. Cases share the opener's views, the settings written by setMark and
// rt::state(), so loops put back whatever the previous case could have changed.
class DialogsTest : public SlipBed {};

// ---- Tax-rate dialogs ----

TEST_P(DialogsTest, TaxRateDialogsAnswerAndWriteTheHeaderRate) {
    // One row is one opening of a dialog. An answer is Y followed by the rate in eight places with
    // two decimals, so 12.5 comes back as "Y   12.50". A cancelled dialog answers a single blank,
    // and the dialogs that answer nothing give an empty string on either button.
    const struct {
        const char* window;
        shipments::TaxRateRequest request;
        const char* typed;  // nullptr: nothing typed
        bool ok;
        QString shown;      // in the box on opening
        QString answer;
        const char* header;  // "view=rate" after closing
    } cases[] = {
        {"getitax", {"inp_v.taxrate", 3}, "12.5", true, "5.00", "Y   12.50", "inp_v=12.5"},
        // Cancel answers a blank and gives the header its opening rate back.
        {"getitax", {"inp_v.taxrate", 3}, "10", false, "5.00", " ", "inp_v=5"},
        {"getibtax", {"inp_v.taxrate", 3}, "10", false, "5.00", " ", "inp_v=5"},
        // Mode 2: the box shows the rate and refuses typing.
        {"getibtax", {"inp_v.taxrate", 2}, "7", true, "5.00", "Y    5.00", "inp_v=5"},
        // Unbound: always 5.00 at first, the header untouched.
        {"getobtax", {}, "8", true, "5.00", "Y    8.00", "outp_v=5"},
        {"getobtax", {}, nullptr, false, "5.00", " ", "outp_v=5"},
        // Bound and answering nothing: both buttons only close, the typed rate stays.
        {"getotax1", {}, "6", false, "5.00", "", "outp_v=6"},
        {"getotax1", {}, "9", true, "5.00", "", "outp_v=9"},
        {"getobtaxrate", {}, "3", true, "0.00", "", "outpback_v=3"},
    };
    for (const auto& c : cases) {
        for (const char* v : {"inp_v", "outp_v", "outpback_v"}) {
            // Typed rates stay in the view's buffer after a case, for example 6 in outp_v after
            // getotax1. Reverting lets the next case open on 5.00 again, and top() puts the view
            // back on a row.
            opener->view(v).tablerevert();
            opener->view(v).top();
        }
        Driver d;
        QString shown;
        d.on("請輸入稅率", [&](QWidget* w) {
            auto* dlg = w->findChild<shipments::TaxRateDialog*>();
            shown = dlg->rateField()->text1()->text().trimmed();
            if (c.typed) typeAndLeave(dlg->rateField()->text1(), QString::fromLatin1(c.typed));
            QTest::mouseClick(c.ok ? dlg->okButton() : dlg->cancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(call(QString::fromLatin1(c.window), c.request), c.answer) << c.window << c.typed;
        EXPECT_EQ(shown, c.shown) << c.window;
        // The expectation names both the view to look in and the rate, so "outpback_v=3" reads
        // taxrate from outpback_v. The number is compared in its short form, 12.5 and not 12.50.
        const QStringList header = QString::fromLatin1(c.header).split('=');
        EXPECT_EQ(opener->view(header[0].toLatin1()).number("taxrate").toString(), header[1]) << c.window << c.typed;
    }
}

// ---- Remark popups ----

TEST_P(DialogsTest, RemarkPopupsEditTheLineRemarkInTheirModes) {
    opener->view("outp_v").locate("tradeno", "O001");
    opener->session().requeryItems("outp_v");
    opener->view("ipitem_v").append();
    // The remark is 18 characters long, two short of the limit of 20. Typing CDEFG must therefore
    // keep C and D and drop the rest.
    opener->view("ipitem_v").setValue("rem", "A234567890B2345678");
    const struct {
        const char* window;
        const char* lines;
        int mode;
        QString typed;  // appended at the end
        bool enabled;
        QString stored;
        const char* close;
    } cases[] = {
        {"outrem", "opitem_v", 3, " new", true, "old new", "離開"},
        {"outrem", "opitem_v", 2, "x", false, "old", "離開"},
        // 60 characters and no more on the sales side.
        {"outrem", "opitem_v", 1, QString(70, 'y'), true, "old" + QString(57, 'y'), "離開"},
        // 20 on the purchase side.
        {"inprem", "ipitem_v", 3, "CDEFG", true, "A234567890B2345678CD", "離開"},
        {"outbrem", "obitem_v", 2, "z", false, "", ""},
    };
    for (const auto& c : cases) {
        db::Cursor& lines = opener->view(c.lines);
        // Brings the sales line back to the remark "old" before each case that uses it. The
        // purchase line exists only through the append above, so it is left alone.
        if (QString::fromLatin1(c.lines) == "opitem_v") lines.tablerevert(true, true);
        Driver d;
        bool enabled = false;
        QString close;
        d.on("備註", [&](QWidget* w) {
            auto* p = w->findChild<shipments::RemarkPopup*>();
            enabled = p->remarkBox()->canEnter();
            close = p->closeButton()->text();
            if (enabled) {
                // A click into the box, End, then the text.
                QTest::mouseClick(p->remarkBox(), Qt::LeftButton, {}, p->remarkBox()->rect().center());
                // The typed text has to land behind the existing remark wherever the click put the
                // caret: "old" and " new" give "old new".
                QTest::keyClick(p->remarkBox(), Qt::Key_End);
                // One key event per character makes the box apply its length limit to each
                // keystroke. Of the 70 y's, 57 fit behind "old" to make 60.
                for (QChar ch : c.typed)
                    QTest::sendKeyEvent(QTest::Click, p->remarkBox(), Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
            QTest::mouseClick(p->closeButton(), Qt::LeftButton);
        });
        call(QString::fromLatin1(c.window), fw::DialogRequest{c.mode});
        EXPECT_EQ(enabled, c.enabled) << c.window << c.mode;
        EXPECT_EQ(close, QString::fromUtf8(c.close)) << c.window;
        // A popup can be opened on a view without a current line. The stored remark is compared
        // only when there is a row to read it from.
        if (lines.hasRow()) {
            EXPECT_EQ(lines.text("rem"), c.stored) << c.window << c.mode;
        }
    }
}

// ---- Quantity calculators ----

TEST(QuantityRequest, CarriesTheLineInFixedWidths) {
    shipments::PackFigures f;
    f.goodno = "G100";
    f.pqty1 = Decimal::fromString(u"2.5");
    f.pqty2 = 3;
    f.pqty4 = 1;
    f.pquan1 = 12;
    f.pquan2 = Decimal::fromString(u"0.5");
    f.punit1 = "BOX";
    f.punit2 = "PK";
    f.unit = "PCS";
    f.tradeqty = 7;
    f.mode = 3;
    const QString r = shipments::quantityRequest(f, 2);
    // The request is positional text, so a changed width shifts everything behind it. pqty1 starts
    // at 20 in 13 places, pquan1 at 59 in 10, the three units at 79 in 4 each, and the mode is the
    // last character. The 39 places from 20 to 59 hold three quantities of 13.
    ASSERT_EQ(r.size(), 105);
    EXPECT_EQ(r.mid(20, 13), "         2.50");
    EXPECT_EQ(r.mid(59, 10), "   12.0000");
    EXPECT_EQ(r.mid(79, 12), "BOX PK  PCS ");
    EXPECT_EQ(r.right(1), "3");
    // Parsing has to give back what was formatted. The values survive because two decimals are
    // enough for 2.5 and 0.5.
    const shipments::PackFigures back = shipments::parseQuantityRequest(r);
    EXPECT_EQ(back.pqty1, f.pqty1);
    EXPECT_EQ(back.pquan2, f.pquan2);
    EXPECT_EQ(back.unit, "PCS");
    EXPECT_EQ(back.tradeqty, f.tradeqty);
    EXPECT_EQ(back.mode, 3);

    // total = 2.5 × 12 + 3 × 0.5 + 1
    const struct {
        int decimals;
        QString total;
    } rounding[] = {{0, "33"}, {1, "32.5"}, {3, "32.5"}};
    // The sum is 30 + 1.5 + 1 = 32.5. With no decimals the half goes up to 33, where rounding to
    // even would give 32. More decimals than needed add no trailing zeros to toString().
    for (const auto& c : rounding) EXPECT_EQ(shipments::packTotal(f, c.decimals).toString(), c.total) << c.decimals;
    // Conversions of 0: the loose count alone.
    shipments::PackFigures bare;
    bare.pqty1 = 4;
    bare.pqty4 = 6;
    EXPECT_EQ(shipments::packTotal(bare, 0).toString(), "6");

    // The answer is Y, four quantities of 13 places with three decimals and two conversions of 10
    // places with four: 1 + 52 + 20 = 73 characters. The total is passed in and written as given.
    const QString a = shipments::quantityAnswer(Decimal::fromString(u"32.5"), f);
    EXPECT_EQ(a, "Y       32.500        2.500        3.000        1.000   12.0000    0.5000");
    EXPECT_EQ(a.size(), 73);
}

TEST_P(DialogsTest, QuantityCalculatorsComputeAndWriteTheLine) {
    opener->view("outp_v").locate("tradeno", "O001");
    db::Cursor& line = opener->view("opitem_v");
    // The total on opening is the stored 2, not the 31 that 2.5 × 12 + 1 would give. OK answers a
    // computed total: with two decimals and 4 loose, 2.5 × 12 + 4 = 34. With the blank setting the
    // packs are taken as 3, hence 3 × 12 + 1 = 37.
    const struct {
        const char* window;
        const char* decimals;  // setting 1/250
        int mode;
        QString typedLoose;    // into the loose count, empty: none
        bool ok;
        QString totalShown;    // on opening
        QString answer;
        QString lineQty;       // after the answer is applied
    } cases[] = {
        // 1/250 blank: whole numbers; 2.5 shows as 3, the total as stored.
        {"getoqty", " ", 3, "", true, "2", "Y       37.000        3.000        0.000        1.000   12.0000    0.0000", "37"},
        {"getoqty", "2", 1, "4", true, "2.00", "Y       34.000        2.500        0.000        4.000   12.0000    0.0000", "34"},
        // Quit, or browse mode: the line stays.
        {"getoqty", "2", 3, "9", false, "2.00", " ", "2"},
        {"getobqty", "2", 2, "", true, "2.00", " ", "2"},
    };
    for (const auto& c : cases) {
        // Each case from the same stored line: 2 in all, 2.5 packs of 12 and 1 loose.
        line.tablerevert();
        exec("UPDATE st.opitem SET tradeqty = 2, pquan1 = 12, pqty1 = 2.5, pqty4 = 1 WHERE tradeno = 'O001'");
        // The update went straight to the table, so the view must be read again to see it. The
        // revert comes first because the previous case's answer was applied to this line.
        opener->session().requeryItems("outp_v");
        setMark(u'1', 250, QString::fromLatin1(c.decimals));
        // Three decimals carry 2.5 packs unrounded into the dialog. Any rounding seen in the box
        // then comes from setting 1/250.
        const shipments::QuantityRequest request{shipments::quantityRequest(line, c.mode, 3)};
        Driver d;
        QString shown, qty1;
        bool okEnabled = true;
        d.on(QString::fromUtf8(QString::fromLatin1(c.window) == "getobqty" ? "退貨數量計算" : "出貨數量計算"), [&](QWidget* w) {
            auto* q = w->findChild<shipments::QuantityCalculator*>();
            shown = q->box("total")->text1()->text().trimmed();
            qty1 = q->box("qty1")->text1()->text().trimmed();
            okEnabled = q->okButton()->isEnabled() && q->box("qty1")->text1()->canEnter();
            if (!c.typedLoose.isEmpty()) typeAndLeave(q->box("qty4")->text1(), c.typedLoose);
            // In mode 2 OK cannot be used, so the handler leaves by Quit even though the case asks
            // for OK. That is why its answer is a blank.
            QTest::mouseClick(c.ok && okEnabled ? q->okButton() : q->quitButton(), Qt::LeftButton);
        });
        const QString answer = call(QString::fromLatin1(c.window), request);
        EXPECT_EQ(answer, c.answer) << c.window << c.decimals;
        EXPECT_EQ(shown, c.totalShown) << c.window << c.decimals;
        EXPECT_EQ(okEnabled, c.mode != 2) << c.window;
        if (QString::fromLatin1(c.decimals) == " ") {
            EXPECT_EQ(qty1, "3");
        }
        // A blank answer must leave the line as it was, so the quit and browse cases still expect
        // 2.
        shipments::applyQuantityAnswer(line, answer);
        EXPECT_EQ(line.number("tradeqty").toString(), c.lineQty) << c.window << c.decimals;
    }
}

TEST_P(DialogsTest, FactorCalculatorMultipliesTheLabelledFactors) {
    // Factors 1 and 3 labelled (decimals 2 and 0); the others count 1 and are hidden.
    setMark(u'3', 2, "長度");
    setMark(u'3', 6, "2");
    setMark(u'3', 12, "片數");
    setMark(u'3', 16, "0");
    for (int pos : {7, 17, 22}) setMark(u'3', pos, "    ");
    setMark(u'1', 250, "1");
    shipments::PackFigures f;
    f.pquan1 = Decimal::fromString(u"1.25");
    f.pqty1 = 3;
    // The 99 belongs to a factor without a label. If it were counted, the total would be 371.25
    // instead of 3.75.
    f.pqty2 = 99;
    f.mode = 3;
    Driver d;
    bool hidden = false;
    d.on("出貨數量計算", [&](QWidget* w) {
        auto* q = w->findChild<shipments::QuantityCalculator*>();
        hidden = !q->box("quan2")->isVisibleTo(w) && !q->box("qty2")->isVisibleTo(w);
        QTest::mouseClick(q->okButton(), Qt::LeftButton);
    });
    const QString answer = call("getoqtyw", shipments::QuantityRequest{shipments::quantityRequest(f, 3)});
    EXPECT_TRUE(hidden);
    EXPECT_EQ(answer.left(14), "Y          3.8");  // 1.25 × 3 = 3.75 to one decimal
    Driver quit;
    quit.on("出貨數量計算", [&](QWidget* w) {
        QTest::mouseClick(w->findChild<shipments::QuantityCalculator*>()->quitButton(), Qt::LeftButton);
    });
    // Quitting answers " N" here, unlike the single blank of getoqty.
    EXPECT_EQ(call("getoqtyw", shipments::QuantityRequest{shipments::quantityRequest(f, 3)}), " N");
}

// ---- getcost and getdiscrate ----

TEST_P(DialogsTest, GetcostStartsFromTheGoodsCostAndAnswersCostAndRate) {
    rt::state().cPridec = 2;
    setMark(u'1', 251, "2");  // cost picture with two decimals
    // The answer is Y, the cost in 14 places and the rate in 10. Setting 1/328 decides which cost
    // of the goods is the start: for G300, "0" gives 10 and 85 percent of it is 8.50, while "1"
    // gives 12.5. G999 starts from 0.
    const struct {
        const char* base;  // setting 1/328
        const char* goodno;
        const char* rate;
        QString start;
        QString answer;
    } cases[] = {
        {"0", "G300", "85", "10", "Y        8.5000   85.0000"},
        {"1", "G300", "85", "12.5", "Y       10.6300   85.0000"},  // 10.625 to two decimals
        {"1", "G999", "50", "0", "Y        0.0000   50.0000"},
        // The rate left at 0 answers a cost of 0.
        {"0", "G100", nullptr, "3", "Y        0.0000    0.0000"},
    };
    for (const auto& c : cases) {
        setMark(u'1', 328, QString::fromLatin1(c.base));
        Driver d;
        QString start, tried;
        d.on("輸入折數", [&](QWidget* w) {
            auto* g = w->findChild<shipments::GetCost*>();
            start = Decimal::fromString(g->baseField()->text1()->text().trimmed()).toString();
            if (c.rate) typeAndLeave(g->rateField()->text1(), QString::fromLatin1(c.rate));
            // The try button fills in the cost while the dialog stays open, so it can be read
            // before OK closes it. It must equal the cost in the answer.
            QTest::mouseClick(g->tryButton(), Qt::LeftButton);
            tried = g->costField()->text1()->text().trimmed();
            QTest::mouseClick(g->okButton(), Qt::LeftButton);
        });
        EXPECT_EQ(call("getcost", shipments::GetCostRequest{QString::fromLatin1(c.goodno)}), c.answer) << c.base << c.goodno;
        EXPECT_EQ(start, c.start) << c.base << c.goodno;
        EXPECT_EQ(Decimal::fromString(tried), Decimal::fromString(c.answer.mid(1, 14).trimmed()));
    }
    Driver quit;
    quit.on("輸入折數", [&](QWidget* w) { QTest::mouseClick(w->findChild<shipments::GetCost*>()->quitButton(), Qt::LeftButton); });
    // Opened without a request and quit, the dialog answers an empty string, not a blank.
    EXPECT_EQ(call("getcost"), "");
}

TEST_P(DialogsTest, GetdiscrateAnswersTheRateOrABlank) {
    // With nothing typed, OK answers 100.00, the rate the dialog starts from. A typed 70 is
    // dropped on quitting and only a blank comes back.
    const struct {
        const char* typed;
        bool ok;
        QString answer;
    } cases[] = {{nullptr, true, "Y  100.00"}, {"85.5", true, "Y   85.50"}, {"70", false, " "}};
    for (const auto& c : cases) {
        Driver d;
        d.on("請輸入折數", [&](QWidget* w) {
            auto* g = w->findChild<shipments::GetDiscrate*>();
            if (c.typed) typeAndLeave(g->rateField()->text1(), QString::fromLatin1(c.typed));
            QTest::mouseClick(c.ok ? g->okButton() : g->quitButton(), Qt::LeftButton);
        });
        EXPECT_EQ(call("getdiscrate"), c.answer) << (c.typed ? c.typed : "-");
    }
}

ZQ_ENGINES(DialogsTest);

}  // namespace
}  // namespace zq::test
