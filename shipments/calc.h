#pragma once
// The line calculators of the stock documents: the quantity calculators
// (large packs × conversion + middle packs × conversion + loose count), the
// factor calculator `getoqtyw`, the cost-by-rate dialog `getcost` and the
// batch discount rate `getdiscrate`. They read no table but `goods` (getcost)
// and answer fixed-width texts.
#include <QString>

#include "documents/packs.h"
#include "framework/stdforms.h"
#include "platform/db/decimal.h"
#include "runtime/windows.h"

namespace zq::db {
class Cursor;
}
namespace zq::fw {
class Getkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::shipments {

// A member: its caption, and whether it multiplies five labelled factors
// (getoqtyw).
struct QuantityMember {
    QString caption;
    bool factors = false;
};

class QuantityCalculator : public fw::StdForms {
    Q_OBJECT

public:
    QuantityCalculator(const QuantityMember& member, const rt::WindowArgs& args);

    // Boxes by objectName: qty1, quan1, qty2, quan2, qty4, total.
    fw::Getkey* box(const QString& name) const;
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* quitButton() const { return m_quit; }
    fw::Scmdbtn* computeButton() const { return m_compute; }

private:
    Decimal compute() const;

    QuantityMember m_member;
    PackFigures m_figures;
    int m_decimals = 0;  // setting 1/250
    int m_factorDecimals[5] = {};
    fw::Scmdbtn* m_ok;
    fw::Scmdbtn* m_quit;
    fw::Scmdbtn* m_compute;
};

// ---- getcost and getdiscrate ----

// "Y", the cost in 14 characters with 4 decimals and the rate in 10 with 4.
QString getcostAnswer(const Decimal& cost, const Decimal& rate);
// "Y" and the rate in 8 characters with 2 decimals.
QString getdiscrateAnswer(const Decimal& rate);

// "輸入折數": base cost (scost by setting 1/328 "0", else cost, of the goods
// its request names), a rate, and base × rate / 100 to the unit-price decimals.
struct GetCostRequest {
    QString goodno = {};
};

class GetCost : public fw::StdForms {
    Q_OBJECT

public:
    explicit GetCost(const rt::WindowArgs& args);
    fw::Getkey* baseField() const { return m_base; }
    fw::Getkey* rateField() const { return m_rate; }
    fw::Getkey* costField() const { return m_cost; }
    fw::Scmdbtn* tryButton() const { return m_try; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* quitButton() const { return m_quit; }

private:
    Decimal cost() const;
    fw::Getkey *m_base, *m_rate, *m_cost;
    fw::Scmdbtn *m_try, *m_ok, *m_quit;
};

// "請輸入折數": a rate starting at 100.
class GetDiscrate : public fw::StdForms {
    Q_OBJECT

public:
    explicit GetDiscrate(const rt::WindowArgs& args);
    fw::Getkey* rateField() const { return m_rate; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* quitButton() const { return m_quit; }

private:
    fw::Getkey* m_rate;
    fw::Scmdbtn *m_ok, *m_quit;
};

void registerCalculators();

}  // namespace zq::shipments
