/*
 * Runs the supplier master window and the small dialog that asks which supplier to copy from. A
 * record description lists the fields and buttons; the base window builds them, and the
 * constructor then finds them by name and connects them. Starting a new record or an edit turns
 * the address pickers on, while undoing or saving turns them off. Copying needs input mode and a
 * filled supplier code: the dialog returns another code, that supplier's stored row is read, its
 * values go into the current row and the controls are refreshed.
 */
#include "masterdata/sup.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/state.h"

namespace zq::md {

namespace {

const QString kAlias = QStringLiteral("sup");
const QString kAddressTip = QStringLiteral("F4覆製全部,F5發票地址,F6公司地止,F7工廠地址");
// The order here is shared: index 0 invoice, 1 company, 2 factory. The captions, the buttons
// addrbtn1 to addrbtn3, `m_address`, `m_pickers` and the keys F5 to F7 all count on it, so a
// change of order must be made in all of them.
const char* const kAddressColumns[3] = {"addressr", "addressc", "addresss"};


}  // namespace

namespace {

// Called from the constructor's initializer list, before the base window exists. `w` may therefore
// only be captured here for later use, not called.
fw::RecordDesc supDesc(SupWindow* w) {
    using fw::Control;
    fw::RecordDesc d{.name = QStringLiteral("sup"),
                     .title = QStringLiteral("廠商基本資料管理系統"),
                     .table = kAlias,
                     .tag = QStringLiteral("supn"),
                     .key = QStringLiteral("supno"),
                     .keyCaption = QStringLiteral("廠商代號"),
                     .keyPick = QStringLiteral("seeksup"),
                     .queryWindow = QStringLiteral("supssfmt"),
                     .browseWindow = QStringLiteral("looksupbrs"),
                     .printWindow = QStringLiteral("psup"),
                     .dated = true,
                     .phoneStatus = true,
                     .helpBar = true,
                     .helpTopic = QStringLiteral("CH04"),
                     .pxytype = 3};
    int col = 0;  // name, addresses and contacts, then the trade terms
    // Takes `col` by reference, so each field lands in the column that is current when it is
    // added. Setting `col` to 1 further down moves all later fields to the second column.
    auto input = [&](const char* column, const char* caption, bool phrase = false, bool beside = false) {
        d.fields << fw::FieldDesc{.column = QString::fromLatin1(column),
                                  .caption = QString::fromUtf8(caption),
                                  .col = col,
                                  .beside = beside,
                                  .phrase = phrase};
    };
    input("supname", "廠商名稱");
    // The field is looked up by name, so it has to be added before its handler or tip can be set.
    d.field(u"supname").left = [w] { w->fillShortName(); };
    const char* addressCaptions[3] = {"發票地址", "公司地址", "工廠地址"};
    for (int i = 0; i < 3; ++i) {
        input(kAddressColumns[i], addressCaptions[i], true);
        d.field(QString::fromLatin1(kAddressColumns[i])).tip = kAddressTip;
        // The buttons are numbered from 1 while the columns count from 0: addrbtn1 belongs to
        // `addressr`. The constructor builds the same names to find them. They start disabled, as
        // no record is being edited yet; setPickers turns them on.
        d.buttons << fw::ButtonDesc{.name = QStringLiteral("addrbtn%1").arg(i + 1),
                                    .caption = QStringLiteral("..."),
                                    .tip = QStringLiteral("按此鈕將出現地址輸入法"),
                                    .beside = QString::fromLatin1(kAddressColumns[i]),
                                    .enabled = false};
    }
    input("idno", "統一編號");
    input("shortname", "簡        稱");
    input("president", "負  責  人");
    input("attention", "聯  絡  人");
    input("tel1", "電        話", true);
    input("tel2", "/", true, true);
    input("mobtel", "行        動");
    input("fax1", "傳        真", true);
    input("fax2", "/", true, true);
    input("email", "E_MAIL");
    col = 1;
    input("areano", "郵遞區號");
    input("datadate", "建檔日期");
    d.field(u"datadate").calendar = true;
    input("curtype", "幣        別");
    input("countryno", "國  家  別");
    input("credit", "信用額度");
    d.fields << fw::FieldDesc{.column = QStringLiteral("paytype"),
                              .caption = QStringLiteral("付款方式"),
                              .control = Control::Options,
                              .col = col,
                              .options = {QStringLiteral("貨到"), QStringLiteral("月結")}};
    // Has no caption of its own: the spin box follows the payment options and is explained by the
    // text after it, as in "30 天期票".
    d.fields << fw::FieldDesc{.column = QStringLiteral("payday"),
                              .control = Control::Spin,
                              .col = col,
                              .after = QStringLiteral("天期票"),
                              .min = 0,
                              .max = 999};
    d.fields << fw::FieldDesc{.column = QStringLiteral("debtday"),
                              .caption = QStringLiteral("結 帳 日"),
                              .control = Control::Spin,
                              .col = col,
                              .min = 0,
                              .max = 31};
    d.fields << fw::FieldDesc{.column = QStringLiteral("rem"),
                              .caption = QStringLiteral("備        註"),
                              .control = Control::Memo,
                              .col = col,
                              .phrase = true};
    // Inputs left to the screen script: hidden and bound to nothing.
    for (int i = 1; i <= 5; ++i)
        d.fields << fw::FieldDesc{.column = QStringLiteral("getkeyc%1").arg(i),
                                  .caption = QStringLiteral("自定(C%1)").arg(i),
                                  .col = col,
                                  .unbound = true,
                                  .hidden = true};
    d.buttons << fw::ButtonDesc{.name = QStringLiteral("calebtn"),
                                .tip = QStringLiteral("萬年曆"),
                                .picture = QStringLiteral("zqcala.bmp"),
                                .beside = QStringLiteral("datadate")};
    d.buttons << fw::ButtonDesc{.name = QStringLiteral("copybtn"), .caption = QStringLiteral("複製"), .accessKey = u'Q'};
    d.buttons << fw::ButtonDesc{.name = QStringLiteral("mailbtn"), .caption = QStringLiteral("傳郵件")};
    return d;
}

}  // namespace

// Everything is connected before finish() is called, so the handlers are in place when the window
// opens at the requested supplier.
SupWindow::SupWindow(const rt::WindowArgs& args) : RecordWindow(supDesc(this)) {
    for (int i = 0; i < 3; ++i) {
        m_address[i] = field(QString::fromLatin1(kAddressColumns[i]));
        // The filter sits on the inner text box, because that is the object which receives the
        // keys; eventFilter compares `watched` with the same pointer.
        m_address[i]->text1()->installEventFilter(this);
        m_pickers[i] = button(QStringLiteral("addrbtn%1").arg(i + 1));
        // `i` is captured by value, so each button keeps its own address index after the loop has
        // ended.
        connect(m_pickers[i], &QPushButton::clicked, this, [this, i] { pickAddress(i); });
    }
    connect(button(QStringLiteral("calebtn")), &QPushButton::clicked, this, [this] { calendarFor(QStringLiteral("datadate")); });
    connect(button(QStringLiteral("copybtn")), &QPushButton::clicked, this, &SupWindow::copy);
    connect(button(QStringLiteral("mailbtn")), &QPushButton::clicked, this, &SupWindow::mail);

    // These three handlers carry out the record action themselves after switching the pickers. One
    // that only switched the pickers would leave its button without the action.
    cmd()->setClick(QStringLiteral("newbtn"), [this] {
        setPickers(true);
        newRecord();
    });
    cmd()->setClick(QStringLiteral("editbtn"), [this] {
        setPickers(true);
        cmd()->doEdit();
    });
    cmd()->setClick(QStringLiteral("abortbtn"), [this] {
        setPickers(false);
        cmd()->doUndo();
    });

    const auto request = args.as<SupRequest>();
    rt::WindowArgs at = args;
    // finish() gets a copy of the arguments whose request holds the code alone. The fourth text is
    // used just below, for the modality.
    at.request = rt::OpenAt{request.code};
    finish(at);
    // Code "A01" with a blank fourth text opens modal; "A01" with fourth text "X", or a code of
    // blanks only, does not.
    if (!request.code.trimmed().isEmpty() && request.fourth.trimmed().isEmpty())
        setWindowModality(Qt::ApplicationModal);
}

fw::Textget* SupWindow::remarks() const { return control<fw::Textget>(QStringLiteral("rem")); }

// The save button gets no handler in the constructor, so this is where the pickers go off when a
// record is saved. It returns true in every case and so does not refuse a save.
bool SupWindow::saving() {
    setPickers(false);
    endPhoneStatus();
    return true;
}

void SupWindow::setPickers(bool on) {
    for (QPushButton* b : m_pickers) b->setEnabled(on);
}

// A short name already present is kept. The limit of 8 counts a Chinese character as two:
// "ABC電子公司" gives "ABC電子", since 3 + 2 + 2 is 7 and the next character would make 9.
void SupWindow::fillShortName() {
    if (!table().hasRow()) return;
    if (!table().text(QStringLiteral("shortname")).trimmed().isEmpty()) return;
    const QString name = table().text(QStringLiteral("supname"));
    field(QStringLiteral("shortname"))->setValue(codepage::big5Left(name, 8).trimmed());
}

// F4 pushes this address into the others, F5 to F7 pull one of the others into this one. The
// caller checks the input mode; this method does not.
void SupWindow::addressKey(int index, int key) {
    fw::Getkey* own = m_address[index];
    if (key == Qt::Key_F4) {
        const QString text = own->text1()->text();
        if (text.trimmed().isEmpty()) return;
        // Only blank addresses are filled, so F4 cannot overwrite one that was already typed.
        for (fw::Getkey* g : m_address)
            if (g != own && g->text1()->text().trimmed().isEmpty()) g->setValue(text);
        return;
    }
    // Qt numbers the function keys in sequence, so the difference is an address index: F6 gives 1,
    // the company address. Unlike F4, this replaces the field's text even when it is filled. The
    // key for the field's own address does nothing.
    const int from = key - Qt::Key_F5;  // F5 invoice, F6 company, F7 factory
    if (from >= 0 && from < 3 && from != index) own->setValue(m_address[from]->text1()->text());
}

// Qt first sends ShortcutOverride for a key that could be a shortcut. Accepting it makes the key
// arrive as an ordinary KeyPress, which is handled in the second pass.
bool SupWindow::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::ShortcutOverride || e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key >= Qt::Key_F3 && key <= Qt::Key_F7) {
            for (int i = 0; i < 3; ++i) {
                if (watched != m_address[i]->text1()) continue;
                if (e->type() == QEvent::ShortcutOverride) {
                    e->accept();  // the window's function keys (F3 to F7) stay out of these fields
                    return true;
                }
                // F3 is swallowed without effect, and so are F4 to F7 outside input mode.
                // Returning true keeps the key from going any further in all these cases.
                if (key != Qt::Key_F3 && fw::inputMode(pcondflag())) addressKey(i, key);
                return true;
            }
        }
    }
    return StdForms::eventFilter(watched, e);
}

// The company address also supplies a blank postal code. Answer "100台北市" sets `areano` to "100";
// "台北市" or "000台北市" leaves it empty, as the first three characters must form a number other than
// zero. A postal code already present is kept.
void SupWindow::takeAddress(int index, const QString& answer) {
    if (index == 1 && table().hasRow() && table().text(QStringLiteral("areano")).trimmed().isEmpty()) {
        const QString head = answer.left(3);
        bool ok = false;
        const int n = head.toInt(&ok);
        field(QStringLiteral("areano"))->setValue(ok && n != 0 ? head : QString());
    }
    // The whole answer is handed on, leading digits included, for whichever address was picked.
    appendAddress(m_address[index]->text1(), answer);
}

void SupWindow::pickAddress(int index) {
    const fw::WindowAnswer answer = fw::callWindow(QStringLiteral("getaddr"), {}, this);
    // A window that opened but was left without a choice still reaches takeAddress, with an empty
    // answer. Only a window that did not open is skipped.
    if (answer.opened()) takeAddress(index, answer.picked() ? answer.value : QString());
}

void SupWindow::mail() {
    // Mail can be started only outside input mode. The request below takes its texts from the
    // controls, not from the table row.
    if (!mailWizardOn() || fw::inputMode(pcondflag())) return;
    rt::openWindow(QStringLiteral("addmail"), 0, 0,
                   PartyRequest{QStringLiteral("廠商"), key()->text1()->text(),
                                field(QStringLiteral("supname"))->text1()->text(),
                                field(QStringLiteral("email"))->text1()->text()});
}

void SupWindow::copy() {
    if (!fw::inputMode(pcondflag()) || !table().hasRow()) return;
    // The code is not among the copied columns, so it must be filled in first.
    if (table().text(QStringLiteral("supno")).trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 廠商代號無法為空白"));
        return;
    }
    const fw::WindowAnswer code = fw::callWindow(QStringLiteral("supcopy"), {}, this);
    if (!code.picked() || code.value.isEmpty()) return;
    // The result is not used: a code without a stored row leaves the current supplier unchanged,
    // with no message.
    copyFrom(code.value);
}

// Overwrites the listed columns of the current row, including filled ones. `supno`, `areano` and
// `datadate` are not in the list, so this supplier keeps its own.
bool SupWindow::copyFrom(const QString& code) {
    static const QStringList columns = {
        QStringLiteral("supname"),  QStringLiteral("addressr"),  QStringLiteral("addressc"), QStringLiteral("addresss"),
        QStringLiteral("email"),    QStringLiteral("tel1"),      QStringLiteral("tel2"),     QStringLiteral("fax1"),
        QStringLiteral("fax2"),     QStringLiteral("paytype"),   QStringLiteral("payday"),   QStringLiteral("debtday"),
        QStringLiteral("rem"),      QStringLiteral("idno"),      QStringLiteral("shortname"), QStringLiteral("president"),
        QStringLiteral("attention"), QStringLiteral("mobtel"),   QStringLiteral("credit"),   QStringLiteral("curtype"),
        QStringLiteral("countryno")};
    // The row as stored: edits not yet saved elsewhere are not seen.
    const QVector<QVariantList> found = database().rows(
        QStringLiteral("SELECT %1 FROM st.sup WHERE supno = ?").arg(columns.join(QStringLiteral(", "))),
        {lookupKey(code)});
    if (found.isEmpty() || !table().hasRow()) return false;
    // Values are matched by position: the SELECT is built from the same list, so value `i` belongs
    // to `columns[i]`. A column added to the list is read and copied without further changes.
    for (int i = 0; i < columns.size(); ++i) table().setValue(columns[i], found.first().value(i));
    // The values went into the table row, not the controls, so the window has to be refreshed to
    // show them.
    refresh();
    return true;
}

SupCopy::SupCopy(const rt::WindowArgs& args) : StdForms(QStringLiteral("supcopy"), false) {
    setWindowTitle(QStringLiteral("廠商資料拷貝視窗"));
    auto* l = new QVBoxLayout(form());
    m_key = new fw::Fgetkey(form());
    m_key->setObjectName(QStringLiteral("fgetkey1"));
    m_key->setCaption(QStringLiteral("廠商代號"));
    m_key->pshowform = QStringLiteral("seeksup");
    m_key->pshowselect = kAlias;
    m_key->pshoworder = QStringLiteral("supn");
    m_key->pshowkey = QStringLiteral("supno");
    // The field definition comes from the supplier table itself, so the code typed here has the
    // width of the stored key. The same width goes to copyButtons.
    const db::FieldDef code = *database().findTable(QStringLiteral("st"), kAlias)->field(QStringLiteral("supno"));
    m_key->text1()->setFieldDef(code);
    l->addWidget(m_key);
    const fw::OkQuit buttons = copyButtons(this, l, m_key, code.width);
    m_ok = buttons.ok;
    m_cancel = buttons.quit;
    initialize(args);
    // This dialog has no new or edit button to start input, so it is put in edit mode at once.
    setPcondflag(fw::ModeEdit);
}

}  // namespace zq::md
