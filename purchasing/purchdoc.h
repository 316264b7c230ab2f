#pragma once
// Header rules the purchase documents (receipt and return) share: the tax
// rules with the header tax in whole units, and what the supplier's code
// fills in when it is left.
#include "shipments/tax.h"

namespace zq::db {
class Cursor;
}

namespace zq::purchasing {

// The settings' tax rules, the header tax computed in whole units.
shipments::TaxRules purchaseTaxRules();

// The supplier `sup` (positioned on the header's code) fills the header:
// the payment text always ("貨到" or "月結", the pay days and " 天內期票"),
// a blank delivery address with the company's address, and an account
// month whose first 4 characters are blank from the supplier's closing day
// and the document date (the program date when it has none).
void fillFromSupplier(db::Cursor& header, const db::Cursor& sup);

}  // namespace zq::purchasing
