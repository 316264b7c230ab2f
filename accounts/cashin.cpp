/*
 * Runs the window in which a payment is written off against slips and returns, for customers and
 * suppliers alike: writeOffDesc() lays out the fields, buttons and two line grids, and a
 * WriteOffKind supplies the tables, views and messages of the side. The methods share the header
 * cursor and the two line cursors, row position included. Fetching fills the lines, allocating
 * spreads the total over the slip rows, and saving checks the lines and their owners, draws a
 * number, drops the rows that do not post and then posts. Posting is handed the stored write-off
 * and the shown one, so it runs before the record's own writes.
 */
#include "accounts/cashin.h"

#include <algorithm>

#include <QHash>
#include <QLineEdit>
#include <QSet>
#include <QTabWidget>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/init.h"
#include "runtime/pictures.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "schema/schema.h"
#include "documents/document.h"

namespace zq::accounts {

namespace {

// Codes are compared as plain strings, so padding is taken off both ends here; a padded "A001  "
// and "A001" would otherwise count as two documents.
QString code(const db::Cursor& c, const char* column) { return codepage::rtrim(c.text(s(column))).trimmed(); }
int amountDecimals() { return setting::decimals::homeTotal.digit(); }

// Static because WriteOffWindow keeps a reference to it for its whole life. The values are
// positional and follow the order of WriteOffKind's members; the closing true is monthUpTo, which
// lets the fetch take slips of earlier months.
const WriteOffKind& receiptKind() {
    static const WriteOffKind k{receiptSide(),
                                rt::DocKind::Receipt,
                                s("ctmno"),
                                s("ctm"),
                                s("stcashtra_v"),
                                s("stcashtrb_v"),
                                s("cashckin"),
                                QStringLiteral("S 客戶代號與明細銷貨資料不合,請檢查,或重代銷貨資料"),
                                QStringLiteral("S 客戶代號與明細退貨資料不合,請檢查,或重代退貨資料"),
                                true};
    return k;
}

}  // namespace

// Both windows come from this one description, so a change made outside the receipt choices
// reaches the two of them. The names given to fields, buttons and views must match those the
// window looks up later, such as totpay, fetchbtn and stcashtra_v.
fw::RecordDesc writeOffDesc(bool receipt) {
    using fw::Control;
    rt::fillNumberPictures();
    const QString amo = rt::state().cAmopic;
    auto u = [](const char* t) { return QString::fromUtf8(t); };
    fw::RecordDesc d{.name = receipt ? s("cashin") : s("cashout"),
                     .title = receipt ? u("銷貨應收沖帳管理系統") : u("進貨應付沖帳管理系統"),
                     .view = receipt ? s("stcashin_v") : s("cashout_v"),
                     .key = s("cashino"),
                     .keyCaption = u("沖帳序號"),
                     .keyPick = receipt ? s("seekcashin") : s("seekcashout"),
                     .keyPickTable = receipt ? s("stcashin") : s("cashout"),
                     .keyPickTag = receipt ? s("cashinn") : s("cashoutn"),
                     .keyPickRow = 4,
                     .keyPickCol = 20,
                     .queryWindow = receipt ? s("cashinsfmt") : s("cashoutsfmt"),
                     .browseWindow = receipt ? s("lookcashibrs") : s("lookcashobrs"),
                     .printWindow = receipt ? s("pcashin") : s("pcashout"),
                     .helpBar = true,
                     .helpTopic = receipt ? s("CH15") : s("CH19"),
                     .pxytype = 2,
                     .pages = receipt ? QStringList{u("銷貨沖帳明細"), u("退貨沖帳明細")}
                                      : QStringList{u("進貨沖帳明細"), u("進退沖帳明細")}};
    auto amount = [&](const char* column, const char* caption, int col) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = u(caption), .col = col, .picture = amo};
    };
    d.fields << fw::FieldDesc{.column = s("datadate"), .caption = u("沖帳日期")};
    if (receipt)
        d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = u("客戶代號"), .control = Control::Lookup,
                                  .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")}};
    else
        d.fields << fw::FieldDesc{.column = s("supno"), .caption = u("廠商代號"), .control = Control::Lookup,
                                  .lookup = {s("seeksup"), s("sup"), s("supn"), s("supno")}};
    d.fields << fw::FieldDesc{.caption = receipt ? u("客戶名稱") : u("廠商名稱"), .locked = true,
                              .name = s("partyname"), .unbound = true,
                              .type = s("C(100)")};  // the Chinese and English names
    d.fields << fw::FieldDesc{.column = s("monthsec"), .caption = u("帳款月份")};
    amount("cashpay", receipt ? "本次收現" : "本次付現", 1);
    amount("checkpay", "期票金額", 1);
    amount("dispay", "折讓金額", 1);
    amount("prepay", receipt ? "預收金額" : "預付金額", 1);
    amount("backpay", "退貨金額", 1);
    amount("totpay", "沖帳總計", 1);
    // Locked because recount() works it out from the five amounts above; a typed total would be
    // overwritten as soon as one of them is left.
    d.field(u"totpay").locked = true;
    // Without currencies the two fields are hidden, not left out, and newWriteOff() still gives
    // the header a currency and a rate of 1.
    const bool currency = setting::sales::currencies.flag();
    d.fields << fw::FieldDesc{.column = s("curtype"), .caption = u("幣        別"), .control = Control::Combo,
                              .items = s("currency.curtype"), .hidden = !currency};
    d.fields << fw::FieldDesc{.column = s("exrate"), .caption = u("匯率NT$"), .picture = s("99999.9999"),
                              .hidden = !currency};
    d.fields << fw::FieldDesc{.column = s("remark"), .caption = u("備        註"), .control = Control::Memo,
                              .phrase = true};
    d.buttons = {{.name = s("calebtn"), .tip = u("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("datadate")},
                 {.name = s("partybtn"), .caption = s("....."), .tip = receipt ? u("客戶資料查詢") : u("廠商資料查詢視窗"),
                  .beside = receipt ? s("ctmno") : s("supno")},
                 {.name = s("fetchbtn"), .caption = receipt ? u("代入未沖") : u("代入帳款"),
                  .tip = u("按左鍵,可自動抓取未沖帳資料")},
                 {.name = s("autobtn"), .caption = u("自動沖帳"), .tip = u("按左鍵,自動沖帳")},
                 {.name = s("checkbtn"), .caption = u("票據明細"), .tip = u("應付票據輸入視窗")},
                 // A picture button with its caption; it does nothing.
                 {.name = s("paybtn"), .caption = u("本次收款"), .picture = s("zqcash.bmp")}};

    // The documents' own figures, read with the lines.
    const QString slips = receipt ? s("st.outp") : s("st.inp");
    const QString rets = receipt ? s("st.outback") : s("st.inpback");
    // Makes a column whose figure comes from the document row named by tradeno, not from the
    // write-off line. The formatter outlives this call, which is why it captures expr and money by
    // value.
    auto looked = [](const QString& table, const QString& expr, bool money) {
        const auto shown = [expr, money](const db::Cursor&, const QVector<QVariant>&, const QVariantList& row) -> QString {
            const QVariant v = row.value(0);
            if (!v.isValid()) return {};
            // Dates in the program's date format, as the fields show them.
            if (expr == QLatin1String("tradedate"))
                return rt::formatDate(v.metaType() == QMetaType::fromType<QDate>()
                                          ? v.toDate()
                                          : QDate::fromString(v.toString().left(10), Qt::ISODate));
            // Plain text is cut to ten characters, while money is rounded first and then printed
            // with the same number of decimals: with 2 decimals 12.5 shows as 12.50.
            if (!money) return v.toString().left(10);
            return Decimal::fromString(v.toString()).rounded(amountDecimals()).toString(amountDecimals());
        };
        return fw::GridColumn::Named{table, s("tradeno"), {expr}, shown};
    };
    auto shownColumn = [&](const char* name, const char* caption, const QString& table, const char* expr, bool money) {
        fw::GridColumn c{s(name), u(caption)};
        c.named = looked(table, s(expr), money);
        c.number = money;
        return c;
    };
    fw::GridColumn slipNo{s("tradeno"), receipt ? u("銷貨單號") : u("進貨單號")};
    slipNo.lookup = fw::GridColumn::Lookup{receipt ? s("seekoutp") : s("seekinp"), receipt ? s("outp") : s("inp"),
                                           receipt ? s("outpn") : s("inpn"), s("tradeno")};
    fw::GridColumn tdis{s("tdis"), u("本筆折讓金額")};
    tdis.picture = amo;
    fw::GridColumn tpay{s("tpay"), u("沖帳總額(含折讓)")};
    tpay.picture = amo;
    fw::GridColumn retNo{s("tradeno"), u("退貨單號")};
    retNo.lookup = fw::GridColumn::Lookup{receipt ? s("seekoutpback") : s("seekibp"), receipt ? s("outback") : s("inpback"),
                                          receipt ? s("outbn") : s("inpbn"), s("tradeno")};
    fw::GridColumn mark{s("cashmark"), u("是否沖帳")};
    mark.check = true;
    // The order counts: slips are page 1 and grid index 0, returns page 2 and index 1, and
    // rowsChecked() uses one index for both the page and the grid. The balance expression is the
    // same sum that balances() works out for the allocation.
    d.lines = {{.view = receipt ? s("stcashtra_v") : s("cashotra_v"),
                .page = 1,
                .columns = {slipNo, shownColumn("sdate", receipt ? "銷貨日期" : "進貨日期", slips, "tradedate", false),
                            shownColumn("samount", receipt ? "銷貨金額" : "進貨金額", slips, "tamount", true),
                            shownColumn("sbalance", receipt ? "目前未收額" : "目前未付額", slips,
                                        "tamount - moneypay - discount", true),
                            tdis, tpay}},
               {.view = receipt ? s("stcashtrb_v") : s("cashotrb_v"),
                .page = 2,
                .columns = {retNo, shownColumn("rdate", "退貨日期", rets, "tradedate", false),
                            shownColumn("rfrom", receipt ? "出貨單號" : "進貨單號", rets, "otradeno", false),
                            shownColumn("rorder", receipt ? "訂單單號" : "採購單號", rets, receipt ? "salcno" : "pono", false),
                            shownColumn("ramount", "退貨金額", rets, "tamount", true), mark}}};
    return d;
}

// Runs while the constructor's initialiser list is still being worked through, before the base
// class exists and before m_kind is set. So w may be captured but not used here, and the party
// column comes in as an argument. The captured calls happen later, when a field is left.
fw::RecordDesc WriteOffWindow::withLeaveRules(fw::RecordDesc d, const QString& party, WriteOffWindow* w) {
    d.field(u"datadate").left = [w] { w->dateLeft(); };
    d.field(party).left = [w] { w->showPartyName(); };
    // The same five names stand in recount(); a part added to one list alone would be missing from
    // the total or would not refresh it when left.
    for (const char* part : {"cashpay", "checkpay", "dispay", "prepay", "backpay"})
        d.field(s(part)).left = [w] { w->recount(); };
    return d;
}

WriteOffWindow::WriteOffWindow(fw::RecordDesc desc, const WriteOffKind& kind, const rt::WindowArgs& args)
    : RecordWindow(withLeaveRules(std::move(desc), kind.party, this)), m_kind(kind) {
    db::DataSession& ss = session();
    // Drops the three characters of the schema prefix, so "st.outp" becomes "outp", the bare name
    // that cursor() and openTable() are given below.
    const QString slips = kind.side.slips.mid(3), returns = kind.side.returns.mid(3);
    for (const QString& t : {kind.partyTable, s("currency"), slips, returns})
        if (!ss.cursor(t)) ss.openTable(s("st"), t);

    connect(button(s("fetchbtn")), &QPushButton::clicked, this, &WriteOffWindow::fetchOpen);
    connect(button(s("autobtn")), &QPushButton::clicked, this, &WriteOffWindow::allocateTotal);
    connect(button(s("checkbtn")), &QPushButton::clicked, this, &WriteOffWindow::openCheque);
    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(s("datadate")); });
    connect(button(s("partybtn")), &QPushButton::clicked, this, [this] {
        if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
        const QString picked = fw::callWindow(m_kind.side.credit ? s("outpcsfmt") : s("supssfmt"), {}, this)
                                   .as<QString>()
                                   .value_or(QString())
                                   .trimmed();
        if (!picked.isEmpty() && !picked.startsWith(QLatin1String("NOSHOW"))) header().setValue(m_kind.party, picked);
        refresh();
        edit(m_kind.party)->setFocus(Qt::OtherFocusReason);
    });
    if (auto* box = control<fw::Combo>(s("curtype")))
        connect(box, &QComboBox::activated, this, [this, box] { sales::fillRate(*this, box); });
    connect(this, &fw::StdForms::refreshed, this, &WriteOffWindow::showPartyName);
    // While a new write-off has its number drawn for it the key cannot be typed; a change to any
    // other mode opens it again.
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        key()->setEnabled(!(mode == fw::ModeNew && sales::drawnNumber(m_kind.doc)));
    });
    sales::todayOnEntry(*this, s("datadate"));
    nav()->browseAction = [this] { browse(); };
    // The query's blanks (nothing picked) and its cancel leave the write-off shown.
    cmd()->seekprg = [this] {
        const QString answer = callWindow(description().queryWindow, {}, this).as<QString>().value_or(QString());
        if (!answer.trimmed().isEmpty() && !answer.startsWith(QLatin1String("NOSHOW")))
            seekOrTop(answer);
        else
            refresh();
    };
    cmd()->setClick(s("newbtn"), [this] { newWriteOff(); });
    // The key is enabled by hand before the undo, as a new write-off may have locked it. On the
    // receipt side the fetch and allocate buttons go off too; the payment side leaves them as they
    // are.
    cmd()->setClick(s("abortbtn"), [this] {
        key()->setEnabled(true);
        if (m_kind.side.credit) setTools(false);
        cmd()->doUndo();
    });
    cmd()->printprg = [this] {
        callWindow(description().printWindow,
                   rt::OpenAt{header().hasRow() ? header().text(s("cashino")).left(10) : QString()}, this);
    };
    cmd()->ptxwrite = [this](bool deleting, QStringList&) {
        post(deleting);
        return true;
    };
    cmd()->pkey.taken = [](const QString&) { fw::refuseKeyOnFile(); };
    // The write-off's own texts: the key is the write-off number, the
    // continue question comes after a new write-off only.
    cmd()->pkey.blank = QStringLiteral("S 沖帳單號無法為空白,故不可存檔");
    cmd()->pfailmsg = QStringLiteral("S存檔不成功,請重存!");
    cmd()->pcontinue = QStringLiteral("Y存檔完成,是否繼續");
    cmd()->pdelask = false;
    cmd()->setClick(s("delbtn"), [this] {
        if (msgbox(QStringLiteral("Y確定刪除本筆資料")) == IdYes) cmd()->doDelete();
    });
    resize(900, 620);
    finish(args);
}

// The session's own cursor is handed out, not a copy: walking the rows with gotoRow() moves the
// position that the other methods see.
db::Cursor& WriteOffWindow::slipRows() { return session().at(m_kind.slipView); }
db::Cursor& WriteOffWindow::returnRows() { return session().at(m_kind.returnView); }

void WriteOffWindow::setTools(bool on) {
    button(s("fetchbtn"))->setEnabled(on);
    button(s("autobtn"))->setEnabled(on);
}

// Adds up the five parts: 1000 + 500 + 20 + 0 + 80 gives a totpay of 1600. Outside input mode a
// stored total is left as it is, and an unchanged one is not written again.
void WriteOffWindow::recount() {
    db::Cursor& h = header();
    if (!h.hasRow() || !fw::inputMode(pcondflag())) return;
    Decimal total;
    for (const char* part : {"cashpay", "checkpay", "dispay", "prepay", "backpay"}) total += h.number(s(part));
    if (h.number(s("totpay")) == total) return;
    h.setValue(s("totpay"), QVariant::fromValue(total));
    fw::refreshControls(control(s("totpay")));
}

void WriteOffWindow::newWriteOff() {
    cmd()->doNew();
    // doNew() may leave the window in another mode; the defaults below would then be written over
    // a write-off already shown.
    if (pcondflag() != fw::ModeNew) return;
    db::Cursor& h = header();
    const QString home = setting::sales::homeCurrency().trimmed();
    h.setValue(s("curtype"), home.isEmpty() ? rt::state()._xhomecur : home);
    h.setValue(s("exrate"), QVariant::fromValue(Decimal(1)));
    if (pageFrame()) pageFrame()->setCurrentIndex(0);
    setTools(true);
    if (sales::drawnNumber(m_kind.doc)) {
        sales::numberNew(*this, m_kind.doc);  // shows the write-off with its number
        edit(s("datadate"))->setFocus(Qt::OtherFocusReason);
    } else {
        refresh();
    }
}

void WriteOffWindow::dateLeft() { sales::dateLeft(*this, m_kind.doc, QStringLiteral("X進貨日期未輸入")); }

void WriteOffWindow::showPartyName() {
    const QString party = header().hasRow() ? code(header(), m_kind.party.toLatin1().constData()) : QString();
    // The supplier query selects an empty second column so that both sides return two values and
    // the joining below serves both.
    const QString sql = m_kind.side.credit ? s("SELECT ctmname, ectmname FROM st.ctm WHERE %1")
                                           : s("SELECT supname, '' FROM st.sup WHERE %1");
    const auto row = party.isEmpty() ? QVector<QVariantList>()
                                     : database().rows(sql.arg(database().dialect().textEquals(m_kind.party)),
                                                       {party, party});
    if (auto* f = field(s("partyname")))
        f->setValue(row.isEmpty() ? QString()
                                  : (row[0].value(0).toString().trimmed() + row[0].value(1).toString().trimmed()));
}

void WriteOffWindow::browse() {
    const QString table = m_kind.side.header.mid(3);
    const db::TableDef& def = schema::registry().tableDef(s("st"), table);
    QVector<db::QueryColumn> columns;
    // The header's columns are taken from the schema and qualified with h, because the joined
    // party table has the party column under the same name and a bare name would be ambiguous.
    for (const db::FieldDef& f : def.fields) columns << db::QueryColumn::of(def, s("h"), f.name);
    const QString name = m_kind.side.credit ? s("ctmname") : s("supname");
    columns << db::QueryColumn{s("COALESCE(p.%1, '')").arg(name), name + s(" C(50)")};
    // Every stored write-off, with its party's name (blank when the party is not on file).
    const QString answer = browseStored(
        description().browseWindow,
        QStringLiteral("SELECT %1 FROM %2 h LEFT JOIN st.%3 p ON p.%4 = h.%4 ORDER BY h.cashino")
            .arg(db::selectList(columns), m_kind.side.header, m_kind.partyTable, m_kind.party),
        db::columnTypes(columns));
    if (answer.trimmed().isEmpty())
        refresh();
    else
        seekOrTop(answer);
}

QHash<QString, Decimal> WriteOffWindow::balances(const QStringList& numbers) {
    QHash<QString, Decimal> open;
    if (numbers.isEmpty()) return open;
    // The last %1 is added after arg() has run, because arg() would replace it with the table name
    // too; rowsWithCodes() receives it as the place for its condition.
    const QString sql =
        QStringLiteral("SELECT tradeno, tamount, moneypay, discount FROM %1 WHERE ").arg(m_kind.side.slips) + s("%1");
    for (const QVariantList& row : database().rowsWithCodes(sql, s("tradeno"), numbers)) {
        // Figures are read through their text and held to four decimals: tamount 1000, moneypay
        // 300 and discount 50 leave 650. A number not on file gets no entry.
        auto n = [&](int i) { return Decimal::fromString(row.value(i).toString()).rounded(4); };
        open.insert(codepage::rtrim(row.value(0).toString()), n(1) - n(2) - n(3));
    }
    return open;
}

// Replaces both line sets with the party's open documents, narrowed by month and currency when
// they apply. The rows receive just their tradeno; the amounts are left to allocateTotal() or the
// user.
void WriteOffWindow::fetchOpen() {
    db::Cursor& h = header();
    if (!fw::inputMode(pcondflag()) || !h.hasRow()) return;
    db::Cursor& slips = slipRows();
    db::Cursor& rets = returnRows();
    slips.top();
    // Just the first row is looked at: when it is blank the lines are replaced without asking, and
    // any answer but yes keeps them.
    if (slips.hasRow() && !code(slips, "tradeno").isEmpty() &&
        msgbox(QStringLiteral("Y此沖帳單已有資料,是否刪除重新抓入")) != IdYes) {
        edit(s("cashpay"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString party = code(h, m_kind.party.toLatin1().constData());
    const QString month = code(h, "monthsec");
    QString where = database().dialect().textEquals(m_kind.party);
    // Values are bound by position, so from here on a condition and its value have to be added
    // together and in the same order.
    QVariantList values{party, party};
    // ABS keeps overpaid slips in the fetch: a balance of -200 passes like one of 200. A balance
    // smaller than halfUnit() counts as settled.
    QString slipWhere = where + s(" AND ABS(tamount - moneypay - discount) >= ?");
    QVariantList slipValues = values;
    slipValues << QVariant::fromValue(halfUnit(amountDecimals()));
    QString retWhere = where + s(" AND paymark = 1");
    QVariantList retValues = values;
    if (!month.isEmpty()) {
        // Receipts take open slips up to the month, payments those of that month alone; returns
        // match the month exactly on both sides. With a blank month neither query is limited by
        // it.
        slipWhere += m_kind.monthUpTo ? s(" AND monthsec <= ?") : s(" AND monthsec = ?");
        slipValues << month;
        retWhere += s(" AND monthsec = ?");
        retValues << month;
    }
    if (setting::sales::currencies.flag()) {
        const QString cur = code(h, "curtype");
        const QString home = setting::sales::homeCurrency().trimmed();
        // Documents without a currency count as home currency, so they are fetched along with it.
        const QString rule = cur == home ? s(" AND (curtype = ? OR curtype = '')") : s(" AND curtype = ?");
        slipWhere += rule;
        slipValues << cur;
        retWhere += rule;
        retValues << cur;
    }
    auto fill = [&](db::Cursor& rows, const QString& table, const QString& cond, const QVariantList& vals) {
        // The condition is true for each row, which empties the lines first; otherwise a second
        // fetch would add the same numbers again and the save would refuse them as repeated.
        sales::dropLines(rows, [](const db::Cursor&) { return true; });
        for (const QVariantList& r : database().rows(
                 QStringLiteral("SELECT tradeno FROM %1 WHERE %2 ORDER BY tradeno").arg(table, cond), vals)) {
            rows.append();
            rows.setValue(s("tradeno"), r.value(0).toString());
        }
        rows.top();
    };
    fill(slips, m_kind.side.slips, slipWhere, slipValues);
    fill(rets, m_kind.side.returns, retWhere, retValues);
    if (pageFrame()) pageFrame()->setCurrentIndex(0);
    refresh();
    for (int i = 0; lineGrid(i); ++i) lineGrid(i)->refresh();
    edit(s("cashpay"))->setFocus(Qt::OtherFocusReason);
}

// Spreads totpay and dispay, as they stand in the header, over the slip rows in their order,
// replacing the tdis and tpay already there. It is limited to a new write-off, whose amounts are
// not yet part of the balances on file; those of a stored one already are.
void WriteOffWindow::allocateTotal() {
    db::Cursor& h = header();
    if (pcondflag() != fw::ModeNew || !h.hasRow()) return;
    db::Cursor& rows = slipRows();
    QStringList numbers;
    for (int i = 0; i < rows.rowsInOrder(); ++i) {
        rows.gotoRow(i);
        // Blank numbers are kept here, unlike in numbersOf(), so that position i in numbers, owed
        // and given is row i of the grid.
        numbers << code(rows, "tradeno");
    }
    const QHash<QString, Decimal> open = balances(numbers);
    QVector<Decimal> owed;
    // A blank or unknown number has no balance and counts as owing zero.
    for (const QString& no : numbers) owed << open.value(no);
    const QVector<SlipRow> given = allocate(h.number(s("dispay")), h.number(s("totpay")), owed);
    for (int i = 0; i < given.size(); ++i) {
        rows.gotoRow(i);
        rows.setValue(s("tdis"), QVariant::fromValue(given[i].tdis));
        rows.setValue(s("tpay"), QVariant::fromValue(given[i].tpay));
    }
    rows.top();
    for (int i = 0; lineGrid(i); ++i) lineGrid(i)->refresh();
}

// The dialog gets this window and its mode, and may change the header's cheque amount, so the
// total is added up again once it closes.
void WriteOffWindow::openCheque() {
    fw::callWindow(m_kind.chequeDialog, fw::DialogRequest{pcondflag(), this}, this);
    recount();
    refresh();
}

// Leaves the cursor on the row it returns, which rowsChecked() relies on to name the document. For
// A, B, blank, A it returns 3; blank rows do not count as repeats.
int WriteOffWindow::repeatedRow(db::Cursor& rows) {
    QSet<QString> seen;
    for (int i = 0; i < rows.rowsInOrder(); ++i) {
        rows.gotoRow(i);
        const QString no = code(rows, "tradeno");
        if (no.isEmpty()) continue;
        if (seen.contains(no)) return i;
        seen.insert(no);
    }
    return -1;
}

std::optional<fw::SaveOutcome> WriteOffWindow::save() {
    if (!keyReady() || !rowsChecked()) return std::nullopt;
    return sales::saveDrawn(
        *this, m_kind.doc, [this](const sales::DrawNumber& draw) { return writeNumbered(draw); },
        [this] { return keyReady(); });
}

bool WriteOffWindow::rowsChecked() {
    db::Cursor& h = header();
    db::Cursor& slips = slipRows();
    db::Cursor& rets = returnRows();
    // Counted again so that the comparison below does not depend on the leave rules having run.
    recount();
    const int dec = amountDecimals();
    Decimal sum;
    for (int i = 0; i < slips.rowsInOrder(); ++i) {
        slips.gotoRow(i);
        // Each row is rounded before adding: with no decimals 100.4 and 100.4 make 200, not 201. A
        // difference from totpay is put to the user and does not refuse the save by itself.
        sum += slips.number(s("tpay")).rounded(dec);
    }
    if (sum != h.number(s("totpay")) &&
        msgbox(QStringLiteral("Y 沖帳總計不等於實際沖帳總額,是否繼續存檔")) != IdYes)
        return false;
    // A document twice in one write-off would post twice.
    for (int g = 0; g < 2; ++g) {
        db::Cursor& rows = g == 0 ? slips : rets;
        if (const int i = repeatedRow(rows); i >= 0) {
            msgbox(QStringLiteral("S 明細單號重複,請檢查: ") + code(rows, "tradeno"));
            if (pageFrame()) pageFrame()->setCurrentIndex(g);
            if (fw::Xbrowse* grid = lineGrid(g)) {
                grid->grid1()->setFocus(Qt::OtherFocusReason);
                grid->grid1()->setCurrentIndex(grid->model()->index(i, grid->modelColumn(1)));
            }
            return false;
        }
    }
    return true;
}

QStringList WriteOffWindow::numbersOf(db::Cursor& rows) {
    QStringList numbers;
    for (int i = 0; i < rows.rowsInOrder(); ++i) {
        rows.gotoRow(i);
        if (const QString no = code(rows, "tradeno"); !no.isEmpty()) numbers << no;
    }
    return numbers;
}

bool WriteOffWindow::ownedByParty(const QStringList& slips, const QStringList& returns, QStringList& refusal) {
    const QString party = code(header(), m_kind.party.toLatin1().constData());
    // Return rows are checked as well as slip rows: a return of another
    // party would post its amount onto the wrong account.
    for (int g = 0; g < 2; ++g) {
        // The owners come from the documents on file, both codes being trimmed before they are
        // compared. One foreign document is enough to stop, and the message tells which side it is
        // on, slips or returns.
        const QHash<QString, QString> owners =
            ownersOf(g == 0 ? m_kind.side.slips : m_kind.side.returns, g == 0 ? slips : returns);
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value() != party) {
                refusal << (g == 0 ? m_kind.slipMismatch : m_kind.returnMismatch);
                return false;
            }
    }
    return true;
}

QHash<QString, QString> WriteOffWindow::ownersOf(const QString& table, const QStringList& numbers) {
    QHash<QString, QString> owners;
    if (numbers.isEmpty()) return owners;
    const QSet<QString> named(numbers.cbegin(), numbers.cend());
    const QString sql = QStringLiteral("SELECT tradeno, %1 FROM %2 WHERE ").arg(m_kind.party, table) + s("%1");
    for (const QVariantList& row : database().rowsWithCodes(sql, s("tradeno"), numbers)) {
        const QString no = codepage::rtrim(row.value(0).toString());
        // Takes a row when its number equals, character by character, one that was asked for, so a
        // looser comparison in the database cannot bring in another document's party.
        if (named.contains(no)) owners.insert(no, row.value(1).toString().trimmed());
    }
    return owners;
}

std::optional<fw::SaveOutcome> WriteOffWindow::writeNumbered(const sales::DrawNumber& draw) {
    // Every row's document is checked, the rows that do not post among them.
    const QStringList slips = numbersOf(slipRows()), returns = numbersOf(returnRows());
    return writeRecord({.write = [this, slips, returns, &draw](QString&, QStringList& refusal) {
        // The order saves numbers: a write-off refused for its party ends here before draw() is
        // called. The owners are read inside the write, not with the earlier checks, so they
        // belong to the same transaction as the posting.
        if (!ownedByParty(slips, returns, refusal) || !draw(refusal)) return false;
        // Rows are dropped before post(), because shown() reads these same cursors and takes every
        // row it finds. A slip row with a number but a zero tpay goes as well, even if it has a
        // tdis.
        sales::dropLines(slipRows(), [](const db::Cursor& r) {
            return code(r, "tradeno").isEmpty() || r.number(s("tpay")).isZero();
        });
        sales::dropLines(returnRows(), [](const db::Cursor& r) {
            return code(r, "tradeno").isEmpty() || !r.value(s("cashmark")).toBool();
        });
        post(false);
        return true;
    }});
}

void WriteOffWindow::saved(bool ok) {
    if (pcondflag() == fw::ModeBrowse) setTools(false);
    // A save that went through has shown the window again, its grids with it.
    if (!ok)
        for (int i = 0; lineGrid(i); ++i) lineGrid(i)->refresh();
}

// Copies the window's state as edited, without testing cashmark or blank numbers: the caller has
// to have dropped such rows. Both line cursors end on their last row.
WriteOff WriteOffWindow::shown() {
    db::Cursor& h = header();
    WriteOff w{.cashino = code(h, "cashino"),
               .party = code(h, m_kind.party.toLatin1().constData()),
               .datadate = h.value(s("datadate")).toDate(),
               .totpay = h.number(s("totpay")),
               .checkpay = h.number(s("checkpay")),
               .checkno = code(h, "checkno"),
               .paybank = code(h, "paybank"),
               .cashdate = h.value(s("cashdate")).toDate(),
               .outplace = h.value(s("outplace")).toBool(),
               .slips = {},
               .returns = {}};
    db::Cursor& slips = slipRows();
    for (int i = 0; i < slips.rowsInOrder(); ++i) {
        slips.gotoRow(i);
        w.slips.push_back({code(slips, "tradeno"), slips.number(s("tpay")), slips.number(s("tdis"))});
    }
    db::Cursor& rets = returnRows();
    for (int i = 0; i < rets.rowsInOrder(); ++i) {
        rets.gotoRow(i);
        w.returns << code(rets, "tradeno");
    }
    return w;
}

void WriteOffWindow::post(bool deleting) {
    db::Database& db = database();
    const QString number = code(header(), "cashino");
    const bool isNew = !deleting && pcondflag() == fw::ModeNew;
    // A new write-off has no before, a delete no after, and an edit has both: a total changed from
    // 1000 to 800 arrives as the stored 1000 and the shown 800. The stored one is read here, so it
    // must still be the old version when post() runs.
    const std::optional<WriteOff> before = isNew ? std::nullopt : storedWriteOff(db, m_kind.side, number);
    std::optional<WriteOff> after;
    if (!deleting) after = shown();
    // Qualified because the member function post() would hide the namespace's one.
    accounts::post(db, m_kind.side, before, after, amountDecimals());
}

QWidget* openCashin(const rt::WindowArgs& args) {
    return new WriteOffWindow(writeOffDesc(true), receiptKind(), args);
}

}  // namespace zq::accounts
