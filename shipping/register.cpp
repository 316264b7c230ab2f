#include "shipping/register.h"

#include "framework/lookups.h"
#include "runtime/windows.h"
#include "shipping/doclists.h"
#include "shipping/docnote.h"
#include "shipping/faxbook.h"
#include "shipping/faxlists.h"
#include "shipping/packing.h"
#include "shipping/getsmark.h"
#include "shipping/pfaxbook.h"
#include "shipping/phrase.h"
#include "shipping/smark.h"

namespace zq::shipping {

void registerWindows() {
    rt::registerWindow(QStringLiteral("packing"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PackingWindow(a)); });
    registerFaxLists();
    rt::registerWindow(QStringLiteral("faxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new FaxbookWindow(a)); });
    rt::registerWindow(QStringLiteral("pfaxbook"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new PfaxbookWindow(a)); });
    registerPhrases();
    registerMarks();
    rt::registerWindow(QStringLiteral("getsmark"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetSmark(a)); });
    registerDocnote();
    registerDocLists();
}

}  // namespace zq::shipping
