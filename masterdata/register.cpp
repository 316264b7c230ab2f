#include "masterdata/register.h"

#include "framework/lookups.h"
#include "masterdata/addredit.h"
#include "masterdata/addrtran.h"
#include "masterdata/codetables.h"
#include "masterdata/seeksup.h"
#include "masterdata/sup.h"
#include "runtime/windows.h"

namespace zq::md {

void registerWindows() {
    rt::registerWindow(QStringLiteral("addredit"), [](const rt::WindowArgs& a) -> QWidget* { return new AddrEdit(a); });
    rt::registerWindow(QStringLiteral("addrtran"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new AddrTran(a)); });
    rt::registerWindow(QStringLiteral("curtype"), codeTableCreator(QStringLiteral("curtype")));
    rt::registerWindow(QStringLiteral("kind"), codeTableCreator(QStringLiteral("kind")));
    rt::registerWindow(QStringLiteral("sales"), codeTableCreator(QStringLiteral("sales")));
    rt::registerWindow(QStringLiteral("stock"), codeTableCreator(QStringLiteral("stock")));
    rt::registerWindow(QStringLiteral("seeksales"), codePickCreator(QStringLiteral("seeksales")));
    rt::registerWindow(QStringLiteral("seekstock"), codePickCreator(QStringLiteral("seekstock")));
    rt::registerWindow(QStringLiteral("sup"), [](const rt::WindowArgs& a) -> QWidget* { return new SupWindow(a); });
    rt::registerWindow(QStringLiteral("seeksup"), makeSeeksup);
    rt::registerWindow(QStringLiteral("supcopy"), [](const rt::WindowArgs& a) -> QWidget* { return fw::asModal(new SupCopy(a)); });
}

}  // namespace zq::md
