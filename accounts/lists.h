#pragma once
// The list windows of the write-offs: the query windows with their result
// lists, the pick lists of the number fields and the browse-all windows,
// for receipts (cashin) and payments (cashout); members of the framework's
// list families.

namespace zq::accounts {

void registerLists();

}  // namespace zq::accounts
