/*
 * Runs the window for goods returned to a supplier. inpbackDesc describes the header fields and
 * buttons, and the constructor adds the line columns and ties the buttons and cell moves to their
 * rules. copyReceipt can fill the return from a purchase receipt, changing the header and line
 * buffers only. At save, prepareSave checks the document, gives its lines unique numbers and hands
 * the stock side to the base class. The copy and the cell rules share m_copying, which keeps the
 * rules quiet while the copy moves through the grid.
 */
#include "purchasing/inpback.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

#include <algorithm>

#include "framework/controls.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "runtime/tables.h"
#include "documents/slipdoc.h"

namespace zq::purchasing {

namespace {

const QString kHeader = QStringLiteral("inpback_v");
const QString kLines = QStringLiteral("ibitem_v");


// Called from the constructor's initializer list, when the base class of w is not yet built. The
// pointer may therefore only be stored in callbacks here, not used.
fw::RecordDesc inpbackDesc(InpbackWindow* w) {
    using fw::Control;
    rt::fillNumberPictures();
    fw::RecordDesc d{.name = QStringLiteral("inpback"),
                     .title = QStringLiteral("廠商進貨退出資料管理系統"),
                     .view = kHeader,
                     .key = QStringLiteral("tradeno"),
                     .keyCaption = QStringLiteral("退貨單號"),
                     .keyPick = QStringLiteral("seekibp"),
                     .keyPickTable = QStringLiteral("inpback"),
                     .keyPickTag = QStringLiteral("inpbn"),
                     .queryWindow = QStringLiteral("ibpsfmt"),
                     .browseWindow = QStringLiteral("lookinpbbrs"),
                     .printWindow = QStringLiteral("pinpback"),
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH18"),
                     .pxytype = 2};
    // f adds to d.fields, the same list the direct d.fields entries go to, so the order of these
    // statements is the order of the fields. A d.field(...) adjustment has to follow the statement
    // that adds its field.
    shipments::HeaderFields f{d};
    f.input("tradedate", "退貨日期");
    d.field(u"tradedate").calendar = true;
    f.input("recpno", "發票號碼");
    d.fields << fw::FieldDesc{.column = s("supno"), .caption = QStringLiteral("廠商代號"), .control = Control::Lookup,
                              .lookup = {s("seeksup"), s("sup"), s("supn"), s("supno")}};
    // This field has a name but no column, and it is locked, so it shows the supplier's name
    // without being a value of the header view.
    d.fields << fw::FieldDesc{.caption = QStringLiteral("廠商名稱"), .locked = true, .name = s("supname"),
                              .unbound = true};
    f.input("addresss", "進貨地址", 0, true);
    f.input("remark", "備        註", 0, true);
    // The result of receiptLeft is dropped here; moving the focus back to the field is what holds
    // the user there.
    d.fields << fw::FieldDesc{.column = s("otradeno"), .caption = QStringLiteral("進貨單號"), .control = Control::Lookup,
                              .col = 1, .lookup = {s("seekinp"), s("inp"), s("inpn"), s("tradeno")},
                              .left = [w] { w->receiptLeft(); }};
    f.combo("stno", "退貨庫別", "stock.stno,stname", 1);
    f.input("sendtype", "退貨方式", 1, true);
    f.input("monthsec", "帳款月份", 1);
    f.combo("curtype", "幣      別", "currency.curtype,exrate", 2);
    // The currency and rate fields are hidden, not left out, when the setting is off, so their
    // columns stay part of the header and copyReceipt still fills them.
    d.field(u"curtype").hidden = !setting::sales::currencies.flag();
    f.input("exrate", "匯率NT$", 2);
    d.field(u"exrate").picture = s("99999.9999");
    d.field(u"exrate").hidden = !setting::sales::currencies.flag();
    d.fields << fw::FieldDesc{.column = s("taxmark"), .caption = QStringLiteral("稅別"), .control = Control::Options,
                              .col = 2,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    d.fields << fw::FieldDesc{.column = s("paymark"), .caption = QStringLiteral("沖       帳"),
                              .control = Control::Options, .col = 2,
                              .options = {QStringLiteral("未沖帳"), QStringLiteral("已沖帳")}};
    f.amount("amount", "退貨小計", 3);
    f.amount("tax", "", 3);
    d.field(u"tax").locked = !setting::sales::typedTax.flag();
    f.amount("tamount", "總計金額", 3);
    // The constructor looks up copybtn by this name, so a renamed button needs the same change
    // there.
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("tradedate")},
                 {.name = s("supfindbtn"), .caption = QStringLiteral("....."), .tip = QStringLiteral("廠商多重查詢"),
                  .beside = s("supno"), .enabled = false},
                 {.name = s("copybtn"), .tip = QStringLiteral("代入進貨單資料"), .picture = s("zqcopy.bmp"),
                  .beside = s("otradeno")},
                 {.name = s("taxratebtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按右鍵可自行輸入稅率"),
                  .beside = s("tax")},
                 {.name = s("untaxbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("將單價含稅轉未稅"),
                  .beside = s("tax")}};
    d.lines = {{.view = kLines}};
    return d;
}

}  // namespace

// The numbers 1, 0, 2, 2 become 1, 3, 2, 4: the highest is 2, so free numbers start at 3. A new
// number lies above every number held, so it cannot clash with one kept further down. An empty
// list gives an empty list.
QVector<Decimal> returnLineNumbers(const QVector<Decimal>& numbers) {
    Decimal highest;
    for (const Decimal& n : numbers) highest = std::max(highest, n);
    // The first whole number above the highest.
    Decimal next = highest.rounded(0);
    // Rounding can land on or below the highest: 1.4 rounds to 1, so the next number is made 2.
    // With nothing but zeros the first number is 1.
    if (next <= highest) next = next + Decimal(1);
    QVector<Decimal> out;
    for (const Decimal& n : numbers) {
        // The search runs over the numbers already given out, so the first line holding a number
        // keeps it and later ones lose it.
        const bool taken = n.isZero() || std::find(out.begin(), out.end(), n) != out.end();
        if (!taken) {
            out << n;
            continue;
        }
        out << next;
        next = next + Decimal(1);
    }
    return out;
}

InpbackWindow::InpbackWindow(const rt::WindowArgs& args)
    : PurchDocWindow(inpbackDesc(this), {&shipments::purchaseReturn(), kHeader, kLines, s("getibtax"), s("getibqty"),
                                     s("inpbrem"), QStringLiteral("進貨退出單"), setting::purchase::returnPrice, false}) {
    rt::State& st = rt::state();
    db::DataSession& ss = session();
    // receiptLeft, receiptRate and copyReceipt reach inp through session().at and seek it by
    // receipt number, so it must be open and in its number order before any of them runs. A cursor
    // the session already has is reused, but its order and position are set anew.
    for (const auto& [name, tag] : {std::pair{"inp", "inpn"}, {"ipitem", "ipitemn"}, {"kind", ""}}) {
        db::Cursor* c = ss.cursor(s(name));
        if (!c) c = &ss.openTable(QStringLiteral("st"), s(name));
        if (*tag) c->setOrderTag(s(tag));
        c->top();
    }

    setLineColumns({{s("line_no"), QStringLiteral("項次")},
                    {s("goodno"), QStringLiteral("貨 品 代 號")},
                    {s("goodname"), QStringLiteral("貨   品   名   稱"), 40},
                    {s("gunit"), QStringLiteral("單位"), 4},
                    {s("tradeqty"), QStringLiteral("退貨數量"), 0, st.cQtypic},
                    {s("saleprice"), QStringLiteral("單    價"), 0, st.cPripic},
                    {s("lineamount"), QStringLiteral("總       價"), 14}});
    // The rule belongs to the cell just entered, not the one left. Without the m_copying test, the
    // row moves of copyReceipt would run the number and price rules on lines the user never
    // touched.
    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, [this] {
        if (m_copying || !editing() || !lines().hasRow()) return;
        const QString field = currentField();
        if (field == u"line_no") lineNumberEntered();
        else if (field == u"saleprice") priceEntered();
    });
    // Key presses go to the inner grid widget, so the filter for F5 is installed there and not on
    // itemGrid() itself.
    itemGrid()->grid1()->installEventFilter(this);
    connect(button(s("copybtn")), &QPushButton::clicked, this, &InpbackWindow::copyReceipt);

    cmd()->pkey.blank = QStringLiteral("S 進貨退回單號無法為空白,故不可存檔");
    cmd()->setClick(QStringLiteral("newbtn"), [this] {
        newDocument();
        // The mode is tested again because newDocument may return without a new document having
        // been started; paymark must not be set on the record shown before.
        if (pcondflag() == fw::ModeNew && header().hasRow()) {
            header().setValue(s("paymark"), 1);
            refresh();
        }
    });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteDocument(); });
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        cmd()->doUndo();
        backToHeader();
    });
    setMinMaxButtons(false);
    resize(kOpeningSize);
    // This comes last, after the columns, the button handlers and the size are set.
    finish(args);
}

// Only F5 without modifiers, pressed in the line-number column, is taken; returning true keeps it
// from the grid. The column is found by name through shownColumnOf and modelColumn, so it does not
// depend on a fixed position. Everything else must still reach the base class.
bool InpbackWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == itemGrid()->grid1() && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_F5 &&
        static_cast<QKeyEvent*>(event)->modifiers() == Qt::NoModifier) {
        const QModelIndex at = itemGrid()->grid1()->currentIndex();
        if (at.isValid() && at.column() == itemGrid()->modelColumn(itemGrid()->shownColumnOf(s("line_no")))) {
            edit(s("monthsec"))->setFocus(Qt::ShortcutFocusReason);
            return true;
        }
    }
    return PurchDocWindow::eventFilter(watched, event);
}

// Only a blank address is filled, so one typed by hand or copied from a receipt survives a change
// of supplier.
void InpbackWindow::supplierFilled(const db::Cursor& sup) {
    db::Cursor& h = header();
    if (h.text(s("addresss")).trimmed().isEmpty()) h.setValue(s("addresss"), sup.value(s("addresss")));
}

// An empty number is accepted, since a return need not name a receipt. A number not found in inp
// sends the focus back to the field. The seek moves the shared inp cursor.
bool InpbackWindow::receiptLeft() {
    const QString receipt = shipments::codeOf(header(), "otradeno", 10);
    if (receipt.isEmpty() || session().at(s("inp")).seekValues({receipt})) return true;
    edit(s("otradeno"))->setFocus(Qt::OtherFocusReason);
    return false;
}

// ---- Copy from a receipt ----

Decimal InpbackWindow::receiptRate(const QString& receipt) {
    // A receipt that is not found enters the tax rules with a rate of 0. The seek leaves the inp
    // cursor on this receipt.
    db::Cursor& r = session().at(s("inp"));
    return shipments::taxRate(r.seekValues({receipt}) ? r.number(s("taxrate")) : Decimal(), purchaseTaxRules());
}

// With a supplier in the header, the user picks one of that supplier's receipts; without one, the
// receipt number typed in the header is used and the header is filled from it. Both ways then read
// the stored lines by SQL and replace the lines of the return.
void InpbackWindow::copyReceipt() {
    if (!editing()) return;
    db::Cursor& h = header();
    // Read once at the start, because the way without a supplier writes supno into the header
    // further down. The later tests on sup still tell which way was taken.
    const QString sup = shipments::codeOf(h, "supno", 10);
    QString receipt;
    const db::TableDef* inp = database().findTable(s("st"), s("inp"));
    if (!sup.isEmpty()) {
        QVector<db::QueryColumn> columns;
        for (const char* f : {"tradeno", "tradedate", "supno"}) columns << db::QueryColumn::of(*inp, s("i"), s(f));
        // The left join keeps receipts whose supplier has no row, and COALESCE gives those an
        // empty name in place of null. The one columns list yields both the select list and the
        // column types, so the two stay in step.
        columns << db::QueryColumn{s("COALESCE(p.supname, '')"),
                                   *database().findTable(s("st"), s("sup"))->field(s("supname"))};
        for (const char* f : {"tamount", "recpno"}) columns << db::QueryColumn::of(*inp, s("i"), s(f));
        const QString alias = rt::tempfile(s("C")).toLower();
        session().add(db::Cursor::fromQuery(
            database(),
            QStringLiteral("SELECT %1 FROM st.inp i LEFT JOIN st.sup p ON p.supno = i.supno WHERE i.supno = ? "
                           "ORDER BY i.tradedate, i.tradeno")
                .arg(db::selectList(columns)),
            {sup}, alias, db::columnTypes(columns)));
        const bool none = session().at(alias).rowsInOrder() == 0;
        QString picked;
        if (none) {
            msgbox(QStringLiteral("S 進貨單資料中,並無此廠商資料"));
        } else {
            // The picker gets no arguments; the name of the list to show is handed over through
            // the shared state.
            rt::state().cTfile = alias;
            session().at(alias).top();
            picked = fw::callWindow(QStringLiteral("lookinp1"), {}, this).value.left(10).trimmed();
        }
        // The temporary list is closed before the early return below, so a cancelled pick leaves
        // no cursor behind.
        session().close(alias);
        if (picked.isEmpty() || picked.startsWith(s("NOSHOW"))) return;
        receipt = picked;
        h.setValue(s("otradeno"), receipt);
    } else {
        receipt = shipments::codeOf(h, "otradeno", 10);
        if (receipt.isEmpty()) return;
        db::Cursor& r = session().at(s("inp"));
        if (!r.seekValues({receipt})) {
            msgbox(QStringLiteral("S 無資料"));
            return;
        }
        // supno has to be copied before the supplier is looked up, because that lookup reads it
        // from the header. A supplier not on file gives 0 debt days for the account month.
        for (const char* f : {"addresss", "curtype", "exrate", "supno"}) h.setValue(s(f), r.value(s(f)));
        h.setValue(s("taxrate"), QVariant::fromValue(receiptRate(receipt)));
        db::Cursor& p = session().at(s("sup"));
        const bool known = p.seekValues({shipments::codeOf(h, "supno", 10)});
        shipments::fillAccountMonth(h, known ? p.number(s("debtday")).toString(0).toInt() : 0);
        refresh();
    }

    // The receipt's lines, with the default price for those of price 0 when picked from the supplier's.
    static const QStringList fields{s("tradeno"), s("supno"),  s("line_no"), s("tradedate"), s("goodno"),
                                    s("saleprice"), s("tradeqty"), s("pono"),  s("pquan1"),  s("pquan2"),
                                    s("pqty1"),   s("pqty2"),  s("pqty4"),   s("punit1"),    s("punit2"),
                                    s("unit"),    s("curtype"), s("gmark"),  s("exrate"),    s("recpno"),
                                    s("rem"),     s("taxrate"), s("gtaxmark"), s("taxamt")};
    // Only columns that ipitem has are asked for. The same shared list orders the SELECT and the
    // setValue calls further down, so value i always belongs to column i.
    const db::TableDef* item = database().findTable(s("st"), s("ipitem"));
    QStringList shared;
    for (const QString& f : fields)
        if (item->field(f)) shared << f;
    QVector<QVariantList> copied =
        database().rows(QStringLiteral("SELECT %1 FROM st.ipitem WHERE tradeno = ? ORDER BY line_no")
                            .arg(shared.join(s(", "))),
                        {receipt});
    if (!sup.isEmpty()) {
        // The positions are looked up because they depend on which columns made it into shared. A
        // price of 0 stays 0 when defaultPrice has none to offer.
        const int g = int(shared.indexOf(s("goodno"))), p = int(shared.indexOf(s("saleprice")));
        for (QVariantList& row : copied)
            if (Decimal::fromString(row.value(p).toString()).isZero())
                if (const std::optional<Decimal> price = defaultPrice(row.value(g).toString().trimmed()))
                    row[p] = QVariant::fromValue(*price);
    }

    db::Cursor& l = lines();
    // Only a line with a goods code counts as data; blank lines are replaced without asking.
    bool held = false;
    for (int i = 0; i < l.rowsInOrder() && !held; ++i) {
        l.gotoRow(i);
        held = !shipments::codeOf(l, "goodno", 20).isEmpty();
    }
    if (held && msgbox(QStringLiteral("Y 目前退貨明細中有資料,是否刪除")) != IdYes) {
        refresh();
        return;
    }
    // The lines as copied: the grid moving over them is not the user entering their cells.
    const QScopedValueRollback quiet(m_copying, true);
    // Removing from the last row upward keeps the positions of the rows still to be removed.
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        l.remove();
    }
    int n = 0;
    for (const QVariantList& row : copied) {
        l.append();
        for (int i = 0; i < shared.size(); ++i) l.setValue(shared[i], row.value(i));
        l.setValue(s("line_no"), QVariant::fromValue(Decimal(++n)));
    }
    // The way without a supplier has set the rate already; here it waits until the user has agreed
    // to replace the lines.
    if (!sup.isEmpty()) h.setValue(s("taxrate"), QVariant::fromValue(receiptRate(receipt)));
    if (l.rowsInOrder() > 0) l.top();
    showSubtotal();
    itemGrid()->refresh();
}

// ---- Save and delete ----

std::optional<shipments::StockDocWindow::DocumentSave> InpbackWindow::prepareSave() {
    // An empty result stops the save. The checks that can refuse come before any change to the
    // lines, and the document number is taken last, so a refused return uses none up.
    db::Cursor& l = lines();
    if (!amountsMayChange()) return std::nullopt;
    if (dateMissing(QStringLiteral("W進貨日期未輸入"))) {
        edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
        return std::nullopt;
    }
    // Lines without goods or quantity go; the others keep their numbers and
    // order, a number 0 or one held twice taking the next free one.
    dropEmptyLines();
    // All numbers are collected before any is changed, because a free number can only be chosen
    // once the highest is known.
    QVector<Decimal> held;
    QVector<int> rows;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        held << l.number(s("line_no"));
        rows << i;
    }
    const QVector<Decimal> numbers = returnLineNumbers(held);
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        // Both lists run in row order, so entry i belongs to row i. Only lines whose number
        // differs are written.
        if (numbers[i] != held[i]) l.setValue(s("line_no"), QVariant::fromValue(numbers[i]));
    }
    const shipments::StockSide now = taxAndStamp(rows);
    key()->setEnabled(true);
    if (!takeNumber(now)) return std::nullopt;
    // The second member stays empty: a return has no cost step to run with its save, unlike a
    // receipt, which passes applyCosts there.
    return DocumentSave{now, {}};
}

}  // namespace zq::purchasing
