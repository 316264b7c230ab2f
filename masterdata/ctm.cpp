#include "masterdata/ctm.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QVBoxLayout>

#include "framework/gendbc.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "platform/db/cursor.h"
#include "runtime/init.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/state.h"
#include "runtime/tables.h"

namespace zq::md {

namespace {

const QString kAlias = QStringLiteral("ctm");
const QStringList kPlaces = {QStringLiteral("國內"), QStringLiteral("國外")};

bool editing(int mode) { return mode == fw::ModeNew || mode == fw::ModeEdit; }

// Opens `name` modally over the window when it is registered.
void callIfRegistered(const QString& name, QWidget* caller) {
    if (rt::isWindowRegistered(name)) fw::callWindow(name, {}, caller);
}

}  // namespace

CtmWindow::CtmWindow(const rt::WindowArgs& args)
    : RecordWindow(QStringLiteral("ctm"), kAlias, QStringLiteral("ctmno"), 10, &rt::state().cCtmno) {
    setWindowTitle(QStringLiteral("客戶基本資料管理系統"));
    rt::init(2);
    rt::state().cCtmno = QString(10, u' ');

    db::Cursor& t = session().openTable(QStringLiteral("st"), kAlias);
    t.setOrderTag(QStringLiteral("ctmn"));
    t.top();

    const RecordFrame frame = buildRecordFrame(form(), {.caption = QStringLiteral("客戶代號"),
                                                       .showform = QStringLiteral("seekctm"),
                                                       .showselect = kAlias,
                                                       .showorder = QStringLiteral("ctmn"),
                                                       .alias = kAlias,
                                                       .column = QStringLiteral("ctmno")});
    QVBoxLayout* outer = frame.outer;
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
    auto addBox = [&](const QString& column, int col) {
        auto* b = new fw::Stextbox(form());
        b->setObjectName(column);
        b->bind(kAlias, column);
        grid->addWidget(b, row - 1, col);
        return b;
    };
    auto addMemo = [&](const QString& column, const QString& caption) {
        grid->addWidget(new fw::Slabel(caption, form()), row, 0);
        auto* m = new fw::Textget(form());
        m->setObjectName(column);
        m->penablephrase = true;
        m->bind(kAlias, column);
        grid->addWidget(m, row++, 1);
        return m;
    };

    addField(QStringLiteral("abbrname"), QStringLiteral("英文簡稱"), false);
    addField(QStringLiteral("ectmname"), QStringLiteral("英文名稱"), true);
    addField(QStringLiteral("addr1"), QStringLiteral("英文地址"), true);
    for (int i = 2; i <= 4; ++i) addField(QStringLiteral("addr%1").arg(i), QString(), true);
    addField(QStringLiteral("areano"), QStringLiteral("區        別"), false);
    addField(QStringLiteral("president"), QStringLiteral("負  責  人"), true);
    addField(QStringLiteral("attention"), QStringLiteral("聯  絡  人"), true);
    addField(QStringLiteral("ctmname"), QStringLiteral("中文名稱"), true);
    addField(QStringLiteral("addressc"), QStringLiteral("中文地址"), true);
    m_rem = addMemo(QStringLiteral("rem"), QStringLiteral("備    註"));
    addField(QStringLiteral("email"), QStringLiteral("E - Mail "), true);
    addField(QStringLiteral("tel1"), QStringLiteral("電   話(1)"), true);
    addField(QStringLiteral("fax1"), QStringLiteral("傳   真(1)"), true, 1);
    addField(QStringLiteral("tel2"), QStringLiteral("電   話(2)"), true);
    addField(QStringLiteral("fax2"), QStringLiteral("傳   真(2)"), true, 1);
    grid->addWidget(new fw::Slabel(QStringLiteral("業務代號"), form()), row++, 0);
    addBox(QStringLiteral("salesno"), 1);
    fw::Getkey* dts = addField(QStringLiteral("dts"), QStringLiteral("資料來源"), false);
    dts->text1()->setEnabled(false);

    grid->addWidget(new fw::Slabel(QStringLiteral("地        域"), form()), row, 0);
    m_place = new fw::Opkey(form());
    m_place->setObjectName(QStringLiteral("placeno"));
    m_place->setOptions(kPlaces);
    grid->addWidget(m_place, row++, 1);

    addField(QStringLiteral("website"), QStringLiteral("Web Site"), true);
    addField(QStringLiteral("credit"), QStringLiteral("信用額度"), false);
    m_bank = addMemo(QStringLiteral("tbkname"), QStringLiteral("BANKING INFORMATION."));
    ++row;
    addBox(QStringLiteral("curtype"), 1)->setToolTip(QStringLiteral("請輸入幣別"));
    addField(QStringLiteral("datadate"), QStringLiteral("建檔日期"), false);
    auto* cale = new fw::Scmdbtn(form());
    cale->setObjectName(QStringLiteral("calebtn"));
    cale->setToolTip(QStringLiteral("萬年曆"));
    fw::setPicture(cale, QStringLiteral("zqcala.bmp"));
    connect(cale, &QPushButton::clicked, this, &CtmWindow::calendar);
    grid->addWidget(cale, row - 1, 1);
    addField(QStringLiteral("countryno"), QStringLiteral("國  家  別"), false);

    auto* buttons = new QHBoxLayout;
    outer->addLayout(buttons);
    auto addButton = [&](const char* name, const QString& caption, const QString& tip) {
        auto* b = new fw::Scmdbtn(caption, form());
        b->setObjectName(QString::fromLatin1(name));
        if (!tip.isEmpty()) b->setToolTip(tip);
        buttons->addWidget(b);
        return b;
    };
    connect(addButton("morebtn", QStringLiteral("MORE"), QStringLiteral("輸入其他資料欄位")), &QPushButton::clicked,
            this, &CtmWindow::openDetails);
    QPushButton* contacts = addButton("attenbtn", QString(), QStringLiteral("更多聯絡人資料"));
    fw::setPicture(contacts, QStringLiteral("zq_attention.jpg"));
    connect(contacts, &QPushButton::clicked, this, &CtmWindow::openContacts);
    connect(addButton("mailbtn", QStringLiteral("傳郵件"), {}), &QPushButton::clicked, this, &CtmWindow::mail);
    connect(addButton("msgbtn", QStringLiteral("留言"), {}), &QPushButton::clicked, this, &CtmWindow::message);
    connect(addButton("dialbtn", QStringLiteral("撥號"), {}), &QPushButton::clicked, this, &CtmWindow::dial);
    outer->addWidget(new fw::Fhelp(form()));

    connect(m_place, &fw::Opkey::valueChanged, this, [this](int id) {
        if (editing(pcondflag()) && table().hasRow() && id >= 1 && id <= kPlaces.size())
            table().setValue(QStringLiteral("placeno"), kPlaces.at(id - 1));
    });
    connect(this, &StdForms::refreshed, this, &CtmWindow::showPlace);
    checkPickedCodes(m_key);

    pfocus[7] = QStringLiteral("form1.ectmname");
    m_cmd->ptablename = m_nav->ptablename = kAlias;
    m_cmd->pitemtable.fill(QString());
    m_nav->pitemtable.fill(QString());
    m_cmd->pmainfield = m_nav->pmainkey = QStringLiteral("ctmno");
    m_cmd->setClick(QStringLiteral("newbtn"), [this] { newDatedRecord(m_cmd); });
    m_cmd->setClick(QStringLiteral("savebtn"), [this] { saveRecord(); });
    m_cmd->setClick(QStringLiteral("closebtn"), [this] {
        endTelStatus();
        m_cmd->doClose();
    });
    m_nav->browseAction = [this] { browse(); };
    m_cmd->seekprg = [this] { query(); };
    m_cmd->printprg = [this] { fw::callWindow(QStringLiteral("pctmcart"), {}, this); };

    initialize(args);

    const QString code = args.extra.value(0).toString();
    if (!code.trimmed().isEmpty()) seekOrTop(code);
    startTelStatus();
}

CtmWindow::~CtmWindow() { rt::state().cCtmno.clear(); }

db::Cursor& CtmWindow::table() { return session().at(kAlias); }

fw::Getkey* CtmWindow::field(const QString& column) const {
    for (fw::Getkey* g : m_fields)
        if (g->objectName() == column) return g;
    return nullptr;
}

fw::FieldEdit* CtmWindow::edit(const QString& column) const {
    if (fw::Getkey* g = field(column)) return g->text1();
    if (column == u"ctmno") return m_key->text1();
    return form()->findChild<fw::Stextbox*>(column);
}

QPushButton* CtmWindow::button(const QString& name) const { return form()->findChild<QPushButton*>(name); }

void CtmWindow::showPlace() {
    const QString place = table().hasRow() ? table().text(QStringLiteral("placeno")).trimmed() : QString();
    m_place->setValue(int(kPlaces.indexOf(place)) + 1);
}

void CtmWindow::saveRecord() {
    if (pcondflag() == fw::ModeNew && table().hasRow()) table().setValue(QStringLiteral("dts"), QStringLiteral("TR-出口貿易"));
    m_cmd->doSave();
}

QString CtmWindow::lookupKey(const QString& code) const {
    qsizetype n = code.size();
    while (n > 0 && code.at(n - 1).isSpace()) --n;
    return code.left(n);
}

void CtmWindow::query() { queryRecord(QStringLiteral("ctmsfmt")); }

void CtmWindow::browse() {
    browseRecords(QStringLiteral("lookctmbrs"));
    session().select(kAlias);
}

void CtmWindow::calendar() {
    if (!editing(pcondflag()) || !table().hasRow()) return;
    const std::optional<QString> answer =
        fw::callWindow(QStringLiteral("zqcalendar"), {table().value(QStringLiteral("datadate"))}, this);
    const QDate picked = answer ? QDate::fromString(answer->trimmed(), Qt::ISODate) : QDate();
    if (picked.isValid()) table().setValue(QStringLiteral("datadate"), picked);
    refresh();
}

void CtmWindow::setCustomerVariables() {
    const bool row = table().hasRow();
    auto value = [&](const char* column) { return row ? table().text(QString::fromLatin1(column)) : QString(); };
    setMailVariables(QStringLiteral("客戶"), value("ctmno"), value("ctmname"), value("email"));
}

void CtmWindow::mail() {
    if (editing(pcondflag()) || !mailWizardOn()) return;
    setCustomerVariables();
    callIfRegistered(QStringLiteral("addmail"), this);
    session().select(kAlias);
}

void CtmWindow::message() {
    if (editing(pcondflag())) return;
    if (rt::settings().getnmark(u'5', 1) == QLatin1String("0")) {
        msgbox(QStringLiteral("S請先開啟來電精靈功能"));
        return;
    }
    setCustomerVariables();
    callIfRegistered(QStringLiteral("addmsg"), this);
    session().select(kAlias);
}

QString CtmWindow::dialText(const QString& tel1, const QString& tel2, const QString& mobtel, const QString& tellist) {
    QString text;
    for (const QString& n : {tel1, tel2, mobtel})
        if (!n.trimmed().isEmpty()) text += n.trimmed() + u',';
    return text + tellist.trimmed();
}

QStringList CtmWindow::dialNumbers(const QString& text) {
    QStringList pieces = text.split(u',');
    pieces.removeLast();  // what follows the last comma
    return pieces;
}

void CtmWindow::dial() {
    if (editing(pcondflag())) return;
    if (rt::settings().getnmark(u'5', 1) == QLatin1String("0")) {
        msgbox(QStringLiteral("S請先開啟來電精靈功能"));
        return;
    }
    db::Cursor& t = table();
    const bool row = t.hasRow();
    auto value = [&](const char* column) { return row ? t.text(QString::fromLatin1(column)) : QString(); };
    const QString text = dialText(value("tel1"), value("tel2"), value("mobtel"), value("tellist"));
    if (text.trimmed().isEmpty()) {
        msgbox(QStringLiteral("S 未輸入任何電話可以撥號"));
        return;
    }
    const QString path = rt::tempfile(QStringLiteral("F"));
    const QString alias = rt::state()._xalias.toLower();
    db::Cursor& list = rt::createdbf(session(), path, {QStringLiteral("tel C(30)"), QStringLiteral("rem C(30)")});
    for (const QString& n : dialNumbers(text)) {
        list.append();
        list.setValue(QStringLiteral("tel"), codepage::big5Left(n, 30));
    }
    list.top();
    session().select(alias);
    callIfRegistered(QStringLiteral("callout"), this);
    rt::erasetemp(session(), path);
    session().select(kAlias);
}

QWidget* CtmWindow::openDetails() {
    return rt::openWindow(QStringLiteral("ctmm"), 0, 0, {pcondflag(), QVariant::fromValue(static_cast<QObject*>(this))});
}

QWidget* CtmWindow::openContacts() {
    return rt::openWindow(QStringLiteral("attention"), 0, 0,
                          {pcondflag(), QVariant::fromValue(static_cast<QObject*>(this))});
}

QWidget* makeCtm(const rt::WindowArgs& args) {
    QDialog* d = fw::asModal(new CtmWindow(args));
    d->setWindowModality(Qt::ApplicationModal);
    d->setWindowState(Qt::WindowMaximized);
    return d;
}

}  // namespace zq::md
