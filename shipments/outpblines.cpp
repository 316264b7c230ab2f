// The sales return's line rules and dialogs, and the copy of a sales slip's
// lines into the return. They change the buffers only; Save writes them.
#include <QLineEdit>

#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "shipments/outpback.h"
#include "documents/slipdoc.h"

namespace zq::shipments {

namespace {

const QString kHeader = QStringLiteral("outpback_v");
const QString kLines = QStringLiteral("obitem_v");

// Both places that price a line by rule, goodsLeft() and copyLines(), take it from here, so the
// two price alike.
QString priceRule() { return setting::sales::returnPrice(); }

}  // namespace

// Runs when the goods code cell is left and after findGoods(). Price and cost are filled only
// where the line has zero, so figures already there survive a change of code; the units are filled
// each time.
void OutpbackWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const QString c = codeOf(l, s("goodno"), 20);
    // The seek also puts the goods cursor on the row that the price, units and cost below are read
    // from; a blank or unknown code leaves the line as it is.
    if (c.isEmpty() || !g.seekValues({c})) return;
    // The price only when the line has none.
    if (l.number(s("saleprice")).isZero())
        if (const auto price = defaultPrice(database(), g, session().cursor(s("ctm")), priceRule(),
                                            codeOf(header(), s("ctmno"), 10)))
            l.setValue(s("saleprice"), QVariant::fromValue(*price));
    fillUnits(l, g);
    if (l.number(s("cost")).isZero()) {
        // The goods' cost is divided by the return's rate: 320 at a rate of 32 becomes 10. A rate
        // of zero counts as 1, which keeps the division defined.
        const Decimal rate = header().number(s("exrate"));
        l.setValue(s("cost"), QVariant::fromValue((g.number(s("cost")) / (rate.isZero() ? Decimal(1) : rate))
                                                      .rounded(rt::state().cPridec)));
    }
    showTotals();
    itemGrid()->refresh();
}

// Entering the price cell puts the goods' list price into a zero price, without the price rule.
// The totals wait until the cell is left, when showTotals() runs.
void OutpbackWindow::priceEntered() {
    db::Cursor& l = lines();
    if (!l.number(s("saleprice")).isZero()) return;
    db::Cursor& g = session().at(s("goods"));
    const QString c = codeOf(l, s("goodno"), 20);
    l.setValue(s("saleprice"), QVariant::fromValue(!c.isEmpty() && g.seekValues({c}) ? g.number(s("listprice")) : Decimal()));
    itemGrid()->refresh();
}

void OutpbackWindow::findGoods() {
    if (pickGoods()) goodsLeft();
}

void OutpbackWindow::editRemark() { lineRemark(QStringLiteral("outbrem")); }

void OutpbackWindow::calculateQty() {
    // Outside modes 1 and 3 the calculator only shows the line's figures.
    if (!lineQuantity(QStringLiteral("getobqty"))) return;
    showTotals();
    itemGrid()->refresh();
}

void OutpbackWindow::priceHistory() {
    if (!editing() || !lines().hasRow()) return;
    // The current line is noted before the pick list opens and handed to lineDialogsDone() once it
    // closes; the price is tested and written only after that.
    const int at = lines().currentIndex();
    const Decimal price = pickSalePrice(*this, codeOf(lines(), s("goodno"), 20), codeOf(header(), s("ctmno"), 10));
    lineDialogsDone(at);
    // A line with a price keeps it.
    if (lines().number(s("saleprice")).isZero() && !price.isZero()) {
        lines().setValue(s("saleprice"), QVariant::fromValue(price));
        showTotals();
    }
    itemGrid()->refresh();
}

// ---- Copy from a sales slip ----

void OutpbackWindow::copySlip() {
    // A typed customer decides the way: the user picks among that customer's slips, and a slip
    // number already in the header is not used. Only without a customer is the typed slip number
    // looked up.
    if (!editing()) return;
    db::Cursor& h = header();
    const QString ctm = codeOf(h, s("ctmno"), 10);
    const QString slip = codeOf(h, s("otradeno"), 10);
    if (!ctm.isEmpty()) {
        // The customer's slips by date, for the pick.
        const db::TableDef& outp = *database().findTable(s("st"), s("outp"));
        QVector<db::QueryColumn> columns;
        for (const char* f : {"tradeno", "tradedate", "ctmno"}) columns << db::QueryColumn::of(outp, s("o"), s(f));
        // The left join and COALESCE keep a slip in the list, with an empty name, even when its
        // customer is not on file.
        columns << db::QueryColumn{s("COALESCE(c.ctmname, '')"),
                                   *database().findTable(s("st"), s("ctm"))->field(s("ctmname"))};
        for (const char* f : {"tamount", "recpno"}) columns << db::QueryColumn::of(outp, s("o"), s(f));
        const QString alias = rt::tempfile(s("C")).toLower();
        // Added to the session so that the pick window can reach it under the alias passed in
        // cTfile; it is closed whether or not the list is shown.
        db::Cursor& list = session().add(db::Cursor::fromQuery(
            database(),
            QStringLiteral("SELECT %1 FROM st.outp o LEFT JOIN st.ctm c ON c.ctmno = o.ctmno WHERE o.ctmno = ? "
                           "ORDER BY o.tradedate, o.tradeno")
                .arg(db::selectList(columns)),
            {ctm}, alias, db::columnTypes(columns)));
        list.top();
        if (!list.hasRow()) {
            session().close(alias);
            msgbox(QStringLiteral("S 銷貨單資料中,並無此客戶的資料"));
            return;
        }
        rt::state().cTfile = alias;
        const fw::WindowAnswer chosen = fw::callWindow(QStringLiteral("lookoutp1"), {}, this);
        session().close(alias);
        // The answer's first 10 characters are the slip number.
        const QString picked = chosen.picked() ? chosen.value.left(10).trimmed() : QString();
        if (picked.isEmpty()) return;
        h.setValue(s("otradeno"), picked);
        refresh();
        copyLines(picked, ctm, QStringLiteral("Y 目前退貨明細中有資料,是否刪除"));
        return;
    }
    if (slip.isEmpty()) return;
    const auto found = database().rows(
        QStringLiteral("SELECT addresss, curtype, exrate, ctmno FROM st.outp WHERE tradeno = ?"), {slip});
    if (found.isEmpty()) {
        msgbox(QStringLiteral("S 無資料"));
        return;
    }
    const QVariantList& o = found.first();
    h.setValue(s("addresss"), o.value(0));
    h.setValue(s("curtype"), o.value(1));
    h.setValue(s("exrate"), QVariant::fromValue(Decimal::fromString(o.value(2).toString())));
    h.setValue(s("ctmno"), o.value(3));
    // Sought by the ctmno just taken from the slip, so this must come after the header is set. An
    // unknown customer gets no address tips and is passed on as null, which closingDay() allows.
    db::Cursor& c = session().at(s("ctm"));
    const bool known = c.seekValues({codeOf(h, s("ctmno"), 10)});
    if (known) addressTips(edit(s("addresss")), c);
    fillAccountMonth(h, closingDay(known ? &c : nullptr));
    refresh();
    copyLines(slip, QString(), QStringLiteral("Y 目前銷退明細中有資料,是否刪除"));
}

// Works on a temporary copy of the slip's lines: it fills missing prices there, asks, then empties
// the return and appends the copy. The return's lines stay unchanged until the answer, so a
// refusal only has the copy to close.
void OutpbackWindow::copyLines(const QString& tradeno, const QString& ctmno, const QString& question) {
    db::Cursor& l = lines();
    // Every field of the slip's lines that the return's lines also have.
    const db::TableDef* slipLines = database().findTable(s("st"), s("opitem"));
    const db::TableDef* returnLines = database().findTable(s("st"), s("obitem"));
    QVector<db::QueryColumn> columns;
    for (const db::FieldDef& f : returnLines->fields)
        if (slipLines->field(f.name)) columns << db::QueryColumn{s("o.") + db::Dialect::quote(f.name), f};
    const QString alias = rt::tempfile(s("C")).toLower();
    db::Cursor& copy = session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT %1 FROM st.opitem o WHERE o.tradeno = ? ORDER BY o.line_no").arg(db::selectList(columns)),
        {tradeno}, alias, db::columnTypes(columns)));
    db::Cursor& g = session().at(s("goods"));
    for (copy.top(); copy.hasRow(); copy.skip()) {
        if (!copy.number(s("saleprice")).isZero()) continue;
        const QString goodno = codeOf(copy, s("goodno"), 20);
        const QString party = ctmno.isEmpty() ? codeOf(copy, s("ctmno"), 10) : ctmno;
        // A line without goods, or with goods not on file, gets a price of zero; when the rule
        // yields no price the line stays as copied.
        const std::optional<Decimal> price = !goodno.isEmpty() && g.seekValues({goodno})
                                                 ? defaultPrice(database(), g, session().cursor(s("ctm")), priceRule(), party)
                                                 : std::optional<Decimal>(Decimal());
        if (price) copy.setValue(s("saleprice"), QVariant::fromValue(*price));
    }
    // Lines with goods are replaced only when the user says so.
    bool filled = false;
    for (int i = 0; i < l.rowsInOrder() && !filled; ++i) {
        l.gotoRow(i);
        filled = !codeOf(l, s("goodno"), 20).isEmpty();
    }
    if (filled && msgbox(question) != IdYes) {
        session().close(alias);
        lineDialogsDone(0);
        return;
    }
    // Backwards, because removing a row moves up those behind it and would make a forward loop
    // skip lines.
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        l.remove();
    }
    int n = 0;
    for (copy.top(); copy.hasRow(); copy.skip()) {
        l.append();
        for (const db::QueryColumn& c : columns) l.setValue(c.field.name, copy.value(c.field.name));
        l.setValue(s("line_no"), ++n);
    }
    session().close(alias);
    header().setValue(s("amount"), QVariant::fromValue(linesAmount(l, s("saleprice"))));
    lineDialogsDone(0);
    refresh();
}

}  // namespace zq::shipments
