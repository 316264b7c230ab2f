/*
 * Fills a slip that is being edited from another document: a quotation, an earlier slip or an
 * invoice. copyQuotation chooses its route by whether the slip already has a customer, and
 * copyInvoice works from the invoice number typed on the slip. Where header values are taken over
 * they are written first, since the customer lookup and the exchange rate are read back from the
 * header. All routes end in replaceWith, which swaps the lines and shows the new totals. The two
 * selection windows registered at the end answer with document numbers in columns of ten
 * characters.
 */
#include "shipments/copyin.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/querywindow.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/document.h"
#include "schema/schema.h"
#include "shipments/dialogparts.h"
#include "shipments/output.h"
#include "documents/slipdoc.h"

namespace zq::shipments {

namespace {

using sales::LineValues;

const QString kHeader = QStringLiteral("outp_v");
const QString kLines = QStringLiteral("opitem_v");

// The quotation's lines in line order, the remark taken from its note 15.
QVector<LineValues> quotationLines(OutputWindow& w, const QString& quotno) {
    QVector<LineValues> rows = sales::storedLines(w, s("qitem"), s("quotno"), quotno, s("line_no"));
    // This overwrites whatever rem the quotation line had; a line without a gnote15 ends up with
    // no remark.
    for (LineValues& r : rows) r[s("rem")] = r.value(s("gnote15"));
    return rows;
}

// The slip's customer on file (`ctm` standing on it): its addresses on the
// slip. False when the customer is not on file.
bool showCustomer(OutputWindow& w, db::Cursor*& ctm) {
    // ctm is set even when the result is false, but it then stands on no particular customer.
    // Callers may read from it only after true.
    ctm = w.session().cursor(s("ctm"));
    const QString no = codeOf(w.header(), "ctmno", 10);
    if (!ctm || no.isEmpty() || !ctm->seekValues({no})) return false;
    w.customerAddress(*ctm);
    return true;
}

// Replaces the slip's lines by `rows`: asked first (`ask`) when a line holds
// goods, numbered 1, 2, 3 … or keeping their own numbers; then the slip's
// totals. False when the user keeps the lines.
bool replaceWith(OutputWindow& w, const QVector<LineValues>& rows, bool ask, bool number) {
    db::Cursor& l = w.lines();
    bool goods = false;
    // One line with a goods number is enough to end the search. Lines whose goods number is blank
    // or only spaces do not count, so they are replaced without a question.
    for (int i = 0; i < l.rowsInOrder() && !goods; ++i)
        goods = !codepage::rtrim(l.rowInOrder(i).values.value(l.columnOf(s("goodno"))).toString()).isEmpty();
    // Anything but Yes keeps the lines, and the caller learns it from the false result.
    if (ask && goods && msgbox(QStringLiteral("Y 目前銷貨明細中有資料,是否刪除")) != IdYes) {
        w.refresh();
        return false;
    }
    // The lines are replaced, not left: the grid lets go of its cell first,
    // so that no cell's leaving rules run on the new lines.
    w.itemGrid()->grid1()->setCurrentIndex({});
    sales::replaceLines(l, rows, 0, {.number = number});
    // The totals are taken after the swap so that they reflect the new lines.
    w.showTotals();
    w.refresh();
    return true;
}

// From a quotation of the slip's customer, picked in lookquot1.
void fromCustomerQuotation(OutputWindow& w) {
    // Takes over only the lines; the slip already has its customer, and its header stays as it is.
    db::Database& db = w.database();
    const db::Registry& reg = schema::registry();
    const db::TableDef& quot = reg.tableDef(s("st"), s("quot"));
    // This one list yields both the select list and the column types of the result, so the two
    // cannot get out of step. The customer name comes through a left join, so a quotation still
    // shows, with an empty name, when its customer is not on file.
    QVector<db::QueryColumn> columns;
    for (const char* f : {"quotno", "datadate", "ctmno"}) columns << db::QueryColumn::of(quot, s("q"), s(f));
    columns << db::QueryColumn{s("COALESCE(c.ctmname, '')"), *reg.tableDef(s("st"), s("ctm")).field(s("ctmname"))};
    for (const char* f : {"tamount", "vaidity"}) columns << db::QueryColumn::of(quot, s("q"), s(f));
    const QString sql = QStringLiteral(
        "SELECT %1 FROM st.quot q LEFT JOIN st.ctm c ON c.ctmno = q.ctmno WHERE q.ctmno = ? ORDER BY q.datadate, q.quotno")
        .arg(db::selectList(columns));
    std::unique_ptr<db::Cursor> hits = db::Cursor::fromQuery(db, sql, {codeOf(w.header(), "ctmno", 10)},
                                                             rt::tempfile(s("C")).toLower(), db::columnTypes(columns));
    if (hits->rowCount() == 0) {
        msgbox(QStringLiteral("S 報價單資料中,並無此客戶的資料"));
        return;
    }
    // The quotation number is the first ten characters of the answer. A blank one, as after a
    // cancelled list, or one starting with NOSHOW ends the copy with the slip untouched.
    const QString number = fw::pickFrom(&w, s("lookquot1"), std::move(hits)).value.left(10).trimmed();
    if (number.isEmpty() || number.startsWith(s("NOSHOW"))) return;
    replaceWith(w, quotationLines(w, number), true, true);
}

// From the quotation or the earlier slip choiceqt answers: its header, then its lines.
void fromChosenDocument(OutputWindow& w) {
    const QString answer = fw::callWindow(s("choiceqt"), {}, &w).value;
    // Characters 0 to 9 hold the quotation number and 10 to 19 the slip number. "Q001" padded to
    // ten and followed by ten blanks means a quotation; ten blanks followed by "S001" mean a slip.
    const QString quotno = answer.left(10).trimmed(), tradeno = answer.mid(10, 10).trimmed();
    if (answer.startsWith(s("NOSHOW")) || (quotno.isEmpty() && tradeno.isEmpty())) return;
    const bool slip = quotno.isEmpty();
    const QVector<LineValues> head = slip ? sales::storedLines(w, s("outp"), s("tradeno"), tradeno, s("tradeno"))
                                          : sales::storedLines(w, s("quot"), s("quotno"), quotno, s("quotno"));
    // Checked before the first header value is written, so a document that cannot be found changes
    // nothing on the slip.
    if (head.isEmpty()) {
        msgbox(QStringLiteral("S 無資料"));
        return;
    }
    db::Cursor& h = w.header();
    // These four fields exist on quotations and slips alike; the longer list below is read only
    // from an earlier slip.
    QStringList copied{s("ctmno"), s("payment"), s("curtype"), s("exrate")};
    if (slip)
        for (const char* f : {"addresss", "udfkey1", "udfkey2", "udfkey3", "udfkey4", "udfkey5", "remark", "recpno",
                              "sender", "salesno", "stno", "taxmark", "sendtype", "monthsec", "tradedate"})
            copied << s(f);
    for (const QString& f : copied) h.setValue(f, head.first().value(f));
    db::Cursor* ctm = nullptr;
    // Must follow the copying above, because the customer is looked up by the ctmno now in the
    // header.
    const bool known = showCustomer(w, ctm);
    // An earlier slip brings its own monthsec along. For a quotation it has to be worked out, with
    // null passed when the customer is not on file.
    if (!slip) w.fillMonth(known ? ctm : nullptr);
    replaceWith(w, slip ? sales::storedLines(w, s("opitem"), s("tradeno"), tradeno, s("line_no")) : quotationLines(w, quotno),
                true, true);
}

// The cost of an invoice line by setting 5/121, in the slip's currency
// (rate `r`, never 0): the goods' standard or average cost, or the latest
// purchase-order price of the line's order and goods.
Decimal invoiceCost(OutputWindow& w, const LineValues& line, const Decimal& r) {
    const int dec = rt::state().cPridec;
    const QString goodno = codepage::rtrim(line.value(s("goodno")).toString());
    db::Cursor& g = w.session().at(s("goods"));
    // An empty goods number is not looked up. Without a goods record the standard and average
    // costs are 0, though rule 2 can still find an order price.
    const bool found = !goodno.isEmpty() && g.seekValues({goodno});
    // The division by r turns the stored cost into the slip's currency: 300 at a rate of 30 gives
    // 10.
    const Decimal standard = found ? (g.number(s("scost")) / r).rounded(dec) : Decimal();
    const QString rule = setting::sales::costRule();
    if (rule == u"0") return standard;
    if (rule == u"1") return found ? (g.number(s("cost")) / r).rounded(dec) : Decimal();
    // A setting other than 0, 1 or 2 gives a cost of 0.
    if (rule != u"2") return {};
    // The newest order comes first, and the higher order number wins within a day; only that first
    // row is used.
    const auto ordered = w.database().rows(
        QStringLiteral("SELECT saleprice, exrate FROM st.pitem WHERE salcno = ? AND goodno = ? "
                       "ORDER BY datadate DESC, pono DESC"),
        {codepage::rtrim(line.value(s("salcno")).toString()), goodno});
    // Goods never ordered under this salcno fall back to the standard cost.
    if (ordered.isEmpty()) return standard;
    const Decimal price = Decimal::fromString(ordered.first().value(0).toString());
    const Decimal rate = Decimal::fromString(ordered.first().value(1).toString());
    // The price goes through the home currency, rounded at each step: 5 at an order rate of 32 is
    // 160, and at a slip rate of 40 that gives 4. An order rate of 0 counts as 1.
    return ((price * (rate.isZero() ? Decimal(1) : rate)).rounded(dec) / r).rounded(dec);
}

}  // namespace

void copyQuotation(OutputWindow& w) {
    if (!w.editing()) return;
    // Without a customer the user chooses any quotation or slip, and the customer comes with it;
    // with one, only that customer's quotations are offered.
    if (codeOf(w.header(), "ctmno", 10).isEmpty()) fromChosenDocument(w);
    else fromCustomerQuotation(w);
}

void copyInvoice(OutputWindow& w) {
    if (!w.editing()) return;
    db::Cursor& h = w.header();
    const QString invono = codeOf(h, "invono", 10);
    QLineEdit* field = w.edit(s("invono"));
    if (invono.isEmpty()) {
        msgbox(QStringLiteral("S 未輸入INVOICE NO"));
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A valid date already on the slip is kept; otherwise today's is filled in, and the refresh on
    // the failing paths below brings it on screen.
    if (!h.value(s("tradedate")).toDate().isValid()) h.setValue(s("tradedate"), rt::state()._xtoday);
    const QVector<LineValues> head = sales::storedLines(w, s("invoice"), s("invono"), invono, s("invono"), s("tr"));
    if (head.isEmpty()) {
        msgbox(QStringLiteral("S 無資料"));
        w.refresh();
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The currency and rate must be in the header before the line costs are worked out, and ctmno
    // before showCustomer looks it up.
    for (const char* f : {"curtype", "exrate", "ctmno"}) h.setValue(s(f), head.first().value(s(f)));
    db::Cursor* ctm = nullptr;
    // The salesperson and month come from the customer record, so they are left alone when the
    // customer is not on file.
    if (showCustomer(w, ctm)) {
        h.setValue(s("salesno"), ctm->text(s("salesno")));
        w.fillMonth(ctm);
    }
    const QVector<LineValues> items = sales::storedLines(w, s("iitem"), s("invono"), invono, s("line_no"), s("tr"));
    if (items.isEmpty()) {
        msgbox(QStringLiteral("S 此INVOICE明細無資料"));
        w.refresh();
        return;
    }
    const Decimal rate = h.number(s("exrate"));
    // An empty or zero rate counts as 1, which keeps the divisions in invoiceCost defined.
    const Decimal r = rate.isZero() ? Decimal(1) : rate;
    QVector<LineValues> rows;
    for (const LineValues& i : items) {
        LineValues line;
        // Only these six values come from the invoice line, and the cost is worked out separately.
        for (const char* f : {"goodno", "line_no", "shipdate", "salcno", "tradeqty", "saleprice"}) line[s(f)] = i.value(s(f));
        line[s("cost")] = QVariant::fromValue(invoiceCost(w, i, r));
        rows << line;
    }
    // No question is asked here, and the lines keep the invoice's own numbers: 1, 3, 4 stay 1, 3,
    // 4.
    replaceWith(w, rows, false, false);
}

// ---- choiceqt ----

Choiceqt::Choiceqt(const rt::WindowArgs& args) : StdForms(QStringLiteral("choiceqt")) {
    setWindowTitle(QStringLiteral("報價單或銷貨單資料選擇視窗"));
    auto* outer = new QVBoxLayout(form());
    // Sets up a number field with its pick window, table, tag and key. The key also names the
    // field definition, whose width of 10 matches the halves of the answer.
    auto field = [&](const char* name, const char* caption, const char* pick, const char* table, const char* tag,
                     const char* key) {
        auto* f = new fw::Fgetkey(form());
        f->setObjectName(s(name));
        f->setCaption(QString::fromUtf8(caption));
        f->pshowform = s(pick);
        f->pshowselect = s(table);
        f->pshoworder = s(tag);
        f->pshowkey = s(key);
        f->text1()->setFieldDef(db::FieldDef::parse(s(key) + QStringLiteral(" C(10)")));
        outer->addWidget(f);
        return f;
    };
    m_quot = field("quotno", "報價單號", "seekquot", "quot", "quotn", "quotno");
    m_slip = field("tradeno", "銷貨單號", "seekoutp", "outp", "outpn", "tradeno");
    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    buttons->addStretch();
    addOkQuit(form(), buttons, m_ok, m_cancel);
    // Twenty blanks have the shape of a real answer, so the caller can cut it the same way and
    // finds both numbers empty.
    answerCancelled(QString(20, u' '));
    connect(m_ok, &QPushButton::clicked, this, &Choiceqt::ok);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        answerCancelled(QString(20, u' '));
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

void Choiceqt::ok() {
    const QString quotno = codepage::rtrim(m_quot->text1()->text());
    const QString tradeno = codepage::rtrim(m_slip->text1()->text());
    // The caller would take the quotation and ignore the slip if both came back, so the choice is
    // forced here.
    if (!quotno.isEmpty() && !tradeno.isEmpty()) {
        msgbox(QStringLiteral("S 報價單與銷貨單只能選擇一個,不可都有資料"));
        return;
    }
    // A number not on file: its field refused it when it was left; back into it.
    for (fw::Fgetkey* f : {m_quot, m_slip}) {
        const QString typed = f->text1()->text();
        // Empty fields are skipped, so OK with nothing typed answers twenty blanks, which the
        // caller treats as no choice.
        if (!typed.trimmed().isEmpty() && f->text1()->look(typed) != fw::LookupResult::Found) {
            f->text1()->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // leftJustified pads but does not cut, so the second number starts at position 10 only because
    // the fields hold at most ten characters.
    answerPicked(quotno.leftJustified(10, u' ') + tradeno.leftJustified(10, u' '));
    release();
}

void registerCopyIn() {
    rt::registerWindow(s("choiceqt"), [](const rt::WindowArgs& a) -> QWidget* {
        // No close box: OK or Cancel answers.
        QDialog* d = fw::asModal(new Choiceqt(a));
        d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        return d;
    });
    // The amount picture is the one in force when the list opens.
    rt::registerWindow(s("lookquot1"), [](const rt::WindowArgs& a) {
        fw::GridColumn amount{s("tamount"), QStringLiteral("報價金額")};
        amount.picture = rt::state().cAmopic;
        // The columns follow the order of the query in fromCustomerQuotation, which reads the
        // answer's first ten characters as the quotation number, so quotno has to stay first.
        // blankOnCancel gives it the blank answer it tests for.
        return fw::selectListCreator({.caption = QStringLiteral("報價單據瀏覽"),
                                      .columns = {{s("quotno"), QStringLiteral(" 報價單號 ")},
                                                  {s("datadate"), QStringLiteral("報價日期")},
                                                  {s("ctmno"), QStringLiteral("客戶代號")},
                                                  {s("ctmname"), QStringLiteral("客戶名稱")},
                                                  amount,
                                                  {s("vaidity"), QStringLiteral("有效日期 ")}},
                                      .blankOnCancel = true})(a);
    });
}

}  // namespace zq::shipments
