#pragma once
// The bed of the sales slip and return window tests: a built ST with the
// program date 2024-03-01, the amount and price settings the figures are
// written with and the stock document windows registered; stand-ins gone
// afterwards.
#include "sales/docbed.h"
#include "shipments/register.h"

namespace zq::test {

class StockWindowBed : public DocWindowBed {
public:
    StockWindowBed()
        : DocWindowBed(QDate(2024, 3, 1), shipments::registerWindows,
                       {{u'1', 241, "0"}, {u'1', 242, "2"}, {u'1', 244, "0"}, {u'1', 31, "1"}}) {}
};

}  // namespace zq::test
