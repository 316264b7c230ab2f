#pragma once
// The tax-rate dialogs "請輸入稅率" of the stock documents: a rate box
// "99999.99" between "稅率" and "％", OK and cancel. A member binds the box
// to the header's `taxrate` (named by its TaxRateRequest, or a fixed field)
// or leaves it unbound at 5.00; a member that answers gives "Y" and the rate
// in 8 characters with 2 decimals after OK, one blank after cancel. A rate
// typed into a bound box reaches the header when the box is left; cancel
// gives a member that answers its opening rate back.
#include <QString>

#include "framework/stdforms.h"
#include "runtime/windows.h"

namespace zq::fw {
class Getkey;
class Scmdbtn;
}  // namespace zq::fw

namespace zq::shipments {

// The field a tax-rate dialog edits ("view.column") and the caller's mode.
struct TaxRateRequest {
    QString field = {};
    int mode = fw::ModeEdit;
};

struct TaxRateMember {
    // The bound field as "view.column"; empty with `boundByArgument`: the
    // caller's TaxRateRequest names it and gives the mode; empty otherwise:
    // unbound.
    QString field;
    bool boundByArgument = false;
    bool answers = true;
};

// "Y" and the rate right-aligned in 8 characters with 2 decimals.
QString taxRateAnswer(const Decimal& rate);

class TaxRateDialog : public fw::StdForms {
    Q_OBJECT

public:
    TaxRateDialog(const TaxRateMember& member, const rt::WindowArgs& args);

    fw::Getkey* rateField() const { return m_rate; }
    fw::Scmdbtn* okButton() const { return m_ok; }
    fw::Scmdbtn* cancelButton() const { return m_cancel; }

private:
    fw::Getkey* m_rate;
    fw::Scmdbtn* m_ok;
    fw::Scmdbtn* m_cancel;
};

void registerTaxRateDialogs();

}  // namespace zq::shipments
