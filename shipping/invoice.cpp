/*
 * Runs the entry window for shipping invoices and keeps the shipped quantities of the order lines
 * in step with what is invoiced. invoiceDesc describes the fields, pages and buttons; the
 * constructor adds the grid columns, handlers and hooks. One buffered line cursor feeds three
 * grids, and it can be filled by typing, by copying an order, by picking an order line or by a
 * batch pick. On saving, prepareSave cleans and stamps the buffer, and ownWrites then runs as part
 * of the record's write. It advances the customer's serial where that mode applies and books the
 * difference between stored and buffered quantities. A delete uses ownWrites too, with nothing
 * left on the invoice.
 */
#include "shipping/invoice.h"

#include <QTabWidget>

#include <algorithm>
#include <tuple>

#include "framework/controls.h"
#include "framework/fieldadder.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/document.h"
#include "shipping/salcadd.h"

namespace zq::shipping {

using sales::LineValues;

namespace {

const QString kHeader = QStringLiteral("invoice_v");
const QString kLines = QStringLiteral("iitem_v");
const rt::DocKind kKind = rt::DocKind::Invoice;

// The values start at 1 and follow the order of the page captions in invoiceDesc, so a page
// inserted there needs its value at the same place here.
enum Page { Term = 1, Item, Description, Packing, Shipmark, Remark };

// Cuts to the field width first and trims afterwards, so padded values from tables and typed
// values compare equal.
QString code(const QVariant& v, int width) { return codepage::big5Left(v.toString(), width).trimmed(); }

// Values reach this code either as Decimal or in a form that must go through text, and both are
// accepted.
Decimal decimalOf(const QVariant& v) {
    return v.userType() == qMetaTypeId<Decimal>() ? v.value<Decimal>() : Decimal::fromString(v.toString());
}

// Builds the key by which stored and buffered lines are matched. The date may come as a QDate or
// as ISO text and is brought to QDate, since otherwise one order line could appear under two keys
// and its quantity would be booked wrongly.
OrderLine orderLineOf(const QVariant& salcno, const QVariant& goodno, const QVariant& shipdate) {
    return {code(salcno, 10), code(goodno, 20),
            shipdate.userType() == QMetaType::QDate ? shipdate.toDate()
                                                    : QDate::fromString(shipdate.toString(), Qt::ISODate)};
}

// The copied and batch-filled lines keep the stored rows of the lines they
// replace (and with them the packing lists' marks).
const sales::LineReuse kKeepRows{.identity = {s("salcno"), s("goodno"), s("shipdate")}, .kept = {s("pmark")}};

// Runs while the arguments of the base constructor are being evaluated, so the window does not
// exist yet. The pointer may be captured for later callbacks but must not be used here.
fw::RecordDesc invoiceDesc(InvoiceWindow* w) {
    // Has to come before the number pictures in the state, such as cOtotpic, are read below.
    rt::fillNumberPictures();
    // Decides between an image and a memo on the ship mark page. The copy button for the mark
    // exists only with the memo, which is why the constructor tests that button for null.
    const bool picture = setting::trade::shipmarkPicture.flag();
    const QString orderCaption = setting::trade::orderName() == QLatin1String("0") ? s("S/C NO") : s("P/I  NO");
    fw::RecordDesc d{.name = QStringLiteral("invoice"),
                     .title = QStringLiteral("裝船發票系統(INVOICE)"),
                     .view = kHeader,
                     .key = QStringLiteral("invono"),
                     .keyCaption = s("Invoice No"),
                     .keyPick = QStringLiteral("seekinvo"),
                     .keyPickTable = QStringLiteral("invoice"),
                     .keyPickTag = QStringLiteral("invoicen"),
                     .keyPickRow = 5,
                     .keyPickCol = 10,
                     .queryWindow = QStringLiteral("invosfmt"),
                     .browseWindow = QStringLiteral("lookinvobrs"),
                     .browseCustomerName = true,
                     .printWindow = QStringLiteral("pinvo"),
                     .linesInPlace = true,
                     .helpBar = true,
                     .pages = {s("TERM"), s("ITEM"), s("DESCRIPTION"), s("PACKING"), s("SHIP MARK"), s("REMARK")}};
    fw::FieldAdder head{d}, term{d, Term}, item{d, Item}, shipmark{d, Shipmark}, remark{d, Remark};
    head.input("datadate", "Datadate");
    head.lookup("ctmno", "Customer no", "seekctm", "ctm", "ctmn", "ctmno").left = [w] { w->customerLeft(); };
    head.shown("ctmname", "Cust. Name ").type = QStringLiteral("C(50)");  // the English name
    head.input("contacter", "Contact");
    head.lookup("salcno2", orderCaption, "seeksalc", "salc", "salcn", "salcno");

    term.combo("curtype", "Currency", "currency.curtype,exrate").left = [w] { w->currencyLeft(); };
    fw::FieldDesc& rate = term.input("exrate", "＝NT$");
    rate.picture = s("99999.9999");
    rate.left = [w] { w->currencyLeft(); };
    term.input("shipfrom", "Shipment From", 0, true);
    term.input("installer", "Install user", 0, true);
    term.input("indate", "Install Date");
    term.input("mdesc", "Invoice of", 0, true);
    term.input("shipper", "Shipped Per", 1, true);
    term.input("shipto", "To", 1, true);
    term.input("sailno", "Sailling On/About", 1, true);
    term.input("etp", "ETD", 1);
    term.input("eta", "ETA", 1);
    term.input("priterm", "Price term", 1, true);
    term.input("payment", "Payment", 1, true);
    item.total("amount", "Total", rt::state().cOtotpic);
    fw::FieldDesc& pay = item.input("moneypay", "Pay");
    pay.beside = true;
    pay.picture = rt::state().cOtotpic;
    if (picture)
        shipmark.image("photopath");
    else
        shipmark.memo("shipmark");
    remark.memo("remark");

    const QString markTip = QStringLiteral("按右鍵由嘜頭資料抓取");
    // The order copy and sort buttons start disabled. newInvoice enables the first, and the mode
    // handler in the constructor switches the second.
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("datadate")},
                 {.name = s("salcbtn"), .tip = QStringLiteral("由訂單抓取資料"), .picture = s("zqcopy.bmp"),
                  .beside = s("salcno2"), .enabled = false},
                 {.name = s("batchbtn"), .caption = QStringLiteral("整批訂單")},
                 {.name = s("sortbtn"), .tip = QStringLiteral("重新排序"), .picture = s("zqsort.bmp"), .page = Item,
                  .enabled = false},
                 {.name = s("remcopybtn"), .caption = s("COPY"), .tip = markTip, .page = Remark}};
    if (!picture)
        d.buttons << fw::ButtonDesc{.name = s("smcopybtn"), .caption = s("COPY"), .tip = markTip, .page = Shipmark};
    // The item grid's flags count its ten columns, the second price among them when it is hidden.
    d.lines = {{.view = kLines, .page = Item}, {.view = kLines, .page = Description}, {.view = kLines, .page = Packing}};
    return d;
}

}  // namespace

// ---- Numbering, shipped quantities and the batch pick's work table ----

QStringList workFields(db::Database& db) {
    // Produces clauses of the form "name type", starting with the tick chktype. The order line
    // fields are taken from the dictionary, so the work table follows changes to sitem. Both
    // tables must be known there, as the results are used without a test for null.
    QStringList clauses{s("chktype N(1,0)")};
    for (const db::FieldDef& f : db.findTable(s("st"), s("sitem"))->fields) clauses << f.name + u' ' + f.typeText();
    const db::TableDef* goods = db.findTable(s("st"), s("goods"));
    for (const char* f : {"goodname", "supno"}) clauses << s(f) + u' ' + goods->field(s(f))->typeText();
    return clauses;
}

// Reduces the setting to three modes: "0" takes a number from the numbering, "1" lets the user
// type it and "2" forms it from the customer. The comparison is by text, so "3" gives "2", while
// an empty setting and "10" give "1".
QString invoiceMode() {
    const QString raw = setting::trade::invoiceNumbering();
    if (raw >= QLatin1String("2")) return s("2");
    return raw == QLatin1String("0") ? raw : s("1");
}

// An empty result has two meanings: the customer is not on file, or the serials are used up.
// customerNumber reads the row itself in order to tell them apart.
QString nextSerial(db::Database& db, const QString& ctmno) {
    const QVector<QVariantList> r = db.rows(QStringLiteral("SELECT seqno FROM st.ctm WHERE ctmno = ?"), {ctmno});
    return r.isEmpty() ? QString() : serialAfter(r.first().value(0).toString());
}

// A blank serial starts at "0000", "0041" gives "0042", and from "9999" on the result is empty
// because four digits are exhausted. Text that is not a number converts to 0 and so gives "0001".
QString serialAfter(const QString& stored) {
    const QString serial = stored.trimmed();
    if (serial.isEmpty()) return s("0000");
    const int n = serial.toInt();
    if (n >= 9999) return {};
    return QString::number(n + 1).rightJustified(4, u'0');
}

// Orders by order number, then goods, then date. Two lines equal in all three are one key in
// Shipped, so their quantities add up.
bool OrderLine::operator<(const OrderLine& o) const {
    return std::tie(salcno, goodno, shipdate) < std::tie(o.salcno, o.goodno, o.shipdate);
}

Shipped storedShipped(db::Database& db, const QString& invono) {
    // Sums the stored quantities per order line, as an invoice may list the same one more than
    // once. The number is bound twice because the condition from textEquals takes two parameters.
    Shipped out;
    for (const QVariantList& r :
         db.rows(QStringLiteral("SELECT salcno, goodno, shipdate, tradeqty FROM tr.iitem WHERE %1")
                     .arg(db.dialect().textEquals(s("invono"))),
                 {invono, invono}))
        out[orderLineOf(r.value(0), r.value(1), r.value(2))] += decimalOf(r.value(3));
    return out;
}

bool moveShipped(db::Database& db, const Shipped& before, const Shipped& after) {
    Shipped delta = after;
    // Leaves the change per order line. With 10 stored and 12 now, the delta is 2; a line removed
    // from the invoice starts from zero and gives -10, which returns its quantity to the order.
    for (auto it = before.begin(); it != before.end(); ++it) delta[it.key()] -= it.value();
    // Each order line found through the order's goods-and-date index.
    const db::Dialect& d = db.dialect();
    // The update adds to shipqty instead of setting it, so quantities booked by other invoices
    // stay included. Each textEquals takes its value twice, which makes six bound values in all.
    const QString update = QStringLiteral("UPDATE st.sitem SET shipqty = ROUND(shipqty + ?, 3) "
                                          "WHERE %1 AND %2 AND shipdate = ?")
                               .arg(d.textEquals(s("salcno")), d.textEquals(s("goodno")));
    for (auto it = delta.begin(); it != delta.end(); ++it) {
        const Decimal moved = it.value().rounded(3);
        // Unchanged lines cost no write. Rounding comes before the zero test, so a difference
        // below the third decimal does not cause one either.
        if (moved.isZero() || it.key().goodno.isEmpty()) continue;
        const OrderLine& o = it.key();
        try {
            // A line whose order line is not on file updates no row and still counts as success.
            db.exec(update, {QVariant::fromValue(moved), o.salcno, o.salcno, o.goodno, o.goodno, o.shipdate});
        } catch (const db::DbError&) {
            // Updates already made in this loop are not undone here; the caller has to roll back
            // when it gets false.
            return false;
        }
    }
    return true;
}

// ---- The window ----

InvoiceWindow::InvoiceWindow(const rt::WindowArgs& args) : DocumentWindow(invoiceDesc(this)) {
    setWindowModality(Qt::ApplicationModal);
    rt::State& st = rt::state();
    openTables({{"goods", "goodn"}, {"currency", "curtypen"}, {"ctm", "ctmn"}, {"salc", "salcn"}, {"sales", "salesn"}, {"cgitem", "cgitemgc"}, {"docnote", "docnoten"}, {"smark", "smarkn", "tr"}});

    const bool second = setting::trade::secondPrice() != QLatin1String("0");
    const QString orderCaption = setting::trade::orderName.flag() ? s("P/I  NO") : s("S/C   No");
    const QString descCaption =
        setting::trade::chineseDescription() == QLatin1String("0") ? s("Description") : QStringLiteral("貨品描述");
    // The width defaults to 100 characters for the description page, and the item grid asks for
    // 20.
    const auto desc = [&](int chars = 100) { return sales::goodsColumn(s("desc"), descCaption, s("desc1"), chars); };
    const fw::GridColumn unit = sales::goodsColumn(s("unit"), s("Unit"), s("unitf"), 4);

    fw::GridColumn order{s("salcno"), orderCaption};
    order.doubleClick = [this] { pickOrderLine(); };
    // Accepts a blank number, for lines without an order, and otherwise wants at least one order
    // line under it. Returning nullopt refuses the entry after the message.
    order.valid = [this](const QString& typed) -> std::optional<QString> {
        const QString number = code(typed, 10);
        if (number.isEmpty() ||
            database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.sitem WHERE salcno = ?"), {number}).toInt() > 0)
            return typed;
        fw::refuseNotOnFile();
        return std::nullopt;
    };
    fw::GridColumn goods{s("goodno"), s("Item  No")};
    goods.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno")};
    fw::GridColumn qty = sales::pictured(s("tradeqty"), s("Quantity"), st.cQtypic);
    qty.tip = QStringLiteral("按滑鼠左鍵二下可查詢最近單價");
    qty.doubleClick = [this] { recentPrices(); };
    qty.left = [this] { showTotal(); };
    fw::GridColumn amount{s("amount"), s("Amount"), 14};
    amount.number = true;
    // Works from the values passed for the row and uses the same lineAmount as showTotal, so the
    // column and the total follow one calculation.
    amount.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        return sales::lineAmount(v.value(l.columnOf(s("tradeqty"))).value<Decimal>(),
                                 v.value(l.columnOf(s("saleprice"))).value<Decimal>())
            .toString(rt::state().cOtotdec);
    };
    QList<fw::GridColumn> item{{s("line_no"), s("No.")}, order, goods, desc(20), {s("shipdate"), s("Ship. Date")}, qty,
                               unit, sales::pictured(s("saleprice"), s("Unit price"), st.cPripic), amount,
                               sales::pictured(s("saleprice2"), s("Unit price(2)"), st.cPripic)};
    // The second price is hidden, not left out, so the column still exists. Handlers must
    // therefore translate shown positions to model columns instead of using fixed numbers.
    fw::columnOf(item, s("saleprice2")).hidden = !second;
    // Leaving the date completes the key of order, goods and date, so this is where a missing
    // order line is reported.
    fw::columnOf(item, s("shipdate")).left = [this] { fillFromOrder(true); };
    fw::columnOf(item, s("saleprice")).left = [this] { showTotal(); };
    itemGrid()->setColumns(item);

    fw::GridColumn spec{s("desc2"), s("Edit Desc"), 10};
    spec.compute = [](const db::Cursor&, const QVector<QVariant>&) { return s("Edit Spec"); };
    spec.doubleClick = [this] { sales::editSpec(*this, lines()); };
    using fw::readOnlyColumn;
    descGrid()->setColumns({{.field = s("goodno"), .caption = s("Item   No"), .readOnly = true}, desc(),
                            {.field = s("shipdate"), .caption = s("Ship Date"), .readOnly = true},
                            readOnlyColumn(sales::pictured(s("tradeqty"), s("   Quantity"), st.cQtypic)), unit,
                            readOnlyColumn(sales::pictured(s("saleprice"), s("  Unit Price"), st.cPripic)), spec});
    // The test relies on the exact spelling of the caption set above, with its three blanks. If
    // one text changes, the other has to follow.
    fw::GridColumn packOrder{s("salcno"), orderCaption == s("S/C   No") ? s("S/C No") : orderCaption};
    packOrder.doubleClick = [this] { pickOrderLine(); };
    packOrder.readOnly = true;
    packingGrid()->setColumns({packOrder, {.field = s("goodno"), .caption = s("Item No"), .readOnly = true},
                               {.field = s("shipdate"), .caption = s("Ship.Date"), .readOnly = true},
                               readOnlyColumn(sales::pictured(s("tradeqty"), s("Quantity"), st.cQtypic)), unit,
                               {s("packing"), s("Packing")}, {s("pmark"), s("PM")}});
    for (fw::Xbrowse* g : {descGrid(), packingGrid()})
        for (auto* b : {g->scmdbtn1(), g->scmdbtn2(), g->scmdbtn3()}) b->hide();

    // Entering a cell in the item grid fills in defaults while the record is being edited. Each
    // branch first checks that the value is still zero or blank, or leaves that check to
    // fillFromOrder, so typed values survive.
    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
        const int at = itemGrid()->grid1()->currentIndex().column();
        db::Cursor& l = lines();
        if (at == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("tradeqty")))) {
            // No warning here, since the cursor may pass through the quantity before the order
            // data is complete.
            fillFromOrder(false);
        } else if (at == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no"))) &&
                   l.number(s("line_no")).isZero()) {
            // Numbers the line by its place: the third row has position 2 and gets 3.
            l.setValue(s("line_no"), l.position() + 1);
            refreshGrids();
        } else if (at == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("salcno"))) && l.position() > 0 &&
                   l.text(s("salcno")).trimmed().isEmpty()) {
            // Repeats the order number of the row above, which saves typing when several lines
            // come from one order. The position test keeps the first row out, as it has nothing
            // above it.
            l.setValue(s("salcno"), l.rowInOrder(l.position() - 1).values.value(l.columnOf(s("salcno"))));
            refreshGrids();
        }
    });
    connect(packingGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        if (fw::inputMode(pcondflag()) && lines().hasRow() &&
            packingGrid()->grid1()->currentIndex().column() ==
                packingGrid()->modelColumn(packingGrid()->shownColumnOf(s("packing"))))
            packingEntered();
    });

    datesFromToday({"datadate", "indate"});
    // Picking an entry from the list updates the rate at once, in addition to the handler that
    // runs when the field is left.
    connect(currencyBox(), &QComboBox::activated, this, &InvoiceWindow::currencyLeft);
    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(s("datadate")); });
    connect(button(s("salcbtn")), &QPushButton::clicked, this, &InvoiceWindow::copyOrder);
    connect(button(s("batchbtn")), &QPushButton::clicked, this, &InvoiceWindow::batchFill);
    connect(button(s("sortbtn")), &QPushButton::clicked, this, &InvoiceWindow::resort);
    connect(button(s("remcopybtn")), &QPushButton::clicked, this, [this] { sales::copyText(*this, s("remark")); });
    if (QPushButton* b = button(s("smcopybtn")))
        connect(b, &QPushButton::clicked, this, [this] { sales::copyText(*this, s("shipmark")); });
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newInvoice(); });
    // A delete's own writes; a save brings its own. A failed save names the
    // header, the lines, the order lines and the customer's serial; a failed
    // delete says the tool bar's text.
    cmd()->ptxwrite = [this](bool, QStringList&) { return !ownWrites(false, true).contains(u'0'); };
    // After every save, new or edited, whatever setting 1/113 holds.
    cmd()->pcontinue = txt(u"Y存檔完畢!是否繼續");
    cmd()->pcontinueEdit = true;
    cmd()->pfailflags = failedWrites;
    connect(this, &fw::StdForms::refreshed, this, [this] { sales::showNames(*this); });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        // The number can be typed only for a new invoice in mode "1"; in the other modes the
        // program forms it.
        key()->setEnabled(mode == fw::ModeNew && invoiceMode() == QLatin1String("1"));
        button(s("sortbtn"))->setEnabled(fw::inputMode(mode));
        // This handler just switches the copy button off. It is switched on in newInvoice, after
        // the new record has been opened.
        if (mode != fw::ModeNew) button(s("salcbtn"))->setEnabled(false);
    });

    resize(1320, 640);
    finish(args);
}

// ---- Header ----

void InvoiceWindow::newInvoice() {
    // doNew may leave the window in another mode, so the mode is tested before anything is
    // prepared for a new invoice.
    cmd()->doNew();
    if (pcondflag() != fw::ModeNew) return;
    button(s("salcbtn"))->setEnabled(true);
    const QString mode = invoiceMode();
    key()->setEnabled(mode == QLatin1String("1"));
    if (mode == QLatin1String("0")) {
        sales::previewNumber(*this, kKind);
    } else if (mode == QLatin1String("2")) {
        // The number depends on the customer here, so the part known so far is shown and the focus
        // goes to the customer field.
        previewSerial();
        refresh();
        edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
    }
}

void InvoiceWindow::previewSerial() {
    // The preview reserves nothing: the save forms the number again. Until
    // then the number field shows the part that is known.
    const QString ctm = code(header().value(s("ctmno")), 10);
    // The serial is previewed only for codes of three or four characters and when the raw setting
    // is exactly "2". Customer "A01" with stored serial "0041" shows "I-A010042"; a code of four
    // characters gives ten, the width to which invono is cut. Otherwise the field shows "I-" and
    // the code alone.
    const QString serial =
        ctm.size() >= 3 && ctm.size() <= 4 && setting::trade::invoiceNumbering() == QLatin1String("2") ? nextSerial(database(), ctm)
                                                                                               : QString();
    header().setValue(s("invono"), s("I-") + ctm + serial);
}

void InvoiceWindow::customerLeft() {
    if (!header().hasRow()) return;
    const QString ctm = code(header().value(s("ctmno")), 10);
    db::Cursor* c = session().cursor(s("ctm"));
    // The contact is proposed only while the field is blank, so a name typed or copied earlier is
    // not replaced.
    if (!ctm.isEmpty() && c && c->seekValues({ctm}) && header().text(s("contacter")).trimmed().isEmpty())
        header().setValue(s("contacter"), codepage::big5Left(c->text(s("attention")), 20));
    // A changed customer changes the number, so the preview is formed again, but only for a new
    // invoice in the customer mode.
    if (pcondflag() == fw::ModeNew && invoiceMode() == QLatin1String("2")) previewSerial();
    refresh();
}

void InvoiceWindow::currencyLeft() { sales::fillRate(*this, currencyBox()); }

// ---- Lines ----

void InvoiceWindow::fillFromOrder(bool warn) {
    db::Cursor& l = lines();
    const QVector<QVariantList> r = database().rows(
        QStringLiteral("SELECT tradeqty, shipqty, saleprice, packing FROM st.sitem "
                       "WHERE salcno = ? AND goodno = ? AND shipdate = ?"),
        {code(l.value(s("salcno")), 10), code(l.value(s("goodno")), 20), l.value(s("shipdate"))});
    if (!r.isEmpty()) {
        const QVariantList& o = r.first();
        // Proposes the open quantity: with 100 ordered and 30 shipped the line gets 70. Quantity,
        // price and packing are each filled only while zero or blank, so calling this again does
        // not overwrite entries.
        if (l.number(s("tradeqty")).isZero())
            l.setValue(s("tradeqty"), QVariant::fromValue(decimalOf(o.value(0)) - decimalOf(o.value(1))));
        if (l.number(s("saleprice")).isZero()) l.setValue(s("saleprice"), QVariant::fromValue(decimalOf(o.value(2))));
        if (l.text(s("packing")).trimmed().isEmpty()) l.setValue(s("packing"), o.value(3).toString());
    } else if (warn) {
        msgbox(txt(u"W無此訂單資料"));
    }
    // The goods record is the second source for the packing. It is tried when no order line was
    // found and also when the order line has a blank packing.
    const QString goods = code(l.value(s("goodno")), 20);
    db::Cursor& g = session().at(s("goods"));
    if (l.text(s("packing")).trimmed().isEmpty() && !goods.isEmpty() && g.seekValues({goods}))
        l.setValue(s("packing"), g.text(s("packing")));
    refreshGrids();
}

void InvoiceWindow::packingEntered() {
    db::Cursor& l = lines();
    if (!l.text(s("packing")).trimmed().isEmpty()) return;
    const QVariant found = database().scalar(
        QStringLiteral("SELECT packing FROM st.sitem WHERE salcno = ? AND goodno = ? AND shipdate = ?"),
        {code(l.value(s("salcno")), 10), code(l.value(s("goodno")), 20), l.value(s("shipdate"))});
    const QString goods = code(l.value(s("goodno")), 20);
    db::Cursor& g = session().at(s("goods"));
    // A packing found on the order line is taken even if it is blank; the goods record is used
    // only when the query returned no value. fillFromOrder differs here, as it also goes on to the
    // goods after a blank.
    if (found.isValid()) l.setValue(s("packing"), found.toString());
    else if (!goods.isEmpty() && g.seekValues({goods})) l.setValue(s("packing"), g.text(s("packing")));
    refreshGrids();
}

void InvoiceWindow::pickOrderLine() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    db::Cursor& l = lines();
    // The row is remembered and restored because the window called may move the line cursor, and
    // the picked values must go to the row from which the call was made.
    const int at = l.currentIndex();
    const fw::WindowAnswer a =
        fw::callWindow(QStringLiteral("scchoose"), fw::PickRequest{l.text(s("salcno")), 5, 5}, this);
    l.gotoRow(at);
    if (!a.picked() || a.value.startsWith(QLatin1String("NOSHOW"))) return;
    // The answer is a fixed-width record of 80 characters: order 10, goods 20, date 8 as yyyyMMdd,
    // then three numbers of 14 each. Padding restores blanks lost at the end.
    const QString v = a.value.leftJustified(80, u' ');
    l.setValue(s("salcno"), v.mid(0, 10).trimmed());
    l.setValue(s("goodno"), v.mid(10, 20).trimmed());
    l.setValue(s("shipdate"), QDate::fromString(v.mid(30, 8), QStringLiteral("yyyyMMdd")));
    // The quantity is the second number taken from the first, so 100 and 30 give 70. Unlike
    // fillFromOrder, a pick replaces the quantity and price already on the line.
    l.setValue(s("tradeqty"), QVariant::fromValue(Decimal::fromString(v.mid(38, 14).trimmed()) -
                                                  Decimal::fromString(v.mid(52, 14).trimmed())));
    l.setValue(s("saleprice"), QVariant::fromValue(Decimal::fromString(v.mid(66, 14).trimmed())));
    refresh();
}

void InvoiceWindow::showTotal() {
    Decimal total;
    // Adds up the buffered lines, so entries not saved yet count. The result goes into the header
    // for display; prepareSave computes it again for storing.
    for (const LineValues& v : sales::bufferedLines(lines()))
        total += sales::lineAmount(v.value(s("tradeqty")).value<Decimal>(), v.value(s("saleprice")).value<Decimal>());
    header().setValue(s("amount"), QVariant::fromValue(total));
    edit(s("amount"))->refresh();
}

void InvoiceWindow::resort() {
    if (!fw::inputMode(pcondflag())) return;
    db::Cursor& l = lines();
    QVector<LineValues> rows = sales::bufferedLines(l);
    // Numbers compare as decimals, so 10 comes after 9. The sort is stable, which keeps lines with
    // equal numbers in their present order.
    std::stable_sort(rows.begin(), rows.end(), [](const LineValues& x, const LineValues& y) {
        return x.value(s("line_no")).value<Decimal>() < y.value(s("line_no")).value<Decimal>();
    });
    // The line number joins the identity here, unlike in kKeepRows, so that two lines for the same
    // order line and date keep their own marks when they change places.
    sales::replaceLines(l, rows, sales::reservedLines(), {.identity = {s("salcno"), s("goodno"), s("shipdate"),
                                                                       s("line_no")},
                                                          .kept = {s("pmark")}});
    refresh();
    button(s("sortbtn"))->setFocus(Qt::OtherFocusReason);
}

void InvoiceWindow::copyOrder() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    const QString number = code(header().value(s("salcno2")), 10);
    if (number.isEmpty()) return;
    db::Cursor& l = lines();
    // The question comes up only if the first line already carries an order number. The tests run
    // from left to right, so the row is read only when one exists and the message box appears
    // last.
    if (l.rowsInOrder() > 0 &&
        !code(l.rowInOrder(0).values.value(l.columnOf(s("salcno"))), 10).isEmpty() &&
        msgbox(txt(u"Y此INVOICE已有資料,是否抓入新資料")) != IdYes)
        return;
    // Every line with its ordered quantity, shipped lines included.
    const QVector<LineValues> rows = sales::storedLines(*this, s("sitem"), s("salcno"), number, s("goodno"));
    sales::replaceLines(l, rows, sales::reservedLines(), kKeepRows);
    const QVector<LineValues> head = sales::storedLines(*this, s("salc"), s("salcno"), number, s("salcno"));
    // If the order has no header on file, these fields are set to null instead of keeping their
    // old values. The order's customer replaces the one entered before.
    for (const char* f : {"ctmno", "contacter", "payment", "priterm", "shipfrom", "shipto", "curtype", "exrate",
                          "installer", "indate", "remark", "shipmark", "photopath"})
        header().setValue(s(f), head.isEmpty() ? QVariant() : head.first().value(s(f)));
    refresh();
}

void InvoiceWindow::batchFill() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    rt::State& st = rt::state();
    db::Cursor& l = lines();
    // The first line decides whether the invoice counts as filled: with a goods number there, the
    // user must agree to the replacement.
    const bool held = l.rowsInOrder() > 0 && !code(l.rowInOrder(0).values.value(l.columnOf(s("goodno"))), 20).isEmpty();
    // These lines are put ahead of the picked ones later. After a confirmed replacement the list
    // is emptied, so it matters only when the first line has no goods.
    QVector<LineValues> kept = sales::bufferedLines(l);
    if (held) {
        if (msgbox(txt(u"Y檔內已有資料,是否刪除重新代入?")) != IdYes) return;
        kept.clear();
    }
    // The work table: a tick and every field of the order lines, with the goods' name and supplier.
    const QString path = rt::tempfile(s("F"));
    rt::createdbf(session(), path, workFields(database()));
    // The alias is copied from the shared state right after the table is created, before another
    // window gets the chance to create a table of its own.
    const QString alias = st._xalias.toLower();
    // The answer is not looked at; the choice comes back through the ticks in the work table.
    fw::callWindow(QStringLiteral("salcadd"), SalcaddRequest{path, alias}, this);
    db::Cursor& work = session().at(alias);
    QVector<LineValues> picked;
    for (const LineValues& r : sales::bufferedLines(work)) {
        if (r.value(s("chktype")).value<Decimal>().isZero()) continue;
        LineValues v = r;
        // Only the open part is invoiced: 50 ordered with 20 shipped gives 30.
        v[s("tradeqty")] = QVariant::fromValue(v.value(s("tradeqty")).value<Decimal>() -
                                               v.value(s("shipqty")).value<Decimal>());
        picked << v;
    }
    // Must be read before erasetemp removes the table, since work may not be used after that.
    const bool empty = work.rowsInOrder() == 0;
    rt::erasetemp(session(), path);
    if (empty) {
        msgbox(txt(u"S 無資料代入"));
        // The user has already agreed to the deletion, so the old lines go even though nothing
        // takes their place. This branch is for a work table without rows; rows without a tick run
        // on with an empty pick.
        if (held) sales::replaceLines(l, {}, 0);
        refresh();
        return;
    }
    kept.erase(std::remove_if(kept.begin(), kept.end(),
                              [](const LineValues& v) { return code(v.value(s("goodno")), 20).isEmpty(); }),
               kept.end());
    const QString customer = picked.isEmpty() ? QString() : code(picked.first().value(s("ctmno")), 10);
    sales::replaceLines(l, kept + picked, 0, kKeepRows);
    showTotal();
    // The customer of the first picked line is used, and only when the header has none.
    if (code(header().value(s("ctmno")), 10).isEmpty() && !customer.isEmpty()) header().setValue(s("ctmno"), customer);
    l.top();
    refresh();
}

void InvoiceWindow::recentPrices() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    // The price changes only when one was picked.
    if (const auto price =
            sales::pickRecentPrice(*this, lines(), s("iitem"), s("invoice"), s("invono"), s("lookiprice"), s("tr")))
        lines().setValue(s("saleprice"), QVariant::fromValue(*price));
    refresh();
}

// ---- Save and delete ----

std::optional<fw::SaveOutcome> InvoiceWindow::save() {
    // Everything that can ask or refuse happens here, before the write starts. A missing key or a
    // failed preparation ends the save without touching the tables.
    const std::optional<InvoiceSave> ready = keyReady() ? prepareSave() : std::nullopt;
    if (!ready) return std::nullopt;
    return writeRecord({.write = [this, &ready](QString& flags, QStringList&) {
                            // The flags are handed over for the failure message, and one '0' among
                            // them makes the whole write fail.
                            flags = ownWrites(ready->byCustomer, false);
                            return !flags.contains(u'0');
                        },
                        .flags = s("11")});
}

std::optional<InvoiceWindow::InvoiceSave> InvoiceWindow::prepareSave() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    const QString mode = invoiceMode();
    // Takes the number for a new invoice in mode "0"; an edited invoice keeps the one it has. If
    // no number can be taken, the save stops before the lines are changed.
    if (pcondflag() == fw::ModeNew && mode == QLatin1String("0") && !sales::takeNumber(*this, kKind)) return std::nullopt;
    const InvoiceSave ready{.byCustomer = pcondflag() == fw::ModeNew && mode == QLatin1String("2")};
    // This first pass shows the reason for a refusal while a message box is still harmless.
    // ownWrites repeats it without messages, and that second number is the one stored.
    if (ready.byCustomer && !customerNumber(true)) return std::nullopt;
    key()->setEnabled(true);
    button(s("sortbtn"))->setEnabled(false);
    // Lines without goods go before the total is formed and the quantities are collected, so
    // neither includes them.
    sales::dropLines(l, [](const db::Cursor& c) { return code(c.value(s("goodno")), 20).isEmpty(); });
    // The shipped quantities keep three decimals: so do the invoice's.
    for (l.top(); l.hasRow(); l.skip())
        l.setValue(s("tradeqty"), QVariant::fromValue(l.number(s("tradeqty")).rounded(3)));
    // Copies the header's date, customer, currency and rate into the lines and returns the total.
    // It must follow the rounding above, so that the stored amount rests on the stored quantities.
    const Decimal total = sales::stampLines(l, {{s("datadate"), h.value(s("datadate"))},
                                                {s("ctmno"), code(h.value(s("ctmno")), 10)},
                                                {s("curtype"), currencyBox()->currentText().left(3).trimmed()},
                                                {s("exrate"), h.value(s("exrate"))}});
    h.setValue(s("amount"), QVariant::fromValue(total));
    h.setValue(s("oamount"), QVariant::fromValue(total));
    return ready;
}

Shipped InvoiceWindow::bufferedShipped() {
    Shipped out;
    const db::Cursor& l = lines();
    const int order = l.columnOf(s("salcno")), goods = l.columnOf(s("goodno")), date = l.columnOf(s("shipdate")),
              qty = l.columnOf(s("tradeqty"));
    // Reads rows by index and leaves the cursor where it is. Lines for the same order line are
    // added together, in the same key form storedShipped uses, so moveShipped can subtract one
    // from the other.
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        out[orderLineOf(v[order], v[goods], v[date])] += v[qty].value<Decimal>();
    }
    return out;
}

// Forms the invoice number from the customer's stored serial and writes it to the header on
// success. It returns the new serial and the one it was based on, for instance "0042" and "0041",
// so that ownWrites can check the row has not changed in between.
std::optional<InvoiceWindow::Serial> InvoiceWindow::customerNumber(bool tell) {
    db::Cursor& h = header();
    const QString ctm = code(h.value(s("ctmno")), 10);
    const QVector<QVariantList> found =
        ctm.isEmpty() ? QVector<QVariantList>()
                      : database().rows(QStringLiteral("SELECT seqno FROM st.ctm WHERE ctmno = ?"), {ctm});
    QString message;
    const QString serial = found.isEmpty() ? QString() : serialAfter(found.first().value(0).toString());
    const QString number = s("I-") + ctm + serial;
    // The order of the tests matters: an unknown customer also has an empty serial and would
    // otherwise be reported as having used up its numbers.
    if (found.isEmpty()) message = txt(u"W客戶不在檔內,無法編發票號碼");
    else if (serial.isEmpty()) message = txt(u"W此客戶發票序號已用完,不可存檔");
    else if (number.size() > keyWidth()) message = txt(u"W發票號碼超過欄位長度,不可存檔:") + number;
    if (!message.isEmpty()) {
        if (tell) msgbox(message);
        return std::nullopt;
    }
    h.setValue(s("invono"), number);
    return Serial{serial, found.first().value(0).toString().trimmed()};
}

// Joins the first two flags of the record with the two from ownWrites. "11" and "01" show as
// (1101), which means the order lines failed and the rest went through.
QString failedWrites(const QString& flags, const QString& own) {
    return txt(u"S存檔不成功!請重存!(") + flags.left(2) + own + u')';
}

QString InvoiceWindow::ownWrites(bool byCustomer, bool deleting) {
    db::Database& db = database();
    // The first position stands for the order lines and the second for the customer's serial; '1'
    // means written or not needed.
    QString flags(2, u'1');
    if (byCustomer) {
        // The customer's serial as it stands inside the transaction gives the number, and advances.
        qint64 n = 0;
        if (const std::optional<Serial> serial = customerNumber(false)) {
            try {
                // The old serial in the condition guards against two users at once. If someone
                // else has advanced "0041" in the meantime, no row matches, n stays 0 and the save
                // fails instead of giving out the number twice.
                n = db.exec(QStringLiteral("UPDATE st.ctm SET seqno = ? WHERE ctmno = ? AND TRIM(seqno) = ?"),
                            {serial->next, code(header().value(s("ctmno")), 10), serial->was});
            } catch (const db::DbError&) {
            }
        }
        // Covers each way of failing: no number could be formed, the update raised an error, or
        // the row had changed.
        if (n != 1) flags[1] = u'0';
    }
    // Read only now, because customerNumber may just have put a different number into the header.
    const QString number = code(header().value(s("invono")), 10);
    // A new invoice has no stored lines; an old one's are taken back.
    const Shipped before = pcondflag() == fw::ModeNew ? Shipped() : storedShipped(db, number);
    // When deleting, nothing stands on the new side, so the stored quantities go back to the
    // orders in full. The stored lines must still be the old ones at this point; once rewritten,
    // both sides would be equal and nothing would be booked.
    if (!moveShipped(db, before, deleting ? Shipped() : bufferedShipped())) flags[0] = u'0';
    return flags;
}

void InvoiceWindow::saved(bool ok) {
    // Copying an order is meant for a new invoice, so a successful save ends it; after a failed
    // one the button stays as it was for another try.
    if (ok) button(s("salcbtn"))->setEnabled(false);
    DocumentWindow::saved(ok);
}

}  // namespace zq::shipping
