#pragma once
// The goods list print `pgoods`: a code range of goods, optionally of one
// kind, on one of seven report layouts.
#include <QString>

#include "framework/controls.h"
#include "masterdata/ctmprint.h"

namespace zq::md {

class PgoodsWindow : public PrintWindow {
    Q_OBJECT

public:
    explicit PgoodsWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    ~PgoodsWindow() override;

    fw::PchoiceW* goodsRange() const { return m_goods; }
    fw::Combo* kind() const { return m_kind; }
    fw::Opkey* reportType() const { return m_type; }  // 1 一般表格 … 7 圖片表(含成本)

    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::PchoiceW* m_goods;
    fw::Combo* m_kind;
    fw::Opkey* m_type;
};

}  // namespace zq::md
