/*
 * Opens the view with its code and name columns first, then returns the dialog made by asModal()
 * rather than the PickWindow itself.
 */
#include "masterdata/seeksup.h"

#include "framework/lookups.h"
#include "framework/pickgrid.h"

namespace zq::md {

QWidget* makeSeeksup(const rt::WindowArgs& args) {
    auto* w = new fw::PickWindow(QStringLiteral("seeksup"), QStringLiteral("廠商選擇視窗"), args);
    w->openPickView(QStringLiteral("sup_sv"), {{QStringLiteral("supno"), QStringLiteral("廠商代號")},
                                              {QStringLiteral("supname"), QStringLiteral("廠  商  名  稱")}});
    return fw::asModal(w);
}

}  // namespace zq::md
