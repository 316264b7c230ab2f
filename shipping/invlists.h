#pragma once
// The list windows of shipping invoices and packing lists: the query
// windows invosfmt and packsfmt, the pick lists seekinvo and seekpack, the
// select lists lookinvo and lookpack, the recent invoice prices lookiprice
// and the browse-all windows lookinvobrs and lookpackbrs, each a member of
// its framework family.

namespace zq::shipping {

// Registers them in the window factory.
void registerInvoiceLists();

}  // namespace zq::shipping
