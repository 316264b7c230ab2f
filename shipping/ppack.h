#pragma once
// The packing list print `ppack` "PACKING列印" (modeless): the packing list
// current in the packing list window over packing_v and paitem_v, in carton
// order, on rppacka or an own layout, with the cartons in English words and
// the quantities totalled per unit.
#include "printing/docprint.h"

namespace zq::shipping {

class Ppack : public printing::DocPrint {
    Q_OBJECT

public:
    explicit Ppack(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* numberKind() const { return m_gtype; }  // 貨號種類 1 … 3

protected:
    QString standardLayout() const override { return QStringLiteral("rppacka"); }
    QVector<db::FieldDef> rowFields() const override;
    QVector<printing::PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) override;

private:
    fw::Opkey* m_gtype;
};

}  // namespace zq::shipping
