/*
 * Applies the rules of a slip to its cursors: header defaults, customer, goods and price lookups,
 * tax and totals, and the names shown beside codes. The functions work on the current row of the
 * header; a seek leaves the customer or currency cursor on the row it found, and taxLines and
 * stampLines leave the line cursor on the last row they were given. Rounding decimals come from
 * the shared runtime state and options from the settings. taxLines and stampLines both take the
 * list of rows to count, and stampLines leaves the total of its StockSide to the caller.
 */
#include "documents/slipdoc.h"

#include <QLineEdit>

#include "documents/document.h"
#include "framework/lookups.h"
#include "framework/recordwindow.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/acctmonth.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::shipments {

namespace {


}  // namespace

// The cut counts Big5 bytes, not characters: a Chinese character takes two, so a width of 10 holds
// five of them. Trimming comes after the cut, so blanks left at the end of the cut part go too.
QString codeOf(const db::Cursor& c, const QString& column, int width) {
    return codepage::big5Left(c.text(column), width).trimmed();
}

// The user's cost mark (_xCostmark) is flag 7 of the window's rights text.
bool costsAllowed(const rt::WindowArgs& args) {
    // The setting comes first: at "0" it hides costs whatever the user's rights say.
    if (setting::sales::unitCost() == u"0") return false;
    QVariantList a;
    // A window without a menu position (column and row both 0) asks for the rights text without
    // arguments.
    if (args.menuColumn != 0 || args.menuRow != 0) a << args.menuColumn << args.menuRow;
    // mid counts from 0, so index 6 is the seventh flag.
    return !setting::system::logins.flag() || fw::rightsText(a).mid(6, 1) != u"0";
}

void newDocumentDefaults(db::Cursor& h) {
    const QString kind = setting::sales::taxKind();
    // The setting counts from 0 and `taxmark` from 1, so "1" is stored as 2. With any other
    // setting the header keeps the mark it has.
    if (kind == u"0" || kind == u"1" || kind == u"2") h.setValue(s("taxmark"), kind.toInt() + 1);
    const Decimal own = Decimal::fromString(setting::sales::taxRate().trimmed());
    // The document's own rate needs both the "!" and a rate other than zero; otherwise the rate is
    // 5 per cent.
    h.setValue(s("taxrate"), QVariant::fromValue(setting::sales::ownTaxRate() == u"!" && !own.isZero() ? own : Decimal(5)));
    const QString cur = setting::sales::homeCurrency().trimmed();
    h.setValue(s("curtype"), cur.isEmpty() ? s("NTD") : cur);
    h.setValue(s("exrate"), QVariant::fromValue(Decimal(1)));
}

QString quickAdd(fw::RecordWindow& w, const QString& typed, bool customer) {
    // Customers and goods have separate switches; "0" refuses with a message and opens nothing.
    if ((customer ? setting::sales::addCustomers() : setting::purchase::addGoods()) == u"0") {
        msgbox(QStringLiteral("S 資料不存在,請重新輸入"));
        return {};
    }
    if (msgbox(QStringLiteral("Y 資料不在檔內,是否新增?")) != IdYes) return {};
    const QString view = customer ? s("ctm_uv") : s("goods_uv");
    // A view that is already open is used again; otherwise it is opened here. The appended blank
    // row is there before the window is called.
    db::Cursor* u = w.session().cursor(view);
    if (!u) u = &w.session().openView(view, false);
    u->append();
    const fw::WindowAnswer a =
        fw::callWindow(customer ? QStringLiteral("newctm") : QStringLiteral("newgoods"), rt::OpenAt{typed}, &w);
    // The quick add writes its row; a row it left unwritten goes.
    if (db::Cursor* left = w.session().cursor(view)) left->tablerevert(true);
    // A blank answer and one starting with "NOSHOW" both mean that nothing was added, which
    // callers see as an empty string.
    const QString answer = a.value.trimmed();
    return answer.isEmpty() || answer.startsWith(s("NOSHOW")) ? QString() : answer;
}

QString checkCustomer(fw::RecordWindow& w) {
    db::Cursor& h = w.table();
    QString ctm = codeOf(h, s("ctmno"), 10);
    db::Cursor* c = w.session().cursor(s("ctm"));
    // A blank code returns empty without moving the focus; only a refused code sends the user back
    // to the field.
    if (ctm.isEmpty() || !c) return {};
    if (!c->seekValues({ctm})) {
        const QString added = quickAdd(w, ctm, true);
        // The second seek uses the code the quick add answered, which may differ from the one
        // typed. It also puts `ctm` on the new row, as callers expect after a code is returned.
        if (added.isEmpty() || !c->seekValues({added})) {
            w.edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
            return {};
        }
        ctm = added;
        // The header takes the added code, so that it names the row the customer cursor stands on.
        h.setValue(s("ctmno"), ctm);
    }
    return ctm;
}

void fillFromCustomer(db::Cursor& h, const db::Cursor& c, int closingDay) {
    // Only a blank address is filled; one already typed stays when the customer is checked again.
    if (h.text(s("addresss")).trimmed().isEmpty()) h.setValue(s("addresss"), c.text(s("addresss")));
    fillAccountMonth(h, closingDay);
}

void fillAccountMonth(db::Cursor& h, int closingDay) {
    // A month that is already there is kept, so a later change of the document date does not
    // change it by itself. To have it worked out again, blank its first four characters before the
    // call.
    if (h.text(s("monthsec")).left(4).trimmed().isEmpty()) {
        const QDate date = h.value(s("tradedate")).toDate();
        h.setValue(s("monthsec"), rt::getdebtm(closingDay, date.isValid() ? date : rt::state()._xtoday));
    }
}

void addressTips(QLineEdit* address, const db::Cursor& c) {
    if (!address) return;
    address->setToolTip(QStringLiteral("#1") + c.text(s("addresss")).left(15) + QStringLiteral("#2") +
                        c.text(s("addresss2")).left(15) + QStringLiteral("#3") + c.text(s("addresss3")).left(15));
}

void HeaderFields::amount(const char* column, const char* caption, int col) {
    // The picture is read from the runtime state at the time of the call, so it has to be set
    // before the fields are described.
    total(column, caption, rt::state().cAmopic, col);
}

fw::GridColumn::Named goodsText(const QString& field) {
    // The parts are the table, the line column that holds the code, the goods fields to fetch and
    // the function that makes the text. As one field is fetched, its value is goods.value(0).
    // `field` is captured by value because the function is called after this one has returned.
    return {s("st.goods"), s("goodno"), {field},
            [field](const db::Cursor& l, const QVector<QVariant>& v, const QVariantList& goods) {
                // No valid value came for the line's code: the cell stays blank, without the
                // remark.
                if (!goods.value(0).isValid()) return QString();
                QString t = goods.value(0).toString().trimmed();
                if (field == QLatin1String("goodname")) {
                    // The remark comes from the line's own values, found by column position, and
                    // only the name column shows it: "Bolt" with the remark "blue" reads "Bolt
                    // blue".
                    const QString rem = v.value(l.columnOf(s("rem"))).toString().trimmed();
                    if (!rem.isEmpty()) t += QStringLiteral("  ") + rem;
                }
                return t;
            }};
}

void currencyRate(db::Cursor& h, db::Cursor& currency) {
    // A rate other than zero is kept, even when the currency has changed; zero it first to have
    // the new currency's rate fetched. A currency that is not found leaves the rate at 0.
    if (!h.number(s("exrate")).isZero()) return;
    if (currency.seekValues({codeOf(h, s("curtype"), 3)})) h.setValue(s("exrate"), currency.value(s("exrate")));
}

void retax(db::Cursor& h, bool wholeTyped, TaxRules rules) {
    const Decimal rate = taxRate(h.number(s("taxrate")), rules);
    // `rules` is a copy, so dropping its decimals affects this calculation alone. It happens only
    // when the rules also allow a typed tax.
    if (wholeTyped && rules.typedTax) rules.decimals = 0;
    // The tax now in the header goes in as the last argument, so the result can depend on what was
    // stored before the call. `amount` itself is only read.
    const Decimal tax = headerTax(h.number(s("taxmark")).toString(0).toInt(), h.number(s("amount")), rate, rules,
                                  h.number(s("tax")));
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
}

// Reads the rows by position without moving the cursor, so it can be called in the middle of an
// edit. The two column positions are looked up once for the whole loop.
Decimal linesAmount(const db::Cursor& l, const QString& price) {
    const int dec = rt::state().cAmodec;
    const int q = l.columnOf(s("tradeqty")), p = l.columnOf(price);
    Decimal amount;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        // Each line is rounded before it is added, so the sum agrees with the line amounts shown
        // to the same decimals.
        amount += lineAmount(v[q].value<Decimal>(), v[p].value<Decimal>(), dec);
    }
    return amount;
}

QString goodsByBarcode(db::Database& db, const QString& code) {
    if (setting::sales::goodsByBarcode() == u"0" || code.isEmpty()) return code;
    // When several goods share a bar code, the lowest goods code wins. A code that matches none is
    // returned unchanged, so it can still be looked up as a goods code.
    const auto hit = db.rows(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = ? ORDER BY goodno"), {code});
    return hit.isEmpty() ? code : hit.first().value(0).toString().trimmed();
}

std::optional<Decimal> defaultPrice(db::Database& db, const db::Cursor& g, db::Cursor* ctm, const QString& rule,
                                    const QString& ctmno) {
    // The list price stands for rules "0", "1" and "2" unless a better price is found below.
    Decimal price = g.number(s("listprice"));
    if (rule == u"1") {
        const auto last = db.rows(QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = ? AND ctmno = ? "
                                                 "ORDER BY tradedate DESC, tradeno DESC"),
                                  {codeOf(g, s("goodno"), 20), ctmno});
        // A latest sale at price 0 does not count, and older sales are not tried: the list price
        // stays.
        if (!last.isEmpty() && !Decimal::fromString(last.first().value(0).toString()).isZero())
            price = Decimal::fromString(last.first().value(0).toString());
    } else if (rule == u"2") {
        // The seek moves `ctm` to the customer. Without a cursor or a matching row the grade is 0,
        // which picks the list price.
        const int grade = ctm && ctm->seekValues({ctmno}) ? ctm->number(s("outside")).toString(0).toInt() : 0;
        // Grade 3 reads `listprice3`; if that is zero, `listprice` stays. Grades outside 1 to 5
        // name no price column here.
        if (grade >= 1 && grade <= 5 && !g.number(QStringLiteral("listprice%1").arg(grade)).isZero())
            price = g.number(QStringLiteral("listprice%1").arg(grade));
    } else if (rule != u"0") {
        // No value, unlike a price of 0, tells the caller that the rule sets no price.
        return std::nullopt;
    }
    return price;
}

void fillUnits(db::Cursor& l, const db::Cursor& g) {
    // Each unit and pack size is filled on its own, so what the line already has is kept beside
    // what comes from the goods.
    for (const char* f : {"punit1", "punit2", "unit"})
        if (l.text(s(f)).trimmed().isEmpty()) l.setValue(s(f), g.value(s(f)));
    for (const char* f : {"pquan1", "pquan2"})
        if (l.number(s(f)).isZero()) l.setValue(s(f), g.value(s(f)));
}

void taxLines(db::Cursor& h, db::Cursor& l, const QVector<int>& rows, const TaxRules& rules) {
    const int dec = rt::state().cAmodec;
    QVector<Decimal> amounts;
    // The first pass collects the amounts because documentTax needs all of them at once; the taxes
    // can be written only after that.
    for (int row : rows) {
        l.gotoRow(row);
        amounts << lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), dec);
    }
    const Decimal r = taxRate(h.number(s("taxrate")), rules);
    const DocumentTax t = documentTax(h.number(s("taxmark")).toString(0).toInt(), amounts, r, rules, h.number(s("tax")));
    // lineTaxes has the order of `amounts`, so entry k belongs to rows[k]. Lines outside `rows`
    // get no tax written and do not count in the totals.
    for (int k = 0; k < rows.size(); ++k) {
        l.gotoRow(rows[k]);
        l.setValue(s("taxamt"), QVariant::fromValue(t.lineTaxes[k]));
        l.setValue(s("taxrate"), QVariant::fromValue(r));
    }
    h.setValue(s("amount"), QVariant::fromValue(t.amount));
    h.setValue(s("tax"), QVariant::fromValue(t.tax));
    h.setValue(s("tamount"), QVariant::fromValue(t.total));
    h.setValue(s("tax2"), QVariant::fromValue(t.tax2));
}

StockSide stampLines(db::Cursor& h, db::Cursor& l, const QVector<int>& rows) {
    StockSide side;
    side.stno = codeOf(h, s("stno"), 10);
    // The party of the lines: the customer of a sale, the supplier of a purchase.
    const QString party = l.has(s("ctmno")) ? s("ctmno") : s("supno");
    side.party = codeOf(h, party, 10);
    side.date = h.value(s("tradedate")).toDate();
    // Header values go to the lines through one call for the whole cursor; `rows` limits only the
    // stock lines collected below.
    sales::stampLines(l, {{s("tradedate"), side.date},
                          {party, side.party},
                          {s("curtype"), codeOf(h, s("curtype"), 3)},
                          {s("exrate"), h.value(s("exrate"))}});
    for (int row : rows) {
        l.gotoRow(row);
        side.lines << StockLine{codeOf(l, s("goodno"), 20), l.number(s("tradeqty"))};
    }
    return side;
}

QString fixedNumber(const Decimal& v, int width, int decimals) {
    // Cutting from the left keeps the width exact, so the fields after it stay in place. The value
    // has to fit: 1234 in a width of 3 would leave "234".
    return v.toString(decimals).rightJustified(width, u' ').right(width);
}

Decimal numberAt(const QString& text, int from, int width) {
    return Decimal::fromString(text.mid(from - 1, width).trimmed());
}

Decimal pickSalePrice(fw::RecordWindow& w, const QString& goodno, const QString& ctmno) {
    rt::State& st = rt::state();
    const db::TableDef& item = *w.database().findTable(s("st"), s("opitem"));
    // Types come from the table definitions, also for the customer name, whose COALESCE turns a
    // missing customer into a blank. Both tables have to be in the registry, as the pointers are
    // used without a test.
    const QVector<db::QueryColumn> columns{
        db::QueryColumn::of(item, s("i"), s("tradeno")), db::QueryColumn::of(item, s("i"), s("tradedate")),
        db::QueryColumn::of(item, s("i"), s("ctmno")),
        {s("COALESCE(c.ctmname, '')"), *w.database().findTable(s("st"), s("ctm"))->field(s("ctmname"))},
        db::QueryColumn::of(item, s("i"), s("saleprice"))};
    // The list gets a temporary name, which the window learns through the shared `cTfile`; the
    // cursor therefore has to be in the session before the window is called.
    const QString alias = rt::tempfile(s("C")).toLower();
    w.session().add(db::Cursor::fromQuery(
        w.database(),
        QStringLiteral("SELECT %1 FROM st.opitem i LEFT JOIN st.ctm c ON c.ctmno = i.ctmno "
                       "WHERE i.goodno = ? AND i.ctmno = ? ORDER BY i.tradedate DESC, i.tradeno DESC")
            .arg(db::selectList(columns)),
        {goodno, ctmno}, alias, db::columnTypes(columns)));
    st.cTfile = alias;
    // The price is taken out as a value before the list is closed. Leaving without a choice gives
    // 0.
    const Decimal price = fw::pick<Decimal>(QStringLiteral("lookprice"), {}, &w).value_or(Decimal());
    w.session().close(alias);
    return price;
}

void untaxPrices(db::Cursor& h, db::Cursor& l, bool adjust) {
    const int dec = rt::state().cAmodec, pdec = rt::state().cPridec;
    const Decimal r = taxRate(h.number(s("taxrate")), taxRules());
    // For a rate of 5 the factor is 1.05, so a price of 105 becomes 100.
    const Decimal factor = Decimal(1) + r / Decimal(100);
    auto sum = [&] { return linesAmount(l, s("saleprice")); };
    // Taken before the prices change: this sum is the total that the new prices and their tax have
    // to come back to.
    const Decimal included = sum();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("saleprice"), QVariant::fromValue((l.number(s("saleprice")) / factor).rounded(pdec)));
    }
    // The first line with a quantity takes the adjustment.
    int first = -1;
    for (int i = 0; i < l.rowsInOrder() && first < 0; ++i) {
        l.gotoRow(i);
        if (!l.number(s("tradeqty")).isZero()) first = i;
    }
    Decimal excluded, diff;
    // Works out again what the present prices give with tax, and how far that is from the old
    // total. It has to run after each change of a price.
    auto control = [&] {
        excluded = sum();
        diff = included - (excluded + (excluded * r / Decimal(100)).rounded(dec));
    };
    control();
    // `first` stays -1 when no line has a quantity, which also keeps the division below from
    // dividing by zero. A difference of up to 1 is left alone.
    while (adjust && first >= 0 && diff.abs() > Decimal(1)) {
        l.gotoRow(first);
        l.setValue(s("saleprice"),
                   QVariant::fromValue(l.number(s("saleprice")) + (diff / l.number(s("tradeqty"))).rounded(pdec)));
        control();
        // Rounding can keep a difference alive: 1000 pieces at 10 with 5 per cent, 2 price
        // decimals and whole amounts give 9.52, 9520 + 476 = 9996 and a difference of 4, but 4 /
        // 1000 rounds to 0.00. Yes leaves the rest to the user; any other answer tries again.
        if (diff.abs() > Decimal(1) &&
            msgbox(QStringLiteral("Y自動調整稅金後,仍有") + fixedNumber(diff, 14, dec) + QStringLiteral("元差額,手動自行調整")) ==
                IdYes)
            break;
    }
    h.setValue(s("amount"), QVariant::fromValue(excluded));
    // The tax is what is left of the old total, not the rate times the amount, so the total the
    // customer pays does not change.
    h.setValue(s("tax"), QVariant::fromValue((included - excluded).rounded(0)));
    h.setValue(s("tamount"), QVariant::fromValue(included));
    // The prices now exclude tax, so the mark has to say that tax is added on top.
    h.setValue(s("taxmark"), TaxAdded);
    if (l.rowsInOrder() > 0) l.gotoRow(0);
}

void taxAtRate(db::Cursor& h, const Decimal& rate) {
    // Calculated as if tax is added, whatever the header's `taxmark` says; neither the mark nor
    // `taxrate` is changed.
    const Decimal tax = headerTax(TaxAdded, h.number(s("amount")), rate, {.wholeTax = true});
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
}

void retaxByRate(db::Cursor& h, bool wholeTyped) {
    // This tax is stored first because retax passes the stored tax on to headerTax; without this
    // step the tax of the old rate would go in. An amount of 1000 at 5 per cent gives 50.
    const Decimal tax = h.number(s("taxmark")) == Decimal(TaxAdded)
                            ? (h.number(s("amount")) * h.number(s("taxrate")) / Decimal(100)).rounded(rt::state().cAmodec)
                            : Decimal();
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
    retax(h, wholeTyped);
}

bool findCustomer(fw::RecordWindow& w) {
    const QString code =
        fw::callWindow(QStringLiteral("outpcsfmt"), {}, &w).as<QString>().value_or(QString()).trimmed();
    // A closed finder gives a blank code, and the customer already in the header stays.
    if (code.isEmpty() || !w.table().hasRow()) return false;
    w.table().setValue(s("ctmno"), code);
    w.refresh();
    w.edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
    return true;
}

void queryDocument(fw::RecordWindow& w, const QString& window) {
    const QString number = fw::callWindow(window, {}, &w).as<QString>().value_or(QString());
    // The window is refreshed below in either case, also when no number came back.
    if (!number.trimmed().isEmpty() && !number.startsWith(s("NOSHOW"))) w.seekOrTop(number);
    w.refresh();
}

QString browseSql(db::Database& db, const QString& table, QVector<db::FieldDef>& fields) {
    const db::TableDef* def = db.findTable(s("st"), table);
    // A purchase header names its supplier.
    const bool sales = !def->field(s("supno"));
    const QString partner = sales ? s("ctm") : s("sup"), key = sales ? s("ctmno") : s("supno"),
                  name = sales ? s("ctmname") : s("supname");
    QVector<db::QueryColumn> columns;
    // The header's columns come first in table order, then the two names. `fields` is made from
    // the same list, so its types match the SELECT column by column.
    for (const db::FieldDef& f : def->fields) columns << db::QueryColumn::of(*def, s("o"), f.name);
    columns << db::QueryColumn{s("COALESCE(s.salesname, '')"), *db.findTable(s("st"), s("sales"))->field(s("salesname"))}
            << db::QueryColumn{s("COALESCE(c.%1, '')").arg(name), *db.findTable(s("st"), partner)->field(name)};
    fields = db::columnTypes(columns);
    // Names from the registry only.
    return QStringLiteral("SELECT %1 FROM st.%2 o LEFT JOIN st.sales s ON s.salesno = o.salesno "
                          "LEFT JOIN st.%3 c ON c.%4 = o.%4 ORDER BY o.tradeno")
        .arg(db::selectList(columns), def->name, partner, key);
}

void showRowOf(fw::RecordWindow& w, const QString& table, const QString& key, const QStringList& fields) {
    db::Cursor* c = w.session().cursor(table);
    const QString k = w.table().hasRow() ? codeOf(w.table(), key, 10) : QString();
    // A blank code is not looked up, and `found` then clears the displays. The seek moves the
    // session's own cursor of that table.
    const bool found = c && !k.isEmpty() && c->seekValues({k});
    for (const QString& f : fields)
        if (QWidget* n = w.control(f))
            if (auto* e = n->findChild<QLineEdit*>()) {
                // Text is set only when it differs, because setText drops the selection and moves
                // the text cursor even for equal text.
                const QString shown = found ? c->text(f).trimmed() : QString();
                if (e->text() != shown) e->setText(shown);
            }
}

void showNames(fw::RecordWindow& w, const QString& headerView, const QStringList& fields) {
    // Without the header view there is no document to take codes from, and the displays stay as
    // they are.
    if (!w.session().cursor(headerView)) return;
    showRowOf(w, s("ctm"), s("ctmno"), fields);
    showRowOf(w, s("sales"), s("salesno"), {s("salesname")});
}

}  // namespace zq::shipments
