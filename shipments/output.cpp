/*
 * Builds the sales slip window on top of StockDocWindow and holds the rules that run while a slip
 * is filled in, saved or deleted. outputDesc describes the header form; the constructor adds the
 * line grid, connects the buttons and sets the opening state. The handlers work directly on two
 * shared cursors, the header row and its lines. Leaving a goods, quantity, price or cost cell
 * leads to showTotals, which sums the lines into the header and then has the tax worked out by
 * taxKindLeft. On saving, prepareSave drops blank lines and numbers the rest before it computes
 * tax and totals and takes the slip number.
 */
#include "shipments/output.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "platform/text/text.h"
#include "runtime/dataenv.h"
#include "runtime/acctmonth.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "shipments/copyin.h"
#include "documents/document.h"
#include "documents/slipdoc.h"
#include "documents/tax.h"

namespace zq::shipments {

namespace {

const QString kHeader = QStringLiteral("outp_v");
const QString kLines = QStringLiteral("opitem_v");


// Runs inside the constructor's initializer list, before the base class exists. The window pointer
// may therefore only be captured by the handlers here, never used while the description is being
// built. For the same reason the cost right comes in as a parameter: m_costs has no value yet.
fw::RecordDesc outputDesc(OutputWindow* w, bool costs) {
    using fw::Control;
    rt::fillNumberPictures();
    fw::RecordDesc d{.name = QStringLiteral("output"),
                     .title = QStringLiteral("客戶銷貨資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("tradeno"),
                     .keyCaption = QStringLiteral("銷貨單號"),
                     .keyPick = QStringLiteral("seekoutp"),
                     .keyPickTable = QStringLiteral("outp"),
                     .keyPickTag = QStringLiteral("outpn"),
                     .queryWindow = QStringLiteral("outpsfmt"),
                     .browseWindow = QStringLiteral("lookoutpbrs"),
                     .printWindow = QStringLiteral("poutput"),
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH13"),
                     .pxytype = 2};
    HeaderFields f{d};
    f.input("tradedate", "銷貨日期").left = [w] { w->dateLeft(); };
    d.field(u"tradedate").calendar = true;
    d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = QStringLiteral("客戶代號"), .control = Control::Lookup,
                              .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")},
                              .left = [w] { w->customerLeft(); }};
    f.shown("ctmname", "客戶名稱");
    f.shown("attention", "聯絡人", 0, false);
    f.shown("idno", "");
    f.shown("tel1", "電        話", 0, false);
    f.shown("tel2", "");
    f.shown("mobtel", "手機", 0, false);
    f.shown("ctmunpay", "未收", 0, false).hidden = true;  // in place of the mobile with pshowunpay
    f.input("addresss", "送貨地址", 0, true).left = [w] { w->addressLeft(); };
    f.input("recpno", "發票號碼");
    f.input("invono", "Invoice No").left = [w] { w->invoiceLeft(); };
    f.input("remark", "備        註", 0, true);
    f.combo("stno", "出貨庫別", "stock.stno,stname", 1);
    f.input("sendtype", "送貨方式", 1, true);
    f.input("sender", "送貨人員", 1, true);
    f.input("monthsec", "帳款月份", 1);
    f.input("payment", "付款方式", 1, true);
    f.combo("salesno", "業務人員", "sales.salesno,salesname", 1);
    f.shown("salesname", "業務名稱", 1);
    f.combo("curtype", "幣        別", "currency.curtype,exrate", 2);
    f.input("exrate", "匯率NT$", 2);
    d.field(u"exrate").picture = s("99999.9999");
    // Hiding only takes the fields off the screen. goodsLeft still divides costs by exrate, and
    // there a rate of zero means no conversion.
    d.field(u"exrate").hidden = !setting::sales::currencies.flag();
    d.field(u"curtype").hidden = !setting::sales::currencies.flag();
    f.input("discrate", "折        數", 2).left = [w] { w->discountLeft(); };
    d.field(u"discrate").after = QStringLiteral("％");
    // The slip's discount rate is shown only under price rule 4. Leaving the field runs
    // discountLeft, which prices the lines that have no price yet.
    d.field(u"discrate").hidden = setting::sales::slipPrice() != u"4";
    f.combo("signo", "單尾", "sig.signo", 2);
    d.field(u"signo").hidden = setting::sales::slipFormat() == u"0";
    d.fields << fw::FieldDesc{.column = s("taxmark"), .caption = QStringLiteral("加  值  稅"),
                              .control = Control::Options, .col = 3,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    f.amount("amount", "金額小計", 3);
    f.amount("tax", "稅　　金", 3);
    // The tax can be typed only with this setting on. The constructor ties the visibility of
    // untaxbtn to the same setting.
    d.field(u"tax").locked = !setting::sales::typedTax.flag();
    f.amount("tamount", "銷貨總計", 3);
    f.amount("costamt", "成本總計", 3);
    d.field(u"costamt").hidden = !costs;
    // Not bound to a column of the view: it only takes scanned codes. It stays hidden until
    // openBarcode shows it, and barcodeEntered hides it again.
    d.fields << fw::FieldDesc{.caption = QStringLiteral("條碼編號"), .col = 3, .name = s("barcode"), .unbound = true,
                              .hidden = true};
    // ctmfindbtn starts disabled; the modeChanged handler in the constructor enables it in the
    // input modes.
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("tradedate")},
                 {.name = s("ctmfindbtn"), .caption = QStringLiteral("....."), .tip = QStringLiteral("按右鍵可查詢客戶資料"),
                  .beside = s("ctmno"), .enabled = false},
                 {.name = s("addrbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按此鈕將出現地址輸入法"),
                  .beside = s("addresss")},
                 {.name = s("fillbtn"), .tip = QStringLiteral("整批代入資料做代入"), .picture = s("zqcopy.bmp")},
                 {.name = s("discbtn"), .caption = QStringLiteral("％"), .tip = QStringLiteral("整批單價折數")},
                 {.name = s("untaxbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("將單價含稅轉未稅")},
                 {.name = s("taxratebtn"), .caption = QStringLiteral("...")},
                 {.name = s("barcodebtn"), .caption = QStringLiteral("刷條碼"), .tip = QStringLiteral("刷條碼或按快速鍵Alt+B"),
                  .accessKey = u'B'},
                 {.name = s("paybtn"), .caption = QStringLiteral("收現金"), .accessKey = u'F'},
                 {.name = s("paypicbtn"), .tip = QStringLiteral("結帳或按快速鍵Alt+F"), .picture = s("zqcash.bmp")},
                 // The copy-in: the picture button clicks the hidden QuotRef, which carries it.
                 {.name = s("quotbtn"), .tip = QStringLiteral("代入報價資料或按快速鍵Alt+Q"), .picture = s("zqcopy5.bmp"),
                  .accessKey = u'Q'},
                 {.name = s("QuotRef"), .caption = QStringLiteral("代報價"), .tip = QStringLiteral("代入報價單資料或按Alt+Q"),
                  .accessKey = u'Q'},
                 {.name = s("invobtn"), .caption = QStringLiteral("INVOICE資料帶入")}};
    // The small buttons that move the focus.
    for (const auto& [letter, tip] : {std::pair{u'T', "移至客戶代號"}, {u'V', "移至帳款月份"}, {u'H', "移至銷貨日期"},
                                      {u'G', "移至貨品明細"}, {u'W', "移至稅金"}})
        d.buttons << fw::ButtonDesc{.name = QString(QChar(letter)).toLower() + s("focusbtn"), .caption = QString(QChar(letter)),
                                    .tip = QString::fromUtf8(tip), .accessKey = QChar(letter)};
    d.lines = {{.view = kLines}};
    return d;
}

// Reads a number from the row values handed to a computed column, using the cursor only to find
// the column's position. The cursor is not moved, so painting the grid leaves the current line
// alone. A position past the end of the row yields a default Decimal.
Decimal cell(const db::Cursor& l, const QVector<QVariant>& v, const char* column) {
    return v.value(l.columnOf(s(column))).value<Decimal>();
}

}  // namespace

// costsAllowed is asked twice because the base class is built before m_costs is set. The order in
// the body matters too: columns and connections come before finish, while whatever must override
// the screen script or needs a working window comes after it.
OutputWindow::OutputWindow(const rt::WindowArgs& args)
    : StockDocWindow(outputDesc(this, costsAllowed(args)), salesSlip(), kLines), m_costs(costsAllowed(args)) {
    rt::State& st = rt::state();
    // Both settings are read once, when the window opens, and saveLogNote later writes their first
    // characters into the log.
    xlocalmark241 = setting::sales::slipNumbering();
    xlocalmark284 = setting::sales::slipStart();
    openTables({{"goods", "goodn"}, {"ctm", "ctmn"}, {"stock", "stockn"},
                                    {"dgoods", "dgoodsg"}, {"sig", "sign"}, {"currency", "curtypen"},
                                    {"sales", "salesn"}});

    fw::GridColumn no{s("line_no"), QStringLiteral("項次")};
    fw::GridColumn order{s("salcno"), QStringLiteral("訂單單號")};
    order.hidden = true;
    order.readOnly = true;
    fw::GridColumn goods{s("goodno"), QStringLiteral("貨品代號")};
    // A code not on file passes the lookup: the cell's own check offers the quick add.
    goods.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno"), s(".t.")};
    goods.valid = [this](const QString& typed) { return checkGoodsCode(typed, true); };
    goods.tip = QStringLiteral("按滑鼠二下可瀏覽資料");
    // Runs when the cell is left and fills price, cost and units from the goods record; findGoods
    // calls the same method after a pick.
    goods.left = [this] { goodsLeft(); };
    fw::GridColumn name{s("goodname"), QStringLiteral("貨品名稱"), 40};
    name.named = goodsText(s("goodname"));
    name.tip = QStringLiteral("按右鍵輸入貨品備註");
    fw::GridColumn unit{s("gunit"), QStringLiteral("單位"), 4};
    unit.named = goodsText(s("unit"));
    fw::GridColumn qty{s("tradeqty"), QStringLiteral("銷貨數量"), 0, st.cQtypic};
    qty.tip = QStringLiteral("按右鍵可計算數量");
    qty.left = [this] { quantityLeft(); };
    fw::GridColumn price{s("saleprice"), QStringLiteral("單     價"), 0, st.cPripic};
    price.tip = QStringLiteral("點左鍵兩下可選擇客戶歷史銷貨價格");
    price.left = [this] { priceLeft(); };
    fw::GridColumn total{s("lineamount"), QStringLiteral("總     價"), 14};
    total.number = true;
    // Worked out from the row values for display, so the total follows an edited quantity or price
    // without being written to the line.
    total.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        return lineAmount(cell(l, v, "tradeqty"), cell(l, v, "saleprice"), rt::state().cAmodec)
            .toString(rt::state().cAmodec);
    };
    fw::GridColumn cost{s("cost"), QStringLiteral("單位成本"), 0, st.cPripic};
    cost.left = [this] { showTotals(); };
    fw::GridColumn costs{s("linecost"), QStringLiteral("成本總計"), 14};
    costs.number = true;
    costs.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        // The cost total takes its decimals from its own setting, not from cAmodec, which the
        // sales total uses.
        const int dec = setting::decimals::wizardAmount.digit();
        return lineAmount(cell(l, v, "tradeqty"), cell(l, v, "cost"), dec).toString(dec);
    };
    goods.rightClick = [this] { findGoods(); };
    name.rightClick = [this] { editRemark(); };
    qty.rightClick = [this] { calculateQty(); };
    price.doubleClick = [this] { priceHistory(); };
    price.rightClick = [this] { markupPrice(); };
    cost.rightClick = [this] { costByDiscount(); };
    // Without the cost right both cost columns disappear together, just as outputDesc hides
    // costamt in the header.
    cost.hidden = costs.hidden = !m_costs;
    fw::GridColumn note1{s("inote1"), QStringLiteral("註記1")};
    fw::GridColumn note2{s("inote2"), QStringLiteral("註記2")};
    note1.hidden = note2.hidden = !setting::sales::lineNotes.flag();
    itemGrid()->setColumns({no, order, goods, name, unit, qty, price, total, cost, costs, note1, note2});

    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        // The active cell also moves while a slip is only being viewed, or when it has no lines;
        // the line number is handled only during editing and on an existing row.
        if (editing() && lines().hasRow() && currentField() == u"line_no") lineNumberEntered();
    });
    if (auto* k = control<fw::Fgetkey>(s("ctmno"))) k->pexitcond = s(".t.");
    // The customer's and the representative's data beside their codes.
    connect(this, &fw::StdForms::refreshed, this, [this] {
        showNames(*this, kHeader, {s("ctmname"), s("attention"), s("tel1"), s("tel2"), s("mobtel"), s("idno")});
    });

    connect(button(s("ctmfindbtn")), &QPushButton::clicked, this, [this] {
        // The search may also be used while viewing, but customerLeft writes to the header and so
        // runs only during editing.
        if (findCustomer(*this) && editing()) customerLeft();
    });
    connect(button(s("addrbtn")), &QPushButton::clicked, this, [this] { addAddress(); });
    connect(button(s("fillbtn")), &QPushButton::clicked, this, &OutputWindow::batchFill);
    connect(button(s("discbtn")), &QPushButton::clicked, this, &OutputWindow::batchDiscount);
    connect(button(s("untaxbtn")), &QPushButton::clicked, this, &OutputWindow::taxIncludedPrices);
    button(s("untaxbtn"))->setVisible(setting::sales::typedTax.flag());
    connect(button(s("taxratebtn")), &QPushButton::clicked, this, &OutputWindow::slipTaxRate);
    connect(button(s("barcodebtn")), &QPushButton::clicked, this, &OutputWindow::openBarcode);
    connect(edit(s("barcode")), &QLineEdit::returnPressed, this, &OutputWindow::barcodeEntered);
    // Cash at sale: a receipt written for the slip shown, which is then read again.
    connect(button(s("paybtn")), &QPushButton::clicked, this, [this] {
        // The number is noted first because the reload can lose the position; seekOrTop then
        // returns to the same slip. If nothing was picked in the dialog, the header is not read
        // again.
        const QString slip = number();
        if (fw::callWindow(QStringLiteral("getmoney"), fw::DialogRequest{pcondflag(), this, slip}, this).picked() &&
            header().requery())
            seekOrTop(slip);
        button(s("paybtn"))->setFocus(Qt::OtherFocusReason);
    });
    // The picture button passes its click on. click() does nothing on a disabled button, so the
    // picture cannot get round a disabled paybtn.
    connect(button(s("paypicbtn")), &QPushButton::clicked, button(s("paybtn")), &QPushButton::click);
    // Hiding the button does not stop click() from working, so quotbtn can still trigger the copy
    // through it.
    button(s("QuotRef"))->hide();
    connect(button(s("quotbtn")), &QPushButton::clicked, button(s("QuotRef")), &QPushButton::click);
    connect(button(s("QuotRef")), &QPushButton::clicked, this, [this] { copyQuotation(*this); });
    connect(button(s("invobtn")), &QPushButton::clicked, this, [this] { copyInvoice(*this); });
    for (const auto& [name, target] : {std::pair{"tfocusbtn", "ctmno"}, {"vfocusbtn", "monthsec"},
                                       {"hfocusbtn", "tradedate"}, {"wfocusbtn", "tax"}})
        connect(button(s(name)), &QPushButton::clicked, this, [this, field = s(target)] {
            edit(field)->setFocus(Qt::ShortcutFocusReason);
        });
    connect(button(s("gfocusbtn")), &QPushButton::clicked, this, [this] {
        itemGrid()->grid1()->setFocus(Qt::ShortcutFocusReason);
        // An empty grid has no cell to select, so it only receives the focus.
        if (itemGrid()->model()->rowCount() > 0)
            itemGrid()->grid1()->setCurrentIndex(itemGrid()->model()->index(0, itemGrid()->modelColumn(1)));
    });
    // The print is handed the number shown.
    cmd()->printprg = [this] { fw::callWindow(description().printWindow, rt::OpenAt{key()->text1()->text()}, this); };
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        log(s("abortbtn"), QString());
        cmd()->doUndo();
        if (lines().rowsInOrder() > 0) lines().top();
        // The key may have been disabled for a new slip with a drawn number, so undoing has to
        // open it again.
        key()->setEnabled(true);
        refresh();
    });

    cmd()->setClick(QStringLiteral("newbtn"), [this] { newSlip(); });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteSlip(); });
    cmd()->setClick(QStringLiteral("editbtn"), [this] {
        log(s("editbtn"), QString());
        cmd()->doEdit();
    });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        // In new mode the key is closed if sales slips draw their numbers, since there is nothing
        // to type. In every other case it is open.
        key()->setEnabled(!(mode == fw::ModeNew && sales::drawnNumber(rt::DocKind::SalesSlip)));
        button(s("ctmfindbtn"))->setEnabled(fw::inputMode(mode));
    });
    resize(kOpeningSize);
    finish(args);
    // After the screen script: the unpaid amount or the mobile telephone.
    control(s("mobtel"))->setVisible(!pshowunpay);
    // The two fields exclude each other: pshowunpay decides which one is seen. This follows finish
    // so that the screen script cannot undo it.
    control(s("ctmunpay"))->setVisible(pshowunpay);
    // The connection is made only now, after finish, so one direct call below covers the slip
    // already on the screen.
    connect(this, &fw::StdForms::refreshed, this, &OutputWindow::showUnpaid);
    showUnpaid();
    // A customer code handed over opens a new slip for it, modal, when new slips are allowed.
    const QString handed = args.as<rt::OpenAt>().key.trimmed();
    if (!handed.isEmpty() && rightAllowed(2)) {
        setWindowModality(Qt::ApplicationModal);
        newSlip();
        // newSlip may return without starting a slip, so editing is checked before anything is
        // written to the header.
        if (editing()) {
            header().setValue(s("ctmno"), handed);
            // Setting the value from code does not count as leaving the field, so the customer's
            // defaults are filled by a direct call.
            customerLeft();
            edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
        }
    }
}

bool OutputWindow::stockChecked() { return setting::sales::shipShort.flag(); }

// ---- Header ----

void OutputWindow::newSlip() {
    // If the document cannot be started, nothing is logged and the window stays as it was.
    if (!beginDocument()) return;
    log(s("newbtn"), QString());
    refresh();
    focusAfterNew();
}

void OutputWindow::dateLeft() { sales::dateLeft(*this, salesSlip().doc, QStringLiteral("W銷貨日期未輸入"), s("tradedate")); }

void OutputWindow::customerLeft() {
    db::Cursor& h = header();
    // An empty result ends the method with the header's defaults untouched. Otherwise the code
    // below reads the ctm cursor without seeking, so it relies on checkCustomer having left it on
    // this customer.
    const QString ctm = checkCustomer(*this);
    if (ctm.isEmpty()) return;
    db::Cursor* c = session().cursor(s("ctm"));
    // A representative already entered is kept, whereas the payment text below is rewritten each
    // time.
    if (h.text(s("salesno")).trimmed().isEmpty()) h.setValue(s("salesno"), c->text(s("salesno")));
    // Builds the terms as text. Pay type 1 with 30 days and closing day 25 gives "貨到 30天,結帳日:25";
    // any other pay type starts with 月結. The days are padded to three characters.
    h.setValue(s("payment"), (c->number(s("paytype")) == Decimal(1) ? QStringLiteral("貨到") : QStringLiteral("月結")) +
                                 c->number(s("payday")).toString(0).rightJustified(3, u' ') + QStringLiteral("天") +
                                 QStringLiteral(",結帳日:") + c->number(s("debtday")).toString(0).trimmed());
    addressTips(edit(s("addresss")), *c);
    fillFromCustomer(h, *c, c->number(s("debtday")).toString(0).toInt());
    refresh();
}

void OutputWindow::customerAddress(const db::Cursor& c) {
    addressTips(edit(s("addresss")), c);
    // An address already on the slip is kept; only a blank one is filled from the customer.
    if (header().text(s("addresss")).trimmed().isEmpty()) header().setValue(s("addresss"), c.text(s("addresss")));
}

void OutputWindow::fillMonth(const db::Cursor* c) {
    // Without a customer record the closing day is passed as 0.
    fillAccountMonth(header(), c ? c->number(s("debtday")).toString(0).toInt() : 0);
}

void OutputWindow::addressLeft() {
    const QString text = header().text(s("addresss")).trimmed();
    static const QStringList fields{s("addresss"), s("addresss2"), s("addresss3")};
    // A shorthand for the customer's stored addresses: "#2" is replaced by addresss2. Only the
    // character after # counts, and a character that is no digit converts to 0, so such text stays
    // as typed.
    const int n = text.startsWith(u'#') && text.size() >= 2 ? QString(text.at(1)).toInt() : 0;
    if (n < 1 || n > 3) return;
    db::Cursor* c = session().cursor(s("ctm"));
    const QString ctm = codeOf(header(), "ctmno", 10);
    // If the customer is not found, the shorthand is cleared rather than left on the slip as an
    // address.
    header().setValue(s("addresss"), c && c->seekValues({ctm}) ? c->text(fields[n - 1]) : QString());
    refresh();
}

void OutputWindow::discountLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const Decimal rate = header().number(s("discrate"));
    // The loop moves the shared cursor, so the current row is remembered and restored; -1 means
    // there was none.
    const int at = l.hasRow() ? l.currentIndex() : -1;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        // Lines that already have a price keep it, so changing the rate later does not reprice
        // them.
        if (!l.number(s("saleprice")).isZero()) continue;
        const QString c = codeOf(l, "goodno", 20);
        const Decimal list = !c.isEmpty() && g.seekValues({c}) ? g.number(s("listprice")) : Decimal();
        // A list price of 200 at a rate of 85 gives 170. A line whose goods are blank or not on
        // file gets zero.
        l.setValue(s("saleprice"), QVariant::fromValue(list * rate / Decimal(100)));
    }
    if (at >= 0) l.gotoRow(at);
    showTotals();
}

void OutputWindow::invoiceLeft() {
    const QString invoice = codeOf(header(), "invono", 10);
    // A blank number is accepted without asking the database.
    bool known = invoice.isEmpty();
    // When the query fails the method ends here, so a database error is not reported as an unknown
    // invoice number.
    if (!known && !rt::guardData([&] {
            known = database().scalar(QStringLiteral("SELECT COUNT(*) FROM tr.invoice WHERE invono = ?"), {invoice})
                        .toInt() > 0;
        }))
        return;
    if (known) return;
    msgbox(QStringLiteral("S此資料不在檔內"));
    // The entry is not cleared; the user is taken back to it to correct it.
    edit(s("invono"))->setFocus(Qt::OtherFocusReason);
}

void OutputWindow::taxKindLeft() {
    if (!editing()) return;
    // The namespace is needed because the window has a method of the same name, which would call
    // this one again.
    shipments::retax(header());
    refresh();
}

void OutputWindow::showTotals() {
    // The sums must be in the header before taxKindLeft runs, because the tax is worked out from
    // the header alone.
    header().setValue(s("amount"), QVariant::fromValue(linesAmount(lines(), s("saleprice"))));
    header().setValue(s("costamt"), QVariant::fromValue(linesAmount(lines(), s("cost"))));
    taxKindLeft();
}

// ---- Lines ----

void OutputWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const QString c = codeOf(l, "goodno", 20);
    const bool found = !c.isEmpty() && g.seekValues({c});
    // The price only when the line has none.
    if (l.number(s("saleprice")).isZero() && found)
        if (const auto price = defaultPrice(database(), g, session().cursor(s("ctm")), setting::sales::slipPrice(), codeOf(header(), "ctmno", 10)))
            l.setValue(s("saleprice"), QVariant::fromValue(*price));
    const QString costRule = setting::sales::costRule();
    // Rule 0 takes scost and rule 1 takes cost from the goods record; under any other rule the
    // line's cost is not touched.
    if (costRule == u"0" || costRule == u"1") {
        const Decimal rate = header().number(s("exrate"));
        const Decimal base = found ? g.number(costRule == u"0" ? s("scost") : s("cost")) : Decimal();
        // The cost is converted into the slip's currency: 300 at a rate of 30 becomes 10. A zero
        // rate skips the division, and goods not found give a cost of zero.
        l.setValue(s("cost"), QVariant::fromValue((rate.isZero() ? base : base / rate).rounded(rt::state().cPridec)));
    }
    if (found) {
        // saleprice2 receives the list price only while it is still zero, so an existing value
        // survives a change of goods.
        if (l.number(s("saleprice2")).isZero()) l.setValue(s("saleprice2"), g.value(s("listprice")));
        fillUnits(l, g);
    }
    showTotals();
    itemGrid()->refresh();
}

void OutputWindow::quantityLeft() {
    db::Cursor& l = lines();
    const QString c = codeOf(l, "goodno", 20);
    db::Cursor& g = session().at(s("goods"));
    // The warning appears on new slips only, and only while the setting's flag is off. With 50 in
    // stock, 45 on the line and a safety level of 10, the remaining 5 brings it up. Only this
    // line's quantity is counted, and the quantity stands either way.
    if (pcondflag() == fw::ModeNew && !setting::sales::safetyStockWarning.flag() && !c.isEmpty() && g.seekValues({c}) &&
        g.number(s("quantity")) - l.number(s("tradeqty")) < g.number(s("safeqty")))
        msgbox(QStringLiteral("S注意!銷貨後,庫存量將小於安全庫存"));
    showTotals();
}

void OutputWindow::priceLeft() {
    db::Cursor& l = lines();
    // As with the safety stock, the flag being off brings the warning. A price equal to the cost
    // passes, and a lower one is reported but kept.
    if (!setting::sales::costWarning.flag() && l.number(s("saleprice")) < l.number(s("cost")))
        msgbox(QStringLiteral("S 銷貨價低於標準成本"));
    showTotals();
}

// ---- Save and delete ----

std::optional<QString> OutputWindow::saveLogNote() {
    // The added blank keeps the note at three characters even when a setting is empty: settings
    // starting with 2 and 1 give "2#1".
    return (xlocalmark284 + u' ').left(1) + u'#' + (xlocalmark241 + u' ').left(1);
}

void OutputWindow::showUnpaid() {
    // Called after each refresh, so it leaves at once when the amount is not displayed or there is
    // no slip to read a customer from.
    if (!pshowunpay || !header().hasRow()) return;
    const QString ctm = header().text(s("ctmno"));
    rt::guardData([&] {
        // The amount goes straight into the edit field, not into the header buffer, so showing it
        // does not change the slip.
        edit(s("ctmunpay"))->setText(rt::getunpay(database(), ctm).toString(rt::state().cAmodec));
    });
}

// Gets the buffers ready for saving; an empty result stops the save. The question and the date
// check come before the first change, so a slip stopped by either keeps its lines as they were.
std::optional<StockDocWindow::DocumentSave> OutputWindow::prepareSave() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    const QString tradeno = number();
    if (pcondflag() == fw::ModeEdit) {
        // The payment is read from the stored slip, not from the buffers. Only an edited slip is
        // asked about, since a new one has nothing stored.
        const StockSide stored = storedSide(database(), salesSlip(), tradeno);
        // A slip paid or written off: its amounts change only when the user says so.
        if (!stored.paid.isZero() && msgbox(QStringLiteral("Y此銷貨單已收款或沖帳,是否修改金額?")) != IdYes) return std::nullopt;
    }
    if (dateMissing(QStringLiteral("W銷貨日期未輸入"))) return std::nullopt;
    // Empty lines go; the others are stamped and numbered 1, 2, 3 … in their order.
    dropEmptyLines();
    // The row list is made after the blank lines are gone, because both stampLines and taxLines
    // work from it.
    const QVector<int> rows = numberLines();
    DocumentSave ready{stampLines(h, l, rows), {}};
    taxLines(h, l, rows);
    h.setValue(s("costamt"), QVariant::fromValue(linesAmount(l, s("cost"))));
    // The number is taken after the date check, so a slip stopped there does not take one.
    if (!takeNumber(ready.now)) return std::nullopt;
    // Read only after taxLines has run, so that the total handed on includes its work.
    ready.now.total = h.number(s("tamount"));
    // The key may have been closed while the new slip was being entered; once a number is taken it
    // opens again.
    key()->setEnabled(true);
    return ready;
}

void OutputWindow::deleteSlip() {
    deleteLogged(
        [this] {
            // Either sign of payment is enough: a cash record for this number or a paid amount on
            // the stored slip. Both are read from the database at the time of deletion. An edit
            // can go ahead after a question, but here the message states that the slip cannot be
            // deleted.
            const bool received = database()
                                      .scalar(QStringLiteral("SELECT COUNT(*) FROM st.stcashtra WHERE tradeno = ?"), {number()})
                                      .toInt() > 0;
            return received || !storedSide(database(), salesSlip(), number()).paid.isZero();
        },
        QStringLiteral("S此銷貨單已收款或沖帳,不可刪除"), false);
}

}  // namespace zq::shipments
