#pragma once
// The stock reports: goods stock `pgqty`, stock by warehouse `pdgqty` and
// the moves of one goods item `pgio`. Each run gathers its report table,
// prints it with its report variables and erases it.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "masterdata/ctmprint.h"

namespace zq::md {

// The goods code range `pchoice_w1` of a print window.
fw::PchoiceW* goodsRangeChooser(QWidget* parent);
// The kind box `kindno` of a print window: the kinds of goods in the kind
// table's stored order, none chosen.
fw::Combo* kindBox(fw::StdForms* window);

// Unit kinds of the option "單位種類".
enum UnitKind { UnitLarge = 1, UnitMedium = 2, UnitBase = 3 };
// "大單位", "中單位" or "單位".
QString unitText(int unitKind);

class PgqtyWindow : public PrintWindow {
    Q_OBJECT

public:
    explicit PgqtyWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();

    fw::PchoiceW* goodsRange() const { return m_goods; }
    fw::Combo* kind() const { return m_kind; }
    fw::Opkey* unit() const { return m_unit; }
    fw::Opkey* printZero() const { return m_zero; }     // 1 是, 2 否
    fw::Opkey* printStopped() const { return m_stop; }  // 1 是, 2 否

    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::PchoiceW* m_goods;
    fw::Combo* m_kind;
    fw::Opkey* m_unit;
    fw::Opkey* m_zero;
    fw::Opkey* m_stop;
};

class PdgqtyWindow : public PrintWindow {
    Q_OBJECT

public:
    explicit PdgqtyWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();

    fw::PchoiceW* goodsRange() const { return m_goods; }
    fw::PchoiceW* stockRange() const { return m_stock; }
    fw::Combo* kind() const { return m_kind; }
    fw::Opkey* unit() const { return m_unit; }
    fw::Opkey* printMode() const { return m_mode; }  // 1 庫存為零不印, 2 停產不印
    fw::Chkbox* weight() const { return m_weight; }      // 列印重量
    fw::Chkbox* noSubtotal() const { return m_nosub; }   // 不印小計
    fw::Getkey* endDate() const { return m_enddate; }    // 計算止日

    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    void weightToggled();

    fw::PchoiceW* m_goods;
    fw::PchoiceW* m_stock;
    fw::Combo* m_kind;
    fw::Opkey* m_unit;
    fw::Opkey* m_mode;
    fw::Chkbox* m_weight;
    fw::Chkbox* m_nosub;
    fw::Getkey* m_enddate;
};

class PgioWindow : public PrintWindow {
    Q_OBJECT

public:
    explicit PgioWindow(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();

    fw::Fgetkey* goods() const { return m_goods; }
    fw::Getkey* goodsName() const { return m_name; }
    fw::PchoiceX* period() const { return m_period; }
    fw::Combo* stock() const { return m_stock; }  // item data: stno

    // Shows the name of the goods code typed, when it is on file.
    void showName();
    void run(int kind, int first, int last, const QString& exportScript) override;

private:
    fw::Fgetkey* m_goods;
    fw::Getkey* m_name;
    fw::PchoiceX* m_period;
    fw::Combo* m_stock;
};

}  // namespace zq::md
