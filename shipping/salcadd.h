#pragma once
// The batch pick `salcadd` "訂單整批代入" of the shipping invoice: the open
// order lines (shipped less than ordered) within the ranges of order date,
// order number, ship date, customer and goods and of one currency (blank:
// all) are read into the invoice's work table (named in its request), where
// the user ticks those that become invoice lines. It writes nothing to the
// databases; "放棄作業" empties the work table.
#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Combo;
class PchoiceW;
class PchoiceX;
class Xbrowse;
}  // namespace zq::fw

namespace zq::shipping {

// The invoice's work table: its file and its alias.
struct SalcaddRequest {
    QString path = {};
    QString alias = {};
};

class Salcadd : public fw::StdForms {
    Q_OBJECT

public:
    explicit Salcadd(const rt::WindowArgs& args);

    fw::PchoiceX* orderDates() const { return m_orderDates; }
    fw::PchoiceW* orders() const { return m_orders; }
    fw::PchoiceX* shipDates() const { return m_shipDates; }
    fw::PchoiceW* customers() const { return m_customers; }
    fw::PchoiceW* goods() const { return m_goods; }
    fw::Combo* currency() const { return m_currency; }
    fw::Xbrowse* list() const { return m_list; }

    void read();
    void tickAll();
    void confirm();
    void abandon();

private:
    db::Cursor& rows();

    QString m_alias;
    fw::PchoiceX* m_orderDates;
    fw::PchoiceW* m_orders;
    fw::PchoiceX* m_shipDates;
    fw::PchoiceW* m_customers;
    fw::PchoiceW* m_goods;
    fw::Combo* m_currency;
    fw::Xbrowse* m_list;
};

}  // namespace zq::shipping
