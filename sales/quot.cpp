/*
 * Builds the quotation entry window from a record description and runs the rules that fire when a
 * header field or a grid cell is left. The three grids stand on one line view, so a cell rule
 * writes to the current line through lines() and then refreshes what shows it. The rules form a
 * chain: goods supply the cost, the cost supplies the price, and the price supplies the profit and
 * the document total. Copying and sorting rebuild the line buffer as a whole. On save the number
 * is taken first, then unusable lines go, and the remaining ones are stamped with header values
 * and summed.
 */
#include "sales/quot.h"

#include <QTabWidget>

#include <algorithm>

#include "framework/controls.h"
#include "framework/fieldadder.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/docno.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/document.h"
#include "sales/getprice.h"

namespace zq::sales {

namespace {

const QString kHeader = QStringLiteral("quot_v");
const QString kLines = QStringLiteral("qitem_v");
const QString kGoods = QStringLiteral("goods");

// Pages of the frame, counted from 1.
enum Page { Term = 1, Item, Description, Packing, Remark };

// A variant that cannot be converted gives a default Decimal, the same value the totals start
// from, so an empty cell adds nothing to a sum.
Decimal num(const QVariant& v) { return v.value<Decimal>(); }

// Called for the base class argument, before the window itself is constructed: w may be captured
// by the handlers here but not used yet. They run later, when a field is left.
fw::RecordDesc quotDesc(QuotWindow* w) {
    rt::fillNumberPictures();
    fw::RecordDesc d{.name = QStringLiteral("quot"),
                     .title = QStringLiteral("報價資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("quotno"),
                     .keyCaption = QStringLiteral("Quotation No"),
                     .keyPick = QStringLiteral("seekquot"),
                     .keyPickTable = QStringLiteral("quot"),
                     .keyPickTag = QStringLiteral("quotn"),
                     .keyPickRow = 5,
                     .keyPickCol = 10,
                     .queryWindow = QStringLiteral("quotsfmt"),
                     .browseWindow = QStringLiteral("lookquotbrs"),
                     .browseCustomerName = true,
                     .printWindow = QStringLiteral("pquot"),
                     .sourced = true,
                     .helpBar = true,
                     .pages = {s("TERM"), s("ITEM"), s("DESCRIPTION"), s("PACKING"), s("REMARK")}};
    fw::FieldAdder head{d}, term{d, Term}, item{d, Item}, remark{d, Remark};
    head.input("datadate", "Datadate").left = [w] { w->dateLeft(); };
    head.lookup("ctmno", "Customer no", "seekctm", "ctm", "ctmn", "ctmno").left = [w] { w->customerLeft(); };
    head.shown("ctmname", "Cust. Name ");
    head.input("contacter", "Contact");
    head.input("dts", "Datasource").locked = true;

    term.input("inqno", "Inquiry No", 0, true);
    term.combo("curtype", "Currency", "currency.curtype,exrate").left = [w] { w->currencyLeft(); };
    term.input("exrate", "＝NT$").picture = s("99999.9999");
    term.input("deleivery", "Delivery", 0, true);
    term.input("validity", "Validity", 0, true);
    term.input("loadport", "Load Port", 0, true);
    term.input("destination", "Dest. Port", 0, true);
    term.input("installer", "Install user", 1, true);
    term.input("indata", "Install Date", 1);
    term.input("term", "Price Term", 1, true);
    term.input("payment", "Payment", 1, true);
    term.lookup("agentno", "Agent   No", "seeksales", "sales", "salesn", "salesno", 1).left = [w] { w->refresh(); };
    term.shown("salesname", "Name", 1);
    item.total("amount", "TOTAL", rt::getimk(14, setting::decimals::foreignTotal()));
    // Hidden, yet showTotal() and saving() give it the same total as amount; a change to one has
    // to be made to both.
    item.input("oamount", "AMOUNT").hidden = true;
    remark.memo("rem");

    // The constructor finds these buttons again by name when it connects their clicks, so a
    // renamed button must be renamed there too.
    d.buttons = {{.name = s("copybtn"), .caption = QStringLiteral("複製"), .tip = QStringLiteral("複製原有報價單")},
                 {.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("datadate")},
                 {.name = s("sortbtn"), .tip = s("以NO or  ITEM NO 排序"), .picture = s("zqsort.bmp"), .page = Item},
                 {.name = s("remcopybtn"), .caption = s("Copy"), .page = Remark}};
    d.lines = {{.view = kLines, .page = Item}, {.view = kLines, .page = Description}, {.view = kLines, .page = Packing}};
    return d;
}

}  // namespace

QuotWindow::QuotWindow(const rt::WindowArgs& args) : DocumentWindow(quotDesc(this)) {
    setWindowModality(Qt::ApplicationModal);
    rt::State& st = rt::state();
    openTables({{"goods", "goodn"}, {"currency", "curtypen"}, {"ctm", "ctmn"},
                                     {"cgitem", "cgitemgc"}, {"sales", "salesn"}, {"qitem", "qitemn"}});

    const QString qtyTip = QStringLiteral("按划鼠右鍵可輸入貨品明細資料");
    fw::GridColumn no{s("line_no"), s(" No")};
    fw::GridColumn code{s("goodno"), s("   Item     No")};
    // The lookup and the seek in goodsLeft() both work on the goods table by goodno, so a picked
    // code is one the rule can find.
    code.lookup = fw::GridColumn::Lookup{s("seekgood"), kGoods, s("goodn"), s("goodno")};
    code.left = [this] { goodsLeft(); };
    fw::GridColumn qty = pictured(s("tradeqty"), s("   Quantity"), st.cQtypic);
    qty.tip = qtyTip;
    qty.rightClick = [this] { lineDetails(); };
    fw::GridColumn cost = pictured(s("cost"), s(" Base  Cost"), st.cPripic);
    cost.left = [this] { costLeft(); };
    fw::GridColumn price = pictured(s("saleprice"), s("Unit Price"), st.cPripic);
    price.tip = QStringLiteral("按划鼠左鍵二下可瀏覽最近報價,按滑鼠右鍵可算利潤率");
    price.doubleClick = [this] { recentPrices(); };
    price.rightClick = [this] { markup(); };
    price.left = [this] { priceLeft(); };
    const fw::GridColumn desc = goodsColumn(s("desc"), s(" Description"), s("desc1"), 40);
    const fw::GridColumn unit = goodsColumn(s("unit"), s("Unit"), s("unitf"), 4);
    itemGrid()->setColumns({no, code, desc, qty, unit, cost, price});

    fw::GridColumn spec{s("desc2"), s("Edit Desc"), 10};
    // Takes nothing from the row: each line shows the same words, and the cell serves as the place
    // to double-click for editSpec().
    spec.compute = [](const db::Cursor&, const QVector<QVariant>&) { return s("Edit Spec"); };
    spec.doubleClick = [this] { editSpec(); };
    fw::GridColumn descQty = pictured(s("tradeqty"), s("   Quantity"), st.cQtypic);
    descQty.rightClick = [this] { lineDetails(); };
    descQty.tip = qtyTip;
    // Read-only stops typing on this page, while the right click still opens the colour groups of
    // the line.
    descQty.readOnly = true;
    descGrid()->setColumns({{.field = s("line_no"), .caption = s(" No"), .readOnly = true},
                            {.field = s("goodno"), .caption = s("   Item     No"), .readOnly = true}, desc, descQty, unit,
                            fw::readOnlyColumn(pictured(s("saleprice"), s("  Unit Price"), st.cPripic)), spec});
    packingGrid()->setColumns({{.field = s("line_no"), .caption = s("No"), .readOnly = true},
                               {.field = s("goodno"), .caption = s("Item No"), .readOnly = true},
                               goodsColumn(s("desc"), s("Description"), s("desc1"), 25), {s("packing"), s("Packing")},
                               {s("pquan"), s("QTY/CTN")}, {s("nw"), s("N.W.")}, {s("gw"), s("G.W.")},
                               {s("meas"), s("Meas")}});
    for (fw::Xbrowse* g : {packingGrid()})
        for (auto* b : {g->scmdbtn1(), g->scmdbtn2(), g->scmdbtn3()}) b->hide();

    // One slot serves the three grids; it learns from sender() which grid the move happened in.
    for (fw::Xbrowse* g : {itemGrid(), descGrid(), packingGrid()})
        connect(g, &fw::Xbrowse::activeCellMoved, this, &QuotWindow::cellEntered);

    datesFromToday({"datadate"});
    // activated comes from a user's choice only, so the rate is filled as soon as a currency is
    // picked, while setting the box from code does not reach this connection.
    connect(currencyBox(), &QComboBox::activated, this, &QuotWindow::currencyLeft);
    connect(button(s("calebtn")), &QPushButton::clicked, this, &QuotWindow::calendar);
    connect(button(s("copybtn")), &QPushButton::clicked, this, &QuotWindow::copyQuotation);
    connect(button(s("sortbtn")), &QPushButton::clicked, this, &QuotWindow::sortLines);
    connect(button(s("remcopybtn")), &QPushButton::clicked, this, &QuotWindow::copyRemark);
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newQuotation(); });
    connect(this, &fw::StdForms::refreshed, this, &QuotWindow::showNames);
    // A drawn number is not typed, so the key field is closed while a new quotation has one. Each
    // mode change evaluates this again, which reopens the field for the other modes.
    connect(this, &fw::StdForms::modeChanged, this,
            [this](int mode) { key()->setEnabled(!(mode == fw::ModeNew && drawnNumber())); });

    resize(1320, 640);
    // Comes after the columns and connections, so that whatever it sets off already finds the
    // handlers in place.
    finish(args);
}

fw::Textget* QuotWindow::remarks() const { return control<fw::Textget>(s("rem")); }

// The sales:: is required: inside the class the bare name finds this member, which takes no
// argument. The same holds for dateLeft, showNames and editSpec below.
bool QuotWindow::drawnNumber() { return sales::drawnNumber(rt::DocKind::Quotation); }

// ---- Header ----

void QuotWindow::newQuotation() {
    newRecord();
    if (pcondflag() != fw::ModeNew || !drawnNumber()) return;
    // A drawn number of any mode starts from the program date.
    header().setValue(s("datadate"), rt::state()._xtoday);
    numberNew(*this, rt::DocKind::Quotation);
}

void QuotWindow::dateLeft() { sales::dateLeft(*this, rt::DocKind::Quotation, txt(u"X日期未輸入")); }

void QuotWindow::currencyLeft() { fillRate(*this, currencyBox()); }

// Takes the contact from the customer record. A customer that is found overwrites the contact
// already there, typed or not; an empty or unknown code leaves it alone.
void QuotWindow::customerLeft() {
    if (!header().hasRow()) return;
    const QString code = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    db::Cursor* c = session().cursor(s("ctm"));
    if (code.isEmpty() || !c || !c->seekValues({code})) return;
    header().setValue(s("contacter"), c->text(s("attention")));
    refresh();
}

void QuotWindow::showNames() { sales::showNames(*this); }

void QuotWindow::calendar() { calendarFor(s("datadate")); }

void QuotWindow::copyRemark() { copyText(*this, s("rem")); }

// ---- Lines ----

Decimal QuotWindow::rate() {
    const Decimal r = num(header().value(s("exrate")));
    // An empty or zero rate counts as 1, which keeps the divisions in quotationCost() and
    // goodsLeft() defined: a cost of 300 without a rate stays 300.
    return r.isZero() ? Decimal::fromString(u"1") : r;
}

// Mirrors the conversion in goodsLeft(), so that the rate is applied exactly once. For goods
// costing 320 at a rate of 32: with the setting on, the line holds 320 and the division here gives
// 10; with it off, goodsLeft() has already stored 10 and it is returned as it is. Changing one
// side without the other converts twice or not at all.
Decimal QuotWindow::quotationCost() {
    const Decimal c = num(lines().value(s("cost")));
    return setting::trade::baseCostUnconverted.flag() ? c / rate() : c;
}

void QuotWindow::goodsLeft() {
    db::Cursor& l = lines();
    const QString code = codepage::rtrim(l.text(s("goodno")));
    const QString ctm = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    db::Cursor& g = session().at(kGoods);
    // Only a cost of 0 is filled, so a typed cost survives a change of goods. The seek stands last
    // in the condition because it moves the goods cursor that the next statement reads from.
    if (l.number(s("cost")).isZero() && !code.isEmpty() && g.seekValues({code})) {
        const Decimal cost = g.number(s("cost"));
        l.setValue(s("cost"),
                   QVariant::fromValue(setting::trade::baseCostUnconverted.flag() ? cost : cost / rate()));
    }
    fillGoodsDefaults(*this, l);
    db::Cursor& cg = session().at(s("cgitem"));
    // A value already present stays. Otherwise the record is sought by goods and customer
    // together, and an empty text is written when there is no such pair.
    if (l.text(s("ctmgno")).trimmed().isEmpty())
        l.setValue(s("ctmgno"), !code.isEmpty() && cg.seekValues({code, ctm}) ? cg.text(s("ctmgno")) : QString());
    // The filled fields appear on more than one page, so the grids are redrawn together.
    for (fw::Xbrowse* grid : {itemGrid(), descGrid(), packingGrid()}) grid->refresh();
}

// Applies the price rule, which is a text setting. "0" sets the price to the converted cost each
// time the cell is left, replacing a typed price. "1" takes the list price and "2" the customer's
// last quoted price, both only while the price is 0. With other values the price is left as it is.
void QuotWindow::costLeft() {
    db::Cursor& l = lines();
    const QString rule = setting::trade::quotationPrice();
    const bool zeroPrice = num(l.value(s("saleprice"))).isZero();
    const QString code = codepage::rtrim(l.text(s("goodno")));
    if (rule == QLatin1String("0")) {
        l.setValue(s("saleprice"), QVariant::fromValue(quotationCost()));
    } else if (rule == QLatin1String("1") && zeroPrice) {
        db::Cursor& g = session().at(kGoods);
        // Goods that are missing from the table give a price of 0.
        l.setValue(s("saleprice"), !code.isEmpty() && g.seekValues({code}) ? g.value(s("listprice"))
                                                                           : QVariant::fromValue(Decimal()));
    } else if (rule == QLatin1String("2") && zeroPrice) {
        // The latest stored line of these goods for this customer; of one date the greatest number.
        const QVariant p = database().scalar(
            QStringLiteral("SELECT saleprice FROM st.qitem WHERE goodno = ? AND ctmno = ? "
                           "ORDER BY datadate DESC, quotno DESC, line_no DESC LIMIT 1"),
            {code, codepage::big5Left(header().text(s("ctmno")), 10).trimmed()});
        l.setValue(s("saleprice"), p.isValid() ? p : QVariant::fromValue(Decimal()));
    }
    itemGrid()->refresh();
}

void QuotWindow::priceLeft() {
    db::Cursor& l = lines();
    const Decimal c = quotationCost(), p = num(l.value(s("saleprice")));
    // The profit is a percentage of the cost, not of the price: cost 80 and price 100 give 20 / 80
    // * 100 = 25.00. A cost of 0 gives 0 instead of a division by zero.
    Decimal gains = c.isZero() ? Decimal() : (p - c) / c * Decimal::fromString(u"100");
    // The field holds -99.99 to 999.99.
    gains = std::clamp(gains.rounded(2), Decimal::fromString(u"-99.99"), Decimal::fromString(u"999.99"));
    l.setValue(s("gains"), QVariant::fromValue(gains));
    showTotal();
}

// Adds quantity times price over the buffered lines without rounding the products. The result is
// for display while typing; saving() replaces it with the total that stampLines() returns.
void QuotWindow::showTotal() {
    db::Cursor& l = lines();
    const int at = l.currentIndex();
    const int q = l.columnOf(s("tradeqty")), p = l.columnOf(s("saleprice"));
    Decimal total;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        total += num(v[q]) * num(v[p]);
    }
    // The cell rules write to whatever line the cursor stands on, so it is put back after the
    // walk. A negative index means there was no current line.
    if (at >= 0) l.gotoRow(at);
    header().setValue(s("amount"), QVariant::fromValue(total));
    header().setValue(s("oamount"), QVariant::fromValue(total));
    edit(s("amount"))->refresh();
}

void QuotWindow::cellEntered() {
    // Entering the No cell numbers a line numbered 0 by its row.
    auto* grid = qobject_cast<fw::Xbrowse*>(sender());
    // Null when the slot is called directly rather than through a signal.
    if (!grid) return;
    const int n = grid->shownColumnOf(s("line_no"));
    // shownColumnOf() counts the columns as displayed, while currentIndex() speaks of model
    // columns, so modelColumn() translates before they are compared. A position of 0 or less means
    // the grid does not show the number.
    if (n <= 0 || grid->grid1()->currentIndex().column() != grid->modelColumn(n)) return;
    numberLine(grid);
}

void QuotWindow::numberLine(fw::Xbrowse* grid) {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow() || !num(lines().value(s("line_no"))).isZero()) return;
    // position() counts from 0, so the first line gets 1. A line that already has a number was
    // turned away above and keeps it.
    lines().setValue(s("line_no"), lines().position() + 1);
    grid->refresh();
}

void QuotWindow::markup() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    const int at = lines().currentIndex();
    const fw::WindowAnswer a =
        fw::callWindow(QStringLiteral("getprice"), GetPriceRequest{lines().number(s("cost"))}, this);
    // The cursor is returned to the line the dialog was opened for before the price is written.
    lines().gotoRow(at);
    if (a.value.startsWith(u'Y')) {
        // Up to 14 characters after the Y hold the price. With two price decimals "Y 12.346" is
        // read as 12.346 and stored as 12.35.
        const Decimal price = Decimal::fromString(a.value.mid(1, 14).trimmed()).rounded(rt::state().cPridec);
        lines().setValue(s("saleprice"), QVariant::fromValue(price));
    }
    itemGrid()->refresh();
}

void QuotWindow::recentPrices() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    // Only a chosen row changes the price.
    if (const auto price = pickRecentPrice(*this, lines(), s("qitem"), s("quot"), s("quotno"), s("lookqprice")))
        lines().setValue(s("saleprice"), QVariant::fromValue(*price));
    refresh();
}

void QuotWindow::lineDetails() {
    // The dialog's fields are bound to this window's line view, so its answer is not needed and a
    // refresh is enough. The mode goes along, and the dialog decides by it whether typing is
    // allowed.
    fw::callWindow(QStringLiteral("qqtyform"), fw::DialogRequest{pcondflag(), this}, this);
    refresh();
}

void QuotWindow::editSpec() { sales::editSpec(*this, lines()); }

void QuotWindow::sortLines() {
    if (!fw::inputMode(pcondflag())) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("reindqi"), {}, this);
    if (a.value.startsWith(u'Y')) {
        // The character after Y picks the order: "Y1" sorts by line number, "Y2" by goods. A
        // cancelled dialog answers an empty text and the lines stay untouched.
        const bool byNumber = a.value.mid(1, 1) == QLatin1String("1");
        QVector<LineValues> rows;
        // Lines without goods are left out here, so sorting also removes them from the document.
        for (const LineValues& r : bufferedLines(lines()))
            if (!r.value(s("goodno")).toString().trimmed().isEmpty()) rows << r;
        // Stable, so lines with equal keys keep their present order. Goods compare as plain text:
        // "A10" comes before "A9".
        std::stable_sort(rows.begin(), rows.end(), [byNumber](const QVariantMap& x, const QVariantMap& y) {
            return byNumber ? num(x.value(s("line_no"))) < num(y.value(s("line_no")))
                            : x.value(s("goodno")).toString() < y.value(s("goodno")).toString();
        });
        replaceLines(lines(), rows, reservedLines());
    }
    refresh();
    button(s("sortbtn"))->setFocus(Qt::OtherFocusReason);
}

void QuotWindow::copyQuotation() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    const QString number =
        pickEarlier(*this, s("quot"), {s("quotno"), s("datadate"), s("ctmno"), s("ectmname"), s("contacter")},
                    s("lookquot"));
    if (number.isEmpty()) return;
    db::Cursor& l = lines();
    // Only the first line decides whether to ask, so a new document with one blank line is filled
    // without a question. The row count is tested first because an empty buffer has no row 0.
    if (l.rowsInOrder() > 0 && !codepage::rtrim(l.rowInOrder(0).values.value(l.columnOf(s("goodno"))).toString()).isEmpty() &&
        msgbox(txt(u"Y此報價單已有資料,是否抓入新資料")) != IdYes)
        return;
    replaceLines(l, storedLines(*this, s("qitem"), s("quotno"), number, s("goodno")),
                 reservedLines());
    const QVector<LineValues> head = storedLines(*this, s("quot"), s("quotno"), number, s("quotno"));
    // The quotation number is not among these fields, so the document keeps its own; the date does
    // come along. If the header was not found, nothing is written.
    if (!head.isEmpty())
        for (const char* f : {"ctmno", "datadate", "contacter", "dts", "inqno", "term", "payment", "deleivery",
                              "validity", "curtype", "exrate", "loadport", "destination", "installer", "indata", "rem"})
            header().setValue(s(f), head.first().value(s(f)));
    refresh();
}

// ---- Save ----

bool QuotWindow::saving() {
    db::Cursor& h = header();
    // Comes before the lines are touched: when no number can be taken, the save stops with the
    // buffer still as typed.
    if (pcondflag() == fw::ModeNew && drawnNumber() && !takeNumber(*this, rt::DocKind::Quotation)) return false;
    db::Cursor& l = lines();
    // Lines numbered 0 or without goods go, but not a line whose number the
    // column could not hold: it fails the save.
    dropLines(l, [](const db::Cursor& c) {
        return (num(c.value(s("line_no"))).isZero() && !c.refused(s("line_no"))) || c.text(s("goodno")).trimmed().isEmpty();
    });
    // Runs after the drop, so the total covers only lines that stay. The date and customer put
    // into each line are what price rule "2" searches and sorts by; the currency is the first
    // three characters of the box.
    const Decimal total = stampLines(l, {{s("datadate"), h.value(s("datadate"))},
                                         {s("ctmno"), codepage::big5Left(h.text(s("ctmno")), 10).trimmed()},
                                         {s("curtype"), currencyBox()->currentText().left(3).trimmed()}});
    h.setValue(s("amount"), QVariant::fromValue(total));
    h.setValue(s("oamount"), QVariant::fromValue(total));
    return true;
}

}  // namespace zq::sales
