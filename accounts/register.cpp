#include "accounts/register.h"

#include "accounts/cashin.h"
#include "accounts/cashout.h"
#include "accounts/cheque.h"
#include "runtime/windows.h"

namespace zq::accounts {

void registerWindows() {
    rt::registerWindow(QStringLiteral("cashin"), openCashin);
    rt::registerWindow(QStringLiteral("cashout"), openCashout);
    rt::registerWindow(QStringLiteral("cashckin"), openCashckin);
    rt::registerWindow(QStringLiteral("cashckot"), openCashckot);
}

}  // namespace zq::accounts
