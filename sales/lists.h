#pragma once
// The list windows of quotations and customer orders: query windows,
// pick and select lists, recent prices and browse-all windows, each a
// member of its framework family.

namespace zq::sales {

// Registers them in the window factory.
void registerLists();

}  // namespace zq::sales
