// The figure lookup_pick: opening the goods pick list at a typed code and
// checking a typed goods code, on 100,000 goods against the same on 1,000
// (on the server ZQ_TEST_PG names, when it names one). Run by hand: --gtest_also_run_disabled_tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

#include "framework/lookupfields.h"
#include "framework/pickgrid.h"
#include "framework/recordbed.h"
#include "masterdata/lookgood.h"

namespace zq {
namespace {

class LookupTimings : public test::TimingBed {};

// A window with a goods code field, as the document windows have.
class CodeWindow : public fw::StdForms {
public:
    CodeWindow() : StdForms(QStringLiteral("goodsfield")) {
        auto* l = new QVBoxLayout(form());
        code = new fw::Fgetkey(form());
        code->pshowform = QStringLiteral("seekgood");
        code->pshowselect = QStringLiteral("goods");
        code->pshoworder = QStringLiteral("goodn");
        code->pshowkey = QStringLiteral("goodno");
        code->pquickseek = true;  // checked by a seek on the code tag
        l->addWidget(code);
        initialize();
        setPcondflag(fw::ModeEdit);
    }
    fw::Fgetkey* code;
};

TEST_F(LookupTimings, DISABLED_LookupPick) {
    auto key = [](int i) { return QStringLiteral("G%1").arg(i, 7, 10, QChar(u'0')); };
    auto fill = [&](int n) {
        rt::database().exec("DELETE FROM st.goods");
        rt::database().begin();
        for (int i = 1; i <= n; ++i)
            rt::database().exec("INSERT INTO st.goods (goodno, goodname, kindno, desc1) VALUES (?, ?, ?, ?)",
                                {key(i), QStringLiteral("貨品%1").arg(i), QStringLiteral("K"),
                                 QStringLiteral("說明文字 %1").arg(i)});
        rt::database().commit();
    };
    const int opens = 20, checks = 2000;
    // Milliseconds of the pick-list openings and of the code checks, by size.
    double pickMs[2], checkMs[2];
    const int sizes[2] = {1000, 100000};
    for (int k = 0; k < 2; ++k) {
        fill(sizes[k]);
        auto* w = open<CodeWindow>();
        // From the middle of the goods, where a cost that grows with the position shows.
        const QString typed = key(sizes[k] / 2);
        auto picks = [&](int n) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < n; ++i) {
                QWidget* pick = md::makeSeekgood({0, 0, fw::PickRequest{typed, 5, 20}});
                pick->show();
                QApplication::processEvents();
                EXPECT_EQ(pick->findChild<fw::Showgrid*>()->currentKey(), typed);
                delete pick;
            }
            return double(t.nsecsElapsed()) / 1e6;
        };
        auto checksOf = [&](int n) {
            QElapsedTimer t;
            t.start();
            for (int i = 0; i < n; ++i) {
                w->code->setValue(key(1 + (i * 7919) % sizes[k]));
                EXPECT_TRUE(w->code->text1()->valid());
            }
            return double(t.nsecsElapsed()) / 1e6;
        };
        picks(2);  // warm
        checksOf(100);
        pickMs[k] = checkMs[k] = 1e300;
        for (int r = 0; r < 3; ++r) {
            pickMs[k] = std::min(pickMs[k], picks(opens));
            checkMs[k] = std::min(checkMs[k], checksOf(checks));
        }
        delete w;
    }
    const double small = pickMs[0] + checkMs[0], large = pickMs[1] + checkMs[1];
    std::printf("lookup_pick: %d pick-list openings and %d code checks, 1,000 goods %.1f ms (picks %.1f, checks %.1f), "
                "100,000 goods %.1f ms (picks %.1f, checks %.1f), ratio %.2f\n",
                opens, checks, small, pickMs[0], checkMs[0], large, pickMs[1], checkMs[1], large / small);
    EXPECT_LE(large / small, 1.5);
}

}  // namespace
}  // namespace zq
