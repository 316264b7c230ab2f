// Cash at sale driven from the sales slip window as a user drives it: the
// cash dialog over the slip shown, the slip, receipt and credit rows it
// writes, the receipt then edited and deleted in the receipts window, a
// failed or overtaken write, and the refusals.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "accounts/cashin.h"
#include "accounts/cashsale.h"
#include "accounts/register.h"
#include "accountsbed.h"
#include "framework/fields.h"
#include "listdriver.h"
#include "masterdata/mdbed.h"
#include "platform/db/cursor.h"
#include "runtime/msgbox.h"
#include "sales/docbed.h"
#include "shipments/output.h"
#include "shipments/register.h"

namespace zq::test {
namespace {

using accounts::Getmoney;
using shipments::OutputWindow;

// The text under which takeCash registers its handler; if no such dialog comes up, the handler
// never runs and takeCash returns false.
const QString kDialog = QStringLiteral("結帳收款視窗");

// The read helpers flatten whole tables into strings, so one comparison checks the values and also
// that no extra row was written.
class CashSaleTest : public AccountsBed {
public:
    void SetUp() override {
        AccountsBed::SetUp();
        // An ASSERT or skip in the base SetUp returns only from that function, so without this
        // check the statements below would run on a bed that was never set up.
        if (HasFatalFailure() || IsSkipped()) return;
        writeOffSettings();
        setSetting(u'1', 252, QStringLiteral("2"));
        setSetting(u'5', 128, QStringLiteral("1"));  // typed slip numbers
        // The receipt's date, currency and rate are expected to come from the slip, so S1 gets
        // known ones; they reappear as 2024-03-01, USD and 30 in the receipts() string.
        rt::database().exec(QStringLiteral("UPDATE st.outp SET tradedate = '2024-03-01', curtype = 'USD', exrate = 30 "
                                           "WHERE tradeno = 'S1'"));
        shipments::registerWindows();
        accounts::registerWindows();
    }
    void TearDown() override {
        AccountsBed::TearDown();
        // SetUp registers the windows again for every test, so their names are given up here.
        for (const char* n : {"output", "cashin", "cashout", "cashckin", "cashckot", "getmoney"}) rt::unregisterWindow(n);
    }
    // The slip window on slip `no`.
    OutputWindow* openSlip(const char* no = "S1") {
        // What openWindow returns may contain the slip window or be the slip window itself, so
        // both are tried. The pair 7, 32 is also the one under which the refusals test sets the
        // user's rights.
        QWidget* opened = rt::openWindow(QStringLiteral("output"), 7, 32);
        auto* w = opened ? opened->findChild<OutputWindow*>() : nullptr;
        if (!w) w = qobject_cast<OutputWindow*>(opened);
        // ASSERT macros cannot be used in a function that returns a value. The failure is only
        // recorded here, null is returned, and callers assert on the pointer before using it.
        EXPECT_TRUE(w);
        if (w) w->seekOrTop(QString::fromLatin1(no));
        return w;
    }
    // Cash at sale on the slip shown: `act` runs in the dialog; whether it showed.
    bool takeCash(OutputWindow* w, const std::function<void(Getmoney*)>& act, const char* button = "paybtn") {
        Driver d;
        // The handler must be in place before the button is pressed: the dialog is handled during
        // the press, and ran() is read as soon as the press returns.
        d.on(kDialog, [&](QWidget* top) {
            auto* g = top->findChild<Getmoney*>();
            ASSERT_TRUE(g);
            act(g);
        });
        press(w, button);
        return !d.ran().isEmpty();
    }
    // Types the cash, leaves the field and presses OK; the change shown.
    static QString payIn(Getmoney* g, const QString& cash) {
        leave(g->cashField()->text1(), cash);
        // Read after the cash field is left, which brings the change up to date, and before OK,
        // which may close the dialog.
        const QString change = g->changeField()->text1()->text().trimmed();
        QTest::mouseClick(g->okButton(), Qt::LeftButton);
        return change;
    }
    // The entry reads number:paid/discount/open/closed, so S1 with 40 of 100 paid gives
    // "S1:40/0/60/N". The colon in the prefix keeps S1 from matching a number such as S10. The
    // result is empty if the slip does not exist.
    QString slip(const char* no = "S1") {
        for (const QString& s : slips())
            if (s.startsWith(QString::fromLatin1(no) + u':')) return s;
        return {};
    }
    QString remark() { return rt::database().scalar(QStringLiteral("SELECT remark FROM st.outp WHERE tradeno = 'S1'")).toString(); }
    // "cashino|date|ctmno|curtype|exrate|monthsec|totpay|cashpay" of every receipt.
    QStringList receipts() {
        // Amounts go through num() and compare as plain "40", whatever scale the engine returns.
        // The ORDER BY makes the list comparable as a whole.
        QStringList out;
        for (const auto& r : rt::database().rows(QStringLiteral(
                 "SELECT cashino, datadate, ctmno, curtype, exrate, monthsec, totpay, cashpay FROM st.stcashin ORDER BY cashino")))
            out << QStringList{r[0].toString(), r[1].toString(), r[2].toString(), r[3].toString(), num(r[4], 4),
                               r[5].toString(), num(r[6], 4), num(r[7], 4)}
                       .join(u'|');
        return out;
    }
    // "cashino|tradeno|tpay|tdis" of every write-off row.
    QStringList rows() {
        QStringList out;
        for (const auto& r : rt::database().rows(
                 QStringLiteral("SELECT cashino, tradeno, tpay, tdis FROM st.stcashtra ORDER BY cashino, tradeno")))
            out << QStringList{r[0].toString(), r[1].toString(), num(r[2], 4), num(r[3], 4)}.join(u'|');
        return out;
    }

    // Replies queued beforehand are used when a box appears during a button press. Tests that
    // check several rounds clear it between them, so texts() holds only the boxes of the current
    // round.
    MsgboxAnswerer answers;
};

// S1 totals 100. Typing 130 takes 100, shows 30.00 as change and lowers the used credit from 1000
// to 900; typing 40 takes all 40 and leaves 60 open. The 130 appears in neither receipt nor
// write-off row, and only the change reaches the remark.
TEST_P(CashSaleTest, CashIsCutToWhatIsOpenAndWrittenAsAReceipt) {
    // 46 letters and a space leave 3 of the 50 bytes. In UTF-8 that is room for 找 but not for 零
    // after it, so the last case ends right after the first character of the change text.
    const QString long46(46, u'x');
    const struct {
        const char* cash;
        QString remarkBefore;
        QString change;
        QString slip;
        QString remarkAfter;
        QString taken;
        QString credit;  // 1000 less the cash taken
        QString message;
    } cases[] = {
        {"40", "", "0.00", "S1:40/0/60/N", "", "40", "C1:960", "此筆應收帳未沖完!"},
        {"100", "PAID", "0.00", "S1:100/0/0/Y", "PAID", "100", "C1:900", "此筆收帳沖完!"},
        {"130", "PAID", "30.00", "S1:100/0/0/Y", "PAID 找零:30.00", "100", "C1:900", "此筆收帳沖完!"},
        // The change text is cut at the remark's 50 bytes, never inside a character.
        {"130.5", long46, "30.50", "S1:100/0/0/Y", long46 + " 找", "100", "C1:900", "此筆收帳沖完!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cash);
        auto& d = rt::database();
        // All cases share one database, so each starts by putting S1 back to unpaid and open.
        d.exec(QStringLiteral("UPDATE st.outp SET moneypay = 0, unpay = tamount, clsmark = 'N', remark = ? "
                              "WHERE tradeno = 'S1'"),
               {c.remarkBefore});
        d.exec(QStringLiteral("UPDATE st.ctm SET usecredit = 1000 WHERE ctmno = 'C1'"));
        // Emptying st.seqno restarts the numbering, which is why every case can expect R00001.
        for (const char* t : {"st.stcashin", "st.stcashtra", "st.seqno"}) d.exec(QStringLiteral("DELETE FROM %1").arg(t));
        answers.clear();
        OutputWindow* w = openSlip();
        ASSERT_TRUE(w);
        QString change;
        // Runs while a message box is being answered and so checks the order of events: the dialog
        // must already be hidden when the result is announced. A Getmoney that still exists but is
        // hidden passes.
        answers.onAnswer = [](const MsgboxRecord&) {
            for (QWidget* top : QApplication::topLevelWidgets())
                for (Getmoney* g : top->findChildren<Getmoney*>())
                    EXPECT_FALSE(g->isVisible()) << "the cash dialog is still up";
        };
        EXPECT_TRUE(takeCash(w, [&](Getmoney* g) { change = payIn(g, QString::fromLatin1(c.cash)); }));
        answers.onAnswer = nullptr;
        EXPECT_EQ(change, c.change);
        EXPECT_EQ(answers.texts(), QStringList{c.message});
        EXPECT_EQ(slip(), c.slip);
        EXPECT_EQ(remark(), c.remarkAfter);
        EXPECT_EQ(receipts(), QStringList{"R00001|2024-03-01|C1|USD|30|2024-01|" + c.taken + u'|' + c.taken});
        EXPECT_EQ(rows(), QStringList{"R00001|S1|" + c.taken + "|0"});
        EXPECT_EQ(credit(), (QStringList{c.credit, "C2:500"}));
        // The window shows the paid slip, in browse mode.
        EXPECT_EQ(w->header().text("tradeno"), "S1");
        EXPECT_EQ(w->header().number("moneypay").toString(), c.taken);
        EXPECT_EQ(w->pcondflag(), fw::ModeBrowse);
        w->release();
        // Deferred deletes wait for an event loop to run them, and this loop never gets back to
        // one. Sending them by hand removes the old window before the next case opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Receipts of 40 and 10 leave S1 at 50 paid. Editing the first to 60 moves only the difference of
// 20, giving 70; deleting it takes back the full 60 and leaves the second receipt's 10. The used
// credit follows as 950, 930 and 990.
TEST_P(CashSaleTest, TheReceiptEditedAndDeletedInTheReceiptsWindowMovesSlipAndCreditBack) {
    OutputWindow* w = openSlip();
    ASSERT_TRUE(w);
    ASSERT_TRUE(takeCash(w, [](Getmoney* g) { payIn(g, QStringLiteral("40")); }));
    // A second cash at sale, by the picture button, offers the rest.
    QString open;
    ASSERT_TRUE(takeCash(
        w,
        [&](Getmoney* g) {
            open = g->findChild<fw::Getkey*>(QStringLiteral("getkey2"))->text1()->text().trimmed();
            payIn(g, QStringLiteral("10"));
        },
        "paypicbtn"));
    EXPECT_EQ(open, "60.00");
    EXPECT_EQ(slip(), "S1:50/0/50/N");
    EXPECT_EQ(credit(), (QStringList{"C1:950", "C2:500"}));

    QWidget* opened = rt::openWindow(QStringLiteral("cashin"), 7, 41);
    auto* r = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(r);
    ASSERT_TRUE(activateWindowOf(r));
    press(r, "topbtn");
    ASSERT_EQ(r->header().text("cashino"), "R00001");
    answers.clear();
    press(r, "editbtn");
    // The receipt's total and its one line are both raised to 60, so they still agree when it is
    // saved, and no message is expected.
    leave(r->edit("cashpay"), QStringLiteral("60"));
    showPageOf(r->lineGrid(0));
    typeIntoCell(r->lineGrid(0), 0, QStringLiteral("tpay"), QStringLiteral("60"));
    press(r, "savebtn");
    EXPECT_EQ(answers.texts(), QStringList());
    EXPECT_EQ(slip(), "S1:70/0/30/N");
    // Edited there: + 40 stored, - 60 now.
    EXPECT_EQ(credit(), (QStringList{"C1:930", "C2:500"}));

    // The delete asks for confirmation during the press, so the Yes has to be queued first.
    answers.queue(IdYes);
    press(r, "delbtn");
    EXPECT_EQ(receipts().size(), 1);
    EXPECT_EQ(slip(), "S1:10/0/90/N");
    EXPECT_EQ(credit(), (QStringList{"C1:990", "C2:500"}));
}

TEST_P(CashSaleTest, TheUsedCreditIsAlwaysTheCustomersOpenSlipsLessTheirPayments) {
    // One customer, one slip of 100 that raised its used credit to 100.
    auto& d = rt::database();
    // Leaves S1 as the customer's only slip and sets the used credit to its 100, so that credit
    // and open slips agree before the first step.
    d.exec(QStringLiteral("DELETE FROM st.outp WHERE tradeno <> 'S1' AND ctmno = 'C1'"));
    d.exec(QStringLiteral("DELETE FROM st.outback"));
    d.exec(QStringLiteral("UPDATE st.ctm SET usecredit = 100 WHERE ctmno = 'C1'"));
    enum Act { Cash, WriteOff, Edit, Delete };
    // Unlike the independent cases of the other tables, each step continues from the state the
    // previous one left, so their order matters. After R00001 is deleted, 25 is paid and 75 open;
    // typing 80 then takes only 75 and settles the slip. Deleting R00002 reopens it with 25.
    // Deleted numbers are not handed out again, hence R00003 and R00004.
    const struct {
        const char* what;
        Act act;
        const char* receipt;  // the receipt edited or deleted
        const char* amount;   // typed: the cash at sale, the write-off, the edited receipt's total
        const char* slip;     // worked out: paid (what its receipts hold)/discount/open/closed
        const char* credit;   // the used credit: the open slip
    } steps[] = {
        {"cash at sale (R00001)", Cash, "", "40", "S1:40/0/60/N", "60"},
        {"a write-off (R00002)", WriteOff, "", "25", "S1:65/0/35/N", "35"},
        {"the cash at sale's receipt edited to 50", Edit, "R00001", "50", "S1:75/0/25/N", "25"},
        {"the cash at sale's receipt deleted", Delete, "R00001", "", "S1:25/0/75/N", "75"},
        {"cash at sale again, 80 for the 75 open (R00003)", Cash, "", "80", "S1:100/0/0/Y", "0"},
        {"the write-off deleted", Delete, "R00002", "", "S1:75/0/25/N", "25"},
        {"written off again (R00004)", WriteOff, "", "25", "S1:100/0/0/Y", "0"},
    };
    OutputWindow* w = openSlip();
    ASSERT_TRUE(w);
    QWidget* opened = rt::openWindow(QStringLiteral("cashin"), 7, 41);
    auto* r = qobject_cast<accounts::WriteOffWindow*>(opened);
    ASSERT_TRUE(r);
    rt::state()._xtoday = QDate(2024, 3, 5);
    // Walks from the first receipt towards the last. The loop also stops once nextbtn is disabled,
    // so a missing receipt ends in a failed assertion and not in an endless loop.
    const auto showReceipt = [&](const char* no) {
        press(r, "topbtn");
        while (r->key()->text1()->text() != QLatin1String(no) && r->nav()->button("nextbtn")->isEnabled())
            press(r, "nextbtn");
        ASSERT_EQ(r->key()->text1()->text(), QLatin1String(no));
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        answers.clear();
        switch (step.act) {
        case Cash:
            // Both windows stay open for the whole test, so each step first activates the one it
            // is going to type in.
            ASSERT_TRUE(activateWindowOf(w));
            ASSERT_TRUE(takeCash(w, [&](Getmoney* g) { payIn(g, QString::fromLatin1(step.amount)); }));
            break;
        case WriteOff:
            ASSERT_TRUE(activateWindowOf(r));
            press(r, "newbtn");
            leave(r->edit("ctmno"), QStringLiteral("C1"));
            leave(r->edit("cashpay"), QString::fromLatin1(step.amount));
            showPageOf(r->lineGrid(0));
            typeLine(r->lineGrid(0), nextLine(r->lineGrid(0), QStringLiteral("tradeno")),
                     {{"tradeno", "S1"}, {"tdis", "0"}, {"tpay", QString::fromLatin1(step.amount)}});
            answers.queue(IdNo);  // no further write-off
            press(r, "savebtn");
            break;
        case Edit:
            ASSERT_TRUE(activateWindowOf(r));
            showReceipt(step.receipt);
            press(r, "editbtn");
            leave(r->edit("cashpay"), QString::fromLatin1(step.amount));
            showPageOf(r->lineGrid(0));
            typeIntoCell(r->lineGrid(0), 0, QStringLiteral("tpay"), QString::fromLatin1(step.amount));
            press(r, "savebtn");
            break;
        case Delete:
            ASSERT_TRUE(activateWindowOf(r));
            showReceipt(step.receipt);
            answers.queue(IdYes);
            press(r, "delbtn");
            break;
        }
        EXPECT_EQ(slip(), QString::fromLatin1(step.slip));
        EXPECT_EQ(credit(), (QStringList{QStringLiteral("C1:") + QString::fromLatin1(step.credit), "C2:500"}));
        // The same sum as the stored slips give it.
        EXPECT_EQ(num(d.scalar(QStringLiteral("SELECT SUM(tamount - moneypay - discount) FROM st.outp WHERE ctmno = 'C1'")), 0),
                  QString::fromLatin1(step.credit));
    }
}

TEST_P(CashSaleTest, AFailedOrOvertakenWriteMovesNothing) {
    OutputWindow* w = openSlip();
    ASSERT_TRUE(w);
    ASSERT_TRUE(takeCash(w, [](Getmoney* g) {
        // The error is thrown from inside the write. The dialog has to turn it into the message
        // checked below, and slip, remark, receipt, write-off row and credit must all be as
        // before.
        g->inWriteHook = [] { throw db::DbError(db::DbError::Failed, QStringLiteral("write refused")); };
        payIn(g, QStringLiteral("40"));
    }));
    EXPECT_EQ(answers.texts(), QStringList{"存檔不成功!"});
    EXPECT_EQ(slip(), "S1:0/0/100/N");
    EXPECT_EQ(remark(), "");
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));

    // Another workstation's write-off on the slip while the dialog is open.
    answers.clear();
    ASSERT_TRUE(takeCash(w, [&](Getmoney* g) {
        // The dialog was opened with 100 open, and now only 90 is. Had the write gone through on
        // the old figure, 100 would have been taken and the change of 30 noted in the remark; only
        // the other connection's 10 may remain.
        peer().exec(QStringLiteral("UPDATE st.outp SET moneypay = 10, unpay = 90 WHERE tradeno = 'S1'"));
        payIn(g, QStringLiteral("130"));
    }));
    EXPECT_EQ(answers.texts(), QStringList{"存檔不成功!"});
    EXPECT_EQ(slip(), "S1:10/0/90/N");
    EXPECT_EQ(remark(), "");
    EXPECT_TRUE(receipts().isEmpty());
    EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));

    // The numbers drawn for the failed writes stay used.
    answers.clear();
    // With 10 already paid, 90 settles the slip exactly. R00001 and R00002 went to the two failed
    // writes, so the first receipt stored is R00003.
    ASSERT_TRUE(takeCash(w, [](Getmoney* g) { payIn(g, QStringLiteral("90")); }));
    EXPECT_EQ(column(QStringLiteral("SELECT cashino FROM st.stcashin")), QStringList{"R00003"});
    EXPECT_EQ(slip(), "S1:100/0/0/Y");
}

// The first four cases must be refused before the dialog appears, the last two inside it. None may
// leave a receipt or move the credit.
TEST_P(CashSaleTest, RefusedWithoutTheEditRightOutsideBrowseModeAndWithNothingOpen) {
    const struct {
        const char* what;
        const char* rights;  // of the slip window, login on; nullptr: login off
        const char* numbering;
        bool editing;
        const char* paid;
        const char* cash;  // typed in the dialog, then cancel; nullptr: no dialog
        QStringList messages;
    } cases[] = {
        {"no edit right", "1110111111", "0", false, "0", nullptr, {"使用權限不足,不可使用此功能"}},
        {"editing", nullptr, "0", true, "0", nullptr, {"此功能在查詢狀態下才可以使用"}},
        {"dated receipt numbers", nullptr, "2", false, "0", nullptr, {"此功能收款單單號需選擇自動流水號"}},
        {"settled", nullptr, "0", false, "100", nullptr, {"此筆應收帳款已沖完!!"}},
        {"cash 0", "1111111111", "0", false, "0", "0", {"收現金額必須大於零"}},
        {"cancelled", nullptr, "0", false, "0", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Written in both directions for every case, so that no case inherits the login setting of
        // the one before.
        setSetting(u'1', 40, c.rights ? QStringLiteral("1") : QStringLiteral("0"));
        if (c.rights) rt::state().ur(7, 32) = QString::fromLatin1(c.rights);
        setSetting(u'5', 132, QString::fromLatin1(c.numbering));
        // Only moneypay changes, so the settled case must be recognised from 100 paid on a slip of
        // 100, with unpay and clsmark left as they were.
        rt::database().exec(QStringLiteral("UPDATE st.outp SET moneypay = ? WHERE tradeno = 'S1'"), {dec(c.paid)});
        answers.clear();
        OutputWindow* w = openSlip();
        ASSERT_TRUE(w);
        if (c.editing) press(w, "editbtn");
        bool stayed = false;
        const bool shown = takeCash(w, [&](Getmoney* g) {
            if (*c.cash) {
                leave(g->cashField()->text1(), QString::fromLatin1(c.cash));
                QTest::mouseClick(g->okButton(), Qt::LeftButton);
            }
            // Taken after OK and before cancel: a refused amount of 0 must leave the dialog up for
            // another try. Where no dialog appears, stayed and shown are both false and still
            // match.
            stayed = g->isVisible();
            QTest::mouseClick(g->cancelButton(), Qt::LeftButton);
        });
        EXPECT_EQ(shown, c.cash != nullptr);
        EXPECT_EQ(stayed, shown);
        EXPECT_EQ(answers.texts(), c.messages);
        EXPECT_TRUE(receipts().isEmpty());
        EXPECT_EQ(credit(), (QStringList{"C1:1000", "C2:500"}));
        if (c.editing) press(w, "abortbtn");
        w->release();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// TEST_P bodies run only when the suite is instantiated with parameters, which is done here.
ZQ_ENGINES(CashSaleTest);

}  // namespace
}  // namespace zq::test
