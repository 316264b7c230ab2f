// The purchase return's own line rule: the price a line without one takes
// on entering its cell. It changes the buffers only; Save writes them.
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "purchasing/inpback.h"
#include "documents/slipdoc.h"

namespace zq::purchasing {

void InpbackWindow::priceEntered() {
    db::Cursor& l = lines();
    if (!l.number(s("saleprice")).isZero()) return;
    // The stored cost as it is: not divided by the rate, not rounded.
    db::Cursor& g = session().at(s("goods"));
    const QString c = shipments::codeOf(l, "goodno", 20);
    if (c.isEmpty() || !g.seekValues({c})) return;
    l.setValue(s("saleprice"), g.value(s("cost")));
    itemGrid()->refresh();
}

}  // namespace zq::purchasing
