#pragma once
// The shipping invoice print `pinvo` "INVOICE列印" (modeless): the invoice
// current in the invoice window over invoice_v and iitem_v, on the
// commercial invoice rpinvoA or an own layout, with the amounts in English
// words and the shipped quantities totalled per unit.
#include "printing/docprint.h"

namespace zq::shipping {

class Pinvo : public printing::DocPrint {
    Q_OBJECT

public:
    explicit Pinvo(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* numberKind() const { return m_gtype; }  // 貨號種類 1 … 3

protected:
    QString standardLayout() const override { return QStringLiteral("rpinvoA"); }
    QVector<db::FieldDef> rowFields() const override;
    QVector<printing::PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) override;

private:
    fw::Opkey* m_gtype;
};

}  // namespace zq::shipping
