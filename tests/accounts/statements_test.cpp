// The customer receivable statement over invoices and their notes, the
// receivables summary, and the settlement prints of a write-off: rows,
// figures and printed text.
#include "accounts/register.h"
#include "accounts/statements.h"
#include "printing/words_en.h"
#include "reports/reportbed.h"
#include "gridtyping.h"

namespace zq::test {
namespace {

class ReceivableBed : public ReportBed {
public:
    void SetUp() override {
        ReportBed::SetUp();
        // The printed texts are compared with files in the folder beside this source.
        expectedDir = testDirOf(__FILE__) + "/expected";
        accounts::registerWindows();
        // C01: IV01 open 375 − 100 in USD, IV02 paid in full, an earlier open invoice;
        // IV03 of C02 at rate 30.5; notes on IV01.
        exec("DELETE FROM tr.invoice");
        // IV00 lies before the June start of the tests and so feeds the previous balance, 200 - 50
        // = 150. IV03's rate of 30.5 differs from the others, so a conversion at a shared rate
        // would show.
        exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, oamount, moneypay, exrate, salesno, payment) VALUES "
             "('IV00', '2024-05-20', 'C01', 'USD', 200, 50, 30, 'S1', 'T/T'), "
             "('IV01', '2024-06-10', 'C01', 'USD', 375, 100, 30, 'S1', 'T/T 30 DAYS'), "
             "('IV02', '2024-06-03', 'C01', 'USD', 52, 52, 30, 'S1', 'T/T'), "
             "('IV03', '2024-06-30', 'C02', 'USD', 10, 0, 30.5, 'S2', 'L/C')");
        // D1 is the later note but is stored first, so the rows show whether they are ordered by
        // date. D3 hangs on the paid IV02.
        exec("INSERT INTO tr.debit (debtno, invono, datadate, ctmno, curtype, amount, moneypay, exrate) VALUES "
             "('D1', 'IV01', '2024-07-05', 'C01', 'USD', 20, 0, 30), ('D2', 'IV01', '2024-06-12', 'C01', 'USD', 5, 0, 30), "
             "('D3', 'IV02', '2024-06-04', 'C01', 'USD', 9, 0, 30)");
        exec("INSERT INTO tr.creditt (creditno, invono, datadate, ctmno, curtype, amount, moneypay, exrate) VALUES "
             "('R1', 'IV01', '2024-06-15', 'C01', 'USD', 100, 30, 30)");
    }
    // The statement window on C01 alone from June, in the English layout.
    ReportWindow* openEnglishStatementOfC01() {
        // A null window is passed on to the caller, which must check it before use.
        ReportWindow* w = open("pctmde", 4, 1);
        if (!w) return nullptr;
        // The same code at both ends narrows the print to one customer. Printing then opens the
        // note dialog, so a test using this window has to set up an answer for it before it
        // prints.
        type(w->codes("ctmrange")->xbeginno(), QString("C01"));
        type(w->codes("ctmrange")->xendno(), QString("C01"));
        type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 6, 1)));
        choose(w->options("style"), 2);
        return w;
    }
};

TEST_F(ReceivableBed, StatementOfOpenInvoicesWithEveryNote) {
    ReportWindow* w = open("pctmde", 4, 1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "客戶應收對帳單查詢列印");
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 6, 1)));
    // The columns are chosen before printing because the rows are captured during it. In the
    // printed rows salesno holds the kind of line, INV, DEB or CRD, and not the stored S1.
    capture->columns = {"salesno", "invono", "oamount", "moneypay", "amount", "payment"};
    print(w);
    // C01 (C02's IV03 is after nothing: it is open, so C02 prints too).
    ASSERT_EQ(printed().size(), 2u);
    // By date: IV01, D2, R1, D1; IV02 paid in full and its note are out; both debit notes listed.
    EXPECT_EQ(printed()[0].rows,
              (QStringList{"INV|IV01|375|100|0|T/T 30 DAYS", "DEB|IV01|5|0|0|Debit No:D2", "CRD|IV01|-100|-30|100|Credit No:R1",
                           "DEB|IV01|20|0|0|Debit No:D1"}));
    const report::Document& d = printed()[0].doc;
    // The previous balance is a figure of its own and is not part of the 230 below.
    EXPECT_EQ(textOf(d.variables.value("lnPredebt1")), "150");
    EXPECT_EQ(textOf(d.variables.value("lnPredent2")), "230");  // 275 + 5 − 70 + 20
    // The total is text padded on the left to fourteen characters, and the amount in words is made
    // from that same text.
    EXPECT_EQ(d.variables.value("cTotnum").toString(), "        230.00");
    EXPECT_EQ(d.variables.value("cTotamo").toString(), printing::cap("        230.00"));
    EXPECT_EQ(d.variables.value("cState").toString(), "");
}

// A new customer with sales slips only (the statement lists invoices), or
// invoices all paid: nothing prints, and the window says so.
TEST_F(ReceivableBed, NothingOpenInTheRangeIsSaid) {
    exec("DELETE FROM tr.debit");
    exec("DELETE FROM tr.creditt");
    exec("UPDATE tr.invoice SET moneypay = oamount");
    exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, amount, tamount) VALUES ('00001', '2024-06-12', 'C01', 100, 105)");
    ReportWindow* w = open("pctmde", 4, 1);
    ASSERT_TRUE(w);
    // It has to be in place before the print, which raises the message.
    MsgboxAnswerer answers;
    print(w);
    EXPECT_TRUE(printed().empty());
    EXPECT_EQ(messages(answers), QStringList{"S無此查詢資料"});
}

TEST_F(ReceivableBed, OneCustomerTakesANoteEnglishLayout) {
    ReportWindow* w = openEnglishStatementOfC01();
    ASSERT_TRUE(w);
    // The answer is set up before the print, which does not go on until the dialog is closed.
    onModal([](QWidget* dialog) {
        auto* f = dialog->findChild<accounts::Fdebit*>();
        ASSERT_TRUE(f);
        typeText(f->text(), "PLEASE REMIT BY T/T.");
        test::clickButton(f->okButton());
    });
    capture->columns = {"invono"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    EXPECT_EQ(variable("cState").trimmed(), "PLEASE REMIT BY T/T.");
    // The twenty characters typed come back filled up to 500, which is why the line above trims
    // them.
    EXPECT_EQ(variable("cState").size(), 500);
    expectPrinted("rpdebit");
    // Cancelled: "NOSHOW", printed all the same.
    choose(w->options("style"), 1);
    onModal([](QWidget* dialog) { test::clickButton(dialog->findChild<accounts::Fdebit*>()->cancelButton()); });
    print(w);
    // Prints add up over the test: this is the second one from the same window.
    ASSERT_EQ(printed().size(), 2u);
    EXPECT_EQ(variable("cState"), "NOSHOW");
    expectPrinted("rpctmde");
}

// A balance of six digits before the decimals and a previous balance of
// seven print in one number form, each with its thousands separators.
TEST_F(ReceivableBed, StatementTotalsInOneNumberForm) {
    // The 50 already paid comes off: 1,234,617.89 - 50 = 1,234,567.89.
    exec("UPDATE tr.invoice SET oamount = 1234617.89 WHERE invono = 'IV00'");  // 1,234,567.89 open
    // Less the 100 paid this leaves 211,971.70; the notes add 5 - 70 + 20 = -45, giving
    // 211,926.70.
    exec("UPDATE tr.invoice SET oamount = 212071.70 WHERE invono = 'IV01'");   // 211,926.70 due with the notes
    ReportWindow* w = openEnglishStatementOfC01();
    ASSERT_TRUE(w);
    onModal([](QWidget* dialog) { test::clickButton(dialog->findChild<accounts::Fdebit*>()->okButton()); });
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // The page's lines are joined so that a figure is found wherever the layout puts it.
    const QString text = printed()[0].doc.pageText(0).join(u'\n');
    EXPECT_TRUE(text.contains(QLatin1String("PREVIOUS BALANCE: 1,234,567.89"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("TOTAL DUE: 211,926.70"))) << text.toStdString();
}

TEST_F(ReceivableBed, SummaryPerCustomerOrPerCurrency) {
    // Two invoices of 0.333 show that each is rounded before adding: 0.33 + 0.33 = 0.66, where
    // rounding the sum would give 0.67. Their rate of 0 counts as 1 and does not wipe the amount
    // out.
    exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, oamount, moneypay, exrate) VALUES "
         "('IV04', '2024-06-11', 'C01', 'EUR', 0.333, 0, 0), ('IV05', '2024-06-12', 'C01', 'EUR', 0.333, 0, 0)");
    setSetting(u'1', 243, "2");
    ReportWindow* w = open("ptctmde", 4, 2);
    ASSERT_TRUE(w);
    type(w->dates("daterange")->xbeginno(), rt::formatDate(QDate(2024, 6, 1)));
    // The end day itself counts, so IV03 of 30 June is in, while D1 of 5 July is out and its 20 is
    // missing from the figures.
    type(w->dates("daterange")->xendno(), rt::formatDate(QDate(2024, 6, 30)));
    capture->columns = {"ctmno", "curtype", "punpay", "nowamo", "nowback", "nowpay", "subtot"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // C01 at home: before 150×30; now 375+52 (×30) + notes 5+9 (×30) + 0.33 + 0.33, back 100×30,
    // paid (100+52−30)×30. C02: 10 × 30.5.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"C01|USD|4500|13230.66|3000|3660|11070.66", "C02|USD|0|305|0|0|305"}));
    expectPrinted("rptctmde1");
    choose(w->options("calway"), 2);
    print(w);
    // Per currency nothing is converted, so C01 splits in two: for USD, 150 + 441 - 100 - 122 =
    // 369.
    EXPECT_EQ(printed().back().rows, (QStringList{"C01|EUR|0|0.66|0|0|0.66", "C01|USD|150|441|100|122|369",
                                                  "C02|USD|0|10|0|0|10"}));
}

TEST_F(ReceivableBed, SettlementPrintOfAWriteOff) {
    // O1's 987.6 prints as 988 and its open 487.6 as 488, and the totals of 1088 and 488 agree
    // with the rounded rows.
    exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, tamount, moneypay, discount) VALUES "
         "('O1', '2024-06-01', 'C01', 987.6, 500, 0), ('O2', '2024-06-02', 'C01', 100, 100, 0)");
    // The amount and the tamount differ so that the print shows which one it uses: the 40.
    exec("INSERT INTO st.outback (tradeno, tradedate, ctmno, amount, tamount, otradeno, salcno) VALUES "
         "('K1', '2024-06-03', 'C01', 40, 42, 'O1', 'SC001')");
    exec("INSERT INTO st.stcashin (cashino, datadate, ctmno, curtype, cashpay, totpay, monthsec) VALUES "
         "('CI001', '2024-06-20', 'C01', 'USD', 558, 600, '2406'), ('CI002', '2024-06-21', 'C02', 'USD', 0, 0, '2406')");
    // OX has no sales slip on file; its row still prints, with date and amounts blank.
    exec("INSERT INTO st.stcashtra (cashino, tradeno, tpay, tdis) VALUES ('CI001', 'O1', 500, 0), "
         "('CI001', 'O2', 100, 0), ('CI001', 'OX', 0, 0)");
    exec("INSERT INTO st.stcashtrb (cashino, tradeno) VALUES ('CI001', 'K1')");
    setSetting(u'1', 244, "0");
    ReportWindow* w = open("pcashin", 0, 0);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), "應收沖帳資料列印");
    type(w->party("cashino")->text1(), QString("CI001"));
    capture->columns = {"field01", "field02", "field03", "field04", "field05", "field06", "field08"};
    print(w);
    ASSERT_EQ(printed().size(), 1u);
    // Titles, column headings and totals are rows of the same table as the data, so their order is
    // checked along with the figures.
    EXPECT_EQ(printed().back().rows,
              (QStringList{"銷貨資料||||||01", "銷貨單號|銷貨日期|銷貨金額|未收款金額|本筆折讓金額|沖帳總額(含折讓)|",
                           "O1|2024.06.01|988|488|0|500|", "O2|2024.06.02|100|0|0|100|", "OX||||0|0|",
                           "合計||1088|488|0|600|", "退貨資料||||||01", "退貨單號|退貨日期|退貨金額|出貨單號|訂單單號||",
                           "K1|2024.06.03|40|O1|SC001||", "合計||40||||"}));
    EXPECT_EQ(variable("cCtmname"), "大同貿易有限公司");
    // The count covers the three slip rows, OX included, and not the headings or the total.
    EXPECT_EQ(variable("lcRectot1"), "3");
    expectPrinted("rpcashin");
    // CI002 is on file but has neither slips nor returns, so the window reports that there is no
    // data.
    type(w->party("cashino")->text1(), QString("CI002"));
    MsgboxAnswerer answers;
    print(w);
    EXPECT_EQ(messages(answers), QStringList{"S無資料"});
    // The print that found nothing must not leave its work table behind either.
    expectNoWorkTable(w);
}

}  // namespace
}  // namespace zq::test
