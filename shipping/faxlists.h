#pragma once
// The list windows of the fax and e-mail book: the query window faxsfmt,
// the pick list seekfax, the select list lookfax and the browse-all window
// lookfaxbrs, each a member of its framework family.

namespace zq::shipping {

// Registers them in the window factory.
void registerFaxLists();

}  // namespace zq::shipping
