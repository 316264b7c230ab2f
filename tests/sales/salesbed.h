#pragma once
// The bed of the quotation and order window tests: a built ST with the
// program date 2024-01-05, setting 3/35 "02" and the sales windows
// registered; stand-ins gone afterwards.
#include "docbed.h"
#include "sales/register.h"

namespace zq::test {

class SalesDocBed : public DocWindowBed {
public:
    SalesDocBed() : DocWindowBed(QDate(2024, 1, 5), sales::registerWindows, {{u'3', 35, "02"}}) {}
};

}  // namespace zq::test
