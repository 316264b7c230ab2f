#include "shipments/output.h"

#include <QLineEdit>
#include <QPushButton>

#include <functional>

#include <algorithm>

#include "framework/controls.h"
#include "framework/lookups.h"
#include "framework/xbrowse.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/text/text.h"
#include "runtime/acctmonth.h"
#include "runtime/dataenv.h"
#include "runtime/changelog.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "shipments/copyin.h"
#include "shipments/tax.h"

namespace zq::shipments {

namespace {

const QString kHeader = QStringLiteral("outp_v");
const QString kLines = QStringLiteral("opitem_v");

QString s(const char* latin) { return QString::fromLatin1(latin); }
QString set5(int pos, int len = 1) { return rt::settings().getnmark(u'5', pos, len); }
QString code(const db::Cursor& c, const char* column, int width) {
    return codepage::big5Left(c.text(s(column)), width).trimmed();
}

// Costs are shown unless setting 5/118 is "0" or the rights text's flag 7
// denies them (while login is on).
bool costsAllowed(const rt::WindowArgs& args) {
    if (set5(118) == u"0") return false;
    QVariantList a;
    if (args.menuColumn != 0 || args.menuRow != 0) a << args.menuColumn << args.menuRow;
    return rt::settings().getmark(40) != u"1" || fw::rightsText(a).mid(6, 1) != u"0";
}

fw::RecordDesc outputDesc(bool costs) {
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
                     .answer = &rt::state().cTradeno,
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH13"),
                     .pxytype = 2};
    auto input = [&](const char* column, const char* caption, int col = 0, bool phrase = false) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption), .col = col,
                                  .phrase = phrase};
    };
    auto combo = [&](const char* column, const char* caption, const char* items, int col) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption),
                                  .control = Control::Combo, .col = col, .items = s(items)};
    };
    auto shown = [&](const char* name, const char* caption, int col = 0, bool beside = true) {
        d.fields << fw::FieldDesc{.caption = QString::fromUtf8(caption), .col = col, .beside = beside, .locked = true,
                                  .name = s(name), .unbound = true};
    };
    auto amount = [&](const char* column, const char* caption, int col) {
        d.fields << fw::FieldDesc{.column = s(column), .caption = QString::fromUtf8(caption), .col = col,
                                  .locked = true, .picture = rt::state().cAmopic};
    };
    input("tradedate", "銷貨日期");
    d.fields.back().calendar = true;
    d.fields << fw::FieldDesc{.column = s("ctmno"), .caption = QStringLiteral("客戶代號"), .control = Control::Lookup,
                              .lookup = {s("seekctm"), s("ctm"), s("ctmn"), s("ctmno")}};
    shown("ctmname", "客戶名稱");
    shown("attention", "聯絡人", 0, false);
    shown("idno", "");
    shown("tel1", "電        話", 0, false);
    shown("tel2", "");
    shown("mobtel", "手機", 0, false);
    input("addresss", "送貨地址", 0, true);
    input("recpno", "發票號碼");
    input("invono", "Invoice No");
    input("remark", "備        註", 0, true);
    combo("stno", "出貨庫別", "stock.stno", 1);
    input("sendtype", "送貨方式", 1, true);
    input("sender", "送貨人員", 1, true);
    input("monthsec", "帳款月份", 1);
    input("payment", "付款方式", 1, true);
    combo("salesno", "業務人員", "sales.salesno", 1);
    shown("salesname", "業務名稱", 1);
    combo("curtype", "幣        別", "currency.curtype", 2);
    input("exrate", "匯率NT$", 2);
    d.fields.back().picture = s("99999.9999");
    d.fields.back().hidden = set5(102) != u"1";
    d.fields[d.fields.size() - 2].hidden = set5(102) != u"1";
    input("discrate", "折        數", 2);
    d.fields.back().after = QStringLiteral("％");
    d.fields.back().hidden = set5(117) != u"4";
    combo("signo", "單尾", "sig.signo", 2);
    d.fields.back().hidden = set5(119) == u"0";
    d.fields << fw::FieldDesc{.column = s("taxmark"), .caption = QStringLiteral("加  值  稅"),
                              .control = Control::Options, .col = 3,
                              .options = {QStringLiteral("外加"), QStringLiteral("內含"), QStringLiteral("免稅")}};
    amount("amount", "金額小計", 3);
    amount("tax", "稅　　金", 3);
    d.fields.back().locked = set5(142) != u"1";
    amount("tamount", "銷貨總計", 3);
    amount("costamt", "成本總計", 3);
    d.fields.back().hidden = !costs;
    d.fields << fw::FieldDesc{.caption = QStringLiteral("條碼編號"), .col = 3, .name = s("barcode"), .unbound = true,
                              .hidden = true};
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
    d.lines = {{.view = kLines, .mark = s("101001101011")}};
    return d;
}

Decimal cell(const db::Cursor& l, const QVector<QVariant>& v, const char* column) {
    return v.value(l.columnIndex(s(column))).value<Decimal>();
}

}  // namespace

OutputWindow::OutputWindow(const rt::WindowArgs& args)
    : RecordWindow(outputDesc(costsAllowed(args))), m_costs(costsAllowed(args)) {
    rt::State& st = rt::state();
    st.cCtmtemp.clear();
    db::DataSession& ss = session();
    for (const auto& [name, tag] : {std::pair{"goods", "goodn"}, {"ctm", "ctmn"}, {"stock", "stockn"},
                                    {"dgoods", "dgoodsg"}, {"sig", "sign"}, {"currency", "curtypen"},
                                    {"sales", "salesn"}}) {
        db::Cursor* c = ss.cursor(s(name));
        if (!c) c = &ss.openTable(QStringLiteral("st"), s(name));
        c->setOrderTag(s(tag));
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
    goods.tip = QStringLiteral("按滑鼠二下可瀏覽資料");
    fw::GridColumn name{s("goodname"), QStringLiteral("貨品名稱"), 40};
    name.compute = goodsText("goodname");
    name.tip = QStringLiteral("按右鍵輸入貨品備註");
    fw::GridColumn unit{s("gunit"), QStringLiteral("單位"), 4};
    unit.compute = goodsText("unit");
    fw::GridColumn qty{s("tradeqty"), QStringLiteral("銷貨數量"), 0, st.cQtypic};
    qty.tip = QStringLiteral("按右鍵可計算數量");
    fw::GridColumn price{s("saleprice"), QStringLiteral("單     價"), 0, st.cPripic};
    price.tip = QStringLiteral("點左鍵兩下可選擇客戶歷史銷貨價格");
    fw::GridColumn total{s("lineamount"), QStringLiteral("總     價"), 14};
    total.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        return lineAmount(cell(l, v, "tradeqty"), cell(l, v, "saleprice"), rt::state().cAmodec)
            .toString(rt::state().cAmodec);
    };
    fw::GridColumn cost{s("cost"), QStringLiteral("單位成本"), 0, st.cPripic};
    fw::GridColumn costs{s("linecost"), QStringLiteral("成本總計"), 14};
    costs.compute = [](const db::Cursor& l, const QVector<QVariant>& v) {
        const int dec = rt::settings().getmark(252).toInt();
        return lineAmount(cell(l, v, "tradeqty"), cell(l, v, "cost"), dec).toString(dec);
    };
    goods.rightClick = [this] { findGoods(); };
    name.rightClick = [this] { editRemark(); };
    qty.rightClick = [this] { calculateQty(); };
    price.doubleClick = [this] { priceHistory(); };
    price.rightClick = [this] { markupPrice(); };
    cost.rightClick = [this] { costByDiscount(); };
    QList<fw::GridColumn> columns{no, goods, name, unit, qty, price, total};
    if (m_costs) columns << cost << costs;
    if (rt::settings().getnmark(u'8', 41) == u"1")
        columns << fw::GridColumn{s("inote1"), QStringLiteral("註記1")} << fw::GridColumn{s("inote2"), QStringLiteral("註記2")};
    itemGrid()->setColumns(columns);

    connect(itemGrid(), &fw::Xbrowse::cellLeft, this, [this](int, int n) {
        if (!editing() || !lines().hasRow() || !itemGrid()->column(n)) return;
        const QString field = itemGrid()->column(n)->field;
        if (field == u"goodno") goodsLeft();
        else if (field == u"tradeqty") quantityLeft();
        else if (field == u"saleprice") priceLeft();
        else if (field == u"cost") showTotals();
    });
    if (auto* k = control<fw::Fgetkey>(s("ctmno"))) k->pexitcond = s(".t.");
    connect(edit(s("tradedate")), &QLineEdit::editingFinished, this, &OutputWindow::dateLeft);
    connect(edit(s("ctmno")), &QLineEdit::editingFinished, this, &OutputWindow::customerLeft);
    connect(edit(s("addresss")), &QLineEdit::editingFinished, this, &OutputWindow::addressLeft);
    connect(edit(s("discrate")), &QLineEdit::editingFinished, this, &OutputWindow::discountLeft);
    connect(edit(s("tax")), &QLineEdit::editingFinished, this, [this] {
        if (!editing()) return;
        header().setValue(s("tamount"), QVariant::fromValue(header().number(s("amount")) + header().number(s("tax"))));
        refresh();
    });
    if (auto* box = control<fw::Combo>(s("curtype"))) {
        connect(box, &QComboBox::activated, this, &OutputWindow::currencyLeft);
        if (box->lineEdit()) connect(box->lineEdit(), &QLineEdit::editingFinished, this, &OutputWindow::currencyLeft);
    }
    if (auto* kind = control<fw::Opkey>(s("taxmark"))) connect(kind, &fw::Opkey::valueChanged, this, &OutputWindow::taxKindLeft);
    // The customer's and the representative's data beside their codes.
    connect(this, &fw::StdForms::refreshed, this, [this] {
        if (!session().cursor(kHeader)) return;
        const auto show = [this](const char* table, const char* key, int width, const QStringList& fields) {
            db::Cursor* c = session().cursor(s(table));
            const QString k = header().hasRow() ? code(header(), key, width) : QString();
            const bool found = c && !k.isEmpty() && c->seekValues({k});
            for (const QString& f : fields)
                if (QWidget* n = control(f))
                    if (auto* e = n->findChild<QLineEdit*>()) e->setText(found ? c->text(f).trimmed() : QString());
        };
        show("ctm", "ctmno", 10, {s("ctmname"), s("attention"), s("tel1"), s("tel2"), s("mobtel"), s("idno")});
        show("sales", "salesno", 10, {s("salesname")});
    });
    connect(edit(s("invono")), &QLineEdit::editingFinished, this, [this] {
        if (!editing()) return;
        const QString invoice = code(header(), "invono", 10);
        bool known = invoice.isEmpty();
        if (!known && !rt::guardData([&] {
                known = database().scalar(QStringLiteral("SELECT COUNT(*) FROM tr.invoice WHERE invono = ?"), {invoice})
                            .toInt() > 0;
            }))
            return;
        if (known) return;
        msgbox(QStringLiteral("S此資料不在檔內"));
        edit(s("invono"))->setFocus(Qt::OtherFocusReason);
    });

    connect(button(s("calebtn")), &QPushButton::clicked, this, [this] {
        if (!editing()) return;
        const QDate picked =
            fw::calendarDate(fw::callWindow(QStringLiteral("zqcalendar"), {header().value(s("tradedate"))}, this));
        session().select(kHeader);
        if (picked.isValid()) header().setValue(s("tradedate"), picked);
        refresh();
    });
    connect(button(s("ctmfindbtn")), &QPushButton::clicked, this, [this] {
        rt::state().cCtmno = QString(10, u' ');
        fw::callWindow(QStringLiteral("outpcsfmt"), {}, this);
        session().select(kHeader);
        if (!rt::state().cCtmno.trimmed().isEmpty() && header().hasRow()) {
            header().setValue(s("ctmno"), rt::state().cCtmno.trimmed());
            refresh();
            edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
            customerLeft();
        }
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
    connect(button(s("fillbtn")), &QPushButton::clicked, this, &OutputWindow::batchFill);
    connect(button(s("discbtn")), &QPushButton::clicked, this, &OutputWindow::batchDiscount);
    connect(button(s("untaxbtn")), &QPushButton::clicked, this, &OutputWindow::taxIncludedPrices);
    button(s("untaxbtn"))->setVisible(set5(142) == u"1");
    connect(button(s("taxratebtn")), &QPushButton::clicked, this, &OutputWindow::slipTaxRate);
    connect(button(s("barcodebtn")), &QPushButton::clicked, this, &OutputWindow::openBarcode);
    connect(edit(s("barcode")), &QLineEdit::returnPressed, this, &OutputWindow::barcodeEntered);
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
        if (itemGrid()->model()->rowCount() > 0)
            itemGrid()->grid1()->setCurrentIndex(itemGrid()->model()->index(0, itemGrid()->modelColumn(1)));
    });
    // Query and browse answer a number in cTradeno; none leaves the slip shown.
    cmd()->seekprg = [this] {
        rt::State& st = rt::state();
        st.cTradeno = QString(10, u' ');
        fw::callWindow(QStringLiteral("outpsfmt"), {}, this);
        session().select(kHeader);
        if (!st.cTradeno.trimmed().isEmpty() && !st.cTradeno.startsWith(s("NOSHOW"))) seekOrTop(st.cTradeno);
        refresh();
    };
    nav()->browseAction = [this] {
        // Every stored slip with its representative's and customer's names.
        const db::TableDef* outp = database().findTable(s("st"), s("outp"));
        QStringList columns;
        QVector<db::FieldDef> fields = outp->fields;
        for (const db::FieldDef& f : outp->fields) columns << s("o.") + f.name;
        fields << *database().findTable(s("st"), s("sales"))->field(s("salesname"))
               << *database().findTable(s("st"), s("ctm"))->field(s("ctmname"));
        const QString sql = QStringLiteral("SELECT %1, COALESCE(s.salesname, '') AS salesname, COALESCE(c.ctmname, '') "
                                           "AS ctmname FROM st.outp o LEFT JOIN st.sales s ON s.salesno = o.salesno "
                                           "LEFT JOIN st.ctm c ON c.ctmno = o.ctmno ORDER BY o.tradeno")
                                .arg(columns.join(s(", ")));
        const QString picked = browseStored(QStringLiteral("lookoutpbrs"), sql, fields);
        session().select(kHeader);
        if (!picked.trimmed().isEmpty()) seekOrTop(picked);
        refresh();
    };
    const std::function<void()> print = cmd()->printprg;
    cmd()->printprg = [this, print] {
        rt::state().lcTradeno = key()->text1()->text();
        if (print) print();
    };
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        log(s("abortbtn"), QString());
        cmd()->doUndo();
        if (lines().rowsInOrder() > 0) lines().top();
        key()->setEnabled(true);
        refresh();
    });

    cmd()->pdelask = false;
    cmd()->pfailmsg = QStringLiteral("S存檔不成功,請重存!");
    cmd()->pcontinue = QStringLiteral("Y存檔完成,是否繼續");
    cmd()->ptxwrite = [this](bool deleting, QStringList& refusal) {
        const Posting p = post(database(), salesSlip(), number(), deleting ? nullptr : &m_now,
                               !deleting && set5(127) == u"1");
        refusal = p.shortages;
        return p.ok;
    };
    cmd()->setClick(QStringLiteral("newbtn"), [this] { newSlip(); });
    cmd()->setClick(QStringLiteral("savebtn"), [this] { saveSlip(); });
    cmd()->setClick(QStringLiteral("delbtn"), [this] { deleteSlip(); });
    cmd()->setClick(QStringLiteral("editbtn"), [this] {
        log(s("editbtn"), QString());
        cmd()->doEdit();
    });
    connect(this, &fw::StdForms::modeChanged, this, [this](int mode) {
        key()->setEnabled(!(mode == fw::ModeNew && rt::docmode(rt::DocKind::SalesSlip) != u"1"));
        button(s("ctmfindbtn"))->setEnabled(fw::inputMode(mode));
    });
    resize(1000, 640);
    finish(args);
    // A customer code handed over opens a new slip for it, modal, when new slips are allowed.
    const QString handed = args.extra.value(0).toString().trimmed();
    if (!handed.isEmpty() && rightAllowed(2)) {
        setWindowModality(Qt::ApplicationModal);
        newSlip();
        if (header().hasRow()) {
            header().setValue(s("ctmno"), handed);
            customerLeft();
            edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
        }
    }
}

db::Cursor& OutputWindow::lines() { return session().at(kLines); }

bool OutputWindow::editing() {
    const db::Cursor* h = session().cursor(kHeader);
    return fw::inputMode(pcondflag()) && h && h->hasRow() && session().cursor(kLines);
}

QString OutputWindow::number() const {
    const db::Cursor* h = const_cast<OutputWindow*>(this)->session().cursor(kHeader);
    return h && h->hasRow() ? code(*h, "tradeno", 10) : QString();
}

void OutputWindow::log(const QString& button, const QString& mark, const QString& note, const QString& number) {
    rt::insertlog(windowTitle(), number.isNull() ? key()->text1()->text() : number, button, mark, note);
}

// ---- Header ----

void OutputWindow::newSlip() {
    cmd()->doNew();
    if (pcondflag() != fw::ModeNew || !header().hasRow()) return;
    db::Cursor& h = header();
    const QString mode = rt::docmode(rt::DocKind::SalesSlip);
    if (mode == u"0") {
        const rt::Answer<QString> n = documentNumber(database(), salesSlip(), s("0"), {});
        if (n) h.setValue(s("tradeno"), n.value);
    }
    log(s("newbtn"), QString());
    if (mode != u"0" && mode != u"1") h.setValue(s("tradedate"), rt::state()._xtoday);
    const QString kind = set5(134);
    if (kind == u"0" || kind == u"1" || kind == u"2") h.setValue(s("taxmark"), kind.toInt() + 1);
    const Decimal own = Decimal::fromString(set5(135, 5).trimmed());
    h.setValue(s("taxrate"), QVariant::fromValue(set5(140) == u"!" && !own.isZero() ? own : Decimal(5)));
    const QString cur = set5(143, 3).trimmed();
    h.setValue(s("curtype"), cur.isEmpty() ? s("NTD") : cur);
    h.setValue(s("exrate"), QVariant::fromValue(Decimal(1)));
    refresh();
    if (mode != u"0" && mode != u"1") edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
}

void OutputWindow::dateLeft() {
    const QString mode = rt::docmode(rt::DocKind::SalesSlip);
    if (pcondflag() != fw::ModeNew || mode == u"0" || mode == u"1" || !header().hasRow()) return;
    const QDate date = header().value(s("tradedate")).toDate();
    if (!date.isValid()) {
        msgbox(QStringLiteral("W銷貨日期未輸入"));
        edit(s("tradedate"))->setFocus(Qt::OtherFocusReason);
        return;
    }
    const rt::Answer<QString> n = documentNumber(database(), salesSlip(), s("0"), date);
    if (!n.warning.isEmpty()) msgbox(n.warning);
    if (n) header().setValue(s("tradeno"), n.value);
    key()->setEnabled(false);
    refresh();
}

QString OutputWindow::quickAdd(const QString& typed, bool customer) {
    // Setting 5/122 (customers) or 5/106 (goods) "0": a code not on file is refused.
    if (set5(customer ? 122 : 106) == u"0") {
        msgbox(QStringLiteral("S 資料不存在,請重新輸入"));
        return {};
    }
    if (msgbox(QStringLiteral("Y 資料不在檔內,是否新增?")) != IdYes) return {};
    const QString view = customer ? s("ctm_uv") : s("goods_uv");
    db::Cursor* u = session().cursor(view);
    if (!u) u = &session().openView(view, false);
    u->append();
    const fw::WindowAnswer a = customer ? fw::callWindow(QStringLiteral("newctm"), {typed}, this)
                                        : fw::callWindow(QStringLiteral("newgoods"), {typed}, this);
    // The quick add writes its row; a row it left unwritten goes.
    if (db::Cursor* left = session().cursor(view)) left->tablerevert(true);
    const QString answer = a.value.trimmed();
    return answer.isEmpty() || answer.startsWith(s("NOSHOW")) ? QString() : answer;
}

void OutputWindow::customerLeft() {
    if (!editing()) return;
    db::Cursor& h = header();
    QString ctm = code(h, "ctmno", 10);
    db::Cursor* c = session().cursor(s("ctm"));
    if (ctm.isEmpty() || !c) return;
    if (!c->seekValues({ctm})) {
        const QString added = quickAdd(ctm, true);
        session().select(kHeader);
        if (added.isEmpty() || !c->seekValues({added})) {
            edit(s("ctmno"))->setFocus(Qt::OtherFocusReason);
            return;
        }
        ctm = added;
        h.setValue(s("ctmno"), ctm);
    }
    if (h.text(s("salesno")).trimmed().isEmpty()) h.setValue(s("salesno"), c->text(s("salesno")));
    h.setValue(s("payment"), (c->number(s("paytype")) == Decimal(1) ? QStringLiteral("貨到") : QStringLiteral("月結")) +
                                 c->number(s("payday")).toString(0).rightJustified(3, u' ') + QStringLiteral("天") +
                                 QStringLiteral(",結帳日:") + c->number(s("debtday")).toString(0).trimmed());
    customerAddress(*c);
    fillMonth(c);
    rt::state().cCtmtemp = ctm;
    refresh();
}

void OutputWindow::customerAddress(const db::Cursor& c) {
    if (QLineEdit* a = edit(s("addresss")))
        a->setToolTip(QStringLiteral("#1") + c.text(s("addresss")).left(15) + QStringLiteral("#2") +
                      c.text(s("addresss2")).left(15) + QStringLiteral("#3") + c.text(s("addresss3")).left(15));
    if (header().text(s("addresss")).trimmed().isEmpty()) header().setValue(s("addresss"), c.text(s("addresss")));
}

void OutputWindow::fillMonth(const db::Cursor* c) {
    db::Cursor& h = header();
    if (!h.text(s("monthsec")).trimmed().isEmpty()) return;
    const QDate date = h.value(s("tradedate")).toDate();
    h.setValue(s("monthsec"), rt::getdebtm(c ? c->number(s("debtday")).toString(0).toInt() : 0,
                                            date.isValid() ? date : rt::state()._xtoday));
}

void OutputWindow::addressLeft() {
    if (!editing()) return;
    const QString text = header().text(s("addresss")).trimmed();
    static const QStringList fields{s("addresss"), s("addresss2"), s("addresss3")};
    const int n = text.startsWith(u'#') && text.size() >= 2 ? QString(text.at(1)).toInt() : 0;
    if (n < 1 || n > 3) return;
    db::Cursor* c = session().cursor(s("ctm"));
    const QString ctm = code(header(), "ctmno", 10);
    header().setValue(s("addresss"), c && c->seekValues({ctm}) ? c->text(fields[n - 1]) : QString());
    refresh();
}

void OutputWindow::currencyLeft() {
    if (!editing() || !header().number(s("exrate")).isZero()) return;
    db::Cursor* c = session().cursor(s("currency"));
    if (c && c->seekValues({code(header(), "curtype", 3)})) header().setValue(s("exrate"), c->value(s("exrate")));
    refresh();
}

void OutputWindow::discountLeft() {
    if (!editing()) return;
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    const Decimal rate = header().number(s("discrate"));
    const int at = l.hasRow() ? l.currentIndex() : -1;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        if (!l.number(s("saleprice")).isZero()) continue;
        const QString c = code(l, "goodno", 20);
        const Decimal list = !c.isEmpty() && g.seekValues({c}) ? g.number(s("listprice")) : Decimal();
        l.setValue(s("saleprice"), QVariant::fromValue(list * rate / Decimal(100)));
    }
    if (at >= 0) l.gotoRow(at);
    session().select(kHeader);
    showTotals();
}

void OutputWindow::taxKindLeft() {
    if (!editing()) return;
    db::Cursor& h = header();
    const TaxRules rules = taxRules();
    const Decimal tax = headerTax(h.number(s("taxmark")).toString(0).toInt(), h.number(s("amount")),
                                  taxRate(h.number(s("taxrate")), rules), rules, h.number(s("tax")));
    h.setValue(s("tax"), QVariant::fromValue(tax));
    h.setValue(s("tamount"), QVariant::fromValue(h.number(s("amount")) + tax));
    refresh();
}

void OutputWindow::showTotals() {
    db::Cursor& l = lines();
    const int dec = rt::state().cAmodec;
    const int q = l.columnIndex(s("tradeqty")), p = l.columnIndex(s("saleprice")), c = l.columnIndex(s("cost"));
    Decimal amount, cost;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        const auto& v = l.rowInOrder(i).values;
        amount += lineAmount(v[q].value<Decimal>(), v[p].value<Decimal>(), dec);
        cost += lineAmount(v[q].value<Decimal>(), v[c].value<Decimal>(), dec);
    }
    header().setValue(s("amount"), QVariant::fromValue(amount));
    header().setValue(s("costamt"), QVariant::fromValue(cost));
    session().select(kHeader);
    taxKindLeft();
    session().select(kLines);
}

// ---- Lines ----

void OutputWindow::goodsLeft() {
    db::Cursor& l = lines();
    db::Cursor& g = session().at(s("goods"));
    QString c = code(l, "goodno", 25);
    if (set5(105) != u"0" && !c.isEmpty()) {
        // A bar code names its goods.
        const auto hit = database().rows(QStringLiteral("SELECT goodno FROM st.goods WHERE gbarcode = ? ORDER BY goodno"), {c});
        if (!hit.isEmpty()) {
            c = hit.first().value(0).toString().trimmed();
            l.setValue(s("goodno"), c);
        }
    }
    bool found = !c.isEmpty() && g.seekValues({c});
    if (!c.isEmpty() && !found) {
        const int row = l.currentIndex();
        const QString added = quickAdd(c, false);
        session().select(kLines);
        l.gotoRow(row);
        found = !added.isEmpty() && g.seekValues({added});
        if (!found) {
            // Refused: back into the cell.
            QMetaObject::invokeMethod(
                this, [this, row] {
                    const int n = itemGrid()->shownColumnOf(s("goodno"));
                    itemGrid()->grid1()->setFocus(Qt::OtherFocusReason);
                    itemGrid()->grid1()->setCurrentIndex(itemGrid()->model()->index(row, itemGrid()->modelColumn(n)));
                },
                Qt::QueuedConnection);
            return;
        }
        c = added;
        l.setValue(s("goodno"), c);
    }
    // The price only when the line has none.
    if (l.number(s("saleprice")).isZero() && found) {
        Decimal price = g.number(s("listprice"));
        const QString rule = set5(117);
        const QString ctm = code(header(), "ctmno", 10);
        if (rule == u"1") {
            const auto last = database().rows(
                QStringLiteral("SELECT saleprice FROM st.opitem WHERE goodno = ? AND ctmno = ? ORDER BY tradedate DESC, tradeno DESC"),
                {c, ctm});
            if (!last.isEmpty() && !Decimal::fromString(last.first().value(0).toString()).isZero())
                price = Decimal::fromString(last.first().value(0).toString());
        } else if (rule == u"2") {
            db::Cursor* cu = session().cursor(s("ctm"));
            const int grade = cu && cu->seekValues({ctm}) ? cu->number(s("outside")).toString(0).toInt() : 0;
            if (grade >= 1 && grade <= 5 && !g.number(QStringLiteral("listprice%1").arg(grade)).isZero())
                price = g.number(QStringLiteral("listprice%1").arg(grade));
        }
        if (rule == u"0" || rule == u"1" || rule == u"2") l.setValue(s("saleprice"), QVariant::fromValue(price));
    }
    const QString costRule = set5(121);
    if (costRule == u"0" || costRule == u"1") {
        const Decimal rate = header().number(s("exrate"));
        const Decimal base = found ? g.number(costRule == u"0" ? s("scost") : s("cost")) : Decimal();
        l.setValue(s("cost"), QVariant::fromValue((rate.isZero() ? base : base / rate).rounded(rt::state().cPridec)));
    }
    if (found) {
        if (l.number(s("saleprice2")).isZero()) l.setValue(s("saleprice2"), g.value(s("listprice")));
        for (const char* f : {"punit1", "punit2", "unit"})
            if (l.text(s(f)).trimmed().isEmpty()) l.setValue(s(f), g.value(s(f)));
        for (const char* f : {"pquan1", "pquan2"})
            if (l.number(s(f)).isZero()) l.setValue(s(f), g.value(s(f)));
    }
    showTotals();
    itemGrid()->refresh();
}

void OutputWindow::quantityLeft() {
    db::Cursor& l = lines();
    const QString c = code(l, "goodno", 20);
    db::Cursor& g = session().at(s("goods"));
    if (pcondflag() == fw::ModeNew && set5(123) != u"1" && !c.isEmpty() && g.seekValues({c}) &&
        g.number(s("quantity")) - l.number(s("tradeqty")) < g.number(s("safeqty")))
        msgbox(QStringLiteral("S注意!銷貨後,庫存量將小於安全庫存"));
    showTotals();
}

void OutputWindow::priceLeft() {
    db::Cursor& l = lines();
    if (set5(124) != u"1" && l.number(s("saleprice")) < l.number(s("cost")))
        msgbox(QStringLiteral("S 銷貨價低於標準成本"));
    showTotals();
}

// ---- Save and delete ----

void OutputWindow::saveSlip() {
    m_note = set5(129).left(1) + u'#' + set5(128).left(1);
    log(s("savebtn"), s("START"), m_note);
    save();
}

bool OutputWindow::saving() {
    db::Cursor& h = header();
    db::Cursor& l = lines();
    const QString tradeno = number();
    if (pcondflag() == fw::ModeEdit) {
        const StockSide stored = storedSide(database(), salesSlip(), tradeno);
        // A slip paid or written off: its amounts change only when the user says so.
        if (!stored.paid.isZero() && msgbox(QStringLiteral("Y此銷貨單已收款或沖帳,是否修改金額?")) != IdYes) return false;
    }
    const QString ctm = code(h, "ctmno", 10);
    const QDate date = h.value(s("tradedate")).toDate();
    const QString numbering = rt::docmode(rt::DocKind::SalesSlip);
    if (pcondflag() == fw::ModeNew && numbering != u"0" && numbering != u"1" && !date.isValid()) {
        msgbox(QStringLiteral("W銷貨日期未輸入"));
        return false;
    }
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
    Decimal cost;
    m_now = {};
    for (int k = 0; k < order.size(); ++k) {
        l.gotoRow(order[k].row);
        l.setValue(s("line_no"), QVariant::fromValue(Decimal(k + 1)));
        l.setValue(s("tradedate"), date);
        l.setValue(s("ctmno"), ctm);
        l.setValue(s("curtype"), cur);
        l.setValue(s("exrate"), rate);
        amounts[k] = lineAmount(l.number(s("tradeqty")), l.number(s("saleprice")), dec);
        cost += lineAmount(l.number(s("tradeqty")), l.number(s("cost")), dec);
        m_now.lines << StockLine{code(l, "goodno", 20), l.number(s("tradeqty"))};
    }
    const TaxRules rules = taxRules();
    const Decimal r = taxRate(h.number(s("taxrate")), rules);
    const int kind = h.number(s("taxmark")).toString(0).toInt();
    const DocumentTax t = documentTax(kind, amounts, r, rules, h.number(s("tax")));
    for (int k = 0; k < order.size(); ++k) {
        l.gotoRow(order[k].row);
        l.setValue(s("taxamt"), QVariant::fromValue(t.lineTaxes[k]));
        l.setValue(s("taxrate"), QVariant::fromValue(r));
    }
    h.setValue(s("costamt"), QVariant::fromValue(cost));
    h.setValue(s("amount"), QVariant::fromValue(t.amount));
    h.setValue(s("tax"), QVariant::fromValue(t.tax));
    h.setValue(s("tamount"), QVariant::fromValue(t.total));
    h.setValue(s("tax2"), QVariant::fromValue(t.tax2));
    if (pcondflag() == fw::ModeNew && rt::docmode(rt::DocKind::SalesSlip) != u"1") {
        const rt::Answer<QString> n = documentNumber(database(), salesSlip(), s("1"), date);
        if (!n.warning.isEmpty()) msgbox(n.warning);
        if (!n) return false;
        h.setValue(s("tradeno"), n.value);
    }
    const QString no = number();
    m_saving = no;
    for (int i = 0; i < l.rowsInOrder(); ++i) {
        l.gotoRow(i);
        l.setValue(s("tradeno"), no);
    }
    m_now.stno = code(h, "stno", 10);
    m_now.party = ctm;
    m_now.date = date;
    m_now.total = h.number(s("tamount"));
    key()->setEnabled(true);
    session().select(kHeader);
    return true;
}

void OutputWindow::saved(bool ok) {
    log(s("savebtn"), ok ? s("COMMIT") : s("REVERT"), m_note, m_saving);
    if (lines().rowsInOrder() > 0) lines().top();
    session().select(kHeader);
    refresh();
}

void OutputWindow::deleteSlip() {
    if (!header().hasRow()) {
        msgbox(QStringLiteral("S檔內無任何資料"));
        return;
    }
    const QString shown = key()->text1()->text();
    log(s("delbtn"), s("START"));
    const bool received =
        database().scalar(QStringLiteral("SELECT COUNT(*) FROM st.stcashtra WHERE tradeno = ?"), {number()}).toInt() > 0;
    if (received || !storedSide(database(), salesSlip(), number()).paid.isZero()) {
        msgbox(QStringLiteral("S此銷貨單已收款或沖帳,不可刪除"));
        log(s("delbtn"), s("ABORT"));
        return;
    }
    if (msgbox(QStringLiteral("Y確定刪除本筆資料")) != IdYes) {
        log(s("delbtn"), s("ABORT"));
        return;
    }
    const bool ok = cmd()->doDelete();
    log(s("delbtn"), ok ? s("COMMIT") : s("REVERT"), QString(), shown);
    if (lines().rowsInOrder() > 0) lines().top();
    session().select(kHeader);
    refresh();
}

}  // namespace zq::shipments
