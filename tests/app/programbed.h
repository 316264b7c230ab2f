#pragma once
// A fresh program folder with all five of the program's databases built.
#include <gtest/gtest.h>

#include "framework/recordbed.h"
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

}  // namespace zq::test
