#include "masterdata/sup.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

#include "framework/gendbc.h"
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
const char* const kAddressColumns[3] = {"addressr", "addressc", "addresss"};

bool editing(int mode) { return mode == fw::ModeNew || mode == fw::ModeEdit; }

}  // namespace

SupWindow::SupWindow(const rt::WindowArgs& args)
    : RecordWindow(QStringLiteral("sup"), kAlias, QStringLiteral("supno"), 10, &rt::state().cSupno) {
    setWindowTitle(QStringLiteral("廠商基本資料管理系統"));
    pxytype = 3;
    rt::init(2);

    db::Cursor& t = session().openTable(QStringLiteral("st"), kAlias);
    t.setOrderTag(QStringLiteral("supn"));
    t.top();

    const RecordFrame frame = buildRecordFrame(form(), {.caption = QStringLiteral("廠商代號"),
                                                       .showform = QStringLiteral("seeksup"),
                                                       .showselect = kAlias,
                                                       .showorder = QStringLiteral("supn"),
                                                       .alias = kAlias,
                                                       .column = QStringLiteral("supno")});
    QGridLayout* grid = frame.grid;
    m_cmd = frame.cmd;
    m_nav = frame.nav;
    m_key = frame.key;

    int row = 1;
    auto addField = [&](const QString& column, const QString& caption, bool phrases, int col = 0) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(column);
        g->setCaption(caption);
        g->penablephrase = phrases;
        g->bind(kAlias, column);
        m_fields << g;
        grid->addWidget(g, col == 0 ? row++ : row - 1, col);
        return g;
    };
    addField(QStringLiteral("supname"), QStringLiteral("廠商名稱"), false);
    const char* addressCaptions[3] = {"發票地址", "公司地址", "工廠地址"};
    for (int i = 0; i < 3; ++i) {
        m_address[i] = addField(QString::fromLatin1(kAddressColumns[i]), QString::fromUtf8(addressCaptions[i]), true);
        m_address[i]->text1()->setToolTip(kAddressTip);
        m_address[i]->text1()->installEventFilter(this);
        auto* b = new QPushButton(QStringLiteral("..."), form());
        b->setObjectName(QStringLiteral("addrbtn%1").arg(i + 1));
        b->setToolTip(QStringLiteral("按此鈕將出現地址輸入法"));
        b->setEnabled(false);
        connect(b, &QPushButton::clicked, this, [this, i] { pickAddress(i); });
        m_pickers[i] = b;
        grid->addWidget(b, row - 1, 1);
    }
    addField(QStringLiteral("idno"), QStringLiteral("統一編號"), false);
    addField(QStringLiteral("shortname"), QStringLiteral("簡        稱"), false);
    addField(QStringLiteral("president"), QStringLiteral("負  責  人"), false);
    addField(QStringLiteral("attention"), QStringLiteral("聯  絡  人"), false);
    addField(QStringLiteral("tel1"), QStringLiteral("電        話"), true);
    addField(QStringLiteral("tel2"), QStringLiteral("/"), true, 1);
    addField(QStringLiteral("mobtel"), QStringLiteral("行        動"), false);
    addField(QStringLiteral("fax1"), QStringLiteral("傳        真"), true);
    addField(QStringLiteral("fax2"), QStringLiteral("/"), true, 1);
    addField(QStringLiteral("email"), QStringLiteral("E_MAIL"), false);
    addField(QStringLiteral("areano"), QStringLiteral("郵遞區號"), false);
    fw::Getkey* date = addField(QStringLiteral("datadate"), QStringLiteral("建檔日期"), false);
    date->penablecalendar = true;
    addField(QStringLiteral("curtype"), QStringLiteral("幣        別"), false);
    addField(QStringLiteral("countryno"), QStringLiteral("國  家  別"), false);
    addField(QStringLiteral("credit"), QStringLiteral("信用額度"), false);

    grid->addWidget(new fw::Slabel(QStringLiteral("付款方式"), form()), row, 0);
    auto* pay = new fw::Opkey(form());
    pay->setObjectName(QStringLiteral("paytype"));
    pay->setOptions({QStringLiteral("貨到"), QStringLiteral("月結")});
    pay->bind(kAlias, QStringLiteral("paytype"));
    grid->addWidget(pay, row++, 1);
    auto* payday = new fw::Spin(form());
    payday->setObjectName(QStringLiteral("payday"));
    payday->bind(kAlias, QStringLiteral("payday"));
    payday->setRange(0, 999);
    grid->addWidget(payday, row, 0);
    grid->addWidget(new fw::Slabel(QStringLiteral("天期票"), form()), row++, 1);
    grid->addWidget(new fw::Slabel(QStringLiteral("結 帳 日"), form()), row, 0);
    auto* debtday = new fw::Spin(form());
    debtday->setObjectName(QStringLiteral("debtday"));
    debtday->bind(kAlias, QStringLiteral("debtday"));
    debtday->setRange(0, 31);
    grid->addWidget(debtday, row++, 1);

    grid->addWidget(new fw::Slabel(QStringLiteral("備        註"), form()), row, 0);
    m_rem = new fw::Textget(form());
    m_rem->setObjectName(QStringLiteral("rem"));
    m_rem->penablephrase = true;
    m_rem->bind(kAlias, QStringLiteral("rem"));
    grid->addWidget(m_rem, row++, 1);

    // Inputs left to the screen script: hidden and bound to nothing.
    for (int i = 1; i <= 5; ++i) {
        auto* g = new fw::Getkey(form());
        g->setObjectName(QStringLiteral("getkeyc%1").arg(i));
        g->setCaption(QStringLiteral("自定(C%1)").arg(i));
        g->hide();
        grid->addWidget(g, row++, 0);
    }

    auto* copybtn = new fw::Scmdbtn(QStringLiteral("複製"), form());
    copybtn->setObjectName(QStringLiteral("copybtn"));
    fw::setAccessKey(copybtn, u'Q');
    connect(copybtn, &QPushButton::clicked, this, &SupWindow::copy);
    grid->addWidget(copybtn, row, 1);
    auto* mailbtn = new fw::Scmdbtn(QStringLiteral("傳郵件"), form());
    mailbtn->setObjectName(QStringLiteral("mailbtn"));
    connect(mailbtn, &QPushButton::clicked, this, &SupWindow::mail);
    grid->addWidget(mailbtn, row++, 0);

    auto* help = new fw::Fhelp(form());
    help->ptopic = QStringLiteral("CH04");
    frame.outer->addWidget(help);

    connect(m_fields.first()->text1(), &QLineEdit::editingFinished, this, &SupWindow::fillShortName);
    checkPickedCodes(m_key);

    m_cmd->ptablename = m_nav->ptablename = kAlias;
    m_cmd->pitemtable.fill(QString());
    m_nav->pitemtable.fill(QString());
    m_cmd->pmainfield = m_nav->pmainkey = QStringLiteral("supno");
    m_cmd->setClick(QStringLiteral("newbtn"), [this] { newRecord(); });
    m_cmd->setClick(QStringLiteral("editbtn"), [this] { editRecord(); });
    m_cmd->setClick(QStringLiteral("savebtn"), [this] { saveRecord(); });
    m_cmd->setClick(QStringLiteral("abortbtn"), [this] {
        setPickers(false);
        m_cmd->doUndo();
    });
    m_cmd->setClick(QStringLiteral("closebtn"), [this] {
        endTelStatus();
        m_cmd->doClose();
    });
    m_nav->browseAction = [this] { browse(); };
    m_cmd->seekprg = [this] { queryRecord(QStringLiteral("supssfmt")); };
    m_cmd->printprg = [this] { fw::callWindow(QStringLiteral("psup"), {}, this); };

    initialize(args);

    const QString code = args.extra.value(0).toString();
    if (!code.trimmed().isEmpty()) {
        const QString fourth = args.extra.value(1).toString();
        if (args.extra.size() < 2 || fourth.trimmed().isEmpty()) setWindowModality(Qt::ApplicationModal);
        seekOrTop(code);
    }
    startTelStatus();
}

db::Cursor& SupWindow::table() { return session().at(kAlias); }

fw::Getkey* SupWindow::field(const QString& column) const {
    for (fw::Getkey* g : m_fields)
        if (g->objectName() == column) return g;
    return nullptr;
}

void SupWindow::setPickers(bool on) {
    for (QPushButton* b : m_pickers) b->setEnabled(on);
}

void SupWindow::newRecord() {
    setPickers(true);
    newDatedRecord(m_cmd);
}

void SupWindow::editRecord() {
    setPickers(true);
    m_cmd->doEdit();
}

void SupWindow::saveRecord() {
    if (!table().hasRow() || table().text(QStringLiteral("supno")).trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 廠商代號無法為空白,故不可存檔"));
        return;
    }
    setPickers(false);
    endTelStatus();
    m_cmd->doSave();
}

void SupWindow::browse() { browseRecords(QStringLiteral("looksupbrs")); }

void SupWindow::fillShortName() {
    if (!editing(pcondflag()) || !table().hasRow()) return;
    if (!table().text(QStringLiteral("shortname")).trimmed().isEmpty()) return;
    const QString name = table().text(QStringLiteral("supname"));
    field(QStringLiteral("shortname"))->setValue(codepage::big5Left(name, 8).trimmed());
}

void SupWindow::addressKey(int index, int key) {
    fw::Getkey* own = m_address[index];
    if (key == Qt::Key_F4) {
        const QString text = own->text1()->text();
        if (text.trimmed().isEmpty()) return;
        for (fw::Getkey* g : m_address)
            if (g != own && g->text1()->text().trimmed().isEmpty()) g->setValue(text);
        return;
    }
    const int from = key - Qt::Key_F5;  // F5 invoice, F6 company, F7 factory
    if (from >= 0 && from < 3 && from != index) own->setValue(m_address[from]->text1()->text());
}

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
                if (key != Qt::Key_F3 && editing(pcondflag())) addressKey(i, key);
                return true;
            }
        }
    }
    return StdForms::eventFilter(watched, e);
}

void SupWindow::takeAddress(int index, const QString& answer) {
    if (index == 1 && table().hasRow() && table().text(QStringLiteral("areano")).trimmed().isEmpty()) {
        const QString head = answer.left(3);
        bool ok = false;
        const int n = head.toInt(&ok);
        field(QStringLiteral("areano"))->setValue(ok && n != 0 ? head : QString());
    }
    appendAddress(m_address[index]->text1(), answer);
}

void SupWindow::pickAddress(int index) {
    const std::optional<QString> answer = fw::callWindow(QStringLiteral("getaddr"), {}, this);
    if (answer) takeAddress(index, *answer);
}

void SupWindow::mail() {
    if (!mailWizardOn() || editing(pcondflag())) return;
    setMailVariables(QStringLiteral("廠商"), m_key->text1()->text(), field(QStringLiteral("supname"))->text1()->text(),
                     field(QStringLiteral("email"))->text1()->text());
    if (rt::isWindowRegistered(QStringLiteral("addmail"))) rt::openWindow(QStringLiteral("addmail"));
}

void SupWindow::copy() {
    if (!editing(pcondflag()) || !table().hasRow()) return;
    if (table().text(QStringLiteral("supno")).trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 廠商代號無法為空白"));
        return;
    }
    const std::optional<QString> code = fw::callWindow(QStringLiteral("supcopy"), {}, this);
    if (!code || code->isEmpty()) return;
    copyFrom(*code);
}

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
        {codepage::big5Pad(code, 10).trimmed()});
    if (found.isEmpty() || !table().hasRow()) return false;
    for (int i = 0; i < columns.size(); ++i) table().setValue(columns[i], found.first().value(i));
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
    m_key->text1()->setFieldDef(db::FieldDef::parse(QStringLiteral("supno C(10)")));
    l->addWidget(m_key);
    auto* buttons = new QHBoxLayout;
    l->addLayout(buttons);
    m_ok = new fw::Scmdbtn(QString(), form());
    m_ok->setObjectName(QStringLiteral("command1"));
    fw::setPicture(m_ok, QStringLiteral("zqsure.bmp"));
    m_cancel = new fw::Scmdbtn(QString(), form());
    m_cancel->setObjectName(QStringLiteral("command2"));
    fw::setPicture(m_cancel, QStringLiteral("zqquit.bmp"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        pkeyvalue = codepage::big5Pad(m_key->text1()->text(), 10);
        release();
    });
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        pkeyvalue.clear();
        release();
    });
    initialize(args);
    setPcondflag(fw::ModeEdit);
}

}  // namespace zq::md
