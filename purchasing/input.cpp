#include "purchasing/input.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <functional>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "purchasing/purchdoc.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "shipments/tax.h"

namespace zq::purchasing {

namespace {

using shipments::purchaseReceipt;

const QString kHeader = QStringLiteral("inp_v");
const QString kLines = QStringLiteral("ipitem_v");

QString s(const char* latin) { return QString::fromLatin1(latin); }
QString set5(int pos, int len = 1) { return rt::settings().getnmark(u'5', pos, len); }
QString code(const db::Cursor& c, const char* column, int width) {
    return codepage::big5Left(c.text(s(column)), width).trimmed();
}
QString numbering() { return rt::docmode(rt::DocKind::PurchaseReceipt); }
bool dated() { return numbering() != u"0" && numbering() != u"1"; }

// The supplier's fields shown beside its code, each in a display of its name.
const char* const kSupplierShown[] = {"supname", "attention", "tel1", "tel2", "mobtel"};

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
                     .answer = &rt::state().cTradeno,
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH17"),
                     .pxytype = 2};
    auto input = [&](const char* column, const char* caption, int col = 0, bool phrase = false) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption), .col = col,
                                  .phrase = phrase};
    };
    auto combo = [&](const char* column, const char* caption, const char* items, int col) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption),
                                  .control = Control::Combo, .col = col, .items = s(items)};
    };
    auto shown = [&](const char* name, const char* caption, int col = 0, bool beside = false) {
        d.fields << fw::FieldDesc{.caption = QString::fromUtf8(caption), .col = col, .beside = beside, .locked = true,
                                  .name = s(name), .unbound = true};
    };
    auto amount = [&](const char* column, const char* caption, int col) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption), .col = col,
                                  .locked = true, .picture = rt::state().cAmopic};
    };
    input("tradedate", "進貨日期");
    d.fields.back().calendar = true;
    input("recpno", "發票號碼");
    d.fields << fw::FieldDesc{.column = s("supno"), .caption = QStringLiteral("廠商代號"), .control = Control::Lookup,
                              .lookup = {s("seeksup"), s("sup"), s("supn"), s("supno")}};
    shown("supname", "廠商名稱");
    shown("attention", "聯  絡 人");
    shown("tel1", "電        話");
    shown("tel2", "/", 0, true);
    shown("mobtel", "行動電話");
    input("addresss", "交貨地址", 0, true);
    input("remark", "備        註", 0, true);
    combo("stno", "進貨庫別", "stock.stno", 1);
    input("sendtype", "送貨方式", 1, true);
    input("monthsec", "帳款月份", 1);
    input("payment", "付款方式", 1, true);
    const bool currencies = set5(102) == u"1";
    combo("curtype", "幣        別", "currency.curtype", 2);
    d.fields.back().hidden = !currencies;
    input("exrate", "匯率NT$", 2);
    d.fields.back().picture = s("99999.9999");
    d.fields.back().hidden = !currencies;
    d.fields << fw::FieldDesc{.column = s("taxmark"), .control = Control::Options, .col = 3,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    amount("amount", "進貨小計", 3);
    amount("tax", "加  值  稅", 3);
    d.fields.back().locked = set5(142) != u"1";
    amount("tamount", "總計金額", 3);
    d.buttons = {{.name = s("calebtn"), .tip = QStringLiteral("萬年曆"), .picture = s("zqcala.bmp"), .beside = s("tradedate")},
                 {.name = s("supfindbtn"), .caption = QStringLiteral("....."), .tip = QStringLiteral("按右鍵可查詢廠商資料"),
                  .beside = s("supno"), .enabled = false},
                 {.name = s("addrbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按此鈕將出現地址輸入法"),
                  .beside = s("addresss")},
                 {.name = s("fillbtn"), .tip = QStringLiteral("整批代入資料做代入"), .picture = s("zqcopy.bmp")},
                 {.name = s("taxratebtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("按此鈕可自行輸入稅率")},
                 {.name = s("untaxbtn"), .caption = QStringLiteral("..."), .tip = QStringLiteral("將單價含稅轉未稅")}};
    d.lines = {{.view = kLines, .mark = s("1101010")}};
    return d;
}

Decimal cell(const db::Cursor& l, const QVector<QVariant>& v, const char* column) {
    return v.value(l.columnIndex(s(column))).value<Decimal>();
}

}  // namespace

InputWindow::InputWindow(const rt::WindowArgs& args) : RecordWindow(inputDesc()) {
    rt::State& st = rt::state();
    db::DataSession& ss = session();
    for (const auto& [name, tag] : {std::pair{"goods", "goodn"}, {"sup", "supn"}, {"stock", "stockn"},
                                    {"dgoods", "dgoodsg"}, {"currency", "curtypen"}, {"kind", ""}}) {
        db::Cursor* c = ss.cursor(s(name));
        if (!c) c = &ss.openTable(QStringLiteral("st"), s(name));
        if (*tag) c->setOrderTag(s(tag));
        c->top();
    }
    ss.select(kHeader);

    auto goodsText = [this](const char* field) {
        return [this, field](const db::Cursor& l, const QVector<QVariant>& v) {
            db::Cursor* g = session().cursor(s("goods"));
            const QString c = codepage::rtrim(v.value(l.columnIndex(s("goodno"))).toString());
            if (!g || c.isEmpty() || !g->seekValues({c})) return QString();
            QString t = g->text(s(field)).trimmed();
            if (QLatin1String(field) == QLatin1String("goodname")) {
                const QString rem = v.value(l.columnIndex(s("rem"))).toString().trimmed();
                if (!rem.isEmpty()) t += QStringLiteral("  ") + rem;
            }
            return t;
        };
    };
    fw::GridColumn no{s("line_no"), QStringLiteral("項次")};
    fw::GridColumn goods{s("goodno"), QStringLiteral("貨品代號")};
    // A code not on file passes the lookup: the cell's own check offers the quick add.
    goods.lookup = fw::GridColumn::Lookup{s("seekgood"), s("goods"), s("goodn"), s("goodno"), s(".t.")};
    fw::GridColumn name{s("goodname"), QStringLiteral("貨品名稱"), 40};
    name.compute = goodsText("goodname");
    name.tip = QStringLiteral("按右鍵輸入貨品備註");
    fw::GridColumn qty{s("tradeqty"), QStringLiteral("進貨數量 "), 0, st.cQtypic};
    qty.tip = QStringLiteral("按右鍵可計算數量");
    fw::GridColumn unit{s("gunit"), QStringLiteral("單位"), 4};
    unit.compute = goodsText("unit");
    fw::GridColumn price{s("saleprice"), QStringLiteral("單價"), 0, st.cPripic};
    fw::GridColumn total{s("lineamount"), QStringLiteral("總價"), 14};
    total.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        return shipments::lineAmount(cell(l, v, "tradeqty"), cell(l, v, "saleprice"), rt::state().cAmodec)
            .toString(rt::state().cAmodec);
    };
    goods.rightClick = [this] { findGoods(); };
    name.rightClick = [this] { editRemark(); };
    qty.rightClick = [this] { calculateQty(); };
    price.doubleClick = [this] { priceHistory(); };
    itemGrid()->setColumns({no, goods, name, qty, unit, price, total});

    connect(itemGrid(), &fw::Xbrowse::cellLeft, this, [this](int, int n) {
        if (!editing() || !lines().hasRow() || !itemGrid()->column(n)) return;
        const QString field = itemGrid()->column(n)->field;
        if (field == u"goodno") goodsLeft();
        else if (field == u"tradeqty" || field == u"saleprice") showSubtotal();
    });
    connect(itemGrid(), &fw::Xbrowse::activeCellMoved, this, &InputWindow::cellEntered);
    connect(edit(s("tradedate")), &QLineEdit::editingFinished, this, &InputWindow::dateLeft);
    connect(edit(s("supno")), &QLineEdit::editingFinished, this, &InputWindow::supplierLeft);
    connect(edit(s("tax")), &QLineEdit::editingFinished, this, [this] {
        if (!editing()) return;
        header().setValue(s("tamount"), QVariant::fromValue(header().number(s("amount")) + header().number(s("tax"))));
        refresh();
    });
    if (auto* box = control<fw::Combo>(s("curtype"))) {
        connect(box, &QComboBox::activated, this, &InputWindow::currencyLeft);
        if (box->lineEdit()) connect(box->lineEdit(), &QLineEdit::editingFinished, this, &InputWindow::currencyLeft);
    }
    if (auto* kind = control<fw::Opkey>(s("taxmark"))) connect(kind, &fw::Opkey::valueChanged, this, &InputWindow::taxKindLeft);
    connect(this, &fw::StdForms::refreshed, this, &InputWindow::showSupplier);

    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        const QDate picked =
            fw::calendarDate(fw::callWindow(QStringLiteral("zqcalendar"), {header().value(s("tradedate"))}, this));
        session().select(kHeader);
        if (picked.isValid()) header().setValue(s("tradedate"), picked);
        refresh();
    });
    connect(button(s("supfindbtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        rt::State& st = rt::state();
        st.cSupno = QString(10, u' ');
        fw::callWindow(QStringLiteral("supssfmt"), {}, this);
        session().select(kHeader);
        if (!st.cSupno.trimmed().isEmpty()) header().setValue(s("supno"), st.cSupno.trimmed());
        refresh();
        edit(s("supno"))->setFocus(Qt::OtherFocusReason);
    });
    connect(button(s("addrbtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        const fw::WindowAnswer a = fw::callWindow(QStringLiteral("getaddr"), {}, this);
        session().select(kHeader);
        if (!a.value.isEmpty()) header().setValue(s("addresss"), header().text(s("addresss")).trimmed() + a.value);
        refresh();
        edit(s("addresss"))->setFocus(Qt::OtherFocusReason);
        edit(s("addresss"))->end(false);
    });
    connect(button(s("fillbtn")), &QPushButton::clicked, this, &InputWindow::batchFill);
    connect(button(s("taxratebtn")), &QPushButton::clicked, this, &InputWindow::receiptTaxRate);
    connect(button(s("untaxbtn")), &QPushButton::clicked, this, &InputWindow::taxIncludedPrices);
    button(s("untaxbtn"))->setVisible(set5(142) == u"1");

    // Query and browse answer a number in cTradeno; none leaves the receipt shown.
    cmd()->seekprg = [this] {
        rt::State& st = rt::state();
        st.cTradeno = QString(10, u' ');
        fw::callWindow(QStringLiteral("inpsfmt"), {}, this);
        session().select(kHeader);
        if (!st.cTradeno.trimmed().isEmpty() && !st.cTradeno.startsWith(s("NOSHOW"))) seekOrTop(st.cTradeno);
        refresh();
    };
    nav()->browseAction = [this] {
        // Every stored receipt with its supplier's and representative's names.
        const db::TableDef* inp = database().findTable(s("st"), s("inp"));
        QStringList columns;
        QVector<db::FieldDef> fields = inp->fields;
        for (const db::FieldDef& f : inp->fields) columns << s("i.") + f.name;
        fields << *database().findTable(s("st"), s("sup"))->field(s("supname"))
               << *database().findTable(s("st"), s("sales"))->field(s("salesname"));
        const QString sql = QStringLiteral("SELECT %1, COALESCE(p.supname, '') AS supname, COALESCE(s.salesname, '') "
                                           "AS salesname FROM st.inp i LEFT JOIN st.sup p ON p.supno = i.supno "
                                           "LEFT JOIN st.sales s ON s.salesno = i.salesno ORDER BY i.tradeno")
                                .arg(columns.join(s(", ")));
        const QString picked = browseStored(QStringLiteral("lookinpbrs"), sql, fields);
        session().select(kHeader);
        if (!picked.trimmed().isEmpty()) seekOrTop(picked);
        refresh();
    };
    const std::function<void()> print = cmd()->printprg;
    cmd()->printprg = [this, print] {
        rt::state().cTradeno = key()->text1()->text();
        if (print) print();
    };
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        cmd()->doUndo();
        if (lines().rowsInOrder() > 0) lines().top();
        key()->setEnabled(true);
        refresh();
    });

    cmd()->pdelask = false;
    cmd()->pfailmsg = QStringLiteral("S存檔不成功,請重存!");
    cmd()->pcontinue = QStringLiteral("Y存檔完成,是否繼續");
    // The cost first, over the quantities as they stand, then the stock.
    cmd()->ptxwrite = [this](bool deleting, QStringList& refusal) {
        applyCosts(database(), number(), deleting ? nullptr : &m_cost, !deleting && m_new);
        const shipments::Posting p =
            shipments::post(database(), purchaseReceipt(), number(), deleting ? nullptr : &m_now, false);
        refusal = p.shortages;
        return p.ok;
    };
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newReceipt(); });
    cmd()->setClick(QStringLiteral("savebtn"), [this] { save(); });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteReceipt(); });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        key()->setEnabled(!(mode == fw::ModeNew && numbering() != u"1"));
        button(s("supfindbtn"))->setEnabled(fw::inputMode(mode));
    });
    resize(1000, 640);
    finish(args);
}

db::Cursor& InputWindow::lines() { return session().at(kLines); }

bool InputWindow::editing() {
    const db::Cursor* h = session().cursor(kHeader);
    return fw::inputMode(pcondflag()) && h && h->hasRow() && session().cursor(kLines);
}

QString InputWindow::number() const {
    const db::Cursor* h = const_cast<InputWindow*>(this)->session().cursor(kHeader);
    return h && h->hasRow() ? code(*h, "tradeno", 10) : QString();
}

// ---- Header ----

void InputWindow::showSupplier() {
    const db::Cursor* h = session().cursor(kHeader);
    db::Cursor* sup = session().cursor(s("sup"));
    const QString no = h && h->hasRow() ? code(*h, "supno", 10) : QString();
    const bool found = sup && !no.isEmpty() && sup->seekValues({no});
    for (const char* field : kSupplierShown)
        if (QWidget* n = control(s(field)))
            if (auto* e = n->findChild<QLineEdit*>()) e->setText(found ? sup->text(s(field)).trimmed() : QString());
}

void InputWindow::newReceipt() {
    cmd()->doNew();
    if (pcondflag() != fw::ModeNew || !header().hasRow()) return;
    db::Cursor& h = header();
    if (numbering() == u"0") {
        const rt::Answer<QString> n = shipments::documentNumber(database(), purchaseReceipt(), s("0"), {});
        if (n) h.setValue(s("tradeno"), n.value);
    }
    if (dated()) h.setValue(s("tradedate"), rt::state()._xtoday);
    const QString kind = set5(134);
    if (kind == u"0" || kind == u"1" || kind == u"2") h.setValue(s("taxmark"), kind.toInt() + 1);
    const Decimal own = Decimal::fromString(set5(135, 5).trimmed());
    h.setValue(s("taxrate"), QVariant::fromValue(set5(140) == u"!" && !own.isZero() ? own : Decimal(5)));
    const QString cur = set5(143, 3).trimmed();
    h.setValue(s("curtype"), cur.isEmpty() ? s("NTD") : cur);
    h.setValue(s("exrate"), QVariant::fromValue(Decimal(1)));
    refresh();
    if (dated()) edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
}

void InputWindow::dateLeft() {
    if (pcondflag() != fw::ModeNew || !dated() || !header().hasRow()) return;
    const QDate date = header().value(s("tradedate")).toDate();
    if (!date.isValid()) {
        // The save refuses an empty date; OK stays in the field.
        if (msgbox(QStringLiteral("X進貨日期未輸入")) == IdOk) edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    const rt::Answer<QString> n = shipments::documentNumber(database(), purchaseReceipt(), s("0"), date);
    if (!n.warning.isEmpty()) msgbox(n.warning);
    if (n) header().setValue(s("tradeno"), n.value);
    key()->setEnabled(false);
    refresh();
}

void InputWindow::supplierLeft() {
    if (!editing()) return;
    db::Cursor& h = header();
    const QString no = code(h, "supno", 10);
    db::Cursor* c = session().cursor(s("sup"));
    if (no.isEmpty() || !c || !c->seekValues({no})) {
        // The code check of the field has said so and keeps the focus.
        refresh();
        return;
    }
    fillFromSupplier(h, *c);
    refresh();
}

void InputWindow::currencyLeft() {
    if (!editing() || !header().number(s("exrate")).isZero()) return;
    db::Cursor* c = session().cursor(s("currency"));
    if (c && c->seekValues({code(header(), "curtype", 3)})) header().setValue(s("exrate"), c->value(s("exrate")));
    refresh();
}

void InputWindow::taxKindLeft() {
    if (!editing()) return;
    db::Cursor& h = header();
    const shipments::TaxRules rules = purchaseTaxRules();
    const Decimal tax = shipments::headerTax(h.number(s("taxmark")).toString(0).toInt(), h.number(s("amount")),
                                             shipments::taxRate(h.number(s("taxrate")), rules), rules, h.number(s("tax")));
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
    refresh();
}

void InputWindow::showSubtotal() {
    db::Cursor& l = lines();
    const int dec = rt::state().cAmodec;
    const int q = l.columnIndex(s("tradeqty")), p = l.columnIndex(s("saleprice"));
    Decimal amount;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        amount += shipments::lineAmount(v[q].value<Decimal>(), v[p].value<Decimal>(), dec);
    }
    header().setValue(s("amount"), QVariant::fromValue(amount));
    session().select(kLines);
    refresh();
}

// ---- Save and delete ----

bool InputWindow::saving() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    const QDate date = h.value(s("tradedate")).toDate();
    if (pcondflag() == fw::ModeNew && dated() && !date.isValid()) {
        msgbox(QStringLiteral("X進貨日期未輸入"));
        return false;
    }
    // A receipt paid or written off: its amounts change only when the user says so.
    if (pcondflag() == fw::ModeEdit && paid() && msgbox(QStringLiteral("Y此進貨單已付款或沖帳,是否修改金額?")) != IdYes)
        return false;
    const QString sup = code(h, "supno", 10);
    const QString cur = code(h, "curtype", 3);
    const QVariant rate = h.value(s("exrate"));
    // Empty lines go; the others are stamped and numbered 1, 2, 3 … in their order.
    for (int i = l.rowsInOrder() - 1; i >= 0; --i) {
        l.gotoRow(i);
        if (code(l, "goodno", 20).isEmpty() || l.number(s("tradeqty")).isZero()) l.remove();
    }
    struct Line {
        Decimal no;
        int row;
    };
    QVector<Line> order;
    for (int i = 0; i < l.rowsInOrder(); ++i)
        order << Line{l.rowInOrder(i).values.value(l.columnIndex(s("line_no"))).value<Decimal>(), i};
    std::stable_sort(order.begin(), order.end(), [](const Line& a, const Line& b) { return a.no < b.no; });
    const int dec = rt::state().cAmodec;
    QVector<Decimal> amounts(order.size());
    m_now = {};
    m_cost = {};
    for (int k = 0; k < order.size(); ++k) {
        l.gotoRow(order[k].row);
        l.setValue(s("line_no"), QVariant::fromValue(Decimal(k + 1)));
        l.setValue(s("tradedate"), date);
        l.setValue(s("supno"), sup);
        l.setValue(s("curtype"), cur);
        l.setValue(s("exrate"), rate);
        amounts[k] = shipments::lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), dec);
        m_now.lines << shipments::StockLine{code(l, "goodno", 20), l.number(s("tradeqty"))};
        m_cost.lines << CostLine{code(l, "goodno", 20), l.number(s("tradeqty")), l.number(s("saleprice"))};
    }
    const shipments::TaxRules rules = purchaseTaxRules();
    const Decimal r = shipments::taxRate(h.number(s("taxrate")), rules);
    const int kind = h.number(s("taxmark")).toString(0).toInt();
    const shipments::DocumentTax t = shipments::documentTax(kind, amounts, r, rules, h.number(s("tax")));
    for (int k = 0; k < order.size(); ++k) {
        l.gotoRow(order[k].row);
        l.setValue(s("taxamt"), QVariant::fromValue(t.lineTaxes[k]));
        l.setValue(s("taxrate"), QVariant::fromValue(r));
    }
    h.setValue(s("amount"), QVariant::fromValue(t.amount));
    h.setValue(s("tax"), QVariant::fromValue(t.tax));
    h.setValue(s("tamount"), QVariant::fromValue(t.total));
    h.setValue(s("tax2"), QVariant::fromValue(t.tax2));
    m_new = pcondflag() == fw::ModeNew;
    if (m_new && numbering() != u"1") {
        const rt::Answer<QString> n = shipments::documentNumber(database(), purchaseReceipt(), s("1"), date);
        if (!n.warning.isEmpty()) msgbox(n.warning);
        if (!n) return false;
        h.setValue(s("tradeno"), n.value);
    }
    const QString no = number();
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("tradeno"), no);
    }
    m_now.stno = code(h, "stno", 10);
    m_now.party = sup;
    m_now.date = date;
    m_now.total = h.number(s("tamount"));
    m_cost.terms = {h.number(s("exrate")), r, kind};
    key()->setEnabled(true);
    session().select(kHeader);
    return true;
}

void InputWindow::saved(bool) {
    if (lines().rowsInOrder() > 0) lines().top();
    session().select(kHeader);
    refresh();
}

bool InputWindow::paid() {
    return !shipments::storedSide(database(), purchaseReceipt(), number()).paid.isZero() ||
           database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.cashotra WHERE tradeno = ?"), {number()}).toInt() > 0;
}

void InputWindow::deleteReceipt() {
    if (!header().hasRow()) {
        msgbox(QStringLiteral("S檔內無任何資料"));
        return;
    }
    if (paid()) {
        msgbox(QStringLiteral("S此進貨單已付款或沖帳,不可刪除"));
        return;
    }
    if (msgbox(QStringLiteral("Y確定刪除本筆資料")) != IdYes) return;
    cmd()->doDelete();
    if (lines().rowsInOrder() > 0) lines().top();
    session().select(kHeader);
    refresh();
}

}  // namespace zq::purchasing
