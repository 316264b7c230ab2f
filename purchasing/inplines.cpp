// The purchase receipt's own line rules: the goods code check with its quick
// add, default price and units, the cells that fill a line on entry, and the
// batch add. They change the buffers only; Save writes them.
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "purchasing/input.h"
#include "shipments/pickers.h"
#include "shipments/slipdoc.h"

namespace zq::purchasing {

namespace {

QString s(const char* latin) { return QString::fromLatin1(latin); }

}  // namespace

void InputWindow::cellEntered() {
    if (!editing() || !lines().hasRow()) return;
    db::Cursor& l = lines();
    const int column = itemGrid()->grid1()->currentIndex().column();
    if (column == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no")))) {
        lineNumberEntered();
    } else if (column == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("goodno")))) {
        if (!l.number(s("saleprice")).isZero() || shipments::codeOf(l, "goodno", 20).isEmpty()) return;
        const std::optional<Decimal> p = defaultPrice(shipments::codeOf(l, "goodno", 20));
        if (!p) return;
        l.setValue(s("saleprice"), QVariant::fromValue(*p));
        itemGrid()->refresh();
    }
}

void InputWindow::goodsLeft() {
    db::Cursor& l = lines();
    if (shipments::codeOf(l, "goodno", 25).isEmpty()) return;
    if (!matchGoods()) {
        const int row = l.currentIndex();
        const QString added = shipments::quickAdd(*this, shipments::codeOf(l, "goodno", 20), false);
        session().select(kind().lines);
        l.gotoRow(row);
        if (added.isEmpty() || !session().at(s("goods")).seekValues({added})) {
            // Refused: back into the cell.
            backToGoods(row);
            return;
        }
        l.setValue(s("goodno"), added);
    }
    if (l.number(s("saleprice")).isZero())
        if (const std::optional<Decimal> p = defaultPrice(shipments::codeOf(l, "goodno", 20))) l.setValue(s("saleprice"), QVariant::fromValue(*p));
    shipments::fillUnits(l, session().at(s("goods")));
    showSubtotal();
    itemGrid()->refresh();
}

void InputWindow::batchFill() {
    if (!editing()) return;
    shipments::batchFill(this, QStringLiteral("ipgoodadd"));
    lineDialogsDone(0);
}

}  // namespace zq::purchasing
