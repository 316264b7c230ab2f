#include "relations/register.h"

#include "relations/addmail.h"
#include "relations/dial.h"
#include "relations/mailctm.h"
#include "relations/sms.h"
#include "relations/tunknow.h"
#include "runtime/windows.h"

namespace zq::relations {

void registerWindows() {
    rt::registerWindow(QStringLiteral("callout"), makeCallout);
    rt::registerWindow(QStringLiteral("phonecall"), makePhonecall);
    rt::registerWindow(QStringLiteral("tunknow"), makeTunknow);
    rt::registerWindow(QStringLiteral("addmail"), makeAddmail);
    rt::registerWindow(QStringLiteral("mailctm"), makeMailctm);
    rt::registerWindow(QStringLiteral("sms"), makeSms);
}

}  // namespace zq::relations
