/*
 * Ties the window names of this module to the functions that create them: plain openers go in
 * directly, reports through reports::reportCreator, the list windows through registerLists, and
 * one dialog through a lambda.
 */
#include "accounts/register.h"

#include "accounts/cashin.h"
#include "accounts/cashout.h"
#include "accounts/cashsale.h"
#include "accounts/cheque.h"
#include "accounts/lists.h"
#include "accounts/statements.h"
#include "framework/lookups.h"
#include "runtime/windows.h"

namespace zq::accounts {

void registerWindows() {
    rt::registerWindow(QStringLiteral("cashin"), openCashin);
    rt::registerWindow(QStringLiteral("cashout"), openCashout);
    rt::registerWindow(QStringLiteral("cashckin"), openCashckin);
    rt::registerWindow(QStringLiteral("cashckot"), openCashckot);
    rt::registerWindow(QStringLiteral("getmoney"), openGetmoney);
    registerLists();
    rt::registerWindow(QStringLiteral("pctmde"), reports::reportCreator(pctmdeDesc));
    rt::registerWindow(QStringLiteral("ptctmde"), reports::reportCreator(ptctmdeDesc));
    rt::registerWindow(QStringLiteral("pcashin"), reports::reportCreator(pcashinDesc));
    rt::registerWindow(QStringLiteral("pcashout"), reports::reportCreator(pcashoutDesc));
    // The pctmde report opens this dialog by name through fw::callWindow and uses its answer, so
    // the name has to match.
    rt::registerWindow(QStringLiteral("fdebit"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new Fdebit(a)); });
}

}  // namespace zq::accounts
