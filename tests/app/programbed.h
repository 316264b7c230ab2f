#pragma once
// A fresh program folder with all five of the program's databases built.
#include <gtest/gtest.h>

#include "app/windowset.h"
#include "framework/recordbed.h"
#include "runtime/menu.h"
#include "runtime/windows.h"
#include "schema/builders.h"
#include "schema/schema.h"

namespace zq::test {

class ProgramBed : public RecordBed {
public:
    void SetUp() override {
        RecordBed::SetUp();
        if (HasFatalFailure()) return;
        for (const char* name : {"tr", "wk", "ck", "cr"}) {
            QString error;
            ASSERT_TRUE(schema::buildDatabase(rt::database(), schema::registry(), QString::fromLatin1(name), {}, &error))
                << error.toStdString();
        }
    }
};

// The program's windows registered, on both engines; a window opened as
// its menu item opens it.
class ProgramWindowsBed : public OnEngines<ProgramBed> {
public:
    void SetUp() override {
        OnEngines::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        registerProgramWindows();
    }
    void TearDown() override {
        closeWindows();
        OnEngines::TearDown();
    }
    static QWidget* openFromMenu(const char* name) {
        for (const rt::MenuItem& m : rt::menuItems())
            if (m.window && QLatin1String(m.window) == QLatin1String(name))
                return rt::openWindow(QString::fromLatin1(name), m.column, m.row);
        ADD_FAILURE() << name << " is on no menu bar";
        return nullptr;
    }
};

}  // namespace zq::test
