/*
 * Runs the sales return window: a description of the header and a set of grid columns, whose
 * handlers keep prices, totals and tax in step with what the user types. Leaving a quantity or
 * price leads to showTotals(), which puts the lines' sum into the header and then has the tax
 * redone. The handlers share the header and line cursors, the session's ctm and goods cursors and
 * the line that is current in the grid. On saving, prepareSave() asks, tidies and numbers the
 * lines, takes the document number and returns the result; an empty optional from it stops the
 * save.
 */
#include "shipments/outpback.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

#include <algorithm>
#include <functional>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "shipments/pickers.h"
#include "documents/document.h"
#include "documents/slipdoc.h"
#include "documents/tax.h"

namespace zq::shipments {

namespace {

const QString kHeader = QStringLiteral("outpback_v");
const QString kLines = QStringLiteral("obitem_v");


// Called while the base class is still to be built, so w points to a window that does not exist
// yet. It may only be stored in the handlers here, not used; they run later, when the user leaves
// a field.
fw::RecordDesc outpbackDesc(OutpbackWindow* w) {
    using fw::Control;
    rt::fillNumberPictures();
    fw::RecordDesc d{.name = QStringLiteral("outpback"),
                     .title = QStringLiteral("客戶銷貨退貨資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("tradeno"),
                     .keyCaption = QStringLiteral("退貨單號"),
                     .keyPick = QStringLiteral("seekoutpback"),
                     .keyPickTable = QStringLiteral("outback"),
                     .keyPickTag = QStringLiteral("outbn"),
                     .queryWindow = QStringLiteral("outpbacksfmt"),
                     .browseWindow = QStringLiteral("lookoutbbrs"),
                     .printWindow = QStringLiteral("poutpback"),
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH34"),
                     .pxytype = 2};
    HeaderFields f{d};
    // Without currencies the type and rate are hidden, not left out: the cost rule still reads
    // exrate from the header.
    const bool currency = setting::sales::currencies.flag();
    f.input("tradedate", "退貨日期").left = [w] { w->dateLeft(); };
    d.field(u"tradedate").calendar = true;
    f.input("recpno", "發票號碼");
    d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = QStringLiteral("客戶代號"), .control = Control::Lookup,
                              .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")},
                              .left = [w] { w->customerLeft(); }};
    // Not a column of the view; showNames() fills it each time the window is refreshed.
    d.fields << fw::FieldDesc{.caption = QStringLiteral("客戶名稱"), .locked = true, .name = s("ctmname"),
                              .unbound = true};
    f.input("addresss", "取貨地址", 0, true);
    f.input("remark", "備        註", 0, true);
    d.fields << fw::FieldDesc{.column = s("otradeno"), .caption = QStringLiteral("出貨單號"), .control = Control::Lookup,
                              .col = 1, .lookup = {s("seekoutp"), s("outp"), s("outpn"), s("tradeno")}};
    d.fields << fw::FieldDesc{.column = s("paymark"), .caption = QStringLiteral("沖帳狀況"), .control = Control::Options,
                              .col = 1, .options = {QStringLiteral("未沖"), QStringLiteral("已沖")}};
    f.combo("stno", "出貨庫別", "stock.stno,stname", 1);
    f.input("sendtype", "送貨方式", 1, true);
    f.input("monthsec", "帳款月份", 1);
    f.combo("salesno", "業務人員", "sales.salesno,salesname", 1);
    d.fields << fw::FieldDesc{.caption = QStringLiteral("業務名稱"), .col = 1, .locked = true, .name = s("salesname"),
                              .unbound = true};
    f.combo("curtype", "幣        別", "currency.curtype,exrate", 2);
    d.field(u"curtype").hidden = !currency;
    f.input("exrate", "匯率NT$", 2);
    d.field(u"exrate").picture = s("99999.9999");
    d.field(u"exrate").hidden = !currency;
    d.fields << fw::FieldDesc{.column = s("taxmark"), .caption = QStringLiteral("加  值  稅"),
                              .control = Control::Options, .col = 3,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    f.amount("amount", "金額小計", 3);
    f.amount("tax", "加  值  稅", 3);
    d.field(u"tax").locked = !setting::sales::typedTax.flag();
    d.field(u"tax").tip = QStringLiteral("按右鍵可自行輸入稅率");
    f.amount("tamount", "退貨總計", 3);
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("tradedate")},
                 {.name = s("ctmfindbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按右鍵可查詢客戶資料"),
                  .beside = s("ctmno"), .enabled = false},
                 {.name = s("copybtn"), .tip = QStringLiteral("代入銷貨單資料"), .picture = s("zqcopy.bmp"),
                  .beside = s("otradeno")},
                 {.name = s("fillbtn"), .tip = QStringLiteral("整批代入資料做代入"), .picture = s("zqcopy.bmp")},
                 {.name = s("untaxbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("將單價含稅轉未稅")},
                 {.name = s("taxratebtn"), .caption = QStringLiteral("...")}};
    d.lines = {{.view = kLines}};
    return d;
}

// Reads from the values passed for the row, not from the cursor's current row; a value that is not
// a decimal counts as a default Decimal.
Decimal cell(const db::Cursor& l, const QVector<QVariant>& v, const char* column) {
    return v.value(l.columnOf(s(column))).value<Decimal>();
}

}  // namespace

// The tables come first, because the cell rules seek in them, then the columns and handlers;
// finish(args) stands last, when all of them are in place.
OutpbackWindow::OutpbackWindow(const rt::WindowArgs& args)
    : StockDocWindow(outpbackDesc(this), salesReturn(), kLines), m_costs(costsAllowed(args)) {
    rt::State& st = rt::state();
    openTables({{"goods", "goodn"}, {"ctm", "ctmn"}, {"stock", "stockn"},
                                    {"dgoods", "dgoodsg"}, {"currency", "curtypen"}, {"sales", "salesn"}});

    fw::GridColumn no{s("line_no"), QStringLiteral("項次")};
    fw::GridColumn goods{s("goodno"), QStringLiteral("貨 品 代 號")};
    // The cell's own check refuses a code not on file.
    goods.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno"), s(".t.")};
    goods.valid = [this](const QString& typed) { return checkGoodsCode(typed, false); };
    goods.left = [this] { goodsLeft(); };
    fw::GridColumn name{s("goodname"), QStringLiteral("貨    品   名   稱"), 40};
    name.named = goodsText(s("goodname"));
    name.tip = QStringLiteral("按右鍵輸入貨品備註");
    fw::GridColumn unit{s("gunit"), QStringLiteral("單位"), 4};
    unit.named = goodsText(s("unit"));
    fw::GridColumn qty{s("tradeqty"), QStringLiteral("退貨數量"), 0, st.cQtypic};
    qty.tip = QStringLiteral("按滑鼠右鍵可計算數量");
    qty.left = [this] { showTotals(); };
    fw::GridColumn price{s("saleprice"), QStringLiteral("單    價"), 0, st.cPripic};
    price.left = [this] { showTotals(); };
    fw::GridColumn total{s("lineamount"), QStringLiteral("總       價"), 14};
    total.number = true;
    // Computed for display from the row's own values: 3 at 2.50 shows 7.50 when cAmodec is 2.
    total.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        return lineAmount(cell(l, v, "tradeqty"), cell(l, v, "saleprice"), rt::state().cAmodec)
            .toString(rt::state().cAmodec);
    };
    fw::GridColumn cost{s("cost"), QStringLiteral("單位成本"), 0, st.cPripic};
    goods.rightClick = [this] { findGoods(); };
    name.rightClick = [this] { editRemark(); };
    qty.rightClick = [this] { calculateQty(); };
    price.doubleClick = [this] { priceHistory(); };
    cost.hidden = !m_costs;
    itemGrid()->setColumns({no, goods, name, unit, qty, price, total, cost});

    // Entering a cell fills what is still zero: the line number gets the active row, the price the
    // goods' list price. The guards are needed because the user also moves through the grid when
    // only viewing, and a return can be without lines.
    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        if (!editing() || !lines().hasRow()) return;
        const QString field = currentField();
        if (field == u"line_no" && lines().number(s("line_no")).isZero()) {
            lines().setValue(s("line_no"), itemGrid()->pactiverow);
            itemGrid()->refresh();
        } else if (field == u"saleprice") {
            priceEntered();
        }
    });
    itemGrid()->grid1()->installEventFilter(this);
    if (auto* k = control<fw::Fgetkey>(s("ctmno"))) k->pexitcond = s(".t.");
    // Replaces Qt's own edit menu, so that a right-click on the tax opens the rate dialog.
    edit(s("tax"))->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edit(s("tax")), &QWidget::customContextMenuRequested, this, &OutpbackWindow::taxByRate);
    connect(this, &fw::StdForms::refreshed, this, [this] { showNames(*this, kHeader, {s("ctmname")}); });

    connect(button(s("ctmfindbtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        if (findCustomer(*this)) customerLeft();
        else edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
    });
    connect(button(s("copybtn")), &QPushButton::clicked, this, &OutpbackWindow::copySlip);
    connect(button(s("fillbtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        batchFill(this, s("opgoodaddo"));
        lineDialogsDone(0);
        showTotals();
    });
    connect(button(s("untaxbtn")), &QPushButton::clicked, this, &OutpbackWindow::taxIncludedPrices);
    button(s("untaxbtn"))->setVisible(setting::sales::typedTax.flag());
    connect(button(s("taxratebtn")), &QPushButton::clicked, this, &OutpbackWindow::returnTaxRate);

    cmd()->seekprg = [this] {
        queryDocument(*this, QStringLiteral("outpbacksfmt"));
        log(s("seabtn"), QString());
    };
    // The print is handed the number shown.
    cmd()->printprg = [this] {
        log(s("prnbtn"), QString());
        fw::callWindow(description().printWindow, rt::OpenAt{number()}, this);
    };
    cmd()->setClick(QStringLiteral("showbtn"), [this] {
        log(s("showbtn"), QString());
        cmd()->baseClick(s("showbtn"));
    });
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        log(s("abortbtn"), QString());
        cmd()->doUndo();
        if (lines().rowsInOrder() > 0) lines().top();
        refresh();
    });

    cmd()->pkey.blank = QStringLiteral("S 銷退單號無法為空白,故不可存檔");
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newReturn(); });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteReturn(); });
    cmd()->setClick(QStringLiteral("editbtn"), [this] {
        log(s("editbtn"), QString());
        cmd()->doEdit();
    });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        button(s("ctmfindbtn"))->setEnabled(fw::inputMode(mode));
    });
    setMinMaxButtons(false);
    resize(kOpeningSize);
    finish(args);
}

bool OutpbackWindow::eventFilter(QObject* watched, QEvent* e) {
    // F5 in the number cell goes to the account month.
    if (watched == itemGrid()->grid1() && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_F5 && editing() &&
        itemGrid()->grid1()->currentIndex().column() == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no")))) {
        edit(s("monthsec"))->setFocus(Qt::ShortcutFocusReason);
        // Swallowed, so the grid does not act on the key as well.
        return true;
    }
    return RecordWindow::eventFilter(watched, e);
}

// ---- Header ----

void OutpbackWindow::newReturn() {
    if (!beginDocument()) return;
    // 1 is the first option, 未沖; settled() tests for 2, 已沖.
    header().setValue(s("paymark"), 1);
    refresh();
    focusAfterNew();
}

void OutpbackWindow::dateLeft() {
    sales::dateLeft(*this, salesReturn().doc, QStringLiteral("X退貨日期未輸入"), s("tradedate"));
}

void OutpbackWindow::customerLeft() {
    const QString ctm = checkCustomer(*this);
    if (ctm.isEmpty()) return;
    // No seek here: the code relies on checkCustomer() having left the ctm cursor on the customer
    // it answers.
    const db::Cursor& c = session().at(s("ctm"));
    fillFromCustomer(header(), c, closingDay(&c));
    refresh();
}

// 31 is the last day a month can have, so no return date lies past it. Otherwise a customer
// closing on the 25th gives 25, and no customer gives 0; ctm may be null.
int OutpbackWindow::closingDay(const db::Cursor* ctm) {
    // Setting 5/125 "0": the month of the return date.
    if (setting::sales::returnMonth() == u"0") return 31;
    return ctm ? ctm->number(s("debtday")).toString(0).toInt() : 0;
}

// Also reached through showTotals(), which runs on leaving cells, so the test for editing keeps
// the tax of a merely viewed return as it was.
void OutpbackWindow::taxKindLeft() {
    if (!editing()) return;
    retax(header(), true);
    refresh();
}

// The amount must be set before the tax is redone, since retax() is given the header alone. Lines
// of 2 at 100 and 1 at 50 give an amount of 250.
void OutpbackWindow::showTotals() {
    header().setValue(s("amount"), QVariant::fromValue(linesAmount(lines(), s("saleprice"))));
    taxKindLeft();
}

void OutpbackWindow::taxByRate() {
    if (!editing()) return;
    const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getobtax"), {}, this);
    // An answer that does not begin with Y leaves the tax alone; the rate follows behind the Y.
    if (!a.value.startsWith(u'Y')) return;
    taxAtRate(header(), numberAt(a.value, 2, 8));
    refresh();
    edit(s("tax"))->end(false);
}

void OutpbackWindow::returnTaxRate() {
    if (!editing()) return;
    fw::callWindow(QStringLiteral("getobtaxrate"), {}, this);
    retaxByRate(header(), true);
    refresh();
    edit(s("tax"))->end(false);
}

void OutpbackWindow::taxIncludedPrices() {
    if (!editing()) return;
    untaxPrices(header(), lines(), false);
    refresh();
}

// ---- Save and delete ----

bool OutpbackWindow::settled() {
    // Looks at the stored return, not the buffers, so a paymark changed in the window but not yet
    // saved has no effect. One of the three tests is enough: an amount paid, paymark 2, or a row
    // in stcashtra with this number. A number not on file yields 0 in the last two.
    const QString no = number();
    const StockSide stored = storedSide(database(), salesReturn(), no);
    return !stored.paid.isZero() ||
           database().scalar(QStringLiteral("SELECT paymark FROM st.outback WHERE tradeno = ?"), {no}).toInt() == 2 ||
           database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.stcashtra WHERE tradeno = ?"), {no}).toInt() > 0;
}

// The question and the date check come before the lines are changed, so a save stopped there
// leaves them as typed. Only an edited return is asked about, as a new one has nothing stored that
// could be settled.
std::optional<StockDocWindow::DocumentSave> OutpbackWindow::prepareSave() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    // A return written off: its amounts change only when the user says so.
    if (pcondflag() == fw::ModeEdit && settled() && msgbox(QStringLiteral("Y此銷退單已沖帳,是否修改金額?")) != IdYes)
        return std::nullopt;
    if (dateMissing(QStringLiteral("W退貨日期未輸入"))) return std::nullopt;
    // Lines without goods or without a quantity go; the others keep their
    // numbers, but a line numbered 0 or with the number of a line before it
    // takes the next number after the highest.
    dropEmptyLines();
    QVector<int> rows;
    Decimal highest;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        rows << i;
        l.gotoRow(i);
        highest = std::max(highest, l.number(s("line_no")));
    }
    QSet<QString> taken;
    for (int row : rows) {
        l.gotoRow(row);
        const Decimal no = l.number(s("line_no"));
        if (no.isZero() || taken.contains(no.toString(1))) {
            // Rounded so that a new number is whole: after 2.4 comes 3.
            highest = (highest + Decimal(1)).rounded(0);
            l.setValue(s("line_no"), QVariant::fromValue(highest));
        }
        // Read again from the line, because the number may just have been replaced.
        taken.insert(l.number(s("line_no")).toString(1));
    }
    taxLines(h, l, rows);
    key()->setEnabled(true);
    // The number is taken after the question and the date check, so a save refused there uses none
    // up.
    if (!takeNumber({})) return std::nullopt;  // a return has no stock check
    DocumentSave ready{stampLines(h, l, rows), {}};
    ready.now.total = h.number(s("tamount"));
    return ready;
}

// settled() is handed over for deleteLogged() to ask; a settled return is refused with the
// message.
void OutpbackWindow::deleteReturn() {
    deleteLogged([this] { return settled(); }, QStringLiteral("S此銷退單已沖帳,不可刪除"), true);
}

}  // namespace zq::shipments
