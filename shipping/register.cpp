#include "shipping/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "shipping/faxbook.h"
#include "shipping/faxlists.h"
#include "shipping/pfaxbook.h"

namespace zq::shipping {

void registerWindows() {
    registerFaxLists();
    rt::registerWindow(QStringLiteral("faxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new FaxbookWindow(a)); });
    rt::registerWindow(QStringLiteral("pfaxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PfaxbookWindow(a)); });
}

}  // namespace zq::shipping
