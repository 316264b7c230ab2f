/*
 * Shows a window for a call from an unknown number, from which the user can look up or add a
 * customer, add the number to a customer's phone list, or leave a message for a sales
 * representative. The constructor builds the controls and connects each button to one action.
 * search() fills the caller fields and sets m_searched, which decides in addToGroup() and
 * leaveMessage() whether the stored customer is consulted. Adding a customer or a number goes on
 * to the customer window and then closes this one. A failed write leaves the window open with its
 * input.
 */
#include "relations/tunknow.h"

#include <QDateTime>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "framework/controls.h"
#include "framework/fields.h"
#include "framework/lookupfields.h"
#include "framework/lookups.h"
#include "platform/codepage/codepage.h"
#include "relations/calltables.h"
#include "relations/dial.h"
#include "relations/svevent.h"
#include "runtime/dataenv.h"
#include "runtime/docno.h"
#include "runtime/msgbox.h"
#include "runtime/settings.h"
#include "runtime/settingnames.h"
#include "runtime/state.h"

namespace zq::relations {

namespace {

const QString kSaveFailed = QStringLiteral("S存檔不成功,請重存!");

// The names are put straight into the SQL text, so only fixed names from the code belong here;
// values go in as bound parameters.
QString table(const char* db, const char* name) {
    return rt::database().dialect().qualified(QString::fromLatin1(db), QString::fromLatin1(name));
}

// An invalid or empty date becomes empty text, so a reply date left blank is stored as such and
// does not stop the message.
QString dateText(const QVariant& v) {
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

// Flag `flag` (2 new) of the rights at a menu pair, under login.
bool mayAt(int column, int row, int flag) {
    const QString rights = fw::rightsText({column, row});
    return rights.size() < flag || rights.at(flag - 1) != u'0';
}

// The stored customer of a typed code (taken as 10 characters), as
// ctmno, addressc, tel1, fax1, attention, email; empty when not on file.
QVariantList customer(const QString& code) {
    const auto rows = rt::database().rows(
        QStringLiteral("SELECT ctmno, addressc, tel1, fax1, attention, email FROM %1 WHERE ctmno = ?")
            .arg(table("st", "ctm")),
        {codepage::rtrim(codepage::big5Left(code, 10))});
    return rows.isEmpty() ? QVariantList() : rows.first();
}

}  // namespace

Tunknow::Tunknow(const rt::WindowArgs& args) : StdForms(QStringLiteral("tunknow")) {
    setWindowTitle(QStringLiteral("未知來電通知視窗"));
    pxytype = 5;
    // The calling number arrives as the key the window is opened at. If it is empty, addToGroup()
    // does nothing.
    m_callid = args.as<rt::OpenAt>().key.trimmed();
    auto* l = new QVBoxLayout(form());

    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(new QLabel(QStringLiteral("來電號碼"), form()));
    auto* number = new QLineEdit(m_callid, form());
    number->setObjectName(QStringLiteral("callid"));
    number->setReadOnly(true);
    numberRow->addWidget(number);
    l->addLayout(numberRow);

    m_caller = std::make_unique<CallerFields>(form(), l);
    auto* searchRow = new QHBoxLayout;
    auto* searchButton = new fw::Scmdbtn(QStringLiteral("查客戶"), form());
    searchButton->setObjectName(QStringLiteral("searchbtn"));
    auto* clearButton = new fw::Scmdbtn(QStringLiteral("清除"), form());
    clearButton->setObjectName(QStringLiteral("clearbtn"));
    connect(searchButton, &QPushButton::clicked, this, &Tunknow::search);
    // Clears the caller fields only; m_searched keeps its value.
    connect(clearButton, &QPushButton::clicked, this, [this] { m_caller->clear(); });
    searchRow->addWidget(searchButton);
    searchRow->addWidget(clearButton);
    searchRow->addStretch();
    l->addLayout(searchRow);

    auto* salesRow = new QHBoxLayout;
    m_sales = new fw::Fgetkey(form());
    m_sales->setObjectName(QStringLiteral("salesno"));
    m_sales->setCaption(QStringLiteral("轉交業務"));
    pickSales(m_sales);
    // The field takes its type and width from the sales table's own definition. Both pointers are
    // used unchecked, so the table and its salesno column must be defined.
    m_sales->text1()->setFieldDef(*database().findTable(QStringLiteral("st"), QStringLiteral("sales"))->field(QStringLiteral("salesno")));
    m_salesName = new QLineEdit(form());
    m_salesName->setObjectName(QStringLiteral("salesname"));
    m_salesName->setReadOnly(true);
    m_salesName->setFocusPolicy(Qt::NoFocus);
    // A code can be typed or picked from the lookup, and both ways have to update the name, hence
    // two connections to one slot.
    connect(m_sales->text1(), &QLineEdit::editingFinished, this, &Tunknow::showSalesName);
    connect(m_sales->text1(), &fw::LookupEdit::picked, this, &Tunknow::showSalesName);
    salesRow->addWidget(m_sales);
    salesRow->addWidget(m_salesName);
    l->addLayout(salesRow);

    auto* replyRow = new QHBoxLayout;
    replyRow->addWidget(new QLabel(QStringLiteral("預計回覆日期"), form()));
    m_reply = new fw::Stextbox(form());
    m_reply->setObjectName(QStringLiteral("svokdate"));
    // This date belongs to no bound table, so a definition is made by hand to give the box its
    // date type.
    db::FieldDef date;
    date.name = QStringLiteral("svokdate");
    date.type = db::FieldType::D;
    m_reply->setFieldDef(date);
    replyRow->addWidget(m_reply);
    replyRow->addStretch();
    l->addLayout(replyRow);

    m_text = memoBox(form(), l, QStringLiteral("askmemo"), QStringLiteral("留        言"));

    auto* buttons = new QHBoxLayout;
    // Each entry ties a button's name and caption to a member function, so a new button needs only
    // a new line here. Leaving is the base class's release().
    const struct {
        const char* name;
        const char16_t* caption;
        void (Tunknow::*action)();
    } actions[] = {{"addctmbtn", u"新增客戶", &Tunknow::addCustomer},
                   {"groupbtn", u"加入電話群組", &Tunknow::addToGroup},
                   {"msgbtn", u"留言", &Tunknow::leaveMessage},
                   {"exitbtn", u"離開", &StdForms::release}};
    for (const auto& a : actions) {
        auto* b = new fw::Scmdbtn(QString::fromUtf16(a.caption), form());
        b->setObjectName(QString::fromLatin1(a.name));
        connect(b, &QPushButton::clicked, this, a.action);
        buttons->addWidget(b);
    }
    l->addLayout(buttons);

    // Comes after all controls have been created, and the edit mode is set once initialisation is
    // done.
    initialize(args);
    setPcondflag(fw::ModeEdit);
    // Marks in the shared state that this window is open. The destructor sets it back to 0 however
    // the window is closed, so nothing else here has to.
    rt::state()._xtelstatus = 1;
}

Tunknow::~Tunknow() { rt::state()._xtelstatus = 0; }

// The name is cleared first in effect: a blank or unknown code leaves it empty, so the name of an
// earlier code can't stay beside a new one.
void Tunknow::showSalesName() {
    const QString code = codepage::rtrim(m_sales->text1()->text());
    QString name;
    if (!code.isEmpty()) {
        const auto rows = database().rows(
            QStringLiteral("SELECT salesname FROM %1 WHERE salesno = ?").arg(table("st", "sales")), {code});
        if (!rows.isEmpty()) name = rows.first().value(0).toString();
    }
    m_salesName->setText(name);
}

void Tunknow::search() {
    // Set before the search runs, so it records that a search was made and not that it found
    // someone.
    m_searched = true;
    const QString code = searchCaller(this, m_caller->search());
    // An empty code means no customer was chosen; the fields then keep what the user typed.
    if (code.isEmpty()) return;
    // The full record is read again by its code, and the columns are taken by position in the
    // order selected here.
    const auto rows = database().rows(
        QStringLiteral("SELECT ctmno, ctmname, tel1, addressc FROM %1 WHERE ctmno = ?").arg(table("st", "ctm")), {code});
    if (rows.isEmpty()) return;
    const QVariantList& r = rows.first();
    m_caller->code->text1()->setValue(r.value(0));
    m_caller->name->text1()->setValue(r.value(1));
    m_caller->tel->text1()->setValue(r.value(2));
    m_caller->address->text1()->setValue(r.value(3));
}

void Tunknow::openCustomer(const QString& code) {
    // The QPointer becomes null if the window is destroyed, so the wait below is entered only for
    // a window that still exists. Otherwise the loop would wait for a signal that has already
    // gone.
    QPointer<QWidget> w = rt::openWindow(QStringLiteral("ctm"), 5, 1, rt::OpenAt{code});
    if (w) {
        QEventLoop loop;
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        // Blocks here, with events still handled, until the customer window is destroyed; merely
        // hiding it would not end the loop. Only then is this window released.
        loop.exec(QEventLoop::DialogExec);
    }
    release();
}

void Tunknow::addToGroup() {
    if (m_callid.isEmpty()) return;
    if (m_searched) {
        // The code is read from the field now and checked against the table, because the user may
        // have changed it since the search.
        const QVariantList found = customer(m_caller->code->text1()->text());
        if (!found.isEmpty()) {
            qint64 changed = 0;
            try {
                // The list is kept as numbers each followed by a comma: "111," with a call from
                // 222 becomes "111,222,". Trimming first keeps padding out of the middle.
                changed = database().exec(
                    QStringLiteral("UPDATE %1 SET tellist = trim(tellist) || ? WHERE ctmno = ?").arg(table("st", "ctm")),
                    {m_callid + u',', found.value(0)});
            } catch (const db::DbError& e) {
                qWarning("phone group not written: %s", qUtf8Printable(e.detail()));
            }
            // Covers both kinds of failure: an exception leaves changed at 0, and an update that
            // matched no customer returns 0.
            if (changed != 1) {
                msgbox(kSaveFailed);
                return;
            }
            openCustomer(found.value(0).toString());
            return;
        }
        msgbox(QStringLiteral("S 找不到任何客戶可以加入電話群組"));
    }
    msgbox(QStringLiteral("S 未輸入客戶資料,故無法加入電話群組"));
}

void Tunknow::addCustomer() {
    // Cut to 10 places and trimmed, so the code checked for duplicates is exactly the one stored
    // and later opened.
    const QString code = codepage::rtrim(codepage::big5Left(m_caller->code->text1()->text(), 10)).trimmed();
    if (code.isEmpty()) {
        msgbox(QStringLiteral("S 客戶代號無法為空白,故不可新增"));
        return;
    }
    // The pair 5, 1 is also the one openCustomer() opens the customer window with, so adding here
    // needs the same right as adding there.
    if (!mayAt(5, 1, 2)) {
        msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
        return;
    }
    db::Database& db = database();
    const db::TableDef& ctm = *db.findTable(QStringLiteral("st"), QStringLiteral("ctm"));
    // Declared outside the lambda so the outcome survives it. The messages are shown only after
    // lockedWrite() has returned, so the table is not held while a box waits for the user.
    bool onFile = false;
    try {
        // The code is found free and stored under its hold, so two workstations
        // adding it at once store it once; a busy table fails at once.
        db.lockedWrite(table("st", "ctm"), [&] {
            onFile = fw::holdNewKey(db, ctm, *ctm.field(QStringLiteral("ctmno")), code);
            if (!onFile)
                db.exec(QStringLiteral("INSERT INTO %1 (ctmno, ctmname, tel1, addressc) VALUES (?, ?, ?, ?)")
                            .arg(table("st", "ctm")),
                        {code, m_caller->name->text1()->text().trimmed(), m_caller->tel->text1()->text().trimmed(),
                         m_caller->address->text1()->text().trimmed()});
        });
    } catch (const db::DbError& e) {
        qWarning("customer not added: %s", qUtf8Printable(e.detail()));
        msgbox(kSaveFailed);
        return;
    }
    if (onFile) {
        msgbox(QStringLiteral("S 此客戶已存在,請改點加入電話群組"));
        return;
    }
    msgbox(QStringLiteral("S 新增完成"));
    openCustomer(code);
}

void Tunknow::leaveMessage() {
    // In mode "1" numbers are typed by the user, and this window has no field for one, so the
    // message is refused.
    if (rt::docmode(rt::DocKind::Message) == QLatin1String("1")) {
        msgbox(QStringLiteral("S留言單號要設定為流水號"));
        return;
    }
    if (m_text->value().trimmed().isEmpty()) {
        msgbox(QStringLiteral("S未輸入留言內容"));
        return;
    }
    // All checks come before the number is drawn, since drawing with type "1" takes it. A missing
    // text, a missing representative or a missing right therefore costs no number.
    const QString salesno = codepage::rtrim(m_sales->text1()->text()).trimmed();
    if (salesno.isEmpty()) {
        msgbox(QStringLiteral("S未輸入轉交業務"));
        return;
    }
    if (!mayAt(7, 4, 2)) {
        msgbox(QStringLiteral("S 使用權限不足,不可使用此功能"));
        return;
    }
    // Read once and used for the number, the date and the time, so that they agree even when the
    // clock passes midnight meanwhile.
    const QDateTime now = QDateTime::currentDateTime();
    // Numbers already on file are passed over in the continuous mode.
    const rt::Answer<QString> number = rt::docno(database(), rt::DocKind::Message, QStringLiteral("1"), now.date(),
                                                 msgbox, QStringLiteral("svevent"), QStringLiteral("tradeno"));
    // A warning from the number book is shown as it is; the general text serves when there is
    // none.
    if (!number) {
        msgbox(number.warning.isEmpty() ? QStringLiteral("S 留言單號無法取得,未存檔") : number.warning);
        return;
    }
    const QString code = codepage::rtrim(codepage::big5Left(m_caller->code->text1()->text(), 10)).trimmed();
    // These defaults serve a caller who was not searched for: the typed address, and the calling
    // number cut to 20 places as telephone. Fax, attention and email stay empty.
    QString address = m_caller->address->text1()->text().trimmed(), tel = codepage::big5Left(m_callid, 20), fax,
            attention, email;
    if (m_searched) {
        // After a search the contact data come from the customer record, read afresh by the code
        // now in the field, in the order customer() selects them.
        const QVariantList c = customer(code);
        address = c.value(1).toString();
        tel = c.value(2).toString();
        fax = c.value(3).toString();
        attention = c.value(4).toString();
        email = c.value(5).toString();
    }
    try {
        // The values are bound by position and must follow the column list exactly: thirteen
        // columns, thirteen marks, thirteen values.
        database().exec(QStringLiteral("INSERT INTO %1 (tradeno, ctmno, salesno, svokdate, askmemo, ctmname, tradedate, "
                                       "tradetime, address, tel, fax, attention, email) "
                                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
                            .arg(table("cr", "svevent")),
                        {number.value.trimmed(), code, salesno, dateText(m_reply->value()), m_text->value(),
                         m_caller->name->text1()->text().trimmed(), now.date().toString(Qt::ISODate),
                         now.time().toString(QStringLiteral("HH:mm")), address, tel, fax, attention, email});
    } catch (const db::DbError& e) {
        qWarning("message not stored: %s", qUtf8Printable(e.detail()));
        msgbox(kSaveFailed);
        // Returns without releasing the window, so the text is still there for another attempt.
        return;
    }
    msgbox(QStringLiteral("S 留言完成!"));
    release();
}

QWidget* makeTunknow(const rt::WindowArgs& args) {
    auto* w = new Tunknow(args);
    w->setMinMaxButtons(false);
    return fw::asModal(w);
}

}  // namespace zq::relations
