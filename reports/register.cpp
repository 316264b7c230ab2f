#include "reports/register.h"

#include "reports/openlists.h"
#include "reports/orderlists.h"
#include "runtime/windows.h"

namespace zq::reports {

void registerWindows() {
    rt::registerWindow(QStringLiteral("pdquot"), reportCreator(pdquotDesc));
    rt::registerWindow(QStringLiteral("pdsalc"), reportCreator(pdsalcDesc));
    rt::registerWindow(QStringLiteral("pdsalcc"), reportCreator(pdsalccDesc));
    rt::registerWindow(QStringLiteral("pdscout"), reportCreator(pdscoutDesc));
    rt::registerWindow(QStringLiteral("pscbalc"), reportCreator(pscbalcDesc));
    rt::registerWindow(QStringLiteral("pscbalc2"), reportCreator(pscbalc2Desc));
    rt::registerWindow(QStringLiteral("pdout"), reportCreator(pdoutDesc));
    rt::registerWindow(QStringLiteral("pdoutc"), reportCreator(pdoutcDesc));
}

}  // namespace zq::reports
