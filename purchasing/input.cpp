/*
 * Runs the window for goods received from suppliers. inputDesc describes the header and buttons,
 * and the constructor adds the line columns and connects the handlers. On save, prepareSave checks
 * and numbers the document and gathers its lines and terms into a CostReceipt, which the returned
 * step passes to applyCosts. On delete, deleteFirst has applyCosts take the stored receipt back
 * out of the average. Both depend on the stored rows and stock quantities being untouched until
 * applyCosts has read them.
 */
#include "purchasing/input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/literal.h"
#include "purchasing/purchdoc.h"
#include "documents/document.h"
#include "documents/slipdoc.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "documents/tax.h"

namespace zq::purchasing {

namespace {

using shipments::purchaseReceipt;

// Used twice, in the record description and in the arguments to the base class; both must name the
// same views.
const QString kHeader = QStringLiteral("inp_v");
const QString kLines = QStringLiteral("ipitem_v");

fw::RecordDesc inputDesc() {
    using fw::Control;
    rt::fillNumberPictures();
    fw::RecordDesc d{.name = QStringLiteral("input"),
                     .title = QStringLiteral("廠商進貨資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("tradeno"),
                     .keyCaption = QStringLiteral("進貨單號"),
                     .keyPick = QStringLiteral("seekinp"),
                     .keyPickTable = QStringLiteral("inp"),
                     .keyPickTag = QStringLiteral("inpn"),
                     .queryWindow = QStringLiteral("inpsfmt"),
                     .browseWindow = QStringLiteral("lookinpbrs"),
                     .printWindow = QStringLiteral("pinput"),
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH17"),
                     .pxytype = 2};
    shipments::HeaderFields f{d};
    f.input("tradedate", "進貨日期");
    d.field(u"tradedate").calendar = true;
    f.input("recpno", "發票號碼");
    d.fields << fw::FieldDesc{.column = s("supno"), .caption = QStringLiteral("廠商代號"), .control = Control::Lookup,
                              .lookup = {s("seeksup"), s("sup"), s("supn"), s("supno")}};
    // The supplier's contact details are added through f.shown, unlike the fields the user fills
    // in, which go through f.input.
    f.shown("supname", "廠商名稱", 0, false);
    f.shown("attention", "聯  絡 人", 0, false);
    f.shown("tel1", "電        話", 0, false);
    f.shown("tel2", "/", 0, true);
    f.shown("mobtel", "行動電話", 0, false);
    f.input("addresss", "交貨地址", 0, true);
    f.input("remark", "備        註", 0, true);
    f.combo("stno", "進貨庫別", "stock.stno,stname", 1);
    f.input("sendtype", "送貨方式", 1, true);
    f.input("monthsec", "帳款月份", 1);
    f.input("payment", "付款方式", 1, true);
    // One reading of the setting hides both currency and rate. Hidden fields remain in the header,
    // and prepareSave still reads exrate from it.
    const bool currencies = setting::sales::currencies.flag();
    f.combo("curtype", "幣        別", "currency.curtype,exrate", 2);
    d.field(u"curtype").hidden = !currencies;
    f.input("exrate", "匯率NT$", 2);
    d.field(u"exrate").picture = s("99999.9999");
    d.field(u"exrate").hidden = !currencies;
    // prepareSave passes this column on as the tax kind of the cost, where 2 means that prices
    // include the tax, the second choice here.
    d.fields << fw::FieldDesc{.column = s("taxmark"), .control = Control::Options, .col = 3,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    f.amount("amount", "進貨小計", 3);
    f.amount("tax", "加  值  稅", 3);
    d.field(u"tax").locked = !setting::sales::typedTax.flag();
    f.amount("tamount", "總計金額", 3);
    // The constructor finds addrbtn and fillbtn by these names to connect them.
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("tradedate")},
                 {.name = s("supfindbtn"), .caption = QStringLiteral("....."), .tip = QStringLiteral("按右鍵可查詢廠商資料"),
                  .beside = s("supno"), .enabled = false},
                 {.name = s("addrbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按此鈕將出現地址輸入法"),
                  .beside = s("addresss")},
                 {.name = s("fillbtn"), .tip = QStringLiteral("整批代入資料做代入"), .picture = s("zqcopy.bmp")},
                 {.name = s("taxratebtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按此鈕可自行輸入稅率"),
                  .beside = s("tax")},
                 {.name = s("untaxbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("將單價含稅轉未稅"),
                  .beside = s("tax")}};
    d.lines = {{.view = kLines}};
    return d;
}

}  // namespace

InputWindow::InputWindow(const rt::WindowArgs& args)
    : PurchDocWindow(inputDesc(), {&purchaseReceipt(), kHeader, kLines, s("getitax"), s("getiqty"),
                                   s("inprem"), QStringLiteral("進貨單"), setting::purchase::receiptPrice, true}) {
    rt::State& st = rt::state();
    // Opened only when the session does not have it yet, so a cursor already in use keeps its
    // position.
    if (!session().cursor(s("kind"))) session().openTable(QStringLiteral("st"), s("kind")).top();
    // Built apart from the list below because hidden is set on it first; the column is in the grid
    // but not shown.
    fw::GridColumn order{s("pono"), QStringLiteral("採購單號")};
    order.hidden = true;
    setLineColumns({{s("line_no"), QStringLiteral("項次")},
                    order,
                    {s("goodno"), QStringLiteral("貨品代號")},
                    {s("goodname"), QStringLiteral("貨品名稱"), 40},
                    {s("tradeqty"), QStringLiteral("進貨數量 "), 0, st.cQtypic},
                    {s("gunit"), QStringLiteral("單位"), 4},
                    {s("saleprice"), QStringLiteral("單價"), 0, st.cPripic},
                    {s("lineamount"), QStringLiteral("總價"), 14}});
    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, &InputWindow::cellEntered);
    connect(button(s("addrbtn")), &QPushButton::clicked, this, [this] { addAddress(); });
    connect(button(s("fillbtn")), &QPushButton::clicked, this, &InputWindow::batchFill);
    // The key field is enabled again here because the modeChanged handler may have locked it for a
    // new receipt. The undo comes first, so that the move to the top and the refresh work on the
    // restored lines.
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        cmd()->doUndo();
        if (lines().rowsInOrder() > 0) lines().top();
        key()->setEnabled(true);
        refresh();
    });

    cmd()->setClick(QStringLiteral("newbtn"), [this] { newDocument(); });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteDocument(); });
    // The number can be typed in every mode except on a new receipt whose number is drawn for the
    // user.
    connect(this, &fw::StdForms::modeChanged, this,
            [this](int mode) { key()->setEnabled(!(mode == fw::ModeNew && sales::drawnNumber(rt::DocKind::PurchaseReceipt))); });
    resize(kOpeningSize);
    finish(args);
}

// ---- Header ----

void InputWindow::supplierFilled(const db::Cursor& sup) {
    // The payment text is rewritten each time a supplier is filled in, while the address is filled
    // only when blank. Payment type 1 with 30 days gives "貨到 30 天內期票"; any other type starts with
    // "月結". The days are padded to three places, so 5 gets two spaces before it.
    db::Cursor& h = header();
    h.setValue(s("payment"), (sup.number(s("paytype")) == Decimal(1) ? QStringLiteral("貨到") : QStringLiteral("月結")) +
                                 sup.number(s("payday")).toString(0).rightJustified(3, u' ') + QStringLiteral(" 天內期票"));
    // By the window's paddrmark 0: the company's address.
    if (h.text(s("addresss")).trimmed().isEmpty()) h.setValue(s("addresss"), rt::state()._xaddress);
}

// ---- Save and delete ----

std::optional<shipments::StockDocWindow::DocumentSave> InputWindow::prepareSave() {
    // An empty result stops the save. The checks run before the lines are dropped and renumbered,
    // and the document number is taken only after that, so a receipt refused by a check takes no
    // number.
    db::Cursor& h = header();
    db::Cursor& l = lines();
    if (dateMissing(QStringLiteral("X進貨日期未輸入"))) return std::nullopt;
    // A receipt paid or written off: its amounts change only when the user says so.
    if (!amountsMayChange()) return std::nullopt;
    // Empty lines go; the others are numbered 1, 2, 3 … in their order.
    dropEmptyLines();
    const QVector<int> rows = numberLines();
    CostReceipt cost;
    // The lines are gathered in their numbered order, which matters because runCosts works line by
    // line on running figures. The cursor has to stand on a row before its values can be read.
    for (int row : rows) {
        l.gotoRow(row);
        cost.lines << CostLine{shipments::codeOf(l, "goodno", 20), l.number(s("tradeqty")), l.number(s("saleprice"))};
    }
    const shipments::StockSide now = taxAndStamp(rows);
    // Kept in a local because the returned step runs later and should not depend on the window's
    // mode at that moment.
    const bool isNew = pcondflag() == fw::ModeNew;
    if (!takeNumber(now)) return std::nullopt;
    // The terms are read after taxAndStamp, so the cost is worked out with the header as it stands
    // once that has run.
    cost.terms = {h.number(s("exrate")), shipments::taxRate(h.number(s("taxrate")), purchaseTaxRules()),
                  h.number(s("taxmark")).toString(0).toInt()};
    key()->setEnabled(true);
    // cost, no and isNew are captured by value, since the step runs after this method has
    // returned. number() is read here, after takeNumber, so the step gets the number the receipt
    // is saved under.
    return DocumentSave{now, [this, cost, no = number(), isNew] { applyCosts(database(), no, &cost, isNew); }};
}

// The null receipt means that nothing replaces the stored one: its lines are only taken back. This
// has to run while the rows of inp and ipitem still exist, since applyCosts reads them. With the
// restore setting off, no cost changes.
void InputWindow::deleteFirst() { applyCosts(database(), number(), nullptr, false); }

}  // namespace zq::purchasing
