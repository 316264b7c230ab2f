/*
 * Runs two entry dialogs that let a user complete a new customer or goods record without leaving
 * the document being typed. A derived constructor creates fields bound to a view shared with the
 * opener, puts the handed code into the view's current row and ends with finish(), which adds the
 * buttons and shows the row. Control then leaves through save() or cancel(); each sets the answer
 * before it releases the window, since the opener acts on that answer. The window creators test
 * the user's right first, so a refused user gets a message and no dialog is built.
 */
#include "shipments/quickadd.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "masterdata/lookctm.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "platform/db/database.h"
#include "platform/text/literal.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"
#include "shipments/dialogparts.h"

namespace zq::shipments {

namespace {

// Two rows of the user's choice side by side.
QHBoxLayout* pair(QWidget* a, QWidget* b) {
    auto* row = new QHBoxLayout;
    row->addWidget(a, 1);
    if (b) row->addWidget(b, 1);
    return row;
}

}  // namespace

// Looks for the first menu item with this window name, ignoring case, and a nonzero row, then
// reads the second character of its rights text. Only "0" there refuses: a text too short to have
// a second character yields an empty string and so grants.
bool newRightOf(const QString& window) {
    for (const rt::MenuItem& m : rt::menuItems())
        if (m.window && window.compare(QLatin1String(m.window), Qt::CaseInsensitive) == 0 && m.row)
            return fw::rightsText({m.column, m.row}).mid(1, 1) != QLatin1String("0");
    // A window that is not on the menu has no rights entry to read and counts as permitted.
    return true;
}

// ---- QuickAdd ----

QuickAdd::QuickAdd(const QString& caption, const QString& view, const QString& codeColumn)
    : StdForms(s("stdforms"), false), m_view(view), m_codeColumn(codeColumn) {
    setWindowTitle(caption);
    pxytype = 5;
    joinCaller(this);
    m_fields = new QVBoxLayout(form());
}

// Gives the field its column as object name, which is how field() finds it later, so a column
// should appear once per dialog. The caller still has to place the field in a layout.
fw::Getkey* QuickAdd::text(const char* column, const QString& caption) {
    auto* f = new fw::Getkey(form());
    f->setObjectName(s(column));
    f->setCaption(caption);
    f->bind(m_view, s(column));
    return f;
}

QWidget* QuickAdd::field(const QString& column) const { return form()->findChild<QWidget*>(column); }

// Call it last in a derived constructor: the buttons go below the fields added so far, and the
// closing refresh() shows what was put into the row beforehand.
void QuickAdd::finish(const rt::WindowArgs& args, int mode) {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    addOkQuit(form(), buttons, m_ok, m_cancel);
    m_fields->addLayout(buttons);
    // Presets the cancelled answer, so that a window closed without a successful save does not
    // hand back a code.
    answerCancelled();
    connect(m_ok, &QPushButton::clicked, this, [this] { save(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { cancel(); });
    initialize(args);
    setPcondflag(mode);
    refresh();
}

// A refused field or a missing view returns with the window still open. After that point the
// window closes whether or not the write succeeds, and only a successful one hands back the code.
void QuickAdd::save() {
    // A refused field keeps the window open.
    if (!fw::checkFocusedField()) return;
    db::Cursor* row = session().cursor(m_view);
    if (!row) return;
    const QString code = row->text(m_codeColumn);
    const db::TableDef* t = row->updateTable();
    const db::FieldDef* key = t ? t->field(m_codeColumn) : nullptr;
    db::Database& db = database();
    bool written = false;
    // The key check runs first inside the transaction: when it finds the code taken, the lambda
    // returns false and tableupdate() is not reached. That result and a thrown DbError end alike,
    // with written false.
    try {
        // From its start again when the server gives it up; a code another
        // workstation stored meanwhile is not stored twice.
        written = db.transact([&] { return !(key && fw::holdNewKey(db, *t, *key, code)) && row->tableupdate(false); });
    } catch (const db::DbError&) {
        written = false;
    }
    if (!written) {
        row->tablerevert(false);
        msgbox(QStringLiteral("S存檔不成功,請重試!"));
    }
    // Done after success and failure alike, so the shared view shows stored rows again instead of
    // the pending one.
    row->requery();
    // A code not written is not on file: the caller refuses it.
    if (written) answerPicked(code);
    else answerCancelled();
    release();
}

void QuickAdd::cancel() {
    if (db::Cursor* row = session().cursor(m_view); row && row->hasRow()) row->remove();
    answerCancelled();
    release();
}

// ---- newctm ----

NewCtm::NewCtm(const rt::WindowArgs& args) : QuickAdd(QStringLiteral("客戶資料線上新增"), s("ctm_uv"), s("ctmno")) {
    rt::fillNumberPictures();
    m_code = new fw::Fgetkey(form());
    m_code->setObjectName(s("ctmno"));
    m_code->setCaption(QStringLiteral("客戶代號"));
    md::pickCustomer(*m_code);
    m_code->pmainkey = true;
    m_code->bind(s("ctm_uv"), s("ctmno"));
    fw::Getkey* idno = text("idno", QStringLiteral("統一編號"));
    fields()->addLayout(pair(m_code, idno));
    fw::Getkey* shortname = text("shortname", QStringLiteral("簡        稱"));
    fw::Getkey* name = text("ctmname", QStringLiteral("客戶名稱"));
    fields()->addLayout(pair(shortname, name));
    // Suggests a short name when the full name is left and none is there yet; one already typed is
    // kept. The cut is by Big5 length, in which a Chinese character takes two bytes, so a name of
    // six such characters gives its first four.
    connect(name->text1(), &QLineEdit::editingFinished, this, [shortname, name] {
        if (shortname->text1()->text().trimmed().isEmpty())
            shortname->setValue(codepage::big5Left(name->text1()->text(), 8));
    });

    // The order matters: m_addresses is filled in it, the function keys pick from it by position,
    // and pickAddress() takes position 1 as the company address.
    const struct {
        const char* column;
        const char* caption;
    } addresses[] = {{"addressr", "發票地址"}, {"addressc", "公司地址"}, {"addresss", "送貨地址 1"},
                     {"addresss2", ""},        {"addresss3", ""}};
    for (const auto& a : addresses) {
        fw::Getkey* f = text(a.column, QString::fromUtf8(a.caption));
        f->text1()->setToolTip(QStringLiteral("F4全部覆製,F5覆製發票地址,F6公司地址,F7送貨1,F8送貨2,F9送貨3"));
        f->text1()->installEventFilter(this);
        auto* pick = new QPushButton(s("..."), form());
        pick->setObjectName(s(a.column) + s("btn"));
        pick->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
        pick->setAutoDefault(false);
        connect(pick, &QPushButton::clicked, this, [this, f] { pickAddress(f); });
        auto* row = new QHBoxLayout;
        row->addWidget(f, 1);
        row->addWidget(pick);
        fields()->addLayout(row);
        m_addresses << f;
    }
    fields()->addLayout(pair(text("president", QStringLiteral("負  責  人")), text("attention", QStringLiteral("聯  絡  人"))));
    fields()->addLayout(pair(text("tel1", QStringLiteral("電        話")), text("tel2", s("/"))));
    fields()->addLayout(pair(text("mobtel", QStringLiteral("行        動")), text("email", s("E_MAIL"))));
    fields()->addLayout(pair(text("fax1", QStringLiteral("傳        真")), text("fax2", s("/"))));

    auto* payRow = new QHBoxLayout;
    payRow->addWidget(new QLabel(QStringLiteral("付款方式"), form()));
    auto* paytype = new fw::Opkey(form());
    paytype->setObjectName(s("paytype"));
    paytype->setOptions({QStringLiteral("貨到"), QStringLiteral("月結")});
    paytype->bind(s("ctm_uv"), s("paytype"));
    payRow->addWidget(paytype);
    payRow->addWidget(text("payday", QString()));
    payRow->addWidget(new QLabel(QStringLiteral("天期票"), form()));
    payRow->addWidget(text("debtday", QStringLiteral("結 帳 日")));
    fields()->addLayout(payRow);
    fields()->addLayout(pair(text("credit", QStringLiteral("信用額度")), text("areano", QStringLiteral("郵遞區號"))));
    auto* discRow = new QHBoxLayout;
    discRow->addWidget(text("discrate", QStringLiteral("折       數")), 1);
    discRow->addWidget(new QLabel(s("%"), form()));
    discRow->addWidget(text("placeno", QStringLiteral("區  域  別")), 1);
    fields()->addLayout(discRow);
    fw::Getkey* outside = text("outside", QStringLiteral("盤商等級"));
    auto* levelRow = new QHBoxLayout;
    levelRow->addWidget(text("taccount", QStringLiteral("帳        號")), 1);
    levelRow->addWidget(outside, 1);
    levelRow->addWidget(new QLabel(QStringLiteral("(0～ 5)"), form()));
    fields()->addLayout(levelRow);

    auto* salesRow = new QHBoxLayout;
    salesRow->addWidget(text("countryno", QStringLiteral("國  家  別")), 1);
    salesRow->addWidget(new QLabel(QStringLiteral("業務代號"), form()));
    auto* sales = new fw::Combo(form());
    sales->setObjectName(s("salesno"));
    sales->setEditable(true);
    // Loaded once at opening; the box and the name label below both work from this list, so no
    // further query runs when the code changes.
    const QVector<QVariantList> reps = database().rows(s("SELECT salesno, salesname FROM st.sales ORDER BY salesno"));
    for (const QVariantList& r : reps) sales->addItem(r.value(0).toString(), r.value(0).toString());
    sales->bind(s("ctm_uv"), s("salesno"));
    salesRow->addWidget(sales, 1);
    salesRow->addWidget(new QLabel(QStringLiteral("業務名稱"), form()));
    auto* salesName = new QLabel(form());
    salesName->setObjectName(s("salesname"));
    salesRow->addWidget(salesName, 1);
    fields()->addLayout(salesRow);
    connect(sales, &QComboBox::currentTextChanged, this, [reps, salesName](const QString& code) {
        for (const QVariantList& r : reps)
            if (r.value(0).toString() == code.trimmed()) salesName->setText(r.value(1).toString());
    });

    auto* remRow = new QHBoxLayout;
    remRow->addWidget(new QLabel(QStringLiteral("備        註"), form()));
    auto* rem = new fw::Textget(form());
    rem->setObjectName(s("rem"));
    rem->bind(s("ctm_uv"), s("rem"));
    remRow->addWidget(rem, 1);
    fields()->addLayout(remRow);

    // Written to the row, not to the field: the refresh() in finish() brings it to the bound
    // control.
    if (db::Cursor* row = session().cursor(s("ctm_uv")); row && row->hasRow())
        row->setValue(s("ctmno"), args.as<rt::OpenAt>().key.trimmed());
    finish(args, fw::ModeNew);
}

// Appends the picked text to what the field holds instead of replacing it. For the company address
// it also fills a blank postal code from the first three characters if they form a nonzero number:
// a pick starting "104" sets "104", one starting "000" or with letters sets nothing.
void NewCtm::pickAddress(fw::Getkey* field) {
    const fw::WindowAnswer a = fw::callWindow(s("getaddr"), {}, this);
    if (a.picked() && !a.value.startsWith(QLatin1String("NOSHOW"))) {
        field->setValue(field->text1()->text().trimmed() + a.value.trimmed());
        if (field == m_addresses.value(1)) {
            auto* area = qobject_cast<fw::Getkey*>(this->field(s("areano")));
            bool number = false;
            const int code = a.value.trimmed().left(3).toInt(&number);
            if (area && area->text1()->text().trimmed().isEmpty() && number && code != 0)
                area->setValue(a.value.trimmed().left(3));
        }
    }
    field->text1()->setFocus(Qt::OtherFocusReason);
    field->text1()->end(false);
}

// Handles F4 to F9 in the address fields and passes other events to the base. The range test
// relies on Qt numbering these keys consecutively.
bool NewCtm::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return QuickAdd::eventFilter(watched, e);
    const int key = static_cast<QKeyEvent*>(e)->key();
    if (key < Qt::Key_F4 || key > Qt::Key_F9) return QuickAdd::eventFilter(watched, e);
    // Accepting the ShortcutOverride makes Qt deliver the key as a normal KeyPress instead of
    // firing a shortcut on it; the copying is done only on that second event.
    e->accept();
    if (e->type() == QEvent::ShortcutOverride) return true;
    fw::Getkey* self = nullptr;
    for (fw::Getkey* f : m_addresses)
        if (f->text1() == watched) self = f;
    if (!self) return false;
    // F4 fills blanks only: with just the invoice address filled, it copies that to company and
    // delivery 1, while delivery 2 and 3 stay as they are.
    if (key == Qt::Key_F4) {
        // Into whichever of invoice, company and delivery 1 are blank.
        const QString t = self->text1()->text();
        for (int i = 0; i < 3; ++i)
            if (m_addresses[i]->text1()->text().trimmed().isEmpty()) m_addresses[i]->setValue(t);
    } else {
        // F5 to F9 map to positions 0 to 4, so F7 gives 2, delivery 1. Unlike F4 this overwrites
        // the field. The range test above keeps the index within the five fields.
        self->setValue(m_addresses[key - Qt::Key_F5]->text1()->text());
    }
    return true;
}

// ---- newgoods ----

NewGoods::NewGoods(const rt::WindowArgs& args) : QuickAdd(QStringLiteral("貨品資料線上新增"), s("goods_uv"), s("goodno")) {
    rt::fillNumberPictures();
    const QString costPicture = rt::getimk(14, setting::decimals::wizardPrice());
    fw::Getkey* code = text("goodno", QStringLiteral("貨品代號"));
    // The code is fixed by the opener; it identifies the row to save and the goods the barcode
    // check leaves out.
    code->setEnabled(false);
    fields()->addWidget(code);
    fields()->addLayout(pair(text("goodname", QStringLiteral("貨品名稱")), text("spec", QStringLiteral("貨品規格"))));
    fw::Getkey* safe = text("safeqty", QStringLiteral("安全庫存"));
    safe->text1()->setPicture(rt::getimk(13, setting::decimals::wizardQuantity()));
    fields()->addLayout(pair(safe, text("stocks", QStringLiteral("存放位置"))));
    fw::Getkey* cost = text("cost", QStringLiteral("平均成本"));
    fw::Getkey* scost = text("scost", QStringLiteral("標準成本"));
    cost->text1()->setPicture(costPicture);
    scost->text1()->setPicture(costPicture);
    fields()->addLayout(pair(cost, scost));
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(new QLabel(QStringLiteral("類別"), form()));
    auto* kind = new fw::Combo(form());
    kind->setObjectName(s("kindno"));
    for (const QVariantList& r : database().rows(s("SELECT kindno FROM st.kind ORDER BY kindno")))
        kind->addItem(r.value(0).toString(), r.value(0).toString());
    kind->bind(s("goods_uv"), s("kindno"));
    kindRow->addWidget(kind, 1);
    kindRow->addWidget(text("unit", QStringLiteral("計量單位")), 1);
    kindRow->addWidget(text("gw", QStringLiteral("單位重量")), 1);
    fields()->addLayout(kindRow);
    for (int n = 1; n <= 2; ++n) {
        fw::Getkey* unit = text(n == 1 ? "punit1" : "punit2", n == 1 ? QStringLiteral("大  單  位") : QStringLiteral("中  單  位"));
        fw::Getkey* quan = text(n == 1 ? "pquan1" : "pquan2", QStringLiteral("換  算  值"));
        quan->text1()->setPicture(s("99999.9999"));
        fields()->addLayout(pair(unit, quan));
    }
    fw::Getkey* barcode = text("gbarcode", QStringLiteral("條碼編號"));
    fields()->addLayout(pair(text("discrate", QStringLiteral("折        數")), barcode));
    fields()->addWidget(text("sgoodno", QStringLiteral("原廠貨號")));
    auto* descRow = new QHBoxLayout;
    descRow->addWidget(new QLabel(QStringLiteral("產品描述"), form()));
    auto* desc = new fw::Textget(form());
    desc->setObjectName(s("desc2"));
    desc->bind(s("goods_uv"), s("desc2"));
    descRow->addWidget(desc, 1);
    fields()->addLayout(descRow);

    const QString goodno = args.as<rt::OpenAt>().key.trimmed();
    // Only warns, so a shared barcode can still be saved. A blank barcode is not looked up, the
    // row's own code is left out, and with several matches the ordering makes the lowest code the
    // one named.
    connect(barcode->text1(), &QLineEdit::editingFinished, this, [this, barcode, goodno] {
        const QString typed = codepage::rtrim(barcode->text1()->text());
        if (typed.trimmed().isEmpty()) return;
        const QVariant other = database().scalar(
            s("SELECT goodno FROM st.goods WHERE gbarcode = ? AND goodno <> ? ORDER BY goodno"), {typed, goodno});
        if (!other.toString().isEmpty())
            msgbox(QStringLiteral("S 有相同之條碼編號,貨品代號為 ") + other.toString());
    });
    if (db::Cursor* row = session().cursor(s("goods_uv")); row && row->hasRow()) row->setValue(s("goodno"), goodno);
    finish(args, fw::ModeEdit);
}

// The wrapper tests the right at each opening, not at registration. It asks for the right of the
// master window, "ctm" or "goods", not of the name being registered. A refusal returns null in
// place of a window.
void registerQuickAdd() {
    const auto guarded = [](const char* master, auto make) {
        return [master, make](const rt::WindowArgs& a) -> QWidget* {
            if (!newRightOf(s(master))) {
                msgbox(QStringLiteral("S 您沒有新增此資料的權限"));
                return nullptr;
            }
            return fw::asModal(make(a));
        };
    };
    rt::registerWindow(s("newctm"), guarded("ctm", [](const rt::WindowArgs& a) { return new NewCtm(a); }));
    rt::registerWindow(s("newgoods"), guarded("goods", [](const rt::WindowArgs& a) { return new NewGoods(a); }));
}

}  // namespace zq::shipments
