/*
 * Builds two customer reports on receivables: a statement of one account month per customer, and a
 * list of slips and returns over a range of months. The statement works customer by customer: it
 * sums the balances from the document heads, copies the item lines into a work table, totals the
 * month once per document, then prints and erases the table. The list copies whole heads into a
 * single table, with returns turned negative, and prints once. In both, the openOnly setting
 * decides whether settled documents are listed, and work tables are sorted only after they are
 * filled.
 */
#include "reports/statements.h"

#include <QScopeGuard>
#include <QSet>

#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"

namespace zq::reports {

namespace {

// Both reports read the chosen range back as `ctmrange`, so the name must stay in step with their
// run functions.
Chooser customers() {
    return {.kind = Chooser::Codes, .name = s("ctmrange"), .caption = s("客戶代號 從"), .pick = s("seekctm"),
            .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno")};
}

// The tax rate of a document: its own (5 when 0) when setting 5/140 is "!",
// else 5.
Decimal taxRate(const QVariant& own) {
    if (setting::sales::ownTaxRate() != QLatin1String("!")) return Decimal(5);
    const Decimal r = decimalOf(own);
    // A stored 0 therefore cannot stand for a tax-free document: it is split at 5 percent like one
    // without a rate.
    return r.isZero() ? Decimal(5) : r;
}

// The head's columns after a slip's (or a return's) lines, whose amount is
// `lineAmount`.
QVector<db::QueryColumn> headColumns(bool isReturn, const QString& lineAmount) {
    // Both variants give the same names and types in the same order, so slip and return lines fit
    // one work table. A return is marked 'a' and brings its own `paymark`; a slip gets 0 there.
    // Calls that need only names and types pass an empty `lineAmount`.
    return {{isReturn ? s("'a'") : s("h.clsmark"), s("clsmark C(1)")},
            {s("h.monthsec"), s("monthsec C(10)")},
            {s("h.tax"), s("tax N(10,0)")},
            {s("h.taxmark"), s("taxmark N(1,0)")},
            {s("h.tamount"), s("tamount N(14,3)")},
            {isReturn ? s("h.paymark") : s("0"), s("paymark N(1,0)")},
            {s("h.moneypay"), s("moneypay N(14,3)")},
            {s("h.discount"), s("discount N(14,3)")},
            {s("h.amount"), s("amount N(14,3)")},
            {lineAmount, s("iamount N(14,3)")},
            {s("h.salesno"), s("salesno C(10)")}};
}

// The customer's values and the fields of ctm they come from.
const struct {
    // The select list and the index that reads its result both follow the order of this array, so
    // an entry can be added without touching the query.
    const char* variable;
    const char* field;
} kCustomerValues[] = {{"lcCtmname", "ctmname"}, {"lcTel", "tel1"},     {"lcFax", "fax1"}, {"lcAddresss", "addresss"},
                       {"lcAddressc", "addressc"}, {"lcCtmrem", "rem"}, {"lcIdno", "idno"}};

}  // namespace

// Takes the tax out of a total that includes it and returns the amount before tax in whole units.
// The caller gets the tax as total minus result, so the two parts add up to the total again.
Decimal taxIncludedAmount(const Decimal& total, const Decimal& rate) {
    const Decimal divisor = Decimal(1) + rate / Decimal(100);
    const Decimal exact = total / divisor + Decimal::fromString(u"0.5");
    // Its integer part, toward zero.
    Decimal whole = exact.rounded(0);
    // rounded(0) may go up past the exact value, so it is stepped back. For 1000 at 5 percent,
    // 1000 / 1.05 + 0.5 is about 952.88; that rounds to 953, which is too large, and 952 is
    // returned, leaving 48 as tax.
    if (exact >= Decimal() && whole > exact) whole -= Decimal(1);
    if (exact < Decimal() && whole < exact) whole += Decimal(1);
    return whole;
}

// ---- pctmde2 ----

ReportDesc pctmde2Desc() {
    ReportDesc d{.name = s("pctmde2"), .title = s("客戶對帳單明細查詢列印"), .modal = false, .minMax = false,
                 .opens = {s("ctm ctmn"), s("goods goodn")},
                 .choosers = {{.kind = Chooser::Month, .name = s("month"), .caption = s("對帳月份")}, customers()},
                 .hint = s("(F4中斷查詢)")};
    d.inputs = {.rows = {s("opitem")},
                .variables = stockDecimals().keys() +
                             QStringList{s("cPmark"), s("lcMonthsec"), s("lxBeginno"), s("lxEndno"), s("lcCtmno"),
                                         s("lnPredebt"), s("lnPredebt2"), s("lnPredebtu"), s("lnPredebtu2"),
                                         s("lnPredent"), s("lnPredent2"), s("lnPredent1"), s("lnPredent11"), s("lnTax"),
                                         s("lnAmount"), s("lnTotpay"), s("nTotdebtno")}};
    for (const db::QueryColumn& c : headColumns(false, {})) d.inputs.fields << c.field.name;
    for (const auto& c : kCustomerValues) d.inputs.variables << s(c.variable);
    d.run = [](ReportWindow& w, const Run& r) {
        db::Database& db = w.database();
        const int dec = amountDecimals();
        // With "0" only documents with something still open are listed; with any other value the
        // settled ones appear as well.
        const bool openOnly = setting::trade::openOnly() == QLatin1String("0");
        // With "6" the item lines of slips show `pqty1` and `saleprice2` in place of the usual
        // quantity and price.
        const bool second = setting::trade::secondQuantity() == QLatin1String("6");
        const bool hidePrevious = w.property("pnoshowpdebt").toBool();
        const QString month = w.monthCode(s("month"));
        QVariantMap v = stockDecimals();
        v[s("cPmark")] = setting::trade::openOnly();
        v[s("lcMonthsec")] = padded(month);
        v[s("lxBeginno")] = padded(w.codeFrom(s("ctmrange")));
        v[s("lxEndno")] = padded(w.codeTo(s("ctmrange")));

        const fw::Condition range = w.codesWithin(s("ctmrange"), s("ctmno"));
        // Customers are taken from the slips, grouped to one row each, whatever the month of those
        // slips. Whether there is anything to print for the month is decided later, for each
        // customer.
        const QVector<QVariantList> listed = db.rows(
            QStringLiteral("SELECT ctmno FROM st.outp WHERE %1 GROUP BY ctmno ORDER BY %2")
                .arg(range.sql, db.dialect().textOrder(s("ctmno"))),
            range.values);
        if (listed.isEmpty()) {
            msgbox(s("S無此查詢資料"));
            return;
        }
        QStringList fields;
        for (const db::FieldDef& f : fieldsOf(s("opitem")) + db::columnTypes(headColumns(false, {})))
            fields << f.name + u' ' + f.typeText();
        const QString open = s("h.tamount - h.moneypay - h.discount");
        int printedCount = 0;
        F4Watch f4(&w);
        for (const QVariantList& c : listed) {
            if (f4.interrupted()) return;
            const QString code = codepage::rtrim(c.value(0).toString());
            QStringList customerFields;
            for (const auto& c : kCustomerValues) customerFields << s(c.field);
            const QVector<QVariantList> info = db.rows(
                s("SELECT %1 FROM st.ctm WHERE ctmno = ? LIMIT 1").arg(customerFields.join(s(", "))), {code});
            // For a customer without a master record this is an empty list. Its values then read
            // as empty strings, so nothing is left over in `v` from the customer before.
            const QVariantList ci = info.value(0);
            v[s("lcCtmno")] = code;
            for (int i = 0; const auto& c : kCustomerValues) v[s(c.variable)] = ci.value(i++).toString();

            // The earlier balance and the month's heads, in home currency.
            Decimal predebt, predebt2, predebtu, predebtu2, predent, predent2, predent1, predent11;
            for (const QVariantList& h :
                 db.rows(QStringLiteral("SELECT %1, h.amount - h.moneypay - h.discount, h.exrate, h.monthsec < ? "
                                        "FROM st.outp h WHERE h.ctmno = ? AND h.monthsec <= ? ORDER BY h._rowid")
                             .arg(open),
                         {month, code, month})) {
                const bool earlier = h.value(3).toInt();
                const bool isOpen = !decimalOf(h.value(0)).isZero();
                // Earlier slips count only while open. A settled slip of the month also passes
                // when settled documents are listed; it adds 0 to `predent`, so the setting can
                // make a difference only in `predent2`.
                if (earlier && isOpen) {
                    predebt += homeValue(h.value(0), h.value(2), dec);
                    predebt2 += homeValue(h.value(1), h.value(2), dec);
                } else if (!earlier && (isOpen || !openOnly)) {
                    predent += homeValue(h.value(0), h.value(2), dec);
                    predent2 += homeValue(h.value(1), h.value(2), dec);
                }
            }
            for (const QVariantList& h : db.rows(s("SELECT h.tamount, h.amount, h.exrate, h.monthsec < ? FROM st.outback h "
                                                   "WHERE h.ctmno = ? AND h.monthsec <= ? AND h.paymark = 1 ORDER BY h._rowid"),
                                                 {month, code, month})) {
                // Earlier returns are summed as negative figures, ready to be added to the balance
                // below; returns of the month stay positive in their own sums.
                if (h.value(3).toInt()) {
                    predebtu -= homeValue(h.value(0), h.value(2), dec);
                    predebtu2 -= homeValue(h.value(1), h.value(2), dec);
                } else {
                    predent1 += homeValue(h.value(0), h.value(2), dec);
                    predent11 += homeValue(h.value(1), h.value(2), dec);
                }
            }
            // A `predebt` of zero also keeps the line for the earlier balance out of the table
            // further down.
            if (hidePrevious) {
                predebt = Decimal();
            } else {
                predebt += predebtu;
                predebt2 += predebtu2;
            }

            db::Cursor& t = w.newWorkTable(fields);
            const QString alias = t.alias();
            // Runs at the end of each pass, also on `continue` and on the returns after F4, so no
            // customer's table outlives its pass.
            const auto erase = qScopeGuard([&w, alias] { w.eraseWorkTable(alias); });
            const QString lineAmount = second ? s("l.pqty1 * l.saleprice2") : s("l.saleprice * l.tradeqty");
            // Swaps the expressions but keeps the field names, so the layout finds quantity and
            // price in the same fields under either setting.
            const QHash<QString, QString> replaced =
                second ? QHash<QString, QString>{{s("tradeqty"), s("l.pqty1")}, {s("saleprice"), s("l.saleprice2")}}
                       : QHash<QString, QString>{};
            appendRows(db, t,
                       QStringLiteral("SELECT %1 FROM st.opitem l JOIN st.outp h ON "
                                      "h.tradeno = l.tradeno WHERE l.ctmno = ? AND h.monthsec = ?%2 "
                                      "ORDER BY l.tradedate, l._rowid")
                           .arg(db::selectList(columnsOf(s("opitem"), s("l"), replaced) << headColumns(false, lineAmount)),
                                openOnly ? s(" AND ") + open + s(" <> 0") : QString()),
                       {code, month});
            const int slipLines = t.rowsInOrder();
            appendRows(db, t,
                       QStringLiteral("SELECT %1 FROM st.obitem l "
                                      "JOIN st.outback h ON h.tradeno = l.tradeno WHERE l.ctmno = ? AND h.monthsec = ?%2 "
                                      "ORDER BY l.tradedate, l._rowid")
                           .arg(db::selectList(columnsLike(s("opitem"), s("obitem"), s("l")) <<
                                               headColumns(true, s("l.saleprice * l.tradeqty"))),
                                openOnly ? s(" AND h.paymark = 1") : QString()),
                       {code, month});
            // The product of price and quantity arrives unrounded from the query; each line is
            // rounded on its own to the decimals used for amounts.
            for (int i = 0; i < t.rowsInOrder(); ++i) {
                t.gotoRow(i);
                t.setValue(s("iamount"), t.number(s("iamount")).rounded(dec));
            }
            Q_UNUSED(slipLines);

            // The month's totals: one row per document, all the month's slips
            // and the returns not written off.
            Decimal tax, amount, paid;
            // The two queries below return one row per item line, so a document with three lines
            // comes three times and only its first row may count. The letter in the key keeps a
            // slip and a return with the same number apart.
            QSet<QString> seen;
            auto total = [&](const QVariantList& h, bool isReturn) {
                const QString key = h.value(0).toString() + (isReturn ? u'a' : u's');
                if (seen.contains(key)) return;
                seen.insert(key);
                Decimal a = decimalOf(h.value(1)), tx = decimalOf(h.value(2));
                // With `taxmark` 2 the stored amount and tax are replaced by a split of `tamount`:
                // 1000 at 5 percent gives amount 952 and tax 48.
                if (h.value(3).toInt() == 2) {
                    const Decimal tamount = decimalOf(h.value(4));
                    a = taxIncludedAmount(tamount, taxRate(h.value(7)));
                    tx = tamount - a;
                }
                // Returns lower the month's amount and tax.
                if (isReturn) {
                    a = -a;
                    tx = -tx;
                }
                // A rate of zero is read as 1, otherwise the document would vanish from the
                // totals. The rate is that of the first item line met, not of the head.
                const Decimal rate = decimalOf(h.value(6)).isZero() ? Decimal(1) : decimalOf(h.value(6));
                // Rounded per document before adding, so the totals equal the sum of the rounded
                // document figures.
                tax += (tx * rate).rounded(dec);
                amount += (a * rate).rounded(dec);
                paid += ((decimalOf(h.value(5)) + decimalOf(h.value(8))) * rate).rounded(dec);
            };
            for (const QVariantList& h : db.rows(s("SELECT h.tradeno, h.amount, h.tax, h.taxmark, h.tamount, h.moneypay, "
                                                   "l.exrate, h.taxrate, h.discount FROM st.opitem l JOIN st.outp h ON "
                                                   "h.tradeno = l.tradeno WHERE l.ctmno = ? AND h.monthsec = ? "
                                                   "ORDER BY l.tradedate, l._rowid"),
                                                 {code, month}))
                total(h, false);
            for (const QVariantList& h : db.rows(s("SELECT h.tradeno, h.amount, h.tax, h.taxmark, h.tamount, h.moneypay, "
                                                   "l.exrate, h.taxrate, h.discount FROM st.obitem l JOIN st.outback h ON "
                                                   "h.tradeno = l.tradeno WHERE l.ctmno = ? AND h.monthsec = ? AND "
                                                   "h.paymark <> 2%1 ORDER BY l.tradedate, l._rowid")
                                                     .arg(openOnly ? s(" AND h.paymark = 1") : QString()),
                                                 {code, month}))
                total(h, true);

            if (!predebt.isZero()) {
                t.append();
                t.setValue(s("tradeno"), s("上期未收"));
                t.setValue(s("tamount"), predebt);
                t.setValue(s("clsmark"), s("u"));
            }
            // Brings the lines of a document together, which the comparison of neighbouring rows
            // below depends on.
            t.setOrder({s("tradedate"), s("tradeno")});
            if (f4.interrupted()) return;
            // An export keeps the head amounts on each document's last row only.
            QString next;
            // Runs from the last row to the first, so the first row met of a document is its last
            // one and keeps the amounts. With three rows of one number, row 2 keeps them and rows
            // 1 and 0 are set to zero. None of the fields written is a sort key, so rows do not
            // move during the loop.
            for (int i = t.rowsInOrder() - 1; i >= 0; --i) {
                t.gotoRow(i);
                const QString no = t.text(s("tradeno"));
                if (r.kind == 6 && no == next)
                    for (const char* f : {"tax", "tamount", "moneypay", "discount"}) t.setValue(s(f), Decimal());
                next = no;
                // Shows a return with `paymark` 2 as paid in full. It has to follow the clearing
                // above: on cleared export rows `tamount` is already 0, so `moneypay` stays 0 too.
                if (!openOnly && t.number(s("paymark")) == Decimal(2)) t.setValue(s("moneypay"), t.number(s("tamount")));
            }
            // A customer with no lines and no earlier balance to show is passed over and takes no
            // number.
            if (t.rowsInOrder() == 0) continue;
            v[s("lnPredebt")] = QVariant::fromValue(predebt);
            v[s("lnPredebt2")] = QVariant::fromValue(predebt2);
            v[s("lnPredebtu")] = QVariant::fromValue(predebtu);
            v[s("lnPredebtu2")] = QVariant::fromValue(predebtu2);
            v[s("lnPredent")] = QVariant::fromValue(predent);
            v[s("lnPredent2")] = QVariant::fromValue(predent2);
            v[s("lnPredent1")] = QVariant::fromValue(predent1);
            v[s("lnPredent11")] = QVariant::fromValue(predent11);
            v[s("lnTax")] = QVariant::fromValue(tax);
            v[s("lnAmount")] = QVariant::fromValue(amount);
            v[s("lnTotpay")] = QVariant::fromValue(paid);
            // Numbers the statements from 1 in the order they are passed to print.
            v[s("nTotdebtno")] = ++printedCount;
            w.printWorkTable(t, r, s("rpctmde2"), v);
            if (f4.interrupted()) return;
        }
    };
    return d;
}

// ---- ptctmde1 ----

ReportDesc ptctmde1Desc() {
    ReportDesc d{.name = s("ptctmde1"), .title = s("應收帳款統計表"), .modal = false, .minMax = false,
                 .opens = {s("outp outpn"), s("ctm ctmn"), s("outback outbn")},
                 .choosers = {{.kind = Chooser::Month, .name = s("monthfrom"), .caption = s("對帳月份 從")},
                              {.kind = Chooser::Month, .name = s("monthto"), .caption = s("至")},
                              customers()}};
    d.inputs = {.layouts = {s("rptctmde2"), s("rptctmde3")},
                .rows = {s("outp")},
                .variables = stockDecimals().keys() +
                             QStringList{s("lcBmonth"), s("lcEmonth"), s("xBeginno"), s("xEndno"), s("lcCtmname")}};
    d.run = [](ReportWindow& w, const Run& r) {
        db::Database& db = w.database();
        const bool openOnly = setting::trade::openOnly() == QLatin1String("0");
        QVariantMap v = stockDecimals();
        const QString from = w.monthCode(s("monthfrom")), to = w.monthCode(s("monthto"));
        v[s("lcBmonth")] = padded(from);
        v[s("lcEmonth")] = padded(to);
        const QString b = w.codeFrom(s("ctmrange")), e = w.codeTo(s("ctmrange"));
        v[s("xBeginno")] = padded(b);
        v[s("xEndno")] = padded(e);
        // Equal ends mean one customer: the name is then looked up for the heading, the rows are
        // sorted by date instead of by customer, and the other layout is used.
        const bool single = b == e;
        if (single) {
            const QVariant name = db.scalar(s("SELECT ctmname FROM st.ctm WHERE ctmno = ? LIMIT 1"), {b});
            v[s("lcCtmname")] = name.isValid() ? name.toString().trimmed() : QString();
        }
        // The work table has the same fields as `outp`; the returns are fitted to it further down.
        db::Cursor& t = w.newWorkTable([] {
            QStringList f;
            for (const db::FieldDef& d : fieldsOf(s("outp"))) f << d.name + u' ' + d.typeText();
            return f;
        }());
        const fw::Condition range = w.codesWithin(s("ctmrange"), s("h.ctmno"));
        const QString where = s(" AND h.monthsec >= ? AND h.monthsec <= ? AND ") + range.sql;
        // The values stand in the order of the question marks in `where`: first the two months,
        // then the customer range. All the queries below reuse both.
        const QVariantList values = QVariantList{from, to} + range.values;
        // `recpno` is emptied for slips because in this list the field carries the mark of the
        // returns.
        appendRows(db, t,
                   QStringLiteral("SELECT %1 FROM st.outp h WHERE 1 = 1%2%3 ORDER BY h._rowid")
                       .arg(db::selectList(columnsOf(s("outp"), s("h"), {{s("recpno"), s("''")}})), where,
                            openOnly ? s(" AND h.tamount - h.moneypay - h.discount <> 0") : QString()),
                   values);
        // These four are negated so that slips and returns can be summed together: a return with
        // amount 300 is listed with -300.
        const QHash<QString, QString> negated{{s("amount"), s("-h.amount")},
                                              {s("tax"), s("-h.tax")},
                                              {s("moneypay"), s("-h.moneypay")},
                                              {s("discount"), s("-h.discount")}};
        // Returns not yet offset come first, then the offset ones, each with its own text in
        // `recpno`. If only open documents are wanted, the second pass is left out.
        for (const int paymark : {1, 2}) {
            if (paymark == 2 && openOnly) break;
            QHash<QString, QString> columns = negated;
            columns[s("recpno")] = paymark == 1 ? s("'退貨未沖'") : s("'退貨已沖'");
            QVector<db::QueryColumn> list = columnsLike(s("outp"), s("outback"), s("h"));
            // The negated and marked columns in place of the return's own.
            for (db::QueryColumn& c : list) c.expression = columns.value(c.field.name, c.expression);
            appendRows(db, t,
                       QStringLiteral("SELECT %1 FROM st.outback h WHERE h.paymark = %2%3 ORDER BY h._rowid")
                           .arg(db::selectList(list), QString::number(paymark), where),
                       values);
        }
        // Sorted by month in both cases, then by date for one customer or by customer code for
        // several.
        t.setOrder(single ? QStringList{s("monthsec"), s("tradedate")} : QStringList{s("monthsec"), s("ctmno")});
        w.printWorkTable(t, r, s(single ? "rptctmde3" : "rptctmde2"), v);
    };
    return d;
}

}  // namespace zq::reports
