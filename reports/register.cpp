#include "reports/register.h"

#include "reports/orderlists.h"
#include "runtime/windows.h"

namespace zq::reports {

void registerWindows() {
    rt::registerWindow(QStringLiteral("pdquot"), reportCreator(pdquotDesc));
    rt::registerWindow(QStringLiteral("pdsalc"), reportCreator(pdsalcDesc));
    rt::registerWindow(QStringLiteral("pdsalcc"), reportCreator(pdsalccDesc));
    rt::registerWindow(QStringLiteral("pdscout"), reportCreator(pdscoutDesc));
}

}  // namespace zq::reports
