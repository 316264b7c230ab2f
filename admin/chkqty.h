#pragma once
// The shipped-quantity recheck `chkqty`: the shipped quantity of the
// customer-order lines of a range of orders, recomputed from the shipping
// invoice lines.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::db {
class Database;
}
namespace zq::fw {
class PchoiceW;
}

namespace zq::admin {

// Sets `shipqty` of every order line (st.sitem) whose order number lies
// from `from` to `to` (both included, compared as the 10-character keys)
// to the sum of `tradeqty` of the invoice lines (tr.iitem) with the same
// order number, goods and ship date, 0 where there are none; each of two
// order lines with the same key gets the whole total. One transaction over
// ST and TR: a failure leaves every line as it was. Throws db::DbError.
void recheckShipped(db::Database& d, const QString& from, const QString& to);

class ChkqtyWindow : public fw::StdForms {
    Q_OBJECT
public:
    explicit ChkqtyWindow(const rt::WindowArgs& args = {});
    fw::PchoiceW* range() const { return m_range; }
    // OK: the recheck over the chosen range.
    void run();

private:
    fw::PchoiceW* m_range;
};

}  // namespace zq::admin
