#pragma once
// The list windows of the document register, members of the framework's
// families: the query window `docnotefmt`, the select list `lookdocnote`
// of a query by topic and the pick list `seekdoc` of document numbers.
namespace zq::shipping {

// Registers them in the window factory.
void registerDocLists();

}  // namespace zq::shipping
