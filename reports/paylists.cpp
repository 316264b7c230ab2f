/*
 * Builds the descriptions of four report windows together with the run functions that fill them. A
 * description lists the tables to open, the choosers to show and the names a print layout is
 * given. Its run function reads the choosers back by name, queries the database and passes rows
 * and variables to the window for printing. The settlement lists print straight from one query,
 * the purchase totals are summed in memory into one work table, and the payable statement fills
 * and prints a work table for one supplier after another. A chooser or variable renamed in a
 * description must be renamed in its run function too.
 */
#include "reports/paylists.h"

#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/pickgrid.h"
#include "platform/codepage/codepage.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::reports {

using printing::clauseNames;

namespace {

// Shared by the three reports that choose suppliers. Their run functions read the range back under
// the name `suprange`, so that name has to stay the same here and there.
Chooser suppliers() {
    return {.kind = Chooser::Codes, .name = s("suprange"), .caption = s("廠商代號 從"), .pick = s("seeksup"),
            .table = s("sup"), .tag = s("supn"), .key = s("supno")};
}

// One description serves both directions: true lists payments to suppliers from `cashout`, false
// lists receipts from customers from `stcashin`. The flag is copied into the run lambda, which can
// be called after this function has returned.
ReportDesc settlements(bool payments) {
    ReportDesc d{.name = s(payments ? "pdaysis" : "pdayci"),
                 .title = s(payments ? "期間付款明細表" : "期間收款明細表"),
                 .modal = false,
                 .opens = {s(payments ? "cashout cashoutn" : "stcashin cashinn"),
                           s(payments ? "sup supn" : "ctm ctmn"), s("currency curtypen")},
                 .choosers = {{.kind = Chooser::Dates, .name = s("daterange"), .caption = s("查詢期間 從"),
                               .dateTable = s(payments ? "cashout" : "stcashin")},
                              payments ? suppliers()
                                       : Chooser{.kind = Chooser::Codes, .name = s("ctmrange"),
                                                 .caption = s("客戶代號 從"), .pick = s("seekctm"), .table = s("ctm"),
                                                 .tag = s("ctmn"), .key = s("ctmno")},
                              {.kind = Chooser::Options, .name = s("ptype"), .caption = s("查詢方式"),
                               .options = payments ? QStringList{s("依日小計"), s("依廠商做小計"), s("一般"), s("票據")}
                                                   : QStringList{s("一般"), s("票據")}}}};
    d.inputs = {.layouts = payments ? QStringList{s("rpdaysid"), s("rpdaysis"), s("rpdaysig"), s("rpdaysick")}
                                    : QStringList{s("rpdayci"), s("rpdaycck")},
                .rows = {s(payments ? "cashout" : "stcashin")},
                .fields = {s(payments ? "supname" : "ctmname")},
                .variables = stockDecimals().keys() + QStringList{s("lcBdayno"), s("lcEdayno"), s("lnPtype"), s("lcPtype")}};
    // The run function sets just the pair that belongs to its direction, so only that pair is
    // declared. Keep this list and the keys written to `v` in step.
    d.inputs.variables << (payments ? QStringList{s("lcBsupno"), s("lcEsupno")} : QStringList{s("lcBctmno"), s("lcEctmno")});
    d.run = [payments](ReportWindow& w, const Run& r) {
        QVariantMap v = stockDecimals();
        const QString range = s(payments ? "suprange" : "ctmrange");
        // These variables only inform the layout; the rows are limited further down by
        // codesWithin. Supplier codes are padded here, customer codes are passed as chosen.
        if (payments) {
            v[s("lcBsupno")] = padded(w.codeFrom(range));
            v[s("lcEsupno")] = padded(w.codeTo(range));
        } else {
            v[s("lcBctmno")] = w.codeFrom(range);
            v[s("lcEctmno")] = w.codeTo(range);
        }
        v[s("lcBdayno")] = w.dateFrom(s("daterange"));
        v[s("lcEdayno")] = w.dateTo(s("daterange"));
        // Options count from 1 in the order of the `ptype` chooser's list, so the order of that
        // list, of `paymentLayouts` and of the tests on `option` belong together.
        const int option = w.option(s("ptype"));
        static const char* const paymentLayouts[] = {"rpdaysid", "rpdaysis", "rpdaysig", "rpdaysick"};
        // For payments, option 3 takes index 2 and gives `rpdaysig`; the option must therefore lie
        // between 1 and 4. For receipts, option 2 gives `rpdaycck` and any other value `rpdayci`.
        const QString layout = s(payments ? paymentLayouts[option - 1] : option == 2 ? "rpdaycck" : "rpdayci");
        v[s("lnPtype")] = option;
        v[s("lcPtype")] = layout;
        Selection sel;
        sel.narrow(w.datesWithin(s("daterange"), s("l.datadate")));
        sel.narrow(w.codesWithin(range, s(payments ? "l.supno" : "l.ctmno")));
        const db::Dialect& dl = w.database().dialect();
        // By date, and under the supplier subtotals and the plain list by supplier within a date.
        const QString order = payments && (option == 2 || option == 3)
                                  ? s("l.datadate, ") + dl.textOrder(s("l.supno")) + s(", l._rowid")
                                  : s("l.datadate, l._rowid");
        const QString table = s(payments ? "cashout" : "stcashin");
        // The LEFT JOIN below keeps a settlement whose supplier or customer has no master record;
        // COALESCE then gives it an empty name instead of null.
        const db::QueryColumn party = payments ? db::QueryColumn{s("COALESCE(p.supname, '')"), s("supname C(50)")}
                                               : db::QueryColumn{s("COALESCE(c.ctmname, '')"), s("ctmname C(50)")};
        // The fixed `1 = 1` lets the gathered conditions follow directly, however many there are.
        // `_rowid` at the end of the sort keeps settlements of the same date, or date and
        // supplier, in a repeatable order.
        sel.select(columnsOf(table, s("l")) << party,
                   (payments ? QStringLiteral("FROM st.cashout l LEFT JOIN st.sup p ON p.supno = l.supno "
                                              "WHERE 1 = 1%1 ORDER BY %2")
                             : QStringLiteral("FROM st.stcashin l LEFT JOIN st.ctm c ON c.ctmno = l.ctmno "
                                              "WHERE 1 = 1%1 ORDER BY %2"))
                       .arg(sel.where, order));
        w.printSelection(sel, r, layout, v);
    };
    return d;
}

}  // namespace

ReportDesc pdaysisDesc() { return settlements(true); }
ReportDesc pdayciDesc() { return settlements(false); }

// ---- pinptot ----

namespace {

// A supplier's totals.
const QStringList kTotalFields = {s("supno C(10)"),     s("supname C(20)"),   s("inpamt N(14,4)"),
                                  s("inptax N(14,4)"),  s("inpbamt N(14,4)"), s("inpbtax N(14,4)"),
                                  s("intax N(14,4)"),   s("tradedate D"),     s("monthsec C(6)")};

}  // namespace

// Sums receipts from `inp` and returns from `inpback` per supplier, over either a range of trade
// dates or a range of account months, and prints one row for a supplier with at least one document
// in the period.
ReportDesc pinptotDesc() {
    ReportDesc d{.name = s("pinptot"), .title = s("期間進貨總計報表"), .modal = false,
                 .opens = {s("inp inpn"), s("inpback inpbn"), s("sup supn")},
                 .choosers = {{.kind = Chooser::Options, .name = s("periodkind"), .caption = s("查詢方式"),
                               .options = {s("查詢期間"), s("帳款月份")}},
                              {.kind = Chooser::Dates, .name = s("daterange"), .caption = s("查詢期間 從")},
                              {.kind = Chooser::Month, .name = s("monthfrom"), .caption = s("對帳月份 從")},
                              {.kind = Chooser::Month, .name = s("monthto"), .caption = s("至")},
                              suppliers()}};
    // One of the two periods shows.
    d.setup = [](ReportWindow& w) {
        fw::Opkey* kind = w.options(s("periodkind"));
        // Option 2 shows the two month fields, any other value the date range. The run function
        // tests for the same 2, so what the user sees is also what limits the query.
        auto follow = [&w, kind] {
            const bool months = kind->value() == 2;
            w.dates(s("daterange"))->setVisible(!months);
            w.month(s("monthfrom"))->setVisible(months);
            w.month(s("monthto"))->setVisible(months);
        };
        // Passing the window as context ends the connection when the window is destroyed; the
        // lambda holds a reference to that window.
        QObject::connect(kind, &fw::Opkey::valueChanged, &w, follow);
        // Called once by hand, because the signal comes only on a change and the fields must fit
        // the initial option too.
        follow();
    };
    // The field names come from the same list that creates the work table, so a new total needs
    // its entry in `kTotalFields` and a setValue in the run function.
    d.inputs = {.fields = clauseNames(kTotalFields),
                .variables = stockDecimals().keys() + QStringList{s("lnOpkey1"), s("lcBmonth"), s("lcEmonth"),
                                                                  s("lcBmonthsec"), s("lcEmonthsec"), s("xbeginno"),
                                                                  s("xendno")}};
    d.run = [](ReportWindow& w, const Run& r) {
        QVariantMap v = stockDecimals();
        const int kind = w.option(s("periodkind"));
        const int dec = amountDecimals();
        v[s("lnOpkey1")] = kind;
        v[s("lcBmonth")] = w.dateFrom(s("daterange"));
        v[s("lcEmonth")] = w.dateTo(s("daterange"));
        // Padded for the layout variables; the query below trims them again before comparing.
        const QString monthFrom = padded(w.monthCode(s("monthfrom"))), monthTo = padded(w.monthCode(s("monthto")));
        v[s("lcBmonthsec")] = monthFrom;
        v[s("lcEmonthsec")] = monthTo;
        v[s("xbeginno")] = padded(w.codeFrom(s("suprange")));
        v[s("xendno")] = padded(w.codeTo(s("suprange")));

        struct Row {
            QString name;
            Decimal inpamt, inptax, inpbamt, inpbtax, intax;
            QDate date;
            QString month;
        };
        // The map sorts by comparing QString keys, not by the database's text order that the other
        // supplier reports here use.
        QMap<QString, Row> rows;  // by supplier code, in code order when printed
        // Receipts must be read before returns: the first document met supplies the name, date and
        // month of the row. A supplier with returns only takes them from its first return.
        for (const bool returns : {false, true}) {
            Selection sel;
            sel.narrow(w.codesWithin(s("suprange"), s("h.supno")));
            // Both ends of the month range are included. The chosen period applies alike to
            // receipts and returns, since both tables are read through this condition.
            if (kind == 2)
                sel.narrow({s("h.monthsec >= ? AND h.monthsec <= ?"),
                            {codepage::rtrim(monthFrom), codepage::rtrim(monthTo)}});
            else
                sel.narrow(w.datesWithin(s("daterange"), s("h.tradedate")));
            const QString sql = QStringLiteral("SELECT h.supno, p.supname, h.amount, h.tax, h.exrate, h.tradedate, "
                                               "h.monthsec FROM st.%1 h LEFT JOIN st.sup p ON p.supno = h.supno "
                                               "WHERE 1 = 1%2 ORDER BY h._rowid")
                                    .arg(s(returns ? "inpback" : "inp"), sel.where);
            for (const QVariantList& doc : w.database().rows(sql, sel.values)) {
                const QString code = codepage::rtrim(doc.value(0).toString());
                // Has to be asked before `rows[code]`, which inserts an empty row for a code it
                // does not know.
                const bool first = !rows.contains(code);
                Row& row = rows[code];
                // Converted document by document at the document's own rate, so one supplier may
                // have documents in several currencies.
                const Decimal amount = homeValue(doc.value(2), doc.value(4), dec);
                // Tax goes into the sums in whole units, whatever number of decimals amounts have:
                // a converted tax of 322.88 is added as 323.
                const Decimal tax = homeValue(doc.value(3), doc.value(4), dec).rounded(0);
                // Returns are kept as positive figures in their own columns; only `intax` is a net
                // figure. Receipts with tax 500 and a return with tax 50 give `inptax` 500,
                // `inpbtax` 50 and `intax` 450.
                if (returns) {
                    row.inpbamt += amount;
                    row.inpbtax += tax;
                    row.intax -= tax;
                } else {
                    row.inpamt += amount;
                    row.inptax += tax;
                    row.intax += tax;
                }
                if (first) {
                    // The supplier's first document: receipts come first, in the order stored.
                    row.name = codepage::big5Left(doc.value(1).toString(), 20);
                    row.date = QDate::fromString(doc.value(5).toString(), Qt::ISODate);
                    row.month = codepage::big5Left(codepage::rtrim(doc.value(6).toString()), 6);
                }
            }
        }
        // With no document in the period the user gets a message, and neither a work table nor a
        // print is started.
        if (rows.isEmpty()) {
            msgbox(s("S查無資料"));
            return;
        }
        db::Cursor& t = w.newWorkTable(kTotalFields);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            t.append();
            t.setValue(s("supno"), it.key());
            t.setValue(s("supname"), it->name);
            t.setValue(s("inpamt"), it->inpamt);
            t.setValue(s("inptax"), it->inptax);
            t.setValue(s("inpbamt"), it->inpbamt);
            t.setValue(s("inpbtax"), it->inpbtax);
            t.setValue(s("intax"), it->intax);
            t.setValue(s("tradedate"), it->date);
            t.setValue(s("monthsec"), it->month);
        }
        w.printWorkTable(t, r, s("rpinptot"), v);
    };
    return d;
}

}  // namespace zq::reports

// ---- psupde ----

namespace zq::reports {

namespace {

// Columns of the document head that are added to each item line. They are read as `h.` plus the
// name from `inp` as well as from `inpback`, so a name added here must exist in both tables.
const char* kStatementMore[] = {"clsmark C(1)", "monthsec C(10)", "tax N(10,0)",      "taxmark N(1,0)",
                                "tamount N(14,4)", "moneypay N(14,4)", "discount N(14,4)"};

// The supplier's figures of the statement month `month`, in home currency.
struct Figures {
    // `predebt` is what is open from earlier months, less the earlier returns; `predebtu` is those
    // returns as a negative figure. `predent` is what is open from the month itself, and
    // `predent1` the month's returns as a positive figure. Mind the two signs when combining them.
    Decimal predebt, predebtu, predent, predent1;
};

// Reads receipts and then returns up to and including the month, and lets the database tell
// through `h.monthsec < ?` whether a document is from an earlier month. That question mark stands
// first in the SQL, which is why `month` is bound both before and after the supplier.
Figures figures(db::Database& db, const QString& supno, const QString& month, int dec) {
    Figures f;
    // What is left to pay after payments and discount. Only a remainder of exactly zero drops a
    // receipt, so an overpaid one counts with its negative remainder.
    const QString open = s("h.tamount - h.moneypay - h.discount");
    for (const QVariantList& d : db.rows(QStringLiteral("SELECT %1, h.exrate, h.monthsec < ? FROM st.inp h WHERE h.supno = ? "
                                                        "AND h.monthsec <= ? AND %1 <> 0 ORDER BY h._rowid")
                                             .arg(open),
                                         {month, supno, month})) {
        // The flag picks the sum to add to: 1 means an earlier month, 0 the statement month.
        const Decimal v = homeValue(d.value(0), d.value(1), dec);
        (d.value(2).toInt() ? f.predebt : f.predent) += v;
    }
    // Only returns with `paymark` 1 count, and with their full `tamount`, as nothing paid is taken
    // off here.
    for (const QVariantList& d : db.rows(s("SELECT h.tamount, h.exrate, h.monthsec < ? FROM st.inpback h WHERE "
                                           "h.supno = ? AND h.monthsec <= ? AND h.paymark = 1 ORDER BY h._rowid"),
                                         {month, supno, month})) {
        const Decimal v = homeValue(d.value(0), d.value(1), dec);
        if (d.value(2).toInt()) f.predebtu -= v;
        else f.predent1 += v;
    }
    // Must come after both loops. With 1000 open from earlier months and 200 of earlier returns,
    // `predebtu` is -200 and `predebt` becomes 800.
    f.predebt += f.predebtu;
    return f;
}

}  // namespace

ReportDesc psupdeDesc() {
    ReportDesc d{.name = s("psupde"), .title = s("廠商應付對帳明細單"), .modal = false,
                 .opens = {s("ipitem ipitemn"), s("inp inpn"), s("sup supn"), s("goods goodn"), s("inpback inpbn"),
                           s("ibitem ibitemn")},
                 .choosers = {suppliers(), {.kind = Chooser::Month, .name = s("month"), .caption = s("對帳月份")}},
                 .hint = s("(F4中斷查詢)")};
    d.inputs = {.rows = {s("ipitem")},
                .variables = stockDecimals().keys() +
                             QStringList{s("lcMonthsec"), s("lxBeginno"), s("lxEndno"), s("lcSupno"), s("lcSupname"),
                                         s("lcTel"), s("lcFax"), s("lcAddresss"), s("lnPredebt"), s("lnPredebtu"),
                                         s("lnPredent"), s("lnPredent1")}};
    for (const char* m : kStatementMore) d.inputs.fields << db::FieldDef::parse(s(m)).name;
    d.run = [](ReportWindow& w, const Run& r) {
        QVariantMap v = stockDecimals();
        const int dec = amountDecimals();
        const QString month = w.monthCode(s("month"));
        v[s("lcMonthsec")] = month;
        v[s("lxBeginno")] = padded(w.codeFrom(s("suprange")));
        v[s("lxEndno")] = padded(w.codeTo(s("suprange")));
        db::Database& db = w.database();
        const fw::Condition range = w.codesWithin(s("suprange"), s("supno"));
        // One statement follows for each supplier in this list. Inside the lambda this vector
        // hides the function of the same name.
        const QVector<QVariantList> suppliers =
            db.rows(QStringLiteral("SELECT supno, supname, tel1, fax1, addresss FROM st.sup WHERE %1 ORDER BY %2")
                        .arg(range.sql, db.dialect().textOrder(s("supno"))),
                    range.values);
        if (suppliers.isEmpty()) {
            msgbox(s("S無此查詢資料"));
            return;
        }
        // `more` holds the field definitions for the work table and `heads` the matching select
        // columns. Both are built in one loop so that they keep the same order.
        QStringList more;
        QVector<db::QueryColumn> heads;
        for (const char* m : kStatementMore) {
            more << s(m);
            heads << db::QueryColumn{s("h.") + db::FieldDef::parse(s(m)).name, s(m)};
        }
        // F4 is checked before each supplier, before its print and after it. Statements already
        // printed stay printed.
        F4Watch f4(&w);
        for (const QVariantList& sup : suppliers) {
            if (f4.interrupted()) return;
            const QString code = codepage::rtrim(sup.value(0).toString());
            // The layout gets the padded code, while the queries below use the trimmed one.
            v[s("lcSupno")] = padded(code);
            v[s("lcSupname")] = sup.value(1).toString();
            v[s("lcTel")] = sup.value(2).toString();
            v[s("lcFax")] = sup.value(3).toString();
            v[s("lcAddresss")] = sup.value(4).toString();
            const Figures f = figures(db, code, month, dec);
            v[s("lnPredebt")] = QVariant::fromValue(f.predebt);
            v[s("lnPredebtu")] = QVariant::fromValue(f.predebtu);
            v[s("lnPredent")] = QVariant::fromValue(f.predent);
            v[s("lnPredent1")] = QVariant::fromValue(f.predent1);

            QStringList fields;
            for (const db::FieldDef& fd : fieldsOf(s("ipitem"))) fields << fd.name + u' ' + fd.typeText();
            // The item fields come first and the head fields after them, the same order in which
            // the two select lists below are put together.
            db::Cursor& t = w.newWorkTable(fields + more);
            const QString alias = t.alias();
            // Erases this supplier's table however the pass ends, also on the returns after F4.
            // The alias is copied, so the guard does not need `t`.
            const auto erase = qScopeGuard([&w, alias] { w.eraseWorkTable(alias); });
            // Takes the item lines of the month's receipts that still have something open, the
            // same test that figures() applies to the heads.
            appendRows(db, t,
                       QStringLiteral("SELECT %1 FROM st.ipitem l JOIN st.inp h ON h.tradeno = l.tradeno "
                                      "WHERE l.supno = ? AND h.monthsec = ? AND h.tamount - h.moneypay - h.discount <> 0 "
                                      "ORDER BY l._rowid")
                           .arg(db::selectList(columnsOf(s("ipitem"), s("l")) << heads)),
                       {code, month});
            // Remembers where the returns will begin, as they are appended after the receipt
            // lines.
            const int receipts = t.rowCount();
            appendRows(db, t,
                       QStringLiteral("SELECT %1 FROM st.ibitem l JOIN st.inpback h ON h.tradeno = l.tradeno "
                                      "WHERE l.supno = ? AND h.monthsec = ? AND h.paymark = 1 ORDER BY l._rowid")
                           .arg(db::selectList(columnsLike(s("ipitem"), s("ibitem"), s("l")) << heads)),
                       {code, month});
            // Marks the return lines with "a". With 3 receipt lines and 2 return lines, rows 3 and
            // 4 are marked. This relies on the rows still standing in the order appended, so it
            // has to run before setOrder.
            for (int i = receipts; i < t.rowsInOrder(); ++i) {
                t.gotoRow(i);
                t.setValue(s("clsmark"), s("a"));
            }
            // The earlier balance becomes a line of its own, marked "u", with a caption in place
            // of a document number. A balance of zero adds no line.
            if (!f.predebt.isZero()) {
                t.append();
                t.setValue(s("tradeno"), s("上期未付"));
                t.setValue(s("tamount"), f.predebt);
                t.setValue(s("clsmark"), s("u"));
            }
            t.setOrder({s("tradedate"), s("tradeno")});
            if (f4.interrupted()) return;
            w.printWorkTable(t, r, s("rpsupde"), v);
            if (f4.interrupted()) return;
        }
    };
    return d;
}

}  // namespace zq::reports
