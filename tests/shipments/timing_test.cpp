// slip_save: a 50-line sales slip saved through the window's save path
// (postings to goods, warehouse and customer included) against the same
// writes done by hand in one transaction; slips_concurrent: eight
// processes saving 50 slips each through the window on overlapping goods
// against one process saving all 400, and the stock recounted. On the
// server ZQ_TEST_PG names, when it names one. Run by hand:
// --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "framework/recordbed.h"
#include "sales/docbed.h"
#include "shipments/output.h"
#include "shipments/register.h"
#include "childprocess.h"
#include "timingfixture.h"

namespace zq {
namespace {

using shipments::OutputWindow;

class SlipTimings : public test::TimingBed {
public:
    void SetUp() override {
        TimingBed::SetUp();
        if (HasFatalFailure()) return;
        prepare();
        auto& db = rt::database();
        db.exec("INSERT INTO st.ctm (ctmno, usecredit) VALUES ('C1', 0), ('C2', 0), ('C3', 0), ('C4', 0)");
        db.begin();
        for (int i = 1; i <= 50; ++i) {
            db.exec("INSERT INTO st.goods (goodno, quantity) VALUES (?, 100000)", {goods(i)});
            db.exec("INSERT INTO st.dgoods (stno, goodno, quantity) VALUES ('W1', ?, 100000)", {goods(i)});
        }
        db.commit();
    }
    void TearDown() override {
        TimingBed::TearDown();
        rt::unregisterWindow("output");
    }
    // What the bed and the saving processes set up alike: the date, typed numbers, the slip window.
    static void prepare() {
        rt::state()._xtoday = QDate(2024, 3, 1);
        test::setSetting(u'5', 128, "1");
        shipments::registerWindows();
    }
    static QString slip(int i) { return QStringLiteral("S%1").arg(i, 7, 10, QChar(u'0')); }
    static QString goods(int i) { return QStringLiteral("G%1").arg(i, 3, 10, QChar(u'0')); }
    static OutputWindow* openSlips() {
        QWidget* opened = rt::openWindow("output", 7, 32);
        auto* w = qobject_cast<OutputWindow*>(opened);
        if (!w && opened) w = opened->findChild<OutputWindow*>();
        return w;
    }
};

// Slip `n` of the concurrent figure: customer C1–C4, five lines over 20 of
// the goods, so that slips saved at once share goods.
void typeSlip(OutputWindow* w, int n) {
    test::newDocument(w, {{"tradeno", SlipTimings::slip(n)},
                          {"ctmno", QStringLiteral("C%1").arg(n % 4 + 1)},
                          {"stno", "W1"},
                          {"tradedate", QDate(2024, 3, 1)}});
    test::appendLines(w->lines(), 5, [n](int i) { return SlipTimings::goods((n * 3 + (i - 1) * 4) % 20 + 1); });
}

// A process of the concurrent figure: opens the program folder args[0],
// says "ready", waits for a line on its input, then saves args[2] slips
// numbered from args[1] through the slip window.
int slipWindowSaver(const QStringList& args) {
    const QString error = test::openProgram(args.value(0), false);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    SlipTimings::prepare();
    const int first = args.value(1).toInt(), count = args.value(2).toInt();
    MsgboxAnswerer answers;
    for (int i = 0; i < count; ++i) answers.queue(IdNo);  // the continue question
    OutputWindow* w = SlipTimings::openSlips();
    if (!w) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    std::string go;
    std::getline(std::cin, go);
    for (int n = first; n < first + count; ++n) {
        typeSlip(w, n);
        test::press(w, "savebtn");
        if (w->pcondflag() != fw::ModeBrowse) {
            std::fprintf(stderr, "slip %d not saved: %s\n", n, qPrintable(answers.texts().join(u'|')));
            return 1;
        }
    }
    test::RecordBed::closeWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    rt::closeDatabase();
    return 0;
}
const bool kWindowSaver = test::registerChild(QStringLiteral("slipwindowsaver"), slipWindowSaver);

TEST_F(SlipTimings, DISABLED_SlipSave) {
    const int lines = 50, runs = 5;
    auto& db = rt::database();
    MsgboxAnswerer answers{IdNo, IdNo, IdNo, IdNo, IdNo};
    OutputWindow* w = openSlips();
    ASSERT_TRUE(w);
    test::stockSaveFigure("slip_save", w, lines, runs, "ctmno", "C1", slip, goods, "opitem", [&](int run) {
        const QString hand = slip(1000 + run);
        db.begin();
        db.exec("INSERT INTO st.outp (tradeno, tradedate, ctmno, stno, amount, tax, tamount) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {hand, QStringLiteral("2024-03-01"), QStringLiteral("C1"), QStringLiteral("W1"), 1593.75, 80, 1673.44});
        for (int i = 1; i <= lines; ++i) {
            db.exec("INSERT INTO st.opitem (tradeno, tradedate, ctmno, goodno, tradeqty, saleprice, line_no, taxamt) "
                    "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                    {hand, QStringLiteral("2024-03-01"), QStringLiteral("C1"), goods(i), i, 1.25, i, 0.06});
            db.exec("UPDATE st.goods SET quantity = quantity - ?, lastout = ? WHERE goodno = ?",
                    {i, QStringLiteral("2024-03-01"), goods(i)});
            db.exec("UPDATE st.dgoods SET quantity = quantity - ? WHERE stno = 'W1' AND goodno = ?", {i, goods(i)});
        }
        db.exec("UPDATE st.ctm SET usecredit = usecredit + 1673 WHERE ctmno = 'C1'");
        db.commit();
    });
}

TEST_F(SlipTimings, DISABLED_SlipsConcurrent) {
    if (server.isEmpty()) GTEST_SKIP() << "no PostgreSQL server (ZQ_TEST_PG)";
    ASSERT_TRUE(kWindowSaver);
    // `processes` savers of `each` slips numbered from `first`: the wall
    // time from their go to the last one's end.
    auto run = [&](int processes, int each, int first) {
        std::vector<std::unique_ptr<QProcess>> ps;
        for (int c = 0; c < processes; ++c) {
            ps.push_back(std::make_unique<QProcess>());
            test::startChild(*ps.back(), QStringLiteral("slipwindowsaver"),
                             {dir.path(), QString::number(first + c * each), QString::number(each)});
        }
        for (auto& p : ps) {
            while (!p->canReadLine())
                if (!p->waitForReadyRead(60000)) {
                    ADD_FAILURE() << "a saver did not start: " << p->readAllStandardError().toStdString();
                    return 0.0;
                }
            EXPECT_EQ(p->readLine().trimmed(), "ready");
        }
        QElapsedTimer t;
        t.start();
        for (auto& p : ps) p->write("go\n");
        // Each go must reach its saver now: waiting on one process's end moves only its own pipe.
        for (auto& p : ps) p->waitForBytesWritten(60000);
        for (auto& p : ps) {
            EXPECT_TRUE(p->waitForFinished(600000));
            EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        }
        return double(t.nsecsElapsed()) / 1e6;
    };
    const double one = run(1, 400, 0);
    const double eight = run(8, 50, 1000);
    auto& db = rt::database();
    EXPECT_EQ(db.scalar("SELECT COUNT(*) FROM st.outp").toInt(), 800);
    // Stock, warehouse stock and credit against a recount of the stored slips.
    const int off = db.scalar("SELECT COUNT(*) FROM st.goods g WHERE g.quantity <> 100000 - COALESCE((SELECT "
                              "SUM(i.tradeqty) FROM st.opitem i WHERE i.goodno = g.goodno), 0)")
                        .toInt() +
                    db.scalar("SELECT COUNT(*) FROM st.dgoods d WHERE d.quantity <> 100000 - COALESCE((SELECT "
                              "SUM(i.tradeqty) FROM st.opitem i WHERE i.goodno = d.goodno), 0)")
                        .toInt() +
                    db.scalar("SELECT COUNT(*) FROM st.ctm c WHERE c.usecredit <> COALESCE((SELECT "
                              "SUM(ROUND(o.tamount, 0)) FROM st.outp o WHERE o.ctmno = c.ctmno), 0)")
                        .toInt();
    std::printf("slips_concurrent: 8 x 50 slips %.1f ms, 1 x 400 slips %.1f ms, recount %s, ratio %.2f\n", eight, one,
                off == 0 ? "exact" : "OFF", eight / one);
    EXPECT_EQ(off, 0);
    EXPECT_LE(eight / one, 0.5);
}

}  // namespace
}  // namespace zq
