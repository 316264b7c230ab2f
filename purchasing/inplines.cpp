// The purchase receipt's own line rules: the cells that fill a line on
// entry, and the batch add. They change the buffers only; Save writes them.
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "purchasing/input.h"
#include "shipments/pickers.h"
#include "documents/slipdoc.h"

namespace zq::purchasing {

void InputWindow::cellEntered() {
    if (!editing() || !lines().hasRow()) return;
    db::Cursor& l = lines();
    const QString field = currentField();
    if (field == u"line_no") {
        lineNumberEntered();
    } else if (field == u"goodno") {
        if (!l.number(s("saleprice")).isZero() || shipments::codeOf(l, "goodno", 20).isEmpty()) return;
        const std::optional<Decimal> p = defaultPrice(shipments::codeOf(l, "goodno", 20));
        if (!p) return;
        l.setValue(s("saleprice"), QVariant::fromValue(*p));
        itemGrid()->refresh();
    }
}

void InputWindow::batchFill() {
    if (!editing()) return;
    shipments::batchFill(this, QStringLiteral("ipgoodadd"));
    lineDialogsDone(0);
}

}  // namespace zq::purchasing
