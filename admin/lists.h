#pragma once
// The lists of system administration: the user pick list `seekuser`, the
// help entry pick list `seekhelp` and the help entry browse `lookhelp`.
namespace zq::admin {

void registerLists();

}  // namespace zq::admin
