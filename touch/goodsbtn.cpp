/*
 * Turns a touch on a goods or menu-item button into lines of the current order. Both paths read
 * the item from the database, settle its price, append a main line with its detail lines under one
 * bundle number, then rewrite the total boxes and move the grid focus. The goods path also opens
 * option windows, runs promotions that can refuse the item, and can mirror lines to a second
 * screen. The order, its counters and the option results live in the host, so old option results
 * must be cleared before a window opens. A TouchStop on the way makes the touch return false.
 */
#include "touch/goodsbtn.h"

#include "platform/codepage/codepage.h"
#include "runtime/msgbox.h"
#include "runtime/settingnames.h"
#include "runtime/settings.h"
#include "touch/host.h"
#include "touch/pole.h"
#include "touch/promotion.h"
#include "touch/touchsql.h"

namespace zq::touch {

namespace {

// The first three are compared with a line's okind, the last with its name in goodname2.
const QString kAttached = QStringLiteral("附");
const QString kDiscount = QStringLiteral("折");
const QString kCancelled = QStringLiteral("刪");
const QString kService = QStringLiteral("服務費");

// The width 10 is measured in Big5, where a Chinese character takes two bytes, so five of them
// fill the key.
QString menuKey(const QString& menu) { return codepage::rtrim(codepage::big5Left(menu, 10)); }

// An empty order gives 0, so its first line gets number 1. Call it before the new line is
// appended.
double maxLineNo(const Order& o) {
    double x = 0;
    for (const OrderLine& l : o.lines) x = std::max(x, l.line_no);
    return x;
}

// Every line without a key gets the next one, from the first line.
void giveKeys(Order& o) {
    // A key of 0 means none yet. With imaxno at 7, two such lines get 8 and 9; lines that have a
    // key keep it, so a second call changes nothing.
    for (OrderLine& l : o.lines)
        if (l.pkno == 0) l.pkno = ++o.imaxno;
}

// The amount, discount and grand total boxes; the tax box is not written.
OrderTotals writeTotals(Host& host, const TotalsRule& rule) {
    // The totals are also returned, because the pole and the second screen show the same grand
    // total as the box.
    const OrderTotals t = orderTotals(host.order, host.cAmodec, rule);
    host.setBox(QStringLiteral("getkey6"), t.amount.toString(host.cAmodec));
    host.setBox(QStringLiteral("stextbox4"), t.discount.toString(host.cAmodec));
    host.setBox(QStringLiteral("stextbox3"), t.grand.toString(host.cAmodec));
    return t;
}

QString itemCount(const Order& o, const std::function<bool(const OrderLine&)>& counted) {
    Decimal q;
    // Each quantity is made whole before it is added, so fractions of different lines are never
    // summed.
    for (const OrderLine& l : o.lines)
        if (counted(l)) q += Decimal(l.tradeqty.toLongLong());
    return q.toString(0);
}

// The size and taste results emptied.
void dropSizeAndTastes(HostVariables& v) {
    // lnSizeprice is not cleared here; the goods button resets it before the windows open and
    // reads it only when lRet is set.
    for (QString* t : {&v.lcSmemo, &v.lcSmemon, &v.lcOmemo, &v.lcOmemon}) t->clear();
    v.lnOaddprice = Decimal();
}

// The goods button's last steps on the grid: the focus into column 2, the
// next active row.
void endOnGrid(Host& host) {
    host.focusGrid(2);
    host.pActiverow += 1;
}

// The detail lines of the chosen set-meal items (key text in lcPmemo).
std::vector<OrderLine> setMealLines(const TouchSql& sql, const QString& menu, double category, double goods,
                                    const QString& chosen) {
    // Goes through the item's groups and each group's items in table order, and makes a line for
    // those whose key occurs in the chosen text. The lines follow the tables, not the order of
    // choosing. Bundle, menu and line numbers are left for the caller to fill in.
    std::vector<OrderLine> out;
    const auto groups = sql.rows(QStringLiteral("SELECT gtstno, pkname FROM {tsmmgp} WHERE tsmno = ? AND kpkno = ? "
                                                "AND gpkno = ? ORDER BY _rowid"),
                                 {menu, qint64(category), qint64(goods)});
    for (const QVariantList& g : groups) {
        const QString group = g[0].toString().trimmed();
        const auto items = sql.rows(QStringLiteral("SELECT pkno, pkgoodname, goodno FROM {tststgi} WHERE gtstno = ? "
                                                   "ORDER BY line_no, _rowid"),
                                    {group});
        for (const QVariantList& it : items) {
            // The key is the group padded to 20 and the item number right-aligned in 10; the
            // quantity follows in the next 5. Group A1 with item 7 and quantity 2 is "A1", 18
            // blanks, 9 blanks, "7", then "    2".
            const QString key = codepage::big5Pad(group, 20) + QString::number(it[0].toLongLong()).rightJustified(10);
            const qsizetype at = chosen.indexOf(key);
            if (at < 0) continue;
            Decimal qty = Decimal::fromString(chosen.mid(at, 35).mid(30, 5).trimmed());
            // A blank or zero quantity still means the item was chosen, so it counts as one.
            if (qty.isZero()) qty = 1;
            OrderLine d;
            d.tradeqty = qty;
            d.tradeqty2 = qty;
            d.okind = kAttached;
            // The leading dash marks a detail line: countedByGoods() goes by it to keep set-meal
            // parts out of the item count.
            d.goodname2 = u'-' + it[1].toString().trimmed();
            d.pmemo = key;
            d.goodno = it[2].toString().trimmed();
            out.push_back(d);
        }
    }
    return out;
}

}  // namespace

// Details are told by the dash and not by their kind. The dash is looked for in the untrimmed
// name, so it must be the very first character.
bool countedByGoods(const OrderLine& l) {
    const QString kind = l.okind.trimmed();
    return kind != kDiscount && kind != kCancelled && l.goodname2.trimmed() != kService && !l.goodname2.startsWith(u'-');
}

// --- the shared button ------------------------------------------------------

GoodsButton::GoodsButton(Host& host, QWidget* parent) : TouchButton(host, 3, QStringLiteral("Shape3"), parent) {
    m_gnote = new QLineEdit(this);
    m_gnote->setObjectName(QStringLiteral("gnote"));
    // Being disabled, both fields only show text and take no typing or focus.
    m_gnote->setEnabled(false);
    m_gprice = new QLineEdit(QStringLiteral("NT$10000"), this);
    m_gprice->setObjectName(QStringLiteral("gprice"));
    m_gprice->setEnabled(false);
    m_gprice->setAlignment(Qt::AlignRight);
}

void GoodsButton::setNoteColour(qint64 colour) {
    m_note = colour;
    for (QLineEdit* e : {m_gnote, m_gprice}) {
        QPalette p = e->palette();
        // Qt draws disabled fields from the Disabled colour group, so a colour set for the active
        // group alone would not be seen.
        p.setColor(QPalette::Disabled, QPalette::Text, colourNumber(colour));
        e->setPalette(p);
    }
}

void GoodsButton::placeChildren() {
    const int b = borderWidth(), w = width() - 2 * b, h = height() - 2 * b;
    // Note and price get a quarter of the inner height each and the name gets the rest: 80 gives
    // 40, 20 and 20. The minimum of 1 keeps both fields from vanishing on a very low button.
    const int line = std::max(1, h / 4);
    gname()->setGeometry(b, b, w, h - 2 * line);
    m_gnote->setGeometry(b, b + h - 2 * line, w, line);
    m_gprice->setGeometry(b, b + h - line, w, line);
}

// A zero price empties the field, which also removes the text set in the constructor. The number
// is formatted to width 14 and then trimmed, so the sign stands right before the first digit.
void GoodsButton::showPrice(const QString& prefix) {
    m_gprice->setText(pprice.isZero() ? QString()
                                      : prefix + u'$' + fixedNumber(pprice, 14, m_host.cPridec).trimmed());
}

// --- the goods button -------------------------------------------------------

void GMenuBtn::refresh() {
    showPrice(setting::touch::ownCurrency() == QStringLiteral("!") ? setting::touch::currency().trimmed()
                                                                    : QStringLiteral("NT"));
}

// A button with a blank name does nothing and returns true; false means that the item was refused
// or the touch was stopped.
bool GMenuBtn::touch() {
    if (pgoodname.trimmed().isEmpty()) return true;
    try {
        TouchSql sql(m_host);
        return run(sql);
    } catch (const TouchStop&) {
        return false;
    }
}

// The order of steps matters. Both early returns come before the counters are raised, so a stopped
// item or a cancelled choice adds nothing to the order. The main line is appended before the
// promotions run, because they are given its place in the order.
bool GMenuBtn::run(TouchSql& sql) {
    Host& h = m_host;
    HostVariables& v = h.vars;
    const QString customer = h.box(QStringLiteral("fgetkey2")).trimmed();
    const double category = ptskno, goods = ptsgno;
    const QString menu = menuKey(ptsmenuno);
    const QVariantList row = [&] {
        const auto r = sql.rows(QStringLiteral("SELECT pakmark, tstqty, sizeqty, pakqty, stopmark, kbmark, nosmark, "
                                               "cost, notdis FROM {tsmmg} WHERE tsmno = ? AND kpkno = ? AND pkno = ? "
                                               "ORDER BY _rowid"),
                                {menu, qint64(category), qint64(goods)}, QStringLiteral("S 通道無法建立,請重新進入系統"));
        return r.isEmpty() ? QVariantList() : r[0];
    }();
    const bool found = !row.isEmpty();
    // An item without a row reads as 0 for every flag: no options, not stopped, no quantity pad.
    const auto flag = [&](int i) { return found ? row[i].toInt() : 0; };
    const int pakmark = flag(0), sizeqty = flag(2), pakqty = flag(3), kbmark = flag(5), nosmark = flag(6);
    int tastes = flag(1);
    if (flag(4) == 1) {
        msgbox(QStringLiteral("S 此商品已停售"));
        return false;
    }
    QString tasteSource = QStringLiteral("0");
    // An item without tastes of its own takes the number from its category, and the source "1"
    // tells the window so; "0" stands for the item's own.
    if (tastes == 0) {
        const auto cat = sql.rows(QStringLiteral("SELECT tstqty FROM {tsmmk} WHERE tsmno = ? AND pkno = ? ORDER BY _rowid"),
                                  {menu, qint64(category)}, QStringLiteral("S 通道無法建立,請重新進入系統"));
        if (!cat.isEmpty()) {
            tastes = cat[0][0].toInt();
            tasteSource = QStringLiteral("1");
        }
    }
    Decimal price, cost;
    {
        const auto g = sql.rows(QStringLiteral("SELECT listprice, cost, scost FROM {goods} WHERE goodno = ? ORDER BY _rowid"),
                                {pgoodno.trimmed()});
        if (!g.isEmpty()) {
            price = number(g[0][0]);
            // This cost stands only when the item has no row of its own in the menu; otherwise the
            // row's cost replaces it further down.
            cost = number(setting::trade::byItemNo() == QStringLiteral("0") ? g[0][2] : g[0][1]);
        }
    }
    // A price on the button goes before the list price; zero leaves the list price in force.
    if (pprice > Decimal()) price = pprice;

    // Options: the size-and-taste window, then the set meal's.
    dropSizeAndTastes(v);
    // The option windows answer through these shared variables. Without the reset, an item that
    // opens no window would take over the choices and the confirmation of the item touched before
    // it.
    v.lcPmemo.clear();
    v.lcPmemon.clear();
    v.lnSizeprice = v.lnPaddprice = Decimal();
    v.lRet = false;
    OptionCall call;
    call.kpkno = category;
    call.gpkno = goods;
    call.tsmno = menu;
    call.tasteSource = tasteSource;
    call.mobile = v._xMobilemark != 0;
    if (call.mobile) call.left = call.top = 0;
    if (pakmark == 0 && (sizeqty > 0 || tastes > 0)) {
        h.sizeTasteWindow(call);
        // The size price replaces the price, while taste and set-meal additions are added to it
        // later.
        if (v.lRet && !v.lnSizeprice.isZero()) price = v.lnSizeprice;
        if (!v.lRet) {
            dropSizeAndTastes(v);
            v.lnPaddprice = Decimal();
        }
    }
    std::vector<OrderLine> details;
    if (pakmark == 1 && pakqty > 0) {
        call.tasteSource.clear();
        h.setMealWindow(call);
        if (!v.lcPmemo.trimmed().isEmpty()) details = setMealLines(sql, menu, category, goods, v.lcPmemo);
    }
    const QString name = pgoodname.trimmed();
    const QString goodno = pgoodno.trimmed();
    // Ends the touch when options exist but nothing was chosen or confirmed. The three option
    // flags have to be part of the test: a plain item opens no window, so its lRet is false too,
    // and it would never be sold.
    if (v.lcOmemo.trimmed().isEmpty() && v.lcSmemo.trimmed().isEmpty() && v.lcPmemo.trimmed().isEmpty() &&
        (sizeqty != 0 || tastes != 0 || pakmark != 0) && !v.lRet) {
        h.focusGrid(1);
        return false;
    }
    if (found) cost = number(row[7]);
    const int noDiscount = setting::touch::noDiscountGoods.flag() ? flag(8) : 0;

    Order& o = h.order;
    // imaxno numbers single lines, bmaxno the bundle that ties a main line to its details.
    o.imaxno += 1;
    o.bmaxno += 1;
    const double bundle = o.bmaxno;
    for (OrderLine& d : details) {
        d.bpkno = bundle;
        d.tsmno = menu;
        d.tskno = category;
        d.tsgno = goods;
    }
    OrderLine main;
    main.goodname2 = name;
    main.goodno = codepage::rtrim(codepage::big5Left(goodno, 20));
    main.tradeqty = 1;
    main.saleprice2 = price;
    main.cost = cost;
    main.pkno = o.imaxno;
    main.bpkno = bundle;
    main.line_no = maxLineNo(o) + 1;
    main.smemo = v.lcSmemo;
    main.sizerem = v.lcSmemon;
    main.omemo = v.lcOmemo;
    main.orem = v.lcOmemon;
    main.oaddpri = v.lnOaddprice;
    main.pmemo = v.lcPmemo;
    main.pgrem = v.lcPmemon;
    main.paddpri = v.lnPaddprice;
    // saleprice2 keeps the price without additions. With 50, a taste for 5 and a set addition of
    // 10, saleprice becomes 65.
    main.saleprice = price + v.lnOaddprice + v.lnPaddprice;
    main.rem = v.lcSmemon.trimmed() +
               (v.lcOmemon.trimmed().isEmpty() ? QString() : u'/' + v.lcOmemon.trimmed());
    main.tsmno = menu;
    main.tskno = category;
    main.tsgno = goods;
    main.notdis = noDiscount;
    main.nosmark = nosmark;
    // The rate is a percentage of the price including additions: 65 at 90 gives 65 x 90 x 0.01 =
    // 58.5. A rate of 0 leaves the price alone, and an item marked as not discounted is not looked
    // up at all.
    if (setting::touch::customerDiscount.flag() && noDiscount == 0) {
        const Decimal rate = number(sql.scalar(
            QStringLiteral("SELECT discrate FROM {ctm} WHERE ctmno = ? ORDER BY _rowid"),
            {codepage::rtrim(codepage::big5Left(customer, 10))}));
        if (!rate.isZero())
            main.saleprice = (main.saleprice * rate * Decimal::fromString(u"0.01")).rounded(h.cPridec);
    }
    o.lines.push_back(main);
    TouchedItem item;
    item.tsmno = menu;
    item.gpkno = goods;
    item.bundle = bundle;
    // The place is kept as an index, because a reference into the vector would not survive lines
    // being added.
    item.main = int(o.lines.size()) - 1;
    item.lastLineNo = main.line_no;
    item.name = name;
    const SecondScreen screen(sql);
    const bool mirrored = secondScreenLines();
    if (mirrored) screen.append(main, name);

    const Refusal refusal = runPromotions(h, sql, item);
    // The details count on from lastLineNo, which went through the promotions with the item, so
    // they are numbered only after that call.
    for (OrderLine& d : details) d.line_no = ++item.lastLineNo;
    const bool refused = refusal != Refusal::None;
    if (refused) {
        msgbox(refusalMessage(refusal));
        // The key is read before the erase, since the line is gone afterwards and the second
        // screen needs the key to withdraw it. The counters are not turned back, so a refused item
        // leaves a gap in the numbers.
        const double key = o.lines[size_t(item.main)].pkno;
        o.lines.erase(o.lines.begin() + item.main);
        // The customer screen shows no line that the order lost.
        if (mirrored) screen.withdraw(key);
    } else {
        for (OrderLine& d : details) {
            if (mirrored) {
                // A mirrored line needs its key before it is sent. giveKeys() then finds it
                // numbered and passes over it; without a second screen it gives the key itself.
                d.pkno = ++o.imaxno;
                screen.append(d);
            }
            o.lines.push_back(d);
        }
        giveKeys(o);
        h.setBox(QStringLiteral("stextbox1"), name);
        h.setBox(QStringLiteral("stextbox10"), QStringLiteral("1"));
        h.setBox(QStringLiteral("stextbox8"), QString::number(o.lines.size()));
        h.setBox(QStringLiteral("stextbox5"), itemCount(o, countedByGoods));
    }

    // The totals are written after a refusal as well, so the boxes agree with the lines that
    // remain. For 三聯 the tax is added at the rate chosen here, otherwise the amount in getkey7 is
    // kept.
    TotalsRule rule;
    rule.addTax = h.box(QStringLiteral("getkey11")).trimmed() == QStringLiteral("三聯");
    rule.keptTax = Decimal::fromString(h.box(QStringLiteral("getkey7")).trimmed());
    rule.rate = setting::touch::slipTaxRate() == QStringLiteral("!") ? o.taxrate : Decimal(5);
    const OrderTotals totals = writeTotals(h, rule);

    // The quantity pad works on the main line, so that line is made current before it opens; a
    // mobile screen gets no pad.
    if (kbmark == 1 && !refused) {
        h.currentLine = item.main;
        if (v._xMobilemark == 0) h.quantityPad();
    } else {
        h.currentLine = int(o.lines.size()) - 1;
        h.refreshGrid();
        h.focusGrid(1);
    }
    // A refusal can leave the order empty, which makes currentLine 0 - 1 = -1. The check keeps
    // that from being used as an index.
    if (h.currentLine >= 0 && h.currentLine < int(o.lines.size())) {
        const OrderLine& shown = o.lines[size_t(h.currentLine)];
        if (poleDisplayOn())
            showOnPole(h.polePort(), h.props.pdispport, PoleLayout::goods(),
                       {shown.goodname2, shown.tradeqty, shown.saleprice, totals.grand, h.cQtydec, h.cAmodec});
        else if (secondScreenOn())
            screen.summary(shown, totals.grand, h.box(QStringLiteral("stextbox8")).trimmed().toInt(), h.cQtydec,
                           h.cPridec, h.cAmodec);
    }
    endOnGrid(h);
    return !refused;
}

// --- the menu-item button ---------------------------------------------------

void TGMenuBtn::refresh() {
    // With an own currency set, the prefix is empty and only the dollar sign is left, unlike on
    // the goods button.
    showPrice(setting::touch::ownCurrency() == QStringLiteral("!") ? QString() : QStringLiteral("NT"));
    if (!rt::english()) return;
    setCaptionFont(QStringLiteral("Arial"), 0);
    for (QLineEdit* e : {gnote(), gprice()}) {
        // Starting from the field's current font changes the family and keeps the size.
        QFont f = e->font();
        f.setFamily(QStringLiteral("Arial"));
        e->setFont(f);
    }
}

// There is no refusal here: false comes only from a TouchStop.
bool TGMenuBtn::touch() {
    if (pgoodname.trimmed().isEmpty()) return true;
    try {
        TouchSql sql(m_host);
        run(sql);
        return true;
    } catch (const TouchStop&) {
        return false;
    }
}

// The price is settled in steps, each able to replace the one before: the menu price, the member
// price, then the price of a running promotion.
void TGMenuBtn::run(TouchSql& sql) {
    Host& h = m_host;
    const bool english = rt::english();
    // In English the kinds and the service name come from the host. The same words must be used
    // for writing lines and for recognising them below.
    const QString attached = english ? h.vars._xAttachname : kAttached;
    const QString service = english ? h.vars._xService : kService;
    const QString discount = english ? h.vars._xDiscountname : kDiscount;
    const QString name = pgoodname.trimmed();
    const double key = ptsgno;
    const QString menu = menuKey(ptsmenuno);
    Order& o = h.order;
    const auto menuName = [&](const QString& m) {
        return sql.scalar(QStringLiteral("SELECT tsmname FROM {tsmenu} WHERE tsmno = ? ORDER BY _rowid"), {m})
            .toString()
            .trimmed();
    };
    const QString mkdname = menuName(menu);
    // These two columns become places 7 and 8 of the row, so they may be read only behind
    // sqlSide().
    const QString member = sql.sqlSide() ? QStringLiteral(", mebprice, goodno") : QString();
    const auto item = sql.rows(QStringLiteral("SELECT goodtype, saleprice, cost, probdate, proedate, proprice, nodismk%1 "
                                              "FROM {tsmenui} WHERE tsmno = ? AND pkno = ? ORDER BY _rowid")
                                   .arg(member),
                               {menu, qint64(key)});
    // An item that is not found becomes a row of empty values with the same length, so the fixed
    // places below stay in range and no detail lines are made.
    const QVariantList r = item.isEmpty() ? QVariantList(sql.sqlSide() ? 9 : 7) : item[0];
    Decimal price = number(r[1]);
    const QString memberPricing = setting::touch::memberPricing();
    // Setting "1" takes the customer's percentage, so 100 at 80 becomes 80; "2" takes the item's
    // member price unless that is zero.
    if (sql.sqlSide() && memberPricing != QStringLiteral("0")) {
        const Decimal rate = number(sql.scalar(QStringLiteral("SELECT discrate FROM {ctm} WHERE ctmno = ? ORDER BY _rowid"),
                                               {o.ctmno.trimmed()}));
        if (memberPricing == QStringLiteral("1") && !rate.isZero())
            price = (price * rate * Decimal::fromString(u"0.01")).rounded(h.cPridec);
        if (memberPricing == QStringLiteral("2") && !number(r[7]).isZero()) price = number(r[7]);
    }
    std::vector<OrderLine> details;
    if (r[0].toInt() == 2) {
        const auto set = sql.rows(QStringLiteral("SELECT goodname, tsmno, saleprice FROM {tststg} WHERE tsmno = ? AND "
                                                 "pkno = ? ORDER BY _rowid"),
                                  {menu, qint64(key)});
        for (const QVariantList& s : set) {
            OrderLine d;
            d.goodname2 = u'-' + s[0].toString().trimmed();
            // The part's price goes into listprice; saleprice is not set for a detail line.
            d.listprice = number(s[2]);
            d.okind = attached;
            d.tradeqty = 1;
            d.mkdname = menuName(s[1].toString().trimmed());
            details.push_back(d);
        }
    }
    o.imaxno += 1;
    o.bmaxno += 1;
    const double x = maxLineNo(o);
    OrderLine main;
    main.goodname2 = name;
    main.tradeqty = 1;
    main.saleprice = main.saleprice2 = price;
    main.cost = number(r[2]);
    main.pkno = o.imaxno;
    main.bpkno = o.bmaxno;
    main.line_no = x + 1;
    main.tsmno = menu;
    main.tsgno = key;
    main.notdis = r[6].toInt();
    main.mkdname = mkdname;
    if (sql.sqlSide()) main.goodno = r[8].toString().trimmed();
    // The column may arrive as a date or as text. Of text only the first ten characters count, so
    // 2026-03-05T00:00:00 gives 5 March 2026.
    const auto dateOf = [](const QVariant& d) {
        return d.metaType().id() == QMetaType::QDate ? d.toDate() : QDate::fromString(d.toString().left(10), Qt::ISODate);
    };
    const QDate from = dateOf(r[3]), to = dateOf(r[4]), today = h.now().date();
    // Both end days belong to the promotion, and a missing date on either side switches it off.
    // The promotion price also replaces a member price.
    if (from.isValid() && to.isValid() && today >= from && today <= to) main.saleprice = main.saleprice2 = number(r[5]);
    o.lines.push_back(main);
    // With the highest line number at 4, the main line gets 5 and the details 6, 7 and so on.
    double no = x + 1;
    for (OrderLine& d : details) {
        d.bpkno = main.bpkno;
        d.tsmno = menu;
        d.tsgno = key;
        d.line_no = ++no;
        o.lines.push_back(d);
    }
    giveKeys(o);
    h.setBox(QStringLiteral("stextbox1"), name);
    h.setBox(QStringLiteral("stextbox10"), QStringLiteral("1"));
    // Details are left out by their kind here, not by the dash in the name.
    h.setBox(QStringLiteral("stextbox5"), itemCount(o, [&](const OrderLine& l) {
                 return l.okind.trimmed() != discount.trimmed() && l.okind != attached &&
                        l.goodname2.trimmed() != service.trimmed();
             }));
    TotalsRule rule;
    rule.addTax = h.box(QStringLiteral("getkey11")).trimmed() ==
                  (english ? QStringLiteral("Plus_tax") : QStringLiteral("三聯"));
    rule.keptTax = Decimal::fromString(h.box(QStringLiteral("getkey7")).trimmed());
    rule.rate = o.taxrate;
    // The discount word depends on the language, so the totals have to be told which kind to look
    // for.
    rule.discountKind = discount;
    const OrderTotals totals = writeTotals(h, rule);
    h.currentLine = int(o.lines.size()) - 1;
    // The main line was just appended, so the order cannot be empty here. For a set, the line
    // shown is its last detail.
    const OrderLine& shown = o.lines.back();
    if (setting::touch::menuItemPole.flag())
        showOnPole(h.polePort(), h.props.pdispport, PoleLayout::menuItem(),
                   {shown.goodname2, shown.tradeqty, shown.saleprice, totals.grand, h.cQtydec, h.cAmodec});
    h.refreshGrid();
    h.focusGrid(1);
    endOnGrid(h);
}

}  // namespace zq::touch
