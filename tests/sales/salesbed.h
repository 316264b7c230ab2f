#pragma once
// The bed of the quotation and order window tests: a built ST with the
// program date 2024-01-05, the sales windows registered and setting 3/35
// "02"; stand-ins for the windows other parts provide, gone afterwards.
#include <gtest/gtest.h>

#include <QDate>
#include <QHash>

#include <functional>

#include "framework/recordbed.h"
#include "masterdata/mdbed.h"
#include "sales/register.h"

namespace zq::test {

class SalesDocBed : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        rt::state()._xtoday = QDate(2024, 1, 5);
        setSetting(u'3', 35, QStringLiteral("02"));
        sales::registerWindows();
    }
    void TearDown() override {
        RecordBed::TearDown();
        fakes.clear();
    }
    // Settings 1/n, each position with its value.
    static void settings1(std::initializer_list<std::pair<int, const char*>> values) {
        for (auto [pos, v] : values) setSetting(u'1', pos, QString::fromLatin1(v));
    }
    // Registers a stand-in `name` that notes its arguments, runs `act` and answers `answer`.
    void fake(const QString& name, QString answer = {}, std::function<void()> act = {}) {
        fakes.add(name, std::move(answer), std::move(act));
    }

    FakeWindows fakes;
    QHash<QString, QVariantList>& fakeArgs = fakes.args;
};

}  // namespace zq::test
