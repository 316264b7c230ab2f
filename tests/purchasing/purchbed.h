#pragma once
// The engine set-up the fixtures of the purchase document windows share: a
// built program folder on SQLite or (when ZQ_TEST_PG names a server)
// PostgreSQL, the windows registered, the program date 2024-03-01 and the
// decimals and tax settings both windows start from.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDate>
#include <QTest>

#include "dbtest.h"
#include "gridtyping.h"
#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "masterdata/register.h"
#include "platform/db/cursor.h"
#include "purchasing/register.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "shipments/register.h"

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace zq::test {

// Window `w` made active, a new document begun with its New button and the
// number R1 and the supplier S1 typed in.
template <class W>
W* typedNew(W* w) {
    if (!w) return nullptr;
    w->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(w->window()));
    QTest::mouseClick(w->cmd()->button("newbtn"), Qt::LeftButton);
    typeIntoField(w->edit("tradeno"), "R1");
    typeIntoField(w->edit("supno"), "S1");
    return w;
}

class PurchBed : public OnEngines<> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        rt::state()._xtoday = QDate(2024, 3, 1);
        for (auto [pos, v] : {std::pair{241, "0"}, {242, "2"}, {244, "0"}, {31, "1"}})
            setSetting(u'1', pos, QString::fromLatin1(v));
        for (auto [pos, v] : {std::pair{134, "0"}, {140, "0"}, {142, "0"}}) setSetting(u'5', pos, QString::fromLatin1(v));
        md::registerWindows();
        shipments::registerWindows();
        purchasing::registerWindows();
    }
    void TearDown() override {
        OnEngines::TearDown();
        fakes.clear();
        for (const char* name : {"input", "inpback"}) rt::unregisterWindow(name);
        rt::State& st = rt::state();
        for (QString* v : {&st.cTradeno, &st.cSupno, &st.cSelgoodno, &st.cIgoodno, &st.cIbgoodno, &st.cTfile})
            v->clear();
    }
    static void exec(const QString& sql, const QVariantList& values = {}) { rt::database().exec(sql, values); }
    static QVariant scalar(const QString& sql, const QVariantList& values = {}) {
        return rt::database().scalar(sql, values);
    }

    FakeWindows fakes;
};

}  // namespace zq::test
