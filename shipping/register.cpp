#include "shipping/register.h"

#include "runtime/windows.h"
#include "shipping/docnote.h"
#include "shipping/doclists.h"
#include "shipping/getsmark.h"
#include "shipping/phrase.h"
#include "shipping/smark.h"
#include "framework/lookups.h"

namespace zq::shipping {

void registerWindows() {
    registerPhrases();
    registerMarks();
    rt::registerWindow(QStringLiteral("getsmark"),
                       [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new GetSmark(a)); });
    registerDocnote();
    registerDocLists();
}

}  // namespace zq::shipping
