/*
 * Builds the descriptions of four receivable and payable prints, and the note dialog that one of
 * them calls. A description holds the choosers, the declared inputs and a run function. The run
 * reads the choices from its ReportWindow, queries the database, fills a work table and a map of
 * variables, and hands both to printWorkTable. pctmde does this once per customer, the others once
 * per run. The settlement prints share one builder, settlementPrint, which takes what differs
 * between them from a Settlement record.
 */
#include "accounts/statements.h"

#include <algorithm>
#include <memory>

#include <QHBoxLayout>
#include <QHash>
#include <QScopeGuard>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/engines.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "printing/words_en.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::accounts {

using reports::Chooser;
using reports::ReportDesc;
using reports::ReportWindow;
using reports::Run;

namespace {

// Shared by pctmde and ptctmde. Their runs read the range back by the name ctmrange, so a change
// of that name has to be followed there.
Chooser customers() {
    return {.kind = Chooser::Codes, .name = s("ctmrange"), .caption = s("客戶代號 從"), .pick = s("seekctm"),
            .table = s("ctm"), .tag = s("ctmn"), .key = s("ctmno")};
}
Chooser invoiceDates(const char* caption) {
    return {.kind = Chooser::Dates, .name = s("daterange"), .caption = s(caption), .dateTable = s("tr.invoice")};
}

// The text without its trailing blanks; the text itself when it has none.
QString trimmedRight(const QString& text) { return text.endsWith(u' ') ? codepage::rtrim(text) : text; }

// A customer's totals of the statement summary.
const QStringList kTotalFields = {s("ctmno C(10)"),     s("punpay N(14,3)"),   s("nowamo N(14,3)"),
                                  s("nowback N(14,3)"), s("nowpay N(14,3)"),   s("nextamo N(14,3)"),
                                  s("nextback N(14,3)"), s("nextpay N(14,3)"), s("nowunpay N(14,3)"),
                                  s("subtot N(14,3)"),  s("curtype C(3)")};

// pctmde takes both its declared variable names, through keys(), and their values from this map,
// so an entry added here is declared and filled together.
QVariantMap decimals4() {
    return {{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
            {s("cOtotdec"), setting::decimals::foreignTotal()}, {s("cItotdec"), setting::decimals::homeTotal()}};
}

}  // namespace

// ---- fdebit ----

Fdebit::Fdebit(const rt::WindowArgs& args) : StdForms(QStringLiteral("fdebit"), false) {
    setWindowTitle(s("說明輸入"));
    m_ctmno = args.as<rt::OpenAt>().key;
    auto* l = new QVBoxLayout(form());
    m_text = new fw::Textget(form());
    m_text->setObjectName(s("textget1"));
    m_text->penablephrase = true;
    l->addWidget(m_text);
    auto* buttons = new QHBoxLayout;
    m_reference = new QPushButton(s("參考資料"), form());
    m_reference->setObjectName(s("command3"));
    m_reference->setToolTip(s("按右鍵由嘜頭資料抓取"));
    m_reference->setAutoDefault(false);
    // With this policy a right click emits customContextMenuRequested instead of opening a menu;
    // without it the second connection to reference() would never fire.
    m_reference->setContextMenuPolicy(Qt::CustomContextMenu);
    buttons->addWidget(m_reference);
    buttons->addStretch();
    auto button = [&](const char* name, const char* picture) {
        auto* b = new fw::Scmdbtn(QString(), form());
        b->setObjectName(s(name));
        fw::setPicture(b, s(picture));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    m_ok = button("command1", "zqsure.bmp");
    m_cancel = button("command2", "zqquit.bmp");
    l->addLayout(buttons);
    connect(m_reference, &QPushButton::clicked, this, &Fdebit::reference);
    connect(m_reference, &QWidget::customContextMenuRequested, this, &Fdebit::reference);
    // The answer stands at NOSHOW from the start, until OK replaces it.
    answerCancelled(s("NOSHOW"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        // Cut first and padded after, both to 500 in Big5 measure, so the answer has one fixed
        // length whether the text was empty, short or too long.
        answerPicked(codepage::big5Pad(codepage::big5Left(m_text->value(), 500), 500));
        release();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        answerCancelled(s("NOSHOW"));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

// Opens getsmark for the customer and takes its answer as the whole text, replacing what was
// there. An unpicked or NOSHOW answer leaves the note alone, and so does any reply but Yes when
// the note already holds more than blanks. The question comes after the lookup, so a user who
// backs out of getsmark is not asked.
void Fdebit::reference() {
    const fw::WindowAnswer a = fw::callWindow(s("getsmark"), rt::OpenAt{codepage::big5Pad(m_ctmno, 10)}, this);
    if (!a.picked() || a.value.startsWith(QLatin1String("NOSHOW"))) return;
    if (!m_text->value().trimmed().isEmpty() && msgbox(txt(u"Y已有資料,是否刪除重新抓入")) != IdYes) return;
    m_text->setValue(a.value);
}

// ---- pctmde ----

ReportDesc pctmdeDesc() {
    ReportDesc d{.name = s("pctmde"), .title = s("客戶應收對帳單查詢列印"), .modal = true,
                 .opens = {s("tr.invoice invoicen"), s("ctm ctmn"), s("currency curtypen"), s("tr.debit debiti"),
                           s("tr.creditt crediti")},
                 .choosers = {customers(), invoiceDates("出貨期間 從"),
                              {.kind = Chooser::Options, .name = s("style"), .caption = s("型       態"),
                               .options = {s("中文"), s("英文")}}}};
    d.inputs = {.layouts = {s("rpctmde"), s("rpdebit")},
                .rows = {s("tr.invoice")},
                .variables = decimals4().keys() +
                             QStringList{s("lcBctmno"), s("lcEctmno"), s("ldBdate"), s("ldEdate"), s("lStyle"),
                                         s("lcEtitle"), s("lcEaddress1"), s("lcEaddress2"), s("lcEaddress3"),
                                         s("cState"), s("lcCtmno"), s("lcEctmname"), s("lcTel"), s("lcFax"),
                                         s("lnPredebt1"), s("lnPredebt"), s("lnPredent"), s("lnPredent2"),
                                         s("lnPredent3"), s("lnPredent4"), s("cTotnum"), s("cTotamo")}};
    d.run = [](ReportWindow& w, const Run& r) {
        db::Database& db = w.database();
        const rt::State& st = rt::state();
        // Filled once with the values common to the whole range, then reused for each customer,
        // whose own values overwrite those of the customer before.
        QVariantMap v = decimals4();
        const QString b = w.codeFrom(s("ctmrange")), e = w.codeTo(s("ctmrange"));
        v[s("lcBctmno")] = reports::padded(b);
        v[s("lcEctmno")] = reports::padded(e);
        const QDate from = w.dateFrom(s("daterange")), to = w.dateTo(s("daterange"));
        v[s("ldBdate")] = from;
        v[s("ldEdate")] = to;
        const int style = w.option(s("style"));
        v[s("lStyle")] = style;
        v[s("lcEtitle")] = st._xetitle;
        v[s("lcEaddress1")] = st._xeaddress1;
        v[s("lcEaddress2")] = st._xeaddress2;
        v[s("lcEaddress3")] = s("TEL:") + st._xtel + s("  FAX:") + st._xfax;
        QString state;
        // One customer: the note of the statement.
        if (b.trimmed() == e.trimmed()) {
            // The answer becomes cState. Cancelling the dialog does not stop the print but puts
            // NOSHOW there; a range of several customers skips the dialog and leaves cState empty.
            const fw::WindowAnswer a = fw::callWindow(s("fdebit"), rt::OpenAt{b}, &w);
            state = a.picked() ? a.value : s("NOSHOW");
        }
        v[s("cState")] = state;
        const fw::Condition range = w.codesWithin(s("ctmrange"), s("ctmno"));
        // Both texts go into one arg() call, which replaces the markers in a single pass, so a
        // percent sign inside range.sql is not taken for a marker. The _rowid settles the order of
        // equal codes.
        const QVector<QVariantList> listed =
            db.rows(QStringLiteral("SELECT ctmno, ectmname, tel1, fax1 FROM st.ctm WHERE %1 ORDER BY %2, _rowid")
                        .arg(range.sql, db.dialect().textOrder(s("ctmno"))),
                    range.values);
        if (listed.isEmpty()) {
            msgbox(s("S無此查詢資料"));
            return;
        }
        const QString fromText = db::dateText(from), toText = db::dateText(to);
        QStringList fields;
        // The work table repeats the field definitions of tr.invoice, so invoices can be copied
        // over whole and the notes can be stored in the same columns.
        for (const db::FieldDef& f : reports::fieldsOf(s("tr.invoice"))) fields << f.name + u' ' + f.typeText();
        const QString columns = db::selectList(reports::columnsOf(s("tr.invoice"), s("h")));
        bool printed = false;
        for (const QVariantList& c : listed) {
            const QString code = codepage::rtrim(c.value(0).toString());
            v[s("lcCtmno")] = code;
            v[s("lcEctmname")] = c.value(1).toString();
            v[s("lcTel")] = c.value(2).toString();
            v[s("lcFax")] = c.value(3).toString();
            // The open balance before the range, in each invoice's own currency.
            Decimal before;
            // Only invoices with something still open count, so an overpaid one does not lower the
            // sum: 1000 with 400 paid and 200 with 250 paid give 600. Debit and credit notes are
            // not part of this figure.
            for (const QVariantList& x : db.rows(s("SELECT oamount - moneypay FROM tr.invoice WHERE ctmno = ? AND "
                                                   "datadate < ? AND oamount - moneypay > 0"),
                                                 {code, fromText}))
                before += reports::decimalOf(x.value(0));
            v[s("lnPredebt1")] = QVariant::fromValue(before);
            v[s("lnPredebt")] = QVariant::fromValue(Decimal());
            v[s("lnPredent")] = QVariant::fromValue(Decimal());

            db::Cursor& t = w.newWorkTable(fields);
            const QString alias = t.alias();
            // Each customer gets a work table of its own. The guard erases it at the end of the
            // turn, also when the turn ends through continue, and holds the alias by value.
            const auto erase = qScopeGuard([&w, alias] { w.eraseWorkTable(alias); });
            reports::appendRows(db, t,
                                QStringLiteral("SELECT %1 FROM tr.invoice h WHERE h.ctmno = ? AND h.datadate BETWEEN ? "
                                               "AND ? AND h.oamount - h.moneypay > 0 ORDER BY h._rowid")
                                    .arg(columns),
                                {code, fromText, toText});
            QStringList invoices;
            // Runs before any note is appended, so each row met here is an invoice. It is marked
            // INV and its number is kept for the note queries below.
            for (int i = 0; i < t.rowsInOrder(); ++i) {
                t.gotoRow(i);
                t.setValue(s("salesno"), s("INV"));
                invoices << codepage::rtrim(t.text(s("invono")));
            }
            // Every debit note of the listed invoices, then every credit note.
            for (const bool credit : {false, true}) {
                for (const QString& invono : invoices) {
                    // Notes are found by invoice number alone. Their own dates are not compared
                    // with the range, so a note dated after the last day still appears with an
                    // invoice that lies inside it.
                    const QString sql =
                        credit ? s("SELECT creditno, datadate, curtype, amount, moneypay FROM tr.creditt WHERE invono = ? "
                                   "ORDER BY _rowid")
                               : s("SELECT debtno, datadate, curtype, amount, moneypay FROM tr.debit WHERE invono = ? "
                                   "ORDER BY _rowid");
                    for (const QVariantList& n : db.rows(sql, {invono})) {
                        t.append();
                        t.setValue(s("salesno"), s(credit ? "CRD" : "DEB"));
                        t.setValue(s("datadate"), n.value(1));
                        t.setValue(s("invono"), invono);
                        t.setValue(s("curtype"), n.value(2));
                        const Decimal amount = reports::decimalOf(n.value(3)), paid = reports::decimalOf(n.value(4));
                        // Credit notes are stored with both signs turned, so the sums below can
                        // treat all rows alike: a credit of 100 with 30 paid becomes -100 and -30
                        // and leaves -70 open.
                        t.setValue(s("oamount"), credit ? -amount : amount);
                        t.setValue(s("moneypay"), credit ? -paid : paid);
                        if (credit) t.setValue(s("amount"), amount);
                        t.setValue(s("payment"), s(credit ? "Credit No:" : "Debit No:") + n.value(0).toString());
                    }
                }
            }
            // Notes come in only through an invoice, so an empty table means the customer has no
            // open invoice in the range. Such a customer gets no statement and does not count as
            // printed.
            if (t.rowsInOrder() == 0) continue;
            Decimal open, total, paid;
            for (int i = 0; i < t.rowsInOrder(); ++i) {
                t.gotoRow(i);
                // Payments are collected as a negative, so total and paid add up to open. An
                // invoice of 1000 with 400 paid and a credit note of 100 with nothing paid give
                // total 900, paid -400 and open 500.
                open += t.number(s("oamount")) - t.number(s("moneypay"));
                total += t.number(s("oamount"));
                paid -= t.number(s("moneypay"));
            }
            v[s("lnPredent2")] = QVariant::fromValue(open);
            v[s("lnPredent3")] = QVariant::fromValue(total);
            v[s("lnPredent4")] = QVariant::fromValue(paid);
            // Two decimals, padded on the left to 14 characters: 500 becomes 500.00 behind eight
            // blanks, and a longer figure is not cut. printing::cap gets the same text, so the
            // worded amount starts from the rounded figure.
            const QString totnum = open.rounded(2).toString(2).rightJustified(14);
            v[s("cTotnum")] = totnum;
            v[s("cTotamo")] = printing::cap(totnum);
            // The notes were appended behind the invoices; this order brings both together by date
            // for the print.
            t.setOrder({s("datadate")});
            // Puts the session's ctm cursor on the customer being printed, in step with the work
            // table. After the last customer it goes back to the top.
            if (db::Cursor* ctm = w.session().cursor(s("ctm"))) ctm->seekValues({code});
            w.printWorkTable(t, r, s(style == 2 ? "rpdebit" : "rpctmde"), v);
            printed = true;
        }
        if (db::Cursor* ctm = w.session().cursor(s("ctm"))) ctm->top();
        // No open invoice in the range: said, not passed over in silence.
        if (!printed) msgbox(s("S無此查詢資料"));
    };
    return d;
}

// ---- ptctmde ----

ReportDesc ptctmdeDesc() {
    ReportDesc d{.name = s("ptctmde"), .title = s("客戶應收對帳總表"), .modal = false,
                 .opens = {s("tr.invoice invoicen"), s("tr.iitem iitemn"), s("ctm ctmn"), s("tr.creditt creditn"),
                           s("tr.debit debitn")},
                 .choosers = {customers(), invoiceDates("帳款期間 從"),
                              {.kind = Chooser::Options, .name = s("calway"), .caption = s("統計方式"),
                               .options = {s("客戶代號"), s("客戶代號+幣別")}}}};
    d.inputs = {.layouts = {s("rptctmde1")},
                .fields = printing::clauseNames(kTotalFields),
                .variables = {s("cQtydec"), s("cPridec"), s("cAmodec"), s("ldBdate"), s("ldEdate"), s("xBeginno"),
                              s("xEndno"), s("nCalway")}};
    d.run = [](ReportWindow& w, const Run& r) {
        db::Database& db = w.database();
        const int dec = setting::decimals::foreignTotal.digit();
        const int calway = w.option(s("calway"));
        const QDate from = w.dateFrom(s("daterange")), to = w.dateTo(s("daterange"));
        QVariantMap v{{s("cQtydec"), setting::decimals::quantity()}, {s("cPridec"), setting::decimals::price()},
                      {s("cAmodec"), setting::decimals::foreignTotal()}};
        v[s("ldBdate")] = from;
        v[s("ldEdate")] = to;
        v[s("xBeginno")] = reports::padded(w.codeFrom(s("ctmrange")));
        v[s("xEndno")] = reports::padded(w.codeTo(s("ctmrange")));
        v[s("nCalway")] = calway;

        // One output line while it is being summed. punpay is what stood open before the range,
        // nowamo the invoices and debit notes inside it, nowback the credit notes inside it, and
        // nowpay the payments on all documents inside it, those on credit notes counted negative.
        struct Line {
            QString currency;
            Decimal punpay, nowamo, nowback, nowpay;
        };
        QHash<std::pair<QString, QString>, Line> lines;  // by code and (grouped by currency) currency
        const fw::Condition range = w.codesWithin(s("ctmrange"), s("ctmno"));
        const QString fromText = db::dateText(from), toText = db::dateText(to);
        // A document's value in the line's terms: as it is in the currency
        // grouping, else at home (its rate, 1 when 0); rounded per document.
        auto value = [&](const Decimal& x, const Decimal& rate) {
            // With dec 0, two documents of 100 at rate 31.256 give 3126 each and 6252 together,
            // while rounding only the sum would give 6251. A zero rate is not multiplied in, as it
            // would wipe out the document.
            return calway == 2 || rate.isZero() ? x.rounded(dec) : (x * rate).rounded(dec);
        };
        // kind: 0 invoice, 1 debit note, 2 credit note.
        for (const int kind : {0, 1, 2}) {
            const QString table = s(kind == 0 ? "tr.invoice" : kind == 1 ? "tr.debit" : "tr.creditt");
            const QString amount = s(kind == 0 ? "oamount" : "amount");
            // The last column tells whether the document is older than the range (1) or inside it
            // (0). There is no lower date limit, because the older documents make up the opening
            // balance.
            const QString sql = QStringLiteral("SELECT ctmno, curtype, exrate, %1, moneypay, datadate < ? FROM %2 "
                                               "WHERE %3 AND datadate <= ? ORDER BY _rowid")
                                    .arg(amount, table, range.sql);
            // The documents one at a time, as the engine hands them.
            const std::shared_ptr<db::Statement> x = db.prepareShared(sql);
            // Bound in the order the question marks stand in the text: the first day in the select
            // list, then the values of the customer range, then the last day.
            x->bind(QVariantList{fromText} + range.values + QVariantList{toText});
            while (x->next()) {
                const bool before = x->rawValue(5).toInt();
                const Decimal a = reports::decimalOf(x->rawValue(3)), p = reports::decimalOf(x->rawValue(4));
                // An older document with nothing open adds nothing to the opening balance. One
                // inside the range is kept even when fully paid, because its amount and its
                // payment go into separate columns.
                if (before && (a - p).isZero()) continue;
                const QString code = trimmedRight(x->rawValue(0).toString());
                const QString currency = trimmedRight(x->rawValue(1).toString());
                // The first document of a key creates its line with zero sums. Unless calway is 2
                // the currency part of the key is empty, so a customer's documents in different
                // currencies share one line.
                Line& l = lines[{code, calway == 2 ? currency : QString()}];
                // Under calway 2 this equals the currency in the key; otherwise the line ends up
                // with the currency of the last document read for the customer.
                l.currency = currency;
                const Decimal rate = reports::decimalOf(x->rawValue(2));
                if (before) {
                    const Decimal open = value(a - p, rate);
                    l.punpay += kind == 2 ? -open : open;
                } else if (kind == 2) {
                    l.nowback += value(a, rate);
                    // Payments on a credit note run against those on invoices: 400 on an invoice
                    // and 30 on a credit note leave nowpay at 370.
                    l.nowpay -= value(p, rate);
                } else {
                    l.nowamo += value(a, rate);
                    l.nowpay += value(p, rate);
                }
            }
        }
        db::Cursor& t = w.newWorkTable(kTotalFields);
        // In the order of code and currency.
        QList<std::pair<QString, QString>> keys = lines.keys();
        // QHash hands out its keys in no fixed order. Pairs compare by code first, and by currency
        // when the codes are equal.
        std::sort(keys.begin(), keys.end());
        for (const auto& key : keys) {
            const Line& l = *lines.constFind(key);
            // With 300 open from before, 1000 invoiced, 100 credited and 370 paid in the range,
            // 830 stays unpaid. A line that comes to zero is left out, even if it had documents in
            // the range.
            const Decimal unpaid = l.punpay + l.nowamo - l.nowback - l.nowpay;
            if (unpaid.isZero()) continue;
            t.append();
            t.setValue(s("ctmno"), key.first);
            t.setValue(s("punpay"), l.punpay);
            t.setValue(s("nowamo"), l.nowamo);
            t.setValue(s("nowback"), l.nowback);
            t.setValue(s("nowpay"), l.nowpay);
            t.setValue(s("nowunpay"), unpaid);
            t.setValue(s("subtot"), unpaid);
            t.setValue(s("curtype"), l.currency);
        }
        w.printWorkTable(t, r, s("rptctmde1"), v);
    };
    return d;
}

}  // namespace zq::accounts

// ---- pcashin, pcashout ----

namespace zq::accounts {

namespace {

// Holds what differs between the receivable and the payable print. The table and column names
// become part of the query text, since SQL cannot bind identifiers; the settlement number is bound
// as a value.
struct Settlement {
    bool payments;
    const char* name;
    const char* title;
    const char* header;     // the write-off table
    const char* party;      // its party column, and the party table and name column
    const char* partyTable;
    const char* partyName;
    const char* docRows;    // write-off rows of documents, and the document table
    const char* docs;
    const char* returnRows;
    const char* returns;
    const char* orderColumn;  // the return's order column
    const char* pick;
    const char* tag;
    // In both lists the first caption heads the section and the rest are column titles, in the
    // order the run lays out its texts: six for documents, five for returns.
    QStringList docCaptions;
    QStringList returnCaptions;
};

// Both records are static and live on after the call. This matters because the run function in
// settlementPrint keeps a reference to one of them and is called after settlementPrint has
// returned.
const Settlement& settlement(bool payments) {
    static const Settlement in{false, "pcashin", "應收沖帳資料列印", "stcashin", "ctmno", "ctm", "ctmname",
                               "stcashtra", "outp", "stcashtrb", "outback", "salcno", "seekcashin", "cashinn",
                               {s("銷貨資料"), s("銷貨單號"), s("銷貨日期"), s("銷貨金額"), s("未收款金額"),
                                s("本筆折讓金額"), s("沖帳總額(含折讓)")},
                               {s("退貨資料"), s("退貨單號"), s("退貨日期"), s("退貨金額"), s("出貨單號"),
                                s("訂單單號")}};
    static const Settlement out{true, "pcashout", "應付沖帳資料列印", "cashout", "supno", "sup", "supname",
                                "cashotra", "inp", "cashotrb", "inpback", "pono", "seekcashout", "cashoutn",
                                {s("進貨資料"), s("進貨單號"), s("進貨日期"), s("進貨金額"), s("未收款金額"),
                                 s("本筆折讓金額"), s("沖帳總額(含折讓)")},
                                {s("退貨資料"), s("退貨單號"), s("退貨日期"), s("退貨金額"), s("進貨單號"),
                                 s("採購單號")}};
    return payments ? out : in;
}

// The head's values in the order the run reads them; the party's code and
// name are the print's own.
const char* const kHeadValues[] = {"dDatadate", nullptr,    nullptr,   "cCurtype", "nExrate", "cMonthsec",
                                   "nCashpay",  "nCheckpay", "nDispay", "nPrepay",  "nBackpay", "nTotpay"};

// The rows of the print: eight texts.
QStringList settlementFields() {
    QStringList fields;
    // Gives field01 to field08, the number padded to two digits. The row helper in settlementPrint
    // builds the same names, so both must change together.
    for (int i = 1; i <= 8; ++i) fields << QStringLiteral("field%1 C(20)").arg(i, 2, 10, QChar(u'0'));
    return fields;
}

// An amount as the print shows it: rounded to `decimals`, right-aligned in ten.
QString amountText(const Decimal& v, int decimals) { return v.rounded(decimals).toString(decimals).rightJustified(10); }

ReportDesc settlementPrint(bool payments) {
    const Settlement& st = settlement(payments);
    ReportDesc d{.name = s(st.name), .title = s(st.title), .modal = true,
                 .choosers = {{.kind = Chooser::Party, .name = s("cashino"), .caption = s("沖帳序號"),
                               .pick = s(st.pick), .table = s(st.header), .tag = s(st.tag), .key = s("cashino")}}};
    d.setup = [](ReportWindow& w) {
        fw::Fgetkey* f = w.party(s("cashino"));
        f->pshowrow = 3;
        f->pshowcol = 5;
        // Starts the chooser with the key the window was opened with, cut to ten, so a caller can
        // bring up the print on a given settlement.
        f->setValue(codepage::big5Left(w.windowArgs().as<rt::OpenAt>().key, 10));
    };
    d.inputs = {.fields = printing::clauseNames(settlementFields()),
                .variables = reports::stockDecimals().keys() +
                             QStringList{s("cCashino"), s(st.payments ? "csupno" : "cCtmno"),
                                         s(st.payments ? "csupname" : "cCtmname"), s("lnTamount"), s("lnUppay"),
                                         s("lnTdis"), s("lnTpay"), s("lnBackamount"), s("lcRectot1"), s("lcRectot3")}};
    // The two null entries stand for the party's code and name, which are declared above under
    // names that depend on the side.
    for (const char* name : kHeadValues)
        if (name) d.inputs.variables << s(name);
    d.run = [&st](ReportWindow& w, const Run& r) {
        db::Database& db = w.database();
        const int dec = reports::amountDecimals();
        QVariantMap v = reports::stockDecimals();
        const QString cashino = w.partyCode(s("cashino"));
        const QString code = codepage::rtrim(cashino);
        v[s("cCashino")] = cashino;
        // The left join keeps the head when its party record is missing, and COALESCE then gives
        // an empty name. The twelve columns must stay in the order of kHeadValues, because the
        // loop below pairs them by position.
        const QVector<QVariantList> head = db.rows(
            QStringLiteral("SELECT h.datadate, h.%1, COALESCE(p.%2, ''), h.curtype, h.exrate, h.monthsec, h.cashpay, "
                           "h.checkpay, h.dispay, h.prepay, h.backpay, h.totpay FROM st.%3 h LEFT JOIN st.%4 p ON "
                           "p.%1 = h.%1 WHERE h.cashino = ? LIMIT 1")
                .arg(s(st.party), s(st.partyName), s(st.header), s(st.partyTable)),
            {code});
        // Without a head this is an empty list, and hv.value(i) then yields an invalid QVariant
        // instead of reading out of range.
        const QVariantList hv = head.value(0);
        const QString partyValue = st.payments ? s("csupno") : s("cCtmno");
        const QString partyNameValue = st.payments ? s("csupname") : s("cCtmname");
        for (int i = 0; i < 12; ++i) {
            // Positions 1 and 2 are null in kHeadValues and have to be caught before s() gets
            // them.
            const QString name = i == 1 ? partyValue : i == 2 ? partyNameValue : s(kHeadValues[i]);
            // Positions 4 and 6 to 11 are numbers, position 0 is a date, and 1, 2, 3 and 5 are
            // texts.
            if (i >= 4 && i != 5) v[name] = QVariant::fromValue(reports::decimalOf(hv.value(i)));
            else v[name] = i == 0 ? QVariant(QDate::fromString(hv.value(0).toString(), Qt::ISODate)) : QVariant(hv.value(i).toString());
        }

        db::Cursor& t = w.newWorkTable(settlementFields());
        const QString alias = t.alias();
        const auto erase = qScopeGuard([&w, alias] { w.eraseWorkTable(alias); });
        // Appends one row, the first text going to field01. A shorter list leaves the remaining
        // columns unset, and texts beyond the eighth are dropped.
        auto row = [&t](const QStringList& texts) {
            t.append();
            for (int i = 0; i < texts.size() && i < 8; ++i)
                t.setValue(QStringLiteral("field%1").arg(i + 1, 2, 10, QChar(u'0')), texts[i]);
        };
        auto dateText = [](const QVariant& d) {
            const QDate date = QDate::fromString(d.toString(), Qt::ISODate);
            return date.isValid() ? rt::formatDate(date) : QString();
        };
        // The documents settled, as the print shows them.
        QVector<QStringList> docs;
        Decimal sums[4];
        // Starts from the write-off rows and joins the documents to them, so a write-off whose
        // document is gone still prints. The seventh column tells the two cases apart.
        for (const QVariantList& x :
             db.rows(QStringLiteral("SELECT r.tradeno, d.tradedate, d.tamount, d.tamount - d.moneypay - d.discount, "
                                    "r.tdis, r.tpay, d.tradeno IS NULL FROM st.%1 r LEFT JOIN st.%2 d ON d.tradeno = "
                                    "r.tradeno WHERE r.cashino = ? ORDER BY r._rowid")
                         .arg(s(st.docRows), s(st.docs)),
                     {code})) {
            const bool gone = x.value(6).toInt();
            QStringList texts{x.value(0).toString(), gone ? QString() : dateText(x.value(1))};
            for (int k = 0; k < 4; ++k) {
                // The first two amounts belong to the document and stay blank when it is gone. The
                // other two belong to the write-off row and are printed and summed in either case.
                const bool fromDoc = k < 2;
                if (fromDoc && gone) {
                    texts << QString();
                    continue;
                }
                // Rounded before it is added, so the total agrees with the printed column: without
                // decimals, two amounts of 10.4 print as 10 each and sum to 20, not 21.
                const Decimal shown = reports::decimalOf(x.value(2 + k)).rounded(dec);
                sums[k] += shown;
                texts << amountText(shown, dec);
            }
            docs << texts;
        }
        QVector<QStringList> rets;
        Decimal returnSum;
        for (const QVariantList& x :
             db.rows(QStringLiteral("SELECT r.tradeno, d.tradedate, d.amount, d.otradeno, d.%3, d.tradeno IS NULL "
                                    "FROM st.%1 r LEFT JOIN st.%2 d ON d.tradeno = r.tradeno WHERE r.cashino = ? "
                                    "ORDER BY r._rowid")
                         .arg(s(st.returnRows), s(st.returns), s(st.orderColumn)),
                     {code})) {
            const bool gone = x.value(5).toInt();
            if (gone) {
                // For a return that is gone only the number is printed, and the sum is not
                // touched.
                rets << QStringList{x.value(0).toString()};
                continue;
            }
            const Decimal shown = reports::decimalOf(x.value(2)).rounded(dec);
            returnSum += shown;
            rets << QStringList{x.value(0).toString(), dateText(x.value(1)), amountText(shown, dec),
                                x.value(3).toString(), x.value(4).toString()};
        }
        v[s("lnTamount")] = QVariant::fromValue(sums[0]);
        v[s("lnUppay")] = QVariant::fromValue(sums[1]);
        v[s("lnTdis")] = QVariant::fromValue(sums[2]);
        v[s("lnTpay")] = QVariant::fromValue(sums[3]);
        v[s("lnBackamount")] = QVariant::fromValue(returnSum);
        v[s("lcRectot1")] = docs.size();
        v[s("lcRectot3")] = rets.size();
        // A section without entries is left out whole. Two documents give five rows: the heading
        // with 01 in field08, the column titles, the two documents and the total.
        if (!docs.isEmpty()) {
            row({st.docCaptions[0], {}, {}, {}, {}, {}, {}, s("01")});
            row(st.docCaptions.mid(1));
            for (const QStringList& x : docs) row(x);
            // The empty second text stands in the date column and keeps the sums under the
            // amounts, which begin at field03.
            row({s("合計"), {}, amountText(sums[0], dec), amountText(sums[1], dec), amountText(sums[2], dec),
                 amountText(sums[3], dec)});
        }
        if (!rets.isEmpty()) {
            row({st.returnCaptions[0], {}, {}, {}, {}, {}, {}, s("01")});
            row(st.returnCaptions.mid(1));
            for (const QStringList& x : rets) row(x);
            row({s("合計"), {}, amountText(returnSum, dec)});
        }
        if (t.rowsInOrder() == 0) {
            msgbox(s("S無資料"));
            return;
        }
        w.printWorkTable(t, r, s(st.payments ? "rpcashout" : "rpcashin"), v);
    };
    return d;
}

}  // namespace

ReportDesc pcashinDesc() { return settlementPrint(false); }
ReportDesc pcashoutDesc() { return settlementPrint(true); }

}  // namespace zq::accounts
