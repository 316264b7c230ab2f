/*
 * Ties window names to the functions that describe the period and statistical reports, so that a
 * window can be created from its name. Each entry wraps one description function with
 * reportCreator and passes the result to the window factory.
 */
#include "reports/register.h"

#include "reports/itemlists.h"
#include "reports/openlists.h"
#include "reports/orderlists.h"
#include "reports/paylists.h"
#include "reports/statements.h"
#include "reports/statistics.h"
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
    rt::registerWindow(QStringLiteral("ptotoutc"), reportCreator(ptotoutcDesc));
    rt::registerWindow(QStringLiteral("ptotoutg"), reportCreator(ptotoutgDesc));
    rt::registerWindow(QStringLiteral("ptotscc"), reportCreator(ptotsccDesc));
    rt::registerWindow(QStringLiteral("ptotscg"), reportCreator(ptotscgDesc));
    rt::registerWindow(QStringLiteral("pdayia"), reportCreator(pdayiaDesc));
    rt::registerWindow(QStringLiteral("pdayig"), reportCreator(pdayigDesc));
    rt::registerWindow(QStringLiteral("pdayib"), reportCreator(pdayibDesc));
    rt::registerWindow(QStringLiteral("pdayoc"), reportCreator(pdayocDesc));
    rt::registerWindow(QStringLiteral("pdayob"), reportCreator(pdayobDesc));
    // This entry and the next share one builder in paylists.cpp, so a change made there for
    // payments also reaches the customer receipts.
    rt::registerWindow(QStringLiteral("pdaysis"), reportCreator(pdaysisDesc));
    rt::registerWindow(QStringLiteral("pdayci"), reportCreator(pdayciDesc));
    // The name registered here equals the `name` in the description; change both together.
    rt::registerWindow(QStringLiteral("pinptot"), reportCreator(pinptotDesc));
    rt::registerWindow(QStringLiteral("psupde"), reportCreator(psupdeDesc));
    rt::registerWindow(QStringLiteral("pctmde2"), reportCreator(pctmde2Desc));
    // Do not take the layout from the window name: this window prints `rptctmde2` or `rptctmde3`,
    // and `rpctmde2` belongs to the window registered just before.
    rt::registerWindow(QStringLiteral("ptctmde1"), reportCreator(ptctmde1Desc));
}

}  // namespace zq::reports
