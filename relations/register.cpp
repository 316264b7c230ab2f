#include "relations/register.h"

#include "relations/addmsg.h"
#include "relations/lists.h"
#include "relations/prints.h"
#include "relations/registry.h"
#include "relations/svevent.h"
#include "runtime/windows.h"

namespace zq::relations {

void registerWindows() {
    registerLists();
    rt::registerWindow(QStringLiteral("svevent"), makeSvevent);
    rt::registerWindow(QStringLiteral("wkmsg"), makeWkmsg);
    rt::registerWindow(QStringLiteral("registry"), makeRegistry);
    rt::registerWindow(QStringLiteral("wkregistry"), makeWkregistry);
    rt::registerWindow(QStringLiteral("newsvevent"), makeNewsvevent);
    rt::registerWindow(QStringLiteral("newwkmsg"), makeNewwkmsg);
    rt::registerWindow(QStringLiteral("addmsg"), makeAddmsg);
    rt::registerWindow(QStringLiteral("looksvev1"), makeLooksvev1);
    registerPrints();
}

}  // namespace zq::relations
