#pragma once
// The document prints of quotations and customer orders, on the document
// print frame: the quotation print `pquot` "客戶報價列印" over quot_v and
// qitem_v (four standard layouts, item-number kind, line order) and the
// order print `psalc` "客戶訂單列印" over salc_v and sitem_v (item-number
// kind, unit prices, the total in English words).
#include "printing/docprint.h"

namespace zq::sales {

class Pquot : public printing::DocPrint {
    Q_OBJECT

public:
    explicit Pquot(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* printKind() const { return m_style; }  // 列印種類 1 … 4
    fw::Opkey* numberKind() const { return m_gtype; }  // 貨號種類 1 … 3
    fw::Opkey* order() const { return m_index; }       // 排列方式 1 項次, 2 貨號

protected:
    QString standardLayout() const override;
    QVector<db::FieldDef> rowFields() const override;
    QVector<printing::PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) override;

private:
    fw::Opkey* m_style;
    fw::Opkey* m_gtype;
    fw::Opkey* m_index;
};

class Psalc : public printing::DocPrint {
    Q_OBJECT

public:
    explicit Psalc(const rt::WindowArgs& args = {});
    static printing::PrintInputs inputs();
    fw::Opkey* numberKind() const { return m_gtype; }  // 貨號種類 1 … 3
    fw::Opkey* prices() const { return m_priyes; }     // 單價列印 1 是, 2 否

protected:
    QString standardLayout() const override { return QStringLiteral("rpsalcA"); }
    QVector<db::FieldDef> rowFields() const override;
    QVector<printing::PrintRow> build(const db::Cursor& header, db::Cursor& lines, QVariantMap& values) override;

private:
    fw::Opkey* m_gtype;
    fw::Opkey* m_priyes;
};

}  // namespace zq::sales
