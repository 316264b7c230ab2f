/*
 * Binds the system names of the customer relations windows to the functions that build them.
 * Nothing is built here: a maker runs when its window is opened by name.
 */
#include "relations/register.h"

#include "relations/addmail.h"
#include "relations/addmsg.h"
#include "relations/dial.h"
#include "relations/lists.h"
#include "relations/mailctm.h"
#include "relations/prints.h"
#include "relations/registry.h"
#include "relations/sms.h"
#include "relations/svevent.h"
#include "relations/tunknow.h"
#include "runtime/windows.h"

namespace zq::relations {

void registerWindows() {
    registerLists();
    // Other code opens windows by these strings, so a change here must be made there too. The
    // board descriptions, for example, name newsvevent and newwkmsg as their dialogs, and the
    // board's dial button calls phonecall.
    rt::registerWindow(QStringLiteral("svevent"), makeSvevent);
    rt::registerWindow(QStringLiteral("wkmsg"), makeWkmsg);
    rt::registerWindow(QStringLiteral("registry"), makeRegistry);
    rt::registerWindow(QStringLiteral("wkregistry"), makeWkregistry);
    rt::registerWindow(QStringLiteral("newsvevent"), makeNewsvevent);
    rt::registerWindow(QStringLiteral("newwkmsg"), makeNewwkmsg);
    rt::registerWindow(QStringLiteral("addmsg"), makeAddmsg);
    rt::registerWindow(QStringLiteral("looksvev1"), makeLooksvev1);
    // Registers the print windows under their own names and declares their layouts.
    registerPrints();
    rt::registerWindow(QStringLiteral("callout"), makeCallout);
    rt::registerWindow(QStringLiteral("phonecall"), makePhonecall);
    rt::registerWindow(QStringLiteral("tunknow"), makeTunknow);
    rt::registerWindow(QStringLiteral("addmail"), makeAddmail);
    rt::registerWindow(QStringLiteral("mailctm"), makeMailctm);
    rt::registerWindow(QStringLiteral("sms"), makeSms);
}

}  // namespace zq::relations
