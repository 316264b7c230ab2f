/*
 * Decides a window's opening at the moment it is asked for: the creator that withRight returns
 * calls rightToOpen first and gives back null on refusal.
 */
#include "admin/rights.h"

#include "runtime/menu.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"

namespace zq::admin {

bool rightToOpen(int column, int row) {
    if (!rt::isgetright(column, row)) return true;
    msgbox(txt(u"S 使用權限不足,不可使用此功能"));
    return false;
}

rt::WindowCreator withRight(int column, int row, rt::WindowCreator make) {
    return [column, row, make = std::move(make)](const rt::WindowArgs& a) -> QWidget* {
        // A column or row of 0 or less means no menu pair came along.
        const bool own = a.menuColumn <= 0 || a.menuRow <= 0;
        if (!rightToOpen(own ? column : a.menuColumn, own ? row : a.menuRow)) return nullptr;
        return make(a);
    };
}

}  // namespace zq::admin
