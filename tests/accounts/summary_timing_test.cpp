// The figure statement: the receivables summary over 100,000 invoices and
// 20,000 debit and credit notes against the raw SQL aggregate giving the same
// figures. Run by hand: --gtest_also_run_disabled_tests.
#include <QElapsedTimer>

#include <cstdio>

#include "accounts/register.h"
#include "reports/reportbed.h"

namespace zq::test {
namespace {

class SummaryTimings : public ReportBed {
public:
    void SetUp() override {
        ReportBed::SetUp();
        accounts::registerWindows();
    }
};

TEST_F(SummaryTimings, DISABLED_Statement) {
    // kNotes * 5 equals kInvoices, so the i * 5 below runs from 0 to 99,995 and each note points
    // at an invoice that exists. Change one count and the other has to follow.
    constexpr int kInvoices = 100000, kNotes = 20000, kCustomers = 300;
    db::Database& db = rt::database();
    exec("DELETE FROM tr.invoice");
    db.begin();
    for (int i = 0; i < kCustomers; ++i)
        db.exec("INSERT INTO st.ctm (ctmno, ctmname) VALUES (?, ?)", {QStringLiteral("K%1").arg(i, 4, 10, QChar(u'0')),
                                                                     QStringLiteral("客戶%1").arg(i)});
    // Offsets 0 to 181 end on 30 June 2024, before the period set below, and 182 to 359 fall
    // inside it, so both date branches of the statement have rows. Every third invoice has 50
    // paid.
    for (int i = 0; i < kInvoices; ++i)
        db.exec("INSERT INTO tr.invoice (invono, datadate, ctmno, curtype, oamount, moneypay, exrate) VALUES "
                "(?, ?, ?, 'USD', ?, ?, 30)",
                {QStringLiteral("V%1").arg(i, 7, 10, QChar(u'0')), QDate(2024, 1, 1).addDays(i % 360).toString(Qt::ISODate),
                 QStringLiteral("K%1").arg(i % kCustomers, 4, 10, QChar(u'0')), 100 + i % 17, i % 3 ? 0 : 50});
    // Odd i gives a debit note, even i a credit note. The customer is taken from i * 5 like the
    // invoice number: i = 61 puts N0000061 on V0000305 for K0005, the customer that invoice was
    // given.
    for (int i = 0; i < kNotes; ++i)
        db.exec(QStringLiteral("INSERT INTO tr.%1 (%2, invono, datadate, ctmno, curtype, amount, moneypay, exrate) VALUES "
                               "(?, ?, ?, ?, 'USD', ?, 0, 30)")
                    .arg(i % 2 ? "debit" : "creditt", i % 2 ? "debtno" : "creditno"),
                {QStringLiteral("N%1").arg(i, 7, 10, QChar(u'0')), QStringLiteral("V%1").arg(i * 5, 7, 10, QChar(u'0')),
                 QDate(2024, 1, 1).addDays(i % 360).toString(Qt::ISODate),
                 QStringLiteral("K%1").arg((i * 5) % kCustomers, 4, 10, QChar(u'0')), 10});
    db.commit();
    ReportWindow* w = open("ptctmde", 4, 2);
    ASSERT_TRUE(w);
    w->dates("daterange")->xbeginno()->setValue(QDate(2024, 7, 1));
    w->dates("daterange")->xendno()->setValue(QDate(2024, 12, 31));
    // An empty printer callback, so no device time gets into the figure.
    printing::outputs().printer = [](const printing::ReportJob&, const report::Document&, report::PageRange,
                                     QWidget*) {};
    QElapsedTimer t;
    double oursMs = 1e300, rawMs = 1e300;
    for (int run = 0; run < 2; ++run) {
        t.start();
        print(w);
        oursMs = std::min(oursMs, double(t.nsecsElapsed()) / 1e6);
        // Restarted after print, so building the range condition and reading the rows both count
        // as raw time.
        t.restart();
        // The same figures in one aggregate per kind of document, over the same customers.
        const fw::Condition range = w->codesWithin("ctmrange", "ctmno");
        // Each row is rounded before it is summed. V0000000 of 1 January, 100 less 50 paid at rate
        // 30, adds 1,500 to the first sum and nothing to the two sums of the period.
        for (const char* sql :
             {"SELECT ctmno, SUM(CASE WHEN datadate < '2024-07-01' THEN ROUND((oamount - moneypay) * exrate, 2) END), "
              "SUM(CASE WHEN datadate >= '2024-07-01' THEN ROUND(oamount * exrate, 2) END), "
              "SUM(CASE WHEN datadate >= '2024-07-01' THEN ROUND(moneypay * exrate, 2) END) FROM tr.invoice "
              "WHERE datadate <= '2024-12-31' AND %1 GROUP BY ctmno",
              "SELECT ctmno, SUM(ROUND(amount * exrate, 2)) FROM tr.debit WHERE datadate <= '2024-12-31' AND %1 "
              "GROUP BY ctmno",
              "SELECT ctmno, SUM(ROUND(amount * exrate, 2)) FROM tr.creditt WHERE datadate <= '2024-12-31' AND %1 "
              "GROUP BY ctmno"})
            (void)db.rows(QString::fromLatin1(sql).arg(range.sql), range.values);
        // The faster of the two runs is kept on each side, so a slow first run does not decide the
        // ratio.
        rawMs = std::min(rawMs, double(t.nsecsElapsed()) / 1e6);
    }
    const double ratio = oursMs / rawMs;
    std::printf("statement: %d invoices, %d notes, ours %.0f ms, raw %.0f ms, ratio %.2f\n", kInvoices, kNotes, oursMs,
                rawMs, ratio);
    EXPECT_LE(ratio, 2.0);
}

}  // namespace
}  // namespace zq::test
