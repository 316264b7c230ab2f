/*
 * Builds the customer order window and runs its cell rules, copies and save checks. Four grids
 * stand on one line view, and the amount and balance cells are worked out from the row as it is
 * drawn. Lines are typed, copied from a quotation or an earlier order, or picked one goods code at
 * a time; copies and re-sorts go through replaceLines() with kKeepRows, so that stored rows can
 * keep their shipped quantity. On save, duplicate lines are looked for first, then the number is
 * taken, and only after that are unusable lines dropped and the others stamped and summed.
 */
#include "sales/salc.h"

#include <QRegularExpression>
#include <QTabWidget>

#include <algorithm>
#include <utility>

#include "framework/controls.h"
#include "framework/fieldadder.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/document.h"

namespace zq::sales {

namespace {

const QString kHeader = QStringLiteral("salc_v");
const QString kLines = QStringLiteral("sitem_v");
const rt::DocKind kKind = rt::DocKind::Order;

// Pages of the frame, counted from 1.
enum Page { Term = 1, Item, Description, Packing, Balance, Remark, Shipmark };

// A line's goods code as it is kept.
QString goodsOf(const db::Cursor& l) { return codepage::rtrim(l.text(s("goodno"))); }

// What a quotation line gives an order line: the fields of the same names,
// of the colour groups 1 to 6 only.
LineValues fromQuotation(LineValues q) {
    // Anchored at both ends and requiring digits, so only numbered group fields match: gcolor6
    // stays, gcolor7 goes, and a name such as goodno is not considered. Static, so the pattern is
    // built once for all lines.
    static const QRegularExpression group(QStringLiteral("^(gcolor|ctmgno|gnote)([0-9]+)$"));
    for (auto it = q.begin(); it != q.end();) {
        const QRegularExpressionMatch m = group.match(it.key());
        // erase() returns the following entry, so the iterator is advanced only when nothing was
        // erased. q is the function's own copy, and the caller's line keeps its fields.
        if (m.hasMatch() && m.captured(2).toInt() > 6) it = q.erase(it);
        else ++it;
    }
    return q;
}

// Stored lines keep their rows through copies and re-sorts, and with them
// the shipped quantity that invoices keep.
const LineReuse kKeepRows{.identity = {s("goodno"), s("shipdate")}, .kept = {s("shipqty")}, .number = false};

// As in the quotation window, w is not yet constructed at this point and may only be captured for
// later.
fw::RecordDesc salcDesc(SalcWindow* w) {
    rt::fillNumberPictures();
    // Decides both the kind of the SHIPMARK field and whether the page has a Copy button. With a
    // picture there is no text to copy, so the button is not created and the constructor has to
    // allow for its absence.
    const bool picture = setting::trade::shipmarkPicture.flag();
    fw::RecordDesc d{.name = QStringLiteral("salc"),
                     .title = QStringLiteral("訂單資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("salcno"),
                     .keyCaption = setting::trade::orderName() == QLatin1String("0") ? s("S/C NO") : s("P/I  NO"),
                     .keyPick = QStringLiteral("seeksalc"),
                     .keyPickTable = QStringLiteral("salc"),
                     .keyPickTag = QStringLiteral("salcn"),
                     .keyPickRow = 5,
                     .keyPickCol = 10,
                     .queryWindow = QStringLiteral("salcsfmt"),
                     .browseWindow = QStringLiteral("looksalcbrs"),
                     .browseCustomerName = true,
                     .printWindow = QStringLiteral("psalc"),
                     .sourced = true,
                     .linesInPlace = true,
                     .helpBar = true,
                     .pages = {s("TERM"), s("ITEM"), s("DESCRIPTION"), s("PACKING"), s("BALANCE"), s("REMARK"),
                               s("SHIPMARK")}};
    fw::FieldAdder head{d}, term{d, Term}, item{d, Item}, remark{d, Remark}, shipmark{d, Shipmark};
    head.input("datadate", "Datadate").left = [w] { w->dateLeft(); };
    head.lookup("ctmno", "Customer no", "seekctm", "ctm", "ctmn", "ctmno").left = [w] { w->customerLeft(); };
    head.shown("ctmname", "Cust. Name ").type = QStringLiteral("C(50)");  // the English name
    head.input("contacter", "Contact");
    head.lookup("quotno", "Quot_No.", "seekquot", "quot", "quotn", "quotno").left = [w] { w->quotationLeft(); };

    term.input("buyno", "Buyer Order", 0, true);
    term.combo("curtype", "Currency", "currency.curtype,exrate").left = [w] { w->currencyLeft(); };
    // Both properties are set before the next field is added, since nothing here promises that the
    // reference outlives another add.
    fw::FieldDesc& rate = term.input("exrate", "＝NT$");
    rate.picture = s("99999.9999");
    rate.left = [w] { w->currencyLeft(); };
    term.input("ordtype", "Order Type", 0, true);
    term.input("shipfrom", "Shipping From", 0, true);
    term.input("shipto", "Shipping To", 0, true);
    term.input("installer", "Install user", 0, true);
    term.input("indate", "Install Date");
    term.input("dts", "Datasource").locked = true;
    term.input("priterm", "Price Term", 1, true);
    term.input("payment", "Payment", 1, true);
    term.input("shipway", "Shipway", 1);
    term.lookup("agentno", "Agent   No", "seeksales", "sales", "salesn", "salesno", 1).left = [w] { w->refresh(); };
    term.shown("salesname", "Agent   Name", 1);
    item.total("amount", "TOTAL", rt::state().cOtotpic);
    remark.memo("remark");
    if (picture)
        shipmark.image("photopath");
    else
        shipmark.memo("shipmark");

    const QString markTip = QStringLiteral("按右鍵由嘜頭資料抓取");
    // The copy button starts disabled: the modeChanged handler opens it in the input modes, and
    // saving() closes it again.
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"),
                  .beside = s("datadate")},
                 {.name = s("quotbtn"), .tip = QStringLiteral("由報價單抓取資料"), .picture = s("zqcopy.bmp"),
                  .beside = s("quotno")},
                 {.name = s("copysalcbtn"), .caption = QStringLiteral("複製"),
                  .tip = QStringLiteral("依客戶代號查詢訂單帶入先前訂單資料"), .enabled = false},
                 {.name = s("sortbtn"), .tip = QStringLiteral("重新排序"), .picture = s("zqsort.bmp"), .page = Item},
                 {.name = s("remcopybtn"), .caption = s("Copy"), .tip = markTip, .page = Remark}};
    if (!picture) d.buttons << fw::ButtonDesc{.name = s("smcopybtn"), .caption = s("Copy"), .tip = markTip, .page = Shipmark};
    d.lines = {{.view = kLines, .page = Item},
               {.view = kLines, .page = Description},
               {.view = kLines, .page = Packing},
               {.view = kLines, .page = Balance}};
    return d;
}

}  // namespace

SalcWindow::SalcWindow(const rt::WindowArgs& args) : DocumentWindow(salcDesc(this)) {
    setWindowModality(Qt::ApplicationModal);
    rt::State& st = rt::state();
    // Besides the tables for lookups and defaults, quot is opened for quotationLeft(), which finds
    // the customer of a typed quotation number there.
    openTables({{"goods", "goodn"}, {"currency", "curtypen"}, {"ctm", "ctmn"},
                                     {"cgitem", "cgitemgc"}, {"sales", "salesn"}, {"quot", "quotn"},
                                     {"qitem", "qitemn"}});

    const QString qtyTip = QStringLiteral("按划鼠右鍵可輸入貨品明細資料");
    // Gives each grid a goods column of its own, so the lookup and handlers added for the ITEM
    // page do not turn up on the other pages.
    auto goods = [](const char* caption) {
        fw::GridColumn c{s("goodno"), s(caption)};
        return c;
    };
    const auto desc = [](const char* caption, int chars = 40) {
        return goodsColumn(s("desc"), s(caption), s("desc1"), chars);
    };
    const fw::GridColumn unit = goodsColumn(s("unit"), s("Unit"), s("unit"), 4);
    const fw::GridColumn date{.field = s("shipdate"), .caption = s("Ship Date"), .readOnly = true};

    fw::GridColumn code = goods("Item No");
    code.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno")};
    code.rightClick = [this] { quotationLines(); };
    code.left = [this] {
        // Noted before the rule runs, to tell afterwards whether the move stayed on the same line.
        const int row = lines().currentIndex();
        goodsLeft();
        // Tab passes over the description cell: its rule runs as if it had been left.
        fw::Xbrowse* x = itemGrid();
        const QModelIndex now = x->grid1()->currentIndex();
        const int from = x->shownColumnOf(s("goodno")), desc = x->shownColumnOf(s("desc"));
        // Stays 0 when the current cell matches no shown column, and the test below then fails.
        int to = 0;  // the shown column moved to
        for (int k = 1; k <= x->columnCount(); ++k)
            if (x->modelColumn(k) == now.column()) to = k;
        // With goods, description and ship date shown as columns 1, 2 and 3, a move from 1 to 3
        // meets 1 < 2 < 3 and runs the description rule. A move to 2 does not, because leaving
        // that cell will run it, and neither does a move backwards or to another line.
        if (now.row() == row && from < desc && desc < to) descriptionLeft();
    };
    fw::GridColumn qty = pictured(s("tradeqty"), s("Quantity"), st.cQtypic);
    qty.tip = qtyTip;
    qty.rightClick = [this] { lineDetails(); };
    qty.left = [this] { showTotal(); };
    fw::GridColumn price = pictured(s("saleprice"), s("  Unit Price"), st.cPripic);
    price.doubleClick = [this] { recentPrices(); };
    price.left = [this] { showTotal(); };
    fw::GridColumn description = desc("Description ");
    description.left = [this] { descriptionLeft(); };
    fw::GridColumn amount{s("amount"), s("Amount"), 14};
    amount.number = true;
    // The numbers come from v, the row being drawn; the cursor only tells where the columns are,
    // as it may stand on another line. The same applies to the balance below.
    amount.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        const Decimal a = lineAmount(v.value(l.columnOf(s("tradeqty"))).value<Decimal>(),
                                     v.value(l.columnOf(s("saleprice"))).value<Decimal>());
        return a.toString(rt::state().cOtotdec);
    };
    itemGrid()->setColumns({code, description, {s("shipdate"), s("Ship  Date")}, qty, unit, price, amount});

    fw::GridColumn spec{s("desc2"), s("Edit Desc"), 10};
    spec.compute = [](const db::Cursor&, const QVector<QVariant>&) { return s("Edit Spec"); };
    spec.doubleClick = [this] { editSpec(*this, lines()); };
    using fw::readOnlyColumn;
    descGrid()->setColumns({readOnlyColumn(goods("Item   No")), desc("Description"), date,
                            readOnlyColumn(pictured(s("tradeqty"), s("   Quantity"), st.cQtypic)), unit,
                            readOnlyColumn(pictured(s("saleprice"), s("  Unit Price"), st.cPripic)), spec});
    fw::GridColumn perCarton{s("pquan"), s("QTY/CTN")};
    // The check compares with the quantity from the ITEM page, which is on the same line of the
    // shared view.
    perCarton.left = [this] { cartonLeft(); };
    packingGrid()->setColumns({readOnlyColumn(goods("Item  No")), desc("Description", 25), date, {s("packing"), s(" Packing ")},
                               perCarton, {s("nw"), s("N.W")}, {s("gw"), s("G.W")},
                               {s("meas"), s("Meas")}});
    fw::GridColumn balance{s("balance"), s("Balance"), 14};
    balance.number = true;
    balance.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        // Ordered less shipped: 100 ordered and 30 shipped leave 70. The result is not held at 0,
        // so shipping more than was ordered shows as a negative balance.
        const Decimal b = v.value(l.columnOf(s("tradeqty"))).value<Decimal>() -
                          v.value(l.columnOf(s("shipqty"))).value<Decimal>();
        // Padded to 14 characters, the width given to the column, so the figures line up on the
        // right.
        return b.toString(rt::state().cQtydec).rightJustified(14, u' ');
    };
    balanceGrid()->setColumns({readOnlyColumn(goods("Item   No")), desc("Description"), date,
                               readOnlyColumn(pictured(s("tradeqty"), s("   Quantity"), st.cQtypic)), unit,
                               pictured(s("shipqty"), s("Ship.Qty"), st.cQtypic), balance});
    for (fw::Xbrowse* g : {packingGrid(), balanceGrid()})
        for (auto* b : {g->scmdbtn1(), g->scmdbtn2(), g->scmdbtn3()}) b->hide();

    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        const int n = itemGrid()->shownColumnOf(s("goodno"));
        // goodsEntered() works on the current line and may change it, so a row and an input mode
        // are required before it is called. Browsing through an order therefore fills nothing.
        if (fw::inputMode(pcondflag()) && lines().hasRow() &&
            itemGrid()->grid1()->currentIndex().column() == itemGrid()->modelColumn(n))
            goodsEntered();
    });

    datesFromToday({"datadate", "indate"});
    connect(currencyBox(), &QComboBox::activated, this, &SalcWindow::currencyLeft);
    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(s("datadate")); });
    connect(button(s("quotbtn")), &QPushButton::clicked, this, &SalcWindow::copyQuotation);
    connect(button(s("copysalcbtn")), &QPushButton::clicked, this, &SalcWindow::copyOrder);
    connect(button(s("sortbtn")), &QPushButton::clicked, this, &SalcWindow::resort);
    connect(button(s("remcopybtn")), &QPushButton::clicked, this, [this] { copyText(*this, s("remark")); });
    // Null when the shipping mark is a picture, as the description then has no such button.
    if (QPushButton* b = button(s("smcopybtn")))
        connect(b, &QPushButton::clicked, this, [this] { copyText(*this, s("shipmark")); });
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newOrder(); });
    connect(this, &fw::StdForms::refreshed, this, [this] { showNames(*this); });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        // The key field is closed only for a new order whose number is drawn; the save opens it
        // again once the number has been taken.
        key()->setEnabled(!(mode == fw::ModeNew && drawnNumber(kKind)));
        button(s("copysalcbtn"))->setEnabled(fw::inputMode(mode));
    });

    resize(1320, 640);
    finish(args);
}

// ---- Header ----

void SalcWindow::newOrder() {
    cmd()->doNew();
    numberNew(*this, kKind);
}

void SalcWindow::dateLeft() { sales::dateLeft(*this, kKind, txt(u"X日期未輸入")); }

// Fills the contact only when it is blank, so one that was typed or copied from a quotation
// survives a later change of customer. The quotation window overwrites it instead.
void SalcWindow::customerLeft() {
    if (!header().hasRow()) return;
    const QString code = codepage::big5Left(header().text(s("ctmno")), 10).trimmed();
    db::Cursor* c = session().cursor(s("ctm"));
    if (code.isEmpty() || !c || !c->seekValues({code})) return;
    if (header().text(s("contacter")).trimmed().isEmpty()) header().setValue(s("contacter"), c->text(s("attention")));
    refresh();
}

void SalcWindow::quotationLeft() {
    if (!header().hasRow()) return;
    const QString number = header().text(s("quotno")).trimmed();
    db::Cursor* q = session().cursor(s("quot"));
    // The customer is taken only while the order has none. Leaving the field brings in no lines;
    // these wait for the button that runs copyQuotation().
    if (number.isEmpty() || !q || !q->seekValues({number}) || !header().text(s("ctmno")).trimmed().isEmpty()) return;
    header().setValue(s("ctmno"), q->text(s("ctmno")));
    refresh();
}

void SalcWindow::currencyLeft() { fillRate(*this, currencyBox()); }

// ---- Copies ----

void SalcWindow::copyQuotation() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    // The source is the number standing in the header, not a pick list, so without a number the
    // button does nothing.
    const QString number = header().text(s("quotno")).trimmed();
    if (number.isEmpty()) return;
    db::Cursor& l = lines();
    // Asks only when the first line has goods. The row count is tested first, because an empty
    // buffer has no row 0 to read.
    if (l.rowsInOrder() > 0 && !codepage::rtrim(l.rowInOrder(0).values.value(l.columnOf(s("goodno"))).toString()).isEmpty() &&
        msgbox(txt(u"Y此客戶訂單已有資料,是否刪除重新抓入")) != IdYes)
        return;
    db::Cursor& g = session().at(s("goods"));
    QVector<LineValues> rows;
    for (const LineValues& q : storedLines(*this, s("qitem"), s("quotno"), number, s("goodno"))) {
        LineValues r = fromQuotation(q);
        const QString code = codepage::rtrim(r.value(s("goodno")).toString());
        // The quotation's own packing goes first; the goods record fills in only when that is
        // blank and the code is found.
        if (r.value(s("packing")).toString().trimmed().isEmpty() && !code.isEmpty() && g.seekValues({code}))
            r[s("packing")] = g.text(s("packing"));
        rows << r;
    }
    // Replaces the buffered lines in one step after the new ones are complete, so the loop above
    // never works on a half-changed document.
    replaceLines(l, rows, reservedLines(), kKeepRows);
    const QVector<LineValues> head = storedLines(*this, s("quot"), s("quotno"), number, s("quotno"));
    // The two documents name some fields differently: term becomes priterm, indata becomes indate
    // and rem becomes remark. The order's own number and date are not in the list and stay. The
    // std::pair on the first entry gives the whole list its type, which the bare braces after it
    // could not.
    if (!head.isEmpty())
        for (const auto& [to, from] : {std::pair{"ctmno", "ctmno"}, {"contacter", "contacter"}, {"payment", "payment"},
                                       {"priterm", "term"}, {"curtype", "curtype"}, {"exrate", "exrate"},
                                       {"installer", "installer"}, {"indate", "indata"}, {"remark", "rem"}})
            header().setValue(s(to), head.first().value(s(from)));
    refresh();
}

void SalcWindow::copyOrder() {
    if (!fw::inputMode(pcondflag()) || !header().hasRow()) return;
    const QString number =
        pickEarlier(*this, s("salc"), {s("salcno"), s("datadate"), s("ctmno"), s("ectmname"), s("buyno"), s("ordtype")},
                    s("looksalc"));
    if (number.isEmpty()) return;
    db::Cursor& l = lines();
    if (l.rowsInOrder() > 0 && !codepage::rtrim(l.rowInOrder(0).values.value(l.columnOf(s("goodno"))).toString()).isEmpty() &&
        msgbox(txt(u"Y此P/I已有資料,是否抓入新資料")) != IdYes)
        return;
    QVector<LineValues> rows = storedLines(*this, s("sitem"), s("salcno"), number, s("goodno"));
    // What was shipped belongs to the earlier order, so its copied lines start at 0. kKeepRows
    // names shipqty as a kept field, so a stored row of this order that is used again holds on to
    // its own figure.
    for (LineValues& r : rows) r[s("shipqty")] = QVariant::fromValue(Decimal());
    replaceLines(l, rows, 0, kKeepRows);
    const QVector<LineValues> head = storedLines(*this, s("salc"), s("salcno"), number, s("salcno"));
    // The order number, date, quotation number, buyno and agentno are not copied and remain as
    // they are in this order. Both shipmark and photopath are, whichever of them the setting
    // shows.
    if (!head.isEmpty())
        for (const char* f : {"ctmno", "contacter", "priterm", "payment", "shipway", "ordtype", "shipfrom", "shipto",
                              "dts", "curtype", "exrate", "installer", "indate", "remark", "shipmark", "photopath"})
            header().setValue(s(f), head.first().value(s(f)));
    refresh();
}

// ---- Lines ----

void SalcWindow::goodsEntered() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    // Fills a blank packing and leaves a typed one. The seek stands last because it places the
    // goods cursor on the record whose packing is read next. The grids are redrawn only when
    // something changed.
    if (l.text(s("packing")).trimmed().isEmpty() && !goodsOf(l).isEmpty() && g.seekValues({goodsOf(l)})) {
        l.setValue(s("packing"), g.text(s("packing")));
        refreshGrids();
    }
}

void SalcWindow::goodsLeft() {
    fillGoodsDefaults(*this, lines());
    refreshGrids();
}

// Carries the ship date down: a line without a date takes that of the line above, so lines entered
// one after another share a date until another is typed. It also gives a blank packing a second
// chance through goodsEntered().
void SalcWindow::descriptionLeft() {
    db::Cursor& l = lines();
    const int at = l.position();
    // The first line has none above it, hence the test on at. position() is used because
    // rowInOrder() counts in display order. A date already present is not replaced.
    if (!l.value(s("shipdate")).toDate().isValid() && at > 0) {
        const QVariant above = l.rowInOrder(at - 1).values.value(l.columnOf(s("shipdate")));
        l.setValue(s("shipdate"), above);
    }
    goodsEntered();
    refreshGrids();
}

// Warns when the quantity does not fill whole cartons, and changes nothing. 96 pieces at 24 give
// exactly 4 and pass; 100 at 24 give 4.16..., which differs from its rounded value 4 and brings
// the message.
void SalcWindow::cartonLeft() {
    db::Cursor& l = lines();
    const Decimal perCarton = l.number(s("pquan")), qty = l.number(s("tradeqty"));
    // Leaves before the division when no carton size is entered.
    if (perCarton.isZero()) return;
    const Decimal cartons = qty / perCarton;
    if (cartons.rounded(0) != cartons) msgbox(txt(u"W數量有不滿箱"));
}

// Runs when a quantity or price cell is left and adds up the unrounded products. It reads the rows
// by their order without moving the cursor, so the line being edited stays current. saving() later
// writes the total from stampLines() in its place.
void SalcWindow::showTotal() {
    db::Cursor& l = lines();
    const int q = l.columnOf(s("tradeqty")), p = l.columnOf(s("saleprice"));
    Decimal total;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        total += v[q].value<Decimal>() * v[p].value<Decimal>();
    }
    header().setValue(s("amount"), QVariant::fromValue(total));
    edit(s("amount"))->refresh();
}

void SalcWindow::resort() {
    if (!fw::inputMode(pcondflag())) return;
    db::Cursor& l = lines();
    QVector<LineValues> rows = bufferedLines(l);
    // By goods, then by the ship date's value; lines without goods first.
    std::stable_sort(rows.begin(), rows.end(), [](const LineValues& x, const LineValues& y) {
        // Trailing blanks are cut so that a padded code equals the bare one and the ship date can
        // decide between them. A line without a date comes before the dated lines of the same
        // goods.
        const QString a = codepage::rtrim(x.value(s("goodno")).toString()),
                      b = codepage::rtrim(y.value(s("goodno")).toString());
        if (a != b) return codepage::big5Compare(a, b) < 0;
        return x.value(s("shipdate")).toDate() < y.value(s("shipdate")).toDate();
    });
    // The rows are rebuilt in the new order, and kKeepRows lets the stored ones be recognised by
    // goods and ship date, so that a sort does not lose their shipped quantity.
    replaceLines(l, rows, reservedLines(), kKeepRows);
    refresh();
    button(s("sortbtn"))->setFocus(Qt::OtherFocusReason);
}

void SalcWindow::quotationLines() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    rt::State& st = rt::state();
    db::Cursor& l = lines();
    // Remembered because the pick window opens in between, and the line to be replaced must be
    // current again before remove() is called.
    const int at = l.currentIndex();
    const QString number = header().text(s("quotno")).trimmed();
    const db::TableDef& qitem = *database().findTable(s("st"), s("qitem"));
    QVector<db::QueryColumn> columns;
    for (const char* f : {"goodno", "tradeqty", "saleprice", "ctmno"}) columns << db::QueryColumn::of(qitem, s("q"), s(f));
    // A generated name, so the temporary cursor does not collide with the tables already open in
    // the session.
    const QString alias = rt::tempfile(s("C")).toLower();
    session().add(db::Cursor::fromQuery(
        database(),
        QStringLiteral("SELECT %1 FROM st.qitem q WHERE q.quotno = ? ORDER BY q.goodno").arg(db::selectList(columns)),
        {number}, alias, db::columnTypes(columns)));
    db::Cursor& list = session().at(alias);
    list.top();
    // The customer is the quotation's, whatever is picked.
    if (list.hasRow()) header().setValue(s("ctmno"), list.text(s("ctmno")));
    // The pick window gets no argument, so the alias reaches it through the shared state. It has
    // to be set before the call, and the cursor may be closed only after the window has returned.
    st.cTfile = alias;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("lookqdata"), {}, this);
    session().close(alias);
    l.gotoRow(at);
    const QString picked = a.picked() ? a.value.trimmed() : QString();
    if (!picked.isEmpty()) {
        // The current line gives way to the picked goods. A code can occur on several quotation
        // lines, and each of them is added: if "A100" stands there twice, one line goes and two
        // come.
        l.remove();
        for (const LineValues& q : storedLines(*this, s("qitem"), s("quotno"), number, s("goodno"))) {
            if (codepage::rtrim(q.value(s("goodno")).toString()) != picked) continue;
            l.append();
            // Fills the row that append() has just made, so the two calls belong together for each
            // quotation line.
            setLine(l, fromQuotation(q));
        }
    }
    refresh();
}

void SalcWindow::recentPrices() {
    if (!fw::inputMode(pcondflag()) || !lines().hasRow()) return;
    // Only a price of 0 takes the one picked.
    if (const auto price = pickRecentPrice(*this, lines(), s("sitem"), s("salc"), s("salcno"), s("looksprice"));
        price && lines().number(s("saleprice")).isZero())
        lines().setValue(s("saleprice"), QVariant::fromValue(*price));
    refresh();
}

void SalcWindow::lineDetails() {
    if (!lines().hasRow()) return;
    const int at = lines().currentIndex();
    const fw::WindowAnswer a =
        fw::callWindow(QStringLiteral("sqtyform"), fw::DialogRequest{pcondflag(), this}, this);
    lines().gotoRow(at);
    // The answer is the sum of the colour quantities and only fills a quantity of 0: groups of 10,
    // 20 and 30 give 60, while a typed 50 stays 50. Outside the input modes the dialog can be
    // viewed, but its answer is ignored.
    if (fw::inputMode(pcondflag()) && a.picked() && lines().number(s("tradeqty")).isZero())
        lines().setValue(s("tradeqty"), QVariant::fromValue(Decimal::fromString(a.value.trimmed())));
    refresh();
}

// ---- Save ----

bool SalcWindow::saving() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    // Column places are looked up once and serve both the duplicate check and the drop.
    const int goodsAt = l.columnOf(s("goodno")), qtyAt = l.columnOf(s("tradeqty")),
              dateAt = l.columnOf(s("shipdate"));
    // The loop below skips lines by this same test, so a line that is about to go cannot block the
    // save. The two conditions must be changed together.
    auto dropped = [goodsAt, qtyAt](const db::Cursor& c) {
        return codepage::rtrim(c.value(goodsAt).toString()).isEmpty() || c.value(qtyAt).value<Decimal>().isZero();
    };
    // Invoices find an order line by its goods and ship date: two such lines cannot be told apart.
    QSet<std::pair<QString, QDate>> seen;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        const QString code = codepage::rtrim(v[goodsAt].toString());
        if (code.isEmpty() || v[qtyAt].value<Decimal>().isZero()) continue;
        // Two missing dates are equal, so the same goods entered twice without a ship date count
        // as a duplicate as well.
        const QDate date = v[dateAt].toDate();
        if (seen.contains({code, date})) {
            msgbox(txt(u"W同一貨品同一出貨日期的明細重複,不可存檔:") + code + u' ' + rt::formatDate(date));
            return false;
        }
        seen.insert({code, date});
    }
    // Stands after the duplicate check, so an order turned down there has not used up a number,
    // and before the drop, so a failure here leaves the lines as typed.
    if (pcondflag() == fw::ModeNew && drawnNumber(kKind) && !takeNumber(*this, kKind)) return false;
    key()->setEnabled(true);
    // Must come before stampLines(), so that header values and the total apply only to the lines
    // being saved.
    dropLines(l, dropped);
    const Decimal total =
        stampLines(l, {{s("datadate"), h.value(s("datadate"))},
                       {s("ctmno"), codepage::big5Left(h.text(s("ctmno")), 10).trimmed()},
                       {s("curtype"), currencyBox()->currentText().left(3).trimmed()}});
    h.setValue(s("amount"), QVariant::fromValue(total));
    // Closed until the next change to an input mode opens it again.
    button(s("copysalcbtn"))->setEnabled(false);
    return true;
}

}  // namespace zq::sales
